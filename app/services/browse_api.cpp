/*
 * Talks to the catalogue's browse endpoints and holds what the pages share between calls. Requests
 * carry the session token in the body, and getLayout and getCounts also keep their last good
 * reply. A Feed asks getBrowseBooks for a page, appends the rows it does not show yet and hands
 * the page to BrowseSaved::absorb, so bookmark state arrives with ordinary rows as well as through
 * seed and _toggle. During an await the feed may close or the reader may change, so load and seed
 * check again before they write.
 */
#include "browse_api.h"

#include <QMetaObject>
#include <QPointer>

#include "core/clock.h"
#include "services/api_service.h"
#include "services/session.h"

qint64 browseIdOf(const Json& row) { return wholeNumberOf(json::at(row, "id")); }

// ---- BrowseApi ----

QCoro::Task<ApiReply> BrowseApi::_post(QString endpoint, Json params) {
  co_return co_await apiPost(endpoint, tokenBody(params));
}

Json BrowseApi::browseBooksBody(const QString& mode, const BrowseBooksQuery& query) {
  Json body = tokenBody();
  body["mode"] = json::of(mode);
  body["genre"] = "";
  body["sub_genres"] = Json::array();
  body["category_id"] = 0;
  body["exclusive_only"] = query.exclusiveOnly;
  body["offset"] = query.offset;
  // The optional filters are left out of the body when unset, unlike the fixed keys above, which
  // go out even when empty or 0.
  if (query.taxCategoryId > 0) body["tax_category_id"] = query.taxCategoryId;
  if (!query.tag.isEmpty()) body["tag"] = json::of(query.tag);
  if (query.audioOnly) body["audio_only"] = true;
  return body;
}

QCoro::Task<ApiReply> BrowseApi::getBrowseBooks(QString mode, BrowseBooksQuery query) {
  co_return co_await apiPost(QStringLiteral("get_browse_books.php"), browseBooksBody(mode, query));
}

QCoro::Task<ApiReply> BrowseApi::getLayout() {
  ApiReply r = co_await _post(QStringLiteral("get_browse_layout.php"), Json::object());
  if (r.success()) lastLayout = r.data;
  co_return r;
}

// Ages are compared in whole seconds: at 119,999 ms the age is 119 and the rows come from memory,
// at 120,000 ms it is 120 and the service is asked.
QCoro::Task<Json> BrowseApi::getCounts() {
  // A steady clock: a wall clock set back would keep old rows fresh for as long.
  if (countRows && countsAt && countsEpoch == Clock::epoch() &&
      (Clock::steadyMs() - *countsAt) / 1000 < kCountsFreshMs / 1000)
    co_return Json(*countRows);  // a copy: co_return moves from an lvalue
  const ApiReply r = co_await _post(QStringLiteral("get_category_counts.php"), Json::object());
  const Json& rows = r["rows"];
  if (r.success() && rows.is_array()) {
    Json kept = Json::array();
    for (const Json& row : rows) kept.push_back(row);
    countRows = std::move(kept);
    countsAt = Clock::steadyMs();
    countsEpoch = Clock::epoch();
  }
  co_return countRows ? Json(*countRows) : Json::array();
}

QCoro::Task<ApiReply> BrowseApi::getStories(QString genre, int offset) {
  Json p = Json::object();
  p["genre"] = json::of(genre);
  p["sub_genres"] = Json::array();
  p["offset"] = offset;
  co_return co_await _post(QStringLiteral("get_stories_by_genre.php"), std::move(p));
}

QCoro::Task<ApiReply> BrowseApi::setExclusive(qint64 storyId, bool exclusive) {
  Json p = Json::object();
  p["story_id"] = storyId;
  p["exclusive"] = exclusive;
  co_return co_await _post(QStringLiteral("set_story_exclusive.php"), std::move(p));
}

void BrowseApi::resetForTests() {
  lastLayout.reset();
  countRows.reset();
  countsAt.reset();
  countsEpoch = 0;
}

// ---- Feed ----

Feed::Feed(QString mode, FeedQuery query, QObject* parent)
    : QObject(parent), mode_(std::move(mode)), query_(std::move(query)) {}

void Feed::notify() {
  if (!disposed_) emit changed();
}

void Feed::ensureStarted() {
  if (started_) return;
  started_ = true;
  // The queued call runs from the event loop, and Qt drops it if the feed is destroyed first.
  // started_ is already set, so a second call before then queues nothing more.
  QMetaObject::invokeMethod(
      this, [this]() { load(true); }, Qt::QueuedConnection);
}

