#pragma once
// The writer dashboard.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class WriterDashboardScreen : public PlaceholderPage {
 public:
  WriterDashboardScreen() : PlaceholderPage(QStringLiteral("WriterDashboardScreen")) {}
};
