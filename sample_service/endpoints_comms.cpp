// The push-notification console (notify_admin.php) and the e-mail console's audience counts
// (mail_admin.php): small Bengali figures of our own, the same groups for both consoles with the
// reach each channel has. Sends, saves and tests are acknowledged and forgotten.
#include <QDateTime>

#include "endpoints.h"

namespace sample {

namespace {

struct CommsGroup {
  const char* spec;
  const char* label;
  qint64 push;
  qint64 mail;
};

// The reader groups with the readers that have the new app and those with a usable e-mail.
const CommsGroup kCommsGroups[] = {
    {"all", "সবাই", 12840, 9310},
    {"readers", "সব পাঠক", 11920, 8760},
    {"writers", "লেখকেরা", 860, 540},
    {"team", "টিম", 14, 0},
    {"seg:new", "নতুন পাঠক", 1240, 980},
    {"seg:active", "সক্রিয় পাঠক", 4380, 3120},
    {"seg:regular", "নিয়মিত পাঠক", 2150, 1890},
    {"seg:reactivated", "ফিরে আসা পাঠক", 310, 240},
    {"seg:at_risk", "ঝুঁকিতে থাকা পাঠক", 1720, 1310},
    {"seg:inactive", "পড়া ছেড়ে দেওয়া", 2630, 1400},
    {"seg:paying", "বই কিনেছেন", 940, 880},
    {"seg:cart", "কার্টে বই রেখেছেন", 0, 120},
    {"seg:never", "এখনো পড়া শুরু করেননি", 1180, 650},
    {"tag:vip", "ভিআইপি পাঠক", 52, 48},
    {"tag:eid_2025", "ঈদ অফার ২০২৫", 730, 610},
};

// Demo readers without the new app (push) or without e-mail (mail).
bool commsReaches(qint64 userId, bool mail) { return mail ? userId != 2 : userId != 1; }

SampleReply commsAudience(SampleContext& ctx, const Json& body, bool mail) {
  const QString spec = asText(json::at(body, "audience"));
  if (spec.isEmpty()) {
    Json segments = Json::array(), tags = Json::array();
    for (const CommsGroup& g : kCommsGroups) {
      if (mail && QLatin1String(g.spec) == QLatin1String("team")) continue;
      Json e = {{"spec", g.spec}, {"label", g.label}, {"count", mail ? g.mail : g.push}};
      (QString::fromLatin1(g.spec).startsWith(QLatin1String("tag:")) ? tags : segments)
          .push_back(std::move(e));
    }
    return SampleReply::ok(Json{{"segments", segments}, {"tags", tags}});
  }
  if (spec.startsWith(QLatin1String("user:"))) {
    bool ok = false;
    const qint64 id = spec.mid(5).toLongLong(&ok);
    const auto user = ok ? ctx.publicUser(id) : std::nullopt;
    if (!user) return SampleReply::fail(QStringLiteral("এই আইডির কোনো পাঠক নেই।"));
    const qint64 count = commsReaches(id, mail) ? 1 : 0;
    return SampleReply::ok(Json{{"count", count}, {"label", asText(json::at(*user, "name")).toStdString()}});
  }
  for (const CommsGroup& g : kCommsGroups)
    if (spec == QLatin1String(g.spec))
      return SampleReply::ok(Json{{"count", mail ? g.mail : g.push}, {"label", g.label}});
  return SampleReply::ok(Json{{"count", 0}, {"label", spec.toStdString()}});
}

const char* const kNotifyKinds = R"({
  "groups": [
    {"key": "journey", "label": "পাঠকের যাত্রা", "desc": "নতুন থেকে নিয়মিত পাঠক হওয়া পর্যন্ত"},
    {"key": "habit", "label": "পড়ার অভ্যাস", "desc": "ধারা, চ্যালেঞ্জ আর সাপ্তাহিক হিসাব"},
    {"key": "general", "label": "সাধারণ", "desc": "হাতে পাঠানো নোটিফিকেশন"}
  ],
  "vars": [
    {"key": "name", "label": "পাঠকের নাম", "example": "রুমানা"},
    {"key": "story", "label": "গল্পের নাম", "example": "নীল দরজা"},
    {"key": "streak", "label": "টানা দিন", "example": "৭"}
  ],
  "kinds": [
    {"kind": "welcome", "group": "journey", "label": "স্বাগতম", "emoji": "👋", "enabled": true,
     "email": {"enabled": true, "flow": "push_then_email", "wait_hours": 24, "wait_max_hours": 72,
               "label": "স্বাগত ইমেইল", "subject": "{name}, ভেলুমোতে স্বাগতম"},
     "crm": "seg:new", "customized": false, "broadcast": false, "can_disable": true,
     "when": "অ্যাকাউন্ট খোলার এক ঘণ্টা পরে", "who": "নতুন পাঠক", "often": "একবার",
     "sent7": 214, "opened7": 96,
     "slots": [{"slot": "first", "label": "প্রথম বার্তা",
                "variants": [["{name}, স্বাগতম!", "আপনার জন্য বাছাই করা গল্পগুলো দেখে নিন।"]]}],
     "params": [{"name": "delay_hours", "type": "int", "label": "কত ঘণ্টা পরে", "min": 1, "max": 48, "unit": "ঘণ্টা", "value": 1},
                {"name": "send_hour", "type": "hour", "label": "সবচেয়ে আগে", "value": 9}],
     "updated_by": "দিলরুবা ইসলাম", "updated_at": "2026-03-02 18:40:00"},
    {"kind": "streak", "group": "habit", "label": "পড়ার ধারা", "emoji": "🔥", "enabled": true,
     "crm": "", "customized": true, "broadcast": false, "can_disable": true,
     "when": "সন্ধ্যায়, ধারা ভাঙার আগে", "who": "যাঁদের ধারা চলছে", "often": "দিনে একবার",
     "sent7": 1380, "opened7": 512,
     "slots": [{"slot": "remind", "label": "মনে করানো",
                "variants": [["{streak} দিনের ধারা!", "আজ একটা পর্ব পড়লেই ধারা টিকে থাকবে।"],
                             ["ধারা ভাঙবেন না", "{name}, পাঁচ মিনিটেই আজকের পড়া হয়ে যাবে।"]]}],
     "params": [{"name": "send_hour", "type": "hour", "label": "পাঠানোর সময়", "value": 20},
                {"name": "skip_weekend", "type": "bool", "label": "ছুটির দিনে বাদ", "value": 0}],
     "updated_by": "রাকিব হাসান", "updated_at": "2026-02-21 11:05:00"},
    {"kind": "general", "group": "general", "label": "সাধারণ ঘোষণা", "emoji": "📢", "enabled": true,
     "crm": "", "customized": false, "broadcast": true, "can_disable": false,
     "when": "হাতে পাঠালে", "who": "বেছে নেওয়া পাঠক", "often": "যখন দরকার",
     "sent7": 0, "opened7": 0, "slots": [], "params": [], "updated_by": "", "updated_at": ""}
  ]
})";

