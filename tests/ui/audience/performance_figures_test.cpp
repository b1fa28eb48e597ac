// The writer's performance figures as pure functions: the readers of values, durations, hour and
// month labels, book health, milestones, tips, the peak hour and drop-off bucket, the grid's
// geometry and the hero's figures.
#include <gtest/gtest.h>

#include "core/hour_span.h"
#include "screens/audience/performance_figures.h"
#include "support/test_support.h"
#include "widgets/lux/lux_ui.h"
#include "core/json_fields.h"

namespace {

using testsupport::u8;

// The parse result is dereferenced without a check, so the literal passed in has to be valid JSON.
Json perfJson(const char* text) { return *json::parse(QByteArray(text)); }

TEST(PerformanceFigures, ReadersOfValues) {
  // Quoted entries are JSON text, bare ones JSON numbers, and the two follow different rules: the
  // text "12.5" is not a whole number and counts 0, while the number 12.9 is cut to 12.
  const std::pair<const char*, qint64> ints[] = {{"\"12\"", 12}, {"\"12.5\"", 0}, {"null", 0}, {"12.9", 12},
                                                 {"true", 0},    {"[1]", 0},      {"-4", -4}};
  for (const auto& [text, want] : ints) EXPECT_EQ(asCount(perfJson(text)), want) << text;
  // The text "inf" has to read 0 like unreadable text, so that an infinite value cannot enter
  // later arithmetic.
  const std::pair<const char*, double> reals[] = {{"\"4.5\"", 4.5}, {"\"abc\"", 0}, {"null", 0},
                                                  {"3", 3},         {"\"inf\"", 0}, {"{}", 0}};
  for (const auto& [text, want] : reals) EXPECT_DOUBLE_EQ(asDouble(perfJson(text)), want) << text;
  EXPECT_EQ(asMap(perfJson("[1]")), Json::object());
  // Entries that are not maps turn into empty maps instead of dropping out: three entries in give
  // three out, and positions still match the source list.
  EXPECT_EQ(mapsArrayOf(perfJson(R"([{"a":1},2,"x"])")), perfJson(R"([{"a":1},{},{}])"));
  EXPECT_EQ(mapsArrayOf(perfJson(R"({"a":1})")), Json::array());
  // An unreadable entry keeps its place as 0: the text "2.5" and null give 0, the number 3.7 gives
  // 3. Text holding a comma is not a list and is not split.
  EXPECT_EQ(perf::_li(perfJson(R"([1,"2","2.5",null,3.7])")), (QList<qint64>{1, 2, 0, 0, 3}));
  EXPECT_TRUE(perf::_li(perfJson("\"1,2\"")).isEmpty());
}

TEST(PerformanceFigures, DurationsHoursAndMonths) {
  // Seconds are dropped, and from 100 hours on the minutes too: 359999 s is 99 h 59 min, while
  // 4000000 s shows as 1,111 hours. From 1 to 59 s the label is "less than a minute"; zero and
  // negative input show 0 minutes.
  const std::pair<qint64, const char*> durs[] = {
      {45, "১ মিনিটের কম"}, {3000, "৫০ মিনিট"},      {7320, "২ ঘণ্টা ২ মি."},    {7200, "২ ঘণ্টা"},
      {360000, "১০০ ঘণ্টা"}, {0, "০ মিনিট"},          {-5, "০ মিনিট"},           {59, "১ মিনিটের কম"},
      {60, "১ মিনিট"},      {4000000, "১,১১১ ঘণ্টা"}, {359999, "৯৯ ঘণ্টা ৫৯ মি."}};
  for (const auto& [s, want] : durs) EXPECT_EQ(perf::_dur(s), u8(want)) << s;
  // The label spans h to h + 1 on a twelve-hour clock, so 0 and 12 both start at 12 and 23 ends at
  // 12. The word for the part of the day follows the starting hour: 11 is still morning, 3 is
  // night, 4 is morning.
  const std::pair<int, const char*> hours[] = {
      {21, "রাত ৯টা–১০টা"}, {11, "সকাল ১১টা–১২টা"}, {0, "রাত ১২টা–১টা"},
      {12, "দুপুর ১২টা–১টা"}, {18, "সন্ধ্যা ৬টা–৭টা"},  {3, "রাত ৩টা–৪টা"},
      {4, "সকাল ৪টা–৫টা"},  {15, "বিকেল ৩টা–৪টা"},  {23, "রাত ১১টা–১২টা"}};
  for (const auto& [h, want] : hours) EXPECT_EQ(hourSpanLabel(h), u8(want)) << h;
  // The month is held within 1 to 12: 13 becomes December, 0 and the unreadable "xx" become
  // January. Text that is not exactly a year and a month comes back unchanged.
  const std::pair<const char*, const char*> months[] = {
      {"2025-03", "মার্চ ২০২৫"}, {"2025-13", "ডিসেম্বর ২০২৫"}, {"2025-xx", "জানুয়ারি ২০২৫"},
      {"2025", "2025"},         {"2025-0", "জানুয়ারি ২০২৫"},  {"2025-03-01", "2025-03-01"}};
  for (const auto& [ym, want] : months) EXPECT_EQ(perf::_monthLabel(u8(ym)), u8(want)) << ym;
}

TEST(PerformanceFigures, BookHealth) {
  struct Case {
    const char* book;
    std::optional<double> score;
    const char* label;
    const char* percent;
  };
  // The expected scores fit 0.4 × completion / 100 + 0.4 × rating / 5 + 0.2 × saves per reader,
  // with the last share capped at 1. A missing or null completion counts as half, and so does a
  // rating of 0. First row: 0.2 + 0.2 + 0.2 × 2/8 = 0.45.
  const Case cases[] = {
      {R"({"readers":8,"saves":2,"rating":0})", 0.45, "মনোযোগ দিন", "৪৫"},
      {R"({"readers":20,"completion":80,"rating":4})", 0.64, "ভালো", "৬৪"},
      {R"({"readers":1,"completion":100,"rating":5,"saves":3})", 1.0, "দারুণ", "১০০"},
      {R"({"readers":0,"rating_count":0})", std::nullopt, "নতুন", "—"},
      {R"({})", std::nullopt, "নতুন", "—"},
      // Rated by someone who is not counted as a reader: scored, save share 0.
      {R"({"readers":0,"rating_count":2,"rating":"4.5","completion":null})", 0.56, "ভালো", "৫৬"},
      // Completion is not clamped: the score passes 1.
      {R"({"readers":10,"completion":150,"rating":5,"saves":10})", 1.2, "দারুণ", "১২০"},
      // Text completion that is not whole reads 0.
      {R"({"readers":10,"completion":"70.5","rating":5,"saves":0})", 0.4, "মনোযোগ দিন", "৪০"},
  };
  const LuxColors dark(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.book);
    const perf::Health h = perf::_health(perfJson(c.book));
    // This has to stop the test on a mismatch, because the score is dereferenced below whenever
    // the case expects one.
    ASSERT_EQ(h.score.has_value(), c.score.has_value());
    if (c.score) {
      EXPECT_NEAR(*h.score, *c.score, 1e-9);
    }
    EXPECT_EQ(h.label(), u8(c.label));
    EXPECT_EQ(h.percentText(), u8(c.percent));
  }
  // With no saves the score is 0.4 + 0.4 + 0 = 0.8, which is enough for green.
  EXPECT_EQ(perf::_health(perfJson(R"({"readers":1,"completion":100,"rating":5})")).colour(dark),
            dark.green());
  EXPECT_EQ(perf::_health(perfJson("{}")).colour(dark), dark.textMuted());
  EXPECT_EQ(perf::_health(perfJson(R"({"readers":8})")).colour(dark), dark.amber());
}

