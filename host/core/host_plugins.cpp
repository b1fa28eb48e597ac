/*
 * Walks kHostPlugins in table order, reads each function through its member pointer and calls it
 * with the registrar of that name.
 */
#include "host_plugins.h"

namespace vellumo::host {

void registerHostPlugins(EnginePort& port, EngineRef engine, const HostPluginFunctions& functions) {
  for (const HostPlugin& plugin : kHostPlugins) {
    const PluginRegisterFunction registerWith = functions.*plugin.registerFunction;
    if (registerWith == nullptr) continue;
    registerWith(port.registrarForPlugin(engine, plugin.registrationName));
  }
}

}  // namespace vellumo::host
