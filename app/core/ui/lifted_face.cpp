/*
 * Paints an owner's animation on a transparent widget placed higher in the tree. Each frame()
 * looks up the target parent afresh, makes or moves the face, fits it over the owner and asks it
 * to repaint through the stored paint function. Between frames, the event filter on the owner
 * hides or removes the face.
 */
#include "lifted_face.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>
#include <utility>

#include "anim_driver.h"
#include "paint_fx.h"

class LiftedFace::Face : public QWidget {
 public:
  Face(LiftedFace* lift, QWidget* parent) : QWidget(parent), lift_(lift) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!lift_ || !lift_->paint_) return;
    QPainter p(this);
    // Undoes the margins frame() adds: with a reach of 10, the face starts 10 pixels left of and
    // above the owner, so the owner's (0, 0) is drawn at (10, 10).
    p.translate(lift_->reach_.left(), lift_->reach_.top());
    lift_->paint_(p);
  }

 private:
  QPointer<LiftedFace> lift_;
};

LiftedFace::LiftedFace(QWidget* owner, std::function<void(QPainter&)> paint)
    : QObject(owner), owner_(owner), paint_(std::move(paint)) {
  owner_->installEventFilter(this);
}

// The face is a child of another widget, so it does not go along with this object. If that parent
// was destroyed first, the pointer is already null and the delete does nothing.
LiftedFace::~LiftedFace() { delete face_.data(); }

void LiftedFace::setReach(const QMargins& reach) {
  if (reach == reach_) return;
  reach_ = reach;
  if (face_ && face_->isVisible()) frame();
}

QWidget* LiftedFace::liftTarget(const QWidget* w) {
  QWidget* target = nullptr;
  // Does not stop at the first match, so the outermost one wins. The walk starts at the parent: an
  // effect on w itself does not count.
  for (const QWidget* a = w ? w->parentWidget() : nullptr; a && !a->isWindow(); a = a->parentWidget()) {
    auto* kept = qobject_cast<KeptPictureEffect*>(a->graphicsEffect());
    if (kept && kept->isEnabled()) target = a->parentWidget();
  }
  return target;
}

bool LiftedFace::lifted() const { return face_ != nullptr; }

QWidget* LiftedFace::face() const { return face_.data(); }

void LiftedFace::frame() {
  QWidget* target = liftTarget(owner_);
  if (!target) {
    land();
    owner_->update();
    return;
  }
  if (!face_ || face_->parentWidget() != target) {
    if (!face_) face_ = new Face(this, target);
    // setParent also hides the face; the visibility check further down shows it again.
    face_->setParent(target);
    // The owner's last pose leaves the card's picture once.
    owner_->update();
  }
  const QRect place = QRect(owner_->mapTo(target, QPoint(0, 0)), owner_->size()).marginsAdded(reach_);
  if (face_->geometry() != place) face_->setGeometry(place);
  const bool shown = owner_->isVisible() && AnimDriver::inSight(owner_);
  if (face_->isVisible() != shown) face_->setVisible(shown);
  // Above the card it shows on. Not above every sibling: two faces in one parent would raise each
  // other on every frame, each raise a repaint of the face.
  QWidget* card = owner_;
  while (card->parentWidget() != target) card = card->parentWidget();
  // children() is in stacking order, lowest first, so a smaller index than the card's means the
  // face lies under it.
  const QObjectList& siblings = target->children();
  if (siblings.indexOf(face_.data()) < siblings.indexOf(card)) face_->raise();
  if (shown) face_->update();
}

void LiftedFace::land() {
  if (!face_) return;
  const bool was = face_->isVisible();
  delete face_.data();
  if (was) owner_->update();
}

bool LiftedFace::eventFilter(QObject* watched, QEvent* e) {
  if (watched == owner_ && face_) {
    switch (e->type()) {
      case QEvent::Hide:
        face_->hide();
        break;
      case QEvent::ParentChange:
        land();
        break;
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, e);
}
