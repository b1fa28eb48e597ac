// The staff work report: the platform's figures of a week, month or year (made up, but the same for
// the same period every time) and the work checklists of the admins and sub-admins, kept for the run.
#include <QDate>
#include <map>
#include <set>
#include <string_view>
#include <tuple>

#include "core/clock.h"
#include "crm_sample.h"
#include "endpoints.h"
#include "ledger.h"
#include "services/review_episode.h"

namespace sample {
namespace {

// Both ranges include their last day, and prevTo is the day before from. The first days do double
// duty: `from` and `prevFrom` seed the made-up figures and form part of the checklist keys.
struct ReportPeriod {
  QString key;  // "week", "month" or "year"
  QDate from, to, prevFrom, prevTo;
};

QDate todayInDhaka() { return ledger::todayBd(); }

// This one form serves the reply, the dice seeds and the checklist keys. Changing it would give
// every period other figures, and a stored checklist is found only by the same text it was saved
// under.
QString ymd(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// The period that holds `date` (its own form per key); the current one when the date is empty or
// unreadable. Weeks run Monday to Sunday.
ReportPeriod periodFor(QString key, const QString& date) {
  const QDate today = todayInDhaka();
  ReportPeriod p;
  if (key == QLatin1String("month")) {
    // A month arrives as "2024-05" and gets its first day appended. A full date such as
    // "2024-05-17" turns into "2024-05-17-01", fails to parse and falls back to the current month.
    QDate d = QDate::fromString(date + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) d = QDate(today.year(), today.month(), 1);
    p.from = d;
    // Going one month on and one day back finds the last day whatever the month's length:
    // 2024-02-01 becomes 2024-03-01, then 2024-02-29.
    p.to = d.addMonths(1).addDays(-1);
    p.prevFrom = d.addMonths(-1);
    p.prevTo = d.addDays(-1);
  } else if (key == QLatin1String("year")) {
    bool ok = false;
    const int y = date.toInt(&ok);
    // Text that is no number, or a year outside 1900 to 9999, gives the current year.
    const int year = ok && y >= 1900 && y <= 9999 ? y : today.year();
    p.from = QDate(year, 1, 1);
    p.to = QDate(year, 12, 31);
    p.prevFrom = QDate(year - 1, 1, 1);
    p.prevTo = QDate(year - 1, 12, 31);
  } else {
    // Any other key, the empty one included, is rewritten to "week", so p.key holds one of three
    // values and the same week can't be stored under two keys.
    key = QStringLiteral("week");
    QDate d = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) d = today;
    // dayOfWeek runs from 1 for Monday to 7 for Sunday. A Wednesday (3) goes back two days and a
    // Sunday (7) six, both to the Monday of their week.
    p.from = d.addDays(1 - d.dayOfWeek());
    p.to = p.from.addDays(6);
    p.prevFrom = p.from.addDays(-7);
    p.prevTo = p.from.addDays(-1);
  }
  p.key = key;
  return p;
}

// A small generator seeded by the period, so a period always shows the same figures.
struct Dice {
  quint32 state;
  explicit Dice(const QString& seed) : state(qHash(seed) | 1u) {}
  int next(int lo, int hi) {
    // The unsigned arithmetic wraps at 32 bits, which is well defined. The low bits of such a
    // generator repeat in short cycles, so the top 24 are used. Both ends can come up: next(2, 6)
    // takes a remainder of 0 to 4 and adds 2. hi must not be below lo.
    state = state * 1664525u + 1013904223u;
    return lo + int((state >> 8) % quint32(hi - lo + 1));
  }
};

// The ranges in figuresOf are per week; this factor stretches a draw to the length of the period.
double periodScale(const QString& key) {
  if (key == QLatin1String("month")) return 4.2;
  if (key == QLatin1String("year")) return 48;
  return 1;
}

Json figuresOf(const QString& key, const QDate& from) {
  // The seed is the key plus the first day, so a week and a month that start on the same day still
  // get different figures.
  Dice dice(key + ymd(from));
  const double k = periodScale(key);
  // The product is cut, not rounded: a draw of 3 for a month is 12.6 and gives 12.
  auto n = [&](int lo, int hi) { return qint64(dice.next(lo, hi) * k); };
  Json f = Json::object();
  // A period that hasn't begun gets four zeros and none of the other keys, so whoever reads the
  // reply must cope with their absence.
  if (from > todayInDhaka()) {
    for (const char* name : {"stories_approved", "episodes_approved", "stories_new", "episodes_new"})
      f[name] = 0;
    return f;
  }
  // Counts by their range per week; the approval time in hours with a tenth; days with uploads.
  struct Range {
    const char* key;
    int lo, hi;
  };
  static const Range ranges[] = {
      {"stories_approved", 2, 6},    {"episodes_approved", 14, 40},  {"stories_new", 3, 9},
      {"episodes_new", 20, 55},      {"reviewed_stories", 3, 8},     {"reviewed_episodes", 18, 45},
      {"revision_stories", 0, 3},    {"revision_episodes", 2, 9},    {"to_editor_stories", 1, 5},
      {"to_editor_episodes", 6, 20}, {"edit_done_stories", 1, 4},    {"edit_done_episodes", 5, 18},
      {"new_writers", 1, 5},         {"avg_approve_hours", 80, 420}, {"active_writers", 6, 14},
      {"publish_days", 4, 7},        {"new_users", 25, 90},          {"active_readers", 180, 420},
  };
  // Each row takes the next draw, so the order of the table is part of the result: moving or
  // inserting a row changes the figures of those after it. The string_view comparisons compare the
  // text of the keys, not their pointers. The approval time is an average and isn't scaled: 80 to
  // 420 becomes 8.0 to 42.0 hours.
  for (const Range& r : ranges) {
    if (r.key == std::string_view("avg_approve_hours"))
      f[r.key] = dice.next(r.lo, r.hi) / 10.0;
    else if (r.key == std::string_view("publish_days"))
      f[r.key] = std::min<qint64>(n(r.lo, r.hi), key == QLatin1String("week") ? 7 : 366);
    else
      f[r.key] = n(r.lo, r.hi);
  }
  return f;
}

// Where the pipeline's episodes wait now, by stage: the desk's own records.
Json queueOf(SampleContext& ctx) {
  const QDateTime now = ledger::nowBd();
  // `stories` is a set, so a story with several waiting episodes counts once. `oldest` stays
  // invalid until a row with a readable time turns up, and story and episode always belong to that
  // same row.
  struct Stage {
    qint64 episodes = 0, late = 0;
    std::set<qint64> stories;
    QDateTime oldest;
    QString story, episode;
  };
  std::map<QString, Stage> stages;
  // Touching each key creates its entry, so the four stages are in the reply even when nothing
  // waits there. Rows with another tab key are skipped below.
  for (const QString& key :
       {QStringLiteral("reviewer"), QStringLiteral("editor"), QStringLiteral("cm"), QStringLiteral("writer")})
    stages[key];
  for (const Json& r : reviewEpisodes(ctx)) {
    const auto it = stages.find(tabKeyFor(r));
    if (it == stages.end()) continue;
    Stage& st = it->second;
    ++st.episodes;
    st.stories.insert(asInt(json::at(r, "story_id")));
    // The time of entering the stage comes first, then the time of submission. A row with neither
    // still counts among the episodes and stories, but can't be late or the oldest.
    QDateTime since = ledger::parseStamp(asText(json::at(r, "stage_since")));
    if (!since.isValid()) since = ledger::parseStamp(asText(json::at(r, "submitted_at")));
    if (!since.isValid()) continue;
    // daysTo counts the midnights passed, not full 24 hours. From the 1st at 23:00 to the 6th at
    // 01:00 is 5 and not yet late; on the 7th it is 6 and late.
    st.late += since.daysTo(now) > 5;
    if (!st.oldest.isValid() || since < st.oldest) {
      st.oldest = since;
      st.story = asText(json::at(r, "story_title"));
      st.episode = asText(json::at(r, "episode_subtitle"));
    }
  }
  Json q = Json::object();
  // oldest_days is 0 both for an empty stage and for one whose oldest episode came today; the
  // episode count tells them apart.
  for (const auto& [key, st] : stages)
    q[json::str(key)] = Json{{"episodes", st.episodes},
                             {"stories", qint64(st.stories.size())},
                             {"oldest_days", st.oldest.isValid() ? st.oldest.daysTo(now) : 0},
                             {"oldest_story", json::str(st.story)},
                             {"oldest_episode", json::str(st.episode)},
                             {"late", st.late}};
  return q;
}

// The figures the records hold for a period: people who joined, readers who read, stories and parts
// published.
void recordFigures(SampleContext& ctx, Json& f, const QDate& from, const QDate& to) {
  // A future period keeps the zeros from figuresOf, and new_users and active_readers stay out of
  // it.
  if (f.value("stories_approved", Json(0)) == Json(0) && from > ledger::todayBd()) return;
  qint64 joined = 0;
  for (const ledger::Person& p : ledger::people(ctx))
    joined += p.joined.isValid() && p.joined.date() >= from && p.joined.date() <= to;
  // A set of user ids, so a reader with many sessions in the period counts once.
  std::set<qint64> readers;
  for (const ledger::Session& x : ledger::sessions(ctx))
    if (x.at.date() >= from && x.at.date() <= to) readers.insert(x.user);
  qint64 stories = 0, parts = 0;
  for (const Json& st : approvedStories(ctx)) {
    const QDate on = ledger::parseStamp(asText(json::at(st, "approved_at"))).date();
    // An unreadable approval time gives an invalid date, which Qt sorts before every valid one, so
    // the story drops out here.
    if (on < from || on > to) continue;
    ++stories;
    // Parts follow their story: all that partsOf returns count in the period in which the story
    // was approved.
    parts += qint64(ledger::partsOf(ctx, idOf(st)).size());
  }
  f["new_users"] = joined;
  f["active_readers"] = qint64(readers.size());
  f["stories_approved"] = stories;
  f["episodes_approved"] = parts;
}

Json trendOf(const ReportPeriod& p) {
  // The "trend" prefix gives this series its own run of numbers, apart from that of figuresOf.
  Dice dice(QStringLiteral("trend") + p.key + ymd(p.from));
  const QDate today = todayInDhaka();
  Json list = Json::array();
  if (p.key == QLatin1String("year")) {
    for (int m = 1; m <= 12; ++m) {
      const QDate first(p.from.year(), m, 1);
      list.push_back(Json{{"k", json::str(first.toString(QStringLiteral("yyyy-MM")))},
                          {"uploads", first > today ? 0 : dice.next(60, 160)}});
    }
    return list;
  }
  // Days ahead show 0 without taking a draw. As they come last, the days already shown keep their
  // numbers when a new day arrives.
  for (QDate d = p.from; d <= p.to; d = d.addDays(1))
    list.push_back(Json{{"k", json::str(ymd(d))}, {"uploads", d > today ? 0 : dice.next(0, 9)}});
  return list;
}

// Decides who may call both endpoints, which accounts are seeded and who appears in the list of
// people.
bool keepsChecklists(const Json& user) {
  const QString r = roleOf(user);
  return r == QLatin1String("admin") || r == QLatin1String("sub_admin");
}

// The name is copied when the checklist is saved, so a later change to the account's name doesn't
// alter it.
struct StoredChecklist {
  Json data;
  QString fillerName;
  QString updatedAt;
};

// Checklists by (user id, period key, first day).
using ChecklistKey = std::tuple<qint64, QString, QString>;
// The flag and the map live in one object so that a reset clears them together. With the map alone
// cleared, the seeds would not come back.
struct ChecklistState {
  bool seeded = false;
  std::map<ChecklistKey, StoredChecklist> stored;
};
ChecklistState& checklistState() {
  static ChecklistState state;
  return state;
}
std::map<ChecklistKey, StoredChecklist>& storedChecklists() { return checklistState().stored; }

QString nowStamp() {
  // Six hours are added to a UTC time and the result is printed without a zone, so the text reads
  // as Bangladesh time: 18:30 UTC becomes 00:30 of the next day.
  return QDateTime::fromMSecsSinceEpoch(Clock::nowMs(), Qt::UTC)
      .addSecs(6 * 3600)
      .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Last week's checklists of the demo admin and sub-admin, so carried targets show at once.
void seedChecklists(SampleContext& ctx) {
  // Seeding assigns straight into the map, so a second run would overwrite a checklist someone had
  // since saved for last week. The flag prevents that until the next reset.
  if (checklistState().seeded) return;
  checklistState().seeded = true;
  // Built with periodFor so that the key matches later lookups: this first day is the prevFrom of
  // the current week, where workChecklist looks for "previous".
  const ReportPeriod last = periodFor(QStringLiteral("week"), ymd(todayInDhaka().addDays(-7)));
  for (const Json& account : ctx.accounts()) {
    if (!keepsChecklists(account)) continue;
    Json c = Json::object();
    c["s1"] =
        Json::array({Json{{"t", "১০"}, {"a", "৮"}, {"ok", false}, {"n", "দুই দিন ছবি তৈরিতে দেরি হয়েছে"}},
                     Json{{"t", "৭"}, {"a", "৭"}, {"ok", true}, {"n", ""}},
                     Json{{"t", "৭"}, {"a", "৬"}, {"ok", false}, {"n", "শুক্রবার পোস্ট যায়নি"}}});
    c["s1_other"] = "লাইভ আলোচনা";
    c["s3"] = Json::array({Json{{"t", "৫"}, {"a", ""}}, Json{{"t", "৮"}, {"a", ""}}});
    c["s4"] = Json::array({Json{{"p", "৩"}, {"a", "৪.৫"}}, Json{{"p", "১"}, {"a", "২"}}});
    c["s5"] = Json::array({Json{{"t", "৬০"}}, Json{{"t", "৩০০"}}});
    c["extra"] = "পরের সপ্তাহে লেখকদের জন্য একটি নির্দেশিকা তৈরি হবে।";
    c["review_date"] = json::str(ymd(last.to));
    storedChecklists()[{idOf(account), last.key, ymd(last.from)}] =
        StoredChecklist{c, asText(json::at(account, "name")), ymd(last.to) + QStringLiteral(" 18:30:00")};
  }
}

}  // namespace

// The saved checklists go too, and the next permitted workChecklist call seeds afresh.
void resetWorkReportState() { checklistState() = ChecklistState(); }

SampleReply getWorkReport(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  if (!keepsChecklists(*user)) return notAllowed();
  const ReportPeriod p = periodFor(asText(json::at(body, "period")), asText(json::at(body, "date")));
  Json f = Json::object();
  f["period"] = json::str(p.key);
  f["from"] = json::str(ymd(p.from));
  f["to"] = json::str(ymd(p.to));
  f["prev_from"] = json::str(ymd(p.prevFrom));
  f["prev_to"] = json::str(ymd(p.prevTo));
  f["now"] = figuresOf(p.key, p.from);
  // Seeded by the earlier period's own first day, so these are the figures that period shows as
  // "now" when it is opened itself.
  f["prev"] = figuresOf(p.key, p.prevFrom);
  // Must follow figuresOf: it overwrites four of the made-up figures with counted ones, and its
  // test for a future period reads the zeros set there.
  recordFigures(ctx, f["now"], p.from, p.to);
  recordFigures(ctx, f["prev"], p.prevFrom, p.prevTo);
  Dice dice(QStringLiteral("readers") + ymd(p.from));
  // Regular readers: the CRM's group as of the period's last day.
  qint64 regular = 0;
  // A period still running, or one ahead, is judged as of today rather than by a last day that
  // hasn't come.
  const QDate asOf = std::min(p.to, ledger::todayBd());
  for (const crm::Reader& r : crm::readers(ctx))
    regular += crm::lifecycleOf(r, asOf) == QLatin1String("regular");
  f["readers"] = Json{{"regular", regular}};
  f["queue"] = queueOf(ctx);
  // Braced lists are evaluated left to right, so the draws here and for the quiet writers follow
  // the order of the text. Reordering the rows changes the numbers.
  f["top_writers"] =
      Json::array({Json{{"name", "অনন্যা দাস"}, {"episodes", dice.next(6, 12)}, {"stories", 2}},
                   Json{{"name", "সুমন চৌধুরী"}, {"episodes", dice.next(4, 8)}, {"stories", 1}},
                   Json{{"name", "মেহেরুন নেসা"}, {"episodes", dice.next(2, 5)}, {"stories", 1}}});
  f["quiet_writers"] = Json::array({Json{{"name", "তমাল বসু"}, {"prev_episodes", dice.next(3, 6)}},
                                    Json{{"name", "রফিকুল ইসলাম"}, {"prev_episodes", dice.next(1, 4)}}});
  f["trend"] = trendOf(p);
  return SampleReply::ok(std::move(f));
}

SampleReply workChecklist(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  if (!keepsChecklists(*user)) return notAllowed();
  // Has to come before the save below, or seeding on a later call could replace what was just
  // stored.
  seedChecklists(ctx);
  const qint64 me = idOf(*user);
  const ReportPeriod p = periodFor(asText(json::at(body, "period")), asText(json::at(body, "date")));
  const QString action = asText(json::at(body, "action"));
  if (action == QLatin1String("save")) {
    const Json& data = json::at(body, "data");
    if (!data.is_object()) return badRequest(QStringLiteral("চেকলিস্টের তথ্য পাওয়া যায়নি।"));
    // Saved under the caller's own id; a user_id in the request has no effect here, so nobody
    // fills in another's checklist. A second save for the same period replaces the first as a
    // whole.
    storedChecklists()[{me, p.key, ymd(p.from)}] =
        StoredChecklist{data, asText(json::at(*user, "name")), nowStamp()};
    return SampleReply::ok(Json::object(), QStringLiteral("চেকলিস্ট সংরক্ষণ হয়েছে।"));
  }
  if (action != QLatin1String("get")) return badRequest(QStringLiteral("অজানা কাজ।"));

  Json people = Json::array();
  for (const Json& account : ctx.accounts()) {
    if (!keepsChecklists(account)) continue;
    people.push_back(Json{{"user_id", idOf(account)},
                          {"name", json::at(account, "name")},
                          {"role", json::at(account, "role")}});
  }
  // A user_id that isn't above zero means the caller's own checklist.
  const qint64 asked = asInt(json::at(body, "user_id"));
  const qint64 target = asked > 0 ? asked : me;
  bool known = false;
  for (const Json& person : people) known = known || asInt(json::at(person, "user_id")) == target;
  // Admins read everyone's checklist; a sub-admin only their own.
  if (!known || (target != me && roleOf(*user) != QLatin1String("admin"))) return notAllowed();

  Json f = Json::object();
  f["period"] = json::str(p.key);
  f["from"] = json::str(ymd(p.from));
  f["to"] = json::str(ymd(p.to));
  f["me"] = Json{{"user_id", me}, {"name", json::at(*user, "name")}};
  f["is_mine"] = target == me;
  f["target_user_id"] = target;
  const auto& store = storedChecklists();
  // The lookup uses find, so asking for a checklist that was never saved doesn't create an empty
  // one.
  const auto found = store.find({target, p.key, ymd(p.from)});
  f["saved"] = found != store.end();
  // Whose checklist it is: whoever filled it, else the person it belongs to.
  QString targetName;
  for (const Json& person : people)
    if (asInt(json::at(person, "user_id")) == target) targetName = asText(json::at(person, "name"));
  f["filler_name"] = json::str(found != store.end() ? found->second.fillerName : targetName);
  if (found != store.end()) f["updated_at"] = json::str(found->second.updatedAt);
  // The list is moved away here, so this must stay after the loops that check the target and find
  // the name.
  f["list"] = std::move(people);
  if (found != store.end()) f["data"] = found->second.data;
  // The preceding period of the same kind: a week looks back to last week, a month to last month.
  // It is sent even when nothing is saved yet for the current period.
  const auto before = store.find({target, p.key, ymd(p.prevFrom)});
  if (before != store.end()) f["previous"] = before->second.data;
  return SampleReply::ok(std::move(f));
}

}  // namespace sample
