#pragma once
// The writer studio's author lists.
#include <qcoro/qcorotask.h>

#include "services/api_reply.h"

// Named parameters of StoryExtraApi::getAuthors.
struct AuthorsQuery {
  int offset = 0;
  bool pdOnly = false;
};

class StoryExtraApi {
 public:
  StoryExtraApi() = delete;
  // A page of authors (`authors`, `has_more`), or the failure reply.
  static QCoro::Task<ApiReply> getAuthors(int limit, AuthorsQuery query = {});
};
