#pragma once
// Audiobook chapters kept on disk, so that a listener who owns a book can hear it without a
// connection: one folder "vlm_audio" in the app-data folder, an index under "ab_offline", and two
// notifiers (saved books, running downloads). Everything runs on the UI thread.
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/notifier.h"

// One saved audiobook; the fields bear the names of their stored keys.
struct OfflineAudioBook {
  qint64 s = 0;             // story id
  QString t;                // title
  QString a;                // author
  QString c;                // cover URL
  QMap<qint64, QString> f;  // chapter id → full path of the saved file
  qint64 b = 0;             // bytes written for this book

  // Nothing when the story id reads below 1.
  static std::optional<OfflineAudioBook> fromMap(const Json& m);
  Json toMap() const;
  bool operator==(const OfflineAudioBook&) const = default;
};

// The saved books by story id, in the order of the stored index.
class OfflineAudioIndex {
 public:
  const OfflineAudioBook* find(qint64 storyId) const;
  bool contains(qint64 storyId) const { return find(storyId) != nullptr; }
  // Replaces the story's entry in its place, or adds it last.
  void put(OfflineAudioBook book);
  void erase(qint64 storyId);
  const QList<OfflineAudioBook>& entries() const { return entries_; }
  qsizetype size() const { return entries_.size(); }
  bool operator==(const OfflineAudioIndex&) const = default;

 private:
  QList<OfflineAudioBook> entries_;
};

class AudioOfflineService {
 public:
  AudioOfflineService() = delete;

  static inline const QString kIndexKey = QStringLiteral("ab_offline");
  static constexpr qint64 kSilenceLimitMs = 60'000;
  // A chapter shorter than this is no chapter (an error page, a stub): not kept.
  static constexpr qint64 kMinChapterBytes = 64;

  static Notifier<OfflineAudioIndex> books;
  // Story id → share done (0.0 to 1.0); an entry exactly while a download of the story runs.
  static Notifier<QMap<qint64, double>> progress;

  // Reads the index once per run, keeping only chapters whose files are ours and still exist, then
  // deletes the files of our naming that no entry owns (".part" files included).
  static QCoro::Task<> load();
  static bool isSaved(qint64 storyId);
  // The saved file of a chapter when it is one of ours and exists now.
  static std::optional<QString> fileFor(qint64 storyId, qint64 chapterId);
  // Saves every (chapter id, stream URL) in order; nothing when all are saved, else a message. A
  // chapter is saved only when its body is whole: the announced length, or without one a clean end
  // with at least one byte.
  static QCoro::Task<std::optional<QString>> download(qint64 storyId, QString title, QString author,
                                                      QString cover, QList<QPair<qint64, QString>> chapters);
  // Stops a running download of the story at once.
  static void cancel(qint64 storyId);
  // Cancels a running download of the story, drops its entry (the stored index first), then deletes
  // its files, ".part" files and unrecorded chapters included.
  static QCoro::Task<> remove(qint64 storyId);
  // "৫০.০ MB", "১৫০ MB".
  static QString sizeLabel(qint64 bytes);

  // ---- pieces, public for tests ----
  // The folder, created when missing; empty when it cannot be made.
  static QString _dir();
  // Whether a path names the chapter's file inside the folder ("s<story>_c<chapter>.m4a" or ".mp3").
  static bool _isOwnFile(const QString& path, qint64 storyId, qint64 chapterId);
  static void _save();
  static void _setProgress(qint64 storyId, double value);
  static void _clearProgress(qint64 storyId);
  // Tests: the folder under which "vlm_audio" lives (empty: the app-data folder), and a fresh run.
  static void _useBaseFolderForTests(const QString& folder);
  static void resetForTests();
};
