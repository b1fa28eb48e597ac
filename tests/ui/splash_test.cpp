// The splash: its minimum time, where it hands over, what a splash closed early does, and how it
// looks (cover wall, waves, loader, painted stand-by covers).
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <gtest/gtest.h>

#include "core/prefs.h"
#include "core/ui/anim_driver.h"
#include "core/ui/navigator.h"
#include "core/ui/page.h"
#include "fake_service/fake_service.h"
#include "render.h"
#include "screens/notification_routing.h"
#include "screens/onboarding_screen.h"
#include "screens/placeholder_page.h"
#include "screens/splash_art.h"
#include "screens/splash_screen.h"
#include "screens/splash_widgets.h"
#include "services/api_service.h"
#include "services/brand_media.h"
#include "services/net_client.h"
#include "services/notification_service.h"
#include "services/session.h"
#include "shell_hooks.h"
#include "test_support.h"

namespace {

// Runs a splash in a real navigator against a fake service and on virtual time. Members are
// destroyed in reverse order, so nav and the pages in it go while the fake service and the
// isolation still exist.
class SplashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
    // The general answer for requests without a reply of their own, so the tests need not list
    // what a starting splash asks for.
    fake.fallback([](const FakeRequest&) { return FakeResponse::json(R"({"success":true})"); });
    sessionToken.reset();
    sessionUser.reset();
    NotificationService::_resetForTests();
    BrandMedia::_resetForTests();
    savedHome_ = ShellHooks::makeMainNavigation;
    // Stands in for the real home page. Its object name is what topName() reports after the
    // hand-over, so the tests can recognise it without building the shell.
    ShellHooks::makeMainNavigation = []() -> QWidget* {
      auto* p = new Page;
      p->setObjectName(QStringLiteral("mainNav"));
      return p;
    };
    nav.resize(480, 720);
    nav.show();
  }
  void TearDown() override {
    // The hook is a global, so the saved one goes back even when a test failed halfway; gtest runs
    // TearDown after a failed assertion too.
    ShellHooks::makeMainNavigation = savedHome_;
    NetClient::resetTransportForTests();
    sessionToken.reset();
    sessionUser.reset();
    NotificationService::_resetForTests();
    BrandMedia::_resetForTests();
  }
  // Writes a session to the store and then empties the one in memory, so a later signed-in state
  // must come from the splash restoring it. A failed ASSERT here leaves just this helper; the
  // calling test carries on.
  void storeSession() {
    ASSERT_TRUE(
        testsupport::run(ApiService::_saveSession(QStringLiteral("tok-7"), Json{{"id", 7}, {"name", "মিতা"}}))
            .value_or(false));
    sessionToken.reset();
    sessionUser.reset();
  }
  // Moves virtual time in small steps, letting events run.
  static void advance(qint64 ms) {
    // Steps of at most 10 ms, the last one being the remainder: advance(25) moves 10, 10 and 5.
    // Events run before each step and once after the last, so work that came due gets its turn
    // before the caller looks.
    for (qint64 done = 0; done < ms; done += 10) {
      QCoreApplication::processEvents();
      Clock::advance(std::min<qint64>(10, ms - done));
    }
    QCoreApplication::processEvents();
  }
  // Gives an empty string when the navigator has no page, so a comparison fails instead of reading
  // through a null pointer.
  QString topName() const { return nav.top() ? nav.top()->objectName() : QString(); }

  std::function<QWidget*()> savedHome_;
  testsupport::Isolation iso;
  FakeService fake;
  Navigator nav;
};

TEST_F(SplashTest, AnInstantRestoreStillWaitsTwoSeconds) {
  // Without animations the hand-over has no fade to wait for, so the timing below measures the
  // splash's own minimum time.
  AnimDriver::setAnimationsDisabled(true);
  storeSession();
  Prefs::main().setBool(OnboardingScreen::kDoneKey, true);
  nav.open(new SplashScreen, Navigator::Transition::None);
  // Stops 20 ms short of the minimum; the 40 ms below then end 20 ms past it. The two checks close
  // in on the limit from both sides without depending on the exact tick.
  advance(SplashScreen::kMinShowMs - 20);
  EXPECT_EQ(topName(), QStringLiteral("splashScreen"));
  EXPECT_TRUE(isSignedIn());  // restored long before
  EXPECT_FALSE(NotificationService::_appReady);
  advance(40);
  EXPECT_EQ(topName(), QStringLiteral("mainNav"));
  // A depth of 1 shows that the home page took the splash's place instead of being put on top of
  // it, so there is no way back to the splash.
  EXPECT_EQ(nav.depth(), 1);
  EXPECT_TRUE(NotificationService::_appReady);
}

