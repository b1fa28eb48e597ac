#pragma once
// A column that centres its child at a greatest width.
#include <QMargins>
#include <Qt>
#include <QPointer>
#include <QSizePolicy>
#include <QWidget>

class QHBoxLayout;

// How a column sits in the list or layout that holds it. Left alone, every field keeps the plain
// column: the child as tall as the column, its own width as the hint.
struct ColumnFit {
  // Kept around the child: side padding once the width runs short, a gap above or under it.
  QMargins outer{};
  QSizePolicy policy{QSizePolicy::Preferred, QSizePolicy::Preferred};
  bool translucent = false;
  // The size hint is the greatest width (with the padding), not the child's own width.
  bool hintFullWidth = false;
  // The child stands at the height it asks for at its width, not at the column's height.
  bool childHeight = false;
  // A change of the child's size (a card opening) reaches the list above and places it again.
  bool followChild = false;
  // The smallest width is the child's own smallest (up to the greatest width), the smallest height 0.
  bool childMinimumWidth = false;
  // Both sides keep the same whole pixels; an odd pixel left over goes to the child.
  bool evenSides = false;
  // The size hint is this width and the height at it (0: as hintFullWidth says).
  int hintWidth = 0;
  // The column asks for nothing (no hint, no height for its width): the row that holds it sizes it.
  bool sizedByRow = false;
  // The hints are the child's own: its size hint at most the greatest width wide, its smallest
  // height at no width. The column has a height for its width only when the child stands at its own
  // height and has one; a child taller than the column is cut to it.
  bool childHints = false;
};

// Holds one child centred at most maxWidth wide (none while the child is null).
class MaxWidthColumn : public QWidget {
  Q_OBJECT
 public:
  MaxWidthColumn(QWidget* child, int maxWidth, ColumnFit fit = {}, QWidget* parent = nullptr);
  QWidget* child() const { return child_; }
  // Holds and shows another child; the one before is left to its owner.
  void setChild(QWidget* child);
  bool hasHeightForWidth() const override;
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent*) override { place(); }
  bool event(QEvent* e) override;

 private:
  int childWidth(int w) const;
  int childHeightAt(int cw) const;
  void place();
  QPointer<QWidget> child_;
  int maxWidth_;
  ColumnFit fit_;
};

// How a centred row shares out its room between the child and the two stretches beside it.
struct RowShare {
  int side = 0;   // each stretch's share: 0, the child takes all the room up to its greatest width
  int child = 1;  // the child's share
};
// The sides take a little of the room even below the greatest width (1 each to the child's 100), as
// the review pages' bodies and dock and the admin lists' headers are laid out.
inline constexpr RowShare kSidesShareRoom{1, 100};

// The layout form of the column, for a page body its own layouts size: the child takes the row's
// width up to maxWidth, centred between two stretches. The row is made on `holder` when one is
// given; its spacing is left as the layouts above set it.
QHBoxLayout* centredRow(QWidget* child, int maxWidth, QMargins margins = {}, Qt::Alignment align = {},
                        QWidget* holder = nullptr, RowShare share = {});
