#include "referral_text.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

#include "bn_text.h"
#include "dates.h"

namespace {

// Bounds past QDate's range on either side, so that the arithmetic below cannot overflow.
constexpr qint64 kRefYearBound = 3'000'000'000;
constexpr qint64 kRefMonthBound = 12 * kRefYearBound;
constexpr qint64 kRefDayBound = 2'000'000'000'000;
constexpr qint64 kRefJdOf1970 = 2440588;

qint64 refFloorDiv(qint64 a, qint64 b) {
  qint64 q = a / b;
  if (a % b != 0 && (a < 0) != (b < 0)) --q;
  return q;
}

// Days from 1 January 1970 to a date of the proleptic Gregorian calendar (year 0 included).
qint64 refDaysFromCivil(qint64 y, qint64 m, qint64 d) {
  y -= m <= 2 ? 1 : 0;
  const qint64 era = refFloorDiv(y, 400);
  const qint64 yoe = y - era * 400;
  const qint64 doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Adds one to a text of decimal digits ("999" → "1000").
QString refIncrement(QString digits) {
  for (qsizetype i = digits.size() - 1; i >= 0; --i) {
    if (digits[i] != u'9') {
      digits[i] = QChar(char16_t(digits[i].unicode() + 1));
      return digits;
    }
    digits[i] = u'0';
  }
  return QStringLiteral("1") + digits;
}

}  // namespace

QDate refDate(qint64 year, qint64 month, qint64 day) {
  year = std::clamp(year, -kRefYearBound, kRefYearBound);
  month = std::clamp(month, -kRefMonthBound, kRefMonthBound);
  day = std::clamp(day, -kRefDayBound, kRefDayBound);
  year = std::clamp(year + refFloorDiv(month - 1, 12), -kRefYearBound, kRefYearBound);
  month = month - 1 - refFloorDiv(month - 1, 12) * 12 + 1;
  const qint64 jd =
      std::clamp(refDaysFromCivil(year, month, 1) + (day - 1) + kRefJdOf1970, kRefFirstJd, kRefLastJd);
  return QDate::fromJulianDay(jd);
}

qint64 refYearOf(const QDate& date) {
  const int y = date.year();
  return y < 0 ? qint64(y) + 1 : qint64(y);
}

QDate refParse(const QString& text) {
  const QStringList pieces = text.split(u'-');
  qint64 parts[3] = {1, 1, 1};
  for (int i = 0; i < 3 && i < pieces.size(); ++i) {
    bool ok = false;
    const qint64 v = pieces[i].toLongLong(&ok, 10);
    if (ok) parts[i] = v;
  }
  return refDate(parts[0], parts[1], parts[2]);
}

QString refDayOf(const QDate& date) { return bnDayMonthYear(date.day(), date.month(), refYearOf(date)); }

QString refDay(const QString& text) { return refDayOf(refParse(text)); }

QString refMoney(double value) {
  const double v = std::isfinite(value) ? std::fabs(value) : 0.0;
  QString digits;
  if (v - std::trunc(v) < 0.005) {
    digits = QString::asprintf("%.0f", std::trunc(v));
  } else {
    // The exact decimal expansion: a double of at least 0.005 has no binary digit below 2^-61, so
    // 70 places hold all of it, and the third place alone decides the rounding.
    const QString exact = QString::asprintf("%.70f", v);
    const qsizetype point = exact.indexOf(u'.');
    QString cents = exact.left(point) + exact.mid(point + 1, 2);
    if (exact.at(point + 3) >= u'5') cents = refIncrement(cents);
    digits = cents.left(cents.size() - 2) + u'.' + cents.right(2);
  }
  const qsizetype point = digits.indexOf(u'.');
  const QString whole = point < 0 ? digits : digits.left(point);
  const QString fraction = point < 0 ? QString() : digits.mid(point);
  return QStringLiteral("৳ ") + luxBn(groupedByThree(whole) + fraction);
}
