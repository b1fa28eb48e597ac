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
#include <coroutine>
#include <memory>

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

// Resumes its awaiter once, from the event loop, with the files chosen at the dialog's first `finished`
// (none when it was rejected, or destroyed before it finished). A second `finished`, or one that comes
// while the resumption is still queued, finds the wait over and does nothing.
class DialogWait {
 public:
  explicit DialogWait(QFileDialog* dialog) : state_(std::make_shared<State>()) {
    const std::shared_ptr<State> state = state_;
    QObject::connect(dialog, &QDialog::finished, dialog, [state, dialog](int result) {
      end(state, result == QDialog::Accepted ? dialog->selectedFiles() : QStringList{});
    });
    QObject::connect(dialog, &QObject::destroyed, [state]() { end(state, {}); });
  }
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> waiter) {
    state_->waiter = waiter;
    if (state_->ended) post(state_);
  }
  QStringList await_resume() const { return state_->files; }

 private:
  struct State {
    bool ended = false;
    bool resumed = false;
    QStringList files;
    std::coroutine_handle<> waiter;
  };
  static void end(const std::shared_ptr<State>& state, QStringList files) {
    if (state->ended) return;
    state->ended = true;
    state->files = std::move(files);
    if (state->waiter) post(state);
  }
  // Never from inside the dialog's own signal: the caller's next steps may delete what emitted it.
  static void post(const std::shared_ptr<State>& state) {
    QMetaObject::invokeMethod(
        qApp,
        [state]() {
          if (state->resumed || !state->waiter) return;
          state->resumed = true;
          state->waiter.resume();
        },
        Qt::QueuedConnection);
  }
  std::shared_ptr<State> state_;
};

// Window-modal over the active window, without a nested event loop; empty when cancelled, and when the
// window (and the dialog with it) goes first.
QCoro::Task<QStringList> runDialog(DialogSetup setup) {
  QPointer<QFileDialog> dialog = new QFileDialog(QApplication::activeWindow());
  dialog->setAcceptMode(setup.acceptMode);
  dialog->setFileMode(setup.fileMode);
  speakBengali(dialog.data(), setup.title);
  dialog->setNameFilters(nameFilters(setup.filters));
  // A save dialog adds the first type's extension itself, so the name it answers is the one written.
  if (setup.acceptMode == QFileDialog::AcceptSave && !setup.filters.isEmpty() &&
      !setup.filters.first().extensions.isEmpty())
    dialog->setDefaultSuffix(setup.filters.first().extensions.first());
  if (!setup.suggestedName.isEmpty()) dialog->selectFile(setup.suggestedName);
  DialogWait ended(dialog.data());
  dialog->open();
  const QStringList files = co_await ended;
  if (dialog) dialog->deleteLater();
  co_return files;
}

}  // namespace

void speakBengali(QFileDialog* dialog, const QString& title) {
  const bool saving = dialog->acceptMode() == QFileDialog::AcceptSave;
  // Without one Qt would name the dialog "Open" or "Save As".
  dialog->setWindowTitle(!title.isEmpty() ? title
                         : saving         ? QStringLiteral("ফাইল সেভ করুন")
                         : dialog->fileMode() == QFileDialog::ExistingFiles ? QStringLiteral("ফাইল বেছে নিন")
                                                                            : QStringLiteral("ফাইল খুলুন"));
  dialog->setLabelText(QFileDialog::LookIn, QStringLiteral("ফোল্ডার:"));
  dialog->setLabelText(QFileDialog::FileName, QStringLiteral("ফাইলের নাম:"));
  dialog->setLabelText(QFileDialog::FileType, QStringLiteral("ফাইলের ধরন:"));
  dialog->setLabelText(QFileDialog::Accept, saving ? QStringLiteral("সেভ করুন") : QStringLiteral("খুলুন"));
  dialog->setLabelText(QFileDialog::Reject, QStringLiteral("বাতিল"));
  // Qt's own question would be in English: the caller asks it in Bengali.
  dialog->setOption(QFileDialog::DontConfirmOverwrite, saving);
}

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
  if (out.isEmpty()) out << QStringLiteral("সব ফাইল (*)");
  return out;
}

std::optional<PickedImage> limitPickedImage(const QString& path, const ImagePickOptions& options,
                                            const QString& tempDir) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  PickedImage picked{path, QFileInfo(path).fileName(), file.readAll()};
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  if (options.maxWidth <= 0 && options.maxHeight <= 0) return picked;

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
  const QList<FileTypeFilter> images{FileTypeFilter{QStringLiteral("ছবি"), kImageExtensions}};
  const QStringList files = co_await runDialog(dialogSetup(QFileDialog::AcceptOpen, QFileDialog::ExistingFile,
                                                           QStringLiteral("ছবি বেছে নিন"), {}, images));
  if (files.isEmpty()) co_return std::nullopt;
  co_return limitPickedImage(files.first(), options, QDir::tempPath());
}

}  // namespace vellumo::plugins

extern "C" void FileSelectorPluginRegisterWithRegistrar(VlRegistrar* registrar) {
  if (registrar == nullptr) return;
  FileSelector* impl = new vellumo::plugins::QtFileSelector;
  VlRegistrarProvide(registrar, platform_names::kFileSelector, impl);
}
