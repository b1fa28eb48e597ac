// The engine's C interface on Qt, against a stand-in application library.
#include <QBackingStore>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>

#include "stub_app.h"
#include "vellumo_engine.h"

namespace {

// Runs several passes so that work queued during one pass gets its turn in a later one. It does
// not wait, so a timer that is not yet due may still be outstanding afterwards.
void turnTheLoop() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

VlEngine* createEngine(const QByteArray& libraryPath, const char* entryPoint = nullptr) {
  const char* arguments[] = {"--a", "hello world"};
  VlEngineProject project{};
  // Neither of these two paths exists, and creation still succeeds with them; only the application
  // library has to be real at this point.
  project.assets_path = "/nowhere/engine_assets";
  project.icu_data_path = "/nowhere/icudtl.dat";
  project.app_library_path = libraryPath.constData();
  // With null the stub's default entry point runs, the one that logs "main" with its folder.
  project.entry_point = entryPoint;
  project.entry_argument_count = 2;
  project.entry_arguments = arguments;
  return VlEngineCreate(&project);
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a stub that
    // did not load.
    ASSERT_TRUE(stub.loaded());
    stub.reset();
  }
  void TearDown() override { stub.reset(); }

  static QByteArray stubPath() { return StubApp::builtPath().toUtf8(); }
  static std::string stubDir() { return QFileInfo(StubApp::builtPath()).absolutePath().toStdString(); }

  StubApp stub;
};

TEST_F(EngineTest, RefusesALibraryItCannotTrust) {
  QTemporaryDir dir;
  const QString garbage = dir.filePath(QStringLiteral("libapp.so"));
  QFile file(garbage);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a library");
  // Closing writes the text out, so the loader meets a file that exists but is no library, unlike
  // the missing one.
  file.close();

  EXPECT_EQ(VlEngineCreate(nullptr), nullptr);
  EXPECT_EQ(createEngine(dir.filePath(QStringLiteral("missing.so")).toUtf8()), nullptr);
  EXPECT_EQ(createEngine(garbage.toUtf8()), nullptr);
  // A library without the entry point, and an entry point the library does not have.
  EXPECT_EQ(createEngine(QByteArray(VELLUMO_TEST_PLUGINS_LIB)), nullptr);
  EXPECT_EQ(createEngine(stubPath(), "no_such_entry"), nullptr);

  // A relative path is never looked up from the working folder, even where the file lies there.
  const QString previous = QDir::currentPath();
  // The file can now be found by its bare name, so the refusal below can only come from the path
  // being relative. The working folder belongs to the whole process and is put back afterwards.
  ASSERT_TRUE(QDir::setCurrent(QFileInfo(StubApp::builtPath()).absolutePath()));
  EXPECT_EQ(createEngine(QFileInfo(StubApp::builtPath()).fileName().toUtf8()), nullptr);
  QDir::setCurrent(previous);
  EXPECT_EQ(stub.log(), "");
}

TEST_F(EngineTest, RunsTheEntryPointInTheViewOnTheNextTurnOfTheLoop) {
  VlEngine* engine = createEngine(stubPath());
  ASSERT_NE(engine, nullptr);
  // The controller takes the engine over, and destroying the controller ends both. That is why
  // tests that create a controller never call VlEngineDestroy.
  VlViewController* controller = VlViewControllerCreate(640, 480, engine);
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(VlViewControllerGetEngine(controller), engine);
  auto* view = static_cast<QWidget*>(VlViewGetNativeWindow(VlViewControllerGetView(controller)));
  ASSERT_NE(view, nullptr);
  const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
  // The size is asked for in physical pixels and the widget counts in logical ones: at a ratio of
  // 2, 640x480 becomes 320x240.
  EXPECT_EQ(view->size(), QSize(qRound(640 / ratio), qRound(480 / ratio)));

  // The host registers its plug-ins before the library starts.
  EXPECT_EQ(stub.log(), "");
  turnTheLoop();
  EXPECT_EQ(stub.log(), "main " + stubDir() + " hidden\n");
  EXPECT_NE(view->findChild<QWidget*>(QStringLiteral("stub_content")), nullptr);

  // A QPointer turns null when its object is deleted, which shows below that the view goes with
  // its controller.
  QPointer<QWidget> watched(view);
  VlViewControllerDestroy(controller);
  EXPECT_EQ(stub.log(), "main " + stubDir() + " hidden\nshutdown\n");
  EXPECT_TRUE(watched.isNull());
}

