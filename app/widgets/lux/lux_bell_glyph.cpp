/*
 * Paints a bell in a two-colour gradient and lets it ring. A loop made at the widget's first show
 * calls follow(), which turns the loop's position into a swing through bellSwing() and asks for a
 * paint when the bell has changed; paintEvent then draws it tilted by that swing.
 */
#include "lux_bell_glyph.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "core/ui/paint.h"

QLinearGradient luxBellGradient(const QRectF& box, bool dark) {
  QLinearGradient g(box.topLeft(), box.bottomRight());
  g.setColorAt(0, argb(dark ? 0xFFE6DCFF : 0xFF5B4BFF));
  g.setColorAt(1, argb(dark ? 0xFFFFB3CB : 0xFFF0457E));
  return g;
}

void BellPainter::paint(QPainter& p, const QRectF& box) const {
  if (box.isEmpty()) return;
  const double w = box.width();
  const double h = box.height();
  // Maps fractions of the box to points, so the shape scales with it.
  auto at = [&](double x, double y) { return QPointF(box.left() + x * w, box.top() + y * h); };
  const QLinearGradient grad = luxBellGradient(box, dark);

  QPainterPath body;
  body.moveTo(at(0.5, 0.14));
  body.cubicTo(at(0.3, 0.14), at(0.22, 0.3), at(0.22, 0.46));
  body.lineTo(at(0.22, 0.62));
  body.quadTo(at(0.22, 0.7), at(0.12, 0.76));
  body.lineTo(at(0.88, 0.76));
  body.quadTo(at(0.78, 0.7), at(0.78, 0.62));
  body.lineTo(at(0.78, 0.46));
  body.cubicTo(at(0.78, 0.3), at(0.7, 0.14), at(0.5, 0.14));
  body.closeSubpath();

  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  if (active) {
    p.setPen(Qt::NoPen);
    p.setOpacity(0.25);
    p.setBrush(grad);
    p.drawPath(body);
    p.setOpacity(1);
  }
  const QPen pen(QBrush(grad), 0.085 * w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawPath(body);
  p.drawLine(at(0.24, 0.6), at(0.76, 0.6));
  p.setPen(Qt::NoPen);
  p.setBrush(grad);
  p.drawEllipse(at(0.5, 0.09), 0.06 * w, 0.06 * w);
  // The clapper shifts sideways with the swing, on top of the whole bell's tilt: at w 24 and swing
  // 0.32 it moves about 4.6 px left.
  p.drawEllipse(at(0.5, 0.88) + QPointF(-0.6 * w * swing, 0), 0.09 * w, 0.09 * w);
  p.restore();
}

void paintSwungBell(QPainter& p, const QRectF& box, const BellPainter& bell) {
  // The bell turns about a point near its top, as if hung there. The swing is in radians and
  // rotate() takes degrees: 0.32 becomes about 18.3.
  const QPointF pivot(box.center().x(), box.top() + 0.075 * box.height());
  p.save();
  p.translate(pivot);
  p.rotate(bell.swing * 180.0 / M_PI);
  p.translate(-pivot);
  bell.paint(p, box);
  p.restore();
}

// Rings in the first quarter of the period and rests for the remainder. The sine makes three full
// swings while (1 - u) fades them to 0. At t 0.0625, u is 0.25 and the sine -1, so an amplitude of
// 0.32 gives -0.24.
double bellSwing(double t, double amplitude) {
  if (t < 0 || t >= 0.25) return 0;
  const double u = t / 0.25;
  return std::sin(u * 6 * M_PI) * (1 - u) * amplitude;
}

LuxBellGlyph::LuxBellGlyph(const LuxColors& palette, double size, bool ringing, QWidget* parent)
    : QWidget(parent), size_(size), ringing_(ringing) {
  bell_.dark = palette.isDark;
  bell_.active = true;
  const int side = int(std::ceil(size));
  setFixedSize(side, side);
}

LuxLoop* LuxBellGlyph::loop() {
  if (!loop_) loop_ = new LuxLoop(this, kPeriodMs, [this]() { follow(); });
  return loop_;
}

void LuxBellGlyph::showEvent(QShowEvent*) { loop(); }

void LuxBellGlyph::setLuxPalette(const LuxColors& palette) {
  if (palette.isDark == bell_.dark) return;
  bell_.dark = palette.isDark;
  update();
}

void LuxBellGlyph::setRinging(bool ringing) {
  ringing_ = ringing;
  follow();
}

void LuxBellGlyph::follow() {
  BellPainter next = bell_;
  // Upright when not ringing, and also before the first show, when there is no loop yet and
  // setRinging() may already be called.
  next.swing = ringing_ && loop_ ? bellSwing(loop_->t(), 0.32) : 0.0;
  if (!next.shouldRepaint(bell_)) return;
  bell_ = next;
  update();
}

QSize LuxBellGlyph::sizeHint() const { return size(); }

void LuxBellGlyph::paintEvent(QPaintEvent*) {
  ++paints_;
  QPainter p(this);
  paintSwungBell(p, QRectF(0, 0, size_, size_), bell_);
}
