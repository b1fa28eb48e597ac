#include "api_reply.h"

#include "services/session.h"

bool ApiReply::success() const {
  const Json& v = json::at(data, "success");
  return isTrue(v);
}

QString ApiReply::message() const { return asText(json::at(data, "message")); }

QString ApiReply::offlineMessage() {
  return QStringLiteral("সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।") + netErrorHint;
}

ApiReply ApiReply::failure() { return failure(offlineMessage()); }

ApiReply ApiReply::failure(const QString& message) {
  Json o = Json::object();
  o["success"] = false;
  o["message"] = json::of(message);
  return ApiReply(std::move(o));
}

ApiReply ApiReply::notAnObject() { return failure(QStringLiteral("সার্ভার থেকে সঠিক উত্তর আসেনি।")); }

ApiReply ApiReply::fromResult(const NetResult& result) {
  if (!result.ok()) return failure();
  auto v = json::parse(result.response->text.toUtf8());
  if (!v || !v->is_object()) return failure();
  return ApiReply(std::move(*v));
}

ApiReply ApiReply::fromResultStrict(const NetResult& result) {
  if (!result.ok()) return failure();
  auto v = json::parse(result.response->text.toUtf8());
  if (!v) return failure();
  if (!v->is_object()) return notAnObject();
  return ApiReply(std::move(*v));
}

bool PagedReply::hasMore() const {
  const Json& v = json::at(data, "has_more");
  return isTrue(v);
}

QCoro::Task<ApiReply> apiPost(QString endpoint, Json body, qint64 timeoutMs) {
  return apiPost(std::move(endpoint), std::move(body), ReplyMode::lenient, timeoutMs);
}

QCoro::Task<ApiReply> apiPost(QString endpoint, Json body, ReplyMode mode, qint64 timeoutMs) {
  const NetResult r = co_await NetClient::post(
      NetClient::apiUrl(endpoint), QString::fromUtf8(json::dump(body)), NetClient::jsonHeaders(), timeoutMs);
  co_return mode == ReplyMode::strict ? ApiReply::fromResultStrict(r) : ApiReply::fromResult(r);
}

QCoro::Task<ApiReply> apiAction(QString endpoint, QString action, Json fields, ReplyMode mode) {
  Json body = tokenBody();
  body["action"] = json::of(action);
  if (fields.is_object())
    for (auto it = fields.begin(); it != fields.end(); ++it) body[it.key()] = it.value();
  return apiPost(std::move(endpoint), std::move(body), mode);
}
