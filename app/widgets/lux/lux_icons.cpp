/*
 * Draws a set of small glyphs with painter paths and wraps them in a widget that can animate them.
 * Each drawing works in fractions of its box through a Canvas that carries the raw time and its
 * eased form, so one function serves any size and moment. A tile adds a blurred shadow, kept in a
 * small cache, and a gradient face under a white glyph. The widget splits its motion into whole
 * steps, asks for a repaint when the step changes, and copies poses shared by widgets of the same
 * look. Its graphics effect carries the painting past the widget's edge.
 */
#include "lux_icons.h"

#include <QGraphicsEffect>
#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QPaintEvent>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "core/ui/curves.h"
#include "core/ui/lifted_face.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"

namespace {

double rad(double deg) { return deg * std::numbers::pi / 180.0; }
double deg(double r) { return r * 180.0 / std::numbers::pi; }
double easeInOut(double t) { return curves::apply(curves::easeInOut(), t); }

// ---- soft shadow --------------------------------------------------------------------------------

// Three box passes come close enough to a Gaussian at these sizes.
void boxBlurPass(std::vector<float>& a, std::vector<float>& tmp, int w, int h, int r, bool horizontal) {
  // A window of one sample would only copy the line, so the pass leaves a as it is.
  if (r <= 0) return;
  const float inv = 1.0f / float(2 * r + 1);
  const int lines = horizontal ? h : w;
  const int len = horizontal ? w : h;
  const int step = horizontal ? 1 : w;
  for (int line = 0; line < lines; ++line) {
    const int base = horizontal ? line * w : line;
    // Samples outside the line count as 0, which is transparent, so the shadow fades at the border
    // instead of smearing its edge value.
    auto at = [&](int i) { return (i >= 0 && i < len) ? a[size_t(base + i * step)] : 0.0f; };
    float acc = 0.0f;
    // The window's sum around sample 0; the part left of the line adds nothing.
    for (int i = -r; i <= r; ++i) acc += at(i);
    for (int i = 0; i < len; ++i) {
      tmp[size_t(base + i * step)] = acc * inv;
      // Slides the window one sample on, adding the one that enters and dropping the one that
      // leaves, so the cost per pixel doesn't grow with r.
      acc += at(i + r + 1) - at(i - r);
    }
  }
  // The result must end up in a, as the next pass reads from there; tmp keeps its size and serves
  // again.
  a.swap(tmp);
}

void gaussianBlur(std::vector<float>& a, int w, int h, double sigma) {
  if (sigma <= 0.0) return;
  // Box widths whose three passes match the Gaussian's variance.
  const int n = 3;
  // A box needs an odd width to sit centred on its pixel, hence the step down from even. With
  // sigma 4 the root is 8.06, so wl goes from 8 to 7 and wu is 9.
  int wl = int(std::floor(std::sqrt(12.0 * sigma * sigma / n + 1.0)));
  if (wl % 2 == 0) --wl;
  const int wu = wl + 2;
  // How many of the three passes take the narrower box. For sigma 4 this is -48 / -32 = 1.5,
  // rounded to 2: widths 7, 7 and 9, radii 3, 3 and 4.
  const int m =
      int(std::lround((12.0 * sigma * sigma - n * wl * wl - 4.0 * n * wl - 3.0 * n) / (-4.0 * wl - 4.0)));
  std::vector<float> tmp(a.size());
  for (int i = 0; i < n; ++i) {
    const int r = ((i < m ? wl : wu) - 1) / 2;
    boxBlurPass(a, tmp, w, h, r, true);
    boxBlurPass(a, tmp, w, h, r, false);
  }
}

// Everything the finished picture depends on, but not where it is drawn. The doubles are compared
// exactly, so an animated shadow finds its picture again only when its values come back to the
// very same numbers.
struct SoftShadowKey {
  int w, h;
  double width, height, radius, sigma, res;
  QRgb colour;
  bool operator==(const SoftShadowKey&) const = default;
};
constexpr size_t kSoftShadowsKept = 48;
// Ordered by last use, newest first: a hit moves to the front and the entry at the back is the one
// dropped.
std::vector<std::pair<SoftShadowKey, QImage>>& softShadowCache() {
  static std::vector<std::pair<SoftShadowKey, QImage>> kept;
  return kept;
}
// Scaled up smoothly in bands of a few device lines: drawn whole, the engine would share the
// stretch out to its worker threads, whose waking costs more than the stretch on every frame.
void drawSoftShadowImage(QPainter& p, const QRectF& target, const QImage& img) {
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  paintInBands(p, target, [&](QPainter& q) { q.drawImage(target, img); });
  p.restore();
}

// A rounded rectangle's shadow in color, blurred by blurRadius (sigma = radius × 0.57735 + 0.5).
// The blur runs on a coarse grid (a few pixels per sigma) and is scaled up smoothly: a shadow this
// soft loses nothing by it, and an animated tile stays cheap on every frame.
void paintSoftShadow(QPainter& p, const QRectF& rect, double radius, const QColor& color, double blurRadius) {
  if (rect.width() <= 0 || rect.height() <= 0 || color.alpha() == 0) return;
  // Without a blur radius sigma is 0 rather than 0.5, and the shadow stays a sharp rounded
  // rectangle.
  const double sigma = blurRadius > 0 ? blurRadius * 0.57735 + 0.5 : 0.0;
  // Three sigmas hold nearly all of a Gaussian; the extra pixel leaves room for the antialiased
  // edge.
  const double margin = std::ceil(3.0 * sigma) + 1.0;
  const QRectF area = rect.adjusted(-margin, -margin, margin, margin);
  const double dpr = p.device() ? std::max(1.0, p.device()->devicePixelRatioF()) : 1.0;
  // At least four grid pixels per sigma are not needed, so a wide blur gets a coarser grid. A
  // blurRadius of 24 gives sigma 14.36 and res 0.279: a rect 60 wide, 150 with its margins of 45,
  // takes 42 grid pixels.
  const double res = sigma > 0 ? std::min(dpr, 4.0 / sigma) : dpr;  // grid pixels per logical pixel
  const int w = int(std::ceil(area.width() * res));
  const int h = int(std::ceil(area.height() * res));
  // A grid beyond 4096 a side is not worth its memory: the shadow is left out altogether.
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return;
  // Measured back from the whole grid pixels, not from area: w and h were rounded up, and fitting
  // them into area would squeeze the picture slightly.
  const QRectF target(area.topLeft(), QSizeF(w / res, h / res));
  // The blur depends only on these (the box sits at the margin inside its area): a tile repainted
  // under a neighbour's frame, or a breathing one coming round again, reuses it.
  const SoftShadowKey key{w, h, rect.width(), rect.height(), radius, sigma, res, color.rgba()};
  auto& kept = softShadowCache();
  const auto hit = std::find_if(kept.begin(), kept.end(), [&](const auto& k) { return k.first == key; });
  if (hit != kept.end()) {
    // Brings the hit to the front and moves the entries before it one place back. After this hit
    // no longer points at the match, so the picture is taken from front().
    if (hit != kept.begin()) std::rotate(kept.begin(), hit, hit + 1);
    drawSoftShadowImage(p, target, kept.front().second);
    return;
  }

  QImage mask(w, h, QImage::Format_ARGB32_Premultiplied);
  mask.fill(Qt::transparent);
  {
    QPainter mp(&mask);
    mp.setRenderHint(QPainter::Antialiasing);
    // Scale first, then translate: the offset is in logical pixels, and area's top left corner
    // lands on grid pixel 0, 0.
    mp.scale(res, res);
    mp.translate(-area.topLeft());
    mp.setPen(Qt::NoPen);
    // Only the alpha is read back below, so any opaque colour would do here.
    mp.setBrush(Qt::black);
    mp.drawRoundedRect(rect, radius, radius);
  }
  std::vector<float> a(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
    for (int x = 0; x < w; ++x) a[size_t(y * w + x)] = float(qAlpha(line[x])) / 255.0f;
  }
  // The blur counts in grid pixels, so sigma is scaled along with the grid; with the cap on res it
  // stays at about 4 or less.
  gaussianBlur(a, w, h, sigma * res);

  QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
  const double ca = color.alphaF();
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < w; ++x) {
      // The sliding sums gather small float errors, so the coverage may stray just outside 0 to 1;
      // the clamp keeps alpha within a byte.
      const int alpha = int(std::lround(std::clamp(double(a[size_t(y * w + x)]) * ca, 0.0, 1.0) * 255.0));
      // The image format expects premultiplied pixels; plain ones would show too bright where the
      // shadow is thin.
      line[x] = qPremultiply(qRgba(color.red(), color.green(), color.blue(), alpha));
    }
  }
  kept.insert(kept.begin(), {key, out});
  if (kept.size() > kSoftShadowsKept) kept.pop_back();
  drawSoftShadowImage(p, target, out);
}

