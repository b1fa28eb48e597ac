// The add-line sheet driven like a reader: its texts and name modes, the checks before sending, the
// request it sends, success, refusal, busy buttons and closing mid-request against the fake service;
// a proposal under a custom name against the sample service; and the sheet rendered dark and light.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "core/ui/busy_arc.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "core/ui/paint.h"
#include "fake_service/fake_service.h"
#include "services/api_service.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "widgets/lux/lux_ui.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"
#include "widgets/add_quote_sheet.h"

namespace addquotetest {

using testsupport::Box;

// ASSERT_TRUE returns from this helper alone: a null widget records a fatal failure, but the
// calling test carries on with its next statement.
void click(QWidget* w) {
  ASSERT_TRUE(w);
  QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// The app with a page, the sheet opened over it and its answer kept.
struct SheetHarness {
  // The app is declared first, so when the harness dies the members below it go before the app
  // does. The page and the sheet are only watched: their QPointers turn null once the objects are
  // deleted, which the tests use to tell that a sheet is really gone.
  std::unique_ptr<VellumoApp> app;
  QPointer<Page> page;
  std::shared_ptr<Box<bool>> answer = std::make_shared<Box<bool>>();
  QPointer<AddQuoteSheet> sheet;

  // The app is shown at a fixed size and given an empty page with no transition. Events are
  // processed here so that the page is in place before open() puts a sheet over it.
  explicit SheetHarness(int width = 480, int height = 860) {
    app = std::make_unique<VellumoApp>();
    app->resize(width, height);
    app->show();
    page = new Page;
    app->navigator()->replaceAll(page, Navigator::Transition::None);
    QCoreApplication::processEvents();
  }
  void open(const QString& author, const QString& passage, qint64 storyId = 113,
            const QString& title = QStringLiteral("গোয়েন্দা মিতুল ও নীল খাম")) {
    // Each open() gets its own box. Several tests open one sheet after another on the same
    // harness, and a box reused from the last one would already say done, so the next wait would
    // pass at once.
    answer = std::make_shared<Box<bool>>();
    // The sheet's answer comes only when it closes, so it is stored for later instead of being
    // waited for here. Read the value only after done is true.
    testsupport::storeInto<bool>(showAddQuoteSheet(page, author, passage, storyId, title), answer);
    QCoreApplication::processEvents();
    // The cast gives null when nothing, or something other than this sheet, is on top. That is why
    // the tests assert the sheet right after open().
    sheet = qobject_cast<AddQuoteSheet*>(app->overlays()->topContent());
  }
  Messenger* messenger() const { return app->messenger(); }
};

// Each test gets a fake service of its own, a signed-in user and, on first use, an app. The
// transport and the session are shared by the whole process, so what SetUp sets must be undone in
// TearDown or it would reach the next test.
class AddQuoteSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AnimDriver::setAnimationsDisabled(true);
    NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
    // This token comes back in the exact request body compared further down, and the name in the
    // title of the self row, so changing either here means changing those expectations too.
    sessionToken = QStringLiteral("t1");
    sessionUser = SessionUser(Json{{"id", 1}, {"name", "রিনা"}});
  }
  void TearDown() override {
    // The app goes first, while the fake transport and the session are still in place, so no
    // widget is left alive when they are reset.
    h.reset();
    NetClient::resetTransportForTests();
    sessionToken.reset();
    sessionUser.reset();
  }
  // Built on first use, which is after SetUp has set the transport and the session. The rendering
  // test never calls this and makes its own harnesses, one for each width.
  SheetHarness& harness() {
    if (!h) h = std::make_unique<SheetHarness>();
    return *h;
  }
  // The bodies of the submit requests alone. The size counts the submissions so far, and the tests
  // take last() as the newest.
  QList<QByteArray> sent() const {
    QList<QByteArray> out;
    for (const FakeRequest& r : fake.requestsTo(QStringLiteral("submit_daily_quote.php"))) out << r.body;
    return out;
  }
  // The delay holds the reply back, which gives a test time to look at the sheet, or close it,
  // while its request is still running.
  void answerWith(const QByteArray& body, int delayMs = 0) {
    FakeResponse r = FakeResponse::json(body);
    r.delayMs = delayMs;
    fake.on(QStringLiteral("submit_daily_quote.php"), r);
  }

