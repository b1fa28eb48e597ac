#include "layouts.h"

#include <QLayout>
#include <QWidget>

void retireWidget(QWidget* w) {
  if (!w) return;
  w->hide();
  w->setParent(nullptr);
  w->deleteLater();
}

void clearLayout(QLayout* layout) {
  if (!layout) return;
  while (QLayoutItem* item = layout->takeAt(0)) {
    retireWidget(item->widget());
    if (QLayout* inner = item->layout()) clearLayout(inner);
    delete item;
  }
}
