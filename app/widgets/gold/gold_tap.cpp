/*
 * Gives a painted widget a tap and a translucent ink that answers hover and press. The mouse and
 * hover handlers only keep state and ask for a repaint; a subclass shows the ink by calling
 * paintInk from its own paint, at the depth where it should lie.
 */
#include "gold_tap.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

#include "core/ui/paint.h"
#include "palette.h"

namespace crm_lux {

LuxTapWidget::LuxTapWidget(QWidget* parent) : TapOn<PaintedWidget>(parent) {}

void LuxTapWidget::setOnTap(std::function<void()> onTap) {
  TapOn<PaintedWidget>::setOnTap(std::move(onTap));
  // An empty function takes the hand and the hover tracking away again, so this works for removing
  // a tap too.
  setCursor(hasTap() ? Qt::PointingHandCursor : Qt::ArrowCursor);
  setAttribute(Qt::WA_Hover, hasTap());
  update();
}

void LuxTapWidget::paintInk(QPainter& p, const QPainterPath& shape) const {
  if (!hasTap() || !(isPressed() || hovered_)) return;
  const QColor ink = Lux::now().ink();
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // A press outranks hover: under a held button the stronger 10 is used, not 4.
  p.fillPath(shape, withAlphaPct(ink, isPressed() ? 10 : 4));
  p.restore();
}

void LuxTapWidget::paintInk(QPainter& p, double radius) const {
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), radius, radius);
  paintInk(p, shape);
}

void LuxTapWidget::mousePressEvent(QMouseEvent* e) {
  TapOn<PaintedWidget>::mousePressEvent(e);
  if (isPressed()) update();
}

void LuxTapWidget::mouseReleaseEvent(QMouseEvent* e) {
  // Before the tap: it may delete this widget.
  if (isPressed()) update();
  TapOn<PaintedWidget>::mouseReleaseEvent(e);
}

void LuxTapWidget::enterEvent(QEnterEvent* e) {
  hovered_ = true;
  update();
  PaintedWidget::enterEvent(e);
}

void LuxTapWidget::leaveEvent(QEvent* e) {
  hovered_ = false;
  update();
  PaintedWidget::leaveEvent(e);
}

}  // namespace crm_lux
