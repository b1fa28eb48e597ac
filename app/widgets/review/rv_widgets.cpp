/*
 * Paints the pills, badges, buttons and sheet parts of the review screens with QPainter. The
 * static look functions turn a record, a price or a lock into a text and a hue, which RvPill
 * draws. The tappable widgets derive from LuxInk: they hand their action to setTap, give their
 * outline in inkShape, and paint background, ink and content in that order. Most sizes come from
 * measuring text in sizeHint, so a font or padding changed there must change in paintEvent as
 * well.
 */
#include "widgets/review/rv_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/ui/box_paint.h"
#include "core/bn_text.h"
#include "core/ui/icon.h"
#include "core/ui/paint.h"
#include "services/review_episode.h"
#include "widgets/colour_label.h"

namespace {
constexpr double kRvPillPx = 11.5;

}  // namespace

// ---- pills -------------------------------------------------------------------------------------------

RvPill::RvPill(const QString& text, const QColor& colour, bool bold, std::optional<QColor> textColour,
               QWidget* parent)
    : QWidget(parent), bold_(bold), given_(textColour) {
  setAttribute(Qt::WA_TranslucentBackground);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // Goes through setLook so that the first look and later ones are set the same way; given_ is
  // already initialised by then.
  setLook(text, colour);
}

void RvPill::setLook(const QString& text, const QColor& colour) {
  text_ = text;
  colour_ = colour;
  // A text colour given to the constructor survives every new look; without one the ink is derived
  // again from the new hue.
  textColour_ = given_.value_or(rvInk(colour));
  // The size policy is fixed, so the layout has to be told that the hint may have changed with the
  // text; update() alone would repaint at the old width.
  updateGeometry();
  update();
}

// Hides QWidget::font(). sizeHint and paintEvent both call it, which keeps the measured width
// equal to the drawn one.
QFont RvPill::font() const { return luxTextFont(kRvPillPx, bold_ ? 800 : 700); }

QSize RvPill::sizeHint() const {
  const QFontMetricsF fm(font());
  return {int(std::ceil(fm.horizontalAdvance(text_))) + 20, int(std::ceil(fm.height())) + 8};
}

void RvPill::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  // A radius of half the height makes the ends full half circles.
  const QPainterPath path = boxOutline(r, r.height() / 2);
  p.fillPath(path, withAlphaPct(colour_, ThemeNotifier::isDarkMode.value() ? 16 : 12));
  p.setPen(QPen(withAlphaPct(colour_, 40), 1));
  p.drawPath(path);
  p.setFont(font());
  p.setPen(textColour_);
  p.drawText(rect(), Qt::AlignCenter, text_);
}

// The first match wins: status before stage, stage before the edit flag. An approved record whose
// stage is still editor therefore shows as published, and editor_done matters just when neither
// the editor nor the approval stage holds the record.
RvPillLook RvStageChip::look(const Json& record) {
  const ReviewEpisode e(record);
  const QString status = e.status();
  const QString stage = asText(json::at(record, "workflow_stage"), rv::kStageReviewer);
  const bool editDone = asText(json::at(record, "editor_done"), QStringLiteral("0")) == QLatin1String("1");
  if (status == rv::kApproved) return {QStringLiteral("✓ প্রকাশিত"), rvhue::emerald};
  if (status == rv::kRejected) return {QStringLiteral("✕ বাতিল"), rvhue::rose};
  if (status == rv::kNeedsRevision)
    return {QStringLiteral("✍️ লেখকের কাছে"), rvhue::orange};
  if (stage == rv::kStageEditor) return {QStringLiteral("✎ Editor-এর কাছে"), rvhue::teal};
  if (stage == rv::kStageCm) return {QStringLiteral("★ Approve-এর অপেক্ষায়"), rvhue::amber};
  if (editDone) return {QStringLiteral("✓ এডিট কমপ্লিট — Reviewer-এর কাছে"), rvhue::emerald};
  return {QStringLiteral("🔍 Reviewer-এর কাছে"), rvhue::violet};
}

// look() runs before the RvPill base exists, so it has to work from its arguments alone. It is
// called twice because the base takes text and colour separately.
RvStageChip::RvStageChip(const Json& record, QWidget* parent)
    : RvPill(look(record).text, look(record).colour, false, {}, parent) {}

