#pragma once
// The named cubic curves of the design, as QEasingCurve and as plain functions of t.
#include <QEasingCurve>

namespace curves {
QEasingCurve cubic(double x1, double y1, double x2, double y2);
const QEasingCurve& easeOut();         // (0, 0, 0.58, 1)
const QEasingCurve& easeInOut();       // (0.42, 0, 0.58, 1)
const QEasingCurve& easeOutCubic();    // (0.215, 0.61, 0.355, 1)
const QEasingCurve& easeInOutCubic();  // (0.645, 0.045, 0.355, 1)
inline double apply(const QEasingCurve& c, double t) {
  return c.valueForProgress(t < 0 ? 0 : (t > 1 ? 1 : t));
}
}  // namespace curves
