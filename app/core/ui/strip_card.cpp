/*
 * Paints a card in layers: fill, outline, then the strip over both.
 */
#include "core/ui/strip_card.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

void paintStripCard(QPainter& p, const QRectF& box, double radius, const QColor& fill, const QColor& border,
                    const QColor& strip) {
  QPainterPath path;
  path.addRoundedRect(box, radius, radius);
  p.fillPath(path, fill);
  p.setPen(QPen(border, 1));
  p.drawPath(path);
  p.save();
  // The strip is a plain rectangle, so the rounded path has to clip its corners to the card's
  // curve.
  p.setClipPath(path);
  p.fillRect(QRectF(box.left(), box.top(), 4, box.height()), strip);
  p.restore();
}
