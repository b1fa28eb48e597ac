#pragma once
// The reader's lines service: the daily line's reactions go through the one post every call of it
// shares.
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "services/api_reply.h"

class QuoteApi {
 public:
  // Sets, moves or (with an empty reaction) takes back the member's reaction to a daily line.
  // Reply: `success`, `reactions` (counts by key), `my_reaction`, `message`.
  static QCoro::Task<ApiReply> reactToQuote(qint64 quoteId, QString reaction);

  // Posts the token followed by every key of `keys` to the endpoint. The decoded reply when it is
  // a JSON object, whatever the HTTP status; otherwise the failure reply. Never throws.
  static QCoro::Task<ApiReply> _post(QString endpoint, Json keys);
};
