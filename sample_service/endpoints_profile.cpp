// The profile's reads: each account's reading summary and a writer's followers, counted from the
// records (ledger.h) — the same sessions the streak, the statistics and the certificates count.
#include <QDateTime>

#include "endpoints.h"
#include "ledger.h"

namespace sample {
namespace {

Json achievement(const char* title, const char* emoji, qint64 have, qint64 need, const char* unit) {
  Json a = Json::object();
  a["title"] = title;
  a["emoji"] = emoji;
  a["unlocked"] = have >= need;
  a["have"] = have;
  a["need"] = need;
  a["progress"] = need > 0 ? std::min(1.0, double(have) / double(need)) : 0.0;
  a["unit"] = unit;
  return a;
}

// Nights read: days with reading that ended at ten in the evening or later.
qint64 lateNights(SampleContext& ctx, qint64 user) {
  std::set<QDate> nights;
  for (const ledger::Session& s : ledger::sessionsOf(ctx, user))
    if (s.at.time().hour() >= 22 && s.seconds >= ledger::kStreakSeconds) nights.insert(s.at.date());
  return qint64(nights.size());
}

}  // namespace

SampleReply getProfileSummary(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return SampleReply::fail(QStringLiteral("লগইন করুন।"));
  const qint64 id = idOf(*user);
  const QDate today = ledger::todayBd();
  // The last seven days up to today (0 = Sunday), the minutes of each from the sessions.
  Json week = Json::array();
  qint64 total7 = 0, todayMinutes = 0;
  for (int i = 6; i >= 0; --i) {
    const QDate d = today.addDays(-i);
    const qint64 minutes = ledger::secondsBetween(ctx, id, d, d) / 60;
    Json e = Json::object();
    e["weekday"] = d.dayOfWeek() % 7;
    e["minutes"] = minutes;
    e["today"] = i == 0;
    e["read"] = ledger::secondsBetween(ctx, id, d, d) >= ledger::kStreakSeconds;
    week.push_back(std::move(e));
    total7 += minutes;
    if (i == 0) todayMinutes = minutes;
  }
  const ledger::Streak streak = ledger::streakOf(ctx, id);
  const qint64 books = qint64(ledger::certificatesOf(ctx, id).size());
  const qint64 totalMinutes = ledger::secondsBetween(ctx, id, QDate(2000, 1, 1), today) / 60;
  Json s = Json::object();
  s["current"] = streak.current;
  Json achievements = Json::array();
  achievements.push_back(achievement("প্রথম বই", "📖", books, 1, "টি বই"));
  achievements.push_back(achievement("টানা ৭ দিন", "🔥", std::max(streak.current, streak.longest), 7, "দিন"));
  achievements.push_back(achievement("বইপোকা", "🐛", books, 10, "টি বই"));
  achievements.push_back(achievement("রাতজাগা পাঠক", "🌙", lateNights(ctx, id), 5, "রাত"));
  achievements.push_back(achievement("হাজার মিনিট", "⏳", totalMinutes, 1000, "মিনিট"));
  Json f = Json::object();
  f["rank_enabled"] = sampleRankEnabled();
  f["streak"] = std::move(s);
  f["books_read"] = books;
  f["today_minutes"] = todayMinutes;
  f["total_minutes"] = totalMinutes;
  f["avg_minutes"] = total7 / 7;
  f["week"] = std::move(week);
  f["achievements"] = std::move(achievements);
  return SampleReply::ok(std::move(f));
}

SampleReply getMyFollowers(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return SampleReply::fail(QStringLiteral("লগইন করুন।"));
  // Everyone who follows the account now; the newest eight are listed.
  QList<ledger::Follow> all = ledger::followersOf(ctx, idOf(*user));
  std::reverse(all.begin(), all.end());
  const QDateTime now = ledger::nowBd();
  Json list = Json::array();
  for (const ledger::Follow& f : all) {
    if (list.size() >= 8) break;
    const auto who = ledger::person(ctx, f.user);
    if (!who) continue;
    Json o = Json::object();
    o["name"] = json::of(who->name);
    o["age_sec"] = std::max<qint64>(0, f.at.secsTo(now));
    o["picture_url"] = json::of(who->picture);
    list.push_back(std::move(o));
  }
  Json f = Json::object();
  f["total"] = qint64(all.size());
  f["followers"] = std::move(list);
  return SampleReply::ok(std::move(f));
}

}  // namespace sample

namespace sample {

SampleReply getMe(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  Json f = Json::object();
  f["user"] = *user;
  return SampleReply::ok(std::move(f));
}

}  // namespace sample
