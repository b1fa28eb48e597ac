#pragma once
// Dates and amounts of the referral pages (the writer's earnings and the staff's administration).
// Referral days are texts "YYYY-MM-DD" written by staff; they are read leniently and carried over
// as a calendar does, never refused.
#include <QDate>
#include <QString>

// The first and last day QDate holds, as Julian days (QDate keeps its own bounds private).
inline constexpr qint64 kRefFirstJd = -784350574879;
inline constexpr qint64 kRefLastJd = 784354017364;

// The date of a year (year 0 exists, as in calendar arithmetic), a month and a day; months and days
// out of range carry over (month 13 is January of the next year, day 0 the last day of the month
// before). Dates beyond what QDate holds are clamped to its first or last day.
QDate refDate(qint64 year, qint64 month, qint64 day);
// The year of a date as refDate counts it (the year before 1 is 0, not −1).
qint64 refYearOf(const QDate& date);
// A date text split at every "-": year, month and day, each piece that does not read as a 64-bit
// integer (and each missing one) counting as 1; further pieces are ignored.
QDate refParse(const QString& text);
// "৭ মে ২০২৪": day, month name and year in Bengali digits, without leading zeros.
QString refDayOf(const QDate& date);
QString refDay(const QString& text);
// "৳ " and the amount's magnitude in Bengali digits, grouped by three: whole when it lies within
// 0.005 of its whole part, else with two decimals, halves away from zero ("৳ ১২.৫০"). A value that
// is not finite counts as 0.
QString refMoney(double value);
