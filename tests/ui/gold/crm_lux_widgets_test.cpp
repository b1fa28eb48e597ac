// Widgets and animated effects of the gold dashboard kit: change pills, avatars, tiles, bars,
// chips, buttons, the search field, the page frame, the staggered entrance and the looping effects.
#include <gtest/gtest.h>

#include <QBackingStore>
#include <QHBoxLayout>
#include <QImage>
#include <QPaintEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/box_paint.h"
#include "core/ui/curves.h"
#include "core/ui/lifted_face.h"
#include "core/ui/motion.h"
#include "core/ui/navigator.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "core/ui/scroll_list.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "widgets/gold/gold_kit.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/icons/category_icons.h"

namespace crm_lux {

namespace {

using testsupport::near;
using testsupport::rendered;
using testsupport::swatch;

using testsupport::u8;

// First row from the top holding a reddish pixel (red, or red faded over white) in column x; -1
// when none.
int topRedRow(const QImage& img, int x) {
  for (int y = 0; y < img.height(); ++y) {
    const QColor c = QColor::fromRgba(img.pixel(x, y));
    if (c.red() > 200 && c.green() < c.red() - 60 && c.blue() < c.red() - 60) return y;
  }
  return -1;
}

// Virtual time, motion on, and the look put back afterwards.
class CrmLuxWidgets : public ::testing::Test {
 protected:
  void SetUp() override {
    // Restarts the shared ticker, which a clock reset from an earlier test may have left waiting.
    AnimDriver::setAnimationsDisabled(true);
    AnimDriver::setAnimationsDisabled(false);
  }
  testsupport::Isolation iso_;
};

}  // namespace

// ---- change pill ----

TEST(CrmLuxDelta, LookTable) {
  using T = LuxDelta::Tone;
  struct Case {
    double value;
    double previous;
    bool inverse;
    const char* text;
    T tone;
  };
  const Case cases[] = {
      {120, 100, false, "▲ ২০%", T::Good},
      {80, 100, false, "▼ ২০%", T::Bad},
      {80, 100, true, "▼ ২০%", T::Good},
      {120, 100, true, "▲ ২০%", T::Bad},
      {100.4, 100, false, "＝ একই", T::Muted},
      {100, 100, true, "＝ একই", T::Muted},
      {100.6, 100, false, "▲ ১%", T::Good},
      {99.5, 100, false, "▼ ১%", T::Bad},  // half rounds away
      {5, 0, false, "নতুন", T::Muted},
      {0, 0, false, "—", T::Muted},
      {-4, 0, false, "—", T::Muted},
      {3, -7, false, "নতুন", T::Muted},
      {0, 100, false, "▼ ১০০%", T::Bad},
      {2500, 1000, false, "▲ ১৫০%", T::Good},
      {std::nan(""), 100, false, "—", T::Muted},
      // A rate against the previous rate, fractions kept: 42.6 against 42.4 is the same.
      {42.6, 42.4, false, "＝ একই", T::Muted},
      {42.6, 40.4, false, "▲ ৫%", T::Good},
      {0.4, 0.2, false, "▲ ১০০%", T::Good},
      {5, std::nan(""), false, "নতুন", T::Muted},
  };
  for (const Case& c : cases) {
    const LuxDelta::Look look = LuxDelta::lookOf(c.value, c.previous, c.inverse);
    EXPECT_EQ(look.text, u8(c.text)) << c.value << " / " << c.previous;
    EXPECT_EQ(look.tone, c.tone) << c.value << " / " << c.previous << " inverse " << c.inverse;
  }
  for (bool dark : {true, false}) {
    const Lux lux(dark);
    EXPECT_EQ(LuxDelta::colorOf(T::Good, lux), lux.green());
    EXPECT_EQ(LuxDelta::colorOf(T::Bad, lux), lux.red());
    EXPECT_EQ(LuxDelta::colorOf(T::Muted, lux), lux.muted());
  }
}

// ---- avatar ----

TEST(CrmLuxAvatar, LetterIsTheFirstUserPerceivedCharacter) {
  EXPECT_EQ(LuxAvatar::letterOf(Json()), "?");
  EXPECT_EQ(LuxAvatar::letterOf(Json("   ")), "?");
  EXPECT_EQ(LuxAvatar::letterOf(Json("")), "?");
  EXPECT_EQ(LuxAvatar::letterOf(Json("পাঠক")), u8("প"));
  EXPECT_EQ(LuxAvatar::letterOf(Json("  রহিম ")), u8("র"));
  EXPECT_EQ(LuxAvatar::letterOf(Json(42)), "4");
  EXPECT_EQ(LuxAvatar::letterOf(Json("ana")), "a");
  // Characters of more than one UTF-16 unit stay whole: a flag, an emoji with a skin tone.
  EXPECT_EQ(LuxAvatar::letterOf(Json("🇧🇩 দল")), u8("🇧🇩"));
  EXPECT_EQ(LuxAvatar::letterOf(Json("👍🏽ok")), u8("👍🏽"));
  // A vowel sign that takes its own place is not part of the letter; a mark on the letter is.
  EXPECT_EQ(LuxAvatar::letterOf(Json("কিশোর")), u8("ক"));
  EXPECT_EQ(LuxAvatar::letterOf(Json("সুমাইয়া")), u8("সু"));
  EXPECT_EQ(LuxAvatar::letterOf(Json("👩‍💻 কোডার")), u8("👩‍💻"));
  EXPECT_EQ(LuxAvatar::letterOf(Json("é")), u8("é"));
}

// ---- entrance ----

TEST_F(CrmLuxWidgets, RevealDelaysByIndexUpToTen) {
  struct Case {
    int index;
    qint64 delay;
  };
  for (const Case c : {Case{0, 0}, Case{3, 210}, Case{10, 700}, Case{25, 700}, Case{-4, 0}}) {
    EXPECT_EQ(LuxReveal::delayFor(c.index), c.delay) << c.index;
    LuxReveal reveal(swatch(Qt::red, 40, 20), c.index);
    EXPECT_EQ(reveal.driver(), nullptr);  // nothing is made before it is shown
    reveal.show();
    ASSERT_NE(reveal.driver(), nullptr);
    if (c.delay > 0) {
      Clock::advance(c.delay - 1);
      EXPECT_FALSE(reveal.hasStarted()) << c.index;
      EXPECT_EQ(reveal.value(), 0.0);
      Clock::advance(1);
    }
    EXPECT_TRUE(reveal.hasStarted()) << c.index;
    Clock::advance(LuxReveal::kRunMs + 50);
    EXPECT_EQ(reveal.value(), 1.0) << c.index;
  }
}

// A slide starts at once and comes in sideways: nothing lower, nothing later.
TEST_F(CrmLuxWidgets, ASlideFadesInFromTheRightAtOnce) {
  const auto leftRedColumn = [](const QImage& img, int y) {
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = QColor::fromRgba(img.pixel(x, y));
      if (c.red() > 200 && c.green() < c.red() - 60 && c.blue() < c.red() - 60) return x;
    }
    return -1;
  };
  QWidget host;
  host.resize(120, 40);
  auto* reveal = new LuxReveal(swatch(Qt::red, 60, 20), LuxReveal::Slide{QPointF(18, 0), 520}, &host);
  reveal->setGeometry(10, 10, 60, 20);
  host.show();
  EXPECT_TRUE(reveal->hasStarted());
  EXPECT_EQ(leftRedColumn(rendered(&host), 20), -1);
  Clock::advance(130);
  const double v = reveal->value();
  EXPECT_NEAR(v, curves::apply(curves::easeOutCubic(), 130.0 / 520), 0.06);
  EXPECT_NEAR(reveal->shift().x(), 18 * (1 - v), 1e-9);
  EXPECT_EQ(reveal->shift().y(), 0.0);
  const QImage mid = rendered(&host);
  EXPECT_NEAR(leftRedColumn(mid, 20), 10 + (1 - v) * 18, 1.5);
  EXPECT_EQ(topRedRow(mid, 40), 10);  // not lowered
  Clock::advance(520);
  EXPECT_EQ(reveal->value(), 1.0);
  EXPECT_EQ(reveal->graphicsEffect(), nullptr);
  EXPECT_EQ(leftRedColumn(rendered(&host), 20), 10);
}

TEST_F(CrmLuxWidgets, RevealFadesInWhileRisingIntoPlace) {
  QWidget host;
  host.resize(60, 80);
  auto* reveal = new LuxReveal(swatch(Qt::red, 60, 20), 0, &host);
  reveal->setGeometry(0, 10, 60, 20);
  host.show();
  // Shown at once: invisible, 22 below its place.
  EXPECT_EQ(topRedRow(rendered(&host), 30), -1);
  Clock::advance(160);
  const double v = reveal->value();
  EXPECT_GT(v, 0.3);
  EXPECT_LT(v, 0.9);
  EXPECT_NEAR(v, curves::apply(curves::easeOutCubic(), 160.0 / 700), 0.06);
  const QImage mid = rendered(&host);
  const int row = topRedRow(mid, 30);
  EXPECT_NEAR(row, 10 + (1 - v) * LuxReveal::kRise, 1.5);
  const QColor faded = QColor::fromRgb(mid.pixel(30, row + 5));
  EXPECT_NEAR(faded.green(), 255 * (1 - v), 8);  // red at opacity v over white
  Clock::advance(700);
  EXPECT_EQ(reveal->value(), 1.0);
  EXPECT_EQ(reveal->graphicsEffect(), nullptr);  // in place, drawn straight
  const QImage done = rendered(&host);
  EXPECT_EQ(topRedRow(done, 30), 10);
  EXPECT_TRUE(near(done.pixel(30, 15), QColor(Qt::red), 0));
}

TEST_F(CrmLuxWidgets, RevealRemovedBeforeItsDelayNeverStarts) {
  auto* reveal = new LuxReveal(swatch(Qt::red, 40, 20), 8);
  reveal->show();
  QPointer<AnimDriver> a = reveal->driver();
  ASSERT_TRUE(a);
  Clock::advance(300);
  EXPECT_FALSE(a->isRunning());
  delete reveal;
  EXPECT_FALSE(a);
  Clock::advance(1000);  // the delayed start finds nothing to run and raises nothing
  EXPECT_EQ(AnimDriver::activeCount(), 0);
}

