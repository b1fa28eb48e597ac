#pragma once
// Whole books kept for offline reading, per user on this device. Each book is one file
// "vlm_books/u<uid>_s<story>.vlb" in the app-data folder, scrambled with a key of this install and
// the user, so a copied file is not readable as text elsewhere. This stops casual copying, nothing
// more: whoever holds the preferences file holds the install key. The index of each user is a JSON
// array under "vellumo_downloads_" + user key, newest first.
#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/notifier.h"

// One book kept for offline reading: its index entry (id, story_title, author_name, cover_url,
// cover_thumb_url, pricing_type, downloaded_at, saved_at, part_ids).
struct DownloadedBook {
  Json entry = Json::object();
  qint64 id() const;
  bool operator==(const DownloadedBook& o) const { return entry == o.entry; }
};

// The answer of a download: shown as it stands.
struct DownloadAnswer {
  bool success = false;
  QString message;
};

class DownloadService {
 public:
  DownloadService() = delete;

  // The current user's offline books, newest first.
  static Notifier<QList<DownloadedBook>> books;
  // Story ids whose download is running.
  static inline Notifier<QSet<qint64>> inProgress{QSet<qint64>{}};
  // The user key the list in memory was loaded for.
  static inline std::optional<QString> _owner;

  static inline const QString kIndexPrefix = QStringLiteral("vellumo_downloads_");
  static inline const QString kInstallKeyPref = QStringLiteral("vl_book_key_v1");

  // Reads the current user's index when the user key changed since the last load; entries whose
  // file is gone are dropped (and the index saved), the user's files without an entry deleted.
  static QCoro::Task<> load();
  static bool isDownloaded(const Json& storyId);
  // Fetches the whole book for the signed-in user, writes its file and puts its entry first.
  static QCoro::Task<DownloadAnswer> download(qint64 storyId);
  // Drops the story's entry and saves the index, then deletes its file (errors ignored).
  static QCoro::Task<> remove(qint64 storyId);
  // The current user's copy: {story, parts, downloaded_at}; nothing for a missing, foreign or
  // damaged file.
  static std::optional<Json> readBook(qint64 storyId);
  // Removes every book this device keeps for that user (files and index): the account is gone.
  static void forgetUser(const QString& userKey);

  // ---- pieces, public for tests ----
  static QString _indexKey(const QString& userKey) { return kIndexPrefix + userKey; }
  // The user key as it appears in file names: all digits as they are, else 16 hex digits of SHA-1.
  static QString _fileUid(const QString& userKey);
  // The folder of the offline books as it would be named (nothing is made).
  static QString folderPath();
  static QString _dir();
  static QString _filePath(const QString& userKey, qint64 storyId);
  // "VLB1", nonce, the scrambled bytes, SHA-256 of the plain bytes.
  static QByteArray _scramble(const QByteArray& plain, const QByteArray& installKey, const QString& userKey,
                              qint64 storyId, const QByteArray& nonce);
  static std::optional<QByteArray> _unscramble(const QByteArray& file, const QByteArray& installKey,
                                               const QString& userKey, qint64 storyId);
  // 32 random bytes made once per install and kept in the preferences.
  static QByteArray _installKey();
  static QList<DownloadedBook> _readIndex(const QString& userKey);
  static bool _writeIndex(const QString& userKey, const QList<DownloadedBook>& list);

  // Tests: the folder under which "vlm_books" lives (empty: the app-data folder), and a fresh run.
  static void _useBaseFolderForTests(const QString& folder);
  static void resetForTests();
};
