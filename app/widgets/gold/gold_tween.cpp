/*
 * Moves a number to its target through an easing curve, timed by a driver that belongs to the
 * owner widget. Nothing runs until the owner is shown; then value() works the number out from the
 * driver's progress whenever it is asked, so a paint simply reads it.
 */
#include "gold_tween.h"

#include <QEvent>

#include "core/ui/anim_driver.h"

namespace crm_lux {

LuxTween::LuxTween(QWidget* owner, qint64 durationMs, const QEasingCurve& curve, double target,
                   double initial)
    : QObject(owner),
      owner_(owner),
      driver_(new AnimDriver(owner, durationMs, AnimDriver::Mode::Once)),
      curve_(curve),
      from_(initial),
      to_(target) {
  owner->installEventFilter(this);
  if (owner->isVisible()) begin();
}

// The driver belongs to the owner widget; a tween replaced while its widget lives takes it along.
LuxTween::~LuxTween() { delete driver_.data(); }

double LuxTween::value() const {
  if (AnimDriver::animationsDisabled()) return to_;
  if (!started_ || !driver_) return from_;
  const double t = driver_->value();
  if (t >= 1.0) return to_;
  return from_ + (to_ - from_) * curve_.valueForProgress(t);
}

bool LuxTween::isRunning() const { return driver_ && driver_->isRunning(); }

void LuxTween::setTarget(double target) {
  if (target == to_) return;
  if (!started_) {
    to_ = target;
    owner_->update();
    return;
  }
  // Taken before to_ changes: a run from 0 to 100 caught at 40 goes on from 40, without a jump.
  from_ = value();
  to_ = target;
  if (driver_) driver_->start();
}

void LuxTween::begin() {
  if (started_) return;
  started_ = true;
  if (driver_) driver_->start();
}

bool LuxTween::eventFilter(QObject* watched, QEvent* e) {
  if (watched == owner_ && e->type() == QEvent::Show) begin();
  return QObject::eventFilter(watched, e);
}

}  // namespace crm_lux
