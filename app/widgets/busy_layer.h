#pragma once
// Black at 26 % over the whole page with the accent ring in the middle; it takes every tap, wheel
// turn and key while a page's action runs. Standing, it holds the keyboard focus, so Return, Enter or
// Space pressed again on the button that started the action reach the layer, not the button; when
// it goes, the focus returns to where it was. Hidden at first; the page keeps it on top and sized.
#include <QColor>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

class BusyLayer : public QWidget {
  Q_OBJECT
 public:
  explicit BusyLayer(QWidget* parent);
  void setColour(const QColor& accent);

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;
  void mousePressEvent(QMouseEvent*) override {}
  void mouseReleaseEvent(QMouseEvent*) override {}
  void mouseDoubleClickEvent(QMouseEvent*) override {}
  void wheelEvent(QWheelEvent*) override {}
  void keyPressEvent(QKeyEvent*) override {}
  void keyReleaseEvent(QKeyEvent*) override {}
  // Tab stays on the layer instead of walking to the buttons under it.
  bool focusNextPrevChild(bool) override { return true; }

 private:
  QVBoxLayout* arcBox_;
  QPointer<QWidget> before_;  // what had the focus when the layer came
  bool standing_ = false;     // shown by its page, whether or not the page is covered now
};
