/*
 * Keeps one process-wide set of platform implementations, each in a shared_ptr that the setters
 * replace and the accessors copy out. The host's objects arrive as a name and a raw pointer:
 * vellumo_platform_provide passes them to provide(), which picks the type by name, takes ownership
 * and calls the same setter a test would use. Secure storage differs from the rest, as its setter
 * also keeps SecretStore in step. Nothing here takes a lock around the shared slots.
 */
#include "platform/platform.h"

#include <QDebug>

namespace {

struct Installed {
  std::shared_ptr<FileSelector> fileSelector;
  std::shared_ptr<SecretBackend> secureStorage;
  std::shared_ptr<PictureGallery> pictureGallery;
  std::shared_ptr<AudioBackend> audioBackend;
  std::shared_ptr<ShareSheet> shareSheet;
  std::shared_ptr<UrlLauncher> urlLauncher;
};

// A function-local static is built on first use, so a call made during another file's static
// start-up still finds it ready.
Installed& installed() {
  static Installed state;
  return state;
}

// Wraps a handed-over object in the owner the registry keeps; the object's own destructor frees it.
template <typename T>
std::shared_ptr<T> adopt(void* impl) {
  // The cast from void* is unchecked, so impl must have been converted to exactly T* before it was
  // handed over. A null impl gives a pointer equal to nullptr, which the setters take as removal.
  return std::shared_ptr<T>(static_cast<T*>(impl));
}

}  // namespace

std::shared_ptr<FileSelector> Platform::fileSelector() { return installed().fileSelector; }
std::shared_ptr<SecretBackend> Platform::secureStorage() { return installed().secureStorage; }
std::shared_ptr<PictureGallery> Platform::pictureGallery() { return installed().pictureGallery; }
std::shared_ptr<AudioBackend> Platform::audioBackend() { return installed().audioBackend; }
std::shared_ptr<ShareSheet> Platform::shareSheet() { return installed().shareSheet; }
std::shared_ptr<UrlLauncher> Platform::urlLauncher() { return installed().urlLauncher; }

void Platform::setFileSelector(std::shared_ptr<FileSelector> impl) {
  installed().fileSelector = std::move(impl);
}

void Platform::setSecureStorage(std::shared_ptr<SecretBackend> impl) {
  // Read before the slot is overwritten, since afterwards the old state is gone. With nothing
  // installed, a null impl (as from reset) leaves SecretStore's backend alone.
  const bool had = installed().secureStorage != nullptr;
  installed().secureStorage = impl;
  // Only a backend this registry installed is taken back out of SecretStore.
  if (impl || had) SecretStore::setBackend(std::move(impl));
}

void Platform::setPictureGallery(std::shared_ptr<PictureGallery> impl) {
  installed().pictureGallery = std::move(impl);
}
void Platform::setAudioBackend(std::shared_ptr<AudioBackend> impl) {
  installed().audioBackend = std::move(impl);
}
void Platform::setShareSheet(std::shared_ptr<ShareSheet> impl) { installed().shareSheet = std::move(impl); }
void Platform::setUrlLauncher(std::shared_ptr<UrlLauncher> impl) {
  installed().urlLauncher = std::move(impl);
}

bool Platform::provide(const QString& name, void* impl) {
  using namespace platform_names;
  if (name == QLatin1String(kFileSelector)) {
    setFileSelector(adopt<FileSelector>(impl));
  } else if (name == QLatin1String(kSecureStorage)) {
    setSecureStorage(adopt<SecretBackend>(impl));
  } else if (name == QLatin1String(kPictureGallery)) {
    setPictureGallery(adopt<PictureGallery>(impl));
  } else if (name == QLatin1String(kAudioBackend)) {
    setAudioBackend(adopt<AudioBackend>(impl));
  } else if (name == QLatin1String(kShareSheet)) {
    setShareSheet(adopt<ShareSheet>(impl));
  } else if (name == QLatin1String(kUrlLauncher)) {
    setUrlLauncher(adopt<UrlLauncher>(impl));
  } else {
    // Ownership has not been taken at this point, so the object stays with the caller.
    qDebug() << "platform: no interface named" << name;
    return false;
  }
  return true;
}

// Goes through the setters rather than clearing the struct, so that SecretStore also lets go of an
// installed backend.
void Platform::reset() {
  setFileSelector(nullptr);
  setSecureStorage(nullptr);
  setPictureGallery(nullptr);
  setAudioBackend(nullptr);
  setShareSheet(nullptr);
  setUrlLauncher(nullptr);
}

// The answer of provide() is dropped here: a host that passes an unknown name sees only the debug
// line.
extern "C" void vellumo_platform_provide(const char* name, void* impl) {
  if (name == nullptr) return;
  Platform::provide(QString::fromUtf8(name), impl);
}
