#include "lux_kit_fx.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QList>
#include <QGraphicsEffect>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRadialGradient>
#include <QRegion>
#include <QVBoxLayout>
#include <cmath>
#include <numbers>

#include "core/ui/anim_driver.h"
#include "core/ui/curves.h"
#include "core/ui/entrances.h"
#include "core/ui/icon.h"
#include "core/ui/lifted_face.h"
#include "core/ui/motion.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"

namespace {

struct RiseStyle {
  static constexpr int baseMs = 520, stepMs = 70, maxIndex = 6;
};
struct AmbientStyle {
  static constexpr qint64 loopMs = 22'000;
  static constexpr double lightStrength = 0.55;
};
struct ButtonStyle {
  static constexpr qint64 driftMs = 6'000, pressMs = 120, spinMs = 1'400;
  static constexpr double radius = 16, padX = 18, icon = 19, gap = 8, pressed = 0.96, disabled = 0.5;
  static constexpr double spinner = 20, spinnerStroke = 2.2;
};
struct DotStyle {
  static constexpr qint64 loopMs = 1'800;
};
struct FlameStyle {
  static constexpr qint64 swayMs = 1'400;
  static constexpr double swell = 0.12, sway = 3;
  static constexpr int steps = 10;  // repaints per sway
};
struct BurstStyle {
  static constexpr qint64 lifeMs = 850;
  static constexpr int hearts = 7;
  static constexpr double font = 16, half = 9, rise = 26, reachX = 80, reachUp = 104, side = 160;
  static constexpr quint32 red = 0xFFE8314F;
};

const QString& fireEmoji() {
  static const QString s = QStringLiteral("🔥");
  return s;
}
const QString& heartEmoji() {
  static const QString s = QStringLiteral("❤️");
  return s;
}

// A painted heart filling box, for fonts without the emoji.
void paintHeart(QPainter& p, const QRectF& b, const QColor& colour) {
  auto at = [&b](double x, double y) { return QPointF(b.left() + x * b.width(), b.top() + y * b.height()); };
  QPainterPath path(at(0.5, 0.95));
  path.cubicTo(at(0.15, 0.72), at(0.0, 0.52), at(0.02, 0.33));
  path.cubicTo(at(0.04, 0.12), at(0.22, 0.03), at(0.36, 0.06));
  path.cubicTo(at(0.44, 0.08), at(0.49, 0.14), at(0.5, 0.2));
  path.cubicTo(at(0.51, 0.14), at(0.56, 0.08), at(0.64, 0.06));
  path.cubicTo(at(0.78, 0.03), at(0.96, 0.12), at(0.98, 0.33));
  path.cubicTo(at(1.0, 0.52), at(0.85, 0.72), at(0.5, 0.95));
  path.closeSubpath();
  p.fillPath(path, colour);
}

// A painted flame filling box (orange body, yellow heart), for fonts without the emoji.
void paintFlameShape(QPainter& p, const QRectF& b) {
  auto at = [&b](double x, double y) { return QPointF(b.left() + x * b.width(), b.top() + y * b.height()); };
  QPainterPath outer(at(0.52, 0.0));
  outer.cubicTo(at(0.62, 0.22), at(0.95, 0.38), at(0.9, 0.68));
  outer.cubicTo(at(0.86, 0.9), at(0.7, 1.0), at(0.5, 1.0));
  outer.cubicTo(at(0.28, 1.0), at(0.1, 0.88), at(0.1, 0.66));
  outer.cubicTo(at(0.1, 0.5), at(0.2, 0.4), at(0.3, 0.3));
  outer.cubicTo(at(0.32, 0.42), at(0.38, 0.46), at(0.43, 0.44));
  outer.cubicTo(at(0.5, 0.3), at(0.44, 0.14), at(0.52, 0.0));
  outer.closeSubpath();
  QLinearGradient body(at(0.5, 0), at(0.5, 1));
  body.setColorAt(0, argb(0xFFFF7A1A));
  body.setColorAt(1, argb(0xFFE8341C));
  p.fillPath(outer, body);
  QPainterPath inner(at(0.5, 0.45));
  inner.cubicTo(at(0.58, 0.6), at(0.74, 0.68), at(0.7, 0.84));
  inner.cubicTo(at(0.67, 0.95), at(0.58, 0.98), at(0.5, 0.98));
  inner.cubicTo(at(0.4, 0.98), at(0.3, 0.93), at(0.3, 0.82));
  inner.cubicTo(at(0.3, 0.68), at(0.46, 0.62), at(0.5, 0.45));
  inner.closeSubpath();
  p.fillPath(inner, argb(0xFFFFD23F));
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Rise

LuxRise::LuxRise(QWidget* child, int index, QWidget* parent) : LuxRise(child, index, nullptr, {}, parent) {}

LuxRise::LuxRise(QWidget* child, int index, Entrances* shown, const QString& key, QWidget* parent)
    : LuxFadingSlot(child, parent) {
  tween_ = new AnimDriver(this, durationFor(index), AnimDriver::Mode::Once);
  entered_ = !shown || shown->firstShowing(key);
  const bool still = MotionSettings::animationsOff() || !entered_;
  if (child_ && !still) openFrame(parent);
  tween_->onTick([this]() {
    setFrameOpacity(opacity());
    place();
  });
  tween_->onFinished([this]() { finish(); });
  MotionSettings::disableAnimations.listen(this, [this](const bool& off) {
    if (off) finish();
  });
  if (framed()) tween_->start(0.0);
  place();
}

int LuxRise::durationFor(int index) {
  return RiseStyle::baseMs + RiseStyle::stepMs * std::clamp(index, 0, RiseStyle::maxIndex);
}

double LuxRise::progress() const {
  if (!framed() || MotionSettings::animationsOff()) return 1.0;
  return curves::apply(curves::easeOutCubic(), tween_->value());
}

int LuxRise::lift() const { return -int(std::lround(drop())); }

// Risen: the child stands beside the slot itself again, drawn directly.
void LuxRise::finish() {
  if (!framed()) return;
  tween_->stop();
  closeFrame();
}

// ---------------------------------------------------------------------------------------------
// Ambient

// Device lines painted at a time: under the count the raster engine shares out to its threads.
constexpr int kAmbientBandLines = 8;

// The glow layer: its own widget under the content, ignoring the pointer. Its driver ticks on a
// hidden child, and only the places a glow left or reached are repainted, once it moved a pixel.
class LuxAmbientLayer : public QWidget {
 public:
  explicit LuxAmbientLayer(LuxAmbient* owner) : QWidget(owner), owner_(owner) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto* clock = new QWidget(this);
    clock->setGeometry(0, 0, 0, 0);
    clock->setAttribute(Qt::WA_TransparentForMouseEvents);
    loop_ = new AnimDriver(clock, AmbientStyle::loopMs, AnimDriver::Mode::Repeat);
    loop_->setRepaintOnTick(false);
    // A glow moves a step of its grid a few times a second, and under one step in 132 ms (its
    // fastest 2 px then, against a grid of 2 to 4 px): it moves on every other one of the slow loops'
    // shared ticks, as the stat cards' glyphs do, so its repaints fall in window updates the page's
    // other slow loops make anyway.
    loop_->setOwnRate(2 * AnimDriver::kSlowLoopFrameMs);
    loop_->onTick([this]() { refresh(); });
    MotionSettings::disableAnimations.listen(this, [this](const bool&) { syncMotion(); });
    syncMotion();
  }
  double t() const { return MotionSettings::animationsOff() ? 0.0 : loop_->value(); }
  const AnimDriver* loop() const { return loop_; }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    painted_ = snapped();
    const auto glows = owner_->glowsAt(QSizeF(size()), t());
    const qreal dpr = devicePixelRatioF();
    for (size_t i = 0; i < glows.size(); ++i) sprite(i, glows[i], dpr);
    // The layer is opaque (it lays the page colour itself), so the page under it is never repainted.
    // A frame elsewhere on the page (a floating glyph, a dot) repaints a few small boxes: each is
    // filled on its own and in bands, as a fill across all of them at once would be handed out to
    // the raster engine's worker threads, which costs more than the fill on every frame.
    for (const QRect& part : e->region()) {
      for (int y = part.top(); y <= part.bottom(); y += kAmbientBandLines) {
        const QRect band(part.left(), y, part.width(), std::min(kAmbientBandLines, part.bottom() - y + 1));
        p.fillRect(band, owner_->bg_);
        for (size_t i = 0; i < glows.size(); ++i) {
          // Only the sprite's part inside the band: the engine shares out an image by its own height.
          const QPoint at = (*painted_)[i].toPoint();
          const QRect piece = band & QRect(at, glows[i].rect.size().toSize());
          if (piece.isEmpty()) continue;
          const QRectF source(QPointF(piece.topLeft() - at) * dpr, QSizeF(piece.size()) * dpr);
          p.drawImage(QRectF(piece), sprites_[i], source);
        }
      }
    }
  }
  void resizeEvent(QResizeEvent*) override { painted_ = {}; }

