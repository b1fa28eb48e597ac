#pragma once
// The reader review feed, tab 2 of the main navigation.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class FeedScreen : public PlaceholderPage {
 public:
  FeedScreen() : PlaceholderPage(QStringLiteral("FeedScreen")) {}
};
