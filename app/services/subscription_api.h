#pragma once
// The staff money tools' service: the price manager's story lists, the writer payout ledger and
// the admin sales report.
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "services/api_reply.h"

class SubscriptionApi {
 public:
  SubscriptionApi() = delete;

  // {token, tab, search, offset} to get_pricing_stories.php: `stories`, `has_more`, `counts`.
  static QCoro::Task<ApiReply> getPricingStories(QString search, QString tab, qint64 offset = 0);
  // {token, action "list", year, month} to admin_writer_payments.php.
  static QCoro::Task<ApiReply> getWriterPayments(qint64 year, qint64 month);
  // {token, action "save", year, month, writer_id, is_paid, method, account_ref, note, paid_at} and
  // `amount_paid` last, only when an amount is given.
  static QCoro::Task<ApiReply> saveWriterPayment(qint64 writerId, qint64 year, qint64 month, bool isPaid,
                                                 QString accountRef, QString note,
                                                 std::optional<qint64> amountPaid = std::nullopt,
                                                 QString method = {}, QString paidAt = {});
  // {token, mode, year, month} to sales_report.php.
  static QCoro::Task<ApiReply> getSalesDashboard(QString mode, qint64 year, qint64 month);

  // {token, ...params} to the endpoint: the reply object; anything else the offline failure reply.
  static QCoro::Task<ApiReply> _post(QString endpoint, Json params);
};