TEST_F(SplashTest, TheOnboardingFlagAloneChoosesTheNextPage) {
  AnimDriver::setAnimationsDisabled(true);
  struct Case {
    bool session;
    const char* flag;  // JSON text of the stored flag, or null for none
    const char* next;
  };
  // Session and flag are varied separately, which shows that the session has no say in the choice.
  // A missing flag and a stored false both lead to onboarding.
  const Case cases[] = {
      {true, nullptr, "onboardingScreen"},  // a member who never finished it
      {false, "true", "mainNav"},           // a guest who did
      {false, "false", "onboardingScreen"},
      {true, "\"yes\"", "mainNav"},  // not a boolean: counts as done
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.next) + " flag " + (c.flag ? c.flag : "none"));
    // The first case stores a session and the second expects a guest, so each case needs a store
    // of its own.
    testsupport::Isolation fresh;
    sessionToken.reset();
    sessionUser.reset();
    if (c.session) storeSession();
    // The flag is parsed and stored as raw JSON, which is how a value that isn't a boolean gets
    // in. The result of parse is dereferenced unchecked, so the case texts must be valid JSON.
    if (c.flag) Prefs::main().set(OnboardingScreen::kDoneKey, *json::parse(c.flag));
    nav.replaceAll(new SplashScreen, Navigator::Transition::None);
    advance(SplashScreen::kMinShowMs + 20);
    EXPECT_EQ(topName(), QString::fromLatin1(c.next));
    EXPECT_EQ(isSignedIn(), c.session);
    // The cast gives null when the home page is on top, which skips the check. When onboarding
    // came up by itself it must not be in replay mode.
    if (auto* ob = qobject_cast<OnboardingScreen*>(nav.top())) {
      EXPECT_FALSE(ob->replay);
    }
  }
}

TEST_F(SplashTest, ABrokenStoreStillLeavesTheSplash) {
  AnimDriver::setAnimationsDisabled(true);
  QFile f(Prefs::main().path());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Cut off in the middle of an object, so the file can't be parsed. Opening it for writing alone
  // has already emptied it.
  f.write("{\"auth_user\": ");
  f.close();
  // Closing comes first so the bytes are on disk; reload then makes the preferences read the
  // damaged file instead of keeping what they had in memory.
  Prefs::main().reload();
  nav.open(new SplashScreen, Navigator::Transition::None);
  advance(SplashScreen::kMinShowMs + 20);
  // An unreadable store leads to the home page as a guest, unlike a readable store without the
  // flag, which leads to onboarding.
  EXPECT_EQ(topName(), QStringLiteral("mainNav"));
  EXPECT_FALSE(isSignedIn());
}

TEST_F(SplashTest, ANotificationFromBeforeStartUpOpensAfterTheHandOver) {
  AnimDriver::setAnimationsDisabled(true);
  // The two hooks are static and are replaced during this test, so they are kept and put back at
  // the end. The old root is held in a QPointer, which turns null if that navigator is destroyed
  // meanwhile.
  const auto savedNav = NotificationService::_hasNavigator;
  const auto savedOpen = NotificationService::_openPage;
  QPointer<Navigator> savedRoot = Navigator::root();
  NotificationRouting::install();
  Navigator::setRoot(&nav);
  storeSession();
  Prefs::main().setBool(OnboardingScreen::kDoneKey, true);
  // Arrives while no page is open and the app isn't ready, so it has to be kept until the splash
  // has handed over.
  NotificationService::openFromData(Json{{"type", "story"}, {"story_id", "31"}});

  nav.open(new SplashScreen, Navigator::Transition::None);
  advance(SplashScreen::kMinShowMs + 20);
  EXPECT_EQ(topName(), QStringLiteral("mainNav"));
  // The kept notification opens after a further delay, which is why the home page is checked first
  // and the story later. The story lies on top of home, giving a depth of 2.
  advance(NotificationService::kOpenDelayMs);
  auto* story = qobject_cast<PlaceholderPage*>(nav.top());
  ASSERT_NE(story, nullptr);
  EXPECT_EQ(story->pageName(), QStringLiteral("StoryDetailScreen"));
  EXPECT_EQ(nav.depth(), 2);

  Navigator::setRoot(savedRoot);
  NotificationService::_hasNavigator = savedNav;
  NotificationService::_openPage = savedOpen;
}

