// The sample service tells one story: for each demo account, one figure read through every endpoint
// that shows it comes out the same (a table of figure → endpoints), and a purchase, a reading report
// and a follow move every page that shows them. Run on the service in process.
#include <gtest/gtest.h>

#include <QDate>
#include <QSet>
#include <QTcpSocket>
#include <QUrl>
#include <functional>

#include "core/bn_text.h"
#include "ledger.h"
#include "sample_fixture.h"
#include "services/challenge_api.h"
#include "services/contest_api.h"
#include "services/crm_api.h"
#include "services/email_export_api.h"
#include "services/followers_api.h"
#include "services/mail_api.h"
#include "services/notify_api.h"
#include "services/profile_api.h"
#include "services/reader_rank_api.h"
#include "services/reading_api.h"
#include "services/story_readers_api.h"
#include "services/streak_api.h"
#include "services/subscription_api.h"
#include "services/writer_analytics_api.h"

namespace {

// Runs a request to its end and returns a plain reply, so it can be used inside an ordinary
// lambda. An absent result becomes a default reply, which is why the tests assert success() on the
// replies they build on.
ApiReply call(QCoro::Task<ApiReply> task) { return nettest::run(std::move(task)).value_or(ApiReply()); }

// The day in Bangladesh time, taken from the app's clock. At 19:00 UTC on the 31st it is already
// 01:00 on the 1st, so the month can change along with the day.
QDate today() { return Clock::nowUtc().addSecs(6 * 3600).date(); }

// Keeps the first ten characters: "2025-03-09 14:20:00" gives 9 March 2025. Text that does not
// start with such a date gives an invalid QDate, which does not equal today().
QDate dayOf(const Json& stamp) { return QDate::fromString(asText(stamp).left(10), Qt::ISODate); }

// The months from the first one with reading to this one.
QList<QDate> monthsSince(const QDate& first) {
  QList<QDate> out;
  // Counting starts on the first of the month, so adding months does not shift the day and the
  // current month is included whatever its day. From 31 January to 5 March this gives three dates:
  // the first of January, February and March. A start in a later month than today's gives an empty
  // list.
  for (QDate m(first.year(), first.month(), 1); m <= today(); m = m.addMonths(1)) out << m;
  return out;
}

// One figure and the places that show it. The sources are functions, read only when compared;
// those that capture replies by reference need the replies to outlive the table.
struct Figure {
  const char* name;
  // Each source of the figure: what the endpoint says.
  std::vector<std::pair<const char*, std::function<qint64()>>> sources;
};

// Takes the first source as the reference and compares each one with it. The first is read twice,
// so a source must be repeatable and change nothing. EXPECT lets the loop go on, so every page
// that disagrees is named in one run.
void expectAgree(const Figure& f) {
  SCOPED_TRACE(f.name);
  // ASSERT leaves only this helper, not the test that called it; it guards front() against an
  // empty list.
  ASSERT_FALSE(f.sources.empty());
  const qint64 first = f.sources.front().second();
  for (const auto& [where, read] : f.sources) EXPECT_EQ(read(), first) << where;
}

// Sums a month-by-month figure of the reading statistics over the reader's months.
qint64 overMonths(const char* key) {
  qint64 sum = 0;
  // One request a month, from January 2025. Reading dated earlier in the sample would be missed,
  // so this start has to move if the sample's history does.
  for (const QDate& m : monthsSince(QDate(2025, 1, 1)))
    sum += asInt(call(ApiService::getReadingStats(m))[key]);
  return sum;
}

// A book's share as its story page gives each part's percent (a part not opened is 0).
std::pair<qint64, qint64> bookShareAndNext(qint64 story) {
  // Works out the shelf's two figures independently from the parts. Five approved parts at 100,
  // 40, 0, 0, 0 give 140 / 5 = 28 and the second part as the next one.
  const ApiReply d = call(ApiService::getStoryDetails(story));
  qint64 sum = 0, next = 0, parts = 0;
  for (const Json& e : asList(d["episodes"])) {
    // Parts that are not approved count neither in the sum nor in the number of parts, so a draft
    // does not pull the share down.
    if (asText(json::at(e, "status")) != QLatin1String("approved")) continue;
    const qint64 p = asInt(json::at(e, "my_percent"));
    sum += p;
    ++parts;
    // A part counts as read from 90 percent, and the first one below that is kept. Parts at 100
    // and 92 give a share of 96 and a next of 0, meaning none is left to open.
    if (!next && p < 90) next = asInt(json::at(e, "id"));
  }
  // A story without approved parts gives 0 instead of dividing by zero. Other shares are rounded
  // to the nearest whole percent.
  return {parts ? qint64(std::lround(double(sum) / double(parts))) : 0, next};
}

TEST(SampleConsistency, TheReaderSeesOneFigureOnEveryPage) {
  nettest::SampleFixture s;
  ASSERT_TRUE(s.login(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")).success());
  // These replies are fetched once, and the lambdas below read them by reference; the sources that
  // make their own call ask the service afresh.
  const ApiReply profile = call(ProfileApi::summary());
  const ApiReply streak = call(StreakApi::get());
  const ApiReply certs = call(ReadingApi::getMyCertificates());
  ASSERT_TRUE(profile.success() && streak.success() && certs.success());
  const Figure figures[] = {
      {"the streak",
       {{"home and profile", [&] { return asInt(json::at(profile["streak"], "current")); }},
        {"statistics", [&] { return asInt(streak["current"]); }}}},
      {"books finished",
       {{"profile", [&] { return asInt(profile["books_read"]); }},
        {"library certificates", [&] { return qint64(asList(certs["certificates"]).size()); }},
        {"statistics, month by month", [] { return overMonths("completed_count"); }},
        {"statistics' certificates, month by month", [] { return overMonths("certificate_count"); }}}},
      {"days read in the last week",
       {{"profile's week",
         [&] {
           // The comparison adds 1 for a day marked as read and 0 for the others.
           qint64 n = 0;
           for (const Json& d : asList(profile["week"])) n += json::at(d, "read") == Json(true);
           return n;
         }},
        {"statistics' days of those months",
         [] {
           qint64 n = 0;
           // The week is today and the six days before it, which may reach into the previous
           // month. On 3 March 2025 it starts on 25 February, so both months are asked for.
           const QDate from = today().addDays(-6);
           for (const QDate& m : monthsSince(from)) {
             const ApiReply r = call(ApiService::getReadingStats(m));
             for (const Json& d : asList(r["active_days"])) {
               // The statistics give bare day numbers, so each is joined with the month it was
               // asked for before it can be compared with the week.
               const QDate day(m.year(), m.month(), int(asInt(d)));
               // A month's reply also holds days outside the week; only those from six days ago up
               // to today are counted.
               n += day >= from && day <= today();
             }
           }
           return n;
         }}}},
      {"yesterday's minutes",
       {{"profile's week", [&] { return asInt(json::at(asList(profile["week"])[5], "minutes")); }},
        {"the rank's day board",
         [] {
           // The board gives seconds for the day before today, and the whole division drops the
           // part of a minute: 659 seconds are 10 minutes. In the profile's seven days, yesterday
           // is entry 5 and today entry 6.
           return asInt(json::at(call(ReaderRankApi::getRank(QStringLiteral("day"), -1))["me"], "seconds")) /
                  60;
         }}}},
      {"books finished this month",
       {{"monthly challenge", [] { return asInt(call(ChallengeApi::get())["done"]); }},
        {"statistics", [] { return asInt(call(ApiService::getReadingStats(today()))["completed_count"]); }}}},
  };
  for (const Figure& f : figures) expectAgree(f);
  // Minutes read in all: the statistics' months add up to the profile's total, within the minute each
  // month's whole-minute figure drops.
  const qint64 monthly = overMonths("total_minutes"), total = asInt(profile["total_minutes"]);
  // Two totals of zero would agree without proving anything.
  EXPECT_GT(monthly, 0);
  EXPECT_LE(monthly, total);
  // Each month loses less than a minute, so n months lose less than n. Three months of 10 min 50 s
  // add up to 30 whole minutes, against 32 for the 32 min 30 s together: a gap of 2, below 3.
  EXPECT_LT(total - monthly, qint64(monthsSince(QDate(2025, 1, 1)).size()));

  // Home's shelf reads the same percents as the story pages, and opens the first part not read.
  const ApiReply shelf = call(ApiService::getContinueReading());
  // An empty shelf would leave the loop below with nothing to check.
  ASSERT_FALSE(asList(shelf["items"]).empty());
  for (const Json& item : asList(shelf["items"])) {
    const auto [share, next] = bookShareAndNext(asInt(json::at(item, "story_id")));
    EXPECT_EQ(asInt(json::at(item, "last_read_percent")), share) << asInt(json::at(item, "story_id"));
    // Only an unfinished book has a part to go on with. When every part is at 90 or more the
    // helper gives 0, so finished books are not compared.
    if (json::at(item, "is_finished") != Json(true)) {
      EXPECT_EQ(asInt(json::at(item, "next_episode_id")), next);
    }
  }
  // A certificate comes after its book was published, for a book that is not on the shelf half read,
  // and its QR link opens a page.
  for (const Json& c : asList(certs["certificates"])) {
    // The book is found through the certificate's title. The search may return other stories as
    // well, so only an exactly equal title is accepted.
    const QString title = asText(json::at(c, "story_title"));
    std::optional<Json> story;
    const ApiReply found = call(ApiService::searchStories(title));
    for (const Json& st : asList(found["stories"]))
      if (asText(json::at(st, "story_title")) == title) story = st;
    ASSERT_TRUE(story) << title.toStdString();
    // The stamps are compared as text, which follows time order as long as both are written year
    // first in the same form. Equal stamps pass.
    EXPECT_GE(asText(json::at(c, "completed_at")), asText(json::at(*story, "approved_at")))
        << title.toStdString();
    // A book with a certificate may be missing from the shelf, but if it is there it has to be
    // marked as finished.
    for (const Json& item : asList(shelf["items"])) {
      if (asInt(json::at(item, "story_id")) == asInt(json::at(*story, "id"))) {
        EXPECT_EQ(json::at(item, "is_finished"), Json(true)) << title.toStdString();
      }
    }
  }
  // Today's line is a line of hers shown today.
  const Json line = call(ApiService::getDailyQuote())["quote"];
  ASSERT_TRUE(line.is_object());
  // Set only when the line's quote_id is found among her own quotes, so a line from elsewhere
  // fails after the loop instead of being passed over.
  bool mine = false;
  // Named so that the reply lives as long as the loop walking its list.
  const ApiReply quotes = call(ApiService::getMyQuotes());
  for (const Json& q : asList(quotes["quotes"]))
    if (asInt(json::at(q, "id")) == asInt(json::at(line, "quote_id"))) {
      mine = true;
      EXPECT_EQ(asText(json::at(q, "status")), QStringLiteral("shown"));
      EXPECT_EQ(dayOf(json::at(q, "shown_date")), today());
    }
  EXPECT_TRUE(mine);
}

// GET of the certificate's verify link, as a phone opens the QR code: the service answers on this
// thread, so the socket is driven by the event loop until the service closes it.
QPair<int, QByteArray> getPage(quint16 port, const QString& pathAndQuery) {
  // Everything happens in the signal handlers while the event loop runs. A blocking wait on the
  // socket would hold up this thread and with it the service that has to answer.
  QTcpSocket socket;
  QByteArray all;
  QObject::connect(&socket, &QTcpSocket::connected, [&]() {
    // HTTP/1.1 requires the Host header, and the empty line at the end tells the service that the
    // request is complete.
    socket.write("GET " + pathAndQuery.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  });
  QObject::connect(&socket, &QTcpSocket::readyRead, [&]() { all += socket.readAll(); });
  bool closed = false;
  QObject::connect(&socket, &QTcpSocket::disconnected, [&]() { closed = true; });
  socket.connectToHost(QHostAddress::LocalHost, port);
  // If the connection does not open and close before the wait gives up, the status is 0, which
  // matches neither the 200 nor the 404 expected by the callers.
  if (!testsupport::pumpUntil([&]() { return closed; })) return {0, {}};
  // Picks up bytes that were still buffered when the connection closed.
  all += socket.readAll();
  // In "HTTP/1.1 200 OK" the version and the space take nine characters, so the three digits of
  // the status start at index 9.
  const int status = all.mid(9, 3).toInt();
  // The body starts after the first empty line, whose two line ends are the four bytes skipped
  // here.
  return {status, all.mid(all.indexOf("\r\n\r\n") + 4)};
}

TEST(SampleConsistency, ACertificatesQrLinkOpensAPageThatNamesIt) {
  nettest::SampleFixture s;
  ASSERT_TRUE(s.login(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")).success());
  // The first certificate serves as the example, so the reader's account needs at least one in the
  // sample.
  const Json cert = asList(call(ReadingApi::getMyCertificates())["certificates"])[0];
  // The code is percent-encoded before it goes into the query, so a character with a meaning of
  // its own in a URL arrives unchanged.
  const QString code = asText(json::at(cert, "cert_code"));
  const auto [status, page] =
      getPage(s.service.port(), QStringLiteral("/api/verify_certificate.php?code=") +
                                    QString::fromLatin1(QUrl::toPercentEncoding(code)));
  EXPECT_EQ(status, 200);
  EXPECT_TRUE(page.startsWith("<!doctype html>"));
  EXPECT_TRUE(QString::fromUtf8(page).contains(asText(json::at(cert, "story_title"))));
  // The reader's own name; the last test looks for the same name among a book's buyers.
  EXPECT_TRUE(QString::fromUtf8(page).contains(QStringLiteral("তানজিলা আহমেদ")));
  const auto [missing, none] =
      getPage(s.service.port(), QStringLiteral("/api/verify_certificate.php?code=VL-0000"));
  // An unknown code still answers with a page a person can read, under a 404 status.
  EXPECT_EQ(missing, 404);
  EXPECT_TRUE(QString::fromUtf8(none).contains(QStringLiteral("পাওয়া যায়নি")));
}

TEST(SampleConsistency, TheWriterSeesOneFigureOnEveryPage) {
  nettest::SampleFixture s;
  ASSERT_TRUE(s.login(QStringLiteral("writer@vellumo.test"), QStringLiteral("writer123")).success());
  // Shared by reference among the figures below, like the reader's replies in the first test.
  const ApiReply overview = call(WriterAnalyticsApi::overview());
  const ApiReply insights = call(WriterAnalyticsApi::insights());
  const ApiReply publicPage = call(ApiService::getWriterProfile(2));
  const ApiReply mine = call(ApiService::getMyStories());
  const ApiReply sales = call(ApiService::getWriterSales());
  ASSERT_TRUE(overview.success() && insights.success() && publicPage.success() && mine.success() &&
              sales.success());
  QList<qint64> published;
  for (const Json& st : asList(mine["stories"]))
    if (asText(json::at(st, "status")) == QLatin1String("approved")) published << asInt(json::at(st, "id"));
  // The order matters as well as the ids: further down, the first entry of the insights' books is
  // compared with story 101.
  ASSERT_EQ(published, (QList<qint64>{101, 102}));
  // Adds one field over the books in the insights, so a total can be checked against its own
  // breakdown.
  const auto insightBooks = [&](const char* key) {
    qint64 n = 0;
    for (const Json& b : asList(insights["books"])) n += asInt(json::at(b, key));
    return n;
  };
  const Figure figures[] = {
      {"followers",
       {{"followers page", [] { return asInt(call(FollowersApi::myFollowers())["total"]); }},
        {"public profile", [&] { return asInt(publicPage["follower_count"]); }},
        {"insights", [&] { return asInt(json::at(overview["totals"], "followers")); }},
        {"the story page",
         [] { return asInt(call(ApiService::getStoryDetails(101))["story"]["follower_count"]); }}}},
      {"views",
       {{"insights", [&] { return asInt(json::at(overview["totals"], "views")); }},
        {"insights per book", [&] { return insightBooks("views"); }},
        {"the story pages' parts",
         [&] {
           // Views are kept per part, so the writer's total is rebuilt by opening each published
           // story and adding up its parts.
           qint64 n = 0;
           for (qint64 id : published) {
             const ApiReply d = call(ApiService::getStoryDetails(id));
             for (const Json& e : asList(d["episodes"])) n += asInt(json::at(e, "view_count"));
           }
           return n;
         }}}},
      {"readers of his books",
       {{"dashboard", [] { return asInt(json::at(call(ApiService::getWriterStats())["stats"], "readers")); }},
        {"insights", [&] { return asInt(json::at(insights["readers"], "all")); }}}},
      {"readers of the first book",
       {{"dashboard",
         [&] {
           for (const Json& st : asList(mine["stories"]))
             if (asInt(json::at(st, "id")) == 101) return asInt(json::at(st, "readers"));
           // Story 101 missing from the list gives -1, which no count of readers can equal, so the
           // comparison fails instead of agreeing on 0.
           return qint64(-1);
         }},
        {"insights", [&] { return asInt(json::at(asList(insights["books"])[0], "readers")); }}}},
      {"ratings",
       {{"public profile", [&] { return asInt(publicPage["rating_count"]); }},
        {"insights' stars",
         [&] {
           // Each entry is the number of ratings with that many stars, so their sum is the number
           // of ratings: 1, 0, 2, 5 and 12 make 20.
           qint64 n = 0;
           for (const Json& v : asList(insights["stars"])) n += asInt(v);
           return n;
         }},
        {"insights per book", [&] { return insightBooks("rating_count"); }}}},
      {"rating ×10",
       {{"public profile", [&] { return qint64(std::lround(asDouble(publicPage["author_rating"]) * 10)); }},
        {"insights",
         [&] { return qint64(std::lround(asDouble(json::at(overview["totals"], "avg_rating")) * 10)); }}}},
      {"royalty earned",
       {{"sales hero", [&] { return asInt(sales["grand_total_royalty"]); }},
        {"paid + still due + this month",
         [&] {
           // The three amounts must not overlap. If this month's royalty were also part of the
           // unpaid total, it would be counted twice here and exceed the total earned.
           return asInt(sales["paid_total"]) + asInt(sales["unpaid_total"]) +
                  asInt(json::at(sales["this_month"], "royalty"));
         }},
        {"the book cards",
         [&] {
           // The cards add up over all time, so they are held against the grand total and not
           // against one month.
           qint64 n = 0;
           for (const Json& b : asList(sales["stories"])) n += asInt(json::at(b, "royalty_amount"));
           return n;
         }}}},
      {"copies sold",
       {{"sales hero", [&] { return asInt(sales["total_copies"]); }},
        {"the book cards",
         [&] {
           // The same walk over the cards as for the royalty, with the copies sold.
           qint64 n = 0;
           for (const Json& b : asList(sales["stories"])) n += asInt(json::at(b, "copies_sold"));
           return n;
         }}}},
  };
  for (const Figure& f : figures) expectAgree(f);
  // More readers than openings never: every reader opened a part.
  EXPECT_LE(asInt(json::at(insights["readers"], "all")), asInt(json::at(overview["totals"], "views")));
  // Every book on sale pays the share the header names, and is one of the writer's published books.
  for (const Json& b : asList(sales["stories"])) {
    EXPECT_EQ(asInt(json::at(b, "royalty_percent")), asInt(sales["royalty_percent"]));
    // Two books are published, but each sales card must be for this one title.
    EXPECT_EQ(asText(json::at(b, "story_title")), QStringLiteral("শেষ ট্রেনের যাত্রী"));
  }
  // His stories carry his referral code, the one the submission wizard offers him.
  ASSERT_TRUE(sessionUser);
  // The code comes from the account data stored at login, not from a page, and serves as the
  // reference for the stories below.
  const QString code = asText(sessionUser->data["saved_referral"]);
  // The prefix also rules out an empty code, which would otherwise equal an empty referral on
  // every story.
  EXPECT_TRUE(code.startsWith(QStringLiteral("VLM-")));
  for (const Json& st : asList(mine["stories"]))
    EXPECT_EQ(asText(call(ApiService::getStoryDetails(asInt(json::at(st, "id"))))["story"]["referral"]), code)
        << asInt(json::at(st, "id"));
}

TEST(SampleConsistency, TheStaffConsolesCountTheSamePeopleAndSales) {
  nettest::SampleFixture s;
  ASSERT_TRUE(s.login(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")).success());
  const ApiReply users = call(ApiService::getUsers());
  ASSERT_TRUE(users.success());
  // Roles that count as neither reader nor writer. A role missing from this list is counted as a
  // reader below, so a new team role has to be added here as well.
  static const QStringList kTeam = {"admin",    "sub_admin",    "content_manager", "editor",
                                    "reviewer", "social_media", "pd_curator",      "moderator"};
  qint64 readers = 0, writers = 0;
  for (const Json& u : asList(users["users"])) {
    const QString role = asText(json::at(u, "role")).trimmed();
    // Each comparison adds 0 or 1. A user who is neither a writer nor on the team is a reader,
    // whatever the role says, even when it is empty.
    writers += role == QLatin1String("writer");
    readers += role != QLatin1String("writer") && !kTeam.contains(role);
  }
  // Every reader is in one CRM group (or none yet), as of today.
  const ApiReply groups = call(CrmApi::v2(QStringLiteral("segments"), Json::object(), QString(), QString()));
  ASSERT_TRUE(groups.success());
  qint64 grouped = 0;
  for (const Json& g : asList(groups["segments"])) {
    // The "paying" and "cart" segments are left out of the sum, as they are not part of the
    // division in which each reader appears once; adding them would push the sum past the number
    // of readers.
    const QString key = asText(json::at(g, "key"));
    if (key != QLatin1String("paying") && key != QLatin1String("cart"))
      grouped += asInt(json::at(g, "count"));
  }
  EXPECT_EQ(grouped, readers);
  // The e-mail export hands out no address that asked for no marketing e-mail, and none twice.
  const ApiReply optouts = call(MailApi::optouts());
  // Addresses are lowercased here and in the export below, so a difference in capitals hides
  // neither an opt-out nor a repeat.
  QSet<QString> off;
  for (const Json& r : asList(optouts["rows"])) off.insert(asText(json::at(r, "email")).toLower());
  // With few or no opt-outs the check against them would pass without showing much.
  EXPECT_GE(off.size(), 10);
  for (const char* group : {"readers", "writers", "staff"}) {
    const ApiReply list = call(EmailExportApi::list(QString::fromLatin1(group), QString()));
    ASSERT_TRUE(list.success()) << group;
    // Started anew for each group, so an address may appear once in each of two groups but not
    // twice in one.
    QSet<QString> seen;
    for (const Json& u : asList(list["users"])) {
      const QString e = asText(json::at(u, "email")).toLower();
      EXPECT_FALSE(off.contains(e)) << e.toStdString();
      EXPECT_FALSE(seen.contains(e)) << e.toStdString();
      seen.insert(e);
    }
  }
  // The push console's "all readers" reach no more readers than the users page holds.
  EXPECT_LE(asInt(call(NotifyApi::audience(QStringLiteral("readers")))["count"]), readers);
  // Shows that the role loop recognised writers; otherwise they would have been counted among the
  // readers.
  EXPECT_GT(writers, 0);

  // Sales of last month: the sales report's verified copies are the verification centre's sold ones,
  // and the writers' dues are the payout ledger's.
  const QDate last = today().addMonths(-1);
  // Only the year and month of that day are used, so it does not matter that going back a month
  // from the 31st may land on an earlier day.
  const ApiReply report =
      call(SubscriptionApi::getSalesDashboard(QStringLiteral("month"), last.year(), last.month()));
  const ApiReply centre = call(ApiService::getAllPurchases(QStringLiteral("books")));
  const ApiReply ledger = call(SubscriptionApi::getWriterPayments(last.year(), last.month()));
  ASSERT_TRUE(report.success() && centre.success() && ledger.success());
  // The centre's "all" is its waiting, verified and taken-back purchases together.
  const Json& stats = centre["stats"];
  // The three states have to cover every purchase without overlap, or the sum would miss the
  // total.
  EXPECT_EQ(asInt(json::at(stats, "total")), asInt(json::at(stats, "pending")) +
                                                 asInt(json::at(stats, "verified")) +
                                                 asInt(json::at(stats, "revoked")));
  // Stays at -1 if last month is not among the centre's months. The check for more than 0 below
  // then fails, and it also rejects a month without sales, where equal zeros would prove little.
  qint64 sold = -1;
  for (const Json& m : asList(json::at(centre["dash"], "months")))
    if (asText(json::at(m, "ym")) == last.toString(QStringLiteral("yyyy-MM")))
      sold = asInt(json::at(m, "sold"));
  EXPECT_GT(sold, 0);
  EXPECT_EQ(asInt(json::at(report["totals"], "verified_copies")), sold);
  // The ledger has one amount per row, so the rows are added up before they are compared with the
  // report's single royalty figure.
  qint64 dues = 0;
  for (const Json& r : asList(ledger["rows"])) dues += asInt(json::at(r, "amount_due"));
  EXPECT_EQ(asInt(json::at(report["totals"], "royalty")), dues);
  // The running contest counts the verified sales of its books since it started.
  const ApiReply contests = call(ContestApi::list());
  ASSERT_FALSE(asList(contests["contests"]).empty());
  // The first contest in the list is taken as the running one, so the sample has to keep it in
  // front.
  const Json running = asList(contests["contests"])[0];
  const ApiReply detail = call(ContestApi::detail(asInt(json::at(running, "id"))));
  for (const Json& row : asList(detail["leaderboard"])) {
    // A writer's figure on the leaderboard is rebuilt from the stories listed under the same row.
    qint64 sum = 0;
    for (const Json& st : asList(json::at(row, "stories"))) sum += asInt(json::at(st, "sold"));
    EXPECT_EQ(asInt(json::at(row, "sold")), sum);
    // Only verified writers take part.
    EXPECT_TRUE(isTruthy(json::at(row, "is_verified"))) << asText(json::at(row, "name")).toStdString();
  }
}

// What one account does moves every page that shows it.
TEST(SampleConsistency, APurchaseAReadingReportAndAFollowMoveEveryPage) {
  nettest::SampleFixture s;
  // The admin's view before.
  ASSERT_TRUE(s.login(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")).success());
  // Asks the service anew on each call, so the same lambda gives the figure before and after the
  // purchase. It reads a staff page, so the admin has to be logged in whenever it is called.
  const auto pendingNow = [] {
    return asInt(json::at(call(ApiService::getAllPurchases(QStringLiteral("books")))["stats"], "pending"));
  };
  const auto waitingInReport = [] {
    const QDate d = today();
    return asInt(json::at(
        call(SubscriptionApi::getSalesDashboard(QStringLiteral("month"), d.year(), d.month()))["snapshot"],
        "pending_count"));
  };
  // Both figures are taken before the reader acts. The later checks look for a rise of one and do
  // not depend on how many purchases the sample starts with.
  const qint64 pendingBefore = pendingNow(), waitingBefore = waitingInReport();
  // User 1 is the reader's account, the one that buys the book below.
  const auto crmPurchases = [] {
    const ApiReply r = call(CrmApi::v2(QStringLiteral("reader"), Json{{"user_id", 1}}, QString(), QString()));
    return asInt(json::at(r["purchases"], "count"));
  };
  const qint64 crmBefore = crmPurchases();

  // The reader buys a book, reads a part of the long book, and follows a writer.
  ASSERT_TRUE(s.login(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")).success());
  // The figures before the reading report, held here because the same pages are fetched again
  // afterwards.
  const ApiReply profileBefore = call(ProfileApi::summary());
  const ApiReply streakBefore = call(StreakApi::get());
  const qint64 monthBefore = asInt(call(ApiService::getReadingStats(today()))["total_minutes"]);
  ASSERT_TRUE(call(ApiService::submitBookPurchase(114, QStringLiteral("bkash"), QStringLiteral("BKCONSIST1")))
                  .success());
  bool inLibrary = false;
  const ApiReply library = call(ApiService::getMyPurchasedBooks());
  // Accumulates over the whole library, so the position of the book does not matter.
  for (const Json& b : asList(library["books"])) inLibrary |= asInt(json::at(b, "id")) == 114;
  EXPECT_TRUE(inLibrary);
  EXPECT_TRUE(isTruthy(call(ApiService::getStoryDetails(114))["story"]["has_purchased"]));
  // Reports part 1011 of story 151 at 40 percent with 600 seconds of reading. The ten minutes, the
  // 600 seconds on the board and the share of 28 expected below all follow from these numbers.
  const auto answer =
      nettest::run(ReadingApi::reportProgress(QStringLiteral("consist-1"), 151, 1011, 40, 600));
  ASSERT_TRUE(answer && answer->reply.success());
  // Read before the toggle, which changes the count.
  const qint64 followersBefore = asInt(call(ApiService::getWriterProfile(22))["follower_count"]);
  // The call is a toggle, so it would end the follow if the reader already followed writer 22. The
  // assertion makes sure that it started one.
  ASSERT_TRUE(isTruthy(call(ApiService::toggleFollow(22))["following"]));

  // The reader's own pages.
  const ApiReply profileAfter = call(ProfileApi::summary());
  const ApiReply streakAfter = call(StreakApi::get());
  EXPECT_EQ(asInt(profileAfter["today_minutes"]), asInt(profileBefore["today_minutes"]) + 10);
  // 600 seconds are exactly ten minutes, so a total cut to whole minutes also rises by exactly 10,
  // whatever seconds it held before.
  EXPECT_EQ(asInt(profileAfter["total_minutes"]), asInt(profileBefore["total_minutes"]) + 10);
  EXPECT_EQ(streakAfter["read_today"], Json(true));
  // The streak grows only if the reader had not yet read today, so the sample has to leave today
  // free for this account.
  EXPECT_EQ(asInt(streakAfter["current"]), asInt(streakBefore["current"]) + 1);
  EXPECT_EQ(asInt(json::at(profileAfter["streak"], "current")), asInt(streakAfter["current"]));
  EXPECT_EQ(asInt(call(ApiService::getReadingStats(today()))["total_minutes"]), monthBefore + 10);
  // An exact figure and not a difference: the report above is the only reading of the day.
  EXPECT_EQ(asInt(json::at(call(ReaderRankApi::getRank(QStringLiteral("day")))["me"], "seconds")), 600);
  // The book just read has to come to the front of the shelf.
  const Json first = asList(call(ApiService::getContinueReading())["items"])[0];
  EXPECT_EQ(asInt(json::at(first, "story_id")), 151);
  EXPECT_EQ(asInt(json::at(first, "last_read_percent")), 28);  // (100 + 40) / 5
  // The follow, on both sides.
  EXPECT_TRUE(isTruthy(call(ApiService::getWriterProfile(22))["is_following"]));
  EXPECT_EQ(asInt(call(ApiService::getWriterProfile(22))["follower_count"]), followersBefore + 1);
  // Story 104 belongs to the writer followed above, so its page must show the same new count as
  // the public profile.
  EXPECT_EQ(asInt(call(ApiService::getStoryDetails(104))["story"]["follower_count"]), followersBefore + 1);

  // The staff's consoles see the purchase.
  ASSERT_TRUE(s.login(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")).success());
  // Read as the admin again, like the figures from before. The three pages each have to rise by
  // one for the single purchase.
  EXPECT_EQ(pendingNow(), pendingBefore + 1);
  EXPECT_EQ(waitingInReport(), waitingBefore + 1);
  EXPECT_EQ(crmPurchases(), crmBefore + 1);
  // Counts the buyers carrying the reader's name instead of only looking for one, so a purchase
  // listed twice would give 2 and fail.
  const auto readersOf114 = [] {
    qint64 n = 0;
    const ApiReply report = call(StoryReadersApi::storyReport(114));
    for (const Json& b : asList(report["buyers"]))
      n += asText(json::at(b, "name")) == QStringLiteral("তানজিলা আহমেদ");
    return n;
  };
  EXPECT_EQ(readersOf114(), 1);
}

}  // namespace