TEST(PerformanceFigures, Milestones) {
  auto badges = perf::_badges(perfJson(R"({"views":9})"), Json::object());
  ASSERT_EQ(badges.size(), perf::kBadgeCount);
  EXPECT_EQ(perf::_reachedCount(badges), 0);
  int next = perf::_nextBadge(badges);
  EXPECT_EQ(next, 0);
  // Progress is value over goal: 9 of 10 views is 0.9, one view short.
  EXPECT_DOUBLE_EQ(badges[next].progress(), 0.9);
  EXPECT_EQ(badges[next].goal - badges[next].value, 1);
  // Everything 0: every progress is 0 and the first badge is next.
  badges = perf::_badges(Json::object(), Json::object());
  EXPECT_EQ(perf::_nextBadge(badges), 0);
  EXPECT_EQ(perf::_reachedCount(badges), 0);
  // Exactly 10 views reach badge 1; the higher progress wins over the table order.
  badges = perf::_badges(perfJson(R"({"views":10,"followers":40})"), perfJson(R"({"readers":{"all":"30"}})"));
  EXPECT_TRUE(badges[0].reached());
  // A reached badge is out of the running, so badge 0 with its 10 of 10 does not win over 40/50 =
  // 0.8 and 30/50 = 0.6.
  EXPECT_EQ(perf::_nextBadge(badges), 8);  // 40 of 50 followers beats 30 of 50 readers
  EXPECT_EQ(badges[7].title, u8("প্রথম ভক্ত"));
  // All reached: no next badge.
  badges = perf::_badges(perfJson(R"({"views":100000,"followers":500,"likes":25})"),
                         perfJson(R"({"readers":{"all":500},"lines_total":10})"));
  EXPECT_EQ(perf::_reachedCount(badges), 12);
  // The -1 is not an index, so it has to be checked before the list is read with it.
  EXPECT_EQ(perf::_nextBadge(badges), -1);
}

