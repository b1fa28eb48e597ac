// The book sheet of the writer's profile: one book's cover, tag, title, writer, rating and price,
// its summary, and the buttons that open the book and change the wishlist.
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

#include "core/ui/icon.h"
#include "core/ui/layouts.h"
#include "core/ui/overlay.h"
#include "core/ui/page_guard.h"
#include "core/ui/paint_fx.h"
#include "screens/audience/writer_profile_parts.h"
#include "screens/audience/writer_profile_screen.h"
#include "widgets/lux/lux_page_parts.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/story_list/story_price.h"
#include "widgets/lux/lux_ui.h"

namespace {

// The sheet's card: rounded top corners, the surface colour, an accent line along the top edge.
class ProfileSheetSurface : public QWidget {
 public:
  explicit ProfileSheetSurface(const LuxColors& c) : c_(c) { setAttribute(Qt::WA_TranslucentBackground); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    const QPainterPath path = sheetTopPath(r, 24);
    p.fillPath(path, c_.isDark ? c_.surface() : argb(0xFFFFFFFF));
    // The clip holds the straight two-pixel line inside the rounded corners; the area outside the
    // path stays unpainted and see-through.
    p.setClipPath(path);
    QLinearGradient g(r.left(), 0, r.right(), 0);
    g.setColorAt(0, withAlphaPct(c_.accent(), 0));
    g.setColorAt(0.5, c_.accent());
    g.setColorAt(1, withAlphaPct(c_.accent(), 0));
    p.fillRect(QRectF(0, 0, width(), 2), g);
  }

 private:
  LuxColors c_;
};

// The sheet: its card with rounded top corners and an accent line along the top edge, holding a
// scrolling column; a drag downwards from anywhere outside the buttons closes it.
class ProfileBookSheet : public QWidget {
 public:
  // Largest share of the parent's height the sheet asks for; longer content scrolls inside it.
  static constexpr double kMaxShare = 0.85;
  // Smallest downward drag, in pixels, that closes the sheet; a tall sheet needs more, see the
  // release case in eventFilter().
  static constexpr int kDragClose = 80;

