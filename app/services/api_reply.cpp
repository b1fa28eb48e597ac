/*
 * Posts JSON to an endpoint and turns whatever comes back into an ApiReply, so that callers handle
 * one shape for success, refusal and failure. The apiPost overloads await NetClient, fromResult
 * obtains the parsed body, and fromParsed makes the final choice between the reply object and a
 * failure worded by the ReplyRule. apiAction builds the body for endpoints that take many actions
 * and then goes the same way.
 */
#include "api_reply.h"

#include "services/session.h"

namespace reply_texts {
const QString kOffline = QStringLiteral("সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।");
const QString kNotAnObject = QStringLiteral("সার্ভার থেকে সঠিক উত্তর আসেনি।");
}  // namespace reply_texts

bool ApiReply::success() const {
  const Json& v = json::at(data, "success");
  return isTrue(v);
}

QString ApiReply::message() const { return asText(json::at(data, "message")); }

QString ApiReply::offlineMessage() { return reply_texts::kOffline + netErrorHint; }

// The hint is left as a flag here, so a rule can be made before the post and still show the hint
// of that post's failure.
FailureText ApiReply::offlineText() { return FailureText{reply_texts::kOffline, true}; }

ApiReply ApiReply::failure() { return failure(offlineMessage()); }

ApiReply ApiReply::failure(const QString& message) {
  Json o = Json::object();
  o["success"] = false;
  o["message"] = json::of(message);
  return ApiReply(std::move(o));
}

ApiReply ApiReply::notAnObject() { return failure(reply_texts::kNotAnObject); }

ApiReply ApiReply::fromResult(const NetResult& result) {
  return fromResult(result, ReplyRule{offlineText(), offlineText()});
}

ApiReply ApiReply::fromResultStrict(const NetResult& result) {
  return fromResult(result, ReplyRule{offlineText(), FailureText{reply_texts::kNotAnObject}});
}

ApiReply ApiReply::fromResult(const NetResult& result, const ReplyRule& rule) {
  // Stays empty when the post failed or the text is not JSON; fromParsed treats both as offline. A
  // body that was already parsed is not parsed again.
  std::optional<Json> v;
  if (result.ok())
    v = result.response->parsed ? *result.response->parsed : json::parse(result.response->text.toUtf8());
  return fromParsed(std::move(v), rule);
}

ApiReply ApiReply::fromResult(NetResult&& result) {
  return fromResult(std::move(result), ReplyRule{offlineText(), offlineText()});
}

ApiReply ApiReply::fromResultStrict(NetResult&& result) {
  return fromResult(std::move(result), ReplyRule{offlineText(), FailureText{reply_texts::kNotAnObject}});
}

ApiReply ApiReply::fromResult(NetResult&& result, const ReplyRule& rule) {
  // Only a parse no other result shares is taken over.
  if (!result.ok() || !result.response->parsed || result.response->parsed.use_count() != 1)
    return fromResult(static_cast<const NetResult&>(result), rule);
  std::optional<Json> v = std::move(*result.response->parsed);
  // The moved-from value is dropped at once, so nobody can later read the emptied JSON through
  // this result.
  result.response->parsed.reset();
  return fromParsed(std::move(v), rule);
}

ApiReply ApiReply::fromParsed(std::optional<Json> v, const ReplyRule& rule) {
  const auto fail = [](const std::optional<FailureText>& m) {
    // A rule without a text gives a reply with no "message" member at all, not an empty one.
    if (!m) return ApiReply(Json{{"success", false}});
    return failure(m->hinted ? m->text + netErrorHint : m->text);
  };
  if (!v) return fail(rule.offline);
  if (!v->is_object()) return fail(rule.notAnObject);
  return ApiReply(std::move(*v));
}

bool PagedReply::hasMore() const {
  const Json& v = json::at(data, "has_more");
  return isTrue(v);
}

QCoro::Task<ApiReply> apiPost(QString endpoint, Json body, qint64 timeoutMs) {
  // Only forwards, so this is no coroutine: the arguments move on into the task of the overload
  // below.
  return apiPost(std::move(endpoint), std::move(body), ReplyMode::lenient, timeoutMs);
}

QCoro::Task<ApiReply> apiPost(QString endpoint, Json body, ReplyMode mode, qint64 timeoutMs) {
  NetResult r = co_await NetClient::post(NetClient::apiUrl(endpoint), QString::fromUtf8(json::dump(body)),
                                         NetClient::jsonHeaders(), timeoutMs);
  co_return mode == ReplyMode::strict ? ApiReply::fromResultStrict(std::move(r))
                                      : ApiReply::fromResult(std::move(r));
}

QCoro::Task<ApiReply> apiPost(QString endpoint, Json body, ReplyRule rule) {
  NetResult r = co_await NetClient::post(NetClient::apiUrl(endpoint), QString::fromUtf8(json::dump(body)),
                                         NetClient::jsonHeaders());
  co_return ApiReply::fromResult(std::move(r), rule);
}

QCoro::Task<ApiReply> apiAction(QString endpoint, QString action, Json fields, ReplyMode mode) {
  Json body = tokenBody();
  // The order of assignment decides: fields come last and overwrite a member of the same name.
  // With fields {"code": "12"} the body is the token body, then "action", then "code". Fields that
  // are not an object are ignored.
  body["action"] = json::of(action);
  if (fields.is_object())
    for (auto it = fields.begin(); it != fields.end(); ++it) body[it.key()] = it.value();
  return apiPost(std::move(endpoint), std::move(body), mode);
}
