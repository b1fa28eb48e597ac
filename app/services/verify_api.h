#pragma once
// The staff's verified-writer list. A reply that is not a JSON object gives
// "সার্ভার থেকে সঠিক উত্তর আসেনি।"; any other failure the offline failure reply.
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "services/api_reply.h"

class VerifyApi {
 public:
  VerifyApi() = delete;
  // `total`, `verified` and `writers`; filter is "all", "verified" or "unverified", q a name or
  // e-mail fragment (may be empty), passed trimmed.
  static QCoro::Task<ApiReply> writers(QString filter, QString q);
  // Gives or takes the writer's blue tick; `is_verified` goes as a JSON boolean.
  static QCoro::Task<ApiReply> setVerified(qint64 userId, bool verified);

  // Posts the token followed by every key of `keys` to the script. Never throws.
  static QCoro::Task<ApiReply> _post(QString script, Json keys);
};
