// The sample daily line administration: staff only, the overview's counts agree with the lists,
// pages of ten, the switch is what the home card reads, and deleting today's line brings the next
// queued line to its place.
#include <gtest/gtest.h>

#include "sample_fixture.h"
#include "services/admin_quote_api.h"
#include "services/quote_api.h"

namespace {

// Takes ownership of the task, hence the move, and waits for its answer. A run that ends without a
// value becomes a default ApiReply, so the tests below can read fields without unwrapping an
// optional first.
ApiReply dailyAdminCall(QCoro::Task<ApiReply> op) { return nettest::run(std::move(op)).value_or(ApiReply()); }

// Walks the pages from 0 upwards and joins their rows, so a caller sees one list however many
// pages it spans. A user of 0 filters by no contributor, which is why such counts can be held
// against the overview's totals.
QList<Json> dailyAdminRows(const QString& status, qint64 user = 0) {
  QList<Json> rows;
  for (int page = 0;; ++page) {
    const ApiReply r = dailyAdminCall(AdminQuoteApi::list(status, user, QString(), page));
    EXPECT_TRUE(r.success());
    EXPECT_LE(asList(r["quotes"]).size(), 10u);
    for (const Json& q : asList(r["quotes"])) rows << q;
    // The type is tested before get<bool>(), which throws on a value that is not a boolean.
    // Anything but a plain true ends the walk, so a refused reply cannot keep the loop going.
    if (!r["has_more"].is_boolean() || !r["has_more"].get<bool>()) break;
  }
  return rows;
}

qint64 dailyAdminAllRows(const QString& status, qint64 user) { return dailyAdminRows(status, user).size(); }

}  // namespace

TEST(SampleDailyAdminTest, OverviewListsSwitchAndDelete) {
  nettest::SampleFixture s;
  // Refused with nobody signed in, and again two lines down for a signed-in reader. The sub_admin
  // is the first account to get through.
  EXPECT_FALSE(dailyAdminCall(AdminQuoteApi::overview()).success());
  ASSERT_TRUE(s.login(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")).success());
  EXPECT_FALSE(dailyAdminCall(AdminQuoteApi::overview()).success());
  ASSERT_TRUE(s.login(QStringLiteral("sub_admin@vellumo.test"), QStringLiteral("subadmin123")).success());

  ApiReply o = dailyAdminCall(AdminQuoteApi::overview());
  ASSERT_TRUE(o.success());
  EXPECT_EQ(o["paused"], Json(false));
  ASSERT_TRUE(o["today"].is_object());
  EXPECT_GE(wholeNumberOf(o["total"]), 30);
  EXPECT_GE(wholeNumberOf(o["contributors"]), 12);
  // Pending and shown must split the total with no overlap and no remainder, so today's line has
  // to be counted in exactly one of the two.
  EXPECT_EQ(wholeNumberOf(o["pending"]) + wholeNumberOf(o["shown"]), wholeNumberOf(o["total"]));
  EXPECT_EQ(dailyAdminAllRows(QStringLiteral("all"), 0), wholeNumberOf(o["total"]));
  EXPECT_EQ(dailyAdminAllRows(QStringLiteral("pending"), 0), wholeNumberOf(o["pending"]));
  EXPECT_EQ(dailyAdminAllRows(QStringLiteral("shown"), 0), wholeNumberOf(o["shown"]));

  // Contributors: pages of ten, their counts add up to the lines, and a search narrows them.
  qint64 users = 0, lines = 0;
  qint64 someone = 0;
  for (int page = 0;; ++page) {
    const ApiReply r = dailyAdminCall(AdminQuoteApi::users(page, QString()));
    ASSERT_TRUE(r.success());
    for (const Json& u : asList(r["users"])) {
      ++users;
      lines += wholeNumberOf(json::at(u, "total"));
      someone = wholeNumberOf(json::at(u, "id"));
      // Fetches every page of this contributor's lines, which ties the per-user total to the
      // list's user filter and not just to the overview.
      EXPECT_EQ(dailyAdminAllRows(QStringLiteral("all"), someone), wholeNumberOf(json::at(u, "total")));
    }
    if (!r["has_more"].is_boolean() || !r["has_more"].get<bool>()) break;
  }
  // Checked after the last page: a contributor dropped or repeated at a page boundary would shift
  // this count, the sum of lines below, or both.
  EXPECT_EQ(users, wholeNumberOf(o["contributors"]));
  EXPECT_EQ(lines, wholeNumberOf(o["total"]));
  const ApiReply found = dailyAdminCall(AdminQuoteApi::users(0, QStringLiteral("nusrat@")));
  // Must stop the test on a mismatch, because the next check indexes element 0.
  ASSERT_EQ(asList(found["users"]).size(), 1u);
  EXPECT_EQ(asText(json::at(asList(found["users"])[0], "name")), QStringLiteral("নুসরাত জাহান"));

  // The switch is what the home card reads.
  EXPECT_TRUE(dailyAdminCall(AdminQuoteApi::setPause(true)).success());
  EXPECT_EQ(dailyAdminCall(AdminQuoteApi::overview())["paused"], Json(true));
  // Reads the flag through the endpoint that serves the daily line, with an empty JSON object as
  // the body, so the switch is seen from outside the admin calls as well.
  EXPECT_EQ(dailyAdminCall(QuoteApi::_post(QStringLiteral("get_daily_quote.php"), Json::object()))["paused"],
            Json(true));
  EXPECT_TRUE(dailyAdminCall(AdminQuoteApi::setPause(false)).success());
  EXPECT_EQ(dailyAdminCall(QuoteApi::_post(QStringLiteral("get_daily_quote.php"), Json::object()))["paused"],
            Json(false));

  // Deleting today's line: the first of the queue is today's now.
  const qint64 todayId = wholeNumberOf(json::at(o["today"], "id"));
  // 0 means no line with queue_pos 1 was found. The id has to be read before the deletion, since
  // that line then moves up to today's place.
  qint64 nextId = 0;
  for (const Json& q : dailyAdminRows(QStringLiteral("pending")))
    if (wholeNumberOf(json::at(q, "queue_pos")) == 1) nextId = wholeNumberOf(json::at(q, "id"));
  ASSERT_NE(nextId, 0);
  EXPECT_TRUE(dailyAdminCall(AdminQuoteApi::deleteQuote(todayId)).success());
  // Overwrites the first overview. todayId was copied out as a number beforehand, so it still
  // names the deleted line in the last check.
  o = dailyAdminCall(AdminQuoteApi::overview());
  EXPECT_EQ(wholeNumberOf(json::at(o["today"], "id")), nextId);
  // The same id a second time is refused, because the line is already gone.
  EXPECT_FALSE(dailyAdminCall(AdminQuoteApi::deleteQuote(todayId)).success());
}