// ---- the drawings -------------------------------------------------------------------------------

// One paint of one drawing: the box, the colour, the paints and the fraction helpers.
struct Canvas {
  QPainter& p;
  QRectF b;
  QColor c;
  // Raw time from 0 to 1, for drawings that run on a sine.
  double t;
  // The same time eased in and out; most moving parts follow this one.
  double e;
  bool white;  // opaque white: details sit in black

  double w() const { return b.width(); }
  // Lengths are fractions of the width alone, so discs stay round even in a box that isn't square,
  // while P stretches with both sides.
  double L(double f) const { return f * b.width(); }
  QPointF P(double x, double y) const { return {b.x() + x * b.width(), b.y() + y * b.height()}; }
  QRectF R(double x1, double y1, double x2, double y2) const { return QRectF(P(x1, y1), P(x2, y2)); }
  QPointF centre() const { return b.center(); }

  QColor soft(double pct) const { return withAlphaPct(c, pct); }
  // Picks the colour of a detail lying on a shape filled with c. White on opaque white would
  // vanish, so there it is black at blackPct; on any other colour it is white at whitePct.
  QColor contrast(double blackPct, double whitePct = 100) const {
    return white ? withAlphaPct(QColor(Qt::black), blackPct) : withAlphaPct(QColor(Qt::white), whitePct);
  }
  // Stroke widths follow the box: 8.5 % of its width, so a box of 100 gets a line of 8.5, and
  // widthFactor 0.5 makes it 4.25.
  QPen pen(const QColor& col, double widthFactor = 1.0) const {
    return QPen(col, 0.085 * w() * widthFactor, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  }
  QPen pen() const { return pen(c); }

  // The painter is shared and keeps the last pen and brush, so fill, stroke and disc set both;
  // otherwise a pen left by a stroke would outline the next fill.
  void fill(const QPainterPath& path, const QColor& col) const {
    p.setPen(Qt::NoPen);
    p.setBrush(col);
    p.drawPath(path);
  }
  void stroke(const QPainterPath& path, const QPen& pn) const {
    p.setPen(pn);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
  }
  void line(QPointF a, QPointF z, const QPen& pn) const {
    p.setPen(pn);
    p.drawLine(a, z);
  }
  void disc(QPointF at, double r, const QColor& col) const {
    p.setPen(Qt::NoPen);
    p.setBrush(col);
    p.drawEllipse(at, r, r);
  }
  void polygon(std::initializer_list<QPointF> pts, const QColor& col) const {
    QPainterPath path;
    bool first = true;
    for (const QPointF& pt : pts) {
      if (first)
        path.moveTo(pt);
      else
        path.lineTo(pt);
      first = false;
    }
    path.closeSubpath();
    fill(path, col);
  }
  // Ten points around at, alternating outer and inner distances (fractions of the width).
  void star10(QPointF at, double outer, double inner, double turn, const QColor& col) const {
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
      // Starts straight up at -90 degrees and steps by 36, so even points are outer tips and odd
      // ones inner notches. The added turn is in radians, unlike the degrees inside rad().
      const double a = rad(i * 36.0 - 90.0) + turn;
      const double d = L(i % 2 == 0 ? outer : inner);
      const QPointF pt(at.x() + d * std::cos(a), at.y() + d * std::sin(a));
      if (i == 0)
        path.moveTo(pt);
      else
        path.lineTo(pt);
    }
    path.closeSubpath();
    fill(path, col);
  }
};

// An arc clockwise on screen: angles in degrees from the positive x axis, y growing downward.
void arc(QPainterPath& path, const QRectF& r, double startDeg, double sweepDeg, bool move) {
  // Qt counts arc angles anticlockwise, hence the minus signs. A start of 180 with a sweep of 180
  // runs from the left end over the top to the right. Without move, arcTo joins the current point
  // to the arc's start by a line.
  if (move) path.arcMoveTo(r, -startDeg);
  path.arcTo(r, -startDeg, -sweepDeg);
}

