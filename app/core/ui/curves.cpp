/*
 * Builds each named curve once, on first use, and hands out references to that one static object.
 */
#include "curves.h"

namespace curves {
QEasingCurve cubic(double x1, double y1, double x2, double y2) {
  QEasingCurve c(QEasingCurve::BezierSpline);
  // The spline starts at (0, 0) by itself; ending at (1, 1) makes it span the whole progress.
  c.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
  return c;
}
const QEasingCurve& easeOut() {
  static const QEasingCurve c = cubic(0, 0, 0.58, 1);
  return c;
}
const QEasingCurve& easeInOut() {
  static const QEasingCurve c = cubic(0.42, 0, 0.58, 1);
  return c;
}
const QEasingCurve& easeOutCubic() {
  static const QEasingCurve c = cubic(0.215, 0.61, 0.355, 1);
  return c;
}
const QEasingCurve& easeInOutCubic() {
  static const QEasingCurve c = cubic(0.645, 0.045, 0.355, 1);
  return c;
}
}  // namespace curves
