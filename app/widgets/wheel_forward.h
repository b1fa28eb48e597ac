#pragma once
// Wraps the root content so that a wheel turn over the side margins reaches the page.
#include <QWidget>

class WheelForward : public QWidget {
  Q_OBJECT
 public:
  explicit WheelForward(QWidget* child, QWidget* parent = nullptr);
  QWidget* child() const { return child_; }

 private:
  QWidget* child_;
};
