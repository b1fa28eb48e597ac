// The console's report tabs: the advice lines, the summary's tiles against the previous period,
// the trend measure, the weekday columns and their rise, the reader link ring, the stories left
// midway; the readers tab's search, rank colours, lists and openers.
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <string>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/kept_column.h"
#include "core/ui/navigator.h"
#include "core/ui/scroll_list.h"
#include "fake_service/fake_service.h"
#include "screens/crm/crm_reader_profile_screen.h"
#include "screens/crm/crm_readers.h"
#include "screens/crm/crm_screen.h"
#include "screens/crm/crm_segments_plus.h"
#include "screens/crm/crm_story_detail_screen.h"
#include "screens/crm/crm_summary.h"
#include "services/session.h"
#include "support/test_support.h"
#include "ui/crm/crm_test_support.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/push_console/comm_shell.h"
#include "widgets/gold/charts.h"
#include "widgets/gold/columns.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/format.h"
#include "widgets/gold/person.h"
#include "widgets/gold/gold_widgets.h"

namespace {

using crmtest::crmWait;
using testsupport::u8;

// The parse result is dereferenced with no check, so the text passed in has to be valid JSON. Bare
// scalars work as well as objects: later tests pass 42.7 and a quoted "none".
Json reportJson(const char* text) { return *json::parse(QByteArray(text)); }

// The person rows shown under a widget (of one name, or all), top to bottom.
QList<crm_lux::LuxPersonRow*> shownPeople(QWidget* under, const char* name = nullptr) {
  // A null parent gives an empty list, so a polling lambda may call this at a moment when the
  // lists it looks up are not there.
  QList<crm_lux::LuxPersonRow*> out;
  if (!under) return out;
  // isVisibleTo asks whether the row would show if the given parent did. Rows a search has hidden
  // are left out, while a parent that is itself not on screen yet does not empty the result.
  for (auto* row : under->findChildren<crm_lux::LuxPersonRow*>())
    if ((!name || row->objectName() == QLatin1String(name)) && row->isVisibleTo(under)) out << row;
  // findChildren follows the object tree, which need not match the order on screen. Mapping both
  // rows to the same parent makes their heights comparable even when they sit in different panels,
  // and callers rely on index 0 being the top row.
  std::sort(out.begin(), out.end(), [under](QWidget* a, QWidget* b) {
    return a->mapTo(under, QPoint()).y() < b->mapTo(under, QPoint()).y();
  });
  return out;
}

// ---- advice ----

TEST(CrmAdvice, RulesInOrder) {
  // The expected sentences are spelled out in full, since the comparison below is on exact text.
  // The lapsed line carries the count 7 in Bengali digits and the drop-off line carries the
  // story's title in quotes.
  const QString falling =
      u8("পড়ার সময় আগের চেয়ে কমেছে — নতুন গল্প নিয়মিত দিন এবং সেরা গল্প হোম পেজে সামনে আনুন।");
  const QString rising = u8("পড়ার সময় বাড়ছে — যা করছেন চালিয়ে যান এবং সেরা লেখকদের আরও গল্প দিতে বলুন।");
  const QString lapsed = u8("৭ জন পাঠক পড়া ছেড়ে দিয়েছেন — তাঁদের নতুন গল্প বা অফারের খবর দিন।");
  const QString drop =
      u8("\"আলো\" গল্পে অনেকে ঢুকে মাঝপথে ছেড়ে দিচ্ছেন — প্রথম অংশ আরও আকর্ষণীয় করতে লেখকের সাথে কথা বলুন।");
  const QString completion =
      u8("খোলা গল্পের ৩০%-এর কম শেষ হচ্ছে — শুরুটা জোরালো ও অধ্যায়ের শেষে আকর্ষণীয় মোড় রাখা কাজে আসতে পারে।");
  const QString noData =
      u8("এই সময়ে কোনো পড়ার তথ্য নেই। নতুন অ্যাপ ভার্সন ব্যবহার শুরু হলে তথ্য জমতে থাকবে; আগে অন্য তারিখ বেছে দেখুন।");
  const QString fine = u8("বিশেষ কোনো সমস্যা ধরা পড়েনি — নিয়মিত নতুন কনটেন্ট দিয়ে যান।");
  struct Case {
    const char* name;
    const char* report;
    QStringList tips;
  };
  // The cases sit on both sides of each limit. Against 1000 seconds, 890 falls and 900 does not,
  // 1101 rises and 1100 does not. The completion line needs more than 10 opens and under 30 %
  // finished: 3 of 11 is about 27 % and gives it, 6 of 20 is exactly 30 % and does not. A previous
  // time of 0 gives no comparison, and readers or opens above 0 is enough to count as reading.
  const Case cases[] = {
      {"890 against 1000 falls",
       R"({"summary":{"readers":1,"seconds":890},"prev":{"seconds":1000}})",
       {falling}},
      {"900 is not below 0.9 p",
       R"({"summary":{"readers":1,"seconds":900},"prev":{"seconds":1000}})",
       {fine}},
      {"1100 is not above 1.1 p",
       R"({"summary":{"readers":1,"seconds":1100},"prev":{"seconds":1000}})",
       {fine}},
      {"1101 rises", R"({"summary":{"readers":1,"seconds":"1101"},"prev":{"seconds":1000}})", {rising}},
      {"no previous time", R"({"summary":{"readers":1,"seconds":5},"prev":{"seconds":0}})", {fine}},
      {"lapsed, drop-off title quoted, then 11 opens and 3 completions",
       R"({"summary":{"opens":11,"completions":3,"seconds":10},"lapsed_count":7,
           "drop_off":[{"story_title":"আলো"},{"story_title":"দ্বিতীয়"}]})",
       {lapsed, drop, completion}},
      {"10 opens and none finished", R"({"summary":{"opens":10,"completions":0}})", {fine}},
      {"exactly 30 %", R"({"summary":{"opens":20,"completions":6}})", {fine}},
      {"no reading: only the no-data line",
       R"({"summary":{"opens":0,"readers":0,"seconds":10},"prev":{"seconds":1000},"lapsed_count":7,
           "drop_off":[{"story_title":"আলো"}]})",
       {noData}},
      {"no summary at all", R"({"success":true})", {noData}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Whole lists are compared, so a tip too many, a tip left out or a changed order fails the
    // case. With no reading, the lapsed count and the drop-off story in the same report must add
    // nothing.
    EXPECT_EQ(crm::_adviceTips(reportJson(c.report)), c.tips);
  }
}

