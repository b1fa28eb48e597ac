/*
 * Holds the moving parts of the certificate view: a breathing glow, a burst of sparkles, a flowing
 * level bar and a press fade. The paint functions take time or phase as arguments and keep no
 * state, while the widgets read those values from AnimDriver clocks and pass them on. Clocks are
 * started from showEvent, with tests that keep a second showing from restarting them. The glow and
 * the sparkles switch off the driver's own repaint and update just the region that needs it.
 */
#include "cert_motion.h"

#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <numbers>
#include <random>

#include "core/ui/curves.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"

namespace certmotion {

namespace {

const QColor kSparkGold = argb(0xFFF6CF5A);

// A uniform draw in [0, 1) from the generator's next 32 bits (the standard engine's output is the
// same on every platform; its distributions are not).
double certUnit(std::mt19937& g) { return double(g()) / 4294967296.0; }

}  // namespace

// Built once, with a fixed seed for each index, so the pattern is the same in each run. The four
// draws are separate declarators because those run in order; as function arguments their order
// would be open. A start below 0.6 plus a life of 0.4 lets the last sparkle finish by t = 1.
const QList<Sparkle>& _pts() {
  static const QList<Sparkle> pts = [] {
    QList<Sparkle> out;
    for (int i = 0; i < 22; ++i) {
      std::mt19937 g(std::uint32_t(i * 97 + 13));
      const double u1 = certUnit(g), u2 = certUnit(g), u3 = certUnit(g), u4 = certUnit(g);
      out.append({u1, u2, 0.25 + 0.6 * u3, 0.6 * u4});
    }
    return out;
  }();
  return pts;
}

namespace {

// A sparkle alive at t: its centre, reach and strength (0 while it is not alive).
struct SparklePose {
  double x = 0, y = 0, r = 0, e = 0;
};
SparklePose sparklePose(const Sparkle& s, QSizeF size, double t) {
  // c is the share of the sparkle's life that has passed, and e rises from 0 to 1 and back along a
  // half sine. With d = 0.2, s = 0.5 and t = 0.4, c is 0.5 and e is 1: the sparkle has risen 6
  // pixels and reaches (2.5 + 2) × 1.6 = 7.2 from its centre.
  const double c = std::clamp((t - s.d) / 0.4, 0.0, 1.0);
  if (c <= 0 || c >= 1) return {};
  const double e = std::sin(std::numbers::pi * c);
  return {s.x * size.width(), s.y * size.height() - 12 * c, (s.s * 5 * e + 2) * 1.6, e};
}

}  // namespace

QRegion sparklesArea(QSizeF size, double t) {
  QRegion out;
  for (const Sparkle& s : _pts()) {
    const SparklePose at = sparklePose(s, size, t);
    if (at.e <= 0) continue;
    // Rounded outwards with one more pixel around it, so antialiased edges fall inside the region.
    // It uses the same pose as paintSparkles; if the two differed, traces would stay on screen.
    out += QRectF(at.x - at.r, at.y - at.r, 2 * at.r, 2 * at.r).toAlignedRect().adjusted(-1, -1, 1, 1);
  }
  return out;
}

int paintSparkles(QPainter& p, QSizeF size, double t) {
  int drawn = 0;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  for (const Sparkle& s : _pts()) {
    const SparklePose at = sparklePose(s, size, t);
    if (at.e <= 0) continue;
    const double e = at.e, x = at.x, y = at.y, r = at.r;
    QColor colour = kSparkGold;
    // At full strength a sparkle is 90 % opaque.
    colour.setAlpha(int(std::lround(e * 0.9 * 255)));
    QPainterPath star(QPointF(x, y - r));
    // All four curves have the centre as control point, which pulls the sides inwards into a
    // four-pointed star.
    star.quadTo(QPointF(x, y), QPointF(x + r, y));
    star.quadTo(QPointF(x, y), QPointF(x, y + r));
    star.quadTo(QPointF(x, y), QPointF(x - r, y));
    star.quadTo(QPointF(x, y), QPointF(x, y - r));
    p.fillPath(star, colour);
    ++drawn;
  }
  p.restore();
  return drawn;
}

// Draws a bar 10 high, centred in the given height. progress is the filled share and phase the
// place in the loop from 0 to 1; the stripes, shine and halo are arranged so that the jump from 1
// back to 0 does not show.
void paintFlow(QPainter& p, QSizeF size, double progress, double phase) {
  const double w = size.width(), h = size.height();
  const double y0 = (h - 10) / 2, y1 = y0 + 10;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath track;
  track.addRoundedRect(QRectF(0, y0, w, 10), 5, 5);
  p.fillPath(track, withAlphaPct(Qt::white, 10));
  p.strokePath(track, QPen(withAlphaPct(Qt::black, 25), 1));
  if (progress <= 0) {
    p.restore();
    return;
  }
  // Never narrower than the bar is high, so the rounded ends stay whole: 2 % of a bar 200 wide
  // would be 4 and is drawn as 10.
  const double f = std::max(w * progress, 10.0);
  const QRectF fill(0, y0, f, 10);
  QPainterPath clip;
  clip.addRoundedRect(fill, 5, 5);
  // The inner save holds the clip for stripes and shine. It is undone before the knob, whose halo
  // reaches past the fill.
  p.save();
  p.setClipPath(clip, Qt::IntersectClip);
  QLinearGradient body(fill.topLeft(), fill.topRight());
  body.setStops(evenStops({argb(0xFFB07A12), kSparkGold, argb(0xFFE0A82E)}));
  p.fillRect(fill, body);
  p.setPen(Qt::NoPen);
  p.setBrush(withAlphaPct(Qt::white, 16));
  // Stripes are 14 apart and move 28 in a cycle, exactly two steps, so the end of the loop matches
  // its start. Starting at -48 keeps the left end covered throughout.
  for (double d = 28 * phase - 48; d < f + 10; d += 14) {
    const QPointF pts[] = {{d, y1}, {d + 6, y1}, {d + 16, y0}, {d + 10, y0}};
    p.drawPolygon(pts, 4);
  }
  // The shine is 80 wide. For a fill of 200 it covers -80 to 0 at phase 0 and 200 to 280 at phase
  // 1, so it enters and leaves out of sight.
  const double shineX = (1.4 * phase - 0.2) * f - 40;
  QLinearGradient shine(QPointF(shineX, 0), QPointF(shineX + 80, 0));
  shine.setColorAt(0, Qt::transparent);
  shine.setColorAt(0.5, withAlphaPct(Qt::white, 35));
  shine.setColorAt(1, Qt::transparent);
  shine.setSpread(QGradient::PadSpread);
  p.fillRect(fill, shine);
  p.restore();
  // q swings between 0 and 0.5, so the halo's radius goes from 9 to 14 while its opacity falls
  // from 0.25 to 0.125.
  const double q = (std::sin(2 * std::numbers::pi * phase) * 0.5 + 0.5) * 0.5;
  const QPointF knob(f - 5, y0 + 5);
  p.setPen(Qt::NoPen);
  p.setBrush(withOpacity(kSparkGold, (1 - q) * 0.25));
  p.drawEllipse(knob, (0.9 + q) * 10, (0.9 + q) * 10);
  p.setBrush(argb(0xFFFFF3C4));
  p.drawEllipse(knob, 5.5, 5.5);
  p.restore();
}

// ---- glow -----------------------------------------------------------------------------------------

GoldBreath::GoldBreath(QWidget* parent) : PaintedWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  AnimDriver* d = driver(3200, AnimDriver::Mode::Reverse);
  d->setOwnRate(kStepMs);  // at that rate even beside a faster loop
  // A tick repaints only what shows of the glow: under it the stage repaints the card and its shadow.
  d->setRepaintOnTick(false);
  d->watch(this, [this]() { update(stepRegion()); });
}

