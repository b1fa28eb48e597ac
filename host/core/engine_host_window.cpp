/*
 * Ties an engine to the life of a native window: creation builds the view controller, registers
 * the plug-ins, embeds the view and leaves showing the window to the first-frame callback.
 * Messages go to the engine first and reach Win32Window only if it leaves them alone. One helper
 * ends the controller for repeated creation, window destruction and the destructor.
 */
#include "engine_host_window.h"

#include <utility>

namespace vellumo::host {

EngineHostWindow::EngineHostWindow(HostPorts ports, const HostProject& project,
                                   const HostPluginFunctions& plugins)
    : Win32Window(ports), project_(project), plugins_(plugins) {}

// Does nothing if the window's destruction has already cleared the controller.
EngineHostWindow::~EngineHostWindow() { destroyViewController(); }

bool EngineHostWindow::onNativeWindowCreated() {
  if (!Win32Window::onNativeWindowCreated()) return false;

  EnginePort& engine = ports().engine;
  const Rect area = clientArea();
  destroyViewController();
  if (const EngineRef created = engine.createEngine(project_))
    viewController_ = engine.createViewController(area.right - area.left, area.bottom - area.top, created);
  // Covers both failures: without an engine the pointer stays null, and a failed controller has
  // already taken the engine over.
  if (viewController_ == nullptr) return false;

  const EngineRef running = engine.controllerEngine(viewController_);
  const ViewRef view = engine.controllerView(viewController_);
  if (running == nullptr || view == nullptr) return false;

  registerHostPlugins(engine, running, plugins_);
  embedContent(engine.viewNativeWindow(view));
  // Hidden until the engine has something to show.
  engine.setNextFrameCallback(running, &EngineHostWindow::showOnFirstFrame, this);
  // Comes after the callback is set, so the frame requested here finds it in place.
  engine.forceRedraw(view);
  return true;
}

LResult EngineHostWindow::handleWindowMessage(Hwnd window, std::uint32_t message, WParam wParam,
                                              LParam lParam) {
  if (viewController_ != nullptr) {
    EnginePort& engine = ports().engine;
    if (const auto result = engine.handleTopLevelMessage(viewController_, window, message, wParam, lParam))
      return *result;
    // No return here, so the base class gets the font change too.
    if (message == kWmFontChange) engine.reloadSystemFonts(engine.controllerEngine(viewController_));
  }
  return Win32Window::handleWindowMessage(window, message, wParam, lParam);
}

void EngineHostWindow::onNativeWindowDestroyed() { destroyViewController(); }

void EngineHostWindow::destroyViewController() {
  if (viewController_ == nullptr) return;
  // Clear before destroying: the engine may send window messages while it shuts down.
  ports().engine.destroyViewController(std::exchange(viewController_, nullptr));
}

void EngineHostWindow::showOnFirstFrame(void* self) { static_cast<EngineHostWindow*>(self)->showWindow(); }

}  // namespace vellumo::host
