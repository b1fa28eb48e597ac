/*
 * Draws the moving parts of the splash: a turned wall of covers, wave bands, a breathing logo with
 * the brand texts, and a loader. The wall works in cached stages: CoverFaces supplies pictures,
 * coverTile turns one into a shadowed tile, buildStrips stacks tiles into column strips, and paint
 * slides the strips, masks them and turns the result. A picture that arrives later marks the
 * strips dirty and emits changed so the owner can repaint. The brand block and the loader keep
 * their texts as images, so an ordinary frame only copies them.
 */
#include "splash_widgets.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/curves.h"
#include "core/ui/image_cache.h"
#include "core/ui/paint.h"
#include "onboarding_text.h"
#include "widgets/brand_art.h"
#include "widgets/lux/lux_ui.h"

namespace splash {

namespace {

// Used for both the shadow and the face of a cover; the two must agree or the shadow's corners
// would not follow the cover's.
constexpr double kCoverRadius = 9;
constexpr double kTurn = 0.12;  // radian
// Decode widths are fixed, independent of the column width; drawCovering does the final scaling,
// so a resize needs no new decode.
constexpr int kAssetDecodeWidth = 300;
constexpr int kNetDecodeWidth = 240;
constexpr qint64 kNetFadeMs = 400;
// A strip taller than this is not built (a window no screen has).
constexpr double kMaxStripPx = 30000;

// Besides being painted, this shadow sets the margins in coverTile and the offsets in buildStrips,
// so a change here moves all three together.
const BoxShadows& coverShadow() {
  static const BoxShadows s = {BoxShadow{withAlphaPct(argb(0xFF5A2A3A), 18), QPointF(0, 6), 14, 0}};
  return s;
}

// Draws `img` scaled to cover `box` (centred crop).
void drawCovering(QPainter& p, const QRectF& box, const QImage& img) {
  if (img.isNull() || box.isEmpty()) return;
  const QSizeF src = QSizeF(img.size()) / img.devicePixelRatio();
  // The larger ratio fills the box on both axes. A 300 by 400 picture in a 100 by 145 box gets
  // max(0.333, 0.3625), is drawn 108.75 by 145, and loses 4.375 at the left and at the right to
  // the clip.
  const double scale = std::max(box.width() / src.width(), box.height() / src.height());
  const QSizeF drawn = src * scale;
  const QRectF target(box.center().x() - drawn.width() / 2, box.center().y() - drawn.height() / 2,
                      drawn.width(), drawn.height());
  p.save();
  p.setClipRect(box, Qt::IntersectClip);
  p.drawImage(target, img);
  p.restore();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The painted stand-by cover

CoverPalette coverPalette(int seed) {
  static const quint32 table[6][3] = {
      {0xFFF3E6D3, 0xFFE2CBA8, 0xFF8A5A2B}, {0xFF7A1E2C, 0xFF3E0F18, 0xFFF1C27D},
      {0xFF233042, 0xFF0F1622, 0xFFE9D8B4}, {0xFFEFE3E0, 0xFFD9B8B0, 0xFF6B2E3A},
      {0xFF1F4A45, 0xFF0E2724, 0xFFF0D9A7}, {0xFFC96B3B, 0xFF7A2E17, 0xFFFCEBD0},
  };
  // The second modulo keeps negative seeds in range: -1 % 6 is -1 in C++, and (-1 + 6) % 6 gives
  // row 5.
  const int i = ((seed % 6) + 6) % 6;
  return {argb(table[i][0]), argb(table[i][1]), argb(table[i][2])};
}

void paintPaintedCover(QPainter& p, const QSizeF& size, int seed) {
  const double w = size.width(), h = size.height();
  if (w <= 0 || h <= 0) return;
  const CoverPalette pal = coverPalette(seed);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, w, h);
  g.setColorAt(0, pal.from);
  g.setColorAt(1, pal.to);
  p.fillRect(QRectF(0, 0, w, h), g);

  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(withAlphaPct(pal.accent, 75), 1.0));
  // Both insets come from the width, also vertically, so the double frame keeps an even margin on
  // all four sides.
  const double i1 = 0.08 * w, i2 = 0.11 * w;
  p.drawRoundedRect(QRectF(i1, i1, w - 2 * i1, h - 2 * i1), 3, 3);
  p.setPen(QPen(withAlphaPct(pal.accent, 75), 0.6));
  p.drawRoundedRect(QRectF(i2, i2, w - 2 * i2, h - 2 * i2), 2, 2);

