#pragma once
// The text of a multi-line editor exactly as the person sees it. QTextDocument::toPlainText()
// rewrites it (no-break spaces become blanks, U+2028 a line feed), so a text sent through it differs
// from the one loaded even when nobody typed. Every editor whose text is sent reads it here.
#include <QString>

class QTextDocument;
class QPlainTextEdit;
class QTextEdit;

// The document's lines joined by "\n", every other character as it stands.
QString editorText(const QTextDocument* doc);
QString editorText(const QPlainTextEdit* edit);
QString editorText(const QTextEdit* edit);

// A text as editorText reads it back after setPlainText(): CRLF, a lone CR and the paragraph
// separators the document splits on become "\n".
QString editorFormOf(const QString& loaded);

// Whether the editor holds anything but the text it was loaded with.
bool editorChanged(const QTextDocument* doc, const QString& loaded);
bool editorChanged(const QPlainTextEdit* edit, const QString& loaded);
bool editorChanged(const QTextEdit* edit, const QString& loaded);

// The text to send for an editor loaded with `loaded`: that text itself while nobody changed it
// (a CR the document cannot hold stays), else the editor's text with the loaded text's line breaks
// ("\r\n" when every break of it was CRLF).
QString editorTextToSend(const QTextDocument* doc, const QString& loaded);
QString editorTextToSend(const QPlainTextEdit* edit, const QString& loaded);
QString editorTextToSend(const QTextEdit* edit, const QString& loaded);
