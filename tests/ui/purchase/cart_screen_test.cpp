// The cart page driven like a reader against the sample service: the opening sync (owned books
// leave quietly, changed prices are announced), removal by ✕ and by a drag to the left only,
// the login gate before checkout, the whole road to the order-submitted dialog, the cart
// buttons, a close while the sync is in flight, and renders.
#include <QLabel>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include "fake_service/fake_service.h"
#include "purchase_test_support.h"
#include "sample_loopback.h"
#include "screens/purchase/cart_checkout_screen.h"
#include "screens/purchase/cart_screen.h"
#include "services/net_client.h"
#include "support/pixels.h"
#include "widgets/purchase/cart_button.h"
#include "widgets/lux_pay/lux_pay.h"
#include "widgets/lux/lux_kit_fx.h"

using purchasetest::click;
using purchasetest::settle;
using purchasetest::typeInto;

namespace {

// The price given here is only what the cart remembers. The sample service has prices of its own,
// so a test makes a "changed price" by storing another one, as with 107 stored at 55 and served at
// 60.
Json cartBook(qint64 id, qint64 price) {
  return Json{{"id", id},
              {"story_title", QStringLiteral("বই %1").arg(id).toStdString()},
              {"author_name", "মেঘলা রায়"},
              {"book_price", price},
              {"pricing_type", "পেইড"}};
}

// Plays a mouse drag on the card's LuxGlass child: a press in its centre, ten moves and a release
// dx pixels away. A negative dx goes left. The settle at the end lets the card come to rest before
// the caller looks at it.
void dragCard(QWidget* card, int dx) {
  QWidget* target = card->findChild<LuxGlass*>();
  ASSERT_TRUE(target);
  const QPoint start = target->rect().center();
  // The pointer moves over the screen; the card moves under it.
  const QPoint origin = target->mapToGlobal(QPoint(0, 0));
  auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    // The local position is worked out afresh for each event from a fixed global path. If the card
    // has followed the pointer 40 px to the left, the local point is the same as at the press,
    // just as with a real mouse.
    QMouseEvent e(type, target->mapFromGlobal(origin + at), origin + at, Qt::LeftButton, buttons,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(target, &e);
  };
  send(QEvent::MouseButtonPress, start, Qt::LeftButton);
  // Multiplying before dividing keeps the steps even: -60 gives -6, -12 and so on down to -60,
  // while -400 moves by 40 at a time.
  for (int i = 1; i <= 10; ++i) send(QEvent::MouseMove, start + QPoint(dx * i / 10, 0), Qt::LeftButton);
  // The buttons argument is the state after the event, so a release of the only pressed button
  // carries NoButton.
  send(QEvent::MouseButtonRelease, start + QPoint(dx, 0), Qt::NoButton);
  settle();
}

// Runs the cart page against the sample service with a real sign-in, so the opening sync, the
// order and the ownership check work on one shared state. Tests that need a guest sign out again
// themselves.
class CartScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes the framework skip the test body, so no test runs without a
    // listening service and a signed-in reader.
    ASSERT_TRUE(loopback.listening);
    ASSERT_TRUE(loopback.signIn(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")));
    CartService::resetForTests();
    CrmTracker::_resetForTests();
    CartService::load();
  }
  void TearDown() override {
    // The window is closed before the cart is reset and the reader signed out, so no open page
    // reacts to either.
    w.reset();
    CartService::resetForTests();
    purchasetest::signOut();
    ThemeNotifier::isDarkMode.set(false);
  }
  void fill(const QList<std::pair<qint64, qint64>>& books) {
    for (const auto& [id, price] : books) ASSERT_TRUE(CartService::add(cartBook(id, price)));
  }
  // With wait set, returns once the opening sync is over and the page has settled. Pass false to
  // look at the page while it is still loading.
  CartScreen* open(int width = 600, bool wait = true) {
    w.reset();
    w = std::make_unique<purchasetest::AppWindow>(width, 1000);
    page = new CartScreen;
    result = purchasetest::pushPage(w->nav(), page);
    if (wait) {
      // EXPECT is used because ASSERT needs a function returning void, and this one returns the
      // page.
      EXPECT_TRUE(testsupport::pumpUntil([&]() { return page && !page->isLoading(); }));
      settle();
    }
    return page;
  }
  testsupport::SampleOnLoopback loopback;
  std::unique_ptr<purchasetest::AppWindow> w;
  QPointer<CartScreen> page;
  std::shared_ptr<purchasetest::PushResult> result;
};

TEST_F(CartScreenTest, OpeningDropsOwnedBooksQuietlyAndAnnouncesChangedPrices) {
  // 104 is already the reader's; 107 now costs 60.
  fill({{104, 90}, {107, 55}});
  // Opened without waiting, since the next checks are about the sync itself: the bar is already
  // there but cannot be pressed, and the loading line shows.
  open(600, false);
  EXPECT_TRUE(page->isLoading());
  ASSERT_TRUE(page->checkoutBar());
  EXPECT_FALSE(page->checkoutBar()->button()->isActive());
  EXPECT_TRUE(page->loadingLine()->isVisible());
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return page && !page->isLoading(); }));
  settle();
  EXPECT_EQ(page->shownIds(), (QList<qint64>{107}));
  // The notice counts one book, not two: 107 changed its price, while the removal of the owned 104
  // goes unmentioned.
  EXPECT_EQ(w->snack(), QStringLiteral("১টি বইয়ের দাম/অবস্থা বদলেছে — কার্ট হালনাগাদ করা হয়েছে"));
  EXPECT_TRUE(page->checkoutBar()->button()->isActive());
  EXPECT_FALSE(page->loadingLine()->isVisible());
  // The bar shows the price from the service, 60, and no longer the stored 55.
  EXPECT_EQ(page->checkoutBar()->amount(), 60);
  EXPECT_EQ(page->countPill(), QStringLiteral("১টি বই"));
  testsupport::pumpUntil([]() { return !purchasetest::trackerEvents(QStringLiteral("cart_view")).isEmpty(); },
                         1000);
  const auto views = purchasetest::trackerEvents(QStringLiteral("cart_view"));
  // Exactly one event, with one item worth 60. Those are the figures after the sync; before it the
  // cart held two books worth 145.
  ASSERT_EQ(views.size(), 1);
  EXPECT_EQ(views[0].meta, QStringLiteral("items:1"));
  EXPECT_EQ(views[0].value, 60);
}

