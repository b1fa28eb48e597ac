#include "core/ui/paged_load.h"

#include "core/ui/page_guard.h"
#include "core/ui/scroll_list.h"

PagedLoad::PagedLoad(QObject* owner, Hooks hooks, QString failText)
    : QObject(owner), failText_(std::move(failText)), hooks_(std::move(hooks)) {}

void PagedLoad::attach(ScrollList* list, int threshold) {
  list_ = list;
  list->setPaging(threshold, [this]() { return next(); });
  connect(list, &ScrollList::offsetChanged, this, &PagedLoad::scrolled);
}

void PagedLoad::scrolled(int offset) {
  // Only a scroll towards the end asks for a failed page again: the list's own moves (a rebuild, a
  // shorter content pulling the offset back) do not, or a failing page would be asked for forever.
  const bool towardsEnd = offset > lastOffset_;
  if (rebuilding_) return;
  lastOffset_ = offset;
  if (!pagingPaused_ || !towardsEnd) return;
  pagingPaused_ = false;
  syncPaging();
}

bool PagedLoad::mayPage() const {
  return hasMore_ && !loading_ && !loadingMore_ && !resetting_ && !pagingPaused_;
}

void PagedLoad::syncPaging() {
  if (list_) list_->setHasMore(mayPage());
}

void PagedLoad::rebuild() {
  if (!list_) return;
  rebuilding_ = true;
  hooks_.show();
  rebuilding_ = false;
  if (list_) lastOffset_ = list_->offset();
}

QCoro::Task<bool> PagedLoad::next() {
  if (!mayPage()) co_return false;
  const PageGuard guard(this);
  co_await load(false);
  if (!guard.alive()) co_return false;
  co_return mayPage();
}

QCoro::Task<> PagedLoad::load(bool reset, bool spinner) {
  const PageGuard guard = PageGuard::newLoad(this, seq_);
  if (reset) {
    // A next page asked while page 0 reloads would drop the reload's reply and add to the old list.
    resetting_ = true;
    if (spinner) {
      loading_ = true;
      error_ = false;
    }
  } else {
    loadingMore_ = true;
  }
  syncPaging();
  // A quiet reload shows nothing new until its reply.
  if (!reset || spinner) rebuild();
  const qint64 asked = reset ? 0 : page_ + 1;
  QCoro::Task<ApiReply> call = hooks_.fetch(asked);
  const ApiReply reply = co_await std::move(call);
  if (!guard) co_return;
  if (reset) resetting_ = false;
  if (reply.success()) {
    QList<Json> fresh;
    for (const Json& e : asList(reply["items"]))
      if (e.is_object()) fresh << e;
    hooks_.take(reply, fresh, reset);
    page_ = asked;
    hasMore_ = PagedReply(reply).hasMore();
    loading_ = loadingMore_ = error_ = false;
    syncPaging();
    rebuild();
    if (hooks_.loaded) hooks_.loaded(fresh);
    co_return;
  }
  loading_ = loadingMore_ = false;
  error_ = hooks_.empty();
  // A failed next page keeps has-more; the next scroll towards the end asks again.
  if (!reset) pagingPaused_ = true;
  syncPaging();
  rebuild();
  const QString message = reply.message();
  if (hooks_.failed) hooks_.failed(message.isEmpty() ? failText_ : message);
}
