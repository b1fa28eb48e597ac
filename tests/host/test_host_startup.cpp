/*
 * Drives the host's whole start-up through runHost against fake system and engine ports and checks
 * the calls they record in one shared log. The fixture scripts the fake message loop so that its
 * first wait posts a close message, which lets a successful run come to an end. Each test sets
 * switches on the fakes before runHost and afterwards filters the log down to the calls whose
 * order or absence matters. The parameterized suites use the same fixture for the console decision
 * and for failures while the window opens.
 */
#include <gtest/gtest.h>

#include "host_project.h"
#include "host_startup.h"
#include "test_fake_ports.h"
#include "win32_window.h"
#include "window_class_registry.h"

namespace vellumo::host {
namespace {

using fakes::FakeHost;
using Calls = std::vector<std::string>;

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both the program path and the last argument hold spaces inside quotes. The expected entry
    // arguments are "--a" and "hello world", so the program name must be dropped and the quotes
    // must group words without staying in them.
    host.win.commandLine = u"\"C:\\Program Files\\Vellumo\\vellumo_app.exe\" --a \"hello world\"";
    // The user closes the window as soon as the loop waits.
    host.win.onIdle = [this] {
      // closed_ is set on the first wait whether or not a window was there, so at most one close
      // message is posted per test.
      if (!closed_ && host.win.lastWindow() != nullptr) host.win.post(host.win.lastWindow(), kWmClose);
      closed_ = true;
    };
  }
  void TearDown() override {
    // The window count and the class registry belong to the whole process, so a leftover from one
    // test would disturb the tests after it.
    EXPECT_EQ(Win32Window::liveWindowCount(), 0);
    EXPECT_FALSE(WindowClassRegistry::instance().isRegistered());
  }

  FakeHost host;

 private:
  bool closed_ = false;
};

TEST_F(StartupTest, RunsTheStepsInOrderAndEndsWithZeroWhenTheWindowCloses) {
  // 120 DPI is 1.25 times 96, which gives the numbers below: 10 becomes 12.5 and is cut to 12,
  // 1280 becomes 1600 and 720 becomes 900.
  host.engine.dpi = 120;
  EXPECT_EQ(runHost(host.ports(), HostPluginFunctions{}), 0);

  // IsDebuggerPresent is in the filter but not in the expected calls: once attaching to the
  // parent's console works, the question must not be asked. The first GetMessage delivers the
  // close message and the second one meets the quit and ends the loop.
  EXPECT_EQ(
      host.log.only({"AttachConsole", "IsDebuggerPresent", "CoInitializeEx", "GetCommandLine",
                     "CreateWindowEx", "CreateEngine", "GetMessage", "TranslateMessage", "DispatchMessage",
                     "PostQuitMessage", "UnregisterClass VellumoHostWindow", "CoUninitialize"}),
      (Calls{"AttachConsole parent", "CoInitializeEx 0x0002", "GetCommandLine", "CreateWindowEx",
             "CreateEngine", "GetMessage", "TranslateMessage 0x0010", "DispatchMessage w1 0x0010",
             "PostQuitMessage 0", "GetMessage", "UnregisterClass VellumoHostWindow", "CoUninitialize"}));

  const CreateWindowArgs& args = host.win.created.at(0);
  EXPECT_EQ(host.win.createdTitles.at(0), u"Vellumo");
  EXPECT_EQ(args.x, 12);
  EXPECT_EQ(args.y, 12);
  EXPECT_EQ(args.width, 1600);
  EXPECT_EQ(args.height, 900);

  ASSERT_TRUE(host.engine.project.has_value());
  const std::string data = std::string("data") + kNativeSeparator;
  EXPECT_EQ(host.engine.project->assetsPath(), data + "engine_assets");
  EXPECT_EQ(host.engine.project->icuDataPath(), data + "icudtl.dat");
  EXPECT_EQ(host.engine.project->appLibraryPath(), data + std::string(HostProject::kAppLibraryFileName));
  EXPECT_EQ(host.engine.project->entryPoint(), "");
  EXPECT_EQ(host.engine.project->entryArguments(), (Calls{"--a", "hello world"}));
  EXPECT_EQ(host.log.count("DestroyViewController c1"), 1u);
}

struct ConsoleCase {
  const char* name;
  // allocOk counts only when attaching fails and a debugger is present, and the two reopen flags
  // only when a console was then allocated.
  bool attachOk, debugger, allocOk, reopenOutputOk, reopenErrorOk;
  Calls expected;
};

class StartupConsole : public StartupTest, public ::testing::WithParamInterface<ConsoleCase> {};

