// The money and age texts the sales pages share.
#include <gtest/gtest.h>
#include <ctime>

#include "core/clock.h"
#include "core/sales_text.h"
#include "support/test_support.h"

namespace {
QString textU(const char* s) { return QString::fromUtf8(s); }
}  // namespace

TEST(SalesTextTest, MoneyGroupsByThreeInBengaliDigitsWithTheMinusAfterTheSign) {
  const struct {
    qint64 amount;
    const char* text;
  } cases[] = {
      {1234567, "৳১,২৩৪,৫৬৭"}, {-1200, "৳-১,২০০"}, {0, "৳০"}, {999, "৳৯৯৯"}, {1000, "৳১,০০০"},
  };
  for (const auto& c : cases) EXPECT_EQ(sales::_tk(c.amount), textU(c.text)) << c.amount;
}

TEST(SalesTextTest, AgeAgainstTheServiceNowInWholeUnits) {
  const QString now = QStringLiteral("2025-06-15 12:00:00");
  const struct {
    const char* stamp;
    const char* ref;
    const char* text;
  } cases[] = {
      {"2025-06-15 11:59:30", nullptr, "১ মিনিট আগে"},  // under a minute reads as one
      {"2025-06-15 12:30:00", nullptr, "১ মিনিট আগে"},  // in the future too
      {"2025-06-15 11:01:00", nullptr, "৫৯ মিনিট আগে"},
      {"2025-06-15 11:00:00", nullptr, "১ ঘণ্টা আগে"},
      {"2025-06-14 12:00:01", nullptr, "২৩ ঘণ্টা আগে"},
      {"2025-06-14 12:00:00", nullptr, "১ দিন আগে"},
      {"2025-05-17T12:00:00", nullptr, "২৯ দিন আগে"},  // the "T" form reads the same
      {"2025-05-16 12:00:00", nullptr, "১ মাস আগে"},
      {"2024-06-16 12:00:00", nullptr, "১২ মাস আগে"},  // 364 days
      {"2024-06-15 12:00:00", nullptr, "১ বছর আগে"},   // 365 days
      {"2025-06-15", nullptr, "১২ ঘণ্টা আগে"},          // a date alone is its midnight
      {"", nullptr, ""},
      {"গতকাল", nullptr, ""},
      {"2025-06-15 10:00:00", "", ""},
      {"2025-02-30 10:00:00", nullptr, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sales::_agoBd(textU(c.stamp), c.ref ? textU(c.ref) : now), textU(c.text)) << c.stamp;
}

TEST(SalesTextTest, NowInBangladeshIsUtcPlusSixOnTheAppClock) {
  testsupport::Isolation iso;  // virtual time from 2026-01-01T00:00:00Z
  EXPECT_EQ(sales::nowBdText(), QStringLiteral("2026-01-01 06:00:00"));
  Clock::advance(18 * 3600 * 1000);
  EXPECT_EQ(sales::nowBdText(), QStringLiteral("2026-01-02 00:00:00"));
}

// Stamps are read as wall-clock times without a zone: a machine zone with daylight saving neither
// shifts an age by an hour nor empties one whose stamp falls in its spring-forward gap.
TEST(SalesTextTest, AgeIgnoresTheMachinesDaylightSaving) {
  const QByteArray before = qgetenv("TZ");
  qputenv("TZ", "Europe/London");
  tzset();
  const struct {
    const char* stamp;
    const char* now;
    const char* text;
  } cases[] = {
      {"2025-03-30 01:30:00", "2025-03-30 02:29:00", "৫৯ মিনিট আগে"},  // 01:30 does not exist in London
      {"2025-03-30 00:30:00", "2025-03-30 02:30:00", "২ ঘণ্টা আগে"},
      {"2025-10-26 00:30:00", "2025-10-26 02:30:00", "২ ঘণ্টা আগে"},  // the autumn hour is not doubled
      {"2025-03-29 02:30:00", "2025-03-30 02:29:00", "২৩ ঘণ্টা আগে"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sales::_agoBd(textU(c.stamp), textU(c.now)), textU(c.text)) << c.stamp;
  if (before.isNull())
    qunsetenv("TZ");
  else
    qputenv("TZ", before);
  tzset();
}