TEST(CrmWeekdays, ValuesPeakAndRing) {
  // Two days tie at 50 and the earlier one wins, so the peak is index 1 and not 2.
  EXPECT_EQ(
      crm::crmPeakDay(crm::crmWeekdayValues(reportJson(R"([{"seconds":0},{"seconds":50},{"seconds":50}])"))),
      1);
  // Entries past the seventh are ignored; short lists read 0 for the missing days.
  const QList<double> v = crm::crmWeekdayValues(reportJson(
      R"([{"seconds":1},{"seconds":2},{"seconds":3},{"seconds":4},{"seconds":5},{"seconds":6},{"seconds":7},{"seconds":99}])"));
  // The result has seven values whatever the length of the input, so the 99 in eighth place is
  // dropped and cannot become the peak checked next.
  EXPECT_EQ(v, (QList<double>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(crm::crmPeakDay(v), 6);
  // A value that is no list reads as seven zeros, and a week without reading has no peak, told by
  // -1. Code that indexes by the peak has to test for that first.
  EXPECT_EQ(crm::crmPeakDay(crm::crmWeekdayValues(reportJson(R"("none")"))), -1);
  // A number sent as text still counts, while an entry that is not an object, here the bare 7,
  // reads 0 and keeps its place in the week.
  EXPECT_EQ(crm::crmWeekdayValues(reportJson(R"([{"seconds":"12"},7])")),
            (QList<double>{12, 0, 0, 0, 0, 0, 0}));
  // A total of 0 gives 0 % in place of a division by zero, even with 5 readers reported. The next
  // line is the plain case: 150 of 200 is 75.
  EXPECT_DOUBLE_EQ(crm::crmReaderLinkPercent(reportJson(R"({"total_users":0,"ever_read_users":5})")), 0);
  EXPECT_DOUBLE_EQ(crm::crmReaderLinkPercent(reportJson(R"({"total_users":200,"ever_read_users":150})")), 75);
  // A JSON number is cut to its whole part, not rounded, so 42.7 gives 42. Text has to be a whole
  // number by itself: "42" reads 42, but "42.7" reads 0. The drop-off bars further down depend on
  // this difference.
  EXPECT_EQ(crm_lux::lxN(reportJson("42.7")), 42);
  EXPECT_EQ(crm_lux::lxN(reportJson(R"("42.7")")), 0);
  EXPECT_EQ(crm_lux::lxN(reportJson(R"("42")")), 42);
}

TEST(CrmReaders, MatchRowsAndRankColours) {
  const Json nusrat = reportJson(R"({"name":"Nusrat Islam","email":"nusrat@gmail.com"})");
  const Json rafi = reportJson(R"({"name":"রাফি","email":"RAFI.haque@yahoo.com"})");
  // The query is trimmed and lower-cased here, once. The matcher is given such a prepared query
  // below and has to lower the reader's own texts itself, which is why "rafi.h" finds an address
  // written with RAFI.
  EXPECT_EQ(crm::crmQuery(u8("  NuSRAT ")), QStringLiteral("nusrat"));
  EXPECT_TRUE(crm::crmReaderMatches(nusrat, QStringLiteral("islam")));
  EXPECT_TRUE(crm::crmReaderMatches(rafi, QStringLiteral("rafi.h")));
  EXPECT_TRUE(crm::crmReaderMatches(rafi, u8("রাফি")));
  EXPECT_FALSE(crm::crmReaderMatches(rafi, QStringLiteral("gmail")));
  // Without a last reading date the label stays and nothing follows it, so the subtitle ends in a
  // space. Completions sent as the text "4" are counted like a number.
  EXPECT_EQ(crm::crmReaderSubtitle(reportJson(R"({"email":"a@b.c","stories":3,"completions":"4"})")),
            u8("a@b.c · ৩টি গল্প · ৪ অংশ শেষ · শেষ পড়া "));
  EXPECT_EQ(crm::crmReaderSubtitle(reportJson(
                R"({"email":"a@b.c","stories":1,"completions":0,"last_read":"2025-03-05 10:00:00"})")),
            u8("a@b.c · ১টি গল্প · ০ অংশ শেষ · শেষ পড়া ৫ মার্চ ২০২৫"));
  // A date that cannot be parsed is shown as no date at all; the raw text "bad" must not reach the
  // row.
  EXPECT_EQ(crm::crmLapsedSubtitle(reportJson(R"({"email":"x@y.z","last_read":"bad"})")),
            u8("x@y.z · শেষ পড়া "));
  // The first three ranks have fixed colours that are the same in the dark and the light theme.
  // From index 3 on, the rank takes the theme's own gold, so that expectation is read from the
  // palette and not written as a number.
  for (const bool dark : {true, false}) {
    const crm_lux::Lux lux(dark);
    EXPECT_EQ(crm::crmRankColor(0, lux), QColor::fromRgba(0xFFE9C766));
    EXPECT_EQ(crm::crmRankColor(1, lux), QColor::fromRgba(0xFFC9CED6));
    EXPECT_EQ(crm::crmRankColor(2, lux), QColor::fromRgba(0xFFCD8A55));
    EXPECT_EQ(crm::crmRankColor(3, lux), lux.gold());
  }
}

// ---- on the console ----

const char* kTabsReport = R"({"success":true,
  "summary":{"readers":150,"seconds":1101,"opens":"40","completions":12,"avg_seconds_per_reader":300,
             "new_readers":5,"new_users":0,"stories_finished":2},
  "prev":{"readers":100,"seconds":1000,"opens":40,"completions":"x","avg_seconds_per_reader":0,
          "new_readers":5,"new_users":0},
  "granularity":"day",
  "trend":[{"key":"2025-03-04","seconds":500,"readers":3,"opens":7},{"key":"2025-03-05","seconds":601,"readers":4,"opens":9}],
  "weekday":[{"seconds":0},{"seconds":50},{"seconds":50},{"seconds":0},{"seconds":0},{"seconds":0},{"seconds":0},{"seconds":999}],
  "drop_off":[{"id":77,"story_title":"নদীর ওপারে আলো","author_name":"সুমন চৌধুরী","avg_pct":42.7,"completion_rate":"12"},
              {"id":0,"story_title":"ভাঙা","author_name":"কেউ","avg_pct":"42.7","completion_rate":3}],
  "total_users":200,"ever_read_users":150,"lapsed_count":120,
  "readers":[
    {"id":11,"name":"Nusrat Islam","email":"nusrat@gmail.com","stories":3,"completions":4,"last_read":"2025-03-09 10:00:00","secs":3725},
    {"id":12,"name":"রাফি হক","email":"RAFI.haque@yahoo.com","stories":1,"completions":0,"secs":60},
    {"id":13,"name":"সাদিয়া","email":"sadia@outlook.com","stories":2,"completions":1,"last_read":"2025-03-08","secs":45},
    {"id":0,"name":"Imran","email":"imran@gmail.com","stories":1,"completions":0,"last_read":"x","secs":30}],
  "lapsed":[{"id":21,"name":"তানভীর","email":"t@gmail.com","last_read":"2025-02-20 09:00:00","secs":900},
            {"id":22,"name":"লামিয়া","email":"l@gmail.com","last_read":"2025-02-21 09:00:00","secs":100},
            "ভাঙা"]})";

