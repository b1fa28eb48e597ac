/*
 * Fills a sheet's widget with an antialiased shape that is rounded at the top only.
 */
#include "core/ui/sheet_surface.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include "core/ui/paint_fx.h"

void paintSheetFace(QWidget* sheet, const QColor& fill, double radius) {
  QPainter p(sheet);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  QPainterPath path;
  // The extra 28 px push the lower arcs below the widget, where painting is cut off; this holds
  // for a radius up to 28.
  path.addRoundedRect(QRectF(sheet->rect()).adjusted(0, 0, 0, 28), radius, radius);
  p.drawPath(path);
}

void paintSheetTop(QWidget* sheet, const QColor& fill, double radius, double pastRight) {
  QPainter p(sheet);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(sheetTopPath(QRectF(sheet->rect()).adjusted(0, 0, pastRight, 0), radius), fill);
}
