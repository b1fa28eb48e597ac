// Onboarding illustrations: the gallery's composition and its portraits, the reader card's themes
// and page curl, the seal's rosette, the backdrop's palette glide, and a sheet of renders to look at.
#include <QBuffer>
#include <QConicalGradient>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/image_cache.h"
#include "core/ui/motion.h"
#include "core/ui/paint.h"
#include "fake_service/fake_service.h"
#include "screens/start/onboarding_art.h"
#include "screens/start/onboarding_art_aurora.h"
#include "screens/start/onboarding_art_gallery.h"
#include "screens/start/onboarding_art_orbit.h"
#include "screens/start/onboarding_art_reader.h"
#include "screens/start/onboarding_art_seal.h"
#include "screens/start/onboarding_screen.h"
#include "services/brand_media.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"

namespace onboarding::art {
using testsupport::Isolation;

namespace {

// The page's driver stand-in: a 12-second repeating driver parked at a chosen t.
struct PageClock {
  QWidget host;
  AnimDriver* t;
  PageClock() : t(new AnimDriver(&host, 12'000, AnimDriver::Mode::Repeat)) { host.resize(480, 800); }
  void at(double v) { t->setValue(v); }
};

QImage artGrab(QWidget* w) {
  QImage img(w->size(), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
  return img;
}

QList<BrandAuthor> authors(int n) {
  QList<BrandAuthor> out;
  for (int i = 0; i < n; ++i)
    out.append({QStringLiteral("লেখক %1").arg(i), QStringLiteral("ftp://example.invalid/%1.png").arg(i)});
  return out;
}

QByteArray solidPng(QColor color) {
  QImage img(QSize(120, 160), QImage::Format_RGB32);
  img.fill(color);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return bytes;
}

// The author list is global state: every test starts and ends with an empty one.
struct AuthorsReset {
  AuthorsReset() { BrandMedia::pdAuthors.set({}); }
  ~AuthorsReset() { BrandMedia::pdAuthors.set({}); }
};

// A backdrop filling a 1280×720 window with its driver running and its first picture shown.
struct ShownBackdrop {
  PageClock page;
  Aurora aurora;
  explicit ShownBackdrop(bool repaintOnTick = true) : aurora(page.t, 0, &page.host) {
    page.t->setRepaintOnTick(repaintOnTick);
    page.host.resize(1280, 720);
    aurora.setGeometry(page.host.rect());
    page.host.show();
    page.t->start();
    Clock::advance(AnimDriver::kLoopFrameMs);  // the first picture
    testsupport::settle(3);
  }
};

bool colorsNear(const QColor& a, const QColor& b, int tol = 3) {
  return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol &&
         std::abs(a.blue() - b.blue()) <= tol && std::abs(a.alpha() - b.alpha()) <= tol;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Author gallery

TEST(OnboardingGalleryTest, CompositionFollowsTheNumberOfAuthors) {
  Isolation iso;
  AuthorsReset reset;
  struct Case {
    int n;
    QList<int> authorsBackToFront;  // −1: silhouette
    QList<bool> dim;
  };
  const QList<Case> cases = {
      {0, {-1, -1, -1, -1, -1}, {true, true, false, false, false}},
      {1, {-1, -1, 0}, {false, false, false}},
      {4, {1, 2, 0}, {false, false, false}},
      {5, {3, 4, 1, 2, 0}, {true, true, false, false, false}},
      {8, {3, 4, 1, 2, 0}, {true, true, false, false, false}},  // only the first five count
  };
  PageClock page;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    BrandMedia::pdAuthors.set(authors(c.n));
    AuthorGallery g(page.t, 300);
    const auto places = g.composition();
    ASSERT_EQ(places.size(), c.authorsBackToFront.size());
    for (int i = 0; i < places.size(); ++i) {
      EXPECT_EQ(places[i].author, c.authorsBackToFront[i]) << "slot " << i;
      EXPECT_EQ(places[i].dim, c.dim[i]) << "slot " << i;
      // Names show on the bright portraits that have an author, never on the dim back row.
      EXPECT_EQ(g.labelOf(i).isEmpty(), places[i].dim || places[i].author < 0) << "slot " << i;
    }
    // The front portrait is the featured one, half the size wide and untilted.
    EXPECT_TRUE(places.last().featured);
    EXPECT_DOUBLE_EQ(places.last().width, 150);
    EXPECT_DOUBLE_EQ(places.last().tilt, 0);
    EXPECT_EQ(g.naturalSize(), QSizeF(375, 300));
  }
}

// Through the event loop: the page's loop ticks 30 times a second; the gallery repaints its drifting
// pictures on every other tick, and only the box around them (frames, shadows and names stay).
TEST(OnboardingGalleryTest, TicksRepaintThePicturesFifteenTimesASecond) {
  Isolation iso;
  AuthorsReset reset;
  BrandMedia::pdAuthors.set(authors(5));
  PageClock page;
  page.t->setRepaintOnTick(false);  // as the onboarding page has it
  AuthorGallery gallery(page.t, 300, &page.host);
  gallery.setGeometry(10, 40, 460, 320);
  page.host.show();
  page.t->start();
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  const QImage before = artGrab(&gallery);

  struct Paints : QObject {
    int count = 0;
    QRect reach;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) {
        ++count;
        reach |= static_cast<QPaintEvent*>(e)->rect();
      }
      return false;
    }
  } paints;
  gallery.installEventFilter(&paints);
  for (int i = 0; i < 30; ++i) {
    Clock::advance(AnimDriver::kLoopFrameMs);
    QCoreApplication::processEvents();
  }
  EXPECT_GE(paints.count, 13);
  EXPECT_LE(paints.count, 17);
  const QRect moving = gallery.movingRegion().boundingRect();
  EXPECT_TRUE(moving.contains(paints.reach)) << paints.reach.height() << " " << moving.height();
  EXPECT_LT(moving.width() * moving.height(), 0.85 * gallery.width() * gallery.height());
  EXPECT_NE(artGrab(&gallery), before);
}

TEST(OnboardingGalleryTest, EmptyNameHasNoLabelAndAListChangeRebuilds) {
  Isolation iso;
  AuthorsReset reset;
  PageClock page;
  AuthorGallery g(page.t, 300);
  EXPECT_EQ(g.composition().size(), 5);  // five silhouettes before any list arrives

  QList<BrandAuthor> list = authors(3);
  list[0].name.clear();
  BrandMedia::pdAuthors.set(list);
  const auto places = g.composition();
  ASSERT_EQ(places.size(), 3);  // no back row with three authors
  EXPECT_EQ(places[2].author, 0);
  EXPECT_TRUE(g.labelOf(2).isEmpty());  // the front author has no name
  EXPECT_EQ(g.labelOf(0), QStringLiteral("লেখক 1"));
  EXPECT_EQ(g.labelOf(1), QStringLiteral("লেখক 2"));
  // A labelled portrait sits higher so that frame and label stay centred together.
  EXPECT_LT(g.frameRect(0).center().y(), 150 + 0.04 * 300 - 10);
  EXPECT_DOUBLE_EQ(g.frameRect(2).center().y(), 150);
}

TEST(OnboardingGalleryTest, FailedPortraitShowsTheSilhouette) {
  Isolation iso(false);
  AuthorsReset reset;
  FakeService service;
  service.on("good.png", FakeResponse::text(solidPng(QColor(0, 0, 255)), 200, "image/png"));
  service.on("gone.png", FakeResponse::text("no", 404, "text/plain"));
  const QString oldFolder = ImageCache::instance().cacheFolder();
  ImageCache::instance().clearMemory();
  ImageCache::instance().setCacheFolder(iso.folder() + QStringLiteral("/images"));

  PageClock page;
  page.at(0);
  BrandMedia::pdAuthors.set({{QStringLiteral("Good"), service.baseUrl() + QStringLiteral("/img/good.png")},
                             {QStringLiteral("Gone"), service.baseUrl() + QStringLiteral("/img/gone.png")}});
  AuthorGallery g(page.t, 300);
  g.resize(g.sizeHint());
  // Slots: middle left (A1, the failing one), middle right (silhouette), front (A0).
  ASSERT_EQ(g.composition().size(), 3);
  ASSERT_TRUE(testsupport::pumpUntil([&] {
    return g.picture(2) == AuthorGallery::Picture::Photo && g.picture(0) == AuthorGallery::Picture::Failed;
  }));
  EXPECT_EQ(g.picture(1), AuthorGallery::Picture::Silhouette);

  // The failed frame shows the warm silhouette card, the loaded one the picture.
  AnimDriver::setAnimationsDisabled(true);  // no fade: the picture at full strength
  const QImage img = artGrab(&g);
  const QTransform toWidget = g.contentTransform();
  const QRectF failedFrame = toWidget.mapRect(g.frameRect(0));
  const QPointF failedTop = failedFrame.center() - QPointF(0, 0.42 * failedFrame.height());
  const QColor failed = img.pixelColor(failedTop.toPoint());
  EXPECT_GT(failed.red(), 200);
  EXPECT_GT(failed.red(), failed.blue() + 20);
  const QColor photo = img.pixelColor(toWidget.mapRect(g.frameRect(2)).center().toPoint() - QPoint(0, 40));
  EXPECT_GT(photo.blue(), 200);
  EXPECT_LT(photo.red(), 80);
  EXPECT_EQ(g.labelOf(0), QStringLiteral("Gone"));  // a failed picture keeps its name
  testsupport::pumpUntil([] { return ImageCache::instance().inFlightCount() == 0; }, 0, 3000);
  ImageCache::instance().clearMemory();
  ImageCache::instance().setCacheFolder(oldFolder);
}

// ---------------------------------------------------------------------------------------------
// Reader showcase

TEST(OnboardingReaderTest, CardCyclesDaySepiaNight) {
  Isolation iso;
  const QColor day = argb(0xFFFFFFFF), dayInk = argb(0xFF2A2430);
  const QColor sepia = argb(0xFFF6ECD9), sepiaInk = argb(0xFF4A3A28);
  const QColor night = argb(0xFF16141C);

  EXPECT_EQ(readerTheme(0).paper, day);
  EXPECT_EQ(readerTheme(0).ink, dayInk);
  EXPECT_EQ(readerTheme(0.25).paper, day);  // the blend starts at 3 s
  const ReaderTheme mid = readerTheme(0.25 + 0.5 / 12);
  EXPECT_NEAR(mid.blend, 0.5, 0.01);
  EXPECT_TRUE(colorsNear(mid.paper, lerpColor(day, sepia, 0.5), 2));
  EXPECT_EQ(readerTheme(1.0 / 3).paper, sepia);
  EXPECT_EQ(readerTheme(1.0 / 3).ink, sepiaInk);
  EXPECT_EQ(readerTheme(2.0 / 3).paper, night);
  EXPECT_TRUE(colorsNear(readerTheme(0.999).paper, day, 2));  // night has blended back into day

  // The painted card carries the paper of the moment.
  PageClock page;
  for (const auto& [t, paper] : {std::pair{0.0, day}, std::pair{1.0 / 3, sepia}, std::pair{2.0 / 3, night}}) {
    page.at(t);
    ReaderShowcase r(page.t, 300, true);
    r.resize(r.sizeHint());
    const QImage img = artGrab(&r);
    const QRectF card = r.contentTransform().mapRect(r.cardRect());
    EXPECT_TRUE(colorsNear(img.pixelColor(QPoint(int(card.left()) + 6, int(card.center().y()))), paper)) << t;
  }
}

TEST(OnboardingReaderTest, CurlAndSliderFollowTheClock) {
  EXPECT_DOUBLE_EQ(curlLift(0), 0);
  EXPECT_DOUBLE_EQ(curlSide(curlLift(0)), 46);
  EXPECT_DOUBLE_EQ(curlShadePct(curlLift(0)), 10);
  EXPECT_NEAR(curlSide(curlLift(1.0 / 12)), 66, 1e-9);
  EXPECT_NEAR(curlShadePct(curlLift(1.0 / 12)), 18, 1e-9);
  EXPECT_NEAR(curlLift(2.0 / 12), 0, 1e-9);  // six lifts per period

  EXPECT_NEAR(sliderFill(200, 0), 100, 1e-9);
  EXPECT_NEAR(sliderFill(200, 1.0 / 8), 130, 1e-9);
  EXPECT_NEAR(sliderFill(200, 3.0 / 8), 70, 1e-9);
}

TEST(OnboardingReaderTest, ChipsWrapCentredInsideTheColumn) {
  Isolation iso;
  PageClock page;
  for (bool bn : {true, false}) {
    ReaderShowcase r(page.t, 240, bn);
    const QSizeF n = r.naturalSize();
    EXPECT_DOUBLE_EQ(n.width(), 1.05 * 240 + 20);
    ASSERT_EQ(r.chipRects().size(), 6);
    double lowest = 0;
    for (const QRectF& c : r.chipRects()) {
      EXPECT_GE(c.left(), -0.01);
      EXPECT_LE(c.right(), n.width() + 0.01);
      EXPECT_GE(c.top(), r.cardRect().bottom() + 0.06 * 240 - 0.01);
      lowest = std::max(lowest, c.bottom());
    }
    EXPECT_NEAR(lowest, n.height(), 0.01);
  }
  double h = 0;
  const auto rows = wrapCentred({{50, 10}, {50, 10}, {50, 10}}, 120, 8, 8, &h);
  EXPECT_EQ(rows[0], QRectF(6, 0, 50, 10));  // two fit in 120 (108 wide), centred
  EXPECT_EQ(rows[2], QRectF(35, 18, 50, 10));
  EXPECT_DOUBLE_EQ(h, 28);
}

// ---------------------------------------------------------------------------------------------
// Honour seal and orbit

TEST(OnboardingSealTest, RosetteHasThirtySixTeethAndCloses) {
  const QPointF c(100, 100);
  for (double t : {0.0, 0.37}) {
    const QPolygonF pts = rosettePoints(c, 100, t);
    ASSERT_EQ(pts.size(), 73);
    EXPECT_NEAR(QLineF(pts.first(), pts.last()).length(), 0, 1e-9);
    int outer = 0, inner = 0;
    for (int i = 0; i < 72; ++i) {
      const double r = QLineF(c, pts[i]).length();
      outer += std::abs(r - 78) < 1e-9;
      inner += std::abs(r - 73) < 1e-9;
    }
    EXPECT_EQ(outer, 36);
    EXPECT_EQ(inner, 36);
  }
  // The rosette turns 0.15 of a turn per period.
  const QPointF start = rosettePoints(c, 100, 0)[0], later = rosettePoints(c, 100, 1.0)[0];
  EXPECT_NEAR(QLineF(c, later).angleTo(QLineF(c, start)), 0.15 * 360, 1e-6);
  // The laurel is open at the top: every leaf sits in the lower part or the sides.
  for (int sigma : {-1, 1})
    for (int j = 0; j < 6; ++j) EXPECT_GT(laurelLeaf(sigma, j, c, 100).centre.y(), 100 - 0.48 * 100 * 0.6);
}

TEST(OnboardingSealTest, KeptFramesPaintWhatTheSealPaintsStraight) {
  // On a step of the rosette's turn, the kept frames and the masked gleam give the straight
  // picture; a later step turns the teeth.
  const double tooth = 1.0 / 36 / 0.15;  // of the loop
  SealStills stills;
  const auto paint = [](double t, SealStills* kept) {
    QImage img(180, 180, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.translate(10.5, 7.25);
    paintSeal(p, 160, t, kept);
    return img;
  };
  for (double t : {0.0, tooth * 7 / SealStills::kRosetteSteps + 1e-9,
                   tooth * (3 + 30.0 / SealStills::kRosetteSteps) + 1e-9}) {
    const QImage straight = paint(t, nullptr), kept = paint(t, &stills);
    int worst = 0;
    for (int y = 0; y < straight.height(); ++y)
      for (int x = 0; x < straight.width(); ++x) {
        const QRgb a = straight.pixel(x, y), b = kept.pixel(x, y);
        worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b))});
      }
    EXPECT_LE(worst, 4) << "t " << t;
  }
  EXPECT_EQ(stills.gleam.masksMade(), 1);
  EXPECT_NE(paint(0.0, &stills), paint(tooth / 2, &stills));
}

