// Fakes of the two host ports: a small window system that sends messages the way the platform does, and an
// engine. Both write what they are asked into one call log, so tests can check what happened and in which
// order.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine_port.h"
#include "host_ports.h"
#include "host_project.h"
#include "text_conversion.h"
#include "win32_port.h"

namespace vellumo::host::fakes {

// Both fakes write to one instance, so the entries keep the order of calls across the window
// system and the engine.
class CallLog {
 public:
  void add(std::string entry) { entries_.push_back(std::move(entry)); }
  void clear() { entries_.clear(); }
  const std::vector<std::string>& entries() const { return entries_; }

  // Compares whole entries: "ShowWindow w1" does not count "ShowWindow w1 1". Use only() to match
  // by prefix.
  std::size_t count(const std::string& entry) const {
    return static_cast<std::size_t>(std::count(entries_.begin(), entries_.end(), entry));
  }
  bool has(const std::string& entry) const { return count(entry) > 0; }
  // Entries that begin with one of the prefixes, in order.
  std::vector<std::string> only(std::initializer_list<std::string> prefixes) const {
    std::vector<std::string> out;
    for (const auto& entry : entries_)
      for (const auto& prefix : prefixes)
        if (entry.rfind(prefix, 0) == 0) {
          out.push_back(entry);
          // Without this, an entry that matches two of the prefixes would be listed twice.
          break;
        }
    return out;
  }
  // Position of the first such entry, or the end.
  std::size_t indexOf(const std::string& entry) const {
    // A missing entry yields entries().size(), which is larger than every real position, so a
    // "comes before" comparison also holds when the later entry never happened. Check has() as
    // well.
    return static_cast<std::size_t>(std::find(entries_.begin(), entries_.end(), entry) - entries_.begin());
  }

 private:
  std::vector<std::string> entries_;
};

// Pads to four upper-case digits, so 0x1D becomes "0x001D"; larger values simply get longer, and
// even eight digits fit the buffer.
inline std::string hex4(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value));
  return text;
}

// Narrows every unit with a cast, so it suits ASCII names only; null gives an empty string.
inline std::string ascii(const char16_t* text) {
  std::string out;
  for (; text != nullptr && *text != u'\0'; ++text) out.push_back(static_cast<char>(*text));
  return out;
}

// Makes a handle out of a number. Such handles serve as identities to compare, look up and label,
// and must not be dereferenced, as no object lies behind them.
template <typename T>
T* fakeHandle(std::uintptr_t value) {
  return reinterpret_cast<T*>(value);
}

// Keeps windows and classes in maps and calls window procedures directly from send(), so creating
// or destroying a window runs its messages nested inside the call. Posted messages wait in a queue
// until getMessage() takes them. The knobs must be set before the call they affect.
class FakeWin32 : public Win32Port {
 public:
  explicit FakeWin32(CallLog& log) : log_(log) {}

  // Knobs.
  bool attachOk = true;
  bool debugger = false;
  bool allocOk = true;
  bool reopenOutputOk = true;
  bool reopenErrorOk = true;
  std::u16string commandLine = u"C:\\Programs\\vellumo_app.exe";
  std::optional<std::vector<std::u16string>> argvOverride;  // taken instead of splitting the command line
  bool splitFails = false;
  // Empty makes regGetValue() report failure and leave the caller's variable untouched.
  std::optional<std::uint32_t> lightTheme = 1u;
  bool user32Loads = true;
  bool hasDpiScalingExport = true;
  bool createFails = false;
  // The answer of defWindowProc() to messages other than WM_NCCREATE and WM_CLOSE, which have
  // fixed ones.
  LResult defaultResult = 0;
  // Runs when the loop asks for a message and none is queued; nothing posted then means failure (-1).
  std::function<void()> onIdle;
  // Counts calls over the whole life of the fake. Beyond it getMessage() fails the test and
  // returns 0, so a loop that ignores errors ends instead of hanging.
  int getMessageLimit = 50;

