#pragma once
// Public-domain authors: classic writers without an account, whom staff manage and in whose name
// stories are submitted. A record (`id`, `name`, `bio`, `lifespan`, `is_verified`,
// `profile_picture_url`, `story_count`, `approved_count`) travels exactly as the service sent it.
#include <QByteArray>
#include <QSet>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/notifier.h"
#include "services/api_reply.h"

class PdAuthorApi {
 public:
  PdAuthorApi() = delete;
  // A save waits this long for the answer to begin, and then as long for each stretch of its body.
  static constexpr qint64 kSaveHeadMs = 60'000;
  static constexpr qint64 kSaveIdleMs = 60'000;

  // One page of authors whose name matches q (all for an empty q), from `offset` rows on:
  // `authors`, `has_more`, `total`. Any failure, a reply that is no JSON object included, gives the
  // failure reply.
  static QCoro::Task<ApiReply> list(QString q, qint64 offset = 0);
  // One author with the stories filed under them: `author`, `stories`.
  static QCoro::Task<ApiReply> get(qint64 id);
  // Deletes an author; the service refuses one who has stories.
  static QCoro::Task<ApiReply> remove(qint64 id);
  // Stores an author (id 0 creates one) as one multipart form, the photo only when bytes are given;
  // the reply's `author` is the stored record. Sent once, never retried.
  static QCoro::Task<ApiReply> save(qint64 id, QString name, QString bio, QString lifespan, bool verified,
                                    std::optional<QByteArray> photo, QString photoName);

  // A record's `id` read from its text form; absent or not a whole number gives 0 (not stored yet).
  static qint64 idOf(const Json& record);
  // The gold tick: only the JSON value true counts (1 and "1" do not).
  static bool isVerified(const Json& record);
  // The picked file's name as the photo part carries it: the base name without quotes, backslashes,
  // line breaks or other control characters; "author.jpg" when nothing is left.
  static QString safePhotoName(const QString& picked);
};

// The run-wide set of public-domain author names behind the gold tick: kept in the preferences
// store and asked for once per run.
class PdAuthors {
 public:
  PdAuthors() = delete;
  static inline const QString kPrefsKey = QStringLiteral("pd_author_names_v1");
  static inline const QString kEndpoint = QStringLiteral("pd_author_names.php");

  // The trimmed public-domain author names; each update replaces the whole set and tells every
  // listener, also when the contents did not change.
  static Notifier<QSet<QString>> names;

  // First call of the run only: the cached names, then the service's. Never fails.
  static QCoro::Task<> init();
  // True when the trimmed name is in the current set.
  static bool isPdName(const QString& name);
  // Replaces the set from a decoded reply; ignores anything but a JSON object. False when `names`
  // is present but not a list (the caller swallows it and keeps what it had).
  static bool _apply(const Json& reply);
  // Tests: forget the once-per-run flag and the names.
  static void resetForTests();

 private:
  static bool started_;
};