// A chosen chip risen into place at the top of a list cell (no room of its own above it) glows past
// the cell's top edge too: the backdrop that paints its glow repaints all the glow's room once the
// rise ends. With motion reduced the backdrop never steps again, so what that repaint left out
// would stay out. Read from the window as last flushed, not from a fresh render.
TEST_F(CrmLuxWidgets, AChipRisenIntoPlaceGlowsAboveTheTopOfItsCell) {
  ThemeNotifier::isDarkMode.set(true);
  MotionSettings::disableAnimations.set(true);
  auto* content = new QWidget;
  content->setAttribute(Qt::WA_TranslucentBackground);
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  auto* above = new QWidget;  // the cell before: a note, say, see-through in its margins
  above->setFixedHeight(60);
  col->addWidget(above);
  auto* cell = new QWidget;
  auto* cellLay = new QVBoxLayout(cell);
  cellLay->setContentsMargins(20, 0, 20, 0);
  auto* chip = new LuxChip(
      u8("পাঠক"), true, [] {}, QColor(Qt::red));
  auto* row = new QWidget;
  auto* rowLay = new QHBoxLayout(row);
  rowLay->setContentsMargins(0, 0, 0, 0);
  rowLay->addWidget(chip);
  rowLay->addStretch(1);
  auto* reveal = new LuxReveal(row, 0);
  cellLay->addWidget(reveal);
  col->addWidget(cell);
  col->addStretch(1);
  LuxBackdrop backdrop(content);
  backdrop.resize(400, 200);
  backdrop.show();
  for (int i = 0; i < 200 && reveal->graphicsEffect(); ++i) {
    QCoreApplication::processEvents();
    Clock::advance(16);
  }
  ASSERT_EQ(reveal->graphicsEffect(), nullptr);
  QCoreApplication::processEvents();
  const QImage shown = backdrop.screen()->grabWindow(backdrop.winId()).toImage();
  const QPoint top = chip->mapTo(&backdrop, QPoint((chip->width() - LuxChip::kGap) / 2, 0));
  ASSERT_LT(top.y(), 70);  // the chip stands at the top of its cell
  // The same rows far right of the chip show the bare backdrop.
  for (const int dy : {-3, -6}) {
    const QColor glow = QColor::fromRgb(shown.pixel(top + QPoint(0, dy)));
    const QColor bare = QColor::fromRgb(shown.pixel(backdrop.width() - 10, top.y() + dy));
    EXPECT_GT(glow.red(), bare.red() + 12) << dy << " above the chip";
  }
}

// ---- looping effects ----

TEST_F(CrmLuxWidgets, PulseBoxAndHalo) {
  LuxPulse pulse(Qt::green, 12);
  EXPECT_EQ(pulse.size(), QSize(29, 29));  // 2.4 × 12 = 28.8, whatever the halo's size
  EXPECT_DOUBLE_EQ(LuxPulse::haloDiameter(0, 12), 12);
  EXPECT_DOUBLE_EQ(LuxPulse::haloDiameter(1, 12), 28.8);
  pulse.show();
  Clock::advance(800);
  EXPECT_NEAR(pulse.t(), 0.5, 0.03);
  Clock::advance(860);         // on the first step after 1.6 s (it steps every 66 ms)
  EXPECT_LT(pulse.t(), 0.05);  // a loop every 1.6 s
  MotionSettings::disableAnimations.set(true);
  EXPECT_EQ(pulse.t(), 0.0);
  Clock::advance(500);
  EXPECT_EQ(pulse.t(), 0.0);
}

TEST_F(CrmLuxWidgets, ShimmerBandLetsTapsThroughToThePanel) {
  int taps = 0;
  auto* panel = new LuxPanel(swatch(Qt::transparent, 200, 60), LuxPanel::usualPadding(), QColor(),
                             [&taps]() { ++taps; });
  LuxShimmer shimmer(panel, 20);
  shimmer.resize(300, shimmer.heightForWidth(300));
  shimmer.show();
  EXPECT_TRUE(LuxShimmer::bandShown(0));
  EXPECT_TRUE(LuxShimmer::bandShown(0.9375));
  EXPECT_FALSE(LuxShimmer::bandShown(0.95));  // the last sixteenth of each loop
  // Through the window, as a real click is routed: the band above the panel takes none of it.
  QTest::mouseClick(shimmer.windowHandle(), Qt::LeftButton, {}, panel->geometry().center());
  EXPECT_EQ(taps, 1);
  Clock::advance(2600);
  EXPECT_NEAR(shimmer.t(), 0.5, 0.02);
}

// The aura's steps fall on ticks the page's slow loops (a live dot) move on anyway: the ticker
// comes once per 66 ms step, never between, and a step adds no window frame of its own.
TEST_F(CrmLuxWidgets, TheBackdropStepsInTheFramesOfThePagesSlowLoops) {
  auto* holder = new QWidget;
  auto* lay = new QVBoxLayout(holder);
  lay->addWidget(new LuxPulse(QColor(Qt::green), 10), 0, Qt::AlignCenter);
  LuxBackdrop backdrop(holder);
  backdrop.resize(300, 200);
  backdrop.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&backdrop));
  struct FrameCount : QObject {
    int frames = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::UpdateRequest) ++frames;
      return false;
    }
  } count;
  backdrop.installEventFilter(&count);
  const auto over = [](qint64 ms) {
    for (qint64 t = 0; t < ms; ++t) {
      Clock::advance(1);
      QCoreApplication::processEvents();
    }
  };
  over(300);
  EXPECT_EQ(AnimDriver::tickerIntervalMs(), AnimDriver::kSlowLoopFrameMs);
  const int grounds = backdrop.groundsDrawn();
  const double t0 = backdrop.t();
  count.frames = 0;
  const qint64 span = 40 * AnimDriver::kSlowLoopFrameMs;
  over(span);
  // The aura moved on meanwhile (its hairlines by whole pixels at least once a step)...
  EXPECT_GT(backdrop.t(), t0 + 3.0 * LuxBackdrop::kStepMs / double(LuxBackdrop::kLoopMs));
  EXPECT_GE(backdrop.groundsDrawn(), grounds);
  // ...and the window drew no more frames than the dot's steps: one per tick at most.
  EXPECT_GT(count.frames, 0);
  EXPECT_LE(count.frames, int(span / AnimDriver::kSlowLoopFrameMs) + 1);
}

// What the aura puts in the window, whole and for a small repaint, is pixel for pixel its ground
// drawn at a quarter of the size, enlarged without smoothing, with the hairlines over it: the
// picture it once kept of itself and copied from.
TEST_F(CrmLuxWidgets, TheAuraInTheWindowIsItsGroundEnlargedWithTheHairlinesOver) {
  for (const bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    MotionSettings::disableAnimations.set(true);  // the loop at 0
    LuxBackdrop backdrop(swatch(Qt::transparent, 10, 10));
    backdrop.resize(322, 203);
    backdrop.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&backdrop));
    backdrop.repaint();
    const QSize size = backdrop.size();
    const AuraPainter aura{0, Lux(dark)};
    QImage small(int(std::ceil(size.width() * 0.25)), int(std::ceil(size.height() * 0.25)),
                 QImage::Format_RGB32);
    {
      QPainter gp(&small);
      gp.scale(0.25, 0.25);
      // Under the last column and row, which the ground covers only in part (322 × 203 is no
      // multiple of four), the ground's own gradient.
      gp.fillRect(QRectF(0, 0, small.width() * 4, small.height() * 4), aura.groundGradient(size.height()));
      paintInBands(
          gp, QRectF(QPointF(0, 0), QSizeF(size)), [&](QPainter& q) { aura.paintGround(q, QSizeF(size)); },
          64);
    }
    QImage want(size, QImage::Format_RGB32);
    for (int y = 0; y < want.height(); ++y)
      for (int x = 0; x < want.width(); ++x)
        want.setPixel(x, y,
                      small.pixel(std::min(small.width() - 1, x * small.width() / size.width()),
                                  std::min(small.height() - 1, y * small.height() / size.height())));
    {
      QPainter lp(&want);
      paintInBands(
          lp, QRectF(want.rect()), [&](QPainter& q) { aura.paintLines(q, QSizeF(size)); }, 64);
    }
    const auto shown = [&backdrop]() {
      return static_cast<const QImage*>(backdrop.backingStore()->paintDevice())
          ->copy(QRect(QPoint(0, 0), backdrop.size()))
          .convertToFormat(QImage::Format_RGB32);
    };
    EXPECT_EQ(testsupport::pixelsApart(shown(), want, 0), 0) << (dark ? "dark" : "light");
    // A small repaint (a pulse's step above the aura) puts back the same pixels.
    backdrop.repaint(QRect(41, 37, 23, 19));
    EXPECT_EQ(testsupport::pixelsApart(shown(), want, 0), 0) << (dark ? "dark" : "light");
  }
}

TEST_F(CrmLuxWidgets, BackdropFollowsTheLookWithoutRestarting) {
  ThemeNotifier::isDarkMode.set(true);
  LuxBackdrop backdrop(swatch(Qt::transparent, 10, 10));
  backdrop.resize(300, 200);
  backdrop.show();
  Clock::advance(6000);
  const double t = backdrop.t();
  // (It moves on in steps of kStepMs: at most one behind.)
  EXPECT_NEAR(t, 0.25, 1.5 * LuxBackdrop::kStepMs / double(LuxBackdrop::kLoopMs));
  // Near the bottom-left corner the ground gradient shows its last colour.
  QImage img = backdrop.grab().toImage();
  const QColor darkPx = QColor::fromRgb(img.pixel(150, 199));
  ThemeNotifier::isDarkMode.set(false);
  EXPECT_DOUBLE_EQ(backdrop.t(), t);
  img = backdrop.grab().toImage();
  const QColor lightPx = QColor::fromRgb(img.pixel(150, 199));
  EXPECT_LT(darkPx.lightness(), 60);
  EXPECT_GT(lightPx.lightness(), 180);

  // The painter: same frame only when t and the look agree.
  EXPECT_FALSE((AuraPainter{0.5, Lux(true)}).shouldRepaint(AuraPainter{0.5, Lux(true)}));
  EXPECT_TRUE((AuraPainter{0.5, Lux(true)}).shouldRepaint(AuraPainter{0.5, Lux(false)}));
  EXPECT_TRUE((AuraPainter{0.6, Lux(true)}).shouldRepaint(AuraPainter{0.5, Lux(true)}));
}