// The emoji serves as the identity of a tip, so the tables can compare which tips appear, and in
// what order, without their texts.
QStringList tipEmojis(const Json& totals, const Json& insights) {
  QStringList out;
  for (const perf::Tip& t : perf::_tips(totals, insights)) out << t.emoji;
  return out;
}

TEST(PerformanceFigures, Tips) {
  // Fifty followers keep the follower tip out, so each row below shows the effect of its insights
  // alone.
  const Json many = perfJson(R"({"followers":50})");
  struct Case {
    const char* insights;
    QStringList emojis;
  };
  // Splits sum over two hours of an otherwise empty day, an odd remainder going to peakB. The two
  // hours must differ, or the second assignment overwrites the first.
  auto hours24 = [](int peakA, int peakB, int sum) {
    Json h = Json::array();
    for (int i = 0; i < 24; ++i) h.push_back(0);
    h[size_t(peakA)] = sum / 2;
    h[size_t(peakB)] = sum - sum / 2;
    return h;
  };
  // The sparkle stands where no other tip applies. Rows sit around the limits: 4 starters are too
  // few and 5 are enough; 1 of 5 finishing warns, 3 of 5 praises, 5 of 10 does neither. For stars,
  // the first two entries hold 3 of 10 in the row that gives a tip and 2 of 10 in the one that
  // does not.
  const std::vector<std::pair<Json, QStringList>> cases = {
      {perfJson(R"({"completion":{"started":4,"finished":0}})"), {u8("✨")}},
      {perfJson(R"({"completion":{"started":5,"finished":1}})"), {u8("🎣")}},
      {perfJson(R"({"completion":{"started":5,"finished":3}})"), {u8("🏆")}},
      {perfJson(R"({"completion":{"started":10,"finished":5}})"), {u8("✨")}},
      {Json{{"hours", Json(std::vector<int>(23, 1))}}, {u8("✨")}},
      {Json{{"hours", hours24(3, 9, 4)}}, {u8("✨")}},
      {perfJson(R"({"stars":[2,1,0,3,4]})"), {u8("🧭")}},
      {perfJson(R"({"stars":[1,1,0,4,4]})"), {u8("✨")}},
      {perfJson(R"({"lines_total":1234})"), {u8("✍️")}},
      {perfJson(R"({"readers":{"loyal":"3"}})"), {u8("🔁")}},
  };
  for (const auto& [insights, want] : cases)
    EXPECT_EQ(tipEmojis(many, insights), want) << json::dump(insights).data();
  // Followers 9 give the tip, 10 do not.
  EXPECT_EQ(tipEmojis(perfJson(R"({"followers":9})"), Json::object()), QStringList{u8("💜")});
  EXPECT_EQ(tipEmojis(perfJson(R"({"followers":10})"), Json::object()), QStringList{u8("✨")});
  // Two equal peaks name the earlier hour.
  const auto tips = perf::_tips(many, Json{{"hours", hours24(21, 7, 10)}});
  // Ten readings split into 5 at hour 21 and 5 at hour 7. One tip in all: the fallback is not
  // added beside a real one.
  ASSERT_EQ(tips.size(), 1);
  EXPECT_TRUE(tips[0].text.contains(u8("সকাল ৭টা–৮টা"))) << tips[0].text.toStdString();
  // All six conditions: six tips in order; the lines count with commas.
  Json all = Json{{"completion", perfJson(R"({"started":10,"finished":1})")},
                  {"lines_total", 1234},
                  {"hours", hours24(2, 5, 20)},
                  {"stars", perfJson("[5,5,0,0,0]")},
                  {"readers", perfJson(R"({"loyal":2})")}};
  const auto six = perf::_tips(perfJson(R"({"followers":0})"), all);
  QStringList emojis;
  for (const auto& t : six) emojis << t.emoji;
  EXPECT_EQ(emojis, (QStringList{u8("🎣"), u8("✍️"), u8("🕘"), u8("🧭"), u8("💜"), u8("🔁")}));
  EXPECT_TRUE(six[1].text.contains(u8("১,২৩৪টি লাইন")));
  EXPECT_TRUE(six[3].text.contains(u8("\"কমেন্ট\" ট্যাবে")));
  EXPECT_LE(six.size(), perf::kMaxTips);
}

