/*
 * Builds, lays out and paints the home page's story cards, its book grid, its category explore
 * card and its ranked rows. In the tap cards a resize sizes the press layer and the body and then
 * has layoutBody place the children, while a repaint of the body calls back into paintBody for the
 * text lines. Text that a card paints and the widgets beside it share hand-kept offsets, so a
 * change to one side needs the same change on the other. The numeral and the cover pill keep their
 * finished drawing and redraw it only when it no longer fits.
 */
#include "home_cards.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/ui/icon.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "services/nav_requests.h"
#include "widgets/audio/audio_badge.h"
#include "widgets/icons/category_icons.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/press_feedback.h"
#include "widgets/people/verified_badge.h"
#include "widgets/story_list/story_price.h"
#include "widgets/colour_label.h"

namespace {

// One line of text cut with an ellipsis to the box, vertically centred.
void homeCardLine(QPainter& p, const QRectF& box, const QString& text, const QFont& font,
                  const QColor& colour) {
  // Measured with the same font the painter gets below, so the text is cut where it will really
  // end. A box squeezed to a negative width counts as 0.
  const QFontMetricsF fm(font);
  // Font, pen and hint are put back at the end, so a card can draw several lines in different
  // styles with one painter.
  p.save();
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setFont(font);
  p.setPen(colour);
  p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
             fm.elidedText(text, Qt::ElideRight, std::max(0.0, box.width())));
  p.restore();
}

// Takes the larger value in each direction: a hint of 40 × 12 with a minimum hint of 30 × 16 gives
// 40 × 16. An invalid minimum hint of (-1, -1) leaves the size hint as it is.
QSize hintOf(QWidget* w) { return w->sizeHint().expandedTo(w->minimumSizeHint()); }

// The tap of a card that opens its story: the owner's opener, given the story's id.
std::function<void()> opensStory(const StoryOpen& onOpen, const Json& story) {
  // The closure carries the opener and the id itself, so a tap needs neither the card nor the
  // story later. Without an opener the tap does nothing.
  return [onOpen, id = json::at(story, "id")]() {
    if (onOpen) onOpen(id);
  };
}

}  // namespace

// ---- tap card -----------------------------------------------------------------------------------

class HomeCardBody : public QWidget {
 public:
  // Runs while the owner is still being constructed, so it may only store the pointer; the derived
  // card that supplies paintBody does not exist yet.
  explicit HomeCardBody(HomeTapCard* owner) : owner_(owner) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The painter is opened on the body, so paintBody works in the body's coordinates, the same
    // ones in which layoutBody places the children.
    owner_->paintBody(p);
  }

 private:
  HomeTapCard* owner_;
};

// The body is made in the initialiser list because the press layer wraps it; the tap handler goes
// to that layer, and the card handles no mouse events here.
HomeTapCard::HomeTapCard(std::function<void()> onTap, const QColor& backdrop, QWidget* parent)
    : QWidget(parent), body_(new HomeCardBody(this)) {
  press_ = new PressFeedback(body_, std::move(onTap), backdrop, this);
}

QWidget* HomeTapCard::tapLayer() const { return press_->layer(); }

// Both layers get the card's new size before layoutBody runs, so the children are placed in a body
// that already has its final size.
void HomeTapCard::resizeEvent(QResizeEvent*) {
  press_->setGeometry(rect());
  body_->resize(size());
  layoutBody();
}

// ---- story card ---------------------------------------------------------------------------------

HomeStoryCard::HomeStoryCard(std::function<void()> onTap, const LuxColors& colors, const Json& story,
                             QWidget* parent)
    : HomeTapCard(std::move(onTap), colors.bg(), parent),
      c_(colors),
      title_(asText(json::at(story, "story_title"))) {}

// ---- rank numeral -------------------------------------------------------------------------------

RankNumeral::RankNumeral(const QString& text, const QColor& colour, QWidget* parent)
    : QWidget(parent), text_(text), colour_(colour) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

namespace {
// The one source of the numeral's font: the outline, the size hint and the baseline must all use
// it or the glyphs leave their box. Only the font is taken from the style, so the black has no
// effect on the numeral's colour.
QFont rankNumeralFont() {
  return luxSerif(Qt::black, RankNumeral::kFontSize, {.weight = 800, .height = 1.0}).font();
}
// Room for the glow on each side: three sigmas, beyond which a Gaussian blur is practically
// invisible, rounded up to whole pixels. A sigma of 5.2 gives 15.6 and so 16. RankCard::layoutBody
// takes the same pad off again when it positions the numeral.
double rankGlowPad() { return std::ceil(3 * blurSigma(RankNumeral::kGlowBlur)); }
}  // namespace

// The path has its baseline origin at (0, 0); paintEvent moves it into the widget.
QPainterPath RankNumeral::outline() const {
  QPainterPath path;
  path.addText(QPointF(0, 0), rankNumeralFont(), text_);
  return path;
}

