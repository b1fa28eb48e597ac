#pragma once
// Shared test helpers: running tasks to completion, fresh stores per test, rendering to PNG.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
#include <QString>
#include <QTemporaryDir>
#include <ctime>
#include <memory>
#include <optional>

#include "core/clock.h"

class QWidget;

namespace testsupport {

// Text from a UTF-8 literal (Bengali test data).
inline QString u8(const char* s) { return QString::fromUtf8(s); }

// Runs fn with the process time zone switched, so that nothing may lean on the machine's zone.
template <typename F>
void inZone(const char* tz, F&& fn) {
  const QByteArray old = qgetenv("TZ");
  const bool had = qEnvironmentVariableIsSet("TZ");
  qputenv("TZ", tz);
  tzset();
  fn();
  if (had)
    qputenv("TZ", old);
  else
    qunsetenv("TZ");
  tzset();
}

template <typename T>
struct Box {
  bool done = false;
  std::optional<T> value;
};

template <typename T>
QCoro::Task<> storeInto(QCoro::Task<T> task, std::shared_ptr<Box<T>> box) {
  box->value = co_await std::move(task);
  box->done = true;
}

inline QCoro::Task<> storeVoid(QCoro::Task<> task, std::shared_ptr<Box<bool>> box) {
  co_await std::move(task);
  box->value = true;
  box->done = true;
}

// How much longer than in a plain build real-time waits may take: the application code under the
// sanitizers, unoptimised, runs several times slower, and what a wait is for comes later. Only the
// ceilings of waits grow; a test never waits longer for something that has already happened.
#ifdef VELLUMO_SLOW_APP_CODE
inline constexpr int kRealTimeScale = 4;
#else
inline constexpr int kRealTimeScale = 1;
#endif
constexpr int realBudget(int ms) { return ms * kRealTimeScale; }

// Pumps events (and, under virtual time, moves the clock in steps) until the task is done.
// Returns nullopt when it is not done within the budget.
bool pumpUntil(const std::function<bool()>& done, qint64 virtualBudgetMs = 120'000, int realMs = 10'000,
               qint64 virtualStepMs = 10);

template <typename T>
std::optional<T> run(QCoro::Task<T> task, qint64 virtualBudgetMs = 120'000, int realMs = 10'000) {
  auto box = std::make_shared<Box<T>>();
  storeInto<T>(std::move(task), box);
  pumpUntil([box]() { return box->done; }, virtualBudgetMs, realMs);
  return box->value;
}

inline bool run(QCoro::Task<> task, qint64 virtualBudgetMs = 120'000, int realMs = 10'000) {
  auto box = std::make_shared<Box<bool>>();
  storeVoid(std::move(task), box);
  pumpUntil([box]() { return box->done; }, virtualBudgetMs, realMs);
  return box->done;
}

// Processes events for a while of real time.
void processFor(int ms);
// Processes events in real time, the virtual clock standing still (the page's timers do not fire
// meanwhile), until done() holds; false when it does not within `realMs`.
bool waitRealTime(const std::function<bool()>& done, int realMs = 6'000);

// Waits in real time, the virtual clock standing still, until no request the running test sent is
// on its way (every answer has reached the code that asked), then settles so that the answers are
// applied. False when one is still on its way after `realMs`. Sends left over by earlier tests in
// the same process do not count once markTestStart() has run (the UI tests' main calls it).
bool waitForReplies(int realMs = 10'000);
void markTestStart();
// The client's sends on their way that the running test started (all of them before markTestStart).
int sendsInFlight();

// Runs what the event queue holds now, for a few rounds so that posts made meanwhile land too;
// with `tickMs`, the virtual clock moves that far after each round.
void settle(int rounds = 6, qint64 tickMs = 0);
// settle(), deleting after each round what deleteLater() left behind.
void settleAndReap(int rounds = 6, qint64 tickMs = 0);

// Types text as keystrokes that carry it (QTest's key table knows only Latin-1): Bengali letters
// as key text, line breaks and tabs as their keys.
void typeText(QWidget* w, const QString& text);

// A double click as the window system hands it to the widget under the pointer: press, release,
// the second press as a double-click event, release, all to w (the second pair lands on w even when
// the first opened something over it).
void doubleClick(QWidget* w);

// A port on loopback where nothing listens: connections to it are refused.
quint16 closedPort();

// Each test gets fresh preference files, an in-memory secret store and virtual time.
class Isolation {
 public:
  explicit Isolation(bool virtualTime = true);
  ~Isolation();
  QString folder() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
};

// Counts the paint events of the widgets it is installed on (installEventFilter), and the region
// they were asked to paint.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  QRegion seen;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::Paint) return false;
    ++paints;
    seen += static_cast<QPaintEvent*>(e)->region();
    return false;
  }
};

}  // namespace testsupport
