#pragma once
// The push-notification administration service (notify_admin.php): the staff push console's
// figures, automatic notification kinds and their texts, manual sending, history and log, and the
// audience counts of the push audience picker. It keeps nothing: every call posts and answers.
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "services/api_reply.h"

// One automatic notification kind as the kinds reply lists it.
struct NotifyKind {
  Json data = Json::object();

  NotifyKind() = default;
  explicit NotifyKind(Json object) : data(asMap(std::move(object))) {}
  // The entries of a `kinds` list that are objects, in order.
  static QList<NotifyKind> listFrom(const Json& kinds);

  QString kind() const { return asText(json::at(data, "kind")); }
  QString group() const { return asText(json::at(data, "group")); }
  QString label() const { return asText(json::at(data, "label")); }
  QString emoji() const { return asText(json::at(data, "emoji")); }
  bool enabled() const;
  // The kind whose texts are not edited.
  bool isGeneral() const { return kind() == u"general"; }
  // The e-mail step that follows the kind; null when there is none.
  // (Of a temporary kind, the lists and the step come by value, as json::at gives them.)
  const Json& email() const& { return json::at(data, "email"); }
  Json email() && { return json::at(std::move(data), "email"); }
  bool hasEmail() const { return email().is_object(); }
  // The e-mail step is on: an `email` object whose `enabled` is exactly true.
  bool emailEnabled() const;
  // The text form of `crm`: an object or list counts as set; only absent or null is empty.
  QString crm() const { return textFormOrEmpty(json::at(data, "crm")); }
  // The editor shows the reader-CRM chain when `crm` is not empty or there is an e-mail step.
  bool showsChain() const { return !crm().isEmpty() || hasEmail(); }
  bool customized() const;
  bool broadcast() const;
  bool canDisable() const;
  QString when() const { return asText(json::at(data, "when")); }
  QString who() const { return asText(json::at(data, "who")); }
  QString often() const { return asText(json::at(data, "often")); }
  // Counts: a number truncated, whole-number text parsed, anything else ("12.5" included) 0.
  qint64 sent7() const { return asCount(json::at(data, "sent7")); }
  qint64 opened7() const { return asCount(json::at(data, "opened7")); }
  // `slots` (the word is a Qt keyword here).
  const Json& messageSlots() const& { return asList(json::at(data, "slots")); }
  Json messageSlots() && { return asList(json::at(std::move(data), "slots")); }
  const Json& params() const& { return asList(json::at(data, "params")); }
  Json params() && { return asList(json::at(std::move(data), "params")); }
  QString updatedBy() const { return asText(json::at(data, "updated_by")); }
  QString updatedAt() const { return asText(json::at(data, "updated_at")); }
};

class NotifyApi {
 public:
  NotifyApi() = delete;

  // {token, action, ...params} to notify_admin.php. A reply that is JSON but no object answers
  // "সার্ভার থেকে সঠিক উত্তর আসেনি।"; any failure the failure reply. Never throws.
  static QCoro::Task<ApiReply> call(QString action, Json params = Json::object());

  static QCoro::Task<ApiReply> dashboard(int days);
  static QCoro::Task<ApiReply> kinds();
  // `audience` is sent only when the chosen audience is not empty.
  static QCoro::Task<ApiReply> audience(QString chosen = {});
  static QCoro::Task<ApiReply> history();
  // `kind` only when not empty, `user_id` only above 0.
  static QCoro::Task<ApiReply> log(QString kind = {}, qint64 userId = 0);
  // `params` and `messages` only when given.
  static QCoro::Task<ApiReply> kindSave(QString kind, bool enabled, std::optional<Json> params = std::nullopt,
                                        std::optional<Json> messages = std::nullopt);
  // `story_id` only above 0.
  static QCoro::Task<ApiReply> send(QString title, QString body, QString audience, qint64 storyId = 0);
  // Always the first variant (`index` 0).
  static QCoro::Task<ApiReply> kindTest(QString kind, Json messages);
  static QCoro::Task<ApiReply> kindPreview(QString kind, Json messages);
  static QCoro::Task<ApiReply> kindReset(QString kind);
};