QSize RankNumeral::sizeHint() const {
  const QFontMetricsF fm(rankNumeralFont());
  const double pad = rankGlowPad();
  return QSize(int(std::ceil(fm.horizontalAdvance(text_) + 2 * pad)), int(std::ceil(kFontSize + 2 * pad)));
}

void RankNumeral::paintEvent(QPaintEvent*) {
  const qreal dpr = devicePixelRatioF();
  // The pixmap is kept in device pixels, so a resize or a move to a screen with another pixel
  // ratio makes the sizes differ and the numeral is drawn anew.
  if (cache_.isNull() || cache_.size() != size() * dpr) {
    // The glow is blurred once; the numeral never changes.
    QPixmap pm(size() * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF fm(rankNumeralFont());
    const double pad = rankGlowPad();
    // Line height 1.0: the glyphs are centred in a box as tall as the font size.
    const double baseline = pad + (kFontSize - (fm.ascent() + fm.descent())) / 2 + fm.ascent();
    // For example, with a font size of 100, an ascent of 90 and a descent of 30, the glyphs are
    // 120 tall, so the baseline lies at pad - 10 + 90 = pad + 80.
    QPainterPath path = outline().translated(pad, baseline);
    // The glow goes down first and the outline over it. The glyphs get no fill of their own, so
    // the glow shows through the hollow numeral.
    paintBlurredPath(p, path, withAlphaPct(colour_, 35), blurSigma(kGlowBlur));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlphaPct(colour_, 90), kStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    // Painting must end before the pixmap is shared with cache_; copying one with an active
    // painter would force a deep copy.
    p.end();
    cache_ = pm;
  }
  QPainter p(this);
  p.drawPixmap(0, 0, cache_);
}

// ---- rank card ----------------------------------------------------------------------------------

QColor RankCard::rankColour(const LuxColors& c, int rank) {
  if (rank == 1) return c.amber();
  if (rank == 2 || rank == 3) return c.accentText();
  return c.textMuted();
}

RankCard::RankCard(const LuxColors& colors, const Json& story, int rank, StoryOpen onOpen, QWidget* parent)
    : HomeStoryCard(opensStory(onOpen, story), colors, story, parent) {
  setObjectName(QStringLiteral("rankCard"));
  // Setting the size here does not run layoutBody yet: Qt holds back the resize event of a widget
  // that has not been shown, so the children below exist by the time they are placed.
  setFixedSize(kWidth, kHeight);
  cover_ = new LuxCover(story, {.width = 114, .height = 164, .radius = 12, .cacheWidth = 340, .shadow = true},
                        body());
  numeral_ = new RankNumeral(vlBn(rank), rankColour(colors, rank), body());
  badge_ = new AudioBadge(json::at(story, "id"), true, body());
  rating_ = new VlRating(story, colors, {.size = 11}, body());
  dot_ = paletteLabel(QStringLiteral("  ·  "), luxTextFont(11), colors.textMuted(), body());
  price_ = new VlPriceText(story, colors, body());
}

// Places the cover at the right edge, the numeral at the lower left, the badge over both and the
// rating row under the title.
void RankCard::layoutBody() {
  cover_->setGeometry(kWidth - 114, 0, 114, 164);
  const QSize n = numeral_->sizeHint();
  // The numeral's widget is larger than its glyphs by this pad on each side. Shifting it by the
  // pad to the left and upwards puts the glyphs themselves, not the glow, at the card's left edge.
  const int pad = int(rankGlowPad());
  // The numeral's box reaches 8 below the area.
  numeral_->setGeometry(-pad, kArea + 8 - int(RankNumeral::kFontSize) - pad, n.width(), n.height());
  const QSize b = hintOf(badge_);
  badge_->setGeometry(71, kArea - 7 - b.height(), b.width(), b.height());
  // The order of the two calls matters: the numeral comes above the cover, then the badge above
  // the numeral.
  numeral_->raise();
  badge_->raise();
  // 10 below the area begins the 20 high title line that paintBody draws; the row starts right
  // under it.
  const int rowTop = kArea + 10 + 20;
  int x = kIndent;
  for (QWidget* w : {static_cast<QWidget*>(rating_), dot_, static_cast<QWidget*>(price_)}) {
    const QSize s = hintOf(w);
    // Each part is cut at the card's right edge, while x moves on by its full width. With 30 left,
    // a part 50 wide gets 30 and the parts after it get 0, so nothing overlaps.
    const int room = std::max(0, kWidth - x);
    w->setGeometry(x, rowTop + (18 - s.height()) / 2, std::min(s.width(), room), s.height());
    x += s.width();
  }
}

void RankCard::paintBody(QPainter& p) {
  homeCardLine(p, QRectF(kIndent, kArea + 10, kWidth - kIndent, 20), title_, luxSerif(c_.text(), 14).font(),
               c_.text());
}

// ---- grid card ----------------------------------------------------------------------------------

GridStoryCard::GridStoryCard(const LuxColors& colors, const Json& story, StoryOpen onOpen, QWidget* parent)
    : HomeStoryCard(opensStory(onOpen, story), colors, story, parent) {
  setObjectName(QStringLiteral("gridStoryCard"));
  cover_ = new LuxCover(story, {.radius = 12, .cacheWidth = 400, .shadow = true}, body());
  // The tag exists only for new stories, so layoutBody has to test the pointer before using it.
  if (isNewStory(json::at(story, "approved_at")))
    tag_ = new LuxTag(QStringLiteral("নতুন"), colors.pink(), Qt::white, {}, body());
  badge_ = new AudioBadge(json::at(story, "id"), true, body());
  rating_ = new VlRating(story, colors, {.size = 10.5}, body());
  price_ = new VlPriceText(story, colors, body());
}

QRect GridStoryCard::coverRect() const { return QRect(0, 0, width(), int(std::lround(width() * 1.5))); }

// Must round the cover height as coverRect does, or the text area would be a pixel off. A width of
// 150 gives 225 plus the text height.
int GridStoryCard::heightForWidth(int w) const { return int(std::lround(w * 1.5)) + kTextHeight; }

QSize GridStoryCard::sizeHint() const { return QSize(150, heightForWidth(150)); }

void GridStoryCard::layoutBody() {
  const QRect cover = coverRect();
  cover_->setGeometry(cover);
  if (tag_) {
    const QSize t = hintOf(tag_);
    tag_->setGeometry(7, 7, t.width(), t.height());
    tag_->raise();
  }
  const QSize b = hintOf(badge_);
  // QRect::bottom() is the last row inside the rectangle, hence the + 1. For a cover 225 high the
  // badge ends at 225 - 7 = 218.
  badge_->setGeometry(7, cover.bottom() + 1 - 7 - b.height(), b.width(), b.height());
  badge_->raise();
  // The title line painted in paintBody starts 8 below the cover and is 20 high; the row follows 1
  // below it.
  const int rowTop = cover.height() + 8 + 21;
  const QSize ps = hintOf(price_);
  // The price has priority: it gets its full width, at most the card's, and the rating gets what
  // is left less a gap of 6. In a card 150 wide with a price 60 wide the rating has 84, and it
  // never goes below 0.
  const int priceW = std::min(ps.width(), width());
  price_->setGeometry(width() - priceW, rowTop + (18 - ps.height()) / 2, priceW, ps.height());
  const QSize rs = hintOf(rating_);
  rating_->setGeometry(0, rowTop + (18 - rs.height()) / 2, std::max(0, width() - priceW - 6), rs.height());
}

void GridStoryCard::paintBody(QPainter& p) {
  const QRect cover = coverRect();
  homeCardLine(p, QRectF(0, cover.height() + 8, width(), 20), title_, luxSerif(c_.text(), 13.5).font(),
               c_.text());
}

// ---- cover pill ---------------------------------------------------------------------------------

HomeCoverPill::HomeCoverPill(const QString& text, double fontSize, int weight, QWidget* parent)
    : QWidget(parent), text_(text), size_(fontSize), weight_(weight) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The gradient must be cleared, because drawPill prefers it whenever it is not empty. Dropping the
// image forces a redraw, since paintEvent would not notice a new colour by itself.
void HomeCoverPill::setFill(const QColor& c) {
  fill_ = c;
  grad_.clear();
  drawn_ = QImage();
  update();
}

void HomeCoverPill::setGradient(const QList<QColor>& colours) {
  grad_ = colours;
  drawn_ = QImage();
  update();
}

// The star widens the pill, so unlike the two colour setters this one also tells the layout that
// the size hint has changed. A size of 0 means no star.
void HomeCoverPill::setStar(const QColor& c, double size) {
  star_ = c;
  starSize_ = size;
  drawn_ = QImage();
  updateGeometry();
  update();
}

QFont HomeCoverPill::font() const { return luxTextFont(size_, weight_); }

// The 14 is the 7 on each side of the content, and the star adds its size and a gap of 3; drawPill
// advances x by the same amounts. With text 30 wide and a star of 11 the width is 30 + 14 + 14 =
// 58.
QSize HomeCoverPill::sizeHint() const {
  const QFontMetricsF fm(font());
  const double star = starSize_ > 0 ? starSize_ + 3 : 0;
  return QSize(int(std::ceil(fm.horizontalAdvance(text_) + star + 14)),
               int(std::ceil(std::max(fm.height(), starSize_) + 6)));
}

void HomeCoverPill::paintEvent(QPaintEvent*) {
  const qreal dpr = devicePixelRatioF();
  // The pixel ratio is compared as well as the pixel size, because two different pairs of size and
  // ratio can give the same number of pixels.
  if (drawn_.isNull() || drawn_.size() != size() * dpr || drawn_.devicePixelRatio() != dpr) {
    drawn_ = QImage(size() * dpr, QImage::Format_ARGB32_Premultiplied);
    drawn_.setDevicePixelRatio(dpr);
    drawn_.fill(Qt::transparent);
    QPainter dp(&drawn_);
    drawPill(dp);
  }
  QPainter(this).drawImage(0, 0, drawn_);
}

void HomeCoverPill::drawPill(QPainter& p) const {
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = rect();
  QPainterPath path;
  // The radius is capped at half the height, so a pill less than 40 high has fully round ends.
  const double r = std::min(20.0, box.height() / 2);
  path.addRoundedRect(box, r, r);
  if (!grad_.isEmpty()) {
    QLinearGradient g(box.topLeft(), box.bottomRight());
    g.setStops(evenStops(grad_));
    p.fillPath(path, g);
  } else {
    p.fillPath(path, fill_);
  }
  double x = 7;
  if (starSize_ > 0) {
    drawIcon(p, QRectF(x, 0, starSize_, box.height()), QStringLiteral("star"), star_, starSize_);
    x += starSize_ + 3;
  }
  p.setFont(font());
  p.setPen(Qt::white);
  p.drawText(QRectF(x, 0, box.width() - x, box.height()), Qt::AlignLeft | Qt::AlignVCenter, text_);
}

// ---- shelf card ---------------------------------------------------------------------------------

ShelfCard::ShelfCard(const LuxColors& colors, const Json& story, std::function<void()> onTap, QWidget* parent)
    : HomeStoryCard(std::move(onTap), colors, story, parent),
      author_(asText(json::at(story, "author_name"))) {
  setObjectName(QStringLiteral("shelfCard"));
  setFixedSize(kWidth, kHeight);
  cover_ = new LuxCover(
      story, {.width = kWidth, .height = kCoverHeight, .radius = 12, .cacheWidth = 340, .shadow = true},
      body());
  pricePill_ = new HomeCoverPill(storyPriceLabel(story), 10, 800, body());
  if (storyIsPaid(story))
    pricePill_->setGradient(colors.gradColors());
  else
    pricePill_->setFill(colors.green());
  // The rating pill is left out for a story without ratings, so layoutBody tests for it. Fill and
  // star are set before the first layout, so the measured width includes the star.
  if (vlRatingCount(story) > 0) {
    ratingPill_ = new HomeCoverPill(vlRatingText(story), 9.5, 600, body());
    ratingPill_->setFill(withAlphaPct(Qt::black, 55));
    ratingPill_->setStar(argb(0xFFFFC75F), 11);
  }
  badge_ = new AudioBadge(json::at(story, "id"), true, body());
}

// Sizes come from the constants, as the card has a fixed size. The rating pill is placed from the
// right edge by its own width, so a longer text grows to the left.
void ShelfCard::layoutBody() {
  cover_->setGeometry(0, 0, kWidth, kCoverHeight);
  const QSize ps = hintOf(pricePill_);
  pricePill_->setGeometry(7, 7, ps.width(), ps.height());
  pricePill_->raise();
  if (ratingPill_) {
    const QSize rs = hintOf(ratingPill_);
    ratingPill_->setGeometry(kWidth - 7 - rs.width(), 7, rs.width(), rs.height());
    ratingPill_->raise();
  }
  const QSize b = hintOf(badge_);
  badge_->setGeometry(7, kCoverHeight - 7 - b.height(), b.width(), b.height());
  badge_->raise();
}

void ShelfCard::paintBody(QPainter& p) {
  // The title takes 19 from 8 below the cover; the author line starts 20 below the title's top,
  // leaving 1 between them.
  homeCardLine(p, QRectF(0, kCoverHeight + 8, kWidth, 19), title_, luxSerif(c_.text(), 13).font(), c_.text());
  homeCardLine(p, QRectF(0, kCoverHeight + 8 + 20, kWidth, 16), author_, luxTextFont(11), c_.textMuted());
}

// ---- book grid ----------------------------------------------------------------------------------

int BookGrid::columnsFor(double width, double maxTile) {
  // The smallest number of columns whose tiles are no wider than maxTile. n columns have n - 1
  // gaps, so adding one gap to the width gives every column its own gap. Were the gap 10, a width
  // of 400 and a maxTile of 180 would give 410 / 190 = 2.16 and so 3 columns. The limits below can
  // still make tiles wider than maxTile.
  const double n = std::ceil((width + kColumnGap) / (maxTile + kColumnGap));
  // An infinite or NaN result, for example from a zero divisor, must not reach the cast: NaN
  // passes through std::clamp unchanged and its conversion to int is undefined.
  if (!std::isfinite(n)) return 2;
  return int(std::clamp(n, 2.0, 8.0));
}

// The tile width left after the gaps, times 1.5 for the cover, plus the text area:
// GridStoryCard::heightForWidth without the rounding.
double BookGrid::rowHeightFor(double width, int columns) {
  return (width - kColumnGap * (columns - 1)) / columns * 1.5 + GridStoryCard::kTextHeight;
}

// heightForWidth and resizeEvent both take their geometry from here, so the height asked for and
// the rows placed follow the same column count.
GridGeometry BookGrid::geometryAt(int width, double maxTile) {
  GridGeometry g;
  g.columns = columnsFor(width, maxTile);
  g.cellHeight = rowHeightFor(width, g.columns);
  g.columnGap = kColumnGap;
  g.rowGap = kRowGap;
  return g;
}

BookGrid::BookGrid(const LuxColors& colors, const Json& stories, StoryOpen onOpen, double maxTile,
                   QWidget* parent)
    : QWidget(parent), maxTile_(maxTile) {
  setObjectName(QStringLiteral("bookGrid"));
  QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Without this flag a parent layout would not ask heightForWidth and would give the grid the
  // height of its size hint at any width.
  sp.setHeightForWidth(true);
  setSizePolicy(sp);
  for (const Json& s : asList(stories)) cards_.push_back(new GridStoryCard(colors, s, onOpen, this));
}

GridStoryCard* BookGrid::card(int i) const { return i >= 0 && i < cards_.size() ? cards_[i] : nullptr; }

int BookGrid::heightForWidth(int w) const {
  if (cards_.isEmpty()) return 0;
  return int(std::ceil(geometryAt(w, maxTile_).height(int(cards_.size()), w)));
}

QSize BookGrid::sizeHint() const { return QSize(400, heightForWidth(400)); }

void BookGrid::resizeEvent(QResizeEvent*) {
  const GridGeometry g = geometryAt(width(), maxTile_);
  const double cw = g.cellWidth(width());
  for (int i = 0; i < cards_.size(); ++i) {
    // Cards fill row by row in list order: with 3 columns, card 5 goes to column 2 of row 1, both
    // counted from 0.
    const int col = i % g.columns, row = i / g.columns;
    const double x = col * (cw + kColumnGap), y = row * (g.cellHeight + kRowGap);
    // The width is the difference of the rounded edges, so rounding does not add up across a row.
    // With x = 118.6 and a cell of 106.6 the edges are 119 and 225, giving 106, where rounding the
    // cell alone would give 107.
    cards_[i]->setGeometry(int(std::lround(x)), int(std::lround(y)),
                           int(std::lround(x + cw) - std::lround(x)), int(std::lround(g.cellHeight)));
  }
}

// ---- explore card -------------------------------------------------------------------------------

namespace {

// One tile of the stack: a ring in the page colour around a category badge, or the "+m" tile.
class ExploreTile : public QWidget {
 public:
  ExploreTile(double tile, QColor ring, std::optional<QColor> fill, QString text, QColor textColour,
              QWidget* parent)
      : QWidget(parent),
        tile_(tile),
        ring_(ring),
        fill_(fill),
        text_(std::move(text)),
        textColour_(textColour) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, tile_, tile_);
    QPainterPath outer;
    outer.addRoundedRect(box, 0.3 * tile_, 0.3 * tile_);
    // A tile without a fill is painted wholly in the ring colour; the smaller badge on top of it
    // leaves only the rim to be seen.
    p.fillPath(outer, fill_.value_or(ring_));
    if (fill_) {
      // A pen 2 wide on a box inset by 1 covers exactly the outer 2 pixels of the tile; the radius
      // shrinks by 1 with it to keep the corners concentric.
      p.setPen(QPen(ring_, 2));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 0.3 * tile_ - 1, 0.3 * tile_ - 1);
    }
    if (!text_.isEmpty()) {
      p.setFont(luxTextFont(0.3 * tile_, 800));
      p.setPen(textColour_);
      p.drawText(box, Qt::AlignCenter, text_);
    }
  }

 private:
  double tile_;
  QColor ring_;
  std::optional<QColor> fill_;
  QString text_;
  QColor textColour_;
};

