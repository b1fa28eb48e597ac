/*
 * Runs one writer's public page: it starts two independent requests, keeps their replies as state,
 * and turns that state into widgets. A change of state goes through build(), which drops the whole
 * widget tree and makes a new one, or through buildBody(), which replaces the tab body alone. The
 * loads and toggles take a PageGuard before their first wait and test it afterwards, because the
 * page may be gone when a reply comes. The tab header sits in the list's viewport and not in its
 * content, so placeTabsHeader() has to position it after scrolls and relayouts.
 */
#include "core/ui/page_routes.h"
#include "core/json_fields.h"
#include "screens/audience/writer_profile_screen.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/busy_arc.h"
#include "core/ui/curves.h"
#include "core/ui/layouts.h"
#include "core/ui/toast.h"
#include "core/ui/navigator.h"
#include "core/ui/page_guard.h"
#include "core/ui/scroll_list.h"
#include "screens/audience/writer_profile_parts.h"
#include "services/api_service.h"
#include "services/app_links.h"
#include "services/session.h"
#include "widgets/colour_label.h"
#include "widgets/gold/format.h"
#include "widgets/login_gate.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/lux/lux_ui.h"
#include "widgets/share/app_links_sheet.h"

namespace {

// An empty see-through strip of a height (a list section measures its size hint).
QWidget* profileSpace(int height) {
  auto* w = new QWidget;
  w->setAttribute(Qt::WA_TranslucentBackground);
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  // The spacing feeds the layout's size hint, and so the widget's; setFixedHeight() alone limits
  // the real size but leaves the hint without this height.
  l->addSpacing(height);
  w->setFixedHeight(height);
  return w;
}

}  // namespace

WriterProfileScreen::WriterProfileScreen(int writerUserId)
    : writerUserId_(writerUserId), root_(new QVBoxLayout(this)) {
  setObjectName(QStringLiteral("WriterProfileScreen"));
  root_->setContentsMargins(0, 0, 0, 0);
  root_->setSpacing(0);
  // Widgets receive their colours when they are made, so a theme change needs a full rebuild and
  // not just a repaint.
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { build(); });
  // Drawn before the loads start, while _loading is still true, so the page opens on the spinner.
  build();
  // Both loads start at once; neither waits for the other.
  _loadProfile();
  _loadWishlist();
}

WriterProfileScreen::~WriterProfileScreen() {
  // The ring and any scroll run end with the page.
  if (_ring) _ring->stop();
  // The scroll driver deletes itself when its run ends; the QPointer then reads null and the test
  // skips it.
  if (scrollAnim_) scrollAnim_->stop();
}

// ---- loads --------------------------------------------------------------------------------------

QCoro::Task<> WriterProfileScreen::_loadProfile() {
  const PageGuard guard(this);
  const ApiReply r = co_await ApiService::getWriterProfile(writerUserId_);
  if (!guard) co_return;
  // The flag falls on failure too. build() then shows the not-found text if no writer was ever
  // stored, or the old page again if a later refresh failed.
  _loading = false;
  const Json& writer = r["writer"];
  // A success without the writer record counts as failed: nothing else changes.
  if (r.success() && writer.is_object()) {
    // The whole reply is kept because the author's rating and the top review are read from it at
    // build time.
    _data = r.data;
    _writer = writer;
    _followers = asInt(r["follower_count"]);
    _following = isTrue(r["is_following"]);
    _stories = objectsOf(r["stories"]);
    _reviews = objectsOf(r["reviews"]);
  }
  build();
}

QCoro::Task<> WriterProfileScreen::_loadWishlist() {
  if (!isSignedIn()) co_return;
  const PageGuard guard(this);
  const ApiReply r = co_await ApiService::getMyLists();
  if (!guard) co_return;
  const Json& list = r["wishlist"];
  if (!r.success() || !list.is_array()) co_return;
  // Ids are added to the set without clearing it first, so a heart lit while the request was
  // running stays lit.
  for (const Json& e : list)
    if (e.is_object()) _wishIds.insert(asInt(json::at(e, "id")));
  build();
}

// ---- follow and wishlist ------------------------------------------------------------------------

