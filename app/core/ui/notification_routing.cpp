/*
 * Assigns the notification service's hooks to lambdas that look up the root navigator at each
 * call, so install() may run before a root is set, and a repeated call only assigns them again.
 */
#include "notification_routing.h"

#include "core/ui/navigator.h"
#include "core/ui/page_routes.h"
#include "services/notification_service.h"

namespace NotificationRouting {

void install() {
  NotificationService::_hasNavigator = []() { return Navigator::root() != nullptr; };
  NotificationService::_openPage = [](NotificationService::Target target, qint64 storyId) {
    Navigator* nav = Navigator::root();
    if (!nav) return;
    QWidget* page = target == NotificationService::Target::Story
                        ? PageRoutes::make(PageRoute::storyDetail, QVariant::fromValue(storyId))
                        : PageRoutes::make(PageRoute::readingStats);
    if (page) nav->open(page);
  };
}

}  // namespace NotificationRouting
