#pragma once
// The preferences store: one typed JSON file, kept in memory, written atomically (mode 0600) on
// every change. Keys are opaque text. Reads never fail; a failed write is reported and ignored.
// Temporary files a killed write left beside the store are removed when it is opened.
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files.h"
#include "json.h"

class Prefs {
 public:
  explicit Prefs(QString filePath);

  // The main store and the offline reply cache, in the app-data folder.
  static Prefs& main();
  static Prefs& netCache();
  // Points both shared stores at files in another folder (tests) and reloads them.
  static void useFolder(const QString& folder);

  const QString& path() const { return path_; }
  // False when the file exists but could not be read or parsed at the last load.
  bool loadedCleanly() const { return clean_; }
  void reload();

  bool contains(const QString& key) const;
  const Json& get(const QString& key) const;  // null when absent
  // The value itself, kept alive by its holder past later changes to the store (null when absent).
  std::shared_ptr<const Json> share(const QString& key) const;
  std::optional<bool> getBool(const QString& key) const;
  std::optional<qint64> getInt(const QString& key) const;
  std::optional<double> getDouble(const QString& key) const;
  std::optional<QString> getString(const QString& key) const;
  std::optional<QStringList> getStringList(const QString& key) const;
  QStringList keys() const;

  bool set(const QString& key, Json value);
  bool setBool(const QString& key, bool v) { return set(key, Json(v)); }
  bool setInt(const QString& key, qint64 v) { return set(key, Json(v)); }
  bool setDouble(const QString& key, double v) { return set(key, Json(v)); }
  bool setString(const QString& key, const QString& v) { return set(key, json::of(v)); }
  bool setStringList(const QString& key, const QStringList& v) { return set(key, json::ofList(v)); }
  bool remove(const QString& key);
  bool clear();

  // Writes the file on the background worker, in order, the newest state last; reads answer from
  // memory at once. For the offline reply cache, whose large copies would hold the event loop: what
  // the worker is handed shares the values, so a change copies none of them.
  void setWritesInBackground(bool on) { background_ = on; }

  // One stored value, shared with the writes on their way to the file.
  struct Entry {
    std::string key;
    std::shared_ptr<const Json> value;
  };
  using Entries = std::vector<Entry>;
  // The file's text for these entries, in their order: the compact JSON object json::dump makes.
  static QByteArray textOf(const Entries& entries);

  // Test hook: makes every later write fail as a full disk would.
  void setFailWrites(bool fail) { failWrites_ = fail; }

  // Temporary files younger than this are left alone (another instance may be writing).
  static constexpr qint64 kLeftoverAgeSecs = files::kLeftoverAgeSecs;

 private:
  void removeLeftovers() const;
  bool save();
  Entries::iterator find(const std::string& key);
  Entries::const_iterator find(const std::string& key) const;
  static bool write(const QString& path, const Entries& entries);
  QString path_;
  // In the order the keys were first written, as the file keeps them.
  Entries entries_;
  bool clean_ = true;
  bool failWrites_ = false;
  bool background_ = false;
  // The newest state handed to the worker: an older one still queued is not written.
  std::shared_ptr<std::atomic<quint64>> saves_ = std::make_shared<std::atomic<quint64>>(0);
};
