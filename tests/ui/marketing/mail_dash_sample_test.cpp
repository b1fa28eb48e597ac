// The dashboard, audience and reports tabs against the sample service, as the demo admin sees them:
// the three periods, the opt-out list, a campaign for a lifecycle group, the log after the
// automations, and the looks at three widths in both modes.
#include <QTest>
#include <gtest/gtest.h>

#include "core/ui/navigator.h"
#include "core/ui/page.h"
#include "core/ui/scroll_list.h"
#include "screens/marketing/audience_tab.h"
#include "screens/marketing/campaign_editor_screen.h"
#include "screens/marketing/dash_tab.h"
#include "screens/marketing/flow_row.h"
#include "screens/marketing/lifecycle_card.h"
#include "screens/marketing/mail_health_bar.h"
#include "screens/marketing/mail_log_screen.h"
#include "screens/marketing/optout_screen.h"
#include "screens/marketing/reports_tab.h"
#include "services/mail_api.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"
#include "widgets/console/console_tabs.h"
#include "widgets/gold/format.h"
#include "widgets/mail_console/pu_frame.h"

namespace {

using testsupport::u8;

// An ASSERT leaves just this helper, not the calling test: a null widget is recorded as a failure,
// nothing is clicked, and the caller goes on to its next line.
void tapIt(QWidget* w) {
  ASSERT_TRUE(w);
  QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// Settles only once the condition holds; the comma then makes the whole expression true. On a
// timeout it returns false without settling, for the caller's ASSERT to stop on.
bool until(const std::function<bool()>& done) {
  return testsupport::pumpUntil(done, 1, 8000, 0) && (testsupport::settle(), true);
}

// A missing card gives an empty text, so comparisons with a real figure fail instead of crashing
// on a null pointer.
QString kpiOf(QWidget* root, const char* name) {
  auto* k = root->findChild<PuKpi*>(QString::fromLatin1(name));
  return k ? k->valueLabel()->text() : QString();
}

TEST(MailDashSample, TheAdminReadsTheDashboardAudienceAndReports) {
  // Declared before the app so that it outlives it: C++ destroys locals in reverse order, and the
  // app's pages talk to this service.
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  ASSERT_TRUE(loopback.signIn(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")));
  VellumoApp app;
  app.resize(1200, 1000);
  app.show();
  auto* tabs = new ConsoleTabController(3, 0);
  QList<int> switched;
  auto* dash = new _DashTab([&switched](int i) { switched << i; });
  auto* audience = new _AudienceTab;
  auto* reports = new _ReportsTab;
  auto* console = new PuScaffold(u8("মার্কেটিং লিড"), u8("ইমেইলের ড্যাশবোর্ড"), tabs,
                                 {{u8("ড্যাশবোর্ড"), QStringLiteral("dashboard")},
                                  {u8("দর্শক"), QStringLiteral("groups")},
                                  {u8("রিপোর্ট ও লগ"), QStringLiteral("insights")}},
                                 {dash, audience, reports});
  // The controller is made without a parent. Giving it the console as parent lets Qt delete it
  // along with the console, so tabs is valid until the console is replaced.
  tabs->setParent(console);
  app.navigator()->replaceAll(console, Navigator::Transition::None);
  // The reports tab is left out here; its log is waited for after its own tab is opened further
  // down.
  ASSERT_TRUE(until([&]() { return !dash->isLoading() && !audience->isLoading(); }));

  // The dashboard in three periods.
  EXPECT_FALSE(dash->error());
  auto* health = dash->list()->content()->findChild<MailHealthBar*>();
  ASSERT_TRUE(health);
  EXPECT_EQ(health->badge()->text(), u8("চালু"));
  EXPECT_TRUE(health->detail()->text().endsWith(u8("সার্ভারের ঘড়ি চলছে")));
  auto* lifecycle = dash->list()->content()->findChild<LifecycleCard*>();
  ASSERT_TRUE(lifecycle);
  EXPECT_EQ(lifecycle->tiles().size(), 6);
  EXPECT_TRUE(lifecycle->tiles().last()->tappable());
  EXPECT_FALSE(dash->list()->content()->findChildren<FlowRow*>().isEmpty());
  QStringList sent;
  for (int days : {7, 30, 90}) {
    dash->setDays(days);
    // The period is read after the load has ended, because a failed load puts the previous period
    // back.
    ASSERT_TRUE(until([&]() { return !dash->isLoading(); }));
    EXPECT_EQ(dash->days(), days);
    sent << kpiOf(dash->list()->content(), "kpiSent");
  }
  // Different sent totals show that a change of period brings new figures and not the old ones
  // under another label.
  EXPECT_NE(sent[0], sent[1]);
  EXPECT_NE(sent[1], sent[2]);
  // Back to 30 days, so the pictures below are all taken of the same period.
  dash->setDays(30);
  ASSERT_TRUE(until([&]() { return !dash->isLoading(); }));
  for (bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    for (int width : {700, 900, 1200}) {
      app.resize(width, 1000);
      testsupport::settle();
      const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
      testsupport::renderToPng(&app, QStringLiteral("mail_dash_%1_%2").arg(width).arg(mode));
      // Scrolls to 20 px before the lifecycle card so that the second picture takes in the lower
      // part; the offset goes back to 0 before the tab changes.
      dash->list()->setOffset(dash->list()->content()->findChild<LifecycleCard*>()->y() - 20);
      testsupport::settle();
      testsupport::renderToPng(&app, QStringLiteral("mail_dash_%1_%2_lower").arg(width).arg(mode));
      dash->list()->setOffset(0);
      tabs->setIndex(1);
      testsupport::settle();
      testsupport::renderToPng(&app, QStringLiteral("mail_audience_%1_%2").arg(width).arg(mode));
      tabs->setIndex(0);
    }
  }
  ThemeNotifier::isDarkMode.set(true);
  app.resize(1000, 1000);
  testsupport::settle();

  // The audience: the opt-out list, then a campaign for a lifecycle group.
  tabs->setIndex(1);
  testsupport::settle();
  // Everyone an e-mail reaches, as the campaign editor's picker counts "সবাই".
  const auto all = testsupport::run(MailApi::audience(QStringLiteral("all")));
  ASSERT_TRUE(all && all->success());
  EXPECT_GT(asInt((*all)["count"]), 0);
  // The figure is held against the service's own count instead of a fixed number, so it follows
  // the sample data. The check for more than 0 above keeps two empty results from passing as
  // equal.
  EXPECT_EQ(kpiOf(audience->list()->content(), "kpiReach"), crm_lux::lxFmt(double(asInt((*all)["count"]))));
  tapIt(audience->list()->content()->findChild<PuCard*>(QStringLiteral("optoutCard")));
  // The cast gives null while another page is on top, so this waits first for the screen and then
  // for its list.
  ASSERT_TRUE(until([&]() {
    auto* o = qobject_cast<OptoutScreen*>(app.navigator()->top());
    return o && !o->isLoading();
  }));
  auto* optouts = qobject_cast<OptoutScreen*>(app.navigator()->top());
  // The ten readers who asked for no marketing e-mail, and one guest of a campaign.
  EXPECT_EQ(optouts->personRows().size(), 11);
  testsupport::renderToPng(&app, QStringLiteral("mail_optouts"));
  app.navigator()->pop();
  // The closed screen is reaped before the test goes on; optouts must not be used from here.
  testsupport::settleAndReap();
  // The bar is found by its spec property, not by its label or place. If none matches, the pointer
  // stays null and tapIt reports it.
  PuHBar* newReaders = nullptr;
  for (PuHBar* b : audience->groupBars())
    if (b->property("spec").toString() == u"seg:new") newReaders = b;
  tapIt(newReaders);
  ASSERT_TRUE(until([&]() { return dynamic_cast<CampaignEditorScreen*>(app.navigator()->top()); }));
  // The bar's spec reaches the editor unchanged as its preset audience.
  EXPECT_EQ(dynamic_cast<CampaignEditorScreen*>(app.navigator()->top())->presetAudience(),
            QStringLiteral("seg:new"));
  app.navigator()->pop();
  testsupport::settleAndReap();

  // The reports: the log, the automations, and the log again.
  tabs->setIndex(2);
  // logBody() can be null, so the pointer is tested before its loading state.
  ASSERT_TRUE(until([&]() { return reports->logBody() && !reports->logBody()->isLoading(); }));
  EXPECT_EQ(reports->logBody()->rows().size(), 40);
  testsupport::renderToPng(&app, QStringLiteral("mail_reports_log"));
  reports->setMode(_ReportsTab::kFlows);
  ASSERT_TRUE(until([&]() { return !reports->flowsLoading(); }));
  testsupport::renderToPng(&app, QStringLiteral("mail_reports_flows"));
  reports->setMode(_ReportsTab::kLog);
  // logBody() is asked for afresh after the switch instead of keeping the earlier pointer, and the
  // log must fill with its 40 rows again.
  ASSERT_TRUE(until([&]() { return reports->logBody() && !reports->logBody()->isLoading(); }));
  EXPECT_EQ(reports->logBody()->rows().size(), 40);
  // Takes the console down while the app and the sample service are still there.
  app.navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
}

}  // namespace
