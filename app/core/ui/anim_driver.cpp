#include "anim_driver.h"

#include <QSet>
#include <cmath>

#include "../clock.h"

namespace {
constexpr qint64 kFrameMs = 16;

struct Ticker {
  QSet<AnimDriver*> drivers;
  ClockTimer* timer = nullptr;
  qint64 lastMs = 0;
  bool disabled = false;

  void ensureRunning() {
    if (drivers.isEmpty() || disabled) return;
    if (!timer) {
      timer = new ClockTimer();
      QObject::connect(timer, &ClockTimer::timeout, [this]() { tickAll(); });
    }
    if (!timer->isActive()) {
      lastMs = Clock::nowMs();
      timer->start(kFrameMs, true);
    }
  }
  void tickAll() {
    const qint64 now = Clock::nowMs();
    const qint64 dt = std::clamp<qint64>(now - lastMs, 0, 250);
    lastMs = now;
    const auto snapshot = drivers;
    for (AnimDriver* d : snapshot)
      if (drivers.contains(d)) d->advanceBy(dt);
    if (drivers.isEmpty() && timer) timer->stop();
  }
  // The timer stops with its last driver, so a later start re-arms it on the current clock.
  void release(AnimDriver* d) {
    drivers.remove(d);
    if (drivers.isEmpty() && timer) timer->stop();
  }
};
Ticker& ticker() {
  static Ticker t;
  return t;
}
}  // namespace

AnimDriver::AnimDriver(QWidget* owner, qint64 durationMs, Mode mode)
    : QObject(owner), owner_(owner), duration_(std::max<qint64>(1, durationMs)), mode_(mode) {}

AnimDriver::~AnimDriver() { ticker().release(this); }

void AnimDriver::start(double from) {
  startOffset_ = std::clamp(from, 0.0, 1.0);
  elapsed_ = 0;
  running_ = true;
  if (ticker().disabled) {
    // Jump to the end pose right away.
    advanceBy(0);
    return;
  }
  ticker().drivers.insert(this);
  ticker().ensureRunning();
}

void AnimDriver::stop() {
  running_ = false;
  ticker().release(this);
}

double AnimDriver::value() const {
  if (ticker().disabled) return mode_ == Mode::Reverse ? 0.0 : 1.0;
  const double raw = startOffset_ + double(elapsed_) / double(duration_);
  switch (mode_) {
    case Mode::Once:
      return std::min(1.0, raw);
    case Mode::Repeat:
      return raw - std::floor(raw);
    case Mode::Reverse: {
      const double c = raw - 2.0 * std::floor(raw / 2.0);
      return c <= 1.0 ? c : 2.0 - c;
    }
  }
  return 0.0;
}

void AnimDriver::setValue(double v) {
  startOffset_ = std::clamp(v, 0.0, 1.0);
  elapsed_ = 0;
  if (owner_) owner_->update();
}

void AnimDriver::advanceBy(qint64 ms) {
  // Hidden or covered widgets cost nothing: time does not pass for them.
  if (!ticker().disabled && (!owner_ || !owner_->isVisible())) return;
  elapsed_ += ms;
  bool done = false;
  if (ticker().disabled ||
      (mode_ == Mode::Once && startOffset_ + double(elapsed_) / double(duration_) >= 1.0)) {
    done = mode_ == Mode::Once || ticker().disabled;
  }
  if (tick_) tick_();
  if (owner_) owner_->update();
  if (done) {
    running_ = false;
    ticker().drivers.remove(this);
    if (finished_) finished_();
  }
}

void AnimDriver::setAnimationsDisabled(bool off) {
  auto& t = ticker();
  t.disabled = off;
  if (off) {
    const auto snapshot = t.drivers;
    for (AnimDriver* d : snapshot) d->advanceBy(0);
    t.drivers.clear();
    if (t.timer) t.timer->stop();
  }
}

bool AnimDriver::animationsDisabled() { return ticker().disabled; }

int AnimDriver::activeCount() { return int(ticker().drivers.size()); }
