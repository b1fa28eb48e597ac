/*
 * Story search and the single-story report both go through _post to one script, and differ only in
 * the key they send: `q` or `story_id`.
 */
#include "services/story_readers_api.h"

#include "services/session.h"

QCoro::Task<ApiReply> StoryReadersApi::_post(Json keys) {
  co_return co_await apiPost(QStringLiteral("get_story_readers.php"), tokenBody(keys));
}

QCoro::Task<ApiReply> StoryReadersApi::searchStories(QString q) {
  Json keys = Json::object();
  keys["q"] = json::of(q);
  co_return co_await _post(std::move(keys));
}

QCoro::Task<ApiReply> StoryReadersApi::storyReport(qint64 storyId) {
  Json keys = Json::object();
  keys["story_id"] = storyId;
  co_return co_await _post(std::move(keys));
}