  ProfileBookSheet(WriterProfileScreen* page, const LuxColors& c, Json story)
      : page_(page), c_(c), story_(std::move(story)) {
    setObjectName(QStringLiteral("bookSheet"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* surface = new ProfileSheetSurface(c);
    outer->addWidget(surface);
    auto* inner = new QVBoxLayout(surface);
    inner->setContentsMargins(0, 0, 0, 0);
    scroll_ = seeThroughScroll(luxScrollBarCss(c));
    // Neither counts as opaque: the card under them must be painted.
    scroll_->setAttribute(Qt::WA_TranslucentBackground);
    scroll_->viewport()->setAttribute(Qt::WA_TranslucentBackground);
    inner->addWidget(scroll_);
    rebuild();
  }

  // Makes the whole column anew, both for the first showing and after the wishlist button's
  // toggle. The story is the sheet's own copy, while the name, the verified mark and the heart are
  // read from the page each time. scroll_ must exist before the first call.
  void rebuild() {
    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    content->setObjectName(QStringLiteral("sheetContent"));
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(20, 10, 20, 24 + WriterProfileScreen::kBottomInset);
    col->setSpacing(0);
    const WriterProfileScreen* page = page_;
    // 1. The handle.
    auto* handle = new QWidget;
    handle->setObjectName(QStringLiteral("dragHandle"));
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(
        QStringLiteral("background:%1;border-radius:2px").arg(c_.border2().name(QColor::HexArgb)));
    col->addWidget(handle, 0, Qt::AlignHCenter);
    col->addSpacing(16);
    // 2. Cover and facts.
    auto* top = new QHBoxLayout;
    top->setSpacing(14);
    top->addWidget(wprofile::cover(c_, story_, 96, 130), 0, Qt::AlignTop);
    auto* facts = new QVBoxLayout;
    facts->setSpacing(6);
    QStringList tagParts;
    const QString tag = WriterProfileScreen::_tagOf(story_);
    if (!tag.isEmpty()) tagParts << tag;
    const qint64 pages = storyPages(story_);
    if (pages > 0) tagParts << vlBn(pages) + QStringLiteral(" পৃষ্ঠা");
    // Tag and page count share one pill, and a count of zero or less is left out. With neither
    // there is no pill at all, so no empty coloured shape appears.
    if (!tagParts.isEmpty()) {
      auto* pill =
          new LuxTag(tagParts.join(QStringLiteral(" • ")), withAlphaPct(c_.accent(), 14), c_.accentText());
      pill->setObjectName(QStringLiteral("sheetTag"));
      facts->addWidget(pill, 0, Qt::AlignLeft);
    }
    facts->addWidget(luxLabel(asText(json::at(story_, "story_title")), 18, 800, c_.text(),
                              {.wrap = true, .name = "sheetTitle"}));
    // The page pointer may be null by now; the name is then empty, and the verified mark and the
    // heart count as unset.
    const QString name = page ? page->_name() : QString();
    const bool verified = page && page->_verified();
    facts->addWidget(luxLabel(QStringLiteral("লেখক: ") + name + (verified ? QStringLiteral(" ✓") : QString()),
                              13, 600, c_.accentText(), {.wrap = true, .name = "sheetWriter"}));
    auto* rating = new QHBoxLayout;
    rating->setSpacing(0);
    rating->addWidget(new Icon(QStringLiteral("star"), 15, c_.amber()));
    // A book with a rating_count of 0 shows the dash, followed by a zero count in the brackets.
    rating->addWidget(luxLabel(QStringLiteral(" ") + WriterProfileScreen::_ratingText(story_) +
                                   QStringLiteral(" (") + vlBn(asInt(json::at(story_, "rating_count"))) +
                                   QStringLiteral(" রিভিউ)"),
                               12.5, 700, c_.amber(), {.name = "sheetRating"}));
    rating->addSpacing(10);
    const bool paid = storyIsPaid(story_);
    rating->addWidget(luxLabel(storyPriceLabel(story_), 14, 800, paid ? c_.text() : argb(0xFF2EB872),
                               {.name = "sheetPrice"}));
    rating->addStretch(1);
    facts->addLayout(rating);
    facts->addStretch(1);
    top->addLayout(facts, 1);
    col->addLayout(top);
    // 3. The summary.
    const QString summary = asText(json::at(story_, "summary"));
    // A summary of blanks only counts as missing, and its heading is left out with it.
    if (!summary.trimmed().isEmpty()) {
      col->addSpacing(18);
      col->addWidget(luxLabel(QStringLiteral("কাহিনী সংক্ষেপ"), 14.5, 800, c_.accentText()));
      col->addSpacing(6);
      col->addWidget(luxLabel(summary, 13.5, 400, c_.textSoft(), {.wrap = true, .name = "sheetSummary"}));
    }
    col->addSpacing(20);
    // 4. The buttons.
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    LuxGradientButtonOptions o;
    o.height = 48;
    o.fontSize = 14;
    QPointer<ProfileBookSheet> self(this);
    o.onTap = [self]() {
      // The callbacks hold a QPointer and not the bare sheet, so a tap that arrives after the
      // sheet has gone does nothing.
      if (!self) return;
      // The page and the story are copied out before the close, because the sheet's members can't
      // be relied on once it is closing. The story page opens only after that.
      QPointer<WriterProfileScreen> owner = self->page_;
      const Json story = self->story_;
      OverlayHost::close(self);
      if (owner) owner->_openBook(story);
    };
    const QString openText =
        paid ? QStringLiteral("📖 বইটি দেখুন (") + storyPriceLabel(story_) + QStringLiteral(")")
             : QStringLiteral("📖 বইটি দেখুন ও পড়ুন");
    auto* open = new LuxGradientButton(LuxColors(true), openText, o);
    open->setObjectName(QStringLiteral("openBook"));
    buttons->addWidget(open, 1);
    const bool wished = page && page->wished(story_);
    const QString wishText =
        wished ? QStringLiteral("❤️ সেভড") : QStringLiteral("🤍 উইশলিস্ট");
    // The pointer goes to a static coroutine as an argument, so the coroutine's frame has its own
    // copy. It doesn't lean on this lambda, which belongs to the button that rebuild() replaces at
    // the end of that same coroutine.
    auto* wish = new LuxTapArea(14, [self]() { ProfileBookSheet::toggle(self); });
    wish->setObjectName(QStringLiteral("wishButton"));
    wish->setAccessibleName(wishText);
    wish->setFixedHeight(48);
    auto* wl = new QHBoxLayout(wish);
    wl->setContentsMargins(0, 0, 0, 0);
    auto* face = new LuxTintBox(c_.surface(), withAlphaPct(c_.accent(), 55), 14);
    // The face covers the tap area completely, so it has to let the mouse through for the button
    // to work.
    face->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* fl = new QHBoxLayout(face);
    fl->setContentsMargins(16, 0, 16, 0);
    fl->addWidget(luxLabel(wishText, 13.5, 700, c_.accentText(), {.name = "wishLabel"}), 0, Qt::AlignCenter);
    wl->addWidget(face);
    buttons->addWidget(wish);
    col->addLayout(buttons);
    col->addStretch(1);
    const int kept = scroll_->verticalScrollBar()->value();
    // setWidget() deletes the widget it replaces at once; taking the old column out first leaves
    // its end to retireWidget().
    if (QWidget* old = scroll_->takeWidget()) retireWidget(old);
    scroll_->setWidget(content);
    // The scroll area makes its page fill itself, which would hide the card under it.
    content->setAutoFillBackground(false);
    // Swapping the widget sets the scroll bar back to the start, so the old position is restored;
    // otherwise a wishlist tap would jump a long summary to the top.
    scroll_->verticalScrollBar()->setValue(kept);
    // Qt passes a mouse press that a child doesn't accept on to its parent, so this one filter
    // also sees presses on the children that ignore them. The new column needs its own filter
    // after each rebuild.
    content->installEventFilter(this);
    handle->installEventFilter(this);
    ++builds_;
    // The class is local to its source file, so the count is offered as a property that can be
    // read through a plain QWidget.
    setProperty("builds", builds_);
    // The new column may be taller or shorter, and sizeHint() depends on it.
    updateGeometry();
  }

  // The wishlist button: the page's toggle, then the sheet shows the answered state.
  static QCoro::Task<> toggle(QPointer<ProfileBookSheet> self) {
    if (!self || !self->page_) co_return;
    const Json story = self->story_;
    // Copied out of the sheet because the sheet may be closed during the wait, and its members
    // with it.
    QPointer<WriterProfileScreen> page = self->page_;
    co_await page->_toggleWish(story);
    // Also reached after a refused login or a failed call; wished() then gives the page's restored
    // state, so the label agrees with it.
    if (self) self->rebuild();
  }

  QSize sizeHint() const override {
    const QWidget* content = scroll_->widget();
    const int want = content ? content->sizeHint().height() + 4 : 200;
    // In a parent 800 high the room is 680: a column of 400 asks for 404, while one of 900 gets
    // 680 and scrolls. Without a parent there is no limit.
    const int room = parentWidget() ? int(parentWidget()->height() * kMaxShare) : want;
    return {QWidget::sizeHint().width(), std::min(want, room)};
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonPress) {
      auto* me = static_cast<QMouseEvent*>(e);
      if (me->button() == Qt::LeftButton) {
        // Global positions are used because the sheet itself moves during the drag, and positions
        // local to it would shift along with it.
        dragFrom_ = me->globalPosition().y();
        restY_ = y();
        dragging_ = true;
      }
    } else if (e->type() == QEvent::MouseMove && dragging_) {
      auto* me = static_cast<QMouseEvent*>(e);
      // The lower bound of 0 stops an upward drag from lifting the sheet above its resting place:
      // 30 up leaves it at restY_, 30 down puts it at restY_ + 30.
      move(x(), restY_ + int(std::max(0.0, me->globalPosition().y() - dragFrom_)));
      return true;
    } else if (e->type() == QEvent::MouseButtonRelease && dragging_) {
      dragging_ = false;
      const double dy = static_cast<QMouseEvent*>(e)->globalPosition().y() - dragFrom_;
      // The larger of the two limits counts. A sheet 600 high closes from a drag of 150, a sheet
      // 240 high from 80 and not from 60; a shorter drag puts it back.
      if (dy >= std::max(kDragClose, height() / 4)) {
        OverlayHost::close(this);
      } else {
        move(x(), restY_);
      }
      return true;
    }
    return QWidget::eventFilter(o, e);
  }

 private:
  // A QPointer, so that a page destroyed while the sheet still exists reads as null in the taps
  // and in rebuild().
  QPointer<WriterProfileScreen> page_;
  LuxColors c_;
  Json story_;
  QScrollArea* scroll_;
  bool dragging_ = false;
  double dragFrom_ = 0;
  int restY_ = 0;
  int builds_ = 0;
};

}  // namespace

QCoro::Task<> WriterProfileScreen::_showBookSheet(Json story) {
  // The colours of this moment: the sheet lives only as long as it is open.
  auto* sheet = new ProfileBookSheet(this, LuxColors::current(), std::move(story));
  co_await showSheet(this, sheet);
}
