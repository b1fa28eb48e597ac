// The marketing dashboard driven against the fake service: the totals and rates, the chart's empty
// note, the best list and the advice picks, the health card's states, the reader journey's tiles,
// the period selector (the newest load wins, a failure keeps the figures and their period), the
// taps, closing mid-load and the looks.
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/scroll_list.h"
#include "mail_tab_host.h"
#include "screens/marketing/dash_parts.h"
#include "screens/marketing/dash_tab.h"
#include "screens/marketing/flow_chain.h"
#include "screens/marketing/flow_detail_screen.h"
#include "screens/marketing/flow_row.h"
#include "screens/marketing/lifecycle_card.h"
#include "screens/marketing/mail_health_bar.h"
#include "screens/marketing/referral_screen.h"
#include "support/pixels.h"
#include "support/render.h"
#include "widgets/mail_console/pu_line_chart.h"

namespace {

using mailtest::tap;
using testsupport::u8;

// One automation as the service lists it, with kind doubling as its label. The figures are Json so
// that a test can pass null or text for a number. click_rate is null unless extra sets it, which
// is why the rows below show a dash for clicks.
Json dashFlow(const char* kind, Json sent, Json entered, Json open, Json goal, Json extra = Json::object()) {
  Json f = {{"kind", kind},      {"label", kind},         {"emoji", "📬"},       {"group", "nurture"},
            {"goal", "পর্ব পড়া"}, {"sent", sent},          {"entered", entered}, {"active", 0},
            {"open_rate", open}, {"click_rate", nullptr}, {"goal_rate", goal}};
  for (auto it = extra.begin(); it != extra.end(); ++it) f[it.key()] = it.value();
  return f;
}

// A full successful reply. Automations and campaigns add up to 1000 sent, 350 opened, 50 clicked
// and 110 returned, which the tests rely on. An override replaces its top-level key whole, so
// passing auto with just sent drops the other four totals.
Json dashReply(Json extra = Json::object()) {
  Json d = {
      {"success", true},
      {"auto", {{"sent", 800}, {"opened", 300}, {"clicked", 40}, {"returned", 90}, {"bought", 6}}},
      {"campaign", {{"sent", 200}, {"opened", 50}, {"clicked", 10}, {"returned", 20}, {"bought", 2}}},
      {"trend", Json::array({{{"key", "2026-03-01"}, {"auto", 10}, {"campaign", 0}},
                             {{"key", "2026-03-02"}, {"auto", "12"}, {"campaign", 300}}})},
      {"flows", Json::array({dashFlow("welcome", 120, 40, 41.5, 23.2)})},
      {"lifecycle", Json::array()},
      {"mail", {{"config_found", true}, {"from_email", "golpo@vellumo.test"}, {"cron_minutes_ago", 3}}}};
  for (auto it = extra.begin(); it != extra.end(); ++it) d[it.key()] = it.value();
  return d;
}

class MailDashTest : public mailtest::TabHostTest {
 protected:
  // Hosts a new dashboard and waits for its first load. The tab asks for its data on its own once
  // hosted, so the reply has to be set with serve() beforehand.
  _DashTab* open(int width = 1000) {
    days.clear();
    tab = host(new _DashTab([this](int i) { days << i; }), width);
    idle();
    return tab;
  }
  // Waits for the tab to finish loading, then for replies still on their way, then for the layout.
  // The null test on tab matters because the pointer clears itself when the tab is destroyed.
  void idle() {
    testsupport::pumpUntil([&]() { return tab && !tab->isLoading(); }, 3000, 3000);
    testsupport::waitForReplies();
    testsupport::settle();
  }
  // A missing card gives "?", which can't be mistaken for the dash that a card shows when it has
  // no rate.
  QString kpi(const char* name) {
    auto* k = tab->list()->content()->findChild<PuKpi*>(QString::fromLatin1(name));
    return k ? k->valueLabel()->text() : QStringLiteral("?");
  }
  // Takes the last label found in the card as its small line, so a label added after it would
  // change what this reads.
  QString kpiSmall(const char* name) {
    auto* k = tab->list()->content()->findChild<PuKpi*>(QString::fromLatin1(name));
    if (!k) return QStringLiteral("?");
    const QList<PuLabel*> labels = k->findChildren<PuLabel*>();
    return labels.isEmpty() ? QString() : labels.last()->text();
  }
  // Searches the content as it stands at the call and gives null when the present state has no
  // such widget, as with dashChart while the empty note is shown.
  template <typename T>
  T* find(const char* name) {
    return tab->list()->content()->findChild<T*>(QString::fromLatin1(name));
  }
  // findChildren follows the object tree, not the screen, so the rows are sorted by their y to get
  // the order a reader sees. y() is relative to the parent, so this holds for rows that share one.
  // Without the card the list is empty.
  QList<FlowRow*> bestRows() {
    auto* card = find<QWidget>("dashBestCard");
    if (!card) return {};
    QList<FlowRow*> rows = card->findChildren<FlowRow*>();
    std::sort(rows.begin(), rows.end(), [](FlowRow* a, FlowRow* b) { return a->y() < b->y(); });
    return rows;
  }
  QPointer<_DashTab> tab;
  // Tab indexes the dashboard asked its host to open, despite the name; they are not periods.
  QList<int> days;
};

TEST(MailDashFigures, RatesUseThePercentageOfTheKit) {
  struct Case {
    qint64 part, sent;
    const char* want;
  };
  // Rates under ten keep one decimal and larger ones are rounded whole: 95 of 1000 is 9.5%, 123 is
  // 12%, and 125 is 12.5, rounded up to 13%. With nothing sent there is a dash, even when the part
  // is 5.
  const Case cases[] = {{7, 1000, "০.৭%"}, {123, 1000, "১২%"},   {125, 1000, "১৩%"}, {5, 0, "—"},
                        {0, 0, "—"},       {1000, 1000, "১০০%"}, {95, 1000, "৯.৫%"}};
  for (const Case& c : cases)
    EXPECT_EQ(_DashTab::rateText(c.part, c.sent), u8(c.want)) << c.part << "/" << c.sent;
}

TEST_F(MailDashTest, TotalsSumAutomationsAndCampaigns) {
  struct Case {
    Json autoTotals, campaignTotals;
    const char *sent, *sentLine, *open, *click, *returned;
  };
  // In the second case 1.9 is cut to 1, not rounded to 2, and "7" of "1000" gives 0.7%. In the
  // last, a text and a null stand where the totals object belongs, and both count as empty.
  const Case cases[] = {
      {{{"sent", 800}, {"opened", 300}, {"clicked", 40}, {"returned", 90}},
       {{"sent", 200}, {"opened", 50}, {"clicked", 10}, {"returned", 20}},
       "১,০০০",
       "অটোমেশন ৮০০ · ক্যাম্পেইন ২০০",
       "৩৫%",
       "৫%",
       "১১০"},
      // Numeric texts count; anything else is 0.
      {{{"sent", "1000"}, {"opened", "7"}, {"clicked", "x"}, {"returned", 1.9}},
       Json::object(),
       "১,০০০",
       "অটোমেশন ১,০০০ · ক্যাম্পেইন ০",
       "০.৭%",
       "০%",
       "১"},
      // Nothing sent: no rates, and five empty funnel bars.
      {{{"opened", 3}}, {{"returned", 4}}, "০", "অটোমেশন ০ · ক্যাম্পেইন ০", "—", "—", "৪"},
      {"broken", nullptr, "০", "অটোমেশন ০ · ক্যাম্পেইন ০", "—", "—", "০"},
  };
  serve(dashReply());
  open();
  // The cases share one tab and reload it, so each also has to replace the figures of the case
  // before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    serve(dashReply({{"auto", c.autoTotals}, {"campaign", c.campaignTotals}}));
    tab->reload();
    idle();
    EXPECT_EQ(kpi("kpiSent"), u8(c.sent));
    EXPECT_EQ(kpiSmall("kpiSent"), u8(c.sentLine));
    EXPECT_EQ(kpi("kpiOpen"), u8(c.open));
    EXPECT_EQ(kpi("kpiClick"), u8(c.click));
    EXPECT_EQ(kpi("kpiReturned"), u8(c.returned));
  }
  // These bars are what the last case left behind. With nothing sent there is no division, so the
  // fraction is exactly 0.
  for (int i = 0; i < 5; ++i) {
    // The byte array behind constData() is a temporary that lives until the end of this full
    // expression, so the name is valid during the lookup but must not be kept.
    auto* bar = find<PuHBar>(QStringLiteral("funnelBar%1").arg(i).toLatin1().constData());
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->fraction(), 0.0);
  }
  // With sends, each bar is its count over the sent.
  serve(dashReply());
  tab->reload();
  idle();
  // The sums are 1000 sent, 350 opened and 8 bought, so the first, second and fifth bars stand at
  // 1, 0.35 and 0.008.
  EXPECT_DOUBLE_EQ(find<PuHBar>("funnelBar0")->fraction(), 1.0);
  EXPECT_DOUBLE_EQ(find<PuHBar>("funnelBar1")->fraction(), 0.35);
  EXPECT_DOUBLE_EQ(find<PuHBar>("funnelBar4")->fraction(), 0.008);
}

