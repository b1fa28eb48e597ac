#pragma once
// The reader home page, tab 0 of the main navigation.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class HomeScreen : public PlaceholderPage {
 public:
  HomeScreen() : PlaceholderPage(QStringLiteral("HomeScreen")) {}
};
