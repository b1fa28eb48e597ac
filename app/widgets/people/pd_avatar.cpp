/*
 * Paints a round portrait in layers: a gradient disc that shows as the ring, and over it the
 * picked image, the NetImage child or the initial. The child exists only when the record has a
 * picture address, and paintInitial() serves both as its tile and as the drawing used without it.
 */
#include "widgets/people/pd_avatar.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "core/bn_text.h"
#include "core/ui/net_image.h"
#include "widgets/lux/lux_ui.h"

namespace {
constexpr QRgb kPdDisc = 0xFF1B1730;
constexpr QRgb kPdInitial = 0xFFC9BFFF;
constexpr QRgb kPdRingFrom = 0xFF8B7CFF;
constexpr QRgb kPdRingTo = 0xFFB06CFF;

void paintInitial(QPainter& p, const QRectF& r, const QString& initial, double size) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(argb(kPdDisc));
  p.drawEllipse(r);
  p.setPen(argb(kPdInitial));
  p.setFont(luxTextFont(0.4 * size, 800));
  p.drawText(r, Qt::AlignCenter, initial);
}
}  // namespace

PdAvatar::PdAvatar(const Json& record, double size, QWidget* parent)
    : QWidget(parent), size_(size), initial_(initialOf(record)) {
  setFixedSize(int(size), int(size));
  const QString url = asText(json::at(record, "profile_picture_url"));
  if (!url.isEmpty()) {
    // The ring takes 2 pixels on each side: size 46 leaves a face of 42, requested at twice that,
    // 84 by 84.
    const double inner = size - 4;
    // The callback copies the text and the size, so it does not reach back into the avatar.
    const QString initial = initial_;
    photo_ = new NetImage(
        url, QSize(int(inner * 2), int(inner * 2)),
        [initial, size](QPainter& p, const QRectF& r) { paintInitial(p, r, initial, size); }, this);
    photo_->setGeometry(2, 2, int(inner), int(inner));
    photo_->setRadius(inner / 2);
  }
}

void PdAvatar::setPicked(const QImage& picked) {
  picked_ = picked;
  // A child is drawn over its parent's own painting, so the photo has to be hidden for the picked
  // image to be seen.
  if (photo_) photo_->setVisible(picked_.isNull());
  update();
}

QString PdAvatar::initialOf(const Json& record) {
  return nameInitial(asText(json::at(record, "name")), InitialBy::codePoint, QStringLiteral("?"));
}

void PdAvatar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r(rect());
  QLinearGradient ring(r.topLeft(), r.topRight());
  ring.setColorAt(0, argb(kPdRingFrom));
  ring.setColorAt(1, argb(kPdRingTo));
  p.setPen(Qt::NoPen);
  p.setBrush(ring);
  p.drawEllipse(r);
  if (!picked_.isNull()) {
    // Cropped to fill the disc, from the picture's centre.
    const QRectF disc = r.adjusted(2.5, 2.5, -2.5, -2.5);
    const QSizeF from = picked_.size();
    // The larger scale fills the disc both ways. At size 46 the disc is 41 wide; a 400 by 200
    // image gives k = max(0.1025, 0.205) = 0.205, so the source is the 200 by 200 square that
    // starts at x = 100.
    const double k = std::max(disc.width() / from.width(), disc.height() / from.height());
    const QSizeF shown(disc.width() / k, disc.height() / k);
    const QRectF source(QPointF((from.width() - shown.width()) / 2, (from.height() - shown.height()) / 2),
                        shown);
    QPainterPath clip;
    clip.addEllipse(disc);
    p.setClipPath(clip);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(disc, picked_, source);
    return;
  }
  // With a photo child nothing is drawn here, as the child covers the disc.
  if (!photo_) paintInitial(p, r.adjusted(2, 2, -2, -2), initial_, size_);
}

PdAvatar* pdAvatar(const Json& record, double size) { return new PdAvatar(record, size); }