void drawCalendar(const Canvas& k) {
  QPainterPath body;
  body.addRoundedRect(k.R(0.08, 0.18, 0.92, 0.92), k.L(0.16), k.L(0.16));
  k.fill(body, k.soft(28));
  k.stroke(body, k.pen());

  // Header: the two top corners rounded, the bottom ones square.
  const QRectF hr = k.R(0.08, 0.18, 0.92, 0.40);
  // The same radius as the body's, so the header's top corners lie exactly on the body's.
  const double r = k.L(0.16);
  QPainterPath head;
  head.moveTo(hr.bottomLeft());
  head.lineTo(hr.left(), hr.top() + r);
  head.arcTo(QRectF(hr.left(), hr.top(), 2 * r, 2 * r), 180, -90);
  head.lineTo(hr.right() - r, hr.top());
  head.arcTo(QRectF(hr.right() - 2 * r, hr.top(), 2 * r, 2 * r), 90, -90);
  head.lineTo(hr.bottomRight());
  head.closeSubpath();
  k.fill(head, k.c);

  k.line(k.P(0.32, 0.06), k.P(0.32, 0.26), k.pen());
  k.line(k.P(0.68, 0.06), k.P(0.68, 0.26), k.pen());

  // The corner fold grows as e rises: its legs go from 0.92 - 0.76 = 0.16 to 0.92 - 0.69 = 0.23 of
  // the box.
  const double f = 0.76 - 0.07 * k.e;
  k.polygon({k.P(0.92, f), k.P(f, 0.92), k.P(0.92, 0.92)}, k.soft(55));

  // A ring of light spreading from the middle dot: radius 0.16 at 25 % when e is 0, 0.26 and fully
  // faded when e is 1. The solid dot goes on top.
  k.disc(k.P(0.5, 0.64), k.L(0.16 + 0.1 * k.e), k.soft((1.0 - k.e) * 25.0));
  k.disc(k.P(0.5, 0.64), k.L(0.12), k.c);

  QColor dot = k.c;
  // 191 of 255 is about 75 %, set outright whatever alpha the colour came with.
  dot.setAlpha(191);
  for (double x : {0.26, 0.74})
    for (double y : {0.56, 0.74}) k.disc(k.P(x, y), k.L(0.04), dot);
}

// Neither t nor e is used, so this drawing holds still by itself; on a tile it moves only with the
// tile's beat. The half-strength figure comes first so that the solid one covers it.
void drawReaders(const Canvas& k) {
  k.disc(k.P(0.66, 0.30), k.L(0.14), k.soft(50));
  QPainterPath shoulders;
  arc(shoulders, k.R(0.46, 0.5, 0.90, 1.0), 180, 180, true);
  k.stroke(shoulders, k.pen(k.soft(55)));

  k.disc(k.P(0.38, 0.30), k.L(0.17), k.c);
  QPainterPath body;
  body.moveTo(k.P(0.08, 0.92));
  body.quadTo(k.P(0.10, 0.52), k.P(0.38, 0.52));
  body.quadTo(k.P(0.66, 0.52), k.P(0.68, 0.92));
  body.closeSubpath();
  k.fill(body, k.c);
}

void drawHourglass(const Canvas& k) {
  k.line(k.P(0.18, 0.08), k.P(0.82, 0.08), k.pen());
  k.line(k.P(0.18, 0.92), k.P(0.82, 0.92), k.pen());

  QPainterPath glass;
  glass.moveTo(k.P(0.26, 0.10));
  glass.cubicTo(k.P(0.26, 0.40), k.P(0.46, 0.44), k.P(0.46, 0.50));
  glass.cubicTo(k.P(0.46, 0.56), k.P(0.26, 0.60), k.P(0.26, 0.90));
  glass.moveTo(k.P(0.74, 0.10));
  glass.cubicTo(k.P(0.74, 0.40), k.P(0.54, 0.44), k.P(0.54, 0.50));
  glass.cubicTo(k.P(0.54, 0.56), k.P(0.74, 0.60), k.P(0.74, 0.90));
  k.stroke(glass, k.pen());

  // The upper sand sinks as the lower rises: s goes from 0.228 to 0.168, so its level drops from
  // 0.232 to 0.292 down the box.
  const double s = (0.38 - 0.1 * k.e) * 0.6;
  k.polygon({k.P(0.5 - s, 0.46 - s), k.P(0.5 + s, 0.46 - s), k.P(0.5, 0.48)}, k.c);

  QPainterPath mound;
  mound.moveTo(k.P(0.32, 0.86));
  // The curve passes halfway between its control point and the base, so the mound's top rises from
  // 0.76 to 0.73.
  mound.quadTo(k.P(0.5, 0.66 - 0.06 * k.e), k.P(0.68, 0.86));
  mound.closeSubpath();
  k.fill(mound, k.c);

  k.line(k.P(0.5, 0.5), k.P(0.5, 0.78), k.pen(k.c, 0.5));
}

void drawStar(const Canvas& k) {
  // The centre sits a little below the middle because the star reaches further up than down: its
  // tips span about 0.05 to 0.92.
  k.star10(k.P(0.5, 0.53), 0.48, 0.20, 0.0, k.c);
  k.disc(k.P(0.84, 0.16), k.L(0.05 + 0.03 * k.e), k.soft(80));
}

// One closed outline that starts and ends at the lower tip, used both for the filled heart and for
// the outlined one.
QPainterPath heartPath(const Canvas& k) {
  QPainterPath h;
  h.moveTo(k.P(0.5, 0.9));
  h.cubicTo(k.P(0.05, 0.62), k.P(0, 0.28), k.P(0.26, 0.16));
  h.cubicTo(k.P(0.40, 0.10), k.P(0.48, 0.20), k.P(0.5, 0.28));
  h.cubicTo(k.P(0.52, 0.20), k.P(0.60, 0.10), k.P(0.74, 0.16));
  h.cubicTo(k.P(1, 0.28), k.P(0.95, 0.62), k.P(0.5, 0.9));
  h.closeSubpath();
  return h;
}

void drawHeart(const Canvas& k, bool outlined) {
  const QPointF c = k.centre();
  const double beat = 1.0 + 0.06 * k.e;
  k.p.save();
  // Scaled between two translations so the heart swells about the box's centre by up to 6 %; the
  // stroke of the outlined one swells with it.
  k.p.translate(c);
  k.p.scale(beat, beat);
  k.p.translate(-c);
  if (outlined) {
    k.stroke(heartPath(k), k.pen());
    k.disc(k.P(0.5, 0.48), k.L(0.08), k.c);
  } else {
    k.fill(heartPath(k), k.c);
  }
  k.p.restore();
}

