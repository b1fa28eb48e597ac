/*
 * Builds a book card from child widgets over a painted frame. The constructor reads the story once
 * and makes the picture, the text block and the badges; the card has no layout of its own, so
 * resizeEvent places them all by hand and cuts the title to the new width. Both it and paintEvent
 * work from coverRect, which leaves the text block its measured height and gives the cover the
 * rest.
 */
#include "genre_book_card.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

#include "core/ui/fonts.h"
#include "core/ui/icon.h"
#include "core/ui/net_image.h"
#include "core/ui/paint.h"
#include "widgets/audio/audio_badge.h"
#include "widgets/people/verified_badge.h"
#include "widgets/story_list/vl_ui.h"

namespace {
// Compared exactly with `pricing_type`, once for the badge's text and once for its colour.
const QString kPaid = QStringLiteral("পেইড");

// Each of these fonts serves both measuring and drawing; if the two differed, the text would no
// longer fit its box.
QFont badgeFont() { return fonts::textPx(9, 700); }
QFont chipFont() { return fonts::textPx(9.5, 600); }
QFont titleFont() { return fonts::textPx(13, 600); }

// The cover's own rectangle with only its top corners rounded.
QPainterPath topRounded(const QRectF& r, double radius) {
  // Runs clockwise from the lower left. Each curve takes the corner itself as its control point,
  // and the lower corners stay square to meet the text block.
  QPainterPath path;
  path.moveTo(r.left(), r.bottom());
  path.lineTo(r.left(), r.top() + radius);
  path.quadTo(r.topLeft(), QPointF(r.left() + radius, r.top()));
  path.lineTo(r.right() - radius, r.top());
  path.quadTo(r.topRight(), QPointF(r.right(), r.top() + radius));
  path.lineTo(r.bottomRight());
  path.closeSubpath();
  return path;
}
}  // namespace

// ---- price badge --------------------------------------------------------------------------------

GenrePriceBadge::GenrePriceBadge(QString text, const QColor& fill, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), fill_(fill) {
  setObjectName(QStringLiteral("priceBadge"));
  // Lets presses on the badge reach the card below it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize GenrePriceBadge::sizeHint() const {
  const QFontMetricsF fm(badgeFont());
  // Leaves 6 pixels on each side and 2 above and below, rounded up so the text is not cut.
  return {int(std::ceil(fm.horizontalAdvance(text_) + 12)), int(std::ceil(fm.height() + 4))};
}

void GenrePriceBadge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(fill_);
  p.drawRoundedRect(rect(), 8, 8);
  p.setPen(Qt::white);
  p.setFont(badgeFont());
  p.drawText(rect(), Qt::AlignCenter, text_);
}

// ---- rating chip --------------------------------------------------------------------------------

GenreRatingChip::GenreRatingChip(const Json& story, QWidget* parent)
    : QWidget(parent), filled_(vlRatingCount(story) >= 1) {
  setObjectName(QStringLiteral("ratingChip"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // filled_ also picks the star icon in paintEvent, so the word for an unrated story goes with an
  // empty star.
  text_ = filled_ ? vlRatingText(story) : QStringLiteral("নতুন");
}

QSize GenreRatingChip::sizeHint() const {
  const QFontMetricsF fm(chipFont());
  // Left margin 6, star 11, gap 3, the text, right margin 6: a text 20 wide needs 46. paintEvent
  // uses the same numbers, so change both together.
  return {int(std::ceil(6 + 11 + 3 + fm.horizontalAdvance(text_) + 6)), int(std::ceil(fm.height() + 4))};
}

void GenreRatingChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(withAlphaPct(Qt::black, 55));
  p.drawRoundedRect(rect(), 8, 8);
  const QRectF star(6, (height() - 11) / 2.0, 11, 11);
  drawIcon(p, star, filled_ ? QStringLiteral("star") : QStringLiteral("star_border"), argb(0xFFF5B301), 11);
  p.setPen(Qt::white);
  p.setFont(chipFont());
  p.drawText(QRectF(star.right() + 3, 0, width() - star.right() - 3, height()),
             Qt::AlignLeft | Qt::AlignVCenter, text_);
}

// The text block paints its own card colour over the picture's lower corners.
class CardTextBlock : public QWidget {
 public:
  CardTextBlock(const QColor& fill, QWidget* parent) : QWidget(parent), fill_(fill) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), fill_);
  }

 private:
  QColor fill_;
};

// ---- card ---------------------------------------------------------------------------------------

QString GenreBookCard::priceLabel(const Json& story) {
  // Any other kind, or none at all, is free even if the story carries a price.
  if (asText(json::at(story, "pricing_type")) != kPaid) return QStringLiteral("FREE");
  // The price's text read as a whole number; absent, blank or anything else is 0.
  const qint64 price = wholeNumberOf(json::at(story, "book_price"));
  // A paid story without a whole price of at least 1 still says it is paid; a price of 150 reads
  // "৳150".
  if (price < 1) return QStringLiteral("PAID");
  return QStringLiteral("৳") + QString::number(price);
}

