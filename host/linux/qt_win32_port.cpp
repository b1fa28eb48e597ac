#include "qt_win32_port.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QScreen>
#include <cstring>
#include <unistd.h>

#include "text_conversion.h"

namespace vellumo::host::qt {

namespace {

constexpr long kErrorFileNotFound = 2;
constexpr long kNotImplemented = static_cast<std::int32_t>(0x80004001u);
constexpr WParam kSizeRestored = 0;
constexpr WParam kWaActive = 1;
constexpr int kSwHide = 0;

// The module handle only has to be distinct and non-null.
char moduleToken;

Hwnd handleOf(QWidget* widget) { return static_cast<void*>(widget); }

LParam packSize(int width, int height) {
  return static_cast<LParam>((static_cast<std::uint32_t>(height & 0xFFFF) << 16) |
                             static_cast<std::uint32_t>(width & 0xFFFF));
}

// The window's events reach the class procedure as the messages the platform would send.
class HostWidget : public QWidget {
 public:
  explicit HostWidget(QtWin32Port& port) : port_(port) {}

 protected:
  bool event(QEvent* event) override {
    switch (event->type()) {
      case QEvent::Close:
        // The procedure decides: the default destroys the window, which then goes by itself.
        event->ignore();
        port_.send(handleOf(this), kWmClose);
        return true;
      case QEvent::Resize: {
        const bool handled = QWidget::event(event);
        port_.send(handleOf(this), kWmSize, kSizeRestored, packSize(width(), height()));
        return handled;
      }
      case QEvent::WindowActivate: {
        const bool handled = QWidget::event(event);
        port_.send(handleOf(this), kWmActivate, kWaActive);
        return handled;
      }
      default:
        return QWidget::event(event);
    }
  }

