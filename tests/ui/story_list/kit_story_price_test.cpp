// Price labels, page counts and the page-count memory that survives restarts.
#include <QFile>
#include <gtest/gtest.h>

#include "core/prefs.h"
#include "support/test_support.h"
#include "widgets/story_list/story_price.h"

using testsupport::Isolation;

namespace {
// Dereferences the parse result unchecked, so the text must be valid JSON. It need not be an
// object: the tests also pass a bare string and an array.
Json priceStory(const char* text) { return *json::parse(QByteArray(text)); }

// A fresh run on a fresh store.
struct MemoryFixture {
  // Built before the constructor body and destroyed after the destructor body, so both resets run
  // while the isolated store exists.
  Isolation iso;
  MemoryFixture() { PageCountMemory::resetForTests(); }
  ~MemoryFixture() { PageCountMemory::resetForTests(); }
  // Reloads first, so the answer comes from the store and not from values held by this run. A
  // missing or unparsable entry gives a null Json instead of failing.
  static Json stored() {
    Prefs::main().reload();
    const auto text = Prefs::main().getString(PageCountMemory::kPrefKey);
    return text ? json::parse(text->toUtf8()).value_or(Json()) : Json();
  }
  // Imitates a new process: the counts in memory are dropped and the prefs reread, while the store
  // itself stays as it was.
  static void restart() {
    PageCountMemory::resetForTests();
    Prefs::main().reload();
  }
};
}  // namespace

// Only the exact Bengali word for paid makes a story paid; English "paid" or a missing type counts
// as free whatever the price. The amount replaces that word only for a positive whole number,
// given as a number or as text with optional spaces around it. So 150 gives ৳১৫০, while 150.0,
// "150.00", -5 and a number too long for 64 bits keep the plain word.
TEST(StoryPriceTest, LabelTable) {
  struct Case {
    const char* story;
    const char* label;
    bool paid;
  } cases[] = {
      {R"({"pricing_type":"ফ্রি","book_price":150})", "ফ্রি", false},
      {R"({"book_price":150})", "ফ্রি", false},
      {R"({"pricing_type":"paid","book_price":150})", "ফ্রি", false},
      {R"({"pricing_type":"পেইড"})", "পেইড", true},
      {R"({"pricing_type":"পেইড","book_price":0})", "পেইড", true},
      {R"({"pricing_type":"পেইড","book_price":"150.00"})", "পেইড", true},
      {R"({"pricing_type":"পেইড","book_price":150.0})", "পেইড", true},
      {R"({"pricing_type":"পেইড","book_price":-5})", "পেইড", true},
      {R"({"pricing_type":"পেইড","book_price":"abc"})", "পেইড", true},
      {R"({"pricing_type":"পেইড","book_price":150})", "৳১৫০", true},
      {R"({"pricing_type":"পেইড","book_price":"150"})", "৳১৫০", true},
      {R"({"pricing_type":"পেইড","book_price":" 150 "})", "৳১৫০", true},
      {R"({"pricing_type":"পেইড","book_price":1200})", "৳১২০০", true},
      {R"({"pricing_type":"পেইড","book_price":"99999999999999999999"})", "পেইড", true},
      {R"("not a map")", "ফ্রি", false},
  };
  for (const Case& c : cases) {
    const Json s = priceStory(c.story);
    EXPECT_EQ(storyPriceLabel(s), QString::fromUtf8(c.label)) << c.story;
    EXPECT_EQ(storyIsPaid(s), c.paid) << c.story;
  }
}

TEST(StoryPriceTest, PagesPreferTheMeasuredCount) {
  MemoryFixture fx;
  const Json s = priceStory(R"({"story_id":7,"id":99,"total_pages":180})");
  EXPECT_EQ(storyPages(s), 180);
  // The measured 212 now beats the story's own total of 180.
  PageCountMemory::set(7, 212);
  EXPECT_EQ(storyPages(s), 212);
  // "story_id" wins over "id"; without it "id" is used; unreadable ids fall back to the total.
  PageCountMemory::set(99, 50);
  EXPECT_EQ(storyPages(s), 212);
  EXPECT_EQ(storyPages(priceStory(R"({"id":"99","total_pages":180})")), 50);
  // "7.0" is not read as 7, so the 212 remembered for story 7 is not found and the total of 180 is
  // used.
  EXPECT_EQ(storyPages(priceStory(R"({"story_id":"7.0","total_pages":180})")), 180);
  // A null "story_id" counts as absent, so "id" 7 leads to 212.
  EXPECT_EQ(storyPages(priceStory(R"({"story_id":null,"id":7,"total_pages":"180"})")), 212);
  // The total must be whole as well: "12.5" gives 0, not 12.
  EXPECT_EQ(storyPages(priceStory(R"({"total_pages":"12.5"})")), 0);
  EXPECT_EQ(storyPages(priceStory("[]")), 0);
}

