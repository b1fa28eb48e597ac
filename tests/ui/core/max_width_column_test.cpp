// The centred column of greatest width, in the fits the pages ask of it: plain, padded with a gap
// under the child, and a child standing at its own height that follows its own growth.
#include <QApplication>
#include <QRect>
#include <QSize>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdlib>
#include <gtest/gtest.h>

#include "core/ui/max_width_column.h"
#include "support/test_support.h"

namespace {

// A child as tall as a fixed area over its width: narrower means taller, like wrapped text.
class AreaChild : public QWidget {
 public:
  int area = 40'000;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override { return w > 0 ? area / w : 0; }
  QSize sizeHint() const override { return {500, heightForWidth(500)}; }
};

}  // namespace

TEST(MaxWidthColumnTest, EachFitPlacesTheChildAndAnswersForItsHeight) {
  struct Case {
    const char* name;
    ColumnFit fit;
    int width, height;
    QRect child;   // where the child stands
    int forWidth;  // the column's height for that width
    int hintWidth;
  };
  const ColumnFit padded{.outer = {16, 0, 16, 14}, .hintFullWidth = true};
  const ColumnFit own{.childHeight = true, .followChild = true};
  const ColumnFit even{.outer = {16, 0, 16, 0}, .evenSides = true, .hintWidth = 820};
  const ColumnFit byRow{.sizedByRow = true};
  const Case cases[] = {
      {"plain, wide", {}, 1000, 300, {100, 0, 800, 300}, 50, 500},
      {"plain, narrow", {}, 400, 300, {0, 0, 400, 300}, 100, 500},
      {"padded, wide", padded, 1000, 300, {100, 0, 800, 286}, 64, 832},
      {"padded, narrow", padded, 400, 300, {16, 0, 368, 286}, 108 + 14, 832},
      {"padded, narrower than the pads", padded, 20, 300, {10, 0, 0, 286}, 14, 832},
      {"own height, wide", own, 1000, 300, {100, 0, 800, 50}, 50, 500},
      {"own height, narrow", own, 500, 300, {0, 0, 500, 80}, 80, 500},
      // The odd pixel goes to the child, so both sides stay alike; the hint is the width asked for.
      {"even sides, wide and odd", even, 1001, 300, {100, 0, 801, 300}, 49, 820},
      {"even sides, narrow", even, 501, 300, {16, 0, 469, 300}, 85, 820},
      // A column the row sizes asks for nothing, so the row's height never follows its child.
      {"sized by the row", byRow, 1000, 300, {100, 0, 800, 300}, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* child = new AreaChild;
    MaxWidthColumn column(child, 800, c.fit);
    column.resize(c.width, c.height);
    column.show();
    QApplication::processEvents();
    EXPECT_EQ(child->geometry(), c.child);
    EXPECT_EQ(column.heightForWidth(c.width), c.forWidth);
    EXPECT_EQ(column.sizeHint().width(), c.hintWidth);
    EXPECT_EQ(column.hasHeightForWidth(), !c.fit.sizedByRow);
  }
}

namespace {
// A child with its own hints: wider than the column's greatest width, and a least height.
class HintedChild : public AreaChild {
 public:
  QSize sizeHint() const override { return {900, 120}; }
  QSize minimumSizeHint() const override { return {300, 24}; }
};
}  // namespace

TEST(MaxWidthColumnTest, AConsoleColumnAnswersWithItsChildsOwnHintsAndCutsATallChild) {
  struct Case {
    const char* name;
    bool ownHeight;
    int width, height;
    QRect child;
  };
  const Case cases[] = {
      {"the page's column, wide", false, 1000, 300, {100, 0, 800, 300}},
      {"the page's column, narrow", false, 500, 300, {0, 0, 500, 300}},
      {"a band at the child's height", true, 1000, 300, {100, 0, 800, 50}},
      // The child would be 100 tall at 400: the column is 60, so it is cut to 60.
      {"a band shorter than its child", true, 400, 60, {0, 0, 400, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* child = new HintedChild;
    MaxWidthColumn column(child, 800, {.childHeight = c.ownHeight, .followChild = true, .childHints = true});
    column.resize(c.width, c.height);
    column.show();
    QApplication::processEvents();
    EXPECT_EQ(child->geometry(), c.child);
    EXPECT_EQ(column.sizeHint(), QSize(800, 120));  // the child's, at most 800 wide
    EXPECT_EQ(column.minimumSizeHint(), QSize(0, 24));
    // Only a column whose child stands at its own height follows the width.
    EXPECT_EQ(column.hasHeightForWidth(), c.ownHeight);
    EXPECT_EQ(column.heightForWidth(400), 100);
  }
}

TEST(MaxWidthColumnTest, AChildSetLaterIsShownAndPlaced) {
  MaxWidthColumn column(nullptr, 800, {.followChild = true, .childHints = true});
  EXPECT_EQ(column.sizeHint(), QSize(0, 0));
  EXPECT_EQ(column.minimumSizeHint(), QSize(0, 0));
  column.resize(1000, 300);
  column.show();
  QApplication::processEvents();

  auto* first = new AreaChild;
  column.setChild(first);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->geometry(), QRect(100, 0, 800, 300));

  // Another child takes the place; the first is its owner's to delete.
  auto* second = new HintedChild;
  column.setChild(second);
  delete first;
  EXPECT_EQ(column.child(), second);
  EXPECT_TRUE(second->isVisible());
  EXPECT_EQ(second->geometry(), QRect(100, 0, 800, 300));
  EXPECT_EQ(column.sizeHint(), QSize(800, 120));
}

TEST(MaxWidthColumnTest, AChildThatGrowsIsPlacedAgainAndTheListAboveHearsOfIt) {
  QWidget list;
  auto* lay = new QVBoxLayout(&list);
  lay->setContentsMargins(0, 0, 0, 0);
  auto* child = new AreaChild;
  auto* column = new MaxWidthColumn(child, 800, {.childHeight = true, .followChild = true});
  lay->addWidget(column);
  lay->addStretch(1);
  list.resize(1000, 600);
  list.show();
  testsupport::settle();
  ASSERT_EQ(child->height(), 50);

  child->area = 80'000;  // a card inside opened
  child->updateGeometry();
  EXPECT_TRUE(testsupport::pumpUntil([&] { return child->height() == 100 && column->height() == 100; }));
  EXPECT_EQ(child->geometry(), QRect(100, 0, 800, 100));
}

TEST(MaxWidthColumnTest, ACentredRowGivesItsChildTheRowUpToTheGreatestWidth) {
  struct Case {
    const char* name;
    int width;
    QMargins margins;
    QRect child;
    RowShare share = {};
  };
  const Case cases[] = {
      {"narrow: the whole row", 500, {}, {0, 0, 500, 200}},
      {"wide: centred at the greatest width", 1200, {}, {200, 0, 800, 200}},
      {"narrow, inside the margins", 500, {16, 8, 16, 12}, {16, 8, 468, 180}},
      {"wide, inside the margins", 1200, {16, 8, 16, 12}, {200, 8, 800, 180}},
      {"weighted sides, narrow: a sliver on both sides", 510, {}, {5, 0, 500, 200}, kSidesShareRoom},
      {"weighted sides, wide: centred at the greatest width", 1200, {}, {200, 0, 800, 200}, kSidesShareRoom},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget holder;
    auto* child = new QWidget;
    centredRow(child, 800, c.margins, {}, &holder, c.share);
    holder.resize(c.width, 200);
    holder.show();
    QApplication::processEvents();
    EXPECT_EQ(child->geometry(), c.child);
  }
}

TEST(MaxWidthColumnTest, SidesThatShareTheRoomTakeALittleOfItEvenBelowTheGreatestWidth) {
  struct Case {
    const char* name;
    int width;
    int least, most;  // the child's width
  };
  const Case cases[] = {
      {"narrow: a few pixels each side", 500, 480, 499},
      {"wide: the greatest width", 1200, 800, 800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget holder;
    auto* child = new QWidget;
    centredRow(child, 800, {}, {}, &holder, kSidesShareRoom);
    holder.resize(c.width, 200);
    holder.show();
    QApplication::processEvents();
    EXPECT_GE(child->width(), c.least);
    EXPECT_LE(child->width(), c.most);
    EXPECT_LE(std::abs(child->x() - (c.width - child->geometry().right() - 1)), 1);  // centred
  }
}