void drawChat(const Canvas& k) {
  QPainterPath bubble;
  bubble.addRoundedRect(k.R(0.06, 0.12, 0.94, 0.74), k.L(0.22), k.L(0.22));
  QPainterPath tail;
  tail.moveTo(k.P(0.24, 0.70));
  tail.lineTo(k.P(0.18, 0.94));
  tail.lineTo(k.P(0.44, 0.72));
  tail.closeSubpath();
  // United into one outline, since bubble and tail overlap: as two subpaths under Qt's default
  // odd-even rule the overlap would become a hole.
  k.fill(bubble.united(tail), k.c);
  // The raw t, so the dots ripple rather than ease.
  for (int i = 0; i < 3; ++i) {
    // Each dot trails its neighbour by 1.1 radians and moves 0.035 up and down around 0.43. The
    // sine is the same at t 0 and 1.
    const double y = 0.43 + 0.035 * std::sin(1.1 * i + 2.0 * std::numbers::pi * k.t);
    k.disc(k.P(0.3 + 0.2 * i, y), k.L(0.065), k.contrast(28));
  }
}

void drawBookmark(const Canvas& k) {
  QPainterPath path;
  path.moveTo(k.P(0.22, 0.14));
  path.quadTo(k.P(0.22, 0.06), k.P(0.32, 0.06));
  path.lineTo(k.P(0.68, 0.06));
  path.quadTo(k.P(0.78, 0.06), k.P(0.78, 0.14));
  path.lineTo(k.P(0.78, 0.94));
  // The notch between the two tails moves down from 0.72 to 0.75, while the tails stay.
  path.lineTo(k.P(0.5, 0.72 + 0.03 * k.e));
  path.lineTo(k.P(0.22, 0.94));
  path.closeSubpath();
  k.fill(path, k.c);
}

void drawLoop(const Canvas& k) {
  // At most half a radian, about 28.6 degrees. The arcs take it in degrees, the arrow heads in
  // radians.
  const double r = k.e / 2.0;  // radians
  const QRectF circle(k.centre() - QPointF(k.L(0.34), k.L(0.34)), QSizeF(k.L(0.68), k.L(0.68)));
  for (double start : {-162.0, 18.0}) {
    QPainterPath a;
    arc(a, circle, deg(r) + start, 135, true);
    k.stroke(a, k.pen());
  }
  // Arrow heads at the arcs' ends, pointing on clockwise.
  for (double at : {-27.0, 153.0}) {
    // The angles are the ends of the arcs above: -162 + 135 = -27 and 18 + 135 = 153. Change a
    // start or the sweep and these must follow.
    const double a = r + rad(at);
    const QPointF dir(std::cos(a), std::sin(a));
    const QPointF pt = k.centre() + k.L(0.34) * dir;
    // The radius direction turned by a quarter, which with y growing downward points clockwise
    // along the circle.
    const QPointF tip = pt + k.L(0.13) * QPointF(-std::sin(a), std::cos(a));
    k.polygon({tip, pt + k.L(0.1) * dir, pt - k.L(0.1) * dir}, k.c);
  }
}

void drawEye(const Canvas& k) {
  QPainterPath outline;
  outline.moveTo(k.P(0.04, 0.5));
  outline.quadTo(k.P(0.5, 0.02), k.P(0.96, 0.5));
  outline.quadTo(k.P(0.5, 0.98), k.P(0.04, 0.5));
  outline.closeSubpath();
  k.stroke(outline, k.pen());
  // The pupil glides from 0.46 to 0.54, evenly to both sides of the middle.
  k.disc(k.P(0.46 + 0.08 * k.e, 0.5), k.L(0.17), k.c);
}

void drawBag(const Canvas& k) {
  QPainterPath body;
  body.addRoundedRect(k.R(0.12, 0.30, 0.88, 0.92), k.L(0.14), k.L(0.14));
  k.fill(body, k.c);
  QPainterPath handle;
  // The top half of an ellipse whose middle is at 0.30, so the handle ends exactly on the bag's
  // upper edge.
  arc(handle, k.R(0.30, 0.06, 0.70, 0.54), 180, 180, true);
  k.stroke(handle, k.pen());
  k.disc(k.P(0.5, 0.6), k.L(0.08 + 0.02 * k.e), k.contrast(25));
}

void drawDownload(const Canvas& k) {
  QPainterPath tray;
  tray.moveTo(k.P(0.10, 0.62));
  tray.lineTo(k.P(0.10, 0.82));
  tray.quadTo(k.P(0.10, 0.92), k.P(0.20, 0.92));
  tray.lineTo(k.P(0.80, 0.92));
  tray.quadTo(k.P(0.90, 0.92), k.P(0.90, 0.82));
  tray.lineTo(k.P(0.90, 0.62));
  k.stroke(tray, k.pen());

  // One offset for shaft and chevron, so the arrow dips as a whole while the tray stays.
  const double d = 0.06 * k.e;
  k.line(k.P(0.5, 0.06 + d), k.P(0.5, 0.62 + d), k.pen());
  QPainterPath chevron;
  chevron.moveTo(k.P(0.28, 0.42 + d));
  chevron.lineTo(k.P(0.5, 0.66 + d));
  chevron.lineTo(k.P(0.72, 0.42 + d));
  k.stroke(chevron, k.pen());
}

void drawMedal(const Canvas& k) {
  k.polygon({k.P(0.30, 0.04), k.P(0.46, 0.40), k.P(0.34, 0.44), k.P(0.16, 0.04)}, k.soft(60));
  k.polygon({k.P(0.70, 0.04), k.P(0.54, 0.40), k.P(0.66, 0.44), k.P(0.84, 0.04)}, k.soft(60));
  // Drawn after the ribbons to cover their lower ends, which lie inside its radius of 0.30.
  k.disc(k.P(0.5, 0.64), k.L(0.30), k.c);
  // The star turns by up to 0.3 radians, about 17 degrees, on the still disc.
  k.star10(k.P(0.5, 0.64), 0.17, 0.075, 0.3 * k.e, k.contrast(22));
}

void drawBook(const Canvas& k) {
  QPainterPath left;
  left.moveTo(k.P(0.5, 0.24));
  left.quadTo(k.P(0.30, 0.12), k.P(0.06, 0.18));
  left.lineTo(k.P(0.06, 0.84));
  left.quadTo(k.P(0.30, 0.78), k.P(0.5, 0.90));
  left.closeSubpath();
  k.fill(left, k.c);
  QPainterPath right;
  right.moveTo(k.P(0.5, 0.24));
  right.quadTo(k.P(0.70, 0.12), k.P(0.94, 0.18));
  right.lineTo(k.P(0.94, 0.84));
  right.quadTo(k.P(0.70, 0.78), k.P(0.5, 0.90));
  right.closeSubpath();
  k.fill(right, k.soft(70));
  // The spark rises above the box: at e 1 its centre is at 0.02 with a radius of 0.05, so it
  // reaches 3 % past the top. luxGlyphReach leaves room for this.
  k.disc(k.P(0.78, 0.05 - 0.03 * k.e), k.L(0.05), k.c);
}

