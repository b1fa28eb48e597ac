#pragma once
// Black at 26 % over the whole page with the accent ring in the middle; it takes every tap, wheel
// turn and key (once focused) while a page's action runs. Hidden at first; the page keeps it on top and
// sized.
#include <QColor>
#include <QWidget>

class QVBoxLayout;

class BusyLayer : public QWidget {
  Q_OBJECT
 public:
  explicit BusyLayer(QWidget* parent);
  void setColour(const QColor& accent);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override {}
  void mouseReleaseEvent(QMouseEvent*) override {}
  void wheelEvent(QWheelEvent*) override {}
  void keyPressEvent(QKeyEvent*) override {}

 private:
  QVBoxLayout* arcBox_;
};
