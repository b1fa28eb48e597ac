#pragma once
// The editorial review desk.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class StoryReviewScreen : public PlaceholderPage {
 public:
  StoryReviewScreen() : PlaceholderPage(QStringLiteral("StoryReviewScreen")) {}
};
