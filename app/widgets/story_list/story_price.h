#pragma once
// Price label and page count of a story entry, and the page counts this device measured.
// Pure logic over the story's JSON map: no widget code here.
#include <QString>
#include <optional>

#include "core/json.h"

// True exactly when the story's "pricing_type" is "পেইড".
bool storyIsPaid(const Json& story);
// "ফ্রি", "পেইড" (paid without a usable price) or "৳" + the price in Bengali digits.
QString storyPriceLabel(const Json& story);
// The remembered page count of the story when above 0, else its "total_pages".
qint64 storyPages(const Json& story);
// The story's "book_price" read as a whole number; 0 when missing or not one.
qint64 storyPrice(const Json& story);
// The signed-in user wrote the story (its "writer_user_id" has the text of the user's id).
bool storyIsOwn(const Json& story);
// The reader may not read or listen to the story yet: not own; "has_access" decides when present;
// else bought opens it; else a paid story with a price above 0 is locked.
bool storyLocked(const Json& story);

// Page counts measured by the reader on this device, oldest first, at most kMax after each
// change, kept in the preferences under kPrefKey.
class PageCountMemory {
 public:
  PageCountMemory() = delete;
  static constexpr int kMax = 600;
  static inline const QString kPrefKey = QStringLiteral("vl_page_counts_v1");

  // The remembered count of a story, if any. Loads nothing.
  static std::optional<qint64> get(qint64 storyId);
  // Reads the stored memory once per run; later calls return at once.
  static void ensure();
  // Records a measured count (newest), trims the oldest past kMax and stores the whole memory.
  static void set(qint64 storyId, qint64 pages);

  // Ids oldest first (tests and diagnostics).
  static QList<qint64> ids();
  // Forgets this run's memory and the loaded flag, as a restart would (tests).
  static void resetForTests();
};