 private:
  // A glow drawn once into an image: a frame then costs a copy instead of a radial gradient.
  const QImage& sprite(size_t i, const LuxAmbient::Glow& g, qreal dpr) {
    QImage& img = sprites_[i];
    const QSize px(int(std::ceil(g.rect.width() * dpr)), int(std::ceil(g.rect.height() * dpr)));
    if (img.size() != px || img.devicePixelRatio() != dpr || spriteColours_[i] != g.colour) {
      img = QImage(px, QImage::Format_ARGB32_Premultiplied);
      img.setDevicePixelRatio(dpr);
      img.fill(Qt::transparent);
      QPainter q(&img);
      q.setRenderHint(QPainter::Antialiasing);
      q.setPen(Qt::NoPen);
      const QRectF r(QPointF(0, 0), g.rect.size());
      QRadialGradient grad(r.center(), r.width() / 2);
      QColor rim = g.colour;
      rim.setAlpha(0);
      grad.setColorAt(0, g.colour);
      grad.setColorAt(1, rim);
      q.setBrush(grad);
      q.drawEllipse(r);
      spriteColours_[i] = g.colour;
    }
    return img;
  }
  // Where each glow's box stands now. A glow is soft: moved by a pixel, none of its pixels changes
  // by a whole colour level (its alpha falls by one level every radius / alpha pixels), so it is
  // placed on a grid of that step and repainted only when it moves to the next grid point.
  std::array<QPointF, 3> snapped() const {
    const auto glows = owner_->glowsAt(QSizeF(size()), t());
    std::array<QPointF, 3> out;
    for (size_t i = 0; i < glows.size(); ++i) {
      const int alpha = std::max(1, glows[i].colour.alpha());
      const double step = std::max(1.0, std::floor(glows[i].rect.width() / 2 / alpha));
      out[i] = QPointF(step * std::round(glows[i].rect.left() / step),
                       step * std::round(glows[i].rect.top() / step));
    }
    return out;
  }
  void refresh() {
    const auto now = snapped();
    if (painted_ && now == *painted_) return;
    const auto glows = owner_->glowsAt(QSizeF(size()), t());
    QRegion dirty;
    for (size_t i = 0; i < glows.size(); ++i) {
      // Only the glows that moved: each one's old and new box.
      if (painted_ && (*painted_)[i] == now[i]) continue;
      dirty += QRectF(now[i], glows[i].rect.size()).toAlignedRect();
      if (painted_) dirty += QRectF((*painted_)[i], glows[i].rect.size()).toAlignedRect();
    }
    dirty -= owner_->coveredByOpaque().translated(-pos());
    if (!dirty.isEmpty()) update(dirty);
  }
  void syncMotion() {
    if (MotionSettings::disableAnimations.value()) {
      loop_->stop();
    } else if (!loop_->isRunning()) {
      loop_->start(loop_->value());  // on from where it stood
    }
    update();
  }

