#include "onboarding_art_aurora.h"

#include <QPainter>
#include <QRadialGradient>
#include <cmath>

#include "core/ui/anim_driver.h"
#include "core/ui/motion.h"
#include "core/ui/paint.h"
#include "onboarding_art.h"

namespace onboarding::art {

AuroraPalette auroraPalette(int slide) {
  static const std::array<AuroraPalette, 4> kPalettes = {{
      {argb(0xFFF7B39E), argb(0xFFE9A7C0)},
      {argb(0xFFF3D592), argb(0xFFF2B7A2)},
      {argb(0xFFBFD7EE), argb(0xFFF2C1B4)},
      {argb(0xFFF3D592), argb(0xFFE6A9BE)},
  }};
  return kPalettes[size_t(((slide % 4) + 4) % 4)];
}

std::array<AuroraBlob, 3> auroraBlobs(double t, QSizeF box, const AuroraPalette& palette,
                                      double radiusWidth) {
  const double th = kTwoPi * t;
  const double w = box.width(), h = box.height();
  return {{
      {QPointF((0.85 + 0.06 * std::sin(th)) * w, (0.18 + 0.04 * std::cos(th)) * h), 0.62 * radiusWidth,
       palette.c1},
      {QPointF((0.10 + 0.07 * std::cos(0.8 * th)) * w, (0.42 + 0.05 * std::sin(th)) * h), 0.58 * radiusWidth,
       palette.c2},
      {QPointF((0.60 + 0.05 * std::sin(th + 1.6)) * w, (0.86 + 0.03 * std::cos(th)) * h), 0.5 * radiusWidth,
       palette.c1},
  }};
}

void paintAurora(QPainter& p, QSizeF box, const std::array<AuroraBlob, 3>& blobs) {
  QLinearGradient wash(0, 0, 0, box.height());
  wash.setColorAt(0, argb(0xFFFDF9F6));
  wash.setColorAt(1, argb(0xFFFAEEE8));
  p.fillRect(QRectF(QPointF(0, 0), box), wash);
  p.setPen(Qt::NoPen);
  for (const AuroraBlob& b : blobs) {
    if (b.radius <= 0) continue;
    QRadialGradient g(b.centre, b.radius);
    g.setColorAt(0, withAlphaPct(b.color, 55));
    g.setColorAt(1, withAlphaPct(b.color, 0));
    p.setBrush(g);
    p.drawEllipse(b.centre, b.radius, b.radius);
  }
}

// ---------------------------------------------------------------------------------------------

Aurora::Aurora(AnimDriver* t, int slide, QWidget* parent)
    : QWidget(parent), t_(t), glide_(new AnimDriver(this, kBlendMs, AnimDriver::Mode::Once)), slide_(slide) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_OpaquePaintEvent);
  from_ = to_ = auroraPalette(slide);
  glide_->setValue(1.0);
  if (t_) t_->watch(this, [this]() { refresh(); });
}

std::array<AuroraBlob, 3> Aurora::shownBlobs() const {
  const double t = (!t_ || MotionSettings::animationsOff()) ? 0.0 : t_->peek() - std::floor(t_->peek());
  auto blobs = auroraBlobs(t, size(), shownPalette(), shownRadiusWidth());
  for (AuroraBlob& b : blobs) {
    // 55 % at the centre to nothing at the rim: one level every radius / (0.55 × 255) pixels.
    const double step = std::max(1.0, std::floor(b.radius / (0.55 * 255)));
    b.centre = QPointF(step * std::round(b.centre.x() / step), step * std::round(b.centre.y() / step));
  }
  return blobs;
}

void Aurora::refresh() {
  QByteArray key = QByteArray::number(blend(), 'f', 4);
  for (const AuroraBlob& b : shownBlobs())
    key += ' ' + QByteArray::number(b.centre.x()) + ',' + QByteArray::number(b.centre.y());
  if (key == paintedKey_) return;
  paintedKey_ = key;
  update();
}

double Aurora::blend() const {
  if (MotionSettings::animationsOff()) return 1.0;
  return std::clamp(glide_->value(), 0.0, 1.0);
}

AuroraPalette Aurora::shownPalette() const {
  const double b = blend();
  return {lerpColor(from_.c1, to_.c1, b), lerpColor(from_.c2, to_.c2, b)};
}

double Aurora::shownRadiusWidth() const { return fromW_ + (toW_ - fromW_) * blend(); }

void Aurora::glideTo(const AuroraPalette& palette, double width) {
  // The glide starts from what is on screen, so a change during a glide does not jump.
  from_ = shownPalette();
  fromW_ = shownRadiusWidth();
  to_ = palette;
  toW_ = width;
  glide_->start();
  update();
}

void Aurora::setSlide(int slide) {
  if (slide == slide_) return;
  slide_ = slide;
  glideTo(auroraPalette(slide), toW_);
}

void Aurora::resizeEvent(QResizeEvent*) {
  if (toW_ <= 0) {
    // The first size is taken as it is: nothing grows from zero.
    fromW_ = toW_ = width();
    return;
  }
  if (width() != toW_) glideTo(to_, width());
}

void Aurora::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QSizeF box = size();
  paintAurora(p, box, shownBlobs());
}

}  // namespace onboarding::art
