#include "notification_routing.h"

#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "services/notification_service.h"

Navigator* NotificationService::navigatorKey() { return Navigator::root(); }
Messenger* NotificationService::messengerKey() { return Messenger::root(); }

namespace NotificationRouting {

std::function<QWidget*(qint64)> storyPage;
std::function<QWidget*()> readingStatsPage;

void install() {
  NotificationService::_hasNavigator = []() { return NotificationService::navigatorKey() != nullptr; };
  NotificationService::_openPage = [](NotificationService::Target target, qint64 storyId) {
    Navigator* nav = NotificationService::navigatorKey();
    if (!nav) return;
    QWidget* page = nullptr;
    if (target == NotificationService::Target::Story) {
      if (storyPage) page = storyPage(storyId);
    } else if (readingStatsPage) {
      page = readingStatsPage();
    }
    if (page) nav->open(page);
  };
}

}  // namespace NotificationRouting
