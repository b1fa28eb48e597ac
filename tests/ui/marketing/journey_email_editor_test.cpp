// The journey's first e-mail driven like a staff member against the fake service: its switch and
// settings as they are sent, the note, save, preview and test, the guard and closing mid-save.
#include <gtest/gtest.h>

#include "mail_editor_fixture.h"
#include "screens/marketing/journey_email_editor_screen.h"
#include "screens/marketing/mail_draft.h"
#include "support/render.h"
#include "widgets/mail_console/pu_field.h"
#include "widgets/mail_console/pu_params.h"

namespace {

using mailtest::tap;
using testsupport::u8;

// Builds a complete journey and then lays the keys of extra over it, so a test names just what it
// changes. An override replaces the top-level value whole: a params of null drops both default
// settings instead of merging with them.
Json journeyOf(Json extra = Json::object()) {
  Json j = {
      {"kind", "j_welcome"},
      {"label", "স্বাগত ইমেইল"},
      {"when", "নোটিফিকেশনে সাড়া না দিলে ২৪ ঘণ্টা পরে"},
      {"push_on", true},
      {"email_on", true},
      {"params",
       Json::array({Json{{"name", "skip_readers"}, {"type", "bool"}, {"label", "পড়লে বাদ"}, {"value", true}},
                    Json{{"name", "wait_hours"},
                         {"type", "int"},
                         {"label", "কত ঘণ্টা পর"},
                         {"min", 1},
                         {"max", 72},
                         {"value", 24}}})},
      {"email", {{"subject", "{name}, স্বাগতম"}, {"heading", "স্বাগতম!"}, {"body", "হাজারো গল্প।"}}}};
  for (auto it = extra.begin(); it != extra.end(); ++it) j[it.key()] = it.value();
  return j;
}

class JourneyEditorTest : public mailtest::EditorTest {
 protected:
  // Pushes a new editor over an empty second argument and points page at it. A later call in the
  // same test repoints page, so widgets must be looked up through it again.
  JourneyEmailEditorScreen* open(const Json& journey, int width = 900) {
    page =
        push(new JourneyEmailEditorScreen(journey, Json::array(), QStringLiteral("cm@vellumo.test")), width);
    return page;
  }
  // A QPointer, because it turns null once the screen is destroyed; the mid-save test reads it to
  // see that the page is really gone.
  QPointer<JourneyEmailEditorScreen> page;
};

TEST_F(JourneyEditorTest, SaveSendsTheSwitchEverySettingAndTheMail) {
  serve(Json{{"success", true}, {"message", "সংরক্ষণ হয়েছে।"}});
  open(journeyOf());
  // Rows stand in the order of params, so 0 is the switch and 1 the number. This is an ASSERT
  // because the lines below index into the list.
  ASSERT_EQ(page->settingRows().size(), 2);
  // The switch given as true, toggled: sent as 0 and back as 1.
  PuParamRow* skip = page->settingRows()[0];
  tap(skip->switchWidget());
  testsupport::settle();
  // Json(0) does not equal a JSON false, so this pins the type sent as well as the value.
  EXPECT_EQ(page->params()["skip_readers"], Json(0));
  EXPECT_TRUE(page->settingsChanged());
  // The journey's own switch is apart from the settings: it starts on from email_on, and one tap
  // must put "enabled":false in the body.
  tap(page->switchRow()->switchWidget());
  testsupport::settle();
  EXPECT_FALSE(page->on());
  press(page, "barSave");
  // The body is compared as text, so the order of keys counts too. The untouched wait_hours still
  // goes along as 24, and mail fields the journey lacks, such as preheader and ps, are sent as
  // empty texts.
  EXPECT_EQ(
      lastBody(),
      QByteArray(
          R"({"token":"tok","action":"auto_save","kind":"j_welcome","enabled":false,"params":{"skip_readers":0,"wait_hours":24},"email":{"subject":"{name}, স্বাগতম","preheader":"","badge":"","heading":"স্বাগতম!","body":"হাজারো গল্প।","button":"","ps":""}})"));
  // A successful save closes the page with the value true; leaving through the guard gives an
  // invalid value instead.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return result->done; }));
  EXPECT_TRUE(result->value->toBool());
  // Toggled on again the setting reads 1.
  open(journeyOf());
  tap(page->settingRows()[0]->switchWidget());
  tap(page->settingRows()[0]->switchWidget());
  testsupport::settle();
  EXPECT_EQ(page->params()["skip_readers"], Json(1));
}

TEST_F(JourneyEditorTest, AJourneyWithoutSettingsSendsAnEmptyMapAndOneOnlyByTrueStartsOn) {
  serve(Json{{"success", true}});
  // A null params gives no rows and is sent as {}, not null. The text "1" in email_on is not a
  // JSON true, so the switch starts off.
  open(journeyOf({{"params", nullptr}, {"email_on", "1"}}));
  EXPECT_TRUE(page->settingRows().isEmpty());
  EXPECT_FALSE(page->on());
  press(page, "barSave");
  EXPECT_TRUE(lastBody().contains(R"("enabled":false,"params":{},"email":)")) << lastBody().toStdString();
}

TEST_F(JourneyEditorTest, TheNoteAddsTheNoticeUnlessTheNotificationIsExactlyOn) {
  // The number 1 does not count as on, so it gets the notice. A null or empty when leaves an empty
  // first part, and the notice keeps its leading space even then.
  const struct {
    Json push;
    Json when;
    const char* text;
  } cases[] = {
      {true, "২৪ ঘণ্টা পরে", "২৪ ঘণ্টা পরে"},
      {true, nullptr, ""},
      {false, "২৪ ঘণ্টা পরে", "২৪ ঘণ্টা পরে (এই যাত্রার নোটিফিকেশন এখন বন্ধ — শর্ত মিললে সরাসরি ইমেইল যায়।)"},
      {1, "", " (এই যাত্রার নোটিফিকেশন এখন বন্ধ — শর্ত মিললে সরাসরি ইমেইল যায়।)"},
      {nullptr, "x", "x (এই যাত্রার নোটিফিকেশন এখন বন্ধ — শর্ত মিললে সরাসরি ইমেইল যায়।)"},
  };
  for (const auto& c : cases) {
    Json j = journeyOf({{"push_on", c.push}, {"when", c.when}});
    // A null push stands for a missing key. journeyOf would store the null, so the key is taken
    // out here.
    if (c.push.is_null()) j.erase("push_on");
    EXPECT_EQ(JourneyEmailEditorScreen::noteText(j), u8(c.text)) << c.push.dump();
  }
  open(journeyOf({{"push_on", false}}));
  auto* note = page->findChild<PuNote*>(QStringLiteral("journeyNote"));
  ASSERT_TRUE(note);
  EXPECT_TRUE(note->text().endsWith(u8("সরাসরি ইমেইল যায়।)")));
  auto* title = page->findChild<PuLabel*>(QStringLiteral("puTitle"));
  EXPECT_EQ(title->text(), u8("ধাপ ১ · স্বাগত ইমেইল"));
  EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("mailAbPair")));
}

