#pragma once
// The staff's who-read-it report: story search and one story's readers, both at one script.
// Any failure (a reply that is not a JSON object included) is the offline failure reply.
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "services/api_reply.h"

class StoryReadersApi {
 public:
  StoryReadersApi() = delete;
  // `stories`; the caller passes the search words trimmed (the first load sends "").
  static QCoro::Task<ApiReply> searchStories(QString q);
  // The whole reply is the report: `story`, `summary`, `viewers`, `openers`, `engagers`, `buyers`,
  // `episodes`.
  static QCoro::Task<ApiReply> storyReport(qint64 storyId);

  // Posts the token followed by every key of `keys` to get_story_readers.php. Never throws.
  static QCoro::Task<ApiReply> _post(Json keys);
};