// Anything other than the exact Bengali word for paid is free, whatever the price. For paid work
// an explicit singleSale decides; without one a price above 0 means a single sale. So price 50
// with no flag shows ৳50, price 0 with no flag shows paid with the price pending, and price 0 with
// the flag true shows a single sale whose price is pending.
RvPillLook RvPriceBadge::look(const QString& pricingType, qint64 price, std::optional<bool> singleSale) {
  if (pricingType != QStringLiteral("পেইড")) return {QStringLiteral("🆓 ফ্রি"), rvhue::emerald};
  if (!singleSale.value_or(price > 0)) return {QStringLiteral("👑 পেইড · দাম বাকি"), rvhue::amber};
  // Reached for single sales alone; negative prices land here too.
  if (price < 1) return {QStringLiteral("👑 একক বিক্রি · মূল্য বাকি"), rvhue::amber};
  return {QStringLiteral("👑 একক বিক্রি · ৳") + toBn(price), rvhue::amber};
}

RvPriceBadge::RvPriceBadge(const QString& pricingType, qint64 price, std::optional<bool> singleSale,
                           QWidget* parent)
    : RvPill(look(pricingType, price, singleSale).text, look(pricingType, price, singleSale).colour, true, {},
             parent) {}

// "edit" is the one kind with its own wording; any other value reads as a review lock.
RvPillLook RvLockBadge::look(const QString& holder, const QString& kind) {
  if (kind == QLatin1String("edit"))
    return {QStringLiteral("✏️ ") + holder + QStringLiteral(" এডিট করছেন"), rvhue::teal};
  return {QStringLiteral("🔒 ") + holder + QStringLiteral(" রিভিউ করছেন"), rvhue::orange};
}

RvLockBadge::RvLockBadge(const QString& holder, const QString& kind, QWidget* parent)
    : RvPill(look(holder, kind).text, look(holder, kind).colour, true, {}, parent) {}

// ---- tag pill, metric --------------------------------------------------------------------------------

RvTagPill::RvTagPill(const QString& text, const QColor& colour, bool dot, QWidget* parent)
    : QWidget(parent), text_(text), colour_(colour), dot_(dot) {
  setAttribute(Qt::WA_TranslucentBackground);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // Compares the 8-bit ARGB values, because QColor's == also looks at the colour spec and the
  // finer stored components. Violet takes the theme's accent text instead of a derived ink, fixed
  // at construction.
  ink_ = colour.rgba() == rvhue::violet.rgba() ? LuxColors::current().accentText() : rvInk(colour);
}

QFont RvTagPill::font() const {
  QFont f = luxTextFont(10.5, 800);
  // The spacing widens the text, so it belongs in the font that sizeHint measures with.
  f.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
  return f;
}

QSize RvTagPill::sizeHint() const {
  const QFontMetricsF fm(font());
  // 20 covers 10 px on the left, 8 on the right and 2 spare; the extra 12 for the dot equals the
  // step that paintEvent adds to x.
  return {int(std::ceil(fm.horizontalAdvance(text_))) + 20 + (dot_ ? 12 : 0),
          int(std::ceil(fm.height())) + 8};
}

void RvTagPill::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const QPainterPath path = boxOutline(r, r.height() / 2);
  p.fillPath(path, withAlphaPct(colour_, 14));
  p.setPen(QPen(withAlphaPct(colour_, 35), 1));
  p.drawPath(path);
  double x = 10;
  if (dot_) {
    // With a dot the circle covers x 10 to 16, its glow reaches 20, and the text starts at 22.
    const QPointF c(x + 3, r.center().y());
    paintRadialGlow(p, c, 7, withAlphaPct(colour_, 60));
    // Without this the dot would be outlined with the border pen set above.
    p.setPen(Qt::NoPen);
    p.setBrush(colour_);
    p.drawEllipse(c, 3, 3);
    x += 12;
  }
  p.setFont(font());
  p.setPen(ink_);
  p.drawText(QRectF(x, 0, width() - x - 8, height()), Qt::AlignVCenter | Qt::AlignLeft, text_);
}

RvMetric::RvMetric(const QString& text, bool highlight, const RvColors& colors, QWidget* parent)
    : QWidget(parent), text_(text), highlight_(highlight) {
  setAttribute(Qt::WA_TranslucentBackground);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // The colours are resolved here and colors isn't kept, so a theme change needs a new metric.
  fill_ = highlight ? withAlphaPct(rvhue::violet, colors.isDark ? 18 : 12) : colors.surface2();
  border_ = highlight ? withAlphaPct(rvhue::violet, 40) : colors.border();
  ink_ = highlight ? colors.accentText() : colors.textSoft();
}