TEST_F(CartScreenTest, OnlyOwnedBookLeavesTheEmptyStateWithoutASnack) {
  // The reader already owns the only book, so the sync alone empties the cart.
  fill({{104, 90}});
  open();
  EXPECT_TRUE(page->shownIds().isEmpty());
  ASSERT_TRUE(page->emptyState());
  EXPECT_TRUE(page->emptyState()->isVisible());
  // With nothing to buy the bar is gone altogether, not just inactive as it is during the sync.
  EXPECT_FALSE(page->checkoutBar());
  EXPECT_EQ(w->snack(), QString());
  // "বই খুঁজুন" closes the cart page.
  click(page->emptyState()->findChild<QWidget*>(QStringLiteral("findBooks")));
  EXPECT_TRUE(result->done);
}

TEST_F(CartScreenTest, CardsLeaveByCrossOrByADragToTheLeftOnly) {
  fill({{107, 60}, {109, 45}, {114, 110}});
  open();
  ASSERT_EQ(page->shownIds(), (QList<qint64>{107, 109, 114}));
  // A drag to the right does nothing; one to the left past 40 % removes the card.
  dragCard(page->itemCard(109), 300);
  EXPECT_EQ(page->shownIds(), (QList<qint64>{107, 109, 114}));
  // After the drag to the right the card must be back at its resting place, not merely still in
  // the list.
  EXPECT_DOUBLE_EQ(static_cast<SwipeToRemove*>(page->itemCard(109))->offset(), 0.0);
  // 60 px in a window 600 px wide is a drag in the right direction but too short, so the book
  // stays.
  dragCard(page->itemCard(109), -60);
  settle();
  EXPECT_EQ(CartService::ids(), (QList<qint64>{107, 109, 114}));
  // 400 px is two thirds of the window's width and so past the limit.
  dragCard(page->itemCard(109), -400);
  // The wait is on the cart and not on the card, as the stored cart is what has to change; the
  // page is compared after it has settled.
  ASSERT_TRUE(testsupport::pumpUntil([]() { return CartService::count() == 2; }, 2000));
  settle();
  EXPECT_EQ(page->shownIds(), (QList<qint64>{107, 114}));
  EXPECT_FALSE(page->itemCard(109));
  // The cross needs no wait: the list and the amount are checked right after the click.
  click(page->itemCard(114)->findChild<QWidget*>(QStringLiteral("removeButton")));
  EXPECT_EQ(page->shownIds(), (QList<qint64>{107}));
  EXPECT_EQ(page->checkoutBar()->amount(), 60);
  testsupport::pumpUntil(
      []() { return purchasetest::trackerEvents(QStringLiteral("cart_remove")).size() >= 2; }, 1000);
  const auto removed = purchasetest::trackerEvents(QStringLiteral("cart_remove"));
  ASSERT_EQ(removed.size(), 2);
  // Events come in the order of the removals, so the first belongs to the dragged 109 and the
  // second to 114, closed by its cross.
  EXPECT_EQ(removed[0].meta, QStringLiteral("user"));
  EXPECT_EQ(removed[1].story, 114);
}

