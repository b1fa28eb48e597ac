// The sending settings tab driven like a staff member against the fake service: the three groups
// with a missing key, the sender badges, the save button's life, what a save sends, the reload after
// it, a failed reload that keeps the edits, the guide card and closing mid-request.
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "mail_editor_fixture.h"
#include "screens/crm/crm_guide_screen.h"
#include "screens/marketing/mail_health_bar.h"
#include "screens/marketing/settings_tab.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "services/mail_api.h"
#include "widgets/console/console_param_row.h"
#include "widgets/mail_console/pu_params.h"

namespace {

using mailtest::tap;
using testsupport::u8;

// Entries of `extra` go in after the four base keys, so one with the same name replaces the base
// value. `daily_email` comes out as name, type, label and value plus `min`, `max` and `unit`; the
// label is simply the key again.
Json settingsSpec(const char* name, const char* type, Json value, Json extra = Json::object()) {
  Json s = {{"name", name}, {"type", type}, {"label", name}, {"value", std::move(value)}};
  for (auto it = extra.begin(); it != extra.end(); ++it) s[it.key()] = it.value();
  return s;
}

// Every key of the three cards but `weekly_cap`, `ab_min` and `reader_count`, and one the tab does
// not show.
Json settingsReply(Json mail = Json::object()) {
  // An empty object means "use the default record", so a reply with an empty mail map cannot be
  // built through this parameter. A test that wants one sets `loadReply` itself.
  if (mail.empty())
    mail = {{"config_found", true},        {"from_name", "ভেলুমান"}, {"from_email", "hello@vellumo.test"},
            {"host", "smtp.vellumo.test"}, {"port", 2525},          {"sent_last_hour", 1248}};
  // `sunset_days` is typed int but carries the string "90" on purpose: the save test expects that
  // untouched value to go back as a string, not turned into a number.
  return {{"success", true},
          {"params",
           Json::array({settingsSpec("daily_email", "int", 2, {{"min", 1}, {"max", 5}, {"unit", "টা"}}),
                        settingsSpec("email_hour_from", "hour", 9), settingsSpec("email_hour_to", "hour", 21),
                        settingsSpec("sunset_days", "int", "90"), settingsSpec("smart_time", "bool", true),
                        settingsSpec("run_emails", "int", 150, {{"max", 2000}}),
                        settingsSpec("app_link", "text", "https://vellumo.test/app"),
                        settingsSpec("bounce_pause", "int", 3)})},
          {"mail", mail}};
}

// Each test steers the service through the reply and delay members, which the fallback reads when
// a request arrives. Changing `loadReply` after a load therefore affects the next load only. The
// tab is then watched through its widgets and through the request bodies the fake recorded.
class SettingsTabTest : public mailtest::EditorTest {
 protected:
  // The base is set up first, then the fallback is put on its `fake`. The lambda captures the
  // fixture, not copies of the replies, so later assignments in a test body take effect.
  void SetUp() override {
    EditorTest::SetUp();
    fake.fallback([this](const FakeRequest& r) {
      // The quotes belong to the match: a load body holds `"settings"` as a whole JSON string,
      // while a save names `"auto_save"` and falls through to the line below. Whatever else is
      // asked gets the save reply too.
      if (r.body.contains("\"settings\"")) return mailtest::json(loadReply, loadDelay);
      return mailtest::json(saveReply, saveDelay);
    });
  }
  // The tab on a page of its own, as the console hosts it.
  _SettingsTab* open() {
    // `host` and `tab` are QPointers, so both turn null when the page is destroyed, and a test can
    // call this again for a fresh tab.
    host = new Page;
    auto* lay = new QVBoxLayout(host);
    lay->setContentsMargins(0, 0, 0, 0);
    tab = new _SettingsTab;
    lay->addWidget(tab);
    push(host.data());
    waitIdle();
    return tab;
  }
  // Waits for the tab to be neither loading nor saving, then for outstanding replies, then lets
  // the widgets settle. A failed ASSERT in here leaves only this helper; the calling test goes on.
  void waitIdle() {
    // `tab` is tested first because the page may be gone by the time the condition is looked at.
    testsupport::pumpUntil([&]() { return tab && !tab->isLoading() && !tab->isSaving(); }, 4000, 4000);
    ASSERT_TRUE(testsupport::waitForReplies());
    testsupport::settle();
  }
  // Returns the keys of one card's rows, in the order findChildren meets them. A missing card
  // gives one marker entry instead of an empty list, so a check for "no rows" cannot pass merely
  // because the card is not there.
  QStringList rowsOf(int group) const {
    QStringList names;
    auto* card = tab->findChild<QWidget*>(QStringLiteral("settingsGroup%1").arg(group));
    if (!card) return {QStringLiteral("(no card)")};
    // "setting_" is 8 characters long, so "setting_daily_email" becomes "daily_email".
    for (auto* row : card->findChildren<PuParamRow*>()) names << row->objectName().mid(8);
    return names;
  }
  // Null when the tab has no row for the key, which is what the test for `bounce_pause` looks for.
  PuParamRow* row(const char* key) const {
    return tab->findChild<PuParamRow*>(QStringLiteral("setting_") + QString::fromLatin1(key));
  }
  // A dead button is one without a tap handler. False also covers a tab with no save button at
  // all, so a test that needs the button to exist has to ask for it separately.
  bool saveEnabled() const { return tab->saveButton() && tab->saveButton()->hasTap(); }
  // Counts by text in the recorded body, so it relies on compact JSON without spaces. The closing
  // quote is part of the pattern, which keeps an action from matching a longer one that starts the
  // same way.
  int count(const char* action) {
    int n = 0;
    for (const FakeRequest& r : fake.requestsTo(QStringLiteral("mail_admin.php")))
      n += r.body.contains(QByteArray("\"action\":\"") + action + "\"");
    return n;
  }
  // Later matches overwrite earlier ones, so this is the last such body in the recorded list, or
  // an empty array when there was none.
  QByteArray bodyOf(const char* action) {
    QByteArray last;
    for (const FakeRequest& r : fake.requestsTo(QStringLiteral("mail_admin.php")))
      if (r.body.contains(QByteArray("\"action\":\"") + action + "\"")) last = r.body;
    return last;
  }

