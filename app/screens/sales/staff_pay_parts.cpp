#include "staff_pay_parts.h"

#include <QLabel>
#include <QWidget>

QLabel* salesNamed(QLabel* l, const char* name) {
  l->setObjectName(QString::fromLatin1(name));
  return l;
}