  LuxAmbient* owner_;
  AnimDriver* loop_;
  std::optional<std::array<QPointF, 3>> painted_;
  std::array<QImage, 3> sprites_;
  std::array<QColor, 3> spriteColours_;
};

LuxAmbient::LuxAmbient(const LuxColors& colors, QWidget* child, QWidget* parent)
    : QWidget(parent),
      bg_(colors.bg()),
      accent_(colors.gradColors().value(0, colors.accent())),
      pink_(colors.gradColors().value(2, colors.pink())),
      teal_(colors.teal()),
      k_(colors.isDark ? 1.0 : AmbientStyle::lightStrength),
      child_(child) {
  layer_ = new LuxAmbientLayer(this);
  if (child_) {
    child_->setParent(this);
    child_->raise();
  }
  rest_ = new LoopRest(this, kRestMs);
  rest_->skip = [this](const AnimDriver* d) {
    for (const QObject* o = d->parent(); o && o != this; o = o->parent())
      if (o->property(kRestsItself).toBool()) return true;
    return false;
  };
}

namespace {
// The cards marked opaque inside, wherever they are: a glow step asks for those on its page, and
// walking the whole page for a mark on every step cost more than the step's repaint.
struct OpaqueCard {
  QPointer<QWidget> widget;
  double radius;
};
QList<OpaqueCard>& opaqueCards() {
  static QList<OpaqueCard> cards;
  return cards;
}
}  // namespace

void LuxAmbient::setOpaqueInside(QWidget* w, double radius) {
  if (!w) return;
  QList<OpaqueCard>& cards = opaqueCards();
  cards.removeIf([w](const OpaqueCard& c) { return !c.widget || c.widget == w; });
  cards.append({w, radius});
}

