/*
 * Runs one episode's review page from opening to closing: it takes the review lock when the rules
 * ask for one, fetches the full row, merges it into the page's own copy and draws from that copy.
 * A tab switch, a load result, a lost lock or a crossed width ends in build(), which clears the
 * content and lays it out again in one column or two panes, while the pricing fields, the
 * manuscript box and the summary box are moved aside and reused. Requests are coroutines, so they
 * check a PageGuard after a wait before touching the page.
 */
#include "screens/review/review_detail_parts.h"
#include "screens/review/review_detail_screen.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "core/ui/follow_theme.h"
#include "core/bn_text.h"
#include "core/ui/busy_arc.h"
#include "core/ui/layouts.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/page_routes.h"
#include "core/ui/rebuild_keep.h"
#include "screens/review/editor_task_parts.h"
#include "screens/review/review_detail_actions.h"
#include "screens/review/review_detail_pricing.h"
#include "screens/review/review_detail_panes.h"
#include "screens/review/story_lock_helper.h"
#include "services/review_episode.h"
#include "services/workflow_api.h"
#include "widgets/colour_label.h"
#include "widgets/community/social_summary_box.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/review/review_ui.h"
#include "widgets/review/rv_widgets.h"
#include "widgets/busy_layer.h"
#include "widgets/studio/story_info_card.h"
#include "widgets/workflow/workflow_widgets.h"
#include "core/ui/toast.h"

namespace {
// The busy ring's accent: violet on the dark look, a deeper indigo on the light one.
QColor reviewBusyAccent(bool dark) { return QColor::fromRgba(dark ? 0xFF8B7CFF : 0xFF5B4BFF); }
}  // namespace

