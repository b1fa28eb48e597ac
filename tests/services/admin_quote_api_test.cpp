// The daily line staff service against the fake service: the actions' key order and value types,
// the guest token, replies that are no JSON object, and the whole-number reader of its replies.
#include <gtest/gtest.h>

#include "net_test_support.h"
#include "services/admin_quote_api.h"

namespace {

using AdminQuoteApiTest = nettest::ApiTest;

// Each wanted body is compared as raw bytes, so a moved key, a number sent as text or an escaped
// Bengali letter fails the test. That is stricter than comparing parsed JSON.
TEST_F(AdminQuoteApiTest, BodiesCarryTheKeysInOrderWithTheirTypes) {
  net.fs.fallback([](const FakeRequest&) { return FakeResponse::json(R"({"success":true})"); });
  sessionToken = QStringLiteral("tok");
  // The operations are stored as callables because a QCoro task starts running as soon as it is
  // created. A request goes out when the loop calls its entry, after the token is set.
  const std::vector<std::pair<std::function<QCoro::Task<ApiReply>()>, const char*>> cases = {
      {[] { return AdminQuoteApi::overview(); }, R"({"token":"tok","action":"overview"})"},
      {[] { return AdminQuoteApi::setPause(true); }, R"({"token":"tok","action":"set_pause","paused":true})"},
      {[] { return AdminQuoteApi::setPause(false); },
       R"({"token":"tok","action":"set_pause","paused":false})"},
      {[] { return AdminQuoteApi::users(2, QStringLiteral("রহিম")); },
       R"({"token":"tok","action":"users","page":2,"search":"রহিম"})"},
      {[] { return AdminQuoteApi::list(QStringLiteral("pending"), 14, QStringLiteral("নদী"), 1); },
       R"({"token":"tok","action":"list","status":"pending","user_id":14,"search":"নদী","page":1})"},
      {[] { return AdminQuoteApi::list(QStringLiteral("all"), 0, QString(), 0); },
       R"({"token":"tok","action":"list","status":"all","user_id":0,"search":"","page":0})"},
      {[] { return AdminQuoteApi::deleteQuote(31); }, R"({"token":"tok","action":"delete","id":31})"},
  };
  for (const auto& [call, want] : cases) {
    SCOPED_TRACE(want);
    EXPECT_TRUE(go(call()).success());
    EXPECT_EQ(lastBody(QStringLiteral("admin_daily_quotes.php")), QByteArray(want));
    EXPECT_TRUE(net.fs.requests().constLast().header("content-type").startsWith("application/json"));
  }
  // With no token the key stays in the body with a null value; it is neither left out nor sent as
  // empty text.
  sessionToken.reset();
  go(AdminQuoteApi::overview());
  EXPECT_EQ(lastBody(QStringLiteral("admin_daily_quotes.php")), R"({"token":null,"action":"overview"})");
}

TEST_F(AdminQuoteApiTest, RepliesThatAreNoObjectGiveTheOfflineTextAndHint) {
  const QString offline = QStringLiteral("সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।");
  // The order matters: the first three are valid JSON that is no object, the last two no JSON at
  // all, and the check for a hint below starts at index 3.
  const std::vector<FakeResponse> bodies = {
      FakeResponse::json("[1,2]"), FakeResponse::json("\"text\""), FakeResponse::json("42"),
      FakeResponse::text("<html>oops</html>", 200), FakeResponse::text("<html>oops</html>", 500)};
  for (size_t i = 0; i < bodies.size(); ++i) {
    net.fs.reset();
    net.fs.on(QStringLiteral("admin_daily_quotes.php"), bodies[i]);
    const ApiReply r = go(AdminQuoteApi::overview());
    EXPECT_FALSE(r.success()) << i;
    // The hint is a global set by the latest request, so it must be read before another one goes
    // out.
    EXPECT_EQ(r.message(), offline + netErrorHint) << i;
    // A page that is no JSON says why after the text.
    if (i >= 3) {
      EXPECT_FALSE(netErrorHint.isEmpty()) << i;
    }
  }
  // Any status: an object answer is the reply, a refusal with its message.
  net.fs.reset();
  // Status 403 does not replace the service's own message with the offline text, because the body
  // is an object.
  net.fs.on(QStringLiteral("admin_daily_quotes.php"),
            FakeResponse::json(R"({"success":false,"message":"অনুমতি নেই"})", 403));
  const ApiReply r = go(AdminQuoteApi::deleteQuote(4));
  EXPECT_FALSE(r.success());
  EXPECT_EQ(r.message(), QStringLiteral("অনুমতি নেই"));
}

// Text and number forms both count: "07" gives 7. Anything not wholly a decimal integer gives 0
// and is not cut short: 7.5 does not become 7, nor "7a" 7.
TEST(AdminQuoteInt, ReadsOnlyWholeDecimalNumbers) {
  const struct {
    const char* json;
    qint64 want;
  } cases[] = {{"7", 7},    {"\"7\"", 7}, {"\"07\"", 7}, {"-3", -3},  {"7.5", 0}, {"\"7.5\"", 0},
               {"null", 0}, {"\"\"", 0},  {"\"7a\"", 0}, {"true", 0}, {"[7]", 0}};
  for (const auto& c : cases) EXPECT_EQ(wholeNumberOf(Json::parse(c.json)), c.want) << c.json;
  EXPECT_EQ(wholeNumberOf(json::at(Json::object(), "id")), 0);  // absent
}

}  // namespace
