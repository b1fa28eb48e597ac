// The engine on Qt: one QApplication per process, the application library loaded by absolute path, and a
// QWidget view in which the library's entry point builds its root content.
#include "vellumo_engine.h"

#include <QApplication>
#include <QBackingStore>
#include <QChildEvent>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLibrary>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t kBaseDpi = 96;
constexpr char kDefaultEntry[] = "vellumo_app_main";
constexpr char kShutdownSymbol[] = "vellumo_app_shutdown";
constexpr char kProvideSymbol[] = "vellumo_platform_provide";

using EntryFunction = int (*)(const char* dataDir, void* view);
using ShutdownFunction = void (*)();
using ProvideFunction = void (*)(const char* name, void* impl);

// Qt gets no user arguments, so nothing on the command line (a plug-in path, say) can load code.
bool ensureToolkit() {
  if (QCoreApplication::instance() != nullptr)
    return qobject_cast<QApplication*>(QCoreApplication::instance());
  static int argc = 1;
  static char name[] = "vellumo_app";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);  // lives for the process
  return true;
}

qreal primaryPixelRatio() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr && screen->devicePixelRatio() > 0 ? screen->devicePixelRatio() : 1.0;
}

}  // namespace

struct VlRegistrar {
  VlEngine* engine = nullptr;
  std::string pluginName;
};

struct VlView {
  QPointer<QWidget> widget;
};

struct VlEngine {
  QString dataDir;
  QByteArray dataDirUtf8;
  std::vector<std::string> arguments;  // handed on; the library's entry point ignores them
  EntryFunction entry = nullptr;
  ShutdownFunction shutdown = nullptr;
  ProvideFunction provide = nullptr;
  std::map<std::string, std::unique_ptr<VlRegistrar>> registrars;
  std::vector<std::string> provided;  // interface names the app took over

  void (*frameCallback)(void*) = nullptr;
  void* frameUserData = nullptr;
  bool frameScheduled = false;

  VlViewController* controller = nullptr;
  // Queued work runs in this object's context, so none of it outlives the engine.
  std::unique_ptr<QObject> context = std::make_unique<QObject>();
  std::unique_ptr<QObject> contentWatch;
};

struct VlViewController {
  std::unique_ptr<VlEngine> engine;
  VlView view;
  bool entryRan = false;
};

namespace {

void scheduleFrame(VlEngine* engine);

// Holds the frame back until the library has put its first widget into the view (its start-up may take
// more than one turn of the loop), so the window never shows empty.
class ContentWatch : public QObject {
 public:
  explicit ContentWatch(VlEngine* engine) : engine_(engine) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent*>(event)->child()->isWidgetType()) {
      watched->removeEventFilter(this);
      scheduleFrame(engine_);  // queued: the child is still being built
    }
    return false;
  }

 private:
  VlEngine* engine_;
};

#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
// The first paint of a new window writes every page of its backing store, and each page's first write
// is a fault that clears it: ~3.5 ms of a 1280x720 first frame. So the hidden window gets its native
// window and its backing store at the frame's size ahead of the show, and a thread maps the store's
// pages while the window is shown. The kernel only maps them, and an address range that has gone
// meanwhile just fails the call, so nothing waits for the thread but the window's end.
class StoreWarmup : public QObject {
  static constexpr char kWarmed[] = "vellumo_store_warmed";

 public:
  static void start(QWidget* top) {
    if (top == nullptr || !top->isWindow() || top->isVisible() || top->property(kWarmed).toBool()) return;
    top->setProperty(kWarmed, true);
    (void)top->winId();
    QBackingStore* store = top->backingStore();
    QWindow* window = top->windowHandle();
    if (store == nullptr || window == nullptr) return;
    store->resize(top->size());  // what the first paint would ask for, so it keeps this one
    const QPaintDevice* device = store->paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image) return;
    const auto* image = static_cast<const QImage*>(device);
    if (image->isNull()) return;
    new StoreWarmup(window, image->constBits(), image->sizeInBytes());
  }
  ~StoreWarmup() override {
    if (thread_.joinable()) thread_.join();
  }

 private:
  StoreWarmup(QWindow* window, const uchar* bits, qsizetype size) : QObject(window) {
    const auto page = static_cast<quintptr>(sysconf(_SC_PAGESIZE));
    const quintptr from = reinterpret_cast<quintptr>(bits) & ~(page - 1);
    const quintptr to = reinterpret_cast<quintptr>(bits) + static_cast<quintptr>(size);
    thread_ =
        std::thread([from, to]() { madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE); });
  }
  std::thread thread_;
};
#endif

