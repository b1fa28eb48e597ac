#pragma once
// The platform plug-ins the app can reach. The host's plug-ins install their implementations through the
// engine (vellumo_platform_provide); tests install fakes with the setters. An accessor answers null when
// nothing is installed, and what it answers stays alive while the caller holds it.
#include <QString>
#include <memory>

#include "core/secret_store.h"
#include "platform/audio_backend.h"
#include "platform/file_selector.h"
#include "platform/interface_names.h"
#include "platform/picture_gallery.h"
#include "platform/share_sheet.h"
#include "platform/url_launcher.h"

#if defined(_WIN32)
#define VELLUMO_PLATFORM_EXPORT __declspec(dllexport)
#else
#define VELLUMO_PLATFORM_EXPORT __attribute__((visibility("default")))
#endif

class Platform {
 public:
  static std::shared_ptr<FileSelector> fileSelector();
  static std::shared_ptr<SecretBackend> secureStorage();
  static std::shared_ptr<PictureGallery> pictureGallery();
  static std::shared_ptr<AudioBackend> audioBackend();
  static std::shared_ptr<ShareSheet> shareSheet();
  static std::shared_ptr<UrlLauncher> urlLauncher();

  // Null removes. The secure storage also becomes SecretStore's backend (and its removal restores the
  // default there).
  static void setFileSelector(std::shared_ptr<FileSelector> impl);
  static void setSecureStorage(std::shared_ptr<SecretBackend> impl);
  static void setPictureGallery(std::shared_ptr<PictureGallery> impl);
  static void setAudioBackend(std::shared_ptr<AudioBackend> impl);
  static void setShareSheet(std::shared_ptr<ShareSheet> impl);
  static void setUrlLauncher(std::shared_ptr<UrlLauncher> impl);

  // Takes over an implementation handed across the engine: `impl` points to the interface that `name`
  // stands for (see interface_names.h) and was made with new; null removes what is installed. An unknown
  // name is refused (false) and its object left alone, since its type is not known here.
  static bool provide(const QString& name, void* impl);

  // Removes everything.
  static void reset();
};

extern "C" {
// The engine's way in; same contract as Platform::provide.
VELLUMO_PLATFORM_EXPORT void vellumo_platform_provide(const char* name, void* impl);
}
