/*
 * Draws the console kit's small controls by hand: labels, cards, buttons, chips, segments, badges,
 * switches, notes, figure tiles and bars. Tappable ones build on PuInk, which goes inert when it
 * has no callback, and draw their ink after their own content. Animated ones keep a logical value
 * beside a tween; painting reads the tween and setters move its target. Colours come from
 * Pu::now() at paint time, but fonts and text shapes are set up earlier, and size hints repeat the
 * paddings used in painting, so the two must change together.
 */
#include "pu_widgets.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

#include "core/ui/box_paint.h"
#include "core/ui/curves.h"
#include "core/ui/icon.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "widgets/gold/format.h"
#include "widgets/gold/kit_metrics.h"
#include "widgets/gold/gold_shadow.h"
#include "widgets/gold/gold_tween.h"

namespace {

// A rounded box: the fill, then a rim of the given width on the inner side of the edge.
void puBox(QPainter& p, const QRectF& r, double radius, const QBrush& fill, const QColor& rim,
           double rimW = 1) {
  p.fillPath(clampedBoxOutline(r, radius), fill);
  // Both tests are needed: an invalid QColor still reports full alpha, and a faded rim can be
  // valid with alpha 0.
  if (!rim.isValid() || rim.alpha() == 0 || rimW <= 0) return;
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(rim, rimW));
  // The path is moved in by half the pen. With rimW 1 it runs 0.5 inside the edge and the stroke
  // covers 0 to 1; the radius shrinks by the same half so the curves stay concentric.
  const double h = rimW / 2;
  p.drawPath(clampedBoxOutline(r.adjusted(h, h, -h, -h), radius - h));
}

double puAdvance(const QFont& f, const QString& s) { return QFontMetricsF(f).horizontalAdvance(s); }

// Shadows faded with the widget they belong to.
BoxShadows puFaded(BoxShadows shadows, double opacity) {
  // Multiplies the existing alpha, so a shadow at 0.4 under opacity 0.5 ends at 0.2.
  for (BoxShadow& s : shadows) s.color.setAlphaF(float(s.color.alphaF() * opacity));
  return shadows;
}

// QWidget answers hasHeightForWidth from this flag when it has no layout; without it, layouts
// would not ask the painted text how tall it gets when wrapped.
QSizePolicy puWrapPolicy() {
  QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
  sp.setHeightForWidth(true);
  return sp;
}

}  // namespace

// ---- PuLabel ----

PuLabel::PuLabel(const QString& text, PuStyleFn style, int maxLines, Qt::Alignment align, QWidget* parent)
    : PaintedWidget(parent), style_(std::move(style)), align_(align) {
  // Font and line height are taken from the style once, here, while its colour is read again at
  // each paint. A style may therefore vary its colour with the mode, but a size that varied would
  // not follow.
  const PuTextStyle s = style_(Pu::now());
  text_ = crm_lux::LuxText(text, s.font(), s.height, maxLines);
  setSizePolicy(puWrapPolicy());
}

void PuLabel::setText(const QString& text) {
  if (text == text_.text()) return;
  text_.setText(text);
  updateGeometry();
  update();
}

void PuLabel::setScaleDown(bool on) {
  scaleDown_ = on;
  updateGeometry();
  update();
}

QSize PuLabel::sizeHint() const {
  // As laid out: shaped Bengali can be a little wider than the font's advances, and a label given
  // only its advance width would wrap.
  const double w = std::max(text_.naturalWidth(), text_.sizeFor(1e6).width()) + 1;
  return {crm_lux::up(w), crm_lux::up(text_.sizeFor(1e6).height())};
}

// Width 0 lets a layout squeeze the label below its natural width, and one line is the least
// height.
QSize PuLabel::minimumSizeHint() const { return {0, crm_lux::up(text_.lineBox())}; }

int PuLabel::heightForWidth(int w) const {
  // A scaled label stays on one line, so its height does not depend on the width.
  if (scaleDown_) return crm_lux::up(text_.lineBox());
  return crm_lux::up(text_.sizeFor(std::max(1, w)).height());
}

void PuLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QColor c = style_(Pu::now()).color;
  if (scaleDown_) {
    const double natural = text_.naturalWidth();
    // Shrinks but does not enlarge: a text 200 wide in a label of 150 gets 0.75, one that fits
    // keeps 1.
    const double k = natural > width() && natural > 0 ? width() / natural : 1.0;
    // Centres the shrunken line: a line box of 32 at 0.75 is 24 high, so a label 32 high starts it
    // 4 down. It must precede the scale, or the offset would be scaled too.
    p.translate(0, (height() - text_.lineBox() * k) / 2);
    p.scale(k, k);
    // The painter is scaled by now, so the width is given in unscaled units, with one to spare
    // against wrapping.
    text_.paint(p, {0, 0}, std::max(natural, 1.0) + 1, c);
    return;
  }
  text_.paint(p, {0, 0}, width(), c, align_);
}

