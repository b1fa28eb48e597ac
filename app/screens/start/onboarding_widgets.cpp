/*
 * Draws and drives the controls of the first-run page, from its small buttons to the pager that
 * slides whole pages sideways. Taps leave through callbacks handed in at construction, while the
 * pager announces the nearest page with a signal; the setters bring the resulting state back in.
 * Animated widgets store a start and an end value and mix them by a driver's progress. A change of
 * target first takes the value now on screen as its start, so an interrupted movement turns round
 * without a jump. Faces that would be costly to redraw are kept as pictures, which must be cleared
 * when something drawn in them changes at the same size.
 */
#include "onboarding_widgets.h"
#include "core/ui/layouts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/curves.h"
#include "core/ui/icon.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "onboarding_text.h"
#include "widgets/lux/lux_ui.h"
#include "core/ui/press_pick.h"

namespace onboarding {

QLinearGradient brandGradient(const QRectF& box) {
  // The colours run diagonally from the top right corner to the bottom left, in the painter's
  // coordinates, so a caller passes the very box it fills.
  QLinearGradient g(box.topRight(), box.bottomLeft());
  g.setColorAt(0, argb(0xFFE8604E));
  g.setColorAt(0.5, argb(kBrand));
  g.setColorAt(1, argb(0xFF5B1A44));
  return g;
}

// ---------------------------------------------------------------------------------------------
// Pill

Pill::Pill(QWidget* child, std::function<void()> onTap, int width, QWidget* parent)
    : InkSurface(parent), child_(child), width_(width) {
  setAttribute(Qt::WA_TranslucentBackground);
  setOnTap(std::move(onTap));
  // The pill becomes the child's parent and so deletes it. The child lets mouse events through, or
  // it would catch the taps meant for the pill.
  child_->setParent(this);
  child_->setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFixedSize(sizeHint());
}

// A given width makes a square; otherwise the child gets 13 px on either side, so a child 60 px
// wide gives a pill of 86 by 36.
QSize Pill::sizeHint() const {
  if (width_ > 0) return {width_, width_};
  return {child_->sizeHint().width() + 26, 36};
}

bool Pill::event(QEvent* e) {
  // The child's size changes with the language; the pill follows it.
  if (e->type() == QEvent::LayoutRequest) setFixedSize(sizeHint());
  return InkSurface::event(e);
}

QPainterPath Pill::inkShape() const {
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), radius(), radius());
  return path;
}

// With no layout inside, the child is centred by hand at its hinted size. After a text change the
// new fixed size set in event() leads back here.
void Pill::resizeEvent(QResizeEvent*) {
  const QSize c = child_->sizeHint();
  child_->setGeometry((width() - c.width()) / 2, (height() - c.height()) / 2, c.width(), c.height());
}

void Pill::paintEvent(QPaintEvent*) {
  // The face is a kept picture: the backdrop's steps repaint the page under it, and drawing its
  // curved outline afresh each time shares the fill out to the raster engine's threads.
  face_.paintOn(this, [this](QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, the 1 px outline fills whole pixels and is not cut off at the widget's
    // edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(withAlphaPct(argb(kBrand), 14), 1));
    p.setBrush(withAlphaPct(Qt::white, 78));
    p.drawRoundedRect(box, radius(), radius());
  });
  QPainter p(this);
  paintInk(p, argb(kBrand));  // clipped to the pill's shape; nothing at rest
}

// ---------------------------------------------------------------------------------------------
// Skip

namespace {
ParaStyle skipStyle() { return {textFont(13, 600), argb(kMuted), 1.2, Qt::AlignCenter}; }
}  // namespace

SkipButton::SkipButton(QWidget* parent)
    : InkSurface(parent), fade_(new AnimDriver(this, 200, AnimDriver::Mode::Once)) {
  setAttribute(Qt::WA_TranslucentBackground);
  // With the driver at its end, opacity() gives the target value from the first paint on, without
  // an opening fade.
  fade_->setValue(1);
}

