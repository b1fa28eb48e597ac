/*
 * Sells one e-book or audiobook against a wallet transfer that the reader makes elsewhere and
 * reports by its TxID. build() lays the page out through the shared payment page, and sync() then
 * pushes the chosen method and the busy state into its parts. Choosing a method or submitting
 * changes that state and calls sync() again, while a theme change goes through build(). The pay
 * bar starts _handleSubmit(), which sends the TxID, shows the service's reply and closes the page
 * with true on success.
 */
#include "screens/purchase/buy_book_screen.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/page_guard.h"
#include "screens/purchase/payment_page.h"
#include "screens/purchase/purchase_widgets.h"
#include "services/api_service.h"
#include "services/audiobook_api.h"
#include "services/crm_tracker.h"
#include "widgets/lux_pay/lux_pay.h"
#include "core/ui/toast.h"

BuyBookScreen::BuyBookScreen(qint64 storyId, QString title, qint64 price, QString coverUrl, QString author,
                             bool audiobook)
    : storyId_(storyId),
      title_(std::move(title)),
      price_(price),
      coverUrl_(std::move(coverUrl)),
      author_(std::move(author)),
      audiobook_(audiobook),
      colors_(ThemeNotifier::isDarkMode.value()) {
  setObjectName(QStringLiteral("BuyBookScreen"));
  // Made once, outside build(), so a rebuild for another theme is handed the same editor and not a
  // new, empty one.
  txid_ = new QLineEdit(this);
  txid_->setObjectName(QStringLiteral("txidEdit"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  // bKash takes every price, so this start is valid even for a book under 50 taka.
  method_ = purchase::kBkash;
  // Sent from here and not from build(), so a theme change does not report a second checkout.
  CrmTracker::checkoutStart(price_, QStringLiteral("single"), Json(storyId_));
  build();
  ThemeNotifier::isDarkMode.listen(this, [this](const bool& dark) {
    colors_ = LuxColors(dark);
    build();
  });
}

BuyBookScreen::~BuyBookScreen() {
  // A reply still on its way is dropped.
  ++loadSeq_;
}

QString BuyBookScreen::pageTitle() const {
  return audiobook_ ? QStringLiteral("অডিও বুক কিনুন") : QStringLiteral("বই কিনুন");
}

QString BuyBookScreen::heroSubtitle() const {
  return author_.isEmpty() ? QStringLiteral("সম্পূর্ণ ই-বুক · আজীবন আপনার")
                           : author_ + QStringLiteral(" · সম্পূর্ণ ই-বুক");
}

QString BuyBookScreen::noteText() const {
  return audiobook_ ? QStringLiteral(
                          "TxID জমা দেওয়ার সাথে সাথেই আপনি পুরো অডিও বুক শুনতে পারবেন। পরে আমরা TxID "
                          "যাচাই করব - সঠিক না হলে অ্যাক্সেস বাতিল হতে পারে।")
                    : QStringLiteral(
                          "TxID জমা দেওয়ার সাথে সাথেই আপনি বইটি পড়তে পারবেন। পরে আমরা TxID যাচাই করব - "
                          "সঠিক না হলে অ্যাক্সেস বাতিল হতে পারে।");
}

void BuyBookScreen::build() {
  purchase::PaymentTexts t;
  t.pageTitle = pageTitle();
  // The shared page takes a list of covers, as for a cart, so the single book is wrapped as a list
  // of one.
  Json cover = Json::object();
  cover["cover_url"] = json::of(coverUrl_);
  cover["story_title"] = json::of(title_);
  t.covers = {cover};
  t.amount = price_;
  t.heroTitle = title_;
  t.heroSubtitle = heroSubtitle();
  t.methodHint =
      price_ < kNagadMinimum ? QStringLiteral("৳৫০-এর নিচের বইয়ের জন্য শুধু বিকাশ গ্রহণযোগ্য") : QString();
  t.bkashNote = QStringLiteral("সব দামের বইয়ে");
  t.sendStep = QStringLiteral("টাকা পাঠান");
  t.txidHint = QStringLiteral("টাকা পাঠানোর পর SMS-এ আসা TxID এখানে লিখুন");
  t.note = noteText();
  parts_ = purchase::buildPaymentPage(
      this, colors_, t, method_ == purchase::kBkash, _bothMethodsAllowed(), txid_,
      [this](const QString& m) { setMethod(m); },
      [this]() {
        if (Navigator* nav = Navigator::of(this)) nav->maybePop();
      },
      {});
  // The new parts know nothing of a submission under way; this carries the busy state over to
  // them.
  sync();
}

void BuyBookScreen::setMethod(const QString& method) {
  // The price is fixed for the page's life, so a method accepted here stays valid and
  // _handleSubmit() need not check it again.
  if (method == purchase::kNagad && !_bothMethodsAllowed()) return;
  method_ = method;
  sync();
}

void BuyBookScreen::sync() {
  const bool bkash = method_ == purchase::kBkash;
  if (parts_.bkash) parts_.bkash->setSelected(bkash);
  if (parts_.nagad) parts_.nagad->setSelected(!bkash);
  if (parts_.number)
    parts_.number->setMethod(bkash ? purchase::kBkashLabel : purchase::kNagadLabel,
                             bkash ? luxpay::kBkash : luxpay::kNagad);
  if (parts_.bar) {
    parts_.bar->setBusy(submitting_);
    // While a submission runs the bar has no action; the sync() after the reply gives it back.
    if (submitting_)
      parts_.bar->setOnPay({});
    else
      parts_.bar->setOnPay([this]() { _handleSubmit(); });
  }
}

QCoro::Task<> BuyBookScreen::_handleSubmit() {
  const QString txid = txid_->text().trimmed();
  if (txid.isEmpty()) {
    pages::_toast(this, purchase::kNeedTxid, {.whileOpen = false, .ms = 4000});
    co_return;
  }
  // A second barrier beside the bar's removed action, since this method is public and can be
  // called directly.
  if (submitting_) co_return;
  submitting_ = true;
  sync();
  const PageGuard guard = PageGuard::newLoad(this, loadSeq_);
  // The TxID goes as typed, trimmed; its case is the reader's.
  ApiReply reply;
  if (audiobook_)
    reply = co_await AudiobookApi::buy(storyId_, method_, txid);
  else
    reply = co_await ApiService::submitBookPurchase(storyId_, method_, txid);
  // The page may have closed during the wait, so no member is touched before this check.
  if (!guard.open()) co_return;
  submitting_ = false;
  sync();
  // The app's snack bar: the message stays over the opener once the page has closed.
  pages::_toast(this, reply.message(), {.whileOpen = false});
  if (reply.success()) {
    // Pops only while this page is on top, so a page opened over it is not closed in its place.
    if (Navigator* nav = Navigator::of(this); nav && nav->top() == this) nav->pop(true);
  }
}
