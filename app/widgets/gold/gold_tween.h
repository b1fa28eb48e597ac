#pragma once
// A number that runs to its target through a curve when its widget is first shown, and from the
// value shown to each new target afterwards. Ticks only while the widget is visible.
#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <QWidget>

class AnimDriver;

namespace crm_lux {

class LuxTween : public QObject {
 public:
  LuxTween(QWidget* owner, qint64 durationMs, const QEasingCurve& curve, double target, double initial = 0);
  ~LuxTween() override;

  double value() const;
  double target() const { return to_; }
  bool isRunning() const;
  void setTarget(double target);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void begin();

  QWidget* owner_;
  QPointer<AnimDriver> driver_;
  QEasingCurve curve_;
  double from_;
  double to_;
  bool started_ = false;
};

}  // namespace crm_lux
