/*
 * Runs the story page: it loads the story, comments and related books into one shared state, and
 * draws the page from it. Most changes go through build(), which throws away every widget and lays
 * out a spinner, a not-found message or the section list; smaller ones only call notify() or
 * rebuild the top bar. The loads and actions are coroutines, so each checks a guard after waiting
 * before it touches the page. A pull sets refreshing_ to hold back builds until its loads are
 * done.
 */
#include "screens/story/story_detail_screen.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/bn_text.h"
#include "core/ui/layouts.h"
#include "core/ui/busy_arc.h"
#include "core/ui/anim_driver.h"
#include "core/ui/curves.h"
#include "core/ui/icon.h"
#include "core/ui/image_cache.h"
#include "core/ui/messenger.h"
#include "core/ui/motion.h"
#include "core/ui/navigator.h"
#include "core/ui/page_routes.h"
#include "core/ui/paint_fx.h"
#include "core/ui/scroll_list.h"
#include "core/ui/page_guard.h"
#include "screens/story/book_preview_sheet.h"
#include "screens/story/floating_book.h"
#include "screens/story/story_author_card.h"
#include "screens/story/story_download_cart.h"
#include "screens/story/story_hero.h"
#include "screens/story/story_main_buttons.h"
#include "screens/story/story_buy_bar.h"
#include "screens/story/story_middle_band.h"
#include "screens/story/story_related_row.h"
#include "screens/story/story_top_bar.h"
#include "services/api_service.h"
#include "services/app_links.h"
#include "services/browse_api.h"
#include "services/cart_service.h"
#include "services/crm_tracker.h"
#include "services/download_service.h"
#include "services/session.h"
#include "services/workflow_api.h"
#include "widgets/audio/audio_badge.h"
#include "widgets/audio/audio_glyphs.h"
#include "widgets/audio/audiobook_entry_button.h"
#include "widgets/purchase/cart_button.h"
#include "widgets/login_gate.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/people/verified_badge.h"
#include "widgets/share/app_links_sheet.h"
#include "core/ui/toast.h"
#include "widgets/story_list/story_price.h"
#include "widgets/colour_label.h"

namespace {

// A box of fixed height around a child placed at given insets.
QWidget* storyInset(QWidget* child, int left, int top, int right, int bottom) {
  QBoxLayout* l = nullptr;
  auto* box = layoutBox(&l, true, 0, QMargins(left, top, right, bottom));
  l->addWidget(child);
  return box;
}

}  // namespace

// ---- the page ------------------------------------------------------------------------------------

QString StoryDetailScreen::cacheKey(qint64 storyId) {
  // The user is part of the key because the stored story carries reader-specific facts such as the
  // lock; another account must not be shown them.
  return sessionUserKey() + QLatin1Char(':') + QString::number(storyId);
}

