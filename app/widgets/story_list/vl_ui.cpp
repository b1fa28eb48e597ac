/*
 * Reads rating and cover fields from a story and draws the cover, rating, price and button widgets
 * built on them. The rating and price widgets copy their texts and colours from the story and
 * palette in the constructor, so they do not follow later changes of either. Their size hints and
 * paint code measure with the same fonts and gaps, which have to change together. The two buttons
 * paint their fill first, then the ink from their base class, then the icon or label on top.
 */
#include "vl_ui.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>

#include "core/ui/anim_driver.h"
#include "core/ui/curves.h"
#include "core/ui/icon.h"
#include "core/ui/paint.h"
#include "story_price.h"

namespace {
constexpr quint32 kStarAmber = 0xFFF5B301;
constexpr quint32 kFreeGreen = 0xFF2EB872;

// x to the nearest tenth with one decimal, decided on the exact binary value: 0.15 (really
// 0.1499…) gives 0.1, an exact tie such as 4.25 goes away from zero.
QString oneDecimal(double x) {
  // Infinity and NaN have no digits to cut, so they show as 0.0.
  if (!std::isfinite(x)) x = 0;
  const double mag = std::fabs(x);
  // Below this limit the whole part has at most 15 digits, so the text with 40 decimals fits the
  // buffer and the tenths fit a qint64.
  if (mag >= 1e15) return QString::number(x, 'f', 1);
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.40f", mag);
  const QString s = QString::fromLatin1(buf);
  const qsizetype dot = s.indexOf(u'.');
  qint64 tenths = s.left(dot).toLongLong() * 10 + (s[dot + 1].unicode() - u'0');
  // The second decimal decides the rounding, and counting in tenths lets a carry reach the whole
  // part: 4.96875 gives 49 tenths, the 6 raises it to 50, and the result is 5.0.
  if (s[dot + 2].unicode() >= u'5') ++tenths;
  QString out = QString::number(tenths / 10) + u'.' + QString::number(tenths % 10);
  // A value such as -0.04 rounds to zero tenths and must not come out as "-0.0".
  if (x < 0 && tenths != 0) out.prepend(u'-');
  return out;
}
}  // namespace

double vlRating(const Json& story) {
  // Going through the text form lets a rating sent as a string be read as well as a number.
  return parseNumberText(textForm(json::at(story, "avg_rating"))).value_or(0.0);
}

QString vlRatingText(const Json& story) { return vlBn(oneDecimal(vlRating(story))); }

qint64 vlRatingCount(const Json& story) { return wholeNumberOf(json::at(story, "rating_count")); }

BoxShadows vlCardShadow(bool isDark) {
  if (isDark) return {};
  return {BoxShadow{withAlphaPct(Qt::black, 6), QPointF(0, 6), 16, 0},
          BoxShadow{withAlphaPct(Qt::black, 3), QPointF(0, 1), 4, 0}};
}

// ---------------------------------------------------------------------------------------------
// Cover

QString VlCover::coverUrlOf(const Json& story) {
  const Json& thumb = json::at(story, "cover_thumb_url");
  // A null thumbnail falls back to the full cover; an empty string does not, and is taken as it
  // stands.
  const Json& v = thumb.is_null() ? json::at(story, "cover_url") : thumb;
  return textFormOrEmpty(v);
}

// Static, so the constructor can hand it to the base class as a plain function. It uses nothing
// but the painter and box it is given.
void VlCover::paintFallback(QPainter& p, const QRectF& box) {
  QLinearGradient g(box.topLeft(), box.bottomRight());
  g.setColorAt(0, argb(0xFF3A2F12));
  g.setColorAt(1, argb(0xFF1A1508));
  p.fillRect(box, g);
  drawIcon(p, box, QStringLiteral("menu_book"), argb(0xFFD4AF37), 26);
}

VlCover::VlCover(const Json& story, std::optional<double> width, std::optional<double> height, double radius,
                 int cacheWidth, QWidget* parent)
    : NetImage(coverUrlOf(story), QSize(std::max(0, cacheWidth), 0), &VlCover::paintFallback, parent) {
  setRadius(radius);
  // An absent width or height leaves that side to the layout. Fractions round up so the box is not
  // too small: 52.3 becomes 53, and a negative value becomes 0.
  if (width) setFixedWidth(int(std::ceil(std::max(0.0, *width))));
  if (height) setFixedHeight(int(std::ceil(std::max(0.0, *height))));
}

// ---------------------------------------------------------------------------------------------
// Rating