  p.setPen(Qt::NoPen);
  auto bar = [&](double cy, double bw, double bh, double pct) {
    p.setBrush(withAlphaPct(pal.accent, pct));
    p.drawRoundedRect(QRectF(w / 2 - bw / 2, cy - bh / 2, bw, bh), 2, 2);
  };
  bar(0.22 * h, 0.52 * w, 0.035 * h, 85);
  bar(0.29 * h, 0.34 * w, 0.022 * h, 50);

  QPen orn(withAlphaPct(pal.accent, 70), 1.2);
  orn.setCapStyle(Qt::RoundCap);
  p.setPen(orn);
  p.setBrush(Qt::NoBrush);
  const double f = 0.18 * w;
  const QPointF c(w / 2, 0.58 * h);
  // Odd seeds get a six-petal flower, even seeds a leaf. Only the petals' centres go round the
  // circle, 60 degrees apart; the ellipses themselves stay horizontal.
  if (seed % 2 != 0) {
    for (int k = 0; k < 6; ++k) {
      const double a = k * M_PI / 3.0;
      const QPointF at(c.x() + 0.55 * f * std::cos(a), c.y() + 0.55 * f * std::sin(a));
      p.drawEllipse(at, 0.45 * f, 0.21 * f);
    }
    p.drawEllipse(c, 0.18 * f, 0.18 * f);
  } else {
    QPainterPath leaf;
    const QPointF start(c.x() - 0.8 * f, c.y() + f);
    leaf.moveTo(start);
    leaf.quadTo(QPointF(c.x() - 0.2 * f, c.y() - 0.2 * f), QPointF(c.x() + 0.9 * f, c.y() - 1.1 * f));
    leaf.quadTo(QPointF(c.x() + 0.3 * f, c.y() + 0.1 * f), start);
    p.drawPath(leaf);
  }