QCoro::Task<> WriterProfileScreen::_handleFollowToggle() {
  if (_followBusy) co_return;
  const PageGuard guard(this);
  LoginGateTexts texts;
  texts.author = _name();
  texts.reason = kFollowReason;
  const bool in = co_await LoginGate::require(this, texts);
  // The busy flag is tested again after the wait: two taps could both have passed the first test
  // and reached the login gate before either one set the flag.
  if (!in || !guard || _followBusy) co_return;
  _followBusy = true;
  build();
  const ApiReply r = co_await ApiService::toggleFollow(writerUserId_);
  if (!guard) co_return;
  // Cleared on failure as well, otherwise the first test would turn away each later tap.
  _followBusy = false;
  const bool ok = r.success();
  if (ok) {
    const bool now = isTrue(r["following"]);
    // The count moves only when the answer differs from the state held here. With 10 followers and
    // _following false, an answer of true gives 11, while an answer of false leaves 10. The clamp
    // keeps an unfollow at 0 from giving -1.
    if (now != _following) _followers = std::clamp<qint64>(_followers + (now ? 1 : -1), 0, kFollowerMax);
    _following = now;
  }
  build();
  if (!ok) co_return;
  const QString text =
      _following ? QStringLiteral("আপনি এখন ") + _name() + QStringLiteral("-কে অনুসরণ করছেন ✨") : kUnfollowed;
  _snack(text);
}

// The story is taken by value so that the coroutine's frame owns it; a reference could dangle once
// the caller has gone on during the waits.
QCoro::Task<> WriterProfileScreen::_toggleWish(Json story) {
  const PageGuard guard(this);
  LoginGateTexts texts;
  texts.bookTitle = asText(json::at(story, "story_title"));
  texts.author = _name();
  const bool in = co_await LoginGate::require(this, texts);
  if (!in || !guard) co_return;
  const qint64 id = asInt(json::at(story, "id"));
  // The state before the tap is kept for the way back if the call fails.
  const bool was = _wishIds.contains(id);
  // The heart changes before the service answers.
  if (was)
    _wishIds.remove(id);
  else
    _wishIds.insert(id);
  build();
  const ApiReply r = co_await ApiService::toggleWishlistStory(id);
  if (!guard) co_return;
  QString message;
  if (r.success()) {
    // The service's answer wins over the early guess. If a book is on the server's list but not
    // yet in _wishIds, the tap adds it here while the toggle removes it there; the answer false
    // then takes it out again.
    const bool now = isTrue(r["wishlisted"]);
    if (now)
      _wishIds.insert(id);
    else
      _wishIds.remove(id);
    message = now ? kWishAdded : kWishRemoved;
  } else {
    // On failure the set returns to the state before the tap, whatever the early change did.
    if (was)
      _wishIds.insert(id);
    else
      _wishIds.remove(id);
    message = asText(r["message"], kWishFailed);
  }
  build();
  _snack(message);
}

void WriterProfileScreen::_share() { shareAuthorPage(this, _name(), _isOwn(), Json(writerUserId_)); }

void WriterProfileScreen::_snack(const QString& text) {
  pages::_toast(this, text, {.whileOpen = false, .replace = true, .ms = kSnackMs});
}

bool WriterProfileScreen::wished(const Json& story) const {
  return _wishIds.contains(asInt(json::at(story, "id")));
}

// ---- derived values -----------------------------------------------------------------------------

QString WriterProfileScreen::_name() const {
  return _writer ? asText(json::at(*_writer, "name")) : QString();
}

bool WriterProfileScreen::_verified() const { return _writer && isTruthy(json::at(*_writer, "is_verified")); }

bool WriterProfileScreen::_managed() const { return _writer && isTrue(json::at(*_writer, "is_managed")); }

QString WriterProfileScreen::_lifespan() const {
  return _writer ? asText(json::at(*_writer, "lifespan")).trimmed() : QString();
}

bool WriterProfileScreen::_isOwn() const {
  if (!sessionUser) return false;
  const Json& id = json::at(sessionUser->data, "id");
  if (id.is_null()) return false;
  // Compared as texts: the number 7 and the text "7" are the same writer.
  return textForm(id) == QString::number(writerUserId_);
}

