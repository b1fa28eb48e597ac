// The push-notification console (notify_admin.php) and the e-mail console's audience counts
// (mail_admin.php): the same groups of the records' people for both consoles with the reach each
// channel has (audience.h); the pushes sent, by hand and automatically, make one history that the
// dashboard, the kinds, the history and the log count.
#include <QDateTime>
#include <algorithm>
#include <cmath>

#include "audience.h"
#include "core/bn_text.h"
#include "endpoints.h"

namespace sample {

namespace {

// Answers the requests of two staff consoles, push and e-mail, from the records and a little state
// kept for the run. notifyAdmin checks login and role, then picks a method by the action's name;
// mailAudience goes straight to commsAudience, which also gives notifySend its reach. The
// notification kinds and the manual sends are static objects that last until resetCommsState. The
// automatic log is not stored: notifyLogRows builds it again by fixed arithmetic on each call, so
// the dashboard, the kinds and the log read the same rows. Manual sends are seeded on first use,
// queued by notifySend and moved on by notifyHistory alone.
SampleReply commsAudience(SampleContext& ctx, const Json& body, bool mail) {
  const QString spec = asText(json::at(body, "audience"));
  // No audience given means the console wants its whole list of choices with their counts; a given
  // one gets a single count and label further down.
  if (spec.isEmpty()) {
    Json segments = Json::array(), tags = Json::array();
    for (const auto& [g, label] : sampleAudienceGroups(ctx)) {
      // The team group is offered for pushes only, so the mail list comes out one entry shorter
      // wherever the records have that group.
      if (mail && g == QLatin1String("team")) continue;
      const AudienceCount c = sampleAudience(ctx, g);
      Json e = {{"spec", json::str(g)}, {"label", json::str(label)}, {"count", mail ? c.mail : c.push}};
      (g.startsWith(QLatin1String("tag:")) ? tags : segments).push_back(std::move(e));
    }
    return SampleReply::ok(Json{{"segments", segments}, {"tags", tags}});
  }
  const AudienceCount c = sampleAudience(ctx, spec);
  // Only a "user:" audience is refused when it matches nobody. Every other spec gets an ok reply
  // with the count sampleAudience returns, which may be zero.
  if (spec.startsWith(QLatin1String("user:")) && !c.known)
    return SampleReply::fail(QStringLiteral("এই আইডির কোনো পাঠক নেই।"));
  return SampleReply::ok(Json{{"count", mail ? c.mail : c.push}, {"label", json::str(c.label)}});
}

// The kinds as the console shows them. The general kind must stay first, since resetCommsState
// rewrites the rule of entry 0, and its three params must keep their names, since
// commsDescribeGeneral looks them up. Each variant is a pair: title at 0, text at 1. The sent7 and
// opened7 numbers here are placeholders that notifyKindsNow overwrites with figures from the log.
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
               "label": "স্বাগত ইমেইল", "subject": "{name}, ভেলুমানে স্বাগতম"},
     "crm": "seg:new", "customized": false, "broadcast": false, "can_disable": true,
     "when": "অ্যাকাউন্ট খোলার এক ঘণ্টা পরে", "who": "নতুন পাঠক, যাঁরা এখনো কিছু পড়েননি", "often": "একবার",
     "sent7": 214, "opened7": 96,
     "slots": [{"slot": "first", "label": "প্রথম বার্তা",
                "variants": [["{name}, স্বাগতম!", "আপনার জন্য বাছাই করা গল্পগুলো দেখে নিন।"],
                             ["ভেলুমানে আপনাকে পেয়ে খুশি", "{name}, প্রথম গল্পটা আজই শুরু করুন — দশ মিনিটেই একটা পর্ব।"]]}],
     "params": [{"name": "delay_hours", "type": "int", "label": "কত ঘণ্টা পরে", "min": 1, "max": 48, "unit": "ঘণ্টা", "value": 1},
                {"name": "send_hour", "type": "hour", "label": "সবচেয়ে আগে", "value": 9}],
     "updated_by": "দিলরুবা ইসলাম", "updated_at": "2025-12-20 18:40:00"},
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
     "updated_by": "রাকিব হাসান", "updated_at": "2025-12-14 10:12:00"},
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
     "updated_by": "রাকিব হাসান", "updated_at": "2025-12-09 11:05:00"},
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

