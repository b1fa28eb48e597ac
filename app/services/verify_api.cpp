/*
 * Lists writers for the staff and sets or clears one writer's verified mark. Both calls build
 * their keys and go through _post, which adds the token and asks for the strict reply mode.
 */
#include "services/verify_api.h"

#include "services/session.h"

QCoro::Task<ApiReply> VerifyApi::_post(QString script, Json keys) {
  return apiPost(std::move(script), tokenBody(keys), ReplyMode::strict);
}

QCoro::Task<ApiReply> VerifyApi::writers(QString filter, QString q) {
  Json keys = Json::object();
  keys["q"] = json::of(q);
  keys["filter"] = json::of(filter);
  co_return co_await _post(QStringLiteral("admin_verified_writers.php"), std::move(keys));
}

QCoro::Task<ApiReply> VerifyApi::setVerified(qint64 userId, bool verified) {
  Json keys = Json::object();
  keys["user_id"] = userId;
  keys["is_verified"] = verified;
  co_return co_await _post(QStringLiteral("toggle_verified.php"), std::move(keys));
}