  // What was seen.
  std::vector<CreateWindowArgs> created;  // its texts are only valid during the call: see the copies below
  // Owned copies, one per creation attempt including failed ones; a null text is stored as an
  // empty string.
  std::vector<std::u16string> createdTitles;
  std::vector<std::u16string> createdClassNames;
  std::vector<WindowClassSpec> registeredSpecs;
  std::vector<int> convertedLengths;
  std::vector<Point> monitorPoints;
  std::u16string regKey, regValueName;
  Hkey regRoot = 0;
  std::uint32_t regFlags = 0;
  int getMessageCalls = 0;

  // Set once WM_CREATE has been handled, so during the creation messages it still names the
  // previous window. Destroying a window does not reset it.
  Hwnd lastWindow() const { return lastWindow_; }
  bool exists(Hwnd window) const { return windows_.count(window) > 0; }
  bool visible(Hwnd window) const { return exists(window) && windows_.at(window).visible; }
  bool classRegistered(const std::u16string& name) const { return classes_.count(name) > 0; }
  std::intptr_t userData(Hwnd window) const { return exists(window) ? windows_.at(window).userData : 0; }

  void setLabel(void* handle, std::string label) { labels_[handle] = std::move(label); }
  // Labels are kept after a window is destroyed, so late calls on it are still logged by name.
  std::string label(void* handle) const {
    if (handle == nullptr) return "null";
    auto found = labels_.find(handle);
    return found != labels_.end() ? found->second : "?";
  }

  // Only queues the message; the window procedure sees it when the loop fetches and dispatches it.
  // Use send() for an immediate call.
  void post(Hwnd window, std::uint32_t message, WParam wParam = 0, LParam lParam = 0) {
    Msg msg;
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    queue_.push_back(msg);
  }

  // Sends a message to a window's procedure, as the platform does.
  LResult send(Hwnd window, std::uint32_t message, WParam wParam = 0, LParam lParam = 0) {
    auto found = windows_.find(window);
    if (found == windows_.end()) return 0;
    // Copied out first because the procedure may destroy its own window, for example on WM_CLOSE,
    // which erases the map entry while the call is still running.
    const WindowProc proc = found->second.proc;
    return proc(*this, window, message, wParam, lParam);
  }

  // Win32Port.
  bool attachConsole(std::uint32_t processId) override {
    log_.add(processId == kAttachParentProcess ? "AttachConsole parent" : "AttachConsole other");
    return attachOk;
  }
  bool isDebuggerPresent() override {
    log_.add("IsDebuggerPresent");
    return debugger;
  }
  bool allocConsole() override {
    log_.add("AllocConsole");
    return allocOk;
  }
  bool reopenStandardStream(StandardStream stream, const char* path, const char* mode) override {
    const bool output = stream == StandardStream::Output;
    log_.add(std::string(output ? "Reopen stdout " : "Reopen stderr ") + path + " " + mode);
    return output ? reopenOutputOk : reopenErrorOk;
  }
  void duplicateStdoutDescriptor(int targetDescriptor) override {
    log_.add("DupStdout " + std::to_string(targetDescriptor));
  }
  long coInitializeEx(std::uint32_t flags) override {
    log_.add("CoInitializeEx " + hex4(flags));
    return 1;  // S_FALSE-like: ignored by the host
  }
  void coUninitialize() override { log_.add("CoUninitialize"); }

