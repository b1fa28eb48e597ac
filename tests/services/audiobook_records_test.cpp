// The audiobook records: the reading rules (whole numbers only, flags only by JSON true), the
// cached form read back, the derived values and the three stored forms.
#include <gtest/gtest.h>

#include "core/prefs.h"
#include "services/audiobook_records.h"
#include "test_support.h"

namespace {

// Dereferences the parse result unchecked, so each literal handed in must be valid JSON. Malformed
// text would break the test itself instead of failing an expectation.
Json parsed(const char* text) { return *json::parse(QByteArray(text)); }

}  // namespace

// Table test: each row is read through AbBook::fromMap and then judged by its own lambda, so a new
// reading rule needs only a new row.
TEST(AudiobookRecords, ReadingRules) {
  struct Case {
    const char* name;
    const char* book;  // the audiobook object as the service sends it
    // Returns void because gtest's ASSERT macros need a void function. A failed ASSERT leaves only
    // this lambda, and the loop goes on to the next case.
    std::function<void(const AbBook&)> check;
  };
  const QList<Case> cases = {
      {"story id as text", R"({"story_id":"42"})", [](const AbBook& b) { EXPECT_EQ(b.storyId, 42); }},
      {"story id 42.0 is not whole", R"({"story_id":42.0})",
       [](const AbBook& b) { EXPECT_EQ(b.storyId, 0); }},
      {"12.5, true, null and words give 0",
       R"({"story_id":12.5,"audio_price":true,"book_price":null,"total_sec":"twelve","free_minutes":"12.0"})",
       [](const AbBook& b) {
         // Five unusable forms each fall back to 0 with no rounding: a fraction, a boolean, null,
         // a word, and the text "12.0", which is refused although the text "42" is accepted above.
         EXPECT_EQ(b.storyId, 0);
         EXPECT_EQ(b.audioPrice, 0);
         EXPECT_EQ(b.bookPrice, 0);
         EXPECT_EQ(b.totalSec, 0);
         EXPECT_EQ(b.freeMinutes, 0);
       }},
      {"defaults", R"({})",
       [](const AbBook& b) {
         // With no keys at all the defaults show: kind and sale mode get fixed words, and
         // chaptered starts out true, so a book counts as chaptered until the service says
         // otherwise.
         EXPECT_EQ(b.kind, "book");
         EXPECT_EQ(b.saleMode, "bundle");
         EXPECT_EQ(b.storyTitle, "");
         EXPECT_TRUE(b.chaptered);
         EXPECT_TRUE(b.chapters.isEmpty());
       }},
      {"chaptered 0 stays chaptered", R"({"chaptered":0})",
       [](const AbBook& b) { EXPECT_TRUE(b.chaptered); }},
      {"chaptered \"0\"", R"({"chaptered":"0"})", [](const AbBook& b) { EXPECT_TRUE(b.chaptered); }},
      {"only false is not chaptered", R"({"chaptered":false})",
       [](const AbBook& b) { EXPECT_FALSE(b.chaptered); }},
      {"full access 1 is no access", R"({"full_access":1,"has_ebook":"true","is_paid_story":"1"})",
       [](const AbBook& b) {
         // The number 1 and the texts "true" and "1" must not grant anything. Only JSON true does,
         // so a loosely typed reply leaves the book closed.
         EXPECT_FALSE(b.fullAccess);
         EXPECT_FALSE(b.hasEbook);
         EXPECT_FALSE(b.isPaidStory);
       }},
      {"flags by true", R"({"full_access":true,"has_ebook":true,"is_paid_story":true})",
       [](const AbBook& b) {
         EXPECT_TRUE(b.fullAccess);
         EXPECT_TRUE(b.hasEbook);
         EXPECT_TRUE(b.isPaidStory);
       }},
      {"text read keeps the text form", R"({"story_title":15,"narrator":true,"kind":null})",
       [](const AbBook& b) {
         // Text fields take scalars in their written form, 15 becoming "15" and true becoming
         // "true". Null counts as absent, so kind falls back to its default.
         EXPECT_EQ(b.storyTitle, "15");
         EXPECT_EQ(b.narrator, "true");
         EXPECT_EQ(b.kind, "book");
       }},
      {"a number among the chapters is skipped",
       R"({"chapters":[3,{"id":"7","n":1,"url":7,"locked":false},{"id":8,"url":null,"limit_sec":"20"}]})",
       [](const AbBook& b) {
         // The bare 3 is dropped, which makes the two objects indexes 0 and 1. ASSERT stops here
         // on a wrong size, before the indexing below could run out of range.
         ASSERT_EQ(b.chapters.size(), 2);
         EXPECT_EQ(b.chapters[0].id, 7);
         // The address is optional: the number 7 is kept as text, while null stays "no address"
         // and does not turn into an empty text.
         EXPECT_EQ(b.chapters[0].url, std::optional<QString>(QStringLiteral("7")));
         EXPECT_EQ(b.chapters[1].url, std::nullopt);
         EXPECT_EQ(b.chapters[1].limitSec, 20);
         ASSERT_EQ(b.openChapters().size(), 1);  // no address, not open even though unlocked
         EXPECT_EQ(b.openChapters()[0].id, 7);
       }},
      {"locked chapters are not open",
       R"({"chapters":[{"id":1,"url":"a","locked":true},{"id":2,"url":"b","locked":1},{"id":3}]})",
       [](const AbBook& b) {
         // Chapter 1 is locked by a real true, and chapter 3 has no address. Only chapter 2 passes
         // both conditions.
         ASSERT_EQ(b.openChapters().size(), 1);
         EXPECT_EQ(b.openChapters()[0].id, 2);  // 1 is not true
       }},
      {"chapters that are not a list", R"({"chapters":{"id":1}})",
       [](const AbBook& b) { EXPECT_TRUE(b.chapters.isEmpty()); }},
      {"separate standalone is bought as the book",
       R"({"sale_mode":"separate","kind":"standalone","audio_price":40,"book_price":90})",
       [](const AbBook& b) {
         // A standalone kind outweighs the separate sale mode: there is no audio purchase beside a
         // book, so the price is the book's 90 and not the audio's 40.
         EXPECT_TRUE(b.standalone());
         EXPECT_FALSE(b.buyAudioSeparately());
         EXPECT_EQ(b.buyPrice(), 90);
       }},
      {"separate book audio", R"({"sale_mode":"separate","audio_price":40,"book_price":90})",
       [](const AbBook& b) {
         // The kind is missing here and defaults to "book", so the separate sale mode takes effect
         // and the audio price of 40 is charged.
         EXPECT_TRUE(b.buyAudioSeparately());
         EXPECT_EQ(b.buyPrice(), 40);
       }},
  };
  for (const auto& c : cases) {
    // Adds the row's name to any failure message, since all rows fail from the same few lines.
    SCOPED_TRACE(c.name);
    c.check(AbBook::fromMap(parsed(c.book)));
  }
}

