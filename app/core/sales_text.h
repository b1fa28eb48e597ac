#pragma once
// Money and age texts of the sales pages (the writer's own report and the staff sales report).
// Stamps are Bangladesh wall-clock texts; they are compared as written, without a zone.
#include <QDateTime>
#include <QString>
#include <optional>

namespace sales {

// "৳" followed by the amount grouped by three in Bengali digits; a minus stays after the sign.
QString _tk(qint64 amount);
// A "YYYY-MM-DD HH:MM:SS" stamp (a "T" may stand for the blank; the time may be left out) as a
// zone-free moment held in UTC; nullopt when it does not read.
std::optional<QDateTime> parseBdStamp(const QString& stamp);
// How long before `now` the stamp lies, in Bengali ("৫ মিনিট আগে" … "২ বছর আগে"); "" when either
// does not read. A moment at or after now reads as one minute.
QString _agoBd(const QString& stamp, const QString& now);
// The current Bangladesh time on the app clock (UTC + 6 h) as "YYYY-MM-DD HH:MM:SS".
QString nowBdText();

}  // namespace sales
