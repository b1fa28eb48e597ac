/*
 * Grabs a widget as a pixmap and saves it as a PNG in a folder it creates when missing.
 */
#include "render.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace testsupport {
QString renderToPng(QWidget* w, const QString& name) {
  QString dir = qEnvironmentVariable("VELLUMO_SHOTS");
  if (dir.isEmpty()) dir = QStringLiteral(VELLUMO_SHOTS_DIR);
  QDir().mkpath(dir);
  const QString path = dir + u'/' + name + QStringLiteral(".png");
  w->grab().save(path);
  return path;
}
}  // namespace testsupport
