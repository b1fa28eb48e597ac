/*
 * Traces the bar clockwise from its bottom left, with each top corner as the control point of its
 * curve.
 */
#include "core/ui/bar_path.h"

#include <QPointF>

QPainterPath topRoundedBar(const QRectF& bar, double radius) {
  QPainterPath path;
  path.moveTo(bar.bottomLeft());
  path.lineTo(bar.left(), bar.top() + radius);
  path.quadTo(bar.topLeft(), QPointF(bar.left() + radius, bar.top()));
  path.lineTo(bar.right() - radius, bar.top());
  path.quadTo(bar.topRight(), QPointF(bar.right(), bar.top() + radius));
  path.lineTo(bar.bottomRight());
  path.closeSubpath();
  return path;
}
