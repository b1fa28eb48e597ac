#pragma once
// The writer's audience traffic: here, removing a comment from one of the writer's stories.
#include <qcoro/qcorotask.h>

#include "services/api_reply.h"

class WriterAnalyticsApi {
 public:
  // Removes the comment with its replies; `success` and `message` are what callers read.
  static QCoro::Task<ApiReply> deleteComment(qint64 commentId, QString reason = {});
};
