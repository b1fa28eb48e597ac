/*
 * Supplies the kit's font, colours, text styles and gradients. Each colour role is a dark and
 * light pair, and pick chooses between them by isDark. now() reads the theme once, so a Lux built
 * before a theme change keeps giving the old look's colours; painting code therefore asks for a
 * new one each time.
 */
#include "palette.h"

#include "core/ui/fonts.h"
#include "core/ui/paint.h"
#include "theme/app_theme.h"

namespace crm_lux {

QFont luxFont(double px, int weight) {
  QFont f(fonts::kText);
  // Point size carries the fraction that a pixel size would round away (96 logical dpi).
  f.setPointSizeF(std::max(1.0, px) * 72.0 / 96.0);
  // Weights outside the range are pulled to its ends, so 0 becomes 100. The size above is held to
  // at least 1 px in the same way, as Qt rejects point sizes of zero or less; 12 px gives 9 pt.
  f.setWeight(QFont::Weight(std::clamp(weight, 100, 900)));
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

Lux Lux::now() { return Lux(ThemeNotifier::isDarkMode.value()); }

QColor Lux::pick(quint32 dark, quint32 light) const { return argb(isDark ? dark : light); }

QColor Lux::gold() const { return pick(0xFFD4AF37, 0xFFA3843F); }
QColor Lux::goldText() const { return pick(0xFFF3D78A, 0xFF6E5214); }
QColor Lux::onGold() const { return pick(0xFF16120A, 0xFFFBF5E6); }
QColor Lux::ink() const { return pick(0xFFF4EEE0, 0xFF2B261C); }
QColor Lux::muted() const { return pick(0xFFA89C80, 0xFF5A5141); }
QColor Lux::green() const { return pick(0xFF3CC79A, 0xFF2F7F5F); }
QColor Lux::red() const { return pick(0xFFF06A6A, 0xFFA8423C); }
QColor Lux::amber() const { return pick(0xFFF0B14A, 0xFFA66A12); }
QColor Lux::blue() const { return pick(0xFF5EA6F0, 0xFF2F6AA8); }
QColor Lux::violet() const { return pick(0xFFB48CFF, 0xFF7550B0); }
QColor Lux::teal() const { return pick(0xFF3FD0C0, 0xFF2A7F77); }
QColor Lux::line() const { return pick(0x2ED4AF37, 0xFFCDBF9C); }
QColor Lux::panel() const { return pick(0xFF17140F, 0xFFF5EFE2); }
QColor Lux::bg() const { return pick(0xFF0B0A08, 0xFFEAE3D3); }

LuxTextStyle Lux::small() const { return {10.8, 400, 1.45, muted()}; }
LuxTextStyle Lux::title() const { return {14, 800, 1.3, goldText()}; }
LuxTextStyle Lux::body() const { return {12.5, 400, 1.5, ink()}; }

QLinearGradient Lux::edgeGrad(const QColor& c) const {
  QLinearGradient g(0, 0, 1, 1);
  // ObjectMode makes the 0 to 1 coordinates fractions of the filled shape. Without it the gradient
  // would span a single pixel and the rest would take the last stop's colour.
  g.setCoordinateMode(QGradient::ObjectMode);
  g.setColorAt(0, withAlphaPct(c, isDark ? 75 : 65));
  g.setColorAt(0.5, withAlphaPct(c, isDark ? 10 : 18));
  g.setColorAt(1, withAlphaPct(c, isDark ? 45 : 40));
  return g;
}

QLinearGradient Lux::panelGrad() const {
  QLinearGradient g(0, 0, 1, 1);
  g.setCoordinateMode(QGradient::ObjectMode);
  g.setColorAt(0, pick(0xFF1C1811, 0xFFF8F3E8));
  g.setColorAt(1, pick(0xFF110F0B, 0xFFEFE6D3));
  return g;
}

}  // namespace crm_lux
