#include "mail_api.h"

#include "services/session.h"

QCoro::Task<ApiReply> MailApi::audience(QString chosen) {
  Json body = tokenBody();
  body["action"] = "audience";
  if (!chosen.isEmpty()) body["audience"] = json::of(chosen);
  const NetResult r = co_await NetClient::post(NetClient::apiUrl(QStringLiteral("mail_admin.php")),
                                               QString::fromUtf8(json::dump(body)), NetClient::jsonHeaders());
  co_return ApiReply::fromResultStrict(r);
}
