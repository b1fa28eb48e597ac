#include "gold_tap.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "core/ui/paint.h"
#include "palette.h"

namespace crm_lux {

LuxTapWidget::LuxTapWidget(QWidget* parent) : PaintedWidget(parent) {}

void LuxTapWidget::setOnTap(std::function<void()> onTap) {
  onTap_ = std::move(onTap);
  setCursor(onTap_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
  setAttribute(Qt::WA_Hover, bool(onTap_));
  update();
}

void LuxTapWidget::paintInk(QPainter& p, const QPainterPath& shape) const {
  if (!onTap_ || !(pressed_ || hovered_)) return;
  const QColor ink = Lux::now().ink();
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(shape, withAlphaPct(ink, pressed_ ? 10 : 4));
  p.restore();
}

void LuxTapWidget::fire() {
  // The tap may rebuild the console and delete this widget: touch nothing after it.
  auto fn = onTap_;
  if (fn) fn();
}

void LuxTapWidget::mousePressEvent(QMouseEvent* e) {
  if (!onTap_ || e->button() != Qt::LeftButton || !tapHits(e->position().toPoint())) {
    QWidget::mousePressEvent(e);
    return;
  }
  e->accept();
  if (tapOnPress_) {
    fire();
    return;
  }
  pressed_ = true;
  update();
}

void LuxTapWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (!pressed_ || e->button() != Qt::LeftButton) {
    QWidget::mouseReleaseEvent(e);
    return;
  }
  pressed_ = false;
  update();
  e->accept();
  if (rect().contains(e->position().toPoint())) fire();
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
