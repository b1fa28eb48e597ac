#pragma once
// Account settings: e-mail change and account deletion.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class SettingsScreen : public PlaceholderPage {
 public:
  SettingsScreen() : PlaceholderPage(QStringLiteral("SettingsScreen")) {}
};
