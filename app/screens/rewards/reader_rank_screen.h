#pragma once
// The reader leaderboard.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class ReaderRankScreen : public PlaceholderPage {
 public:
  ReaderRankScreen() : PlaceholderPage(QStringLiteral("ReaderRankScreen")) {}
};
