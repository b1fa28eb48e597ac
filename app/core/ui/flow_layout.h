#pragma once
// The wrapping row: children left to right, wrapping onto new lines when the width runs out, so a
// chip, a tag or a counter is always shown whole.
#include <QLayout>
#include <QList>

class QWidget;

// A child wider than a line takes the line's width and the height it needs there. `align` places
// each line across (left, centre or right) and each child down its line (top, centre or bottom).
// Hidden children take no room.
class FlowLayout : public QLayout {
 public:
  explicit FlowLayout(QWidget* parent = nullptr, int hGap = 8, int vGap = 8,
                      Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop);
  ~FlowLayout() override;
  void addItem(QLayoutItem* item) override;
  int count() const override { return int(items_.size()); }
  QLayoutItem* itemAt(int i) const override { return items_.value(i); }
  QLayoutItem* takeAt(int i) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& r) override;
  // Removes every child, deleting the widgets later.
  void clearItems();
  // The number of lines at a width (0 when nothing is shown).
  int lineCount(int width) const;

 private:
  int place(const QRect& r, bool apply, int* lines = nullptr) const;
  QList<QLayoutItem*> items_;
  int hGap_, vGap_;
  Qt::Alignment align_;
};

// A widget whose children (in order) sit in a FlowLayout.
QWidget* flowRow(const QList<QWidget*>& children, int hGap = 8, int vGap = 8,
                 Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop);
