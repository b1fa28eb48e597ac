/*
 * Builds bare container widgets without a parent, so the caller must place or delete them.
 */
#include "core/ui/holders.h"

#include <QVBoxLayout>
#include <QWidget>

QWidget* clearBox() {
  auto* w = new QWidget;
  w->setAttribute(Qt::WA_TranslucentBackground);
  return w;
}

QWidget* columnOf(const QList<QWidget*>& items, int spacing, bool clear) {
  QWidget* box = clear ? clearBox() : new QWidget;
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(spacing);
  // addWidget() makes box the parent of each item, so the items are deleted with it.
  for (QWidget* w : items)
    if (w) col->addWidget(w);
  return box;
}

QWidget* clearGap(int height) {
  QWidget* w = clearBox();
  w->setFixedHeight(height);
  return w;
}
