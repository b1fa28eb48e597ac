/*
 * Checks the native window wrapper against a fake Win32 and a fake engine: where the window is
 * placed, how it answers messages, and when it gives up its native window and the shared window
 * class. A test opens a Win32Window, acts on it by sending messages through the fake or by
 * destroying it, and compares the fake's call log with the calls it expects. The log is cleared
 * after opening wherever only later calls count. The parameterized suites open a new window for
 * each row of DPI, system, theme and message cases.
 */
#include <gtest/gtest.h>

#include <memory>

#include "test_fake_ports.h"
#include "win32_window.h"
#include "window_class_registry.h"

namespace vellumo::host {
namespace {

using fakes::FakeEngine;
using fakes::FakeHost;
using fakes::FakeWin32;
using Calls = std::vector<std::string>;

const std::u16string kWindowTitle = u"Vellumo";
constexpr Point kWindowOrigin{10, 10};
constexpr Win32Window::Size kWindowSize{1280, 720};
// Windows leaves the values from here up to private messages, so one of them has no meaning the
// window could know.
constexpr std::uint32_t kWmUser = 0x0400;

// Counts the hooks and answers the creation hook as told.
class HookedWindow : public Win32Window {
 public:
  using Win32Window::Win32Window;
  // Once the base destructor runs, virtual calls reach only the base's own versions, so a window
  // closed there would no longer add to destroyedCalls.
  ~HookedWindow() override { closeWindow(); }  // while the hooks are still ours

  // Becomes the result of openWindow through the creation hook, so it has to be set before
  // opening.
  bool createdAnswer = true;
  int createdCalls = 0;
  int destroyedCalls = 0;

 protected:
  bool onNativeWindowCreated() override {
    ++createdCalls;
    return createdAnswer;
  }
  void onNativeWindowDestroyed() override { ++destroyedCalls; }
};

class WindowTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The windows are locals of the test bodies and are gone by now, while host is a fixture
    // member and outlives them. Both the count and the registration must therefore be back to
    // nothing.
    EXPECT_EQ(Win32Window::liveWindowCount(), 0);
    EXPECT_FALSE(WindowClassRegistry::instance().isRegistered()) << "class left registered";
    // The registry's own state and the fake's class table are checked apart, so a registry that
    // forgot the class without unregistering it would be noticed.
    EXPECT_FALSE(host.win.classRegistered(WindowClassRegistry::kClassName));
  }

  FakeHost host;
};

// Placement.

struct DpiCase {
  unsigned dpi;
  // The position and size expected in the CreateWindowEx call, in physical pixels.
  int x, y, width, height;
};

class WindowPlacement : public WindowTest, public ::testing::WithParamInterface<DpiCase> {};

TEST_P(WindowPlacement, ScalesOriginAndSizeByTheDpiOfTheMonitorAtTheUnscaledOrigin) {
  host.engine.dpi = GetParam().dpi;
  Win32Window window(host.ports());
  ASSERT_TRUE(window.openWindow(kWindowTitle, kWindowOrigin, kWindowSize));

  // The monitor has to be found before anything can be scaled, since its DPI is the factor. The
  // lookup therefore uses the origin as given, 10,10, and happens once.
  ASSERT_EQ(host.win.monitorPoints.size(), 1u);
  EXPECT_EQ(host.win.monitorPoints[0].x, 10);
  EXPECT_EQ(host.win.monitorPoints[0].y, 10);
  EXPECT_TRUE(host.log.has("MonitorFromPoint 10,10 0x0002"));
  ASSERT_EQ(host.win.created.size(), 1u);
  const CreateWindowArgs& args = host.win.created[0];
  EXPECT_EQ(args.x, GetParam().x);
  EXPECT_EQ(args.y, GetParam().y);
  EXPECT_EQ(args.width, GetParam().width);
  EXPECT_EQ(args.height, GetParam().height);
}

