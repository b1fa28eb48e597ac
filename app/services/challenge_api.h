#pragma once
// The reader's monthly challenge: finish a number of stories this month. Guests ask nothing; every
// failure is a bare `success` false.
#include <qcoro/qcorotask.h>

#include "services/api_reply.h"

class ChallengeApi {
 public:
  ChallengeApi() = delete;
  static constexpr qint64 kAttemptMs = 20'000;
  // {token} to get_monthly_challenge.php: `target`, `done`, `days_left`, `completed`, `month_name`,
  // `stories`.
  static QCoro::Task<ApiReply> get();
};
