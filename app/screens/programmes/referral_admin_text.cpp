/*
 * Reduces typed amounts to plain ASCII text and writes amounts back with no decimals or two; it
 * keeps no state.
 */
#include "referral_admin_text.h"

#include <cmath>

#include "core/bn_text.h"

namespace refadmin {

QString _enDigits(const QString& text) { return asciiDigits(text).remove(u'৳').remove(u',').trimmed(); }

QString _numText(double x) {
  if (!std::isfinite(x)) x = 0;
  if (std::fabs(x - std::trunc(x)) < 0.005) return QString::asprintf("%.0f", std::round(x));
  return QString::asprintf("%.2f", x);
}

}  // namespace refadmin