// The kinds as written, their stamps moved with the data.
Json commsSeedKinds() {
  // Parsed again on each call, so every caller gets a fresh copy it may change; commsKindReset
  // relies on that to find the unedited texts.
  Json k = Json::parse(kNotifyKinds);
  ledger::moveDates(k, ledger::dataShiftDays());
  return k;
}

// The kinds as staff changed them in this run.
Json& commsKinds() {
  // Filled on the first call and handed out by reference, so a write through it lasts for the run.
  // Take a copy for figures that should not stay, as notifyKindsNow does.
  static Json kinds = commsSeedKinds();
  return kinds;
}

// Points into the stored kinds, so writing through the result changes them at once; null when no
// kind has that key. The pointer must not be kept across resetCommsState, which replaces the whole
// document.
Json* commsKind(const QString& kind) {
  for (Json& k : commsKinds()["kinds"])
    if (asText(json::at(k, "kind")) == kind) return &k;
  return nullptr;
}

// The present time in Bangladesh as a stamp, used for edits and new sends, while seeded stamps are
// moved with the data instead.
QString commsStamp() { return ledger::stamp(ledger::nowBd()); }

// The rule of the general kind, as its settings now say.
void commsDescribeGeneral(Json& k) {
  // These starting values stay in force for a param that is missing from the list, so the sentence
  // can always be built.
  qint64 from = 22, to = 8, cap = 3;
  for (const Json& p : asList(json::at(k, "params"))) {
    const QString name = asText(json::at(p, "name"));
    if (name == QLatin1String("quiet_from")) from = asInt(json::at(p, "value"));
    if (name == QLatin1String("quiet_to")) to = asInt(json::at(p, "value"));
    if (name == QLatin1String("daily_cap")) cap = asInt(json::at(p, "value"));
  }
  // Turns a 24-hour value into a 12-hour one: 22 gives 10, 8 stays 8, and both 0 and 12 give 12
  // because their remainder is 0.
  const auto hour = [](qint64 h) { return luxBn(h % 12 == 0 ? 12 : h % 12) + QStringLiteral("টা"); };
  // With the values 22, 8 and 3 this yields the same rule as the seed text: quiet from ten at
  // night to eight in the morning, at most three a day.
  k["when"] = json::of(QStringLiteral("রাত ") + hour(from) + QStringLiteral(" থেকে সকাল ") + hour(to) +
                       QStringLiteral(" চুপ, দিনে সবচেয়ে বেশি ") + luxBn(cap) + QStringLiteral("টি"));
}

// A kind's texts with the demo staff member's own words in place of the variables.
QString commsFill(QString text) {
  // The text is taken by value, so the replacements change a copy and the caller's string stays as
  // it was. Each replacement covers every occurrence, and a variable in braces that is not listed
  // here is left standing. The words are the examples given under "vars" in kNotifyKinds.
  return text.replace(QStringLiteral("{name}"), QStringLiteral("রুমানা"))
      .replace(QStringLiteral("{story}"), QStringLiteral("নীল দরজা"))
      .replace(QStringLiteral("{streak}"), QStringLiteral("৭"))
      .replace(QStringLiteral("{book}"), QStringLiteral("শ্রাবণের মেঘ"));
}

