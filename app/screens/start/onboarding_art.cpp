/*
 * Supplies the drawing base for the onboarding pictures and hooks them into the page's factories.
 * A driver tick reaches an Illustration, which asks for a repaint only when its stepped pose
 * changed and it is in sight; painting then maps the natural box into the widget and hands over to
 * the subclass's paintContent(). The free functions are paint helpers for gradients, wrapped text,
 * shadows and still layers. Blurred shadows share one static cache, while a kept layer lives in a
 * sprite the caller owns.
 */
#include "onboarding_art.h"

#include "core/ui/paint_fx.h"

#include <QCache>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QTransform>
#include <cmath>

#include "core/ui/anim_driver.h"
#include "core/ui/motion.h"
#include "core/ui/paint.h"
#include "onboarding_art_aurora.h"
#include "onboarding_art_gallery.h"
#include "onboarding_art_orbit.h"
#include "onboarding_art_reader.h"
#include "onboarding_art_seal.h"
#include "onboarding_screen.h"
#include "widgets/icons/category_icon_painter.h"

namespace onboarding::art {

double artTime(const AnimDriver* t) {
  if (!t || MotionSettings::animationsOff()) return 0.0;
  const double v = t->peek();
  return v - std::floor(v);  // a driver parked at its end (1) shows the pose of 0
}

// The stops lie in the coordinates of `box`, so the fill must be painted in that same coordinate
// system.
QLinearGradient brandGradient(const QRectF& box) {
  QLinearGradient g(box.topRight(), box.bottomLeft());
  g.setColorAt(0, argb(kCoral));
  g.setColorAt(0.5, argb(kPlum));
  g.setColorAt(1, argb(kDeepPlum));
  return g;
}

QLinearGradient goldGradient(const QRectF& box) {
  QLinearGradient g(box.topLeft(), box.bottomRight());
  g.setColorAt(0, argb(kGoldLight));
  g.setColorAt(1.0 / 3, argb(kGold));
  g.setColorAt(2.0 / 3, argb(kGoldPale));
  g.setColorAt(1, argb(kGold));
  return g;
}

// For a 200 by 100 box at the origin, (1, -1) gives (100 + 100, 50 - 50) = (200, 0), the top-right
// corner.
QPointF alignPoint(const QRectF& box, double ax, double ay) {
  return QPointF(box.center().x() + ax * box.width() / 2, box.center().y() + ay * box.height() / 2);
}

QSizeF paintWrapped(QPainter* p, const QString& text, const QFont& font, const QColor& color, QPointF topLeft,
                    double maxWidth, double lineHeight) {
  QTextLayout layout(text, font);
  QTextOption opt;
  opt.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(opt);
  layout.setCacheEnabled(true);
  double y = 0, widest = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(std::max(1.0, maxWidth));
    const double natural = line.ascent() + line.descent();
    const double box = lineHeight > 0 ? lineHeight : natural;
    // Extra leading is shared above and below in the ratio of ascent to descent.
    const double baseline = natural > 0 ? box * line.ascent() / natural : line.ascent();
    // setPosition() takes the line's top, so the ascent comes off the baseline again. With ascent
    // 12, descent 4 and lineHeight 24 the baseline is 18 and the line starts 6 down, leaving 6
    // above and 2 below.
    line.setPosition(QPointF(0, y + baseline - line.ascent()));
    widest = std::max(widest, line.naturalTextWidth());
    y += box;
  }
  layout.endLayout();
  if (p) {
    p->save();
    p->setPen(color);
    layout.draw(p, topLeft);
    p->restore();
  }
  return QSizeF(widest, y);
}

namespace {
QCache<QString, QImage>& pathShadowCache() {
  // The limit is in the same unit as the cost given at insert, so about 4 MiB of masks are held
  // before old ones are dropped.
  static QCache<QString, QImage> c(4 * 1024);  // KiB
  return c;
}
}  // namespace

