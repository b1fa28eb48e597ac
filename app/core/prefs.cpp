/*
 * Keeps a JSON object in memory as an ordered list of keys with shared, immutable values, and
 * rewrites the whole file after a change. Opening a store clears old temporary files, then loads
 * it; the typed getters read from memory and give nothing on a type mismatch. Changes go through
 * save, which either writes at once or queues a snapshot for the background worker. The two shared
 * stores are created on first use.
 */
#include "prefs.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <memory>

#include "core/background.h"
#include "core/files.h"

namespace {
QString appDataFolder() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (dir.isEmpty()) dir = QDir::homePath() + QStringLiteral("/.vellumo");
  return dir;
}
std::unique_ptr<Prefs>& mainSlot() {
  static std::unique_ptr<Prefs> p;
  return p;
}
std::unique_ptr<Prefs>& cacheSlot() {
  static std::unique_ptr<Prefs> p;
  return p;
}
}  // namespace

// A kill during a write leaves the atomic writer's temporary file behind for ever: such leftovers go
// at start, ours and the "prefs.json.XXXXXX" of the writer earlier versions used. A young one may
// belong to another instance writing right now.
void Prefs::removeLeftovers() const {
  const QFileInfo target(path_);
  QDir dir = target.absoluteDir();
  if (!dir.exists()) return;
  files::removeLeftovers(dir.absolutePath());
  static const QRegularExpression suffix(QStringLiteral("^[A-Za-z0-9]{6}$"));
  // With "prefs.json" the prefix is "prefs.json.": "prefs.json.a1B2c3" passes the glob and the
  // pattern, while "prefs.json.12-345" passes only the glob, since its tail holds a dash.
  const QString prefix = target.fileName() + u'.';
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const auto entries = dir.entryInfoList({prefix + QStringLiteral("??????")}, QDir::Files | QDir::Hidden);
  for (const QFileInfo& f : entries) {
    if (!suffix.match(f.fileName().mid(prefix.size())).hasMatch()) continue;
    // A file dated in the future gives a negative age, so it counts as young and stays.
    if (f.lastModified().toUTC().secsTo(now) < kLeftoverAgeSecs) continue;
    if (!QFile::remove(f.absoluteFilePath())) qDebug() << "prefs: a leftover temporary file stays";
  }
}

Prefs::Prefs(QString filePath) : path_(std::move(filePath)) {
  removeLeftovers();
  reload();
}

Prefs& Prefs::main() {
  auto& p = mainSlot();
  if (!p) p = std::make_unique<Prefs>(appDataFolder() + QStringLiteral("/prefs.json"));
  return *p;
}

Prefs& Prefs::netCache() {
  auto& p = cacheSlot();
  if (!p) {
    p = std::make_unique<Prefs>(appDataFolder() + QStringLiteral("/net_cache.json"));
    p->setWritesInBackground(true);
  }
  return *p;
}

// Replacing the slots destroys the previous stores, so references obtained earlier from main() or
// netCache() must not be used afterwards. Queued writes of the old cache hold their own path and
// values and do not need the old object.
void Prefs::useFolder(const QString& folder) {
  mainSlot() = std::make_unique<Prefs>(folder + QStringLiteral("/prefs.json"));
  cacheSlot() = std::make_unique<Prefs>(folder + QStringLiteral("/net_cache.json"));
  cacheSlot()->setWritesInBackground(true);
}

// A missing file is a clean, empty store. One that cannot be opened, or whose JSON is not an
// object, also leaves the store empty but clears clean_, which lets callers tell the two apart.
void Prefs::reload() {
  // A write still on its way is on disk before the file is read.
  background::waitIdle();
  entries_.clear();
  clean_ = true;
  QFile f(path_);
  if (!f.exists()) return;
  if (!f.open(QIODevice::ReadOnly)) {
    clean_ = false;
    return;
  }
  auto parsed = json::parse(f.readAll());
  if (parsed && parsed->is_object()) {
    entries_.reserve(parsed->size());
    for (auto it = parsed->begin(); it != parsed->end(); ++it)
      entries_.push_back({it.key(), std::make_shared<const Json>(std::move(it.value()))});
  } else {
    clean_ = false;
    qDebug() << "prefs: unreadable store" << path_;
  }
}

Prefs::Entries::iterator Prefs::find(const std::string& key) {
  return std::find_if(entries_.begin(), entries_.end(), [&key](const Entry& e) { return e.key == key; });
}

Prefs::Entries::const_iterator Prefs::find(const std::string& key) const {
  return std::find_if(entries_.cbegin(), entries_.cend(), [&key](const Entry& e) { return e.key == key; });
}

bool Prefs::contains(const QString& key) const { return find(key.toStdString()) != entries_.cend(); }

