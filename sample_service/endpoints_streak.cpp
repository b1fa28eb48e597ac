// The demo reader's reading streak and monthly challenge, counted back from today's Bangladesh
// date so the demo always has a running streak; other accounts have none yet.
#include <QDate>
#include <QDateTime>

#include "core/bn_text.h"
#include "core/clock.h"
#include "endpoints.h"

namespace sample {
namespace {

constexpr qint64 kStreakReader = 1;

QDate streakToday() { return Clock::nowUtc().toUTC().addSecs(6 * 3600).date(); }

}  // namespace

SampleReply getReadingStreak(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  const bool demo = asInt(json::at(*user, "id")) == kStreakReader;
  const QDate today = streakToday();
  // The demo reader has read every day of the last 12, today not yet.
  const qint64 current = demo ? 12 : 0;
  Json week = Json::array();
  const QDate monday = today.addDays(1 - today.dayOfWeek());
  for (int i = 0; i < 7; ++i) {
    const QDate d = monday.addDays(i);
    week.push_back(Json{{"date", json::str(d.toString(QStringLiteral("yyyy-MM-dd")))},
                        {"read", demo && d < today},
                        {"is_today", d == today}});
  }
  Json badges = Json::array();
  for (const int days : {3, 7, 14, 30, 100})
    badges.push_back(Json{{"days", days}, {"earned", demo && days <= 12}});
  Json f = Json::object();
  f["current"] = current;
  f["longest"] = demo ? 19 : 0;
  f["total_days"] = demo ? 64 : 0;
  f["read_today"] = false;
  f["next_milestone"] = demo ? 14 : 3;
  f["week"] = std::move(week);
  f["badges"] = std::move(badges);
  return SampleReply::ok(std::move(f));
}

SampleReply getMonthlyChallenge(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  const bool demo = asInt(json::at(*user, "id")) == kStreakReader;
  const QDate today = streakToday();
  Json stories = Json::array();
  if (demo) {
    stories.push_back(Json{{"title", "নদীর ওপারে আলো"}});
    stories.push_back(Json{{"title", "গোয়েন্দা মিতুল ও নীল খাম"}});
  }
  Json f = Json::object();
  f["target"] = 5;
  f["done"] = qint64(stories.size());
  f["days_left"] = today.daysInMonth() - today.day();
  f["completed"] = false;
  f["month_name"] = json::str(bnMonthName(today.month()));
  f["stories"] = std::move(stories);
  return SampleReply::ok(std::move(f));
}

}  // namespace sample
