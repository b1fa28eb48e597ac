/*
 * Finds the story a part belongs to and gets the book to read, trying local sources before the
 * network. `findStory` turns a part id into a story id, which `open` then needs. `open` falls back
 * step by step, and fetched books stay in a small cache shared by the whole run.
 */
#include "reader_books.h"

#include "services/api_service.h"
#include "services/book_api.h"
#include "services/download_service.h"
#include "services/session.h"

bool ReaderBooks::holdsPart(const Json& book, qint64 partId) {
  for (const Json& p : asList(json::at(book, "parts"))) {
    // A part may carry its id as `id` or, when that is absent or null, as `episode_id`.
    const Json& id = json::at(p, "id");
    if (wholeNumberOf(id.is_null() ? json::at(p, "episode_id") : id) == partId) return true;
  }
  return false;
}

QCoro::Task<ReaderBookAnswer> ReaderBooks::findStory(qint64 partId) {
  ReaderBookAnswer a;
  // The answer starts as "not found", so each successful exit has to clear the message.
  a.message = kNoStory;
  if (partId <= 0) co_return a;
  // The offline index must be loaded before `books` is searched, or saved books would be missed.
  co_await DownloadService::load();
  for (const DownloadedBook& b : DownloadService::books.value()) {
    for (const Json& id : asList(json::at(b.entry, "part_ids"))) {
      if (wholeNumberOf(id) == partId && b.id() > 0) {
        a.ok = true;
        a.storyId = b.id();
        a.message.clear();
        co_return a;
      }
    }
  }
  const ApiReply r = co_await ApiService::getContinueReading();
  if (!r.success()) {
    a.message = r.message();
    co_return a;
  }
  for (const Json& item : asList(r["items"])) {
    if (wholeNumberOf(json::at(item, "next_episode_id")) != partId) continue;
    const qint64 sid = wholeNumberOf(json::at(item, "story_id"));
    if (sid <= 0) continue;
    a.ok = true;
    a.storyId = sid;
    a.message.clear();
    co_return a;
  }
  co_return a;
}

QCoro::Task<ReaderBookAnswer> ReaderBooks::open(qint64 storyId, qint64 partId) {
  ReaderBookAnswer a;
  a.storyId = storyId;
  if (storyId <= 0) {
    a.message = kNoStory;
    co_return a;
  }
  // Read before any wait, so a fetched book is filed under the user who asked for it.
  const QString user = sessionUserKey();
  const std::optional<Json> copy = DownloadService::readBook(storyId);
  if (copy && (partId == 0 || holdsPart(*copy, partId))) {
    a.ok = true;
    a.book = *copy;
    a.fromCopy = true;
    co_return a;
  }
  for (const Cached& c : _cache) {
    if (c.userKey == user && c.storyId == storyId) {
      a.ok = true;
      a.book = c.book;
      co_return a;
    }
  }
  const ApiReply r = co_await BookApi::download(storyId);
  if (r.success() && r["story"].is_object() && r["parts"].is_array()) {
    // Another `open` of the same story may have finished during the wait; removing its entry keeps
    // one per user and story. With A, B and C held, adding D then drops A.
    std::erase_if(_cache, [&](const Cached& c) { return c.userKey == user && c.storyId == storyId; });
    _cache.push_back({user, storyId, r.data});
    while (_cache.size() > size_t(kCacheSize)) _cache.pop_front();
    a.ok = true;
    a.book = r.data;
    co_return a;
  }
  if (copy) {
    // Offline with a copy that lacks the part: the copy still reads.
    a.ok = true;
    a.book = *copy;
    a.fromCopy = true;
    co_return a;
  }
  // Reached only when `readBook` gave nothing and the service gave no usable book.
  if (DownloadService::isDownloaded(Json(storyId))) {
    // Listed as saved yet unreadable: the copy is at fault, not the connection.
    a.damaged = true;
    a.message = kDamaged;
    co_return a;
  }
  a.message = r.message().trimmed().isEmpty() ? ApiReply::offlineMessage() : r.message();
  co_return a;
}
