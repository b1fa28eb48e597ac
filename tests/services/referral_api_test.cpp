// The referral service against the fake service: each operation's script, key order and value
// types, the report's `date` left out when empty (replies that are no JSON object: hostile_replies_test).
#include <gtest/gtest.h>

#include "net_test_support.h"
#include "services/referral_api.h"

namespace {

using ReferralApiTest = nettest::ApiTest;

// The table pairs a call with the script it must reach and the exact body text it must send.
// Bodies are compared as bytes and not as parsed JSON, so a swapped key or a changed type fails:
// the amount "50" must go out quoted, while the referrer_id 12 must not.
TEST_F(ReferralApiTest, BodiesCarryTheKeysInOrderWithTheirTypes) {
  // One answer serves every request, because this test looks only at what is sent.
  net.fs.fallback([](const FakeRequest&) { return FakeResponse::json(R"({"success":true})"); });
  sessionToken = QStringLiteral("tok");
  // The calls are kept as lambdas since a QCoro task starts running as soon as it is made. Tasks
  // stored here directly would all send before the loop and spoil the look at the last body.
  const std::vector<std::pair<std::function<QCoro::Task<ApiReply>()>, std::pair<const char*, const char*>>> cases = {
      {[] { return ReferralApi::myReferrals(QStringLiteral("month"), QString()); },
       {"get_my_referrals.php", R"({"token":"tok","period":"month"})"}},
      {[] { return ReferralApi::myReferrals(QStringLiteral("week"), QStringLiteral("2024-03-05")); },
       {"get_my_referrals.php", R"({"token":"tok","period":"week","date":"2024-03-05"})"}},
      {[] { return ReferralApi::getRules(); },
       {"referral_admin.php", R"({"token":"tok","action":"get_rules"})"}},
      {[] { return ReferralApi::setRules(QStringLiteral("নিয়ম\nদুই")); },
       {"referral_admin.php", R"({"token":"tok","action":"set_rules","text":"নিয়ম\nদুই"})"}},
      {[] { return ReferralApi::setDefault(QStringLiteral("50")); },
       {"referral_admin.php", R"({"token":"tok","action":"set_default","amount":"50"})"}},
      {[] { return ReferralApi::referrers(QString()); },
       {"referral_admin.php", R"({"token":"tok","action":"referrers","search":""})"}},
      {[] { return ReferralApi::searchWriters(QStringLiteral("রহিম")); },
       {"referral_admin.php", R"({"token":"tok","action":"search_writers","q":"রহিম"})"}},
      {[] { return ReferralApi::getWriter(12); },
       {"referral_admin.php", R"({"token":"tok","action":"get","referrer_id":12})"}},
      {[] {
         // The names go out as a JSON list, and the empty note stays in the body as "". That
         // differs from myReferrals, which leaves an empty date out.
         return ReferralApi::add({.referrerId = 12,
                                  .names = {QStringLiteral("করিম"), QStringLiteral("সুমি")},
                                  .peopleCount = 2,
                                  .amount = QStringLiteral("12.50"),
                                  .date = QStringLiteral("2024-05-07"),
                                  .note = QString()});
       },
       {"referral_admin.php",
        R"({"token":"tok","action":"add","referrer_id":12,"names":["করিম","সুমি"],"people_count":2,"amount":"12.50","date":"2024-05-07","note":""})"}},
      {[] {
         // Unlike add, update takes the names as one string; its line break must arrive as the
         // escape \n inside the JSON text.
         return ReferralApi::update({.id = 31,
                                     .referredName = QStringLiteral("করিম\nসুমি"),
                                     .peopleCount = 2,
                                     .amount = QStringLiteral("100"),
                                     .date = QStringLiteral("2024-05-08"),
                                     .note = QStringLiteral("মেলা")});
       },
       {"referral_admin.php",
        R"({"token":"tok","action":"update","id":31,"referred_name":"করিম\nসুমি","people_count":2,"amount":"100","date":"2024-05-08","note":"মেলা"})"}},
      {[] { return ReferralApi::deleteEntry(31); },
       {"referral_admin.php", R"({"token":"tok","action":"delete","id":31})"}},
  };
  for (const auto& [call, want] : cases) {
    SCOPED_TRACE(want.second);
    // The call has to finish before lastBody is read, since the row is judged by the latest
    // request to its script.
    EXPECT_TRUE(go(call()).success());
    EXPECT_EQ(lastBody(QString::fromLatin1(want.first)), QByteArray(want.second));
    EXPECT_TRUE(net.fs.requests().constLast().header("content-type").startsWith("application/json"));
  }
  // Signed out, the token key stays in its place with null instead of being dropped.
  sessionToken.reset();
  go(ReferralApi::getRules());
  EXPECT_EQ(lastBody(QStringLiteral("referral_admin.php")), R"({"token":null,"action":"get_rules"})");
}

}  // namespace