// ---- PuGlyph ----

PuGlyph::PuGlyph(const QString& name, double size, std::function<QColor(const Pu&)> color, QWidget* parent)
    : PaintedWidget(parent), name_(name), size_(size), color_(std::move(color)) {
  setFixedSize(sizeHint());
}

void PuGlyph::paintEvent(QPaintEvent*) {
  QPainter p(this);
  drawIcon(p, QRectF(rect()), name_, color_(Pu::now()), size_);
}

// ---- PuInk ----

PuInk::PuInk(std::function<void()> onTap, QWidget* parent) : InkSurface(parent), onTap_(std::move(onTap)) {
  setOnTap(onTap_);
  // Without a callback the surface must not look or act tappable, so it gives up the hand cursor,
  // the hover state and keyboard focus.
  if (!onTap_) {
    setCursor(Qt::ArrowCursor);
    setAttribute(Qt::WA_Hover, false);
    setFocusPolicy(Qt::NoFocus);
  }
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { update(); });
}

void PuInk::paintInkNow(QPainter& p) {
  if (onTap_) paintInk(p, Pu::now().text());
}

void PuInk::mousePressEvent(QMouseEvent* e) {
  if (!onTap_) {
    // An ignored press travels on to the parent, so an inert card inside something tappable does
    // not swallow the tap.
    e->ignore();
    return;
  }
  InkSurface::mousePressEvent(e);
}

void PuInk::keyPressEvent(QKeyEvent* e) {
  if (!onTap_) {
    // Goes past InkSurface to the plain widget handling, which leaves an unused key to the parent.
    QWidget::keyPressEvent(e);
    return;
  }
  InkSurface::keyPressEvent(e);
}

// ---- PuCard ----

PuCard::PuCard(QWidget* child, QMargins padding, QMargins margin, std::function<void()> onTap,
               const QColor& border, double radius, QWidget* parent)
    : PuInk(std::move(onTap), parent), child_(child), margin_(margin), border_(border), radius_(radius) {
  auto* lay = new QVBoxLayout(this);
  // Adds up from the outside in: the margin, 1 pixel for the rim, then the padding. A tile with no
  // margin and padding 14 starts its content 15 in.
  lay->setContentsMargins(margin + QMargins(1, 1, 1, 1) + padding);
  lay->setSpacing(0);
  if (child_) lay->addWidget(child_);
  crm_lux::LuxShadowCaster::makeHost(this);
  shadow_ = new crm_lux::LuxShadowCaster(
      this, []() { return Pu::now().shadowSm(); }, QMarginsF(margin_), radius_);
}

void PuCard::setKeepsPicture(bool on) { shadow_->setKeepsPicture(on); }

// Built from the box without the margin, so the ink stays off the empty space around the card.
QPainterPath PuCard::inkShape() const { return clampedBoxOutline(QRectF(boxRect()), radius_); }

void PuCard::paintEvent(QPaintEvent* e) {
  const Pu pu = Pu::now();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor fill = accentTint_ ? lerpColor(pu.surface(), pu.accent(), 0.12) : pu.surface();
  // In bands too short for Qt to share them out to its paint threads: a long card repaints a
  // viewport's height of it.
  paintInBands(
      p, QRectF(e->rect()) & QRectF(boxRect()),
      [&](QPainter& q) {
        // Draws with the full box geometry whichever band is being painted, so corners and rim
        // meet across bands.
        puBox(q, QRectF(boxRect()), radius_, fill, border_.isValid() ? border_ : pu.line());
      },
      64);
  // Comes after the fill, which would otherwise cover what is drawn here; the tap ink goes on top
  // of both.
  crm_lux::LuxShadowCaster::paintShadows(p, this);
  paintInkNow(p);
}

// ---- PuCardHead ----

PuCardHead::PuCardHead(const QString& title, const QString& subtitle, QWidget* trailing, QWidget* parent)
    : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 11);  // 10 above the line, the line itself
  row->setSpacing(8);
  auto* t = new PuLabel(
      title, [](const Pu& pu) { return pu.h(15); }, 1);
  // Maximum keeps the title from growing past its hint, so spare width goes to the subtitle or the
  // stretch.
  t->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  row->addWidget(t, 0, Qt::AlignBottom);
  if (!subtitle.isEmpty()) {
    subtitle_ = new PuLabel(
        subtitle, [](const Pu& pu) { return pu.small(); }, 1);
    // Ignored drops the subtitle's own width from the layout's sums: it takes what is left, and a
    // long one cannot widen the head.
    subtitle_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(subtitle_, 1, Qt::AlignBottom);
  } else {
    // Stands in for the subtitle so the trailing widget stays at the right edge.
    row->addStretch(1);
  }
  if (trailing) row->addWidget(trailing, 0, Qt::AlignBottom);
  // The head is a plain QWidget that paints its own line, so it has to ask for a repaint when the
  // mode changes.
  ThemeNotifier::isDarkMode.listen(this, [this](const bool&) { update(); });
}