// A dark backdrop of 400 × 300, shown, with one pulse at the top of its see-through content.
static std::unique_ptr<LuxBackdrop> auraUnderAPulse(LuxPulse** pulse) {
  auto* content = new QWidget;
  content->setAttribute(Qt::WA_TranslucentBackground);
  auto* lay = new QVBoxLayout(content);
  *pulse = new LuxPulse(Qt::green, 12);
  lay->addWidget(*pulse);
  lay->addStretch(1);
  auto backdrop = std::make_unique<LuxBackdrop>(content);
  backdrop->resize(400, 300);
  backdrop->show();
  return backdrop;
}

TEST_F(CrmLuxWidgets, ALivelyWidgetAboveTheAuraRebuildsNoGround) {
  ThemeNotifier::isDarkMode.set(true);
  LuxPulse* pulse = nullptr;
  const std::unique_ptr<LuxBackdrop> shown = auraUnderAPulse(&pulse);
  LuxBackdrop& backdrop = *shown;
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents();
    Clock::advance(16);
  }
  // The pulse repaints on every frame; the aura under it shows the frame it last showed until its
  // own picture moves on, so the ground is drawn again far less often than the pulse paints.
  const int grounds = backdrop.groundsDrawn();
  for (int i = 0; i < 60; ++i) {
    QCoreApplication::processEvents();
    Clock::advance(16);
  }
  QCoreApplication::processEvents();
  EXPECT_LE(backdrop.groundsDrawn() - grounds, 8);
  EXPECT_GT(pulse->t(), 0);
}

// Paints a flat colour and counts its paints.
class CountingSwatch : public QWidget {
 public:
  CountingSwatch() { setFixedSize(160, 60); }
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    ++paints;
    QPainter(this).fillRect(rect(), Qt::darkRed);
  }
};

TEST_F(CrmLuxWidgets, TheAuraMovesUnderPanelsThatAreCopiedNotRepainted) {
  ThemeNotifier::isDarkMode.set(true);
  auto* content = new QWidget;
  content->setAttribute(Qt::WA_TranslucentBackground);
  auto* swatchInside = new CountingSwatch;
  auto* panel = new LuxPanel(swatchInside);
  auto* lay = new QVBoxLayout(content);
  lay->setContentsMargins(60, 60, 60, 60);
  lay->addWidget(panel);
  lay->addStretch(1);
  LuxBackdrop backdrop(content);
  backdrop.resize(420, 420);
  backdrop.show();
  auto frame = [&]() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    return backdrop.screen()->grabWindow(backdrop.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  };
  auto run = [&](qint64 ms) {
    for (qint64 done = 0; done < ms; done += 16) {
      QCoreApplication::processEvents();
      Clock::advance(16);
    }
  };
  run(200);
  const QImage a = frame();
  const int paints = swatchInside->paints;
  auto* kept = qobject_cast<KeptPictureEffect*>(panel->graphicsEffect());
  ASSERT_NE(kept, nullptr);
  const int reused = kept->picturesReused();
  run(6000);
  const QImage b = frame();
  // The aura moved on screen, the panel's content was not painted again, and its shadow (below
  // the box, darker than the aura further down) still shows.
  int changed = 0;
  for (int y = 0; y < 420; y += 6)
    for (int x = 0; x < 50; x += 6) changed += a.pixel(x, y) != b.pixel(x, y);
  EXPECT_GT(changed, 10);
  EXPECT_EQ(swatchInside->paints, paints);
  EXPECT_GT(kept->picturesReused(), reused);
  const QRect box = panel->boxRect().translated(panel->mapTo(&backdrop, QPoint(0, 0)));
  const QPoint inside = swatchInside->mapTo(&backdrop, QPoint(80, 30));
  EXPECT_TRUE(near(b.pixel(inside), QColor(Qt::darkRed), 2));
  EXPECT_LT(QColor(b.pixel(box.center().x(), box.bottom() + 8)).lightness(),
            QColor(b.pixel(box.center().x(), box.bottom() + 80)).lightness());
}

// Counts a widget's paint events and the pixels they ask for.
class PaintPixelLog : public QObject {
 public:
  explicit PaintPixelLog(QWidget* w) { w->installEventFilter(this); }
  std::vector<qint64> pixels;  // of each paint

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      qint64 n = 0;
      for (const QRect& r : static_cast<QPaintEvent*>(e)->region()) n += qint64(r.width()) * r.height();
      pixels.push_back(n);
    }
    return false;
  }
};

// Frames of virtual time, each one's events handled.
void runFrames(qint64 ms) {
  for (qint64 done = 0; done < ms; done += 16) {
    QCoreApplication::processEvents();
    Clock::advance(16);
  }
  QCoreApplication::processEvents();
}

// A page of one kept panel holding a counting swatch and `beside`, 40 px in from the backdrop's edge.
static QWidget* keptPanelPage(QWidget* beside, CountingSwatch* swatch) {
  auto* inner = new QWidget;
  inner->setAttribute(Qt::WA_TranslucentBackground);
  auto* row = new QHBoxLayout(inner);
  row->addWidget(swatch);
  row->addWidget(beside);
  auto* content = new QWidget;
  content->setAttribute(Qt::WA_TranslucentBackground);
  auto* lay = new QVBoxLayout(content);
  lay->setContentsMargins(40, 40, 40, 40);
  lay->addWidget(new LuxPanel(inner));
  lay->addStretch(1);
  return content;
}

// A note and a list's scroll bar are see-through over the aura: the aura's steps composite kept
// pictures of them, which show what a straight draw shows.
TEST_F(CrmLuxWidgets, SeeThroughPartsLieOnTheAuraAsKeptPicturesThatMatchAStraightDraw) {
  ThemeNotifier::isDarkMode.set(true);
  auto* note = new LuxNote(u8("একটা গল্প একাধিক ক্যাটাগরিতে থাকলে প্রতিটাতেই গোনা হয়।"),
                           QStringLiteral("auto_awesome"), QColor(Qt::yellow));
  auto* column = new QWidget;
  column->setAttribute(Qt::WA_TranslucentBackground);
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(30, 30, 30, 30);
  col->addWidget(note);
  col->addSpacing(900);  // taller than the list: its bar shows
  auto* list = new ScrollList;
  list->setFrameShape(QFrame::NoFrame);
  list->addWidget(column);
  LuxBackdrop backdrop(list);
  backdrop.resize(480, 300);
  backdrop.show();
  runFrames(400);
  QScrollBar* bar = list->verticalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  const QList<QWidget*> parts{note, bar};
  QList<KeptPictureEffect*> kept;
  testsupport::PaintCounter paints;
  int reused = 0;
  for (QWidget* w : parts) {
    auto* fx = qobject_cast<KeptPictureEffect*>(w->graphicsEffect());
    ASSERT_NE(fx, nullptr) << w->metaObject()->className();
    kept << fx;
    reused += fx->picturesReused();
    w->installEventFilter(&paints);
  }
  const double t0 = backdrop.t();
  runFrames(4 * LuxBackdrop::kStepMs);
  for (QWidget* w : parts) w->removeEventFilter(&paints);
  EXPECT_NE(backdrop.t(), t0);
  EXPECT_GT(kept[0]->picturesReused() + kept[1]->picturesReused(), reused);
  EXPECT_EQ(paints.paints, 0);
  // The same moment drawn straight: the clock stands while the effects are off.
  const auto windowNow = [&backdrop]() {
    QCoreApplication::processEvents();
    return backdrop.screen()->grabWindow(backdrop.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  };
  const QImage fromPictures = windowNow();
  for (KeptPictureEffect* fx : kept) fx->setEnabled(false);
  for (QWidget* w : parts) w->repaint();
  const QImage straight = windowNow();
  ASSERT_EQ(fromPictures.size(), straight.size());
  for (QWidget* w : parts) {
    const QRect box = QRect(w->mapTo(&backdrop, QPoint(0, 0)), w->size()) & straight.rect();
    int off = 0, inked = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) {
        // Against the aura as it shows beside the part.
        const QRgb ground = straight.pixel(std::max(0, box.left() - 3), y);
        inked += near(straight.pixel(x, y), QColor::fromRgb(ground), 30) ? 0 : 1;
        off += near(fromPictures.pixel(x, y), QColor::fromRgb(straight.pixel(x, y)), 2) ? 0 : 1;
      }
    EXPECT_GT(inked, 60) << w->metaObject()->className();  // its rim, icon and lines, or its handle
    EXPECT_EQ(off, 0) << w->metaObject()->className();
  }
}

