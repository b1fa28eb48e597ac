// The plug-ins' implementations of the app's platform interfaces, declared for the tests.
#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

#include "core/secret_store.h"
#include "platform/audio_backend.h"
#include "platform/file_selector.h"
#include "platform/picture_gallery.h"
#include "platform/share_sheet.h"
#include "platform/url_launcher.h"

class QFileDialog;

namespace vellumo::plugins {

class QtFileSelector : public FileSelector {
 public:
  QCoro::Task<std::optional<QString>> openFile(QString title, QList<FileTypeFilter> filters) override;
  QCoro::Task<QStringList> openFiles(QString title, QList<FileTypeFilter> filters) override;
  QCoro::Task<std::optional<QString>> saveFile(QString title, QString suggestedName,
                                               QList<FileTypeFilter> filters) override;
  QCoro::Task<std::optional<PickedImage>> pickImage(ImagePickOptions options) override;
};

// "label (*.a *.b)" per filter; no filters: one that takes any file.
QStringList nameFilters(const QList<FileTypeFilter>& filters);

// Gives a dialog whose modes are set `title` (when empty, a Bengali one for its mode) and the program's
// Bengali labels and buttons (Qt ships no Bengali for its file dialog), and leaves the question about
// replacing a file to the caller, which asks it in Bengali.
void speakBengali(QFileDialog* dialog, const QString& title);

// The picture at `path` as picked, its bytes read: unchanged when it fits the limits (or cannot be
// decoded; the caller judges that), else scaled down to fit, re-encoded and written into `tempDir`.
// Nothing when it cannot be read.
std::optional<PickedImage> limitPickedImage(const QString& path, const ImagePickOptions& options,
                                            const QString& tempDir);

// The platform's credential store through QtKeychain (in the media plug-in library).
class KeychainSecretBackend : public SecretBackend {
 public:
  QCoro::Task<ReadResult> read(QString key) override;
  QCoro::Task<Status> write(QString key, QString value) override;
  QCoro::Task<Status> remove(QString key) override;
};

// Absolute path of the media plug-in library (media/vellumo_media_plugins.h) in the folder of
// vellumo_plugins; empty when that folder cannot be told.
QString mediaPluginsLibraryPath();

// The factory `symbol` of the media plug-in library at `path`, loading the library if need be; null
// (after a warning) when the path is not absolute or the library or the symbol is missing.
QFunctionPointer resolveMediaPluginFactory(const QString& path, const char* symbol);

// A new object from the media plug-in library's factory `symbol` (one taking nothing and answering
// a T the caller owns); null when the library, the symbol or the object cannot be had.
template <class T>
std::unique_ptr<T> makeFromMediaPlugins(const QString& path, const char* symbol) {
  const auto factory = reinterpret_cast<T* (*)()>(resolveMediaPluginFactory(path, symbol));
  return std::unique_ptr<T>(factory != nullptr ? factory() : nullptr);
}

// What the secure storage plug-in registers: loads the media plug-in library at the first read, write
// or remove and forwards to its credential store; without the library every call answers Unavailable.
class DeferredSecretBackend : public SecretBackend {
 public:
  explicit DeferredSecretBackend(QString libraryPath = mediaPluginsLibraryPath());
  ~DeferredSecretBackend() override;
  QCoro::Task<ReadResult> read(QString key) override;
  QCoro::Task<Status> write(QString key, QString value) override;
  QCoro::Task<Status> remove(QString key) override;

 private:
  SecretBackend* store();  // null when the library cannot give one; tried once

  QString libraryPath_;
  std::unique_ptr<SecretBackend> store_;
  bool tried_ = false;
};

// Albums are folders under the pictures folder (the user's Pictures when none is given).
class FolderPictureGallery : public PictureGallery {
 public:
  explicit FolderPictureGallery(QString picturesRoot = {});
  bool hasAccess() override;
  bool requestAccess() override;
  bool saveImage(QString filePath, QString album) override;

 private:
  QString root_;
};

// The audio player's back end on Qt Multimedia (in the media plug-in library).
class QtAudioBackend : public AudioBackend {
 public:
  QString initialize() override;
  std::unique_ptr<AudioPlayer> createPlayer() override;
};

// What the audio plug-in registers: initialize() only selects the media back end; the media plug-in
// library loads with the first player, which then comes from its QtAudioBackend. Without the library
// there is no player (null).
class DeferredAudioBackend : public AudioBackend {
 public:
  explicit DeferredAudioBackend(QString libraryPath = mediaPluginsLibraryPath());
  ~DeferredAudioBackend() override;
  QString initialize() override;
  std::unique_ptr<AudioPlayer> createPlayer() override;

 private:
  AudioBackend* backend();  // null when the library cannot give one; tried once

  QString libraryPath_;
  std::unique_ptr<AudioBackend> backend_;
  bool tried_ = false;
};

// Picks Qt's FFmpeg media back end unless one was chosen: the GStreamer one finds no MP3 or AAC
// decoder on a fresh machine. Must run before the first media player of the process. Inline: both
// plug-in libraries call it.
inline void selectMediaBackend() {
  if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

// The desktop has no share sheet: every share fails with a Bengali reason, and the app falls back (a
// text to the clipboard, a file to the save dialog).
class NoShareSheet : public ShareSheet {
 public:
  QCoro::Task<ShareOutcome> shareText(QString text, QString subject) override;
  QCoro::Task<ShareOutcome> shareFiles(QStringList paths, QString mimeType, QString subject,
                                       QString text) override;
};

// Only web and mail links leave the app.
class DesktopUrlLauncher : public UrlLauncher {
 public:
  bool canLaunch(const QUrl& url) override;
  bool launch(const QUrl& url) override;
};

}  // namespace vellumo::plugins