void SkipButton::setText(const QString& text) {
  text_ = text;
  // The new text may need the same size as the old one, so the kept picture has to be dropped
  // explicitly.
  drawn_.clear();
  setFixedSize(sizeHint());
  update();
}

QSize SkipButton::sizeHint() const {
  return {int(std::ceil(paragraphNaturalWidth(text_, skipStyle()))) + 24, 36};
}

void SkipButton::setShown(bool shown) {
  if (shown == shown_) return;
  // Read before to_ changes, since opacity() mixes the old pair. A button hidden down to 0.4 and
  // shown again fades from 0.4 to 1.
  from_ = opacity();
  to_ = shown ? 1.0 : 0.0;
  shown_ = shown;
  // Hidden, it takes no taps (and no keyboard focus).
  setEnabled(shown);
  fade_->start();
}

double SkipButton::opacity() const { return from_ + (to_ - from_) * fade_->value(); }

QPainterPath SkipButton::inkShape() const {
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), 18, 18);
  return path;
}

void SkipButton::paintEvent(QPaintEvent*) {
  const double o = opacity();
  if (o <= 0) return;
  auto drawText = [this](QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipPath(inkShape());
    const ParaStyle st = skipStyle();
    const double h = paragraphHeight(text_, st, width());
    paintParagraph(p, QRectF(0, (height() - h) / 2, width(), h), text_, st);
  };
  {
    // This painter lives in its own block so that it has ended before the text is drawn; Qt allows
    // only one active painter on a widget at a time.
    QPainter p(this);
    p.setOpacity(o);
    paintInk(p, argb(kMuted));  // clipped to the button's shape; nothing at rest
  }
  // Shown, the text over the ink is a kept picture (see Pill::paintEvent); fading it is drawn.
  if (o >= 1) {
    drawn_.paintOn(this, drawText);
    return;
  }
  QPainter p(this);
  p.setOpacity(o);
  drawText(p);
}

// ---------------------------------------------------------------------------------------------
// Primary button

PrimaryButton::PrimaryButton(std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), onTap_(std::move(onTap)) {
  setAttribute(Qt::WA_TranslucentBackground);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  setFixedHeight(56);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// ShadowHost keeps just the address of a shadow list, so a list given to it must outlive the host.
// Being static, this one lasts as long as the program.
const BoxShadows& PrimaryButton::shadow() {
  static const BoxShadows s = {BoxShadow{withAlphaPct(argb(kBrand), 32), QPointF(0, 10), 22, 0}};
  return s;
}

// ---------------------------------------------------------------------------------------------
// Shadow host

void ShadowHost::addShadow(QWidget* w, double radius, const BoxShadows* shadows) {
  if (!w || !shadows) return;
  // The list is held by pointer, not copied: it must stay valid for as long as the host paints.
  casts_.push_back({w, radius, shadows});
  w->installEventFilter(this);
  update();
}

bool ShadowHost::eventFilter(QObject* watched, QEvent* e) {
  switch (e->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
      // The shadow reaches beyond the widget, where its own repaint does not go.
      for (const Cast& c : casts_)
        if (c.widget == watched) update();
      break;
    default:
      break;
  }
  // The filter only watches; the base class lets the event go on to the widget.
  return QWidget::eventFilter(watched, e);
}

void ShadowHost::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  for (const Cast& c : casts_) {
    // mapTo() needs this host to be an ancestor of the widget, hence the last test. A parent
    // paints before its children, so the shadow ends up beneath the widget.
    if (!c.widget || !c.widget->isVisible() || !isAncestorOf(c.widget)) continue;
    const QRectF box(QPointF(c.widget->mapTo(this, QPoint(0, 0))), QSizeF(c.widget->size()));
    paintBoxShadows(p, box, c.radius, *c.shadows);
  }
}

