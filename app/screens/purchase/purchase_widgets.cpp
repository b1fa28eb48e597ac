/*
 * Supplies small layout pieces for the purchase pages and two widgets that animate themselves: a
 * looping loading line and a wrapper whose child can be dragged left and dismissed. The wrapper
 * watches its child's mouse events through an event filter and turns them into one offset, from
 * which both the child's position and the painted underlay follow. On release a one-shot animation
 * carries that offset back to 0 or on to the full width, and the dismiss callback is queued after
 * the second case.
 */
#include "screens/purchase/purchase_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "core/ui/layouts.h"
#include "core/ui/max_width_column.h"
#include "core/ui/page_guard.h"
#include "core/ui/anim_driver.h"
#include "core/ui/curves.h"
#include "core/ui/icon.h"
#include "core/ui/navigator.h"
#include "widgets/lux/lux_kit.h"

namespace purchase {

QWidget* topBar(const LuxColors& colors, const QString& title, std::function<void()> onBack,
                QWidget* trailing) {
  QBoxLayout* row = nullptr;
  auto* bar = layoutBox(&row, false, 12, QMargins(16, 10, 16, 8));
  LuxIconButtonOptions o;
  o.tooltip = QStringLiteral("ফিরে যান");
  o.size = 42;
  auto* back = new LuxIconButton(colors, QStringLiteral("arrow_back"), std::move(onBack), o);
  back->setObjectName(QStringLiteral("backButton"));
  row->addWidget(back);
  auto* t = colourLabel(title, luxSerif(colors.text(), 20, {.weight = 800}).font(), colors.text());
  t->setObjectName(QStringLiteral("pageTitle"));
  // The stretch gives the title all spare width, which pushes the trailing widget to the right
  // edge.
  row->addWidget(t, 1);
  if (trailing) row->addWidget(trailing);
  return bar;
}

QWidget* safePaymentMark(const LuxColors& colors) {
  QBoxLayout* row = nullptr;
  auto* w = layoutBox(&row, false, 4);
  row->addWidget(new Icon(QStringLiteral("lock"), 16, colors.green()));
  row->addWidget(colourLabel(QStringLiteral("নিরাপদ পেমেন্ট"), luxTextFont(12, 700), colors.green()));
  return w;
}

QWidget* column(QWidget* child, int maxWidth) {
  return new MaxWidthColumn(child, maxWidth,
                            {.policy = {QSizePolicy::Expanding, QSizePolicy::Preferred},
                             .translucent = true,
                             .followChild = true,
                             .childMinimumWidth = true});
}

}  // namespace purchase

// ---- loading line ---------------------------------------------------------------------------------

PurchaseLoadingLine::PurchaseLoadingLine(const QColor& colour, QWidget* parent)
    : QWidget(parent), colour_(colour) {
  setFixedHeight(3);
  setAttribute(Qt::WA_TranslucentBackground);
  run_ = new AnimDriver(this, 1200, AnimDriver::Mode::Repeat);
  run_->start();
}

void PurchaseLoadingLine::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), withAlphaPct(colour_, 18));
  const double t = run_->value();
  const double w = width() * 0.35;
  // Starts and ends fully outside the widget, so the jump at each repeat is not seen: at width 200
  // the bar is 70 wide and x runs from -70 to 200.
  const double x = -w + (width() + w) * t;
  p.fillRect(QRectF(x, 0, w, height()), colour_);
}

// ---- drag to remove -------------------------------------------------------------------------------

SwipeToRemove::SwipeToRemove(QWidget* child, std::function<void()> onDismiss, QWidget* parent)
    : QWidget(parent), child_(child), onDismiss_(std::move(onDismiss)) {
  setAttribute(Qt::WA_TranslucentBackground);
  child->setParent(this);
  // Presses land on the child, not on this wrapper. A control inside the child that accepts its
  // own press keeps it, so no drag starts there.
  child->installEventFilter(this);
  slide_ = new AnimDriver(this, 220, AnimDriver::Mode::Once);
  slide_->onTick([this]() {
    offset_ = from_ + (to_ - from_) * curves::apply(curves::easeOutCubic(), slide_->value());
    place();
  });
  slide_->onFinished([this]() {
    // Sets the exact target, whatever value the last tick produced.
    offset_ = to_;
    place();
    // Queued: the removal rebuilds the list this wrapper sits in.
    if (dismissed_ && onDismiss_) QMetaObject::invokeMethod(this, onDismiss_, Qt::QueuedConnection);
  });
}

