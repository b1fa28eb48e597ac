/*
 * Paints either a progress ring for a fraction fixed at construction or a 100-degree arc that
 * turns once a second. Only the turning form creates and starts a driver, and painting the ring
 * returns before asking for one.
 */
#include "audio_spinner.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "core/ui/anim_driver.h"
#include "core/ui/paint.h"

AudioSpinner::AudioSpinner(const QColor& colour, double size, double stroke, std::optional<double> fraction,
                           QWidget* parent)
    : PaintedWidget(parent), colour_(colour), size_(size), stroke_(stroke), fraction_(fraction) {
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(sizeHint());
  if (!fraction_) driver(1000, AnimDriver::Mode::Repeat)->start();
}

QSize AudioSpinner::sizeHint() const { return {int(std::ceil(size_)), int(std::ceil(size_))}; }

void AudioSpinner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Half the stroke is taken off the radius so that the line's outer edge stays within the size.
  const double r = (size_ - stroke_) / 2;
  const QRectF box(size_ / 2 - r, size_ / 2 - r, 2 * r, 2 * r);
  if (fraction_) {
    p.setPen(QPen(withAlphaPct(colour_, 22), stroke_));
    p.drawEllipse(box);
    const double f = std::clamp(*fraction_, 0.0, 1.0);
    p.setPen(QPen(colour_, stroke_, Qt::SolidLine, Qt::RoundCap));
    // Qt counts sixteenths of a degree, anticlockwise from 3 o'clock, so 0.25 sweeps -1440, a
    // clockwise quarter. Zero is skipped because the round cap would leave a dot.
    if (f > 0) p.drawArc(box, 90 * 16, -int(std::lround(f * 360 * 16)));
    return;
  }
  const double t = driver()->value();
  p.setPen(QPen(colour_, stroke_, Qt::SolidLine, Qt::RoundCap));
  p.drawArc(box, int(std::lround((90 - t * 360) * 16)), -100 * 16);
}
