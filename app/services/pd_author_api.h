#pragma once
// Public-domain authors: classic writers without an account, whom staff manage and in whose name
// stories are submitted. A record (`id`, `name`, `bio`, `lifespan`, `is_verified`,
// `profile_picture_url`, `story_count`, `approved_count`) travels exactly as the service sent it.
#include <QString>

#include <qcoro/qcorotask.h>

#include "services/api_reply.h"

class PdAuthorApi {
 public:
  PdAuthorApi() = delete;
  // One page of authors whose name matches q (all for an empty q), from `offset` rows on:
  // `authors`, `has_more`, `total`. Any failure, a reply that is no JSON object included, gives the
  // failure reply.
  static QCoro::Task<ApiReply> list(QString q, qint64 offset = 0);

  // A record's `id` read from its text form; absent or not a whole number gives 0 (not stored yet).
  static qint64 idOf(const Json& record);
};
