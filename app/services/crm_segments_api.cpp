/*
 * Builds the three reads of the segments page and posts them with the session token to one script.
 * Unlike the CRM console's requests, these leave apiPost in its default reply mode.
 */
#include "crm_segments_api.h"

#include "services/action_fields.h"
#include "services/session.h"

namespace {
Json segmentsAction(const char* action, qint64 days) {
  Json fields = actionFields(action);
  fields["days"] = days;
  return fields;
}
}  // namespace

QCoro::Task<ApiReply> CrmSegmentsApi::_post(Json fields) {
  return apiPost(QStringLiteral("crm_segments.php"), tokenBody(fields));
}

QCoro::Task<ApiReply> CrmSegmentsApi::counts(qint64 days, QString month) {
  Json fields = segmentsAction("counts", days);
  // An empty month means no month filter, so the field is left out instead of being sent as an
  // empty text.
  if (!month.isEmpty()) fields["month"] = json::of(month);
  co_return co_await _post(std::move(fields));
}

QCoro::Task<ApiReply> CrmSegmentsApi::list(QString segment, qint64 days, QString month) {
  // Written out instead of using segmentsAction, which sets `days` before a segment could be
  // added; here `segment` comes between `action` and `days`.
  Json fields = Json::object();
  fields["action"] = "list";
  fields["segment"] = json::of(segment);
  fields["days"] = days;
  if (!month.isEmpty()) fields["month"] = json::of(month);
  co_return co_await _post(std::move(fields));
}

QCoro::Task<ApiReply> CrmSegmentsApi::cohorts(qint64 days) {
  co_return co_await _post(segmentsAction("cohorts", days));
}
