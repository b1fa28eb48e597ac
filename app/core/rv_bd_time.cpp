/*
 * Turns a zoneless stamp into Bengali text with a 12-hour clock and a word for the part of the
 * day. The pattern checks the shape, Qt then checks the values, and either failure gives empty
 * text.
 */
#include "rv_bd_time.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

#include "core/bn_text.h"

namespace {
const char* const kBdShortMonths[] = {"জানু", "ফেব্রু", "মার্চ",  "এপ্রি", "মে",  "জুন",
                                      "জুলা", "আগ",   "সেপ্টে", "অক্টো", "নভে", "ডিসে"};

// Hours 20 to 23 and 0 to 3 match no range and fall through to the night word.
QString bdPartOfDay(int hour) {
  if (hour >= 4 && hour <= 5) return QStringLiteral("ভোর");
  if (hour >= 6 && hour <= 11) return QStringLiteral("সকাল");
  if (hour >= 12 && hour <= 14) return QStringLiteral("দুপুর");
  if (hour >= 15 && hour <= 17) return QStringLiteral("বিকেল");
  if (hour >= 18 && hour <= 19) return QStringLiteral("সন্ধ্যা");
  return QStringLiteral("রাত");
}
}  // namespace

QString rvBdDateTime(const QString& stamp) {
  QString s = stamp.trimmed();
  if (s.size() <= 15) return {};
  const qsizetype blank = s.indexOf(QLatin1Char(' '));
  if (blank >= 0) s[blank] = QLatin1Char('T');
  // Date, "T", hours and minutes, optional seconds and fraction; nothing after (no zone).
  static const QRegularExpression form(
      QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?$"));
  const QRegularExpressionMatch m = form.match(s);
  if (!m.hasMatch()) return {};
  const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  const int hour = m.captured(4).toInt();
  const int minute = m.captured(5).toInt();
  const int second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
  // The pattern lets through 2026-02-30 or 24:00, which are refused here; a valid date also keeps
  // the month index below within the table.
  if (!date.isValid() || !QTime::isValid(hour, minute, second)) return {};
  // Hours 0 and 12 both show as 12, and 21 shows as 9.
  const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
  return toBn(qint64(date.day())) + QLatin1Char(' ') + QString::fromUtf8(kBdShortMonths[date.month() - 1]) +
         QLatin1Char(' ') + toBn(qint64(date.year())) + QStringLiteral(", ") + bdPartOfDay(hour) +
         QLatin1Char(' ') + toBn(qint64(hour12)) + QLatin1Char(':') +
         toBn(QStringLiteral("%1").arg(minute, 2, 10, QLatin1Char('0')));
}