void PrimaryButton::setLabel(const QString& label) {
  if (label == label_) return;
  label_ = label;
  // The picture is redone by itself only for reasons of its own, and a new label leaves the
  // button's size alone.
  drawn_.clear();
  update();
}

void PrimaryButton::click() {
  // The action may close the page that holds this button: touch nothing after it.
  if (onTap_) onTap_();
}

void PrimaryButton::paintEvent(QPaintEvent*) {
  // A kept picture (see Pill::paintEvent); its label is shaped only when it is drawn.
  drawn_.paintOn(this, [this](QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(brandGradient(box));
    p.drawRoundedRect(box, kRadius, kRadius);
    const ParaStyle st{textFont(16, 800), Qt::white, 1.2, Qt::AlignLeft};
    const double tw = paragraphNaturalWidth(label_, st);
    const double th = paragraphHeight(label_, st, tw + 1);
    // Label, 10 px gap and 20 px icon are centred as one group. A 90 px label in a 300 px button
    // makes 120 in all, so the text starts at 90 and the icon at 190.
    const double total = tw + 10 + 20;
    const double x = (box.width() - total) / 2;
    paintParagraph(p, QRectF(x, (box.height() - th) / 2, tw + 1, th), label_, st);
    drawIcon(p, QRectF(x + tw + 10, (box.height() - 20) / 2, 20, 20), QStringLiteral("arrow_forward"),
             Qt::white, 20);
  });
}

void PrimaryButton::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
  pressed_ = true;
}

void PrimaryButton::mouseReleaseEvent(QMouseEvent* e) {
  if (!pressed_ || e->button() != Qt::LeftButton) return;
  // Cleared before click(), because the action may destroy this button. A release outside the
  // button cancels the tap.
  pressed_ = false;
  if (rect().contains(e->position().toPoint())) click();
}

void PrimaryButton::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
    click();
    return;
  }
  QWidget::keyPressEvent(e);
}

// ---------------------------------------------------------------------------------------------
// Page dots

PageDots::PageDots(int count, std::function<void(int)> onTap, QWidget* parent)
    : QWidget(parent),
      count_(std::max(0, count)),
      onTap_(std::move(onTap)),
      from_(size_t(count_), 0.0),
      to_(size_t(count_), 0.0),
      anim_(new AnimDriver(this, 300, AnimDriver::Mode::Once)) {
  setAttribute(Qt::WA_TranslucentBackground);
  setCursor(Qt::PointingHandCursor);
  // The first dot starts as the long one, and the driver sits at its end so that level() returns
  // the targets at once.
  if (count_ > 0) from_[0] = to_[0] = 1.0;
  anim_->setValue(1);
  setFixedSize(sizeHint());
}

// One 34 px dot, the others 8 px, and 8 px of gap for each: four dots take 34 + 24 + 32 = 90. The
// levels add up to 1 during a glide too, so the row keeps this width.
QSize PageDots::sizeHint() const { return {count_ > 0 ? 34 + (count_ - 1) * 8 + count_ * 8 : 0, 8}; }

double PageDots::level(int i) const {
  if (i < 0 || i >= count_) return 0;
  const double e = curves::apply(curves::easeOutCubic(), anim_->value());
  return from_[size_t(i)] + (to_[size_t(i)] - from_[size_t(i)]) * e;
}

double PageDots::dotWidth(int i) const { return 8 + 26 * level(i); }

// Half of each gap lies on either side of a dot. With the first dot long, the second starts at 34
// + 8 + 4 = 46.
QRectF PageDots::dotRect(int i) const {
  double x = 0;
  for (int k = 0; k < i && k < count_; ++k) x += dotWidth(k) + 8;
  return {x + 4, 0, dotWidth(i), 8};
}

void PageDots::setCurrent(int index) {
  if (index == current_ || index < 0 || index >= count_) return;
  for (int i = 0; i < count_; ++i) {
    // level(i) reads only this dot's own pair, so start and end can be replaced in the same pass,
    // as long as the start comes first.
    from_[size_t(i)] = level(i);
    to_[size_t(i)] = i == index ? 1.0 : 0.0;
  }
  current_ = index;
  anim_->start();
}