const char* const kNotifyDashboard = R"({
  "totals": {"sent": 9420, "broadcasts": 3, "opened": 3310, "open_rate": 35.1},
  "devices": 12840, "users": 11920,
  "trend": [{"key": "2026-03-01", "sent": 1210, "opened": 402}, {"key": "2026-03-02", "sent": 1480, "opened": 530},
            {"key": "2026-03-03", "sent": 1320, "opened": 471}, {"key": "2026-03-04", "sent": 1650, "opened": 598}],
  "by_kind": [{"kind": "streak", "label": "পড়ার ধারা", "emoji": "🔥", "sent": 1380, "broadcasts": 0, "opened": 512, "open_rate": 37.1},
              {"kind": "welcome", "label": "স্বাগতম", "emoji": "👋", "sent": 214, "broadcasts": 0, "opened": 96, "open_rate": 44.9}],
  "journeys": [{"kind": "welcome", "label": "স্বাগতম", "emoji": "👋", "push": 214, "responded": 96, "emailed": 71, "push_on": true, "email_on": true}],
  "cron": {"minutes_ago": 4, "log": "১২টি নোটিফিকেশন পাঠানো হয়েছে"},
  "recent_campaigns": [{"status": "done", "title": "ঈদের বিশেষ ছাড়", "audience_label": "সবাই", "created_at": "2026-03-01 19:00:00", "sent": 12210, "total": 12840}]
})";

