/*
 * Lays out and paints one book cell and its loading twin. In the card, coverRect() is the common
 * base: resizeEvent() places the cover, chips, badge and author from it, while paintEvent() draws
 * the shadow strip and the title at offsets from the same rectangle. The title's box is therefore
 * known in two places, and the offsets must be changed together.
 */
#include "library_card.h"

#include <QPainter>

#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "library_widgets.h"
#include "widgets/audio/audio_badge.h"
#include "widgets/lux/lux_icons.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/people/verified_badge.h"

LibraryBookCard::LibraryBookCard(const LuxColors& colors, const Json& story, int index,
                                 std::vector<LibraryOverlay> overlays, bool audioRight, QWidget* parent)
    : QWidget(parent),
      c_(colors),
      title_(asText(json::at(story, "story_title"))),
      overlays_(std::move(overlays)),
      audioRight_(audioRight) {
  setObjectName(QStringLiteral("bookCard"));
  auto* cover = new LuxCover(story, {.radius = 14, .cacheWidth = 360, .shadow = true});
  cover_ = new LuxLevitate(cover, index, 3, this);
  for (const LibraryOverlay& o : overlays_) {
    // The card becomes the chip's owner here. Qt hides a widget that gets a new parent, hence the
    // show().
    o.chip->setParent(this);
    o.chip->show();
  }
  badge_ = new AudioBadge(json::at(story, "id"), true, this);
  AuthorNameStyle style;
  style.size = 11.3;
  style.color = colors.textMuted();
  author_ = new AuthorNameWithBadge(asText(json::at(story, "author_name")),
                                    isTruthy(json::at(story, "is_verified")), style, this);
}

QRectF LibraryBookCard::coverRect() const {
  // A cell 300 high gives a cover of 238; one lower than the text block gives an empty cover, not
  // a negative height.
  return QRectF(0, 0, width(), std::max(0, height() - kTextHeight));
}

void LibraryBookCard::resizeEvent(QResizeEvent*) {
  // QRect::right() and bottom() lie one pixel inside the true edge, which the + 1 terms below make
  // up for. With a cover 160 wide and a chip 60 wide, the chip starts at 159 + 1 - 8 - 60 + 2 = 94
  // and ends at 154, so its visible box ends at 152, 8 from the edge.
  const QRect cover = coverRect().toRect();
  cover_->setGeometry(cover);
  for (const LibraryOverlay& o : overlays_) {
    const QSize s = o.chip->sizeHint();
    // The chip's box sits 2 pixels inside its widget (room for its shadow).
    if (o.corner == LibraryOverlay::Corner::topRight)
      o.chip->setGeometry(cover.right() + 1 - 8 - s.width() + 2, cover.top() + 8 - 1, s.width(), s.height());
    else
      o.chip->setGeometry(cover.left() + 8 - 2, cover.bottom() + 1 - 8 - s.height() + 3, s.width(),
                          s.height());
    o.chip->raise();
  }
  const QSize b = badge_->sizeHint();
  // The badge normally sits at the bottom left; audioRight moves it away when a chip has that
  // corner.
  const int bx = audioRight_ ? cover.right() + 1 - 8 - b.width() : cover.left() + 8;
  badge_->setGeometry(bx, cover.bottom() + 1 - 8 - b.height(), b.width(), b.height());
  badge_->raise();
  // Gap of 10, title of 20, gap of 3: for a cover 238 high the author starts at 271 and ends at
  // 289, within the 300 of the cell. The 10 and 20 repeat the title box in paintEvent().
  const int authorTop = cover.bottom() + 1 + 10 + 20 + 3;
  author_->setGeometry(0, authorTop, width(), 18);
}

void LibraryBookCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF cover = coverRect();
  // The soft strip under the cover.
  const QRectF strip(cover.left() + 10, cover.bottom() + 6 - 14, cover.width() - 20, 14);
  const QColor shade = c_.isDark ? withAlphaPct(Qt::black, 55) : withAlphaPct(argb(0xFF281E5A), 18);
  // The strip reaches from 8 pixels above the cover's lower edge to 6 below it. Child widgets are
  // drawn over their parent, so the cover hides the upper part. A cover of 20 pixels or less
  // leaves no strip.
  if (strip.width() > 0) paintBoxShadows(p, strip, 7, {BoxShadow{shade, QPointF(0, 0), 14, 0}});
  const QFont f = luxTextFont(13.5, 800);
  p.setFont(f);
  p.setPen(c_.text());
  const QRectF titleBox(0, cover.bottom() + 10, width(), 20);
  p.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetricsF(f).elidedText(title_, Qt::ElideRight, titleBox.width()));
}

LibrarySkeletonCell::LibrarySkeletonCell(const LuxColors& colors, QWidget* parent)
    : QWidget(parent), c_(colors) {
  bar1_ = new LuxSkeleton(colors, 110, 12, 6, this);
  bar2_ = new LuxSkeleton(colors, 70, 10, 6, this);
}

void LibrarySkeletonCell::resizeEvent(QResizeEvent*) {
  const int coverH = std::max(0, height() - LibraryBookCard::kTextHeight);
  // The block paints at the height it was made with: a new height makes a new block.
  if (coverH != coverHeight_) {
    // coverHeight_ starts at -1, which no computed height can equal, so the first resize makes a
    // block even at height 0 and cover_ is set before it is used below.
    delete cover_;
    cover_ = new LuxSkeleton(c_, std::nullopt, coverH, 14, this);
    cover_->show();
    coverHeight_ = coverH;
  }
  cover_->setGeometry(0, 0, width(), coverH);
  // The bars keep their own widths of 110 and 70 unless the cell is narrower.
  bar1_->setGeometry(0, coverH + 12, std::min(110, width()), 12);
  bar2_->setGeometry(0, coverH + 12 + 12 + 8, std::min(70, width()), 10);
}
