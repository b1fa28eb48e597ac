#pragma once
// The reader's lines service: saved lines and highlights listed page by page with a search, single
// entries deleted, a line saved and an episode's highlights fetched for the reader, and the daily
// line's proposal and reactions. Every call goes through the one post they share.
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "services/api_reply.h"

class QuoteApi {
 public:
  // One page (from 0) of the saved lines (saved_lines.php) or the highlights (reader_highlights.php)
  // matching the search text as sent. Reply: `success`, `items`, `has_more`, `total`, `message`.
  static QCoro::Task<ApiReply> listSavedLines(qint64 page, QString search);
  static QCoro::Task<ApiReply> listHighlights(qint64 page, QString search);
  // Deletes one entry. Reply: `success`, `message`.
  static QCoro::Task<ApiReply> deleteSavedLine(qint64 id);
  static QCoro::Task<ApiReply> deleteHighlight(qint64 id);
  // Saves a passage of an episode as a line. Reply: `success`, `message`.
  static QCoro::Task<ApiReply> saveLine(qint64 episodeId, QString text);
  // The episode's highlight records. Reply: `success`, `highlights`.
  static QCoro::Task<ApiReply> getHighlights(qint64 episodeId);
  // The reader's own highlight actions on a passage of an episode, named by its exact text: marks
  // it in a colour key (a passage marked before takes the new colour), or takes its mark away.
  // Reply: `success`, `message`.
  static QCoro::Task<ApiReply> applyHighlight(qint64 episodeId, QString text, QString color);
  static QCoro::Task<ApiReply> clearHighlight(qint64 episodeId, QString text);

  // Proposes a passage as the daily line under the author's, the reader's own or a typed name.
  // Reply: `success`, `message`.
  static QCoro::Task<ApiReply> submitQuote(QString displayName, QString nameMode, qint64 storyId,
                                           QString quoteText);
  // Sets, moves or (with an empty reaction) takes back the member's reaction to a daily line.
  // Reply: `success`, `reactions` (counts by key), `my_reaction`, `message`.
  static QCoro::Task<ApiReply> reactToQuote(qint64 quoteId, QString reaction);

  // Posts the token followed by every key of `keys` to the endpoint. The decoded reply when it is
  // a JSON object, whatever the HTTP status; otherwise the failure reply. Never throws. The reader
  // sends its own highlight actions through it.
  static QCoro::Task<ApiReply> _post(QString endpoint, Json keys);

  static inline const QString kSavedLines = QStringLiteral("saved_lines.php");
  static inline const QString kHighlights = QStringLiteral("reader_highlights.php");
};
