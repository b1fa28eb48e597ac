#pragma once
// Calendar days as the staff consoles send and count them.
#include <QDate>
#include <QString>
#include <QtGlobal>

// The date's own calendar fields as YYYY-MM-DD (ASCII digits), the year padded to four digits:
// every period the console sends is made by it.
QString _ymd(const QDate& date);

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
