// The shared scroll list and swipe pager: lazy items, paging a tall viewport full one page at a time,
// refresh by wheel pull awaiting the page's coroutine, kept offsets, and swipes that snap.
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <map>
#include <vector>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/kept_column.h"
#include "core/ui/scroll_list.h"
#include "core/ui/swipe_pager.h"
#include "support/test_support.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/press_feedback.h"

namespace {

// Lets queued checks and virtual-time delays run.
void pump(qint64 ms) {
  for (qint64 t = 0; t < ms; t += 10) {
    Clock::advance(10);
    testsupport::settle();
  }
}

void wheel(QWidget* w, QPoint angle, QPoint at = {20, 20}) {
  QWheelEvent e(at, w->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                false);
  QApplication::sendEvent(w, &e);
}

// A feed of 60-pixel rows, pages of three, with a pause per request and a count of overlaps.
struct Feed {
  ScrollList* list = nullptr;
  int section = -1;
  int rows = 0;
  int pagesLeft = 0;
  int requests = 0;
  int inFlight = 0;
  int maxInFlight = 0;

  QCoro::Task<bool> next() {
    ++requests;
    maxInFlight = std::max(maxInFlight, ++inFlight);
    co_await Clock::delay(50);
    --inFlight;
    rows += 3;
    list->setCount(section, rows);
    co_return --pagesLeft > 0;
  }
};

class ScrollListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list = new ScrollList;
    list->resize(400, 800);
  }
  void TearDown() override { delete list; }
  testsupport::Isolation iso;
  ScrollList* list = nullptr;
};

// An entry that rises in (its content stands beside the wrapper, see LuxSlot) gets the height of
// what it holds now: content swapped while the list shows, and content swapped while the list is
// covered (the new widgets are laid out only once they show), and the entry under it moves down.
TEST_F(ScrollListTest, ARisingEntryTakesTheHeightOfItsNewContent) {
  struct Case {
    const char* name;
    bool covered;
  };
  for (const Case& c : {Case{"shown", false}, Case{"covered", true}}) {
    SCOPED_TRACE(c.name);
    auto* l = new ScrollList;
    l->resize(400, 800);
    auto* slot = new QWidget;
    auto* slotLay = new QVBoxLayout(slot);
    slotLay->setContentsMargins(0, 0, 0, 0);
    const auto fill = [slotLay](int h) {
      while (QLayoutItem* item = slotLay->takeAt(0)) {
        delete item->widget();
        delete item;
      }
      auto* w = new QWidget;
      w->setFixedHeight(h);
      slotLay->addWidget(w);
    };
    fill(40);
    l->addWidget(new LuxRise(slot, 0));
    auto* below = new QLabel(QStringLiteral("নিচে"));
    below->setFixedHeight(30);
    l->addWidget(below);
    l->show();
    ASSERT_TRUE(testsupport::pumpUntil([&]() { return below->y() == 40; }));
    if (c.covered) l->hide();
    fill(190);
    testsupport::settle();
    if (c.covered) l->show();
    EXPECT_TRUE(testsupport::pumpUntil([&]() { return below->y() == 190; })) << below->y();
    EXPECT_EQ(slot->height(), 190);
    delete l;
  }
}

// A section's widget that tells which sizes it was given and how often its own hint was asked.
class SizeProbe : public QWidget {
 public:
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override { return w / 2; }
  QSize sizeHint() const override {
    ++hints;
    return {120, 60};
  }
  mutable int hints = 0;
  QList<QSize> sizes;

 protected:
  void resizeEvent(QResizeEvent* e) override {
    sizes << e->size();
    QWidget::resizeEvent(e);
  }
};