QList<Json> WriterProfileScreen::_bestsellers() const {
  QList<Json> out;
  for (const Json& s : _stories)
    if (isTrue(json::at(s, "is_bestseller"))) out << s;
  // The sort is stable, so books of equal popularity keep the order of _stories: A with 5, B with
  // 9 and C with 5 come out as B, A, C.
  std::stable_sort(out.begin(), out.end(), [](const Json& a, const Json& b) {
    return asInt(json::at(a, "popularity")) > asInt(json::at(b, "popularity"));
  });
  return out;
}

QString WriterProfileScreen::_ratingText(const Json& story) {
  if (asInt(json::at(story, "rating_count")) < 1) return QStringLiteral("—");
  return bnRating(asDouble(json::at(story, "avg_rating")));
}

QString WriterProfileScreen::_authorRatingText() const {
  if (asInt(json::at(_data, "rating_count")) < 1) return QStringLiteral("—");
  return bnRating(asDouble(json::at(_data, "author_rating")));
}

QString WriterProfileScreen::_tagOf(const Json& story) {
  QStringList parts;
  const QString sub = asText(json::at(story, "sub_genre")).trimmed();
  const QString genre = asText(json::at(story, "genre")).trimmed();
  const QString type = asText(json::at(story, "story_type")).trimmed();
  // The genre is only a stand-by for an empty sub-genre; the two are not shown together. A type on
  // its own stands without the bullet, and with all three fields empty the result is an empty
  // text.
  if (!sub.isEmpty())
    parts << sub;
  else if (!genre.isEmpty())
    parts << genre;
  if (!type.isEmpty()) parts << type;
  return parts.join(QStringLiteral(" • "));
}

QString WriterProfileScreen::_ago(const Json& stamp) {
  // A zone-less server stamp is Bangladesh time: the moment is compared with the app clock, so the
  // device's own zone never enters.
  const auto ms = crm_lux::lxStampMs(textForm(stamp).trimmed());
  if (!ms) return {};
  // Whole-number division rounds down at each step. A stamp slightly in the future gives zero or
  // negative minutes and so falls under the first case, "just now", which covers the whole first
  // hour.
  const qint64 minutes = (Clock::nowMs() - *ms) / 60'000;
  if (minutes < 60) return QStringLiteral("এইমাত্র");
  const qint64 hours = minutes / 60;
  if (hours < 24) return vlBn(hours) + QStringLiteral(" ঘণ্টা আগে");
  const qint64 days = hours / 24;
  if (days < 7) return vlBn(days) + QStringLiteral(" দিন আগে");
  // For example, 13 days give 13 / 7 = 1 week and 29 days give 4 weeks; 30 days go on to the next
  // case as 1 month, and 364 days still read as 12 months.
  if (days < 30) return vlBn(days / 7) + QStringLiteral(" সপ্তাহ আগে");
  if (days < 365) return vlBn(days / 30) + QStringLiteral(" মাস আগে");
  return vlBn(days / 365) + QStringLiteral(" বছর আগে");
}

QString WriterProfileScreen::_initial(const QString& name) {
  if (name.isEmpty()) return QStringLiteral("?");
  // A character beyond U+FFFF takes two QChars, and cutting after the first would leave half a
  // pair. The size test keeps at(1) in range when the name is a single high surrogate.
  const char32_t first = name.at(0).isHighSurrogate() && name.size() > 1
                             ? QChar::surrogateToUcs4(name.at(0), name.at(1))
                             : char32_t(name.at(0).unicode());
  return QString::fromUcs4(&first, 1);
}

// ---- page actions -------------------------------------------------------------------------------