GenreBookCard::GenreBookCard(const AppColors& colors, const Json& story, QWidget* parent)
    : QWidget(parent), colors_(colors) {
  setObjectName(QStringLiteral("genreBookCard"));
  const QString coverUrl = asText(json::at(story, "cover_url"));
  if (!coverUrl.isEmpty()) {
    // The presence of the thumb key decides which address is used, while `cover_url` alone decides
    // whether there is a picture at all.
    const bool hasThumb = story.is_object() && story.contains("cover_thumb_url");
    const QString url = hasThumb ? asText(json::at(story, "cover_thumb_url")) : coverUrl;
    // Copied into the painter below, so that it does not depend on the card's own members.
    const QColor card = colors_.card(), muted = colors_.textMuted();
    image_ = new NetImage(
        url, QSize(400, 0),
        [card, muted](QPainter& p, const QRectF& box) {
          p.fillRect(box, card);
          drawIcon(p, box, QStringLiteral("book"), muted, 30);
        },
        this);
    image_->setObjectName(QStringLiteral("coverImage"));
    // One less than the card's radius, as the picture sits one pixel inside the border.
    image_->setRadius(kRadius - 1);
  }

  // Made after the picture and so stacked above it, which lets it cover the picture's lower
  // corners; resizeEvent raises only the badges.
  textBlock_ = new CardTextBlock(colors_.card(), this);
  auto* lay = new QVBoxLayout(textBlock_);
  lay->setContentsMargins(8, 8, 8, 8);
  lay->setSpacing(2);
  title_ = new QLabel(textBlock_);
  title_->setTextFormat(Qt::PlainText);
  title_->setFont(titleFont());
  QPalette tp = title_->palette();
  tp.setColor(QPalette::WindowText, colors_.text());
  title_->setPalette(tp);
  title_->setObjectName(QStringLiteral("storyTitle"));
  const QString title = asText(json::at(story, "story_title"));
  // Keeps the uncut title, because resizeEvent overwrites the label's text with a shortened one.
  title_->setProperty("fullText", title);
  title_->setText(title);
  // Without this the label would ask for its whole text width and could not shrink with the card.
  title_->setMinimumWidth(1);
  lay->addWidget(title_);
  AuthorNameStyle style;
  style.size = 10.5;
  style.color = colors_.textMuted();
  author_ = new AuthorNameWithBadge(asText(json::at(story, "author_name")),
                                    isTruthy(json::at(story, "is_verified")), style, textBlock_);
  lay->addWidget(author_);

  const bool paid = asText(json::at(story, "pricing_type")) == kPaid;
  price_ =
      new GenrePriceBadge(priceLabel(story), withAlphaPct(argb(paid ? 0xFFF44336 : 0xFF4CAF50), 90), this);
  if (isNewStory(json::at(story, "approved_at"))) new_ = new NewBadge(this);
  rating_ = new GenreRatingChip(story, this);
  audio_ = new AudioBadge(json::at(story, "id"), true, this);
  setAttribute(Qt::WA_Hover);
}

int GenreBookCard::textBlockHeight() const {
  const QFontMetrics fm(titleFont());
  // Repeats the layout's numbers from the constructor: margin 8, title, spacing 2, author, margin
  // 8. Heights of 18 and 15 give 51. A change to the margins or spacing there has to be made here
  // too.
  return 8 + fm.height() + 2 + author_->sizeHint().height() + 8;
}

QRect GenreBookCard::coverRect() const {
  return QRect(1, 1, std::max(0, width() - 2), std::max(0, height() - 1 - textBlockHeight()));
}

void GenreBookCard::resizeEvent(QResizeEvent*) {
  const QRect cover = coverRect();
  // The picture reaches under the text block, which hides its rounded lower corners.
  if (image_) image_->setGeometry(cover.adjusted(0, 0, 0, int(kRadius)));
  // QRect::bottom() is the last row inside, hence the + 1. In a card 294 high with a text height
  // of 51, the cover fills rows 1 to 242 and the block rows 243 to 292, leaving row 293 to the
  // border.
  textBlock_->setGeometry(1, cover.bottom() + 1, std::max(0, width() - 2), textBlockHeight() - 1);
  const QFontMetrics fm(titleFont());
  // Cut from the full title each time, so a wider card gets its words back; 16 is the two side
  // margins.
  title_->setText(fm.elidedText(title_->property("fullText").toString(), Qt::ElideRight,
                                std::max(0, textBlock_->width() - 16)));

  // Badge row, 6 pixels in from the cover's left, top and right.
  const int top = cover.top() + 6;
  int x = cover.left() + 6;
  // QRect::right() is inclusive, so this is the first column after the row: a cover ending at
  // column 198 gives 193.
  const int right = cover.right() - 6 + 1;
  const QSize chip = rating_->sizeHint();
  rating_->setGeometry(right - chip.width(), top, chip.width(), chip.height());
  const QSize price = price_->sizeHint();
  price_->setGeometry(x, top, std::min(price.width(), std::max(0, right - x)), price.height());
  x += price_->width();
  if (new_) {
    // The new badge gives way when the row runs short.
    const int room = std::max(0, rating_->x() - (x + 4));
    const QSize nb = new_->sizeHint();
    new_->setGeometry(x + 4, top, std::min(nb.width(), room), nb.height());
    new_->setVisible(room > 0);
  }
  const QSize ab = audio_->sizeHint();
  audio_->setGeometry(cover.left() + 6, cover.bottom() + 1 - 6 - ab.height(), ab.width(), ab.height());
  // The last one raised lies on top, so the rating chip covers the price where they meet. The new
  // badge may be null.
  for (QWidget* w : std::initializer_list<QWidget*>{price_, new_, rating_, audio_})
    if (w) w->raise();
}

void GenreBookCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Half a pixel inwards, so the one-pixel pen falls on whole pixels and is not cut at the edge.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(colors_.border(), 1));
  p.setBrush(colors_.card());
  p.drawRoundedRect(box, kRadius, kRadius);
  // Only a story without a cover address is drawn here; otherwise the NetImage child fills this
  // area.
  if (!image_) {
    const QRectF cover = coverRect();
    p.setPen(Qt::NoPen);
    p.setBrush(argb(kNoCoverFill));
    p.drawPath(topRounded(cover, kRadius - 1));
    drawIcon(p, cover, QStringLiteral("book"), colors_.textMuted(), 30);
  }
}
