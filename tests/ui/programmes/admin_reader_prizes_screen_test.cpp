// The staff's reader prizes page: how a load reads the settings (a table), the rank switch with its
// question and the run-wide notifier, the ten-row save with its fallbacks and an edit made during a
// save, the picture upload (buttons off meanwhile, the name fallback, success and failure), the leave
// guard, closing mid-save and mid-upload, renders in both looks and widths, and the sample service.
#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/ui/messenger.h"
#include "core/ui/net_image.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "fake_service/fake_service.h"
#include "platform/platform.h"
#include "support/app_page_test.h"
#include "support/fake_platform.h"
#include "screens/programmes/admin_reader_prizes_screen.h"
#include "screens/programmes/programme_parts.h"
#include "services/net_client.h"
#include "services/profile_api.h"
#include "services/session.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"

namespace {

using testsupport::u8;

// The load, the rank switch and the save all go to this one endpoint and differ only in the body's
// "action". So a test swaps the reply between steps and tells the requests apart by lastBody().
const QString kPrizesEndpoint = QStringLiteral("reader_prizes.php");
const QString kUploadEndpoint = QStringLiteral("upload_prize_image.php");

// Picks a fixed picture, or nothing.
using PrizesPicker = testsupport::FakeFileSelector;

// Starts each test signed in as an admin, in the light look, with a fake file selector in place
// and the rank notifier on. A test calls open() with the settings reply it wants, acts through
// click(), and then reads the page, the last request body and the snack bar.
class AdminPrizesTest : public testsupport::AppPageTest {
 protected:
  AdminPrizesTest() : AppPageTest({.dark = false, .animations = true}) {}
  void SetUp() override {
    AppPageTest::SetUp();
    signIn("admin", {{"id", 10}, {"name", "অ্যাডমিন"}});
    // The notifier is static and outlives a test. It is set here and again in TearDown, so a test
    // that turns the rank off cannot change the starting point of the next one.
    ProfileApi::rankEnabled.set(true);
    picker = std::make_shared<PrizesPicker>();
    // The platform gets the same object that the fixture holds, so a later alwaysChoose or
    // alwaysCancel on picker changes what the page's next pick returns.
    Platform::setFileSelector(picker);
    startApp(700, 1000);
  }
  void TearDown() override {
    // The base is torn down first, so whatever it still closes finds the fake selector installed.
    // Only then are the two global values put back.
    AppPageTest::TearDown();
    Platform::setFileSelector(nullptr);
    ProfileApi::rankEnabled.set(true);
  }
  // The reply is registered before the page exists because the page loads by itself once opened. A
  // test may call this several times: the previous page is dropped and a fresh one takes its
  // place.
  AdminReaderPrizesScreen* open(const QByteArray& settings) {
    fake.on(kPrizesEndpoint, FakeResponse::json(settings));
    page = new AdminReaderPrizesScreen;
    // A blank page goes underneath first. This also removes the page of an earlier open(), so the
    // tests never read two prize pages at once.
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    app->navigator()->open(page, Navigator::Transition::None);
    settled();
    return page;
  }
  // Waits for the replies first and then lets the page apply them. In the other order a reply
  // could still arrive after the checks.
  void settled() {
    testsupport::waitForReplies();
    testsupport::settleAndReap(6, 1);
  }
  // Looks only in the topmost overlay, by object name. Null means no such dialog is open, which is
  // why tests assert on it before reading its text.
  QPushButton* dialogButton(const char* name) {
    QWidget* top = app->overlays()->topContent();
    return top ? top->findChild<QPushButton*>(QString::fromLatin1(name)) : nullptr;
  }
  // The list is empty when nothing is open, so a contains() check fails plainly instead of
  // crashing.
  QStringList dialogTexts() {
    QStringList out;
    if (QWidget* top = app->overlays()->topContent())
      for (QLabel* l : top->findChildren<QLabel*>()) out << l->text();
    return out;
  }
  // The snack bar's text, then hidden, so that the next one shows.
  QString snack() {
    // The text has to be read before the bar is hidden. With no bar showing the result is an empty
    // string, so a message that was expected but never came fails the compare.
    const QString t = app->messenger()->isShowing() ? app->messenger()->currentText() : QString();
    app->messenger()->hideCurrent();
    testsupport::settleAndReap(2, 1);
    return t;
  }
  void click(QWidget* w) {
    // An ASSERT in a helper leaves only the helper. A null widget is recorded as a failure here,
    // and the calling test carries on with its next line.
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, QRect(QPoint(), w->size()).center());
    testsupport::settleAndReap(4, 1);
  }
  // With no request sent so far this gives a null Json, which matches none of the expected bodies.
  Json lastBody(const QString& endpoint) const {
    const auto list = fake.requestsTo(endpoint);
    return list.isEmpty() ? Json() : list.last().jsonBody();
  }