  const char16_t* getCommandLine() override {
    log_.add("GetCommandLine");
    return commandLine.c_str();
  }
  char16_t** commandLineToArgv(const char16_t* line, int& count) override {
    log_.add("CommandLineToArgv");
    if (splitFails) {
      count = 0;
      return nullptr;
    }
    argv_ = std::make_unique<ArgvBlock>();
    // The texts must be complete before their addresses are taken below: adding a string later
    // could move the others and leave the pointers dangling.
    argv_->texts = argvOverride ? *argvOverride : split(line);
    for (auto& text : argv_->texts) argv_->pointers.push_back(text.data());
    // The array ends with a null pointer, as on the platform, and count does not include it.
    argv_->pointers.push_back(nullptr);
    count = static_cast<int>(argv_->texts.size());
    return argv_->pointers.data();
  }
  void localFree(void* memory) override {
    // Only the address of the pointer array that was handed out counts as the argument block; any
    // other pointer is logged as "other" and nothing is freed.
    const bool ours = argv_ && memory == argv_->pointers.data();
    log_.add(ours ? "LocalFree argv" : "LocalFree other");
    if (ours) argv_.reset();
  }
  int wideCharToMultiByte(std::uint32_t codePage, std::uint32_t flags, const char16_t* text, int length,
                          char* out, int outSize) override {
    // Takes only strict UTF-8 conversion with an explicit positive length. A length of -1, which
    // the platform reads as "null-terminated", returns 0 here, the sign of failure.
    if (codePage != kCpUtf8 || flags != kWcErrInvalidChars || length <= 0) return 0;
    // A size query and the conversion after it each add an entry, so tests can see the length
    // passed in both.
    convertedLengths.push_back(length);
    const auto utf8 = strictUtf8FromUtf16(std::u16string_view(text, static_cast<std::size_t>(length)));
    if (!utf8) return 0;
    const int size = static_cast<int>(utf8->size());
    // A null buffer asks for the size only. For u"é" this gives 2, the number of UTF-8 bytes, with
    // no terminator counted.
    if (out == nullptr) return size;
    // Too small a buffer is a failure and leaves it unwritten.
    if (outSize < size) return 0;
    std::memcpy(out, utf8->data(), utf8->size());
    return size;
  }

  Hinstance moduleInstance() override { return kInstance; }
  Hicon loadIcon(Hinstance instance, int resourceId) override {
    log_.add("LoadIcon " + std::to_string(resourceId));
    return instance == kInstance ? kIcon : nullptr;
  }
  Hcursor loadCursor(Hinstance instance, int resourceId) override {
    log_.add("LoadCursor " + std::to_string(resourceId));
    // Stock cursors belong to the system, so the arrow is found only with a null instance.
    return instance == nullptr && resourceId == kIdcArrow ? kArrow : nullptr;
  }
  bool registerClass(const WindowClassSpec& spec) override {
    log_.add("RegisterClass " + ascii(spec.className));
    registeredSpecs.push_back(spec);
    // emplace() does not replace an existing entry, so registering a name twice fails, as on the
    // platform. The attempt is still recorded in registeredSpecs.
    return classes_.emplace(spec.className, spec).second;
  }
  bool unregisterClass(const char16_t* className, Hinstance) override {
    const std::u16string name = className;
    // The platform refuses while a window of the class still exists.
    const bool inUse = std::any_of(windows_.begin(), windows_.end(),
                                   [&](const auto& entry) { return entry.second.className == name; });
    const bool ok = classes_.count(name) > 0 && !inUse;
    if (ok) classes_.erase(name);
    log_.add("UnregisterClass " + ascii(className) + (ok ? "" : " refused"));
    return ok;
  }
  Hmodule loadLibrary(const char16_t* name) override {
    log_.add("LoadLibrary " + ascii(name));
    return user32Loads ? kUser32 : nullptr;
  }
  void* getProcAddress(Hmodule module, const char* name) override {
    log_.add(std::string("GetProcAddress ") + name);
    return module == kUser32 && hasDpiScalingExport ? kDpiScalingFunction : nullptr;
  }
  int invokeWindowFunction(void* function, Hwnd window) override {
    log_.add((function == kDpiScalingFunction ? "EnableNonClientDpiScaling " : "Invoke? ") + label(window));
    return 1;
  }
  void freeLibrary(Hmodule module) override {
    log_.add(module == kUser32 ? "FreeLibrary User32" : "FreeLibrary ?");
  }

