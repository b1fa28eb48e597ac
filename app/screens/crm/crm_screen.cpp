#include "crm_screen.h"

QString _ymd(const QDate& date) {
  const int y = date.year();
  // A year before 1 keeps its sign ahead of the padding.
  const QString year = y < 0 ? QStringLiteral("-%1").arg(-y, 4, 10, QLatin1Char('0'))
                             : QStringLiteral("%1").arg(y, 4, 10, QLatin1Char('0'));
  return QStringLiteral("%1-%2-%3")
      .arg(year)
      .arg(date.month(), 2, 10, QLatin1Char('0'))
      .arg(date.day(), 2, 10, QLatin1Char('0'));
}