// Changes the stored kind in place through the pointer from commsKind. The switch is required in
// every request; params and messages are optional, and what the request leaves out keeps its
// stored value.
SampleReply commsKindSave(const Json& body, const Json& user) {
  Json* k = commsKind(asText(json::at(body, "kind")));
  if (!k) return SampleReply::fail(QStringLiteral("এমন কোনো নোটিফিকেশন নেই।"));
  const Json& enabled = json::at(body, "enabled");
  // A missing switch or one sent as a number or text is refused, so a request that forgot it can't
  // turn a kind off by default.
  if (!enabled.is_boolean()) return SampleReply::fail(QStringLiteral("চালু না বন্ধ, বোঝা গেল না।"));
  // Only switching off is barred, and only where can_disable is exactly false, as it is for the
  // general kind; saving that kind with the switch on goes through.
  if (!enabled.get<bool>() && json::at(*k, "can_disable") == Json(false))
    return SampleReply::fail(QStringLiteral("এটা বন্ধ করা যায় না।"));
  (*k)["enabled"] = enabled;
  // Walks the kind's own params rather than the request's, so names the kind doesn't know are
  // ignored and no new param can appear. Only "value" is replaced; label, type and limits stay.
  const Json& params = json::at(body, "params");
  if (params.is_object())
    for (Json& p : (*k)["params"]) {
      const std::string name = asText(json::at(p, "name")).toStdString();
      if (params.contains(name)) p["value"] = params[name];
    }
  // Messages come as an object from slot key to a list of pairs, the same form as "variants", so a
  // list can be stored as it arrived.
  const Json& messages = json::at(body, "messages");
  if (messages.is_object())
    for (Json& slot : (*k)["slots"]) {
      const std::string key = asText(json::at(slot, "slot")).toStdString();
      // A slot the request doesn't mention, or sends as something other than a list, keeps its
      // present texts.
      if (!messages.contains(key) || !messages[key].is_array()) continue;
      // Every pair of the slot is checked before the slot is replaced, so one blank title or text
      // keeps the whole new list of that slot out. Texts of blanks only count as empty because of
      // the trim.
      for (const Json& v : messages[key])
        if (asText(json::at(v, qsizetype(0))).trimmed().isEmpty() ||
            asText(json::at(v, qsizetype(1))).trimmed().isEmpty())
          return SampleReply::fail(QStringLiteral("প্রতিটা লেখায় শিরোনাম আর লেখা দুটোই দিন।"));
      slot["variants"] = messages[key];
    }
  // Must come after the params loop, since the sentence is made from the values just stored. Other
  // kinds keep the fixed "when" text of the seed.
  if (asText(json::at(*k, "kind")) == QLatin1String("general")) commsDescribeGeneral(*k);
  // Flipping the switch alone doesn't mark the kind as customized or stamp it with an editor;
  // sending a params or messages object does, even if its values equal the stored ones.
  if (params.is_object() || messages.is_object()) {
    (*k)["customized"] = true;
    (*k)["updated_by"] = json::at(user, "name");
    (*k)["updated_at"] = json::of(commsStamp());
  }
  return SampleReply::ok(Json::object(), QStringLiteral("সংরক্ষণ হয়েছে।"));
}

// Puts back everything about the kind, not only its texts: switch, params, editor and stamp all
// come from the seed.
SampleReply commsKindReset(const Json& body) {
  const QString kind = asText(json::at(body, "kind"));
  Json* k = commsKind(kind);
  if (!k) return SampleReply::fail(QStringLiteral("এমন কোনো নোটিফিকেশন নেই।"));
  // The seed entry replaces the stored one whole. The customized flag is then cleared by hand
  // because some seed kinds, such as activate and streak, carry it as true and would still look
  // edited after a reset.
  for (const Json& d : commsSeedKinds()["kinds"])
    if (asText(json::at(d, "kind")) == kind) *k = d;
  (*k)["customized"] = false;
  return SampleReply::ok(Json::object(), QStringLiteral("শুরুর অবস্থায় ফেরানো হয়েছে।"));
}

// The manual sends, newest first: those of the data (written as of the data's day) and this run's.
// A send of this run moves on from "queued" to "sending" to "done" with each history call. A send
// reached everyone of its audience who has the new app.
struct CommsSends {
  // Tells commsSeed whether the data's sends are in the list already. An empty list can't stand
  // for that.
  bool seeded = false;
  // Newest first. Entries made in this run carry "run": true, and notifyHistory moves only those.
  Json campaigns = Json::array();
};

// One object shared by sending, history and dashboard; resetCommsState assigns a new one, which
// also clears the seeded flag.
CommsSends& commsSends() {
  static CommsSends s;
  return s;
}

