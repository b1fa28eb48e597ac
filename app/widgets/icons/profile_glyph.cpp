/*
 * Paints the small gradient line drawings of the profile pages, and the pill that shows a role as
 * a glyph on a disc beside its label. A glyph call turns the colours into one gradient, makes two
 * pens and a fill from it, and hands them to a helper that maps fractions of the box to painter
 * coordinates; a switch then draws the chosen figure. The glyph widget repeats that call at each
 * paint. The pill looks its role up in a table for glyph and label, sizes itself from the label,
 * and places a glyph widget over the disc it paints.
 */
#include "profile_glyph.h"

#include <QPainter>
#include <QFontMetricsF>
#include <QPainterPath>
#include <cmath>

#include "core/ui/paint.h"

namespace {

// The three share one gradient, so outline, detail and fill match in colour wherever they meet.
struct GlyphPaints {
  QPen outline;
  QPen thin;
  QBrush fill;
};

// Points and radii of the drawings are fractions of the box.
class Figure {
 public:
  Figure(QPainter& p, const QRectF& box, const GlyphPaints& paints) : p_(p), box_(box), paints_(paints) {}

  QPointF at(double x, double y) const {
    return {box_.left() + x * box_.width(), box_.top() + y * box_.height()};
  }
  // Circles and corner radii use the width for both directions and stay round in a box that is not
  // square; lenY is for shapes meant to follow the height.
  double len(double f) const { return f * box_.width(); }
  double lenY(double f) const { return f * box_.height(); }

  void stroke(const QPainterPath& path, bool thin = false) {
    p_.setPen(thin ? paints_.thin : paints_.outline);
    p_.setBrush(Qt::NoBrush);
    p_.drawPath(path);
  }
  void line(double x1, double y1, double x2, double y2, bool thin = false) {
    QPainterPath path(at(x1, y1));
    path.lineTo(at(x2, y2));
    stroke(path, thin);
  }
  // The first point moves the pen and the rest draw lines; without that move the path would start
  // with a line from (0, 0). Closing gives the last corner a proper join in place of two line
  // ends.
  void polyline(std::initializer_list<std::pair<double, double>> pts, bool closed) {
    QPainterPath path;
    bool first = true;
    for (const auto& [x, y] : pts) {
      if (first)
        path.moveTo(at(x, y));
      else
        path.lineTo(at(x, y));
      first = false;
    }
    if (closed) path.closeSubpath();
    stroke(path);
  }
  void circle(double cx, double cy, double r) {
    QPainterPath path;
    path.addEllipse(at(cx, cy), len(r), len(r));
    stroke(path);
  }
  void fill(const QPainterPath& path) {
    p_.setPen(Qt::NoPen);
    p_.setBrush(paints_.fill);
    p_.drawPath(path);
  }
  void dot(double cx, double cy, double r) {
    p_.setPen(Qt::NoPen);
    p_.setBrush(paints_.fill);
    p_.drawEllipse(at(cx, cy), len(r), len(r));
  }
  // paintProfileStar draws with whatever pen and brush the painter holds, so both are set here
  // first.
  void star(double cx, double cy, double r) {
    p_.setPen(Qt::NoPen);
    p_.setBrush(paints_.fill);
    paintProfileStar(p_, at(cx, cy), len(r));
  }
  QRectF rect(double x1, double y1, double x2, double y2) const { return QRectF(at(x1, y1), at(x2, y2)); }

