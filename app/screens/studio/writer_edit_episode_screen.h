#pragma once
// The revision page of one episode: its text and, for a story's first episode, the story's fields.
// For now the shared placeholder page stands in for it; it keeps what it was opened with.
#include <optional>

#include "core/json.h"
#include "screens/shell/placeholder_page.h"

class WriterEditEpisodeScreen : public PlaceholderPage {
 public:
  WriterEditEpisodeScreen(Json episode, std::optional<Json> story)
      : PlaceholderPage(QStringLiteral("WriterEditEpisodeScreen")),
        episode(std::move(episode)),
        story(std::move(story)) {}
  const Json episode;
  const std::optional<Json> story;
};