void PageDots::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  // The row is centred in the widget while the widths change.
  double total = 0;
  for (int i = 0; i < count_; ++i) total += dotWidth(i) + 8;
  p.translate((width() - total) / 2.0, 0);
  for (int i = 0; i < count_; ++i) {
    const QRectF r = dotRect(i);
    const double l = level(i);
    // The pale and the coloured face are laid over each other with opposite opacities, so a dot
    // changes colour while it changes width. At rest one of the two is skipped.
    if (l < 1) {
      p.setOpacity(1.0 - l);
      p.setBrush(withAlphaPct(argb(kBrand), 18));
      p.drawRoundedRect(r, 4, 4);
    }
    if (l > 0) {
      p.setOpacity(l);
      p.setBrush(brandGradient(r));
      p.drawRoundedRect(r, 4, 4);
    }
    p.setOpacity(1);
  }
}

// Uses the same centring and widths as paintEvent(), and the two must stay in step. The gaps count
// as part of the dots, so a small dot can be hit over 16 px; outside the row the answer is -1.
int PageDots::dotAt(double x) const {
  double total = 0;
  for (int i = 0; i < count_; ++i) total += dotWidth(i) + 8;
  x -= (width() - total) / 2.0;
  double at = 0;
  for (int i = 0; i < count_; ++i) {
    const double w = dotWidth(i) + 8;
    if (x >= at && x < at + w) return i;
    at += w;
  }
  return -1;
}

void PageDots::mousePressEvent(QMouseEvent* e) {
  pick_.press(e, dotAt(e->position().x()));
  QWidget::mousePressEvent(e);
}

void PageDots::mouseReleaseEvent(QMouseEvent* e) {
  // The dot is looked up again at the release, since a running glide may have moved the row; a
  // negative answer triggers nothing.
  const int i = pick_.release(e, dotAt(e->position().x()));
  if (i >= 0 && onTap_) onTap_(i);
}

// ---------------------------------------------------------------------------------------------
// Back slot

BackSlot::BackSlot(std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), anim_(new AnimDriver(this, 260, AnimDriver::Mode::Once)) {
  setAttribute(Qt::WA_TranslucentBackground);
  pill_ = new Pill(new Icon(QStringLiteral("arrow_back"), 22, argb(kInk)), std::move(onTap), kPill, this);
  pill_->move(0, 0);
  pill_->hide();
  anim_->setValue(1);
  anim_->onTick([this]() { apply(); });
  setFixedHeight(kPill);
  apply();
}

// The hint is the eased width of this moment, and apply() turns it into the fixed width on each
// tick, which makes the surrounding layout follow.
QSize BackSlot::sizeHint() const {
  const double e = curves::apply(curves::easeOutCubic(), anim_->value());
  return {int(std::lround(from_ + (to_ - from_) * e)), kPill};
}

void BackSlot::setOpen(bool open) {
  if (open == open_) return;
  // The width on screen has to be read before from_ and to_ change. While the slot is narrower
  // than its pill, Qt clips the pill to the slot.
  const double now = sizeHint().width();
  open_ = open;
  from_ = now;
  to_ = open ? kPill + kGap : 0;
  // The pill comes and goes at once; only the space glides.
  pill_->setVisible(open);
  anim_->start();
  apply();
}

void BackSlot::apply() { setFixedWidth(sizeHint().width()); }

// ---------------------------------------------------------------------------------------------
// Kicker chip

namespace {
// Padding, dot and gap put the text at x = 10 + 7 + 7 = 24, with 12 px after it: a text 80 px wide
// gives a chip of 116.
constexpr int kChipL = 10, kChipT = 5, kChipR = 12, kChipB = 5;
constexpr int kChipDot = 7, kChipDotGap = 7;
ParaStyle kickerStyle() { return {textFont(11.5, 800, false, 0.3), argb(kBrand), 1.35, Qt::AlignLeft}; }
}  // namespace