TEST_F(CrmLuxWidgets, PulsesOfAPageMoveOnTheSameTicksOncePerStep) {
  ThemeNotifier::isDarkMode.set(true);
  QWidget page;
  page.setAttribute(Qt::WA_TranslucentBackground);
  auto* lay = new QHBoxLayout(&page);
  auto* first = new LuxPulse(Qt::green, 12);
  lay->addWidget(first);
  page.resize(200, 80);
  page.show();
  runFrames(50);
  // A second pulse, made a moment later (a list filled after the header), out of step with the first.
  auto* second = new LuxPulse(Qt::red, 12);
  lay->addWidget(second);
  second->show();
  runFrames(200);
  struct Ticks : QObject {
    std::vector<qint64> at;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) at.push_back(Clock::nowMs());
      return false;
    }
  } a, b;
  first->installEventFilter(&a);
  second->installEventFilter(&b);
  runFrames(LuxPulse::kLoopMs);
  first->removeEventFilter(&a);
  second->removeEventFilter(&b);
  // One repaint a step, and the two on the same ticks: one repaint of the window serves both.
  EXPECT_GE(a.at.size(), size_t(LuxPulse::kSteps - 2));
  EXPECT_LE(a.at.size(), size_t(LuxPulse::kSteps + 1));
  EXPECT_EQ(a.at, b.at);
  // What a step shows is the loop at that step's position.
  EXPECT_EQ(LuxPulse::stepAt(0), 0);
  EXPECT_EQ(LuxPulse::stepAt(0.999), LuxPulse::kSteps - 1);
  EXPECT_DOUBLE_EQ(LuxPulse::stepT(LuxPulse::stepAt(0.5)), 0.5);
}

TEST_F(CrmLuxWidgets, TheAurasStepsFallInTheFramesOfThePulseAboveIt) {
  ThemeNotifier::isDarkMode.set(true);
  LuxPulse* pulse = nullptr;
  const std::unique_ptr<LuxBackdrop> shown = auraUnderAPulse(&pulse);
  LuxBackdrop& backdrop = *shown;
  runFrames(1000);
  // When each painted: the backdrop with how much of it (a step of the aura repaints far more than
  // the pulse's box), the pulse with the step of its loop it showed.
  struct PaintTimes : QObject {
    std::function<qint64()> what;
    std::vector<std::pair<qint64, qint64>> at;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) {
        qint64 n = 0;
        for (const QRect& r : static_cast<QPaintEvent*>(e)->region()) n += qint64(r.width()) * r.height();
        at.emplace_back(Clock::nowMs(), what ? what() : n);
      }
      return false;
    }
  } ground, dot;
  dot.what = [pulse]() { return qint64(LuxPulse::stepAt(pulse->t())); };
  backdrop.installEventFilter(&ground);
  pulse->installEventFilter(&dot);
  // On a clock of whole milliseconds, as the program's runs: a tick comes when it is due.
  for (qint64 t = 0; t < 4 * LuxBackdrop::kStepMs + 100; ++t) {
    QCoreApplication::processEvents();
    Clock::advance(1);
  }
  QCoreApplication::processEvents();
  backdrop.removeEventFilter(&ground);
  pulse->removeEventFilter(&dot);
  int auraSteps = 0;
  for (const auto& [ms, px] : ground.at) {
    if (px <= 2 * pulse->width() * pulse->height()) continue;
    ++auraSteps;
    // Each step of the aura comes in a frame that moves the pulse on: no window frame of its own
    // (the pulse paints in every frame the aura repaints under it, a new step of its loop or not).
    const auto it =
        std::find_if(dot.at.begin(), dot.at.end(), [ms = ms](const auto& d) { return d.first == ms; });
    ASSERT_NE(it, dot.at.end()) << "aura step at " << ms;
    ASSERT_NE(it, dot.at.begin());
    EXPECT_NE(it->second, std::prev(it)->second) << "aura step at " << ms << " between the pulse's steps";
  }
  // (The hairlines drift 3⅓ pixels a second: every step moves them.)
  EXPECT_GE(auraSteps, 3);
  // The ticker comes only on the pulse's steps.
  EXPECT_EQ(AnimDriver::tickerIntervalMs(), AnimDriver::kSlowLoopFrameMs);
}

TEST_F(CrmLuxWidgets, KeptLetteringAndIconButtonsShowWhatTheyAreSetTo) {
  ThemeNotifier::isDarkMode.set(true);
  QWidget page;
  auto* lay = new QVBoxLayout(&page);
  auto* title = new LuxGoldText(QStringLiteral("I"), 26);
  title->setFixedSize(200, 40);
  auto* button = new CommIconBtn(QStringLiteral("insights"), {}, [] {});
  lay->addWidget(title);
  lay->addWidget(button);
  page.show();
  QCoreApplication::processEvents();
  // The widget's own paint, without children (a busy button's spinner is one).
  auto own = [](QWidget* w) {
    QImage img(w->size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    w->render(&img, QPoint(), QRegion(), QWidget::RenderFlags());
    return img;
  };
  auto inkIn = [](const QImage& img, QRect r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += qAlpha(img.pixel(x, y)) > 100;
    return n;
  };
  const QRect right(60, 0, 140, 40);
  EXPECT_EQ(inkIn(own(title), right), 0);
  title->setText(QStringLiteral("IIIIIIIIIIII"));
  EXPECT_GT(inkIn(own(title), right), 20);
  const QImage darkTitle = own(title);
  ThemeNotifier::isDarkMode.set(false);
  QCoreApplication::processEvents();
  const QImage lightTitle = own(title);
  const QPoint inkAt = [&]() {
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x)
        if (qAlpha(darkTitle.pixel(x, y)) == 255 && qAlpha(lightTitle.pixel(x, y)) == 255)
          return QPoint(x, y);
    return QPoint(-1, -1);
  }();
  ASSERT_NE(inkAt, QPoint(-1, -1));
  EXPECT_FALSE(near(darkTitle.pixel(inkAt), QColor::fromRgba(lightTitle.pixel(inkAt)), 40));
  // The icon leaves its disc while the button is busy, and comes back after.
  const QRect iconBox = button->circleRect().toRect().adjusted(12, 12, -12, -12);
  const QImage idle = own(button);
  button->setBusy(true);
  EXPECT_NE(own(button).copy(iconBox), idle.copy(iconBox));
  button->setBusy(false);
  EXPECT_EQ(own(button), idle);
}

TEST_F(CrmLuxWidgets, APulseInsideAKeptPanelLeavesThePanelsPictureAlone) {
  ThemeNotifier::isDarkMode.set(true);
  auto* swatchInside = new CountingSwatch;
  auto* pulse = new LuxPulse(Qt::green, 12);
  LuxBackdrop backdrop(keptPanelPage(pulse, swatchInside));
  backdrop.resize(420, 300);
  backdrop.show();
  runFrames(200);
  const int paints = swatchInside->paints;
  runFrames(800);
  // The pulse moved on every frame from a face of its own; the panel kept its picture.
  EXPECT_TRUE(pulse->face()->lifted());
  EXPECT_EQ(swatchInside->paints, paints);
  const QPoint centre = pulse->mapTo(&backdrop, pulse->rect().center());
  auto shown = [&]() {
    QCoreApplication::processEvents();
    return backdrop.screen()->grabWindow(backdrop.winId()).toImage().pixel(centre);
  };
  EXPECT_TRUE(near(shown(), QColor(Qt::green), 40));
  // Motion off: the pulse lands and paints its still pose itself.
  MotionSettings::disableAnimations.set(true);
  runFrames(100);
  EXPECT_FALSE(pulse->face()->lifted());
  EXPECT_TRUE(near(shown(), QColor(Qt::green), 40));
}

TEST_F(CrmLuxWidgets, TheAuraStepsAroundOpaquePanelsAndTheWindowShowsWhatAFullRenderWould) {
  for (const bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    ThemeNotifier::isDarkMode.set(dark);
    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* swatchA = new CountingSwatch;
    auto* panelA = new LuxPanel(swatchA);
    // A tall panel in a short scroll view, scrolled: only the part in the view hides the aura.
    auto* tall = new CountingSwatch;
    tall->setFixedSize(160, 300);
    auto* panelB = new LuxPanel(tall);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setAttribute(Qt::WA_TranslucentBackground);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(panelB);
    panelB->setAutoFillBackground(false);
    scroll->setFixedHeight(120);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* lay = new QVBoxLayout(content);
    lay->setContentsMargins(40, 30, 40, 30);
    lay->addWidget(panelA);
    lay->addWidget(scroll);
    lay->addStretch(1);
    LuxBackdrop backdrop(content);
    backdrop.resize(420, 460);
    backdrop.show();
    runFrames(200);
    scroll->verticalScrollBar()->setValue(90);
    runFrames(200);
    const QRect boxA = panelA->boxRect().translated(panelA->mapTo(&backdrop, QPoint(0, 0)));
    ASSERT_TRUE(boxA.isValid());
    // Asked only about a part, it tells what the whole answer says there.
    const QRect inScroll(scroll->mapTo(&backdrop, QPoint(0, 0)), scroll->size());
    const QRegion whole = LuxShadowCaster::coveredByOpaque(&backdrop);
    for (const QRect& part : {boxA, boxA.adjusted(-30, -20, 30, 20), QRect(0, 0, 30, 30), inScroll,
                              QRect(boxA.center(), inScroll.center())})
      EXPECT_EQ(LuxShadowCaster::coveredByOpaque(&backdrop, part) & part, whole & part)
          << part.x() << part.y();
    // Every repaint of the aura from here on: none reaches the opaque middle of the first panel.
    struct Regions : QObject {
      std::vector<QRegion> seen;
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) seen.push_back(static_cast<QPaintEvent*>(e)->region());
        return false;
      }
    } regions;
    backdrop.installEventFilter(&regions);
    auto frame = [&]() {
      QCoreApplication::processEvents();
      return backdrop.screen()->grabWindow(backdrop.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage a = frame();
    const int paintsA = swatchA->paints;
    runFrames(3000);
    const QImage b = frame();
    backdrop.removeEventFilter(&regions);
    ASSERT_FALSE(regions.seen.empty());
    for (const QRegion& r : regions.seen) EXPECT_FALSE(r.contains(boxA.center()));
    EXPECT_EQ(swatchA->paints, paintsA);
    // The aura moved in the gaps.
    int moved = 0;
    for (int y = 0; y < 460; y += 5)
      for (int x = 0; x < 36; x += 3) moved += a.pixel(x, y) != b.pixel(x, y);
    EXPECT_GT(moved, 10);
    // What the window shows is what painting all of it afresh gives: nothing under a clipped
    // panel, a rim or a shadow stood still.
    const QImage fresh = backdrop.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(fresh.size(), b.size());
    int off = testsupport::pixelsApart(b, fresh, 2);
    EXPECT_EQ(off, 0);
  }
}