TEST(AudiobookRecords, CachedFormReadsBackEqualWithFixedKeys) {
  // The input is untidy on purpose: a price sent as text, unknown keys in the book and in a
  // chapter, and a second chapter without duration, sample or limit.
  const AbBook b = AbBook::fromMap(parsed(
      R"({"story_id":12,"story_title":"নদী","author_name":"সুমন","cover_url":"https://x/c.png","narrator":"রাশেদ",
          "kind":"standalone","chaptered":false,"sale_mode":"separate","audio_price":"60","full_access":true,
          "is_paid_story":true,"book_price":120,"total_sec":3725,"free_minutes":5,"has_ebook":true,"extra":1,
          "chapters":[{"id":1,"n":1,"title":"এক","duration_sec":65,"locked":false,"sample":true,"limit_sec":20,
                       "url":"https://x/1.mp3","more":2},{"id":2,"n":2,"title":"দুই","locked":true,"url":null}]})"));
  const Json cached = b.toCache();
  // Compares the dumped bytes, so key names and their order are part of the contract. The text
  // "60" comes out as the number 60, unknown keys are gone, and the gaps in chapter 2 are written
  // out as 0 and false.
  EXPECT_EQ(
      json::dump(cached),
      QByteArray(
          R"({"story_id":12,"story_title":"নদী","author_name":"সুমন","cover_url":"https://x/c.png",)"
          R"("narrator":"রাশেদ","kind":"standalone","chaptered":false,"sale_mode":"separate",)"
          R"("audio_price":60,"full_access":true,"is_paid_story":true,"book_price":120,"total_sec":3725,)"
          R"("free_minutes":5,"has_ebook":true,"chapters":[{"id":1,"n":1,"title":"এক",)"
          R"("duration_sec":65,"locked":false,"sample":true,"limit_sec":20,"url":"https://x/1.mp3"},)"
          R"({"id":2,"n":2,"title":"দুই","duration_sec":0,"locked":true,"sample":false,"limit_sec":0,)"
          R"("url":null}]})"));
  // What toCache writes must be readable by the same fromMap that reads service replies, with no
  // field lost. The next check repeats this through the stored text.
  EXPECT_EQ(AbBook::fromMap(cached), b);
  EXPECT_EQ(abstore::parseBook(QString::fromUtf8(json::dump(cached))), b);
}

