#pragma once
// A choice (a chip, a tab) whose chosen look eases in from how the one it replaces stood: the off
// look is painted, with the on look laid over it as far as the change has come. A subclass paints
// the two looks; a left click inside it answers with onTap.
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <functional>

#include "core/ui/anim_driver.h"

class RvEasedChoice : public QWidget {
 public:
  static constexpr int kChangeMs = 200;
  // `wasOn`: how the choice stood in the row this one replaces.
  RvEasedChoice(bool on, bool wasOn, std::function<void()> onTap)
      : on_(on),
        from_(wasOn ? 1.0 : 0.0),
        onTap_(std::move(onTap)),
        look_(new AnimDriver(this, kChangeMs, AnimDriver::Mode::Once)) {
    setCursor(Qt::PointingHandCursor);
    look_->setValue(1);
    if (wasOn != on) look_->start();
  }
  bool isOn() const { return on_; }
  // How far the look is towards on (0..1).
  double shown() const {
    const double to = on_ ? 1.0 : 0.0;
    if (!look_->isRunning()) return to;
    return from_ + (to - from_) * look_->value();
  }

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
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }

 private:
  bool on_;
  double from_;
  std::function<void()> onTap_;
  AnimDriver* look_;
};
