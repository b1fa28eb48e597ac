/*
 * Gives the time and runs delayed work, either on the system's clocks or on a virtual clock that
 * moves only when told to. One shared state holds the mode, the virtual time and the queue of
 * waiting work. callLater feeds that queue or a QTimer, depending on the mode at the time of the
 * call, and delay and a virtual ClockTimer are built on it. Switching modes empties the queue
 * without running it.
 */
#include "clock.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <map>

namespace {
struct VirtualState {
  bool on = false;
  quint64 epoch = 0;
  qint64 now = 0;
  quint64 seq = 0;
  // (due, seq) → work: ordered so that equal deadlines fire in the order they were set.
  std::map<std::pair<qint64, quint64>, std::function<void()>> queue;
};
VirtualState& vs() {
  static VirtualState s;
  return s;
}
}  // namespace

qint64 Clock::nowMs() { return vs().on ? vs().now : QDateTime::currentMSecsSinceEpoch(); }

qint64 Clock::steadyMs() {
  if (vs().on) return vs().now;
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

QDateTime Clock::nowUtc() { return QDateTime::fromMSecsSinceEpoch(nowMs(), Qt::UTC); }

void Clock::useVirtualTime(qint64 startMs) {
  vs().on = true;
  vs().now = startMs;
  vs().queue.clear();
  ++vs().epoch;
}

void Clock::useRealTime() {
  vs().on = false;
  vs().queue.clear();
  ++vs().epoch;
}

bool Clock::isVirtual() { return vs().on; }

quint64 Clock::epoch() { return vs().epoch; }

int Clock::pendingCount() { return int(vs().queue.size()); }

void Clock::advance(qint64 ms) {
  auto& s = vs();
  if (!s.on) return;
  const qint64 target = s.now + std::max<qint64>(0, ms);
  QCoreApplication::processEvents();
  // The front is read afresh each round, so work set by a callback fires in the same call if it is
  // due: advancing 100 from 0, a callback at 30 that asks for 50 more runs it at 80.
  while (!s.queue.empty() && s.queue.begin()->first.first <= target) {
    auto it = s.queue.begin();
    s.now = std::max(s.now, it->first.first);
    // Taken out of the queue before it runs, because the work may itself add to the queue or clear
    // it.
    auto fn = std::move(it->second);
    s.queue.erase(it);
    fn();
    QCoreApplication::processEvents();
  }
  s.now = target;
  QCoreApplication::processEvents();
}

void Clock::callLater(qint64 ms, QObject* guard, std::function<void()> fn) {
  QPointer<QObject> g(guard);
  const bool guarded = guard != nullptr;
  auto run = [g, guarded, fn = std::move(fn)]() {
    // A guard deleted in the meantime drops the work; with no guard given it runs regardless.
    if (guarded && !g) return;
    fn();
  };
  auto& s = vs();
  if (s.on) {
    s.queue.emplace(std::make_pair(s.now + std::max<qint64>(0, ms), ++s.seq), std::move(run));
  } else {
    QTimer::singleShot(std::chrono::milliseconds(std::max<qint64>(0, ms)), Qt::PreciseTimer,
                       QCoreApplication::instance(), std::move(run));
  }
}

void Clock::DelayAwaiter::await_suspend(std::coroutine_handle<> h) {
  callLater(ms, nullptr, [h]() { h.resume(); });
}

QCoro::Task<> Clock::delay(qint64 ms) { co_await DelayAwaiter{std::max<qint64>(0, ms)}; }

ClockTimer::ClockTimer(QObject* parent) : QObject(parent) {}

ClockTimer::~ClockTimer() { stop(); }

void ClockTimer::start(qint64 intervalMs, bool repeating) {
  stop();
  // At least 1 ms: a repeating timer of 0 would come due again at the same virtual time, and
  // advance would not end.
  interval_ = std::max<qint64>(1, intervalMs);
  repeating_ = repeating;
  active_ = true;
  armEpoch_ = Clock::epoch();
  if (!Clock::isVirtual()) {
    if (!realTimer_) {
      realTimer_ = new QTimer(this);
      realTimer_->setTimerType(Qt::PreciseTimer);
      connect(realTimer_, &QTimer::timeout, this, [this]() {
        if (!repeating_) active_ = false;
        emit timeout();
      });
    }
    realTimer_->setSingleShot(!repeating_);
    realTimer_->start(std::chrono::milliseconds(interval_));
    return;
  }
  arm();
}

void ClockTimer::arm() {
  // Queued work is not withdrawn. A stop or new start raises armId_, and the older callback sees
  // that its id no longer matches.
  const quint64 id = ++armId_;
  Clock::callLater(interval_, this, [this, id]() {
    if (!active_ || id != armId_) return;
    // Armed again before the signal, so a slot that calls stop() also cancels the next round.
    if (repeating_)
      arm();
    else
      active_ = false;
    emit timeout();
  });
}

void ClockTimer::stop() {
  active_ = false;
  ++armId_;
  if (realTimer_) realTimer_->stop();
}
