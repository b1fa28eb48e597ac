// The CRM console's period report (get_crm_report.php) over the generated readers of
// crm_sample.h: the period's figures against the previous period of equal length, the trend by day
// (by month past 62 days), reading by weekday, stories left midway, the readers of the period and
// those who stopped; with `full` also the stories and categories the PDF prints.
#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>

#include "core/bn_text.h"
#include "crm_sample.h"
#include "endpoints.h"

namespace sample {

namespace {

// Turns the two requested dates into spans of days before today and tallies the generated readers'
// read days over the period and the equal span before it. Both endpoints check login, then
// permission, then dates before they touch the readers. In the report, figuresFor makes the two
// summaries, while a second pass over the same readers feeds the trend, weekday, story, reader and
// lapsed tallies that become JSON. Spans run backwards, so the newest day has the smaller number.
// The hash maps holding the tallies have no order, so key lists or sorts fix the order of the
// output.
struct CrmStoryInfo {
  QString title;
  QString author;
  QString category;
  QString type;
};

// Indexes the stories by id, whether the file is a bare array or an object holding one. A later
// story with the same id replaces the earlier one. Callers look up with value(), so a read of a
// story absent here gets empty texts instead of failing.
QHash<qint64, CrmStoryInfo> crmStoryInfo(SampleContext& ctx) {
  QHash<qint64, CrmStoryInfo> out;
  const Json& file = ctx.data(QStringLiteral("stories"));
  const Json& list = file.is_array() ? file : asList(json::at(file, "stories"));
  for (const Json& s : list) {
    const qint64 id = asInt(json::at(s, "story_id")) ? asInt(json::at(s, "story_id")) : idOf(s);
    const Json& cats = asList(json::at(s, "cats"));
    const QString type = asText(json::at(s, "story_type"));
    out.insert(id, {asText(json::at(s, "story_title")), asText(json::at(s, "author_name")),
                    cats.empty() ? asText(json::at(s, "genre")) : asText(cats.at(0)),
                    type.isEmpty() ? QStringLiteral("গল্প") : type});
  }
  return out;
}

// A read of one story on one day counts as a finished part from a quarter of an hour on.
constexpr int kPartSeconds = 900;

// Totals of one span. readers counts a person once, while opens, completions and storiesFinished
// grow with each read day and can exceed it.
struct CrmFigures {
  qint64 readers = 0;
  qint64 seconds = 0;
  qint64 opens = 0;
  qint64 completions = 0;
  qint64 newReaders = 0;
  qint64 newUsers = 0;
  qint64 storiesFinished = 0;

