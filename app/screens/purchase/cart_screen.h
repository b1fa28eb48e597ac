#pragma once
// The reader's cart: one card per book (tap opens the story; ✕ or a drag to the left removes it),
// a summary with the total, and the pay bar that leads through the login gate to the checkout.
// Opening it, and pulling its list down, brings the cart in line with purchases and prices.
#include <QPointer>

#include "core/ui/page.h"
#include "widgets/lux/lux_ui.h"
#include "core/ui/scroll_list.h"
#include "screens/purchase/purchase_widgets.h"
#include "widgets/lux_pay/lux_pay.h"

class LuxPayBar;
class PurchaseLoadingLine;
class ScrollList;

class CartScreen : public Page {
  Q_OBJECT
 public:
  static inline const QString kLoginReason =
      QStringLiteral("বই কিনতে লগইন করুন — কেনা বই আপনার অ্যাকাউন্টে জমা থাকবে।");
  CartScreen();
  ~CartScreen() override;

  QCoro::Task<> _sync();
  QCoro::Task<> _checkout();

  bool isLoading() const { return loading_; }
  // The card of the item with this id ("cart_" + id), or null.
  QWidget* itemCard(qint64 id) const;
  QList<qint64> shownIds() const { return shown_; }
  QWidget* emptyState() const { return empty_; }
  ScrollList* list() const { return list_; }
  LuxPayBar* checkoutBar() const { return bar_; }
  QWidget* loadingLine() const;
  QString countPill() const { return countPill_; }

 private:
  void build();
  void syncLoading();
  QWidget* _itemCard(const Json& item, int index);
  QWidget* _summaryCard();
  QWidget* _empty();

  bool loading_ = true;
  LuxColors colors_;
  QList<qint64> shown_;
  QString countPill_;
  QPointer<ScrollList> list_;
  QPointer<QWidget> empty_;
  QPointer<LuxPayBar> bar_;
  QPointer<PurchaseLoadingLine> line_;
};
