/*
 * Builds the two requests of the export service and sends both through one helper, which swaps the
 * service's bare refusal code for a sentence the page can show.
 */
#include "email_export_api.h"

#include "services/session.h"

QCoro::Task<ApiReply> EmailExportApi::counts() { return _post(Json{{"action", "counts"}}); }

QCoro::Task<ApiReply> EmailExportApi::list(QString group, QString role) {
  Json params = Json::object();
  params["action"] = "list";
  params["group"] = json::of(group);
  if (!role.isEmpty()) params["role"] = json::of(role);
  return _post(std::move(params));
}

QCoro::Task<ApiReply> EmailExportApi::_post(Json params) {
  ApiReply reply =
      co_await apiPost(QStringLiteral("export_emails.php"), tokenBody(params), ReplyMode::strict);
  // Only a message of exactly "forbidden" is swapped; other failures keep their own text.
  if (!reply.success() && asText(reply["message"]) == QLatin1String("forbidden"))
    co_return ApiReply::failure(kForbidden);
  co_return reply;
}