 private:
  QPainter& p_;
  QRectF box_;
  // Held by reference, so the paints must outlive the figure; paintProfileGlyph declares them
  // before it for that reason.
  const GlyphPaints& paints_;
};

// The body runs from the lower point (0.18, 0.86) up to (0.90, 0.08) along one curve and back
// along another. The shaft, side strokes and the short line beneath use the thin pen.
void drawFeather(Figure& f) {
  QPainterPath body(f.at(0.18, 0.86));
  body.cubicTo(f.at(0.30, 0.50), f.at(0.55, 0.18), f.at(0.90, 0.08));
  body.cubicTo(f.at(0.84, 0.40), f.at(0.60, 0.66), f.at(0.18, 0.86));
  body.closeSubpath();
  f.stroke(body);
  f.line(0.18, 0.86, 0.66, 0.32, true);
  // Here k is the fraction of the way along the shaft, whose run is 0.48 across and 0.54 up. For k
  // = 0.45 the stroke starts on the shaft at (0.396, 0.617) and ends at (0.516, 0.637).
  for (double k : {0.45, 0.62})
    f.line(0.18 + 0.48 * k, 0.86 - 0.54 * k, 0.30 + 0.48 * k, 0.88 - 0.54 * k, true);
  f.line(0.08, 0.95, 0.34, 0.95, true);
}

// The switch has no default, so a kind without a case draws nothing. Order within a case matters
// where a filled part lies over a stroked one.
void drawKind(Figure& f, PGlyph kind) {
  switch (kind) {
    case PGlyph::quill:
    case PGlyph::pen:
      drawFeather(f);
      break;
    case PGlyph::crown:
      f.polyline(
          {{0.12, 0.76}, {0.08, 0.30}, {0.32, 0.52}, {0.50, 0.18}, {0.68, 0.52}, {0.92, 0.30}, {0.88, 0.76}},
          true);
      f.line(0.14, 0.88, 0.86, 0.88);
      f.dot(0.50, 0.18, 0.06);
      break;
    case PGlyph::key:
      f.circle(0.32, 0.36, 0.20);
      // The line starts on the ring: (0.46, 0.50) is about 0.198 from the centre (0.32, 0.36),
      // against a radius of 0.20. Moving or resizing the circle means moving this point too.
      f.line(0.46, 0.50, 0.88, 0.90);
      f.line(0.70, 0.72, 0.80, 0.62);
      f.line(0.80, 0.82, 0.90, 0.72);
      break;
    case PGlyph::shield: {
      QPainterPath path(f.at(0.50, 0.08));
      path.lineTo(f.at(0.86, 0.22));
      path.cubicTo(f.at(0.86, 0.60), f.at(0.70, 0.80), f.at(0.50, 0.94));
      // This curve mirrors the one before it about x = 0.50, with the control points in reverse
      // order; change both together to keep the shield even.
      path.cubicTo(f.at(0.30, 0.80), f.at(0.14, 0.60), f.at(0.14, 0.22));
      path.closeSubpath();
      f.stroke(path);
      f.polyline({{0.34, 0.50}, {0.46, 0.62}, {0.68, 0.38}}, false);
      break;
    }
    case PGlyph::lens:
      f.circle(0.42, 0.42, 0.28);
      // Starts at the rim as well: 0.20 across and down from the centre is about 0.283, against a
      // radius of 0.28.
      f.line(0.62, 0.62, 0.90, 0.90);
      f.star(0.42, 0.42, 0.10);
      break;
    case PGlyph::megaphone:
      f.polyline({{0.12, 0.40}, {0.36, 0.40}, {0.82, 0.16}, {0.82, 0.84}, {0.36, 0.60}, {0.12, 0.60}}, true);
      f.line(0.30, 0.62, 0.36, 0.88);
      break;
    case PGlyph::scroll: {
      QPainterPath path;
      path.addRoundedRect(f.rect(0.20, 0.14, 0.80, 0.86), f.len(0.08), f.len(0.08));
      f.stroke(path);
      for (double y : {0.36, 0.52, 0.68}) f.line(0.34, y, 0.66, y, true);
      break;
    }
    case PGlyph::clipboard: {
      QPainterPath board;
      board.addRoundedRect(f.rect(0.18, 0.18, 0.82, 0.92), f.len(0.08), f.len(0.08));
      f.stroke(board);
      QPainterPath clip;
      clip.addRoundedRect(f.rect(0.36, 0.08, 0.64, 0.26), f.len(0.05), f.len(0.05));
      // Filled after the board is stroked, so it lies over the middle of the board's top edge at y
      // = 0.18.
      f.fill(clip);
      f.polyline({{0.34, 0.56}, {0.46, 0.68}, {0.68, 0.44}}, false);
      break;
    }
    case PGlyph::spark:
      f.star(0.50, 0.50, 0.40);
      break;
    case PGlyph::studio: {
      QPainterPath book(f.at(0.10, 0.30));
      book.quadTo(f.at(0.30, 0.22), f.at(0.50, 0.32));
      book.quadTo(f.at(0.70, 0.22), f.at(0.90, 0.30));
      book.lineTo(f.at(0.90, 0.88));
      book.quadTo(f.at(0.70, 0.80), f.at(0.50, 0.90));
      book.quadTo(f.at(0.30, 0.80), f.at(0.10, 0.88));
      book.closeSubpath();
      f.stroke(book);
      // The fold joins the two points where the page curves meet, (0.50, 0.32) and (0.50, 0.90),
      // so it has to move with them.
      f.line(0.50, 0.32, 0.50, 0.90, true);
      f.line(0.60, 0.58, 0.92, 0.06);
      f.star(0.24, 0.10, 0.08);
      break;
    }
    case PGlyph::insight:
      f.line(0.10, 0.90, 0.92, 0.90, true);
      f.polyline({{0.12, 0.72}, {0.36, 0.50}, {0.54, 0.62}, {0.86, 0.24}}, false);
      // The dots sit on the two inner corners of the line above; the star marks its end, raised by
      // 0.04.
      f.dot(0.36, 0.50, 0.06);
      f.dot(0.54, 0.62, 0.06);
      f.star(0.86, 0.20, 0.13);
      break;
    case PGlyph::ledger: {
      // The ellipses are 0.18 high but only 0.16 apart, so neighbours overlap slightly and read as
      // a stack. They are outlines without fill, so none hides another.
      for (double y : {0.80, 0.64, 0.48}) {
        QPainterPath coin;
        coin.addEllipse(f.at(0.36, y), f.len(0.25), f.lenY(0.09));
        f.stroke(coin);
      }
      f.circle(0.74, 0.34, 0.20);
      f.line(0.74, 0.24, 0.74, 0.44, true);
      break;
    }
    case PGlyph::referral: {
      f.circle(0.34, 0.32, 0.14);
      QPainterPath shoulders(f.at(0.08, 0.86));
      shoulders.quadTo(f.at(0.10, 0.56), f.at(0.34, 0.56));
      shoulders.quadTo(f.at(0.58, 0.56), f.at(0.60, 0.86));
      f.stroke(shoulders);
      // The two lines cross at (0.78, 0.58), the middle of both, which makes a plus with arms of
      // 0.16.
      f.line(0.78, 0.42, 0.78, 0.74);
      f.line(0.62, 0.58, 0.94, 0.58);
      f.star(0.80, 0.16, 0.10);
      break;
    }
    case PGlyph::trophy: {
      QPainterPath cup(f.at(0.26, 0.14));
      cup.lineTo(f.at(0.74, 0.14));
      cup.lineTo(f.at(0.70, 0.46));
      cup.quadTo(f.at(0.50, 0.66), f.at(0.30, 0.46));
      cup.closeSubpath();
      f.stroke(cup);
      // Handles: half ellipses, clockwise on screen (negative sweep in Qt's angles).
      QPainterPath left;
      const QRectF lbox = f.rect(0.06, 0.16, 0.30, 0.42);
      // Qt counts angles anticlockwise from three o'clock, so 270 is the bottom; sweeping by -180
      // passes the left side and ends at the top. The right handle starts at the top and passes
      // the right side. Without arcMoveTo the path would begin with a line from (0, 0) to the arc.
      left.arcMoveTo(lbox, 270);
      left.arcTo(lbox, 270, -180);
      f.stroke(left, true);
      QPainterPath right;
      const QRectF rbox = f.rect(0.70, 0.16, 0.94, 0.42);
      right.arcMoveTo(rbox, 90);
      right.arcTo(rbox, 90, -180);
      f.stroke(right, true);
      f.line(0.50, 0.60, 0.50, 0.80);
      f.line(0.30, 0.88, 0.70, 0.88);
      break;
    }
  }
}

}  // namespace