TEST_F(MailDashTest, TheChartNeedsTwoPoints) {
  // A single point can't make a line, so the note takes the chart's place; the two are never
  // expected together.
  serve(dashReply({{"trend", Json::array({{{"key", "2026-03-01"}, {"auto", 10}}})}}));
  open();
  EXPECT_TRUE(find<PuEmpty>("dashChartEmpty"));
  EXPECT_FALSE(find<PuLineChart>("dashChart"));
  EXPECT_EQ(find<PuEmpty>("dashChartEmpty")->text(), u8("এখনো যথেষ্ট তথ্য নেই"));
  serve(dashReply());
  tab->reload();
  idle();
  auto* chart = find<PuLineChart>("dashChart");
  ASSERT_TRUE(chart);
  EXPECT_EQ(chart->count(), 2);
  EXPECT_EQ(chart->nameOf(0), u8("অটোমেশন ও যাত্রা"));
  EXPECT_EQ(chart->nameOf(1), u8("ক্যাম্পেইন"));
}

TEST(MailDashFigures, AdvicePicksTheLowestOpenAndTheHighestGoal) {
  struct Case {
    const char* name;
    Json flows;
    const char *attention, *well;  // kinds, "" for none
  };
  // Attention asks for at least 20 sent and going well for at least 5 entered. In the first case a
  // has 19 and 4, so neither its very low open rate of 5 nor its goal rate of 90 is considered,
  // and b wins both with exactly 20 and 5. A null rate takes a flow out of that one pick only: c
  // has no goal rate yet still has the lowest open rate.
  const Case cases[] = {
      {"thresholds", Json::array({dashFlow("a", 19, 4, 5.0, 90.0), dashFlow("b", 20, 5, 30.0, 10.0)}), "b",
       "b"},
      {"nulls skipped",
       Json::array({dashFlow("a", 100, 50, nullptr, nullptr), dashFlow("b", 100, 50, 40.0, 12.0),
                    dashFlow("c", 100, 50, 22.0, nullptr)}),
       "c", "b"},
      {"ties keep the first",
       Json::array({dashFlow("a", 50, 9, 22.0, 30.0), dashFlow("b", 50, 9, 22.0, 30.0)}), "a", "a"},
      {"rates as text",
       Json::array({dashFlow("a", "40", "9", "8.5", "12"), dashFlow("b", 40, 9, 9.0, "11.9")}), "a", "a"},
      {"nobody", Json::array({dashFlow("a", 5, 1, 10.0, 10.0), "junk"}), "", ""},
      {"not a list", Json("x"), "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both picks may come back empty, as for a list with no flow over the thresholds or a value
    // that is no list; the comparison below turns that into an empty kind.
    const auto a = _DashTab::needsAttention(c.flows);
    const auto w = _DashTab::goingWell(c.flows);
    EXPECT_EQ(a ? asText((*a)["kind"]) : QString(), QString::fromUtf8(c.attention));
    EXPECT_EQ(w ? asText((*w)["kind"]) : QString(), QString::fromUtf8(c.well));
  }
}

TEST_F(MailDashTest, BestListSortsByGoalRateWithNullsLastAndCutsAtSix) {
  // The flow named none has the best rate, 99, but nothing sent or entered, so it is left out. The
  // six rated flows fill the list, and n1 and n2, which have no rate, don't make the cut.
  Json flows = Json::array({dashFlow("n1", 10, 0, 20.0, nullptr), dashFlow("r5", 10, 1, 20.0, 5.0),
                            dashFlow("none", 0, 0, nullptr, 99.0), dashFlow("r40", 10, 1, 20.0, 40.0),
                            dashFlow("zero", 1, 0, 20.0, 0.0), dashFlow("n2", 0, 3, nullptr, nullptr),
                            dashFlow("r12", 10, 1, 20.0, "12.5"), dashFlow("r30", 10, 1, 20.0, 30.0),
                            dashFlow("r7", 10, 1, 20.0, 7.0)});
  serve(dashReply({{"flows", flows}}));
  open();
  QStringList kinds;
  for (const Json& f : _DashTab::bestFlows(flows)) kinds << asText(f["kind"]);
  EXPECT_EQ(kinds, (QStringList{"r40", "r30", "r12", "r7", "r5", "zero"}));
  const QList<FlowRow*> rows = bestRows();
  ASSERT_EQ(rows.size(), 6);
  // The rows drawn have to follow bestFlows() exactly, since the taps and the badges depend on the
  // row's own flow.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(rows[i]->kind(), kinds[i]);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(rows[i]->isLast());
  // The last mark belongs to the sixth row shown, not to the last flow of the reply.
  EXPECT_TRUE(rows[5]->isLast());
  // The rate came as the text "12.5": it is sorted as a number, between 30 and 7, and rounded up
  // to 13%.
  EXPECT_EQ(rows[2]->goalBadge()->text(), u8("১৩%"));
  // The nulls come after a zero rate.
  flows = Json::array({dashFlow("n1", 10, 0, 20.0, nullptr), dashFlow("zero", 1, 0, 20.0, 0.0)});
  kinds.clear();
  for (const Json& f : _DashTab::bestFlows(flows)) kinds << asText(f["kind"]);
  EXPECT_EQ(kinds, (QStringList{"zero", "n1"}));
  // Nothing sent or entered: the empty text.
  serve(dashReply({{"flows", Json::array({dashFlow("a", 0, 0, nullptr, nullptr)})}}));
  tab->reload();
  idle();
  EXPECT_TRUE(bestRows().isEmpty());
  ASSERT_TRUE(find<PuEmpty>("dashBestEmpty"));
  EXPECT_EQ(find<PuEmpty>("dashBestEmpty")->text(),
            u8("অটোমেশন চালু হয়েছে — প্রথম ইমেইলগুলো গেলে এখানে ফল দেখাবে"));
  // The same flow is under both thresholds, so there is no advice either.
  EXPECT_FALSE(find<QWidget>("dashAdvice"));
}

TEST_F(MailDashTest, RowsAdviceAndSeeAllOpenWhatTheySay) {
  // welcome has 1200 readers inside, which adds the last part to its line; cart keeps the default
  // of 0 and its line ends after the clicks.
  serve(dashReply({{"flows", Json::array({dashFlow("welcome", 120, 40, 41.5, 23.2, {{"active", 1200}}),
                                          dashFlow("cart", 40, 4, 12.0, nullptr, {{"label", "কার্ট"}})})}}));
  open();
  const QList<FlowRow*> rows = bestRows();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0]->statsLabel()->text(), u8("পাঠানো ১২০ · খোলা ৪২% · ক্লিক — · এখন ভেতরে ১,২০০"));
  EXPECT_EQ(rows[1]->statsLabel()->text(), u8("পাঠানো ৪০ · খোলা ১২% · ক্লিক —"));
  EXPECT_EQ(rows[1]->goalBadge()->text(), u8("—"));
  // cart has the lower open rate, 12 against 41.5, and 40 sent is enough to count. It has no goal
  // rate, so the other card goes to welcome.
  auto* attention = find<PuCard>("adviceAttention");
  ASSERT_TRUE(attention);
  EXPECT_EQ(attention->findChild<PuLabel*>(QStringLiteral("adviceLine"))->text(),
            u8("📬 কার্ট — খোলার হার ১২%"));
  auto* well = find<PuCard>("adviceWell");
  ASSERT_TRUE(well);
  EXPECT_EQ(well->findChild<PuLabel*>(QStringLiteral("adviceLine"))->text(), u8("📬 welcome — লক্ষ্য পূরণ ২৩%"));
  EXPECT_EQ(well->findChild<PuLabel*>(QStringLiteral("adviceText"))->text(),
            u8("লক্ষ্য: পর্ব পড়া। এই ধারার লেখা অন্য অটোমেশনেও কাজে লাগাতে পারেন।"));
  tap(find<PuButton>("dashSeeAll"));
  // The button opens no page of its own: it passes index 1 to the callback the host gave.
  EXPECT_EQ(days, QList<int>{1});
  serve(Json{{"success", false}});  // the automation page's load
  tap(attention);
  ASSERT_TRUE(
      testsupport::pumpUntil([&]() { return qobject_cast<FlowDetailScreen*>(app->navigator()->top()); }));
  EXPECT_EQ(qobject_cast<FlowDetailScreen*>(app->navigator()->top())->kind(), QStringLiteral("cart"));
  // The first page has to be gone before the second tap, or the wait below would be met at once by
  // the page already open.
  app->navigator()->pop();
  testsupport::settleAndReap();
  tap(bestRows()[0]);
  ASSERT_TRUE(
      testsupport::pumpUntil([&]() { return qobject_cast<FlowDetailScreen*>(app->navigator()->top()); }));
  EXPECT_EQ(qobject_cast<FlowDetailScreen*>(app->navigator()->top())->kind(), QStringLiteral("welcome"));
  testsupport::waitForReplies();
}

