/*
 * Tests the live readers and typing calls, first against a fake service whose recorded requests
 * are compared byte for byte, then against the sample service with the real client. The central
 * subject is the limit on typing pings, which rests on the static LiveApi::_lastPing and on
 * virtual time. Because that field and the session outlive a test, they are reset around the
 * fixture's tests, and the sample test clears the ping time itself. Timed tests take a start time
 * and place each ping relative to it, so time used by earlier calls does not shift the boundary.
 */
#include <gtest/gtest.h>

#include "core/clock.h"
#include "fake_service/fake_service.h"
#include "sample_fixture.h"
#include "sample_service.h"
#include "services/api_service.h"
#include "services/live_api.h"
#include "services/net_client.h"
#include "services/session.h"
#include "test_support.h"

namespace {

class LiveApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
    fake.fallback([](const FakeRequest&) { return FakeResponse::json(R"({"success":true})"); });
    // Zero means no ping has gone out yet, so the first ping of a test is not held back by one
    // from an earlier test.
    LiveApi::_lastPing = 0;
    sessionToken.reset();
    sessionUser.reset();
  }
  void TearDown() override {
    NetClient::resetTransportForTests();
    sessionToken.reset();
    sessionUser.reset();
    LiveApi::_lastPing = 0;
  }
  // Sets the session directly instead of logging in, so no login request is recorded by the fake.
  void signIn() {
    sessionToken = QStringLiteral("tok-1");
    sessionUser = SessionUser(Json{{"id", 5}, {"name", "রিনা"}});
  }
  // Collects ping, stop and list bodies alike, in the order they were sent, since all three share
  // one endpoint.
  QList<QByteArray> typingBodies() const {
    QList<QByteArray> out;
    for (const auto& r : fake.requestsTo(QStringLiteral("review_typing.php"))) out << r.body;
    return out;
  }
  // Calls typingPing when exactly `atMs` has passed since `t0`, whatever the earlier calls used up.
  void pingAt(qint64 t0, qint64 atMs, qint64 storyId) {
    // The remaining time is worked out from the current clock. With t0 at 1000, a target of 8000
    // and the clock already at 1200, it advances 7800 and lands on 9000. A negative result would
    // mean the target has passed, and the gap under test could no longer be exact.
    const qint64 wait = t0 + atMs - Clock::nowMs();
    ASSERT_GE(wait, 0);
    if (wait > 0) Clock::advance(wait);
    // Virtual time stands still while the loopback request is answered.
    auto box = std::make_shared<testsupport::Box<bool>>();
    testsupport::storeVoid(LiveApi::typingPing(storyId), box);
    ASSERT_TRUE(testsupport::pumpUntil([box]() { return box->done; }, 1, 10'000, 0));
  }

  testsupport::Isolation iso;
  FakeService fake;
};

TEST_F(LiveApiTest, GuestAsksWithNullTokenAndReportsNothing) {
  auto reply = testsupport::run(LiveApi::readers());
  ASSERT_TRUE(reply);
  const auto sent = fake.requestsTo(QStringLiteral("live_readers.php"));
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0].body, QByteArray(R"({"token":null})"));
  EXPECT_EQ(sent[0].path, QStringLiteral("/api/live_readers.php"));
  EXPECT_TRUE(sent[0].header("content-type").startsWith("application/json"));

  // Without a token both typing calls must still complete normally, but send nothing.
  ASSERT_TRUE(testsupport::run(LiveApi::typingPing(7)));
  ASSERT_TRUE(testsupport::run(LiveApi::typingStop()));
  EXPECT_EQ(fake.count(QStringLiteral("review_typing.php")), 0);
}

TEST_F(LiveApiTest, MemberBodiesCarryTokenThenOwnKeys) {
  signIn();
  // The same answer is given to the ping and the stop below, whose replies are not examined.
  fake.on(QStringLiteral("review_typing.php"),
          FakeResponse::json(R"({"success":true,"typing":[{"name":"রিনা","story_title":"নদী"}],"count":1})"));
  auto list = testsupport::run(LiveApi::typingList());
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->success());
  EXPECT_EQ(asText(json::at(json::at(asList((*list)["typing"]), qsizetype(0)), "story_title")),
            QStringLiteral("নদী"));

  ASSERT_TRUE(testsupport::run(LiveApi::typingPing(42)));
  ASSERT_TRUE(testsupport::run(LiveApi::typingStop()));
  // The story id belongs to the ping alone; list and stop carry just the token and the action.
  EXPECT_EQ(typingBodies(), (QList<QByteArray>{R"({"token":"tok-1","action":"list"})",
                                               R"({"token":"tok-1","action":"ping","story_id":42})",
                                               R"({"token":"tok-1","action":"stop"})"}));
}

