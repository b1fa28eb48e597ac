#pragma once
// Calendar days as the staff consoles send and count them, and a day as the pages write it.
#include <QDate>
#include <QString>
#include <QtGlobal>

// The date's own calendar fields as YYYY-MM-DD (ASCII digits), the year padded to four digits:
// every period the console sends is made by it.
QString _ymd(const QDate& date);
// The same fields after a year counted apart (the referral pages number the years before 1 their
// own way), padded to four digits with a minus sign ahead of the padding.
QString _ymd(qint64 year, int month, int day);
// The date as Y-MM-DD, the year its plain number (987-12-01, -5-03-01) and an invalid date
// "0-00-00": the mail log's reader period and the work reports send it so.
QString ymdPlainYear(const QDate& date);

// A day as the pages write it in Bengali, "৭ মার্চ ২০২৫": the day, the month's full name and the year
// in Bengali digits, a blank between each. A month outside 1..12 has no name (both blanks stay).
// Each reader parses its own text and picks its own fallback; the year may come as written.
QString bnDayMonthYear(qint64 day, int month, const QString& year);
QString bnDayMonthYear(qint64 day, int month, qint64 year);

// The period of a preset key on a day, counted in calendar days (so a change of the clock for
// daylight saving moves nothing): "7d", "30d", "month", "lastmonth", "year"; any other key is the
// day alone.
struct CrmPeriod {
  QDate from;
  QDate to;
};
CrmPeriod crmPresetPeriod(const QString& key, const QDate& today);
// Days of a period, both ends included (1 for a single day).
qint64 crmDayCount(const QDate& from, const QDate& to);
// Today as the device's calendar knows it.
QDate crmToday();