// Fixture for the tests on a live console: a pinned clock, an admin session and a fake service. A
// test opens the screen through openWith, which returns once the chosen tab has built its content
// from the report.
class CrmReportTabsTest : public crmtest::CrmUiTest {
 protected:
  void SetUp() override {
    // The clock is pinned before the base set-up and before a screen exists, because the default
    // period is counted back from today. With 10 March 2025 as today it runs from 2025-03-04 to
    // 2025-03-10, the dates the opened screens are checked for.
    Clock::useVirtualTime(QDateTime(QDate(2025, 3, 10), QTime(6, 0), Qt::UTC).toMSecsSinceEpoch());
    CrmUiTest::SetUp();
    sessionUser = SessionUser(Json{{"id", 1}, {"role", "admin"}});
    // Requests with no answer of their own, such as those of a reader or story screen opened by a
    // click, get a plain refusal, so a test depends on the report alone.
    fake.fallback([](const FakeRequest&) { return FakeResponse::json(R"({"success":false})"); });
  }
  // Opens the console as the one screen on the navigator, so its depth is 1 until something is
  // pushed on top. Tabs other than the summary are waited for by the readers tab's marker, so a
  // further tab would need a marker of its own.
  CrmScreen* openWith(const char* report, int tab = CrmScreen::kSummary) {
    // The answer has to be in place before the screen is made and loads, or the load would meet
    // the fallback's refusal and the marker would not appear.
    fake.on(QStringLiteral("get_crm_report.php"), FakeResponse::json(QByteArray(report)));
    auto* s = new CrmScreen;
    app->navigator()->replaceAll(s, Navigator::Transition::None);
    s->tabs()->setIndex(tab);
    const char* marker = tab == CrmScreen::kSummary ? "crmBasicNumbers" : "crmReaderLists";
    // The marker widget tells that the tab was built from the report. EXPECT is used because
    // ASSERT returns without a value and cannot stand in a function that returns the screen.
    EXPECT_TRUE(crmWait([&]() { return s->tabView(tab)->findChild<QWidget*>(QLatin1String(marker)); }));
    testsupport::settle();
    return s;
  }
  // Gives null while another kind of screen is on top, so a test can poll it until the pushed
  // screen arrives.
  template <typename T>
  T* topAs() {
    return dynamic_cast<T*>(app->navigator()->top());
  }
};

TEST_F(CrmReportTabsTest, TilesAgainstThePreviousPeriod) {
  CrmScreen* s = openWith(kTabsReport);
  QWidget* view = s->tabView(CrmScreen::kSummary);
  struct Tile {
    const char* key;
    double value;
    const char* delta;
    bool spark;
  };
  // Expected deltas, worked from the report: readers 150 against 100 is +50 %, seconds 1101
  // against 1000 is 10.1 % and shows as 10. A previous value of 0, an unreadable "x" or an absent
  // key all give the word for new, and 0 against 0 gives a dash. Sparklines belong to the three
  // measures that the trend entries carry.
  const Tile tiles[] = {
      {"readers", 150, "▲ ৫০%", true},
      {"seconds", 1101, "▲ ১০%", true},
      {"opens", 40, "＝ একই", true},
      {"completions", 12, "নতুন", false},
      {"avg_seconds_per_reader", 300, "নতুন", false},
      {"new_readers", 5, "＝ একই", false},
      {"new_users", 0, "—", false},
      {"stories_finished", 2, "নতুন", false},
  };
  for (const Tile& t : tiles) {
    SCOPED_TRACE(t.key);
    auto* tile = view->findChild<crm_lux::LuxStat*>(QStringLiteral("crmTile_") + QLatin1String(t.key));
    ASSERT_TRUE(tile);
    EXPECT_DOUBLE_EQ(tile->count()->value(), t.value);
    // The delta label has to exist for each tile, also where there is nothing to compare; the dash
    // is a text of its own and not an absent label.
    ASSERT_TRUE(tile->delta());
    EXPECT_EQ(tile->delta()->look().text, u8(t.delta));
    EXPECT_EQ(tile->spark() != nullptr, t.spark);
  }
  // The seconds tile holds the raw 1101 as its value but shows it as a duration, so its text is
  // checked apart from the number.
  EXPECT_EQ(view->findChild<crm_lux::LuxStat*>(QStringLiteral("crmTile_seconds"))->count()->text(),
            crm_lux::lxDur(1101));
}