void PuCardHead::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(QRectF(0, height() - 1, width(), 1), Pu::now().line());
}

// ---- PuSection ----

PuSection::PuSection(const QString& title, const QString& subtitle, PuButton* trailing, QWidget* parent)
    : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 6, 0, 10);
  row->setSpacing(12);
  auto* col = new QVBoxLayout;
  col->setSpacing(2);
  col->addWidget(new PuLabel(title, [](const Pu& pu) { return pu.h(16); }));
  if (!subtitle.isEmpty()) {
    subtitle_ = new PuLabel(subtitle, [](const Pu& pu) { return pu.small(); });
    col->addWidget(subtitle_);
  }
  row->addLayout(col, 1);
  if (trailing) row->addWidget(trailing, 0, Qt::AlignBottom);
}

// ---- PuButton ----

PuButton::PuButton(const QString& label, const QString& icon, std::function<void()> onTap,
                   PuButtonFlags flags, QWidget* parent)
    : PuInk(std::move(onTap), parent), label_(label), icon_(icon), flags_(flags) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // A ghost button has no box to cast a shadow. For the others the shadow is a function, so it is
  // worked out from the current mode and opacity.
  if (variant() != Variant::ghost)
    shadow_ = new crm_lux::LuxShadowCaster(
        this, [this]() { return shadows(); }, QMarginsF(), radius());
}

// The flags can be combined, and the first match wins: primary over danger over ghost.
PuButton::Variant PuButton::variant() const {
  if (flags_.primary) return Variant::primary;
  if (flags_.danger) return Variant::danger;
  if (flags_.ghost) return Variant::ghost;
  return Variant::plain;
}

BoxShadows PuButton::shadows() const { return puFaded(Pu::now().shadowSm(), opacity()); }

QFont PuButton::font() const { return PuTextStyle{{}, flags_.small ? 12.5 : 13.5, 600}.font(); }

// Uses the same icon width and gap of 6 as paintEvent. A normal button with an icon is 32 of
// padding, 17 + 6 for the icon, and the label.
QSize PuButton::sizeHint() const {
  const double pad = flags_.small ? 12 : 16;
  const double iconW = icon_.isEmpty() ? 0 : (flags_.small ? 15 : 17) + 6;
  const int h = flags_.small ? PuMetrics::kSmallButtonHeight : PuMetrics::kButtonHeight;
  return {crm_lux::up(pad * 2 + iconW + puAdvance(font(), label_)), h};
}

QPainterPath PuButton::inkShape() const { return clampedBoxOutline(QRectF(rect()), radius()); }

void PuButton::paintEvent(QPaintEvent*) {
  const Pu pu = Pu::now();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setOpacity(opacity());
  // The rim starts invalid, which puBox reads as no rim; danger and ghost leave it so, and ghost
  // also keeps the transparent fill.
  QColor fill = Qt::transparent, ink = pu.text(), rim;
  switch (variant()) {
    case Variant::primary:
      fill = pu.accent();
      ink = pu.onAccent();
      rim = pu.accent();
      break;
    case Variant::danger:
      fill = pu.dangerTint();
      ink = pu.dangerInk();
      break;
    case Variant::ghost:
      ink = pu.accent();
      break;
    case Variant::plain:
      fill = pu.surface();
      rim = pu.strongLine();
      break;
  }
  const QRectF box(rect());
  puBox(p, box, radius(), fill, rim);
  const QFont f = font();
  const double iconSize = flags_.small ? 15 : 17;
  const double iconW = icon_.isEmpty() ? 0 : iconSize + 6;
  const double w = iconW + puAdvance(f, label_);
  double x = (width() - w) / 2;
  if (!icon_.isEmpty()) {
    drawIcon(p, QRectF(x, 0, iconSize, height()), icon_, ink, iconSize);
    x += iconW;
  }
  // The label may use the room up to the right edge, not just its measured width, so a small
  // rounding difference does not cut it with an ellipsis.
  puDrawLine(p, label_, f, ink, {x, 0}, width() - x, height());
  paintInkNow(p);
}

// ---- PuIconBtn ----

