#pragma once
// Received push notifications kept in the preferences store (newest first, at most 50), the
// unread counter, and the routing of a notification's payload to the page it points at. A
// payload that arrives before the app is ready (or while nobody is signed in) waits until the
// splash hands over. The pages themselves are opened by the UI layer (notification_routing).
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "core/json.h"
#include "core/notifier.h"

// One push message as the messaging service hands it over.
struct PushMessage {
  struct Notification {
    std::optional<QString> title;
    std::optional<QString> body;
  };
  std::optional<Notification> notification;
  Json data = Json::object();  // the data map (texts)
  std::optional<QString> messageId;
  std::optional<qint64> sentTimeMs;
};

// Entry point of a push-messaging service for messages received in the background: stores the
// message and returns. Nothing registers it on the desktop. Every error is swallowed.
void vellumoBackgroundHandler(const PushMessage& message);

class NotificationService {
 public:
  static constexpr int kMaxStored = 50;
  static constexpr qint64 kOpenDelayMs = 500;
  static inline const QString kListKey = QStringLiteral("vellumo_notifications");
  static inline const QString kLastReadKey = QStringLiteral("vellumo_notif_last_read");

  // Unread notifications; only ever set back to 0 here.
  static Notifier<int> unreadCount;

  // The stored entries, newest first (the store is re-read first; non-objects are skipped).
  static QList<Json> getAll();
  // Stores the time of reading and zeroes the counter; false when the store could not be written.
  static bool markAllRead();
  // Removes the stored list and zeroes the counter; false when the store could not be written.
  static bool clearAll();

  // Whether a payload has a page to open. A payload that is not a JSON object, or nests deeper than
  // json::kMaxDepth, counts as none (also for openFromData; such a message is not stored either).
  static bool canOpen(const Json& data);
  // Opens the payload's page now, or keeps it until the app is ready and someone is signed in.
  static void openFromData(const Json& data);
  // Called once by the splash when the first real page is up; a kept payload opens 500 ms later.
  static void markAppReady();

  // ---- the pieces, public for tests ----
  enum class Target { Story, ReadingStats };
  // Installed by the UI layer: whether a navigator exists, and how a page is pushed on it.
  static inline std::function<bool()> _hasNavigator;
  static inline std::function<void(Target, qint64 storyId)> _openPage;
  // Queues the "push_open" usage event (the tracker by default; tests watch it here).
  static std::function<void(const Json& storyId, const QString& journey)> _trackOpen;

  static void _storeMessage(const PushMessage& message);
  // The stored text as a list: absent, empty, not JSON or not an array → an empty array.
  static Json _decode(const std::optional<QString>& text);
  // `story_id` as a whole decimal number (optional sign, blanks around), 0 when it does not parse.
  static qint64 _storyId(const Json& data);

  static inline bool _appReady = false;
  static inline std::optional<Json> _pendingData;
  static void _resetForTests();
};
