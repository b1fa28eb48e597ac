/*
 * Turns the pointer's vertical travel since the press into a share of the page's height, taking
 * moves and releases only while a drag is on.
 */
#include "core/ui/sheet_drag.h"

#include <QMouseEvent>
#include <QWidget>
#include <algorithm>

bool SheetDrag::take(QEvent* e, const QWidget* sheet, double share,
                     const std::function<void(double)>& setShare) {
  const QWidget* page = sheet->parentWidget();
  const double full = page ? std::max(1, page->height()) : 1000.0;
  if (e->type() == QEvent::MouseButtonPress) {
    dragging_ = true;
    startY_ = static_cast<QMouseEvent*>(e)->globalPosition().y();
    startShare_ = share;
    return true;
  }
  if (e->type() == QEvent::MouseMove && dragging_) {
    // Global coordinates keep the travel right while the handle itself moves with the sheet. On an
    // 800 px page, 80 px up from 0.5 gives 0.6.
    setShare(startShare_ - (static_cast<QMouseEvent*>(e)->globalPosition().y() - startY_) / full);
    return true;
  }
  if (e->type() == QEvent::MouseButtonRelease && dragging_) {
    dragging_ = false;
    return true;
  }
  return false;
}
