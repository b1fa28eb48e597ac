#pragma once
// The writer's reply to a reviewer's revision request, left when resubmitting an episode.
#include <QString>

#include <qcoro/qcorotask.h>

#include "services/api_reply.h"

class RevisionNotesApi {
 public:
  RevisionNotesApi() = delete;
  // writer_revision_reply.php {token, episode_id, reply (trimmed)}: the reply object, or
  // {success: false, message: "সংযোগ করা যাচ্ছে না।" + netErrorHint} on any failure.
  static QCoro::Task<ApiReply> reply(qint64 episodeId, QString text);
};
