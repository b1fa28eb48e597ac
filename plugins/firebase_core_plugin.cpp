#include "vellumo_plugins.h"

// The app never calls the cloud core kit; its slot keeps the registration order and installs nothing.
extern "C" void FirebaseCorePluginRegisterWithRegistrar(VlRegistrar*) {}
