#pragma once
// The UI side of notification routing: the app's navigator and messenger as the notification
// service sees them, and the pages a notification opens (the story page, the reading statistics).

namespace NotificationRouting {
// Connects NotificationService to the root navigator; safe to call more than once.
void install();
}  // namespace NotificationRouting
