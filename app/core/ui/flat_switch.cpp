/*
 * Draws a capsule track and then its knob from a look asked at each paint, while the widget's size
 * stays as first read.
 */
#include "flat_switch.h"

#include <QPainter>
#include <QRectF>

FlatSwitch::FlatSwitch(LookFn look, QWidget* parent)
    : QAbstractButton(parent), look_(std::move(look)), size_(look_().size) {
  setCheckable(true);
  setCursor(Qt::PointingHandCursor);
  setFixedSize(size_);
}

FlatSwitch::FlatSwitch(const SwitchLook& look, QWidget* parent)
    : FlatSwitch([look]() { return look; }, parent) {}

void FlatSwitch::paintEvent(QPaintEvent*) {
  const SwitchLook look = look_();
  const bool on = shownOn();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).marginsRemoved(look.inset);
  p.setPen(Qt::NoPen);
  p.setBrush(on ? look.on : look.off);
  p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  // At the default size and inset the track is 44 by 24, so the knob is 18 wide and starts at x 4
  // when off, 24 when on.
  const double d = r.height() - 6;
  const double x = on ? r.right() - 3 - d : r.left() + 3;
  p.setBrush(look.knob);
  p.drawEllipse(QRectF(x, r.top() + 3, d, d));
}
