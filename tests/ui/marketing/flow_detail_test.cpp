// The automation page driven like a staff member against the fake service: loading and failing,
// the two switches, the rules and their bar, reset, the editors' results, the people line and
// closing mid-load and mid-save.
#include <gtest/gtest.h>

#include "mail_editor_fixture.h"
#include "screens/marketing/festival_card.h"
#include "screens/marketing/flow_chain.h"
#include "screens/marketing/flow_detail_screen.h"
#include "screens/marketing/flow_step_editor_screen.h"
#include "screens/marketing/mail_draft.h"
#include "support/render.h"
#include "widgets/mail_console/pu_field.h"
#include "widgets/mail_console/pu_params.h"

namespace {

using mailtest::tap;
using testsupport::u8;

// flowExtra is laid over the inner "flow" object and extra over the reply around it. Both replace
// whole values, so a test that passes "journey" in extra adds a top-level block and leaves "flow"
// alone.
Json flowReply(Json flowExtra = Json::object(), Json extra = Json::object()) {
  Json flow = {{"kind", "welcome"},
               {"group", "nurture"},
               {"emoji", "👋"},
               {"label", "স্বাগতম"},
               {"type", "event"},
               {"trigger", "নতুন অ্যাকাউন্ট"},
               {"goal", "প্রথম পর্ব"},
               {"from", "নতুন"},
               {"enabled", true},
               {"updated_by", "দিলরুবা ইসলাম"},
               {"updated_at", "2026-03-02 18:40:00"}};
  for (auto it = flowExtra.begin(); it != flowExtra.end(); ++it) flow[it.key()] = it.value();
  Json r = {
      {"success", true},
      {"flow", flow},
      {"stats", {{"active", 412}, {"entered", 1240}, {"sent", 2860}, {"open_rate", 41.6}}},
      {"steps", Json::array({Json{{"key", 1},
                                  {"label", "প্রথম"},
                                  {"days", 1},
                                  {"on", true},
                                  {"email", {{"subject", "ক"}, {"heading", "খ"}, {"body", "গ"}}}}})},
      {"params",
       Json::array({Json{{"name", "max_per_week"},
                         {"type", "int"},
                         {"label", "সপ্তাহে"},
                         {"min", 1},
                         {"max", 7},
                         {"value", 3}},
                    Json{{"name", "festivals"},
                         {"type", "events"},
                         {"value", Json::array({Json{{"date", "2026-04-14"}, {"name", "পহেলা বৈশাখ"}}})}}})},
      {"people", {{"active", 4}, {"done", 2}, {"goal", 1}, {"exit", 3}, {"skip", 4}}},
      {"vars", Json::array()},
      {"me_email", "cm@vellumo.test"}};
  for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
  return r;
}

class FlowDetailTest : public mailtest::EditorTest {
 protected:
  // The base set-up runs first, since the handler is installed on its fake service. The handler
  // reads detail, answer and the two delays when a request comes in, not when it is installed, so
  // a test changes what the next request gets simply by assigning the member.
  void SetUp() override {
    EditorTest::SetUp();
    // flow_get answers the current detail; every other action the current answer.
    fake.fallback([this](const FakeRequest& r) {
      if (r.body.contains("\"flow_get\"")) return mailtest::json(detail, getDelay);
      return mailtest::json(answer, actDelay);
    });
  }
  // Returns only once the first load has ended, so a test that needs the page while it is still
  // loading has to push it itself. After open() the count of flow_get is 1, which later counts
  // build on.
  FlowDetailScreen* open(int width = 900) {
    page = push(new FlowDetailScreen(QStringLiteral("welcome")), width);
    waitIdle();
    return page;
  }
  // Returns nothing because GoogleTest's ASSERT macros can only stand in a void function. A
  // failure here ends this helper, not the test that called it. The check on page comes first, so
  // a page that has gone is never dereferenced.
  void waitIdle() {
    testsupport::pumpUntil([&]() { return page && !page->isLoading() && !page->isSaving(); }, 4000, 4000);
    ASSERT_TRUE(testsupport::waitForReplies());
    testsupport::settle();
  }
  QString title() const { return page->findChild<PuLabel*>(QStringLiteral("puTitle"))->text(); }
  // Each match overwrites the one before, so the body returned is that of the latest request with
  // this action. The search text has no spaces, as the bodies are compact JSON.
  QByteArray bodyOf(const char* action) {
    for (const FakeRequest& r : fake.requestsTo(QStringLiteral("mail_admin.php")))
      if (r.body.contains(QByteArray("\"action\":\"") + action + "\"")) last = r.body;
    return last;
  }
  // Adds up a bool for each request, 1 for a match and 0 otherwise. Tests pump on this count to
  // know that a request has really left before they look at its body.
  int count(const char* action) {
    int n = 0;
    for (const FakeRequest& r : fake.requestsTo(QStringLiteral("mail_admin.php")))
      n += r.body.contains(QByteArray("\"action\":\"") + action + "\"");
    return n;
  }