const char* const kNotifyHistory = R"({
  "campaigns": [
    {"status": "done", "title": "ঈদের বিশেষ ছাড়", "body": "সব ই-বুকে ৩০% ছাড়, শুধু আজ।", "audience": "all", "audience_label": "সবাই",
     "story_id": 0, "sent": 12210, "failed": 630, "total": 12840, "opened": 4420, "created_by_name": "দিলরুবা ইসলাম", "created_at": "2026-03-01 19:00:00"},
    {"status": "failed", "title": "নতুন পর্ব: নীল দরজা", "body": "১২তম পর্ব এসেছে।", "audience": "seg:active", "audience_label": "সক্রিয় পাঠক",
     "story_id": 3, "sent": 0, "failed": 4380, "total": 4380, "opened": 0, "created_by_name": "রাকিব হাসান", "created_at": "2026-02-27 20:15:00"}
  ],
  "old": [{"title": "পুরনো অ্যাপের শেষ বার্তা", "body": "নতুন অ্যাপ নামিয়ে নিন।", "created_by_name": "দিলরুবা ইসলাম", "created_at": "2025-12-30 10:00:00", "sent": 3100, "total": 3400}]
})";

// Sixty automatic sends over the last 30 days, newest first: readers one by one, announcements to
// everyone, and some that never reached the phone.
Json notifyLogRows() {
  struct LogKind {
    const char* kind;
    const char* emoji;
    const char* label;
    const char* title;
    const char* body;
  };
  static const LogKind kinds[] = {
      {"j_welcome", "👋", "স্বাগতম", "{name}, স্বাগতম!", "আপনার জন্য বাছাই করা গল্পগুলো দেখে নিন।"},
      {"streak", "🔥", "পড়ার ধারা", "ধারা টিকিয়ে রাখুন", "আজ একটা পর্ব পড়লেই আপনার ধারা টিকে থাকবে।"},
      {"weekly_summary", "📊", "সাপ্তাহিক সারাংশ", "এই সপ্তাহে আপনার পড়া",
       "এ সপ্তাহে আপনি তিনটি গল্পের সাতটি পর্ব পড়েছেন। পরের পর্বগুলো অপেক্ষা করছে, সময় করে পড়ে ফেলুন।"},
      {"cart", "🛒", "কার্টে রাখা বই", "কার্টে বই রয়ে গেছে", "কার্টের বইটি এখনো আপনার অপেক্ষায়।"},
      {"activate", "✨", "প্রথম পর্ব", "প্রথম পর্বটা পড়ে দেখুন", "মাত্র দশ মিনিটের একটি পর্ব দিয়ে শুরু করুন।"},
      {"general", "📣", "ঘোষণা", "নতুন ধারাবাহিক আসছে", "শুক্রবার থেকে নতুন রহস্য ধারাবাহিক শুরু।"},
  };
  static const char* const names[] = {"তানজিলা আহমেদ", "সুমন চৌধুরী", "নাসরিন হক", "আরিফ হোসেন",
                                      "মাহবুবা রহমান"};
  const QDateTime nowBd = QDateTime::currentDateTimeUtc().addSecs(6 * 3600);
  Json rows = Json::array();
  for (int i = 0; i < 60; ++i) {
    const LogKind& k = kinds[i % 6];
    const bool everyone = QLatin1String(k.kind) == QLatin1String("general");
    const int reader = 1 + (i * 3) % 5;
    Json r = Json::object();
    r["sent_ok"] = i % 7 == 3 ? Json(0) : (i % 2 ? Json("1") : Json(1));
    r["user_id"] = everyone ? 0 : reader;
    r["kind"] = k.kind;
    r["emoji"] = k.emoji;
    if (!everyone && i % 11 != 5) r["name"] = names[reader - 1];
    const QString name = QString::fromUtf8(names[reader - 1]).section(u' ', 0, 0);
    r["title"] = json::of(QString::fromUtf8(k.title).replace(QStringLiteral("{name}"), name));
    r["body"] = k.body;
    r["label"] = k.label;
    r["created_at"] = json::of(
        nowBd.addSecs(-qint64(i) * 12 * 3600 - 1800).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    rows.push_back(std::move(r));
  }
  return rows;
}

}  // namespace

