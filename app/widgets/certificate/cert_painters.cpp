/*
 * Builds the ornament from path and gradient functions in fixed design coordinates, then fills and
 * strokes them in the paint() of each painter. The background pattern derives from the size it is
 * given, the seal is scaled to it, and the panel and corner ornament ignore it. Every paint()
 * wraps its changes in save() and restore(), so opacity, scale and shift end with it. The one
 * state kept between paints is the seal's shadow images and their counter; both are plain statics
 * without a lock, so seals must be painted from one thread at a time.
 */
#include "cert_painters.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRadialGradient>
#include <QTransform>
#include <cmath>
#include <numbers>

#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"

namespace cert {

namespace {

const QColor kPainterGold = argb(0xFFD4AF37);

// The points are in the coordinates in force when the brush is used, so a gradient moves with any
// translate or scale set on the painter.
QLinearGradient certLinear(QPointF from, QPointF to, std::initializer_list<QPair<double, quint32>> stops) {
  QLinearGradient g(from, to);
  for (const auto& [at, colour] : stops) g.setColorAt(at, argb(colour));
  return g;
}

// Strokes end flat and join mitred, as the ornament was drawn (Qt's default pen squares and bevels).
QPen certPen(const QBrush& brush, double width) {
  // A square cap would push each open end out by half the width, 1.25 for the 2.5 wide panel edge.
  return QPen(brush, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

int& medallionShadowCount() {
  static int made = 0;
  return made;
}

// The shadow of the star (moved down 12, black at 75 %, blurred with sigma 10 in design space),
// drawn at `px` device pixels for the whole design square plus the blur's reach.
QImage medallionShadow(QSize px, double margin) {
  // Keyed by pixel size alone: margin is not part of the key, so every caller has to pass the same
  // one.
  static QHash<quint64, QImage> kept;
  // Width fills the high half and height the low half, so 300 × 200 and 200 × 300 stay apart.
  const quint64 key = (quint64(quint32(px.width())) << 32) | quint32(px.height());
  if (auto it = kept.constFind(key); it != kept.constEnd()) return *it;
  QImage img(px, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has uninitialised pixels, which would show around the star.
  img.fill(Qt::transparent);
  // Device pixels per design unit: 400 px with a margin of 30 gives 400 / 200 = 2.
  const double sx = px.width() / (140 + 2 * margin), sy = px.height() / (140 + 2 * margin);
  {
    // The inner block ends this painter before the blur changes the image's pixels.
    QPainter ip(&img);
    ip.setRenderHint(QPainter::Antialiasing);
    ip.scale(sx, sy);
    // The margin leaves the blur room on each side. The star's lowest point, 119.5, lands at 161.5
    // of the 200 units.
    ip.translate(margin, margin + 12);
    QPainterPath star;
    star.addPolygon(medallionStar());
    star.closeSubpath();
    ip.fillPath(star, withAlphaPct(Qt::black, 75));
  }
  // The blur works in pixels, so sigma is scaled by the geometric mean of both axes: 20 px at
  // scale 2 × 2.
  gaussianBlur(img, 10 * std::sqrt(sx * sy));
  ++medallionShadowCount();
  // The cache can reach 17 images; the next new size empties it. Clearing comes before the insert
  // so that the new image stays.
  if (kept.size() > 16) kept.clear();
  kept.insert(key, img);
  return img;
}

}  // namespace

// ---- geometry -------------------------------------------------------------------------------------

QList<QPointF> guillocheDots(QSizeF size) {
  // The loops test each cell's corner, not its dot: a width of 30 still gives a second column, at
  // 45.36. An empty size gives no dots.
  QList<QPointF> dots;
  for (double y0 = 0; y0 < size.height(); y0 += 28)
    for (double x0 = 0; x0 < size.width(); x0 += 28) dots.append(QPointF(x0 + 17.36, y0 + 14));
  return dots;
}

QPointF guillocheCentre(QSizeF size) { return QPointF(0.62 * size.width(), 0.5 * size.height()); }

QList<double> guillocheRings(QSizeF size) {
  // No corner is farther from the centre than the diagonal, so the rings cover the whole area. For
  // 300 × 400 the limit is 500 and the last of 20 radii is 479.5.
  const double diagonal = std::hypot(size.width(), size.height());
  QList<double> radii;
  for (double r = 23.5; r < diagonal; r += 24) radii.append(r);
  return radii;
}

// The two curves repeat those of leftPanelOuterEdge(); change both together or the gold line
// leaves the fill's border.
QPainterPath leftPanelOuterShape() {
  QPainterPath p(QPointF(0, 0));
  p.lineTo(218, 0);
  p.cubicTo(252, 155, 256, 325, 198, 485);
  p.cubicTo(162, 582, 186, 655, 232, 700);
  p.lineTo(0, 700);
  p.closeSubpath();
  return p;
}

// Left open so that the stroke follows only the curved side, not the card's top, left and bottom.
QPainterPath leftPanelOuterEdge() {
  QPainterPath p(QPointF(218, 0));
  p.cubicTo(252, 155, 256, 325, 198, 485);
  p.cubicTo(162, 582, 186, 655, 232, 700);
  return p;
}

// Shares its curves with leftPanelInnerEdge(), under the same rule as the outer pair.
QPainterPath leftPanelInnerShape() {
  QPainterPath p(QPointF(0, 0));
  p.lineTo(174, 0);
  p.cubicTo(212, 165, 206, 340, 146, 500);
  p.cubicTo(115, 585, 135, 655, 178, 700);
  p.lineTo(0, 700);
  p.closeSubpath();
  return p;
}

QPainterPath leftPanelInnerEdge() {
  QPainterPath p(QPointF(174, 0));
  p.cubicTo(212, 165, 206, 340, 146, 500);
  p.cubicTo(115, 585, 135, 655, 178, 700);
  return p;
}

QPainterPath leftPanelCornerWash() {
  QPainterPath p(QPointF(0, 535));
  p.cubicTo(65, 555, 110, 615, 122, 700);
  p.lineTo(0, 700);
  p.closeSubpath();
  return p;
}

QPainterPath ribbonShape() {
  QPainterPath p(QPointF(0, 0));
  p.lineTo(96, 0);
  p.lineTo(96, 335);
  p.lineTo(48, 372);
  p.lineTo(0, 335);
  p.closeSubpath();
  return p;
}

// Set in by 2 so that the 2.2 wide stroke, from 0.9 to 3.1 at the left side, stays on the ribbon.
// The top is open and gets no line.
QPainterPath ribbonOutline() {
  QPainterPath p(QPointF(2, 0));
  p.lineTo(2, 334);
  p.lineTo(48, 370);
  p.lineTo(94, 334);
  p.lineTo(94, 0);
  return p;
}

QPainterPath ribbonInnerLine() {
  QPainterPath p(QPointF(9, 0));
  p.lineTo(9, 329);
  p.lineTo(48, 360);
  p.lineTo(87, 329);
  p.lineTo(87, 0);
  return p;
}

// The colour depends on height alone, so the ribbon's sideways shift leaves its gold level with
// the panel's.
QLinearGradient goldEdgeGradient() {
  return certLinear(QPointF(0, 0), QPointF(0, 700),
                    {{0.0, 0xFF996E11}, {0.3, 0xFFF9E076}, {0.7, 0xFFD4AF37}, {1.0, 0xFF996E11}});
}

// Each fill is chosen on its own, so a look may set one colour and keep the other gradients. The
// default outer gradient is slightly translucent and lets the background through.
LeftPanelFills leftPanelFills(const Ed& look) {
  LeftPanelFills f;
  f.outer = look.panelOuterPaint
                ? QBrush(*look.panelOuterPaint)
                : QBrush(certLinear(QPointF(0, 0), QPointF(265, 700),
                                    {{0.0, 0xF21D2030}, {0.5, 0xFA0E1018}, {1.0, 0xF2181B28}}));
  f.inner = look.panelInnerPaint
                ? QBrush(*look.panelInnerPaint)
                : QBrush(certLinear(QPointF(0, 0), QPointF(210, 700),
                                    {{0.0, 0xFF131520}, {0.55, 0xFF090A0F}, {1.0, 0xFF151824}}));
  f.ribbon = look.ribbonPaint ? QBrush(*look.ribbonPaint)
                              : QBrush(certLinear(QPointF(0, 0), QPointF(96, 0),
                                                  {{0.0, 0xFF11131C},
                                                   {0.22, 0xFF1E2233},
                                                   {0.5, 0xFF12141E},
                                                   {0.78, 0xFF1E2233},
                                                   {1.0, 0xFF0D0F17}}));
  return f;
}

// Tips and notches alternate clockwise, about 58 and 51 from the centre. The first point is not
// repeated at the end, so users close the path themselves.
QPolygonF medallionStar() {
  static const QPolygonF star = {
      {70, 4},       {78.5, 11.2},  {89.4, 8.5},   {94.8, 18.3},  {105.9, 19.3}, {107.6, 30.3},
      {117.8, 34.8}, {115.8, 45.8}, {123.7, 53.6}, {118.2, 63.3}, {123.1, 73.4}, {114.6, 80.7},
      {115.9, 91.8}, {105.5, 95.8}, {103, 106.7},  {92, 106.9},   {86, 116.3},   {75.4, 112.9},
      {66.4, 119.5}, {57.9, 112.9}, {47.3, 116.3}, {41.3, 106.9}, {30.3, 106.7}, {27.8, 95.8},
      {17.4, 91.8},  {18.7, 80.7},  {10.2, 73.4},  {15.1, 63.3},  {9.6, 53.6},   {17.5, 45.8},
      {15.5, 34.8},  {25.7, 30.3},  {27.4, 19.3},  {38.5, 18.3},  {43.9, 8.5},   {54.8, 11.2},
  };
  return star;
}

// The circumference is about 245.04; divided by a pitch of 5 that is 49.009, cut to 49.
int medallionDashCount() { return int(std::floor(2 * std::numbers::pi * kMedallionDashRadius / 5)); }

QPair<double, double> medallionDash(int i) {
  // Dividing the full turn by the whole count leaves no odd gap at the seam. Dash 0 starts at the
  // top (-π/2), and each covers about 3 units, followed by a gap of 2.
  const double step = 2 * std::numbers::pi / medallionDashCount();
  return {i * step - std::numbers::pi / 2, 0.6 * step};
}

// Three separate strokes: a bracket with a corner of radius 6, a quarter circle of radius 14 about
// (4, 4), and a diagonal starting at the dot. The odd decimals are the cubic control points that
// approximate those arcs.
QPainterPath filigreePath() {
  QPainterPath p(QPointF(4, 32));
  p.lineTo(4, 10);
  p.cubicTo(4, 6.686, 6.686, 4, 10, 4);
  p.lineTo(32, 4);
  p.moveTo(4, 18);
  p.cubicTo(11.732, 18, 18, 11.732, 18, 4);
  p.moveTo(9, 9);
  p.lineTo(17, 17);
  return p;
}

// Counts every blur done, including one repeated after the cache was emptied, not the images now
// held.
int medallionShadowsMade() { return medallionShadowCount(); }

// ---- painters -------------------------------------------------------------------------------------

void GuillochePainter::paint(QPainter& p, QSizeF size) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(withAlphaPct(kPainterGold, 8));
  for (const QPointF& c : guillocheDots(size)) p.drawEllipse(c, 1, 1);
  // Without this each ring would be filled too, and the gold would pile up towards the centre.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(withAlphaPct(kPainterGold, 4), 1));
  const QPointF centre = guillocheCentre(size);
  for (double r : guillocheRings(size)) p.drawEllipse(centre, r, r);
  p.restore();
}

void LeftPanelPainter::paint(QPainter& p, QSizeF) const {
  // Without a look record nothing is drawn, not even the gold lines.
  if (!look) return;
  const LeftPanelFills fills = leftPanelFills(*look);
  const QBrush gold(goldEdgeGradient());
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(leftPanelOuterShape(), fills.outer);
  p.strokePath(leftPanelOuterEdge(), certPen(gold, 2.5));
  p.fillPath(leftPanelInnerShape(), fills.inner);
  // A single stroke or fill never overlaps itself, so its layer's opacity is the painter's.
  p.setOpacity(0.75);
  p.strokePath(leftPanelInnerEdge(), certPen(gold, 1.5));
  // QPainter replaces the opacity rather than multiplying it, so the wash gets 0.14, not 0.14 of
  // 0.75.
  p.setOpacity(0.14);
  p.fillPath(leftPanelCornerWash(), gold);
  p.setOpacity(1);
  // The ribbon's paths and its gradient both run from 0 to 96; the shift puts them at 64 to 160 on
  // the card.
  p.translate(kRibbonShift, 0);
  p.fillPath(ribbonShape(), fills.ribbon);
  p.strokePath(ribbonOutline(), certPen(gold, 2.2));
  p.setOpacity(0.65);
  p.strokePath(ribbonInnerLine(), certPen(gold, 0.9));
  p.restore();
}

void MedallionPainter::paint(QPainter& p, QSizeF size) const {
  if (size.isEmpty()) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.scale(size.width() / 140, size.height() / 140);

  // The shadow is drawn once per device size of the design square and copied after.
  const QTransform dt = p.deviceTransform();
  // Lengths of the transformed unit vectors, so a rotation does not change the shadow's size. A
  // seal drawn at 280 with no other scaling gives 2, hence a 400 px image.
  const double dsx = std::hypot(dt.m11(), dt.m12()), dsy = std::hypot(dt.m21(), dt.m22());
  const double margin = 30;  // three sigmas of the blur
  const QSize px(std::max(1, int(std::ceil((140 + 2 * margin) * dsx))),
                 std::max(1, int(std::ceil((140 + 2 * margin) * dsy))));
  // Past 4096 px a side, a scale of about 20, the seal is drawn without its shadow, which bounds
  // one image to 64 MiB.
  if (px.width() <= 4096 && px.height() <= 4096)
    p.drawImage(QRectF(-margin, -margin, 140 + 2 * margin, 140 + 2 * margin), medallionShadow(px, margin));

  QPainterPath star;
  star.addPolygon(medallionStar());
  star.closeSubpath();
  p.fillPath(star, certLinear(QPointF(15, 15), QPointF(125, 125),
                              {{0.0, 0xFFFFF3B8}, {0.4, 0xFFD4AF37}, {0.8, 0xFF996E11}, {1.0, 0xFFF9E076}}));

  // The disc's light centre sits 6.6 above its middle: the gradient is laid over a square centred
  // on (70, 55.4).
  QRadialGradient disc(QPointF(70, 55.4), 54);
  // The disc's farthest point is 45 + 6.6 = 51.6 from the light centre, inside the radius of 54,
  // so the rim ends just short of the last colour.
  disc.setColorAt(0, argb(0xFF252838));
  disc.setColorAt(1, argb(0xFF0B0C12));
  p.setPen(Qt::NoPen);
  p.setBrush(disc);
  p.drawEllipse(kMedallionCentre, 45, 45);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(argb(0xFFFFF3B8), 1.5));
  p.drawEllipse(kMedallionCentre, 45, 45);

  p.setPen(certPen(kPainterGold, 1));
  const QRectF ring(kMedallionCentre.x() - kMedallionDashRadius, kMedallionCentre.y() - kMedallionDashRadius,
                    2 * kMedallionDashRadius, 2 * kMedallionDashRadius);
  for (int i = 0; i < medallionDashCount(); ++i) {
    const auto [start, sweep] = medallionDash(i);
    p.drawPath(clockwiseArc(ring, start, sweep));
  }
  p.restore();
}

void FiligreePainter::paint(QPainter& p, QSizeF) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kPainterGold, 1.6, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(filigreePath());
  // With the 1.6 pen still on, the dot's radius would grow from 2.2 to 3.
  p.setPen(Qt::NoPen);
  p.setBrush(kPainterGold);
  p.drawEllipse(kFiligreeDot, 2.2, 2.2);
  p.restore();
}

}  // namespace cert
