#pragma once
// The reader's saved lines and highlights.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class MyLinesScreen : public PlaceholderPage {
 public:
  MyLinesScreen() : PlaceholderPage(QStringLiteral("MyLinesScreen")) {}
};
