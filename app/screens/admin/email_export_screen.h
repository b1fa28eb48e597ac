#pragma once
// The e-mail list export page.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class EmailExportScreen : public PlaceholderPage {
 public:
  EmailExportScreen() : PlaceholderPage(QStringLiteral("EmailExportScreen")) {}
};
