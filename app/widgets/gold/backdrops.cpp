#include "backdrops.h"

#include <QEvent>
#include <QGraphicsEffect>
#include <QImage>
#include <QLinearGradient>
#include <QList>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRegion>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTransform>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "chart_geometry.h"
#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/curves.h"
#include "core/ui/lifted_face.h"
#include "core/ui/motion.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "gold_paint.h"
#include "gold_shadow.h"
#include "gold_widgets.h"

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

QLinearGradient AuraPainter::groundGradient(double height) const {
  QLinearGradient ground(0, 0, 0, height);
  ground.setColorAt(0, argb(lux.isDark ? 0xFF0B0A08 : 0xFFEAE3D3));
  ground.setColorAt(1, argb(lux.isDark ? 0xFF16120C : 0xFFE0D5BE));
  return ground;
}

void AuraPainter::paintGround(QPainter& p, QSizeF size) const {
  const double w = size.width();
  const double h = size.height();
  if (w <= 0 || h <= 0) return;
  const double s = std::min(w, h);
  const bool dark = lux.isDark;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(QRectF(0, 0, w, h), groundGradient(h));

  const double k = dark ? 1.0 : 0.7;
  const double a = 2 * kLuxPi * t;
  auto blob = [&](double x, double y, double r, quint32 color, double strength) {
    const QPointF c(x * w, y * h);
    const double radius = r * s;
    if (radius <= 0) return;
    QRadialGradient g(c, radius);
    g.setColorAt(0, withOpacity(argb(color), strength));
    g.setColorAt(1, withOpacity(argb(color), 0));
    // The gradient is clear from its rim on: its square shows the disc. A plain square gives one
    // span a line, where a smoothed disc's many edge spans wake Qt's paint threads for a band.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius), g);
    p.setRenderHint(QPainter::Antialiasing);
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
  // The hairlines drift 3⅓ pixels a second and a blob changes a level of colour a few times a
  // second: two looks a second show that motion (lines at a few per cent of opacity moving one or
  // two pixels, a blob a level or two of colour), each one a repaint of the whole page.
  a_->setFrameMs(kStepMs);
  a_->setProperty("animOwnRate", true);
  // Every tick looks at the aura; the page under it is repainted only when the picture changed:
  // the hairlines moved a whole pixel, or a blob moved far enough for its pixels to change. The
  // ground is drawn again only in the second case.
  a_->onTick([this]() { follow(); });
  MotionSettings::disableAnimations.listen(this, [this](const bool&) { syncMotion(); });
  syncMotion();
}

int LuxBackdrop::lineStep(double t) { return int(std::floor(std::fmod(80 * t, 80.0))); }

QByteArray LuxBackdrop::groundKey(double t) const {
  const double w = width(), h = height(), sh = std::min(w, h);
  const double a = 2 * kLuxPi * t;
  const double k = Lux::now().isDark ? 1.0 : 0.7;
  QByteArray key;
  // A blob's alpha falls by one level every radius / (strength × 255) pixels.
  auto blob = [&](double x, double y, double r, double strength) {
    const double step = std::max(1.0, std::floor(r * sh / std::max(1.0, strength * k * 255)));
    key += QByteArray::number(std::lround(x * w / step)) + ',' +
           QByteArray::number(std::lround(y * h / step)) + ' ';
  };
  blob(0.18 + 0.1 * std::sin(a), 0.1 + 0.06 * std::cos(1.3 * a), 0.85, 0.16);
  blob(0.88 + 0.08 * std::cos(0.8 * a), 0.35 + 0.1 * std::sin(1.1 * a), 0.75, 0.14);
  blob(0.4 + 0.15 * std::sin(0.6 * a + 1), 0.92 + 0.05 * std::cos(a), 0.9, 0.1);
  return key;
}

void LuxBackdrop::follow() {
  const double t = this->t();
  bool changed = false;
  if (const QByteArray key = groundKey(t); key != groundKey_) {
    groundKey_ = key;
    groundT_ = t;
    changed = true;
  }
  if (const int step = lineStep(t); step != lineStep_) {
    lineStep_ = step;
    lineT_ = t;
    changed = true;
  }
  if (changed) {
    // The middles of the opaque panels over the aura hide it: a step repaints only around them
    // (the gaps, the panels' rims and shadows), which spares every panel and its contents.
    update(QRegion(rect()) - LuxShadowCaster::coveredByOpaque(this));
  }
}

void LuxBackdrop::syncMotion() {
  if (MotionSettings::disableAnimations.value()) {
    a_->stop();
  } else if (!a_->isRunning()) {
    a_->start(a_->value());  // on from where it stood
  }
  groundKey_.clear();
  lineStep_ = -1;
  follow();
  update();
}

double LuxBackdrop::t() const { return MotionSettings::animationsOff() ? 0.0 : a_->value(); }

void LuxBackdrop::resizeEvent(QResizeEvent* e) {
  PaintedWidget::resizeEvent(e);
  // The blobs' steps are measured in this size's pixels.
  groundKey_ = groundKey(groundT_);
}

void LuxBackdrop::paintEvent(QPaintEvent* e) {
  if (width() <= 0 || height() <= 0) return;
  const Lux lux = Lux::now();
  const AuraPainter ground{groundT_, lux};
  if (ground_.isNull() || groundSize_ != size() || ground.shouldRepaint(groundFor_)) {
    constexpr double kScale = 0.25;
    const QSize small(std::max(1, int(std::ceil(width() * kScale))),
                      std::max(1, int(std::ceil(height() * kScale))));
    if (ground_.size() != small) ground_ = QImage(small, QImage::Format_RGB32);
    QPainter gp(&ground_);
    gp.scale(kScale, kScale);
    // A width or height that is no multiple of four covers the small ground's last column or row
    // only in part: under that part lies the ground's own gradient, not what the image held.
    gp.fillRect(QRectF(0, 0, small.width() / kScale, small.height() / kScale),
                ground.groundGradient(height()));
    // In bands too short for Qt to share them out to its paint threads (waking them costs more).
    paintInBands(
        gp, QRectF(rect()), [&](QPainter& q) { ground.paintGround(q, size()); }, 64);
    ++groundSerial_;
    groundFor_ = ground;
    groundSize_ = size();
  }
  // Under the middles of opaque panels the aura never shows (a band of light or a pulse above a
  // panel repaints through it).
  const QRegion todo = (e->region() & rect()) - LuxShadowCaster::coveredByOpaque(this, e->region());
  // A repaint that lies wholly under them (a step of a small loop inside a panel) shows nothing
  // of the aura or of the shadows.
  if (todo.isEmpty()) return;
  // The ground enlarged without smoothing (it changes a level only every few dozen pixels, so the
  // four-pixel steps do not show; a smoothed enlargement of the whole window on every step of a
  // blob cost more than all the rest of the page) and the hairlines over it, straight into the
  // window's pixels. The enlargement writes each pixel once, as a copy would: a picture of the
  // aura kept between steps added a second pass over every pixel a step shows (the gaps between
  // the panels), and the small loops' repaints above it cost no more without it.
  const AuraPainter lines{lineT_, lux};
  QPainter p(this);
  for (const QRect& r : todo) {
    paintEnlarged(p, rect(), ground_, r);
    p.save();
    p.setClipRect(r);
    paintInBands(
        p, QRectF(r), [&](QPainter& q) { lines.paintLines(q, size()); }, 64);
    p.restore();
  }
  // The shadows too only where they show: under a panel's middle they were blended for nothing.
  p.setClipRegion(todo);
  LuxShadowCaster::paintShadows(p, this, todo);
}

// ---- LuxReveal ----

// Draws the child at the reveal's opacity, moved by what is left of its rise or slide. It keeps its own
// copy of the reach: Qt asks for the bounds from ~QWidget, after the reveal itself is gone.
class LuxReveal::Effect : public QGraphicsEffect {
 public:
  Effect(LuxReveal* owner, QPointF from) : QGraphicsEffect(owner), owner_(owner), from_(from) {}
  QRectF boundingRectFor(const QRectF& rect) const override {
    const QPointF d = from_;
    return rect.adjusted(std::min(0.0, d.x()), std::min(0.0, d.y()), std::max(0.0, d.x()),
                         std::max(0.0, d.y()));
  }

 protected:
  void draw(QPainter* painter) override {
    // Always through a pixmap: drawing the source straight would nest the painters of an effect
    // inside the child (a panel's shadow) on one device.
    const double v = owner_->value();
    if (v <= 0) return;
    if (owner_->height() > kWholeUpTo) {
      // A long list stands in place at once: each frame of its rise would be a pixmap of the whole
      // column. Until then it shows nothing, as at the rise's start.
      QMetaObject::invokeMethod(
          owner_,
          [o = QPointer<LuxReveal>(owner_)]() {
            if (o) o->standStill();
          },
          Qt::QueuedConnection);
      return;
    }
    QPoint offset;
    const QPixmap pm = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (pm.isNull()) return;
    painter->save();
    painter->setOpacity(painter->opacity() * v);
    painter->drawPixmap(QPointF(offset) + from_ * (1 - v), pm);
    painter->restore();
  }

 private:
  static constexpr int kWholeUpTo = 4000;  // logical pixels drawn whole into the pixmap
  LuxReveal* owner_;
  QPointF from_;
};

LuxReveal::LuxReveal(QWidget* child, int index, QWidget* parent)
    : QWidget(parent), child_(child), index_(index) {
  holdChild(this, child_);
  effect_ = new Effect(this, from_);
  setGraphicsEffect(effect_);
}

LuxReveal::LuxReveal(QWidget* child, Slide slide, QWidget* parent)
    : QWidget(parent), child_(child), index_(0), from_(slide.from) {
  holdChild(this, child_);
  effect_ = new Effect(this, from_);
  setGraphicsEffect(effect_);
  runMs_ = std::max<qint64>(1, slide.runMs);
  slides_ = true;
}

qint64 LuxReveal::delayFor(int index) { return qint64(std::clamp(index, 0, 10)) * 70; }

double LuxReveal::value() const {
  if (!effect_ || AnimDriver::animationsDisabled()) return 1.0;
  if (!started_ || !a_) return 0.0;
  return curves::apply(curves::easeOutCubic(), a_->value());
}

bool LuxReveal::event(QEvent* e) {
  if (e->type() == QEvent::Show && !a_) {
    a_ = new AnimDriver(this, runMs_, AnimDriver::Mode::Once);
    // In place, the child is drawn straight again.
    a_->onFinished([this]() {
      if (!effect_) return;
      setGraphicsEffect(nullptr);
      effect_ = nullptr;
      showShadowsInside();
    });
    const qint64 delay = slides_ ? 0 : delayFor(index_);
    if (delay <= 0 || AnimDriver::animationsDisabled())
      begin();
    else
      Clock::callLater(delay, this, [this]() { begin(); });  // dropped when this goes first
  }
  return QWidget::event(e);
}

void LuxReveal::standStill() {
  if (!effect_) return;
  started_ = true;
  if (a_) a_->stop();
  setGraphicsEffect(nullptr);
  effect_ = nullptr;
  showShadowsInside();
  update();
}

// Shadows inside are painted by a host further up, which shows them once the child stands in place.
// The repaint is asked of the host itself: a parent cuts it to its own box, and a glow reaches past
// that box into the neighbours' room (a chip at the top of a list cell lost the top of its glow).
void LuxReveal::showShadowsInside() {
  QWidget* host = LuxShadowCaster::hostAbove(this);
  if (!host) host = parentWidget();
  if (!host) return;
  host->update(QRect(mapTo(host, QPoint(0, 0)), size()).adjusted(-48, -48, 48, 48));
}

void LuxReveal::begin() {
  if (started_ || !a_) return;
  started_ = true;
  a_->start();
  update();
}

// ---- LuxShimmer ----

// The band of light is one picture, made once per size and look: each frame copies it a little
// further along (whole pixels), and only the box it leaves and the box it enters are repainted (a
// repaint of the leaning strip alone, row by row, cost more in its many pieces than it saved).
// Filling the whole panel with a turned gradient clipped to its rounded outline, 30 times a second,
// kept Qt's paint threads busy with the panel and everything under it.
class LuxShimmer::Band : public PaintedWidget {
 public:
  Band(double radius, QWidget* parent) : PaintedWidget(parent), radius_(radius) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    loop()->setRepaintOnTick(false);
    loop()->onTick([this]() { follow(); });
    // The band crosses 3.2 widths a loop, 0.6 of a width a second, and its light rises over 0.15 of a
    // width: a pixel of the panel's ground under it brightens by its whole lift (17 levels, 7 % white
    // over the dark ground; 10, 22 % over the light one) in 0.24 s. So a step on the page's slow ticks
    // (15 a second) moves a pixel of the ground by under five levels, and the steps fall in the frames
    // the page's pulses and dots paint anyway.
    loop()->setOwnRate(AnimDriver::kSlowLoopFrameMs);
    MotionSettings::disableAnimations.listen(this, [this](const bool&) { syncMotion(); });
    syncMotion();
    all() << this;
  }
  ~Band() override { all().removeOne(this); }
  double t() const { return MotionSettings::animationsOff() ? 0.0 : loop()->peek(); }

 protected:
  void showEvent(QShowEvent* e) override {
    PaintedWidget::showEvent(e);
    joinShownBand();
  }
  void themeChanged() override {
    sprite_ = QImage();
    update();
  }
  void resizeEvent(QResizeEvent*) override {
    sprite_ = QImage();
    mask_ = QImage();
    shown_ = QRect();
    update();
  }
  void paintEvent(QPaintEvent* e) override {
    const qreal dpr = devicePixelRatioF();
    ensurePictures(dpr);
    const double t = this->t();
    const QRect at = placeAt(t);
    shown_ = at;
    shownDx_ = dxAt(t);
    if (at.isEmpty()) return;
    // Where the whole sprite lies (it may start left of the widget while the band comes in).
    const QPoint origin = spriteBox_.topLeft() + QPoint(shownDx_, 0);
    QPainter p(this);
    for (const QRect& r : e->region()) {
      const QRect area = at & r;
      if (!area.isEmpty()) paintPart(p, origin, area, dpr);
    }
  }

 private:
  static QList<Band*>& all() {
    static QList<Band*> bands;
    return bands;
  }
  AnimDriver* loop() const { return const_cast<Band*>(this)->driver(kLoopMs, AnimDriver::Mode::Repeat); }
  void syncMotion() {
    if (MotionSettings::disableAnimations.value())
      loop()->stop();
    else if (!loop()->isRunning())
      loop()->start(loop()->value());
    update();
  }
  // A band shown while another of the same window sweeps takes up that one's place in the loop, so
  // the bands of a page cross their panels together and share their frames (a band shown later,
  // its panel filled by a reply of its own, would otherwise sweep in the other's pauses).
  void joinShownBand() {
    if (MotionSettings::disableAnimations.value()) return;
    for (const Band* other : all())
      if (other != this && other->window() == window() && other->loop()->isRunning() &&
          other->loop()->isShown()) {
        loop()->start(other->loop()->peek());
        shown_ = QRect();
        update();
        return;
      }
  }
  // The band's travel: x = 1.6 t - 0.3 moves it (2x - 1) widths along; past x = 1.2 it is gone.
  double offsetAt(double t) const { return (2 * (1.6 * t - 0.3) - 1) * width(); }
  int dxAt(double t) const { return int(std::lround(offsetAt(t))); }
  // Where the sprite lies at t, in this widget's pixels (empty when the band is gone or outside).
  QRect placeAt(double t) const {
    if (!bandShown(t) || sprite_.isNull()) return {};
    return QRect(spriteBox_.topLeft() + QPoint(dxAt(t), 0), spriteBox_.size()) & rect();
  }
  void follow() {
    const double t = this->t();
    const QRect next = placeAt(t);
    const int dx = dxAt(t);
    if (next == shown_ && (next.isEmpty() || dx == shownDx_)) return;
    update(shown_ | next);
    shown_ = next;
    shownDx_ = dx;
  }
  // Copies `area` (in this widget's pixels) of the sprite whose top-left lies at origin.
  void paintPart(QPainter& p, QPoint origin, const QRect& area, qreal dpr) {
    // In device pixels, relative to the sprite's own box.
    const QRect from((area.topLeft() - origin) * dpr, area.size() * dpr);
    const double r = std::clamp(radius_, 0.0, std::min<double>(width(), height()) / 2);
    if (area.left() >= r && area.right() < width() - r) {
      // Clear of the rounded corners: a plain copy, in bands too short to wake Qt's paint threads.
      paintInBands(
          p, QRectF(area), [&](QPainter& q) { q.drawImage(QRectF(area), sprite_, QRectF(from)); }, 64);
      return;
    }
    // Over a corner: the strip's pixels times the outline's coverage.
    QImage cut = sprite_.copy(from);
    const QPoint maskAt = area.topLeft() * dpr;
    const int cutW = cut.width(), cutH = cut.height();
    const int maskLastX = mask_.width() - 1, maskLastY = mask_.height() - 1;
    for (int y = 0; y < cutH; ++y) {
      auto* px = reinterpret_cast<QRgb*>(cut.scanLine(y));
      const uchar* m = mask_.constScanLine(std::min(maskLastY, maskAt.y() + y));
      for (int x = 0; x < cutW; ++x) {
        const int k = m[std::min(maskLastX, maskAt.x() + x)];
        if (k == 255) continue;
        const QRgb c = px[x];
        px[x] = qRgba(qRed(c) * k / 255, qGreen(c) * k / 255, qBlue(c) * k / 255, qAlpha(c) * k / 255);
      }
    }
    cut.setDevicePixelRatio(dpr);
    p.drawImage(area.topLeft(), cut);
  }
  void ensurePictures(qreal dpr) {
    const double w = width(), h = height();
    if (w <= 0 || h <= 0) return;
    if (sprite_.isNull() || sprite_.devicePixelRatio() != dpr) {
      // The band where the loop puts it at x = 0.5 (no offset): a turned strip of light from 35 %
      // to 65 % of the width, at most as tall as the widget.
      QTransform turn;
      turn.translate(w / 2, h / 2);
      turn.rotate(0.35 * 180 / kLuxPi);
      turn.translate(-w / 2, -h / 2);
      const QRectF strip(0.35 * w, 0, 0.3 * w, h);
      QRect box = turn.mapRect(strip).toAlignedRect().adjusted(-1, 0, 1, 0);
      box.setTop(0);
      box.setHeight(int(h));
      spriteBox_ = box;
      sprite_ = QImage(box.size() * dpr, QImage::Format_ARGB32_Premultiplied);
      sprite_.setDevicePixelRatio(dpr);
      sprite_.fill(Qt::transparent);
      QPainter q(&sprite_);
      q.setRenderHint(QPainter::Antialiasing);
      q.translate(-box.topLeft());
      q.setTransform(turn, true);
      QLinearGradient g(0, 0, w, 0);
      g.setColorAt(0.35, withAlphaPct(Qt::white, 0));
      g.setColorAt(0.5, withAlphaPct(Qt::white, Lux::now().isDark ? 7 : 22));
      g.setColorAt(0.65, withAlphaPct(Qt::white, 0));
      q.fillRect(QRectF(0, 0, w, h), g);
    }
    if (mask_.isNull() || mask_.size() != size() * dpr) {
      mask_ = QImage(size() * dpr, QImage::Format_Alpha8);
      mask_.fill(0);
      QPainter m(&mask_);
      m.setRenderHint(QPainter::Antialiasing);
      m.scale(dpr, dpr);
      QPainterPath clip;
      const double r = std::clamp(radius_, 0.0, std::min(w, h) / 2);
      clip.addRoundedRect(rect(), r, r);
      m.fillPath(clip, Qt::black);
    }
  }
  double radius_;
  QImage sprite_;
  QRect spriteBox_;
  QImage mask_;
  QRect shown_;      // where the sprite was last asked to paint
  int shownDx_ = 0;  // and how far along it lay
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
    : PaintedWidget(parent),
      color_(color),
      size_(std::max(0.0, size)),
      face_(new LiftedFace(this, [this](QPainter& p) { paintFrame(p); })) {
  setFixedSize(sizeHint());
  AnimDriver* loop = driver(kLoopMs, AnimDriver::Mode::Repeat);
  // A pulse inside a card that keeps a picture of itself is painted from a face over the card.
  loop->setRepaintOnTick(false);
  loop->onTick([this]() {
    const int step = stepAt(t());
    if (step == tickedStep_) return;
    tickedStep_ = step;
    face_->frame();
  });
  // The halo widens by well under a pixel and fades by a few levels in 66 ms: 15 looks a second
  // show it as smoothly, on the same ticks as the other slow loops of a console.
  loop->setFrameMs(66);
  loop->setProperty("animOwnRate", true);
  MotionSettings::disableAnimations.listen(this, [this](const bool&) {
    if (MotionSettings::disableAnimations.value()) {
      driver(kLoopMs)->stop();
      face_->land();
    } else if (!driver(kLoopMs)->isRunning()) {
      driver(kLoopMs)->start(driver(kLoopMs)->peek());
    }
    update();
  });
  if (!MotionSettings::disableAnimations.value()) loop->start();
}

double LuxPulse::t() const {
  if (MotionSettings::animationsOff() || !hasDriver()) return 0.0;
  return const_cast<LuxPulse*>(this)->driver(kLoopMs)->peek();
}

QSize LuxPulse::sizeHint() const {
  const int side = int(std::ceil(2.4 * size_ - 1e-9));
  return {side, side};
}

void LuxPulse::themeChanged() {
  frames_.clear();
  if (face_->lifted())
    face_->frame();
  else
    update();
}

void LuxPulse::paintEvent(QPaintEvent*) {
  if (face_->lifted()) return;
  QPainter p(this);
  paintFrame(p);
}

void LuxPulse::paintFrame(QPainter& p) {
  const QColor c = color_.isValid() ? color_ : Lux::now().gold();
  const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  const int step = stepAt(t());
  p.drawImage(QPointF(0, 0), frames_.frame(step, (size() * dpr).expandedTo(QSize(1, 1)), dpr, int(c.rgba()),
                                           [&](QPainter& f) { drawStep(f, stepT(step), c); }));
}

void LuxPulse::drawStep(QPainter& p, double t, const QColor& c) {
  const QPointF centre(width() / 2.0, height() / 2.0);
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
