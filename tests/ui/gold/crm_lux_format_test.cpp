// Loose readers and Bengali formatters of the gold dashboard kit, and its tile grid.
#include <gtest/gtest.h>

#include <QDateTime>
#include <cmath>
#include <ctime>
#include <limits>

#include "core/clock.h"
#include "support/test_support.h"
#include "widgets/gold/gold_kit.h"

namespace crm_lux {

namespace {
using testsupport::u8;
// Makes a JSON string and does not parse it: j("42") is the text 42 while Json(42) is the number,
// so a table can try a reader on both kinds.
Json j(const char* s) { return Json(std::string(s)); }

using testsupport::inZone;
}  // namespace

// Numbers are cut toward zero and held within the qint64 range, so -12.9 gives -12 and 1e30 gives
// the largest value. Text must be one whole integer once its outer spaces are gone, and whatever
// fails that gives 0.
TEST(CrmLuxReaders, WholeNumbers) {
  struct Case {
    Json in;
    qint64 out;
  } cases[] = {
      {Json(12.9), 12},
      {Json(-12.9), -12},
      {Json(42), 42},
      {j("  42 "), 42},
      {j("+7"), 7},
      {j("-7"), -7},
      {j("12.5"), 0},  // decimal text is not a whole number
      {j("1e3"), 0},
      {j("0x10"), 0},
      {j("4 2"), 0},
      {j("-"), 0},
      {j(""), 0},
      {j("99999999999999999999"), 0},  // overflow fails the parse
      {Json(1e30), std::numeric_limits<qint64>::max()},
      {Json(), 0},
      {Json(true), 0},
      {Json::array({5}), 0},
      {Json::object({{"a", 5}}), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(lxN(c.in), c.out) << c.in.dump();
}

// Unlike lxN, this reader takes an exponent in text: "1e3" is 1000 here and 0 there. The words inf
// and nan are refused, so text cannot bring a non-finite figure into later sums.
TEST(CrmLuxReaders, Decimals) {
  struct Case {
    Json in;
    double out;
  } cases[] = {
      {j("2.5"), 2.5}, {j(" -1.25 "), -1.25}, {j("+3"), 3},    {j("1e3"), 1000}, {j(".5"), 0.5},
      {Json(7), 7},    {Json(-0.75), -0.75},  {Json(), 0},     {j("abc"), 0},    {j("inf"), 0},
      {j("nan"), 0},   {j("1,5"), 0},         {Json(true), 0}, {j(""), 0},       {Json::array({1}), 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(lxD(c.in), c.out) << c.in.dump();
}

TEST(CrmLuxReaders, ListsAndMaps) {
  const Json map = {{"a", 1}, {"b", Json::array({1, 2})}};
  const Json list = Json::array({1, 2});
  EXPECT_TRUE(asList(map).is_array());
  EXPECT_TRUE(asList(map).empty());
  const Json none;
  EXPECT_EQ(&asList(map), &asList(none));  // one shared empty list
  EXPECT_EQ(&asList(list), &list);         // the list itself, not a copy
  EXPECT_EQ(&asMap(map), &map);            // the map itself
  // Of a temporary the value comes by value: a reference into it would outlive it.
  static_assert(std::is_same_v<decltype(asList(Json())), Json>);
  static_assert(std::is_same_v<decltype(asMap(Json())), Json>);
  // The by-value form must still hand over the contents, not just an empty value of the right
  // type.
  EXPECT_EQ(asList(Json(list)), list);
  EXPECT_EQ(asMap(Json(map)), map);

  // A value of the wrong kind gives an empty object, so a caller can look up keys without checking
  // the kind first.
  EXPECT_TRUE(asMap(list).is_object());
  EXPECT_TRUE(asMap(list).empty());
  EXPECT_TRUE(asMap(j("x")).is_object());
  Json copy = asMap(map);
  EXPECT_EQ(copy, map);
  copy["a"] = 99;
  copy["b"].push_back(3);
  EXPECT_EQ(map["a"], 1);  // the map passed in is untouched
  // The nested array was copied too: pushing to the copy's "b" leaves two elements here.
  EXPECT_EQ(map["b"].size(), 2u);
  Json fresh = asMap(Json());
  fresh["k"] = 1;
  EXPECT_TRUE(asMap(Json()).empty());  // every empty map is new
}

// Rounding comes before grouping and halves go away from zero: 999.5 becomes 1000 and only then
// gains its comma, and -1234.5 becomes -1,235. Digits are grouped by threes throughout, not in
// lakhs.
TEST(CrmLuxFormat, GroupedFigures) {
  struct Case {
    double in;
    const char* out;
  } cases[] = {
      {1234567.4, "১,২৩৪,৫৬৭"},
      {-1234.5, "-১,২৩৫"},
      {12345.5, "১২,৩৪৬"},
      {1000, "১,০০০"},
      {999, "৯৯৯"},
      {0, "০"},
      {0.5, "১"},
      {999.5, "১,০০০"},
      {-999999.5, "-১,০০০,০০০"},
      {std::nan(""), "০"},
      {INFINITY, "০"},
  };
  for (const auto& c : cases) EXPECT_EQ(lxFmt(c.in), u8(c.out)) << c.in;
}

// Only null shows the dash. The other inputs come out as lxN reads them, so the number 45.7 is cut
// to 45 while the text "45.7" counts as 0.
TEST(CrmLuxFormat, Percentages) {
  struct Case {
    Json in;
    const char* out;
  } cases[] = {
      {Json(), "—"},     {Json(45.7), "৪৫%"}, {j("45"), "৪৫%"},    {j("45.7"), "০%"},
      {Json(-3), "-৩%"}, {Json(100), "১০০%"}, {Json(false), "০%"},
  };
  for (const auto& c : cases) EXPECT_EQ(lxPct(c.in), u8(c.out)) << c.in.dump();
}

// Seconds are rounded before they are split, so 59.6 becomes 60 and shows as one minute, never as
// 60 seconds. From an hour up the seconds are dropped and zero minutes stay: 3725 is 3600 + 120 +
// 5 and shows 1 hour 2 minutes. Hours do not turn into days.
TEST(CrmLuxFormat, Durations) {
  struct Case {
    double in;
    const char* out;
  } cases[] = {
      {0.4, "০ সে"},        {0.5, "১ সে"},        {45, "৪৫ সে"},      {59.6, "১ মি"},
      {120, "২ মি"},        {125, "২ মি ৫ সে"},   {3600, "১ ঘ ০ মি"}, {3725, "১ ঘ ২ মি"},
      {3599.6, "১ ঘ ০ মি"}, {86460, "২৪ ঘ ১ মি"}, {-30, "০ সে"},      {std::nan(""), "০ সে"},
  };
  for (const auto& c : cases) EXPECT_EQ(lxDur(c.in), u8(c.out)) << c.in;
}

// Each name is tried at both ends of its range: 5 to 11, 12 to 14, 15 to 17, 18 to 19. Other
// hours, even 24 and -1, fall to night.
TEST(CrmLuxFormat, PartsOfTheDay) {
  struct Case {
    int hour;
    const char* out;
  } cases[] = {
      {0, "রাত"},    {4, "রাত"},    {5, "সকাল"},   {11, "সকাল"}, {12, "দুপুর"}, {14, "দুপুর"}, {15, "বিকাল"},
      {17, "বিকাল"}, {18, "সন্ধ্যা"}, {19, "সন্ধ্যা"}, {20, "রাত"},  {23, "রাত"}, {24, "রাত"}, {-1, "রাত"},
  };
  for (const auto& c : cases) EXPECT_EQ(lxHourName(c.hour), u8(c.out)) << c.hour;
}

// The length of the text decides the form: under 10 characters a dash, 10 to 15 the date alone,
// from 16 the time as well. Hours go to a 12-hour clock, so 14 shows as 2 and 0 as 12.
TEST(CrmLuxFormat, ServerDates) {
  struct Case {
    Json in;
    bool dateOnly;
    const char* out;
  } cases[] = {
      {j("2024-03-15 14:05:00"), false, "১৫ মার্চ ২০২৪, দুপুর ২:০৫"},
      {j("2024-03-15 00:30:00"), false, "১৫ মার্চ ২০২৪, রাত ১২:৩০"},
      {j("2024-03-15 19:45"), false, "১৫ মার্চ ২০২৪, সন্ধ্যা ৭:৪৫"},
      {j("2024-03-15 12:00:00"), false, "১৫ মার্চ ২০২৪, দুপুর ১২:০০"},
      {j("2024-03-15 04:59:00"), false, "১৫ মার্চ ২০২৪, রাত ৪:৫৯"},
      {j("2024-03-15 05:00:00"), false, "১৫ মার্চ ২০২৪, সকাল ৫:০০"},
      {j("2024-03-15 20:10:00"), false, "১৫ মার্চ ২০২৪, রাত ৮:১০"},
      {j("2024-03-15 14:05:00"), true, "১৫ মার্চ ২০২৪"},
      {j("2024-03-15"), false, "১৫ মার্চ ২০২৪"},       // 10 characters
      {j("2024-03-15 14:0"), false, "১৫ মার্চ ২০২৪"},  // 15 characters: still the date alone
      {j("2024-03-1"), false, "—"},                   // 9 characters
      {j("2024-3-5"), false, "—"},
      {Json(), false, "—"},
      {j("2024-03-15 xx:05:00"), false, "১৫ মার্চ ২০২৪, রাত ১২:০৫"},  // unreadable hour is 0
      {j("2024-13-15 14:05:00"), false, ", দুপুর ২:০৫"},               // not a date: empty date part
  };
  for (const auto& c : cases) EXPECT_EQ(lxWhen(c.in, c.dateOnly), u8(c.out)) << c.in.dump();
}

TEST(CrmLuxFormat, TimeAgoIsBangladeshTimeWhateverTheMachineZone) {
  testsupport::Isolation iso;
  // Now: 2026-01-01 00:00:00 UTC, which is 2026-01-01 06:00:00 in Bangladesh.
  Clock::useVirtualTime(1'767'225'600'000);
  const qint64 now = Clock::nowMs();
  // Adds six hours and prints the result as UTC, which gives Bangladesh wall time without using
  // the machine's zone: 0 ms ago prints 2026-01-01 06:00:00.
  const auto bdStamp = [now](qint64 agoMs) {
    return QDateTime::fromMSecsSinceEpoch(now - agoMs + 6 * 3'600'000, Qt::UTC)
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  };
  // Units are cut, not rounded: 90 minutes is 1 hour and 50 hours is 2 days.
  struct Rel {
    qint64 agoMs;
    const char* out;
  } rel[] = {
      {30'000, "এইমাত্র"},
      {59'000, "এইমাত্র"},
      {60'000, "১ মিনিট আগে"},
      {5 * 60'000, "৫ মিনিট আগে"},
      {59 * 60'000 + 59'000, "৫৯ মিনিট আগে"},
      {90 * 60'000, "১ ঘণ্টা আগে"},
      {(23 * 60 + 59) * 60'000LL, "২৩ ঘণ্টা আগে"},
      {24 * 3'600'000LL, "১ দিন আগে"},
      {50 * 3'600'000LL, "২ দিন আগে"},
      {-3'600'000, "এইমাত্র"},  // a stamp in the future
  };
  // Bangladesh is six hours ahead of UTC, so 23:00 on 31 December there is 17:00 UTC, seven hours
  // before now. The stamp with -0400 lies 1:59:59.25 back, which still counts as one hour.
  struct Fixed {
    Json in;
    const char* out;
  } fixed[] = {
      {j("2025-12-31 23:00:00"), "৭ ঘণ্টা আগে"},  // Bangladesh time, not UTC and not the machine's
      {j("2026-01-01T05:30:00"), "৩০ মিনিট আগে"},
      {j("2026-01-01 05:30"), "৩০ মিনিট আগে"},
      {j("2025-12-31T23:00:00Z"), "১ ঘণ্টা আগে"},  // a named zone is honoured
      {j("2025-12-31 23:00:00+05:00"), "৬ ঘণ্টা আগে"},
      {j("2025-12-31 18:00:00.750-0400"), "১ ঘণ্টা আগে"},  // 22:00:00.750 UTC
      {j("2025-12-32 05:00:00"), "১ ঘণ্টা আগে"},           // day 32 carries into January
      {j("2026-01-01 05:3"), ""},                         // 15 characters, though readable
      {j("yesterday at noon"), ""},
      {j("2026/01/01 05:30:00"), ""},
      {Json(), ""},
      {Json(20260101), ""},
  };
  const auto check = [&]() {
    for (const auto& c : rel) EXPECT_EQ(lxAgo(Json(bdStamp(c.agoMs).toStdString())), u8(c.out)) << c.agoMs;
    for (const auto& c : fixed) EXPECT_EQ(lxAgo(c.in), u8(c.out)) << c.in.dump();
  };
  // The same tables must pass in zones behind and ahead of Bangladesh. A stamp read as local time
  // would shift by a different amount in each.
  inZone("UTC", check);
  inZone("America/New_York", check);
  inZone("Asia/Tokyo", check);
}

// 2024 is a leap year, so 30 February is 1 March, and 10:00 less six hours is 04:00 UTC. Month 13
// likewise becomes January of the next year.
TEST(CrmLuxFormat, StampReadingCarriesOverAsTheCalendarDoes) {
  struct Case {
    const char* in;
    const char* utc;
  } cases[] = {
      {"2024-02-30 10:00:00", "2024-03-01T04:00:00"},
      {"2024-13-01 06:00:00", "2025-01-01T00:00:00"},
      {"2024-03-01 00:00:00", "2024-02-29T18:00:00"},
      {"2024-03-15 14:05:00.5", "2024-03-15T08:05:00.500"},
  };
  for (const auto& c : cases) {
    const auto ms = lxStampMs(u8(c.in));
    // Stops the test before an empty result is dereferenced below.
    ASSERT_TRUE(ms) << c.in;
    // The added Z makes Qt read the expected text as UTC instead of local time.
    const QDateTime want = QDateTime::fromString(u8(c.utc) + u'Z', Qt::ISODateWithMs);
    ASSERT_TRUE(want.isValid()) << c.utc;
    EXPECT_EQ(*ms, want.toMSecsSinceEpoch()) << c.in;
  }
}

TEST(CrmLuxGrid, ColumnsFollowTheWindowNotTheGrid) {
  QWidget window;
  QList<QWidget*> tiles;
  for (int i = 0; i < 5; ++i) tiles << new QWidget;
  LuxGrid* grid = luxGrid(&window, tiles);
  // One pixel short of the 900 at which the grid goes to four columns.
  window.resize(899, 700);
  grid->setGeometry(0, 0, 1000, 400);  // wider than 900 itself
  window.show();
  EXPECT_EQ(grid->columnCount(), 2);
  // Two columns share the width less one gap of 10: (1000 - 10) / 2 = 495, so the second starts at
  // 505.
  EXPECT_EQ(tiles[0]->geometry(), QRect(0, 0, 495, 118));
  EXPECT_EQ(tiles[1]->geometry(), QRect(505, 0, 495, 118));
  EXPECT_EQ(tiles[2]->geometry(), QRect(0, 128, 495, 118));
  // The fifth tile opens the third row, two steps of 118 + 10 down.
  EXPECT_EQ(tiles[4]->geometry().top(), 256);
  EXPECT_EQ(grid->heightForWidth(1000), 3 * 118 + 2 * 10);

  // The window grows past 900: four columns though the grid keeps its width.
  window.resize(900, 700);
  EXPECT_EQ(grid->columnCount(), 4);
  // The second tile spans 252.5 to 495; its left edge rounds to 253, which leaves a width of 242.
  EXPECT_EQ(tiles[1]->geometry(), QRect(253, 0, 242, 118));  // (1000 - 30) / 4 = 242.5 each
  // QRect::right() is left + width - 1, so 999 means the last column ends flush with the grid.
  EXPECT_EQ(tiles[3]->geometry().right(), 999);
  EXPECT_EQ(tiles[4]->geometry().topLeft(), QPoint(0, 128));
  EXPECT_EQ(grid->heightForWidth(1000), 2 * 118 + 10);

  LuxGrid empty({}, nullptr);
  // With no rows there must be no gaps either: rows - 1 gaps would make the height -10.
  EXPECT_EQ(empty.heightForWidth(500), 0);
}

}  // namespace crm_lux