  p.setPen(Qt::NoPen);
  bar(0.86 * h, 0.3 * w, 0.018 * h, 45);
  p.fillRect(QRectF(0, 0, 0.05 * w, h), withAlphaPct(Qt::black, 10));
  p.restore();
}

// ---------------------------------------------------------------------------------------------
// Cover wall arithmetic

WallGeometry wallGeometry(const QSizeF& box) {
  WallGeometry geo;
  const double wc = box.width(), hc = box.height();
  if (!std::isfinite(wc) || !std::isfinite(hc)) return geo;
  // The gaps lie only between columns, one fewer than there are columns, so the outer columns
  // touch the box's edges.
  geo.a = (wc - kWallGap * (kWallColumns - 1)) / kWallColumns;
  // A box a few pixels wide has no room for a column: without this the row step could reach
  // zero (a division by zero) or leave millions of rows to draw.
  if (geo.a < 1) return WallGeometry{};
  geo.ch = 1.45 * geo.a;
  geo.step = geo.ch + kWallGap;
  // The extra row makes one loop longer than the box by at least one step, and a strip holds two
  // loops, so a strip moved up by a whole loop still covers the box. A height of 5.2 steps gives 6
  // + 1 = 7 rows; a short or negative height gives the minimum of 4.
  geo.rows = std::max(int(std::ceil(std::max(0.0, hc) / geo.step)) + 1, 4);
  geo.loop = geo.rows * geo.step;
  geo.valid = true;
  return geo;
}

double wallShift(int g, double t, const WallGeometry& geo) {
  if (!geo.valid || geo.loop <= 0) return 0;
  // Columns start 0.42 of a cover apart and travel one loop while t goes from 0 to 1, so the wrap
  // of t does not show. With ch 200 and loop 1000, column 1 has m = 84 at t = 0 and 584 at t =
  // 0.5.
  double m = std::fmod(t * geo.loop + g * geo.ch * 0.42, geo.loop);
  if (m < 0) m += geo.loop;
  // Even columns move up and odd ones down, with the result kept between -loop and 0. In the
  // example above, column 1 goes from -916 to -416, while column 2 goes from -168 to -668.
  return g % 2 == 0 ? -m : m - geo.loop;
}

// ---------------------------------------------------------------------------------------------
// Cover faces

CoverFaces::CoverFaces(QObject* parent) : QObject(parent) {}

// Returns the picture for a source, or a null image while there is none, and sets the fade to 1
// unless a fetched picture is still fading in. Assets are loaded during the call; other sources go
// through the image cache and may arrive later.
QImage CoverFaces::face(const QString& source, double* fade) {
  if (fade) *fade = 1.0;
  if (source.isEmpty()) return {};
  if (source.startsWith(QStringLiteral("asset:"))) {
    auto it = entries_.find(source);
    if (it == entries_.end()) {
      Entry e;
      e.requested = true;
      // The result is stored even when it is null, so an asset that fails to load is not tried
      // again on later calls. The 6 skips the "asset:" prefix.
      e.image = loadAsset(source.mid(6), kAssetDecodeWidth);
      it = entries_.insert(source, e);
    }
    return it->image;
  }
  if (!entries_.contains(source)) {
    // The entry goes in before the load starts: a callback that runs inside load must find it, and
    // further calls for the same source while it is pending must not start another load.
    entries_.insert(source, Entry{QImage(), -1, true});
    // Tells a callback that runs inside load from one that comes later. It is shared because the
    // later one outlives this call. The early one emits nothing, since the caller is about to
    // receive the picture anyway.
    auto sync = std::make_shared<bool>(true);
    ImageCache::instance().load(source, QSize(kNetDecodeWidth, 0), this,
                                [this, source, sync](const QImage& img) {
                                  auto it = entries_.find(source);
                                  if (it == entries_.end()) return;
                                  it->image = img;
                                  // A picture already in memory shows at once; one that had to be fetched
                                  // fades in.
                                  it->arrivedMs = (!img.isNull() && !*sync) ? Clock::nowMs() : -1;
                                  if (!*sync) emit changed();
                                });
    *sync = false;
  }
  // Looked up only after load, because a callback that ran inside it may already have filled the
  // entry. A picture that arrived 100 ms ago gets a fade of 100 / 400 = 0.25.
  const Entry& e = entries_[source];
  if (fade && e.arrivedMs >= 0)
    *fade = std::clamp(double(Clock::nowMs() - e.arrivedMs) / double(kNetFadeMs), 0.0, 1.0);
  return e.image;
}

// While this holds, CoverWall::paint rebuilds its strips on each call, since the pictures baked
// into them are still changing.
bool CoverFaces::fading() const {
  const qint64 now = Clock::nowMs();
  for (const Entry& e : entries_)
    if (e.arrivedMs >= 0 && now - e.arrivedMs < kNetFadeMs) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------
// Cover wall

CoverWall::CoverWall(QStringList sources, QObject* parent)
    : QObject(parent), sources_(std::move(sources)), faces_(new CoverFaces(this)) {
  // Only marks the strips as stale; the rebuild happens in the next paint, so several pictures
  // arriving between two frames cost one rebuild.
  connect(faces_, &CoverFaces::changed, this, [this]() {
    dirty_ = true;
    emit changed();
  });
}

void CoverWall::paintCover(QPainter& p, const QRectF& box, const QImage& img, double fade, int seed) {
  paintBoxShadows(p, box, kCoverRadius, coverShadow());
  const qreal dpr = p.device()->devicePixelRatioF();
  const QSize px(std::max(1, int(std::ceil(box.width() * dpr))),
                 std::max(1, int(std::ceil(box.height() * dpr))));
  QImage face(px, QImage::Format_ARGB32_Premultiplied);
  face.setDevicePixelRatio(dpr);
  face.fill(Qt::transparent);
  {
    QPainter q(&face);
    q.setRenderHint(QPainter::SmoothPixmapTransform);
    // The painted cover stays underneath until the fade ends, so a fetched picture blends over it
    // and not over an empty face.
    if (img.isNull() || fade < 1.0) paintPaintedCover(q, box.size(), seed);
    if (!img.isNull()) {
      q.setOpacity(fade);
      drawCovering(q, QRectF(QPointF(0, 0), box.size()), img);
    }
  }
  // The face goes in through a brush so the rounded corners are anti-aliased.
  QBrush brush(face);
  // The translation moves the texture's origin to the box, and the scale brings device pixels back
  // to logical units: at dpr 2 a face for a 100-wide box is 200 pixels wide, and 0.5 makes it 100
  // again.
  QTransform tr;
  tr.translate(box.left(), box.top());
  tr.scale(1.0 / dpr, 1.0 / dpr);
  brush.setTransform(tr);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(brush);
  p.drawRoundedRect(box, kCoverRadius, kCoverRadius);
  p.restore();
}

// Returns a cover with its shadow, so the tile is larger than `size` and the cover begins at the
// shadow's left and top margins; the caller has to subtract these when drawing. The size and dpr
// are not in the cache key: buildStrips must clear tiles_ when they change.
QImage CoverWall::coverTile(const QString& source, int seed, const QSizeF& size, qreal dpr) {
  double fade = 1.0;
  const QImage img = faces_->face(source, &fade);
  // Settled pictures look the same whatever the seed; painted covers differ by seed.
  const bool settled = !img.isNull() && fade >= 1.0;
  const QString key = settled ? QStringLiteral("s ") + source : QStringLiteral("p %1 ").arg(seed) + source;
  // A fading tile is neither looked up nor stored, because it differs from frame to frame. A
  // painted cover is stored even while its picture loads; the arrival changes the prefix from p to
  // s, so the old tile is not picked up.
  if (fade >= 1.0)
    if (auto it = tiles_.constFind(key); it != tiles_.constEnd()) return *it;
  const QMarginsF m = boxShadowReach(coverShadow());
  const QRectF box(m.left(), m.top(), size.width(), size.height());
  QImage tile(QSize(int(std::ceil((size.width() + m.left() + m.right()) * dpr)),
                    int(std::ceil((size.height() + m.top() + m.bottom()) * dpr))),
              QImage::Format_ARGB32_Premultiplied);
  tile.setDevicePixelRatio(dpr);
  tile.fill(Qt::transparent);
  QPainter p(&tile);
  paintCover(p, box, img, fade, seed);
  // Painting ends before the tile goes into the cache: copying a QImage that still has an active
  // painter makes a deep copy instead of sharing the pixels.
  p.end();
  if (fade >= 1.0) tiles_.insert(key, tile);
  return tile;
}

void CoverWall::buildStrips(const WallGeometry& geo, qreal dpr) {
  ++builds_;
  strips_.clear();
  // Tiles depend on the column width and the dpr but not on the number of rows, so a change of
  // height alone reuses them.
  if (geo.a != geo_.a || dpr != dpr_) tiles_.clear();
  // The geometry is recorded and dirty_ cleared before the size limit is checked. Otherwise a
  // window that is too tall would look changed to paint and come back here on each frame.
  geo_ = geo;
  dpr_ = dpr;
  dirty_ = false;
  const double stripH = 2 * geo.loop;
  // A loop of 8000 at dpr 2 needs 2 * 8000 * 2 = 32000 pixels and is refused; strips_ then stays
  // empty and paint draws no wall.
  if (stripH * dpr > kMaxStripPx) return;
  const QSize px(std::max(1, int(std::ceil(geo.a * dpr))), std::max(1, int(std::ceil(stripH * dpr))));
  const QMarginsF m = boxShadowReach(coverShadow());
  for (int g = 0; g < kWallColumns; ++g) {
    QImage strip(px, QImage::Format_ARGB32_Premultiplied);
    strip.setDevicePixelRatio(dpr);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    // Row h and row h + rows are the same cover: each tile is drawn twice, a loop apart.
    for (int i = 0; i < 2 * geo.rows; ++i) {
      const int h = i % geo.rows;
      const QString src =
          sources_.isEmpty() ? QString() : sources_.at(wallSourceIndex(g, h, int(sources_.size())));
      const QImage tile = coverTile(src, wallSeed(g, h), QSizeF(geo.a, geo.ch), dpr);
      // Taking off the margins puts the cover itself at the strip's left edge and row line. The
      // strip is only as wide as the cover, so the shadow shows between rows but is cut at the
      // sides.
      p.drawImage(QPointF(-m.left(), i * geo.step - m.top()), tile);
    }
    p.end();
    strips_.push_back(std::move(strip));
  }
}

void CoverWall::buildMask(const QSizeF& size, qreal dpr) {
  // The fades lie in the unturned box but apply after the turn. Turning them back once lets every
  // frame apply them before the turn: one blend instead of two gradients per frame.
  const QRectF box(QPointF(0, 0), size);
  QImage fades(QSize(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr))),
               QImage::Format_ARGB32_Premultiplied);
  fades.setDevicePixelRatio(dpr);
  fades.fill(Qt::transparent);
  {
    QPainter q(&fades);
    QLinearGradient vertical(box.topLeft(), box.bottomLeft());
    vertical.setColorAt(0, argb(0x00000000));
    vertical.setColorAt(0.12, argb(0xFF000000));
    vertical.setColorAt(0.88, argb(0xFF000000));
    vertical.setColorAt(1, argb(0x00000000));
    q.fillRect(box, vertical);
    // DestinationIn multiplies the alpha already there by the new one, which combines the two
    // fades. At 6% of the height and 22% of the width this gives 0.5 * 0.6 = 0.3.
    q.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    QLinearGradient horizontal(box.topLeft(), box.topRight());
    horizontal.setColorAt(0, argb(0x00000000));
    horizontal.setColorAt(0.22, withOpacity(Qt::black, 0.6));
    horizontal.setColorAt(0.45, argb(0xFF000000));
    horizontal.setColorAt(1, argb(0xFF000000));
    q.fillRect(box, horizontal);
  }
  mask_ = QImage(fades.size(), QImage::Format_ARGB32_Premultiplied);
  mask_.setDevicePixelRatio(dpr);
  mask_.fill(Qt::transparent);
  QPainter q(&mask_);
  q.setRenderHint(QPainter::SmoothPixmapTransform);
  q.translate(box.center());
  // The exact opposite of the turn in paint, about the same centre, so the fades end up upright on
  // screen. kTurn is about 6.9 degrees. Whatever the turned picture does not reach stays
  // transparent and hides the columns there.
  q.rotate(-kTurn * 180.0 / M_PI);
  q.translate(-box.center());
  q.drawImage(QPointF(0, 0), fades);
}