 private:
  QtWin32Port& port_;
};

}  // namespace

QtWin32Port::QtWin32Port(int argc, char** argv) {
  for (int i = 0; i < argc && argv != nullptr; ++i) {
    const QString text = QString::fromLocal8Bit(argv[i] != nullptr ? argv[i] : "");
    arguments_.emplace_back(reinterpret_cast<const char16_t*>(text.utf16()), text.size());
    if (i > 0) commandLine_.push_back(u' ');
    commandLine_ += arguments_.back();
  }
  // The host ends the program when its window is destroyed, not Qt when the last window hides.
  QGuiApplication::setQuitOnLastWindowClosed(false);
}

QtWin32Port::~QtWin32Port() {
  for (auto& [handle, window] : windows_) delete window.widget.data();
}

LResult QtWin32Port::send(Hwnd window, std::uint32_t message, WParam wParam, LParam lParam) {
  const auto found = windows_.find(window);
  if (found == windows_.end()) return 0;
  const WindowProc proc = found->second.proc;  // the procedure may destroy the window meanwhile
  return proc(*this, window, message, wParam, lParam);
}

QWidget* QtWin32Port::windowWidget(Hwnd window) const {
  const auto found = windows_.find(window);
  return found != windows_.end() ? found->second.widget.data() : nullptr;
}

QWidget* QtWin32Port::anyWidget(Hwnd window) const {
  if (window == nullptr) return nullptr;
  if (QWidget* own = windowWidget(window)) return own;
  // A handle that is not a live widget is refused rather than cast blindly.
  for (QWidget* widget : QApplication::allWidgets())
    if (handleOf(widget) == window) return widget;
  return nullptr;
}

// Console: the standard streams already go wherever the program was started from.
bool QtWin32Port::attachConsole(std::uint32_t) { return true; }
bool QtWin32Port::isDebuggerPresent() { return false; }
bool QtWin32Port::allocConsole() { return false; }
bool QtWin32Port::reopenStandardStream(StandardStream, const char*, const char*) { return false; }
void QtWin32Port::duplicateStdoutDescriptor(int targetDescriptor) { ::dup2(STDOUT_FILENO, targetDescriptor); }
long QtWin32Port::coInitializeEx(std::uint32_t) { return 0; }
void QtWin32Port::coUninitialize() {}

const char16_t* QtWin32Port::getCommandLine() { return commandLine_.c_str(); }

char16_t** QtWin32Port::commandLineToArgv(const char16_t*, int& count) {
  // The arguments arrive split already, so no quoting rules are applied again.
  argv_ = std::make_unique<ArgvBlock>();
  argv_->texts = arguments_;
  for (auto& text : argv_->texts) argv_->pointers.push_back(text.data());
  argv_->pointers.push_back(nullptr);
  count = static_cast<int>(argv_->texts.size());
  return argv_->pointers.data();
}

void QtWin32Port::localFree(void* memory) {
  if (argv_ && memory == argv_->pointers.data()) argv_.reset();
}

int QtWin32Port::wideCharToMultiByte(std::uint32_t codePage, std::uint32_t flags, const char16_t* text,
                                     int length, char* out, int outSize) {
  if (codePage != kCpUtf8 || text == nullptr || length <= 0) return 0;
  const std::u16string_view wide(text, static_cast<std::size_t>(length));
  std::optional<std::string> utf8 = strictUtf8FromUtf16(wide);
  if (!utf8) {
    if ((flags & kWcErrInvalidChars) != 0) return 0;
    const QByteArray lossy = QString::fromUtf16(wide.data(), length).toUtf8();
    utf8 = std::string(lossy.constData(), static_cast<std::size_t>(lossy.size()));
  }
  const int size = static_cast<int>(utf8->size());
  if (out == nullptr || outSize == 0) return size;
  if (outSize < size) return 0;
  std::memcpy(out, utf8->data(), utf8->size());
  return size;
}

Hinstance QtWin32Port::moduleInstance() { return &moduleToken; }
// No icon resources here: the desktop shows its default.
Hicon QtWin32Port::loadIcon(Hinstance, int) { return nullptr; }
Hcursor QtWin32Port::loadCursor(Hinstance, int) { return nullptr; }

bool QtWin32Port::registerClass(const WindowClassSpec& spec) {
  if (spec.className == nullptr || spec.windowProc == nullptr) return false;
  return classes_.emplace(spec.className, spec).second;
}

bool QtWin32Port::unregisterClass(const char16_t* className, Hinstance) {
  if (className == nullptr) return false;
  const std::u16string name = className;
  // Refused while a window of the class still exists, as on the platform.
  for (const auto& [handle, window] : windows_)
    if (window.className == name) return false;
  return classes_.erase(name) > 0;
}

// No system libraries to load: non-client DPI scaling is Qt's affair.
Hmodule QtWin32Port::loadLibrary(const char16_t*) { return nullptr; }
void* QtWin32Port::getProcAddress(Hmodule, const char*) { return nullptr; }
int QtWin32Port::invokeWindowFunction(void*, Hwnd) { return 0; }
void QtWin32Port::freeLibrary(Hmodule) {}

Hmonitor QtWin32Port::monitorFromPoint(Point point, std::uint32_t) {
  QScreen* screen = QGuiApplication::screenAt(QPoint(point.x, point.y));
  return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

Hwnd QtWin32Port::createWindowEx(const CreateWindowArgs& args) {
  if (args.className == nullptr) return nullptr;
  const auto cls = classes_.find(args.className);
  if (cls == classes_.end()) return nullptr;

  auto* widget = new HostWidget(*this);
  if (QWidget* parent = anyWidget(args.parent)) widget->setParent(parent, Qt::Window);
  if (args.title != nullptr) widget->setWindowTitle(QString::fromUtf16(args.title));
  widget->move(args.x, args.y);
  widget->resize(args.width, args.height);

  const Hwnd handle = handleOf(widget);
  Window record;
  record.widget = widget;
  record.proc = cls->second.windowProc;
  record.className = cls->first;
  windows_.emplace(handle, record);

  CreateStruct creation;
  creation.createParams = args.createParam;
  if (send(handle, kWmNcCreate, 0, reinterpret_cast<LParam>(&creation)) == 0) {
    windows_.erase(handle);
    delete widget;
    return nullptr;
  }
  if (send(handle, kWmCreate, 0, reinterpret_cast<LParam>(&creation)) == -1) {
    destroyWindow(handle);
    return nullptr;
  }
  return handle;
}

bool QtWin32Port::destroyWindow(Hwnd window) {
  const auto found = windows_.find(window);
  if (found == windows_.end() || found->second.destroying) return false;
  found->second.destroying = true;
  send(window, kWmDestroy);
  send(window, kWmNcDestroy);
  QPointer<QWidget> widget = windowWidget(window);
  windows_.erase(window);
  if (widget != nullptr) {
    // Possibly inside one of the widget's own event handlers: it goes on the next turn of the loop.
    widget->hide();
    widget->deleteLater();
  }
  return true;
}

LResult QtWin32Port::defWindowProc(Hwnd window, std::uint32_t message, WParam, LParam) {
  switch (message) {
    case kWmNcCreate:
      return 1;
    case kWmClose:
      destroyWindow(window);
      return 0;
    default:
      return 0;
  }
}

std::intptr_t QtWin32Port::setWindowLongPtr(Hwnd window, int index, std::intptr_t value) {
  const auto found = windows_.find(window);
  if (index != kGwlpUserData || found == windows_.end()) return 0;
  return std::exchange(found->second.userData, value);
}

std::intptr_t QtWin32Port::getWindowLongPtr(Hwnd window, int index) {
  const auto found = windows_.find(window);
  if (index != kGwlpUserData || found == windows_.end()) return 0;
  return found->second.userData;
}

bool QtWin32Port::getClientRect(Hwnd window, Rect& rect) {
  QWidget* widget = anyWidget(window);
  if (widget == nullptr) return false;
  rect = Rect{0, 0, widget->width(), widget->height()};
  return true;
}

bool QtWin32Port::setWindowPos(Hwnd window, Hwnd, int x, int y, int width, int height, std::uint32_t) {
  QWidget* widget = anyWidget(window);
  if (widget == nullptr) return false;
  widget->move(x, y);
  widget->resize(width, height);
  return true;
}

bool QtWin32Port::moveWindow(Hwnd window, int x, int y, int width, int height, bool repaint) {
  QWidget* widget = anyWidget(window);
  if (widget == nullptr) return false;
  widget->move(x, y);
  widget->resize(width, height);
  if (repaint) widget->update();
  return true;
}

Hwnd QtWin32Port::setFocus(Hwnd window) {
  QWidget* previous = QApplication::focusWidget();
  if (QWidget* widget = anyWidget(window)) widget->setFocus(Qt::OtherFocusReason);
  return previous != nullptr ? handleOf(previous) : nullptr;
}

Hwnd QtWin32Port::setParent(Hwnd child, Hwnd parent) {
  QWidget* widget = anyWidget(child);
  if (widget == nullptr) return nullptr;
  QWidget* previous = widget->parentWidget();
  QWidget* newParent = anyWidget(parent);
  widget->setParent(newParent);
  // Reparenting hides a widget in Qt; a child window of the platform stays visible with its parent.
  if (newParent != nullptr) widget->show();
  return previous != nullptr ? handleOf(previous) : nullptr;
}

bool QtWin32Port::showWindow(Hwnd window, int command) {
  QWidget* widget = anyWidget(window);
  if (widget == nullptr) return false;
  const bool wasVisible = widget->isVisible();
  if (command == kSwHide)
    widget->hide();
  else
    widget->showNormal();
  return wasVisible;
}

void QtWin32Port::postQuitMessage(int exitCode) {
  quitPosted_ = true;
  quitCode_ = exitCode;
  if (loop_ != nullptr) loop_->quit();
}

int QtWin32Port::getMessage(Msg& msg, Hwnd, std::uint32_t, std::uint32_t) {
  // Qt dispatches the window's events itself; the loop only has to run until the quit message.
  if (!quitPosted_) {
    QEventLoop loop;
    loop_ = &loop;
    loop.exec();
    loop_ = nullptr;
  }
  // Qt told to quit without a quit message ends the loop the same way.
  msg = Msg{};
  msg.message = kWmQuit;
  msg.wParam = static_cast<WParam>(quitCode_);
  return 0;
}

bool QtWin32Port::translateMessage(const Msg&) { return false; }

LResult QtWin32Port::dispatchMessage(const Msg& msg) {
  return send(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

// No registry: the title bar keeps the desktop's own look.
long QtWin32Port::regGetValue(Hkey, const char16_t*, const char16_t*, std::uint32_t, std::uint32_t&) {
  return kErrorFileNotFound;
}

long QtWin32Port::dwmSetWindowAttribute(Hwnd, std::uint32_t, const void*, std::uint32_t) {
  return kNotImplemented;
}

}  // namespace vellumo::host::qt
