// The account security service: request bodies in key order for the four actions, the connection
// message for a reply that is not an object, and the stored record after an e-mail change.
#include <gtest/gtest.h>

#include "core/prefs.h"
#include "fake_service/fake_service.h"
#include "net_test_support.h"
#include "services/account_security_api.h"
#include "services/session.h"

namespace {

// All four actions post to this one endpoint; the "action" field in the body tells them apart.
const QString kSecurity = QStringLiteral("account_security.php");

class AccountSecurityFake : public ::testing::Test {
 protected:
  // Token and user are globals that the service reads, so they are set for each test. The old
  // address is the baseline the e-mail checks compare against.
  void SetUp() override {
    NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
    sessionToken = QStringLiteral("tok-s");
    sessionUser = SessionUser(*json::parse(R"({"id":4,"email":"old@x.com","name":"রুমা"})"));
  }
  // Undoes the global changes, so the next test does not inherit this transport or session.
  void TearDown() override {
    NetClient::resetTransportForTests();
    sessionToken.reset();
    sessionUser.reset();
  }
  // Declared before the fake service, so it is built first and destroyed last.
  testsupport::Isolation iso;
  FakeService fake;
};

// One canned reply serves all four calls. The bodies are compared as raw bytes, so a changed key
// order fails even if the JSON means the same.
TEST_F(AccountSecurityFake, BodiesInKeyOrder) {
  fake.on(kSecurity, FakeResponse::json(R"({"success":true,"message":"ok"})"));
  nettest::run(AccountSecurityApi::sendDeleteOtp());
  // The code travels as a string; as a number, 012345 would lose its leading zero.
  nettest::run(AccountSecurityApi::confirmDelete(QStringLiteral("012345")));
  nettest::run(AccountSecurityApi::sendEmailOtp(QStringLiteral("new@x.com")));
  nettest::run(AccountSecurityApi::confirmEmail(QStringLiteral("987654")));
  const auto sent = fake.requestsTo(kSecurity);
  ASSERT_EQ(sent.size(), 4);
  EXPECT_EQ(sent[0].body, QByteArray(R"({"token":"tok-s","action":"send_delete_otp"})"));
  EXPECT_EQ(sent[1].body, QByteArray(R"({"token":"tok-s","action":"confirm_delete","code":"012345"})"));
  EXPECT_EQ(sent[2].body,
            QByteArray(R"({"token":"tok-s","action":"send_email_otp","new_email":"new@x.com"})"));
  EXPECT_EQ(sent[3].body, QByteArray(R"({"token":"tok-s","action":"confirm_email","code":"987654"})"));
  // Without an e-mail in the reply the record stays.
  EXPECT_EQ(sessionUser->email(), QStringLiteral("old@x.com"));
}

TEST_F(AccountSecurityFake, ReplyThatIsNotAnObjectGetsTheConnectionMessage) {
  // The first two bodies are valid JSON but not objects, the third is not JSON at all; all must
  // end in the same message.
  for (const QByteArray& body : {QByteArray("[1,2]"), QByteArray("\"ok\""), QByteArray("<html>")}) {
    fake.on(kSecurity, FakeResponse::json(body));
    const ApiReply r = nettest::run(AccountSecurityApi::sendDeleteOtp()).value_or(ApiReply());
    EXPECT_FALSE(r.success()) << body.constData();
    EXPECT_EQ(r.message(), ApiReply::offlineMessage()) << body.constData();
    EXPECT_TRUE(r.message().startsWith(QStringLiteral("সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।")));
  }
}

// The address is taken only from a successful reply that holds it as a string: a failed reply and
// the number 42 both leave the old one in place.
TEST_F(AccountSecurityFake, ConfirmedEmailIsKeptInTheRecordAndStored) {
  fake.on(kSecurity, FakeResponse::json(R"({"success":false,"email":"bad@x.com","message":"না"})"));
  nettest::run(AccountSecurityApi::confirmEmail(QStringLiteral("111111")));
  EXPECT_EQ(sessionUser->email(), QStringLiteral("old@x.com"));
  fake.on(kSecurity, FakeResponse::json(R"({"success":true,"email":42})"));
  nettest::run(AccountSecurityApi::confirmEmail(QStringLiteral("111111")));
  EXPECT_EQ(sessionUser->email(), QStringLiteral("old@x.com"));
  fake.on(kSecurity, FakeResponse::json(R"({"success":true,"email":"new@x.com","message":"হয়েছে"})"));
  const ApiReply r =
      nettest::run(AccountSecurityApi::confirmEmail(QStringLiteral("111111"))).value_or(ApiReply());
  EXPECT_EQ(r.message(), QStringLiteral("হয়েছে"));
  EXPECT_EQ(sessionUser->email(), QStringLiteral("new@x.com"));
  // Reloading first makes the check look at what was stored, not just at values held in memory.
  Prefs::main().reload();
  // Only the address differs from the starting record; id, name and key order stay as they were.
  EXPECT_EQ(Prefs::main().getString(kAuthUserKey),
            QStringLiteral(R"({"id":4,"email":"new@x.com","name":"রুমা"})"));
}

}  // namespace
