#pragma once
// Client of the catalogue's browse endpoints.
#include <QString>

#include <qcoro/qcorotask.h>

#include "services/api_reply.h"

// Named parameters of BrowseApi::getBrowseBooks.
struct BrowseBooksQuery {
  bool audioOnly = false;
  bool exclusiveOnly = false;
  int offset = 0;
  QString tag{};
  qint64 taxCategoryId = 0;
};

class BrowseApi {
 public:
  BrowseApi() = delete;
  // One page of books of a mode ("new", "top_rated", "budget", "weekly", "free", "bestseller").
  // The reply object as it came (`stories`, `has_more`), or the failure reply.
  static QCoro::Task<ApiReply> getBrowseBooks(QString mode, BrowseBooksQuery query = {});

  // The body sent by getBrowseBooks: `token` first, then the fixed keys and the optional ones.
  static Json browseBooksBody(const QString& mode, const BrowseBooksQuery& query);
};
