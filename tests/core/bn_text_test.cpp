// Bengali digits, grouping and long dates.
#include <cmath>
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

TEST(BnText, RatingRoundsHalvesUpAsWritten) {
  // Doubles hold 4.35 as 4.3499…: the figure is still the 4.4 a reader works out.
  struct Case {
    double in;
    const char* out;
  } cases[] = {{4.35, "৪.৪"}, {3.65, "৩.৭"}, {2.05, "২.১"}, {4.25, "৪.৩"}, {1.15, "১.২"},
               {4.34, "৪.৩"}, {4.96, "৫.০"}, {0.0, "০.০"},  {5.0, "৫.০"},  {std::nan(""), "০.০"}};
  for (const auto& c : cases) EXPECT_EQ(bnRating(c.in), QString::fromUtf8(c.out)) << c.in;
}
