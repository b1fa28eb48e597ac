/*
 * Runs the subclass's arrange() at the current width for both layout triggers, a resize and a
 * child's LayoutRequest.
 */
#include "core/ui/arranged_box.h"

#include <QEvent>
#include <QSizePolicy>

ArrangedBox::ArrangedBox(const QList<QWidget*>& children, QWidget* parent) : QWidget(parent) {
  for (QWidget* c : children) {
    if (!c) continue;
    c->setParent(this);
    children_ << c;
  }
  QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
  sp.setHeightForWidth(true);
  setSizePolicy(sp);
}

void ArrangedBox::resizeEvent(QResizeEvent*) { arrange(width(), true); }

bool ArrangedBox::event(QEvent* e) {
  if (e->type() == QEvent::LayoutRequest) {
    // A child's new size can change the height this width takes, so the parent layout must ask
    // again.
    updateGeometry();
    arrange(width(), true);
  }
  return QWidget::event(e);
}
