#pragma once
// Lets a page left alone cost nothing: after `restMs` without input over its window, every endless
// loop under `host` stops where it stands, and input (or `wake`) starts them again from there.
// One-off motions end by themselves and are left alone.
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class AnimDriver;
class QWidget;

class LoopRest : public QObject {
 public:
  LoopRest(QWidget* host, qint64 restMs);
  // A loop for which this is true is left running (it rests by its own rules).
  std::function<bool(const AnimDriver*)> skip;
  // Runs just before the loops stop.
  std::function<void()> onRest;

  bool isResting() const { return resting_; }
  void wake();
  void rest();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  struct Stopped {
    QPointer<AnimDriver> driver;
    double value = 0;
  };
  QWidget* host_;
  AnimDriver* clock_;
  bool resting_ = false;
  QList<Stopped> stopped_;
};
