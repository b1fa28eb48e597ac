#pragma once
// Buying one book (or one audiobook) by a wallet transfer: choose bKash or Nagad, send the price to
// the payee number, type the TxID. Closes with true once the service accepted the submission;
// leaving it otherwise gives no result.
#include <QPointer>
#include <QString>

#include "core/ui/page.h"
#include "screens/purchase/payment_page.h"
#include "widgets/lux/lux_ui.h"
#include "widgets/lux_pay/lux_pay.h"

class QLineEdit;
class QVBoxLayout;

class BuyBookScreen : public Page, public purchase::PaymentView {
  Q_OBJECT
 public:
  static constexpr qint64 kNagadMinimum = 50;
  BuyBookScreen(qint64 storyId, QString title, qint64 price, QString coverUrl, QString author,
                bool audiobook);
  ~BuyBookScreen() override;

  // Nagad takes 50 taka or more; bKash every price.
  bool _bothMethodsAllowed() const { return price_ >= kNagadMinimum; }
  QCoro::Task<> _handleSubmit();

  qint64 storyId() const { return storyId_; }
  const QString& title() const { return title_; }
  qint64 price() const { return price_; }
  const QString& coverUrl() const { return coverUrl_; }
  const QString& authorName() const { return author_; }
  bool isAudiobook() const { return audiobook_; }
  const QString& method() const { return method_; }
  bool isSubmitting() const { return submitting_; }
  QLineEdit* txidEdit() const { return txid_; }
  QString pageTitle() const;
  QString heroSubtitle() const;
  QString noteText() const;

 private:
  void build();
  void sync();
  void setMethod(const QString& method);

  qint64 storyId_;
  QString title_;
  qint64 price_;
  QString coverUrl_;
  QString author_;
  bool audiobook_;
  QString method_ = QStringLiteral("bkash");
  bool submitting_ = false;
  QLineEdit* txid_;
  LuxColors colors_;
};