// At 168 DPI the factor is 1.75: 10 gives 17.5 and is cut to 17, 1280 gives 2240 and 720 gives
// 1260.
INSTANTIATE_TEST_SUITE_P(Dpi, WindowPlacement,
                         ::testing::Values(DpiCase{96, 10, 10, 1280, 720}, DpiCase{120, 12, 12, 1600, 900},
                                           DpiCase{144, 15, 15, 1920, 1080}, DpiCase{168, 17, 17, 2240, 1260},
                                           DpiCase{192, 20, 20, 2560, 1440},
                                           // unknown DPI: logical pixels as they are
                                           DpiCase{0, 10, 10, 1280, 720}),
                         [](const auto& info) { return "Dpi" + std::to_string(info.param.dpi); });

struct ScaleCase {
  int value;
  unsigned dpi;
  int expected;
};

TEST(ScaleForDpi, TruncatesTheExactProductTowardZero) {
  // Worked in whole numbers, 1680 × 98 is 164640, and divided by 96 that is exactly 1715; a
  // floating-point factor that falls just short would be cut to 1714. For a negative value, -10 ×
  // 120 is -1200, and divided by 96 that is -12.5, which becomes -12, where rounding down would
  // give -13.
  const ScaleCase cases[] = {
      {10, 120, 12},     // 12.5
      {-10, 120, -12},   // a monitor left of the main one: toward zero, not down
      {-1, 144, -1},     // -1.5
      {1680, 98, 1715},  // exact; 1680 × (98 / 96.0) falls just short of it
      {240, 98, 245},    // the same
      {1279, 97, 1292},  // 1292.32
      {0, 192, 0},
  };
  for (const ScaleCase& c : cases)
    EXPECT_EQ(scaleForDpi(c.value, c.dpi), c.expected) << c.value << " at " << c.dpi;
}

TEST_F(WindowTest, CreatesAHiddenOverlappedWindowThatCarriesItsObject) {
  Win32Window window(host.ports());
  ASSERT_TRUE(window.openWindow(kWindowTitle, kWindowOrigin, kWindowSize));

  const CreateWindowArgs& args = host.win.created.at(0);
  EXPECT_EQ(args.exStyle, 0u);
  EXPECT_EQ(args.style, kWsOverlappedWindow);
  EXPECT_EQ(host.win.createdTitles.at(0), kWindowTitle);
  EXPECT_EQ(host.win.createdClassNames.at(0), WindowClassRegistry::kClassName);
  EXPECT_EQ(args.parent, nullptr);
  EXPECT_EQ(args.menu, nullptr);
  EXPECT_EQ(args.instance, FakeWin32::kInstance);
  // The object travels through CreateWindowEx as the create parameter. That is how the static
  // window procedure learns which object a new native window belongs to.
  EXPECT_EQ(args.createParam, &window);

  const Hwnd native = host.win.lastWindow();
  EXPECT_EQ(window.nativeWindow(), native);
  // WM_NCCREATE (0x0081) brings the pointer, which is then kept in the window's user data for
  // later messages. Messages that come before it find no object there and must still reach the
  // default procedure.
  EXPECT_EQ(host.win.userData(native), reinterpret_cast<std::intptr_t>(&window));
  EXPECT_FALSE(host.win.visible(native));
  // Before WM_NCCREATE the window has no object yet.
  EXPECT_LT(host.log.indexOf("DefWindowProc w1 0x0024"), host.log.indexOf("DefWindowProc w1 0x0081"));
}

// Window class.