VlRating::VlRating(const Json& story, const LuxColors& colors, VlRatingOptions o, QWidget* parent)
    : QWidget(parent),
      size_(o.size),
      count_(vlRatingCount(story)),
      valueColour_(o.colour.value_or(colors.text())),
      mutedColour_(o.mutedColour.value_or(colors.textMuted())),
      starColour_(o.starColour.value_or(argb(kStarAmber))) {
  setAttribute(Qt::WA_TranslucentBackground);
  // The count alone decides whether the story is rated: with a count of 0 the row shows the "new"
  // word even if "avg_rating" holds a value.
  if (count_ != 0) {
    value_ = vlRatingText(story);
    if (o.showCount) countText_ = u'(' + vlBn(count_) + o.suffix + u')';
  } else {
    value_ = QStringLiteral("নতুন");
  }
  // Maximum lets a layout squeeze the row below its hint, which shortens the count, but not
  // stretch it.
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QFont VlRating::valueFont() const { return luxTextFont(size_, count_ != 0 ? 700 : 600); }
QFont VlRating::countFont() const { return luxTextFont(size_ - 1, 400); }

QSize VlRating::sizeHint() const {
  const QFontMetricsF vm(valueFont());
  // Star size and 3-pixel gaps mirror paintRating. At font size 12 the star is 14 wide, so the
  // number starts at 17. Widening a gap in one place alone would cut the count or leave a hole.
  double w = starSize() + 3 + vm.horizontalAdvance(value_);
  double h = std::max(starSize(), vm.height());
  if (!countText_.isEmpty()) {
    const QFontMetricsF cm(countFont());
    w += 3 + cm.horizontalAdvance(countText_);
    h = std::max(h, cm.height());
  }
  return QSize(int(std::ceil(w)), int(std::ceil(h)));
}

QSize VlRating::minimumSizeHint() const {
  // The count gives way first (it is cut with an ellipsis).
  const QFontMetricsF vm(valueFont());
  // The star and number have to fit in full; the height stays that of the whole row, so it does
  // not jump when the count is squeezed out.
  return QSize(int(std::ceil(starSize() + 3 + vm.horizontalAdvance(value_))), sizeHint().height());
}

void VlRating::paintEvent(QPaintEvent*) {
  const qreal dpr = devicePixelRatioF();
  // The picture is requested in device pixels: a row 60 wide at a ratio of 2 needs 120, which
  // keeps the text sharp. Texts and colours are fixed after construction, so the kept picture
  // stays right; a setter for either would also have to discard it.
  const QImage& row = kept_.frame(0, size() * dpr, dpr, 0, [this](QPainter& q) { paintRating(q); });
  QPainter p(this);
  p.drawImage(0, 0, row);
}

void VlRating::paintRating(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const double h = height();
  double x = 0;
  const double s = starSize();
  drawIcon(p, QRectF(x, (h - s) / 2, s, s),
           count_ != 0 ? QStringLiteral("star") : QStringLiteral("star_border"), starColour_, s);
  x += s + 3;
  const QFont vf = valueFont();
  const QFontMetricsF vm(vf);
  p.setFont(vf);
  p.setPen(count_ != 0 ? valueColour_ : mutedColour_);
  const double vw = vm.horizontalAdvance(value_);
  // The spare pixel widens just the drawing box; x still advances by the measured width, as
  // sizeHint assumes.
  p.drawText(QRectF(x, 0, vw + 1, h), Qt::AlignLeft | Qt::AlignVCenter, value_);
  x += vw;
  if (countText_.isEmpty()) return;
  x += 3;
  const QFont cf = countFont();
  const QFontMetricsF cm(cf);
  // The count gets whatever is left. At the width from minimumSizeHint, x is already past the edge
  // because of the gap, so room is negative and no count is drawn.
  const double room = width() - x;
  if (room <= 0) return;
  p.setFont(cf);
  p.setPen(mutedColour_);
  p.drawText(QRectF(x, 0, room, h), Qt::AlignLeft | Qt::AlignVCenter,
             cm.elidedText(countText_, Qt::ElideRight, room));
}

// ---------------------------------------------------------------------------------------------
// Price

namespace {
QColor priceColour(const Json& story, const LuxColors& colors) {
  return storyIsPaid(story) ? colors.accentText() : argb(kFreeGreen);
}
// Shared by the label, the chip's size hint and its painting, so the chip is measured in the font
// it is drawn with.
QFont priceFont() { return luxTextFont(12, 800); }
}  // namespace

VlPriceText::VlPriceText(const Json& story, const LuxColors& colors, QWidget* parent)
    : QLabel(parent), colour_(priceColour(story, colors)) {
  setTextFormat(Qt::PlainText);
  setText(storyPriceLabel(story));
  setFont(priceFont());
  QPalette pal = palette();
  // QLabel draws plain text in the WindowText role, so this sets the price colour without a style
  // sheet.
  pal.setColor(QPalette::WindowText, colour_);
  setPalette(pal);
}

VlPriceChip::VlPriceChip(const Json& story, const LuxColors& colors, QWidget* parent)
    : QWidget(parent),
      text_(storyPriceLabel(story)),
      colour_(priceColour(story, colors)),
      fill_(withAlphaPct(storyIsPaid(story) ? colors.accent() : argb(kFreeGreen), 12)) {
  setAttribute(Qt::WA_TranslucentBackground);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize VlPriceChip::sizeHint() const {
  const QFontMetricsF m(priceFont());
  // The 18 and 10 are twice the side and top padding that paintEvent takes off. A text 30 wide and
  // 14 high gives a chip of 48 by 24.
  return QSize(int(std::ceil(m.horizontalAdvance(text_) + 18)), int(std::ceil(m.height() + 10)));
}

void VlPriceChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(fill_);
  p.drawRoundedRect(QRectF(rect()), 10, 10);
  p.setFont(priceFont());
  p.setPen(colour_);
  p.drawText(QRectF(rect()).adjusted(9, 5, -9, -5), Qt::AlignCenter, text_);
}

// ---------------------------------------------------------------------------------------------
// Circle icon button

VlCircleIconButton::VlCircleIconButton(const LuxColors& colors, const QString& icon,
                                       std::function<void()> onTap, QWidget* badge, const QString& tooltip,
                                       QWidget* parent)
    : InkSurface(parent),
      icon_(icon),
      fill_(colors.isDark ? withAlphaPct(Qt::white, 6) : withAlphaPct(Qt::black, 4.5)),
      iconColour_(colors.text()) {
  setOnTap(std::move(onTap));
  setFixedSize(kDiameter, kDiameter);
  setAttribute(Qt::WA_TranslucentBackground);
  setToolTip(tooltip);
  if (badge) {
    // With this attribute off the badge receives its own mouse events instead of passing them
    // through.
    badge->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    corner_ = new CornerBadge(this, badge, 3);
  }
}

VlCircleIconButton::~VlCircleIconButton() = default;

// The same circle that paintEvent fills; keep both equal so the ink matches the visible edge.
QPainterPath VlCircleIconButton::inkShape() const {
  QPainterPath path;
  path.addEllipse(QRectF(0, 0, kDiameter, kDiameter));
  return path;
}

void VlCircleIconButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(fill_);
  p.drawEllipse(QRectF(0, 0, kDiameter, kDiameter));
  // Drawn between fill and icon, so the ink tints the disc without covering the icon.
  paintInk(p, iconColour_);
  drawIcon(p, QRectF(0, 0, kDiameter, kDiameter), icon_, iconColour_, 19);
}

