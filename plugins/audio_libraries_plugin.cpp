// The audio plug-in registers a stand-in: Qt Multimedia (the media plug-in library and the libraries it
// maps) loads with the first player, when the user plays something, not at start-up.
#include "media/vellumo_media_plugins.h"
#include "platform/interface_names.h"
#include "qt_platform.h"
#include "vellumo_plugins.h"

namespace vellumo::plugins {

DeferredAudioBackend::DeferredAudioBackend(QString libraryPath) : libraryPath_(std::move(libraryPath)) {}

DeferredAudioBackend::~DeferredAudioBackend() = default;

QString DeferredAudioBackend::initialize() {
  // Only the choice of back end, as the real one does; its library waits for the first player.
  selectMediaBackend();
  return {};
}

std::unique_ptr<AudioPlayer> DeferredAudioBackend::createPlayer() {
  AudioBackend* real = backend();
  return real != nullptr ? real->createPlayer() : nullptr;
}

AudioBackend* DeferredAudioBackend::backend() {
  if (tried_) return backend_.get();
  tried_ = true;
  std::unique_ptr<AudioBackend> made =
      makeFromMediaPlugins<AudioBackend>(libraryPath_, kMediaAudioBackendFactory);
  if (!made) return nullptr;
  const QString failure = made->initialize();
  if (!failure.isEmpty()) {
    qWarning("audio: %s", qPrintable(failure));
    return nullptr;
  }
  backend_ = std::move(made);
  return backend_.get();
}

}  // namespace vellumo::plugins

extern "C" void AudioLibrariesPluginRegisterWithRegistrar(VlRegistrar* registrar) {
  if (registrar == nullptr) return;
  vellumo::plugins::selectMediaBackend();
  AudioBackend* impl = new vellumo::plugins::DeferredAudioBackend;
  VlRegistrarProvide(registrar, platform_names::kAudioBackend, impl);
}
