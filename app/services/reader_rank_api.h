#pragma once
// The reading-time leaderboard of one day, week or month.
#include <qcoro/qcorotask.h>

#include "services/api_reply.h"

class ReaderRankApi {
 public:
  ReaderRankApi() = delete;
  // The board of a period ("day", "week" or "month"); offset counts periods back (0 the current,
  // −1 the one before). A reply that is not an object gives "সার্ভার থেকে সঠিক উত্তর আসেনি।".
  static QCoro::Task<ApiReply> getRank(QString period, int offset = 0);
};
