#include "wheel_forward.h"

#include <QVBoxLayout>

WheelForward::WheelForward(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(child);
}
