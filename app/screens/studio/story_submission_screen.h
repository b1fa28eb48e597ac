#pragma once
// The story submission wizard: from a document when fromFile is set, and for a preset public-domain author
// when one is given. For now the shared placeholder page stands in for it.
#include <optional>
#include "core/json.h"
#include "screens/shell/placeholder_page.h"

class StorySubmissionScreen : public PlaceholderPage {
 public:
  StorySubmissionScreen(bool /*fromFile*/, std::optional<Json> /*author*/ = std::nullopt)
      : PlaceholderPage(QStringLiteral("StorySubmissionScreen")) {}
};
