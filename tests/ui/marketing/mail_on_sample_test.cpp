// The marketing e-mail console against the sample service: every operation answers an object to
// the demo content manager and is refused to a reader; the mail log shows the sample's sends.
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "core/ui/navigator.h"
#include "core/ui/page.h"
#include "core/ui/scroll_list.h"
#include "screens/crm/crm_reader_profile_screen.h"
#include "core/ui/messenger.h"
#include "core/ui/overlay.h"
#include "widgets/gold/format.h"
#include "screens/marketing/flow_chain.h"
#include "screens/marketing/flow_detail_screen.h"
#include "screens/marketing/flow_people_screen.h"
#include "screens/marketing/flow_step_editor_screen.h"
#include "screens/marketing/mail_draft.h"
#include "screens/marketing/mail_log_screen.h"
#include "screens/marketing/referral_screen.h"
#include "widgets/mail_console/pu_params.h"
#include "services/mail_api.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "vellumo_app.h"
#include "widgets/mail_console/pu_field.h"

namespace {

using testsupport::u8;

// Builds the operations as name and lambda pairs, so no request starts until the caller invokes
// one. That lets a test build the list before signing in and use the name to label a failure.
std::vector<std::pair<const char*, std::function<QCoro::Task<ApiReply>()>>> everyMailOperation() {
  // The lambdas that need this mail capture it by copy, because they are called after this
  // function has returned and the local is gone.
  const Json mail = {{"subject", "{name}, স্বাগতম"}, {"heading", "নতুন গল্প"}, {"body", "পড়ে দেখুন"}};
  return {
      {"audience", [] { return MailApi::audience(); }},
      {"audience_overview", [] { return MailApi::audienceOverview(); }},
      {"dashboard", [] { return MailApi::dashboard(30); }},
      {"flows", [] { return MailApi::flows(); }},
      {"settings", [] { return MailApi::settings(); }},
      {"campaigns", [] { return MailApi::campaigns(); }},
      {"flow_get", [] { return MailApi::flowGet(QStringLiteral("welcome")); }},
      {"flow_people", [] { return MailApi::flowPeople(QStringLiteral("welcome")); }},
      {"optouts", [] { return MailApi::optouts(); }},
      {"log", [] { return MailApi::log({.status = QStringLiteral("sent")}); }},
      {"referral", [] { return MailApi::referral(30); }},
      {"auto_save", [] { return MailApi::autoSave(QStringLiteral("j_welcome"), true); }},
      {"campaign_cancel", [] { return MailApi::campaignCancel(1); }},
      {"campaign_delete", [] { return MailApi::campaignDelete(1); }},
      {"flow_save", [] { return MailApi::flowSave(QStringLiteral("welcome"), true); }},
      {"campaign_test", [mail] { return MailApi::campaignTest(mail, QString()); }},
      {"campaign_preview", [mail] { return MailApi::campaignPreview(mail); }},
      {"campaign_save",
       [mail] { return MailApi::campaignSave({.name = QStringLiteral("বৈশাখ"), .email = mail}); }},
      {"flow_reset", [] { return MailApi::flowReset(QStringLiteral("welcome")); }},
      {"flow_test",
       [mail] {
         // The trailing strings are positional: two empty ones come before "A" here, but one in
         // the preview call below, so an argument list copied between the two would shift "A" into
         // another parameter.
         return MailApi::flowTest(QStringLiteral("welcome"), "2", mail, Json::object(), QString(), QString(),
                                  QStringLiteral("A"));
       }},
      {"flow_preview",
       [mail] {
         return MailApi::flowPreview(QStringLiteral("welcome"), "2", mail, Json::object(), QString(),
                                     QStringLiteral("A"));
       }},
      {"auto_test", [mail] { return MailApi::autoTest(QStringLiteral("j_welcome"), mail, QString()); }},
      {"auto_preview", [mail] { return MailApi::autoPreview(QStringLiteral("j_welcome"), mail); }},
  };
}

TEST(MailOnSample, EveryOperationAnswersAnObjectToStaffAndRefusesReaders) {
  // Declared before anything that talks to it. Locals are destroyed in reverse order, so in the
  // tests that also create an app, the app goes first and the service last.
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  const auto ops = everyMailOperation();
  // The count must be raised along with the list when an operation is added. It is an EXPECT, so a
  // mismatch is reported and the operations still run.
  EXPECT_EQ(ops.size(), 23u);
  ASSERT_TRUE(loopback.signIn(QStringLiteral("content_manager@vellumo.test"), QStringLiteral("content123")));
  // The calls run one after another in list order against the same sample, so a write such as
  // flow_save happens before flow_reset. success() is not asserted: a reply passes if it carries
  // an object and its message does not begin with the "cannot connect" text.
  for (const auto& [action, call] : ops) {
    SCOPED_TRACE(action);
    const std::optional<ApiReply> r = testsupport::run(call());
    // An empty optional ends the test here, before the dereferences below.
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->data.is_object());
    EXPECT_FALSE(r->message().startsWith(u8("সংযোগ করা যাচ্ছে না")));
  }
  // Signs in again on the same loopback, so the next call goes out as the reader. The refusal is
  // checked through the log operation, down to its exact message.
  ASSERT_TRUE(loopback.signIn(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")));
  const std::optional<ApiReply> refused = testsupport::run(MailApi::log());
  ASSERT_TRUE(refused);
  EXPECT_FALSE(refused->success());
  EXPECT_EQ(refused->message(), u8("এই কাজের অনুমতি আপনার নেই।"));
}

TEST(MailOnSample, TheContentManagerFiltersSearchesAndOpensAReader) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  ASSERT_TRUE(loopback.signIn(QStringLiteral("content_manager@vellumo.test"), QStringLiteral("content123")));
  VellumoApp app;
  app.resize(900, 1100);
  app.show();
  auto* page = new MailLogScreen({}, 0, 0, {});
  app.navigator()->replaceAll(page, Navigator::Transition::None);
  MailLogBody* log = page->logBody();
  // Waits for loading to end, then lets the interface settle. The comma expression makes the
  // result true once settle() has run; if the wait fails, && skips settle() and the caller's
  // ASSERT stops the test.
  const auto settled = [&]() {
    return testsupport::pumpUntil([&]() { return !log->isLoading(); }, 1, 8000, 0) &&
           (testsupport::settle(), true);
  };
  ASSERT_TRUE(settled());
  EXPECT_EQ(log->rows().size(), 40u);
  testsupport::renderToPng(&app, QStringLiteral("mail_log_sample"));
  // Looks the chip up afresh on every tap, so no pointer is kept across a reload. A failed ASSERT
  // leaves just this lambda, which must therefore return void; the test itself carries on at the
  // next line.
  const auto tap = [&](const char* name) {
    PuChip* c = log->list()->content()->findChild<PuChip*>(QString::fromLatin1(name));
    ASSERT_TRUE(c) << name;
    QTest::mouseClick(c, Qt::LeftButton, {}, c->rect().center());
    testsupport::settle();
  };
  tap("kindChip_cmp");
  ASSERT_TRUE(settled());
  // An empty result would let the loop below pass without checking a row, so emptiness is ruled
  // out first. The same guard precedes the later filter checks.
  ASSERT_FALSE(log->rows().empty());
  for (const Json& r : log->rows()) EXPECT_EQ(asText(r["label"]), u8("পহেলা বৈশাখের অফার"));
  tap("kindChip_");
  ASSERT_TRUE(settled());
  tap("statusChip_failed");
  ASSERT_TRUE(settled());
  ASSERT_FALSE(log->rows().empty());
  for (const Json& r : log->rows()) EXPECT_EQ(asText(r["status"]), QStringLiteral("failed"));
  tap("openedChip");
  ASSERT_TRUE(settled());
  ASSERT_FALSE(log->rows().empty());
  // Checks opened_at alone; whether the failed status chosen before still applies is not tested
  // here.
  for (const Json& r : log->rows()) EXPECT_FALSE(asText(r["opened_at"]).isEmpty());
  // value(0) yields a null pointer when there are no rows, which turns into an empty name and a
  // clean ASSERT failure instead of an out-of-range access.
  const QString name = log->personRows().value(0) ? log->personRows()[0]->name() : QString();
  ASSERT_FALSE(name.isEmpty());
  // After typing, the test settles without waiting for a load and then inspects the row widgets
  // rather than rows().
  testsupport::typeText(log->searchField()->lineEdit(), name);
  testsupport::settle();
  ASSERT_FALSE(log->personRows().isEmpty());
  for (_PersonRow* row : log->personRows()) EXPECT_EQ(row->name(), name);
  // Fetched again after the search, since the row the name came from may have been replaced; the
  // name itself was kept as a string.
  _PersonRow* row = log->personRows()[0];
  ASSERT_GE(row->userId(), 1);
  QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
  ASSERT_TRUE(testsupport::pumpUntil(
      [&]() { return dynamic_cast<CrmReaderProfileScreen*>(app.navigator()->top()) != nullptr; }, 1, 4000,
      0));
  // Puts a blank page in place of the log and profile screens while the app and the service both
  // still exist. The log and row pointers must not be used after this.
  app.navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
}

// One long session whose stages build on each other: switch the flow, edit a step, save a rule,
// view the people, then the referral screens. The page pointer is reused while the editor and
// people screens sit on top of it, and must not be touched once the referral screen replaces
// everything.
TEST(MailOnSample, TheAdminRunsAnAutomationEditsAStepAndItsRules) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  ASSERT_TRUE(loopback.signIn(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")));
  VellumoApp app;
  app.resize(1000, 1100);
  app.show();
  auto* page = new FlowDetailScreen(QStringLiteral("welcome"));
  app.navigator()->replaceAll(page, Navigator::Transition::None);
  // hasLoaded() is part of the condition because a page that has not begun its first load could
  // also report that it is neither loading nor saving.
  const auto idle = [&]() {
    return testsupport::pumpUntil(
               [&]() { return page->hasLoaded() && !page->isLoading() && !page->isSaving(); }, 1, 8000, 0) &&
           (testsupport::settle(), true);
  };
  // Accepts a null from findChild and reports it as a failure. It does not settle afterwards, so
  // callers wait for whatever their click should cause.
  const auto tap = [](QWidget* w) {
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
  };
  ASSERT_TRUE(idle());
  for (bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    testsupport::settle();
    // Maps the chain's top into the list content's coordinates and stops 60 pixels short, leaving
    // a margin above it: a chain at y 700 gives an offset of 640.
    page->list()->setOffset(page->chain()->mapTo(page->list()->content(), QPoint()).y() - 60);
    testsupport::settle();
    testsupport::renderToPng(&app, QStringLiteral("flow_detail_chain_%1").arg(dark ? "dark" : "light"));
  }
  // The loop ends on light, and the theme is shared state rather than part of this app object, so
  // it is set back to dark.
  ThemeNotifier::isDarkMode.set(true);
  // The switch loop below starts by waiting for off; that wait proves a change only if the flow
  // was on beforehand.
  EXPECT_TRUE(page->isOn());
  // Off and on again.
  for (bool want : {false, true}) {
    tap(page->findChild<PuSwitch*>(QStringLiteral("flowSwitch")));
    ASSERT_TRUE(
        testsupport::pumpUntil([&]() { return page->isOn() == want && !page->isLoading(); }, 1, 8000, 0));
    testsupport::settle();
  }
  // Step 2 in its editor: preview, test, save; the page loads the new step.
  page->setRule(QStringLiteral("max_per_week"), 5);
  ASSERT_GE(page->chain()->stepNodes().size(), 2);
  // Index 1 is the second step, the same position that is read back from detail() after the save.
  tap(page->chain()->stepNodes()[1]);
  ASSERT_TRUE(testsupport::pumpUntil(
      [&]() { return qobject_cast<FlowStepEditorScreen*>(app.navigator()->top()); }, 1, 4000, 0));
  auto* editor = qobject_cast<FlowStepEditorScreen*>(app.navigator()->top());
  const auto editorIdle = [&]() {
    return testsupport::pumpUntil([&]() { return !editor->isBusy(); }, 1, 8000, 0) &&
           (testsupport::settle(), true);
  };
  tap(editor->findChild<PuButton*>(QStringLiteral("previewButton")));
  ASSERT_TRUE(editorIdle());
  // Asserted before the dereference on the next line. The draft is still unedited, so the expected
  // subject is the one the step was loaded with.
  ASSERT_TRUE(editor->previewFields());
  EXPECT_EQ(asText((*editor->previewFields())["subject"]), u8("নতুন গল্প এসেছে — আপনার জন্য"));
  // Clears waiting toasts so that the text read after the test send belongs to that send. The
  // limit of 8 keeps a toast that will not go away from hanging the test.
  for (int i = 0; i < 8 && app.messenger()->isShowing(); ++i) {  // the switches' toasts
    app.messenger()->hideCurrent();
    testsupport::settle();
  }
  tap(editor->findChild<PuButton*>(QStringLiteral("testButton")));
  ASSERT_TRUE(editorIdle());
  EXPECT_EQ(app.messenger()->currentText(), u8("পরীক্ষার ইমেইল পাঠানো হয়েছে: admin@vellumo.test"));
  // Changed after the preview and the test send, so the save is the first operation to carry the
  // new heading.
  editor->draft()->controller(QStringLiteral("heading"))->setText(u8("আজই একটা পর্ব পড়ুন"));
  tap(editor->findChild<PuButton*>(QStringLiteral("barSave")));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return app.navigator()->top() == page; }, 1, 8000, 0));
  ASSERT_TRUE(idle());
  EXPECT_FALSE(page->rulesChanged());  // the reload dropped the unsaved rule
  // Read from the page's reloaded detail rather than the editor's draft, which shows that the
  // heading was stored by the service.
  EXPECT_EQ(asText(page->detail()["steps"][1]["email"]["heading"]), u8("আজই একটা পর্ব পড়ুন"));
  // A rule again, saved this time.
  auto* row = page->findChild<PuParamRow*>(QStringLiteral("rule_max_per_week"));
  ASSERT_TRUE(row);
  // A single tap has to end at 4, so the start value matters: in steps of one, the reloaded value
  // is 3, while a surviving unsaved 5 would have given 6.
  tap(row->plusButton());
  testsupport::settle();
  tap(page->findChild<PuButton*>(QStringLiteral("rulesSave")));
  // Both conditions are needed, since the value can already read 4 right after the tap, before the
  // save has finished.
  ASSERT_TRUE(testsupport::pumpUntil(
      [&]() { return page->ruleValues()["max_per_week"] == Json(4) && !page->rulesChanged(); }, 1, 8000, 0));
  // The people inside, and the invitation results of "promoter".
  tap(page->findChild<QWidget*>(QStringLiteral("peopleCard")));
  ASSERT_TRUE(testsupport::pumpUntil(
      [&]() { return qobject_cast<FlowPeopleScreen*>(app.navigator()->top()); }, 1, 4000, 0));
  auto* people = qobject_cast<FlowPeopleScreen*>(app.navigator()->top());
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return !people->isLoading(); }, 1, 8000, 0));
  testsupport::settle();
  // The data rows are counted exactly, whereas for the widgets it is enough that some were built.
  EXPECT_EQ(people->rows().size(), 12u);
  EXPECT_FALSE(people->personRows().isEmpty());
  testsupport::renderToPng(&app, QStringLiteral("flow_people_sample"));
  auto* referral = new ReferralScreen;
  app.navigator()->replaceAll(referral, Navigator::Transition::None);
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return !referral->isLoading(); }, 1, 8000, 0));
  testsupport::settle();
  EXPECT_GT(crm_lux::lxN(referral->results()["link_clicks"]), 0);
  for (bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    testsupport::settle();
    testsupport::renderToPng(&app, QStringLiteral("referral_%1").arg(dark ? "dark" : "light"));
  }
  ThemeNotifier::isDarkMode.set(true);
  auto* promoter = new FlowDetailScreen(QStringLiteral("promoter"));
  app.navigator()->replaceAll(promoter, Navigator::Transition::None);
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return promoter->hasLoaded(); }, 1, 8000, 0));
  testsupport::settle();
  // Found by type, without an object name, and looked up after loading has finished and the page
  // has settled.
  EXPECT_TRUE(promoter->findChild<ReferralResultCard*>());
  app.navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
}

}  // namespace
