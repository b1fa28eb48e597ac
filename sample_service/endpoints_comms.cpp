// The push-notification console (notify_admin.php) and the e-mail console's audience counts
// (mail_admin.php): small Bengali figures of our own, the same groups for both consoles with the
// reach each channel has. Sends, saves and tests are acknowledged and forgotten.
#include <QDateTime>
#include <algorithm>
#include <cmath>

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
    {"key": "habit", "label": "পড়ার অভ্যাস", "desc": "ধারা আর সাপ্তাহিক হিসাব"}
  ],
  "vars": [
    {"key": "name", "label": "পাঠকের নাম", "example": "রুমানা"},
    {"key": "story", "label": "গল্পের নাম", "example": "নীল দরজা"},
    {"key": "streak", "label": "টানা দিন", "example": "৭"},
    {"key": "book", "label": "কার্টের বই", "example": "শ্রাবণের মেঘ"}
  ],
  "kinds": [
    {"kind": "general", "group": "general", "label": "সব নোটিফিকেশনের নিয়ম", "emoji": "⚙️", "enabled": true,
     "customized": false, "broadcast": false, "can_disable": false,
     "when": "রাত ১০টা থেকে সকাল ৮টা চুপ, দিনে সবচেয়ে বেশি তিনটি", "who": "সব পাঠক", "often": "সবসময়",
     "sent7": 0, "opened7": 0, "slots": [],
     "params": [{"name": "quiet_from", "type": "hour", "label": "চুপ থাকা শুরু", "value": 22},
                {"name": "quiet_to", "type": "hour", "label": "চুপ থাকা শেষ", "value": 8},
                {"name": "daily_cap", "type": "int", "label": "দিনে সবচেয়ে বেশি", "help": "একজন পাঠক দিনে কয়টা পাবেন", "min": 1, "max": 10, "unit": "টি", "value": 3}],
     "updated_by": "", "updated_at": ""},
    {"kind": "welcome", "group": "journey", "label": "স্বাগতম", "emoji": "👋", "enabled": true,
     "email": {"enabled": true, "flow": "push_then_email", "wait_hours": 24, "wait_max_hours": 72,
               "label": "স্বাগত ইমেইল", "subject": "{name}, ভেলুমোতে স্বাগতম"},
     "crm": "seg:new", "customized": false, "broadcast": false, "can_disable": true,
     "when": "অ্যাকাউন্ট খোলার এক ঘণ্টা পরে", "who": "নতুন পাঠক, যাঁরা এখনো কিছু পড়েননি", "often": "একবার",
     "sent7": 214, "opened7": 96,
     "slots": [{"slot": "first", "label": "প্রথম বার্তা",
                "variants": [["{name}, স্বাগতম!", "আপনার জন্য বাছাই করা গল্পগুলো দেখে নিন।"],
                             ["ভেলুমোতে আপনাকে পেয়ে খুশি", "{name}, প্রথম গল্পটা আজই শুরু করুন — দশ মিনিটেই একটা পর্ব।"]]}],
     "params": [{"name": "delay_hours", "type": "int", "label": "কত ঘণ্টা পরে", "min": 1, "max": 48, "unit": "ঘণ্টা", "value": 1},
                {"name": "send_hour", "type": "hour", "label": "সবচেয়ে আগে", "value": 9}],
     "updated_by": "দিলরুবা ইসলাম", "updated_at": "2026-03-02 18:40:00"},
    {"kind": "activate", "group": "journey", "label": "প্রথম পর্ব", "emoji": "✨", "enabled": true,
     "email": {"enabled": false, "flow": "push_then_email", "wait_hours": 48, "wait_max_hours": 96,
               "label": "প্রথম পর্বের ইমেইল", "subject": "আপনার প্রথম গল্প অপেক্ষা করছে"},
     "crm": "seg:never", "customized": true, "broadcast": false, "can_disable": true,
     "when": "যোগ দেওয়ার তিন দিন পরেও কিছু না পড়লে", "who": "যাঁরা এখনো পড়া শুরু করেননি", "often": "একবার",
     "sent7": 133, "opened7": 41,
     "slots": [{"slot": "nudge", "label": "ছোট্ট ধাক্কা",
                "variants": [["প্রথম পর্বটা পড়ে দেখুন", "মাত্র দশ মিনিটের একটি পর্ব দিয়ে শুরু করুন।"],
                             ["{name}, একটা গল্প বেছে রেখেছি", "{story} — পাঠকেরা এটা খুব ভালোবাসছেন।"]]}],
     "params": [{"name": "after_days", "type": "int", "label": "কত দিন পরে", "min": 1, "max": 14, "unit": "দিন", "value": 3}],
     "updated_by": "রাকিব হাসান", "updated_at": "2026-02-26 10:12:00"},
    {"kind": "cart", "group": "journey", "label": "কার্টে রাখা বই", "emoji": "🛒", "enabled": false,
     "email": {"enabled": true, "flow": "both_now", "wait_hours": 0, "wait_max_hours": 0,
               "label": "কার্টের মনে করানো", "subject": "{book} এখনো আপনার কার্টে"},
     "crm": "seg:cart", "customized": false, "broadcast": false, "can_disable": true,
     "when": "কার্টে বই রেখে ছয় ঘণ্টা কেনা না হলে", "who": "যাঁদের কার্টে বই পড়ে আছে", "often": "প্রতি বইয়ে দুবার পর্যন্ত",
     "sent7": 58, "opened7": 0,
     "slots": [{"slot": "first", "label": "প্রথম মনে করানো",
                "variants": [["কার্টে বই রয়ে গেছে", "{book} এখনো আপনার অপেক্ষায়।"],
                             ["{name}, বইটা ভুলে যাননি তো?", "{book} কিনে আজই পড়া শুরু করুন।"]]},
               {"slot": "second", "label": "শেষ মনে করানো",
                "variants": [["শেষবার মনে করিয়ে দিচ্ছি", "{book} — কার্ট থেকে এক চাপেই কেনা যায়।"]]}],
     "params": [{"name": "after_hours", "type": "int", "label": "কত ঘণ্টা পরে", "min": 1, "max": 72, "unit": "ঘণ্টা", "value": 6},
                {"name": "second_too", "type": "bool", "label": "দ্বিতীয়বার পাঠাই", "value": 1}],
     "updated_by": "", "updated_at": ""},
    {"kind": "streak", "group": "habit", "label": "পড়ার ধারা", "emoji": "🔥", "enabled": true,
     "crm": "", "customized": true, "broadcast": false, "can_disable": true,
     "when": "সন্ধ্যায়, ধারা ভাঙার আগে", "who": "যাঁদের ধারা চলছে কিন্তু আজ পড়েননি", "often": "দিনে একবার",
     "sent7": 1380, "opened7": 512,
     "slots": [{"slot": "remind", "label": "মনে করানো",
                "variants": [["{streak} দিনের ধারা!", "আজ একটা পর্ব পড়লেই ধারা টিকে থাকবে।"],
                             ["ধারা ভাঙবেন না", "{name}, পাঁচ মিনিটেই আজকের পড়া হয়ে যাবে।"]]}],
     "params": [{"name": "send_hour", "type": "hour", "label": "পাঠানোর সময়", "value": 20},
                {"name": "skip_weekend", "type": "bool", "label": "ছুটির দিনে বাদ", "value": 0}],
     "updated_by": "রাকিব হাসান", "updated_at": "2026-02-21 11:05:00"},
    {"kind": "weekly_summary", "group": "habit", "label": "সাপ্তাহিক সারাংশ", "emoji": "📊", "enabled": true,
     "crm": "", "customized": false, "broadcast": true, "can_disable": true,
     "when": "প্রতি শুক্রবার সকাল ১০টায়", "who": "এ সপ্তাহে অন্তত একটি পর্ব পড়েছেন যাঁরা", "often": "সপ্তাহে একবার",
     "sent7": 2210, "opened7": 804,
     "slots": [{"slot": "summary", "label": "সারাংশ",
                "variants": [["এই সপ্তাহে আপনার পড়া", "{name}, এ সপ্তাহে আপনি দারুণ পড়েছেন — হিসাবটা দেখে নিন।"],
                             ["সপ্তাহের হিসাব এসেছে", "কোন গল্পে কতটা এগোলেন, এক নজরে দেখুন।"]]}],
     "params": [{"name": "weekday", "type": "weekday", "label": "কোন দিন", "value": 5},
                {"name": "send_hour", "type": "hour", "label": "কখন", "value": 10}],
     "updated_by": "", "updated_at": ""}
  ]
})";