TEST_F(CartScreenTest, GuestMeetsTheGateWithItsReasonAndStays) {
  // SetUp has signed the reader in, so the test signs out and loads the cart again before filling
  // it as a guest.
  purchasetest::signOut();
  CartService::load();
  fill({{107, 60}});
  open();
  click(page->checkoutBar()->button());
  QWidget* sheet = w->app->overlays()->topContent();
  ASSERT_TRUE(sheet);
  bool reasonShown = false;
  // Searches every label of the sheet for the exact reason text, so the test does not depend on
  // where the sheet puts it.
  for (auto* l : sheet->findChildren<QLabel*>()) reasonShown |= l->text() == CartScreen::kLoginReason;
  EXPECT_TRUE(reasonShown);
  w->app->overlays()->dismissTop();
  settle();
  // Dismissing the gate leads back to the cart, not on to checkout, and the cart page has not
  // closed.
  EXPECT_EQ(w->nav()->top(), page.data());
  EXPECT_FALSE(result->done);
}

TEST_F(CartScreenTest, WholeRoadEndsInTheOrderSubmittedDialogOverTheEmptyCart) {
  fill({{107, 60}, {109, 45}});
  open();
  click(page->checkoutBar()->button());
  // The cast gives null if the page on top is not the checkout, and the assert after it stops the
  // test before the pointer is used.
  auto* checkout = qobject_cast<CartCheckoutScreen*>(w->nav()->top());
  ASSERT_TRUE(checkout);
  EXPECT_EQ(checkout->hero()->title(), QStringLiteral("২টি বই একসাথে"));
  // 60 + 45 = 105 is over the limit, so Nagad is on offer.
  click(checkout->nagadTile());
  typeInto(checkout->txidEdit(), QStringLiteral("CARTRUN1"));
  click(checkout->payBar()->button());
  // The dialog is the only overlay expected. Once it is up, the checkout has closed and the cart
  // page is on top again, by now empty.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return w->app->overlays()->count() == 1; }));
  settle();
  EXPECT_EQ(w->nav()->top(), page.data());
  EXPECT_EQ(CartService::count(), 0);
  ASSERT_TRUE(page->emptyState());
  QWidget* dialog = w->app->overlays()->topContent();
  ASSERT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("successTitle")));
  const QImage img = w->shot(QStringLiteral("cart_order_submitted"));
  Q_UNUSED(img);
  click(dialog->findChild<QWidget*>(QStringLiteral("successOk")));
  EXPECT_EQ(w->app->overlays()->count(), 0);
  // The books are the reader's now.
  const ApiReply details = testsupport::run(ApiService::getStoryDetails(109)).value_or(ApiReply());
  EXPECT_TRUE(isTruthy(json::at(details["story"], "has_access")));
}