TEST(AudiobookRecords, RecentEntries) {
  struct Case {
    const char* entry;
    // An empty value means fromMap must refuse the entry; left and progress are then not looked
    // at.
    std::optional<qint64> story;  // none: dropped
    qint64 left;
    double progress;
  };
  // Of 100 seconds, 40 heard leaves 60 and gives 0.4. Hearing 150 is held at the end (0 left,
  // 1.0), -5 counts as nothing heard (100 left, 0.0), and a total of 0 gives progress 0.0. A story
  // id of "0", a missing one, or 2.0 drops the entry.
  const QList<Case> cases = {
      {R"({"s":"15","T":100,"d":40})", 15, 60, 0.4}, {R"({"s":3,"T":100,"d":150})", 3, 0, 1.0},
      {R"({"s":3,"T":0,"d":20})", 3, 0, 0.0},        {R"({"s":3,"T":100,"d":-5})", 3, 100, 0.0},
      {R"({"s":"0","T":100})", std::nullopt, 0, 0},  {R"({"T":100})", std::nullopt, 0, 0},
      {R"({"s":2.0})", std::nullopt, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    const auto r = AbRecent::fromMap(parsed(c.entry));
    ASSERT_EQ(r.has_value(), c.story.has_value());
    // A refused entry has no value to dereference below.
    if (!r) continue;
    EXPECT_EQ(r->s, *c.story);
    EXPECT_EQ(r->leftSec(), c.left);
    EXPECT_DOUBLE_EQ(r->progress(), c.progress);
  }
  AbRecent r;
  // Every field gets a different value, so two swapped keys would show in the dump. The last
  // number does not fit in 32 bits and must still come out as plain digits.
  r.s = 9, r.t = "বই", r.a = "লেখক", r.c = "c", r.i = 2, r.m = 900, r.T = 300, r.d = 70, r.at = 1767225600000;
  EXPECT_EQ(
      json::dump(r.toMap()),
      QByteArray(R"({"s":9,"t":"বই","a":"লেখক","c":"c","i":2,"m":900,"T":300,"d":70,"at":1767225600000})"));
}

TEST(AudiobookRecords, StoredForms) {
  testsupport::Isolation iso;
  // Positions.
  struct Pos {
    const char* text;
    AbPosition want;
  };
  // The text is split at colons into two numbers. A missing second part is 0, unreadable parts are
  // 0, and a third part is ignored, so "2:900:7" gives {2, 900}.
  for (const Pos& p :
       QList<Pos>{{"4", {4, 0}}, {"x:y", {0, 0}}, {"2:900:7", {2, 900}}, {"3:900", {3, 900}}}) {
    SCOPED_TRACE(p.text);
    EXPECT_EQ(abstore::parsePosition(QString::fromLatin1(p.text)), p.want);
  }
  EXPECT_EQ(abstore::positionText({3, 900}), "3:900");
  // Nothing stored gives no position at all, which differs from the {0, 0} that unreadable text
  // gives.
  EXPECT_EQ(abstore::position(12), std::nullopt);
  Prefs::main().setString(abstore::positionKey(12), QStringLiteral("1:500"));
  EXPECT_EQ(abstore::position(12), (AbPosition{1, 500}));

  // Recently heard list: non-objects and unreadable entries skipped, order kept, no cap on reading.
  EXPECT_EQ(abstore::parseRecents(QStringLiteral("{\"s\":1}")), std::nullopt);
  EXPECT_EQ(abstore::parseRecents(QStringLiteral("not json")), std::nullopt);
  QString many = QStringLiteral("[");
  // Each of the fourteen entries ends in a comma, so the tail added next must supply the last
  // element and the closing bracket.
  for (int k = 1; k <= 14; ++k) many += QStringLiteral("{\"s\":%1},").arg(k);
  // The tail holds a bare number, an entry with the refused id 0, and a repeat of story 1. Only
  // the repeat survives, giving 14 + 1 = 15 entries, so reading does not remove duplicates.
  many += QStringLiteral("5,{\"s\":0},{\"s\":1}]");
  const auto list = abstore::parseRecents(many);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 15);
  EXPECT_EQ(list->first().s, 1);
  EXPECT_EQ(list->last().s, 1);
  EXPECT_EQ(abstore::parseRecents(abstore::recentsText(*list)), list);

  // Cached book: only a JSON object counts.
  EXPECT_EQ(abstore::bookKey(12), "ab_book_12");
  EXPECT_EQ(abstore::cachedBook(12), std::nullopt);
  // Valid JSON but a list, so it must read the same as nothing stored.
  Prefs::main().setString(abstore::bookKey(12), QStringLiteral("[1]"));
  EXPECT_EQ(abstore::cachedBook(12), std::nullopt);
  Prefs::main().setString(abstore::bookKey(12), QStringLiteral(R"({"story_id":12})"));
  ASSERT_TRUE(abstore::cachedBook(12));
  EXPECT_EQ(abstore::cachedBook(12)->storyId, 12);
}

