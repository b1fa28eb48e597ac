#pragma once
// The staff side of the line of the day on admin_daily_quotes.php: the programme's overview and
// pause switch, the contributors, the lines and their deletion. It keeps nothing: every call posts
// and answers the reply object; anything else (no answer, no JSON, JSON that is no object) is the
// failure reply with the client's hint. Never throws.
#include <QString>

#include <qcoro/qcorotask.h>

#include "services/api_reply.h"

class AdminQuoteApi {
 public:
  AdminQuoteApi() = delete;

  static QCoro::Task<ApiReply> overview();
  // `paused` is the wanted state.
  static QCoro::Task<ApiReply> setPause(bool paused);
  // Pages count from 0.
  static QCoro::Task<ApiReply> users(int page, QString search);
  // `status` "all", "pending" or "shown"; `userId` 0 lists every user's lines.
  static QCoro::Task<ApiReply> list(QString status, qint64 userId, QString search, int page);
  // The action "delete" (the word is taken in C++).
  static QCoro::Task<ApiReply> deleteQuote(qint64 id);

  // `token` followed by the fields, in their order.
  static QCoro::Task<ApiReply> _post(Json fields);
};