void paintPathShadow(QPainter& p, const QPainterPath& shape, const QColor& color, QPointF offset,
                     double blur) {
  if (color.alpha() == 0 || shape.isEmpty()) return;
  const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  const double sigma = blurSigma(blur);
  const double pad = std::ceil(3.0 * sigma);
  const QRectF bounds = shape.boundingRect();
  // The mask depends only on the shape relative to its bounds; callers reuse a few shapes.
  QString key = QStringLiteral("%1 %2 %3 %4 %5 ")
                    .arg(bounds.width())
                    .arg(bounds.height())
                    .arg(sigma)
                    .arg(color.rgba())
                    .arg(dpr);
  // The bounds are subtracted so a shape that merely moved finds its mask again. Paths of up to 15
  // elements go in whole; longer ones are sampled, 40 elements giving every fifth.
  for (int i = 0; i < shape.elementCount(); i += std::max(1, shape.elementCount() / 8)) {
    const auto e = shape.elementAt(i);
    key += QStringLiteral("%1,%2;").arg(e.x - bounds.x(), 0, 'f', 2).arg(e.y - bounds.y(), 0, 'f', 2);
  }
  // A wide blur is made at a lower resolution: the result is just as soft and far cheaper.
  const double res = std::clamp(6.0 / std::max(sigma, 0.01), 0.25, dpr);
  QImage* img = pathShadowCache().object(key);
  if (!img) {
    // The padding leaves the blur room to fade out. A sigma of 12 gives res 0.5 and pad 36, so a
    // shape 100 wide needs (100 + 72) * 0.5 = 86 pixels.
    const QSize px(int(std::ceil((bounds.width() + 2 * pad) * res)),
                   int(std::ceil((bounds.height() + 2 * pad) * res)));
    if (px.isEmpty() || px.width() > 4096 || px.height() > 4096) return;
    auto* made = new QImage(px, QImage::Format_ARGB32_Premultiplied);
    made->fill(Qt::transparent);
    {
      // This painter lives in its own block so that it has finished with the image before the blur
      // rewrites the pixels.
      QPainter mp(made);
      mp.setRenderHint(QPainter::Antialiasing);
      mp.scale(res, res);
      mp.translate(pad - bounds.x(), pad - bounds.y());
      mp.fillPath(shape, color);
    }
    gaussianBlur(*made, sigma * res);
    const int cost = std::max<int>(1, int(made->sizeInBytes() / 1024));
    // The cache owns the image from here on, and deletes it at once when its cost exceeds the
    // limit; `made` must not be used after a failed insert, so no shadow is drawn then.
    if (!pathShadowCache().insert(key, made, cost)) return;
    img = pathShadowCache().object(key);
    if (!img) return;
  }
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // Dividing the image's real size by res, not reusing the bounds, keeps the scale exact although
  // the pixel size was rounded up. The offset is applied only here, so it needs no place in the
  // key.
  p.drawImage(QRectF(bounds.topLeft() + offset - QPointF(pad, pad), QSizeF(img->size()) / res), *img);
  p.restore();
}

void paintKeptLayer(QPainter& p, DeviceSprite& kept, const QRectF& logical, const QByteArray& what,
                    const std::function<void(QPainter&)>& draw, double fade) {
  const QTransform dt = p.deviceTransform();
  // Rotation, shear, mirroring and unequal scales are ruled out, since the kept pixels are only
  // ever shifted.
  const bool plain = dt.type() <= QTransform::TxScale && std::abs(dt.m11() - dt.m22()) < 1e-9 && dt.m11() > 0;
  if (!plain) {
    p.save();
    p.setOpacity(p.opacity() * fade);
    draw(p);
    p.restore();
    return;
  }
  const QRectF dev = dt.mapRect(logical);
  const QPoint origin(int(std::floor(dev.left())) - 1, int(std::floor(dev.top())) - 1);
  // The fraction of a pixel the placement stands on is part of the key, so a copy lands on the
  // pixels the painter would have drawn.
  const QByteArray key = what + ' ' + QByteArray::number(p.opacity()) + ' ' +
                         QByteArray::number(dt.m11(), 'g', 12) + ' ' +
                         QByteArray::number(dt.dx() - origin.x(), 'g', 12) + ' ' +
                         QByteArray::number(dt.dy() - origin.y(), 'g', 12);
  if (key != kept.key || kept.image.isNull()) {
    // One spare pixel on each side holds antialiased edges. A device span of 10.4 to 50.2 gives
    // origin 9 and width 51 + 2 - 9 = 44.
    const QSize px(int(std::ceil(dev.right())) + 2 - origin.x(),
                   int(std::ceil(dev.bottom())) + 2 - origin.y());
    kept.image = QImage(px, QImage::Format_ARGB32_Premultiplied);
    kept.image.fill(Qt::transparent);
    QPainter q(&kept.image);
    q.setRenderHints(p.renderHints());
    q.setOpacity(p.opacity());  // applied to each part as it is drawn, as a straight draw would
    // The painter's own transform applies first, then the shift that brings the origin to the
    // image's (0, 0).
    q.setTransform(dt * QTransform::fromTranslate(-origin.x(), -origin.y()));
    draw(q);
    q.end();
    kept.key = key;
  }
  // Set on a key match too: a move by whole pixels leaves the key unchanged, and the same image is
  // then copied to its new place.
  kept.origin = origin;
  p.save();
  // Replaces the painter's opacity instead of multiplying it, because that opacity is already in
  // the kept pixels and would otherwise count twice.
  p.setOpacity(fade);
  drawDeviceImage(p, origin, kept.image);
  p.restore();
}

