// The native plug-ins the host registers with the engine, in registration order.
#pragma once

#include <array>

#include "engine_port.h"

namespace vellumo::host {

using PluginRegisterFunction = void (*)(RegistrarRef registrar);

// Each front end links its own plug-in libraries and fills this in.
struct HostPluginFunctions {
  PluginRegisterFunction fileSelector = nullptr;
  PluginRegisterFunction firebaseCore = nullptr;
  PluginRegisterFunction secureStorage = nullptr;
  PluginRegisterFunction pictureGallery = nullptr;
  PluginRegisterFunction audioLibraries = nullptr;
  PluginRegisterFunction share = nullptr;
  PluginRegisterFunction urlLauncher = nullptr;
};

struct HostPlugin {
  const char* registrationName;
  PluginRegisterFunction HostPluginFunctions::*registerFunction;
};

inline constexpr std::array<HostPlugin, 7> kHostPlugins{{
    {"file_selector", &HostPluginFunctions::fileSelector},
    {"firebase_core", &HostPluginFunctions::firebaseCore},
    {"secure_storage", &HostPluginFunctions::secureStorage},
    {"picture_gallery", &HostPluginFunctions::pictureGallery},
    {"audio_libraries", &HostPluginFunctions::audioLibraries},
    {"share", &HostPluginFunctions::share},
    {"url_launcher", &HostPluginFunctions::urlLauncher},
}};

// A plug-in without a function is left out rather than called through a null pointer.
void registerHostPlugins(EnginePort& port, EngineRef engine, const HostPluginFunctions& functions);

}  // namespace vellumo::host
