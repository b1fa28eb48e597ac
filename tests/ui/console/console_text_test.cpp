// Both consoles' text controllers over one mechanism: where the selection stands before a field
// places it, how a new text and a new selection move it, which changes are told, and where a
// variable goes in (at the selection, at the end without one, not at all past the limit).
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <optional>
#include <utility>
#include <vector>

#include "widgets/push_console/comm_kit.h"
#include "widgets/console/console_text.h"
#include "widgets/mail_console/pu_field.h"

namespace {

struct CountedToast {
  static inline int told = 0;
  static void toast(const QWidget*, const QString&, int) { ++told; }
};

// The push console: no selection until placed, ends kept as given, a repeat not told.
struct CommTextRule {
  using Text = CommTextController;
  static constexpr int kFreshStart = -1;
  static constexpr bool kOrdersEnds = false;
  static constexpr bool kTellsRepeats = false;
  static constexpr bool kNewTextMovesCaretToEnd = false;
};

// The e-mail console: the caret at the end until placed, ends in order, every change told.
struct PuTextRule {
  using Text = PuTextController;
  static constexpr int kFreshStart = 3;
  static constexpr bool kOrdersEnds = true;
  static constexpr bool kTellsRepeats = true;
  static constexpr bool kNewTextMovesCaretToEnd = true;
};

template <typename Kit>
class ConsoleText : public ::testing::Test {};

using TextRules = ::testing::Types<CommTextRule, PuTextRule>;
TYPED_TEST_SUITE(ConsoleText, TextRules);

TYPED_TEST(ConsoleText, SelectionFollowsTheKitsRule) {
  typename TypeParam::Text text(QStringLiteral("abc"));
  EXPECT_EQ(text.selectionStart(), TypeParam::kFreshStart);
  EXPECT_EQ(text.selectionEnd(), TypeParam::kFreshStart);
  QSignalSpy told(&text, &ConsoleTextController::changed);

  text.setSelection(9, 1);  // clamped into the text
  EXPECT_EQ(text.selectionStart(), TypeParam::kOrdersEnds ? 1 : 3);
  EXPECT_EQ(text.selectionEnd(), TypeParam::kOrdersEnds ? 3 : 1);
  EXPECT_EQ(told.count(), 1);
  text.setSelection(9, 1);
  EXPECT_EQ(told.count(), TypeParam::kTellsRepeats ? 2 : 1) << "the same selection again";

  told.clear();
  text.setText(QStringLiteral("abc"));
  EXPECT_EQ(told.count(), TypeParam::kTellsRepeats ? 1 : 0) << "the same text again";
  text.setSelection(1, 1);
  text.setText(QStringLiteral("abcdef"));
  EXPECT_EQ(text.selectionStart(), TypeParam::kNewTextMovesCaretToEnd ? 6 : 1);
  text.setSelection(5, 5);
  text.setText(QStringLiteral("ab"));
  EXPECT_EQ(text.selectionStart(), 2) << "a caret past a shorter text stands at its end";

  text.setValue(QStringLiteral("wxyz"), 3, -4);
  EXPECT_EQ(text.text(), QStringLiteral("wxyz"));
  EXPECT_EQ(text.selectionStart(), TypeParam::kOrdersEnds ? 0 : 3);
  EXPECT_EQ(text.selectionEnd(), TypeParam::kOrdersEnds ? 3 : 0);
}

TYPED_TEST(ConsoleText, AVariableGoesInAtTheSelectionOrTheEndAndNeverPastTheLimit) {
  struct Case {
    const char* name;
    QString text;
    std::optional<std::pair<int, int>> selection;  // none: as made
    std::optional<int> limit;
    QString after;
    int caret;
  };
  const std::vector<Case> cases{
      {"fresh", QStringLiteral("ab"), std::nullopt, std::nullopt, QStringLiteral("ab{name}"), 8},
      {"caret", QStringLiteral("ab"), std::pair{1, 1}, std::nullopt, QStringLiteral("a{name}b"), 7},
      {"selection", QStringLiteral("hello world"), std::pair{0, 5}, std::nullopt,
       QStringLiteral("{name} world"), 6},
      {"within the limit", QStringLiteral("ab"), std::nullopt, 8, QStringLiteral("ab{name}"), 8},
      {"past the limit", QStringLiteral("ab"), std::nullopt, 7, QStringLiteral("ab"), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    typename TypeParam::Text text(c.text);
    if (c.selection) text.setSelection(c.selection->first, c.selection->second);
    text.setLimit(c.limit);
    const int before = text.selectionStart();
    CountedToast::told = 0;
    consoleInsertVar(nullptr, &text, QStringLiteral("name"), CountedToast::toast);
    EXPECT_EQ(text.text(), c.after);
    EXPECT_EQ(text.selectionStart(), c.caret < 0 ? before : c.caret);
    EXPECT_EQ(text.selectionEnd(), c.caret < 0 ? before : c.caret);
    EXPECT_EQ(CountedToast::told, 0);
  }
  consoleInsertVar(nullptr, nullptr, QStringLiteral("name"), CountedToast::toast);
  EXPECT_EQ(CountedToast::told, 1) << "no field: the toast asks for one";
}

}  // namespace
