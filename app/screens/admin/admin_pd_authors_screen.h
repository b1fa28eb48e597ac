#pragma once
// The public-domain authors list.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class AdminPdAuthorsScreen : public PlaceholderPage {
 public:
  AdminPdAuthorsScreen() : PlaceholderPage(QStringLiteral("AdminPdAuthorsScreen")) {}
};
