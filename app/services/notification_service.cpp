/*
 * Keeps received push messages as one JSON array in the preferences store and routes a payload to
 * a page. Storing and reading both reload the store and pass its text through _decode, so a
 * damaged list reads as empty. Opening depends on shared static state: the ready flag, the session
 * token and the hooks the UI installs. A payload that comes too early waits in a single slot,
 * which markAppReady empties back into openFromData.
 */
#include "notification_service.h"

#include <QDebug>

#include "core/clock.h"
#include "core/prefs.h"
#include "services/crm_tracker.h"
#include "services/session.h"

Notifier<int> NotificationService::unreadCount{0};

std::function<void(const Json&, const QString&)> NotificationService::_trackOpen =
    [](const Json& storyId, const QString& journey) {
      CrmTracker::track(QStringLiteral("push_open"), storyId, nullptr, 0, journey, 60);
    };

void vellumoBackgroundHandler(const PushMessage& message) {
  // The desktop has no separate background context: the plug-ins are already those of the app.
  try {
    NotificationService::_storeMessage(message);
  } catch (...) {
    qDebug() << "notifications: a background message could not be stored";
  }
}

// Text that cannot be read gives an empty array instead of an error, so the next stored message
// starts a new list over it.
Json NotificationService::_decode(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return Json::array();
  auto parsed = json::parse(text->toUtf8());
  if (!parsed || !parsed->is_array()) return Json::array();
  return std::move(*parsed);
}

void NotificationService::_storeMessage(const PushMessage& message) {
  // Stored two levels down in the list, which must stay readable: a deeper payload is not kept.
  if (!json::withinDepth(message.data, json::kMaxDepth - 2)) return;
  const Json& data = asMap(message.data);
  // A notification field that is present wins even when it is empty; the data map is read only
  // when the field is absent.
  auto pick = [&](const std::optional<QString>& fromNotification, const char* key) {
    if (fromNotification) return *fromNotification;
    return asText(json::at(data, key));
  };
  const QString title = pick(message.notification ? message.notification->title : std::nullopt, "title");
  const QString body = pick(message.notification ? message.notification->body : std::nullopt, "body");
  if (title.isEmpty() && body.isEmpty()) return;

  // The list may have been written from another execution context since it was last read.
  Prefs& prefs = Prefs::main();
  prefs.reload();
  Json list = _decode(prefs.getString(kListKey));

  const qint64 now = Clock::nowMs();
  // An empty id would make every id-less message look like the same one.
  const QString id =
      message.messageId && !message.messageId->isEmpty() ? *message.messageId : QString::number(now);
  // A message whose id is already listed is dropped, and the older entry keeps its place and
  // content.
  for (const Json& e : list) {
    const Json& old = json::at(e, "id");
    if (e.is_object() && !old.is_null() && asText(old) == id) return;
  }

  // Title and body get their own keys in the entry, so the copy of the data map leaves them out.
  Json rest = Json::object();
  for (auto it = data.begin(); it != data.end(); ++it)
    if (it.key() != "title" && it.key() != "body") rest[it.key()] = it.value();
  Json entry = Json::object();
  entry["id"] = json::of(id);
  entry["title"] = json::of(title);
  entry["body"] = json::of(body);
  entry["time"] = message.sentTimeMs.value_or(now);
  entry["data"] = std::move(rest);
  // Inserting at the front keeps the order of arrival, whatever the sent time says, and trimming
  // from the back drops the oldest: with 50 entries stored, a new one makes 51 and the last goes.
  list.insert(list.begin(), std::move(entry));
  while (list.size() > size_t(kMaxStored)) list.erase(list.end() - 1);
  prefs.setString(kListKey, QString::fromUtf8(json::dump(list)));
}

QList<Json> NotificationService::getAll() {
  Prefs& prefs = Prefs::main();
  prefs.reload();
  QList<Json> out;
  for (const Json& e : _decode(prefs.getString(kListKey)))
    if (e.is_object()) out.append(e);
  return out;
}

bool NotificationService::markAllRead() {
  // The counter is zeroed only after the write succeeds, so a failed write leaves it as it was.
  if (!Prefs::main().setInt(kLastReadKey, Clock::nowMs())) return false;
  unreadCount.set(0);
  return true;
}

bool NotificationService::clearAll() {
  if (!Prefs::main().remove(kListKey)) return false;
  unreadCount.set(0);
  return true;
}

// After trimming, "+12" gives 12 and "-3" gives -3, while "-", "+-5", "12.5" and a number too
// large for 64 bits give 0. Callers therefore test for at least 1.
qint64 NotificationService::_storyId(const Json& data) {
  QString s = asText(json::at(data, "story_id")).trimmed();
  if (s.startsWith(u'+') || s.startsWith(u'-')) {
    if (s.size() < 2 || !s[1].isDigit()) return 0;
  }
  for (qsizetype i = (s.startsWith(u'+') || s.startsWith(u'-')) ? 1 : 0; i < s.size(); ++i)
    if (s[i] < u'0' || s[i] > u'9') return 0;
  bool ok = false;
  const qint64 v = s.toLongLong(&ok);
  return ok ? v : 0;
}

bool NotificationService::canOpen(const Json& data) {
  if (!data.is_object() || !json::withinDepth(data)) return false;
  const QString type = asText(json::at(data, "type"));
  if (type == u"stats" || type == u"challenge" || type == u"subscription") return true;
  if (type == u"story") return _storyId(data) >= 1;
  return false;
}

void NotificationService::openFromData(const Json& data) {
  // Nesting past the limit of everything read from outside counts as no payload.
  if (!data.is_object() || !json::withinDepth(data)) return;
  const QString journey = asText(json::at(data, "journey"));
  if (!journey.isEmpty() && _trackOpen) _trackOpen(json::at(data, "story_id"), journey);

  // Once these conditions hold the payload is used up here, even when it matches no page;
  // otherwise it is kept.
  if (_appReady && sessionToken.has_value() && _hasNavigator && _hasNavigator()) {
    const qint64 sid = _storyId(data);
    const QString type = asText(json::at(data, "type"));
    if (!_openPage) return;
    if (type == u"story" && sid >= 1)
      _openPage(Target::Story, sid);
    else if (type == u"stats" || type == u"challenge")
      _openPage(Target::ReadingStats, 0);
    return;
  }
  // There is one slot, so a later payload replaces an earlier one.
  _pendingData = data;
}

void NotificationService::markAppReady() {
  _appReady = true;
  // The slot is emptied before the delayed call, which checks every condition again: if the
  // session has ended by then, openFromData puts the payload back.
  std::optional<Json> pending = std::exchange(_pendingData, std::nullopt);
  if (!pending) return;
  Clock::callLater(kOpenDelayMs, nullptr, [d = std::move(*pending)]() { openFromData(d); });
}

// The installed hooks and the stored list stay as they are.
void NotificationService::_resetForTests() {
  _appReady = false;
  _pendingData.reset();
  unreadCount.set(0);
}
