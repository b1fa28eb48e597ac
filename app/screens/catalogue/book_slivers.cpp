/*
 * Keeps the tail of a scroll list, from section first_ on, in step with a Feed. Feed changes, the
 * list-mode switch, a new feed and new colours all end in update, which compares the wanted state,
 * form and footer with what was last built. It then either grows the grid in place or truncates to
 * first_ and builds again. Sections are appended, so the owner must have added exactly first_
 * sections beforehand and must put none after these.
 */
#include "book_slivers.h"

#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "browse_cards.h"
#include "core/ui/paint.h"
#include "services/browse_api.h"
#include "widgets/lux/lux_icons.h"
#include "widgets/lux/lux_kit.h"

namespace browse {

namespace {

// The next page of a feed for the list's paging: whether the list may go on asking by itself. A
// page that brought nothing (a failure) stops it until the reader scrolls again.
QCoro::Task<bool> nextFeedPage(QPointer<Feed> feed) {
  // The feed can be destroyed before the call or during the wait, so the pointer is checked both
  // times.
  if (!feed) co_return false;
  const auto before = feed->items().size();
  co_await feed->load(false);
  if (!feed) co_return false;
  // With 20 items before, a page bringing 20 more answers hasMore; a failed one leaves 20 and
  // answers false even though more may exist, which prevents an endless run of requests.
  co_return feed->hasMore() && feed->items().size() > before;
}

// The glass card of the empty and failed states.
class MessageCard : public QWidget {
 public:
  MessageCard(const LuxColors& c) : colors_(c) { setAttribute(Qt::WA_TranslucentBackground); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintGlass(p, colors_, QRectF(rect()).adjusted(16, 8, -16, -8), 18);
  }

