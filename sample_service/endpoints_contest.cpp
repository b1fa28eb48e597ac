// The writer sales contest, kept for the run: the writers' side (offer, overview, candidate stories,
// story choice, joining and leaving) and the staff's (switch and rules, contests, standings, saving,
// deleting, removing a participant). Contests of data/general.json give their times either as
// stamps or as days from today, so the demo always has a running contest; the state of each follows
// the clock in Bangladesh time.
#include <QDateTime>
#include <QSet>
#include <algorithm>

#include "endpoints.h"
#include "ledger.h"

namespace sample {
namespace {

// Runs a sales contest between writers, with one static state shared by the writers' calls and the
// staff's. Both entry points call contestSeed before reading it, which loads the contests once and
// turns relative days into stamps. Whether a contest is upcoming, running or ended is never stored
// but worked out from the clock on each call. Sales aren't stored either: the standings count the
// current purchases between start and end, so a newly verified purchase shows at the next call.
// Staff edits and writers' choices change the stored contests in place.
struct ContestState {
  // Set by contestSeed; a fresh state has it false, which is how resetContestState brings the
  // data's contests back.
  bool seeded = false;
  // The switch for the writers' side. While it is off, staff can still read and edit everything.
  bool enabled = true;
  QString rules;
  QList<Json> contests;  // newest first
  // The next id for a contest made by staff. Seeding lifts it above the ids of the data, and it
  // only grows, so a deleted contest's id isn't given out again before a reset.
  qint64 nextId = 100;
};

ContestState& contestState() {
  static ContestState s;
  return s;
}

QDateTime contestBdNow() { return ledger::nowBd(); }

// Year first and zero-padded, so comparing two such texts as strings orders them by time. The
// comparisons of start, end and purchases in this code rest on that.
QString contestNowStamp() { return contestBdNow().toString(QStringLiteral("yyyy-MM-dd HH:mm")); }

// "YYYY-MM-DD HH:MM" from a stamp with a blank or "T" and maybe seconds; "" when it is not one.
QString contestStamp(const QString& text) {
  // Sixteen characters are the date, a separator and the time to the minute. The separator is
  // overwritten with a blank and the rest cut off: "2025-12-29T19:40:00" becomes "2025-12-29
  // 19:40". The last check turns away texts that are long enough but hold no real date, such as a
  // month 13.
  QString t = text.trimmed();
  if (t.size() < 16) return {};
  t[10] = u' ';
  t = t.left(16);
  return QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm")).isValid() ? t : QString();
}

// Returns at once after the first run, so contests that staff changed or deleted don't come back
// from the data.
void contestSeed(SampleContext& ctx) {
  ContestState& s = contestState();
  if (s.seeded) return;
  s.seeded = true;
  const Json& d = json::at(ctx.data(QStringLiteral("general")), "writer_contest");
  s.enabled = json::at(d, "visible") == Json(true);
  s.rules = asText(json::at(d, "rules_text"));
  const QDate today = contestBdNow().date();
  // Each contest is copied, so filling in names and stamps leaves the data itself as it was.
  for (Json c : asList(json::at(d, "contests"))) {
    // The data name each entry's writer and books; who they are comes from the records.
    Json entries = Json::array();
    for (const Json& e : asList(json::at(c, "entries"))) {
      const qint64 writer = asInt(json::at(e, "user_id"));
      const auto who = ledger::person(ctx, writer);
      // An entry whose writer isn't in the records is dropped, and below, a story that can't be
      // found is dropped from its entry; the rest is kept.
      if (!who) continue;
      Json stories = Json::array();
      // Title and price are copied into the entry here. The standings reckon revenue with this
      // stored price, not with the story's price at the time of the call.
      for (const Json& id : asList(json::at(e, "stories")))
        if (const auto story = sampleStory(ctx, asInt(id)))
          stories.push_back({{"story_id", asInt(id)},
                             {"story_title", json::at(*story, "story_title")},
                             {"price", asInt(json::at(*story, "book_price"))}});
      entries.push_back({{"user_id", writer},
                         {"name", json::of(who->name)},
                         {"email", json::of(who->email)},
                         {"stories", std::move(stories)}});
    }
    c["entries"] = std::move(entries);
    // Each end of the contest is handled alone, so one may be a stamp and the other relative. A
    // start_days of -3 with start_time 10:00 gives start_at three days before today at 10:00.
    for (const char* side : {"start", "end"}) {
      const std::string key = std::string(side) + "_days";
      if (!c.contains(key)) continue;
      const QString time = asText(json::at(c, (std::string(side) + "_time").c_str()));
      c[std::string(side) + "_at"] =
          json::of(today.addDays(asInt(c[key])).toString(QStringLiteral("yyyy-MM-dd")) + u' ' + time);
      // The relative fields go once the stamp is made; the offset has been read by then. From here
      // on every contest has the same form.
      c.erase(key);
      c.erase(std::string(side) + "_time");
    }
    // With ids 3 and 120 in the data the next id becomes 121; with small ids only, it stays at
    // 100.
    s.nextId = std::max(s.nextId, idOf(c) + 1);
    // Appended in the data's own order, so the data is expected to list its contests newest first.
    s.contests << c;
  }
}

// The start minute already counts as running and the end minute already as ended. Because the
// answer follows the clock, two calls for the same contest may differ.
QString contestStateOf(const Json& c) {
  const QString now = contestNowStamp();
  if (now < contestStamp(asText(json::at(c, "start_at")))) return QStringLiteral("upcoming");
  if (now < contestStamp(asText(json::at(c, "end_at")))) return QStringLiteral("running");
  return QStringLiteral("ended");
}

// Joining, leaving and changing stories stay open until the start, and after it with late joining.
bool contestOpen(const Json& c) {
  // An ended contest is never open, and late joining must be stored as true; any other value
  // counts as no.
  const QString state = contestStateOf(c);
  return state == QLatin1String("upcoming") ||
         (state == QLatin1String("running") && json::at(c, "allow_late") == Json(true));
}

// Points into the stored list, so edits through it last. Adding or removing a contest may move the
// elements, so look the contest up again after that.
Json* contestById(qint64 id) {
  for (Json& c : contestState().contests)
    if (idOf(c) == id) return &c;
  return nullptr;
}

Json* contestEntryOf(Json& c, qint64 user) {
  // Looks for the key first, because indexing a changeable JSON object with a missing key would
  // add it. The result is null for a writer who hasn't joined, and it stops being valid when the
  // entries array grows or loses an element.
  if (!c.contains("entries") || !c["entries"].is_array()) return nullptr;
  for (Json& e : c["entries"])
    if (asInt(json::at(e, "user_id")) == user) return &e;
  return nullptr;
}

// Sales of a book from the start to the end (or to now): purchases with that status.
qint64 contestCount(SampleContext& ctx, const Json& c, const Json& story, const char* status) {
  const QString from = contestStamp(asText(json::at(c, "start_at")));
  // The earlier of the end and the present. For a contest not yet started this lies before the
  // start, so no purchase can fit and the count is 0.
  const QString to = std::min(contestStamp(asText(json::at(c, "end_at"))), contestNowStamp());
  const qint64 id = asInt(json::at(story, "story_id"));
  qint64 n = 0;
  for (const Json& p : currentPurchases(ctx)) {
    if (asInt(json::at(p, "story_id")) != id || asText(json::at(p, "status")) != QLatin1String(status))
      continue;
    const QString at = contestStamp(asText(json::at(p, "created_at")));
    // The start minute is in and the upper limit is out, which adds 1 or 0. As the limit is the
    // present minute while the contest runs, a purchase made at 14:05 is first counted at 14:06.
    n += at >= from && at < to;
  }
  return n;
}
// Only these sales decide the rank; the pending ones are counted apart and never added to them.
qint64 contestSold(SampleContext& ctx, const Json& c, const Json& story) {
  return contestCount(ctx, c, story, "verified");
}
qint64 contestPending(SampleContext& ctx, const Json& c, const Json& story) {
  return contestCount(ctx, c, story, "pending_review");
}

// The blue tick as the writer has it now.
bool contestWriterVerified(SampleContext& ctx, qint64 user);

// The standings, best first; the staff rows carry e-mail, revenue and stories.
Json contestStandings(SampleContext& ctx, const Json& c, qint64 me, bool staff) {
  // Counts every entry, sorts by sales, then gives ranks and prize places. The flag staff decides
  // which fields a row gets, so e-mail addresses and revenue stay out of the rows writers receive.
  QList<Json> rows;
  for (const Json& e : asList(json::at(c, "entries"))) {
    qint64 sold = 0, pending = 0, revenue = 0;
    Json stories = Json::array();
    for (const Json& st : asList(json::at(e, "stories"))) {
      const qint64 n = contestSold(ctx, c, st);
      sold += n;
      pending += contestPending(ctx, c, st);
      // Verified sales times the price kept in the entry: 3 sold at 120 adds 360.
      revenue += n * asInt(json::at(st, "price"));
      stories.push_back({{"story_title", json::at(st, "story_title")}, {"sold", n}});
    }
    Json row = Json::object();
    row["user_id"] = json::at(e, "user_id");
    row["name"] = json::at(e, "name");
    row["is_verified"] = contestWriterVerified(ctx, asInt(json::at(e, "user_id"))) ? 1 : 0;
    row["sold"] = sold;
    if (staff) {
      row["email"] = json::at(e, "email");
      row["revenue"] = revenue;
      row["pending"] = pending;
      // Has to be read before the next line, which moves the list away.
      row["story_count"] = stories.size();
      row["stories"] = std::move(stories);
    } else if (asInt(json::at(e, "user_id")) == me) {
      // Marks the asking writer's own row, which contestOverview later uses to find the rank.
      // Callers with no such writer pass 0.
      row["is_me"] = true;
    }
    rows << row;
  }
  // The sort is stable, so writers with equal sales keep the order in which they joined. They
  // still get different ranks: sales of 5, 3 and 3 become 1, 2 and 3, the earlier entry ahead.
  std::stable_sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) {
    return asInt(json::at(a, "sold")) > asInt(json::at(b, "sold"));
  });
  Json out = Json::array();
  for (int i = 0; i < rows.size(); ++i) {
    Json row = Json::object();
    row["rank"] = i + 1;
    const std::string prizeKey = "prize_" + std::to_string(i + 1);
    // A prize place needs a rank in the first three, at least one sale and a non-blank prize text
    // for that rank. With three prizes set and sales of 4 and 0, the first row gets place 1 and
    // the second 0.
    const bool prize = i < 3 && asInt(json::at(rows[i], "sold")) > 0 &&
                       !asText(json::at(c, prizeKey.c_str())).trimmed().isEmpty();
    row["prize_place"] = prize ? i + 1 : 0;
    // Adds the counted fields to the rank and place; the two sets share no key, so nothing is
    // overwritten.
    row.update(rows[i]);
    out.push_back(std::move(row));
  }
  return out;
}

