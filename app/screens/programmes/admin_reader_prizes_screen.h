#pragma once
// The monthly reader prizes page.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class AdminReaderPrizesScreen : public PlaceholderPage {
 public:
  AdminReaderPrizesScreen() : PlaceholderPage(QStringLiteral("AdminReaderPrizesScreen")) {}
};