  testsupport::Isolation iso;
  std::shared_ptr<PrizesPicker> picker;
  // Turns null by itself when the screen is deleted, which is how the closing test sees that the
  // page is really gone.
  QPointer<AdminReaderPrizesScreen> page;
};

}  // namespace

TEST(AdminPrizesTexts, LabelsInfoAndUploadNames) {
  // The first argument is saving, the second changed. Saving wins: with both set the label is the
  // progress text, without the remark about changes.
  EXPECT_EQ(AdminReaderPrizesScreen::saveLabel(false, true), u8("সংরক্ষণ করুন (পরিবর্তন আছে)"));
  EXPECT_EQ(AdminReaderPrizesScreen::saveLabel(false, false), u8("সংরক্ষণ করুন"));
  EXPECT_EQ(AdminReaderPrizesScreen::saveLabel(true, true), u8("সংরক্ষণ হচ্ছে..."));
  // With 3 winners, places 4 to 10 are hidden but their texts are kept, and the line says so. With
  // 10 nothing is hidden, so the line is empty.
  EXPECT_EQ(
      AdminReaderPrizesScreen::infoLine(3),
      u8("ℹ️ ৪ম থেকে ১০ম পর্যন্ত আগে কিছু লিখে "
         "থাকলে "
         "সেগুলো "
         "সংরক্ষিত আছে — সংখ্যা আবার বাড়ালে ফিরে আসবে।"));
  EXPECT_EQ(AdminReaderPrizesScreen::infoLine(10), QString());
  // The path decides. Both kinds of slash end a folder, so a path that ends in one has no file
  // part and gives prize.jpg, even when the name "x" is passed along with it.
  EXPECT_EQ(AdminReaderPrizesScreen::uploadName(QStringLiteral("C:\\a\\ছবি.jpg"), u8("ছবি.jpg")),
            u8("ছবি.jpg"));
  EXPECT_EQ(AdminReaderPrizesScreen::uploadName(QStringLiteral("C:\\a\\"), QString()),
            QStringLiteral("prize.jpg"));
  EXPECT_EQ(AdminReaderPrizesScreen::uploadName(QStringLiteral("/tmp/x/"), QStringLiteral("x")),
            QStringLiteral("prize.jpg"));
}