PuIconBtn::PuIconBtn(const QString& icon, const QString& tooltip, std::function<void()> onTap,
                     QWidget* parent)
    : PuInk(std::move(onTap), parent), icon_(icon) {
  setToolTip(tooltip);
  setFixedSize(sizeHint());
}

// The gap to the left neighbour is part of the widget; the box and the ink outline start after it.
QSize PuIconBtn::sizeHint() const {
  return {PuMetrics::kIconBtnGap + PuMetrics::kIconBtn, PuMetrics::kIconBtn};
}

QPainterPath PuIconBtn::inkShape() const {
  return clampedBoxOutline(QRectF(PuMetrics::kIconBtnGap, 0, PuMetrics::kIconBtn, PuMetrics::kIconBtn), 10);
}

void PuIconBtn::paintEvent(QPaintEvent*) {
  const Pu pu = Pu::now();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box(PuMetrics::kIconBtnGap, 0, PuMetrics::kIconBtn, PuMetrics::kIconBtn);
  puBox(p, box, 10, pu.surface(), pu.line());
  drawIcon(p, box, icon_, pu.softText(), 18);
  paintInkNow(p);
}

// ---- PuChip ----

PuChip::PuChip(const QString& label, bool selected, std::function<void()> onTap, std::optional<qint64> count,
               const QString& icon, QWidget* parent)
    : PuInk(std::move(onTap), parent),
      label_(label),
      selected_(selected),
      count_(count),
      icon_(icon),
      tween_(new crm_lux::LuxTween(this, PuMetrics::kChipMs, curves::easeOut(), selected ? 1 : 0,
                                   selected ? 1 : 0)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PuChip::setSelected(bool selected) {
  // Setting the same state again leaves a running fade alone.
  if (selected == selected_) return;
  selected_ = selected;
  tween_->setTarget(selected ? 1 : 0);
  update();
}

// The test is on presence, not value: a count of 0 is shown, a missing one leaves no text.
QString PuChip::countText() const { return count_ ? crm_lux::lxCount(*count_) : QString(); }

double PuChip::selectedness() const { return tween_->value(); }

namespace {
QFont puChipFont() { return PuTextStyle{{}, 12.5, 600}.font(); }
QFont puChipCountFont() { return Pu(true).num(12, {.w = 600}).font(); }
}  // namespace

QSize PuChip::sizeHint() const {
  // Follows the steps of paintEvent: 12 of padding, 14 + 5 for an icon, the label, 6 and the
  // count, 12 of padding.
  double w = 12 + puAdvance(puChipFont(), label_) + 12;
  if (!icon_.isEmpty()) w += 14 + 5;
  if (count_) w += 6 + puAdvance(puChipCountFont(), countText());
  // The spacing between chips lives inside the widget, on the right and below; pill() takes it off
  // again for painting and ink.
  return {crm_lux::up(w) + PuMetrics::kChipGap, PuMetrics::kChipHeight + PuMetrics::kChipGap};
}

QRectF PuChip::pill() const {
  return QRectF(0, 0, width() - PuMetrics::kChipGap, height() - PuMetrics::kChipGap);
}

QPainterPath PuChip::inkShape() const { return clampedBoxOutline(pill(), 20); }

void PuChip::paintEvent(QPaintEvent*) {
  const Pu pu = Pu::now();
  const double t = selectedness();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRectF box = pill();
  const QColor fill = lerpColorF(pu.surface(), pu.accentTint(), t);
  // Fades to the line colour at alpha 0, so just the opacity changes and not the hue. At the end
  // puBox skips the rim.
  const QColor rim = lerpColorF(pu.line(), withAlphaPct(pu.line(), 0), t);
  puBox(p, box, 20, fill, rim);
  const QColor labelInk = lerpColorF(pu.softText(), pu.accentInk(), t);
  const QColor countInk = lerpColorF(pu.mutedText(), pu.accentInk(), t);
  double x = 12;
  if (!icon_.isEmpty()) {
    drawIcon(p, QRectF(x, 0, 14, box.height()), icon_, labelInk, 14);
    x += 14 + 5;
  }
  const QFont f = puChipFont();
  puDrawLine(p, label_, f, labelInk, {x, 0}, box.width() - x, box.height());
  x += puAdvance(f, label_);
  if (count_)
    puDrawLine(p, countText(), puChipCountFont(), countInk, {x + 6, 0}, box.width() - x, box.height());
  paintInkNow(p);
}

// ---- PuSeg ----

PuSeg::PuSeg(const QVariantList& values, const QStringList& labels, const QVariant& current,
             std::function<void(const QVariant&)> onChanged, QWidget* parent)
    : PaintedWidget(parent),
      values_(values),
      labels_(labels),
      onChanged_(std::move(onChanged)),
      selected_(int(values.indexOf(current))),
      tween_(new crm_lux::LuxTween(this, PuMetrics::kSegMs, curves::easeOut(), 1, 1)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setCursor(Qt::PointingHandCursor);
}

void PuSeg::setCurrent(const QVariant& current) {
  // A value that is not in the list gives -1, which leaves no segment selected.
  const int i = int(values_.indexOf(current));
  if (i == selected_) return;
  // The old index must be kept before it is overwritten: shareOf needs it to fade that segment
  // out.
  previous_ = selected_;
  selected_ = i;
  // Runs from 0 again: the new segment fills in while the old one empties.
  delete tween_;
  tween_ = new crm_lux::LuxTween(this, PuMetrics::kSegMs, curves::easeOut(), 1, 0);
  update();
}

namespace {
QFont puSegFont() { return PuTextStyle{{}, 12.5, 600}.font(); }
}  // namespace

QList<double> PuSeg::widths() const {
  QList<double> out;
  const QFont f = puSegFont();
  // 24 is 12 on each side. value(i) gives an empty label when there are fewer labels than values,
  // where operator[] would read out of range.
  for (int i = 0; i < values_.size(); ++i) out << 24 + puAdvance(f, labels_.value(i));
  return out;
}

QSize PuSeg::sizeHint() const {
  double w = 2 * PuMetrics::kSegInset;
  for (double s : widths()) w += s;
  return {crm_lux::up(w), PuMetrics::kSegHeight};
}

QRectF PuSeg::segmentRect(int i) const {
  const QList<double> ws = widths();
  if (i < 0 || i >= ws.size()) return {};
  double total = 0;
  for (double s : ws) total += s;
  // Extra width is shared out evenly.
  const double extra =
      std::max(0.0, (width() - 2 * PuMetrics::kSegInset - total) / std::max<qsizetype>(1, ws.size()));
  double x = PuMetrics::kSegInset;
  for (int k = 0; k < i; ++k) x += ws[k] + extra;
  return QRectF(x, PuMetrics::kSegInset, ws[i] + extra, height() - 2 * PuMetrics::kSegInset);
}

// How far segment i shows as selected. With the tween at 0.25 the new segment has 0.25 and the
// previous one 0.75; the rest stay at 0.
double PuSeg::shareOf(int i) const {
  const double t = tween_->value();
  if (i == selected_) return t;
  if (i == previous_) return 1 - t;
  return 0;
}

int PuSeg::indexAt(QPointF pos) const {
  // QRectF counts its edges as inside, so a point on the border of two segments goes to the left
  // one. Points in the inset around them give -1.
  for (int i = 0; i < values_.size(); ++i)
    if (segmentRect(i).contains(pos)) return i;
  return -1;
}

void PuSeg::paintEvent(QPaintEvent*) {
  const Pu pu = Pu::now();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.fillPath(clampedBoxOutline(QRectF(rect()), 10), pu.sunken());
  const QFont f = puSegFont();
  for (int i = 0; i < values_.size(); ++i) {
    const QRectF r = segmentRect(i);
    const double s = shareOf(i);
    if (s > 0) {
      // The shadow and the fill fade by the same share, and the shadow goes first so the fill
      // covers its inner part.
      paintBoxShadows(p, r, 8, puFaded(pu.shadowSm(), s));
      QColor fill = pu.surface();
      fill.setAlphaF(float(fill.alphaF() * s));
      p.fillPath(clampedBoxOutline(r, 8), fill);
    }
    const QColor ink = lerpColorF(pu.softText(), pu.text(), s);
    puDrawLine(p, labels_.value(i), f, ink, r.topLeft(), r.width(), r.height(), Qt::AlignHCenter);
  }
}

void PuSeg::mousePressEvent(QMouseEvent* e) {
  pressed_ = e->button() == Qt::LeftButton ? indexAt(e->position()) : -1;
  e->accept();
}

void PuSeg::mouseReleaseEvent(QMouseEvent* e) {
  // The pressed index is taken and cleared whatever happens next. A report needs a left release
  // over the segment where the press began, so sliding off cancels it.
  const int i = pressed_;
  pressed_ = -1;
  if (i < 0 || e->button() != Qt::LeftButton || indexAt(e->position()) != i) return;
  // The selected segment reports too: the page may treat it as a refresh.
  auto fn = onChanged_;
  if (fn) fn(values_[i]);
}

// ---- PuBadge ----

PuBadge::PuBadge(const QString& text, PuTone tone, const QString& icon, QWidget* parent)
    : PaintedWidget(parent), text_(text), tone_(tone), icon_(icon) {
  // Maximum lets a badge shrink below its hint but not grow; a cut text then ends in an ellipsis.
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

namespace {
QFont puBadgeFont() { return PuTextStyle{{}, 11.5, 600}.font(); }
}  // namespace

QSize PuBadge::sizeHint() const {
  double w = 8 + puAdvance(puBadgeFont(), text_) + 8;
  if (!icon_.isEmpty()) w += 13 + 4;
  return {crm_lux::up(w), PuMetrics::kBadgeHeight};
}

// Leaves a little text visible: 24 less the two paddings of 8 is 8, and 40 with an icon leaves 40
// - 33 = 7.
QSize PuBadge::minimumSizeHint() const { return {icon_.isEmpty() ? 24 : 40, PuMetrics::kBadgeHeight}; }

void PuBadge::paintEvent(QPaintEvent*) {
  const Pu pu = Pu::now();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRectF box(0, 0, width(), PuMetrics::kBadgeHeight);
  p.fillPath(clampedBoxOutline(box, 20), pu.toneFill(tone_));
  const QColor ink = pu.toneInk(tone_);
  double x = 8;
  if (!icon_.isEmpty()) {
    drawIcon(p, QRectF(x, 0, 13, box.height()), icon_, ink, 13);
    x += 13 + 4;
  }
  const QFont f = puBadgeFont();
  // With no room left this can be zero or less, and puDrawLine then draws nothing.
  const double room = width() - x - 8;
  puDrawLine(p, text_, f, ink, {x, 0}, room, box.height());
}

// ---- PuDot ----

PuDot::PuDot(const QColor& color, double diameter, QWidget* parent)
    : QWidget(parent), color_(color), diameter_(std::max(0.0, diameter)) {
  // The widget needs a whole-number side, while the circle keeps its exact diameter from the top
  // left corner.
  const int side = crm_lux::up(diameter_);
  setFixedSize(side, side);
}

void PuDot::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(color_);
  p.drawEllipse(QRectF(0, 0, diameter_, diameter_));
}

// ---- PuSwitch ----

PuSwitch::PuSwitch(bool value, std::function<void(bool)> onChanged, QWidget* parent)
    : TapOn<PaintedWidget>(parent),
      value_(value),
      onChanged_(std::move(onChanged)),
      tween_(new crm_lux::LuxTween(this, PuMetrics::kSwitchMs, curves::easeOut(), value ? 1 : 0,
                                   value ? 1 : 0)) {
  setOnTap([this]() { report(); });
  setFixedSize(sizeHint());
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
}

void PuSwitch::setValue(bool value) {
  // Setting the value does not call onChanged_, so the owner can set it from inside its own
  // handler without a loop.
  if (value == value_) return;
  value_ = value;
  tween_->setTarget(value ? 1 : 0);
  update();
}

void PuSwitch::report() {
  // Asks for the opposite value but leaves value_ alone: the knob moves when the owner answers
  // with setValue. The call goes through a copy, so the function object outlives a handler that
  // destroys the switch.
  auto fn = onChanged_;
  if (fn) fn(!value_);
}

void PuSwitch::keyPressEvent(QKeyEvent* e) {
  // These keys do the same as a tap; others go to the base class.
  if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    report();
    return;
  }
  PaintedWidget::keyPressEvent(e);
}

