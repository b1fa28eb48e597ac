#include "max_width_column.h"

#include <algorithm>

MaxWidthColumn::MaxWidthColumn(QWidget* child, int maxWidth, QWidget* parent)
    : QWidget(parent), child_(child), maxWidth_(maxWidth) {
  child->setParent(this);
}

int MaxWidthColumn::heightForWidth(int w) const {
  if (!child_) return 0;
  const int cw = std::min(w, maxWidth_);
  return child_->hasHeightForWidth() ? child_->heightForWidth(cw) : child_->sizeHint().height();
}

QSize MaxWidthColumn::sizeHint() const {
  return child_ ? QSize(std::min(child_->sizeHint().width(), maxWidth_), heightForWidth(maxWidth_)) : QSize();
}

void MaxWidthColumn::resizeEvent(QResizeEvent*) {
  if (!child_) return;
  const int cw = std::min(width(), maxWidth_);
  child_->setGeometry((width() - cw) / 2, 0, cw, height());
}
