/*
 * Draws the kit's small controls by hand: glass and gradient cards, ghost and icon buttons, count
 * badge, tag, chip and section header. The tappable ones share an ink base that behaves like a
 * plain widget until it is given a tap callback. Constructors settle colours, children and fixed
 * sizes; the size hints then tell layouts how far a control may shrink, resizeEvent places a
 * leading child widget, and paintEvent draws fill, outline, ink and content. The hints, the
 * placing and the painting work out the same offsets separately, so a change to one has to be made
 * in the others. The tween at the top eases a value from the owner's first showing and calls back
 * for repaints.
 */
#include "lux_kit.h"

#include <QEnterEvent>
#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

#include "core/ui/anim_driver.h"
#include "core/ui/curves.h"
#include "core/ui/icon.h"
#include "core/ui/motion.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "lux_kit_detail.h"
#include "widgets/icons/category_icons.h"

using namespace luxkit;

// ---------------------------------------------------------------------------------------------
// Entrance tween

LuxShownTween::LuxShownTween(QWidget* owner, qint64 durationMs, const QEasingCurve& curve, double from,
                             double to, std::function<void()> onFrame)
    : QObject(owner), owner_(owner), curve_(curve), from_(from), to_(to), onFrame_(std::move(onFrame)) {
  // The owner alone decides whether a frame needs painting.
  driver_ = new AnimDriver(owner, durationMs, AnimDriver::Mode::Once);
  driver_->setRepaintOnTick(false);
  driver_->onTick([this]() {
    if (onFrame_) onFrame_();
  });
  // Turning animations off or on changes what value() returns without any tick of the driver, so
  // the owner has to be told here or it would keep showing the old value.
  MotionSettings::disableAnimations.listen(this, [this](const bool&) {
    if (onFrame_) onFrame_();
  });
  // The first Show event starts the run. An owner that is already visible has had its Show event,
  // so it begins at once.
  owner->installEventFilter(this);
  if (owner->isVisible()) begin();
}

// The checks run in order of strength: with animations off the end value holds even before the
// first showing, then an unstarted tween rests at from_. A finished run returns to_ itself, so no
// rounding of the interpolation remains. In between, from 10 to 30 with the curve at 0.25 gives 10
// + 20 × 0.25 = 15.
double LuxShownTween::value() const {
  if (MotionSettings::animationsOff()) return to_;
  if (!started_) return from_;
  const double t = driver_->value();
  if (t >= 1.0) return to_;
  return from_ + (to_ - from_) * curve_.valueForProgress(t);
}

bool LuxShownTween::isRunning() const { return started_ && driver_->isRunning(); }

// Moves the end value. Before the first showing only the end changes, so the run that begins later
// goes from the original start to the new target. An equal target is ignored and leaves a run in
// progress undisturbed.
void LuxShownTween::setTarget(double to) {
  if (to == to_) return;
  if (!started_) {
    to_ = to;
    if (onFrame_) onFrame_();
    return;
  }
  // value() depends on from_, to_ and the driver, so the present value has to be read before any
  // of them changes. Turned back to 0 while at 0.4, the tween goes on from 0.4 without a jump.
  from_ = value();
  to_ = to;
  driver_->start();
  if (onFrame_) onFrame_();
}

// Runs once: later Show events, after the owner was hidden and shown again, find started_ set and
// do not replay the entrance.
void LuxShownTween::begin() {
  if (started_) return;
  started_ = true;
  driver_->start();
}

// Watches without consuming: the base filter returns false, so the owner still receives its Show
// event.
bool LuxShownTween::eventFilter(QObject* watched, QEvent* e) {
  if (watched == owner_ && e->type() == QEvent::Show) begin();
  return QObject::eventFilter(watched, e);
}

// ---------------------------------------------------------------------------------------------
// Ink

LuxInk::LuxInk(QWidget* parent) : InkSurface(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  // Starts without a tap, so cursor and focus policy match hasTap_ before a derived constructor
  // calls setTap.
  setTap({});
}

