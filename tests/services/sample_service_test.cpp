// The sample service against the real client: the demo accounts sign in, and a stored session
// survives a restart without a request and without the token in any file.
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

#include "core/prefs.h"
#include "core/secret_store.h"
#include "net_test_support.h"
#include "sample_fixture.h"
#include "ledger.h"
#include "sample_service.h"
#include "services/api_service.h"
#include "services/challenge_api.h"
#include "services/feed_api.h"
#include "services/streak_api.h"
#include "services/workflow_api.h"
#include "services/live_api.h"
#include "services/reading_api.h"

using Sample = nettest::SampleFixture;

// Signs in one account after another without signing out in between, so each login must replace
// the session the previous one left. A wrong password at the end covers the refusal.
TEST(SampleService, EveryDemoAccountSignsIn) {
  // The accounts the README lists.
  const QList<std::array<const char*, 3>> accounts = {
      {"reader@vellumo.test", "reader123", "reader"},
      {"writer@vellumo.test", "writer123", "writer"},
      {"editor@vellumo.test", "editor123", "editor"},
      {"reviewer@vellumo.test", "reviewer123", "reviewer"},
      {"content_manager@vellumo.test", "content123", "content_manager"},
      {"social_media@vellumo.test", "social123", "social_media"},
      {"pd_curator@vellumo.test", "curator123", "pd_curator"},
      {"sub_admin@vellumo.test", "subadmin123", "sub_admin"},
      {"admin@vellumo.test", "admin123", "admin"},
  };
  Sample s;
  QSet<QString> tokens;
  for (const auto& [email, password, role] : accounts) {
    SCOPED_TRACE(email);
    const ApiReply r = s.login(email, password);
    ASSERT_TRUE(r.success()) << r.message().toStdString();
    // Has to stop the test when it fails, since the lines below dereference the session's user and
    // token.
    ASSERT_TRUE(isSignedIn());
    EXPECT_EQ(sessionUser->role(), QString::fromLatin1(role));
    EXPECT_FALSE(sessionUser->name().isEmpty());
    EXPECT_TRUE(json::at(sessionUser->data, "password").is_null());  // never sent back
    tokens.insert(*sessionToken);
  }
  EXPECT_EQ(tokens.size(), accounts.size());  // a fresh random token per sign-in

  // Taken after the nine good logins, so the difference of 1 at the end belongs to the wrong
  // password alone.
  const int before = s.service.requestCount();
  const ApiReply wrong = s.login("admin@vellumo.test", "admin124");
  EXPECT_FALSE(wrong.success());
  EXPECT_EQ(wrong.message(), QStringLiteral("ইমেইল বা পাসওয়ার্ড সঠিক নয়।"));
  EXPECT_EQ(s.service.requestCount(), before + 1);  // a refusal is not retried
}

TEST(SampleService, StoredSessionSurvivesARestartWithoutARequest) {
  Sample s;
  ASSERT_TRUE(s.login("reader@vellumo.test", "reader123").success());
  // Copied before the session is cleared, since it is needed later to compare with the restored
  // token and to search the files.
  const QString token = *sessionToken;
  // Read after the login, so that its own request is already counted and any increase could only
  // come from the automatic sign-in.
  const int requests = s.service.requestCount();

  // A new run: nothing in memory, stores read afresh from where they were kept.
  sessionToken.reset();
  sessionUser.reset();
  SecretStore::resetMemory();
  Prefs::useFolder(s.iso.folder());
  // Compares the optional itself with true, so a run that never finished fails here just like a
  // refused sign-in.
  ASSERT_EQ(nettest::run(ApiService::tryAutoLogin()), true);
  EXPECT_EQ(sessionToken, token);
  EXPECT_EQ(sessionUser->email(), QStringLiteral("reader@vellumo.test"));
  EXPECT_EQ(s.service.requestCount(), requests);

  // Goes through every file under the test's own folder, subfolders included, and looks for the
  // token's UTF-8 bytes in the raw content.
  QDirIterator it(s.iso.folder(), QDir::Files, QDirIterator::Subdirectories);
  int files = 0;
  while (it.hasNext()) {
    QFile f(it.next());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains(token.toUtf8())) << f.fileName().toStdString();
    ++files;
  }
  EXPECT_GE(files, 1);  // the prefs file with the user record
}

