// The cart checkout page: the method rule on the cart total (also after a refused order that
// changed the total), the accepted order taking bought and owned books out of the cart, refusals,
// a reply after the page closed, the tracker, and renders.
#include <QLabel>
#include <gtest/gtest.h>

#include "fake_service/fake_service.h"
#include "purchase_test_support.h"
#include "screens/purchase/cart_checkout_screen.h"
#include "services/net_client.h"
#include "support/pixels.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux_pay/lux_pay.h"

using purchasetest::click;
using purchasetest::settle;
using purchasetest::typeInto;

namespace {

// The same builder serves both sides of a test: fill() puts its result in the cart, and the fake
// service can send it back as the refreshed story. The id goes into the title, so two books never
// look alike.
Json checkoutBook(qint64 id, qint64 price) {
  return Json{{"id", id},
              {"story_title", QStringLiteral("বই %1").arg(id).toStdString()},
              {"author_name", "মেঘলা রায়"},
              {"book_price", price},
              {"pricing_type", "পেইড"}};
}

// Runs the checkout page against a FakeService reached through NetClient's test transport. A test
// queues replies on fake, fills the cart, opens the page and then reads both the page and the
// requests the fake recorded. iso is declared first, so it is built before the other fields and
// destroyed after them.
class CartCheckoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AnimDriver::setAnimationsDisabled(true);
    NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
    purchasetest::signInAs(1);
    CartService::resetForTests();
    CrmTracker::_resetForTests();
    // The cart is loaded last, once the user is signed in and the cart and tracker state of an
    // earlier test has been dropped.
    CartService::load();
  }
  void TearDown() override {
    // The window goes first, so the transport, the cart and the sign-in are still in place while
    // its pages are torn down.
    w.reset();
    NetClient::resetTransportForTests();
    CartService::resetForTests();
    purchasetest::signOut();
    ThemeNotifier::isDarkMode.set(false);
  }
  // An ASSERT in a helper leaves only the helper, so after a refused add() the test body still
  // runs on with a shorter cart. The tests call this before open(), so the page is built on the
  // full list.
  void fill(const QList<std::pair<qint64, qint64>>& books) {
    for (const auto& [id, price] : books) ASSERT_TRUE(CartService::add(checkoutBook(id, price)));
  }
  // Closes the window of an earlier call before making the next, so a test may call it repeatedly
  // and gets a new page each time. The pointers and result of the earlier page are replaced.
  CartCheckoutScreen* open(int width = 600) {
    w.reset();
    w = std::make_unique<purchasetest::AppWindow>(width, 1100);
    page = new CartCheckoutScreen;
    result = purchasetest::pushPage(w->nav(), page);
    return page;
  }
  // Gives an empty string when the i-th order has not been sent, so a missing request shows as a
  // failed comparison instead of a read past the list. A body that is there must be valid JSON,
  // because the parse result is dereferenced unchecked.
  QString sentMethod(int i) const {
    const auto sent = fake.requestsTo(QStringLiteral("submit_cart_purchase.php"));
    return i < sent.size() ? asText(json::at(*json::parse(sent[i].body), "payment_method")) : QString();
  }
  // Only types and clicks; it does not wait for the reply. Callers pump until the request count,
  // the page state or the result shows what they need.
  void pay(const QString& txid) {
    typeInto(page->txidEdit(), txid);
    click(page->payBar()->button());
  }
  testsupport::Isolation iso;
  FakeService fake;
  std::unique_ptr<purchasetest::AppWindow> w;
  // Becomes null by itself when the page is destroyed, which is why the wait conditions test page
  // before using it.
  QPointer<CartCheckoutScreen> page;
  // done turns true when the page closes, and value then holds what the page closed with: true for
  // an accepted order, invalid for the back button.
  std::shared_ptr<purchasetest::PushResult> result;
};

TEST_F(CartCheckoutTest, TotalUnderFiftyOffersOnlyBkash) {
  fake.on(QStringLiteral("submit_cart_purchase.php"),
          FakeResponse::json(R"({"success":false,"message":"না"})"));
  // One book at 40 keeps the total under the limit of 50.
  fill({{113, 40}});
  open();
  EXPECT_EQ(page->hero()->title(), QStringLiteral("১টি বই একসাথে"));
  EXPECT_TRUE(page->methodStep()->showsHint());
  EXPECT_EQ(page->methodStep()->hint(), QStringLiteral("মোট ৳৫০-এর নিচে হলে শুধু বিকাশ গ্রহণযোগ্য"));
  EXPECT_DOUBLE_EQ(page->nagadTile()->drawnOpacity(), 0.4);
  // A click on the faded tile must change nothing: bKash stays chosen here, and the order sent
  // below still names it.
  click(page->nagadTile());
  EXPECT_TRUE(page->bkashTile()->isSelected());
  pay(QStringLiteral("TXFORTY1"));
  ASSERT_TRUE(
      testsupport::pumpUntil([&]() { return fake.count(QStringLiteral("submit_cart_purchase.php")) == 1; }));
  EXPECT_EQ(sentMethod(0), QStringLiteral("bkash"));
  // Index 0 is in range because the wait above has already seen one request. The body carries the
  // cart total of 40 and the typed TxID.
  const Json body = *json::parse(fake.requestsTo(QStringLiteral("submit_cart_purchase.php"))[0].body);
  EXPECT_EQ(asInt(json::at(body, "expected_total")), 40);
  EXPECT_EQ(asText(json::at(body, "txid")), QStringLiteral("TXFORTY1"));
}

