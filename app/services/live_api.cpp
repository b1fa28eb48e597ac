#include "live_api.h"

#include "core/clock.h"
#include "services/net_client.h"
#include "services/session.h"

qint64 LiveApi::_lastPing = 0;

namespace {
const QString kReaders = QStringLiteral("live_readers.php");
const QString kTyping = QStringLiteral("review_typing.php");

Json action(const char* name) {
  Json keys = Json::object();
  keys["action"] = name;
  return keys;
}
}  // namespace

QCoro::Task<ApiReply> LiveApi::_post(QString endpoint, Json keys) {
  Json body = tokenBody();
  if (keys.is_object())
    for (auto it = keys.begin(); it != keys.end(); ++it) body[it.key()] = it.value();
  const NetResult r = co_await NetClient::post(NetClient::apiUrl(endpoint),
                                               QString::fromUtf8(json::dump(body)), NetClient::jsonHeaders());
  if (r.ok()) {
    auto decoded = json::parse(r.response->text.toUtf8());
    if (decoded && decoded->is_object()) co_return ApiReply(std::move(*decoded));
  }
  Json failed = Json::object();
  failed["success"] = false;
  co_return ApiReply(std::move(failed));
}

QCoro::Task<ApiReply> LiveApi::readers() { co_return co_await _post(kReaders, Json::object()); }

QCoro::Task<ApiReply> LiveApi::typingList() { co_return co_await _post(kTyping, action("list")); }

QCoro::Task<> LiveApi::typingPing(qint64 storyId) {
  if (!sessionToken || storyId <= 0) co_return;
  const qint64 now = Clock::nowMs();
  // Whole seconds, truncated towards zero as a duration is.
  if ((now - _lastPing) / 1000 < kPingGapSeconds) co_return;
  // Set before sending, so that a failed report still holds back the next one.
  _lastPing = now;
  Json keys = action("ping");
  keys["story_id"] = storyId;
  co_await _post(kTyping, std::move(keys));
}

QCoro::Task<> LiveApi::typingStop() {
  if (!sessionToken) co_return;
  _lastPing = 0;
  co_await _post(kTyping, action("stop"));
}
