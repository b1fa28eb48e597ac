#pragma once
// Base of the gold kit's tappable widgets: a press and a release inside call the tap, and an ink
// surface shows hover and press the toolkit's way.
#include <QPainterPath>
#include <functional>

#include "core/ui/painted_widget.h"

namespace crm_lux {

class LuxTapWidget : public PaintedWidget {
  Q_OBJECT
 public:
  explicit LuxTapWidget(QWidget* parent = nullptr);

  void setOnTap(std::function<void()> onTap);
  bool hasTap() const { return bool(onTap_); }

 protected:
  // Whether a press at pos counts (the whole widget by default).
  virtual bool tapHits(QPoint pos) const { return rect().contains(pos); }
  // Taps fire on release (the default) or already on press.
  void setTapOnPress(bool onPress) { tapOnPress_ = onPress; }
  // Paints the hover or press overlay inside shape (nothing without a tap).
  void paintInk(QPainter& p, const QPainterPath& shape) const;
  bool isPressed() const { return pressed_; }

  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  void fire();

  std::function<void()> onTap_;
  bool pressed_ = false;
  bool hovered_ = false;
  bool tapOnPress_ = false;
};

}  // namespace crm_lux