// Switches between tappable and inert; an empty function means inert. hasTap_ is read before the
// move, since a moved-from function can no longer be relied on to say whether it held anything.
// The event handlers below test hasTap_ to choose between the ink behaviour and that of a plain
// widget.
void LuxInk::setTap(std::function<void()> onTap) {
  hasTap_ = bool(onTap);
  setOnTap(std::move(onTap));
  if (hasTap_) {
    setCursor(Qt::PointingHandCursor);
    // Tab focus only: the control can be reached from the keyboard, while a click does not take
    // focus away from another widget.
    setFocusPolicy(Qt::TabFocus);
  } else {
    unsetCursor();
    setFocusPolicy(Qt::NoFocus);
  }
}

// Ignoring the press lets Qt offer it to the parent, so an inert card lying inside a tappable one
// does not swallow the tap.
void LuxInk::mousePressEvent(QMouseEvent* e) {
  if (!hasTap_) {
    e->ignore();
    return;
  }
  InkSurface::mousePressEvent(e);
}

void LuxInk::mouseReleaseEvent(QMouseEvent* e) {
  if (!hasTap_) {
    e->ignore();
    return;
  }
  InkSurface::mouseReleaseEvent(e);
}

// Bypasses InkSurface, so an inert surface does not react to the pointer entering it.
void LuxInk::enterEvent(QEnterEvent* e) {
  if (!hasTap_) {
    QWidget::enterEvent(e);
    return;
  }
  InkSurface::enterEvent(e);
}

// QWidget's handler leaves an ordinary key unaccepted, so it travels on to the parent.
void LuxInk::keyPressEvent(QKeyEvent* e) {
  if (!hasTap_) {
    QWidget::keyPressEvent(e);
    return;
  }
  InkSurface::keyPressEvent(e);
}

LuxTapArea::LuxTapArea(double radius, std::function<void()> onTap, QWidget* parent)
    : LuxInk(parent), radius_(radius) {
  setTap(std::move(onTap));
}

QPainterPath LuxTapArea::inkShape() const {
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), radius_, radius_);
  return path;
}

// ---------------------------------------------------------------------------------------------
// Glass

LuxGradientCard::LuxGradientCard(const LuxColors& colors, double radius, QWidget* parent)
    : QWidget(parent), colors_(colors), radius_(radius) {
  // The shadow takes the same radius as the face drawn in paintEvent, so the two outlines agree.
  // The widget owns the effect.
  setGraphicsEffect(new LuxShadowEffect(colors.glow(), radius, this));
}

void LuxGradientCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  // The gradient is made from the current rectangle at each paint, so it follows a resize.
  p.setBrush(colors_.grad(QRectF(rect())));
  p.drawRoundedRect(QRectF(rect()), radius_, radius_);
}

LuxGlass::LuxGlass(const LuxColors& colors, QWidget* child, LuxGlassOptions o, QWidget* parent)
    : LuxInk(parent),
      child_(child),
      o_(std::move(o)),
      glass_(colors.glass()),
      border_(o_.borderColor.value_or(colors.border())),
      ink_(colors.text()) {
  // By now o has been moved from, so everything reads o_ instead. border_ does so already in the
  // initialiser list, which requires o_ to be declared ahead of it in the class.
  auto* lay = new QVBoxLayout(this);
  const QMargins m = o_.margin.value_or(QMargins());
  // The margin lies outside the glass and the padding inside it. With a margin of 4 and a padding
  // of 12 the child starts 16 from the widget's edge and 12 from the glass's edge.
  lay->setContentsMargins(m + o_.padding);
  lay->setSpacing(0);
  if (child_) lay->addWidget(child_);
  if (o_.shadow) {
    auto* fx = new BoxShadowEffect(colors.softShadow(), o_.radius, this);
    // The effect covers the whole widget while the glass is smaller by the margin; the inset
    // passes on that difference so the shadow belongs to the glass.
    fx->setInset(QMarginsF(m));
    setGraphicsEffect(fx);
  } else {
    // See-through glass lies over animated backdrops: kept as a picture, so a glow moving under
    // it does not paint the card and its content again.
    setGraphicsEffect(new KeptPictureEffect(this));
  }
  setTap(o_.onTap);
}

