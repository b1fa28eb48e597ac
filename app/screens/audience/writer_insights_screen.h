#pragma once
// The writer insights page (tabs: performance, comments), opened on a tab.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class WriterInsightsScreen : public PlaceholderPage {
 public:
  explicit WriterInsightsScreen(int /*initialTab*/)
      : PlaceholderPage(QStringLiteral("WriterInsightsScreen")) {}
};
