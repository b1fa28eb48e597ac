/*
 * Fetches one page of authors for the session's token, sending `pd_only` only when it is asked
 * for.
 */
#include "story_extra_api.h"

#include "services/session.h"

QCoro::Task<ApiReply> StoryExtraApi::getAuthors(int limit, AuthorsQuery query) {
  Json body = tokenBody();
  body["limit"] = limit;
  body["offset"] = query.offset;
  if (query.pdOnly) body["pd_only"] = true;
  co_return co_await apiPost(QStringLiteral("get_authors.php"), std::move(body));
}