TEST(OnboardingOrbitTest, SatellitesTravelHalfAnOrbitPerPeriod) {
  const double s = 300;
  for (int k = 0; k < 5; ++k) {
    const OrbitSatellite a = orbitSatellite(k, 0, s), b = orbitSatellite(k, 1, s);
    EXPECT_NEAR(a.centre.x(), -b.centre.x(), 1e-9);  // half a turn later: the opposite side
    EXPECT_NEAR(a.centre.y(), -b.centre.y(), 1e-9);
    EXPECT_GE(a.opacity, 0.65);
    EXPECT_LE(a.opacity, 1.0);
  }
  // At the bottom of the orbit a satellite is largest and fully opaque.
  const OrbitSatellite bottom = orbitSatellite(0, 0.5, s);  // angle π/2
  EXPECT_NEAR(bottom.centre.y(), 0.3 * s, 1e-9);
  EXPECT_NEAR(bottom.diameter, 0.16 * s, 1e-9);
  EXPECT_NEAR(bottom.opacity, 1.0, 1e-9);
}

// The orbit moves 15 times a second on the page's 30-a-second ticks, each tick of a step showing
// a new pose.
TEST(OnboardingOrbitTest, TicksRepaintTheOrbitFifteenTimesASecond) {
  Isolation iso;
  PageClock page;
  page.t->setRepaintOnTick(false);  // as the onboarding page has it
  OrbitHero hero(page.t, 300, &page.host);
  hero.setGeometry(10, 10, hero.sizeHint().width(), hero.sizeHint().height());
  page.host.show();
  page.t->start();
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  struct Paints : QObject {
    int count = 0;
    bool on = true;  // off while the test grabs the picture
    bool eventFilter(QObject*, QEvent* e) override {
      count += on && e->type() == QEvent::Paint;
      return false;
    }
  } paints;
  hero.installEventFilter(&paints);
  const auto grab = [&]() {
    paints.on = false;
    const QImage img = artGrab(&hero);
    paints.on = true;
    return img;
  };
  QImage last = grab();
  int changed = 0;
  for (int i = 0; i < 30; ++i) {
    const int before = paints.count;
    Clock::advance(AnimDriver::kLoopFrameMs);
    QCoreApplication::processEvents();
    if (paints.count == before) continue;
    const QImage now = grab();
    changed += now != last;
    last = now;
  }
  EXPECT_GE(paints.count, 13);
  EXPECT_LE(paints.count, 17);
  EXPECT_GE(changed, paints.count - 1);  // (the first may be the picture as shown)
}

