/*
 * Shows one tab of episode rows and keeps it in step with paged replies and with the workspace
 * opened from a row. Replies and workspace results change rows_, and the widgets are then built
 * again from rows_ and the state flags. A reload rebuilds the whole list, while a next page swaps
 * the tail section for new cards and a new tail. The three load flags decide what is drawn and
 * whether scrolling may ask for more, so they are set before the drawing starts. Code that resumes
 * after an await checks its guard before it touches the members.
 */
#include "screens/review/review_tab_list.h"

#include <QLabel>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "core/ui/busy_arc.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/page_guard.h"
#include "core/ui/scroll_list.h"
#include "screens/review/editor_task_parts.h"
#include "screens/review/review_detail_screen.h"
#include "screens/review/review_list_parts.h"
#include "services/review_episode.h"
#include "services/session.h"
#include "services/workflow_api.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/review/rv_time.h"
#include "core/ui/toast.h"
#include "core/json_fields.h"

namespace {
// The keys a returned row refreshes on the row of the list.
const char* const kReturnedKeys[] = {
    "pricing_type",       "book_price",       "is_single_sale",     "genre",
    "sub_genre",          "story_type",       "story_title",        "writer_change_note",
    "episode_status",     "workflow_stage",   "editor_done",        "episode_review_comment",
    "word_count",         "writer_edited_at", "last_review_at",     "last_review_by",
    "last_review_action", "stage_since",      "back_to_review_at",  "writer_days_left",
    "writer_deadline_at", "revision_paused",  "revision_pause_note"};

// Empty when nobody is signed in, so lockedByOther() then counts a named lock with a holder id as
// someone else's.
QString myId() { return sessionUser ? asText(json::at(sessionUser->data, "id")) : QString(); }
}  // namespace

// loading_ starts out true, so the rebuild() here draws the placeholders. The request itself waits
// for the first showEvent().
ReviewTabList::ReviewTabList(const RvColors& colors, QString tab, QString search, int refresh,
                             Actions actions, HeaderFn header, QWidget* parent)
    : QWidget(parent),
      colors_(colors),
      tab_(std::move(tab)),
      search_(std::move(search)),
      refresh_(refresh),
      actions_(std::move(actions)),
      header_(std::move(header)),
      list_(new ScrollList) {
  setObjectName(QStringLiteral("review_tab_") + tab_);
  setAttribute(Qt::WA_TranslucentBackground);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  list_->setObjectName(QStringLiteral("tabList"));
  list_->setIndicatorColour(colors_.accent());
  // Pulling to refresh hands the list the task of a quiet reload: the present rows stay on screen
  // until the reply is in.
  list_->setOnRefresh([this]() { return _load(true, false); });
  connect(list_, &ScrollList::offsetChanged, this, [this](int) { onScroll(); });
  lay->addWidget(list_);
  rebuild();
}

// A widget is shown again each time its tab comes back, so started_ limits this load to the first
// time.
void ReviewTabList::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (started_) return;
  started_ = true;
  _load(true);
}

// A changed search takes the new refresh number along with it. When both change in one call, a
// single load runs, and a later call with the same number starts nothing.
void ReviewTabList::setInputs(const QString& search, int refresh) {
  if (search != search_) {
    search_ = search;
    refresh_ = refresh;
    _load(true);
  } else if (refresh != refresh_) {
    refresh_ = refresh;
    _load(true, false);
  }
}

// The holder's name tells whether there is a lock at all, the id whose it is. A row with an empty
// name counts as free even if an id is still set.
bool ReviewTabList::lockedByOther(const Json& row, const QString& kind) {
  const bool edit = kind == QLatin1String("edit");
  const QString holder = asText(json::at(row, edit ? "edit_locked_by" : "review_locked_by"));
  if (holder.isEmpty()) return false;
  return asText(json::at(row, edit ? "edit_locked_by_id" : "review_locked_by_id")) != myId();
}

