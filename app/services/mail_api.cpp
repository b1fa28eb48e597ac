#include "mail_api.h"

#include "services/session.h"

QCoro::Task<ApiReply> MailApi::audience(QString spec) {
  Json body = tokenBody();
  body["action"] = "audience";
  if (!spec.isEmpty()) body["audience"] = json::of(spec);
  const NetResult r = co_await NetClient::post(NetClient::apiUrl(QStringLiteral("mail_admin.php")),
                                               QString::fromUtf8(json::dump(body)), NetClient::jsonHeaders());
  co_return ApiReply::fromResultStrict(r);
}
