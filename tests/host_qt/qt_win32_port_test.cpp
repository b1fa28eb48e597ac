// The Qt emulation of the host's window calls: the messages a window's procedure sees over its life, the
// message loop, the command line and the handles it accepts.
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "command_line.h"
#include "qt_win32_port.h"

namespace vellumo::host::qt {
namespace {

// The fixture owns one of these and the window procedure fills it. The two flags steer the
// procedure's answers, so a test sets them before the message in question can arrive: refuseCreate
// before the window is created, answerClose before it is closed.
struct Recorder {
  std::vector<std::string> lifecycle;  // messages of a window's life, in order
  std::vector<LParam> sizes;           // lParam of each WM_SIZE
  void* createParam = nullptr;
  bool answerClose = false;   // the procedure handles WM_CLOSE itself
  bool refuseCreate = false;  // WM_NCCREATE answers 0
};

// The window procedure is a plain function without a context of its own, so it finds the current
// test's record here. It dereferences the pointer unchecked: a window message may only arrive
// while this is set.
Recorder* recorder = nullptr;

// Null means the message is not part of the list, so sizes and other traffic do not disturb the
// exact comparison of the sequence.
const char* lifecycleName(std::uint32_t message) {
  switch (message) {
    case kWmNcCreate:
      return "NCCREATE";
    case kWmCreate:
      return "CREATE";
    case kWmClose:
      return "CLOSE";
    case kWmDestroy:
      return "DESTROY";
    case kWmNcDestroy:
      return "NCDESTROY";
    default:
      return nullptr;
  }
}

// Notes each message before answering it, so a refused or self-handled one still shows in the
// record. Whatever it does not answer goes to the port's default handling, which is what destroys
// the window after a close.
LResult recordingProc(Win32Port& port, Hwnd window, std::uint32_t message, WParam wParam, LParam lParam) {
  if (const char* name = lifecycleName(message)) recorder->lifecycle.emplace_back(name);
  if (message == kWmSize) recorder->sizes.push_back(lParam);
  if (message == kWmNcCreate) {
    CreateStruct creation;
    // lParam carries the address of the creation data as an integer; the bytes are copied into a
    // local struct.
    std::memcpy(&creation, reinterpret_cast<const void*>(lParam), sizeof creation);
    recorder->createParam = creation.createParams;
    // A zero here stops the creation: no CREATE follows and the caller gets no window.
    if (recorder->refuseCreate) return 0;
    // 42 is a marker the lifecycle test reads back: it is there while the window lives and reads
    // as 0 once the window is gone.
    port.setWindowLongPtr(window, kGwlpUserData, 42);
  }
  if (message == kWmClose && recorder->answerClose) return 0;
  return port.defWindowProc(window, message, wParam, lParam);
}

char portProgramName[] = "/opt/vellumo/vellumo_app";
char argA[] = "--a";
char argB[] = "hello world";
char argC[] = "বাংলা";
// Laid out like a real argv: four entries and a closing null that the count of 4 leaves out. The
// arrays are writable because argv is not const.
char* testArgv[] = {portProgramName, argA, argB, argC, nullptr};

class QtPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recorder = &rec;
    spec.className = kClass;
    spec.windowProc = &recordingProc;
    ASSERT_TRUE(port.registerClass(spec));
  }
  void TearDown() override {
    // Objects released with deleteLater wait for an event loop that most tests do not run, so
    // their deletion is forced here. It comes before the pointer is cleared, so a message sent
    // during deletion still finds its record.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    recorder = nullptr;
  }

  Hwnd create() {
    CreateWindowArgs args;
    args.className = kClass;
    args.title = u"Vellumo";
    args.x = 10;
    args.y = 10;
    args.width = 1280;
    args.height = 720;
    args.createParam = &rec;
    return port.createWindowEx(args);
  }

  static constexpr const char16_t* kClass = u"TestWindowClass";
  Recorder rec;
  WindowClassSpec spec;
  QtWin32Port port{4, testArgv};
};

