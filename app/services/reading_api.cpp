#include "reading_api.h"

#include "services/session.h"

QCoro::Task<ApiReply> ReadingApi::getMyCertificates() {
  Json body = Json::object();
  body["token"] = sessionTokenJson();
  return apiPost(QStringLiteral("get_my_certificates.php"), std::move(body));
}