// Eight points at 45 degree steps, starting at the top because -90 degrees points up when y grows
// downwards. Even points are tips at the full radius, odd ones lie at 0.36 of it. With radius 10
// the first is (0, -10) from the centre and the second about (2.55, -2.55). The caller sets pen
// and brush.
void paintProfileStar(QPainter& p, const QPointF& centre, double radius) {
  QPainterPath path;
  for (int i = 0; i < 8; ++i) {
    const double angle = (i * 45.0 - 90.0) * M_PI / 180.0;
    const double r = (i % 2 == 0) ? radius : 0.36 * radius;
    const QPointF pt(centre.x() + r * std::cos(angle), centre.y() + r * std::sin(angle));
    if (i == 0)
      path.moveTo(pt);
    else
      path.lineTo(pt);
  }
  path.closeSubpath();
  p.drawPath(path);
}

// An empty box or an empty colour list draws nothing; both checks come before save, so the
// painter's state stack stays balanced.
void paintProfileGlyph(QPainter& p, const QRectF& box, PGlyph kind, const QList<QColor>& colors) {
  if (box.isEmpty()) return;
  QLinearGradient shader(box.topLeft(), box.bottomRight());
  if (colors.isEmpty()) return;
  // Spreads the colours evenly: three land at 0, 0.5 and 1. A single colour is put at 0 directly,
  // since the division would be 0 by 0.
  for (qsizetype i = 0; i < colors.size(); ++i)
    shader.setColorAt(colors.size() == 1 ? 0.0 : double(i) / double(colors.size() - 1), colors[i]);
  const PGlyphStrokes strokes = profileGlyphStrokes(box.width());
  GlyphPaints paints{QPen(QBrush(shader), strokes.outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin),
                     QPen(QBrush(shader), strokes.thin, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin),
                     QBrush(shader)};
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  Figure f(p, box, paints);
  drawKind(f, kind);
  p.restore();
}

