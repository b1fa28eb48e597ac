// The exact text of an editor, "changed since loaded", and limits that refuse what does not fit
// instead of cutting what the person had.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

#include "core/graphemes.h"
#include "core/ui/editor_text.h"
#include "core/ui/text_limit.h"
#include "support/test_support.h"

namespace {

using testsupport::u8;

void paste(QWidget* field, const QString& text) {
  QApplication::clipboard()->setText(text);
  QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

TEST(EditorText, WhatWasLoadedReadsBackUnchanged) {
  const struct {
    const char* name;
    QString loaded;
    QString read;  // what the editor holds, lines joined by "\n"
  } cases[] = {
      {"no-break space", u8("এক\u00A0দুই"), u8("এক\u00A0দুই")},
      {"line separator inside a line", u8("এক\u2028দুই"), u8("এক\u2028দুই")},
      {"Windows line ends", u8("এক\r\nদুই\r\n"), u8("এক\nদুই\n")},
      {"a lone carriage return", u8("এক\rদুই"), u8("এক\nদুই")},
      {"a paragraph separator", u8("এক\u2029দুই"), u8("এক\nদুই")},
      {"blank lines and tabs", u8("\n\tএক\n\n"), u8("\n\tএক\n\n")},
      {"empty", QString(), QString()},
  };
  for (const auto& c : cases) {
    QPlainTextEdit plain;
    plain.setPlainText(c.loaded);
    QTextEdit rich;
    rich.setAcceptRichText(false);
    rich.setPlainText(c.loaded);
    EXPECT_EQ(editorText(&plain), c.read) << c.name;
    EXPECT_EQ(editorText(&rich), c.read) << c.name;
    EXPECT_EQ(editorFormOf(c.loaded), c.read) << c.name;
    EXPECT_FALSE(editorChanged(&plain, c.loaded)) << c.name;
    EXPECT_FALSE(editorChanged(&rich, c.loaded)) << c.name;
    // Nobody typed: the text goes back exactly as it came, a CR the editor cannot hold included.
    EXPECT_EQ(editorTextToSend(&plain, c.loaded), c.loaded) << c.name;
  }
  // Why the editors do not read toPlainText(): it rewrites both spaces.
  QPlainTextEdit plain;
  plain.setPlainText(u8("এক\u00A0দুই\u2028তিন"));
  EXPECT_EQ(plain.toPlainText(), u8("এক দুই\nতিন"));
}

TEST(EditorText, AnEditKeepsTheLoadedLineEnds) {
  const struct {
    const char* name;
    QString loaded;
    QString sent;  // after "!" is typed at the very start
  } cases[] = {
      {"CRLF throughout stays CRLF", u8("এক\u00A0দুই\r\nতিন\r\n"), u8("!এক\u00A0দুই\r\nতিন\r\n")},
      {"LF stays LF", u8("এক\nতিন"), u8("!এক\nতিন")},
      {"mixed ends become LF", u8("এক\r\nদুই\nতিন"), u8("!এক\nদুই\nতিন")},
      {"one line", u8("এক\u2028দুই"), u8("!এক\u2028দুই")},
  };
  for (const auto& c : cases) {
    QPlainTextEdit edit;
    edit.setPlainText(c.loaded);
    edit.moveCursor(QTextCursor::Start);
    testsupport::typeText(&edit, QStringLiteral("!"));
    EXPECT_TRUE(editorChanged(&edit, c.loaded)) << c.name;
    EXPECT_EQ(editorTextToSend(&edit, c.loaded), c.sent) << c.name;
    // Typed and taken back is no change.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_FALSE(editorChanged(&edit, c.loaded)) << c.name;
    EXPECT_EQ(editorTextToSend(&edit, c.loaded), c.loaded) << c.name;
  }
}

TEST(TextLimit, AMultiLineFieldTakesWhatFitsAndKeepsItsTail) {
  QPlainTextEdit edit;
  TextLimit* limit = TextLimit::attach(&edit, 10);
  QStringList heard;
  QObject::connect(&edit, &QPlainTextEdit::textChanged, [&]() { heard << editorText(&edit); });
  edit.show();
  edit.setFocus();
  testsupport::typeText(&edit, QStringLiteral("abcdef"));
  QTextCursor at = edit.textCursor();
  at.setPosition(2);
  edit.setTextCursor(at);
  paste(&edit, QStringLiteral("XYZW\nVU"));
  EXPECT_EQ(editorText(&edit), QStringLiteral("abXYZWcdef"));
  EXPECT_EQ(edit.textCursor().position(), 6);
  EXPECT_EQ(limit->counterText(), u8("১০/১০"));
  // Full: a letter typed anywhere is refused and the caret stays where it was.
  testsupport::typeText(&edit, QStringLiteral("Q"));
  EXPECT_EQ(editorText(&edit), QStringLiteral("abXYZWcdef"));
  EXPECT_EQ(edit.textCursor().position(), 6);
  // Listeners only ever heard texts within the limit.
  for (const QString& t : heard) EXPECT_LE(graphemeCount(t), 10) << t.toStdString();
  // A deletion is always let through.
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(editorText(&edit), QStringLiteral("abXYZcdef"));
}

TEST(TextLimit, TextLoadedPastTheLimitIsShownWholeAndOnlyShrinks) {
  QTextEdit edit;
  TextLimit* limit = TextLimit::attach(&edit, 4);
  limit->load(QStringLiteral("abcdefgh"));
  EXPECT_EQ(editorText(&edit), QStringLiteral("abcdefgh"));
  EXPECT_EQ(limit->counterText(), u8("৮/৪"));
  edit.show();
  edit.setFocus();
  edit.moveCursor(QTextCursor::End);
  testsupport::typeText(&edit, QStringLiteral("i"));
  EXPECT_EQ(editorText(&edit), QStringLiteral("abcdefgh"));
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(editorText(&edit), QStringLiteral("abcdefg"));
}

TEST(TextLimit, AOneLineFieldReportsOnlyTheKeptText) {
  QLineEdit edit;
  TextLimit* limit = TextLimit::attach(&edit, 8);
  QStringList edited, changed;
  QObject::connect(&edit, &QLineEdit::textEdited, [&](const QString& t) { edited << t; });
  QObject::connect(&edit, &QLineEdit::textChanged, [&](const QString& t) { changed << t; });
  edit.show();
  edit.setFocus();
  testsupport::typeText(&edit, QStringLiteral("abcdef"));
  edit.setCursorPosition(2);
  paste(&edit, u8("কিকিকি"));
  EXPECT_EQ(edit.text(), u8("abকিকিcdef"));
  EXPECT_EQ(edit.cursorPosition(), 6);
  EXPECT_EQ(limit->count(), 8);
  for (const QStringList* heard : {&edited, &changed})
    for (const QString& t : *heard) EXPECT_LE(graphemeCount(t), 8) << t.toStdString();
  EXPECT_EQ(edited.last(), edit.text());
  // Loaded from code past the limit: shown whole.
  limit->load(QStringLiteral("0123456789"));
  EXPECT_EQ(edit.text(), QStringLiteral("0123456789"));
}

}  // namespace
