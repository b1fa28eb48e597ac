// Painted kit glyphs: periods by place, the tile form, contrast details and the resting poses.
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QHBoxLayout>
#include <QPainter>
#include <QSet>
#include <gtest/gtest.h>

#include "core/ui/curves.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "widgets/lux/lux_icons.h"

using testsupport::Isolation;

namespace {

LuxGlyphType glyphAt(int place) { return LuxGlyphType(place); }

QImage glyphBlank(int w, int h, QColor fill = Qt::transparent) {
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(fill);
  return img;
}

// A bare drawing of side `side` at the motion value t, on a transparent square.
QImage drawn(LuxGlyphType type, QColor color, double t, int side = 100) {
  QImage img = glyphBlank(side, side);
  QPainter p(&img);
  paintLuxGlyph(p, QRectF(0, 0, side, side), type, color, t);
  return img;
}

QImage grabbed(QWidget* w) {
  QImage img = glyphBlank(w->width(), w->height());
  w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
  return img;
}

QColor colorAt(const QImage& img, double fx, double fy) {
  return img.pixelColor(int(fx * img.width()), int(fy * img.height()));
}

// Width of the columns holding pixels that pass `ink`.
int inkWidth(const QImage& img, const std::function<bool(QColor)>& ink) {
  int lo = img.width(), hi = -1;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (ink(img.pixelColor(x, y))) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
  return hi < lo ? 0 : hi - lo + 1;
}

const QColor kIndigo = QColor::fromRgba(0xFF6D5BFF);

}  // namespace

// Virtual time, fresh stores and motion on (another suite may have left the global switch off).
class LuxGlyphTest : public ::testing::Test {
 protected:
  void SetUp() override { AnimDriver::setAnimationsDisabled(false); }
  Isolation iso_;
};

TEST_F(LuxGlyphTest, PeriodsFollowThePlaceAndNeverRepeat) {
  struct Case {
    int place;
    int ms;
  };
  for (const Case& c : {Case{0, 2600}, Case{1, 2770}, Case{5, 3450}, Case{6, 2720}, Case{11, 2670},
                        Case{16, 2620}, Case{19, 3130}})
    EXPECT_EQ(luxGlyphPeriodMs(glyphAt(c.place)), c.ms) << c.place;
  QSet<int> seen;
  for (int i = 0; i < kLuxGlyphTypeCount; ++i) seen.insert(luxGlyphPeriodMs(glyphAt(i)));
  EXPECT_EQ(seen.size(), kLuxGlyphTypeCount);

  EXPECT_EQ(toString(LuxGlyphType::calendar), "LuxGlyphType.calendar");
  EXPECT_EQ(toString(LuxGlyphType::headphones), "LuxGlyphType.headphones");
}

TEST_F(LuxGlyphTest, MotionRunsOnItsOwnPeriodOnlyWhileShown) {
  QWidget host;
  auto* lay = new QHBoxLayout(&host);
  auto* calendar = new LuxGlyph(LuxGlyphType::calendar, LuxGlyphPalette::indigo, 40, false, true);
  auto* flame = new LuxGlyph(LuxGlyphType::flame, LuxGlyphPalette::orange, 40, true, true);
  auto* still = new LuxGlyph(LuxGlyphType::chat, LuxGlyphPalette::teal, 40, false, false);
  lay->addWidget(calendar);
  lay->addWidget(flame);
  lay->addWidget(still);
  EXPECT_EQ(calendar->motion(), nullptr);  // made at the first showing
  host.show();
  ASSERT_NE(calendar->motion(), nullptr);
  ASSERT_NE(flame->motion(), nullptr);
  EXPECT_EQ(still->motion(), nullptr);
  EXPECT_EQ(calendar->motion()->duration(), 2600);
  EXPECT_EQ(flame->motion()->duration(), 2620);

  // Up over one period, back over the next: the two drift apart slowly. (They move together, a
  // step at a time on the app clock, their time at most a step behind.)
  Clock::advance(2574);
  qint64 ran = calendar->motion()->elapsed();
  EXPECT_EQ(flame->motion()->elapsed(), ran);
  EXPECT_GT(ran, 2574 - LuxGlyph::kStepMs);
  EXPECT_LE(ran, 2574);
  EXPECT_NEAR(calendar->t(), ran / 2600.0, 1e-9);
  EXPECT_NEAR(flame->t(), ran / 2620.0, 1e-9);
  Clock::advance(1320);
  ran = calendar->motion()->elapsed();
  EXPECT_EQ(flame->motion()->elapsed(), ran);
  EXPECT_GT(ran, 3894 - LuxGlyph::kStepMs);
  EXPECT_LE(ran, 3894);
  EXPECT_NEAR(calendar->t(), 2.0 - ran / 2600.0, 1e-9);
  EXPECT_NEAR(flame->t(), 2.0 - ran / 2620.0, 1e-9);
  EXPECT_EQ(still->t(), 0.0);

  host.hide();
  const double paused = calendar->t();
  Clock::advance(800);
  EXPECT_EQ(calendar->t(), paused);
  host.show();
  Clock::advance(160);
  EXPECT_GT(std::abs(calendar->t() - paused), 0.05);

  // Later rebuilds neither stop, start nor retime the motion.
  calendar->setAnimate(false);
  calendar->setType(LuxGlyphType::sparkle);
  still->setAnimate(true);
  Clock::advance(160);
  EXPECT_EQ(calendar->motion()->duration(), 2600);
  EXPECT_TRUE(calendar->motion()->isRunning());
  EXPECT_EQ(still->motion(), nullptr);
  EXPECT_EQ(still->t(), 0.0);
}

