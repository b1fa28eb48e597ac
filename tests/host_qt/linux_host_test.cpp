// The Linux program's pieces together: the host's start-up over the Qt port and the engine, with the real
// plug-ins and a stand-in application library in data/ of a temporary program folder.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "engine_c_port.h"
#include "host_project.h"
#include "host_startup.h"
#include "linux_plugins.h"
#include "qt_platform.h"
#include "qt_win32_port.h"
#include "startup_preload.h"
#include "stub_app.h"

namespace vellumo::host::qt {
namespace {

char programName[] = "vellumo_app";
char* programArgv[] = {programName, nullptr};

enum class Library { Stub, Missing, Broken };

// A program folder with data/libapp.so as asked.
class ProgramFolder {
 public:
  explicit ProgramFolder(Library library) {
    QDir(dir_.path()).mkpath(QStringLiteral("data"));
    const QString target = libraryPath();
    if (library == Library::Stub) QFile::copy(StubApp::builtPath(), target);
    if (library == Library::Broken) {
      QFile file(target);
      if (file.open(QIODevice::WriteOnly))
        file.write(
            "\x7f"
            "ELF but not really");
    }
  }
  QString path() const { return dir_.path(); }
  QString dataPath() const { return dir_.filePath(QStringLiteral("data")); }
  QString libraryPath() const {
    return dir_.filePath(
        QStringLiteral("data/") +
        QString::fromUtf8(HostProject::kAppLibraryFileName.data(), HostProject::kAppLibraryFileName.size()));
  }

 private:
  QTemporaryDir dir_;
};

QWidget* visibleHostWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && widget->windowTitle() == QStringLiteral("Vellumo")) return widget;
  return nullptr;
}

struct Observed {
  bool seen = false;
  QString title;
  QRect geometry;
  bool contentShown = false;
  QSize contentSize;
};

