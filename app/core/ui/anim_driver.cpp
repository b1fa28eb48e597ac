#include "anim_driver.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QSet>
#include <QWindow>
#include <cmath>
#include <numeric>

#include "../clock.h"

namespace {
// Bumped on every reparenting in the application: a driver's cached window is good until then.
quint64 parentGeneration = 1;

// Whether some of w lies inside every ancestor up to its window. A widget scrolled out of a list
// is not repainted on a tick (Qt would queue the repaint and then clip all of it away); scrolled
// back it is painted anew anyway.
bool animInSight(const QWidget* w) {
  QRect r = w->rect();
  for (const QWidget* c = w; !c->isWindow(); c = c->parentWidget()) {
    const QWidget* p = c->parentWidget();
    if (!p) break;
    r = r.translated(c->pos()) & p->rect();
    if (r.isEmpty()) return false;
  }
  return !r.isEmpty();
}

// Sees, application-wide, which widget is painting (so a driver read in a paint event knows its
// reader) and when something may have come on screen (so a sleeping ticker wakes up).
class PaintWatch : public QObject {
 public:
  QPointer<QWidget> painting;
  std::function<void()> wake;
  // Something moved, was resized or shown (o), or a widget changed parents (null): what was out of
  // sight may have come into it.
  std::function<void(const QObject* o)> moved;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    switch (e->type()) {
      case QEvent::Paint:
        if (o->isWidgetType()) painting = static_cast<QWidget*>(o);
        if (wake) wake();
        break;
      case QEvent::ParentChange:
        ++parentGeneration;
        if (moved) moved(nullptr);
        break;
      case QEvent::Move:
      case QEvent::Resize:
        if (moved) moved(o);
        break;
      case QEvent::Expose:
      case QEvent::Show:
      case QEvent::ShowToParent:
      case QEvent::WindowStateChange:
        if (wake) wake();
        if (moved) moved(o);
        break;
      default:
        break;
    }
    return false;
  }
};

struct Ticker {
  QSet<AnimDriver*> drivers;
  // Running drivers that sleep while their owner is out of sight: no tick visits them until
  // something moves, resizes or shows and a look finds the owner in sight again.
  QSet<AnimDriver*> asleep;
  bool lookQueued = false;
  // The owners of the sleeping drivers and all their ancestors, windows included: whether an owner
  // is in sight changes only when one of them moves, resizes or shows (a slide turning in a
  // carousel, say, moves nothing a sleeping list card sits in). Drawn again after the sleepers or
  // any parent changed.
  QSet<const QObject*> sleepersChain;
  bool chainStale = true;
  quint64 chainGeneration = 0;
  QHash<AnimDriver*, qint64> owedMs;   // time a slower driver has not moved by yet
  QHash<AnimDriver*, qint64> ownSlot;  // the frame of its own rate a slower driver last moved in
  // Drivers started since the last tick, with the time they started: a tick long after the one
  // before (a page build held the event loop) must not carry a new motion past its start.
  QHash<AnimDriver*, qint64> startedMs;
  ClockTimer* timer = nullptr;
  PaintWatch* watch = nullptr;
  qint64 lastMs = 0;
  qint64 intervalMs = AnimDriver::kFrameMs;
  // Armed once at a time for the next step of the slow loops' shared rate on the app clock.
  bool onSteps = false;
  bool disabled = false;

