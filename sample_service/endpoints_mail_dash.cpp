// The marketing console's dashboard, audience overview and opt-out list (mail_admin.php): figures of
// our own, scaled by the period; the automations are those of the run, the opted-out readers are
// sample readers of the CRM. Nothing here changes, so there is no state to reset.
#include <QDateTime>
#include <algorithm>
#include <cmath>

#include "audience.h"
#include "crm_sample.h"
#include "mail_sample.h"

namespace sample {
namespace {

QDateTime mailDashNowBd() { return ledger::nowBd(); }

// When a person turned marketing e-mail off: a fixed number of days before the data's day.
QDateTime optoutAt(const ledger::Person& p) {
  return ledger::fromDataDay(QDateTime(ledger::dataDay(), QTime(10 + int(p.id % 9), 20), Qt::UTC))
      .addDays(-(3 + (p.id * 13) % 80));
}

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
               {"from_email", "hello@vellumo.test"},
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

SampleReply mailAudienceOverview(SampleContext& ctx) {
  // The groups as the push console counts them, with the people an e-mail reaches.
  Json segments = Json::array(), tags = Json::array();
  for (const auto& [spec, label] : sampleAudienceGroups(ctx)) {
    if (spec == QLatin1String("team")) continue;
    Json e = {
        {"spec", json::str(spec)}, {"label", json::str(label)}, {"count", sampleAudience(ctx, spec).mail}};
    (spec.startsWith(QLatin1String("tag:")) ? tags : segments).push_back(std::move(e));
  }
  const QList<ledger::Person> everyone = ledger::people(ctx);
  const QDateTime now = mailDashNowBd();
  qint64 optouts = 0, fresh = 0, sunset = 0;
  for (const ledger::Person& p : everyone) {
    if (!p.optedOut) continue;
    ++optouts;
    fresh += optoutAt(p).daysTo(now) <= 30;
  }
  // Readers who have read nothing for ninety days and whom e-mail still reaches.
  QHash<qint64, int> lastRead;
  for (const crm::Reader& r : crm::readers(ctx)) {
    int last = r.joinedDaysAgo;
    for (const crm::ReadDay& d : r.reads) last = std::min(last, d.daysAgo);
    lastRead.insert(r.id, last);
  }
  for (const ledger::Person& p : sampleAudienceMembers(ctx, QStringLiteral("readers")))
    sunset += sampleMailable(p) && lastRead.value(p.id, 0) > 90;
  return SampleReply::ok(Json{{"segments", segments},
                              {"tags", tags},
                              {"users", qint64(everyone.size())},
                              {"optouts", optouts},
                              {"optouts_new", fresh},
                              {"sunset", sunset},
                              {"sunset_days", 90}});
}

// The people who turned e-mail off, newest first; some by the mail program's one-click button, and
// one guest of a campaign without an account.
SampleReply mailOptouts(SampleContext& ctx) {
  QList<ledger::Person> off;
  for (const ledger::Person& p : ledger::people(ctx))
    if (p.optedOut) off << p;
  std::stable_sort(off.begin(), off.end(), [](const ledger::Person& a, const ledger::Person& b) {
    return optoutAt(a) > optoutAt(b);
  });
  Json rows = Json::array();
  for (int i = 0; i < off.size(); ++i) {
    const ledger::Person& p = off[i];
    Json r = Json::object();
    r["user_id"] = p.id;
    if (i != 4) r["name"] = json::of(p.name);
    r["email"] = json::of(p.email);
    r["created_at"] = json::of(optoutAt(p).toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    r["source"] = i % 3 == 0 ? "one_click" : "link";
    rows.push_back(std::move(r));
    if (i == 6) {
      Json guest = Json::object();
      guest["user_id"] = 0;
      guest["email"] = "nabila.guest@example.com";
      guest["created_at"] = json::of(optoutAt(p).addSecs(-3600).toString(QStringLiteral("yyyy-MM-dd HH:mm")));
      guest["source"] = "link";
      rows.push_back(std::move(guest));
    }
  }
  return SampleReply::ok(Json{{"rows", rows}});
}

}  // namespace

std::optional<SampleReply> mailDashAction(SampleContext& ctx, const QString& action, const Json& body,
                                          const Json&) {
  if (action == QLatin1String("dashboard")) return mailDashboard(body);
  if (action == QLatin1String("audience_overview")) return mailAudienceOverview(ctx);
  if (action == QLatin1String("optouts")) return mailOptouts(ctx);
  return std::nullopt;
}

void resetMailDashState() {}

}  // namespace sample
