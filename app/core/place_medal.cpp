/*
 * Turns places 1 to 3 into emoji; zero, negatives and others give empty text.
 */
#include "core/place_medal.h"

QString placeMedal(qint64 place) {
  switch (place) {
    case 1:
      return QStringLiteral("🥇");
    case 2:
      return QStringLiteral("🥈");
    case 3:
      return QStringLiteral("🥉");
    default:
      return {};
  }
}
