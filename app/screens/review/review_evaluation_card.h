#pragma once
// The review workspace's card of the stored evaluation: the scores (the weighted ones with Q, its
// level and, for an approver of a single sale, the preliminary price; or an older record's five
// scores), the length, paid content and the reviewer's note.
#include <QString>
#include <optional>

#include "core/json.h"
#include "screens/review/pricing_policy.h"
#include "widgets/review/review_ui.h"

class QWidget;

namespace review_detail {
// What the card reads beside the record.
struct EvaluationView {
  std::optional<double> q;        // the weighted score, when above 0
  std::optional<PriceTier> tier;  // the policy's band of q
  QString pricingType;            // the pricing mode chosen on the page
  bool approver = false;          // the user may approve (and sees the preliminary price)
};

QWidget* evaluationCard(const RvColors& colors, const Json& ep, const EvaluationView& view);
}  // namespace review_detail
