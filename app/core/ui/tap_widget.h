#pragma once
// A widget tapped as a whole, with no ink of its own (it paints what it likes): a left press where it
// takes taps (tapHits: the whole widget unless a subclass says less) and the release still there call
// the tap. A release after a press elsewhere, or one dragged off it, taps nothing; without a tap, or
// outside tapHits, presses pass on to the widgets under it.
//
// TapOn<Base> puts the rule on any widget class (a painted widget, a picture, a label, a kit's box)
// through Base's own constructors; TapWidget is the plain one.
#include <QMouseEvent>
#include <QPoint>
#include <QWidget>
#include <functional>
#include <utility>

#include "core/ui/press_pick.h"

template <typename Base>
class TapOn : public Base {
 public:
  using Base::Base;

  void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }
  bool hasTap() const { return bool(onTap_); }

 protected:
  // Whether a press or a release at pos falls on the widget's tappable part.
  virtual bool tapHits(QPoint pos) const { return this->rect().contains(pos); }
  // Whether the left button went down on it and has not come up yet.
  bool isPressed() const { return pick_.pressed() >= 0; }
  // Runs the tap as a press and release would (from a key, say). It may rebuild the page and delete
  // this widget: touch nothing after it.
  void tap() const {
    if (const auto fn = onTap_) fn();
  }

  void mousePressEvent(QMouseEvent* e) override {
    pick_.press(e, itemAt(e));
    if (pick_.pressed() < 0) {
      Base::mousePressEvent(e);
      return;
    }
    e->accept();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    const bool ours = isPressed() && e->button() == Qt::LeftButton;
    if (pick_.release(e, itemAt(e)) < 0) {
      // The end of a press it took stays with it, tap or not.
      if (ours)
        e->accept();
      else
        Base::mouseReleaseEvent(e);
      return;
    }
    e->accept();
    tap();
  }

 private:
  int itemAt(const QMouseEvent* e) const { return onTap_ && tapHits(e->position().toPoint()) ? 0 : -1; }

  std::function<void()> onTap_;
  PressPick pick_;
};

class TapWidget : public TapOn<QWidget> {
 public:
  explicit TapWidget(std::function<void()> onTap = {}, QWidget* parent = nullptr);
};
