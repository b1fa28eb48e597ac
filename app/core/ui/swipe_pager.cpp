#include "swipe_pager.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

#include "../clock.h"
#include "anim_driver.h"
#include "curves.h"

SwipePager::SwipePager(QWidget* parent)
    : QWidget(parent),
      anim_(new AnimDriver(this, kSnapMs, AnimDriver::Mode::Once)),
      curve_(curves::easeOutCubic()) {
  anim_->onTick([this]() {
    const double t = curves::apply(curve_, anim_->value());
    setPosition(animFrom_ + (animTo_ - animFrom_) * t);
  });
  anim_->onFinished([this]() { setPosition(animTo_); });
  // Drags start over any child (cards take the press for their taps), so the pager watches the
  // mouse on the application and claims a press only once it turns into a sideways drag.
  qApp->installEventFilter(this);
}

SwipePager::~SwipePager() = default;

int SwipePager::addPage(QWidget* page) {
  page->setParent(this);
  pages_.push_back(page);
  placePages();
  return int(pages_.size()) - 1;
}

QWidget* SwipePager::page(int index) const {
  return index >= 0 && index < pages_.size() ? pages_[index].data() : nullptr;
}

void SwipePager::setCurrentIndex(int index) {
  if (pages_.isEmpty()) return;
  index = std::clamp(index, 0, int(pages_.size()) - 1);
  anim_->stop();
  setCurrent(index);
  setPosition(index);
}

void SwipePager::animateTo(int index) { animateTo(index, kSnapMs, curves::easeOutCubic()); }

void SwipePager::animateTo(int index, int durationMs, const QEasingCurve& curve) {
  if (pages_.isEmpty()) return;
  index = std::clamp(index, 0, int(pages_.size()) - 1);
  setCurrent(index);
  if (position_ == index) {
    anim_->stop();
    return;
  }
  animFrom_ = position_;
  animTo_ = index;
  curve_ = curve;
  anim_->setDuration(durationMs);
  anim_->start();
}

bool SwipePager::isAnimating() const { return anim_->isRunning(); }

void SwipePager::setCurrent(int index) {
  if (current_ == index) return;
  current_ = index;
  emit currentChanged(index);
}

void SwipePager::setPosition(double p) {
  const double maxPos = std::max(0, int(pages_.size()) - 1);
  p = std::clamp(p, 0.0, maxPos);
  if (p == position_) return;
  position_ = p;
  placePages();
  emit positionChanged(position_);
}

void SwipePager::placePages() {
  const int w = width();
  for (int i = 0; i < pages_.size(); ++i) {
    QWidget* pg = pages_[i];
    if (!pg) continue;
    const double off = i - position_;
    pg->setGeometry(int(std::lround(off * w)), 0, w, height());
    // Pages out of sight are hidden: their animations pause and they cost no painting.
    pg->setVisible(std::abs(off) < 1.0);
  }
}

void SwipePager::resizeEvent(QResizeEvent*) { placePages(); }

void SwipePager::snap() {
  const int from = int(std::lround(pressPos_));
  int target = int(std::lround(position_));
  const double moved = position_ - pressPos_;
  // A deliberate drag turns one page even when it stops short of half-way.
  if (target == from && std::abs(moved) > kFlingRatio) target += moved > 0 ? 1 : -1;
  animateTo(target);
}

// ---- mouse --------------------------------------------------------------------------------------

bool SwipePager::ownsTarget(QObject* watched) const {
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || w == this || !isAncestorOf(w)) return false;
  for (QWidget* p = w; p && p != this; p = p->parentWidget()) {
    if (qobject_cast<const SwipePager*>(p)) return false;  // an inner pager takes its own drags
    if (qobject_cast<QScrollBar*>(p)) return false;
  }
  return true;
}

bool SwipePager::eventFilter(QObject* watched, QEvent* e) {
  if (cancelling_ || pages_.size() < 2) return false;
  switch (e->type()) {
    case QEvent::MouseButtonPress: {
      auto* me = static_cast<QMouseEvent*>(e);
      if (me->button() != Qt::LeftButton || !ownsTarget(watched)) return false;
      // The same press is seen again as it travels up to the parents.
      if (pressed_ && me->globalPosition() == pressAt_) return false;
      pressed_ = true;
      dragging_ = false;
      pressAt_ = me->globalPosition();
      pressTarget_ = static_cast<QWidget*>(watched);
      if (anim_->isRunning()) anim_->stop();
      pressPos_ = position_;
      return false;
    }
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(e);
      if (!pressed_ || !(me->buttons() & Qt::LeftButton)) return false;
      const QPointF d = me->globalPosition() - pressAt_;
      if (!dragging_) {
        if (std::abs(d.x()) < QApplication::startDragDistance() || std::abs(d.x()) <= std::abs(d.y()))
          return false;
        dragging_ = true;
        // The child that took the press sees a release far outside itself: a cancelled tap.
        if (pressTarget_) {
          QMouseEvent cancel(QEvent::MouseButtonRelease, QPointF(-1e6, -1e6), me->globalPosition(),
                             Qt::LeftButton, Qt::NoButton, me->modifiers());
          cancelling_ = true;
          QCoreApplication::sendEvent(pressTarget_, &cancel);
          cancelling_ = false;
        }
      }
      if (width() > 0) setPosition(pressPos_ - d.x() / width());
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* me = static_cast<QMouseEvent*>(e);
      if (!pressed_ || me->button() != Qt::LeftButton) return false;
      pressed_ = false;
      if (!dragging_) {
        // A press that was a plain tap: put back a page left half-way by a stopped animation.
        if (position_ != std::round(position_)) animateTo(int(std::lround(position_)));
        return false;
      }
      dragging_ = false;
      snap();
      return true;
    }
    default:
      return false;
  }
}

// ---- wheel --------------------------------------------------------------------------------------

void SwipePager::wheelEvent(QWheelEvent* e) {
  const QPoint px = e->pixelDelta();
  const QPoint ang = e->angleDelta();
  const bool sideways =
      !px.isNull() ? std::abs(px.x()) > std::abs(px.y()) : std::abs(ang.x()) > std::abs(ang.y());
  if (!sideways || pages_.size() < 2) {
    e->ignore();
    return;
  }
  e->accept();
  if (!px.isNull()) {
    // A touchpad: follow the fingers, then snap once they rest.
    if (anim_->isRunning()) anim_->stop();
    if (!wheelGen_ || std::abs(position_ - std::round(position_)) < 1e-9) pressPos_ = position_;
    if (width() > 0) setPosition(position_ - px.x() / double(width()));
    const quint64 gen = ++wheelGen_;
    Clock::callLater(kWheelIdleMs, this, [this, gen]() {
      if (gen != wheelGen_ || pressed_) return;
      snap();
      wheelGen_ = 0;
    });
    return;
  }
  // A tilting wheel: one page per notch.
  wheelAngle_ += ang.x();
  while (std::abs(wheelAngle_) >= 120) {
    const int step = wheelAngle_ > 0 ? -1 : 1;
    wheelAngle_ += step * 120;
    animateTo(current_ + step);
  }
}
