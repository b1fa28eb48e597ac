#include "onboarding_art_orbit.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cmath>
#include <vector>

#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "onboarding_glyphs.h"
#include "widgets/brand_art.h"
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

// Painting under a translation and a uniform scale only (what the illustrations use): the cases
// where a still part can be drawn once in device pixels and copied afterwards.
bool plainTransform(const QTransform& dt) {
  return dt.type() <= QTransform::TxScale && std::abs(dt.m11() - dt.m22()) < 1e-9 && dt.m11() > 0;
}

// Draws `draw` (in the painter's logical coordinates, covering `logical`) into s, unless s holds
// it for this placement already. The fractional part of the placement is part of the key, so a
// copy lands on the same pixels the painter would have drawn.
template <typename Draw>
void prepareSprite(DeviceSprite& s, const QTransform& dt, const QRectF& logical, const QByteArray& what,
                   Draw draw) {
  const QRectF dev = dt.mapRect(logical);
  const QPoint origin(int(std::floor(dev.left())) - 1, int(std::floor(dev.top())) - 1);
  const QByteArray key = what + ' ' + QByteArray::number(dt.m11(), 'g', 12) + ' ' +
                         QByteArray::number(dt.dx() - origin.x(), 'g', 12) + ' ' +
                         QByteArray::number(dt.dy() - origin.y(), 'g', 12);
  if (key == s.key && !s.image.isNull()) {
    s.origin = origin;
    return;
  }
  const QSize px(int(std::ceil(dev.right())) + 1 - origin.x() + 1,
                 int(std::ceil(dev.bottom())) + 1 - origin.y() + 1);
  s.image = QImage(px, QImage::Format_ARGB32_Premultiplied);
  s.image.fill(Qt::transparent);
  {
    QPainter q(&s.image);
    q.setRenderHint(QPainter::Antialiasing);
    q.setTransform(dt * QTransform::fromTranslate(-origin.x(), -origin.y()));
    draw(q);
  }
  s.key = key;
  s.origin = origin;
}

// Copies a sprite to its device pixels.
void blitSprite(QPainter& p, const DeviceSprite& s) { drawDeviceImage(p, s.origin, s.image); }

// A ring whose outline stays put while its sweep turns: the outline's coverage is found once per
// placement, and each frame colours those pixels from the sweep's colour table (the 1024 steps
// the raster engine interpolates the stops into). Filling a stroke with a sweep each frame costs
// far more: the engine shares those spans out to its worker threads.
struct SweepRing {
  DeviceSprite mask;
  QImage frame;
  QByteArray frameKey;
  std::vector<int> at;      // pixel offsets in the image
  std::vector<float> turn;  // each pixel's angle round the centre, counter-clockwise, in turns
  std::vector<uchar> cover;
  QList<QColor> tableColors;
  std::array<QRgb, 1024> table{};
};

