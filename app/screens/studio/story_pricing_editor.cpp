#include "story_pricing_editor.h"

QString pricingModeOf(const std::optional<Json>& story) {
  if (!story) return QStringLiteral("ফ্রি");
  if (asText(json::at(*story, "pricing_type")) == QStringLiteral("পেইড"))
    return truthy(json::at(*story, "is_single_sale")) ? QStringLiteral("একক বিক্রি") : QStringLiteral("পেইড");
  return QStringLiteral("ফ্রি");
}