// The kinds as staff changed them in this run.
Json& commsKinds() {
  static Json kinds = Json::parse(kNotifyKinds);
  return kinds;
}

Json* commsKind(const QString& kind) {
  for (Json& k : commsKinds()["kinds"])
    if (asText(json::at(k, "kind")) == kind) return &k;
  return nullptr;
}

QString commsStamp() {
  return QDateTime::currentDateTimeUtc().addSecs(6 * 3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A kind's texts with the demo staff member's own words in place of the variables.
QString commsFill(QString text) {
  return text.replace(QStringLiteral("{name}"), QStringLiteral("রুমানা"))
      .replace(QStringLiteral("{story}"), QStringLiteral("নীল দরজা"))
      .replace(QStringLiteral("{streak}"), QStringLiteral("৭"))
      .replace(QStringLiteral("{book}"), QStringLiteral("শ্রাবণের মেঘ"));
}

SampleReply commsKindSave(const Json& body, const Json& user) {
  Json* k = commsKind(asText(json::at(body, "kind")));
  if (!k) return SampleReply::fail(QStringLiteral("এমন কোনো নোটিফিকেশন নেই।"));
  const Json& enabled = json::at(body, "enabled");
  if (!enabled.is_boolean()) return SampleReply::fail(QStringLiteral("চালু না বন্ধ, বোঝা গেল না।"));
  if (!enabled.get<bool>() && json::at(*k, "can_disable") == Json(false))
    return SampleReply::fail(QStringLiteral("এটা বন্ধ করা যায় না।"));
  (*k)["enabled"] = enabled;
  const Json& params = json::at(body, "params");
  if (params.is_object())
    for (Json& p : (*k)["params"]) {
      const std::string name = asText(json::at(p, "name")).toStdString();
      if (params.contains(name)) p["value"] = params[name];
    }
  const Json& messages = json::at(body, "messages");
  if (messages.is_object())
    for (Json& slot : (*k)["slots"]) {
      const std::string key = asText(json::at(slot, "slot")).toStdString();
      if (!messages.contains(key) || !messages[key].is_array()) continue;
      for (const Json& v : messages[key])
        if (asText(json::at(v, qsizetype(0))).trimmed().isEmpty() ||
            asText(json::at(v, qsizetype(1))).trimmed().isEmpty())
          return SampleReply::fail(QStringLiteral("প্রতিটা লেখায় শিরোনাম আর লেখা দুটোই দিন।"));
      slot["variants"] = messages[key];
    }
  if (params.is_object() || messages.is_object()) {
    (*k)["customized"] = true;
    (*k)["updated_by"] = json::at(user, "name");
    (*k)["updated_at"] = json::of(commsStamp());
  }
  return SampleReply::ok(Json::object(), QStringLiteral("সংরক্ষণ হয়েছে।"));
}

SampleReply commsKindReset(const Json& body) {
  const QString kind = asText(json::at(body, "kind"));
  Json* k = commsKind(kind);
  if (!k) return SampleReply::fail(QStringLiteral("এমন কোনো নোটিফিকেশন নেই।"));
  for (const Json& d : Json::parse(kNotifyKinds)["kinds"])
    if (asText(json::at(d, "kind")) == kind) *k = d;
  (*k)["customized"] = false;
  return SampleReply::ok(Json::object(), QStringLiteral("শুরুর অবস্থায় ফেরানো হয়েছে।"));
}

// The manual sends, newest first: the demo ones and this run's. A send of this run moves on from
// "queued" to "sending" to "done" with each history call.
struct CommsSends {
  Json campaigns = Json::parse(R"([
    {"status": "sending", "title": "📚 নতুন ধারাবাহিক: শ্রাবণের মেঘ", "body": "প্রথম তিনটি পর্ব আজ থেকে বিনামূল্যে।",
     "audience": "seg:active", "audience_label": "সক্রিয় পাঠক", "story_id": 12, "sent": 2610, "failed": 14,
     "total": 4380, "opened": 233, "created_by_name": "দিলরুবা ইসলাম", "created_at": "2026-03-04 19:40:00"},
    {"status": "queued", "title": "🎁 বইমেলার ছাড়", "body": "কার্টের সব বইয়ে আজ রাত ১২টা পর্যন্ত ২০% ছাড়।",
     "audience": "seg:cart", "audience_label": "কার্টে বই রেখেছেন", "story_id": 0, "sent": 0, "failed": 0,
     "total": 120, "opened": 0, "created_by_name": "রাকিব হাসান", "created_at": "2026-03-04 18:05:00"},
    {"status": "done", "title": "📢 ঈদের বিশেষ ছাড়", "body": "সব ই-বুকে ৩০% ছাড়, শুধু আজ। পছন্দের বইটা এখনই তুলে নিন।",
     "audience": "all", "audience_label": "সবাই", "story_id": 0, "sent": 12210, "failed": 630, "total": 12840,
     "opened": 4420, "created_by_name": "দিলরুবা ইসলাম", "created_at": "2026-03-01 19:00:00"},
    {"status": "done", "title": "ফিরে আসুন, {name}", "body": "আপনার প্রিয় গল্পের নতুন পর্ব এসেছে।",
     "audience": "seg:at_risk", "audience_label": "ঝুঁকিতে থাকা পাঠক", "story_id": 3, "sent": 1690, "failed": 30,
     "total": 1720, "opened": 212, "created_by_name": "রাকিব হাসান", "created_at": "2026-02-28 20:30:00"},
    {"status": "failed", "title": "⚠️ অ্যাপ হালনাগাদ করুন", "body": "পুরনো সংস্করণে পড়া যাবে না।",
     "audience": "tag:vip", "audience_label": "ট্যাগ: vip", "story_id": 0, "sent": 0, "failed": 52, "total": 52,
     "opened": 0, "created_by_name": "রাকিব হাসান", "created_at": "2026-02-27 09:15:00"},
    {"status": "paused", "title": "✍️ লেখা জমার শেষ দিন", "body": "গল্প প্রতিযোগিতায় লেখা জমা দিন শুক্রবারের মধ্যে।",
     "audience": "writers", "audience_label": "লেখকেরা", "story_id": 0, "sent": 300, "failed": 0, "total": 860,
     "opened": 41, "created_by_name": "দিলরুবা ইসলাম", "created_at": "2026-02-25 11:00:00"}
  ])");
};

CommsSends& commsSends() {
  static CommsSends s;
  return s;
}

const Json& commsCampaigns() { return commsSends().campaigns; }

const char* const kNotifyOld = R"([
  {"title": "পুরনো অ্যাপের শেষ বার্তা", "body": "নতুন অ্যাপ নামিয়ে নিন — আপনার লাইব্রেরি সেখানে অপেক্ষা করছে।",
   "created_by_name": "দিলরুবা ইসলাম", "created_at": "2025-12-30 10:00:00", "sent": 3100, "total": 3400},
  {"title": "নববর্ষের শুভেচ্ছা", "body": "শুভ নববর্ষ! নতুন বছরে নতুন গল্প।",
   "created_by_name": "রাকিব হাসান", "created_at": "2025-04-14 08:00:00", "sent": "2870", "total": "3020"}
])";

