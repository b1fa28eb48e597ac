#pragma once
// The reader's reading streak: the running and longest streak, the week strip, the next milestone
// and the badges.
#include <qcoro/qcorotask.h>

#include "services/api_reply.h"

class StreakApi {
 public:
  StreakApi() = delete;
  // {token} to get_reading_streak.php; a JSON value that is not an object gives "সার্ভার থেকে সঠিক
  // উত্তর আসেনি।", anything else failing the connection message.
  static QCoro::Task<ApiReply> get();
};
