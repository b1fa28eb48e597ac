// The window-system calls the host makes, behind an interface: the Windows build forwards each one to the
// function of the same name, other front ends emulate them, tests record them.
#pragma once

#include <cstdint>

namespace vellumo::host {

// Neutral handle and parameter types. Widths match 64-bit Windows so the Windows port only casts.
using Hwnd = void*;
using Hmonitor = void*;
using Hinstance = void*;
using Hicon = void*;
using Hcursor = void*;
using Hmodule = void*;
using Hkey = std::intptr_t;
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

// Values equal to the platform's; the Windows port checks them against its headers at compile time.
inline constexpr std::uint32_t kWmCreate = 0x0001;
inline constexpr std::uint32_t kWmDestroy = 0x0002;
inline constexpr std::uint32_t kWmSize = 0x0005;
inline constexpr std::uint32_t kWmActivate = 0x0006;
inline constexpr std::uint32_t kWmClose = 0x0010;
inline constexpr std::uint32_t kWmQuit = 0x0012;
inline constexpr std::uint32_t kWmFontChange = 0x001D;
inline constexpr std::uint32_t kWmGetMinMaxInfo = 0x0024;
inline constexpr std::uint32_t kWmNcCreate = 0x0081;
inline constexpr std::uint32_t kWmNcDestroy = 0x0082;
inline constexpr std::uint32_t kWmDpiChanged = 0x02E0;
inline constexpr std::uint32_t kWmDwmColorizationColorChanged = 0x0320;

inline constexpr std::uint32_t kCsVRedraw = 0x0001;
inline constexpr std::uint32_t kCsHRedraw = 0x0002;
inline constexpr std::uint32_t kWsOverlappedWindow = 0x00CF0000;
inline constexpr int kSwShowNormal = 1;
inline constexpr std::uint32_t kSwpNoZOrder = 0x0004;
inline constexpr std::uint32_t kSwpNoActivate = 0x0010;
inline constexpr std::uint32_t kMonitorDefaultToNearest = 0x00000002;
inline constexpr int kGwlpUserData = -21;
inline constexpr int kIdcArrow = 32512;

inline constexpr std::uint32_t kCpUtf8 = 65001;
inline constexpr std::uint32_t kWcErrInvalidChars = 0x00000080;
inline constexpr std::uint32_t kCoInitApartmentThreaded = 0x2;
inline constexpr std::uint32_t kAttachParentProcess = 0xFFFFFFFF;

inline constexpr Hkey kHkeyCurrentUser = static_cast<std::int32_t>(0x80000001);
inline constexpr std::uint32_t kRrfRtRegDword = 0x00000010;
inline constexpr long kErrorSuccess = 0;
inline constexpr std::uint32_t kDwmwaUseImmersiveDarkMode = 20;

// Same layouts as the platform's POINT, RECT and MSG.
struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

struct Msg {
  Hwnd hwnd = nullptr;
  std::uint32_t message = 0;
  WParam wParam = 0;
  LParam lParam = 0;
  std::uint32_t time = 0;
  Point pt;
};

// Head of the creation record that the lParam of WM_NCCREATE points to; only its first field is read.
struct CreateStruct {
  void* createParams = nullptr;
};

class Win32Port;

// A port calls the procedure of a window's class with itself as the first argument. The lParam of
// WM_NCCREATE points at a record that begins like CreateStruct, that of WM_DPICHANGED at a Rect.
using WindowProc = LResult (*)(Win32Port& port, Hwnd window, std::uint32_t message, WParam wParam,
                               LParam lParam);

// The class record; no extra class or window bytes, no background brush and no menu.
struct WindowClassSpec {
  std::uint32_t style = 0;
  WindowProc windowProc = nullptr;
  Hinstance instance = nullptr;
  Hicon icon = nullptr;
  Hcursor cursor = nullptr;
  const char16_t* className = nullptr;
};

struct CreateWindowArgs {
  std::uint32_t exStyle = 0;
  const char16_t* className = nullptr;
  const char16_t* title = nullptr;
  std::uint32_t style = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  Hwnd parent = nullptr;
  void* menu = nullptr;
  Hinstance instance = nullptr;
  void* createParam = nullptr;
};

enum class StandardStream { Output, Error };

// Texts and records handed to a call are valid only during that call.
class Win32Port {
 public:
  virtual ~Win32Port() = default;

