#pragma once
// The staff price manager.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class PricingScreen : public PlaceholderPage {
 public:
  PricingScreen() : PlaceholderPage(QStringLiteral("PricingScreen")) {}
};
