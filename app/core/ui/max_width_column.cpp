/*
 * Centres one child at a limited width and turns the ColumnFit choices into the answers a parent
 * layout asks for. The size hints and heightForWidth tell that layout what the column wants;
 * place() then gives the child its geometry after a resize, a new child or a followed layout
 * request. heightForWidth and place() both start from childWidth, so they agree on the child's
 * width.
 */
#include "max_width_column.h"

#include <QEvent>
#include <QHBoxLayout>
#include <algorithm>

MaxWidthColumn::MaxWidthColumn(QWidget* child, int maxWidth, ColumnFit fit, QWidget* parent)
    : QWidget(parent), child_(child), maxWidth_(maxWidth), fit_(fit) {
  if (child) child->setParent(this);
  setSizePolicy(fit_.policy);
  if (fit_.translucent) setAttribute(Qt::WA_TranslucentBackground);
}

void MaxWidthColumn::setChild(QWidget* child) {
  child_ = child;
  if (child_) {
    child_->setParent(this);
    child_->show();
  }
  place();
}

bool MaxWidthColumn::hasHeightForWidth() const {
  if (fit_.sizedByRow) return false;
  if (fit_.childHints) return fit_.childHeight && child_ && child_->hasHeightForWidth();
  return true;
}

int MaxWidthColumn::childWidth(int w) const {
  const int cw = std::max(0, std::min(w - fit_.outer.left() - fit_.outer.right(), maxWidth_));
  // With w 101, no padding and a greatest width of 50, cw is 50 and each side 51 / 2 = 25, so the
  // child gets 101 - 50 = 51.
  return fit_.evenSides && cw > 0 ? w - 2 * ((w - cw) / 2) : cw;
}

// Needs a child: both callers return early when there is none.
int MaxWidthColumn::childHeightAt(int cw) const {
  return child_->hasHeightForWidth() ? child_->heightForWidth(cw) : child_->sizeHint().height();
}

int MaxWidthColumn::heightForWidth(int w) const {
  if (fit_.sizedByRow) return QWidget::heightForWidth(w);
  if (!child_) return 0;
  const int h = childHeightAt(childWidth(w));
  const int gaps = fit_.outer.top() + fit_.outer.bottom();
  // Without gaps a child's height of -1 (no preference in Qt) passes through unchanged. With gaps
  // it counts as 0, so 20 above and 20 below give 40, not 39.
  return gaps == 0 ? h : std::max(0, h) + gaps;
}

QSize MaxWidthColumn::sizeHint() const {
  if (fit_.sizedByRow) return QWidget::sizeHint();
  if (fit_.childHints) {
    if (!child_) return {0, 0};
    const QSize s = child_->sizeHint();
    return {std::min(s.width(), maxWidth_) + fit_.outer.left() + fit_.outer.right(), s.height()};
  }
  if (!child_) return {};
  if (fit_.hintWidth > 0) return {fit_.hintWidth, heightForWidth(fit_.hintWidth)};
  const int sides = fit_.outer.left() + fit_.outer.right();
  const int w = (fit_.hintFullWidth ? maxWidth_ : std::min(child_->sizeHint().width(), maxWidth_)) + sides;
  // The height is taken at the greatest width even if the hinted width is smaller: a child 300
  // wide, a limit of 600 and 20 of padding give a width of 320 with the height for 620.
  return {w, heightForWidth(maxWidth_ + sides)};
}

QSize MaxWidthColumn::minimumSizeHint() const {
  if (fit_.childHints) return {0, child_ ? child_->minimumSizeHint().height() : 0};
  if (!fit_.childMinimumWidth || !child_) return QWidget::minimumSizeHint();
  return {std::min(maxWidth_, child_->minimumSizeHint().width()), 0};
}

bool MaxWidthColumn::event(QEvent* e) {
  // The column has no layout of its own to react to this event, so it passes the change upward and
  // places the child itself.
  if (fit_.followChild && e->type() == QEvent::LayoutRequest) {
    updateGeometry();
    place();
  }
  return QWidget::event(e);
}

void MaxWidthColumn::place() {
  if (!child_) return;
  const int cw = childWidth(width());
  const int room = std::max(0, height() - fit_.outer.top() - fit_.outer.bottom());
  int h = room;
  if (fit_.childHeight) h = fit_.childHints ? std::min(childHeightAt(cw), room) : childHeightAt(cw);
  child_->setGeometry((width() - cw) / 2, fit_.outer.top(), cw, h);
}

QHBoxLayout* centredRow(QWidget* child, int maxWidth, QMargins margins, Qt::Alignment align, QWidget* holder,
                        RowShare share) {
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(margins);
  // Once the child reaches this limit, the stretches take the rest, even with a share of 0.
  child->setMaximumWidth(maxWidth);
  row->addStretch(share.side);
  row->addWidget(child, share.child, align);
  row->addStretch(share.side);
  return row;
}