TEST(OnboardingOrbitTest, MotionOffHoldsTheStillPose) {
  Isolation iso;
  PageClock page;
  page.at(0.4);
  EXPECT_DOUBLE_EQ(artTime(page.t), 0.4);
  EXPECT_DOUBLE_EQ(artTime(nullptr), 0);
  MotionSettings::disableAnimations.set(true);
  EXPECT_DOUBLE_EQ(artTime(page.t), 0);
  MotionSettings::disableAnimations.set(false);
  AnimDriver::setAnimationsDisabled(true);  // a driver parked at its end shows the pose of 0 too
  EXPECT_DOUBLE_EQ(artTime(page.t), 0);
}

// The rings are coloured from a table per frame, not stroked with a sweep: at several turns and
// placements (fractional offsets, a scale) they match the sweep-stroked rings a painter draws.
TEST(OnboardingOrbitTest, TableColouredRingsMatchSweepStrokes) {
  auto sweep = [](QPointF c, double turnRad, const QList<QColor>& colors) {
    QConicalGradient g(c, -turnRad * 180.0 / M_PI);
    const int n = int(colors.size());
    for (int i = 0; i < n; ++i) g.setColorAt(1.0 - double(i) / std::max(1, n - 1), colors[i]);
    return g;
  };
  const QSizeF box(300, 300);
  const QColor plum = argb(kPlum), coral = argb(kCoral);
  struct Case {
    double theta, dx, dy, scale;
  };
  for (const Case k : {Case{0, 0, 0, 1}, Case{1.3, 0.25, 0.5, 1}, Case{4.0, 10.7, 3.3, 0.9},
                       Case{2.0, 0.5, 0.5, 0.7}, Case{kTwoPi * 0.77, 0, 0, 1}}) {
    QImage got(340, 340, QImage::Format_ARGB32_Premultiplied), want = got;
    got.fill(Qt::transparent);
    want.fill(Qt::transparent);
    QTransform tr = QTransform::fromTranslate(k.dx, k.dy).scale(k.scale, k.scale);
    {
      QPainter p(&got);
      p.setTransform(tr);
      paintOrbit(p, box, k.theta);
    }
    {
      QPainter p(&want);
      p.setRenderHint(QPainter::Antialiasing);
      p.setTransform(tr);
      const QPointF c(150, 150);
      p.setBrush(Qt::NoBrush);
      QPen ring(QBrush(sweep(c, k.theta / 2,
                             {withAlphaPct(plum, 5), withAlphaPct(plum, 35), withAlphaPct(argb(kGold), 50),
                              withAlphaPct(plum, 5)})),
                1.2);
      p.setPen(ring);
      p.drawEllipse(c, 0.43 * 300, 0.3 * 300);
      ring.setBrush(QBrush(
          sweep(c, -k.theta, {withAlphaPct(coral, 0), withAlphaPct(coral, 28), withAlphaPct(coral, 0)})));
      p.setPen(ring);
      p.drawEllipse(c, 0.31 * 300, 0.43 * 300);
      p.setPen(Qt::NoPen);
      QColor gold = argb(kGold);
      for (int i = 0; i < 14; ++i) {
        const OrbitSparkle sp = orbitSparkle(i, k.theta, box);
        gold.setAlpha(sp.alpha);
        p.setBrush(gold);
        p.drawEllipse(sp.centre, sp.radius, sp.radius);
      }
    }
    int worst = 0, inked = 0;
    for (int y = 0; y < got.height(); ++y)
      for (int x = 0; x < got.width(); ++x) {
        const QRgb a = got.pixel(x, y), b = want.pixel(x, y);
        if (qAlpha(b) > 20) ++inked;
        const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
        worst = std::max(worst, d);
      }
    EXPECT_LE(worst, 3) << "theta " << k.theta << " offset " << k.dx << "," << k.dy;
    EXPECT_GT(inked, 200);
  }
}

