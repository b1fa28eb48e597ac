// The indigo kit's widgets and animated effects, and the shared paint effects under them.
#include <QBuffer>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "core/ui/curves.h"
#include "core/ui/image_cache.h"
#include "core/ui/motion.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "fake_service/fake_service.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "widgets/icons/category_icons.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"

using testsupport::Isolation;
using testsupport::near;
using testsupport::over;
using testsupport::rendered;
using testsupport::swatch;

namespace {
constexpr double kPi = 3.14159265358979323846;

Json story(const char* text) { return *json::parse(QByteArray(text)); }
double outCubic(double v) { return curves::apply(curves::easeOutCubic(), v); }
QRgb rgbAt(const QImage& img, QPointF p) { return img.pixel(int(p.x()), int(p.y())); }

// The widget painted on its own, over transparency (what it adds itself).
QImage bare(QWidget* w) {
  QImage img(w->size(), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
  return img;
}

// Virtual time, fresh stores and motion on (another suite may have left a switch off).
class KitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AnimDriver::setAnimationsDisabled(false);
    MotionSettings::disableAnimations.set(false);
  }
  Isolation iso_;
};

class LuxStarsTest : public KitTest {};
class LuxProgressTest : public KitTest {};
class LuxButtonsTest : public KitTest {};
class LuxSurfacesTest : public KitTest {};
class LuxCoverTest : public KitTest {};
class LuxRiseTest : public KitTest {};
class LuxGradientButtonTest : public KitTest {};
class LuxEffectsTest : public KitTest {};
class LuxBurstTest : public KitTest {};
class LuxKitRenderTest : public KitTest {};
}  // namespace

// ---- paint effects ---------------------------------------------------------------------------------

