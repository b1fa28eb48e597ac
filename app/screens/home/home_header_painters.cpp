/*
 * Paints the header's animated pictures: a sun or moon for the time of day, a flame and a bag.
 * Shapes are placed as fractions of the box and moved by sines of t, so a frame depends on the
 * painter's fields and the box alone, and the caller animates by changing t. dayPartNow() and
 * dayPartColors() supply the part and its colour pair, which DayGlyphPainter reads from its own
 * fields. An empty box draws nothing, and the painter's state is saved and restored around the
 * drawing.
 */
#include "home_header_painters.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "core/clock.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "widgets/lux/lux_bell_glyph.h"

namespace {

// One full turn in radians: sin(n * kTau * t) makes n cycles while t goes from 0 to 1.
constexpr double kTau = 2 * M_PI;
// The home's stars: their inner points at 35 % of the outer.
constexpr double kStarInner = 0.35;

// A soft round glow: the colour fading to nothing at radius r.
void paintGlow(QPainter& p, const QPointF& c, double r, const QColor& color) {
  if (r <= 0) return;
  QRadialGradient g(c, r);
  g.setColorAt(0, color);
  // The middle stop lies on a straight fade: at 0.55 of the radius 0.45 of the alpha is left, so
  // 0.4 becomes 0.18.
  QColor mid = color;
  mid.setAlphaF(color.alphaF() * 0.45);
  g.setColorAt(0.55, mid);
  QColor edge = color;
  edge.setAlpha(0);
  g.setColorAt(1, edge);
  // The pen and brush are left changed, so callers set their own after the glow.
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(c, r, r);
}

// The stops sit on the edges of the box, not of the shape being drawn, so shapes painted with it
// share one sweep from a on the left to b on the right.
QLinearGradient pairAcross(const QRectF& box, const QColor& a, const QColor& b) {
  QLinearGradient g(QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y()));
  g.setColorAt(0, a);
  g.setColorAt(1, b);
  return g;
}

}  // namespace

// Takes a local hour. Whatever the ranges leave out is night: 20 to 23, 0 to 4, and also the -1
// that QTime::hour() gives for an invalid time.
DayPart dayPartOfHour(int h) {
  if (h >= 5 && h <= 11) return DayPart::dawn;
  if (h >= 12 && h <= 15) return DayPart::noon;
  if (h >= 16 && h <= 18) return DayPart::afternoon;
  if (h == 19) return DayPart::evening;
  return DayPart::night;
}

// The clock gives UTC, so it is converted before the hour is read: 23:30 UTC in a zone six hours
// ahead is 05:30, which is dawn.
DayPart dayPartNow() { return dayPartOfHour(Clock::nowUtc().toLocalTime().time().hour()); }

// dark matters for night alone; the other parts have one pair for both looks.
std::pair<QColor, QColor> dayPartColors(DayPart part, bool dark) {
  switch (part) {
    case DayPart::dawn:
      return {argb(0xFFFFB86B), argb(0xFFFF7A8A)};
    case DayPart::noon:
      return {argb(0xFFFFC94D), argb(0xFFFF8A3D)};
    case DayPart::afternoon:
      return {argb(0xFFFF9A5A), argb(0xFFE0558A)};
    case DayPart::evening:
      return {argb(0xFFFF7A6B), argb(0xFF9B5CFF)};
    case DayPart::night:
      break;
  }
  return dark ? std::pair{argb(0xFFB9AEFF), argb(0xFF7FD8FF)} : std::pair{argb(0xFF5B4BFF), argb(0xFF2E9BD6)};
}