QRegion GoldBreath::stepRegion() const {
  QRegion out(rect());
  // covered_ is left out of the tick's update only; paintEvent still draws the whole glow.
  if (!covered_.isEmpty()) out -= covered_;
  return out;
}

double GoldBreath::t() const {
  return curves::apply(curves::easeInOut(), const_cast<GoldBreath*>(this)->driver()->value());
}

void GoldBreath::showEvent(QShowEvent* e) {
  PaintedWidget::showEvent(e);
  if (!driver()->isRunning()) driver()->start();
}

void GoldBreath::paintEvent(QPaintEvent*) {
  const double t = this->t();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = rect();
  // The glow swells from 1.04 to 1.10 of its size. Moving the centre to the origin before scaling
  // and back afterwards keeps it in place.
  const double k = 1.04 + 0.06 * t;
  p.translate(box.center());
  p.scale(k, k);
  p.translate(-box.center());
  QRadialGradient g(box.center(), 0.5 * std::min(box.width(), box.height()));
  g.setColorAt(0, withOpacity(kSparkGold, 0.30 + 0.18 * t));
  g.setColorAt(0.55, withOpacity(argb(0xFFC8901A), 0.08));
  g.setColorAt(1, Qt::transparent);
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawRoundedRect(box, 30, 30);
}

// ---- sparkles -------------------------------------------------------------------------------------

Sparkles::Sparkles(QWidget* parent) : PaintedWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  AnimDriver* d = driver(3600, AnimDriver::Mode::Once);
  d->setRepaintOnTick(false);
  d->watch(this, [this]() {
    const double now = t();
    if (now == shownT_) return;
    // The old area has to be repainted to wipe the sparkles from where they were, the new one to
    // draw them where they are now.
    const QRegion area = sparklesArea(size(), shownT_) + sparklesArea(size(), now);
    shownT_ = now;
    if (!area.isEmpty()) update(area);
  });
}