// Draws the wall for time t, doing the costly work only when something changed: strips on new
// pictures, geometry or dpr, the layer and its mask on a new pixel size. What remains per frame is
// copying the strips, one mask blend and one turned draw.
void CoverWall::paint(QPainter& p, const QRectF& box, const QRectF& visible, double t, qreal dpr) {
  const WallGeometry geo = wallGeometry(box.size());
  if (!geo.valid || box.intersected(visible).isEmpty()) return;
  if (dirty_ || geo.a != geo_.a || geo.rows != geo_.rows || dpr != dpr_ || faces_->fading())
    buildStrips(geo, dpr);
  if (int(strips_.size()) != kWallColumns) return;

  const QSize px(int(std::ceil(box.width() * dpr)), int(std::ceil(box.height() * dpr)));
  // The mask is tied to the layer's pixel size, so both are replaced together; DestinationIn below
  // relies on their covering the same area.
  if (layer_.size() != px || layer_.devicePixelRatio() != dpr) {
    layer_ = QImage(px, QImage::Format_ARGB32_Premultiplied);
    layer_.setDevicePixelRatio(dpr);
    buildMask(box.size(), dpr);
  }
  // Columns in the unturned box: plain copies of the strips at whole device pixels.
  layer_.fill(Qt::transparent);
  {
    QPainter q(&layer_);
    q.setCompositionMode(QPainter::CompositionMode_Source);
    for (int g = 0; g < kWallColumns; ++g) {
      // Rounding in device pixels avoids resampling the strips: at dpr 1.25, x = 101.3 is 126.625
      // pixels, becomes 127 and goes back to 101.6.
      const double x = std::round(g * (geo.a + kWallGap) * dpr) / dpr;
      const double y = std::round(wallShift(g, t, geo) * dpr) / dpr;
      q.drawImage(QPointF(x, y), strips_[size_t(g)]);
    }
    q.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    q.drawImage(QPointF(0, 0), mask_);
  }
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // The clip is set before the rotation, so it stays upright while the layer turns under it. After
  // the rotation it would turn as well.
  p.setClipRect(box.intersected(visible), Qt::IntersectClip);
  p.translate(box.center());
  p.rotate(kTurn * 180.0 / M_PI);
  p.translate(-box.center());
  p.drawImage(box.topLeft(), layer_);
  p.restore();
}