TEST_F(CrmReportTabsTest, TrendMeasureWeekdayRingDropOffAndAdvice) {
  CrmScreen* s = openWith(kTabsReport);
  QWidget* view = s->tabView(CrmScreen::kSummary);
  auto* trend = view->findChild<QWidget*>(QStringLiteral("crmTrendPanel"));
  ASSERT_TRUE(trend);
  // The chart's object name is the letter m followed by the measure's key, so finding "mseconds"
  // or "mopens" also tells which measure is drawn.
  auto* chart = trend->findChild<crm_lux::LuxColumns*>(QStringLiteral("mseconds"));
  ASSERT_TRUE(chart);
  EXPECT_EQ(chart->columnCount(), 2);
  EXPECT_DOUBLE_EQ(chart->valueAt(0, 1), 601);
  // A column picked on the chart is forgotten with a new measure.
  QTest::mouseClick(chart, Qt::LeftButton, {}, chart->columnRect(1).center().toPoint());
  ASSERT_TRUE(chart->selected().has_value());
  auto chips = trend->findChildren<crm_lux::LuxChip*>();
  ASSERT_EQ(chips.size(), 3);
  EXPECT_EQ(chips[0]->label(), u8("সময়"));
  QTest::mouseClick(chips[1], Qt::LeftButton, {}, QPoint(10, 10));
  // The chosen measure is in the state as soon as the click returns, while the chart for it may
  // come later and is waited for.
  EXPECT_EQ(s->state()._metric, QStringLiteral("opens"));
  auto* opens = trend->findChild<crm_lux::LuxColumns*>(QStringLiteral("mopens"));
  ASSERT_TRUE(crmWait([&]() { return trend->findChild<crm_lux::LuxColumns*>(QStringLiteral("mopens")); }));
  // Looked up again after the wait, since the first lookup ran before it and may have found
  // nothing.
  opens = trend->findChild<crm_lux::LuxColumns*>(QStringLiteral("mopens"));
  EXPECT_FALSE(opens->selected().has_value());
  EXPECT_DOUBLE_EQ(opens->valueAt(0, 1), 9);
  EXPECT_TRUE(opens->legendTexts().value(0).startsWith(u8("খোলা")));
  // These are the chip pointers taken before the click, so the chips have to outlive the change of
  // measure and just change their selected look.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(chips[i]->isSelected(), i == 1) << i;
  EXPECT_EQ(chips[1]->color(), crm_lux::Lux::now().blue());

  // Monday leads (the eighth entry's 999 is ignored).
  auto* caption = view->findChild<CommText*>(QStringLiteral("crmWeekdayCaption"));
  ASSERT_TRUE(caption);
  EXPECT_TRUE(caption->text().startsWith(u8("সোমবার সবচেয়ে বেশি পড়া হয়")));
  EXPECT_EQ(view->findChild<crm::CrmWeekdayChart*>()->peak(), 1);

  EXPECT_EQ(view->findChild<crm_lux::LuxRing*>(QStringLiteral("crmLinkRing"))->centreText(), u8("৭৫%"));
  EXPECT_EQ(view->findChild<CommText*>(QStringLiteral("crmLinkText"))->text(),
            u8("মোট রেজিস্টার্ড ২০০ জনের মধ্যে কখনো অন্তত একবার পড়েছেন ১৫০ জন। বাকিরা শুধু অ্যাকাউন্ট খুলেছেন — "
               "\"এখনো পড়েননি\" ভাগ থেকে তাঁদের প্রথম গল্পে নিয়ে আসুন।"));

  const auto bars = view->findChildren<crm_lux::LuxBar*>(QStringLiteral("crmDropOff"));
  ASSERT_EQ(bars.size(), 2);
  // The same figure arrives once as a number and once as text: 42.7 is cut to 42 and fills 0.42 of
  // the bar, while "42.7" as text reads 0 and leaves the bar empty.
  EXPECT_DOUBLE_EQ(bars[0]->fraction(), 0.42);
  EXPECT_DOUBLE_EQ(bars[1]->fraction(), 0.0);

  QStringList advice;
  for (CommText* t : view->findChildren<CommText*>(QStringLiteral("crmAdvice"))) advice << t->text();
  // The lines on screen must equal what the advice function gives for the loaded data, in the same
  // order, so the panel adds and drops nothing.
  EXPECT_EQ(advice, crm::_adviceTips(s->state()._data));
  // The completion line stays out because 12 of 40 opens is exactly 30 %, which is not under the
  // limit.
  EXPECT_EQ(advice.size(), 3);  // rising time, lapsed readers, the drop-off story

  // A story with an id opens its analysis over the period; id 0 opens nothing.
  QTest::mouseClick(bars[1], Qt::LeftButton, {}, QPoint(20, 10));
  testsupport::settle();
  EXPECT_EQ(app->navigator()->depth(), 1);
  QTest::mouseClick(bars[0], Qt::LeftButton, {}, QPoint(20, 10));
  ASSERT_TRUE(crmWait([&]() { return topAs<CrmStoryDetailScreen>() != nullptr; }));
  auto* story = topAs<CrmStoryDetailScreen>();
  EXPECT_EQ(story->storyId(), 77);
  EXPECT_EQ(story->title(), u8("নদীর ওপারে আলো"));
  // The story screen gets the console's period, both ends included: seven days ending on the
  // pinned today.
  EXPECT_EQ(story->from(), QStringLiteral("2025-03-04"));
  EXPECT_EQ(story->to(), QStringLiteral("2025-03-10"));
}

TEST_F(CrmReportTabsTest, QuietPeriodShowsEmptyWeekdaysAndAnEmptyRing) {
  // This report has a week with one zero entry, a total of 0 users beside 3 who have read, and an
  // object where the drop-off list belongs. None of these may draw a chart, divide by zero or open
  // a panel.
  CrmScreen* s = openWith(R"({"success":true,"summary":{"readers":0},"weekday":[{"seconds":0}],
                             "total_users":0,"ever_read_users":3,"drop_off":{}})");
  QWidget* view = s->tabView(CrmScreen::kSummary);
  EXPECT_FALSE(view->findChild<crm::CrmWeekdayChart*>());
  // Other panels may show empty lines of their own, so the one for the weekdays is looked for by
  // its text.
  bool emptyShown = false;
  for (auto* e : view->findChildren<crm_lux::LuxEmpty*>())
    emptyShown = emptyShown || e->text() == u8("এই সময়ে কোনো পড়া নেই");
  EXPECT_TRUE(emptyShown);
  EXPECT_EQ(view->findChild<crm_lux::LuxRing*>(QStringLiteral("crmLinkRing"))->centreText(), u8("০%"));
  EXPECT_FALSE(view->findChild<QWidget*>(QStringLiteral("crmDropOffPanel")));
  // Sparklines need two points.
  EXPECT_FALSE(view->findChild<crm_lux::LuxStat*>(QStringLiteral("crmTile_readers"))->spark());
}

TEST_F(CrmReportTabsTest, WeekdayColumnsRiseOverTime) {
  // Animations have to be on before the screen is built, or the columns would stand at full height
  // from the start and there would be no rise to measure.
  AnimDriver::setAnimationsDisabled(false);
  CrmScreen* s = openWith(kTabsReport);
  auto* chart = s->tabView(CrmScreen::kSummary)->findChild<crm::CrmWeekdayChart*>();
  ASSERT_TRUE(chart);
  ASSERT_TRUE(crmWait([&]() { return chart->isVisible(); }));
  const double early = chart->barRect(1).height();
  // The virtual clock is moved by hand, so the heights belong to known moments: 300 ms falls
  // within the rise, and 2000 ms more is past its end.
  Clock::advance(300);
  const double mid = chart->barRect(1).height();
  Clock::advance(2000);
  const double end = chart->barRect(1).height();
  EXPECT_LT(early, mid);
  EXPECT_DOUBLE_EQ(end, 88);  // the whole share: 80 + 8
  // A day without reading keeps the base of 8. The other 80 is scaled by the day's share of the
  // peak, so Sunday with 0 of 50 stands at 8 and Monday with 50 of 50 at 88.
  EXPECT_DOUBLE_EQ(chart->barRect(0).height(), 8);
}