TEST(PerformanceFigures, PeakHourBucketsAndGrid) {
  // A day without readings also answers 0, so the result alone does not tell midnight from no
  // data.
  EXPECT_EQ(perf::_peakHour(QList<qint64>(24, 0)), 0);
  QList<qint64> h(24, 1);
  h[20] = 9;
  h[5] = 9;
  EXPECT_EQ(perf::_peakHour(h), 5);
  // A list that is not 24 long is replaced whole by zeros, so its two values are not kept and
  // indexing by hour stays in range.
  EXPECT_EQ(perf::_hours(perfJson("[1,2]")), QList<qint64>(24, 0));
  // The answer is the fullest of the first four buckets, the earlier one on a tie: 9 at index 1
  // beats 9 at index 2. The fifth bucket does not compete, and with the first four at 0, or a list
  // that is not five long, there is no answer.
  EXPECT_EQ(perf::_dropOffBucket({5, 9, 9, 2, 7}), 1);
  EXPECT_EQ(perf::bucketLabel(1), u8("২৫–৫০%"));
  EXPECT_EQ(perf::_dropOffBucket({0, 0, 0, 0, 7}), -1);
  EXPECT_EQ(perf::_dropOffBucket({5, 9, 9, 2}), -1);
  // Grid: 2 columns up to 759, 4 from 760; cells floor((w − gaps) / n).
  const std::tuple<int, int, int> grid[] = {{400, 2, 195}, {728, 2, 359}, {760, 4, 182}, {948, 4, 229}};
  // The numbers fit gaps of 10: (400 − 10) / 2 = 195, and (760 − 30) / 4 = 182.5, cut to 182.
  for (const auto& [w, cols, cell] : grid) {
    EXPECT_EQ(perf::gridColumns(w), cols) << w;
    EXPECT_EQ(perf::gridCellWidth(w), cell) << w;
  }
  EXPECT_TRUE(perf::wideColumn(760));
  EXPECT_FALSE(perf::wideColumn(759));
}

TEST(PerformanceFigures, HeroFigures) {
  // No trend30 and an empty trend: no line, the short caption names 0 days and 0 views.
  auto f = perf::_heroFigures(Json::object(), Json::array());
  EXPECT_FALSE(f.drawsLine());
  EXPECT_EQ(f.caption(), u8("গত ০ দিনে ০ ভিউ"));
  EXPECT_TRUE(f.changeText().isEmpty());
  EXPECT_FALSE(f.hasRank);
  // The overview's trend stands in for an empty trend30; all zeros draw no line.
  f = perf::_heroFigures(perfJson(R"({"trend30":[]})"), perfJson(R"([{"v":0},{"v":"0"}])"));
  EXPECT_EQ(f.series.size(), 2);
  EXPECT_FALSE(f.drawsLine());
  // prev30 of 0: no pill, the 30-day caption without its second part.
  f = perf::_heroFigures(perfJson(R"({"trend30":[{"v":1200},{"v":34}],"prev30":0})"), Json::array());
  // The caption adds up the points, 1200 + 34 = 1,234, and says 30 days because trend30 was given,
  // although it holds two points.
  EXPECT_TRUE(f.drawsLine());
  EXPECT_TRUE(f.changeText().isEmpty());
  EXPECT_EQ(f.caption(), u8("গত ৩০ দিনে ১,২৩৪ ভিউ"));
  // −12.5 % shows ▼ ১৩%; 0 % shows ▲ ০%.
  f = perf::_heroFigures(perfJson(R"({"trend30":[{"v":35},{"v":0}],"prev30":40})"), Json::array());
  // (35 − 40) / 40 = −12.5 %, rounded to 13. The arrow carries the sign, so the number is shown
  // without one.
  EXPECT_EQ(f.changeText(), u8("▼ ১৩%"));
  EXPECT_EQ(f.caption(), u8("গত ৩০ দিনে ৩৫ ভিউ · তার আগের ৩০ দিনে ছিল ৪০"));
  f = perf::_heroFigures(perfJson(R"({"trend30":[{"v":40}],"prev30":"40"})"), Json::array());
  // The text "40" is read as a number, and no change takes the upward arrow.
  EXPECT_EQ(f.changeText(), u8("▲ ০%"));
  // Rank: 50 is in the top half, 51 is not; a rank that is not an object is none.
  f = perf::_heroFigures(perfJson(R"({"rank":{"position":4,"of":23,"top_percent":50}})"), Json::array());
  EXPECT_TRUE(f.hasRank);
  EXPECT_EQ(f.rankLine(), u8("এই মাসে ভেলুমানের ২৩ জন লেখকের মধ্যে আপনি #৪"));
  EXPECT_EQ(f.rankNote(), u8("সেরা ৫০% লেখকের দলে — দারুণ!"));
  f = perf::_heroFigures(perfJson(R"({"rank":{"top_percent":51}})"), Json::array());
  EXPECT_EQ(f.rankNote(), u8("আরেকটু এগোলেই সেরা অর্ধেকে পৌঁছে যাবেন"));
  for (const char* rank : {R"({"rank":5})", R"({"rank":[1,2]})", R"({"rank":null})"})
    EXPECT_FALSE(perf::_heroFigures(perfJson(rank), Json::array()).hasRank) << rank;
}

}  // namespace
