// The referral pages' money and date texts: rounding, grouping and the dropped sign of amounts;
// lenient reading of staff-written days with calendar carry-over and clamping.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

#include "core/referral_text.h"

namespace {
QString refU(const char* s) { return QString::fromUtf8(s); }
}  // namespace

TEST(ReferralTextTest, MoneyIsWholeNearItsWholePartElseTwoDecimalsWithoutSign) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1234567, "৳ ১,২৩৪,৫৬৭"},
      {50, "৳ ৫০"},
      {12.5, "৳ ১২.৫০"},
      {999.999, "৳ ১,০০০.০০"},  // 0.999 away from 999: two decimals, carried into the thousands
      {2.004, "৳ ২"},
      {-30, "৳ ৩০"},
      {-1234.5, "৳ ১,২৩৪.৫০"},
      {0, "৳ ০"},
      {-0.001, "৳ ০"},
      {0.005, "৳ ০.০১"},    // stored just above 0.005: not whole, and it rounds up
      {12.125, "৳ ১২.১৩"},  // an exact half: away from zero
      {1.115, "৳ ১.১১"},    // stored below 1.115, though ×100 would round to 111.5
      {2.675, "৳ ২.৬৭"},
      {99999.995, "৳ ৯৯,৯৯৯.৯৯"},  // stored as 99999.99499…
      {99999.996, "৳ ১০০,০০০.০০"},
      {123456789012.0, "৳ ১২৩,৪৫৬,৭৮৯,০১২"},
      {1e20, "৳ ১০০,০০০,০০০,০০০,০০০,০০০,০০০"},
      {std::nan(""), "৳ ০"},
      {std::numeric_limits<double>::infinity(), "৳ ০"},
      {-std::numeric_limits<double>::infinity(), "৳ ০"},
  };
  for (const auto& c : cases) EXPECT_EQ(refMoney(c.value), refU(c.text)) << c.value;
}

TEST(ReferralTextTest, DaysReadLenientlyAndCarryOverAsTheCalendarDoes) {
  const struct {
    const char* text;
    QDate date;
    const char* day;
  } cases[] = {
      {"2024-05-07", QDate(2024, 5, 7), "৭ মে ২০২৪"},
      {"2024-05", QDate(2024, 5, 1), "১ মে ২০২৪"},
      {"2024", QDate(2024, 1, 1), "১ জানুয়ারি ২০২৪"},
      {"", QDate(1, 1, 1), "১ জানুয়ারি ১"},
      {"কাল", QDate(1, 1, 1), "১ জানুয়ারি ১"},
      {"2024-02-30", QDate(2024, 3, 1), "১ মার্চ ২০২৪"},
      {"2023-02-29", QDate(2023, 3, 1), "১ মার্চ ২০২৩"},
      {"2023-13-05", QDate(2024, 1, 5), "৫ জানুয়ারি ২০২৪"},
      {"2024-00-10", QDate(2023, 12, 10), "১০ ডিসেম্বর ২০২৩"},
      {"2024-03-00", QDate(2024, 2, 29), "২৯ ফেব্রুয়ারি ২০২৪"},
      {"2024-01-32", QDate(2024, 2, 1), "১ ফেব্রুয়ারি ২০২৪"},
      {"2024-25-400", QDate(2027, 2, 4), "৪ ফেব্রুয়ারি ২০২৭"},
      {"2024-05-07-12", QDate(2024, 5, 7), "৭ মে ২০২৪"},         // further pieces ignored
      {"2024-5-x7", QDate(2024, 5, 1), "১ মে ২০২৪"},             // an unreadable day counts as 1
      {"-05-07", QDate(1, 5, 7), "৭ মে ১"},                      // the empty year piece counts as 1
      {"2024-05-07 10:30:00", QDate(2024, 5, 1), "১ মে ২০২৪"},   // "07 10:30:00" is no integer
      {"12345678901234567890-05-07", QDate(1, 5, 7), "৭ মে ১"},  // too long for 64 bits: 1
      {"2024-12345678901234567890-07", QDate(2024, 1, 7), "৭ জানুয়ারি ২০২৪"},
      {"0-03-01", QDate(-1, 3, 1), "১ মার্চ ০"},  // the year before 1 is 0 in calendar arithmetic
  };
  for (const auto& c : cases) {
    EXPECT_EQ(refParse(QString::fromUtf8(c.text)), c.date) << c.text;
    EXPECT_EQ(refDay(QString::fromUtf8(c.text)), refU(c.day)) << c.text;
  }
  // Years beyond what a date holds are clamped to its ends, never an invalid date.
  EXPECT_EQ(refParse(QStringLiteral("9223372036854775807-12-31")), QDate::fromJulianDay(kRefLastJd));
  EXPECT_EQ(refParse(QStringLiteral("2024-9223372036854775807-01")), QDate::fromJulianDay(kRefLastJd));
  EXPECT_EQ(refParse(QStringLiteral("2024-01-9223372036854775807")), QDate::fromJulianDay(kRefLastJd));
  EXPECT_EQ(refDate(-9'000'000'000'000, 1, 1), QDate::fromJulianDay(kRefFirstJd));
  EXPECT_TRUE(QDate::fromJulianDay(kRefFirstJd).isValid());
  EXPECT_FALSE(QDate::fromJulianDay(kRefFirstJd - 1).isValid());
  EXPECT_TRUE(QDate::fromJulianDay(kRefLastJd).isValid());
  EXPECT_FALSE(QDate::fromJulianDay(kRefLastJd + 1).isValid());
  EXPECT_EQ(refYearOf(QDate(2024, 5, 7)), 2024);
  EXPECT_EQ(refDate(2024, 14, 1), QDate(2025, 2, 1));
  EXPECT_EQ(refDate(2024, -1, 1), QDate(2023, 11, 1));
}