// The record as the lists send it, without the run's bookkeeping.
Json contestRecord(const Json& c) {
  // Picks fields by name, so entries with their e-mail addresses don't slip into a reply; only
  // their number is given. The state is worked out at this moment.
  Json r = Json::object();
  for (const char* key : {"id", "title"}) r[key] = json::at(c, key);
  r["state"] = json::of(contestStateOf(c));
  for (const char* key : {"start_at", "end_at", "prize_1", "prize_2", "prize_3", "max_stories", "allow_late"})
    r[key] = json::at(c, key);
  r["participants"] = asList(json::at(c, "entries")).size();
  return r;
}

// The contest a writer sees: the running one, else the next to start.
const Json* contestCurrent() {
  // A running contest wins at once, and if several run, the first in the list is taken. Otherwise
  // the upcoming one with the earliest start is kept; null means there is neither.
  const Json* best = nullptr;
  for (const Json& c : contestState().contests) {
    const QString state = contestStateOf(c);
    if (state == QLatin1String("running")) return &c;
    if (state == QLatin1String("upcoming") &&
        (!best || asText(json::at(c, "start_at")) < asText(json::at(*best, "start_at"))))
      best = &c;
  }
  return best;
}

Json contestPast(SampleContext& ctx) {
  Json out = Json::array();
  for (const Json& c : contestState().contests) {
    if (contestStateOf(c) != QLatin1String("ended")) continue;
    Json winners = Json::array();
    // Counted afresh from the purchases, since winners are never stored. A contest that sold
    // nothing still appears, with an empty list of winners.
    for (const Json& row : contestStandings(ctx, c, 0, false))
      if (asInt(json::at(row, "prize_place")) > 0)
        winners.push_back({{"rank", json::at(row, "rank")},
                           {"name", json::at(row, "name")},
                           {"is_verified", json::at(row, "is_verified")},
                           {"sold", json::at(row, "sold")}});
    out.push_back({{"title", json::at(c, "title")},
                   {"start_at", json::at(c, "start_at")},
                   {"end_at", json::at(c, "end_at")},
                   {"winners", std::move(winners)}});
  }
  return out;
}

