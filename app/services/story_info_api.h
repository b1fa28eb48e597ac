#pragma once
// Changes to a submitted story's information, sent as one multipart form.
#include <QList>
#include <QPair>
#include <QString>

#include <qcoro/qcorotask.h>

#include "services/api_reply.h"

// Text fields in the order they are sent.
using StoryInfoFields = QList<QPair<QString, QString>>;

class StoryInfoApi {
 public:
  StoryInfoApi() = delete;
  // `token` and `story_id`, then the fields in the caller's order, to writer_update_story_info.php,
  // sent once within the studio's upload deadline; the reply (`success`, `message`) or the failure
  // reply.
  static QCoro::Task<ApiReply> update(StoryInfoFields fields, qint64 storyId);
};