TEST(MailHealth, StatesFromTheMailObject) {
  struct Case {
    const char* name;
    Json mail;
    bool configured, failing, cron;
  };
  const Json err = {{"created_at", "2026-03-04 10:00:00"}, {"error", "SMTP"}};
  // An error counts as failing when its stamp is later than last_sent; an equal stamp does not,
  // and without any send an error with a stamp is enough. The clock counts as running up to and
  // including 25 minutes, so 26 is too old. The text "5" is taken as a number but "12.5" is not.
  // Only a JSON true makes config_found count.
  const Case cases[] = {
      {"1 is not true", {{"config_found", 1}, {"cron_minutes_ago", 3}}, false, false, true},
      {"text is not true", {{"config_found", "true"}}, false, false, false},
      {"error equal to the send",
       {{"config_found", true}, {"last_sent", "2026-03-04 10:00:00"}, {"last_error", err}},
       true,
       false,
       false},
      {"error after the send",
       {{"config_found", true},
        {"last_sent", "2026-03-04 09:59:59"},
        {"last_error", err},
        {"cron_minutes_ago", 25}},
       true,
       true,
       true},
      {"error without a send",
       {{"config_found", true}, {"last_error", err}, {"cron_minutes_ago", 26}},
       true,
       true,
       false},
      {"empty error stamp",
       {{"config_found", true}, {"last_error", {{"created_at", ""}}}, {"cron_minutes_ago", "5"}},
       true,
       false,
       true},
      {"cron null", {{"config_found", true}, {"cron_minutes_ago", nullptr}}, true, false, false},
      {"cron not a figure", {{"config_found", true}, {"cron_minutes_ago", "অজানা"}}, true, false, false},
      {"cron a decimal text", {{"config_found", true}, {"cron_minutes_ago", "12.5"}}, true, false, false},
  };
  // The three answers are independent of one another: in the first case the clock is running
  // although the mail is not configured.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MailHealthBar::configured(c.mail), c.configured);
    EXPECT_EQ(MailHealthBar::failing(c.mail), c.failing);
    EXPECT_EQ(MailHealthBar::cronRunning(c.mail), c.cron);
  }
}

