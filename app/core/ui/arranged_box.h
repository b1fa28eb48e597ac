#pragma once
// A widget that places its own children by hand, its height following its width: it adopts the
// children it is given, asks its subclass's arrange() for the height a width takes, and places the
// children again on a resize and whenever one of them asks for a new layout.
#include <QList>
#include <QPointer>
#include <QSize>
#include <QWidget>

class ArrangedBox : public QWidget {
  Q_OBJECT
 public:
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override { return arrange(w, false); }
  QSize sizeHint() const override { return {400, heightForWidth(400)}; }
  QSize minimumSizeHint() const override { return {0, 0}; }

 protected:
  // Takes the non-null children, in order.
  explicit ArrangedBox(const QList<QWidget*>& children, QWidget* parent = nullptr);
  // Lays the children out for a width; with place, moves them there. Answers the height taken.
  virtual int arrange(int width, bool place) const = 0;
  void resizeEvent(QResizeEvent*) override;
  bool event(QEvent* e) override;

  QList<QPointer<QWidget>> children_;
};