TEST_P(StartupConsole, OpensAConsoleOnlyForADebuggerWithoutOne) {
  const ConsoleCase& c = GetParam();
  host.win.attachOk = c.attachOk;
  host.win.debugger = c.debugger;
  host.win.allocOk = c.allocOk;
  host.win.reopenOutputOk = c.reopenOutputOk;
  host.win.reopenErrorOk = c.reopenErrorOk;

  // The result is 0 in every row, because a console that cannot be had is no reason to stop the
  // start-up.
  EXPECT_EQ(runHost(host.ports(), HostPluginFunctions{}), 0);
  EXPECT_EQ(host.log.only({"AttachConsole", "IsDebuggerPresent", "AllocConsole", "Reopen", "DupStdout",
                           "ResyncOutputStreams", "CoInitializeEx"}),
            c.expected);
}

// The rows go one step further down the decision each time. In the last one each failed reopen is
// followed by a DupStdout, with 1 for output and 2 for errors, and the streams are still
// resynchronised.
INSTANTIATE_TEST_SUITE_P(
    Consoles, StartupConsole,
    ::testing::Values(
        ConsoleCase{"StartedFromAConsole",
                    true,
                    true,
                    true,
                    true,
                    true,
                    {"AttachConsole parent", "CoInitializeEx 0x0002"}},
        ConsoleCase{"NoConsoleNoDebugger",
                    false,
                    false,
                    true,
                    true,
                    true,
                    {"AttachConsole parent", "IsDebuggerPresent", "CoInitializeEx 0x0002"}},
        ConsoleCase{"Debugger",
                    false,
                    true,
                    true,
                    true,
                    true,
                    {"AttachConsole parent", "IsDebuggerPresent", "AllocConsole", "Reopen stdout CONOUT$ w",
                     "Reopen stderr CONOUT$ w", "ResyncOutputStreams", "CoInitializeEx 0x0002"}},
        ConsoleCase{"NoConsoleGiven",
                    false,
                    true,
                    false,
                    true,
                    true,
                    {"AttachConsole parent", "IsDebuggerPresent", "AllocConsole", "CoInitializeEx 0x0002"}},
        ConsoleCase{"ReopenFails",
                    false,
                    true,
                    true,
                    false,
                    false,
                    {"AttachConsole parent", "IsDebuggerPresent", "AllocConsole", "Reopen stdout CONOUT$ w",
                     "DupStdout 1", "Reopen stderr CONOUT$ w", "DupStdout 2", "ResyncOutputStreams",
                     "CoInitializeEx 0x0002"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct OpenFailureCase {
  const char* name;
  bool createFails;
  bool noView;
};

class StartupOpenFailure : public StartupTest, public ::testing::WithParamInterface<OpenFailureCase> {};

TEST_P(StartupOpenFailure, EndsWithOneWithoutLoopOrCoUninitialize) {
  host.win.createFails = GetParam().createFails;
  // The case names the fault while the fake's switch names the normal state, hence the negation.
  host.engine.controllerHasView = !GetParam().noView;

  EXPECT_EQ(runHost(host.ports(), HostPluginFunctions{}), 1);
  EXPECT_TRUE(host.log.only({"GetMessage", "CoUninitialize"}).empty());
  // The window object is gone with whatever it held.
  EXPECT_FALSE(host.engine.controllerAlive());
  // When creation itself fails there is no native window to destroy. With an engine that has no
  // view, the window already exists and must go exactly once.
  if (!GetParam().createFails) {
    EXPECT_EQ(host.log.count("DestroyWindow w1"), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(Failures, StartupOpenFailure,
                         ::testing::Values(OpenFailureCase{"NoNativeWindow", true, false},
                                           OpenFailureCase{"EngineWithoutView", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, FailingMessageLoopEndsInsteadOfSpinning) {
  host.win.onIdle = nullptr;  // nothing arrives: the fake answers -1

  EXPECT_EQ(runHost(host.ports(), HostPluginFunctions{}), 1);
  // GetMessage answers -1 on an error, which is not zero, so a loop that tested only for zero
  // would go round forever. A single call shows that -1 ends it.
  EXPECT_EQ(host.win.getMessageCalls, 1);
  // The engine and window go before COM is released.
  EXPECT_EQ(host.log.only({"DestroyViewController", "DestroyWindow", "CoUninitialize"}),
            (Calls{"DestroyViewController c1", "DestroyWindow w1", "CoUninitialize"}));
}

}  // namespace
}  // namespace vellumo::host
