/*
 * Keeps a list of highlights per part, with no text twice through take or apply, and beside it the
 * set of texts changed since the part's last request. beginFetch empties that set, apply and clear
 * add to it, and take lets it win over the incoming records. apply and clear hand back what they
 * removed, which the caller must keep to pass to undoApply or undoClear.
 */
#include "reader_highlights.h"

#include "widgets/book/book_page_painter.h"
#include "widgets/highlight_colours.h"

void ReaderHighlights::beginFetch(const QString& partId) { touched_.remove(partId); }

void ReaderHighlights::take(const QString& partId, const QString& content, const Json& records) {
  QList<ReaderHighlight>& list = parts_[partId];
  const QSet<QString> touched = touched_.value(partId);
  QList<ReaderHighlight> found;
  for (const Json& r : asList(records)) {
    const QString text = asText(json::at(r, "text"));
    if (text.isEmpty() || touched.contains(text)) continue;
    // A text of 5 characters first found at 40 gives the range 40 to 45, its end exclusive.
    const qsizetype at = content.indexOf(text);
    if (at < 0) continue;
    // When two records carry the same text, the first one counts.
    const auto same = [&text](const ReaderHighlight& h) { return h.text == text; };
    if (std::any_of(found.begin(), found.end(), same)) continue;
    found.append({text, asText(json::at(r, "color")), int(at), int(at + text.size())});
  }
  // What the reader changed meanwhile stays as the reader left it.
  for (const ReaderHighlight& h : list)
    if (touched.contains(h.text)) found.append(h);
  // Replaced last, since the loop above still reads the old list.
  list = found;
}

std::optional<ReaderHighlight> ReaderHighlights::apply(const QString& partId, int start, int end,
                                                       const QString& text, const QString& colour) {
  touched_[partId].insert(text);
  QList<ReaderHighlight>& list = parts_[partId];
  std::optional<ReaderHighlight> replaced;
  // One entry per text, so the search can stop at the first match.
  for (qsizetype i = 0; i < list.size(); ++i) {
    if (list[i].text != text) continue;
    replaced = list.takeAt(i);
    break;
  }
  list.append({text, colour, start, end});
  return replaced;
}

void ReaderHighlights::undoApply(const QString& partId, const QString& text, const QString& colour,
                                 const std::optional<ReaderHighlight>& replaced) {
  QList<ReaderHighlight>& list = parts_[partId];
  // Only while the page still shows what the refused change made.
  const auto it = std::find_if(list.begin(), list.end(), [&](const ReaderHighlight& h) {
    return h.text == text && h.colour == colour;
  });
  if (it == list.end()) return;
  if (replaced)
    *it = *replaced;
  else
    list.erase(it);
}

QList<ReaderHighlight> ReaderHighlights::clear(const QString& partId, int start, int end) {
  QList<ReaderHighlight> removed;
  QList<ReaderHighlight>& list = parts_[partId];
  // Runs from the back so that takeAt shifts no index still to be visited; prepend then restores
  // the list's order.
  for (qsizetype i = list.size() - 1; i >= 0; --i) {
    // Both ranges are half open: clearing 15 to 20 leaves a highlight of 10 to 15 alone.
    if (list[i].start >= end || list[i].end <= start) continue;
    touched_[partId].insert(list[i].text);
    removed.prepend(list.takeAt(i));
  }
  return removed;
}

void ReaderHighlights::undoClear(const QString& partId, const QList<ReaderHighlight>& removed) {
  QList<ReaderHighlight>& list = parts_[partId];
  for (const ReaderHighlight& h : removed) {
    const auto same = [&h](const ReaderHighlight& o) { return o.text == h.text; };
    // A text marked again since the clear keeps its newer highlight.
    if (std::none_of(list.begin(), list.end(), same)) list.append(h);
  }
}

bool ReaderHighlights::touches(const QString& partId, int start, int end) const {
  // constFind leaves an unknown part without an entry, where operator[] would add one.
  const auto it = parts_.constFind(partId);
  if (it == parts_.constEnd()) return false;
  return std::any_of(it->begin(), it->end(),
                     [start, end](const ReaderHighlight& h) { return h.start < end && h.end > start; });
}

std::vector<BookMark> ReaderHighlights::marks(const QString& partId) const {
  std::vector<BookMark> out;
  const auto it = parts_.constFind(partId);
  if (it == parts_.constEnd()) return out;
  out.reserve(size_t(it->size()));
  for (const ReaderHighlight& h : *it) out.push_back({h.start, h.end, HighlightColours::colourOf(h.colour)});
  return out;
}

void ReaderHighlights::reset() {
  parts_.clear();
  touched_.clear();
}
