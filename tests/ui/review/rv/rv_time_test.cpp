// Bangladesh time: reading server stamps, the current time from the server or the app clock in any
// device zone, spans, "ago" texts, the part of the day and the full date and time.
#include <gtest/gtest.h>

#include <ctime>

#include "core/clock.h"
#include "support/test_support.h"
#include "widgets/review/rv_time.h"

namespace {

using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;
using testsupport::u8;

// Carries Bangladesh clock digits in a QDateTime labelled UTC, so the device's zone and its summer
// time cannot shift an expected value.
QDateTime bd(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// A stamp needs date, hour and minute: 15 characters give nothing, 16 give 21:48 with zero
// seconds. Outer blanks are dropped, a T may stand for the space, and .25 becomes 250 ms. An
// impossible date such as 30 February is refused, not rolled over into March.
TEST(RvTime, ParseReadsOnlyFullStamps) {
  const struct {
    const char* name;
    std::optional<QString> text;
    std::optional<QDateTime> want;
  } cases[] = {
      {"none", std::nullopt, std::nullopt},
      {"empty", QString(), std::nullopt},
      {"blanks", QStringLiteral("    \t  "), std::nullopt},
      {"date alone (10)", QStringLiteral("2026-12-13"), std::nullopt},
      {"15 characters", QStringLiteral("2026-12-13 21:4"), std::nullopt},
      {"hours and minutes (16)", QStringLiteral("2026-12-13 21:48"), bd(2026, 12, 13, 21, 48)},
      {"full stamp", QStringLiteral("2026-12-13 21:48:07"), bd(2026, 12, 13, 21, 48, 7)},
      {"blanks around", QStringLiteral("  2026-12-13 21:48:07 \n"), bd(2026, 12, 13, 21, 48, 7)},
      {"the T form", QStringLiteral("2026-12-13T21:48:07"), bd(2026, 12, 13, 21, 48, 7)},
      {"a fraction", QStringLiteral("2026-12-13 21:48:07.25"), bd(2026, 12, 13, 21, 48, 7, 250)},
      {"month 13", QStringLiteral("2026-13-01 10:00:00"), std::nullopt},
      {"day 32", QStringLiteral("2026-12-32 10:00:00"), std::nullopt},
      {"30 February", QStringLiteral("2026-02-30 10:00:00"), std::nullopt},
      {"hour 24", QStringLiteral("2026-12-13 24:00:00"), std::nullopt},
      {"words", QStringLiteral("গতকাল সন্ধ্যায়, ঠিক সাতটায়"), std::nullopt},
      {"trailing text", QStringLiteral("2026-12-13 21:48:07 বিকেল"), std::nullopt},
      {"slashes", QStringLiteral("2026/12/13 21:48:07"), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = rvParseBd(c.text);
    // Must stop the test on a mismatch: a parsed value with no expected one would make the
    // comparison below read an empty optional.
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
      EXPECT_EQ(*got, *c.want);
      // QDateTime equality compares instants, so a local-time result on a device set to UTC would
      // pass the line above; the label is checked by itself.
      EXPECT_EQ(got->timeSpec(), Qt::UTC);
    }
  }
}

TEST(RvTime, NowIsTheServerTextElseUtcPlusSixWhateverTheDeviceZone) {
  testsupport::Isolation iso;  // virtual time: 2026-01-01 00:00 UTC
  EXPECT_EQ(rvNowBd(QStringLiteral("2026-12-13 21:48:07")), bd(2026, 12, 13, 21, 48, 7));
  const QByteArray oldTz = qgetenv("TZ");
  for (const char* zone : {"America/New_York", "Asia/Dhaka", "Europe/London", "Pacific/Auckland", "UTC"}) {
    SCOPED_TRACE(zone);
    qputenv("TZ", zone);
    // The C library rereads TZ here; changing the variable alone need not move the process to the
    // new zone.
    tzset();
    // Midnight UTC plus six hours is 06:00 on the same day. Device time would differ: New York,
    // for one, would still be at 19:00 on 31 December.
    EXPECT_EQ(rvNowBd(), bd(2026, 1, 1, 6, 0));
    EXPECT_EQ(rvNowBd(QStringLiteral("kal")), bd(2026, 1, 1, 6, 0));
    EXPECT_EQ(rvNowBd(QString()), bd(2026, 1, 1, 6, 0));
  }
  qputenv("TZ", oldTz);
  tzset();
  Clock::advance(90 * 60 * 1000);
  EXPECT_EQ(rvNowBd(), bd(2026, 1, 1, 7, 30));
}

// At most two units are shown and the rest is cut, not rounded: 59 min 59 s reads 59 minutes, 25 h
// 30 min reads 1 day 1 hour. Zero units are left out, and spans under a minute, negative ones
// included, read as just now.
TEST(RvTime, SpansInDaysHoursAndMinutes) {
  const struct {
    milliseconds span;
    const char* want;
  } cases[] = {
      {seconds(0), "এইমাত্র"},
      {seconds(59), "এইমাত্র"},
      {seconds(60), "১ মিনিট"},
      {minutes(59) + seconds(59), "৫৯ মিনিট"},
      {minutes(60), "১ ঘণ্টা"},
      {minutes(61), "১ ঘণ্টা ১ মিনিট"},
      {hours(23) + minutes(59), "২৩ ঘণ্টা ৫৯ মিনিট"},
      {hours(24), "১ দিন"},
      {hours(25) + minutes(30), "১ দিন ১ ঘণ্টা"},
      {hours(24 * 12 + 5), "১২ দিন ৫ ঘণ্টা"},
      {seconds(-1), "এইমাত্র"},
      {hours(-30), "এইমাত্র"},
  };
  for (const auto& c : cases) EXPECT_EQ(rvSpan(c.span), u8(c.want)) << c.span.count();
}

// The age is now minus the stamp, worded as a span: 20:00 on the 10th to 21:48 on the 13th is 3
// days 1 h 48 min, and the 48 minutes drop out. The just-now text takes no "ago" suffix; a missing
// or unreadable stamp gives empty text.
TEST(RvTime, AgoAgainstNow) {
  const QDateTime now = bd(2026, 12, 13, 21, 48);
  const struct {
    std::optional<QString> stamp;
    const char* want;
  } cases[] = {
      {std::nullopt, ""},
      {QStringLiteral("গতকাল"), ""},
      {QStringLiteral("2026-12-13 21:47:30"), "এইমাত্র"},
      {QStringLiteral("2026-12-13 18:48:00"), "৩ ঘণ্টা আগে"},
      {QStringLiteral("2026-12-10 20:00:00"), "৩ দিন ১ ঘণ্টা আগে"},
      {QStringLiteral("2026-12-14 09:00:00"), "এইমাত্র"},  // later than now
  };
  for (const auto& c : cases)
    EXPECT_EQ(rvAgo(c.stamp, now), u8(c.want)) << c.stamp.value_or("-").toStdString();
}

// The hours probe where the parts change: night to 3, dawn 4 to 5, morning 6 to 11, noon 12 to 14,
// afternoon 15 to 17, evening 18 to 19, night again from 20. Hour 0 shows as 12 and 14 as 2, while
// minute 9 keeps its leading zero.
TEST(RvTime, PartsOfTheDayOnATwelveHourClock) {
  const struct {
    int hour;
    const char* want;
  } cases[] = {{0, "রাত ১২:০৯"},   {3, "রাত ৩:০৯"},    {4, "ভোর ৪:০৯"},    {5, "ভোর ৫:০৯"},
               {6, "সকাল ৬:০৯"},   {11, "সকাল ১১:০৯"}, {12, "দুপুর ১২:০৯"},  {14, "দুপুর ২:০৯"},
               {15, "বিকেল ৩:০৯"}, {17, "বিকেল ৫:০৯"}, {18, "সন্ধ্যা ৬:০৯"}, {19, "সন্ধ্যা ৭:০৯"},
               {20, "রাত ৮:০৯"},   {23, "রাত ১১:০৯"}};
  for (const auto& c : cases) EXPECT_EQ(rvBdTime(bd(2026, 5, 1, c.hour, 9)), u8(c.want)) << c.hour;
  EXPECT_EQ(rvBdTime(bd(2026, 5, 1, 6, 5)), u8("সকাল ৬:০৫"));
}

// Hour 0 belongs to the new date, so the first stamp reads 1 January, 12:00 at night. Seconds are
// not shown, and a stamp that does not parse gives an empty string.
TEST(RvTime, DateAndTimeOfAStamp) {
  EXPECT_EQ(rvBdDateTime(QStringLiteral("2027-01-01 00:00:00")), u8("১ জানু ২০২৭, রাত ১২:০০"));
  EXPECT_EQ(rvBdDateTime(QStringLiteral("2026-12-13 21:48:07")), u8("১৩ ডিসে ২০২৬, রাত ৯:৪৮"));
  EXPECT_EQ(rvBdDateTime(QStringLiteral("2026-09-05T16:30")), u8("৫ সেপ্টে ২০২৬, বিকেল ৪:৩০"));
  EXPECT_EQ(rvBdDateTime(QStringLiteral("2026-02-30 10:00:00")), QString());
  EXPECT_EQ(rvBdDateTime(std::nullopt), QString());
}

}  // namespace
