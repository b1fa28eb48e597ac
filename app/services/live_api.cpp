#include "live_api.h"

#include "core/clock.h"
#include "services/action_fields.h"
#include "services/net_client.h"
#include "services/session.h"

qint64 LiveApi::_lastPing = 0;

namespace {
const QString kReaders = QStringLiteral("live_readers.php");
const QString kTyping = QStringLiteral("review_typing.php");
}  // namespace

QCoro::Task<ApiReply> LiveApi::_post(QString endpoint, Json keys) {
  return apiPost(std::move(endpoint), tokenBody(keys), ReplyRule{});
}

QCoro::Task<ApiReply> LiveApi::readers() { co_return co_await _post(kReaders, Json::object()); }

QCoro::Task<ApiReply> LiveApi::typingList() { co_return co_await _post(kTyping, actionFields("list")); }

QCoro::Task<> LiveApi::typingPing(qint64 storyId) {
  if (!sessionToken || storyId <= 0) co_return;
  const qint64 now = Clock::nowMs();
  // Whole seconds, truncated towards zero as a duration is.
  if ((now - _lastPing) / 1000 < kPingGapSeconds) co_return;
  // Set before sending, so that a failed report still holds back the next one.
  _lastPing = now;
  Json keys = actionFields("ping");
  keys["story_id"] = storyId;
  co_await _post(kTyping, std::move(keys));
}

QCoro::Task<> LiveApi::typingStop() {
  if (!sessionToken) co_return;
  _lastPing = 0;
  co_await _post(kTyping, actionFields("stop"));
}
