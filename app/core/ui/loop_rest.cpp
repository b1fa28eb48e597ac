#include "core/ui/loop_rest.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "core/ui/anim_driver.h"

LoopRest::LoopRest(QWidget* host, qint64 restMs) : QObject(host), host_(host) {
  // Counted on the app clock while shown; a step of about a quarter second is close enough for a
  // rest. It moves on the slow loops' shared ticks: a clock of its own rate among them would bring
  // the ticker back to the loops' 33 ms for the whole time a page is in use.
  clock_ = new AnimDriver(host, restMs, AnimDriver::Mode::Once);
  clock_->setRepaintOnTick(false);
  clock_->setOwnRate(4 * AnimDriver::kSlowLoopFrameMs);
  clock_->onFinished([this]() { rest(); });
  qApp->installEventFilter(this);
}

bool LoopRest::eventFilter(QObject* watched, QEvent* e) {
  switch (e->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::Enter:
      if (watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == host_->window()) wake();
      break;
    default:
      break;
  }
  return false;
}

void LoopRest::wake() {
  if (AnimDriver::animationsDisabled()) return;
  clock_->start();
  if (!resting_) return;
  resting_ = false;
  for (const Stopped& s : std::as_const(stopped_))
    if (s.driver && !s.driver->isRunning()) s.driver->start(s.value);
  stopped_.clear();
}

void LoopRest::rest() {
  if (resting_ || !host_->isVisible()) return;
  resting_ = true;
  if (onRest) onRest();
  for (AnimDriver* d : host_->findChildren<AnimDriver*>()) {
    if (d == clock_ || d->mode() == AnimDriver::Mode::Once || !d->isRunning()) continue;
    if (skip && skip(d)) continue;
    stopped_.append({d, d->peek()});
    d->stop();
  }
}