  Hmonitor monitorFromPoint(Point point, std::uint32_t flags) override {
    log_.add("MonitorFromPoint " + std::to_string(point.x) + "," + std::to_string(point.y) + " " +
             hex4(flags));
    monitorPoints.push_back(point);
    return kMonitor;
  }
  // Records the attempt, then enters the window and sends its creation messages before returning.
  // The caller's window procedure therefore runs before the caller has the handle.
  Hwnd createWindowEx(const CreateWindowArgs& args) override {
    log_.add("CreateWindowEx");
    created.push_back(args);
    createdTitles.emplace_back(args.title != nullptr ? args.title : u"");
    createdClassNames.emplace_back(args.className != nullptr ? args.className : u"");
    // Fails before any message is sent, when told to or when the class has not been registered.
    if (createFails || args.className == nullptr || classes_.count(args.className) == 0) return nullptr;
    // The serial only grows, so handles and labels are not reused: the first window is 0x1010 and
    // "w1", the second 0x1020 and "w2".
    const Hwnd window = fakeHandle<void>(0x1000 + 0x10 * ++windowSerial_);
    setLabel(window, "w" + std::to_string(windowSerial_));
    Window record;
    record.className = args.className;
    record.proc = classes_.at(args.className).windowProc;
    record.rect = Rect{args.x, args.y, args.x + args.width, args.y + args.height};
    // Must come before the sends below, since send() looks the window up here and would answer 0
    // for one it does not know.
    windows_.emplace(window, record);
    CreateStruct creation;
    creation.createParams = args.createParam;
    send(window, kWmGetMinMaxInfo);  // the platform sends this one before WM_NCCREATE
    // A result of 0 refuses the window. It is then dropped without WM_DESTROY or WM_NCDESTROY, and
    // the caller gets null.
    if (send(window, kWmNcCreate, 0, reinterpret_cast<LParam>(&creation)) == 0) {
      windows_.erase(window);
      return nullptr;
    }
    send(window, kWmCreate, 0, reinterpret_cast<LParam>(&creation));
    lastWindow_ = window;
    return window;
  }
  bool destroyWindow(Hwnd window) override {
    // Logged before the existence check, so destroying a window twice is visible as a second
    // entry.
    log_.add("DestroyWindow " + label(window));
    if (!exists(window)) return false;
    send(window, kWmDestroy);
    send(window, kWmNcDestroy);
    // Erased only after both messages, so their handlers can still read the window's user data.
    // WM_NCDESTROY is the last message it gets.
    windows_.erase(window);
    return true;
  }
  LResult defWindowProc(Hwnd window, std::uint32_t message, WParam, LParam) override {
    log_.add("DefWindowProc " + label(window) + " " + hex4(message));
    // Fixed at 1 because the usual defaultResult of 0 would refuse every window whose procedure
    // passes this message on.
    if (message == kWmNcCreate) return 1;
    if (message == kWmClose) {
      // The default answer to WM_CLOSE is to destroy the window, so its destroy messages are
      // handled before this returns.
      destroyWindow(window);
      return 0;
    }
    return defaultResult;
  }
  std::intptr_t setWindowLongPtr(Hwnd window, int index, std::intptr_t value) override {
    if (index != kGwlpUserData || !exists(window)) return 0;
    // Returns the previous value, as the platform does; the value starts at 0.
    return std::exchange(windows_.at(window).userData, value);
  }
  std::intptr_t getWindowLongPtr(Hwnd window, int index) override {
    return index == kGwlpUserData ? userData(window) : 0;
  }
  // Derives the client area from the stored outer rectangle and always places it at 0,0. A
  // 1280x720 window gives 1264x681; an unknown window leaves rect untouched.
  bool getClientRect(Hwnd window, Rect& rect) override {
    if (!exists(window)) return false;
    const Rect& outer = windows_.at(window).rect;
    // The frame takes 16 pixels across and 39 down.
    rect = Rect{0, 0, outer.right - outer.left - 16, outer.bottom - outer.top - 39};
    return true;
  }
  bool setWindowPos(Hwnd window, Hwnd insertAfter, int x, int y, int width, int height,
                    std::uint32_t flags) override {
    log_.add("SetWindowPos " + label(window) + " after=" + label(insertAfter) + " " +
             place(x, y, width, height) + " " + hex4(flags));
    // Takes position and size as given; the flags are only logged and do not hold either back.
    if (exists(window)) windows_.at(window).rect = Rect{x, y, x + width, y + height};
    return true;
  }
  bool moveWindow(Hwnd window, int x, int y, int width, int height, bool repaint) override {
    // Only logs. The stored rectangle stays as it is, so getClientRect() does not reflect a move
    // made this way.
    log_.add("MoveWindow " + label(window) + " " + place(x, y, width, height) + (repaint ? " repaint" : ""));
    return true;
  }
  Hwnd setFocus(Hwnd window) override {
    log_.add("SetFocus " + label(window));
    return nullptr;
  }
  Hwnd setParent(Hwnd child, Hwnd parent) override {
    log_.add("SetParent " + label(child) + " " + label(parent));
    return nullptr;
  }
  bool showWindow(Hwnd window, int command) override {
    log_.add("ShowWindow " + label(window) + " " + std::to_string(command));
    if (!exists(window)) return false;
    // Any command makes the window visible; the result is whether it was visible before, not
    // whether the call succeeded.
    return std::exchange(windows_.at(window).visible, true);
  }
  void postQuitMessage(int exitCode) override {
    log_.add("PostQuitMessage " + std::to_string(exitCode));
    // Never reset: once the queue is empty, every later getMessage() reports the quit.
    quitPosted_ = true;
  }
  // Returns 1 with a message, 0 for quit and -1 for failure. Queued messages come before a pending
  // quit, so whatever was posted is still delivered.
  int getMessage(Msg& msg, Hwnd window, std::uint32_t filterMin, std::uint32_t filterMax) override {
    log_.add("GetMessage");
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(filterMin, 0u);
    EXPECT_EQ(filterMax, 0u);
    if (++getMessageCalls > getMessageLimit) {
      ADD_FAILURE() << "the message loop keeps asking after failures";
      return 0;
    }
    // Runs before the checks below, so a message or quit that the callback posts is returned by
    // this same call.
    if (queue_.empty() && !quitPosted_ && onIdle) onIdle();
    if (!queue_.empty()) {
      msg = queue_.front();
      queue_.pop_front();
      return 1;
    }
    if (quitPosted_) {
      msg = Msg{};
      msg.message = kWmQuit;
      return 0;
    }
    return -1;
  }
  bool translateMessage(const Msg& msg) override {
    log_.add("TranslateMessage " + hex4(msg.message));
    return false;
  }
  LResult dispatchMessage(const Msg& msg) override {
    log_.add("DispatchMessage " + label(msg.hwnd) + " " + hex4(msg.message));
    // A message for a window that no longer exists gets 0 and reaches no procedure.
    return send(msg.hwnd, msg.message, msg.wParam, msg.lParam);
  }
  long regGetValue(Hkey root, const char16_t* subKey, const char16_t* valueName, std::uint32_t flags,
                   std::uint32_t& value) override {
    log_.add("RegGetValue");
    regRoot = root;
    regKey = subKey;
    regValueName = valueName;
    regFlags = flags;
    if (!lightTheme) return 2;  // not found
    value = *lightTheme;
    return kErrorSuccess;
  }
  long dwmSetWindowAttribute(Hwnd window, std::uint32_t attribute, const void* data,
                             std::uint32_t size) override {
    // Stays -1 in the log when the caller passes data that is not four bytes long, which makes a
    // wrong size visible.
    std::int32_t flag = -1;
    if (size == sizeof flag) std::memcpy(&flag, data, sizeof flag);
    log_.add("DwmSetWindowAttribute " + label(window) + " " + std::to_string(attribute) + "=" +
             std::to_string(flag));
    return kErrorSuccess;
  }

