#pragma once
// A sheet's drag handle: a press on the handle starts a drag, moving it changes the share of the
// page's height the sheet takes (up grows it), a release ends it. The sheet feeds its handle's
// events in from its event filter and keeps the share itself.
#include <QEvent>
#include <functional>

class QWidget;

class SheetDrag {
 public:
  // One of the handle's events: true when the drag took it. The share is of the sheet's parent's
  // height (1000 without one); `share` is the sheet's share now, `setShare` takes the new one.
  bool take(QEvent* e, const QWidget* sheet, double share, const std::function<void(double)>& setShare);

 private:
  bool dragging_ = false;
  double startY_ = 0, startShare_ = 0;
};
