#pragma once
// Two small live signals of the platform: how many readers are reading now and today, and who is
// writing a review at this moment. The service keeps the presence state; the client only reports
// and asks.
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "services/api_reply.h"

class LiveApi {
 public:
  // Shortest gap between two typing reports, in whole seconds.
  static constexpr qint64 kPingGapSeconds = 8;

  // {"now", "today", "faces"}; callers use it only when `success` is exactly true.
  static QCoro::Task<ApiReply> readers();
  // {"typing": [{"name", "story_title"}], "count"}.
  static QCoro::Task<ApiReply> typingList();
  // Reports that the signed-in user is writing a review of the story; at most one report per
  // 8 seconds whatever the story, nothing for guests or ids below 1.
  static QCoro::Task<> typingPing(qint64 storyId);
  // Reports that the user stopped writing; the next ping goes out at once. Nothing for guests.
  static QCoro::Task<> typingStop();

  // Posts the token followed by `keys` to the endpoint. The decoded reply when it is a JSON
  // object, whatever the HTTP status; otherwise {"success": false}. Never throws.
  static QCoro::Task<ApiReply> _post(QString endpoint, Json keys);

  // Time of the last typing report sent (ms since the epoch); 0 lets the next one go out.
  static qint64 _lastPing;
};