// One row of the table: setUp runs before the window is created, act only once it exists, and
// either may be empty. messages is the whole expected sequence, not a part of it.
struct LifecycleCase {
  const char* name;
  std::function<void(Recorder&)> setUp;
  std::function<void(QtWin32Port&, Hwnd)> act;
  std::vector<std::string> messages;
  bool windowRemains;
};

class QtPortLifecycle : public QtPortTest, public ::testing::WithParamInterface<LifecycleCase> {};

// The checks after the act use the handle even when its window is destroyed or was never created;
// the port must then answer with no widget and 0.
TEST_P(QtPortLifecycle, SendsTheMessagesOfTheWindowsLifeInOrder) {
  const LifecycleCase& c = GetParam();
  if (c.setUp) c.setUp(rec);
  const Hwnd window = create();
  if (window != nullptr && c.act) c.act(port, window);
  EXPECT_EQ(rec.lifecycle, c.messages);
  EXPECT_EQ(port.windowWidget(window) != nullptr, c.windowRemains);
  EXPECT_EQ(port.getWindowLongPtr(window, kGwlpUserData), c.windowRemains ? 42 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QtPortLifecycle,
    ::testing::Values(
        LifecycleCase{"Create", nullptr, nullptr, {"NCCREATE", "CREATE"}, true},
        LifecycleCase{"UserClosesAndTheDefaultDestroys",
                      nullptr,
                      [](QtWin32Port& port, Hwnd window) { port.windowWidget(window)->close(); },
                      {"NCCREATE", "CREATE", "CLOSE", "DESTROY", "NCDESTROY"},
                      false},
        LifecycleCase{"ProcedureAnswersTheCloseItself",
                      [](Recorder& r) { r.answerClose = true; },
                      [](QtWin32Port& port, Hwnd window) { port.windowWidget(window)->close(); },
                      {"NCCREATE", "CREATE", "CLOSE"},
                      true},
        LifecycleCase{"DestroyWindow",
                      nullptr,
                      [](QtWin32Port& port, Hwnd window) {
                        EXPECT_TRUE(port.destroyWindow(window));
                        EXPECT_FALSE(port.destroyWindow(window));  // once only
                      },
                      {"NCCREATE", "CREATE", "DESTROY", "NCDESTROY"},
                      false},
        LifecycleCase{
            "NcCreateRefused", [](Recorder& r) { r.refuseCreate = true; }, nullptr, {"NCCREATE"}, false}),
    [](const ::testing::TestParamInfo<LifecycleCase>& info) { return std::string(info.param.name); });

TEST_F(QtPortTest, CreatesAHiddenTopLevelWindowAtTheGivenPlace) {
  const Hwnd window = create();
  ASSERT_NE(window, nullptr);
  QWidget* widget = port.windowWidget(window);
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(rec.createParam, &rec);
  EXPECT_TRUE(widget->isWindow());
  EXPECT_FALSE(widget->isVisible());
  EXPECT_EQ(widget->windowTitle(), QStringLiteral("Vellumo"));
  EXPECT_EQ(widget->pos(), QPoint(10, 10));
  Rect client;
  ASSERT_TRUE(port.getClientRect(window, client));
  // The client area has the full requested size; nothing is taken off for a frame.
  EXPECT_EQ(client.right - client.left, 1280);
  EXPECT_EQ(client.bottom - client.top, 720);
}

TEST_F(QtPortTest, EmbedsAChildThatShowsWithItsWindowAndHearsOfResizes) {
  const Hwnd window = create();
  auto* view = new QWidget;  // what the engine hands over: a parentless widget
  // The result is the previous parent, null here. From now on the window's widget owns the view,
  // so the test does not delete it.
  EXPECT_EQ(port.setParent(view, window), nullptr);
  EXPECT_EQ(view->parentWidget(), port.windowWidget(window));
  // isHidden is the view's own state, not what is on screen: false under a still hidden window
  // means it will appear together with that window.
  EXPECT_FALSE(view->isHidden());
  ASSERT_TRUE(port.moveWindow(view, 0, 0, 1280, 720, true));
  EXPECT_EQ(view->geometry(), QRect(0, 0, 1280, 720));

  // The result tells whether the window was visible before the call, hence false first and true
  // the second time.
  EXPECT_FALSE(port.showWindow(window, kSwShowNormal));  // was hidden
  EXPECT_TRUE(view->isVisible());
  EXPECT_TRUE(port.showWindow(window, kSwShowNormal));
  // Sizes reported while showing are dropped, so the check below sees only those from the resize.
  rec.sizes.clear();
  port.windowWidget(window)->resize(800, 600);
  QCoreApplication::processEvents();
  ASSERT_FALSE(rec.sizes.empty());
  // Height sits in the high 16 bits and width in the low ones: 600 * 65536 + 800 = 39322400.
  EXPECT_EQ(rec.sizes.back(), (600 << 16) | 800);
  EXPECT_TRUE(port.destroyWindow(window));
}

TEST_F(QtPortTest, RefusesHandlesThatAreNoWidgets) {
  // The address is valid and not null but belongs to no widget, so a null check alone would not be
  // enough to refuse it.
  int notAWidget = 0;
  Rect rect;
  EXPECT_FALSE(port.getClientRect(&notAWidget, rect));
  EXPECT_EQ(port.setParent(&notAWidget, nullptr), nullptr);
  EXPECT_FALSE(port.moveWindow(&notAWidget, 0, 0, 1, 1, false));
  EXPECT_FALSE(port.showWindow(&notAWidget, kSwShowNormal));
  EXPECT_EQ(port.send(&notAWidget, kWmClose), 0);
}

TEST_F(QtPortTest, TheClassStaysRegisteredWhileAWindowOfItExists) {
  EXPECT_FALSE(port.registerClass(spec));  // already there
  const Hwnd window = create();
  EXPECT_FALSE(port.unregisterClass(kClass, port.moduleInstance()));
  // Destroying the window releases the class at once: the next call succeeds without a turn of the
  // event loop.
  port.destroyWindow(window);
  EXPECT_TRUE(port.unregisterClass(kClass, port.moduleInstance()));
  CreateWindowArgs args;
  args.className = kClass;
  EXPECT_EQ(port.createWindowEx(args), nullptr);  // no class, no window
}

TEST_F(QtPortTest, TheMessageLoopRunsUntilTheQuitMessage) {
  bool ranInLoop = false;
  // This timer can only fire if getMessage runs Qt's event loop while it waits.
  QTimer::singleShot(0, [&]() { ranInLoop = true; });
  QTimer::singleShot(5, [&]() { port.postQuitMessage(3); });
  Msg msg;
  EXPECT_EQ(port.getMessage(msg, nullptr, 0, 0), 0);
  EXPECT_TRUE(ranInLoop);
  EXPECT_EQ(msg.message, kWmQuit);
  // The exit code given to postQuitMessage comes back in wParam, and the 0 result is what ends a
  // message loop.
  EXPECT_EQ(msg.wParam, 3u);
  // Posted before the loop asks: it ends at once.
  EXPECT_EQ(port.getMessage(msg, nullptr, 0, 0), 0);
}

TEST_F(QtPortTest, TheCommandLineIsTheProcessArgumentsInUtf8) {
  // Four argv entries give three arguments: the program name is dropped, and the space inside
  // "hello world" does not split it.
  EXPECT_EQ(commandLineArguments(port), (std::vector<std::string>{"--a", "hello world", "বাংলা"}));
  // 0xD800 is the first half of a surrogate pair and needs a second half after it, but 'b'
  // follows. The whole text is refused, not just the bad unit.
  const char16_t unpaired[] = {u'a', 0xD800, u'b', 0};
  EXPECT_EQ(utf8FromWide(port, unpaired), "");  // refused, as the platform does with the strict flag
}

}  // namespace
}  // namespace vellumo::host::qt
