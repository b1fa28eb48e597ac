#include "services/story_form_api.h"

#include "services/session.h"

QCoro::Task<ApiReply> StoryFormApi::addCommentWithRating(QString text, std::optional<qint64> parentId,
                                                         qint64 rating, qint64 storyId) {
  Json body = tokenBody();
  body["story_id"] = storyId;
  body["comment_text"] = json::of(text);
  body["rating"] = rating;
  body["parent_comment_id"] = parentId ? Json(*parentId) : Json(nullptr);
  return apiPost(QStringLiteral("add_comment.php"), std::move(body));
}