// The reference points at the shared value, not into the vector, so adding other keys leaves it
// valid. Rewriting or removing this key, or reloading, can free the value; use share() to hold it
// longer.
const Json& Prefs::get(const QString& key) const {
  const auto it = find(key.toStdString());
  return it == entries_.cend() ? json::null() : *it->value;
}

std::shared_ptr<const Json> Prefs::share(const QString& key) const {
  const auto it = find(key.toStdString());
  return it == entries_.cend() ? nullptr : it->value;
}

std::optional<bool> Prefs::getBool(const QString& key) const {
  const Json& v = get(key);
  if (v.is_boolean()) return v.get<bool>();
  return std::nullopt;
}

// Only JSON integers count: 3 is read, while 3.0 and "3" give nullopt. An unsigned value above the
// signed range comes back as 0 through asInt.
std::optional<qint64> Prefs::getInt(const QString& key) const {
  const Json& v = get(key);
  if (v.is_number_integer() || v.is_number_unsigned()) return asInt(v);
  return std::nullopt;
}

std::optional<double> Prefs::getDouble(const QString& key) const {
  const Json& v = get(key);
  if (v.is_number()) return asDouble(v);
  return std::nullopt;
}

std::optional<QString> Prefs::getString(const QString& key) const {
  const Json& v = get(key);
  if (v.is_string()) return asText(v);
  return std::nullopt;
}

// One element that is not text rejects the whole list, so a partial list is never returned; an
// empty array gives an empty list, not nullopt.
std::optional<QStringList> Prefs::getStringList(const QString& key) const {
  const Json& v = get(key);
  if (!v.is_array()) return std::nullopt;
  QStringList out;
  for (const auto& e : v) {
    if (!e.is_string()) return std::nullopt;
    out << asText(e);
  }
  return out;
}

QStringList Prefs::keys() const {
  QStringList out;
  for (const Entry& e : entries_) out << QString::fromStdString(e.key);
  return out;
}

bool Prefs::set(const QString& key, Json value) {
  std::string k = key.toStdString();
  // A fresh value replaces the old handle instead of changing it in place, because queued
  // snapshots and holders from share() may still be reading the old one.
  auto shared = std::make_shared<const Json>(std::move(value));
  // A key written again keeps its place in the file.
  if (const auto it = find(k); it != entries_.end())
    it->value = std::move(shared);
  else
    entries_.push_back({std::move(k), std::move(shared)});
  // The result tells only about saving: after a failure the new value still stands in memory.
  return save();
}

bool Prefs::remove(const QString& key) {
  const auto it = find(key.toStdString());
  // An absent key counts as success and causes no write.
  if (it == entries_.end()) return true;
  entries_.erase(it);
  return save();
}

bool Prefs::clear() {
  entries_.clear();
  return save();
}

// In background mode true means only that the write was queued; a later failure there does not
// reach the caller.
bool Prefs::save() {
  if (failWrites_) return false;
  if (background_) {
    // The keys and the values' handles: the values themselves stay shared, never written to.
    auto state = std::make_shared<const Entries>(entries_);
    // Each save takes the next number, and a task writes only if its number is still the newest.
    // If three saves are queued before the worker starts, tasks 1 and 2 return and task 3 writes.
    // The counter is shared and the task captures no "this", so it can outlive the store.
    const quint64 mine = ++*saves_;
    background::post([path = path_, state, saves = saves_, mine]() {
      if (saves->load() != mine) return;  // a newer state follows in the queue
      write(path, *state);
    });
    return true;
  }
  return write(path_, entries_);
}

// Entries a = 1 and b = "x" become {"a":1,"b":"x"}. Building the text by hand avoids copying the
// shared values into one Json object first.
QByteArray Prefs::textOf(const Entries& entries) {
  // What nlohmann's compact dump of the object writes: each key as a JSON string, its value after.
  const auto text = [](const Json& v) { return v.dump(-1, ' ', false, Json::error_handler_t::replace); };
  QByteArray out;
  out.append('{');
  for (const Entry& e : entries) {
    // Only the opening brace is there before the first entry, so a size above 1 means a comma is
    // due.
    if (out.size() > 1) out.append(',');
    // Dumping the key as a JSON string adds the quotes and escapes that a raw append would miss.
    const std::string key = text(Json(e.key));
    out.append(key.data(), qsizetype(key.size()));
    out.append(':');
    const std::string value = text(*e.value);
    out.append(value.data(), qsizetype(value.size()));
  }
  out.append('}');
  return out;
}

bool Prefs::write(const QString& path, const Entries& entries) {
  // The folder may not exist yet, as before the first save, so it is created ahead of the file.
  QDir().mkpath(QFileInfo(path).absolutePath());
  if (files::writeAtomically(path, textOf(entries), files::Folder::Own,
                             QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
    qDebug() << "prefs: write failed" << path;
    return false;
  }
  return true;
}
