/*
 * Runs a feed page of reviews with tabs, search, paging, likes and a polled line about who is
 * typing. A tab change, a pause in typing or a pull leads to _loadFeed, which fetches from item 0
 * and replaces items_, while _loadMore appends from the current end; both then have rebuildBody
 * turn the flags and items_ into list sections. Column positions and items_ indexes must stay in
 * step, because heights and made cards are matched through them. A card shares its Json with
 * items_, so a like edits the item first and then tells the card to read it again. The network
 * calls are coroutines, so a guard is checked after the wait before page state is touched.
 */
#include "feed_screen.h"

#include <QAction>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/ui/follow_theme.h"
#include "core/background.h"
#include "core/bn_text.h"
#include "core/clock.h"
#include "core/ui/search_pause.h"
#include "core/ui/busy_arc.h"
#include "core/ui/curves.h"
#include "core/ui/icon.h"
#include "core/ui/kept_column.h"
#include "core/ui/layouts.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/page_guard.h"
#include "core/ui/page_routes.h"
#include "core/ui/paint.h"
#include "core/ui/scroll_list.h"
#include "screens/community/feed_card.h"
#include "services/feed_api.h"
#include "services/live_api.h"
#include "theme/app_theme.h"
#include "core/ui/max_width_column.h"
#include "widgets/colour_label.h"
#include "widgets/elided_line.h"
#include "widgets/login_gate.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_page_parts.h"
#include "core/ui/toast.h"

namespace {

// One child in the feed's column: 20 pixels in from each side, at most 820 wide, centred; both
// sides keep the same pixels.
MaxWidthColumn* feedColumn(QWidget* child) {
  return new MaxWidthColumn(child, FeedScreen::kColumn,
                            {.outer = {FeedScreen::kSide, 0, FeedScreen::kSide, 0},
                             .translucent = true,
                             .evenSides = true,
                             .hintWidth = FeedScreen::kColumn});
}

bool feedLikedFlag(const Json& item) {
  const Json& v = json::at(item, "liked_by_me");
  return isTrue(v);
}

}  // namespace

// ---- page -----------------------------------------------------------------------------------------

const QList<FeedScreen::Tab>& FeedScreen::tabs() {
  // The key "following" is also spelled out in _switchTab, _emptyText and rebuildBody, so a change
  // here has to be made there too. The list is a function static, which keeps the returned
  // reference valid between calls.
  static const QList<Tab> all = {{QStringLiteral("all"), QStringLiteral("সবাই")},
                                 {QStringLiteral("following"), QStringLiteral("অনুসরণ করছি")},
                                 {QStringLiteral("top"), QStringLiteral("সেরা")}};
  return all;
}

