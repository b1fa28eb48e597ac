#pragma once
// The users and roles page.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class UserManagementScreen : public PlaceholderPage {
 public:
  UserManagementScreen() : PlaceholderPage(QStringLiteral("UserManagementScreen")) {}
};
