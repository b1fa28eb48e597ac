#pragma once
// Work done ahead in small slices between frames: `step` runs once per turn of the event loop (a
// zero timer, so a frame waiting to be painted goes first) until it says there is nothing left. For
// pictures an animation will need later: drawn ahead, no frame of it draws them.
#include <QBasicTimer>
#include <QObject>
#include <functional>

class QWidget;

// Whether w is visible in a window that is on screen (exposed): a minimised or unmapped window's
// widgets stay visible, and what is drawn ahead for them waits until the window shows again.
bool isOnScreen(const QWidget* w);

class IdleSlices : public QObject {
 public:
  // `step` does one slice and says whether more may be left.
  IdleSlices(QObject* owner, std::function<bool()> step);
  // (Again) from the next turn of the event loop; nothing when already running.
  void start();
  void stop() { timer_.stop(); }
  bool isRunning() const { return timer_.isActive(); }

 protected:
  void timerEvent(QTimerEvent* e) override;

 private:
  std::function<bool()> step_;
  QBasicTimer timer_;
};