QRegion LuxAmbient::coveredByOpaque() const {
  QRegion covered;
  if (!child_) return covered;
  for (const OpaqueCard& card : opaqueCards()) {
    QWidget* w = card.widget;
    if (!w || !child_->isAncestorOf(w) || !w->isVisibleTo(this)) continue;
    QRect clip(QPoint(0, 0), size());
    bool standing = true;
    for (QWidget* a = w; a && a != this; a = a->parentWidget()) {
      // A fading or moving entrance draws the card through its own effect, see-through.
      QGraphicsEffect* fx = a->graphicsEffect();
      if (fx && fx->isEnabled() && !qobject_cast<KeptPictureEffect*>(fx)) {
        standing = false;
        break;
      }
      if (a != w) clip &= QRect(a->mapTo(this, QPoint(0, 0)), a->size());
    }
    if (!standing) continue;
    // 6 px in from the straight edges holds while the card is pressed to 96 %.
    const int r = int(std::ceil(card.radius)) + 1, edge = 6;
    const QRect box(w->mapTo(this, QPoint(0, 0)), w->size());
    QRegion middle(box.adjusted(r, edge, -r, -edge));
    middle += box.adjusted(edge, r, -edge, -r);
    covered += middle & clip;
  }
  return covered;
}

void LuxAmbient::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  wake();
}

double LuxAmbient::t() const { return layer_->t(); }

QWidget* LuxAmbient::glowLayer() const { return layer_; }

std::array<LuxAmbient::Glow, 3> LuxAmbient::glowsAt(QSizeF size, double t) const {
  const double a = 2 * std::numbers::pi * t;
  const double w = size.width(), h = size.height();
  auto at = [this](const QColor& c, double pct) { return withAlphaPct(c, pct * k_); };
  std::array<Glow, 3> g;
  g[0] = {at(accent_, 30), QRectF(40 * std::sin(a) - 110, 30 * std::cos(a) - 120, 380, 380)};
  // The second is placed from the right edge, the third from the bottom.
  const double right2 = 30 * std::cos(1.3 * a) - 140;
  g[1] = {at(pink_, 20), QRectF(w - right2 - 320, 40 * std::sin(1.3 * a) + 140, 320, 320)};
  const double bottom3 = 40 * std::cos(0.8 * a) + 60;
  g[2] = {at(teal_, 14), QRectF(30 * std::sin(2 + 0.8 * a) - 90, h - bottom3 - 300, 300, 300)};
  return g;
}

// The page takes the content's measures; the glows fit whatever it is given.
QSize LuxAmbient::sizeHint() const { return child_ ? child_->sizeHint() : QWidget::sizeHint(); }
QSize LuxAmbient::minimumSizeHint() const {
  return child_ ? child_->minimumSizeHint() : QWidget::minimumSizeHint();
}

void LuxAmbient::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  p.fillRect(e->rect(), bg_);
}

void LuxAmbient::resizeEvent(QResizeEvent*) {
  layer_->setGeometry(rect());
  if (child_) child_->setGeometry(rect());
}

// ---------------------------------------------------------------------------------------------
// Gradient button

LuxGradientButton::LuxGradientButton(const LuxColors& colors, const QString& label,
                                     LuxGradientButtonOptions o, QWidget* parent)
    : PaintedWidget(parent),
      label_(label),
      icon_(o.icon),
      onTap_(std::move(o.onTap)),
      fontSize_(o.fontSize),
      busy_(o.busy),
      grad_(colors.gradColors()),
      glow_(colors.glow()) {
  setAttribute(Qt::WA_TranslucentBackground);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(int(std::ceil(std::max(0.0, o.height))));
  shadow_ = new BoxShadowEffect({}, ButtonStyle::radius, this);
  setGraphicsEffect(shadow_);
  press_ = new AnimDriver(this, ButtonStyle::pressMs, AnimDriver::Mode::Once);
  press_->onTick([this]() { syncShadow(); });
  drift_ = driver(ButtonStyle::driftMs, AnimDriver::Mode::Reverse);
  // The drift is slow: most ticks would paint the same pixels again. Repainted only when the
  // gradient moved far enough for a pixel to change by a colour level.
  drift_->setRepaintOnTick(false);
  // Scrolled out of sight its repaints reach nothing, yet each would make the window go through a
  // repaint of its own: the drift waits until the button is in sight again.
  drift_->setSleepsOutOfSight(true);
  // Its steps of a colour level come at most 15 times a second: on the slow loops' shared ticks.
  drift_->setOwnRate(AnimDriver::kSlowLoopFrameMs);
  // The glow stays as it is through the drift: a step repaints the button, not the room of its
  // glow, which lies over the page and the neighbours beside it.
  drift_->onTick([this]() {
    if (driftShown_ != shownDrift()) shadow_->updateInside();
  });
  MotionSettings::disableAnimations.listen(this, [this](const bool&) { syncMotion(); });
  syncMotion();
  sync();
}

