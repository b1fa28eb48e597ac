#pragma once
// Names under which the plug-ins hand their implementations to the app. Each names one interface of
// app/platform; the pointer handed over under a name is a pointer to exactly that interface type.
namespace platform_names {
inline constexpr char kFileSelector[] = "file_selector";      // FileSelector
inline constexpr char kSecureStorage[] = "secure_storage";    // SecretBackend
inline constexpr char kPictureGallery[] = "picture_gallery";  // PictureGallery
inline constexpr char kAudioBackend[] = "audio_backend";      // AudioBackend
inline constexpr char kShareSheet[] = "share";                // ShareSheet
inline constexpr char kUrlLauncher[] = "url_launcher";        // UrlLauncher
}  // namespace platform_names
