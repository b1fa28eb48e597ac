#pragma once
// The reply envelope every service and page shares, and the one call most service operations
// make: post a JSON body to an endpoint and answer the decoded reply or the failure reply.
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "services/net_client.h"

// A failure reply's message: `text`, followed directly by netErrorHint as the failed post left it
// when `hinted`.
struct FailureText {
  QString text;
  bool hinted = false;
};
// The failure messages of one kind of service: `offline` when the post failed or the body is not
// JSON, `notAnObject` when it is JSON of another kind. An absent one leaves the failure reply
// without a message ({"success": false}).
struct ReplyRule {
  std::optional<FailureText> offline;
  std::optional<FailureText> notAnObject;
};

// The JSON object an endpoint answers. `data` is always an object.
struct ApiReply {
  Json data = Json::object();

  ApiReply() = default;
  explicit ApiReply(Json object) : data(asMap(std::move(object))) {}

  // Success only when `success` is exactly true (1, "1" and "true" do not count).
  bool success() const;
  QString message() const;
  // A temporary reply (`(co_await op())["key"]`) hands its value out by value: a reference into it
  // would outlive it.
  const Json& operator[](const char* key) const& { return json::at(data, key); }
  const Json& operator[](const QString& key) const& { return json::at(data, key); }
  Json operator[](const char* key) && { return json::at(std::move(data), key); }
  Json operator[](const QString& key) && { return json::at(std::move(data), key); }

  // "সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।" followed directly by netErrorHint.
  static QString offlineMessage();
  // The same, the hint read when a post fails.
  static FailureText offlineText();
  // {"success": false, "message": offlineMessage()}.
  static ApiReply failure();
  static ApiReply failure(const QString& message);
  // For a reply that decodes to something other than a JSON object.
  static ApiReply notAnObject();
  // The reply object whatever the HTTP status; the failure reply when the post failed or the
  // body is not a JSON object.
  static ApiReply fromResult(const NetResult& result);
  // Like fromResult, except that a body which is JSON but not an object gives notAnObject().
  static ApiReply fromResultStrict(const NetResult& result);
  // The reply object whatever the HTTP status, or the failure `rule` gives.
  static ApiReply fromResult(const NetResult& result, const ReplyRule& rule);
  // The same, taking the parsed body over instead of copying it.
  static ApiReply fromResult(NetResult&& result);
  static ApiReply fromResultStrict(NetResult&& result);
  static ApiReply fromResult(NetResult&& result, const ReplyRule& rule);

 private:
  static ApiReply fromParsed(std::optional<Json> v, const ReplyRule& rule);
};

// One page of a list: the items under an endpoint's own key, `has_more` and `total`.
struct PagedReply : ApiReply {
  PagedReply() = default;
  explicit PagedReply(ApiReply r) : ApiReply(std::move(r)) {}
  // More pages only when `has_more` is exactly true.
  bool hasMore() const;
  qint64 total() const { return asInt(json::at(data, "total")); }
  const Json& items(const char* key) const& { return asList(json::at(data, key)); }
  Json items(const char* key) && { return asList(json::at(std::move(data), key)); }
};

// How a service reads what an endpoint answered: `lenient` takes any body that is not a JSON object
// as the offline failure (ApiReply::fromResult); `strict` tells a JSON body that is not an object
// apart (ApiReply::fromResultStrict).
enum class ReplyMode { lenient, strict };

// Posts `body` to API base + endpoint with Content-Type "application/json" and answers
// ApiReply::fromResult (or as `mode` says). Never throws.
QCoro::Task<ApiReply> apiPost(QString endpoint, Json body, qint64 timeoutMs = NetClient::kDefaultTimeoutMs);
QCoro::Task<ApiReply> apiPost(QString endpoint, Json body, ReplyMode mode,
                              qint64 timeoutMs = NetClient::kDefaultTimeoutMs);
// The same with a service's own failure texts.
QCoro::Task<ApiReply> apiPost(QString endpoint, Json body, ReplyRule rule);
// An action of an admin endpoint: the session's token body, then `action`, then every member of
// `fields` in their order (a field named "action" takes its place), posted as apiPost does.
QCoro::Task<ApiReply> apiAction(QString endpoint, QString action, Json fields, ReplyMode mode);
