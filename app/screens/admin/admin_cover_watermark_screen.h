#pragma once
// The product-name mark on book covers.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class AdminCoverWatermarkScreen : public PlaceholderPage {
 public:
  AdminCoverWatermarkScreen() : PlaceholderPage(QStringLiteral("AdminCoverWatermarkScreen")) {}
};