void PuSwitch::paintEvent(QPaintEvent*) {
  const Pu pu = Pu::now();
  const double t = tween_->value();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF track(rect());
  p.fillPath(clampedBoxOutline(track, track.height() / 2), lerpColorF(pu.strongLine(), pu.accent(), t));
  const double d = track.height() - 6;
  // The knob keeps 3 from the edges. On a track of 44 by 24 it is 18 across and travels 44 - 6 -
  // 18 = 20, from x 3 to 23.
  const double x = 3 + (track.width() - 6 - d) * t;
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(x, 3, d, d));
}

// ---- PuNote ----

PuNote::PuNote(const QString& text, const QString& icon, PuTone tone, QWidget* parent)
    : PaintedWidget(parent), icon_(icon), tone_(tone) {
  const PuTextStyle s = Pu::now().body({}, 12.8);
  text_ = crm_lux::LuxText(text, s.font(), s.height);
  setSizePolicy(puWrapPolicy());
}

QSize PuNote::sizeHint() const { return {360, heightForWidth(360)}; }

int PuNote::heightForWidth(int w) const {
  // Takes off the accent bar of 3, the icon of 17, the gap of 10 and both paddings, as paintEvent
  // does; a different sum there would wrap the text differently from its measured height. At least
  // 1 is left for very narrow widths.
  const double textW = std::max(1.0, w - 3 - PuMetrics::kNotePad - 17 - 10 - PuMetrics::kNotePad);
  // A text shorter than the icon still leaves room for its 17.
  const double inner = std::max(17.0, text_.sizeFor(textW).height());
  // kNoteBelow is empty space under the note inside the widget, and paintEvent ends the box that
  // much earlier.
  return crm_lux::up(inner + 2 * PuMetrics::kNotePad + PuMetrics::kNoteBelow);
}