TEST_F(CartCheckoutTest, RefusedOrderWithChangedPricesFallsBackToBkash) {
  // The replies are used in turn: the first order is refused for changed prices, with a message,
  // and the second without any message, which brings out the page's own text.
  fake.on(QStringLiteral("submit_cart_purchase.php"),
          {FakeResponse::json(R"({"success":false,"price_changed":true,"message":"দাম বদলেছে"})"),
           FakeResponse::json(R"({"success":false})")});
  // The refresh finds the second book bought meanwhile: the total falls to 45.
  fake.fallback([](const FakeRequest& r) {
    // Answers by the story asked for: 109 comes back at 45 and not purchased, 111 at 75 but
    // purchased. The refresh therefore drops 111, and the total goes from 45 + 75 = 120 to 45.
    const qint64 id = asInt(json::at(r.jsonBody(), "story_id"));
    Json story = checkoutBook(id, id == 109 ? 45 : 75);
    story["has_purchased"] = id == 111;
    Json reply{{"success", true}};
    reply["story"] = story;
    return FakeResponse::json(QByteArray::fromStdString(reply.dump()));
  });
  fill({{109, 45}, {111, 75}});
  open();
  // 120 is above the limit, so there is no hint yet and Nagad can be picked.
  ASSERT_FALSE(page->methodStep()->showsHint());
  click(page->nagadTile());
  ASSERT_EQ(page->method(), QStringLiteral("nagad"));
  EXPECT_EQ(page->payNumber()->methodName(), QStringLiteral("নগদ"));
  pay(QStringLiteral("TXNAGAD9"));
  // Waits for both the end of the submission and the refreshed total, since the checks below read
  // the page after the two have taken effect.
  ASSERT_TRUE(
      testsupport::pumpUntil([&]() { return page && !page->isSubmitting() && CartService::total() == 45; }));
  settle();
  // The fallback to bKash touches only what comes next; the first order went out with the method
  // chosen at the time.
  EXPECT_EQ(sentMethod(0), QStringLiteral("nagad"));
  EXPECT_EQ(w->snack(), QStringLiteral("দাম বদলেছে"));
  // Hero, payee card and pay bar show the new total; bKash is shown as chosen, with the hint.
  EXPECT_EQ(page->payBar()->amount(), 45);
  EXPECT_TRUE(page->bkashTile()->isSelected());
  EXPECT_FALSE(page->nagadTile()->isSelected());
  EXPECT_TRUE(page->methodStep()->showsHint());
  EXPECT_EQ(page->payNumber()->methodName(), QStringLiteral("বিকাশ"));
  EXPECT_EQ(page->hero()->title(), QStringLiteral("১টি বই একসাথে"));
  // The typed TxID survives the refusal, so the next click can send the order without typing it
  // again.
  EXPECT_EQ(page->txidEdit()->text(), QStringLiteral("TXNAGAD9"));
  click(page->payBar()->button());
  ASSERT_TRUE(
      testsupport::pumpUntil([&]() { return fake.count(QStringLiteral("submit_cart_purchase.php")) == 2; }));
  // The method sent must match the tile shown as chosen, not the reader's earlier pick.
  EXPECT_EQ(sentMethod(1), QStringLiteral("bkash"));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return page && !page->isSubmitting(); }));
  settle();
  // A refusal without a message.
  EXPECT_EQ(w->snack(), QStringLiteral("জমা হয়নি — আবার চেষ্টা করুন"));
  // Neither refusal closes the page.
  EXPECT_FALSE(result->done);
}

TEST_F(CartCheckoutTest, AcceptedOrderRemovesBoughtAndOwnedBooksInOrder) {
  // The ids come as a string and as a number on purpose, and skipped also holds a bare "x" that is
  // no object; the page has to cope with all of these. Of the skipped books, only the one with the
  // reason "owned" may leave the cart.
  fake.on(QStringLiteral("submit_cart_purchase.php"),
          FakeResponse::json(
              R"({"success":true,"message":"জমা হয়েছে","bought":["107",109],)"
              R"("skipped":[{"id":111,"reason":"owned"},{"id":"113","reason":"unavailable"},"x"]})"));
  // 107 and 109 are bought and 111 is owned already, so 113, which was merely unavailable, is the
  // one that remains.
  fill({{107, 60}, {109, 45}, {111, 75}, {113, 40}});
  open();
  pay(QStringLiteral("TXALL001"));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return result->done; }));
  EXPECT_EQ(result->value, QVariant(true));
  EXPECT_EQ(CartService::ids(), (QList<qint64>{113}));
  settle();
  // The result of this wait is not checked: if the events stay away for two seconds, the list
  // comparisons below fail and print what did arrive.
  testsupport::pumpUntil(
      []() { return purchasetest::trackerEvents(QStringLiteral("cart_remove")).size() >= 3; }, 2000);
  QStringList metas;
  QList<qint64> stories;
  for (const auto& e : purchasetest::trackerEvents(QStringLiteral("cart_remove"))) {
    metas << e.meta;
    stories << e.story;
  }
  // The bought books come first, in the order of the reply, and the owned one after them, each
  // event with its own reason.
  EXPECT_EQ(metas, (QStringList{"purchased", "purchased", "owned"}));
  EXPECT_EQ(stories, (QList<qint64>{107, 109, 111}));
}

