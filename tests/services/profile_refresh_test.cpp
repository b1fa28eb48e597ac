// The profile's record refresh and the contest offer: request bodies, the role-change answer, the
// stored record, and the strict reading of `visible`, against a scripted service and the sample.
#include <gtest/gtest.h>

#include "core/prefs.h"
#include "fake_service/fake_service.h"
#include "net_test_support.h"
#include "sample_fixture.h"
#include "services/contest_api.h"
#include "services/session.h"
#include "services/workflow_api.h"

namespace {

// Checks WorkflowApi::refreshProfile and ContestApi::isVisible, first against a scripted service
// and then against the sample one. The fixture sends NetClient to the fake and seeds sessionToken
// and sessionUser; a good refresh then rewrites sessionUser and the copy under kAuthUserKey, while
// a failed one must leave both as they were. Each scripted answer has to be set before the call
// that reads it. The last test changes a role behind the session's back and expects the next
// refresh to notice.
FakeResponse refreshDropped() { return FakeResponse::dropped(); }

class ProfileRefreshFake : public ::testing::Test {
 protected:
  void SetUp() override {
    NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
    sessionToken = QStringLiteral("tok-a");
    // The seeded record has no role, which is why the first refresh below reports "reader" as the
    // old one.
    sessionUser = SessionUser(*json::parse(R"({"id": 3, "name": "রুমা"})"));
  }
  void TearDown() override {
    NetClient::resetTransportForTests();
    sessionToken.reset();
    sessionUser.reset();
  }
  ApiReply refresh() { return nettest::run(WorkflowApi::refreshProfile()).value_or(ApiReply()); }

  // Members are built in this order and destroyed in reverse, so iso is in place before fake
  // starts and outlives it.
  testsupport::Isolation iso;
  FakeService fake;
};

TEST_F(ProfileRefreshFake, ReplacesTheRecordAndTellsARoleChange) {
  // The answer stays in force for later requests, so the second refresh in this test gets the same
  // record without new scripting.
  fake.on(QStringLiteral("get_me.php"),
          FakeResponse::json(R"({"success":true,"user":{"id":3,"role":"reviewer","email":"r@x.com"}})"));
  const ApiReply r = refresh();
  EXPECT_EQ(fake.requestsTo(QStringLiteral("get_me.php")).last().body, QByteArray(R"({"token":"tok-a"})"));
  EXPECT_EQ(json::dump(r.data),
            QByteArray(R"({"success":true,"changed_role":true,"old_role":"reader","new_role":"reviewer"})"));
  // The whole record is replaced, not merged: the old name is gone.
  EXPECT_EQ(json::dump(sessionUser->data), QByteArray(R"({"id":3,"role":"reviewer","email":"r@x.com"})"));
  EXPECT_EQ(Prefs::main().getString(kAuthUserKey),
            QStringLiteral(R"({"id":3,"role":"reviewer","email":"r@x.com"})"));

  // The same role again: no change; a record without a role reads as a reader.
  EXPECT_EQ(asText(refresh()["changed_role"]), QStringLiteral("false"));
  // Leaving the role out counts as a change here: the stored "reviewer" gives way to the default
  // "reader".
  fake.on(QStringLiteral("get_me.php"), FakeResponse::json(R"({"success":true,"user":{"id":3}})"));
  const ApiReply back = refresh();
  EXPECT_EQ(asText(back["old_role"]), QStringLiteral("reviewer"));
  EXPECT_EQ(asText(back["new_role"]), QStringLiteral("reader"));
}

TEST_F(ProfileRefreshFake, FailuresKeepTheRecord) {
  const Json before = sessionUser->data;
  // A refresh needs success to be exactly true and user to be an object. The text "true" is
  // refused even with a well-formed user beside it, and a list fails outright. The server's
  // message is passed on where there is one.
  const struct {
    QByteArray body;
    const char* message;  // empty: the offline text
  } cases[] = {{R"({"success":true})", ""},
               {R"({"success":true,"user":"x","message":"ভুল"})", "ভুল"},
               {R"({"success":false,"message":"লগইন করুন।"})", "লগইন করুন।"},
               {R"({"success":"true","user":{"id":3,"role":"admin"}})", ""},
               {R"([1,2])", ""}};
  for (const auto& c : cases) {
    fake.on(QStringLiteral("get_me.php"), FakeResponse::json(c.body));
    const ApiReply r = refresh();
    EXPECT_FALSE(r.success()) << c.body.constData();
    if (*c.message)
      EXPECT_EQ(r.message(), QString::fromUtf8(c.message));
    else
      EXPECT_TRUE(r.message().startsWith(QStringLiteral("সংযোগ করা যাচ্ছে না।"))) << c.body.constData();
    EXPECT_EQ(sessionUser->data, before);
  }
  // SetUp fills sessionUser directly and never writes the preference, so a value found here could
  // come only from a failed refresh.
  EXPECT_FALSE(Prefs::main().getString(kAuthUserKey).has_value());
}

TEST_F(ProfileRefreshFake, ContestIsVisibleOnlyForExactTrue) {
  const struct {
    QByteArray body;
    bool want;
  } cases[] = {{R"({"success":true,"visible":true})", true}, {R"({"success":true,"visible":1})", false},
               {R"({"success":true,"visible":"1"})", false}, {R"({"success":false,"visible":true})", false},
               {R"({"success":1,"visible":true})", false},   {R"([true])", false}};
  for (const auto& c : cases) {
    fake.on(QStringLiteral("writer_contest.php"), FakeResponse::json(c.body));
    // The fallback is the opposite of the wanted value, so a call that yields no result fails the
    // case instead of passing by luck.
    EXPECT_EQ(nettest::run(ContestApi::isVisible()).value_or(!c.want), c.want) << c.body.constData();
  }
  EXPECT_EQ(fake.requestsTo(QStringLiteral("writer_contest.php")).last().body,
            QByteArray(R"({"token":"tok-a","action":"status"})"));
  fake.on(QStringLiteral("writer_contest.php"), refreshDropped());
  EXPECT_EQ(nettest::run(ContestApi::isVisible()).value_or(true), false);
}

TEST(ProfileRefreshSample, SeesARoleChangedByAnAdmin) {
  nettest::SampleFixture s;
  ASSERT_TRUE(s.login(QStringLiteral("writer@vellumo.test"), QStringLiteral("writer123")).success());
  EXPECT_TRUE(nettest::run(ContestApi::isVisible()).value_or(false));
  EXPECT_EQ(asText(nettest::run(WorkflowApi::refreshProfile()).value_or(ApiReply())["changed_role"]),
            QStringLiteral("false"));

  Json login = Json::object();
  login["email"] = "admin@vellumo.test";
  login["password"] = "admin123";
  Json change = Json::object();
  // The admin signs in by calling the service directly, so sessionToken and sessionUser still
  // belong to the writer.
  change["token"] = json::at(s.service.handle(QStringLiteral("login.php"), json::dump(login)).body, "token");
  change["user_id"] = 2;
  change["new_role"] = "editor";
  s.service.handle(QStringLiteral("update_user_role.php"), json::dump(change));

  const ApiReply r = nettest::run(WorkflowApi::refreshProfile()).value_or(ApiReply());
  EXPECT_TRUE(r.success());
  EXPECT_EQ(asText(r["new_role"]), QStringLiteral("editor"));
  EXPECT_EQ(sessionUser->role(), QStringLiteral("editor"));
  // No longer a writer: the contest is not offered.
  EXPECT_FALSE(nettest::run(ContestApi::isVisible()).value_or(true));
}

}  // namespace
