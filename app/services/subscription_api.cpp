/*
 * Builds the parameters for the staff's pricing, payout and sales requests. Each public call fills
 * a JSON object and hands it to _post, which joins it to the session token and awaits the reply.
 * Listing and saving payouts share one script and are told apart by `action`.
 */
#include "subscription_api.h"

#include "services/session.h"

QCoro::Task<ApiReply> SubscriptionApi::_post(QString endpoint, Json params) {
  co_return co_await apiPost(endpoint, tokenBody(params));
}

QCoro::Task<ApiReply> SubscriptionApi::getPricingStories(QString search, QString tab, qint64 offset) {
  Json p = Json::object();
  p["tab"] = json::of(tab);
  p["search"] = json::of(search);
  p["offset"] = offset;
  co_return co_await _post(QStringLiteral("get_pricing_stories.php"), std::move(p));
}

QCoro::Task<ApiReply> SubscriptionApi::getWriterPayments(qint64 year, qint64 month) {
  Json p = Json::object();
  p["action"] = "list";
  p["year"] = year;
  p["month"] = month;
  co_return co_await _post(QStringLiteral("admin_writer_payments.php"), std::move(p));
}

QCoro::Task<ApiReply> SubscriptionApi::saveWriterPayment(qint64 writerId, qint64 year, qint64 month,
                                                         bool isPaid, QString accountRef, QString note,
                                                         std::optional<qint64> amountPaid, QString method,
                                                         QString paidAt) {
  Json p = Json::object();
  p["action"] = "save";
  p["year"] = year;
  p["month"] = month;
  p["writer_id"] = writerId;
  p["is_paid"] = isPaid;
  p["method"] = json::of(method);
  p["account_ref"] = json::of(accountRef);
  p["note"] = json::of(note);
  // Sent even when left at its empty default, unlike the amount below.
  p["paid_at"] = json::of(paidAt);
  // The test is on presence, not on value: an amount of 0 is sent, while no amount leaves the key
  // out.
  if (amountPaid) p["amount_paid"] = *amountPaid;
  co_return co_await _post(QStringLiteral("admin_writer_payments.php"), std::move(p));
}

QCoro::Task<ApiReply> SubscriptionApi::getSalesDashboard(QString mode, qint64 year, qint64 month) {
  Json p = Json::object();
  p["mode"] = json::of(mode);
  p["year"] = year;
  p["month"] = month;
  co_return co_await _post(QStringLiteral("sales_report.php"), std::move(p));
}