// Builds the widgets but loads nothing; the first load waits for showEvent. The vertical layout
// has to be in place before buildUi, which casts layout() to it.
FeedScreen::FeedScreen() : colors_(ThemeNotifier::isDarkMode.value()), typingTimer_(new ClockTimer(this)) {
  setObjectName(QStringLiteral("FeedScreen"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  // The callback reads typed_ when it fires, so a run of keystrokes ends in one load of the latest
  // text.
  searchPause_ = new SearchPause(kSearchPauseMs, this, [this]() { _loadFeed(typed_.trimmed()); });
  connect(typingTimer_, &ClockTimer::timeout, this, [this]() { _loadTyping(); });
  followTheme(this, colors_, [this]() { buildUi(); });
  buildUi();
}

// started_ lets the loads and the poll start once; hiding the page and showing it again does not
// reload it. Both coroutines run up to their first wait and go on by themselves afterwards.
void FeedScreen::showEvent(QShowEvent* e) {
  Page::showEvent(e);
  if (started_) return;
  started_ = true;
  _loadFeed(QString());
  _loadTyping();
  typingTimer_->start(kTypingPollMs, true);
}

// The pause and the timer are stopped here so that neither calls into a page that is being torn
// down, and a load still waiting is left with an older loadSeq_.
FeedScreen::~FeedScreen() {
  ++loadSeq_;
  searchPause_->stop();
  typingTimer_->stop();
}

// Runs at construction and again on a theme change, making all widgets anew from the state that
// outlives them: typed_, tab_, items_, typing_ and the loading flags. The new list holds only the
// header when rebuildBody runs, so its test for a kept column fails and the cards are made again
// in the new colours.
void FeedScreen::buildUi() {
  auto* lay = static_cast<QVBoxLayout*>(layout());
  // Read before clearLayout takes the old list away, and put back at the end, once the new list
  // has its content to scroll through.
  const int offset = list_ ? list_->offset() : 0;
  clearLayout(lay);
  list_ = new ScrollList;
  list_->setObjectName(QStringLiteral("feedList"));
  list_->setIndicatorColour(colors_.accent());
  list_->setOnRefresh([this]() { return _loadFeed(typed_.trimmed()); });
  list_->setPaging(kNearEnd, [this]() { return _loadMore(); });

  auto* header = new QWidget;
  header->setObjectName(QStringLiteral("feedHeader"));
  header->setAttribute(Qt::WA_TranslucentBackground);
  auto* col = new QVBoxLayout(header);
  col->setContentsMargins(0, 18, 0, 0);
  col->setSpacing(12);

  QBoxLayout* hl = nullptr;

  auto* heading = layoutBox(&hl, false, 8);
  QLabel* title = colourLabel(kTitle, luxSerif(colors_.text(), 32, {.weight = 800}).font(), colors_.text());
  title->setObjectName(QStringLiteral("feedTitle"));
  hl->addWidget(title);
  hl->addStretch(1);
  hl->addWidget(new LuxLiveDot(colors_.green(), 8));
  QLabel* live = colourLabel(kLive, luxTextFont(12.5, 600), colors_.textSoft());
  live->setObjectName(QStringLiteral("feedLive"));
  hl->addWidget(live);
  col->addWidget(new LuxRise(heading, 0));

  QLineEdit* field = luxSearchField(colors_, kSearchHint, typed_, true);
  field->setObjectName(QStringLiteral("feedSearch"));
  if (QAction* clear = luxSearchClearAction(field))
    connect(clear, &QAction::triggered, field, [field]() { field->clear(); });
  // Connected after the field was given typed_, so a rebuild does not count as typing and does not
  // restart the pause.
  connect(field, &QLineEdit::textChanged, this, &FeedScreen::_onSearchChanged);
  search_ = field;
  col->addWidget(new LuxRise(field, 1));

  auto* seg = new FeedSegment(colors_, tab_, [this](const QString& key) { _switchTab(key); });
  segment_ = seg;
  col->addWidget(new LuxRise(seg, 2));

  auto* typing = new FeedTypingBar(colors_);
  typingBar_ = typing;
  col->addWidget(typing);
  list_->addWidget(feedColumn(header));
  // The index of the first section below the header. rebuildBody cuts the list back to here at
  // most, so the search field keeps its text and focus while the results change.
  bodyFrom_ = list_->sectionCount();
  typingBuilds_ = 0;
  fillTypingBar();
  rebuildBody();

  auto* page = new QWidget;
  auto* pl = new QVBoxLayout(page);
  pl->setContentsMargins(0, 0, 0, 0);
  pl->addWidget(list_);
  lay->addWidget(new LuxAmbient(colors_, page));
  list_->setOffset(offset);
}

// Brings the sections below the header in line with the flags and items_, changing as little as it
// can. Take 20 cards shown and a page of 20 more: with loadingMore_ set, the column stays,
// addCards(20) adds nothing and a spinner becomes the footer; after the reply the column stays
// again, addCards(20) adds cards 20 to 39 and a text footer replaces the spinner. When the column
// cannot be kept, everything below the header is made anew.
void FeedScreen::rebuildBody() {
  // The next page (or its spinner) keeps the cards shown: only the footer is made anew.
  const bool paging = !loading_ && !items_.isEmpty() && cardColumn_ && list_->sectionCount() > bodyFrom_ &&
                      list_->itemWidget(bodyFrom_, 0) == cardColumn_ && cardsInColumn_ <= items_.size();
  // A reload over the cards shown keeps its footer line too: a new one would paint the backdrop
  // under it again and move the list's end twice.
  QWidget* foot = list_->sectionCount() == bodyFrom_ + 2 ? list_->itemWidget(bodyFrom_ + 1, 0) : nullptr;
  // Only a text footer can be reused. While the spinner stands footer_ is null, so the end of a
  // page load takes the longer way below.
  if (paging && !loadingMore_ && footer_ && foot && foot->isAncestorOf(footer_)) {
    if (cardsInColumn_ < items_.size()) addCards(cardsInColumn_);
    footer_->setText(hasMore_ ? kMoreComing : kAllShown);
    syncPaging();
    return;
  }
  // Cleared before the truncation takes its label away. It stays null for the skeletons, the empty
  // box and the spinner, and footerText() is then empty.
  footer_ = nullptr;
  if (paging) {
    list_->truncate(bodyFrom_ + 1);
    addCards(cardsInColumn_);
  } else {
    list_->truncate(bodyFrom_);
    cardColumn_ = nullptr;
    cardsInColumn_ = 0;
    // The sample was measured for the former list and colours, so the next cardHeight call makes
    // another from the first item of the new one.
    if (cardSample_) cardSample_->deleteLater();
    cardSample_ = nullptr;
  }
  if (paging) {
    // The cards stand as they are; only the footer follows.
  } else if (loading_) {
    // items_ may still hold the former list while these stand; it is replaced only when a reply
    // succeeds.
    for (int i = 0; i < 3; ++i) {
      auto* sk = new LuxSkeleton(colors_, std::nullopt, 190, 24);
      sk->setObjectName(QStringLiteral("feedSkeleton"));
      list_->addWidget(feedColumn(luxInset(sk, 0, 14, 0, 0)));
    }
  } else if (items_.isEmpty()) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("feedEmpty"));
    box->setAttribute(Qt::WA_TranslucentBackground);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 40, 0, 40);
    v->setSpacing(12);
    auto* disc = new LuxTintBox(colors_.surface2(), QColor(), 35);
    disc->setFixedSize(70, 70);
    auto* dl = new QVBoxLayout(disc);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->addWidget(
        new Icon(tab_ == QLatin1String("following") ? QStringLiteral("people") : QStringLiteral("forum"), 32,
                 colors_.textMuted()),
        0, Qt::AlignCenter);
    v->addWidget(disc, 0, Qt::AlignHCenter);
    QLabel* text = colourLabel(_emptyText(), luxTextFont(13.5), colors_.textMuted(), true);
    text->setObjectName(QStringLiteral("emptyText"));
    text->setAlignment(Qt::AlignCenter);
    v->addWidget(text);
    list_->addWidget(feedColumn(box));
  } else {
    auto* column = new KeptColumn(list_);
    column->setObjectName(QStringLiteral("feedCards"));
    // The cards under the window are made after the frame that shows the ones in it.
    column->setMakeAheadLater(true);
    cardColumn_ = column;
    addCards(0);
    list_->addWidget(column);
  }
  // Skeletons and the empty box get no footer.
  if (!loading_ && !items_.isEmpty()) {
    auto* foot = new QWidget;
    foot->setObjectName(QStringLiteral("feedFooter"));
    foot->setAttribute(Qt::WA_TranslucentBackground);
    auto* fl = new QVBoxLayout(foot);
    fl->setContentsMargins(0, 18, 0, 28);
    if (loadingMore_) {
      auto* spin = shortBusyArc(colors_.accent(), 22, 2.2);
      spin->setObjectName(QStringLiteral("moreSpinner"));
      fl->addWidget(spin, 0, Qt::AlignHCenter);
    } else {
      QLabel* end = colourLabel(hasMore_ ? kMoreComing : kAllShown, luxTextFont(12.5), colors_.textMuted());
      end->setObjectName(QStringLiteral("footerText"));
      end->setAlignment(Qt::AlignCenter);
      footer_ = end;
      fl->addWidget(end);
    }
    list_->addWidget(feedColumn(foot));
  }
  // Comes last, so the list learns whether it may ask for another page once its sections are
  // final.
  syncPaging();
}

