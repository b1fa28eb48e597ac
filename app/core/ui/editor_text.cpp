/*
 * Reads an editor block by block and compares it with the loaded text brought to the same form.
 * Both the normalising and the CRLF check use splitsBlock, so they agree on what breaks a line.
 * Sending rests on that comparison, and the widget overloads just pass on their document.
 */
#include "core/ui/editor_text.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

namespace {
// Characters QTextCursor::insertText turns into a block break (besides "\n" and "\r").
bool splitsBlock(QChar c) {
  return c == QChar::ParagraphSeparator || c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1;
}

QString joinedLines(const QTextDocument* doc, const QString& newline) {
  QString out;
  if (!doc) return out;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    if (b != doc->begin()) out += newline;
    out += b.text();
  }
  return out;
}

// Every line break of the text is CRLF (and there is at least one).
bool breaksAreCrlf(const QString& text) {
  bool any = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\r') {
      // A lone CR, even as the last character, settles the answer.
      if (i + 1 >= text.size() || text[i + 1] != u'\n') return false;
      any = true;
      // Steps over the "\n" of the pair, which the next branch would take for a bare line feed.
      ++i;
    } else if (c == u'\n' || splitsBlock(c)) {
      return false;
    }
  }
  return any;
}
}  // namespace

QString editorText(const QTextDocument* doc) { return joinedLines(doc, QStringLiteral("\n")); }
QString editorText(const QPlainTextEdit* edit) { return edit ? editorText(edit->document()) : QString(); }
QString editorText(const QTextEdit* edit) { return edit ? editorText(edit->document()) : QString(); }

QString editorFormOf(const QString& loaded) {
  QString out;
  out.reserve(loaded.size());
  for (qsizetype i = 0; i < loaded.size(); ++i) {
    const QChar c = loaded[i];
    if (c == u'\r') {
      // A pair counts as one break: "a\r\nb\rc" becomes "a\nb\nc".
      if (i + 1 < loaded.size() && loaded[i + 1] == u'\n') ++i;
      out += u'\n';
    } else if (splitsBlock(c)) {
      out += u'\n';
    } else {
      out += c;
    }
  }
  return out;
}

bool editorChanged(const QTextDocument* doc, const QString& loaded) {
  // A null document reads as empty, so it counts as changed against any loaded text that is not
  // empty.
  return editorText(doc) != editorFormOf(loaded);
}
bool editorChanged(const QPlainTextEdit* edit, const QString& loaded) {
  return editorChanged(edit ? edit->document() : nullptr, loaded);
}
bool editorChanged(const QTextEdit* edit, const QString& loaded) {
  return editorChanged(edit ? edit->document() : nullptr, loaded);
}

QString editorTextToSend(const QTextDocument* doc, const QString& loaded) {
  if (!editorChanged(doc, loaded)) return loaded;
  // Once edited, a text loaded with mixed breaks goes out with "\n" throughout.
  return joinedLines(doc, breaksAreCrlf(loaded) ? QStringLiteral("\r\n") : QStringLiteral("\n"));
}
QString editorTextToSend(const QPlainTextEdit* edit, const QString& loaded) {
  return editorTextToSend(edit ? edit->document() : nullptr, loaded);
}
QString editorTextToSend(const QTextEdit* edit, const QString& loaded) {
  return editorTextToSend(edit ? edit->document() : nullptr, loaded);
}
