#pragma once
// Base of the gold kit's tappable widgets: the plain tap's rule (a press and a release on it call the
// tap), and an ink that shows hover and press the toolkit's way.
#include <QPainterPath>
#include <functional>

#include "core/ui/painted_widget.h"
#include "core/ui/tap_widget.h"

namespace crm_lux {

class LuxTapWidget : public TapOn<PaintedWidget> {
  Q_OBJECT
 public:
  explicit LuxTapWidget(QWidget* parent = nullptr);

  // Also shows the pointing hand and follows the hover while there is a tap.
  void setOnTap(std::function<void()> onTap);

 protected:
  // Paints the hover or press overlay inside shape (nothing without a tap).
  void paintInk(QPainter& p, const QPainterPath& shape) const;
  // The same inside the widget's rectangle rounded by `radius`.
  void paintInk(QPainter& p, double radius) const;

  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  bool hovered_ = false;
};

}  // namespace crm_lux