// Drawn inside a window away from its corner (a painter that carries the widget's place), the
// hero shows the same pixels as on its own.
TEST(OnboardingOrbitTest, KeptLayersLandInPlaceInsideAWindow) {
  Isolation iso;
  PageClock page;
  page.at(0.2);
  QWidget window;
  window.resize(520, 520);
  window.setStyleSheet(QStringLiteral("background: white"));
  OrbitHero hero(page.t, 300, &window);
  hero.setGeometry(37, 53, hero.sizeHint().width(), hero.sizeHint().height());
  window.show();
  const QImage whole = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  QImage alone(hero.size(), QImage::Format_RGB32);
  alone.fill(Qt::white);
  hero.render(&alone);
  const QImage part = whole.copy(hero.geometry());
  int differing = 0;
  for (int y = 0; y < part.height(); ++y)
    for (int x = 0; x < part.width(); ++x)
      if (!colorsNear(QColor(part.pixel(x, y)), QColor(alone.pixel(x, y)), 3)) ++differing;
  EXPECT_LT(differing, part.width() * part.height() / 200);
}

// The bobbing tile is copied from pictures kept per placement: it still rides up and down 5 px
// twice per period, landing on the rows the motion puts it on.
TEST(OnboardingOrbitTest, KeptTileBobsWithTheClock) {
  Isolation iso;
  PageClock page;
  OrbitHero hero(page.t, 300);
  hero.resize(hero.sizeHint());
  const QPointF mid = hero.contentTransform().map(QPointF(150, 150));
  // The first row, going down the middle column, that is the tile's dark plum rather than its glow.
  auto tileTop = [&](double t) {
    page.at(t);
    QImage img(hero.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    hero.render(&img);
    for (int y = int(mid.y()) - 80; y < int(mid.y()); ++y)
      if (qGreen(img.pixel(int(mid.x()) - 30, y)) < 150) return y;
    return -1;
  };
  const int still = tileTop(0.0);
  ASSERT_GT(still, 0);
  EXPECT_EQ(tileTop(0.125), still + 5);  // sin(2θ) = 1: 5 px down
  EXPECT_EQ(tileTop(0.375), still - 5);  // and up
  EXPECT_EQ(tileTop(0.25), still);
}

// A still part is drawn once per placement and copied after: the copy shows what a straight draw
// shows (at a fractional placement, a scale and half opacity), and a new placement or key draws anew.
TEST(OnboardingKeptLayerTest, DrawsOncePerPlacementAndLandsAsDrawnStraight) {
  int draws = 0;
  auto part = [&](QPainter& q) {
    ++draws;
    q.setRenderHint(QPainter::Antialiasing);
    q.setPen(QPen(argb(kGold), 1.5));
    q.setBrush(brandGradient(QRectF(10, 10, 60, 40)));
    q.drawRoundedRect(QRectF(10, 10, 60, 40), 12, 12);
  };
  DeviceSprite kept;
  struct Case {
    QTransform tr;
    double opacity;
  };
  for (const Case& c : {Case{QTransform::fromTranslate(3.25, 7.5), 1.0},
                        Case{QTransform::fromTranslate(0.5, 0.5).scale(0.85, 0.85), 0.5}}) {
    QImage straight(100, 80, QImage::Format_ARGB32_Premultiplied);
    straight.fill(Qt::white);
    QImage copied = straight;
    {
      QPainter p(&straight);
      p.setTransform(c.tr);
      p.setOpacity(c.opacity);
      part(p);
    }
    const int before = draws;
    for (int frame = 0; frame < 3; ++frame) {
      copied.fill(Qt::white);
      QPainter p(&copied);
      p.setTransform(c.tr);
      p.setOpacity(c.opacity);
      paintKeptLayer(p, kept, QRectF(9, 9, 62, 42), "card", part);
    }
    EXPECT_EQ(draws, before + 1);  // one kept picture for three frames
    int worst = 0;
    for (int y = 0; y < copied.height(); ++y)
      for (int x = 0; x < copied.width(); ++x) {
        const QRgb a = copied.pixel(x, y), b = straight.pixel(x, y);
        worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b))});
      }
    EXPECT_LE(worst, 2);
  }
  // Another key (the part changed) draws anew.
  QImage img(100, 80, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&img);
  const int before = draws;
  paintKeptLayer(p, kept, QRectF(9, 9, 62, 42), "card, night", part);
  paintKeptLayer(p, kept, QRectF(9, 9, 62, 42), "card, night", part);
  EXPECT_EQ(draws, before + 1);
}

