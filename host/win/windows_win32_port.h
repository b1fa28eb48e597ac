// The window-system port on Windows: each operation is the Windows function of the same name.
#pragma once

#include "win32_port.h"

namespace vellumo::host {

// Gives the host core its window system as virtual calls written in the core's neutral types. The
// object itself holds no data: the port and procedure behind the window class are kept beside the
// implementation, for the whole process. A class is registered first, then windows are created
// from it, and the message loop runs on the thread that created them, since Windows queues
// messages per thread.
class WindowsWin32Port final : public Win32Port {
 public:
  bool attachConsole(std::uint32_t processId) override;
  bool isDebuggerPresent() override;
  bool allocConsole() override;
  bool reopenStandardStream(StandardStream stream, const char* path, const char* mode) override;
  void duplicateStdoutDescriptor(int targetDescriptor) override;
  // Returns the HRESULT as it is. S_FALSE (1), meaning already initialised, is a success too, and
  // each success needs its own coUninitialize.
  long coInitializeEx(std::uint32_t flags) override;
  void coUninitialize() override;

  const char16_t* getCommandLine() override;
  char16_t** commandLineToArgv(const char16_t* commandLine, int& count) override;
  void localFree(void* memory) override;
  int wideCharToMultiByte(std::uint32_t codePage, std::uint32_t flags, const char16_t* text, int length,
                          char* out, int outSize) override;

  Hinstance moduleInstance() override;
  Hicon loadIcon(Hinstance instance, int resourceId) override;
  Hcursor loadCursor(Hinstance instance, int resourceId) override;
  bool registerClass(const WindowClassSpec& spec) override;
  bool unregisterClass(const char16_t* className, Hinstance instance) override;
  Hmodule loadLibrary(const char16_t* name) override;
  // Null when the module exports no such name; the pointer is good only while the module stays
  // loaded.
  void* getProcAddress(Hmodule module, const char* name) override;
  int invokeWindowFunction(void* function, Hwnd window) override;
  void freeLibrary(Hmodule module) override;

  Hmonitor monitorFromPoint(Point point, std::uint32_t flags) override;
  Hwnd createWindowEx(const CreateWindowArgs& args) override;
  bool destroyWindow(Hwnd window) override;
  LResult defWindowProc(Hwnd window, std::uint32_t message, WParam wParam, LParam lParam) override;
  std::intptr_t setWindowLongPtr(Hwnd window, int index, std::intptr_t value) override;
  // 0 can be a stored zero, a slot not yet set or a failure.
  std::intptr_t getWindowLongPtr(Hwnd window, int index) override;
  bool getClientRect(Hwnd window, Rect& rect) override;
  // insertAfter is ignored when flags contain SWP_NOZORDER.
  bool setWindowPos(Hwnd window, Hwnd insertAfter, int x, int y, int width, int height,
                    std::uint32_t flags) override;
  bool moveWindow(Hwnd window, int x, int y, int width, int height, bool repaint) override;
  Hwnd setFocus(Hwnd window) override;
  Hwnd setParent(Hwnd child, Hwnd parent) override;
  // The result tells whether the window was visible before, not whether the call succeeded.
  bool showWindow(Hwnd window, int command) override;
  void postQuitMessage(int exitCode) override;
  int getMessage(Msg& msg, Hwnd window, std::uint32_t filterMin, std::uint32_t filterMax) override;
  bool translateMessage(const Msg& msg) override;
  LResult dispatchMessage(const Msg& msg) override;

  long regGetValue(Hkey root, const char16_t* subKey, const char16_t* valueName, std::uint32_t flags,
                   std::uint32_t& value) override;
  long dwmSetWindowAttribute(Hwnd window, std::uint32_t attribute, const void* data,
                             std::uint32_t size) override;
};

}  // namespace vellumo::host