void PuNote::paintEvent(QPaintEvent*) {
  const Pu pu = Pu::now();
  const QColor accent = pu.toneAccent(tone_);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRectF box(0, 0, width(), height() - PuMetrics::kNoteBelow);
  const QPainterPath shape = clampedBoxOutline(box, 10);
  p.fillPath(shape, pu.surface());
  p.save();
  // The clip gives the square accent bar the box's rounded left corners.
  p.setClipPath(shape);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(pu.line(), 1));
  p.drawPath(clampedBoxOutline(box.adjusted(0.5, 0.5, -0.5, -0.5), 9.5));
  p.fillRect(QRectF(0, 0, 3, box.height()), accent);
  p.restore();
  const double x = 3 + PuMetrics::kNotePad;
  drawIcon(p, QRectF(x, PuMetrics::kNotePad, 17, 17), icon_, accent, 17);
  const double tx = x + 17 + 10;
  text_.paint(p, {tx, PuMetrics::kNotePad}, std::max(1.0, width() - tx - PuMetrics::kNotePad), pu.softText());
}

// ---- PuEmpty ----

PuEmpty::PuEmpty(const QString& text, const QString& icon, QWidget* parent)
    : PaintedWidget(parent), icon_(icon) {
  const PuTextStyle s = Pu::now().small();
  text_ = crm_lux::LuxText(text, s.font(), s.height);
  setSizePolicy(puWrapPolicy());
}

