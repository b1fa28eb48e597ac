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
#include <QTranslator>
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

// Qt ships no Bengali for its file dialog: the words that dialog shows beyond the labels we set (its
// columns, buttons' tips, menu and its warning about a name that is not there), in the program's Bengali.
class FileDialogBengali : public QTranslator {
 public:
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char* disambiguation,
                    int n) const override {
    Q_UNUSED(disambiguation);
    Q_UNUSED(n);
    struct Word {
      const char* context;
      const char* source;
      const char* bengali;
    };
    static const Word kWords[] = {
        {"QFileSystemModel", "Name", "নাম"},
        {"QFileSystemModel", "Size", "আকার"},
        {"QFileSystemModel", "Type", "ধরন"},
        {"QFileSystemModel", "Kind", "ধরন"},
        {"QFileSystemModel", "Date Modified", "বদলের তারিখ"},
        {"QFileSystemModel", "Computer", "কম্পিউটার"},
        {"QFileSystemModel", "My Computer", "কম্পিউটার"},
        {"QAbstractFileIconProvider", "Folder", "ফোল্ডার"},
        {"QAbstractFileIconProvider", "Drive", "ড্রাইভ"},
        {"QAbstractFileIconProvider", "File", "ফাইল"},
        {"QAbstractFileIconProvider", "%1 File", "%1 ফাইল"},
        {"QFileDialog", "Back", "পেছনে"},
        {"QFileDialog", "Forward", "সামনে"},
        {"QFileDialog", "Parent Directory", "আগের ফোল্ডার"},
        {"QFileDialog", "Create New Folder", "নতুন ফোল্ডার বানান"},
        {"QFileDialog", "List View", "তালিকা"},
        {"QFileDialog", "Detail View", "বিস্তারিত"},
        {"QFileDialog", "Go back", "পেছনে যান"},
        {"QFileDialog", "Go forward", "সামনে যান"},
        {"QFileDialog", "Go to the parent directory", "আগের ফোল্ডারে যান"},
        {"QFileDialog", "Create a New Folder", "নতুন ফোল্ডার বানান"},
        {"QFileDialog", "Change to list view mode", "তালিকা আকারে দেখুন"},
        {"QFileDialog", "Change to detail view mode", "বিস্তারিত দেখুন"},
        {"QFileDialog", "Recent Places", "সাম্প্রতিক জায়গা"},
        {"QFileDialog", "Sidebar", "পাশের তালিকা"},
        {"QFileDialog", "New Folder", "নতুন ফোল্ডার"},
        {"QFileDialog", "&New Folder", "নতুন ফোল্ডার"},
        {"QFileDialog", "&Rename", "নাম বদলান"},
        {"QFileDialog", "&Delete", "মুছে দিন"},
        {"QFileDialog", "Show &hidden files", "লুকোনো ফাইলও দেখান"},
        {"QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.",
         "%1\nএই নামে কোনো ফাইল পাওয়া যায়নি। নামটা ঠিক আছে কিনা দেখে নিন।"},
        {"QFileDialog", "%1\nDirectory not found.\nPlease verify the correct directory name was given.",
         "%1\nএই নামে কোনো ফোল্ডার পাওয়া যায়নি। নামটা ঠিক আছে কিনা দেখে নিন।"},
        {"QFileDialog", "Are you sure you want to delete '%1'?", "'%1' মুছে দেবেন?"},
        {"QPlatformTheme", "OK", "ঠিক আছে"},
        // The buttons' own words, which Qt puts back over our labels when it retranslates the
        // dialog, and the "open" it shows while a folder is chosen.
        {"QPlatformTheme", "Open", "খুলুন"},
        {"QPlatformTheme", "Save", "সেভ করুন"},
        {"QPlatformTheme", "Cancel", "বাতিল"},
        {"QFileDialog", "&Open", "খুলুন"},
        {"QFileDialog", "&Save", "সেভ করুন"},
        {"QFileDialog", "&Choose", "বেছে নিন"},
    };
    for (const Word& w : kWords)
      if (qstrcmp(context, w.context) == 0 && qstrcmp(source, w.source) == 0)
        return QString::fromUtf8(w.bengali);
    return {};
  }
};

// Installed with the first dialog, for the rest of the run.
void installFileDialogBengali() {
  static FileDialogBengali* installed = nullptr;
  if (installed != nullptr || QCoreApplication::instance() == nullptr) return;
  installed = new FileDialogBengali;
  installed->setParent(QCoreApplication::instance());
  QCoreApplication::installTranslator(installed);
  // The windows hear of the new words through posted events: delivered later, they would reach the
  // dialog made next and put Qt's defaults back over its labels.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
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

// The window a new dialog stands over. A dialog just closed can still be the active window until it
// is deleted, and a dialog made its child would go with it.
QWidget* dialogParent() {
  QWidget* parent = QApplication::activeWindow();
  while (parent != nullptr && (qobject_cast<QFileDialog*>(parent) != nullptr || !parent->isVisible()))
    parent = parent->parentWidget();
  return parent != nullptr ? parent->window() : nullptr;
}

// Window-modal over the active window, without a nested event loop; empty when cancelled, and when the
// window (and the dialog with it) goes first.
QCoro::Task<QStringList> runDialog(DialogSetup setup) {
  // Before the dialog is made: it takes its words from the translators as it builds itself.
  installFileDialogBengali();
  QPointer<QFileDialog> dialog = new QFileDialog(dialogParent());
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
