#include "services/pd_author_api.h"

#include "services/session.h"

namespace {
const QString kPdEndpoint = QStringLiteral("admin_pd_authors.php");
}  // namespace

QCoro::Task<ApiReply> PdAuthorApi::list(QString q, qint64 offset) {
  Json body = tokenBody();
  body["action"] = "list";
  body["q"] = json::of(q);
  body["offset"] = offset;
  co_return co_await apiPost(kPdEndpoint, std::move(body));
}

qint64 PdAuthorApi::idOf(const Json& record) { return wholeNumberOf(json::at(record, "id")); }
