// Bengali digits, grouping and long dates; where a letter starts and ends.
#include <algorithm>
#include <cmath>
#include <vector>
#include <gtest/gtest.h>

#include "core/bn_text.h"

TEST(BnText, DigitsAndGrouping) {
  EXPECT_EQ(luxBn(Json()), "null");
  EXPECT_EQ(toBn(Json()), "null");
  EXPECT_EQ(vlBn(Json()), "");
  EXPECT_EQ(luxBn(Json(3.5)), QStringLiteral("৩.৫"));
  EXPECT_EQ(luxBn(QStringLiteral("১২a3")), QStringLiteral("১২a৩"));
  EXPECT_EQ(luxBn(QString()), "");
  struct Case {
    qint64 n;
    const char* out;
  } cases[] = {{0, "০"},          {999, "৯৯৯"},
               {1000, "১,০০০"},   {1234567, "১,২৩৪,৫৬৭"},
               {-1000, "-১,০০০"}, {std::numeric_limits<qint64>::min(), "-৯,২২৩,৩৭২,০৩৬,৮৫৪,৭৭৫,৮০৮"}};
  for (const auto& c : cases) EXPECT_EQ(luxBnComma(c.n), QString::fromUtf8(c.out)) << c.n;
  // A digit run longer than any number groups the same way, left as it is written.
  EXPECT_EQ(groupedByThree(QStringLiteral("123456789012345678901")), "123,456,789,012,345,678,901");
  EXPECT_EQ(groupedByThree(QStringLiteral("12")), "12");
  EXPECT_EQ(groupedByThree(QString()), "");
  // Bengali digits in, ASCII digits out, everything else kept.
  EXPECT_EQ(asciiDigits(QStringLiteral("৳ ১,২০0.৫")), QStringLiteral("৳ 1,200.5"));
}

