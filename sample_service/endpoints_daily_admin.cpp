// admin_daily_quotes.php: the staff side of the line of the day. Besides the data's lines and this
// run's submissions, a dozen contributors of the sample (not accounts) have lines of their own at
// fixed distances before today. Today's line is the one the home card shows. Pages of ten; deletions live for
// the run.
#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <set>

#include "core/clock.h"
#include "endpoints.h"

namespace sample {
namespace {

// Answers staff requests about the daily lines: totals, pausing, submitters, a filtered list and
// deletion. For each request that passes the role check, dailyAdminLines builds the full list
// afresh from the fixed seeds and runDailyQuotes, then lays the run's deletions and promotions
// over it. The reading actions work from that list. Deletions and promotions live in
// dailyAdminState() and show from the next request on, not in the list already built. Dates count
// back from a day that begins at 18:00 UTC, and stamps are text whose alphabetical order is also
// their time order.
constexpr int kDailyAdminPageSize = 10;

struct DailyContributor {
  qint64 id;
  const char* name;
  const char* email;
  const char* role;
};

// The seeds refer to these people by id. A seed whose userId is not here falls through dailyAuthor
// to the accounts, and then to its placeholder reader.
const DailyContributor kDailyContributors[] = {
    {601, "নুসরাত জাহান", "nusrat@vellumo.test", "reader"},
    {602, "ইমরান খান", "imran@vellumo.test", "writer"},
    {603, "সাবরিনা আক্তার", "sabrina@vellumo.test", "reader"},
    {604, "তৌহিদুল ইসলাম", "touhid@vellumo.test", "reader"},
    {605, "মৌমিতা সরকার", "moumita@vellumo.test", "editor"},
    {606, "রাশেদ মাহমুদ", "rashed@vellumo.test", "reader"},
    {607, "জান্নাতুল ফেরদৌস", "jannat@vellumo.test", "moderator"},
    {608, "অর্ণব দাস", "arnob@vellumo.test", "writer"},
    {609, "শারমিন সুলতানা", "sharmin@vellumo.test", "reader"},
    {610, "কামরুল হাসান", "kamrul@vellumo.test", "reviewer"},
    {611, "প্রিয়াঙ্কা বিশ্বাস", "priyanka@vellumo.test", "reader"},
    {612, "সাকিব আল মামুন", "sakib@vellumo.test", "pd_curator"},
};

// Days are stored as distances and not dates, so the sample looks equally fresh whenever it runs.
struct DailyLineSeed {
  qint64 id;
  qint64 userId;
  const char* story;
  const char* text;
  // Must point at a string, even an empty one, because dailyAdminLines reads its first character
  // without a null test.
  const char* shownAs;  // empty: the contributor's name
  int submittedDaysAgo;
  int shownDaysAgo;  // -1: waiting in the queue
  int reactions;
};

// Ids 1001 to 1012 were shown one per day, 1 to 12 days ago, so no seed is today's line by itself.
// Ids 1013 to 1030 wait with -1, and a seed can become today's line only by promotion.
const DailyLineSeed kDailyLineSeeds[] = {
    {1001, 601, "নদীর ওপারে আলো", "যে ঘাটে নৌকা বাঁধা থাকে, সেখানেই সবচেয়ে বেশি ঢেউ লাগে।", "", 40, 1, 18},
    {1002, 602, "শেষ ট্রেনের যাত্রী", "স্টেশনের ঘড়ি থেমে থাকলেও মানুষ ঠিকই সময় মতো চলে যায়।", "", 38, 2, 32},
    {1003, 603, "মেঘলা দুপুরের চিঠি", "চিঠির শেষ লাইনটাই সবচেয়ে দেরিতে লেখা হয়।", "সাবরিনা", 37, 3, 9},
    {1004, 604, "শেষ ট্রেনের যাত্রী", "অচেনা শহরে প্রথম চায়ের কাপটাই বন্ধু হয়ে যায়।", "", 35, 4, 0},
    {1005, 605, "কুয়াশার গ্রাম", "কুয়াশা সরে গেলে পথটা আগের চেয়ে ছোট মনে হয়।", "", 33, 5, 21},
    {1006, 606, "নদীর ওপারে আলো", "মা বলতেন, ভাত ঠান্ডা হলেও হাতের ছোঁয়া গরম থাকে।", "রাশেদ", 31, 6, 44},
    {1007, 607, "বৃষ্টিভেজা বর্ণমালা", "অক্ষর শেখার দিন থেকেই আমরা অপেক্ষা করতে শিখি।", "", 30, 7, 5},
    {1008, 608, "কুয়াশার গ্রাম", "পুরোনো বাড়ির দেয়ালে সবার উচ্চতা দাগ কাটা থাকে, শুধু বড়দের নয়।", "", 28, 8, 12},
    {1009, 609, "মেঘলা দুপুরের চিঠি", "যে কথা বলা হয়নি, সেটাই সবচেয়ে বেশি মনে থাকে।", "", 27, 9, 27},
    {1010, 610, "বৃষ্টিভেজা বর্ণমালা", "বৃষ্টি থামলে টিনের চালে একটা নীরব গান বাজে।", "", 25, 10, 3},
    {1011, 611, "নদীর ওপারে আলো", "আলো কখনো একা আসে না, সঙ্গে ছায়াও আনে।", "প্রিয়াঙ্কা", 24, 11, 16},
    {1012, 612, "শেষ ট্রেনের যাত্রী", "ফেরার টিকিট পকেটে থাকলে যাত্রা অনেক হালকা লাগে।", "", 22, 12, 0},
    {1013, 601, "কুয়াশার গ্রাম", "শীতের সকালে রোদটাও যেন অতিথির মতো আসে।", "", 20, -1, 0},
    {1014, 602, "মেঘলা দুপুরের চিঠি", "ডাকপিয়নের সাইকেলের ঘণ্টা শুনলে আজও বুক ধক করে ওঠে।", "", 19, -1, 0},
    {1015, 603, "বৃষ্টিভেজা বর্ণমালা", "খাতার মার্জিনেই লুকিয়ে থাকে সবচেয়ে সত্যি কথাগুলো।", "", 18, -1, 0},
    {1016, 601, "শেষ ট্রেনের যাত্রী", "প্ল্যাটফর্মে দাঁড়িয়ে থাকা মানুষটাই সবচেয়ে বেশি দূরে যায়।", "নুসরাত", 17, -1, 0},
    {1017, 604, "নদীর ওপারে আলো", "নদী কখনো পেছনে ফেরে না, তবু সব ঘাট মনে রাখে।", "", 16, -1, 0},
    {1018, 605, "মেঘলা দুপুরের চিঠি", "ভালোবাসার চিঠিতে বানান ভুল কেউ খোঁজে না।", "", 15, -1, 0},
    {1019, 606, "কুয়াশার গ্রাম", "উঠোনের শিউলি ঝরে পড়লেও গন্ধটা থেকে যায়।", "", 14, -1, 0},
    {1020, 608, "বৃষ্টিভেজা বর্ণমালা", "প্রথম লেখা গল্পটা কখনো শেষ হয় না, শুধু থেমে থাকে।", "", 12, -1, 0},
    {1021, 609, "নদীর ওপারে আলো", "সাঁকো পার হতে ভয় লাগে, কিন্তু ওপারে দাঁড়ালে হাসি পায়।", "", 11, -1, 0},
    {1022, 610, "শেষ ট্রেনের যাত্রী", "জানালার পাশের সিটটা সবাই চায়, কিন্তু বাইরে তাকায় অল্প কেউ।", "", 10, -1, 0},
    {1023, 611, "মেঘলা দুপুরের চিঠি", "দুপুরের ঘুম ভাঙলে মনে হয় সারা পৃথিবী কোথাও চলে গেছে।", "", 9, -1, 0},
    {1024, 612, "কুয়াশার গ্রাম", "হারিকেনের আলোয় পড়া বইয়ের পাতা আজও একটু হলুদ লাগে।", "", 8, -1, 0},
    {1025, 602, "নদীর ওপারে আলো", "যে মাঝি গান গায়, তার নৌকা কখনো একা চলে না।", "ইমরান খান", 7, -1, 0},
    {1026, 607, "শেষ ট্রেনের যাত্রী", "শেষ ট্রেন চলে গেলে স্টেশনটা নিজের সঙ্গে কথা বলে।", "", 6, -1, 0},
    {1027, 603, "কুয়াশার গ্রাম", "মাটির রাস্তায় পায়ের ছাপ বৃষ্টি পর্যন্তই টেকে।", "", 5, -1, 0},
    {1028, 609, "বৃষ্টিভেজা বর্ণমালা", "স্লেটে লেখা প্রথম নামটা মুছে গেলেও হাত ভোলে না।", "", 3, -1, 0},
    {1029, 606, "মেঘলা দুপুরের চিঠি", "খামের ওপর ঠিকানা বদলায়, মনের ঠিকানা বদলায় না।", "", 2, -1, 0},
    {1030, 604, "নদীর ওপারে আলো", "ভোরের প্রথম নৌকাটা সবসময় একটু বেশি ধীরে চলে।", "", 0, -1, 0},
};

// Only ids are kept. The lines themselves are rebuilt on every request, so an id in one of these
// sets is what makes a change last.
struct DailyAdminState {
  std::set<qint64> deleted;
  // Lines brought forward to today when today's line was deleted.
  std::set<qint64> promoted;
};

// Built on the first call and returned by reference, so that callers change the one shared copy.
DailyAdminState& dailyAdminState() {
  static DailyAdminState s;
  return s;
}

// Shifts UTC by six hours before taking the date, so the day turns at 18:00 UTC. At 20:30 UTC on
// the 4th it is 02:30 on the 5th here, and the 5th is returned.
QDate dailyAdminToday() { return Clock::nowUtc().addSecs(6 * 3600).date(); }

// Month, day, hour and minute are padded with zeros to a fixed width, which lets the sorts below
// compare stamps as plain text. Hour 9 and minute 5 give "09:05:00"; without the padding, "9:05"
// would sort after "10:00".
QString dailyStamp(int daysAgo, int hour, int minute) {
  return dailyAdminToday().addDays(-daysAgo).toString(QStringLiteral("yyyy-MM-dd")) +
         QStringLiteral(" %1:%2:00").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

// Who a line's user is: a contributor of the sample or an account.
Json dailyAuthor(SampleContext& ctx, qint64 userId) {
  // The contributors are tried first, so their ids win over an account with the same number. An id
  // found in neither place still gets a complete record, so callers need no missing-author case.
  for (const DailyContributor& c : kDailyContributors)
    if (c.id == userId) return Json{{"id", c.id}, {"name", c.name}, {"email", c.email}, {"role", c.role}};
  if (auto u = ctx.publicUser(userId))
    return Json{{"id", userId},
                {"name", json::at(*u, "name")},
                {"email", json::at(*u, "email")},
                {"role", json::at(*u, "role")}};
  return Json{{"id", userId}, {"name", "অজানা পাঠক"}, {"email", ""}, {"role", "reader"}};
}

// Every line that is not deleted, with its submitter and queue place, newest submission first.
QList<Json> dailyAdminLines(SampleContext& ctx) {
  QList<Json> out;
  const QString today = dailyAdminToday().toString(QStringLiteral("yyyy-MM-dd"));
  for (const DailyLineSeed& s : kDailyLineSeeds) {
    Json q = Json::object();
    q["id"] = s.id;
    q["user_id"] = s.userId;
    q["story_title"] = s.story;
    q["quote_text"] = s.text;
    // The name chosen for the line wins. Only an empty one is replaced by the contributor's name.
    q["display_name"] = *s.shownAs ? Json(s.shownAs) : json::at(dailyAuthor(ctx, s.userId), "name");
    q["status"] = s.shownDaysAgo >= 0 ? "shown" : "pending";
    q["created_at"] = json::of(dailyStamp(s.submittedDaysAgo, 9 + int(s.id % 11), int(s.id * 7 % 60)));
    q["shown_date"] = s.shownDaysAgo >= 0 ? json::of(dailyStamp(s.shownDaysAgo, 0, 0)) : Json(nullptr);
    q["reaction_total"] = s.reactions;
    out << q;
  }
  int n = 0;
  // Each line is taken by copy, so the edits below do not reach what runDailyQuotes returned.
  for (Json q : runDailyQuotes(ctx)) {
    q["reaction_total"] = 0;
    for (const char* k : {"love", "wow", "touch", "dislike"}) {
      // The four kinds are added into one number, dislikes included. The breakdown is erased only
      // after this loop, since each round reads it again.
      const Json& reactions = json::at(q, "reactions");
      q["reaction_total"] = asInt(json::at(q, "reaction_total")) + asInt(json::at(reactions, k));
    }
    q.erase("reactions");
    // The home card's line is today's.
    if (idOf(q) == asInt(json::at(json::at(ctx.data(QStringLiteral("general")), "daily_quote"), "quote_id")))
      q["shown_date"] = json::of(today + QStringLiteral(" 00:00:00"));
    // The data's lines and this run's submissions carry no stamp: they came in this morning.
    if (!q.contains("created_at")) q["created_at"] = json::of(dailyStamp(0, 8, n++ % 60));
    out << q;
  }
  QList<Json> kept;
  for (Json q : out) {
    const qint64 id = idOf(q);
    // Deletion is tested before promotion, so a line that was promoted and later deleted stays
    // gone.
    if (dailyAdminState().deleted.count(id)) continue;
    // Overrides whatever the seed or the run said, so a waiting seed with no shown date becomes
    // today's line and leaves the queue below.
    if (dailyAdminState().promoted.count(id)) {
      q["status"] = "shown";
      q["shown_date"] = json::of(today + QStringLiteral(" 00:00:00"));
    }
    const Json author = dailyAuthor(ctx, asInt(json::at(q, "user_id")));
    q["user_name"] = json::at(author, "name");
    q["user_role"] = json::at(author, "role");
    q["user_email"] = json::at(author, "email");
    kept << q;
  }
  // The queue: waiting lines in the order they came.
  QList<Json*> waiting;
  // The pointers lead into kept, so kept must not grow or be reordered until the queue numbers are
  // written.
  for (Json& q : kept)
    if (asText(json::at(q, "status")) != QLatin1String("shown")) waiting << &q;
  std::stable_sort(waiting.begin(), waiting.end(), [](const Json* a, const Json* b) {
    return asText(json::at(*a, "created_at")) < asText(json::at(*b, "created_at"));
  });
  // Places start at 1, with the oldest submission first. Lines already shown get no queue_pos at
  // all. This has to come before the sort of kept, which moves the rows the pointers refer to.
  for (int i = 0; i < waiting.size(); ++i) (*waiting[i])["queue_pos"] = i + 1;
  // The list is shown newest first, the reverse of the queue. Being stable, the sort leaves lines
  // with equal stamps in the order they were gathered.
  std::stable_sort(kept.begin(), kept.end(), [](const Json& a, const Json& b) {
    return asText(json::at(a, "created_at")) > asText(json::at(b, "created_at"));
  });
  return kept;
}

// Needs both the status and the date. The date is compared by its beginning because shown_date
// also carries a time of day.
bool dailyShownToday(const Json& q) {
  return asText(json::at(q, "status")) == QLatin1String("shown") &&
         asText(json::at(q, "shown_date"))
             .startsWith(dailyAdminToday().toString(QStringLiteral("yyyy-MM-dd")));
}

// An empty search lets every row through. Otherwise one key containing the text is enough,
// whatever the letter case.
bool dailyMatches(const Json& row, const QString& search, std::initializer_list<const char*> keys) {
  if (search.isEmpty()) return true;
  for (const char* k : keys)
    if (asText(json::at(row, k)).contains(search, Qt::CaseInsensitive)) return true;
  return false;
}

// Pages count from 0 and a negative page is read as 0. With 25 rows, page 2 starts at 20, holds
// five rows and reports no more, since 30 is not below 25. A page past the end gives an empty
// array and not an error.
Json dailyPage(const QList<Json>& rows, qint64 page, const char* key) {
  Json items = Json::array();
  const qint64 from = std::max<qint64>(0, page) * kDailyAdminPageSize;
  for (qint64 i = from; i < rows.size() && i < from + kDailyAdminPageSize; ++i) items.push_back(rows[int(i)]);
  Json f = Json::object();
  f[key] = std::move(items);
  f["has_more"] = from + kDailyAdminPageSize < rows.size();
  return f;
}

}  // namespace

// Clears the deletions and promotions together. The pause setting is not part of this state and is
// left as it was.
void resetDailyLineAdminState() { dailyAdminState() = DailyAdminState(); }

SampleReply adminDailyQuotes(SampleContext& ctx, const Json& body) {
  const auto user = ctx.userFor(body);
  if (!user) return needLogin();
  // Stands before every action, so reading the lists needs the same roles as deleting.
  if (roleOf(*user) != QLatin1String("admin") && roleOf(*user) != QLatin1String("sub_admin"))
    return notAllowed();
  const QString action = asText(json::at(body, "action"));
  const QString search = asText(json::at(body, "search")).trimmed();
  const qint64 page = asInt(json::at(body, "page"));
  const QList<Json> lines = dailyAdminLines(ctx);

  if (action == QLatin1String("overview")) {
    Json f = Json::object();
    f["paused"] = dailyQuotePaused(ctx);
    // Set to null at the start so that the key is present even when no line is today's, and so
    // that the loop can tell whether one was found. The first match in the newest-first list is
    // kept.
    f["today"] = nullptr;
    qint64 pending = 0, shown = 0;
    // A set counts each person once: contributor 601 has three seeds but adds one to the total.
    std::set<qint64> people;
    for (const Json& q : lines) {
      people.insert(asInt(json::at(q, "user_id")));
      if (asText(json::at(q, "status")) == QLatin1String("shown")) {
        ++shown;
        if (dailyShownToday(q) && f["today"].is_null()) f["today"] = q;
      } else {
        ++pending;
      }
    }
    f["total"] = qint64(lines.size());
    f["pending"] = pending;
    f["shown"] = shown;
    f["contributors"] = qint64(people.size());
    return SampleReply::ok(std::move(f));
  }
  if (action == QLatin1String("set_pause")) {
    const Json& wanted = json::at(body, "paused");
    // Only a real boolean is accepted. A 1 or the text "true" is refused and the setting stays
    // unchanged.
    if (!wanted.is_boolean()) return badRequest(QStringLiteral("পজের অবস্থা বোঝা যায়নি।"));
    setDailyQuotePaused(wanted.get<bool>());
    return SampleReply::ok(Json::object(), wanted.get<bool>()
                                               ? QStringLiteral("আজকের এক লাইন পজ করা হয়েছে")
                                               : QStringLiteral("আজকের এক লাইন আবার চালু হয়েছে"));
  }
  if (action == QLatin1String("users")) {
    std::map<qint64, Json> byUser;
    for (const Json& q : lines) {
      const qint64 uid = asInt(json::at(q, "user_id"));
      Json& u = byUser[uid];
      // Looking up a new id in the map creates a null entry, which marks the first line seen from
      // that person. The counters must exist before the additions below.
      if (u.is_null()) {
        u = dailyAuthor(ctx, uid);
        u["total"] = 0;
        u["pending"] = 0;
        u["shown"] = 0;
        u["last_submitted"] = "";
        u["last_shown"] = nullptr;
      }
      u["total"] = asInt(u["total"]) + 1;
      const bool isShown = asText(json::at(q, "status")) == QLatin1String("shown");
      const char* countKey = isShown ? "shown" : "pending";
      u[countKey] = asInt(u[countKey]) + 1;
      const QString created = asText(json::at(q, "created_at"));
      if (created > asText(u["last_submitted"])) u["last_submitted"] = json::of(created);
      const QString shownDate = asText(json::at(q, "shown_date"));
      if (isShown && shownDate > asText(u["last_shown"])) u["last_shown"] = json::of(shownDate);
    }
    QList<Json> rows;
    // The search picks people and not lines, so the counts still cover everything a matching
    // person sent. The map yields ids in rising order, and the stable sort keeps that order
    // between equal submission times.
    for (auto& [uid, u] : byUser)
      if (dailyMatches(u, search, {"name", "email"})) rows << u;
    std::stable_sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) {
      return asText(json::at(a, "last_submitted")) > asText(json::at(b, "last_submitted"));
    });
    return SampleReply::ok(dailyPage(rows, page, "users"));
  }
  if (action == QLatin1String("list")) {
    const QString status = asText(json::at(body, "status"));
    const qint64 userId = asInt(json::at(body, "user_id"));
    QList<Json> rows;
    for (const Json& q : lines) {
      const bool isShown = asText(json::at(q, "status")) == QLatin1String("shown");
      // A status other than "shown" or "pending" filters nothing, and neither does a user_id of 0.
      // Queue places were numbered over the whole list, so a filtered row still tells its true
      // place.
      if (status == QLatin1String("shown") && !isShown) continue;
      if (status == QLatin1String("pending") && isShown) continue;
      if (userId != 0 && asInt(json::at(q, "user_id")) != userId) continue;
      if (!dailyMatches(q, search, {"quote_text", "display_name", "story_title", "user_name"})) continue;
      rows << q;
    }
    return SampleReply::ok(dailyPage(rows, page, "quotes"));
  }
  if (action == QLatin1String("delete")) {
    const qint64 id = asInt(json::at(body, "id"));
    const auto it = std::find_if(lines.begin(), lines.end(), [id](const Json& q) { return idOf(q) == id; });
    // Deleted lines are already missing from the list, so deleting the same id twice gives 404 the
    // second time.
    if (it == lines.end()) return SampleReply::fail(QStringLiteral("লাইনটি পাওয়া যায়নি।"), 404);
    // Read from the list built before the deletion. That list is also searched for the successor,
    // and the deleted line cannot be picked there because it counts as shown.
    const bool wasToday = dailyShownToday(*it);
    dailyAdminState().deleted.insert(id);
    if (wasToday) {
      // The next line of the queue takes today's place.
      const Json* next = nullptr;
      for (const Json& q : lines)
        if (asText(json::at(q, "status")) != QLatin1String("shown") &&
            (!next || asInt(json::at(q, "queue_pos")) < asInt(json::at(*next, "queue_pos"))))
          next = &q;
      // With an empty queue nothing is promoted. Deleting a line that is not today's never moves
      // the queue.
      if (next) dailyAdminState().promoted.insert(idOf(*next));
    }
    return SampleReply::ok(Json::object(), QStringLiteral("লাইনটি মুছে ফেলা হয়েছে"));
  }
  return badRequest(QStringLiteral("অজানা কাজ।"));
}

}  // namespace sample