// ---------------------------------------------------------------------------------------------

Illustration::Illustration(AnimDriver* t, double size, QWidget* parent)
    : QWidget(parent), driver_(t), size_(std::max(1.0, size)) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // Each tick repaints what moves; the page's driver itself repaints nothing.
  if (t)
    t->watch(this, [this]() {
      const double now = this->t();
      // shownT_ stays untouched while out of sight, so the first tick back in view still sees a
      // new pose and repaints, unless the pose is the one last asked for.
      if (now == shownT_ || !AnimDriver::inSight(this)) return;
      shownT_ = now;
      update(movingRegion());
    });
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

double Illustration::t() const {
  const double v = artTime(driver_);
  const int steps = loopSteps();
  // Rounds down to the step's start: with 180 steps, 0.5037 becomes 90 / 180 = 0.5 and stays there
  // until the next step.
  return steps > 0 ? std::floor(v * steps) / steps : v;
}

void Illustration::setArtSize(double s) {
  s = std::max(1.0, s);
  if (s == size_) return;
  size_ = s;
  // Runs after size_ is stored, so an override reads the new size from artSize(); the layout is
  // told of the new hint only afterwards.
  sizeChanged();
  updateGeometry();
  update();
}

QSize Illustration::sizeHint() const {
  const QSizeF n = naturalSize();
  const QMarginsF m = overflow();
  // Rounded up so that a widget placed at its hint gets a fitScale() of 1; rounding down would
  // shrink the art slightly.
  return QSize(int(std::ceil(n.width() + m.left() + m.right())),
               int(std::ceil(n.height() + m.top() + m.bottom())));
}

double Illustration::fitScale() const {
  const QSizeF n = naturalSize();
  const QMarginsF m = overflow();
  const double w = n.width() + m.left() + m.right(), h = n.height() + m.top() + m.bottom();
  // An empty picture has nothing to fit, and this keeps the division below from dividing by zero.
  if (w <= 0 || h <= 0) return 1.0;
  // Content 300 wide with margins of 20 on both sides needs 340, so a widget 170 wide gives 0.5 if
  // the height allows it. A widget with no width or height gives 0, and paintEvent() then draws
  // nothing.
  return std::clamp(std::min(width() / w, height() / h), 0.0, 1.0);
}

QTransform Illustration::contentTransform() const {
  const QSizeF n = naturalSize();
  const QMarginsF m = overflow();
  const double k = fitScale();
  const double w = n.width() + m.left() + m.right(), h = n.height() + m.top() + m.bottom();
  QTransform tr;
  // Content and margins are centred as one block, so uneven margins move the content off centre:
  // width 400, content 200, margins 10 and 30 at scale 1 put its left edge at 80 + 10 = 90.
  tr.translate((width() - w * k) / 2 + m.left() * k, (height() - h * k) / 2 + m.top() * k);
  tr.scale(k, k);
  return tr;
}

void Illustration::paintEvent(QPaintEvent*) {
  if (fitScale() <= 0) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setTransform(contentTransform());
  paintContent(p, t());
}

Illustration* makeIllustration(int index, double size, bool bengali, AnimDriver* t, QWidget* parent) {
  switch (index) {
    case 0:
      return new OrbitHero(t, size, parent);
    case 1:
      return new AuthorGallery(t, size, parent);
    case 2:
      return new ReaderShowcase(t, size, bengali, parent);
    default:
      return new HonorSeal(t, size, bengali, parent);
  }
}

}  // namespace onboarding::art

void installOnboardingArt() {
  using namespace onboarding::art;
  OnboardingScreen::illustrationFactory() = [](const OnboardingArtContext& c) -> QWidget* {
    return makeIllustration(c.slide, c.size, c.bengali, c.t);
  };
  OnboardingScreen::backdropFactory() = [](AnimDriver* t, Notifier<int>& slide) -> QWidget* {
    // Built with the current slide, the backdrop shows that palette at once; later slide changes
    // go through setSlide(), which glides to the new one.
    auto* aurora = new Aurora(t, slide.value());
    slide.listen(aurora, [aurora](const int& index) { aurora->setSlide(index); });
    return aurora;
  };
}
