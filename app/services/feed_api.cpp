#include "feed_api.h"

#include "services/session.h"

namespace {

QCoro::Task<ApiReply> feedPost(const char* endpoint, Json body) {
  const NetResult r = co_await NetClient::post(NetClient::apiUrl(QString::fromLatin1(endpoint)),
                                               QString::fromUtf8(json::dump(body)), NetClient::jsonHeaders());
  if (!r.ok()) co_return FeedApi::_failure();
  auto v = json::parse(r.response->text.toUtf8());
  if (!v || !v->is_object()) co_return FeedApi::_failure();
  co_return ApiReply(std::move(*v));
}

}  // namespace

ApiReply FeedApi::_failure() { return ApiReply::failure(kOffline + netErrorHint); }

QCoro::Task<ApiReply> FeedApi::get(QString keyword, qint64 offset, QString tab) {
  Json body = tokenBody();
  body["keyword"] = json::of(keyword);
  body["offset"] = offset;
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
