#pragma once
// Where the episode reader gets its book: the user's offline copy when it holds the part, else a
// copy fetched earlier in this run, else the service's whole-book endpoint. Also finds the story
// of a part when the opener knows only the part.
#include <QString>
#include <deque>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"

// A book to read, in the offline file's shape: {story, parts, ...}; or why there is none.
struct ReaderBookAnswer {
  bool ok = false;
  QString message;
  qint64 storyId = 0;
  Json book = Json::object();
  bool fromCopy = false;  // the user's offline copy
  bool damaged = false;   // the offline copy is listed but cannot be read, and the service did not answer
};

class ReaderBooks {
 public:
  ReaderBooks() = delete;
  static constexpr int kCacheSize = 3;
  static inline const QString kNoStory = QStringLiteral("গল্প খুঁজে পাওয়া যায়নি");
  static inline const QString kDamaged =
      QStringLiteral("এই বইয়ের অফলাইন কপিটি নষ্ট হয়ে গেছে, পড়া যাচ্ছে না। আবার ডাউনলোড করে নিন।");

  // The story of a part: from the offline index's part_ids, else from continue-reading
  // (`next_episode_id` = the part). A failed continue-reading request answers its message.
  static QCoro::Task<ReaderBookAnswer> findStory(qint64 partId);
  // The book of a story for reading part `partId` (0: any part).
  static QCoro::Task<ReaderBookAnswer> open(qint64 storyId, qint64 partId);

  static bool holdsPart(const Json& book, qint64 partId);

  // The last books fetched this run, newest last, per user key.
  struct Cached {
    QString userKey;
    qint64 storyId = 0;
    Json book;
  };
  static inline std::deque<Cached> _cache;
  static void resetForTests() { _cache.clear(); }
};