TEST(LinuxHost, ShowsTheLibrarysContentAtTheFirstFrameAndEndsWithZeroWhenClosed) {
  ProgramFolder folder(Library::Stub);
  StubApp stub(folder.libraryPath());
  ASSERT_TRUE(stub.loaded());
  QtWin32Port win32(1, programArgv);
  EngineCPort engine(folder.path());

  Observed observed;
  QTimer watch;
  watch.setInterval(5);
  QObject::connect(&watch, &QTimer::timeout, [&]() {
    QWidget* window = visibleHostWindow();
    if (window == nullptr) return;
    watch.stop();
    observed.seen = true;
    observed.title = window->windowTitle();
    observed.geometry = QRect(window->pos(), window->size());
    if (auto* content = window->findChild<QWidget*>(QStringLiteral("stub_content"))) {
      observed.contentShown = content->isVisible();
      observed.contentSize = content->parentWidget()->size();  // the engine's view
    }
    window->close();  // as the user would
  });
  watch.start();
  // Never hang the suite; tied to the watch so that it cannot fire into a later test.
  QTimer::singleShot(10'000, &watch, [&]() { win32.postQuitMessage(99); });

  EXPECT_EQ(runHost({win32, engine}, linuxHostPlugins()), kExitOk);
  ASSERT_TRUE(observed.seen);
  EXPECT_EQ(observed.title, QStringLiteral("Vellumo"));
  EXPECT_EQ(observed.geometry, QRect(10, 10, 1280, 720));
  EXPECT_TRUE(observed.contentShown);
  EXPECT_EQ(observed.contentSize, QSize(1280, 720));

  // Plug-ins before the library starts, the library before the window shows; at the end the library
  // lets go of its state, then of the plug-ins' objects.
  const std::string dataDir = folder.dataPath().toStdString();
  EXPECT_EQ(stub.log(),
            "provide file_selector\nprovide secure_storage\nprovide picture_gallery\nprovide audio_backend\n"
            "provide share\nprovide url_launcher\n"
            "main " +
                dataDir +
                " hidden\n"
                "shutdown\n"
                "provide file_selector null\nprovide secure_storage null\nprovide picture_gallery null\n"
                "provide audio_backend null\nprovide share null\nprovide url_launcher null\n");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(visibleHostWindow(), nullptr);
}

class LinuxHostWithoutLibrary : public ::testing::TestWithParam<Library> {};

TEST_P(LinuxHostWithoutLibrary, EndsWithOneAndShowsNoWindow) {
  ProgramFolder folder(GetParam());
  QtWin32Port win32(1, programArgv);
  EngineCPort engine(folder.path());
  bool looped = false;
  QTimer::singleShot(0, [&]() { looped = true; });

  EXPECT_EQ(runHost({win32, engine}, linuxHostPlugins()), kExitFailure);
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(visibleHostWindow(), nullptr);
  for (QWidget* widget : QApplication::topLevelWidgets())
    EXPECT_NE(widget->windowTitle(), QStringLiteral("Vellumo")) << "the window object outlived the failure";
  EXPECT_TRUE(looped);  // processed above, not by a message loop of the host
}

INSTANTIATE_TEST_SUITE_P(Cases, LinuxHostWithoutLibrary,
                         ::testing::Values(Library::Missing, Library::Broken));

// The library loaded ahead on the preload's thread is the one the engine starts; one it could not load is
// left for the engine to report.
class LinuxHostAfterPreload : public ::testing::TestWithParam<Library> {};

TEST_P(LinuxHostAfterPreload, StartsTheLibraryThePreloadLoadedOrEndsWithOne) {
  ProgramFolder folder(GetParam());
  const std::string library = folder.libraryPath().toStdString();
  {
    StartupPreload preload(library);
    preload.join();
    EXPECT_EQ(preload.loaded(), GetParam() == Library::Stub);
  }
  const bool loaded = dlopen(library.c_str(), RTLD_LAZY | RTLD_NOLOAD) != nullptr;
  ASSERT_EQ(loaded, GetParam() == Library::Stub);

  QtWin32Port win32(1, programArgv);
  EngineCPort engine(folder.path());
  QTimer watch;
  watch.setInterval(5);
  QObject::connect(&watch, &QTimer::timeout, [&]() {
    if (QWidget* window = visibleHostWindow()) {
      watch.stop();
      window->close();
    }
  });
  watch.start();
  QTimer::singleShot(10'000, &watch, [&]() { win32.postQuitMessage(99); });
  const int exitCode = runHost({win32, engine}, linuxHostPlugins());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (GetParam() != Library::Stub) {
    EXPECT_EQ(exitCode, kExitFailure);
    return;
  }
  EXPECT_EQ(exitCode, kExitOk);
  // Its entry point ran once, in the copy loaded ahead (the stub's state is that copy's).
  StubApp stub(folder.libraryPath());
  const std::string log = stub.log();
  const std::string started = "main " + folder.dataPath().toStdString() + " hidden\n";
  ASSERT_NE(log.find(started), std::string::npos) << log;
  EXPECT_EQ(log.find(started, log.find(started) + 1), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Cases, LinuxHostAfterPreload,
                         ::testing::Values(Library::Stub, Library::Missing, Library::Broken));

// Loading is serialised in a process: the preload must not hold up Qt's loading of its platform plug-in.
TEST(StartupPreload, LoadsNothingUntilQtHasLoadedALibraryOfItsOwn) {
  ProgramFolder folder(Library::Stub);
  const std::string library = folder.libraryPath().toStdString();
  StartupPreload preload(library);
  EXPECT_EQ(dlopen(library.c_str(), RTLD_LAZY | RTLD_NOLOAD), nullptr);
  // This process loaded its platform plug-in when its QApplication started.
  preload.goOnceQtRegisters("qt.core.library");
  preload.join();
  EXPECT_TRUE(preload.loaded());
  EXPECT_NE(dlopen(library.c_str(), RTLD_LAZY | RTLD_NOLOAD), nullptr);
}

// On X11 the preload waits for a category Qt registers later in its start-up (making a thread waits for a
// load in progress): nothing loads before that category comes, and its registration lets the load go.
TEST(StartupPreload, LoadsOnceQtRegistersTheCategoryItWaitsFor) {
  ProgramFolder folder(Library::Stub);
  const std::string library = folder.libraryPath().toStdString();
  StartupPreload preload(library);
  // Registered before and after the preload starts watching: neither is the one awaited.
  const QLoggingCategory earlier("vellumo.test.preload.earlier");
  preload.goOnceQtRegisters("vellumo.test.preload.awaited");
  const QLoggingCategory other("vellumo.test.preload.other");
  EXPECT_FALSE(preload.released());
  EXPECT_EQ(dlopen(library.c_str(), RTLD_LAZY | RTLD_NOLOAD), nullptr);
  const QLoggingCategory awaited("vellumo.test.preload.awaited");
  EXPECT_TRUE(preload.released());
  preload.join();
  EXPECT_TRUE(preload.loaded());
  EXPECT_NE(dlopen(library.c_str(), RTLD_LAZY | RTLD_NOLOAD), nullptr);
}

// Qt's X11 layer is loaded ahead only where Qt will take the X11 platform.
TEST(StartupPreload, TakesQtsChoiceOfPlatformFromItsEnvironment) {
  struct Case {
    const char* platform;
    const char* display;
    const char* session;
    bool x11;
  };
  const Case cases[] = {
      {nullptr, ":1", nullptr, true},
      {nullptr, ":1", "x11", true},
      {nullptr, ":1", "wayland", false},
      {nullptr, nullptr, nullptr, false},
      {"", ":1", nullptr, true},
      {"xcb", nullptr, nullptr, true},
      {"xcb:nograb", ":1", "wayland", true},
      {"offscreen", ":1", nullptr, false},
      {"wayland", ":1", "x11", false},
  };
  const char* names[] = {"QT_QPA_PLATFORM", "DISPLAY", "XDG_SESSION_TYPE"};
  std::optional<QByteArray> saved[3];
  for (int i = 0; i < 3; ++i)
    if (qEnvironmentVariableIsSet(names[i])) saved[i] = qgetenv(names[i]);
  const auto setAll = [&](const char* const values[3]) {
    for (int i = 0; i < 3; ++i) {
      if (values[i] != nullptr)
        qputenv(names[i], values[i]);
      else
        qunsetenv(names[i]);
    }
  };
  for (const Case& c : cases) {
    const char* values[] = {c.platform, c.display, c.session};
    setAll(values);
    EXPECT_EQ(StartupPreload::qtTakesX11(), c.x11)
        << (c.platform ? c.platform : "-") << " " << (c.display ? c.display : "-") << " "
        << (c.session ? c.session : "-");
  }
  for (int i = 0; i < 3; ++i) {
    if (saved[i])
      qputenv(names[i], *saved[i]);
    else
      qunsetenv(names[i]);
  }
}

// Notes each registrar the host asks for into the stub's log, between what the plug-ins hand over.
class NotingEnginePort : public EngineCPort {
 public:
  NotingEnginePort(QString programDir, const StubApp& stub)
      : EngineCPort(std::move(programDir)), stub_(stub) {}
  RegistrarRef registrarForPlugin(EngineRef engine, const char* registrationName) override {
    stub_.note(std::string("registrar ") + registrationName);
    return EngineCPort::registrarForPlugin(engine, registrationName);
  }

 private:
  const StubApp& stub_;
};

TEST(LinuxHostPlugins, RegistersTheSevenPluginsInOrderEachWithItsOwnRegistrar) {
  ProgramFolder folder(Library::Stub);
  StubApp stub(folder.libraryPath());
  ASSERT_TRUE(stub.loaded());
  NotingEnginePort engine(folder.path(), stub);
  const EngineRef created = engine.createEngine(HostProject("data"));
  ASSERT_NE(created, nullptr);
  const ViewControllerRef controller = engine.createViewController(100, 100, created);
  ASSERT_NE(controller, nullptr);

  registerHostPlugins(engine, engine.controllerEngine(controller), linuxHostPlugins());
  EXPECT_EQ(stub.log(),
            "registrar file_selector\nprovide file_selector\n"
            "registrar firebase_core\n"
            "registrar secure_storage\nprovide secure_storage\n"
            "registrar picture_gallery\nprovide picture_gallery\n"
            "registrar audio_libraries\nprovide audio_backend\n"
            "registrar share\nprovide share\n"
            "registrar url_launcher\nprovide url_launcher\n");

  // Each object is the interface its name stands for. The secure storage and the audio back end are the
  // stand-ins that load the media plug-in library on first use (media_plugins_test.cpp).
  using namespace vellumo::plugins;
  EXPECT_NE(dynamic_cast<QtFileSelector*>(static_cast<FileSelector*>(stub.provided("file_selector"))),
            nullptr);
  EXPECT_NE(
      dynamic_cast<DeferredSecretBackend*>(static_cast<SecretBackend*>(stub.provided("secure_storage"))),
      nullptr);
  EXPECT_NE(
      dynamic_cast<FolderPictureGallery*>(static_cast<PictureGallery*>(stub.provided("picture_gallery"))),
      nullptr);
  EXPECT_NE(dynamic_cast<DeferredAudioBackend*>(static_cast<AudioBackend*>(stub.provided("audio_backend"))),
            nullptr);
  EXPECT_NE(dynamic_cast<NoShareSheet*>(static_cast<ShareSheet*>(stub.provided("share"))), nullptr);
  EXPECT_NE(dynamic_cast<DesktopUrlLauncher*>(static_cast<UrlLauncher*>(stub.provided("url_launcher"))),
            nullptr);
  engine.destroyViewController(controller);
}

}  // namespace
}  // namespace vellumo::host::qt