TEST_F(AdminPrizesTest, LoadReadsTheSettingsAsTheyCome) {
  // The count is held between 1 and 10: 0 becomes 1 and 15 becomes 10. Numeric text such as "5" is
  // read, while "x" or a missing count gives 3. A null or missing heading gets the default, but an
  // empty one stays empty. The two switches lean opposite ways: the rank is off only for a real
  // false, and the page is enabled only for a real true, so a 1 leaves each at its default.
  const struct {
    const char* name;
    const char* reply;
    int winners;
    const char* heading;
    bool rank;
    bool enabled;
  } cases[] = {
      {"none", R"({"success":true,"winners_count":0})", 1, "এই মাসের পুরস্কার", true, false},
      {"fifteen", R"({"success":true,"winners_count":15,"heading":null,"rank_enabled":null})", 10,
       "এই মাসের পুরস্কার", true, false},
      {"text", R"({"success":true,"winners_count":"x","heading":"","rank_enabled":false,"enabled":true})", 3,
       "", false, true},
      {"absent", R"({"success":true,"heading":"শীতের উপহার","rank_enabled":1,"enabled":1})", 3, "শীতের উপহার",
       true, false},
      {"numeric text", R"({"success":true,"winners_count":"5"})", 5, "এই মাসের পুরস্কার", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.reply);
    EXPECT_EQ(page->winners(), c.winners);
    EXPECT_EQ(page->headingField()->text(), u8(c.heading));
    EXPECT_EQ(page->rankEnabled(), c.rank);
    EXPECT_EQ(page->isEnabled(), c.enabled);
    // Filling the fields from a reply must not count as an edit, or the leave question would
    // appear on an untouched page.
    EXPECT_FALSE(page->isChanged());
    // The cards for all places exist from the start and are only shown or hidden, so card(i) is
    // valid beyond the chosen count too.
    for (int i = 0; i < AdminReaderPrizesScreen::kPlaces; ++i)
      EXPECT_EQ(page->card(i)->isVisible(), i < c.winners);
  }

  // Places out of range are skipped, "2" reads as 2, a later entry wins; fields are emptied first.
  open(R"({"success":true,"winners_count":10,"prizes":[
      {"rank_no":0,"title":"শূন্য"},{"rank_no":11,"title":"এগারো"},{"rank_no":"2","title":"কলম","details":null},
      {"rank_no":1,"title":"প্রথম","image_url":"http://x.test/a.png"},{"rank_no":1,"title":"ঘড়ি","details":"রুপার"},
      {"rank_no":"x","title":"কোথাও না"}]})");
  EXPECT_EQ(page->titleField(0)->text(), u8("ঘড়ি"));
  EXPECT_EQ(page->detailsField(0)->toPlainText(), u8("রুপার"));
  // The later entry for place 1 replaces the earlier one as a whole. It brings no image_url, so
  // the picture of the first entry must not remain beside the second entry's title.
  EXPECT_EQ(page->imageUrl(0), QString());
  EXPECT_EQ(page->titleField(1)->text(), u8("কলম"));
  EXPECT_EQ(page->detailsField(1)->toPlainText(), QString());
  // Place n lives at index n - 1, so indexes 2 to 9 are places 3 to 10. The entries for 0, 11 and
  // "x" must not have landed in any of them.
  for (int i = 2; i < 10; ++i) EXPECT_TRUE(page->titleField(i)->text().isEmpty()) << i;
  // This text is put in by hand, and then the same page loads again. A call to open() would build
  // a new page with empty fields and prove nothing about clearing.
  page->titleField(5)->setText(QStringLiteral("পুরনো"));
  fake.on(kPrizesEndpoint, FakeResponse::json(R"({"success":true,"prizes":[]})"));
  page->_load();
  settled();
  EXPECT_TRUE(page->titleField(5)->text().isEmpty());
  EXPECT_TRUE(page->titleField(0)->text().isEmpty());

  // A failure: its text and the retry; no save bar.
  open(R"({"success":false})");
  // Asserted because the next line dereferences the error, which is empty after a good load.
  ASSERT_TRUE(page->error());
  EXPECT_EQ(*page->error(), u8("লোড করা যায়নি"));
  // With no save bar, a form that never received its settings cannot be sent over the stored ones.
  EXPECT_FALSE(page->saveButton()->isVisible());
}

