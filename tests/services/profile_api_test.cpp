// The profile service: summary, month rank, daily goal and their caches, the rank and followers
// reads, against a scripted fake service and against the sample service.
#include <gtest/gtest.h>

#include "core/prefs.h"
#include "fake_service/fake_service.h"
#include "net_test_support.h"
#include "sample_fixture.h"
#include "services/followers_api.h"
#include "services/profile_api.h"
#include "services/reader_rank_api.h"
#include "services/session.h"

namespace {

const QString kSummary = QStringLiteral("get_profile_summary.php");
const QString kRank = QStringLiteral("get_reader_rank.php");
const QString kFollowers = QStringLiteral("get_my_followers.php");

// Drives ProfileApi against a scripted service. The caches, the rank switch and the session are
// static or global and outlive a test, so they are put into a known state both before and after
// each one.
class ProfileApiFake : public ::testing::Test {
 protected:
  void SetUp() override {
    NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
    sessionToken = QStringLiteral("tok-a");
    // An empty user object together with a token stands for a signed-in member whose record has no
    // fields.
    sessionUser = SessionUser(Json::object());
    ProfileApi::clearCaches();
    ProfileApi::rankEnabled.set(true);
  }
  void TearDown() override {
    NetClient::resetTransportForTests();
    sessionToken.reset();
    sessionUser.reset();
    ProfileApi::clearCaches();
    ProfileApi::rankEnabled.set(true);
  }
  ApiReply summary() { return nettest::run(ProfileApi::summary()).value_or(ApiReply()); }
  // The runner wraps the task's own optional in a second one. value_or flattens the two, so a run
  // without a result reads the same as a member without a rank.
  std::optional<qint64> monthRank() { return nettest::run(ProfileApi::monthRank()).value_or(std::nullopt); }