// The glass itself, without its outer margin: a 100 × 60 widget with a margin of 8 all round gives
// 84 × 44 at (8, 8). Painting and ink shape both start from it. A widget smaller than its margins
// yields a zero or negative size, which paintEvent checks for.
QRectF LuxGlass::box() const {
  return QRectF(rect()).marginsRemoved(QMarginsF(o_.margin.value_or(QMargins())));
}

// The flat glass colour, or nothing when a gradient takes its place.
std::optional<QColor> LuxGlass::fill() const {
  if (o_.gradient) return std::nullopt;
  return glass_;
}

// Asks the effect now installed, not the option, so the answer changes if another effect is set
// later.
bool LuxGlass::hasShadow() const { return qobject_cast<BoxShadowEffect*>(graphicsEffect()) != nullptr; }

QPainterPath LuxGlass::inkShape() const { return roundedPath(box(), o_.radius); }

void LuxGlass::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF b = box();
  if (b.width() <= 0 || b.height() <= 0) return;
  if (o_.gradient) {
    // The gradient's own coordinates are the box's.
    p.save();
    p.translate(b.topLeft());
    p.fillPath(roundedPath(QRectF(QPointF(0, 0), b.size()), o_.radius), QBrush(*o_.gradient));
    p.restore();
  } else {
    p.fillPath(roundedPath(b, o_.radius), glass_);
  }
  strokeInside(p, b, o_.radius, border_);
  // The ink goes over fill and outline. Qt paints child widgets after their parent, so the content
  // stays on top of the ripple.
  paintInk(p, ink_);
}

// ---------------------------------------------------------------------------------------------
// Ghost button

LuxGhostButton::LuxGhostButton(const LuxColors& colors, const QString& label, LuxGhostButtonOptions o,
                               QWidget* parent)
    : LuxInk(parent),
      label_(label),
      icon_(o.icon),
      fill_(colors.surface2()),
      outline_(colors.border2()),
      colour_(o.colour.value_or(colors.text())),
      leading_(o.leading) {
  // Fractions round up so nothing is cut off, and a negative height counts as 0: 43.2 becomes 44.
  setFixedHeight(int(std::ceil(std::max(0.0, o.height))));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  if (leading_) {
    // The button becomes the parent and so the owner of the leading widget. Presses pass through
    // that widget, so tapping it counts as tapping the button.
    leading_->setParent(this);
    leading_->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  // Has to come before the hasTap() test, which decides whether the button is dimmed.
  setTap(o.onTap);
  if (!hasTap()) {
    // The leading widget fades with the rest, so the whole button goes through one effect.
    dim_ = new QGraphicsOpacityEffect(this);
    dim_->setOpacity(GhostStyle::dimmed);
    setGraphicsEffect(dim_);
  }
}

double LuxGhostButton::drawnOpacity() const { return dim_ ? dim_->opacity() : 1.0; }

double LuxGhostButton::labelWidth() const {
  return QFontMetricsF(luxTextFont(GhostStyle::font, 700)).horizontalAdvance(label_);
}

// Width of the centred group: what leads, a gap, the label. A leading widget takes precedence over
// the icon, and with nothing leading there is no gap. An icon of 18, a gap of 8 and a label of 60
// would give 86.
double LuxGhostButton::contentWidth() const {
  double lead = leading_ ? leadWidth(leading_) : (icon_.isEmpty() ? 0.0 : GhostStyle::icon);
  if (lead > 0) lead += GhostStyle::gap;
  return lead + labelWidth();
}

// The height is the one fixed in the constructor; only the width follows the content.
QSize LuxGhostButton::sizeHint() const { return ceilSize(contentWidth() + 2 * GhostStyle::padX, height()); }

QSize LuxGhostButton::minimumSizeHint() const {
  // The label gives way first, down to its ellipsis.
  const double lead = contentWidth() - labelWidth();
  const double dots =
      QFontMetricsF(luxTextFont(GhostStyle::font, 700)).horizontalAdvance(QStringLiteral("…"));
  return ceilSize(lead + dots + 2 * GhostStyle::padX, height());
}

QPainterPath LuxGhostButton::inkShape() const { return roundedPath(QRectF(rect()), GhostStyle::radius); }

// Centres the content between the paddings: 200 of room and 120 of content put the leading widget
// 40 in from the padding. Content wider than the room would give a negative offset; the max pins
// it to the left padding, and the label loses the excess. paintEvent repeats this sum for the
// label, so the two must stay equal.
void LuxGhostButton::resizeEvent(QResizeEvent* e) {
  const double room = width() - 2 * GhostStyle::padX;
  const double x0 = GhostStyle::padX + std::max(0.0, (room - contentWidth()) / 2);
  placeAt(leading_, x0, height());
  LuxInk::resizeEvent(e);
}

void LuxGhostButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRectF r = rect();
  p.fillPath(roundedPath(r, GhostStyle::radius), fill_);
  strokeInside(p, r, GhostStyle::radius, outline_);
  paintInk(p, colour_);

  const double room = width() - 2 * GhostStyle::padX;
  double x = GhostStyle::padX + std::max(0.0, (room - contentWidth()) / 2);
  if (leading_) {
    // The leading widget is a child that paints itself, so only its space is skipped here.
    x += leadWidth(leading_) + GhostStyle::gap;
  } else if (!icon_.isEmpty()) {
    drawIcon(p, QRectF(x, (height() - GhostStyle::icon) / 2, GhostStyle::icon, GhostStyle::icon), icon_,
             colour_, GhostStyle::icon);
    x += GhostStyle::icon + GhostStyle::gap;
  }
  // The label gets what remains up to the right padding, which is less than its full width in a
  // narrow button.
  drawLine(p, QRectF(x, 0, width() - GhostStyle::padX - x, height()), label_,
           luxTextFont(GhostStyle::font, 700), colour_);
}

