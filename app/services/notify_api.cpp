/*
 * Builds the parameters of each notification admin action and reads the flags of a kind's record.
 * The request methods all go through call, which fixes the endpoint and the strict reply mode in
 * one place. They hand back the task of apiAction without looking into the reply, so errors are
 * left to the caller.
 */
#include "notify_api.h"

#include "services/session.h"

// Elements that are not objects are skipped and the rest keep their order: an object, a null and a
// 3 give a list of one.
QList<NotifyKind> NotifyKind::listFrom(const Json& kinds) {
  QList<NotifyKind> out;
  for (const Json& k : asList(kinds))
    if (k.is_object()) out.append(NotifyKind(k));
  return out;
}

// The record's flags are set only by the JSON value true: 1 and "true" leave a kind off.
bool NotifyKind::enabled() const { return isTrue(json::at(data, "enabled")); }
bool NotifyKind::customized() const { return isTrue(json::at(data, "customized")); }
bool NotifyKind::broadcast() const { return isTrue(json::at(data, "broadcast")); }
// Only an explicit false takes the switch away; an absent flag leaves it.
bool NotifyKind::canDisable() const {
  const Json& v = json::at(data, "can_disable");
  return notFalse(v);
}
// The test for an email part comes first, so its flag is read only when there is one.
bool NotifyKind::emailEnabled() const { return hasEmail() && isTrue(json::at(email(), "enabled")); }

QCoro::Task<ApiReply> NotifyApi::call(QString action, Json params) {
  return apiAction(QStringLiteral("notify_admin.php"), std::move(action), std::move(params),
                   ReplyMode::strict);
}

QCoro::Task<ApiReply> NotifyApi::dashboard(int days) {
  return call(QStringLiteral("dashboard"), Json{{"days", days}});
}

QCoro::Task<ApiReply> NotifyApi::kinds() { return call(QStringLiteral("kinds")); }

QCoro::Task<ApiReply> NotifyApi::audience(QString chosen) {
  Json p = Json::object();
  // With nothing chosen the key is left out, not sent as an empty text.
  if (!chosen.isEmpty()) p["audience"] = json::of(chosen);
  return call(QStringLiteral("audience"), std::move(p));
}

QCoro::Task<ApiReply> NotifyApi::history() { return call(QStringLiteral("history")); }

// The two filters are independent: an empty kind and user 7 send only user_id, and an empty kind
// with user 0 sends an empty object.
QCoro::Task<ApiReply> NotifyApi::log(QString kind, qint64 userId) {
  Json p = Json::object();
  if (!kind.isEmpty()) p["kind"] = json::of(kind);
  if (userId > 0) p["user_id"] = userId;
  return call(QStringLiteral("log"), std::move(p));
}

// An absent optional leaves its key out of the request, whereas a present but empty value is sent
// as it is.
QCoro::Task<ApiReply> NotifyApi::kindSave(QString kind, bool enabled, std::optional<Json> params,
                                          std::optional<Json> messages) {
  Json p = Json::object();
  p["kind"] = json::of(kind);
  p["enabled"] = enabled;
  if (params) p["params"] = std::move(*params);
  if (messages) p["messages"] = std::move(*messages);
  return call(QStringLiteral("kind_save"), std::move(p));
}

QCoro::Task<ApiReply> NotifyApi::send(QString title, QString body, QString audience, qint64 storyId) {
  Json p = Json::object();
  p["title"] = json::of(title);
  p["body"] = json::of(body);
  p["audience"] = json::of(audience);
  // Zero or a negative id means no story, and the key is left out; title, body and audience are
  // sent even when empty.
  if (storyId > 0) p["story_id"] = storyId;
  return call(QStringLiteral("send"), std::move(p));
}

QCoro::Task<ApiReply> NotifyApi::kindTest(QString kind, Json messages) {
  // The index sent is 0 whatever messages are passed. toStdString yields UTF-8, the encoding JSON
  // text needs.
  return call(QStringLiteral("kind_test"),
              Json{{"kind", kind.toStdString()}, {"messages", messages}, {"index", 0}});
}

QCoro::Task<ApiReply> NotifyApi::kindPreview(QString kind, Json messages) {
  return call(QStringLiteral("kind_preview"), Json{{"kind", kind.toStdString()}, {"messages", messages}});
}

QCoro::Task<ApiReply> NotifyApi::kindReset(QString kind) {
  return call(QStringLiteral("kind_reset"), Json{{"kind", kind.toStdString()}});
}