QFont RvMetric::font() const { return luxTextFont(12, highlight_ ? 800 : 600); }

QSize RvMetric::sizeHint() const {
  const QFontMetricsF fm(font());
  return {int(std::ceil(fm.horizontalAdvance(text_))) + 22, int(std::ceil(fm.height())) + 10};
}

void RvMetric::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QPainterPath path = boxOutline(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10);
  p.fillPath(path, fill_);
  p.setPen(QPen(border_, 1));
  p.drawPath(path);
  p.setFont(font());
  p.setPen(ink_);
  p.drawText(rect(), Qt::AlignCenter, text_);
}

// ---- buttons -----------------------------------------------------------------------------------------

RvSquareButton::RvSquareButton(const RvColors& colors, std::function<void()> action, QWidget* parent)
    : LuxInk(parent), colors_(colors) {
  setFixedSize(40, 40);
  setTap(std::move(action));
  setToolTip(QStringLiteral("ফিরে যান"));
}

// paintEvent uses this outline for both the fill and the border, which keeps the two aligned.
QPainterPath RvSquareButton::inkShape() const {
  return boxOutline(QRectF(rect()).adjusted(1, 1, -1, -1), 13);
}

void RvSquareButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QPainterPath path = inkShape();
  p.fillPath(path, colors_.glass());
  p.setPen(QPen(colors_.border2(), 1));
  p.drawPath(path);
  // Painted over the glass and under the icon, so the icon stays clear while the ink shows.
  paintInk(p, colors_.text());
  drawIcon(p, rect(), QStringLiteral("chevron_left"), colors_.text(), 24);
}

// active_ is read from action in the initialiser list, before the body moves action away. With an
// empty action no tap is set and the button is painted faded.
RvSmallGoldButton::RvSmallGoldButton(const QString& label, std::function<void()> action, bool primary,
                                     const RvColors& colors, QWidget* parent)
    : LuxInk(parent), label_(label), primary_(primary), active_(bool(action)), colors_(colors) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  if (action) setTap(std::move(action));
}

QSize RvSmallGoldButton::sizeHint() const {
  // The same 12.5 px, weight 700 font is built again in paintEvent; keep the two in step or the
  // label will no longer fit its 14 px side padding.
  const QFontMetricsF fm(luxTextFont(12.5, 700));
  return {int(std::ceil(fm.horizontalAdvance(label_))) + 28, 36};
}

QPainterPath RvSmallGoldButton::inkShape() const {
  return boxOutline(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12);
}

void RvSmallGoldButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The opacity stays on the painter, so fill, border, ink and label all fade together.
  if (!active_) p.setOpacity(0.45);
  const QPainterPath path = inkShape();
  if (primary_) {
    p.fillPath(path, rvGoldGrad(rect()));
  } else {
    p.fillPath(path, withAlphaPct(rvhue::violet, colors_.isDark ? 16 : 10));
    p.setPen(QPen(withAlphaPct(rvhue::violet, 45), 1));
    p.drawPath(path);
  }
  paintInk(p, primary_ ? QColor(Qt::white) : colors_.accentText());
  p.setFont(luxTextFont(12.5, 700));
  p.setPen(primary_ ? QColor(Qt::white) : colors_.accentText());
  p.drawText(rect(), Qt::AlignCenter, label_);
}

namespace {
struct RvToneLook {
  QColor tint;  // tinted tones: the hue of fill and border
  QColor ink;
};

// Gives the ink for each tone and a tint for those drawn as a pale fill with a border. Emerald,
// gold and neutral return an invalid tint: paintEvent picks gradients for the first two by tone,
// and the plain surface is what remains for neutral.
RvToneLook rvToneLook(const RvColors& c, RvTone tone) {
  const bool d = c.isDark;
  switch (tone) {
    case RvTone::emerald:
    case RvTone::gold:
      return {QColor(), QColor(Qt::white)};
    case RvTone::sky:
      return {rvhue::teal, argb(d ? 0xFF7FE9DD : 0xFF0B6F65)};
    case RvTone::rose:
      return {rvhue::rose, argb(d ? 0xFFFDA4AF : 0xFF9B2C3F)};
    case RvTone::amber:
      return {rvhue::amber, argb(d ? 0xFFFCD34D : 0xFFB45309)};
    case RvTone::goldOutline:
      return {rvhue::violet, c.accentText()};
    case RvTone::neutral:
      break;
  }
  return {QColor(), c.text()};
}
}  // namespace

