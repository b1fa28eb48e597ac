#include "browse_api.h"

#include "services/session.h"

Json BrowseApi::browseBooksBody(const QString& mode, const BrowseBooksQuery& query) {
  Json body = tokenBody();
  body["mode"] = json::of(mode);
  body["genre"] = "";
  body["sub_genres"] = Json::array();
  body["category_id"] = 0;
  body["exclusive_only"] = query.exclusiveOnly;
  body["offset"] = query.offset;
  if (query.taxCategoryId > 0) body["tax_category_id"] = query.taxCategoryId;
  if (!query.tag.isEmpty()) body["tag"] = json::of(query.tag);
  if (query.audioOnly) body["audio_only"] = true;
  return body;
}

QCoro::Task<ApiReply> BrowseApi::getBrowseBooks(QString mode, BrowseBooksQuery query) {
  co_return co_await apiPost(QStringLiteral("get_browse_books.php"), browseBooksBody(mode, query));
}
