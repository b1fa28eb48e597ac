// The feed service: its two bodies in key order (a guest's token null) and the feed's own short
// failure text for every failure, a JSON value that is not an object included.
#include <gtest/gtest.h>

#include "fake_service/fake_service.h"
#include "services/feed_api.h"
#include "services/net_client.h"
#include "services/session.h"
#include "test_support.h"

namespace {

// Points the client at a local fake service and starts each test signed out. The session and the
// transport are globals, so they are put back afterwards as well; otherwise a token set by one
// test would change the bodies sent in the next.
class FeedApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
    sessionToken.reset();
    sessionUser.reset();
  }
  void TearDown() override {
    NetClient::resetTransportForTests();
    sessionToken.reset();
    sessionUser.reset();
  }
  // Declared before the fake service, so it is set up first and torn down last.
  testsupport::Isolation iso;
  FakeService fake;
};

}  // namespace

TEST_F(FeedApiTest, BodiesInKeyOrderWithTheGuestsNullToken) {
  // One answer serves both endpoints, since this test is about what is sent.
  fake.fallback([](const FakeRequest&) { return FakeResponse::json(R"({"success":true,"items":[]})"); });
  ASSERT_TRUE(testsupport::run(FeedApi::get(QStringLiteral("নদী"), 30, QStringLiteral("top"))));
  // Signing in only after the feed request lets one test cover both the null token and a real one.
  sessionToken = QStringLiteral("tok-9");
  sessionUser = SessionUser(Json{{"id", 4}, {"name", "রিনা"}});
  ASSERT_TRUE(testsupport::run(FeedApi::like(7003, true)));
  ASSERT_TRUE(testsupport::run(FeedApi::like(12, false)));

  const auto feed = fake.requestsTo(QStringLiteral("get_feed.php"));
  ASSERT_EQ(feed.size(), 1);
  // Bodies are compared as raw text, because comparing parsed objects would not reveal a changed
  // key order.
  EXPECT_EQ(QString::fromUtf8(feed[0].body),
            QString::fromUtf8(R"({"token":null,"keyword":"নদী","offset":30,"limit":30,"tab":"top"})"));
  EXPECT_TRUE(feed[0].header("content-type").startsWith("application/json"));
  const auto likes = fake.requestsTo(QStringLiteral("feed_like.php"));
  ASSERT_EQ(likes.size(), 2);
  EXPECT_EQ(likes[0].body, QByteArray(R"({"token":"tok-9","comment_id":7003,"like":true})"));
  EXPECT_EQ(likes[1].body, QByteArray(R"({"token":"tok-9","comment_id":12,"like":false})"));
}

TEST_F(FeedApiTest, EveryFailureGivesTheShortConnectionText) {
  const struct {
    const char* name;
    FakeResponse answer;
  } cases[] = {
      {"a JSON list", FakeResponse::json("[1,2]")},
      {"a JSON text", FakeResponse::json(R"("ok")")},
      {"an HTML page", FakeResponse::text("<html>busy</html>", 500)},
      {"no answer", FakeResponse::dropped()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake.reset();
    // The answer is captured by reference, which works because the table outlives the loop.
    fake.fallback([&c](const FakeRequest&) { return c.answer; });
    // Both operations, the read and the write, must end in the same text for each kind of failure.
    for (int op = 0; op < 2; ++op) {
      const auto r = op == 0 ? testsupport::run(FeedApi::get(QString(), 0, QStringLiteral("all")))
                             : testsupport::run(FeedApi::like(5, true));
      // This shows only that the call finished with a reply; a failure is reported inside the
      // reply, not by its absence.
      ASSERT_TRUE(r);
      EXPECT_FALSE(r->success());
      EXPECT_EQ(r->message(), FeedApi::kOffline + netErrorHint);
      EXPECT_TRUE(r->message().startsWith(QStringLiteral("সংযোগ করা যাচ্ছে না।")));
      // The longer offline text used by other services also mentions the internet, so this tells
      // the two apart.
      EXPECT_FALSE(r->message().contains(QStringLiteral("ইন্টারনেট")));
    }
  }
  // A refusal is the service's own answer, passed on as it came.
  fake.reset();
  fake.on(QStringLiteral("feed_like.php"), FakeResponse::json(R"({"success":false,"message":"না"})"));
  const auto refused = testsupport::run(FeedApi::like(5, true));
  ASSERT_TRUE(refused);
  // Only the service's message may appear here, without the offline text or hint.
  EXPECT_EQ(refused->message(), QStringLiteral("না"));
}