KickerChip::KickerChip(QWidget* parent) : QWidget(parent), text_(new ParaText(kickerStyle(), {}, this)) {
  setAttribute(Qt::WA_TranslucentBackground);
  QSizePolicy sp(QSizePolicy::Maximum, QSizePolicy::Preferred);
  sp.setHeightForWidth(true);
  setSizePolicy(sp);
}

void KickerChip::setText(const QString& text) {
  text_->setText(text);
  // The chip has no layout of its own, so it must itself tell the layout around it that its size
  // has changed.
  updateGeometry();
  update();
}

QString KickerChip::text() const { return text_->text(); }

int KickerChip::heightForWidth(int w) const {
  // Kept at 1 or more because the text layout takes a width of 0 or less as "do not wrap".
  // resizeEvent() uses the same sum; the two must agree or the text is cut.
  const int inner = std::max(1, w - kChipL - kChipR - kChipDot - kChipDotGap);
  return kChipT + std::max(kChipDot, text_->heightForWidth(inner)) + kChipB;
}

QSize KickerChip::sizeHint() const {
  const int tw = text_->sizeHint().width();
  const int w = kChipL + kChipDot + kChipDotGap + tw + kChipR;
  return {w, heightForWidth(w)};
}

QSize KickerChip::minimumSizeHint() const { return {kChipL + kChipDot + kChipDotGap + 40 + kChipR, 20}; }

void KickerChip::resizeEvent(QResizeEvent*) {
  const int x = kChipL + kChipDot + kChipDotGap;
  const int inner = std::max(1, width() - x - kChipR);
  text_->setGeometry(x, kChipT, inner, height() - kChipT - kChipB);
}

void KickerChip::paintEvent(QPaintEvent*) {
  // A kept picture (see Pill::paintEvent); it changes only with the chip's size.
  drawn_.paintOn(this, [this](QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double r = std::min(30.0, box.height() / 2);
    p.setPen(QPen(withAlphaPct(argb(kBrand), 16), 1));
    p.setBrush(withAlphaPct(Qt::white, 70));
    p.drawRoundedRect(box, r, r);
    // The dot sits on the first line of the text.
    const double lineH = kickerStyle().font.pixelSize() * kickerStyle().lineHeight;
    // The line is 12 px times 1.35, or 16.2, so the dot starts 4.6 px below the padding. The
    // minimum keeps it inside a chip whose text is empty.
    const QRectF dot(kChipL, kChipT + (std::min<double>(lineH, height() - kChipT - kChipB) - kChipDot) / 2.0,
                     kChipDot, kChipDot);
    p.setPen(Qt::NoPen);
    p.setBrush(brandGradient(dot));
    p.drawEllipse(dot);
  });
}

// ---------------------------------------------------------------------------------------------
// Illustration box