TEST_F(WindowTest, ClassIsRegisteredOnceForTwoWindowsAndUnregisteredWithTheLast) {
  // Held by pointer so that the test decides which window goes first.
  auto first = std::make_unique<Win32Window>(host.ports());
  auto second = std::make_unique<Win32Window>(host.ports());
  ASSERT_TRUE(first->openWindow(kWindowTitle, kWindowOrigin, kWindowSize));
  ASSERT_TRUE(second->openWindow(kWindowTitle, {20, 20}, kWindowSize));

  // Two open windows share one registration, so the second openWindow must find the class already
  // there.
  ASSERT_EQ(host.win.registeredSpecs.size(), 1u);
  const WindowClassSpec& spec = host.win.registeredSpecs[0];
  EXPECT_EQ(spec.style, kCsHRedraw | kCsVRedraw);
  EXPECT_EQ(spec.windowProc, &Win32Window::windowProc);
  EXPECT_EQ(spec.instance, FakeWin32::kInstance);
  EXPECT_EQ(spec.icon, FakeWin32::kIcon);
  EXPECT_TRUE(host.log.has("LoadIcon 101"));
  EXPECT_EQ(spec.cursor, FakeWin32::kArrow);
  for (const std::u16string& className : host.win.createdClassNames) EXPECT_EQ(className, spec.className);

  first.reset();
  // Windows does not unregister a class that still has windows, so the class must stay while the
  // second window lives.
  EXPECT_TRUE(host.log.only({"UnregisterClass"}).empty());
  EXPECT_TRUE(WindowClassRegistry::instance().isRegistered());

  second.reset();
  EXPECT_EQ(host.log.count("UnregisterClass VellumoHostWindow"), 1u);
  EXPECT_FALSE(host.win.classRegistered(WindowClassRegistry::kClassName));

  // A later window registers the class again.
  Win32Window third(host.ports());
  ASSERT_TRUE(third.openWindow(kWindowTitle, kWindowOrigin, kWindowSize));
  // The fake's list keeps the specs of earlier registrations, so 2 means one for the first pair of
  // windows and one for the third.
  EXPECT_EQ(host.win.registeredSpecs.size(), 2u);
}

TEST_F(WindowTest, AWindowThatNeverOpenedLeavesTheClassAlone) {
  { Win32Window window(host.ports()); }
  // Neither call may appear: the class is registered when a window opens, not when its object is
  // built, and an object that never opened has nothing to give back.
  EXPECT_TRUE(host.log.only({"UnregisterClass", "RegisterClass"}).empty());
}

// Creation.

TEST_F(WindowTest, FailedCreationReportsFalseWithoutThemeOrHook) {
  // The object holds no native window after this, but the fixture still requires that no class
  // registration is left once it is gone.
  host.win.createFails = true;
  HookedWindow window(host.ports());
  EXPECT_FALSE(window.openWindow(kWindowTitle, kWindowOrigin, kWindowSize));
  EXPECT_EQ(window.createdCalls, 0);
  EXPECT_EQ(window.nativeWindow(), nullptr);
  // Reading the theme and setting the title bar need a window handle, so both have to wait until
  // creation has succeeded.
  EXPECT_TRUE(host.log.only({"RegGetValue", "DwmSetWindowAttribute"}).empty());
}

TEST_F(WindowTest, OpenAnswersWhatTheCreationHookAnswers) {
  HookedWindow window(host.ports());
  window.createdAnswer = false;
  EXPECT_FALSE(window.openWindow(kWindowTitle, kWindowOrigin, kWindowSize));
  EXPECT_EQ(window.createdCalls, 1);
  // The hidden window is kept until the object goes.
  EXPECT_NE(window.nativeWindow(), nullptr);
  EXPECT_FALSE(host.win.visible(window.nativeWindow()));
}

