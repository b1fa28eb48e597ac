#include "host_startup.h"

#include <ios>
#include <memory>

#include "command_line.h"
#include "engine_host_window.h"
#include "host_project.h"

namespace vellumo::host {

namespace {

constexpr const char* kConsoleDevice = "CONOUT$";
constexpr int kStdoutDescriptor = 1;
constexpr int kStderrDescriptor = 2;

}  // namespace

void attachDebugConsole(HostPorts ports) {
  Win32Port& win = ports.win32;
  if (!win.allocConsole()) return;
  if (!win.reopenStandardStream(StandardStream::Output, kConsoleDevice, "w"))
    win.duplicateStdoutDescriptor(kStdoutDescriptor);
  if (!win.reopenStandardStream(StandardStream::Error, kConsoleDevice, "w"))
    win.duplicateStdoutDescriptor(kStderrDescriptor);
  std::ios::sync_with_stdio();
  ports.engine.resyncOutputStreams();
}

int runHost(HostPorts ports, const HostPluginFunctions& plugins) {
  Win32Port& win = ports.win32;

  // Started from a console the output goes there; under a debugger without one, open one.
  if (!win.attachConsole(kAttachParentProcess) && win.isDebuggerPresent()) attachDebugConsole(ports);

  win.coInitializeEx(kCoInitApartmentThreaded);

  HostProject project(kDataFolder);
  project.setEntryArguments(commandLineArguments(win));

  auto window = std::make_unique<EngineHostWindow>(ports, project, plugins);
  if (!window->openWindow(kWindowTitle, kWindowOrigin, kWindowSize)) return kExitFailure;
  window->setPostQuitOnDestroy(true);

  Msg msg;
  int got = 0;
  // -1 is a failure that repeats on every call: leave rather than spin.
  while ((got = win.getMessage(msg, nullptr, 0, 0)) > 0) {
    win.translateMessage(msg);
    win.dispatchMessage(msg);
  }

  // The window, and any engine it still holds, goes before COM is released.
  window.reset();
  win.coUninitialize();
  return got == 0 ? kExitOk : kExitFailure;
}

}  // namespace vellumo::host
