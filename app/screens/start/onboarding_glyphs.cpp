/*
 * Draws the first-run icons as vector strokes and fills whose coordinates are fractions of a box,
 * so one set of numbers serves every size. GlyphPainter::paint prepares a pen for the main colour
 * and one for the accent, then a switch on the kind draws the shapes. paintGlyph offers this to
 * painters that already hold a QPainter; the Glyph widget keeps a painter of its own and replaces
 * it when the kind or a colour differs. The small shape helpers draw with whatever pen and brush
 * are set, so a stroke or fill mode must be chosen before they are called.
 */
#include "onboarding_glyphs.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <array>
#include <cmath>

#include "core/ui/paint.h"

namespace onboarding {

namespace {

// Must stay in the order of enum G, because toString uses the enum value as the index. A kind
// added without its name here would leave a null pointer at the end.
constexpr std::array<const char*, kGlyphCount> kNames = {
    "book", "headphones", "quill", "star",   "scroll",   "globe", "shield",
    "aa",   "moon",       "page",  "marker", "download", "pen",   "heartHand"};

// Coordinates in fractions of the box (x of W, y of H); radii in fractions of W.
struct Frame {
  QRectF box;
  double w() const { return box.width(); }
  double h() const { return box.height(); }
  // Maps a fraction to painter coordinates: in a 40 by 40 box at (10, 20), at(0.5, 0.25) gives
  // (30, 30).
  QPointF at(double x, double y) const { return {box.left() + x * w(), box.top() + y * h()}; }
};

// The width follows the box, so a 15 px glyph gets a 1.35 px line. Round caps reach half a pen
// width past the end points, which is why shapes stay clear of the box edge.
QPen strokePen(const QColor& c, double w) {
  QPen pen(c, 0.09 * w);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

// An open polyline through all the points, drawn as one path so that corners are joined and a
// translucent colour is not laid down twice there. A brush left set would fill the shape, so
// callers clear it first.
void line(QPainter& p, const Frame& f, std::initializer_list<std::pair<double, double>> pts) {
  QPainterPath path;
  bool first = true;
  for (auto [x, y] : pts) {
    if (first)
      path.moveTo(f.at(x, y));
    else
      path.lineTo(f.at(x, y));
    first = false;
  }
  p.drawPath(path);
}

// Both radii come from the width, so the disc stays round in a box that is not square.
void disc(QPainter& p, const Frame& f, double x, double y, double r) {
  p.drawEllipse(f.at(x, y), r * f.w(), r * f.w());
}

// The feather: one curve from the tip down to the base, a short base edge, and a flatter curve
// back to the tip.
QPainterPath quillPath(const Frame& f) {
  QPainterPath path;
  path.moveTo(f.at(0.86, 0.1));
  path.quadTo(f.at(0.4, 0.18), f.at(0.24, 0.7));
  path.lineTo(f.at(0.32, 0.72));
  path.quadTo(f.at(0.62, 0.52), f.at(0.86, 0.1));
  path.closeSubpath();
  return path;
}

// Fills the feather, then strokes the shaft from the middle of its base edge. It leaves the stroke
// pen set with no brush, so a caller that wants the accent must switch modes afterwards.
void paintQuill(QPainter& p, const Frame& f, const QPen& stroke, const QColor& color) {
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawPath(quillPath(f));
  p.setPen(stroke);
  p.setBrush(Qt::NoBrush);
  line(p, f, {{0.28, 0.7}, {0.14, 0.9}});
}

}  // namespace

// A value outside the enum gives the bare prefix instead of reading past the table.
QString toString(G kind) {
  const int i = int(kind);
  if (i < 0 || i >= kGlyphCount) return QStringLiteral("_G.");
  return QStringLiteral("_G.") + QLatin1String(kNames[size_t(i)]);
}

void GlyphPainter::paint(QPainter& p, const QRectF& box) const {
  if (box.width() <= 0 || box.height() <= 0) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const Frame f{box};
  const double W = f.w();
  const QPen stroke = strokePen(color_, W);
  const QPen accentStroke = strokePen(accent_, W);
  // Each mode clears the other tool: a leftover brush would fill the outlines, and a leftover pen
  // would fatten the solid parts by half its width on every side.
  auto strokeMode = [&](const QPen& pen) {
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
  };
  auto fillMode = [&](const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
  };

  switch (kind_) {
    case G::book: {
      strokeMode(stroke);
      QPainterPath path;
      path.moveTo(f.at(0.5, 0.28));
      path.quadTo(f.at(0.32, 0.18), f.at(0.1, 0.24));
      path.lineTo(f.at(0.1, 0.8));
      path.quadTo(f.at(0.32, 0.74), f.at(0.5, 0.84));
      path.moveTo(f.at(0.5, 0.28));
      path.quadTo(f.at(0.68, 0.18), f.at(0.9, 0.24));
      path.lineTo(f.at(0.9, 0.8));
      path.quadTo(f.at(0.68, 0.74), f.at(0.5, 0.84));
      // The spine joins the two mirrored pages in the same path, so the points they share are
      // painted once even in a translucent colour.
      path.moveTo(f.at(0.5, 0.28));
      path.lineTo(f.at(0.5, 0.84));
      p.drawPath(path);
      fillMode(accent_);
      disc(p, f, 0.72, 0.1, 0.07);
      break;
    }
    case G::headphones: {
      strokeMode(stroke);
      QPainterPath band;
      band.moveTo(f.at(0.16, 0.62));
      band.lineTo(f.at(0.16, 0.5));
      const double r = 0.34 * W;
      const QPointF c = f.at(0.5, 0.5);
      // Qt measures angles counter-clockwise, so -180 from the left end runs over the top to the
      // right end. With r = 0.34 W around 0.5 the arc begins at x = 0.16 and ends at 0.84, exactly
      // where the straight sides stand.
      band.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 180, -180);
      band.lineTo(f.at(0.84, 0.62));
      p.drawPath(band);
      fillMode(color_);
      const double cr = 0.07 * W;
      p.drawRoundedRect(QRectF(f.at(0.08, 0.56), f.at(0.30, 0.90)), cr, cr);
      p.drawRoundedRect(QRectF(f.at(0.70, 0.56), f.at(0.92, 0.90)), cr, cr);
      strokeMode(accentStroke);
      line(p, f, {{0.45, 0.66}, {0.45, 0.80}});
      line(p, f, {{0.55, 0.60}, {0.55, 0.86}});
      break;
    }
    case G::quill:
      paintQuill(p, f, stroke, color_);
      break;
    case G::pen:
      paintQuill(p, f, stroke, color_);
      strokeMode(accentStroke);
      line(p, f, {{0.44, 0.9}, {0.9, 0.9}});
      break;
    case G::star: {
      QPainterPath path;
      const QPointF c = f.at(0.5, 0.5);
      for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart, starting at -90, which is straight up because y grows
        // downwards. Even points lie on the outer radius and odd ones on the inner: i = 1 is an
        // inner point at -54 degrees.
        const double a = (i * 36.0 - 90.0) * M_PI / 180.0;
        const double r = (i % 2 == 0 ? 0.46 : 0.2) * W;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (i == 0)
          path.moveTo(pt);
        else
          path.lineTo(pt);
      }
      path.closeSubpath();
      // The star runs from the accent on the left to the fixed kGlyphColor on the right; color_
      // has no part in it.
      QLinearGradient g(f.at(0, 0.5), f.at(1, 0.5));
      g.setColorAt(0, accent_);
      g.setColorAt(1, argb(kGlyphColor));
      p.setPen(Qt::NoPen);
      p.setBrush(g);
      p.drawPath(path);
      break;
    }
    case G::scroll: {
      strokeMode(stroke);
      const double cr = 0.06 * W;
      p.drawRoundedRect(QRectF(f.at(0.22, 0.16), f.at(0.78, 0.84)), cr, cr);
      fillMode(color_);
      disc(p, f, 0.22, 0.2, 0.08);
      disc(p, f, 0.78, 0.8, 0.08);
      strokeMode(accentStroke);
      line(p, f, {{0.34, 0.36}, {0.66, 0.36}});
      line(p, f, {{0.34, 0.5}, {0.66, 0.5}});
      line(p, f, {{0.34, 0.64}, {0.52, 0.64}});
      break;
    }
    case G::globe: {
      strokeMode(stroke);
      const QPointF c = f.at(0.5, 0.5);
      p.drawEllipse(c, 0.42 * W, 0.42 * W);
      p.drawEllipse(c, 0.2 * W, 0.42 * f.h());
      line(p, f, {{0.1, 0.5}, {0.9, 0.5}});
      break;
    }
    case G::shield: {
      strokeMode(stroke);
      QPainterPath path;
      path.moveTo(f.at(0.5, 0.08));
      path.lineTo(f.at(0.86, 0.22));
      path.quadTo(f.at(0.86, 0.72), f.at(0.5, 0.94));
      path.quadTo(f.at(0.14, 0.72), f.at(0.14, 0.22));
      path.closeSubpath();
      p.drawPath(path);
      strokeMode(accentStroke);
      line(p, f, {{0.34, 0.5}, {0.46, 0.62}, {0.68, 0.38}});
      break;
    }
    case G::aa: {
      strokeMode(stroke);
      line(p, f, {{0.06, 0.86}, {0.32, 0.14}, {0.58, 0.86}});
      line(p, f, {{0.16, 0.6}, {0.48, 0.6}});
      strokeMode(accentStroke);
      // The bowl's right edge, 0.8 + 0.13 = 0.93, touches the stem drawn next, so both must move
      // together.
      p.drawEllipse(f.at(0.8, 0.7), 0.13 * W, 0.13 * W);
      line(p, f, {{0.93, 0.54}, {0.93, 0.86}});
      break;
    }
    case G::moon: {
      QPainterPath outer, inner;
      outer.addEllipse(f.at(0.46, 0.54), 0.38 * W, 0.38 * W);
      inner.addEllipse(f.at(0.66, 0.38), 0.32 * W, 0.32 * W);
      fillMode(color_);
      // The crescent is cut out as geometry, so whatever lies behind the glyph shows through the
      // gap and no background colour is needed.
      p.drawPath(outer.subtracted(inner));
      fillMode(accent_);
      disc(p, f, 0.82, 0.16, 0.06);
      break;
    }
    case G::page: {
      strokeMode(stroke);
      QPainterPath path;
      path.moveTo(f.at(0.2, 0.1));
      path.lineTo(f.at(0.62, 0.1));
      path.lineTo(f.at(0.84, 0.32));
      path.lineTo(f.at(0.84, 0.9));
      path.lineTo(f.at(0.2, 0.9));
      path.closeSubpath();
      p.drawPath(path);
      strokeMode(accentStroke);
      line(p, f, {{0.62, 0.1}, {0.62, 0.32}, {0.84, 0.32}});
      break;
    }
    case G::marker: {
      const double H = f.h();
      p.save();
      p.translate(f.at(0.5, 0.5));
      // Rotates about the box centre, now the origin, by 0.7 radians (about 40 degrees clockwise).
      // The body spans -0.36 H to 0.2 H, where the tip takes over. The inner restore must come
      // before the underline, which uses box coordinates again.
      p.rotate(0.7 * 180.0 / M_PI);
      strokeMode(stroke);
      const double cr = 0.06 * W;
      p.drawRoundedRect(QRectF(-0.15 * W, -0.08 * H - 0.28 * H, 0.3 * W, 0.56 * H), cr, cr);
      fillMode(color_);
      QPainterPath tip;
      tip.moveTo(-0.15 * W, 0.2 * H);
      tip.lineTo(0, 0.4 * H);
      tip.lineTo(0.15 * W, 0.2 * H);
      tip.closeSubpath();
      p.drawPath(tip);
      p.restore();
      strokeMode(accentStroke);
      line(p, f, {{0.08, 0.94}, {0.56, 0.94}});
      break;
    }
    case G::download: {
      strokeMode(stroke);
      line(p, f, {{0.5, 0.1}, {0.5, 0.62}});
      line(p, f, {{0.28, 0.42}, {0.5, 0.64}, {0.72, 0.42}});
      strokeMode(accentStroke);
      line(p, f, {{0.12, 0.64}, {0.12, 0.88}, {0.88, 0.88}, {0.88, 0.64}});
      break;
    }
    case G::heartHand: {
      QPainterPath heart;
      heart.moveTo(f.at(0.5, 0.52));
      heart.cubicTo(f.at(0.12, 0.3), f.at(0.26, 0.02), f.at(0.5, 0.2));
      heart.cubicTo(f.at(0.74, 0.02), f.at(0.88, 0.3), f.at(0.5, 0.52));
      heart.closeSubpath();
      fillMode(accent_);
      p.drawPath(heart);
      strokeMode(stroke);
      QPainterPath hand;
      hand.moveTo(f.at(0.06, 0.66));
      hand.quadTo(f.at(0.3, 0.6), f.at(0.46, 0.72));
      hand.lineTo(f.at(0.7, 0.7));
      hand.quadTo(f.at(0.94, 0.66), f.at(0.94, 0.78));
      hand.quadTo(f.at(0.6, 0.96), f.at(0.3, 0.92));
      p.drawPath(hand);
      break;
    }
  }
  p.restore();
}