  // The order matters: members are destroyed from the last up, so a harness still alive goes
  // before the service it talks to, and the isolation outlives both.
  testsupport::Isolation iso;
  FakeService fake;
  std::unique_ptr<SheetHarness> h;
};

TEST_F(AddQuoteSheetTest, ShowsTheTrimmedPassageTheBookAndTheThreeNameModes) {
  SheetHarness& s = harness();
  // The author is blanks only and the passage has blanks and line breaks at both ends. The three
  // spaces inside it must survive: only the ends are trimmed.
  s.open(QStringLiteral("  "), QStringLiteral("\n  নীল খামটা খোলার আগে   মিতুল তিনবার তাকাল। \t\n"));
  ASSERT_TRUE(s.sheet);
  AddQuoteSheet* sheet = s.sheet;
  EXPECT_LE(sheet->width(), AddQuoteSheet::kMaxWidth);
  EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("sheetTitle"))->text(),
            QStringLiteral("✒️ আজকের এক লাইনে যোগ করবেন?"));
  EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("storyLine"))->text(),
            QStringLiteral("গল্প: গোয়েন্দা মিতুল ও নীল খাম"));
  EXPECT_EQ(sheet->lineField()->toPlainText(), QStringLiteral("নীল খামটা খোলার আগে   মিতুল তিনবার তাকাল।"));
  // Seven words, although three spaces stand between two of them: a run of blanks parts words once
  // and adds none to the count.
  EXPECT_EQ(sheet->countLine()->text(), QStringLiteral("দরকার হলে এখানেই কেটে ছোট করে নিতে পারেন (৭ শব্দ)"));
  // A blank author: the author row names no one; the mode starts at author, the name field hidden.
  EXPECT_EQ(sheet->tileTitle(QStringLiteral("author")), QStringLiteral("গল্পের লেখকের নামে"));
  EXPECT_EQ(sheet->tileTitle(QStringLiteral("self")), QStringLiteral("আমার নামে: রিনা"));
  EXPECT_EQ(sheet->tileTitle(QStringLiteral("custom")), QStringLiteral("অন্য নাম দিন"));
  EXPECT_EQ(sheet->nameMode(), QStringLiteral("author"));
  // isVisibleTo asks whether the field would show if the sheet does, so the check is about the
  // field's own hiding and not about the window's state.
  EXPECT_FALSE(sheet->nameField()->isVisibleTo(sheet));
  EXPECT_TRUE(sheet->tile(QStringLiteral("author"))->property("selected").toBool());

  // The count follows each edit; an empty line counts ০.
  sheet->lineField()->clear();
  testsupport::typeText(sheet->lineField(), QStringLiteral("এক দুই"));
  EXPECT_EQ(sheet->countLine()->text(), QStringLiteral("দরকার হলে এখানেই কেটে ছোট করে নিতে পারেন (২ শব্দ)"));
  sheet->lineField()->clear();
  EXPECT_EQ(sheet->countLine()->text(), QStringLiteral("দরকার হলে এখানেই কেটে ছোট করে নিতে পারেন (০ শব্দ)"));

  // A tap on a row chooses its mode; the custom one shows the name field.
  click(sheet->tile(QStringLiteral("custom")));
  EXPECT_EQ(sheet->nameMode(), QStringLiteral("custom"));
  EXPECT_TRUE(sheet->nameField()->isVisibleTo(sheet));
  EXPECT_EQ(sheet->nameField()->placeholderText(), QStringLiteral("নামটা লিখুন"));
  EXPECT_TRUE(sheet->tile(QStringLiteral("custom"))->property("selected").toBool());
  EXPECT_FALSE(sheet->tile(QStringLiteral("author"))->property("selected").toBool());

  // "থাক, দরকার নেই" closes it answering false; nothing was sent.
  EXPECT_EQ(sheet->declineButton()->text(), QStringLiteral("থাক, দরকার নেই"));
  click(sheet->declineButton());
  ASSERT_TRUE(testsupport::waitRealTime([&s]() { return s.answer->done; }));
  EXPECT_FALSE(*s.answer->value);
  // This looks at requests to every endpoint, so opening the sheet, editing the line and changing
  // the mode must not have called the service either.
  EXPECT_TRUE(fake.requests().isEmpty());
}

