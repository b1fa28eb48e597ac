// The splash: its minimum time, where it hands over, what a splash closed early does, and how it
// looks (cover wall, waves, loader, painted stand-by covers).
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <gtest/gtest.h>

#include "core/prefs.h"
#include "core/ui/anim_driver.h"
#include "core/ui/fonts.h"
#include "core/ui/navigator.h"
#include "core/ui/page.h"
#include "fake_service/fake_service.h"
#include "screens/shell/main_nav_rail.h"
#include "core/ui/notification_routing.h"
#include "screens/shell/placeholder_page.h"
#include "screens/start/auth_widgets.h"
#include "screens/start/onboarding_art.h"
#include "screens/start/onboarding_screen.h"
#include "screens/start/onboarding_widgets.h"
#include "widgets/brand_art.h"
#include "screens/start/splash_route.h"
#include "screens/start/splash_screen.h"
#include "screens/start/splash_widgets.h"
#include "screens/story/story_detail_screen.h"
#include "services/api_service.h"
#include "services/brand_media.h"
#include "services/net_client.h"
#include "services/notification_service.h"
#include "services/session.h"
#include "shell_hooks.h"
#include "start_road_fixture.h"
#include "support/render.h"
#include "support/test_support.h"

namespace {

class SplashTest : public StartRoadTest {
 protected:
  void SetUp() override {
    StartRoadTest::SetUp();
    sessionToken.reset();
    sessionUser.reset();
    NotificationService::_resetForTests();
    nav.resize(480, 720);
    nav.show();
  }
  void TearDown() override {
    StartRoadTest::TearDown();
    sessionToken.reset();
    sessionUser.reset();
    NotificationService::_resetForTests();
  }
  void storeSession() {
    ASSERT_TRUE(
        testsupport::run(ApiService::_saveSession(QStringLiteral("tok-7"), Json{{"id", 7}, {"name", "মিতা"}}))
            .value_or(false));
    sessionToken.reset();
    sessionUser.reset();
  }
};

TEST_F(SplashTest, AnInstantRestoreStillWaitsTwoSeconds) {
  AnimDriver::setAnimationsDisabled(true);
  storeSession();
  Prefs::main().setBool(OnboardingScreen::kDoneKey, true);
  nav.open(new SplashScreen, Navigator::Transition::None);
  advance(SplashScreen::kMinShowMs - 20);
  EXPECT_EQ(topName(), QStringLiteral("splashScreen"));
  EXPECT_TRUE(isSignedIn());  // restored long before
  EXPECT_FALSE(NotificationService::_appReady);
  advance(40);
  EXPECT_EQ(topName(), QStringLiteral("mainNav"));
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
  const Case cases[] = {
      {true, nullptr, "onboardingScreen"},  // a member who never finished it
      {false, "true", "mainNav"},           // a guest who did
      {false, "false", "onboardingScreen"},
      {true, "\"yes\"", "mainNav"},  // not a boolean: counts as done
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.next) + " flag " + (c.flag ? c.flag : "none"));
    testsupport::Isolation fresh;
    sessionToken.reset();
    sessionUser.reset();
    if (c.session) storeSession();
    if (c.flag) Prefs::main().set(OnboardingScreen::kDoneKey, *json::parse(c.flag));
    nav.replaceAll(new SplashScreen, Navigator::Transition::None);
    advance(SplashScreen::kMinShowMs + 20);
    EXPECT_EQ(topName(), QString::fromLatin1(c.next));
    EXPECT_EQ(isSignedIn(), c.session);
    if (auto* ob = qobject_cast<OnboardingScreen*>(nav.top())) {
      EXPECT_FALSE(ob->replay);
    }
  }
}

