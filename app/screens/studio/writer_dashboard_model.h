#pragma once
// What the writer dashboard shows: the writer's figures and stories, the stored copy shown first,
// each story's review status, and the filter, search and counters that choose and count them.
#include <QColor>
#include <QList>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"

// The label and colour of a story's status.
struct WriterStatusInfo {
  QString label;
  QColor colour;
};

// What one load obtained: each part only when its reply brought it.
struct WriterDashFetch {
  std::optional<Json> stats;
  std::optional<QList<Json>> stories;
  bool complete() const { return stats && stories; }
};

class WriterDashboardModel {
 public:
  static inline const QString kCachePrefix = QStringLiteral("writer_dash_cache_v2_");

  bool loading = true;
  Json stats = Json{{"total", 0}, {"pending", 0}, {"approved", 0}};
  QList<Json> stories;
  bool cacheShown = false;
  QString filterKey = QStringLiteral("all");
  QString search;

  // "revision", "rejected", "published", "published_pending" or "review".
  static QString statusOf(const Json& story);
  static WriterStatusInfo statusInfo(const QString& status, bool dark);
  // A missing `exclusive_chosen` counts as chosen; any other value than a set flag leaves it open.
  static bool exclusiveChosen(const Json& story);
  static bool isExclusive(const Json& story);

  bool passesFilter(const Json& story) const;
  bool passesSearch(const Json& story) const;
  QList<Json> visible() const;
  int revisionCount() const;
  int exclusivePending() const;
  // The stories in revision, in list order, whatever the filter and search.
  QList<Json> revisionStories() const;
  qint64 stat(const char* key) const { return asInt(json::at(stats, key)); }
  bool hasReaders() const { return stats.is_object() && stats.contains("readers"); }

  // The stored copy's key: the prefix and the signed-in user's id, or 0.
  static QString cacheKey();
  // Shows the stored copy when there is a readable one; true when it did.
  bool loadFromCache();
  void saveCache() const;

  // The skeleton comes back only while nothing has been shown.
  void beginLoad();
  // The dashboard endpoint, else both older endpoints together.
  static QCoro::Task<WriterDashFetch> fetch();
  // The parts obtained replace the shown ones; a complete load is stored.
  void apply(const WriterDashFetch& fetched);

  // The stats object of a reply, or none when it is not an object.
  static std::optional<Json> statsOf(const Json& v);
  // The story objects of a reply's list, or none when it is not a list.
  static std::optional<QList<Json>> storiesOf(const Json& v);
};
