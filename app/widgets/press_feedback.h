#pragma once
// Press feedback of cards and tiles: while the button is down on it the child shows at 0.82
// opacity (reached over 120 ms) and returns to full on release or cancel; a release inside is a
// tap. Taps are caught over the whole child by a layer on top, which also carries the dimming:
// the backdrop colour laid over the child at 18 % is what 0.82 opacity shows over that backdrop,
// without an opacity effect over the child's own shadow effects. Tooltips of widgets inside still
// show.
#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>

class AnimDriver;

class PressFeedback : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kPressedOpacity = 0.82;
  static constexpr int kDurationMs = 120;

  PressFeedback(QWidget* child, std::function<void()> onTap, const QColor& backdrop,
                QWidget* parent = nullptr);
  QWidget* child() const { return child_; }
  // The opacity the child is drawn at right now.
  double opacity() const;
  bool isPressed() const { return pressed_; }
  QWidget* layer() const { return layer_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int w) const override;

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  friend class PressLayer;
  void setPressed(bool on);
  void tap();

  QPointer<QWidget> child_;
  QWidget* layer_;
  std::function<void()> onTap_;
  QColor backdrop_;
  bool pressed_ = false;
  AnimDriver* anim_;
  double from_ = 1.0, to_ = 1.0;
};
