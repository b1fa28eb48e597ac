#pragma once
// The writer's sales and royalty page.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class WriterSalesScreen : public PlaceholderPage {
 public:
  WriterSalesScreen() : PlaceholderPage(QStringLiteral("WriterSalesScreen")) {}
};
