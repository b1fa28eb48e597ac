/*
 * Fetches the signed-in reader's monthly challenge. Four checks run in order and share one bare
 * failure reply: a session token, a successful request, text that parses, an object at the top. A
 * reply object passes unchanged, whatever its own `success` says.
 */
#include "challenge_api.h"

#include "services/session.h"

namespace {
ApiReply challengeFailed() {
  Json o = Json::object();
  o["success"] = false;
  return ApiReply(std::move(o));
}
}  // namespace

QCoro::Task<ApiReply> ChallengeApi::get() {
  if (!sessionToken) co_return challengeFailed();
  const NetResult r = co_await NetClient::post(NetClient::apiUrl(QStringLiteral("get_monthly_challenge.php")),
                                               QString::fromUtf8(json::dump(tokenBody())),
                                               NetClient::jsonHeaders(), kAttemptMs);
  if (!r.ok()) co_return challengeFailed();
  auto v = json::parse(r.response->text.toUtf8());
  if (!v || !v->is_object()) co_return challengeFailed();
  co_return ApiReply(std::move(*v));
}