// ---------------------------------------------------------------------------------------------
// Waves and loader

void paintWaveBand(QPainter& p, const QSizeF& size, int k, double t) {
  const double w = size.width(), h = size.height();
  const int n = w > 0 ? int(std::floor(w / 7.0)) : 0;
  if (n <= 0 || h <= 0) return;
  // Each bar is a 2.2-wide line with round caps. Stroking over a hundred anti-aliased lines per
  // band every frame costs more than the rest of the page, so a bar is filled as a plain column
  // whose two end rows carry their partial coverage: the same look, at a fraction of the cost.
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::NoPen);
  constexpr double half = 1.1;
  for (int i = 0; i < n; ++i) {
    const double x = 7.0 * i + 3;
    // An envelope over the band: the first bar has e = 0, which leaves a half-length of 1.5 and an
    // opacity of 0.25, and the middle reaches e = 1 with 0.8.
    const double e = std::sin(M_PI * i / n);
    // Stays between 0.35 and 1. Only the first sine moves with t, by one full period as t goes
    // from 0 to 1, so a repeating driver shows no jump; k shifts the bands against each other.
    const double q = 0.35 + 0.65 * (0.5 + 0.5 * std::sin(0.55 * i + 2 * M_PI * t + 1.7 * k)) *
                                (0.6 + 0.4 * std::sin(1.3 * i + k));
    const double d = 0.46 * h * e * q + 1.5;
    const QColor c = withOpacity(Qt::white, 0.55 * e + 0.25);
    const double top = h / 2 - d - half, bottom = h / 2 + d + half;
    // Whole rows are filled solid and the remainder becomes the opacity of one more row at each
    // end. With h = 70 and top = 10.3, bottom is 59.7: rows 11 to 58 are solid, and rows 10 and 59
    // get 0.7 of the colour's alpha.
    const double fullTop = std::ceil(top), fullBottom = std::floor(bottom);
    const QRectF column(x - half, fullTop, 2 * half, std::max(0.0, fullBottom - fullTop));
    p.fillRect(column, c);
    if (fullTop - top > 0.01)
      p.fillRect(QRectF(x - half, fullTop - 1, 2 * half, 1), withOpacity(c, c.alphaF() * (fullTop - top)));
    if (bottom - fullBottom > 0.01)
      p.fillRect(QRectF(x - half, fullBottom, 2 * half, 1),
                 withOpacity(c, c.alphaF() * (bottom - fullBottom)));
  }
  p.restore();
}