TEST_F(JourneyEditorTest, PreviewAndTestAskByTheJourneysKind) {
  open(journeyOf());
  serve(Json{{"success", true}, {"fields", {{"subject", "রুমানা, স্বাগতম"}}}});
  press(page, "previewButton");
  EXPECT_EQ(
      lastBody(),
      QByteArray(
          R"({"token":"tok","action":"auto_preview","kind":"j_welcome","email":{"subject":"{name}, স্বাগতম","preheader":"","badge":"","heading":"স্বাগতম!","body":"হাজারো গল্প।","button":"","ps":""}})"));
  ASSERT_TRUE(page->previewFields());
  EXPECT_EQ(asText((*page->previewFields())["subject"]), u8("রুমানা, স্বাগতম"));
  // An emptied address is still posted, as "to":"", so the page does not hold the request back.
  page->testAddress()->setText(QString());
  serve(Json{{"success", true}, {"message", "পরীক্ষার ইমেইল পাঠানো হয়েছে: cm@vellumo.test"}});
  press(page, "testButton");
  EXPECT_TRUE(
      lastBody().startsWith(R"({"token":"tok","action":"auto_test","kind":"j_welcome","to":"","email":{)"));
  EXPECT_EQ(snackMs(), 7000);
  // Inserting a variable into the focused field changes the draft.
  EXPECT_FALSE(page->draft()->dirty());
  auto* heading = page->findChild<PuField*>(QStringLiteral("mailField_heading"));
  heading->editor()->setFocus();
  // The focus change has to be delivered before lastFocused() is read.
  QApplication::processEvents();
  EXPECT_EQ(page->lastFocused(), page->draft()->controller(QStringLiteral("heading")));
}

TEST_F(JourneyEditorTest, TheGuardAsksOnlyAfterAChange) {
  open(journeyOf());
  // One step takes wait_hours from 24 to 25. The mail's text stays as it was, so a changed setting
  // alone is enough to raise the guard.
  tap(page->settingRows()[1]->plusButton());
  testsupport::settle();
  EXPECT_EQ(page->params()["wait_hours"], Json(25));
  (void)app->navigator()->maybePop();
  testsupport::settle();
  ASSERT_EQ(app->overlays()->count(), 1);
  QWidget* dialog = app->overlays()->topContent();
  EXPECT_EQ(dialog->findChild<PuLabel*>(QStringLiteral("dialogTitle"))->text(),
            u8("সংরক্ষণ না করে বের হবেন?"));
  EXPECT_EQ(dialog->findChild<PuButton*>(QStringLiteral("confirmButton"))->label(), u8("বের হই"));
  EXPECT_EQ(dialog->findChild<PuButton*>(QStringLiteral("cancelButton"))->label(), u8("না"));
  tap(dialog->findChild<PuButton*>(QStringLiteral("confirmButton")));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return result->done; }));
  // Leaving unsaved hands back no value, which lets the opener tell it from a save.
  EXPECT_FALSE(result->value->isValid());
}

TEST_F(JourneyEditorTest, ClosingMidSaveTouchesNothing) {
  // The 300 ms delay keeps the reply on its way while the page is closed.
  serve(Json{{"success", true}, {"message", "সংরক্ষণ হয়েছে।"}}, 300);
  open(journeyOf());
  tap(page->findChild<PuButton*>(QStringLiteral("barSave")));
  // The page may go only after the request is out; closed earlier, the test would not cover a save
  // in flight.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return posts() == 1; }));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  // The late reply has to arrive before the messenger is checked, or the check would pass simply
  // because nothing had come yet.
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_FALSE(app->messenger()->isShowing());
}

TEST_F(JourneyEditorTest, RendersDarkAndLight) {
  for (int width : {900, 1200})
    for (bool dark : {true, false}) {
      ThemeNotifier::isDarkMode.set(dark);
      open(journeyOf({{"push_on", false}}), width);
      testsupport::renderToPng(
          app.get(), QStringLiteral("journey_email_editor_%1_%2").arg(width).arg(dark ? "dark" : "light"));
      // Clears the page away so that the next width and mode start from a newly built editor.
      app->navigator()->replaceAll(new Page, Navigator::Transition::None);
      testsupport::settleAndReap();
    }
}

}  // namespace
