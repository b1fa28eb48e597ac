// The certificate's ornament as data: the pattern's dots and rings, the seal's star and dashes, the
// three designs' looks and the left panel's fills, and the seal's kept shadow.
#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

#include "core/ui/paint.h"
#include "support/pixels.h"
#include "widgets/certificate/cert_painters.h"

namespace {

// The ornament is checked mostly without drawing: the functions hand out points, radii, angles and
// brushes, which are compared with fixed numbers. Only the seal is really painted, into an
// off-screen image whose pixels are then probed. Two things outlast a single call: the dark
// design's record, compared by pointer, and the running count of seal shadows, which is read only
// as differences. The pattern tests all use this 990 by 700 card, so their expected numbers hold
// for that size alone.
const QSizeF kCard(990, 700);

QGradientStops certStops(std::initializer_list<std::pair<double, quint32>> list) {
  QGradientStops s;
  for (const auto& [at, c] : list) s.append({at, argb(c)});
  return s;
}

}  // namespace

TEST(CertPainters, PatternDotsAndRings) {
  const QList<QPointF> dots = cert::guillocheDots(kCard);
  // Both directions step by 28 from (17.36, 14), row by row: the last column is 17.36 + 35 · 28 =
  // 997.36, the last row 14 + 24 · 28 = 686, and index 36 opens the second row. The assert stops
  // the test before a shorter list is indexed.
  ASSERT_EQ(dots.size(), 900);  // 36 columns by 25 rows
  EXPECT_EQ(dots.first(), QPointF(17.36, 14));
  EXPECT_NEAR(dots.last().x(), 997.36, 1e-9);  // beyond the card's edge, clipped there
  EXPECT_NEAR(dots.last().y(), 686, 1e-9);
  EXPECT_EQ(dots[36], QPointF(17.36, 42));

  const QList<double> rings = cert::guillocheRings(kCard);
  // Radii grow by 24: 23.5 + 49 · 24 = 1199.5.
  ASSERT_EQ(rings.size(), 50);
  EXPECT_DOUBLE_EQ(rings.first(), 23.5);
  EXPECT_DOUBLE_EQ(rings[1], 47.5);
  EXPECT_DOUBLE_EQ(rings.last(), 1199.5);
  // The centre sits off the middle, at 0.62 of the width (0.62 · 990 = 613.8) and half the height.
  EXPECT_EQ(cert::guillocheCentre(kCard), QPointF(613.8, 350));
  EXPECT_TRUE(cert::guillocheDots(QSizeF(0, 0)).isEmpty());
}

TEST(CertPainters, SealStarAndDashedRing) {
  const QPolygonF star = cert::medallionStar();
  ASSERT_EQ(star.size(), 36);
  EXPECT_EQ(star.first(), QPointF(70, 4));
  EXPECT_EQ(star[18], QPointF(66.4, 119.5));
  EXPECT_EQ(star.last(), QPointF(54.8, 11.2));
  // Tips 54 to 61 and notches 48 to 55 from (70, 62).
  for (int i = 0; i < star.size(); ++i) {
    const double r = std::hypot(star[i].x() - 70, star[i].y() - 62);
    // Even indices are tips and odd ones notches, so 36 points make 18 tips. The first, (70, 4),
    // lies 58 from the centre; the last, (54.8, 11.2), is a notch at about 53. The bounds leave
    // 0.1 for rounded coordinates.
    if (i % 2 == 0) {
      EXPECT_GE(r, 53.9) << i;
      EXPECT_LE(r, 61.1) << i;
    } else {
      EXPECT_GE(r, 47.9) << i;
      EXPECT_LE(r, 55.1) << i;
    }
  }
  ASSERT_EQ(cert::medallionDashCount(), 49);
  const double step = 2 * std::numbers::pi / 49;
  EXPECT_DOUBLE_EQ(cert::medallionDash(0).first, -std::numbers::pi / 2);  // the first at the top
  // The second value is a sweep, not an end angle: each step of about 7.35° is 0.6 dash and 0.4
  // gap.
  EXPECT_DOUBLE_EQ(cert::medallionDash(0).second, 0.6 * step);
  EXPECT_NEAR(cert::medallionDash(48).first, 48 * step - std::numbers::pi / 2, 1e-12);
}