void paintLoaderBar(QPainter& p, const QSizeF& size, double v) {
  const double w = size.width(), h = size.height();
  if (w <= 0 || h <= 0) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(0, 0, w, h), 4, 4);
  p.setClipPath(clip);
  p.fillRect(QRectF(0, 0, w, h), withAlphaPct(argb(0xFF8E2F4E), 12));
  const double prog = curves::apply(curves::easeInOut(), v);
  // The bar starts wholly left of the track and ends wholly right of it, so the restart is hidden.
  // For w = 100 it is 38 wide, and its left edge runs from -38 through 31 at half progress to 100.
  const QRectF bar(-0.38 * w + 1.38 * w * prog, 0, 0.38 * w, h);
  QLinearGradient g(bar.topLeft(), bar.topRight());
  g.setColorAt(0, argb(0x00E86A52));
  g.setColorAt(0.5, argb(0xFFE86A52));
  g.setColorAt(1, argb(0xFF7A1E4A));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawRoundedRect(bar, 3, 3);
  p.restore();
}

// ---------------------------------------------------------------------------------------------
// Breathing logo

BreathingLogo::BreathingLogo(int edge, QWidget* parent)
    : QWidget(parent), edge_(edge), a_(new AnimDriver(this, 3200, AnimDriver::Mode::Reverse)) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // kRoom on each side leaves space for the shadow, which a widget could not paint outside its own
  // box.
  setFixedSize(edge_ + 2 * kRoom, edge_ + 2 * kRoom);
  a_->start();
}

void BreathingLogo::setEdge(int edge) {
  if (edge == edge_) return;
  edge_ = edge;
  // Dropping the icon makes the next paintLogo load it again for the new edge.
  icon_ = QImage();
  setFixedSize(edge_ + 2 * kRoom, edge_ + 2 * kRoom);
  update();
}

void BreathingLogo::setOpacity(double o) {
  o = std::clamp(o, 0.0, 1.0);
  if (o == opacity_) return;
  opacity_ = o;
  update();
}

