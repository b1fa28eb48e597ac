#pragma once
// The approvers' pricing card of the review workspace: free or single sale for the whole story and,
// for a single sale, the price assistant that reads Q and the story type's policy, the price chips
// and field, the reason asked for a price off the preliminary one, and the save button.
#include <QString>
#include <functional>
#include <optional>

#include "core/json.h"
#include "screens/review/pricing_policy.h"
#include "widgets/review/review_ui.h"

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace review_detail {
// Below this Q a story may not be approved as a single sale.
inline constexpr double kPricingMinQ = 5.5;

// What the card shows. The price and reason inputs belong to the workspace and outlive the card: it
// takes them into its layout.
struct PricingState {
  const Json& ep;
  QString mode;     // the mode chosen now
  QString wasMode;  // the mode the card showed last (its change of look eases from there)
  bool busy = false;
  std::optional<double> q;
  std::optional<PricePolicy> policy;
  qint64 entered = 0;        // the price field as a whole number
  bool matchesTier = false;  // the entered price is the tier's price or its alternative
  QLineEdit* priceField = nullptr;
  QPlainTextEdit* reasonField = nullptr;
};

// What the pricing rules read: the mode chosen, the price and the reason as typed, the policy and Q.
struct PricingEntry {
  QString mode;
  qint64 price = 0;  // the price field as a whole number
  QString reason;    // trimmed
  std::optional<PricePolicy> policy;
  std::optional<double> q;
  bool matchesTier = false;
};
// The rule the entry breaks, or nothing when it may be saved or approved.
std::optional<QString> pricingError(const PricingEntry& entry);

struct PricingActions {
  std::function<void(const QString& mode)> selectMode;
  std::function<void(qint64 price)> pickPrice;  // a price chip tapped
  std::function<void()> save;
};

QWidget* pricingCard(const RvColors& colors, const PricingState& state, const PricingActions& actions);
}  // namespace review_detail
