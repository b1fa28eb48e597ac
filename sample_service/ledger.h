#pragma once
// The sample's one set of records, from which every figure an endpoint answers is counted at request
// time: the people of the platform, their reading sessions (who read which part, when, how long and
// how far), the purchases the readers made, certificates of finished books, follows, star ratings
// and read-later lists. Part of it is written in data/records.json (the demo accounts' own reading,
// the readers the data names), the rest is made by a fixed generator over the catalogue (the crowd
// of readers the consoles count), and what the demo accounts do in a run is added to it.
//
// Time: the service's clock is the app clock in Bangladesh time. Every date in the data files is
// written as of kDataDay; on loading, the dates move by the days from kDataDay to today, so the
// sample always reads as recent and keeps its order. The generated records count back from today.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <map>
#include <optional>
#include <set>

#include "sample_service.h"

namespace sample::ledger {

// ---- the service's clock -----------------------------------------------------------------------

// Bangladesh wall time (UTC+6, no daylight saving) by the app clock, as a UTC date-time.
QDateTime nowBd();
QDate todayBd();
// "yyyy-MM-dd HH:mm:ss" of a Bangladesh time; parseStamp reads that, "yyyy-MM-dd HH:mm", a "T"
// in place of the blank, or a bare day (its midnight); an invalid date-time for anything else.
QString stamp(const QDateTime& bd);
QString ymd(const QDate& d);
QDateTime parseStamp(const QString& text);
// The day the data files are written against, and the days they move by (as of the first load).
inline constexpr int kDataYear = 2026, kDataMonth = 1, kDataDayOfMonth = 1;
QDate dataDay();
qint64 dataShiftDays();
// Moves every date and stamp text inside a value by whole days (times of day are kept).
void moveDates(Json& value, qint64 days);
// A stamp written as of the data day, moved like the data files.
QDateTime fromDataDay(const QDateTime& written);
// A seed given as "so many seconds ago", as a stamp: fixed the first time the key is read in a run,
// so that a list reads the same on every load.
QString agoStamp(const QString& key, qint64 secondsAgo);

// ---- people --------------------------------------------------------------------------------------

struct Person {
  qint64 id = 0;
  QString name, email, role, picture;
  QDateTime joined;
  QString referralCode;   // writers: the code their stories carry
  bool active = true;     // the account is switched on
  bool optedOut = false;  // asked not to get marketing e-mail
  bool crowd = false;     // one of the generated readers
  Json isActive;          // the directory's own flag text, kept as the users page reads it
};

// Everyone: the demo accounts, the sample's writers, the directory accounts of the users page and the
// crowd of readers; this run's changes of name, e-mail, role and deletions applied.
QList<Person> people(SampleContext& ctx);
std::optional<Person> person(SampleContext& ctx, qint64 id);
// The platform's readers (every person whose role is no other), as of today.
QList<Person> readers(SampleContext& ctx);

// ---- reading -------------------------------------------------------------------------------------

struct Session {
  qint64 user = 0, story = 0, episode = 0;
  QDateTime at;        // when it ended, Bangladesh time
  qint64 seconds = 0;  // time spent
  qint64 percent = 0;  // how far into the part the reader got
};

// Every reading session, oldest first (the records, the crowd's and this run's reports).
const QList<Session>& sessions(SampleContext& ctx);
QList<Session> sessionsOf(SampleContext& ctx, qint64 user);
// A reading report of this run.
void addSession(const Session& s);
// The approved parts of a story in reading order.
QList<qint64> partsOf(SampleContext& ctx, qint64 storyId);
qint64 storyOfEpisode(SampleContext& ctx, qint64 episodeId);

// A part counts as read from this percent on.
inline constexpr qint64 kReadPercent = 90;
// A day counts towards the streak with a minute of reading.
inline constexpr qint64 kStreakSeconds = 60;

struct BookProgress {
  qint64 story = 0;
  QList<qint64> parts;
  std::map<qint64, qint64> percent;  // part → highest percent reported
  qint64 nextPart = 0;               // the first part not yet read
  qint64 overall = 0;                // the mean percent over the parts
  bool finished = false;
  QDateTime started, lastAt, finishedAt;
  qint64 seconds = 0;
};
// Each book the user has opened, the most recently read first.
QList<BookProgress> booksOf(SampleContext& ctx, qint64 user);
std::optional<BookProgress> progressOf(SampleContext& ctx, qint64 user, qint64 storyId);
// The user's highest percent of a part, if any report reached it.
std::optional<qint64> partPercent(SampleContext& ctx, qint64 user, qint64 episodeId);

// Days with at least kStreakSeconds of reading, and the streak they make up to today (today counts
// once read; an unread today does not break it).
std::set<QDate> readDays(SampleContext& ctx, qint64 user);
struct Streak {
  qint64 current = 0, longest = 0, totalDays = 0;
  bool readToday = false;
};
Streak streakOf(SampleContext& ctx, qint64 user);
// Seconds read by the user between two days, both included.
qint64 secondsBetween(SampleContext& ctx, qint64 user, const QDate& from, const QDate& to);

// ---- certificates --------------------------------------------------------------------------------

// One certificate per finished book, oldest first: the record's code where one was written,
// completed when the last part was read, with the book's reading time.
QList<Json> certificatesOf(SampleContext& ctx, qint64 user);
// The certificate with this code, if anyone earned it.
std::optional<Json> certificateByCode(SampleContext& ctx, const QString& code);

// ---- purchases -----------------------------------------------------------------------------------

// The crowd's purchases as purchase records (id, user_id, user_name, buyer_email, story_id,
// story_title, section, payment_method, txid, amount, status, created_at), oldest first.
const QList<Json>& crowdPurchases(SampleContext& ctx);
// Carts of the crowd (the CRM's cart tab), as the generator made them.
struct CartLine {
  qint64 user = 0, story = 0;
  QDateTime added, ended;
  int end = 0;  // 0 left in the cart, 1 taken out, 2 bought
};
const QList<CartLine>& carts(SampleContext& ctx);

// ---- follows, ratings, lists ---------------------------------------------------------------------

struct Follow {
  qint64 user = 0, writer = 0;
  QDateTime at;
};
// Every follow standing now (the records, the crowd's and this run's changes), oldest first.
QList<Follow> follows(SampleContext& ctx);
QList<Follow> followersOf(SampleContext& ctx, qint64 writer);
bool isFollowing(SampleContext& ctx, qint64 user, qint64 writer);
// This run's follow or unfollow.
void setFollowing(qint64 user, qint64 writer, bool on);

struct Rating {
  qint64 user = 0, story = 0;
  int stars = 0;
  QDateTime at;
};
// The crowd's star ratings without a review (reviews carry their own stars).
const QList<Rating>& crowdRatings(SampleContext& ctx);

// The crowd's read-later lists and wishlists: story → users.
const std::map<qint64, std::set<qint64>>& crowdSaved(SampleContext& ctx);
const std::map<qint64, std::set<qint64>>& crowdWishlist(SampleContext& ctx);

// ---- per-story figures ---------------------------------------------------------------------------

struct StoryFigures {
  qint64 views = 0;          // part openings
  std::set<qint64> readers;  // distinct readers
  qint64 seconds = 0;
  std::map<qint64, qint64> partViews;
  qint64 finished = 0;  // readers who read every part
};
StoryFigures storyFigures(SampleContext& ctx, qint64 storyId);
// Openings registered in this run beside the reading reports (register_episode_view.php).
void addEpisodeView(qint64 episodeId);

// Forgets this run's additions and the records made from the data (tests).
void resetLedgerState();
// Changes whenever a record is added or a person changed; caches built from the records compare it.
quint64 version();
void touch();

}  // namespace sample::ledger