// The writer's stories that may enter, as the rules say: published ones with a price of their own.
QList<Json> contestCandidatesOf(SampleContext& ctx, qint64 user) {
  // Serves both the list the writer chooses from and the check in set_stories, so a story that
  // wasn't offered can't be entered by its id either.
  QList<Json> out;
  const Json published = approvedStories(ctx);
  for (const Json& s : published)
    if (asInt(json::at(s, "writer_user_id")) == user &&
        asText(json::at(s, "pricing_type")) == QStringLiteral("পেইড") && asInt(json::at(s, "book_price")) > 0)
      out << s;
  return out;
}

}  // namespace

namespace {

// The first story found for the writer decides, as the mark is read from the stories. A writer
// with no story counts as not verified and is therefore kept out of the contest.
bool contestWriterVerified(SampleContext& ctx, qint64 user) {
  const Json stories = sampleStories(ctx);
  for (const Json& s : asList(stories))
    if (asInt(json::at(s, "writer_user_id")) == user) return isTruthy(json::at(s, "is_verified"));
  return false;
}

SampleReply contestOverview(SampleContext& ctx, const Json& user) {
  const qint64 me = idOf(user);
  Json f = Json::object();
  f["rules_text"] = json::of(contestState().rules);
  // With the switch off or no contest running or upcoming, the reply has a null contest but still
  // carries the rules and the past contests.
  const Json* c = contestState().enabled ? contestCurrent() : nullptr;
  if (!c) {
    f["contest"] = nullptr;
  } else {
    Json r = contestRecord(*c);
    // Stays an empty object for a writer who hasn't joined. That gives joined as false, and the
    // loop over its stories finds nothing, so the sums remain 0.
    Json entry = Json::object();
    for (const Json& e : asList(json::at(*c, "entries")))
      if (asInt(json::at(e, "user_id")) == me) entry = e;
    const bool joined = !entry.empty();
    r["joined"] = joined;
    r["can_select"] = contestOpen(*c);
    Json mine = Json::array();
    qint64 sold = 0, pending = 0;
    for (const Json& st : asList(json::at(entry, "stories"))) {
      const qint64 n = contestSold(ctx, *c, st), p = contestPending(ctx, *c, st);
      sold += n;
      pending += p;
      mine.push_back({{"story_title", json::at(st, "story_title")}, {"sold", n}, {"pending", p}});
    }
    r["my_stories"] = std::move(mine);
    r["my_sold"] = sold;
    r["my_pending"] = pending;
    const Json board = contestStandings(ctx, *c, me, false);
    // Null for a writer who isn't in the standings; set only if a row carries the mark is_me.
    r["my_rank"] = nullptr;
    for (const Json& row : board)
      if (json::at(row, "is_me") == Json(true)) r["my_rank"] = json::at(row, "rank");
    r["leaderboard"] = board;
    f["contest"] = std::move(r);
  }
  f["past"] = contestPast(ctx);
  return SampleReply::ok(std::move(f));
}

}  // namespace

