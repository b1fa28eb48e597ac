#pragma once
// Animation driver owned by a widget. It ticks only while its widget is visible (a covered page is
// hidden by the navigator) in a window that is on screen (exposed), from one shared ticker on the
// app clock; with nothing to show the ticker has no timer at all. A global switch jumps every
// animation to its end (tests, reduce-motion).
//
// Each tick repaints the widgets that read the driver's value while they painted (found on their
// first paint), or the owner while none has: a page's driver is read by its backdrop and pictures,
// and a repaint of the page alone would not reach children that cover it.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class AnimDriver : public QObject {
  Q_OBJECT
 public:
  enum class Mode { Once, Repeat, Reverse };  // Reverse: there and back, repeating
  explicit AnimDriver(QWidget* owner, qint64 durationMs = 1000, Mode mode = Mode::Repeat);
  ~AnimDriver() override;

  void setDuration(qint64 ms) { duration_ = std::max<qint64>(1, ms); }
  qint64 duration() const { return duration_; }
  void setMode(Mode m) { mode_ = m; }
  Mode mode() const { return mode_; }

  // Starts from the beginning (or from `from`, 0..1).
  void start(double from = 0.0);
  void stop();
  bool isRunning() const { return running_; }
  // Linear progress 0..1 of the current cycle (for Reverse, 0→1→0).
  double value() const;
  void setValue(double v);
  // Whole milliseconds this driver has ticked since start (paused time excluded).
  qint64 elapsed() const { return elapsed_; }

  // Called on each tick after the value moved; the readers (or the owner) are also repainted.
  void onTick(std::function<void()> fn) { tick_ = std::move(fn); }
  // Called once when a Once animation reaches its end.
  void onFinished(std::function<void()> fn) { finished_ = std::move(fn); }
  // The value, read without becoming a reader: for a widget that repaints itself only when its
  // picture changes (it watches the ticks instead).
  double peek() const;
  // Calls fn on every tick for as long as receiver lives.
  void watch(QObject* receiver, std::function<void()> fn);
  // How often the shared ticker has to come for this driver while it runs. A loop (Repeat, Reverse)
  // is ambient motion and is served 30 times a second; a one-off (a fade, a snap) 60 times.
  static constexpr qint64 kFrameMs = 16;
  static constexpr qint64 kLoopFrameMs = 33;
  void setFrameMs(qint64 ms) { frameMs_ = ms; }
  qint64 frameMs() const { return frameMs_ > 0 ? frameMs_ : (mode_ == Mode::Once ? kFrameMs : kLoopFrameMs); }
  // A loop whose picture moves in steps of ms (0: served with the other loops) moves only on the app
  // clock's ticks of that step (the "animOwnRate" mark), the same ticks as every other loop of that
  // step: the slow loops of a page then repaint together, one window update for all of them.
  static constexpr qint64 kSlowLoopFrameMs = 66;
  void setOwnRate(qint64 ms);
  // Whether the driver carries the "animOwnRate" mark (set here or as a property by its owner).
  bool hasOwnRateMark() const { return ownRateMark_; }

  // Off: ticks repaint nothing by themselves; the tick handler repaints what changed (a part of a
  // widget, or only after a move of a whole pixel).
  void setRepaintOnTick(bool on) { repaint_ = on; }

  // On: while the owner lies out of sight (scrolled out of its list, say) the driver sleeps and no
  // tick visits it (time does not pass for it) until something in the program moves, resizes or
  // shows and the owner is in sight again. For a loop that repaints nothing out of sight.
  void setSleepsOutOfSight(bool on) { sleeps_ = on; }
  bool isAsleep() const;
  // Whether the driver sleeps out of sight and its owner is out of sight now.
  bool outOfSight() const;

  // Whether the owner is shown in a window that is on screen: only then does time pass for it.
  bool isShown() const;
  // Whether some of w lies inside every ancestor up to its window: what a tick repaints of a reader.
  static bool inSight(const QWidget* w);
  // The widgets each tick repaints (those that read the value while painting).
  QList<QWidget*> readers() const;

  // The global switch: when on, every driver sits at its end and ticks no more.
  static void setAnimationsDisabled(bool off);
  static bool animationsDisabled();
  // Running drivers, shown or not.
  static int activeCount();
  // Whether the shared ticker's timer is armed (it is not while no running driver is shown).
  static bool tickerArmed();
  // How often the armed ticker comes: the fastest rate a driver on screen needs (while only loops
  // of their own slower rate run, the fastest of those), 0 while it is not armed.
  static qint64 tickerIntervalMs();

  void advanceBy(qint64 ms);       // time passes only while shown
  void advanceShownBy(qint64 ms);  // called by the ticker, which has just found it shown

 protected:
  bool event(QEvent* e) override;

 private:
  void noteReader() const;

  QPointer<QWidget> owner_;
  // The owner's window as of the last reparenting anywhere: finding it walks all ancestors.
  mutable QPointer<const QWidget> top_;
  mutable quint64 topGeneration_ = 0;
  qint64 frameMs_ = 0;
  qint64 duration_;
  Mode mode_;
  bool running_ = false;
  bool repaint_ = true;
  bool sleeps_ = false;
  // The mark as last set: the ticker asks it of every driver on every tick, and a property
  // lookup by name each time cost more than the rest of the tick's bookkeeping.
  bool ownRateMark_ = false;
  qint64 elapsed_ = 0;
  double startOffset_ = 0.0;
  mutable QList<QPointer<QWidget>> readers_;
  struct Watcher {
    QPointer<QObject> receiver;
    std::function<void()> fn;
  };
  std::vector<Watcher> watchers_;
  std::function<void()> tick_;
  std::function<void()> finished_;
};
