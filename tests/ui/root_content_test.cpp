// Start-up pieces of the shell: the stored mode, the centred column and the session-expiry handler.
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <gtest/gtest.h>

#include "core/prefs.h"
#include "core/secret_store.h"
#include "core/session_expiry.h"
#include "fake_service/fake_service.h"
#include "pixels.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "core/ui/paint.h"
#include "main.h"
#include "render.h"
#include "services/api_service.h"
#include "services/net_client.h"
#include "services/platform_info.h"
#include "shell_hooks.h"
#include "test_support.h"
#include "theme/app_theme.h"
#include "core/ui/wide_window.h"
#include "vellumo_app.h"

using testsupport::Isolation;

namespace {
QRgb pixelAt(QWidget& w, int x, int y) { return w.grab().toImage().pixel(x, y); }
}  // namespace

TEST(DarkMode, RestoredFromTheStoreAndWrittenOnChange) {
  Isolation iso;
  Prefs::main().setBool("vellumo_dark_mode", true);
  Prefs::main().reload();
  ThemeNotifier::isDarkMode.set(false);
  restoreDarkMode();
  EXPECT_TRUE(ThemeNotifier::isDarkMode.value());

  // Restoring must not write back: a failing store would otherwise be touched at start.
  QFile::remove(Prefs::main().path());
  ThemeNotifier::isDarkMode.set(true);
  restoreDarkMode();
  EXPECT_FALSE(QFile::exists(Prefs::main().path()));

  VellumoApp app;
  app.resize(1800, 600);
  app.show();
  EXPECT_EQ(pixelAt(app, 50, 300), 0xFF0A0A0D);  // dark margin from the first frame
  ThemeNotifier::isDarkMode.set(false);
  Prefs::main().reload();
  EXPECT_EQ(Prefs::main().getBool("vellumo_dark_mode"), false);  // written at once
  EXPECT_EQ(pixelAt(app, 50, 300), 0xFFFAFAF8);
}

TEST(DarkMode, UnreadableStoreLeavesLightMode) {
  Isolation iso;
  QFile f(Prefs::main().path());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("{\"vellumo_dark_mode\": tr");
  f.close();
  Prefs::main().reload();
  ThemeNotifier::isDarkMode.set(true);
  restoreDarkMode();
  EXPECT_FALSE(ThemeNotifier::isDarkMode.value());
  Prefs::main().setString("vellumo_dark_mode", "yes");  // wrong type
  Prefs::main().reload();
  restoreDarkMode();
  EXPECT_FALSE(ThemeNotifier::isDarkMode.value());
}

TEST(RootContent, CentresAColumnOfAtMost1400) {
  Isolation iso;
  ThemeNotifier::isDarkMode.set(false);
  VellumoApp app;
  app.resize(1800, 700);
  app.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(app.column()->width(), 1400);
  EXPECT_EQ(app.column()->mapTo(&app, QPoint(0, 0)).x(), 200);
  EXPECT_EQ(app.navigator()->height(), 700);
  app.resize(1000, 700);
  QCoreApplication::processEvents();
  EXPECT_EQ(app.column()->width(), 1000);
  EXPECT_EQ(app.column()->mapTo(&app, QPoint(0, 0)).x(), 0);

  EXPECT_TRUE(PlatformInfo::isWideWidth(1000));
  EXPECT_FALSE(PlatformInfo::isWideWidth(999.5));
  EXPECT_TRUE(isWideWindow(app.navigator()));
  app.resize(900, 700);
  EXPECT_FALSE(isWideWindow(app.navigator()));
}

TEST(RootContent, RendersInBothModes) {
  Isolation iso;
  for (bool dark : {false, true}) {
    ThemeNotifier::isDarkMode.set(dark);
    VellumoApp app;
    app.resize(1600, 720);
    app.show();
    Messenger::root()->show(QStringLiteral("সফলভাবে প্রবেশ করেছেন ✨"));
    testsupport::renderToPng(&app, dark ? "root_dark" : "root_light");
    const QImage img = app.grab().toImage();
    const QColor bg = AppColors(dark).bg();
    // 100 of page background on each side.
    for (int x : {50, 1550}) EXPECT_TRUE(testsupport::near(img.pixel(x, 300), bg, 0)) << x;
    // The snack bar lies inside the column: dark grey from x 100 to 1500, background beside it.
    const int y = 720 - 4;
    EXPECT_TRUE(testsupport::near(img.pixel(50, y), bg, 0));
    EXPECT_TRUE(testsupport::near(img.pixel(1560, y), bg, 0));
    EXPECT_TRUE(testsupport::near(img.pixel(104, y), argb(0xFF323232), 0));
    EXPECT_TRUE(testsupport::near(img.pixel(1495, y), argb(0xFF323232), 0));
    // Its text is drawn in white, and the sparkle at its end in colour (the emoji face), not as
    // a grey box.
    int white = 0, coloured = 0;
    for (int yy = 720 - app.messenger()->height(); yy < 720; ++yy)
      for (int x = 100; x < 600; ++x) {
        const QColor c = img.pixelColor(x, yy);
        if (c.lightness() > 200 && c.saturation() < 40) ++white;
        if (c.hsvSaturation() > 120 && c.value() > 150) ++coloured;
      }
    EXPECT_GT(white, 60);
    EXPECT_GT(coloured, 10);
  }
  ThemeNotifier::isDarkMode.set(false);
}