QSize SwipeToRemove::sizeHint() const { return child_ ? child_->sizeHint() : QSize(); }
QSize SwipeToRemove::minimumSizeHint() const { return child_ ? child_->minimumSizeHint() : QSize(); }
bool SwipeToRemove::hasHeightForWidth() const { return child_ && child_->hasHeightForWidth(); }
int SwipeToRemove::heightForWidth(int w) const { return child_ ? child_->heightForWidth(w) : 0; }

void SwipeToRemove::resizeEvent(QResizeEvent*) { place(); }

void SwipeToRemove::place() {
  // Moves the child without resizing it, so its content does not reflow: an offset of 120.4 puts
  // it at x = -120.
  if (child_) child_->setGeometry(int(std::lround(-offset_)), 0, width(), height());
  update();
}

bool SwipeToRemove::eventFilter(QObject* o, QEvent* e) {
  // After a dismissal has begun, further mouse events no longer touch offset_ while the card
  // slides out.
  if (o != child_ || dismissed_) return QWidget::eventFilter(o, e);
  switch (e->type()) {
    case QEvent::MouseButtonPress: {
      auto* me = static_cast<QMouseEvent*>(e);
      if (me->button() == Qt::LeftButton) {
        pressed_ = true;
        dragging_ = false;
        // Global coordinates, because the child moves under the pointer and its local ones would
        // shift with it.
        startX_ = me->globalPosition().x();
      }
      break;
    }
    case QEvent::MouseMove: {
      if (!pressed_) break;
      auto* me = static_cast<QMouseEvent*>(e);
      const double dx = me->globalPosition().x() - startX_;
      // Only a drag towards the left moves the card.
      if (!dragging_ && dx < -kSlop) dragging_ = true;
      if (dragging_) {
        // A pointer going from 300 to 180 gives dx = -120 and offset 120. Moving back past the
        // start holds at 0.
        offset_ = std::clamp(-dx, 0.0, double(width()));
        place();
        return true;
      }
      break;
    }
    case QEvent::MouseButtonRelease: {
      if (!pressed_) break;
      pressed_ = false;
      if (!dragging_) break;
      dragging_ = false;
      // The card's own press ends away from it, so no tap fires.
      auto* me = static_cast<QMouseEvent*>(e);
      // The child saw the press, so it still needs a release to end its pressed state; this one
      // lies far outside it.
      QMouseEvent cancel(QEvent::MouseButtonRelease, QPointF(-10000, -10000), me->scenePosition(),
                         me->globalPosition(), me->button(), me->buttons(), me->modifiers());
      // Keeps the made-up release from passing through this filter again.
      child_->removeEventFilter(this);
      QCoreApplication::sendEvent(child_, &cancel);
      // The child's handler may have deleted it, hence the check on the guarded pointer.
      if (child_) child_->installEventFilter(this);
      // At a width of 400 the card goes from an offset of 160 on; below that it slides back.
      settle(offset_ >= width() * kDismissFraction);
      return true;
    }
    default:
      break;
  }
  return QWidget::eventFilter(o, e);
}

void SwipeToRemove::settle(bool dismiss) {
  // Set before the slide starts, since the event filter and the finish handler both read it.
  dismissed_ = dismiss;
  from_ = offset_;
  to_ = dismiss ? double(width()) : 0.0;
  slide_->start();
}

void SwipeToRemove::paintEvent(QPaintEvent*) {
  // At rest there is no underlay, or its red could show through a translucent child.
  if (offset_ <= 0.5) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0, 2, 0, -2);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(0xFFE5484D));
  p.drawRoundedRect(box, 20, 20);
  const QFont f = luxTextFont(13.5, 700);
  const QString text = QStringLiteral("সরানো হবে");
  const double tw = QFontMetricsF(f).horizontalAdvance(text);
  // Laid out from the right edge: with box.right() at 400 the icon box spans 356 to 378 and the
  // text ends 8 before it. The 2 extra pixels of text width leave room for rounding.
  const QRectF iconBox(box.right() - 22 - 22, box.top(), 22, box.height());
  drawIcon(p, iconBox, QStringLiteral("delete"), Qt::white, 20);
  p.setPen(Qt::white);
  p.setFont(f);
  p.drawText(QRectF(iconBox.left() - 8 - tw, box.top(), tw + 2, box.height()),
             Qt::AlignVCenter | Qt::AlignLeft, text);
}
