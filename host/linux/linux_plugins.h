// The plug-ins the Linux program registers, in the host's table.
#pragma once

#include "host_plugins.h"

namespace vellumo::host::qt {

HostPluginFunctions linuxHostPlugins();

}  // namespace vellumo::host::qt
