#pragma once
// Box outlines of painted widgets (the shape a press ink fills) and the rounded tinted box many cards
// paint under their content: a fill, an optional stripe down the left edge, whatever the card adds
// over them, and a one-pixel edge on the half-pixel grid.
#include <QColor>
#include <QPainterPath>
#include <QRect>
#include <QRectF>
#include <functional>

class QPainter;

// The outline of box with corners rounded by radius.
QPainterPath boxOutline(const QRectF& box, double radius);
// The same with the radius held between 0 and half the shorter side; empty for an empty box.
QPainterPath clampedBoxOutline(const QRectF& box, double radius);
// The outline of box with half-round ends (corners of half its height).
QPainterPath pillOutline(const QRectF& box);
// The ellipse inside box.
QPainterPath ovalOutline(const QRectF& box);

struct TintedBoxLook {
  double radius = 12;
  QColor fill{};
  QColor edge{};    // invalid: no edge
  QColor stripe{};  // invalid: no stripe
  double stripeWidth = 4;
};

// Paints the box of `rect` (a widget's rect()): the fill, the stripe clipped to the corners, then
// `inside` (given the box and its outline), then the edge. Leaves the painter antialiased.
void paintTintedBox(
    QPainter& p, const QRect& rect, const TintedBoxLook& look,
    const std::function<void(QPainter&, const QRectF& box, const QPainterPath& outline)>& inside = {});
