#pragma once
// The writer sales contest's service, writer side: whether the contest is offered to this writer.
#include <QString>

#include <qcoro/qcorotask.h>

#include "services/api_reply.h"

class ContestApi {
 public:
  ContestApi() = delete;
  // {token, action: "status"} to writer_contest.php: true only when `success` and `visible` are
  // both exactly true; false for any other reply, failures included.
  static QCoro::Task<bool> isVisible();
  // {token, action, ...params} to writer_contest.php.
  static QCoro::Task<ApiReply> _post(QString action, Json params = Json::object());
};
