#include "widgets/busy_layer.h"

#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/ui/busy_arc.h"
#include "core/ui/layouts.h"
#include "core/ui/paint.h"

BusyLayer::BusyLayer(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("busyLayer"));
  setFocusPolicy(Qt::StrongFocus);
  arcBox_ = new QVBoxLayout(this);
  hide();
}

void BusyLayer::showEvent(QShowEvent*) {
  QWidget* had = window()->focusWidget();
  // Shown again with its page (uncovered), it keeps the place it came from.
  if (!standing_ && had != this)
    before_ = had && parentWidget() && parentWidget()->isAncestorOf(had) ? had : nullptr;
  standing_ = true;
  if (had != this) setFocus(Qt::OtherFocusReason);
}

void BusyLayer::hideEvent(QHideEvent*) {
  // Hidden with its page (a page pushed on top): it still stands and keeps what it holds.
  if (!isHidden()) return;
  standing_ = false;
  const QPointer<QWidget> back = std::exchange(before_, nullptr);
  if (window()->focusWidget() != this) return;
  if (back && back->isVisible() && back->isEnabled())
    back->setFocus(Qt::OtherFocusReason);
  else
    clearFocus();
}

void BusyLayer::setColour(const QColor& accent) {
  clearLayout(arcBox_);
  auto* arc = new BusyArc(accent, 3, 36);
  arc->setObjectName(QStringLiteral("busyRing"));
  arcBox_->addWidget(arc, 0, Qt::AlignCenter);
}

void BusyLayer::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), withAlphaPct(Qt::black, 26));
}
