#pragma once
// A writer's page of the current sales contest.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class WriterContestScreen : public PlaceholderPage {
 public:
  WriterContestScreen() : PlaceholderPage(QStringLiteral("WriterContestScreen")) {}
};