// The round arrow of the compact card, on the accent gradient with its glow.
class ExploreArrow : public QWidget {
 public:
  ExploreArrow(const LuxColors& c, QWidget* parent = nullptr) : QWidget(parent), grad_(c.gradColors()) {
    setFixedSize(38, 38);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The widget takes ownership of the effect. The corner radius of 19 is half of 38, so the glow
    // is round like the arrow's circle.
    setGraphicsEffect(new BoxShadowEffect(c.glow(), 19, this));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(QPointF(0, 0), QPointF(38, 38));
    g.setStops(evenStops(grad_));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QRectF(0, 0, 38, 38));
    drawIcon(p, QRectF(0, 0, 38, 38), QStringLiteral("arrow_forward"), Qt::white, 18);
  }

 private:
  QList<QColor> grad_;
};

}  // namespace

// The first tile counts in full and each further one, the "+m" tile included, adds 0.72 of a tile.
// Three tiles of 36 give 2 × 25.92 + 36 = 87.84; six of 46 with a "+m" tile give 165.6 + 46 +
// 33.12 = 244.72. Without tiles the width is 0, whatever `more` says.
double ExploreBadgeStack::widthFor(int k, double tile, qint64 more) {
  if (k <= 0) return 0;
  return (k - 1) * 0.72 * tile + tile + (more > 0 ? 0.72 * tile : 0);
}