bool hasContent(const QWidget* view) {
  return view->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
}

void produceFrame(VlEngine* engine) {
  engine->frameScheduled = false;
  if (engine->frameCallback == nullptr || engine->controller == nullptr) return;
  QWidget* view = engine->controller->view.widget;
  if (view == nullptr) return;
  if (!engine->controller->entryRan || !hasContent(view)) {
    view->installEventFilter(engine->contentWatch.get());
    return;
  }
  // The content is in the view and laid out; Qt paints it as soon as the host shows the window. An
  // off-screen render here would paint the whole first page once more before the first visible frame.
  view->ensurePolished();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  StoreWarmup::start(view->window());
#endif
  auto* callback = std::exchange(engine->frameCallback, nullptr);
  void* userData = std::exchange(engine->frameUserData, nullptr);
  QMetaObject::invokeMethod(
      engine->context.get(), [callback, userData]() { callback(userData); }, Qt::QueuedConnection);
}

// After whatever is already queued (the entry point, first of all).
void scheduleFrame(VlEngine* engine) {
  if (engine->frameScheduled || engine->frameCallback == nullptr || engine->controller == nullptr) return;
  engine->frameScheduled = true;
  QMetaObject::invokeMethod(
      engine->context.get(), [engine]() { produceFrame(engine); }, Qt::QueuedConnection);
}

void runEntry(VlViewController* controller) {
  VlEngine* engine = controller->engine.get();
  QWidget* view = controller->view.widget;
  if (view == nullptr || controller->entryRan) return;
  controller->entryRan = true;
  const int result = engine->entry(engine->dataDirUtf8.constData(), view);
  if (result != 0) qWarning() << "engine: the application's entry point answered" << result;
}

}  // namespace

