// The marketing console's dashboard, audience overview and opt-out list (mail_admin.php): figures of
// our own, scaled by the period; the automations are those of the run, the opted-out readers are
// sample readers of the CRM. Nothing here changes, so there is no state to reset.
#include <QDateTime>
#include <algorithm>
#include <cmath>

#include "core/clock.h"
#include "crm_sample.h"
#include "mail_sample.h"

namespace sample {
namespace {

QDateTime mailDashNowBd() { return Clock::nowUtc().addSecs(6 * 3600); }

// The automations of the run as the dashboard lists them: the 30-day figures of each, scaled to the
// period; a rate that the period cannot measure yet is null.
Json mailDashFlows(int days) {
  const double f = days / 30.0;
  Json out = Json::array();
  for (const auto& [kind, entry] : mailFlows().items()) {
    const Json& head = json::at(entry, "flow");
    const Json& stats = json::at(entry, "stats");
    const auto scaled = [&](const char* key) {
      return qint64(std::llround(asInt(json::at(stats, key)) * f));
    };
    // The festival e-mails went out on the festival day, more than a week ago.
    const bool quiet = kind == "festival" && days < 30;
    const qint64 sent = quiet ? 0 : scaled("sent");
    const qint64 entered = quiet ? 0 : scaled("entered");
    const qint64 active = asInt(json::at(stats, "active"));
    Json goalRate = json::at(stats, "goal_rate");
    // Invitations need a month to tell whether a friend came.
    if (kind == "promoter" && days < 30) goalRate = nullptr;
    Json s = {{"kind", kind},
              {"group", json::at(head, "group")},
              {"label", json::at(head, "label")},
              {"emoji", json::at(head, "emoji")},
              {"trigger", json::at(head, "trigger")},
              {"goal", json::at(head, "goal")},
              {"enabled", json::at(head, "enabled")},
              {"emails", qint64(asList(json::at(entry, "steps")).size())},
              {"journey", json::at(entry, "journey").is_object()},
              {"from", json::at(head, "from")},
              {"active", active},
              {"sent", sent},
              {"entered", entered},
              {"open_rate", sent > 0 ? json::at(stats, "open_rate") : Json(nullptr)},
              {"click_rate", sent > 0 ? json::at(stats, "click_rate") : Json(nullptr)},
              {"goal_rate", entered > 0 ? goalRate : Json(nullptr)},
              {"customized", false}};
    out.push_back(std::move(s));
  }
  return out;
}

Json mailDashTotals(qint64 sent, double open, double click, double back, double buy) {
  return {{"sent", sent},
          {"opened", qint64(std::llround(sent * open))},
          {"clicked", qint64(std::llround(sent * click))},
          {"returned", qint64(std::llround(sent * back))},
          {"bought", qint64(std::llround(sent * buy))}};
}

SampleReply mailDashboard(const Json& body) {
  int days = int(asInt(json::at(body, "days")));
  if (days != 7 && days != 90) days = 30;
  const QDateTime now = mailDashNowBd();
  const QDate today = now.date();
  Json trend = Json::array();
  qint64 autoSent = 0, campaignSent = 0;
  for (int i = days - 1; i >= 0; --i) {
    const QDate day = today.addDays(-i);
    const int wave = (i * 37) % 13;
    const qint64 a = 140 + wave * 9 + (day.dayOfWeek() == 5 ? 60 : 0);
    // A campaign on the first day of each fortnight.
    const qint64 c = (day.dayOfYear() % 14 == 3) ? 820 + (i % 5) * 40 : 0;
    autoSent += a;
    campaignSent += c;
    trend.push_back(
        {{"key", day.toString(QStringLiteral("yyyy-MM-dd")).toStdString()}, {"auto", a}, {"campaign", c}});
  }
  const Json lifecycle = Json::parse(R"([
    {"key": "visitor", "label": "আগন্তুক", "desc": "অ্যাকাউন্ট খুলেছেন, এখনো পড়েননি", "count": 1840, "flows": ""},
    {"key": "lead", "label": "লিড", "desc": "প্রথম পর্ব খুলেছেন", "count": 620, "flows": "ওয়েলকাম সিরিজ"},
    {"key": "reader", "label": "পাঠক", "desc": "নিয়মিত পড়ছেন", "count": 410, "flows": "প্রথম গল্প পড়ানো · নিউজলেটার"},
    {"key": "buyer", "label": "ক্রেতা", "desc": "অন্তত একটি বই কিনেছেন", "count": 96, "flows": "কার্ট ফেরানো"},
    {"key": "fan", "label": "ভক্ত", "desc": "তিন বা তার বেশি বই কিনেছেন", "count": 38, "flows": "কেনার পরের যত্ন · VIP"},
    {"key": "promoter", "label": "প্রচারক", "desc": "বন্ধুকে এনেছেন", "count": 11, "flows": "বন্ধুকে আমন্ত্রণ"}
  ])");
  Json mail = {{"config_found", true},
               {"from_email", "golpo@vellumo.test"},
               {"last_sent", json::of(mailStamp(now.addSecs(-4 * 60)))},
               {"last_error",
                {{"created_at", json::of(mailStamp(now.addDays(-3).addSecs(-2 * 3600)))},
                 {"error", "SMTP সার্ভার সময়মতো সাড়া দেয়নি"}}},
               {"cron_minutes_ago", 3}};
  return SampleReply::ok(Json{{"auto", mailDashTotals(autoSent, 0.416, 0.071, 0.188, 0.012)},
                              {"campaign", mailDashTotals(campaignSent, 0.297, 0.043, 0.121, 0.008)},
                              {"trend", trend},
                              {"flows", mailDashFlows(days)},
                              {"lifecycle", lifecycle},
                              {"mail", mail}});
}

SampleReply mailAudienceOverview() {
  // One count comes as text, as the service sometimes sends it; one group and one tag are empty.
  const Json segments = Json::parse(R"([
    {"spec": "all", "label": "সবাই", "count": 300},
    {"spec": "readers", "label": "সব পাঠক", "count": 268},
    {"spec": "writers", "label": "লেখকেরা", "count": 32},
    {"spec": "seg:new", "label": "নতুন পাঠক", "count": 46},
    {"spec": "seg:never", "label": "এখনো পড়া শুরু করেননি", "count": 31},
    {"spec": "seg:active", "label": "সক্রিয় পাঠক", "count": 88},
    {"spec": "seg:regular", "label": "নিয়মিত পাঠক", "count": 54},
    {"spec": "seg:reactivated", "label": "ফিরে আসা পাঠক", "count": 0},
    {"spec": "seg:at_risk", "label": "ঝুঁকিতে থাকা পাঠক", "count": 27},
    {"spec": "seg:inactive", "label": "পড়া ছেড়ে দেওয়া", "count": 41},
    {"spec": "seg:paying", "label": "বই কিনেছেন", "count": 23},
    {"spec": "seg:cart", "label": "কার্টে বই রেখেছেন", "count": "12"}
  ])");
  const Json tags = Json::parse(R"([
    {"spec": "tag:vip", "label": "ভিআইপি পাঠক", "count": 14},
    {"spec": "tag:eid_2025", "label": "ঈদ অফার ২০২৫", "count": 37},
    {"spec": "tag:book_fair", "label": "বইমেলার অতিথি", "count": 0}
  ])");
  return SampleReply::ok(Json{{"segments", segments},
                              {"tags", tags},
                              {"users", 400},
                              {"optouts", 12},
                              {"optouts_new", 2},
                              {"sunset", 18},
                              {"sunset_days", 90}});
}

