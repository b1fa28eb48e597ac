#include "onboarding_art_aurora.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

#include "core/ui/anim_driver.h"
#include "core/ui/motion.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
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
    paintRadialGlow(p, b.centre, b.radius, withAlphaPct(b.color, 55));
  }
}

QRegion auroraBlobReach(const AuroraBlob& b, const QRect& page) {
  if (b.radius <= 0) return {};
  // Six bands down the page, each a little wider than the disc's chord at the band's row nearest the
  // centre (the glow fades to nothing at its radius): every rectangle of a repaint is copied to the
  // screen on its own, so a few large ones cost less than many that hug the disc.
  const int kBand = std::max(8, (page.height() + 5) / 6);
  const double r = b.radius + 2;
  const int top = std::max(page.top(), int(std::floor(b.centre.y() - r)));
  const int bottom = std::min(page.bottom() + 1, int(std::ceil(b.centre.y() + r)));
  QRegion reach;
  for (int y = top; y < bottom; y += kBand) {
    const int y1 = std::min(bottom, y + kBand);
    const double dy = b.centre.y() < y ? y - b.centre.y() : b.centre.y() > y1 ? b.centre.y() - y1 : 0.0;
    if (dy >= r) continue;
    const double half = std::sqrt(r * r - dy * dy);
    const int x0 = int(std::floor(b.centre.x() - half)), x1 = int(std::ceil(b.centre.x() + half));
    reach += QRect(QPoint(x0, y), QPoint(x1, y1 - 1)) & page;
  }
  return reach;
}

