// The certificate screens' animations: the level bar's painter at its edges, the sparkles' lives and
// their fixed scatter, the glow's frames at two times, and the press effect's cancel.
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QLabel>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <random>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "widgets/certificate/cert_motion.h"
#include "support/pixels.h"
#include "support/test_support.h"

namespace {

QImage flowImage(double progress, double phase, int w = 300) {
  QImage img(w, 16, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::black);
  QPainter p(&img);
  certmotion::paintFlow(p, QSizeF(w, 16), progress, phase);
  return img;
}

// Whether the pixel is the fill's gold (strong red, low blue).
bool goldAt(const QImage& img, int x, int y) {
  const QColor c = img.pixelColor(x, y);
  return c.red() > 150 && c.red() - c.blue() > 90;
}

// A 300×200 window filled by the card's breathing glow, shown and settled.
struct BreathingHost {
  BreathingHost() {
    host.resize(300, 200);
    glow->setGeometry(0, 0, 300, 200);
    host.show();
    testsupport::settle(4, 1);
  }
  QWidget host;
  certmotion::GoldBreath* glow = new certmotion::GoldBreath(&host);
};

}  // namespace

TEST(CertMotion, FlowBarFillAndKnobAtTheEdges) {
  // Nothing: only the track.
  const QImage none = flowImage(0, 0.3);
  for (int x = 2; x < 298; x += 7) EXPECT_FALSE(goldAt(none, x, 8)) << x;
  // 1 % of 300 is less than the 10 minimum: a fill 10 wide with the knob's core at its end.
  const QImage tiny = flowImage(0.01, 0);
  EXPECT_TRUE(testsupport::near(tiny.pixel(5, 8), QColor(0xFF, 0xF3, 0xC4), 12));  // the core at (5, 8)
  for (int x = 30; x < 298; x += 9) EXPECT_FALSE(goldAt(tiny, x, 8)) << x;
  // Above 1 the bar is full.
  const QImage full = flowImage(1.7, 0.5);
  EXPECT_TRUE(goldAt(full, 150, 12));
  EXPECT_TRUE(goldAt(full, 280, 12)) << full.pixelColor(280, 12).name().toStdString();
  // The phase moves the stripes: two phases differ inside the fill.
  EXPECT_GT(testsupport::pixelsApart(flowImage(0.8, 0.1), flowImage(0.8, 0.4), 8), 40);
}

TEST(CertMotion, SparklesLiveAfterTheirDelayAndScatterTheSameWay) {
  const QList<certmotion::Sparkle>& pts = certmotion::_pts();
  ASSERT_EQ(pts.size(), 22);
  for (const certmotion::Sparkle& s : pts) {
    EXPECT_GE(s.x, 0);
    EXPECT_LT(s.x, 1);
    EXPECT_GE(s.s, 0.25);
    EXPECT_LT(s.s, 0.85);
    EXPECT_GE(s.d, 0);
    EXPECT_LT(s.d, 0.6);
  }
  // The scatter is fixed: the generator is seeded per point (i · 97 + 13).
  std::mt19937 g(13);
  EXPECT_DOUBLE_EQ(pts[0].x, double(g()) / 4294967296.0);

  QImage img(400, 300, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&img);
  auto alive = [&](double t) { return certmotion::paintSparkles(p, img.size(), t); };
  EXPECT_EQ(alive(0), 0);
  EXPECT_EQ(alive(1.0), 0);  // after the run nothing is left
  // A sparkle is drawn only while its own 40 % of the run lasts: after its delay d, before d + 0.4
  // (so one delayed by 0.6 shows only in the last 40 %).
  for (double t = 0.01; t < 1.0; t += 0.02) {
    int expected = 0;
    for (const certmotion::Sparkle& s : pts)
      if (t > s.d && t < s.d + 0.4) ++expected;
    EXPECT_EQ(alive(t), expected) << t;
  }
  EXPECT_GT(alive(0.3), 0);
}

TEST(CertMotion, GlowBreathesBetweenTwoTimes) {
  testsupport::Isolation iso;
  BreathingHost b;
  QWidget& host = b.host;
  certmotion::GoldBreath* glow = b.glow;
  const QImage first = testsupport::rendered(&host);
  const double t0 = glow->t();
  testsupport::pumpUntil([&]() { return std::abs(glow->t() - t0) > 0.3; }, 5000, 5000);
  const QImage later = testsupport::rendered(&host);
  EXPECT_GT(std::abs(glow->t() - t0), 0.3);
  EXPECT_GT(testsupport::pixelsApart(first, later, 3), 500);
  // The centre is warm gold over white.
  const QColor centre = later.pixelColor(150, 100);
  EXPECT_GT(centre.red(), centre.blue() + 30);
}