void paintGlyph(QPainter& p, const QRectF& box, G kind, const QColor& color,
                const std::optional<QColor>& accent) {
  GlyphPainter(kind, color, accent.value_or(color)).paint(p, box);
}

Glyph::Glyph(G kind, double size, QColor color, std::optional<QColor> accent, QWidget* parent)
    : QWidget(parent), size_(size), painter_(kind, color, accent.value_or(color)) {
  setAttribute(Qt::WA_TranslucentBackground);
  // Presses pass through to the widget beneath, so an icon inside a button does not swallow the
  // tap.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // Rounded up so that a fractional size is not cut off: 12.5 gives a 13 px widget, and paintEvent
  // then centres the drawing with 0.25 px on each side.
  const int side = int(std::ceil(size));
  setFixedSize(side, side);
}

void Glyph::setGlyph(G kind, QColor color, std::optional<QColor> accent) {
  GlyphPainter next(kind, color, accent.value_or(color));
  // Compared before painter_ is overwritten, so setting the same glyph again costs no repaint. The
  // size stays as constructed.
  if (!next.shouldRepaint(painter_)) return;
  painter_ = next;
  update();
}

QSize Glyph::sizeHint() const {
  const int side = int(std::ceil(size_));
  return {side, side};
}

void Glyph::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The square sits centred when the widget is given a slightly larger box.
  const QRectF box((width() - size_) / 2.0, (height() - size_) / 2.0, size_, size_);
  painter_.paint(p, box);
}

}  // namespace onboarding