  Json detail = flowReply();
  Json answer = Json{{"success", true}, {"message", "সংরক্ষণ হয়েছে।"}};
  // How long the service holds back its reply, for flow_get and for the other actions apart. A
  // non-zero value keeps a load or a save open while a test taps or closes the page.
  int getDelay = 0, actDelay = 0;
  QByteArray last;
  // Turns null by itself when the page is deleted, which is how the closing test sees that the
  // page is really gone.
  QPointer<FlowDetailScreen> page;
};

TEST_F(FlowDetailTest, ALoadReplacesTheDetailAndAFailureKeepsThePage) {
  // A failure without a message on the very first load: there is no flow to take a title from, so
  // the general title and the standard error text stand in.
  detail = Json{{"success", false}};
  open();
  EXPECT_EQ(title(), u8("অটোমেশন"));
  auto* error = page->findChild<PuLabel*>(QStringLiteral("errorText"));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->text(), u8("লোড হয়নি"));
  detail = flowReply();
  // The good detail is already in place before the tap, so the retry's request is the one that
  // picks it up.
  tap(page->findChild<PuButton*>(QStringLiteral("retryButton")));
  waitIdle();
  EXPECT_EQ(title(), u8("👋 স্বাগতম"));
  EXPECT_EQ(page->findChild<PuLabel*>(QStringLiteral("puSubtitle"))->text(), u8("কিছু ঘটলে শুরু"));
  EXPECT_EQ(page->ruleValues()["max_per_week"], Json(3));
  EXPECT_EQ(page->findChild<PuBadge*>(QStringLiteral("flowUpdatedBy"))->text(),
            u8("শেষ বদলেছেন দিলরুবা ইসলাম · ২ মার্চ"));
  // The stopped figure is a sum: 3 who left plus 4 who were skipped gives 7. The other three
  // numbers are shown as they came.
  EXPECT_EQ(page->findChild<PuLabel*>(QStringLiteral("peopleLine"))->text(),
            u8("এখন ভেতরে ৪ · শেষ করেছেন ২ · লক্ষ্য পূরণে বের ১ · থামানো ৭"));
  EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("flowTiles")));
  EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("resetAction")));
  // A failed reload keeps everything shown.
  detail = Json{{"success", false}, {"message", "সার্ভার ব্যস্ত"}};
  // The load is called directly and run to its end, so the lines after it see the page with the
  // failure already handled.
  ASSERT_TRUE(testsupport::run(page->_load()));
  testsupport::settle();
  EXPECT_EQ(title(), u8("👋 স্বাগতম"));
  EXPECT_TRUE(page->findChild<FlowChain*>());
  EXPECT_EQ(page->findChild<PuBadge*>(QStringLiteral("flowFrom"))->text(), u8("নতুন"));
  // Without updated_by no badge; without an origin text no empty pill.
  for (const Json& from : {Json(""), Json(nullptr)}) {
    SCOPED_TRACE(from.dump());
    // updated_at is still filled in, so the missing name alone removes the badge. The state badge
    // checked last proves that the header itself was built.
    detail = flowReply({{"updated_by", ""}, {"from", from}});
    ASSERT_TRUE(testsupport::run(page->_load()));
    testsupport::settle();
    EXPECT_FALSE(page->findChild<PuBadge*>(QStringLiteral("flowUpdatedBy")));
    EXPECT_FALSE(page->findChild<PuBadge*>(QStringLiteral("flowFrom")));
    EXPECT_EQ(page->findChild<PuBadge*>(QStringLiteral("flowState"))->text(), u8("চালু"));
  }
}