RvDockButton::RvDockButton(const RvColors& colors, const QString& label, const QString& emoji, RvTone tone,
                           std::function<void()> action, bool compact, QWidget* parent)
    : LuxInk(parent), colors_(colors), label_(label), emoji_(emoji), tone_(tone), compact_(compact) {
  // The ink is kept from here on, while paintEvent asks for the tint again each time.
  ink_ = rvToneLook(colors, tone).ink;
  setFixedHeight(compact ? 44 : 48);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setTap(std::move(action));
  if (isFilled()) {
    const QColor glow = tone == RvTone::emerald ? argb(0xFF10B981) : rvhue::violet;
    // The widget takes ownership of the effect, so there is nothing to delete elsewhere.
    setGraphicsEffect(
        new BoxShadowEffect({BoxShadow{withAlphaPct(glow, 35), QPointF(0, 6), 18, -4}}, 14, this));
  }
}

// Joins the parts with a blank when both are present, so an emoji or a label alone gets no stray
// space.
QString RvDockButton::content() const {
  if (label_.isEmpty()) return emoji_;
  return emoji_.isEmpty() ? label_ : emoji_ + QLatin1Char(' ') + label_;
}

QSize RvDockButton::sizeHint() const {
  // An estimate: it measures emoji and label together in the label font, while paintEvent draws
  // the emoji larger and filled tones bolder. The fitting step there makes up for the difference.
  const QFontMetricsF fm(luxTextFont(compact_ ? 13.5 : 14.5, 700));
  return {int(std::ceil(fm.horizontalAdvance(content()))) + 32, compact_ ? 44 : 48};
}

// Far below the preferred width, so several buttons can be squeezed into one narrow row.
QSize RvDockButton::minimumSizeHint() const { return {48, compact_ ? 44 : 48}; }

QPainterPath RvDockButton::inkShape() const {
  return boxOutline(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14);
}

void RvDockButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QPainterPath path = inkShape();
  const RvToneLook look = rvToneLook(colors_, tone_);
  if (tone_ == RvTone::emerald) {
    p.fillPath(path, rvEmeraldGrad(rect()));
  } else if (tone_ == RvTone::gold) {
    p.fillPath(path, rvGoldGrad(rect()));
  } else if (look.tint.isValid()) {
    // The remaining tones are told apart by the tint: a valid one gives a tinted button, an
    // invalid one the neutral surface.
    p.fillPath(path, withAlphaPct(look.tint, colors_.isDark ? 16 : 12));
    p.setPen(QPen(withAlphaPct(look.tint, 55), 1));
    p.drawPath(path);
  } else {
    p.fillPath(path, colors_.surface());
    p.setPen(QPen(colors_.border2(), 1));
    p.drawPath(path);
  }
  paintInk(p, ink_);
  // The emoji and the label centred as one row; the label shrinks (then elides) to fit.
  const double labelPx = compact_ ? 13.5 : 14.5;
  const QFont emojiFont = luxTextFont(compact_ ? 15 : 17);
  const double emojiW = emoji_.isEmpty() ? 0 : QFontMetricsF(emojiFont).horizontalAdvance(emoji_);
  const double gap = emoji_.isEmpty() || label_.isEmpty() ? 0 : 6;
  // 20 is 10 px of padding on each side. In a 120 px button with a 20 px emoji and a gap of 6, the
  // label has 74 px. The result can go negative in a very narrow button, which is why it is
  // clamped further down.
  const double room = width() - 20 - emojiW - gap;
  QFont labelFont = luxTextFont(labelPx, isFilled() ? 800 : 700);
  double labelW = label_.isEmpty() ? 0 : QFontMetricsF(labelFont).horizontalAdvance(label_);
  // The second test keeps the division below from meeting a zero width when there is no label and
  // room is negative.
  if (labelW > room && labelW > 0) {
    // Scales the size by the missing width: a label 100 px wide at 14.5 px with 74 px of room
    // drops to about 10.7 px. The floor of 10 keeps it readable and also catches a negative room.
    labelFont = luxTextFont(std::max(10.0, labelPx * room / labelW), isFilled() ? 800 : 700);
    // Measured again because text width doesn't follow the font size exactly.
    labelW = QFontMetricsF(labelFont).horizontalAdvance(label_);
  }
  const QString label = QFontMetricsF(labelFont).elidedText(label_, Qt::ElideRight, std::max(0.0, room));
  // An elided label is drawn within room, so the centring must use that width and not the full
  // one. With 20 + 6 + 74 in 120 px, x becomes 10.
  labelW = std::min(labelW, std::max(0.0, room));
  double x = (width() - (emojiW + gap + labelW)) / 2;
  if (!emoji_.isEmpty()) {
    p.setFont(emojiFont);
    p.setPen(ink_);
    // The 2 px to spare keep rounding from clipping the last glyph; the label below gets the same.
    p.drawText(QRectF(x, 0, emojiW + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, emoji_);
    x += emojiW + gap;
  }
  if (!label_.isEmpty()) {
    p.setFont(labelFont);
    p.setPen(ink_);
    p.drawText(QRectF(x, 0, labelW + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, label);
  }
}

RvPaintedBox::RvPaintedBox(PaintFn paint, QWidget* parent) : QWidget(parent), paint_(std::move(paint)) {
  setAttribute(Qt::WA_TranslucentBackground);
}

void RvPaintedBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Called without a check, so the constructor needs a callable that is set, and whatever it
  // refers to must live as long as this widget. It starts with antialiasing on.
  paint_(p, rect());
}

