#pragma once
// The editor of a submitted story's information. For now the shared placeholder page stands in for
// it; it keeps the story record it was opened with.
#include "core/json.h"
#include "screens/shell/placeholder_page.h"

class WriterStoryInfoScreen : public PlaceholderPage {
 public:
  explicit WriterStoryInfoScreen(Json story)
      : PlaceholderPage(QStringLiteral("WriterStoryInfoScreen")), story(std::move(story)) {}
  const Json story;
};
