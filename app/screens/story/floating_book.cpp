/*
 * Paints a book cover that sways in perspective over soft shadows. The constructor takes the cover
 * image from the cache or asks for it to be loaded, and starts a loop that requests a repaint on
 * its ticks. paintEvent turns the loop's phase into two angles and a lift, then draws the flat
 * picture made by face() through that transform. The badges are children kept hidden and rendered
 * into the picture, so they tilt with the cover.
 */
#include "screens/story/floating_book.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "core/ui/image_cache.h"
#include "core/ui/paint_fx.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_loop.h"

namespace {
constexpr double kBookPi = 3.14159265358979323846;
constexpr int kBookMargin = 64;  // room for the shadows and the turn
}  // namespace

FloatingBook::FloatingBook(const LuxColors& colors, const Json& cover, QWidget* cornerBadge,
                           QWidget* audioBadge, QWidget* parent)
    : QWidget(parent),
      title_(asText(json::at(cover, "story_title"))),
      url_(LuxCover::addressOf(cover)),
      accent_(colors.gradColors().value(0, colors.accent())),
      corner_(cornerBadge),
      audio_(audioBadge) {
  setAttribute(Qt::WA_TranslucentBackground);
  // The badges are drawn with the cover, not as widgets of their own.
  for (QWidget* b : {cornerBadge, audioBadge}) {
    if (!b) continue;
    b->setParent(this);
    b->hide();
  }
  // Gives 520 x 768, the cover's 176:260 shape; cached and load must get the same size to mean the
  // same picture.
  const QSize decode(kCacheWidth, int(kCacheWidth * kH / kW));
  if (ImageCache::isFetchable(url_)) {
    image_ = ImageCache::instance().cached(url_, decode);
    if (image_.isNull())
      ImageCache::instance().load(url_, decode, this, [this](const QImage& img) {
        image_ = img;
        update();
      });
  }
  loop_ = new LuxLoop(this, kPeriodMs, [this]() { update(); });
}

// All three curves have period 1, so the motion joins up where the phase wraps. The turn stays
// between -0.34 and -0.10, so the book never faces straight ahead; at t = 0.25 it is -0.10 and the
// lift is -6, the highest point.
double FloatingBook::yTurn(double t) { return 0.12 * std::sin(2 * kBookPi * t) - 0.22; }
double FloatingBook::xTurn(double t) { return 0.04 * std::cos(2 * kBookPi * t) + 0.05; }
double FloatingBook::lift(double t) { return -6 * std::sin(2 * kBookPi * t); }

QSize FloatingBook::sizeHint() const { return {int(kW) + 2 * kBookMargin, int(kH) + 2 * kBookMargin}; }

QImage FloatingBook::face() const {
  const qreal dpr = devicePixelRatioF();
  auto sizeOf = [](const QWidget* w) { return w ? w->sizeHint() : QSize(); };
  const QString key = QStringLiteral("%1|%2|%3x%4|%5x%6")
                          .arg(dpr)
                          .arg(image_.cacheKey())
                          .arg(sizeOf(corner_).width())
                          .arg(sizeOf(corner_).height())
                          .arg(sizeOf(audio_).width())
                          .arg(sizeOf(audio_).height());
  // A newly loaded image has another cacheKey, and a deleted badge reads as -1x-1, so either makes
  // a new face. The loop's other frames reuse the stored one.
  if (!face_.isNull() && key == faceKey_) return face_;
  ++facesPainted_;
  QImage img(QSize(int(kW * dpr), int(kH * dpr)), QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(dpr);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF box(0, 0, kW, kH);
  QPainterPath clip;
  clip.addRoundedRect(box, 14, 14);
  p.setClipPath(clip);
  if (!image_.isNull())
    p.drawImage(box, image_);
  else
    LuxCover::paintFace(p, box, title_);
  p.end();
  // Each badge paints with its own painter onto the face.
  if (corner_) {
    corner_->adjustSize();
    // DrawChildren alone leaves out the window background, which would otherwise fill the badge's
    // rectangle over the cover.
    corner_->render(&img, QPoint(12, 10), QRegion(), QWidget::DrawChildren);
  }
  if (audio_) {
    audio_->adjustSize();
    audio_->render(&img, QPoint(12, int(kH) - 10 - audio_->height()), QRegion(), QWidget::DrawChildren);
  }
  face_ = img;
  faceKey_ = key;
  return img;
}

void FloatingBook::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const double t = loop_->t();
  const QPointF centre(width() / 2.0, height() / 2.0 + lift(t));
  // The cover turned about its centre in a slight perspective.
  QTransform turn;
  // Qt's axis turns carry their own slight perspective.
  turn.rotateRadians(yTurn(t), Qt::YAxis);
  turn.rotateRadians(xTurn(t), Qt::XAxis);
  // Applied left to right: the cover's middle moves to the origin, is turned there, then goes to
  // the lifted centre. Without the first step it would swing about its top left corner.
  QTransform place =
      QTransform::fromTranslate(-kW / 2, -kH / 2) * turn * QTransform::fromTranslate(centre.x(), centre.y());
  p.setTransform(place);
  const QRectF box(0, 0, kW, kH);
  paintBoxShadows(p, box, 14,
                  {BoxShadow{QColor::fromRgba(0x80000000), QPointF(18, 26), 40, -14},
                   BoxShadow{withAlphaPct(accent_, 35), QPointF(-8, 16), 40, -18}});
  p.drawImage(box, face());
}
