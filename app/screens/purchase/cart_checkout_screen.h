#pragma once
// Paying for the whole cart with one wallet transfer and one TxID. Closes with true once the
// service accepted the order (bought books, and books skipped as already owned, have left the cart).
#include <QPointer>

#include "core/ui/page.h"
#include "screens/purchase/payment_page.h"
#include "widgets/lux/lux_ui.h"
#include "widgets/lux_pay/lux_pay.h"

class QLineEdit;

class CartCheckoutScreen : public Page, public purchase::PaymentView {
  Q_OBJECT
 public:
  static constexpr qint64 kNagadMinimum = 50;
  static inline const QString kRefused = QStringLiteral("জমা হয়নি — আবার চেষ্টা করুন");
  CartCheckoutScreen();
  ~CartCheckoutScreen() override;

  // Nagad only for a cart total of 50 or more.
  bool _nagadAllowed() const;
  // bKash when chosen or when the total is under 50, whatever was chosen.
  bool showsBkash() const;
  QCoro::Task<> _submit();

  const QString& method() const { return method_; }
  bool isSubmitting() const { return submitting_; }
  QLineEdit* txidEdit() const { return txid_; }

 private:
  void build();
  void sync();

  QString method_ = QStringLiteral("bkash");
  bool submitting_ = false;
  QLineEdit* txid_;
  LuxColors colors_;
};