// ---------------------------------------------------------------------------------------------
// Icon button

LuxIconButton::LuxIconButton(const LuxColors& colors, const QString& icon, std::function<void()> onTap,
                             LuxIconButtonOptions o, QWidget* parent)
    : LuxInk(parent),
      icon_(icon),
      size_(std::max(0.0, o.size)),
      fill_(o.onImage ? withAlphaPct(Qt::black, 25) : colors.glass()),
      outline_(o.onImage ? withAlphaPct(Qt::white, 18) : colors.border()),
      iconColour_(o.colour.value_or(o.onImage ? QColor(Qt::white) : colors.text())) {
  // The widget needs whole pixels, but size_ keeps its fraction for drawing: a size of 40.5 makes
  // a 41 pixel widget with a 40.5 face at its top left.
  const int side = int(std::ceil(size_));
  setFixedSize(side, side);
  setToolTip(o.tooltip);
  setTap(std::move(onTap));
  // Without a badge corner_ stays null, which is how badge() tells that there is none.
  if (o.badge) corner_ = new CornerBadge(this, o.badge, int(IconButtonStyle::badgeBeyond));
}

LuxIconButton::~LuxIconButton() = default;

// Also null when the corner holds a badge of some other class.
LuxCountBadge* LuxIconButton::badge() const {
  return corner_ ? qobject_cast<LuxCountBadge*>(corner_->badge()) : nullptr;
}

// Measured by size_ and not by rect(), so the ink ends where the painted face does. paintEvent
// fills this same path.
QPainterPath LuxIconButton::inkShape() const { return roundedPath(QRectF(0, 0, size_, size_), radius()); }

void LuxIconButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r(0, 0, size_, size_);
  p.fillPath(inkShape(), fill_);
  strokeInside(p, r, radius(), outline_);
  paintInk(p, iconColour_);
  // The icon grows with the button: with a share of 0.5, a button of 40 would carry an icon of 20.
  drawIcon(p, r, icon_, iconColour_, IconButtonStyle::iconOf * size_);
}

// ---------------------------------------------------------------------------------------------
// Count badge

namespace {
// One font for measuring and for painting; if they differed, the number would no longer fit the
// size worked out for it.
QFont badgeFont() { return luxTextFont(BadgeStyle::font, 800); }
}  // namespace

