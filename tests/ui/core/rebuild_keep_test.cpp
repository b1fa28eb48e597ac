// A page's own scroll area kept where the person left it across a rebuild of its content.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "core/ui/layouts.h"
#include "core/ui/rebuild_keep.h"
#include "support/test_support.h"

namespace {

// A column of 40-pixel boxes, as a page's form builds its body.
QWidget* column(int boxes) {
  auto* body = new QWidget;
  auto* col = new QVBoxLayout(body);
  col->setSpacing(0);
  col->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < boxes; ++i) {
    auto* box = new QLabel(QString::number(i));
    box->setFixedHeight(40);
    col->addWidget(box);
  }
  return body;
}

// Refills the body's own layout (the page keeps its content widget and rebuilds inside it).
void refill(QWidget* body, int boxes) {
  clearLayout(body->layout());
  for (int i = 0; i < boxes; ++i) {
    auto* box = new QLabel(QString::number(i));
    box->setFixedHeight(40);
    body->layout()->addWidget(box);
  }
}

}  // namespace

TEST(ScrollPlace, ARebuiltBodyKeepsItsPlaceClampedAndTheHoldEndsWhenLaidOut) {
  struct Case {
    const char* name;
    int boxesAfter;
    bool newWidget;  // the page sets a new content widget instead of refilling the old one
    int expected;    // -1: the end of the new content
  };
  const std::vector<Case> cases = {
      {"the same body refilled", 60, false, 1000},
      {"a new body of the same length", 60, true, 1000},
      {"a longer body", 90, true, 1000},
      {"a shorter body: clamped to its end", 30, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QScrollArea area;
    area.setWidgetResizable(true);
    area.setFrameShape(QFrame::NoFrame);
    area.resize(300, 400);
    area.setWidget(column(60));
    area.show();
    testsupport::settle();
    area.verticalScrollBar()->setValue(1000);
    ASSERT_EQ(area.verticalScrollBar()->value(), 1000);

    keepScrollPlace(&area);
    if (c.newWidget)
      area.setWidget(column(c.boxesAfter));
    else
      refill(area.widget(), c.boxesAfter);
    EXPECT_EQ(heldScrollPlace(&area), 1000);
    testsupport::settleAndReap();
    EXPECT_EQ(heldScrollPlace(&area), -1);  // laid out: the hold is over
    const int expected = c.expected >= 0 ? c.expected : c.boxesAfter * 40 - area.viewport()->height();
    EXPECT_EQ(area.verticalScrollBar()->value(), expected);
    // Without the hold the same rebuild loses the place (what the helper is for).
    area.verticalScrollBar()->setValue(expected);
    area.setWidget(column(c.boxesAfter));
    testsupport::settleAndReap();
    EXPECT_EQ(area.verticalScrollBar()->value(), 0);
  }
}

TEST(ScrollPlace, ScrollingByThePersonEndsTheHoldAndACarriedOffsetLandsOnANewArea) {
  QWidget page;
  auto* lay = new QVBoxLayout(&page);
  auto* area = new QScrollArea;
  area->setWidgetResizable(true);
  area->setWidget(column(60));
  lay->addWidget(area);
  page.resize(300, 400);
  page.show();
  testsupport::settle();
  area->verticalScrollBar()->setValue(900);
  keepScrollPlace(area);
  // A wheel turn before the new content is laid out: the person's move stands.
  QWheelEvent wheel(QPointF(50, 50), area->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(area->viewport(), &wheel);
  const int moved = area->verticalScrollBar()->value();
  EXPECT_GT(moved, 900);
  EXPECT_EQ(heldScrollPlace(area), -1);
  refill(area->widget(), 60);
  testsupport::settleAndReap();
  EXPECT_EQ(area->verticalScrollBar()->value(), moved);

  // A rebuild that replaces the scroll area itself carries the old one's offset over.
  const int was = area->verticalScrollBar()->value();
  retireWidget(area);
  auto* again = new QScrollArea;
  again->setWidgetResizable(true);
  again->setWidget(column(60));
  holdScrollPlace(again, was);
  lay->addWidget(again);
  testsupport::settleAndReap();
  EXPECT_EQ(again->verticalScrollBar()->value(), was);
}

// An input moved from the old content into the new one keeps the focus and its caret, says nothing
// of the move, and its hiding does not throw the scroll area to the next input in the chain.
TEST(KeptFocus, AMovedInputGetsTheFocusBackWithItsCaretAndTheAreaStays) {
  struct Case {
    const char* name;
    bool keep;
  };
  for (const Case& c : {Case{"kept", true}, Case{"not kept", false}}) {
    SCOPED_TRACE(c.name);
    QScrollArea area;
    area.setWidgetResizable(true);
    area.resize(300, 400);
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    auto* input = new QLineEdit(QStringLiteral("১২৩৪৫"));
    int finished = 0;
    QObject::connect(input, &QLineEdit::editingFinished, [&finished]() { ++finished; });
    auto fill = [col, input]() {
      for (int i = 0; i < 30; ++i) col->addWidget(new QLineEdit(QString::number(i)));
      col->addWidget(input);
    };
    fill();
    area.setWidget(body);
    area.show();
    QApplication::setActiveWindow(&area);
    testsupport::settle();
    input->setFocus();
    input->setCursorPosition(2);
    area.ensureWidgetVisible(input);
    const int at = area.verticalScrollBar()->value();
    ASSERT_GT(at, 0);
    ASSERT_EQ(area.focusWidget(), input);

    // The rebuild: the input is parked, the rest made anew, the input put back at its place.
    keepScrollPlace(&area);
    if (c.keep) keepFocus(input);
    input->hide();
    input->setParent(&area);
    clearLayout(col);
    fill();
    input->show();
    testsupport::settleAndReap();
    EXPECT_EQ(input->cursorPosition(), 2);
    EXPECT_EQ(area.verticalScrollBar()->value(), at);
    if (c.keep) {
      EXPECT_EQ(area.focusWidget(), input);
      EXPECT_EQ(finished, 0);
    } else {
      EXPECT_NE(area.focusWidget(), input);
    }
  }
}