SampleReply notifyAdmin(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  const QString role = roleOf(*user);
  if (role != QLatin1String("admin") && role != QLatin1String("sub_admin")) return notAllowed();
  const QString action = asText(json::at(body, "action"));
  if (action == QLatin1String("audience")) return commsAudience(ctx, body, false);
  if (action == QLatin1String("kinds")) return SampleReply::ok(Json::parse(kNotifyKinds));
  if (action == QLatin1String("dashboard")) return SampleReply::ok(Json::parse(kNotifyDashboard));
  if (action == QLatin1String("history")) return SampleReply::ok(Json::parse(kNotifyHistory));
  if (action == QLatin1String("log")) {
    Json rows = Json::array();
    const QString kind = asText(json::at(body, "kind"));
    const qint64 userId = asInt(json::at(body, "user_id"));
    for (const Json& r : notifyLogRows())
      if ((kind.isEmpty() || asText(r["kind"]) == kind) && (userId <= 0 || asInt(r["user_id"]) == userId))
        rows.push_back(r);
    return SampleReply::ok(Json{{"rows", rows}});
  }
  if (action == QLatin1String("send")) {
    if (asText(json::at(body, "title")).trimmed().isEmpty() ||
        asText(json::at(body, "body")).trimmed().isEmpty())
      return SampleReply::fail(QStringLiteral("শিরোনাম আর লেখা দুটোই দিন।"));
    return SampleReply::ok(Json::object(), QStringLiteral("নোটিফিকেশন পাঠানোর জন্য সারিতে রাখা হয়েছে।"));
  }
  if (action == QLatin1String("kind_save"))
    return SampleReply::ok(Json::object(), QStringLiteral("সেভ হয়েছে।"));
  if (action == QLatin1String("kind_test"))
    return SampleReply::ok(Json::object(),
                           QStringLiteral("আপনার ফোনে একটি পরীক্ষামূলক নোটিফিকেশন পাঠানো হয়েছে।"));
  if (action == QLatin1String("kind_reset"))
    return SampleReply::ok(Json::object(), QStringLiteral("আগের লেখায় ফেরানো হয়েছে।"));
  if (action == QLatin1String("kind_preview")) {
    Json items = Json::array();
    const Json& messages = json::at(body, "messages");
    if (messages.is_object())
      for (auto it = messages.begin(); it != messages.end(); ++it)
        for (const Json& v : asList(it.value()))
          items.push_back({{"slot", it.key()},
                           {"title", asText(json::at(v, qsizetype(0)))
                                         .replace(QStringLiteral("{name}"), QStringLiteral("রুমানা"))
                                         .toStdString()},
                           {"body", asText(json::at(v, qsizetype(1)))
                                        .replace(QStringLiteral("{name}"), QStringLiteral("রুমানা"))
                                        .toStdString()}});
    return SampleReply::ok(Json{{"items", items}});
  }
  return badRequest(QStringLiteral("অজানা কাজ।"));
}

SampleReply mailAudience(SampleContext& ctx, const Json& body) { return commsAudience(ctx, body, true); }

}  // namespace sample
