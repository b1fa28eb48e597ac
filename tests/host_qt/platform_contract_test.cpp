// The contract suites on the real plug-ins: the file dialog driven offscreen as a person would (a chosen
// name typed and the dialog's own accept run, any message box it raises counted and closed), the folder
// gallery, the desktop's share sheet and link launcher, the credential store behind its stand-in and the
// Qt audio back end.
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMediaDevices>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include "qt_platform.h"
#include "support/platform_contract.h"

namespace {

using namespace vellumo::plugins;

QFileDialog* contractFileDialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QFileDialog*>(w); d != nullptr && d->isVisible()) return d;
  return nullptr;
}

// Chooses `paths` (all in one folder) as a person does: their names typed into the name field, then the
// dialog's own accept, which checks them (and, for a save, may ask about a file already there).
void contractChooseIn(QFileDialog* dialog, const QStringList& paths) {
  if (paths.isEmpty()) {
    dialog->reject();
    return;
  }
  dialog->setDirectory(QFileInfo(paths.first()).absolutePath());
  auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (name == nullptr) return;
  if (paths.size() == 1) {
    name->setText(QFileInfo(paths.first()).fileName());
  } else {
    QStringList quoted;
    for (const QString& p : paths) quoted << u'"' + QFileInfo(p).fileName() + u'"';
    name->setText(quoted.join(u' '));
  }
  // What the name field's Enter and the dialog's button run.
  QMetaObject::invokeMethod(dialog, "accept");
}

struct ContractRealFiles {
  QtFileSelector real;
  int questions = 0;
  FileSelector& selector() { return real; }
  template <typename T>
  std::optional<T> answer(std::function<QCoro::Task<T>(FileSelector&)> call, QStringList paths) {
    // Message boxes run their own loop: this timer runs inside it, counts the box and closes it.
    QTimer boxes;
    boxes.setInterval(5);
    QObject::connect(&boxes, &QTimer::timeout, [this]() {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible()) {
          ++questions;
          box->done(QMessageBox::No);
        }
    });
    boxes.start();
    auto out = std::make_shared<std::optional<T>>();
    contract::keep(call(real), out);
    bool chosen = false;
    contract::pumpUntil([&]() {
      if (!chosen)
        if (QFileDialog* d = contractFileDialog()) {
          chosen = true;
          contractChooseIn(d, paths);
        }
      return out->has_value();
    });
    // A dialog still up after a refused choice is cancelled, so the next case starts clean.
    if (QFileDialog* left = contractFileDialog()) {
      left->reject();
      contract::pumpUntil([&]() { return out->has_value(); }, 2'000);
      return std::nullopt;
    }
    return *out;
  }
};

struct ContractDesktopShare {
  NoShareSheet real;
  ShareSheet& sheet() { return real; }
};

struct ContractDesktopLinks {
  DesktopUrlLauncher real;
  UrlLauncher& launcher() { return real; }
};

struct ContractFolderAlbums {
  QTemporaryDir root;
  FolderPictureGallery real{root.path()};
  PictureGallery& gallery() { return real; }
};

// Whether a secret service runs is told by the test's runner (VELLUMO_SECRET_SERVICE "present" or
// "absent"); a plain run cannot know and skips.
struct ContractKeychainStore {
  DeferredSecretBackend real{mediaPluginsLibraryPath()};
  SecretBackend& store() { return real; }
  std::optional<bool> available() const {
    const QByteArray told = qgetenv("VELLUMO_SECRET_SERVICE");
    if (told == "present") return true;
    if (told == "absent") return false;
    return std::nullopt;
  }
};

struct ContractQtSound {
  QtAudioBackend real;
  AudioBackend& backend() { return real; }
  AudioSource chapter(int n) {
    AudioSource s;
    s.address = QStringLiteral(VELLUMO_SAMPLE_AUDIO_DIR "/") + (n == 0 ? "c221.mp3" : "c222.m4a");
    s.isFile = true;
    s.media.id = QStringLiteral("22_%1").arg(n);
    return s;
  }
  bool soundDevice() const { return !QMediaDevices::audioOutputs().isEmpty(); }
};

}  // namespace

namespace contract {
INSTANTIATE_TYPED_TEST_SUITE_P(Real, FileSelectorContract, ContractRealFiles);
INSTANTIATE_TYPED_TEST_SUITE_P(Real, ShareSheetContract, ContractDesktopShare);
INSTANTIATE_TYPED_TEST_SUITE_P(Real, UrlLauncherContract, ContractDesktopLinks);
INSTANTIATE_TYPED_TEST_SUITE_P(Real, PictureGalleryContract, ContractFolderAlbums);
INSTANTIATE_TYPED_TEST_SUITE_P(Real, SecretStorageContract, ContractKeychainStore);
INSTANTIATE_TYPED_TEST_SUITE_P(Real, AudioBackendContract, ContractQtSound);
}  // namespace contract