void LuxGradientButton::syncMotion() {
  const bool off = MotionSettings::disableAnimations.value();
  // While the fill drifts a kept picture of the button would not outlive the next drift step.
  shadow_->setKeepsPictures(off);
  if (off) {
    drift_->stop();
    if (spin_) spin_->stop();
  } else {
    if (!drift_->isRunning()) drift_->start(drift_->value());
    if (spin_ && busy_ && !spin_->isRunning()) spin_->start(spin_->value());
  }
  update();
}

void LuxGradientButton::sync() {
  if (isActive()) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
  } else {
    unsetCursor();
    setFocusPolicy(Qt::NoFocus);
    setPressed(false);
  }
  if (busy_ && !spin_) spin_ = new AnimDriver(this, ButtonStyle::spinMs, AnimDriver::Mode::Repeat);
  if (spin_) {
    if (busy_ && !MotionSettings::disableAnimations.value()) {
      if (!spin_->isRunning()) spin_->start();
    } else {
      spin_->stop();
    }
  }
  syncShadow();
  update();
}

void LuxGradientButton::setBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  sync();
}

void LuxGradientButton::setOnTap(std::function<void()> onTap) {
  onTap_ = std::move(onTap);
  sync();
}

void LuxGradientButton::setLabel(const QString& label) {
  label_ = label;
  updateGeometry();
  update();
}

double LuxGradientButton::scale() const { return scaleFrom_ + (scaleTo_ - scaleFrom_) * press_->value(); }

double LuxGradientButton::drift() const { return MotionSettings::animationsOff() ? 0.0 : drift_->value(); }

double LuxGradientButton::shownDrift() const {
  const double t = MotionSettings::animationsOff() ? 0.0 : drift_->peek();
  const double w = width(), h = height();
  if (grad_.size() < 2 || w <= 0) return t;
  // Shifting the gradient sideways by dx moves it by dx·w/L along its line of length L; a segment
  // between two stops spans L/(n−1) and changes a channel by at most `most` levels.
  int most = 1;
  for (qsizetype i = 1; i < grad_.size(); ++i) {
    const QColor &a = grad_[i - 1], &b = grad_[i];
    most = std::max({most, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue()), std::abs(a.alpha() - b.alpha())});
  }
  const double len = std::hypot(w, h);
  const double dx = std::max(0.5, len / double(grad_.size() - 1) / most * len / w);
  const double step = dx / (w / 2);  // in drift units: t moves the gradient by t·w/2
  return std::round(t / step) * step;
}

bool LuxGradientButton::hasGlow() const { return !shadow_->shadows().empty(); }

void LuxGradientButton::setPressed(bool pressed) {
  if (pressed == pressed_) return;
  pressed_ = pressed;
  scaleFrom_ = scale();
  scaleTo_ = pressed ? ButtonStyle::pressed : 1.0;
  press_->start();
  syncShadow();
}

// The glow follows the box as it shrinks, and goes with the taps.
void LuxGradientButton::syncShadow() {
  shadow_->setShadows(isActive() ? glow_ : BoxShadows{});
  const double s = scale();
  const double dx = (1 - s) * width() / 2, dy = (1 - s) * height() / 2;
  shadow_->setInset(QMarginsF(dx, dy, dx, dy));
}

QSize LuxGradientButton::sizeHint() const {
  const double iconPart = icon_.isEmpty() ? 0.0 : ButtonStyle::icon + ButtonStyle::gap;
  const double w = QFontMetricsF(luxTextFont(fontSize_, 700)).horizontalAdvance(label_) + iconPart;
  return QSize(int(std::ceil(w + 2 * ButtonStyle::padX)), height());
}

QSize LuxGradientButton::minimumSizeHint() const {
  return QSize(int(std::ceil(2 * ButtonStyle::padX + ButtonStyle::spinner)), height());
}

void LuxGradientButton::resizeEvent(QResizeEvent* e) {
  syncShadow();
  PaintedWidget::resizeEvent(e);
}

void LuxGradientButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRectF box = rect();
  const double s = scale();
  if (s != 1.0) {
    p.translate(box.center());
    p.scale(s, s);
    p.translate(-box.center());
  }
  p.setOpacity(drawnOpacity());
  const double t = driftShown_ = shownDrift();
  const double w = box.width();
  if (!grad_.isEmpty()) {
    // From alignment (t − 1, −1) to (t + 1, 1): the colours slide sideways with t.
    QLinearGradient g(QPointF(box.left() + t * w / 2, box.top()),
                      QPointF(box.left() + w + t * w / 2, box.bottom()));
    g.setStops(evenStops(grad_));
    QPainterPath shape;
    const double r = std::min({ButtonStyle::radius, box.width() / 2, box.height() / 2});
    shape.addRoundedRect(box, r, r);
    fill_.paint(p, shape, [&](QPainter& c) { c.fillRect(box, g); });
  }

  if (busy_) {
    const double d = ButtonStyle::spinner - ButtonStyle::spinnerStroke;
    const QRectF arcBox(box.center().x() - d / 2, box.center().y() - d / 2, d, d);
    const double u = (spin_ && !MotionSettings::animationsOff()) ? spin_->value() : 0.0;
    // The arc turns and breathes, as the platform's indeterminate spinner does.
    const double sweep =
        (0.25 + 0.5 * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * u))) * 2 * std::numbers::pi;
    const double start = 2 * std::numbers::pi * u * 2 - std::numbers::pi / 2;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, ButtonStyle::spinnerStroke, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(clockwiseArc(arcBox, start, sweep));
    return;
  }

  const QFont f = luxTextFont(fontSize_, 700);
  const double room = std::max(0.0, w - 2 * ButtonStyle::padX);
  const double iconPart = icon_.isEmpty() ? 0.0 : ButtonStyle::icon + ButtonStyle::gap;
  // The label is shaped once per text, font and room; the drifting fill repaints it often.
  const QString key = label_ + QChar(0) + f.key() + QChar(0) + QString::number(room - iconPart);
  if (key != labelKey_) {
    const QFontMetricsF fm(f);
    labelW_ = std::min(fm.horizontalAdvance(label_), std::max(0.0, room - iconPart));
    labelText_.setText(fm.elidedText(label_, Qt::ElideRight, labelW_ + 0.5));
    labelText_.setTextFormat(Qt::PlainText);
    labelText_.setPerformanceHint(QStaticText::AggressiveCaching);
    labelText_.prepare(QTransform(), f);
    labelHeight_ = fm.height();
    labelKey_ = key;
  }
  double x = box.left() + ButtonStyle::padX + std::max(0.0, (room - iconPart - labelW_) / 2);
  if (!icon_.isEmpty()) {
    drawIcon(p, QRectF(x, box.center().y() - ButtonStyle::icon / 2, ButtonStyle::icon, ButtonStyle::icon),
             icon_, Qt::white, ButtonStyle::icon);
    x += iconPart;
  }
  p.setFont(f);
  p.setPen(Qt::white);
  p.save();
  p.setClipRect(QRectF(x, box.top(), labelW_ + 1, box.height()), Qt::IntersectClip);
  p.drawStaticText(QPointF(x, box.top() + (box.height() - labelHeight_) / 2), labelText_);
  p.restore();
}

void LuxGradientButton::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !isActive()) {
    e->ignore();
    return;
  }
  setPressed(true);
}

void LuxGradientButton::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const bool was = pressed_;
  setPressed(false);  // a release outside is a cancel: no tap
  if (was && isActive() && rect().contains(e->position().toPoint())) fire();
}

void LuxGradientButton::keyPressEvent(QKeyEvent* e) {
  if (isActive() && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)) {
    fire();
    return;
  }
  PaintedWidget::keyPressEvent(e);
}

void LuxGradientButton::hideEvent(QHideEvent* e) {
  setPressed(false);
  PaintedWidget::hideEvent(e);
}

void LuxGradientButton::fire() {
  if (!isActive()) return;
  // The handler may close what holds this button: touch nothing after it.
  auto fn = onTap_;
  fn();
}

// ---------------------------------------------------------------------------------------------
// Live dot

LuxLiveDot::LuxLiveDot(const QColor& colour, double size, QWidget* parent)
    : PaintedWidget(parent),
      colour_(colour),
      size_(std::max(0.0, std::isfinite(size) ? size : 0.0)),
      face_(new LiftedFace(this, [this](QPainter& p) { paintFrame(p); })) {
  setAttribute(Qt::WA_TranslucentBackground);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFixedSize(sizeHint());
  AnimDriver* d = driver(DotStyle::loopMs, AnimDriver::Mode::Repeat);
  // A tick shows the next step only (the face's, or the dot's own repaint without a kept card).
  d->setRepaintOnTick(false);
  // Its steps are the slow loops' steps: it moves on their shared ticks, in the same window update.
  d->setOwnRate(AnimDriver::kSlowLoopFrameMs);
  d->onTick([this]() {
    if (step() != shownStep_) face_->frame();
  });
  MotionSettings::disableAnimations.listen(this, [this](const bool&) { syncMotion(); });
  syncMotion();
}