// Every history call moves this run's sends one step on.
Json notifyHistory() {
  CommsSends& s = commsSends();
  for (Json& c : s.campaigns) {
    if (!c.value("run", false)) continue;
    const QString status = asText(c["status"]);
    const qint64 total = asInt(c["total"]);
    if (status == u"queued") {
      c["status"] = "sending";
      c["sent"] = std::min<qint64>(total, 500);
    } else if (status == u"sending") {
      c["status"] = "done";
      c["failed"] = total / 40;
      c["sent"] = total - total / 40;
      c["opened"] = total / 9;
    }
  }
  return Json{{"campaigns", s.campaigns}, {"old", Json::parse(kNotifyOld)}};
}

SampleReply notifySend(SampleContext& ctx, const Json& body, const Json& user) {
  const QString title = asText(json::at(body, "title")).trimmed();
  const QString text = asText(json::at(body, "body")).trimmed();
  if (title.isEmpty() || text.isEmpty())
    return SampleReply::fail(QStringLiteral("শিরোনাম আর লেখা দুটোই দিন।"));
  const QString spec = asText(json::at(body, "audience"));
  const SampleReply counted = commsAudience(ctx, Json{{"audience", spec.toStdString()}}, false);
  const Json& reach = counted.body;
  if (json::at(reach, "success") != Json(true)) return counted;
  const qint64 total = asInt(json::at(reach, "count"));
  Json c = {{"status", "queued"},
            {"title", title.toStdString()},
            {"body", text.toStdString()},
            {"audience", spec.toStdString()},
            {"audience_label", json::at(reach, "label")},
            {"story_id", asInt(json::at(body, "story_id"))},
            {"sent", 0},
            {"failed", 0},
            {"total", total},
            {"opened", 0},
            {"created_by_name", json::at(user, "name")},
            {"created_at", json::of(commsStamp())},
            {"run", true}};
  Json& list = commsSends().campaigns;
  list.insert(list.begin(), std::move(c));
  return SampleReply::ok(Json::object(), QStringLiteral("নোটিফিকেশন পাঠানোর জন্য সারিতে রাখা হয়েছে — ") +
                                             QString::number(total) + QStringLiteral(" জনের ফোনে যাবে।"));
}