TEST_F(AdminPrizesTest, TheRankSwitchAsksBeforeTurningOffAndSetsTheNotifier) {
  open(R"({"success":true,"rank_enabled":true})");
  // The load has been answered by now, so this reply is the one the set_rank request will get.
  fake.on(kPrizesEndpoint, FakeResponse::json(R"({"success":true,"rank_enabled":false})"));
  click(page->rankSwitch());
  ASSERT_TRUE(dialogButton("confirmButton"));
  EXPECT_TRUE(dialogTexts().contains(u8("পাঠক র্যাংক বন্ধ করবেন?")));
  EXPECT_EQ(dialogButton("confirmButton")->text(), u8("বন্ধ করুন"));
  EXPECT_EQ(dialogButton("cancelButton")->text(), u8("না"));
  click(dialogButton("cancelButton"));
  settled();
  // The cancelled question must not have sent anything.
  EXPECT_EQ(fake.count(kPrizesEndpoint), 1);  // only the load
  EXPECT_TRUE(page->rankEnabled());

  click(page->rankSwitch());
  click(dialogButton("confirmButton"));
  settled();
  // The whole body is compared as text, so a surplus or missing key fails as well as a wrong
  // value. The change is sent at once and does not wait for the save button.
  EXPECT_EQ(json::dump(lastBody(kPrizesEndpoint)),
            R"({"token":"tok","action":"set_rank","rank_enabled":false})");
  EXPECT_FALSE(page->rankEnabled());
  // The notifier has to follow the page, since other code in the run reads the rank from there.
  EXPECT_FALSE(ProfileApi::rankEnabled.value());
  EXPECT_EQ(snack(), u8("সংরক্ষিত হয়েছে"));

  // Turning on asks nothing; a reply whose switch is 1, not true, leaves it off.
  fake.on(kPrizesEndpoint, FakeResponse::json(R"({"success":true,"rank_enabled":1,"message":"হয়েছে"})"));
  click(page->rankSwitch());
  EXPECT_EQ(app->overlays()->count(), 0);
  settled();
  EXPECT_EQ(json::dump(lastBody(kPrizesEndpoint)),
            R"({"token":"tok","action":"set_rank","rank_enabled":true})");
  EXPECT_FALSE(page->rankEnabled());
  EXPECT_FALSE(ProfileApi::rankEnabled.value());
  EXPECT_EQ(snack(), u8("হয়েছে"));

  // A refusal changes neither the switch nor the notifier.
  fake.on(kPrizesEndpoint, FakeResponse::json(R"({"success":false,"rank_enabled":true})"));
  // The refusal carries rank_enabled true on purpose: success is what counts, and the value beside
  // it must be ignored.
  click(page->rankSwitch());
  settled();
  EXPECT_FALSE(page->rankEnabled());
  // The widget is checked apart from the page's own value, because a click may flip a switch by
  // itself and leave it showing a state that was refused.
  EXPECT_FALSE(page->rankSwitch()->isChecked());
  EXPECT_FALSE(ProfileApi::rankEnabled.value());
  EXPECT_EQ(snack(), u8("সংরক্ষণ করা যায়নি"));
  // The rank has its own request, so switching it must not ask the admin to save the form.
  EXPECT_FALSE(page->isChanged());
}

TEST_F(AdminPrizesTest, SaveSendsTenTrimmedRowsAndAnEditDuringItKeepsTheFlag) {
  // The heading has outer spaces for the save to trim. Place 7 has a title although only 3 places
  // are shown, so the save has to carry a hidden row along.
  open(R"({"success":true,"enabled":true,"winners_count":3,"heading":"  মাঘের উপহার ","note":"",
      "prizes":[{"rank_no":1,"title":"ঘড়ি","image_url":"http://x.test/w.png"},{"rank_no":7,"title":"লুকোনো"}]})");
  EXPECT_EQ(page->saveButton()->text(), u8("সংরক্ষণ করুন"));
  page->titleField(1)->setFocus();
  testsupport::typeText(page->titleField(1), u8("  কলম  "));
  testsupport::settleAndReap(2, 1);
  EXPECT_TRUE(page->isChanged());
  EXPECT_EQ(page->saveButton()->text(), u8("সংরক্ষণ করুন (পরিবর্তন আছে)"));

  FakeResponse slow = FakeResponse::json(R"({"success":true})");
  // The delay keeps the save open long enough to look at the button and to type once more. An
  // instant reply could be handled while click() is still settling.
  slow.delayMs = 300;
  fake.on(kPrizesEndpoint, slow);
  click(page->saveButton());
  EXPECT_TRUE(page->isSaving());
  EXPECT_EQ(page->saveButton()->text(), u8("সংরক্ষণ হচ্ছে..."));
  // While a save is under way the button is off, so a second press cannot start another one.
  EXPECT_FALSE(page->saveButton()->isEnabled());
  testsupport::typeText(page->titleField(2), u8("বই"));  // while the save is on its way
  settled();
  EXPECT_FALSE(page->isSaving());
  // The save succeeded, yet the flag stays up: the text typed meanwhile was not part of what was
  // sent, and clearing the flag would let the admin leave without it.
  EXPECT_TRUE(page->isChanged());
  EXPECT_EQ(snack(), u8("সংরক্ষিত হয়েছে"));

  const Json body = lastBody(kPrizesEndpoint);
  Json rows = Json::array();
  // Ten rows are expected whatever the winners count is. Place 3 is empty although a title was
  // typed there, because the body was built when the save began. Place 7 keeps its hidden title.
  for (int place = 1; place <= 10; ++place)
    rows.push_back(Json{{"rank_no", place},
                        {"title", place == 1   ? "ঘড়ি"
                                  : place == 2 ? "কলম"
                                  : place == 7 ? "লুকোনো"
                                               : ""},
                        {"details", ""},
                        {"image_url", place == 1 ? "http://x.test/w.png" : ""}});
  // The spaces around the heading and around the second title are gone, while the count stays at
  // the 3 that came with the load.
  const Json want{{"token", "tok"},           {"action", "save"}, {"enabled", true}, {"winners_count", 3},
                  {"heading", "মাঘের উপহার"}, {"note", ""},       {"prizes", rows}};
  EXPECT_EQ(json::dump(body), json::dump(want));

  // Saved with nothing new meanwhile: the flag goes down; a refusal keeps it up, with its fallback.
  fake.on(kPrizesEndpoint, FakeResponse::json(R"({"success":true,"message":"রাখা হলো"})"));
  click(page->saveButton());
  settled();
  EXPECT_FALSE(page->isChanged());
  EXPECT_EQ(snack(), u8("রাখা হলো"));
  // Index 3 is the button for 4. value() gives null for a short list, which click() reports, where
  // a plain index would run past the end.
  click(page->winnerButtons().value(3));
  EXPECT_EQ(page->winners(), 4);
  EXPECT_TRUE(page->card(3)->isVisible());
  fake.on(kPrizesEndpoint, FakeResponse::json(R"({"success":false})"));
  click(page->saveButton());
  settled();
  EXPECT_TRUE(page->isChanged());
  EXPECT_EQ(snack(), u8("সংরক্ষণ হয়নি"));
}