// Appends the items from index first on, which has to be the number already in the column, or
// positions and items_ would drift apart. changed() is called once for the whole batch.
void FeedScreen::addCards(int first) {
  if (!cardColumn_) return;
  for (int i = first; i < items_.size(); ++i) appendCard(i);
  cardsInColumn_ = int(items_.size());
  cardColumn_->changed();
}

// Registers a card without building it: the column gets one function that makes the widget and one
// that tells its height until then. The returned handle lets keepCards put old and new cards into
// one order.
KeptColumn::Item* FeedScreen::appendCard(int i) {
  QPointer<FeedScreen> self(this);
  // Copied now because _loadFeed sets riseCards_ back to true when it ends, while the card may be
  // made much later.
  const bool rise = riseCards_;
  // Held weakly until made: the items a chip or a search replaces are freed on the worker, not with
  // the column that goes.
  std::weak_ptr<Json> weak = items_[i];
  return cardColumn_->append(
      [self, weak, i, rise]() -> QWidget* {
        // If the page or the item is gone by now, an empty widget is returned so that the column
        // still gets one. Otherwise the card's callbacks hold the item strongly and keep it alive
        // as long as they exist.
        std::shared_ptr<Json> item = weak.lock();
        if (!self || !item) return new QWidget;
        auto* card = new FeedCard(
            self->colors_, item,
            [self, item]() {
              if (self) self->_openStory(*item);
            },
            [self, item](QPointF at) {
              // Passes the shared pointer, not a copy, so that the like changes the very object
              // the card reads.
              if (self) self->_toggleLike(item, at);
            });
        // The header parts use rise steps 0 to 2, so card 0 takes step 3, card 1 step 4, and so on
        // up to kRisingCards.
        QWidget* shown = rise && i < kRisingCards ? static_cast<QWidget*>(new LuxRise(card, 3 + i)) : card;
        return feedColumn(shown);
      },
      [self, id = wholeNumberOf(json::at(*items_[i], "id"))](int width) {
        // The id was read when the card was registered, since the item's index may mean another
        // review later. Kept heights hold only for the width they were measured at; for any other
        // width or an unknown id the sample card gives the height.
        if (!self) return 0;
        // A card the reload found shown takes the room it had, so what follows stays in place.
        if (width == self->keptWidth_) {
          const auto kept = self->keptHeights_.constFind(id);
          if (kept != self->keptHeights_.cend()) return *kept;
        }
        return self->cardHeight(width);
      });
}