LuxCountBadge::LuxCountBadge(const LuxColors& colors, qint64 count, QWidget* parent)
    : QWidget(parent), count_(count), fill_(colors.pink()), ring_(colors.bg()) {
  setAttribute(Qt::WA_TranslucentBackground);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // Takes its size itself, so that it is right even where no layout manages the badge.
  resize(sizeHint());
}

void LuxCountBadge::setCount(qint64 count) {
  if (count == count_) return;
  count_ = count;
  // Three separate needs: a layout has to ask for the hint again, a badge without a layout has to
  // be resized, and a new number of the same width changes no size, so it needs an explicit
  // repaint.
  updateGeometry();
  resize(sizeHint());
  update();
}

QString LuxCountBadge::text() const { return luxBn(count_); }

QSize LuxCountBadge::sizeHint() const {
  const QFontMetricsF fm(badgeFont());
  const double inner = 2 * (BadgeStyle::padX + BadgeStyle::ring);
  const double w = fm.horizontalAdvance(text()) + inner;
  const double h = BadgeStyle::font * BadgeStyle::line + 2 * BadgeStyle::ring;
  return ceilSize(std::max(BadgeStyle::minSide, w), std::max(BadgeStyle::minSide, h));
}

void LuxCountBadge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // The ring under the fill, so no pink shows at its outer edge.
  const QRectF r = rect();
  const double k = BadgeStyle::ring;
  p.fillPath(roundedPath(r, BadgeStyle::radius), ring_);
  // The radius shrinks by the ring's width together with the rectangle, which keeps the ring
  // equally thick round the corners.
  p.fillPath(roundedPath(r.adjusted(k, k, -k, -k), BadgeStyle::radius - k), fill_);
  p.setFont(badgeFont());
  p.setPen(Qt::white);
  p.drawText(r, Qt::AlignCenter, text());
}

// ---------------------------------------------------------------------------------------------
// Tag

namespace {
QFont tagFont() { return luxTextFont(TagStyle::font, 800); }
}  // namespace

LuxTag::LuxTag(const QString& text, const QColor& background, const QColor& foreground, const QString& icon,
               QWidget* parent)
    : QWidget(parent), text_(text), background_(background), foreground_(foreground), icon_(icon) {
  setAttribute(Qt::WA_TranslucentBackground);
  // Maximum makes the hint the widest the tag gets; a tight layout may shrink it down to
  // minimumSizeHint.
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  setFixedHeight(sizeHint().height());
}

QSize LuxTag::sizeHint() const {
  const double iconPart = icon_.isEmpty() ? 0.0 : TagStyle::icon + TagStyle::gap;
  const double w = 2 * TagStyle::padX + iconPart + QFontMetricsF(tagFont()).horizontalAdvance(text_);
  const double line = std::max(icon_.isEmpty() ? 0.0 : TagStyle::icon, TagStyle::font * TagStyle::line);
  return ceilSize(w, line + 2 * TagStyle::padY);
}

// The icon keeps its place and the text may shrink to an ellipsis; the height does not give way.
QSize LuxTag::minimumSizeHint() const {
  const double iconPart = icon_.isEmpty() ? 0.0 : TagStyle::icon + TagStyle::gap;
  const double dots = QFontMetricsF(tagFont()).horizontalAdvance(QStringLiteral("…"));
  return ceilSize(2 * TagStyle::padX + iconPart + dots, sizeHint().height());
}

void LuxTag::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRectF r = rect();
  p.fillPath(roundedPath(r, TagStyle::radius), background_);
  double x = TagStyle::padX;
  if (!icon_.isEmpty()) {
    drawIcon(p, QRectF(x, (height() - TagStyle::icon) / 2, TagStyle::icon, TagStyle::icon), icon_,
             foreground_, TagStyle::icon);
    x += TagStyle::icon + TagStyle::gap;
  }
  // x now stands past the icon, if there is one, so the text takes the rest up to the right
  // padding.
  drawLine(p, QRectF(x, 0, width() - TagStyle::padX - x, height()), text_, tagFont(), foreground_);
}

// ---------------------------------------------------------------------------------------------
// Chip

namespace {
QFont chipFont() { return luxTextFont(ChipStyle::font, 600); }
}  // namespace

