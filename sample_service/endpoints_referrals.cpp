// The referral programme: the writer's report (get_my_referrals.php) and the staff actions
// (referral_admin.php). Staff record every referral by hand; the run keeps their changes. The demo
// writer's credits lie at fixed distances before today, so the current week, month and year always
// show some; two more writers of the sample (not accounts) have a few each.
#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <cmath>

#include "core/clock.h"
#include "endpoints.h"

namespace sample {
namespace {

// Keeps a list of referral records in memory and works every figure out from it on request. The
// first use of the state seeds it with dates counted back from today; after that the staff actions
// add, change and delete records. Both endpoints take one writer's records sorted newest first,
// add them up over date ranges that include both ends, and turn the sums into JSON. The writer's
// report shows the caller's own records for a chosen period, while the staff endpoint picks its
// work by the action text after a role check. No total is stored, so a change shows in the next
// reply.
struct ReferralRecord {
  qint64 id = 0;
  qint64 referrerId = 0;
  // Empty when staff gave just a number of people, which is why the count is stored beside the
  // names and not taken from them.
  QString names;  // one per line
  qint64 count = 1;
  // Fixed in each record, so a later change of the default rate leaves earlier amounts as they
  // were.
  double perPerson = 0;
  QDate date;
  QString note;
};

struct ReferralWriter {
  qint64 id;
  const char* name;
  const char* email;
};

// Writers of the programme who have no account in the sample.
const ReferralWriter kReferralGuestWriters[] = {
    {101, "মেহেদী হাসান", "mehedi@vellumo.test"},
    {102, "ফারজানা ইয়াসমিন", "farzana@vellumo.test"},
};

// Used for both the date shown with the rate and the choice of rate for the seeded records, so the
// two change together.
constexpr qint64 kReferralRateDaysAgo = 90;  // the present rate applies from this many days ago

// Bangladesh is six hours ahead of UTC: at 19:00 UTC on 3 March it is 01:00 there, and the result
// is 4 March.
QDate referralToday() { return Clock::nowUtc().addSecs(6 * 3600).date(); }

struct ReferralState {
  // False in a fresh state, which makes the next call of referralState fill it.
  bool seeded = false;
  QList<ReferralRecord> records;
  qint64 nextId = 1;
  double rate = 50;
  QDate rateSince;
  QString rules;
};

// The one way to the state: each caller goes through here, so none can meet it unseeded. The
// reference points at a static object and stays good across a reset, which assigns into the same
// object.
ReferralState& referralState() {
  static ReferralState s;
  if (!s.seeded) {
    s.seeded = true;
    // The seed's distances become real dates once, at this moment; they do not move if the run
    // goes on past midnight.
    const QDate today = referralToday();
    s.rateSince = today.addDays(-kReferralRateDaysAgo);
    s.rules = QStringLiteral(
        "১. আপনার আমন্ত্রণে কেউ ভেলুমানে যোগ দিয়ে প্রথম বই কিনলে বা প্রথম গল্প জমা দিলে সেটি একটি রেফারেল।\n"
        "২. অ্যাডমিন যাচাই করে রেফারেলটি আপনার হিসাবে যোগ করেন; সাধারণত সাত দিনের মধ্যে।\n"
        "৩. একই মানুষ দুবার গোনা হয় না।\n"
        "৪. জমা টাকা প্রতি মাসের প্রথম সপ্তাহে বিকাশ বা নগদে পাঠানো হয়।");
    const struct {
      qint64 referrer;
      qint64 daysAgo;
      const char* names;
      const char* note;
    } seed[] = {
        {2, 0, "তাহমিনা সুলতানা", "ফেসবুক গ্রুপ থেকে"},
        {2, 2, "রাশেদ করিম\nমিতু দাস", ""},
        {2, 5, "আবির হোসেন", "বইমেলার স্টলে"},
        {2, 9, "নুসরাত জাহান\nশাকিল আহমেদ\nজেসমিন আক্তার", "কলেজের পাঠচক্র"},
        {2, 16, "সাদিয়া ইসলাম", ""},
        {2, 23, "ইমরান খান\nপ্রিয়াঙ্কা সরকার", ""},
        {2, 41, "মাহফুজুর রহমান", "ইউটিউব ভিডিওর লিংক"},
        {2, 75, "লাবণ্য চক্রবর্তী\nঅনিক দে", ""},
        {2, 118, "সুমাইয়া নাসরিন", ""},
        {2, 190, "তৌহিদুল ইসলাম\nরুমানা আফরোজ", "লেখালেখি কর্মশালা"},
        {2, 400, "কামরুল হাসান", ""},
        {2, 520, "নাফিসা তাবাসসুম\nজুবায়ের আলম", ""},
        {101, 3, "সঞ্জয় পাল", ""},
        {101, 60, "মরিয়ম বেগম\nহাবিবুর রহমান", ""},
        {102, 12, "তানিয়া রহমান", "স্কুলের লাইব্রেরি"},
    };
    // The records take ids 1 to 15 in the order of the table, so the first one added by staff gets
    // 16.
    for (const auto& e : seed) {
      ReferralRecord r;
      r.id = s.nextId++;
      r.referrerId = e.referrer;
      r.names = QString::fromUtf8(e.names);
      // One name per line means one more name than line breaks: two names have one break and give
      // 2.
      r.count = qint64(r.names.count(u'\n')) + 1;
      r.date = today.addDays(-e.daysAgo);
      // A seeded record keeps the rate of its time: one from 75 days ago counts 50 a person, one
      // from 118 days ago 40.
      r.perPerson = e.daysAgo < kReferralRateDaysAgo ? 50 : 40;
      r.note = QString::fromUtf8(e.note);
      s.records << r;
    }
  }
  return s;
}

QString referralYmd(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// Rounds to two decimals, which also mends a divided total: 100 for 3 people is stored as 33.333…
// each, and 3 times that comes back as 100.
double referralAmountOf(const ReferralRecord& r) {
  return std::round(r.perPerson * double(r.count) * 100) / 100;
}

// Whole amounts as integers, others as they are.
Json referralMoney(double v) {
  // The small tolerance lets a sum such as 149.9999999999 go out as 150, while 37.5 stays a real
  // number.
  if (std::fabs(v - std::round(v)) < 1e-9) return Json(qint64(std::llround(v)));
  return Json(v);
}

Json referralEntryJson(const ReferralRecord& r) {
  Json o = Json::object();
  o["id"] = r.id;
  o["name"] = json::of(r.names);
  o["count"] = r.count;
  // The share is sent without rounding to two places, so it can read 33.333… beside an amount of
  // 100.
  o["per_person"] = referralMoney(r.perPerson);
  o["amount"] = referralMoney(referralAmountOf(r));
  o["date"] = json::of(referralYmd(r.date));
  o["note"] = json::of(r.note);
  return o;
}

// The week runs from Saturday to Friday.
QDate referralWeekStart(const QDate& d) { return d.addDays(-((d.dayOfWeek() - 6 + 7) % 7)); }

// Both days belong to the range.
struct ReferralRange {
  QDate from, to;
};

// Turns a period and a day in it into dates. Any text other than week, year or all is treated as
// month, and all ignores the anchor and runs from firstDay to today.
ReferralRange referralRangeOf(const QString& period, const QDate& anchor, const QDate& firstDay) {
  if (period == QLatin1String("week")) {
    // Qt numbers Monday 1 and Saturday 6. For a Wednesday, (3 - 6 + 7) % 7 is 4, so the week began
    // four days earlier; for a Saturday it is 0.
    const QDate from = referralWeekStart(anchor);
    return {from, from.addDays(6)};
  }
  if (period == QLatin1String("year")) return {QDate(anchor.year(), 1, 1), QDate(anchor.year(), 12, 31)};
  if (period == QLatin1String("all")) return {firstDay, referralToday()};
  const QDate from(anchor.year(), anchor.month(), 1);
  // A month's last day is the day before the next month's first, which gets lengths and leap years
  // right: from 1 February 2024 it gives 29 February.
  return {from, from.addMonths(1).addDays(-1)};
}

// Returns copies, so sorting leaves the stored order alone.
QList<ReferralRecord> referralRecordsOf(qint64 referrer) {
  QList<ReferralRecord> out;
  for (const ReferralRecord& r : referralState().records)
    if (r.referrerId == referrer) out << r;
  std::sort(out.begin(), out.end(), [](const ReferralRecord& a, const ReferralRecord& b) {
    // Newest date first, and the higher id first within a day. Callers rely on this: first() is
    // the latest referral and last() the oldest.
    return a.date != b.date ? a.date > b.date : a.id > b.id;
  });
  return out;
}

// Adds up people, not records, so one record with three names counts 3. The amounts are summed
// after each has been rounded, which keeps the total equal to the sum of the entries shown. No
// match gives zeros.
Json referralBucket(const QList<ReferralRecord>& records, const QDate& from, const QDate& to) {
  qint64 count = 0;
  double amount = 0;
  for (const ReferralRecord& r : records)
    if (r.date >= from && r.date <= to) {
      count += r.count;
      amount += referralAmountOf(r);
    }
  Json o = Json::object();
  o["count"] = count;
  o["amount"] = referralMoney(amount);
  return o;
}

// The spans around the anchor are worked out apart from each other. A week can cross the end of a
// month, so its figures may be larger than the month's.
Json referralSummary(const QList<ReferralRecord>& records, const QDate& anchor) {
  Json s = Json::object();
  // The widest dates stand for no limit, so records dated ahead of today are counted here too.
  s["all"] = referralBucket(records, QDate(1, 1, 1), QDate(9999, 12, 31));
  const QDate week = referralWeekStart(anchor);
  s["week"] = referralBucket(records, week, week.addDays(6));
  const QDate month(anchor.year(), anchor.month(), 1);
  s["month"] = referralBucket(records, month, month.addMonths(1).addDays(-1));
  s["year"] = referralBucket(records, QDate(anchor.year(), 1, 1), QDate(anchor.year(), 12, 31));
  return s;
}

// Splits the range into chart points: days for a week or a month, months for a year, and years for
// all. The key's form follows the point: yyyy-MM-dd, yyyy-MM or the bare year.
Json referralSeries(const QString& period, const QList<ReferralRecord>& records, const ReferralRange& range) {
  Json series = Json::array();
  auto add = [&](const QString& key, const QDate& from, const QDate& to, bool keepEmpty) {
    Json b = referralBucket(records, from, to);
    // Empty days are left out of a month's series, so its readers must go by the key and not by
    // position; the other periods keep their empty points.
    if (!keepEmpty && asInt(b["count"]) == 0) return;
    Json o = Json::object();
    o["key"] = json::of(key);
    o["count"] = b["count"];
    o["amount"] = b["amount"];
    series.push_back(std::move(o));
  };
  if (period == QLatin1String("week")) {
    for (QDate d = range.from; d <= range.to; d = d.addDays(1)) add(referralYmd(d), d, d, true);
  } else if (period == QLatin1String("month")) {
    for (QDate d = range.from; d <= range.to; d = d.addDays(1)) add(referralYmd(d), d, d, false);
  } else if (period == QLatin1String("year")) {
    for (int m = 1; m <= 12; ++m) {
      const QDate from(range.from.year(), m, 1);
      add(from.toString(QStringLiteral("yyyy-MM")), from, from.addMonths(1).addDays(-1), true);
    }
  } else {
    // Whole calendar years are counted, so a range from 2023-01-01 to a day in 2025 gives three
    // points.
    for (int y = range.from.year(); y <= range.to.year(); ++y)
      add(QString::number(y), QDate(y, 1, 1), QDate(y, 12, 31), true);
  }
  return series;
}

bool referralStaff(const Json& user) {
  const QString role = roleOf(user);
  return role == QLatin1String("admin") || role == QLatin1String("sub_admin");
}

// Writers the programme knows: the sample's writer accounts and the writers without one.
QList<Json> referralWriters(SampleContext& ctx) {
  QList<Json> out;
  for (const Json& a : ctx.accounts())
    if (roleOf(a) == QLatin1String("writer")) {
      // Just these three fields are copied, so nothing else of the account reaches a reply.
      Json w = Json::object();
      w["id"] = idOf(a);
      w["name"] = json::at(a, "name");
      w["email"] = json::at(a, "email");
      out << w;
    }
  for (const ReferralWriter& g : kReferralGuestWriters) {
    Json w = Json::object();
    w["id"] = g.id;
    w["name"] = g.name;
    w["email"] = g.email;
    out << w;
  }
  return out;
}

// Looks for the text anywhere in the name or the email, without regard to case; a blank query
// matches every writer.
bool referralMatches(const Json& writer, const QString& query) {
  const QString q = query.trimmed();
  return q.isEmpty() || asText(json::at(writer, "name")).contains(q, Qt::CaseInsensitive) ||
         asText(json::at(writer, "email")).contains(q, Qt::CaseInsensitive);
}

// Gives nothing for a negative number or a text that does not parse; zero is accepted as an
// amount.
std::optional<double> referralAmountText(const Json& v) {
  const auto n = parseNumberText(asText(v));
  if (!n || *n < 0) return std::nullopt;
  return *n;
}

// An impossible day such as 2024-02-30 is refused just like a text in another form, since QDate
// makes both invalid.
std::optional<QDate> referralDateText(const Json& v) {
  const QDate d = QDate::fromString(asText(v), QStringLiteral("yyyy-MM-dd"));
  if (!d.isValid()) return std::nullopt;
  return d;
}

SampleReply referralAdd(SampleContext& ctx, const Json& body) {
  ReferralState& s = referralState();
  const qint64 referrer = asInt(json::at(body, "referrer_id"));
  bool known = false;
  // Only a writer from the programme's list can receive a referral, so a record cannot hang on an
  // id that the staff lists would not show.
  for (const Json& w : referralWriters(ctx)) known = known || idOf(w) == referrer;
  if (!known) return SampleReply::fail(QStringLiteral("লেখক পাওয়া যায়নি।"));
  const auto perPerson = referralAmountText(json::at(body, "amount"));
  const auto date = referralDateText(json::at(body, "date"));
  if (!perPerson || !date) return badRequest(QStringLiteral("টাকা ও তারিখ ঠিকভাবে লিখুন।"));
  // Names are compared trimmed and case-folded, and only against this writer's own records. A
  // record without names adds an empty text here, which matches nothing because blank names are
  // dropped below.
  QStringList existing;
  for (const ReferralRecord& r : referralRecordsOf(referrer))
    for (const QString& n : r.names.split(u'\n')) existing << n.trimmed().toCaseFolded();
  QStringList added;
  Json skipped = Json::array();
  for (const Json& n : asList(json::at(body, "names"))) {
    const QString name = asText(n).trimmed();
    if (name.isEmpty()) continue;
    if (existing.contains(name.toCaseFolded())) {
      skipped.push_back(json::of(name));
      continue;
    }
    // Remembering the name at once also catches a repeat within the request: of "abc" and "ABC "
    // the first is added and the second is reported as skipped.
    existing << name.toCaseFolded();
    added << name;
  }
  const bool named = !added.isEmpty();
  // New names decide the count; people_count is read only when none is left.
  const qint64 count = named ? qint64(added.size()) : asInt(json::at(body, "people_count"));
  if (count < 1) {
    // The message tells an empty request from one whose names were already recorded, and the
    // skipped names go with the failure too.
    SampleReply r = SampleReply::fail(skipped.empty() ? QStringLiteral("অন্তত একজনের নাম বা সংখ্যা দিন।")
                                                      : QStringLiteral("এই নামগুলো আগেই যোগ করা আছে।"));
    r.body["skipped"] = skipped;
    return r;
  }
  ReferralRecord rec;
  // Taken after all the checks, so a refused request uses up no id.
  rec.id = s.nextId++;
  rec.referrerId = referrer;
  rec.names = added.join(u'\n');
  rec.count = count;
  rec.perPerson = *perPerson;
  rec.date = *date;
  rec.note = asText(json::at(body, "note")).trimmed();
  s.records << rec;
  Json f = Json::object();
  f["skipped"] = skipped;
  return SampleReply::ok(std::move(f), QStringLiteral("রেফারেল যোগ হয়েছে।"));
}

// Unlike in referralAdd, the amount here is the total for the whole record, not the share of one
// person. The writer and the id of the record stay as they are.
SampleReply referralUpdate(const Json& body) {
  ReferralState& s = referralState();
  const qint64 id = asInt(json::at(body, "id"));
  const auto total = referralAmountText(json::at(body, "amount"));
  const auto date = referralDateText(json::at(body, "date"));
  const qint64 count = asInt(json::at(body, "people_count"));
  if (!total || !date || count < 1) return badRequest(QStringLiteral("সংখ্যা, টাকা ও তারিখ ঠিকভাবে লিখুন।"));
  for (ReferralRecord& r : s.records)
    if (r.id == id) {
      r.names = asText(json::at(body, "referred_name")).trimmed();
      r.count = count;
      // The total is turned back into a share, so 200 for 4 people stores 50. The check above
      // keeps the count at 1 or more, and so the division is by a positive number.
      r.perPerson = *total / double(count);
      r.date = *date;
      r.note = asText(json::at(body, "note")).trimmed();
      return SampleReply::ok(Json::object(), QStringLiteral("রেফারেল হালনাগাদ হয়েছে।"));
    }
  return SampleReply::fail(QStringLiteral("রেফারেলটি পাওয়া যায়নি।"));
}

}  // namespace

SampleReply getMyReferrals(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  ReferralState& s = referralState();
  QString period = asText(json::at(body, "period"));
  static const QStringList kPeriods{QStringLiteral("week"), QStringLiteral("month"), QStringLiteral("year"),
                                    QStringLiteral("all")};
  // An unknown or missing period is read as month instead of being refused; the date below
  // likewise falls back to today.
  if (!kPeriods.contains(period)) period = QStringLiteral("month");
  const QDate today = referralToday();
  const QDate anchor = referralDateText(json::at(body, "date")).value_or(today);
  const QList<ReferralRecord> mine = referralRecordsOf(idOf(*user));
  // The list is newest first, so its last record is the oldest: one from 2023-08-10 starts the
  // range at 2023-01-01. Without records the range starts with this year.
  const QDate firstDay = mine.isEmpty() ? QDate(today.year(), 1, 1) : QDate(mine.last().date.year(), 1, 1);
  const ReferralRange range = referralRangeOf(period, anchor, firstDay);
  Json f = Json::object();
  f["date"] = json::of(referralYmd(anchor));
  f["today"] = json::of(referralYmd(today));
  Json r = Json::object();
  r["from"] = json::of(referralYmd(range.from));
  r["to"] = json::of(referralYmd(range.to));
  f["range"] = std::move(r);
  Json rate = Json::object();
  rate["amount"] = referralMoney(s.rate);
  rate["since"] = json::of(referralYmd(s.rateSince));
  f["rate"] = std::move(rate);
  f["rules"] = json::of(s.rules);
  f["summary"] = referralSummary(mine, anchor);
  // The series gets the full list and cuts it by its own points, while the entries below are
  // filtered by the range.
  f["series"] = referralSeries(period, mine, range);
  Json entries = Json::array();
  for (const ReferralRecord& e : mine)
    if (e.date >= range.from && e.date <= range.to) entries.push_back(referralEntryJson(e));
  f["entries"] = std::move(entries);
  return SampleReply::ok(std::move(f));
}

SampleReply referralAdmin(SampleContext& ctx, const Json& body) {
  const auto user = sampleUser(ctx, body);
  if (!user) return needLogin();
  // Checked before the action is read, so every action below, reading ones included, is for staff
  // alone.
  if (!referralStaff(*user)) return notAllowed();
  ReferralState& s = referralState();
  const QString action = asText(json::at(body, "action"));
  if (action == QLatin1String("get_rules")) {
    Json f = Json::object();
    f["rules"] = json::of(s.rules);
    return SampleReply::ok(std::move(f));
  }
  if (action == QLatin1String("set_rules")) {
    s.rules = asText(json::at(body, "text")).trimmed();
    return SampleReply::ok(Json::object(), QStringLiteral("নিয়ম সংরক্ষিত হয়েছে।"));
  }
  if (action == QLatin1String("set_default")) {
    const auto amount = referralAmountText(json::at(body, "amount"));
    if (!amount) return badRequest(QStringLiteral("সঠিক টাকার অঙ্ক লিখুন।"));
    // Saving the same amount again keeps the old date, so the date shown is that of the last real
    // change. Records already made keep their own rate.
    if (*amount != s.rate) {
      s.rate = *amount;
      s.rateSince = referralToday();
    }
    Json f = Json::object();
    f["default_amount"] = referralMoney(s.rate);
    return SampleReply::ok(std::move(f), QStringLiteral("রেট সংরক্ষিত হয়েছে।"));
  }
  if (action == QLatin1String("referrers")) {
    const QString search = asText(json::at(body, "search"));
    Json list = Json::array();
    qint64 totalCount = 0;
    double totalAmount = 0;
    for (const Json& w : referralWriters(ctx)) {
      const QList<ReferralRecord> records = referralRecordsOf(idOf(w));
      if (records.isEmpty()) continue;
      const Json all = referralBucket(records, QDate(1, 1, 1), QDate(9999, 12, 31));
      // Added before the search filter, so the totals cover all writers with referrals however
      // short the list shown is.
      totalCount += asInt(all["count"]);
      totalAmount += asDouble(all["amount"]);
      if (!referralMatches(w, search)) continue;
      Json o = w;
      o["count"] = all["count"];
      o["amount"] = all["amount"];
      // The newest record comes first, so this is the latest referral; the list is not empty here.
      o["last_date"] = json::of(referralYmd(records.first().date));
      list.push_back(std::move(o));
    }
    Json f = Json::object();
    f["referrers"] = std::move(list);
    f["default_amount"] = referralMoney(s.rate);
    f["total_count"] = totalCount;
    f["total_amount"] = referralMoney(totalAmount);
    return SampleReply::ok(std::move(f));
  }
  if (action == QLatin1String("search_writers")) {
    const QString q = asText(json::at(body, "q"));
    Json list = Json::array();
    for (const Json& w : referralWriters(ctx))
      // The empty text lists every writer, so the sheet's list is full before anyone types.
      if (q.trimmed().isEmpty() || referralMatches(w, q)) list.push_back(w);
    Json f = Json::object();
    f["writers"] = std::move(list);
    return SampleReply::ok(std::move(f));
  }
  if (action == QLatin1String("get")) {
    const qint64 referrer = asInt(json::at(body, "referrer_id"));
    std::optional<Json> writer;
    for (const Json& w : referralWriters(ctx))
      if (idOf(w) == referrer) writer = w;
    if (!writer) return SampleReply::fail(QStringLiteral("লেখক পাওয়া যায়নি।"));
    const QList<ReferralRecord> records = referralRecordsOf(referrer);
    Json entries = Json::array();
    for (const ReferralRecord& r : records) entries.push_back(referralEntryJson(r));
    Json f = Json::object();
    f["writer"] = *writer;
    f["entries"] = std::move(entries);
    f["summary"] = referralSummary(records, referralToday());
    f["default_amount"] = referralMoney(s.rate);
    return SampleReply::ok(std::move(f));
  }
  if (action == QLatin1String("add")) return referralAdd(ctx, body);
  if (action == QLatin1String("update")) return referralUpdate(body);
  if (action == QLatin1String("delete")) {
    const qint64 id = asInt(json::at(body, "id"));
    // A size that has not changed after the removal means no record had this id.
    const qsizetype before = s.records.size();
    s.records.removeIf([id](const ReferralRecord& r) { return r.id == id; });
    if (s.records.size() == before) return SampleReply::fail(QStringLiteral("রেফারেলটি পাওয়া যায়নি।"));
    return SampleReply::ok(Json::object(), QStringLiteral("রেফারেল মুছে ফেলা হয়েছে।"));
  }
  return badRequest(QStringLiteral("অজানা কাজ।"));
}

// The fresh state is unseeded, so the next access fills it again, with dates counted from that
// day, ids from 1 and the first rate and rules.
void resetReferralState() { referralState() = ReferralState(); }

}  // namespace sample
