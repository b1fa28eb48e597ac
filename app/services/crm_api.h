#pragma once
// The reader CRM console's reads: the period report, the growth data of the PDF and every panel
// action of crm_v2.php. Stateless: callers that want only the newest reply keep their own counter.
#include <QString>

#include <qcoro/qcorotask.h>

#include "services/api_reply.h"

class CrmApi {
 public:
  CrmApi() = delete;

  // {token, from, to, sort: "secs"} and, only with `full`, full: true.
  static QCoro::Task<ApiReply> getReport(QString from, QString to, bool full = false);
  // {token, from, to, full: true}.
  static QCoro::Task<ApiReply> getGrowth(QString from, QString to);
  // {token, action, from, to} and then every member of `params` in its order (one of the same name
  // replaces the earlier value). The live strip sends `from` and `to` as empty texts.
  static QCoro::Task<ApiReply> v2(QString action, Json params, QString from, QString to);

  // Posts the token followed by `fields` to the script. The reply object whatever its `success`;
  // JSON of another kind gives "সার্ভার থেকে সঠিক উত্তর আসেনি।", anything else the failure reply.
  static QCoro::Task<ApiReply> _post(QString script, Json fields);
};