ReviewDetailScreen::ReviewDetailScreen(Json episode, QWidget* parent)
    : Page(parent), episode_(asMap(std::move(episode))), _ep(episode_), colors_(RvColors::current()) {
  setObjectName(QStringLiteral("ReviewDetailScreen"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  // build() calls into pricing_ and busyLayer_ without a null check, so both must exist before it
  // first runs.
  pricing_ = new ReviewPricing(this);

  actions_ = new ReviewStageActions(this);
  busyLayer_ = new BusyLayer(this);
  build();
  followTheme(this, colors_, [this]() { build(); });
  _start();
}

ReviewDetailScreen::~ReviewDetailScreen() {
  // The review lock goes back with the page.
  if (_lock) _lock->release();
}

// Loads at once when the rules need no lock. Otherwise the full row is fetched only after the lock
// is granted; a refusal names the holder in a dialog and then closes the page.
QCoro::Task<> ReviewDetailScreen::_start() {
  const PageGuard guard(this);
  if (!rules()._needsLock()) {
    co_await _loadFull();
    co_return;
  }
  QPointer<ReviewDetailScreen> self(this);
  auto lock = StoryLockSession::create(StoryLockSession::storyIdOf(_ep), StoryLockSession::kReview, this,
                                       [self](const QString& holder) {
                                         if (self) self->_onLockLost(holder);
                                       });
  const bool granted = co_await lock->acquire();
  // The page closed during the wait. _lock was not set yet, so the destructor would have nothing
  // to release and the lock is given back here.
  if (!guard.open()) {
    lock->release();
    co_return;
  }
  if (granted) {
    _lock = lock;
    co_await _loadFull();
    co_return;
  }
  const QString kind = StoryLockSession::kReview;
  const QString holder = lock->lockedBy();
  co_await showStoryLockedDialog(this, kind, holder);
  if (!guard.open()) co_return;
  Navigator* nav = Navigator::of(this);
  // Pops only while this page is on top, so a page opened over it in the meantime is not closed
  // instead.
  if (nav && nav->top() == this) nav->pop();
}

// Fetches the episode and lays the reply over the row field by field: a row {a:1, b:2} and a reply
// {b:3} give {a:1, b:3}, so fields that only the opener sent survive. A failure leaves _loaded as
// it was: a first load shows the load state view, while a failed reload keeps the last row on
// screen and adds a toast.
QCoro::Task<> ReviewDetailScreen::_loadFull() {
  _loadFailed = false;
  const PageGuard guard(this);
  const qint64 episodeId = asInt(json::at(_ep, "episode_id"));
  const ApiReply r = co_await WorkflowApi::getReviewEpisode(episodeId);
  if (!guard.open()) co_return;
  if (r.success()) {
    const Json& full = r["episode"];
    if (full.is_object())
      for (auto it = full.begin(); it != full.end(); ++it) _ep[it.key()] = it.value();
    if (const QString now = asText(r["now_bd"]); !now.isEmpty()) _nowBd = now;
    // Reset before build(), so that the pricing card is drawn from the merged row and not from
    // earlier input.
    pricing_->reset();
    _loaded = true;
    build();
    co_return;
  }
  _loadFailed = true;
  build();
  const QString message = r.message();
  _toast(message.isEmpty() ? kLoadFailed : message);
}

void ReviewDetailScreen::_onLockLost(const QString& holder) {
  if (!PageGuard(this).open() || _lockLost) return;
  // Set before the rebuild, because rules() passes the flag on and the new dock depends on it. The
  // check above makes a second report do nothing.
  _lockLost = true;
  build();
  showStoryLockedDialog(this, StoryLockSession::kReview, holder, true);
}

void ReviewDetailScreen::_toast(const QString& text) { pages::_toast(this, text); }

// Does not rebuild: the new values show at the next build(), which is left to the caller.
void ReviewDetailScreen::applyChange(const Json& change) {
  for (auto it = change.begin(); it != change.end(); ++it) _ep[it.key()] = it.value();
  _changed = true;
}

// Does nothing unless this page is on top, so a repeated call cannot pop the page below. The
// result is the whole merged row, not just the changed fields.
void ReviewDetailScreen::_close() {
  Navigator* nav = Navigator::of(this);
  if (!nav || nav->top() != this) return;
  nav->pop(_changed ? reviewResult(_ep) : QVariant());
}

QCoro::Task<bool> ReviewDetailScreen::confirmLeave() {
  _close();
  // _close() has already popped with the result; false keeps the caller from popping once more
  // without it.
  co_return false;
}

// The layer is in no layout, so it is sized by hand. It is raised above the content and takes the
// focus, so that typing does not reach a field behind it.
void ReviewDetailScreen::setBusy(bool on) {
  _busy = on;
  busyLayer_->setGeometry(rect());
  busyLayer_->setVisible(on);
  if (on) {
    busyLayer_->raise();
    busyLayer_->setFocus();
  }
}

void ReviewDetailScreen::_setTab(int index) {
  _tab = index;
  build();
}

QCoro::Task<> ReviewDetailScreen::_selfEdit() {
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  // A tap made while an earlier call still holds its ticket ends here, before a second lock is
  // requested.
  const InFlight::Ticket ticket = selfEditing_.take();
  if (!ticket) co_return;
  const PageGuard guard(this);
  // The editor may be correcting the same text: the story's edit lock keeps the two from saving over
  // each other, as it does between two editors.
  auto lock = StoryLockSession::forEditing(StoryLockSession::storyIdOf(_ep), this);
  const bool granted = co_await lock->acquire();
  if (!guard.open()) {
    lock->release();
    co_return;
  }
  if (!granted) {
    const QString holder = lock->lockedBy();
    co_await showStoryLockedDialog(this, StoryLockSession::kEdit, holder);
    co_return;
  }
  const QVariant episode = QVariant::fromValue(_ep);
  const QVariant r = co_await PageRoutes::push(nav, PageRoute::editEpisodeContent, episode);
  // Released before the result is looked at, so the lock also goes back when nothing was saved or
  // this page has closed.
  lock->release();
  if (!(r.typeId() == QMetaType::Bool && r.toBool()) || !guard.open()) co_return;
  // Only a result of bool true gets here. The flag is set before the reload, so the page still
  // closes with a row if that reload fails.
  _changed = true;
  co_await _loadFull();
}

// Until the full row has arrived the page stays narrow at any width; once loaded, a width of
// exactly 1000 already counts as wide.
bool ReviewDetailScreen::isWide() const { return _loaded && width() >= kWideFrom; }

int ReviewDetailScreen::manuscriptHeight() const {
  if (!isWide()) return kNarrowManuscript;
  const int windowHeight = window() ? window()->height() : height();
  // The box follows the window within limits: a height of 900 gives 480, 700 gives 280 and is
  // raised to 360, 1600 gives 1180 and is cut to 1100.
  return std::clamp(windowHeight - 420, 360, 1100);
}

QStringList ReviewDetailScreen::_tabLabels() const {
  QStringList labels{QStringLiteral("পাণ্ডুলিপি ও সামারি"), QStringLiteral("গল্পের তথ্য")};
  if (rules()._canApprove()) labels << QStringLiteral("মূল্যায়ন ও মূল্য");
  return labels;
}

// _tab may point past the end when the third label is absent: 2 with two labels shows tab 1. _tab
// itself is left unchanged.
int ReviewDetailScreen::shownTab() const { return std::clamp(_tab, 0, int(_tabLabels().size()) - 1); }

bool ReviewDetailScreen::_canWriteSocial() const {
  const QString role = rules()._role();
  if (role == QLatin1String("sub_admin") || role == QLatin1String("admin")) return true;
  return role == QLatin1String("reviewer") && rules()._pendingNow();
}

// Status is tested before stage, so an approved, rejected or returned episode ignores the stage it
// stands at. A stage that is neither the editor's nor the content manager's falls to the reviewer.
QString ReviewDetailScreen::_timingTab() const {
  const ReviewRules r = rules();
  const QString status = r._status();
  if (status == rv::kApproved) return rv::kApproved;
  if (status == rv::kRejected) return rv::kRejected;
  if (status == rv::kNeedsRevision) return rv::kTabWriter;
  const QString stage = r._stage();
  if (stage == rv::kStageEditor) return rv::kStageEditor;
  if (stage == rv::kStageCm) return rv::kStageCm;
  return rv::kStageReviewer;
}

bool ReviewDetailScreen::evaluationBesideInfo() const {
  const ReviewRules r = rules();
  return r._hasEvaluation() && (r._canApprove() || r._stage() == rv::kStageCm);
}

void ReviewDetailScreen::resizeEvent(QResizeEvent* e) {
  Page::resizeEvent(e);
  busyLayer_->setGeometry(rect());
  // Crossing the width limit needs the other layout. Within the wide layout only the manuscript's
  // height follows the window; the narrow one has a fixed height.
  if (isWide() != builtWide_) {
    build();
    return;
  }
  if (storyBox_ && builtWide_) storyBox_->setFixedHeight(manuscriptHeight());
}

// Reparents the four widgets to the page, because clearing the layout would otherwise take them
// along with their containers. One already held by the page is skipped. keepFocus() comes before
// hide(), since hiding a widget makes it lose the focus.
void ReviewDetailScreen::parkInputs() {
  const QList<QWidget*> kept = {pricing_->priceField(), pricing_->reasonField(), storyBox_.data(),
                                socialBox_.data()};
  for (QWidget* w : kept) {
    if (!w || w->parentWidget() == this) continue;
    keepFocus(w);
    w->hide();
    w->setParent(this);
  }
}

SocialSummaryBox* ReviewDetailScreen::socialBox() const { return socialBox_; }

SocialSummaryBox* ReviewDetailScreen::summaryBox() {
  if (!socialBox_)
    socialBox_ = new SocialSummaryBox(StoryLockSession::storyIdOf(_ep), false, false, true, this);
  // parkInputs() hid the box, so it has to be shown again each time it is placed.
  socialBox_->show();
  return socialBox_;
}

// Swaps the card inside its column. When there is no card yet, or it no longer sits in a layout,
// the whole content is built instead.
void ReviewDetailScreen::refreshPricing() {
  QWidget* old = pricing_->card();
  QLayout* column = old && old->parentWidget() ? old->parentWidget()->layout() : nullptr;
  if (!column || column->indexOf(old) < 0) {
    build();
    return;
  }
  for (QAbstractScrollArea* area : {static_cast<QAbstractScrollArea*>(mainScroll_.data()),
                                    static_cast<QAbstractScrollArea*>(rightScroll_.data())})
    keepScrollPlace(area);
  // Both fields leave the old card before the new one is made, or they would be retired with it.
  for (QWidget* w :
       {static_cast<QWidget*>(pricing_->priceField()), static_cast<QWidget*>(pricing_->reasonField())}) {
    keepFocus(w);
    w->hide();
    w->setParent(this);
  }
  QWidget* card = pricing_->_pricingCard();
  // replaceWidget() hands back the old layout item, which the caller must delete; the old card
  // itself is a separate object and is retired on the next line.
  delete column->replaceWidget(old, card);
  retireWidget(old);
}

void ReviewDetailScreen::build() {
  // Keep the reader's place across rebuilds of the same layout; the inputs and boxes are moved with
  // their focus, caret and scroll.
  const bool sameLayout = builtWide_ == isWide();
  // -1 means there is nothing to restore: no scroll area exists yet, or the layout switched
  // between narrow and wide, where an old offset would point at other content.
  const int keepOffset = mainScroll_ && sameLayout ? mainScroll_->verticalScrollBar()->value() : -1;
  const int keepRight = rightScroll_ && sameLayout ? rightScroll_->verticalScrollBar()->value() : -1;
  parkInputs();
  auto* lay = static_cast<QVBoxLayout*>(layout());
  clearLayout(lay);
  // Cleared by hand because a build does not set them all again: tabBar_, for one, is made only in
  // the loaded narrow layout.
  tabBar_ = nullptr;
  mainScroll_ = nullptr;
  rightScroll_ = nullptr;
  builtWide_ = isWide();
  static_cast<BusyLayer*>(busyLayer_)->setColour(reviewBusyAccent(colors_.isDark));

  QBoxLayout* col = nullptr;
  auto* page = layoutBox(&col, true, 10, {0, 14, 0, 0});
  auto* top = new QWidget;
  top->setAttribute(Qt::WA_TranslucentBackground);
  auto* tl = new QVBoxLayout(top);
  tl->setContentsMargins(16, 0, 16, 0);
  tl->addWidget(_topBar());
  col->addWidget(builtWide_ ? top : editorCentred(top, kNarrowMaxWidth));

  review_detail::Panes panes;
  if (builtWide_) {
    QList<QWidget*> left{review_detail::hero(colors_, _ep, _loaded)};
    left << _headerNotes();
    left << _manuscript(manuscriptHeight());
    QList<QWidget*> right = _editorNotes();
    right << new StoryInfoCard(colors_, _ep);
    if (_canWriteSocial()) right << summaryBox();
    if (evaluationBesideInfo()) right << _evaluationCard();
    if (rules()._canApprove()) right << pricing_->_pricingCard();
    panes = review_detail::wideBody(colors_, left, right, kRightPaneWidth);
  } else {
    QList<QWidget*> items{review_detail::hero(colors_, _ep, _loaded)};
    items << _headerNotes();
    // Only this branch handles a row that is not loaded, since isWide() is false until then.
    if (!_loaded) {
      items << loadStateView();
    } else {
      items << _editorNotes();
      tabBar_ = new RvSegmented(colors_, _tabLabels(), shownTab(), [this](int i) { _setTab(i); });
      tabBar_->setObjectName(QStringLiteral("tabBar"));
      items << tabBar_;
      items << _tabContent(kNarrowManuscript);
    }
    panes = review_detail::narrowBody(colors_, items, kNarrowMaxWidth);
  }
  mainScroll_ = panes.main;
  rightScroll_ = panes.right;
  col->addWidget(panes.body, 1);

  if (_loaded) {
    QWidget* dock = actions_->dock();
    col->addWidget(builtWide_ ? dock : editorCentred(dock, kNarrowMaxWidth));
  }
  lay->addWidget(new LuxAmbient(colors_, page));
  // New child widgets stack above older ones, so the layer is raised again to cover the fresh
  // content while busy.
  busyLayer_->setGeometry(rect());
  busyLayer_->raise();
  // The new columns are laid out on a later pass: they open where the old ones stood.
  if (keepOffset >= 0) holdScrollPlace(mainScroll_, keepOffset);
  if (keepRight >= 0) holdScrollPlace(rightScroll_, keepRight);
}