// A widget added to a shown list is shown at its place: its first size is the one the list gives it,
// never its own hint first (which, for a long column of rows, measures every row once more).
TEST_F(ScrollListTest, AWidgetAddedToAShownListIsShownAtItsPlace) {
  list->show();
  testsupport::settle();
  auto* head = new QLabel(QStringLiteral("শিরোনাম"));
  head->setFixedHeight(40);
  list->addWidget(head);
  auto* probe = new SizeProbe;
  list->addWidget(probe);
  testsupport::settle();
  const int width = list->viewport()->width();
  EXPECT_EQ(probe->geometry(), QRect(0, 40, width, width / 2));
  EXPECT_EQ(probe->hints, 0);
  ASSERT_FALSE(probe->sizes.isEmpty());
  EXPECT_EQ(probe->sizes.first(), QSize(width, width / 2));
}

TEST_F(ScrollListTest, ATallViewportIsFilledOnePageAtATimeAndPagingStopsAtTheEnd) {
  const std::vector<std::pair<int, int>> cases = {
      // pages that exist → pages asked for before the content passes 800 + 300
      {10, 7},
      {4, 4},
  };
  for (const auto& [exist, expected] : cases) {
    SCOPED_TRACE(exist);
    Feed feed;
    feed.list = list;
    feed.pagesLeft = exist;
    list->clear();
    feed.section = list->addRows(
        0, [](int, int) { return 60; }, [](int i) { return new QLabel(QString::number(i)); });
    list->setPaging(300, [&feed]() { return feed.next(); });
    list->setHasMore(true);
    list->show();
    pump(1500);
    EXPECT_EQ(feed.requests, expected);
    EXPECT_EQ(feed.maxInFlight, 1);
    EXPECT_FALSE(list->isLoadingMore());
    if (exist > expected) {
      // Scrolling towards the end asks for the next page.
      list->setOffset(list->contentHeight() - 800);
      pump(400);
      // The page at the end, and one more: 180 new pixels still leave the end within 300.
      EXPECT_EQ(feed.requests, expected + 2);
      EXPECT_EQ(feed.maxInFlight, 1);
    }
    list->setPaging(0, {});
  }
}

TEST_F(ScrollListTest, GridCellsAreMadeLazilyWithTheirGeometryFromTheCallback) {
  int made = 0;
  const int section = list->addGrid(
      300,
      [](int w) {
        GridGeometry g;
        g.columns = w >= 300 ? 4 : 2;
        g.cellHeight = 100;
        g.rowGap = 10;
        g.columnGap = 8;
        g.margins = QMargins(16, 6, 16, 24);
        return g;
      },
      [&made](int) {
        ++made;
        return new QWidget;
      });
  list->show();
  testsupport::settle();
  EXPECT_GT(made, 0);
  EXPECT_LT(made, 100);  // 75 rows exist; only those near the viewport are made
  const QRect fifth = list->itemRect(section, 5);
  const double cell = (list->viewport()->width() - 32 - 3 * 8) / 4.0;
  EXPECT_EQ(fifth.topLeft(), QPoint(int(std::lround(16 + cell + 8)), 6 + 110));  // row 1, column 1 of 4
  EXPECT_EQ(list->itemWidget(section, 5)->geometry(), fifth);
  EXPECT_EQ(list->contentHeight(), 6 + 75 * 100 + 74 * 10 + 24);
  EXPECT_EQ(list->itemWidget(section, 200), nullptr);
  list->setOffset(20 * 110);
  testsupport::settle();
  EXPECT_NE(list->itemWidget(section, 80), nullptr);
}