void drawCrown(const Canvas& k) {
  k.polygon({k.P(0.08, 0.32), k.P(0.30, 0.56), k.P(0.5, 0.18), k.P(0.70, 0.56), k.P(0.92, 0.32),
             k.P(0.84, 0.80), k.P(0.16, 0.80)},
            k.c);
  QPainterPath band;
  band.addRoundedRect(k.R(0.16, 0.84, 0.84, 0.94), k.L(0.05), k.L(0.05));
  k.fill(band, k.c);
  // The three balls swell from 0.06 to 0.08; at the widest the left one just touches the box's
  // edge, 0.08 - 0.08 = 0.
  const double r = k.L(0.06 + 0.02 * k.e);
  k.disc(k.P(0.08, 0.30), r, k.c);
  k.disc(k.P(0.5, 0.16), r, k.c);
  k.disc(k.P(0.92, 0.30), r, k.c);
}

void drawCompass(const Canvas& k) {
  const QPointF c = k.centre();
  k.p.setPen(k.pen());
  k.p.setBrush(Qt::NoBrush);
  k.p.drawEllipse(c, k.L(0.42), k.L(0.42));
  for (double a : {0.0, 90.0, 180.0, 270.0}) {
    const QPointF dir(std::cos(rad(a)), std::sin(rad(a)));
    k.line(c + k.L(0.33) * dir, c + k.L(0.40) * dir, k.pen(k.c, 0.6));
  }
  k.p.save();
  k.p.translate(c);
  // The needle swings from -0.6 to 0.6 radians, about 34 degrees to each side. Its points are
  // given around 0, 0 because the origin has been moved to the centre.
  k.p.rotate(deg(1.2 * k.e - 0.6));
  const double hh = 0.30 * k.b.height();
  k.polygon({QPointF(0, -hh), QPointF(k.L(0.09), 0), QPointF(-k.L(0.09), 0)}, k.c);
  k.polygon({QPointF(0, hh), QPointF(k.L(0.09), 0), QPointF(-k.L(0.09), 0)}, k.soft(45));
  k.p.restore();
  // Drawn after the restore, as c is in the box's coordinates and not in the needle's turned ones.
  k.disc(c, k.L(0.05), k.c);
}

void drawFlame(const Canvas& k) {
  // Swings by 0.04 to either side and is 0 at t 0, 0.5 and 1, so the flicker begins and ends in
  // the plain shape.
  const double q = 0.04 * std::sin(2.0 * std::numbers::pi * k.t);  // raw t: a flicker, not an ease
  QPainterPath outer;
  outer.moveTo(k.P(0.5, 0.04));
  outer.cubicTo(k.P(0.62 + q, 0.26), k.P(0.90, 0.42), k.P(0.86, 0.66));
  outer.cubicTo(k.P(0.82, 0.88), k.P(0.64, 0.96), k.P(0.5, 0.96));
  outer.cubicTo(k.P(0.32, 0.96), k.P(0.14, 0.86), k.P(0.14, 0.64));
  outer.cubicTo(k.P(0.14, 0.46), k.P(0.30 - q, 0.40), k.P(0.36, 0.22));
  outer.cubicTo(k.P(0.42, 0.34), k.P(0.46, 0.18), k.P(0.5, 0.04));
  outer.closeSubpath();
  k.fill(outer, k.c);

  const double m = 0.44 - 0.04 * k.e;
  QPainterPath inner;
  inner.moveTo(k.P(0.5, m));
  inner.cubicTo(k.P(0.66, 0.60), k.P(0.68, 0.90), k.P(0.5, 0.90));
  inner.cubicTo(k.P(0.32, 0.90), k.P(0.34, 0.62), k.P(0.5, m));
  inner.closeSubpath();
  k.fill(inner, k.contrast(20, 80));
}

// A four-point star with concave sides.
void star4(const Canvas& k, QPointF c, double r) {
  QPainterPath path;
  path.moveTo(c.x(), c.y() - r);
  // With the centre as control point each side bends inward: halfway from the top tip to the right
  // one it passes r / 4 from the centre on both axes.
  path.quadTo(c, QPointF(c.x() + r, c.y()));
  path.quadTo(c, QPointF(c.x(), c.y() + r));
  path.quadTo(c, QPointF(c.x() - r, c.y()));
  path.quadTo(c, QPointF(c.x(), c.y() - r));
  path.closeSubpath();
  k.fill(path, k.c);
}

void drawSparkle(const Canvas& k) {
  // The stars don't swell together: the large and the lowest one grow while the upper one shrinks
  // from 0.16 to 0.10.
  star4(k, k.P(0.42, 0.56), k.L(0.36 + 0.05 * k.e));
  star4(k, k.P(0.80, 0.20), k.L(0.16 - 0.06 * k.e));
  star4(k, k.P(0.84, 0.80), k.L(0.06 + 0.06 * k.e));
}

void drawOffline(const Canvas& k) {
  k.disc(k.P(0.5, 0.5), k.L(0.44), k.c);
  const QPointF a = k.P(0.28, 0.52);
  const QPointF knee = k.P(0.44, 0.68);
  // The tick's long leg is drawn from 60 % to its full length as e rises; the short leg is whole
  // from the start.
  const QPointF end = knee + (0.6 + 0.4 * k.e) * (k.P(0.74, 0.36) - knee);
  QPainterPath tick;
  tick.moveTo(a);
  tick.lineTo(knee);
  tick.lineTo(end);
  k.stroke(tick, k.pen(k.contrast(30), 1.2));
}

