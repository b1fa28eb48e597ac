#pragma once
// What a page tells the person after a reply.
#include <QString>

#include "services/api_reply.h"

// The reply's message, or `fallback` when it has none.
inline QString messageOr(const ApiReply& reply, const QString& fallback) {
  const QString m = reply.message();
  return m.isEmpty() ? fallback : m;
}
