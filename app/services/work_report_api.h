#pragma once
// The work report screen's service: the platform's figures of a report period and the staff work
// checklist of a period, read and saved.
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "services/api_reply.h"
#include "services/work_checklist_model.h"

class WorkReportApi {
 public:
  // The period's figures (`from`, `to`, `prev_from`, `prev_to`, `now`, `prev`, `readers`, `queue`,
  // `top_writers`, `quiet_writers`, `trend`). An empty date asks for the current period.
  static QCoro::Task<ApiReply> getReport(QString period, QString date);
  // A checklist of the period: the signed-in user's own for a user id of 0 or below (no `user_id`
  // is sent then), else that person's.
  static QCoro::Task<ApiReply> getChecklist(QString period, QString date, qint64 userId);
  // Stores the whole checklist for the signed-in user and the period.
  static QCoro::Task<ApiReply> saveChecklist(WorkChecklist checklist, QString date, QString period);

  // The token (null for a guest) followed by every key of `keys`. The reply object whatever the HTTP
  // status; anything that is not a JSON object gives the failure reply. Never throws.
  static QCoro::Task<ApiReply> _post(QString endpoint, Json keys);
};
