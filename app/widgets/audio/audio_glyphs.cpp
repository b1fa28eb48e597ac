/*
 * Paints the audio marks in fractions of the given box, so that they scale to any size, and wraps
 * two of the painters' uses in widgets. AudioGlyph calls the painter function it was given.
 * SoundBars passes its driver's value as a phase to paintSoundBars, which asks soundBarFraction
 * for each bar's height. Each painter saves and restores the QPainter, so a caller's pen and brush
 * survive.
 */
#include "audio_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "core/ui/paint.h"

void paintEbookGlyph(QPainter& p, const QSizeF& box, const QColor& color) {
  const double w = box.width(), h = box.height();
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  // The two pages mirror each other about the middle, and the inner edges at 0.48 and 0.52 of the
  // width leave a narrow gap as the spine.
  QPainterPath left(QPointF(0.48 * w, 0.26 * h));
  left.quadTo(0.30 * w, 0.14 * h, 0.06 * w, 0.20 * h);
  left.lineTo(0.06 * w, 0.80 * h);
  left.quadTo(0.30 * w, 0.74 * h, 0.48 * w, 0.86 * h);
  left.closeSubpath();
  p.setBrush(color);
  p.drawPath(left);
  QPainterPath right(QPointF(0.52 * w, 0.26 * h));
  right.quadTo(0.70 * w, 0.14 * h, 0.94 * w, 0.20 * h);
  right.lineTo(0.94 * w, 0.80 * h);
  right.quadTo(0.70 * w, 0.74 * h, 0.52 * w, 0.86 * h);
  right.closeSubpath();
  p.setBrush(withOpacity(color, 0.82));
  p.drawPath(right);
  QPen stroke(withAlphaPct(argb(0xFF3B2A9E), 55), 0.05 * h, Qt::SolidLine, Qt::RoundCap);
  p.setPen(stroke);
  for (int k = 0; k < 2; ++k) {
    // Text lines at 0.42 and 0.58 of the height, each dipping by 0.02 towards the spine.
    const double y = (0.42 + 0.16 * k) * h;
    p.drawLine(QPointF(0.16 * w, y), QPointF(0.38 * w, y + 0.02 * h));
    p.drawLine(QPointF(0.62 * w, y + 0.02 * h), QPointF(0.84 * w, y));
  }
  p.restore();
}

void paintHeadphoneGlyph(QPainter& p, const QSizeF& box, const QColor& color) {
  const double w = box.width(), h = box.height();
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The band: up the left side, over the top in a half circle, down the right side.
  QPainterPath band(QPointF(0.14 * w, 0.62 * h));
  band.lineTo(0.14 * w, 0.50 * h);
  // This radius makes the half circle span 0.14 to 0.86 of the width, so in a square box it meets
  // both straight sides at mid-height. The negative sweep runs clockwise from the left, over the
  // top.
  const double r = 0.36 * w;
  band.arcTo(QRectF(0.5 * w - r, 0.5 * h - r, 2 * r, 2 * r), 180, -180);
  band.lineTo(0.86 * w, 0.62 * h);
  p.setPen(QPen(color, 0.11 * w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(band);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  // The ear cups start at 0.55 of the height and so cover the band's ends at 0.62.
  const double cw = 0.25 * w, ch = 0.36 * h, cr = 0.08 * w;
  p.drawRoundedRect(QRectF(0.06 * w, 0.55 * h, cw, ch), cr, cr);
  p.drawRoundedRect(QRectF(0.69 * w, 0.55 * h, cw, ch), cr, cr);
  p.restore();
}

// While playing, each bar follows a triangle wave between 0.3 and 1, shifted by its own offset so
// that the bars don't move together. Bar 0 at phase 0.25 gives tri = 0.5 and a height of 0.65. The
// wave is equal at phase 0 and 1, so a repeat shows no jump.
double soundBarFraction(int i, double phase) {
  static constexpr double kRest[4] = {0.45, 0.75, 0.55, 0.35};
  static constexpr double kOffset[4] = {0.0, 0.33, 0.66, 0.15};
  if (i < 0 || i > 3) return 0;
  if (phase < 0) return kRest[i];
  const double m = std::fmod(kOffset[i] + phase, 1.0);
  const double tri = m < 0.5 ? 2 * m : 2 * (1 - m);
  return 0.3 + 0.7 * tri;
}

void paintSoundBars(QPainter& p, const QSizeF& box, const QColor& color, double phase) {
  const double w = box.width(), h = box.height();
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(color, 0.14 * w, Qt::SolidLine, Qt::RoundCap));
  for (int i = 0; i < 4; ++i) {
    const double x = (0.14 + 0.24 * i) * w;
    const double v = soundBarFraction(i, phase);
    // Bars grow up from 0.95 of the height: a fraction of 1 reaches 0.05, and 0.3 stops at 0.75.
    p.drawLine(QPointF(x, h - v * h + 0.05 * h), QPointF(x, 0.95 * h));
  }
  p.restore();
}

// ---- widgets ----

AudioGlyph::AudioGlyph(Painter paint, double size, const QColor& color, QWidget* parent)
    : QWidget(parent), paint_(paint), size_(size), color_(color) {
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(sizeHint());
}

void AudioGlyph::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  update();
}

QSize AudioGlyph::sizeHint() const { return {int(std::ceil(size_)), int(std::ceil(size_))}; }

void AudioGlyph::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paint_(p, QSizeF(size_, size_), color_);
}

// playing_ starts false, and setPlaying then sets the real state and makes the driver if it is
// needed.
SoundBars::SoundBars(bool playing, const QColor& color, double size, QWidget* parent)
    : PaintedWidget(parent), playing_(false), color_(color), size_(size) {
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(sizeHint());
  setPlaying(playing);
}

void SoundBars::setPlaying(bool playing) {
  playing_ = playing;
  if (playing) {
    if (!a_) {
      a_ = driver(kPeriodMs, AnimDriver::Mode::Repeat);
      a_->start();
    } else if (!a_->isRunning()) {
      // Starting from peek() lets the bars go on from the driver's present value instead of from
      // the beginning.
      a_->start(a_->peek());
    }
  } else if (a_ && a_->isRunning()) {
    a_->stop();
  }
  update();
}

void SoundBars::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  update();
}

// A stopped driver still exists, so playing_ is tested too; the negative value selects the resting
// heights.
double SoundBars::phase() const { return playing_ && a_ ? a_->value() : -1.0; }

QSize SoundBars::sizeHint() const { return {int(std::ceil(size_)), int(std::ceil(size_))}; }

void SoundBars::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintSoundBars(p, QSizeF(size_, size_), color_, phase());
}
