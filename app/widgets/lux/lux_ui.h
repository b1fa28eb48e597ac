#pragma once
// The indigo kit: its palette and the serif title style. Bengali digit helpers
// (luxBn, luxBnComma) live in core/bn_text.h and are re-exported here for the kit's callers.
#include <QColor>
#include <QFont>
#include <QGraphicsEffect>
#include <QLinearGradient>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <vector>

#include "core/bn_text.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "theme/app_theme.h"
#include "widgets/colour_label.h"

class QLabel;
class QPainter;
class QScrollArea;
class QWidget;

// The kit's shadows are the shared box shadows of core/ui; the effect keeps the kit's name.
using LuxShadowEffect = BoxShadowEffect;

// The palette of the indigo kit, one value per look. Pages build it from the dark flag and hand
// it to the kit's widgets; roles are virtual so that a palette deriving from it can change them.
class LuxColors : public AppColors {
 public:
  explicit LuxColors(bool isDark) : AppColors(isDark) {}
  virtual ~LuxColors() = default;
  LuxColors(const LuxColors&) = default;
  LuxColors& operator=(const LuxColors&) = default;
  // The palette of the current mode.
  static LuxColors current() { return LuxColors(ThemeNotifier::isDarkMode.value()); }

  virtual QColor bg() const;
  virtual QColor surface() const;
  virtual QColor glass() const;
  virtual QColor surface2() const;
  virtual QColor navFill() const;
  virtual QColor border() const;
  virtual QColor border2() const;
  virtual QColor text() const;
  virtual QColor textSoft() const;
  virtual QColor textMuted() const;
  virtual QColor accent() const;
  virtual QColor accentText() const;
  virtual QColor pink() const;
  virtual QColor green() const;
  virtual QColor amber() const;
  virtual QColor teal() const;
  virtual QList<QColor> gradColors() const;

  // The accent gradient across a box, top-left to bottom-right corner, colours evenly spaced.
  QLinearGradient grad(const QRectF& box) const;
  // One accent glow, and one soft drop shadow.
  BoxShadows glow() const;
  BoxShadows softShadow() const;
};

// The kit's scroll bar, for a scroll area's own bars: a thin rounded handle in `handle`, no
// arrows, no track. The platform's bar is a light strip, glaring on the dark look.
QString luxScrollBarCss(const QColor& handle);
// The same in the palette's muted text colour.
inline QString luxScrollBarCss(const LuxColors& c) {
  return luxScrollBarCss(withAlphaPct(c.textMuted(), 45));
}
// A frameless vertical scroll area over `column`, held at the top at full width, showing the page's own
// background through it, with the kit's bar.
QScrollArea* luxColumnScroll(QWidget* column, const LuxColors& c, const QString& objectName);

// A text style: what the kit's titles need beyond a QFont (colour, line height).
struct LuxTextStyle {
  QColor color;
  double size = 14;     // font size in logical pixels
  int weight = 400;     // 100..900
  double height = 1.0;  // line height as a factor of the size
  double letterSpacing = 0;
  QStringList families;

  QFont font() const;
  double lineHeight() const { return size * height; }
};

// Named parameters of luxSerif: luxSerif(c.text(), 13, {.weight = 800, .height = 1.25}).
struct LuxSerifOptions {
  int weight = 700;
  double height = 1.3;
};
inline const QString kLuxSerifFamily = QStringLiteral("VlSerifBn");

// The serif title style in the family "VlSerifBn" (the shipped Bengali serif; the app's text
// face stands in when it is missing), letter spacing −0.2.
LuxTextStyle luxSerif(const QColor& color, double size, LuxSerifOptions options = {});
// Maps "VlSerifBn" to the shipped serif face; called by luxSerif, safe to call again.
void registerLuxSerif();

// A font of the app's text face at a pixel size (fractions rounded) and weight.
QFont luxTextFont(double size, int weight = 400);
// A plain-text label in the kit's text face (colourLabel with luxTextFont).
QLabel* luxLabel(const QString& text, double size, int weight, const QColor& colour,
                 const LabelOpts& opts = {});
// A plain-text label in the serif title style (colourLabel with luxSerif's font).
QLabel* luxSerifLabel(const QString& text, const QColor& colour, double size, LuxSerifOptions options = {});