double Sparkles::t() const { return const_cast<Sparkles*>(this)->driver()->value(); }

void Sparkles::showEvent(QShowEvent* e) {
  PaintedWidget::showEvent(e);
  // Once only: a second showing (the page uncovered) does not start it again.
  if (!driver()->isRunning() && driver()->value() == 0) driver()->start();
}

void Sparkles::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintSparkles(p, size(), t());
}

// ---- level bar ------------------------------------------------------------------------------------

FlowBar::FlowBar(double progress, QWidget* parent)
    : PaintedWidget(parent), target_(std::clamp(std::isfinite(progress) ? progress : 0.0, 0.0, 1.0)) {
  setFixedHeight(16);
  driver(1800, AnimDriver::Mode::Repeat);
  // Two clocks run apart: the repeating one moves stripes and shine, this one carries the fill to
  // its target once.
  ease_ = new AnimDriver(this, 1400, AnimDriver::Mode::Once);
}

void FlowBar::setProgress(double progress) {
  // NaN would pass through std::clamp unchanged, so values that are not finite become 0 first.
  const double next = std::clamp(std::isfinite(progress) ? progress : 0.0, 0.0, 1.0);
  if (next == target_) return;
  // Must be read before target_ changes, as shownProgress uses both. A bar half-way from 0 to 0.8
  // shows 0.4 and goes on from there to the new target without a jump.
  from_ = shownProgress();
  target_ = next;
  ease_->start();
  update();
}

double FlowBar::shownProgress() const {
  const double v = curves::apply(curves::easeOutCubic(), ease_->value());
  return from_ + (target_ - from_) * v;
}

double FlowBar::phase() const { return const_cast<FlowBar*>(this)->driver()->value(); }

void FlowBar::showEvent(QShowEvent* e) {
  PaintedWidget::showEvent(e);
  if (!driver()->isRunning()) driver()->start();
  // A value of 0 means the fill has not run yet, so showing the bar again does not replay it.
  if (!ease_->isRunning() && ease_->value() == 0) ease_->start();
}

void FlowBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintFlow(p, size(), shownProgress(), phase());
}

// ---- press effect ---------------------------------------------------------------------------------

Tap::Tap(QWidget* child, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), child_(child), onTap_(std::move(onTap)) {
  if (child_) {
    child_->setParent(this);
    // The child lets mouse events through, so presses on it arrive at this widget.
    child_->setAttribute(Qt::WA_TransparentForMouseEvents);
    fade_ = new QGraphicsOpacityEffect(child_);
    fade_->setOpacity(1);
    // The effect is on only while the opacity is below 1; at rest the child is painted directly,
    // without the detour through the effect.
    fade_->setEnabled(false);
    child_->setGraphicsEffect(fade_);
    setMinimumSize(child_->minimumSizeHint());
  }
  setCursor(Qt::PointingHandCursor);
  anim_ = new AnimDriver(this, 120, AnimDriver::Mode::Once);
  anim_->onTick([this]() {
    if (!fade_) return;
    const double o = from_ + (to_ - from_) * anim_->value();
    fade_->setOpacity(o);
    fade_->setEnabled(o < 1);
  });
}

double Tap::childOpacity() const { return fade_ && fade_->isEnabled() ? fade_->opacity() : 1.0; }

void Tap::setPressed(bool on) {
  if (_pressed == on) return;
  _pressed = on;
  // Starts from what is visible now, so a release in the middle of the fade, say at 0.9, goes from
  // 0.9 back to 1.
  from_ = childOpacity();
  to_ = on ? 0.82 : 1.0;
  anim_->start();
  // With animations off the end value is set here and does not depend on a tick.
  if (AnimDriver::animationsDisabled() && fade_) {
    fade_->setOpacity(to_);
    fade_->setEnabled(to_ < 1);
  }
}

void Tap::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) setPressed(true);
}

void Tap::mouseMoveEvent(QMouseEvent* e) {
  // Dragged away: the tap is cancelled.
  if (_pressed && !rect().contains(e->position().toPoint())) setPressed(false);
}

void Tap::mouseReleaseEvent(QMouseEvent* e) {
  // Worked out before setPressed clears the flag. After a drag outside the flag is already false,
  // and coming back does not set it, so that release does not count as a tap. The callback runs
  // last, when the press state has been reset.
  const bool tapped = _pressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
  setPressed(false);
  if (tapped && onTap_) onTap_();
}

void Tap::resizeEvent(QResizeEvent*) {
  if (child_) child_->setGeometry(rect());
}

}  // namespace certmotion