// Each call takes a new number from loadSeq_, which closes the guard of the load before it. For a
// next page, appendCards() is given the row count, so it adds no card and just replaces the tail
// with one that has the spinner.
QCoro::Task<> ReviewTabList::_load(bool reset, bool placeholders) {
  const PageGuard guard = PageGuard::newLoad(this, loadSeq_);
  if (!reset) {
    loadingMore_ = true;
    appendCards(int(rows_.size()));
  } else {
    // No next page may start while the list reloads from its first page: it would be appended to
    // the rows the reload is about to replace.
    reloading_ = true;
    if (placeholders) {
      loading_ = true;
      error_ = false;
      rebuild();
    }
  }
  // Pages count from 0, and page_ moves on only after a successful reply. With page_ at 2 a next
  // load asks for 3; if that fails, page_ is still 2 and the next scroll near the end asks for 3
  // again.
  const qint64 page = reset ? 0 : page_ + 1;
  // Named before the await: g++ 12 can free a conditional's temporary inside a co_await expression.
  const QString filter = tab_ == rv::kApproved ? filter_ : QString();
  const ApiReply reply = co_await WorkflowApi::getReviewList(page, tab_, search_, filter);
  if (!guard.open()) co_return;  // gone, left the stack, or a newer load owns the list
  reloading_ = false;
  if (reply.success()) {
    QList<Json> fresh = objectsOf(reply["episodes"]);
    QMap<QString, qint64> counts;
    const Json& c = asMap(reply["counts"]);
    for (auto it = c.begin(); it != c.end(); ++it)
      counts.insert(QString::fromStdString(it.key()), asInt(it.value()));
    // Index of the first new card: with 20 rows held and 20 more arriving, the cards 20 to 39 are
    // built and the earlier ones stay untouched.
    const int before = reset ? 0 : int(rows_.size());
    if (reset) rows_.clear();
    rows_ << fresh;
    page_ = page;
    hasMore_ = isTrue(reply["has_more"]);
    // The catalogue is replaced by first pages alone, and a reply without it keeps the one already
    // held.
    if (reset && reply["published"].is_object()) published_ = reply["published"];
    if (const QString now = asText(reply["now_bd"]); !now.isEmpty()) serverNow_ = now;
    // Read before the flags are cleared. After placeholders the list starts at the top; after a
    // quiet reload the user stays at the same offset.
    const bool wasLoading = loading_;
    loading_ = loadingMore_ = error_ = false;
    if (reset) {
      rebuildAt(wasLoading ? 0 : list_->offset());
    } else {
      appendCards(before);
    }
    if (actions_.counts) actions_.counts(counts);
  } else {
    loading_ = loadingMore_ = false;
    // rows_ is left as it was on failure, so the error view appears only if there is nothing else
    // to show. Otherwise the former rows are drawn again and the toast alone reports the failure.
    error_ = rows_.isEmpty();
    // A failed next page only takes its spinner away: the rows stay as they are.
    if (reset)
      rebuildAt(list_->offset());
    else
      appendCards(int(rows_.size()));
    const QString message = reply.message();
    pages::_toast(this, message.isEmpty() ? kLoadFailed : message, {.whileOpen = false});
  }
}

void ReviewTabList::onScroll() {
  // Offsets that move while the list is rebuilt are not the user's scrolling.
  if (building_ || !hasMore_ || loading_ || loadingMore_ || reloading_) return;
  // With a maximum of 2000 the next page is asked for beyond offset 1700. If the maximum is below
  // 300, offset 0 already qualifies.
  const int maxOffset = list_->verticalScrollBar()->maximum();
  if (list_->offset() > maxOffset - kPagingPx) _load(false);
}

// The rows of the old filter stay visible until the reply replaces them. Choosing the current
// filter again sends no request.
void ReviewTabList::_setFilter(const QString& key) {
  if (key == filter_) return;
  filter_ = key;
  _load(true, false);
}

// The row is taken by value because the coroutine waits while the workspace is open, and a reload
// may replace rows_ in that time.
QCoro::Task<> ReviewTabList::_open(Json row) {
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  const PageGuard guard(this);
  const QVariant result = co_await nav->push(new ReviewDetailScreen(row));
  if (!guard.open()) co_return;
  _applyReturn(row, reviewResultOf(result));
}