void drawHeadphones(const Canvas& k) {
  QPainterPath band;
  band.moveTo(k.P(0.16, 0.62));
  band.lineTo(k.P(0.16, 0.5));
  // Continues the path rather than starting a new one: the arc begins at 0.16, 0.5, where the line
  // before it ended, so the band is one stroke.
  arc(band, k.R(0.16, 0.16, 0.84, 0.84), 180, 180, false);
  band.lineTo(k.P(0.84, 0.62));
  k.stroke(band, k.pen());

  for (const QRectF& cup : {k.R(0.08, 0.56, 0.30, 0.90), k.R(0.70, 0.56, 0.92, 0.90)}) {
    QPainterPath path;
    path.addRoundedRect(cup, k.L(0.07), k.L(0.07));
    k.fill(path, k.c);
  }
  const double xs[3] = {0.41, 0.50, 0.59};
  for (int i = 0; i < 3; ++i) {
    const double u = i == 1 ? k.e : 1.0 - k.e;  // the middle bar rises as the outer two fall
    // The factor of 0.35 keeps a lowered bar visible: lengths run from 0.077 to 0.22 of the box,
    // up from a common base at 0.8.
    k.line(k.P(xs[i], 0.8 - 0.22 * (0.35 + 0.65 * u)), k.P(xs[i], 0.8), k.pen(k.c, 0.8));
  }
}

// ---- the tile -----------------------------------------------------------------------------------

QRectF tileShadowRect(const QRectF& box) {
  // Lowered and drawn in, so the shadow pools under the tile. A box of 100 at 0, 0 gives 12 to 88
  // across and 26 to 102 down.
  const double s = box.width();
  return box.translated(0, 0.14 * s).adjusted(0.12 * s, 0.12 * s, -0.12 * s, -0.12 * s);
}

void paintTileShadow(QPainter& p, const QRectF& box, const LuxGlyphPalette& palette, double e) {
  const double s = box.width();
  // The radius is the face's 0.32 less the inset of 0.12, so the corners stay parallel to the
  // tile's. Over a breath the opacity goes from 0.28 to 0.50 and the blur from 0.35 to 0.60 of the
  // side.
  paintSoftShadow(p, tileShadowRect(box), std::max(0.0, 0.32 * s - 0.12 * s),
                  withOpacity(palette.main, 0.28 + 0.22 * e), (0.35 + 0.25 * e) * s);
}

// Everything the shadow may cover, at its widest breath.
QRectF tileShadowReach(const QRectF& box) {
  // Tied to two places: 0.6 is the blur's peak, 0.35 + 0.25 in paintTileShadow, and the sigma
  // formula is paintSoftShadow's. Left behind by a change there, the reach would cut the shadow
  // off.
  const double sigma = 0.6 * box.width() * 0.57735 + 0.5;
  const double m = std::ceil(3.0 * sigma) + 2.0;
  return tileShadowRect(box).adjusted(-m, -m, m, m);
}

void paintTileFace(QPainter& p, const QRectF& box, LuxGlyphType type, const LuxGlyphPalette& palette,
                   double t) {
  const double s = box.width();
  // Eased here for the beat alone; the glyph gets the raw t and eases it itself, so passing e on
  // would ease it twice.
  const double e = easeInOut(t);
  p.setPen(Qt::NoPen);
  QLinearGradient face(box.topLeft(), box.bottomRight());
  face.setColorAt(0, palette.second);
  face.setColorAt(1, palette.main);
  p.setBrush(face);
  p.drawRoundedRect(box, 0.32 * s, 0.32 * s);

  const QRectF gloss(box.x() + 0.08 * s, box.y() + 0.06 * s, 0.62 * s, 0.5 * s);
  QRadialGradient shine(gloss.center(), 0.5 * std::min(gloss.width(), gloss.height()));
  shine.setColorAt(0, withAlphaPct(QColor(Qt::white), 30));
  shine.setColorAt(1, withAlphaPct(QColor(Qt::white), 0));
  p.setBrush(shine);
  // Half the shorter side makes the ends of the gloss fully round. The gradient has the same
  // radius, so the shine has faded out by the edge.
  const double ends = 0.5 * std::min(gloss.width(), gloss.height());
  p.drawRoundedRect(gloss, ends, ends);

  const QPointF c = box.center();
  // The glyph takes 58 % of the tile, up to about 61 % at the top of its beat.
  // LuxGlyph::drawingRect repeats the 0.58 and must agree.
  const double g = 0.58 * s;
  const double beat = 1.0 + 0.045 * e;
  p.save();
  p.translate(c);
  p.scale(beat, beat);
  p.translate(-c);
  paintLuxGlyph(p, QRectF(c.x() - g / 2, c.y() - g / 2, g, g), type, QColor(Qt::white), t);
  p.restore();
}

}  // namespace

// ---- public painters ----------------------------------------------------------------------------

QString toString(LuxGlyphType type) {
  // Indexed by the enum's value, so the names must stand in the enum's order.
  static const char* const names[kLuxGlyphTypeCount] = {
      "calendar", "readers", "hourglass", "star",     "heart",   "chat",      "bookmark",
      "loop",     "eye",     "bag",       "download", "medal",   "book",      "crown",
      "wishlist", "compass", "flame",     "sparkle",  "offline", "headphones"};
  const int i = int(type);
  // A value cast from outside the enum prints its number instead of reading past the table.
  if (i < 0 || i >= kLuxGlyphTypeCount) return QStringLiteral("LuxGlyphType.%1").arg(i);
  return QStringLiteral("LuxGlyphType.") + QLatin1String(names[i]);
}

QDebug operator<<(QDebug d, LuxGlyphType type) {
  QDebugStateSaver saver(d);
  d.noquote() << toString(type);
  return d;
}

int luxGlyphPeriodMs(LuxGlyphType type) {
  const int place = std::clamp(int(type), 0, kLuxGlyphTypeCount - 1);
  // Spreads the periods so that different glyphs on a page drift apart. Place 0 gets 2600 ms;
  // place 6 gets 6 * 170 = 1020, less 900, so 2720 ms. The result stays below 3500.
  return 2600 + (place * 170) % 900;
}

