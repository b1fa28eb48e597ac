#include "home_screen.h"

#include "core/ui/navigator.h"
#include "screens/story/story_detail_screen.h"

qint64 HomeScreen::_storyIdOf(const Json& storyId) { return std::max<qint64>(0, wholeNumberOf(storyId)); }

void HomeScreen::_openStory(QWidget* from, const Json& storyId) {
  const qint64 id = _storyIdOf(storyId);
  if (id <= 0) return;
  if (Navigator* nav = Navigator::of(from)) nav->open(new StoryDetailScreen(id));
}
