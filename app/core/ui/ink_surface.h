#pragma once
// The ink ladder of tappable cards, rows and buttons: a hover highlight fading in over 200 ms and a
// press ripple spreading from the pointer over 300 ms, both clipped to the subclass's shape.
#include <QPainterPath>
#include <QPointF>
#include <QWidget>
#include <functional>

class AnimDriver;
class QEnterEvent;
class QKeyEvent;
class QMouseEvent;
class QPainter;

// A tappable surface with a hover highlight and a press ripple inside inkShape(). Taps come from a
// left click released inside, or Enter/Space while focused.
class InkSurface : public QWidget {
  Q_OBJECT
 public:
  explicit InkSurface(QWidget* parent = nullptr);
  void setOnTap(std::function<void()> fn) { onTap_ = std::move(fn); }

 signals:
  void tapped();

 protected:
  // Where the ink shows; the whole widget unless a subclass gives its own shape.
  virtual QPainterPath inkShape() const;
  // Paints the highlight and ripple in `ink` (its alpha is replaced by the ink's own levels).
  void paintInk(QPainter& p, const QColor& ink);
  void tap();

  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void setHover(bool on);
  double hoverLevel() const;
  std::function<void()> onTap_;
  AnimDriver* hover_;
  AnimDriver* ripple_;
  AnimDriver* fade_;
  bool hovered_ = false;
  bool pressed_ = false;
  double hoverFrom_ = 0, hoverTo_ = 0;
  QPointF rippleAt_;
};
