#pragma once
// The e-mail marketing service (mail_admin.php): every operation of the marketing console and the
// e-mail audience picker. Each posts {token, action, fields…} and answers the reply object: a reply
// that is JSON but no object answers "সার্ভার থেকে সঠিক উত্তর আসেনি।", anything else that fails
// the offline text with the transport's hint. Fields that are "given or not" are left out, never
// sent as null. Keeps nothing; never throws.
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "services/api_reply.h"

// The filters of the send log; empty texts and ids below 1 are not sent.
struct MailLogFilter {
  QString flow{};
  QString kindGroup{};
  qint64 campaignId = 0;
  qint64 userId = 0;
  QString status{};
  bool opened = false;
};

// One campaign to store or send.
struct MailCampaignSave {
  qint64 id = 0;  // 0 for a campaign not stored yet
  QString name{};
  QString audience{};
  Json email = Json::object();
  QString subjectB{};
  QString scheduledAt{};  // "YYYY-MM-DD HH:MM" local time, empty for at once
  qint64 excludeDays = 0;
  bool send = false;  // "campaign_send" instead of "campaign_save"
};

class MailApi {
 public:
  MailApi() = delete;

  // {token, action, …every member of params in its order}.
  static QCoro::Task<ApiReply> call(QString action, Json params = Json::object());

  static QCoro::Task<ApiReply> audienceOverview();
  static QCoro::Task<ApiReply> dashboard(int days);
  static QCoro::Task<ApiReply> flows();
  static QCoro::Task<ApiReply> settings();
  static QCoro::Task<ApiReply> campaigns();
  // `audience` only when not empty: without one the groups (`segments`, `tags`), with one its
  // `count` and `label`.
  static QCoro::Task<ApiReply> audience(QString chosen = {});
  static QCoro::Task<ApiReply> flowGet(QString kind);
  static QCoro::Task<ApiReply> flowPeople(QString kind);
  static QCoro::Task<ApiReply> optouts();
  // flow, kind_group, campaign_id, user_id, status, then `opened` as the integer 1.
  static QCoro::Task<ApiReply> log(MailLogFilter filter = {});
  static QCoro::Task<ApiReply> referral(int days);
  // kind, then enabled, params, email, each only when given.
  static QCoro::Task<ApiReply> autoSave(QString kind, std::optional<bool> enabled = std::nullopt,
                                        std::optional<Json> params = std::nullopt,
                                        std::optional<Json> email = std::nullopt);
  static QCoro::Task<ApiReply> campaignCancel(qint64 id);
  static QCoro::Task<ApiReply> campaignDelete(qint64 id);
  // kind, then enabled, params, steps, each only when given.
  static QCoro::Task<ApiReply> flowSave(QString kind, std::optional<bool> enabled = std::nullopt,
                                        std::optional<Json> params = std::nullopt,
                                        std::optional<Json> steps = std::nullopt);
  static QCoro::Task<ApiReply> campaignTest(Json email, QString to);
  static QCoro::Task<ApiReply> campaignPreview(Json email);
  // id, name (trimmed), audience, email, subject_b (trimmed), scheduled_at, exclude_days.
  static QCoro::Task<ApiReply> campaignSave(MailCampaignSave campaign);
  static QCoro::Task<ApiReply> flowReset(QString kind);
  // kind, step, email, params, to (trimmed), variant, subject_b (trimmed).
  static QCoro::Task<ApiReply> flowTest(QString kind, Json step, Json email, Json params, QString subjectB,
                                        QString to, QString variant);
  // kind, step, email, params, variant, subject_b (trimmed).
  static QCoro::Task<ApiReply> flowPreview(QString kind, Json step, Json email, Json params, QString subjectB,
                                           QString variant);
  // kind, to (trimmed), email.
  static QCoro::Task<ApiReply> autoTest(QString kind, Json email, QString to);
  static QCoro::Task<ApiReply> autoPreview(QString kind, Json email);
};
