// The marketing console's settings actions of mail_admin.php: `settings` (every sending rule with its
// definition and value, the mail channel's state) and `auto_save` with kind "general" (the values
// staff saved, kept for the run and checked against each definition).
#include <QDateTime>
#include <algorithm>

#include "endpoints.h"
#include "ledger.h"
#include "mail_sample.h"

namespace sample {
namespace {

// One key the console does not show: it must come back unchanged with every save.
const char* const kMailSettingSeed = R"([
  {"name": "daily_email", "type": "int", "label": "দিনে একজনকে সর্বোচ্চ",
   "help": "স্বাগতম ও কেনার ধন্যবাদ ইমেইল এই সীমার বাইরে", "min": 1, "max": 5, "unit": "টা", "value": 1},
  {"name": "weekly_cap", "type": "int", "label": "সপ্তাহে একজনকে সর্বোচ্চ",
   "help": "সব অটোমেশন ও ক্যাম্পেইন মিলিয়ে", "min": 1, "max": 14, "unit": "টা", "value": 3},
  {"name": "email_hour_from", "type": "hour", "label": "ইমেইল পাঠানো শুরু",
   "help": "এর আগে কোনো ইমেইল যায় না", "value": 9},
  {"name": "email_hour_to", "type": "hour", "label": "ইমেইল পাঠানো শেষ",
   "help": "এর পরে কোনো ইমেইল যায় না", "value": 21},
  {"name": "sunset_days", "type": "int", "label": "সানসেট",
   "help": "এত দিনে একটাও ইমেইল না খুললে সেই পাঠককে ইমেইল পাঠানো থামে", "min": 30, "max": 365,
   "unit": "দিন", "value": 90},
  {"name": "smart_time", "type": "bool", "label": "স্মার্ট সময়",
   "help": "পাঠক যে ঘণ্টায় অ্যাপে সবচেয়ে বেশি থাকেন, ইমেইলের সময়ের ভেতরে হলে তখনই পাঠানো", "value": true},
  {"name": "ab_min", "type": "int", "label": "A/B বিজয়ী বাছাই",
   "help": "দুই বিষয়ের প্রতিটি এত জনের কাছে যাওয়ার পর ভালোটা বাকিদের যায়", "min": 20, "max": 5000,
   "unit": "জন", "value": 200},
  {"name": "run_emails", "type": "int", "label": "এক দফায় সর্বোচ্চ ইমেইল",
   "help": "প্রতি ১৫ মিনিটের দফায় এর বেশি নয়", "min": 10, "max": 2000, "unit": "টা", "value": 150},
  {"name": "app_link", "type": "text", "label": "ইমেইলের বোতামের লিংক",
   "help": "বোতামে চাপলে পাঠক এখানে যান", "value": "https://www.vellumo.com.bd/app"},
  {"name": "reader_count", "type": "int", "label": "পাঠক সংখ্যা", "help": "", "min": 0,
   "max": 1000000, "unit": "জন", "value": 12500},
  {"name": "bounce_pause", "type": "int", "label": "ফেরত আসা ইমেইলের সীমা", "min": 1, "max": 10, "value": 3}
])";

// Definition and current value sit in the same object of specs, so saving means overwriting its
// "value". seeded tells a fresh run from one that has been filled.
struct MailSettingsRun {
  bool seeded = false;
  Json specs = Json::array();
};

// Fills the list from the seed on the first call and returns the same object by reference
// afterwards, so what a save writes is what the next `settings` reads.
MailSettingsRun& mailSettingsRun() {
  static MailSettingsRun run;
  if (!run.seeded) {
    run.specs = Json::parse(kMailSettingSeed);
    run.seeded = true;
  }
  return run;
}

// A saved value as its definition allows it: numbers clamped, on/off as true or false, text as text.
Json mailSettingChecked(const Json& spec, const Json& value) {
  const QString type = asText(json::at(spec, "type"));
  // A JSON boolean is taken as it stands. Other values count as on only when they read as the
  // number 1, so 2 gives false.
  if (type == QLatin1String("bool")) return value.is_boolean() ? value.get<bool>() : asInt(value) == 1;
  if (type == QLatin1String("text")) return json::of(value.is_string() ? asText(value) : textForm(value));
  // Bounds start at 0 to 9999, an hour narrows the top to 23, and the definition's own min and max
  // override both. With daily_email (1 to 5) a saved 9 becomes 5 and a 0 becomes 1; an hour of 25
  // becomes 23.
  qint64 lo = 0, hi = 9999;
  if (type == QLatin1String("hour")) hi = 23;
  if (json::at(spec, "min").is_number()) lo = asInt(spec["min"]);
  if (json::at(spec, "max").is_number()) hi = asInt(spec["max"]);
  // std::clamp needs its lower bound not to exceed the upper one. std::max guarantees that even
  // for a definition whose min is above its max; the result is then min.
  return std::clamp(asInt(value), lo, std::max(lo, hi));
}

// Fixed figures apart from last_sent, which is worked out at each call as four minutes before the
// present.
Json mailHealthNow() {
  const QDateTime nowBd = ledger::nowBd();
  return Json{{"config_found", true},
              {"from_name", "ভেলুমান"},
              {"from_email", "hello@vellumo.test"},
              {"host", "smtp.vellumo.test"},
              {"port", 587},
              {"sent_last_hour", 1248},
              {"last_sent", json::of(mailStamp(nowBd.addSecs(-4 * 60)))},
              {"last_error", ""},
              {"cron_minutes_ago", 3}};
}

}  // namespace

// An empty optional means the request is not one of these two, including an auto_save of another
// kind, and leaves the caller to deal with it.
std::optional<SampleReply> mailSettingsAction(SampleContext&, const QString& action, const Json& body,
                                              const Json&) {
  if (action == QLatin1String("settings"))
    return SampleReply::ok(Json{{"params", mailSettingsRun().specs}, {"mail", mailHealthNow()}});
  if (action == QLatin1String("auto_save") && asText(json::at(body, "kind")) == QLatin1String("general")) {
    const Json& params = json::at(body, "params");
    // Checked before the loop, so a refused save has changed nothing.
    if (!params.is_object()) return SampleReply::fail(QStringLiteral("সেটিংস পাওয়া যায়নি।"));
    // The loop runs over the definitions and not over what was sent: a name without a definition
    // is ignored, and a setting missing from the request keeps its value. spec is a reference into
    // the run's state, so the assignment is the save itself.
    for (Json& spec : mailSettingsRun().specs) {
      const std::string name = asText(json::at(spec, "name")).toStdString();
      // contains() has to come first, because reading a missing key from a constant JSON object
      // with [] is not allowed.
      if (params.contains(name)) spec["value"] = mailSettingChecked(spec, params[name]);
    }
    return SampleReply::ok(Json::object(), QStringLiteral("সেটিংস সংরক্ষণ হয়েছে।"));
  }
  return std::nullopt;
}

void resetMailSettingsState() {
  // The new object has seeded false, so the next access parses the seed again and the saved values
  // are gone.
  mailSettingsRun() = MailSettingsRun();
  // The gallery's links belong to the console's sample state too.
  resetMailGalleryState();
}

}  // namespace sample
