// Painted pickers (tab strips, segmented switches, bar charts, step and page dots) pick the item that
// took the press, and only when the release falls on it too: a press dragged to another item, or
// off the widget, picks nothing.
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "core/json.h"
#include "core/ui/anim_driver.h"
#include "screens/admin/user_tiles.h"
#include "screens/audience/writer_sales_bars.h"
#include "screens/community/my_lines_screen.h"
#include "screens/profile/reading_goal.h"
#include "screens/reports/work_report_widgets.h"
#include "screens/review/pricing_screen.h"
#include "screens/sales/centre_dashboard.h"
#include "screens/sales/purchase_cards.h"
#include "screens/sales/sales_chart_card.h"
#include "screens/start/onboarding_widgets.h"
#include "support/test_support.h"
#include "widgets/lux/lux_ui.h"
#include "widgets/review/review_ui.h"
#include "widgets/review/rv_widgets.h"
#include "widgets/studio/studio_kit.h"

namespace painted_picks {

using Picked = std::function<void(int)>;

// One row of the table the test runs through. make builds a widget without a parent that reports
// its picks to the given callback, and at turns an item's index into a point in that widget. The
// press goes to item a and the stray release to item b; b is also the one item that may end up
// picked.
struct PickSite {
  const char* name;
  std::function<QWidget*(Picked)> make;
  QSize size;  // empty: the widget's own
  std::function<QPointF(QWidget*, int)> at;
  // The two must differ and both points must lie inside the widget, which the test asserts before
  // it presses anything.
  int a = 0, b = 1;
};

// W is deduced from the member pointer, and the cast back to it is unchecked, so a row's make must
// build the very class whose method it names here. QRectF takes a QRect or a QRectF, so either
// return type will do.
template <typename W, typename R>
std::function<QPointF(QWidget*, int)> centreOf(R (W::*rectOf)(int) const) {
  return [rectOf](QWidget* w, int i) { return QRectF((static_cast<W*>(w)->*rectOf)(i)).center(); };
}

// The centre of column i of n equal columns.
std::function<QPointF(QWidget*, int)> columnOf(int n) {
  // The width is read when the point is asked for, after the resize: 3 columns over 300 pixels
  // have their centres at 50, 150 and 250.
  return [n](QWidget* w, int i) { return QPointF((i + 0.5) * w->width() / n, w->height() / 2.0); };
}

// An unknown key gives -1, which no row expects, so it shows up as a wrong pick.
int keyIndex(const QStringList& keys, const QString& key) { return int(keys.indexOf(key)); }

// The amounts follow the number: month(2) has a royalty of 200 and 20 paid.
Json month(int n) { return Json{{"month", n}, {"royalty", 100 * n}, {"paid", 10 * n}}; }

// The factories run after this function has returned, so they hold lux by value; a reference to
// the local would dangle.
std::vector<PickSite> sites() {
  const LuxColors lux(true);
  return {
      {"lines tabs",
       [lux](Picked p) { return new LinesTabSwitch(lux, 0, p); },
       {360, 64},
       centreOf(&LinesTabSwitch::segmentRect)},
      {"sales bars",
       [lux](Picked p) {
         // This chart reports an optional index. An empty one is recorded as -1 and not dropped,
         // so a cleared selection counts as a pick too.
         auto* w = new SalesChartBars(lux, {QStringLiteral("ক"), QStringLiteral("খ"), QStringLiteral("গ")},
                                      [p](std::optional<int> sel) { p(sel.value_or(-1)); });
         w->setValues({3, 5, 2});
         return w;
       },
       {300, SalesChartBars::kHeight},
       columnOf(3),
       0,
       2},
      {"sales toggle",
       [lux](Picked p) {
         return new SalesToggle(lux, {QStringLiteral("ক"), QStringLiteral("খ")}, 0, p);
       },
       {},
       centreOf(&SalesToggle::segmentRect)},
      {"purchase sections",
       [lux](Picked p) {
         const QStringList keys = {QStringLiteral("a"), QStringLiteral("b")};
         // The switch reports a key, not an index, so the callback looks the key up in its own
         // copy of the list.
         return new purchase_check::SectionSwitch(
             lux, {{keys[0], QStringLiteral("ক"), {}, 2}, {keys[1], QStringLiteral("খ"), {}, 0}}, keys[0],
             [p, keys](const QString& key) { p(keyIndex(keys, key)); });
       },
       {360, 74},
       centreOf(&purchase_check::SectionSwitch::segmentRect)},
      {"centre views",
       [lux](Picked p) {
         const QStringList keys = {QStringLiteral("verify"), QStringLiteral("dash")};
         return new purchase_check::ViewSwitch(lux, keys[0], 3,
                                               [p, keys](const QString& key) { p(keyIndex(keys, key)); });
       },
       {360, 52},
       centreOf(&purchase_check::ViewSwitch::segmentRect)},
      {"user roles",
       [](Picked p) { return new UserRolePills(p); },
       {},
       centreOf(&UserRolePills::pillRect),
       0,
       2},
      {"week bars",
       [lux](Picked p) {
         QList<reading::Day> days;
         // The two days used differ in their last flag: day 1 is {1, 10, false, false} and day 4
         // is {4, 40, false, true}.
         for (int d = 0; d < 7; ++d) days.append({d, 10 * d, d == 6, d > 2});
         // The -1 matches none of the day indexes 0 to 6.
         return new WeekBars(lux, days, -1, p);
       },
       {340, 160},
       centreOf(&WeekBars::columnBox),
       1,
       4},
      {"pricing tabs",
       [](Picked p) {
         auto* w = new PricingTabBar;
         w->setLabels({QStringLiteral("ক"), QStringLiteral("খ"), QStringLiteral("গ")});
         // The picks come from a signal here, not from a constructor argument; the connection ends
         // when the widget is deleted.
         QObject::connect(w, &PricingTabBar::tapped, p);
         return w;
       },
       {360, 44},
       centreOf(&PricingTabBar::tabRect),
       2,
       0},
      {"work report tabs",
       [](Picked p) {
         auto* w = new WorkReportTabBar({QStringLiteral("ক"), QStringLiteral("খ")}, AppColors(true));
         QObject::connect(w, &WorkReportTabBar::tapped, p);
         return w;
       },
       {360, 46},
       centreOf(&WorkReportTabBar::tabRect)},
      {"writer sales bars",
       [lux](Picked p) {
         // Indexes start at 0, so the expected pick 1 is the record made by month(2).
         return new WriterSalesBars(lux, {month(1), month(2), month(3)}, {}, false, p);
       },
       {300, 160},
       columnOf(3),
       2,
       1},
      {"review segments",
       [](Picked p) {
         return new RvSegmented(RvColors(true), {QStringLiteral("ক"), QStringLiteral("খ")}, 0, p);
       },
       {},
       centreOf(&RvSegmented::segmentRect)},
      {"studio steps",
       [lux](Picked p) {
         // The height of 0 in this row's size makes the test keep the width of 360 and take the
         // height from sizeHint(). The columns' centres are then at 60, 180 and 300.
         return new StudioStepDots(lux, 0, {QStringLiteral("ক"), QStringLiteral("খ"), QStringLiteral("গ")},
                                   p);
       },
       {360, 0},
       columnOf(3),
       0,
       2},
      {"studio segments",
       [lux](Picked p) {
         return new StudioSegmented(lux, {QStringLiteral("ক"), QStringLiteral("খ")}, 0, p);
       },
       {320, 44},
       centreOf(&StudioSegmented::segmentRect)},
      {"onboarding dots",
       [](Picked p) { return new onboarding::PageDots(4, p); },
       {},
       centreOf(&onboarding::PageDots::dotRect),
       0,
       3},
  };
}

class PaintedPicksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Read before the switch is changed, so TearDown can restore what was there and not assume a
    // value.
    animationsWereOff_ = AnimDriver::animationsDisabled();
    AnimDriver::setAnimationsDisabled(true);
  }
  void TearDown() override { AnimDriver::setAnimationsDisabled(animationsWereOff_); }

 private:
  bool animationsWereOff_ = false;
};

