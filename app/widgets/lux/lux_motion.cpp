/*
 * Widgets here either animate their own text or animate a wrapped child from outside. A driver
 * ticks, the current figure, lift or opacity is worked out from its value and an easing curve, and
 * the result goes to the label, the child's geometry or a frame's opacity effect. The slot classes
 * share one placement routine, which asks the subclass through virtual methods what to place, how
 * far it reaches and how high it is lifted. Subclass constructors must run it themselves, since
 * the base constructor cannot reach their overrides.
 */
#include "lux_motion.h"

#include <QEvent>
#include <QGraphicsEffect>
#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>
#include <cmath>

#include "core/ui/curves.h"
#include "core/ui/entrances.h"
#include "core/ui/paint_fx.h"
#include "lux_ui.h"

// ---- count-up -----------------------------------------------------------------------------------

LuxCountUp::LuxCountUp(qint64 value, const QFont& font, const QColor& color, const QString& suffix,
                       Formatter formatter, QWidget* parent)
    : QLabel(parent), value_(value), suffix_(suffix), formatter_(std::move(formatter)) {
  setTextFormat(Qt::PlainText);
  setTextStyle(font, color);
  tween_ = new AnimDriver(this, 900, AnimDriver::Mode::Once);
  tween_->onTick([this]() { refresh(); });
  tween_->start(0.0);
  refresh();
}

LuxCountUp::LuxCountUp(qint64 value, const LuxTextStyle& style, const QString& suffix, Formatter formatter,
                       QWidget* parent)
    : LuxCountUp(value, style.font(), style.color, suffix, std::move(formatter), parent) {}

// Interpolates from previous_ to value_: with 100, 200 and an eased k of 0.875, 187.5 is shown as
// 188.
qint64 LuxCountUp::shown() const {
  const double k = curves::apply(curves::easeOutCubic(), tween_->value());
  // std::llround rounds halves away from zero.
  return std::llround(double(previous_) + double(value_ - previous_) * k);
}

void LuxCountUp::setValue(qint64 value) {
  if (value == value_) return;
  // The new count starts from the old target, not from the number on screen.
  previous_ = value_;
  value_ = value;
  // The target is stored at once; the destructor replaces it with the reached figure if the count
  // is cut short.
  if (memory_) memory_->setFigure(key_, value_);
  tween_->start(0.0);
  refresh();
}

void LuxCountUp::keepFigure(Entrances* shown, const QString& key) {
  if (!shown) return;
  memory_ = shown;
  key_ = key;
  // Read the old figure before storing the new one, or the count would find its own value and
  // never run.
  const std::optional<qint64> before = shown->figure(key);
  shown->setFigure(key, value_);
  if (!before) return;
  // Shown before: from that figure, and not at all when it is the same.
  previous_ = *before;
  if (*before == value_) {
    tween_->stop();
    // At 1.0 the interpolation gives value_ itself, so the label stands on the final figure.
    tween_->setValue(1.0);
  } else {
    tween_->start(0.0);
  }
  refresh();
}

// The driver is a child object, deleted only after this body has run, so it can still be read
// here.
LuxCountUp::~LuxCountUp() {
  // A count cut short by a rebuild goes on from the figure it had reached.
  if (memory_ && tween_->isRunning()) memory_->setFigure(key_, shown());
}

void LuxCountUp::setSuffix(const QString& suffix) {
  suffix_ = suffix;
  refresh();
}

void LuxCountUp::setFormatter(Formatter formatter) {
  formatter_ = std::move(formatter);
  refresh();
}

void LuxCountUp::setTextStyle(const LuxTextStyle& style) { setTextStyle(style.font(), style.color); }

void LuxCountUp::setTextStyle(const QFont& font, const QColor& color) {
  setFont(font);
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, color);
  setPalette(pal);
}

void LuxCountUp::refresh() {
  const qint64 n = shown();
  setText((formatter_ ? formatter_(n) : QString::number(n)) + suffix_);
}

// ---- slot ---------------------------------------------------------------------------------------

LuxSlot::LuxSlot(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
  if (child_) {
    child_->setParent(parent ? parent : this);
    mirror();
  }
  if (parent) {
    // Events sent while the QWidget base is being built do not reach event(), so the first host is
    // recorded by hand.
    host_ = parent;
    parent->installEventFilter(this);
  }
}

// With a parent given, the child is the slot's sibling, so Qt would not delete it along with the
// slot. The guarded pointer is null if the child went first.
LuxSlot::~LuxSlot() { delete child_.data(); }