  Json loadReply = settingsReply();
  Json saveReply = Json{{"success", true}, {"message", "সেটিংস সংরক্ষণ হয়েছে।"}};
  // A delay holds the reply back, which leaves a window in which the test can look at the tab, or
  // close it, with the request still out.
  int loadDelay = 0, saveDelay = 0;
  QPointer<Page> host;
  QPointer<_SettingsTab> tab;
};

TEST_F(SettingsTabTest, TheGroupsShowTheirDefinedKeysInOrderAndSkipTheRest) {
  open();
  // The comparison is on the raw bytes, so the order of the keys counts as well as their values.
  EXPECT_EQ(bodyOf("settings"), QByteArray(R"({"token":"tok","action":"settings"})"));
  EXPECT_EQ(rowsOf(0), (QStringList{"daily_email", "email_hour_from", "email_hour_to", "sunset_days"}));
  EXPECT_EQ(rowsOf(1), (QStringList{"smart_time"}));
  EXPECT_EQ(rowsOf(2), (QStringList{"run_emails", "app_link"}));
  // The key is loaded but belongs to no card. It gets no row, yet the save test expects it to be
  // sent back with the others.
  EXPECT_FALSE(row("bounce_pause"));
  EXPECT_EQ(row("email_hour_from")->control(), ConsoleParamRow::Control::hour);
  EXPECT_EQ(row("smart_time")->control(), ConsoleParamRow::Control::toggle);
  EXPECT_EQ(row("app_link")->control(), ConsoleParamRow::Control::text);
  // The whole mail record goes to the health bar.
  auto* bar = dynamic_cast<MailHealthBar*>(tab->findChild<QWidget*>(QStringLiteral("mailHealth")));
  ASSERT_TRUE(bar);
  // Comparing the dumps checks the whole record, including fields the badges do not use.
  EXPECT_EQ(bar->mail().dump(), loadReply["mail"].dump());
  EXPECT_FALSE(saveEnabled());
  EXPECT_EQ(tab->saveButton()->label(), u8("সংরক্ষণ করুন"));

  // Nothing defined: the health bar, the three headings, the badges, the guide card, a dead save.
  loadReply = Json{{"success", true}, {"params", Json::array()}, {"mail", "not a map"}};
  // Loads a second time into the same tab, so the rows of the first reply have to go. The `mail`
  // of this reply is a string and must be taken as no record rather than break the build of the
  // page.
  ASSERT_TRUE(testsupport::run(tab->_load()));
  testsupport::settle();
  // An empty list also shows that the card itself is still there, since `rowsOf` answers a missing
  // one with its marker.
  for (int g = 0; g < 3; ++g) EXPECT_TRUE(rowsOf(g).isEmpty()) << g;
  EXPECT_TRUE(dynamic_cast<MailHealthBar*>(tab->findChild<QWidget*>(QStringLiteral("mailHealth"))));
  // Without a usable mail record the host badge is left out, which leaves the sender and the
  // last-hour count.
  EXPECT_EQ(tab->findChild<QWidget*>(QStringLiteral("senderBadges"))->findChildren<PuBadge*>().size(), 2);
  EXPECT_TRUE(tab->findChild<QWidget*>(QStringLiteral("guideCard")));
  EXPECT_FALSE(saveEnabled());
}

// The first mail record and the default one in `settingsReply` hold the same data, and the
// on-screen half depends on that. Change one and the other has to follow.
TEST_F(SettingsTabTest, TheSenderBadgesShowTheHostOnlyWhenTheConfigIsFoundExactly) {
  struct Case {
    Json mail;
    QStringList texts;
  } cases[] = {
      {Json{{"config_found", true},
            {"from_name", "ভেলুমান"},
            {"from_email", "hello@vellumo.test"},
            {"host", "smtp.vellumo.test"},
            {"port", 2525},
            {"sent_last_hour", 1248}},
       {u8("প্রেরক: ভেলুমান <hello@vellumo.test>"), u8("smtp.vellumo.test:২৫২৫"), u8("শেষ ১ ঘণ্টায় ১,২৪৮টা")}},
      {Json{{"config_found", 1}, {"from_email", "a@b.test"}, {"host", "h"}, {"port", 25}},
       {u8("প্রেরক:  <a@b.test>"), u8("শেষ ১ ঘণ্টায় ০টা")}},
      {Json{{"config_found", "1"}, {"from_name", "ক"}, {"sent_last_hour", "many"}},
       {u8("প্রেরক: ক <>"), u8("শেষ ১ ঘণ্টায় ০টা")}},
      {Json{{"config_found", true}, {"host", "h"}, {"port", "587"}, {"sent_last_hour", "12"}},
       {u8("প্রেরক:  <>"), u8("h:৫৮৭"), u8("শেষ ১ ঘণ্টায় ১২টা")}},
  };
  // Only a JSON true counts as found: with 1 or "1" the host badge is dropped, even where host and
  // port are given. A missing name leaves two spaces before the bracket, "many" counts as 0, while
  // the strings "12" and "587" are read as numbers and shown in Bengali digits.
  for (const Case& c : cases) EXPECT_EQ(_SettingsTab::badgeTexts(c.mail), c.texts) << c.mail.dump();

  // On screen, painted as plain text: "<…>" is never read as markup.
  open();
  QStringList shown;
  for (auto* b : tab->findChild<QWidget*>(QStringLiteral("senderBadges"))->findChildren<PuBadge*>())
    shown << b->text();
  EXPECT_EQ(shown, cases[0].texts);
  testsupport::renderToPng(host, QStringLiteral("settings_tab_dark"));
}

// Follows one edit through its whole life: the click changes `values()`, the button wakes, the
// save sends the full map and the reload replaces it. The order matters, as the expected body
// depends on the earlier clicks: `daily_email` is back at 2 and `smart_time` is 0.
TEST_F(SettingsTabTest, SaveWakesOnAChangeAndSendsEveryLoadedValueUnderKindGeneral) {
  open();
  EXPECT_FALSE(saveEnabled());
  // A change and a change back still leave something to save.
  auto* daily = row("daily_email");
  ASSERT_TRUE(daily && daily->plusButton());
  // One step up from the loaded 2 gives 3, which stays inside the reply's limit of 5.
  QTest::mouseClick(daily->plusButton(), Qt::LeftButton);
  testsupport::settle();
  EXPECT_TRUE(saveEnabled());
  EXPECT_EQ(tab->values()["daily_email"], Json(3));
  QTest::mouseClick(daily->minusButton(), Qt::LeftButton);
  testsupport::settle();
  EXPECT_EQ(tab->values()["daily_email"], Json(2));
  EXPECT_TRUE(saveEnabled());
  // The switch puts in 0, not false.
  tap(row("smart_time")->switchWidget());
  testsupport::settle();
  // Json holds 0 and false as different types that never compare equal, so this fails if the
  // switch stores a boolean.
  EXPECT_EQ(tab->values()["smart_time"], Json(0));

  // Without the delay the reply could be in before the saving label and the dead button are looked
  // at.
  saveDelay = 300;
  tap(tab->saveButton());
  testsupport::settle();
  EXPECT_TRUE(tab->isSaving());
  EXPECT_EQ(tab->saveButton()->label(), u8("সংরক্ষণ হচ্ছে…"));
  EXPECT_FALSE(saveEnabled());
  tap(tab->saveButton());  // dead while saving
  waitIdle();
  // One request in spite of two taps: the second landed while the first save was out.
  EXPECT_EQ(count("auto_save"), 1);
  // The body carries the whole loaded map, not just the edited keys. `bounce_pause`, which has no
  // row, and `sunset_days`, still a string, are both in it.
  EXPECT_EQ(
      bodyOf("auto_save"),
      QByteArray(
          R"({"token":"tok","action":"auto_save","kind":"general","params":{"daily_email":2,)"
          R"("email_hour_from":9,"email_hour_to":21,"sunset_days":"90","smart_time":0,"run_emails":150,)"
          R"("app_link":"https://vellumo.test/app","bounce_pause":3}})"));
  EXPECT_EQ(snack(), u8("সেটিংস সংরক্ষণ হয়েছে।"));
  // Success loads again: the service's values and a dead button.
  EXPECT_EQ(count("settings"), 2);
  EXPECT_FALSE(tab->isDirty());
  EXPECT_FALSE(saveEnabled());
  // The fake's load reply was never changed, so the reload brings back true over the saved 0. That
  // shows the values come from the service and not from what was sent.
  EXPECT_EQ(tab->values()["smart_time"], Json(true));
}

TEST_F(SettingsTabTest, AFailedSaveKeepsTheEditsAndAFailedReloadKeepsTheRows) {
  open();
  QTest::mouseClick(row("daily_email")->plusButton(), Qt::LeftButton);
  testsupport::settle();
  saveReply = Json{{"success", false}, {"message", "মান ঠিক নয়"}};
  tap(tab->saveButton());
  waitIdle();
  EXPECT_EQ(snack(), u8("মান ঠিক নয়"));
  // Still the first load only. Reloading after a refused save would overwrite the edit that the
  // next checks look for.
  EXPECT_EQ(count("settings"), 1);
  EXPECT_TRUE(tab->isDirty());
  EXPECT_TRUE(saveEnabled());
  EXPECT_EQ(tab->values()["daily_email"], Json(3));

  loadReply = Json{{"success", false}, {"message", "সার্ভার ব্যস্ত"}};
  // This passes although the service refuses the load: it tells that the call ran to its end, not
  // that it succeeded. The outcome is read from `errorText()`.
  ASSERT_TRUE(testsupport::run(tab->_load()));
  testsupport::settle();
  EXPECT_EQ(tab->errorText(), u8("সার্ভার ব্যস্ত"));
  // The message is kept on the tab, but the error label is not shown in place of rows that are
  // already loaded.
  EXPECT_FALSE(tab->findChild<QWidget*>(QStringLiteral("errorText")));
  ASSERT_TRUE(row("daily_email"));
  EXPECT_EQ(row("daily_email")->value(), Json(3));
  EXPECT_TRUE(saveEnabled());

  // A good refresh throws the edits away.
  loadReply = settingsReply();
  ASSERT_TRUE(testsupport::run(tab->_load()));
  testsupport::settle();
  EXPECT_FALSE(saveEnabled());
  EXPECT_EQ(row("daily_email")->value(), Json(2));
  EXPECT_FALSE(tab->errorText());
}

TEST_F(SettingsTabTest, AFailedFirstLoadShowsTheErrorAndRetries) {
  // There is no message in this reply, so the tab's own fallback text has to appear.
  loadReply = Json{{"success", false}};
  open();
  auto* error = tab->findChild<PuLabel*>(QStringLiteral("errorText"));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->text(), u8("লোড হয়নি"));
  // The save button comes with the loaded content, so a first load that fails leaves a null here.
  EXPECT_FALSE(tab->saveButton());
  // Set before the tap, because the fallback picks its reply when the retry's request arrives.
  loadReply = settingsReply();
  tap(tab->findChild<PuButton*>(QStringLiteral("retryButton")));
  waitIdle();
  EXPECT_TRUE(row("daily_email"));
  EXPECT_FALSE(tab->findChild<PuLabel*>(QStringLiteral("errorText")));
}

TEST_F(SettingsTabTest, TheGuideCardOpensTheMarketingGuide) {
  open();
  tap(tab->findChild<QWidget*>(QStringLiteral("guideCard")));
  testsupport::settle();
  // The cast gives null if another kind of page is on top, so the assert below checks both that a
  // page was opened and which one.
  auto* guide = dynamic_cast<CrmGuideScreen*>(app->navigator()->top());
  ASSERT_TRUE(guide);
  EXPECT_EQ(guide->topic(), u8("মার্কেটিং"));
}

// Closes the page once with a load out and once with a save out. Each time the late reply arrives
// after the tab is gone and must neither crash, show a message nor start another request.
TEST_F(SettingsTabTest, ClosingMidLoadOrMidSaveTouchesNothing) {
  // `open()` cannot be used for this half: it waits until the load is over, and the page has to
  // close before that.
  loadDelay = 400;
  host = new Page;
  auto* lay = new QVBoxLayout(host);
  tab = new _SettingsTab;
  lay->addWidget(tab);
  push(host.data());
  // Waits for the fake to record the request; closing sooner might mean that nothing was in
  // flight.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return count("settings") == 1; }, 2000, 3000));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_FALSE(tab);
  // The reply is let in with the tab already destroyed, and the settle after it gives anything
  // still waiting on it the chance to run.
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();

  loadDelay = 0;
  open();
  QTest::mouseClick(row("daily_email")->plusButton(), Qt::LeftButton);
  saveDelay = 400;
  tap(tab->saveButton());
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return count("auto_save") == 1; }, 2000, 3000));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_FALSE(tab);
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  // One load for each of the two tabs. A third would be the reload of a save whose tab no longer
  // exists.
  EXPECT_EQ(count("settings"), 2);
  // The save was answered with success and a message, so an empty snack shows that the closed tab
  // did not report it.
  EXPECT_EQ(snack(), QString());
}