// A reload's items take the place of those shown: a card whose item came back as it was (its age
// aside) stays with its place and its played entrance, the others are made when they come near.
void FeedScreen::keepCards(QList<std::shared_ptr<Json>> fresh) {
  QHash<qint64, int> madeAt;  // the made cards' positions, by item id
  for (int i = 0; i < cardColumn_->count() && i < items_.size(); ++i)
    if (KeptColumn::widgetOf(cardColumn_->item(i)))
      madeAt.insert(wholeNumberOf(json::at(*items_[i], "id")), i);
  // The items shown before are freed on the worker once the cards that go let go of theirs.
  QList<std::shared_ptr<Json>> was = std::exchange(items_, std::move(fresh));
  // Holds one handle per new item, in the new order. If 5, 6, 7 were shown and 8, 5, 6 come back,
  // it gets a new handle for 8 and the made ones of 5 and 6, while 7 is left out.
  std::vector<KeptColumn::Item*> order;
  order.reserve(size_t(items_.size()));
  for (int i = 0; i < items_.size(); ++i) {
    KeptColumn::Item* kept = nullptr;
    const qint64 id = wholeNumberOf(json::at(*items_[i], "id"));
    // A like on its way changes its card's item; that card is not taken over.
    if (const auto at = madeAt.constFind(id); at != madeAt.cend() && !liking_.contains(id)) {
      KeptColumn::Item* made = cardColumn_->item(*at);
      // The card sits inside a column wrapper and perhaps a LuxRise, so it has to be searched for;
      // it is null when the maker returned an empty widget.
      auto* card = KeptColumn::widgetOf(made)->findChild<FeedCard*>(QStringLiteral("feedCard"));
      if (card && card->showsAsItsOwn(*items_[i])) {
        // The move empties the new Json, so items_ must then point at the card's own object.
        // Otherwise cardOf, which compares addresses, would not find this card.
        card->takeOver(std::move(*items_[i]));
        items_[i] = card->item();
        kept = made;
        // A second item with the same id must not claim the same widget; it gets a card of its
        // own.
        madeAt.remove(id);
      }
    }
    order.push_back(kept ? kept : appendCard(i));
  }
  cardColumn_->retain(order);
  background::release(std::move(was));
  cardsInColumn_ = int(items_.size());
  cardColumn_->changed();
}

