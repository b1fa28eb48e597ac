#pragma once
// The reader of one part of a story, opened at a part with the story and the book title.
// For now the shared placeholder page stands in for it.
#include "screens/shell/placeholder_page.h"

class EpisodeReaderScreen : public PlaceholderPage {
 public:
  EpisodeReaderScreen(qint64 /*partId*/, qint64 /*storyId*/, QString /*title*/)
      : PlaceholderPage(QStringLiteral("EpisodeReaderScreen")) {}
};
