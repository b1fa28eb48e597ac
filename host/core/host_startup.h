// The program's start-up: console, COM, the window with the engine, the message loop and the exit code.
#pragma once

#include "host_plugins.h"
#include "host_ports.h"
#include "win32_window.h"

namespace vellumo::host {

inline constexpr const char16_t* kWindowTitle = u"Vellumo";
inline constexpr const char* kDataFolder = "data";
// Logical pixels, scaled by the DPI of the monitor nearest the origin.
inline constexpr Point kWindowOrigin{10, 10};
inline constexpr Win32Window::Size kWindowSize{1280, 720};

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;

// Opens a console for a debugger-started program and points the standard streams at it.
void attachDebugConsole(HostPorts ports);

// The body of the program's entry point: 0 after the window closes, 1 when it cannot be created or the
// message loop fails.
int runHost(HostPorts ports, const HostPluginFunctions& plugins);

}  // namespace vellumo::host