ExploreBadgeStack::ExploreBadgeStack(const LuxColors& colors, const QList<TaxCategory>& shown, qint64 more,
                                     double tile, QWidget* parent)
    : QWidget(parent), tile_(tile), more_(more) {
  setObjectName(QStringLiteral("exploreStack"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  const int k = int(shown.size());
  for (int i = 0; i < k; ++i) {
    const TaxCategory& cat = shown[i];
    // Later siblings lie above earlier ones, so each tile covers the last 0.28 of the one before
    // it, and its ring in the page colour separates the two.
    auto* t = new ExploreTile(tile, colors.bg(), std::nullopt, {}, {}, this);
    t->setGeometry(tileRect(i).toAlignedRect());
    auto* badge = new CategoryIconBadge(cat.name, cat.icon, argb(cat.colors[0]), tile - 4, false, false, t);
    const QSize bs = badge->sizeHint();
    badge->move(int(std::lround((tile - bs.width()) / 2.0)), int(std::lround((tile - bs.height()) / 2.0)));
    badges_.push_back(badge);
  }
  // The "+m" tile takes the slot after the last badge. It is not added to badges_, as widthFor
  // already counts it through more_.
  if (k > 0 && more_ > 0) {
    auto* t = new ExploreTile(tile, colors.bg(), colors.surface2(), moreText(), colors.accentText(), this);
    t->setObjectName(QStringLiteral("moreTile"));
    t->setGeometry(tileRect(k).toAlignedRect());
  }
  // Has to come after the loop, because sizeHint counts the badges made so far.
  setFixedSize(sizeHint());
}

QString ExploreBadgeStack::moreText() const { return QStringLiteral("+") + vlBn(more_); }

QRectF ExploreBadgeStack::tileRect(int i) const { return QRectF(i * 0.72 * tile_, 0, tile_, tile_); }

QSize ExploreBadgeStack::sizeHint() const {
  const double w = widthFor(int(badges_.size()), tile_, more_);
  return QSize(int(std::ceil(w)), badges_.isEmpty() ? 0 : int(std::ceil(tile_)));
}

void ExploreBadgeStack::paintEvent(QPaintEvent*) {}

// Works on a copy, so the shared cache keeps its order. The sort is stable: categories with equal
// counts stay in cache order. Without a cache the list is empty, and the card then shows its
// general text and no badges.
QList<TaxCategory> LuxExploreCard::activeByCount() {
  QList<TaxCategory> out;
  if (!TaxonomyApi::cache) return out;
  for (const TaxCategory& c : *TaxonomyApi::cache)
    if (c.active) out.push_back(c);
  std::stable_sort(out.begin(), out.end(),
                   [](const TaxCategory& a, const TaxCategory& b) { return a.count > b.count; });
  return out;
}

// `active` is the number of all active categories, not of the few shown as badges; 0 selects the
// fixed text.
QString LuxExploreCard::compactLine(int active) {
  if (active == 0) return kAllCompact;
  return QStringLiteral("ব্রাউজে ") + vlBn(active) + QStringLiteral("টি ক্যাটাগরি অপেক্ষা করছে");
}

QString LuxExploreCard::fullLine(int active) {
  if (active == 0) return kGenericLine;
  return vlBn(active) + QStringLiteral("টি ক্যাটাগরি — রহস্য, গোয়েন্দা থেকে রূপকথা, চিরায়ত সাহিত্য পর্যন্ত");
}

LuxExploreCard::LuxExploreCard(const LuxColors& colors, bool compact, QWidget* parent)
    : QWidget(parent), compact_(compact) {
  setObjectName(compact ? QStringLiteral("exploreCompact") : QStringLiteral("exploreFull"));
  const QList<TaxCategory> active = activeByCount();
  shadows_ = colors.softShadow();
  auto* lay = new QVBoxLayout(this);
  // Room for the soft shadow, which the card paints itself: an effect on the glass would nest the
  // badges' and the button's own effects.
  const QMarginsF reach = boxShadowReach(shadows_);
  // Rounded up, so that a fraction of a pixel of the shadow is not clipped at the widget's edge.
  lay->setContentsMargins(int(std::ceil(reach.left())), int(std::ceil(reach.top())),
                          int(std::ceil(reach.right())), int(std::ceil(reach.bottom())));
  const auto open = []() { NavRequests::openBrowseCategories(); };
  if (compact) {
    // The content is built before the glass exists and sets members such as line_ and stack_ on
    // the way.
    glass_ = new LuxGlass(colors, compactContent(colors, active),
                          {.padding = QMargins(14, 12, 12, 12), .radius = 22, .onTap = open});
  } else {
    const QGradientStops stops =
        colors.isDark ? evenStops({withAlphaPct(argb(0xFF8B7CFF), 22), withAlphaPct(argb(0xFFFF6B9A), 10),
                                   withAlphaPct(Qt::white, 3)})
                      : evenStops({argb(0xFFEDEAFF), argb(0xFFFDEEF4), QColor(Qt::white)});
    glass_ = new LuxGlass(colors, fullContent(colors, active),
                          {.padding = QMargins(20, 20, 20, 20),
                           .radius = 26,
                           .onTap = open,
                           .gradient = alignedGradient(QPointF(-1, -1), QPointF(1, 1), stops)});
  }
  lay->addWidget(glass_);
}

// Must match the radius given to the glass in the constructor, or the painted shadow would show at
// its corners.
double LuxExploreCard::radius() const { return compact_ ? 22 : 26; }

void LuxExploreCard::paintEvent(QPaintEvent*) {
  if (!glass_) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Uses the glass's current geometry, so the shadow follows the layout; it lies under the glass
  // because a parent paints before its children.
  paintBoxShadows(p, QRectF(glass_->geometry()), radius(), shadows_);
}

QWidget* LuxExploreCard::compactContent(const LuxColors& colors, const QList<TaxCategory>& active) {
  auto* w = new QWidget;
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  // At most three badges and no "+m" tile, as the text line already names the total. mid() copes
  // with a shorter list.
  const QList<TaxCategory> shown = active.mid(0, 3);
  if (!shown.isEmpty()) {
    stack_ = new ExploreBadgeStack(colors, shown, 0, 36);
    row->addWidget(stack_);
  }
  auto* col = new QVBoxLayout;
  col->setSpacing(2);
  auto* title = paletteLabel(kTitleCompact, luxSerif(colors.text(), 15).font(), colors.text());
  title->setObjectName(QStringLiteral("exploreTitle"));
  line_ = paletteLabel(compactLine(int(active.size())), luxTextFont(11.5), colors.textMuted());
  line_->setObjectName(QStringLiteral("exploreLine"));
  line_->setWordWrap(true);
  col->addWidget(title);
  col->addWidget(line_);
  // Only the text column stretches, so the stack and the arrow keep their sizes and the line wraps
  // in the space between them.
  row->addLayout(col, 1);
  row->addWidget(new ExploreArrow(colors));
  return w;
}

QWidget* LuxExploreCard::fullContent(const LuxColors& colors, const QList<TaxCategory>& active) {
  auto* w = new QWidget;
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  auto* top = new QHBoxLayout;
  top->addWidget(new LuxTag(kTag, withAlphaPct(colors.accent(), 16), colors.accentText()));
  top->addStretch(1);
  if (TaxonomyApi::totalBooks > 0) {
    count_ = paletteLabel(vlBn(TaxonomyApi::totalBooks) + QStringLiteral("+ বই"), luxTextFont(11.5),
                          colors.textMuted());
    count_->setObjectName(QStringLiteral("exploreCount"));
    top->addWidget(count_);
  }
  // Widgets put into `top` before this have no parent yet; joining it to col, which is installed
  // on w, gives them w.
  col->addLayout(top);
  col->addSpacing(12);
  auto* title = paletteLabel(kTitle, luxSerif(colors.text(), 20).font(), colors.text());
  title->setObjectName(QStringLiteral("exploreTitle"));
  title->setWordWrap(true);
  col->addWidget(title);
  col->addSpacing(6);
  line_ = paletteLabel(fullLine(int(active.size())), luxTextFont(12.5), colors.textSoft());
  line_->setObjectName(QStringLiteral("exploreLine"));
  line_->setWordWrap(true);
  col->addWidget(line_);
  const QList<TaxCategory> shown = active.mid(0, 6);
  if (!shown.isEmpty()) {
    // The column's own spacing is 0 and each gap is added by hand, so without badges this gap goes
    // away with them.
    col->addSpacing(16);
    // The rest beyond the six shown becomes the "+m" tile: 20 active categories give 14, and six
    // or fewer give 0 and no such tile.
    stack_ = new ExploreBadgeStack(colors, shown, active.size() - shown.size(), 46);
    col->addWidget(stack_);
  }
  col->addSpacing(18);
  button_ = new LuxGradientButton(colors, kButton,
                                  {.icon = QStringLiteral("grid_view"),
                                   .onTap = []() { NavRequests::openBrowseCategories(); },
                                   .height = 48});
  col->addWidget(button_);
  return w;
}

// ---- ranked row ---------------------------------------------------------------------------------

QColor RankedStoryRow::_rankColor(const LuxColors& c, int rank) {
  switch (rank) {
    case 1:
      return argb(0xFFFFC75F);
    case 2:
      return argb(0xFFA8A9AD);
    case 3:
      return argb(0xFFB0773A);
    default:
      return withAlphaPct(c.textMuted(), 60);
  }
}

RankedStoryRow::RankedStoryRow(const LuxColors& colors, bool dark, const Json& story, int rank,
                               StoryOpen onOpen, QWidget* parent)
    : LuxInk(parent),
      title_(asText(json::at(story, "story_title"))),
      numeral_(vlBn(rank)),
      rankColour_(_rankColor(colors, rank)),
      fill_(colors.surface()),
      border_(colors.border()),
      text_(colors.text()),
      ink_(colors.text()) {
  setObjectName(QStringLiteral("rankedRow"));
  // The cover's shadow is painted by the row: a shadow effect inside the row's own one would nest.
  cover_ = new LuxCover(story, {.width = 46, .height = 66, .radius = 8, .cacheWidth = 140}, this);
  // The cover, author, rating and chip let the mouse through, so a press anywhere on the row
  // reaches the row's own tap.
  cover_->setAttribute(Qt::WA_TransparentForMouseEvents);
  AuthorNameStyle st;
  st.size = 12;
  st.color = colors.textMuted();
  author_ = new AuthorNameWithBadge(asText(json::at(story, "author_name")),
                                    isTruthy(json::at(story, "is_verified")), st, this);
  author_->setAttribute(Qt::WA_TransparentForMouseEvents);
  rating_ = new VlRating(story, colors, {.size = 11, .showCount = true}, this);
  rating_->setAttribute(Qt::WA_TransparentForMouseEvents);
  chip_ = new VlPriceChip(story, colors, this);
  chip_->setAttribute(Qt::WA_TransparentForMouseEvents);
  const BoxShadows shadow = vlCardShadow(dark);
  // With no shadow for this theme the row goes without an effect, which would otherwise have it
  // drawn through an offscreen picture.
  if (!shadow.empty()) setGraphicsEffect(new BoxShadowEffect(shadow, 18, this));
  setTap([onOpen, id = json::at(story, "id")]() {
    if (onOpen) onOpen(id);
  });
}

QSize RankedStoryRow::sizeHint() const { return QSize(360, kHeight); }

// The same rounded box that paintEvent fills; the two radii must stay equal or the ink would not
// match the row's corners.
QPainterPath RankedStoryRow::inkShape() const {
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), 18, 18);
  return path;
}