TEST_F(LiveApiTest, PingIsSentAtMostOnceInEightWholeSeconds) {
  struct Case {
    qint64 gapMs;
    int expected;
  };
  // The cases sit on both sides of the limit: at 7999 ms the second ping is still held back, at
  // 8000 ms it goes out.
  for (const Case c : {Case{5000, 1}, Case{7999, 1}, Case{8000, 2}, Case{12000, 2}}) {
    SCOPED_TRACE(c.gapMs);
    fake.reset();
    fake.fallback([](const FakeRequest&) { return FakeResponse::json(R"({"success":true})"); });
    // The clock keeps running from one case to the next, so the window is reopened by hand and t0
    // is read afresh below.
    LiveApi::_lastPing = 0;
    signIn();
    const qint64 t0 = Clock::nowMs();
    pingAt(t0, 0, 7);
    pingAt(t0, c.gapMs, 8);  // another story does not open a new window
    EXPECT_EQ(fake.count(QStringLiteral("review_typing.php")), c.expected);
  }
}

// No time is advanced between the two pings. Without the stop in between, the second would fall
// inside the eight seconds and only two requests would be recorded.
TEST_F(LiveApiTest, StopLetsTheNextPingGoOutAtOnce) {
  signIn();
  ASSERT_TRUE(testsupport::run(LiveApi::typingPing(3)));
  ASSERT_TRUE(testsupport::run(LiveApi::typingStop()));
  ASSERT_TRUE(testsupport::run(LiveApi::typingPing(3)));
  const auto bodies = typingBodies();
  ASSERT_EQ(bodies.size(), 3);
  EXPECT_TRUE(bodies[1].contains(R"("action":"stop")"));
  EXPECT_TRUE(bodies[2].contains(R"("action":"ping")"));
}

TEST_F(LiveApiTest, FailedPingStillHoldsBackTheNextAndBadIdsSendNothing) {
  signIn();
  fake.on(QStringLiteral("review_typing.php"), FakeResponse::text("<html>oops</html>", 500));
  // Ids of zero and below are refused before anything is sent. They must not start the waiting
  // time either, or the valid ping below would be held back and the final count would be 0 instead
  // of 1.
  ASSERT_TRUE(testsupport::run(LiveApi::typingPing(0)));
  ASSERT_TRUE(testsupport::run(LiveApi::typingPing(-4)));
  EXPECT_EQ(fake.count(QStringLiteral("review_typing.php")), 0);
  const qint64 t0 = Clock::nowMs();
  pingAt(t0, 0, 9);
  // The first ping was answered with status 500, yet 3 seconds later the next is still suppressed:
  // the window counts from the attempt, not from a success.
  pingAt(t0, 3000, 9);
  EXPECT_EQ(fake.count(QStringLiteral("review_typing.php")), 1);
}

TEST_F(LiveApiTest, AnythingButAJsonObjectGivesOnlySuccessFalse) {
  struct Case {
    const char* name;
    FakeResponse response;
    QByteArray expected;
  };
  FakeResponse dropped;
  dropped.drop = true;
  const QList<Case> cases = {
      {"plain text", FakeResponse::text("readers: 5", 200, "text/plain"), R"({"success":false})"},
      {"json array", FakeResponse::json(R"([1,2,3])"), R"({"success":false})"},
      {"json number", FakeResponse::json("12"), R"({"success":false})"},
      {"connection dropped", dropped, R"({"success":false})"},
      // The status is not looked at: an object is the reply whatever the code.
      {"object with 404", FakeResponse::json(R"({"success":true,"now":3,"today":40})", 404),
       R"({"success":true,"now":3,"today":40})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake.on(QStringLiteral("live_readers.php"), c.response);
    auto reply = testsupport::run(LiveApi::readers());
    ASSERT_TRUE(reply);
    // Comparing the whole serialized reply shows that a failure carries no further key, such as a
    // message.
    EXPECT_EQ(json::dump(reply->data), c.expected);
  }
}

// The sample service's live endpoints against the real client: a writer's ping shows in the
// typing list and the stop takes it out again.
TEST(LiveApiSample, TypingListFollowsPingAndStop) {
  nettest::SampleFixture sample;
  LiveApi::_lastPing = 0;
  // Asks the service anew on each call, so the same helper shows the list before and after the
  // stop.
  auto names = []() {
    QStringList out;
    const auto list = testsupport::run(LiveApi::typingList());
    if (list && list->success())
      for (const Json& t : asList((*list)["typing"])) out << asText(json::at(t, "name"));
    return out;
  };

  // The login has to come first, because guests send no typing requests at all.
  auto login =
      testsupport::run(ApiService::login(QStringLiteral("writer@vellumo.test"), QStringLiteral("writer123")));
  ASSERT_TRUE(login && login->success());
  ASSERT_TRUE(testsupport::run(LiveApi::typingPing(3)));
  EXPECT_TRUE(names().contains(QStringLiteral("সুমন চৌধুরী")));
  auto readers = testsupport::run(LiveApi::readers());
  ASSERT_TRUE(readers && readers->success());
  // A lower bound is enough here, so the test does not depend on how many other readers the sample
  // service reports.
  EXPECT_GE(asInt((*readers)["now"]), 1);
  ASSERT_TRUE(testsupport::run(LiveApi::typingStop()));
  EXPECT_FALSE(names().contains(QStringLiteral("সুমন চৌধুরী")));

  // The ping time is static, so it is cleared again for whichever test runs next.
  LiveApi::_lastPing = 0;
}

}  // namespace
