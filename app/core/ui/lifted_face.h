#pragma once
// A small widget that animates inside a card that keeps a picture of itself (KeptPictureEffect)
// would make the card draw itself again on every frame: Qt drops such a picture whenever a
// descendant is marked for repaint. A LiftedFace paints the owner's frames from a face of its own,
// a child of the card's parent laid over the owner, so the card's picture stays good; the owner
// then paints nothing. Without such a card above it the owner paints as usual.
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <functional>

class QPainter;
class QWidget;

class LiftedFace : public QObject {
  Q_OBJECT
 public:
  // `paint` draws one frame in the owner's coordinates.
  LiftedFace(QWidget* owner, std::function<void(QPainter&)> paint);
  ~LiftedFace() override;
  // How far the owner's frames reach past its rectangle (a shadow of its own): the face covers it.
  void setReach(const QMargins& reach);

  // Shows the next frame: over the owner from the face (placed again if the owner moved), or by
  // repainting the owner when nothing above it keeps a picture.
  void frame();
  // Back to the owner painting itself (a still pose, motion turned off).
  void land();
  // Whether the face paints the owner's frames (the owner's paint event should then draw nothing,
  // also while the face waits out of sight).
  bool lifted() const;
  // The face, while there is one (for tests).
  QWidget* face() const;
  // The widget the face would be laid into: the parent of the outermost ancestor of w that keeps
  // a picture of itself, or null.
  static QWidget* liftTarget(const QWidget* w);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  class Face;
  QWidget* owner_;
  std::function<void(QPainter&)> paint_;
  QMargins reach_;
  QPointer<Face> face_;
};
