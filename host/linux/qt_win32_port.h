// The window-system calls of the host emulated on Qt: a window is a top-level QWidget whose events reach
// the class procedure as the platform's messages, and the message loop is Qt's event loop. Pixels are
// Qt's logical pixels; Qt scales them for the screen itself.
#pragma once

#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "win32_port.h"

class QEventLoop;

namespace vellumo::host::qt {

class QtWin32Port : public Win32Port {
 public:
  // The process's arguments, program path first, are the command line.
  QtWin32Port(int argc, char** argv);
  ~QtWin32Port() override;
  QtWin32Port(const QtWin32Port&) = delete;
  QtWin32Port& operator=(const QtWin32Port&) = delete;

  // Calls a window's class procedure with a message, as the platform's SendMessage does.
  LResult send(Hwnd window, std::uint32_t message, WParam wParam = 0, LParam lParam = 0);
  // The top-level widget of a window of this port; null for anything else.
  QWidget* windowWidget(Hwnd window) const;

  bool attachConsole(std::uint32_t processId) override;
  bool isDebuggerPresent() override;
  bool allocConsole() override;
  bool reopenStandardStream(StandardStream stream, const char* path, const char* mode) override;
  void duplicateStdoutDescriptor(int targetDescriptor) override;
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
  void* getProcAddress(Hmodule module, const char* name) override;
  int invokeWindowFunction(void* function, Hwnd window) override;
  void freeLibrary(Hmodule module) override;

  Hmonitor monitorFromPoint(Point point, std::uint32_t flags) override;
  Hwnd createWindowEx(const CreateWindowArgs& args) override;
  bool destroyWindow(Hwnd window) override;
  LResult defWindowProc(Hwnd window, std::uint32_t message, WParam wParam, LParam lParam) override;
  std::intptr_t setWindowLongPtr(Hwnd window, int index, std::intptr_t value) override;
  std::intptr_t getWindowLongPtr(Hwnd window, int index) override;
  bool getClientRect(Hwnd window, Rect& rect) override;
  bool setWindowPos(Hwnd window, Hwnd insertAfter, int x, int y, int width, int height,
                    std::uint32_t flags) override;
  bool moveWindow(Hwnd window, int x, int y, int width, int height, bool repaint) override;
  Hwnd setFocus(Hwnd window) override;
  Hwnd setParent(Hwnd child, Hwnd parent) override;
  bool showWindow(Hwnd window, int command) override;
  void postQuitMessage(int exitCode) override;
  int getMessage(Msg& msg, Hwnd window, std::uint32_t filterMin, std::uint32_t filterMax) override;
  bool translateMessage(const Msg& msg) override;
  LResult dispatchMessage(const Msg& msg) override;

  long regGetValue(Hkey root, const char16_t* subKey, const char16_t* valueName, std::uint32_t flags,
                   std::uint32_t& value) override;
  long dwmSetWindowAttribute(Hwnd window, std::uint32_t attribute, const void* data,
                             std::uint32_t size) override;

 private:
  struct Window {
    QPointer<QWidget> widget;
    WindowProc proc = nullptr;
    std::intptr_t userData = 0;
    std::u16string className;
    bool destroying = false;
  };
  struct ArgvBlock {
    std::vector<std::u16string> texts;
    std::vector<char16_t*> pointers;
  };

  // A window of this port, or a live widget handed over as a window (the engine's view).
  QWidget* anyWidget(Hwnd window) const;

  std::map<Hwnd, Window> windows_;
  std::map<std::u16string, WindowClassSpec> classes_;
  std::vector<std::u16string> arguments_;
  std::u16string commandLine_;
  std::unique_ptr<ArgvBlock> argv_;
  bool quitPosted_ = false;
  int quitCode_ = 0;
  QEventLoop* loop_ = nullptr;
};

}  // namespace vellumo::host::qt
