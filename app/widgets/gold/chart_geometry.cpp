/*
 * Computes the points, arcs and row models that charts are painted from; nothing here touches a
 * painter. Series values that are not finite count as 0, and a series with nothing to show comes
 * back as an empty list. sparkCurve() takes points such as sparkPoints() makes, and gaugeKnob()
 * builds on gaugeFrame(), so knob and arc can share one circle. The functions keep no state
 * between calls.
 */
#include "chart_geometry.h"

#include <cmath>

#include "core/ui/paint.h"
#include "format.h"

namespace crm_lux {

QList<QPointF> sparkPoints(const QList<double>& values, QSizeF size) {
  QList<QPointF> pts;
  const qsizetype n = values.size();
  if (n < 2) return pts;
  double lo = finiteOr0(values[0]);
  double hi = lo;
  for (double v : values) {
    lo = std::min(lo, finiteOr0(v));
    hi = std::max(hi, finiteOr0(v));
  }
  double span = hi - lo;
  // A flat series would divide by zero; with span 1 its points all lie on the lowest line, h - 1.
  // A span that overflowed to infinity is replaced too.
  if (span == 0 || !std::isfinite(span)) span = 1;
  const double w = size.width();
  const double h = size.height();
  pts.reserve(n);
  for (qsizetype i = 0; i < n; ++i) {
    const double x = double(i) * w / double(n - 1);
    // Two pixels of the height are kept as margin: values 0, 5 and 10 at h = 36 give y = 35, 18
    // and 1.
    const double y = h - ((finiteOr0(values[i]) - lo) / span) * (h - 2) - 1;
    pts << QPointF(x, y);
  }
  return pts;
}

QPainterPath sparkCurve(const QList<QPointF>& points) {
  QPainterPath path;
  if (points.isEmpty()) return path;
  path.moveTo(points[0]);
  for (qsizetype i = 1; i < points.size(); ++i) {
    const QPointF a = points[i - 1];
    const QPointF b = points[i];
    const double mx = (a.x() + b.x()) / 2;
    path.cubicTo(QPointF(mx, a.y()), QPointF(mx, b.y()), b);
  }
  return path;
}

QPointF ringEndPoint(double fraction, QSizeF size, double stroke) {
  const QPointF c(size.width() / 2, size.height() / 2);
  const double r = (size.width() - stroke) / 2;
  // Taking off a quarter turn makes 12 o'clock the start: a fraction of 0.25 gives angle 0, which
  // is 3 o'clock.
  const double a = 2 * kLuxPi * fraction - kLuxPi / 2;
  return {c.x() + r * std::cos(a), c.y() + r * std::sin(a)};
}

GaugeFrame gaugeFrame(QSizeF size) {
  return {QPointF(size.width() / 2, size.height() - 8), size.width() / 2 - 14};
}

QPointF gaugeKnob(double fraction, QSizeF size) {
  const GaugeFrame f = gaugeFrame(size);
  const double a = kLuxPi + kLuxPi * std::clamp(finiteOr0(fraction), 0.0, 1.0);
  return {f.centre.x() + f.radius * std::cos(a), f.centre.y() + f.radius * std::sin(a)};
}

QList<DonutSegment> donutSegments(const QList<double>& values, int colorCount, double progress) {
  QList<DonutSegment> out;
  if (colorCount <= 0) return out;
  // Negative values are skipped when drawn, so they must not shrink the whole either: the
  // segments would otherwise run past a full turn.
  double total = 0;
  for (double v : values)
    if (finiteOr0(v) > 0) total += v;
  if (!(total > 0) || !std::isfinite(total)) return out;
  const double p = std::clamp(finiteOr0(progress), 0.0, 1.0);
  double start = -kLuxPi / 2;
  for (qsizetype i = 0; i < values.size(); ++i) {
    const double d = p * 2 * kLuxPi * finiteOr0(values[i]) / total;
    if (d <= 0) continue;
    out.push_back({start + 0.02, std::max(d - 0.04, 0.0), int(i % colorCount)});
    // Advances by the full d and not by the drawn sweep, so the gaps do not shift later segments.
    start += d;
  }
  return out;
}

QList<FunnelStep> funnelSteps(const Json& steps) {
  QList<FunnelStep> out;
  const Json& list = asList(steps);
  const qsizetype n = qsizetype(list.size());
  // Starting at 1 keeps the division by top from ever meeting zero.
  qint64 top = 1;
  for (const Json& s : list) top = std::max(top, lxN(json::at(s, "value")));
  std::optional<qint64> prevTracked;
  for (qsizetype i = 0; i < n; ++i) {
    const Json& s = list[size_t(i)];  // json::at gives null for a step that is not a map
    FunnelStep step;
    step.label = asText(json::at(s, "label"));
    step.value = lxN(json::at(s, "value"));
    const Json& tracked = json::at(s, "tracked");
    step.tracked = notFalse(tracked);
    step.tint = double(i) / double(n + 2);
    step.share = step.tracked ? std::max(double(step.value) / double(top), 0.22) : 0.22;
    // An untracked step neither gets a percentage nor becomes the base of the next one: 200,
    // untracked, 50 gives 25 for the last.
    if (step.tracked) {
      if (prevTracked && *prevTracked > 0)
        step.dropPct =
            qint64(std::clamp(std::round(double(step.value) * 100.0 / double(*prevTracked)), -9e18, 9e18));
      prevTracked = step.value;
    }
    out << step;
  }
  return out;
}

}  // namespace crm_lux