// From the left: margin 12, numeral 30, gap 10, cover 46, gap 12, so the text starts at 110. On
// the right the chip, its margin of 12 and a gap of 10 are taken off. A row 360 wide with a chip
// 60 wide leaves 278 - 110 = 168; a row too narrow leaves 0.
QRectF RankedStoryRow::textColumn() const {
  const double left = 12 + 30 + 10 + 46 + 12;
  const double right = width() - 12 - hintOf(chip_).width() - 10;
  return QRectF(left, 12, std::max(0.0, right - left), height() - 24);
}

void RankedStoryRow::resizeEvent(QResizeEvent*) {
  cover_->setGeometry(12 + 30 + 10, (height() - 66) / 2, 46, 66);
  const QSize cs = hintOf(chip_);
  chip_->setGeometry(width() - 12 - cs.width(), (height() - cs.height()) / 2, cs.width(), cs.height());
  const QRectF col = textColumn();
  const int top = int(col.top()) + 2;
  author_->setGeometry(int(col.left()), top + 22, int(col.width()), 18);
  const QSize rs = hintOf(rating_);
  rating_->setGeometry(int(col.left()), top + 22 + 20, std::min(rs.width(), int(col.width())), rs.height());
}

void RankedStoryRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = rect();
  QPainterPath path;
  path.addRoundedRect(box, 18, 18);
  p.fillPath(path, fill_);
  p.setPen(QPen(border_, 1));
  p.setBrush(Qt::NoBrush);
  // Inset by half the pen's width, so the 1 pixel border fills whole pixels inside the row instead
  // of being half cut off at its edge.
  p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 17.5, 17.5);
  // Painted on the row itself and so beneath the cover, which is a child; the 8 is the cover's own
  // corner radius.
  paintBoxShadows(p, QRectF(cover_->geometry()), 8,
                  {BoxShadow{withAlphaPct(Qt::black, 32), QPointF(0, 10), 18, -6}});
  p.setFont(luxSerif(rankColour_, 22, {.weight = 800}).font());
  p.setPen(rankColour_);
  p.drawText(QRectF(12, 0, 30, box.height()), Qt::AlignCenter, numeral_);
  const QRectF col = textColumn();
  homeCardLine(p, QRectF(col.left(), col.top() + 2, col.width(), 20), title_, luxSerif(text_, 14.5).font(),
               text_);
  // Comes last so that the ink lies over the fill, the numeral and the title; the child widgets
  // still paint above it.
  paintInk(p, ink_);
}