void DayGlyphPainter::paint(QPainter& p, const QRectF& box) const {
  if (box.isEmpty()) return;
  const double w = box.width();
  const double h = box.height();
  // Positions scale with both sides but radii and pen widths with the width alone, so circles stay
  // round in a box that is not square.
  auto at = [&](double x, double y) { return QPointF(box.left() + x * w, box.top() + y * h); };
  // Runs between 0 and 1, twice per unit of t: 0.5 at t = 0 and 1 at t = 0.125.
  const double pulse = std::sin(2 * kTau * t) * 0.5 + 0.5;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QLinearGradient pair = pairAcross(box, first, second);

  if (part == DayPart::night) {
    paintGlow(p, box.center(), 0.48 * w, withOpacity(first, 0.1 + 0.12 * pulse));
    QPainterPath disc;
    disc.addEllipse(at(0.46, 0.52), 0.36 * w, 0.36 * w);
    // The bite sits above and to the right of the disc's centre, so taking it away leaves a
    // crescent open to the upper right.
    QPainterPath bite;
    bite.addEllipse(at(0.66, 0.36), 0.3 * w, 0.3 * w);
    p.setPen(Qt::NoPen);
    p.setBrush(pair);
    p.drawPath(disc.subtracted(bite));
    const QPointF stars[3] = {at(0.86, 0.16), at(0.94, 0.58), at(0.7, 0.92)};
    for (int i = 0; i < 3; ++i) {
      // q drives both size and opacity: the radius goes from 0.07 to 0.12 of the width while the
      // opacity goes from 0.4 to 1.
      const double q = std::sin(3 * kTau * (t + 0.33 * i)) * 0.5 + 0.5;
      QPainterPath star;
      addFourPointStar(star, stars[i], (0.07 + 0.05 * q) * w, kStarInner);
      p.setBrush(withOpacity(dark ? QColor(Qt::white) : first, 0.4 + 0.6 * q));
      p.drawPath(star);
    }
    // This early return needs its own restore() to match the save() above.
    p.restore();
    return;
  }

  // Afternoon and evening show a low sun: its centre moves down to 0.62 of the height, its rays
  // fan over the upper half, and a horizon with a reflection is added.
  const bool setting = part == DayPart::afternoon || part == DayPart::evening;
  const QPointF centre = setting ? at(0.5, 0.62) : at(0.5, 0.5);
  paintGlow(p, centre, (0.42 + 0.06 * pulse) * w, withOpacity(first, 0.22 + 0.15 * pulse));

  // Rays turn a quarter turn per period.
  const double turn = t * kTau / 4;
  // The same pen also draws the horizon line after the loop.
  p.setPen(QPen(QBrush(pair), 0.07 * w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  const int rays = setting ? 7 : 10;
  for (int i = 0; i < rays; ++i) {
    // The y axis points down, so angles from pi to 2 pi lie above the centre. The low sun has
    // seven rays 30 degrees apart starting at the left; the full sun has ten, 36 degrees apart.
    const double a = setting ? M_PI + i * M_PI / 6 + turn : turn + i * kTau / rays;
    // At t = 0.5 the turn is 45 degrees, so ray 5 stands at 375, which is 15 below level; its sine
    // of 0.26 is over the limit and it is skipped.
    if (setting && std::sin(a) > 0.15) continue;  // below the horizon
    // Even rays pulse between 0.44 and 0.48 of the width; odd ones keep 0.44.
    const double outer = 0.44 + (i % 2 == 0 ? 0.04 * pulse : 0.0);
    const QPointF dir(std::cos(a), std::sin(a));
    p.drawLine(centre + dir * 0.3 * w, centre + dir * outer * w);
  }
  if (setting) {
    p.drawLine(at(0.04, 0.78), at(0.96, 0.78));
    QPen reflection(withOpacity(second, 0.5 + 0.3 * pulse), 0.07 * w, Qt::SolidLine, Qt::RoundCap);
    p.setPen(reflection);
    p.drawLine(at(0.22, 0.92), at(0.78, 0.92));
  }
  QRadialGradient sun(centre, 0.22 * w);
  sun.setColorAt(0, Qt::white);
  sun.setColorAt(0.45, first);
  sun.setColorAt(1, second);
  p.setPen(Qt::NoPen);
  p.setBrush(sun);
  p.drawEllipse(centre, 0.22 * w, 0.22 * w);
  p.restore();
}

namespace {

// A flame standing on the bottom of box, its tip swayed sideways and its height scaled.
QPainterPath flameOutline(const QRectF& b, double sway, double heightK, double wobble) {
  // Only the top moves with heightK: a box 40 high at 0.9 gives H = 36, with the tip 4 below the
  // box's top and the base in place.
  const double W = b.width();
  const double H = b.height() * heightK;
  const double cx = b.center().x() + wobble;
  const double bottom = b.bottom();
  const double top = bottom - H;
  // The tip takes the full sway, the control points next to it half and the lower ones none, so
  // the flame bends from the top. wobble shifts the whole outline through cx.
  const QPointF tip(cx + sway, top);
  QPainterPath path;
  path.moveTo(tip);
  path.cubicTo(QPointF(cx + 0.1 * W + sway * 0.5, top + 0.25 * H), QPointF(cx + 0.5 * W, top + 0.42 * H),
               QPointF(cx + 0.46 * W, bottom - 0.3 * H));
  path.cubicTo(QPointF(cx + 0.42 * W, bottom - 0.04 * H), QPointF(cx + 0.2 * W, bottom), QPointF(cx, bottom));
  path.cubicTo(QPointF(cx - 0.2 * W, bottom), QPointF(cx - 0.42 * W, bottom - 0.04 * H),
               QPointF(cx - 0.46 * W, bottom - 0.3 * H));
  path.cubicTo(QPointF(cx - 0.5 * W, top + 0.42 * H), QPointF(cx - 0.1 * W + sway * 0.5, top + 0.25 * H),
               tip);
  path.closeSubpath();
  return path;
}

}  // namespace

namespace {
// Shared by reach() and paint(), so the reported area follows the glow if it is moved.
QPointF flameGlowCentre(const QRectF& box) {
  return {box.left() + 0.5 * box.width(), box.top() + 0.66 * box.height()};
}
double flameGlowRadius(const QRectF& box) { return 0.48 * box.width(); }
}  // namespace

// The area that a frame may touch. A box of 20 by 24 at the origin has its glow centre at y =
// 15.84 with radius 9.6, so the glow ends at 25.44, below the box, and the result ends at 27.44.
QRectF FlamePainter::reach(const QRectF& box) {
  const double r = flameGlowRadius(box);
  const QRectF glow(flameGlowCentre(box) - QPointF(r, r), QSizeF(2 * r, 2 * r));
  // The outline sways and wobbles a little past the box; antialiasing adds a pixel.
  return box.united(glow).adjusted(-2, -2, 2, 2);
}

// Drawn from back to front: glow, outer flame, inner flame, sparks. The motions make whole cycles
// as t goes from 0 to 1, so the frame at 1 matches the one at 0 and the loop has no jump.
void FlamePainter::paint(QPainter& p, const QRectF& box) const {
  if (box.isEmpty()) return;
  const double w = box.width();
  const double h = box.height();
  auto at = [&](double x, double y) { return QPointF(box.left() + x * w, box.top() + y * h); };
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  paintGlow(p, flameGlowCentre(box), flameGlowRadius(box),
            withOpacity(argb(0xFFFF7A2B), 0.25 + 0.15 * std::sin(2 * kTau * t)));

  const double sway = 0.06 * w * std::sin(2 * kTau * t);
  // Stays between 0.84 and 1, so the flame shrinks from the full box height but does not grow past
  // it.
  const double heightK = 0.92 + 0.08 * std::sin(3 * kTau * t);
  const double wobble = 0.02 * w * std::sin(kTau * t);
  QLinearGradient outer(QPointF(0, box.bottom()), QPointF(0, box.top()));
  outer.setColorAt(0, argb(0xFFE5402A));
  outer.setColorAt(0.5, argb(0xFFFF7A2B));
  outer.setColorAt(1, argb(0xFFFFC14D));
  p.setPen(Qt::NoPen);
  p.setBrush(outer);
  p.drawPath(flameOutline(box, sway, heightK, wobble));

  const QRectF innerBox(at(0.25, 0.38), QSizeF(0.5 * w, 0.6 * h));
  QLinearGradient inner(QPointF(0, innerBox.bottom()), QPointF(0, innerBox.top()));
  inner.setColorAt(0, argb(0xFFFFF6D8));
  inner.setColorAt(1, argb(0xFFFFD36B));
  p.setBrush(inner);
  // The inner flame leans against the outer one with 0.6 of its sway but shares its height factor,
  // so the two rise and fall together.
  p.drawPath(flameOutline(innerBox, -0.6 * sway, heightK, wobble * 0.5));

  // Two sparks, each rising twice per period, half a cycle apart.
  for (int i = 0; i < 2; ++i) {
    double progress = 2 * t + 0.5 * i;
    // Keeps only the fraction: for t = 0.8 the second spark has 1.6 + 0.5 = 2.1, which becomes
    // 0.1.
    progress -= std::floor(progress);
    // The sideways drift and the spark's radius are fixed lengths that do not scale with the box.
    // The spark starts at 0.3 of the height and has faded out by the time it reaches the top.
    const double x = (i == 0 ? 0.35 : 0.7) * w + 1.5 * std::sin(6 * progress);
    const double y = 0.3 * h * (1 - progress);
    p.setBrush(withOpacity(argb(0xFFFFD36B), 1 - progress));
    p.drawEllipse(QPointF(box.left() + x, box.top() + y), 0.9, 0.9);
  }
  p.restore();
}

// A fraction of the box's width: a steady 0.1 when not active, otherwise pulsing between 0.1 and
// 0.14, with 0.12 at t = 0.
double BagPainter::starRadius() const {
  return active ? 0.1 + 0.04 * (std::sin(2 * kTau * t) * 0.5 + 0.5) : 0.1;
}

void BagPainter::paint(QPainter& p, const QRectF& box) const {
  if (box.isEmpty()) return;
  const double w = box.width();
  const double h = box.height();
  auto at = [&](double x, double y) { return QPointF(box.left() + x * w, box.top() + y * h); };
  const QLinearGradient grad = luxBellGradient(box, dark);

  // Body: small top corners, round bottom ones.
  const QRectF b(at(0.14, 0.32), at(0.86, 0.92));
  const double rt = 0.06 * w;
  const double rb = 0.16 * w;
  QPainterPath body;
  body.moveTo(b.left() + rt, b.top());
  body.lineTo(b.right() - rt, b.top());
  body.quadTo(b.topRight(), QPointF(b.right(), b.top() + rt));
  body.lineTo(b.right(), b.bottom() - rb);
  body.quadTo(b.bottomRight(), QPointF(b.right() - rb, b.bottom()));
  body.lineTo(b.left() + rb, b.bottom());
  body.quadTo(b.bottomLeft(), QPointF(b.left(), b.bottom() - rb));
  body.lineTo(b.left(), b.top() + rt);
  body.quadTo(b.topLeft(), QPointF(b.left() + rt, b.top()));
  body.closeSubpath();

  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // An active bag gets a faint fill under its outline. The opacity is put back to 1 so that the
  // strokes and the star are drawn in full.
  if (active) {
    p.setPen(Qt::NoPen);
    p.setOpacity(0.2);
    p.setBrush(grad);
    p.drawPath(body);
    p.setOpacity(1);
  }
  p.setPen(QPen(QBrush(grad), 0.085 * w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // Clears the fill's brush; otherwise the body and the open arc of the handle would be filled as
  // well.
  p.setBrush(Qt::NoBrush);
  p.drawPath(body);
  QPainterPath handle;
  const QRectF hb(at(0.32, 0.08), at(0.68, 0.5));
  // Qt measures angles counter-clockwise from the right, so a sweep of -180 from 180 runs from the
  // left end over the top to the right end. Both ends lie at 0.29 of the height, just above the
  // body's top edge at 0.32.
  handle.arcMoveTo(hb, 180);
  handle.arcTo(hb, 180, -180);
  p.drawPath(handle);
  QPainterPath star;
  addFourPointStar(star, at(0.5, 0.62), starRadius() * w, kStarInner);
  p.setPen(Qt::NoPen);
  p.setBrush(grad);
  p.drawPath(star);
  p.restore();
}