void paintLuxGlyph(QPainter& p, const QRectF& box, LuxGlyphType type, const QColor& color, double t) {
  if (box.width() <= 0 || box.height() <= 0) return;
  t = std::clamp(t, 0.0, 1.0);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // Only fully opaque white counts as white; a translucent white still gets white details from
  // contrast().
  const Canvas k{p, box, color, t, easeInOut(t), color.rgba() == 0xFFFFFFFFu};
  switch (type) {
    case LuxGlyphType::calendar:
      drawCalendar(k);
      break;
    case LuxGlyphType::readers:
      drawReaders(k);
      break;
    case LuxGlyphType::hourglass:
      drawHourglass(k);
      break;
    case LuxGlyphType::star:
      drawStar(k);
      break;
    case LuxGlyphType::heart:
      drawHeart(k, false);
      break;
    case LuxGlyphType::wishlist:
      drawHeart(k, true);
      break;
    case LuxGlyphType::chat:
      drawChat(k);
      break;
    case LuxGlyphType::bookmark:
      drawBookmark(k);
      break;
    case LuxGlyphType::loop:
      drawLoop(k);
      break;
    case LuxGlyphType::eye:
      drawEye(k);
      break;
    case LuxGlyphType::bag:
      drawBag(k);
      break;
    case LuxGlyphType::download:
      drawDownload(k);
      break;
    case LuxGlyphType::medal:
      drawMedal(k);
      break;
    case LuxGlyphType::book:
      drawBook(k);
      break;
    case LuxGlyphType::crown:
      drawCrown(k);
      break;
    case LuxGlyphType::compass:
      drawCompass(k);
      break;
    case LuxGlyphType::flame:
      drawFlame(k);
      break;
    case LuxGlyphType::sparkle:
      drawSparkle(k);
      break;
    case LuxGlyphType::offline:
      drawOffline(k);
      break;
    case LuxGlyphType::headphones:
    // A value outside the enum draws the headphones too, so there is a picture for any type.
    default:
      drawHeadphones(k);
      break;
  }
  p.restore();
}

void paintLuxGlyphTile(QPainter& p, const QRectF& box, LuxGlyphType type, const LuxGlyphPalette& palette,
                       double t) {
  if (box.width() <= 0 || box.height() <= 0) return;
  t = std::clamp(t, 0.0, 1.0);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The shadow goes first, since the face has to cover the part of it that lies under the tile.
  paintTileShadow(p, box, palette, easeInOut(t));
  paintTileFace(p, box, type, palette, t);
  p.restore();
}

QRectF luxGlyphReach(const QRectF& box, bool tile) {
  // Leaves 6 % of the width around the drawing for the parts that step over its edge, such as the
  // book's spark at 3 %. A tile also needs its shadow's reach, which is far wider.
  const double edge = 0.06 * box.width();
  const QRectF drawing = box.adjusted(-edge, -edge, edge, edge);
  return tile ? drawing.united(tileShadowReach(box)) : drawing;
}

// ---- the widget ---------------------------------------------------------------------------------

// Paints the whole glyph from the widget's effect, the one way a widget may paint past its own
// square into its parent: the tile's shadow pool, and the bits of a drawing that reach over the
// edge (the book's spark, the heart's beat), as the design draws them.
class LuxGlyphPaint : public QGraphicsEffect {
 public:
  explicit LuxGlyphPaint(LuxGlyph* glyph) : QGraphicsEffect(glyph), glyph_(glyph) {}
  // rect may be in the widget's or its parent's coordinates: grow it by the reach past the
  // widget's own square. The reach is kept from the last refit: Qt asks for it from ~QWidget too,
  // when the glyph's own part is already gone.
  QRectF boundingRectFor(const QRectF& rect) const override { return rect.marginsAdded(reach_); }
  // To be called after the size or the tile flag changes, while the glyph is whole. For a side of
  // 24 without a tile the 6 % edge gives 1.44 on each side; a negative difference counts as 0.
  void refit() {
    const QRectF box = glyph_->box();
    const QRectF reach = luxGlyphReach(box, glyph_->tile_);
    const QRectF own(0, 0, glyph_->width(), glyph_->height());
    reach_ =
        QMarginsF(std::max(0.0, own.left() - reach.left()), std::max(0.0, own.top() - reach.top()),
                  std::max(0.0, reach.right() - own.right()), std::max(0.0, reach.bottom() - own.bottom()));
    // Qt keeps the effect's bounds until told otherwise; without this it would go on clipping to
    // the old reach.
    updateBoundingRect();
  }
  // The reach in whole pixels.
  QMargins reach() const {
    // Rounded up, so a partly covered pixel at the rim still falls inside.
    return QMargins(int(std::ceil(reach_.left())), int(std::ceil(reach_.top())),
                    int(std::ceil(reach_.right())), int(std::ceil(reach_.bottom())));
  }

 protected:
  void draw(QPainter* p) override {
    // While a face shows the motion over a card that keeps its picture, the card's picture holds
    // no glyph.
    if (glyph_->lifted()) return;
    glyph_->paintAll(*p);
  }

 private:
  LuxGlyph* glyph_;
  QMarginsF reach_;
};

// The poses of one look (type, palette, colour, size, tile and pixel ratio), each drawn once: every
// glyph of that look copies them.
class LuxGlyph::Poses {
 public:
  // One more frame than steps, as both the first and the last pose count: step runs from 0 to
  // steps.
  explicit Poses(int steps) : frames(steps + 1) {}
  StepFrames frames;

  static std::shared_ptr<Poses> of(const QByteArray& look, int steps) {
    // Weak, so the pictures live as long as some glyph holds them and go with the last one.
    static QHash<QByteArray, std::weak_ptr<Poses>> kept;
    // Swept before the slot is looked up: removing entries afterwards could leave the reference to
    // it dangling.
    if (kept.size() > 64) kept.removeIf([](const auto& it) { return it.value().expired(); });
    std::weak_ptr<Poses>& slot = kept[look];
    if (auto poses = slot.lock()) return poses;
    auto poses = std::make_shared<Poses>(steps);
    slot = poses;
    return poses;
  }
};

LuxGlyph::LuxGlyph(LuxGlyphType type, const LuxGlyphPalette& palette, double size, bool tile, bool animate,
                   std::optional<QColor> color, QWidget* parent)
    : PaintedWidget(parent),
      type_(type),
      palette_(palette),
      size_(std::max(0.0, size)),
      tile_(tile),
      animate_(animate),
      color_(std::move(color)) {
  // Must be in place before applyForm, which fits its reach. setGraphicsEffect owns the effect and
  // deletes it when another is set, so paint_ is tested before use.
  paint_ = new LuxGlyphPaint(this);
  setGraphicsEffect(paint_);
  applyForm();
}

QSize LuxGlyph::sizeHint() const {
  const int side = int(std::ceil(size_));
  return {side, side};
}

QRectF LuxGlyph::box() const {
  // Centred, because the widget's side is rounded up to whole pixels: size 25.4 gives a side of 26
  // and a box starting at 0.3.
  return QRectF((width() - size_) / 2.0, (height() - size_) / 2.0, size_, size_);
}

void LuxGlyph::applyForm() {
  // The size comes first, as refit measures the reach against the widget's width and height, and
  // the face then takes its reach from the refitted effect.
  setFixedSize(sizeHint());
  if (paint_) static_cast<LuxGlyphPaint*>(paint_.data())->refit();
  if (face_ && paint_) face_->setReach(static_cast<LuxGlyphPaint*>(paint_.data())->reach());
  repaintGlyph();
}

