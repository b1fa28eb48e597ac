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
  const NetResult r =
      co_await NetClient::post(NetClient::apiUrl(QStringLiteral("export_emails.php")),
                               QString::fromUtf8(json::dump(tokenBody(params))), NetClient::jsonHeaders());
  ApiReply reply = ApiReply::fromResultStrict(r);
  if (!reply.success() && asText(reply["message"]) == QLatin1String("forbidden"))
    co_return ApiReply::failure(kForbidden);
  co_return reply;
}