 private:
  LuxColors colors_;
};

// Keeps the footer 64 pixels high whether it holds the spinner, the closing line or nothing, so
// swapping one for another does not shift the page. The height-for-width override stops the inner
// layout from having a say in that.
class FooterSpace : public QWidget {
 public:
  FooterSpace() { setAttribute(Qt::WA_TranslucentBackground); }
  QSize sizeHint() const override { return {10, 64}; }
  bool hasHeightForWidth() const override { return false; }
};

}  // namespace

BookSlivers::BookSlivers(ScrollList* list, int first, const LuxColors& colors, QString emptyText,
                         QObject* parent)
    : QObject(parent), list_(list), first_(first), colors_(colors), emptyText_(std::move(emptyText)) {
  listForm_ = listMode.value();
  listMode.listen(this, [this](const bool&) { update(); });
  // Reads feed_ at each call, so paging follows a later setFeed without being set again.
  list_->setPaging(Feed::kNearEndPx, [this]() { return nextFeedPage(feed_); });
  // After a failed later page the next scroll lets the list ask again.
  connect(list_, &ScrollList::offsetChanged, this, [this](int) {
    // Applies when the list has stopped but the idle feed still has pages. A feed that has reached
    // its end stays stopped.
    if (feed_ && feed_->loaded() && !feed_->loading() && feed_->hasMore() && !list_->hasMore())
      list_->setHasMore(true);
  });
}

void BookSlivers::setFeed(Feed* feed) {
  // Setting the same feed again is free, unless nothing is built for it yet.
  if (feed_ == feed && built_) return;
  // Cuts just the old feed's signals to this object; otherwise it would go on triggering updates
  // for rows it no longer supplies.
  if (feed_) disconnect(feed_, nullptr, this, nullptr);
  feed_ = feed;
  built_ = false;
  if (feed_) connect(feed_, &Feed::changed, this, [this]() { update(); });
  update();
}

void BookSlivers::setColors(const LuxColors& colors) {
  colors_ = colors;
  rebuild();
}

// Clearing built_ rules out the short path in update. New colours need this, because the existing
// cards were made with a copy of the old ones.
void BookSlivers::rebuild() {
  built_ = false;
  update();
}

GridGeometry BookSlivers::gridAt(int) {
  GridGeometry g;
  g.columns = 2;
  g.cellHeight = kTileHeight;
  g.rowGap = 20;
  g.columnGap = 16;
  g.margins = QMargins(16, 4, 16, 0);
  return g;
}

GridGeometry BookSlivers::listAt(int) {
  GridGeometry g;
  g.columns = 1;
  g.cellHeight = kListCardHeight;
  g.rowGap = 12;
  g.margins = QMargins(16, 4, 16, 0);
  return g;
}

// Needs a feed; update checks that first. Items win over loading, so rows stay visible while
// another page comes. A feed that has not loaded yet shows skeletons even before its load begins,
// so the empty message cannot flash up early.
BookSlivers::State BookSlivers::stateNow() const {
  if (!feed_->items().isEmpty()) return State::Rows;
  if (feed_->loading() || !feed_->loaded()) return State::Skeletons;
  return State::Message;
}

BookSlivers::Footer BookSlivers::footerNow() const {
  if (feed_->loading()) return Footer::Spinner;
  if (feed_->hasMore()) return Footer::Nothing;
  return Footer::AllShown;
}

BrowseBookCard* BookSlivers::card(int i) const {
  // In the other states section first_ holds skeletons or the message, not cards.
  if (!list_ || state_ != State::Rows) return nullptr;
  auto* fade = qobject_cast<LuxFade*>(list_->itemWidget(first_, i));
  return fade ? qobject_cast<BrowseBookCard*>(fade->child()) : nullptr;
}

QWidget* BookSlivers::footerWidget() const {
  if (!list_ || state_ != State::Rows) return nullptr;
  return list_->itemWidget(first_ + 1, 0);
}

QWidget* BookSlivers::makeFooter() {
  auto* w = new FooterSpace;
  w->setObjectName(QStringLiteral("booksFooter"));
  auto* lay = new QVBoxLayout(w);
  lay->setContentsMargins(16, 0, 16, 0);
  if (footer_ == Footer::Spinner) {
    auto* g = new LuxGlyph(LuxGlyphType::compass, LuxGlyphPalette::indigo, 30, true, true);
    g->setObjectName(QStringLiteral("footerSpinner"));
    lay->addWidget(g, 0, Qt::AlignCenter);
  } else if (footer_ == Footer::AllShown) {
    auto* t = new ClampedText(kAllShown, luxTextFont(11), withAlphaPct(colors_.textMuted(), 70), 1, 0,
                              Qt::AlignHCenter);
    t->setObjectName(QStringLiteral("allShown"));
    lay->addWidget(t, 0, Qt::AlignVCenter);
  }
  return w;
}

QWidget* BookSlivers::makeMessage(bool failed) {
  auto* card = new MessageCard(colors_);
  card->setObjectName(failed ? QStringLiteral("feedFailed") : QStringLiteral("feedEmpty"));
  auto* lay = new QVBoxLayout(card);
  // The margins include the 16 and 8 pixels by which the painted glass is inset, so the text
  // starts 40 - 16 = 24 pixels inside the glass at the sides and 36 - 8 = 28 at the top.
  lay->setContentsMargins(40, 36, 40, 32);
  lay->setSpacing(12);
  auto* glyph = new LuxGlyph(failed ? LuxGlyphType::compass : LuxGlyphType::book, LuxGlyphPalette::indigo, 60,
                             true, true);
  lay->addWidget(new LuxLevitate(glyph, 0, 6), 0, Qt::AlignHCenter);
  lay->addSpacing(6);
  auto* text = new ClampedText(failed ? kFailedText : emptyText_, luxSerif(colors_.text(), 15).font(),
                               colors_.text(), 3, 1.3, Qt::AlignHCenter);
  text->setObjectName(QStringLiteral("messageText"));
  lay->addWidget(text);
  if (failed) {
    auto* retry = new QPushButton(kRetryText);
    retry->setObjectName(QStringLiteral("retryButton"));
    retry->setFlat(true);
    retry->setCursor(Qt::PointingHandCursor);
    retry->setFont(luxTextFont(13, 700));
    retry->setStyleSheet(
        QStringLiteral("QPushButton{color:%1;border:none;padding:6px 14px;background:transparent}"
                       "QPushButton:hover{background:%2;border-radius:10px}")
            .arg(colors_.accent().name(), withAlphaPct(colors_.accent(), 10).name(QColor::HexArgb)));
    // The button may outlive the feed, so it holds a guarded pointer and does nothing once the
    // feed is gone.
    QPointer<Feed> f = feed_;
    connect(retry, &QPushButton::clicked, card, [f]() {
      if (f) f->load(true);
    });
    lay->addWidget(retry, 0, Qt::AlignHCenter);
  }
  return card;
}

// The short path needs rows both before and now, the same form, and exactly the grid and footer
// after first_. Skeletons and messages are remade on each call.
void BookSlivers::update() {
  if (!list_) return;
  if (!feed_) {
    list_->truncate(first_);
    built_ = false;
    return;
  }
  const State st = stateNow();
  const bool lf = listMode.value();
  const Footer ft = footerNow();
  const int n = int(feed_->items().size());
  if (built_ && st == State::Rows && state_ == State::Rows && lf == listForm_ &&
      list_->sectionCount() == first_ + 2) {
    // More rows of the same form: the cards already made stay where they are.
    list_->setCount(first_, n);
    // The footer is replaced just when its kind changes, so a running spinner is not restarted by
    // an unrelated update.
    if (ft != footer_) {
      footer_ = ft;
      list_->truncate(first_ + 1);
      list_->addWidget(makeFooter());
    }
    // While a page is loading, hasMore still describes the previous one, so the list is left
    // alone.
    if (!feed_->loading()) list_->setHasMore(feed_->hasMore());
    return;
  }
  // Everything from first_ on goes, and the fields below must then describe what the switch
  // builds, as the next update compares against them.
  list_->truncate(first_);
  message_ = nullptr;
  state_ = st;
  listForm_ = lf;
  footer_ = ft;
  built_ = true;
  switch (st) {
    case State::Rows: {
      QPointer<Feed> f = feed_;
      const LuxColors c = colors_;
      // The callback is kept by the list and makes cards later, so it captures copies and a
      // guarded feed rather than this, and checks the index against the items present at that
      // time.
      list_->addGrid(n, lf ? &BookSlivers::listAt : &BookSlivers::gridAt, [f, c, lf](int i) -> QWidget* {
        if (!f || i < 0 || i >= f->items().size()) return nullptr;
        // The remainder repeats 0 to 5, so card 13 gets 1 and far-down cards do not get ever
        // larger values.
        return new LuxFade(new BrowseBookCard(f->items()[i], c, lf), i % 6);
      });
      list_->addWidget(makeFooter());
      if (!feed_->loading()) list_->setHasMore(feed_->hasMore());
      break;
    }
    case State::Skeletons: {
      const LuxColors c = colors_;
      // Four placeholders make two rows of two, in list mode as well.
      list_->addGrid(4, &BookSlivers::gridAt, [c](int) -> QWidget* {
        auto* s = new LuxSkeleton(c, std::nullopt, kTileHeight, 18);
        s->setObjectName(QStringLiteral("bookSkeleton"));
        return s;
      });
      break;
    }
    case State::Message:
      message_ = makeMessage(feed_->failed());
      list_->addWidget(message_);
      break;
  }
}

}  // namespace browse