bool LuxGlyph::lifted() const { return face_ && face_->lifted(); }

void LuxGlyph::repaintGlyph() {
  // Without motion there are no frames to lift, and a plain update is enough. That holds before
  // the first show and for glyphs shown with animate off.
  if (!motion_) {
    update();
    return;
  }
  // A moving glyph inside a card that keeps a picture of itself shows its poses from a face over
  // the card: repainting the glyph would make the whole card draw itself again on every frame.
  if (!face_) {
    // Made at the first repaint of a moving glyph, so still ones never carry a face. It paints
    // through the same paintAll as the effect.
    face_ = new LiftedFace(this, [this](QPainter& p) { paintAll(p); });
    if (paint_) face_->setReach(static_cast<LuxGlyphPaint*>(paint_.data())->reach());
  }
  face_->frame();
}

void LuxGlyph::setType(LuxGlyphType type) {
  if (type == type_) return;
  // The poses need no clearing: the type is part of the look, so the next paint fetches others.
  // The period stays the one chosen at first show.
  type_ = type;
  repaintGlyph();
}

void LuxGlyph::setGlyphPalette(const LuxGlyphPalette& palette) {
  if (palette.main == palette_.main && palette.second == palette_.second) return;
  palette_ = palette;
  repaintGlyph();
}

void LuxGlyph::setGlyphSize(double size) {
  size = std::max(0.0, size);
  if (size == size_) return;
  size_ = size;
  applyForm();
}

void LuxGlyph::setTile(bool tile) {
  if (tile == tile_) return;
  tile_ = tile;
  applyForm();
}

void LuxGlyph::setAnimate(bool animate) {
  // The motion is fixed when the glyph is first shown.
  if (animate == animate_) return;
  animate_ = animate;
  repaintGlyph();
}

void LuxGlyph::setColor(std::optional<QColor> color) {
  if (color == color_) return;
  color_ = std::move(color);
  repaintGlyph();
}

QColor LuxGlyph::paintColor() const {
  // On a tile the glyph is white and a colour set by the caller has no effect.
  if (tile_) return QColor(Qt::white);
  return color_.value_or(palette_.main);
}

QRectF LuxGlyph::drawingRect() const {
  const QRectF b = box();
  if (!tile_) return b;
  const double g = 0.58 * size_;
  return QRectF(b.center().x() - g / 2, b.center().y() - g / 2, g, g);
}

double LuxGlyph::t() const { return motion_ ? std::clamp(motion_->value(), 0.0, 1.0) : 0.0; }

void LuxGlyph::showEvent(QShowEvent* event) {
  PaintedWidget::showEvent(event);
  if (shownOnce_) {
    // A face hidden with the glyph shows again (the motion may have stopped meanwhile).
    if (face_) face_->frame();
    return;
  }
  shownOnce_ = true;
  // motion_ then stays null for good: t() and steps() give 0 and paintAll draws the resting pose.
  if (!animate_) return;
  motion_ = driver(luxGlyphPeriodMs(type_), AnimDriver::Mode::Reverse);
  // The tick handler below decides about repaints; one on every tick would draw the same step
  // again.
  motion_->setRepaintOnTick(false);
  // Served at the steps' own rate on the app clock's frames: the glyphs and stat cards of a page
  // move on the same ticks, one repaint for all.
  motion_->setFrameMs(stepMs_);
  motion_->setProperty("animOwnRate", true);
  motion_->onTick([this]() {
    // Ticks that round to the step already on show are passed over; paintedStep_ is written by
    // paintAll.
    if (shownStep() != paintedStep_) repaintGlyph();
  });
  motion_->start(0.0);
}

int LuxGlyph::steps() const {
  // At least 1 once there is motion, so paintAll can divide by it; 0 marks a glyph without motion.
  return motion_ ? std::max(1, int(std::lround(double(motion_->duration()) / stepMs_))) : 0;
}

int LuxGlyph::shownStep() const { return int(std::lround(t() * steps())); }

void LuxGlyph::paintAll(QPainter& p) const {
  const int steps = this->steps();
  // A still glyph is drawn directly and keeps no poses.
  if (steps == 0) {
    paintPose(p, 0.0);
    return;
  }
  const int step = shownStep();
  paintedStep_ = step;
  // Widened to whole pixels, so the pose is copied to an integer position and isn't blurred by
  // resampling.
  const QRect area = luxGlyphReach(box(), tile_).toAlignedRect();
  const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : devicePixelRatioF();
  // Names everything that changes a pose's pixels, plus the step count that sets how many there
  // are. A new property that alters the drawing must be added here, or glyphs would share wrong
  // pictures.
  QByteArray look = QByteArray::number(int(type_)) + ' ' + QByteArray::number(palette_.main.rgba()) + ' ' +
                    QByteArray::number(palette_.second.rgba()) + ' ' +
                    QByteArray::number(paintColor().rgba()) + ' ' + QByteArray::number(size_) + ' ' +
                    QByteArray::number(int(tile_)) + ' ' + QByteArray::number(dpr) + ' ' +
                    QByteArray::number(steps);
  // Holding the shared pointer keeps the set alive; replacing it lets the old look's set go if no
  // other glyph uses it.
  if (!poses_ || look != posesLook_) {
    poses_ = Poses::of(look, steps);
    posesLook_ = std::move(look);
  }
  const QSize px = (QSizeF(area.size()) * dpr).toSize().expandedTo(QSize(1, 1));
  const QImage& pose = poses_->frames.frame(step, px, dpr, 0, [&](QPainter& q) {
    // The area starts left of and above the widget's origin, at negative coordinates; this moves
    // its corner to the image's 0, 0.
    q.translate(-area.topLeft());
    // Drawn at the step's own time, not at t(), so the stored pose suits every glyph that reaches
    // this step.
    paintPose(q, double(step) / steps);
  });
  p.drawImage(area.topLeft(), pose);
}

void LuxGlyph::paintPose(QPainter& p, double t) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  if (tile_)
    paintLuxGlyphTile(p, box(), type_, palette_, t);
  else
    paintLuxGlyph(p, box(), type_, paintColor(), t);
  p.restore();
}

void LuxGlyph::paintEvent(QPaintEvent*) {
  // Our effect paints the glyph; a caller's own effect in its place leaves it to us, within bounds.
  if (paint_) return;
  QPainter p(this);
  paintAll(p);
}
