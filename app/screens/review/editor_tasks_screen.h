#pragma once
// The editor's task list.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class EditorTasksScreen : public PlaceholderPage {
 public:
  EditorTasksScreen() : PlaceholderPage(QStringLiteral("EditorTasksScreen")) {}
};
