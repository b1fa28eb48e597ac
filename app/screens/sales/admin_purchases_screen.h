#pragma once
// The payment verification centre.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class AdminPurchasesScreen : public PlaceholderPage {
 public:
  AdminPurchasesScreen() : PlaceholderPage(QStringLiteral("AdminPurchasesScreen")) {}
};
