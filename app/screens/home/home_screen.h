#pragma once
// The reader home page, tab 0 of the main navigation.
// For now the shared placeholder page stands in for it; the story open action is real.
#include "core/json.h"
#include "screens/shell/placeholder_page.h"

class HomeScreen : public PlaceholderPage {
 public:
  HomeScreen() : PlaceholderPage(QStringLiteral("HomeScreen")) {}

  // Opens the story page for an id whose text form is a whole number above 0 (12 or "12");
  // anything else (absent, 0, −3, "abc", 12.5) opens nothing. Does not wait for the page.
  static void _openStory(QWidget* from, const Json& storyId);
  // The id _openStory opens, or 0 for one it ignores.
  static qint64 _storyIdOf(const Json& storyId);
};
