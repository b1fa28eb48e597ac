// The day texts the pages send and show: the three YYYY-MM-DD forms differ only in how they write
// the year, and the Bengali "day month year" keeps each reader's own fallbacks.
#include <gtest/gtest.h>

#include "core/dates.h"

TEST(DayTexts, EachSentFormWritesTheYearItsOwnWay) {
  const struct {
    QDate date;
    const char* padded;
    const char* plain;
  } cases[] = {
      {QDate(2024, 5, 7), "2024-05-07", "2024-05-07"},     {QDate(987, 12, 1), "0987-12-01", "987-12-01"},
      {QDate(5, 1, 9), "0005-01-09", "5-01-09"},           {QDate(-5, 3, 1), "-0005-03-01", "-5-03-01"},
      {QDate(12345, 6, 30), "12345-06-30", "12345-06-30"}, {QDate(), "0000-00-00", "0-00-00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.padded);
    EXPECT_EQ(_ymd(c.date), QString::fromLatin1(c.padded));
    EXPECT_EQ(ymdPlainYear(c.date), QString::fromLatin1(c.plain));
  }
  // A year counted apart keeps the sign ahead of its padding; year 0 is a year like any other.
  EXPECT_EQ(_ymd(qint64(-4), 3, 1), QStringLiteral("-0004-03-01"));
  EXPECT_EQ(_ymd(qint64(0), 3, 1), QStringLiteral("0000-03-01"));
  EXPECT_EQ(_ymd(qint64(2025), 12, 31), QStringLiteral("2025-12-31"));
}

TEST(DayTexts, BengaliDayMonthYearWritesWhatItIsGiven) {
  const auto u = [](const char* s) { return QString::fromUtf8(s); };
  EXPECT_EQ(bnDayMonthYear(7, 3, qint64(2025)), u("৭ মার্চ ২০২৫"));
  EXPECT_EQ(bnDayMonthYear(31, 12, 2024), u("৩১ ডিসেম্বর ২০২৪"));
  EXPECT_EQ(bnDayMonthYear(0, 1, 0), u("০ জানুয়ারি ০"));
  // A month outside the year has no name; the blanks around it stay.
  EXPECT_EQ(bnDayMonthYear(5, 13, 2025), u("৫  ২০২৫"));
  EXPECT_EQ(bnDayMonthYear(5, 0, 2025), u("৫  ২০২৫"));
  // A year given as text is written as it came, its ASCII digits turned Bengali.
  EXPECT_EQ(bnDayMonthYear(9, 2, u("২০2৫")), u("৯ ফেব্রুয়ারি ২০২৫"));
  EXPECT_EQ(bnDayMonthYear(9, 2, u("20x5")), u("৯ ফেব্রুয়ারি ২০x৫"));
}