TEST(CertPainters, DesignLooksAndPanelFills) {
  const auto obsidian = cert::_edition(CertEdition::obsidian);
  const auto ivory = cert::_edition(CertEdition::ivory);
  const auto emerald = cert::_edition(CertEdition::emerald);
  EXPECT_EQ(obsidian->gradient, certStops({{0, 0xFF191B26}, {0.6, 0xFF0D0E14}, {1, 0xFF090A0F}}));
  EXPECT_EQ(ivory->gradient, certStops({{0, 0xFFFFFFFF}, {0.65, 0xFFFAF6EE}, {1, 0xFFF1E9D8}}));
  EXPECT_EQ(emerald->gradient, certStops({{0, 0xFF0B4635}, {0.62, 0xFF062D22}, {1, 0xFF041E17}}));
  EXPECT_FALSE(obsidian->light);
  EXPECT_TRUE(ivory->light);
  EXPECT_FALSE(emerald->light);

  struct Row {
    std::shared_ptr<const cert::Ed> look;
    quint32 outer, inner, ribbon;
  };
  for (const Row& r :
       {Row{ivory, 0xFF16284C, 0xFF0C1833, 0xFF102142}, Row{emerald, 0xFF093B2D, 0xFF042219, 0xFF073326}}) {
    const cert::LeftPanelFills f = cert::leftPanelFills(*r.look);
    EXPECT_EQ(f.outer.style(), Qt::SolidPattern);
    EXPECT_EQ(f.outer.color(), argb(r.outer));
    EXPECT_EQ(f.inner.color(), argb(r.inner));
    EXPECT_EQ(f.ribbon.color(), argb(r.ribbon));
  }
  const cert::LeftPanelFills dark = cert::leftPanelFills(*obsidian);
  // A solid brush has no gradient and returns null, so the style must be asserted before the stops
  // are read.
  ASSERT_EQ(dark.outer.style(), Qt::LinearGradientPattern);
  EXPECT_EQ(dark.outer.gradient()->stops(), certStops({{0, 0xF21D2030}, {0.5, 0xFA0E1018}, {1, 0xF2181B28}}));
  EXPECT_EQ(dark.inner.gradient()->stops(),
            certStops({{0, 0xFF131520}, {0.55, 0xFF090A0F}, {1, 0xFF151824}}));
  EXPECT_EQ(
      dark.ribbon.gradient()->stops(),
      certStops(
          {{0, 0xFF11131C}, {0.22, 0xFF1E2233}, {0.5, 0xFF12141E}, {0.78, 0xFF1E2233}, {1, 0xFF0D0F17}}));
  EXPECT_EQ(cert::goldEdgeGradient().stops(),
            certStops({{0, 0xFF996E11}, {0.3, 0xFFF9E076}, {0.7, 0xFFD4AF37}, {1, 0xFF996E11}}));

  // The dark look is one shared record; the others are new on every call, so the panel repaints.
  EXPECT_EQ(cert::_edition(CertEdition::obsidian), obsidian);
  EXPECT_FALSE(cert::LeftPanelPainter{obsidian}.shouldRepaint(
      cert::LeftPanelPainter{cert::_edition(CertEdition::obsidian)}));
  // A second record of the same design still counts as a change, because it is another object.
  EXPECT_TRUE(cert::LeftPanelPainter{ivory}.shouldRepaint(
      cert::LeftPanelPainter{cert::_edition(CertEdition::ivory)}));
  EXPECT_TRUE(cert::LeftPanelPainter{emerald}.shouldRepaint(
      cert::LeftPanelPainter{cert::_edition(CertEdition::emerald)}));
}

TEST(CertPainters, SealDrawsAGoldStarAroundADarkDiscAndKeepsItsShadowPerSize) {
  const auto drawn = [](int side) {
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    cert::MedallionPainter().paint(p, QSizeF(side, side));
    return img;
  };
  const int before = cert::medallionShadowsMade();
  const QImage a = drawn(134);
  const int afterFirst = cert::medallionShadowsMade();
  drawn(134);
  EXPECT_EQ(cert::medallionShadowsMade(), afterFirst);  // the same size reuses its shadow
  // At most one, not exactly one: a shadow of this size may already be kept from earlier drawing
  // in the same run.
  EXPECT_LE(afterFirst - before, 1);
  drawn(97);
  EXPECT_EQ(cert::medallionShadowsMade(), afterFirst + 1);

  // The seal is laid out on a 140-unit square, so the probes below are scaled: (70, 55.4) lands on
  // pixel (67, 53). The shadow probe at y = 124 clears the longest possible tip, which ends at 62
  // + 61 = 123.
  const double s = 134.0 / 140;
  // The disc's light centre (70, 55.4) is the gradient's first colour.
  EXPECT_TRUE(testsupport::near(a.pixel(int(70 * s), int(55.4 * s)), argb(0xFF252838), 6));
  // Inside the top tip, above the disc: the star's gold.
  const QColor starAt = a.pixelColor(int(70 * s), int(11 * s));
  EXPECT_GT(starAt.red(), 130);
  EXPECT_GT(starAt.red(), starAt.blue() + 60);
  // Below the star, the blurred shadow darkens the white.
  const QColor shadow = a.pixelColor(int(70 * s), int(124 * s));
  EXPECT_LT(shadow.red(), 200);
  // The corner stays white, so the blur must fade out before it reaches the image's edge there.
  EXPECT_TRUE(testsupport::near(a.pixel(1, 1), Qt::white, 3));
}