TEST_F(EngineTest, CallsTheNextFrameCallbackOnceAfterTheFirstFrame) {
  VlEngine* engine = createEngine(stubPath());
  VlViewController* controller = VlViewControllerCreate(320, 200, engine);
  ASSERT_NE(controller, nullptr);
  // The callback is a plain function pointer and cannot capture anything, so its state travels
  // through the data pointer and has to stay alive until the callback has run or been dropped.
  struct Seen {
    StubApp* stub;
    int calls = 0;
  } seen{&stub};
  VlEngineSetNextFrameCallback(
      engine,
      [](void* data) {
        auto* s = static_cast<Seen*>(data);
        ++s->calls;
        // Written to the same log as the library's own lines, so that their order can be compared.
        s->stub->note("frame");
      },
      &seen);
  VlViewControllerForceRedraw(controller);
  EXPECT_EQ(seen.calls, 0);  // never from inside the call
  turnTheLoop();
  EXPECT_EQ(seen.calls, 1);
  // The frame comes after the library has built its content, though the view was never shown.
  EXPECT_EQ(stub.log(), "main " + stubDir() + " hidden\nframe\n");
  // Asks for another frame without setting a callback again, so a count of 2 would mean that the
  // first one had been kept.
  VlViewControllerForceRedraw(controller);
  turnTheLoop();
  EXPECT_EQ(seen.calls, 1);  // one-shot
  VlViewControllerDestroy(controller);
}

// What the window's backing store paints into: its pixels' address and its size.
struct StoreSeen {
  const uchar* bits = nullptr;
  QSize size;
  static StoreSeen of(QWidget* window) {
    QBackingStore* store = window->backingStore();
    const QPaintDevice* device = store != nullptr ? store->paintDevice() : nullptr;
    // Only a raster store paints into a QImage, so the type is checked before the cast. Without a
    // store or with another kind of device the result has null bits and an empty size.
    if (device == nullptr || device->devType() != QInternal::Image) return {};
    const auto* image = static_cast<const QImage*>(device);
    return {image->constBits(), image->size()};
  }
};

// The hidden window gets its backing store at its size with the first frame, before the host shows it,
// and its first paint goes into that store; a window resized before it is shown gets one of the new size.
TEST_F(EngineTest, TheFirstFrameReadiesTheHiddenWindowsBackingStoreAndItsFirstPaintUsesIt) {
  struct Case {
    const char* name;
    QSize resizeTo;  // before the show; empty: none
  };
  for (const Case& c : {Case{"shown as it is", QSize()}, Case{"resized first", QSize(300, 180)}}) {
    SCOPED_TRACE(c.name);
    VlEngine* engine = createEngine(stubPath());
    VlViewController* controller = VlViewControllerCreate(320, 200, engine);
    ASSERT_NE(controller, nullptr);
    auto* view = static_cast<QWidget*>(VlViewGetNativeWindow(VlViewControllerGetView(controller)));
    struct Frame {
      QWidget* window;
      StoreSeen store;
      bool came = false;
    } frame{view->window(), {}};
    VlEngineSetNextFrameCallback(
        engine,
        [](void* data) {
          auto* f = static_cast<Frame*>(data);
          f->came = true;
          f->store = StoreSeen::of(f->window);
        },
        &frame);
    VlViewControllerForceRedraw(controller);
    turnTheLoop();
    ASSERT_TRUE(frame.came);
    EXPECT_FALSE(frame.window->isVisible());
    const qreal ratio = frame.window->devicePixelRatioF();
    EXPECT_NE(frame.store.bits, nullptr);
    // The window's size is logical and the store's is in device pixels: a window of 160x100 at a
    // ratio of 2 needs a store of 320x200.
    EXPECT_EQ(frame.store.size, frame.window->size() * ratio);

    if (!c.resizeTo.isEmpty()) frame.window->resize(c.resizeTo);
    frame.window->show();
    // The first paint comes with the exposure, so the store is looked at only after that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.window));
    QCoreApplication::processEvents();
    const StoreSeen painted = StoreSeen::of(frame.window);
    EXPECT_EQ(painted.size, frame.window->size() * ratio);
    // The same address means that the store made for the first frame was used again. After a
    // resize a new buffer is expected, so only its size is checked.
    if (c.resizeTo.isEmpty()) {
      EXPECT_EQ(painted.bits, frame.store.bits);
    }
    // The stub's label was painted into it: its text is darker than the ground around it.
    const auto* image = static_cast<const QImage*>(frame.window->backingStore()->paintDevice());
    // The bottom right corner serves as the background colour. A pixel counts as text when its
    // grey is more than 60 below that: against a ground of 240 it has to be under 180, so slight
    // shading is not taken for text.
    const QRgb ground = image->pixel(image->width() - 1, image->height() - 1);
    bool text = false;
    for (int y = 0; y < image->height() && !text; ++y)
      for (int x = 0; x < image->width() && !text; ++x) text = qGray(image->pixel(x, y)) + 60 < qGray(ground);
    EXPECT_TRUE(text);
    VlViewControllerDestroy(controller);
  }
}