TEST_F(AdminPrizesTest, UploadsDisableEveryPickButtonAndReportTheirEnd) {
  open(R"({"success":true,"winners_count":4})");
  // These bytes are no real picture, and need not be: the upload goes through with them just the
  // same.
  picker->alwaysChoose(picker->writeFile(QStringLiteral("prize.jpg"), QByteArray(300, 'p')));
  FakeResponse slow = FakeResponse::json(R"({"success":true,"url":"http://x.test/up.png"})");
  slow.delayMs = 300;
  fake.on(kUploadEndpoint, slow);
  click(page->pickButton(1));
  // uploading() is the index of the card whose picture is on its way, or -1 for none. It holds a
  // single index, so the other cards must not be able to start an upload meanwhile.
  EXPECT_EQ(page->uploading(), 1);
  EXPECT_EQ(page->pickButton(1)->text(), u8("আপলোড হচ্ছে..."));
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(page->pickButton(i)->isEnabled()) << i;
  ASSERT_NE(picker->last(), nullptr);
  // The size and quality limits are handed to the selector together with the request to pick.
  EXPECT_EQ(picker->last()->options.maxWidth, 1400);
  EXPECT_EQ(picker->last()->options.quality, 85);
  settled();
  EXPECT_EQ(page->uploading(), -1);
  EXPECT_EQ(page->imageUrl(1), QStringLiteral("http://x.test/up.png"));
  // The upload only yields an address. The settings learn of it with the next save, so the form
  // has to count as changed.
  EXPECT_TRUE(page->isChanged());
  EXPECT_EQ(page->pickButton(1)->text(), u8("ছবি বদলান"));
  EXPECT_TRUE(page->pickButton(0)->isEnabled());
  const FakeRequest req = fake.requestsTo(kUploadEndpoint).last();
  // The name in the multipart body comes from the file that was picked, not from the fallback;
  // here the two happen to be the same text.
  EXPECT_TRUE(req.body.contains("filename=\"prize.jpg\""));

  // A refusal keeps the picture; nothing picked changes nothing; an unreadable pick says so.
  fake.on(kUploadEndpoint, FakeResponse::json(R"({"success":false})"));
  picker->alwaysChoose(picker->writeFile(QStringLiteral("b.png"), QByteArray(10, 'b')));
  click(page->pickButton(1));
  settled();
  EXPECT_EQ(page->imageUrl(1), QStringLiteral("http://x.test/up.png"));
  EXPECT_EQ(snack(), u8("ছবি আপলোড হয়নি"));
  // Counted just before the cancelled pick, so the compare below does not depend on how many
  // uploads came earlier.
  const int uploads = fake.count(kUploadEndpoint);
  picker->alwaysCancel();
  click(page->pickButton(2));
  settled();
  EXPECT_EQ(fake.count(kUploadEndpoint), uploads);
  picker->alwaysChoose(picker->writeFile(QStringLiteral("c.png"), QByteArray()));  // an empty file
  click(page->pickButton(2));
  settled();
  EXPECT_EQ(snack(), u8("ছবি বেছে নেওয়া যায়নি"));
  // A pick that fails must end back at -1 as well, otherwise the pick buttons would stay off.
  EXPECT_EQ(page->uploading(), -1);
}

TEST_F(AdminPrizesTest, LeavingWithChangesAsks) {
  open(R"({"success":true})");
  page->headingField()->setFocus();
  testsupport::typeText(page->headingField(), u8("নতুন"));
  testsupport::settleAndReap(2, 1);
  // The answer comes only once the dialog is closed, so the result is stored in a shared box that
  // can be filled later, while the test goes on to read the dialog and click it.
  auto leaving = std::make_shared<testsupport::Box<bool>>();
  testsupport::storeInto<bool>(page->_onWillPop(), leaving);
  testsupport::settleAndReap(4, 1);
  EXPECT_TRUE(dialogTexts().contains(u8("সংরক্ষণ না করা পরিবর্তন আছে")));
  EXPECT_TRUE(dialogTexts().contains(u8("সংরক্ষণ না করে বেরিয়ে গেলে পরিবর্তনগুলো হারিয়ে যাবে।")));
  EXPECT_EQ(dialogButton("confirmButton")->text(), u8("বেরিয়ে যান"));
  EXPECT_EQ(dialogButton("cancelButton")->text(), u8("থাকুন"));
  click(dialogButton("cancelButton"));
  // The value may be read only after the question has been answered. False means the page stays
  // open.
  ASSERT_TRUE(leaving->done);
  EXPECT_FALSE(*leaving->value);
}

TEST_F(AdminPrizesTest, ClosingMidSaveAndMidUploadTouchesNothing) {
  open(R"({"success":true})");
  FakeResponse held = FakeResponse::json(R"({"success":true,"url":"http://x.test/u.png"})");
  // Neither reply comes to its end, so both requests are still open when the page is closed below.
  held.stallAfter = 0;
  fake.on(kPrizesEndpoint, held);
  fake.on(kUploadEndpoint, held);
  picker->alwaysChoose(picker->writeFile(QStringLiteral("a.png"), QByteArray(10, 'a')));
  // A save and an upload may run at once.
  click(page->saveButton());
  click(page->pickButton(0));
  EXPECT_TRUE(page->isSaving());
  // 0 is the first card here, not "none", which would be -1.
  EXPECT_EQ(page->uploading(), 0);
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap(8, 1);
  // The waiting requests must not keep the screen alive. Had one of their handlers touched the
  // deleted page, the test would be likely to crash here.
  EXPECT_TRUE(page.isNull());
}

TEST_F(AdminPrizesTest, TheSaveBarShowsItsIconAndARingWhileSaving) {
  open(R"({"success":true,"winners_count":2})");
  EXPECT_TRUE(page->saveIcon()->isVisible());
  EXPECT_FALSE(page->saveRing()->isVisible());
  // The mark sits left of the text, inside the button.
  const QRect icon(page->saveIcon()->mapTo(page->saveButton(), QPoint()), page->saveIcon()->size());
  // The icon's corner is mapped into the button first, so both rectangles are in the same
  // coordinates.
  EXPECT_TRUE(page->saveButton()->rect().contains(icon));
  // Works out where the label begins when it is centred with a shift of 15 pixels to the right.
  // For a button 400 wide and a text 200 wide that is (400 + 30 - 200) / 2 = 115, where plain
  // centring would give 100.
  const int textLeft =
      (page->saveButton()->width() + 30 -
       QFontMetrics(page->saveButton()->font()).horizontalAdvance(page->saveButton()->text())) /
      2;
  EXPECT_LE(icon.right(), textLeft);
  FakeResponse slow = FakeResponse::json(R"({"success":true})");
  slow.delayMs = 300;
  fake.on(kPrizesEndpoint, slow);
  click(page->saveButton());
  EXPECT_EQ(page->saveButton()->text(), u8("সংরক্ষণ হচ্ছে..."));
  // The ring takes the icon's place, so exactly one of the two shows before, during and after the
  // save.
  EXPECT_TRUE(page->saveRing()->isVisible());
  EXPECT_FALSE(page->saveIcon()->isVisible());
  settled();
  EXPECT_FALSE(page->saveRing()->isVisible());
  EXPECT_TRUE(page->saveIcon()->isVisible());
}

TEST_F(AdminPrizesTest, APictureThatCannotBeHadLeavesAShortNote) {
  // A small real PNG is made in memory, since this test, unlike the upload test, needs a picture
  // that can be decoded and drawn.
  QImage png(8, 8, QImage::Format_ARGB32);
  png.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  png.save(&buffer, "PNG");
  fake.on(QStringLiteral("prize_ok.png"), FakeResponse::text(bytes, 200, "image/png"));
  fake.on(QStringLiteral("prize_gone.png"), FakeResponse::text("missing", 404));
  const QString base = fake.baseUrl() + QStringLiteral("/img/");
  // One arg() call fills both places marked %1, so the two pictures get the same base address.
  const QByteArray settings = QStringLiteral(R"({"success":true,"winners_count":2,"prizes":[
      {"rank_no":1,"title":"ঘড়ি","image_url":"%1prize_ok.png"},{"rank_no":2,"title":"কলম","image_url":"%1prize_gone.png"}]})")
                                  .arg(base)
                                  .toUtf8();
  open(settings);
  const struct {
    int card;
    int height;
    bool note;
  } cases[] = {{0, 150, false}, {1, 60, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.card);
    // The pictures are requested only after the settings have arrived, so they need a wait of
    // their own. Both outcomes end it, and a picture widget not built yet counts as not ready.
    ASSERT_TRUE(testsupport::pumpUntil([&]() {
      NetImage* p = page->picture(c.card);
      return p && (p->hasImage() || p->hasFailed());
    }));
    testsupport::settle();
    NetImage* picture = page->picture(c.card);
    EXPECT_EQ(picture->height(), c.height);
    EXPECT_EQ(picture->hasFailed(), c.note);
    // Inside the box: the red picture, or the note's muted ground.
    const QImage shown = picture->grab().toImage();
    // A point 12 pixels in and 12 above the middle: y is 63 in an image 150 high and 18 in one 60
    // high.
    const QPoint in(12, shown.height() / 2 - 12);
    if (c.note)
      EXPECT_TRUE(testsupport::near(shown.pixel(in), LuxColors(false).surface2(), 6));
    else
      EXPECT_TRUE(testsupport::near(shown.pixel(in), Qt::red, 10));
  }
}

