#pragma once
// A widget that paints itself and shows the pointer over it: it repaints as the pointer comes on and
// goes off. RepaintOnHover<Base> puts that on any widget class through Base's own constructors;
// HoverButton is the button.
#include <QAbstractButton>
#include <QEnterEvent>

template <typename Base>
class RepaintOnHover : public Base {
 public:
  using Base::Base;

 protected:
  void enterEvent(QEnterEvent*) override { this->update(); }
  void leaveEvent(QEvent*) override { this->update(); }
};

using HoverButton = RepaintOnHover<QAbstractButton>;
