/*
 * Checks how UTF-16 text from Windows becomes UTF-8, from the bare conversion up to the program's
 * argument list. The strict conversion is tested by itself; utf8FromWide and commandLineArguments
 * run against FakeWin32, which takes the place of the system calls and is built on a CallLog that
 * tests read afterwards. Text with an unpaired surrogate is refused by the strict conversion but
 * becomes empty text in the other two, so an argument list keeps its places.
 */
#include <gtest/gtest.h>

#include "command_line.h"
#include "test_fake_ports.h"
#include "text_conversion.h"

namespace vellumo::host {
namespace {

using fakes::CallLog;
using fakes::FakeWin32;

struct Utf16Case {
  const char* name;
  std::u16string input;
  std::optional<std::string> expected;
};

class StrictUtf8 : public ::testing::TestWithParam<Utf16Case> {};

TEST_P(StrictUtf8, EncodesOrRefuses) {
  EXPECT_EQ(strictUtf8FromUtf16(GetParam().input), GetParam().expected);
}

// U+07FF, U+FFFF and U+10FFFF are the last code points of two, three and four bytes. Lone
// surrogates are built from char16_t values because a universal character name cannot give them.
// In Pair the literal is split before "b", which the hex escape \x9A would otherwise take as
// another digit.
INSTANTIATE_TEST_SUITE_P(
    Texts, StrictUtf8,
    ::testing::Values(Utf16Case{"Empty", u"", std::string()}, Utf16Case{"Ascii", u"--a", std::string("--a")},
                      Utf16Case{"TwoBytes", u"\u00E9\u07FF", std::string("\xC3\xA9\xDF\xBF")},
                      Utf16Case{"Bengali", u"বই", std::string("বই")},
                      Utf16Case{"LastBmp", u"\uFFFF", std::string("\xEF\xBF\xBF")},
                      Utf16Case{"Pair", u"a\U0001F4DAb",
                                std::string("a\xF0\x9F\x93\x9A"
                                            "b")},
                      Utf16Case{"HighestPair", u"\U0010FFFF", std::string("\xF4\x8F\xBF\xBF")},
                      Utf16Case{"HighAtEnd", std::u16string{u'a', char16_t(0xD83D)}, std::nullopt},
                      Utf16Case{"HighThenLetter", std::u16string{char16_t(0xD83D), u'a'}, std::nullopt},
                      Utf16Case{"TwoHighs", std::u16string{char16_t(0xD83D), char16_t(0xD83D)}, std::nullopt},
                      Utf16Case{"LoneLow", std::u16string{u'a', char16_t(0xDCDA), u'b'}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

class WideText : public ::testing::Test {
 protected:
  // Declared before win, which is built from it; members are initialised in this order.
  CallLog log;
  FakeWin32 win{log};
};

TEST_F(WideText, NoTextAndEmptyTextGiveEmptyTextWithoutConverting) {
  EXPECT_EQ(utf8FromWide(win, nullptr), "");
  EXPECT_EQ(utf8FromWide(win, u""), "");
  EXPECT_TRUE(win.convertedLengths.empty());
}

TEST_F(WideText, ConvertsUpToTheTerminator) {
  // The length handed on is 4, for the two Bengali letters, the blank and x: the terminator is not
  // counted and y lies past it.
  const char16_t text[] = {u'ব', u'ই', u' ', u'x', u'\0', u'y', u'\0'};
  EXPECT_EQ(utf8FromWide(win, text), "বই x");
  ASSERT_FALSE(win.convertedLengths.empty());
  EXPECT_EQ(win.convertedLengths.back(), 4);
}

TEST_F(WideText, CutsLongTextAtTheLimit) {
  // At the limit, one over and far over; the recorded length shows that the cut comes before the
  // conversion.
  for (const std::size_t length : {std::size_t{32767}, std::size_t{32768}, std::size_t{40000}}) {
    const std::u16string text(length, u'x');
    const std::string converted = utf8FromWide(win, text.c_str());
    EXPECT_EQ(converted, std::string(32767, 'x')) << length;
    EXPECT_EQ(win.convertedLengths.back(), 32767) << length;
  }
}

TEST_F(WideText, UnpairedSurrogateGivesEmptyText) {
  const std::u16string text{u'o', u'k', char16_t(0xD800), u'!'};
  EXPECT_EQ(utf8FromWide(win, text.c_str()), "");
}

struct ArgumentsCase {
  const char* name;
  std::optional<std::vector<std::u16string>> argv;  // none: split the fake's command line
  std::u16string commandLine;
  std::vector<std::string> expected;
};

class CommandLineArguments : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(CommandLineArguments, SkipTheProgramAndKeepEveryPlace) {
  CallLog log;
  FakeWin32 win(log);
  win.argvOverride = GetParam().argv;
  // Cases with a ready argv leave this text empty, so the fake keeps its own command line.
  if (!GetParam().commandLine.empty()) win.commandLine = GetParam().commandLine;

  EXPECT_EQ(commandLineArguments(win), GetParam().expected);
  // The split's array is one block, released once with LocalFree, also when an argument could not
  // be converted.
  EXPECT_EQ(log.count("LocalFree argv"), 1u);
  EXPECT_EQ(log.count("LocalFree other"), 0u);
}

// A high surrogate with no low one after it has no UTF-8 form, so its argument comes out empty.
const std::u16string kLoneHigh{u'x', char16_t(0xDBFF)};

INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineArguments,
    ::testing::Values(
        ArgumentsCase{"ProgramOnly", std::nullopt, u"C:\\P\\vellumo_app.exe", {}},
        ArgumentsCase{"QuotedBlankKept",
                      std::nullopt,
                      u"\"C:\\Program Files\\vellumo_app.exe\" --a \"hello world\"",
                      {"--a", "hello world"}},
        ArgumentsCase{"BengaliText", std::nullopt, u"app.exe \"বাংলা বই\"", {"বাংলা বই"}},
        ArgumentsCase{"UnconvertibleKeepsItsPlace",
                      std::vector<std::u16string>{u"app.exe", u"--a", kLoneHigh, u"b"},
                      u"",
                      {"--a", "", "b"}},
        ArgumentsCase{"EmptyArgument", std::vector<std::u16string>{u"app.exe", u"", u"z"}, u"", {"", "z"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineArgumentsFailure, FailedSplitGivesNoArgumentsAndFreesNothing) {
  CallLog log;
  FakeWin32 win(log);
  win.splitFails = true;
  EXPECT_TRUE(commandLineArguments(win).empty());
  EXPECT_EQ(log.only({"LocalFree"}).size(), 0u);
}

}  // namespace
}  // namespace vellumo::host
