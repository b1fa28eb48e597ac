/*
 * Turns each operation of the mail service into an action name and an object of fields, and sends
 * them all through one call. The methods differ in which fields they send and how they prepare
 * them: names, subjects and test recipients are trimmed, and mail content goes through asMap. No
 * method depends on an earlier one having run.
 */
#include "mail_api.h"

#include "services/session.h"

// The other methods all end here, so the endpoint and the strict reading of replies are set in
// this one place.
QCoro::Task<ApiReply> MailApi::call(QString action, Json params) {
  return apiAction(QStringLiteral("mail_admin.php"), std::move(action), std::move(params), ReplyMode::strict);
}

QCoro::Task<ApiReply> MailApi::audienceOverview() { return call(QStringLiteral("audience_overview")); }

QCoro::Task<ApiReply> MailApi::dashboard(int days) {
  // The inner braces are one key with its value, so 7 days gives the object {"days": 7}.
  return call(QStringLiteral("dashboard"), Json{{"days", days}});
}

QCoro::Task<ApiReply> MailApi::flows() { return call(QStringLiteral("flows")); }

QCoro::Task<ApiReply> MailApi::settings() { return call(QStringLiteral("settings")); }

QCoro::Task<ApiReply> MailApi::campaigns() { return call(QStringLiteral("campaigns")); }

QCoro::Task<ApiReply> MailApi::audience(QString chosen) {
  Json p = Json::object();
  if (!chosen.isEmpty()) p["audience"] = json::of(chosen);
  return call(QStringLiteral("audience"), std::move(p));
}

QCoro::Task<ApiReply> MailApi::flowGet(QString kind) {
  return call(QStringLiteral("flow_get"), Json{{"kind", json::of(kind)}});
}

QCoro::Task<ApiReply> MailApi::flowPeople(QString kind) {
  return call(QStringLiteral("flow_people"), Json{{"kind", json::of(kind)}});
}

QCoro::Task<ApiReply> MailApi::optouts() { return call(QStringLiteral("optouts")); }

// Each filter is tested by itself, so they combine freely: a flow "x" with user 7 sends {"flow":
// "x", "user_id": 7}, and a default filter adds no field at all.
QCoro::Task<ApiReply> MailApi::log(MailLogFilter f) {
  Json p = Json::object();
  if (!f.flow.isEmpty()) p["flow"] = json::of(f.flow);
  if (!f.kindGroup.isEmpty()) p["kind_group"] = json::of(f.kindGroup);
  if (f.campaignId > 0) p["campaign_id"] = f.campaignId;
  if (f.userId > 0) p["user_id"] = f.userId;
  if (!f.status.isEmpty()) p["status"] = json::of(f.status);
  // False sends nothing, so this narrows the log to opened mails but cannot ask for unopened ones.
  if (f.opened) p["opened"] = 1;
  return call(QStringLiteral("log"), std::move(p));
}

QCoro::Task<ApiReply> MailApi::referral(int days) {
  return call(QStringLiteral("referral"), Json{{"days", days}});
}

QCoro::Task<ApiReply> MailApi::autoSave(QString kind, std::optional<bool> enabled, std::optional<Json> params,
                                        std::optional<Json> email) {
  Json p = Json{{"kind", json::of(kind)}};
  // Tests whether a value was given, not whether it is true: a given false is still sent and
  // switches off, while nullopt leaves the key out.
  if (enabled) p["enabled"] = *enabled;
  if (params) p["params"] = asMap(std::move(*params));
  if (email) p["email"] = asMap(std::move(*email));
  return call(QStringLiteral("auto_save"), std::move(p));
}

QCoro::Task<ApiReply> MailApi::campaignCancel(qint64 id) {
  return call(QStringLiteral("campaign_cancel"), Json{{"id", id}});
}

QCoro::Task<ApiReply> MailApi::campaignDelete(qint64 id) {
  return call(QStringLiteral("campaign_delete"), Json{{"id", id}});
}

