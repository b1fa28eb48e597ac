#pragma once
// The outline of a chart's bar: its top corners rounded, its foot square on the axis.
#include <QPainterPath>
#include <QRectF>

// The top corners turn on quadratic curves of `radius`; the caller keeps the radius within the bar.
QPainterPath topRoundedBar(const QRectF& bar, double radius);