void WriterProfileScreen::_switchTab(const QString& key, bool scroll) {
  _tab = key;
  // The chips are changed in place, so a tab change keeps the header widget and needs no full
  // build().
  if (tabsHeader_)
    for (auto* chip : tabsHeader_->findChildren<wprofile::TabChip*>()) chip->setSelected(chip->key() == _tab);
  buildBody(true);
  if (!scroll) return;
  // After the next frame, when the header is laid out.
  QPointer<WriterProfileScreen> self(this);
  QMetaObject::invokeMethod(
      this,
      [self]() {
        // build() may have run since the call was queued, so the pointers are read again here;
        // they are null while the page shows the spinner or the not-found text.
        if (!self || !self->list_ || !self->tabsSlot_) return;
        ScrollList* list = self->list_;
        const int y = self->tabsSlot_->mapTo(list->content(), QPoint(0, 0)).y();
        // The slot's place in the content is the offset at which the header meets the top edge. A
        // slot at 620 is the target when the list can scroll to 900, but a short tab with a
        // maximum of 500 stops at 500.
        const int to = std::clamp(y, 0, list->verticalScrollBar()->maximum());
        const int from = list->offset();
        // An earlier run is dropped first, so two runs don't pull the offset towards different
        // targets.
        if (self->scrollAnim_) self->scrollAnim_->deleteLater();
        if (AnimDriver::animationsDisabled() || from == to) {
          list->setOffset(to);
          return;
        }
        auto* anim = new AnimDriver(list, kScrollToMs, AnimDriver::Mode::Once);
        self->scrollAnim_ = anim;
        QPointer<ScrollList> l(list);
        auto step = [anim, l, from, to]() {
          // A build() during the run replaces the list, and the remaining ticks then do nothing.
          if (!l) return;
          const double t = curves::easeOut().valueForProgress(anim->value());
          // With from 100 and to 500, an eased progress of 0.25 gives an offset of 200.
          l->setOffset(int(std::lround(from + (to - from) * t)));
        };
        anim->onTick(step);
        anim->onFinished([anim, step]() {
          // One more step at the end places the list by the driver's final value, in case the last
          // tick came earlier.
          step();
          anim->deleteLater();
        });
        anim->start();
      },
      Qt::QueuedConnection);
}

void WriterProfileScreen::_openBook(const Json& story) {
  const qint64 id = asInt(json::at(story, "id"));
  // Without a positive id there is no story page to open, so the tap has no effect.
  if (id <= 0) return;
  PageRoutes::open(this, PageRoute::storyDetail, QVariant::fromValue(id));
}

void WriterProfileScreen::setGrid(bool grid) {
  if (grid == _grid) return;
  _grid = grid;
  buildBody(true);
}

AnimDriver* WriterProfileScreen::ringDriver() {
  // The driver is made at the first request and belongs to the page, not to the hero, so the ring
  // goes on turning from where it was when build() replaces the portrait.
  if (!_ring) {
    _ring = new AnimDriver(this, kRingMs, AnimDriver::Mode::Repeat);
    _ring->start();
  }
  return _ring;
}

QWidget* WriterProfileScreen::tabsHeader() const { return tabsHeader_; }

// ---- build --------------------------------------------------------------------------------------