// Runs its body once per reset. Reach is counted at that moment and stored with the send, so later
// changes to the records don't alter these totals.
void commsSeed(SampleContext& ctx) {
  CommsSends& s = commsSends();
  if (s.seeded) return;
  s.seeded = true;
  // Listed newest first, which is the order the console expects, since the entries are appended
  // below as they stand.
  const struct {
    const char* status;
    const char* title;
    const char* body;
    const char* audience;
    qint64 story;
    const char* by;
    const char* at;
    // Shares rather than counts, so the figures fit however many people the records hold. Failures
    // are per thousand of the total, openings per hundred of those sent.
    int failedPerMille, openedPercent;
  } seeds[] = {
      {"done", "📚 নতুন বই: তিনটে দশের ট্রেন", "পাঁচ পর্বের পুরো বইটি এখন পড়া যাচ্ছে, বিনামূল্যে।", "seg:active", 151,
       "দিলরুবা ইসলাম", "2025-12-29 19:40:00", 6, 34},
      {"done", "🎁 শীতের ছাড়", "কার্টের বইগুলো আজ রাত ১২টা পর্যন্ত ২০% কমে।", "seg:cart", 0, "রাকিব হাসান",
       "2025-12-24 18:05:00", 0, 22},
      {"done", "📢 বছর শেষের উপহার", "এই সপ্তাহে সব ই-বুকে ৩০% ছাড়। পছন্দের বইটা এখনই তুলে নিন।", "all", 0,
       "দিলরুবা ইসলাম", "2025-12-20 19:00:00", 49, 31},
      {"done", "ফিরে আসুন, {name}", "আপনার প্রিয় গল্পের নতুন পর্ব এসেছে।", "seg:at_risk", 101, "রাকিব হাসান",
       "2025-12-14 20:30:00", 17, 12},
      {"failed", "⚠️ অ্যাপ হালনাগাদ করুন", "পুরনো সংস্করণে পড়া যাবে না।",
       "tag:ভিআইপি", 0, "রাকিব হাসান", "2025-12-10 09:15:00", 1000, 0},
      {"paused", "✍️ লেখা জমার শেষ দিন",
       "গল্প প্রতিযোগিতায় লেখা জমা দিন শুক্রবারের মধ্যে।", "writers", 0, "দিলরুবা ইসলাম", "2025-12-05 11:00:00", 0,
       14},
  };
  for (const auto& d : seeds) {
    const AudienceCount reach = sampleAudience(ctx, QString::fromUtf8(d.audience));
    const qint64 total = reach.push;
    // Whole-number division rounds down. With a total of 200 and 6 per thousand, failed is 1200 /
    // 1000 = 1, sent is 199, and at 34 percent opened is 6766 / 100 = 67.
    const qint64 failed = total * d.failedPerMille / 1000;
    const bool paused = QLatin1String(d.status) == QLatin1String("paused");
    // A paused send stopped after a third of its audience. The row marked failed has 1000 per
    // thousand, so failed equals the total and sent comes to 0.
    const qint64 sent = paused ? total / 3 : total - failed;
    Json c = {{"status", d.status},
              {"title", d.title},
              {"body", d.body},
              {"audience", d.audience},
              {"audience_label", json::str(reach.label)},
              {"story_id", d.story},
              {"sent", sent},
              {"failed", failed},
              {"total", total},
              {"opened", sent * d.openedPercent / 100},
              {"created_by_name", d.by},
              {"created_at",
               json::str(ledger::stamp(ledger::fromDataDay(ledger::parseStamp(QString::fromLatin1(d.at)))))}};
    s.campaigns.push_back(std::move(c));
  }
}

// Seeds first, so the dashboard shows the data's sends even when it is the first call of the run.
// The reference is to the live list, not a copy.
const Json& commsCampaigns(SampleContext& ctx) {
  commsSeed(ctx);
  return commsSends().campaigns;
}

// Sends of the old app, before this console.
Json notifyOld() {
  // The second entry gives its counts as text and the first as numbers, so a reader of "old" has
  // to accept both forms. These rows are sent with the history only; the dashboard doesn't count
  // them.
  Json old = Json::parse(R"([
  {"title": "পুরনো অ্যাপের শেষ বার্তা", "body": "নতুন অ্যাপ নামিয়ে নিন — আপনার লাইব্রেরি সেখানে অপেক্ষা করছে।",
   "created_by_name": "দিলরুবা ইসলাম", "created_at": "2025-11-30 10:00:00", "sent": 31, "total": 34},
  {"title": "নববর্ষের শুভেচ্ছা", "body": "শুভ নববর্ষ! নতুন বছরে নতুন গল্প।",
   "created_by_name": "রাকিব হাসান", "created_at": "2025-04-14 08:00:00", "sent": "28", "total": "30"}
])");
  ledger::moveDates(old, ledger::dataShiftDays());
  return old;
}

