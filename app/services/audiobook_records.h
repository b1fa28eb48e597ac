#pragma once
// The plain records of audiobook listening and their stored forms. Every reader of audiobook data
// goes through these rules: integers must read as whole numbers (42.0 and 12.5 give 0), flags are
// set only by JSON true, and a bad value falls back to its default instead of failing.
#include <QList>
#include <QString>
#include <optional>

#include "core/json.h"

// The reading rules every audiobook record uses (and the offline index too): integers by
// wholeNumberOf, flags by isTrue, and text by abText.
// Text read: the text form; null (or an absent key) gives the fallback.
inline QString abText(const Json& v, const QString& fallback = {}) {
  return v.is_null() ? fallback : textForm(v);
}

// One chapter of an audiobook.
struct AbChapter {
  qint64 id = 0;
  qint64 n = 0;
  qint64 durationSec = 0;  // under 1 when the service gives no length
  qint64 limitSec = 0;     // above 0: only the first limitSec seconds may be heard
  QString title;
  bool locked = false;
  bool sample = false;
  std::optional<QString> url;  // stream address without the session token

  static AbChapter fromMap(const Json& m);
  bool operator==(const AbChapter&) const = default;
};

// The audiobook of a story as the service describes it to this listener.
struct AbBook {
  qint64 storyId = 0;
  QString storyTitle;
  QString authorName;
  QString coverUrl;
  QString narrator;
  QString kind = QStringLiteral("book");  // "book" or "standalone"
  bool chaptered = true;
  QString saleMode = QStringLiteral("bundle");  // "bundle" or "separate"
  qint64 audioPrice = 0;
  bool fullAccess = false;
  bool isPaidStory = false;
  qint64 bookPrice = 0;
  qint64 totalSec = 0;
  qint64 freeMinutes = 0;
  bool hasEbook = false;
  QList<AbChapter> chapters;

  static AbBook fromMap(const Json& m);
  // The cached form: fixed keys in a fixed order; reading it back gives an equal record.
  Json toCache() const;

  bool standalone() const { return kind == QLatin1String("standalone"); }
  bool buyAudioSeparately() const { return saleMode == QLatin1String("separate") && !standalone(); }
  qint64 buyPrice() const { return buyAudioSeparately() ? audioPrice : bookPrice; }
  // Chapters, in book order, that are not locked and have a stream address.
  QList<AbChapter> openChapters() const;

  bool operator==(const AbBook&) const = default;
};

// One entry of the recently heard list; the fields bear the names of their stored keys.
struct AbRecent {
  qint64 s = 0;   // story id
  qint64 i = 0;   // chapter index within the book's chapters
  qint64 m = 0;   // position within that chapter, ms
  qint64 T = 0;   // total seconds of the book
  qint64 d = 0;   // seconds heard
  qint64 at = 0;  // time of the save, ms since the epoch
  QString t;      // title
  QString a;      // author
  QString c;      // cover URL

  // Nothing when the story id reads below 1.
  static std::optional<AbRecent> fromMap(const Json& m);
  Json toMap() const;

  qint64 leftSec() const;
  double progress() const;

  bool operator==(const AbRecent&) const = default;
};

// The summary of one published audiobook, held per story id by AudiobookApi::publishedIds.
struct AudioInfo {
  qint64 seconds = 0;
  qint64 chapters = 0;
  QString mode = QStringLiteral("bundle");
  qint64 price = 0;
  QString kind = QStringLiteral("book");
  qint64 free = 0;  // free listening minutes

  static AudioInfo fromMap(const Json& m);
  // One entry of the published list's `books` object: the key read as the story id (skipped when
  // not above 0), the value read as the summary (skipped when not an object).
  static std::optional<std::pair<qint64, AudioInfo>> fromEntry(const std::string& key, const Json& value);

  bool operator==(const AudioInfo&) const = default;
};

// A listening position: chapter index (all chapters counted, locked ones too) and milliseconds.
struct AbPosition {
  qint64 chapter = 0;
  qint64 ms = 0;
  bool operator==(const AbPosition&) const = default;
};

// The three preference entries in which the player keeps a cached book, a position and the
// recently heard list. Each holds JSON (or position) text; an entry that cannot be decoded counts
// as absent.
namespace abstore {

inline constexpr int kRecentMax = 12;
inline const QString kRecentKey = QStringLiteral("ab_recent");
QString bookKey(qint64 storyId);      // "ab_book_" + id
QString positionKey(qint64 storyId);  // "ab_pos_" + id

// The text forms.
std::optional<AbBook> parseBook(const QString& text);
AbPosition parsePosition(const QString& text);
QString positionText(const AbPosition& p);
// Nothing when the text is not a JSON list; else its readable entries in stored order.
std::optional<QList<AbRecent>> parseRecents(const QString& text);
QString recentsText(const QList<AbRecent>& list);

// Reads from the main preferences store.
std::optional<AbBook> cachedBook(qint64 storyId);
std::optional<AbPosition> position(qint64 storyId);
// The recently heard list of the signed-in user (or of guests) on this device.
QString recentKey();
std::optional<QList<AbRecent>> recents();

}  // namespace abstore
