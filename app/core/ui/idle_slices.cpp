/*
 * Runs a step from a zero timer until it returns false; start() may then be called again.
 */
#include "idle_slices.h"

#include <QTimerEvent>
#include <QWidget>
#include <QWindow>

bool isOnScreen(const QWidget* w) {
  if (!w || !w->isVisible()) return false;
  const QWidget* top = w->window();
  // The handle is null until the native window exists, which counts as not on screen.
  const QWindow* handle = top ? top->windowHandle() : nullptr;
  return handle && handle->isExposed();
}

IdleSlices::IdleSlices(QObject* owner, std::function<bool()> step) : QObject(owner), step_(std::move(step)) {}

void IdleSlices::start() {
  if (!timer_.isActive()) timer_.start(0, this);
}

void IdleSlices::timerEvent(QTimerEvent* e) {
  if (e->timerId() != timer_.timerId()) return QObject::timerEvent(e);
  if (!step_ || !step_()) timer_.stop();
}
