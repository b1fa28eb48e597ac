// Limits in user-perceived characters: counting, taking the first few, and holding an edit to a limit
// without cutting what the person had.
#include <gtest/gtest.h>

#include "core/graphemes.h"

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }
}  // namespace

TEST(Graphemes, CountAndFirstKeepClustersWhole) {
  EXPECT_EQ(graphemeCount(""), 0);
  EXPECT_EQ(graphemeCount(u("কি")), 1);     // a letter and its vowel sign
  EXPECT_EQ(graphemeCount(u("বাংলা")), 2);  // the nasal sign joins its letter
  EXPECT_EQ(graphemeCount(u("👍🏽ok")), 3);
  EXPECT_EQ(firstGraphemes(u("কিশোর"), 1), u("কি"));
  EXPECT_EQ(firstGraphemes(u("ab"), 5), u("ab"));
  EXPECT_EQ(firstGraphemes(u("ab"), 0), QString());
  EXPECT_EQ(firstGraphemes(u("👍🏽👍🏽"), 1), u("👍🏽"));
  // An emoji right after a Bengali letter is one character, never half of one.
  EXPECT_EQ(graphemeCount(u("ক😀")), 2);
  EXPECT_EQ(graphemeCount(u("কি😀😀")), 3);
  EXPECT_EQ(firstGraphemes(u("ক😀😀"), 2), u("ক😀"));
}

TEST(Graphemes, AnEditPastTheLimitKeepsWhatWasThere) {
  struct Case {
    const char* name;
    const char* before;
    const char* after;
    int caret;  // after the edit
    int max;
    const char* text;
    int wantCaret;
    bool refused;
  } cases[] = {
      {"within the limit", "abc", "abXc", 3, 8, "abXc", 3, false},
      {"shortening a text past the limit", "abcdefghij", "abcdefghi", 9, 8, "abcdefghi", 9, false},
      {"typing at the limit", "abcdefgh", "abcXdefgh", 4, 8, "abcdefgh", 3, true},
      {"paste in the middle keeps the tail", "abcdef", "abXYZWcdef", 6, 8, "abXYcdef", 4, true},
      {"paste at the end", "abcdef", "abcdefXYZ", 9, 8, "abcdefXY", 8, true},
      {"paste at the start", "abcdef", "XYZabcdef", 3, 8, "XYabcdef", 2, true},
      {"a replaced selection takes what fits", "abcdefgh", "abXYZefgh", 5, 8, "abXYefgh", 4, true},
      {"a replaced selection with no room stays", "abcdefgh", "abXYZWefgh", 6, 6, "abcdefgh", 4, true},
      {"a text loaded past the limit is never cut", "abcdefghij", "abcdefghijX", 11, 8, "abcdefghij", 10,
       true},
      {"a run of equal letters goes where the caret says", "aab", "aaaab", 2, 4, "aaab", 1, true},
      {"a conjunct is never split", "ab", "abক্ষক্ষ", 8, 3, "abক্ষ", 5, true},
      {"only whole letters with their signs", "ab", "abকিকি", 6, 3, "abকি", 4, true},
      {"an emoji with its tone stays whole", "ab", "ab👍🏽👍🏽", 10, 3, "ab👍🏽", 6, true},
      {"an emoji after a Bengali letter stays whole", "কখ", "কখ😀😀", 6, 3, "কখ😀", 4, true},
  };
  for (const Case& c : cases) {
    const FittedEdit fit = fitEdit(u(c.before), u(c.after), c.caret, c.max);
    EXPECT_EQ(fit.text, u(c.text)) << c.name;
    EXPECT_EQ(fit.caret, c.wantCaret) << c.name;
    EXPECT_EQ(fit.refused, c.refused) << c.name;
    EXPECT_LE(graphemeCount(fit.text), std::max(c.max, graphemeCount(u(c.before)))) << c.name;
  }
}

TEST(Graphemes, ALongPasteIsHeldQuickly) {
  // A whole chapter pasted into a short field: only what fits goes in, found without trying every length.
  const QString before = QString(95, QChar(0x0995));
  const QString paste = QString(200000, QChar(0x0996));
  const FittedEdit fit =
      fitEdit(before, before.left(40) + paste + before.mid(40), 40 + int(paste.size()), 100);
  EXPECT_EQ(fit.text, before.left(40) + QString(5, QChar(0x0996)) + before.mid(40));
  EXPECT_EQ(fit.caret, 45);
}