void paintSweepRing(QPainter& p, SweepRing& ring, QPointF c, double rx, double ry, double width,
                    double startRad, const QList<QColor>& colors) {
  const QTransform dt = p.deviceTransform();
  const QRectF box(c.x() - rx - width, c.y() - ry - width, 2 * (rx + width), 2 * (ry + width));
  const QByteArray what = QByteArray::number(rx, 'g', 12) + ',' + QByteArray::number(ry, 'g', 12) + ',' +
                          QByteArray::number(width, 'g', 12) + ',' + QByteArray::number(c.x(), 'g', 12) +
                          ',' + QByteArray::number(c.y(), 'g', 12);
  const QByteArray before = ring.mask.key;
  prepareSprite(ring.mask, dt, box, what, [&](QPainter& q) {
    q.setBrush(Qt::NoBrush);
    q.setPen(QPen(Qt::white, width));
    q.drawEllipse(c, rx, ry);
  });
  if (ring.mask.key != before) {
    ring.at.clear();
    ring.turn.clear();
    ring.cover.clear();
    const QPointF cd = dt.map(c) - QPointF(ring.mask.origin);
    const QImage& m = ring.mask.image;
    for (int y = 0; y < m.height(); ++y) {
      const QRgb* line = reinterpret_cast<const QRgb*>(m.constScanLine(y));
      for (int x = 0; x < m.width(); ++x) {
        const int a = qAlpha(line[x]);
        if (a == 0) continue;
        const double ang = std::atan2(-(y + 0.5 - cd.y()), x + 0.5 - cd.x());
        ring.at.push_back(y * m.width() + x);
        ring.turn.push_back(float(ang / kTwoPi));
        ring.cover.push_back(uchar(a));
      }
    }
    ring.frame = QImage(m.size(), QImage::Format_ARGB32_Premultiplied);
    ring.frame.fill(Qt::transparent);
    ring.frameKey.clear();
  }
  if (colors != ring.tableColors) {
    // The stops laid out on a line, one pixel per table step.
    QImage strip(1024, 1, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QLinearGradient g(0.5, 0, 1023.5, 0);
    const int n = int(colors.size());
    for (int i = 0; i < n; ++i) g.setColorAt(double(i) / std::max(1, n - 1), colors[i]);
    QPainter q(&strip);
    q.setCompositionMode(QPainter::CompositionMode_Source);
    q.fillRect(strip.rect(), g);
    q.end();
    const QRgb* px = reinterpret_cast<const QRgb*>(strip.constScanLine(0));
    std::copy(px, px + 1024, ring.table.begin());
    ring.tableColors = colors;
    ring.frameKey.clear();
  }
  const QByteArray frameKey = QByteArray::number(startRad, 'g', 17);
  if (frameKey != ring.frameKey) {
    QRgb* out = reinterpret_cast<QRgb*>(ring.frame.bits());
    const double start = startRad / kTwoPi;
    for (size_t i = 0; i < ring.at.size(); ++i) {
      // Counter-clockwise from the start angle, in turns, as the raster engine's sweep.
      double tt = ring.turn[i] - start;
      tt -= std::floor(tt);
      const int idx = int(tt * 1023 + 0.5) & 1023;
      const QRgb col = ring.table[size_t(idx)];
      const uint cov = ring.cover[i];
      // Coverage times colour, rounded as the engine's byte multiply.
      auto mul = [cov](uint v) {
        const uint t = v * cov + 0x80;
        return (t + (t >> 8)) >> 8;
      };
      out[ring.at[i]] =
          qRgba(int(mul(qRed(col))), int(mul(qGreen(col))), int(mul(qBlue(col))), int(mul(qAlpha(col))));
    }
    ring.frameKey = frameKey;
  }
  DeviceSprite shown{ring.mask.key, ring.frame, ring.mask.origin};
  blitSprite(p, shown);
}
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
  const QList<QColor> outer = {withAlphaPct(plum, 5), withAlphaPct(plum, 35), withAlphaPct(argb(kGold), 50),
                               withAlphaPct(plum, 5)};
  const QList<QColor> inner = {withAlphaPct(coral, 0), withAlphaPct(coral, 28), withAlphaPct(coral, 0)};
  // Under a device pixel wide the engine strokes with a lighter, different path: drawn as before.
  if (plainTransform(p.deviceTransform()) && 1.2 * p.deviceTransform().m11() > 1) {
    // One cache per thread of painting is enough: the page shows one orbit at a time.
    static thread_local SweepRing rings[2];
    // clockwiseSweep's stops run backwards from its start angle −turn.
    QList<QColor> outerCcw(outer.rbegin(), outer.rend()), innerCcw(inner.rbegin(), inner.rend());
    paintSweepRing(p, rings[0], c, 0.43 * box.width(), 0.3 * box.height(), 1.2, -theta / 2, outerCcw);
    paintSweepRing(p, rings[1], c, 0.31 * box.width(), 0.43 * box.height(), 1.2, theta, innerCcw);
  } else {
    QPen ring(QBrush(clockwiseSweep(c, theta / 2, outer)), 1.2);
    p.setPen(ring);
    p.drawEllipse(c, 0.43 * box.width(), 0.3 * box.height());
    ring.setBrush(QBrush(clockwiseSweep(c, -theta, inner)));
    p.setPen(ring);
    p.drawEllipse(c, 0.31 * box.width(), 0.43 * box.height());
  }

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
  auto drawGlow = [&](QPainter& q) { paintRadialGlow(q, mid, glowR, withAlphaPct(argb(kCoral), 30)); };
  if (plainTransform(p.deviceTransform())) {
    // It never moves: drawn once per placement, copied on every frame.
    prepareSprite(glow_, p.deviceTransform(), QRectF(mid.x() - glowR, mid.y() - glowR, 2 * glowR, 2 * glowR),
                  QByteArray::number(s, 'g', 12), drawGlow);
    blitSprite(p, glow_);
  } else {
    drawGlow(p);
  }

  // The brand tile, bobbing twice per period.
  const double side = 0.36 * s;
  const double radius = 0.081 * s;
  const QRectF tile(mid.x() - side / 2, mid.y() - side / 2 + 5 * std::sin(2 * th), side, side);
  const BoxShadows tileShadow = {BoxShadow{withAlphaPct(argb(kPlum), 35), QPointF(0, 14), 30, 0}};
  // The brand icon at the screen's resolution: the picture file, or the painted mark without it.
  const double res = (p.device() ? p.device()->devicePixelRatioF() : 1.0) * std::abs(p.transform().m11());
  const int px = std::max(1, int(std::ceil(side * res)));
  if (iconPx_ != px) {
    icon_ = splash::loadAsset(splash::kBrandIconAsset, px);
    iconPx_ = px;
    tiles_.clear();
  }
  auto drawTile = [&](QPainter& q, const QRectF& at) {
    paintBoxShadows(q, at, radius, tileShadow);
    if (icon_.isNull() || res <= 0) return;
    // Never enlarged: a smaller picture file shows at its own size.
    QSizeF fit = QSizeF(icon_.size()) / res;
    if (fit.width() > side || fit.height() > side) fit.scale(side, side, Qt::KeepAspectRatio);
    q.setRenderHint(QPainter::SmoothPixmapTransform);
    q.drawImage(QRectF(at.center().x() - fit.width() / 2, at.center().y() - fit.height() / 2, fit.width(),
                       fit.height()),
                icon_);
  };
  if (plainTransform(p.deviceTransform())) {
    // The tile only bobs: drawn once per eighth of a device pixel of its height (a placement no eye
    // tells from the exact one) and copied, instead of resampling the icon and the stretched shadow
    // on every frame.
    const QTransform dt = p.deviceTransform();
    const double k = dt.m11();
    const QPointF dev = dt.map(tile.topLeft());
    const double devY = std::round(dev.y() * 8) / 8;
    const QPoint whole(int(std::floor(dev.x())), int(std::floor(devY)));
    const QPointF frac(dev.x() - whole.x(), devY - whole.y());
    const QMarginsF reach = boxShadowReach(tileShadow);
    const QPoint pad(int(std::ceil(reach.left() * k)) + 1, int(std::ceil(reach.top() * k)) + 1);
    const QByteArray key = QByteArray::number(s, 'g', 12) + ' ' + QByteArray::number(k, 'g', 12) + ' ' +
                           QByteArray::number(frac.x(), 'g', 12) + ' ' + QByteArray::number(frac.y());
    auto it = tiles_.find(key);
    if (it == tiles_.end()) {
      if (tiles_.size() > 32) tiles_.clear();  // an old placement's
      const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
      const QSize size(pad.x() + int(std::ceil((side + reach.right()) * k)) + 2,
                       pad.y() + int(std::ceil((side + reach.bottom()) * k)) + 2);
      QImage image(size, QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::transparent);
      image.setDevicePixelRatio(dpr);  // the shadow masks at the screen's resolution, as drawn direct
      {
        QPainter q(&image);
        q.setRenderHint(QPainter::Antialiasing);
        q.translate((pad.x() + frac.x()) / dpr, (pad.y() + frac.y()) / dpr);
        q.scale(k / dpr, k / dpr);
        drawTile(q, QRectF(0, 0, side, side));
      }
      image.setDevicePixelRatio(1);
      it = tiles_.insert(key, image);
    }
    drawDeviceImage(p, whole - pad, *it);
  } else {
    drawTile(p, tile);
  }

  // The satellites, in a fixed order, each over the previous one. Each is drawn whole into a
  // layer first, so that its opacity fades the satellite as one piece (no shadow shows through).
  const double scale = (p.device() ? p.device()->devicePixelRatioF() : 1.0) * std::abs(p.transform().m11());
  const BoxShadows shadows = {BoxShadow{withAlphaPct(argb(kPlum), 18), QPointF(0, 6), 14, 0}};
  const QMarginsF reach = boxShadowReach(shadows);
  // Draws satellite k of diameter e centred on the layer's point c (logical units).
  auto drawSatellite = [&](QPainter& lp, int k, QPointF c, double e) {
    lp.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(c.x() - e / 2, c.y() - e / 2, e, e);
    // The shadow's size is kept to whole pixels so that its blurred mask is reused.
    const double se = std::round(e);
    paintBoxShadows(lp, QRectF(c.x() - se / 2, c.y() - se / 2, se, se), se / 2, shadows);
    lp.setBrush(Qt::white);
    lp.setPen(QPen(argb(kGoldLight), 1.4));
    lp.drawEllipse(disc.adjusted(0.7, 0.7, -0.7, -0.7));
    const double g = 0.52 * e;
    paintGlyph(lp, QRectF(c.x() - g / 2, c.y() - g / 2, g, g), kSatelliteGlyphs[k], argb(kPlum), argb(kGold));
  };
  const QTransform dt = p.deviceTransform();
  const bool plain = plainTransform(dt);
  for (int k = 0; k < 5; ++k) {
    const OrbitSatellite sat = orbitSatellite(k, t, s);
    const QPointF c = mid + sat.centre;
    if (plain) {
      // Kept per satellite and size: centred on a whole device pixel, with the diameter stepped by
      // half a device pixel, a satellite is a copy of one drawn before (its glyph and shadow cost
      // far more than the copy).
      const int halfPx = std::max(1, int(std::lround(2 * sat.diameter * scale)));
      const double e = halfPx / (2 * scale);
      const QByteArray key =
          QByteArray::number(k) + ' ' + QByteArray::number(halfPx) + ' ' + QByteArray::number(scale, 'g', 12);
      auto it = satellites_.find(key);
      if (it == satellites_.end()) {
        if (satellites_.size() > 256) satellites_.clear();
        const QMarginsF room = reach + QMarginsF(2, 2, 2, 2);
        const int ox = int(std::ceil((e / 2 + room.left()) * scale));
        const int oy = int(std::ceil((e / 2 + room.top()) * scale));
        const QSize px(ox + int(std::ceil((e / 2 + room.right()) * scale)),
                       oy + int(std::ceil((e / 2 + room.bottom()) * scale)));
        if (px.isEmpty() || px.width() > 2048 || px.height() > 2048) continue;
        SatelliteSprite sprite;
        sprite.image = QImage(px, QImage::Format_ARGB32_Premultiplied);
        sprite.image.fill(Qt::transparent);
        sprite.image.setDevicePixelRatio(scale);
        {
          QPainter lp(&sprite.image);
          drawSatellite(lp, k, QPointF(ox / scale, oy / scale), e);
        }
        sprite.image.setDevicePixelRatio(1);  // copied in device pixels
        sprite.centre = QPoint(ox, oy);
        it = satellites_.insert(key, sprite);
      }
      const QPointF dev = dt.map(c);
      p.save();
      p.setOpacity(p.opacity() * sat.opacity);
      drawDeviceImage(p, QPoint(int(std::lround(dev.x())), int(std::lround(dev.y()))) - it->centre,
                      it->image);
      p.restore();
      continue;
    }
    const double e = sat.diameter;
    QRectF area = QRectF(c.x() - e / 2, c.y() - e / 2, e, e).marginsAdded(reach + QMarginsF(2, 2, 2, 2));
    // The layer starts on a whole device pixel, so it is copied without resampling.
    const QPointF devTopLeft = dt.map(area.topLeft());
    area.moveTopLeft(dt.inverted().map(QPointF(std::floor(devTopLeft.x()), std::floor(devTopLeft.y()))));
    const QSize px(int(std::ceil(area.width() * scale)), int(std::ceil(area.height() * scale)));
    if (px.isEmpty() || px.width() > 2048 || px.height() > 2048) continue;
    QImage layer(px, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(scale);
    layer.fill(Qt::transparent);
    {
      QPainter lp(&layer);
      lp.translate(-area.topLeft());
      drawSatellite(lp, k, c, e);
    }
    p.save();
    p.setOpacity(p.opacity() * sat.opacity);
    p.drawImage(area.topLeft(), layer);
    p.restore();
  }
}

}  // namespace onboarding::art
