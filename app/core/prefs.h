#pragma once
// The preferences store: one typed JSON file, kept in memory, written atomically (mode 0600) on
// every change. Keys are opaque text. Reads never fail; a failed write is reported and ignored.
// Temporary files a killed write left beside the store are removed when it is opened.
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <optional>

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
  // memory at once. For the offline reply cache, whose large copies would hold the event loop.
  void setWritesInBackground(bool on) { background_ = on; }

  // Test hook: makes every later write fail as a full disk would.
  void setFailWrites(bool fail) { failWrites_ = fail; }

  // Temporary files younger than this are left alone (another instance may be writing).
  static constexpr qint64 kLeftoverAgeSecs = files::kLeftoverAgeSecs;

 private:
  void removeLeftovers() const;
  bool save();
  static bool write(const QString& path, const Json& data);
  QString path_;
  Json data_ = Json::object();
  bool clean_ = true;
  bool failWrites_ = false;
  bool background_ = false;
  // The newest state handed to the worker: an older one still queued is not written.
  std::shared_ptr<std::atomic<quint64>> saves_ = std::make_shared<std::atomic<quint64>>(0);
};
