#pragma once
// The reader's cart, for guests and members alike.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class CartScreen : public PlaceholderPage {
 public:
  CartScreen() : PlaceholderPage(QStringLiteral("CartScreen")) {}
};
