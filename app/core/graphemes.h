#pragma once
// Limits "in characters" count what a person sees as one character (a letter with its vowel signs, a
// conjunct, an emoji with its modifiers), not UTF-16 units, and never split one.
#include <QString>

// The number of user-perceived characters of a text.
int graphemeCount(const QString& text);
// The first `n` user-perceived characters (all of the text when it has fewer, none for n ≤ 0).
QString firstGraphemes(const QString& text, int n);

// An edit held to a limit: the text that stays and where the caret goes.
struct FittedEdit {
  QString text;
  int caret = 0;
  bool refused = false;  // something of the new text was left out
};
// The result of an edit from `before` to `after` (caret at `caret` after it) under a limit of `max`
// characters. Within the limit, or shorter than before, it stands. Past it, what the person had is
// kept and only as much of the new text as fits goes in, whole characters only; nothing goes in when
// the text was already full. A text that was already past the limit is never cut.
FittedEdit fitEdit(const QString& before, const QString& after, int caret, int max);