TEST(SampleService, UnknownEndpointsAndBadBodiesAreRefusedAsJson) {
  Sample s;
  // Calls the service's handler directly, without the network, so the plain status can be seen:
  // 404 for an unknown endpoint and 400 for a body it cannot use.
  EXPECT_EQ(s.service.handle("no_such.php", "{}").status, 404);
  // Valid JSON, but an array where login needs an object. The next case is an object that lacks
  // the password.
  EXPECT_EQ(s.service.handle("login.php", "[1]").status, 400);
  EXPECT_EQ(s.service.handle("login.php", R"({"email":"admin@vellumo.test"})").status, 400);
  // The same unknown endpoint, this time through the client and the loopback port. The service's
  // own Bengali message has to reach the reply, not just the fact that the call failed.
  const ApiReply viaClient = ApiReply::fromResult(
      *nettest::run(NetClient::post(NetClient::apiUrl("no_such.php"), "{}", NetClient::jsonHeaders())));
  EXPECT_FALSE(viaClient.success());
  EXPECT_EQ(viaClient.message(), QStringLiteral("এই অনুরোধটি এখানে চালু নেই।"));
}

TEST(SampleService, TypingListNamesTheStoryByItsTitle) {
  Sample s;
  ASSERT_TRUE(s.login(QStringLiteral("editor@vellumo.test"), QStringLiteral("editor123")).success());
  // The ping has to come before the list: it reports the signed-in editor as typing in story 101,
  // which gives the list an entry to show.
  ASSERT_TRUE(testsupport::run(LiveApi::typingPing(101)));
  const auto list = nettest::run(LiveApi::typingList());
  ASSERT_TRUE(list.has_value());
  const Json& first = json::at(asList((*list)["typing"]), qsizetype(0));
  EXPECT_FALSE(asText(json::at(first, "story_title")).isEmpty());
}

TEST(SampleService, TheReadersLibraryHasPurchasesListsAndCertificates) {
  Sample s;
  EXPECT_FALSE(nettest::run(ReadingApi::getMyCertificates()).value_or(ApiReply()).success());  // guests: no
  ASSERT_TRUE(s.login("reader@vellumo.test", "reader123").success());
  const ApiReply books = nettest::run(ApiService::getMyPurchasedBooks()).value_or(ApiReply());
  // Set by any purchase under review. Without it the loop would pass just as well on a list with
  // no such book, and the price check would never run.
  bool pending = false;
  for (const Json& b : asList(books["books"]))
    if (asText(json::at(b, "status")) == QLatin1String("pending_review")) {
      pending = true;
      EXPECT_FALSE(textForm(json::at(b, "price_paid")).isEmpty());
    }
  EXPECT_TRUE(pending);
  const ApiReply lists = nettest::run(ApiService::getMyLists()).value_or(ApiReply());
  EXPECT_FALSE(asList(lists["saved"]).empty());
  EXPECT_FALSE(asList(lists["wishlist"]).empty());
  const ApiReply certs = nettest::run(ReadingApi::getMyCertificates()).value_or(ApiReply());
  ASSERT_TRUE(certs.success());
  const Json& list = asList(certs["certificates"]);
  ASSERT_EQ(list.size(), 11u);
  // The ten keys of a record and nothing of the store's own; a time as text, a code with "/", a
  // certificate without genre, and several genres.
  QSet<QString> genres;
  // Each flag stands for a shape that only some certificates have, so the loop collects them with
  // |= and they are checked once the whole list has been seen.
  bool textSeconds = false, slashCode = false, noGenre = false;
  for (const Json& c : list) {
    // Together with the key loop this pins the record down exactly: ten distinct names are present
    // and the size is 10, so there is no room for an extra field.
    EXPECT_EQ(c.size(), 10u);
    for (const char* key : {"cert_code", "story_title", "author_name", "genre", "sub_genre",
                            "reading_seconds", "completed_at", "reader_name", "cover_thumb_url", "cover_url"})
      EXPECT_TRUE(c.contains(key)) << key;
    EXPECT_FALSE(asText(json::at(c, "story_title")).isEmpty());
    EXPECT_EQ(asText(json::at(c, "reader_name")), QStringLiteral("তানজিলা আহমেদ"));
    // A certificate without a genre adds the empty text to the set, so it counts as one of the
    // values checked below.
    genres << asText(json::at(c, "genre"));
    textSeconds |= json::at(c, "reading_seconds").is_string();
    slashCode |= asText(json::at(c, "cert_code")).contains(QLatin1Char('/'));
    noGenre |= asText(json::at(c, "genre")).isEmpty();
  }
  EXPECT_GE(genres.size(), 5);
  EXPECT_TRUE(textSeconds);
  EXPECT_TRUE(slashCode);
  EXPECT_TRUE(noGenre);
}