// The new state isn't seeded, so the next call loads the data's contests again and counts relative
// days from that day.
void resetContestState() { contestState() = ContestState(); }

// The checks run from general to particular: login, verified writer, contest, known action, still
// open, joined. Each branch below relies on those before it.
SampleReply writerContest(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  contestSeed(ctx);
  ContestState& s = contestState();
  const QString action = asText(json::at(body, "action"));
  // Only verified writers see the contest.
  const bool writer = roleOf(*user) == QLatin1String("writer") && contestWriterVerified(ctx, idOf(*user));
  // Answered ahead of the refusal below, so an app can ask for any logged-in user and get visible
  // as false instead of an error.
  if (action == QLatin1String("status")) {
    Json f = Json::object();
    f["visible"] = s.enabled && writer;
    return SampleReply::ok(std::move(f));
  }
  if (!writer) return notAllowed();
  if (action == QLatin1String("overview")) return contestOverview(ctx, *user);
  const qint64 me = idOf(*user);
  Json* c = contestById(asInt(json::at(body, "contest_id")));
  // A switched-off contest gives the same answer as one that doesn't exist.
  if (!c || !s.enabled) return SampleReply::fail(QStringLiteral("প্রতিযোগিতাটি পাওয়া যায়নি।"));
  Json* entry = contestEntryOf(*c, me);
  // Works before joining and after closing too, since it only reads; an unjoined writer sees every
  // story as not selected.
  if (action == QLatin1String("candidates")) {
    QSet<qint64> chosen;
    if (entry)
      for (const Json& st : asList(json::at(*entry, "stories")))
        chosen.insert(asInt(json::at(st, "story_id")));
    Json list = Json::array();
    for (const Json& st : contestCandidatesOf(ctx, me))
      list.push_back({{"id", idOf(st)},
                      {"story_title", json::at(st, "story_title")},
                      {"book_price", json::at(st, "book_price")},
                      {"selected", chosen.contains(idOf(st))}});
    Json f = Json::object();
    f["stories"] = std::move(list);
    return SampleReply::ok(std::move(f));
  }
  // Unknown actions are turned away before the time is looked at, so they get a bad-request reply
  // even when the contest has closed.
  if (action != QLatin1String("join") && action != QLatin1String("leave") &&
      action != QLatin1String("set_stories"))
    return badRequest(QStringLiteral("অজানা কাজ।"));
  // Closed has two causes with a message each: the contest is over, or it is running and takes no
  // late entries.
  if (!contestOpen(*c)) {
    return SampleReply::fail(contestStateOf(*c) == QLatin1String("ended")
                                 ? QStringLiteral("এই প্রতিযোগিতা শেষ হয়ে গেছে।")
                                 : QStringLiteral("অংশগ্রহণের সময় শেষ — প্রতিযোগিতা শুরু হয়ে গেছে।"));
  }
  if (action == QLatin1String("join")) {
    // One entry per writer; contestEntryOf and the removal both act on the first match, so a
    // second one would be left behind.
    if (entry) return SampleReply::fail(QStringLiteral("আপনি আগেই অংশগ্রহণ করেছেন।"));
    (*c)["entries"].push_back({{"user_id", me},
                               {"name", json::at(*user, "name")},
                               {"email", json::at(*user, "email")},
                               {"stories", Json::array()}});
    return SampleReply::ok({}, QStringLiteral("🎉 অংশগ্রহণ নিশ্চিত হয়েছে! এবার আপনার গল্প বেছে নিন।"));
  }
  if (!entry) return SampleReply::fail(QStringLiteral("আপনি এই প্রতিযোগিতায় অংশগ্রহণ করেননি।"));
  if (action == QLatin1String("leave")) {
    Json& entries = (*c)["entries"];
    for (auto it = entries.begin(); it != entries.end(); ++it)
      if (asInt(json::at(*it, "user_id")) == me) {
        // Erasing makes the iterator and the entry pointer from above invalid, so the loop must
        // end right here.
        entries.erase(it);
        break;
      }
    return SampleReply::ok({}, QStringLiteral("অংশগ্রহণ বাতিল হয়েছে।"));
  }
  // set_stories
  const Json& ids = json::at(body, "story_ids");
  if (!ids.is_array()) return badRequest(QStringLiteral("গল্পের তালিকা পাওয়া যায়নি।"));
  // A missing, zero or negative limit in the contest means 10 stories.
  const qint64 limit = asInt(json::at(*c, "max_stories")) > 0 ? asInt(json::at(*c, "max_stories")) : 10;
  // Counts the ids as sent, before repeats are dropped: eleven ids with one double are refused at
  // a limit of 10.
  if (qint64(ids.size()) > limit)
    return SampleReply::fail(QStringLiteral("সর্বোচ্চ %1টি গল্প বাছা যাবে।").arg(limit));
  const QList<Json> candidates = contestCandidatesOf(ctx, me);
  Json stories = Json::array();
  QSet<qint64> seen;
  for (const Json& v : ids) {
    const qint64 id = asInt(v);
    // Repeated ids are skipped, otherwise a story entered twice would have its sales counted twice
    // in the standings.
    if (seen.contains(id)) continue;
    seen.insert(id);
    auto it =
        std::find_if(candidates.begin(), candidates.end(), [id](const Json& st) { return idOf(st) == id; });
    // One story that may not enter refuses the whole request. The new list is still a local value
    // at this point, so the writer's earlier choice stands.
    if (it == candidates.end())
      return SampleReply::fail(QStringLiteral("এই গল্পটি প্রতিযোগিতায় দেওয়া যাবে না।"));
    // Title and price are taken from the story as it is now. The finished list replaces the old
    // one, so an empty list of ids clears the choice.
    stories.push_back({{"story_id", id},
                       {"story_title", json::at(*it, "story_title")},
                       {"price", asInt(json::at(*it, "book_price"))}});
  }
  (*entry)["stories"] = std::move(stories);
  return SampleReply::ok({}, QStringLiteral("✅ গল্পের তালিকা সংরক্ষণ হয়েছে।"));
}

