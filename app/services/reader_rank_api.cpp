/*
 * Fetches a leaderboard with one strict-mode post: session token first, then period and offset
 * unchecked.
 */
#include "reader_rank_api.h"

#include "services/session.h"

QCoro::Task<ApiReply> ReaderRankApi::getRank(QString period, int offset) {
  Json body = tokenBody();
  body["period"] = json::of(period);
  body["offset"] = offset;
  co_return co_await apiPost(QStringLiteral("get_reader_rank.php"), std::move(body), ReplyMode::strict);
}