TEST(SampleService, TheFeedPagesSearchesFollowsAndKeepsLikes) {
  Sample s;
  const ApiReply all = nettest::run(FeedApi::get(QString(), 0, QStringLiteral("all"))).value_or(ApiReply());
  ASSERT_TRUE(all.success()) << all.message().toStdString();
  EXPECT_EQ(asList(all["items"]).size(), 30u);
  // The second argument counts items, not pages: starting at 25 in a feed of 30 leaves 5, and
  // nothing more after them.
  const ApiReply rest = nettest::run(FeedApi::get(QString(), 25, QStringLiteral("all"))).value_or(ApiReply());
  EXPECT_EQ(asList(rest["items"]).size(), 5u);
  EXPECT_FALSE(PagedReply(rest).hasMore());
  const ApiReply found =
      nettest::run(FeedApi::get(QStringLiteral("নিশিডাক"), 0, QStringLiteral("all"))).value_or(ApiReply());
  // A search may match the story's title or the comment's text, so either one is enough for an
  // item to belong.
  for (const Json& it : asList(found["items"]))
    EXPECT_TRUE(asText(json::at(it, "story_title")).contains(QStringLiteral("নিশিডাক")) ||
                asText(json::at(it, "comment_text")).contains(QStringLiteral("নিশিডাক")));
  const ApiReply top = nettest::run(FeedApi::get(QString(), 0, QStringLiteral("top"))).value_or(ApiReply());
  // Starts above any like count in the feed, so the first item passes. The cast comes before the
  // shift because 40 bits do not fit a 32-bit int. Each item may then have at most as many likes
  // as the one before, and ties are allowed.
  qint64 last = qint64(1) << 40;
  for (const Json& it : asList(top["items"])) {
    EXPECT_LE(asInt(json::at(it, "like_count")), last);
    last = asInt(json::at(it, "like_count"));
  }
  // Following needs an account and lists the followed writer's books only.
  EXPECT_FALSE(
      nettest::run(FeedApi::get(QString(), 0, QStringLiteral("following"))).value_or(ApiReply()).success());
  // A member who follows nobody yet.
  ASSERT_TRUE(s.login("content_manager@vellumo.test", "content123").success());
  // This call toggles, so it only means follow for a member who does not follow writer 21 yet. On
  // an existing follow it would remove the writer and the list below would lose those books.
  ASSERT_TRUE(nettest::run(ApiService::toggleFollow(21)).value_or(ApiReply()).success());
  const ApiReply followed =
      nettest::run(FeedApi::get(QString(), 0, QStringLiteral("following"))).value_or(ApiReply());
  // An empty list would let the author check below pass without comparing anything.
  ASSERT_FALSE(asList(followed["items"]).empty());
  for (const Json& it : asList(followed["items"]))
    EXPECT_EQ(asText(json::at(it, "author_name")), QStringLiteral("অনন্যা দাস"));
  // A like is the member's own and counts once.
  const Json first = json::at(asList(all["items"]), qsizetype(0));
  // The item comes from the list fetched before anyone signed in, so its like_count is the figure
  // from before this member's like.
  const qint64 id = asInt(json::at(first, "id"));
  const ApiReply liked = nettest::run(FeedApi::like(id, true)).value_or(ApiReply());
  ASSERT_TRUE(liked.success());
  EXPECT_EQ(asInt(liked["like_count"]), asInt(json::at(first, "like_count")) + 1);
  // Sending true sets the like and does not toggle it: a second call leaves the count at the first
  // value plus 1.
  EXPECT_EQ(asInt(nettest::run(FeedApi::like(id, true)).value_or(ApiReply())["like_count"]),
            asInt(liked["like_count"]));
  const ApiReply again = nettest::run(FeedApi::get(QString(), 0, QStringLiteral("all"))).value_or(ApiReply());
  // The feed is fetched again because the earlier copy does not change. The liked item is still
  // first, and liked_by_me is now set for the signed-in member.
  EXPECT_TRUE(isTruthy(json::at(json::at(asList(again["items"]), qsizetype(0)), "liked_by_me")));
  EXPECT_FALSE(nettest::run(FeedApi::like(1, true)).value_or(ApiReply()).success());
}

