/* The native plug-ins. Each registration function hands the plug-in's implementation of its app/platform
 * interface to the application through the registrar; the application then owns it. */
#ifndef VELLUMO_PLUGINS_H
#define VELLUMO_PLUGINS_H

#include "vellumo_engine.h"

#if defined(_WIN32)
#if defined(VELLUMO_PLUGINS_BUILD)
#define VL_PLUGINS_API __declspec(dllexport)
#else
#define VL_PLUGINS_API __declspec(dllimport)
#endif
#else
#define VL_PLUGINS_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Open and save dialogs and the image picker ("file_selector"). */
VL_PLUGINS_API void FileSelectorPluginRegisterWithRegistrar(VlRegistrar* registrar);
/* The cloud core kit: the application never calls it, so it installs nothing. */
VL_PLUGINS_API void FirebaseCorePluginRegisterWithRegistrar(VlRegistrar* registrar);
/* The platform's credential store ("secure_storage"). */
VL_PLUGINS_API void SecureStoragePluginRegisterWithRegistrar(VlRegistrar* registrar);
/* Albums under the user's Pictures folder ("picture_gallery"). */
VL_PLUGINS_API void PictureGalleryPluginRegisterWithRegistrar(VlRegistrar* registrar);
/* The media back end of the audio player ("audio_backend"). */
VL_PLUGINS_API void AudioLibrariesPluginRegisterWithRegistrar(VlRegistrar* registrar);
/* The share sheet ("share"). */
VL_PLUGINS_API void SharePluginRegisterWithRegistrar(VlRegistrar* registrar);
/* Web and mail links ("url_launcher"). */
VL_PLUGINS_API void UrlLauncherPluginRegisterWithRegistrar(VlRegistrar* registrar);

#ifdef __cplusplus
}
#endif

#endif