void WriterProfileScreen::build() {
  const LuxColors c = LuxColors::current();
  // Read before the old list goes, and put back at the end, so a rebuild after a follow or a heart
  // doesn't throw the reader to the top.
  const int kept = list_ ? list_->offset() : 0;
  clearLayout(root_);
  // A QPointer clears itself only when its object is destroyed. Clearing by hand keeps
  // eventFilter() and placeTabsHeader() off the old tree, however long its widgets still live.
  list_ = nullptr;
  tabsSlot_ = nullptr;
  tabsHeader_ = nullptr;
  bodyBox_ = nullptr;
  QBoxLayout* sl = nullptr;
  auto* stage = layoutBox(&sl, true, 0);
  if (_loading) {
    auto* spin = shortBusyArc(c.accent(), 36, 2.4);
    spin->setObjectName(QStringLiteral("loadingSpinner"));
    sl->addStretch(1);
    sl->addWidget(spin, 0, Qt::AlignCenter);
    sl->addStretch(1);
  } else if (!_writer) {
    auto* top = new QHBoxLayout;
    top->setContentsMargins(14, 10, 14, 0);
    top->addWidget(luxBackButton(c, this, QStringLiteral("chevron_left")));
    top->addStretch(1);
    sl->addLayout(top);
    sl->addStretch(1);
    auto* nf = luxLabel(kNotFound, 15, 500, c.textMuted(), {.name = "notFound"});
    sl->addWidget(nf, 0, Qt::AlignCenter);
    sl->addStretch(2);
  } else {
    auto* list = new ScrollList;
    list->setObjectName(QStringLiteral("profileList"));
    list->setIndicatorColour(c.accent());
    // The refresh ends in build(), which replaces the very list that asked for it.
    list->setOnRefresh([this]() { return _loadProfile(); });
    list_ = list;
    list->addWidget(heroParts_.hero(c));
    const Json& top = json::at(_data, "top_review");
    if (top.is_object()) list->addWidget(luxInset(heroParts_.spotlight(c, top), 16, 16, 16, 0));
    // The header's place in the list; the header itself stands over the list.
    QWidget* slot = profileSpace(kTabsHeaderHeight);
    slot->setObjectName(QStringLiteral("tabsSlot"));
    tabsSlot_ = slot;
    list->addWidget(profileSpace(16));
    list->addWidget(slot);
    auto* box = new wprofile::ProfileFadeBox;
    bodyBox_ = box;
    list->addWidget(luxInset(box, 16, 16, 16, 28 + kBottomInset));
    // The header stands over the list and follows its slot until it meets the top edge.
    auto* header = new wprofile::ProfileTabsHeader(c.bg(), c.border(), heroParts_.tabs(c));
    header->setParent(list->viewport());
    tabsHeader_ = header;
    // setParent() hides a widget, so the header must be shown explicitly afterwards.
    header->show();
    connect(list, &ScrollList::offsetChanged, this, [this](int) { placeTabsHeader(); });
    slot->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    // A relayout that clamps the offset moves the content without telling of a scroll.
    list->content()->installEventFilter(this);
    sl->addWidget(list, 1);
    // An empty key marks a tree that has shown no body yet, so its first body counts as unchanged
    // and doesn't fade in.
    shownBodyKey_.clear();
    buildBody(false);
  }
  root_->addWidget(new LuxAmbient(c, stage));
  if (list_) {
    list_->setOffset(kept);
    // Called outright because an offset that stays at 0 may send no scroll signal, and the header
    // would be left without a geometry.
    placeTabsHeader();
  }
}

void WriterProfileScreen::buildBody(bool fade) {
  if (!bodyBox_) return;
  const LuxColors c = LuxColors::current();
  const QString key = _tab + QLatin1Char('|') + (_grid ? QStringLiteral("grid") : QStringLiteral("list"));
  // The body is made anew each time, but fades only when the key differs: "books|grid" to
  // "books|list" fades, while the same key again swaps without a fade.
  const bool changed = !shownBodyKey_.isEmpty() && key != shownBodyKey_;
  shownBodyKey_ = key;
  bodyBox_->setBody(tabBodies_.build(c), fade && changed);
}

void WriterProfileScreen::placeTabsHeader() {
  if (!tabsHeader_ || !tabsSlot_ || !list_) return;
  const int slotTop = tabsSlot_->mapTo(list_->content(), QPoint(0, 0)).y();
  // With the slot at 620, an offset of 500 puts the header at 120 and it moves with the list; an
  // offset of 700 would give -80, so it stays pinned at 0.
  const int y = std::max(0, slotTop - list_->offset());
  tabsHeader_->setGeometry(0, y, list_->viewport()->width(), kTabsHeaderHeight);
  // The list's content is also a child of the viewport and would otherwise be able to cover the
  // header.
  tabsHeader_->raise();
}

bool WriterProfileScreen::eventFilter(QObject* o, QEvent* e) {
  // The slot moves when a section above it changes height, and a viewport resize changes the
  // header's width. The events are only watched here and still reach their widgets.
  if ((o == tabsSlot_ && (e->type() == QEvent::Move || e->type() == QEvent::Resize)) ||
      (list_ && o == list_->viewport() && e->type() == QEvent::Resize) ||
      (list_ && o == list_->content() && e->type() == QEvent::Move))
    placeTabsHeader();
  return Page::eventFilter(o, e);
}
