#pragma once
// A column that centres its child at a greatest width.
#include <QPointer>
#include <QWidget>

// Holds one child centred at most maxWidth wide, with side margins inside that width.
class MaxWidthColumn : public QWidget {
  Q_OBJECT
 public:
  MaxWidthColumn(QWidget* child, int maxWidth, QWidget* parent = nullptr);
  QWidget* child() const { return child_; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  QPointer<QWidget> child_;
  int maxWidth_;
};