// A dozen readers who turned e-mail off, newest first; some by the mail program's one-click button.
SampleReply mailOptouts(SampleContext& ctx) {
  const QList<crm::Reader>& readers = crm::readers(ctx);
  const QDateTime now = mailDashNowBd();
  Json rows = Json::array();
  for (int i = 0; i < 12; ++i) {
    Json r = Json::object();
    const crm::Reader* reader = readers.isEmpty() ? nullptr : &readers[(43 + i * 5) % int(readers.size())];
    if (i == 7 || !reader) {
      // An address without an account: a guest of a campaign.
      r["user_id"] = 0;
      r["email"] = "nabila.guest@example.com";
    } else {
      r["user_id"] = reader->id;
      if (i != 4) r["name"] = json::of(reader->name);
      r["email"] = json::of(reader->email);
    }
    const QDateTime at = now.addSecs(-qint64(i) * 5 * 24 * 3600 - qint64(i % 3) * 7 * 3600 - 1800);
    r["created_at"] = json::of(at.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    r["source"] = i % 3 == 0 ? "one_click" : "link";
    rows.push_back(std::move(r));
  }
  return SampleReply::ok(Json{{"rows", rows}});
}

}  // namespace

std::optional<SampleReply> mailDashAction(SampleContext& ctx, const QString& action, const Json& body,
                                          const Json&) {
  if (action == QLatin1String("dashboard")) return mailDashboard(body);
  if (action == QLatin1String("audience_overview")) return mailAudienceOverview();
  if (action == QLatin1String("optouts")) return mailOptouts(ctx);
  return std::nullopt;
}

void resetMailDashState() {}

}  // namespace sample