// A tick of the burst repaints only where a sparkle was or is, never the whole stage under it, and
// the window then shows what a fresh render of the stage shows, to the last frame (none left).
TEST(CertMotion, SparkleTicksRepaintOnlyTheSparklesBoxes) {
  testsupport::Isolation iso;
  QWidget host;
  host.resize(400, 300);
  testsupport::fillBackground(&host, Qt::white);
  auto* sparkles = new certmotion::Sparkles(&host);
  sparkles->setGeometry(host.rect());
  host.show();
  testsupport::settle(4, 1);
  testsupport::PaintCounter under;
  host.installEventFilter(&under);
  const auto sameAsFresh = [&host]() {
    const QImage window =
        host.screen()->grabWindow(host.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage fresh = host.grab().toImage().convertToFormat(QImage::Format_RGB32);
    return window.size() == fresh.size() && testsupport::pixelsApart(window, fresh, 2) == 0;
  };
  int ticks = 0;
  const long whole = long(host.width()) * host.height();
  while (sparkles->t() < 1 && ticks < 400) {
    const double was = sparkles->t();
    under.seen = QRegion();
    Clock::advance(AnimDriver::kFrameMs);
    testsupport::settle(2);
    ++ticks;
    const QRegion boxes =
        certmotion::sparklesArea(host.size(), was) + certmotion::sparklesArea(host.size(), sparkles->t());
    EXPECT_TRUE((under.seen - boxes).isEmpty()) << "tick " << ticks;
    long area = 0;
    for (const QRect& r : under.seen) area += long(r.width()) * r.height();
    EXPECT_LT(area, whole / 4) << "tick " << ticks;
    if (ticks % 40 == 20) {
      EXPECT_TRUE(sameAsFresh()) << "tick " << ticks;
    }
  }
  EXPECT_GE(sparkles->t(), 1.0);
  EXPECT_GT(ticks, 100);  // 3.6 s at 60 a second
  EXPECT_TRUE(sameAsFresh());
}

// A breath step comes on every other one of the slow loops' shared ticks of the app clock (where
// the page's glows step too), never on a tick between them.
TEST(CertMotion, GlowBreathStepsOnEveryOtherSlowTick) {
  testsupport::Isolation iso;
  BreathingHost b;
  certmotion::GoldBreath* glow = b.glow;
  Clock::advance(AnimDriver::kLoopFrameMs);  // the first frame, shown at once
  testsupport::settle(2);
  int steps = 0, offSlot = 0;
  qint64 slot = Clock::nowMs() / certmotion::GoldBreath::kStepMs;
  for (int i = 0; i < 60; ++i) {  // 2 s
    const double before = glow->t();
    Clock::advance(AnimDriver::kLoopFrameMs);
    testsupport::settle(2);
    const qint64 now = Clock::nowMs() / certmotion::GoldBreath::kStepMs;
    if (glow->t() != before) {
      ++steps;
      offSlot += now == slot ? 1 : 0;
    }
    slot = now;
  }
  EXPECT_GE(steps, 14);
  EXPECT_LE(steps, 16);
  EXPECT_EQ(offSlot, 0);
}

TEST(CertMotion, TapCancelledByDraggingAwayDoesNothing) {
  testsupport::Isolation iso;
  QWidget host;
  host.resize(300, 200);
  int taps = 0;
  auto* tap = new certmotion::Tap(
      new QLabel(QStringLiteral("tile")), [&]() { ++taps; }, &host);
  tap->setGeometry(10, 10, 120, 60);
  host.show();
  testsupport::settle(2, 1);

  QTest::mousePress(tap, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_TRUE(tap->pressed());
  testsupport::pumpUntil([&]() { return tap->childOpacity() < 0.83; }, 2000, 2000);
  EXPECT_NEAR(tap->childOpacity(), 0.82, 0.01);
  QMouseEvent away(QEvent::MouseMove, QPointF(200, 150), tap->mapToGlobal(QPointF(200, 150)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(tap, &away);
  QTest::mouseRelease(tap, Qt::LeftButton, {}, QPoint(200, 150));
  EXPECT_FALSE(tap->pressed());
  testsupport::pumpUntil([&]() { return tap->childOpacity() >= 1; }, 2000, 2000);
  EXPECT_DOUBLE_EQ(tap->childOpacity(), 1.0);
  EXPECT_EQ(taps, 0);

  QTest::mouseClick(tap, Qt::LeftButton, {}, QPoint(30, 30));
  EXPECT_EQ(taps, 1);
}