TEST_F(CrmReportTabsTest, ReadersSearchListsAndOpeners) {
  CrmScreen* s = openWith(kTabsReport, CrmScreen::kReaders);
  QWidget* view = s->tabView(CrmScreen::kReaders);
  auto* groups = view->findChild<crm::CrmSegmentsPlus*>();
  ASSERT_TRUE(groups);
  // The lists are looked up anew on each call, because a pointer kept across a search could point
  // to a panel that has since been replaced.
  const auto lists = [&]() { return view->findChild<QWidget*>(QStringLiteral("crmReaderLists")); };
  const auto topTitle = [&]() {
    return lists()->findChild<crm_lux::LuxTitle*>(QStringLiteral("crmTopTitle"));
  };
  // The rows a search lets in; those it leaves out are kept, hidden.
  const auto shown = [&](const char* name = nullptr) { return shownPeople(lists(), name); };
  const auto lapsedShown = [&]() {
    auto* panel = lists()->findChild<QWidget*>(QStringLiteral("crmLapsedPanel"));
    return panel && panel->isVisibleTo(lists());
  };
  auto rows = shown("crmTopReader");
  // The reader with id 0 is listed like the others; the id matters just when a row is opened.
  ASSERT_EQ(rows.size(), 4);
  EXPECT_EQ(rows[0]->avatar()->color(), QColor::fromRgba(0xFFE9C766));
  EXPECT_EQ(rows[3]->avatar()->color(), crm_lux::Lux::now().gold());
  // The title takes its 120 from lapsed_count and not from the rows sent. The report lists three
  // entries, and the one that is plain text gets no row, which leaves the two counted below.
  EXPECT_EQ(lists()->findChild<crm_lux::LuxTitle*>(QStringLiteral("crmLapsedTitle"))->label(),
            u8("পড়া ছেড়ে দিয়েছেন — ১২০ জন"));
  EXPECT_EQ(lists()->findChildren<crm_lux::LuxPersonRow*>(QStringLiteral("crmLapsedReader")).size(), 2);

  // The e-mail matches in any case; the groups and lapsed panels step aside.
  auto* search = view->findChild<crm_lux::LuxSearch*>(QStringLiteral("crmReaderSearch"));
  search->field()->setText(QStringLiteral("  Rafi.H "));
  // Rows of every kind are counted here, so the single one also shows that the lapsed readers'
  // rows have gone.
  ASSERT_TRUE(crmWait([&]() { return lists() && shown().size() == 1; }));
  rows = shown("crmTopReader");
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0]->name(), u8("রাফি হক"));
  // Rank follows the place among the rows let in: this reader is second in the report, but takes
  // the first colour while the search holds.
  EXPECT_EQ(rows[0]->avatar()->color(), QColor::fromRgba(0xFFE9C766));  // first of the filtered list
  EXPECT_EQ(topTitle()->desc(), u8("১ জন · এই সময়ে"));
  EXPECT_FALSE(groups->isVisibleTo(view));
  EXPECT_FALSE(lapsedShown());

  search->field()->setText(QStringLiteral("zzz"));
  ASSERT_TRUE(crmWait(
      [&]() { return lists() && lists()->findChild<crm_lux::LuxEmpty*>(QStringLiteral("crmTopEmpty")); }));
  EXPECT_EQ(lists()->findChild<crm_lux::LuxEmpty*>(QStringLiteral("crmTopEmpty"))->text(),
            u8("কাউকে পাওয়া যায়নি"));
  EXPECT_EQ(topTitle()->desc(), u8("০ জন · এই সময়ে"));
  EXPECT_TRUE(shown().isEmpty());

  // Cleared (blanks only): everything is back.
  search->field()->setText(QStringLiteral("   "));
  ASSERT_TRUE(crmWait([&]() { return lists() && lapsedShown(); }));
  EXPECT_TRUE(groups->isVisibleTo(view));

  // The search survives leaving the tab and coming back.
  search->field()->setText(QStringLiteral("NUSRAT"));
  // The tab is left straight after typing, with no wait, so the text has to be held by the screen
  // and not by the field, which goes with the tab.
  s->tabs()->setIndex(CrmScreen::kSummary);
  EXPECT_FALSE(s->tabView(CrmScreen::kReaders));
  s->tabs()->setIndex(CrmScreen::kReaders);
  // The tab's widget is gone once the tab is left, so the earlier pointers to it and to its
  // children must not be used from here on.
  view = s->tabView(CrmScreen::kReaders);
  ASSERT_TRUE(crmWait([&]() { return view->findChild<QWidget*>(QStringLiteral("crmReaderLists")); }));
  EXPECT_EQ(view->findChild<crm_lux::LuxSearch*>()->field()->text(), QStringLiteral("NUSRAT"));
  // The rows are placed with the tab's first layout.
  crmWait([&]() { return shownPeople(view, "crmTopReader").size() == 1; });
  rows = shownPeople(view, "crmTopReader");
  ASSERT_EQ(rows.size(), 1);

  // A row opens the reader's profile over the period.
  QTest::mouseClick(rows[0], Qt::LeftButton, {}, QPoint(40, 10));
  ASSERT_TRUE(crmWait([&]() { return topAs<CrmReaderProfileScreen>() != nullptr; }));
  EXPECT_EQ(topAs<CrmReaderProfileScreen>()->userId(), 11);
  EXPECT_EQ(topAs<CrmReaderProfileScreen>()->from(), QStringLiteral("2025-03-04"));
  app->navigator()->pop();
  // Id 0 opens nothing.
  s->_openReader(0);
  testsupport::settle();
  EXPECT_EQ(app->navigator()->depth(), 1);
}

