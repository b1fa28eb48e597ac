// The wait after a keystroke before a search runs: how long, which edits start it, and what a
// field made again or a stop does to a wait already running.
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/search_pause.h"
#include "support/test_support.h"

using testsupport::Isolation;

namespace {

constexpr qint64 kPause = 400;

struct EditCase {
  const char* name;
  PauseOn on;
  bool setFromCodeWaits;  // does a text set from code start the wait too?
};

class SearchPauseEdits : public ::testing::TestWithParam<EditCase> {};

}  // namespace

TEST_P(SearchPauseEdits, RunsOnceAPauseLongAfterTheLastKeystroke) {
  const Isolation iso;
  QWidget owner;
  auto* field = new QLineEdit(&owner);
  int runs = 0;
  SearchPause* pause = onTypingPause(
      field, kPause, &owner, [&runs]() { ++runs; }, GetParam().on);

  QTest::keyClicks(field, QStringLiteral("ab"));
  Clock::advance(kPause - 1);
  QTest::keyClicks(field, QStringLiteral("c"));  // a keystroke inside the wait starts it again
  Clock::advance(kPause - 1);
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(pause->isPending());
  Clock::advance(1);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(pause->isPending());
  Clock::advance(kPause * 3);
  EXPECT_EQ(runs, 1);  // once per pause, never again on its own

  field->setText(QStringLiteral("from code"));
  EXPECT_EQ(pause->isPending(), GetParam().setFromCodeWaits);
  Clock::advance(kPause);
  EXPECT_EQ(runs, GetParam().setFromCodeWaits ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Edits, SearchPauseEdits,
                         ::testing::Values(EditCase{"EveryChange", PauseOn::changes, true},
                                           EditCase{"OnlyThePersons", PauseOn::edits, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SearchPauseTest, AFieldMadeAgainKeepsTheWaitItsPredecessorStarted) {
  const Isolation iso;
  QWidget owner;
  int runs = 0;
  auto* pause = new SearchPause(kPause, &owner, [&runs]() { ++runs; });
  QPointer<QLineEdit> first = new QLineEdit(&owner);
  restartOnTyping(first, pause);
  QTest::keyClicks(first, QStringLiteral("x"));
  Clock::advance(kPause / 2);
  delete first;  // the theme changed: the field is made again
  auto* second = new QLineEdit(&owner);
  restartOnTyping(second, pause);
  Clock::advance(kPause / 2);
  EXPECT_EQ(runs, 1);
  QTest::keyClicks(second, QStringLiteral("y"));
  Clock::advance(kPause);
  EXPECT_EQ(runs, 2);
}

TEST(SearchPauseTest, AStopOrTheOwnersEndDropsAWaitThatIsRunning) {
  const Isolation iso;
  int runs = 0;
  auto owner = std::make_unique<QWidget>();
  auto* field = new QLineEdit(owner.get());
  SearchPause* pause = onTypingPause(field, kPause, owner.get(), [&runs]() { ++runs; });
  QTest::keyClicks(field, QStringLiteral("x"));
  pause->stop();
  EXPECT_FALSE(pause->isPending());
  Clock::advance(kPause * 2);
  EXPECT_EQ(runs, 0);

  QTest::keyClicks(field, QStringLiteral("y"));
  owner.reset();
  Clock::advance(kPause * 2);
  EXPECT_EQ(runs, 0);
}
