#include "core/graphemes.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace {
// The next boundary of a user-perceived character. This Qt's finder also answers a boundary inside a
// surrogate pair when the pair follows a Bengali letter ("ক😀" would count three); such a boundary is
// skipped, so an emoji is never split.
qsizetype nextGraphemeEnd(QTextBoundaryFinder& f, const QString& text) {
  qsizetype at = f.toNextBoundary();
  while (at > 0 && at < text.size() && text[at - 1].isHighSurrogate() && text[at].isLowSurrogate())
    at = f.toNextBoundary();
  return at;
}
}  // namespace

int graphemeCount(const QString& text) {
  if (text.isEmpty()) return 0;
  QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, text);
  int n = 0;
  while (nextGraphemeEnd(f, text) > 0) ++n;
  return n;
}

QString firstGraphemes(const QString& text, int n) {
  if (n <= 0) return {};
  QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, text);
  qsizetype end = 0;
  for (int i = 0; i < n; ++i) {
    const qsizetype at = nextGraphemeEnd(f, text);
    if (at < 0) return text;
    end = at;
  }
  return text.left(end);
}

FittedEdit fitEdit(const QString& before, const QString& after, int caret, int max) {
  const int now = graphemeCount(after);
  if (now <= max || now <= graphemeCount(before))
    return {after, std::clamp(caret, 0, int(after.size())), false};
  // The edit is what lies between the part both texts begin with and the part both end with. The
  // caret stands right after what went in, which settles where a run of equal letters was added.
  const qsizetype at = std::clamp<qsizetype>(caret, 0, after.size());
  qsizetype head = 0;
  qsizetype tail = after.size() - at;
  if (tail <= before.size() && after.right(tail) == before.right(tail)) {
    const qsizetype most = std::min(at, before.size() - tail);
    while (head < most && before[head] == after[head]) ++head;
  } else {
    const qsizetype shorter = std::min(before.size(), after.size());
    while (head < shorter && before[head] == after[head]) ++head;
    tail = 0;
    while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
      ++tail;
  }
  const QString prefix = after.left(head);
  const QString added = after.mid(head, after.size() - head - tail);
  const QString suffix = after.right(tail);
  // As many whole characters of the new text as fit beside the rest. Joining pieces can merge at most
  // one character at each seam, so the search starts two above the plain room.
  const int room = max - graphemeCount(prefix) - graphemeCount(suffix);
  for (int k = std::min(graphemeCount(added) - 1, room + 2); k > 0; --k) {
    const QString kept = firstGraphemes(added, k);
    const QString text = prefix + kept + suffix;
    if (graphemeCount(text) <= max) return {text, int(prefix.size() + kept.size()), true};
  }
  // Not one character fits: the edit is refused whole, a replaced selection included.
  return {before, int(before.size() - tail), true};
}
