#include "streak_api.h"

#include "services/session.h"

QCoro::Task<ApiReply> StreakApi::get() {
  const NetResult r =
      co_await NetClient::post(NetClient::apiUrl(QStringLiteral("get_reading_streak.php")),
                               QString::fromUtf8(json::dump(tokenBody())), NetClient::jsonHeaders());
  co_return ApiReply::fromResultStrict(r);
}
