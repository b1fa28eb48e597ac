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
};

class ReaderBooks {
 public:
  ReaderBooks() = delete;
  static constexpr int kCacheSize = 3;
  static inline const QString kNoStory = QStringLiteral("গল্প খুঁজে পাওয়া যায়নি");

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
