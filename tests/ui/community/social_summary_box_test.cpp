// The social-media summary box driven like a staff member against the fake service: loading into
// its status line, the length rule and trimming, what counts as a change, the word count, the
// first save, failures, the two looks, closing mid-request; and the sample service on loopback.
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/ui/messenger.h"
#include "support/app_page_test.h"
#include "support/pixels.h"
#include "support/sample_loopback.h"
#include "widgets/community/social_summary_box.h"

namespace {

using testsupport::u8;

// A page holding only the box.
class SsbHost : public Page {
 public:
  // The theme is read once, here, so a test that needs a certain background must set the dark mode
  // flag before it builds the host.
  SsbHost(bool open, bool inReview) {
    testsupport::fillBackground(
        this, ThemeNotifier::isDarkMode.value() ? QColor::fromRgba(0xFF07080F) : QColor(Qt::white));
    auto* l = new QVBoxLayout(this);
    box = new SocialSummaryBox(7, open, false, inReview);
    l->addWidget(box);
    // The stretch takes the spare height, so the box keeps its own height and plain page
    // background is left under the card for the shadow test.
    l->addStretch(1);
  }
  QPointer<SocialSummaryBox> box;
};

Json stored(const char* text, const char* writer = "মাহবুবা") {
  return Json{{"success", true}, {"summary", Json{{"summary", text}, {"writer_name", writer}}}};
}

class SocialSummaryBoxTest : public testsupport::AppPageTest {
 protected:
  void SetUp() override {
    AppPageTest::SetUp();
    // The handler captures the fixture and reads the two response members at each request. A test
    // can therefore set getResponse before open(), or swap saveResponse between two saves on the
    // same box. Any action other than "save" gets getResponse.
    fake.fallback([this](const FakeRequest& r) {
      return asText(json::at(r.jsonBody(), "action")) == QLatin1String("save") ? saveResponse : getResponse;
    });
  }
  // Shows a new host each time, so a test may call it in a loop. The load runs inside this call,
  // so getResponse has to be set before it. The result can be null, which is why callers wrap it
  // in ASSERT_TRUE.
  SocialSummaryBox* open(bool isOpen = true, bool inReview = false) {
    host = showInApp(new SsbHost(isOpen, inReview), 700, 1200);
    // box() is checked for null first, since the pointer clears itself if the page goes away while
    // events are pumped.
    EXPECT_TRUE(testsupport::pumpUntil([this] { return box() && !box()->isLoading(); }));
    testsupport::waitForReplies();
    testsupport::settle();
    return box();
  }
  SocialSummaryBox* box() const { return host ? host->box.data() : nullptr; }
  // Filters on the action in the body, so other requests to the same path do not count as saves.
  int saves() const {
    int n = 0;
    for (const FakeRequest& r : fake.requestsTo(QStringLiteral("social_summary.php")))
      n += asText(json::at(r.jsonBody(), "action")) == QLatin1String("save");
    return n;
  }
  void type(const QString& text) {
    box()->field()->setPlainText(text);
    testsupport::settle();
  }
  // Clicks like a user, so a disabled button sends nothing. It does not wait for the reply: a test
  // that needs the outcome pumps until isSaving() turns false.
  void save() {
    QTest::mouseClick(box()->saveButton(), Qt::LeftButton);
    testsupport::settle();
  }
  QString snack() const { return app->messenger()->currentText(); }