// ---------------------------------------------------------------------------------------------
// Backdrop

// The backdrop keeps its picture between blob moves; a slide change and a resize still show.
TEST(OnboardingAuroraTest, KeptPictureFollowsSlideAndSize) {
  Isolation iso;
  PageClock page;
  page.at(0.3);
  Aurora a(page.t, 0, &page.host);
  a.resize(300, 400);
  const QImage first = a.grab().toImage();
  EXPECT_EQ(a.grab().toImage(), first);
  MotionSettings::disableAnimations.set(true);  // the glide ends at once: the new palette shows
  a.setSlide(2);
  const QImage second = a.grab().toImage();
  MotionSettings::disableAnimations.set(false);
  EXPECT_NE(second, first);
  a.resize(320, 400);
  EXPECT_EQ(a.grab().toImage().size(), QSize(320, 400));
}

// What a drift step changes: the discs of the blobs that moved, where they were and where they are;
// a blob that grew or changed colour changes the whole page.
TEST(OnboardingAuroraTest, AStepChangesTheDiscsOfTheBlobsThatMoved) {
  const QRect page(0, 0, 1280, 720);
  const auto was = auroraBlobs(0.1, page.size(), auroraPalette(0), 1280);
  auto moved = was;
  moved[2].centre += QPointF(32, 0);
  const QRegion change = auroraChange(was, moved, page);
  long area = 0;
  for (const QRect& r : change) area += long(r.width()) * r.height();
  EXPECT_LT(area, long(page.width()) * page.height());
  const AuroraBlob& b = moved[2];
  EXPECT_TRUE(change.contains(b.centre.toPoint()));
  EXPECT_TRUE(change.contains((b.centre - QPointF(0.9 * b.radius, 0)).toPoint()));  // near its rim
  EXPECT_FALSE(change.contains(QPoint(2, 2)));  // beyond the disc: the top-left corner stays
  EXPECT_TRUE((change - QRegion(page)).isEmpty());
  EXPECT_TRUE(auroraChange(was, was, page).isEmpty());
  auto recoloured = was;
  recoloured[0].color = argb(0xFFBFD7EE);
  EXPECT_EQ(auroraChange(was, recoloured, page), QRegion(page));
  auto grown = was;
  grown[1].radius += 4;
  EXPECT_EQ(auroraChange(was, grown, page), QRegion(page));
}

