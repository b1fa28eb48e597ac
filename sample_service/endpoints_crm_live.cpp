// crm_v2.php "live" and "returns" over the generated readers of crm_sample.h: today's readers and
// events (the feed's times counted back from the request, so some fall in the last 15 minutes),
// and the returns after a gap of days, some of them after a message.
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>

#include "core/clock.h"
#include "crm_sample.h"
#include "endpoints.h"

namespace sample::crm {

namespace {

// Answers two questions from the readers' reading days: what is going on today, and who came back
// after a pause. The live action gathers today's and yesterday's totals in one pass, then derives
// the feed, the most read stories and the event counts from them. The returns action looks at
// neighbouring reading days of each reader, keeps the pauses that end in the requested period, and
// builds its rows, buckets and summary from that one selection, so they agree with each other.
// Both count in days before today, where a smaller number is a newer day.
QHash<qint64, QString> storyTitles(SampleContext& ctx) {
  QHash<qint64, QString> out;
  const Json& file = ctx.data(QStringLiteral("stories"));
  const Json& list = file.is_array() ? file : asList(json::at(file, "stories"));
  for (const Json& s : list) out.insert(idOf(s), asText(json::at(s, "story_title")));
  return out;
}

QString bdStamp(const QDateTime& bd) { return bd.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

}  // namespace

SampleReply liveAction(SampleContext& ctx, const Json&, const Json&) {
  const QList<Reader>& all = readers(ctx);
  const QHash<qint64, QString> titles = storyTitles(ctx);
  // Six hours ahead of UTC; the feed's times are counted back from this one moment.
  const QDateTime nowBd = Clock::nowUtc().addSecs(6 * 3600);
  qint64 readersToday = 0, readersYesterday = 0, secondsToday = 0, secondsYesterday = 0;
  QHash<qint64, std::pair<qint64, qint64>> hot;  // story: readers, seconds
  // Within this method the name hides the function today(). The pointers go into "all", which must
  // stay as it is until the feed is built.
  QList<const Reader*> today;
  for (const Reader& r : all) {
    bool readToday = false;
    for (const ReadDay& d : r.reads) {
      // Entries of any length count here; there is no one-minute limit as in the returns.
      if (d.daysAgo == 0) {
        secondsToday += d.seconds;
        auto& h = hot[d.storyId];
        ++h.first;
        h.second += d.seconds;
        readToday = true;
      } else if (d.daysAgo == 1) {
        secondsYesterday += d.seconds;
      }
    }
    if (readToday) {
      ++readersToday;
      today.append(&r);
    }
    if (std::any_of(r.reads.begin(), r.reads.end(), [](const ReadDay& d) { return d.daysAgo == 1; }))
      ++readersYesterday;
  }
  // The feed: today's readers one after another, newest first, four minutes apart.
  Json feed = Json::array();
  const char* const kEvents[] = {"read_open", "story_view", "cart_add", "read_open", "checkout_start"};
  // At most twelve rows, taken in the order of the readers. The event names repeat after five, so
  // row 5 is again "read_open".
  for (int i = 0; i < today.size() && i < 12; ++i) {
    const Reader& r = *today[i];
    Json o = Json::object();
    o["event"] = kEvents[i % std::size(kEvents)];
    o["user_id"] = r.id;
    o["name"] = json::of(r.name);
    o["story_title"] = json::of(r.reads.isEmpty() ? QString() : titles.value(r.reads.first().storyId));
    // Row 0 is 30 seconds old and each next one 240 seconds older: row 3 is 12:30 minutes back and
    // row 4 is 16:30, so the first four fall in the last 15 minutes.
    o["at"] = json::of(bdStamp(nowBd.addSecs(-i * 4 * 60 - 30)));
    feed.push_back(std::move(o));
  }
  QList<qint64> ids = hot.keys();
  // Most read first, and the smaller id on equal counts, so that the hash order doesn't show.
  std::sort(ids.begin(), ids.end(), [&](qint64 a, qint64 b) {
    return hot[a].first != hot[b].first ? hot[a].first > hot[b].first : a < b;
  });
  Json hotList = Json::array();
  for (qint64 id : ids) {
    if (hotList.size() >= 5) break;
    Json o = Json::object();
    o["id"] = id;
    o["story_title"] = json::of(titles.value(id));
    o["u"] = hot[id].first;
    o["s"] = hot[id].second;
    hotList.push_back(std::move(o));
  }
  // Capped by today's readers, so neither activity figure can exceed them: 10 readers give 3 and
  // 7, 2 readers give 2 and 2.
  const qint64 active15 = std::min<qint64>(3, readersToday);
  // These counts are derived from the number of readers and not from the feed. The last two are
  // whole divisions: 3 readers give 19 views, 9 opens, 1 cart addition and 0 checkouts.
  Json events = Json::object();
  events["story_view"] = readersToday * 4 + 7;
  events["read_open"] = readersToday * 3;
  events["cart_add"] = readersToday / 2;
  events["checkout_start"] = readersToday / 4;
  Json fields = Json::object();
  fields["active_15m"] = active15;
  fields["active_60m"] = std::min<qint64>(readersToday, active15 + 4);
  fields["readers_today"] = readersToday;
  fields["readers_yesterday"] = readersYesterday;
  fields["seconds_today"] = secondsToday;
  fields["seconds_yesterday"] = secondsYesterday;
  // All stories read today, not only the five in the list.
  fields["stories_today"] = hot.size();
  fields["new_users_today"] =
      std::count_if(all.begin(), all.end(), [](const Reader& r) { return r.joinedDaysAgo == 0; });
  fields["purchases_today"] = std::count_if(all.begin(), all.end(), [](const Reader& r) {
    return std::any_of(r.purchases.begin(), r.purchases.end(),
                       [](const Purchase& p) { return p.daysAgo == 0; });
  });
  fields["events_today"] = std::move(events);
  fields["hot"] = std::move(hotList);
  fields["feed"] = std::move(feed);
  return SampleReply::ok(std::move(fields));
}

// A return is a pair of neighbouring reading days with a gap between them. The period applies to
// the day the reader came back; the day they left may lie before it.
SampleReply returnsAction(SampleContext& ctx, const Json& body, const Json&) {
  const QDate todayBd = today();
  const QDate from = QDate::fromString(asText(json::at(body, "from")), QStringLiteral("yyyy-MM-dd"));
  const QDate to = QDate::fromString(asText(json::at(body, "to")), QStringLiteral("yyyy-MM-dd"));
  // Without a readable date the period ends today, and starts six days ago.
  const int newest = to.isValid() ? int(to.daysTo(todayBd)) : 0;
  const int oldest = from.isValid() ? int(from.daysTo(todayBd)) : 6;
  // A missing value means 2; a given one is raised to at least 1, the gap between two days in a
  // row.
  const qint64 minGap =
      json::at(body, "min_gap").is_null() ? 2 : std::max<qint64>(1, asInt(json::at(body, "min_gap")));
  struct Bucket {
    const char* key;
    const char* label;
    int min;
    int max;
  };
  // The ranges follow on without holes or overlap, so a gap from 1 to 9999 lands in exactly one
  // bucket. Keep that when changing them, or the bucket counts no longer add up to the number of
  // events.
  const Bucket kBuckets[] = {{"1", "পরদিন", 1, 1},
                             {"2", "২–৩ দিন পর", 2, 3},
                             {"4", "৪–৭ দিন পর", 4, 7},
                             {"8", "৮–১৪ দিন পর", 8, 14},
                             {"15", "১৫+ দিন পর", 15, 9999}};
  QList<qint64> counts(std::size(kBuckets), 0);
  Json events = Json::array();
  QList<std::pair<int, Json>> made;
  QList<qint64> gaps;
  qint64 nudged = 0;
  QSet<qint64> who;
  int serial = 0;
  for (const Reader& r : readers(ctx)) {
    QList<int> days;
    for (const ReadDay& d : r.reads)
      if (d.seconds >= 60 && !days.contains(d.daysAgo)) days.append(d.daysAgo);
    std::sort(days.begin(), days.end());  // newest first
    // Days 0, 1 and 5 give two pairs, with gaps 1 and 4. A reader with fewer than two reading days
    // has none.
    for (int i = 0; i + 1 < days.size(); ++i) {
      const int back = days[i];
      const int left = days[i + 1];
      const int gap = left - back;
      if (back < newest || back > oldest || gap < minGap) continue;
      for (size_t b = 0; b < std::size(kBuckets); ++b)
        if (gap >= kBuckets[b].min && gap <= kBuckets[b].max) ++counts[b];
      Json o = Json::object();
      o["id"] = r.id;
      o["name"] = json::of(r.name);
      o["left"] = json::of(todayBd.addDays(-left).toString(QStringLiteral("yyyy-MM-dd")));
      o["back"] = json::of(todayBd.addDays(-back).toString(QStringLiteral("yyyy-MM-dd")));
      // All reading of the day of return, including entries under a minute.
      o["secs"] = std::accumulate(r.reads.begin(), r.reads.end(), qint64(0), [&](qint64 a, const ReadDay& d) {
        return d.daysAgo == back ? a + d.seconds : a;
      });
      o["gap"] = gap;
      // The serial number goes up only for gaps of 3 days or more, because the second test is not
      // run otherwise, and it runs on across readers. Every third such return gets a message:
      // numbers 3 and 9 by email, 6 and 12 by push, with 12 the first one opened.
      if (gap >= 3 && ++serial % 3 == 0) {
        Json nudge = Json::object();
        nudge["channel"] = serial % 2 ? "email" : "push";
        nudge["label"] = serial % 2 ? "আপনার গল্প অপেক্ষা করছে" : "নতুন পর্ব এসেছে";
        nudge["opened"] = serial % 4 == 0;
        o["nudge"] = std::move(nudge);
        ++nudged;
      } else {
        o["nudge"] = nullptr;
      }
      gaps.append(gap);
      who.insert(r.id);
      made.append(std::make_pair(back, std::move(o)));
    }
  }
  // Newest return first. The day is kept beside the row for this, and returns of the same day stay
  // in reader order.
  std::stable_sort(made.begin(), made.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& m : made) events.push_back(std::move(m.second));
  Json buckets = Json::array();
  for (size_t b = 0; b < std::size(kBuckets); ++b) {
    // Leaves out buckets that the smallest gap rules out entirely: 2 drops the first one, while 3
    // keeps the bucket for 2 to 3 days.
    if (kBuckets[b].max < minGap) continue;
    Json o = Json::object();
    o["key"] = kBuckets[b].key;
    o["label"] = kBuckets[b].label;
    o["n"] = counts[b];
    o["min"] = kBuckets[b].min;
    o["max"] = kBuckets[b].max;
    buckets.push_back(std::move(o));
  }
  Json summary = Json::object();
  summary["events"] = gaps.size();
  summary["readers"] = who.size();
  // Without returns there is no middle value and nothing to divide by, so these go out as null and
  // not as 0.
  if (gaps.isEmpty()) {
    summary["median_gap"] = nullptr;
    summary["avg_gap"] = nullptr;
    summary["nudged_rate"] = nullptr;
  } else {
    QList<qint64> sorted = gaps;
    std::sort(sorted.begin(), sorted.end());
    // For an even count this is the upper of the two middle values: 2, 3, 5, 9 gives 5.
    summary["median_gap"] = sorted[sorted.size() / 2];
    const double avg = double(std::accumulate(gaps.begin(), gaps.end(), qint64(0))) / double(gaps.size());
    summary["avg_gap"] = std::round(avg * 10) / 10;
    // Percent with one decimal: 2 of 7 gives 286 after rounding, then 28.6.
    summary["nudged_rate"] = std::round(double(nudged) * 1000 / double(gaps.size())) / 10;
  }
  summary["nudged"] = nudged;
  Json fields = Json::object();
  // The dates are sent back as they came, not the fallback days used above.
  fields["from"] = json::at(body, "from");
  fields["to"] = json::at(body, "to");
  fields["summary"] = std::move(summary);
  fields["buckets"] = std::move(buckets);
  fields["events"] = std::move(events);
  return SampleReply::ok(std::move(fields));
}

}  // namespace sample::crm