TEST(AudiobookRecords, PublishedEntries) {
  struct Case {
    const char* key;
    const char* value;
    std::optional<qint64> id;
  };
  // The key supplies the story id and must be a whole number above zero. The value must be an
  // object, so key "7" with the value 5 is refused although the key is fine.
  for (const Case& c :
       QList<Case>{{"12", R"({"seconds":"3600","chapters":3,"mode":"separate","price":60,"free":5})", 12},
                   {"0", R"({})", std::nullopt},
                   {"abc", R"({})", std::nullopt},
                   {"-4", R"({})", std::nullopt},
                   {"7", "5", std::nullopt}}) {
    SCOPED_TRACE(c.key);
    const auto e = AudioInfo::fromEntry(c.key, parsed(c.value));
    ASSERT_EQ(e.has_value(), c.id.has_value());
    if (e) {
      EXPECT_EQ(e->first, *c.id);
    }
  }
  // Seconds sent as text are read as a number, the missing mode and kind take their defaults, and
  // 60.5 is not whole, so the price becomes 0.
  const AudioInfo a =
      AudioInfo::fromEntry("12", parsed(R"({"seconds":"3600","chapters":3,"price":60.5})"))->second;
  EXPECT_EQ(a.seconds, 3600);
  EXPECT_EQ(a.chapters, 3);
  EXPECT_EQ(a.mode, "bundle");
  EXPECT_EQ(a.kind, "book");
  EXPECT_EQ(a.price, 0);
}