// A key in the readers' search is one paint of the console, also the key that leaves nobody (the
// empty line shows in that paint) and the one that brings them back (the line gone in it).
TEST_F(CrmReportTabsTest, EachKeyInTheReadersSearchIsOnePaint) {
  CrmScreen* s = openWith(kTabsReport, CrmScreen::kReaders);
  QWidget* view = s->tabView(CrmScreen::kReaders);
  // The same field is used for the three keys, so it has to stay the same widget while the lists
  // change around it.
  auto* field = view->findChild<crm_lux::LuxSearch*>(QStringLiteral("crmReaderSearch"))->field();
  field->setFocus();
  testsupport::settle();
  const auto empty = [&]() { return view->findChild<crm_lux::LuxEmpty*>(QStringLiteral("crmTopEmpty")); };
  // The window's paints, and whether the empty line had painted by the end of each.
  struct Paints : QObject {
    QWidget* window = nullptr;
    int requests = 0;
    // Qt sends a window an UpdateRequest when it is due to repaint, so counting these counts the
    // window's paints. Returning false lets the event go on; returning true would stop the
    // painting itself.
    bool eventFilter(QObject* o, QEvent* e) override {
      if (o == window && e->type() == QEvent::UpdateRequest) ++requests;
      return false;
    }
  } paints;
  paints.window = view->window();
  paints.window->installEventFilter(&paints);
  struct Key {
    Qt::Key key;
    bool emptyShown;
  };
  // "n" keeps two readers in, "nz" leaves nobody, a backspace brings the two back.
  for (const Key& k : {Key{Qt::Key_N, false}, Key{Qt::Key_Z, true}, Key{Qt::Key_Backspace, false}}) {
    SCOPED_TRACE(int(k.key));
    paints.requests = 0;
    testsupport::PaintCounter emptyPaints;
    QTest::keyClick(field, k.key);
    // The empty line is there as soon as the key has been handled. The counter has to be attached
    // before settling, because the paint it counts happens in there.
    if (empty()) empty()->installEventFilter(&emptyPaints);
    testsupport::settle();
    // Exactly one paint: two would mean that the rows and the empty line changed in separate
    // frames, and none that the key did not show at all.
    EXPECT_EQ(paints.requests, 1);
    EXPECT_EQ(empty() && empty()->isVisible(), k.emptyShown);
    if (k.emptyShown) {
      EXPECT_EQ(emptyPaints.paints, 1);
    }
  }
  paints.window->removeEventFilter(&paints);
}

TEST_F(CrmReportTabsTest, NoMatchCountsNobody) {
  CrmScreen* s = openWith(kTabsReport, CrmScreen::kReaders);
  // The query is set on the screen itself and not typed, so this covers the path that does not
  // start in the search field.
  s->setQuery(QStringLiteral("কেউনেই"));
  QWidget* view = s->tabView(CrmScreen::kReaders);
  ASSERT_TRUE(crmWait([&]() {
    auto* l = view->findChild<QWidget*>(QStringLiteral("crmReaderLists"));
    return l && l->findChild<crm_lux::LuxEmpty*>(QStringLiteral("crmTopEmpty"));
  }));
  auto* title = view->findChild<crm_lux::LuxTitle*>(QStringLiteral("crmTopTitle"));
  EXPECT_EQ(title->desc(), u8("০ জন · এই সময়ে"));
}

// Three hundred readers: the rows are made as they come near the view, a search lets rows in and out
// without making or deleting any, and a reload keeps what was typed, the focus and the place.
TEST_F(CrmReportTabsTest, ManyReadersFilterInPlaceAndAReloadKeepsTheSearchAndThePlace) {
  std::string readers;
  // Ids run from 1 to 300 in report order, odd ones with a yahoo address and even ones with gmail,
  // so searching "yahoo" must let in exactly the odd half.
  for (int i = 1; i <= 300; ++i) {
    if (i > 1) readers += ',';
    readers += R"({"id":)" + std::to_string(i) + R"(,"name":"পাঠক )" + std::to_string(i) + R"(","email":"p)" +
               std::to_string(i) + (i % 2 ? "@yahoo.com" : "@gmail.com") + R"(","secs":)" +
               std::to_string(5000 - i) + "}";
  }
  const std::string report = R"({"success":true,"summary":{"readers":300},"lapsed_count":1,"readers":[)" +
                             readers + R"(],"lapsed":[{"id":900,"name":"তানভীর","email":"t@x.y"}]})";
  CrmScreen* s = openWith(report.c_str(), CrmScreen::kReaders);
  QWidget* view = s->tabView(CrmScreen::kReaders);
  auto* list = view->findChild<ScrollList*>(QStringLiteral("crmReadersList"));
  // The list may be a named child of the tab or the tab's own widget; both are accepted.
  if (!list) list = qobject_cast<ScrollList*>(view);
  ASSERT_TRUE(list);
  const auto column = [&]() { return view->findChild<KeptColumn*>(QStringLiteral("crmTopRows")); };
  ASSERT_TRUE(column());
  EXPECT_EQ(column()->count(), 300);
  // The column knows all 300 entries, but has made widgets for a small part of them. Tests that
  // look at widgets therefore see just the rows near the view.
  EXPECT_LT(column()->madeCount(), 60);
  // Asks the column about its entries and not the widgets, so rows that were not made yet are
  // counted too. Index plus one is the reader's id, given how the report was built.
  const auto letIn = [&]() {
    QList<int> ids;
    for (int i = 0; i < column()->count(); ++i)
      if (column()->isIn(column()->item(i))) ids << i + 1;
    return ids;
  };
  const auto names = [&]() {
    QStringList out;
    for (auto* row : shownPeople(view, "crmTopReader")) out << row->name();
    return out;
  };

  // Scrolling down makes more rows before the pointers are taken, so the later check covers rows
  // far from the top as well.
  list->setOffset(1500);
  testsupport::settle();
  ASSERT_EQ(list->offset(), 1500);
  ASSERT_FALSE(names().isEmpty());
  // A QPointer turns null when its widget is deleted, which is how the checks after the keys can
  // tell a hidden row from a deleted one.
  QList<QPointer<QWidget>> made;
  for (auto* row : view->findChildren<crm_lux::LuxPersonRow*>(QStringLiteral("crmTopReader"))) made << row;

  auto* field = view->findChild<crm_lux::LuxSearch*>(QStringLiteral("crmReaderSearch"))->field();
  field->setFocus();
  list->setOffset(0);
  testsupport::settle();
  QTest::keyClicks(field, QStringLiteral("yahoo"));
  testsupport::settle();
  QList<int> odd;
  for (int i = 1; i <= 300; i += 2) odd << i;
  EXPECT_EQ(letIn(), odd);
  ASSERT_FALSE(names().isEmpty());
  EXPECT_EQ(names().first(), u8("পাঠক 1"));
  EXPECT_EQ(shownPeople(view, "crmTopReader").first()->avatar()->color(), QColor::fromRgba(0xFFE9C766));
  EXPECT_EQ(shownPeople(view, "crmTopReader").value(3)->avatar()->color(), crm_lux::Lux::now().gold());
  // The name's word and its space are five characters, so mid(5) leaves the number, which must be
  // odd.
  for (const QString& n : names()) EXPECT_EQ(n.mid(5).toInt() % 2, 1) << n.toStdString();
  EXPECT_EQ(view->findChild<crm_lux::LuxTitle*>(QStringLiteral("crmTopTitle"))->desc(),
            u8("১৫০ জন · এই সময়ে"));
  // Nothing made before the keys was deleted by them.
  for (const QPointer<QWidget>& row : made) EXPECT_TRUE(row);
  EXPECT_TRUE(field->hasFocus());

  // Five backspaces, one for each letter of "yahoo", go back through the partial queries to none,
  // and rank colours return to the full order: the second row is reader 2 again.
  for (int i = 0; i < 5; ++i) QTest::keyClick(field, Qt::Key_Backspace);
  testsupport::settle();
  EXPECT_EQ(letIn().size(), 300);
  for (const QPointer<QWidget>& row : made) EXPECT_TRUE(row);
  EXPECT_EQ(shownPeople(view, "crmTopReader").value(1)->avatar()->color(), QColor::fromRgba(0xFFC9CED6));

  // A reload: the typed text, the focus and the place hold; the search still applies.
  QTest::keyClicks(field, QStringLiteral("yahoo"));
  list->setOffset(900);
  testsupport::settle();
  ASSERT_EQ(list->offset(), 900);
  // The same report is loaded again, and run waits for the load to end. Ids and query are
  // unchanged, so offset 900 within the filtered list still means the same place.
  ASSERT_TRUE(testsupport::run(s->_load()));
  testsupport::settle();
  EXPECT_EQ(field->text(), QStringLiteral("yahoo"));
  EXPECT_TRUE(field->hasFocus());
  EXPECT_EQ(list->offset(), 900);
  EXPECT_EQ(letIn(), odd);
  ASSERT_FALSE(names().isEmpty());
  for (const QString& n : names()) EXPECT_EQ(n.mid(5).toInt() % 2, 1) << n.toStdString();
}

