#pragma once
// A tappable row of the indigo kit whose hover and ripple fill its whole rectangle.
#include <QPainterPath>

#include "widgets/lux/lux_kit.h"

class LuxRectInk : public LuxInk {
 public:
  using LuxInk::LuxInk;

 protected:
  QPainterPath inkShape() const override {
    QPainterPath p;
    p.addRect(QRectF(rect()));
    return p;
  }
};
