// A wheel turn that nothing under the pointer takes is sent again at the centre of the window.
#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "core/ui/navigator.h"
#include "core/ui/page.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/wheel_forward.h"

namespace {

// Counts the wheel events a widget receives.
class WheelCounter : public QObject {
 public:
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Wheel) ++count;
    return false;
  }
};

class WheelForwardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.resize(1800, 900);
    app.show();
  }

  // A page that scrolls, holding a list that scrolls on its own near its top.
  void openScrollingPage() {
    auto* page = new Page;
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(0, 0, 0, 0);
    scroll = new QScrollArea;
    auto* content = new QWidget;
    content->setMinimumHeight(4000);
    auto* contentLay = new QVBoxLayout(content);
    list = new QListWidget;
    for (int i = 0; i < 200; ++i) list->addItem(QStringLiteral("সারি %1").arg(i));
    list->setFixedHeight(200);
    contentLay->addWidget(list);
    contentLay->addStretch(1);
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    lay->addWidget(scroll);
    app.navigator()->replaceAll(page, Navigator::Transition::None);
    QCoreApplication::processEvents();
  }

  // Delivers a turn as the window system does: to the deepest widget at the point, spontaneous,
  // so that an ignored turn travels up through the parents.
  void turnAt(QPoint inWindow, int dy = -120) {
    QWidget* target = app.childAt(inWindow);
    if (!target) target = &app;
    QWheelEvent ev(target->mapFrom(&app, QPointF(inWindow)), app.mapToGlobal(QPointF(inWindow)), QPoint(),
                   QPoint(0, dy), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&ev);
    qApp->notify(target, &ev);
    QCoreApplication::processEvents();
  }
  WheelForward* forward() const { return app.findChild<WheelForward*>(); }

  VellumoApp app;
  QScrollArea* scroll = nullptr;
  QListWidget* list = nullptr;
};

TEST_F(WheelForwardTest, ATurnOverTheMarginScrollsTheCentredPage) {
  openScrollingPage();
  ASSERT_TRUE(forward());
  ASSERT_EQ(scroll->verticalScrollBar()->value(), 0);
  turnAt(QPoint(40, 600));  // left margin: the column starts at 200
  EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
  EXPECT_EQ(list->verticalScrollBar()->value(), 0);
  EXPECT_FALSE(forward()->isForwarding());

  const int after = scroll->verticalScrollBar()->value();
  turnAt(QPoint(1760, 600));  // right margin
  EXPECT_GT(scroll->verticalScrollBar()->value(), after);
}

TEST_F(WheelForwardTest, ATurnOverAnInnerListScrollsOnlyTheList) {
  openScrollingPage();
  const QPoint overList = list->mapTo(&app, list->rect().center());
  turnAt(overList);
  EXPECT_GT(list->verticalScrollBar()->value(), 0);
  EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
}

// Two panes side by side, the page's centre over the left one: a turn over the right pane at its
// end is not sent to the centre, so the left pane stays where it is.
TEST_F(WheelForwardTest, ATurnThatAPaneAtItsEndLetGoScrollsNoOtherPane) {
  auto* page = new Page;
  auto* row = new QHBoxLayout(page);
  row->setContentsMargins(0, 0, 0, 0);
  QScrollArea* panes[2];
  for (QScrollArea*& pane : panes) {
    pane = new QScrollArea;
    auto* content = new QWidget;
    content->setMinimumHeight(3000);
    pane->setWidget(content);
    pane->setWidgetResizable(true);
  }
  row->addWidget(panes[0], 3);
  row->addWidget(panes[1], 1);
  app.navigator()->replaceAll(page, Navigator::Transition::None);
  QCoreApplication::processEvents();
  QScrollBar* right = panes[1]->verticalScrollBar();
  right->setValue(right->maximum());
  const QPoint overRight = panes[1]->mapTo(&app, panes[1]->rect().center());
  ASSERT_GT(overRight.x(), app.width() / 2);
  turnAt(overRight, -120);  // further down: the right pane cannot follow
  EXPECT_EQ(right->value(), right->maximum());
  EXPECT_EQ(panes[0]->verticalScrollBar()->value(), 0);
  turnAt(overRight, 120);  // back up: the right pane itself
  EXPECT_LT(right->value(), right->maximum());
  EXPECT_EQ(panes[0]->verticalScrollBar()->value(), 0);
}

TEST_F(WheelForwardTest, ATurnThatFindsNothingAtTheCentreIsDroppedAfterOneForward) {
  auto* page = new Page;
  app.navigator()->replaceAll(page, Navigator::Transition::None);
  QCoreApplication::processEvents();
  WheelCounter onPage, onWrapper;
  page->installEventFilter(&onPage);
  forward()->installEventFilter(&onWrapper);

  turnAt(QPoint(40, 500));  // margin: the page sees only the forwarded turn
  EXPECT_EQ(onPage.count, 1);
  EXPECT_EQ(onWrapper.count, 1);

  onPage.count = onWrapper.count = 0;
  turnAt(QPoint(900, 500));  // over the page itself: its own turn, then one forward
  EXPECT_EQ(onPage.count, 2);
  EXPECT_EQ(onWrapper.count, 1);
  EXPECT_FALSE(forward()->isForwarding());
}

TEST_F(WheelForwardTest, AHiddenWrapperForwardsNothing) {
  openScrollingPage();
  WheelForward* w = forward();
  QWheelEvent ev(QPointF(40, 600), QPointF(40, 600), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                 Qt::NoScrollPhase, false);
  app.hide();
  QCoreApplication::sendEvent(w, &ev);
  EXPECT_FALSE(ev.isAccepted());
  EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
}

}  // namespace
