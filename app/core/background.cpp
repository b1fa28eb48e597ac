#include "core/background.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QRunnable>
#include <QThreadPool>
#include <atomic>

namespace background {
namespace {

std::atomic<int> waiting{0};

QThreadPool& pool() {
  // One thread: the jobs keep the order they came in.
  static QThreadPool p;
  static const bool once = [] {
    p.setMaxThreadCount(1);
    p.setExpiryTimeout(-1);
    return true;
  }();
  (void)once;
  return p;
}

void start(std::function<void()> job) {
  // What is still on the worker at the end is finished while the application object stands.
  static const bool joined = [] {
    qAddPostRoutine(waitIdle);
    return true;
  }();
  (void)joined;
  ++waiting;
  pool().start([job = std::move(job)]() {
    job();
    --waiting;
  });
}

}  // namespace

void post(std::function<void()> job) {
  if (!QCoreApplication::instance()) {
    job();
    return;
  }
  start(std::move(job));
}

void waitIdle() {
  if (waiting.load() > 0) pool().waitForDone();
}

int pending() { return waiting.load(); }

namespace detail {

void runThenResume(std::function<void()> job, std::coroutine_handle<> resume) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) {
    job();
    resume.resume();
    return;
  }
  start([job = std::move(job), resume, app]() {
    job();
    // Queued to the application object: the awaiting coroutine goes on in the main thread.
    QMetaObject::invokeMethod(
        app, [resume]() { resume.resume(); }, Qt::QueuedConnection);
  });
}

}  // namespace detail
}  // namespace background
