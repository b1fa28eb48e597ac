#pragma once
// A card marked by a strip down its left side: the rounded box filled, outlined in 1 px of
// `border`, and a 4 px strip of `strip` inside its left curve. The painter's clip is left as found.
#include <QColor>
#include <QRectF>

class QPainter;

void paintStripCard(QPainter& p, const QRectF& box, double radius, const QColor& fill, const QColor& border,
                    const QColor& strip);
