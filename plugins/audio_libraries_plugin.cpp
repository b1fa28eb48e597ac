#include <QMediaPlayer>

#include "platform/interface_names.h"
#include "qt_platform.h"
#include "vellumo_plugins.h"

namespace vellumo::plugins {

QString QtAudioBackend::initialize() {
  // Making a player loads Qt's media back end; one that is not available says so here.
  QMediaPlayer probe;
  if (!probe.isAvailable()) return QStringLiteral("no media back end available");
  return {};
}

}  // namespace vellumo::plugins

extern "C" void AudioLibrariesPluginRegisterWithRegistrar(VlRegistrar* registrar) {
  if (registrar == nullptr) return;
  AudioBackend* impl = new vellumo::plugins::QtAudioBackend;
  VlRegistrarProvide(registrar, platform_names::kAudioBackend, impl);
}