TEST_F(ScrollListTest, RemakeRebuildsOnlyLaterItemsAndTruncateKeepsEarlierSections) {
  auto* head = new QLabel(QStringLiteral("head"));
  list->addWidget(head);
  QStringList kinds = {"a", "a", "spin", "spin"};
  const int grid = list->addGrid(
      4,
      [](int) {
        GridGeometry g;
        g.columns = 2;
        g.cellHeight = 50;
        return g;
      },
      [&kinds](int i) {
        auto* l = new QLabel(kinds.value(i));
        return l;
      });
  list->addWidget(new QLabel(QStringLiteral("foot")));
  list->show();
  testsupport::settle();
  QPointer<QWidget> first = list->itemWidget(grid, 0);
  QPointer<QWidget> spinner = list->itemWidget(grid, 2);
  ASSERT_TRUE(first && spinner);
  // The spinner cells become entries: cells from 2 on are made anew, the first ones stay.
  kinds = {"a", "a", "b", "b", "spin", "spin"};
  list->setCount(grid, 6);
  list->remake(grid, 2);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(list->itemWidget(grid, 0), first.data());
  EXPECT_FALSE(spinner);
  EXPECT_EQ(qobject_cast<QLabel*>(list->itemWidget(grid, 2))->text(), QStringLiteral("b"));
  EXPECT_EQ(qobject_cast<QLabel*>(list->itemWidget(grid, 5))->text(), QStringLiteral("spin"));
  // Truncating drops the footer and the grid; the head stays where it was.
  QPointer<QWidget> cell = list->itemWidget(grid, 0);
  list->truncate(1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(list->sectionCount(), 1);
  EXPECT_FALSE(cell);
  EXPECT_TRUE(head->isVisible());
  list->truncate(5);  // beyond the end: nothing happens
  EXPECT_EQ(list->sectionCount(), 1);
}

TEST_F(ScrollListTest, TheOffsetIsKeptPerKeyAcrossRebuilds) {
  auto* store = new ScrollOffsetStore(list);
  auto fill = [this](int n) {
    list->clear();
    list->addRows(
        n, [](int, int) { return 50; }, [](int) { return new QWidget; });
  };
  list->setStorage(store, QStringLiteral("a"));
  fill(100);
  list->show();
  list->setOffset(1200);
  EXPECT_EQ(store->offset(QStringLiteral("a")), 1200);
  fill(3);  // a short loading state clamps the offset without forgetting it
  EXPECT_EQ(list->offset(), 0);
  fill(100);
  EXPECT_EQ(list->offset(), 1200);
  list->setStorage(store, QStringLiteral("b"));
  EXPECT_EQ(store->offset(QStringLiteral("a")), 1200);
}

// A page that makes its list anew swaps it in: the old one leaves the tree at once (a search by name
// finds only the new one), the new one opens where the old one stood, and a first list opens at the top.
TEST(SwapScrollList, TheFreshListTakesThePlaceAndTheOffsetAtOnce) {
  testsupport::Isolation iso;
  QWidget page;
  page.resize(400, 600);
  auto* lay = new QVBoxLayout(&page);
  auto* header = new QLabel(QStringLiteral("header"));
  lay->addWidget(header);
  const auto tall = []() {
    auto* list = new ScrollList;
    list->setObjectName(QStringLiteral("pageList"));
    list->addRows(
        100, [](int, int) { return 50; }, [](int) { return new QWidget; });
    return list;
  };
  QPointer<ScrollList> held;
  ScrollList* first = swapScrollList(lay, held, tall(), 1);
  EXPECT_EQ(held, first);
  page.show();
  testsupport::settle();
  EXPECT_EQ(first->offset(), 0);
  first->setOffset(900);

  QPointer<ScrollList> old(first);
  ScrollList* second = swapScrollList(lay, held, tall(), 1);
  EXPECT_EQ(held, second);
  EXPECT_EQ(page.findChildren<ScrollList*>(QStringLiteral("pageList")).size(), 1)
      << "the old list still findable";
  EXPECT_EQ(page.findChild<ScrollList*>(QStringLiteral("pageList")), second);
  ASSERT_TRUE(old) << "deleted only after the turn";
  EXPECT_EQ(lay->indexOf(old.data()), -1);
  EXPECT_EQ(lay->indexOf(second), 1);
  EXPECT_EQ(lay->stretch(1), 1);
  testsupport::settle();
  EXPECT_EQ(second->offset(), 900);
  testsupport::settleAndReap();
  EXPECT_FALSE(old);
}

// A reload, a save reply or a theme change clears the list and fills it again in the same turn: the
// list stays where it was, as far as the new content reaches; only a page that says so goes up.
TEST_F(ScrollListTest, AClearAndRefillInOneTurnKeepsThePlaceClampedToTheNewContent) {
  struct Case {
    const char* name;
    int rowsAfter;
    bool toTop;        // the page asks for the top (a new search)
    bool turnBetween;  // the refill comes only after the turn ended (a reply awaited with nothing shown)
    int expected;      // -1: the end of the new content
  };
  const std::vector<Case> cases = {
      {"the same content", 100, false, false, 1200},
      {"one more page of content", 120, false, false, 1200},
      {"fewer rows: clamped to the end", 30, false, false, -1},
      {"a new search goes to the top", 100, true, false, 0},
      {"a refill after the turn finds the place gone", 100, false, true, 0},
  };
  list->show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int made = 0;
    auto fill = [this, &made](int rows) {
      list->addWidget(new QLabel(QStringLiteral("head")));
      list->addRows(
          rows, [](int, int) { return 50; },
          [&made](int i) {
            ++made;
            return new QLabel(QString::number(i));
          });
    };
    list->clear();
    testsupport::settle();
    fill(100);
    list->setOffset(1200);
    testsupport::settle();
    ASSERT_EQ(list->offset(), 1200);
    std::vector<int> moves;
    auto conn = QObject::connect(list, &ScrollList::offsetChanged, [&moves](int y) { moves.push_back(y); });
    list->clear();
    EXPECT_TRUE(list->isHoldingOffset() || c.turnBetween);
    if (c.toTop) list->setOffset(0);
    if (c.turnBetween) testsupport::settle();
    made = 0;
    fill(c.rowsAfter);
    testsupport::settle();
    QObject::disconnect(conn);
    EXPECT_FALSE(list->isHoldingOffset());
    const int expected = c.expected >= 0 ? c.expected : list->contentHeight() - list->viewport()->height();
    ASSERT_GT(expected, c.expected >= 0 ? -1 : 0);
    EXPECT_EQ(list->offset(), expected);
    // Rows are made where the list stands, not from the top.
    if (expected > ScrollList::kOverscan + 100) {
      EXPECT_EQ(list->itemWidget(1, 0), nullptr);
    }
    EXPECT_NE(list->itemWidget(1, std::min(c.rowsAfter - 1, expected / 50)), nullptr);
    EXPECT_LT(made, 40);
    // Only a real move is told, once.
    if (expected == 1200) {
      EXPECT_TRUE(moves.empty());
    } else if (!c.turnBetween) {
      EXPECT_EQ(moves, std::vector<int>{expected});
    }
  }
}

