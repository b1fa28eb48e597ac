/*
 * Builds the bodies of the CRM console's reads and sends them through _post, which adds the
 * session token and asks for the strict reply mode. The methods share no state, so overlapping
 * calls do not affect one another here.
 */
#include "crm_api.h"

#include "services/session.h"

QCoro::Task<ApiReply> CrmApi::_post(QString script, Json fields) {
  return apiPost(std::move(script), tokenBody(fields), ReplyMode::strict);
}

QCoro::Task<ApiReply> CrmApi::getReport(QString from, QString to, bool full) {
  Json fields = Json::object();
  fields["from"] = json::of(from);
  fields["to"] = json::of(to);
  fields["sort"] = "secs";
  if (full) fields["full"] = true;
  co_return co_await _post(QStringLiteral("get_crm_report.php"), std::move(fields));
}

QCoro::Task<ApiReply> CrmApi::getGrowth(QString from, QString to) {
  Json fields = Json::object();
  fields["from"] = json::of(from);
  fields["to"] = json::of(to);
  fields["full"] = true;
  co_return co_await _post(QStringLiteral("get_crm_growth.php"), std::move(fields));
}

QCoro::Task<ApiReply> CrmApi::v2(QString action, Json params, QString from, QString to) {
  Json fields = Json::object();
  fields["action"] = json::of(action);
  fields["from"] = json::of(from);
  fields["to"] = json::of(to);
  // Params that are not an object, such as null, add nothing. The copy comes last, so {"from":
  // "2025-01-01"} in params replaces the `from` set above, and an `action` member would replace
  // the action too.
  if (params.is_object())
    for (auto it = params.begin(); it != params.end(); ++it) fields[it.key()] = it.value();
  co_return co_await _post(QStringLiteral("crm_v2.php"), std::move(fields));
}