QSize PuEmpty::sizeHint() const { return {300, heightForWidth(300)}; }

int PuEmpty::heightForWidth(int w) const {
  // From the top: 22 of space, the icon of 28, a gap of 6, the text and 22 below. A text 17 high
  // gives 95; paintEvent starts the text at the same 56.
  return crm_lux::up(22 + 28 + 6 + text_.sizeFor(std::max(1, w)).height() + 22);
}

void PuEmpty::paintEvent(QPaintEvent*) {
  const Pu pu = Pu::now();
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  drawIcon(p, QRectF(0, 22, width(), 28), icon_, pu.mutedText(), 28);
  text_.paint(p, {0, 22 + 28 + 6}, width(), pu.small().color, Qt::AlignHCenter);
}

// ---- PuKpi ----

namespace {

QWidget* puKpiBody(const QString& label, const QString& value, const QString& icon, const QString& small,
                   PuLabel** valueOut) {
  auto* body = new QWidget;
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(6);
  auto* head = new QHBoxLayout;
  head->setSpacing(6);
  head->addWidget(new PuGlyph(icon, 15, [](const Pu& pu) { return pu.mutedText(); }));
  auto* l = new PuLabel(
      label,
      [](const Pu& pu) {
        return PuTextStyle{pu.mutedText(), 12.3, 600, 1.3};
      },
      1);
  // With its width hint ignored, a long label is held to the tile's width instead of widening it.
  l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  head->addWidget(l, 1);
  col->addLayout(head);
  auto* v = new PuLabel(
      value, [](const Pu& pu) { return pu.num(24); }, 1);
  // A long figure shrinks to the tile's width instead of being cut, so its digits all stay
  // readable.
  v->setScaleDown(true);
  v->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  col->addWidget(v);
  *valueOut = v;
  if (!small.isEmpty()) {
    auto* s = new PuLabel(
        small,
        [](const Pu& pu) {
          return PuTextStyle{pu.mutedText(), 11.5, 400, 1.3};
        },
        1);
    s->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    col->addWidget(s);
  }
  return body;
}

}  // namespace

// The body is built while the base class's arguments are evaluated, so value_ is written through
// its address before PuKpi's own members are initialised.
PuKpi::PuKpi(const QString& label, const QString& value, const QString& icon, const QString& small,
             QWidget* parent)
    : PuCard(puKpiBody(label, value, icon, small, &value_), QMargins(14, 14, 14, 14), QMargins(), {},
             QColor(), 14, parent) {}

// ---- PuHBar ----

namespace {
QFont puBarLabelFont() { return PuTextStyle{{}, 12.8, 600}.font(); }
QFont puBarSubFont() { return PuTextStyle{{}, 11, 400}.font(); }
QFont puBarValueFont() { return Pu(true).num(13).font(); }
}  // namespace