  Json toJson() const {
    Json o = Json::object();
    o["readers"] = readers;
    o["seconds"] = seconds;
    o["opens"] = opens;
    o["completions"] = completions;
    // Whole seconds, rounded down: 1000 seconds over 3 readers give 333. The test keeps a span
    // without readers from dividing by zero.
    o["avg_seconds_per_reader"] = readers > 0 ? seconds / readers : 0;
    o["new_readers"] = newReaders;
    o["new_users"] = newUsers;
    o["stories_finished"] = storiesFinished;
    return o;
  }
};

// Reads of a reader between two days (as days before today, both included).
QList<crm::ReadDay> readsWithin(const crm::Reader& r, int newest, int oldest) {
  // The order of r.reads is kept. getCrmReport takes first() of the result as the last read, which
  // holds only while the reads come newest first.
  QList<crm::ReadDay> out;
  for (const crm::ReadDay& d : r.reads)
    if (d.daysAgo >= newest && d.daysAgo <= oldest) out.append(d);
  return out;
}

// Opens are derived from reading time, one plus one per full 700 seconds: 699 seconds give 1, 900
// give 2 and 2400 give 4.
int opensOf(const crm::ReadDay& d) { return 1 + d.seconds / 700; }

CrmFigures figuresFor(const QList<crm::Reader>& readers, int newest, int oldest) {
  CrmFigures f;
  for (const crm::Reader& r : readers) {
    const QList<crm::ReadDay> reads = readsWithin(r, newest, oldest);
    // Checked before the early continue, so an account that joined in the span but read nothing
    // still counts as a new user.
    if (r.joinedDaysAgo >= newest && r.joinedDaysAgo <= oldest) ++f.newUsers;
    if (reads.isEmpty()) continue;
    ++f.readers;
    // daysAgo grows into the past, so the largest value over all the reader's reads, not just
    // those in the span, is the first reading day. Reads 3, 10 and 40 days ago give 40, which is
    // not new for a span of 0 to 29.
    int firstEver = -1;
    for (const crm::ReadDay& d : r.reads) firstEver = std::max(firstEver, d.daysAgo);
    if (firstEver >= newest && firstEver <= oldest) ++f.newReaders;
    for (const crm::ReadDay& d : reads) {
      f.seconds += d.seconds;
      f.opens += opensOf(d);
      if (d.seconds >= kPartSeconds) ++f.completions;
      // A second threshold on the same read day: 2400 seconds raise both completions and
      // storiesFinished, 900 raise completions alone.
      if (d.seconds >= 2400) ++f.storiesFinished;
    }
  }
  return f;
}

// The minute is made from the hour, so a read gets the same time on each request: hour 9 gives
// 09:03:00 and hour 21 gives 21:27:00.
QString stamp(const QDate& day, int hour) {
  return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" %1:%2:00")
                                                          .arg(hour, 2, 10, QLatin1Char('0'))
                                                          .arg((hour * 7) % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

SampleReply getCrmReport(SampleContext& ctx, const Json& body) {
  const auto user = ctx.userFor(body);
  if (!user) return needLogin();
  if (!crm::maySeeCrm(*user)) return notAllowed();
  const QDate today = crm::today();
  QDate from = QDate::fromString(asText(json::at(body, "from")), QStringLiteral("yyyy-MM-dd"));
  QDate to = QDate::fromString(asText(json::at(body, "to")), QStringLiteral("yyyy-MM-dd"));
  // Missing or malformed text becomes an invalid date, so one test covers both, and a reversed
  // range is refused as well. Past this point days is at least 1.
  if (!from.isValid() || !to.isValid() || to < from)
    return SampleReply::fail(QStringLiteral("তারিখ সঠিক নয়।"));
  // Only a JSON true asks for the full report. The type test must come first, because get<bool>()
  // throws on other types.
  const bool full = json::at(body, "full").is_boolean() && json::at(body, "full").get<bool>();
  const int days = int(from.daysTo(to)) + 1;
  // As days before today: the period and the one of equal length before it.
  const int newest = int(to.daysTo(today));
  const int oldest = int(from.daysTo(today));
  // With today the 10th and a period from the 2nd to the 8th, newest is 2, oldest 8 and days 7, so
  // the previous span is 9 to 15. It borders the period without sharing a day.
  const int prevNewest = oldest + 1;
  const int prevOldest = oldest + days;

  const QList<crm::Reader>& readers = crm::readers(ctx);
  const QHash<qint64, CrmStoryInfo> info = crmStoryInfo(ctx);
  const CrmFigures now = figuresFor(readers, newest, oldest);
  const CrmFigures before = figuresFor(readers, prevNewest, prevOldest);

  // The trend: one point per day, or per month for a long period.
  const bool monthly = days > 62;
  // Points are laid down with zeros before any read is counted, so a day without reading still
  // appears. keys keeps the calendar order, which the hash does not. A period of 62 days gives 62
  // points; one of 63 switches to months, whose repeated keys are skipped.
  QList<QString> keys;
  QHash<QString, std::array<qint64, 3>> points;  // seconds, readers, opens
  for (QDate d = from; d <= to; d = d.addDays(1)) {
    const QString key =
        monthly ? d.toString(QStringLiteral("yyyy-MM")) : d.toString(QStringLiteral("yyyy-MM-dd"));
    if (!points.contains(key)) {
      keys.append(key);
      points.insert(key, {0, 0, 0});
    }
  }
  std::array<qint64, 7> weekday{};
  struct StoryFig {
    QSet<qint64> readers;
    qint64 seconds = 0;
    qint64 opens = 0;
    qint64 completions = 0;
  };
  QHash<qint64, StoryFig> stories;
  Json readerRows = Json::array();
  struct Row {
    qint64 secs;
    Json json;
  };
  QList<Row> rows;
  Json lapsed = Json::array();
  qint64 lapsedCount = 0;
  qint64 everRead = 0;
  qint64 totalUsers = 0;
  for (const crm::Reader& r : readers) {
    if (r.joinedDaysAgo < newest) continue;  // joined after the period
    ++totalUsers;
    // Looks back from the period's last day without a lower limit, so the period itself is
    // included. A read under 60 seconds does not count here, though it does in the tallies below.
    const bool readBefore = std::any_of(r.reads.begin(), r.reads.end(), [&](const crm::ReadDay& d) {
      return d.daysAgo >= newest && d.seconds >= 60;
    });
    if (readBefore) ++everRead;
    const QList<crm::ReadDay> reads = readsWithin(r, newest, oldest);
    // Remembers the trend points this reader was already counted on. Two stories on one day raise
    // that day's readers once, and so do ten reading days of one month in a monthly report.
    QHash<QString, bool> seenOn;
    for (const crm::ReadDay& d : reads) {
      const QDate day = today.addDays(-d.daysAgo);
      const QString key =
          monthly ? day.toString(QStringLiteral("yyyy-MM")) : day.toString(QStringLiteral("yyyy-MM-dd"));
      // A read between newest and oldest falls inside the requested dates, so its key was seeded
      // above and this lookup adds no point that keys lacks.
      auto& pt = points[key];
      pt[0] += d.seconds;
      pt[2] += opensOf(d);
      if (!seenOn.contains(key)) {
        seenOn.insert(key, true);
        ++pt[1];
      }
      // dayOfWeek() runs from 1 for Monday to 7 for Sunday. The remainder turns Sunday into 0 and
      // leaves the others at 1 to 6, inside the seven slots.
      weekday[size_t(day.dayOfWeek() % 7)] += d.seconds;  // Sunday first
      StoryFig& s = stories[d.storyId];
      s.readers.insert(r.id);
      s.seconds += d.seconds;
      s.opens += opensOf(d);
      if (d.seconds >= kPartSeconds) ++s.completions;
    }
    if (!reads.isEmpty()) {
      QSet<qint64> read;
      qint64 secs = 0, parts = 0;
      for (const crm::ReadDay& d : reads) {
        read.insert(d.storyId);
        secs += d.seconds;
        if (d.seconds >= kPartSeconds) ++parts;
      }
      Json o = Json::object();
      o["id"] = r.id;
      o["name"] = json::of(r.name);
      o["email"] = json::of(crm::shownEmail(*user, r.email));
      o["stories"] = read.size();
      o["completions"] = parts;
      o["last_read"] = json::of(stamp(today.addDays(-reads.first().daysAgo), reads.first().hour));
      o["secs"] = secs;
      rows.append({secs, std::move(o)});
    } else {
      // A reader with nothing in the period but something in the span before it has lapsed.
      // Someone silent in both appears in neither list.
      const QList<crm::ReadDay> earlier = readsWithin(r, prevNewest, prevOldest);
      if (earlier.isEmpty()) continue;
      // Counted before the cap, so with 80 such readers lapsed_count says 80 while the list holds
      // the first 50 in reader order.
      ++lapsedCount;
      if (lapsed.size() >= 50) continue;
      qint64 secs = 0;
      for (const crm::ReadDay& d : earlier) secs += d.seconds;
      Json o = Json::object();
      o["id"] = r.id;
      o["name"] = json::of(r.name);
      o["email"] = json::of(crm::shownEmail(*user, r.email));
      o["last_read"] = json::of(stamp(today.addDays(-earlier.first().daysAgo), earlier.first().hour));
      o["secs"] = secs;
      lapsed.push_back(std::move(o));
    }
  }
  // Readers with equal seconds stay in the order crm::readers gave them.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.secs > b.secs; });
  for (Row& row : rows) readerRows.push_back(std::move(row.json));

  Json trend = Json::array();
  for (const QString& key : keys) {
    const auto& pt = points[key];
    Json o = Json::object();
    o["key"] = json::of(key);
    o["seconds"] = pt[0];
    o["readers"] = pt[1];
    o["opens"] = pt[2];
    trend.push_back(std::move(o));
  }
  Json week = Json::array();
  for (qint64 s : weekday) {
    Json o = Json::object();
    o["seconds"] = s;
    week.push_back(std::move(o));
  }

  // Stories opened by several readers that few finish, most opened first.
  QList<qint64> ids = stories.keys();
  // keys() of a hash comes in no set order, so equal opens fall back to the id to keep the reply
  // stable. The ids all come from stories, so operator[] inserts nothing during the sort.
  std::sort(ids.begin(), ids.end(), [&](qint64 a, qint64 b) {
    return stories[a].opens != stories[b].opens ? stories[a].opens > stories[b].opens : a < b;
  });
  Json dropOff = Json::array();
  for (qint64 id : ids) {
    const StoryFig& s = stories[id];
    if (s.readers.size() < 2) continue;
    // Completions come per read day but opens per 700 seconds, so long reads lower the rate: one
    // read of 900 seconds gives 1 of 2, or 50, and one of 2400 gives 1 of 4, or 25. The fraction
    // is dropped, so 34.9 becomes 34 and stays listed.
    const qint64 rate = s.opens > 0 ? s.completions * 100 / s.opens : 0;
    if (rate >= 35) continue;
    Json o = Json::object();
    o["id"] = id;
    o["story_title"] = json::of(info.value(id).title);
    o["author_name"] = json::of(info.value(id).author);
    // Tenths of a percent, as the service sends them.
    o["avg_pct"] = double(200 + (id * 37) % 350) / 10.0;
    o["completion_rate"] = rate;
    dropOff.push_back(std::move(o));
    if (dropOff.size() >= 4) break;
  }

  Json fields = Json::object();
  fields["from"] = json::of(from.toString(QStringLiteral("yyyy-MM-dd")));
  fields["to"] = json::of(to.toString(QStringLiteral("yyyy-MM-dd")));
  fields["summary"] = now.toJson();
  fields["prev"] = before.toJson();
  fields["granularity"] = monthly ? "month" : "day";
  fields["trend"] = std::move(trend);
  fields["weekday"] = std::move(week);
  fields["drop_off"] = std::move(dropOff);
  fields["total_users"] = totalUsers;
  fields["ever_read_users"] = everRead;
  fields["lapsed_count"] = lapsedCount;
  fields["readers"] = std::move(readerRows);
  fields["lapsed"] = std::move(lapsed);
  // Must match prevOldest and prevNewest: the previous span starts days before from and ends the
  // day before it.
  fields["prev_from"] = json::of(from.addDays(-days).toString(QStringLiteral("yyyy-MM-dd")));
  fields["prev_to"] = json::of(from.addDays(-1).toString(QStringLiteral("yyyy-MM-dd")));
  fields["sort"] = "secs";
  if (full) {
    // Every story read in the period, most reading time first, and the same by category and type.
    QList<qint64> bySecs = stories.keys();
    std::sort(bySecs.begin(), bySecs.end(), [&](qint64 a, qint64 b) {
      return stories[a].seconds != stories[b].seconds ? stories[a].seconds > stories[b].seconds : a < b;
    });
    Json storyList = Json::array();
    // readers is a set, so someone who read two stories of a group counts once in it, while secs
    // and opens are plain sums.
    struct Group {
      qint64 secs = 0;
      qint64 opens = 0;
      QSet<qint64> readers;
      qint64 stories = 0;
    };
    QHash<QString, Group> cats, types;
    // Groups are listed as first met going down bySecs, so a group's place follows its most read
    // story, not its total. With a story of 500 seconds in A and two of 400 and 300 in B, A comes
    // before B.
    QList<QString> catOrder, typeOrder;
    for (qint64 id : bySecs) {
      const StoryFig& s = stories[id];
      const CrmStoryInfo story = info.value(id);
      Json o = Json::object();
      o["id"] = id;
      o["story_title"] = json::of(story.title);
      o["author_name"] = json::of(story.author);
      o["genre"] = json::of(story.category);
      o["secs"] = s.seconds;
      o["opens"] = s.opens;
      o["readers"] = s.readers.size();
      o["completion_rate"] = s.opens > 0 ? s.completions * 100 / s.opens : 0;
      storyList.push_back(std::move(o));
      const auto add = [&](QHash<QString, Group>& groups, QList<QString>& order, const QString& key) {
        if (!groups.contains(key)) order.append(key);
        Group& g = groups[key];
        g.secs += s.seconds;
        g.opens += s.opens;
        g.readers.unite(s.readers);
        ++g.stories;
      };
      add(cats, catOrder, story.category);
      add(types, typeOrder, story.type);
    }
    const auto groupList = [](const QHash<QString, Group>& groups, const QList<QString>& order) {
      Json list = Json::array();
      for (const QString& key : order) {
        // operator[] on a const QHash returns a copy, and the const reference keeps that copy
        // alive for the loop body.
        const Group& g = groups[key];
        Json o = Json::object();
        o["name"] = json::of(key);
        o["secs"] = g.secs;
        o["opens"] = g.opens;
        o["readers"] = g.readers.size();
        o["stories"] = g.stories;
        list.push_back(std::move(o));
      }
      return list;
    };
    // The size has to be read before the next line moves storyList away. Only a full report has
    // this count in its summary.
    fields["summary"]["stories"] = storyList.size();
    fields["stories"] = std::move(storyList);
    fields["categories"] = groupList(cats, catOrder);
    fields["types"] = groupList(types, typeOrder);
  }
  return SampleReply::ok(std::move(fields));
}

// The growth data of the PDF (get_crm_growth.php): accounts, readers, reads and views against the
// previous period, the share of the previous period's readers who read again, the period's readers
// by kind, views by day (by month past 62 days) and the five most viewed stories.
SampleReply getCrmGrowth(SampleContext& ctx, const Json& body) {
  const auto user = ctx.userFor(body);
  if (!user) return needLogin();
  if (!crm::maySeeCrm(*user)) return notAllowed();
  const QDate today = crm::today();
  const QDate from = QDate::fromString(asText(json::at(body, "from")), QStringLiteral("yyyy-MM-dd"));
  const QDate to = QDate::fromString(asText(json::at(body, "to")), QStringLiteral("yyyy-MM-dd"));
  if (!from.isValid() || !to.isValid() || to < from)
    return SampleReply::fail(QStringLiteral("তারিখ সঠিক নয়।"));
  // The same day arithmetic as in getCrmReport, so both endpoints place the same dates in the same
  // two spans. A change here has to be made there too.
  const int days = int(from.daysTo(to)) + 1;
  const int newest = int(to.daysTo(today));
  const int oldest = int(from.daysTo(today));
  const int prevNewest = oldest + 1;
  const int prevOldest = oldest + days;
  // A read counts from half a part on; every read day brings a few views of the story page.
  const auto viewsOf = [](const crm::ReadDay& d) { return qint64(1 + d.seconds / 400); };
  struct Span {
    qint64 newUsers = 0, active = 0, reads = 0, views = 0;
    Json toJson() const {
      Json o = Json::object();
      o["new_users"] = newUsers;
      o["active_readers"] = active;
      o["reads"] = reads;
      o["views"] = views;
      return o;
    }
  };
  Span now, prev;
  const bool monthly = days > 62;
  QList<QString> keys;
  QHash<QString, qint64> viewsBy;
  for (QDate d = from; d <= to; d = d.addDays(1)) {
    const QString key =
        monthly ? d.toString(QStringLiteral("yyyy-MM")) : d.toString(QStringLiteral("yyyy-MM-dd"));
    if (!viewsBy.contains(key)) {
      keys.append(key);
      viewsBy.insert(key, 0);
    }
  }
  QHash<qint64, qint64> storyViews;
  qint64 regular = 0, returned = 0, fresh = 0, prevReaders = 0, keptReaders = 0;
  Json list = Json::array();
  const QHash<qint64, CrmStoryInfo> info = crmStoryInfo(ctx);
  for (const crm::Reader& r : crm::readers(ctx)) {
    // Joining is counted apart from reading, so accounts that read nothing are included. The spans
    // do not overlap, so a reader raises at most one of the two counters.
    if (r.joinedDaysAgo >= newest && r.joinedDaysAgo <= oldest) ++now.newUsers;
    if (r.joinedDaysAgo >= prevNewest && r.joinedDaysAgo <= prevOldest) ++prev.newUsers;
    const QList<crm::ReadDay> inNow = readsWithin(r, newest, oldest);
    const QList<crm::ReadDay> inPrev = readsWithin(r, prevNewest, prevOldest);
    // Asks for reading before the previous span; 100000 days back serves as no limit.
    const bool earlier = !readsWithin(r, prevOldest + 1, 100000).isEmpty();
    if (!inPrev.isEmpty()) ++prev.active;
    for (const crm::ReadDay& d : inPrev) {
      prev.views += viewsOf(d);
      // Half of 900 is 450, so a read day of 450 seconds counts and one of 449 does not. Its views
      // count either way: 449 seconds give 2.
      if (d.seconds >= kPartSeconds / 2) ++prev.reads;
    }
    if (!inPrev.isEmpty()) ++prevReaders;
    // Must stay below the previous span's tallies. Leaving earlier would drop the readers who
    // stopped from prevReaders, and retention would come out as 100 whenever it is given.
    if (inNow.isEmpty()) continue;
    ++now.active;
    if (!inPrev.isEmpty()) ++keptReaders;
    qint64 reads = 0;
    for (const crm::ReadDay& d : inNow) {
      const qint64 v = viewsOf(d);
      now.views += v;
      storyViews[d.storyId] += v;
      const QDate day = today.addDays(-d.daysAgo);
      viewsBy[monthly ? day.toString(QStringLiteral("yyyy-MM"))
                      : day.toString(QStringLiteral("yyyy-MM-dd"))] += v;
      if (d.seconds >= kPartSeconds / 2) ++reads;
    }
    now.reads += reads;
    QString type;
    // Reading in the previous span wins over older reading. Each reader who gets here receives
    // exactly one kind, so regular, returned and fresh add up to now.active.
    if (!inPrev.isEmpty()) {
      type = QStringLiteral("regular");
      ++regular;
    } else if (earlier) {
      type = QStringLiteral("returned");
      ++returned;
    } else {
      type = QStringLiteral("new");
      ++fresh;
    }
    Json o = Json::object();
    o["id"] = r.id;
    o["name"] = json::of(r.name);
    o["type"] = json::of(type);
    o["reads"] = reads;
    list.push_back(std::move(o));
  }
  Json readers = Json::object();
  readers["mode"] = "compare";
  readers["regular"] = regular;
  readers["returned"] = returned;
  readers["fresh"] = fresh;
  readers["total"] = now.active;
  readers["list"] = std::move(list);

  Json trend = Json::array();
  for (const QString& key : keys) {
    Json o = Json::object();
    o["key"] = json::of(key);
    o["views"] = viewsBy.value(key);
    trend.push_back(std::move(o));
  }
  QList<qint64> ids = storyViews.keys();
  std::sort(ids.begin(), ids.end(), [&](qint64 a, qint64 b) {
    return storyViews[a] != storyViews[b] ? storyViews[a] > storyViews[b] : a < b;
  });
  Json top = Json::array();
  for (qint64 id : ids) {
    if (top.size() >= 5) break;
    Json o = Json::object();
    o["id"] = id;
    o["title"] = json::of(info.value(id).title);
    o["views"] = storyViews.value(id);
    top.push_back(std::move(o));
  }

  Json fields = Json::object();
  fields["now"] = now.toJson();
  fields["prev"] = prev.toJson();
  fields["prev_from"] = json::of(from.addDays(-days).toString(QStringLiteral("yyyy-MM-dd")));
  fields["prev_to"] = json::of(from.addDays(-1).toString(QStringLiteral("yyyy-MM-dd")));
  // Without readers in the previous span there is no share to give, so retention is left out
  // rather than sent as 0, and the note is empty.
  if (prevReaders > 0) {
    // Scaling by 1000 before rounding and dividing by 10 afterwards keeps one decimal: 2 of 3
    // gives 666.67, then 667, then 66.7.
    fields["retention"] = std::round(double(keptReaders) * 1000.0 / double(prevReaders)) / 10.0;
    fields["retention_note"] = json::of(QStringLiteral("আগের সময়ের %1 জন পাঠকের %2 জন এই সময়েও পড়েছেন।")
                                            .arg(luxBn(prevReaders), luxBn(keptReaders)));
  } else {
    fields["retention_note"] = "";
  }
  fields["readers"] = std::move(readers);
  fields["granularity"] = monthly ? "month" : "day";
  fields["trend"] = std::move(trend);
  fields["top_stories"] = std::move(top);
  return SampleReply::ok(std::move(fields));
}

}  // namespace sample
