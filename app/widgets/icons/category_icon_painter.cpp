/*
 * Draws an icon by scaling its 48-unit design box into the target and painting the layers in list
 * order. For each layer, paint starts a new State, lets apply turn the motion specs into painter
 * transforms and State changes, and hands both to drawLayer. The parallel function specSpeed
 * estimates how fast those same motions move a point, so a change to a motion in apply needs a
 * matching change there. Blurred glows are kept in a cache here, and parsed paths and lengths in
 * caches behind parse and len; none of them has a lock, so painting belongs on one thread.
 */
#include "category_icon_painter.h"

#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"

#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPaintDevice>
#include <algorithm>
#include <cmath>

#include "category_icon_paths.h"

namespace vlicon {
namespace {

constexpr quint32 kDark = 0xFF1E1606;
constexpr quint32 kCream = 0xFFFFF4D6;
constexpr quint32 kGlow = 0xFFF5C842;
constexpr double kGlowSigma = 3.5;  // design units

// Replaces the alpha of the colour instead of multiplying it; `a` must lie in 0 to 1. For 0.5 the
// alpha becomes 128.
QColor at(quint32 argb, double a) {
  QColor c = QColor::fromRgba(argb);
  c.setAlpha(int(std::lround(a * 255.0)));
  return c;
}

// The gradient runs from y = 4 to y = 44 of the design box, not over each shape's own bounds, so
// separate gold layers shade as one piece. Beyond those ends the end colours continue.
QLinearGradient goldGradient(double a) {
  QLinearGradient g(0, 4, 0, 44);
  g.setColorAt(0.0, at(0xFFFFF3C4, a));
  g.setColorAt(0.3, at(0xFFF4D27A, a));
  g.setColorAt(0.55, at(0xFFD4AF37, a));
  g.setColorAt(0.8, at(0xFFA87C17, a));
  g.setColorAt(1.0, at(0xFF7A560C, a));
  return g;
}

// Rounding down keeps negative input in range too: -0.25 gives 0.75.
double frac(double x) { return x - std::floor(x); }

}  // namespace

namespace {

struct GlowImage {
  QImage image;
  QRectF rect;  // where the image lies in design units
};

// The blurred outline is made once per path text and pixel scale, then replayed under the
// layer's transform, so the blur moves and scales with the layer.
const GlowImage& glowFor(const QString& text, const QPainterPath& path, double pxPerUnit) {
  // The returned reference is meant for immediate use: a later call may clear the cache or move
  // its entries while inserting.
  static QHash<QString, GlowImage> cache;
  // The scale is rounded up to quarter steps, so close sizes share one image: 1.1 pixels a unit
  // becomes 1.25. The upper clamp limits the image size, and the lower one keeps the scale above
  // zero for the divisions below.
  const double scale = std::clamp(std::ceil(pxPerUnit * 4.0) / 4.0, 0.25, 24.0);
  const QString key = text + u'@' + QString::number(scale, 'f', 2);
  auto it = cache.find(key);
  if (it != cache.end()) return *it;
  if (cache.size() > 512) cache.clear();  // a bound for a run that visits many sizes
  GlowImage g;
  // Three sigmas, 10.5 units on each side, leave room for nearly all of the blur, which would
  // otherwise be cut off at the image edge.
  const double margin = 3.0 * kGlowSigma;
  g.rect = path.boundingRect().adjusted(-margin, -margin, margin, margin);
  const QSize px(std::max(1, int(std::ceil(g.rect.width() * scale))),
                 std::max(1, int(std::ceil(g.rect.height() * scale))));
  g.image = QImage(px, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels, so it must be cleared before drawing.
  g.image.fill(Qt::transparent);
  {
    // The block ends the painter before the blur works on the image's pixels.
    QPainter ip(&g.image);
    ip.setRenderHint(QPainter::Antialiasing);
    ip.scale(scale, scale);
    // Coming after the scale, this shift is in design units and brings the top left of the
    // rectangle to pixel (0, 0).
    ip.translate(-g.rect.topLeft());
    ip.fillPath(path, QColor::fromRgba(kGlow));
  }
  gaussianBlur(g.image, kGlowSigma * scale);
  // Stretch the image back to whole design units so replaying it does not drift.
  g.rect.setSize(QSizeF(px.width() / scale, px.height() / scale));
  return *cache.insert(key, g);
}

bool sparkleNumbers(const QString& text, double& x, double& y, double& size) {
  const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
  if (parts.size() < 3) return false;
  bool okX = false, okY = false, okS = false;
  x = parts[0].toDouble(&okX);
  y = parts[1].toDouble(&okY);
  size = parts[2].toDouble(&okS);
  return okX && okY && okS && std::isfinite(x) && std::isfinite(y) && std::isfinite(size);
}

}  // namespace

double phaseAt(qint64 epochMs) {
  qint64 m = epochMs % kCycleMs;
  // The remainder takes the sign of the dividend, so times before the epoch need a shift: -800
  // becomes 2400, phase 0.75.
  if (m < 0) m += kCycleMs;
  return double(m) / double(kCycleMs);
}

namespace {

// How far a point of `box` may lie from (cx, cy): its farthest corner; across or down only.
double reachX(const QRectF& box, double cx) {
  return std::max(std::abs(box.left() - cx), std::abs(box.right() - cx));
}
double reachY(const QRectF& box, double cy) {
  return std::max(std::abs(box.top() - cy), std::abs(box.bottom() - cy));
}
double reachFrom(const QRectF& box, double cx, double cy) {
  return std::hypot(reachX(box, cx), reachY(box, cy));
}

// Design units a second that a point of a layer (its drawing within `box`, `length` units of path)
// moves at most under one motion spec (see apply).
double specSpeed(const QList<double>& spec, const QRectF& box, double length) {
  if (spec.isEmpty() || box.isEmpty()) return 0;
  const auto P = [&spec](int i) { return i < spec.size() ? std::abs(spec[i]) : 0.0; };
  // Pivot coordinates keep their sign, whereas P gives magnitudes for amplitudes and frequencies.
  // Both read 0 past the end of a short spec.
  const auto V = [&spec](int i) { return spec.value(i); };
  const double cycle = kCycleMs / 1000.0;
  const double turn = 2 * M_PI / cycle;  // radians a second of one wave a cycle
  constexpr double kDeg = M_PI / 180;
  const double code = std::trunc(spec[0]);
  if (code < 0 || code > 13) return 0;  // no motion of a kind apply knows
  switch (int(code)) {
    case 0:  // bob
    case 1:  // sway
      // The steepest slope of A·sin(2πft) is 2πfA per cycle. With amplitude 2 and one wave a cycle
      // that is 2 · 2π / 3.2, about 3.9 units a second.
      return turn * P(1) * P(3);
    case 2:  // rock
      return turn * P(1) * P(5) * kDeg * reachFrom(box, V(2), V(3));
    case 3:  // pulse
      return turn * P(1) * P(5) * reachFrom(box, V(2), V(3));
    case 4:  // breathe: only its opacity moves
      return 0;
    case 5:  // flame: its height by the two waves, its width by a third
      // The factors 3, 7 and 5 are the waves per cycle used in apply. Adding the peaks assumes
      // they coincide, which gives an upper estimate.
      return P(1) * (0.6 * 3 + 0.4 * 7 + 0.3 * 5) * turn * reachFrom(box, V(2), V(3));
    case 6:  // spin
      return turn * P(3) * reachFrom(box, V(1), V(2));
    case 7:  // flip
      return turn * reachX(box, V(1));
    case 8:  // rise
      // The jump back to the start is not counted, because apply fades the layer to nothing there.
      return P(1) / cycle;
    case 9:  // draw-on: the stroke's end runs its length in 0.7 of a cycle
      return length / (0.7 * cycle);
    case 10:  // drain
    case 11:  // fill
      return 0.95 / cycle * reachY(box, V(2));
    case 12:  // blink: shut to 0.15 of its height and open again in 0.08 of a cycle
      return 0.85 / (0.04 * cycle) * reachY(box, V(2));
    case 13:  // twinkle: a sparkle grows from 0.3 to its whole size
      return 0.7 * turn * std::max(box.width(), box.height()) / 2;
  }
  return 0;
}

}  // namespace

// The layer's own and its group motion are added, as if both peaked together, and the fastest
// layer decides. A sparkle whose text cannot be read keeps an empty box and counts as still.
double peakSpeed(const QList<VlIconLayer>& layers) {
  double peak = 0;
  for (const VlIconLayer& layer : layers) {
    QRectF box;
    double length = 0;
    if (layer.kind == 9) {
      double x = 0, y = 0, size = 0;
      if (sparkleNumbers(layer.path, x, y, size)) box = QRectF(x - size, y - size, 2 * size, 2 * size);
    } else {
      const QPainterPath& path = parse(layer.path);
      box = path.boundingRect();
      length = len(layer.path, path);
    }
    peak = std::max(peak, specSpeed(layer.motion, box, length) + specSpeed(layer.groupMotion, box, length));
  }
  return peak;
}

QColor tintOf(const QColor& color) { return lerpColor(color, QColor(255, 255, 255, color.alpha()), 0.35); }

// The layers are not owned and must outlive the painter. An empty clock gives the still pose.
IconPainter::IconPainter(const QList<VlIconLayer>* layers, std::function<double()> clock, QColor color)
    : layers_(layers), clock_(std::move(clock)), color_(color) {}

// Compares the address of the layer list, not its contents, and leaves out the clock: time passing
// alone does not make this true.
bool IconPainter::shouldRepaint(const IconPainter& old) const {
  return old.layers_ != layers_ || old.color_ != color_;
}

// Painter transforms apply to points in reverse order: the point (cx, cy) is first moved to the
// origin, then transformed, then moved back.
void IconPainter::pivot(QPainter& p, const std::function<void()>& transform, double cx, double cy) {
  p.translate(cx, cy);
  transform();
  p.translate(-cx, -cy);
}

// Changes accumulate on the painter and in `st`, so the caller must save and restore the painter
// around it. The spec [2, 8, 24, 24, 0, 1] rocks by 8 degrees about (24, 24), with phase 0 and one
// wave a cycle; at t = 0.25 it stands at the full 8 degrees.
void IconPainter::apply(QPainter& p, const QList<double>& spec, State& st, double t) {
  if (spec.isEmpty()) return;
  const double code = std::trunc(spec[0]);
  if (code < 0 || code > 13) return;
  // Parameters past the end of a short spec read as 0.
  const auto P = [&spec](int i) { return i < spec.size() ? spec[i] : 0.0; };
  // `f` counts waves per cycle and `phi` is a fraction of a wave. A whole `f` makes the end of the
  // cycle meet its start without a jump.
  const auto S = [t](double f, double phi) { return std::sin(2 * M_PI * (f * t + phi)); };
  switch (int(code)) {
    case 0:  // bob
      p.translate(0, P(1) * S(P(3), P(2)));
      break;
    case 1:  // sway
      p.translate(P(1) * S(P(3), P(2)), 0);
      break;
    case 2:  // rock
      pivot(
          p, [&] { p.rotate(P(1) * S(P(5), P(4))); }, P(2), P(3));
      break;
    case 3: {  // pulse
      const double k = 1 + P(1) * S(P(5), P(4));
      pivot(
          p, [&] { p.scale(k, k); }, P(2), P(3));
      break;
    }
    case 4:  // breathe
      // Swings between P(1) and 1: with 0.4 the opacity factor is 0.7 in the middle of the wave.
      st.opacity *= P(1) + (1 - P(1)) * (0.5 + 0.5 * S(P(3), P(2)));
      break;
    case 5: {  // flame
      const double a = P(1);
      const double sx = 1 - 0.3 * a * std::sin(10 * M_PI * t);
      const double sy = 1 + a * (0.6 * std::sin(6 * M_PI * t) + 0.4 * std::sin(14 * M_PI * t + 1));
      pivot(
          p, [&] { p.scale(sx, sy); }, P(2), P(3));
      break;
    }
    case 6:  // spin
      pivot(
          p, [&] { p.rotate(360.0 * P(3) * t); }, P(1), P(2));
      break;
    case 7: {  // flip
      const double c = std::cos(2 * M_PI * (t + P(2)));
      // A width of exactly zero would make the transform impossible to invert, so the thinnest
      // pose keeps 2 % of the width.
      const double sx = std::abs(c) < 0.02 ? 0.02 : c;
      pivot(
          p, [&] { p.scale(sx, 1); }, P(1), 0);
      if (c < 0) st.opacity *= 0.8;
      break;
    }
    case 8: {  // rise
      const double m = frac(t + P(2));
      p.translate(0, -P(1) * m);
      // The opacity reaches zero at both ends of the rise, which hides the jump from the top back
      // to the bottom.
      st.opacity *= std::sin(M_PI * m);
      break;
    }
    case 9: {  // draw-on
      const double m = frac(t + P(1));
      // The stroke is complete at m = 0.7, holds until 0.85 and then fades out: m = 0.35 shows
      // half its length, and m = 0.925 has half the opacity.
      st.reveal = std::min(1.0, m / 0.7);
      if (m > 0.85) st.opacity *= (1 - m) / 0.15;
      break;
    }
    case 10:  // drain
      pivot(
          p, [&] { p.scale(1, 1 - 0.95 * t); }, P(1), P(2));
      break;
    case 11:  // fill
      pivot(
          p, [&] { p.scale(1, 0.05 + 0.95 * t); }, P(1), P(2));
      break;
    case 12: {  // blink
      const double m = frac(t + P(3));
      // The height falls from 1 at m = 0 to 0.15 at m = 0.04 and is back at 1 at m = 0.08, so both
      // ends join the open state smoothly.
      const double k = m >= 0.08 ? 1.0 : 0.15 + 0.85 * std::abs(m - 0.04) / 0.04;
      pivot(
          p, [&] { p.scale(1, k); }, P(1), P(2));
      break;
    }
    case 13:  // twinkle
      // The negative half of the wave is cut to 0, so the sparkle stays hidden for half of each
      // cycle.
      st.twinkle = std::max(0.0, std::sin(2 * M_PI * (t + P(1))));
      break;
  }
}

void IconPainter::drawLayer(QPainter& p, const VlIconLayer& layer, const State& st, const QColor& tint,
                            double pxPerUnit) {
  if (layer.kind == 9) {
    // State starts with twinkle 1, so a sparkle without a twinkle motion is drawn at full size.
    const double w = st.twinkle;
    if (w <= 0.02) return;
    double x = 0, y = 0, size = 0;
    if (!sparkleNumbers(layer.path, x, y, size)) return;
    const double r = size * (0.7 * w + 0.3);
    QPainterPath star;
    // All four curves use the centre as control point, which pulls the sides inward into a star
    // with four points.
    star.moveTo(x, y - r);
    star.quadTo(x, y, x + r, y);
    star.quadTo(x, y, x, y + r);
    star.quadTo(x, y, x - r, y);
    star.quadTo(x, y, x, y - r);
    star.closeSubpath();
    p.fillPath(star, at(kCream, std::clamp(st.opacity * (0.8 * w + 0.2), 0.0, 1.0)));
    return;
  }
  if (layer.kind < 0 || layer.kind > 8) return;
  const double a = std::clamp(st.opacity, 0.0, 1.0);
  if (a <= 0.003) return;
  const QPainterPath& path = parse(layer.path);
  switch (layer.kind) {
    case 0:
      p.fillPath(path, goldGradient(a));
      return;
    case 2:
      p.fillPath(path, at(kDark, a));
      return;
    case 4:
      p.fillPath(path, at(kCream, a));
      return;
    case 6: {
      QColor c = tint;
      c.setAlpha(int(std::lround(a * 255.0)));
      p.fillPath(path, c);
      return;
    }
    case 8: {
      const GlowImage& g = glowFor(layer.path, path, pxPerUnit);
      p.save();
      // The glow's strength multiplies the painter's current opacity; the surrounding save and
      // restore keep it from reaching later layers.
      p.setOpacity(p.opacity() * std::lround(a * 0.55 * 255.0) / 255.0);
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.drawImage(g.rect, g.image);
      p.restore();
      return;
    }
    default:
      break;
  }
  // Strokes: kinds 1, 3, 5 and 7.
  QBrush brush;
  if (layer.kind == 1) {
    brush = QBrush(goldGradient(a));
  } else {
    QColor c = layer.kind == 3 ? QColor::fromRgba(kDark) : layer.kind == 5 ? QColor::fromRgba(kCream) : tint;
    c.setAlpha(int(std::lround(a * 255.0)));
    brush = QBrush(c);
  }
  // Only strokes obey `reveal`; fills and glows are drawn whole. The pen width is in design units
  // and scales with the transform.
  p.strokePath(st.reveal < 1 ? trim(layer.path, path, st.reveal) : path,
               QPen(brush, layer.strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

void IconPainter::paint(QPainter& p, const QSizeF& size) const {
  if (!layers_) return;
  const double t = clock_ ? clock_() : kStillPhase;
  const double s = std::min(size.width(), size.height()) / 48.0;
  // Written this way round, the test also rejects NaN along with empty and negative sizes.
  if (!(s > 0)) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // Centres the square: for 96 by 60, s is 1.25, the square is 60 wide and it starts at x = 18.
  p.translate((size.width() - 48 * s) / 2, (size.height() - 48 * s) / 2);
  p.scale(s, s);
  const QTransform dt = p.deviceTransform();
  // Length of one design unit on the device, also under rotation. It is taken before the motions,
  // so a pulsing layer does not ask glowFor for a new image at each step.
  const double pxPerUnit = std::sqrt(dt.m11() * dt.m11() + dt.m12() * dt.m12());
  const QColor tint = tintOf(color_.isValid() ? color_ : QColor::fromRgba(kDefaultColor));
  for (const VlIconLayer& layer : *layers_) {
    State st;
    st.opacity = layer.opacity;
    p.save();
    // The group motion comes first and is therefore the outer transform: the layer's own motion
    // happens inside the moved group. Opacity factors from both multiply.
    apply(p, layer.groupMotion, st, t);
    apply(p, layer.motion, st, t);
    drawLayer(p, layer, st, tint, pxPerUnit);
    p.restore();
  }
  p.restore();
}

}  // namespace vlicon
