#pragma once
// The flat back arrow of page headers: the arrow icon in the given colour, a soft disc under the
// pointer and while pressed. 40 × 40.
#include <QAbstractButton>
#include <QColor>

class BackArrowButton : public QAbstractButton {
  Q_OBJECT
 public:
  explicit BackArrowButton(const QColor& colour, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {40, 40}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent*) override { update(); }
  void leaveEvent(QEvent*) override { update(); }

 private:
  QColor colour_;
};