// Runs without a result too, since the lock has to be cleared however the workspace was closed.
// The lock is matched by story, so it clears on all rows of that story, while a returned episode
// is matched by its own id.
void ReviewTabList::_applyReturn(const Json& opened, const std::optional<Json>& result) {
  const QString story = asText(json::at(opened, "story_id"));
  const QString me = myId();
  // The user's own review lock went with the closed workspace.
  for (Json& r : rows_)
    if (asText(json::at(r, "story_id")) == story && asText(json::at(r, "review_locked_by_id")) == me) {
      r["review_locked_by"] = "";
      r["review_locked_by_id"] = 0;
    }
  if (result && result->is_object()) {
    const Json& back = *result;
    if (back.contains("deleted_story_id")) {
      const QString gone = asText(back["deleted_story_id"]);
      // A story can have several episode rows here, and they all go at once.
      rows_.erase(std::remove_if(rows_.begin(), rows_.end(),
                                 [&gone](const Json& r) { return asText(json::at(r, "story_id")) == gone; }),
                  rows_.end());
      if (actions_.deleted) actions_.deleted();
    } else {
      const QString to = tabKeyFor(back);
      const QString id = asText(json::at(back, "episode_id"));
      // Looked up by id, not by a remembered position: the rows may have been reloaded since the
      // tap, and the episode may no longer be among them.
      const auto it = std::find_if(rows_.begin(), rows_.end(),
                                   [&id](const Json& r) { return asText(json::at(r, "episode_id")) == id; });
      if (to == tab_) {
        if (it != rows_.end()) {
          // Keys absent from the result keep their old value on the row.
          for (const char* key : kReturnedKeys)
            if (back.contains(key)) (*it)[key] = back[key];
          // Blank content leaves the old preview standing. Longer text is cut, so 500 characters
          // become the first 160.
          if (const QString content = asText(json::at(back, "content")).trimmed(); !content.isEmpty())
            (*it)["content_preview"] = json::of(content.left(kPreviewChars));
        }
      } else {
        // The row is gone before moved() is called, and the call is made even if this list did not
        // hold the row.
        if (it != rows_.end()) rows_.erase(it);
        if (actions_.moved) actions_.moved(tab_, to);
      }
    }
  }
  rebuildAt(list_->offset());
}

QList<QWidget*> ReviewTabList::cards() const {
  QList<QWidget*> out = list_->findChildren<QWidget*>(QStringLiteral("rowCard"));
  // Cards of a retired build are hidden until they are deleted.
  out.erase(std::remove_if(out.begin(), out.end(), [this](QWidget* w) { return !w->isVisibleTo(list_); }),
            out.end());
  // Sorted by the index that card() stored, so the result does not depend on the order of the
  // child widgets.
  std::sort(out.begin(), out.end(), [](QWidget* a, QWidget* b) {
    return a->property("rowIndex").toInt() < b->property("rowIndex").toInt();
  });
  return out;
}

// ---- building ---------------------------------------------------------------------------------------

QWidget* ReviewTabList::padded(QWidget* w, int top) const {
  auto* box = new QWidget;
  box->setAttribute(Qt::WA_TranslucentBackground);
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(16, top, 16, 0);
  l->addWidget(w);
  return editorCentred(box, kMaxWidth);
}

// The card keeps its own copy of the row and the lock state of this moment, so a change in rows_
// shows only after a rebuild. The number passed to LuxRise stops at 6: index 3 gives 3, index 20
// gives 6.
QWidget* ReviewTabList::card(const Json& row, int index) {
  QPointer<ReviewTabList> self(this);
  QWidget* c = reviewRowCard(
      colors_, row, tab_, rvNowBd(serverNow_.isEmpty() ? std::nullopt : std::optional(serverNow_)),
      {lockedByOther(row, QStringLiteral("review")), lockedByOther(row, QStringLiteral("edit"))},
      [self, row]() {
        if (self) self->_open(row);
      });
  // Set on the card itself, not on the wrapper returned below, because cards() finds the inner
  // widget by name.
  c->setProperty("rowIndex", index);
  return new LuxRise(c, std::min(index, 6));
}

QWidget* ReviewTabList::emptyPanel() const {
  auto* body = new QWidget;
  body->setAttribute(Qt::WA_TranslucentBackground);
  auto* bl = new QVBoxLayout(body);
  bl->setSpacing(6);
  auto* icon = colourLabel(QStringLiteral("📂"), luxTextFont(34), colors_.text());
  icon->setAlignment(Qt::AlignCenter);
  bl->addWidget(icon);
  QString title;
  // The search text takes precedence when a filter is set as well.
  if (!search_.isEmpty())
    title = QStringLiteral("এই তালিকায় \"") + search_ + QStringLiteral("\" পাওয়া যায়নি");
  else if (!filter_.isEmpty())
    title = QStringLiteral("এই বিভাগে কোনো প্রকাশিত গল্প নেই");
  else
    title = QStringLiteral("এই বিভাগে কোনো গল্প নেই");
  auto* t = colourLabel(title, luxSerif(colors_.text(), 17, {.weight = 800}).font(), colors_.text(), true);
  t->setObjectName(QStringLiteral("emptyTitle"));
  t->setAlignment(Qt::AlignCenter);
  bl->addWidget(t);
  auto* hint = colourLabel(QStringLiteral("অন্য ধাপ দেখুন অথবা খোঁজার লেখা বদলান।"), luxTextFont(13),
                           colors_.textMuted(), true);
  hint->setAlignment(Qt::AlignCenter);
  bl->addWidget(hint);
  auto* panel = new LuxGlass(colors_, body, {.padding = QMargins(20, 26, 20, 26), .radius = 22});
  panel->setObjectName(QStringLiteral("emptyPanel"));
  return panel;
}

