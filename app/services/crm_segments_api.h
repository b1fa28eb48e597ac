#pragma once
// The admin segments page's reads of crm_segments.php: counts per group, the readers of one group
// and the joining-month table.
#include <QString>

#include <qcoro/qcorotask.h>

#include "services/api_reply.h"

class CrmSegmentsApi {
 public:
  CrmSegmentsApi() = delete;

  // {token, action: "counts", days} and `month` (YYYY-MM) only when it is not empty.
  static QCoro::Task<ApiReply> counts(qint64 days, QString month);
  // {token, action: "list", segment, days} and `month` only when it is not empty.
  static QCoro::Task<ApiReply> list(QString segment, qint64 days, QString month);
  // {token, action: "cohorts", days}.
  static QCoro::Task<ApiReply> cohorts(qint64 days);

  // Posts the token followed by `fields` to crm_segments.php. Anything but a JSON object, and every
  // failure, gives the failure reply with the network hint.
  static QCoro::Task<ApiReply> _post(Json fields);
};
