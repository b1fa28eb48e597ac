// The marketing e-mail console (mail_admin.php): one dispatcher by `action` over a store kept for
// the run. The send log holds forty e-mails of our own over the last sixty days (automations,
// a reader journey and two campaign e-mails) to sample readers of the CRM.
#include <QDateTime>

#include "crm_sample.h"
#include "endpoints.h"

namespace sample {
namespace {

struct MailLogSource {
  const char* flow;   // flow or journey kind, "" for a campaign
  const char* group;  // "flow", "journey", "cmp"
  qint64 campaignId;
  const char* emoji;
  const char* label;
  const char* subject;
};

const MailLogSource kMailSources[] = {
    {"welcome", "flow", 0, "👋", "স্বাগতম", "নতুন গল্প এসেছে — আপনার জন্য"},
    {"welcome", "flow", 0, "👋", "স্বাগতম", "{name}, প্রথম সপ্তাহের সেরা পাঁচটি গল্প"},
    {"cart", "flow", 0, "🛒", "কার্টে রাখা বই", "আপনার কার্টের বইটি এখনো অপেক্ষায়"},
    {"j_welcome", "journey", 0, "🧭", "নতুন পাঠকের যাত্রা", "ভেলুমোতে আপনার প্রথম পর্বটা পড়ে দেখুন"},
    {"firststory", "flow", 0, "📖", "প্রথম গল্প", "যে গল্পটা শুরু করেছিলেন, তার পরের পর্ব এসেছে"},
    {"", "cmp", 1, "📣", "পহেলা বৈশাখের অফার", "বৈশাখী ছাড় — সব ই-বুকে ২৫%"},
};

// Status, opened, clicked, error of the i-th row: every status of the log, most of them sent.
struct MailLogOutcome {
  const char* status;
  bool opened;
  bool clicked;
  const char* error;
};

const MailLogOutcome kMailOutcomes[] = {
    {"sent", true, true, ""},
    {"sent", true, false, ""},
    {"sent", false, false, ""},
    {"failed", false, false, "মেইলবক্স পূর্ণ"},
    {"sent", true, false, ""},
    {"stopped", false, false, ""},
    {"sent", false, false, ""},
    {"optout", false, false, ""},
    {"sent", true, true, ""},
    {"noemail", false, false, ""},
    {"sending", false, false, ""},
    {"sent", true, false, ""},
    {"bounced", false, false, "ঠিকানা নেই"},
};

QString mailStamp(const QDateTime& bd) { return bd.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

Json mailLogRows(SampleContext& ctx) {
  const QList<crm::Reader>& readers = crm::readers(ctx);
  const QDateTime nowBd = QDateTime::currentDateTimeUtc().addSecs(6 * 3600);
  Json rows = Json::array();
  for (int i = 0; i < 40; ++i) {
    const MailLogSource& src = kMailSources[i % 6 == 5 && i > 20 ? 5 : i % 5];
    const MailLogOutcome& out = kMailOutcomes[i % 13];
    Json r = Json::object();
    r["id"] = 9000 + i;
    const bool noAccount = i == 17;
    const crm::Reader* reader =
        readers.isEmpty() ? nullptr : &readers[(i * 7) % std::min<int>(12, int(readers.size()))];
    r["user_id"] = noAccount || !reader ? 0 : reader->id;
    if (noAccount)
      r["name"] = "শামীম আরা (অতিথি)";
    else if (reader && i != 23)
      r["name"] = json::of(reader->name);
    r["email"] = noAccount ? Json("shamim.ara@example.com") : json::of(reader ? reader->email : QString());
    r["status"] = out.status;
    const QDateTime sent = nowBd.addSecs(-qint64(i) * 36 * 3600 - 5400);
    r["opened_at"] = out.opened ? json::of(mailStamp(sent.addSecs(3 * 3600))) : Json(nullptr);
    r["clicked_at"] = out.clicked ? json::of(mailStamp(sent.addSecs(3 * 3600 + 120))) : Json("");
    r["emoji"] = src.emoji;
    r["label"] = src.label;
    QString subject = QString::fromUtf8(src.subject);
    if (reader) subject.replace(QStringLiteral("{name}"), reader->name.section(u' ', 0, 0));
    r["subject"] = json::of(subject);
    r["error"] = out.error;
    r["created_at"] = json::of(mailStamp(sent));
    r["flow"] = src.flow;
    r["kind_group"] = src.group;
    r["campaign_id"] = src.campaignId;
    rows.push_back(std::move(r));
  }
  return rows;
}

SampleReply mailLog(SampleContext& ctx, const Json& body) {
  const QString flow = asText(json::at(body, "flow"));
  const QString group = asText(json::at(body, "kind_group"));
  const qint64 campaign = asInt(json::at(body, "campaign_id"));
  const qint64 user = asInt(json::at(body, "user_id"));
  const QString status = asText(json::at(body, "status"));
  const bool opened = asInt(json::at(body, "opened")) == 1;
  Json rows = Json::array();
  for (const Json& r : mailLogRows(ctx)) {
    if (!flow.isEmpty() && asText(r["flow"]) != flow) continue;
    if (!group.isEmpty() && asText(r["kind_group"]) != group) continue;
    if (campaign > 0 && asInt(r["campaign_id"]) != campaign) continue;
    if (user > 0 && asInt(r["user_id"]) != user) continue;
    if (!status.isEmpty() && asText(r["status"]) != status) continue;
    if (opened && asText(r["opened_at"]).isEmpty()) continue;
    rows.push_back(r);
  }
  return SampleReply::ok(Json{{"rows", rows}});
}

}  // namespace

void resetMailState() {}

SampleReply mailAdmin(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  const QString role = roleOf(*user);
  if (role != QLatin1String("admin") && role != QLatin1String("sub_admin") &&
      role != QLatin1String("content_manager"))
    return notAllowed();
  const QString action = asText(json::at(body, "action"));
  if (action == QLatin1String("audience")) return mailAudience(ctx, body);
  if (action == QLatin1String("log")) return mailLog(ctx, body);
  return badRequest(QStringLiteral("অজানা কাজ।"));
}

}  // namespace sample