TEST_F(SplashTest, ABrokenStoreStillLeavesTheSplash) {
  AnimDriver::setAnimationsDisabled(true);
  QFile f(Prefs::main().path());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("{\"auth_user\": ");
  f.close();
  Prefs::main().reload();
  nav.open(new SplashScreen, Navigator::Transition::None);
  advance(SplashScreen::kMinShowMs + 20);
  EXPECT_EQ(topName(), QStringLiteral("mainNav"));
  EXPECT_FALSE(isSignedIn());
}

TEST_F(SplashTest, ANotificationFromBeforeStartUpOpensAfterTheHandOver) {
  AnimDriver::setAnimationsDisabled(true);
  const auto savedNav = NotificationService::_hasNavigator;
  const auto savedOpen = NotificationService::_openPage;
  QPointer<Navigator> savedRoot = Navigator::root();
  NotificationRouting::install();
  Navigator::setRoot(&nav);
  storeSession();
  Prefs::main().setBool(OnboardingScreen::kDoneKey, true);
  NotificationService::openFromData(Json{{"type", "story"}, {"story_id", "31"}});

  nav.open(new SplashScreen, Navigator::Transition::None);
  advance(SplashScreen::kMinShowMs + 20);
  EXPECT_EQ(topName(), QStringLiteral("mainNav"));
  advance(NotificationService::kOpenDelayMs);
  auto* story = qobject_cast<StoryDetailScreen*>(nav.top());
  ASSERT_NE(story, nullptr);
  EXPECT_EQ(story->storyId(), 31);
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
  NotificationService::_hasNavigator = []() { return true; };
  int opened = 0;
  NotificationService::_openPage = [&opened](NotificationService::Target, qint64) { ++opened; };
  NotificationService::openFromData(Json{{"type", "stats"}});

  nav.open(new SplashScreen, Navigator::Transition::None);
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
  Prefs::main().setBool(OnboardingScreen::kDoneKey, true);
  nav.open(new SplashScreen, Navigator::Transition::None);
  advance(SplashScreen::kMinShowMs + 10);
  QWidget* next = nav.top();
  ASSERT_EQ(next->objectName(), QStringLiteral("mainNav"));
  // The app is ready as soon as the replacement is asked for, not when the fade ends.
  EXPECT_TRUE(NotificationService::_appReady);
  QPointer<splash::RouteFade> fade = nav.findChild<splash::RouteFade*>();
  ASSERT_TRUE(fade);
  EXPECT_TRUE(fade->isVisible());
  EXPECT_EQ(next->graphicsEffect(), nullptr);
  const double early = fade->pageOpacity();
  advance(250);
  ASSERT_TRUE(fade);
  EXPECT_GT(fade->pageOpacity(), early);
  EXPECT_GT(fade->pageOpacity(), 0.6);  // ease-out: well past half at half time
  EXPECT_LT(fade->pageOpacity(), 1.0);
  advance(300);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(fade);
  EXPECT_EQ(nav.top(), next);
}

// Paint warnings of the whole hand-over, caught while a test runs.
class PaintWarnings {
 public:
  PaintWarnings() {
    self() = this;
    previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& ctx, const QString& m) {
      if (self() && (m.contains(QStringLiteral("QPainter")) || m.contains(QStringLiteral("QPaintDevice")) ||
                     m.contains(QStringLiteral("paint"))))
        self()->seen << m;
      else if (self() && self()->previous_)
        self()->previous_(type, ctx, m);
    });
  }
  ~PaintWarnings() {
    qInstallMessageHandler(previous_);
    self() = nullptr;
  }
  QStringList seen;

 private:
  static PaintWarnings*& self() {
    static PaintWarnings* p = nullptr;
    return p;
  }
  QtMessageHandler previous_ = nullptr;
};

bool anyEffectUnder(QWidget* root) {
  for (QWidget* w : root->findChildren<QWidget*>())
    if (w->graphicsEffect()) return true;
  return root->graphicsEffect() != nullptr;
}

