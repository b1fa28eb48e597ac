// The book format: paragraph split, tolerant reading, normalised runs and the written form.
#include <gtest/gtest.h>

#include "core/book_format.h"

namespace {

// Two formats match here only if their JSON text is the same, so a change in key order fails the
// tests as surely as a change in a value.
QString written(const BookFormat& f) { return QString::fromUtf8(json::dump(f.toJson())); }

// Puts a list of runs on one line, so that a table row can hold it as plain text: a bold blue run
// from 4 to 10 gives "[4,10,b,blue]", and no runs at all give "".
std::string runsText(const std::vector<BookRun>& runs) {
  std::string out;
  for (const BookRun& r : runs) {
    out += "[" + std::to_string(r.start) + "," + std::to_string(r.end) + (r.bold ? ",b" : "");
    // Ink is the colour a run has when none is set, so it is left out here just as the written
    // form leaves out "c".
    if (r.colour != BookColour::Ink) out += "," + bookKey(r.colour).toStdString();
    out += "]";
  }
  return out;
}

}  // namespace

// A line counts as a paragraph only if it holds more than white space. In "এক\n  \t\n\r\nদুই" the
// line of spaces and the bare "\r\n" both vanish, which leaves two paragraphs, while the leading
// space of " দুই" stays because that line has text.
TEST(BookParagraphs, SplitRules) {
  struct Case {
    const char* text;
    QStringList expected;
  } cases[] = {
      {"", {}},
      {"\n", {}},
      {"এক\r\nদুই\r\n", {"এক", "দুই"}},
      {"এক\n\n\n দুই", {"এক", " দুই"}},  // blank lines go, the text of a paragraph stays as written
      {"এক\n  \t\n\r\nদুই", {"এক", "দুই"}},
      {"শেষে নতুন লাইন\n", {"শেষে নতুন লাইন"}},
      {"মাঝে\rথাকা", {"মাঝে\rথাকা"}},  // only a "\r" before a line end is dropped
      {"\r\n\r\n", {}},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(bookParagraphs(text), c.expected) << c.text;
    // The spans point at the same paragraphs inside the content.
    QStringList fromSpans;
    // Start and length count QString units of the whole content, dropped line ends included. In
    // "এক\r\nদুই\r\n" the second paragraph starts at 4, after two letters and "\r\n", and is 3
    // long.
    for (const BookParagraphSpan& s : bookParagraphSpans(text)) fromSpans.append(text.mid(s.start, s.length));
    EXPECT_EQ(fromSpans, c.expected) << c.text;
  }
}

TEST(BookFormatModel, DefaultWritesOnlyTheVersion) {
  EXPECT_EQ(written(BookFormat{}), R"({"v":1})");
  BookFormat f;
  f.editPart("7");  // an empty part is not written
  EXPECT_EQ(written(f), R"({"v":1})");
}

TEST(BookFormatModel, RoundTripKeepsEveryField) {
  BookFormat f;
  f.theme = BookTheme::Forest;
  f.titleDesign = TitleDesign::Frame;
  PartFormat& a = f.editPart("42");
  a.setStyle(0, {ParaAlign::Center, true});
  a.setStyle(2, {ParaAlign::Left, false});
  a.setStyle(3, {ParaAlign::Right, false});
  // Justify is the default alignment: the expected text for paragraph 5 has "break" but no
  // "align".
  a.setStyle(5, {ParaAlign::Justify, true});
  a.addRun(1, {0, 12, true, BookColour::Ink});
  a.addRun(1, {20, 30, false, BookColour::Red});
  a.addRun(2, {3, 9, true, BookColour::Purple});
  // Added after "42" on purpose: sorting by number would put 7 first, so the expected text also
  // proves that parts stay in the order they were added.
  PartFormat& b = f.editPart("7");
  // Gives each of the first six colours a paragraph of its own, so that every colour key is
  // written and read back. The offsets shift with i: the last run is 5 to 9 in brown.
  for (int i = 0; i < 6; ++i) b.addRun(i, {i, i + 4, false, kBookColours[i]});

  const QString text = written(f);
  EXPECT_EQ(
      text,
      R"({"v":1,"theme":"forest","title_design":"frame","parts":{"42":{"paras":[)"
      R"({"i":0,"align":"center","break":true},{"i":2,"align":"left"},{"i":3,"align":"right"},)"
      R"({"i":5,"break":true}],"runs":[{"i":1,"s":0,"e":12,"b":true},{"i":1,"s":20,"e":30,"c":"red"},)"
      R"({"i":2,"s":3,"e":9,"b":true,"c":"purple"}]},"7":{"runs":[{"i":0,"s":0,"e":4,"c":"red"},)"
      R"({"i":1,"s":1,"e":5,"c":"blue"},{"i":2,"s":2,"e":6,"c":"green"},{"i":3,"s":3,"e":7,"c":"purple"},)"
      R"({"i":4,"s":4,"e":8,"c":"orange"},{"i":5,"s":5,"e":9,"c":"brown"}]}}})");

  const BookFormat back = BookFormat::fromText(text.toUtf8());
  EXPECT_EQ(back, f);
  EXPECT_EQ(written(back), text);
  ASSERT_EQ(back.parts.size(), 2u);
  EXPECT_EQ(back.parts[0].first, "42");  // parts keep their stored order
  // Parts are looked up here by number, though they are stored under text keys. The length of 100
  // lies well past the run's end at 9, so nothing is clipped.
  EXPECT_EQ(back.part(7).runs(5, 100), (std::vector<BookRun>{{5, 9, false, BookColour::Brown}}));
  // Asking for a part that was never stored gives an empty one, so callers need no check first.
  EXPECT_TRUE(back.part(99).isEmpty());
}

