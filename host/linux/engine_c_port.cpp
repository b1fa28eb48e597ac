/*
 * Passes the host's calls on to the engine's C interface, mostly by casting opaque references. It
 * adds absolute paths for the engine's files, a physical pixel size for the view and a map from
 * each view back to its controller. controllerView fills that map, forceRedraw reads it and
 * destroyViewController removes the entries, so a view must be fetched through controllerView
 * before it can be redrawn.
 */
#include "engine_c_port.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <string>
#include <vector>

#include "host_project.h"
#include "vellumo_engine.h"

namespace vellumo::host::qt {

namespace {

// At 96, scaleForDpi returns its value unchanged.
constexpr unsigned kBaseDpi = 96;

VlEngine* toEngine(EngineRef ref) { return reinterpret_cast<VlEngine*>(ref); }
VlViewController* toController(ViewControllerRef ref) { return reinterpret_cast<VlViewController*>(ref); }
VlView* toView(ViewRef ref) { return reinterpret_cast<VlView*>(ref); }

qreal primaryPixelRatio() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // With no screen or a ratio that is not positive, 1.0 keeps the size as given instead of
  // shrinking it to nothing.
  return screen != nullptr && screen->devicePixelRatio() > 0 ? screen->devicePixelRatio() : 1.0;
}

}  // namespace

EngineCPort::EngineCPort(QString programDir) : programDir_(std::move(programDir)) {}

EngineRef EngineCPort::createEngine(const HostProject& project) {
  const QDir programDir(programDir_);
  const auto absolute = [&](const std::string& path) {
    // With the program in /opt/app, "data/icudtl.dat" becomes "/opt/app/data/icudtl.dat"; a path
    // that is already absolute keeps its own root.
    return QDir::cleanPath(programDir.absoluteFilePath(QString::fromStdString(path))).toUtf8();
  };
  // These named arrays own the bytes that the record points to, so they must live until
  // VlEngineCreate returns. The argument pointers likewise lead into the project's own strings.
  const QByteArray assets = absolute(project.assetsPath());
  const QByteArray icu = absolute(project.icuDataPath());
  const QByteArray library = absolute(project.appLibraryPath());
  std::vector<const char*> arguments;
  for (const std::string& argument : project.entryArguments()) arguments.push_back(argument.c_str());

  VlEngineProject spec{};
  spec.assets_path = assets.constData();
  spec.icu_data_path = icu.constData();
  spec.app_library_path = library.constData();
  spec.entry_point = project.entryPoint().c_str();
  spec.entry_argument_count = static_cast<int>(arguments.size());
  spec.entry_arguments = arguments.empty() ? nullptr : arguments.data();
  return reinterpret_cast<EngineRef>(VlEngineCreate(&spec));
}

ViewControllerRef EngineCPort::createViewController(int width, int height, EngineRef engine) {
  // The host's pixels here are Qt's logical ones; the engine takes physical pixels.
  const qreal ratio = primaryPixelRatio();
  // At a ratio of 1.5, 1280 × 720 becomes 1920 × 1080.
  return reinterpret_cast<ViewControllerRef>(
      VlViewControllerCreate(qRound(width * ratio), qRound(height * ratio), toEngine(engine)));
}

EngineRef EngineCPort::controllerEngine(ViewControllerRef controller) {
  return reinterpret_cast<EngineRef>(VlViewControllerGetEngine(toController(controller)));
}

ViewRef EngineCPort::controllerView(ViewControllerRef controller) {
  const auto view = reinterpret_cast<ViewRef>(VlViewControllerGetView(toController(controller)));
  // A null view is not recorded; fetching the same view again just rewrites its entry.
  if (view != nullptr) controllerOfView_[view] = controller;
  return view;
}

void EngineCPort::destroyViewController(ViewControllerRef controller) {
  // Entries go before the controller does, so forceRedraw cannot find a destroyed one.
  std::erase_if(controllerOfView_, [controller](const auto& entry) { return entry.second == controller; });
  VlViewControllerDestroy(toController(controller));
}

Hwnd EngineCPort::viewNativeWindow(ViewRef view) { return VlViewGetNativeWindow(toView(view)); }

void EngineCPort::forceRedraw(ViewRef view) {
  const auto found = controllerOfView_.find(view);
  // A view that is not in the map is ignored without an error.
  if (found != controllerOfView_.end()) VlViewControllerForceRedraw(toController(found->second));
}

RegistrarRef EngineCPort::registrarForPlugin(EngineRef engine, const char* registrationName) {
  return reinterpret_cast<RegistrarRef>(VlEngineGetRegistrarForPlugin(toEngine(engine), registrationName));
}

void EngineCPort::setNextFrameCallback(EngineRef engine, NextFrameCallback callback, void* userData) {
  VlEngineSetNextFrameCallback(toEngine(engine), callback, userData);
}

void EngineCPort::reloadSystemFonts(EngineRef engine) { VlEngineReloadSystemFonts(toEngine(engine)); }

std::optional<LResult> EngineCPort::handleTopLevelMessage(ViewControllerRef controller, Hwnd window,
                                                          std::uint32_t message, WParam wParam,
                                                          LParam lParam) {
  intptr_t result = 0;
  // A nonzero return means the engine handled the message. Its result may itself be 0, so nullopt,
  // not 0, tells the caller that the message is still open.
  if (VlViewControllerHandleTopLevelWindowProc(toController(controller), window, message, wParam, lParam,
                                               &result))
    return result;
  return std::nullopt;
}

// Qt scales logical pixels for the screen itself; scaling the window again would do it twice.
unsigned EngineCPort::monitorDpi(Hmonitor) { return kBaseDpi; }

void EngineCPort::resyncOutputStreams() { VlEngineResyncOutputStreams(); }

}  // namespace vellumo::host::qt