PuHBar::PuHBar(const QString& label, const QString& sub, const QString& value, double fraction,
               const QColor& color, std::function<void()> onTap, QWidget* parent)
    : PuInk(std::move(onTap), parent),
      label_(label),
      sub_(sub),
      value_(value),
      fraction_(clampFraction(fraction)),
      color_(color),
      tween_(new crm_lux::LuxTween(this, PuMetrics::kBarMs, curves::easeOutCubic(), clampFraction(fraction),
                                   0)) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// The finite test comes first because clamp would let a NaN through. 1.4 becomes 1, -0.2 becomes
// 0, and NaN or infinity becomes 0.
double PuHBar::clampFraction(double f) { return std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 0.0; }

void PuHBar::setFraction(double fraction) {
  fraction_ = clampFraction(fraction);
  tween_->setTarget(fraction_);
}

// Keeps a thin piece of bar visible even for a share of 0 and at the start of the growth from 0.
// fraction_ itself is not raised.
double PuHBar::shownShare() const { return std::max(tween_->value(), PuMetrics::kBarSliver); }

QSize PuHBar::sizeHint() const {
  double textH = crm_lux::lineOf(puBarLabelFont()) * 1.0;
  if (!sub_.isEmpty()) textH += crm_lux::lineOf(puBarSubFont());
  return {420, crm_lux::up(PuMetrics::kBarPadV * 2 + std::max(textH, double(PuMetrics::kBarTrackH)))};
}

QSize PuHBar::minimumSizeHint() const {
  return {PuMetrics::kBarLabelW + PuMetrics::kBarValueW + 40, sizeHint().height()};
}

QRectF PuHBar::trackRect() const {
  const double left = PuMetrics::kBarLabelW + 10;
  // A tappable bar gives up 18 for the chevron and 4 of gap, so its track is 22 shorter than that
  // of an inert bar of the same width.
  const double right = width() - PuMetrics::kBarValueW - 10 - (hasTap() ? 18 + 4 : 0);
  return QRectF(left, (height() - PuMetrics::kBarTrackH) / 2.0, std::max(0.0, right - left),
                PuMetrics::kBarTrackH);
}

QPainterPath PuHBar::inkShape() const { return clampedBoxOutline(QRectF(rect()), 8); }

void PuHBar::paintEvent(QPaintEvent*) {
  const Pu pu = Pu::now();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // Label column.
  const QFont lf = puBarLabelFont(), sf = puBarSubFont();
  // Without a second line its height counts as 0, so the label alone is centred.
  const double lh = crm_lux::lineOf(lf), sh = sub_.isEmpty() ? 0 : crm_lux::lineOf(sf);
  double y = (height() - lh - sh) / 2;
  const double colW = PuMetrics::kBarLabelW;
  puDrawLine(p, label_, lf, pu.text(), {0, y}, colW, lh);
  if (!sub_.isEmpty()) puDrawLine(p, sub_, sf, pu.mutedText(), {0, y + lh}, colW, sh);
  // Track and fill.
  const QRectF track = trackRect();
  const QPainterPath trackShape = clampedBoxOutline(track, 6);
  p.fillPath(trackShape, pu.sunken());
  const double w = track.width() * shownShare();
  if (w > 0) {
    // The clip trims the fill to the track's rounded shape, including the part that starts 6 to
    // the left of it.
    p.save();
    p.setClipPath(trackShape);
    QPainterPath fill;
    // A fill narrower than 4 gets a smaller corner: at w 2 the radius is 2, so the curve does not
    // start left of the track.
    const double r = std::min(4.0, w);
    // Square on the left (the track's rounding clips it), rounded on the right.
    fill.moveTo(track.left() - 6, track.top());
    fill.lineTo(track.left() + w - r, track.top());
    fill.quadTo(track.left() + w, track.top(), track.left() + w, track.top() + r);
    fill.lineTo(track.left() + w, track.bottom() - r);
    fill.quadTo(track.left() + w, track.bottom(), track.left() + w - r, track.bottom());
    fill.lineTo(track.left() - 6, track.bottom());
    fill.closeSubpath();
    p.fillPath(fill, color_);
    p.restore();
  }
  // Value and chevron.
  const double vx = track.right() + 10;
  // The value starts 10 after the track and is right-aligned in a fixed column, so figures line up
  // from bar to bar.
  puDrawLine(p, value_, puBarValueFont(), pu.text(), {vx, 0}, PuMetrics::kBarValueW, height(),
             Qt::AlignRight);
  if (hasTap())
    drawIcon(p, QRectF(width() - 18, 0, 18, height()), QStringLiteral("chevron_right"), pu.mutedText(), 18);
  paintInkNow(p);
}