TEST_F(SplashTest, ASplashClosedEarlyOpensNothing) {
  AnimDriver::setAnimationsDisabled(true);
  const auto savedNav = NotificationService::_hasNavigator;
  const auto savedOpen = NotificationService::_openPage;
  sessionToken = QStringLiteral("t");
  // Reports a navigator as present, so the absence of one can't be the reason why nothing opens.
  // What holds the notification back is that the app never became ready.
  NotificationService::_hasNavigator = []() { return true; };
  int opened = 0;
  NotificationService::_openPage = [&opened](NotificationService::Target, qint64) { ++opened; };
  NotificationService::openFromData(Json{{"type", "stats"}});

  nav.open(new SplashScreen, Navigator::Transition::None);
  // The splash is replaced halfway through its two seconds. The 3000 ms that follow carry time
  // well past the moment when it would have handed over.
  advance(1000);
  auto* other = new Page;
  other->setObjectName(QStringLiteral("other"));
  nav.replace(other, Navigator::Transition::None);
  advance(3000);
  EXPECT_EQ(topName(), QStringLiteral("other"));
  EXPECT_EQ(nav.depth(), 1);
  EXPECT_FALSE(NotificationService::_appReady);
  EXPECT_EQ(opened, 0);
  NotificationService::_hasNavigator = savedNav;
  NotificationService::_openPage = savedOpen;
}

TEST_F(SplashTest, TheNextPageFadesInOverTheSplash) {
  // Animations stay on in this test, since the fade itself is what it measures.
  Prefs::main().setBool(OnboardingScreen::kDoneKey, true);
  nav.open(new SplashScreen, Navigator::Transition::None);
  advance(SplashScreen::kMinShowMs + 10);
  QWidget* next = nav.top();
  ASSERT_EQ(next->objectName(), QStringLiteral("mainNav"));
  // The app is ready as soon as the replacement is asked for, not when the fade ends.
  EXPECT_TRUE(NotificationService::_appReady);
  auto* fx = qobject_cast<QGraphicsOpacityEffect*>(next->graphicsEffect());
  ASSERT_NE(fx, nullptr);
  // Taken about 10 ms into the fade, as the value that the reading 250 ms later has to exceed.
  const double early = fx->opacity();
  advance(250);
  ASSERT_EQ(next->graphicsEffect(), fx);
  EXPECT_GT(fx->opacity(), early);
  // A linear fade would stand near 0.5 here, so the limit of 0.6 tells the easing curve from a
  // straight line.
  EXPECT_GT(fx->opacity(), 0.6);  // ease-out: well past half at half time
  EXPECT_LT(fx->opacity(), 1.0);
  advance(300);
  // The effect is removed once the fade is over, not just left at full opacity.
  EXPECT_EQ(next->graphicsEffect(), nullptr);
}

TEST(SplashLayout, WideOnlyWhenStrictlyWiderThanNineTenthsOfTheHeight) {
  // The limit for a height of 1000 is 900: exactly 900 is not wide, 900.5 is. For 1280 by 720 the
  // limit is 648, so that window is wide.
  EXPECT_FALSE(SplashScreen::isWide(900, 1000));
  EXPECT_TRUE(SplashScreen::isWide(900.5, 1000));
  EXPECT_FALSE(SplashScreen::isWide(400, 800));
  EXPECT_TRUE(SplashScreen::isWide(1280, 720));
  EXPECT_EQ(SplashScreen::coverSources().size(), 12);
  EXPECT_EQ(SplashScreen::coverSources().first(), QStringLiteral("asset:assets/images/splash/c01.jpg"));
  EXPECT_EQ(SplashScreen::coverSources().last(), QStringLiteral("asset:assets/images/splash/c12.jpg"));
}

