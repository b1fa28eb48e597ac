/*
 * Posts the writer's analytics and comment requests. The figures, the book list and a story's
 * comments come from one script that is steered by the action; deleting and answering a comment go
 * to scripts of their own and send no action. `_post` is the common way out and adds the token.
 */
#include "services/writer_analytics_api.h"

#include "services/action_fields.h"
#include "services/session.h"

namespace {
// `_post` takes the script by value and moves from that copy, so this constant stays intact
// between calls.
const QString kAnalyticsScript = QStringLiteral("writer_analytics.php");

}  // namespace

QCoro::Task<ApiReply> WriterAnalyticsApi::_post(QString script, Json keys) {
  co_return co_await apiPost(std::move(script), tokenBody(keys));
}

QCoro::Task<ApiReply> WriterAnalyticsApi::overview() {
  co_return co_await _post(kAnalyticsScript, actionFields("overview"));
}

QCoro::Task<ApiReply> WriterAnalyticsApi::insights() {
  co_return co_await _post(kAnalyticsScript, actionFields("insights"));
}

QCoro::Task<ApiReply> WriterAnalyticsApi::commentBooks() {
  co_return co_await _post(kAnalyticsScript, actionFields("comment_books"));
}

QCoro::Task<ApiReply> WriterAnalyticsApi::storyComments(qint64 offset, bool onlyUnreplied, qint64 storyId) {
  Json keys = actionFields("story_comments");
  keys["story_id"] = storyId;
  keys["only_unreplied"] = onlyUnreplied;
  keys["offset"] = offset;
  co_return co_await _post(kAnalyticsScript, std::move(keys));
}

QCoro::Task<ApiReply> WriterAnalyticsApi::deleteComment(qint64 commentId, QString reason) {
  Json keys = Json::object();
  keys["comment_id"] = commentId;
  keys["reason"] = json::of(reason);
  co_return co_await _post(QStringLiteral("delete_comment.php"), std::move(keys));
}

// The parent comment's id comes before the story's; both are qint64, so a swap would compile.
QCoro::Task<ApiReply> WriterAnalyticsApi::reply(qint64 parentCommentId, qint64 storyId, QString text) {
  Json keys = Json::object();
  keys["story_id"] = storyId;
  keys["parent_comment_id"] = parentCommentId;
  keys["comment_text"] = json::of(text);
  co_return co_await _post(QStringLiteral("add_comment.php"), std::move(keys));
}
