// The two ports a host runs on; the window objects and the start-up reach the platform only through them.
#pragma once

#include "engine_port.h"
#include "win32_port.h"

namespace vellumo::host {

struct HostPorts {
  Win32Port& win32;
  EnginePort& engine;
};

}  // namespace vellumo::host
