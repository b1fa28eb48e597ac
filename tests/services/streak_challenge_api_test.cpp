// The streak and monthly challenge services: their one-key bodies, the guest who asks nothing for
// the challenge, and what each answers for a reply that is not an object and for no answer.
#include <gtest/gtest.h>

#include "fake_service/fake_service.h"
#include "services/challenge_api.h"
#include "services/net_client.h"
#include "services/session.h"
#include "services/streak_api.h"
#include "test_support.h"

namespace {

// Sends the client's requests to a local fake server. The transport address and the session token
// are global, so both are put back after each test.
class StreakChallengeApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
    sessionToken.reset();
  }
  void TearDown() override {
    NetClient::resetTransportForTests();
    sessionToken.reset();
  }
  // Declared before the server, so it is built first and destroyed last.
  testsupport::Isolation iso;
  FakeService fake;
};

}  // namespace

TEST_F(StreakChallengeApiTest, BodiesAndTheGuestWhoAsksNoChallenge) {
  // The server would answer success to anything, so the guest's unsuccessful challenge reply can
  // only have been made on the client.
  fake.fallback([](const FakeRequest&) { return FakeResponse::json(R"({"success":true,"current":3})"); });
  const auto guest = testsupport::run(ChallengeApi::get());
  ASSERT_TRUE(guest);
  EXPECT_FALSE(guest->success());
  EXPECT_TRUE(guest->message().isEmpty());
  EXPECT_EQ(fake.count(QStringLiteral("get_monthly_challenge.php")), 0);
  ASSERT_TRUE(testsupport::run(StreakApi::get()));
  EXPECT_EQ(fake.requestsTo(QStringLiteral("get_reading_streak.php")).first().body,
            QByteArray(R"({"token":null})"));

  // The same call now goes out, since a token exists. The count of one also confirms that the
  // guest's earlier call sent nothing.
  sessionToken = QStringLiteral("tok-3");
  const auto member = testsupport::run(ChallengeApi::get());
  ASSERT_TRUE(member && member->success());
  const auto sent = fake.requestsTo(QStringLiteral("get_monthly_challenge.php"));
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0].body, QByteArray(R"({"token":"tok-3"})"));
  EXPECT_TRUE(sent[0].header("content-type").startsWith("application/json"));
}

// The two services differ on purpose: the challenge gives the same bare failure object for all
// three answers, while the streak reply carries a message that depends on the kind of failure.
TEST_F(StreakChallengeApiTest, FailuresOfEachKind) {
  sessionToken = QStringLiteral("tok-3");
  const struct {
    const char* name;
    FakeResponse answer;
    const char* streakMessage;  // "" for the connection message
  } cases[] = {
      {"a JSON list", FakeResponse::json("[]"), "সার্ভার থেকে সঠিক উত্তর আসেনি।"},
      {"HTML", FakeResponse::text("<b>busy</b>", 502), ""},
      {"no answer", FakeResponse::dropped(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake.reset();
    // Capturing by reference is fine here because the table outlives every request of the loop.
    fake.fallback([&c](const FakeRequest&) { return c.answer; });
    const auto challenge = testsupport::run(ChallengeApi::get());
    ASSERT_TRUE(challenge);
    EXPECT_EQ(json::dump(challenge->data), QByteArray(R"({"success":false})"));
    const auto streak = testsupport::run(StreakApi::get());
    ASSERT_TRUE(streak);
    EXPECT_FALSE(streak->success());
    // Tests the first character: an empty string starts with the terminating zero, so it selects
    // the connection message. That one is compared by its beginning only, which leaves room for
    // text after it.
    if (*c.streakMessage)
      EXPECT_EQ(streak->message(), QString::fromUtf8(c.streakMessage));
    else
      EXPECT_TRUE(streak->message().startsWith(QStringLiteral("সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।")));
  }
}