void BreathingLogo::paintEvent(QPaintEvent*) {
  if (opacity_ <= 0) return;
  const qreal dpr = devicePixelRatioF();
  QPainter p(this);
  if (opacity_ >= 1) {
    paintLogo(p, dpr);
    return;
  }
  // Faded as one picture, the way the block fades: the shadow must not show through the icon.
  QImage layer(size() * dpr, QImage::Format_ARGB32_Premultiplied);
  layer.setDevicePixelRatio(dpr);
  layer.fill(Qt::transparent);
  {
    QPainter q(&layer);
    paintLogo(q, dpr);
  }
  p.setOpacity(opacity_);
  p.drawImage(QPointF(0, 0), layer);
}

void BreathingLogo::paintLogo(QPainter& p, qreal dpr) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const double s = edge_;
  const QRectF box(kRoom, kRoom, s, s);
  const double b = curves::apply(curves::easeInOut(), a_->value());
  // Only the shadow breathes; the icon keeps its size. As b goes from 0 to 1, the opacity rises
  // from 22 to 34 percent, the offset from 10 to 12 and the blur from 22 to 32.
  paintBoxShadows(
      p, box, 0.225 * s,
      {BoxShadow{withAlphaPct(argb(0xFF8E2F4E), 22 + 12 * b), QPointF(0, 10 + 2 * b), 22 + 10 * b, 0}});
  const int px = int(std::ceil(s * dpr));
  if (icon_.isNull() || icon_.width() != px) {
    // Loaded for the exact pixel width, for example 156 for an edge of 104 at dpr 1.5. The scaling
    // below matters for the cache too: with another width the test above would fail on each paint
    // and load the icon again.
    icon_ = loadAsset(kBrandIconAsset, px);
    if (!icon_.isNull() && icon_.width() != px)
      icon_ = icon_.scaled(px, px, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  if (!icon_.isNull()) p.drawImage(box, icon_);
}

// ---------------------------------------------------------------------------------------------
// Brand block

namespace {
const QString kName = QStringLiteral("Vellumo");
const QString kTagline = QStringLiteral("গল্প, উপন্যাস ও কবিতার\nডিজিটাল ভুবন।");

// layOut measures with these styles and paintEvent draws with them; taking both from one place
// keeps the measured heights right for the drawn text.
onboarding::ParaStyle nameStyle(bool wide) {
  return {onboarding::textFont(wide ? 50 : 38, 800, false, -0.6), argb(0xFF2B2630), 1.05, Qt::AlignLeft};
}
onboarding::ParaStyle taglineStyle(bool wide) {
  return {onboarding::textFont(wide ? 22 : 18, 600, true), argb(0xFF4A3F4C), 1.45, Qt::AlignLeft};
}
int logoEdge(bool wide) { return wide ? 104 : 84; }
double logoGap(bool wide) { return wide ? 26 : 20; }
}  // namespace

BrandBlock::BrandBlock(QWidget* parent) : QWidget(parent), logo_(new BreathingLogo(104, this)) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  logo_->move(0, 0);
}

// Written by layOut, so after a place at opacity 0 it does not yet reflect the new box.
double BrandBlock::contentHeight() const { return height_; }

// Uses the box's left, top and width; its height is ignored, because the content decides it in
// layOut.
void BrandBlock::place(const QRectF& box, bool wide) {
  box_ = box;
  wide_ = wide;
  placed_ = true;
  logo_->setEdge(logoEdge(wide));
  // Unseen while the intro starts from nothing: its texts (and their faces) are laid out once it
  // begins to show, which keeps them out of the first frame.
  laidOut_ = false;
  if (opacity_ > 0) layOut();
}

void BrandBlock::layOut() {
  laidOut_ = true;
  contentWidth_ = std::max(1.0, box_.width());
  nameHeight_ = onboarding::paragraphHeight(kName, nameStyle(wide_), contentWidth_);
  taglineHeight_ = onboarding::paragraphHeight(kTagline, taglineStyle(wide_), contentWidth_);
  height_ = logoEdge(wide_) + logoGap(wide_) + nameHeight_ + 10 + taglineHeight_;
  texts_ = QImage();
  const int room = BreathingLogo::kRoom;
  // The widget is larger than the content by the logo's room on all sides. The logo sits at (0, 0)
  // with its icon inset by that same room, so the icon lands on the box's corner and its shadow is
  // not cut off.
  setGeometry(QRect(int(std::floor(box_.left())) - room, int(std::floor(box_.top())) - room,
                    int(std::ceil(contentWidth_)) + 2 * room, int(std::ceil(height_)) + 2 * room));
  update();
}

