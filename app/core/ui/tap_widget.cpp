#include "tap_widget.h"

#include <QMouseEvent>

TapWidget::TapWidget(std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), onTap_(std::move(onTap)) {}

int TapWidget::itemAt(const QMouseEvent* e) const {
  return onTap_ && rect().contains(e->position().toPoint()) ? 0 : -1;
}

void TapWidget::mousePressEvent(QMouseEvent* e) {
  pick_.press(e, itemAt(e));
  if (pick_.pressed() < 0) {
    QWidget::mousePressEvent(e);
    return;
  }
  e->accept();
}

void TapWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (pick_.release(e, itemAt(e)) < 0) {
    QWidget::mouseReleaseEvent(e);
    return;
  }
  e->accept();
  // The tap may rebuild the page and delete this widget: touch nothing after it.
  const auto fn = onTap_;
  fn();
}
