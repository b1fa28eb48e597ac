#pragma once
// The gold dashboard palette: colour roles for the dark and the light look, three text styles and
// two gradients. A Lux is built where it is needed (usually Lux::now()) and not kept.
#include <QColor>
#include <QFont>
#include <QLinearGradient>

#include "format.h"

namespace crm_lux {

// The kit's text face at a fractional pixel size and a CSS-style weight (100..900).
QFont luxFont(double px, int weight = 400);

struct LuxTextStyle {
  double size;    // logical pixels
  int weight;     // 100..900
  double height;  // line height as a multiple of size
  QColor color;

  QFont font() const { return luxFont(size, weight); }
  double lineHeight() const { return size * height; }
};

class Lux {
 public:
  explicit Lux(bool isDark) : isDark(isDark) {}
  // The palette of the current look.
  static Lux now();

  bool isDark;

  QColor gold() const;
  QColor goldText() const;
  QColor onGold() const;
  QColor ink() const;
  QColor muted() const;
  QColor green() const;
  QColor red() const;
  QColor amber() const;
  QColor blue() const;
  QColor violet() const;
  QColor teal() const;
  QColor line() const;
  QColor panel() const;
  QColor bg() const;

  LuxTextStyle small() const;
  LuxTextStyle title() const;
  LuxTextStyle body() const;

  // Both gradients run from the top-left to the bottom-right corner of whatever they fill
  // (object bounding mode), so they need no rectangle.
  QLinearGradient edgeGrad(const QColor& c) const;
  QLinearGradient panelGrad() const;

 private:
  QColor pick(quint32 dark, quint32 light) const;
};

}  // namespace crm_lux