TEST_F(CartScreenTest, RendersNarrowAndWideInBothModes) {
  fill({{107, 60}, {109, 45}, {114, 110}});
  for (bool dark : {false, true}) {
    for (int width : {420, 1100}) {
      ThemeNotifier::isDarkMode.set(dark);
      open(width);
      const QString name = QStringLiteral("cart_%1_%2").arg(dark ? "dark" : "light").arg(width);
      const QImage img = w->shot(name);
      // The pay button's gradient and the page background of the mode.
      QWidget* button = page->checkoutBar()->button();
      const QColor b =
          QColor::fromRgb(img.pixel(button->mapTo(w->app.get(), QPoint(12, button->height() / 2))));
      // Both modes must pass the same limit, because the button's gradient does not turn into the
      // page colour.
      EXPECT_GT(b.blue(), 150) << name.toStdString();
      // Taken 2 px from the page's left edge, beside the cards. The comparison covers both modes:
      // lightness above 128 has to be true in light mode and false in dark.
      EXPECT_EQ(QColor::fromRgb(img.pixel(page->mapTo(w->app.get(), QPoint(2, 300)))).lightness() > 128,
                !dark)
          << name.toStdString();
    }
  }
  // Empties the cart directly through the service, so the page opened next starts in its empty
  // state.
  CartService::remove(Json(107));
  CartService::remove(Json(109));
  CartService::remove(Json(114));
  ThemeNotifier::isDarkMode.set(false);
  open(420);
  const QImage img = w->shot(QStringLiteral("cart_empty_light_420"));
  ASSERT_TRUE(page->emptyState());
  EXPECT_TRUE(page->emptyState()->isVisible());
  // "বই খুঁজুন" is the gradient button, centred.
  QWidget* find = page->emptyState()->findChild<QWidget*>(QStringLiteral("findBooks"));
  ASSERT_TRUE(find);
  const QColor f = QColor::fromRgb(img.pixel(find->mapTo(w->app.get(), QPoint(14, find->height() / 2))));
  EXPECT_GT(f.blue(), 150);
  // The window is 420 px wide, so the button's middle belongs at 210, give or take 4 px.
  EXPECT_NEAR(find->mapTo(w->app.get(), QPoint(find->width() / 2, 0)).x(), 210, 4);
}

TEST_F(CartScreenTest, CartButtonsCountTheCartAndOpenIt) {
  fill({{107, 60}, {109, 45}});
  // The buttons live in a window of their own without a cart page; as children of its root they
  // are deleted with it.
  purchasetest::AppWindow win;
  auto* plain = new CartButton(LuxColors(false), win.root);
  auto* lux = new LuxCartButton(LuxColors(false), false, win.root);
  plain->show();
  lux->show();
  EXPECT_EQ(plain->badgeText(), QStringLiteral("২"));
  EXPECT_EQ(lux->badgeCount(), 2);
  // Both buttons must follow a change made elsewhere without being built again.
  CartService::remove(Json(107));
  settle();
  EXPECT_EQ(plain->badgeText(), QStringLiteral("১"));
  EXPECT_EQ(lux->badgeCount(), 1);
  click(lux->button());
  EXPECT_TRUE(qobject_cast<CartScreen*>(win.nav()->top()));
  // The click has opened a page that begins its sync, so the test lets that finish before the
  // window is destroyed.
  testsupport::pumpUntil([&]() {
    auto* c = qobject_cast<CartScreen*>(win.nav()->top());
    return c && !c->isLoading();
  });
}

// Closed while its sync waits for the service: nothing is touched afterwards.
TEST(CartScreenClosing, ClosedWhileSyncingTouchesNothing) {
  // Sets up by hand what the CartScreenTest fixture does, but with a FakeService, because the
  // reply has to be held back for 300 ms.
  testsupport::Isolation iso;
  AnimDriver::setAnimationsDisabled(true);
  FakeService fake;
  // Says that the reader owns 107. A page still open would drop the book and then record its
  // cart_view, so a late reaction would leave traces.
  FakeResponse slow = FakeResponse::json(R"({"success":true,"books":[{"id":107}]})");
  slow.delayMs = 300;
  fake.on(QStringLiteral("get_my_purchased_books.php"), slow);
  NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
  purchasetest::signInAs(1);
  CartService::resetForTests();
  CrmTracker::_resetForTests();
  CartService::load();
  ASSERT_TRUE(CartService::add(cartBook(107, 60)));
  {
    // The inner block destroys the window before the transport and the cart are reset below.
    purchasetest::AppWindow w;
    QPointer<CartScreen> page = new CartScreen;
    auto result = purchasetest::pushPage(w.nav(), page);
    ASSERT_TRUE(page->isLoading());
    click(page->findChild<QWidget*>(QStringLiteral("backButton")));
    EXPECT_TRUE(result->done);
    EXPECT_TRUE(page.isNull());
    // Taken between the close and the late reply, so that it can be compared with the count after
    // all replies are in.
    const int shown = w.app->messenger()->shownCount();
    EXPECT_TRUE(testsupport::waitForReplies());
    settle();
    EXPECT_EQ(w.app->messenger()->shownCount(), shown);
    // cart_view is sent after the sync, so a page closed before the reply must not have sent one.
    EXPECT_TRUE(purchasetest::trackerEvents(QStringLiteral("cart_view")).isEmpty());
  }
  NetClient::resetTransportForTests();
  CartService::resetForTests();
  purchasetest::signOut();
}

}  // namespace