  // Console, COM, process.
  virtual bool attachConsole(std::uint32_t processId) = 0;
  virtual bool isDebuggerPresent() = 0;
  virtual bool allocConsole() = 0;
  virtual bool reopenStandardStream(StandardStream stream, const char* path, const char* mode) = 0;
  // Makes `targetDescriptor` a duplicate of standard output's descriptor.
  virtual void duplicateStdoutDescriptor(int targetDescriptor) = 0;
  virtual long coInitializeEx(std::uint32_t flags) = 0;
  virtual void coUninitialize() = 0;

  // Command line and text. The split result is one block that `localFree` releases.
  virtual const char16_t* getCommandLine() = 0;
  virtual char16_t** commandLineToArgv(const char16_t* commandLine, int& count) = 0;
  virtual void localFree(void* memory) = 0;
  virtual int wideCharToMultiByte(std::uint32_t codePage, std::uint32_t flags, const char16_t* text,
                                  int length, char* out, int outSize) = 0;

  // Module, class and library.
  virtual Hinstance moduleInstance() = 0;
  virtual Hicon loadIcon(Hinstance instance, int resourceId) = 0;
  virtual Hcursor loadCursor(Hinstance instance, int resourceId) = 0;
  virtual bool registerClass(const WindowClassSpec& spec) = 0;
  virtual bool unregisterClass(const char16_t* className, Hinstance instance) = 0;
  virtual Hmodule loadLibrary(const char16_t* name) = 0;
  virtual void* getProcAddress(Hmodule module, const char* name) = 0;
  // Calls a function of the platform's type BOOL(HWND) that `getProcAddress` found.
  virtual int invokeWindowFunction(void* function, Hwnd window) = 0;
  virtual void freeLibrary(Hmodule module) = 0;

  // Windows and messages.
  virtual Hmonitor monitorFromPoint(Point point, std::uint32_t flags) = 0;
  virtual Hwnd createWindowEx(const CreateWindowArgs& args) = 0;
  virtual bool destroyWindow(Hwnd window) = 0;
  virtual LResult defWindowProc(Hwnd window, std::uint32_t message, WParam wParam, LParam lParam) = 0;
  virtual std::intptr_t setWindowLongPtr(Hwnd window, int index, std::intptr_t value) = 0;
  virtual std::intptr_t getWindowLongPtr(Hwnd window, int index) = 0;
  virtual bool getClientRect(Hwnd window, Rect& rect) = 0;
  virtual bool setWindowPos(Hwnd window, Hwnd insertAfter, int x, int y, int width, int height,
                            std::uint32_t flags) = 0;
  virtual bool moveWindow(Hwnd window, int x, int y, int width, int height, bool repaint) = 0;
  virtual Hwnd setFocus(Hwnd window) = 0;
  virtual Hwnd setParent(Hwnd child, Hwnd parent) = 0;
  virtual bool showWindow(Hwnd window, int command) = 0;
  virtual void postQuitMessage(int exitCode) = 0;
  // 0 on the quit message, -1 on failure, else positive.
  virtual int getMessage(Msg& msg, Hwnd window, std::uint32_t filterMin, std::uint32_t filterMax) = 0;
  virtual bool translateMessage(const Msg& msg) = 0;
  virtual LResult dispatchMessage(const Msg& msg) = 0;

  // Registry (a DWORD value) and the title bar.
  virtual long regGetValue(Hkey root, const char16_t* subKey, const char16_t* valueName, std::uint32_t flags,
                           std::uint32_t& value) = 0;
  virtual long dwmSetWindowAttribute(Hwnd window, std::uint32_t attribute, const void* data,
                                     std::uint32_t size) = 0;
};

}  // namespace vellumo::host
