// The work report service against the fake service (bodies, the optional person, unusable answers)
// and against the sample service (the demo admin's report and checklists).
#include <gtest/gtest.h>

#include "net_test_support.h"
#include "sample_fixture.h"
#include "services/work_report_api.h"

namespace {

using nettest::run;
using testsupport::u8;

using WorkReportApiTest = nettest::ApiTest;

// The fallback answers each request with the same success, so the test looks only at what was
// sent. Bodies are compared as text, which pins the order of the keys as well as their values: a
// reordered body fails even when it holds the same data.
TEST_F(WorkReportApiTest, BodiesKeepTheirKeyOrderAndSendAPersonOnlyAboveZero) {
  net.fs.fallback([](const FakeRequest&) { return FakeResponse::json(R"({"success":true})"); });
  // A guest's token goes out as null, first.
  go(WorkReportApi::getReport(QStringLiteral("week"), QString()));
  EXPECT_EQ(lastBody("get_work_report.php"), R"({"token":null,"period":"week","date":""})");
  // The token is taken from the shared session at the time of the call, so setting it here changes
  // the next body from null to "tok" without a new fixture.
  sessionToken = QStringLiteral("tok");
  go(WorkReportApi::getReport(QStringLiteral("month"), QStringLiteral("2025-03")));
  EXPECT_EQ(lastBody("get_work_report.php"), R"({"token":"tok","period":"month","date":"2025-03"})");

  // The person's id goes last and only when it is above zero: 0 and -4 both leave the key out, 8
  // adds "user_id":8. Callers pass 0 to mean the signed-in person.
  struct Case {
    qint64 userId;
    const char* body;
  };
  for (const Case& c : std::vector<Case>{
           {0, R"({"token":"tok","action":"get","period":"year","date":"2025"})"},
           {-4, R"({"token":"tok","action":"get","period":"year","date":"2025"})"},
           {8, R"({"token":"tok","action":"get","period":"year","date":"2025","user_id":8})"},
       }) {
    go(WorkReportApi::getChecklist(QStringLiteral("year"), QStringLiteral("2025"), c.userId));
    EXPECT_EQ(lastBody("work_checklist.php"), QByteArray(c.body)) << c.userId;
  }

  // The template with a single text changed, so the comparison at the end also covers blank rows
  // and null values: an encoder that dropped them would fail here.
  Json checklist = emptyChecklist();
  checklist["extra"] = "নোট";
  go(WorkReportApi::saveChecklist(checklist, QStringLiteral("2025-03-03"), QStringLiteral("week")));
  const QByteArray body = lastBody("work_checklist.php");
  // The prefix stops where the list of s1 opens. That is enough to fix the order of the envelope
  // keys and to show that the template's first key is still first inside the data.
  EXPECT_TRUE(
      body.startsWith(R"({"token":"tok","action":"save","period":"week","date":"2025-03-03","data":{"s1":[)"))
      << body.toStdString();
  // The checklist goes whole, in its own key order.
  EXPECT_EQ(json::parse(body).value_or(Json())["data"], checklist);
}

// What counts is whether the answer is a JSON object, not its status: an object sent with 500
// keeps its own message, while an array sent as an ordinary answer gives the offline text.
TEST_F(WorkReportApiTest, UnusableAnswersGiveTheOfflineReplyAndObjectsPassThrough) {
  const QString offline = u8("সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।");
  struct Case {
    FakeResponse response;
    bool success;
    QString message;
  };
  const std::vector<Case> cases = {
      {FakeResponse::text("OK", 200), false, offline},
      {FakeResponse::json("[1,2]"), false, offline},
      {FakeResponse::json("\"ok\""), false, offline},
      {FakeResponse::text("<html>", 502), false, offline},
      {FakeResponse::json(R"({"success":false,"message":"অনুমতি নেই"})", 500), false, u8("অনুমতি নেই")},
      {FakeResponse::json(R"({"success":true,"from":"2025-03-03"})"), true, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.response.body.toStdString());
    // Each row starts from an empty fake service, so the response registered next is the one that
    // answers.
    net.fs.reset();
    net.fs.on(QStringLiteral("work_checklist.php"), c.response);
    const ApiReply r = go(WorkReportApi::getChecklist(QStringLiteral("week"), QString(), 0));
    EXPECT_EQ(r.success(), c.success);
    // Only the start is compared, because the offline text is followed by a hint that varies with
    // the failure. The last row expects an empty text, which any message starts with, so that row
    // is settled by its success flag.
    EXPECT_TRUE(r.message().startsWith(c.message)) << r.message().toStdString();
  }
  // "OK" is no JSON: the offline text carries the hint of what went wrong.
  net.fs.reset();
  net.fs.on(QStringLiteral("get_work_report.php"), FakeResponse::text("OK", 200));
  const ApiReply r = go(WorkReportApi::getReport(QStringLiteral("week"), QString()));
  EXPECT_FALSE(r.success());
  // The hint is read after the call, since it describes the latest failure. Here the whole message
  // is compared, text and hint together.
  EXPECT_EQ(r.message(), offline + netErrorHint);
  EXPECT_FALSE(netErrorHint.isEmpty());
}

struct WorkReportSampleTest : ::testing::Test {
  nettest::SampleFixture fx;
  // A call that yields no result becomes a default reply, so the expectations after it report the
  // failure instead of an empty optional being read.
  ApiReply go(QCoro::Task<ApiReply> t) { return run(std::move(t)).value_or(ApiReply()); }
};

// One long run on purpose: the later steps need what the earlier ones left behind. The checklist
// must still be unsaved when it is first read, and each login replaces the person for whom the
// next calls are made.
TEST_F(WorkReportSampleTest, TheDemoAdminReadsReportsAndKeepsChecklists) {
  // Readers are refused.
  ASSERT_TRUE(fx.login(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")).success());
  EXPECT_FALSE(go(WorkReportApi::getReport(QStringLiteral("week"), QString())).success());

  ASSERT_TRUE(fx.login(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")).success());
  // The trend has one point per day for a week (7) or a month (30 for September), and one per
  // month for a year (12).
  struct Period {
    const char* key;
    const char* date;
    const char* from;
    const char* to;
    const char* prevFrom;
    size_t trend;
  };
  // The form of the date follows the period: a day, a year and month, or a year alone. A week runs
  // from Monday to Sunday, so Wednesday 2025-03-05 gives 03-03 to 03-09, and the week before
  // starts on 02-24.
  for (const Period& p :
       // Periods since the first books came out, so that the records hold readers in each.
       std::vector<Period>{{"week", "2025-03-05", "2025-03-03", "2025-03-09", "2025-02-24", 7},
                           {"month", "2025-09", "2025-09-01", "2025-09-30", "2025-08-01", 30},
                           {"year", "2025", "2025-01-01", "2025-12-31", "2024-01-01", 12}}) {
    SCOPED_TRACE(p.key);
    const ApiReply r = go(WorkReportApi::getReport(QString::fromUtf8(p.key), QString::fromUtf8(p.date)));
    ASSERT_TRUE(r.success()) << r.message().toStdString();
    EXPECT_EQ(asText(r["from"]), QString::fromUtf8(p.from));
    EXPECT_EQ(asText(r["to"]), QString::fromUtf8(p.to));
    EXPECT_EQ(asText(r["prev_from"]), QString::fromUtf8(p.prevFrom));
    EXPECT_GT(asInt(json::at(r["now"], "active_readers")), 0);
    // The figures of the previous period are checked for their type only, so a zero passes while a
    // missing or null figure fails.
    EXPECT_TRUE(json::at(r["prev"], "stories_new").is_number());
    EXPECT_TRUE(json::at(r["readers"], "regular").is_number());
    for (const char* stage : {"reviewer", "editor", "cm", "writer"})
      EXPECT_TRUE(json::at(json::at(r["queue"], stage), "oldest_days").is_number()) << stage;
    EXPECT_EQ(asList(r["trend"]).size(), p.trend);
    EXPECT_FALSE(asList(r["top_writers"]).empty());
    // The same period shows the same figures again.
    EXPECT_EQ(go(WorkReportApi::getReport(QString::fromUtf8(p.key), QString::fromUtf8(p.date)))["now"],
              r["now"]);
  }
  // No date: the current period.
  const ApiReply current = go(WorkReportApi::getReport(QStringLiteral("month"), QString()));
  // Only the day is checked, so the test holds in whichever month it runs.
  EXPECT_TRUE(asText(current["from"]).endsWith(QStringLiteral("-01")));

  // The admin's own checklist: none yet, last week's is there to carry targets from.
  const ApiReply first = go(WorkReportApi::getChecklist(QStringLiteral("week"), QString(), 0));
  ASSERT_TRUE(first.success()) << first.message().toStdString();
  EXPECT_FALSE(isTruthy(first["saved"]));
  EXPECT_TRUE(first["is_mine"] == true);
  // Id 0 was resolved to the signed-in admin, whose own id is 9. The sub-admin asks for that same
  // id at the end and is refused.
  EXPECT_EQ(asInt(json::at(first["me"], "user_id")), 9);
  EXPECT_EQ(asList(first["list"]).size(), 2u);
  EXPECT_EQ(asText(json::at(carryTargets(first["previous"])["s1"][0], "t")), u8("১০"));

  Json c = emptyChecklist();
  c["s1"][0]["t"] = "১২";
  // Saved under the start date from the first reply, which was asked for without a date. Reading
  // with that date again must reach the same period.
  ASSERT_TRUE(go(WorkReportApi::saveChecklist(c, asText(first["from"]), QStringLiteral("week"))).success());
  const ApiReply again = go(WorkReportApi::getChecklist(QStringLiteral("week"), asText(first["from"]), 0));
  EXPECT_TRUE(again["saved"] == true);
  EXPECT_EQ(again["data"], c);
  EXPECT_EQ(asText(again["filler_name"]), u8("দিলরুবা ইসলাম"));
  // 19 characters are a full date and time: 10 for the date, 1 between, 8 for the time.
  EXPECT_EQ(asText(again["updated_at"]).size(), 19);

  // The admin reads the sub-admin's; the sub-admin may not read the admin's.
  const ApiReply theirs = go(WorkReportApi::getChecklist(QStringLiteral("week"), QString(), 8));
  EXPECT_TRUE(theirs.success());
  EXPECT_TRUE(theirs["is_mine"] == false);
  EXPECT_EQ(asInt(theirs["target_user_id"]), 8);
  ASSERT_TRUE(fx.login(QStringLiteral("sub_admin@vellumo.test"), QStringLiteral("subadmin123")).success());
  // The same call is refused for id 9 and allowed for 0, so it is the person asked for that
  // decides, not the role alone.
  EXPECT_FALSE(go(WorkReportApi::getChecklist(QStringLiteral("week"), QString(), 9)).success());
  EXPECT_TRUE(go(WorkReportApi::getChecklist(QStringLiteral("week"), QString(), 0)).success());
}

}  // namespace