// A change that grows a section through nested layouts (each level asks the next in a later posted
// event, after the paint a text change already asked for) is laid out before the window paints: one
// paint shows the section grown and the one under it moved, and leaves the section above alone.
TEST_F(ScrollListTest, ASectionGrownThroughNestedLayoutsIsLaidOutBeforeTheOnePaint) {
  struct Case {
    const char* name;
    int grow;  // pixels the innermost box grows by (0: only a text changes)
  };
  for (const Case& c : {Case{"grows", 120}, Case{"shrinks", -30}, Case{"only a text", 0}}) {
    SCOPED_TRACE(c.name);
    // Content taller than the viewport: each change of its height resizes the content.
    auto* l = new ScrollList;
    l->resize(400, 200);
    auto* top = new QLabel(QStringLiteral("top"));
    top->setFixedHeight(20);
    l->addWidget(top);
    // Three widgets deep, each with a layout of its own.
    auto* section = new QWidget;
    auto* middle = new QWidget;
    auto* inner = new QWidget;
    auto* box = new QWidget;
    box->setFixedHeight(80);
    auto* text = new QLabel(QStringLiteral("before"));
    (new QVBoxLayout(inner))->addWidget(text);
    inner->layout()->addWidget(box);
    (new QVBoxLayout(middle))->addWidget(inner);
    (new QVBoxLayout(section))->addWidget(middle);
    l->addWidget(section);
    auto* below = new QLabel(QStringLiteral("below"));
    below->setFixedHeight(80);
    l->addWidget(below);
    l->show();
    testsupport::settle();
    const int belowAt = below->y();

    // The window's paints, and where the section under stood each time the changed text painted.
    struct Paints : QObject {
      QWidget* window = nullptr;
      QWidget* text = nullptr;
      QWidget* below = nullptr;
      int requests = 0;
      std::vector<int> belowAt;
      bool eventFilter(QObject* o, QEvent* e) override {
        if (o == window && e->type() == QEvent::UpdateRequest) ++requests;
        if (o == text && e->type() == QEvent::Paint) belowAt.push_back(below->y());
        return false;
      }
    } paints;
    paints.window = l->window();
    paints.text = text;
    paints.below = below;
    l->window()->installEventFilter(&paints);
    text->installEventFilter(&paints);
    testsupport::PaintCounter topPaints;
    top->installEventFilter(&topPaints);

    text->setText(QStringLiteral("after"));
    if (c.grow != 0) box->setFixedHeight(80 + c.grow);
    testsupport::settle();

    EXPECT_EQ(paints.requests, 1);
    EXPECT_EQ(paints.belowAt, std::vector<int>{belowAt + c.grow});
    EXPECT_EQ(topPaints.paints, 0);
    EXPECT_EQ(below->y(), belowAt + c.grow);
    l->window()->removeEventFilter(&paints);
    delete l;
  }
}