// A moving glyph shows its motion in steps: it repaints only when a new step comes (about 15 times a
// second), and each step shows the pose a straight drawing at that step's value gives, tile shadow
// included, bare or on a tile, whatever its look changes to.
TEST_F(LuxGlyphTest, AMovingGlyphRepaintsOncePerStepAndShowsThatStepsPose) {
  struct Paints : QObject {
    int n = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      n += e->type() == QEvent::Paint;
      return false;
    }
  };
  struct Case {
    LuxGlyphType type;
    LuxGlyphPalette palette;
    bool tile;
  };
  for (const Case& c : {Case{LuxGlyphType::crown, LuxGlyphPalette::gold, true},
                        Case{LuxGlyphType::heart, LuxGlyphPalette::pink, false}}) {
    SCOPED_TRACE(toString(c.type).toStdString());
    QWidget host;
    host.resize(120, 120);
    testsupport::fillBackground(&host, Qt::white);
    auto* glyph = new LuxGlyph(c.type, c.palette, 38, c.tile, true, {}, &host);
    glyph->move(41, 41);
    host.show();
    testsupport::settle(3);
    ASSERT_NE(glyph->motion(), nullptr);
    Paints paints;  // the glyph paints from its effect: each step repaints the host under it
    host.installEventFilter(&paints);
    QSet<int> steps;
    for (int i = 0; i < 30; ++i) {  // one second in loop ticks
      Clock::advance(AnimDriver::kLoopFrameMs);
      testsupport::settle(2);
      steps << glyph->shownStep();
    }
    EXPECT_GE(paints.n, 12);
    EXPECT_LE(paints.n, 17);
    EXPECT_GE(steps.size(), 12);
    EXPECT_EQ(glyph->steps(), int(std::lround(glyph->motion()->duration() / double(LuxGlyph::kStepMs))));
    for (bool recolour : {false, true}) {
      if (recolour) glyph->setGlyphPalette(LuxGlyphPalette::teal);
      const QImage shown = grabbed(&host);
      QImage straight = glyphBlank(120, 120, Qt::white);
      {
        QPainter p(&straight);
        const QRectF box(41, 41, 38, 38);
        const double t = double(glyph->shownStep()) / glyph->steps();
        if (c.tile)
          paintLuxGlyphTile(p, box, c.type, glyph->glyphPalette(), t);
        else
          paintLuxGlyph(p, box, c.type, glyph->paintColor(), t);
      }
      int worst = 0;
      for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x) {
          const QRgb a = shown.pixel(x, y), b = straight.pixel(x, y);
          worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                            std::abs(qBlue(a) - qBlue(b))});
        }
      EXPECT_LE(worst, 2) << "recoloured " << recolour;
    }
  }
}

TEST_F(LuxGlyphTest, TileOfSixtyDrawsItsGlyphAt34_8InWhite) {
  QWidget host;
  host.resize(120, 120);
  // Red asked for, but a tile paints white whatever the colour says.
  auto* glyph =
      new LuxGlyph(LuxGlyphType::offline, LuxGlyphPalette::indigo, 60, true, false, QColor(Qt::red), &host);
  glyph->move(30, 30);
  host.show();
  EXPECT_EQ(glyph->size(), QSize(60, 60));
  EXPECT_EQ(glyph->paintColor(), QColor(Qt::white));
  EXPECT_NEAR(glyph->drawingRect().width(), 34.8, 1e-9);
  EXPECT_EQ(glyph->drawingRect().center(), QPointF(30, 30));

  const QImage img = grabbed(&host);
  // The offline disc (radius 0.44 of 34.8) is the only white ink; the tile and its gloss are not.
  EXPECT_NEAR(inkWidth(img, [](QColor c) { return c.red() > 245 && c.green() > 245 && c.blue() > 245; }),
              0.88 * 34.8, 1.5);
  EXPECT_EQ(inkWidth(img, [](QColor c) { return c.red() > 200 && c.green() < 90 && c.blue() < 90; }), 0);
  // The breathing shadow pools under the tile, outside the glyph's own square.
  EXPECT_GT(img.pixelColor(60, 94).alpha(), 20);

  // A caller's own effect in place of the glyph's still leaves the glyph drawn.
  glyph->setGraphicsEffect(new QGraphicsOpacityEffect);
  EXPECT_NEAR(inkWidth(grabbed(&host), [](QColor c) { return c.blue() > 200 && c.red() < 200; }), 60, 2);

  // Bare without a colour: the palette's main colour, over the whole square.
  auto* bare = new LuxGlyph(LuxGlyphType::offline, LuxGlyphPalette::indigo, 60, false, false, {}, &host);
  EXPECT_EQ(bare->paintColor(), kIndigo);
  EXPECT_EQ(bare->drawingRect(), QRectF(0, 0, 60, 60));
  bare->setColor(QColor(Qt::white));
  EXPECT_EQ(bare->paintColor(), QColor(Qt::white));
}

