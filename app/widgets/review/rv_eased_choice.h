#pragma once
// A choice (a chip, a tab) whose chosen look eases in from how the one it replaces stood: the off
// look is painted, with the on look laid over it as far as the change has come. A subclass paints
// the two looks; a left click inside it answers with onTap.
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <functional>

#include "core/ui/anim_driver.h"
#include "core/ui/tap_widget.h"

// An on/off look that eases from how it stood to how it is set, over `ms` on the owner's clock.
class RvEasedFlag {
 public:
  // `wasOn`: how the look stood before (the look it replaces); it eases when that differs.
  RvEasedFlag(QWidget* owner, int ms, bool on, bool wasOn)
      : on_(on), from_(wasOn ? 1.0 : 0.0), look_(new AnimDriver(owner, ms, AnimDriver::Mode::Once)) {
    look_->setValue(1);
    if (wasOn != on) look_->start();
  }
  bool isOn() const { return on_; }
  // Eases from where the look stands now.
  void set(bool on) {
    if (on == on_) return;
    from_ = shown();
    on_ = on;
    look_->start();
  }
  // How far the look is towards on (0..1).
  double shown() const {
    const double to = on_ ? 1.0 : 0.0;
    if (!look_->isRunning()) return to;
    return from_ + (to - from_) * look_->value();
  }

 private:
  bool on_;
  double from_;
  AnimDriver* look_;
};

class RvEasedChoice : public TapWidget {
 public:
  static constexpr int kChangeMs = 200;
  // `wasOn`: how the choice stood in the row this one replaces.
  RvEasedChoice(bool on, bool wasOn, std::function<void()> onTap) : look_(this, kChangeMs, on, wasOn) {
    setOnTap(std::move(onTap));
    setCursor(Qt::PointingHandCursor);
  }
  bool isOn() const { return look_.isOn(); }
  // How far the look is towards on (0..1).
  double shown() const { return look_.shown(); }

 protected:
  virtual void paintLook(QPainter& p, bool on) = 0;
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double t = shown();
    if (t < 1) paintLook(p, false);
    if (t > 0) {
      p.setOpacity(t);
      paintLook(p, true);
    }
  }

 private:
  RvEasedFlag look_;
};