TEST_F(AddQuoteSheetTest, SelfRowNamesTheUserOrAStandIn) {
  const struct {
    std::optional<Json> user;
    const char* want;
  } cases[] = {
      {std::nullopt, "আমার নামে: আমার নাম"},  // a guest
      {Json{{"id", 4}}, "আমার নামে: আমার নাম"},
      {Json{{"id", 4}, {"name", nullptr}}, "আমার নামে: আমার নাম"},
      {Json{{"id", 4}, {"name", ""}}, "আমার নামে: "},  // an empty name stays empty
      {Json{{"id", 4}, {"name", "<b>তানি</b>"}}, "আমার নামে: <b>তানি</b>"},
  };
  SheetHarness& s = harness();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    if (c.user)
      sessionUser = SessionUser(*c.user);
    else
      sessionUser.reset();
    // The session user is changed before each open on the same app, so the row has to name whoever
    // is signed in at that moment and not who was when the app started.
    s.open(QStringLiteral("মেহেরুন নেসা"), QStringLiteral("লাইন"));
    ASSERT_TRUE(s.sheet);
    EXPECT_EQ(s.sheet->tileTitle(QStringLiteral("self")), QString::fromUtf8(c.want));
    EXPECT_EQ(s.sheet->tileTitle(QStringLiteral("author")), QStringLiteral("লেখক: মেহেরুন নেসা"));
    auto* title = s.sheet->tile(QStringLiteral("self"))->findChild<QLabel*>(QStringLiteral("modeTitle"));
    // The text alone would be equal either way. With QLabel's default format a name such as
    // <b>তানি</b> would be drawn bold without its tags; plain text shows it as typed.
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    s.app->overlays()->dismissTop();
    ASSERT_TRUE(testsupport::waitRealTime([&s]() { return s.answer->done; }));
    EXPECT_FALSE(*s.answer->value);
  }
}

TEST_F(AddQuoteSheetTest, ChecksRefuseBeforeSendingAndTheLimitCountsUtf16Units) {
  // The one row that gets through is refused by the service on purpose. A success would close the
  // sheet, and the checks at the end of the loop expect it open for every row.
  answerWith(R"({"success":false,"message":"আজকের কোটা পূর্ণ।"})");
  SheetHarness& s = harness();
  // 600 units of letters with vowel signs and virama: each sign is a unit of its own.
  const QString unit = QStringLiteral("ক্ষি");  // ক ্ ষ ি: four units
  QString six;
  while (six.size() < AddQuoteSheet::kMaxUnits) six += unit;
  // The unit has four UTF-16 units, so 150 of them make exactly 600 and nothing is cut here. The
  // cut would matter only for a limit that is not a multiple of four.
  six.truncate(AddQuoteSheet::kMaxUnits);
  ASSERT_EQ(six.size(), 600);
  // The limit applies to the trimmed line. The second row is 603 units long and 601 once trimmed,
  // so it is refused. The last row is 604 units long and 600 once trimmed, so it is sent.
  const struct {
    const char* name;
    QString line;
    QString mode;
    QString typed;
    QString refusal;  // empty: it is sent
  } cases[] = {
      {"blanks", QStringLiteral("  \n\t "), QStringLiteral("author"), {}, AddQuoteSheet::kEmpty},
      {"601 units",
       QStringLiteral(" ") + six + QStringLiteral("ক "),
       QStringLiteral("author"),
       {},
       AddQuoteSheet::kTooLong},
      {"custom without a name", QStringLiteral("লাইন"), QStringLiteral("custom"), QStringLiteral("   "),
       AddQuoteSheet::kNoName},
      {"600 units with blanks around",
       QStringLiteral("\n ") + six + QStringLiteral("  "),
       QStringLiteral("author"),
       {},
       {}},
  };
  // How many requests the service should have seen so far. A refused row must leave it as it was;
  // only the last row raises it, to 1.
  int sends = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    s.open(QStringLiteral("লেখক"), c.line);
    ASSERT_TRUE(s.sheet);
    // Clears the message of the row before, so that it cannot be taken for this row's refusal.
    s.messenger()->hideCurrent();
    click(s.sheet->tile(c.mode));
    s.sheet->nameField()->setText(c.typed);
    click(s.sheet->submitButton());
    if (!c.refusal.isEmpty()) {
      // Read straight after the click, with no wait: these checks answer within the click itself,
      // before any request is made.
      EXPECT_EQ(s.messenger()->currentText(), c.refusal);
      EXPECT_EQ(int(sent().size()), sends);
    } else {
      ++sends;
      // Both halves are needed. The request reaches the service before its reply is handled, so
      // the count alone would let the sheet be dismissed while it is still busy.
      ASSERT_TRUE(
          testsupport::waitRealTime([&]() { return int(sent().size()) == sends && !s.sheet->isBusy(); }));
      const Json body = *json::parse(sent().last());
      EXPECT_EQ(asText(json::at(body, "quote_text")), six);
    }
    EXPECT_TRUE(s.sheet && s.sheet->isVisible());  // a refusal keeps the sheet open
    EXPECT_FALSE(s.answer->done);
    s.app->overlays()->dismissTop();
    ASSERT_TRUE(testsupport::waitRealTime([&s]() { return s.answer->done; }));
  }
}