void LuxLiveDot::syncMotion() {
  AnimDriver* d = driver(DotStyle::loopMs, AnimDriver::Mode::Repeat);
  if (MotionSettings::disableAnimations.value()) {
    d->stop();
    // A still pose is part of the card's picture again.
    face_->land();
    update();
    return;
  }
  if (!d->isRunning()) d->start(d->value());
  if (face_->lifted())
    face_->frame();
  else
    update();
}

void LuxLiveDot::setStepMs(qint64 ms) {
  driver(DotStyle::loopMs, AnimDriver::Mode::Repeat)->setOwnRate(std::max<qint64>(1, ms));
}

double LuxLiveDot::t() const {
  if (MotionSettings::animationsOff()) return 0.0;
  return const_cast<LuxLiveDot*>(this)->driver(DotStyle::loopMs, AnimDriver::Mode::Repeat)->value();
}

QColor LuxLiveDot::haloColour() const { return withAlphaPct(colour_, (1 - t()) * 50); }

QSize LuxLiveDot::sizeHint() const {
  const int side = int(std::ceil(3 * size_ - 1e-9));
  return {side, side};
}

int LuxLiveDot::step() const { return std::clamp(int(std::floor(t() * kSteps)), 0, kSteps - 1); }

void LuxLiveDot::paintEvent(QPaintEvent*) {
  if (face_->lifted()) return;
  QPainter p(this);
  paintFrame(p);
}

void LuxLiveDot::paintFrame(QPainter& painter) {
  const int step = this->step();
  shownStep_ = step;
  const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : devicePixelRatioF();
  const QImage& frame = frames_.frame(step, size() * dpr, dpr, 0, [&](QPainter& p) {
    const double at = double(step) / kSteps;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QPointF c(width() / 2.0, height() / 2.0);
    const double halo = size_ * (1 + 2 * at) / 2;
    p.setBrush(withAlphaPct(colour_, (1 - at) * 50));
    p.drawEllipse(c, halo, halo);
    p.setBrush(colour_);
    p.drawEllipse(c, size_ / 2, size_ / 2);
  });
  painter.drawImage(0, 0, frame);
}

// ---------------------------------------------------------------------------------------------
// Flame

namespace {
QFont flameFont(double size) { return luxTextFont(size, 400); }

// Paints the flame past the widget's box, so its swell and sway are never cut.
class FlamePaint : public QGraphicsEffect {
 public:
  // The flame's size is fixed when it is made. The reach is kept here: Qt asks for it from ~QWidget
  // too, when the flame's own part is already gone.
  FlamePaint(LuxFlame* flame, QSizeF size) : QGraphicsEffect(flame), flame_(flame) {
    const double h = size.height(), w = size.width();
    const double side = std::ceil(0.1 * std::max(w, h)) + 1;
    reach_ = QMarginsF(side, std::ceil(0.18 * h) + 1, side, std::ceil(0.05 * h) + 1);
  }
  QRectF boundingRectFor(const QRectF& rect) const override { return rect.marginsAdded(reach_); }

 protected:
  void draw(QPainter* p) override { flame_->paintFlame(*p); }

 private:
  LuxFlame* flame_;
  QMarginsF reach_;
};
}  // namespace

LuxFlame::LuxFlame(double size, QWidget* parent)
    : PaintedWidget(parent), size_(std::max(1.0, std::isfinite(size) ? size : 1.0)) {
  setAttribute(Qt::WA_TranslucentBackground);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFixedSize(sizeHint());
  setGraphicsEffect(new FlamePaint(this, QSizeF(sizeHint())));
  // The sway is a few degrees: the flame repaints on each of a few steps of it, not on every tick.
  AnimDriver* d = driver(FlameStyle::swayMs, AnimDriver::Mode::Reverse);
  d->setRepaintOnTick(false);
  d->watch(this, [this, d]() {
    const int step = int(std::lround(d->peek() * FlameStyle::steps));
    if (step == shownStep_) return;
    shownStep_ = step;
    update();
  });
  MotionSettings::disableAnimations.listen(this, [this](const bool&) { syncMotion(); });
  syncMotion();
}

void LuxFlame::syncMotion() {
  AnimDriver* d = driver(FlameStyle::swayMs, AnimDriver::Mode::Reverse);
  if (MotionSettings::disableAnimations.value())
    d->stop();
  else if (!d->isRunning())
    d->start(d->value());
  update();
}

