// The wrapping row: where children go at a width, the height it asks for, a child wider than a line,
// hidden children and the alignment of lines and of children on a line.
#include <gtest/gtest.h>

#include <QWidget>

#include "core/ui/flow_layout.h"

namespace {

// A child of a fixed preferred size.
class Box : public QWidget {
 public:
  Box(int w, int h) : hint_(w, h) {}
  QSize sizeHint() const override { return hint_; }
  QSize minimumSizeHint() const override { return {0, hint_.height()}; }

 private:
  QSize hint_;
};

struct Placed {
  QWidget* row;
  QList<Box*> boxes;
};

Placed rowOf(const QList<QSize>& sizes, Qt::Alignment align, int width) {
  Placed p{new QWidget, {}};
  auto* flow = new FlowLayout(p.row, 10, 6, align);
  for (const QSize& s : sizes) {
    auto* b = new Box(s.width(), s.height());
    flow->addWidget(b);
    p.boxes << b;
  }
  p.row->resize(width, flow->heightForWidth(width));
  flow->setGeometry(p.row->rect());
  return p;
}

TEST(FlowLayout, ChildrenWrapAndLinesAlign) {
  const struct {
    const char* name;
    int width;
    Qt::Alignment align;
    QList<QRect> want;
    int height;
  } cases[] = {
      {"all on one line",
       400,
       Qt::AlignLeft | Qt::AlignTop,
       {QRect(0, 0, 100, 20), QRect(110, 0, 80, 30), QRect(200, 0, 60, 20)},
       30},
      {"the third wraps",
       250,
       Qt::AlignLeft | Qt::AlignTop,
       {QRect(0, 0, 100, 20), QRect(110, 0, 80, 30), QRect(0, 36, 60, 20)},
       56},
      {"children centred down their line",
       250,
       Qt::AlignLeft | Qt::AlignVCenter,
       {QRect(0, 5, 100, 20), QRect(110, 0, 80, 30), QRect(0, 36, 60, 20)},
       56},
      {"lines centred across",
       250,
       Qt::AlignHCenter | Qt::AlignTop,
       {QRect(30, 0, 100, 20), QRect(140, 0, 80, 30), QRect(95, 36, 60, 20)},
       56},
      {"lines to the right",
       250,
       Qt::AlignRight | Qt::AlignBottom,
       {QRect(60, 10, 100, 20), QRect(170, 0, 80, 30), QRect(190, 36, 60, 20)},
       56},
      {"one child a line",
       100,
       Qt::AlignLeft | Qt::AlignTop,
       {QRect(0, 0, 100, 20), QRect(0, 26, 80, 30), QRect(0, 62, 60, 20)},
       82},
  };
  for (const auto& c : cases) {
    const Placed p = rowOf({QSize(100, 20), QSize(80, 30), QSize(60, 20)}, c.align, c.width);
    for (int i = 0; i < p.boxes.size(); ++i)
      EXPECT_EQ(p.boxes[i]->geometry(), c.want[i]) << c.name << " " << i;
    EXPECT_EQ(p.row->layout()->heightForWidth(c.width), c.height) << c.name;
    delete p.row;
  }
}

TEST(FlowLayout, AWideChildTakesTheLineAndHiddenOnesNoRoom) {
  const Placed p = rowOf({QSize(300, 20), QSize(50, 20), QSize(40, 20)}, Qt::AlignLeft | Qt::AlignTop, 200);
  EXPECT_EQ(p.boxes[0]->geometry(), QRect(0, 0, 200, 20));
  EXPECT_EQ(p.boxes[1]->geometry(), QRect(0, 26, 50, 20));
  auto* flow = static_cast<FlowLayout*>(p.row->layout());
  EXPECT_EQ(flow->lineCount(200), 2);
  // Hidden, a child leaves no gap: the next one takes its place.
  p.row->show();
  p.boxes[1]->hide();
  flow->setGeometry(p.row->rect());
  EXPECT_EQ(p.boxes[2]->geometry(), QRect(0, 26, 40, 20));
  // It asks for everything on one line, and no less than its widest child.
  EXPECT_EQ(flow->sizeHint(), QSize(300 + 10 + 40, 20));
  EXPECT_EQ(flow->minimumSize().width(), 0);
  EXPECT_EQ(flow->heightForWidth(1000), 20);
  delete p.row;
  // Nothing shown: no height.
  QWidget empty;
  FlowLayout none(&empty);
  EXPECT_EQ(none.heightForWidth(300), 0);
  EXPECT_EQ(none.lineCount(300), 0);
}

}  // namespace