ProfileGlyph::ProfileGlyph(PGlyph kind, double size, QList<QColor> colors, QWidget* parent)
    : QWidget(parent), kind_(kind), size_(size), colors_(std::move(colors)) {
  setAttribute(Qt::WA_TranslucentBackground);
  // Rounded up so the widget is never smaller than the box it paints into.
  const int side = int(std::ceil(size_));
  setFixedSize(side, side);
}

void ProfileGlyph::setKind(PGlyph kind) {
  if (kind == kind_) return;
  kind_ = kind;
  update();
}

void ProfileGlyph::setColors(QList<QColor> colors) {
  // The comparison has to come before the move, which gives up the argument's contents.
  if (colors == colors_) return;
  colors_ = std::move(colors);
  update();
}

QSize ProfileGlyph::sizeHint() const {
  const int side = int(std::ceil(size_));
  return {side, side};
}

void ProfileGlyph::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintProfileGlyph(p, QRectF(0, 0, size_, size_), kind_, colors_);
}

// Codes must match exactly, including case. An unknown code gets the spark and is itself the
// label, so an empty role yields an empty label. The labels are not Latin text, hence the
// conversion from UTF-8.
std::pair<PGlyph, QString> profileRole(const QString& role) {
  static const std::pair<const char*, std::pair<PGlyph, const char*>> table[] = {
      {"writer", {PGlyph::quill, "লেখক"}},
      {"reviewer", {PGlyph::lens, "রিভিউয়ার"}},
      {"editor", {PGlyph::pen, "এডিটর"}},
      {"content_manager", {PGlyph::clipboard, "কনটেন্ট ম্যানেজার"}},
      {"moderator", {PGlyph::shield, "মডারেটর"}},
      {"social_media", {PGlyph::megaphone, "সোশ্যাল মিডিয়া কনটেন্ট ক্রিয়েটর"}},
      {"pd_curator", {PGlyph::scroll, "চিরায়ত কিউরেটর"}},
      {"sub_admin", {PGlyph::key, "সাব-অ্যাডমিন"}},
      {"admin", {PGlyph::crown, "অ্যাডমিন"}},
  };
  for (const auto& [code, entry] : table)
    if (role == QLatin1String(code)) return {entry.first, QString::fromUtf8(entry.second)};
  return {PGlyph::spark, role};
}

