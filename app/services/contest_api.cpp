#include "contest_api.h"

#include "services/session.h"

QCoro::Task<ApiReply> ContestApi::_post(QString action, Json params) {
  Json body = tokenBody();
  body["action"] = json::of(action);
  if (params.is_object())
    for (auto it = params.begin(); it != params.end(); ++it) body[it.key()] = it.value();
  co_return co_await apiPost(QStringLiteral("writer_contest.php"), std::move(body));
}

QCoro::Task<bool> ContestApi::isVisible() {
  const ApiReply r = co_await _post(QStringLiteral("status"));
  const Json& visible = r["visible"];
  co_return r.success() && visible.is_boolean() && visible.get<bool>();
}
