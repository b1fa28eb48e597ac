// The reading streak and the monthly challenge, counted from each reader's sessions (ledger.h) up
// to today in Bangladesh time: the same days the statistics page and the profile count.
#include <QDate>

#include "core/bn_text.h"
#include "endpoints.h"
#include "ledger.h"

namespace sample {
namespace {

constexpr int kStreakMilestones[] = {3, 7, 14, 30, 100};
constexpr qint64 kChallengeTarget = 5;

}  // namespace

SampleReply getReadingStreak(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  const qint64 uid = idOf(*user);
  const QDate today = ledger::todayBd();
  const ledger::Streak streak = ledger::streakOf(ctx, uid);
  const std::set<QDate> days = ledger::readDays(ctx, uid);
  // The week strip runs from Monday to Sunday around today.
  Json week = Json::array();
  const QDate monday = today.addDays(1 - today.dayOfWeek());
  for (int i = 0; i < 7; ++i) {
    const QDate d = monday.addDays(i);
    week.push_back(
        Json{{"date", json::str(ledger::ymd(d))}, {"read", days.count(d) > 0}, {"is_today", d == today}});
  }
  Json badges = Json::array();
  qint64 next = 0;
  for (const int n : kStreakMilestones) {
    badges.push_back(Json{{"days", n}, {"earned", streak.longest >= n}});
    if (!next && streak.current < n) next = n;
  }
  Json f = Json::object();
  f["current"] = streak.current;
  f["longest"] = streak.longest;
  f["total_days"] = streak.totalDays;
  f["read_today"] = streak.readToday;
  if (next) f["next_milestone"] = next;
  f["week"] = std::move(week);
  f["badges"] = std::move(badges);
  return SampleReply::ok(std::move(f));
}

SampleReply getMonthlyChallenge(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  const QDate today = ledger::todayBd();
  const QDate first(today.year(), today.month(), 1);
  // The books finished this month, as their certificates say.
  Json stories = Json::array();
  for (const Json& c : ledger::certificatesOf(ctx, idOf(*user))) {
    const QDate on = ledger::parseStamp(asText(json::at(c, "completed_at"))).date();
    if (on >= first && on <= today) stories.push_back(Json{{"title", json::at(c, "story_title")}});
  }
  const qint64 done = qint64(stories.size());
  Json f = Json::object();
  f["target"] = kChallengeTarget;
  f["done"] = done;
  f["days_left"] = today.daysInMonth() - today.day();
  f["completed"] = done >= kChallengeTarget;
  f["month_name"] = json::str(bnMonthName(today.month()));
  f["stories"] = std::move(stories);
  return SampleReply::ok(std::move(f));
}

}  // namespace sample