TEST_F(WindowTest, ReopeningDestroysTheWindowHeldBefore) {
  HookedWindow window(host.ports());
  ASSERT_TRUE(window.openWindow(kWindowTitle, kWindowOrigin, kWindowSize));
  // Kept aside because the object forgets this handle when it opens again.
  const Hwnd first = window.nativeWindow();
  ASSERT_TRUE(window.openWindow(kWindowTitle, kWindowOrigin, kWindowSize));

  EXPECT_FALSE(host.win.exists(first));
  EXPECT_NE(window.nativeWindow(), first);
  // The old window goes before the new one is created, so one object never holds two native
  // windows.
  EXPECT_EQ(host.log.only({"DestroyWindow", "CreateWindowEx"}),
            (Calls{"CreateWindowEx", "DestroyWindow w1", "CreateWindowEx"}));
  // The class stays registered through the moment between the two windows, when the object has no
  // native window.
  EXPECT_EQ(host.win.registeredSpecs.size(), 1u);
}

struct NcCreateCase {
  const char* name;
  bool user32Loads;
  bool hasExport;
  // The calls left after filtering, in order; a step that cannot be taken ends the list early,
  // apart from freeing a loaded library.
  Calls expected;
};

class NonClientScaling : public WindowTest, public ::testing::WithParamInterface<NcCreateCase> {};

TEST_P(NonClientScaling, IsEnabledWhenTheSystemOffersIt) {
  host.win.user32Loads = GetParam().user32Loads;
  host.win.hasDpiScalingExport = GetParam().hasExport;
  Win32Window window(host.ports());
  ASSERT_TRUE(window.openWindow(kWindowTitle, kWindowOrigin, kWindowSize));
  EXPECT_EQ(host.log.only({"LoadLibrary", "GetProcAddress", "EnableNonClientDpiScaling", "FreeLibrary"}),
            GetParam().expected);
  // Opening succeeds in all three rows, since a system without this scaling is not an error.
  EXPECT_EQ(window.nativeWindow(), host.win.lastWindow());
}