TEST(CoverWall, RowsAndDrift) {
  using namespace splash;
  // a = (436 − 36) / 4 = 100, ch = 145, s = 157.
  const WallGeometry shortBox = wallGeometry(QSizeF(436, 200));
  ASSERT_TRUE(shortBox.valid);
  EXPECT_DOUBLE_EQ(shortBox.a, 100);
  EXPECT_DOUBLE_EQ(shortBox.step, 157);
  EXPECT_EQ(shortBox.rows, 4);  // ceil(200 / 157) + 1 = 3, at least 4
  // 1000 / 157 is about 6.37, rounded up to 7, plus one spare row makes 8. The loop is those rows
  // times the step, 8 * 157 = 1256.
  const WallGeometry tall = wallGeometry(QSizeF(436, 1000));
  EXPECT_EQ(tall.rows, 8);  // ceil(1000 / 157) + 1
  EXPECT_DOUBLE_EQ(tall.loop, 8 * 157);

  for (double t : {0.0, 0.3, 0.999}) {
    for (int g = 0; g < 4; ++g) {
      const double s = wallShift(g, t, tall);
      // Even columns stay above minus one loop and may reach 0; odd columns may reach minus one
      // loop but stay below 0. The open ends differ because the two kinds move in opposite
      // directions and so wrap at opposite ends.
      if (g % 2 == 0) {
        EXPECT_LE(s, 0);
        EXPECT_GT(s, -tall.loop);
      } else {
        EXPECT_LT(s, 0);
        EXPECT_GE(s, -tall.loop);
      }
    }
  }
  // One period moves each column by exactly one loop: the wrap is invisible.
  for (int g = 0; g < 4; ++g) EXPECT_NEAR(wallShift(g, 0.0, tall), wallShift(g, 1.0, tall), 1e-6);
  // A tenth of a period is 125.6 here. Column 0 loses that much and column 1 gains it, so
  // neighbouring columns drift against each other at the same speed.
  EXPECT_NEAR(wallShift(0, 0.1, tall) - wallShift(0, 0.0, tall), -0.1 * tall.loop, 1e-6);
  EXPECT_NEAR(wallShift(1, 0.1, tall) - wallShift(1, 0.0, tall), 0.1 * tall.loop, 1e-6);
  // 9 + 20 = 29 lies beyond a list of 12 and wraps round to index 5.
  EXPECT_EQ(wallSourceIndex(3, 4, 12), (9 + 20) % 12);
  EXPECT_EQ(wallSeed(2, 3), 29);
}

TEST(CoverWall, TinyBoxesDrawNothingAndReturnAtOnce) {
  using namespace splash;
  // The column width is (w − 36) / 4. At 36 it is 0 and at 39.9 still just under 1, both refused;
  // 40 gives exactly 1 and is accepted below. The lower limit keeps the number of rows from
  // growing out of hand.
  for (double w : {0.0, 5.0, 30.0, 36.0, 39.9, -10.0}) EXPECT_FALSE(wallGeometry(QSizeF(w, 900)).valid) << w;
  EXPECT_FALSE(wallGeometry(QSizeF(qInf(), 900)).valid);
  const WallGeometry thin = wallGeometry(QSizeF(40, 900));
  ASSERT_TRUE(thin.valid);
  EXPECT_LT(thin.rows, 100);

  // A whole splash in a window a few pixels wide paints promptly.
  testsupport::Isolation iso;
  FakeService fake;
  NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
  for (QSize size : {QSize(8, 600), QSize(30, 900), QSize(60, 40), QSize(1, 1)}) {
    SplashScreen splash;
    splash.resize(size);
    QElapsedTimer timer;
    timer.start();
    // grab() renders the widget without showing it, so sizes too small for a normal window can be
    // painted too.
    const QImage img = splash.grab().toImage();
    EXPECT_FALSE(img.isNull());
    // Measured in real time, since the concern is how long painting takes. The limit is generous
    // so that a slow machine passes while a runaway loop does not.
    EXPECT_LT(timer.elapsed(), 3000) << size.width() << "x" << size.height();
  }
  // Must come before the local fake service goes out of scope, or the client would keep the
  // address of a server that is gone.
  NetClient::resetTransportForTests();
}