// Works as autoSave does, with steps in place of email; a call with the kind alone sends no other
// field.
QCoro::Task<ApiReply> MailApi::flowSave(QString kind, std::optional<bool> enabled, std::optional<Json> params,
                                        std::optional<Json> steps) {
  Json p = Json{{"kind", json::of(kind)}};
  if (enabled) p["enabled"] = *enabled;
  if (params) p["params"] = asMap(std::move(*params));
  if (steps) p["steps"] = asMap(std::move(*steps));
  return call(QStringLiteral("flow_save"), std::move(p));
}

QCoro::Task<ApiReply> MailApi::campaignTest(Json email, QString to) {
  Json p = Json::object();
  p["email"] = asMap(std::move(email));
  // Trimmed so that a stray space or line break around the recipient is not sent along.
  p["to"] = json::of(to.trimmed());
  return call(QStringLiteral("campaign_test"), std::move(p));
}

QCoro::Task<ApiReply> MailApi::campaignPreview(Json email) {
  Json p = Json::object();
  p["email"] = asMap(std::move(email));
  return call(QStringLiteral("campaign_preview"), std::move(p));
}

// Storing and sending share one body, so both carry the same fields. Unlike the log filters, empty
// and zero values are sent too, since an id of 0 and an empty scheduled_at have meanings of their
// own.
QCoro::Task<ApiReply> MailApi::campaignSave(MailCampaignSave c) {
  Json p = Json::object();
  p["id"] = c.id;
  p["name"] = json::of(c.name.trimmed());
  p["audience"] = json::of(c.audience);
  // Moves the content out of the by-value copy; c.email must not be read after this line.
  p["email"] = asMap(std::move(c.email));
  p["subject_b"] = json::of(c.subjectB.trimmed());
  p["scheduled_at"] = json::of(c.scheduledAt);
  p["exclude_days"] = c.excludeDays;
  // The flag only picks the action and is not itself a field of the body.
  return call(c.send ? QStringLiteral("campaign_send") : QStringLiteral("campaign_save"), std::move(p));
}

QCoro::Task<ApiReply> MailApi::flowReset(QString kind) {
  return call(QStringLiteral("flow_reset"), Json{{"kind", json::of(kind)}});
}

// The caller hands over the step, content and params to try, not just the kind they belong to.
QCoro::Task<ApiReply> MailApi::flowTest(QString kind, Json step, Json email, Json params, QString subjectB,
                                        QString to, QString variant) {
  Json p = Json::object();
  p["kind"] = json::of(kind);
  // Sent as given, whatever its JSON type; only email and params go through asMap.
  p["step"] = std::move(step);
  p["email"] = asMap(std::move(email));
  p["params"] = asMap(std::move(params));
  p["to"] = json::of(to.trimmed());
  p["variant"] = json::of(variant);
  p["subject_b"] = json::of(subjectB.trimmed());
  return call(QStringLiteral("flow_test"), std::move(p));
}

// The body of flowTest without the recipient. A field added to one belongs in the other too, or
// the preview and the test mail would be built from different input.
QCoro::Task<ApiReply> MailApi::flowPreview(QString kind, Json step, Json email, Json params, QString subjectB,
                                           QString variant) {
  Json p = Json::object();
  p["kind"] = json::of(kind);
  p["step"] = std::move(step);
  p["email"] = asMap(std::move(email));
  p["params"] = asMap(std::move(params));
  p["variant"] = json::of(variant);
  p["subject_b"] = json::of(subjectB.trimmed());
  return call(QStringLiteral("flow_preview"), std::move(p));
}

// The single-mail counterpart of flowTest: no step, params, variant or second subject.
QCoro::Task<ApiReply> MailApi::autoTest(QString kind, Json email, QString to) {
  Json p = Json::object();
  p["kind"] = json::of(kind);
  p["to"] = json::of(to.trimmed());
  p["email"] = asMap(std::move(email));
  return call(QStringLiteral("auto_test"), std::move(p));
}

// Takes the same kind and content as autoTest but no recipient.
QCoro::Task<ApiReply> MailApi::autoPreview(QString kind, Json email) {
  Json p = Json::object();
  p["kind"] = json::of(kind);
  p["email"] = asMap(std::move(email));
  return call(QStringLiteral("auto_preview"), std::move(p));
}
