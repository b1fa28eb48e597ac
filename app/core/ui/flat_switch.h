#pragma once
// A flat on/off switch: a capsule track inset in the widget and a round knob 3 px inside it, at the
// right while on. Checkable; a switch that only shows a state (the page decides on a tap) overrides
// shownOn and turns checking off.
#include <QAbstractButton>
#include <QColor>
#include <QMarginsF>
#include <QSize>
#include <functional>

struct SwitchLook {
  QColor on{};
  QColor off{};
  QColor knob = Qt::white;
  QMarginsF inset{1, 1, 1, 1};  // the track inside the widget
  QSize size{46, 26};
};

class FlatSwitch : public QAbstractButton {
  Q_OBJECT
 public:
  // Asked at every paint, so a look read from the theme follows it.
  using LookFn = std::function<SwitchLook()>;
  explicit FlatSwitch(LookFn look, QWidget* parent = nullptr);
  explicit FlatSwitch(const SwitchLook& look, QWidget* parent = nullptr);
  QSize sizeHint() const override { return size_; }

 protected:
  virtual bool shownOn() const { return isChecked(); }
  void paintEvent(QPaintEvent*) override;

 private:
  LookFn look_;
  QSize size_;
};