TEST_F(CrmLuxWidgets, AnAnimatedCategoryIconInAKeptPanelLeavesThePanelsPictureAlone) {
  ThemeNotifier::isDarkMode.set(true);
  auto* swatchInside = new CountingSwatch;
  auto* badge =
      new CategoryIconBadge(QStringLiteral("x"), QStringLiteral("ghost"), std::nullopt, 58, true, true);
  LuxBackdrop backdrop(keptPanelPage(badge, swatchInside));
  backdrop.resize(420, 300);
  backdrop.show();
  runFrames(200);
  auto* icon = badge->findChild<CategoryIcon*>();
  ASSERT_NE(icon, nullptr);
  ASSERT_TRUE(icon->isAnimating());
  const int paints = swatchInside->paints;
  const int ticks = icon->tickCount();
  const QRect box(icon->mapTo(&backdrop, QPoint(0, 0)), icon->size());
  auto frame = [&]() {
    QCoreApplication::processEvents();
    return backdrop.screen()->grabWindow(backdrop.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  };
  const QImage a = frame();
  runFrames(700);
  // The icon follows the wall clock: compare with a fresh render at the moment of a tick.
  for (const int at = icon->tickCount(); icon->tickCount() == at;) {
    Clock::advance(1);
    QCoreApplication::processEvents();
  }
  const QImage b = frame();
  // It moved on screen from a face of its own; the panel kept its picture.
  EXPECT_TRUE(icon->face()->lifted());
  EXPECT_GT(icon->tickCount(), ticks + 10);
  EXPECT_EQ(swatchInside->paints, paints);
  int changed = 0;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) changed += a.pixel(x, y) != b.pixel(x, y);
  EXPECT_GT(changed, 20);
  // The face draws what the icon would: the window matches a fresh render of the whole.
  const QImage fresh = backdrop.grab().toImage().convertToFormat(QImage::Format_RGB32);
  int off = 0;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x)
      off += near(b.pixel(x, y), QColor::fromRgb(fresh.pixel(x, y)), 2) ? 0 : 1;
  EXPECT_EQ(off, 0);
  // Motion off: the icon lands in its still pose, painted by itself again.
  MotionSettings::disableAnimations.set(true);
  runFrames(100);
  EXPECT_FALSE(icon->face()->lifted());
  const QImage still = frame();
  const QImage stillFresh = backdrop.grab().toImage().convertToFormat(QImage::Format_RGB32);
  off = 0;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x)
      off += near(still.pixel(x, y), QColor::fromRgb(stillFresh.pixel(x, y)), 2) ? 0 : 1;
  EXPECT_EQ(off, 0);
}

TEST_F(CrmLuxWidgets, TheShimmerBandRepaintsTheStripsItCrossesAndLightsThePanel) {
  ThemeNotifier::isDarkMode.set(false);
  auto* swatchInside = new CountingSwatch;
  swatchInside->setFixedSize(360, 80);
  auto* panel = new LuxPanel(swatchInside, LuxPanel::usualPadding(), QColor(), {}, 20, false, {});
  auto* shimmerPtr = new LuxShimmer(panel, 20);
  LuxShimmer& shimmer = *shimmerPtr;
  auto* content = new QWidget;
  content->setAttribute(Qt::WA_TranslucentBackground);
  auto* lay = new QVBoxLayout(content);
  lay->setContentsMargins(20, 20, 20, 20);
  lay->addWidget(shimmerPtr);
  lay->addStretch(1);
  LuxBackdrop backdrop(content);
  backdrop.resize(440, 240);
  backdrop.show();
  QWidget* band = nullptr;
  for (QWidget* w : shimmer.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w != panel) band = w;
  ASSERT_NE(band, nullptr);
  runFrames(100);
  PaintPixelLog counted(band);
  const int paints = swatchInside->paints;
  auto pixelAt = [&](double t) {
    for (int i = 0; i < 400 && std::abs(shimmer.t() - t) > 0.01; ++i) runFrames(16);
    EXPECT_NEAR(shimmer.t(), t, 0.01);
    return backdrop.screen()
        ->grabWindow(backdrop.winId())
        .toImage()
        .pixel(swatchInside->mapTo(&backdrop, swatchInside->rect().center()));
  };
  // Mid-loop the band crosses the panel's middle; in the loop's last sixteenth it is gone.
  const QColor lit = QColor::fromRgb(pixelAt(0.5));
  const QColor plain = QColor::fromRgb(pixelAt(0.97));
  EXPECT_GT(lit.lightness(), plain.lightness() + 10);
  EXPECT_TRUE(near(plain.rgb(), QColor(Qt::darkRed), 2));
  // A frame of the band asks for the box it left and the one it entered, not the whole panel (the
  // aura's own steps repaint all of it now and then), and the panel kept its picture.
  ASSERT_GT(counted.pixels.size(), 20u);
  std::nth_element(counted.pixels.begin(), counted.pixels.begin() + counted.pixels.size() / 2,
                   counted.pixels.end());
  EXPECT_LT(counted.pixels[counted.pixels.size() / 2], qint64(band->width()) * band->height() / 2);
  EXPECT_EQ(swatchInside->paints, paints);
}