// A key that shrinks the readers' panel to a few rows: its frame shows them in their rank colours
// with the panel filled straight, and the panel's picture for the new size is drawn between frames,
// not in that frame; what was typed and the focus stay.
// A report's own turn does not read the readers' searched texts (thousands of rows): a key that
// comes in that turn, before they are read between frames, still finds readers by name and by
// e-mail in any case, and the texts read later find the same.
TEST_F(CrmReportTabsTest, AKeyBeforeTheSearchedTextsAreReadStillFindsReadersByNameAndEmail) {
  std::string readers;
  // Numbers divisible by 3 get one name (200 readers) and the rest the other (400). Addresses have
  // capitals in them, so a match on typed lower case shows that the case is ignored.
  for (int i = 1; i <= 600; ++i) {
    if (i > 1) readers += ',';
    readers += R"({"id":)" + std::to_string(i) + R"(,"name":")" + (i % 3 ? "নুসরাত" : "তানভীর") + " " +
               std::to_string(i) + R"(","email":"Reader)" + std::to_string(i) +
               (i % 2 ? "@Yahoo.com" : "@gmail.com") + R"(","secs":)" + std::to_string(9000 - i) + "}";
  }
  const std::string report = R"({"success":true,"summary":{"readers":600},"readers":[)" + readers + "]}";
  CrmScreen* s = openWith(report.c_str(), CrmScreen::kReaders);
  QWidget* view = s->tabView(CrmScreen::kReaders);
  const auto column = [&]() { return view->findChild<KeptColumn*>(QStringLiteral("crmTopRows")); };
  ASSERT_TRUE(column());
  const auto letIn = [&]() {
    int n = 0;
    for (int i = 0; i < column()->count(); ++i) n += column()->isIn(column()->item(i));
    return n;
  };
  auto* field = view->findChild<crm_lux::LuxSearch*>(QStringLiteral("crmReaderSearch"))->field();
  field->setFocus();
  // Expected counts: "YAHOO" finds the 300 odd readers, and "reader59" finds 59 and 590 to 599,
  // which is 11. The name followed by 1 finds numbers that begin with 1 and are not divisible by
  // 3: 1 itself, 7 of 10–19 and 67 of 100–199, together 75.
  const struct {
    const char* typed;
    int readers;
  } keys[] = {{"তানভীর", 200}, {"YAHOO", 300}, {"reader59", 11}, {"নুসরাত 1", 75}, {"nobody", 0}, {"", 600}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.typed);
    // A fresh load in each round brings back the state in which the searched texts are not read
    // yet. Nothing may settle between this line and the typing, or the early path would not be
    // tested.
    ASSERT_TRUE(testsupport::run(s->_load()));
    field->setText(u8(k.typed));  // in the report's own turn
    EXPECT_EQ(letIn(), k.readers);
    testsupport::settle();
    EXPECT_EQ(letIn(), k.readers);
    // Setting a line edit to the text it already has signals no change, so it is cleared first to
    // make the search run again.
    field->clear();
    field->setText(u8(k.typed));  // by the texts read between frames
    EXPECT_EQ(letIn(), k.readers);
  }
  EXPECT_TRUE(field->hasFocus());
}

TEST_F(CrmReportTabsTest, AKeyThatShrinksTheReadersPanelDrawsItsPictureBetweenFrames) {
  std::string readers;
  for (int i = 1; i <= 300; ++i) {
    if (i > 1) readers += ',';
    readers += R"({"id":)" + std::to_string(i) + R"(,"name":"পাঠক )" + std::to_string(i) + R"(","email":"p)" +
               std::to_string(i) + R"(@mail.com","secs":)" + std::to_string(5000 - i) + "}";
  }
  const std::string report =
      R"({"success":true,"summary":{"readers":300},"readers":[)" + readers + R"(],"lapsed":[]})";
  CrmScreen* s = openWith(report.c_str(), CrmScreen::kReaders);
  QWidget* view = s->tabView(CrmScreen::kReaders);
  auto* panel = view->findChild<crm_lux::LuxPanel*>(QStringLiteral("crmTopPanel"));
  ASSERT_TRUE(panel);
  auto* field = view->findChild<crm_lux::LuxSearch*>(QStringLiteral("crmReaderSearch"))->field();
  field->setFocus();
  QTest::keyClicks(field, QStringLiteral("p3"));
  testsupport::settle();
  // "p3" finds 3, 30–39 and 300: a panel tall enough for its picture to be kept.
  ASSERT_EQ(shownPeople(view, "crmTopReader").size(), 12);
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return panel->hasFace(); }));
  testsupport::PaintCounter panelPaints;
  panel->installEventFilter(&panelPaints);
  QTest::keyClick(field, Qt::Key_0);
  // The key's frame alone: its layouts and paints, no turn of the event loop after them.
  for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents();
  panel->removeEventFilter(&panelPaints);
  EXPECT_GT(panelPaints.paints, 0);
  // The picture for the twelve rows no longer fits the smaller panel and is dropped, and the new
  // one is not drawn yet. The paints counted above therefore came from filling the panel directly.
  EXPECT_FALSE(panel->hasFace());
  QStringList names;
  for (auto* row : shownPeople(view, "crmTopReader")) names << row->name();
  EXPECT_EQ(names, QStringList({u8("পাঠক 30"), u8("পাঠক 300")}));
  EXPECT_EQ(shownPeople(view, "crmTopReader").value(0)->avatar()->color(), QColor::fromRgba(0xFFE9C766));
  EXPECT_EQ(shownPeople(view, "crmTopReader").value(1)->avatar()->color(), QColor::fromRgba(0xFFC9CED6));
  // Once the event loop turns again, the picture for the new size has to arrive; without this
  // check a panel that stayed without one would pass.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return panel->hasFace(); }));
  EXPECT_EQ(field->text(), QStringLiteral("p30"));
  EXPECT_TRUE(field->hasFocus());
}

