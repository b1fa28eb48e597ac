#include "fonts.h"

#include <cmath>

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QSet>
#include <functional>

namespace fonts {
namespace {
QString& dataDirSlot() {
  static QString d;
  return d;
}
}  // namespace

QString dataDir() { return dataDirSlot(); }
void setDataDir(const QString& dir) { dataDirSlot() = dir; }

namespace {
// The faces the first page (the splash) draws with.
bool firstPageFace(const QString& file) {
  if (file.startsWith(QStringLiteral("NotoSerifBengali"))) return true;
  if (!file.startsWith(QStringLiteral("hind-siliguri-")) || file.contains(QStringLiteral("latin-ext")))
    return false;
  return file.contains(QStringLiteral("-400-")) || file.contains(QStringLiteral("-700-"));
}

void load(const std::function<bool(const QString&)>& wanted) {
  static QSet<QString> loaded;
  const QDir fontDir(dataDir() + QStringLiteral("/fonts"));
  for (const QFileInfo& fi : fontDir.entryInfoList({"*.ttf", "*.otf", "*.woff", "*.woff2"}, QDir::Files)) {
    const QString path = fi.absoluteFilePath();
    if (loaded.contains(path) || !wanted(fi.fileName())) continue;
    loaded.insert(path);
    if (QFontDatabase::addApplicationFont(path) < 0) qDebug() << "font not loaded:" << fi.fileName();
  }
}

void setDefaults() {
  // The text face ships as "Hind Siliguri"; the app names it without the blank.
  QFont::insertSubstitution(kText, QStringLiteral("Hind Siliguri"));
  QFont::insertSubstitution(QStringLiteral("Hind Siliguri"), QStringLiteral("Noto Sans Bengali"));
  // Substitutes are looked up one level deep: each family names the emoji face itself.
  for (const QString& family :
       {kText, QStringLiteral("Hind Siliguri"), QStringLiteral("Noto Sans Bengali"), kSerif})
    if (!QFont::substitutes(family).contains(kEmoji)) QFont::insertSubstitution(family, kEmoji);
  if (qApp) {
    QFont f(kText);
    f.setPixelSize(14);
    f.setHintingPreference(QFont::PreferNoHinting);
    QApplication::setFont(f);
  }
}
}  // namespace

void registerAll(const QString& dir) {
  if (!dir.isEmpty()) setDataDir(dir);
  load([](const QString&) { return true; });
  setDefaults();
}

void registerFirst(const QString& dir) {
  if (!dir.isEmpty()) setDataDir(dir);
  load(firstPageFace);
  setDefaults();
}

void registerRest() {
  load([](const QString&) { return true; });
}
QFont textPx(double size, int weight) {
  QFont f(kText);
  f.setPixelSize(int(std::lround(size)));
  f.setWeight(QFont::Weight(weight));
  return f;
}

}  // namespace fonts
