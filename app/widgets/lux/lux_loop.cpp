#include "lux_loop.h"

#include <cmath>

LuxLoop::LuxLoop(QWidget* control, qint64 periodMs, std::function<void()> onTick)
    : QWidget(control), onTick_(std::move(onTick)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedSize(0, 0);
  driver_ = new AnimDriver(this, periodMs, AnimDriver::Mode::Repeat);
  driver_->onTick([this]() {
    if (onTick_) onTick_();
  });
  driver_->start();
  show();  // a child made after its parent was shown would otherwise stay hidden
}

void LuxLoop::setValue(double t) {
  driver_->setValue(t);
  if (onTick_) onTick_();
}

void LuxLoop::showEvent(QShowEvent*) {
  if (!driver_->isRunning()) driver_->start(driver_->value());
}

void LuxLoop::hideEvent(QHideEvent*) {
  // Keep the phase, leave the shared ticker.
  const double t = driver_->value();
  driver_->stop();
  driver_->setValue(t);
}

double luxPulse(double t) { return std::sin(2 * M_PI * t) * 0.5 + 0.5; }
