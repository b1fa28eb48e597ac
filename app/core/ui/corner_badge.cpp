#include "corner_badge.h"

#include <QEvent>

CornerBadge::CornerBadge(QWidget* owner, QWidget* badge, int beyond)
    : QObject(owner), owner_(owner), badge_(badge), beyond_(beyond) {
  owner_->installEventFilter(this);
  place();
}

CornerBadge::~CornerBadge() {
  // Beside the owner in its parent, the badge is not among the owner's children.
  if (badge_ && badge_->parentWidget() != owner_) delete badge_.data();
}

void CornerBadge::place() {
  if (!badge_) return;
  QWidget* host = owner_->parentWidget();
  if (!host) {
    // No parent yet: keep it inside until the owner is placed.
    if (badge_->parentWidget() != owner_) badge_->setParent(owner_);
    badge_->hide();
    return;
  }
  if (badge_->parentWidget() != host) badge_->setParent(host);
  badge_->adjustSize();
  const QPoint topRight = owner_->geometry().topRight() + QPoint(1, 0);  // one past the last column
  badge_->move(topRight.x() + beyond_ - badge_->width(), topRight.y() - beyond_);
  badge_->setVisible(!owner_->isHidden());
  badge_->raise();
}

bool CornerBadge::eventFilter(QObject* watched, QEvent* e) {
  if (watched != owner_) return false;
  switch (e->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ParentChange:
    case QEvent::Show:
      place();
      break;
    case QEvent::Hide:
      if (badge_ && badge_->parentWidget() != owner_) badge_->hide();
      break;
    default:
      break;
  }
  return false;
}
