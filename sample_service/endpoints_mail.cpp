// The marketing e-mail console (mail_admin.php): one dispatcher by `action` over a store kept for
// the run. The send log holds forty e-mails of our own over the last sixty days (automations,
// a reader journey and two campaign e-mails) to sample readers of the CRM.
#include <QDateTime>

#include "crm_sample.h"
#include "endpoints.h"
#include "ledger.h"
#include "mail_sample.h"

namespace sample {
namespace {

// One kind of e-mail that the log can show. The campaignId is 0 except for a campaign, and a
// subject may contain {name}, which mailLogRows() fills in.
struct MailLogSource {
  const char* flow;   // flow or journey kind, "" for a campaign
  const char* group;  // "flow", "journey", "cmp"
  qint64 campaignId;
  const char* emoji;
  const char* label;
  const char* subject;
};

// Order counts: mailLogRows() rotates through the first five entries and reaches the sixth, the
// campaign, by a rule of its own. An entry added in the middle shifts which row gets which e-mail.
const MailLogSource kMailSources[] = {
    {"welcome", "flow", 0, "👋", "স্বাগতম", "নতুন গল্প এসেছে — আপনার জন্য"},
    {"welcome", "flow", 0, "👋", "স্বাগতম", "{name}, প্রথম সপ্তাহের সেরা পাঁচটি গল্প"},
    {"cart", "flow", 0, "🛒", "কার্টে রাখা বই", "আপনার কার্টের বইটি এখনো অপেক্ষায়"},
    {"j_welcome", "journey", 0, "🧭", "নতুন পাঠকের যাত্রা", "ভেলুমানে আপনার প্রথম পর্বটা পড়ে দেখুন"},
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

// Thirteen entries, matching the i % 13 in mailLogRows(). Seven of them are "sent", and only the
// failed and bounced ones carry an error text. Forty rows go round three times, plus one row.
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

// Builds the log anew on each call from the row number and the CRM readers. Nothing is stored, so
// edits to the automations do not show up in it. Row 0 is the latest, which leaves the list newest
// first.
Json mailLogRows(SampleContext& ctx) {
  const QList<crm::Reader>& readers = crm::readers(ctx);
  // Counted from the data's morning, so the log reads the same on every load.
  const QDateTime nowBd = ledger::fromDataDay(QDateTime(ledger::dataDay(), QTime(5, 30), Qt::UTC));
  Json rows = Json::array();
  for (int i = 0; i < 40; ++i) {
    // Rows 23, 29 and 35 are the ones above 20 with i % 6 == 5, and they take the campaign entry.
    // The others take i % 5, so row 11 gets entry 1.
    const MailLogSource& src = kMailSources[i % 6 == 5 && i > 20 ? 5 : i % 5];
    const MailLogOutcome& out = kMailOutcomes[i % 13];
    Json r = Json::object();
    r["id"] = 9000 + i;
    const bool noAccount = i == 17;
    // Seven and twelve share no factor, so with twelve or more readers the rows visit the first
    // twelve in the order 0, 7, 2, 9 and on before one repeats. The empty check comes first
    // because the remainder would otherwise divide by zero.
    const crm::Reader* reader =
        readers.isEmpty() ? nullptr : &readers[(i * 7) % std::min<int>(12, int(readers.size()))];
    r["user_id"] = noAccount || !reader ? 0 : reader->id;
    // Row 23 gets no name key at all, and without readers only row 17 has one, so code that reads
    // these rows must cope with the key being absent.
    if (noAccount)
      r["name"] = "শামীম আরা (অতিথি)";
    else if (reader && i != 23)
      r["name"] = json::of(reader->name);
    r["email"] = noAccount ? Json("shamim.ara@example.com") : json::of(reader ? reader->email : QString());
    r["status"] = out.status;
    // Rows lie 36 hours apart, starting 90 minutes before the reference time. Row 39 falls 1404
    // hours, or 58.5 days, before row 0, which keeps the log inside sixty days.
    const QDateTime sent = nowBd.addSecs(-qint64(i) * 36 * 3600 - 5400);
    // Opening comes three hours after sending and the click two minutes later. An e-mail not
    // opened has null while one not clicked has an empty string, so both forms of "did not happen"
    // occur in the rows.
    r["opened_at"] = out.opened ? json::of(mailStamp(sent.addSecs(3 * 3600))) : Json(nullptr);
    r["clicked_at"] = out.clicked ? json::of(mailStamp(sent.addSecs(3 * 3600 + 120))) : Json("");
    r["emoji"] = src.emoji;
    r["label"] = src.label;
    QString subject = QString::fromUtf8(src.subject);
    // Just the part of the name before the first space goes in. With no readers the placeholder
    // stays in the subject.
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

// Filters add up: a row must pass each one that is set. Empty text and numbers of zero or below
// switch a filter off, so the row with user id 0 cannot be picked out by user_id.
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

// ---- automations ----------------------------------------------------------------------------------

const char* const kMailFlowSeed = R"({
  "welcome": {
    "flow": {"kind": "welcome", "group": "nurture", "emoji": "👋", "label": "নতুন পাঠককে স্বাগতম", "type": "journey",
             "trigger": "নতুন অ্যাকাউন্ট খোলা", "goal": "প্রথম পর্ব শেষ করা", "from": "পুরনো স্বাগত ইমেইল",
             "enabled": true, "journey_only": false, "updated_by": "দিলরুবা ইসলাম", "updated_at": "2025-12-20 18:40:00",
             "note": "প্রথম সপ্তাহেই পাঠক অভ্যাস গড়েন — তাই তিনটি ইমেইল সাত দিনের মধ্যে।"},
    "stats": {"active": 412, "entered": 1240, "sent": 2860, "open_rate": 41.6, "click_rate": 7.5, "goal_rate": 23.2},
    "steps": [
      {"key": 1, "label": "পছন্দের গল্প বেছে দিন", "days": 1, "on": true, "smart": true, "cond_label": "",
       "subject_b": "", "ab_winner": null, "waiting": 96, "customized": false,
       "email": {"subject": "{name}, আপনার জন্য বাছাই করা পাঁচটি গল্প", "preheader": "প্রথম সপ্তাহের সেরা পড়া",
                 "badge": "নতুন পাঠক", "heading": "গল্পের জগতে স্বাগতম", "body": "আপনার পছন্দ বুঝে কয়েকটি গল্প বেছে রেখেছি।\n\n• রহস্য আর রোমাঞ্চ\n• প্রেম ও পরিবার\n• **সপ্তাহের সেরা** ধারাবাহিক",
                 "button": "গল্পগুলো দেখুন", "ps": "প্রথম পর্ব সবসময় বিনা মূল্যে।"},
       "stats": {"sent": 1180, "open_rate": 46.2, "click_rate": 9.1}},
      {"key": 2, "label": "প্রথম পর্বের তাগাদা", "days": 3, "on": true, "smart": false,
       "cond_label": "এখনো কোনো পর্ব পড়েননি", "subject_b": "{name}, গল্পটা অপেক্ষা করছে",
       "ab_winner": {"winner": "B"}, "waiting": 58, "customized": true,
       "email": {"subject": "নতুন গল্প এসেছে — আপনার জন্য", "preheader": "দশ মিনিটেই একটি পর্ব", "badge": "",
                 "heading": "একটা পর্ব পড়েই দেখুন", "body": "শুরুটা সবসময় কঠিন — তাই ছোট একটি পর্ব দিয়ে শুরু করুন।",
                 "button": "এখনই পড়ুন", "ps": ""},
       "stats": {"sent": 940, "open_rate": 38.4, "click_rate": 6.2,
                 "A": {"sent": 470, "open_rate": 33.9}, "B": {"sent": 470, "open_rate": 42.8}}},
      {"key": 3, "label": "এক সপ্তাহের হিসাব", "days": 7, "on": false, "smart": true, "cond_label": "",
       "subject_b": "", "ab_winner": null, "waiting": 0, "customized": false,
       "email": {"subject": "আপনার প্রথম সপ্তাহ", "preheader": "", "badge": "", "heading": "এক সপ্তাহে আপনার পড়া",
                 "body": "এ সপ্তাহে আপনি যা পড়েছেন, আর যা আপনার ভালো লাগতে পারে।", "button": "আরও পড়ুন", "ps": ""},
       "stats": {"sent": 0, "open_rate": null, "click_rate": null}}
    ],
    "journey": {"kind": "j_welcome", "flow": "push_then_email", "push_label": "স্বাগতম", "push_on": true,
                "who": "নতুন পাঠক", "email_on": true, "label": "স্বাগত ইমেইল",
                "when": "নোটিফিকেশনে সাড়া না দিলে ২৪ ঘণ্টা পরে",
                "params": [{"name": "wait_hours", "type": "int", "label": "নোটিফিকেশনের কত ঘণ্টা পর", "min": 1, "max": 72, "unit": "ঘণ্টা", "value": 24},
                           {"name": "skip_readers", "type": "bool", "label": "যিনি পড়া শুরু করেছেন তাঁকে বাদ", "help": "পড়া শুরু করলে ইমেইল যায় না", "value": true}],
                "email": {"subject": "{name}, ভেলুমানে স্বাগতম", "preheader": "আপনার প্রথম গল্প বেছে নিন", "badge": "",
                          "heading": "স্বাগতম!", "body": "হাজারো গল্প, উপন্যাস আর অডিওবই — সব এক জায়গায়।", "button": "পড়া শুরু করুন", "ps": ""},
                "stats": {"sent": 1020, "open_rate": 52.3}},
    "params": [{"name": "max_per_week", "type": "int", "label": "সপ্তাহে সবচেয়ে বেশি", "min": 1, "max": 7, "unit": "টি ইমেইল", "value": 3},
               {"name": "send_hour", "type": "hour", "label": "পাঠানোর সময়", "help": "স্মার্ট সময় বন্ধ থাকলে", "value": 19}],
    "people": {"active": 412, "done": 640, "goal": 288, "exit": 31, "skip": 12}
  },
  "festival": {
    "flow": {"kind": "festival", "group": "season", "emoji": "🎉", "label": "উৎসবের শুভেচ্ছা", "type": "schedule",
             "trigger": "উৎসবের দিন সকালে", "goal": "উৎসবের গল্প পড়া", "from": "নতুন", "enabled": true,
             "updated_by": "", "updated_at": "", "note": ""},
    "stats": {"active": 0, "entered": 8120, "sent": 8120, "open_rate": 36.4, "click_rate": 5.2, "goal_rate": 11.8},
    "steps": [
      {"key": "greet", "label": "উৎসবের শুভেচ্ছা", "days": 0, "on": true, "smart": true, "cond_label": "",
       "subject_b": "", "ab_winner": null, "waiting": 0, "customized": false,
       "email": {"subject": "{name}, {festival_theme} — আপনার জন্য", "preheader": "উৎসবের দিনে নতুন গল্প", "badge": "উৎসব",
                 "heading": "শুভেচ্ছা রইল", "body": "উৎসবের ছুটিতে পড়ুন বাছাই করা গল্প।", "button": "গল্পগুলো দেখুন", "ps": ""},
       "stats": {"sent": 8120, "open_rate": 36.4, "click_rate": 5.2}}
    ],
    "params": [{"name": "festivals", "type": "events", "label": "উৎসব", "value": [
                 {"date": "2026-03-20", "name": "ঈদুল ফিতর", "theme": "ঈদের ছুটির গল্প", "offer": "সব ই-বুকে ২০% ছাড়"},
                 {"date": "2026-04-14", "name": "পহেলা বৈশাখ", "theme": "নতুন বছরের গল্প", "offer": ""},
                 {"date": "2026-10-19", "name": "দুর্গাপূজা", "theme": "পুজোর ছুটির গল্প", "offer": "অডিওবইয়ে ১৫% ছাড়"}]},
               {"name": "skip_new", "type": "bool", "label": "সাত দিনের নতুনদের বাদ", "value": 0}],
    "people": {"active": 0, "done": 8120, "goal": 958, "exit": 0, "skip": 40}
  },
  "cart": {
    "flow": {"kind": "cart", "group": "convert", "emoji": "🛒", "label": "কার্টে রাখা বই", "type": "event",
             "trigger": "কার্টে বই রেখে চলে যাওয়া", "goal": "বইটি কেনা", "from": "পুরনো কার্ট ইমেইল", "enabled": false,
             "updated_by": "রাকিব হাসান", "updated_at": "2025-12-09 11:05:00", "note": ""},
    "stats": {"active": 38, "entered": 220, "sent": 310, "open_rate": 48.1, "click_rate": 12.6, "goal_rate": 18.0},
    "steps": [
      {"key": 1, "label": "কার্টের কথা মনে করানো", "days": 0, "on": true, "smart": false, "cond_label": "",
       "subject_b": "", "waiting": 12, "customized": false,
       "email": {"subject": "আপনার কার্টের বইটি এখনো অপেক্ষায়", "heading": "বইটা রয়ে গেছে", "body": "যে বইটি রেখেছিলেন, সেটি এখনো কার্টে আছে।", "button": "কার্টে যান"},
       "stats": {"sent": 220, "open_rate": 51.0, "click_rate": 14.2}},
      {"key": 2, "label": "ছোট একটা ছাড়", "days": 2, "on": true, "smart": true, "cond_label": "এখনো কেনেননি",
       "subject_b": "শেষ সুযোগ: ১০% ছাড়", "ab_winner": null, "waiting": 26, "customized": false,
       "email": {"subject": "আপনার জন্য ১০% ছাড়", "heading": "ছাড়টা শুধু আপনার জন্য", "body": "আজ রাত পর্যন্ত বইটি ১০% কম দামে।", "button": "এখনই কিনুন"},
       "stats": {"sent": 90, "open_rate": 41.0, "click_rate": 9.0, "A": {"sent": 46, "open_rate": 39.1}}}
    ],
    "params": [{"name": "wait_hours", "type": "int", "label": "কত ঘণ্টা পরে প্রথম ইমেইল", "min": 1, "max": 48, "unit": "ঘণ্টা", "value": 4}]
  },
  "promoter": {
    "flow": {"kind": "promoter", "group": "loyal", "emoji": "🤝", "label": "বন্ধুকে আমন্ত্রণ", "type": "event",
             "trigger": "টানা ৩০ দিন পড়া", "goal": "একজন বন্ধু আনা", "from": "নতুন", "enabled": true,
             "updated_by": "", "updated_at": "", "note": "নিয়মিত পাঠকেরাই সবচেয়ে ভালো প্রচারক।"},
    "stats": {"active": 120, "entered": 340, "sent": 340, "open_rate": 44.0, "click_rate": 10.3, "goal_rate": 9.7},
    "steps": [
      {"key": 1, "label": "আমন্ত্রণ-লিংক", "days": 0, "on": true, "smart": true, "cond_label": "", "subject_b": "",
       "waiting": 0, "customized": false,
       "email": {"subject": "{name}, বন্ধুকে একটা গল্প উপহার দিন", "heading": "আপনার বন্ধুরাও পড়ুক", "body": "নিচের বোতাম থেকে আপনার লিংক পাঠান।", "button": "লিংক পাঠান"},
       "stats": {"sent": 340, "open_rate": 44.0, "click_rate": 10.3}}
    ],
    "params": [],
    "people": {"active": 120, "done": 200, "goal": 33, "exit": 4, "skip": 0}
  },
  "firststory": {
    "flow": {"kind": "firststory", "group": "nurture", "emoji": "📖", "label": "প্রথম গল্প শেষ করা", "type": "event",
             "trigger": "প্রথম পর্ব পড়ে থেমে যাওয়া", "goal": "দ্বিতীয় পর্ব পড়া", "from": "নতুন", "enabled": false,
             "updated_by": "", "updated_at": "", "note": ""},
    "stats": {"active": 0, "entered": 0, "sent": 0, "open_rate": null, "click_rate": null, "goal_rate": null},
    "steps": [
      {"key": 1, "label": "পরের পর্বের ডাক", "days": 2, "on": true, "smart": true, "cond_label": "", "subject_b": "",
       "waiting": 0, "customized": false,
       "email": {"subject": "{story} — পরের পর্বটা অপেক্ষায়", "heading": "গল্পটা থেমে আছে", "body": "যেখানে থেমেছিলেন, সেখান থেকেই শুরু করুন।", "button": "পড়া চালিয়ে যান"},
       "stats": {"sent": 0, "open_rate": null, "click_rate": null}}
    ],
    "params": [],
    "people": {"active": 0, "done": 0, "goal": 0, "exit": 0, "skip": 0}
  },
  "winback": {
    "flow": {"kind": "winback", "group": "winback", "emoji": "🌙", "label": "অনেক দিন পরে ফেরানো", "type": "event",
             "trigger": "৩০ দিন কিছু না পড়া", "goal": "আবার একটা পর্ব পড়া", "from": "পুরনো ফেরানোর ইমেইল", "enabled": true,
             "updated_by": "", "updated_at": "", "note": ""},
    "stats": {"active": 1234, "entered": 2310, "sent": 5120, "open_rate": 22.4, "click_rate": 3.1, "goal_rate": 0},
    "steps": [
      {"key": 1, "label": "আপনাকে মনে পড়ছে", "days": 0, "on": true, "smart": true, "cond_label": "", "subject_b": "", "waiting": 310, "customized": false,
       "email": {"subject": "{name}, অনেক দিন দেখা নেই", "heading": "আপনাকে মনে পড়ছে", "body": "এর মধ্যে অনেক নতুন গল্প এসেছে।", "button": "দেখে আসুন"},
       "stats": {"sent": 2310, "open_rate": 24.0, "click_rate": 3.6}},
      {"key": 2, "label": "নতুন যা এসেছে", "days": 4, "on": true, "smart": true, "cond_label": "এখনো ফেরেননি", "subject_b": "", "waiting": 280, "customized": false,
       "email": {"subject": "এই মাসের সেরা দশ গল্প", "heading": "যা আপনি মিস করেছেন", "body": "পাঠকদের প্রিয় দশটি নতুন গল্প।", "button": "তালিকা দেখুন"},
       "stats": {"sent": 1410, "open_rate": 21.2, "click_rate": 2.9}},
      {"key": 3, "label": "প্রিয় লেখকের খবর", "days": 9, "on": true, "smart": true, "cond_label": "এখনো ফেরেননি", "subject_b": "", "waiting": 240, "customized": false,
       "email": {"subject": "{writer} নতুন গল্প লিখেছেন", "heading": "প্রিয় লেখকের নতুন গল্প", "body": "আপনার পড়া লেখকের নতুন ধারাবাহিক শুরু হয়েছে।", "button": "পড়ুন"},
       "stats": {"sent": 820, "open_rate": 20.5, "click_rate": 2.4}},
      {"key": 4, "label": "একটা উপহার", "days": 15, "on": true, "smart": false, "cond_label": "এখনো ফেরেননি", "subject_b": "", "waiting": 200, "customized": false,
       "email": {"subject": "আপনার জন্য একটা ই-বুক উপহার", "heading": "ফিরে আসার উপহার", "body": "এ সপ্তাহে একটি ই-বুক বিনা মূল্যে।", "button": "উপহার নিন"},
       "stats": {"sent": 410, "open_rate": 19.8, "click_rate": 4.0}},
      {"key": 5, "label": "শেষ চিঠি", "days": 30, "on": true, "smart": false, "cond_label": "এখনো ফেরেননি", "subject_b": "", "waiting": 204, "customized": false,
       "email": {"subject": "ইমেইল কি বন্ধ রাখব?", "heading": "শেষবার জিজ্ঞেস করছি", "body": "না চাইলে আর ইমেইল পাঠাব না।", "button": "ইমেইল চালু রাখুন"},
       "stats": {"sent": 170, "open_rate": 26.1, "click_rate": 1.8}}
    ],
    "params": [],
    "people": {"active": 1234, "done": 880, "goal": 0, "exit": 90, "skip": 106}
  }
})";

// Placeholders offered for e-mail texts, sent along with a flow by mailFlowDetail(). The preview
// in mailPreviewFields() fills in {name} alone.
const char* const kMailVars = R"([
  {"key": "name", "label": "পাঠকের নাম", "example": "রুমানা"},
  {"key": "story", "label": "শেষ পড়া গল্প", "example": "নীল দরজা"},
  {"key": "festival_theme", "label": "উৎসবের বিষয়", "example": "ঈদের ছুটির গল্প"}
])";

// The automations as edited during the run. The flows object is empty until mailFlows() fills it,
// so reach it through that function and not through mailRun().
struct MailRun {
  bool seeded = false;
  Json flows = Json::object();
};

MailRun& mailRun() {
  static MailRun run;
  return run;
}

Json mailReferral(int days) {
  // Zero or a negative number of days gives the largest factor, 4; 90 days and up give 3, 30 to 89
  // give 2, and shorter periods 1. For 30 days that makes 120 clicks, 34 sign-ups, 24 sure ones
  // and 22 readers.
  const qint64 f = days <= 0 ? 4 : days >= 90 ? 3 : days >= 30 ? 2 : 1;
  const qint64 clicks = 60 * f, signups = 17 * f, sure = 12 * f, readers = 11 * f;
  Json top =
      Json::array({Json{{"user_id", 1}, {"name", "তানজিলা আহমেদ"}, {"signups", 4 * f}, {"readers", 3 * f}},
                   Json{{"user_id", 1012}, {"name", ""}, {"signups", 2 * f}, {"readers", f}}});
  // These four rows do not depend on the period. Even ones are credited to user 1 and odd ones to
  // user 1012, the same two inviters as in top; 1012 has an empty name in both places.
  Json recent = Json::array();
  // Counted from the data's morning, so the log reads the same on every load.
  const QDateTime nowBd = ledger::fromDataDay(QDateTime(ledger::dataDay(), QTime(5, 30), Qt::UTC));
  const char* names[] = {"সাবরিনা ইয়াসমিন", "মেহেদী হাসান", "", "ফারিয়া তাবাসসুম"};
  for (int i = 0; i < 4; ++i)
    recent.push_back(Json{{"user_id", 2001 + i},
                          {"name", names[i]},
                          {"inviter_id", i % 2 ? 1012 : 1},
                          {"inviter_name", i % 2 ? "" : "তানজিলা আহমেদ"},
                          {"joined_at", json::of(mailStamp(nowBd.addSecs(-qint64(i) * 26 * 3600 - 900)))},
                          {"started_reading", i != 1},
                          {"read_minutes", 14 - 3 * i},
                          {"sure", i != 2}});
  // The rates can be constants because f cancels out: 17 / 60 is 28.3 percent and 11 / 17 is 64.7
  // percent for any period. If a base number above changes, the matching rate must change with it.
  return Json{{"link_clicks", clicks}, {"sharers", 9 * f},   {"signups", signups}, {"signups_sure", sure},
              {"signup_rate", 28.3},   {"readers", readers}, {"read_rate", 64.7},  {"buyers", 3 * f},
              {"inviters", 7 * f},     {"top", top},         {"recent", recent}};
}

Json mailFlowDetail(const QString& kind, const Json& user) {
  // This is a copy, so the keys added below for the reply do not end up in the store. The caller
  // must have checked that the kind exists, since [] on the live object would add an empty entry
  // for an unknown one.
  Json d = mailFlows()[kind.toStdString()];
  d["vars"] = Json::parse(kMailVars);
  d["me_email"] = json::at(user, "email");
  if (kind == u"promoter") d["referral"] = mailReferral(0);
  return d;
}

// The flow whose journey has this kind; null when none.
Json* mailJourneyFlow(const QString& kind) {
  // The kind is the journey's own: "j_welcome" finds the "welcome" flow. Flows without a journey
  // are passed over. The pointer leads into the live store, so edits made through it last, but it
  // must not be kept across a reset.
  for (auto& [k, flow] : mailFlows().items()) {
    const Json& j = json::at(flow, "journey");
    if (j.is_object() && asText(json::at(j, "kind")) == kind) return &flow;
  }
  return nullptr;
}

// Walks the known parameters and not the sent values, so a name that no parameter has is ignored
// and a parameter that was not sent keeps its value. Sending {"wait_hours": 36} changes that one
// value and leaves its label and limits alone.
void mailSetParams(Json& specs, const Json& values) {
  if (!specs.is_array() || !values.is_object()) return;
  for (Json& spec : specs) {
    const std::string name = asText(json::at(spec, "name")).toStdString();
    if (values.contains(name)) spec["value"] = values[name];
  }
}

void mailTouched(Json& flow, const Json& user) {
  flow["flow"]["updated_by"] = json::at(user, "name");
  flow["flow"]["updated_at"] = json::of(mailStamp(ledger::nowBd()));
}

// The e-mail with {name} as the staff member's first name, as the service's preview fills it.
Json mailPreviewFields(const Json& email, const Json& user) {
  const QString first = asText(json::at(user, "name")).section(u' ', 0, 0);
  // The result has exactly these seven keys, so others in the draft are dropped. Placeholders
  // other than {name}, such as {story}, stay as written.
  Json out = Json::object();
  for (const char* key : {"subject", "preheader", "badge", "heading", "body", "button", "ps"})
    out[key] = json::of(asText(json::at(email, key)).replace(QStringLiteral("{name}"), first));
  return out;
}

// No e-mail goes out here; the reply just names the address. One made of spaces is trimmed to
// empty and falls back to the staff member's own.
SampleReply mailTestSent(const Json& body, const Json& user) {
  QString to = asText(json::at(body, "to")).trimmed();
  if (to.isEmpty()) to = asText(json::at(user, "email"));
  return SampleReply::ok(Json::object(), QStringLiteral("পরীক্ষার ইমেইল পাঠানো হয়েছে: ") + to);
}

// A partial update: enabled, params and steps are each applied only when they have the expected
// type, and otherwise the old values stay. Edits go straight into the live store and last until a
// reset.
SampleReply mailFlowSave(const Json& body, const Json& user) {
  const QString kind = asText(json::at(body, "kind"));
  Json& flows = mailFlows();
  if (!flows.contains(kind.toStdString())) return SampleReply::fail(QStringLiteral("এই অটোমেশন নেই।"));
  Json& flow = flows[kind.toStdString()];
  const Json& enabled = json::at(body, "enabled");
  if (enabled.is_boolean()) flow["flow"]["enabled"] = enabled;
  mailSetParams(flow["params"], json::at(body, "params"));
  const Json& steps = json::at(body, "steps");
  // The steps arrive as an object from step key to changes, such as {"2": {"days": 5}}. A key that
  // matches no step is ignored.
  if (steps.is_object())
    for (auto it = steps.begin(); it != steps.end(); ++it)
      for (Json& step : flow["steps"]) {
        // Compared as text because the seed uses numbers such as 1 as well as words such as
        // "greet" for its keys, while names in a JSON object are text.
        if (textForm(json::at(step, "key")) != QString::fromStdString(it.key())) continue;
        const Json& c = it.value();
        if (json::at(c, "days").is_number()) step["days"] = c["days"];
        // The request calls this "enabled", but the stored step calls it "on".
        if (json::at(c, "enabled").is_boolean()) step["on"] = c["enabled"];
        if (json::at(c, "smart").is_boolean()) step["smart"] = c["smart"];
        if (json::at(c, "subject_b").is_string()) step["subject_b"] = c["subject_b"];
        // The e-mail is replaced whole and not merged, so a draft must carry all its fields: one
        // sent without "ps" loses the old one.
        if (json::at(c, "email").is_object()) step["email"] = c["email"];
        step["customized"] = true;
      }
  mailTouched(flow, user);
  // The on or off message is for a bare switch. When params or steps came along, the general
  // message about saving is used instead.
  if (enabled.is_boolean() && !json::at(body, "params").is_object() && !steps.is_object())
    return SampleReply::ok(Json::object(), enabled.get<bool>() ? QStringLiteral("অটোমেশন চালু হয়েছে।")
                                                               : QStringLiteral("অটোমেশন বন্ধ হয়েছে।"));
  return SampleReply::ok(Json::object(), QStringLiteral("সংরক্ষণ হয়েছে।"));
}

SampleReply mailAutoSave(const Json& body, const Json& user) {
  // Looked up by the journey's kind, and the change is made inside the flow that owns it. Here
  // "enabled" sets email_on, so the flow's own switch is left alone.
  Json* flow = mailJourneyFlow(asText(json::at(body, "kind")));
  if (!flow) return SampleReply::fail(QStringLiteral("এই পাঠক-যাত্রা নেই।"));
  Json& j = (*flow)["journey"];
  if (json::at(body, "enabled").is_boolean()) j["email_on"] = body["enabled"];
  mailSetParams(j["params"], json::at(body, "params"));
  if (json::at(body, "email").is_object()) j["email"] = body["email"];
  mailTouched(*flow, user);
  return SampleReply::ok(Json::object(), QStringLiteral("সংরক্ষণ হয়েছে।"));
}

// Makes up twelve rows from the reader list. The kind decides only the range of the step numbers,
// so two flows with equally many steps show the same people.
SampleReply mailFlowPeople(SampleContext& ctx, const Json& body) {
  const QString kind = asText(json::at(body, "kind"));
  if (!mailFlows().contains(kind.toStdString())) return SampleReply::fail(QStringLiteral("এই অটোমেশন নেই।"));
  const QList<crm::Reader>& readers = crm::readers(ctx);
  static const char* const statuses[] = {"active", "active", "goal", "done", "active", "exit",
                                         "skip",   "active", "done", "goal", "active", "paused"};
  const qsizetype steps = qsizetype(asList(mailFlows()[kind.toStdString()]["steps"]).size());
  // Counted from the data's morning, so the log reads the same on every load.
  const QDateTime nowBd = ledger::fromDataDay(QDateTime(ledger::dataDay(), QTime(5, 30), Qt::UTC));
  Json rows = Json::array();
  for (int i = 0; i < 12; ++i) {
    Json r = Json::object();
    // Row i prefers reader 20 + i, which keeps clear of the first twelve used by the log. With 25
    // readers, rows 0 to 4 take 20 to 24 and rows 5 to 11 fall back to readers 5 to 11. Past the
    // end of a short list the reader is null.
    const crm::Reader* reader = i < readers.size() ? &readers[20 + i < readers.size() ? 20 + i : i] : nullptr;
    r["user_id"] = reader ? reader->id : 0;
    if (reader && i != 7) r["name"] = json::of(reader->name);
    r["email"] = json::of(reader ? reader->email : QString());
    r["status"] = statuses[i];
    // Runs from 0 up to and including the number of steps: a flow with three steps gives 0, 1, 2,
    // 3 and then 0 again.
    r["step"] = steps > 0 ? i % (steps + 1) : 0;
    // Entry times go back 31 hours per row, from 31 to 372 hours. The next_at times cycle through
    // 20, 40, 60 and 80 hours ahead, whatever the row's status.
    r["entered_at"] = json::of(mailStamp(nowBd.addSecs(-qint64(i + 1) * 31 * 3600)));
    r["next_at"] = json::of(mailStamp(nowBd.addSecs(qint64(i % 4 + 1) * 20 * 3600)));
    rows.push_back(std::move(r));
  }
  return SampleReply::ok(Json{{"rows", rows}});
}

}  // namespace

