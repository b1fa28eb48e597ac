#include "quote_api.h"

#include "services/session.h"

QCoro::Task<ApiReply> QuoteApi::_post(QString endpoint, Json keys) {
  co_return co_await apiPost(std::move(endpoint), tokenBody(keys));
}

QCoro::Task<ApiReply> QuoteApi::reactToQuote(qint64 quoteId, QString reaction) {
  Json keys = Json::object();
  keys["quote_id"] = quoteId;
  keys["reaction"] = json::of(reaction);
  co_return co_await _post(QStringLiteral("react_daily_quote.php"), std::move(keys));
}