TEST_F(AdminPrizesTest, TheNoteAndTheDetailsGrowWithinTheirLines) {
  open(R"({"success":true,"winners_count":1})");
  // Relies on the editor being a direct child of its ProgrammeField. If that changes the cast
  // gives null, and the ASSERT in the loop stops the test.
  const auto boxOf = [](QWidget* editor) { return qobject_cast<ProgrammeField*>(editor->parentWidget()); };
  // The shown lines follow the text between two limits: 2 to 6 for the note and 1 to 3 for the
  // details. So 1 line of note still shows 2, and 9 show 6.
  const struct {
    const char* field;
    int lines, shown;
  } cases[] = {{"note", 1, 2},    {"note", 4, 4},    {"note", 9, 6},
               {"details", 1, 1}, {"details", 2, 2}, {"details", 5, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.lines));
    QPlainTextEdit* editor =
        QLatin1String(c.field) == QLatin1String("note") ? page->noteField() : page->detailsField(0);
    ProgrammeField* box = boxOf(editor);
    ASSERT_TRUE(box);
    QStringList rows;
    for (int i = 0; i < c.lines; ++i) rows << QStringLiteral("সারি %1").arg(i + 1);
    editor->setPlainText(rows.join(u'\n'));
    // The height follows the text a little later, so the test polls for it and prints the last
    // count if it never gets there.
    EXPECT_TRUE(testsupport::pumpUntil([&]() { return box->shownLines() == c.shown; })) << box->shownLines();
  }
}