namespace {
struct ExpiryFixture {
  int clears = 0;
  int mains = 0;
  bool token = true;
  bool failClear = false;
  // The installed hooks come back afterwards, so later tests see the real session.
  decltype(ShellHooks::hasSessionToken) savedHas = ShellHooks::hasSessionToken;
  decltype(ShellHooks::clearSession) savedClear = ShellHooks::clearSession;
  decltype(ShellHooks::makeMainNavigation) savedMain = ShellHooks::makeMainNavigation;
  ExpiryFixture() {
    ShellHooks::hasSessionToken = [this]() { return token; };
    ShellHooks::clearSession = [this]() -> QCoro::Task<> {
      ++clears;
      token = false;
      if (failClear) throw std::runtime_error("store failed");
      co_return;
    };
    ShellHooks::makeMainNavigation = [this]() -> QWidget* {
      ++mains;
      return new Page;
    };
    onSessionExpired = []() { return handleSessionExpired(); };
  }
  ~ExpiryFixture() {
    ShellHooks::hasSessionToken = savedHas;
    ShellHooks::clearSession = savedClear;
    ShellHooks::makeMainNavigation = savedMain;
  }
  // The network client's own detector, given a refused reply to a request under a token.
  void detect() {
    NetResponse refused;
    refused.status = 401;
    refused.text = QStringLiteral("{}");
    NetClient::_checkExpired(refused, QStringLiteral("get_my_lists.php"),
                             QStringLiteral(R"({"token":"tok"})"));
  }
};
}  // namespace

