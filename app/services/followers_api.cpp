#include "followers_api.h"

#include "services/session.h"

QCoro::Task<ApiReply> FollowersApi::myFollowers() {
  const Json body = tokenBody();
  const NetResult r = co_await NetClient::post(NetClient::apiUrl(QStringLiteral("get_my_followers.php")),
                                               QString::fromUtf8(json::dump(body)), NetClient::jsonHeaders());
  co_return ApiReply::fromResultStrict(r);
}