TEST_F(AdminPrizesTest, AnyTapOfAWinnersNumberMarksTheFormChanged) {
  open(R"({"success":true,"winners_count":3})");
  ASSERT_FALSE(page->isChanged());
  // The number already chosen is an edit too.
  click(page->winnerButtons().value(2));
  // The number is the same as before, so the flag comes from the tap itself and not from comparing
  // old and new values.
  EXPECT_EQ(page->winners(), 3);
  EXPECT_TRUE(page->isChanged());
  EXPECT_EQ(page->saveButton()->text(), u8("সংরক্ষণ করুন (পরিবর্তন আছে)"));
}

TEST_F(AdminPrizesTest, RendersInBothLooksAtTwoWidths) {
  for (const bool dark : {false, true}) {
    for (const int width : {700, 1100}) {
      // The look and the width are set before the page is opened, so each of the four pages is
      // built under its own pair.
      ThemeNotifier::isDarkMode.set(dark);
      app->resize(width, 1000);
      open(R"({"success":true,"enabled":true,"rank_enabled":true,"winners_count":4,"heading":"মাঘের উপহার",
          "prizes":[{"rank_no":1,"title":"রুপার ঘড়ি","details":"নাম খোদাই করা"},{"rank_no":2,"title":"কলম"}]})");
      const QString path = testsupport::renderToPng(
          app.get(), QStringLiteral("admin_reader_prizes_%1_%2").arg(dark ? "dark" : "light").arg(width));
      const QImage shot(path);
      ASSERT_FALSE(shot.isNull());
      // The chosen winners button is filled in gold.
      QAbstractButton* four = page->winnerButtons().value(3);
      ASSERT_TRUE(four);
      // Near the button's left edge at half height, to hit the fill and not the digit. The point
      // is in widget coordinates and is scaled below to the pixels of the image.
      const QPoint inFour = four->mapTo(app.get(), QPoint(6, four->height() / 2));
      EXPECT_TRUE(
          testsupport::near(shot.pixel(inFour * shot.devicePixelRatio()), LuxColors(dark).amber(), 20))
          << dark << width;
      EXPECT_LE(page->card(0)->width(), AdminReaderPrizesScreen::kMaxWidth);
    }
  }
}