  // Declared before the service, so it is constructed first and destroyed last, and the service
  // lives entirely inside the isolation.
  testsupport::Isolation iso;
  FakeService fake;
};

// Checks that a summary reply changes the rank switch only through a real JSON true or false, and
// that the summary is cached whatever that field holds.
TEST_F(ProfileApiFake, SummarySendsTheTokenAndCopiesOnlyABooleanRankSwitch) {
  struct Case {
    const char* rank;
    bool startsAt;
    bool after;
  };
  // Values that are no booleans start the switch where a truthy reading would move it: 1 and 0
  // from true, where 0 would turn it off, and "1" from false, where it would turn it on. The real
  // booleans start from the opposite value so that the copy is visible.
  const Case cases[] = {
      {"1", true, true},      {"\"1\"", false, false}, {"0", true, true},
      {"false", true, false}, {"true", false, true},   {"null", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rank);
    ProfileApi::rankEnabled.set(c.startsAt);
    // The rank text is spliced in raw, so each case keeps its own JSON type; "\"1\"" arrives as a
    // string and "1" as a number.
    fake.on(kSummary,
            FakeResponse::json(QByteArray(R"({"success":true,"streak":{"current":4},"rank_enabled":)") +
                               c.rank + "}"));
    const ApiReply r = summary();
    EXPECT_TRUE(r.success());
    EXPECT_EQ(ProfileApi::rankEnabled.value(), c.after);
    // Must stop the test when empty, because the next line dereferences the cache.
    ASSERT_TRUE(ProfileApi::cachedSummary);
    EXPECT_EQ(asInt(json::at(json::at(*ProfileApi::cachedSummary, "streak"), "current")), 4);
  }
  EXPECT_EQ(fake.requestsTo(kSummary).last().body, QByteArray(R"({"token":"tok-a"})"));
}

TEST_F(ProfileApiFake, SummaryKeepsOnlyExactSuccessAndAnswersItsOwnFailureText) {
  // Seeds the cache with books_read 3, the value that has to survive every failing reply below.
  fake.on(kSummary, FakeResponse::json(R"({"success":true,"books_read":3})"));
  summary();
  ASSERT_TRUE(ProfileApi::cachedSummary);

  // A refusal is returned as it came, keeps the last good copy and leaves the switch alone.
  fake.on(kSummary, FakeResponse::json(R"({"success":false,"message":"না","rank_enabled":false})"));
  ApiReply r = summary();
  EXPECT_FALSE(r.success());
  EXPECT_EQ(r.message(), QStringLiteral("না"));
  EXPECT_EQ(asInt(json::at(*ProfileApi::cachedSummary, "books_read")), 3);
  EXPECT_TRUE(ProfileApi::rankEnabled.value());

  // A success of 1 is not the boolean true, so the reply counts as failed and its 9 does not
  // replace the cached 3.
  fake.on(kSummary, FakeResponse::json(R"({"success":1,"books_read":9})"));
  EXPECT_FALSE(summary().success());
  EXPECT_EQ(asInt(json::at(*ProfileApi::cachedSummary, "books_read")), 3);

  // Not an object: the short connection text plus the hint (empty after a JSON answer).
  for (const QByteArray& body : {QByteArray("[1,2]"), QByteArray("\"ok\""), QByteArray("<html>")}) {
    fake.on(kSummary, FakeResponse::json(body));
    r = summary();
    EXPECT_FALSE(r.success());
    EXPECT_EQ(r.message(), QStringLiteral("সংযোগ করা যাচ্ছে না।") + netErrorHint);
  }
  // Checked once more after the loop, since none of the malformed bodies may clear or overwrite
  // the cached copy.
  EXPECT_EQ(asInt(json::at(*ProfileApi::cachedSummary, "books_read")), 3);
}

TEST_F(ProfileApiFake, SummaryFailureOfTheNetworkCarriesTheHint) {
  // Nothing listens on this port, so the connection itself fails, unlike the earlier test where an
  // answer came but was unusable.
  NetClient::setTransportForTests(QStringLiteral("http://127.0.0.1:%1/api/").arg(nettest::closedPort()));
  const ApiReply r = summary();
  EXPECT_FALSE(r.success());
  // Without this check the next comparison would also pass with an empty hint and prove nothing
  // about it.
  EXPECT_FALSE(netErrorHint.isEmpty());
  EXPECT_EQ(r.message(), QStringLiteral("সংযোগ করা যাচ্ছে না।") + netErrorHint);
  EXPECT_FALSE(ProfileApi::cachedSummary);
}

TEST_F(ProfileApiFake, MonthRankReadsTheSwitchAndTheRank) {
  struct Case {
    const char* reply;
    std::optional<qint64> cachedBefore;
    std::optional<qint64> want;
    std::optional<bool> switchTo;  // nullopt: the switch is left alone
  };
  // A disabled flag or a false switch wins over any rank and clears the cached one, even when
  // success is false. With the switch on, "7" is accepted as text but " 7", 2.5 and "seven" give
  // no rank. An empty me object clears the cached 5, while a me that is no object leaves it, as do
  // a refusal and a reply that is an array.
  const Case cases[] = {
      {R"({"success":true,"disabled":true,"rank_enabled":true,"me":{"rank":3}})", 5, std::nullopt, false},
      {R"({"success":true,"rank_enabled":false,"me":{"rank":3}})", 5, std::nullopt, false},
      {R"({"success":false,"disabled":true})", 5, std::nullopt, false},
      {R"({"success":true,"rank_enabled":true,"me":{"rank":"7"}})", std::nullopt, 7, true},
      {R"({"success":true,"rank_enabled":1,"me":{"rank":12}})", std::nullopt, 12, std::nullopt},
      {R"({"success":true,"rank_enabled":true,"me":{"rank":null}})", 5, std::nullopt, true},
      {R"({"success":true,"rank_enabled":true,"me":{"rank":"seven"}})", 5, std::nullopt, true},
      {R"({"success":true,"rank_enabled":true,"me":{"rank":" 7"}})", 5, std::nullopt, true},
      {R"({"success":true,"rank_enabled":true,"me":{"rank":2.5}})", 5, std::nullopt, true},
      {R"({"success":true,"rank_enabled":true,"me":{}})", 5, std::nullopt, true},
      {R"({"success":true,"rank_enabled":true,"me":"7"})", 5, 5, true},
      {R"({"success":false,"rank_enabled":true})", 4, 4, true},
      {R"([1])", 4, 4, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    // Starts the switch opposite to the expected result, so an assignment has to be seen. Where it
    // must be left alone it starts at false; the reply with rank_enabled 1 would then expose a
    // truthy reading.
    ProfileApi::rankEnabled.set(c.switchTo ? !*c.switchTo : false);
    ProfileApi::cachedMonthRank = c.cachedBefore;
    fake.on(kRank, FakeResponse::json(c.reply));
    EXPECT_EQ(monthRank(), c.want);
    // The returned rank and the cache must agree in every case, including those where the old rank
    // is kept or cleared.
    EXPECT_EQ(ProfileApi::cachedMonthRank, c.want);
    EXPECT_EQ(ProfileApi::rankEnabled.value(), c.switchTo.value_or(false));
  }
  EXPECT_EQ(fake.requestsTo(kRank).last().body,
            QByteArray(R"({"token":"tok-a","period":"month","offset":0})"));
}

// With no answer at all, the rank read earlier is returned and the switch keeps the true set by
// SetUp.
TEST_F(ProfileApiFake, MonthRankFailureKeepsTheCachedRank) {
  ProfileApi::cachedMonthRank = 9;
  NetClient::setTransportForTests(QStringLiteral("http://127.0.0.1:%1/api/").arg(nettest::closedPort()));
  EXPECT_EQ(monthRank(), 9);
  EXPECT_TRUE(ProfileApi::rankEnabled.value());
}

// The switch tells its listeners about changes only, so replies that repeat its current value must
// not notify anyone.
TEST_F(ProfileApiFake, ARankSwitchSetToItsValueWakesNoListener) {
  QObject receiver;
  int told = 0;
  ProfileApi::rankEnabled.listen(&receiver, [&](const bool&) { ++told; });
  fake.on(kSummary, FakeResponse::json(R"({"success":true,"rank_enabled":true})"));
  summary();
  fake.on(kRank, FakeResponse::json(R"({"success":true,"rank_enabled":true,"me":{"rank":1}})"));
  monthRank();
  EXPECT_EQ(told, 0);
  fake.on(kRank, FakeResponse::json(R"({"success":true,"disabled":true})"));
  // The first call moves the switch from true to false and is the one notification; the second
  // finds it already false and adds none.
  monthRank();
  monthRank();
  EXPECT_EQ(told, 1);
}

// Logout while a request is on its way: the reply belongs to the member who left.
TEST_F(ProfileApiFake, AReplyArrivingAfterLogoutChangesNothing) {
  FakeResponse s = FakeResponse::json(R"({"success":true,"books_read":8,"rank_enabled":false})");
  // The delay keeps the reply back until the handler below has run on the request's arrival, so
  // the session ends while the call is still waiting.
  s.delayMs = 150;
  FakeResponse k = FakeResponse::json(R"({"success":true,"rank_enabled":false,"me":{"rank":2}})");
  k.delayMs = 150;
  fake.on(kSummary, s);
  fake.on(kRank, k);
  // Does what a logout does to this state: drops the token and the user, then clears the caches.
  QObject::connect(&fake, &FakeService::requestReceived, &fake, [](const FakeRequest&) {
    sessionToken.reset();
    sessionUser.reset();
    ProfileApi::clearCaches();
  });
  const ApiReply r = summary();
  // The scripted reply says success, yet the caller gets a failure. Its books_read is not cached
  // and its false does not reach the switch.
  EXPECT_FALSE(r.success());
  EXPECT_FALSE(ProfileApi::cachedSummary);
  EXPECT_TRUE(ProfileApi::rankEnabled.value());

  // The next member signs in before the old rank reply lands.
  QObject::disconnect(&fake, &FakeService::requestReceived, &fake, nullptr);
  // Here the token is set to a new value, where the first half cleared it. The rank 2 must then be
  // neither returned nor cached for whoever is signed in now, and the switch must stay on.
  QObject::connect(&fake, &FakeService::requestReceived, &fake, [](const FakeRequest&) {
    sessionToken = QStringLiteral("tok-b");
    ProfileApi::clearCaches();
  });
  EXPECT_EQ(monthRank(), std::nullopt);
  EXPECT_FALSE(ProfileApi::cachedMonthRank);
  EXPECT_TRUE(ProfileApi::rankEnabled.value());
}

TEST_F(ProfileApiFake, DailyGoalDefaultsAndClampsWhatIsStored) {
  // With nothing stored the goal is 30.
  EXPECT_EQ(nettest::run(ProfileApi::dailyGoal()), 30);
  // Goals are clamped to 5 to 720 before they are stored: 3 and -20 become 5, 1000 becomes 720,
  // and both limits themselves pass unchanged.
  const std::pair<int, int> cases[] = {{3, 5}, {5, 5}, {45, 45}, {720, 720}, {1000, 720}, {-20, 5}};
  for (const auto& [given, stored] : cases) {
    testsupport::run(ProfileApi::setDailyGoal(given));
    // Reads the store directly as well as through dailyGoal, which shows that the clamping happens
    // on writing and not merely on reading.
    EXPECT_EQ(Prefs::main().getInt(ProfileApi::kGoalKey), stored) << given;
    EXPECT_EQ(nettest::run(ProfileApi::dailyGoal()), stored) << given;
  }
  // A value of another type counts as absent.
  Prefs::main().setString(ProfileApi::kGoalKey, QStringLiteral("60"));
  EXPECT_EQ(nettest::run(ProfileApi::dailyGoal()), 30);
  // A store that cannot be written is ignored.
  Prefs::main().setFailWrites(true);
  EXPECT_TRUE(testsupport::run(ProfileApi::setDailyGoal(90)));
  // Turned off again because the preferences object is shared and later writes through it would go
  // on failing.
  Prefs::main().setFailWrites(false);
}

// For these two reads, valid JSON of the wrong shape gets the text about a bad server answer,
// whereas a body that is no JSON gets the offline text. The summary uses one connection text for
// both.
TEST_F(ProfileApiFake, RankAndFollowersKeepTheirOwnFailureTexts) {
  fake.on(kRank, FakeResponse::json("[]"));
  fake.on(kFollowers, FakeResponse::json("42"));
  EXPECT_EQ(nettest::run(ReaderRankApi::getRank(QStringLiteral("week"), -2))->message(),
            QStringLiteral("সার্ভার থেকে সঠিক উত্তর আসেনি।"));
  EXPECT_EQ(nettest::run(FollowersApi::myFollowers())->message(),
            QStringLiteral("সার্ভার থেকে সঠিক উত্তর আসেনি।"));
  // The negative offset goes out unchanged, and the period is the caller's, not the fixed month
  // that monthRank sends.
  EXPECT_EQ(fake.requestsTo(kRank).last().body,
            QByteArray(R"({"token":"tok-a","period":"week","offset":-2})"));
  EXPECT_EQ(fake.requestsTo(kFollowers).last().body, QByteArray(R"({"token":"tok-a"})"));

  // Not JSON at all, or no answer: the shared offline text.
  fake.on(kFollowers, FakeResponse::text("<html>oops</html>", 200));
  EXPECT_EQ(nettest::run(FollowersApi::myFollowers())->message(), ApiReply::offlineMessage());
  NetClient::setTransportForTests(QStringLiteral("http://127.0.0.1:%1/api/").arg(nettest::closedPort()));
  sessionToken.reset();
  // Dereferencing is fine only because a failed connection still completes the task with a reply
  // that carries the failure.
  const ApiReply r = *nettest::run(ReaderRankApi::getRank(QStringLiteral("day")));
  EXPECT_FALSE(r.success());
  EXPECT_EQ(r.message(), ApiReply::offlineMessage());
}

// ---- against the sample service ----

TEST(ProfileApiSample, DemoAccountsGetTheirSummaryRankAndFollowers) {
  nettest::SampleFixture f;
  // This test has no fixture to reset the static caches, so it clears them itself here and again
  // at its end.
  ProfileApi::clearCaches();
  ASSERT_TRUE(f.login(QStringLiteral("writer@vellumo.test"), QStringLiteral("writer123")).success());
  const ApiReply s = *nettest::run(ProfileApi::summary());
  ASSERT_TRUE(s.success());
  ASSERT_EQ(asList(s["week"]).size(), 7u);
  int todays = 0;
  // Adds one for each day whose flag is the JSON value true; exactly one of the seven days may be
  // marked as today.
  for (const Json& d : asList(s["week"])) todays += json::at(d, "today") == Json(true);
  EXPECT_EQ(todays, 1);
  // The conditional below picks which of the two flags to set, so both end up true only if the
  // list holds at least one unlocked and one locked achievement.
  bool earned = false, open = false;
  for (const Json& a : asList(s["achievements"])) {
    (json::at(a, "unlocked") == Json(true) ? earned : open) = true;
    EXPECT_FALSE(asText(json::at(a, "emoji")).isEmpty());
    EXPECT_FALSE(asText(json::at(a, "unit")).isEmpty());
  }
  EXPECT_TRUE(earned && open);
  EXPECT_GT(asInt(json::at(s["streak"], "current")), 0);
  EXPECT_TRUE(ProfileApi::cachedSummary);

  const ApiReply fl = *nettest::run(FollowersApi::myFollowers());
  ASSERT_TRUE(fl.success());
  // All of them counted, as the public profile counts them; the newest eight listed.
  EXPECT_EQ(asInt(fl["total"]), asInt((*nettest::run(ApiService::getWriterProfile(2)))["follower_count"]));
  // The total has to exceed eight, or the list length checked next would not show that the list is
  // cut while the total is not.
  EXPECT_GT(asInt(fl["total"]), 8);
  ASSERT_EQ(asList(fl["followers"]).size(), 8u);
  int pictures = 0;
  for (const Json& o : asList(fl["followers"])) {
    const QString url = asText(json::at(o, "picture_url"));
    // Followers without a picture have an empty address and are skipped; those that have one must
    // get a full address on the local test server, not a relative path.
    if (!url.isEmpty()) {
      ++pictures;
      EXPECT_TRUE(url.startsWith(QStringLiteral("http://127.0.0.1:"))) << url.toStdString();
    }
  }
  EXPECT_EQ(pictures, 2);
  // The writer read this morning: his place on the month's board.
  const ApiReply writerBoard = *nettest::run(ReaderRankApi::getRank(QStringLiteral("month")));
  // The fallback is -1, not an empty value, so a run that gave no result cannot pass by matching a
  // board that has no rank.
  EXPECT_EQ(nettest::run(ProfileApi::monthRank()).value_or(-1),
            parseWholeNumber(json::at(writerBoard["me"], "rank")));

  ASSERT_TRUE(f.login(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")).success());
  // A member without followers gets a successful reply with an empty list, not a refusal.
  const ApiReply none = *nettest::run(FollowersApi::myFollowers());
  EXPECT_TRUE(none.success());
  EXPECT_TRUE(asList(none["followers"]).empty());

  // On the first morning of a month nobody has a place yet; by the 20th the reader's place on the
  // month's board is the profile's.
  ASSERT_TRUE(f.login(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")).success());
  EXPECT_EQ(nettest::run(ProfileApi::monthRank()).value_or(std::nullopt), std::nullopt);
  // The order matters: the sample state is reset and the clock moved before the new login, so the
  // session, the board and the profile's rank all belong to the later day.
  sample::resetGeneralState();
  Clock::useVirtualTime(QDateTime(QDate(2026, 1, 20), QTime(6, 0), Qt::UTC).toMSecsSinceEpoch());
  ASSERT_TRUE(f.login(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")).success());
  const ApiReply board = *nettest::run(ReaderRankApi::getRank(QStringLiteral("month")));
  const std::optional<qint64> place = parseWholeNumber(json::at(board["me"], "rank"));
  // Requires a real place first; otherwise the comparison below would also hold if both sides were
  // empty.
  ASSERT_TRUE(place.has_value());
  EXPECT_EQ(nettest::run(ProfileApi::monthRank()).value_or(std::nullopt), place);
  // The rank must also be left in the cache, which is what a later failed read falls back to.
  EXPECT_EQ(ProfileApi::cachedMonthRank, place);
  ProfileApi::clearCaches();
}

}  // namespace