TEST_F(FlowDetailTest, TheSwitchAsksTheFlowOrTheJourneyAndShowsOnlyTheReloadedState) {
  open();
  answer = Json{{"success", false}, {"message", "অনুমতি নেই"}};
  tap(page->findChild<PuSwitch*>(QStringLiteral("flowSwitch")));
  waitIdle();
  // The page can look idle for a moment between the save's answer and the reload, so the wait is
  // for the second flow_get and then for idle again. It also shows that a refused save reloads
  // too.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return count("flow_get") == 2; }));
  waitIdle();
  // The request carries the opposite of the state shown: the flow was on, so the tap asks for
  // false.
  EXPECT_EQ(bodyOf("flow_save"),
            QByteArray(R"({"token":"tok","action":"flow_save","kind":"welcome","enabled":false})"));
  EXPECT_EQ(snack(), u8("অনুমতি নেই"));
  EXPECT_TRUE(
      page->findChild<PuSwitch*>(QStringLiteral("flowSwitch"))->value());  // the service still says on
  // A journey-only flow: its state is the journey's, its switch the journey's kind.
  detail = flowReply({{"journey_only", true}}, {{"journey", {{"kind", "j_first"}, {"email_on", false}}}});
  ASSERT_TRUE(testsupport::run(page->_load()));
  testsupport::settle();
  // "enabled" is still true in the flow from the default reply, but with journey_only the
  // journey's email_on decides, and that is false.
  EXPECT_FALSE(page->isOn());
  EXPECT_EQ(page->findChild<PuBadge*>(QStringLiteral("flowState"))->text(), u8("বন্ধ"));
  // Tiles, people and reset belong to a flow with steps of its own, so a journey-only page leaves
  // them out even though the reply still carries stats and people.
  EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("flowTiles")));
  EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("peopleCard")));
  EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("resetAction")));
  // The service still refuses at this point. That does not matter here, as only the action, the
  // kind and the wanted state of the request are checked.
  tap(page->findChild<PuSwitch*>(QStringLiteral("flowSwitch")));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return count("auto_save") == 1; }));
  waitIdle();
  EXPECT_EQ(bodyOf("auto_save"),
            QByteArray(R"({"token":"tok","action":"auto_save","kind":"j_first","enabled":true})"));
  // A journey without a kind sends empty text, never the word "null".
  detail = flowReply({{"journey_only", true}}, {{"journey", {{"email_on", false}}}});
  ASSERT_TRUE(testsupport::run(page->_load()));
  testsupport::settle();
  tap(page->findChild<PuSwitch*>(QStringLiteral("flowSwitch")));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return count("auto_save") == 2; }));
  waitIdle();
  EXPECT_EQ(bodyOf("auto_save"),
            QByteArray(R"({"token":"tok","action":"auto_save","kind":"","enabled":true})"));
}

// The switch moves only with the reload: taps before it (while the save is out, or while the reload
// is) send nothing more, so one change leaves once with one message and one reload.
TEST_F(FlowDetailTest, TapsOnTheSwitchBeforeTheReloadSendOneSave) {
  for (bool duringReload : {false, true}) {
    SCOPED_TRACE(duringReload ? "while the reload is out" : "while the save is out");
    // Starts the second round with no recorded requests, so the counts below hold for each round
    // alone. The handler is installed again after the reset, with the same routing as in the
    // set-up.
    fake.reset();
    fake.fallback([this](const FakeRequest& r) {
      if (r.body.contains("\"flow_get\"")) return mailtest::json(detail, getDelay);
      return mailtest::json(answer, actDelay);
    });
    getDelay = 0;
    actDelay = 200;
    open();
    // Set only after open(), so the first load stays quick and just the reload is slow enough for
    // taps to land in it.
    getDelay = 200;
    auto* sw = page->findChild<PuSwitch*>(QStringLiteral("flowSwitch"));
    ASSERT_TRUE(sw);
    tap(sw);
    if (duringReload) {
      // The second flow_get leaves after the save was answered, so seeing it means that the save
      // is done and the reload is still out.
      ASSERT_TRUE(testsupport::pumpUntil([&]() { return count("flow_get") == 2; }));
    } else {
      tap(sw);
    }
    // Runs in both rounds, so the save round gets a single tap and a double click on top of the
    // first tap, the reload round a double click.
    testsupport::doubleClick(sw);
    waitIdle();
    ASSERT_TRUE(testsupport::pumpUntil([&]() { return count("flow_get") == 2 && !page->isLoading(); }));
    waitIdle();
    EXPECT_EQ(count("flow_save"), 1);
    // One load from open() and one reload after the single save. A tap that got through would
    // raise either count.
    EXPECT_EQ(count("flow_get"), 2);
  }
}

