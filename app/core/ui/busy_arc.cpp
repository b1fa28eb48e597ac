/*
 * Draws an arc whose start angle follows a repeating animation. The constructors reduce their
 * arguments to one style and start the driver at once; each paint then reads its value as the part
 * of a turn gone by. The helpers preset a short arc or centre one in a box.
 */
#include "busy_arc.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/ui/anim_driver.h"
#include "core/ui/paint_fx.h"

BusyArc::BusyArc(const BusyArcStyle& style, QWidget* parent)
    : QWidget(parent),
      style_(style),
      spin_(new AnimDriver(this, std::max(1, style.periodMs), AnimDriver::Mode::Repeat)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setObjectName(QStringLiteral("busyArc"));
  spin_->start();
}

namespace {
BusyArcStyle plainBusyArc(const QColor& colour, double stroke, double diameter) {
  BusyArcStyle s;
  s.colour = colour;
  s.stroke = stroke;
  s.diameter = diameter;
  return s;
}
}  // namespace

BusyArc::BusyArc(const QColor& colour, double stroke, double diameter, QWidget* parent)
    : BusyArc(plainBusyArc(colour, stroke, diameter), parent) {}

// The box has no parent yet, so the caller must place it; the layout makes the arc its child.
QWidget* busyBox(BusyArc* arc, const QString& name, std::optional<QMargins> margins, bool middle) {
  auto* box = new QWidget;
  box->setObjectName(name);
  auto* l = new QVBoxLayout(box);
  if (margins) l->setContentsMargins(*margins);
  if (middle) l->addStretch(1);
  l->addWidget(arc, 0, Qt::AlignCenter);
  if (middle) l->addStretch(1);
  return box;
}

BusyArc* shortBusyArc(const QColor& colour, int size, double stroke, QWidget* parent) {
  // The centre line stays at least 2 px from each side: size 20 gives 15 with a stroke of 2.5, and
  // 16 with a stroke of 1.
  auto* arc = new BusyArc({.colour = colour,
                           .stroke = stroke,
                           .diameter = size - 2 * std::max(2.0, stroke),
                           .sweep = 100.0 / 360,
                           .periodMs = 1000,
                           .roundCap = true},
                          parent);
  arc->setFixedSize(size, size);
  return arc;
}

double BusyArc::turn() const { return spin_->value(); }

QSize BusyArc::sizeHint() const {
  // Half the stroke lies outside the centre line on each side, so the defaults ask for 36 + 2.5,
  // rounded up to 39.
  const int d = int(std::ceil((style_.diameter > 0 ? style_.diameter : 36) + style_.stroke));
  return {d, d};
}

void BusyArc::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  double d = std::min(width(), height()) - style_.stroke;
  // A set diameter still shrinks in a smaller widget, so the stroke is not cut off.
  if (style_.diameter > 0) d = std::min(d, style_.diameter);
  if (d <= 0) return;
  const QRectF box(QPointF(width() / 2.0 - d / 2, height() / 2.0 - d / 2), QSizeF(d, d));
  QPen pen(style_.colour, style_.stroke);
  pen.setCapStyle(style_.roundCap ? Qt::RoundCap : Qt::SquareCap);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  // With motion off the arc stands still where it starts.
  p.drawPath(clockwiseArc(box, -M_PI / 2 + turn() * 2 * M_PI, std::clamp(style_.sweep, 0.0, 1.0) * 2 * M_PI));
}
