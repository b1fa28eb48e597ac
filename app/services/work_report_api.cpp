/*
 * Builds the JSON bodies of the work report and checklist requests and sends each through `_post`,
 * which adds the token with tokenBody and awaits apiPost. Both checklist calls go to the same
 * script and are told apart by the action that checklistKeys puts in the body.
 */
#include "work_report_api.h"

#include "services/action_fields.h"
#include "services/session.h"

namespace {

// The keys every checklist request starts with.
Json checklistKeys(const char* action, const QString& period, const QString& date) {
  Json keys = actionFields(action);
  keys["period"] = json::of(period);
  keys["date"] = json::of(date);
  return keys;
}

}  // namespace

QCoro::Task<ApiReply> WorkReportApi::_post(QString endpoint, Json keys) {
  co_return co_await apiPost(std::move(endpoint), tokenBody(keys));
}

QCoro::Task<ApiReply> WorkReportApi::getReport(QString period, QString date) {
  Json keys = Json::object();
  keys["period"] = json::of(period);
  keys["date"] = json::of(date);
  co_return co_await _post(QStringLiteral("get_work_report.php"), std::move(keys));
}

QCoro::Task<ApiReply> WorkReportApi::getChecklist(QString period, QString date, qint64 userId) {
  Json keys = checklistKeys("get", period, date);
  if (userId > 0) keys["user_id"] = userId;
  co_return co_await _post(QStringLiteral("work_checklist.php"), std::move(keys));
}

QCoro::Task<ApiReply> WorkReportApi::saveChecklist(WorkChecklist checklist, QString date, QString period) {
  // The date comes before the period in this method's parameters but after it in checklistKeys.
  // Both are strings, so a swap would compile.
  Json keys = checklistKeys("save", period, date);
  keys["data"] = asMap(std::move(checklist));
  co_return co_await _post(QStringLiteral("work_checklist.php"), std::move(keys));
}
