/*
 * Formats amounts and the age of stamps for display in Bengali. Both stamps given to _agoBd go
 * through parseBdStamp, and nowBdText produces text in a form that parser reads.
 */
#include "sales_text.h"

#include <QTimeZone>
#include <algorithm>

#include "core/bn_text.h"
#include "core/clock.h"

namespace sales {

QString _tk(qint64 amount) { return QStringLiteral("৳") + luxBnComma(amount); }

std::optional<QDateTime> parseBdStamp(const QString& stamp) {
  QString t = stamp;
  const qsizetype blank = t.indexOf(QLatin1Char(' '));
  if (blank >= 0) t[blank] = QLatin1Char('T');
  const qsizetype cut = t.indexOf(QLatin1Char('T'));
  const QString datePart = cut >= 0 ? t.left(cut) : t;
  const QDate date = QDate::fromString(datePart, QStringLiteral("yyyy-MM-dd"));
  if (!date.isValid()) return std::nullopt;
  QTime time(0, 0);
  if (cut >= 0) {
    const QString timePart = t.mid(cut + 1);
    time = QTime::fromString(timePart, Qt::ISODateWithMs);
    if (!time.isValid()) time = QTime::fromString(timePart, QStringLiteral("HH:mm"));
    if (!time.isValid()) return std::nullopt;
  }
  // UTC serves only as a common label with no clock changes, so differences between two parsed
  // stamps are plain wall-clock differences.
  return QDateTime(date, time, QTimeZone::utc());
}

QString _agoBd(const QString& stamp, const QString& now) {
  const auto at = parseBdStamp(stamp);
  const auto ref = parseBdStamp(now);
  if (!at || !ref) return {};
  const qint64 ms = at->msecsTo(*ref);
  const qint64 minutes = ms / 60'000;
  // A stamp under a minute old, or later than now, shows as 1 minute.
  if (minutes < 60) return luxBn(std::clamp<qint64>(minutes, 1, 59)) + QStringLiteral(" মিনিট আগে");
  const qint64 hours = ms / 3'600'000;
  if (hours < 24) return luxBn(hours) + QStringLiteral(" ঘণ্টা আগে");
  const qint64 days = ms / 86'400'000;
  if (days < 30) return luxBn(days) + QStringLiteral(" দিন আগে");
  // Years are tested before months: 364 days give 12 months, 365 give 1 year.
  if (days >= 365) return luxBn(days / 365) + QStringLiteral(" বছর আগে");
  return luxBn(days / 30) + QStringLiteral(" মাস আগে");
}

QString nowBdText() {
  // Bangladesh time is taken as a fixed six hours ahead of UTC.
  return Clock::nowUtc().addSecs(6 * 3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace sales
