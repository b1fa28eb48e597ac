// The staff activity report: per role, each member's kinds of work in a day, month or year with
// distinct stories and episodes, single pieces of work with their times, and a series by day or
// month: the platform's staff of each role (the records' people), their work made up but the same for
// the same role, period and date every time, on the catalogue's stories and never ahead of now. The
// moderator's work is not tracked.
#include <QDate>
#include <algorithm>

#include "core/bn_text.h"
#include "core/clock.h"
#include "endpoints.h"
#include "ledger.h"

namespace sample {
namespace {

QDate staffToday() { return ledger::todayBd(); }

struct StaffPerson {
  qint64 id;
  QString name;
};

// The active people of the role: the demo staff and the team of the users page.
QList<StaffPerson> staffOf(SampleContext& ctx, const QString& role) {
  QList<StaffPerson> out;
  for (const ledger::Person& p : ledger::people(ctx))
    if (p.active && p.role == role) out.append({p.id, p.name});
  return out;
}

struct StaffKind {
  const char* action;
  const char* label;
};

QList<StaffKind> kindsOf(const QString& role) {
  if (role == QLatin1String("reviewer"))
    return {{"review_pass", "রিভিউ করে CM-এর কাছে পাঠানো"},
            {"review_revision", "সংশোধনের জন্য লেখকের কাছে ফেরত"}};
  if (role == QLatin1String("editor"))
    return {{"edit_done", "এডিট সম্পন্ন"}, {"format_set", "বইয়ের ফরম্যাট ঠিক করা"}};
  if (role == QLatin1String("content_manager"))
    return {{"approve", "Approve করে প্রকাশ"}, {"price_set", "দাম ঠিক করা"}};
  return {{"staff_note", "কাজের নোট"}};
}

// A number from the texts, stable for the run and the next.
quint32 staffHash(const QString& s) {
  quint32 h = 2166136261u;
  for (const QChar ch : s) h = (h ^ ch.unicode()) * 16777619u;
  return h;
}

// A day's pieces of work on the catalogue's stories; none ahead of now.
Json staffItems(const QStringList& stories, quint32 seed, int count, const QDate& day) {
  Json items = Json::array();
  const QDateTime now = ledger::nowBd();
  for (int i = 0; i < count && !stories.isEmpty(); ++i) {
    const quint32 r = seed * 2654435761u + quint32(i) * 40503u;
    const QTime at(8 + int((r >> 7) % 14), int((r >> 11) % 60));
    if (QDateTime(day, at, Qt::UTC) > now) continue;
    Json item{
        {"story_title", json::str(stories[int(r % quint32(stories.size()))])},
        {"episode_title",
         (r >> 3) % 4 == 0 ? "" : (QStringLiteral("পর্ব ") + toBn(qint64((r >> 5) % 12 + 1))).toStdString()},
        {"time", at.toString(QStringLiteral("HH:mm")).toStdString()},
        {"date", day.toString(QStringLiteral("yyyy-MM-dd")).toStdString()}};
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace

SampleReply getStaffWorkReport(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  const QString me = roleOf(*user);
  if (me != QLatin1String("admin") && me != QLatin1String("sub_admin")) return notAllowed();
  const QString role = asText(json::at(body, "role"));
  QString period = asText(json::at(body, "period"));
  if (period != QLatin1String("month") && period != QLatin1String("year")) period = QStringLiteral("day");
  const QString date = asText(json::at(body, "date"));
  const QString search = asText(json::at(body, "search")).trimmed();

  // The day the report is about: the date asked for, or today.
  QDate day = staffToday();
  if (period == QLatin1String("day")) {
    const QDate d = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    if (d.isValid()) day = d;
  } else if (period == QLatin1String("month")) {
    const QDate d = QDate::fromString(date + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    day = d.isValid() ? d : QDate(day.year(), day.month(), 1);
  } else {
    bool ok = false;
    const int y = date.toInt(&ok);
    day = QDate(ok && y >= 2000 && y <= 2100 ? y : day.year(), 1, 1);
  }
  const QString shown = period == QLatin1String("day")     ? day.toString(QStringLiteral("yyyy-MM-dd"))
                        : period == QLatin1String("month") ? day.toString(QStringLiteral("yyyy-MM"))
                                                           : QString::number(day.year());

  const bool noTracking = role == QLatin1String("moderator");
  QStringList stories;
  for (const Json& st : approvedStories(ctx)) stories << asText(json::at(st, "story_title"));
  const QDate today = staffToday();
  Json people = Json::array();
  for (const StaffPerson& p : staffOf(ctx, role)) {
    const QString name = p.name;
    if (!search.isEmpty() && !name.contains(search, Qt::CaseInsensitive)) continue;
    Json person{{"user_id", p.id}, {"name", json::str(p.name)}};
    if (noTracking) {
      person["activity"] = 0;
      person["metrics"] = Json::array();
      people.push_back(std::move(person));
      continue;
    }
    const quint32 seed = staffHash(role + shown + QString::number(p.id));
    // Every third person rests on a given day; nobody works ahead of today.
    const bool resting = (period == QLatin1String("day") && seed % 3 == 0) || day > today;
    Json metrics = Json::array();
    qint64 activity = 0;
    for (const StaffKind& k : kindsOf(role)) {
      const quint32 s = staffHash(QString::fromLatin1(k.action) + QString::number(seed));
      int count = resting ? 0 : int(s % 4) + (period == QLatin1String("day") ? 0 : 3);
      Json metric{{"label", k.label}, {"action", k.action}, {"stories", count}};
      if (role != QLatin1String("sub_admin")) metric["episodes"] = count * 2 + int(s % 3);
      if (period == QLatin1String("day")) {
        Json items = staffItems(stories, s, count, day);
        count = int(items.size());
        metric["stories"] = count;
        if (role != QLatin1String("sub_admin")) metric["episodes"] = count * 2 + int(s % 3);
        metric["items"] = std::move(items);
        metric["series"] = Json::array();
      } else {
        metric["items"] = Json::array();
        Json series = Json::array();
        const int steps = period == QLatin1String("month") ? std::min(day.daysInMonth(), 6) : 4;
        // The kind's figures are those of its series: days (months) still to come have none, and
        // work on an episode is work on at least one story.
        int storiesSum = 0, episodesSum = 0;
        for (int i = 0; i < steps; ++i) {
          const QDate at = period == QLatin1String("month") ? day.addDays(i * 4) : day.addMonths(i * 3);
          if (at > today) break;
          Json items = staffItems(stories, s + quint32(i), int((s >> (i % 8)) % 11), at);
          const int n = int(items.size());
          if (n == 0) continue;
          const int storiesOf = std::max(1, n / 2);
          storiesSum += storiesOf;
          episodesSum += n;
          Json entry{{"label", (period == QLatin1String("month") ? at.toString(QStringLiteral("yyyy-MM-dd"))
                                                                 : at.toString(QStringLiteral("yyyy-MM")))
                                   .toStdString()},
                     {"stories", storiesOf},
                     {"episodes", n},
                     {"items", std::move(items)}};
          series.push_back(std::move(entry));
        }
        count = storiesSum;
        metric["stories"] = storiesSum;
        if (role != QLatin1String("sub_admin")) metric["episodes"] = episodesSum;
        metric["series"] = std::move(series);
      }
      activity += count * 2;
      metrics.push_back(std::move(metric));
    }
    person["activity"] = activity;
    person["metrics"] = std::move(metrics);
    people.push_back(std::move(person));
  }
  Json f = Json::object();
  f["date"] = json::str(shown);
  f["role"] = json::str(role);
  f["period"] = json::str(period);
  f["people"] = std::move(people);
  f["no_tracking"] = noTracking;
  return SampleReply::ok(std::move(f));
}

}  // namespace sample
