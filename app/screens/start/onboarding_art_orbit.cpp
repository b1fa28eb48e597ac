#include "onboarding_art_orbit.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "core/ui/paint.h"
#include "onboarding_glyphs.h"
#include "splash_art.h"
#include "widgets/lux/lux_ui.h"

namespace onboarding::art {

namespace {
// A sweep gradient running clockwise from the screen angle `turnRad` (Qt's conical runs the
// other way, so the stops are laid out backwards).
QConicalGradient clockwiseSweep(QPointF c, double turnRad, const QList<QColor>& colors) {
  QConicalGradient g(c, -turnRad * 180.0 / M_PI);
  const int n = int(colors.size());
  for (int i = 0; i < n; ++i) g.setColorAt(1.0 - double(i) / std::max(1, n - 1), colors[i]);
  return g;
}

constexpr G kSatelliteGlyphs[5] = {G::book, G::headphones, G::quill, G::star, G::scroll};
}  // namespace

OrbitSatellite orbitSatellite(int k, double t, double s) {
  const double a = kTwoPi * t / 2 + kTwoPi * k / 5;
  OrbitSatellite out;
  out.depth = (std::sin(a) + 1) / 2;
  out.diameter = s * (0.12 + 0.04 * out.depth);
  out.centre = QPointF(0.43 * s * std::cos(a), 0.30 * s * std::sin(a));
  out.opacity = 0.65 + 0.35 * out.depth;
  return out;
}

OrbitSparkle orbitSparkle(int i, double theta, QSizeF box) {
  const QPointF c(box.width() / 2, box.height() / 2);
  const double q = 0.5 + 0.5 * std::sin(i + 3 * theta);
  const double phi = i % 2 == 0 ? 0.9 * i + 0.3 * theta : 0.9 * i - 0.2 * theta;
  const double rho = (0.3 + 0.05 * (i % 4)) * box.width();
  OrbitSparkle out;
  out.centre = QPointF(c.x() + rho * std::cos(phi), c.y() + 0.8 * rho * std::sin(phi));
  out.radius = 1.2 + 1.3 * q;
  out.alpha = int(std::lround((0.25 + 0.45 * q) * 255));
  return out;
}

void paintOrbit(QPainter& p, QSizeF box, double theta) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c(box.width() / 2, box.height() / 2);
  const QColor plum = argb(kPlum), coral = argb(kCoral);
  p.setBrush(Qt::NoBrush);
  QPen ring(QBrush(clockwiseSweep(c, theta / 2,
                                  {withAlphaPct(plum, 5), withAlphaPct(plum, 35),
                                   withAlphaPct(argb(kGold), 50), withAlphaPct(plum, 5)})),
            1.2);
  p.setPen(ring);
  p.drawEllipse(c, 0.43 * box.width(), 0.3 * box.height());
  ring.setBrush(QBrush(
      clockwiseSweep(c, -theta, {withAlphaPct(coral, 0), withAlphaPct(coral, 28), withAlphaPct(coral, 0)})));
  p.setPen(ring);
  p.drawEllipse(c, 0.31 * box.width(), 0.43 * box.height());

  p.setPen(Qt::NoPen);
  QColor gold = argb(kGold);
  for (int i = 0; i < 14; ++i) {
    const OrbitSparkle s = orbitSparkle(i, theta, box);
    gold.setAlpha(s.alpha);
    p.setBrush(gold);
    p.drawEllipse(s.centre, s.radius, s.radius);
  }
  p.restore();
}

// ---------------------------------------------------------------------------------------------

OrbitHero::OrbitHero(AnimDriver* t, double size, QWidget* parent) : Illustration(t, size, parent) {}