TEST(PaintFxTest, SweepGradientRunsClockwiseFromItsStartAndHoldsItsEnds) {
  const QGradientStops ramp = {{0.0, Qt::red}, {1.0, Qt::blue}};
  const QPointF c(100.5, 100.5);
  auto paint = [&](double start, double end, double rotation) {
    QImage img(201, 201, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.fillRect(img.rect(), QBrush(sweepGradient(c, ramp, start, end, rotation)));
    return img;
  };
  auto onCircle = [&](double clockwise) {
    return c + QPointF(80 * std::cos(clockwise), 80 * std::sin(clockwise));
  };
  const QColor purple(128, 0, 127);

  // From 3 o'clock clockwise to 9 o'clock; the end colour holds over the top.
  QImage img = paint(0, kPi, 0);
  EXPECT_TRUE(near(rgbAt(img, onCircle(0.02)), Qt::red, 12));
  EXPECT_TRUE(near(rgbAt(img, onCircle(kPi / 2)), purple, 12));
  EXPECT_TRUE(near(rgbAt(img, onCircle(kPi - 0.02)), Qt::blue, 12));
  EXPECT_TRUE(near(rgbAt(img, onCircle(-kPi / 2)), Qt::blue, 4));

  // A quarter turn of rotation moves the whole picture clockwise.
  img = paint(0, kPi, kPi / 2);
  EXPECT_TRUE(near(rgbAt(img, onCircle(kPi / 2 + 0.02)), Qt::red, 12));
  EXPECT_TRUE(near(rgbAt(img, onCircle(kPi)), purple, 12));
  EXPECT_TRUE(near(rgbAt(img, onCircle(0)), Qt::blue, 4));

  // Angles are taken from 0 to a full turn, as canvases do: a ramp from −90° shows from its middle
  // at 3 o'clock, and the part before 3 o'clock never appears.
  img = paint(-kPi / 2, kPi / 2, 0);
  EXPECT_TRUE(near(rgbAt(img, onCircle(0.0)), purple, 12));
  EXPECT_TRUE(near(rgbAt(img, onCircle(-0.3)), Qt::blue, 4));
}

TEST(PaintFxTest, WrappedTextKeepsItsLineLimitWithAnEllipsis) {
  QFont f = luxTextFont(13, 800);
  const QString title = QStringLiteral("এক দুই তিন চার পাঁচ ছয় সাত আট নয় দশ এগারো বারো তেরো চোদ্দো পনেরো");
  const WrappedText all = wrapText(title, f, 90, 1.25);
  ASSERT_GT(all.lines.size(), 3);
  EXPECT_DOUBLE_EQ(all.lineBox, 13 * 1.25);
  const WrappedText three = wrapText(title, f, 90, 1.25, 3);
  ASSERT_EQ(three.lines.size(), 3);
  EXPECT_EQ(three.lines[0].text, all.lines[0].text);
  EXPECT_TRUE(three.lines[2].text.endsWith(QStringLiteral("…")));
  for (const auto& l : three.lines) EXPECT_LE(l.width, 90.5);
  EXPECT_DOUBLE_EQ(three.size().height(), 3 * 13 * 1.25);
  // Short text: one line, no ellipsis; nothing for nothing.
  const WrappedText one = wrapText(QStringLiteral("গল্প"), f, 90, 1.25, 3);
  ASSERT_EQ(one.lines.size(), 1);
  EXPECT_EQ(one.lines[0].text, QStringLiteral("গল্প"));
  EXPECT_TRUE(wrapText(QString(), f, 90).lines.isEmpty());
}

TEST(PaintFxTest, ShadowEffectBoxLeavesItsInsetOut) {
  BoxShadowEffect fx({BoxShadow{Qt::black, QPointF(0, 0), 0, 0}}, 0);
  fx.setInset(QMarginsF(10, 10, 10, 10));
  // No blur and no spread: the shadow is the inset box itself, so nothing grows.
  EXPECT_EQ(fx.boundingRectFor(QRectF(0, 0, 100, 60)), QRectF(0, 0, 100, 60));
  fx.setShadows({BoxShadow{Qt::black, QPointF(0, 20), 0, 4}});
  EXPECT_EQ(fx.boundingRectFor(QRectF(0, 0, 100, 60)), QRectF(0, 0, 100, 60 - 10 + 20 + 4));
}

// ---- stars -----------------------------------------------------------------------------------------

TEST_F(LuxStarsTest, ThresholdsPickFullHalfAndOutline) {
  using S = LuxStars::Star;
  const S F = S::full, H = S::half, O = S::outline;
  struct Case {
    double rating;
    std::array<S, 5> stars;
  } cases[] = {
      {0.24, {O, O, O, O, O}}, {0.25, {H, O, O, O, O}}, {0.74, {H, O, O, O, O}}, {0.75, {F, O, O, O, O}},
      {3.74, {F, F, F, H, O}}, {3.75, {F, F, F, F, O}}, {4.5, {F, F, F, F, H}},  {4.75, {F, F, F, F, F}},
      {9.0, {F, F, F, F, F}},  {-1.0, {O, O, O, O, O}}, {NAN, {O, O, O, O, O}},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(LuxStars::starAt(c.rating, i), c.stars[size_t(i)]) << c.rating << " star " << i;
  }
  EXPECT_EQ(LuxStars::iconOf(F), "star");
  EXPECT_EQ(LuxStars::iconOf(H), "star_half");
  EXPECT_EQ(LuxStars::iconOf(O), "star_border");

  // Outlines take the empty colour, or the colour with alpha 115.
  const QColor amber = argb(0xFFFFC75F);
  LuxStars plain(3.74, 14, amber);
  EXPECT_EQ(plain.size(), QSize(70, 14));
  EXPECT_EQ(plain.colourOf(F), amber);
  EXPECT_EQ(plain.colourOf(H), amber);
  EXPECT_EQ(plain.colourOf(O).rgba(), 0x73FFC75Fu);
  LuxStars given(3.74, 14, amber, QColor(Qt::gray));
  EXPECT_EQ(given.colourOf(O), QColor(Qt::gray));
}

// ---- ring and bar ----------------------------------------------------------------------------------

TEST_F(LuxProgressTest, RingAndBarClampAndAnimateWhenShown) {
  for (bool darkMode : {true, false}) {
    SCOPED_TRACE(darkMode);
    const LuxColors c(darkMode);
    QWidget host;
    host.resize(300, 120);
    auto* full = new LuxRing(c, 1.7, 80, 8, nullptr, &host);
    auto* none = new LuxRing(c, -0.3, 80, 8, nullptr, &host);
    none->move(100, 0);
    auto* barFull = new LuxProgressBar(c, 1.7, 8, std::nullopt, &host);
    barFull->setGeometry(0, 90, 200, 8);
    auto* barNone = new LuxProgressBar(c, -0.3, 8, QColor(Qt::red), &host);
    barNone->setGeometry(0, 105, 200, 8);
    EXPECT_EQ(full->value(), 1.0);
    EXPECT_EQ(none->value(), 0.0);
    EXPECT_EQ(barFull->value(), 1.0);
    EXPECT_EQ(barNone->value(), 0.0);

    // Nothing moves before the first showing.
    Clock::advance(500);
    EXPECT_EQ(full->shownValue(), 0.0);
    host.show();
    Clock::advance(704);
    EXPECT_NEAR(full->shownValue(), outCubic(704.0 / 1400), 1e-9);
    EXPECT_NEAR(barFull->shownValue(), outCubic(704.0 / 1300), 1e-9);
    Clock::advance(720);
    EXPECT_EQ(full->shownValue(), 1.0);
    EXPECT_EQ(barFull->shownValue(), 1.0);
    EXPECT_EQ(none->shownValue(), 0.0);

    // Full ring: gradient all round (the accent at 9 o'clock); empty ring: the track alone.
    const QImage on = bare(full);
    const QImage off = bare(none);
    const QPointF mid(40, 40);
    const double r = (80 - 8) / 2.0;
    for (double angle : {-kPi / 2, 0.0, kPi / 2, kPi}) {
      const QPointF pt = mid + QPointF(r * std::cos(angle), r * std::sin(angle));
      EXPECT_EQ(qAlpha(rgbAt(on, pt)), 255) << angle;
      EXPECT_EQ(qAlpha(rgbAt(off, pt)), c.surface2().alpha()) << angle;
    }
    EXPECT_TRUE(near(rgbAt(on, mid + QPointF(-r, 0)), c.gradColors()[0], 12));
    EXPECT_EQ(qAlpha(rgbAt(on, mid)), 0);

    const QImage fb = bare(barFull);
    const QImage nb = bare(barNone);
    EXPECT_EQ(qAlpha(fb.pixel(195, 4)), 255);
    EXPECT_TRUE(near(fb.pixel(4, 4), c.gradColors()[0], 30));
    EXPECT_TRUE(near(fb.pixel(196, 4), c.gradColors()[2], 30));
    EXPECT_EQ(qAlpha(nb.pixel(100, 4)), c.surface2().alpha());  // the track, no red
  }
}

TEST_F(LuxProgressTest, NewValueRunsFromTheShownOne) {
  const LuxColors c(true);
  QWidget host;
  auto* ring = new LuxRing(c, 0.5, 60, 6, swatch(Qt::red, 10, 10), &host);
  host.show();
  Clock::advance(1408);
  EXPECT_EQ(ring->shownValue(), 0.5);
  EXPECT_EQ(ring->child()->geometry(), QRect(25, 25, 10, 10));  // centred
  ring->setValue(0.9);
  Clock::advance(704);
  EXPECT_NEAR(ring->shownValue(), 0.5 + 0.4 * outCubic(704.0 / 1400), 1e-9);
  ring->setValue(0.1);  // mid-way: from where it stands
  const double from = ring->shownValue();
  Clock::advance(1408);
  EXPECT_EQ(ring->shownValue(), 0.1);
  EXPECT_GT(from, 0.5);

  // The painter repaints for progress, track and stroke, not for the colour list alone.
  const LuxRing::Painter a{0.5, Qt::gray, {Qt::red}, 6};
  LuxRing::Painter b = a;
  b.colours = {Qt::blue, Qt::green};
  EXPECT_FALSE(b.shouldRepaint(a));
  b.progress = 0.6;
  EXPECT_TRUE(b.shouldRepaint(a));
  LuxRing::Painter t = a;
  t.track = Qt::black;
  EXPECT_TRUE(t.shouldRepaint(a));
  LuxRing::Painter s = a;
  s.stroke = 7;
  EXPECT_TRUE(s.shouldRepaint(a));
}

TEST_F(LuxProgressTest, SkeletonBrightensOnceAndMotionOffShowsTheEnd) {
  const LuxColors dark(true);
  QWidget host;
  auto* sk = new LuxSkeleton(dark, 120, 14, 6, &host);
  auto* wide = new LuxSkeleton(dark, std::nullopt, 10, 4, &host);
  EXPECT_EQ(sk->size(), QSize(120, 14));
  EXPECT_EQ(wide->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
  host.show();
  EXPECT_EQ(sk->factor(), 0.5);
  EXPECT_EQ(sk->fillNow().alpha(), 10);  // white at 3.75 %
  Clock::advance(448);
  EXPECT_NEAR(sk->factor(), 0.5 + 0.5 * 448.0 / 900, 1e-9);  // straight line
  Clock::advance(464);
  EXPECT_EQ(sk->factor(), 1.0);
  EXPECT_EQ(sk->fillNow(), dark.surface2());

  // Reduce-motion: a new ring stands at its value at once.
  MotionSettings::disableAnimations.set(true);
  LuxRing ring(dark, 0.4, 40, 4);
  EXPECT_EQ(ring.shownValue(), 0.4);
  LuxSkeleton still(LuxColors(false), 50, 10, 4);
  EXPECT_EQ(still.fillNow(), argb(0xFFF3F1FB));
}

// ---- buttons -----------------------------------------------------------------------------------------

TEST_F(LuxButtonsTest, GhostButtonWithoutTapIsDimmedAndInert) {
  const LuxColors light(false);
  QWidget host;
  host.resize(400, 100);
  host.setAutoFillBackground(true);
  testsupport::fillBackground(&host, Qt::black);
  int taps = 0;
  auto* live = new LuxGhostButton(
      light, QStringLiteral("আরও পড়ুন"),
      {.icon = QStringLiteral("menu_book"), .onTap = [&] { ++taps; }, .height = 44}, &host);
  auto* idle = new LuxGhostButton(light, QStringLiteral("আরও পড়ুন"),
                                  {.icon = QStringLiteral("menu_book"), .height = 44}, &host);
  live->move(10, 10);
  idle->move(10, 60);
  live->resize(live->sizeHint());
  idle->resize(idle->sizeHint());
  host.show();
  QCoreApplication::processEvents();

  EXPECT_EQ(live->height(), 44);
  EXPECT_EQ(live->drawnOpacity(), 1.0);
  EXPECT_EQ(idle->drawnOpacity(), 0.55);
  EXPECT_EQ(live->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(idle->focusPolicy(), Qt::NoFocus);
  // Over black, the light fill (0xFFF3F1FB) shows in full, and at 55 % when idle.
  const QImage shot = rendered(&host);
  EXPECT_TRUE(near(shot.pixel(14, 30), argb(0xFFF3F1FB), 3));
  EXPECT_TRUE(near(shot.pixel(14, 80), over(withAlphaPct(argb(0xFFF3F1FB), 55), Qt::black), 4));

  QTest::mouseClick(live, Qt::LeftButton, {}, QPoint(20, 20));
  QTest::mouseClick(idle, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(taps, 1);

  // A leading widget stands in place of the icon; the label gives way before the button does.
  auto* lead = swatch(Qt::red, 20, 20);
  LuxGhostButton led(light, QStringLiteral("শেয়ার"),
                     {.icon = QStringLiteral("share"), .onTap = [] {}, .leading = lead});
  EXPECT_EQ(lead->parentWidget(), &led);
  EXPECT_EQ(
      led.sizeHint().width(),
      LuxGhostButton(light, QStringLiteral("শেয়ার"), {.icon = QStringLiteral("x")}).sizeHint().width() + 1);
  EXPECT_LT(led.minimumSizeHint().width(), led.sizeHint().width());
  // Without icon or leading there is no gap before the label.
  const QFontMetricsF fm(luxTextFont(14, 700));
  EXPECT_EQ(LuxGhostButton(light, QStringLiteral("শেয়ার")).sizeHint().width(),
            int(std::ceil(fm.horizontalAdvance(QStringLiteral("শেয়ার")) + 28 - 1e-9)));
}

TEST_F(LuxButtonsTest, IconButtonLooksTooltipAndUnclippedBadge) {
  const LuxColors dark(true);
  QWidget host;
  host.resize(200, 120);
  int taps = 0;
  auto* badge = new LuxCountBadge(dark, 3);
  auto* b = new LuxIconButton(
      dark, QStringLiteral("shopping_bag"), [&] { ++taps; },
      {.tooltip = QStringLiteral("কার্ট"), .badge = badge, .size = 44}, &host);
  b->move(100, 40);
  host.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(b->size(), QSize(44, 44));
  EXPECT_DOUBLE_EQ(b->radius(), 0.34 * 44);
  EXPECT_EQ(b->toolTip(), QStringLiteral("কার্ট"));
  EXPECT_EQ(b->fillColour(), dark.glass());
  EXPECT_EQ(b->outlineColour(), dark.border());
  EXPECT_EQ(b->iconColour(), dark.text());
  EXPECT_EQ(b->badge(), badge);
  // Its top-right corner 4 beyond the button's, beside it in the parent so nothing clips it.
  EXPECT_EQ(badge->parentWidget(), &host);
  EXPECT_EQ(badge->geometry().right(), b->geometry().right() + 4);
  EXPECT_EQ(badge->geometry().top(), b->geometry().top() - 4);
  b->hide();
  EXPECT_FALSE(badge->isVisible());
  b->show();
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(22, 22));
  EXPECT_EQ(taps, 1);

  LuxIconButton onImage(dark, QStringLiteral("arrow_back"), [] {}, {.onImage = true});
  EXPECT_EQ(onImage.fillColour().rgba(), 0x40000000u);
  EXPECT_EQ(onImage.outlineColour().rgba(), 0x2EFFFFFFu);
  EXPECT_EQ(onImage.iconColour(), QColor(Qt::white));
  LuxIconButton tinted(dark, QStringLiteral("favorite"), [] {}, {.colour = QColor(Qt::red), .onImage = true});
  EXPECT_EQ(tinted.iconColour(), QColor(Qt::red));

  delete b;
  EXPECT_TRUE(host.findChildren<LuxCountBadge*>().isEmpty());  // the badge goes with its button
}

TEST_F(LuxButtonsTest, CountBadgeOneAndThreeDigits) {
  for (bool darkMode : {true, false}) {
    const LuxColors c(darkMode);
    LuxCountBadge one(c, 7);
    LuxCountBadge three(c, 120);
    EXPECT_EQ(one.text(), QStringLiteral("৭"));
    EXPECT_EQ(three.text(), QStringLiteral("১২০"));
    EXPECT_EQ(one.height(), 18);
    EXPECT_GE(one.width(), 18);
    EXPECT_LE(one.width(), 20);
    EXPECT_EQ(three.height(), 18);
    EXPECT_GT(three.width(), one.width() + 6);
    // Pink inside a 2-pixel ring of the page colour. Samples sit inside the ring's band (row and
    // column 1) and inside the fill beside the digit, never on an anti-aliased edge.
    const QImage img = bare(&one);
    const int mid = one.width() / 2;
    for (QPoint ring : {QPoint(mid, 1), QPoint(1, 9), QPoint(one.width() - 2, 9), QPoint(mid, 16)}) {
      EXPECT_EQ(qAlpha(img.pixel(ring)), 255) << ring.x() << "," << ring.y();
      EXPECT_TRUE(near(img.pixel(ring), c.bg(), 3)) << ring.x() << "," << ring.y();
    }
    for (QPoint fill : {QPoint(3, 9), QPoint(one.width() - 4, 9)})
      EXPECT_TRUE(near(img.pixel(fill), c.pink(), 3)) << fill.x() << "," << fill.y();
    one.setCount(1234);
    EXPECT_EQ(one.text(), QStringLiteral("১২৩৪"));
    EXPECT_GT(one.width(), three.width());
  }
}

// ---- surfaces and headers ----------------------------------------------------------------------------

TEST_F(LuxSurfacesTest, GlassFillBorderMarginAndTap) {
  const LuxColors light(false);
  QWidget host;
  host.resize(300, 300);
  testsupport::fillBackground(&host, Qt::black);
  int taps = 0;
  auto* g = new LuxGlass(light, swatch(Qt::red, 40, 20),
                         {.padding = QMargins(12, 10, 12, 10),
                          .margin = QMargins(8, 8, 8, 8),
                          .radius = 16,
                          .onTap = [&] { ++taps; },
                          .shadow = true},
                         &host);
  g->move(20, 20);
  g->resize(200, 56);
  host.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(g->box(), QRectF(8, 8, 184, 40));
  EXPECT_EQ(g->sizeHint(), QSize(40 + 40, 20 + 36));  // child, padding and margin
  EXPECT_EQ(g->child()->y(), 18);                     // margin + padding
  ASSERT_TRUE(g->fill());
  EXPECT_EQ(*g->fill(), QColor(Qt::white));
  EXPECT_EQ(g->borderColour(), light.border());
  ASSERT_TRUE(g->hasShadow());
  const auto* fx = qobject_cast<BoxShadowEffect*>(g->graphicsEffect());
  EXPECT_EQ(fx->inset(), QMarginsF(8, 8, 8, 8));
  EXPECT_EQ(fx->shadows(), light.softShadow());
  const QImage img = bare(g);
  EXPECT_LT(qAlpha(img.pixel(3, 28)), 20);  // the margin holds no glass, only a trace of shadow
  EXPECT_TRUE(near(img.pixel(100, 44), Qt::white, 2));
  QTest::mouseClick(g, Qt::LeftButton, {}, QPoint(100, 44));
  QTest::mouseClick(g, Qt::LeftButton, {}, QPoint(3, 28));  // in the margin: not the box
  EXPECT_EQ(taps, 1);

  // A gradient replaces the glass; no tap, no ink; no margin, no outer space; no shadow, no effect.
  QLinearGradient grad = alignedGradient({-1, 0}, {1, 0}, {{0, Qt::blue}, {1, Qt::green}});
  LuxGlass plain(light, nullptr, {.radius = 10, .gradient = grad, .borderColor = QColor(Qt::red)});
  plain.resize(100, 40);
  EXPECT_FALSE(plain.fill());
  EXPECT_EQ(plain.box(), QRectF(0, 0, 100, 40));
  EXPECT_FALSE(plain.hasShadow());
  EXPECT_FALSE(plain.hasTap());
  EXPECT_EQ(plain.cursor().shape(), Qt::ArrowCursor);
  const QImage gi = bare(&plain);
  EXPECT_TRUE(near(gi.pixel(6, 20), Qt::blue, 20));
  EXPECT_TRUE(near(gi.pixel(94, 20), Qt::green, 20));
  EXPECT_TRUE(near(gi.pixel(50, 0), Qt::red, 60));  // the border colour given
}

TEST_F(LuxSurfacesTest, SectionHeaderLinesAndAction) {
  const LuxColors dark(true);
  int taps = 0;
  LuxSectionHeader bare(dark, QStringLiteral("নতুন গল্প"));
  LuxSectionHeader full(dark, QStringLiteral("নতুন গল্প"),
                        {.subtitle = QStringLiteral("এই সপ্তাহে যোগ হয়েছে"), .onTap = [&] { ++taps; }});
  LuxSectionHeader named(dark, QStringLiteral("শীর্ষ"),
                         {.subtitle = QString(), .actionText = QStringLiteral("আরও"), .onTap = [] {}});
  LuxSectionHeader noTap(dark, QStringLiteral("শীর্ষ"), {.actionText = QStringLiteral("আরও")});

  EXPECT_FALSE(bare.showsSubtitle());
  EXPECT_TRUE(full.showsSubtitle());
  EXPECT_FALSE(named.showsSubtitle());  // an empty subtitle is no second line
  EXPECT_EQ(full.title(), QStringLiteral("নতুন গল্প"));
  EXPECT_LT(bare.sizeHint().height(), full.sizeHint().height());
  EXPECT_EQ(bare.sizeHint().height(), int(std::ceil(19 * 1.3)));
  EXPECT_EQ(full.sizeHint().height(), int(std::ceil(19 * 1.3 + 11.5 * 1.3)));
  EXPECT_EQ(full.actionText(), QStringLiteral("সব দেখুন"));
  EXPECT_EQ(named.actionText(), QStringLiteral("আরও"));
  EXPECT_EQ(noTap.actionText(), QString());
  EXPECT_EQ(noTap.action(), nullptr);
  EXPECT_EQ(bare.action(), nullptr);

  full.resize(320, full.sizeHint().height());
  full.show();
  QCoreApplication::processEvents();
  QWidget* act = full.action();
  ASSERT_NE(act, nullptr);
  EXPECT_EQ(act->geometry().right(), 319);  // at the end of the row
  QTest::mouseClick(act, Qt::LeftButton, {}, act->rect().center());
  EXPECT_EQ(taps, 1);

  // A category badge leads the row, 10 pixels before the titles.
  auto* badge = new CategoryIconBadge(QStringLiteral("রহস্য"), QString(), std::nullopt, 36, false);
  LuxSectionHeader withBadge(dark, QStringLiteral("রহস্য"),
                             {.badge = badge, .padding = QMargins(16, 0, 16, 0)});
  withBadge.resize(320, 50);
  withBadge.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(badge->parentWidget(), &withBadge);
  EXPECT_EQ(badge->x(), 16);
}

TEST_F(LuxSurfacesTest, ChipAndTagMeasuresAndSelection) {
  const LuxColors light(false);
  QWidget host;
  int taps = 0;
  auto* chip = new LuxChip(
      light, QStringLiteral("রোমান্স"), false, [&] { ++taps; }, nullptr, &host);
  auto* lead = swatch(Qt::red, 16, 16);
  auto* led = new LuxChip(light, QStringLiteral("রোমান্স"), true, {}, lead, &host);
  led->move(0, 50);
  led->resize(led->sizeHint());
  chip->resize(chip->sizeHint());
  host.show();
  QCoreApplication::processEvents();

  const QFontMetricsF fm(luxTextFont(13, 600));
  EXPECT_EQ(chip->height(), int(std::ceil(fm.height() + 14 - 1e-9)));
  EXPECT_EQ(chip->sizeHint().width(),
            int(std::ceil(28 + fm.horizontalAdvance(QStringLiteral("রোমান্স")) - 1e-9)));
  EXPECT_EQ(lead->x(), 5);  // 5 pixels in front of a leading widget
  EXPECT_EQ(led->sizeHint().width(),
            int(std::ceil(5 + 16 + 7 + fm.horizontalAdvance(QStringLiteral("রোমান্স")) + 14 - 1e-9)));
  EXPECT_EQ(chip->fillColour(), light.glass());
  EXPECT_EQ(chip->outlineColour(), light.border());
  EXPECT_EQ(chip->labelColour(), light.textSoft());
  EXPECT_EQ(led->fillColour(), light.text());
  EXPECT_EQ(led->labelColour(), light.bg());
  EXPECT_FALSE(led->hasTap());

  // A new selection blends over 200 ms.
  chip->setSelected(true);
  Clock::advance(96);
  const QColor midway = chip->fillColour();
  EXPECT_NE(midway, light.glass());
  EXPECT_NE(midway, light.text());
  Clock::advance(112);
  EXPECT_EQ(chip->fillColour(), light.text());
  QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
  QTest::mouseClick(led, Qt::LeftButton, {}, led->rect().center());
  EXPECT_EQ(taps, 1);

  LuxTag tag(QStringLiteral("নতুন"), light.accent(), Qt::white);
  LuxTag iconTag(QStringLiteral("নতুন"), light.accent(), Qt::white, QStringLiteral("bolt"));
  EXPECT_EQ(tag.height(), 19);  // 3 + 10.5 × 1.2 + 3
  EXPECT_EQ(iconTag.sizeHint().width(), tag.sizeHint().width() + 16);
  tag.resize(tag.sizeHint());
  EXPECT_TRUE(near(bare(&tag).pixel(tag.width() / 2, 1), light.accent(), 3));

  // The sheet handle: a centred 42 × 4.5 bar in border2.
  std::unique_ptr<QWidget> handle(luxSheetHandle(light));
  handle->resize(200, handle->height());
  EXPECT_EQ(handle->height(), 5);
  const QImage hi = bare(handle.get());
  EXPECT_EQ(qAlpha(hi.pixel(100, 2)), light.border2().alpha());
  EXPECT_EQ(qAlpha(hi.pixel(70, 2)), 0);
  EXPECT_EQ(qAlpha(hi.pixel(130, 2)), 0);
}

// ---- cover -------------------------------------------------------------------------------------------

TEST_F(LuxCoverTest, AddressRules) {
  struct Case {
    const char* story;
    std::optional<QString> given;
    const char* address;
  } cases[] = {
      {R"({"cover_thumb_url":"https://x/t.jpg","cover_url":"https://x/c.jpg"})", std::nullopt,
       "https://x/t.jpg"},
      {R"({"cover_thumb_url":"","cover_url":"https://x/c.jpg"})", std::nullopt, ""},  // present but empty
      {R"({"cover_thumb_url":null,"cover_url":"https://x/c.jpg"})", std::nullopt, "https://x/c.jpg"},
      {R"({"cover_url":"https://x/c.jpg"})", std::nullopt, "https://x/c.jpg"},
      {R"({})", std::nullopt, ""},
      {R"({"cover_url":"https://x/c.jpg"})", QStringLiteral("https://y/own.jpg"), "https://y/own.jpg"},
      {R"({"cover_url":"https://x/c.jpg"})", QString(), ""},  // given, even empty, wins
  };
  for (const Case& c : cases) EXPECT_EQ(LuxCover::addressOf(story(c.story), c.given), c.address) << c.story;
}

TEST_F(LuxCoverTest, FallbackFaceTitleOrBookAndFailedPicture) {
  const int before = ImageCache::instance().requestCount();
  LuxCover untitled(story(R"({"cover_url":""})"),
                    {.width = 90, .height = 130, .radius = 12, .cacheWidth = 180});
  LuxCover titled(story(R"({"story_title":"অন্ধকারের পরে আলো আসে আবার একদিন নতুন করে","cover_url":""})"),
                  {.width = 90, .height = 130, .radius = 12, .cacheWidth = 180, .shadow = true});
  // Not http(s): it fails at once, without a request, and shows the same face.
  LuxCover failed(
      story(R"({"story_title":"অন্ধকারের পরে আলো আসে আবার একদিন নতুন করে","cover_url":"file:///etc/passwd"})"),
      {.width = 90, .height = 130, .radius = 12, .cacheWidth = 180, .shadow = true});
  EXPECT_EQ(ImageCache::instance().requestCount(), before);
  EXPECT_EQ(untitled.size(), QSize(90, 130));
  EXPECT_FALSE(untitled.hasShadow());
  ASSERT_TRUE(titled.hasShadow());
  const auto* fx = qobject_cast<BoxShadowEffect*>(titled.graphicsEffect());
  EXPECT_EQ(fx->shadows(), (BoxShadows{BoxShadow{withAlphaPct(Qt::black, 32), QPointF(0, 10), 18, -6}}));

  const QImage u = bare(&untitled);
  const QImage t = bare(&titled);
  const QImage f = bare(&failed);
  EXPECT_EQ(qAlpha(u.pixel(0, 0)), 0);  // clipped corner
  // Spine shade on the left; the gradient's dark first stop in the top-left.
  EXPECT_LT(QColor(u.pixel(1, 40)).lightness(), QColor(u.pixel(12, 40)).lightness());
  EXPECT_TRUE(near(u.pixel(14, 14), argb(0xFF1B1F4B), 40));
  // The book sits in the middle, white at 70 %; the title instead sits low on the left.
  auto whiteIn = [](const QImage& img, QRect r) {
    int n = 0;
    for (int x = r.left(); x <= r.right(); ++x)
      for (int y = r.top(); y <= r.bottom(); ++y) n += QColor(img.pixel(x, y)).lightness() > 200;
    return n;
  };
  EXPECT_GT(whiteIn(u, QRect(33, 53, 24, 24)), 20);
  EXPECT_EQ(whiteIn(t, QRect(33, 20, 24, 24)), 0);
  EXPECT_GT(whiteIn(t, QRect(10, 70, 70, 50)), 40);
  EXPECT_EQ(f, t);
}

TEST(LuxCoverPictureTest, PictureCoversTheBoxUnderTheSpine) {
  Isolation real{false};
  FakeService service;
  QImage src(400, 600, QImage::Format_RGB32);
  src.fill(Qt::cyan);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  src.save(&buf, "PNG");
  service.on("cover.png", FakeResponse::text(bytes, 200, "image/png"));
  const QString oldFolder = ImageCache::instance().cacheFolder();
  ImageCache::instance().setCacheFolder(real.folder() + QStringLiteral("/images"));
  Json st = Json::object();
  st["story_title"] = "গল্প";
  st["cover_url"] = (service.baseUrl() + QStringLiteral("/c/cover.png")).toStdString();
  LuxCover cover(st, {.width = 60, .height = 90, .radius = 8, .cacheWidth = 120});
  ASSERT_TRUE(testsupport::pumpUntil([&] { return cover.hasImage(); }));
  EXPECT_EQ(cover.image().width(), 120);
  const QImage img = bare(&cover);
  EXPECT_TRUE(near(img.pixel(30, 45), Qt::cyan, 2));
  EXPECT_TRUE(near(img.pixel(1, 45), over(withAlphaPct(Qt::black, 24), Qt::cyan), 12));  // the spine
  // The next tests' disk cache is not this test's folder, which goes with it.
  ImageCache::instance().setCacheFolder(oldFolder);
}

// ---- rise --------------------------------------------------------------------------------------------

TEST_F(LuxRiseTest, DurationByIndexAndOneRiseOnly) {
  struct Case {
    int index;
    int ms;
  } cases[] = {{-3, 520}, {0, 520}, {1, 590}, {3, 730}, {6, 940}, {60, 940}};
  for (const Case& c : cases) {
    EXPECT_EQ(LuxRise::durationFor(c.index), c.ms) << c.index;
    LuxRise r(new QWidget, c.index);
    EXPECT_EQ(r.motion()->duration(), c.ms) << c.index;
  }

  QWidget host;
  host.resize(100, 100);
  auto* rise = new LuxRise(swatch(Qt::red, 40, 20), 2, &host);  // 660 ms
  rise->setGeometry(10, 30, 40, 20);
  EXPECT_TRUE(rise->isRising());
  EXPECT_EQ(rise->opacity(), 0.0);
  Clock::advance(400);  // not shown yet: nothing moves
  EXPECT_EQ(rise->progress(), 0.0);
  host.show();
  QCoreApplication::processEvents();
  Clock::advance(320);
  const double v = outCubic(320.0 / 660);
  EXPECT_NEAR(rise->progress(), v, 1e-9);
  EXPECT_NEAR(rise->drop(), (1 - v) * 18, 1e-9);
  // The child is drawn lower than its place, and faded.
  QWidget* frame = rise->child()->parentWidget();
  EXPECT_NE(frame, &host);
  EXPECT_EQ(frame->y(), 30 + int(std::lround((1 - v) * 18)));
  auto* fade = qobject_cast<QGraphicsOpacityEffect*>(frame->graphicsEffect());
  ASSERT_NE(fade, nullptr);
  EXPECT_NEAR(fade->opacity(), v, 1e-9);
  Clock::advance(352);
  EXPECT_FALSE(rise->isRising());
  EXPECT_EQ(rise->child()->parentWidget(), &host);
  EXPECT_EQ(rise->child()->geometry(), QRect(10, 30, 40, 20));
  EXPECT_EQ(rise->opacity(), 1.0);
  // Shown again later: no replay.
  host.hide();
  host.show();
  Clock::advance(100);
  EXPECT_FALSE(rise->isRising());
  EXPECT_EQ(rise->child()->y(), 30);

  // Reduce-motion: in place at once, never faded.
  MotionSettings::disableAnimations.set(true);
  LuxRise still(swatch(Qt::red, 10, 10), 0);
  EXPECT_FALSE(still.isRising());
  EXPECT_EQ(still.progress(), 1.0);
}

// ---- gradient button ---------------------------------------------------------------------------------

TEST_F(LuxGradientButtonTest, EnabledPressesShrinksGlowsAndTaps) {
  const LuxColors dark(true);
  QWidget host;
  host.resize(360, 120);
  int taps = 0;
  auto* b = new LuxGradientButton(
      dark, QStringLiteral("এখনই কিনুন"),
      {.icon = QStringLiteral("shopping_bag"), .onTap = [&] { ++taps; }, .height = 52}, &host);
  b->setGeometry(20, 20, 320, 52);
  host.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(b->isActive());
  EXPECT_TRUE(b->hasGlow());
  EXPECT_EQ(b->drawnOpacity(), 1.0);
  EXPECT_EQ(b->cursor().shape(), Qt::PointingHandCursor);

  QTest::mousePress(b, Qt::LeftButton, {}, QPoint(100, 26));
  EXPECT_TRUE(b->isPressed());
  Clock::advance(64);
  EXPECT_NEAR(b->scale(), 1 - 0.04 * 64.0 / 120, 1e-9);  // a straight line over 120 ms
  Clock::advance(64);
  EXPECT_DOUBLE_EQ(b->scale(), 0.96);
  // The glow shrinks with the box.
  const auto* fx = qobject_cast<BoxShadowEffect*>(b->graphicsEffect());
  EXPECT_NEAR(fx->inset().left(), 0.02 * 320, 1e-9);
  QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(100, 26));
  EXPECT_FALSE(b->isPressed());
  EXPECT_EQ(taps, 1);
  Clock::advance(128);
  EXPECT_DOUBLE_EQ(b->scale(), 1.0);

  // Released outside: a cancel, no tap.
  QTest::mousePress(b, Qt::LeftButton, {}, QPoint(100, 26));
  QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(100, 200));
  EXPECT_FALSE(b->isPressed());
  EXPECT_EQ(taps, 1);
  b->setFocus();
  QTest::keyClick(b, Qt::Key_Return);
  EXPECT_EQ(taps, 2);

  // The gradient drifts there and back every 12 s.
  const double d0 = b->drift();
  Clock::advance(3000);
  EXPECT_NEAR(b->drift(), d0 + 0.5, 0.01);
}

// Scrolled out of sight a button's drift asks for nothing: each repaint it asked for would make the
// window go through a repaint of its own, though nothing of the button shows. Back in sight it
// drifts on from where it stood.
TEST_F(LuxGradientButtonTest, OutOfSightItsDriftAsksTheWindowForNoRepaint) {
  QScrollArea area;
  area.resize(360, 200);
  auto* content = new QWidget;
  content->setFixedSize(340, 2000);
  auto* b = new LuxGradientButton(LuxColors(false), QStringLiteral("পড়ুন"), {.height = 50}, content);
  b->setGeometry(10, 10, 300, 50);
  area.setWidget(content);
  area.show();
  testsupport::settle(3);
  // Events of one type that reach an object.
  struct Counter : QObject {
    QEvent::Type type;
    int n = 0;
    explicit Counter(QEvent::Type t) : type(t) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == type) ++n;
      return false;
    }
  } requests(QEvent::UpdateRequest), painted(QEvent::Paint);
  area.installEventFilter(&requests);  // the window's repaints
  b->installEventFilter(&painted);
  int& paints = painted.n;
  const auto frames = [](int n) {
    for (int i = 0; i < n; ++i) {
      Clock::advance(AnimDriver::kLoopFrameMs);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
  };
  frames(60);  // 2 s in sight: it drifts and repaints
  EXPECT_GT(paints, 3);

  area.verticalScrollBar()->setValue(1000);
  testsupport::settle(3);
  frames(1);  // the tick that finds it out of sight
  const double at = b->drift();
  requests.n = 0;
  paints = 0;
  frames(60);
  EXPECT_EQ(requests.n, 0);
  EXPECT_EQ(paints, 0);
  EXPECT_EQ(b->drift(), at);

  area.verticalScrollBar()->setValue(0);
  testsupport::settle(3);
  frames(60);
  EXPECT_GT(paints, 3);
  EXPECT_GT(b->drift(), at);
  EXPECT_LT(b->drift(), at + 0.5);  // on from where it stood, not from where time went
}

// The glow stays through the drift: a step repaints the button and leaves the glow's room (the
// page and a neighbour lying under it) as drawn, and the window still shows button and glow as a
// fresh render of the whole does.
TEST_F(LuxGradientButtonTest, ADriftStepRepaintsTheButtonButNotTheRoomOfItsGlow) {
  const LuxColors light(false);
  QWidget host;
  testsupport::fillBackground(&host, light.bg());
  host.resize(360, 160);
  auto* b = new LuxGradientButton(light, QStringLiteral("পড়ুন"), {.onTap = [] {}, .height = 50}, &host);
  b->setGeometry(60, 50, 240, 50);
  auto* beside = new QWidget(&host);  // within the glow's reach, clear of the button
  beside->setGeometry(30, 56, 24, 24);
  host.show();
  testsupport::settle(3);
  ASSERT_TRUE(b->hasGlow());
  testsupport::PaintCounter button, page, neighbour;
  b->installEventFilter(&button);
  host.installEventFilter(&page);
  beside->installEventFilter(&neighbour);
  for (int i = 0; i < 90; ++i) {
    Clock::advance(AnimDriver::kLoopFrameMs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
  }
  EXPECT_GT(button.paints, 3);
  EXPECT_EQ(neighbour.paints, 0);
  EXPECT_TRUE((page.seen - b->geometry()).isEmpty());
  const QImage shown =
      host.screen()->grabWindow(host.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  const QImage drawn = host.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRect glow = b->geometry().adjusted(-30, -30, 30, 30);
  EXPECT_EQ(testsupport::pixelsApart(shown.copy(glow), drawn.copy(glow), 1), 0);
}

TEST_F(LuxGradientButtonTest, DisabledOrBusyIgnoresTaps) {
  const LuxColors light(false);
  QWidget host;
  host.resize(360, 200);
  int taps = 0;
  auto* none = new LuxGradientButton(light, QStringLiteral("পাঠান"), {.height = 50}, &host);
  auto* busy = new LuxGradientButton(light, QStringLiteral("পাঠান"),
                                     {.onTap = [&] { ++taps; }, .height = 50, .busy = true}, &host);
  none->setGeometry(10, 10, 300, 50);
  busy->setGeometry(10, 100, 300, 50);
  host.show();
  QCoreApplication::processEvents();

  // No tap: at 50 %, no glow, no shrink.
  EXPECT_FALSE(none->isActive());
  EXPECT_EQ(none->drawnOpacity(), 0.5);
  EXPECT_FALSE(none->hasGlow());
  QTest::mousePress(none, Qt::LeftButton, {}, QPoint(50, 25));
  EXPECT_FALSE(none->isPressed());
  Clock::advance(128);
  EXPECT_EQ(none->scale(), 1.0);
  QTest::mouseRelease(none, Qt::LeftButton, {}, QPoint(50, 25));

  // Busy: full opacity, the spinner instead of the label, no glow, no taps.
  EXPECT_FALSE(busy->isActive());
  EXPECT_TRUE(busy->isBusy());
  EXPECT_EQ(busy->drawnOpacity(), 1.0);
  EXPECT_FALSE(busy->hasGlow());
  QTest::mouseClick(busy, Qt::LeftButton, {}, QPoint(50, 25));
  busy->setFocus();
  QTest::keyClick(busy, Qt::Key_Space);
  EXPECT_EQ(taps, 0);
  EXPECT_FALSE(busy->isPressed());
  // Pixels: the busy box is opaque; a white arc near the middle; no label to the left of it.
  const QImage bi = bare(busy);
  EXPECT_EQ(qAlpha(bi.pixel(40, 25)), 255);
  int white = 0;
  for (int x = 140; x < 160; ++x)
    for (int y = 15; y < 35; ++y) white += QColor(bi.pixel(x, y)).lightness() > 230;
  EXPECT_GT(white, 10);
  const QImage ni = bare(none);
  EXPECT_NEAR(qAlpha(ni.pixel(40, 25)), 128, 2);

  busy->setBusy(false);
  EXPECT_TRUE(busy->isActive());
  EXPECT_TRUE(busy->hasGlow());
  QTest::mouseClick(busy, Qt::LeftButton, {}, QPoint(50, 25));
  EXPECT_EQ(taps, 1);
}

// ---- ambient, live dot, flame ------------------------------------------------------------------------

TEST_F(LuxEffectsTest, AmbientGlowsPlacesStrengthAndStillness) {
  for (bool darkMode : {true, false}) {
    SCOPED_TRACE(darkMode);
    const LuxColors c(darkMode);
    int clicks = 0;
    auto* content = new QWidget;
    auto* lay = new QVBoxLayout(content);
    lay->addWidget(new LuxGhostButton(c, QStringLiteral("ঠিক আছে"), {.onTap = [&] { ++clicks; }}));
    lay->addStretch();
    LuxAmbient amb(c, content);
    amb.resize(400, 700);
    const auto g = amb.glowsAt(QSizeF(400, 700), 0.0);
    const double k = darkMode ? 1.0 : 0.55;
    EXPECT_EQ(g[0].colour, withAlphaPct(c.gradColors()[0], 30 * k));
    EXPECT_EQ(g[1].colour, withAlphaPct(c.gradColors()[2], 20 * k));
    EXPECT_EQ(g[2].colour, withAlphaPct(c.teal(), 14 * k));
    EXPECT_EQ(g[0].rect, QRectF(-110, -90, 380, 380));
    EXPECT_EQ(g[1].rect, QRectF(400 + 110 - 320, 140, 320, 320));
    EXPECT_NEAR(g[2].rect.left(), 30 * std::sin(2.0) - 90, 1e-9);
    EXPECT_EQ(g[2].rect.bottom(), 700 - 100);
    // A quarter of the loop on: glow 1 swings right by 40.
    EXPECT_NEAR(amb.glowsAt(QSizeF(400, 700), 0.25)[0].rect.left(), -70, 1e-9);

    amb.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(content->geometry(), amb.rect());
    EXPECT_TRUE(amb.glowLayer()->testAttribute(Qt::WA_TransparentForMouseEvents));
    QTest::mouseClick(content->findChild<LuxGhostButton*>(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(clicks, 1);
    const double t0 = amb.t();
    Clock::advance(5500);
    EXPECT_NEAR(amb.t(), t0 + 0.25, 0.01);
    // The light look's accent glow: 16.5 % instead of 30 %.
    if (!darkMode) {
      EXPECT_EQ(g[0].colour.alpha(), 42);
    }

    MotionSettings::disableAnimations.set(true);
    EXPECT_EQ(amb.t(), 0.0);
    Clock::advance(1000);
    EXPECT_EQ(amb.t(), 0.0);
    MotionSettings::disableAnimations.set(false);
  }
}

// The glows step on every other one of the slow loops' shared ticks of the app clock (where the
// stat cards' glyphs step too), never on a tick between them, for both looks.
TEST_F(LuxEffectsTest, AmbientGlowsStepOnEveryOtherSlowTick) {
  for (bool darkMode : {true, false}) {
    SCOPED_TRACE(darkMode);
    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    LuxAmbient amb(LuxColors(darkMode), content);
    amb.resize(1280, 720);
    amb.show();
    testsupport::settle();
    Clock::advance(AnimDriver::kLoopFrameMs);  // the first frame, shown at once
    testsupport::settle(2);
    struct Paints : QObject {
      int n = 0;
      bool eventFilter(QObject*, QEvent* e) override {
        n += e->type() == QEvent::Paint;
        return false;
      }
    } paints;
    amb.glowLayer()->installEventFilter(&paints);
    constexpr qint64 kEvery = 2 * AnimDriver::kSlowLoopFrameMs;
    int steps = 0, offSlot = 0;
    qint64 slot = Clock::nowMs() / kEvery;
    for (int i = 0; i < 180; ++i) {  // 6 s
      paints.n = 0;
      Clock::advance(AnimDriver::kLoopFrameMs);
      testsupport::settle(2);
      const qint64 now = Clock::nowMs() / kEvery;
      if (paints.n > 0) {
        ++steps;
        offSlot += now == slot ? 1 : 0;
      }
      slot = now;
    }
    EXPECT_GE(steps, 5);
    EXPECT_EQ(offSlot, 0) << steps << " steps";
  }
}

TEST_F(LuxEffectsTest, AnAmbientPageLeftAloneComesToRestAndInputSetsItGoingAgain) {
  const LuxColors c(false);
  auto* content = new QWidget;
  auto* lay = new QVBoxLayout(content);
  auto* dot = new LuxLiveDot(c.accent(), 10);
  lay->addWidget(dot);
  // A part that rests by its own rules keeps its loop.
  auto* own = new QWidget;
  own->setProperty(LuxAmbient::kRestsItself, true);
  own->setMinimumSize(10, 10);
  lay->addWidget(own);
  lay->addStretch();
  auto* ownLoop = new AnimDriver(own, 1000, AnimDriver::Mode::Repeat);
  LuxAmbient amb(c, content);
  // The page's own running drivers (hidden widgets an earlier test left alive may hold more).
  auto running = [&amb]() {
    int n = 0;
    for (const AnimDriver* d : amb.findChildren<AnimDriver*>()) n += d->isRunning();
    return n;
  };
  amb.resize(400, 600);
  amb.show();
  ownLoop->start();
  testsupport::settle();
  Clock::advance(1000);
  testsupport::settle(6, 33);
  EXPECT_FALSE(amb.isResting());
  EXPECT_TRUE(AnimDriver::tickerArmed());
  EXPECT_GE(running(), 3);  // the glows, the dot and the part's own loop
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return amb.isResting(); }, 30'000, 8'000, 100));
  EXPECT_TRUE(ownLoop->isRunning());
  ownLoop->stop();
  // Nothing else runs: the shared ticker has no timer and no frame is drawn.
  testsupport::settle(6, 100);
  EXPECT_FALSE(AnimDriver::tickerArmed());
  EXPECT_EQ(running(), 0);
  const double glow = amb.t(), pulse = dot->t();
  const QImage still = amb.grab().toImage();
  Clock::advance(4000);
  testsupport::settle(6, 100);
  EXPECT_DOUBLE_EQ(amb.t(), glow);
  EXPECT_DOUBLE_EQ(dot->t(), pulse);
  EXPECT_EQ(amb.grab().toImage(), still);
  // The pointer moves over the page: the glows and the dot go on from where they stood.
  QMouseEvent move(QEvent::MouseMove, QPointF(50, 50), amb.mapToGlobal(QPointF(50, 50)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(content, &move);
  testsupport::settle();
  EXPECT_FALSE(amb.isResting());
  EXPECT_TRUE(AnimDriver::tickerArmed());
  Clock::advance(700);
  testsupport::settle(6, 33);
  EXPECT_NE(amb.t(), glow);
  EXPECT_NE(dot->t(), pulse);
  EXPECT_NEAR(amb.t(), glow, 0.1);  // on from there, not from the start
}

// While a page is in use its clock counts to the rest on the slow loops' steps: the glows and a
// live dot alone keep the shared ticker at their 66 ms, and the rest still comes on time.
TEST_F(LuxEffectsTest, AnAmbientPageCountingToItsRestTicksOnlyOnItsSlowLoopsSteps) {
  const LuxColors c(false);
  auto* content = new QWidget;
  auto* lay = new QVBoxLayout(content);
  lay->addWidget(new LuxLiveDot(c.accent(), 10));
  lay->addStretch();
  LuxAmbient amb(c, content);
  amb.resize(400, 600);
  amb.show();
  testsupport::settle();
  QMouseEvent move(QEvent::MouseMove, QPointF(50, 50), amb.mapToGlobal(QPointF(50, 50)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(content, &move);
  const qint64 woke = Clock::nowMs();
  for (int i = 0; i < 30; ++i) {
    Clock::advance(33);
    QCoreApplication::processEvents();
  }
  EXPECT_FALSE(amb.isResting());
  EXPECT_EQ(AnimDriver::tickerIntervalMs(), AnimDriver::kSlowLoopFrameMs);
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return amb.isResting(); }, 30'000, 8'000, 100));
  EXPECT_GE(Clock::nowMs() - woke, LuxAmbient::kRestMs);
  EXPECT_LE(Clock::nowMs() - woke, LuxAmbient::kRestMs + 500);
}

TEST_F(LuxEffectsTest, LiveDotPulsesAndFlameSways) {
  QWidget host;
  auto* dot = new LuxLiveDot(argb(0xFF34D399), 8, &host);
  auto* flame = new LuxFlame(11, &host);
  flame->move(40, 0);
  EXPECT_EQ(dot->size(), QSize(24, 24));
  host.show();
  EXPECT_EQ(dot->haloDiameter(), 8.0);
  EXPECT_EQ(dot->haloColour().alpha(), 128);  // 50 %
  // Loops are served every 33 ms: the times below fall on ticks. The dot moves on the slow loops'
  // shared ticks, so its time is at most one of their frames behind.
  const double behind = double(AnimDriver::kSlowLoopFrameMs) / 1800;
  Clock::advance(891);
  EXPECT_LE(dot->t(), 891.0 / 1800 + 1e-9);
  EXPECT_GE(dot->t(), 891.0 / 1800 - behind - 1e-9);
  EXPECT_NEAR(dot->haloDiameter(), 8 * (1 + 2 * dot->t()), 1e-9);
  Clock::advance(891);
  EXPECT_NEAR(dot->haloDiameter(), 24, 16 * behind + 0.2);  // three times the dot, nearly gone
  EXPECT_LE(dot->haloColour().alpha(), int(std::ceil(128 * behind)) + 1);

  EXPECT_NEAR(flame->t(), 2 - 1782.0 / 1400, 1e-9);  // there and on the way back
  EXPECT_NEAR(flame->angleNow(), 6 * flame->t() - 3, 1e-9);
  EXPECT_NEAR(flame->scaleNow(), 1 + 0.12 * flame->t(), 1e-9);
  Clock::advance(1023);  // 2805 ms: back at the start and 5 ms on
  EXPECT_NEAR(flame->t(), 5.0 / 1400, 1e-9);
  // The flame paints past its box (its swell), through its own effect.
  ASSERT_NE(flame->graphicsEffect(), nullptr);
  const QRectF reach = flame->graphicsEffect()->boundingRectFor(QRectF(flame->rect()));
  EXPECT_LT(reach.top(), 0);

  MotionSettings::disableAnimations.set(true);
  EXPECT_EQ(dot->t(), 0.0);
  EXPECT_EQ(flame->angleNow(), -3.0);
}

// ---- burst -------------------------------------------------------------------------------------------

TEST_F(LuxBurstTest, RemovesItselfAfter850ms) {
  QWidget window;
  window.resize(400, 400);
  auto* inner = new QWidget(&window);
  inner->setGeometry(100, 100, 50, 50);
  window.show();
  QCoreApplication::processEvents();

  QPointer<QWidget> entry = luxBurst(inner, QPointF(200, 220));
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->parentWidget(), &window);
  EXPECT_TRUE(entry->isVisible());
  EXPECT_TRUE(entry->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_TRUE(entry->geometry().contains(QPoint(200, 220)));
  EXPECT_EQ(window.children().last(), entry.data());  // on top

  // The hearts fly out: red pixels around the point early on.
  Clock::advance(96);
  const QImage mid = rendered(&window);
  int red = 0;
  for (int x = 120; x < 280; ++x)
    for (int y = 116; y < 276; ++y) {
      const QColor p = QColor(mid.pixel(x, y));
      red += p.red() - p.green() > 60;
    }
  EXPECT_GT(red, 30);

  Clock::advance(736);  // 832 ms
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(entry);
  Clock::advance(48);  // 880 ms
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(entry);
}

TEST_F(LuxBurstTest, NothingWithoutAShownWindowOrWithMotionOff) {
  EXPECT_EQ(luxBurst(nullptr, QPointF(10, 10)), nullptr);
  QWidget unshown;
  auto* inner = new QWidget(&unshown);
  EXPECT_EQ(luxBurst(inner, QPointF(10, 10)), nullptr);
  EXPECT_TRUE(unshown.findChildren<QWidget*>().size() == 1);

  QWidget window;
  window.resize(100, 100);
  window.show();
  MotionSettings::disableAnimations.set(true);
  EXPECT_EQ(luxBurst(&window, QPointF(50, 50)), nullptr);
  EXPECT_TRUE(window.findChildren<QWidget*>().isEmpty());
}

// ---- the sheet ---------------------------------------------------------------------------------------

namespace {
QWidget* sheetColumn(const LuxColors& c) {
  auto* page = new QWidget;
  auto* col = new QVBoxLayout(page);
  col->setContentsMargins(20, 20, 20, 30);
  col->setSpacing(14);

  auto* chip = new LuxChip(c, QStringLiteral("রোমান্স"), false, [] {});
  auto* chips = new QHBoxLayout;
  chips->setSpacing(8);
  chips->addWidget(new LuxChip(c, QStringLiteral("সব"), true, [] {}));
  chips->addWidget(chip);
  chips->addWidget(new LuxChip(
      c, QStringLiteral("রহস্য"), false, [] {}, new LuxLiveDot(c.green(), 6)));
  chips->addStretch();
  col->addLayout(chips);

  col->addWidget(new LuxSectionHeader(c, QStringLiteral("নতুন গল্প"),
                                      {.subtitle = QStringLiteral("এই সপ্তাহে যোগ হয়েছে"), .onTap = [] {}}));
  col->addWidget(new LuxSectionHeader(
      c, QStringLiteral("রহস্য ও রোমাঞ্চ"),
      {.badge = new CategoryIconBadge(QStringLiteral("রহস্য"), QString(), std::nullopt, 36, false)}));

  auto* covers = new QHBoxLayout;
  covers->setSpacing(14);
  covers->addWidget(
      new LuxCover(story(R"({"cover_url":""})"),
                   {.width = 84, .height = 120, .radius = 12, .cacheWidth = 180, .shadow = true}));
  covers->addWidget(
      new LuxCover(story(R"({"story_title":"অন্ধকারের পরে আলো আসে আবার একদিন নতুন করে"})"),
                   {.width = 84, .height = 120, .radius = 12, .cacheWidth = 180, .shadow = true}));
  auto* ringBox = new QVBoxLayout;
  auto* pct = new QLabel(QStringLiteral("৭২%"));
  pct->setStyleSheet(QStringLiteral("color:%1;font-weight:800;").arg(c.text().name()));
  ringBox->addWidget(new LuxRing(c, 0.72, 76, 8, pct), 0, Qt::AlignHCenter);
  ringBox->addWidget(new LuxStars(3.74, 16, c.amber()), 0, Qt::AlignHCenter);
  auto* tags = new QHBoxLayout;
  tags->addWidget(new LuxTag(QStringLiteral("নতুন"), c.accent(), Qt::white, QStringLiteral("bolt")));
  tags->addWidget(new LuxTag(QStringLiteral("ফ্রি"), withAlphaPct(c.green(), 15), c.green()));
  ringBox->addLayout(tags);
  covers->addLayout(ringBox);
  col->addLayout(covers);

  col->addWidget(new LuxProgressBar(c, 0.64, 8));
  col->addWidget(new LuxProgressBar(c, 0.3, 6, c.amber()));

  auto* glass = new QLabel(QStringLiteral("কাচের কার্ড: আজকের পড়া ২৫ মিনিট"));
  glass->setStyleSheet(QStringLiteral("color:%1;").arg(c.textSoft().name()));
  col->addWidget(new LuxGlass(
      c, glass, {.padding = QMargins(14, 12, 14, 12), .radius = 18, .onTap = [] {}, .shadow = true}));

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(10);
  auto* badge = new LuxCountBadge(c, 120);
  buttons->addWidget(new LuxIconButton(c, QStringLiteral("notifications"), [] {},
                                       {.tooltip = QStringLiteral("বিজ্ঞপ্তি"), .badge = badge, .size = 42}));
  buttons->addWidget(new LuxIconButton(c, QStringLiteral("shopping_bag"), [] {},
                                       {.badge = new LuxCountBadge(c, 7), .size = 42}));
  buttons->addWidget(new LuxGhostButton(c, QStringLiteral("শেয়ার"),
                                        {.icon = QStringLiteral("share"), .onTap = [] {}, .height = 42}));
  buttons->addWidget(
      new LuxGhostButton(c, QStringLiteral("বন্ধ"), {.icon = QStringLiteral("block"), .height = 42}));
  buttons->addStretch();
  auto* streak = new QHBoxLayout;
  streak->addWidget(new LuxFlame(18));
  streak->addWidget(new LuxLiveDot(c.pink(), 8));
  buttons->addLayout(streak);
  col->addLayout(buttons);

  col->addWidget(
      new LuxGradientButton(c, QStringLiteral("এখনই পড়া শুরু করুন"),
                            {.icon = QStringLiteral("auto_stories"), .onTap = [] {}, .height = 52}));
  auto* row = new QHBoxLayout;
  row->addWidget(
      new LuxGradientButton(c, QStringLiteral("অপেক্ষা"), {.onTap = [] {}, .height = 46, .busy = true}));
  row->addWidget(new LuxGradientButton(c, QStringLiteral("নিষ্ক্রিয়"), {.height = 46}));
  col->addLayout(row);

  auto* sk = new QHBoxLayout;
  sk->addWidget(new LuxSkeleton(c, 60, 60, 12));
  auto* lines = new QVBoxLayout;
  lines->addWidget(new LuxSkeleton(c, std::nullopt, 14, 6));
  lines->addWidget(new LuxSkeleton(c, 140, 12, 6));
  sk->addLayout(lines);
  col->addLayout(sk);
  col->addWidget(luxSheetHandle(c));
  col->addStretch();
  return new LuxRise(page, 0);
}
}  // namespace

TEST_F(LuxKitRenderTest, EveryWidgetDarkAndLight) {
  QWidget sheet;
  auto* row = new QHBoxLayout(&sheet);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  std::vector<LuxAmbient*> pages;
  for (bool darkMode : {true, false}) {
    auto* amb = new LuxAmbient(LuxColors(darkMode), sheetColumn(LuxColors(darkMode)));
    amb->setFixedSize(440, 900);
    row->addWidget(amb);
    pages.push_back(amb);
  }
  sheet.show();
  QCoreApplication::processEvents();
  Clock::advance(300);  // mid-rise
  Clock::advance(1400);
  QCoreApplication::processEvents();
  const QString path = testsupport::renderToPng(&sheet, QStringLiteral("lux_kit_sheet"));
  const QImage shot(path);
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(shot.size(), QSize(880, 900));
  EXPECT_TRUE(near(shot.pixel(430, 890), LuxColors(true).bg(), 12));
  EXPECT_TRUE(near(shot.pixel(870, 890), LuxColors(false).bg(), 12));

  // A heart burst over the light page, mid-flight.
  luxBurst(pages[1], QPointF(660, 160));
  Clock::advance(180);
  testsupport::renderToPng(&sheet, QStringLiteral("lux_kit_sheet_burst"));
}

// A rising child that carries its own shadow still paints while the frame around it fades.
TEST_F(LuxGradientButtonTest, ShowsWhileItRises) {
  const LuxColors light(false);
  QWidget host;
  testsupport::fillBackground(&host, Qt::white);
  host.resize(360, 120);
  auto* b = new LuxGradientButton(light, QStringLiteral("এখনই কিনুন"), {.onTap = [] {}, .height = 52});
  auto* rise = new LuxRise(b, 0, &host);
  rise->setGeometry(20, 30, 320, 52);
  host.show();
  QCoreApplication::processEvents();
  Clock::advance(400);
  ASSERT_TRUE(rise->isRising());
  const QImage img = host.grab().toImage();
  const QPoint mid = b->mapTo(&host, QPoint(30, b->height() / 2));
  const QColor c = img.pixelColor(mid);
  EXPECT_LT(c.green(), 235) << c.name().toStdString();  // not the bare white page
}
