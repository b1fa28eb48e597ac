#include "window_class_registry.h"

#include "win32_port.h"
#include "win32_window.h"

namespace vellumo::host {

namespace {

constexpr int kProgramIconResource = 101;

}  // namespace

WindowClassRegistry& WindowClassRegistry::instance() {
  static WindowClassRegistry registry;
  return registry;
}

const char16_t* WindowClassRegistry::className(Win32Port& port) {
  if (!registered_) {
    WindowClassSpec spec;
    spec.style = kCsHRedraw | kCsVRedraw;
    spec.windowProc = &Win32Window::windowProc;
    spec.instance = port.moduleInstance();
    spec.icon = port.loadIcon(spec.instance, kProgramIconResource);
    spec.cursor = port.loadCursor(nullptr, kIdcArrow);
    spec.className = kClassName;
    // A failed registration is retried at the next open; creating the window fails meanwhile.
    registered_ = port.registerClass(spec);
  }
  return kClassName;
}

void WindowClassRegistry::unregisterClass(Win32Port& port) {
  // Only a class we hold is released, and it stays held while the platform still refuses (it does while a
  // window of the class is being destroyed), so the next call releases it.
  if (registered_ && port.unregisterClass(kClassName, port.moduleInstance())) registered_ = false;
}

}  // namespace vellumo::host
