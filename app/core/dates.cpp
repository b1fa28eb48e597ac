/*
 * Turns calendar days into the text that requests and pages carry, and preset keys into ranges of
 * days. The overloads that take a ready year do the formatting; the others only hand their fields
 * on.
 */
#include "core/dates.h"

#include "core/bn_text.h"
#include "core/clock.h"

QString _ymd(const QDate& date) { return _ymd(date.year(), date.month(), date.day()); }

QString _ymd(qint64 year, int month, int day) {
  // A year before 1 keeps its sign ahead of the padding.
  const QString y = year < 0 ? QStringLiteral("-%1").arg(-year, 4, 10, QLatin1Char('0'))
                             : QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
  return QStringLiteral("%1-%2-%3")
      .arg(y)
      .arg(month, 2, 10, QLatin1Char('0'))
      .arg(day, 2, 10, QLatin1Char('0'));
}

QString ymdPlainYear(const QDate& date) {
  return QString::number(date.year()) + QStringLiteral("-%1-%2")
                                            .arg(date.month(), 2, 10, QLatin1Char('0'))
                                            .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString bnDayMonthYear(qint64 day, int month, const QString& year) {
  return luxBn(day) + u' ' + bnMonthName(month) + u' ' + luxBn(year);
}

QString bnDayMonthYear(qint64 day, int month, qint64 year) {
  return bnDayMonthYear(day, month, QString::number(year));
}

CrmPeriod crmPresetPeriod(const QString& key, const QDate& today) {
  const QDate first(today.year(), today.month(), 1);
  // Both ends count, so seven days reach back six: 2025-03-10 gives 2025-03-04 to 2025-03-10.
  if (key == QLatin1String("7d")) return {today.addDays(-6), today};
  if (key == QLatin1String("30d")) return {today.addDays(-29), today};
  if (key == QLatin1String("month")) return {first, today};
  // The day before the first is the last month's end whatever its length: 2025-03-15 gives
  // 2025-02-01 to 2025-02-28.
  if (key == QLatin1String("lastmonth")) return {first.addMonths(-1), first.addDays(-1)};
  if (key == QLatin1String("year")) return {QDate(today.year(), 1, 1), today};
  return {today, today};
}

qint64 crmDayCount(const QDate& from, const QDate& to) { return from.daysTo(to) + 1; }

// Local time comes before the date is taken: at UTC+6, 20:00 UTC already belongs to the next day.
QDate crmToday() { return Clock::nowUtc().toLocalTime().date(); }