TEST_F(LuxGlyphTest, DetailsOnFilledShapesTakeTheContrastColour) {
  // Points on a detail that sits on a filled shape, at rest.
  struct Case {
    LuxGlyphType type;
    double x, y;
    double blackPct;  // on opaque white
  };
  const Case cases[] = {
      {LuxGlyphType::offline, 0.36, 0.60, 30},  // the tick
      {LuxGlyphType::chat, 0.50, 0.46, 28},     // the middle typing dot
      {LuxGlyphType::bag, 0.50, 0.60, 25},      // the clasp
      {LuxGlyphType::medal, 0.50, 0.64, 22},    // the star on the disc
      {LuxGlyphType::flame, 0.50, 0.75, 20},    // the inner flame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toString(c.type).toStdString());
    // Opaque white (a tile, or a caller's white): black at a low opacity over white.
    const QColor onWhite = colorAt(drawn(c.type, Qt::white, 0), c.x, c.y);
    const int grey = int(std::lround(255.0 * (1.0 - std::round(255.0 * c.blackPct / 100) / 255.0)));
    EXPECT_NEAR(onWhite.red(), grey, 3);
    EXPECT_NEAR(onWhite.green(), grey, 3);
    EXPECT_NEAR(onWhite.blue(), grey, 3);
    EXPECT_EQ(onWhite.alpha(), 255);
    // Any other colour: white (at 80 % for the inner flame) over the colour.
    const QColor onIndigo = colorAt(drawn(c.type, kIndigo, 0), c.x, c.y);
    EXPECT_GT(onIndigo.red(), 200);
    // White at half opacity is not "opaque white": its details are white too.
    const QColor onHalfWhite = colorAt(drawn(c.type, QColor::fromRgba(0x80FFFFFF), 0), c.x, c.y);
    EXPECT_GT(onHalfWhite.red(), 240);
  }

  // The same details on a tile.
  QWidget host;
  host.resize(100, 100);
  auto* tile = new LuxGlyph(LuxGlyphType::offline, LuxGlyphPalette::green, 100, true, false, {}, &host);
  host.show();
  const QImage img = grabbed(&host);
  const QRectF r = tile->drawingRect();
  const QColor tick = img.pixelColor(int(r.x() + 0.36 * r.width()), int(r.y() + 0.60 * r.height()));
  EXPECT_NEAR(tick.red(), 178, 3);
  EXPECT_NEAR(tick.blue(), 178, 3);
}

TEST_F(LuxGlyphTest, StillGlyphsShowTheirRestingPose) {
  enum Channel { Alpha, Red };
  struct Case {
    const char* what;
    LuxGlyphType type;
    double x, y;
    Channel channel;
    int restLo, restHi;  // the channel at rest (animate off)
    int peakLo, peakHi;  // the same point at the far end of the motion
  };
  const Case cases[] = {
      {"calendar fold starts at 0.76", LuxGlyphType::calendar, 0.83, 0.83, Alpha, 60, 85, 150, 190},
      {"calendar halo at 25 %", LuxGlyphType::calendar, 0.64, 0.64, Alpha, 105, 130, 60, 85},
      {"largest upper sand", LuxGlyphType::hourglass, 0.40, 0.28, Alpha, 250, 255, 0, 5},
      {"needle turned -0.6 rad", LuxGlyphType::compass, 0.387, 0.335, Alpha, 250, 255, 0, 5},
      {"tick ends at 60 % of its second leg", LuxGlyphType::offline, 0.71, 0.392, Red, 100, 120, 250, 255},
      {"middle equaliser bar at its shortest", LuxGlyphType::headphones, 0.50, 0.65, Alpha, 0, 5, 250, 255},
  };
  QWidget host;
  host.resize(100, 100);
  auto* glyph = new LuxGlyph(LuxGlyphType::calendar, LuxGlyphPalette::indigo, 100, false, false, {}, &host);
  host.show();
  Clock::advance(1200);
  ASSERT_EQ(glyph->motion(), nullptr);
  auto channel = [](QColor c, Channel ch) { return ch == Alpha ? c.alpha() : c.red(); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    glyph->setType(c.type);
    const int rest = channel(colorAt(grabbed(&host), c.x, c.y), c.channel);
    EXPECT_GE(rest, c.restLo);
    EXPECT_LE(rest, c.restHi);
    const int peak = channel(colorAt(drawn(c.type, kIndigo, 1.0), c.x, c.y), c.channel);
    EXPECT_GE(peak, c.peakLo);
    EXPECT_LE(peak, c.peakHi);
  }
}