  void installWatch() {
    if (watch || !QCoreApplication::instance()) return;
    watch = new PaintWatch;
    watch->setParent(QCoreApplication::instance());
    watch->wake = [this]() {
      if (!drivers.isEmpty() && !(timer && timer->isActive())) ensureRunning();
    };
    watch->moved = [this](const QObject* o) {
      // One look after the moves of an event (a scroll moves the list, a layout many widgets).
      if (asleep.isEmpty() || lookQueued) return;
      if (o && o->isWidgetType() && !holdsSleeper(o)) return;
      lookQueued = true;
      QMetaObject::invokeMethod(
          QCoreApplication::instance(), [this]() { wakeInSight(); }, Qt::QueuedConnection);
    };
    QCoreApplication::instance()->installEventFilter(watch);
  }
  // Whether o is the owner of a sleeping driver or one of its ancestors.
  bool holdsSleeper(const QObject* o) {
    if (chainStale || chainGeneration != parentGeneration) {
      sleepersChain.clear();
      for (const AnimDriver* d : std::as_const(asleep))
        for (const QObject* w = d->parent(); w && !sleepersChain.contains(w); w = w->parent())
          sleepersChain.insert(w);
      chainStale = false;
      chainGeneration = parentGeneration;
    }
    return sleepersChain.contains(o);
  }
  bool anyShown() const {
    for (AnimDriver* d : drivers)
      if (d->isShown()) return true;
    return false;
  }
  qint64 fastestFrameMs() const {
    qint64 ms = AnimDriver::kLoopFrameMs;
    for (AnimDriver* d : drivers) ms = std::min(ms, d->frameMs());
    return ms;
  }
  // Arms the timer when a running driver is on screen; it starts on the current clock, so time spent
  // asleep is not played back.
  void ensureRunning() {
    installWatch();
    if (drivers.isEmpty() || disabled || !anyShown()) return;
    if (!timer) {
      timer = new ClockTimer();
      QObject::connect(timer, &ClockTimer::timeout, [this]() { tickAll(); });
    }
    const qint64 wantedMs = fastestFrameMs();
    if (!timer->isActive()) {
      lastMs = Clock::nowMs();
      intervalMs = wantedMs;
      onSteps = false;
      timer->start(intervalMs, true);
    } else if (wantedMs < intervalMs) {
      // A one-off motion joins ambient loops: serve it at its own rate from now on.
      intervalMs = wantedMs;
      onSteps = false;
      timer->start(intervalMs, true);
    }
  }
  void wakeInSight() {
    lookQueued = false;
    bool woke = false;
    const qint64 now = Clock::nowMs();
    const auto snapshot = asleep;
    for (AnimDriver* d : snapshot) {
      if (d->outOfSight()) continue;
      asleep.remove(d);
      chainStale = true;
      drivers.insert(d);
      // Its next frame moves from now: time spent asleep is not played back.
      startedMs.insert(d, now);
      woke = true;
    }
    if (woke) ensureRunning();
  }
  // A loop marked "animOwnRate" and slower than loops are served: it moves on its own ticks.
  static bool ownRate(const AnimDriver* d) {
    return d->frameMs() > AnimDriver::kLoopFrameMs && d->hasOwnRateMark();
  }
  void tickAll() {
    const qint64 now = Clock::nowMs();
    // However long the loop was held, a frame moves by no more than a few of its ticks.
    const qint64 dt = std::clamp<qint64>(now - lastMs, 0, std::max<qint64>(250, 2 * intervalMs));
    lastMs = now;
    const auto snapshot = drivers;
    bool shown = false;
    qint64 wanted = AnimDriver::kLoopFrameMs;
    // While every loop on screen moves at its own slower rate the ticker comes at the step they
    // all share (66 ms for loops of 66 and 132), not at the loops' 33 ms: a tick between their
    // frames would move nothing. Rates with no such step (66 and 100) keep the 33 ms ticks, on
    // which each still moves evenly.
    qint64 shared = 0;
    bool onlySlow = true;
    for (AnimDriver* d : snapshot) {
      if (!drivers.contains(d) || !d->isShown()) continue;
      const bool own = ownRate(d);
      // A driver set slower than the ticker comes (a slow drift beside a pulse) moves only every
      // few ticks, at its own rate, its time at most a frame behind: each of its frames costs a
      // repaint. It moves on the first tick of each of its frames on the app clock, so the slow
      // loops of one rate on a page all move on the same tick: one repaint.
      const bool stepsOwn = own && d->frameMs() > intervalMs;
      const qint64 slot = stepsOwn ? now / d->frameMs() : 0;
      const auto last = stepsOwn ? ownSlot.constFind(d) : ownSlot.cend();
      const bool between = last != ownSlot.cend() && last.value() == slot;
      // Between its frames it shows nothing new: whether it is still in sight waits for its next.
      if (!between && d->outOfSight()) {
        drivers.remove(d);
        startedMs.remove(d);
        owedMs.remove(d);
        ownSlot.remove(d);
        asleep.insert(d);
        chainStale = true;
        continue;
      }
      shown = true;
      if (own)
        shared = std::gcd(shared, d->frameMs());
      else
        onlySlow = false;
      qint64 step = dt;
      // A motion's first frame is the first anyone sees of it: it moves from its start by the time
      // since it started, and by no more than one of its frames, however long the loop was held.
      if (const auto it = startedMs.constFind(d); it != startedMs.cend()) {
        step = std::clamp<qint64>(now - it.value(), 0, std::min(dt, d->frameMs()));
        startedMs.erase(it);
      }
      if (stepsOwn) {
        qint64& owed = owedMs[d];
        owed += step;
        if (between) continue;
        ownSlot.insert(d, slot);
        step = owed;
        owed = 0;
      } else {
        // Served on every tick again (the ticker now comes at its rate): what it was owed moves too.
        if (const auto it = owedMs.constFind(d); it != owedMs.cend()) {
          step += it.value();
          owedMs.erase(it);
        }
        ownSlot.remove(d);
      }
      d->advanceShownBy(step);
      if (drivers.contains(d) && !own) wanted = std::min(wanted, d->frameMs());
    }
    // Nothing on screen: no timer at all until something is shown or exposed again.
    if ((drivers.isEmpty() || !shown) && timer) {
      timer->stop();
    } else if (timer && onlySlow && shared > AnimDriver::kLoopFrameMs) {
      // On the first moment of each of their frames on the app clock, where the 33 ms ticks would
      // have moved them a little later.
      intervalMs = shared;
      onSteps = true;
      timer->start(shared - now % shared, false);
    } else if (timer && (wanted != intervalMs || onSteps)) {
      intervalMs = wanted;
      onSteps = false;
      timer->start(intervalMs, true);
    }
  }
  // The timer stops with its last driver, so a later start re-arms it on the current clock.
  void release(AnimDriver* d) {
    drivers.remove(d);
    if (asleep.remove(d)) chainStale = true;
    owedMs.remove(d);
    ownSlot.remove(d);
    startedMs.remove(d);
    if (drivers.isEmpty() && timer) timer->stop();
  }
};
Ticker& ticker() {
  static Ticker t;
  return t;
}
}  // namespace