// Retrying loads with placeholders, which clears error_ at once; a quiet reload would leave this
// view up until a reply succeeds.
QWidget* ReviewTabList::errorView() {
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("errorView"));
  body->setAttribute(Qt::WA_TranslucentBackground);
  auto* bl = new QVBoxLayout(body);
  bl->setContentsMargins(24, 80, 24, 24);
  bl->setSpacing(10);
  auto* icon = colourLabel(QStringLiteral("📡"), luxTextFont(40), colors_.text());
  icon->setAlignment(Qt::AlignCenter);
  bl->addWidget(icon);
  auto* t = colourLabel(QStringLiteral("তালিকা আনা যায়নি"),
                        luxSerif(colors_.text(), 17, {.weight = 800}).font(), colors_.text());
  t->setAlignment(Qt::AlignCenter);
  bl->addWidget(t);
  QPointer<ReviewTabList> self(this);
  auto* retry = new LuxGradientButton(colors_, QStringLiteral("আবার চেষ্টা করুন"),
                                      {.onTap =
                                           [self]() {
                                             // After the tap: the reload retires this button.
                                             QMetaObject::invokeMethod(
                                                 self, [self]() { self->_load(true); }, Qt::QueuedConnection);
                                           },
                                       .height = 46});
  retry->setObjectName(QStringLiteral("retryButton"));
  retry->setMaximumWidth(260);
  bl->addWidget(retry, 0, Qt::AlignHCenter);
  return body;
}

void ReviewTabList::rebuild() {
  const QScopedValueRollback<bool> building(building_, true);
  list_->clear();
  // Clearing the list makes the old tail index stale. Left in place, it would make appendCards()
  // truncate at a section that no longer exists.
  tailSection_ = -1;
  if (loading_) {
    for (int i = 0; i < 4; ++i) {
      auto* s = new LuxSkeleton(colors_, std::nullopt, 168, 22);
      s->setObjectName(QStringLiteral("skeleton"));
      list_->addWidget(padded(s, 14));
    }
    return;
  }
  if (error_) {
    list_->addWidget(padded(errorView(), 0), true);
    return;
  }
  // The header belongs to the loaded list: not above the placeholders or the error.
  if (header_)
    if (QWidget* h = header_()) list_->addWidget(padded(h, 8));
  if (tab_ == rv::kApproved) {
    QPointer<ReviewTabList> self(this);
    list_->addWidget(padded(reviewPublishedHeader(
                                colors_, published_, {filter_, int(rows_.size()), hasMore_, allCats_},
                                [self](const QString& key) {
                                  if (self) self->_setFilter(key);
                                },
                                [self]() {
                                  // Showing all categories is a local switch: the header is drawn
                                  // again from published_ without a request.
                                  if (!self) return;
                                  self->allCats_ = !self->allCats_;
                                  self->rebuildAt(self->list_->offset());
                                }),
                            10));
  }
  appendCards(0);
}

void ReviewTabList::rebuildAt(int offset) {
  // Held here as well as in rebuild(): the inner rollback restores true, so the offset change
  // below still counts as building and onScroll() ignores it.
  const QScopedValueRollback<bool> building(building_, true);
  rebuild();
  list_->setOffset(offset);
}

void ReviewTabList::appendCards(int from) {
  const QScopedValueRollback<bool> building(building_, true);
  // The tail has to go first, or the new cards would land below it.
  if (tailSection_ >= 0) list_->truncate(tailSection_);
  tailSection_ = -1;
  for (int i = from; i < rows_.size(); ++i) list_->addWidget(padded(card(rows_[i], i), 14));
  addTail();
}

void ReviewTabList::addTail() {
  auto* tail = new QWidget;
  tail->setAttribute(Qt::WA_TranslucentBackground);
  auto* l = new QVBoxLayout(tail);
  l->setContentsMargins(0, 14, 0, 30);
  // An empty list that is fetching a page shows the spinner, not the empty panel. With rows and no
  // fetch the tail is just the space under the last card.
  if (rows_.isEmpty() && !loadingMore_) {
    l->addWidget(padded(emptyPanel(), 0));
  } else if (loadingMore_) {
    auto* spin = new BusyArc(colors_.accent(), 2.5, 20);
    spin->setFixedSize(24, 24);
    spin->setObjectName(QStringLiteral("moreSpinner"));
    l->addWidget(spin, 0, Qt::AlignHCenter);
  }
  // Recorded even for a bare tail, so the next appendCards() knows where to cut.
  tailSection_ = list_->addWidget(tail);
}
