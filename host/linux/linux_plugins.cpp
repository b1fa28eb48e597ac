/*
 * Builds the table of plug-in callbacks that main passes to runHost, each handing the host's
 * registrar to one plug-in's registration function.
 */
#include "linux_plugins.h"

#include "vellumo_plugins.h"

namespace vellumo::host::qt {

namespace {

// The cast checks nothing, so the reference must really stand for a VlRegistrar.
VlRegistrar* toRegistrar(RegistrarRef registrar) { return reinterpret_cast<VlRegistrar*>(registrar); }

}  // namespace

HostPluginFunctions linuxHostPlugins() {
  HostPluginFunctions plugins;
  // Nothing registers here: a lambda's body runs only once it is called with a registrar, and it
  // captures no state.
  plugins.fileSelector = [](RegistrarRef r) { FileSelectorPluginRegisterWithRegistrar(toRegistrar(r)); };
  plugins.firebaseCore = [](RegistrarRef r) { FirebaseCorePluginRegisterWithRegistrar(toRegistrar(r)); };
  plugins.secureStorage = [](RegistrarRef r) { SecureStoragePluginRegisterWithRegistrar(toRegistrar(r)); };
  plugins.pictureGallery = [](RegistrarRef r) { PictureGalleryPluginRegisterWithRegistrar(toRegistrar(r)); };
  plugins.audioLibraries = [](RegistrarRef r) { AudioLibrariesPluginRegisterWithRegistrar(toRegistrar(r)); };
  plugins.share = [](RegistrarRef r) { SharePluginRegisterWithRegistrar(toRegistrar(r)); };
  plugins.urlLauncher = [](RegistrarRef r) { UrlLauncherPluginRegisterWithRegistrar(toRegistrar(r)); };
  return plugins;
}

}  // namespace vellumo::host::qt