double LuxFlame::t() const {
  if (MotionSettings::animationsOff()) return 0.0;
  return const_cast<LuxFlame*>(this)->driver(FlameStyle::swayMs, AnimDriver::Mode::Reverse)->value();
}

bool LuxFlame::usesEmoji() const { return emojiFontShows(flameFont(size_), fireEmoji()); }

QSize LuxFlame::sizeHint() const {
  const QFontMetricsF fm(flameFont(size_));
  const double w = usesEmoji() ? fm.horizontalAdvance(fireEmoji()) : 1.1 * size_;
  return QSize(int(std::ceil(w)), int(std::ceil(fm.height())));
}

void LuxFlame::paintFlame(QPainter& p) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF box(0, 0, width(), height());
  const double t = this->t();
  // Turned about its centre, swollen about its foot.
  p.translate(box.center());
  p.rotate(FlameStyle::sway * (2 * t - 1));
  p.translate(-box.center());
  const QPointF foot(box.center().x(), box.bottom());
  p.translate(foot);
  p.scale(1 + FlameStyle::swell * t, 1 + FlameStyle::swell * t);
  p.translate(-foot);
  if (usesEmoji()) {
    p.setFont(flameFont(size_));
    p.setPen(argb(0xFFFF6A3D));
    p.drawText(box, Qt::AlignCenter, fireEmoji());
  } else {
    // The glyph's own height within the line box, standing on the text's baseline.
    const QFontMetricsF fm(flameFont(size_));
    const double h = 1.0 * size_;
    const double base = (box.height() - fm.height()) / 2 + fm.ascent();
    const QRectF shape(box.center().x() - 0.4 * h, base - 0.92 * h, 0.8 * h, h);
    paintFlameShape(p, shape);
  }
  p.restore();
}

void LuxFlame::paintEvent(QPaintEvent*) {
  // Our effect paints the flame; a caller's own effect in its place leaves it to us, within bounds.
  if (dynamic_cast<FlamePaint*>(graphicsEffect())) return;
  QPainter p(this);
  paintFlame(p);
}

// ---------------------------------------------------------------------------------------------
// Burst

namespace {
class BurstEntry : public QWidget {
 public:
  BurstEntry(QWidget* window, QPointF pos) : QWidget(window) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    const QPoint corner(int(std::floor(pos.x() - BurstStyle::reachX)),
                        int(std::floor(pos.y() - BurstStyle::reachUp)));
    setGeometry(QRect(corner, QSize(int(BurstStyle::side), int(BurstStyle::side))));
    origin_ = pos - QPointF(corner);
    anim_ = new AnimDriver(this, BurstStyle::lifeMs, AnimDriver::Mode::Once);
    anim_->onFinished([this]() {
      hide();
      deleteLater();
    });
    show();
    raise();
    anim_->start();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const double v = curves::apply(curves::easeOutCubic(), anim_->value());
    if (v >= 1.0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFont f = luxTextFont(BurstStyle::font, 400);
    const bool emoji = emojiFontShows(f, heartEmoji());
    p.setFont(f);
    p.setPen(argb(BurstStyle::red));
    const double side = 2 * BurstStyle::half;
    for (int i = 0; i < BurstStyle::hearts; ++i) {
      const double theta = 2 * std::numbers::pi * i / BurstStyle::hearts + (i % 2 == 1 ? -0.2 : 0.3);
      const double d = 34 + 14 * (i % 3);
      const QPointF topLeft(origin_.x() - BurstStyle::half + std::cos(theta) * d * v,
                            origin_.y() - BurstStyle::half + (std::sin(theta) * d - BurstStyle::rise) * v);
      const QRectF box(topLeft, QSizeF(side, side));
      p.save();
      p.setOpacity(1 - v);
      p.translate(box.center());
      p.scale(1 - 0.5 * v, 1 - 0.5 * v);
      p.translate(-box.center());
      if (emoji)
        p.drawText(box, Qt::AlignCenter | Qt::TextDontClip, heartEmoji());
      else
        paintHeart(p, box.adjusted(1, 1.5, -1, -1.5), argb(BurstStyle::red));
      p.restore();
    }
  }

 private:
  QPointF origin_;
  AnimDriver* anim_;
};
}  // namespace

QWidget* luxBurst(QWidget* context, QPointF pos) {
  if (!context || MotionSettings::animationsOff()) return nullptr;
  QWidget* window = context->window();
  if (!window || !window->isVisible()) return nullptr;
  return new BurstEntry(window, pos);
}
