#pragma once
// Base of the pages the navigator shows. A page that loads keeps a load counter: a reply is
// applied only when the page still lives and the reply belongs to its newest load.
#include <QWidget>

class QPainter;

#include <qcoro/qcorotask.h>

#include "core/ui/page_guard.h"

class Page : public QWidget {
  Q_OBJECT
 public:
  explicit Page(QWidget* parent = nullptr) : QWidget(parent) {}

  // Asked before the page is left by a back action; a page with unsaved changes asks the user.
  virtual QCoro::Task<bool> confirmLeave() { co_return true; }
  // Told when the navigation entry that shows it is chosen again while it is shown.
  virtual void chosenAgain() {}
  // Told when another page covers it or it becomes the top again.
  virtual void setCovered(bool covered) { covered_ = covered; }
  bool isCovered() const { return covered_; }
  // Paints what the page shows past its sides when the window is wider than the centred column;
  // the root has filled the margins with the page background already and clips to them. `page`
  // is this page's rectangle in the painter's coordinates. Most pages show nothing there.
  virtual void paintBeyondSides(QPainter& p, const QRectF& page) const {
    Q_UNUSED(p);
    Q_UNUSED(page);
  }

 protected:
  // Guards of the page's loads (see PageGuard): a new load ends the older ones; a next page of a
  // list joins the load now running.
  PageGuard newLoad() { return PageGuard::newLoad(this, loadSeq_); }
  PageGuard sameLoad() { return PageGuard::sameLoad(this, loadSeq_); }

  int loadSeq_ = 0;

 private:
  bool covered_ = false;
};
