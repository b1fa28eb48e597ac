#pragma once
// Wrapping grid of fixed-height tiles for the consoles' figure cards.
#include <QPointer>
#include <QWidget>

namespace crm_lux {

class LuxGrid : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTileHeight = 118;  // what LuxStat is laid out for
  static constexpr int kGap = 10;
  static constexpr int kWideWindow = 900;

  explicit LuxGrid(const QList<QWidget*>& tiles, QWidget* parent = nullptr);

  // 4 columns in a window at least 900 wide, else 2: the window decides, not the grid's own area.
  int columnCount() const;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  int heightFor(int columns) const;
  void relayout();
  void watchWindow();

  QList<QPointer<QWidget>> tiles_;
  QPointer<QWidget> window_;
  int lastColumns_ = 0;
};

// The grid of the given tiles, placed in context (its parent).
LuxGrid* luxGrid(QWidget* context, const QList<QWidget*>& tiles);

}  // namespace crm_lux
