#pragma once
// The reader e-mail segments.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class CrmSegmentsScreen : public PlaceholderPage {
 public:
  CrmSegmentsScreen() : PlaceholderPage(QStringLiteral("CrmSegmentsScreen")) {}
};
