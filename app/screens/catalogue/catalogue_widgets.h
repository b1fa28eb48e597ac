#pragma once
// Small pieces the genre list and the author pages share: a column that centres its child at a
// greatest width.
#include <QAbstractButton>
#include <QColor>
#include <QPointer>
#include <QWidget>

#include "core/ui/back_arrow.h"
#include "core/ui/busy_arc.h"
#include "widgets/elided_line.h"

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
