/*
 * Saves pictures by copying them into album folders under one root folder, and registers that
 * gallery with the registrar. A save checks the album name and the root, then that the source is a
 * readable image, and only then creates the album folder and copies under a name still free. The
 * root is set at construction and is the only state kept between calls.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>

#include "platform/interface_names.h"
#include "qt_platform.h"
#include "vellumo_plugins.h"

namespace vellumo::plugins {

namespace {

// An album is one folder directly under the root: no separators, no "." or "..".
bool isPlainFolderName(const QString& name) {
  return !name.trimmed().isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
         !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QChar(0));
}

// "name.png", then "name (2).png", "name (3).png", ... so nothing in the album is overwritten.
QString freeTarget(const QDir& album, const QFileInfo& source) {
  const QString base = source.completeBaseName();
  // Only the last dot splits the name: "a.b.png" gives "a.b" and ".png", so its second copy is
  // "a.b (2).png"; "scan" becomes "scan (2)".
  const QString suffix = source.suffix().isEmpty() ? QString() : u'.' + source.suffix();
  QString candidate = album.filePath(source.fileName());
  for (int n = 2; QFileInfo::exists(candidate); ++n)
    candidate = album.filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix));
  return candidate;
}

}  // namespace

FolderPictureGallery::FolderPictureGallery(QString picturesRoot) : root_(std::move(picturesRoot)) {
  if (root_.isEmpty()) root_ = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

// Asking also creates the root when it is absent; mkpath answers true for a folder that already
// exists.
bool FolderPictureGallery::hasAccess() { return !root_.isEmpty() && QDir().mkpath(root_); }

bool FolderPictureGallery::requestAccess() { return hasAccess(); }

bool FolderPictureGallery::saveImage(QString filePath, QString album) {
  if (!isPlainFolderName(album) || !hasAccess()) return false;
  const QFileInfo source(filePath);
  if (!source.isFile() || !QImageReader(filePath).canRead()) return false;
  const QDir albumDir(QDir(root_).filePath(album));
  if (!QDir().mkpath(albumDir.path())) return false;
  // QFile::copy refuses an existing target, so a name taken since the check makes the save fail
  // instead of overwriting.
  return QFile::copy(filePath, freeTarget(albumDir, source));
}

}  // namespace vellumo::plugins

extern "C" void PictureGalleryPluginRegisterWithRegistrar(VlRegistrar* registrar) {
  if (registrar == nullptr) return;
  PictureGallery* impl = new vellumo::plugins::FolderPictureGallery;
  VlRegistrarProvide(registrar, platform_names::kPictureGallery, impl);
}