RvSheetPanel::RvSheetPanel(const RvColors& colors, const RvSheetLook& look, QWidget* parent)
    : QWidget(parent), colors_(colors), look_(look) {
  setAttribute(Qt::WA_TranslucentBackground);
}

void RvSheetPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = rect();
  QPainterPath path;
  // A positive below pushes the bottom edge out of the widget: at height 400 and below 20 the
  // outline ends at 420. The clip then cuts off the lower border, and the lower corners too if the
  // radius is no larger than below, so the panel runs straight into the bottom edge.
  path.addRoundedRect(r.adjusted(look_.inset, look_.inset, -look_.inset, look_.below), look_.radius,
                      look_.radius);
  p.setClipRect(r);
  p.fillPath(path, colors_.surface());
  p.setPen(QPen(withAlphaPct(colors_.accent(), look_.accentPct), 1));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

RvSheetItem::RvSheetItem(const RvColors& colors, const QString& emoji, const QString& title,
                         const QString& subtitle, bool danger, std::function<void()> action, QWidget* parent)
    : LuxInk(parent), colors_(colors), danger_(danger) {
  titleInk_ = danger ? argb(colors.isDark ? 0xFFFDA4AF : 0xFFBE123C) : colors.text();
  setTap(std::move(action));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(14, 12, 14, 12);
  row->setSpacing(12);
  auto* e = colourLabel(emoji, luxTextFont(20), colors.text());
  // The labels let the mouse through, here and below, so that a press on the text reaches the row
  // and its tap action.
  e->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(e, 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* t = colourLabel(title, luxTextFont(14.5, 700), titleInk_);
  t->setObjectName(QStringLiteral("sheetItemTitle"));
  t->setAttribute(Qt::WA_TransparentForMouseEvents);
  texts->addWidget(t);
  // Without a subtitle no label is added, so the title stands alone and centred beside the emoji.
  if (!subtitle.isEmpty()) {
    auto* s = colourLabel(subtitle, luxTextFont(12),
                          danger ? withAlphaPct(rvhue::rose, 80) : colors.textMuted(), true);
    s->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(s);
  }
  // The stretch gives the texts the width left over by the emoji.
  row->addLayout(texts, 1);
}

QPainterPath RvSheetItem::inkShape() const {
  return boxOutline(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16);
}

void RvSheetItem::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QPainterPath path = inkShape();
  // Each branch fills the shape and leaves its pen set for the shared drawPath that follows.
  if (danger_) {
    p.fillPath(path, withAlphaPct(rvhue::rose, colors_.isDark ? 12 : 8));
    p.setPen(QPen(withAlphaPct(rvhue::rose, 45), 1));
  } else {
    p.fillPath(path, colors_.glass());
    p.setPen(QPen(colors_.border(), 1));
  }
  p.drawPath(path);
  // The emoji and texts are child widgets, which Qt paints after this, so the ink lies beneath
  // them.
  paintInk(p, titleInk_);
}