IllustrationBox::IllustrationBox(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IllustrationBox::setIllustration(QWidget* w) {
  // deleteLater() puts off the deletion until control is back in the event loop, so the old art
  // may still be handling an event. Passing null just empties the box.
  if (art_) {
    art_->hide();
    art_->deleteLater();
  }
  art_ = w;
  if (!art_) return;
  art_->setParent(this);
  art_->setAttribute(Qt::WA_TransparentForMouseEvents);
  place();
  art_->show();
}

void IllustrationBox::resizeEvent(QResizeEvent*) { place(); }

void IllustrationBox::place() {
  if (!art_) return;
  QSize natural = art_->sizeHint();
  if (!natural.isValid() || natural.isEmpty()) natural = art_->size();
  const double sx = natural.width() > 0 ? double(width()) / natural.width() : 1.0;
  const double sy = natural.height() > 0 ? double(height()) / natural.height() : 1.0;
  // The tighter side decides, and art is never enlarged. Art of 400 by 300 in a box of 200 by 300
  // gets a scale of 0.5, so it is 200 by 150 and sits 75 px down.
  scale_ = std::clamp(std::min(sx, sy), 0.01, 1.0);
  // The art gets its natural box, shrunk by the scale; illustrations paint their content fitted
  // into the box they get. No scaling effect: effects nest badly under the page's own fades.
  const int w = std::max(1, int(std::floor(natural.width() * scale_)));
  const int h = std::max(1, int(std::floor(natural.height() * scale_)));
  art_->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}

// ---------------------------------------------------------------------------------------------
// Slide

Slide::Slide(int index, QWidget* parent) : QWidget(parent), index_(index) {
  setAttribute(Qt::WA_TranslucentBackground);
  // A slim bar in the page's own colours: the slide scrolls only in a short window.
  scroll_ = seeThroughScroll(
      QStringLiteral(
          "QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
          "QScrollBar::handle:vertical { background: rgba(142, 47, 78, 60); border-radius: 3px; min-height: "
          "24px; }"
          "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
          "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"),
      this);
  QBoxLayout* col = nullptr;
  auto* content = layoutBox(&col, true, 0);
  box_ = new IllustrationBox;
  kicker_ = new KickerChip;
  title_ = new ParaText({textFont(25, 800, true), argb(kInk), 1.32, Qt::AlignHCenter});
  body_ = new ParaText({textFont(14, 400), argb(kMuted), 1.7, Qt::AlignHCenter});
  // This stretch and its twin at the end share the spare height of a tall window, which centres
  // the group; in a short one they shrink to nothing.
  col->addStretch(1);
  col->addWidget(box_);
  col->addSpacing(20);
  col->addWidget(kicker_, 0, Qt::AlignHCenter);
  col->addSpacing(14);
  col->addWidget(title_);
  col->addSpacing(12);
  auto* bodyRow = new QHBoxLayout;
  bodyRow->setContentsMargins(4, 0, 4, 0);
  bodyRow->addWidget(body_);
  col->addLayout(bodyRow);
  col->addSpacing(8);
  col->addStretch(1);
  scroll_->setWidget(content);
  // setWidget turns the fill on, which makes Qt take the see-through column for opaque: the moving
  // backdrop under it would then be repainted only where something in the slide repaints.
  content->setAutoFillBackground(false);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(scroll_);
}

void Slide::setTexts(const QString& kicker, const QString& title, const QString& body) {
  kicker_->setText(kicker);
  title_->setText(title);
  body_->setText(body);
}

void Slide::setIllustration(QWidget* w, double height) {
  height_ = height;
  // The height is fixed first so that the new art is fitted into the right box from the start.
  box_->setFixedHeight(int(std::lround(height)));
  box_->setIllustration(w);
}

// ---------------------------------------------------------------------------------------------
// Slide pager

SlidePager::SlidePager(int count, std::function<QWidget*(int)> build, QWidget* parent)
    : QWidget(parent),
      count_(std::max(1, count)),
      build_(std::move(build)),
      pages_(size_t(count_)),
      anim_(new AnimDriver(this, 380, AnimDriver::Mode::Once)) {
  setAttribute(Qt::WA_TranslucentBackground);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // Each tick goes through setOffset(), so a glide places pages and reports page changes just as a
  // drag does.
  anim_->onTick([this]() {
    const double e = curves::apply(curves::easeOutCubic(), anim_->value());
    setOffset(animFrom_ + (animTo_ - animFrom_) * e);
  });
}

// Null also for a page that has not come into view yet, so callers must check.
QWidget* SlidePager::page(int i) const {
  if (i < 0 || i >= count_) return nullptr;
  return pages_[size_t(i)].data();
}

bool SlidePager::isAnimating() const { return anim_->isRunning(); }

void SlidePager::animateTo(int page, qint64 ms) {
  page = std::clamp(page, 0, count_ - 1);
  // Starting from the present offset lets a new target take over in the middle of a glide or after
  // a drag.
  animFrom_ = offset_;
  animTo_ = page;
  anim_->setDuration(ms);
  anim_->start();
  // With animations off, the end is reached here, before the function returns.
  if (AnimDriver::animationsDisabled()) setOffset(page);
}

void SlidePager::jumpTo(int page) {
  // A glide still running would pull the offset away again at its next tick.
  anim_->stop();
  setOffset(std::clamp(page, 0, count_ - 1));
}

// The offset and current page stay as they are and no page change is reported. Only pages now in
// view are built again at once; the others follow when they are scrolled to.
void SlidePager::rebuild() {
  for (auto& p : pages_) {
    if (p) {
      p->hide();
      p->deleteLater();
    }
    p = nullptr;
  }
  layoutPages();
}

// Both drags and glides change the offset here. It is clamped to the first and last page, so a
// drag cannot pull beyond the ends. Pages are laid out before the signal goes out, so listeners
// find the new page in place. Moving from page 1 to 2, the signal comes once, as the offset
// reaches 1.5.
void SlidePager::setOffset(double o) {
  offset_ = std::clamp(o, 0.0, double(count_ - 1));
  layoutPages();
  const int nearest = int(std::lround(offset_));
  if (nearest != current_) {
    current_ = nearest;
    emit currentChanged(nearest);
  }
}

void SlidePager::layoutPages() {
  const int w = width();
  for (int i = 0; i < count_; ++i) {
    // At offset 1.25 and a width of 400, page 1 lies at -100 and page 2 at 300, both in view;
    // pages 0 and 3, at -500 and 700, are hidden.
    const double x = (i - offset_) * w;
    const bool inView = x < w && x + w > 0;
    QPointer<QWidget>& p = pages_[size_t(i)];
    // Pages are built when they first come into view, and kept.
    if (!p && inView && build_ && w > 0 && height() > 0) {
      // The size test before this keeps pages from being built while the pager has no area. A
      // builder that returns null is asked again at the next layout.
      p = build_(i);
      if (p) {
        p->setParent(this);
        p->show();
      }
    }
    if (p) {
      p->setGeometry(int(std::lround(x)), 0, w, height());
      p->setVisible(inView);
    }
  }
}

void SlidePager::resizeEvent(QResizeEvent*) {
  layoutPages();
  // Sent after the pages have their new geometry, so listeners can measure them.
  emit resized();
}

void SlidePager::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
  // The glide stops where it is, and the drag goes on from that offset.
  anim_->stop();
  dragging_ = true;
  dragStartX_ = e->position().x();
  dragStartOffset_ = offset_;
  dragStartMs_ = Clock::nowMs();
}