  FakeResponse getResponse = testsupport::jsonReply(Json{{"success", true}, {"summary", nullptr}});
  FakeResponse saveResponse = FakeResponse::json(R"({"success":true,"message":"সংরক্ষণ হয়েছে।"})");
  QPointer<SsbHost> host;
};

TEST_F(SocialSummaryBoxTest, TheLengthRuleCountsTrimmedUnitsAndTheFirstSaveTurnsItIntoAnUpdate) {
  ASSERT_TRUE(open());
  EXPECT_EQ(box()->statusText(), u8("এখনো লেখা হয়নি — গল্প পড়ার পর একটা আকর্ষণীয় সারাংশ লিখে দিন"));
  EXPECT_EQ(box()->saveButton()->text(), u8("সংরক্ষণ করুন"));
  EXPECT_FALSE(box()->saveButton()->isEnabled());  // nothing changed
  // 29 units padded to 40: refused here.
  const QString t29 = QString(29, QLatin1Char('a'));
  type(QStringLiteral("     ") + t29 + QStringLiteral("      "));
  EXPECT_TRUE(box()->saveButton()->isEnabled());  // changed, even if short
  save();
  EXPECT_EQ(snack(), u8("সামারি আরেকটু বড় করে লিখুন (অন্তত ৩০ অক্ষর)।"));
  EXPECT_EQ(saves(), 0);
  // 30: sent trimmed; then an update, disabled until changed, without a name.
  const QString t30 = QString(30, QLatin1Char('b'));
  type(QStringLiteral("  ") + t30 + QStringLiteral("\n"));
  save();
  // Both conditions matter: the request is already counted while its reply is outstanding, and the
  // button and status only change once the save has ended.
  ASSERT_TRUE(testsupport::pumpUntil([this] { return saves() == 1 && !box()->isSaving(); }));
  testsupport::settle();
  EXPECT_EQ(
      asText(json::at(fake.requestsTo(QStringLiteral("social_summary.php")).last().jsonBody(), "summary")),
      t30);
  EXPECT_EQ(box()->saveButton()->text(), u8("হালনাগাদ করুন"));
  EXPECT_FALSE(box()->saveButton()->isEnabled());
  EXPECT_EQ(box()->statusText(), u8("✔ লেখা আছে — চাইলে আরও ভালো করে বদলাতে পারেন"));
  EXPECT_EQ(snack(), u8("সংরক্ষণ হয়েছে।"));
}

TEST_F(SocialSummaryBoxTest, WhatCountsAsAChangeAndAsAWord) {
  getResponse = testsupport::jsonReply(stored("নদীর ধারে ছোট্ট গ্রাম, সেখানে বাবার চিঠির খোঁজে রাবেয়া।"));
  ASSERT_TRUE(open());
  EXPECT_EQ(box()->statusText(), u8("✔ লেখা আছে (মাহবুবা) — চাইলে আরও ভালো করে বদলাতে পারেন"));
  EXPECT_EQ(box()->saveButton()->text(), u8("হালনাগাদ করুন"));
  // The saved text is wrapped in spaces and newlines, so the raw field differs from it while the
  // trimmed text is equal.
  type(QStringLiteral("  \n") + box()->savedText() + QStringLiteral(" \n\n"));
  EXPECT_FALSE(box()->saveButton()->isEnabled());  // only the ends changed
  struct Case {
    const char* text;
    const char* count;
  } cases[] = {{"", "০ শব্দ"}, {"   \n\t ", "০ শব্দ"}, {"a  b\nc", "৩ শব্দ"}};
  for (const Case& c : cases) {
    type(u8(c.text));
    EXPECT_EQ(box()->findChild<QLabel*>(QStringLiteral("wordCount"))->text(), u8(c.count)) << c.text;
  }
}

TEST_F(SocialSummaryBoxTest, ABlankStoredSummaryOrAFailedLoadLooksUnwritten) {
  // Three ways to have no usable summary: text that trims to nothing, a refused request, and a
  // summary that is a plain string where an object is expected.
  for (FakeResponse r : {testsupport::jsonReply(stored("   ")), FakeResponse::json(R"({"success":false})"),
                         FakeResponse::json(R"({"success":true,"summary":"text"})")}) {
    getResponse = r;
    ASSERT_TRUE(open());
    EXPECT_FALSE(box()->exists());
    EXPECT_EQ(box()->saveButton()->text(), u8("সংরক্ষণ করুন"));
    EXPECT_TRUE(snack().isEmpty());  // silent
  }
}

TEST_F(SocialSummaryBoxTest, ClosedOrLoadingShowsOnlyTheHeaderAndTheHeaderToggles) {
  getResponse = testsupport::jsonReply(Json{{"success", true}, {"summary", nullptr}}, 200);
  // Calls showInApp directly because open() returns only after loading has ended, and the loading
  // state is what is checked here.
  host = showInApp(new SsbHost(true, false), 700, 1200);
  ASSERT_TRUE(box()->isLoading());
  EXPECT_EQ(box()->statusText(), u8("লোড হচ্ছে..."));
  EXPECT_FALSE(box()->field()->isVisible());  // open, but loading
  ASSERT_TRUE(testsupport::pumpUntil([this] { return !box()->isLoading(); }));
  testsupport::settle();
  EXPECT_TRUE(box()->field()->isVisible());
  QWidget* header = box()->findChild<QWidget*>(QStringLiteral("summaryHeader"));
  QTest::mouseClick(header, Qt::LeftButton, {}, header->rect().center());
  testsupport::settle();
  EXPECT_FALSE(box()->isOpen());
  EXPECT_FALSE(box()->field()->isVisible());
}

TEST_F(SocialSummaryBoxTest, TheFieldGrowsToALoadedSummaryAndFollowsItsWidth) {
  // A stored summary is put in without a keystroke: the field still fits it between 5 and 9 lines.
  struct Case {
    int lines;
    // The shown lines are the stored lines held between 5 and 9: 2 is raised to 5, 7 stays 7 and
    // 30 is cut to 9.
    int shown;
  } cases[] = {{2, 5}, {7, 7}, {30, 9}};
  for (const Case& c : cases) {
    QStringList lines;
    for (int i = 0; i < c.lines; ++i) lines << QStringLiteral("line %1").arg(i + 1);
    getResponse = testsupport::jsonReply(stored(lines.join(QLatin1Char('\n')).toUtf8().constData()));
    ASSERT_TRUE(open());
    // Measured with the field's own font, so the expected height holds whatever font the platform
    // supplies. Seven lines give seven line spacings plus 20 pixels.
    const int line = QFontMetrics(box()->field()->font()).lineSpacing();
    EXPECT_EQ(box()->field()->height(), line * c.shown + 20) << c.lines;
  }
  // One long paragraph wraps onto more lines in a narrower window, and the field grows with it.
  getResponse = testsupport::jsonReply(stored(QStringLiteral("word ").repeated(80).toUtf8().constData()));
  ASSERT_TRUE(open());
  // This height must be below the nine-line limit, or the field would have no room to grow when
  // the window narrows.
  const int wide = box()->field()->height();
  app->resize(360, 1200);
  EXPECT_TRUE(testsupport::pumpUntil([&] { return box()->field()->height() > wide; }));
}

TEST_F(SocialSummaryBoxTest, AFailedSaveKeepsTheButtonForAnotherTry) {
  ASSERT_TRUE(open());
  saveResponse = FakeResponse::json(R"({"success":false})");
  type(QString(40, QLatin1Char('c')));
  save();
  ASSERT_TRUE(testsupport::pumpUntil([this] { return saves() == 1 && !box()->isSaving(); }));
  testsupport::settle();
  // The failed save must not record the text as saved: it still differs, so the button stays
  // enabled and the retry below needs no new typing.
  EXPECT_TRUE(box()->saveButton()->isEnabled());
  EXPECT_FALSE(box()->exists());
  EXPECT_EQ(snack(), u8("সংরক্ষণ করা যায়নি।"));
  // While a save runs the button is busy and takes no second tap.
  saveResponse = testsupport::jsonReply(Json{{"success", true}, {"message", "ঠিক আছে"}}, 200);
  save();
  ASSERT_TRUE(box()->isSaving());
  EXPECT_FALSE(box()->saveButton()->isEnabled());
  EXPECT_TRUE(box()->saveButton()->text().isEmpty());  // the ring in its place
  // Called directly to get past the disabled button, so the method's own guard against a second
  // run is tested. The total stays at 2: the failed save and the retry.
  box()->_save();
  ASSERT_TRUE(testsupport::pumpUntil([this] { return !box()->isSaving(); }));
  EXPECT_EQ(saves(), 2);
}

TEST_F(SocialSummaryBoxTest, TheTwoLooksHaveTheirButtonColours) {
  for (const bool inReview : {false, true}) {
    ASSERT_TRUE(open(true, inReview));
    // An unchanged box has a disabled button, so text is typed first to grab the enabled colours.
    type(QString(40, QLatin1Char('d')));
    const QImage shot = box()->saveButton()->grab().toImage();
    const QColor want = QColor::fromRgba(inReview ? 0xFF8B7CFF : 0xFFD4AF37);
    // Samples near the top edge, 3 pixels down, to stay clear of the label in the middle.
    EXPECT_TRUE(testsupport::near(shot.pixel(shot.width() / 2 + 1, 3), want, 12)) << inReview;
    // With the variable set, one picture per look is also written to that folder for viewing by
    // eye.
    if (!qEnvironmentVariableIsEmpty("VELLUMO_SHOTS"))
      host->grab().save(qEnvironmentVariable("VELLUMO_SHOTS") +
                        QStringLiteral("/social_box_%1.png").arg(inReview));
  }
}

TEST_F(SocialSummaryBoxTest, OnlyTheReviewLookCastsAShadowBelowItsCard) {
  // Set before open(), as the host picks its background when built. On white the red channel is
  // 255, so a shadow shows up as a lower value.
  ThemeNotifier::isDarkMode.set(false);
  for (const bool inReview : {false, true}) {
    ASSERT_TRUE(open(false, inReview));
    QWidget* card = box()->findChild<QWidget*>(QStringLiteral("summaryCard"));
    ASSERT_TRUE(card);
    const QImage shot = host->grab().toImage();
    // The point 5 pixels under the card is mapped into the host's coordinates, because the picture
    // is of the whole host.
    const QPoint below = card->mapTo(host.data(), QPoint(card->width() / 2, card->height() + 5));
    const int red = qRed(shot.pixel(below));
    if (inReview)
      EXPECT_LT(red, 252) << "no shadow under the review card";
    else
      EXPECT_GE(red, 254) << "the plain card has no shadow";
  }
}

TEST_F(SocialSummaryBoxTest, ClosingMidLoadTouchesNothing) {
  getResponse = testsupport::jsonReply(stored("x"), 300);
  host = showInApp(new SsbHost(true, true), 700, 900);
  ASSERT_TRUE(box()->isLoading());
  // Replacing the pages drops the host while its request is still outstanding. The null pointer
  // below proves it was destroyed, and the late reply then arrives with no box to update.
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_FALSE(host);
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
}

// Uses no fixture: the box talks to the sample service over loopback, with an app of its own. The
// loopback is declared first, so it outlives the app.
TEST(SocialSummaryBoxSample, TheDemoReviewerWritesASummary) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  ASSERT_TRUE(loopback.signIn("reviewer@vellumo.test", "reviewer123"));
  auto app = std::make_unique<VellumoApp>();
  app->resize(700, 1200);
  app->show();
  QPointer<SsbHost> host = new SsbHost(true, false);
  app->navigator()->replaceAll(host, Navigator::Transition::None);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return host && !host->box->isLoading(); }));
  const QString text =
      u8("শহরের শেষ ট্রেন ছাড়ে রাত বারোটায়। সেই ট্রেনে ওঠা এক অচেনা যাত্রীর হাতে একটা পুরোনো মানচিত্র।");
  host->box->field()->setPlainText(text);
  testsupport::run(host->box->_save());
  EXPECT_TRUE(host->box->exists());
  // Shown anew, the stored text and its writer come back.
  QPointer<SsbHost> again = new SsbHost(true, false);
  // A new box has to fetch from the service, so matching text proves it was stored and not just
  // remembered by the first box.
  app->navigator()->replaceAll(again, Navigator::Transition::None);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return again && !again->box->isLoading(); }));
  EXPECT_EQ(again->box->savedText(), text);
  // The bracket appears in the status only when a writer's name came with the summary.
  EXPECT_TRUE(again->box->statusText().contains(QStringLiteral("(")));
  // Removes the host and lets pending deletions run while the app and the service still exist.
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
}

}  // namespace