TEST_F(ScrollListTest, AWheelPullPastTheTopAwaitsTheRefreshWithTheSpinner) {
  int started = 0;
  bool finished = false;
  list->setOnRefresh([&]() -> QCoro::Task<> {
    ++started;
    co_await Clock::delay(1000);
    finished = true;
  });
  list->addRows(
      2, [](int, int) { return 40; }, [](int) { return new QWidget; });  // short content
  list->show();
  testsupport::settle();
  wheel(list->viewport(), {0, 120});  // one notch: 60 pixels of pull, not enough
  EXPECT_EQ(started, 0);
  EXPECT_NEAR(list->pull(), 60, 0.5);
  EXPECT_TRUE(list->spinner()->isVisible());
  pump(500);  // a pause forgets the pull
  EXPECT_EQ(list->pull(), 0);
  EXPECT_FALSE(list->spinner()->isVisible());

  wheel(list->viewport(), {0, 120});
  wheel(list->viewport(), {0, 120});
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(list->isRefreshing());
  EXPECT_TRUE(list->spinner()->isSpinning());
  wheel(list->viewport(), {0, 240});  // no second refresh while one runs
  EXPECT_EQ(started, 1);
  // The spinner turns: two frames at two virtual times differ.
  pump(100);
  const double a1 = list->spinner()->angle();
  const QImage f1 = list->spinner()->grab().toImage();
  pump(250);
  EXPECT_NE(a1, list->spinner()->angle());
  EXPECT_NE(f1, list->spinner()->grab().toImage());
  pump(500);
  EXPECT_TRUE(list->isRefreshing());  // still awaiting the page
  pump(300);
  EXPECT_TRUE(finished);
  EXPECT_FALSE(list->isRefreshing());
  EXPECT_FALSE(list->spinner()->isVisible());
  // The button and F5 start one too.
  list->setRefreshButtonVisible(true);
  QWidget* button = list->refreshButton();
  ASSERT_TRUE(button && button->isVisible());
  EXPECT_GT(button->x(), list->viewport()->width() / 2);
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  EXPECT_EQ(started, 2);
  pump(1100);
  QTest::keyClick(list, Qt::Key_F5);
  EXPECT_EQ(started, 3);
}

TEST_F(ScrollListTest, ClosedWhileRefreshingTouchesNothingAfterwards) {
  bool finished = false;
  list->setOnRefresh([&]() -> QCoro::Task<> {
    co_await Clock::delay(300);
    finished = true;
  });
  list->show();
  list->refresh();
  delete list;
  list = nullptr;
  pump(400);
  EXPECT_TRUE(finished);
}

// ---- pager --------------------------------------------------------------------------------------

// A kept row of a height of its own, which it may change while shown.
class KeptRow : public QWidget {
 public:
  explicit KeptRow(int h) : h_(h) {}
  void setRowHeight(int h) {
    h_ = h;
    updateGeometry();
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int) const override { return h_; }

