/*
 * Sets items from left to right and starts a new line when the next one does not fit. Measuring
 * and moving both go through place(), so the height promised for a width is the height laid out at
 * it. Items that report themselves empty take neither room nor gap.
 */
#include "core/ui/flow_layout.h"

#include <QWidget>
#include <algorithm>

FlowLayout::FlowLayout(QWidget* parent, int hGap, int vGap, Qt::Alignment align)
    : QLayout(parent), hGap_(std::max(0, hGap)), vGap_(std::max(0, vGap)), align_(align) {
  setContentsMargins(0, 0, 0, 0);
}

// Deletes the layout items but not their widgets, which belong to their parent widget.
FlowLayout::~FlowLayout() {
  while (QLayoutItem* it = takeAt(0)) delete it;
}

void FlowLayout::clearItems() {
  while (QLayoutItem* it = takeAt(0)) {
    // Deferred, so a widget whose own signal led here is not destroyed while its handler still
    // runs.
    if (QWidget* w = it->widget()) w->deleteLater();
    delete it;
  }
}

void FlowLayout::addItem(QLayoutItem* item) {
  items_.append(item);
  invalidate();
}

QLayoutItem* FlowLayout::takeAt(int i) {
  // The null past the end is what stops the loops that empty the layout.
  if (i < 0 || i >= items_.size()) return nullptr;
  QLayoutItem* it = items_.takeAt(i);
  invalidate();
  return it;
}

int FlowLayout::heightForWidth(int width) const {
  const QMargins m = contentsMargins();
  return place(QRect(0, 0, width - m.left() - m.right(), 0), false) + m.top() + m.bottom();
}

int FlowLayout::lineCount(int width) const {
  const QMargins m = contentsMargins();
  int lines = 0;
  place(QRect(0, 0, width - m.left() - m.right(), 0), false, &lines);
  return lines;
}

QSize FlowLayout::sizeHint() const {
  // Everything on one line: a row inside another row asks for the room it would like.
  int w = 0, h = 0;
  for (QLayoutItem* it : items_) {
    if (it->isEmpty()) continue;
    const QSize s = it->sizeHint();
    // Widths 30 and 50 with a gap of 8 add up to 88.
    w += (w ? hGap_ : 0) + s.width();
    h = std::max(h, s.height());
  }
  const QMargins m = contentsMargins();
  return {w + m.left() + m.right(), h + m.top() + m.bottom()};
}

QSize FlowLayout::minimumSize() const {
  // As narrow as the widest child allows; the height follows that width.
  QSize s;
  for (QLayoutItem* it : items_)
    if (!it->isEmpty()) s = s.expandedTo(it->minimumSize());
  const QMargins m = contentsMargins();
  return {s.width() + m.left() + m.right(), s.height() + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& r) {
  QLayout::setGeometry(r);
  place(r.marginsRemoved(contentsMargins()), true);
}

int FlowLayout::place(const QRect& r, bool apply, int* lines) const {
  struct Cell {
    QLayoutItem* item;
    QSize size;
  };
  const int width = std::max(1, r.width());
  const Qt::Alignment across = align_ & Qt::AlignHorizontal_Mask;
  const Qt::Alignment down = align_ & Qt::AlignVertical_Mask;
  QList<Cell> line;
  int lineW = 0, y = r.y(), count = 0;
  // Ends the current line: its tallest item sets the height, and only now is the spare width known
  // for aligning the items.
  const auto flush = [&]() {
    if (line.isEmpty()) return;
    int lineH = 0;
    for (const Cell& c : line) lineH = std::max(lineH, c.size.height());
    if (apply) {
      const int room = std::max(0, width - lineW);
      int x = r.x() + (across & Qt::AlignHCenter ? room / 2 : across & Qt::AlignRight ? room : 0);
      for (const Cell& c : line) {
        const int free = lineH - c.size.height();
        const int dy = down & Qt::AlignVCenter ? free / 2 : down & Qt::AlignBottom ? free : 0;
        c.item->setGeometry(QRect(QPoint(x, y + dy), c.size));
        x += c.size.width() + hGap_;
      }
    }
    // Every line adds a gap below it; the return takes the last one off.
    y += lineH + vGap_;
    ++count;
    line.clear();
    lineW = 0;
  };
  for (QLayoutItem* it : items_) {
    if (it->isEmpty()) continue;
    // An item wider than the line is narrowed to it, and its height is then asked for that width.
    const int w = std::min(width, std::max(0, it->sizeHint().width()));
    // At width 100 and gap 8, two items of 40 take 88; a third would need 136, so it starts a new
    // line.
    if (!line.isEmpty() && lineW + hGap_ + w > width) flush();
    const int h = it->hasHeightForWidth() ? it->heightForWidth(w) : it->sizeHint().height();
    line.append({it, QSize(w, h)});
    lineW += (line.size() > 1 ? hGap_ : 0) + w;
  }
  flush();
  if (lines) *lines = count;
  return count ? y - vGap_ - r.y() : 0;
}

// Null children are skipped, and the row comes back without a parent for the caller to place.
QWidget* flowRow(const QList<QWidget*>& children, int hGap, int vGap, Qt::Alignment align) {
  auto* row = new QWidget;
  auto* flow = new FlowLayout(row, hGap, vGap, align);
  for (QWidget* c : children)
    if (c) flow->addWidget(c);
  return row;
}
