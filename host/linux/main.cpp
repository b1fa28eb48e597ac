// The program on Linux: the host's start-up on a Qt emulation of its window calls, with the engine and the
// plug-ins in data/ beside the program.
#include <QApplication>
#include <QFontDatabase>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <memory>

#include "engine_c_port.h"
#include "host_startup.h"
#include "linux_plugins.h"
#include "qt_win32_port.h"
#include "startup_preload.h"

namespace {

using vellumo::host::EngineRef;
using vellumo::host::NextFrameCallback;

// Test tooling: with VELLUMO_EXIT_AFTER_FIRST_FRAME set, the window reports itself once the first frame
// has shown it, then closes as a user would.
class FirstFrameProbe : public vellumo::host::qt::EngineCPort {
 public:
  using EngineCPort::EngineCPort;

  vellumo::host::ViewRef controllerView(vellumo::host::ViewControllerRef controller) override {
    view_ = EngineCPort::controllerView(controller);
    return view_;
  }

  void setNextFrameCallback(EngineRef engine, NextFrameCallback callback, void* userData) override {
    callback_ = callback;
    userData_ = userData;
    EngineCPort::setNextFrameCallback(engine, &FirstFrameProbe::onFrame, this);
  }

 private:
  static void onFrame(void* self) {
    auto* probe = static_cast<FirstFrameProbe*>(self);
    probe->callback_(probe->userData_);
    auto* view = static_cast<QWidget*>(probe->viewNativeWindow(probe->view_));
    if (view == nullptr) return;
    QWidget* window = view->window();
    const QWidget* content = view->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // Whether a font file was registered before this frame (the first frame draws no text).
    const bool fonts = !QFontDatabase::applicationFontFamilies(0).isEmpty();
    std::printf("first frame: title=%s size=%dx%d pos=%d,%d visible=%d content=%s fonts_before=%d\n",
                qPrintable(window->windowTitle()), window->width(), window->height(), window->x(),
                window->y(), window->isVisible() ? 1 : 0,
                content != nullptr ? content->metaObject()->className() : "none", fonts ? 1 : 0);
    std::fflush(stdout);
    QTimer::singleShot(0, window, [window]() { window->close(); });
  }

  vellumo::host::ViewRef view_ = nullptr;
  NextFrameCallback callback_ = nullptr;
  void* userData_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  // The libraries the start-up loads next load while Qt connects to the display.
  const std::unique_ptr<vellumo::host::qt::StartupPreload> preload =
      vellumo::host::qt::StartupPreload::forThisProgram();

  // No user arguments reach Qt: nothing on the command line can load code into the program.
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication app(qtArgc, qtArgv);
  if (preload) preload->join();

  vellumo::host::qt::QtWin32Port win32(argc, argv);
  const QString programDir = QCoreApplication::applicationDirPath();
  std::unique_ptr<vellumo::host::EnginePort> engine;
  if (qEnvironmentVariableIsSet("VELLUMO_EXIT_AFTER_FIRST_FRAME"))
    engine = std::make_unique<FirstFrameProbe>(programDir);
  else
    engine = std::make_unique<vellumo::host::qt::EngineCPort>(programDir);

  const int exitCode = vellumo::host::runHost({win32, *engine}, vellumo::host::qt::linuxHostPlugins());
  // Windows closed during the last turn of the loop go while Qt still lives.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return exitCode;
}
