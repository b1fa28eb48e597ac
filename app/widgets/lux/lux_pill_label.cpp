/*
 * Paints a pill with fully round ends and then lets QLabel draw its text over it.
 */
#include "widgets/lux/lux_pill_label.h"

#include <QPainter>
#include <QPen>
#include <utility>

LuxPillLabel::LuxPillLabel(const QString& text, LuxPillLook look, QWidget* parent)
    : QLabel(text, parent), look_(std::move(look)) {
  setTextFormat(Qt::PlainText);
  setFont(look_.font);
  setContentsMargins(look_.padding);
  setStyleSheet(QStringLiteral("color: white"));
  setAttribute(Qt::WA_TranslucentBackground);
}

void LuxPillLabel::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QRectF box(rect());
  if (look_.edge.isValid()) {
    box.adjust(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(look_.edge, 1));
  } else {
    p.setPen(Qt::NoPen);
  }
  // An empty fill function gives an empty brush, so only the edge, if valid, is drawn.
  p.setBrush(look_.fill ? look_.fill(box) : QBrush());
  p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
  // QLabel opens its own painter on this widget, and a device can have only one active at a time.
  p.end();
  QLabel::paintEvent(e);
}