// The picks are not cleared between the gestures: the three that must pick nothing come first, and
// the last one must leave exactly one entry.
TEST_F(PaintedPicksTest, AnItemIsPickedOnlyWhenThePressAndTheReleaseFallOnIt) {
  for (const PickSite& site : sites()) {
    SCOPED_TRACE(site.name);
    QList<int> picks;
    // Declared after picks, so the widget is destroyed first and its callback cannot outlive the
    // list it refers to.
    std::unique_ptr<QWidget> w(site.make([&picks](int i) { picks.append(i); }));
    // A default QSize is -1 by -1, so rows with {} skip the resize.
    if (site.size.width() > 0)
      w->resize(site.size.width(), site.size.height() > 0 ? site.size.height() : w->sizeHint().height());
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // Asked for only once the window is up, as the item rects may depend on the final size.
    const QPoint a = site.at(w.get(), site.a).toPoint(), b = site.at(w.get(), site.b).toPoint();
    // Without this, a point off the widget or two equal points would make the drag below prove
    // nothing.
    ASSERT_TRUE(w->rect().contains(a) && w->rect().contains(b) && a != b);

    QTest::mousePress(w.get(), Qt::LeftButton, {}, a);
    QTest::mouseMove(w.get(), b);
    QTest::mouseRelease(w.get(), Qt::LeftButton, {}, b);
    // value(0) gives 0 on an empty list where indexing would be out of range; on failure it prints
    // the first wrong pick.
    EXPECT_TRUE(picks.isEmpty()) << picks.value(0);

    QTest::mousePress(w.get(), Qt::LeftButton, {}, a);
    // The widget's own coordinates start at (0, 0), so this release falls outside it, yet it is
    // still delivered to the widget that took the press.
    QTest::mouseRelease(w.get(), Qt::LeftButton, {}, QPoint(-4, -4));
    EXPECT_TRUE(picks.isEmpty()) << picks.value(0);

    // A right press on B does not arm a left release there.
    QTest::mousePress(w.get(), Qt::RightButton, {}, b);
    QTest::mouseRelease(w.get(), Qt::RightButton, {}, b);
    EXPECT_TRUE(picks.isEmpty()) << picks.value(0);

    QTest::mousePress(w.get(), Qt::LeftButton, {}, b);
    QTest::mouseRelease(w.get(), Qt::LeftButton, {}, b);
    // Comparing the whole list also catches a pick reported twice.
    EXPECT_EQ(picks, QList<int>{site.b});
  }
}

}  // namespace painted_picks
