#pragma once
// The UI side of notification routing: the app's navigator and messenger as the notification
// service sees them, and the pages a notification opens. The story and reading-statistics pages
// belong to other parts of the app; until they install their builders here, such a notification
// opens nothing.
#include <QWidget>
#include <functional>

namespace NotificationRouting {
// Builds the story page for a story id (at least 1).
extern std::function<QWidget*(qint64 storyId)> storyPage;
// Builds the reading-statistics page.
extern std::function<QWidget*()> readingStatsPage;

// Connects NotificationService to the root navigator; safe to call more than once.
void install();
}  // namespace NotificationRouting
