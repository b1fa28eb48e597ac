#include "prefs.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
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
  const QString prefix = target.fileName() + u'.';
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const auto entries = dir.entryInfoList({prefix + QStringLiteral("??????")}, QDir::Files | QDir::Hidden);
  for (const QFileInfo& f : entries) {
    if (!suffix.match(f.fileName().mid(prefix.size())).hasMatch()) continue;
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

void Prefs::useFolder(const QString& folder) {
  mainSlot() = std::make_unique<Prefs>(folder + QStringLiteral("/prefs.json"));
  cacheSlot() = std::make_unique<Prefs>(folder + QStringLiteral("/net_cache.json"));
  cacheSlot()->setWritesInBackground(true);
}

void Prefs::reload() {
  // A write still on its way is on disk before the file is read.
  background::waitIdle();
  data_ = Json::object();
  clean_ = true;
  QFile f(path_);
  if (!f.exists()) return;
  if (!f.open(QIODevice::ReadOnly)) {
    clean_ = false;
    return;
  }
  auto parsed = json::parse(f.readAll());
  if (parsed && parsed->is_object()) {
    data_ = std::move(*parsed);
  } else {
    clean_ = false;
    qDebug() << "prefs: unreadable store" << path_;
  }
}

bool Prefs::contains(const QString& key) const { return data_.contains(key.toStdString()); }

const Json& Prefs::get(const QString& key) const { return json::at(data_, key); }

std::optional<bool> Prefs::getBool(const QString& key) const {
  const Json& v = get(key);
  if (v.is_boolean()) return v.get<bool>();
  return std::nullopt;
}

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
  for (auto it = data_.begin(); it != data_.end(); ++it) out << QString::fromStdString(it.key());
  return out;
}

bool Prefs::set(const QString& key, Json value) {
  data_[key.toStdString()] = std::move(value);
  return save();
}

bool Prefs::remove(const QString& key) {
  if (!data_.is_object() || data_.erase(key.toStdString()) == 0) return true;
  return save();
}

bool Prefs::clear() {
  data_ = Json::object();
  return save();
}

bool Prefs::save() {
  if (failWrites_) return false;
  if (background_) {
    auto state = std::make_shared<const Json>(data_);
    const quint64 mine = ++*saves_;
    background::post([path = path_, state, saves = saves_, mine]() {
      if (saves->load() != mine) return;  // a newer state follows in the queue
      write(path, *state);
    });
    return true;
  }
  return write(path_, data_);
}

bool Prefs::write(const QString& path, const Json& data) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  if (files::writeAtomically(path, json::dump(data), files::Folder::Own,
                             QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
    qDebug() << "prefs: write failed" << path;
    return false;
  }
  return true;
}
