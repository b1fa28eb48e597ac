#pragma once
// The reader's highlights of the parts it opened: the service's records located by their text in
// the part (the first place the text stands), and the reader's own changes, shown at once and
// undone when the service refuses them.
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

#include "core/json.h"

struct BookMark;

struct ReaderHighlight {
  QString text;
  QString colour;  // a key of HighlightColours
  int start = 0;   // in the part's content
  int end = 0;

  bool operator==(const ReaderHighlight&) const = default;
};

class ReaderHighlights {
 public:
  // A request for the part's records goes out: what the reader changes from now on wins over them.
  void beginFetch(const QString& partId);
  // The records (`text`, `color`) of a part: each found text becomes a highlight, unless the
  // reader changed that text since the request; a record whose text is no longer in the part is
  // skipped.
  void take(const QString& partId, const QString& content, const Json& records);

  // Marks [start, end) of the part (whose text is `text`) in a colour; answers the highlight of the
  // same text it replaced, to undo with.
  std::optional<ReaderHighlight> apply(const QString& partId, int start, int end, const QString& text,
                                       const QString& colour);
  void undoApply(const QString& partId, const QString& text, const QString& colour,
                 const std::optional<ReaderHighlight>& replaced);
  // Takes away every highlight touching [start, end) and answers them.
  QList<ReaderHighlight> clear(const QString& partId, int start, int end);
  void undoClear(const QString& partId, const QList<ReaderHighlight>& removed);

  bool touches(const QString& partId, int start, int end) const;
  QList<ReaderHighlight> of(const QString& partId) const { return parts_.value(partId); }
  // In their order, in the colours of their keys (yellow for an unknown key).
  std::vector<BookMark> marks(const QString& partId) const;
  void reset();

 private:
  QHash<QString, QList<ReaderHighlight>> parts_;
  QHash<QString, QSet<QString>> touched_;  // texts the reader changed since the part's request
};
