#include "back_arrow.h"

#include <QPainter>

#include "core/ui/icon.h"
#include "core/ui/paint.h"

BackArrowButton::BackArrowButton(const QColor& colour, QWidget* parent)
    : QAbstractButton(parent), colour_(colour) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  setObjectName(QStringLiteral("backArrow"));
  setFixedSize(40, 40);
}

void BackArrowButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (underMouse() || isDown()) {
    p.setPen(Qt::NoPen);
    p.setBrush(withAlphaPct(colour_, isDown() ? 16 : 8));
    p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
  }
  drawIcon(p, rect(), QStringLiteral("arrow_back"), colour_, 24);
}
