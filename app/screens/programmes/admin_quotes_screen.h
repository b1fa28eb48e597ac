#pragma once
// The daily-line administration page.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class AdminQuotesScreen : public PlaceholderPage {
 public:
  AdminQuotesScreen() : PlaceholderPage(QStringLiteral("AdminQuotesScreen")) {}
};
