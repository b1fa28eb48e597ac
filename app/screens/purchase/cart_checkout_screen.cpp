/*
 * Pays for the whole cart with one transfer and one TxID. The items, count and total are read from
 * CartService when needed, not copied, so build() and sync() show the cart as it stands. method_
 * keeps the reader's choice, while showsBkash() gives the method that holds for the present total.
 * _submit() sends the order and, on success, takes the bought and already owned books out of the
 * cart and closes with true. If the prices have changed, it refreshes them, rebuilds the page and
 * leaves the reader to submit again.
 */
#include "screens/purchase/cart_checkout_screen.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/page_guard.h"
#include "screens/purchase/payment_page.h"
#include "screens/purchase/purchase_widgets.h"
#include "services/book_api.h"
#include "services/cart_service.h"
#include "services/crm_tracker.h"
#include "widgets/lux_pay/lux_pay.h"
#include "core/ui/toast.h"

CartCheckoutScreen::CartCheckoutScreen() : colors_(ThemeNotifier::isDarkMode.value()) {
  setObjectName(QStringLiteral("CartCheckoutScreen"));
  txid_ = new QLineEdit(this);
  txid_->setObjectName(QStringLiteral("txidEdit"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  // Comes first, since both the checkout report and build() read the cart's total.
  CartService::load();
  CrmTracker::checkoutStart(CartService::total(), QStringLiteral("cart"));
  build();
  ThemeNotifier::isDarkMode.listen(this, [this](const bool& dark) {
    colors_ = LuxColors(dark);
    build();
  });
}

CartCheckoutScreen::~CartCheckoutScreen() { ++loadSeq_; }

bool CartCheckoutScreen::_nagadAllowed() const { return CartService::total() >= kNagadMinimum; }

// With Nagad chosen and a total that falls from 60 to 45, this turns true while method_ stays
// Nagad; back at 50 or more, Nagad shows again.
bool CartCheckoutScreen::showsBkash() const { return method_ == purchase::kBkash || !_nagadAllowed(); }

void CartCheckoutScreen::build() {
  // Items and total as the cart holds them now.
  const qint64 total = CartService::total();
  purchase::PaymentTexts t;
  t.pageTitle = QStringLiteral("পেমেন্ট");
  t.covers = CartService::items.value();
  t.amount = total;
  t.heroTitle = luxBn(CartService::count()) + QStringLiteral("টি বই একসাথে");
  t.heroSubtitle = QStringLiteral("এক পেমেন্ট · একটাই TxID");
  t.methodHint = total < kNagadMinimum ? QStringLiteral("মোট ৳৫০-এর নিচে হলে শুধু বিকাশ গ্রহণযোগ্য") : QString();
  t.bkashNote = QStringLiteral("সব অর্ডারে");
  t.sendStep = QStringLiteral("মোট টাকা একবারে পাঠান");
  t.txidHint = QStringLiteral("টাকা পাঠানোর পর SMS-এ আসা TxID লিখুন — সব বইয়ের জন্য একটাই");
  t.note = QStringLiteral(
      "TxID জমা দেওয়ার সাথে সাথেই সব বই পড়তে পারবেন। পরে আমরা TxID যাচাই করব — সঠিক না হলে অ্যাক্সেস "
      "বাতিল হতে পারে।");
  parts_ = purchase::buildPaymentPage(
      this, colors_, t, showsBkash(), _nagadAllowed(), txid_,
      [this](const QString& m) {
        if (m == purchase::kNagad && !_nagadAllowed()) return;
        method_ = m;
        sync();
      },
      [this]() {
        if (Navigator* nav = Navigator::of(this)) nav->maybePop();
      },
      {});
  sync();
}

// Sets again what depends on the total as well as on the method. The covers and the count in the
// hero title are set only in build(), so a change of items needs a rebuild.
void CartCheckoutScreen::sync() {
  const bool bkash = showsBkash();
  const qint64 total = CartService::total();
  if (parts_.bkash) parts_.bkash->setSelected(bkash);
  if (parts_.nagad) {
    parts_.nagad->setSelected(!bkash);
    parts_.nagad->setEnabledTile(_nagadAllowed());
  }
  if (parts_.methodStep)
    parts_.methodStep->setHint(total < kNagadMinimum ? QStringLiteral("মোট ৳৫০-এর নিচে হলে শুধু বিকাশ গ্রহণযোগ্য")
                                                     : QString());
  if (parts_.number) {
    parts_.number->setMethod(bkash ? purchase::kBkashLabel : purchase::kNagadLabel,
                             bkash ? luxpay::kBkash : luxpay::kNagad);
    parts_.number->setAmount(total);
  }
  if (parts_.hero) parts_.hero->setAmount(total);
  if (parts_.bar) {
    parts_.bar->setAmount(total);
    parts_.bar->setBusy(submitting_);
    // An empty cart blocks payment just as a running submission does, so the bar cannot send an
    // order without books.
    if (submitting_ || CartService::count() == 0)
      parts_.bar->setOnPay({});
    else
      parts_.bar->setOnPay([this]() { _submit(); });
  }
}

QCoro::Task<> CartCheckoutScreen::_submit() {
  const QString txid = txid_->text().trimmed();
  if (txid.isEmpty()) {
    pages::_toast(this, purchase::kNeedTxid, {.whileOpen = false});
    co_return;
  }
  if (submitting_) co_return;
  // The service is sent method_ itself, so a Nagad choice that no longer holds becomes bKash here,
  // as the page already shows.
  if (method_ == purchase::kNagad && CartService::total() < kNagadMinimum) method_ = purchase::kBkash;
  submitting_ = true;
  sync();
  const PageGuard guard = PageGuard::newLoad(this, loadSeq_);
  // There is no wait between sync() and these arguments, so the total sent is the total on the
  // page.
  const ApiReply reply =
      co_await BookApi::cartCheckout(CartService::total(), method_, CartService::ids(), txid);
  if (!guard.open()) co_return;
  submitting_ = false;
  sync();
  if (reply.success()) {
    const Json& bought = reply["bought"];
    if (bought.is_array())
      for (const Json& id : bought) CartService::remove(id, QStringLiteral("purchased"));
    // Of the skipped books only those already owned leave the cart; one skipped for another reason
    // stays in it.
    const Json& skipped = reply["skipped"];
    if (skipped.is_array())
      for (const Json& s : skipped)
        if (s.is_object() && asText(json::at(s, "reason")) == QLatin1String("owned"))
          CartService::remove(json::at(s, "id"), QStringLiteral("owned"));
    if (Navigator* nav = Navigator::of(this); nav && nav->top() == this) nav->pop(true);
    // No message here on success: the cart page answers the true result with its own success
    // display.
    co_return;
  }
  if (isTrue(json::at(reply.data, "price_changed"))) {
    co_await CartService::refreshPrices();
    // The refresh is a second wait, so the page is checked again before it is rebuilt.
    if (!guard.open()) co_return;
    // Hero, payee card and pay bar show the new total; method and TxID stay.
    build();
  }
  const QString msg = reply.message();
  // A refusal without a message still gets a text, so the reader learns that nothing was
  // submitted.
  pages::_toast(this, msg.isEmpty() ? kRefused : msg, {.whileOpen = false});
}