 private:
  int h_;
};

// A long kept column answers as a straight sum over its rows after every change: the room it takes,
// where each shown row stands, which rows are shown (those in the viewport's reach, made) and the
// scroll place. The rows are told one height and take another once made, so a row made near the
// viewport moves every row under it.
TEST_F(ScrollListTest, AKeptColumnAnswersAsAStraightSumAfterEveryChange) {
  auto* column = new KeptColumn(list);
  std::map<const KeptColumn::Item*, int> told;
  int next = 0;
  const auto lazy = [&](int at) {
    const int n = next++;
    const int t = 20 + (n * 7) % 40;
    KeptColumn::Item* item = column->insertLazy(
        at, [n, t]() { return new KeptRow(t + (n % 5 == 0 ? 15 : 0)); }, [t](int) { return t; });
    told[item] = t;
    return item;
  };
  for (int i = 0; i < 2000; ++i) lazy(column->count());
  column->changed();
  list->addWidget(column);
  list->show();
  const auto total = [&]() {
    int y = 0;
    for (int p = 0; p < column->count(); ++p) {
      KeptColumn::Item* item = column->item(p);
      if (!column->isIn(item)) continue;
      QWidget* made = KeptColumn::widgetOf(item);
      y += made ? made->heightForWidth(column->width()) : told.at(item);
    }
    return y;
  };
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return column->height() == total(); }));
  list->setOffset(30000);
  const int place = 30000;
  // The rows shown are those a straight walk finds within the reach, each at its straight top.
  const auto expectStraight = [&](const char* step) {
    SCOPED_TRACE(step);
    ASSERT_TRUE(testsupport::pumpUntil([&]() { return column->height() == total(); }))
        << column->height() << " against " << total();
    EXPECT_EQ(list->offset(), place);
    const int w = column->width();
    EXPECT_EQ(column->heightForWidth(w), total());
    const int top = list->offset() - ScrollList::kOverscan;
    const int bottom = top + list->viewport()->height() + 2 * ScrollList::kOverscan;
    int y = 0, shown = 0;
    for (int p = 0; p < column->count(); ++p) {
      KeptColumn::Item* item = column->item(p);
      QWidget* made = KeptColumn::widgetOf(item);
      const bool in = column->isIn(item);
      const int h = !in ? 0 : made ? made->heightForWidth(w) : told.at(item);
      const bool near = in && y + h > top && y <= bottom;
      if (near) {
        ++shown;
        ASSERT_TRUE(made) << p;
        EXPECT_FALSE(made->isHidden()) << p;
        EXPECT_EQ(made->geometry(), QRect(0, y, w, h)) << p;
      } else if (made) {
        EXPECT_TRUE(made->isHidden()) << p;
      }
      y += h;
    }
    EXPECT_GT(shown, 10);
  };
  expectStraight("scrolled to the middle");
  const auto firstShown = [&]() {
    for (int p = 0; p < column->count(); ++p)
      if (QWidget* w = KeptColumn::widgetOf(column->item(p)); w && !w->isHidden()) return p;
    return -1;
  };
  const auto drop = [&](std::vector<int> positions) {
    std::vector<KeptColumn::Item*> order;
    for (int p = 0; p < column->count(); ++p)
      if (std::find(positions.begin(), positions.end(), p) == positions.end())
        order.push_back(column->item(p));
    column->retain(order);
    column->changed();
  };
  const struct {
    const char* name;
    std::function<void()> change;
  } steps[] = {
      {"a row inserted at the top",
       [&]() {
         lazy(0);
         column->changed();
       }},
      {"a row inserted above the shown ones",
       [&]() {
         lazy(firstShown() - 3);
         column->changed();
       }},
      {"a row inserted among the shown ones",
       [&]() {
         lazy(firstShown() + 4);
         column->changed();
       }},
      {"a made row inserted among the shown ones",
       [&]() {
         column->insert(firstShown() + 2, new KeptRow(77));
         column->changed();
       }},
      {"rows removed at the top, above and among the shown ones",
       [&]() {
         drop({0, 1, firstShown() - 1, firstShown() + 3});
       }},
      {"a shown row grows",
       [&]() {
         static_cast<KeptRow*>(KeptColumn::widgetOf(column->item(firstShown() + 5)))->setRowHeight(140);
       }},
      {"a shown row shrinks",
       [&]() {
         static_cast<KeptRow*>(KeptColumn::widgetOf(column->item(firstShown() + 1)))->setRowHeight(8);
       }},
      {"every third row left out",
       [&]() {
         for (int p = 0; p < column->count(); p += 3) column->setIn(column->item(p), false);
         column->changed();
       }},
      {"a row above let back in",
       [&]() {
         column->setIn(column->item(firstShown() - 2 - (firstShown() - 2) % 3), true);
         column->changed();
       }},
      {"every row let back in",
       [&]() {
         for (int p = 0; p < column->count(); ++p) column->setIn(column->item(p), true);
         column->changed();
       }},
      {"the last row removed", [&]() { drop({column->count() - 1}); }},
  };
  for (const auto& step : steps) {
    step.change();
    expectStraight(step.name);
  }
  // Scrolled on through rows never made, and back.
  list->setOffset(place + 1500);
  testsupport::settle();
  list->setOffset(place);
  expectStraight("scrolled away and back");
}

class SwipePagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pager = new SwipePager;
    pager->resize(400, 300);
    for (int i = 0; i < 3; ++i) {
      auto* tile = new QWidget;
      taps.push_back(0);
      auto* press = new PressFeedback(
          tile, [this, i]() { ++taps[size_t(i)]; }, Qt::white);
      auto* page = new QWidget;
      press->setParent(page);
      press->setGeometry(50, 50, 300, 200);
      presses.push_back(press);
      pager->addPage(page);
    }
    pager->show();
    testsupport::settle();
  }
  void TearDown() override { delete pager; }
  QWidget* layer(int i) const { return presses[size_t(i)]->layer(); }

  testsupport::Isolation iso;
  SwipePager* pager = nullptr;
  std::vector<PressFeedback*> presses;
  std::vector<int> taps;
};

TEST_F(SwipePagerTest, ADragFollowsThePointerThenSnapsWithAnAnimation) {
  QTest::mousePress(layer(0), Qt::LeftButton, {}, QPoint(150, 100));
  EXPECT_TRUE(presses[0]->isPressed());
  QTest::mouseMove(layer(0), QPoint(110, 102));
  QTest::mouseMove(layer(0), QPoint(60, 100));  // the layer moved with its page: 130 pixels in all
  EXPECT_TRUE(pager->isDragging());
  EXPECT_NEAR(pager->position(), 130.0 / 400, 1e-9);
  EXPECT_FALSE(presses[0]->isPressed());  // the card's tap was cancelled
  QTest::mouseRelease(layer(0), Qt::LeftButton, {}, QPoint(60, 100));
  EXPECT_EQ(pager->currentIndex(), 1);
  pump(60);
  const double mid = pager->position();
  EXPECT_GT(mid, 0.325);
  EXPECT_LT(mid, 1.0);
  pump(400);
  EXPECT_EQ(pager->position(), 1.0);
  EXPECT_EQ(taps[0], 0);
}

TEST_F(SwipePagerTest, AShortDragFallsBackAndAPlainClickTaps) {
  QTest::mousePress(layer(0), Qt::LeftButton, {}, QPoint(150, 100));
  QTest::mouseMove(layer(0), QPoint(120, 100));
  QTest::mouseRelease(layer(0), Qt::LeftButton, {}, QPoint(120, 100));
  pump(400);
  EXPECT_EQ(pager->position(), 0.0);
  EXPECT_EQ(pager->currentIndex(), 0);
  QTest::mouseClick(layer(0), Qt::LeftButton, {}, QPoint(150, 100));
  EXPECT_EQ(taps[0], 1);
}