TEST_F(EngineTest, TheFirstFrameWaitsForTheLibrarysContent) {
  VlEngine* engine = createEngine(stubPath(), "stub_main_late");
  VlViewController* controller = VlViewControllerCreate(320, 200, engine);
  ASSERT_NE(controller, nullptr);
  VlEngineSetNextFrameCallback(
      engine, [](void* data) { static_cast<StubApp*>(data)->note("frame"); }, &stub);
  VlViewControllerForceRedraw(controller);
  turnTheLoop();
  EXPECT_EQ(stub.log(), "main late\n");  // nothing to show yet
  // Turns the loop in waits of 5 ms, 100 at most, and stops as soon as the frame is logged. If it
  // never comes, the comparison below fails instead of the test hanging.
  for (int i = 0; i < 100 && stub.log().find("frame") == std::string::npos; ++i) {
    QEventLoop wait;
    QTimer::singleShot(5, &wait, &QEventLoop::quit);
    wait.exec();
  }
  EXPECT_EQ(stub.log(), "main late\ncontent\nframe\n");
  VlViewControllerDestroy(controller);
}

TEST_F(EngineTest, DestroyingTheControllerDropsWhatIsStillQueued) {
  VlEngine* engine = createEngine(stubPath());
  VlViewController* controller = VlViewControllerCreate(320, 200, engine);
  int calls = 0;
  VlEngineSetNextFrameCallback(
      engine, [](void* data) { ++*static_cast<int*>(data); }, &calls);
  // Destroyed before the loop has turned, so the start of the library is still queued. Turning the
  // loop afterwards shows that nothing queued runs against the destroyed engine or the local
  // counter.
  VlViewControllerDestroy(controller);
  turnTheLoop();
  EXPECT_EQ(calls, 0);
  // The library never started, so it has nothing to shut down.
  EXPECT_EQ(stub.log(), "");
}

TEST_F(EngineTest, HandsPluginObjectsToTheLibraryAndTakesThemBackAtTheEnd) {
  VlEngine* engine = createEngine(stubPath());
  VlViewController* controller = VlViewControllerCreate(320, 200, engine);
  VlRegistrar* registrar = VlEngineGetRegistrarForPlugin(engine, "share");
  // One registrar exists per plug-in name: asking again gives the same one, another name gives a
  // different one.
  EXPECT_EQ(VlEngineGetRegistrarForPlugin(engine, "share"), registrar);
  EXPECT_NE(VlEngineGetRegistrarForPlugin(engine, "url_launcher"), registrar);
  int object = 0;
  VlRegistrarProvide(registrar, "share", &object);
  // The object reaches the library at once, before its entry point has run.
  EXPECT_EQ(stub.provided("share"), &object);
  turnTheLoop();
  VlViewControllerDestroy(controller);
  // The object is taken back only after the shutdown, so the library can still use it while it
  // shuts down.
  EXPECT_EQ(stub.log(), "provide share\nmain " + stubDir() + " hidden\nshutdown\nprovide share null\n");
}

TEST_F(EngineTest, AnEngineNoControllerTookCanBeDestroyed) {
  VlEngine* engine = createEngine(stubPath());
  ASSERT_NE(engine, nullptr);
  // Without a controller the engine still belongs to the caller, who has to destroy it.
  VlEngineDestroy(engine);
  EXPECT_EQ(VlViewControllerCreate(10, 10, nullptr), nullptr);
  EXPECT_EQ(stub.log(), "");
}

TEST(EngineDpi, AnswersTheScreensDpiAnd96ForAnythingElse) {
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(VlGetDpiForMonitor(nullptr), 96u);
  // A valid address that is no screen: it has to be told apart from the real ones without being
  // used as a QScreen.
  int notAScreen = 0;
  EXPECT_EQ(VlGetDpiForMonitor(&notAScreen), 96u);
  // 96 stands for a ratio of 1, so a ratio of 1.5 gives 144.
  EXPECT_EQ(VlGetDpiForMonitor(screen), static_cast<uint32_t>(qRound(96 * screen->devicePixelRatio())));
}

}  // namespace