// The band's middle row is brightest where the loop puts it, (2 (1.6 t - 0.3) - 0.5) widths along,
// while it comes in at the left (part of it still outside) as in mid-sweep, and its steps leave on
// screen just what a fresh paint shows.
TEST_F(CrmLuxWidgets, TheShimmerBandStandsWhereTheLoopPutsItComingInAsInMidSweep) {
  ThemeNotifier::isDarkMode.set(false);
  auto* swatchInside = new CountingSwatch;
  swatchInside->setFixedSize(300, 240);
  auto* panel = new LuxPanel(swatchInside, LuxPanel::usualPadding(), QColor(), {}, 20, false, {});
  LuxShimmer shimmer(panel, 20);
  shimmer.resize(shimmer.sizeHint().expandedTo(QSize(340, 280)));
  shimmer.show();
  QWidget* band = nullptr;
  for (QWidget* w : shimmer.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w != panel) band = w;
  ASSERT_NE(band, nullptr);
  runFrames(100);
  // The loop moves in steps of the slow tick: the nearest is at most half a step away.
  const double within = (AnimDriver::kSlowLoopFrameMs / 2.0 + 1) / LuxShimmer::kLoopMs;
  const auto at = [&](double t) {
    for (int i = 0; i < 400 && std::abs(shimmer.t() - t) > within; ++i) runFrames(16);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    EXPECT_NEAR(shimmer.t(), t, within);
    return shimmer.screen()->grabWindow(shimmer.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  };
  const QImage plain = at(0.97);  // the band is gone in the loop's last sixteenth
  const int row = band->mapTo(&shimmer, QPoint(0, band->height() / 2)).y();
  const auto brightest = [&](const QImage& lit) {
    int best = -1, most = 0;
    for (int x = 0; x < lit.width(); ++x) {
      const int gain =
          QColor::fromRgb(lit.pixel(x, row)).lightness() - QColor::fromRgb(plain.pixel(x, row)).lightness();
      if (gain > most) most = gain, best = x;
    }
    return best;
  };
  for (const double t : {0.38, 0.5, 0.62}) {
    const QImage lit = at(t);
    const double x = 1.6 * shimmer.t() - 0.3;
    const int centre = band->mapTo(&shimmer, QPoint(int(std::lround((2 * x - 0.5) * band->width())), 0)).x();
    EXPECT_NEAR(brightest(lit), centre, 4) << "t " << t;
    // What the steps left on screen is what the band paints now.
    const QImage fresh = shimmer.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(testsupport::pixelsApart(lit, fresh, 2), 0) << "t " << t;
  }
}

// A band shown while another of its window sweeps (a panel filled by a later reply) takes up that
// one's place in the loop: the bands of a page cross their panels together, on the same frames.
TEST_F(CrmLuxWidgets, ABandShownLaterSweepsInStepWithTheOneAlreadyShown) {
  QWidget page;
  auto* lay = new QVBoxLayout(&page);
  auto* first = new LuxShimmer(new LuxPanel(swatch(Qt::darkRed, 200, 60)), 20);
  lay->addWidget(first);
  page.resize(300, 300);
  page.show();
  runFrames(1300);
  ASSERT_GT(first->t(), 0.2);
  auto* later = new LuxShimmer(new LuxPanel(swatch(Qt::darkBlue, 200, 60)), 20);
  lay->addWidget(later);
  later->show();
  runFrames(700);
  EXPECT_NEAR(later->t(), first->t(), 0.01);
  // Alone in a window of its own, a band starts its loop when it is shown.
  LuxShimmer alone(new LuxPanel(swatch(Qt::darkRed, 200, 60)), 20);
  alone.show();
  runFrames(200);
  EXPECT_LT(alone.t(), 0.06);
}

// In either look a band steps on the page's slow ticks, in the frames its pulse paints anyway.
TEST_F(CrmLuxWidgets, TheShimmerBandStepsOnTheSlowTicksInThePulsesFrames) {
  for (const bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    QWidget page;
    auto* lay = new QVBoxLayout(&page);
    auto* shimmer = new LuxShimmer(new LuxPanel(swatch(Qt::darkRed, 400, 80)), 20);
    lay->addWidget(shimmer);
    lay->addWidget(new LuxPulse(Qt::green, 12));
    page.resize(480, 260);
    page.show();
    QWidget* band = nullptr;
    for (QWidget* w : shimmer->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (w != shimmer->panel()) band = w;
    ASSERT_NE(band, nullptr);
    // Window frames, and those in which the band painted.
    struct Frames : QObject {
      QWidget* window = nullptr;
      QWidget* band = nullptr;
      int frames = 0, bandFrames = 0, lastBand = -1;
      bool eventFilter(QObject* o, QEvent* e) override {
        if (o == window && e->type() == QEvent::UpdateRequest) ++frames;
        if (o == band && e->type() == QEvent::Paint && lastBand != frames) {
          ++bandFrames;
          lastBand = frames;
        }
        return false;
      }
    } seen;
    seen.window = &page;
    seen.band = band;
    page.installEventFilter(&seen);
    band->installEventFilter(&seen);
    // Into the sweep: the band lies over the panel for the next second.
    for (int i = 0; i < 400 && shimmer->t() < 0.36; ++i) runFrames(16);
    ASSERT_GE(shimmer->t(), 0.36);
    seen.frames = seen.bandFrames = 0;
    seen.lastBand = -1;
    runFrames(1000);
    EXPECT_LT(shimmer->t(), 0.6);
    EXPECT_GE(seen.bandFrames, 13) << "dark " << dark;
    EXPECT_LE(seen.bandFrames, 16) << "dark " << dark;
    // The pulse's steps came in the band's frames.
    EXPECT_LE(seen.frames, seen.bandFrames + 1) << "dark " << dark;
  }
}

// ---- figures, tiles and bars ----

TEST_F(CrmLuxWidgets, CountRunsToItsValueAndOnFromWhatItShows) {
  auto fmt = [](double v) { return lxFmt(v); };
  LuxCount count(1000, fmt, Lux(true).body());
  EXPECT_EQ(count.text(), u8("০"));  // not shown yet: nothing has run
  count.show();
  Clock::advance(650);
  EXPECT_GT(count.shown(), 500);
  EXPECT_LT(count.shown(), 1000);
  Clock::advance(700);
  EXPECT_EQ(count.text(), u8("১,০০০"));
  count.setValue(2000);
  Clock::advance(16);
  EXPECT_GE(count.shown(), 1000);  // from the number shown, not from 0
  EXPECT_LT(count.shown(), 1100);
  Clock::advance(1300);
  EXPECT_EQ(count.text(), u8("২,০০০"));
}

TEST_F(CrmLuxWidgets, StatShowsSparkOnlyWithoutNote) {
  AnimDriver::setAnimationsDisabled(true);
  const QColor c = Lux(true).blue();
  auto fmt = [](double v) { return lxFmt(v); };
  LuxStat both(u8("পাঠক"), 120, fmt, c, "people", 100, u8("গত সপ্তাহে"), {1, 2, 3});
  EXPECT_NE(both.delta(), nullptr);
  EXPECT_NE(both.note(), nullptr);
  EXPECT_EQ(both.spark(), nullptr);
  LuxStat one(u8("পাঠক"), 120, fmt, c, "people", std::nullopt, std::nullopt, {4});
  EXPECT_EQ(one.delta(), nullptr);
  EXPECT_EQ(one.spark(), nullptr);
  LuxStat trend(u8("পাঠক"), 120, fmt, c, "people", 100, std::nullopt, {4, 9});
  ASSERT_NE(trend.spark(), nullptr);
  EXPECT_EQ(trend.delta()->look().text, u8("▲ ২০%"));
  EXPECT_EQ(trend.panel()->radius(), 18);
  EXPECT_EQ(trend.panel()->margin(), QMargins());
  // Laid out in a grid tile, the figure scales down rather than overflowing.
  LuxStat wide(u8("মোট আয়"), 123456789012.0, fmt, c, "payments", 100, std::nullopt, {1, 2});
  wide.resize(120, LuxGrid::kTileHeight);
  wide.show();
  EXPECT_LE(wide.count()->geometry().right(), wide.panel()->width());
  EXPECT_EQ(wide.count()->text(), u8("১২৩,৪৫৬,৭৮৯,০১২"));
}

TEST_F(CrmLuxWidgets, BarFractionAndGrowTime) {
  EXPECT_EQ(LuxBar::growMsFor(0), 900);
  EXPECT_EQ(LuxBar::growMsFor(5), 1250);
  EXPECT_EQ(LuxBar::growMsFor(12), 1740);
  EXPECT_EQ(LuxBar::growMsFor(40), 1740);
  const QColor c = Lux(true).teal();
  LuxBar over(u8("গল্প"), 1.7, "১৭", c);
  EXPECT_EQ(over.fraction(), 1.0);
  LuxBar nan(u8("গল্প"), std::nan(""), "—", c);
  EXPECT_EQ(nan.fraction(), 0.0);
  EXPECT_DOUBLE_EQ(nan.shownShare(), 0.0001);  // a hairline, never nothing
  LuxBar late(u8("গল্প"), 0.5, "৫", c, {}, {}, nullptr, 12);
  late.resize(300, late.heightForWidth(300));
  late.show();
  Clock::advance(1700);
  EXPECT_LT(late.shownShare(), 0.5);
  Clock::advance(60);
  EXPECT_DOUBLE_EQ(late.shownShare(), 0.5);
}

TEST_F(CrmLuxWidgets, ChipAnimatesItsSelectionAndTaps) {
  int taps = 0;
  LuxChip chip(
      u8("সব"), false, [&taps]() { ++taps; }, QColor(), "bolt");
  chip.show();
  EXPECT_EQ(chip.selectedness(), 0.0);
  QTest::mouseClick(&chip, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(taps, 1);
  // The 7-pixel gap at the right and below only keeps the next chip away: a tap there is no tap.
  QTest::mouseClick(&chip, Qt::LeftButton, {}, QPoint(chip.width() - 2, chip.height() - 2));
  EXPECT_EQ(taps, 1);
  chip.setSelected(true);
  Clock::advance(130);
  EXPECT_GT(chip.selectedness(), 0.3);
  EXPECT_LT(chip.selectedness(), 1.0);
  Clock::advance(200);
  EXPECT_EQ(chip.selectedness(), 1.0);
}

TEST_F(CrmLuxWidgets, ButtonWithoutTapIsFadedAndInert) {
  int taps = 0;
  LuxButton live(
      u8("রপ্তানি"), "download", [&taps]() { ++taps; }, true);
  LuxButton dead(u8("রপ্তানি"), "download", {}, true);
  live.show();
  dead.show();
  EXPECT_EQ(live.opacity(), 1.0);
  EXPECT_EQ(dead.opacity(), 0.45);
  QTest::mouseClick(&dead, Qt::LeftButton);
  EXPECT_EQ(taps, 0);
  QTest::mouseClick(&live, Qt::LeftButton);
  EXPECT_EQ(taps, 1);
}

TEST_F(CrmLuxWidgets, SearchReportsTheWholeText) {
  QStringList seen;
  LuxSearch search(u8("নাম খুঁজুন"), [&seen](const QString& t) { seen << t; });
  search.resize(300, search.sizeHint().height());
  search.show();
  QTest::keyClicks(search.field(), "ab");
  QTest::keyClick(search.field(), Qt::Key_Backspace);
  EXPECT_EQ(seen, QStringList({"a", "ab", "a"}));
}

TEST_F(CrmLuxWidgets, PersonRowTapsAndNullName) {
  int taps = 0;
  LuxPersonRow row(
      Json(), u8("২ দিন আগে"), u8("১২"), [&taps]() { ++taps; }, Lux(true).violet());
  EXPECT_EQ(row.name(), "");
  EXPECT_EQ(row.avatar()->letter(), "?");
  row.resize(300, row.heightForWidth(300));
  row.show();
  QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(150, row.height() / 2));
  EXPECT_EQ(taps, 1);
}

// ---- page ----

namespace {
class WatchedPage : public LuxPage {
 public:
  using LuxPage::LuxPage;
  int looks = 0;

 protected:
  void lookChanged() override { ++looks; }
};
}  // namespace

TEST_F(CrmLuxWidgets, PageRepaintsAtOnceWhenTheLookChanges) {
  AnimDriver::setAnimationsDisabled(true);
  ThemeNotifier::isDarkMode.set(true);
  WatchedPage page(u8("পাঠক সম্পর্ক"), swatch(Qt::transparent, 10, 10));
  page.resize(500, 300);
  page.show();
  QImage img = page.grab().toImage();
  EXPECT_TRUE(near(img.pixel(250, 5), Lux(true).bg(), 0));
  ThemeNotifier::isDarkMode.set(false);
  EXPECT_EQ(page.looks, 1);
  img = page.grab().toImage();
  EXPECT_TRUE(near(img.pixel(250, 5), Lux(false).bg(), 0));
  EXPECT_FALSE(page.showsBack());
}

TEST_F(CrmLuxWidgets, PageBodyIsCentredAndAtMost940Wide) {
  auto* scroll = new QScrollArea;
  LuxPage page(u8("ড্যাশবোর্ড"), scroll);
  page.resize(1200, 500);
  page.show();
  const QRect g = scroll->geometry();
  EXPECT_EQ(g.width(), LuxPage::kMaxBodyWidth);
  EXPECT_EQ(g.left(), (1200 - 940) / 2);
  EXPECT_EQ(g.top(), 0);
  EXPECT_FALSE(scroll->viewport()->autoFillBackground());  // the aura shows through
  page.resize(600, 500);
  EXPECT_EQ(scroll->geometry().width(), 600);
}

TEST_F(CrmLuxWidgets, PageShowsBackAboveAnotherPage) {
  Navigator nav;
  nav.resize(400, 300);
  nav.show();
  auto* first = new LuxPage(u8("এক"));
  auto* second = new LuxPage(u8("দুই"));
  nav.open(first, Navigator::Transition::None);
  EXPECT_FALSE(first->showsBack());
  nav.open(second, Navigator::Transition::None);
  EXPECT_TRUE(second->showsBack());
  // Found and named as every page's back control is.
  auto* back = second->findChild<QWidget*>(QStringLiteral("backButton"));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->toolTip(), u8("ফিরে যান"));
  EXPECT_TRUE(back->isVisible());
}

// ---- a whole dashboard, dark and light ----

namespace {

QWidget* samplePage(bool dark) {
  ThemeNotifier::isDarkMode.set(dark);
  const Lux lux(dark);
  auto* content = new QWidget;
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(16, 16, 16, 16);
  col->setSpacing(0);
  auto fmt = [](double v) { return lxFmt(v); };

  auto* hero = new QWidget;
  auto* heroCol = new QVBoxLayout(hero);
  heroCol->setContentsMargins(0, 0, 0, 0);
  auto* heroRow = new QHBoxLayout;
  heroRow->addWidget(new LuxGoldText(u8("১,২৪,৫০০ পাঠক"), 26));
  heroRow->addStretch(1);
  heroRow->addWidget(new LuxPulse(lux.green(), 10));
  heroRow->addWidget(new LuxBadge(u8("লাইভ"), lux.green()));
  heroRow->addSpacing(8);
  heroRow->addWidget(new LuxButton(
      u8("বিস্তারিত"), "open_in_new", [] {}, true));
  heroCol->addLayout(heroRow);
  heroCol->addWidget(new LuxNote(u8("গত ৭ দিনে নতুন পাঠক বেড়েছে; শুক্রবার রাতে পড়া সবচেয়ে বেশি।"), "insights"));
  col->addWidget(new LuxShimmer(new LuxPanel(hero, LuxPanel::usualPadding(), QColor(), {}, 20, true), 20));

  col->addWidget(new LuxSearch(u8("পাঠকের নাম বা ইমেইল"), {}));
  auto* chips = new QWidget;
  auto* chipRow = new QHBoxLayout(chips);
  chipRow->setContentsMargins(0, 0, 0, 0);
  chipRow->setSpacing(0);
  chipRow->addWidget(new LuxChip(
      u8("আজ"), true, [] {}, QColor(), "today"));
  chipRow->addWidget(new LuxChip(u8("৭ দিন"), false, [] {}));
  chipRow->addWidget(new LuxChip(
      u8("৩০ দিন"), false, [] {}, lux.blue(), "event"));
  chipRow->addStretch(1);
  chipRow->addWidget(new LuxButton(
      u8("রপ্তানি"), "download", [] {}, false));
  chipRow->addSpacing(6);
  chipRow->addWidget(new LuxButton(
      u8("রিপোর্ট"), "auto_graph", [] {}, true));
  col->addWidget(chips);

  QList<QWidget*> tiles = {
      new LuxStat(u8("মোট পাঠক"), 12450, fmt, lux.gold(), "groups", 11000, std::nullopt, {3, 5, 4, 8, 7, 9}),
      new LuxStat(u8("আজ সক্রিয়"), 842, fmt, lux.green(), "bolt", 900, u8("গতকালের তুলনায়"), {}, false, 1),
      new LuxStat(
          u8("গড় পড়ার সময়"), 1325, [](double v) { return lxDur(v); }, lux.blue(), "schedule", 1325,
          std::nullopt, {}, false, 2),
      new LuxStat(u8("ফেরত যাওয়া"), 37, fmt, lux.red(), "logout", 30, std::nullopt, {5, 4, 6, 3}, true, 3),
  };
  auto* grid = luxGrid(nullptr, tiles);
  col->addWidget(grid);
  col->addSpacing(14);

  QStringList days;
  QList<double> reads, buys;
  for (int i = 0; i < 30; ++i) {
    days << QDate(2024, 3, 1).addDays(i).toString("yyyy-MM-dd");
    reads << 200 + 150 * std::sin(i / 3.0) + i * 8;
    buys << 10 + 8 * std::cos(i / 4.0) + (i % 7 == 5 ? 14 : 0);
  }
  auto* chartBox = new QWidget;
  auto* chartCol = new QVBoxLayout(chartBox);
  chartCol->setContentsMargins(0, 0, 0, 0);
  chartCol->setSpacing(0);
  chartCol->addWidget(
      new LuxTitle(u8("দৈনিক পড়া ও কেনা"), u8("গত ৩০ দিন"), new LuxBadge(u8("৩০ দিন"), lux.gold())));
  auto* columns = new LuxColumns(days, {reads, buys}, {lux.gold(), lux.teal()}, {u8("পড়া"), u8("কেনা")},
                                 [](int, double v) { return lxFmt(v); });
  chartCol->addWidget(columns);
  col->addWidget(new LuxPanel(chartBox));

  Json counts = Json::array();
  for (int d = 0; d < 7; ++d) {
    Json row = Json::array();
    for (int h = 0; h < 24; ++h)
      row.push_back(int(std::max(0.0, 40 * std::sin((h - 6) / 24.0 * 3.14) + d * 3)));
    counts.push_back(row);
  }
  counts[5][21] = 160;
  auto* heatBox = new QWidget;
  auto* heatCol = new QVBoxLayout(heatBox);
  heatCol->setContentsMargins(0, 0, 0, 0);
  heatCol->setSpacing(0);
  heatCol->addWidget(new LuxTitle(u8("কখন পড়ছে"), u8("সপ্তাহের দিন × ঘণ্টা")));
  auto* heat = new LuxHeatmap(counts);
  heatCol->addWidget(heat);
  col->addWidget(new LuxPanel(heatBox, LuxPanel::usualPadding(), lux.amber()));

  auto* people = new QWidget;
  auto* peopleCol = new QVBoxLayout(people);
  peopleCol->setContentsMargins(0, 0, 0, 0);
  peopleCol->setSpacing(0);
  // Controls with shadows inside a panel with one: the effects nest.
  peopleCol->addWidget(new LuxTitle(u8("শীর্ষ পাঠক"), {}, new LuxChip(u8("এই মাস"), true, [] {})));
  peopleCol->addWidget(new LuxPersonRow(
      Json("সুমাইয়া রহমান"), u8("৪২টি গল্প · শেষ দেখা ২ ঘণ্টা আগে"), u8("৳১,২০০"), [] {}, lux.gold()));
  peopleCol->addWidget(new LuxPersonRow(
      Json("আরিফ হোসেন"), u8("১৮টি গল্প"), u8("৳৬৫০"), [] {}, lux.blue()));
  peopleCol->addWidget(new LuxPersonRow(
      Json(), "", "", [] {}, lux.violet()));
  peopleCol->addWidget(new LuxBar(
      u8("থ্রিলার"), 0.82, u8("৮২%"), lux.gold(), u8("সবচেয়ে বেশি পড়া ধরন"), [] {},
      new CategoryIconBadge(u8("থ্রিলার"), "thriller", std::nullopt, 28, false), 0));
  peopleCol->addWidget(new LuxBar(u8("রোমান্স"), 0.46, u8("৪৬%"), lux.violet(), {}, {}, nullptr, 1));
  peopleCol->addWidget(new LuxEmpty(u8("এখনো কোনো মন্তব্য নেই")));
  col->addWidget(new LuxPanel(people));
  col->addStretch(1);

  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setWidget(content);
  auto* page = new LuxPage(u8("পাঠক সম্পর্ক ড্যাশবোর্ড"), scroll,
                           {new LuxButton(
                               u8("রিফ্রেশ"), "refresh", [] {}, false)});
  page->resize(1000, 1900);
  page->show();
  // One column selected, one heat-map cell selected.
  QTest::mouseClick(columns, Qt::LeftButton, {}, QPoint(int(columns->columnRect(20).center().x()), 50));
  QTest::mouseClick(heat, Qt::LeftButton, {}, heat->cellRect(5, 21).center().toPoint());
  QCoreApplication::processEvents();
  return page;
}

}  // namespace

TEST_F(CrmLuxWidgets, SampleDashboardRendersInBothLooks) {
  AnimDriver::setAnimationsDisabled(true);
  for (bool dark : {true, false}) {
    std::unique_ptr<QWidget> page(samplePage(dark));
    const QString path =
        testsupport::renderToPng(page.get(), dark ? "crm_lux_dashboard_dark" : "crm_lux_dashboard_light");
    EXPECT_FALSE(QImage(path).isNull());
    const QImage img = page->grab().toImage();
    EXPECT_TRUE(near(img.pixel(500, 3), Lux(dark).bg(), 0));
  }
}

TEST_F(CrmLuxWidgets, SampleDashboardMidEntrance) {
  std::unique_ptr<QWidget> page(samplePage(true));
  Clock::advance(300);  // tiles part-way in, bars and columns growing
  auto stats = page->findChildren<LuxStat*>();
  ASSERT_EQ(stats.size(), 4);
  std::sort(stats.begin(), stats.end(), [](LuxStat* a, LuxStat* b) { return a->index() < b->index(); });
  for (int i = 0; i < 3; ++i) EXPECT_GT(stats[i]->value(), stats[i + 1]->value()) << i;  // staggered
  EXPECT_GT(stats[3]->value(), 0.0);
  const QString path = testsupport::renderToPng(page.get(), "crm_lux_dashboard_entrance");
  EXPECT_FALSE(QImage(path).isNull());
}

// A panel that changes size (its rows filtered by a key) fills straight the part a repaint shows, in
// bands, and draws its face picture for the new size between frames, never in a paint: both ways
// show the same colours, inside its fill and on its rim.
TEST_F(CrmLuxWidgets, APanelThatChangesSizeFillsWhatItRepaintsInTheColoursOfItsFace) {
  // A host above paints its shadows, as the console's backdrop does.
  QWidget host;
  LuxShadowCaster::makeHost(&host);
  host.resize(400, 900);
  auto* inner = swatch(Qt::transparent, 300, 700);
  auto* held = new LuxPanel(inner);
  held->setParent(&host);
  held->setGeometry(0, 0, 360, 760);
  host.show();
  testsupport::settle(2);
  LuxPanel& panel = *held;
  // As the readers' lists are: drawn straight, never through a picture of the whole panel.
  panel.setKeepsPicture(false);
  ASSERT_FALSE(panel.graphicsEffect());
  const QRect box = panel.boxRect();
  const auto render = [&](const QRegion& area) {
    QImage img(panel.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    panel.render(&img, QPoint(), area, QWidget::DrawWindowBackground);
    return img;
  };
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return panel.hasFace(); }));
  const QImage face = render(QRegion(panel.rect()));
  const QList<QPoint> inside = {QPoint(box.center().x(), 150), QPoint(box.left() + 40, 40),
                                QPoint(box.left(), 120), QPoint(box.center().x(), box.top())};
  const auto sameAsFace = [&](const QImage& img) {
    for (const QPoint at : inside) {
      SCOPED_TRACE(QStringLiteral("%1,%2").arg(at.x()).arg(at.y()).toStdString());
      EXPECT_TRUE(testsupport::near(img.pixel(at), QColor::fromRgba(face.pixel(at)), 2));
    }
  };
  // A new height, repainted in part and then whole: filled straight, and no face drawn by either.
  inner->setFixedHeight(640);
  panel.setGeometry(0, 0, 360, 700);
  sameAsFace(render(QRegion(0, 0, 360, 300)));
  EXPECT_FALSE(panel.hasFace());
  const QImage whole = render(QRegion(panel.rect()));
  EXPECT_FALSE(panel.hasFace());
  sameAsFace(whole);
  // Between frames the face for the new size is drawn, and the panel shows the same through it.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return panel.hasFace(); }));
  const QImage later = render(QRegion(panel.rect()));
  for (const QPoint at :
       {QPoint(box.center().x(), 350), QPoint(box.left(), 600), QPoint(box.center().x(), 690)}) {
    SCOPED_TRACE(QStringLiteral("%1,%2").arg(at.x()).arg(at.y()).toStdString());
    EXPECT_TRUE(testsupport::near(later.pixel(at), QColor::fromRgba(whole.pixel(at)), 2));
  }
  sameAsFace(later);
}