bool AnimDriver::inSight(const QWidget* w) { return w && animInSight(w); }

AnimDriver::AnimDriver(QWidget* owner, qint64 durationMs, Mode mode)
    : QObject(owner), owner_(owner), duration_(std::max<qint64>(1, durationMs)), mode_(mode) {}

AnimDriver::~AnimDriver() { ticker().release(this); }

void AnimDriver::setOwnRate(qint64 ms) {
  frameMs_ = ms;
  ownRateMark_ = ms > 0;
  setProperty("animOwnRate", ownRateMark_);
}

bool AnimDriver::event(QEvent* e) {
  if (e->type() == QEvent::DynamicPropertyChange &&
      static_cast<QDynamicPropertyChangeEvent*>(e)->propertyName() == "animOwnRate")
    ownRateMark_ = property("animOwnRate").toBool();
  return QObject::event(e);
}

void AnimDriver::start(double from) {
  startOffset_ = std::clamp(from, 0.0, 1.0);
  elapsed_ = 0;
  running_ = true;
  if (ticker().disabled) {
    // Jump to the end pose right away.
    advanceBy(0);
    return;
  }
  if (ticker().asleep.remove(this)) ticker().chainStale = true;
  ticker().drivers.insert(this);
  ticker().owedMs.remove(this);
  ticker().ownSlot.remove(this);
  ticker().startedMs.insert(this, Clock::nowMs());
  ticker().ensureRunning();
}

