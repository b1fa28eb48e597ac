#include "notification_routing.h"

#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "screens/rewards/reading_stats_screen.h"
#include "screens/story/story_detail_screen.h"
#include "services/notification_service.h"

Navigator* NotificationService::navigatorKey() { return Navigator::root(); }
Messenger* NotificationService::messengerKey() { return Messenger::root(); }

namespace NotificationRouting {

void install() {
  NotificationService::_hasNavigator = []() { return NotificationService::navigatorKey() != nullptr; };
  NotificationService::_openPage = [](NotificationService::Target target, qint64 storyId) {
    Navigator* nav = NotificationService::navigatorKey();
    if (!nav) return;
    if (target == NotificationService::Target::Story)
      nav->open(new StoryDetailScreen(storyId));
    else
      nav->open(new ReadingStatsScreen);
  };
}

}  // namespace NotificationRouting