  static inline const Hinstance kInstance = fakeHandle<void>(0x400000);
  static inline const Hicon kIcon = fakeHandle<void>(0x101);
  static inline const Hcursor kArrow = fakeHandle<void>(0x7F00);
  static inline const Hmodule kUser32 = fakeHandle<void>(0x7700);
  static inline void* const kDpiScalingFunction = fakeHandle<void>(0x7710);
  static inline const Hmonitor kMonitor = fakeHandle<void>(0x3000);

 private:
  struct Window {
    std::u16string className;
    WindowProc proc = nullptr;
    std::intptr_t userData = 0;
    bool visible = false;
    Rect rect;
  };
  struct ArgvBlock {
    std::vector<std::u16string> texts;
    std::vector<char16_t*> pointers;
  };

  static std::string place(int x, int y, int width, int height) {
    return std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) + "x" +
           std::to_string(height);
  }

  // Blanks separate arguments; double quotes group them and are dropped.
  static std::vector<std::u16string> split(const char16_t* line) {
    std::vector<std::u16string> out;
    std::u16string current;
    bool quoted = false;
    // Tells whether an argument has begun, which an empty current cannot: a pair of quotes alone
    // is an empty argument, while repeated blanks add none. The line app "x y" "" splits into app,
    // x y and an empty text.
    bool any = false;
    for (; *line != u'\0'; ++line) {
      if (*line == u'"') {
        quoted = !quoted;
        any = true;
      } else if (*line == u' ' && !quoted) {
        // Hands over the finished text and leaves current empty for the next argument.
        if (any) out.push_back(std::exchange(current, {}));
        any = false;
      } else {
        current.push_back(*line);
        any = true;
      }
    }
    // The last argument usually has no blank after it, so it is added here.
    if (any) out.push_back(current);
    return out;
  }

  CallLog& log_;
  std::map<Hwnd, Window> windows_;
  std::map<std::u16string, WindowClassSpec> classes_;
  std::map<void*, std::string> labels_;
  std::deque<Msg> queue_;
  // Holds one block at a time: splitting again replaces it and invalidates the pointers of the
  // previous call.
  std::unique_ptr<ArgvBlock> argv_;
  Hwnd lastWindow_ = nullptr;
  int windowSerial_ = 0;
  bool quitPosted_ = false;
};