TEST_F(LuxGlyphTest, HeartIsFilledWishlistOutlinedAndBothBeatBySixPercent) {
  const QImage heart = drawn(LuxGlyphType::heart, kIndigo, 0);
  const QImage wish = drawn(LuxGlyphType::wishlist, kIndigo, 0);
  EXPECT_EQ(colorAt(heart, 0.5, 0.62).alpha(), 255);
  EXPECT_EQ(colorAt(wish, 0.5, 0.62).alpha(), 0);    // hollow
  EXPECT_EQ(colorAt(wish, 0.5, 0.48).alpha(), 255);  // the centre dot
  auto ink = [](QColor c) { return c.alpha() > 127; };
  for (LuxGlyphType type : {LuxGlyphType::heart, LuxGlyphType::wishlist}) {
    const double rest = inkWidth(drawn(type, kIndigo, 0, 400), ink);
    const double peak = inkWidth(drawn(type, kIndigo, 1, 400), ink);
    EXPECT_NEAR(peak / rest, 1.06, 0.01) << toString(type).toStdString();
  }
}

// All twenty, bare and tiled, at rest and at the far end of their motion, for a look by eye.
TEST_F(LuxGlyphTest, SheetOfAllTwentyRenders) {
  const LuxGlyphPalette palettes[] = {
      LuxGlyphPalette::indigo, LuxGlyphPalette::gold,   LuxGlyphPalette::green,
      LuxGlyphPalette::pink,   LuxGlyphPalette::violet, LuxGlyphPalette::teal,
      LuxGlyphPalette::blue,   LuxGlyphPalette::amber,  LuxGlyphPalette::orange};
  const int cell = 110;
  QWidget sheet;
  sheet.setAutoFillBackground(true);
  QPalette pal = sheet.palette();
  pal.setColor(QPalette::Window, QColor::fromRgba(0xFFF5F4FA));
  sheet.setPalette(pal);
  sheet.resize(cell * 10, cell * 8);
  for (int i = 0; i < kLuxGlyphTypeCount; ++i) {
    const int col = i % 10, row = i / 10;
    const LuxGlyphPalette& p = palettes[i % 9];
    auto* bare = new LuxGlyph(glyphAt(i), p, 56, false, false, {}, &sheet);
    bare->move(col * cell + 27, row * cell + 27);
    auto* tile = new LuxGlyph(glyphAt(i), p, 60, true, false, {}, &sheet);
    tile->move(col * cell + 25, (row + 2) * cell + 15);
  }
  sheet.show();
  QImage img = grabbed(&sheet);
  {
    // Rows 5 to 8: the same at the far end of the motion, then bare white on dark and large.
    QPainter p(&img);
    p.fillRect(QRect(0, cell * 6, cell * 10, cell * 2), QColor::fromRgba(0xFF07080F));
    for (int i = 0; i < kLuxGlyphTypeCount; ++i) {
      const int col = i % 10, row = i / 10;
      const LuxGlyphPalette& pp = palettes[i % 9];
      paintLuxGlyphTile(p, QRectF(col * cell + 25, (row + 4) * cell + 15, 60, 60), glyphAt(i), pp, 1.0);
      paintLuxGlyph(p, QRectF(col * cell + 15, (row + 6) * cell + 15, 80, 80), glyphAt(i),
                    i % 2 ? QColor(Qt::white) : pp.second, 1.0);
    }
  }
  const QString path = testsupport::renderToPng(&sheet, QStringLiteral("lux_glyphs_widgets"));
  img.save(path.left(path.size() - 4) + QStringLiteral("_sheet.png"));

  // Every drawing leaves ink, and no two look the same.
  QList<QImage> drawings;
  for (int i = 0; i < kLuxGlyphTypeCount; ++i) {
    const QImage d = drawn(glyphAt(i), kIndigo, 0.5, 48);
    EXPECT_GT(inkWidth(d, [](QColor c) { return c.alpha() > 127; }), 20) << i;
    for (const QImage& other : drawings) EXPECT_NE(d, other) << i;
    drawings << d;
  }
}
