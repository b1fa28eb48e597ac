#pragma once
// Bangladesh time of the review workflow. The service writes every stamp as a Bangladesh wall-clock
// text ("YYYY-MM-DD HH:MM:SS"); these helpers read them and word them in Bengali. A Bangladesh time
// is held as a QDateTime in UTC whose fields are the wall-clock fields, so the device's zone and its
// daylight saving never enter: two such values compare and subtract as they stand.
#include <QDateTime>
#include <QString>
#include <chrono>
#include <optional>

// A trimmed stamp of at least 16 characters, read as date, blank or "T", hours and minutes, optional
// seconds and fraction; nothing for anything else, out-of-range fields included (month 13, day 32).
std::optional<QDateTime> rvParseBd(const std::optional<QString>& text);
// The server's current Bangladesh time when its text reads, else the app clock's UTC time + 6 hours.
QDateTime rvNowBd(const std::optional<QString>& serverText = std::nullopt);
// A span in Bengali: days and hours, else hours and minutes, else minutes, else "এইমাত্র" (also for
// anything negative).
QString rvSpan(std::chrono::milliseconds span);
// How long ago a stamp was against now ("৩ ঘণ্টা আগে", or "এইমাত্র"); empty for an unreadable stamp.
QString rvAgo(const std::optional<QString>& stamp, const QDateTime& now);
// The part of the day and the 12-hour clock: "সকাল ৬:০৫", "রাত ১২:০৫".
QString rvBdTime(const QDateTime& time);
// "১৩ ডিসে ২০২৬, রাত ৯:৪৮"; empty for an unreadable stamp.
QString rvBdDateTime(const std::optional<QString>& stamp);
// The name of a review action key ("review_sent" …), empty for any other.
QString rvActName(const QString& key);