// The backdrop drifting on its own: a step repaints less than the page, and what the window
// shows afterwards is what a backdrop made fresh at that moment paints.
TEST(OnboardingAuroraTest, DriftStepsRepaintLessThanThePageAndShowAFreshPicture) {
  Isolation iso;
  ShownBackdrop shown;
  PageClock& page = shown.page;
  Aurora& a = shown.aurora;
  testsupport::PaintCounter repaints;
  a.installEventFilter(&repaints);
  // Tick by tick: a tick where one blob moves repaints its disc's box, less than the page (two
  // moving at once may reach across it). The blobs step together, a few of their steps a loop
  // moving one alone, so up to two loops are watched.
  const long whole = long(a.width()) * a.height();
  int steps = 0, smaller = 0;
  for (int i = 0; i < 800 && smaller < 4; ++i) {
    repaints.seen = QRegion();
    Clock::advance(AnimDriver::kLoopFrameMs);
    testsupport::settle(2);
    if (repaints.seen.isEmpty()) continue;
    ++steps;
    long area = 0;
    for (const QRect& r : repaints.seen) area += long(r.width()) * r.height();
    EXPECT_LE(area, whole);
    smaller += area < whole ? 1 : 0;
  }
  EXPECT_GE(smaller, 4) << steps << " steps";
  // (A blob's picture made at another place may differ from a fresh one by a level.)
  const QImage window =
      page.host.screen()->grabWindow(page.host.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  Aurora fresh(page.t, 0);
  fresh.resize(a.size());
  const QImage want = fresh.grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(window.size(), want.size());
  int off = 0;
  for (int y = 0; y < want.height(); y += 3)
    for (int x = 0; x < want.width(); x += 3)
      off += testsupport::near(window.pixel(x, y), QColor::fromRgb(want.pixel(x, y)), 2) ? 0 : 1;
  EXPECT_EQ(off, 0);
}

// The backdrop's blobs jump on the slow art's steps: a jump comes in the window update of the
// orbit's own step, never in one of its own between two of them.
TEST(OnboardingAuroraTest, BlobJumpsComeOnTheIllustrationsSteps) {
  Isolation iso;
  PageClock page;
  page.t->setRepaintOnTick(false);  // as the onboarding page has it
  page.host.resize(1280, 720);
  Aurora a(page.t, 0, &page.host);
  a.setGeometry(page.host.rect());
  OrbitHero hero(page.t, 300, &page.host);
  hero.setGeometry(40, 40, hero.sizeHint().width(), hero.sizeHint().height());
  page.host.show();
  page.t->start();
  Clock::advance(AnimDriver::kLoopFrameMs);  // the first picture
  testsupport::settle(3);
  testsupport::PaintCounter backdrop;
  a.installEventFilter(&backdrop);
  int jumps = 0, between = 0;
  for (int i = 0; i < 240; ++i) {  // 8 s
    backdrop.seen = QRegion();
    const double pose = hero.t();
    Clock::advance(AnimDriver::kLoopFrameMs);
    testsupport::settle(2);
    // The backdrop repainted beyond the orbit's box: a blob jumped.
    if ((backdrop.seen - hero.geometry()).isEmpty()) continue;
    ++jumps;
    between += hero.t() == pose ? 1 : 0;  // while the orbit stood
  }
  EXPECT_GE(jumps, 5);
  EXPECT_EQ(between, 0) << jumps << " jumps";
}

// The three blobs step together, so a loop of the backdrop in the real window repaints under half
// as often as when each blob jumped on its own, and still no blob jumps two grid points at once.
TEST(OnboardingAuroraTest, TheBlobsStepTogetherAGridPointAtATime) {
  Isolation iso;
  for (const QSizeF box : {QSizeF(1280, 720), QSizeF(480, 800), QSizeF(1920, 1080)}) {
    const auto still = auroraBlobs(0, box, auroraPalette(0), box.width());
    const auto grid = auroraGrid(still);
    const int every = auroraDriftEvery(box, grid);
    EXPECT_GT(every, 1) << box.width();
    EXPECT_EQ(kArtLoopSteps % every, 0);
    for (int k = 0; k + every < kArtLoopSteps; k += every) {
      const auto was = auroraBlobs(double(k) / kArtLoopSteps, box, {}, 0);
      const auto now = auroraBlobs(double(k + every) / kArtLoopSteps, box, {}, 0);
      for (size_t i = 0; i < grid.size(); ++i) {
        const QPointF a = was[i].centre / grid[i], b = now[i].centre / grid[i];
        EXPECT_LE(std::abs(std::round(b.x()) - std::round(a.x())), 1) << box.width() << " blob " << i;
        EXPECT_LE(std::abs(std::round(b.y()) - std::round(a.y())), 1) << box.width() << " blob " << i;
      }
    }
  }

  ShownBackdrop shown(false);  // as the onboarding page has it
  testsupport::PaintCounter backdrop;
  shown.aurora.installEventFilter(&backdrop);
  int jumps = 0;
  for (qint64 shown = 0; shown < 12'000; shown += AnimDriver::kLoopFrameMs) {  // one loop
    backdrop.paints = 0;
    Clock::advance(AnimDriver::kLoopFrameMs);
    testsupport::settle(2);
    jumps += backdrop.paints > 0 ? 1 : 0;
  }
  // Each on its own they jumped 38 times a loop.
  EXPECT_GE(jumps, 6);
  EXPECT_LE(jumps, 18);
}

TEST(OnboardingAuroraTest, SlideChangeGlidesThePaletteOver900Ms) {
  Isolation iso;
  EXPECT_EQ(auroraPalette(0).c1, argb(0xFFF7B39E));
  EXPECT_EQ(auroraPalette(2).c1, argb(0xFFBFD7EE));
  EXPECT_EQ(auroraPalette(5), auroraPalette(1));
  EXPECT_EQ(auroraPalette(-1), auroraPalette(3));

  PageClock page;
  Aurora a(page.t, 1, &page.host);
  a.resize(page.host.size());
  page.host.show();
  EXPECT_EQ(a.shownPalette(), auroraPalette(1));
  a.setSlide(2);
  const qint64 start = Clock::nowMs();
  testsupport::pumpUntil([&] { return Clock::nowMs() - start >= 450; }, 2000, 10000, 50);
  const AuroraPalette mid = a.shownPalette();
  const AuroraPalette from = auroraPalette(1), to = auroraPalette(2);
  EXPECT_TRUE(colorsNear(mid.c1, lerpColor(from.c1, to.c1, 0.5), 12)) << mid.c1.name().toStdString();
  EXPECT_FALSE(colorsNear(mid.c1, to.c1, 12));
  testsupport::pumpUntil([&] { return Clock::nowMs() - start >= 950; }, 2000, 10000, 50);
  EXPECT_EQ(a.shownPalette(), to);

  // Blob positions follow t at once; a wider window grows the blobs over the same glide.
  const auto blobs = auroraBlobs(0.25, QSizeF(400, 800), to, 400);
  EXPECT_NEAR(blobs[0].centre.x(), 0.91 * 400, 1e-9);
  EXPECT_NEAR(blobs[0].radius, 0.62 * 400, 1e-9);
  a.resize(600, 800);
  EXPECT_DOUBLE_EQ(a.shownRadiusWidth(), 480);
  testsupport::pumpUntil([&] { return a.shownRadiusWidth() == 600; }, 2000, 10000, 50);
  EXPECT_DOUBLE_EQ(a.shownRadiusWidth(), 600);
}

// ---------------------------------------------------------------------------------------------
// A sheet of renders: every illustration over the backdrop, at a few moments, in both languages.

TEST(OnboardingArtRenderTest, RendersEveryIllustration) {
  Isolation iso;
  AuthorsReset reset;
  PageClock page;
  for (int slide = 0; slide < 4; ++slide) {
    for (bool bn : {true, false}) {
      if (!bn && slide < 2) continue;  // no text in the first two
      for (double t : {0.0, 0.62}) {
        page.at(t);
        QWidget frame;
        frame.resize(460, 420);
        Aurora aurora(page.t, slide, &frame);
        aurora.setGeometry(frame.rect());
        Illustration* art = makeIllustration(slide, 300, bn, page.t, &frame);
        art->setGeometry(QRect(0, 30, 460, 360));
        const QImage img = artGrab(&frame);
        // Something is drawn in the middle, other than the backdrop.
        EXPECT_NE(img.pixelColor(230, 40 + int(art->naturalSize().height() / 3)), img.pixelColor(5, 5));
        testsupport::renderToPng(&frame, QStringLiteral("onboarding_art_%1_%2_%3")
                                             .arg(slide)
                                             .arg(bn ? QStringLiteral("bn") : QStringLiteral("en"))
                                             .arg(int(t * 100)));
      }
    }
  }
  // The full gallery with names, and a box too small for the seal: it shrinks to fit.
  BrandMedia::pdAuthors.set(authors(5));
  QWidget frame;
  frame.resize(460, 380);
  Aurora aurora(page.t, 1, &frame);
  aurora.setGeometry(frame.rect());
  AuthorGallery gallery(page.t, 300, &frame);
  gallery.setGeometry(QRect(0, 40, 460, 300));
  testsupport::renderToPng(&frame, QStringLiteral("onboarding_art_gallery_named"));
  HonorSeal seal(page.t, 300, true);
  seal.resize(200, 200);
  EXPECT_LT(seal.fitScale(), 1.0);
  EXPECT_NEAR(seal.fitScale(), std::min(200 / seal.naturalSize().width(), 200 / seal.naturalSize().height()),
              1e-9);
}

// ---------------------------------------------------------------------------------------------
// Plugged into the onboarding page

TEST(OnboardingArtInstallTest, PageFactoriesBuildTheArt) {
  Isolation iso;
  AuthorsReset reset;
  // The page's factories are global: put back what was there.
  const auto illustrations = OnboardingScreen::illustrationFactory();
  const auto backdrops = OnboardingScreen::backdropFactory();
  installOnboardingArt();
  PageClock page;
  struct Case {
    int slide;
    bool bengali;
    const char* className;
  };
  for (const Case& c :
       {Case{0, true, "onboarding::art::OrbitHero"}, Case{1, true, "onboarding::art::AuthorGallery"},
        Case{2, false, "onboarding::art::ReaderShowcase"}, Case{3, true, "onboarding::art::HonorSeal"},
        Case{7, true, "onboarding::art::HonorSeal"}}) {
    std::unique_ptr<QWidget> w(OnboardingScreen::illustrationFactory()({page.t, c.slide, 260, c.bengali}));
    ASSERT_TRUE(w);
    EXPECT_STREQ(w->metaObject()->className(), c.className);
    auto* art = qobject_cast<Illustration*>(w.get());
    ASSERT_TRUE(art);
    EXPECT_DOUBLE_EQ(art->artSize(), 260);
    if (auto* r = qobject_cast<ReaderShowcase*>(art)) {
      EXPECT_FALSE(r->bengali());
      EXPECT_EQ(r->chipLabels().first(), QStringLiteral("Text size"));
    }
  }
  // The backdrop follows the page's slide.
  Notifier<int> slide(1);
  std::unique_ptr<QWidget> b(OnboardingScreen::backdropFactory()(page.t, slide));
  auto* aurora = qobject_cast<Aurora*>(b.get());
  ASSERT_TRUE(aurora);
  EXPECT_EQ(aurora->slide(), 1);
  slide.set(3);
  EXPECT_EQ(aurora->slide(), 3);
  OnboardingScreen::illustrationFactory() = illustrations;
  OnboardingScreen::backdropFactory() = backdrops;
}

}  // namespace onboarding::art
