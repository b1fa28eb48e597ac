#include "widgets/busy_layer.h"

#include <QPainter>
#include <QVBoxLayout>

#include "core/ui/busy_arc.h"
#include "core/ui/layouts.h"
#include "core/ui/paint.h"

BusyLayer::BusyLayer(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("busyLayer"));
  arcBox_ = new QVBoxLayout(this);
  hide();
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
