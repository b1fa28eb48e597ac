// Whole numbers typed or stored as text: one sign, ASCII digits, blanks around, the qint64 range.
#include <gtest/gtest.h>
#include <limits>

#include "core/whole_text.h"

TEST(WholeText, OneSignAsciiDigitsAndTheWholeRange) {
  constexpr qint64 kMax = std::numeric_limits<qint64>::max();
  constexpr qint64 kMin = std::numeric_limits<qint64>::min();
  // The smallest value is one larger in magnitude than the largest, so 9223372036854775808 is
  // refused bare but accepted with a minus. A refusal is nullopt, which keeps it apart from a
  // parsed 0; empty text and a sign without digits are refused too.
  const struct {
    const char* text;
    std::optional<qint64> want;
  } cases[] = {
      {"12", 12},
      {" -3 ", -3},
      {"+5", 5},
      {"0012", 12},
      {"9223372036854775807", kMax},
      {"-9223372036854775808", kMin},
      {"9223372036854775808", std::nullopt},
      {"+-5", std::nullopt},
      {"- 5", std::nullopt},
      {"+", std::nullopt},
      {"", std::nullopt},
      {"1.0", std::nullopt},
      {"1e3", std::nullopt},
      {"১২", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseSignedWholeText(QString::fromUtf8(c.text)), c.want) << c.text;
}
