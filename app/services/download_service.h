#pragma once
// The reader's offline books. Stand-in until the offline reader lands: the list stays empty and
// load() completes at once, never failing towards its caller.
#include <QList>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/notifier.h"

// One book kept for offline reading (its index entry).
struct DownloadedBook {
  Json entry = Json::object();
  bool operator==(const DownloadedBook& o) const { return entry == o.entry; }
};

class DownloadService {
 public:
  DownloadService() = delete;
  // The current user's offline books.
  static Notifier<QList<DownloadedBook>> books;
  // Reads the current user's offline index when the user changed since the last load.
  static QCoro::Task<> load();
};