void BrandBlock::setOpacity(double o) {
  o = std::clamp(o, 0.0, 1.0);
  if (o == opacity_) return;
  opacity_ = o;
  // This is where a layout put off by place happens, at the first opacity above 0. Without a place
  // there is no box to lay out in, hence placed_.
  if (opacity_ > 0 && placed_ && !laidOut_) layOut();
  // Painted with the painter's opacity, not an opacity effect: effects do not nest safely, and
  // the splash is grabbed as a still while it hands over.
  logo_->setOpacity(o);
  update();
}

void BrandBlock::paintEvent(QPaintEvent*) {
  // The texts are laid out once per size; each frame only draws their picture.
  const qreal dpr = devicePixelRatioF();
  const double top = logoEdge(wide_) + logoGap(wide_);
  const QSizeF textSize(contentWidth_, nameHeight_ + 10 + taglineHeight_);
  if (opacity_ <= 0 || !laidOut_) return;
  if (texts_.isNull() || texts_.devicePixelRatio() != dpr) {
    // The texts are drawn at full strength and the opacity is applied when the picture is copied,
    // so the fade-in does not lay them out again. layOut empties the picture to force a redraw; a
    // new dpr does the same.
    texts_ = QImage((textSize * dpr).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    texts_.setDevicePixelRatio(dpr);
    texts_.fill(Qt::transparent);
    QPainter q(&texts_);
    q.setRenderHint(QPainter::Antialiasing);
    q.setRenderHint(QPainter::TextAntialiasing);
    onboarding::paintParagraph(q, QRectF(0, 0, contentWidth_, nameHeight_), kName, nameStyle(wide_));
    onboarding::paintParagraph(q, QRectF(0, nameHeight_ + 10, contentWidth_, taglineHeight_), kTagline,
                               taglineStyle(wide_));
  }
  QPainter p(this);
  p.setOpacity(opacity_);
  const double room = BreathingLogo::kRoom;
  p.drawImage(QPointF(room, room + top), texts_);
}

// ---------------------------------------------------------------------------------------------
// Loader

namespace {
onboarding::ParaStyle loaderStyle() {
  return {onboarding::textFont(12.5, 400), argb(0xFF8A7A80), 1.0, Qt::AlignLeft};
}
}  // namespace

Loader::Loader(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // Just the bar's 3 rows until showText adds the text and shows the widget.
  setFixedSize(kWidth, 3);
  hide();
}

void Loader::showText() {
  // Measured at a width of 1000, far more than a short line needs, so that it does not wrap.
  textHeight_ = onboarding::paragraphHeight(text(), loaderStyle(), 1000);
  text_ = QImage();
  // Bar, gap and text: a text height of 15.2 gives 3 + 10 + ceil(19.2) = 33. SplashScreen places
  // the loader by its height from the bottom, so it has to lay out again after this, as
  // afterFirstFrame does.
  setFixedSize(kWidth, 3 + 10 + int(std::ceil(textHeight_ + 4)));
  show();
}

void Loader::setValue(double v) {
  if (v == value_) return;
  value_ = v;
  // Only the bar's rows are repainted, as the value does not affect the text.
  update(QRect(0, 0, kWidth, 3));
}

void Loader::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintLoaderBar(p, QSizeF(kWidth, 3), value_);
  const qreal dpr = devicePixelRatioF();
  if (text_.isNull() || text_.devicePixelRatio() != dpr) {
    const QSizeF size(kWidth, textHeight_ + 4);
    text_ = QImage((size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    text_.setDevicePixelRatio(dpr);
    text_.fill(Qt::transparent);
    QPainter q(&text_);
    onboarding::paintParagraph(q, QRectF(QPointF(0, 0), size), text(), loaderStyle());
  }
  // 13 is the bar's 3 plus the gap of 10 that showText counted into the height.
  p.drawImage(QPointF(0, 13), text_);
}

}  // namespace splash
