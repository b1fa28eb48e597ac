// Desktop window manager values that the mingw-w64 headers of this toolchain do not name yet.
#pragma once

#include "windows_headers.h"

namespace vellumo::host {

// DWMWA_USE_IMMERSIVE_DARK_MODE: dark title bar (Windows 10 20H1 and later).
inline constexpr DWORD kDwmwaUseImmersiveDarkModeWindows = 20;

}  // namespace vellumo::host