namespace {
constexpr double kPillPadLeft = 5, kPillPadY = 5, kPillPadRight = 14, kDisc = 24, kDiscGap = 7;
}  // namespace

ProfileRolePill::ProfileRolePill(const LuxColors& colors, const QString& role, QWidget* parent)
    : QWidget(parent), colors_(colors) {
  // Comes first because sizeHint measures label_; before this the label would be empty and the
  // pill too narrow.
  std::tie(kind_, label_) = profileRole(role);
  setAttribute(Qt::WA_TranslucentBackground);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // The second gradient colour, or the accent when the gradient has fewer than two.
  const QColor middle = withAlphaPct(colors_.gradColors().value(1, colors_.accent()), 16);
  setGraphicsEffect(new LuxShadowEffect({BoxShadow{middle, QPointF(0, 5), 14, -4}}, 30, this));
  // Must precede the call to disc() below, which centres the disc on the current height.
  setFixedSize(sizeHint());
  auto* glyph = new ProfileGlyph(kind_, 14, {Qt::white, argb(0xFFFFE3EE)}, this);
  const QRectF d = disc();
  // Half of the glyph's 14 is taken off each way to centre it. The disc's centre is at x = 5 + 12
  // = 17, so the glyph goes to x = 10. As a child widget it is painted after the pill, on top of
  // the disc.
  glyph->move(int(std::lround(d.center().x() - 7)), int(std::lround(d.center().y() - 7)));
}

QRectF ProfileRolePill::disc() const { return QRectF(kPillPadLeft, (height() - kDisc) / 2.0, kDisc, kDisc); }

// Shared by measuring and painting; the letter spacing widens the text, so using another font in
// either place would make the width wrong.
QFont ProfileRolePill::labelFont() const {
  QFont f = luxTextFont(12.5, 800);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
  return f;
}

QSize ProfileRolePill::sizeHint() const {
  const QFontMetricsF fm(labelFont());
  // The fixed parts add up to 50, so a label 40.3 wide gives 90.3, rounded up to 91. The height is
  // 34 until the font grows taller than the disc.
  const double w = kPillPadLeft + kDisc + kDiscGap + fm.horizontalAdvance(label_) + kPillPadRight;
  const double h = kPillPadY + std::max(kDisc, fm.height()) + kPillPadY;
  return {int(std::ceil(w)), int(std::ceil(h))};
}

void ProfileRolePill::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Half a pixel in on each side, so the border of width 1 falls wholly inside the widget.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  // At a height of 34 the box is 33 high and the radius 16.5, which makes the ends full half
  // circles. The limit of 30 matters only for boxes higher than 60.
  const double r = std::min(30.0, box.height() / 2);
  QLinearGradient fill(box.topLeft(), box.bottomRight());
  if (colors_.isDark) {
    fill.setColorAt(0, withAlphaPct(argb(0xFF8B7CFF), 28));
    fill.setColorAt(1, withAlphaPct(argb(0xFFFF6B9A), 16));
  } else {
    fill.setColorAt(0, argb(0xFFF1EDFF));
    fill.setColorAt(1, argb(0xFFFFEEF5));
  }
  p.setPen(QPen(withAlphaPct(colors_.gradColors().value(1, colors_.accent()), 35), 1));
  p.setBrush(fill);
  p.drawRoundedRect(box, r, r);

  const QRectF d = disc();
  // The clip confines the disc's glow to the pill's rectangle, and restore removes it. Restore
  // also brings back the border pen, so the pen has to be switched off before the disc is drawn.
  p.save();
  p.setClipRect(rect());
  paintBoxShadows(p, d, kDisc / 2, colors_.glow());
  p.restore();
  p.setPen(Qt::NoPen);
  p.setBrush(colors_.grad(d));
  p.drawEllipse(d);

  p.setFont(labelFont());
  p.setPen(colors_.text());
  // Reaches to the widget's right edge, taking in the right padding, so the label has at least 14
  // to spare beyond its measured width.
  const QRectF textBox(d.right() + kDiscGap, 0, width() - d.right() - kDiscGap, height());
  p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label_);
}
