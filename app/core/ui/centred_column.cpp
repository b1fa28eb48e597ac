/*
 * Has centredRow place a new widget in host, then returns that widget's layout for the caller to
 * fill.
 */
#include "core/ui/centred_column.h"

#include <QVBoxLayout>
#include <QWidget>

#include "core/ui/max_width_column.h"

QVBoxLayout* centredColumn(QWidget* host, int maxWidth) {
  auto* column = new QWidget;
  centredRow(column, maxWidth, {}, {}, host);
  auto* col = new QVBoxLayout(column);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  return col;
}