// FreeLibrary is expected exactly where LoadLibrary succeeded. A failed load must be followed by
// neither a lookup nor a release.
INSTANTIATE_TEST_SUITE_P(
    Systems, NonClientScaling,
    ::testing::Values(NcCreateCase{"Offered",
                                   true,
                                   true,
                                   {"LoadLibrary User32.dll", "GetProcAddress EnableNonClientDpiScaling",
                                    "EnableNonClientDpiScaling w1", "FreeLibrary User32"}},
                      NcCreateCase{"NotExported",
                                   true,
                                   false,
                                   {"LoadLibrary User32.dll", "GetProcAddress EnableNonClientDpiScaling",
                                    "FreeLibrary User32"}},
                      NcCreateCase{"NoLibrary", false, false, {"LoadLibrary User32.dll"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Theme.

struct ThemeCase {
  const char* name;
  // Empty stands for a setting that cannot be read, which differs from a stored 0.
  std::optional<std::uint32_t> lightTheme;
  Calls expected;
};

class SystemTheme : public WindowTest, public ::testing::WithParamInterface<ThemeCase> {};

TEST_P(SystemTheme, SetsTheTitleBarFromTheUsersSetting) {
  host.win.lightTheme = GetParam().lightTheme;
  Win32Window window(host.ports());
  ASSERT_TRUE(window.openWindow(kWindowTitle, kWindowOrigin, kWindowSize));

  EXPECT_EQ(host.log.only({"DwmSetWindowAttribute"}), GetParam().expected);
  // The lookup is the same in every row, even where the value turns out to be unreadable.
  EXPECT_EQ(host.win.regRoot, kHkeyCurrentUser);
  EXPECT_EQ(host.win.regKey, u"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize");
  EXPECT_EQ(host.win.regValueName, u"AppsUseLightTheme");
  EXPECT_EQ(host.win.regFlags, kRrfRtRegDword);
}

// A stored 0 asks for a dark title bar and sets the attribute to 1. Both 1 and 7 count as light
// and set it to 0, so the test is against zero and not against one. Without a readable value the
// attribute is left alone.
INSTANTIATE_TEST_SUITE_P(Values, SystemTheme,
                         ::testing::Values(ThemeCase{"Dark", 0u, {"DwmSetWindowAttribute w1 20=1"}},
                                           ThemeCase{"Light", 1u, {"DwmSetWindowAttribute w1 20=0"}},
                                           ThemeCase{"OtherValue", 7u, {"DwmSetWindowAttribute w1 20=0"}},
                                           ThemeCase{"Unreadable", std::nullopt, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, ColourChangeNoticeReadsTheSettingAgain) {
  host.win.lightTheme = 0u;
  Win32Window window(host.ports());
  ASSERT_TRUE(window.openWindow(kWindowTitle, kWindowOrigin, kWindowSize));
  // Changed only after opening, so the light title bar below can come only from a second read and
  // not from a remembered value.
  host.win.lightTheme = 1u;
  host.log.clear();

  EXPECT_EQ(host.win.send(window.nativeWindow(), kWmDwmColorizationColorChanged), 0);
  // The whole log is compared, which also shows that the notice is not passed on to DefWindowProc.
  EXPECT_EQ(host.log.entries(), (Calls{"RegGetValue", "DwmSetWindowAttribute w1 20=0"}));
}

// Content and showing.

TEST_F(WindowTest, EmbeddedContentIsParentedSizedToTheClientAreaAndFocused) {
  Win32Window window(host.ports());
  ASSERT_TRUE(window.openWindow(kWindowTitle, kWindowOrigin, kWindowSize));
  host.log.clear();

  // The parent has to be set first, because a child's position counts from its parent's client
  // area. That area is smaller than the window: 1280x720 less the fake's frame of 16 and 39 leaves
  // 1264x681.
  window.embedContent(FakeEngine::kViewWindow);
  EXPECT_EQ(window.content(), FakeEngine::kViewWindow);
  EXPECT_EQ(host.log.entries(),
            (Calls{"SetParent view w1", "MoveWindow view 0,0 1264x681 repaint", "SetFocus view"}));
}

TEST_F(WindowTest, ShowWindowShowsItNormally) {
  Win32Window window(host.ports());
  ASSERT_TRUE(window.openWindow(kWindowTitle, kWindowOrigin, kWindowSize));
  // ShowWindow in Win32 answers whether the window was visible before, not whether the call
  // worked.
  EXPECT_FALSE(window.showWindow());  // it was hidden before
  EXPECT_TRUE(host.log.has("ShowWindow w1 1"));
  EXPECT_TRUE(host.win.visible(window.nativeWindow()));
}

// Message handling.

const Rect kSuggested{100, 50, 900, 650};

struct MessageCase {
  const char* name;
  std::uint32_t message;
  // For the DPI row this is the address of kSuggested, which therefore has to outlive the
  // parameter list. The rectangle holds edges, so 900 - 100 and 650 - 50 give the 800x600 of the
  // expected call.
  LParam lParam;
  bool withContent;
  LResult result;
  Calls expected;
};

class MessageTable : public WindowTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(MessageTable, Row) {
  // A value the window itself does not return in these rows, so the result tells who answered: 42
  // is the default procedure, 0 is the window.
  host.win.defaultResult = 42;
  Win32Window window(host.ports());
  ASSERT_TRUE(window.openWindow(kWindowTitle, kWindowOrigin, kWindowSize));
  if (GetParam().withContent) window.embedContent(FakeEngine::kViewWindow);
  host.log.clear();

  EXPECT_EQ(host.win.send(window.nativeWindow(), GetParam().message, 0, GetParam().lParam),
            GetParam().result);
  // Nothing is filtered here, so an extra call fails the row as surely as a missing one.
  EXPECT_EQ(host.log.entries(), GetParam().expected);
}

// Size and activation are answered with 0 even without content; there is just nothing to move or
// focus. The two rows that end at the default show that messages without special treatment are
// passed on with their result.
INSTANTIATE_TEST_SUITE_P(
    Messages, MessageTable,
    ::testing::Values(
        MessageCase{"DpiChanged",
                    kWmDpiChanged,
                    reinterpret_cast<LParam>(&kSuggested),
                    true,
                    0,
                    {"SetWindowPos w1 after=null 100,50 800x600 0x0014"}},
        MessageCase{"SizeWithContent", kWmSize, 0, true, 0, {"MoveWindow view 0,0 1264x681 repaint"}},
        MessageCase{"SizeWithoutContent", kWmSize, 0, false, 0, {}},
        MessageCase{"ActivateWithContent", kWmActivate, 0, true, 0, {"SetFocus view"}},
        MessageCase{"ActivateWithoutContent", kWmActivate, 0, false, 0, {}},
        MessageCase{"ColourChange",
                    kWmDwmColorizationColorChanged,
                    0,
                    true,
                    0,
                    {"RegGetValue", "DwmSetWindowAttribute w1 20=0"}},
        MessageCase{"FontChangeGoesToTheDefault", kWmFontChange, 0, true, 42, {"DefWindowProc w1 0x001D"}},
        MessageCase{"OtherGoesToTheDefault", kWmUser + 1, 0, true, 42, {"DefWindowProc w1 0x0401"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, ClosingDestroysTheWindowOnceAndPostsQuitWhenAsked) {
  auto window = std::make_unique<Win32Window>(host.ports());
  ASSERT_TRUE(window->openWindow(kWindowTitle, kWindowOrigin, kWindowSize));
  window->setPostQuitOnDestroy(true);
  host.log.clear();

  // The window does not act on the close message itself. The default procedure turns it into
  // DestroyWindow, and the quit is posted while that runs. UnregisterClass is missing from the
  // list because the object still lives and keeps the class.
  host.win.send(window->nativeWindow(), kWmClose);
  // The messages after WM_DESTROY still name their own window, not the cleared handle.
  EXPECT_EQ(host.log.entries(), (Calls{"DefWindowProc w1 0x0010", "DestroyWindow w1", "PostQuitMessage 0",
                                       "DefWindowProc w1 0x0082"}));
  EXPECT_EQ(window->nativeWindow(), nullptr);

  window.reset();
  // The handle was cleared on closing, so the destructor must find nothing more to destroy. What
  // is left for it is to release the class.
  EXPECT_EQ(host.log.count("DestroyWindow w1"), 1u);
  EXPECT_EQ(host.log.count("UnregisterClass VellumoHostWindow"), 1u);
}

TEST_F(WindowTest, DestroyingWithoutQuitFlagPostsNothing) {
  HookedWindow window(host.ports());
  ASSERT_TRUE(window.openWindow(kWindowTitle, kWindowOrigin, kWindowSize));
  const int hooksBefore = window.destroyedCalls;  // opening runs it once, for a window held before
  // Destroys the window behind the object's back, as the system can, so the object has to learn of
  // it from the messages alone.
  host.win.destroyWindow(window.nativeWindow());
  EXPECT_TRUE(host.log.only({"PostQuitMessage"}).empty());
  EXPECT_EQ(window.nativeWindow(), nullptr);
  EXPECT_EQ(window.destroyedCalls, hooksBefore + 1);
}

TEST_F(WindowTest, DestroyingTheObjectDestroysItsNativeWindow) {
  Hwnd native = nullptr;
  {
    HookedWindow window(host.ports());
    ASSERT_TRUE(window.openWindow(kWindowTitle, kWindowOrigin, kWindowSize));
    native = window.nativeWindow();
    // Cleared inside the block so that only the calls made by the destructors are counted.
    host.log.clear();
  }
  EXPECT_FALSE(host.win.exists(native));
  EXPECT_EQ(host.log.count("DestroyWindow w1"), 1u);
  // The last message, 0x0082, arrives while the object is being destroyed and must still get
  // through to the default procedure.
  EXPECT_EQ(host.log.count("DefWindowProc w1 0x0082"), 1u);
}

}  // namespace
}  // namespace vellumo::host
