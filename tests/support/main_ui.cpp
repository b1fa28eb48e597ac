#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <iostream>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/fonts.h"
#include "core/ui/motion.h"
#include "screens/shell/page_routes_setup.h"
#include "screens/shell/run_state.h"
#include "test_support.h"
#include "theme/app_theme.h"

namespace {
// Every test starts from what a fresh run holds, and app-wide switches go back to their defaults
// after it, so no test depends on order.
class ResetGlobals : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    forgetRunState();
    testsupport::markTestStart();
    driversAtStart_ = AnimDriver::activeCount();
  }
  void OnTestEnd(const ::testing::TestInfo& info) override {
    AnimDriver::setAnimationsDisabled(false);
    MotionSettings::disableAnimations.set(false);
    ThemeNotifier::isDarkMode.set(false);
    // A window a test leaves on screen keeps the shared ticker awake in the next test: it is hidden,
    // and named so the test that left it can be mended.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible()) continue;
      std::cerr << "window left on screen by " << info.test_suite_name() << "." << info.name() << ": "
                << w->metaObject()->className() << " " << w->objectName().toStdString() << "\n";
      w->hide();
    }
    // Virtual time left on stops every timer of the next test that counts on real time (a sample on
    // loopback, a picture loading): it goes back to real time, and the test that left it is named.
    if (Clock::isVirtual()) {
      std::cerr << "virtual time left on by " << info.test_suite_name() << "." << info.name() << "\n";
      Clock::useRealTime();
    }
    // What the test let go of is gone before the next one starts, not deleted in the middle of it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Drivers a test leaves running outlive it on widgets that are still alive: a later test that
    // counts running drivers would count them too.
    if (const int left = AnimDriver::activeCount() - driversAtStart_; left > 0)
      std::cerr << "drivers left running by " << info.test_suite_name() << "." << info.name() << ": " << left
                << "\n";
  }
  int driversAtStart_ = 0;
};

// A second painter on one device means something was not painted at all: the test that
// caused it fails, whatever it checks itself.
QtMessageHandler previousUiHandler = nullptr;
void failOnPainterClash(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
  if (msg.contains(QLatin1String("paint device can only be painted by one painter")))
    ADD_FAILURE() << "painter clash: " << msg.toStdString();
  if (previousUiHandler) previousUiHandler(type, ctx, msg);
}
}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // As the program's start sets it (vellumo_app_main).
  qputenv("QT_NO_FAST_MOVE", "1");
  QApplication app(argc, argv);
  fonts::registerAll(QStringLiteral(VELLUMO_DATA_DIR_PATH));
  // The pages shared widgets open, as the application registers them at start.
  registerPageRoutes();
  previousUiHandler = qInstallMessageHandler(failOnPainterClash);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new ResetGlobals);
  return RUN_ALL_TESTS();
}
