// The sample's records (see ledger.h): the data's own, the crowd a fixed generator makes over the
// catalogue, and this run's additions; every cache built from them is keyed on today and on the
// records' version.
#include "ledger.h"

#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "core/clock.h"
#include "endpoints.h"

namespace sample::ledger {

// ---- clock ----

QDateTime nowBd() {
  // Wall-clock time six hours ahead of UTC, yet labelled UTC. parseStamp() puts the same label on
  // its results, so the two compare and subtract directly, with no zone conversion. 20:00 UTC on
  // the 1st becomes 02:00 on the 2nd.
  QDateTime t = Clock::nowUtc().toUTC().addSecs(6 * 3600);
  t.setTimeSpec(Qt::UTC);
  return t;
}

// The day turns at 18:00 UTC, which is also when current() starts to rebuild the crowd.
QDate todayBd() { return nowBd().date(); }

// Fixed width, largest unit first, so sorting these texts sorts them by time; the purchase sort in
// buildFor() depends on it.
QString stamp(const QDateTime& bd) { return bd.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

QString ymd(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// Takes a bare date as midnight, or a date with minutes or seconds. An invalid QDateTime stands
// for text that can't be read, so callers check isValid(). Characters past the 19th are ignored,
// which means a zone suffix does not shift the time.
QDateTime parseStamp(const QString& text) {
  QString t = text.trimmed();
  if (t.size() == 10) {
    const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? QDateTime(d, QTime(0, 0), Qt::UTC) : QDateTime();
  }
  if (t.size() < 16) return {};
  // Position 10 is overwritten whatever it holds, so "T" and blank both fit the formats below.
  t[10] = u' ';
  QDateTime at = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  // "2024-01-02 10:30" has no seconds and fails the first format, so its 16 characters are tried
  // again here.
  if (!at.isValid()) at = QDateTime::fromString(t.left(16), QStringLiteral("yyyy-MM-dd HH:mm"));
  if (!at.isValid()) return {};
  // This relabels the parsed digits without converting them. Left as local time, the value would
  // compare wrongly with nowBd() on a machine in another zone.
  at.setTimeSpec(Qt::UTC);
  return at;
}

QDate dataDay() { return QDate(kDataYear, kDataMonth, kDataDayOfMonth); }

// Positive once today is past the data's day, negative before it.
qint64 dataShiftDays() { return dataDay().daysTo(todayBd()); }

namespace {

// "yyyy-MM-dd", "yyyy-MM-dd HH:mm" or "yyyy-MM-dd HH:mm:ss" (a "T" allowed in place of the blank).
const QRegularExpression& datePattern() {
  static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}([ T]\\d{2}:\\d{2}(:\\d{2})?)?$"));
  return re;
}

// Moves the first ten characters and keeps the rest as written: "2024-01-30T08:15" moved by 3
// gives "2024-02-02T08:15". A date that fits the pattern but isn't in the calendar, such as
// 2024-02-30, comes back unchanged.
QString movedText(const QString& text, qint64 days) {
  const QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
  if (!d.isValid()) return text;
  return ymd(d.addDays(days)) + text.mid(10);
}

}  // namespace

// Changes the tree in place, going down through arrays and objects. Only values that are wholly a
// date are moved; object keys and dates inside longer sentences stay as they are.
void moveDates(Json& value, qint64 days) {
  if (days == 0) return;
  if (value.is_string()) {
    const QString text = asText(value);
    // The length test spares most strings the pattern match: 10 characters is the shortest
    // accepted form, 19 the longest.
    if (text.size() >= 10 && text.size() <= 19 && datePattern().match(text).hasMatch())
      value = json::of(movedText(text, days));
    return;
  }
  if (value.is_array() || value.is_object())
    for (auto& v : value) moveDates(v, days);
}

// Shifts a time written relative to the data's day so that it lies equally far from today; the
// time of day is kept.
QDateTime fromDataDay(const QDateTime& written) { return written.addDays(dataShiftDays()); }

// ---- the generator's helpers ----

namespace {

// A small fixed generator: the same crowd on every run and every machine.
class Rng {
 public:
  // The seed must not be zero: shifts and xors of zero give zero, and next() would return nothing
  // else.
  explicit Rng(quint32 seed) : s_(seed) {}
  quint32 next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  // Both ends are included. When hi is not above lo the answer is lo and no number is drawn, so
  // the range itself can decide how far the sequence advances.
  int in(int lo, int hi) { return hi <= lo ? lo : lo + int(next() % quint32(hi - lo + 1)); }
  // Takes exactly one draw, whatever the percentage; 0 is never true and 100 is.
  bool chance(int percent) { return int(next() % 100) < percent; }

 private:
  quint32 s_;
};

// One name in two scripts: the first goes into the displayed name, the second into the e-mail
// address.
struct CrowdName {
  const char* bn;
  const char* latin;
};

const CrowdName kGiven[] = {
    {"নুসরাত", "nusrat"},    {"তাহমিদ", "tahmid"},   {"সাদিয়া", "sadia"},   {"রাফি", "rafi"},
    {"ফারজানা", "farzana"}, {"ইমরান", "imran"},     {"মৌমিতা", "moumita"}, {"আসিফ", "asif"},
    {"তানভীর", "tanvir"},   {"জান্নাত", "jannat"},   {"সাকিব", "sakib"},    {"মেহজাবিন", "mehjabin"},
    {"রিয়াদ", "riyad"},     {"শর্মিলা", "sharmila"}, {"অনিক", "anik"},      {"লামিয়া", "lamia"},
    {"কৌশিক", "koushik"},   {"তাসনিম", "tasnim"},   {"মাহির", "mahir"},    {"প্রিয়াঙ্কা", "priyanka"},
};
const CrowdName kFamily[] = {
    {"ইসলাম", "islam"}, {"রহমান", "rahman"},  {"চৌধুরী", "chowdhury"},  {"সরকার", "sarkar"},
    {"হক", "haque"},    {"দাশ", "das"},       {"আহমেদ", "ahmed"},      {"মজুমদার", "majumder"},
    {"খান", "khan"},    {"বিশ্বাস", "biswas"}, {"তালুকদার", "talukder"},
};
const char* const kDomains[] = {"gmail.com", "yahoo.com", "outlook.com"};

constexpr int kCrowdSize = 80;
// Crowd ids run from 1001 to 1080. A "people" record with an id from here up renames a crowd
// reader instead of adding a person.
constexpr qint64 kFirstCrowdId = 1001;

// A story of the catalogue as the generator reads it.
struct Book {
  qint64 id = 0;
  QString title;
  qint64 writer = 0;  // the writer's account, or the public-domain author
  qint64 price = 0;   // 0 for free books
  bool pd = false;
  QDateTime approved;
  // Approved episode ids in reading order; catalogueBooks() leaves out a book without any, so
  // parts.first() is valid.
  QList<qint64> parts;
  // Weight in pickBook()'s draw, at least 1.
  int appeal = 1;
};

// One crowd reader's reading day, before a book is put to it.
struct Day {
  int ago = 0;
  // A negative value marks a glance of that many seconds, which buildFor() handles apart from real
  // reading.
  int seconds = 0;
  int hour = 0;
  int minute = 0;
};

// Turns a reading habit into dated days, given in days before today. The result is ordered oldest
// first because buildFor() walks it as the reader's history, moving through the books part by
// part.
QList<Day> crowdDays(Rng& rng, int shape, int joined) {
  QList<int> days;
  const auto add = [&](int d) {
    // Drops days before the reader joined and days already chosen, so the loops below can propose
    // freely.
    if (d >= 0 && d <= joined && !days.contains(d)) days.append(d);
  };
  switch (shape) {
    case 0:  // regular: most days of the last four weeks, and older habit
      // Yesterday is taken without a draw; the other 27 days, today included, each have a 45
      // percent chance.
      for (int d = 0; d < 28; ++d)
        if (d == 1 || rng.chance(45)) add(d);
      for (int d = 28; d < joined; d += rng.in(3, 9)) add(d);
      break;
    case 1:  // active: a day or two this week, a day a week and a half ago
      add(rng.in(0, 6));
      if (rng.chance(50)) add(rng.in(0, 6));
      add(rng.in(9, 12));
      for (int d = 30; d < joined; d += rng.in(8, 20)) add(d);
      break;
    case 2:  // new: first read after joining, all inside the last two weeks
      // Starts at the joining day itself, since a new reader joined 3 to 12 days ago, and steps
      // towards today.
      for (int d = std::min(joined, 12); d >= 0; d -= rng.in(1, 4)) add(d);
      break;
    case 3:  // reactivated: back this week after weeks away
      add(rng.in(0, 5));
      for (int d = rng.in(24, 40); d < joined; d += rng.in(5, 15)) add(d);
      break;
    case 4:  // at risk: last read one to three weeks ago
      for (int d = rng.in(8, 19); d < joined; d += rng.in(3, 10)) add(d);
      break;
    case 5:  // inactive: nothing for more than three weeks
      for (int d = rng.in(23, 150); d < joined; d += rng.in(4, 20)) add(d);
      break;
    default:  // never: at most a glance under a minute
      break;
  }
  // The values count days back, so descending order is oldest first.
  std::sort(days.begin(), days.end(), std::greater<>());  // oldest first
  QList<Day> out;
  // The braces fix the order of the three draws from left to right.
  for (int d : days) out.append({d, rng.in(90, 2600), rng.in(6, 23), rng.in(0, 59)});
  if (shape == 6 && rng.chance(60))
    out.append({rng.in(0, std::max(0, joined)), -rng.in(8, 50), rng.in(8, 22), 5});
  return out;
}

// What this run has added, held apart from Built so that a rebuild on a new day doesn't lose it.
// Only resetLedgerState() clears it.
struct RunState {
  std::map<QString, QString> agoStamps;
  QList<Session> sessions;
  // An empty optional records an unfollow. It has to be stored, because a missing entry means "no
  // edit" and lets the built follow show through.
  std::map<std::pair<qint64, qint64>, std::optional<QDateTime>> followEdits;  // (user, writer) → since / off
  std::map<qint64, qint64> episodeViews;
  // Starts at 1 while Built starts at 0, so the first call of current() is sure to merge.
  quint64 version = 1;
};

RunState& run() {
  static RunState s;
  return s;
}

// The cache behind the accessors. buildFor() fills the people, books and seeded records; current()
// derives `all`, `byUser` and `stories` from them together with the run's additions.
struct Built {
  QDate day;
  QString dataDir;
  // The run version last merged into the derived fields; 0 means they have yet to be made.
  quint64 version = 0;
  QList<Book> books;
  QHash<qint64, int> bookIndex;
  // Covers unapproved episodes as well, so a view of one still finds its story.
  QHash<qint64, qint64> storyOfPart;
  QList<Person> people;  // without this run's edits
  QList<Session> seeded;
  QList<Session> all;  // seeded and this run's, oldest first
  QList<Json> purchases;
  QList<CartLine> carts;
  QList<Follow> follows;
  QList<Rating> ratings;
  // Both map a story to the users who listed it.
  std::map<qint64, std::set<qint64>> saved, wishlist;
  // The indexes hold only for the present `all`, so the two are rebuilt together.
  QHash<qint64, QList<int>> byUser;  // user → indexes into `all`
  std::map<qint64, StoryFigures> stories;
};

Built& built() {
  static Built b;
  return b;
}

const Json& records(SampleContext& ctx) { return ctx.data(QStringLiteral("records")); }

// Gathers the approved episodes by story in one pass, then keeps the approved stories that have a
// valid approval time and at least one such episode.
QList<Book> catalogueBooks(SampleContext& ctx) {
  const Json& file = ctx.data(QStringLiteral("stories"));
  const Json& appeal = json::at(records(ctx), "appeal");
  QHash<qint64, QList<std::pair<qint64, qint64>>> parts;
  for (const Json& e : asList(json::at(file, "episodes")))
    if (asText(json::at(e, "status")) == QLatin1String("approved"))
      parts[asInt(json::at(e, "story_id"))].append({asInt(json::at(e, "sort_order")), idOf(e)});
  QList<Book> out;
  for (const Json& s : asList(json::at(file, "stories"))) {
    if (!approved(s)) continue;
    Book b;
    b.id = idOf(s);
    b.title = asText(json::at(s, "story_title"));
    b.pd = truthy(json::at(s, "is_pd"));
    b.writer = b.pd ? asInt(json::at(s, "pd_author_id")) : asInt(json::at(s, "writer_user_id"));
    const bool paid = asText(json::at(s, "pricing_type")) == QStringLiteral("পেইড");
    b.price = paid ? std::max<qint64>(0, asInt(json::at(s, "book_price"))) : 0;
    b.approved = parseStamp(asText(json::at(s, "approved_at")));
    auto list = parts.value(b.id);
    // The pairs compare by sort_order first and by episode id when that is equal.
    std::stable_sort(list.begin(), list.end());
    for (const auto& p : list) b.parts << p.second;
    // Scaled down by 100 with a floor of 1: 250 gives 2 and 40 gives 1. At 0 a book could never be
    // drawn.
    b.appeal = std::max<int>(1, int(asInt(json::at(appeal, QString::number(b.id))) / 100));
    // pickBook() compares approval times and the reading loop indexes the parts, so a book lacking
    // either can't be used.
    if (!b.approved.isValid() || b.parts.isEmpty()) continue;
    out << b;
  }
  return out;
}

QString crowdTxid(Rng& rng, bool nagad) {
  static const char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  QString t = nagad ? QStringLiteral("NG") : QStringLiteral("BK");
  // The alphabet has exactly 32 characters, without I, O, 0 and 1; the modulus must change with
  // its length.
  for (int i = 0; i < 8; ++i) t += QLatin1Char(kAlphabet[rng.next() % 32]);
  return t;
}

// The crowd and its records, counted back from today; the data's records as written.
void buildFor(SampleContext& ctx) {
  // Built to the side and moved into the cache at the end, so the code here works on `b` and must
  // not go through current().
  Built b;
  b.day = todayBd();
  b.dataDir = ctx.dataDir();
  // Read once, so that all records of this build are held against the same moment.
  const QDateTime now = nowBd();
  b.books = catalogueBooks(ctx);
  for (int i = 0; i < b.books.size(); ++i) {
    b.bookIndex.insert(b.books[i].id, i);
    for (qint64 p : b.books[i].parts) b.storyOfPart.insert(p, b.books[i].id);
  }
  // Adds the episodes the books left out, without overriding the entries made above.
  for (const Json& e : asList(json::at(ctx.data(QStringLiteral("stories")), "episodes")))
    if (!b.storyOfPart.contains(idOf(e))) b.storyOfPart.insert(idOf(e), asInt(json::at(e, "story_id")));
  const Json& rec = records(ctx);

  // People: the demo accounts, the data's writers and readers, the directory, the crowd.
  QHash<qint64, Json> extra;
  for (const Json& a : asList(json::at(rec, "accounts"))) extra.insert(idOf(a), a);
  // The sources are appended without removing repeated ids. person() returns the first match, so
  // for an id found twice the demo account wins over the later sources.
  for (const Json& a : ctx.accounts()) {
    Person p;
    p.id = idOf(a);
    p.name = asText(json::at(a, "name"));
    p.email = asText(json::at(a, "email"));
    p.role = asText(json::at(a, "role"));
    p.picture = asText(json::at(a, "profile_picture_url"));
    const Json& more = extra.value(p.id);
    p.joined = parseStamp(asText(json::at(more, "joined")));
    p.referralCode = asText(json::at(more, "referral_code"));
    b.people << p;
  }
  QHash<qint64, Json> named;
  for (const Json& w : asList(json::at(rec, "people"))) {
    // These are kept aside and laid over the generated reader of the same id further down.
    if (idOf(w) >= kFirstCrowdId) {
      named.insert(idOf(w), w);
      continue;
    }
    Person p;
    p.id = idOf(w);
    p.name = asText(json::at(w, "name"));
    p.email = asText(json::at(w, "email"));
    p.role = asText(json::at(w, "role"));
    p.joined = parseStamp(asText(json::at(w, "joined")));
    p.referralCode = asText(json::at(w, "referral_code"));
    p.picture = asText(json::at(w, "picture"));
    b.people << p;
  }
  for (const Json& d : sampleDirectoryAccounts()) {
    Person p;
    p.id = idOf(d);
    p.name = asText(json::at(d, "name"));
    p.email = asText(json::at(d, "email"));
    p.role = asText(json::at(d, "role")).trimmed();
    p.picture = asText(json::at(d, "profile_picture_url"));
    p.joined = parseStamp(asText(json::at(d, "created_at")));
    const Json& active = json::at(d, "is_active");
    // A missing or null flag counts as active; only 0, "0" and false switch the account off. The
    // raw value is kept beside it.
    p.active = active.is_null() || !(active == Json(0) || active == Json("0") || active == Json(false));
    p.isActive = active;
    b.people << p;
  }

  // The crowd.
  Rng rng(0x5EED2026u);
  // Habits for crowdDays(), handed out in a cycle of twelve: reader 0 is regular, reader 9 never
  // reads, reader 12 is regular again.
  const int shapes[] = {0, 1, 5, 2, 0, 3, 4, 5, 1, 6, 0, 4};
  // Lower-cased addresses already taken, so that the crowd doesn't repeat one in another case.
  QSet<QString> emails;
  for (const Person& p : b.people) emails.insert(p.email.toLower());
  // Ids follow the order of creation, reader by reader. The list is sorted by time afterwards, so
  // ids don't rise with the dates.
  qint64 nextPurchase = 5001;
  QHash<qint64, std::set<qint64>> owned;
  // Writes one purchase and notes the ownership. An empty status means the age of the purchase
  // decides; the caller passes one only to force it.
  const auto purchase = [&](const Person& who, const Book& book, const QDateTime& at, const QString& status) {
    Json p = Json::object();
    p["id"] = nextPurchase++;
    p["user_id"] = who.id;
    p["user_name"] = json::of(who.name);
    p["buyer_email"] = json::of(who.email);
    p["story_id"] = book.id;
    p["story_title"] = json::of(book.title);
    p["section"] = book.pd ? "pd" : "books";
    const bool nagad = rng.chance(35);
    p["payment_method"] = nagad ? "nagad" : "bkash";
    p["txid"] = json::of(crowdTxid(rng, nagad));
    p["amount"] = book.price;
    // The last day and a half waits for staff, every other one; the draw is made either way so that the
    // crowd comes out the same at any hour.
    const bool waits = rng.chance(50);
    QString st = status;
    // A purchase 10 hours old becomes pending_review if `waits` was drawn and verified if not; one
    // 40 hours old is verified either way.
    if (st.isEmpty())
      st =
          at.secsTo(now) < 30 * 3600 && waits ? QStringLiteral("pending_review") : QStringLiteral("verified");
    p["status"] = json::of(st);
    p["created_at"] = json::of(stamp(at));
    b.purchases << p;
    // A revoked purchase gives no ownership, so the same reader may still buy that book later.
    if (st != QLatin1String("revoked")) owned[who.id].insert(book.id);
  };
  // A book that was out on that day, by appeal; nullptr when none is left.
  const auto pickBook = [&](const QDateTime& at, const std::set<qint64>& taken,
                            bool paidOnly) -> const Book* {
    // First pass: add up the weights of the books that qualify. With none left no number is drawn.
    int total = 0;
    for (const Book& bk : b.books)
      if (bk.approved < at && !taken.count(bk.id) && (!paidOnly || bk.price > 0)) total += bk.appeal;
    if (total <= 0) return nullptr;
    // Second pass: walk the weights until the roll falls inside one. With weights 3, 1 and 2 a
    // roll of 3 passes the first book, leaves 0 and picks the second.
    int roll = int(rng.next() % quint32(total));
    for (const Book& bk : b.books) {
      // Must stay the same test as in the sum above, or the roll would run over different books
      // than were weighed.
      if (!(bk.approved < at && !taken.count(bk.id) && (!paidOnly || bk.price > 0))) continue;
      if (roll < bk.appeal) return &bk;
      roll -= bk.appeal;
    }
    return nullptr;
  };
  // A time that would lie in the future is set 5 to 54 minutes before now instead, spread by its
  // own hour and minute: 23:10 gives 5 + 171 % 50 = 26 minutes. Just after midnight that can fall
  // on yesterday.
  const auto dayAt = [&](int ago, int hour, int minute) {
    QDateTime at(b.day.addDays(-ago), QTime(hour, minute), Qt::UTC);
    // Nothing of today lies ahead of now.
    if (at > now) at = now.addSecs(-60 * (5 + (hour * 7 + minute) % 50));
    return at;
  };
  // Holds (user, writer) pairs, so that a reader follows a writer once even when the data and the
  // crowd both say so.
  std::set<std::pair<qint64, qint64>> followed;
  // The data's follows come first; the crowd adds its own.
  for (const Json& f : asList(json::at(rec, "follows"))) {
    const qint64 user = asInt(json::at(f, "user")), writer = asInt(json::at(f, "writer"));
    if (followed.insert({user, writer}).second)
      b.follows.append({user, writer, parseStamp(asText(json::at(f, "at")))});
  }
  // The whole crowd draws from one generator. A draw added, removed or moved in this loop changes
  // the rest of this reader and the readers after.
  for (int i = 0; i < kCrowdSize; ++i) {
    Person p;
    p.id = kFirstCrowdId + i;
    p.crowd = true;
    p.role = QStringLiteral("reader");
    const CrowdName& given = kGiven[i % std::size(kGiven)];
    // The factor and the slow i / 3 term keep the pairs from repeating when the 20 given names
    // start over: reader 0 gets family name 0, reader 20 gets (140 + 6) % 11 = 3.
    const CrowdName& family = kFamily[(i * 7 + i / 3) % std::size(kFamily)];
    p.name = QString::fromUtf8(given.bn) + QLatin1Char(' ') + QString::fromUtf8(family.bn);
    QString email = QStringLiteral("%1.%2%3@%4")
                        .arg(QLatin1String(given.latin), QLatin1String(family.latin))
                        .arg(i % 4 == 0 ? QString() : QString::number(rng.in(11, 98)))
                        .arg(QLatin1String(kDomains[i % std::size(kDomains)]));
    const int shape = shapes[i % std::size(shapes)];
    // New readers joined 3 to 12 days ago, the others 35 to 420, which leaves room for the long
    // gaps in their habits.
    const int joinedAgo = shape == 2 ? rng.in(3, 12) : rng.in(35, 420);
    p.joined = QDateTime(b.day.addDays(-joinedAgo), QTime(rng.in(8, 22), rng.in(0, 59)), Qt::UTC);
    // Laid over after the address draw, so naming a reader in the data does not shift the
    // generator.
    if (named.contains(p.id)) {
      const Json& n = named.value(p.id);
      p.name = asText(json::at(n, "name"));
      email = asText(json::at(n, "email"));
      p.picture = asText(json::at(n, "picture"));
    }
    // One address per person.
    for (int k = 2; emails.contains(email.toLower()); ++k)
      email = email.section(u'@', 0, 0) + QString::number(k) + u'@' + email.section(u'@', 1);
    // Stored in lower case because the check above compares that way. There a taken a.b@x becomes
    // a.b2@x and, if that is taken too, a.b23@x, each try adding to the last.
    emails.insert(email.toLower());
    p.email = email;
    // Some asked for no marketing e-mail.
    p.optedOut = i == 43 || i % 9 == 5;
    const QList<Day> days = crowdDays(rng, shape, joinedAgo);

    // Reading: one book at a time, part by part; a paid book is bought when it is first opened.
    std::set<qint64> opened;
    // Points into b.books, which no longer changes, and is null between books. `part` and
    // `partPercent` only mean something while it is set.
    const Book* current = nullptr;
    int part = 0;
    qint64 partPercent = 0;
    for (const Day& d : days) {
      const QDateTime at = dayAt(d.ago, d.hour, d.minute);
      if (d.seconds < 0) {  // a glance at a free book
        // Passing the paid books as already taken leaves only free ones to pick from.
        std::set<qint64> paid;
        for (const Book& bk : b.books)
          if (bk.price > 0) paid.insert(bk.id);
        if (const Book* bk = pickBook(at, paid, false))
          b.seeded.append({p.id, bk->id, bk->parts.first(), at, qint64(-d.seconds), 4 + (-d.seconds) / 5});
        // A glance leaves the book in hand and its progress alone.
        continue;
      }
      if (!current) {
        current = pickBook(at, opened, false);
        // With no book out yet or none left unopened, the day passes without a session.
        if (!current) continue;
        // Noted at opening, not at finishing, so a book put down is never picked up again here.
        opened.insert(current->id);
        part = 0;
        partPercent = 0;
        if (current->price > 0 && !owned[p.id].count(current->id))
          purchase(p, *current, at.addSecs(-60 * rng.in(3, 40)), QString());
      }
      // Ten minutes or more finish a part, a shorter day does half. Days of 400, 400 and 900
      // seconds record 50 and 100 for the first part, then 100 for the next.
      partPercent = std::min<qint64>(100, partPercent + (d.seconds >= 600 ? 100 : 50));
      b.seeded.append({p.id, current->id, current->parts[part], at, d.seconds, partPercent});
      if (partPercent >= 100) {
        ++part;
        partPercent = 0;
      }
      // Tested right after the step to the next part, before another day can index past the last
      // one.
      if (part >= current->parts.size()) {
        // Finished: some follow the writer (from the next day on), some leave stars.
        if (current->writer > 0 && rng.chance(45) && d.ago > 0 &&
            followed.insert({p.id, current->writer}).second)
          b.follows.append({p.id, current->writer, at.addSecs(120)});
        if (rng.chance(55)) {
          const int roll = rng.in(0, 99);
          // Out of 100 rolls: 40 give five stars, 35 four, 15 three, 7 two and 3 one.
          const int stars = roll < 40 ? 5 : roll < 75 ? 4 : roll < 90 ? 3 : roll < 97 ? 2 : 1;
          b.ratings.append({p.id, current->id, stars, at.addSecs(300)});
        }
        current = nullptr;
      } else if (rng.chance(12)) {
        current = nullptr;  // put down for good
      }
    }

    // Carts: added a while after joining; some bought, some taken out, some left waiting.
    for (const int chance : {65, 40}) {
      // The chance is drawn before the habit is looked at, so readers who never read use up the
      // draw too.
      if (!rng.chance(chance) || shape == 6) continue;
      // Capped by the joining day, so nothing goes into a cart before the reader had an account.
      const int addedAgo = rng.in(1, std::min(60, joinedAgo));
      const QDateTime added = dayAt(addedAgo, rng.in(9, 23), rng.in(0, 59));
      std::set<qint64> skip = owned[p.id];
      const Book* bk = pickBook(added, skip, true);
      if (!bk) continue;
      const int roll = rng.in(0, 9);
      CartLine c;
      c.user = p.id;
      c.story = bk->id;
      c.added = added;
      // 0 is still waiting (five rolls in ten), 1 taken out (two), 2 bought (three). Only 2 leads
      // to a purchase below, dated at the moment the line ended.
      c.end = roll < 5 ? 0 : (roll < 7 ? 1 : 2);
      c.ended = c.end == 0 ? QDateTime() : added.addDays(rng.in(0, 3)).addSecs(3600);
      // The added days can run past today, so the end is pulled back to ten minutes ago.
      if (c.ended.isValid() && c.ended > now) c.ended = now.addSecs(-600);
      b.carts << c;
      if (c.end == 2) purchase(p, *bk, c.ended, QString());
    }
    // A purchase made without a cart; 12 percent of these are revoked.
    if (shape != 6 && rng.chance(22)) {
      const QDateTime at = dayAt(rng.in(0, joinedAgo), rng.in(9, 23), rng.in(0, 59));
      std::set<qint64> skip = owned[p.id];
      if (const Book* bk = pickBook(at, skip, true))
        purchase(p, *bk, at, rng.chance(12) ? QStringLiteral("revoked") : QString());
    }
    // Read-later lists and wishlists.
    for (int k = rng.in(0, 2); k > 0; --k)
      if (const Book* bk = pickBook(now, {}, false)) b.saved[bk->id].insert(p.id);
    if (rng.chance(30)) {
      // Owned books are kept off the wishlist, while the read-later list above may hold any book
      // that is out.
      std::set<qint64> skip = owned[p.id];
      if (const Book* bk = pickBook(now, skip, true)) b.wishlist[bk->id].insert(p.id);
    }
    b.people << p;
  }

  // The data's own records.
  for (const Json& s : asList(json::at(rec, "sessions"))) {
    Session x;
    x.user = asInt(json::at(s, "user"));
    x.story = asInt(json::at(s, "story"));
    x.episode = asInt(json::at(s, "episode"));
    x.at = parseStamp(asText(json::at(s, "at")));
    x.seconds = asInt(json::at(s, "seconds"));
    x.percent = asInt(json::at(s, "percent"));
    // Sessions without a readable time, or later than now, are dropped; the time order further on
    // needs valid times.
    if (x.at.isValid() && x.at <= now) b.seeded << x;
  }
  // A review comes after reading: a reviewer without a reading of the book read it the day before.
  std::set<std::pair<qint64, qint64>> read;
  for (const Session& s : b.seeded) read.insert({s.user, s.story});
  for (const Json& c : sampleReviewRecords(ctx)) {
    const qint64 user = asInt(json::at(c, "user_id")), story = asInt(json::at(c, "story_id"));
    // Skips reviews without stars, books outside the catalogue and pairs that already have a
    // reading.
    if (asInt(json::at(c, "rating")) <= 0 || !b.bookIndex.contains(story) || read.count({user, story}))
      continue;
    const QDateTime at = parseStamp(asText(json::at(c, "created_at")));
    if (!at.isValid()) continue;
    // Recorded at once, so a second review by the same reader adds no second reading.
    read.insert({user, story});
    const Book& bk = b.books[b.bookIndex.value(story)];
    QDateTime when = at.addDays(-1);
    // The day before may precede the book's approval. For a review 3 hours after approval the
    // reading moves to one hour after it; the least distance is a minute.
    if (when < bk.approved) when = bk.approved.addSecs(std::max<qint64>(60, bk.approved.secsTo(at) / 3));
    // One full session per part, 25 minutes apart: three parts fall 50 and 25 minutes before
    // `when` and at `when`.
    for (int k = 0; k < bk.parts.size(); ++k)
      b.seeded.append({user, story, bk.parts[k], when.addSecs(k * 1500 - 3000), 1400, 100});
  }
  std::stable_sort(b.seeded.begin(), b.seeded.end(),
                   [](const Session& x, const Session& y) { return x.at < y.at; });
  std::stable_sort(b.follows.begin(), b.follows.end(),
                   [](const Follow& x, const Follow& y) { return x.at < y.at; });
  std::stable_sort(b.purchases.begin(), b.purchases.end(), [](const Json& x, const Json& y) {
    return asText(json::at(x, "created_at")) < asText(json::at(y, "created_at"));
  });
  built() = std::move(b);
}

// The records as of now: rebuilt on a new day, merged again after a run's addition.
Built& current(SampleContext& ctx) {
  Built& b = built();
  // An empty book list also counts as not built, which is the state resetLedgerState() leaves
  // behind.
  if (b.day != todayBd() || b.dataDir != ctx.dataDir() || b.books.isEmpty()) {
    buildFor(ctx);
    // No run version is 0, so the merge below is certain to follow a rebuild.
    built().version = 0;
  }
  Built& c = built();
  if (c.version != run().version) {
    // Starts again from the seeded sessions; appending to the old list would count the run's
    // earlier additions twice.
    c.all = c.seeded;
    for (const Session& s : run().sessions) c.all << s;
    std::stable_sort(c.all.begin(), c.all.end(),
                     [](const Session& x, const Session& y) { return x.at < y.at; });
    c.byUser.clear();
    c.stories.clear();
    // Goes through `all` in time order, so each user's index list is in time order too. booksOf()
    // takes its first and last times from that.
    for (int i = 0; i < c.all.size(); ++i) {
      const Session& s = c.all[i];
      c.byUser[s.user].append(i);
      StoryFigures& f = c.stories[s.story];
      ++f.views;
      ++f.partViews[s.episode];
      f.readers.insert(s.user);
      f.seconds += s.seconds;
    }
    // Bare views raise the view counts only; they carry no reader and no seconds.
    for (const auto& [episode, n] : run().episodeViews) {
      const qint64 story = c.storyOfPart.value(episode);
      if (!story) continue;
      c.stories[story].views += n;
      c.stories[story].partViews[episode] += n;
    }
    c.version = run().version;
    // Finished readings per story.
    for (auto& [story, f] : c.stories) {
      const int idx = c.bookIndex.value(story, -1);
      // Stories outside the built catalogue have no list of parts here, so no finished readings
      // are counted for them.
      if (idx < 0) continue;
      for (qint64 user : f.readers) {
        const QList<int>& mine = c.byUser[user];
        // The best percentage per part over all of this user's sessions, so a later, shorter visit
        // doesn't undo a finished part.
        std::map<qint64, qint64> best;
        for (int k : mine)
          if (c.all[k].story == story)
            best[c.all[k].episode] = std::max(best[c.all[k].episode], c.all[k].percent);
        bool done = true;
        // A part never opened reads as 0 from the map and keeps the story unfinished.
        for (qint64 part : c.books[idx].parts) done = done && best[part] >= kReadPercent;
        f.finished += done;
      }
    }
  }
  // Refers to the cache itself: a later call may rebuild or merge it, so don't hold on to its
  // contents across an addition or a change of day.
  return c;
}

}  // namespace

QString agoStamp(const QString& key, qint64 secondsAgo) {
  // The first call for a key fixes its time. Later calls return the same text even with another
  // secondsAgo, until the ledger is reset.
  auto it = run().agoStamps.find(key);
  if (it == run().agoStamps.end())
    it = run().agoStamps.emplace(key, stamp(nowBd().addSecs(-secondsAgo))).first;
  return it->second;
}

// ---- people ----

QList<Person> people(SampleContext& ctx) {
  QList<Person> out;
  // Copied one by one, so the run's edits are laid over the copy and the cached people stay as
  // built. An edit counts only where its field is a string.
  for (Person p : current(ctx).people) {
    if (sampleUserDeleted(p.id)) continue;
    const Json edit = sampleUserEdit(p.id);
    if (json::at(edit, "name").is_string()) p.name = asText(json::at(edit, "name"));
    if (json::at(edit, "email").is_string()) p.email = asText(json::at(edit, "email"));
    if (json::at(edit, "role").is_string()) p.role = asText(json::at(edit, "role")).trimmed();
    if (json::at(edit, "profile_picture_url").is_string())
      p.picture = asText(json::at(edit, "profile_picture_url"));
    out << p;
  }
  return out;
}

std::optional<Person> person(SampleContext& ctx, qint64 id) {
  for (const Person& p : people(ctx))
    if (p.id == id) return p;
  return std::nullopt;
}

QList<Person> readers(SampleContext& ctx) {
  static const QStringList kOthers = {"writer",   "admin",        "sub_admin",  "content_manager", "editor",
                                      "reviewer", "social_media", "pd_curator", "moderator"};
  QList<Person> out;
  // Tested by exclusion: a role that isn't listed, an empty one included, counts as a reader.
  for (const Person& p : people(ctx))
    if (!kOthers.contains(p.role)) out << p;
  return out;
}

// ---- reading ----

const QList<Session>& sessions(SampleContext& ctx) { return current(ctx).all; }

QList<Session> sessionsOf(SampleContext& ctx, qint64 user) {
  Built& b = current(ctx);
  QList<Session> out;
  for (int i : b.byUser.value(user)) out << b.all[i];
  return out;
}

void addSession(const Session& s) {
  run().sessions << s;
  // The raised version is what makes current() merge the new session at its next call.
  ++run().version;
}

QList<qint64> partsOf(SampleContext& ctx, qint64 storyId) {
  Built& b = current(ctx);
  const int idx = b.bookIndex.value(storyId, -1);
  if (idx >= 0) return b.books[idx].parts;
  // A story published in this run: its approved parts as they stand now.
  QList<qint64> parts;
  const Json episodes = episodesOfStory(ctx, storyId);
  // Read afresh on each call and not cached, so an approval made during the run shows at once.
  for (const Json& e : episodes)
    if (asText(json::at(e, "status")) == QLatin1String("approved")) parts << idOf(e);
  return parts;
}

qint64 storyOfEpisode(SampleContext& ctx, qint64 episodeId) {
  // 0 when the episode isn't known to the built catalogue.
  return current(ctx).storyOfPart.value(episodeId);
}

// Replays the user's sessions in time order into one record per story, then works out the overall
// figures. The latest read book comes first.
QList<BookProgress> booksOf(SampleContext& ctx, qint64 user) {
  Built& b = current(ctx);
  std::map<qint64, BookProgress> by;
  for (int i : b.byUser.value(user)) {
    const Session& s = b.all[i];
    BookProgress& p = by[s.story];
    // A zero story marks a record the map has just created, so this session is the book's first.
    if (!p.story) {
      p.story = s.story;
      p.parts = partsOf(ctx, s.story);
      p.started = s.at;
    }
    // Keeps the highest percentage, so going back to a part doesn't lower its progress.
    p.percent[s.episode] = std::max(p.percent[s.episode], s.percent);
    p.seconds += s.seconds;
    p.lastAt = s.at;
    // Checked after each session until it first holds, so finishedAt is the session that completed
    // the last part and rereading doesn't move it.
    if (!p.finished && !p.parts.isEmpty()) {
      bool done = true;
      for (qint64 part : p.parts) done = done && p.percent[part] >= kReadPercent;
      if (done) {
        p.finished = true;
        p.finishedAt = s.at;
      }
    }
  }
  QList<BookProgress> out;
  for (auto& [story, p] : by) {
    if (p.parts.isEmpty()) continue;
    qint64 sum = 0;
    for (qint64 part : p.parts) {
      const qint64 pct = p.percent.count(part) ? p.percent[part] : 0;
      sum += pct;
      // The first part in reading order that is not yet read; a finished book gets none.
      if (!p.nextPart && pct < kReadPercent) p.nextPart = part;
    }
    // The mean over all parts, unopened ones as 0: 100, 100 and 0 give 67.
    p.overall = qint64(std::lround(double(sum) / double(p.parts.size())));
    out << p;
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const BookProgress& x, const BookProgress& y) { return x.lastAt > y.lastAt; });
  return out;
}

std::optional<BookProgress> progressOf(SampleContext& ctx, qint64 user, qint64 storyId) {
  for (const BookProgress& p : booksOf(ctx, user))
    if (p.story == storyId) return p;
  return std::nullopt;
}

std::optional<qint64> partPercent(SampleContext& ctx, qint64 user, qint64 episodeId) {
  Built& b = current(ctx);
  // Stays empty when the user has no session on the episode, which differs from having opened it
  // at 0 percent.
  std::optional<qint64> best;
  for (int i : b.byUser.value(user))
    if (b.all[i].episode == episodeId) best = std::max(best.value_or(0), b.all[i].percent);
  return best;
}

std::set<QDate> readDays(SampleContext& ctx, qint64 user) {
  Built& b = current(ctx);
  std::map<QDate, qint64> seconds;
  // Added up per day before the threshold is applied, so several short sittings can make a reading
  // day together.
  for (int i : b.byUser.value(user)) seconds[b.all[i].at.date()] += b.all[i].seconds;
  std::set<QDate> out;
  for (const auto& [d, s] : seconds)
    if (s >= kStreakSeconds) out.insert(d);
  return out;
}

Streak streakOf(SampleContext& ctx, qint64 user) {
  const std::set<QDate> days = readDays(ctx, user);
  Streak s;
  s.totalDays = qint64(days.size());
  const QDate today = todayBd();
  s.readToday = days.count(today) > 0;
  // Counts back from today, or from yesterday when today has no reading yet, so a streak isn't
  // lost before the day is over. Read on the 3rd, 4th and 5th, it is still 3 on the 6th.
  for (QDate d = s.readToday ? today : today.addDays(-1); days.count(d); d = d.addDays(-1)) ++s.current;
  qint64 run = 0;
  QDate prev;
  for (const QDate& d : days) {
    if (d > today) break;
    // The set is sorted, so a gap of exactly one day extends the run and a larger one restarts it:
    // days 1, 2, 3, 5 and 6 give a longest run of 3.
    run = prev.isValid() && prev.daysTo(d) == 1 ? run + 1 : 1;
    s.longest = std::max(s.longest, run);
    prev = d;
  }
  return s;
}

qint64 secondsBetween(SampleContext& ctx, qint64 user, const QDate& from, const QDate& to) {
  Built& b = current(ctx);
  qint64 sum = 0;
  for (int i : b.byUser.value(user)) {
    const QDate d = b.all[i].at.date();
    // Both end days are included.
    if (d >= from && d <= to) sum += b.all[i].seconds;
  }
  return sum;
}

// ---- certificates ----

namespace {

// A code for a certificate the records did not write: the month of completion and five digits.
QString madeCode(const BookProgress& p, qint64 user) {
  // Depends only on the user and the story, so certificateByCode() can work out the same code
  // again without storing it.
  const quint32 h = quint32(user * 2654435761u) ^ quint32(p.story * 40503u);
  return QStringLiteral("VL-%1-%2")
      .arg(p.finishedAt.toString(QStringLiteral("yyMM")))
      .arg(10000 + h % 90000, 5, 10, QLatin1Char('0'));
}

}  // namespace

// Made from the finished books, oldest first. A certificate written in the records only supplies
// its code and texts; without a finished reading it does not appear.
QList<Json> certificatesOf(SampleContext& ctx, qint64 user) {
  QHash<qint64, Json> written;
  for (const Json& c : asList(json::at(records(ctx), "certificates")))
    if (asInt(json::at(c, "user")) == user) written.insert(asInt(json::at(c, "story")), c);
  const auto who = person(ctx, user);
  QList<BookProgress> done;
  for (const BookProgress& p : booksOf(ctx, user))
    if (p.finished) done << p;
  std::stable_sort(done.begin(), done.end(),
                   [](const BookProgress& x, const BookProgress& y) { return x.finishedAt < y.finishedAt; });
  QList<Json> out;
  for (const BookProgress& p : done) {
    const auto story = sampleStory(ctx, p.story);
    if (!story) continue;
    const Json& own = written.value(p.story);
    Json c = Json::object();
    c["cert_code"] = json::of(own.is_object() ? asText(json::at(own, "cert_code")) : madeCode(p, user));
    // Each text is taken from the written certificate if it has one, otherwise from the story as
    // it stands now.
    for (const char* key : {"story_title", "author_name", "genre", "sub_genre"})
      c[key] = json::at(own, key).is_null() ? json::at(*story, key) : json::at(own, key);
    // One old certificate carries its time as text, as the service once wrote it.
    c["reading_seconds"] =
        isTruthy(json::at(own, "seconds_as_text")) ? Json(std::to_string(p.seconds)) : Json(p.seconds);
    c["completed_at"] = json::of(stamp(p.finishedAt));
    // The name after this run's edits, empty for a user no longer among the people.
    c["reader_name"] = json::of(who ? who->name : QString());
    c["cover_thumb_url"] = json::at(*story, "cover_thumb_url");
    c["cover_url"] = json::at(*story, "cover_url");
    c["story_id"] = p.story;
    out << c;
  }
  return out;
}

std::optional<Json> certificateByCode(SampleContext& ctx, const QString& code) {
  const QString wanted = code.trimmed();
  if (wanted.isEmpty()) return std::nullopt;
  // The code is matched before any certificate is made: making every reader's would cost seconds.
  const auto mineOf = [&](qint64 user) -> std::optional<Json> {
    for (const Json& c : certificatesOf(ctx, user))
      if (asText(json::at(c, "cert_code")) == wanted) return c;
    return std::nullopt;
  };
  // Pairs whose code stands in the records; the search below leaves them out, because the made
  // code isn't the one they carry.
  QSet<std::pair<qint64, qint64>> written;
  for (const Json& c : asList(json::at(records(ctx), "certificates"))) {
    const qint64 user = asInt(json::at(c, "user"));
    written.insert({user, asInt(json::at(c, "story"))});
    // The code settles the reader, so the search ends here, with nothing found if that reading
    // isn't finished.
    if (asText(json::at(c, "cert_code")) == wanted) return mineOf(user);
  }
  // Only users with sessions can have finished a book, so nobody else needs checking.
  QSet<qint64> users;
  for (const Session& s : sessions(ctx)) users.insert(s.user);
  for (qint64 u : users)
    for (const BookProgress& p : booksOf(ctx, u))
      if (p.finished && !written.contains({u, p.story}) && madeCode(p, u) == wanted) return mineOf(u);
  return std::nullopt;
}

// ---- purchases and carts ----

const QList<Json>& crowdPurchases(SampleContext& ctx) { return current(ctx).purchases; }
const QList<CartLine>& carts(SampleContext& ctx) { return current(ctx).carts; }

// ---- follows, ratings, lists ----

QList<Follow> follows(SampleContext& ctx) {
  QList<Follow> out;
  std::set<std::pair<qint64, qint64>> edited;
  // An edited pair is left out of the built follows whichever way the edit went, then added back
  // below with its new time if it is on.
  for (const auto& [key, on] : run().followEdits) edited.insert(key);
  for (const Follow& f : current(ctx).follows)
    if (!edited.count({f.user, f.writer})) out << f;
  for (const auto& [key, on] : run().followEdits)
    if (on) out.append({key.first, key.second, *on});
  std::stable_sort(out.begin(), out.end(), [](const Follow& x, const Follow& y) { return x.at < y.at; });
  return out;
}

QList<Follow> followersOf(SampleContext& ctx, qint64 writer) {
  QList<Follow> out;
  for (const Follow& f : follows(ctx))
    if (f.writer == writer && !sampleUserDeleted(f.user)) out << f;
  return out;
}

bool isFollowing(SampleContext& ctx, qint64 user, qint64 writer) {
  const auto it = run().followEdits.find({user, writer});
  // An edit of this run outranks the built follows, the same precedence as in follows().
  if (it != run().followEdits.end()) return it->second.has_value();
  for (const Follow& f : current(ctx).follows)
    if (f.user == user && f.writer == writer) return true;
  return false;
}

void setFollowing(qint64 user, qint64 writer, bool on) {
  // Switching off stores an empty optional instead of erasing the entry, which would bring a built
  // follow back.
  run().followEdits[{user, writer}] = on ? std::optional<QDateTime>(nowBd()) : std::nullopt;
  ++run().version;
}

const QList<Rating>& crowdRatings(SampleContext& ctx) { return current(ctx).ratings; }
const std::map<qint64, std::set<qint64>>& crowdSaved(SampleContext& ctx) { return current(ctx).saved; }
const std::map<qint64, std::set<qint64>>& crowdWishlist(SampleContext& ctx) { return current(ctx).wishlist; }

// ---- per-story figures ----

StoryFigures storyFigures(SampleContext& ctx, qint64 storyId) {
  Built& b = current(ctx);
  const auto it = b.stories.find(storyId);
  // A story without sessions or views gets default figures.
  return it == b.stories.end() ? StoryFigures() : it->second;
}

void addEpisodeView(qint64 episodeId) {
  // Counted by episode only; current() finds the story when it merges.
  ++run().episodeViews[episodeId];
  ++run().version;
}

void resetLedgerState() {
  // The version must go on rising across a reset. A fresh RunState starts at 1 again, and a cache
  // keyed on an earlier version could then pass for current.
  const quint64 v = run().version;
  run() = RunState();
  run().version = v + 1;
  // Emptied, so the next current() builds everything anew.
  built() = Built();
}

quint64 version() { return run().version; }

// For changes made outside the ledger that should still make caches keyed on version() stale.
void touch() { ++run().version; }

}  // namespace sample::ledger