void SlidePager::mouseMoveEvent(QMouseEvent* e) {
  if (!dragging_ || width() <= 0) return;
  // A drag across the full width is one page, and moving left goes forward: from page 1, 100 px
  // left in a width of 400 gives 1.25.
  setOffset(dragStartOffset_ - (e->position().x() - dragStartX_) / width());
}

void SlidePager::mouseReleaseEvent(QMouseEvent* e) {
  if (!dragging_) return;
  dragging_ = false;
  const double dx = e->position().x() - dragStartX_;
  // At least 1 ms, so that a press and release in the same millisecond do not divide by zero.
  const double dt = std::max<qint64>(1, Clock::nowMs() - dragStartMs_);
  int target = int(std::lround(offset_));
  // A quick flick turns the page even when it moved less than half a page.
  const bool flick = std::abs(dx) / dt > 0.5 && std::abs(dx) > 24;
  // The 0.01 pushes a whole number off its own page: from page 1, a left flick gives ceil(1.01) =
  // 2 and a right one floor(0.99) = 0. A target beyond the ends is clamped by animateTo().
  if (flick) target = int(dx < 0 ? std::ceil(dragStartOffset_ + 0.01) : std::floor(dragStartOffset_ - 0.01));
  animateTo(target, 300);
}

}  // namespace onboarding