QString mailStamp(const QDateTime& bd) { return bd.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// Fills the store on first use and hands out the live object, so a write through the result is an
// edit to the automations.
Json& mailFlows() {
  MailRun& run = mailRun();
  if (!run.seeded) {
    run.flows = Json::parse(kMailFlowSeed);
    // Written as of the data's day, like the data files.
    ledger::moveDates(run.flows, ledger::dataShiftDays());
    // Set last: the dates must be shifted just once, and if the parse throws, the flag stays down
    // and the next call starts afresh.
    run.seeded = true;
  }
  return run.flows;
}

// The seeded flag goes with the rest, so the next mailFlows() call parses the seed again. Pointers
// to single flows taken earlier stop being valid here.
void resetMailState() {
  mailRun() = MailRun();
  resetMailCampaignState();
  resetMailDashState();
  resetMailSettingsState();
}

// Login and role are checked once, ahead of the dispatch, and the helpers above do not check them
// again. A new action therefore belongs below both checks.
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
  if (action == QLatin1String("flow_get")) {
    const QString kind = asText(json::at(body, "kind"));
    // Needed before mailFlowDetail(), which does not check the kind itself.
    if (!mailFlows().contains(kind.toStdString()))
      return SampleReply::fail(QStringLiteral("এই অটোমেশন নেই।"));
    return SampleReply::ok(mailFlowDetail(kind, *user));
  }
  if (action == QLatin1String("flow_save")) return mailFlowSave(body, *user);
  if (action == QLatin1String("flow_reset")) {
    const std::string kind = asText(json::at(body, "kind")).toStdString();
    Json& flows = mailFlows();
    if (!flows.contains(kind)) return SampleReply::fail(QStringLiteral("এই অটোমেশন নেই।"));
    // Parsed afresh because the live store may have been edited. Just the one flow is taken, so
    // the others keep their edits.
    Json seed = Json::parse(kMailFlowSeed)[kind];
    // The same shift as on first load. Without it the flow would come back with the seed's raw
    // dates, out of step with the others.
    ledger::moveDates(seed, ledger::dataShiftDays());
    // The journey's first e-mail is its own: a reset leaves it.
    if (flows[kind].contains("journey")) seed["journey"] = flows[kind]["journey"];
    // Steps, parameters, the switch and the figures all go back, and so does updated_by, since
    // mailTouched() is not called.
    flows[kind] = seed;
    return SampleReply::ok(Json::object(), QStringLiteral("শুরুর অবস্থায় ফেরানো হয়েছে।"));
  }
  if (action == QLatin1String("flow_preview") || action == QLatin1String("auto_preview"))
    return SampleReply::ok(Json{{"fields", mailPreviewFields(json::at(body, "email"), *user)}});
  if (action == QLatin1String("flow_test") || action == QLatin1String("auto_test"))
    return mailTestSent(body, *user);
  // The kind "general" is let through to the handlers further down instead of being answered as an
  // unknown journey.
  if (action == QLatin1String("auto_save") && asText(json::at(body, "kind")) != QLatin1String("general"))
    return mailAutoSave(body, *user);
  if (action == QLatin1String("flow_people")) return mailFlowPeople(ctx, body);
  if (action == QLatin1String("referral"))
    return SampleReply::ok(Json{{"referral", mailReferral(int(asInt(json::at(body, "days"))))}});
  // The handlers are asked in turn and the first to return a reply ends the search; an empty
  // result passes the action on. If two of them knew the same action name, the earlier would get
  // it.
  if (auto r = mailCampaignAction(ctx, action, body, *user)) return std::move(*r);
  if (auto r = mailDashAction(ctx, action, body, *user)) return std::move(*r);
  if (auto r = mailSettingsAction(ctx, action, body, *user)) return std::move(*r);
  return badRequest(QStringLiteral("অজানা কাজ।"));
}

}  // namespace sample
