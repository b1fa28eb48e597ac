#pragma once
// The readers' review feed: one page of reviews for a tab and a keyword, and the like of a review.
// Every failure, a reply that is not a JSON object included, answers the feed's short connection
// text followed by the last network error.
#include <QString>

#include <qcoro/qcorotask.h>

#include "services/api_reply.h"

class FeedApi {
 public:
  FeedApi() = delete;
  static constexpr int kPageSize = 30;
  static inline const QString kOffline = QStringLiteral("সংযোগ করা যাচ্ছে না।");

  // {token, keyword, offset, limit, tab} to get_feed.php: `items`, `has_more`.
  static QCoro::Task<ApiReply> get(QString keyword, qint64 offset, QString tab);
  // {token, comment_id, like} to feed_like.php: `liked`, `like_count`, or `message`.
  static QCoro::Task<ApiReply> like(qint64 commentId, bool like);
};