TEST(BnText, LongDates) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"2025-03-07 14:05:00", "৭ মার্চ ২০২৫"},
      {"2024-12-31", "৩১ ডিসেম্বর ২০২৪"},
      {"2025-03-07T02:00:00+06:00", "৬ মার্চ ২০২৫"},
      {"2025-03-07T20:00:00-05:00", "৮ মার্চ ২০২৫"},
      {"2024-02-30", "১ মার্চ ২০২৪"},
      {"2025-02-30", "২ মার্চ ২০২৫"},
      {"07/03/2025", ""},
      {"", ""},
      {"2025-13-01", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(bnLongDate(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
  EXPECT_EQ(bnLongDate(Json()), "");
}

// The three month forms differ only where the pages clip a name differently.
TEST(BnText, MonthFormsKeepEachPagesSpelling) {
  struct Case {
    int month;
    const char *full, *clipped, *staff;
  } cases[] = {
      {1, "জানুয়ারি", "জানু", "জানু"},
      {4, "এপ্রিল", "এপ্রি", "এপ্রিল"},
      {7, "জুলাই", "জুলা", "জুলাই"},
      {8, "আগস্ট", "আগ", "আগস্ট"},
      {9, "সেপ্টেম্বর", "সেপ্টে", "সেপ্টে"},
      {12, "ডিসেম্বর", "ডিসে", "ডিসে"},
      {0, "", "", ""},
      {13, "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bnMonth(c.month, MonthForm::full), QString::fromUtf8(c.full)) << c.month;
    EXPECT_EQ(bnMonth(c.month, MonthForm::clipped), QString::fromUtf8(c.clipped)) << c.month;
    EXPECT_EQ(bnMonth(c.month, MonthForm::staff), QString::fromUtf8(c.staff)) << c.month;
  }
}

// Weekday forms by Qt's day, and the week starts the service's lists use: a list that starts on
// Saturday or Sunday reads its own day at each index, however far the index runs.
TEST(BnText, WeekdayFormsAndWeekStarts) {
  struct Case {
    Qt::DayOfWeek day;
    const char *full, *shortForm, *clipped, *stem;
  } cases[] = {
      {Qt::Monday, "সোমবার", "সোম", "সোম", "সোম"}, {Qt::Thursday, "বৃহস্পতিবার", "বৃহঃ", "বৃহ", "বৃহস্পতি"},
      {Qt::Friday, "শুক্রবার", "শুক্র", "শুক্র", "শুক্র"}, {Qt::Saturday, "শনিবার", "শনি", "শনি", "শনি"},
      {Qt::Sunday, "রবিবার", "রবি", "রবি", "রবি"}, {Qt::DayOfWeek(0), "", "", "", ""},
  };  // past Sunday is no value of the enumeration at all
  for (const auto& c : cases) {
    EXPECT_EQ(bnWeekday(c.day, DayForm::full), QString::fromUtf8(c.full)) << c.day;
    EXPECT_EQ(bnWeekday(c.day, DayForm::short_), QString::fromUtf8(c.shortForm)) << c.day;
    EXPECT_EQ(bnWeekday(c.day, DayForm::clipped), QString::fromUtf8(c.clipped)) << c.day;
    EXPECT_EQ(bnWeekday(c.day, DayForm::stem), QString::fromUtf8(c.stem)) << c.day;
  }
  struct Start {
    Qt::DayOfWeek first;
    int index;
    Qt::DayOfWeek day;
  } starts[] = {
      {Qt::Saturday, 0, Qt::Saturday}, {Qt::Saturday, 1, Qt::Sunday}, {Qt::Saturday, 6, Qt::Friday},
      {Qt::Sunday, 0, Qt::Sunday},     {Qt::Sunday, 4, Qt::Thursday}, {Qt::Sunday, 7, Qt::Sunday},
      {Qt::Sunday, -1, Qt::Saturday},  {Qt::Monday, 6, Qt::Sunday},   {Qt::Monday, 10, Qt::Thursday},
  };
  for (const auto& s : starts) EXPECT_EQ(weekDay(s.index, s.first), s.day) << s.first << " " << s.index;
  // The Sunday-first lists' short names, any index taken modulo 7.
  const std::pair<int, const char*> sundayFirst[] = {
      {0, "রবি"}, {4, "বৃহঃ"}, {6, "শনি"}, {7, "রবি"}, {-1, "শনি"}};
  for (const auto& [index, name] : sundayFirst)
    EXPECT_EQ(bnShortWeekdayFromSunday(index), QString::fromUtf8(name)) << index;
}

TEST(BnText, RatingRoundsHalvesUpAsWritten) {
  // Doubles hold 4.35 as 4.3499…: the figure is still the 4.4 a reader works out.
  struct Case {
    double in;
    const char* out;
  } cases[] = {{4.35, "৪.৪"}, {3.65, "৩.৭"}, {2.05, "২.১"}, {4.25, "৪.৩"}, {1.15, "১.২"},
               {4.34, "৪.৩"}, {4.96, "৫.০"}, {0.0, "০.০"},  {5.0, "৫.০"},  {std::nan(""), "০.০"}};
  for (const auto& c : cases) EXPECT_EQ(bnRating(c.in), QString::fromUtf8(c.out)) << c.in;
}

TEST(BnText, LetterBoundariesKeepConjunctsAndSignsWithTheirLetter) {
  const struct {
    const char* text;
    std::vector<int> boundaries;  // every position where a cursor may stand
  } cases[] = {
      {"সপ্তাহ", {0, 1, 5, 6}},   // প্তা is one letter
      {"বিক্রির", {0, 2, 6, 7}},  // বি, ক্রি, র
      {"ব্যাগ", {0, 4, 5}},       // the ya-phala joins its letter
      {"ক্\u200dষ", {0, 4}},      // a joiner after the virama still joins
      {"ক্\u200cষ", {0, 3, 4}},   // a non-joiner keeps the two apart
      {"a\xf0\x9f\x99\x82"
       "b",
       {0, 1, 3, 4}},  // an emoji's two units are one
      {"", {0}},
  };
  for (const auto& c : cases) {
    const QString t = QString::fromUtf8(c.text);
    SCOPED_TRACE(c.text);
    std::vector<int> got;
    for (int i = -1; i <= int(t.size()) + 1; ++i)
      if (isLetterBoundary(t, i)) got.push_back(i);
    EXPECT_EQ(got, c.boundaries);
    // From anywhere, back to the letter's start and on to its end.
    for (int i = 0; i <= int(t.size()); ++i) {
      const auto after = std::lower_bound(c.boundaries.begin(), c.boundaries.end(), i);
      const int end = after == c.boundaries.end() ? int(t.size()) : *after;
      const int start = *std::prev(std::upper_bound(c.boundaries.begin(), c.boundaries.end(), i));
      EXPECT_EQ(letterStartAt(t, i), start) << i;
      EXPECT_EQ(letterEndAt(t, i), end) << i;
    }
    EXPECT_EQ(letterStartAt(t, -3), 0);
    EXPECT_EQ(letterEndAt(t, t.size() + 3), t.size());
  }
}