QRegion auroraChange(const std::array<AuroraBlob, 3>& was, const std::array<AuroraBlob, 3>& is,
                     const QRect& page) {
  QRegion change;
  for (size_t i = 0; i < is.size(); ++i) {
    if (was[i].radius != is[i].radius || was[i].color != is[i].color) return QRegion(page);
    if (was[i].centre == is[i].centre) continue;
    change += auroraBlobReach(was[i], page);
    change += auroraBlobReach(is[i], page);
  }
  return change;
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

std::array<double, 3> auroraGrid(const std::array<AuroraBlob, 3>& blobs) {
  // What lies under a blob: the wash and the other blobs.
  const std::array<QColor, 5> unders = {argb(0xFFFDF9F6), argb(0xFFFAEEE8), blobs[0].color, blobs[1].color,
                                        blobs[2].color};
  std::array<double, 3> grid{};
  for (size_t i = 0; i < blobs.size(); ++i) {
    const AuroraBlob& b = blobs[i];
    // 55 % at the centre to nothing at the rim, over colours close to its own: a pixel changes by
    // one level every radius / (0.55 × the largest channel difference) pixels.
    int diff = 1;
    for (const QColor& under : unders)
      diff = std::max({diff, std::abs(b.color.red() - under.red()), std::abs(b.color.green() - under.green()),
                       std::abs(b.color.blue() - under.blue())});
    grid[i] = std::max(1.0, std::floor(2 * b.radius / (0.55 * diff)));
  }
  return grid;
}

int auroraDriftEvery(QSizeF box, const std::array<double, 3>& grid) {
  std::array<std::array<QPointF, 3>, kArtLoopSteps> at;
  for (int k = 0; k < kArtLoopSteps; ++k) {
    const auto blobs = auroraBlobs(double(k) / kArtLoopSteps, box, {}, 0);
    for (size_t i = 0; i < blobs.size(); ++i) at[size_t(k)][i] = blobs[i].centre;
  }
  for (int every = kArtLoopSteps; every > 1; --every) {
    if (kArtLoopSteps % every != 0) continue;
    bool holds = true;
    // (Not across the loop's end: one blob's drift does not close there, it jumps back anyway.)
    for (int k = 0; k < kArtLoopSteps && holds; ++k)
      for (int d = 1; d <= every && k + d < kArtLoopSteps && holds; ++d)
        for (size_t i = 0; i < grid.size() && holds; ++i) {
          const QPointF move = at[size_t(k + d)][i] - at[size_t(k)][i];
          holds = std::abs(move.x()) < grid[i] && std::abs(move.y()) < grid[i];
        }
    if (holds) return every;
  }
  return 1;
}

std::array<AuroraBlob, 3> Aurora::shownBlobs() const {
  auto blobs = auroraBlobs(0, size(), shownPalette(), shownRadiusWidth());
  const std::array<double, 3> grid = auroraGrid(blobs);
  if (driftFor_ != size() || driftGrid_ != grid) {
    driftEvery_ = auroraDriftEvery(size(), grid);
    driftFor_ = size();
    driftGrid_ = grid;
  }
  // All three blobs step together, on the slow art's steps (a jump then comes in the window update
  // of the illustration's own step), as seldom as their drift allows without any blob jumping two
  // grid points at once: each jump repaints the discs of those that moved and everything over
  // them, and one jump of three costs little more than a jump of one.
  const int every = driftEvery_;
  const double t =
      (!t_ || MotionSettings::animationsOff())
          ? 0.0
          : std::floor((t_->peek() - std::floor(t_->peek())) * kArtLoopSteps / every) * every / kArtLoopSteps;
  const auto moving = auroraBlobs(t, size(), shownPalette(), shownRadiusWidth());
  for (size_t i = 0; i < blobs.size(); ++i) {
    const double step = grid[i];
    blobs[i].centre = QPointF(step * std::round(moving[i].centre.x() / step),
                              step * std::round(moving[i].centre.y() / step));
  }
  return blobs;
}

void Aurora::refresh() {
  // A step of the drift repaints only the discs of the blobs that moved; a glide of colours or
  // radii changes the whole page.
  const auto blobs = shownBlobs();
  if (askedSize_ != size()) {
    update();
  } else {
    // One rectangle: every widget above it repaints under the repaint's clip, and a clip of many
    // rectangles sends their fills through Qt's slower, threaded paths.
    const QRect change = auroraChange(askedBlobs_, blobs, rect()).boundingRect();
    if (!change.isEmpty()) update(change);
  }
  askedBlobs_ = blobs;
  askedSize_ = size();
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

void Aurora::paintBlob(QPainter& p, size_t i, const AuroraBlob& b, qreal dpr) {
  if (b.radius <= 0) return;
  // A blob is drawn once into an image reaching as far as it can show while it drifts (its box
  // within the page and a margin past its travel), then copied wherever it stands. The image keeps
  // the centre's fraction of a device pixel, so the copy is the pixels the gradient would give.
  const QPointF dc = b.centre * dpr;
  const QPoint whole(int(std::floor(dc.x())), int(std::floor(dc.y())));
  const QPointF frac = dc - QPointF(whole);
  const QRect page(QPoint(0, 0), cache_.size());
  const double r = b.radius * dpr;
  const QRect needed = QRectF(dc.x() - r - 1, dc.y() - r - 1, 2 * r + 2, 2 * r + 2).toAlignedRect() & page;
  if (needed.isEmpty()) return;
  BlobSprite& s = blobSprites_[i];
  const bool fits = s.covered.translated(whole).contains(needed);
  if (!fits || s.radius != b.radius || s.color != b.color || s.frac != frac || s.dpr != dpr) {
    const int mx = int(std::ceil(0.1 * page.width())), my = int(std::ceil(0.1 * page.height()));
    const QRect covered = (QRectF(dc.x() - r - 1, dc.y() - r - 1, 2 * r + 2, 2 * r + 2).toAlignedRect() &
                           page.adjusted(-mx, -my, mx, my))
                              .translated(-whole);
    s.image = QImage(covered.size(), QImage::Format_ARGB32_Premultiplied);
    s.image.fill(Qt::transparent);
    {
      QPainter q(&s.image);
      q.setRenderHint(QPainter::Antialiasing);
      q.translate(-covered.topLeft());
      q.scale(dpr, dpr);
      paintRadialGlow(q, frac / dpr, b.radius, withAlphaPct(b.color, 55));
    }
    s.covered = covered;
    s.radius = b.radius;
    s.color = b.color;
    s.frac = frac;
    s.dpr = dpr;
  }
  p.save();
  p.resetTransform();
  p.scale(1 / dpr, 1 / dpr);
  p.drawImage(s.covered.topLeft() + whole, s.image);
  p.restore();
}

void Aurora::paintEvent(QPaintEvent* e) {
  // The whole picture is drawn once per blob position; the content above it repaints every tick
  // (the illustrations), and each of those repaints then copies the part under it.
  const auto blobs = shownBlobs();
  const qreal dpr = devicePixelRatioF();
  QByteArray key =
      QByteArray::number(width()) + 'x' + QByteArray::number(height()) + '@' + QByteArray::number(dpr);
  for (const AuroraBlob& b : blobs)
    key += ' ' + QByteArray::number(b.centre.x()) + ',' + QByteArray::number(b.centre.y()) + ',' +
           QByteArray::number(b.radius) + ',' + QByteArray::number(b.color.rgba());
  if (key != cacheKey_ || cache_.isNull()) {
    const QSize px(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr)));
    // Only what the moved blobs reach is drawn again when the rest of the picture still holds.
    const bool holds = cache_.size() == px && cache_.devicePixelRatio() == dpr && !cacheKey_.isEmpty();
    const QRegion change = holds ? auroraChange(cacheBlobs_, blobs, rect()) : QRegion(rect());
    // Opaque, and kept so: copying it under the content (every frame, where the illustrations
    // repaint) is then a plain copy of rows instead of a blend of every pixel.
    if (cache_.size() != px) cache_ = QImage(px, QImage::Format_RGB32);
    cache_.setDevicePixelRatio(dpr);
    if (wash_.size() != px || wash_.devicePixelRatio() != dpr) {
      wash_ = QImage(px, QImage::Format_RGB32);
      wash_.setDevicePixelRatio(dpr);
      QPainter wp(&wash_);
      paintAurora(wp, size(), {});
    }
    // Rectangle by rectangle, in bands: a copy or blend under a clip of many rectangles, or one
    // taller than that, is shared out to Qt's paint threads, which costs more than the work.
    QPainter cp(&cache_);
    for (const QRect& r : change)
      paintInBands(
          cp, QRectF(r),
          [&](QPainter& q) {
            q.setCompositionMode(QPainter::CompositionMode_Source);
            q.drawImage(0, 0, wash_);
            q.setCompositionMode(QPainter::CompositionMode_SourceOver);
            for (size_t i = 0; i < blobs.size(); ++i) paintBlob(q, i, blobs[i], dpr);
          },
          64);
    cacheKey_ = key;
    cacheBlobs_ = blobs;
  }
  QPainter p(this);
  for (const QRect& r : e->region())
    paintInBands(
        p, QRectF(r),
        [&](QPainter& q) {
          q.drawImage(r, cache_,
                      QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr).toAlignedRect());
        },
        64);
}

}  // namespace onboarding::art