TEST(MailHealth, BadgeHeadlineAndLines) {
  testsupport::Isolation iso;
  // The mode is shared state that outlasts the test and decides the colours compared below, so it
  // is set here and put back to dark at the end.
  ThemeNotifier::isDarkMode.set(false);
  const qint64 now = Clock::nowMs();
  // Writes a moment as the service does, as a text without a zone, six hours ahead of UTC. At
  // 12:00 UTC, 4 minutes ago becomes 17:56:00. Without the shift the ages expected below would be
  // six hours off.
  const auto bd = [now](qint64 minutesAgo) {
    return json::of(QDateTime::fromMSecsSinceEpoch(now - minutesAgo * 60000, Qt::UTC)
                        .addSecs(6 * 3600)
                        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
  };
  MailHealthBar good(Json{
      {"config_found", true}, {"from_email", "a@b.test"}, {"last_sent", bd(4)}, {"cron_minutes_ago", 3}});
  EXPECT_EQ(good.badge()->text(), u8("চালু"));
  EXPECT_EQ(good.badge()->tone(), PuTone::good);
  EXPECT_EQ(good.headline()->text(), u8("ইমেইল যুক্ত ও কাজ করছে"));
  EXPECT_EQ(good.detail()->text(), u8("a@b.test · শেষ পাঠানো ৪ মিনিট আগে · সার্ভারের ঘড়ি চলছে"));
  // The critical colour is kept for a stopped clock, so it must not appear on a healthy line.
  EXPECT_NE(good.detail()->colorNow(), Pu::now().toneAccent(PuTone::crit));
  EXPECT_FALSE(good.errorLine());
  EXPECT_FALSE(good.setupNote());

  // The error is 120 minutes old and the last send 180, so the error is the newer and the state is
  // failing. No cron_minutes_ago is given, which counts as a stopped clock and turns the detail
  // line critical.
  MailHealthBar bad(Json{{"config_found", true},
                         {"from_email", "a@b.test"},
                         {"last_sent", bd(180)},
                         {"last_error", {{"created_at", bd(120)}, {"error", "মেইলবক্স পূর্ণ"}}}});
  EXPECT_EQ(bad.badge()->text(), u8("সমস্যা"));
  EXPECT_EQ(bad.badge()->tone(), PuTone::warn);
  EXPECT_EQ(bad.headline()->text(), u8("শেষবার পাঠাতে সমস্যা হয়েছে"));
  EXPECT_EQ(bad.detail()->text(), u8("a@b.test · শেষ পাঠানো ৩ ঘণ্টা আগে · সার্ভারের ঘড়ি (Cron) চলছে না!"));
  EXPECT_EQ(bad.detail()->colorNow(), Pu::now().toneAccent(PuTone::crit));
  ASSERT_TRUE(bad.errorLine());
  EXPECT_EQ(bad.errorLine()->text(), u8("মেইলবক্স পূর্ণ · ২ ঘণ্টা আগে"));

  // A 1 in config_found is not true, so the setup state shows with its note although the clock is
  // running.
  MailHealthBar off(Json{{"config_found", 1}, {"cron_minutes_ago", 3}});
  EXPECT_EQ(off.badge()->text(), u8("যুক্ত হয়নি"));
  EXPECT_EQ(off.badge()->tone(), PuTone::crit);
  EXPECT_EQ(off.headline()->text(), u8("ইমেইল এখনো যুক্ত হয়নি"));
  ASSERT_TRUE(off.setupNote());
  EXPECT_TRUE(off.setupNote()->text().startsWith(u8("চালু করতে: সার্ভারে public_html-এর বাইরে")));
  EXPECT_FALSE(off.errorLine());

  // Not configured and failing: the badge and headline tell the setup, the amber line the failure.
  MailHealthBar offFailing(
      Json{{"config_found", false}, {"last_error", {{"created_at", bd(30)}, {"error", "লগইন হয়নি"}}}});
  EXPECT_EQ(offFailing.badge()->text(), u8("যুক্ত হয়নি"));
  EXPECT_EQ(offFailing.headline()->text(), u8("ইমেইল এখনো যুক্ত হয়নি"));
  EXPECT_TRUE(offFailing.setupNote());
  ASSERT_TRUE(offFailing.errorLine());
  EXPECT_EQ(offFailing.errorLine()->text(), u8("লগইন হয়নি · ৩০ মিনিট আগে"));
  EXPECT_EQ(offFailing.errorLine()->colorNow(), Pu::now().toneInk(PuTone::warn));
  ThemeNotifier::isDarkMode.set(true);
}

TEST_F(MailDashTest, HealthCardsLook) {
  const Json err = {{"created_at", "2026-03-04 10:00:00"}, {"error", "SMTP সংযোগ হয়নি"}};
  auto* box = new QWidget;
  auto* col = new QVBoxLayout(box);
  col->addWidget(new MailHealthBar(Json{{"config_found", false}}));
  // This card shows both troubles at once: the error is an hour newer than the send, and 40
  // minutes is past the clock's limit of 25.
  col->addWidget(new MailHealthBar(Json{{"config_found", true},
                                        {"from_email", "golpo@vellumo.test"},
                                        {"last_sent", "2026-03-04 09:00:00"},
                                        {"last_error", err},
                                        {"cron_minutes_ago", 40}}));
  // The stretch takes up the spare height, so the cards keep their own.
  col->addStretch(1);
  for (bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    // Pushed on the first pass only. The second pass changes the mode under the open page, so the
    // light picture also depends on the cards following the theme without being rebuilt.
    if (!app) push(new PuPage(QStringLiteral("স্বাস্থ্য"), {}, box), 700);
    testsupport::settle();
    testsupport::renderToPng(app.get(), QStringLiteral("mail_health_%1").arg(dark ? "dark" : "light"));
  }
}

// One stage of the journey, with key doubling as its label. count is Json so that a test can pass
// text, and an empty flows leaves out the tile's stageFlows label.
Json stage(const char* key, Json count, const char* flows = "") {
  return {{"key", key}, {"label", key}, {"desc", "বিবরণ"}, {"count", count}, {"flows", flows}};
}

TEST(MailLifecycle, SharesAndChips) {
  // The share is the count over the largest, but never under 0.12, so an empty stage still has a
  // visible bar: 5 of 100 would be 0.05 and is raised to 0.12, as is a negative count. A largest
  // of 0 gives the same minimum instead of a division.
  EXPECT_DOUBLE_EQ(LifecycleCard::barShare(0, 0), 0.12);
  EXPECT_DOUBLE_EQ(LifecycleCard::barShare(5, 100), 0.12);
  EXPECT_DOUBLE_EQ(LifecycleCard::barShare(50, 100), 0.5);
  EXPECT_DOUBLE_EQ(LifecycleCard::barShare(100, 100), 1.0);
  EXPECT_DOUBLE_EQ(LifecycleCard::barShare(-4, 100), 0.12);
  // The second figure is the stage before; at 0 or below there is nothing to compare with and no
  // chip.
  EXPECT_FALSE(LifecycleCard::stepChip(5, 0));
  EXPECT_FALSE(LifecycleCard::stepChip(5, -1));
  EXPECT_EQ(LifecycleCard::stepChip(410, 620).value_or(QString()), u8("আগের ধাপের ৬৬%"));
  // 11 of 400 is 2.75%, under ten, so it keeps one decimal and becomes 2.8%.
  EXPECT_EQ(LifecycleCard::stepChip(11, 400).value_or(QString()), u8("আগের ধাপের ২.৮%"));
}

class MailLifecycleTest : public mailtest::TabHostTest {};

TEST_F(MailLifecycleTest, TilesWrapByWidthChipsFollowTheStageBeforeAndThePromoterOpensInvitations) {
  ASSERT_EQ(LifecycleCard::columnsFor(719), 3);
  ASSERT_EQ(LifecycleCard::columnsFor(720), 6);
  const Json stages =
      Json::array({stage("visitor", 1840), stage("lead", 0, "ওয়েলকাম সিরিজ"), stage("reader", 410),
                   stage("buyer", "96"), stage("fan", 38), stage("promoter", 11)});
  auto* card = new LifecycleCard(stages);
  auto* page = new PuPage(QStringLiteral("যাত্রা"), {}, card);
  push(page, 1000);
  // The card's own width decides (the tiles have 34 less inside its padding and rim).
  for (const auto& [cardWidth, cols] : {std::pair{719, 3}, std::pair{720, 6}, std::pair{753, 6}}) {
    card->setFixedWidth(cardWidth);
    testsupport::settle();
    const int inner = cardWidth - 34;
    ASSERT_EQ(card->tileGrid()->width(), inner);
    EXPECT_EQ(card->columnCount(), cols);
    const QList<LifecycleTile*> tiles = card->tiles();
    ASSERT_EQ(tiles.size(), 6);
    // With six columns the last tile shares the first one's row; with three, the fourth tile
    // starts the second row.
    EXPECT_EQ(tiles[5]->y() == tiles[0]->y(), cols == 6);
    EXPECT_EQ(tiles[3]->y() > tiles[0]->y(), cols == 3);
    // Tiles have whole widths, so a pixel of difference is allowed: 686 over 6 is 114.33.
    EXPECT_NEAR(tiles[0]->width(), inner / double(cols), 1.0);
  }
  const QList<LifecycleTile*> tiles = card->tiles();
  EXPECT_EQ(tiles[3]->countText(), u8("৯৬"));
  EXPECT_FALSE(tiles[0]->chipText());  // the first never
  // None of 1840 is still a share, so the chip says 0%. It is a previous stage of 0 that removes
  // the chip, as on the next tile.
  EXPECT_EQ(tiles[1]->chipText().value_or(QString()), u8("আগের ধাপের ০%"));
  EXPECT_FALSE(tiles[2]->chipText());  // after a stage of none
  // The buyers came as the text "96": 96 of 410 is 23.4%, shown as 23%.
  EXPECT_EQ(tiles[3]->chipText().value_or(QString()), u8("আগের ধাপের ২৩%"));
  EXPECT_TRUE(tiles[1]->findChild<PuLabel*>(QStringLiteral("stageFlows")));
  EXPECT_FALSE(tiles[0]->findChild<PuLabel*>(QStringLiteral("stageFlows")));
  // The visitors' 1840 is the largest count and fills its bar; the leads' 0 gets the minimum.
  EXPECT_DOUBLE_EQ(tiles[0]->bar()->share(), 1.0);
  EXPECT_DOUBLE_EQ(tiles[1]->bar()->share(), 0.12);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(tiles[i]->tappable());
  ASSERT_TRUE(tiles[5]->tappable());
  // Set before the tap, because the invitations page asks for its data when it opens.
  serve(Json{{"success", true}, {"referral", Json::object()}});
  tap(tiles[5]);
  ASSERT_TRUE(
      testsupport::pumpUntil([&]() { return qobject_cast<ReferralScreen*>(app->navigator()->top()); }));
  testsupport::waitForReplies();
}

TEST_F(MailLifecycleTest, AllStagesEmptyDrawTheMinimumBarWithoutChips) {
  // The "x" counts as 0, so the largest count is 0 too and the shares can't come from a division.
  auto* card = new LifecycleCard(
      Json::array({stage("visitor", 0), stage("lead", 0), stage("reader", "x"), stage("buyer", 0)}));
  push(new PuPage(QStringLiteral("যাত্রা"), {}, card), 1000);
  for (LifecycleTile* t : card->tiles()) {
    EXPECT_DOUBLE_EQ(t->bar()->share(), 0.12);
    EXPECT_FALSE(t->chipText());
  }
}

TEST_F(MailLifecycleTest, TheBarGrowsThenStandsAtItsShare) {
  // The growth can be seen only with animations on. The flag is static and outlasts the test, so
  // the last line turns them off again.
  AnimDriver::setAnimationsDisabled(false);
  ThemeNotifier::isDarkMode.set(false);
  auto* bar = new LifecycleBar(0.5);
  bar->setFixedWidth(200);
  auto* box = new QWidget;
  auto* lay = new QVBoxLayout(box);
  lay->addWidget(bar);
  lay->addStretch(1);
  push(new PuPage(QStringLiteral("যাত্রা"), {}, box), 600);
  testsupport::settle();
  const double early = bar->shownShare();
  const QImage first = testsupport::rendered(bar);
  // Time moves by the test's own clock, so the bar is caught part way without real waiting; 200 ms
  // is not yet enough to reach 0.5.
  Clock::advance(200);
  testsupport::settle();
  const double mid = bar->shownShare();
  const QImage second = testsupport::rendered(bar);
  EXPECT_LT(early, mid);
  EXPECT_LT(mid, 0.5);
  // Compares the pictures as well, so a share that moves without the bar being redrawn would fail.
  EXPECT_GT(testsupport::pixelsApart(first, second, 30), 0);
  // A whole growth time on top of the 200 ms carries the clock past the end, so the share must be
  // exactly its target.
  Clock::advance(LifecycleBar::kGrowMs);
  testsupport::settle();
  EXPECT_DOUBLE_EQ(bar->shownShare(), 0.5);
  const QImage done = testsupport::rendered(bar);
  const int y = bar->height() / 2;
  // At 0.5 the 200 px bar is filled up to 100, so 50 lies in the accent part and 150 in the empty
  // track.
  EXPECT_TRUE(testsupport::near(done.pixel(50, y), Pu::now().accent()));
  EXPECT_TRUE(testsupport::near(done.pixel(150, y), Pu::now().sunken()));
  AnimDriver::setAnimationsDisabled(true);
}

TEST_F(MailDashTest, TheNewestPeriodWinsAndAFailureKeepsTheFiguresAndTheirPeriod) {
  serve(dashReply());
  open();
  EXPECT_EQ(lastBody(), QByteArray(R"({"token":"tok","action":"dashboard","days":30})"));
  EXPECT_EQ(tab->days(), 30);
  // Sends the period back as the sent total, so the figure on the card tells which request it came
  // from. The 7-day reply takes 600 ms and the others none, so the older request is answered last.
  fake.fallback([](const FakeRequest& r) {
    const qint64 d = asInt(json::at(r.jsonBody(), "days"));
    return mailtest::json(dashReply({{"auto", {{"sent", d}}}, {"campaign", Json::object()}}),
                          d == 7 ? 600 : 0);
  });
  // A slow week, then a quick quarter: the quarter stays.
  auto* seg = tab->periodSeg();
  ASSERT_TRUE(seg);
  QTest::mouseClick(seg, Qt::LeftButton, {}, seg->segmentRect(0).center().toPoint());
  // The period changes with the tap, before any reply.
  EXPECT_EQ(tab->days(), 7);
  EXPECT_EQ(seg->selectedIndex(), 0);
  QTest::mouseClick(seg, Qt::LeftButton, {}, seg->segmentRect(2).center().toPoint());
  // The first load, the week and the quarter.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return posts() == 3; }));
  // The slow week has to arrive before the figures are read; otherwise 90 would show simply
  // because nothing had come to replace it.
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_EQ(kpi("kpiSent"), u8("৯০"));
  EXPECT_EQ(tab->days(), 90);
  EXPECT_EQ(tab->periodSeg()->selectedIndex(), 2);
  // A failed switch: the quarter's figures stay, under their own period, with the message.
  serve(Json{{"success", false}, {"message", "সার্ভার ব্যস্ত"}});
  tab->setDays(7);
  // The selector moves to the week at once and goes back to the quarter only when the load has
  // failed, so it has to be read before idle().
  EXPECT_EQ(tab->periodSeg()->selectedIndex(), 0);
  idle();
  EXPECT_EQ(kpi("kpiSent"), u8("৯০"));
  EXPECT_EQ(tab->days(), 90);
  EXPECT_EQ(tab->periodSeg()->selectedIndex(), 2);
  EXPECT_EQ(snack(), u8("সার্ভার ব্যস্ত"));
  // A failed reload of the period shown (a pull, the frame's reload after a campaign) leaves the
  // figures without a notice.
  for (const bool pull : {true, false}) {
    SCOPED_TRACE(pull);
    // The message of the failed switch may still be up and would make the last check of this pass
    // fail.
    app->messenger()->hideCurrent();
    const int before = posts();
    if (pull)
      ASSERT_TRUE(testsupport::run(tab->list()->refresh()));
    else
      tab->reload();
    // Makes sure the reload has really sent its request; unchanged figures would prove nothing if
    // no load had taken place.
    ASSERT_TRUE(testsupport::pumpUntil([&]() { return posts() == before + 1; }));
    idle();
    EXPECT_EQ(kpi("kpiSent"), u8("৯০"));
    EXPECT_EQ(tab->periodSeg()->selectedIndex(), 2);
    EXPECT_FALSE(app->messenger()->isShowing());
  }
}

TEST_F(MailDashTest, AFirstFailureOffersARetry) {
  // The reply has no message, so the text expected below is the tab's own.
  serve(Json{{"success", false}});
  open();
  auto* error = tab->list()->content()->findChild<PuLabel*>(QStringLiteral("errorText"));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->text(), u8("লোড হয়নি"));
  // The delay leaves time to see the spinner that replaces the error while the retry is on its
  // way.
  serve(dashReply(), 300);
  tap(tab->list()->content()->findChild<PuButton*>(QStringLiteral("retryButton")));
  testsupport::settle();
  EXPECT_TRUE(tab->list()->content()->findChild<QWidget*>(QStringLiteral("puSpinner")));
  idle();
  EXPECT_EQ(kpi("kpiSent"), u8("১,০০০"));
  // A load that succeeds also has to clear the error of the one before.
  EXPECT_FALSE(tab->error());
}

TEST_F(MailDashTest, ClosingMidLoadTouchesNothing) {
  serve(dashReply(), 300);
  // Hosted directly, because open() would wait for the load to end and the tab has to go while it
  // is running.
  tab = host(new _DashTab([](int) {}));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return posts() == 1; }));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  // The tab is already destroyed here, so the reply awaited next arrives with no tab to fill.
  EXPECT_FALSE(tab);
  EXPECT_TRUE(testsupport::waitForReplies());
}

}  // namespace