// The room of a card not made yet: that of one card of the first item at the width.
int FeedScreen::cardHeight(int width) {
  // Lets the column reserve room without building every card. The sample is a hidden child with a
  // copy of the item and no callbacks, and it is measured once per width: forty unmade cards at
  // one width cost one measurement.
  if (items_.isEmpty()) return 0;
  if (!cardSample_) {
    auto* sample = feedColumn(new FeedCard(colors_, std::make_shared<Json>(*items_.first()), {}, {}));
    sample->setParent(this);
    sample->hide();
    cardSample_ = sample;
    // No real width is -1, so a new sample is always measured.
    sampleWidth_ = -1;
  }
  if (width != sampleWidth_) {
    sampleWidth_ = width;
    sampleHeight_ = cardSample_->heightForWidth(width);
  }
  return sampleHeight_;
}

QList<FeedCard*> FeedScreen::cards() const {
  // Cards of a rebuilt list are hidden at once and deleted a little later.
  QList<FeedCard*> shown;
  // isVisibleTo asks whether a card would show if the page did, so this also works while the page
  // itself is hidden. It leaves out the hidden sample card too.
  for (FeedCard* c : findChildren<FeedCard*>(QStringLiteral("feedCard")))
    if (c->isVisibleTo(this)) shown << c;
  return shown;
}

QString FeedScreen::footerText() const { return footer_ ? footer_->text() : QString(); }

// Compares the address, not the id, so an item that a reload replaced finds no card. Null is also
// the answer for a card not made yet; that one reads the item's current state when it is made.
FeedCard* FeedScreen::cardOf(const Json* item) const {
  for (FeedCard* c : cards())
    if (c->item().get() == item) return c;
  return nullptr;
}

// Page loads must not overlap each other or a reload, because each asks from the current
// items_.size().
bool FeedScreen::mayPage() const { return hasMore_ && !loading_ && !loadingMore_; }

void FeedScreen::syncPaging() {
  if (list_) list_->setHasMore(mayPage());
}

// Loads the list from the start for the current tab. The keyword is taken by value because the
// coroutine goes on after the caller's argument is gone.
QCoro::Task<> FeedScreen::_loadFeed(QString keyword) {
  const PageGuard guard = newLoad();
  // The same tab and search again (a pull, a reload): the cards shown stay until the new ones come,
  // and the new ones take the place the person scrolled to.
  const QString wanted = tab_ + QLatin1Char('\n') + keyword;
  // shownFor_ changes only when a load succeeds, so it names the list really on show. With "all"
  // and no keyword shown, a switch to "top" makes the two differ, and skeletons replace the cards
  // at once.
  const bool keep = !items_.isEmpty() && cardColumn_ && wanted == shownFor_;
  loading_ = true;
  loadingMore_ = false;
  // _loadMore uses this keyword, not typed_, so later pages belong to the list shown even while
  // new text is being typed.
  keyword_ = keyword;
  // A load that carries what is typed leaves the pause nothing to load.
  if (keyword == typed_.trimmed()) searchPause_->stop();
  if (keep)
    syncPaging();
  else
    rebuildBody();
  ApiReply reply = co_await FeedApi::get(keyword, 0, tab_);
  if (!guard) co_return;
  loading_ = false;
  const int offset = list_->offset();
  if (reply.success()) {
    // Has to run before items_ is replaced, since it pairs column positions with the old items.
    if (keep) keepHeights();
    QList<std::shared_ptr<Json>> items;
    // Taken out of the reply, not copied: a long list is thousands of objects.
    Json list = std::move(reply)["items"];
    // Hands the rest of the reply away, so the items must have been taken out before. If they are
    // not an array, the list ends up empty and the empty box is shown.
    hasMore_ = PagedReply(std::move(reply)).hasMore();
    if (list.is_array()) {
      items.reserve(qsizetype(list.size()));
      for (Json& e : list) items.append(std::make_shared<Json>(asMap(std::move(e))));
    }
    shownFor_ = wanted;
    // Cards that replace the same list appear without the entrance. The flag must be set before
    // keepCards registers any card.
    riseCards_ = !keep;
    if (keep && !items.isEmpty()) {
      keepCards(std::move(items));
    } else {
      // The new list gets a column of its own, its cards rising only when it is not the one shown.
      background::release(std::exchange(items_, std::move(items)));
      // Without a column rebuildBody cannot take its keeping path and builds the body anew.
      cardColumn_ = nullptr;
    }
  }
  // A failed page 0 keeps what was shown, silently.
  rebuildBody();
  riseCards_ = true;
  // Only now does the list have its new length, so the offset could not be restored earlier.
  if (keep) list_->setOffset(offset);
}

