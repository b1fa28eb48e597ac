#include "main.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <utility>

#include "build_settings.h"
#include "core/clock.h"
#include "core/files.h"
#include "core/prefs.h"
#include "core/session_expiry.h"
#include "core/ui/fonts.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "screens/shell/main_navigation_screen.h"
#include "screens/start/onboarding_art.h"
#include "screens/start/splash_screen.h"
#include "services/api_service.h"
#include "services/audio_player_service.h"
#include "services/download_service.h"
#include "services/marketing_covers.h"
#include "shell_hooks.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"
#include "widgets/report/report_pdf.h"

namespace ShellHooks {
std::function<bool()> hasSessionToken = []() { return sessionToken.has_value(); };
std::function<QCoro::Task<>()> clearSession = []() -> QCoro::Task<> { co_await ApiService::clearSession(); };
std::function<QWidget*()> makeMainNavigation = []() -> QWidget* { return new MainNavigationScreen; };
}  // namespace ShellHooks

namespace {
const QString kDarkModeKey = QStringLiteral("vellumo_dark_mode");
bool darkListenerInstalled = false;

// Runs `work` on the turn after a window of the program is first painted on screen.
class AfterFirstPaint : public QObject {
 public:
  explicit AfterFirstPaint(std::function<void()> work) : QObject(qApp), work_(std::move(work)) {
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Paint || !o->isWidgetType() || work_ == nullptr) return false;
    const QWindow* window = static_cast<QWidget*>(o)->window()->windowHandle();
    if (window == nullptr || !window->isExposed()) return false;
    qApp->removeEventFilter(this);
    QTimer::singleShot(0, qApp, std::exchange(work_, nullptr));
    deleteLater();
    return false;
  }

 private:
  std::function<void()> work_;
};
}  // namespace

void restoreDarkMode() {
  Prefs& prefs = Prefs::main();
  // A store that cannot be read, or a value of the wrong type, leaves light mode.
  ThemeNotifier::isDarkMode.set(prefs.loadedCleanly() ? prefs.getBool(kDarkModeKey).value_or(false) : false);
  if (!darkListenerInstalled) {
    darkListenerInstalled = true;
    // Added after the restore, so restoring does not write the value back.
    ThemeNotifier::isDarkMode.listen(nullptr,
                                     [](const bool& dark) { Prefs::main().setBool(kDarkModeKey, dark); });
  }
}

QCoro::Task<> handleSessionExpired() {
  if (!ShellHooks::hasSessionToken()) {
    sessionExpiryRunning = false;
    co_return;
  }
  // The guard is released on every way out, so one failure never disables later expiries.
  struct GuardReset {
    ~GuardReset() { sessionExpiryRunning = false; }
  } reset;
  try {
    co_await ShellHooks::clearSession();
  } catch (...) {
    qDebug() << "session expiry: clearing the session failed";
  }
  if (Navigator* nav = Navigator::root(); nav && ShellHooks::makeMainNavigation) {
    nav->replaceAll(ShellHooks::makeMainNavigation(), Navigator::Transition::None);
  }
  if (Messenger* m = Messenger::root()) {
    m->show(QStringLiteral("আপনার সেশনের মেয়াদ শেষ হয়েছে। নিরাপত্তার জন্য আবার লগইন করুন।"), 5000);
  }
  co_await Clock::delay(2000);
}

void removeWriteLeftovers() {
  // (The preferences' own folder is swept when the store opens.)
  files::removeLeftovers(DownloadService::folderPath());
  files::removeLeftovers(MarketingCovers::folder());
  ReportPdf::removeWriteLeftovers();  // the reports and the certificate pictures
  files::removeChosenLeftovers();
}

void applyAppVersion() {
  QCoreApplication::setApplicationVersion(QString::fromUtf8(BuildSettings::versionText));
}

QCoro::Task<> appMain(QWidget* view) {
  applyAppVersion();
  restoreDarkMode();
  onSessionExpired = []() { return handleSessionExpired(); };
  co_await AudioPlayerService::initPlatform();

  SplashScreen::install();
  installOnboardingArt();
  // A few folder listings need not hold up the first frame.
  new AfterFirstPaint([]() { removeWriteLeftovers(); });
  auto* root = new VellumoApp;
  if (view) {
    auto* lay = view->layout() ? view->layout() : new QVBoxLayout(view);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(root);
    root->show();
  } else {
    root->resize(1280, 720);
    root->show();
  }
}

extern "C" int vellumo_app_main(const char* dataDir, void* view) {
  // Before any widget moves (Qt reads it once): a scroll moves see-through content by repainting,
  // never by copying its pixels with the page behind them (see ScrollRepaint in vellumo_app.cpp).
  qputenv("QT_NO_FAST_MOVE", "1");
  fonts::prepare(QString::fromUtf8(dataDir ? dataDir : ""));
  QPointer<QWidget> host(static_cast<QWidget*>(view));
  appMain(host.data());
  return 0;
}

extern "C" void vellumo_app_shutdown() { onSessionExpired = nullptr; }