QCoro::Task<> Feed::load(bool reset) {
  if (loading_ || disposed_) co_return;
  if (!reset && !hasMore_) co_return;
  loading_ = true;
  started_ = true;
  if (reset) failed_ = false;
  notify();

  BrowseBooksQuery q;
  q.exclusiveOnly = query_.exclusiveOnly;
  // The offset is the number of rows kept, not received: with 20 shown and a page of 20 that
  // repeats 3 of them, 37 are kept and the next request starts at 37.
  q.offset = reset ? 0 : int(items_.size());
  q.tag = query_.tag;
  q.taxCategoryId = query_.taxId;
  q.audioOnly = query_.audioOnly;
  // The feed can be destroyed while the reply is awaited, so no member may be touched after the
  // await until self has been checked.
  QPointer<Feed> self(this);
  const ApiReply r = co_await BrowseApi::getBrowseBooks(mode_, q);
  if (!self || self->disposed_) co_return;

  loading_ = false;
  loaded_ = true;
  const Json& stories = r["stories"];
  if (r.success() && stories.is_array()) {
    QList<Json> page;
    for (const Json& s : stories)
      if (s.is_object()) page << s;
    // Old rows stay visible until a good reply is here. They must go before shown is built, or the
    // fresh first page would be filtered against them.
    if (reset) items_.clear();
    // Ids shown before this page: rows repeated within the page itself are all kept.
    std::set<qint64> shown;
    for (const Json& row : items_) shown.insert(browseIdOf(row));
    for (const Json& row : page)
      if (!shown.count(browseIdOf(row))) items_ << row;
    const Json& more = r["has_more"];
    hasMore_ = isTrue(more);
    failed_ = false;
    // The whole page is passed, repeats included, so a row already shown still updates its
    // bookmark.
    BrowseSaved::absorb(page);
  } else {
    // With rows on screen a failure is not flagged; hasMore_ is left alone, so scrolling can try
    // the same page again.
    failed_ = items_.isEmpty();
  }
  notify();
}

void Feed::dispose() {
  disposed_ = true;
  disconnect(this, &Feed::changed, nullptr, nullptr);
}

bool Feed::nearEnd(int remainingBelowPx) {
  // The task is not awaited. It runs up to its first suspension at once, so loading_ is already
  // true when the next scroll event arrives.
  if (remainingBelowPx < kNearEndPx && hasMore_ && started_ && !loading_ && !disposed_) load(false);
  return false;
}

// ---- BrowseSaved ----

void BrowseSaved::resetForTests() {
  ids.clear();
  version.set(0);
  seeded = false;
  seededFor.clear();
}

QCoro::Task<> BrowseSaved::seed() {
  if (!isSignedIn()) {
    // A guest keeps nobody's bookmarks.
    if (seeded) {
      // Dropping the flag also makes a seed still waiting for its reply discard it, and lets the
      // same reader seed again after signing back in.
      seeded = false;
      seededFor.clear();
      if (!ids.empty()) {
        ids.clear();
        version.set(version.value() + 1);
      }
    }
    co_return;
  }
  const QString user = sessionUserKey();
  if (seeded && seededFor == user) co_return;
  // Ids gathered before the first seed are kept, since seeded is still false then; only a change
  // of user clears them.
  if (seeded && !ids.empty()) {
    ids.clear();
    version.set(version.value() + 1);
  }
  // Set before the request: two pages opening together seed once; a failure is not repeated.
  seeded = true;
  seededFor = user;
  const ApiReply r = co_await ApiService::getMyLists();
  if (!seeded || seededFor != user) co_return;  // someone else signed in meanwhile
  const Json& saved = r["saved"];
  if (!r.success() || !saved.is_array()) co_return;
  for (const Json& s : saved)
    if (s.is_object()) ids.insert(browseIdOf(s));
  version.set(version.value() + 1);
}

void BrowseSaved::absorb(const QList<Json>& rows) {
  bool changed = false;
  for (const Json& row : rows) {
    if (!row.is_object() || !row.contains("is_saved")) continue;
    const qint64 id = browseIdOf(row);
    // The insert or erase stands left of ||, because the other way round the first change would
    // short-circuit it for the rows that follow.
    if (truthy(json::at(row, "is_saved")))
      changed = ids.insert(id).second || changed;
    else
      changed = ids.erase(id) > 0 || changed;
  }
  if (changed) version.set(version.value() + 1);
}

QCoro::Task<ApiReply> BrowseSaved::_toggle(qint64 id) {
  if (id <= 0) co_return ApiReply::failure(QString());
  const bool was = ids.count(id) > 0;
  if (was)
    ids.erase(id);
  else
    ids.insert(id);
  version.set(version.value() + 1);

  const ApiReply r = co_await ApiService::toggleSaveStory(id);
  bool savedNow = was;
  if (r.success()) {
    const Json& s = r["saved"];
    savedNow = isTrue(s);
  }
  // The final state is written outright, not flipped back, because absorb or seed may have changed
  // the id during the request.
  if (savedNow)
    ids.insert(id);
  else
    ids.erase(id);
  version.set(version.value() + 1);
  co_return r;
}