TEST(PageCountMemoryTest, SameCountTwiceWritesOnceAndAChangeMovesToNewest) {
  MemoryFixture fx;
  PageCountMemory::set(1, 10);
  PageCountMemory::set(2, 20);
  // Any write would bring the file back.
  ASSERT_TRUE(QFile::remove(Prefs::main().path()));
  PageCountMemory::set(1, 10);
  PageCountMemory::set(2, 20);
  EXPECT_FALSE(QFile::exists(Prefs::main().path()));

  PageCountMemory::set(1, 11);
  // The list runs from oldest to newest. Changing the count of 1 moves it behind 2, although it
  // was set first.
  EXPECT_EQ(PageCountMemory::ids(), (QList<qint64>{2, 1}));
  // Comparing the dumped text checks the key order too, which is how the age of entries is kept in
  // the store.
  EXPECT_EQ(MemoryFixture::stored().dump(), R"({"2":20,"1":11})");

  // Non-positive ids and counts are ignored.
  PageCountMemory::set(0, 5);
  PageCountMemory::set(3, 0);
  PageCountMemory::set(-4, 5);
  EXPECT_EQ(PageCountMemory::ids(), (QList<qint64>{2, 1}));
}

TEST(PageCountMemoryTest, OrderSurvivesARestartAndMemoryOfThisRunWins) {
  MemoryFixture fx;
  PageCountMemory::set(30, 3);
  PageCountMemory::set(10, 1);
  PageCountMemory::set(20, 2);

  MemoryFixture::restart();
  EXPECT_FALSE(PageCountMemory::get(10));  // get() alone loads nothing
  // A count measured before the load keeps its value and the stored ones are merged.
  PageCountMemory::set(10, 100);
  // The store held 30, 10, 20. Setting 10 again makes it the newest, so it leaves the middle and
  // goes last.
  EXPECT_EQ(PageCountMemory::ids(), (QList<qint64>{30, 20, 10}));
  EXPECT_EQ(PageCountMemory::get(10), 100);
  EXPECT_EQ(MemoryFixture::stored().dump(), R"({"30":3,"20":2,"10":100})");

  MemoryFixture::restart();
  PageCountMemory::ensure();
  EXPECT_EQ(PageCountMemory::ids(), (QList<qint64>{30, 20, 10}));
  EXPECT_EQ(PageCountMemory::get(20), 2);
}

TEST(PageCountMemoryTest, LoadingSkipsBadMembersAndSurvivesBadStores) {
  MemoryFixture fx;
  // Only 5, 7 and 10 survive: "abc" and -9 are no valid ids, 0 is no valid count, and 146.0 is
  // refused for its decimal point, while "12" as text is accepted.
  Prefs::main().setString(PageCountMemory::kPrefKey,
                          QStringLiteral(R"({"5":10,"abc":3,"6":0,"7":"12","8":146.0,"-9":4,"10":2})"));
  PageCountMemory::ensure();
  EXPECT_EQ(PageCountMemory::ids(), (QList<qint64>{5, 7, 10}));
  EXPECT_EQ(PageCountMemory::get(7), 12);

  for (const char* bad : {"not json", "[1,2]", "\"text\""}) {
    // Without this restart the count set for story 1 in the previous round would still be in
    // memory and the list could not be empty.
    MemoryFixture::restart();
    Prefs::main().setString(PageCountMemory::kPrefKey, QString::fromUtf8(bad));
    PageCountMemory::ensure();
    EXPECT_TRUE(PageCountMemory::ids().isEmpty()) << bad;
    PageCountMemory::set(1, 2);  // still works from this run
    EXPECT_EQ(PageCountMemory::get(1), 2) << bad;
  }
  // A stored value of the wrong kind is ignored too.
  MemoryFixture::restart();
  Prefs::main().setInt(PageCountMemory::kPrefKey, 42);
  PageCountMemory::ensure();
  EXPECT_TRUE(PageCountMemory::ids().isEmpty());
}

TEST(PageCountMemoryTest, The601stStoryDropsTheOldest) {
  MemoryFixture fx;
  Json seed = Json::object();
  // Writes the full 600 entries straight into the store, oldest id first, so the limit is tested
  // on loaded data.
  for (int id = 1; id <= 600; ++id) seed[std::to_string(id)] = id + 1000;
  Prefs::main().setString(PageCountMemory::kPrefKey, QString::fromUtf8(json::dump(seed)));
  PageCountMemory::ensure();
  ASSERT_EQ(PageCountMemory::ids().size(), 600);

  PageCountMemory::set(601, 5);
  EXPECT_FALSE(PageCountMemory::get(1));
  EXPECT_EQ(PageCountMemory::ids().front(), 2);
  EXPECT_EQ(PageCountMemory::ids().back(), 601);
  const Json stored = MemoryFixture::stored();
  ASSERT_TRUE(stored.is_object());
  EXPECT_EQ(stored.size(), 600u);
  EXPECT_FALSE(stored.contains("1"));
  EXPECT_EQ(stored.begin().key(), "2");

  // Re-measuring an old story makes it the newest, so it is dropped last.
  PageCountMemory::set(2, 77);
  // The order was 3 to 601 followed by 2, so adding 602 pushes out 3.
  PageCountMemory::set(602, 5);
  EXPECT_TRUE(PageCountMemory::get(2));
  EXPECT_FALSE(PageCountMemory::get(3));
}
