// Work drawn ahead between frames: the slices run after what was already waiting and stop once the
// step says nothing is left or they are stopped; and the frames a StepFrames still
// lacks, which such a step draws.
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

#include "core/ui/idle_slices.h"
#include "core/ui/paint_fx.h"

TEST(IdleSlicesTest, RunsAfterWhatWaitsUntilNothingIsLeftAndStopsWhenAsked) {
  QObject owner;
  std::vector<int> order;
  int left = 3;
  auto* slices = new IdleSlices(&owner, [&]() {
    order.push_back(left);
    return --left > 0;
  });
  QTimer::singleShot(0, &owner, [&]() { order.push_back(-1); });  // waiting before the start
  slices->start();
  slices->start();  // running already: no second chain
  EXPECT_TRUE(order.empty());
  EXPECT_TRUE(slices->isRunning());
  for (int i = 0; i < 20 && slices->isRunning(); ++i) QCoreApplication::processEvents();
  EXPECT_EQ(order, (std::vector<int>{-1, 3, 2, 1}));
  EXPECT_FALSE(slices->isRunning());
  // Started again later, it runs again; stopped, it runs no more.
  left = 5;
  slices->start();
  for (int i = 0; i < 20 && order.size() < 5; ++i) QCoreApplication::processEvents();
  ASSERT_EQ(order.size(), 5u);
  slices->stop();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(order.size(), 5u);
}

TEST(IdleSlicesTest, StepFramesSayWhichStepIsDrawnNextAndNoneOnceAllAre) {
  StepFrames frames(3);
  int drawn = 0;
  const auto paint = [&](QPainter& p) {
    ++drawn;
    p.fillRect(0, 0, 2, 2, Qt::red);
  };
  EXPECT_EQ(frames.firstMissing(), 0);
  frames.frame(0, QSize(2, 2), 1, 0, paint);
  frames.frame(2, QSize(2, 2), 1, 0, paint);
  EXPECT_EQ(frames.firstMissing(), 1);
  frames.frame(1, QSize(2, 2), 1, 0, paint);
  EXPECT_EQ(frames.firstMissing(), -1);
  EXPECT_EQ(drawn, 3);
  // A new look starts over.
  frames.frame(2, QSize(2, 2), 1, 1, paint);
  EXPECT_EQ(frames.firstMissing(), 0);
  frames.clear();
  EXPECT_EQ(frames.firstMissing(), 0);
}
