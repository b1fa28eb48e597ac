#include "referral_admin_text.h"

#include <cmath>

namespace refadmin {

QString _enDigits(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u >= 0x09E6 && u <= 0x09EF)
      out += QChar(char16_t(u'0' + (u - 0x09E6)));
    else if (u != u'৳' && u != u',')
      out += c;
  }
  return out.trimmed();
}

QString _numText(double x) {
  if (!std::isfinite(x)) x = 0;
  if (std::fabs(x - std::trunc(x)) < 0.005) return QString::asprintf("%.0f", std::round(x));
  return QString::asprintf("%.2f", x);
}

}  // namespace refadmin