// ---------------------------------------------------------------------------------------------
// Gold button

VlGoldButton::VlGoldButton(const QString& label, std::function<void()> onTap, int height, QWidget* parent)
    : InkSurface(parent), label_(label) {
  setOnTap(std::move(onTap));
  setFixedHeight(height);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAttribute(Qt::WA_TranslucentBackground);
  // A widget holds one graphics effect at a time, and Qt deletes the old one when another is set.
  // Giving this button a fade effect, for instance, would remove the glow.
  setGraphicsEffect(new LuxShadowEffect(
      {BoxShadow{withAlphaPct(argb(0xFFD4AF37), 38), QPointF(0, 8), 22, -4}}, kRadius, this));
}

QSize VlGoldButton::sizeHint() const {
  const QFontMetricsF m(luxTextFont(15, 700));
  // The 40 exceeds the 32 pixels of padding used in painting. A label 100 wide gives a button of
  // 140 and a text box of 108, so it is not elided at its hinted width. The height is the one
  // fixed in the constructor.
  return QSize(int(std::ceil(m.horizontalAdvance(label_) + 40)), height());
}

QPainterPath VlGoldButton::inkShape() const {
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), kRadius, kRadius);
  return path;
}

void VlGoldButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = rect();
  QLinearGradient g(box.topLeft(), box.bottomRight());
  g.setColorAt(0, argb(0xFFF5D061));
  g.setColorAt(0.6, argb(0xFFD4AF37));
  g.setColorAt(1, argb(0xFFB58C1B));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawRoundedRect(box, kRadius, kRadius);
  paintInk(p, Qt::black);
  const QFont f = luxTextFont(15, 700);
  p.setFont(f);
  p.setPen(argb(0xFF0A0A0E));
  // A layout may make the button narrower than its hint, so the label is cut to the space inside
  // the padding: a width of 120 leaves 88 for the text.
  const QRectF textBox = box.adjusted(16, 0, -16, 0);
  p.drawText(textBox, Qt::AlignCenter, QFontMetricsF(f).elidedText(label_, Qt::ElideRight, textBox.width()));
}