TEST_F(CartCheckoutTest, StartsCleanAndTracksTheCartCheckout) {
  fill({{107, 60}, {110, 150}});
  // The second round is the real check: the first leaves Nagad chosen and a TxID typed, and a
  // newly opened page must show neither.
  for (int round = 0; round < 2; ++round) {
    open();
    EXPECT_EQ(page->method(), QStringLiteral("bkash"));
    EXPECT_TRUE(page->txidEdit()->text().isEmpty());
    EXPECT_FALSE(page->payBar()->button()->isBusy());
    EXPECT_TRUE(page->payBar()->button()->isActive());
    click(page->nagadTile());
    typeInto(page->txidEdit(), QStringLiteral("LEFT02"));
  }
  settle();
  testsupport::pumpUntil(
      []() { return !purchasetest::trackerEvents(QStringLiteral("checkout_start")).isEmpty(); }, 1000);
  const auto events = purchasetest::trackerEvents(QStringLiteral("checkout_start"));
  ASSERT_FALSE(events.isEmpty());
  // A cart order belongs to no single book, so the story is 0 and the value is the whole cart: 60
  // + 150 = 210.
  EXPECT_EQ(events[0].meta, QStringLiteral("cart"));
  EXPECT_EQ(events[0].story, 0);
  EXPECT_EQ(events[0].value, 210);
}

TEST_F(CartCheckoutTest, EmptyCartOffersNoPayAction) {
  open();
  EXPECT_FALSE(page->payBar()->button()->isActive());
}

TEST_F(CartCheckoutTest, ClosedWhileTheOrderIsInFlightTouchesNothing) {
  // The 300 ms delay leaves time to close the page before the reply. The reply names 107 as
  // bought, so a page still acting on it would take the book out of the cart.
  FakeResponse slow = FakeResponse::json(R"({"success":true,"bought":[107]})");
  slow.delayMs = 300;
  fake.on(QStringLiteral("submit_cart_purchase.php"), slow);
  fill({{107, 60}});
  open();
  pay(QStringLiteral("TXSLOW01"));
  // Makes sure that the order is really under way when the page closes; otherwise the test would
  // prove nothing.
  ASSERT_TRUE(page->isSubmitting());
  click(page->findChild<QWidget*>(QStringLiteral("backButton")));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return result->done; }));
  EXPECT_FALSE(result->value.isValid());
  // Counted after the close and before the reply, so a snack caused by the late reply would raise
  // the number.
  const int shown = w->app->messenger()->shownCount();
  EXPECT_TRUE(testsupport::waitForReplies());
  settle();
  EXPECT_EQ(fake.count(QStringLiteral("submit_cart_purchase.php")), 1);
  EXPECT_TRUE(page.isNull());
  EXPECT_EQ(w->app->messenger()->shownCount(), shown);
  // The book stays although the reply called it bought, because the page that would have removed
  // it is gone.
  EXPECT_EQ(CartService::ids(), (QList<qint64>{107}));
}

TEST_F(CartCheckoutTest, RendersNarrowAndWideInBothModes) {
  // The five books add up to 370, well above the limit, so the Nagad tile can be clicked in the
  // dark renders.
  fill({{107, 60}, {109, 45}, {110, 150}, {111, 75}, {113, 40}});
  for (bool dark : {false, true}) {
    for (int width : {420, 1100}) {
      ThemeNotifier::isDarkMode.set(dark);
      open(width);
      // Light renders keep bKash and dark ones take Nagad, so both method colours are covered
      // without doubling the number of renders.
      if (dark) click(page->nagadTile());
      const QString name = QStringLiteral("cart_checkout_%1_%2").arg(dark ? "dark" : "light").arg(width);
      const QImage img = w->shot(name);
      const QColor method = dark ? luxpay::kNagad : luxpay::kBkash;
      // The pixel is taken 6 px inside the pill's left edge at half height. mapTo() turns it into
      // a position in the app widget, to match the picture of the whole window.
      QWidget* pill = page->payNumber()->copyPill();
      EXPECT_TRUE(
          testsupport::near(img.pixel(pill->mapTo(w->app.get(), QPoint(6, pill->height() / 2))), method, 16))
          << name.toStdString();
      // The fan stops at four covers while the title still counts all five books.
      EXPECT_EQ(page->hero()->shownCovers(), 4);
      EXPECT_EQ(page->hero()->title(), QStringLiteral("৫টি বই একসাথে"));
    }
  }
}

}  // namespace