void AnimDriver::stop() {
  running_ = false;
  ticker().release(this);
}

bool AnimDriver::outOfSight() const { return sleeps_ && owner_ && !animInSight(owner_); }

bool AnimDriver::isAsleep() const { return ticker().asleep.contains(const_cast<AnimDriver*>(this)); }

bool AnimDriver::isShown() const {
  if (!owner_ || !owner_->isVisible()) return false;
  // A minimised, unmapped or (where the platform says so) covered window is not exposed, though its
  // widgets still count as visible.
  if (topGeneration_ != parentGeneration || !top_) {
    top_ = owner_->window();
    topGeneration_ = parentGeneration;
  }
  const QWindow* handle = top_ ? top_->windowHandle() : nullptr;
  return handle && handle->isExposed();
}

void AnimDriver::noteReader() const {
  const Ticker& t = ticker();
  QWidget* w = t.watch ? t.watch->painting.data() : nullptr;
  // Only a read inside that widget's own paint event makes it a reader.
  if (!w || !w->testAttribute(Qt::WA_WState_InPaintEvent)) return;
  for (const auto& r : readers_)
    if (r == w) return;
  readers_.removeAll(nullptr);
  readers_.append(w);
}

QList<QWidget*> AnimDriver::readers() const {
  QList<QWidget*> out;
  for (const auto& r : readers_)
    if (r) out << r.data();
  return out;
}

double AnimDriver::value() const {
  noteReader();
  return peek();
}

void AnimDriver::watch(QObject* receiver, std::function<void()> fn) {
  if (receiver && fn) watchers_.push_back({receiver, std::move(fn)});
}

double AnimDriver::peek() const {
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
  if (!repaint_) return;
  if (owner_) owner_->update();
  for (const auto& r : readers_)
    if (r && r != owner_) r->update();
}

void AnimDriver::advanceBy(qint64 ms) {
  // Hidden, covered or off-screen widgets cost nothing: time does not pass for them.
  if (!ticker().disabled && !isShown()) return;
  advanceShownBy(ms);
}

void AnimDriver::advanceShownBy(qint64 ms) {
  elapsed_ += ms;
  bool done = false;
  if (ticker().disabled ||
      (mode_ == Mode::Once && startOffset_ + double(elapsed_) / double(duration_) >= 1.0)) {
    done = mode_ == Mode::Once || ticker().disabled;
  }
  if (tick_) tick_();
  if (!watchers_.empty()) {
    std::erase_if(watchers_, [](const Watcher& w) { return !w.receiver; });
    const auto snapshot = watchers_;
    for (const Watcher& w : snapshot)
      if (w.receiver) w.fn();
  }
  if (repaint_) {
    bool any = false;
    for (const auto& r : readers_)
      if (r) {
        if (animInSight(r)) r->update();
        any = true;
      }
    if (!any && owner_ && animInSight(owner_)) owner_->update();
  }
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
    const auto snapshot = t.drivers + t.asleep;
    for (AnimDriver* d : snapshot) d->advanceBy(0);
    t.drivers.clear();
    t.asleep.clear();
    t.chainStale = true;
    t.startedMs.clear();
    if (t.timer) t.timer->stop();
  }
}

bool AnimDriver::animationsDisabled() { return ticker().disabled; }

int AnimDriver::activeCount() { return int(ticker().drivers.size() + ticker().asleep.size()); }

bool AnimDriver::tickerArmed() { return ticker().timer && ticker().timer->isActive(); }

qint64 AnimDriver::tickerIntervalMs() { return tickerArmed() ? ticker().intervalMs : 0; }