TEST(SampleService, TheDemoReaderHasAStreakAChallengeAndDaysReadThisMonth) {
  Sample s;
  EXPECT_FALSE(nettest::run(StreakApi::get()).value_or(ApiReply()).success());  // guests: none
  ASSERT_TRUE(s.login("reader@vellumo.test", "reader123").success());
  const ApiReply streak = nettest::run(StreakApi::get()).value_or(ApiReply());
  ASSERT_TRUE(streak.success());
  EXPECT_GT(asInt(streak["current"]), 0);
  EXPECT_EQ(asList(streak["week"]).size(), 7u);
  int today = 0;
  // Adds each true as 1, so the sum is the number of days marked as today. It must be exactly 1:
  // neither missing nor marked twice.
  for (const Json& d : asList(streak["week"])) today += isTruthy(json::at(d, "is_today"));
  EXPECT_EQ(today, 1);
  const ApiReply challenge = nettest::run(ChallengeApi::get()).value_or(ApiReply());
  ASSERT_TRUE(challenge.success());
  // The count and the list have to agree. The cast gives both sides a signed type for the
  // comparison.
  EXPECT_EQ(asInt(challenge["done"]), qint64(asList(challenge["stories"]).size()));
  EXPECT_FALSE(asText(challenge["month_name"]).isEmpty());
  // Days read are day numbers of the month.
  const ApiReply december =
      nettest::run(ApiService::getReadingStats(QDate(2025, 12, 1))).value_or(ApiReply());
  ASSERT_TRUE(december.success());
  for (const Json& d : asList(december["active_days"])) {
    EXPECT_GE(asInt(d), 1);
    EXPECT_LE(asInt(d), 31);
  }
  // The reader's records: 22 days of December with a minute and more of reading.
  EXPECT_EQ(asList(december["active_days"]).size(), 22u);
}

TEST(SampleService, TheStaffReportShowsNoWorkAheadOfTodayAndNoEpisodeWithoutAStory) {
  Sample s;
  ASSERT_TRUE(s.login(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")).success());
  // The date comes from the sample's ledger and not from the machine's clock, so the report is
  // measured against the service's own today.
  const QDate today = sample::ledger::todayBd();
  // The period sets the size of a bucket: a month report is split into days and a year report into
  // months. Every pairing with a role must hold.
  for (const char* period : {"month", "year"}) {
    for (const char* role : {"reviewer", "editor", "content_manager"}) {
      SCOPED_TRACE(std::string(period) + " " + role);
      const ApiReply r = *nettest::run(WorkflowApi::getStaffWorkReport(
          QString::fromLatin1(role), QString(), QString::fromLatin1(period), QString()));
      ASSERT_TRUE(r.success());
      ASSERT_FALSE(asList(r["people"]).empty());
      for (const Json& person : asList(r["people"])) {
        EXPECT_FALSE(asText(json::at(person, "name")).isEmpty());
        for (const Json& metric : asList(json::at(person, "metrics"))) {
          // Starts from zero for each metric, because the totals checked below belong to one
          // metric of one person.
          qint64 stories = 0, episodes = 0;
          for (const Json& entry : asList(json::at(metric, "series"))) {
            const QString label = asText(json::at(entry, "label"));
            // Day labels parse as they are, while a month label such as 2025-12 first becomes
            // 2025-12-01. The period is wrapped in std::string because comparing two char pointers
            // would compare addresses and not text.
            const QDate start =
                QDate::fromString(std::string(period) == "month" ? label : label + QStringLiteral("-01"),
                                  QStringLiteral("yyyy-MM-dd"));
            // Stops the test on a label that does not parse, since comparing an invalid date with
            // today would say nothing.
            ASSERT_TRUE(start.isValid()) << label.toStdString();
            // A month bucket is judged by its first day, so the running month passes. Work dated
            // later within that month is caught by the check on the items below.
            EXPECT_LE(start, today) << label.toStdString();
            const qint64 st = asInt(json::at(entry, "stories")), ep = asInt(json::at(entry, "episodes"));
            // Every bucket listed needs at least one story, and the next line allows no more
            // stories than episodes. So 1 story with 3 episodes passes, while 0 stories with 2
            // episodes fails here.
            EXPECT_GE(st, 1) << label.toStdString();
            EXPECT_LE(st, ep) << label.toStdString();
            stories += st;
            episodes += ep;
            for (const Json& item : asList(json::at(entry, "items")))
              EXPECT_LE(QDate::fromString(asText(json::at(item, "date")), QStringLiteral("yyyy-MM-dd")),
                        today);
          }
          // The metric's totals must equal the sums over its buckets, so a story worked on in two
          // buckets counts twice: days with 1 and 2 stories need a total of 3.
          EXPECT_EQ(asInt(json::at(metric, "stories")), stories);
          EXPECT_EQ(asInt(json::at(metric, "episodes")), episodes);
        }
      }
    }
  }
}
