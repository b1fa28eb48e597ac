#pragma once
// A widget tapped as a whole, with no ink of its own (it paints what it likes): a left press on it
// and the release still on it call the tap. A release after a press elsewhere, or one dragged off
// it, taps nothing; without a tap, presses pass on to the widgets under it.
#include <QWidget>
#include <functional>

#include "core/ui/press_pick.h"

class TapWidget : public QWidget {
 public:
  explicit TapWidget(std::function<void()> onTap = {}, QWidget* parent = nullptr);
  void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }
  bool hasTap() const { return bool(onTap_); }

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  int itemAt(const QMouseEvent* e) const;

  std::function<void()> onTap_;
  PressPick pick_;
};