// A reload whose report changed one reader: the rows on show that came back equal keep their widgets
// and paint nothing, the changed one is made anew with its new figures, the panels stay, and the
// place and the focus hold. A report whose lapsed count changed makes the lists anew.
TEST_F(CrmReportTabsTest, AReloadKeepsTheRowsThatCameBackEqual) {
  // Builds reports that differ in two places: the seconds of reader 6 and the lapsed count. The
  // remaining rows come out identical on each call, which is what lets their widgets be kept.
  const auto reportOf = [](int changedSecs, int lapsedCount) {
    std::string readers;
    for (int i = 1; i <= 200; ++i) {
      if (i > 1) readers += ',';
      readers += R"({"id":)" + std::to_string(i) + R"(,"name":"পাঠক )" + std::to_string(i) +
                 R"(","email":"p)" + std::to_string(i) + R"(@x.y","secs":)" +
                 std::to_string(i == 6 ? changedSecs : 5000 - i) + "}";
    }
    return R"({"success":true,"summary":{"readers":200},"lapsed_count":)" + std::to_string(lapsedCount) +
           R"(,"readers":[)" + readers + R"(],"lapsed":[{"id":900,"name":"তানভীর","email":"t@x.y"}]})";
  };
  // 4994 is what the rule 5000 - i gives for reader 6, so the first report has no odd row in it.
  const std::string first = reportOf(4994, 1);
  CrmScreen* s = openWith(first.c_str(), CrmScreen::kReaders);
  QWidget* view = s->tabView(CrmScreen::kReaders);
  auto* list = qobject_cast<ScrollList*>(view);
  ASSERT_TRUE(list);
  list->setOffset(200);
  testsupport::settle();
  // The offset is read back after settling, and later compared with itself, so the test does not
  // depend on the list stopping at exactly 200.
  const int place = list->offset();
  ASSERT_GT(place, 0);
  auto* field = view->findChild<crm_lux::LuxSearch*>(QStringLiteral("crmReaderSearch"))->field();
  field->setFocus();
  // Rows made just outside the view also count as shown, so their rectangles are checked against
  // the viewport. The map goes by name, as the widget behind a name may change with a reload.
  const auto onScreen = [&]() {
    QHash<QString, crm_lux::LuxPersonRow*> out;
    for (auto* row : shownPeople(view, "crmTopReader"))
      if (QRect(row->mapTo(list->viewport(), QPoint()), row->size()).intersects(list->viewport()->rect()))
        out.insert(row->name(), row);
    return out;
  };
  const auto before = onScreen();
  ASSERT_TRUE(before.contains(u8("পাঠক 6")));
  ASSERT_GE(before.size(), 4);
  QPointer<QWidget> panel = view->findChild<QWidget*>(QStringLiteral("crmLapsedPanel"));
  ASSERT_TRUE(panel);
  // What the opening left to delete goes first: its going repaints the window.
  testsupport::settleAndReap();
  // One counter serves all the kept rows, so a single paint of any of them breaks the zero
  // expected below. Reader 6 is left out, since its row does have to change.
  testsupport::PaintCounter painted;
  QList<QPointer<crm_lux::LuxPersonRow>> kept;
  for (auto it = before.cbegin(); it != before.cend(); ++it)
    if (it.key() != u8("পাঠক 6")) {
      kept << it.value();
      it.value()->installEventFilter(&painted);
    }
  QPointer<crm_lux::LuxPersonRow> changed = before.value(u8("পাঠক 6"));

  const std::string second = reportOf(61, 1);
  fake.on(QStringLiteral("get_crm_report.php"), FakeResponse::json(QByteArray(second.c_str())));
  ASSERT_TRUE(testsupport::run(s->_load()));
  // Widgets given up by the reload may wait for deletion, and reaping carries it out. Otherwise
  // the pointer to the old row of reader 6 could still be set when it is checked.
  testsupport::settleAndReap();
  EXPECT_EQ(list->offset(), place);
  EXPECT_TRUE(field->hasFocus());
  EXPECT_EQ(painted.paints, 0);
  const auto after = onScreen();
  EXPECT_EQ(after.size(), before.size());
  for (const QPointer<crm_lux::LuxPersonRow>& row : kept) {
    ASSERT_TRUE(row);
    // Being alive is not enough: the widget on screen under that name must be the very one from
    // before, not a second one beside a leftover.
    EXPECT_EQ(after.value(row->name()), row.data());
  }
  EXPECT_FALSE(changed);
  ASSERT_TRUE(after.value(u8("পাঠক 6")));
  EXPECT_EQ(after.value(u8("পাঠক 6"))->trailing(), crm_lux::lxDur(61));
  EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("crmLapsedPanel")), panel.data());

  // Just the count goes from 1 to 2; the lapsed list still holds one entry. That change alone has
  // to replace the panel, and the place and the focus must hold through the rebuild as well.
  const std::string third = reportOf(61, 2);
  fake.on(QStringLiteral("get_crm_report.php"), FakeResponse::json(QByteArray(third.c_str())));
  ASSERT_TRUE(testsupport::run(s->_load()));
  testsupport::settleAndReap();
  EXPECT_FALSE(panel);
  EXPECT_EQ(view->findChild<crm_lux::LuxTitle*>(QStringLiteral("crmLapsedTitle"))->label(),
            u8("পড়া ছেড়ে দিয়েছেন — ২ জন"));
  EXPECT_EQ(list->offset(), place);
  EXPECT_TRUE(field->hasFocus());
}

}  // namespace
