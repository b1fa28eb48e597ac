#pragma once
// The staff library of marketing images.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class MarketingImagesScreen : public PlaceholderPage {
 public:
  MarketingImagesScreen() : PlaceholderPage(QStringLiteral("MarketingImagesScreen")) {}
};
