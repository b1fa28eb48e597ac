// The profile's reads: the reading summary of each demo account and the demo writer's followers.
// Figures are made up per account so that each role shows something.
#include <QDateTime>

#include "endpoints.h"

namespace sample {
namespace {

Json achievement(const char* title, const char* emoji, bool unlocked, int have, int need, const char* unit) {
  Json a = Json::object();
  a["title"] = title;
  a["emoji"] = emoji;
  a["unlocked"] = unlocked;
  a["have"] = have;
  a["need"] = need;
  a["progress"] = need > 0 ? std::min(1.0, double(have) / double(need)) : 0.0;
  a["unit"] = unit;
  return a;
}

}  // namespace

SampleReply getProfileSummary(SampleContext& ctx, const Json& body) {
  const auto user = ctx.userFor(body);
  if (!user) return SampleReply::fail(QStringLiteral("লগইন করুন।"));
  const qint64 id = asInt(json::at(*user, "id"));
  // Each account reads a little differently. The week is the last seven days up to today in
  // Bangladesh time (0 = Sunday), so its days move with the calendar.
  const int k = int(id % 5);
  const int todayWeekday = QDateTime::currentDateTimeUtc().addSecs(6 * 3600).date().dayOfWeek() % 7;
  const int minutes[7] = {25 + 5 * k, 0, 40, 12 + 3 * k, 0, 55 - 4 * k, 18 + 6 * k};
  Json week = Json::array();
  int total7 = 0;
  // One account in five has not read yet this week: an empty week.
  const bool emptyWeek = k == 4;
  for (int i = 0; i < 7 && !emptyWeek; ++i) {
    Json d = Json::object();
    d["weekday"] = (todayWeekday + 1 + i) % 7;
    d["minutes"] = minutes[i];
    d["today"] = i == 6;
    d["read"] = minutes[i] > 0;
    week.push_back(std::move(d));
    total7 += minutes[i];
  }
  Json streak = Json::object();
  streak["current"] = 3 + 2 * k;
  Json achievements = Json::array();
  achievements.push_back(achievement("প্রথম বই", "📖", true, 1, 1, "টি বই"));
  achievements.push_back(achievement("টানা ৭ দিন", "🔥", k >= 2, 3 + 2 * k, 7, "দিন"));
  achievements.push_back(achievement("বইপোকা", "🐛", false, 4 + k, 10, "টি বই"));
  achievements.push_back(achievement("রাতজাগা পাঠক", "🌙", id % 2 == 0, 2 + 2 * k, 5, "রাত"));
  achievements.push_back(achievement("হাজার মিনিট", "⏳", false, 620 + 40 * k, 1000, "মিনিট"));
  Json f = Json::object();
  f["rank_enabled"] = sampleRankEnabled();
  f["streak"] = std::move(streak);
  f["books_read"] = 4 + k;
  f["today_minutes"] = emptyWeek ? 0 : minutes[6];
  f["total_minutes"] = 620 + 40 * k + total7;
  f["avg_minutes"] = total7 / 7;
  f["week"] = std::move(week);
  f["achievements"] = std::move(achievements);
  return SampleReply::ok(std::move(f));
}

SampleReply getMyFollowers(SampleContext& ctx, const Json& body) {
  const auto user = ctx.userFor(body);
  if (!user) return SampleReply::fail(QStringLiteral("লগইন করুন।"));
  Json list = Json::array();
  // The demo writer's followers: twelve in all, the newest eight listed; every other account has
  // none yet.
  qint64 total = 0;
  if (asInt(json::at(*user, "id")) == 2) {
    const struct {
      const char* name;
      qint64 ageSec;
      const char* picture;
    } rows[] = {
        {"নুসরাত জাহান", 25 * 60, "/static/portraits/f1.png"},
        {"ইমরান হোসেন", 2 * 3600, ""},
        {"সাবরিনা আক্তার", 3 * 86400, "/static/portraits/f2.png"},
        {"Rafiq Chowdhury", 6 * 86400, ""},
        {"তানভীর আলম", 12 * 86400, ""},
        {"মৌমিতা সরকার", 40 * 86400, ""},
        {"অর্ণব দত্ত", 95 * 86400, ""},
        {"শর্মিষ্ঠা রায়", 400 * 86400, ""},
    };
    for (const auto& r : rows) {
      Json o = Json::object();
      o["name"] = r.name;
      o["age_sec"] = r.ageSec;
      o["picture_url"] = r.picture;
      list.push_back(std::move(o));
    }
    total = 12;
  }
  Json f = Json::object();
  f["total"] = total;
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