// Notes the heights of the made cards by item id, for the height function in appendCard. Cards not
// made yet are skipped and go on using the sample. Without a column the width becomes -1, which
// matches no request.
void FeedScreen::keepHeights() {
  keptHeights_.clear();
  keptWidth_ = cardColumn_ ? cardColumn_->width() : -1;
  if (!cardColumn_) return;
  for (int i = 0; i < cardColumn_->count() && i < items_.size(); ++i)
    if (QWidget* w = KeptColumn::widgetOf(cardColumn_->item(i)))
      keptHeights_.insert(wholeNumberOf(json::at(*items_[i], "id")), w->heightForWidth(keptWidth_));
}

// Fetches the next page and answers whether another may be asked for. If the guard no longer holds
// but the page is alive, the flags are left as they are and only the current answer is given.
QCoro::Task<bool> FeedScreen::_loadMore() {
  if (!mayPage()) co_return false;
  const PageGuard guard = sameLoad();
  loadingMore_ = true;
  const int offset = list_->offset();
  rebuildBody();
  list_->setOffset(offset);
  // The number of items held is the starting position: with 40 shown, the request starts at 40.
  const ApiReply reply = co_await FeedApi::get(keyword_, items_.size(), tab_);
  if (!guard) co_return guard.alive() && mayPage();
  loadingMore_ = false;
  if (reply.success()) {
    for (const Json& e : asList(reply["items"])) items_.append(std::make_shared<Json>(asMap(e)));
    hasMore_ = PagedReply(reply).hasMore();
  } else {
    // Stops the list from asking again after a failure; the next successful _loadFeed sets the
    // flag anew.
    hasMore_ = false;
  }
  // Read again because the person may have scrolled during the wait, and swapping the footer
  // changes the list's length.
  const int kept = list_->offset();
  rebuildBody();
  list_->setOffset(kept);
  co_return mayPage();
}

// Builds the line from the first entry and the total. The count includes that first person, so a
// count of 3 names one and speaks of 2 more; the book title appears only for a single writer. An
// empty list gives an empty text whatever the count says.
QString FeedScreen::typingText(const QList<Json>& typing, qint64 count) {
  if (typing.isEmpty()) return {};
  const Json& first = typing.first();
  QString name = asText(json::at(first, "name")).trimmed();
  if (name.isEmpty()) name = QStringLiteral("একজন পাঠক");
  if (count >= 2)
    return name + QStringLiteral(" ও আরও ") + luxBn(count - 1) + QStringLiteral(" জন রিভিউ লিখছেন…");
  const QString title = asText(json::at(first, "story_title")).trimmed();
  if (!title.isEmpty())
    return name + QLatin1Char(' ') + QLatin1Char('"') + title + QLatin1Char('"') +
           QStringLiteral(" নিয়ে রিভিউ লিখছেন…");
  return name + QStringLiteral(" একটি রিভিউ লিখছেন…");
}

void FeedScreen::fillTypingBar() {
  if (auto* bar = static_cast<FeedTypingBar*>(typingBar_.data())) {
    bar->setText(typingText(typing_, typingCount_));
    ++typingBuilds_;
  }
}

// Polled by typingTimer_. A failed call leaves the former line standing.
QCoro::Task<> FeedScreen::_loadTyping() {
  const PageGuard guard(this);
  const ApiReply reply = co_await LiveApi::typingList();
  if (!guard || !reply.success()) co_return;
  QList<Json> list;
  const Json& raw = reply["typing"];
  if (raw.is_array())
    for (const Json& e : raw)
      if (e.is_object()) list.append(e);
  // The server's count wins, as it may exceed the entries sent; the list's length stands in when
  // it does not read.
  const std::optional<qint64> told = parseWholeNumber(reply["count"]);
  const qint64 count = told ? *told : list.size();
  // Avoids setting the text again when a poll brings the same people. The sizes are compared
  // first, so once the new list is known not to be empty, typing_.first() exists as well.
  const bool same = count == typingCount_ && list.size() == typing_.size() &&
                    (list.isEmpty() ||
                     textForm(json::at(list.first(), "name")) == textForm(json::at(typing_.first(), "name")));
  if (same) co_return;
  typing_ = std::move(list);
  typingCount_ = count;
  fillTypingBar();
}