// The demo content manager against the sample service: every setting of the three cards, a saved
// change that the reload shows, and a journey's own save still reaching the journey.
TEST(SettingsOnSample, ASavedSettingComesBackFromTheService) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  ASSERT_TRUE(loopback.signIn(QStringLiteral("content_manager@vellumo.test"), QStringLiteral("content123")));
  auto app = std::make_unique<VellumoApp>();
  app->resize(900, 1100);
  app->show();
  auto* host = new Page;
  auto* lay = new QVBoxLayout(host);
  QPointer<_SettingsTab> tab = new _SettingsTab;
  lay->addWidget(tab);
  app->navigator()->replaceAll(host, Navigator::Transition::None);
  // The same wait as the fixture's `waitIdle`, repeated because this test runs without the
  // fixture.
  auto idle = [&]() {
    testsupport::pumpUntil([&]() { return tab && !tab->isLoading() && !tab->isSaving(); }, 4000, 4000);
    ASSERT_TRUE(testsupport::waitForReplies());
    testsupport::settle();
  };
  idle();
  // Seven rows as in the fake reply plus `weekly_cap`, `ab_min` and `reader_count`. `bounce_pause`
  // is not among them, but the next line finds it in the values.
  EXPECT_EQ(tab->findChildren<PuParamRow*>().size(), 10);
  EXPECT_TRUE(json::at(tab->values(), "bounce_pause").is_number());
  auto* daily = tab->findChild<PuParamRow*>(QStringLiteral("setting_daily_email"));
  ASSERT_TRUE(daily);
  // A copy taken before the click, so the check after the reload has the old value to count from.
  const Json before = daily->value();
  QTest::mouseClick(daily->plusButton(), Qt::LeftButton);
  testsupport::settle();
  mailtest::tap(tab->saveButton());
  idle();
  // The second wait covers the reload that a good save starts, should the first one end between
  // the two.
  idle();
  EXPECT_EQ(app->messenger()->currentText(), u8("সেটিংস সংরক্ষণ হয়েছে।"));
  EXPECT_FALSE(tab->isDirty());
  EXPECT_EQ(json::at(tab->values(), "daily_email"), Json(asInt(before) + 1));
  EXPECT_TRUE(
      testsupport::run(MailApi::autoSave(QStringLiteral("j_welcome"), true)).value_or(ApiReply()).success());
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  app.reset();
  // The session values are global and outlive the app, so they are cleared by hand to keep this
  // sign-in out of later tests.
  sessionToken.reset();
  sessionUser.reset();
}

}  // namespace
