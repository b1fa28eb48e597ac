// The staff money tools' service against the fake service: body key order, the optional amount,
// undoing a payment, and the one failure reply for every kind of unusable answer.
#include <gtest/gtest.h>

#include "net_test_support.h"
#include "services/subscription_api.h"

namespace {

using nettest::run;

using SubscriptionApiTest = nettest::ApiTest;

TEST_F(SubscriptionApiTest, BodiesKeepTheirKeyOrder) {
  net.fs.fallback([](const FakeRequest&) { return FakeResponse::json(R"({"success":true})"); });
  sessionToken.reset();
  go(SubscriptionApi::getPricingStories(QString(), QStringLiteral("paid")));
  // A guest's token goes out as null, first.
  EXPECT_EQ(lastBody("get_pricing_stories.php"), R"({"token":null,"tab":"paid","search":"","offset":0})");
  sessionToken = QStringLiteral("tok");
  go(SubscriptionApi::getPricingStories(QStringLiteral("নদী"), QStringLiteral("single"), 20));
  EXPECT_EQ(QString::fromUtf8(lastBody("get_pricing_stories.php")),
            QStringLiteral(R"({"token":"tok","tab":"single","search":"নদী","offset":20})"));
  go(SubscriptionApi::getWriterPayments(2026, 3));
  EXPECT_EQ(lastBody("admin_writer_payments.php"),
            R"({"token":"tok","action":"list","year":2026,"month":3})");
  go(SubscriptionApi::getSalesDashboard(QStringLiteral("month"), 2026, 4));
  EXPECT_EQ(lastBody("sales_report.php"), R"({"token":"tok","mode":"month","year":2026,"month":4})");

  struct Case {
    std::optional<qint64> amount;
    QString method, paidAt;
    bool paid;
    const char* body;
  };
  const std::vector<Case> cases = {
      // Marked paid with an amount: the amount last.
      {500, "bkash", "2026-03-05", true,
       R"({"token":"tok","action":"save","year":2026,"month":3,"writer_id":7,"is_paid":true,"method":"bkash",)"
       R"("account_ref":"017","note":"n","paid_at":"2026-03-05","amount_paid":500})"},
      // An amount of 0 is an amount.
      {0, "nagad", "2026-03-05", true,
       R"({"token":"tok","action":"save","year":2026,"month":3,"writer_id":7,"is_paid":true,"method":"nagad",)"
       R"("account_ref":"017","note":"n","paid_at":"2026-03-05","amount_paid":0})"},
      // No amount: no key at all.
      {std::nullopt, "bkash", "2026-03-05", true,
       R"({"token":"tok","action":"save","year":2026,"month":3,"writer_id":7,"is_paid":true,"method":"bkash",)"
       R"("account_ref":"017","note":"n","paid_at":"2026-03-05"})"},
      // Undo: empty method and date, no amount.
      {std::nullopt, "", "", false,
       R"({"token":"tok","action":"save","year":2026,"month":3,"writer_id":7,"is_paid":false,"method":"",)"
       R"("account_ref":"017","note":"n","paid_at":""})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    go(SubscriptionApi::saveWriterPayment(7, 2026, 3, c.paid, QStringLiteral("017"), QStringLiteral("n"),
                                          c.amount, c.method, c.paidAt));
    EXPECT_EQ(lastBody("admin_writer_payments.php"), QByteArray(c.body));
  }
}

TEST_F(SubscriptionApiTest, UnusableAnswersGiveTheOfflineReplyAndRefusalsPassThrough) {
  const QString offline = QStringLiteral("সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।");
  struct Case {
    FakeResponse response;
    bool success;
    QString message;
  };
  const std::vector<Case> cases = {
      {FakeResponse::json("[1,2]"), false, offline},
      {FakeResponse::json("\"ok\""), false, offline},
      {FakeResponse::text("<html>", 500), false, offline},
      {FakeResponse::json(R"({"success":false,"message":"অনুমতি নেই"})", 403), false,
       QStringLiteral("অনুমতি নেই")},
      {FakeResponse::json(R"({"success":true,"stories":[]})"), true, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.response.body.toStdString());
    net.fs.reset();
    net.fs.on(QStringLiteral("get_pricing_stories.php"), c.response);
    const ApiReply r = go(SubscriptionApi::getPricingStories(QString(), QStringLiteral("free")));
    EXPECT_EQ(r.success(), c.success);
    // The offline text followed by the hint of the failure.
    EXPECT_TRUE(r.message().startsWith(c.message)) << r.message().toStdString();
  }
}

}  // namespace