// Every history call moves this run's sends one step on.
Json notifyHistory(SampleContext& ctx) {
  // Reading the history changes state: the reply already holds the new step, and the dashboard
  // sees it from then on. Other calls leave the sends where they are.
  commsSeed(ctx);
  CommsSends& s = commsSends();
  for (Json& c : s.campaigns) {
    // Seeded sends have no "run" field, so the default false keeps their status and figures fixed.
    if (!c.value("run", false)) continue;
    const QString status = asText(c["status"]);
    const qint64 total = asInt(c["total"]);
    // The branches exclude each other, so a send takes one step per call. With a total of 1200 the
    // first call shows 500 sent; the second shows 30 failed, 1170 sent and 133 opened. A total
    // under 500 shows all of its people in the first step already.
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
  return Json{{"campaigns", s.campaigns}, {"old", notifyOld()}};
}

// Checks everything before touching the list, so a refused request leaves no trace in the history.
SampleReply notifySend(SampleContext& ctx, const Json& body, const Json& user) {
  const QString title = asText(json::at(body, "title")).trimmed();
  const QString text = asText(json::at(body, "body")).trimmed();
  if (title.isEmpty() || text.isEmpty())
    return SampleReply::fail(QStringLiteral("শিরোনাম আর লেখা দুটোই দিন।"));
  const QString spec = asText(json::at(body, "audience")).trimmed();
  if (spec.isEmpty()) return SampleReply::fail(QStringLiteral("কাদের পাঠাবেন, বেছে নিন।"));
  // Counts through commsAudience so that the total matches the number the console showed for this
  // audience. The spec is known to be non-empty here, which keeps the call out of its list branch.
  const SampleReply counted = commsAudience(ctx, Json{{"audience", spec.toStdString()}}, false);
  const Json& reach = counted.body;
  // An audience naming an unknown person has failed by now; its reply goes back unchanged with the
  // message already set.
  if (json::at(reach, "success") != Json(true)) return counted;
  const qint64 total = asInt(json::at(reach, "count"));
  commsSeed(ctx);
  // Starts at zero sent and opened, with the total fixed at this moment. The "run" flag in the
  // last field is what lets notifyHistory move the entry on.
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
  // Goes in at the front because the list is newest first; the dashboard's recent sends are simply
  // its first five.
  list.insert(list.begin(), std::move(c));
  return SampleReply::ok(Json::object(), QStringLiteral("নোটিফিকেশন পাঠানোর জন্য সারিতে রাখা হয়েছে — ") +
                                             luxBn(total) + QStringLiteral(" জনের ফোনে যাবে।"));
}

// Sixty automatic sends over the thirty days before the data's day, newest first: readers one by
// one, announcements to everyone, and some that never reached the phone; each to a person of the
// records with the new app.
Json notifyLogRows(SampleContext& ctx) {
  // Depends on nothing but the records and the data's day, with no random numbers, so repeated
  // calls give equal rows and the different counts agree.
  struct LogKind {
    const char* kind;
    const char* emoji;
    const char* label;
    const char* title;
    const char* body;
  };
  // The kind keys must match those in notifyDashboard and the names notifyKindsNow compares with.
  // The welcome kind is called "j_welcome" here and "welcome" in kNotifyKinds.
  static const LogKind kinds[] = {
      {"j_welcome", "👋", "স্বাগতম", "{name}, স্বাগতম!", "আপনার জন্য বাছাই করা গল্পগুলো দেখে নিন।"},
      {"streak", "🔥", "পড়ার ধারা", "ধারা টিকিয়ে রাখুন", "আজ একটা পর্ব পড়লেই আপনার ধারা টিকে থাকবে।"},
      {"weekly_summary", "📊", "সাপ্তাহিক সারাংশ", "এই সপ্তাহে আপনার পড়া",
       "এ সপ্তাহে আপনি তিনটি গল্পের সাতটি পর্ব পড়েছেন। পরের পর্বগুলো অপেক্ষা করছে, সময় করে পড়ে ফেলুন।"},
      {"cart", "🛒", "কার্টে রাখা বই", "কার্টে বই রয়ে গেছে", "কার্টের বইটি এখনো আপনার অপেক্ষায়।"},
      {"activate", "✨", "প্রথম পর্ব", "প্রথম পর্বটা পড়ে দেখুন", "মাত্র দশ মিনিটের একটি পর্ব দিয়ে শুরু করুন।"},
      {"general", "📣", "ঘোষণা", "নতুন ধারাবাহিক আসছে", "শুক্রবার থেকে নতুন রহস্য ধারাবাহিক শুরু।"},
  };
  QList<ledger::Person> reachable;
  for (const ledger::Person& p : sampleAudienceMembers(ctx, QStringLiteral("readers")))
    if (sampleHasApp(p) && !p.name.isEmpty()) reachable << p;
  // The newest row's time: 05:30 UTC on the data's day, moved along with the rest of the data. The
  // other rows are counted back from it.
  const QDateTime first = ledger::fromDataDay(QDateTime(ledger::dataDay(), QTime(5, 30), Qt::UTC));
  Json rows = Json::array();
  for (int i = 0; i < 60; ++i) {
    // Kinds take turns, so each of the six gets ten of the sixty rows.
    const LogKind& k = kinds[i % 6];
    const bool everyone = QLatin1String(k.kind) == QLatin1String("general");
    // Steps of seven spread the rows over the people: with 20 reachable, row 3 takes 21 % 20 =
    // person 1. The check for an empty list comes first because a remainder by zero is undefined.
    const ledger::Person* who = reachable.isEmpty() ? nullptr : &reachable[(i * 7) % reachable.size()];
    Json r = Json::object();
    // Rows 3, 10, 17 and so on never arrived. Delivered rows alternate between the number 1 and
    // the text "1", so readers must test this field with isTruthy rather than compare it with 1.
    r["sent_ok"] = i % 7 == 3 ? Json(0) : (i % 2 ? Json("1") : Json(1));
    // Zero stands for everyone, and notifyDashboard counts such a row as a broadcast. If nobody is
    // reachable, every row gets zero.
    r["user_id"] = everyone || !who ? 0 : who->id;
    r["kind"] = k.kind;
    r["emoji"] = k.emoji;
    // One row of a person whose name the log lost.
    if (!everyone && who && i % 11 != 5) r["name"] = json::of(who->name);
    // The part of the name before the first blank, or an empty string when nobody is reachable.
    // Only titles hold the variable; the texts are used as they are.
    const QString name = who ? who->name.section(u' ', 0, 0) : QString();
    r["title"] = json::of(QString::fromUtf8(k.title).replace(QStringLiteral("{name}"), name));
    r["body"] = k.body;
    r["label"] = k.label;
    // Every third row is opened unless it never arrived: row 3 fits the first test but not the
    // second. This keeps openings from exceeding deliveries.
    r["opened"] = i % 3 == 0 && i % 7 != 3;
    // Two rows a day, twelve hours apart; the last, row 59, lies 708 hours or 29.5 days before the
    // first.
    r["created_at"] = json::of(ledger::stamp(first.addSecs(-qint64(i) * 12 * 3600)));
    rows.push_back(std::move(r));
  }
  return rows;
}

// The dashboard for a number of days, counted from the same sends as the history and the log.
Json notifyDashboard(SampleContext& ctx, int days) {
  // Zero or a negative number of days becomes 1, and anything above 90 becomes 90, which bounds
  // the length of the trend.
  days = std::clamp(days, 1, 90);
  const QDate today = ledger::todayBd();
  // Both ends count, hence the minus one: for 7 days the range starts six days before today.
  const QDate from = today.addDays(-(days - 1));
  std::map<QDate, std::pair<qint64, qint64>> perDay;  // sent, opened
  struct KindFig {
    const char* kind;
    const char* label;
    const char* emoji;
    qint64 sent = 0, broadcasts = 0, opened = 0;
  };
  // The order here is the order of by_kind in the reply. "manual" is no kind of the log; it
  // gathers the sends made by hand.
  QList<KindFig> kinds = {{"weekly_summary", "সাপ্তাহিক সারাংশ", "📊"},
                          {"streak", "পড়ার ধারা", "🔥"},
                          {"j_welcome", "স্বাগতম", "👋"},
                          {"activate", "প্রথম পর্ব", "✨"},
                          {"cart", "কার্টে রাখা বই", "🛒"},
                          {"general", "ঘোষণা", "📣"},
                          {"manual", "হাতে পাঠানো", "📢"}};
  // Hands out a pointer into the list above so that callers can add to its figures; null for an
  // unknown key. The list must not grow while such a pointer is in use.
  const auto kindOf = [&](const QString& key) -> KindFig* {
    for (KindFig& k : kinds)
      if (key == QLatin1String(k.kind)) return &k;
    return nullptr;
  };
  for (const Json& r : notifyLogRows(ctx)) {
    const QDate d = ledger::parseStamp(asText(json::at(r, "created_at"))).date();
    // Rows that never reached the phone are left out altogether, so "sent" here means delivered.
    if (d < from || d > today || !isTruthy(json::at(r, "sent_ok"))) continue;
    const bool opened = json::at(r, "opened") == Json(true);
    perDay[d].first += 1;
    perDay[d].second += opened;
    if (KindFig* k = kindOf(asText(json::at(r, "kind")))) {
      ++k->sent;
      k->opened += opened;
      // The comparison adds 1 for a row addressed to everyone and 0 for a row to one reader.
      k->broadcasts += asInt(json::at(r, "user_id")) == 0;
    }
  }
  // Manual sends count with their present figures: one still queued adds nothing to sent but
  // already adds one broadcast, whatever its audience.
  for (const Json& c : commsCampaigns(ctx)) {
    const QDate d = ledger::parseStamp(asText(json::at(c, "created_at"))).date();
    if (d < from || d > today) continue;
    perDay[d].first += asInt(json::at(c, "sent"));
    perDay[d].second += asInt(json::at(c, "opened"));
    KindFig* k = kindOf(QStringLiteral("manual"));
    k->sent += asInt(json::at(c, "sent"));
    k->opened += asInt(json::at(c, "opened"));
    ++k->broadcasts;
  }
  Json trend = Json::array();
  qint64 sent = 0, opened = 0, broadcasts = 0;
  // Goes day by day rather than over the map, so a day without sends still gets a point with
  // zeros; indexing the map creates that empty pair.
  for (QDate d = from; d <= today; d = d.addDays(1)) {
    const auto v = perDay[d];
    trend.push_back({{"key", json::str(ledger::ymd(d))}, {"sent", v.first}, {"opened", v.second}});
    sent += v.first;
    opened += v.second;
  }
  Json byKind = Json::array();
  for (const KindFig& k : kinds) {
    broadcasts += k.broadcasts;
    Json e = {{"kind", k.kind}, {"label", k.label},           {"emoji", k.emoji},
              {"sent", k.sent}, {"broadcasts", k.broadcasts}, {"opened", k.opened}};
    // Left out when nothing was sent, since there is no rate to show. Rounded to one decimal: 5 of
    // 12 gives 416.67, rounded to 417, then 41.7.
    if (k.sent > 0) e["open_rate"] = std::round(k.opened * 1000.0 / k.sent) / 10.0;
    byKind.push_back(std::move(e));
  }
  // Here the rate is always present, so the divisor is raised to at least 1 and an empty range
  // gives 0.
  Json totals = {{"sent", sent},
                 {"broadcasts", broadcasts},
                 {"opened", opened},
                 {"open_rate", std::round(opened * 1000.0 / std::max<qint64>(sent, 1)) / 10.0}};
  // Builds a journey from its kind's figures in the chosen range. Where e-mail is on, those who
  // didn't open the push are taken as e-mailed: 10 sent and 3 opened gives 7. A journey with push
  // off reports 0 pushes yet still shows its openings.
  const auto journey = [&](const char* kind, const char* label, const char* emoji, bool push, bool email) {
    const KindFig* k = kindOf(QString::fromLatin1(kind));
    const qint64 n = k ? k->sent : 0;
    return Json{{"kind", kind},
                {"label", label},
                {"emoji", emoji},
                {"push", push ? n : 0},
                {"responded", k ? k->opened : 0},
                {"emailed", email ? n - (k ? k->opened : 0) : 0},
                {"push_on", push},
                {"email_on", email}};
  };
  Json journeys = Json::array({journey("j_welcome", "স্বাগতম", "👋", true, true),
                               journey("activate", "প্রথম পর্ব", "✨", true, false),
                               journey("cart", "কার্টে রাখা বই", "🛒", false, true)});
  // The five newest manual sends regardless of the number of days asked for, unlike the totals and
  // the trend.
  Json recent = Json::array();
  for (const Json& c : commsCampaigns(ctx)) {
    if (recent.size() >= 5) break;
    recent.push_back({{"title", c["title"]},
                      {"audience_label", c["audience_label"]},
                      {"created_at", c["created_at"]},
                      {"status", c["status"]},
                      {"sent", c["sent"]},
                      {"total", c["total"]}});
  }
  const AudienceCount everyone = sampleAudience(ctx, QStringLiteral("all"));
  // The cron part is fixed text and doesn't follow the clock or the sends; devices and users are
  // the present reach and people of the "all" audience.
  return Json{{"devices", everyone.push},
              {"users", everyone.people},
              {"totals", totals},
              {"trend", trend},
              {"by_kind", byKind},
              {"journeys", journeys},
              {"cron",
               {{"minutes_ago", 4},
                {"log", Json::array({"[০৯:৪৫] স্বয়ংক্রিয়: ২টি পাঠানো (streak ১, welcome ১)",
                                     "[০৯:৪৫] পাঠক-যাত্রা: ১ জনকে ইমেইল সারিতে",
                                     "[০৯:৩০] বাকি থাকা পাঠানো: কিছু বাকি নেই", "[০৯:৩০] স্বয়ংক্রিয়: ১টি পাঠানো",
                                     "[০৯:১৫] ইমেইল-ক্যাম্পেইন: কিছু বাকি নেই",
                                     "[০৯:১৫] স্বয়ংক্রিয়: কিছু পাঠানোর নেই", "[০৯:০০] স্বয়ংক্রিয়: ১টি পাঠানো"})}}},
              {"recent_campaigns", recent}};
}

// The kinds with their last seven days counted from the log.
Json notifyKindsNow(SampleContext& ctx) {
  // A copy, so the counts written below go into the reply and never into the stored kinds.
  Json out = commsKinds();
  const QDate today = ledger::todayBd();
  for (Json& k : out["kinds"]) {
    QString kind = asText(json::at(k, "kind"));
    // The log's name for this kind differs; without the swap its two figures would always be zero.
    if (kind == QLatin1String("welcome")) kind = QStringLiteral("j_welcome");
    qint64 sent = 0, opened = 0;
    for (const Json& r : notifyLogRows(ctx)) {
      const QDate d = ledger::parseStamp(asText(json::at(r, "created_at"))).date();
      // Today and the six days before it count: a row six days old is in, one seven days old is
      // out. Undelivered rows are passed over, as in the dashboard.
      if (asText(json::at(r, "kind")) != kind || d.daysTo(today) >= 7 || !isTruthy(json::at(r, "sent_ok")))
        continue;
      ++sent;
      opened += json::at(r, "opened") == Json(true);
    }
    k["sent7"] = sent;
    k["opened7"] = opened;
  }
  return out;
}

}  // namespace

