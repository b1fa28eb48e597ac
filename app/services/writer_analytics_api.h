#pragma once
// The writer's audience traffic: the performance overview and insight figures, the books with their
// comment counts, one book's comments, answering and removing a comment. Every operation posts through
// `_post`; any failure (a reply that is not a JSON object included) is the offline failure reply.
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "services/api_reply.h"

class WriterAnalyticsApi {
 public:
  WriterAnalyticsApi() = delete;
  // writer_analytics.php "overview": `totals`, `monthly`, `favorites`, `trend`, `fav_totals`.
  static QCoro::Task<ApiReply> overview();
  // writer_analytics.php "insights": the whole reply is the figures.
  static QCoro::Task<ApiReply> insights();
  // writer_analytics.php "comment_books": `books` and `unreplied_total`.
  static QCoro::Task<ApiReply> commentBooks();
  // writer_analytics.php "story_comments": `comments` and `has_more`; offset is the number of
  // comments already shown.
  static QCoro::Task<ApiReply> storyComments(qint64 offset, bool onlyUnreplied, qint64 storyId);
  // Removes the comment with its replies; `success` and `message` are what callers read.
  static QCoro::Task<ApiReply> deleteComment(qint64 commentId, QString reason = {});
  // add_comment.php {story_id, parent_comment_id, comment_text}: the writer's answer to a comment.
  static QCoro::Task<ApiReply> reply(qint64 parentCommentId, qint64 storyId, QString text);

  // Posts the token followed by every key of `keys` to the script. Never throws.
  static QCoro::Task<ApiReply> _post(QString script, Json keys);
};