void OrbitHero::paintContent(QPainter& p, double t) {
  const double s = artSize();
  const double th = kTwoPi * t;
  const QPointF mid(s / 2, s / 2);
  paintOrbit(p, QSizeF(s, s), th);

  // The glow behind the tile.
  const double glowR = 0.55 * s / 2;
  QRadialGradient glow(mid, glowR);
  glow.setColorAt(0, withAlphaPct(argb(kCoral), 30));
  glow.setColorAt(1, withAlphaPct(argb(kCoral), 0));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(mid, glowR, glowR);

  // The brand tile, bobbing twice per period.
  const double side = 0.36 * s;
  const double radius = 0.081 * s;
  const QRectF tile(mid.x() - side / 2, mid.y() - side / 2 + 5 * std::sin(2 * th), side, side);
  paintBoxShadows(p, tile, radius, {BoxShadow{withAlphaPct(argb(kPlum), 35), QPointF(0, 14), 30, 0}});
  // The brand icon at the screen's resolution: the picture file, or the painted mark without it.
  const double res = (p.device() ? p.device()->devicePixelRatioF() : 1.0) * std::abs(p.transform().m11());
  const int px = std::max(1, int(std::ceil(side * res)));
  if (iconPx_ != px) {
    icon_ = splash::loadAsset(splash::kBrandIconAsset, px);
    iconPx_ = px;
  }
  if (!icon_.isNull() && res > 0) {
    // Never enlarged: a smaller picture file shows at its own size.
    QSizeF fit = QSizeF(icon_.size()) / res;
    if (fit.width() > side || fit.height() > side) fit.scale(side, side, Qt::KeepAspectRatio);
    const QRectF at(tile.center().x() - fit.width() / 2, tile.center().y() - fit.height() / 2, fit.width(),
                    fit.height());
    p.drawImage(at, icon_);
  }

  // The satellites, in a fixed order, each over the previous one. Each is drawn whole into a
  // layer first, so that its opacity fades the satellite as one piece (no shadow shows through).
  const double scale = (p.device() ? p.device()->devicePixelRatioF() : 1.0) * std::abs(p.transform().m11());
  const BoxShadows shadows = {BoxShadow{withAlphaPct(argb(kPlum), 18), QPointF(0, 6), 14, 0}};
  const QMarginsF reach = boxShadowReach(shadows);
  for (int k = 0; k < 5; ++k) {
    const OrbitSatellite sat = orbitSatellite(k, t, s);
    const double e = sat.diameter;
    const QPointF c = mid + sat.centre;
    QRectF area = QRectF(c.x() - e / 2, c.y() - e / 2, e, e).marginsAdded(reach + QMarginsF(2, 2, 2, 2));
    // The layer starts on a whole device pixel, so it is copied without resampling.
    const QPointF dev = p.deviceTransform().map(area.topLeft());
    area.moveTopLeft(p.deviceTransform().inverted().map(QPointF(std::floor(dev.x()), std::floor(dev.y()))));
    const QSize px(int(std::ceil(area.width() * scale)), int(std::ceil(area.height() * scale)));
    if (px.isEmpty() || px.width() > 2048 || px.height() > 2048) continue;
    QImage layer(px, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(scale);
    layer.fill(Qt::transparent);
    {
      QPainter lp(&layer);
      lp.setRenderHint(QPainter::Antialiasing);
      lp.translate(-area.topLeft());
      const QRectF disc(c.x() - e / 2, c.y() - e / 2, e, e);
      // The shadow's size is kept to whole pixels so that its blurred mask is reused between frames.
      const double se = std::round(e);
      paintBoxShadows(lp, QRectF(c.x() - se / 2, c.y() - se / 2, se, se), se / 2, shadows);
      lp.setBrush(Qt::white);
      lp.setPen(QPen(argb(kGoldLight), 1.4));
      lp.drawEllipse(disc.adjusted(0.7, 0.7, -0.7, -0.7));
      const double g = 0.52 * e;
      paintGlyph(lp, QRectF(c.x() - g / 2, c.y() - g / 2, g, g), kSatelliteGlyphs[k], argb(kPlum),
                 argb(kGold));
    }
    p.save();
    p.setOpacity(p.opacity() * sat.opacity);
    p.drawImage(area.topLeft(), layer);
    p.restore();
  }
}

}  // namespace onboarding::art