TEST(AdminPrizesSample, TheAdminSavesFourWinnersAndSwitchesTheRank) {
  // Here the sample service answers in place of prepared replies. It has to be listening before
  // the sign-in, and the sign-in has to succeed before the page loads.
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  ASSERT_TRUE(loopback.signIn(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")));
  VellumoApp app;
  app.resize(700, 1000);
  app.show();
  auto* page = new AdminReaderPrizesScreen;
  app.navigator()->replaceAll(page, Navigator::Transition::None);
  // The load is awaited through the page's own state, because this test has no fixture to wait for
  // replies.
  ASSERT_TRUE(testsupport::pumpUntil([page]() { return !page->isLoading(); }));
  testsupport::settleAndReap(4, 1);
  EXPECT_EQ(page->winners(), 3);
  EXPECT_FALSE(page->titleField(0)->text().isEmpty());
  // The fourth card is still hidden at this point. Its title is kept and goes out with the save
  // once 4 is chosen.
  page->titleField(3)->setText(QStringLiteral("বুকমার্ক"));
  QTest::mouseClick(page->winnerButtons().value(3), Qt::LeftButton);
  testsupport::settleAndReap(4, 1);
  EXPECT_TRUE(page->isChanged());
  testsupport::run(page->_save());
  testsupport::settleAndReap(4, 1);
  EXPECT_FALSE(page->isChanged());
  // Only turning on can be run straight through like this; turning off would wait for an answer in
  // its dialog.
  testsupport::run(page->_toggleRank(true));
  EXPECT_TRUE(page->rankEnabled());
  EXPECT_TRUE(ProfileApi::rankEnabled.value());
}
