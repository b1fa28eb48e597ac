#pragma once
// The app's one source of time. Tests switch it to virtual time and move it forward by hand,
// so that pauses, time-outs and periodic timers run without sleeping.
#include <QDateTime>
#include <QObject>
#include <coroutine>
#include <functional>

#include <qcoro/qcorotask.h>

class Clock {
 public:
  // Milliseconds since the epoch (UTC).
  static qint64 nowMs();
  static QDateTime nowUtc();
  // Milliseconds on a clock that never goes back (setting the wall clock does not move it); under
  // virtual time it is the virtual time. Readings from before a time-source switch (see epoch())
  // are not comparable with later ones.
  static qint64 steadyMs();

  // Completes after ms milliseconds of (real or virtual) time.
  static QCoro::Task<> delay(qint64 ms);

  // Test controls.
  static void useVirtualTime(qint64 startMs = 1'767'225'600'000);  // 2026-01-01T00:00:00Z
  static void useRealTime();
  static bool isVirtual();
  // Moves virtual time forward, firing every due delay and timer in order; Qt events are
  // processed between firings so that replies and queued calls land at the right moments.
  static void advance(qint64 ms);
  static int pendingCount();
  // Changes whenever the time source is switched; timers armed before a switch are void.
  static quint64 epoch();

  // Low level: run fn once after ms; the call is dropped when guard dies first.
  static void callLater(qint64 ms, QObject* guard, std::function<void()> fn);

  struct DelayAwaiter {
    qint64 ms;
    bool await_ready() const noexcept { return ms < 0; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
  };
};

// A single-shot or repeating timer on the app clock.
class ClockTimer : public QObject {
  Q_OBJECT
 public:
  explicit ClockTimer(QObject* parent = nullptr);
  ~ClockTimer() override;
  void start(qint64 intervalMs, bool repeating = true);
  void stop();
  bool isActive() const { return active_ && armEpoch_ == Clock::epoch(); }
  qint64 interval() const { return interval_; }

 signals:
  void timeout();

 private:
  void arm();
  qint64 interval_ = 0;
  bool repeating_ = true;
  bool active_ = false;
  quint64 armId_ = 0;
  quint64 armEpoch_ = 0;
  class QTimer* realTimer_ = nullptr;
};
