/*
 * Builds the feed's two request bodies on top of the token and sends them through one helper that
 * fixes how failures read.
 */
#include "feed_api.h"

#include "services/session.h"

namespace {

QCoro::Task<ApiReply> feedPost(const char* endpoint, Json body) {
  // Fills both slots of the rule, so either kind of failure reads the same.
  const FailureText failed{FeedApi::kOffline, true};
  return apiPost(QString::fromLatin1(endpoint), std::move(body), ReplyRule{failed, failed});
}

}  // namespace

QCoro::Task<ApiReply> FeedApi::get(QString keyword, qint64 offset, QString tab) {
  Json body = tokenBody();
  body["keyword"] = json::of(keyword);
  body["offset"] = offset;
  // Fixed here, so callers move through the feed with the offset alone.
  body["limit"] = kPageSize;
  body["tab"] = json::of(tab);
  co_return co_await feedPost("get_feed.php", std::move(body));
}

QCoro::Task<ApiReply> FeedApi::like(qint64 commentId, bool like) {
  Json body = tokenBody();
  body["comment_id"] = commentId;
  body["like"] = like;
  co_return co_await feedPost("feed_like.php", std::move(body));
}
