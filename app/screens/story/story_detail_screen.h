#pragma once
// The page of one story (id of at least 1); it loads the story itself.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class StoryDetailScreen : public PlaceholderPage {
 public:
  explicit StoryDetailScreen(qint64 /*storyId*/) : PlaceholderPage(QStringLiteral("StoryDetailScreen")) {}
};
