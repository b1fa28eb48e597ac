/*
 * Builds small widget trees and takes them down again. The builders return a widget whose layout
 * or scroll settings are already in place, leaving the caller to add content. Teardown meets in
 * retireWidget, which clearLayout calls for each item it takes out.
 */
#include "layouts.h"

#include <QBoxLayout>
#include <QLayout>
#include <QPalette>
#include <QScrollArea>
#include <QWidget>

QWidget* centredBox(QWidget* item, QMargins margins) {
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(margins);
  row->addStretch(1);
  row->addWidget(item);
  row->addStretch(1);
  return box;
}

QWidget* layoutBox(QBoxLayout** out, bool vertical, int spacing, QMargins margins) {
  auto* w = new QWidget;
  w->setAttribute(Qt::WA_TranslucentBackground);
  QBoxLayout* lay = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(w)) : new QHBoxLayout(w);
  lay->setContentsMargins(margins);
  lay->setSpacing(spacing);
  *out = lay;
  return w;
}

QScrollArea* seeThroughScroll(const QString& sheet, QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }") + sheet);
  scroll->viewport()->setAutoFillBackground(false);
  return scroll;
}

void fillGround(QWidget* w, const QColor& colour) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, colour);
  w->setPalette(pal);
  w->setAutoFillBackground(true);
}

void retireWidget(QWidget* w) {
  if (!w) return;
  w->hide();
  w->setParent(nullptr);
  w->deleteLater();
}

void clearLayout(QLayout* layout) {
  if (!layout) return;
  // Taking an item moves the rest down, so index 0 is right on every pass and null ends the loop.
  // The taken item belongs to this function, hence the delete below.
  while (QLayoutItem* item = layout->takeAt(0)) {
    retireWidget(item->widget());
    // A nested layout is its own item, so it must be emptied before the delete destroys it.
    if (QLayout* inner = item->layout()) clearLayout(inner);
    delete item;
  }
}
