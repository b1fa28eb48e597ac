// The shared animation ticker against real windows: it sleeps (no timer at all) while no running
// driver is on screen, wakes when its window is shown and exposed again without replaying the time
// it slept, and a tick repaints what reads the driver even when the owner is covered by it. Frames
// are taken from the window's buffer after the event loop painted it.
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QWindow>
#include <gtest/gtest.h>
#include <functional>
#include <vector>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "support/pixels.h"
#include "support/test_support.h"
#include "widgets/lux/lux_kit_fx.h"

namespace {

void step(qint64 ms) {
  for (qint64 done = 0; done < ms; done += 10) {
    QCoreApplication::processEvents();
    Clock::advance(std::min<qint64>(10, ms - done));
  }
  QCoreApplication::processEvents();
}

QImage onScreen(QWidget* top) {
  QCoreApplication::processEvents();
  return top->screen()->grabWindow(top->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

class AnimTickerTest : public ::testing::Test {
 protected:
  void SetUp() override { AnimDriver::setAnimationsDisabled(false); }
  testsupport::Isolation iso;
};

TEST_F(AnimTickerTest, AHiddenWindowStopsTheTickerAndResumesWithoutAJump) {
  QWidget top;
  top.resize(200, 200);
  top.show();
  QCoreApplication::processEvents();
  ASSERT_TRUE(top.windowHandle()->isExposed());
  AnimDriver d(&top, 10'000, AnimDriver::Mode::Repeat);
  d.start();
  EXPECT_TRUE(AnimDriver::tickerArmed());
  step(200);
  const qint64 shownTime = d.elapsed();
  EXPECT_GE(shownTime, 150);

  // Hidden: the ticker sleeps, and wakes when the window is shown and exposed again.
  top.hide();
  step(50);
  EXPECT_FALSE(AnimDriver::tickerArmed());
  const qint64 hidden = d.elapsed();
  step(1000);
  EXPECT_EQ(d.elapsed(), hidden);
  top.show();
  step(100);
  EXPECT_TRUE(AnimDriver::tickerArmed());
  EXPECT_GE(d.elapsed(), hidden + 60);
  EXPECT_LE(d.elapsed(), hidden + 140);
  d.stop();
  EXPECT_FALSE(AnimDriver::tickerArmed());
}

// A page whose driver is read by an opaque child filling it: a repaint of the page alone would
// reach nothing on screen.
class CoveredOwner : public QWidget {
 public:
  class Layer : public QWidget {
   public:
    Layer(AnimDriver* d, QWidget* parent) : QWidget(parent), d_(d) { setAttribute(Qt::WA_OpaquePaintEvent); }

   protected:
    void paintEvent(QPaintEvent*) override {
      QPainter p(this);
      p.fillRect(rect(), QColor::fromHsvF(d_->value(), 0.8, 0.9));
    }
    AnimDriver* d_;
  };
  CoveredOwner() : d(new AnimDriver(this, 4000)), layer(new Layer(d, this)) {
    resize(120, 120);
    layer->setGeometry(rect());
  }
  AnimDriver* d;
  Layer* layer;
};

TEST_F(AnimTickerTest, LoopsAreServedAtHalfTheRateOfAOneOffMotionAndBackWhenItEnds) {
  QWidget top;
  top.resize(100, 100);
  top.show();
  QCoreApplication::processEvents();
  ASSERT_TRUE(top.windowHandle()->isExposed());
  AnimDriver loop(&top, 10'000, AnimDriver::Mode::Repeat);
  int loopTicks = 0;
  loop.watch(&top, [&]() { ++loopTicks; });
  loop.start();
  const auto ticksOver = [&](qint64 ms) {
    const int before = loopTicks;
    for (qint64 t = 0; t < ms; ++t) Clock::advance(1);
    return loopTicks - before;
  };
  EXPECT_EQ(ticksOver(330), 10);

  AnimDriver fade(&top, 330, AnimDriver::Mode::Once);
  fade.start();
  EXPECT_NEAR(ticksOver(320), 20, 1);  // the loop moves on every tick, too
  EXPECT_TRUE(fade.isRunning());
  ticksOver(40);
  EXPECT_FALSE(fade.isRunning());
  ticksOver(40);  // the first tick after the end falls back
  EXPECT_EQ(ticksOver(330), 10);
}

TEST_F(AnimTickerTest, ASlowDriftBesideAFasterLoopMovesAtItsOwnRateAndKeepsItsTime) {
  QWidget top;
  top.resize(100, 100);
  top.show();
  QCoreApplication::processEvents();
  ASSERT_TRUE(top.windowHandle()->isExposed());
  AnimDriver pulse(&top, 10'000, AnimDriver::Mode::Repeat);
  AnimDriver drift(&top, 10'000, AnimDriver::Mode::Repeat);
  drift.setFrameMs(66);
  drift.setProperty("animOwnRate", true);
  int pulseTicks = 0, driftTicks = 0;
  pulse.watch(&top, [&]() { ++pulseTicks; });
  drift.watch(&top, [&]() { ++driftTicks; });
  pulse.start();
  drift.start();
  for (qint64 t = 0; t < 660; ++t) Clock::advance(1);
  EXPECT_EQ(pulseTicks, 20);
  EXPECT_NEAR(driftTicks, 10, 1);
  // Its frames are fewer, its time is the same.
  EXPECT_NEAR(drift.elapsed(), pulse.elapsed(), 66);
  EXPECT_NE(drift.value(), 0.0);
}

// A page's build holds the event loop: the ticker's tick after it comes long after the one before,
// and a motion the build started must still show its start on its first frame, beside loops the
// ticker already serves or alone, with the build busy before the start or after it.
TEST(AnimTickerHeldLoop, AMotionStartedDuringALongBuildShowsItsStartOnItsFirstFrame) {
  testsupport::Isolation iso(false);
  AnimDriver::setAnimationsDisabled(false);
  QWidget top;
  top.resize(100, 100);
  top.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
  struct Case {
    const char* name;
    bool beside;  // an ambient loop keeps the ticker running
    int busyBeforeMs;
    int busyAfterMs;
  };
  for (const Case& c : {Case{"beside a loop, busy before the start", true, 300, 0},
                        Case{"beside a loop, busy after the start", true, 0, 300},
                        Case{"alone, busy after the start", false, 0, 300}}) {
    SCOPED_TRACE(c.name);
    AnimDriver loop(&top, 10'000, AnimDriver::Mode::Repeat);
    if (c.beside) {
      loop.start();
      ASSERT_TRUE(testsupport::waitRealTime([&]() { return loop.elapsed() > 0; }));
    }
    // The build's own work: no event is handled meanwhile.
    QThread::msleep(c.busyBeforeMs);
    AnimDriver entrance(&top, 250, AnimDriver::Mode::Once);
    qint64 firstStep = -1;
    entrance.onTick([&]() {
      if (firstStep < 0) firstStep = entrance.elapsed();
    });
    entrance.start();
    QThread::msleep(c.busyAfterMs);
    ASSERT_TRUE(testsupport::waitRealTime([&]() { return firstStep >= 0; }));
    EXPECT_LE(firstStep, AnimDriver::kFrameMs);
    EXPECT_TRUE(entrance.isRunning());
  }
}

TEST_F(AnimTickerTest, AVisibleWidgetInAWindowThatIsNotOnScreenDoesNotTick) {
  // Visible as far as the widget knows (as an unmapped or minimised window's widgets stay), but
  // its window is not exposed.
  QWidget top;
  top.setAttribute(Qt::WA_DontShowOnScreen);
  top.resize(200, 200);
  top.show();
  QCoreApplication::processEvents();
  ASSERT_TRUE(top.isVisible());
  ASSERT_FALSE(top.windowHandle() && top.windowHandle()->isExposed());
  AnimDriver d(&top, 10'000, AnimDriver::Mode::Repeat);
  d.start();
  EXPECT_FALSE(AnimDriver::tickerArmed());
  step(1000);
  EXPECT_EQ(d.elapsed(), 0);
  EXPECT_FALSE(AnimDriver::tickerArmed());
}

TEST_F(AnimTickerTest, ATickRepaintsTheWidgetsThatReadTheDriverWhenTheOwnerIsCovered) {
  CoveredOwner page;
  page.show();
  page.d->start();
  step(100);
  const QImage a = onScreen(&page);
  step(1000);
  const QImage b = onScreen(&page);
  EXPECT_NE(a.pixel(60, 60), b.pixel(60, 60));
  EXPECT_TRUE(page.d->readers().contains(page.layer));
}

TEST_F(AnimTickerTest, TheAmbientGlowsMoveOnScreenUnderStillContent) {
  auto* content = new QWidget;
  content->setAttribute(Qt::WA_TranslucentBackground);
  LuxAmbient page(LuxColors(true), content);
  page.resize(600, 600);
  page.show();
  step(100);
  const QImage a = onScreen(&page);
  step(4000);
  const QImage b = onScreen(&page);
  // The accent glow at the top-left corner has drifted.
  int changed = 0;
  for (int y = 0; y < 260; y += 4)
    for (int x = 0; x < 260; x += 4)
      if (a.pixel(x, y) != b.pixel(x, y)) ++changed;
  EXPECT_GT(changed, 200);
}

// A square whose shade follows its driver, counting its paints.
class ShadeSquare : public QWidget {
 public:
  explicit ShadeSquare(QWidget* parent) : QWidget(parent), d(new AnimDriver(this, 2000)) {
    setGeometry(0, 0, 40, 40);
  }
  AnimDriver* d;
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    ++paints;
    QPainter(this).fillRect(rect(), QColor::fromHsvF(0.6, 1.0, 0.2 + 0.7 * d->value()));
  }
};

TEST_F(AnimTickerTest, AWidgetScrolledOutOfSightKeepsItsTimeAndShowsItsFrameWhenBack) {
  QWidget top;
  top.resize(200, 200);
  auto* view = new QWidget(&top);  // a list's viewport
  view->setGeometry(0, 0, 200, 100);
  auto* square = new ShadeSquare(view);
  top.show();
  square->d->start();
  step(100);
  const int paints = square->paints;
  ASSERT_GT(paints, 0);
  square->move(0, 150);  // below the viewport's edge
  step(50);
  const int hidden = square->paints;
  step(500);
  EXPECT_EQ(square->paints, hidden);
  EXPECT_GE(square->d->elapsed(), 600);  // time passed all the same
  square->move(0, 20);
  step(20);
  EXPECT_GT(square->paints, hidden);
  const double v = square->d->peek();
  const QColor want = QColor::fromHsvF(0.6, 1.0, 0.2 + 0.7 * v);
  EXPECT_TRUE(testsupport::near(onScreen(&top).pixel(20, 40), want, 6));
}

// At rest a page often shows only loops that move on the slow loops' shared step: the ticker then
// comes once a step, never between two of their frames; a loop served every 33 ms beside them
// brings its rate back while it runs, as does a slow loop whose steps fall between theirs, and the
// slow loops keep their rate and their time throughout.
TEST_F(AnimTickerTest, SlowLoopsAloneWakeTheTickerOnlyOnTheirSteps) {
  QWidget top;
  top.resize(100, 100);
  top.show();
  QCoreApplication::processEvents();
  ASSERT_TRUE(top.windowHandle()->isExposed());
  AnimDriver ring(&top, 7'000, AnimDriver::Mode::Repeat);
  AnimDriver glyph(&top, 8'000, AnimDriver::Mode::Repeat);
  int ringSteps = 0, glyphSteps = 0;
  ring.watch(&top, [&]() { ++ringSteps; });
  glyph.watch(&top, [&]() { ++glyphSteps; });
  for (AnimDriver* d : {&ring, &glyph}) {
    d->setOwnRate(AnimDriver::kSlowLoopFrameMs);
    d->start();
  }
  const auto over = [](qint64 ms) {
    for (qint64 t = 0; t < ms; ++t) Clock::advance(1);
  };
  over(200);
  EXPECT_EQ(AnimDriver::tickerIntervalMs(), AnimDriver::kSlowLoopFrameMs);
  int ring0 = ringSteps, glyph0 = glyphSteps;
  over(10 * AnimDriver::kSlowLoopFrameMs);
  EXPECT_EQ(ringSteps - ring0, 10);
  EXPECT_EQ(glyphSteps - glyph0, 10);

  AnimDriver pulse(&top, 10'000, AnimDriver::Mode::Repeat);
  pulse.start();
  over(100);
  EXPECT_EQ(AnimDriver::tickerIntervalMs(), AnimDriver::kLoopFrameMs);
  ring0 = ringSteps;
  over(10 * AnimDriver::kSlowLoopFrameMs);
  EXPECT_NEAR(ringSteps - ring0, 10, 1);

  pulse.stop();
  over(200);
  EXPECT_EQ(AnimDriver::tickerIntervalMs(), AnimDriver::kSlowLoopFrameMs);
  // A slow loop whose steps fall between theirs (100 ms) keeps the 33 ms ticks while it runs.
  AnimDriver drift(&top, 10'000, AnimDriver::Mode::Repeat);
  drift.setOwnRate(100);
  drift.start();
  over(200);
  EXPECT_EQ(AnimDriver::tickerIntervalMs(), AnimDriver::kLoopFrameMs);
  drift.stop();
  over(200);
  EXPECT_EQ(AnimDriver::tickerIntervalMs(), AnimDriver::kSlowLoopFrameMs);
  const qint64 ran = 200 + 10 * AnimDriver::kSlowLoopFrameMs + 100 + 10 * AnimDriver::kSlowLoopFrameMs + 600;
  EXPECT_NEAR(ring.elapsed(), ran, AnimDriver::kSlowLoopFrameMs);
  EXPECT_NEAR(glyph.elapsed(), ran, AnimDriver::kSlowLoopFrameMs);
}

// A driver asleep out of sight wakes whatever brings it into sight: its window growing over it,
// the widget it sits in moving, or its own move; moves of widgets it does not sit in leave it asleep.
TEST_F(AnimTickerTest, ASleepingDriverWakesWhenAnythingItSitsInBringsItIntoSight) {
  struct Case {
    const char* name;
    std::function<void(QWidget* top, QWidget* holder, QWidget* owner)> bring;
  };
  const std::vector<Case> cases{
      {"its window grows", [](QWidget* top, QWidget*, QWidget*) { top->resize(200, 300); }},
      {"its holder moves", [](QWidget*, QWidget* holder, QWidget*) { holder->move(0, -200); }},
      {"it moves", [](QWidget*, QWidget*, QWidget* owner) { owner->move(10, 20); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget top;
    top.resize(200, 100);
    auto* holder = new QWidget(&top);  // a list's content, taller than the window
    holder->setGeometry(0, 0, 200, 400);
    auto* owner = new QWidget(holder);
    owner->setGeometry(10, 250, 40, 40);
    auto* beside = new QWidget(&top);
    beside->setGeometry(0, 0, 20, 20);
    top.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(top.windowHandle()->isExposed());
    AnimDriver d(owner, 10'000, AnimDriver::Mode::Repeat);
    d.setSleepsOutOfSight(true);
    d.start();
    step(100);
    ASSERT_TRUE(d.isAsleep());
    beside->move(5, 5);
    beside->resize(30, 30);
    step(100);
    EXPECT_TRUE(d.isAsleep());
    const qint64 slept = d.elapsed();
    c.bring(&top, holder, owner);
    step(100);
    EXPECT_FALSE(d.isAsleep());
    EXPECT_GT(d.elapsed(), slept);
  }
}

}  // namespace
