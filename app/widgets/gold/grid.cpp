/*
 * Lays child tiles out in two or four equal columns of fixed-height cells. The width of the
 * enclosing window picks the column count, so the grid filters that window's events and lays out
 * again on its resizes as well as on its own. Tiles are held through QPointer: one deleted
 * elsewhere is skipped, and those after it move up at the next layout.
 */
#include "grid.h"

#include <QEvent>
#include <cmath>

namespace crm_lux {

LuxGrid::LuxGrid(const QList<QWidget*>& tiles, QWidget* parent) : QWidget(parent) {
  for (QWidget* t : tiles) {
    if (!t) continue;
    t->setParent(this);
    tiles_ << t;
  }
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  lastColumns_ = columnCount();
  watchWindow();
}

int LuxGrid::columnCount() const {
  const QWidget* w = window();
  return w && w->width() >= kWideWindow ? 4 : 2;
}

int LuxGrid::heightFor(int columns) const {
  int count = 0;
  for (const auto& t : tiles_)
    if (t) ++count;
  if (count == 0) return 0;
  // Rounds up so that a part-filled last row counts: 5 tiles in 2 columns give (5 + 1) / 2 = 3
  // rows, 3 × 118 + 2 × 10 = 374 high.
  const int rows = (count + columns - 1) / columns;
  return rows * kTileHeight + (rows - 1) * kGap;
}

int LuxGrid::heightForWidth(int) const { return heightFor(columnCount()); }

QSize LuxGrid::sizeHint() const { return {400, heightFor(columnCount())}; }

QSize LuxGrid::minimumSizeHint() const { return {0, heightFor(columnCount())}; }

void LuxGrid::relayout() {
  const int n = columnCount();
  const double boxW = std::max(0.0, (width() - (n - 1) * kGap) / double(n));
  int i = 0;
  for (const auto& t : tiles_) {
    if (!t) continue;
    const int col = i % n;
    const int row = i / n;
    // Both edges are rounded from exact positions, so rounding errors don't add up across columns.
    // At width 405 with 2 columns boxW is 197.5, and the second tile runs from 208 to exactly 405.
    const int x = int(std::lround(col * (boxW + kGap)));
    const int right = int(std::lround(col * (boxW + kGap) + boxW));
    t->setGeometry(x, row * (kTileHeight + kGap), std::max(0, right - x), kTileHeight);
    ++i;
  }
  if (n != lastColumns_) {
    lastColumns_ = n;
    updateGeometry();  // the row count, and so the height, changed
  }
}

void LuxGrid::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  relayout();
}

void LuxGrid::watchWindow() {
  QWidget* w = window();
  if (w == window_) return;
  if (window_ && window_ != this) window_->removeEventFilter(this);
  window_ = w;
  // A grid that is its own window needs no filter, as resizeEvent already lays it out.
  if (window_ && window_ != this) window_->installEventFilter(this);
}

bool LuxGrid::event(QEvent* e) {
  // Either event can mean a different window, so the filter moves before the columns are counted
  // again.
  if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show) {
    watchWindow();
    relayout();
  }
  return QWidget::event(e);
}

bool LuxGrid::eventFilter(QObject* watched, QEvent* e) {
  if (watched == window_ && e->type() == QEvent::Resize) relayout();
  return QWidget::eventFilter(watched, e);
}

LuxGrid* luxGrid(QWidget* context, const QList<QWidget*>& tiles) { return new LuxGrid(tiles, context); }

}  // namespace crm_lux
