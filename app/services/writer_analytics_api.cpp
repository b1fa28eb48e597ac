#include "services/writer_analytics_api.h"

#include "services/session.h"

QCoro::Task<ApiReply> WriterAnalyticsApi::deleteComment(qint64 commentId, QString reason) {
  Json body = tokenBody();
  body["comment_id"] = commentId;
  body["reason"] = json::of(reason);
  return apiPost(QStringLiteral("delete_comment.php"), std::move(body));
}
