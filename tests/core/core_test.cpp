// Core run-time: tolerant JSON readers, the preferences store, notifiers, clock and single flight.
#include <QFile>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QList>
#include <memory>
#include <limits>
#include <type_traits>
#include <utility>
#include <gtest/gtest.h>

#include "core/background.h"
#include "core/clock.h"
#include "core/json.h"
#include "core/json_fields.h"
#include "core/notifier.h"
#include "core/prefs.h"
#include "core/secret_store.h"
#include "core/single_flight.h"
#include "services/action_fields.h"
#include "services/api_reply.h"
#include "services/reply_message.h"
#include "test_support.h"

using testsupport::Isolation;
using testsupport::run;

TEST(JsonReaders, AsIntTable) {
  struct Case {
    const char* json;
    qint64 expected;
  } cases[] = {
      {"42", 42},
      {"42.9", 42},
      {"-3.7", -3},
      {"\"17\"", 17},
      {"\" 8 \"", 8},
      {"\"12.5\"", 12},
      {"\"+5\"", 0},
      {"\"\"", 0},
      {"\"abc\"", 0},
      {"\"inf\"", 0},
      {"\"nan\"", 0},
      {"null", 0},
      {"true", 0},
      {"[1]", 0},
      {"{\"a\":1}", 0},
      {"\"0x10\"", 0},
      {"1e3", 1000},
      {"\"1e3\"", 1000},
      {"9007199254740993", 9007199254740993},
      {"9223372036854775807", std::numeric_limits<qint64>::max()},
      {"-9223372036854775808", std::numeric_limits<qint64>::min()},
      {"9223372036854775808", 0},  // unsigned, above the signed range
      {"18446744073709551615", 0},
  };
  for (const auto& c : cases) {
    auto v = json::parse(c.json);
    ASSERT_TRUE(v) << c.json;
    EXPECT_EQ(asInt(*v), c.expected) << c.json;
  }
}

// Counts of figures: numbers truncate as asInt does, but only whole-number text reads.
TEST(JsonReaders, CountsReadNumbersAndWholeTextOnly) {
  const std::pair<const char*, qint64> cases[] = {
      {"12", 12},
      {"12.9", 12},
      {"-3.7", -3},
      {"\"12\"", 12},
      {"\" 12 \"", 12},
      {"\"+5\"", 5},
      {"\"-4\"", -4},
      {"\"12.5\"", 0},
      {"\"1e3\"", 0},
      {"\"abc\"", 0},
      {"\"\"", 0},
      {"null", 0},
      {"true", 0},
      {"[3]", 0},
      {"{\"a\":1}", 0},
      {"1e300", std::numeric_limits<qint64>::max()},
      {"18446744073709551615", 0},
  };
  for (const auto& [text, want] : cases) {
    const Json v = *json::parse(text);
    EXPECT_EQ(asCount(v), want) << text;
  }
  // asInt keeps its own reading of decimal text.
  EXPECT_EQ(asInt(*json::parse("\"12.5\"")), 12);
}

TEST(JsonReaders, TextFormsAndFlags) {
  auto v = *json::parse(R"({"s":"বাংলা","i":3,"f":2.5,"w":3.0,"b":true,"n":null,"l":[1,"a"]})");
  EXPECT_EQ(asText(json::at(v, "s")), QStringLiteral("বাংলা"));
  EXPECT_EQ(asText(json::at(v, "i")), "3");
  EXPECT_EQ(asText(json::at(v, "f")), "2.5");
  EXPECT_EQ(asText(json::at(v, "w")), "3.0");
  EXPECT_EQ(asText(json::at(v, "b")), "true");
  EXPECT_EQ(asText(json::at(v, "n")), "");
  EXPECT_EQ(asText(json::at(v, "missing"), "x"), "x");
  EXPECT_EQ(textForm(json::at(v, "n")), "null");
  EXPECT_EQ(textForm(json::at(v, "l")), "[1, a]");
  // Null and a missing field are empty; a list keeps its text form where asText gives "".
  EXPECT_EQ(textFormOrEmpty(json::at(v, "n")), "");
  EXPECT_EQ(textFormOrEmpty(json::at(v, "missing")), "");
  EXPECT_EQ(textFormOrEmpty(json::at(v, "l")), "[1, a]");
  EXPECT_EQ(textFormOrEmpty(json::at(v, "w")), "3.0");
  // The text "null" stays itself, and every other value reads as textForm.
  EXPECT_EQ(textFormOrEmpty(Json("null")), "null");
  for (const char* key : {"s", "i", "f", "w", "b", "l"})
    EXPECT_EQ(textFormOrEmpty(json::at(v, key)), textForm(json::at(v, key))) << key;
  EXPECT_EQ(asList(json::at(v, "s")).size(), 0u);
  EXPECT_EQ(asList(json::at(v, "l")).size(), 2u);
  EXPECT_TRUE(json::at(json::at(v, "l"), 5).is_null());
  EXPECT_TRUE(json::at(v, "s").is_string());
  EXPECT_TRUE(json::at(json::at(v, "s"), "deeper").is_null());  // reading through a non-object never throws

  for (const char* yes : {"1", "\"1\"", "true"}) EXPECT_TRUE(isTruthy(*json::parse(yes))) << yes;
  for (const char* no : {"0", "2", "\"true\"", "false", "null", "\"yes\"", "[]"})
    EXPECT_FALSE(isTruthy(*json::parse(no))) << no;
}

