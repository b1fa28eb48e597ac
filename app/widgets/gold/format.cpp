/*
 * Turns loosely typed service values into numbers, and numbers and server stamps into Bengali
 * text. The readers lxD and lxN fall back to 0 instead of failing, so the formatters can be fed
 * missing or unreadable values. lxStampMs turns a stamp into epoch milliseconds, which lxAgo
 * compares with the clock; lxWhen instead cuts the stamp's text by position and does no zone
 * conversion.
 */
#include "format.h"

#include <QDate>
#include <QRegularExpression>
#include <cmath>
#include <limits>

#include "core/bn_text.h"
#include "core/clock.h"
#include "core/whole_text.h"

namespace crm_lux {

namespace {

constexpr qint64 kMinuteMs = 60'000;
constexpr qint64 kHourMs = 60 * kMinuteMs;
constexpr qint64 kDayMs = 24 * kHourMs;
// Bangladesh keeps UTC+6 all year.
constexpr qint64 kBangladeshOffsetMs = 6 * kHourMs;

// Truncation toward zero that cannot overflow.
qint64 truncToInt(double d) {
  if (!std::isfinite(d)) return 0;
  d = std::trunc(d);
  // 9.2e18 lies just under the qint64 limit of about 9.223e18, so whatever passes both checks can
  // be cast; larger magnitudes saturate.
  if (d >= 9.2e18) return std::numeric_limits<qint64>::max();
  if (d <= -9.2e18) return std::numeric_limits<qint64>::min();
  return qint64(d);
}

// Rounding to the nearest whole number, halves away from zero, for a non-negative finite value.
quint64 roundMagnitude(double a) {
  if (!std::isfinite(a) || a <= 0) return 0;
  const double r = std::round(a);
  if (r >= 9.2e18) return quint64(std::numeric_limits<qint64>::max());
  return quint64(r);
}

// C++ division truncates toward zero, so a negative inexact quotient is lowered by one: -1 / 12
// gives -1 here, not 0.
qint64 floorDiv(qint64 a, qint64 b) {
  qint64 q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

double lxD(const Json& v) {
  if (v.is_number()) {
    const double d = v.get<double>();
    return std::isfinite(d) ? d : 0.0;
  }
  if (v.is_null()) return 0.0;
  QString s = textForm(v).trimmed();
  // A leading "+" is a sign, as the service's own parsers read it.
  if (s.startsWith(u'+') && s.size() > 1 && s[1] != u'-') s.remove(0, 1);
  return parseNumberText(s).value_or(0.0);
}

qint64 lxN(const Json& v) {
  if (v.is_number_integer()) return v.get<qint64>();
  if (v.is_number_unsigned()) {
    const quint64 u = v.get<quint64>();
    return u > quint64(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(u);
  }
  if (v.is_number_float()) return truncToInt(v.get<double>());
  if (v.is_null()) return 0;
  return parseSignedWholeText(textForm(v)).value_or(0);
}

qint64 lxN(const Json& record, const char* key) { return lxN(json::at(record, key)); }

QString lxFmt(double x) {
  if (!std::isfinite(x)) x = 0;  // a broken figure shows as nought, never as garbage
  // Rounds the magnitude and puts the sign back afterwards, which sends halves away from zero on
  // both sides: -2.5 becomes 3, then -3.
  const quint64 m = roundMagnitude(std::fabs(x));
  QString out = luxBnComma(qint64(m));
  if (x < 0) out.prepend(u'-');
  return out;
}

QString lxPct(const Json& v) {
  if (v.is_null()) return QStringLiteral("—");
  return toBn(lxN(v)) + u'%';
}

QString lxDur(double seconds) {
  // Rounding comes before the split, so 59.6 seconds reads as one minute and not as sixty seconds.
  // Negative and non-finite input ends up as 0.
  const quint64 total = roundMagnitude(seconds);
  if (total < 1) return QStringLiteral("০ সে");
  const quint64 h = total / 3600;
  const quint64 m = (total % 3600) / 60;
  const quint64 r = total % 60;
  auto bn = [](quint64 n) { return toBn(QString::number(n)); };
  // From one hour up the seconds are dropped: 3725 shows 1 hour 2 minutes.
  if (h > 0) return bn(h) + QStringLiteral(" ঘ ") + bn(m) + QStringLiteral(" মি");
  if (m == 0) return bn(r) + QStringLiteral(" সে");
  QString out = bn(m) + QStringLiteral(" মি");
  if (r > 0) out += u' ' + bn(r) + QStringLiteral(" সে");
  return out;
}

QString lxHourName(int hour) {
  if (hour >= 5 && hour <= 11) return QStringLiteral("সকাল");
  if (hour >= 12 && hour <= 14) return QStringLiteral("দুপুর");
  if (hour >= 15 && hour <= 17) return QStringLiteral("বিকাল");
  if (hour == 18 || hour == 19) return QStringLiteral("সন্ধ্যা");
  return QStringLiteral("রাত");
}

// Characters 0–9 are the date, 11–12 the hour and 14–15 the minute; a stamp of 10 to 15 characters
// gives the date alone. "2024-05-01 15:07" shows hour 15 as 3:07 with the afternoon word.
QString lxWhen(const Json& v, bool dateOnly) {
  const QString s = textFormOrEmpty(v);
  if (s.size() < 10) return QStringLiteral("—");
  const QString date = bnLongDate(s.left(10));
  if (dateOnly || s.size() < 16) return date;
  const qint64 h = parseSignedWholeText(s.mid(11, 2)).value_or(0);
  const QString mm = s.mid(14, 2);
  const int hour = int(std::clamp<qint64>(h, -100, 100));
  int clock = hour % 12;
  // The two characters may parse as a negative hour: "-5" leaves -5, which becomes 7. Hours 0 and
  // 12 both show as 12.
  if (clock < 0) clock += 12;
  if (clock == 0) clock = 12;
  return date + QStringLiteral(", ") + lxHourName(hour) + u' ' + toBn(clock) + u':' + toBn(mm);
}

std::optional<qint64> lxStampMs(const QString& stamp) {
  QString s = stamp;
  const qsizetype blank = s.indexOf(u' ');
  if (blank >= 0) s[blank] = u'T';
  static const QRegularExpression re(QStringLiteral(
      R"(^(\d{4})-(\d\d)-(\d\d)T(\d\d):(\d\d)(?::(\d\d)(?:[.,](\d+))?)?( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?$)"));
  const auto m = re.match(s);
  if (!m.hasMatch()) return std::nullopt;
  const int year = m.captured(1).toInt();
  const int month = m.captured(2).toInt();
  const int day = m.captured(3).toInt();
  // Out-of-range fields carry over as a calendar does (month 13 → January, 30 February → March).
  const int yearCarry = int(floorDiv(month - 1, 12));
  const int month0 = (month - 1) - yearCarry * 12;
  // Counting days on from the first lets the day overflow: 30 February 2024 is 1 February plus 29
  // days, 1 March. A year QDate does not accept, such as 0, ends in nullopt.
  const QDate date = QDate(year + yearCarry, month0 + 1, 1).addDays(day - 1);
  if (!date.isValid()) return std::nullopt;
  const qint64 epochDay = QDate(1970, 1, 1).daysTo(date);
  qint64 ms = epochDay * kDayMs + m.captured(4).toLongLong() * kHourMs +
              m.captured(5).toLongLong() * kMinuteMs + m.captured(6).toLongLong() * 1000;
  const QString frac = m.captured(7);
  // Padded or cut to three digits: "5" means 500 ms and "1234" means 123 ms.
  if (!frac.isEmpty()) ms += (frac.left(3) + QStringLiteral("00")).left(3).toLongLong();
  if (m.captured(8).isEmpty()) {
    ms -= kBangladeshOffsetMs;  // a zone-less server stamp is Bangladesh time
  } else if (!m.captured(9).isEmpty()) {
    const qint64 offset = m.captured(10).toLongLong() * kHourMs + m.captured(11).toLongLong() * kMinuteMs;
    // An offset ahead of UTC is subtracted: 06:00+06:00 is midnight UTC. A "Z" stamp has no sign
    // captured and is left unshifted.
    ms += m.captured(9) == u"-" ? offset : -offset;
  }
  return ms;
}

QString lxAgo(const Json& v) {
  const QString s = textFormOrEmpty(v);
  if (s.size() < 16) return {};
  const auto at = lxStampMs(s);
  if (!at) return {};
  const qint64 d = Clock::nowMs() - *at;
  // Units are truncated, so 47 hours reads as one day. A stamp in the future gives a value below 1
  // and reads as "just now".
  const qint64 minutes = d / kMinuteMs;
  if (minutes < 1) return QStringLiteral("এইমাত্র");
  if (minutes < 60) return toBn(minutes) + QStringLiteral(" মিনিট আগে");
  const qint64 hours = d / kHourMs;
  if (hours <= 23) return toBn(hours) + QStringLiteral(" ঘণ্টা আগে");
  return toBn(d / kDayMs) + QStringLiteral(" দিন আগে");
}

}  // namespace crm_lux