QSize LuxSlot::sizeHint() const { return child_ ? child_->sizeHint() : QSize(0, 0); }

QSize LuxSlot::minimumSizeHint() const { return child_ ? child_->minimumSizeHint() : QSize(0, 0); }

bool LuxSlot::hasHeightForWidth() const { return child_ && child_->hasHeightForWidth(); }

int LuxSlot::heightForWidth(int width) const { return child_ ? child_->heightForWidth(width) : -1; }

// The slot stands in the layout for the child: same hints, limits and policy.
void LuxSlot::mirror() {
  if (!child_) return;
  const QSize hint = child_->sizeHint();
  const QSize mn = child_->minimumSize();
  const QSize mx = child_->maximumSize();
  const QSizePolicy policy = child_->sizePolicy();
  // Only a real change may touch the layout: updateGeometry() posts the very event that calls this.
  if (hint == lastHint_ && mn == lastMin_ && mx == lastMax_ && policy == lastPolicy_) return;
  lastHint_ = hint;
  lastMin_ = mn;
  lastMax_ = mx;
  lastPolicy_ = policy;
  setMinimumSize(mn);
  setMaximumSize(mx);
  setSizePolicy(policy);
  updateGeometry();
}

void LuxSlot::place() {
  QWidget* w = placed();
  // Restacking the slot below sends it a ZOrderChange, which calls this method again; the flag
  // stops that recursion.
  if (!w || placing_) return;
  placing_ = true;
  QWidget* host = parentWidget() ? parentWidget() : this;
  const bool beside = host != this;
  // setParent() hides the widget; the visibility step at the end shows it again.
  if (w->parentWidget() != host) w->setParent(host);
  // Clicks on a bare slot go to what lies behind it; its own repaints would only redraw the child.
  setAttribute(Qt::WA_TransparentForMouseEvents, beside);
  // A slot that holds the child itself must keep updates on, because switching them off would also
  // stop the child's painting.
  if (updatesEnabled() == beside) setUpdatesEnabled(!beside);

  // A slot at (10, 40) sized 100×50, with margins of 8 and a lift of 5, gives a box at (2, 27)
  // sized 116×66.
  const QRect r = (beside ? geometry() : rect()).marginsAdded(placedMargins()).translated(0, -lift());
  if (w->geometry() != r) w->setGeometry(r);

  if (beside) {
    // Right above the slot, so the siblings keep their order around it.
    QWidget* next = nullptr;
    bool seen = false;
    // Qt keeps child widgets in stacking order, so the first widget after the slot is the one
    // right above it.
    for (QObject* o : host->children()) {
      if (o == this) {
        seen = true;
      } else if (seen && o->isWidgetType()) {
        next = static_cast<QWidget*>(o);
        break;
      }
    }
    if (next != w) {
      // The first call puts w just below the slot, the second moves the slot below w; together
      // they swap into slot, then w, at the slot's old level.
      w->stackUnder(this);
      stackUnder(w);
    }
  }
  // A widget not yet shown also counts as hidden, so only an explicit hide is passed on. Otherwise
  // the child would stay hidden when the host appears.
  const bool hidden = testAttribute(Qt::WA_WState_ExplicitShowHide) && testAttribute(Qt::WA_WState_Hidden);
  if (w->isHidden() != hidden) w->setVisible(!hidden);
  placing_ = false;
}

bool LuxSlot::event(QEvent* e) {
  // The base class handles the event first.
  const bool done = QWidget::event(e);
  switch (e->type()) {
    case QEvent::ParentChange:
      // The filter moves to the new host, so the child's layout requests are still seen there, and
      // place() takes the child along.
      if (host_) host_->removeEventFilter(this);
      host_ = parentWidget();
      if (host_) host_->installEventFilter(this);
      place();
      break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ZOrderChange:
      place();
      break;
    default:
      break;
  }
  return done;
}

bool LuxSlot::eventFilter(QObject* watched, QEvent* e) {
  // A child's new size hint reaches its parent (our host) as a layout request.
  if (watched == host_ && e->type() == QEvent::LayoutRequest) mirror();
  return QWidget::eventFilter(watched, e);
}

// ---- levitate -----------------------------------------------------------------------------------