TEST_F(AddQuoteSheetTest, SendsTheTypedNameInEveryModeAndSucceedsWithTheSnack) {
  answerWith(R"({"success":true,"message":"জমা হয়েছে"})", 250);
  SheetHarness& s = harness();
  s.open(QString(), QStringLiteral("  একটা লাইন  "), 113);
  ASSERT_TRUE(s.sheet);
  // The name field shows only in custom mode, so the name is entered there before the mode goes
  // back to author.
  click(s.sheet->tile(QStringLiteral("custom")));
  s.sheet->nameField()->setText(QStringLiteral("  মিতুল "));
  click(s.sheet->tile(QStringLiteral("author")));  // back to author: the typed name still goes
  EXPECT_FALSE(s.sheet->nameField()->isVisibleTo(s.sheet));
  click(s.sheet->submitButton());
  // While it runs both buttons wait and the spinner takes the label's place; a second tap is nothing.
  ASSERT_TRUE(s.sheet->isBusy());
  EXPECT_FALSE(s.sheet->declineButton()->isEnabled());
  EXPECT_FALSE(s.sheet->submitButton()->isEnabled());
  EXPECT_TRUE(s.sheet->spinner()->isVisibleTo(s.sheet));
  EXPECT_TRUE(s.sheet->submitButton()->text().isEmpty());
  // Called directly because the button is disabled and would not pass a click on. That only one
  // request is counted below shows that the method itself turns a second call away while busy.
  s.sheet->_submit();
  ASSERT_TRUE(testsupport::waitRealTime([&s]() { return s.answer->done; }));
  EXPECT_TRUE(*s.answer->value);
  ASSERT_EQ(sent().size(), 1);
  // Compared byte for byte, so the order of the keys counts as well. Line and name are both
  // trimmed, and the name goes along although the mode is author.
  EXPECT_EQ(
      sent().first(),
      R"({"token":"t1","story_id":113,"quote_text":"একটা লাইন","name_mode":"author","display_name":"মিতুল"})");
  const QString done =
      QStringLiteral("✒️ আজকের এক লাইনে যোগ হয়েছে! ") +
      QStringLiteral("সিরিয়াল অনুযায়ী হোমে দেখানো হবে।");
  EXPECT_EQ(s.messenger()->currentText(), done);
  EXPECT_EQ(s.messenger()->currentDuration(), 4000);
  EXPECT_FALSE(s.app->overlays()->topContent());
}

