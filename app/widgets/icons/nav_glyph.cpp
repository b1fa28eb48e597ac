/*
 * Draws the tab glyphs straight from painter paths, with no image files, and wraps one in a small
 * widget. A single function holds all the drawings: it sets up brushes and pens from the palette,
 * then a switch on the kind lays down fills and strokes in painting order. The widget keeps only
 * the kind, the active flag, the size and whether the palette is dark, and builds its palette anew
 * from that flag at each paint. Coordinates are fractions of the box, so a glyph scales with it.
 */
#include "nav_glyph.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"

namespace {

// An index outside the list takes the last colour, and the fallback counts only when the list is
// empty. With two colours, index 2 therefore gives the second one again.
QColor gradAt(const QList<QColor>& cs, int i, const QColor& fallback) {
  return (i >= 0 && i < cs.size()) ? cs[i] : (cs.isEmpty() ? fallback : cs.last());
}

}  // namespace

// The cast relies on the enum running from 0 without gaps: -1 gives home and 7 gives profile. A
// new kind needs kNavKindCount raised as well, or the clamp never lets it through.
NavKind navKindOfTab(int index) { return NavKind(std::clamp(index, 0, kNavKindCount - 1)); }

// Points scale by width and height separately, while pen widths and radii follow the width alone,
// so the proportions hold only in a square box.
void paintNavGlyph(QPainter& p, const QRectF& box, NavKind kind, bool active, const LuxColors& palette) {
  if (box.isEmpty()) return;
  const double w = box.width();
  const double h = box.height();
  auto at = [&](double x, double y) { return QPointF(box.left() + x * w, box.top() + y * h); };
  const QList<QColor> cs = palette.gradColors();
  const QColor muted = palette.textMuted();

  // Both gradients are anchored to the box and not to a path, so separate strokes of one glyph
  // take their colour from a shared diagonal run.
  QLinearGradient lineGrad(box.topLeft(), box.bottomRight());
  lineGrad.setColorAt(0, gradAt(cs, 0, muted));
  lineGrad.setColorAt(0.5, gradAt(cs, 1, muted));
  lineGrad.setColorAt(1, gradAt(cs, 2, muted));
  QLinearGradient softGrad(box.topLeft(), box.bottomRight());
  softGrad.setColorAt(0, withAlphaPct(gradAt(cs, 0, muted), 28));
  softGrad.setColorAt(1, withAlphaPct(gradAt(cs, 2, muted), 18));
  const QBrush lineBrush = active ? QBrush(lineGrad) : QBrush(muted);
  const QBrush soft(softGrad);

  // The width is a fraction of the box: 0.08 in a 24 pixel box gives a line of 1.92.
  auto pen = [&](double width) {
    return QPen(lineBrush, width * w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  };
  auto stroke = [&](const QPainterPath& path, double width = 0.08) {
    p.setPen(pen(width));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
  };
  auto fill = [&](const QPainterPath& path, const QBrush& brush) {
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    p.drawPath(path);
  };

  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  switch (kind) {
    // The house is a closed shape used just for the fill. Its outline is stroked as two open
    // paths, roof and walls, which leaves no line across the eaves.
    case NavKind::home: {
      QPainterPath house(at(0.14, 0.46));
      house.lineTo(at(0.50, 0.15));
      house.lineTo(at(0.86, 0.46));
      house.lineTo(at(0.80, 0.46));
      house.lineTo(at(0.80, 0.86));
      house.lineTo(at(0.20, 0.86));
      house.lineTo(at(0.20, 0.46));
      house.closeSubpath();
      if (active) fill(house, soft);
      QPainterPath roof(at(0.10, 0.50));
      roof.lineTo(at(0.50, 0.15));
      roof.lineTo(at(0.90, 0.50));
      stroke(roof);
      QPainterPath walls(at(0.20, 0.44));
      walls.lineTo(at(0.20, 0.86));
      walls.lineTo(at(0.80, 0.86));
      walls.lineTo(at(0.80, 0.44));
      stroke(walls);
      QPainterPath door(at(0.41, 0.86));
      door.lineTo(at(0.41, 0.68));
      // The arc starts at 180 degrees, the left middle of its rectangle, which is (0.41, 0.68)
      // where the line before it ended. The negative sweep runs clockwise over the top to (0.59,
      // 0.68), so the door gets a round head without a stray joining line.
      door.arcTo(QRectF(at(0.41, 0.59), at(0.59, 0.77)), 180, -180);
      door.lineTo(at(0.59, 0.86));
      stroke(door, 0.065);
      break;
    }
    case NavKind::browse: {
      QPainterPath ring;
      ring.addEllipse(at(0.5, 0.5), 0.4 * w, 0.4 * w);
      if (active) fill(ring, soft);
      stroke(ring);
      // The needle: a slim diamond from the upper right to the lower left.
      const QPointF c = at(0.5, 0.5);
      const QPointF tip1 = at(0.70, 0.30);
      const QPointF tip2 = at(0.30, 0.70);
      // The sides lie on the other diagonal, at 0.415 and 0.585, so the needle is widest at the
      // ring's centre. The points are visited tip, side, tip, side; another order would cross the
      // outline over itself.
      const QPointF side1 = at(0.5 - 0.085, 0.5 - 0.085);
      const QPointF side2 = at(0.5 + 0.085, 0.5 + 0.085);
      QPainterPath needle(tip1);
      needle.lineTo(side2);
      needle.lineTo(tip2);
      needle.lineTo(side1);
      needle.closeSubpath();
      fill(needle, lineBrush);
      QPainterPath dot;
      dot.addEllipse(c, 0.04 * w, 0.04 * w);
      fill(dot, active ? QBrush(Qt::white) : QBrush(palette.bg()));
      break;
    }
    case NavKind::feed: {
      QPainterPath back;
      back.addRoundedRect(QRectF(at(0.30, 0.12), at(0.88, 0.60)), 0.1 * w, 0.1 * w);
      stroke(back, 0.065);
      QPainterPath front;
      front.addRoundedRect(QRectF(at(0.12, 0.34), at(0.74, 0.88)), 0.1 * w, 0.1 * w);
      // The cards overlap between (0.30, 0.34) and (0.74, 0.60). The front one gets the bar's fill
      // over the back card's lines first; the soft tint alone is translucent and would let them
      // show through.
      fill(front, palette.navFill());
      if (active) fill(front, soft);
      stroke(front);
      QPainterPath lines(at(0.25, 0.54));
      lines.lineTo(at(0.60, 0.54));
      lines.moveTo(at(0.25, 0.70));
      lines.lineTo(at(0.48, 0.70));
      stroke(lines, 0.065);
      break;
    }
    case NavKind::library: {
      QPainterPath first;
      first.addRoundedRect(QRectF(at(0.14, 0.22), at(0.32, 0.82)), 0.04 * w, 0.04 * w);
      if (active) fill(first, soft);
      stroke(first);
      QPainterPath second;
      second.addRoundedRect(QRectF(at(0.38, 0.30), at(0.54, 0.82)), 0.04 * w, 0.04 * w);
      stroke(second);
      // The third book leans left against the second, turned about its lower right corner.
      p.save();
      const QPointF pivot = at(0.84, 0.82);
      // Painter transforms act on the shape in reverse order: pivot to origin, turn, move back.
      // The angle is 0.32 radians, about 18.3 degrees, and negative is anticlockwise on screen.
      // The book's upper left corner goes from (0.68, 0.34) to about (0.54, 0.41), just at the
      // second book's right edge at 0.54. The inner save and restore keep the mark and the shelf
      // upright.
      p.translate(pivot);
      p.rotate(-0.32 * 180.0 / M_PI);
      p.translate(-pivot);
      QPainterPath third;
      third.addRoundedRect(QRectF(at(0.68, 0.34), pivot), 0.04 * w, 0.04 * w);
      stroke(third);
      p.restore();
      QPainterPath mark(at(0.20, 0.36));
      mark.lineTo(at(0.26, 0.36));
      stroke(mark, 0.065);
      QPainterPath shelf(at(0.08, 0.90));
      shelf.lineTo(at(0.92, 0.90));
      stroke(shelf, 0.07);
      break;
    }
    case NavKind::profile: {
      QPainterPath head;
      head.addEllipse(at(0.5, 0.34), 0.17 * w, 0.17 * w);
      if (active) fill(head, lineBrush);
      stroke(head);
      QPainterPath shoulders(at(0.16, 0.88));
      shoulders.cubicTo(at(0.18, 0.64), at(0.34, 0.58), at(0.50, 0.58));
      shoulders.cubicTo(at(0.66, 0.58), at(0.82, 0.64), at(0.84, 0.88));
      stroke(shoulders);
      if (active) {
        QPainterPath sparkle;
        addFourPointStar(sparkle, at(0.80, 0.14), 0.11 * w, 0.36);
        fill(sparkle, lineBrush);
      }
      break;
    }
  }
  p.restore();
}

NavGlyph::NavGlyph(NavKind kind, bool active, const LuxColors& palette, double size, QWidget* parent)
    : QWidget(parent), kind_(kind), active_(active), dark_(palette.isDark), size_(size) {
  setAttribute(Qt::WA_TranslucentBackground);
  // Rounded up so that a fractional size is not cut off: 23.5 gives a 24 pixel widget, with the
  // glyph still drawn in 23.5.
  const int side = int(std::ceil(size_));
  setFixedSize(side, side);
}

void NavGlyph::setKind(NavKind kind) {
  if (kind == kind_) return;
  kind_ = kind;
  update();
}

void NavGlyph::setActive(bool active) {
  if (active == active_) return;
  active_ = active;
  update();
}

// Comparing the dark flag is enough because painting uses nothing else of the palette; other
// differences in the palette passed in have no effect here.
void NavGlyph::setLuxPalette(const LuxColors& palette) {
  if (palette.isDark == dark_) return;
  dark_ = palette.isDark;
  update();
}

QSize NavGlyph::sizeHint() const {
  const int side = int(std::ceil(size_));
  return {side, side};
}

void NavGlyph::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintNavGlyph(p, QRectF(0, 0, size_, size_), kind_, active_, LuxColors(dark_));
}