TEST_F(SplashTest, TheOnboardingFadesInWholeWithoutEffectsOrPaintWarnings) {
  // The real illustrations and backdrop, and a window as wide as the desktop's.
  const auto illustrations = OnboardingScreen::illustrationFactory();
  const auto backdrops = OnboardingScreen::backdropFactory();
  installOnboardingArt();
  nav.resize(1280, 720);
  PaintWarnings warnings;
  nav.open(new SplashScreen, Navigator::Transition::None);
  bool effects = false;
  for (int ms = 0; ms < 1900; ms += 100) {
    advance(100);
    nav.grab();
    effects = effects || anyEffectUnder(&nav);
  }
  advance(SplashScreen::kMinShowMs + 140 - 1900);
  auto* onboarding = qobject_cast<OnboardingScreen*>(nav.top());
  ASSERT_NE(onboarding, nullptr);
  ASSERT_NE(nav.findChild<splash::RouteFade*>(), nullptr);
  // Mid-fade the primary button shows: its middle is the brand gradient, dimmed by the still.
  const QImage mid = nav.grab().toImage();
  testsupport::renderToPng(&nav, QStringLiteral("splash_handover_mid"));
  auto* button = onboarding->primaryButton();
  const QPoint at = button->mapTo(&nav, QPoint(button->width() / 2 - 60, button->height() / 2));
  const QColor c = mid.pixelColor(at);
  EXPECT_LT(c.green(), 170) << c.name().toStdString();  // the ground behind it is almost white
  EXPECT_GT(c.red(), c.green() + 40) << c.name().toStdString();
  effects = effects || anyEffectUnder(&nav);
  for (int ms = 0; ms < 600; ms += 50) {
    advance(50);
    nav.grab();
    effects = effects || anyEffectUnder(&nav);
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(nav.findChild<splash::RouteFade*>(), nullptr);
  EXPECT_FALSE(effects);
  EXPECT_TRUE(warnings.seen.isEmpty()) << warnings.seen.join(u'\n').toStdString();
  OnboardingScreen::illustrationFactory() = illustrations;
  OnboardingScreen::backdropFactory() = backdrops;
}

TEST(SplashLayout, WideOnlyWhenStrictlyWiderThanNineTenthsOfTheHeight) {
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
  const WallGeometry tall = wallGeometry(QSizeF(436, 1000));
  EXPECT_EQ(tall.rows, 8);  // ceil(1000 / 157) + 1
  EXPECT_DOUBLE_EQ(tall.loop, 8 * 157);

  for (double t : {0.0, 0.3, 0.999}) {
    for (int g = 0; g < 4; ++g) {
      const double s = wallShift(g, t, tall);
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
  EXPECT_NEAR(wallShift(0, 0.1, tall) - wallShift(0, 0.0, tall), -0.1 * tall.loop, 1e-6);
  EXPECT_NEAR(wallShift(1, 0.1, tall) - wallShift(1, 0.0, tall), 0.1 * tall.loop, 1e-6);
  EXPECT_EQ(wallSourceIndex(3, 4, 12), (9 + 20) % 12);
  EXPECT_EQ(wallSeed(2, 3), 29);
}

TEST(CoverWall, TinyBoxesDrawNothingAndReturnAtOnce) {
  using namespace splash;
  for (double w : {0.0, 5.0, 30.0, 36.0, 39.9, -10.0}) EXPECT_FALSE(wallGeometry(QSizeF(w, 900)).valid) << w;
  EXPECT_FALSE(wallGeometry(QSizeF(qInf(), 900)).valid);
  const WallGeometry thin = wallGeometry(QSizeF(40, 900));
  ASSERT_TRUE(thin.valid);
  EXPECT_LT(thin.rows, 100);

  // A whole splash in a window a few pixels wide paints promptly.
  testsupport::Isolation iso;
  FakeService fake;
  NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
  for (QSize size :
       {QSize(8, 600), QSize(30, 900), QSize(60, 40), QSize(1, 1), QSize(60, 3000), QSize(3000, 2)}) {
    SplashScreen splash;
    splash.resize(size);
    QElapsedTimer timer;
    timer.start();
    const QImage img = splash.grab().toImage();
    EXPECT_FALSE(img.isNull());
    EXPECT_LT(timer.elapsed(), 3000) << size.width() << "x" << size.height();
  }
  NetClient::resetTransportForTests();
}

TEST(BrandLogo, ThePaintedMarkStandsInForTheMissingPictureEverywhere) {
  // The app ships no logo file: the painted mark shows, at the size asked for.
  ASSERT_FALSE(QFile::exists(fonts::dataDir() + u'/' + splash::kLogoAsset));
  for (int px : {34, 68, 104}) {
    const QImage logo = splash::brandLogo(px);
    ASSERT_EQ(logo.size(), QSize(px, px));
    EXPECT_EQ(qAlpha(logo.pixel(0, 0)), 0);  // rounded corners
    EXPECT_EQ(qAlpha(logo.pixel(px / 2, px / 2)), 255);
  }
  EXPECT_EQ(splash::brandLogo(0).size(), QSize(1, 1));

  // The sign-in page's logo and the side rail's header both show it.
  auth::Logo signIn(nullptr);
  EXPECT_TRUE(signIn.hasPicture());
  MainNavRail rail({}, {}, RailUser{}, 0);
  rail.resize(rail.width(), 300);
  const QImage img = rail.grab().toImage();
  // Inside the 34-square logo box at (18, 16), left of the book: the plum of the mark, where the
  // icon-font stand-in would leave the rail's light card.
  const QColor c = img.pixelColor(22, 33);
  EXPECT_GT(c.red(), c.green() + 40) << c.name().toStdString();
  EXPECT_LT(c.green(), 120) << c.name().toStdString();
}

QImage paintedCover(int seed) {
  QImage img(60, 87, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  splash::paintPaintedCover(p, QSizeF(60, 87), seed);
  return img;
}

TEST(PaintedCover, SixPalettesThenRepeatsWithTheOrnamentOfItsParity) {
  const quint32 from[6] = {0xFFF3E6D3, 0xFF7A1E2C, 0xFF233042, 0xFFEFE3E0, 0xFF1F4A45, 0xFFC96B3B};
  for (int seed = 0; seed < 6; ++seed) EXPECT_EQ(splash::coverPalette(seed).from.rgba(), from[seed]) << seed;
  EXPECT_EQ(splash::coverPalette(-1).from.rgba(), from[5]);
  EXPECT_EQ(paintedCover(6), paintedCover(0));  // palette 0, the leaf
  EXPECT_EQ(paintedCover(7), paintedCover(1));  // palette 1, the six ovals
  EXPECT_NE(paintedCover(0), paintedCover(1));
  EXPECT_NE(paintedCover(0), paintedCover(2));
}

TEST(CoverFaces, AFailedPictureLeavesThePaintedCover) {
  splash::CoverFaces faces;
  double fade = 0;
  EXPECT_FALSE(faces.face(QStringLiteral("asset:assets/images/splash/c03.jpg"), &fade).isNull());
  EXPECT_EQ(fade, 1.0);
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
  EXPECT_EQ(a, b);
  EXPECT_NE(a.pixel(200, 200), qRgb(255, 255, 255));
}

TEST_F(SplashTest, TheFirstFramePaintsTheGroundAndVeilAsTheLaterFramesDo) {
  nav.hide();
  SplashScreen splash;
  splash.resize(1280, 720);
  // The first paint goes straight onto the surface; later ones copy the kept stills.
  const QImage first = splash.grab().toImage();
  const QImage later = splash.grab().toImage();
  // Points clear of the wall (which joins on the second frame), the bands and the brand.
  for (QPoint at : {QPoint(4, 360), QPoint(512, 8), QPoint(256, 716), QPoint(30, 700)}) {
    const QColor a = first.pixelColor(at), b = later.pixelColor(at);
    EXPECT_NEAR(a.red(), b.red(), 2) << at.x() << "," << at.y();
    EXPECT_NEAR(a.green(), b.green(), 2) << at.x() << "," << at.y();
    EXPECT_NEAR(a.blue(), b.blue(), 2) << at.x() << "," << at.y();
    EXPECT_GT(a.red(), 235);  // the warm ground under the veil, not a blank surface
    EXPECT_LT(a.blue(), 250);
  }
}

TEST_F(SplashTest, TheBrandIsLaidOutOnlyOnceTheIntroShowsIt) {
  nav.hide();
  SplashScreen splash;
  splash.resize(1280, 720);
  splash.show();
  // The first frame has the brand at nothing: its texts wait, so their faces stay out of it.
  EXPECT_EQ(splash.brandBlock()->opacity(), 0.0);
  EXPECT_EQ(splash.brandBlock()->contentHeight(), 0.0);
  advance(100);
  EXPECT_GT(splash.brandBlock()->opacity(), 0.0);
  EXPECT_GT(splash.brandBlock()->contentHeight(), 100.0);
  splash.hide();
}

TEST_F(SplashTest, TheLoadersLineAndTheIntroWaitForTheFirstFrameOnScreen) {
  nav.hide();
  struct Case {
    const char* name;
    bool shown;
    qint64 waitMs;  // virtual time before the loader's line shows
  };
  // A splash on screen starts them after its first paint; one never painted, after 1.5 s at most.
  for (const Case& c : {Case{"shown", true, 50}, Case{"never painted", false, 1600}}) {
    SCOPED_TRACE(c.name);
    SplashScreen splash;
    splash.resize(1280, 720);
    EXPECT_TRUE(splash.loader()->isHidden());
    EXPECT_FALSE(splash.introDriver()->isRunning());
    if (c.shown) splash.show();
    advance(c.waitMs);
    EXPECT_FALSE(splash.loader()->isHidden());
    // The bar, the gap and the line of text under it.
    EXPECT_GT(splash.loader()->height(), 3 + 10 + 10);
    EXPECT_TRUE(splash.introDriver()->isRunning() || splash.brandBlock()->opacity() > 0);
    // The loader stands near the bottom, whatever height its line took.
    if (c.shown) {
      EXPECT_EQ(splash.loader()->geometry().bottom() + 1, 720 - 34);
    }
    splash.hide();
  }
}

TEST_F(SplashTest, RendersInBothFormsAtAFewMoments) {
  nav.hide();
  for (QSize size : {QSize(1280, 720), QSize(420, 860)}) {
    SplashScreen splash;
    splash.resize(size);
    splash.show();
    const QString name = QStringLiteral("splash_%1x%2").arg(size.width()).arg(size.height());
    advance(450);  // halfway through the intro
    const double halfway = splash.brandBlock()->opacity();
    EXPECT_GT(halfway, 0.5);
    EXPECT_LT(halfway, 1.0);
    testsupport::renderToPng(&splash, name + QStringLiteral("_intro"));
    advance(750);  // the intro has finished; the wall has drifted a little
    const QString file = testsupport::renderToPng(&splash, name);
    const QImage img(file);
    ASSERT_FALSE(img.isNull());
    // The veil keeps the left edge close to the warm ground; the wall shows on the right.
    const QColor left = img.pixelColor(4, size.height() / 2);
    EXPECT_GT(left.red(), 240);
    EXPECT_GT(left.green(), 225);
    EXPECT_EQ(splash.brandBlock()->opacity(), 1.0);
    // Half a wave period later the loader bar and the bands have moved on; the wall has drifted.
    advance(1200);
    EXPECT_NE(testsupport::renderToPng(&splash, name + QStringLiteral("_later")), QString());
    EXPECT_NE(QImage(testsupport::renderToPng(&splash, name + QStringLiteral("_later"))), img);
    splash.hide();
  }
}

}  // namespace
