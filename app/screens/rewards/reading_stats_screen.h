#pragma once
// The reader's monthly reading statistics; it loads its figures itself.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class ReadingStatsScreen : public PlaceholderPage {
 public:
  ReadingStatsScreen() : PlaceholderPage(QStringLiteral("ReadingStatsScreen")) {}
};
