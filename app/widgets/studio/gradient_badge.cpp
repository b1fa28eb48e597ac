/*
 * Paints a fixed-size gradient disc and centres a white icon on it, sized once in the constructor.
 */
#include "widgets/studio/gradient_badge.h"

#include <QPainter>

#include "core/ui/icon.h"
#include "widgets/studio/studio_ui.h"

StudioGradientBadge::StudioGradientBadge(const QString& icon, int size, double iconShare, QWidget* parent)
    : QWidget(parent), icon_(icon), iconSize_(size * iconShare) {
  setFixedSize(size, size);
}

void StudioGradientBadge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(studio::gradient(rect()));
  p.drawEllipse(QRectF(rect()));
  // A 40-pixel badge with a share of 0.5 draws a 20-pixel icon, 10 pixels from each side.
  const double s = iconSize_;
  drawIcon(p, QRectF((width() - s) / 2, (height() - s) / 2, s, s), icon_, Qt::white, s);
}
