#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPointer>
#include <QTemporaryFile>

#include <qcoro/qcorosignal.h>

#include "platform/interface_names.h"
#include "qt_platform.h"
#include "vellumo_plugins.h"

namespace vellumo::plugins {

namespace {

const QStringList kImageExtensions = {"jpg", "jpeg", "png", "bmp", "webp", "gif", "tif", "tiff", "apng"};

struct DialogSetup {
  QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
  QFileDialog::FileMode fileMode = QFileDialog::ExistingFile;
  QString title;
  QString suggestedName;
  QList<FileTypeFilter> filters;
};

DialogSetup dialogSetup(QFileDialog::AcceptMode acceptMode, QFileDialog::FileMode fileMode,
                        const QString& title, const QString& suggestedName,
                        const QList<FileTypeFilter>& filters) {
  DialogSetup setup;
  setup.acceptMode = acceptMode;
  setup.fileMode = fileMode;
  setup.title = title;
  setup.suggestedName = suggestedName;
  setup.filters = filters;
  return setup;
}

// Window-modal over the active window, without a nested event loop; empty when cancelled. Should the window
// go first, the dialog goes with it and the caller is never resumed, so nothing touches what is gone.
QCoro::Task<QStringList> runDialog(DialogSetup setup) {
  QPointer<QFileDialog> dialog = new QFileDialog(QApplication::activeWindow(), setup.title);
  dialog->setAcceptMode(setup.acceptMode);
  dialog->setFileMode(setup.fileMode);
  dialog->setNameFilters(nameFilters(setup.filters));
  // A save dialog adds the first type's extension itself, so its own overwrite question sees the
  // name that will be written.
  if (setup.acceptMode == QFileDialog::AcceptSave && !setup.filters.isEmpty() &&
      !setup.filters.first().extensions.isEmpty())
    dialog->setDefaultSuffix(setup.filters.first().extensions.first());
  if (!setup.suggestedName.isEmpty()) dialog->selectFile(setup.suggestedName);
  dialog->open();
  const int result = co_await qCoro(dialog.data(), &QDialog::finished);
  if (dialog == nullptr) co_return QStringList{};
  const QStringList files = result == QDialog::Accepted ? dialog->selectedFiles() : QStringList{};
  dialog->deleteLater();
  co_return files;
}

}  // namespace

QStringList nameFilters(const QList<FileTypeFilter>& filters) {
  QStringList out;
  for (const FileTypeFilter& filter : filters) {
    QStringList patterns;
    for (const QString& extension : filter.extensions) {
      const QString clean = extension.startsWith(u'.') ? extension.mid(1) : extension;
      if (!clean.isEmpty()) patterns << QStringLiteral("*.") + clean;
    }
    if (!patterns.isEmpty()) out << QStringLiteral("%1 (%2)").arg(filter.label, patterns.join(u' '));
  }
  if (out.isEmpty()) out << QStringLiteral("* (*)");
  return out;
}

std::optional<PickedImage> limitPickedImage(const QString& path, const ImagePickOptions& options,
                                            const QString& tempDir) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // Without a limit the file is handed back unread: the caller streams it (pictures may be large).
  if (options.maxWidth <= 0 && options.maxHeight <= 0)
    return PickedImage{path, QFileInfo(path).fileName(), {}};
  PickedImage picked{path, QFileInfo(path).fileName(), file.readAll()};

  QImageReader reader(path);
  reader.setAutoTransform(true);
  QImage image = reader.read();
  if (image.isNull()) return picked;
  const int maxWidth = options.maxWidth > 0 ? options.maxWidth : image.width();
  const int maxHeight = options.maxHeight > 0 ? options.maxHeight : image.height();
  if (image.width() <= maxWidth && image.height() <= maxHeight) return picked;

  image = image.scaled(maxWidth, maxHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  // Transparency survives only as PNG; everything else becomes JPEG at the asked quality.
  const bool png = image.hasAlphaChannel();
  const QString suffix = png ? QStringLiteral("png") : QStringLiteral("jpg");
  QTemporaryFile out(QDir(tempDir).filePath(QStringLiteral("vellumo_pick_XXXXXX.") + suffix));
  out.setAutoRemove(false);
  if (!out.open()) return std::nullopt;
  QImageWriter writer(&out, png ? "png" : "jpeg");
  writer.setQuality(qBound(1, options.quality, 100));
  if (!writer.write(image)) {
    out.remove();
    return std::nullopt;
  }
  out.close();
  QFile written(out.fileName());
  if (!written.open(QIODevice::ReadOnly)) return std::nullopt;
  return PickedImage{out.fileName(), QFileInfo(path).completeBaseName() + u'.' + suffix, written.readAll()};
}

QCoro::Task<std::optional<QString>> QtFileSelector::openFile(QString title, QList<FileTypeFilter> filters) {
  const QStringList files =
      co_await runDialog(dialogSetup(QFileDialog::AcceptOpen, QFileDialog::ExistingFile, title, {}, filters));
  if (files.isEmpty()) co_return std::nullopt;
  co_return files.first();
}

QCoro::Task<QStringList> QtFileSelector::openFiles(QString title, QList<FileTypeFilter> filters) {
  co_return co_await runDialog(
      dialogSetup(QFileDialog::AcceptOpen, QFileDialog::ExistingFiles, title, {}, filters));
}

QCoro::Task<std::optional<QString>> QtFileSelector::saveFile(QString title, QString suggestedName,
                                                             QList<FileTypeFilter> filters) {
  const QStringList files = co_await runDialog(
      dialogSetup(QFileDialog::AcceptSave, QFileDialog::AnyFile, title, suggestedName, filters));
  if (files.isEmpty()) co_return std::nullopt;
  co_return files.first();
}

QCoro::Task<std::optional<PickedImage>> QtFileSelector::pickImage(ImagePickOptions options) {
  const QList<FileTypeFilter> images{FileTypeFilter{QStringLiteral("Images"), kImageExtensions}};
  const QStringList files =
      co_await runDialog(dialogSetup(QFileDialog::AcceptOpen, QFileDialog::ExistingFile, {}, {}, images));
  if (files.isEmpty()) co_return std::nullopt;
  co_return limitPickedImage(files.first(), options, QDir::tempPath());
}

}  // namespace vellumo::plugins

extern "C" void FileSelectorPluginRegisterWithRegistrar(VlRegistrar* registrar) {
  if (registrar == nullptr) return;
  FileSelector* impl = new vellumo::plugins::QtFileSelector;
  VlRegistrarProvide(registrar, platform_names::kFileSelector, impl);
}