extern "C" {

VlEngine* VlEngineCreate(const VlEngineProject* project) {
  if (project == nullptr || project->app_library_path == nullptr) return nullptr;
  const QString path = QString::fromUtf8(project->app_library_path);
  // Only an absolute path: a relative one would be looked up from the working folder.
  if (!QDir::isAbsolutePath(path) || !QFileInfo(path).isFile()) {
    qWarning() << "engine: no application library at" << path;
    return nullptr;
  }
  if (!ensureToolkit()) {
    qWarning() << "engine: the toolkit runs without widgets";
    return nullptr;
  }

  // Never unloaded: Qt keeps types and objects of the library until the process ends.
  auto* library = new QLibrary(path);
  if (!library->load()) {
    qWarning() << "engine: cannot load the application library:" << library->errorString();
    delete library;
    return nullptr;
  }
  const QByteArray entryName = project->entry_point != nullptr && project->entry_point[0] != '\0'
                                   ? QByteArray(project->entry_point)
                                   : QByteArray(kDefaultEntry);
  auto engine = std::make_unique<VlEngine>();
  engine->contentWatch = std::make_unique<ContentWatch>(engine.get());
  engine->entry = reinterpret_cast<EntryFunction>(library->resolve(entryName.constData()));
  engine->shutdown = reinterpret_cast<ShutdownFunction>(library->resolve(kShutdownSymbol));
  engine->provide = reinterpret_cast<ProvideFunction>(library->resolve(kProvideSymbol));
  if (engine->entry == nullptr) {
    qWarning() << "engine: the application library has no entry point" << entryName;
    return nullptr;
  }
  engine->dataDir = QFileInfo(path).absolutePath();
  engine->dataDirUtf8 = engine->dataDir.toUtf8();
  for (int i = 0; i < project->entry_argument_count && project->entry_arguments != nullptr; ++i)
    engine->arguments.emplace_back(project->entry_arguments[i] != nullptr ? project->entry_arguments[i] : "");
  return engine.release();
}

void VlEngineDestroy(VlEngine* engine) {
  // An engine a controller took over goes with the controller.
  if (engine != nullptr && engine->controller == nullptr) delete engine;
}

VlViewController* VlViewControllerCreate(int width, int height, VlEngine* engine) {
  if (engine == nullptr) return nullptr;
  auto* controller = new VlViewController;
  controller->engine.reset(engine);
  engine->controller = controller;

  auto* view = new QWidget;
#ifdef _WIN32
  view->setAttribute(Qt::WA_NativeWindow);
#endif
  const qreal ratio = primaryPixelRatio();
  view->resize(qMax(0, qRound(width / ratio)), qMax(0, qRound(height / ratio)));
  controller->view.widget = view;

  // The library starts on the next turn of the event loop, once the host has registered its plug-ins.
  QMetaObject::invokeMethod(
      engine->context.get(), [controller]() { runEntry(controller); }, Qt::QueuedConnection);
  scheduleFrame(engine);
  return controller;
}

void VlViewControllerDestroy(VlViewController* controller) {
  if (controller == nullptr) return;
  VlEngine* engine = controller->engine.get();
  // The app lets go of its static state while Qt still lives, then of the plug-ins' objects.
  if (controller->entryRan && engine->shutdown != nullptr) engine->shutdown();
  if (engine->provide != nullptr)
    for (const std::string& name : engine->provided) engine->provide(name.c_str(), nullptr);
  delete controller->view.widget.data();
  delete controller;
}

VlEngine* VlViewControllerGetEngine(VlViewController* controller) {
  return controller != nullptr ? controller->engine.get() : nullptr;
}

VlView* VlViewControllerGetView(VlViewController* controller) {
  return controller != nullptr && controller->view.widget != nullptr ? &controller->view : nullptr;
}

void VlViewControllerForceRedraw(VlViewController* controller) {
  if (controller == nullptr || controller->view.widget == nullptr) return;
  controller->view.widget->update();
  scheduleFrame(controller->engine.get());
}

bool VlViewControllerHandleTopLevelWindowProc(VlViewController*, void*, uint32_t, uintptr_t, intptr_t,
                                              intptr_t*) {
  // Qt receives its window's events itself.
  return false;
}

void* VlViewGetNativeWindow(VlView* view) {
  if (view == nullptr || view->widget == nullptr) return nullptr;
#ifdef _WIN32
  return reinterpret_cast<void*>(view->widget->winId());
#else
  return view->widget.data();
#endif
}

VlRegistrar* VlEngineGetRegistrarForPlugin(VlEngine* engine, const char* plugin_name) {
  if (engine == nullptr || plugin_name == nullptr) return nullptr;
  std::unique_ptr<VlRegistrar>& registrar = engine->registrars[plugin_name];
  if (!registrar) {
    registrar = std::make_unique<VlRegistrar>();
    registrar->engine = engine;
    registrar->pluginName = plugin_name;
  }
  return registrar.get();
}

void VlRegistrarProvide(VlRegistrar* registrar, const char* interface_name, void* implementation) {
  if (registrar == nullptr || interface_name == nullptr) return;
  VlEngine* engine = registrar->engine;
  if (engine->provide == nullptr) {
    qWarning() << "engine: the application takes no plug-ins; dropped" << interface_name << "of"
               << registrar->pluginName.c_str();
    return;
  }
  engine->provide(interface_name, implementation);
  if (implementation != nullptr) engine->provided.emplace_back(interface_name);
}

void VlEngineSetNextFrameCallback(VlEngine* engine, void (*callback)(void*), void* user_data) {
  if (engine == nullptr) return;
  engine->frameCallback = callback;
  engine->frameUserData = user_data;
  scheduleFrame(engine);
}

void VlEngineReloadSystemFonts(VlEngine* engine) {
  if (engine == nullptr || QCoreApplication::instance() == nullptr) return;
  // Best effort: Qt has no public reload, so let widgets take their fonts again and redraw.
  QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::ApplicationFontChange));
  if (engine->controller != nullptr && engine->controller->view.widget != nullptr) {
    engine->controller->view.widget->updateGeometry();
    engine->controller->view.widget->update();
  }
}

uint32_t VlGetDpiForMonitor(void* monitor) {
  if (monitor == nullptr || qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
    return kBaseDpi;
  // Only a screen Qt knows; anything else is an unknown monitor.
  for (QScreen* screen : QGuiApplication::screens())
    if (screen == monitor) return static_cast<uint32_t>(qRound(kBaseDpi * screen->devicePixelRatio()));
  return kBaseDpi;
}

void VlEngineResyncOutputStreams(void) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::cout.flush();
  std::cerr.flush();
}

}  // extern "C"
