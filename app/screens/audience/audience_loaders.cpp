/*
 * Runs one service call per load for four page states and puts the reply into their public fields.
 * Each load takes a guard from loadSeq_, sets its flags, emits changed, awaits the operation it
 * was handed, and then checks the guard before touching a field. The guard has to come before the
 * await and the check right after it, because a newer load may have started or the object may be
 * gone by then. A failed reply leaves the data already held in place.
 */
#include "audience_loaders.h"

#include "core/ui/search_pause.h"
#include "core/ui/page_guard.h"
#include "core/json_fields.h"

namespace {
// The reply's own message is preferred, and the caller's text stands in when it gives none.
QString audienceFailure(const ApiReply& r, const QString& fallback) {
  const Json& m = r["message"];
  return asText(m, fallback);
}
}  // namespace

// ---- readers search -------------------------------------------------------------------------------

StoryReadersScreenState::StoryReadersScreenState(Search search, QObject* parent)
    : QObject(parent), search_(std::move(search)) {}

QCoro::Task<> StoryReadersScreenState::_load() {
  const PageGuard guard = PageGuard::newLoad(this, loadSeq_);
  loading = true;
  failed = false;
  emit changed();
  // The text is read at the moment of the call, so typing during the wait does not alter this
  // request.
  const ApiReply r = co_await search_(searchText.trimmed());
  if (!guard) co_return;
  loading = false;
  if (r.success())
    stories = asList(r["stories"]);
  else
    failed = true;
  emit changed();
}

// ---- readers report -------------------------------------------------------------------------------

StoryReadersDetailScreenState::StoryReadersDetailScreenState(qint64 storyId, Report report, QObject* parent)
    : QObject(parent), storyId(storyId), report_(std::move(report)) {}

QCoro::Task<> StoryReadersDetailScreenState::_load() {
  const PageGuard guard = PageGuard::newLoad(this, loadSeq_);
  loading = true;
  error.reset();
  emit changed();
  const ApiReply r = co_await report_(storyId);
  if (!guard) co_return;
  loading = false;
  if (r.success())
    report = r.data;
  else
    error = audienceFailure(r, QStringLiteral("লোড করা যায়নি"));
  emit changed();
}

// ---- verification list ----------------------------------------------------------------------------

WriterVerificationScreenState::WriterVerificationScreenState(Writers writers, QObject* parent)
    : QObject(parent),
      writers_(std::move(writers)),
      pause_(new SearchPause(kSearchPauseMs, this, [this]() { _load(); })) {}

QCoro::Task<> WriterVerificationScreenState::_load(bool quiet) {
  const PageGuard guard = PageGuard::newLoad(this, loadSeq_);
  // A quiet load emits nothing before the reply, so the page redraws once, with the new figures.
  if (!quiet) {
    loading = true;
    error.reset();
    emit changed();
  }
  const ApiReply r = co_await writers_(filter, searchText.trimmed());
  if (!guard) co_return;
  loading = false;
  if (!r.success()) {
    error = audienceFailure(r, QStringLiteral("লোড করা যায়নি।"));
  } else {
    // The counts and the list are taken from one reply, so they belong together.
    total = exactWholeNumberOf(r["total"]);
    verified = exactWholeNumberOf(r["verified"]);
    writers = objectsOf(r["writers"]);
  }
  emit changed();
}

void WriterVerificationScreenState::setFilter(const QString& key) {
  // The filter must be set before _load reads it. The load also takes the current searchText, even
  // if its typing pause is still running.
  filter = key;
  _load();
}

void WriterVerificationScreenState::setSearchText(const QString& text) {
  searchText = text;
  pause_->restart();
}

bool WriterVerificationScreenState::searchPending() const { return pause_->isPending(); }

// ---- one book's comments --------------------------------------------------------------------------

WriterStoryCommentsState::WriterStoryCommentsState(qint64 storyId, bool onlyUnreplied, Fetch fetch,
                                                   QObject* parent)
    : QObject(parent), storyId(storyId), _only(onlyUnreplied), fetch_(std::move(fetch)) {}

QCoro::Task<> WriterStoryCommentsState::_load(bool append) {
  // A further page joins the load now running; a first page starts a new one, which ends it.
  const PageGuard guard = append ? PageGuard::sameLoad(this, loadSeq_) : PageGuard::newLoad(this, loadSeq_);
  if (append) {
    loadingMore = true;
  } else {
    loading = comments.isEmpty();
    error.clear();
  }
  emit changed();
  // The offset is the number of comments held: with 20 in the list, a further page asks from 20.
  const ApiReply r = co_await fetch_(append ? qint64(comments.size()) : 0, _only, storyId);
  if (!guard) co_return;
  // Both flags are cleared, because a further page replaced by a first page returns at the guard
  // and would leave loadingMore set.
  loading = false;
  loadingMore = false;
  if (r.success()) {
    // Clearing waits for a successful reply, so a refresh keeps the old comments in view until
    // then.
    if (!append) comments.clear();
    comments << objectsOf(r["comments"]);
    const Json& m = r["has_more"];
    more = isTrue(m);
  } else if (append) {
    // The comments already shown stay, and so does the button to try again.
    emit pageFailed(audienceFailure(r, QStringLiteral("লোড করা যায়নি")));
  } else {
    error = audienceFailure(r, QStringLiteral("লোড করা যায়নি"));
  }
  emit changed();
}

void WriterStoryCommentsState::_setFilter(bool only) {
  if (only == _only) return;
  _only = only;
  // Emptying the list first makes _load raise the loading flag, which it derives from an empty
  // list.
  comments.clear();
  _load();
}

void WriterStoryCommentsState::dropReply(qint64 replyId) {
  // The loop takes references so that the stored comments themselves change, not copies.
  for (Json& c : comments) {
    Json kept = Json::array();
    for (const Json& r : asList(json::at(c, "replies")))
      if (asInt(json::at(r, "id")) != replyId) kept.push_back(r);
    c["replies"] = std::move(kept);
  }
  emit changed();
}

void WriterStoryCommentsState::dropComment(qint64 commentId) {
  comments.removeIf([commentId](const Json& c) { return asInt(json::at(c, "id")) == commentId; });
  emit changed();
}