// Tracks the living controllers in live_ and fails the test when one is used after its end,
// destroyed twice or left over. Handles for engine and view are fixed, while each controller gets
// its own.
class FakeEngine : public EnginePort {
 public:
  // The view has a label but no window record, so the log names it while exists() and visible()
  // stay false for it.
  FakeEngine(CallLog& log, FakeWin32& win) : log_(log), win_(win) { win_.setLabel(kViewWindow, "view"); }
  // Runs when the fixture is destroyed, so the code under test must have released its controllers
  // by then.
  ~FakeEngine() override { EXPECT_TRUE(live_.empty()) << "a view controller was never destroyed"; }

  // Knobs.
  bool engineFails = false;
  bool controllerFails = false;
  bool controllerHasEngine = true;
  bool controllerHasView = true;
  // 96 is the platform's unscaled DPI, at which sizes stay as requested.
  unsigned dpi = 96;
  // Maps a message to the engine's answer. Only presence counts as handled, so an entry with 0
  // still takes the message.
  std::map<std::uint32_t, LResult> handledMessages;

  // What was seen.
  std::optional<HostProject> project;
  std::vector<std::string> registrarNames;
  NextFrameCallback nextFrame = nullptr;
  void* nextFrameData = nullptr;

  bool controllerAlive() const { return !live_.empty(); }
  ViewControllerRef lastController() const { return lastController_; }
  // The index counts registrarForPlugin() calls from 0, not places in a plugin table.
  static RegistrarRef registrarFor(std::size_t index) { return fakeHandle<RegistrarObject>(0x5000 + index); }

  void drawFrame() {
    ASSERT_NE(nextFrame, nullptr);
    // Clears the callback before running it, so each one runs once and may set a successor without
    // it being lost.
    std::exchange(nextFrame, nullptr)(nextFrameData);
  }

