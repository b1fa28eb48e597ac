// The sample payout ledger and the writer's sales report: who may read and mark, what a month
// holds, and a payment marked by the admin showing as paid in the writer's months.
#include <gtest/gtest.h>

#include "sample_fixture.h"
#include "services/subscription_api.h"

namespace {

// Takes a callable and not a ready task, so the request is only created here. The lambdas passed
// in merely return the API's task and are not coroutines themselves, so no coroutine depends on a
// lambda that has gone out of scope.
ApiReply payoutsCall(const std::function<QCoro::Task<ApiReply>()>& op) {
  return nettest::run(op()).value_or(ApiReply());
}

// Returns the writer's first matching row, or null when the month has none. The row is returned by
// value because some callers pass a temporary reply that is gone once the statement ends.
Json monthRow(const ApiReply& r, qint64 writerId) {
  for (const Json& row : asList(r["rows"]))
    if (asInt(json::at(row, "writer_id")) == writerId) return row;
  return nullptr;
}

}  // namespace

TEST(SamplePayoutsTest, AdminMarksLastMonthAndTheWriterSeesItPaid) {
  nettest::SampleFixture s;
  // Virtual time starts on 1 January 2026 in Bangladesh: last month is December 2025.
  ASSERT_TRUE(s.login(QStringLiteral("sub_admin@vellumo.test"), QStringLiteral("subadmin123")).success());
  // The sub_admin may read the month but gets can_edit false, and the save below is refused to
  // match. December counts as closed because the virtual clock already stands in January.
  const ApiReply viewOnly = payoutsCall([] { return SubscriptionApi::getWriterPayments(2025, 12); });
  ASSERT_TRUE(viewOnly.success());
  EXPECT_EQ(viewOnly["can_edit"], Json(false));
  EXPECT_EQ(asText(viewOnly["status"]), QStringLiteral("closed"));
  EXPECT_FALSE(payoutsCall([] {
                 return SubscriptionApi::saveWriterPayment(2, 2025, 12, true, {}, {}, std::nullopt,
                                                           QStringLiteral("bkash"),
                                                           QStringLiteral("2026-01-01"));
               }).success());

  ASSERT_TRUE(s.login(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")).success());
  const ApiReply dec = payoutsCall([] { return SubscriptionApi::getWriterPayments(2025, 12); });
  EXPECT_EQ(dec["can_edit"], Json(true));
  EXPECT_EQ(asMap(dec["methods"]).size(), 3u);
  const Json mine = monthRow(dec, 2);
  ASSERT_TRUE(mine.is_object());
  // The starting point matters: only a month that is unpaid here lets the later checks show that
  // the save changed it.
  EXPECT_EQ(json::at(mine, "is_paid"), Json(false));
  EXPECT_GE(asList(dec["older_unpaid"]).size(), 1u);
  const ApiReply running = payoutsCall([] { return SubscriptionApi::getWriterPayments(2026, 1); });
  EXPECT_EQ(asText(running["status"]), QStringLiteral("running"));
  // January 2026 is still running, so even the admin, who may edit, cannot mark it as paid.
  EXPECT_FALSE(payoutsCall([] {
                 return SubscriptionApi::saveWriterPayment(2, 2026, 1, true, {}, {}, std::nullopt,
                                                           QStringLiteral("bkash"),
                                                           QStringLiteral("2026-01-01"));
               }).success());
  // Two months back is paid already, with its delay.
  const Json nov = monthRow(payoutsCall([] { return SubscriptionApi::getWriterPayments(2025, 11); }), 2);
  EXPECT_EQ(json::at(nov, "is_paid"), Json(true));
  EXPECT_EQ(asInt(json::at(json::at(nov, "delay"), "months_after")), 1);

  const ApiReply saved = payoutsCall([] {
    // Only now does a save go through: the account may edit and the month is closed. The 1000 and
    // nagad given here are the values traced through the rest of the test.
    return SubscriptionApi::saveWriterPayment(2, 2025, 12, true, QStringLiteral("01711-482913"),
                                              QStringLiteral("ঠিক আছে"), 1000, QStringLiteral("nagad"),
                                              QStringLiteral("2026-01-01"));
  });
  ASSERT_TRUE(saved.success()) << saved.message().toStdString();
  // The save answers with the month's rows, so the new state is read from its own reply without
  // asking again.
  const Json paid = monthRow(saved, 2);
  EXPECT_EQ(json::at(paid, "is_paid"), Json(true));
  EXPECT_EQ(asInt(json::at(paid, "amount_paid")), 1000);
  // The method goes in as the key nagad and comes back as its Bengali label, which the writer's
  // report shows too.
  EXPECT_EQ(asText(json::at(paid, "method_label")), QString::fromUtf8("নগদ"));

  ASSERT_TRUE(s.login(QStringLiteral("writer@vellumo.test"), QStringLiteral("writer123")).success());
  // The call names no writer: the signed-in account decides whose sales come back, so the change
  // of login has to come first.
  const ApiReply sales = payoutsCall([] { return ApiService::getWriterSales(); });
  ASSERT_TRUE(sales.success());
  const Json& months = asList(sales["months"]);
  // The size is settled before the fixed indices are used. Months run oldest first, so index 11 is
  // the running January 2026 and index 10 is December 2025.
  ASSERT_EQ(months.size(), 12u);
  const Json& last = json::at(months, qsizetype(11));
  EXPECT_EQ(json::at(last, "running"), Json(true));
  const Json& december = json::at(months, qsizetype(10));
  EXPECT_EQ(asInt(json::at(december, "month")), 12);
  EXPECT_EQ(json::at(december, "paid"), Json(true));
  EXPECT_EQ(asInt(json::at(december, "paid_amount")), 1000);
  EXPECT_EQ(asText(json::at(december, "method")), QString::fromUtf8("নগদ"));
  // The writer's one priced book on sale, at the one share the header names; its copies are all of the
  // writer's copies.
  const Json& books = asList(sales["stories"]);
  ASSERT_EQ(books.size(), 1u);
  EXPECT_EQ(asText(json::at(json::at(books, qsizetype(0)), "story_title")),
            QString::fromUtf8("শেষ ট্রেনের যাত্রী"));
  EXPECT_EQ(asInt(json::at(json::at(books, qsizetype(0)), "royalty_percent")),
            asInt(sales["royalty_percent"]));
  // Holds only because the writer has a single book here. With a second one on sale, the total
  // would have to be compared with a sum over the books.
  EXPECT_EQ(asInt(json::at(json::at(books, qsizetype(0)), "copies_sold")), asInt(sales["total_copies"]));
  EXPECT_FALSE(asText(sales["now_bd"]).isEmpty());

  // Taken back: unpaid again.
  ASSERT_TRUE(s.login(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")).success());
  // Passing false takes the mark back, and the other details can then be left empty.
  const ApiReply back = payoutsCall(
      [] { return SubscriptionApi::saveWriterPayment(2, 2025, 12, false, {}, {}, std::nullopt, {}, {}); });
  EXPECT_EQ(json::at(monthRow(back, 2), "is_paid"), Json(false));
}
