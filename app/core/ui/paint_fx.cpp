#include "paint_fx.h"

#include <QWidget>

#include <QCache>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRadialGradient>
#include <QRegion>
#include <QTransform>
#include <QPixmapCache>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <functional>
#include <numbers>
#include <vector>

#include "../clock.h"
#include "idle_slices.h"
#include "paint.h"

namespace {
constexpr double kTurn = 2 * std::numbers::pi;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Box shadows

namespace {
// One box-blur pass along rows (horizontal) or columns, radius r, edges treated as empty; each of
// the ch bytes of a pixel is blurred on its own.
void boxBlur(uchar* data, int w, int h, int stride, int ch, int r, bool horizontal) {
  if (r <= 0) return;
  const int n = horizontal ? w : h;
  const int lines = horizontal ? h : w;
  std::vector<uchar> line(size_t(n) * size_t(ch), 0);
  const int div = 2 * r + 1;
  for (int l = 0; l < lines; ++l) {
    auto at = [&](int i, int c) -> uchar& {
      return horizontal ? data[l * stride + i * ch + c] : data[i * stride + l * ch + c];
    };
    for (int i = 0; i < n; ++i)
      for (int c = 0; c < ch; ++c) line[size_t(i * ch + c)] = at(i, c);
    for (int c = 0; c < ch; ++c) {
      int sum = 0;
      for (int i = 0; i <= r && i < n; ++i) sum += line[size_t(i * ch + c)];
      for (int i = 0; i < n; ++i) {
        at(i, c) = uchar((sum + div / 2) / div);
        const int add = i + r + 1;
        const int sub = i - r;
        if (add < n) sum += line[size_t(add * ch + c)];
        if (sub >= 0) sum -= line[size_t(sub * ch + c)];
      }
    }
  }
}

}  // namespace

void gaussianBlur(QImage& img, double sigma) {
  if (sigma <= 0 || img.isNull()) return;
  if (img.format() != QImage::Format_Alpha8 && img.format() != QImage::Format_ARGB32_Premultiplied)
    img.convertTo(QImage::Format_ARGB32_Premultiplied);
  const int ch = img.format() == QImage::Format_Alpha8 ? 1 : 4;
  // Three box blurs whose combined spread approximates the Gaussian.
  const double ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
  int wl = int(std::floor(ideal));
  if (wl % 2 == 0) --wl;
  const int wu = wl + 2;
  const double mIdeal = (12.0 * sigma * sigma - 3.0 * wl * wl - 12.0 * wl - 9.0) / (-4.0 * wl - 4.0);
  const int m = int(std::lround(mIdeal));
  for (int i = 0; i < 3; ++i) {
    const int r = ((i < m ? wl : wu) - 1) / 2;
    boxBlur(img.bits(), img.width(), img.height(), int(img.bytesPerLine()), ch, r, true);
    boxBlur(img.bits(), img.width(), img.height(), int(img.bytesPerLine()), ch, r, false);
  }
}

namespace {

struct ShadowImage {
  QImage image;    // coloured, premultiplied, at device pixel ratio
  QPointF origin;  // top-left relative to the shadow's shape
};

QCache<QString, ShadowImage>& shadowCache() {
  static QCache<QString, ShadowImage> c(8 * 1024);  // cost in KiB
  return c;
}

// The blurred masks, apart from their colours: a glow that only fades (a new alpha every few
// frames) is coloured again from its mask instead of blurred again.
QCache<QString, QImage>& shadowMaskCache() {
  static QCache<QString, QImage> c(4 * 1024);  // cost in KiB
  return c;
}

const QImage* shadowMaskFor(const QSizeF& shape, double radius, double sigma, double dpr, double pad) {
  const QString key = QStringLiteral("%1x%2 r%3 s%4 d%5")
                          .arg(shape.width())
                          .arg(shape.height())
                          .arg(radius)
                          .arg(sigma)
                          .arg(dpr);
  if (auto* hit = shadowMaskCache().object(key)) return hit;
  const QSize px(int(std::ceil((shape.width() + 2 * pad) * dpr)),
                 int(std::ceil((shape.height() + 2 * pad) * dpr)));
  if (px.isEmpty() || px.width() > 8192 || px.height() > 8192) return nullptr;
  auto* mask = new QImage(px, QImage::Format_Alpha8);
  mask->fill(0);
  {
    QPainter mp(mask);
    mp.setRenderHint(QPainter::Antialiasing);
    mp.scale(dpr, dpr);
    mp.setPen(Qt::NoPen);
    mp.setBrush(Qt::black);
    mp.drawRoundedRect(QRectF(QPointF(pad, pad), shape), radius, radius);
  }
  gaussianBlur(*mask, sigma * dpr);
  const int cost = std::max<int>(1, int(mask->sizeInBytes() / 1024));
  if (!shadowMaskCache().insert(key, mask, cost)) return nullptr;  // too big to keep: freed
  return shadowMaskCache().object(key);
}

const ShadowImage* shadowFor(const QSizeF& shape, double radius, double sigma, const QColor& color,
                             double dpr) {
  const QString key = QStringLiteral("%1x%2 r%3 s%4 c%5 d%6")
                          .arg(shape.width())
                          .arg(shape.height())
                          .arg(radius)
                          .arg(sigma)
                          .arg(color.rgba())
                          .arg(dpr);
  if (auto* hit = shadowCache().object(key)) return hit;
  const double pad = std::ceil(3.0 * sigma);
  const QImage* mask = shadowMaskFor(shape, radius, sigma, dpr, pad);
  if (!mask) return nullptr;
  auto* out = new ShadowImage;
  out->image = QImage(mask->size(), QImage::Format_ARGB32_Premultiplied);
  out->image.fill(Qt::transparent);
  {
    QPainter cp(&out->image);
    cp.drawImage(0, 0, *mask);
    cp.setCompositionMode(QPainter::CompositionMode_SourceIn);
    cp.fillRect(out->image.rect(), color);
  }
  out->image.setDevicePixelRatio(dpr);
  out->origin = QPointF(-pad, -pad);
  const int cost = std::max<int>(1, int(out->image.sizeInBytes() / 1024));
  if (!shadowCache().insert(key, out, cost)) return nullptr;  // too big to keep: the cache freed it
  return shadowCache().object(key);
}
}  // namespace

void paintRadialGlow(QPainter& p, QPointF centre, double radius, const QColor& colour) {
  QRadialGradient g(centre, radius);
  g.setColorAt(0, colour);
  QColor clear = colour;
  clear.setAlpha(0);
  g.setColorAt(1, clear);
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(centre, radius, radius);
  p.restore();
}

void paintInBands(QPainter& p, const QRectF& box, const std::function<void(QPainter&)>& paint,
                  double deviceLines) {
  const QTransform base = p.transform();
  const QRectF shown = base.mapRect(box).adjusted(-1, -1, 1, 1);
  const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  const double band = std::max(1.0, deviceLines) / dpr;
  // Band edges on whole device pixels, so every pixel is painted in exactly one band.
  for (double y = std::floor(shown.top() * dpr) / dpr; y < shown.bottom(); y += band) {
    p.save();
    p.setTransform(QTransform());
    p.setClipRect(QRectF(shown.left(), y, shown.width(), band), Qt::IntersectClip);
    p.setTransform(base);
    paint(p);
    p.restore();
  }
}

QList<QRect> bandsOf(const QRegion& area, qreal dpr, int deviceLines) {
  const int band = std::max(1, int(std::floor(std::max(1, deviceLines) / std::max(dpr, qreal(1)))));
  QList<QRect> out;
  for (const QRect& r : area)
    for (int y = r.top(); y <= r.bottom(); y += band)
      out << QRect(r.left(), y, r.width(), std::min(band, r.bottom() + 1 - y));
  return out;
}

void MaskedLayer::paint(QPainter& p, const QPainterPath& clip, const std::function<void(QPainter&)>& paint) {
  const QTransform toDevice = p.deviceTransform();
  if (clip.isEmpty()) return;
  if (mask_.isNull() || at_ != toDevice || path_ != clip) {
    device_ = toDevice.map(clip).boundingRect().toAlignedRect();
    at_ = toDevice;
    path_ = clip;
    mask_ = QImage(device_.size(), QImage::Format_Alpha8);
    mask_.fill(0);
    QPainter m(&mask_);
    m.setRenderHint(QPainter::Antialiasing);
    m.setTransform(toDevice * QTransform::fromTranslate(-device_.left(), -device_.top()));
    m.fillPath(clip, Qt::black);
    m.end();
    scratch_ = QImage(device_.size(), QImage::Format_ARGB32_Premultiplied);
    ++masksMade_;
  }
  if (device_.isEmpty()) return;
  scratch_.fill(0);
  {
    QPainter q(&scratch_);
    q.setRenderHints(p.renderHints());
    q.setTransform(toDevice * QTransform::fromTranslate(-device_.left(), -device_.top()));
    paintInBands(q, clip.boundingRect(), paint);
  }
  // Premultiplied pixels scaled by the coverage, channel pairs at a time.
  const int width = scratch_.width(), height = scratch_.height();
  for (int y = 0; y < height; ++y) {
    auto* px = reinterpret_cast<QRgb*>(scratch_.scanLine(y));
    const uchar* cover = mask_.constScanLine(y);
    for (int x = 0; x < width; ++x) {
      const uint a = cover[x];
      if (a == 255) continue;
      if (a == 0) {
        px[x] = 0;
        continue;
      }
      const uint c = px[x];
      uint rb = (c & 0xff00ff) * a;
      rb = ((rb + ((rb >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
      uint ag = ((c >> 8) & 0xff00ff) * a;
      ag = (ag + ((ag >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
      px[x] = ag | rb;
    }
  }
  drawDeviceImage(p, device_.topLeft(), scratch_);
}

void drawDeviceImage(QPainter& p, QPoint at, const QImage& image) {
  if (image.isNull()) return;
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // A world transform under which a unit is a device pixel: a widget's painter also carries its
  // place in the window and the pixel ratio outside the world transform.
  p.setWorldTransform(p.deviceTransform().inverted() * p.worldTransform());
  // Drawn to a box of its own pixel size, so that its pixel ratio does not scale it.
  p.drawImage(QRect(at, image.size()), image);
  p.restore();
}

namespace {
// The raster picture `p` paints on, where an opaque copy may be written into its pixels: no clip of the
// painter's own, source-over at full opacity, and pixels no other picture shares. Null otherwise.
QImage* writableSurface(QPainter& p) {
  QPaintEngine* engine = p.paintEngine();
  if (engine == nullptr || engine->type() != QPaintEngine::Raster || p.hasClipping() || p.opacity() < 1.0 ||
      p.compositionMode() != QPainter::CompositionMode_SourceOver)
    return nullptr;
  QPaintDevice* device = engine->paintDevice();
  if (device == nullptr || device->devType() != QInternal::Image) return nullptr;
  auto* image = static_cast<QImage*>(device);
  const QImage::Format f = image->format();
  const bool fourBytes =
      f == QImage::Format_RGB32 || f == QImage::Format_ARGB32_Premultiplied || f == QImage::Format_ARGB32;
  return fourBytes && image->isDetached() ? image : nullptr;
}
}  // namespace

void paintEnlarged(QPainter& p, const QRect& target, const QImage& small, const QRect& area) {
  if (small.isNull() || target.isEmpty()) return;
  const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  const int w = int(std::ceil(target.width() * dpr)), h = int(std::ceil(target.height() * dpr));
  QRect todo(0, 0, w, h);
  if (!area.isNull())
    todo &=
        QRectF(QPointF(area.topLeft() - target.topLeft()) * dpr, QSizeF(area.size()) * dpr).toAlignedRect();
  if (todo.isEmpty()) return;
  const QImage src =
      small.format() == QImage::Format_RGB32 || small.format() == QImage::Format_ARGB32_Premultiplied
          ? small
          : small.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int sw = src.width(), sh = src.height();
  std::vector<int> column(size_t(todo.width()));
  for (int x = 0; x < todo.width(); ++x)
    column[size_t(x)] = std::min(sw - 1, int(qint64(todo.left() + x) * sw / w));
  const QPointF origin = p.deviceTransform().map(QPointF(target.topLeft()));
  const auto sourceRow = [&](int y) { return std::min(sh - 1, int(qint64(y) * sh / h)); };
  // An opaque picture onto a raster surface goes into its pixels: each row is written once, widened
  // or copied from the row above, where a band would be built and then copied (a window's first
  // frame pays for every pass over its pixels).
  if (QImage* surface = src.format() == QImage::Format_RGB32 ? writableSurface(p) : nullptr) {
    const QPoint at(int(std::round(origin.x())), int(std::round(origin.y())));
    QRegion region = QRegion(todo.translated(at)) & surface->rect();
    if (const QRegion clip = p.paintEngine()->systemClip(); !clip.isEmpty()) region &= clip;
    uchar* const pixels = surface->bits();
    const qsizetype stride = surface->bytesPerLine();
    for (const QRect& r : region) {
      const size_t bytes = size_t(r.width()) * sizeof(QRgb);
      int widened = -1;  // the source row the row above was widened from
      for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(pixels + y * stride) + r.left();
        const int from = sourceRow(y - at.y());
        if (from == widened) {
          std::memcpy(out, reinterpret_cast<const uchar*>(out) - stride, bytes);
          continue;
        }
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(from));
        const int* col = column.data() + (r.left() - at.x() - todo.left());
        for (int x = 0; x < r.width(); ++x) out[x] = in[col[x]];
        widened = from;
      }
    }
    return;
  }
  QImage band(todo.width(), std::min(todo.height(), h / sh + 2), src.format());
  if (band.isNull()) return;
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // A unit is a device pixel from here on (see drawDeviceImage).
  p.setWorldTransform(p.deviceTransform().inverted() * p.worldTransform());
  for (int y = todo.top(); y <= todo.bottom();) {
    const int from = sourceRow(y);
    int end = y + 1;
    while (end <= todo.bottom() && end - y < band.height() && sourceRow(end) == from) ++end;
    const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(from));
    auto* first = reinterpret_cast<QRgb*>(band.scanLine(0));
    for (int x = 0; x < todo.width(); ++x) first[x] = in[column[size_t(x)]];
    for (int r = 1; r < end - y; ++r)
      std::memcpy(band.scanLine(r), first, size_t(todo.width()) * sizeof(QRgb));
    p.drawImage(QPointF(std::round(origin.x()) + todo.left(), std::round(origin.y()) + y), band,
                QRectF(0, 0, todo.width(), end - y));
    y = end;
  }
  p.restore();
}

const QImage& StepFrames::frame(int step, QSize pixels, qreal dpr, int look,
                                const std::function<void(QPainter&)>& paint) {
  if (frames_.size() != steps_ || pixels_ != pixels || dpr_ != dpr || look_ != look) {
    frames_ = QList<QImage>(steps_);
    pixels_ = pixels;
    dpr_ = dpr;
    look_ = look;
  }
  QImage& frame = frames_[std::clamp(step, 0, steps_ - 1)];
  if (frame.isNull()) {
    frame = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(dpr);
    frame.fill(Qt::transparent);
    QPainter p(&frame);
    paint(p);
  }
  return frame;
}

int StepFrames::firstMissing() const {
  if (frames_.size() != steps_) return 0;
  for (int i = 0; i < steps_; ++i)
    if (frames_[i].isNull()) return i;
  return -1;
}

void KeptDrawing::paintOn(QWidget* w, const std::function<void(QPainter&)>& paint) {
  const qreal dpr = w->devicePixelRatioF();
  const QImage& picture = frames_.frame(0, (w->size() * dpr).expandedTo(QSize(1, 1)), dpr, 0, paint);
  QPainter(w).drawImage(0, 0, picture);
}

QMargins effectOverflow(const QWidget* w) {
  const QGraphicsEffect* own = w ? w->graphicsEffect() : nullptr;
  if (!own) return {};
  const QRectF r(QPointF(0, 0), QSizeF(100, 100));
  const QRectF b = own->boundingRectFor(r);
  return QMargins(int(std::ceil(r.left() - b.left())), int(std::ceil(r.top() - b.top())),
                  int(std::ceil(b.right() - r.right())), int(std::ceil(b.bottom() - r.bottom())));
}

void paintBlurredPath(QPainter& p, const QPainterPath& path, const QColor& color, double sigma) {
  if (path.isEmpty() || color.alpha() == 0) return;
  if (sigma <= 0) {
    p.fillPath(path, color);
    return;
  }
  const double dpr = p.device() ? std::max(1.0, p.device()->devicePixelRatioF()) : 1.0;
  const double margin = std::ceil(3 * sigma);
  const QRectF area = path.boundingRect().adjusted(-margin, -margin, margin, margin);
  const QSize px(int(std::ceil(area.width() * dpr)), int(std::ceil(area.height() * dpr)));
  if (px.isEmpty() || px.width() > 4096 || px.height() > 4096) return;
  QImage mask(px, QImage::Format_Alpha8);
  mask.fill(0);
  {
    QPainter mp(&mask);
    mp.setRenderHint(QPainter::Antialiasing);
    mp.scale(dpr, dpr);
    mp.translate(-area.topLeft());
    mp.fillPath(path, Qt::black);
  }
  gaussianBlur(mask, sigma * dpr);
  QImage img(px, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  {
    QPainter cp(&img);
    cp.drawImage(0, 0, mask);
    cp.setCompositionMode(QPainter::CompositionMode_SourceIn);
    cp.fillRect(img.rect(), color);
  }
  img.setDevicePixelRatio(dpr);
  p.drawImage(area.topLeft(), img);
}

void paintBoxShadows(QPainter& p, const QRectF& box, double radius, const BoxShadows& shadows) {
  const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  for (const BoxShadow& s : shadows) {
    if (s.color.alpha() == 0) continue;
    const QRectF shape = box.translated(s.offset).adjusted(-s.spread, -s.spread, s.spread, s.spread);
    if (shape.width() <= 0 || shape.height() <= 0) continue;
    const double r = std::clamp(radius + s.spread, 0.0, std::min(shape.width(), shape.height()) / 2);
    const double sigma = blurSigma(s.blur);
    if (sigma <= 0) {
      p.save();
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(s.color);
      p.drawRoundedRect(shape, r, r);
      p.restore();
      continue;
    }
    // A large box's shadow is stretched from a small one, corners kept and edges stretched: the core
    // is wide enough that the middle of each edge is the same all along it, and blurring a
    // panel-sized mask (or one per frame for a growing bar) costs far more.
    const double pad = std::ceil(3.0 * sigma);
    const double coreSide = std::ceil(2 * (r + pad) + 2);
    const QSizeF core(std::min(shape.width(), coreSide), std::min(shape.height(), coreSide));
    const ShadowImage* img = shadowFor(core, r, sigma, s.color, dpr);
    if (!img) continue;
    if (core == shape.size()) {
      p.drawImage(shape.topLeft() + img->origin, img->image);
      continue;
    }
    // Source and target split into three columns and three rows: the outer ones kept, the middle
    // ones stretched.
    const double sw = core.width() + 2 * pad;
    const double sh = core.height() + 2 * pad;
    const double cw = core.width() < shape.width() ? (sw - 1) / 2 : sw / 2;
    const double ch = core.height() < shape.height() ? (sh - 1) / 2 : sh / 2;
    const QRectF target = shape.adjusted(-pad, -pad, pad, pad);
    const double sx[4] = {0, cw, sw - cw, sw};
    const double sy[4] = {0, ch, sh - ch, sh};
    const double tx[4] = {target.left(), target.left() + cw, target.right() - cw, target.right()};
    const double ty[4] = {target.top(), target.top() + ch, target.bottom() - ch, target.bottom()};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        const QRectF src(sx[i] * dpr, sy[j] * dpr, (sx[i + 1] - sx[i]) * dpr, (sy[j + 1] - sy[j]) * dpr);
        const QRectF dst(tx[i], ty[j], tx[i + 1] - tx[i], ty[j + 1] - ty[j]);
        if (src.width() <= 0 || src.height() <= 0 || dst.width() <= 0 || dst.height() <= 0) continue;
        p.drawImage(dst, img->image, src);
      }
  }
}

QMarginsF boxShadowReach(const BoxShadows& shadows) {
  QMarginsF m;
  for (const BoxShadow& s : shadows) {
    const double e = s.spread + std::ceil(3.0 * blurSigma(s.blur));
    m.setLeft(std::max(m.left(), e - s.offset.x()));
    m.setRight(std::max(m.right(), e + s.offset.x()));
    m.setTop(std::max(m.top(), e - s.offset.y()));
    m.setBottom(std::max(m.bottom(), e + s.offset.y()));
  }
  return m;
}

KeptPictureEffect::KeptPictureEffect(QObject* parent) : QGraphicsEffect(parent) {
  // The pictures are counted in QPixmapCache (their pixels are shared with it, not copied): a page
  // of cards would outgrow Qt's default 10 MB and see its pictures dropped as if changed.
  if (QPixmapCache::cacheLimit() < 64 * 1024) QPixmapCache::setCacheLimit(64 * 1024);
}

void KeptPictureEffect::dropPicture() {
  picture_ = QPixmap();
  heldOverShow_ = false;
  heldOverHide_ = false;
  update();
}

// Widgets drawn from a picture Qt no longer shares, after a show (see setKeptOverHiding): each is
// repainted for a new picture, one a turn between frames, so that a change from then on is seen.
class KeptPictureRedraws {
 public:
  static void add(KeptPictureEffect* effect) {
    auto& queue = instance();
    if (!queue.effects_.contains(effect)) queue.effects_ << effect;
    if (!queue.slices_)
      queue.slices_ = new IdleSlices(QCoreApplication::instance(), [] { return instance().next(); });
    queue.slices_->start();
  }

 private:
  static KeptPictureRedraws& instance() {
    static KeptPictureRedraws queue;
    return queue;
  }
  bool next() {
    while (!effects_.isEmpty()) {
      const QPointer<KeptPictureEffect> effect = effects_.takeFirst();
      auto* w = effect ? qobject_cast<QWidget*>(effect->parent()) : nullptr;
      // One that was drawn anew meanwhile, or went, needs nothing.
      if (!w || !w->isVisible() || effect->picture_.isNull() || !effect->picture_.isDetached()) continue;
      effect->redraw();
      break;
    }
    return !effects_.isEmpty();
  }
  QList<QPointer<KeptPictureEffect>> effects_;
  QPointer<IdleSlices> slices_;
};

void KeptPictureEffect::setKeptOverHiding(bool on) {
  if (on == overHiding_) return;
  overHiding_ = on;
  heldOverShow_ = false;
  heldOverHide_ = false;
  if (QObject* w = parent(); w && w->isWidgetType()) {
    if (on)
      w->installEventFilter(this);
    else
      w->removeEventFilter(this);
  }
}

bool KeptPictureEffect::eventFilter(QObject* watched, QEvent* e) {
  if (overHiding_ && watched == parent()) {
    // Qt marks the widget and everything in it for repaint after the show, which drops its copy of
    // the picture: the picture still held when the show began is what the widget shows.
    if (e->type() == QEvent::Show)
      heldOverShow_ = std::exchange(heldOverHide_, false) || !isStale(picture_.devicePixelRatio());
    else if (e->type() == QEvent::Hide)
      heldOverShow_ = false;
  }
  return QGraphicsEffect::eventFilter(watched, e);
}

void KeptPictureEffect::aboutToHide() {
  if (overHiding_) heldOverHide_ = !isStale(picture_.devicePixelRatio());
}

void KeptPictureEffect::redraw() { update(); }

void KeptPictureEffect::setKeepsPictures(bool on) {
  if (on == keeps_) return;
  keeps_ = on;
  picture_ = QPixmap();
  update();
}

bool KeptPictureEffect::isStale(qreal dpr) const {
  // QGraphicsEffect::sourcePixmap hands out a copy of a pixmap it also puts in QPixmapCache, and
  // Qt removes that entry whenever the widget or one of its descendants is marked for repaint
  // (an update(), a resize, a child shown or hidden). Our copy then holds the only reference.
  // An eviction from the cache reads as stale too, which merely paints once more.
  return picture_.isNull() || picture_.isDetached() || !qFuzzyCompare(picture_.devicePixelRatio(), dpr);
}

bool KeptPictureEffect::hasPicture() const { return !isStale(picture_.devicePixelRatio()); }

void KeptPictureEffect::sourceChanged(ChangeFlags flags) {
  if (flags & (SourceDetached | SourceBoundingRectChanged)) picture_ = QPixmap();
  QGraphicsEffect::sourceChanged(flags);
}

void KeptPictureEffect::draw(QPainter* painter) { drawKeptSource(painter); }

namespace {
// How many kept pictures are being painted right now (one inside another's, say).
int picturesInPaint = 0;

// Whether a shown widget below w paints through an effect of its own. Asked on every straight
// draw (widgets that change nearly every frame): walks the tree without building a list and stops
// at the first one, or below a hidden widget.
bool keptEffectBelow(const QObject* w) {
  if (!w) return false;
  for (const QObject* o : w->children()) {
    if (!o->isWidgetType()) continue;
    const auto* c = static_cast<const QWidget*>(o);
    if (c->isHidden()) continue;
    if (c->graphicsEffect() && c->graphicsEffect()->isEnabled()) return true;
    if (keptEffectBelow(c)) return true;
  }
  return false;
}
}  // namespace

void KeptPictureEffect::drawStraight(QPainter* painter) {
  // Inside another effect's picture Qt would draw this widget straight at a wrong offset (the
  // painters of nested effects do not agree): through its own pixmap it lands in place. Drawn
  // straight, an effect further down would open a second painter on the device this one paints
  // (Qt gives it no shared painter there) and paint nothing: a pixmap of its own again.
  // A long list is drawn straight too where it can be: its pixmap would be the whole column.
  if ((!straightThroughPixmap_ || isTall()) && picturesInPaint == 0 && !keptEffectBelow(parent())) {
    drawSource(painter);
    return;
  }
  QPoint offset;
  // Counted as a picture in paint: effects inside it must not draw straight either.
  ++picturesInPaint;
  const QPixmap pm = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
  --picturesInPaint;
  if (!pm.isNull()) painter->drawPixmap(offset, pm);
}

namespace {

// Calls `draw` once for each band of the rectangles the repaint exposes (the system clip Qt sets,
// in device pixels) inside `box`, with the painter clipped to that band: bands fewer lines high
// than Qt shares out to its paint threads, every pixel in exactly one of them. False, drawing
// nothing, when the exposed area is unknown or the painter turns or shears.
bool drawExposedInBands(QPainter* painter, const QRectF& box, const std::function<void()>& draw) {
  QPaintEngine* engine = painter->paintEngine();
  const QRegion exposed = engine ? engine->systemClip() : QRegion();
  const QTransform toDevice = painter->deviceTransform();
  if (exposed.isEmpty() || toDevice.type() > QTransform::TxScale) return false;
  const QTransform back = toDevice.inverted();
  constexpr int kBand = 64;
  for (const QRect& r : exposed& toDevice.mapRect(box).toAlignedRect())
    for (int y = r.top(); y <= r.bottom(); y += kBand) {
      const QRect band(r.left(), y, r.width(), std::min(kBand, r.bottom() + 1 - y));
      painter->save();
      painter->setClipRect(back.mapRect(QRectF(band)), Qt::IntersectClip);
      draw();
      painter->restore();
    }
  return true;
}

// Copies the part of a widget's picture that the repaint exposes. A band of light crossing a card
// repaints a strip: copying the whole picture under the clip walked every line of it.
void drawExposedPicture(QPainter* painter, QPoint offset, const QPixmap& picture) {
  const qreal ratio = picture.devicePixelRatio();
  const QRectF whole(offset, QSizeF(picture.size()) / ratio);
  const auto copy = [&]() { painter->drawPixmap(offset, picture); };
  if (ratio != std::round(ratio) || !drawExposedInBands(painter, whole, copy)) copy();
}

}  // namespace

bool KeptPictureEffect::isTall() const {
  const auto* w = qobject_cast<const QWidget*>(parent());
  return w && w->height() > kWholeUpTo;
}

void KeptPictureEffect::drawKeptSource(QPainter* painter) {
  // Qt marks nothing for repaint in a hidden widget or one whose updates are off, so a change
  // there would go unseen: such a widget (rendered off-screen, say) is drawn straight. The widget
  // is known as the effect's parent.
  auto* w = qobject_cast<QWidget*>(parent());
  // A picture of a long list would be the whole column: drawn afresh, only what shows.
  if (!keeps_ || !w || w->graphicsEffect() != this || !w->isVisible() || !w->updatesEnabled() || isTall()) {
    picture_ = QPixmap();
    drawStraight(painter);
    return;
  }
  const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
  const bool held = std::exchange(heldOverShow_, false) && !picture_.isNull() &&
                    qFuzzyCompare(picture_.devicePixelRatio(), dpr) && w->size() == pictureOf_;
  if (held || !isStale(dpr)) {
    ++usesOfPicture_;
    ++reused_;
    wastedInARow_ = 0;
    drawExposedPicture(painter, offset_, picture_);
    if (held && picture_.isDetached()) KeptPictureRedraws::add(this);
    return;
  }
  if (!picture_.isNull() && usesOfPicture_ == 0) {
    // Changed again before the picture served once: something inside animates. Draw straight for
    // a while (a picture costs a whole-widget paint), backing off further each time it repeats:
    // from two frames of a loop to about two seconds.
    wastedInARow_ = std::min(wastedInARow_ + 1, 6);
    straightLeft_ = 1 << wastedInARow_;
    straightUntilMs_ = Clock::nowMs() + qint64(straightLeft_) * kStraightStepMs;
  }
  picture_ = QPixmap();
  if (straightLeft_ > 0 && Clock::nowMs() < straightUntilMs_) {
    --straightLeft_;
    drawStraight(painter);
    return;
  }
  straightLeft_ = 0;
  ++picturesInPaint;
  picture_ = sourcePixmap(Qt::LogicalCoordinates, &offset_, QGraphicsEffect::NoPad);
  --picturesInPaint;
  pictureOf_ = w->size();
  usesOfPicture_ = 0;
  ++made_;
  if (!picture_.isNull()) drawExposedPicture(painter, offset_, picture_);
}

BoxShadowEffect::BoxShadowEffect(BoxShadows shadows, double radius, QObject* parent)
    : KeptPictureEffect(parent),
      shadows_(std::move(shadows)),
      radius_(radius),
      room_(boxShadowReach(shadows_)) {}

void BoxShadowEffect::setShadows(BoxShadows shadows) {
  if (shadows == shadows_) return;
  shadows_ = std::move(shadows);
  // A new bounding rect makes Qt repaint the whole parent (a header under a breathing glow, say):
  // the room only grows while there are shadows, and a repaint of the widget covers all of it.
  const QMarginsF reach = boxShadowReach(shadows_);
  const QMarginsF room =
      shadows_.empty()
          ? QMarginsF()
          : QMarginsF(std::max(room_.left(), reach.left()), std::max(room_.top(), reach.top()),
                      std::max(room_.right(), reach.right()), std::max(room_.bottom(), reach.bottom()));
  if (room != room_) {
    room_ = room;
    updateBoundingRect();
  }
  update();
}

void BoxShadowEffect::setRadius(double radius) {
  if (radius == radius_) return;
  radius_ = radius;
  update();
}

void BoxShadowEffect::setInset(const QMarginsF& inset) {
  if (inset == inset_) return;
  inset_ = inset;
  updateBoundingRect();
  update();
}

void BoxShadowEffect::updateInside(const QRect& area) {
  auto* w = qobject_cast<QWidget*>(parent());
  if (!w || w->graphicsEffect() != this) {
    update();
    return;
  }
  // Qt asks for the effect's rectangle of the dirty area while it marks it, and only then.
  inside_ = true;
  if (area.isNull())
    w->update();
  else
    w->update(area & w->rect());
  inside_ = false;
}

QRectF BoxShadowEffect::boundingRectFor(const QRectF& rect) const {
  if (inside_) return rect;
  return rect.united(rect.marginsRemoved(inset_).marginsAdded(room_));
}

const QImage& BoxShadowEffect::shadowPicture(const QSizeF& box, qreal dpr, const QMarginsF& reach) {
  const auto same = [&](const KeptShadow& k) {
    return k.radius == radius_ && k.box == box && k.image.devicePixelRatio() == dpr && k.shadows == shadows_;
  };
  auto it = std::find_if(kept_.begin(), kept_.end(), same);
  if (it == kept_.end()) {
    const QSizeF whole = box.grownBy(reach);
    QImage img(QSize(int(std::ceil(whole.width() * dpr)), int(std::ceil(whole.height() * dpr))),
               QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    QPainter cp(&img);
    paintBoxShadows(cp, QRectF(QPointF(reach.left(), reach.top()), box), radius_, shadows_);
    cp.end();
    ++shadowPicturesDrawn_;
    kept_.insert(kept_.begin(), KeptShadow{shadows_, radius_, box, std::move(img)});
    // Older pictures go first, past the count or the bytes (a box that grows leaves large ones).
    qint64 bytes = 0;
    for (size_t i = 0; i < kept_.size(); ++i) {
      bytes += kept_[i].image.sizeInBytes();
      if (i > 0 && (int(i) >= kKeptShadows || bytes > kKeptShadowBytes)) {
        kept_.resize(i);
        break;
      }
    }
  } else if (it != kept_.begin()) {
    std::rotate(kept_.begin(), it, it + 1);
  }
  return kept_.front().image;
}

void BoxShadowEffect::draw(QPainter* painter) {
  const QRectF box = sourceBoundingRect(Qt::LogicalCoordinates).marginsRemoved(inset_);
  const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
  const QMarginsF reach = boxShadowReach(shadows_);
  // The shadows are drawn once per box size into an image: the widget repaints (under a moving
  // backdrop, say) then cost a plain copy instead of stretching the blurred masks again.
  const QSizeF whole = box.size().grownBy(reach);
  const QSize px(int(std::ceil(whole.width() * dpr)), int(std::ceil(whole.height() * dpr)));
  if (!shadows_.empty() && !px.isEmpty() && px.width() <= 4096 && px.height() <= 4096) {
    const QImage& picture = shadowPicture(box.size(), dpr, reach);
    // Only where the repaint reaches: a step inside the widget repaints a small box, and the whole
    // shadow drawn under that clip would still wake Qt's paint threads for every line of it.
    const QPointF at = box.topLeft() - QPointF(reach.left(), reach.top());
    const auto copy = [&]() { painter->drawImage(at, picture); };
    if (!drawExposedInBands(painter, QRectF(at, QSizeF(picture.size()) / dpr), copy)) copy();
  } else {
    paintBoxShadows(*painter, box, radius_, shadows_);
  }
  drawKeptSource(painter);
}

// ---------------------------------------------------------------------------------------------
// Gradients and arcs

namespace {
double toQtDegrees(double clockwiseRadians) { return -clockwiseRadians * 180.0 / std::numbers::pi; }

// The colour of a stop list at t, padded beyond its ends.
QColor colorAt(const QGradientStops& stops, double t) {
  if (stops.isEmpty()) return Qt::transparent;
  if (t <= stops.first().first) return stops.first().second;
  for (qsizetype i = 1; i < stops.size(); ++i) {
    const auto& [p1, c1] = stops[i];
    if (t <= p1) {
      const auto& [p0, c0] = stops[i - 1];
      return p1 > p0 ? lerpColor(c0, c1, (t - p0) / (p1 - p0)) : c1;
    }
  }
  return stops.last().second;
}
}  // namespace

QConicalGradient sweepGradient(QPointF centre, const QGradientStops& stops, double startAngle,
                               double endAngle, double rotation) {
  // θ is the gradient's own angle, 0 at `rotation` and growing clockwise; the colour at θ is the
  // stop list at (θ − start) / (end − start), clamped. Between the angles sampled below the colour
  // moves linearly, so those samples are all Qt needs.
  QGradientStops sorted = stops;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  const double span = endAngle - startAngle;
  auto tOf = [&](double theta) {
    if (span == 0) return theta < startAngle ? 0.0 : 1.0;
    return std::clamp((theta - startAngle) / span, 0.0, 1.0);
  };
  std::vector<double> thetas = {0.0, kTurn};
  auto addAt = [&](double s) {
    const double th = startAngle + s * span;
    if (th > 0 && th < kTurn) thetas.push_back(th);
  };
  addAt(0.0);
  addAt(1.0);
  for (const auto& st : sorted) addAt(std::clamp(st.first, 0.0, 1.0));
  std::sort(thetas.begin(), thetas.end());
  thetas.erase(
      std::unique(thetas.begin(), thetas.end(), [](double a, double b) { return std::abs(a - b) < 1e-9; }),
      thetas.end());

  // Qt's conical gradient runs counter-clockwise from its angle: clockwise fraction f sits at 1 − f.
  QConicalGradient g(centre, toQtDegrees(rotation));
  QGradientStops out;
  for (auto it = thetas.rbegin(); it != thetas.rend(); ++it)
    out.append({std::clamp(1.0 - *it / kTurn, 0.0, 1.0), colorAt(sorted, tOf(*it))});
  g.setStops(out);
  return g;
}

QGradientStops evenStops(const QList<QColor>& colors) {
  QGradientStops out;
  for (qsizetype i = 0; i < colors.size(); ++i)
    out.append({colors.size() == 1 ? 0.0 : double(i) / double(colors.size() - 1), colors[i]});
  if (colors.size() == 1) out.append({1.0, colors.first()});
  return out;
}

QLinearGradient alignedGradient(QPointF begin, QPointF end, const QGradientStops& stops) {
  QLinearGradient g(QPointF((begin.x() + 1) / 2, (begin.y() + 1) / 2),
                    QPointF((end.x() + 1) / 2, (end.y() + 1) / 2));
  g.setCoordinateMode(QGradient::ObjectMode);
  g.setStops(stops);
  return g;
}

QPainterPath clockwiseArc(const QRectF& rect, double start, double sweep) {
  QPainterPath path;
  path.arcMoveTo(rect, toQtDegrees(start));
  path.arcTo(rect, toQtDegrees(start), toQtDegrees(sweep));
  return path;
}

// ---------------------------------------------------------------------------------------------
// Text

void drawGradientText(QPainter& p, const QRectF& rect, int flags, const QString& text, const QFont& font,
                      const QBrush& brush) {
  p.save();
  p.setFont(font);
  p.setPen(QPen(brush, 1));  // the raster engine fills glyphs with the pen's brush
  p.drawText(rect, flags, text);
  p.restore();
}

QSizeF WrappedText::size() const {
  double w = 0;
  for (const Line& l : lines) w = std::max(w, l.width);
  return QSizeF(w, lineBox * double(lines.size()));
}

WrappedText wrapText(const QString& text, const QFont& font, double width, double lineHeight, int maxLines) {
  WrappedText out;
  const QFontMetricsF fm(font);
  out.lineBox = lineHeight > 0 ? lineHeight * (font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF())
                               : fm.lineSpacing();
  out.ascentOffset = (out.lineBox - (fm.ascent() + fm.descent())) / 2 + fm.ascent();
  if (text.isEmpty() || !(width > 0)) return out;

  QString plain = text;
  plain.replace(u'\r', u' ');
  plain.replace(u'\n', QChar::LineSeparator);
  QTextLayout layout(plain, font);
  QTextOption opt;
  opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(opt);
  layout.beginLayout();
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    const int start = line.textStart();
    const int len = line.textLength();
    const bool last = maxLines > 0 && out.lines.size() + 1 == maxLines;
    if (last && start + len < plain.size()) {
      // Text is left over: the last line takes the rest, cut with an ellipsis.
      QString rest = plain.mid(start);
      rest.replace(QChar::LineSeparator, u' ');
      const QString cut = fm.elidedText(rest, Qt::ElideRight, width);
      out.lines.append({cut, fm.horizontalAdvance(cut)});
      break;
    }
    QString chunk = plain.mid(start, len);
    while (chunk.endsWith(QChar::LineSeparator) || chunk.endsWith(u' ')) chunk.chop(1);
    out.lines.append({chunk, line.naturalTextWidth()});
    if (last) break;
  }
  layout.endLayout();
  return out;
}

void drawWrappedText(QPainter& p, const WrappedText& t, const QFont& font, const QColor& color, QPointF pos,
                     double width, Qt::Alignment align) {
  p.save();
  p.setFont(font);
  p.setPen(color);
  double y = pos.y() + t.ascentOffset;
  for (const WrappedText::Line& l : t.lines) {
    double x = pos.x();
    if (align & Qt::AlignHCenter) x += (width - l.width) / 2;
    if (align & Qt::AlignRight) x += width - l.width;
    p.drawText(QPointF(x, y), l.text);
    y += t.lineBox;
  }
  p.restore();
}

namespace {
// Every glyph of text found, and (when asked) every run from an emoji face.
bool shows(const QFont& font, const QString& text, bool emojiOnly) {
  static QHash<QString, bool> known;
  const QString key = font.key() + (emojiOnly ? u'E' : u'|') + text;
  if (auto it = known.constFind(key); it != known.constEnd()) return *it;
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  bool ok = !text.isEmpty();
  for (const QGlyphRun& run : layout.glyphRuns()) {
    for (quint32 g : run.glyphIndexes()) ok = ok && g != 0;
    if (emojiOnly)
      ok = ok && run.rawFont().familyName().contains(QStringLiteral("emoji"), Qt::CaseInsensitive);
  }
  known.insert(key, ok);
  return ok;
}
}  // namespace

bool fontCanShow(const QFont& font, const QString& text) { return shows(font, text, false); }

bool emojiFontShows(const QFont& font, const QString& text) { return shows(font, text, true); }

QPainterPath sheetTopPath(const QRectF& r, double k) {
  QPainterPath path;
  path.moveTo(r.left(), r.bottom() + 1);
  path.lineTo(r.left(), r.top() + k);
  path.arcTo(QRectF(r.left(), r.top(), 2 * k, 2 * k), 180, -90);
  path.lineTo(r.right() - k, r.top());
  path.arcTo(QRectF(r.right() - 2 * k, r.top(), 2 * k, 2 * k), 90, -90);
  path.lineTo(r.right(), r.bottom() + 1);
  return path;
}

void addFourPointStar(QPainterPath& path, const QPointF& c, double r, double inner) {
  for (int i = 0; i < 8; ++i) {
    const double a = -M_PI / 2 + i * M_PI / 4;
    const double d = (i % 2 == 0) ? r : inner * r;
    const QPointF pt(c.x() + d * std::cos(a), c.y() + d * std::sin(a));
    if (i == 0)
      path.moveTo(pt);
    else
      path.lineTo(pt);
  }
  path.closeSubpath();
}
