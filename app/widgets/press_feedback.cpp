/*
 * Stacks a see-through layer over a child widget, so that a click anywhere on the child is caught,
 * dimmed and turned into a tap. The layer passes press and release to the wrapper, which restarts
 * one animation between two opacity values. The layer's paint reads the current value back and
 * lays on as much backdrop colour as is missing from full opacity. Size questions are answered
 * from the child within its limits.
 */
#include "press_feedback.h"

#include <QHelpEvent>
#include <algorithm>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "core/ui/anim_driver.h"

namespace {
// The deepest shown widget under pos (in w's coordinates) that has a tooltip, checking children
// from the top of the stack down.
QString tooltipAt(QWidget* w, const QPoint& pos) {
  const auto kids = w->children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    auto* c = qobject_cast<QWidget*>(*it);
    if (!c || !c->isVisible() || !c->geometry().contains(pos)) continue;
    // Each level works in its own coordinates: for a child at (10, 5) the point (30, 20) becomes
    // (20, 15).
    const QString inner = tooltipAt(c, pos - c->pos());
    if (!inner.isEmpty()) return inner;
    if (!c->toolTip().isEmpty()) return c->toolTip();
  }
  return {};
}
}  // namespace

class PressLayer : public QWidget {
 public:
  explicit PressLayer(PressFeedback* owner) : QWidget(owner), owner_(owner) {
    setCursor(Qt::PointingHandCursor);
    setObjectName(QStringLiteral("pressLayer"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const double dim = 1.0 - owner_->opacity();
    if (dim <= 0) return;
    QColor c = owner_->backdrop_;
    c.setAlphaF(std::clamp(dim, 0.0, 1.0));
    QPainter p(this);
    p.fillRect(rect(), c);
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return e->ignore();
    owner_->setPressed(true);
    e->accept();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton || !owner_->pressed_) return e->ignore();
    const bool inside = rect().contains(e->position().toPoint());
    owner_->setPressed(false);
    e->accept();
    // The tap comes last, after the pressed state is cleared, so no member is read once the
    // callback has run. A release outside only cancels.
    if (inside) owner_->tap();
  }
  bool event(QEvent* e) override {
    if (e->type() == QEvent::ToolTip && owner_->child_) {
      auto* he = static_cast<QHelpEvent*>(e);
      QWidget* child = owner_->child_;
      const QString tip = tooltipAt(child, he->pos() - child->pos());
      if (tip.isEmpty())
        QToolTip::hideText();
      else
        QToolTip::showText(he->globalPos(), tip, this);
      return true;
    }
    return QWidget::event(e);
  }

 private:
  PressFeedback* owner_;
};

PressFeedback::PressFeedback(QWidget* child, std::function<void()> onTap, const QColor& backdrop,
                             QWidget* parent)
    : QWidget(parent), child_(child), onTap_(std::move(onTap)), backdrop_(backdrop) {
  child->setParent(this);
  layer_ = new PressLayer(this);
  anim_ = new AnimDriver(layer_, kDurationMs, AnimDriver::Mode::Once);
  setSizePolicy(child->sizePolicy());
  layer_->raise();
}

double PressFeedback::opacity() const { return from_ + (to_ - from_) * anim_->value(); }

void PressFeedback::setPressed(bool on) {
  if (pressed_ == on) return;
  pressed_ = on;
  // The start must be taken before to_ changes, because opacity() mixes both ends. A release
  // halfway through the press, at 0.91, thus heads back from 0.91 without a jump to 0.82.
  from_ = opacity();
  to_ = on ? kPressedOpacity : 1.0;
  anim_->start();
  layer_->update();
}

void PressFeedback::tap() {
  if (onTap_) onTap_();
}

void PressFeedback::resizeEvent(QResizeEvent*) {
  if (child_) child_->setGeometry(rect());
  layer_->setGeometry(rect());
  // The layer has to stay above the child, or the child would get the mouse first.
  layer_->raise();
}

// The child's own size limits (a fixed height, say) hold over what its content asks: the wrapper
// is laid out in the child's place, and a layout reads only the wrapper's hints.
QSize PressFeedback::sizeHint() const {
  // child_ clears itself when the child is destroyed; the invalid size then states no preference.
  if (!child_) return {};
  return child_->sizeHint().expandedTo(child_->minimumSize()).boundedTo(child_->maximumSize());
}
QSize PressFeedback::minimumSizeHint() const {
  if (!child_) return {};
  return child_->minimumSizeHint().expandedTo(child_->minimumSize()).boundedTo(child_->maximumSize());
}
bool PressFeedback::hasHeightForWidth() const { return child_ && child_->hasHeightForWidth(); }
int PressFeedback::heightForWidth(int w) const {
  if (!child_) return -1;
  const int h = child_->heightForWidth(w);
  // A negative height means the child has no answer for this width, so it is passed on unclamped.
  if (h < 0) return h;
  return std::clamp(h, child_->minimumHeight(), child_->maximumHeight());
}
