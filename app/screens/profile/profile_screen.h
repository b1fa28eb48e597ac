#pragma once
// The profile page, tab 4 of the main navigation.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class ProfileScreen : public PlaceholderPage {
 public:
  ProfileScreen() : PlaceholderPage(QStringLiteral("ProfileScreen")) {}
};