TEST_F(SwipePagerTest, SidewaysWheelAndAnimateToMoveThePositionContinuously) {
  std::vector<double> seen;
  QObject::connect(pager, &SwipePager::positionChanged, [&seen](double p) { seen.push_back(p); });
  wheel(pager, {-120, 0});  // a tilt to the right: the next page
  EXPECT_EQ(pager->currentIndex(), 1);
  pump(400);
  EXPECT_EQ(pager->position(), 1.0);
  pager->animateTo(2);
  pump(100);
  EXPECT_GT(pager->position(), 1.0);
  EXPECT_LT(pager->position(), 2.0);
  pump(400);
  EXPECT_EQ(pager->position(), 2.0);
  EXPECT_GT(seen.size(), 6u);  // many steps in between, not a jump
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  // Vertical turns are not the pager's.
  wheel(pager, {0, -120});
  pump(400);
  EXPECT_EQ(pager->position(), 2.0);
}

TEST(PressFeedbackTest, PressedChildShowsAtEightyTwoPercentOverItsBackdrop) {
  testsupport::Isolation iso;
  auto* tile = new QWidget;
  tile->setAutoFillBackground(true);
  QPalette pal = tile->palette();
  pal.setColor(QPalette::Window, Qt::black);
  tile->setPalette(pal);
  int taps = 0;
  PressFeedback press(
      tile, [&taps]() { ++taps; }, Qt::white);
  press.resize(100, 60);
  press.show();
  testsupport::settle();
  QTest::mousePress(press.layer(), Qt::LeftButton, {}, QPoint(50, 30));
  pump(60);
  EXPECT_GT(press.opacity(), PressFeedback::kPressedOpacity);
  EXPECT_LT(press.opacity(), 1.0);
  pump(100);
  EXPECT_DOUBLE_EQ(press.opacity(), PressFeedback::kPressedOpacity);
  const QColor c = press.grab().toImage().pixelColor(50, 30);
  EXPECT_NEAR(c.red(), 255 * 0.18, 3);  // black at 0.82 over white
  // Released outside: cancelled, no tap.
  QTest::mouseRelease(press.layer(), Qt::LeftButton, {}, QPoint(500, 30));
  pump(200);
  EXPECT_EQ(taps, 0);
  EXPECT_DOUBLE_EQ(press.opacity(), 1.0);
}

// A wrapped child keeps its own size limits in a layout: a card of fixed height whose content asks
// for less is not cut, one whose content asks for more does not grow, a fixed width holds.
TEST(PressFeedbackTest, TheChildsOwnSizeLimitsHoldInALayout) {
  testsupport::Isolation iso;
  const struct {
    const char* name;
    int fixedHeight;  // 0: none
    int maxHeight;    // 0: none
    int fixedWidth;   // 0: none
    int contentHeight;
    int wantHeight;
    int wantWidth;  // 0: the column's width
  } cases[] = {
      {"fixed above its content", 124, 0, 0, 90, 124, 0},
      {"fixed below its content", 60, 0, 0, 90, 60, 0},
      {"capped", 0, 70, 0, 90, 70, 0},
      {"fixed width", 0, 0, 150, 40, 40, 150},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget column;
    column.resize(400, 600);
    auto* v = new QVBoxLayout(&column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto* card = new QWidget;
    auto* inner = new QVBoxLayout(card);
    inner->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    content->setMinimumHeight(c.contentHeight);
    inner->addWidget(content);
    if (c.fixedHeight) card->setFixedHeight(c.fixedHeight);
    if (c.maxHeight) card->setMaximumHeight(c.maxHeight);
    if (c.fixedWidth) card->setFixedWidth(c.fixedWidth);
    auto* press = new PressFeedback(card, {}, Qt::white);
    v->addWidget(press, 0, Qt::AlignLeft);
    v->addStretch(1);
    column.show();
    testsupport::settle();
    EXPECT_EQ(press->height(), c.wantHeight);
    EXPECT_EQ(card->height(), c.wantHeight);
    if (c.wantWidth) {
      EXPECT_EQ(press->width(), c.wantWidth);
    }
  }
}

}  // namespace
