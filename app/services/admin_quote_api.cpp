/*
 * Turns each staff action on the daily quotes into a JSON body that starts with the action's name,
 * then sends it through _post, which adds the session token. No state is kept between calls.
 */
#include "admin_quote_api.h"

#include "services/action_fields.h"
#include "services/session.h"

QCoro::Task<ApiReply> AdminQuoteApi::_post(Json fields) {
  // Without a ReplyMode, apiPost reads leniently, so a JSON body that is no object gives the same
  // failure as a lost connection.
  co_return co_await apiPost(QStringLiteral("admin_daily_quotes.php"), tokenBody(fields));
}

QCoro::Task<ApiReply> AdminQuoteApi::overview() { co_return co_await _post(actionFields("overview")); }

QCoro::Task<ApiReply> AdminQuoteApi::setPause(bool paused) {
  Json f = actionFields("set_pause");
  f["paused"] = paused;
  co_return co_await _post(std::move(f));
}

QCoro::Task<ApiReply> AdminQuoteApi::users(int page, QString search) {
  Json f = actionFields("users");
  f["page"] = page;
  f["search"] = json::of(search);
  co_return co_await _post(std::move(f));
}

QCoro::Task<ApiReply> AdminQuoteApi::list(QString status, qint64 userId, QString search, int page) {
  Json f = actionFields("list");
  f["status"] = json::of(status);
  f["user_id"] = userId;
  f["search"] = json::of(search);
  f["page"] = page;
  co_return co_await _post(std::move(f));
}

QCoro::Task<ApiReply> AdminQuoteApi::deleteQuote(qint64 id) {
  Json f = actionFields("delete");
  f["id"] = id;
  co_return co_await _post(std::move(f));
}
