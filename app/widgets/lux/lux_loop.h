#pragma once
// The repeating loop of an animated kit control. Its driver belongs to a zero-size child, so a tick
// repaints nothing by itself: the control compares what it draws with the last frame and repaints
// only what moved. The loop stops while the control is hidden or covered and goes with it.
#include <QWidget>
#include <functional>

#include "core/ui/anim_driver.h"

class LuxLoop : public QWidget {
  Q_OBJECT
 public:
  // Starts at once (from 0, repeating every periodMs); onTick runs after each tick.
  LuxLoop(QWidget* control, qint64 periodMs, std::function<void()> onTick);
  double t() const { return driver_->value(); }
  // Moves the loop to t (0..1) and lets the control follow, as a tick would.
  void setValue(double t);
  AnimDriver* driver() const { return driver_; }

 protected:
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;

 private:
  AnimDriver* driver_;
  std::function<void()> onTick_;
};

// The pulse between 0 and 1 once per period at t: sin(2πt) · 0.5 + 0.5.
double luxPulse(double t);
