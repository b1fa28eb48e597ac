#include "backdrops.h"

#include <QEvent>
#include <QGraphicsEffect>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QVBoxLayout>
#include <cmath>

#include "chart_geometry.h"
#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/curves.h"
#include "core/ui/motion.h"
#include "core/ui/paint.h"
#include "lux_paint.h"
#include "lux_shadow.h"
#include "widgets.h"

namespace crm_lux {

namespace {

void holdChild(QWidget* owner, QWidget* child) {
  auto* lay = new QVBoxLayout(owner);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  if (child) lay->addWidget(child);
}

}  // namespace

// ---- aura ----

void AuraPainter::paint(QPainter& p, QSizeF size) const {
  paintGround(p, size);
  paintLines(p, size);
}

void AuraPainter::paintGround(QPainter& p, QSizeF size) const {
  const double w = size.width();
  const double h = size.height();
  if (w <= 0 || h <= 0) return;
  const double s = std::min(w, h);
  const bool dark = lux.isDark;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient ground(0, 0, 0, h);
  ground.setColorAt(0, argb(dark ? 0xFF0B0A08 : 0xFFEAE3D3));
  ground.setColorAt(1, argb(dark ? 0xFF16120C : 0xFFE0D5BE));
  p.fillRect(QRectF(0, 0, w, h), ground);

  const double k = dark ? 1.0 : 0.7;
  const double a = 2 * kLuxPi * t;
  auto blob = [&](double x, double y, double r, quint32 color, double strength) {
    const QPointF c(x * w, y * h);
    const double radius = r * s;
    if (radius <= 0) return;
    QRadialGradient g(c, radius);
    g.setColorAt(0, withOpacity(argb(color), strength));
    g.setColorAt(1, withOpacity(argb(color), 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, radius, radius);
  };
  blob(0.18 + 0.1 * std::sin(a), 0.1 + 0.06 * std::cos(1.3 * a), 0.85, 0xFFD4AF37, 0.16 * k);
  blob(0.88 + 0.08 * std::cos(0.8 * a), 0.35 + 0.1 * std::sin(1.1 * a), 0.75, dark ? 0xFF8A5A1E : 0xFFC89B5B,
       0.14 * k);
  blob(0.4 + 0.15 * std::sin(0.6 * a + 1), 0.92 + 0.05 * std::cos(a), 0.9, dark ? 0xFF1F5A4A : 0xFF9DBFAE,
       0.1 * k);
  p.restore();
}

void AuraPainter::paintLines(QPainter& p, QSizeF size) const {
  const double w = size.width();
  const double h = size.height();
  if (w <= 0 || h <= 0) return;
  // Hairlines rising at 45 degrees, 80 apart, drifting one spacing per loop: the lines where
  // x + y = 80 t + 80 k. That pattern repeats every 80 pixels both ways, so it is filled from one
  // 80-pixel tile instead of stroking long lines on every repaint; at a few per cent of opacity a
  // smoothed line would look no different.
  const QColor color = lux.isDark ? withAlphaPct(argb(0xFFD4AF37), 3.5) : withAlphaPct(argb(0xFF8C6D2C), 5);
  static QImage tile;
  static QRgb tileColor = 0;
  if (tile.isNull() || tileColor != color.rgba()) {
    tile = QImage(80, 80, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    const QRgb px = qPremultiply(color.rgba());
    for (int x = 0; x < 80; ++x) tile.setPixel(x, (80 - x) % 80, px);
    tileColor = color.rgba();
  }
  QBrush brush(tile);
  brush.setTransform(QTransform::fromTranslate(std::floor(std::fmod(80 * t, 80.0)), 0));
  p.fillRect(QRectF(0, 0, w, h), brush);
}

bool AuraPainter::shouldRepaint(const AuraPainter& old) const {
  return t != old.t || lux.isDark != old.lux.isDark;
}

// ---- LuxBackdrop ----

LuxBackdrop::LuxBackdrop(QWidget* child, QWidget* parent) : PaintedWidget(parent), child_(child) {
  holdChild(this, child_);
  // The aura covers every pixel: Qt need not clear the area first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  LuxShadowCaster::makeHost(this);
  clock_ = new QWidget(this);
  clock_->setGeometry(0, 0, 0, 0);
  clock_->setAttribute(Qt::WA_TransparentForMouseEvents);
  a_ = new AnimDriver(clock_, kLoopMs, AnimDriver::Mode::Repeat);
  a_->setRepaintOnTick(false);
  // Every tick looks at the aura; the page under it is repainted only when the picture changed:
  // the hairlines moved a whole pixel, or a blob moved far enough for its pixels to change.
  a_->onTick([this]() {
    const QByteArray key = frameKey();
    if (key == paintedKey_) return;
    paintedKey_ = key;
    shownT_ = t();
    update();
  });
  MotionSettings::disableAnimations.listen(this, [this](const bool&) { syncMotion(); });
  syncMotion();
}

QByteArray LuxBackdrop::frameKey() const {
  const double w = width(), h = height(), sh = std::min(w, h);
  const double t = this->t();
  const double a = 2 * kLuxPi * t;
  const double k = Lux::now().isDark ? 1.0 : 0.7;
  QByteArray key = QByteArray::number(int(std::floor(std::fmod(80 * t, 80.0))));
  // A blob's alpha falls by one level every radius / (strength × 255) pixels.
  auto blob = [&](double x, double y, double r, double strength) {
    const double step = std::max(1.0, std::floor(r * sh / std::max(1.0, strength * k * 255)));
    key += ' ' + QByteArray::number(std::lround(x * w / step)) + ',' +
           QByteArray::number(std::lround(y * h / step));
  };
  blob(0.18 + 0.1 * std::sin(a), 0.1 + 0.06 * std::cos(1.3 * a), 0.85, 0.16);
  blob(0.88 + 0.08 * std::cos(0.8 * a), 0.35 + 0.1 * std::sin(1.1 * a), 0.75, 0.14);
  blob(0.4 + 0.15 * std::sin(0.6 * a + 1), 0.92 + 0.05 * std::cos(a), 0.9, 0.1);
  return key;
}

void LuxBackdrop::syncMotion() {
  if (MotionSettings::disableAnimations.value()) {
    a_->stop();
  } else if (!a_->isRunning()) {
    a_->start(a_->value());  // on from where it stood
    paintedKey_.clear();
  }
  shownT_ = t();
  update();
}

double LuxBackdrop::t() const { return MotionSettings::animationsOff() ? 0.0 : a_->value(); }

void LuxBackdrop::paintEvent(QPaintEvent*) {
  const AuraPainter aura{shownT_, Lux::now()};
  if (width() <= 0 || height() <= 0) return;
  if (ground_.isNull() || groundSize_ != size() || aura.shouldRepaint(groundFor_)) {
    constexpr double kScale = 0.25;
    const QSize small(std::max(1, int(std::ceil(width() * kScale))),
                      std::max(1, int(std::ceil(height() * kScale))));
    if (ground_.size() != small) ground_ = QImage(small, QImage::Format_ARGB32_Premultiplied);
    QPainter gp(&ground_);
    gp.scale(kScale, kScale);
    aura.paintGround(gp, size());
    ++groundSerial_;
    groundFor_ = aura;
    groundSize_ = size();
  }
  const qreal dpr = devicePixelRatioF();
  if (groundFull_.isNull() || groundFullFrom_ != groundSerial_ || groundFull_.devicePixelRatio() != dpr) {
    // Enlarged once per ground: every repaint after it (the hairlines' steps, the content's own
    // repaints) is a plain copy.
    groundFull_ = ground_.scaled(QSize(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr))),
                                 Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    groundFull_.setDevicePixelRatio(dpr);
    groundFullFrom_ = groundSerial_;
  }
  QPainter p(this);
  p.drawImage(QPointF(0, 0), groundFull_);
  aura.paintLines(p, size());
  LuxShadowCaster::paintShadows(p, this);
}

// ---- LuxReveal ----

// Draws the child at the reveal's opacity, lowered by what is left of its rise.
class LuxReveal::Effect : public QGraphicsEffect {
 public:
  explicit Effect(LuxReveal* owner) : QGraphicsEffect(owner), owner_(owner) {}
  QRectF boundingRectFor(const QRectF& rect) const override { return rect.adjusted(0, 0, 0, kRise); }

 protected:
  void draw(QPainter* painter) override {
    // Always through a pixmap: drawing the source straight would nest the painters of an effect
    // inside the child (a panel's shadow) on one device.
    const double v = owner_->value();
    if (v <= 0) return;
    QPoint offset;
    const QPixmap pm = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (pm.isNull()) return;
    painter->save();
    painter->setOpacity(painter->opacity() * v);
    painter->drawPixmap(QPointF(offset) + QPointF(0, (1 - v) * kRise), pm);
    painter->restore();
  }

 private:
  LuxReveal* owner_;
};

LuxReveal::LuxReveal(QWidget* child, int index, QWidget* parent)
    : QWidget(parent), child_(child), index_(index) {
  holdChild(this, child_);
  effect_ = new Effect(this);
  setGraphicsEffect(effect_);
}

qint64 LuxReveal::delayFor(int index) { return qint64(std::clamp(index, 0, 10)) * 70; }

double LuxReveal::value() const {
  if (!effect_ || AnimDriver::animationsDisabled()) return 1.0;
  if (!started_ || !a_) return 0.0;
  return curves::apply(curves::easeOutCubic(), a_->value());
}

bool LuxReveal::event(QEvent* e) {
  if (e->type() == QEvent::Show && !a_) {
    a_ = new AnimDriver(this, kRunMs, AnimDriver::Mode::Once);
    // In place, the child is drawn straight again.
    a_->onFinished([this]() {
      if (!effect_) return;
      setGraphicsEffect(nullptr);
      effect_ = nullptr;
      // Shadows inside are painted by a host further up, which now shows them.
      if (QWidget* p = parentWidget()) p->update(geometry().adjusted(-48, -48, 48, 48));
    });
    const qint64 delay = delayFor(index_);
    if (delay <= 0 || AnimDriver::animationsDisabled())
      begin();
    else
      Clock::callLater(delay, this, [this]() { begin(); });  // dropped when this goes first
  }
  return QWidget::event(e);
}

void LuxReveal::begin() {
  if (started_ || !a_) return;
  started_ = true;
  a_->start();
  update();
}

// ---- LuxShimmer ----

class LuxShimmer::Band : public PaintedWidget {
 public:
  Band(double radius, QWidget* parent) : PaintedWidget(parent), radius_(radius) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    MotionSettings::disableAnimations.listen(this, [this](const bool&) { syncMotion(); });
    syncMotion();
  }
  double t() const { return MotionSettings::animationsOff() ? 0.0 : loop()->value(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    const double x = 1.6 * t() - 0.3;
    if (x > 1.2) return;
    const double w = width();
    const double h = height();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    const double r = std::clamp(radius_, 0.0, std::min(w, h) / 2);
    clip.addRoundedRect(rect(), r, r);
    p.setClipPath(clip);
    p.translate((2 * x - 1) * w, 0);
    p.translate(w / 2, h / 2);
    p.rotate(0.35 * 180 / kLuxPi);
    p.translate(-w / 2, -h / 2);
    QLinearGradient g(0, 0, w, 0);
    g.setColorAt(0.35, withAlphaPct(Qt::white, 0));
    g.setColorAt(0.5, withAlphaPct(Qt::white, Lux::now().isDark ? 7 : 22));
    g.setColorAt(0.65, withAlphaPct(Qt::white, 0));
    p.fillRect(QRectF(0, 0, w, h), g);
  }

 private:
  AnimDriver* loop() const { return const_cast<Band*>(this)->driver(kLoopMs, AnimDriver::Mode::Repeat); }
  void syncMotion() {
    if (MotionSettings::disableAnimations.value())
      loop()->stop();
    else if (!loop()->isRunning())
      loop()->start(loop()->value());
    update();
  }

  double radius_;
};

LuxShimmer::LuxShimmer(LuxPanel* panel, double radius, QWidget* parent) : QWidget(parent), panel_(panel) {
  holdChild(this, panel_);
  band_ = new Band(radius, this);
  if (panel_) panel_->installEventFilter(this);
  place();
}

double LuxShimmer::t() const { return band_->t(); }

void LuxShimmer::place() {
  if (!panel_) {
    band_->setGeometry(rect());
  } else {
    // Over the panel's box, not its outer margin.
    band_->setGeometry(panel_->geometry().marginsRemoved(panel_->margin()));
  }
  band_->raise();
}

void LuxShimmer::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  place();
}

bool LuxShimmer::eventFilter(QObject* watched, QEvent* e) {
  if (watched == panel_ && (e->type() == QEvent::Resize || e->type() == QEvent::Move)) place();
  return QWidget::eventFilter(watched, e);
}

// ---- LuxPulse ----

LuxPulse::LuxPulse(const QColor& color, double size, QWidget* parent)
    : PaintedWidget(parent), color_(color), size_(std::max(0.0, size)) {
  setFixedSize(sizeHint());
  MotionSettings::disableAnimations.listen(this, [this](const bool&) {
    if (MotionSettings::disableAnimations.value())
      driver(kLoopMs)->stop();
    else if (!driver(kLoopMs)->isRunning())
      driver(kLoopMs)->start(driver(kLoopMs)->value());
    update();
  });
  if (!MotionSettings::disableAnimations.value()) driver(kLoopMs, AnimDriver::Mode::Repeat)->start();
}

double LuxPulse::t() const {
  if (MotionSettings::animationsOff() || !hasDriver()) return 0.0;
  return const_cast<LuxPulse*>(this)->driver(kLoopMs)->value();
}

QSize LuxPulse::sizeHint() const {
  const int side = int(std::ceil(2.4 * size_ - 1e-9));
  return {side, side};
}

void LuxPulse::paintEvent(QPaintEvent*) {
  const double t = this->t();
  const QColor c = color_.isValid() ? color_ : Lux::now().gold();
  const QPointF centre(width() / 2.0, height() / 2.0);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const double halo = haloDiameter(t, size_) / 2;
  p.setBrush(withAlphaPct(c, haloOpacity(t) * 45));
  p.drawEllipse(centre, halo, halo);
  QPainterPath dot;
  dot.addEllipse(centre, size_ / 2, size_ / 2);
  paintBlurredPath(p, dot, withAlphaPct(c, 60), blurSigma(6));
  p.fillPath(dot, c);
}

}  // namespace crm_lux