// The four flag readings side by side: only a real boolean decides isTrue and notFalse.
TEST(JsonReaders, FlagReadingsTellTheirFormsApart) {
  struct Row {
    const char* text;
    bool isTrue, notFalse, isTruthy, truthy;
  };
  const Row rows[] = {
      {"true", true, true, true, true},         {"false", false, false, false, false},
      {"1", false, true, true, true},           {"\"1\"", false, true, true, true},
      {"\"true\"", false, true, false, true},   {"0", false, true, false, false},
      {"\"false\"", false, true, false, false}, {"null", false, true, false, false},
      {"[true]", false, true, false, false},    {"{}", false, true, false, false},
  };
  for (const Row& r : rows) {
    const Json v = *json::parse(r.text);
    EXPECT_EQ(isTrue(v), r.isTrue) << r.text;
    EXPECT_EQ(notFalse(v), r.notFalse) << r.text;
    EXPECT_EQ(isTruthy(v), r.isTruthy) << r.text;
    EXPECT_EQ(truthy(v), r.truthy) << r.text;
  }
}

// Whole numbers are never truncated (a price of 12.5 is not 12), and `truthy` also takes "true".
TEST(JsonReaders, WholeNumbersAndTruthyFlags) {
  const std::pair<const char*, std::optional<qint64>> whole[] = {
      {"12", 12},
      {"\"12\"", 12},
      {"\" 12 \"", 12},
      {"-3", -3},
      {"0", 0},
      {"12.5", std::nullopt},
      {"\"12.0\"", std::nullopt},
      {"12.0", std::nullopt},
      {"\"abc\"", std::nullopt},
      {"null", std::nullopt},
      {"true", std::nullopt},
      {"\"\"", std::nullopt},
      {"\"99999999999999999999\"", std::nullopt},
      {"\"18446744073709551620\"", std::nullopt},  // wraps to 4 if multiplied before the check
      {"\"9223372036854775807\"", std::numeric_limits<qint64>::max()},
      {"\"9223372036854775808\"", std::nullopt},
      // Numbers read as their text does.
      {"9223372036854775807", std::numeric_limits<qint64>::max()},
      {"-9223372036854775807", -std::numeric_limits<qint64>::max()},
      {"-9223372036854775808", std::nullopt},
      {"9223372036854775808", std::nullopt},
      {"18446744073709551615", std::nullopt},
      {"-12", -12},
      {"7.0", std::nullopt},
      {"1e3", std::nullopt},
      {"\"+5\"", 5},
      {"\"+-5\"", std::nullopt},
      {"\"-+5\"", std::nullopt},
      {"\"+\"", std::nullopt},
      {"\"-\"", std::nullopt},
  };
  for (const auto& [text, want] : whole) {
    const Json v = *json::parse(text);
    EXPECT_EQ(parseWholeNumber(v), want) << text;
    EXPECT_EQ(wholeNumberOf(v), want.value_or(0)) << text;
  }
  // The exact form: the digits and a minus sign only.
  const std::pair<const char*, std::optional<qint64>> exact[] = {
      {"7", 7},
      {"-7", -7},
      {"0", 0},
      {" 7", std::nullopt},
      {"7 ", std::nullopt},
      {"+7", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"1e3", std::nullopt},
      {"٣", std::nullopt},
      {"9223372036854775807", std::numeric_limits<qint64>::max()},
      {"-9223372036854775808", std::nullopt},
  };
  for (const auto& [text, want] : exact) {
    EXPECT_EQ(parseExactWholeNumber(QString::fromUtf8(text)), want) << text;
    EXPECT_EQ(exactWholeNumberOf(Json(text)), want.value_or(0)) << text;
  }
  // A value reads through its text form: a whole JSON number as its digits, anything else 0.
  for (const auto& [text, want] : std::initializer_list<std::pair<const char*, qint64>>{
           {"57", 57}, {"-3", -3}, {"57.5", 0}, {"146.0", 0}, {"null", 0}, {"true", 0}, {"[1]", 0}})
    EXPECT_EQ(exactWholeNumberOf(*json::parse(text)), want) << text;
  for (const char* yes : {"1", "\"1\"", "true", "\"true\""}) EXPECT_TRUE(truthy(*json::parse(yes))) << yes;
  for (const char* no : {"0", "2", "\"0\"", "false", "\"false\"", "\"TRUE\"", "null", "[]"})
    EXPECT_FALSE(truthy(*json::parse(no))) << no;
}

