#pragma once
// The client of the service's two audiobook endpoints: what every listener may ask (one audiobook,
// the published list, an audio purchase) and the staff and writer actions, including chunked
// uploads of audio files and the two cover forms. Like every service it never throws: each
// operation answers a reply map. Also the Bengali number and time texts of the audio pages.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/notifier.h"
#include "services/api_reply.h"
#include "services/audiobook_records.h"

class AudiobookApi {
 public:
  AudiobookApi() = delete;

  static constexpr qint64 kIdsWindowMs = 180'000;
  static constexpr qint64 kChunkBytes = 1'048'576;
  static constexpr qint64 kChunkTimeoutMs = 120'000;
  static constexpr qint64 kCoverTimeoutMs = 90'000;

  // Story id → summary of every published audiobook; replaced whole by each successful refresh.
  static Notifier<QMap<qint64, AudioInfo>> publishedIds;
  // The book's own record is the one length: a published entry that says otherwise takes it.
  static void takeLength(qint64 storyId, qint64 seconds);

  // {action "get", story_id} to "audiobook_public.php"; on success the reply carries `audiobook`.
  static QCoro::Task<ApiReply> get(qint64 storyId);
  // Refreshes publishedIds: unforced at most once per 180 s (steady clock); callers arriving while
  // a refresh runs share it, forced or not. A failure leaves the map and the time as they were.
  static QCoro::Task<> refreshIds(bool force = false);
  static QCoro::Task<ApiReply> buy(qint64 storyId, QString paymentMethod, QString txid);
  // {token, action, then the parameters in their order} to "audiobook_admin.php".
  static QCoro::Task<ApiReply> admin(QString action, Json params = Json::object());

  // Sends the file at `path` in chunks of 1 MiB, each read at its offset just before it goes, with
  // up to three attempts per chunk (pauses of 2, 4 and 6 s), each one send whose whole exchange has
  // 120 s. `progress` gets the share of chunks done after each accepted chunk. Answers the last
  // chunk's reply, the first refusal, or a failure map. `bytes` is not needed: the chunks always
  // come from the file.
  static QCoro::Task<ApiReply> upload(qint64 audiobookId, QString path, QString name, QString title,
                                      std::function<void(double)> progress,
                                      std::optional<QByteArray> bytes = std::nullopt);
  // Multipart forms with one "cover_image" file part, each sent once, the whole exchange within
  // 90 s. `fields` is an object of text fields, sent in its order.
  static QCoro::Task<ApiReply> createStandalone(QByteArray coverBytes, QString fileName, Json fields);
  static QCoro::Task<ApiReply> updateCover(qint64 audiobookId, QByteArray coverBytes, QString fileName);

  // ---- pieces, public for tests ----
  static QCoro::Task<ApiReply> _post(QString endpoint, Json params);
  static QCoro::Task<ApiReply> _multipart(QList<QPair<QString, QString>> fields, QByteArray bytes,
                                          QString fileName);
  // 24 lowercase hexadecimal digits from the system's secure random source.
  static QString _uploadId();
  // The address a chapter streams from: the API's audio_stream.php with the chapter id as `ch`.
  static QString chapterStreamUrl(const Json& chapterId);
  // Forgets the published list and the time of its last refresh, as a restart would.
  static void resetForTests();
};

// A duration as m:ss below one hour, else h:mm:ss, in Bengali digits; negative gives ০:০০.
QString bnClock(std::chrono::milliseconds d);
// Whole seconds as hours and minutes with long ("ঘণ্টা", "মিনিট") or short ("ঘ", "মি") unit words.
QString bnDuration(qint64 seconds, bool shortForm = false);
