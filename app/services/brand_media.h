#pragma once
// Pictures the first-run pages can show without waiting for the network: cover addresses of
// popular and new books, and portraits of public-domain authors. Both lists start from the copies
// the last run stored and are refreshed in the background; nothing here ever fails loudly.
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/notifier.h"
#include "core/single_flight.h"
#include "services/api_reply.h"

struct BrandAuthor {
  QString name;      // may be empty
  QString photoUrl;  // never empty in a published list
  bool operator==(const BrandAuthor&) const = default;
};

class BrandMedia {
 public:
  static constexpr int kMaxCovers = 28;
  static constexpr int kMinCovers = 6;
  static constexpr int kAuthorLimit = 8;
  static constexpr qint64 kRefreshLimitMs = 12'000;
  static inline const QString kCoversKey = QStringLiteral("brand_covers");
  static inline const QString kAuthorsKey = QStringLiteral("brand_pd_authors");

  static Notifier<QStringList> covers;
  static Notifier<QList<BrandAuthor>> pdAuthors;

  // Reads the stored copies once per run; later calls return at once.
  static QCoro::Task<> loadCached();
  // Asks the service for fresh lists; a call while one runs joins it.
  static QCoro::Task<> refresh();
  static bool refreshing() { return flight_.running(); }

  // ---- the pieces, public for tests ----
  // Cover addresses of the "stories" lists in order, each once; nullopt when a list is not an array.
  static std::optional<QStringList> _coversOf(const ApiReply& topRated, const ApiReply& fresh);
  // Authors with a portrait, in order; nullopt when "authors" is not an array.
  static std::optional<QList<BrandAuthor>> _authorsOf(const ApiReply& reply);
  static inline bool _cacheLoaded = false;
  // Forgets the run's state (lists, the loaded flag, a refresh in flight); the store is kept.
  static void _resetForTests();

 private:
  static QCoro::Task<> run();
  static inline SingleFlight<void> flight_;
};
