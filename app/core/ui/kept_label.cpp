#include "core/ui/kept_label.h"

#include <QPainter>
#include <QStyle>

bool KeptLabel::drawsPlainText() const {
  // An empty text is no text label (a picture), and draws nothing as one.
  const QString& t = text();
  return !t.isEmpty() && textFormat() == Qt::PlainText && isEnabled() && !buddy() &&
         layoutDirection() == Qt::LeftToRight && !t.isRightToLeft() &&
         !(textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)) &&
         (indent() == 0 || (indent() < 0 && frameWidth() == 0));
}

void KeptLabel::paintEvent(QPaintEvent* e) {
  if (!drawsPlainText()) {
    QLabel::paintEvent(e);
    return;
  }
  // QLabel's own paint of a plain text: the frame, then the text in the contents less the margin,
  // in the foreground role's brush, through QStyle::drawItemText's drawText.
  QPainter p(this);
  drawFrame(&p);
  const int m = margin();
  const QRect r = contentsRect().adjusted(m, m, -m, -m);
  // Left to right, drawText reads an absolute alignment as the plain one.
  int flags = QStyle::visualAlignment(Qt::LeftToRight, alignment()) & ~Qt::AlignAbsolute;
  if (wordWrap()) flags |= Qt::TextWordWrap;
  p.setPen(QPen(palette().brush(foregroundRole()), p.pen().widthF()));
  line_.draw(p, QRectF(r), flags, text());
}