LuxChip::LuxChip(const LuxColors& colors, const QString& label, bool selected, std::function<void()> onTap,
                 QWidget* leading, QWidget* parent)
    : LuxInk(parent),
      label_(label),
      selected_(selected),
      leading_(leading),
      selFill_(colors.text()),
      selLabel_(colors.bg()),
      fill_(colors.glass()),
      outline_(colors.border()),
      labelCol_(colors.textSoft()) {
  // Start and end are the same, so a chip that is created selected appears that way at its first
  // showing without blending in.
  const double v = selected ? 1.0 : 0.0;
  blend_ = new LuxShownTween(this, ChipStyle::changeMs, curves::easeInOut(), v, v, [this]() { update(); });
  if (leading_) {
    leading_->setParent(this);
    leading_->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  // sizeHint reads leading_ and label_, both set by now; a leading widget taller than the text
  // makes the chip taller.
  setFixedHeight(sizeHint().height());
  setTap(std::move(onTap));
}

// selected_ flips at once while the colours follow through the tween. A second call in mid-blend
// turns round from the colours shown at that moment. Before the first showing only the target
// moves, so the blend plays when the chip appears.
void LuxChip::setSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  blend_->setTarget(selected ? 1.0 : 0.0);
  update();
}

// Computed afresh at each paint from the tween: 0 is the plain fill, 1 the selected one, 0.25 a
// quarter of the way between.
QColor LuxChip::fillColour() const { return lerpColor(fill_, selFill_, blend_->value()); }
// Selected, the outline takes the fill's colour: no visible line.
QColor LuxChip::outlineColour() const { return lerpColor(outline_, selFill_, blend_->value()); }
QColor LuxChip::labelColour() const { return lerpColor(labelCol_, selLabel_, blend_->value()); }

// Shared by both size hints, resizeEvent and paintEvent, so the leading widget and the label start
// from the same inset.
double LuxChip::leftInset() const { return leading_ ? ChipStyle::padLeftLeading : ChipStyle::padLeft; }

QSize LuxChip::sizeHint() const {
  const QFontMetricsF fm(chipFont());
  const double lead = leading_ ? leadWidth(leading_) + ChipStyle::gap : 0.0;
  const double leadH = leading_ ? double(leading_->sizeHint().height()) : 0.0;
  const double w = leftInset() + lead + fm.horizontalAdvance(label_) + ChipStyle::padRight;
  return ceilSize(w, std::max(fm.height(), leadH) + 2 * ChipStyle::padY);
}

QSize LuxChip::minimumSizeHint() const {
  const QFontMetricsF fm(chipFont());
  const double lead = leading_ ? leadWidth(leading_) + ChipStyle::gap : 0.0;
  return ceilSize(leftInset() + lead + fm.horizontalAdvance(QStringLiteral("…")) + ChipStyle::padRight,
                  sizeHint().height());
}

// Half the height as radius gives fully round ends, the same shape that paintEvent fills.
QPainterPath LuxChip::inkShape() const { return roundedPath(QRectF(rect()), height() / 2.0); }

void LuxChip::resizeEvent(QResizeEvent* e) {
  placeAt(leading_, leftInset(), height());
  LuxInk::resizeEvent(e);
}

void LuxChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRectF r = rect();
  const double radius = r.height() / 2;
  p.fillPath(roundedPath(r, radius), fillColour());
  strokeInside(p, r, radius, outlineColour());
  paintInk(p, labelColour());
  // Repeats the offset that resizeEvent gave the leading widget, then steps past it to where the
  // label begins.
  double x = leftInset();
  if (leading_) x += leadWidth(leading_) + ChipStyle::gap;
  drawLine(p, QRectF(x, 0, width() - ChipStyle::padRight - x, height()), label_, chipFont(), labelColour());
}

// ---------------------------------------------------------------------------------------------
// Section header

