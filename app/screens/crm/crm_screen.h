#pragma once
// The reader CRM console.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class CrmScreen : public PlaceholderPage {
 public:
  CrmScreen() : PlaceholderPage(QStringLiteral("CrmScreen")) {}
};