StoryDetailScreen::StoryDetailScreen(qint64 storyId)
    : state_(new StoryDetailState(storyId, this)),
      reviews_(new StoryReviews(this)),
      quickTiles_(new StoryQuickTiles(this)),
      staffTools_(new StoryStaffTools(this)),
      mainButtons_(new StoryMainButtons(this)),
      downloadCart_(new StoryDownloadCart(this)),
      topBar_(new StoryTopBar(this)),
      colors_(ThemeNotifier::isDarkMode.value()),
      offsets_(new ScrollOffsetStore(this)) {
  setObjectName(QStringLiteral("StoryDetailScreen"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  // Sections are handed their colours when they are made, so a theme change needs a complete build
  // after colors_ is replaced.
  ThemeNotifier::isDarkMode.listen(this, [this](const bool& dark) {
    colors_ = LuxColors(dark);
    build();
  });
  CartService::load();
  CrmTracker::storyView(Json(storyId));
  // Puts a first frame up before any reply; the loads started below build again as their data
  // comes in.
  build();
  QPointer<StoryDetailScreen> self(this);
  // The pointer is passed as an argument, not captured: arguments are kept in the coroutine's
  // frame, while captures would die with this temporary lambda at the first wait. The check after
  // the wait covers a page closed meanwhile.
  [](QPointer<StoryDetailScreen> page) -> QCoro::Task<> {
    co_await DownloadService::load();
    if (page) page->build();
  }(self);
  _loadDetails();
  _loadComments();
}

StoryDetailScreen::~StoryDetailScreen() = default;

// Shows a cached copy at once if the page is still empty, then asks the server in any case, so the
// cache only shortens the wait. `silent` keeps the spinner away; it makes a difference only while
// no story is held.
QCoro::Task<> StoryDetailScreen::_loadDetails(bool silent) {
  const PageGuard guard(this);
  StoryDetailState* st = state_;
  const qint64 id = st->storyId;
  const QString key = cacheKey(id);
  if (auto it = _cache.find(key); it != _cache.end() && !st->_detail) {
    st->_detail = it->second.story;
    st->_episodeRows = it->second.episodes;
    st->_readFlags();
    st->_loading = false;
    build();
    _loadRelated();
  } else if (!silent && !st->_detail) {
    st->_loading = true;
    build();
  }
  const ApiReply r = co_await WorkflowApi::getStoryCardDetails(id);
  if (!guard) co_return;
  // Read after the wait and before the new story is stored. It is true after a cache hit, where
  // the related books were already asked for, and false on a first load, which then starts them at
  // the end.
  const bool held = st->_detail.has_value();
  st->_loading = false;
  const Json& story = r["story"];
  const Json& episodes = r["episodes"];
  // A success without the story as an object or the episodes as a list counts as failed.
  if (r.success() && story.is_object() && episodes.is_array()) {
    // The same entry fills the cache and the page, so reopening the story starts from what was
    // last shown.
    CacheEntry entry{story, QList<Json>(episodes.begin(), episodes.end())};
    _cache[key] = entry;
    st->_detail = entry.story;
    st->_episodeRows = entry.episodes;
    st->_readFlags();
    st->_failMessage.clear();
  } else if (!st->_detail) {
    // A failed reload leaves the story on screen and its message unused; the text is kept only for
    // the not-found body.
    st->_failMessage = r.message();
  }
  // During a pull the page is built once, when both loads are done: a new list now would drop
  // the spinner of the pull still waiting for the comments.
  if (!refreshing_) build();
  // Runs even when the build was held back, so listeners to the state still hear of the new story
  // during a pull.
  st->notify();
  if (!held && st->_detail) _loadRelated();
}

// Reports through notify() alone and never builds the page. A failed reply ends the loading state
// but keeps the rows already held.
QCoro::Task<> StoryDetailScreen::_loadComments() {
  const PageGuard guard(this);
  state_->_commentsLoading = true;
  state_->notify();
  const ApiReply r = co_await ApiService::getComments(state_->storyId);
  if (!guard) co_return;
  state_->_commentsLoading = false;
  if (r.success() && r["comments"].is_array()) {
    const Json& c = r["comments"];
    state_->_commentRows = QList<Json>(c.begin(), c.end());
  }
  state_->notify();
}

// Does nothing without a genre or once a list is held, so later calls cost no request. A failed
// reply leaves the list empty, and the page then has no related section.
QCoro::Task<> StoryDetailScreen::_loadRelated() {
  const QString genre = state_->text("genre").trimmed();
  if (genre.isEmpty() || !state_->_related.isEmpty()) co_return;
  const PageGuard guard(this);
  const QString own = QString::number(state_->storyId);
  const ApiReply r = co_await BrowseApi::getStories(genre, 0);
  if (!guard) co_return;
  if (!r.success() || !r["stories"].is_array()) co_return;
  QList<Json> related;
  for (const Json& s : r["stories"]) {
    if (!s.is_object()) continue;
    // The story itself usually belongs to its own genre. It is skipped before the append and so
    // does not use up one of the kRelatedMax places.
    if (textForm(json::at(s, "id")) == own) continue;
    related << s;
    if (related.size() == kRelatedMax) break;
  }
  state_->_related = related;
  if (!refreshing_) build();
}

QCoro::Task<> StoryDetailScreen::_refresh() {
  const PageGuard guard(this);
  // A pull may ask for the category list once more.
  if (hero_) hero_->newLoad();
  refreshing_ = true;
  // Both loads start before either is awaited, so they run side by side: replies after 300 and 500
  // ms end the pull at about 500, not 800.
  auto details = _loadDetails(true);
  auto comments = _loadComments();
  co_await details;
  co_await comments;
  if (!guard) co_return;
  // Must be cleared before the build, and only after both waits; until then the loads and the hero
  // hold back their own builds.
  refreshing_ = false;
  build();
}

void StoryDetailScreen::_onScroll() {
  const bool scrolled = list_ && list_->offset() > kScrolledPast;
  // Scrolling calls this many times, but the bar is rebuilt only when the offset crosses
  // kScrolledPast. Exactly at the limit still counts as not past it.
  if (scrolled == state_->_scrolledPastHero) return;
  state_->_scrolledPastHero = scrolled;
  buildTopBar();
}

QCoro::Task<bool> StoryDetailScreen::_gate() {
  LoginGateTexts t;
  t.bookTitle = state_->text("story_title");
  t.author = state_->text("author_name");
  co_return co_await LoginGate::require(this, t);
}

void StoryDetailScreen::_snack(const QString& text) {
  // Lets callers pass a reply's message straight on; a blank one shows nothing.
  if (text.trimmed().isEmpty()) return;
  pages::_toast(this, text, {.whileOpen = false});
}

// Decides again at the tap whether the book sells alone, as not every way here is limited to books
// with a price.
QCoro::Task<> StoryDetailScreen::_buyOrSubscribe() {
  if (state_->_canBuyAlone())
    co_await _openBuyScreen();
  else
    _snack(kNoPriceYet);
}

// Order matters: login first, then the purchase page, then a reload that brings in the new lock
// state. The story's details are gathered after the login.
QCoro::Task<> StoryDetailScreen::_openBuyScreen() {
  const PageGuard guard(this);
  const bool in = co_await _gate();
  if (!in || !guard.open()) co_return;
  const Json& cover = state_->at("cover_url");
  const QVariant book = QVariant::fromValue(
      PurchaseStart{state_->storyId, state_->text("story_title"), state_->_price(),
                    asText(cover, state_->text("cover_thumb_url")), state_->text("author_name"), false});
  QPointer<Navigator> nav = Navigator::of(this);
  if (!nav) co_return;
  const QVariant result = co_await PageRoutes::push(nav, PageRoute::buyBook, book);
  if (!guard) co_return;
  // Only a real boolean true means bought. Leaving the page gives an empty result, and the type
  // check also keeps out values that toBool would convert, such as a non-empty string.
  if (result.typeId() == QMetaType::Bool && result.toBool()) {
    CartService::remove(Json(state_->storyId), QStringLiteral("purchased"));
    co_await _loadDetails();
  } else {
    // The reader may leave while the purchase was accepted: a granted book must not stay locked.
    co_await _loadDetails(true);
  }
}

QCoro::Task<> StoryDetailScreen::_openPreview() { co_await openBookPreview(this); }

QString StoryDetailScreen::shareLink() const {
  // Only a writer id that is a whole number above 0 names an author page.
  const Json& writer = state_->at("writer_user_id");
  const QString text = textForm(writer).trimmed();
  bool ok = false;
  const qint64 id = text.toLongLong(&ok);
  // Comparing with the number written back rejects other spellings: "42" passes, but "007" reads
  // as 7, differs from "7" and gives the store page.
  const bool whole = ok && id > 0 && text == QString::number(id);
  return whole ? AppLinks::author(writer) : AppLinks::storePage();
}

QString StoryDetailScreen::shareText() const {
  return QStringList{QStringLiteral("📖 \"") + state_->text("story_title") + QStringLiteral("\" — ") +
                         state_->text("author_name"),
                     QStringLiteral("Vellumo-এ পড়ুন:"), shareLink(), QString(),
                     QStringLiteral("📲 অ্যাপ: ") + AppLinks::storePage()}
      .join(QLatin1Char('\n'));
}

void StoryDetailScreen::_share() {
  showShareSheet(this, QStringLiteral("লিংকটি বন্ধুদের পাঠান — তারা লেখকের পাতা থেকে বইটি খুঁজে পাবে।"),
                 shareLink(), shareText(), QStringLiteral("বইটি শেয়ার করুন"));
}

QCoro::Task<> StoryDetailScreen::_handleWishlistToggle() {
  // Taps made while a request is under way are dropped, so two toggles cannot undo each other.
  if (wishlistBusy_) co_return;
  const PageGuard guard(this);
  const bool in = co_await _gate();
  if (!in || !guard) co_return;
  wishlistBusy_ = true;
  const ApiReply r = co_await ApiService::toggleWishlistStory(state_->storyId);
  if (!guard) co_return;
  // Cleared before the reply is judged, so a failed toggle leaves the button usable.
  wishlistBusy_ = false;
  if (!r.success() || !guard.open()) co_return;
  const Json& w = r["wishlisted"];
  // Takes the server's answer instead of flipping the old value, so the heart agrees with what was
  // stored. Only the top bar is rebuilt.
  state_->_wishlisted = isTrue(w);
  buildTopBar();
  state_->notify();
  _snack(r.message());
}

QCoro::Task<> StoryDetailScreen::_handleFollowToggle() {
  // The ticket is taken before the login gate and stays in this coroutine until it ends, so a
  // second tap during the login or the request returns at once.
  const InFlight::Ticket ticket = toggles_.take(QStringLiteral("follow"));
  if (!ticket) co_return;
  const PageGuard guard(this);
  const bool in = co_await _gate();
  if (!in || !guard) co_return;
  const QString text = textForm(state_->at("writer_user_id")).trimmed();
  bool okId = false;
  const qint64 writer = text.toLongLong(&okId);
  if (!okId) co_return;
  const ApiReply r = co_await ApiService::toggleFollow(writer);
  if (!guard.open()) co_return;
  const Json& ok = r["success"];
  if (!isTrue(ok)) co_return;
  const Json& f = r["following"];
  const bool now = isTrue(f);
  // The count moves only if the answer differs from the state held, so this must come before
  // _following is set. At 120, a new follow gives 121 and a repeated "following" stays at 120; an
  // unfollow at 0 is clamped to 0.
  if (now != state_->_following)
    state_->_followerCount = std::clamp<qint64>(state_->_followerCount + (now ? 1 : -1), 0, kFollowerMax);
  state_->_following = now;
  // The chip fixes its label and width when made, so the author card has to be built anew.
  build();
}

void StoryDetailScreen::_openWriter() {
  const QString text = textForm(state_->at("writer_user_id")).trimmed();
  bool ok = false;
  const int id = text.toInt(&ok);
  // An id that is not a whole number within int range opens nothing.
  if (!ok) return;
  PageRoutes::open(this, PageRoute::writerProfile, QVariant::fromValue(id));
}

QWidget* StoryDetailScreen::_sectionTitle(const LuxColors& colors, const QString& title, const QString& key,
                                          QWidget* trailing) {
  QBoxLayout* l = nullptr;
  auto* row = layoutBox(&l, false, 8, QMargins(20, 0, 20, 0));
  // The key becomes the row's object name, which is what _scrollToKey searches for.
  if (!key.isEmpty()) row->setObjectName(key);
  auto* t = colourLabel(title, luxSerif(colors.text(), 19, {.weight = 800}).font(), colors.text());
  t->setObjectName(QStringLiteral("sectionTitle"));
  l->addWidget(t, 1);
  if (trailing) l->addWidget(trailing);
  return row;
}

QList<qint64> StoryDetailScreen::relatedIds() const {
  QList<qint64> out;
  for (const Json& s : state_->_related) out << wholeNumberOf(json::at(s, "id"));
  return out;
}

void StoryDetailScreen::_scrollToKey(const QString& key) {
  // The list lays every section out at once, so the title is there to scroll to.
  if (!list_ || !PageGuard::standsInNavigator(this)) return;
  QWidget* target = list_->content()->findChild<QWidget*>(key);
  if (!target) return;
  const int viewport = list_->viewport()->height();
  // Leaves 2 % of the viewport above the title: with a height of 700 and a title at 1200, the
  // target is 1186. The clamp then keeps a title near the foot from asking for more than the list
  // can scroll.
  const int y = target->mapTo(list_->content(), QPoint(0, 0)).y() - int(std::lround(viewport * 0.02));
  const int to = std::clamp(y, 0, list_->verticalScrollBar()->maximum());
  const int from = list_->offset();
  // An earlier run is dropped first, or two animations would both write the offset.
  if (scrollAnim_) scrollAnim_->deleteLater();
  if (AnimDriver::animationsDisabled() || from == to) {
    list_->setOffset(to);
    return;
  }
  auto* anim = new AnimDriver(list_, kScrollToMs, AnimDriver::Mode::Once);
  scrollAnim_ = anim;
  // build() may replace the list in the middle of a scroll, so each step checks that this one
  // still exists.
  QPointer<ScrollList> list(list_);
  auto step = [anim, list, from, to]() {
    if (!list) return;
    const double t = curves::easeOut().valueForProgress(anim->value());
    list->setOffset(int(std::lround(from + (to - from) * t)));
  };
  anim->onTick(step);
  anim->onFinished([anim, step]() {
    // One last step when the run ends, so the list comes to rest on the target even if the last
    // tick fell short.
    step();
    anim->deleteLater();
  });
  anim->start();
}

QWidget* StoryDetailScreen::topBar() const { return topBar_->bar(); }
int StoryDetailScreen::topBarBuilds() const { return topBar_->builds(); }
LuxIconButton* StoryDetailScreen::wishlistButton() const { return topBar_->wishlistButton(); }

// Without a story there is no hero for a clear bar to lie on, so the loading and not-found bodies
// get the solid one.
bool StoryDetailScreen::topBarSolid() const { return state_->_scrolledPastHero || !state_->_detail; }

// ---- build ---------------------------------------------------------------------------------------

void StoryDetailScreen::build() {
  // Everything shown is thrown away, so the pointers into it are reset before anything new is
  // made; the parts that stay out of a given body then remain null.
  clearLayout(layout());
  list_ = nullptr;
  sticky_ = nullptr;
  buyButton_ = nullptr;
  relatedRow_ = nullptr;
  retry_ = nullptr;
  sections_.clear();
  const StoryDetailState* st = state_;

  auto* stage = new QWidget;
  stage->setAttribute(Qt::WA_TranslucentBackground);
  stage_ = stage;
  stageLayout_ = new QVBoxLayout(stage);
  stageLayout_->setContentsMargins(0, 0, 0, 0);
  stageLayout_->setSpacing(0);
  // Loading is tested before the missing story, so the first wait shows the spinner and not the
  // not-found text.
  if (st->_loading) {
    body_ = Body::loading;
    auto* spin = shortBusyArc(colors_.accent(), 36, 2.4);
    spin->setObjectName(QStringLiteral("loadingSpinner"));
    stageLayout_->addStretch(1);
    stageLayout_->addWidget(spin, 0, Qt::AlignCenter);
    stageLayout_->addStretch(1);
  } else if (!st->_detail) {
    body_ = Body::notFound;
    stageLayout_->addStretch(1);
    auto* nf = colourLabel(kNotFound, luxTextFont(15), colors_.textMuted());
    nf->setObjectName(QStringLiteral("notFound"));
    stageLayout_->addWidget(nf, 0, Qt::AlignCenter);
    if (!st->_failMessage.trimmed().isEmpty()) {
      auto* msg = colourLabel(st->_failMessage, luxTextFont(13), colors_.textMuted(), true);
      msg->setObjectName(QStringLiteral("failMessage"));
      msg->setAlignment(Qt::AlignCenter);
      stageLayout_->addSpacing(8);
      stageLayout_->addWidget(storyInset(msg, 32, 0, 32, 0));
      LuxGhostButtonOptions o;
      o.icon = QStringLiteral("refresh");
      // With no story held, this call brings the spinner back while it waits.
      o.onTap = [this]() { _loadDetails(); };
      auto* retry = new LuxGhostButton(colors_, kRetry, o);
      retry->setObjectName(QStringLiteral("retryButton"));
      retry_ = retry;
      stageLayout_->addSpacing(14);
      stageLayout_->addWidget(retry, 0, Qt::AlignCenter);
    }
    stageLayout_->addStretch(1);
  } else {
    body_ = Body::shown;
    auto* list = new ScrollList;
    list->setObjectName(QStringLiteral("storyList"));
    list->setIndicatorColour(colors_.accent());
    list->setOnRefresh([this]() { return _refresh(); });
    // A rebuild (a reply, a follow) keeps the reader's place.
    list->setStorage(offsets_, QStringLiteral("story"));
    list_ = list;
    // A null section is skipped and leaves no entry in sections_. A rise of 0 or more wraps the
    // widget in LuxRise; -1 adds it plain. So ("_quickGrid", 14, 1) means 14 above, rise 1 and no
    // side inset, while (12, -1, 20) means no rise and 20 at each side. A widget that already has
    // an object name keeps it.
    auto add = [&](QWidget* w, const char* name, int gapAbove, int rise = -1, int side = 0) {
      if (!w) return;
      w->setObjectName(w->objectName().isEmpty() ? QString::fromLatin1(name) : w->objectName());
      sections_ << QString::fromLatin1(name);
      QWidget* placed = rise >= 0 ? static_cast<QWidget*>(new LuxRise(w, rise)) : w;
      list->addWidget(storyInset(placed, side, gapAbove, side, 0));
    };
    // The order of these calls is the order on the page; the conditions around them decide which
    // sections this reader gets.
    add(_hero(), "_hero", 0);
    add(mainButtons_->_mainButtons(), "_mainButtons", 6, 0);
    if (st->text("audio_kind") == QLatin1String("book"))
      add(new AudiobookEntryButton(colors_, st->storyId), "audiobookEntry", 0);  // its own 20/12 margins
    add(quickTiles_->_quickGrid(), "_quickGrid", 14, 1);
    if (st->_canMarkExclusive()) add(staffTools_->_exclusiveControl(), "_exclusiveControl", 14, -1, 20);
    if (st->_canChangeCover() || st->_canFormat()) add(staffTools_->_staffTools(), "_staffTools", 12, -1, 20);
    add(story_band::statsCard(colors_, st), "_statsCard", 18, 2);
    if (st->_locked())
      add(story_band::sampleBanner(colors_, [this]() { _openPreview(); }), "_sampleBanner", 16);
    if (!st->text("summary").trimmed().isEmpty())
      add(story_band::summaryCard(colors_, state_), "_summaryCard", 26);
    // Rating is offered only to readers who can open the book and did not write it.
    if (!st->_locked() && !st->_isOwnStory()) add(_rateCard(), "_rateCard", 26);
    add(_reviewsSection(), "_reviewsSection", 26);
    add(story_author::card(this, colors_), "_authorCard", 26);
    if (!st->_related.isEmpty())
      add(story_related::section(this, colors_, relatedRow_), "_relatedSection", 28);
    // A locked story's sticky bar takes the bottom inset.
    bottomPadding_ = kBottomPadding + (st->_locked() ? 0 : kBottomInset);
    auto* end = new QWidget;
    end->setFixedHeight(bottomPadding_);
    list->addWidget(end);
    // Each build makes a new list, so the connection is made again here; the old one ends with its
    // list.
    connect(list, &ScrollList::offsetChanged, this, [this](int) { _onScroll(); });
    stageLayout_->addWidget(list, 1);
  }
  auto* body = new QWidget;
  auto* bl = new QVBoxLayout(body);
  bl->setContentsMargins(0, 0, 0, 0);
  bl->setSpacing(0);
  bl->addWidget(stage, 1);
  // Placed below the stage, outside the list, so it stays in view while the page scrolls.
  if (st->_detail && st->_locked()) {
    sticky_ = story_buy_bar::stickyBar(this, colors_, buyButton_);
    bl->addWidget(sticky_);
  }
  layout()->addWidget(new LuxAmbient(colors_, body));
  // The bar is not added to the stage's layout here, so its size has to follow the stage through
  // resize events. The stage is new in each build and needs the filter again.
  stage->installEventFilter(this);
  // Comes last because the bar is built on the new stage.
  buildTopBar();
}

void StoryDetailScreen::buildTopBar() { topBar_->build(stage_); }

bool StoryDetailScreen::eventFilter(QObject* o, QEvent* e) {
  if (o == stage_ && e->type() == QEvent::Resize) topBar_->fit(stage_);
  // The resize is only observed; it still goes on to its normal handling.
  return Page::eventFilter(o, e);
}

// ---- sections of the frame ------------------------------------------------------------------------

QWidget* StoryDetailScreen::_hero() {
  // Made once and kept across builds, unlike the widgets it returns, so _refresh can tell the same
  // hero that a new load begins.
  if (!hero_)
    hero_ = new StoryHero(this, [this]() {
      if (!refreshing_) build();  // a pull builds once, at its end
    });
  return hero_->_hero(colors_, colors_.isDark);
}

QWidget* StoryDetailScreen::_rateCard() { return reviews_->_rateCard(colors_); }

QWidget* StoryDetailScreen::_reviewsSection() { return reviews_->_reviewsSection(colors_); }
