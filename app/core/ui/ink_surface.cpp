/*
 * Turns pointer and key events into one-shot animations whose current values are painted as
 * translucent ink. The event handlers only record state and start the drivers; paintInk() works
 * out the frame from that state, so a subclass calls it from its own painting. Mouse and keyboard
 * both end in tap(), which emits the signal before running the callback.
 */
#include "ink_surface.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <cmath>

#include "anim_driver.h"
#include "curves.h"
#include "paint.h"

QPainterPath InkSurface::inkShape() const {
  QPainterPath p;
  p.addRect(QRectF(rect()));
  return p;
}

InkSurface::InkSurface(QWidget* parent)
    : QWidget(parent),
      hover_(new AnimDriver(this, 200, AnimDriver::Mode::Once)),
      ripple_(new AnimDriver(this, 300, AnimDriver::Mode::Once)),
      fade_(new AnimDriver(this, 200, AnimDriver::Mode::Once)) {
  setAttribute(Qt::WA_Hover);
  setFocusPolicy(Qt::TabFocus);
  setCursor(Qt::PointingHandCursor);
}

void InkSurface::setHover(bool on) {
  if (hovered_ == on) return;
  hovered_ = on;
  // Start from wherever the highlight is now, so a quick in-and-out does not jump.
  hoverFrom_ = hoverLevel();
  // Set only after hoverLevel() was read, which needs the old target. Leaving at level 0.6 stores
  // 0.6 and 0, so a driver value of 0.5 gives 0.3.
  hoverTo_ = on ? 1.0 : 0.0;
  hover_->start();
}

double InkSurface::hoverLevel() const { return hoverFrom_ + (hoverTo_ - hoverFrom_) * hover_->value(); }

void InkSurface::enterEvent(QEnterEvent* e) {
  setHover(true);
  QWidget::enterEvent(e);
}

void InkSurface::leaveEvent(QEvent* e) {
  setHover(false);
  QWidget::leaveEvent(e);
}

void InkSurface::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !inkShape().contains(e->position())) {
    e->ignore();
    return;
  }
  pressed_ = true;
  rippleAt_ = e->position();
  fade_->stop();
  fade_->setValue(0);
  ripple_->start();
  update();
}

void InkSurface::mouseReleaseEvent(QMouseEvent* e) {
  if (!pressed_ || e->button() != Qt::LeftButton) return;
  pressed_ = false;
  fade_->start();
  // Qt sends the release here even when the pointer has left: the ink still fades, but no tap
  // follows.
  if (rect().contains(e->position().toPoint())) tap();
}

void InkSurface::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
    rippleAt_ = rect().center();
    ripple_->start();
    fade_->start();
    tap();
    return;
  }
  QWidget::keyPressEvent(e);
}

void InkSurface::tap() {
  // The handler may close what holds this surface: touch nothing after it.
  QPointer<InkSurface> self(this);
  emit tapped();
  if (self && onTap_) {
    // A copy, so the callable outlives its own call even if it deletes this surface or replaces
    // onTap_.
    auto fn = onTap_;
    fn();
  }
}

void InkSurface::paintInk(QPainter& p, const QColor& ink) {
  const double h = hoverLevel();
  // pressed_ keeps the ripple painted while the button is held after its growth has ended.
  const bool rippling = pressed_ || ripple_->isRunning() || fade_->isRunning();
  if (h <= 0 && !rippling) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QPainterPath shape = inkShape();
  p.setClipPath(shape);
  p.setPen(Qt::NoPen);
  if (h > 0) p.fillPath(shape, withAlphaPct(ink, 4 * h));
  if (rippling) {
    const QRectF r = shape.boundingRect();
    // The farthest corner sets the full radius, so the ink covers the whole shape. Pressed at a
    // corner of 80 by 60 bounds, far is 100 and the radius grows from 30 to 100.
    double far = 0;
    for (const QPointF c : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
      far = std::max(far, std::hypot(c.x() - rippleAt_.x(), c.y() - rippleAt_.y()));
    const double grow = curves::apply(curves::easeOut(), ripple_->value());
    const double radius = far * (0.3 + 0.7 * grow);
    const double fade = pressed_ ? 0.0 : fade_->value();
    p.setBrush(withAlphaPct(ink, 12 * (1.0 - fade)));
    p.drawEllipse(rippleAt_, radius, radius);
  }
  p.restore();
}
