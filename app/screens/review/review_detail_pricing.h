#pragma once
// The review workspace's pricing, an object the page owns: the mode chosen on the card, the price
// and reason inputs (they outlive every rebuild: moved between layouts, never remade), the rules that
// guard saving and approving a price, the save, and the card that shows them (review_pricing_card).
// Reads and changes the page through its public members.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

#include "screens/review/pricing_policy.h"
#include "services/api_reply.h"

class QLineEdit;
class QPlainTextEdit;
class ReviewDetailScreen;

class ReviewPricing : public QObject {
 public:
  explicit ReviewPricing(ReviewDetailScreen* page);

  // The mode chosen on the card (the row keeps the saved one until a save).
  const QString& pricingType() const { return _pricingType; }
  QLineEdit* priceField() const { return priceField_; }
  QPlainTextEdit* reasonField() const { return reasonField_; }
  // The card shown last.
  QWidget* card() const { return card_; }
  // Takes the mode, the price and the reason from the page's row again.
  void reset();

  // The rule the entered pricing breaks, or nothing when it may be saved or approved.
  std::optional<QString> _pricingError() const;
  // The price reason that saving and approval send.
  QString _reasonToSend() const;
  QCoro::Task<> _handleSavePricing();
  QCoro::Task<ApiReply> _savePricing();
  // Writes a saved pricing into the row, which then counts as changed.
  void _applyMode(const QString& mode, qint64 price);
  // Chooses a pricing mode on the card (the row is not changed).
  void _selectMode(const QString& mode);
  // The price field as a whole number, 0 when it does not read.
  qint64 enteredPrice() const;
  // A tier exists and the entered price is its price or its alternative.
  bool matchesTier() const;
  std::optional<double> _q() const;
  std::optional<PricePolicy> _policy() const;
  std::optional<PriceTier> _tier() const;
  // A new card for the content (its place there is the page's).
  QWidget* _pricingCard();

 private:
  void onPriceEdited(const QString& text);

  ReviewDetailScreen* page_;
  QString _pricingType;
  QString shownMode_;  // the mode the card showed last, for its change of look
  QLineEdit* priceField_ = nullptr;
  QPlainTextEdit* reasonField_ = nullptr;
  QPointer<QWidget> card_;
};