// Every case reads without failing; `stored` is what it writes back, `runs` the runs of paragraph 0
// of part "1" laid over a paragraph 10 units long.
TEST(BookFormatModel, ToleratesWhatStaffOrTheServiceMayStore) {
  struct Case {
    const char* name;
    // Offsets may come as numbers or as number text, so " 5 " reads as 5 and 1e300 stops at
    // 2147483647. A run whose offset is null, missing or not a number is dropped whole; it is not
    // read as 0.
    const char* input;
    // Reading tidies runs without knowing how long the paragraph is: a negative start becomes 0
    // and overlaps are resolved, but an end of 80 is written back as 80.
    const char* stored;
    // Clipping happens only here, once the length is given: the stored run 4 to 80 shows as 4 to
    // 10, and one from 12 to 20 disappears.
    const char* runs;
  } cases[] = {
      {"not JSON", R"({"v":1,"theme":)", R"({"v":1})", ""},
      {"a list", R"([{"theme":"rose"}])", R"({"v":1})", ""},
      {"text", R"("rose")", R"({"v":1})", ""},
      {"unknown theme and design", R"({"theme":"x","title_design":7})", R"({"v":1})", ""},
      {"keys in capitals", R"({"theme":"Rose","title_design":"FRAME"})", R"({"v":1})", ""},
      {"unknown keys, other version", R"({"v":9,"x":1,"theme":"indigo","parts":{"1":{"y":[]}}})",
       R"({"v":1,"theme":"indigo"})", ""},
      {"parts not a map", R"({"parts":[{"paras":[{"i":0,"break":true}]}]})", R"({"v":1})", ""},
      {"part not a map", R"({"parts":{"1":"x","2":{"paras":{"i":0}}}})", R"({"v":1})", ""},
      {"end before start", R"({"parts":{"1":{"runs":[{"i":0,"s":6,"e":2,"b":true}]}}})", R"({"v":1})", ""},
      {"run past its paragraph", R"({"parts":{"1":{"runs":[{"i":0,"s":4,"e":80,"c":"blue"}]}}})",
       R"({"v":1,"parts":{"1":{"runs":[{"i":0,"s":4,"e":80,"c":"blue"}]}}})", "[4,10,blue]"},
      {"run wholly past its paragraph", R"({"parts":{"1":{"runs":[{"i":0,"s":12,"e":20,"b":1}]}}})",
       R"({"v":1,"parts":{"1":{"runs":[{"i":0,"s":12,"e":20,"b":true}]}}})", ""},
      {"negative offsets",
       R"({"parts":{"1":{"runs":[{"i":0,"s":-5,"e":3,"b":true},{"i":0,"s":-9,"e":-1,"b":true}]}}})",
       R"({"v":1,"parts":{"1":{"runs":[{"i":0,"s":0,"e":3,"b":true}]}}})", "[0,3,b]"},
      {"overlapping runs, the later wins",
       R"({"parts":{"1":{"runs":[{"i":0,"s":0,"e":6,"b":true},{"i":0,"s":3,"e":9,"c":"red"}]}}})",
       R"({"v":1,"parts":{"1":{"runs":[{"i":0,"s":0,"e":3,"b":true},{"i":0,"s":3,"e":9,"c":"red"}]}}})",
       "[0,3,b][3,9,red]"},
      {"a plain run clears what it covers",
       R"({"parts":{"1":{"runs":[{"i":0,"s":0,"e":8,"b":true},{"i":0,"s":2,"e":4}]}}})",
       R"({"v":1,"parts":{"1":{"runs":[{"i":0,"s":0,"e":2,"b":true},{"i":0,"s":4,"e":8,"b":true}]}}})",
       "[0,2,b][4,8,b]"},
      {"touching alike runs become one",
       R"({"parts":{"1":{"runs":[{"i":0,"s":0,"e":3,"b":true},{"i":0,"s":3,"e":5,"b":"1"}]}}})",
       R"({"v":1,"parts":{"1":{"runs":[{"i":0,"s":0,"e":5,"b":true}]}}})", "[0,5,b]"},
      {"paragraph index 99",
       R"({"parts":{"1":{"paras":[{"i":99,"align":"right"}],"runs":[{"i":99,"s":0,"e":4,"b":true}]}}})",
       R"({"v":1,"parts":{"1":{"paras":[{"i":99,"align":"right"}],"runs":[{"i":99,"s":0,"e":4,"b":true}]}}})",
       ""},
      {"offsets as text", R"({"parts":{"1":{"runs":[{"i":"0","s":"2","e":" 5 ","c":"green"}]}}})",
       R"({"v":1,"parts":{"1":{"runs":[{"i":0,"s":2,"e":5,"c":"green"}]}}})", "[2,5,green]"},
      {"unreadable offsets",
       R"({"parts":{"1":{"runs":[{"i":"x","s":0,"e":4,"b":true},{"i":0,"s":null,"e":4,"b":true},{"i":0,"e":4,"b":true},{"i":-1,"s":0,"e":4,"b":true}]}}})",
       R"({"v":1})", ""},
      {"huge offsets", R"({"parts":{"1":{"runs":[{"i":0,"s":1,"e":1e300,"b":true}]}}})",
       R"({"v":1,"parts":{"1":{"runs":[{"i":0,"s":1,"e":2147483647,"b":true}]}}})", "[1,10,b]"},
      {"unknown colour",
       R"({"parts":{"1":{"runs":[{"i":0,"s":0,"e":4,"c":"pink"},{"i":0,"s":5,"e":7,"b":true,"c":3}]}}})",
       R"({"v":1,"parts":{"1":{"runs":[{"i":0,"s":5,"e":7,"b":true}]}}})", "[5,7,b]"},
      {"paragraph styles",
       R"({"parts":{"1":{"paras":[{"i":"2","align":"middle","break":"1"},{"i":3,"align":"center","break":"no"},{"i":4}]}}})",
       R"({"v":1,"parts":{"1":{"paras":[{"i":2,"break":true},{"i":3,"align":"center"}]}}})", ""},
      {"a paragraph met twice keeps the later style",
       R"({"parts":{"1":{"paras":[{"i":0,"align":"left"},{"i":0,"align":"right"}]}}})",
       R"({"v":1,"parts":{"1":{"paras":[{"i":0,"align":"right"}]}}})", ""},
  };
  for (const auto& c : cases) {
    const BookFormat f = BookFormat::fromText(QByteArray(c.input));
    EXPECT_EQ(written(f).toStdString(), c.stored) << c.name;
    // Paragraph 0 at length 10 is the only one looked at, so the row with index 99 expects ""
    // although its run is still stored.
    EXPECT_EQ(runsText(f.part(1).runs(0, 10)), c.runs) << c.name;
  }
}

// Null, a number, a flag, an empty list, an empty object and empty bytes all read as the default
// format, so content that has no format stored needs no special case.
TEST(BookFormatModel, ReadsAnyJsonValue) {
  for (const Json& v : {Json(), Json(3), Json(true), Json::array(), Json::object()})
    EXPECT_EQ(BookFormat::fromJson(v), BookFormat{});
  EXPECT_EQ(BookFormat::fromText(QByteArray()), BookFormat{});
}
