#pragma once
// Painting helpers of the gold kit: angles run clockwise from 3 o'clock in radians, as the kit's
// geometry is written; Qt's own angles run the other way in degrees.
#include <QColor>
#include <QConicalGradient>
#include <QGradientStops>
#include <QPainter>
#include <QPainterPath>

namespace crm_lux {

// A point on a circle at a clockwise angle.
QPointF luxPolar(QPointF centre, double radius, double angle);
// An open arc path along the ellipse of rect, from start clockwise over sweep.
QPainterPath luxArc(const QRectF& rect, double start, double sweep);
// A sweep gradient about centre whose stops run clockwise from the angle start (positions 0..1 of a
// full turn).
QConicalGradient luxSweep(QPointF centre, double start, const QGradientStops& clockwiseStops);
// Fills path with colour, blurred with a Gaussian of the given sigma (a "normal" blur).
void luxBlurredFill(QPainter& p, const QPainterPath& path, const QColor& color, double sigma);
// Flutter-style box shadow blur radius to a Gaussian sigma.
inline double luxBlurSigma(double blurRadius) { return blurRadius > 0 ? blurRadius * 0.57735 + 0.5 : 0; }

}  // namespace crm_lux