// Login is checked before the role and the role before the action, so no action can be reached by
// a reader or writer account.
SampleReply notifyAdmin(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  const QString role = roleOf(*user);
  if (role != QLatin1String("admin") && role != QLatin1String("sub_admin")) return notAllowed();
  const QString action = asText(json::at(body, "action"));
  if (action == QLatin1String("audience")) return commsAudience(ctx, body, false);
  if (action == QLatin1String("kinds")) return SampleReply::ok(notifyKindsNow(ctx));
  if (action == QLatin1String("dashboard"))
    return SampleReply::ok(notifyDashboard(ctx, int(asInt(json::at(body, "days")))));
  if (action == QLatin1String("history")) return SampleReply::ok(notifyHistory(ctx));
  if (action == QLatin1String("log")) {
    Json rows = Json::array();
    const QString kind = asText(json::at(body, "kind"));
    const qint64 userId = asInt(json::at(body, "user_id"));
    // An empty kind or a user id of zero or less means no filter on that side. Announcements carry
    // user id 0, so a filter by person leaves them out. Kinds are matched by the log's own names.
    for (const Json& r : notifyLogRows(ctx))
      if ((kind.isEmpty() || asText(r["kind"]) == kind) && (userId <= 0 || asInt(r["user_id"]) == userId))
        rows.push_back(r);
    return SampleReply::ok(Json{{"rows", rows}});
  }
  if (action == QLatin1String("send")) return notifySend(ctx, body, *user);
  if (action == QLatin1String("kind_save")) return commsKindSave(body, *user);
  // Answers with the message alone; no send is recorded, so the history and the figures don't
  // change.
  if (action == QLatin1String("kind_test"))
    return SampleReply::ok(Json::object(),
                           QStringLiteral("আপনার ফোনে একটি পরীক্ষামূলক নোটিফিকেশন পাঠানো হয়েছে।"));
  if (action == QLatin1String("kind_reset")) return commsKindReset(body);
  // Works on the texts in the request, not the stored ones, so staff see wording they haven't
  // saved yet. Nothing is written, and the slot keys are passed back as they came.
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

// Returns both static objects to their first state. The general rule is rebuilt from its params at
// once, and the cleared seeded flag makes the next use count the manual sends' reach again.
void resetCommsState() {
  commsKinds() = commsSeedKinds();
  commsDescribeGeneral(commsKinds()["kinds"][0]);
  commsSends() = CommsSends();
}

// The true picks mail counts over push counts and drops the team group from the list.
SampleReply mailAudience(SampleContext& ctx, const Json& body) { return commsAudience(ctx, body, true); }

}  // namespace sample
