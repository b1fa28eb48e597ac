/*
 * Paints the small charts in two layers: painter structs draw one frame from plain numbers and a
 * size, and widgets hold the data plus a LuxTween whose value they read in paintEvent(). For the
 * sparkline and the donut that value is the share drawn, aiming at 1; for the ring and the gauge
 * it is the figure itself on a scale of 0 to 100. Arc and centre text therefore come from the same
 * number in a frame. The look is read with Lux::now() while painting and is not stored in the
 * widgets.
 */
#include "charts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "core/bn_text.h"
#include "core/ui/curves.h"
#include "core/ui/paint.h"
#include "kit_metrics.h"
#include "gold_paint.h"
#include "gold_tween.h"

namespace crm_lux {

namespace {

// The child is optional, so null is accepted. What is left of the box is halved: a child 40 wide
// in a ring 92 wide starts at x = 26.
void centreChild(QWidget* child, const QSize& box) {
  if (!child) return;
  // As a layout would size it: its hint within its own limits, and within the box.
  const QSize s =
      child->sizeHint().expandedTo(child->minimumSize()).boundedTo(child->maximumSize()).boundedTo(box);
  child->setGeometry((box.width() - s.width()) / 2, (box.height() - s.height()) / 2, s.width(), s.height());
}

// A disc blurred like a soft glow.
void glowDisc(QPainter& p, QPointF c, double r, const QColor& color, double sigma) {
  QPainterPath path;
  path.addEllipse(c, r, r);
  paintBlurredPath(p, path, color, sigma);
}

void disc(QPainter& p, QPointF c, double r, const QColor& color) {
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawEllipse(c, r, r);
}

QPen strokePen(const QBrush& brush, double width, Qt::PenCapStyle cap) {
  QPen pen(brush, width);
  pen.setCapStyle(cap);
  return pen;
}

}  // namespace

// Built once and shared by reference. The last control value, 1.275, lies above 1 and carries the
// curve past its target before it settles.
const QEasingCurve& luxEaseOutBack() {
  static const QEasingCurve c = curves::cubic(0.175, 0.885, 0.32, 1.275);
  return c;
}

// ---- painters ----

void SparkPainter::paint(QPainter& p, QSizeF size) const {
  const QList<QPointF> pts = sparkPoints(values, size);
  if (pts.size() < 2) return;
  const double w = size.width();
  const double h = size.height();
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The whole shape is computed for each frame and only the clip grows, so the line keeps its form
  // while it is drawn in: at progress 0.5 and a width of 120, the left 60 pixels show.
  p.setClipRect(QRectF(0, 0, w * std::clamp(progress, 0.0, 1.0), h));
  const QPainterPath curve = sparkCurve(pts);
  QPainterPath area = curve;
  // The points run from x = 0 to x = w, so the two bottom corners turn the line into a closed
  // area.
  area.lineTo(w, h);
  area.lineTo(0, h);
  area.closeSubpath();
  QLinearGradient fill(0, 0, 0, h);
  fill.setColorAt(0, withAlphaPct(color, 35));
  fill.setColorAt(1, withAlphaPct(color, 0));
  p.fillPath(area, fill);
  p.setBrush(Qt::NoBrush);
  p.setPen(strokePen(color, 1.8, Qt::RoundCap));
  p.drawPath(curve);
  // The end dot sits at the right edge, so it waits until the clip has nearly arrived there.
  if (progress > 0.98) disc(p, pts.last(), 2.6, color);
  p.restore();
}

bool SparkPainter::shouldRepaint(const SparkPainter& old) const {
  // "Another list object": a shared copy of the same list is the same object.
  return progress != old.progress || values.constData() != old.values.constData();
}

void RingPainter::paint(QPainter& p, QSizeF size) const {
  const double s = stroke;
  // A pen straddles its path, so the circle is drawn in by half a stroke: at size 92 and stroke 7
  // its diameter is 85 and the outer edge just meets the canvas.
  const QRectF rect = QRectF(QPointF(0, 0), size).adjusted(s / 2, s / 2, -s / 2, -s / 2);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(Qt::NoBrush);
  p.setPen(strokePen(track, s, Qt::FlatCap));
  p.drawEllipse(rect);
  // Written as a negation so that NaN ends here too, with only the track drawn.
  if (!(fraction > 0)) {
    p.restore();
    return;
  }
  const double f = std::min(fraction, 1.0);
  // The ramp spans −π/2 to 3π/2, turned back a quarter: it brightens clockwise from 12 o'clock and
  // holds full colour from 9 o'clock on, so a full ring shows no seam and no dim last quarter.
  const QConicalGradient grad = sweepGradient(rect.center(), {{0.0, withAlphaPct(color, 45)}, {1.0, color}},
                                              -kLuxPi / 2, 3 * kLuxPi / 2, -kLuxPi / 2);
  p.setPen(strokePen(grad, s, Qt::RoundCap));
  p.drawPath(clockwiseArc(rect, -kLuxPi / 2, 2 * kLuxPi * f));
  const QPointF e = ringEndPoint(f, size, s);
  glowDisc(p, e, 0.9 * s, withAlphaPct(color, 35), 4);
  // With a radius of 0.42 strokes the dot stays inside the round cap: 2.94 against 3.5 for a
  // stroke of 7.
  disc(p, e, 0.42 * s, withAlphaPct(Qt::white, 90));
  p.restore();
}

bool RingPainter::shouldRepaint(const RingPainter& old) const {
  return fraction != old.fraction || color != old.color;
}

void GaugePainter::paint(QPainter& p, QSizeF size) const {
  const GaugeFrame fr = gaugeFrame(size);
  // The radius is half the width less 14, so a canvas 28 wide or narrower has no arc to draw.
  if (!(fr.radius > 0)) return;
  const double f = std::clamp(std::isfinite(fraction) ? fraction : 0.0, 0.0, 1.0);
  const QRectF rect(fr.centre.x() - fr.radius, fr.centre.y() - fr.radius, 2 * fr.radius, 2 * fr.radius);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(Qt::NoBrush);
  p.setPen(strokePen(lux.line(), 14, Qt::RoundCap));
  p.drawPath(clockwiseArc(rect, kLuxPi, kLuxPi));
  if (f > 0) {
    // Red at 9 o'clock to green at 3 o'clock over the top; the lower half holds the end colours
    // (green, then red up to 9 o'clock) so the round caps keep their own end's colour.
    const QGradientStops stops = {{0.0, lux.red()},   {1.0 / 6, lux.amber()}, {2.0 / 6, lux.gold()},
                                  {0.5, lux.green()}, {0.75, lux.green()},    {0.7501, lux.red()},
                                  {1.0, lux.red()}};
    p.setPen(strokePen(sweepGradient(fr.centre, stops, 0, 2 * kLuxPi, kLuxPi), 14, Qt::RoundCap));
    p.drawPath(clockwiseArc(rect, kLuxPi, kLuxPi * f));
  }
  p.setPen(strokePen(withAlphaPct(lux.muted(), 50), 1.2, Qt::FlatCap));
  for (int i = 0; i <= 10; ++i) {
    // Eleven ticks stand 18 degrees apart over the half turn; those at 0, 5 and 10 are the long
    // ones.
    const double a = kLuxPi + i * kLuxPi / 10;
    const double len = (i % 5 == 0) ? 9 : 5;
    p.drawLine(luxPolar(fr.centre, fr.radius - 14, a), luxPolar(fr.centre, fr.radius - 14 - len, a));
  }
  // Uses the same clamped f as the value arc, so the knob sits on the arc's end; drawn last, it
  // lies over the arc.
  const QPointF knob = gaugeKnob(f, size);
  glowDisc(p, knob, 11, withAlphaPct(lux.gold(), 45), 6);
  disc(p, knob, 5, Qt::white);
  p.restore();
}

bool GaugePainter::shouldRepaint(const GaugePainter& old) const { return fraction != old.fraction; }

void DonutPainter::paint(QPainter& p, QSizeF size) const {
  if (colors.isEmpty()) return;  // nothing to paint segments with
  const QRectF rect = QRectF(QPointF(0, 0), size).adjusted(8, 8, -8, -8);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(Qt::NoBrush);
  p.setPen(strokePen(track, 16, Qt::FlatCap));
  p.drawEllipse(rect);
  for (const DonutSegment& seg : donutSegments(values, int(colors.size()), progress)) {
    // A share narrower than its gaps has sweep 0 but has still taken its place on the circle; it
    // is just not drawn.
    if (seg.sweep <= 0) continue;
    // colorIndex was taken modulo the number of colours, so it stays in range when there are more
    // values than colours.
    p.setPen(strokePen(colors[seg.colorIndex], 16, Qt::FlatCap));
    p.drawPath(clockwiseArc(rect, seg.start, seg.sweep));
  }
  p.restore();
}

bool DonutPainter::shouldRepaint(const DonutPainter& old) const { return progress != old.progress; }

// ---- LuxSpark ----

LuxSpark::LuxSpark(const QList<double>& values, const QColor& color, QWidget* parent)
    : PaintedWidget(parent),
      values_(values),
      color_(color),
      progress_(new LuxTween(this, 1400, curves::easeInOutCubic(), 1.0)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Replaces the data and leaves the tween alone: once the draw-in has ended, the new line shows
// whole at the next paint.
void LuxSpark::setValues(const QList<double>& values) {
  values_ = values;
  update();
}

void LuxSpark::setColor(const QColor& color) {
  color_ = color;
  update();
}

double LuxSpark::progress() const { return progress_->value(); }

void LuxSpark::paintEvent(QPaintEvent*) {
  QPainter p(this);
  SparkPainter{values_, orGold(color_, Lux::now()), progress()}.paint(p, size());
}

// ---- LuxRing ----

LuxRing::LuxRing(double percent, double size, const QColor& color, QWidget* child, double stroke,
                 QWidget* parent)
    : PaintedWidget(parent),
      size_(std::max(0.0, size)),
      color_(color),
      child_(child),
      stroke_(std::max(0.0, stroke)),
      value_(nullptr) {
  // NaN would slip through the comparisons of the clamp, so anything that is not finite becomes 0
  // first.
  const double target = std::isfinite(percent) ? std::clamp(percent, 0.0, 100.0) : 0.0;
  value_ = new LuxTween(this, 1500, curves::easeOutCubic(), target);
  const int side = int(std::ceil(size_));
  setFixedSize(side, side);
  // As its QObject parent the ring now owns the child and deletes it; resizeEvent() places it in
  // the middle.
  if (child_) child_->setParent(this);
}

void LuxRing::setPercent(double percent) {
  value_->setTarget(std::isfinite(percent) ? std::clamp(percent, 0.0, 100.0) : 0.0);
}

void LuxRing::setColor(const QColor& color) {
  color_ = color;
  update();
}

double LuxRing::shownValue() const { return value_->value(); }

// Rounds the moving value and not the target, so the figure counts along with the arc.
QString LuxRing::centreText() const { return toBn(qint64(std::round(shownValue()))) + u'%'; }

QSize LuxRing::sizeHint() const {
  const int side = int(std::ceil(size_));
  return {side, side};
}

void LuxRing::resizeEvent(QResizeEvent*) { centreChild(child_, size()); }

void LuxRing::paintEvent(QPaintEvent*) {
  const Lux lux = Lux::now();
  QPainter p(this);
  // Drawing keeps the exact size_ while the widget is rounded up to whole pixels: 92.5 is drawn
  // inside a widget 93 wide.
  const QSizeF box(size_, size_);
  const double v = shownValue();
  RingPainter{v / 100.0, orGold(color_, lux), lux.line(), stroke_}.paint(p, box);
  if (child_) return;
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setFont(luxFont(0.22 * size_, 900));
  p.setPen(lux.ink());
  p.drawText(QRectF(QPointF(0, 0), box), Qt::AlignCenter, centreText());
}

// ---- LuxGauge ----

LuxGauge::LuxGauge(std::optional<int> score, const QString& label, double size, QWidget* parent)
    : PaintedWidget(parent),
      score_(score),
      label_(label),
      size_(std::max(0.0, size)),
      value_(new LuxTween(this, 1800, luxEaseOutBack(), std::clamp(score.value_or(0), 0, 100))) {
  // sizeHint() reads size_, which the initialiser list has already set.
  setFixedSize(sizeHint());
}

void LuxGauge::setScore(std::optional<int> score) {
  score_ = score;
  // Without a score the arc runs to 0, while figureText() turns to the dash at once because it
  // looks at score_.
  value_->setTarget(std::clamp(score.value_or(0), 0, 100));
  update();
}

void LuxGauge::setLabel(const QString& label) {
  label_ = label;
  update();
}

double LuxGauge::shownValue() const { return value_->value(); }

QString LuxGauge::figureText() const {
  if (!score_) return QStringLiteral("—");
  // Not clamped, so the figure may read a little past the target while the curve overshoots;
  // paintEvent() holds the arc to 0..100.
  return toBn(qint64(std::round(shownValue())));
}

QSize LuxGauge::sizeHint() const { return {int(std::ceil(size_)), int(std::ceil(0.62 * size_))}; }

void LuxGauge::paintEvent(QPaintEvent*) {
  const Lux lux = Lux::now();
  QPainter p(this);
  const QSizeF box(size_, 0.62 * size_);
  const double v = shownValue();
  GaugePainter{std::clamp(v, 0.0, 100.0) / 100.0, lux}.paint(p, box);

  // The figure and the label in a column whose point 77.5 % down sits 77.5 % down the box.
  p.setRenderHint(QPainter::TextAntialiasing);
  const double figSize = 0.17 * size_;
  const QFont figFont = luxFont(figSize, 900);
  const QFont labelFont = luxFont(12, 800);
  const QFontMetricsF fm(figFont, this);
  const QFontMetricsF lm(labelFont, this);
  const double labelH = lm.ascent() + lm.descent();
  const double colH = figSize + 4 + labelH;
  // At size 230 the box is 142.6 high; with a label line of 17 the column is 39.1 + 4 + 17 = 60.1,
  // which puts its top at about 63.9.
  const double top = (box.height() - colH) * 0.775;
  // Line height 1.0: the font's ascent and descent squeezed into the font size.
  const double figBaseline = top + figSize * fm.ascent() / std::max(1e-6, fm.ascent() + fm.descent());
  const QString fig = figureText();
  p.setFont(figFont);
  p.setPen(lux.ink());
  p.drawText(QPointF((box.width() - fm.horizontalAdvance(fig)) / 2, figBaseline), fig);
  // Line breaks become spaces first, since the label is drawn as one line on one baseline and
  // shortened to the box width.
  const QString label = lm.elidedText(QString(label_).replace(u'\n', u' '), Qt::ElideRight, box.width());
  p.setFont(labelFont);
  p.setPen(lux.goldText());
  p.drawText(QPointF((box.width() - lm.horizontalAdvance(label)) / 2, top + figSize + 4 + lm.ascent()),
             label);
}

// ---- LuxDonut ----

LuxDonut::LuxDonut(const QList<double>& values, const QList<QColor>& colors, double size, QWidget* center,
                   QWidget* parent)
    : PaintedWidget(parent),
      values_(values),
      colors_(colors),
      size_(std::max(0.0, size)),
      center_(center),
      progress_(new LuxTween(this, 1600, curves::easeOutCubic(), 1.0)) {
  const int side = int(std::ceil(size_));
  setFixedSize(side, side);
  if (center_) center_->setParent(this);
}

void LuxDonut::setValues(const QList<double>& values) {
  values_ = values;
  update();
}

void LuxDonut::setColors(const QList<QColor>& colors) {
  colors_ = colors;
  update();
}

double LuxDonut::progress() const { return progress_->value(); }

QSize LuxDonut::sizeHint() const {
  const int side = int(std::ceil(size_));
  return {side, side};
}

void LuxDonut::resizeEvent(QResizeEvent*) { centreChild(center_, size()); }

void LuxDonut::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // progress() stretches the segments together from 12 o'clock: at 0.5 they fill half a turn with
  // their proportions already right.
  DonutPainter{values_, colors_, progress(), Lux::now().line()}.paint(p, QSizeF(size_, size_));
}

}  // namespace crm_lux