TEST(JsonReaders, ParseRejectsGarbageAndKeepsKeyOrder) {
  EXPECT_FALSE(json::parse("<html>"));
  EXPECT_FALSE(json::parse(""));
  auto v = json::parse(R"({"zeta":1,"alpha":2,"mid":3})");
  ASSERT_TRUE(v);
  EXPECT_EQ(json::dump(*v), R"({"zeta":1,"alpha":2,"mid":3})");
  EXPECT_DOUBLE_EQ(asDouble(*json::parse("\"1.5\"")), 1.5);
  EXPECT_DOUBLE_EQ(asDouble(*json::parse("\"nan\""), -1), -1);
}

TEST(JsonReaders, NestingIsBoundedWherePrintingRecurses) {
  const auto nested = [](int depth, const QByteArray& inner = "1") {
    return QByteArray(depth, '[') + inner + QByteArray(depth, ']');
  };
  EXPECT_TRUE(json::parse(nested(json::kMaxDepth)));
  EXPECT_FALSE(json::parse(nested(json::kMaxDepth + 1)));
  EXPECT_FALSE(json::parse("{\"a\":" + nested(json::kMaxDepth) + "}"));
  EXPECT_FALSE(json::parse(nested(1'000'000)));
  // Brackets inside texts, escaped quotes included, are not nesting.
  const QByteArray inText = "[\"\\\"" + QByteArray(5000, '[') + "\"]";
  ASSERT_TRUE(json::parse(inText));
  EXPECT_EQ(json::parse(inText)->at(0).get<std::string>().size(), 5001u);

  // Values built in memory are measured without recursion.
  Json deep = 1;
  for (int i = 0; i < 200'000; ++i) deep = Json::array({std::move(deep)});
  EXPECT_FALSE(json::withinDepth(deep));
  EXPECT_TRUE(json::withinDepth(*json::parse(nested(json::kMaxDepth))));
  EXPECT_TRUE(json::withinDepth(Json("x"), 0));
  // Printing stops descending at the limit.
  EXPECT_EQ(textForm(deep).size(), 2 * json::kMaxDepth);
  EXPECT_EQ(textForm(*json::parse(nested(3))), "[[[1]]]");
}

// Of a temporary (a value a function returned) the readers hand the member out by value, so a
// reference bound to what they give stays good; of a value that lives on, a reference into it.
TEST(JsonReaders, AMemberOfATemporaryComesByValue) {
  static_assert(std::is_same_v<decltype(json::at(Json(), "k")), Json>);
  static_assert(std::is_same_v<decltype(json::at(Json(), qsizetype(0))), Json>);
  static_assert(std::is_same_v<decltype(asList(Json())), Json>);
  static_assert(std::is_same_v<decltype(asMap(Json())), Json>);
  static_assert(std::is_same_v<decltype(json::at(std::declval<const Json&>(), "k")), const Json&>);
  static_assert(std::is_same_v<decltype(std::declval<ApiReply>()["k"]), Json>);
  static_assert(std::is_same_v<decltype(std::declval<const ApiReply&>()["k"]), const Json&>);

  const auto reply = []() { return *json::parse(R"({"a":{"b":[1,2]},"l":[{"x":1},{"x":2}],"n":null})"); };
  const Json& b = json::at(json::at(reply(), "a"), "b");
  EXPECT_EQ(b, Json::array({1, 2}));
  struct Case {
    const char* name;
    Json got;
    Json want;
  };
  const std::vector<Case> cases = {
      {"a key", json::at(reply(), "a"), Json{{"b", Json::array({1, 2})}}},
      {"a missing key", json::at(reply(), "zz"), Json()},
      {"a key of a list", json::at(Json::array({1}), "a"), Json()},
      {"an index", json::at(json::at(reply(), "l"), qsizetype(1)), Json{{"x", 2}}},
      {"an index out of range", json::at(json::at(reply(), "l"), qsizetype(2)), Json()},
      {"a negative index", json::at(json::at(reply(), "l"), qsizetype(-1)), Json()},
      {"a key given as text", json::at(reply(), QStringLiteral("a")), Json{{"b", Json::array({1, 2})}}},
      {"a list", asList(json::at(reply(), "l")), *json::parse(R"([{"x":1},{"x":2}])")},
      {"not a list", asList(reply()), Json::array()},
      {"a map", asMap(json::at(reply(), "a")), Json{{"b", Json::array({1, 2})}}},
      {"not a map", asMap(json::at(reply(), "l")), Json::object()},
      {"a reply's value", ApiReply(reply())["a"], Json{{"b", Json::array({1, 2})}}},
      {"a page's items", PagedReply(ApiReply(reply())).items("l"), *json::parse(R"([{"x":1},{"x":2}])")},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
  for (const Json& e : asList(json::at(reply(), "l"))) EXPECT_TRUE(e.contains("x"));
}

// The readers of a record's fields follow the rules they are named after: a list keeps only its maps,
// a field's text is asText's, a flag counts only as the JSON value true.
TEST(JsonReaders, ARecordsFieldsAndListsReadByTheSharedRules) {
  const Json row = *json::parse(R"({"t":"শিরোনাম","n":12,"z":null,"on":true,"one":1,"s":"true",
                                    "l":[{"a":1},2,"x",null,[],{"b":2}],"m":{"a":1}})");
  const QList<Json> maps = objectsOf(json::at(row, "l"));
  ASSERT_EQ(maps.size(), 2);
  EXPECT_EQ(maps[0], (Json{{"a", 1}}));
  EXPECT_EQ(maps[1], (Json{{"b", 2}}));
  EXPECT_TRUE(objectsOf(json::at(row, "m")).isEmpty());
  EXPECT_TRUE(objectsOf(Json()).isEmpty());

  EXPECT_EQ(textAt(row, "t"), QStringLiteral("শিরোনাম"));
  EXPECT_EQ(textAt(row, "n"), QStringLiteral("12"));
  EXPECT_EQ(textAt(row, "z"), QString());
  EXPECT_EQ(textAt(row, "gone"), QString());
  EXPECT_EQ(textAt(Json::array({1}), "t"), QString());
  // By the text form: a list keeps its text where textAt gives "".
  EXPECT_EQ(textFormAt(row, "l"), textForm(json::at(row, "l")));
  EXPECT_FALSE(textFormAt(row, "l").isEmpty());
  EXPECT_EQ(textFormAt(row, "n"), QStringLiteral("12"));
  EXPECT_EQ(textFormAt(row, "gone"), QString());
  EXPECT_EQ(wholeNumberAt(row, "n"), 12);
  EXPECT_EQ(wholeNumberAt(row, "t"), 0);
  EXPECT_EQ(wholeNumberAt(row, "gone"), 0);

  EXPECT_TRUE(trueAt(row, "on"));
  for (const char* key : {"one", "s", "z", "gone"}) EXPECT_FALSE(trueAt(row, key)) << key;

  const ApiReply told(Json{{"message", "ভুল"}});
  const ApiReply silent(Json{{"message", ""}});
  EXPECT_EQ(messageOr(told, QStringLiteral("x")), QStringLiteral("ভুল"));
  EXPECT_EQ(messageOr(silent, QStringLiteral("x")), QStringLiteral("x"));
  EXPECT_EQ(messageOr(ApiReply(), QStringLiteral("x")), QStringLiteral("x"));
  EXPECT_EQ(actionFields("list").dump(), R"({"action":"list"})");
}

TEST(PrefsStore, KeepsTypesAcrossReloadAndWritesPrivately) {
  Isolation iso;
  Prefs& p = Prefs::main();
  p.setBool("dark", true);
  p.setInt("n", 7);
  p.setDouble("d", 2.5);
  p.setString("a/b", QStringLiteral("পাঠক"));  // slashes stay part of the key
  p.setStringList("list", {"x", "y"});
  p.reload();
  EXPECT_EQ(p.getBool("dark"), true);
  EXPECT_EQ(p.getInt("n"), 7);
  EXPECT_EQ(p.getDouble("d"), 2.5);
  EXPECT_EQ(p.getString("a/b"), QStringLiteral("পাঠক"));
  EXPECT_EQ(p.getStringList("list"), QStringList({"x", "y"}));
  EXPECT_FALSE(p.getBool("n"));  // wrong type reads as absent
  EXPECT_FALSE(p.getInt("missing"));
  const auto perms = QFileInfo(p.path()).permissions();
  EXPECT_TRUE(perms & QFileDevice::ReadOwner);
  EXPECT_FALSE(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

// The offline reply cache writes on the worker: reads answer at once from memory, the file ends with
// the newest of quick writes, and a reload (a restart) reads what was handed over before it.
TEST(PrefsStore, TheCacheWritesInTheBackgroundAndTheFileEndsWithTheNewestState) {
  Isolation iso;
  Prefs& cache = Prefs::netCache();
  const QString large = QString(200'000, u'ক');
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(cache.setString(QStringLiteral("k"), large + QString::number(i)));
    EXPECT_EQ(cache.getString(QStringLiteral("k")), large + QString::number(i));
  }
  cache.setString(QStringLiteral("other"), QStringLiteral("x"));
  cache.remove(QStringLiteral("other"));
  background::waitIdle();
  EXPECT_EQ(Prefs(cache.path()).getString(QStringLiteral("k")), large + QStringLiteral("4"));
  EXPECT_FALSE(Prefs(cache.path()).contains(QStringLiteral("other")));
  EXPECT_FALSE(QFileInfo(cache.path()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
  cache.setString(QStringLiteral("k"), QStringLiteral("last"));
  cache.reload();
  EXPECT_EQ(cache.getString(QStringLiteral("k")), QStringLiteral("last"));
  // A store that cannot be written says so at once, as the main one does.
  cache.setFailWrites(true);
  EXPECT_FALSE(cache.setString(QStringLiteral("k"), QStringLiteral("lost")));
  cache.setFailWrites(false);
}

// The file the store writes is the compact dump of one ordered object, as it always was: keys in the
// order first written, a key written again in its old place, a removed key gone, text that is not
// valid UTF-8 replaced. Both the main store and the cache write it so.
TEST(PrefsStore, TheFileIsTheCompactDumpOfTheKeysInTheOrderFirstWritten) {
  struct Step {
    const char* key;
    Json value;  // null: the key is removed
  };
  const std::string broken = std::string("ab") + char(0xC3) + "c";  // a lone lead byte
  const std::vector<std::vector<Step>> stores = {
      {},
      {{"a", 1}},
      {{"z", "পাঠক"}, {"a", true}, {"m", 2.5}},
      {{"k", "old"}, {"x", 1}, {"k", "new"}},          // a rewritten key keeps its place
      {{"k", 1}, {"x", 2}, {"k", nullptr}, {"k", 3}},  // removed, then written again: now last
      {{"list", Json::array({"x", "y"})}, {"obj", Json{{"b", 1}, {"a", Json::array()}}}},
      {{"q\"uote\\/\n", "\t\u0001"}, {"ভাঙা", broken}},
      {{"only", nullptr}},
  };
  for (const bool inBackground : {false, true}) {
    for (size_t i = 0; i < stores.size(); ++i) {
      QTemporaryDir dir;
      Prefs p(dir.filePath("store.json"));
      p.setWritesInBackground(inBackground);
      Json want = Json::object();
      for (const Step& s : stores[i]) {
        if (s.value.is_null()) {
          p.remove(QString::fromStdString(s.key));
          want.erase(s.key);
        } else {
          p.set(QString::fromStdString(s.key), s.value);
          want[s.key] = s.value;
        }
      }
      background::waitIdle();
      QFile f(p.path());
      if (stores[i].empty() || (stores[i].size() == 1 && stores[i][0].value.is_null())) {
        EXPECT_FALSE(f.exists()) << "nothing written, store " << i;
        continue;
      }
      ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << i;
      EXPECT_EQ(f.readAll().toStdString(), json::dump(want).toStdString())
          << "store " << i << (inBackground ? " (cache)" : "");
      Prefs again(p.path());
      EXPECT_EQ(again.keys(), p.keys()) << i;
    }
  }
}

// A change hands the cache's writer the values it holds, not copies of them: a large reply stored
// once stays that one value while other keys change, and a holder of a replaced value keeps it whole.
TEST(PrefsStore, AChangeToTheCacheCopiesNoValueItHolds) {
  Isolation iso;
  Prefs& cache = Prefs::netCache();
  const std::string large(300'000, 'x');
  ASSERT_TRUE(cache.set(QStringLiteral("big"), Json(large)));
  const std::shared_ptr<const Json> held = cache.share(QStringLiteral("big"));
  ASSERT_TRUE(held);
  for (int i = 0; i < 20; ++i) cache.setInt(QStringLiteral("n"), i);
  EXPECT_EQ(cache.share(QStringLiteral("big")).get(), held.get());
  EXPECT_EQ(&cache.get(QStringLiteral("big")), held.get());
  cache.setString(QStringLiteral("big"), QStringLiteral("small"));
  EXPECT_EQ(held->get<std::string>(), large);
  EXPECT_EQ(cache.getString(QStringLiteral("big")), QStringLiteral("small"));
  EXPECT_FALSE(cache.share(QStringLiteral("missing")));
  background::waitIdle();
  EXPECT_EQ(Prefs(cache.path()).getString(QStringLiteral("big")), QStringLiteral("small"));
  EXPECT_EQ(Prefs(cache.path()).getInt(QStringLiteral("n")), 19);
}

// What a released value's last owner frees, on the thread that frees it.
struct FreedOn {
  explicit FreedOn(std::shared_ptr<Qt::HANDLE> at) : thread(std::move(at)) {}
  FreedOn(const FreedOn&) = delete;
  FreedOn& operator=(const FreedOn&) = delete;
  ~FreedOn() { *thread = QThread::currentThreadId(); }
  std::shared_ptr<Qt::HANDLE> thread;
};

TEST(BackgroundRelease, AReleasedListIsFreedOnTheWorkerUnlessAnOwnerOnTheMainThreadOutlivesIt) {
  const Qt::HANDLE main = QThread::currentThreadId();
  auto alone = std::make_shared<Qt::HANDLE>(nullptr);
  auto shared = std::make_shared<Qt::HANDLE>(nullptr);
  auto kept = std::make_shared<FreedOn>(shared);
  QList<std::shared_ptr<FreedOn>> list{std::make_shared<FreedOn>(alone), kept};
  background::release(std::move(list));
  background::waitIdle();
  ASSERT_NE(*alone, nullptr);
  EXPECT_NE(*alone, main) << "freed on the worker";
  EXPECT_EQ(*shared, nullptr) << "an item the page still holds stays";
  kept.reset();
  EXPECT_EQ(*shared, main);
}

TEST(PrefsStore, SurvivesACrashMidWriteAndCorruptFiles) {
  Isolation iso;
  Prefs& p = Prefs::main();
  p.setString("keep", "old");
  // A crash mid-write leaves only a stray temporary file; the store itself is whole.
  QFile stray(p.path() + ".tmp123");
  ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
  stray.write("{\"keep\": \"ha");
  stray.close();
  p.setFailWrites(true);
  EXPECT_FALSE(p.setString("keep", "new"));
  p.setFailWrites(false);
  p.reload();
  EXPECT_EQ(p.getString("keep"), "old");

  QFile f(p.path());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write("{not json");
  f.close();
  p.reload();
  EXPECT_FALSE(p.loadedCleanly());
  EXPECT_FALSE(p.contains("keep"));
}

TEST(PrefsStore, TemporaryFilesOfAKilledWriteGoAtStart) {
  QTemporaryDir dir;
  const QString store = dir.filePath("prefs.json");
  const auto make = [&](const QString& name, qint64 ageSecs) {
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write("{\"half");
    f.flush();
    f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageSecs), QFileDevice::FileModificationTime);
  };
  make("prefs.json.a1B2c3", 3600);   // left by a write killed an hour ago
  make("prefs.json.Zz9Yy8", 30);     // young: another instance may be writing it now
  make("prefs.json.bak", 3600);      // not the writer's name form
  make("prefs.json.a1B2c3d", 3600);  // neither
  make("other.json.a1B2c3", 3600);   // another store's
  Prefs p(store);
  EXPECT_TRUE(p.setString("k", "v"));
  QStringList left = QDir(dir.path()).entryList(QDir::Files);
  left.sort();
  EXPECT_EQ(left.join(u' ').toStdString(),
            "other.json.a1B2c3 prefs.json prefs.json.Zz9Yy8 prefs.json.a1B2c3d prefs.json.bak");
}

TEST(NotifierTest, TellsOnChangeAndForgetsDeadReceivers) {
  Notifier<int> n(1);
  int calls = 0;
  auto* receiver = new QObject;
  n.listen(receiver, [&](const int& v) { calls += v; });
  n.set(1);  // same value: silent
  EXPECT_EQ(calls, 0);
  n.set(5);
  EXPECT_EQ(calls, 5);
  delete receiver;
  n.set(6);
  EXPECT_EQ(calls, 5);
  EXPECT_EQ(n.listenerCount(), 0);
  int always = 0;
  const int id = n.listen(nullptr, [&](const int&) { ++always; });
  n.set(7);
  n.unlisten(id);
  n.set(8);
  EXPECT_EQ(always, 1);
}

TEST(ClockTest, VirtualDelaysAndTimersFireInOrder) {
  Isolation iso;
  QStringList order;
  auto waiter = [](QStringList* out, qint64 ms, QString tag) -> QCoro::Task<> {
    co_await Clock::delay(ms);
    out->append(tag);
  };
  waiter(&order, 300, "b");
  waiter(&order, 100, "a");
  ClockTimer t;
  int ticks = 0;
  QObject::connect(&t, &ClockTimer::timeout, [&]() { ++ticks; });
  t.start(700);
  const qint64 start = Clock::nowMs();
  Clock::advance(99);
  EXPECT_TRUE(order.isEmpty());
  Clock::advance(1);
  EXPECT_EQ(order, QStringList({"a"}));
  Clock::advance(2000);
  EXPECT_EQ(order, QStringList({"a", "b"}));
  EXPECT_EQ(ticks, 3);  // 700, 1400 and 2100
  EXPECT_EQ(Clock::nowMs() - start, 2100);
  t.stop();
  Clock::advance(5000);
  EXPECT_EQ(ticks, 3);
}

TEST(SingleFlightTest, CallersShareOneRun) {
  Isolation iso;
  SingleFlight<int> flight;
  int runs = 0;
  auto work = [&]() -> QCoro::Task<int> {
    ++runs;
    co_await Clock::delay(50);
    co_return 41 + runs;
  };
  auto a = std::make_shared<testsupport::Box<int>>();
  auto b = std::make_shared<testsupport::Box<int>>();
  testsupport::storeInto<int>(flight.run(work), a);
  EXPECT_TRUE(flight.running());
  testsupport::storeInto<int>(flight.run(work), b);
  Clock::advance(60);
  ASSERT_TRUE(a->done && b->done);
  EXPECT_EQ(*a->value, 42);
  EXPECT_EQ(*b->value, 42);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(flight.running());
  EXPECT_EQ(run(flight.run(work)), 43);  // a later call runs again
}

TEST(SecretStoreTest, FallsBackToMemoryWhenThePlatformStoreFails) {
  Isolation iso;
  auto backend = std::make_shared<MemorySecretBackend>();
  SecretStore::setBackend(backend);
  EXPECT_EQ(run(SecretStore::write("auth_token", "t1")), true);
  EXPECT_EQ(backend->values["auth_token"], "t1");
  EXPECT_EQ(*run(SecretStore::read("auth_token")), std::optional<QString>("t1"));
  backend->failing = true;
  EXPECT_EQ(run(SecretStore::write("auth_token", "t2")), false);  // kept for the run only
  EXPECT_EQ(*run(SecretStore::read("auth_token")), std::optional<QString>("t2"));
  EXPECT_EQ(run(SecretStore::remove("auth_token")), false);
  EXPECT_EQ(*run(SecretStore::read("auth_token")), std::nullopt);
}
