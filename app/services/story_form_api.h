#pragma once
// The writer studio's story traffic: here, a comment or review with its star rating.
#include <optional>

#include <qcoro/qcorotask.h>

#include "services/api_reply.h"

class StoryFormApi {
 public:
  // A review (rating 1..5), a plain comment (rating 0) or a reply under parentId; the reply's
  // `success` and `message` are what callers read.
  static QCoro::Task<ApiReply> addCommentWithRating(QString text, std::optional<qint64> parentId,
                                                    qint64 rating, qint64 storyId);
};
