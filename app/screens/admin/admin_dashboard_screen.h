#pragma once
// The admin tool menu.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class AdminDashboardScreen : public PlaceholderPage {
 public:
  AdminDashboardScreen() : PlaceholderPage(QStringLiteral("AdminDashboardScreen")) {}
};
