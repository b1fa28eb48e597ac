#include "reader_rank_api.h"

#include "services/session.h"

QCoro::Task<ApiReply> ReaderRankApi::getRank(QString period, int offset) {
  Json body = tokenBody();
  body["period"] = json::of(period);
  body["offset"] = offset;
  const NetResult r = co_await NetClient::post(NetClient::apiUrl(QStringLiteral("get_reader_rank.php")),
                                               QString::fromUtf8(json::dump(body)), NetClient::jsonHeaders());
  co_return ApiReply::fromResultStrict(r);
}
