#pragma once
// The signed-in writer's followers.
#include <qcoro/qcorotask.h>

#include "services/api_reply.h"

class FollowersApi {
 public:
  FollowersApi() = delete;
  // `success`, `total` and `followers` (objects with `name`, `age_sec`, `picture_url`). A reply that
  // is not an object gives "সার্ভার থেকে সঠিক উত্তর আসেনি।".
  static QCoro::Task<ApiReply> myFollowers();
};
