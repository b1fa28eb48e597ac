// The reader's stored places: per user and story, read back after a reload, bad entries ignored,
// the oldest story of a user dropped past the limit.
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/prefs.h"
#include "services/reader_memory.h"
#include "support/test_support.h"

TEST(ReaderPositions, KeptPerUserAndStoryAcrossAReload) {
  testsupport::Isolation iso;
  ReaderPositions::save(QStringLiteral("1"), 151, {1011, 420});
  ReaderPositions::save(QStringLiteral("2"), 151, {1013, 7});
  Prefs::main().reload();
  EXPECT_EQ(ReaderPositions::get(QStringLiteral("1"), 151), (ReaderSpot{1011, 420}));
  EXPECT_EQ(ReaderPositions::get(QStringLiteral("2"), 151), (ReaderSpot{1013, 7}));
  EXPECT_FALSE(ReaderPositions::get(QStringLiteral("3"), 151));
  EXPECT_FALSE(ReaderPositions::get(QStringLiteral("1"), 152));
  const Json& e = json::at(json::at(Prefs::main().get(ReaderPositions::kKey), "1"), "151");
  EXPECT_EQ(asInt(json::at(e, "at")), Clock::nowMs());

  // Stored values that do not read: no place.
  Prefs::main().set(
      ReaderPositions::kKey,
      Json{{"1", {{"5", {{"eid", "x"}, {"off", 3}}}, {"6", 12}, {"7", {{"eid", 9}, {"off", -4}}}}}});
  EXPECT_FALSE(ReaderPositions::get(QStringLiteral("1"), 5));
  EXPECT_FALSE(ReaderPositions::get(QStringLiteral("1"), 6));
  EXPECT_EQ(ReaderPositions::get(QStringLiteral("1"), 7), (ReaderSpot{9, 0}));
  Prefs::main().set(ReaderPositions::kKey, Json("broken"));
  ReaderPositions::save(QStringLiteral("1"), 8, {3, 1});
  EXPECT_EQ(ReaderPositions::get(QStringLiteral("1"), 8), (ReaderSpot{3, 1}));
}

TEST(ReaderPositions, TheThreeHundredAndFirstStoryDropsTheOldest) {
  testsupport::Isolation iso;
  for (qint64 s = 1; s <= ReaderPositions::kMaxStories; ++s)
    ReaderPositions::save(QStringLiteral("1"), s, {s, 0});
  ReaderPositions::save(QStringLiteral("9"), 1, {1, 0});
  // Saving story 1 again makes it the newest; 2 is now the oldest.
  ReaderPositions::save(QStringLiteral("1"), 1, {1, 5});
  ReaderPositions::save(QStringLiteral("1"), 301, {301, 0});
  EXPECT_TRUE(ReaderPositions::get(QStringLiteral("1"), 1));
  EXPECT_FALSE(ReaderPositions::get(QStringLiteral("1"), 2));
  EXPECT_TRUE(ReaderPositions::get(QStringLiteral("1"), 3));
  EXPECT_TRUE(ReaderPositions::get(QStringLiteral("1"), 301));
  EXPECT_EQ(json::at(Prefs::main().get(ReaderPositions::kKey), "1").size(),
            size_t(ReaderPositions::kMaxStories));
  EXPECT_TRUE(ReaderPositions::get(QStringLiteral("9"), 1));  // another user's places stay
}