// The dashboard for a number of days: the week's figures scaled, one trend entry a day (ending
// today), and a server clock that ran four minutes ago.
Json notifyDashboard(int days) {
  days = std::clamp(days, 1, 90);
  const double scale = days / 7.0;
  const auto scaled = [scale](double weekly) { return qint64(std::llround(weekly * scale)); };
  const QDate today = QDateTime::currentDateTimeUtc().addSecs(6 * 3600).date();
  Json trend = Json::array();
  for (int i = days - 1; i >= 0; --i) {
    const int wave = (i * 37) % 11;
    const qint64 sent = 980 + wave * 61 + (i % 7 == 4 ? 420 : 0);
    trend.push_back({{"key", today.addDays(-i).toString(QStringLiteral("yyyy-MM-dd")).toStdString()},
                     {"sent", sent},
                     {"opened", qint64(sent * (0.31 + wave / 100.0))}});
  }
  const qint64 sent = scaled(9420), opened = scaled(3310);
  Json totals = {{"sent", sent},
                 {"broadcasts", std::max<qint64>(1, scaled(3))},
                 {"opened", opened},
                 {"open_rate", std::round(opened * 1000.0 / std::max<qint64>(sent, 1)) / 10.0}};
  Json byKind = Json::array();
  const struct {
    const char* kind;
    const char* label;
    const char* emoji;
    double sent;
    double broadcasts;
    double opened;
  } kinds[] = {{"weekly_summary", "সাপ্তাহিক সারাংশ", "📊", 0, 1, 804},
               {"streak", "পড়ার ধারা", "🔥", 1380, 0, 512},
               {"welcome", "স্বাগতম", "👋", 214, 0, 96},
               {"activate", "প্রথম পর্ব", "✨", 133, 0, 41},
               {"cart", "কার্টে রাখা বই", "🛒", 58, 0, 0},
               {"manual", "হাতে পাঠানো", "📢", 0, 2, 1210}};
  for (const auto& k : kinds) {
    const qint64 s = scaled(k.sent), o = scaled(k.opened);
    Json e = {{"kind", k.kind},
              {"label", k.label},
              {"emoji", k.emoji},
              {"sent", s},
              {"broadcasts", k.broadcasts > 0 ? std::max<qint64>(1, scaled(k.broadcasts)) : 0},
              {"opened", o}};
    if (s > 0) e["open_rate"] = std::round(o * 1000.0 / s) / 10.0;
    byKind.push_back(std::move(e));
  }
  Json journeys = Json::array({{{"kind", "welcome"},
                                {"label", "স্বাগতম"},
                                {"emoji", "👋"},
                                {"push", scaled(214)},
                                {"responded", scaled(96)},
                                {"emailed", scaled(71)},
                                {"push_on", true},
                                {"email_on", true}},
                               {{"kind", "activate"},
                                {"label", "প্রথম পর্ব"},
                                {"emoji", "✨"},
                                {"push", scaled(133)},
                                {"responded", scaled(41)},
                                {"emailed", 0},
                                {"push_on", true},
                                {"email_on", false}},
                               {{"kind", "cart"},
                                {"label", "কার্টে রাখা বই"},
                                {"emoji", "🛒"},
                                {"push", 0},
                                {"responded", scaled(12)},
                                {"emailed", scaled(58)},
                                {"push_on", false},
                                {"email_on", true}}});
  Json recent = Json::array();
  for (const Json& c : commsCampaigns()) {
    if (recent.size() >= 5) break;
    recent.push_back({{"title", c["title"]},
                      {"audience_label", c["audience_label"]},
                      {"created_at", c["created_at"]},
                      {"status", c["status"]},
                      {"sent", c["sent"]},
                      {"total", c["total"]}});
  }
  return Json{{"devices", 12840},
              {"users", 14210},
              {"totals", totals},
              {"trend", trend},
              {"by_kind", byKind},
              {"journeys", journeys},
              {"cron",
               {{"minutes_ago", 4},
                {"log", Json::array({"[০৯:৪৫] স্বয়ংক্রিয়: ১২টি পাঠানো (streak ৯, welcome ৩)",
                                     "[০৯:৪৫] পাঠক-যাত্রা: ৩ জনকে ইমেইল সারিতে",
                                     "[০৯:৩০] বাকি থাকা পাঠানো: ৫০০টি গেছে", "[০৯:৩০] স্বয়ংক্রিয়: ৮টি পাঠানো",
                                     "[০৯:১৫] ইমেইল-ক্যাম্পেইন: কিছু বাকি নেই", "[০৯:১৫] স্বয়ংক্রিয়: ৬টি পাঠানো",
                                     "[০৯:০০] স্বয়ংক্রিয়: ১০টি পাঠানো"})}}},
              {"recent_campaigns", recent}};
}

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
  if (action == QLatin1String("kinds")) return SampleReply::ok(commsKinds());
  if (action == QLatin1String("dashboard"))
    return SampleReply::ok(notifyDashboard(int(asInt(json::at(body, "days")))));
  if (action == QLatin1String("history")) return SampleReply::ok(notifyHistory());
  if (action == QLatin1String("log")) {
    Json rows = Json::array();
    const QString kind = asText(json::at(body, "kind"));
    const qint64 userId = asInt(json::at(body, "user_id"));
    for (const Json& r : notifyLogRows())
      if ((kind.isEmpty() || asText(r["kind"]) == kind) && (userId <= 0 || asInt(r["user_id"]) == userId))
        rows.push_back(r);
    return SampleReply::ok(Json{{"rows", rows}});
  }
  if (action == QLatin1String("send")) return notifySend(ctx, body, *user);
  if (action == QLatin1String("kind_save")) return commsKindSave(body, *user);
  if (action == QLatin1String("kind_test"))
    return SampleReply::ok(Json::object(),
                           QStringLiteral("আপনার ফোনে একটি পরীক্ষামূলক নোটিফিকেশন পাঠানো হয়েছে।"));
  if (action == QLatin1String("kind_reset")) return commsKindReset(body);
  if (action == QLatin1String("kind_preview")) {
    Json items = Json::array();
    const Json& messages = json::at(body, "messages");
    if (messages.is_object())
      for (auto it = messages.begin(); it != messages.end(); ++it)
        for (const Json& v : asList(it.value()))
          items.push_back({{"slot", it.key()},
                           {"title", commsFill(asText(json::at(v, qsizetype(0)))).toStdString()},
                           {"body", commsFill(asText(json::at(v, qsizetype(1)))).toStdString()}});
    return SampleReply::ok(Json{{"items", items}});
  }
  return badRequest(QStringLiteral("অজানা কাজ।"));
}

void resetCommsState() {
  commsKinds() = Json::parse(kNotifyKinds);
  commsSends() = CommsSends();
}

SampleReply mailAudience(SampleContext& ctx, const Json& body) { return commsAudience(ctx, body, true); }

}  // namespace sample
