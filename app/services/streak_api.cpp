/*
 * Fetches the reading streak with a token-only post in strict mode.
 */
#include "streak_api.h"

#include "services/session.h"

QCoro::Task<ApiReply> StreakApi::get() {
  return apiPost(QStringLiteral("get_reading_streak.php"), tokenBody(), ReplyMode::strict);
}
