/*
 * Draws a cached network picture cropped to cover the widget, or a fallback painter while there is
 * no picture. setUrl() drops the old picture and asks ImageCache for the new one; the answer
 * arrives in a callback that stores it, repaints and emits faceChanged(). A counter raised on
 * every load ties an answer to the request it belongs to.
 */
#include "net_image.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include "image_cache.h"

NetImage::NetImage(const QString& url, QSize decodeSize, Painter fallback, QWidget* parent)
    : QWidget(parent), decodeSize_(decodeSize), fallback_(std::move(fallback)) {
  setAttribute(Qt::WA_TranslucentBackground);
  setUrl(url);
}

void NetImage::setUrl(const QString& url) {
  // seq_ is 0 until the first load, so the constructor's call goes through even when the address
  // equals the initial url_.
  if (seq_ > 0 && url == url_) return;
  url_ = url;
  image_ = QImage();
  failed_ = false;
  startLoad();
  update();
  emit faceChanged();
}

void NetImage::setRadius(double r) {
  radius_ = std::max(0.0, r);
  update();
  emit faceChanged();
}

void NetImage::setFallback(Painter fallback) {
  fallback_ = std::move(fallback);
  update();
  emit faceChanged();
}

void NetImage::startLoad() {
  const int seq = ++seq_;
  QPointer<NetImage> self(this);
  // Set before the request, so an answer delivered during load() itself would not be overwritten.
  loading_ = true;
  ImageCache::instance().load(url_, decodeSize_, this, [self, seq](const QImage& img) {
    if (!self || seq != self->seq_) return;  // a newer address replaced this one
    self->loading_ = false;
    self->image_ = img;
    self->failed_ = img.isNull();
    self->update();
    emit self->faceChanged();
  });
}

void NetImage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF box = rect();
  if (radius_ > 0) {
    QPainterPath clip;
    clip.addRoundedRect(box, radius_, radius_);
    p.setClipPath(clip);
  }
  if (image_.isNull()) {
    if (fallback_) fallback_(p, box);
    return;
  }
  // Cover: scale to fill the box, centred, the overflow cut off.
  const QSizeF src = image_.size();
  // The larger ratio wins, so neither side falls short: a 400x200 picture in a 100x100 box gives s
  // = 0.5 and the 200x200 source square starting at (100, 0).
  const double s = std::max(box.width() / src.width(), box.height() / src.height());
  const QSizeF shown(box.width() / s, box.height() / s);
  const QRectF from((src.width() - shown.width()) / 2, (src.height() - shown.height()) / 2, shown.width(),
                    shown.height());
  p.drawImage(box, image_, from);
}

NetImage::Painter initialDisc(const QString& initial, const QFont& font, const QColor& topLeft,
                              const QColor& bottomRight) {
  return [initial, font, topLeft, bottomRight](QPainter& p, const QRectF& r) {
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, topLeft);
    g.setColorAt(1, bottomRight);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(r);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, initial);
  };
}
