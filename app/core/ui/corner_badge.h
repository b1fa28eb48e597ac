#pragma once
// A badge over a widget's top-right corner, reaching a few pixels past it. It lives in the widget's
// parent, so the widget's own clipping does not cut it; it follows the widget's place, size and
// visibility and goes with the widget.
#include <QObject>
#include <QPointer>
#include <QWidget>

class CornerBadge : public QObject {
  Q_OBJECT
 public:
  CornerBadge(QWidget* owner, QWidget* badge, int beyond);
  ~CornerBadge() override;
  QWidget* badge() const { return badge_; }
  void place();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QWidget* owner_;
  QPointer<QWidget> badge_;
  int beyond_;
};
