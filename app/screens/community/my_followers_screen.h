#pragma once
// The page of a writer's own followers.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class MyFollowersScreen : public PlaceholderPage {
 public:
  MyFollowersScreen() : PlaceholderPage(QStringLiteral("MyFollowersScreen")) {}
};
