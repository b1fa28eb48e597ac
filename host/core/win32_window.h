// A top-level window with one child content window that fills its client area, DPI-scaled placement and a
// title bar that follows the system's light or dark setting.
#pragma once

#include <cstdint>
#include <string>

#include "host_ports.h"
#include "win32_port.h"

namespace vellumo::host {

// value × dpi / 96, truncated toward zero, in exact integer arithmetic.
int scaleForDpi(int value, unsigned dpi);

class Win32Window {
 public:
  struct Size {
    int width = 0;
    int height = 0;
  };

  explicit Win32Window(HostPorts ports);
  virtual ~Win32Window();
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  // Creates the native window hidden; origin and size are logical pixels of the monitor nearest the origin.
  bool openWindow(const std::u16string& title, Point origin, Size size);
  bool showWindow();
  void embedContent(Hwnd content);
  void closeWindow();

  void setPostQuitOnDestroy(bool quit) { postQuitOnDestroy_ = quit; }
  bool postQuitOnDestroy() const { return postQuitOnDestroy_; }

  Rect clientArea() const;
  Hwnd nativeWindow() const { return window_; }
  Hwnd content() const { return child_; }

  static LResult windowProc(Win32Port& port, Hwnd window, std::uint32_t message, WParam wParam,
                            LParam lParam);
  static int liveWindowCount() { return liveWindowCount_; }

 protected:
  virtual LResult handleWindowMessage(Hwnd window, std::uint32_t message, WParam wParam, LParam lParam);
  virtual bool onNativeWindowCreated();
  virtual void onNativeWindowDestroyed();

  void applySystemTheme(Hwnd window);
  HostPorts ports() const { return ports_; }

 private:
  bool postQuitOnDestroy_ = false;
  Hwnd window_ = nullptr;
  Hwnd child_ = nullptr;
  HostPorts ports_;

  static int liveWindowCount_;
};

}  // namespace vellumo::host
