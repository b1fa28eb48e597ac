/*
 * Runs EngineHostWindow against a fake window system and a fake engine, and compares the calls it
 * makes with expected lists. The fixture owns the fakes; tests build a window on them, open it,
 * send messages or destroy it, and then read the shared log. Two parameterised suites cover
 * failures while opening and the order in which engine and window see a message. The window object
 * must be gone by the end of a test body, because TearDown and the fake engine's destructor check
 * that nothing is left alive.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine_host_window.h"
#include "test_fake_ports.h"
#include "window_class_registry.h"

namespace vellumo::host {
namespace {

using fakes::FakeEngine;
using fakes::FakeHost;
using Calls = std::vector<std::string>;

const std::u16string kTitle = u"Vellumo";
constexpr Point kOrigin{10, 10};
constexpr Win32Window::Size kSize{1280, 720};

// Global because plugin functions are plain function pointers and cannot carry a test object;
// SetUp empties it so that tests do not see each other's registrars.
std::vector<RegistrarRef> registered;
void recordPlugin(RegistrarRef registrar) { registered.push_back(registrar); }

HostPluginFunctions allPlugins() {
  HostPluginFunctions plugins;
  // Each table entry holds a pointer to a member of HostPluginFunctions, so the loop fills every
  // slot the table names and needs no change when an entry is added.
  for (const HostPlugin& plugin : kHostPlugins) plugins.*plugin.registerFunction = &recordPlugin;
  return plugins;
}

HostProject projectWithArguments() {
  HostProject project("data", '\\');
  project.setEntryArguments({"--a", "x y"});
  return project;
}

class EngineWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { registered.clear(); }
  // Runs after the locals of the test body are destroyed but while the fakes still exist, so a
  // window or class registration that outlived its owner shows up here.
  void TearDown() override {
    EXPECT_EQ(Win32Window::liveWindowCount(), 0);
    EXPECT_FALSE(WindowClassRegistry::instance().isRegistered());
  }

  std::unique_ptr<EngineHostWindow> makeWindow() {
    return std::make_unique<EngineHostWindow>(host.ports(), projectWithArguments(), allPlugins());
  }

  // As a fixture member it outlives any window made in a test body, which still calls the fakes
  // from its destructor.
  FakeHost host;
};

TEST_F(EngineWindowTest, OpeningRunsTheEngineInTheClientAreaAndShowsTheWindowAtTheFirstFrame) {
  auto window = makeWindow();
  ASSERT_TRUE(window->openWindow(kTitle, kOrigin, kSize));

  // ShowWindow is among the prefixes but missing from the expected list: that is the check that
  // opening alone does not show the window. The size is the client area, 1280-16 by 720-39, which
  // gives 1264x681.
  EXPECT_EQ(host.log.only({"CreateEngine", "CreateViewController", "Registrar", "SetParent", "MoveWindow",
                           "SetFocus", "SetNextFrameCallback", "ForceRedraw", "ShowWindow"}),
            (Calls{"CreateEngine", "CreateViewController 1264x681", "Registrar file_selector",
                   "Registrar firebase_core", "Registrar secure_storage", "Registrar picture_gallery",
                   "Registrar audio_libraries", "Registrar share", "Registrar url_launcher",
                   "SetParent view w1", "MoveWindow view 0,0 1264x681 repaint", "SetFocus view",
                   "SetNextFrameCallback", "ForceRedraw"}));
  EXPECT_EQ(registered.size(), kHostPlugins.size());
  // Must be a fatal check, since the next lines dereference the optional.
  ASSERT_TRUE(host.engine.project.has_value());
  EXPECT_EQ(host.engine.project->assetsPath(), "data\\engine_assets");
  EXPECT_EQ(host.engine.project->entryArguments(), (Calls{"--a", "x y"}));
  EXPECT_EQ(window->content(), FakeEngine::kViewWindow);

  const Hwnd native = window->nativeWindow();
  EXPECT_FALSE(host.win.visible(native));
  // Stands for the first rendered frame: it runs the callback stored during opening, and that
  // callback is what shows the window.
  host.engine.drawFrame();
  EXPECT_TRUE(host.win.visible(native));
  EXPECT_TRUE(host.log.has("ShowWindow w1 1"));
}

struct EngineFailureCase {
  const char* name;
  bool engineFails, controllerFails, noEngine, noView;
  // 0 where no controller came into being, 1 where one was made but lacked its engine or view and
  // still has to be released.
  std::size_t controllersDestroyed;
};

class EngineFailure : public EngineWindowTest, public ::testing::WithParamInterface<EngineFailureCase> {};

TEST_P(EngineFailure, FailsTheOpenAndCleansUpWithTheObject) {
  const EngineFailureCase& c = GetParam();
  host.engine.engineFails = c.engineFails;
  host.engine.controllerFails = c.controllerFails;
  host.engine.controllerHasEngine = !c.noEngine;
  host.engine.controllerHasView = !c.noView;

  auto window = makeWindow();
  EXPECT_FALSE(window->openWindow(kTitle, kOrigin, kSize));
  // None of the steps that need a complete controller may have run, in any of the cases.
  EXPECT_TRUE(host.log.only({"Registrar", "SetParent", "SetNextFrameCallback", "ForceRedraw"}).empty());
  EXPECT_TRUE(registered.empty());
  if (c.engineFails) {
    EXPECT_TRUE(host.log.only({"CreateViewController"}).empty());
  }

  window.reset();
  // The count constructor repeats the entry, so 0 gives an empty list. ControllerWithoutView, for
  // example, expects "DestroyViewController c1" and then "DestroyWindow w1".
  Calls expected(c.controllersDestroyed, "DestroyViewController c1");
  expected.push_back("DestroyWindow w1");
  EXPECT_EQ(host.log.only({"DestroyViewController", "DestroyWindow"}), expected);
  EXPECT_FALSE(host.engine.controllerAlive());
}

INSTANTIATE_TEST_SUITE_P(
    Engines, EngineFailure,
    ::testing::Values(EngineFailureCase{"NoEngineMade", true, false, false, false, 0},
                      EngineFailureCase{"NoController", false, true, false, false, 0},
                      EngineFailureCase{"ControllerWithoutEngine", false, false, true, false, 1},
                      EngineFailureCase{"ControllerWithoutView", false, false, false, true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct EngineMessageCase {
  const char* name;
  std::uint32_t message;
  // Empty means the engine declines the message; a value of 0 is still an answer and stops further
  // handling.
  std::optional<LResult> engineAnswer;
  LResult result;
  Calls expected;
};

class EngineMessages : public EngineWindowTest, public ::testing::WithParamInterface<EngineMessageCase> {};

TEST_P(EngineMessages, AreOfferedToTheEngineFirst) {
  // A value that nothing else here returns, so a result of 42 shows that the answer came from
  // DefWindowProc. Opening still works because the fake answers WM_NCCREATE with 1 regardless.
  host.win.defaultResult = 42;
  if (GetParam().engineAnswer) host.engine.handledMessages[GetParam().message] = *GetParam().engineAnswer;
  auto window = makeWindow();
  ASSERT_TRUE(window->openWindow(kTitle, kOrigin, kSize));
  // Drops the entries of the opening, as the whole log is compared below.
  host.log.clear();

  EXPECT_EQ(host.win.send(window->nativeWindow(), GetParam().message), GetParam().result);
  EXPECT_EQ(host.log.entries(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, EngineMessages,
    ::testing::Values(
        EngineMessageCase{"HandledByTheEngine", kWmSize, 7, 7, {"Engine offered w1 0x0005"}},
        EngineMessageCase{"LeftToTheWindow",
                          kWmSize,
                          std::nullopt,
                          0,
                          {"Engine offered w1 0x0005", "MoveWindow view 0,0 1264x681 repaint"}},
        EngineMessageCase{"FontChangeReloadsFontsThenGoesOn",
                          kWmFontChange,
                          std::nullopt,
                          42,
                          {"Engine offered w1 0x001D", "ReloadSystemFonts", "DefWindowProc w1 0x001D"}},
        EngineMessageCase{"FontChangeTakenByTheEngine", kWmFontChange, 0, 0, {"Engine offered w1 0x001D"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineWindowTest, ClosingTheWindowEndsTheEngineOnceAndQuits) {
  auto window = makeWindow();
  ASSERT_TRUE(window->openWindow(kTitle, kOrigin, kSize));
  window->setPostQuitOnDestroy(true);
  host.log.clear();

  // One send covers the whole shutdown: the fake's default handling of WM_CLOSE (0x0010) destroys
  // the window, which sends WM_DESTROY (0x0002) and WM_NCDESTROY (0x0082) before returning.
  host.win.send(window->nativeWindow(), kWmClose);
  // Once the controller is gone, later messages are no longer offered to the engine.
  EXPECT_EQ(host.log.entries(),
            (Calls{"Engine offered w1 0x0010", "DefWindowProc w1 0x0010", "DestroyWindow w1",
                   "Engine offered w1 0x0002", "DestroyViewController c1", "PostQuitMessage 0",
                   "DefWindowProc w1 0x0082"}));
  EXPECT_EQ(window->viewController(), nullptr);

  // The window and controller are already gone, so destroying the object must add no second
  // destroy entry.
  window.reset();
  EXPECT_EQ(host.log.count("DestroyViewController c1"), 1u);
  EXPECT_EQ(host.log.count("DestroyWindow w1"), 1u);
}

TEST_F(EngineWindowTest, DestroyingTheObjectEndsTheEngineBeforeTheWindow) {
  auto window = makeWindow();
  ASSERT_TRUE(window->openWindow(kTitle, kOrigin, kSize));
  host.log.clear();

  window.reset();
  // "Engine offered" is in the filter to prove an absence: the messages sent while the window is
  // destroyed must not reach an engine that has ended.
  EXPECT_EQ(host.log.only({"DestroyViewController", "DestroyWindow", "Engine offered"}),
            (Calls{"DestroyViewController c1", "DestroyWindow w1"}));
}

TEST_F(EngineWindowTest, ReopeningReplacesTheEngine) {
  auto window = makeWindow();
  ASSERT_TRUE(window->openWindow(kTitle, kOrigin, kSize));
  // Opening again on the same object must release the first controller and window before a second
  // engine is created.
  ASSERT_TRUE(window->openWindow(kTitle, kOrigin, kSize));

  EXPECT_EQ(host.log.only({"CreateEngine", "DestroyViewController", "DestroyWindow"}),
            (Calls{"CreateEngine", "DestroyViewController c1", "DestroyWindow w1", "CreateEngine"}));
  EXPECT_EQ(window->viewController(), host.engine.lastController());
  window.reset();
  EXPECT_FALSE(host.engine.controllerAlive());
}

}  // namespace
}  // namespace vellumo::host
