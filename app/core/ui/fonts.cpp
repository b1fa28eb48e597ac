#include "fonts.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QSet>

namespace fonts {
namespace {
QString& dataDirSlot() {
  static QString d;
  return d;
}
}  // namespace

QString dataDir() { return dataDirSlot(); }
void setDataDir(const QString& dir) { dataDirSlot() = dir; }

void registerAll(const QString& dir) {
  static QSet<QString> loaded;
  if (!dir.isEmpty()) setDataDir(dir);
  const QDir fontDir(dataDir() + QStringLiteral("/fonts"));
  QStringList families;
  for (const QFileInfo& fi : fontDir.entryInfoList({"*.ttf", "*.otf", "*.woff", "*.woff2"}, QDir::Files)) {
    const QString path = fi.absoluteFilePath();
    if (loaded.contains(path)) continue;
    loaded.insert(path);
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0) {
      qDebug() << "font not loaded:" << fi.fileName();
      continue;
    }
    families << QFontDatabase::applicationFontFamilies(id);
  }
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
}  // namespace fonts
