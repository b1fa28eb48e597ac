#pragma once
// A page or shell whose header shows a back control only while it can go back: it syncs its header
// when it is shown (it may have moved to another navigator) and on every change of its navigator's
// stack. `Base` is the widget class it stands on (a Page, a PaintedWidget).
#include <QPointer>
#include <QShowEvent>

#include "core/ui/navigator.h"

template <class Base>
class BackFollowing : public Base {
 public:
  using Base::Base;

 protected:
  // Shows or hides the back control (and whatever stands in for it while it is hidden).
  virtual void syncBack() = 0;
  void showEvent(QShowEvent* e) override {
    Base::showEvent(e);
    followNavigator(this, watched_, [this]() { syncBack(); });
    syncBack();
  }

 private:
  QPointer<Navigator> watched_;
};
