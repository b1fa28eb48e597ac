#include "core/ui/sheet_surface.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

void paintSheetFace(QWidget* sheet, const QColor& fill, double radius) {
  QPainter p(sheet);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  QPainterPath path;
  path.addRoundedRect(QRectF(sheet->rect()).adjusted(0, 0, 0, 28), radius, radius);
  p.drawPath(path);
}
