// The work checklist document: its template, the merge of stored checklists (short, long, odd),
// targets carried from the period before, and the number, difference and date texts.
#include <gtest/gtest.h>

#include "core/bn_text.h"
#include "services/work_checklist_model.h"
#include "test_support.h"

namespace {

using testsupport::u8;

Json parsed(const char* text) { return json::parse(QByteArray(text)).value_or(Json()); }

std::string keysOf(const Json& o) {
  std::string out;
  for (auto it = o.begin(); it != o.end(); ++it) out += (out.empty() ? "" : ",") + it.key();
  return out;
}

TEST(WorkChecklistModel, TemplateHasItsRowsAndEveryRowIsItsOwnCopy) {
  const Json c = emptyChecklist();
  EXPECT_EQ(
      keysOf(c),
      "s1,s1_other,s2,s3,s4,s4_other,s4_avoid,s4_top,s5,s5_fb,s5_qa,s6,s7,s8,s9,decision,extra,review_date");
  const std::vector<std::pair<const char*, size_t>> counts = {
      {"s1", 8}, {"s2", 6}, {"s3", 7}, {"s4", 6}, {"s4_top", 3}, {"s5", 3}, {"s6", 3}, {"s7", 4}, {"s9", 3}};
  for (const auto& [key, n] : counts) EXPECT_EQ(c[key].size(), n) << key;
  EXPECT_EQ(c["s8"]["q"].size(), 5u);
  EXPECT_TRUE(c["decision"].is_null());
  EXPECT_EQ(json::dump(c["s1"][0]), R"({"t":"","a":"","ok":null,"n":""})");
  EXPECT_EQ(json::dump(c["s7"][3]), R"({"act":"","hours":"","ok":null,"decision":""})");
  EXPECT_EQ(json::dump(c["s5_fb"]), R"({"ok":null,"n":""})");

  // Changing one row touches no other row and no later template.
  Json edited = emptyChecklist();
  edited["s1"][0]["t"] = "9";
  edited["s6"][1]["story"] = "x";
  EXPECT_EQ(edited["s1"][1]["t"], "");
  EXPECT_EQ(edited["s6"][0]["story"], "");
  EXPECT_EQ(emptyChecklist(), c);
}

TEST(WorkChecklistModel, MergeKeepsStoredRowsAndFillsShortLists) {
  Json stored = Json::object();
  Json ten = Json::array();
  for (int i = 0; i < 10; ++i)
    ten.push_back(Json{{"t", std::to_string(i)}, {"a", "1"}, {"ok", true}, {"n", "x"}});
  stored["s1"] = ten;
  stored["s7"] = Json::array({Json{{"act", "ক"}, {"hours", "2"}, {"ok", false}, {"decision", "বন্ধ"}},
                              Json{{"act", "খ"}, {"hours", "1"}, {"ok", true}, {"decision", ""}}});
  Json five = Json::array();
  for (int i = 0; i < 5; ++i) five.push_back(Json{{"story", std::to_string(i)}});
  stored["s6"] = five;
  stored["s3"] = Json::array({Json{{"t", "5"}, {"a", "4"}, {"extra_key", 7}}});
  stored["s1_other"] = nullptr;
  stored["decision"] = 1;
  stored["stray"] = "dropped";
  stored["auto"] = Json{{"stories_approved", 12}, {"regular_readers", nullptr}};

  const Json m = mergeChecklist(stored);
  // Ten stored rows stay ten, the last two as stored.
  ASSERT_EQ(m["s1"].size(), 10u);
  EXPECT_EQ(m["s1"][9]["t"], "9");
  EXPECT_EQ(m["s1"][8]["ok"], true);
  // Two rows of s7 come back as four, the last two blank in the template's shape.
  ASSERT_EQ(m["s7"].size(), 4u);
  EXPECT_EQ(m["s7"][1]["act"], u8("খ").toStdString());
  EXPECT_EQ(json::dump(m["s7"][3]), R"({"act":"","hours":"","ok":null,"decision":""})");
  // Five rows of s6 stay five; a stored row only naming its story keeps the template's other keys.
  ASSERT_EQ(m["s6"].size(), 5u);
  EXPECT_EQ(json::dump(m["s6"][4]), R"({"story":"4","posts":"","result":"","decision":""})");
  EXPECT_EQ(json::dump(m["s6"][0]), R"({"story":"0","posts":"","result":"","decision":""})");
  // An unknown key inside a row is kept, after the template's keys.
  EXPECT_EQ(json::dump(m["s3"][0]), R"({"t":"5","a":"4","extra_key":7})");
  EXPECT_EQ(m["s3"].size(), 7u);
  // Null leaves the template's text; a decision is kept; unknown top-level keys go, `auto` stays last.
  EXPECT_EQ(m["s1_other"], "");
  EXPECT_EQ(m["decision"], 1);
  EXPECT_FALSE(m.contains("stray"));
  EXPECT_EQ(keysOf(m).substr(keysOf(m).size() - 5), ",auto");
  EXPECT_EQ(json::dump(m["auto"]), R"({"stories_approved":12,"regular_readers":null})");
}

TEST(WorkChecklistModel, MergeOfShortRowsAndOddValues) {
  struct Case {
    const char* name;
    const char* stored;
    const char* key;
    const char* want;  // the merged value of `key`
  };
  const std::vector<Case> cases = {
      // Five stored rows of s1 padded to eight: blank texts, `ok` null.
      {"five rows", R"({"s1":[{"t":"1"},{"t":"2"},{"t":"3"},{"t":"4"},{"t":"5","ok":true}]})", "s1",
       R"([{"t":"1","a":"","ok":null,"n":""},{"t":"2","a":"","ok":null,"n":""},{"t":"3","a":"","ok":null,"n":""},)"
       R"({"t":"4","a":"","ok":null,"n":""},{"t":"5","a":"","ok":true,"n":""},{"t":"","a":"","ok":null,"n":""},)"
       R"({"t":"","a":"","ok":null,"n":""},{"t":"","a":"","ok":null,"n":""}])"},
      // A container of another kind than the template's is taken as stored.
      {"text for a list", R"({"s2":"ভুল"})", "s2", R"("ভুল")"},
      {"list for an object", R"({"s8":[1,2]})", "s8", R"([1,2])"},
      {"object for a list", R"({"s4_top":{"a":1}})", "s4_top", R"({"a":1})"},
      // A longer text list is kept whole; a short one filled with empty texts.
      {"long text list", R"({"s4_top":["a","b","c","d"]})", "s4_top", R"(["a","b","c","d"])"},
      {"short text list", R"({"s4_top":["a"]})", "s4_top", R"(["a","",""])"},
      // A null row leaves the blank row; a number where a text was is kept.
      {"null row", R"({"s9":[null,{"task":5}]})", "s9",
       R"([{"task":"","target":"","owner":""},{"task":5,"target":"","owner":""},{"task":"","target":"","owner":""}])"},
      {"object keys in stored order", R"({"s5_qa":{"x":1,"n":"ন","ok":false}})", "s5_qa",
       R"({"ok":false,"n":"ন","x":1})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Json m = mergeChecklist(parsed(c.stored));
    ASSERT_TRUE(json::parse(QByteArray(c.want)).has_value());
    EXPECT_EQ(QString::fromUtf8(json::dump(m[c.key])), QString::fromUtf8(json::dump(parsed(c.want))));
  }
  // Not an object at all: the template. An `auto` that is no object is dropped.
  EXPECT_EQ(mergeChecklist(Json::array()), emptyChecklist());
  EXPECT_EQ(mergeChecklist(parsed(R"({"auto":[1]})")), emptyChecklist());
}

TEST(WorkChecklistModel, CarryTargetsCopiesOnlyTargetsAndTheTwoNames) {
  const Json previous = parsed(R"({
    "s1":[{"t":"10","a":"8","ok":true,"n":"ভালো"},{"t":null},"not a row",{"t":7.5}],
    "s1_other":"লাইভ","s3":[{"t":"5","a":"4"},{"t":"6","a":"1"}],
    "s4":[{"p":"3","a":"4"}],"s4_other":null,"s5":{"t":"not a list"},
    "s2":[{"ok":true,"n":"x"}],"s6":[{"story":"গল্প"}],"decision":2,"extra":"e","review_date":"2025-03-01",
    "auto":{"stories_approved":3}})");
  const Json c = carryTargets(previous);
  EXPECT_EQ(c["s1"][0], Json({{"t", "10"}, {"a", ""}, {"ok", nullptr}, {"n", ""}}));
  EXPECT_EQ(c["s1"][1]["t"], "");
  EXPECT_EQ(c["s1"][2]["t"], "");
  EXPECT_EQ(c["s1"][3]["t"], "7.5");
  EXPECT_EQ(c["s1_other"], u8("লাইভ").toStdString());
  // A previous s3 of two rows fills rows 0 and 1 only.
  EXPECT_EQ(c["s3"][0], Json({{"t", "5"}, {"a", ""}}));
  EXPECT_EQ(c["s3"][1]["t"], "6");
  EXPECT_EQ(c["s3"][2]["t"], "");
  EXPECT_EQ(c["s4"][0], Json({{"p", "3"}, {"a", ""}}));
  EXPECT_EQ(c["s4_other"], "");
  // Nothing else comes along.
  Json rest = c;
  Json tpl = emptyChecklist();
  for (const char* k : {"s1", "s1_other", "s3", "s4"}) rest.erase(k), tpl.erase(k);
  EXPECT_EQ(rest, tpl);
  EXPECT_EQ(carryTargets(Json()), emptyChecklist());
}

TEST(WorkChecklistModel, NumbersDifferencesAndDates) {
  struct Fmt {
    double v;
    const char* want;
  };
  for (const Fmt& f : std::vector<Fmt>{{12.0, "১২"},
                                       {2.25, "২.৩"},
                                       {-3, "-৩"},
                                       {0.35, "০.৪"},
                                       {-2.25, "-২.৩"},
                                       {2.96, "৩.০"},
                                       {-0.0, "০"},
                                       {1234567, "১২৩৪৫৬৭"}})
    EXPECT_EQ(fmtNum(f.v), u8(f.want)) << f.v;

  struct Parse {
    const char* text;
    std::optional<double> want;
  };
  const std::vector<Parse> parses = {
      {"১,২০০", 1200}, {"৳৫০", 50}, {" 12.5 ", 12.5}, {"-৩", -3},  {"+4", 4},   {"৳ ১০", 10},
      {"   ", {}},     {"", {}},    {"abc", {}},      {"inf", {}}, {"nan", {}}, {"1e3", {}},
      {"0x10", {}},    {"১ ২", {}}, {"-", {}},        {"5.", 5},   {".5", 0.5}, {"1.2.3", {}},
  };
  for (const Parse& p : parses) EXPECT_EQ(parseNum(u8(p.text)), p.want) << p.text;

  struct Diff {
    const char* target;
    const char* actual;
    QString want;
  };
  const std::vector<Diff> diffs = {
      {"10", "10", u8("০ (লক্ষ্য পূরণ)")},
      {"10", "12", u8("+২")},
      {"১০", "7.5", QChar(0x2212) + u8("২.৫")},
      {"", "5", QString()},
      {"10", "অনেক", QString()},
  };
  for (const Diff& d : diffs)
    EXPECT_EQ(diffText(u8(d.target), u8(d.actual)), d.want) << d.target << " " << d.actual;

  struct Date {
    const char* in;
    const char* want;
  };
  for (const Date& d : std::vector<Date>{{"2025-12-31", "৩১ ডিসেম্বর ২০২৫"},
                                         {"2025-03-07", "৭ মার্চ ২০২৫"},
                                         {"2025-13-05", "৫ ডিসেম্বর ২০২৫"},
                                         {"2025-00-05", "৫ জানুয়ারি ২০২৫"},
                                         {"2025-x-31", "৩১ জানুয়ারি ২০২৫"},
                                         {"2025-02-31", "৩১ ফেব্রুয়ারি ২০২৫"},
                                         {"২০২৫-03-xx", "০ মার্চ ২০২৫"},
                                         {"2025-03", "2025-03"},
                                         {"", ""}})
    EXPECT_EQ(bnDate(u8(d.in)), u8(d.want)) << d.in;
  EXPECT_EQ(toBn(Json(2025)), u8("২০২৫"));
}

TEST(WorkChecklistModel, PeriodWordsByKey) {
  struct Case {
    const char* key;
    const char* adjective;
    const char* nextOf;
    const char* prevIn;
    const char* prevOf;
  };
  const std::vector<Case> cases = {
      {"week", "সাপ্তাহিক", "আগামী সপ্তাহের", "গত সপ্তাহে", "গত সপ্তাহের"},
      {"month", "মাসিক", "আগামী মাসের", "গত মাসে", "গত মাসের"},
      {"year", "বার্ষিক", "আগামী বছরের", "গত বছরে", "গত বছরের"},
      {"day", "সাপ্তাহিক", "আগামী সপ্তাহের", "গত সপ্তাহে", "গত সপ্তাহের"},
      {"", "সাপ্তাহিক", "আগামী সপ্তাহের", "গত সপ্তাহে", "গত সপ্তাহের"},
  };
  for (const Case& c : cases) {
    const PeriodWords& w = PeriodWords::of(QString::fromUtf8(c.key));
    EXPECT_EQ(w.adjective, u8(c.adjective)) << c.key;
    EXPECT_EQ(w.nextOf, u8(c.nextOf)) << c.key;
    EXPECT_EQ(w.prevIn(), u8(c.prevIn)) << c.key;
    EXPECT_EQ(w.prevOf(), u8(c.prevOf)) << c.key;
  }
  EXPECT_EQ(PeriodWords::month.inThis, u8("এই মাসে"));
}

}  // namespace