LuxLevitate::LuxLevitate(QWidget* child, qint64 index, double amplitude, QWidget* parent)
    : LuxSlot(child, parent), amplitude_(0.0) {
  // The driver must exist before setAmplitude(), whose placement reads its value through lift().
  motion_ = new AnimDriver(this, periodFor(index), AnimDriver::Mode::Reverse);
  motion_->onTick([this]() { place(); });
  motion_->start(phaseFor(index));
  setAmplitude(amplitude);
}

int LuxLevitate::periodFor(qint64 index) {
  // C++ remainders keep the sign: index -1 gives -1, then 4, hence 4520 ms.
  const qint64 m = ((index % 5) + 5) % 5;
  return 3000 + int(m) * 380;
}

double LuxLevitate::phaseFor(qint64 index) {
  // Index 3 gives 1.11 and so 0.11; index -1 gives -0.37 and so 0.63, since floor rounds
  // downwards.
  const double x = double(index) * 0.37;
  const double f = x - std::floor(x);
  return f >= 1.0 ? 0.0 : f;
}

void LuxLevitate::setAmplitude(double amplitude) {
  // NaN or infinity would have no usable rounding to pixels, so it counts as no movement.
  amplitude_ = std::isfinite(amplitude) ? amplitude : 0.0;
  place();
}

double LuxLevitate::rise() const { return amplitude_ * curves::apply(curves::easeInOut(), motion_->value()); }

// Rounding to whole pixels lets place() skip the geometry change on ticks that move less than a
// pixel: 2.4 and 2.3 both lift by 2.
int LuxLevitate::lift() const { return int(std::lround(rise())); }

// ---- fading slot --------------------------------------------------------------------------------

LuxFadingSlot::~LuxFadingSlot() { delete frame_.data(); }

// Needs a living child, which the caller checks.
void LuxFadingSlot::openFrame(QWidget* parent) {
  // The frame reaches as far as the child's own effect paints (a shadow), so the fade cuts none of it.
  frameMargins_ = effectOverflow(child_);
  frame_ = new QWidget(parent ? parent : this);
  frame_->setAttribute(Qt::WA_NoSystemBackground);
  auto* lay = new QVBoxLayout(frame_);
  lay->setContentsMargins(frameMargins_);
  lay->setSpacing(0);
  lay->addWidget(child_);
  // The effect sits on the frame because a widget holds only one, and setting it on the child
  // would delete the child's own.
  effect_ = new QGraphicsOpacityEffect(frame_);
  effect_->setOpacity(0.0);
  frame_->setGraphicsEffect(effect_);
}

void LuxFadingSlot::closeFrame() {
  if (!frame_) return;
  QWidget* frame = frame_;
  // Cleared before place() runs, so that placed() returns the child and the margins are zero.
  frame_ = nullptr;
  effect_ = nullptr;
  frameMargins_ = {};
  // The child must leave the frame before the delete, which would otherwise destroy it too.
  if (child_) child_->setParent(frame->parentWidget());
  delete frame;
  place();
}

void LuxFadingSlot::setFrameOpacity(double opacity) {
  if (effect_) effect_->setOpacity(opacity);
}

QWidget* LuxFadingSlot::placed() const { return frame_ ? frame_.data() : child_.data(); }

// ---- fade ---------------------------------------------------------------------------------------

LuxFade::LuxFade(QWidget* child, int index, QWidget* parent) : LuxFade(child, index, nullptr, {}, parent) {}

LuxFade::LuxFade(QWidget* child, int index, Entrances* shown, const QString& key, QWidget* parent)
    : LuxFadingSlot(child, parent) {
  // Without a memory the entrance always plays.
  entered_ = !shown || shown->firstShowing(key);
  if (child_ && entered_) openFrame(parent);
  tween_ = new AnimDriver(this, durationFor(index), AnimDriver::Mode::Once);
  tween_->onTick([this]() { setFrameOpacity(opacity()); });
  // Both callbacks are set before start(), so even a run that ends at once closes the frame.
  tween_->onFinished([this]() { finish(); });
  if (framed()) tween_->start(0.0);
  place();
}

// Index 2 takes 500 ms; 9 is clamped to 6 and takes 740 ms.
int LuxFade::durationFor(int index) { return 380 + 60 * std::clamp(index, 0, 6); }

double LuxFade::opacity() const {
  // Without a frame the tween may never have started, so its value is not consulted.
  if (!framed()) return 1.0;
  return curves::apply(curves::easeOut(), tween_->value());
}

// Faded in: the child stands beside the slot itself again, drawn directly.
void LuxFade::finish() { closeFrame(); }
