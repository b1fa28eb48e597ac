/*
 * Carries the host's window, console, COM, registry and text calls to Windows, converting handles,
 * UTF-16 pointers and small records on the way. Messages come back the other way: registerClass
 * stores the port and the neutral procedure in one process-wide pair, and windowProcTrampoline
 * passes the messages of the class to that procedure. In a message loop getMessage fills the
 * core's record, and translateMessage and dispatchMessage turn it back into a native one;
 * dispatching leads into the trampoline again.
 */
#include "windows_win32_port.h"

#include "windows_headers.h"

#include <dwmapi.h>
#include <io.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>

namespace vellumo::host {

namespace {

// The host registers one window class; Windows calls this procedure, which hands the message on to the
// class's neutral procedure together with the port.
struct ClassProcedure {
  // Not owned: the port must outlive the windows of the class, as their messages are delivered
  // through this pointer.
  Win32Port* port = nullptr;
  WindowProc procedure = nullptr;
};
ClassProcedure classProcedure;

LRESULT CALLBACK windowProcTrampoline(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Both fields are set together, so testing the procedure covers the port as well.
  if (classProcedure.procedure == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return classProcedure.procedure(*classProcedure.port, window, message, wParam, lParam);
}

HWND hwnd(Hwnd window) { return static_cast<HWND>(window); }
// wchar_t is 16 bits wide on Windows, so the same UTF-16 text is only viewed under another type;
// nothing is copied, and the caller's buffer must stay alive during the call.
const wchar_t* wide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }

MSG toMsg(const Msg& msg) {
  MSG out{};
  out.hwnd = hwnd(msg.hwnd);
  out.message = msg.message;
  out.wParam = msg.wParam;
  out.lParam = msg.lParam;
  out.time = msg.time;
  out.pt = POINT{msg.pt.x, msg.pt.y};
  return out;
}

}  // namespace

bool WindowsWin32Port::attachConsole(std::uint32_t processId) { return AttachConsole(processId) != 0; }

bool WindowsWin32Port::isDebuggerPresent() { return IsDebuggerPresent() != 0; }

bool WindowsWin32Port::allocConsole() { return AllocConsole() != 0; }

bool WindowsWin32Port::reopenStandardStream(StandardStream stream, const char* path, const char* mode) {
  std::FILE* target = stream == StandardStream::Output ? stdout : stderr;
  return std::freopen(path, mode, target) != nullptr;
}

void WindowsWin32Port::duplicateStdoutDescriptor(int targetDescriptor) {
  // _dup2 closes whatever targetDescriptor referred to and points it at stdout's present file, so
  // stdout has to be reopened first if both are to share the new target.
  _dup2(_fileno(stdout), targetDescriptor);
}

long WindowsWin32Port::coInitializeEx(std::uint32_t flags) { return CoInitializeEx(nullptr, flags); }

void WindowsWin32Port::coUninitialize() { CoUninitialize(); }

const char16_t* WindowsWin32Port::getCommandLine() {
  return reinterpret_cast<const char16_t*>(GetCommandLineW());
}

char16_t** WindowsWin32Port::commandLineToArgv(const char16_t* commandLine, int& count) {
  // The array and its strings share one block, so a single localFree of the returned pointer
  // releases them all; on failure the pointer is null.
  return reinterpret_cast<char16_t**>(CommandLineToArgvW(wide(commandLine), &count));
}

void WindowsWin32Port::localFree(void* memory) { LocalFree(static_cast<HLOCAL>(memory)); }

int WindowsWin32Port::wideCharToMultiByte(std::uint32_t codePage, std::uint32_t flags, const char16_t* text,
                                          int length, char* out, int outSize) {
  // The two nulls are the default character and its flag, which must be null for UTF-8. An outSize
  // of 0 only measures: with length -1, "hé" needs 1 + 2 + 1 = 4 bytes, terminator included.
  return WideCharToMultiByte(codePage, flags, wide(text), length, out, outSize, nullptr, nullptr);
}

// A null name means the program's own executable. The handle is not counted, so it must not be
// given to freeLibrary.
Hinstance WindowsWin32Port::moduleInstance() { return GetModuleHandleW(nullptr); }

Hicon WindowsWin32Port::loadIcon(Hinstance instance, int resourceId) {
  return LoadIconW(static_cast<HINSTANCE>(instance), MAKEINTRESOURCEW(resourceId));
}

Hcursor WindowsWin32Port::loadCursor(Hinstance instance, int resourceId) {
  return LoadCursorW(static_cast<HINSTANCE>(instance), MAKEINTRESOURCEW(resourceId));
}

bool WindowsWin32Port::registerClass(const WindowClassSpec& spec) {
  WNDCLASSW windowClass{};
  windowClass.style = spec.style;
  windowClass.lpfnWndProc = &windowProcTrampoline;
  windowClass.cbClsExtra = 0;
  windowClass.cbWndExtra = 0;
  windowClass.hInstance = static_cast<HINSTANCE>(spec.instance);
  windowClass.hIcon = static_cast<HICON>(spec.icon);
  windowClass.hCursor = static_cast<HCURSOR>(spec.cursor);
  // With no brush, the default handling leaves the client area unerased.
  windowClass.hbrBackground = nullptr;
  windowClass.lpszMenuName = nullptr;
  windowClass.lpszClassName = wide(spec.className);
  // Set before registering: nothing reaches the procedure before the class exists, and the first
  // messages of CreateWindowExW must already find it.
  const ClassProcedure previous = classProcedure;
  classProcedure = ClassProcedure{this, spec.windowProc};
  if (RegisterClassW(&windowClass) != 0) return true;
  // A failed registration, for instance of a name already taken, puts the earlier pair back, so
  // that windows of the existing class keep their procedure.
  classProcedure = previous;
  return false;
}

bool WindowsWin32Port::unregisterClass(const char16_t* className, Hinstance instance) {
  return UnregisterClassW(wide(className), static_cast<HINSTANCE>(instance)) != 0;
}

Hmodule WindowsWin32Port::loadLibrary(const char16_t* name) { return LoadLibraryW(wide(name)); }

void* WindowsWin32Port::getProcAddress(Hmodule module, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

int WindowsWin32Port::invokeWindowFunction(void* function, Hwnd window) {
  using WindowFunction = BOOL(WINAPI*)(HWND);
  // The cast must match the function that was looked up: one HWND in, a BOOL out, WINAPI
  // convention. Null is not checked here.
  return reinterpret_cast<WindowFunction>(function)(hwnd(window));
}

void WindowsWin32Port::freeLibrary(Hmodule module) { FreeLibrary(static_cast<HMODULE>(module)); }

Hmonitor WindowsWin32Port::monitorFromPoint(Point point, std::uint32_t flags) {
  return MonitorFromPoint(POINT{point.x, point.y}, flags);
}

Hwnd WindowsWin32Port::createWindowEx(const CreateWindowArgs& args) {
  // The first messages reach the trampoline before this call returns; createParam travels in the
  // record that WM_NCCREATE's lParam points to.
  return CreateWindowExW(args.exStyle, wide(args.className), wide(args.title), args.style, args.x, args.y,
                         args.width, args.height, hwnd(args.parent), static_cast<HMENU>(args.menu),
                         static_cast<HINSTANCE>(args.instance), args.createParam);
}

bool WindowsWin32Port::destroyWindow(Hwnd window) { return DestroyWindow(hwnd(window)) != 0; }

LResult WindowsWin32Port::defWindowProc(Hwnd window, std::uint32_t message, WParam wParam, LParam lParam) {
  return DefWindowProcW(hwnd(window), message, wParam, lParam);
}

std::intptr_t WindowsWin32Port::setWindowLongPtr(Hwnd window, int index, std::intptr_t value) {
  return SetWindowLongPtrW(hwnd(window), index, value);
}

std::intptr_t WindowsWin32Port::getWindowLongPtr(Hwnd window, int index) {
  return GetWindowLongPtrW(hwnd(window), index);
}

bool WindowsWin32Port::getClientRect(Hwnd window, Rect& rect) {
  RECT area{};
  if (GetClientRect(hwnd(window), &area) == 0) return false;
  rect = Rect{area.left, area.top, area.right, area.bottom};
  return true;
}

bool WindowsWin32Port::setWindowPos(Hwnd window, Hwnd insertAfter, int x, int y, int width, int height,
                                    std::uint32_t flags) {
  return SetWindowPos(hwnd(window), hwnd(insertAfter), x, y, width, height, flags) != 0;
}

bool WindowsWin32Port::moveWindow(Hwnd window, int x, int y, int width, int height, bool repaint) {
  return MoveWindow(hwnd(window), x, y, width, height, repaint ? TRUE : FALSE) != 0;
}

Hwnd WindowsWin32Port::setFocus(Hwnd window) { return SetFocus(hwnd(window)); }

Hwnd WindowsWin32Port::setParent(Hwnd child, Hwnd parent) { return SetParent(hwnd(child), hwnd(parent)); }

bool WindowsWin32Port::showWindow(Hwnd window, int command) { return ShowWindow(hwnd(window), command) != 0; }

void WindowsWin32Port::postQuitMessage(int exitCode) { PostQuitMessage(exitCode); }

int WindowsWin32Port::getMessage(Msg& msg, Hwnd window, std::uint32_t filterMin, std::uint32_t filterMax) {
  MSG got{};
  // This BOOL has three outcomes: positive for a message, 0 for WM_QUIT and -1 for an error. It is
  // returned as a number because a loop testing only for nonzero would run on after an error.
  const BOOL result = GetMessageW(&got, hwnd(window), filterMin, filterMax);
  msg.hwnd = got.hwnd;
  msg.message = got.message;
  msg.wParam = got.wParam;
  msg.lParam = got.lParam;
  msg.time = got.time;
  msg.pt = Point{got.pt.x, got.pt.y};
  return result;
}

bool WindowsWin32Port::translateMessage(const Msg& msg) {
  const MSG native = toMsg(msg);
  return TranslateMessage(&native) != 0;
}

LResult WindowsWin32Port::dispatchMessage(const Msg& msg) {
  const MSG native = toMsg(msg);
  return DispatchMessageW(&native);
}

long WindowsWin32Port::regGetValue(Hkey root, const char16_t* subKey, const char16_t* valueName,
                                   std::uint32_t flags, std::uint32_t& value) {
  DWORD data = 0;
  // Counted in bytes: it tells Windows how much room data has, so a longer value gives an error
  // status instead of overrunning it.
  DWORD size = sizeof data;
  const LSTATUS status =
      RegGetValueW(reinterpret_cast<HKEY>(root), wide(subKey), wide(valueName), flags, nullptr, &data, &size);
  // When the value is missing or of a type the flags exclude, the caller's own default stays in
  // place.
  if (status == ERROR_SUCCESS) value = data;
  return status;
}

long WindowsWin32Port::dwmSetWindowAttribute(Hwnd window, std::uint32_t attribute, const void* data,
                                             std::uint32_t size) {
  return DwmSetWindowAttribute(hwnd(window), attribute, data, size);
}

}  // namespace vellumo::host