// A panel without a face picture (a new height, or taller than any picture it keeps) is filled in
// bands; a band between its corners is filled as rectangles, and every band shows the very pixels
// its rounded rim and fill filled as outlines show: in both looks, at one and two device pixels a
// point, short and tall.
TEST_F(CrmLuxWidgets, APanelFilledInBandsShowsThePixelsOfItsOutlineFilledStraight) {
  const struct {
    int height;
    qreal dpr;
  } cases[] = {{700, 1}, {700, 2}, {5200, 1}, {2600, 2}};
  for (const bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    const Lux lux = Lux::now();
    for (const auto& c : cases) {
      SCOPED_TRACE(QStringLiteral("dark %1, %2 tall at %3").arg(dark).arg(c.height).arg(c.dpr).toStdString());
      QWidget host;
      LuxShadowCaster::makeHost(&host);
      host.resize(400, c.height + 40);
      auto* inner = swatch(Qt::transparent, 300, c.height - 100);
      auto* panel = new LuxPanel(inner);
      panel->setParent(&host);
      panel->setKeepsPicture(false);
      panel->setGeometry(0, 0, 360, c.height - 40);
      host.show();
      testsupport::settle(2);
      // A key's new height.
      inner->setFixedHeight(c.height - 60);
      panel->setGeometry(0, 0, 360, c.height);
      const QRect box = panel->boxRect();
      const auto blank = [&]() {
        QImage img(panel->size() * c.dpr, QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(c.dpr);
        img.fill(Qt::black);
        return img;
      };
      // Rendered before any turn of the event loop: no face is drawn yet.
      QImage shown = blank();
      panel->render(&shown, QPoint(), QRegion(panel->rect()), QWidget::RenderFlags());
      ASSERT_FALSE(panel->hasFace());
      // The rim and the fill as rounded outlines, in the same bands (a band's clip moves a corner's
      // edge pixel by one level against a fill in one go).
      QImage straight = blank();
      {
        QPainter p(&straight);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF outer(QPointF(0, 0), box.size());
        paintInBands(
            p, QRectF(box),
            [&](QPainter& q) {
              q.translate(box.topLeft());
              q.fillPath(clampedBoxOutline(outer, panel->radius()), lux.edgeGrad(panel->color()));
              q.fillPath(clampedBoxOutline(outer.adjusted(1, 1, -1, -1), panel->radius() - 1),
                         lux.panelGrad());
            },
            64);
      }
      // Between the corners every pixel is the same; in the corners' rows a render's clip may move an
      // edge pixel by one level (as it did before rectangles).
      const double corner = (panel->radius() + 1) * c.dpr;
      int differ = 0;
      int off = 0;
      for (int y = 0; y < shown.height(); ++y) {
        const bool straightRow = y >= corner && y < (box.bottom() + 1) * c.dpr - corner;
        for (int x = 0; x < shown.width(); ++x)
          if (shown.pixel(x, y) != straight.pixel(x, y)) {
            ++(straightRow ? differ : off);
            if (!straightRow) {
              EXPECT_TRUE(near(shown.pixel(x, y), QColor::fromRgba(straight.pixel(x, y)), 1));
            }
          }
      }
      EXPECT_EQ(differ, 0);
      EXPECT_LE(off, 4);
      // Inside the fill, on the rim and past the rounded corner, as a person sees them.
      const int mid = box.center().x();
      EXPECT_TRUE(near(shown.pixel(int(mid * c.dpr), int(c.height / 2 * c.dpr)),
                       QColor::fromRgba(straight.pixel(int(mid * c.dpr), int(c.height / 2 * c.dpr))), 0));
      EXPECT_NE(shown.pixel(int((box.left() + 0.5) * c.dpr), int(c.height / 2 * c.dpr)), qRgb(0, 0, 0));
      EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 0, 0));
    }
  }
}