TEST_F(FlowDetailTest, RulesSaveSendsEveryRuleAndARefusalKeepsTheEdits) {
  open();
  // isVisibleTo asks whether the bar is hidden within the page, so the answer does not depend on
  // the page itself being on screen.
  EXPECT_FALSE(page->bottomBar()->isVisibleTo(page));
  auto* row = page->findChild<PuParamRow*>(QStringLiteral("rule_max_per_week"));
  ASSERT_TRUE(row);
  // One step up from the loaded 3, so the rule stands at 4 from here on.
  tap(row->plusButton());
  testsupport::settle();
  EXPECT_TRUE(page->rulesChanged());
  EXPECT_TRUE(page->bottomBar()->isVisibleTo(page));
  EXPECT_EQ(page->findChild<PuLabel*>(QStringLiteral("rulesBarText"))->text(),
            u8("নিয়ম বদলেছেন — সংরক্ষণ করুন"));
  // A festival added in the card travels with the rules.
  auto* card = page->findChild<FestivalCard*>();
  ASSERT_TRUE(card);
  tap(card->findChild<PuButton*>(QStringLiteral("festivalAdd")));
  testsupport::settle();
  QWidget* dialog = app->overlays()->topContent();
  // Only the name is typed. The date is left as the dialog offers it, and the expected body below
  // therefore uses today's date.
  dialog->findChild<PuField*>(QStringLiteral("festivalNameField"))->controller()->setText(u8("নবান্ন"));
  tap(dialog->findChild<PuButton*>(QStringLiteral("festivalOk")));
  testsupport::settle();
  answer = Json{{"success", false}, {"message", "সংরক্ষণ হয়নি"}};
  tap(page->findChild<PuButton*>(QStringLiteral("rulesSave")));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return count("flow_save") == 1; }));
  waitIdle();
  // The whole set of rules is sent, not just the changed one. The new festival stands first and
  // has empty theme and offer, while the loaded one goes back with just the two keys it came with.
  EXPECT_EQ(
      bodyOf("flow_save"),
      QByteArray(
          (R"({"token":"tok","action":"flow_save","kind":"welcome","params":{"max_per_week":4,"festivals":[{"date":")" +
           festivalToday().toStdString() +
           R"(","name":"নবান্ন","theme":"","offer":""},{"date":"2026-04-14","name":"পহেলা বৈশাখ"}]}})")
              .c_str()));
  EXPECT_EQ(snack(), u8("সংরক্ষণ হয়নি"));
  // Unlike a refused switch, a refused rules save does not reload: the edit to 4 would be lost.
  // The flow_get count is still 1 here and reaches 2 only after the accepted save.
  EXPECT_TRUE(page->rulesChanged());
  EXPECT_TRUE(page->bottomBar()->isVisibleTo(page));
  EXPECT_EQ(page->ruleValues()["max_per_week"], Json(4));
  // Accepted: loads again, and the loaded values hide the bar.
  answer = Json{{"success", true}, {"message", "সংরক্ষণ হয়েছে।"}};
  tap(page->findChild<PuButton*>(QStringLiteral("rulesSave")));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return count("flow_get") == 2; }));
  waitIdle();
  EXPECT_FALSE(page->rulesChanged());
  EXPECT_FALSE(page->bottomBar()->isVisibleTo(page));
  // The fake service goes on serving 3 although 4 was saved. The page showing 3 proves that it
  // takes its values from the reload and not from what it sent.
  EXPECT_EQ(page->ruleValues()["max_per_week"], Json(3));
}