  EngineRef createEngine(const HostProject& given) override {
    log_.add("CreateEngine");
    // Copied even when the engine is about to fail, so tests can inspect it either way.
    project = given;
    return engineFails ? nullptr : kEngine;
  }
  ViewControllerRef createViewController(int width, int height, EngineRef engine) override {
    log_.add("CreateViewController " + std::to_string(width) + "x" + std::to_string(height));
    EXPECT_EQ(engine, kEngine);
    if (controllerFails) return nullptr;
    // Numbered from 1, so the first controller is logged as c1 when destroyed and a second as c2.
    lastController_ = fakeHandle<ViewControllerObject>(0xC000 + ++controllerSerial_);
    live_.insert(lastController_);
    return lastController_;
  }
  EngineRef controllerEngine(ViewControllerRef controller) override {
    EXPECT_TRUE(live_.count(controller)) << "engine of a dead controller";
    return controllerHasEngine ? kEngine : nullptr;
  }
  ViewRef controllerView(ViewControllerRef controller) override {
    EXPECT_TRUE(live_.count(controller)) << "view of a dead controller";
    return controllerHasView ? kView : nullptr;
  }
  void destroyViewController(ViewControllerRef controller) override {
    log_.add("DestroyViewController c" +
             std::to_string(reinterpret_cast<std::uintptr_t>(controller) - 0xC000));
    // erase() returns 0 for a handle that is not alive, which catches double destruction.
    EXPECT_EQ(live_.erase(controller), 1u) << "destroyed twice or never made";
  }
  Hwnd viewNativeWindow(ViewRef view) override { return view == kView ? kViewWindow : nullptr; }
  void forceRedraw(ViewRef view) override { log_.add(view == kView ? "ForceRedraw" : "ForceRedraw ?"); }
  RegistrarRef registrarForPlugin(EngineRef engine, const char* registrationName) override {
    log_.add(std::string("Registrar ") + registrationName);
    EXPECT_EQ(engine, kEngine);
    registrarNames.emplace_back(registrationName);
    // The name was just added, so the size less one is this call's own index: 0 for the first.
    return registrarFor(registrarNames.size() - 1);
  }
  void setNextFrameCallback(EngineRef engine, NextFrameCallback callback, void* userData) override {
    log_.add("SetNextFrameCallback");
    EXPECT_EQ(engine, kEngine);
    // Only the latest callback is kept; a second call before a frame replaces the first.
    nextFrame = callback;
    nextFrameData = userData;
  }
  void reloadSystemFonts(EngineRef engine) override {
    log_.add(engine == kEngine ? "ReloadSystemFonts" : "ReloadSystemFonts ?");
  }
  std::optional<LResult> handleTopLevelMessage(ViewControllerRef controller, Hwnd window,
                                               std::uint32_t message, WParam, LParam) override {
    log_.add("Engine offered " + win_.label(window) + " " + hex4(message));
    EXPECT_TRUE(live_.count(controller)) << "message offered to a dead controller";
    auto found = handledMessages.find(message);
    // An empty answer tells the window to go on with its own handling.
    if (found == handledMessages.end()) return std::nullopt;
    return found->second;
  }
  unsigned monitorDpi(Hmonitor monitor) override {
    log_.add(monitor == FakeWin32::kMonitor ? "MonitorDpi" : "MonitorDpi ?");
    return dpi;
  }
  void resyncOutputStreams() override { log_.add("ResyncOutputStreams"); }

  static inline const EngineRef kEngine = fakeHandle<EngineObject>(0xE000);
  static inline const ViewRef kView = fakeHandle<ViewObject>(0xD000);
  static inline const Hwnd kViewWindow = fakeHandle<void>(0xBEEF);

 private:
  CallLog& log_;
  FakeWin32& win_;
  std::set<ViewControllerRef> live_;
  ViewControllerRef lastController_ = nullptr;
  int controllerSerial_ = 0;
};

// One fake platform for a test; member order keeps the log alive longest.
struct FakeHost {
  CallLog log;
  FakeWin32 win{log};
  // Must follow win, because its constructor already sets a label there. Being last, it is also
  // destroyed first.
  FakeEngine engine{log, win};
  HostPorts ports() { return HostPorts{win, engine}; }
};

}  // namespace vellumo::host::fakes
