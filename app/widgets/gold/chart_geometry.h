#pragma once
// Geometry and models behind the gold kit's charts, kept apart from painting so that each shape
// can be checked on its own. Angles are radians clockwise from 3 o'clock.
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <optional>

#include "core/json.h"

namespace crm_lux {

inline constexpr double kLuxPi = 3.14159265358979323846;

// Sparkline points spread over the width, 1 pixel clear of the top and the bottom; none with fewer
// than two values. A value that is not a finite number counts as 0.
QList<QPointF> sparkPoints(const QList<double>& values, QSizeF size);
// The smooth line through the points: each step a cubic with both control points at the middle x.
QPainterPath sparkCurve(const QList<QPointF>& points);

// End point of the ring's value arc on the circle through the middle of the stroke.
QPointF ringEndPoint(double fraction, QSizeF size, double stroke);

struct GaugeFrame {
  QPointF centre;
  double radius;
};
GaugeFrame gaugeFrame(QSizeF size);
// The knob's centre for a fraction 0..1 (clamped): 9 o'clock at 0, 3 o'clock at 1.
QPointF gaugeKnob(double fraction, QSizeF size);

struct DonutSegment {
  double start;  // where the drawn arc begins (after the 0.02 gap)
  double sweep;  // drawn length, 0 for a sliver narrower than the gaps
  int colorIndex;
};
// Segments of a donut drawn so far. Only positive values share the circle; with no colour or no
// positive value there are none.
QList<DonutSegment> donutSegments(const QList<double>& values, int colorCount, double progress);

struct FunnelStep {
  QString label;
  qint64 value = 0;
  bool tracked = true;
  double tint = 0;                // share of the way from the funnel colour toward red
  double share = 0.22;            // target width of the bar as a share of the row
  std::optional<qint64> dropPct;  // "↓ N% এগিয়েছেন" shown before the step
};
// The rows of a funnel from its steps (a list of maps; anything else is an empty map).
QList<FunnelStep> funnelSteps(const Json& steps);

}  // namespace crm_lux
