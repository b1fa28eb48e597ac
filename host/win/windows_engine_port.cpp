/*
 * Turns the host's port calls into calls on the engine library's C interface, converting the
 * core's opaque references to the library's pointers and back. Creating an engine first anchors
 * the project's relative paths at the program folder. The views are remembered with the
 * controllers that gave them out: controllerView fills that list, forceRedraw looks in it and
 * destroyViewController clears it, so a view has to be fetched through controllerView before a
 * redraw of it has any effect.
 */
#include "windows_engine_port.h"

#include <algorithm>

#include "host_project.h"
#include "vellumo_engine.h"

namespace vellumo::host {

namespace {

// The references are the library's own pointers under another type, so these casts check nothing
// and a null stays null.
VlEngine* engineOf(EngineRef engine) { return reinterpret_cast<VlEngine*>(engine); }
VlViewController* controllerOf(ViewControllerRef controller) {
  return reinterpret_cast<VlViewController*>(controller);
}
VlView* viewOf(ViewRef view) { return reinterpret_cast<VlView*>(view); }

// Judged from the text alone, without asking the file system: \data, /data and C:\data count as
// absolute, while data\x and an empty path do not.
bool isAbsolute(const std::string& path) {
  if (!path.empty() && (path.front() == '\\' || path.front() == '/')) return true;
  return path.size() >= 2 && path[1] == ':';
}

}  // namespace

WindowsEnginePort::WindowsEnginePort(std::string programFolder) : programFolder_(std::move(programFolder)) {}

std::string WindowsEnginePort::resolvePath(const std::string& path) const {
  // With the folder C:\app, data\x becomes C:\app\data\x, while D:\x comes back unchanged.
  if (programFolder_.empty() || isAbsolute(path)) return path;
  return programFolder_ + '\\' + path;
}

EngineRef WindowsEnginePort::createEngine(const HostProject& project) {
  // The project's paths are relative to the program; the engine takes them absolute so that nothing is
  // ever looked up in the working folder.
  const std::string assets = resolvePath(project.assetsPath());
  const std::string icuData = resolvePath(project.icuDataPath());
  const std::string appLibrary = resolvePath(project.appLibraryPath());

  std::vector<const char*> arguments;
  arguments.reserve(project.entryArguments().size());
  for (const std::string& argument : project.entryArguments()) arguments.push_back(argument.c_str());

  // The record holds bare pointers, so the resolved strings and the argument array are named
  // locals that live until VlEngineCreate has returned.
  VlEngineProject native{};
  native.assets_path = assets.c_str();
  native.icu_data_path = icuData.c_str();
  native.app_library_path = appLibrary.c_str();
  native.entry_point = project.entryPoint().c_str();
  native.entry_argument_count = static_cast<int>(arguments.size());
  // data() of an empty vector need not be null, so an empty list is passed plainly as count 0 and
  // a null pointer.
  native.entry_arguments = arguments.empty() ? nullptr : arguments.data();
  return reinterpret_cast<EngineRef>(VlEngineCreate(&native));
}

ViewControllerRef WindowsEnginePort::createViewController(int width, int height, EngineRef engine) {
  return reinterpret_cast<ViewControllerRef>(VlViewControllerCreate(width, height, engineOf(engine)));
}

EngineRef WindowsEnginePort::controllerEngine(ViewControllerRef controller) {
  return reinterpret_cast<EngineRef>(VlViewControllerGetEngine(controllerOf(controller)));
}

ViewRef WindowsEnginePort::controllerView(ViewControllerRef controller) {
  const auto view = reinterpret_cast<ViewRef>(VlViewControllerGetView(controllerOf(controller)));
  // Repeated calls for one view add a single entry, and a null view is returned without being
  // recorded.
  if (view != nullptr && std::none_of(viewOwners_.begin(), viewOwners_.end(),
                                      [&](const auto& owner) { return owner.first == view; }))
    viewOwners_.emplace_back(view, controller);
  return view;
}

void WindowsEnginePort::destroyViewController(ViewControllerRef controller) {
  // Forgotten before the controller goes, so that forceRedraw cannot reach a destroyed controller
  // through an old view.
  std::erase_if(viewOwners_, [&](const auto& owner) { return owner.second == controller; });
  VlViewControllerDestroy(controllerOf(controller));
}

Hwnd WindowsEnginePort::viewNativeWindow(ViewRef view) { return VlViewGetNativeWindow(viewOf(view)); }

void WindowsEnginePort::forceRedraw(ViewRef view) {
  const auto owner = std::find_if(viewOwners_.begin(), viewOwners_.end(),
                                  [&](const auto& entry) { return entry.first == view; });
  if (owner != viewOwners_.end()) VlViewControllerForceRedraw(controllerOf(owner->second));
}

RegistrarRef WindowsEnginePort::registrarForPlugin(EngineRef engine, const char* registrationName) {
  return reinterpret_cast<RegistrarRef>(VlEngineGetRegistrarForPlugin(engineOf(engine), registrationName));
}

void WindowsEnginePort::setNextFrameCallback(EngineRef engine, NextFrameCallback callback, void* userData) {
  VlEngineSetNextFrameCallback(engineOf(engine), callback, userData);
}

void WindowsEnginePort::reloadSystemFonts(EngineRef engine) { VlEngineReloadSystemFonts(engineOf(engine)); }

std::optional<LResult> WindowsEnginePort::handleTopLevelMessage(ViewControllerRef controller, Hwnd window,
                                                                std::uint32_t message, WParam wParam,
                                                                LParam lParam) {
  intptr_t result = 0;
  // An empty optional means the engine left the message alone. A handled message whose result is 0
  // still comes back as a value, so callers must test for presence, not for zero.
  if (!VlViewControllerHandleTopLevelWindowProc(controllerOf(controller), window, message, wParam, lParam,
                                                &result))
    return std::nullopt;
  return result;
}

unsigned WindowsEnginePort::monitorDpi(Hmonitor monitor) { return VlGetDpiForMonitor(monitor); }

void WindowsEnginePort::resyncOutputStreams() { VlEngineResyncOutputStreams(); }

}  // namespace vellumo::host
