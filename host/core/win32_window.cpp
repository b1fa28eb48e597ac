/*
 * Ties a native window to a C++ object. openWindow passes the object as the creation parameter,
 * windowProc stores it in the window's user data at WM_NCCREATE, and later messages go from there
 * to handleWindowMessage. Closing may start on either side: closeWindow destroys the native
 * window, and WM_DESTROY leads back into closeWindow. A static count of live objects decides when
 * the shared window class is released.
 */
#include "win32_window.h"

#include <cstring>

#include "window_class_registry.h"

namespace vellumo::host {

namespace {

constexpr unsigned kBaseDpi = 96;
constexpr const char16_t* kThemeKey = u"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr const char16_t* kLightThemeValue = u"AppsUseLightTheme";

int rectWidth(const Rect& rect) { return rect.right - rect.left; }
int rectHeight(const Rect& rect) { return rect.bottom - rect.top; }

// The message parameters point at platform records; copy rather than alias them.
template <typename T>
T readRecord(LParam lParam) {
  T record;
  std::memcpy(&record, reinterpret_cast<const void*>(lParam), sizeof record);
  return record;
}

}  // namespace

int Win32Window::liveWindowCount_ = 0;

int scaleForDpi(int value, unsigned dpi) {
  // The product is 64 bits wide, so it cannot overflow before the division; 1280 at 144 DPI gives
  // 1920.
  return static_cast<int>(static_cast<std::int64_t>(value) * dpi / static_cast<std::int64_t>(kBaseDpi));
}

Win32Window::Win32Window(HostPorts ports) : ports_(ports) { ++liveWindowCount_; }

Win32Window::~Win32Window() {
  // Counted down first, so that closeWindow sees zero for the last object and releases the class.
  // Virtual calls made from here stay in this class: a derived onNativeWindowDestroyed no longer
  // runs.
  --liveWindowCount_;
  closeWindow();
}

bool Win32Window::openWindow(const std::u16string& title, Point origin, Size size) {
  // Reopening replaces the old window. This object is still counted, so the class stays
  // registered.
  closeWindow();

  Win32Port& win = ports_.win32;
  const char16_t* className = WindowClassRegistry::instance().className(win);

  const Hmonitor monitor = win.monitorFromPoint(origin, kMonitorDefaultToNearest);
  unsigned dpi = ports_.engine.monitorDpi(monitor);
  if (dpi == 0) dpi = kBaseDpi;  // an unknown DPI must not make a window of no size

  CreateWindowArgs args;
  args.className = className;
  args.title = title.c_str();
  args.style = kWsOverlappedWindow;
  args.x = scaleForDpi(origin.x, dpi);
  args.y = scaleForDpi(origin.y, dpi);
  args.width = scaleForDpi(size.width, dpi);
  args.height = scaleForDpi(size.height, dpi);
  args.instance = win.moduleInstance();
  args.createParam = this;
  const Hwnd window = win.createWindowEx(args);
  if (window == nullptr) return false;

  applySystemTheme(window);
  // A false from the hook fails the open but does not itself destroy the native window;
  // closeWindow or the destructor does that.
  return onNativeWindowCreated();
}

bool Win32Window::showWindow() { return ports_.win32.showWindow(window_, kSwShowNormal); }

void Win32Window::embedContent(Hwnd content) {
  Win32Port& win = ports_.win32;
  child_ = content;
  // Parent first: a child's position is taken relative to its parent's client area.
  win.setParent(content, window_);
  const Rect area = clientArea();
  win.moveWindow(content, area.left, area.top, rectWidth(area), rectHeight(area), true);
  win.setFocus(content);
}

void Win32Window::closeWindow() {
  // Overrides must bear repeated calls: the hook runs before destroyWindow, again from WM_DESTROY,
  // and also from openWindow before a window exists.
  onNativeWindowDestroyed();
  if (window_ != nullptr) {
    // WM_DESTROY clears the handle before it comes back here, so the window is destroyed once.
    ports_.win32.destroyWindow(window_);
    window_ = nullptr;
  }
  // Zero only while the last object is being destroyed; closing a window whose object lives on
  // keeps the class.
  if (liveWindowCount_ == 0) WindowClassRegistry::instance().unregisterClass(ports_.win32);
}

Rect Win32Window::clientArea() const {
  Rect area;
  // Without a window, or when the call fails, the area is all zeros, so content sized from it gets
  // width and height 0.
  if (window_ == nullptr || !ports_.win32.getClientRect(window_, area)) return Rect{};
  return area;
}

LResult Win32Window::windowProc(Win32Port& port, Hwnd window, std::uint32_t message, WParam wParam,
                                LParam lParam) {
  if (message == kWmNcCreate) {
    void* param = lParam != 0 ? readRecord<CreateStruct>(lParam).createParams : nullptr;
    if (auto* self = static_cast<Win32Window*>(param)) {
      port.setWindowLongPtr(window, kGwlpUserData, reinterpret_cast<std::intptr_t>(self));
      // Looked up at run time, so a system without this function merely skips the step.
      if (const Hmodule user32 = port.loadLibrary(u"User32.dll")) {
        if (void* enableScaling = port.getProcAddress(user32, "EnableNonClientDpiScaling"))
          port.invokeWindowFunction(enableScaling, window);
        port.freeLibrary(user32);
      }
      // Set here because more messages arrive before createWindowEx returns, and their handlers
      // already need the handle.
      self->window_ = window;
    }
    return port.defWindowProc(window, message, wParam, lParam);
  }
  // Messages sent before WM_NCCREATE find no stored object and get the default handling.
  if (auto* self = reinterpret_cast<Win32Window*>(port.getWindowLongPtr(window, kGwlpUserData)))
    return self->handleWindowMessage(window, message, wParam, lParam);
  return port.defWindowProc(window, message, wParam, lParam);
}

LResult Win32Window::handleWindowMessage(Hwnd window, std::uint32_t message, WParam wParam, LParam lParam) {
  Win32Port& win = ports_.win32;
  switch (message) {
    case kWmDestroy:
      window_ = nullptr;
      closeWindow();
      if (postQuitOnDestroy_) win.postQuitMessage(0);
      return 0;
    case kWmDpiChanged:
      if (lParam != 0) {
        // The rectangle is already scaled for the new DPI, so it is applied without scaleForDpi.
        const Rect suggested = readRecord<Rect>(lParam);
        win.setWindowPos(window, nullptr, suggested.left, suggested.top, rectWidth(suggested),
                         rectHeight(suggested), kSwpNoZOrder | kSwpNoActivate);
      }
      return 0;
    case kWmSize:
      if (child_ != nullptr) {
        const Rect area = clientArea();
        win.moveWindow(child_, area.left, area.top, rectWidth(area), rectHeight(area), true);
      }
      return 0;
    case kWmActivate:
      if (child_ != nullptr) win.setFocus(child_);
      return 0;
    case kWmDwmColorizationColorChanged:
      applySystemTheme(window);
      return 0;
    default:
      // The message's own window: ours is already cleared for the messages that follow WM_DESTROY.
      return win.defWindowProc(window, message, wParam, lParam);
  }
}

bool Win32Window::onNativeWindowCreated() { return true; }

void Win32Window::onNativeWindowDestroyed() {}

void Win32Window::applySystemTheme(Hwnd window) {
  std::uint32_t lightTheme = 0;
  if (ports_.win32.regGetValue(kHkeyCurrentUser, kThemeKey, kLightThemeValue, kRrfRtRegDword, lightTheme) !=
      kErrorSuccess)
    return;  // no setting: keep the system's default title bar
  // The setting says whether apps are light, the attribute whether the bar is dark: 0 becomes 1,
  // and any other value 0.
  const std::int32_t dark = lightTheme == 0 ? 1 : 0;
  ports_.win32.dwmSetWindowAttribute(window, kDwmwaUseImmersiveDarkMode, &dark, sizeof dark);
}

}  // namespace vellumo::host