QCoro::Task<> FeedScreen::_switchTab(QString key) {
  if (key == tab_) co_return;
  const PageGuard guard(this);
  if (key == QLatin1String("following")) {
    LoginGateTexts texts;
    texts.reason = kFollowReason;
    const bool in = co_await LoginGate::require(this, texts);
    if (!in || !guard) co_return;
  }
  // Checked again because another switch may have finished while the login was open. A refused
  // login has returned by now, with tab_ and the segment unchanged.
  if (key == tab_) co_return;
  // Must be set before _loadFeed, which reads tab_ for its request.
  tab_ = key;
  if (segment_) segment_->setTab(key);
  co_await _loadFeed(typed_.trimmed());
}

// typed_ changes at once and the load follows after the pause, so a pull in between already
// searches for the new text.
void FeedScreen::_onSearchChanged(const QString& text) {
  typed_ = text;
  searchPause_->restart();
}

// A search text outweighs the tab: an unmatched search under "following" says that nothing
// matched, not that nobody is followed.
QString FeedScreen::_emptyText() const {
  if (!typed_.trimmed().isEmpty()) return kNoMatch;
  if (tab_ == QLatin1String("following")) return kNoFollowed;
  return kNoReviews;
}

// Takes the item by value, so the coroutine has its own copy. An id of 0 or less opens nothing.
QCoro::Task<> FeedScreen::_openStory(Json item) {
  const qint64 id = wholeNumberOf(json::at(item, "story_id"));
  if (id <= 0) co_return;
  Navigator* nav = Navigator::of(this);
  if (!nav) co_return;
  co_await PageRoutes::push(nav, PageRoute::storyDetail, QVariant::fromValue(id));
}

// Shows the like at once, then asks the server and either takes over its answer or restores the
// old values. The shared pointer keeps the item alive through both waits, even if a reload drops
// it from items_.
QCoro::Task<> FeedScreen::_toggleLike(std::shared_ptr<Json> item, std::optional<QPointF> at) {
  if (!item) co_return;
  const qint64 id = wholeNumberOf(json::at(*item, "id"));
  if (id <= 0 || liking_.contains(id)) co_return;
  const PageGuard guard(this);
  LoginGateTexts texts;
  texts.reason = kLikeReason;
  const bool in = co_await LoginGate::require(this, texts);
  // Two taps can both wait at the login, so liking_ is checked again. The old flag and count are
  // read only after this point, since they may have changed meanwhile.
  if (!in || !guard.alive() || liking_.contains(id)) co_return;
  const bool wasLiked = feedLikedFlag(*item);
  const qint64 oldCount = wholeNumberOf(json::at(*item, "like_count"));
  if (!wasLiked && at) {
    if (QWidget* w = window()) luxBurst(w, w->mapFromGlobal(at->toPoint()));
  }
  // Blocks another like of this review until the reply and keeps keepCards from taking over its
  // card. The count is then clamped: unliking at 0 gives 0, not -1.
  liking_.insert(id);
  (*item)["liked_by_me"] = !wasLiked;
  (*item)["like_count"] = std::clamp<qint64>(wasLiked ? oldCount - 1 : oldCount + 1, 0, kMaxLikes);
  if (FeedCard* c = cardOf(item.get())) c->syncLike();
  const ApiReply reply = co_await FeedApi::like(id, !wasLiked);
  if (!guard.alive()) co_return;
  // Done for success and failure alike, or the review could not be tapped again.
  liking_.remove(id);
  if (reply.success()) {
    const Json& liked = reply["liked"];
    (*item)["liked_by_me"] = isTrue(liked);
    const Json& count = reply["like_count"];
    // A missing count reads 0; one that is there but not a number leaves the shown count.
    if (count.is_null())
      (*item)["like_count"] = 0;
    else if (const std::optional<qint64> n = parseWholeNumber(count))
      (*item)["like_count"] = std::clamp<qint64>(*n, 0, kMaxLikes);
  } else {
    (*item)["liked_by_me"] = wasLiked;
    (*item)["like_count"] = oldCount;
  }
  // Looked up anew because the card may have been replaced or removed during the wait.
  if (FeedCard* c = cardOf(item.get())) c->syncLike();
  if (!reply.success()) {
    const QString message = reply.message();
    pages::_toast(this, message.isEmpty() ? kLikeFailed : message, {.whileOpen = false});
  }
}