namespace {
QFont headerSubFont() { return luxTextFont(HeaderStyle::subSize, 400); }

// The action at the end of a header: its text with an ink ripple of radius 8.
class HeaderAction : public LuxInk {
 public:
  HeaderAction(const QString& text, const QColor& colour, std::function<void()> onTap, QWidget* parent)
      : LuxInk(parent), text_(text), colour_(colour) {
    setTap(std::move(onTap));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Within a constructor this calls the class's own sizeHint, which needs text_, already set in
    // the initialiser list.
    setFixedSize(sizeHint());
  }
  // The padding on all four sides widens the area for tap and ripple beyond the text itself.
  QSize sizeHint() const override {
    const QFontMetricsF fm(font());
    return ceilSize(fm.horizontalAdvance(text_) + 2 * HeaderStyle::actionPad,
                    fm.height() + 2 * HeaderStyle::actionPad);
  }

 protected:
  // Hides QWidget::font(), so font() inside this class means the action's font in measuring and
  // painting alike.
  static QFont font() { return luxTextFont(HeaderStyle::actionSize, 700); }
  QPainterPath inkShape() const override { return roundedPath(QRectF(rect()), HeaderStyle::actionRadius); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintInk(p, colour_);
    p.setFont(font());
    p.setPen(colour_);
    p.drawText(QRectF(rect()), Qt::AlignCenter, text_);
  }

 private:
  QString text_;
  QColor colour_;
};
}  // namespace

// The title over the optional subtitle, each on one line.
class LuxSectionHeader::Titles : public QWidget {
 public:
  Titles(const LuxColors& colors, const QString& title, const QString& subtitle, QWidget* parent)
      : QWidget(parent),
        title_(title),
        subtitle_(subtitle),
        titleStyle_(luxSerif(colors.text(), HeaderStyle::titleSize)),
        subColour_(colors.textMuted()) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
  }
  // Zero without a subtitle, so the fixed height shrinks to the title's line alone.
  double subLine() const { return subtitle_.isEmpty() ? 0.0 : HeaderStyle::subSize * HeaderStyle::subLine; }
  QSize sizeHint() const override {
    const double w = std::max(QFontMetricsF(titleStyle_.font()).horizontalAdvance(title_),
                              QFontMetricsF(headerSubFont()).horizontalAdvance(subtitle_));
    return ceilSize(w, titleStyle_.lineHeight() + subLine());
  }
  // A minimum width of zero lets the row squeeze the titles when space is short, while the action
  // keeps its fixed size.
  QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

  QString title_;
  QString subtitle_;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double th = titleStyle_.lineHeight();
    drawLine(p, QRectF(0, 0, w, th), title_, titleStyle_.font(), titleStyle_.color);
    if (!subtitle_.isEmpty())
      drawLine(p, QRectF(0, th, w, subLine()), subtitle_, headerSubFont(), subColour_);
  }

 private:
  LuxTextStyle titleStyle_;
  QColor subColour_;
};

LuxSectionHeader::LuxSectionHeader(const LuxColors& colors, const QString& title, LuxSectionHeaderOptions o,
                                   QWidget* parent)
    : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(o.padding);
  row->setSpacing(0);
  // The layout makes the header the badge's parent. The gap is added only with the badge, so a
  // header without one starts flush at its padding.
  if (o.badge) {
    row->addWidget(o.badge, 0, Qt::AlignVCenter);
    row->addSpacing(int(HeaderStyle::badgeGap));
  }
  titles_ = new Titles(colors, title, o.subtitle, this);
  // The only item with a stretch, so the titles take the spare width and push the action to the
  // far end.
  row->addWidget(titles_, 1, Qt::AlignVCenter);
  // Without a callback no action is made, and any actionText given is ignored.
  if (o.onTap) {
    actionText_ = o.actionText.value_or(QStringLiteral("সব দেখুন"));
    action_ = new HeaderAction(actionText_, colors.accentText(), std::move(o.onTap), this);
    row->addWidget(action_, 0, Qt::AlignVCenter);
  }
}

QString LuxSectionHeader::title() const { return titles_->title_; }
QString LuxSectionHeader::subtitle() const { return titles_->subtitle_; }
bool LuxSectionHeader::showsSubtitle() const { return !titles_->subtitle_.isEmpty(); }
// Empty when there is no action, so callers never get a label that is not on screen.
QString LuxSectionHeader::actionText() const { return action_ ? actionText_ : QString(); }
