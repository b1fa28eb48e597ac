/*
 * Gives NotificationService its way into the interface: one callback reports whether a root
 * navigator exists, the other opens the story's page, or reading statistics for any other target,
 * and does nothing without a navigator.
 */
#include "notification_routing.h"

#include "core/ui/navigator.h"
#include "screens/rewards/reading_stats_screen.h"
#include "screens/story/story_detail_screen.h"
#include "services/notification_service.h"

namespace NotificationRouting {

void install() {
  NotificationService::_hasNavigator = []() { return Navigator::root() != nullptr; };
  NotificationService::_openPage = [](NotificationService::Target target, qint64 storyId) {
    Navigator* nav = Navigator::root();
    if (!nav) return;
    if (target == NotificationService::Target::Story)
      nav->open(new StoryDetailScreen(storyId));
    else
      nav->open(new ReadingStatsScreen);
  };
}

}  // namespace NotificationRouting
