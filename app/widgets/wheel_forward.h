#pragma once
// Wraps the whole content of the window. A wheel turn that nothing under the pointer takes (over
// the empty margins of a wide window, say) is sent again at the horizontal centre of the window,
// so that the page in the centre scrolls. A turn that finds nothing there either is dropped, and so
// is one that a scroll area under the pointer let go.
#include <QWidget>

class QWheelEvent;

class WheelForward : public QWidget {
  Q_OBJECT
 public:
  explicit WheelForward(QWidget* child, QWidget* parent = nullptr);
  QWidget* child() const { return child_; }
  // Set while a turn is being sent again (tests).
  bool isForwarding() const { return forwarding_; }

 protected:
  // Reached only by turns that every widget under the pointer ignored.
  void wheelEvent(QWheelEvent* e) override;

 private:
  // Delivers the turn at a point of this widget as the device would: to the deepest widget there,
  // then up through its parents until one takes it. True when one did.
  bool dispatchAt(const QPointF& local, const QWheelEvent& original);

  QWidget* child_;
  bool forwarding_ = false;
};
