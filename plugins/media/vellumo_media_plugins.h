/* The plug-ins that need Qt Multimedia or QtKeychain, in a library of their own beside vellumo_plugins
 * (data/). Linking those maps some seventy libraries at exec, none needed before the first frame, so
 * vellumo_plugins registers stand-ins that load this library on first real use and resolve these
 * factories by name. Each answers a new object that the caller owns. */
#ifndef VELLUMO_MEDIA_PLUGINS_H
#define VELLUMO_MEDIA_PLUGINS_H

#if defined(_WIN32)
#if defined(VELLUMO_MEDIA_PLUGINS_BUILD)
#define VL_MEDIA_PLUGINS_API __declspec(dllexport)
#else
#define VL_MEDIA_PLUGINS_API __declspec(dllimport)
#endif
#else
#define VL_MEDIA_PLUGINS_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
class AudioBackend;
class SecretBackend;

extern "C" {
/* The media back end of the audio player on Qt Multimedia. */
VL_MEDIA_PLUGINS_API AudioBackend* VellumoMediaCreateAudioBackend();
/* The platform's credential store through QtKeychain. */
VL_MEDIA_PLUGINS_API SecretBackend* VellumoMediaCreateSecretBackend();
}

namespace vellumo::plugins {
// The names the stand-ins resolve; they must match the functions above.
inline constexpr char kMediaAudioBackendFactory[] = "VellumoMediaCreateAudioBackend";
inline constexpr char kMediaSecretBackendFactory[] = "VellumoMediaCreateSecretBackend";
}  // namespace vellumo::plugins
#endif

#endif