TEST_F(AddQuoteSheetTest, ARefusalKeepsTheSheetAndItsText) {
  // One reply for each of the three submissions, in order: a refusal with its own message, a
  // success that is the number 1 and not true, which counts as a failure and gets the sheet's own
  // text, and a 502 page that is not JSON, which reads as a connection problem.
  fake.on(QStringLiteral("submit_daily_quote.php"),
          QList<FakeResponse>{FakeResponse::json(R"({"success":false,"message":"আজকের কোটা পূর্ণ।"})"),
                              FakeResponse::json(R"({"success":1})"), FakeResponse::text("<html>", 502)});
  SheetHarness& s = harness();
  s.open(QStringLiteral("লেখক"), QStringLiteral("লাইন"));
  ASSERT_TRUE(s.sheet);
  // A mode other than the starting one, so the check in the loop can tell a kept choice from one
  // that was reset to author.
  click(s.sheet->tile(QStringLiteral("self")));
  for (const QString& want : {QStringLiteral("আজকের কোটা পূর্ণ।"), QStringLiteral("যোগ করা যায়নি।"),
                              QStringLiteral("সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।")}) {
    SCOPED_TRACE(want.toStdString());
    const int before = int(sent().size());
    click(s.sheet->submitButton());
    // Waits for more requests than before, not for exactly one more, so it also passes if the
    // client sends a request again after a failed reply.
    ASSERT_TRUE(testsupport::waitRealTime([&]() { return int(sent().size()) > before && !s.sheet->isBusy(); },
                                          15'000));
    // Only the start is compared, so the message may carry more text after it.
    EXPECT_TRUE(s.messenger()->currentText().startsWith(want));
    EXPECT_TRUE(s.sheet->isVisible());
    EXPECT_TRUE(s.sheet->submitButton()->isEnabled());
    EXPECT_EQ(s.sheet->submitButton()->text(),
              QStringLiteral("✒️ হ্যাঁ, যোগ করুন"));
    EXPECT_EQ(s.sheet->lineField()->toPlainText(), QStringLiteral("লাইন"));
    EXPECT_EQ(s.sheet->nameMode(), QStringLiteral("self"));
    EXPECT_FALSE(s.answer->done);
  }
}

TEST_F(AddQuoteSheetTest, ClosingMidRequestAnswersFalseAndShowsNothing) {
  answerWith(R"({"success":true})", 400);
  SheetHarness& s = harness();
  s.open(QStringLiteral("লেখক"), QStringLiteral("লাইন"));
  ASSERT_TRUE(s.sheet);
  click(s.sheet->submitButton());
  // The sheet may be closed only once the request has arrived. Closed earlier, the test might not
  // cover a reply that comes back to a sheet already gone.
  ASSERT_TRUE(testsupport::waitRealTime(
      [this]() { return fake.count(QStringLiteral("submit_daily_quote.php")) == 1; }));
  // Taken before closing and compared after the late reply has been handled, so a message shown by
  // either would raise it.
  const int shown = s.messenger()->shownCount();
  s.app->overlays()->dismissTop();
  ASSERT_TRUE(testsupport::waitRealTime([&s]() { return s.answer->done; }));
  EXPECT_FALSE(*s.answer->value);
  // The reply has to land first and the closed sheet be deleted after it. Only then do the null
  // pointer and the unchanged message count prove anything.
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settleAndReap();
  EXPECT_FALSE(s.sheet);
  EXPECT_EQ(s.messenger()->shownCount(), shown);
}

TEST_F(AddQuoteSheetTest, RenderedDarkAndLightWithTheChosenModeInGold) {
  for (const bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    for (const int width : {420, 900}) {
      // The theme is set before the app is built. The new harness is complete before the
      // assignment destroys the old one, so two apps exist for a moment.
      h = std::make_unique<SheetHarness>(width, 860);
      SheetHarness& s = *h;
      s.open(QStringLiteral("অনন্যা দাস"),
             QStringLiteral("নীল খামটা খোলার আগে মিতুল তিনবার জানালার দিকে তাকাল। বাইরে তখন ঝিরঝিরে বৃষ্টি, "
                            "আর দূরে কোথাও একটা রেডিওতে পুরোনো গান বাজছিল।"));
      ASSERT_TRUE(s.sheet);
      click(s.sheet->tile(QStringLiteral("custom")));
      s.sheet->nameField()->setText(QStringLiteral("মিতুল"));
      QCoreApplication::processEvents();
      testsupport::settle();
      // Everything fits: nothing scrolls.
      auto* scroll = s.sheet->findChild<QScrollArea*>(QStringLiteral("addQuoteScroll"));
      ASSERT_TRUE(scroll);
      // A scroll bar whose maximum is 0 has nowhere to go, so the whole content fits the view even
      // with the name field showing.
      EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
      EXPECT_EQ(s.sheet->width(), std::min(width, AddQuoteSheet::kMaxWidth));
      EXPECT_EQ(s.sheet->x(), (width - s.sheet->width()) / 2);
      testsupport::renderToPng(s.app.get(), QStringLiteral("add_quote_sheet_%1_%2")
                                                .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                                .arg(width));
      // Widget positions are used below as pixel positions in this image, which holds only at a
      // device pixel ratio of 1.
      const QImage img = s.app->grab().toImage();
      // The chosen row's fill is gold at 12 % over the sheet; an unchosen row is the card colour.
      const AppColors c(dark);
      // Samples a row 8 px in from its right edge at half its height. The point must fall on bare
      // fill, so a row that gets something at its right end needs another point.
      auto fillOf = [&](const char* key) {
        QWidget* t = s.sheet->tile(QString::fromLatin1(key));
        return img.pixel(t->mapTo(s.app.get(), QPoint(t->width() - 8, t->height() / 2)));
      };
      // Each channel is 12 % of the gold plus 88 % of the sheet's colour. For red, 0xD4 is 212, so
      // the gold brings about 25 and the sheet the rest.
      EXPECT_TRUE(testsupport::near(fillOf("custom"),
                                    testsupport::over(withAlphaPct(argb(0xFFD4AF37), 12), c.bg()), 6));
      EXPECT_TRUE(testsupport::near(fillOf("self"), c.card(), 6));
      // The sheet is the page background of its look.
      const QPoint inSheet = s.sheet->mapTo(s.app.get(), QPoint(6, s.sheet->height() - 6));
      EXPECT_TRUE(testsupport::near(img.pixel(inSheet), c.bg(), 4));
      // The handle is a 40 × 4 bar: its middle row is inked over 40 pixels, no more.
      QWidget* handle = s.sheet->findChild<QWidget*>(QStringLiteral("luxSheetHandle"));
      ASSERT_TRUE(handle);
      const QPoint row = handle->mapTo(s.app.get(), QPoint(0, handle->height() / 2));
      // The border colour is laid over the sheet's background first, because the image holds the
      // blended result and not the colour as the theme gives it.
      const QColor ink = testsupport::over(LuxColors(dark).border2(), c.bg());
      int inked = 0;
      // Runs over the handle widget's full width, which may be more than the bar's, and counts the
      // pixels close to the bar's colour.
      for (int x = 0; x < handle->width(); ++x)
        inked += testsupport::near(img.pixel(row.x() + x, row.y()), ink, 12);
      EXPECT_NEAR(inked, 40, 1);
      EXPECT_EQ(handle->height(), 4);
    }
  }
  ThemeNotifier::isDarkMode.set(false);
}

// A reader proposes a saved line under a custom name; the service lists it as pending.
TEST(AddQuoteSheetSample, AProposalUnderACustomNameWaitsInTheQueue) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  ASSERT_TRUE(loopback.signIn(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")));
  {
    // The harness lives in an inner block so that the app is gone before the session is cleared
    // below and the loopback service ends.
    SheetHarness s;
    s.open(QStringLiteral("অনন্যা দাস"), QStringLiteral("নীল খামটা খোলার আগে মিতুল তিনবার জানালার দিকে তাকাল।"),
           113);
    ASSERT_TRUE(s.sheet);
    click(s.sheet->tile(QStringLiteral("custom")));
    testsupport::typeText(s.sheet->nameField(), QStringLiteral("মিতুলের দিদি"));
    click(s.sheet->submitButton());
    ASSERT_TRUE(testsupport::waitRealTime([&s]() { return s.answer->done; }, 10'000));
    EXPECT_TRUE(*s.answer->value);
    // Asks the service for the reader's lines instead of looking at the sheet, so the test shows
    // that the proposal was stored and not just that the sheet answered true.
    const std::optional<ApiReply> mine = testsupport::run(ApiService::getMyQuotes());
    ASSERT_TRUE(mine && mine->success());
    const Json& quotes = (*mine)["quotes"];
    // The new proposal is expected at the end of the list: with three lines it would be the one at
    // index 2.
    const Json& last = json::at(quotes, qsizetype(asList(quotes).size() - 1));
    EXPECT_EQ(asText(json::at(last, "quote_text")),
              QStringLiteral("নীল খামটা খোলার আগে মিতুল তিনবার জানালার দিকে তাকাল।"));
    EXPECT_EQ(asText(json::at(last, "display_name")), QStringLiteral("মিতুলের দিদি"));
    EXPECT_EQ(asText(json::at(last, "status")), QStringLiteral("pending"));
  }
  // This test does not use the fixture, so no TearDown clears the sign-in for it.
  sessionToken.reset();
  sessionUser.reset();
}

}  // namespace addquotetest
