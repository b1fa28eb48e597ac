#pragma once
// Small paint helpers shared by every kit.
#include <QColor>
#include <algorithm>
#include <cmath>

// A length or share that is not a finite number counts as 0 (a bad reply draws nothing, not NaN).
inline double finiteOr0(double v) { return std::isfinite(v) ? v : 0.0; }

// Colour literal in 0xAARRGGBB form (QColor(uint) would drop the alpha).
inline QColor argb(quint32 v) { return QColor::fromRgba(v); }

// "C at N %": the alpha is replaced by round(255 × N / 100), not multiplied.
inline QColor withAlphaPct(QColor c, double pct) {
  const double a = std::round(255.0 * pct / 100.0);
  c.setAlpha(int(std::clamp(a, 0.0, 255.0)));
  return c;
}

// Alpha replaced by an opacity 0..1 (rounded half away from zero).
inline QColor withOpacity(QColor c, double opacity) { return withAlphaPct(c, opacity * 100.0); }

// Alpha replaced by a share 0..1 kept at the colour's full (16-bit) precision, not rounded to 255ths.
inline QColor withAlphaF(QColor c, double alpha) {
  c.setAlphaF(float(alpha));
  return c;
}

// Linear blend of two colours, all four channels.
inline QColor lerpColor(const QColor& a, const QColor& b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  auto mix = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
  return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()),
                mix(a.alpha(), b.alpha()));
}

// The same blend at the colour's full (16-bit) precision, for a mix painted in many steps (a tab
// pill sliding, an icon brightening) where 8-bit steps would show.
inline QColor lerpColorF(const QColor& a, const QColor& b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  auto mix = [t](double x, double y) { return float(x + (y - x) * t); };
  return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()),
                          mix(a.alphaF(), b.alphaF()));
}

// The colour darkened by a share 0..1 towards black, its alpha kept (a tint's ink on light ground).
inline QColor towardBlack(const QColor& c, double share) {
  return lerpColor(c, QColor(0, 0, 0, c.alpha()), share);
}