// Texts of one content share their layouts, but only with texts of the same font, hinting, line
// limit and width: each variant of a label measures and draws as it does laid out alone, whatever
// was laid out before it; a second label of the same variant lays nothing out again.
TEST_F(CrmLuxWidgets, TextsShareLayoutsOnlyWithTextsOfTheSameFontLimitAndWidth) {
  const QString text = u8("👋 স্বাগতম\nনতুন গল্প এসেছে — আপনার জন্য, পড়ে দেখুন আজই");
  QFont hinted = luxFont(10.6);
  hinted.setHintingPreference(QFont::PreferFullHinting);
  const struct {
    QFont font;
    double lineHeight;
    int maxLines;
    double width;
  } cases[] = {{luxFont(10.6), 1.35, 2, 260}, {luxFont(10.6), 1.35, 2, 120},
               {luxFont(10.6), 1.35, 1, 120}, {luxFont(10.6), 1.35, 0, 120},
               {luxFont(13, 800), 0, 2, 120}, {luxFont(10.6, 700), 1.35, 2, 120},
               {hinted, 1.35, 2, 120},        {luxFont(10.6), 1.35, 2, 1e6}};
  const auto seen = [&](const auto& c) {
    const LuxText t(text, c.font, c.lineHeight, c.maxLines);
    QImage img(QSize(std::min(int(c.width), 400) + 4, 80), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    QPainter p(&img);
    t.paint(p, {2, 2}, c.width, Qt::white);
    p.end();
    return std::make_pair(t.sizeFor(c.width), img);
  };
  LuxText::dropSharedLayouts();
  std::vector<std::pair<QSizeF, QImage>> warm;
  for (const auto& c : cases) warm.push_back(seen(c));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    LuxText::dropSharedLayouts();
    const auto alone = seen(cases[i]);
    EXPECT_EQ(warm[i].first, alone.first);
    EXPECT_EQ(warm[i].second, alone.second);
  }
  // Two, three and one line at the narrow width: the limit is part of what is shared.
  EXPECT_GT(warm[1].first.height(), warm[2].first.height());
  EXPECT_GT(warm[3].first.height(), warm[1].first.height());

  const LuxText first(text, luxFont(10.6), 1.35, 2);
  const QSizeF size = first.sizeFor(200);
  const int made = LuxText::layoutsMade();
  const LuxText second(text, luxFont(10.6), 1.35, 2);
  EXPECT_EQ(second.sizeFor(200), size);
  EXPECT_EQ(second.naturalWidth(), first.naturalWidth());
  EXPECT_EQ(LuxText::layoutsMade(), made);
  second.sizeFor(180);
  EXPECT_EQ(LuxText::layoutsMade(), made + 1);
}

// Avatars are copied from a picture drawn once per letter and colour: the ring, the disc and the
// letter show as a straight draw of them does.
TEST_F(CrmLuxWidgets, AnAvatarShowsItsRingDiscAndLetterAsDrawnStraight) {
  for (const bool dark : {true, false}) {
    SCOPED_TRACE(dark);
    ThemeNotifier::isDarkMode.set(dark);
    const Lux lux = Lux::now();
    for (const QColor& c : {QColor::fromRgba(0xFFE9C766), QColor::fromRgba(0xFFCD8A55)}) {
      LuxAvatar avatar(Json("নুসরাত"), c, 34);
      avatar.resize(avatar.sizeHint());
      QImage shown(avatar.size(), QImage::Format_ARGB32_Premultiplied);
      shown.fill(lux.panel());
      avatar.render(&shown, QPoint(), QRegion(), QWidget::RenderFlags());
      QImage straight(avatar.size(), QImage::Format_ARGB32_Premultiplied);
      straight.fill(lux.panel());
      {
        QPainter p(&straight);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(sweepGradient(QPointF(17, 17), {{0.0, c}, {0.5, withAlphaPct(c, 20)}, {1.0, c}}));
        p.drawEllipse(QRectF(0, 0, 34, 34));
        p.setBrush(lux.panel());
        p.drawEllipse(QRectF(1.6, 1.6, 30.8, 30.8));
      }
      // Inside the ring where the sweep starts, and inside the disc away from the letter.
      for (const QPoint at : {QPoint(33, 17), QPoint(6, 17), QPoint(17, 4)}) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(at.x()).arg(at.y()).toStdString());
        EXPECT_TRUE(testsupport::near(shown.pixel(at), QColor::fromRgba(straight.pixel(at)), 2));
      }
      EXPECT_TRUE(testsupport::near(shown.pixel(33, 17), c, 30));
      EXPECT_TRUE(testsupport::near(shown.pixel(6, 17), lux.panel(), 0));
      // The letter is drawn in the colour in the middle.
      bool lettered = false;
      for (int y = 10; y < 24 && !lettered; ++y)
        for (int x = 10; x < 24 && !lettered; ++x)
          lettered = bool(testsupport::near(shown.pixel(x, y), c, 40));
      EXPECT_TRUE(lettered);
    }
  }
}

}  // namespace crm_lux