// Admins and sub-admins only. These actions ignore both the switch and the contest's state, so
// staff can edit or correct a contest that has ended.
SampleReply adminWriterContest(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  const QString role = roleOf(*user);
  if (role != QLatin1String("admin") && role != QLatin1String("sub_admin")) return notAllowed();
  contestSeed(ctx);
  ContestState& s = contestState();
  const QString action = asText(json::at(body, "action"));
  Json f = Json::object();
  if (action == QLatin1String("settings")) {
    f["enabled"] = s.enabled;
    f["rules_text"] = json::of(s.rules);
    return SampleReply::ok(std::move(f));
  }
  if (action == QLatin1String("set_settings")) {
    // Each setting changes only if it was sent properly: the switch must be a real boolean. For
    // the rules presence alone counts, so an empty text clears them while a missing field keeps
    // them.
    if (json::at(body, "enabled").is_boolean()) s.enabled = json::at(body, "enabled").get<bool>();
    if (body.contains("rules_text")) s.rules = asText(json::at(body, "rules_text"));
    f["enabled"] = s.enabled;
    return SampleReply::ok(std::move(f), QStringLiteral("সংরক্ষণ হয়েছে।"));
  }
  if (action == QLatin1String("list")) {
    Json list = Json::array();
    for (const Json& c : s.contests) {
      Json r = contestRecord(c);
      Json entries = Json::array();
      for (const Json& e : asList(json::at(c, "entries"))) {
        Json titles = Json::array();
        // Titles only; sales aren't counted for the list, which leaves that work to the detail
        // action.
        for (const Json& st : asList(json::at(e, "stories")))
          titles.push_back({{"story_title", json::at(st, "story_title")}});
        entries.push_back({{"user_id", json::at(e, "user_id")},
                           {"name", json::at(e, "name")},
                           {"is_verified", contestWriterVerified(ctx, asInt(json::at(e, "user_id"))) ? 1 : 0},
                           {"email", json::at(e, "email")},
                           {"stories", std::move(titles)}});
      }
      r["entries"] = std::move(entries);
      list.push_back(std::move(r));
    }
    f["contests"] = std::move(list);
    return SampleReply::ok(std::move(f));
  }
  if (action == QLatin1String("detail")) {
    const Json* c = contestById(asInt(json::at(body, "contest_id")));
    if (!c) return SampleReply::fail(QStringLiteral("প্রতিযোগিতাটি পাওয়া যায়নি।"));
    f["contest"] = contestRecord(*c);
    // No writer is asking, hence the 0; the true adds e-mail, revenue, pending sales and stories
    // to the rows.
    f["leaderboard"] = contestStandings(ctx, *c, 0, true);
    f["note"] = "শুধু নিশ্চিত (ভেরিফায়েড) বিক্রি গোনা হয়েছে; যাচাইয়ের অপেক্ষায় থাকা বিক্রি আলাদা দেখানো হলো।";
    return SampleReply::ok(std::move(f));
  }
  if (action == QLatin1String("save")) {
    const QString title = asText(json::at(body, "title")).trimmed();
    // Both times are brought to the same form here, which the comparison of end and start as text
    // below needs. An unreadable time comes back empty and is refused.
    const QString start = contestStamp(asText(json::at(body, "start_at")));
    const QString end = contestStamp(asText(json::at(body, "end_at")));
    if (title.isEmpty()) return SampleReply::fail(QStringLiteral("প্রতিযোগিতার নাম দিন।"));
    if (start.isEmpty() || end.isEmpty()) return SampleReply::fail(QStringLiteral("শুরু ও শেষের সময় দিন।"));
    // Equal times are refused as well, since such a contest would never be in the running state.
    if (end <= start) return SampleReply::fail(QStringLiteral("শেষের সময় শুরুর পরে হতে হবে।"));
    const qint64 id = asInt(json::at(body, "id"));
    Json* c = nullptr;
    // An id above zero edits that contest and fails if it is gone; otherwise a new one is made.
    // All checks on title and times lie before this, so a refused request never leaves a half-made
    // contest in the list.
    if (id > 0) {
      c = contestById(id);
      if (!c) return SampleReply::fail(QStringLiteral("প্রতিযোগিতাটি পাওয়া যায়নি।"));
    } else {
      // Goes to the front to keep the list newest first. The empty entries array is there so that
      // joining has something to append to. The pointer is taken after the insertion, as that may
      // move the elements.
      s.contests.prepend({{"id", s.nextId++}, {"entries", Json::array()}});
      c = &s.contests.first();
    }
    (*c)["title"] = json::of(title);
    (*c)["start_at"] = json::of(start);
    (*c)["end_at"] = json::of(end);
    // A prize that wasn't sent is stored as empty, and contestStandings then gives no prize place
    // for that rank.
    for (const char* key : {"prize_1", "prize_2", "prize_3"})
      (*c)[key] = json::of(asText(json::at(body, key)).trimmed());
    // Zero, negative or missing falls back to 10. A lower limit applies to later choices only;
    // stories already entered stay.
    const qint64 most = asInt(json::at(body, "max_stories"));
    (*c)["max_stories"] = most > 0 ? most : 10;
    (*c)["allow_late"] = json::at(body, "allow_late") == Json(true);
    return SampleReply::ok({}, id > 0 ? QStringLiteral("প্রতিযোগিতা আপডেট হয়েছে।")
                                      : QStringLiteral("নতুন প্রতিযোগিতা তৈরি হয়েছে।"));
  }
  if (action == QLatin1String("delete")) {
    const qint64 id = asInt(json::at(body, "id"));
    const auto before = s.contests.size();
    // The entries live inside the contest and go with it. An unchanged size afterwards shows that
    // no contest had this id.
    s.contests.removeIf([id](const Json& c) { return idOf(c) == id; });
    if (s.contests.size() == before) return SampleReply::fail(QStringLiteral("প্রতিযোগিতাটি পাওয়া যায়নি।"));
    return SampleReply::ok({}, QStringLiteral("প্রতিযোগিতা মুছে ফেলা হয়েছে।"));
  }
  if (action == QLatin1String("remove_entry")) {
    Json* c = contestById(asInt(json::at(body, "contest_id")));
    const qint64 userId = asInt(json::at(body, "user_id"));
    if (!c || !contestEntryOf(*c, userId))
      return SampleReply::fail(QStringLiteral("অংশগ্রহণকারী পাওয়া যায়নি।"));
    Json& entries = (*c)["entries"];
    // Only the first match is erased, and the loop ends there because the iterator is no longer
    // valid. The writer may join again as long as the contest is open.
    for (auto it = entries.begin(); it != entries.end(); ++it)
      if (asInt(json::at(*it, "user_id")) == userId) {
        entries.erase(it);
        break;
      }
    return SampleReply::ok({}, QStringLiteral("অংশগ্রহণকারী বাদ দেওয়া হয়েছে।"));
  }
  return badRequest(QStringLiteral("অজানা কাজ।"));
}

}  // namespace sample
