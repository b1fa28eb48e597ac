/*
 * Builds the outlines and paints the tinted box from back to front, so the edge lies over whatever
 * the card drew.
 */
#include "core/ui/box_paint.h"

#include <QPainter>
#include <QPen>
#include <algorithm>

QPainterPath boxOutline(const QRectF& box, double radius) {
  QPainterPath path;
  path.addRoundedRect(box, radius, radius);
  return path;
}

QPainterPath clampedBoxOutline(const QRectF& box, double radius) {
  QPainterPath path;
  if (box.width() <= 0 || box.height() <= 0) return path;
  // A radius of 12 in a 100 by 10 box becomes 5.
  const double rr = std::clamp(radius, 0.0, std::min(box.width(), box.height()) / 2);
  path.addRoundedRect(box, rr, rr);
  return path;
}

QPainterPath pillOutline(const QRectF& box) { return boxOutline(box, box.height() / 2); }

QPainterPath ovalOutline(const QRectF& box) {
  QPainterPath path;
  path.addEllipse(box);
  return path;
}

void paintTintedBox(
    QPainter& p, const QRect& rect, const TintedBoxLook& look,
    const std::function<void(QPainter&, const QRectF& box, const QPainterPath& outline)>& inside) {
  p.setRenderHint(QPainter::Antialiasing);
  // Half a pixel in, the 1 px edge pen runs along pixel centres and fills one row instead of
  // blurring over two.
  const QRectF box = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
  const QPainterPath path = boxOutline(box, look.radius);
  p.fillPath(path, look.fill);
  if (look.stripe.isValid()) {
    // The restore drops the stripe's clip, which would otherwise also cut the card's own painting
    // and the edge.
    p.save();
    p.setClipPath(path);
    p.fillRect(QRectF(box.left(), box.top(), look.stripeWidth, box.height()), look.stripe);
    p.restore();
  }
  if (inside) inside(p, box, path);
  if (!look.edge.isValid()) return;
  p.setPen(QPen(look.edge, 1));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}