TEST_F(FlowDetailTest, ResetAsksThenLoadsWhateverTheAnswer) {
  open();
  tap(page->findChild<QWidget*>(QStringLiteral("resetAction")));
  testsupport::settle();
  QWidget* dialog = app->overlays()->topContent();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->findChild<PuLabel*>(QStringLiteral("dialogTitle"))->text(), u8("শুরুর অবস্থায় ফেরাবেন?"));
  EXPECT_EQ(dialog->findChild<PuLabel*>(QStringLiteral("dialogBody"))->text(),
            u8("এই অটোমেশনের সব ধাপের লেখা, দিন ও নিয়ম শুরুর অবস্থায় ফিরে যাবে। (যাত্রার প্রথম ইমেইল আলাদা — সেটা "
               "বদলাবে না।)"));
  EXPECT_EQ(dialog->findChild<PuButton*>(QStringLiteral("confirmButton"))->label(), u8("ফেরান"));
  tap(dialog->findChild<PuButton*>(QStringLiteral("cancelButton")));
  testsupport::settle();
  // Cancelling must send nothing, so the dialog is opened a second time for the real reset.
  EXPECT_EQ(count("flow_reset"), 0);
  tap(page->findChild<QWidget*>(QStringLiteral("resetAction")));
  testsupport::settle();
  answer = Json{{"success", false}, {"message", "ফেরানো যায়নি"}};
  tap(app->overlays()->topContent()->findChild<PuButton*>(QStringLiteral("confirmButton")));
  // The reset is refused and the page loads again all the same, so what is shown is what the
  // service holds. The refusal's message must survive that reload.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return count("flow_get") == 2; }));
  waitIdle();
  EXPECT_EQ(bodyOf("flow_reset"), QByteArray(R"({"token":"tok","action":"flow_reset","kind":"welcome"})"));
  EXPECT_EQ(snack(), u8("ফেরানো যায়নি"));
}

TEST_F(FlowDetailTest, AnEditorSaveReloadsAndDropsRuleEditsButLeavingItKeepsThem) {
  open();
  tap(page->findChild<PuParamRow*>(QStringLiteral("rule_max_per_week"))->plusButton());
  testsupport::settle();
  // Open step 1 and leave without saving: the edit stays, nothing reloads.
  tap(page->chain()->stepNodes()[0]);
  ASSERT_TRUE(
      testsupport::pumpUntil([&]() { return qobject_cast<FlowStepEditorScreen*>(app->navigator()->top()); }));
  (void)app->navigator()->maybePop();
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return app->navigator()->top() == page.data(); }));
  testsupport::settle();
  // Still the one load from open(): coming back without a save must not fetch, because a fetch
  // would replace the unsaved 4 with the loaded 3.
  EXPECT_EQ(count("flow_get"), 1);
  EXPECT_TRUE(page->rulesChanged());
  EXPECT_EQ(page->ruleValues()["max_per_week"], Json(4));
  // Open it again and save there: the page loads again, and the loaded values replace the edit.
  tap(page->chain()->stepNodes()[0]);
  ASSERT_TRUE(
      testsupport::pumpUntil([&]() { return qobject_cast<FlowStepEditorScreen*>(app->navigator()->top()); }));
  auto* editor = qobject_cast<FlowStepEditorScreen*>(app->navigator()->top());
  // The default answer accepts the save. The editor's result then makes the page behind it load,
  // which is the second flow_get waited for next.
  tap(editor->findChild<PuButton*>(QStringLiteral("barSave")));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return count("flow_get") == 2; }));
  waitIdle();
  EXPECT_FALSE(page->rulesChanged());
  EXPECT_EQ(page->ruleValues()["max_per_week"], Json(3));
}

TEST_F(FlowDetailTest, ClosingMidLoadAndMidSaveTouchesNothing) {
  getDelay = 300;
  // Pushed directly, since open() would wait until the load is over.
  page = push(new FlowDetailScreen(QStringLiteral("welcome")));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return count("flow_get") == 1; }));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  // The delayed reply comes in after the page is gone, and its handling must not reach for the
  // deleted page.
  EXPECT_TRUE(testsupport::waitForReplies());
  getDelay = 0;
  actDelay = 300;
  open();
  tap(page->findChild<PuParamRow*>(QStringLiteral("rule_max_per_week"))->plusButton());
  tap(page->findChild<PuButton*>(QStringLiteral("rulesSave")));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return count("flow_save") == 1; }));
  // Makes sure that the save is still out at the moment of closing; otherwise the rest would test
  // nothing.
  EXPECT_TRUE(page->isSaving());
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  // The save's answer carries a message, but a page that was closed must not bring it up over the
  // next one.
  EXPECT_FALSE(app->messenger()->isShowing());
}

}  // namespace