// End to end: two refused requests through the network client against a loopback service, a sheet
// and a dialog open on the page that the expiry replaces.
TEST(SessionExpiry, TwoRefusedRepliesAreHandledOnceAndCloseEveryOverlay) {
  Isolation iso;
  FakeService fs;
  const auto refused = FakeResponse::json(R"({"success":false,"message":"unauthorised"})", 401);
  fs.on("get_my_lists.php", QList<FakeResponse>{refused, refused});
  NetClient::setTransportForTests(QStringLiteral("http://www.vellumo.test/api/"),
                                  QStringLiteral("127.0.0.1:%1").arg(fs.port()));
  onSessionExpired = []() { return handleSessionExpired(); };
  ASSERT_TRUE(testsupport::run(ApiService::_saveSession("tok", Json{{"id", 1}})).value_or(false));
  ASSERT_TRUE(testsupport::run(ApiService::tryAutoLogin()).value_or(false));

  // The real session hooks, counted; restored on every way out.
  int clears = 0, mains = 0;
  const auto savedClear = ShellHooks::clearSession;
  const auto savedMain = ShellHooks::makeMainNavigation;
  struct Restore {
    decltype(ShellHooks::clearSession) clear;
    decltype(ShellHooks::makeMainNavigation) main;
    ~Restore() {
      ShellHooks::clearSession = clear;
      ShellHooks::makeMainNavigation = main;
      NetClient::resetTransportForTests();
    }
  } restore{savedClear, savedMain};
  ShellHooks::clearSession = [&clears, savedClear]() {
    ++clears;
    return savedClear();
  };
  ShellHooks::makeMainNavigation = [&mains]() -> QWidget* {
    ++mains;
    return new Page;
  };

  VellumoApp app;
  app.resize(1200, 700);
  app.show();
  QPointer<QWidget> page = new Page;
  app.navigator()->open(page);
  auto sheet = std::make_shared<testsupport::Box<QVariant>>();
  auto dialog = std::make_shared<testsupport::Box<QVariant>>();
  testsupport::storeInto<QVariant>(showSheet(page, new QLabel(QStringLiteral("শিট"))), sheet);
  testsupport::storeInto<QVariant>(showAppDialog(page, new QLabel(QStringLiteral("ডায়ালগ")), false), dialog);
  ASSERT_EQ(app.overlays()->count(), 2);

  auto send = [&]() {
    auto box = std::make_shared<testsupport::Box<ApiReply>>();
    testsupport::storeInto<ApiReply>(apiPost("get_my_lists.php", tokenBody()), box);
    // Virtual time stands still while the loopback answer is on its way.
    testsupport::pumpUntil([box]() { return box->done; }, 1, 10'000, 0);
    return box->done;
  };
  const Json tokenThen = tokenBody();
  ASSERT_TRUE(send());
  EXPECT_EQ(clears, 1);
  EXPECT_EQ(mains, 1);
  EXPECT_EQ(app.navigator()->depth(), 1);
  EXPECT_EQ(app.overlays()->count(), 0);
  // Both awaiters completed as dismissed, while their page still existed.
  EXPECT_TRUE(sheet->done && dialog->done);
  EXPECT_FALSE(sheet->value.value_or(QVariant(1)).isValid());
  EXPECT_FALSE(dialog->value.value_or(QVariant(1)).isValid());

  // A second request of the old session, refused 500 ms later, starts nothing.
  Clock::advance(500);
  auto box = std::make_shared<testsupport::Box<ApiReply>>();
  testsupport::storeInto<ApiReply>(apiPost("get_my_lists.php", tokenThen), box);
  testsupport::pumpUntil([box]() { return box->done; }, 1, 10'000, 0);
  ASSERT_TRUE(box->done);
  EXPECT_EQ(fs.count("get_my_lists.php"), 2);
  EXPECT_EQ(clears, 1);
  EXPECT_EQ(mains, 1);
  EXPECT_EQ(app.messenger()->shownCount(), 1);
  EXPECT_EQ(app.messenger()->currentText(),
            QStringLiteral("আপনার সেশনের মেয়াদ শেষ হয়েছে। নিরাপত্তার জন্য আবার লগইন করুন।"));
  EXPECT_EQ(app.messenger()->currentDuration(), 5000);
  EXPECT_FALSE(sessionToken || sessionUser);
  EXPECT_TRUE(sessionExpiryRunning);
  Clock::advance(1600);
  EXPECT_FALSE(sessionExpiryRunning);  // 2 s after the snack bar
  Clock::advance(3000);
  EXPECT_FALSE(app.messenger()->isShowing());  // gone after 5 s
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(page);
}

TEST(SessionExpiry, WithoutTokenTheGuardResetsAtOnce) {
  Isolation iso;
  ExpiryFixture fx;
  fx.token = false;
  VellumoApp app;
  fx.detect();
  EXPECT_FALSE(sessionExpiryRunning);
  EXPECT_EQ(fx.clears, 0);
  EXPECT_EQ(app.messenger()->shownCount(), 0);
}

TEST(SessionExpiry, AFailingClearStillReleasesTheGuard) {
  Isolation iso;
  ExpiryFixture fx;
  fx.failClear = true;
  VellumoApp app;
  fx.detect();
  EXPECT_EQ(app.messenger()->shownCount(), 1);  // the user is still told
  Clock::advance(2100);
  EXPECT_FALSE(sessionExpiryRunning);
  fx.failClear = false;
  fx.token = true;
  fx.detect();  // a later expiry is handled again
  EXPECT_EQ(fx.clears, 2);
  Clock::advance(2100);
  EXPECT_FALSE(sessionExpiryRunning);
}

TEST(SessionExpiry, ARefusedTokenClearsTheRealSession) {
  Isolation iso;
  FakeService fs;
  fs.on("get_my_lists.php", FakeResponse::json(R"({"success":false,"message":"unauthorised"})", 401));
  NetClient::setTransportForTests(QStringLiteral("http://www.vellumo.test/api/"),
                                  QStringLiteral("127.0.0.1:%1").arg(fs.port()));
  onSessionExpired = []() { return handleSessionExpired(); };
  ASSERT_TRUE(testsupport::run(ApiService::_saveSession("tok", Json{{"id", 1}})).value_or(false));
  ASSERT_TRUE(testsupport::run(ApiService::tryAutoLogin()).value_or(false));
  VellumoApp app;

  auto box = std::make_shared<testsupport::Box<ApiReply>>();
  testsupport::storeInto<ApiReply>(apiPost("get_my_lists.php", tokenBody()), box);
  // Virtual time stands still while the loopback answer is on its way.
  testsupport::pumpUntil([box]() { return box->done; }, 1, 10'000, 0);
  ASSERT_TRUE(box->done);
  EXPECT_EQ(box->value->message(), QStringLiteral("unauthorised"));
  EXPECT_FALSE(sessionToken || sessionUser);
  EXPECT_FALSE(testsupport::run(SecretStore::read(kAuthTokenKey)).value_or(std::nullopt));
  EXPECT_FALSE(Prefs::main().contains(kAuthUserKey));
  EXPECT_EQ(app.messenger()->shownCount(), 1);
  EXPECT_TRUE(sessionExpiryRunning);
  Clock::advance(2100);
  EXPECT_FALSE(sessionExpiryRunning);
  NetClient::resetTransportForTests();
}
