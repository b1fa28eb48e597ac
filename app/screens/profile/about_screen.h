#pragma once
// About the app.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class AboutScreen : public PlaceholderPage {
 public:
  AboutScreen() : PlaceholderPage(QStringLiteral("AboutScreen")) {}
};
