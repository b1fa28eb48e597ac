#pragma once
// Measures every widget of the dashboard kit shares, kept in one place so no file repeats them.
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <cmath>

#include "palette.h"

namespace crm_lux {

// Whole pixels that hold a measured length (float noise below a millionth is ignored).
inline int up(double v) { return int(std::ceil(v - 1e-6)); }

// The height of one line of a font: ascent plus descent.
inline double lineOf(const QFont& f) {
  const QFontMetricsF fm(f);
  return fm.ascent() + fm.descent();
}

inline QFont axisFont() { return luxFont(9); }

// An unset colour falls back to the look's gold.
inline QColor orGold(const QColor& c, const Lux& lux) { return c.isValid() ? c : lux.gold(); }

}  // namespace crm_lux
