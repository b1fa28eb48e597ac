#pragma once
// Usage events of readers (story and reader opens, cart and checkout steps, push opens, and once
// per user an acquisition record), queued, kept in the protected store so they survive a restart,
// and uploaded in batches to "crm_event.php". Callers never wait and never learn the outcome.
#include <QList>
#include <QPointer>
#include <QString>
#include <map>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/single_flight.h"
#include "services/net_client.h"

class ClockTimer;

// One queued event: e, sid, ep, v, meta, ts, tk (the acquisition: e, src, meta, ts, tk). `tk` is
// the session token at queueing time; it groups the uploads and is never sent inside an event.
using TrackerEvent = Json;

class CrmTracker {
 public:
  // Queues an event in the background and returns at once. Ids may be integers or numeric texts
  // (null: none); `dedupeSeconds` > 0 drops a repeat of the same event and story within that time.
  static void track(const QString& name, const Json& storyId = nullptr, const Json& episodeId = nullptr,
                    qint64 value = 0, const QString& meta = {}, int dedupeSeconds = 0);
  static void storyView(const Json& storyId);
  static void readOpen(const Json& storyId, const Json& episodeId);
  static void cartAdd(const Json& storyId, qint64 value);
  static void cartView(qint64 itemCount, qint64 total);
  static void checkoutStart(qint64 value, const QString& meta, const Json& storyId = nullptr);

  // One upload pass; completes when it ends. A call during a pass returns at once.
  static QCoro::Task<> flush();

  // The integer a value's text reads as a whole decimal number (12 and "12" give 12), else 0.
  static qint64 _id(const Json& v);

  static inline const QString kQueueKey = QStringLiteral("vlm_crm_queue_v1");
  static inline const QString kAcqSentPrefix = QStringLiteral("vlm_acq_sent_");
  static inline const QString kAcqChoiceKey = QStringLiteral("vlm_acq_choice");
  static inline const QString kPlayReferrerKey = QStringLiteral("vlm_play_referrer_v1");
  static inline const QString _platform = QStringLiteral("desktop");
  static constexpr int kMaxQueue = 300;
  static constexpr int kMaxBatch = 100;

  // ---- state, public for tests ----
  static inline QList<std::shared_ptr<TrackerEvent>> _queue;  // oldest first
  static inline std::map<QString, qint64> _recent;            // "name:sid" → last accepted ms
  static inline bool _loaded = false;
  static inline QPointer<ClockTimer> _timer;
  // Events read from a plain copy in the preferences (already in the clear there).
  static inline QList<std::weak_ptr<TrackerEvent>> _inTheClear;
  static bool _flushing() { return flight_.running(); }

  static QCoro::Task<> _add(QString name, Json storyId, Json episodeId, qint64 value, QString meta,
                            int dedupeSeconds);
  static void _schedule(int seconds);
  static QCoro::Task<> _load();
  // The whole queue into the protected store; without one, only what holds no token (and what an
  // earlier version left in the clear) goes to the preferences, the rest stays in memory.
  static QCoro::Task<> _persist();
  // Whether the service itself settled a batch: a JSON object answered with a status of 2xx or of
  // 4xx other than 429. Anything else keeps the batch.
  static bool _answeredByService(const NetResponse& response);
  static QCoro::Task<> _queueAcquisitionIfNeeded();
  static QString _playReferrer();
  // Forgets everything held in memory, as a restart would; the stores are kept (tests).
  static void _resetForTests();

 private:
  static QCoro::Task<> pass();
  static QCoro::Task<> readStored();
  static inline SingleFlight<void> flight_;
  static inline SingleFlight<void> loading_;
};