QImage paintedCover(int seed) {
  QImage img(60, 87, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined contents. Without the fill, pixels that the cover leaves untouched
  // could differ between two images that should be equal.
  img.fill(Qt::transparent);
  QPainter p(&img);
  splash::paintPaintedCover(p, QSizeF(60, 87), seed);
  return img;
}

TEST(PaintedCover, SixPalettesThenRepeatsWithTheOrnamentOfItsParity) {
  const quint32 from[6] = {0xFFF3E6D3, 0xFF7A1E2C, 0xFF233042, 0xFFEFE3E0, 0xFF1F4A45, 0xFFC96B3B};
  for (int seed = 0; seed < 6; ++seed) EXPECT_EQ(splash::coverPalette(seed).from.rgba(), from[seed]) << seed;
  // Seeds below zero wrap as well: −1 gives palette 5. A plain C++ remainder would give −1, which
  // is no valid index.
  EXPECT_EQ(splash::coverPalette(-1).from.rgba(), from[5]);
  // Seed 6 shares both palette (6 mod 6 = 0) and parity with seed 0, so the images match pixel for
  // pixel. Seeds 0 and 2 have the same parity but different palettes, and differ.
  EXPECT_EQ(paintedCover(6), paintedCover(0));  // palette 0, the leaf
  EXPECT_EQ(paintedCover(7), paintedCover(1));  // palette 1, the six ovals
  EXPECT_NE(paintedCover(0), paintedCover(1));
  EXPECT_NE(paintedCover(0), paintedCover(2));
}

TEST(CoverFaces, AFailedPictureLeavesThePaintedCover) {
  splash::CoverFaces faces;
  double fade = 0;
  EXPECT_FALSE(faces.face(QStringLiteral("asset:assets/images/splash/c03.jpg"), &fade).isNull());
  // A picture that is available at the first request reports full opacity at once, with no
  // fade-in.
  EXPECT_EQ(fade, 1.0);
  // One past the twelve covers. This and the sources below give a null image, which is the sign to
  // keep the painted cover.
  EXPECT_TRUE(faces.face(QStringLiteral("asset:assets/images/splash/c13.jpg"), &fade).isNull());
  EXPECT_TRUE(faces.face(QStringLiteral("asset:../../etc/passwd"), &fade).isNull());
  EXPECT_TRUE(faces.face(QString(), &fade).isNull());
  EXPECT_TRUE(faces.face(QStringLiteral("file:///etc/hosts"), &fade).isNull());
  EXPECT_FALSE(splash::loadAsset(splash::kBrandIconAsset, 64).isNull());
  EXPECT_EQ(splash::loadAsset(splash::kBrandIconAsset, 64).width(), 64);

  // A wall whose every source fails shows the same covers as one without sources.
  splash::CoverWall failing(
      {QStringLiteral("asset:assets/images/splash/none.jpg"), QStringLiteral("ftp://x/y.jpg")});
  splash::CoverWall empty({QString()});
  auto draw = [](splash::CoverWall& wall) {
    QImage img(300, 400, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    wall.paint(p, QRectF(0, 0, 300, 400), QRectF(0, 0, 300, 400), 0.25, 1.0);
    return img;
  };
  const QImage a = draw(failing), b = draw(empty);
  // Size, time and opacity are the same in both drawings, so a difference could come just from how
  // the sources failed.
  EXPECT_EQ(a, b);
  // Shows that something was painted; two blank white images would be equal too.
  EXPECT_NE(a.pixel(200, 200), qRgb(255, 255, 255));
}

TEST_F(SplashTest, RendersInBothForms) {
  nav.hide();
  // One size for each form: 1280 is above nine tenths of 720, while 420 is below nine tenths of
  // 860, which is 774.
  for (QSize size : {QSize(1280, 720), QSize(420, 860)}) {
    SplashScreen splash;
    splash.resize(size);
    splash.show();
    // Also short of the two-second minimum, so the splash is still waiting when it is rendered.
    advance(1200);  // the intro has finished; the wall has drifted a little
    const QString file = testsupport::renderToPng(
        &splash, QStringLiteral("splash_%1x%2").arg(size.width()).arg(size.height()));
    const QImage img(file);
    ASSERT_FALSE(img.isNull());
    // The veil keeps the left edge close to the warm ground; the wall shows on the right.
    const QColor left = img.pixelColor(4, size.height() / 2);
    EXPECT_GT(left.red(), 240);
    EXPECT_GT(left.green(), 225);
    EXPECT_EQ(splash.brandBlock()->opacity(), 1.0);
    splash.hide();
  }
}

}  // namespace
