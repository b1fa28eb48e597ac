#pragma once
// Reading time and progress waiting to reach the service, kept in the preferences so that time
// read offline is sent when the reader is next online. Each entry belongs to the user who read;
// only that user's session sends it (the token is never stored).
#include <QList>
#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/notifier.h"

class ReadingOutbox {
 public:
  ReadingOutbox() = delete;
  // A JSON array of {rid, uk, story_id, episode_id, percent, seconds, at, sent}, oldest first; `sent`
  // is true once the entry went out (it is sent again unchanged, never merged into).
  static inline const QString kKey = QStringLiteral("vl_reading_outbox_v1");
  static constexpr int kMaxEntries = 300;

  // Adds what the signed-in user read, merged into an entry of the same user, story and part not yet
  // sent (seconds added, the higher percent), else a new entry with a new report id. Nothing for
  // guests.
  static void add(qint64 storyId, qint64 episodeId, int percent, qint64 seconds);
  // Sends the signed-in user's entries, oldest first: sent or refused → removed; a failure, or a
  // change of user meanwhile → kept, and the drain stops. A drain while one runs returns at once.
  static QCoro::Task<> drain();
  static QList<Json> entries();
  // Entries of the signed-in user.
  static int waitingForUser();

  static inline Notifier<bool> draining{false};
  // Told of a certificate a report earned (the reply's object, unchanged).
  static inline std::function<void(const Json&)> onCertificate;

  // Bangladesh time (UTC+6) of the app clock, "yyyy-MM-dd HH:mm:ss".
  static QString nowBd();
  static void resetForTests();
};
