// The e-mail console's line chart: its scale, label strides, point positions and card placement;
// the pointer selection, the reveal on virtual time, new data without a new reveal, and what it
// paints.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QElapsedTimer>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ctime>

#include "core/bn_text.h"
#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "widgets/gold/format.h"
#include "widgets/mail_console/pu_kit.h"

namespace {

using testsupport::near;
using testsupport::u8;

class PuChart : public ::testing::Test {
 protected:
  void SetUp() override {
    wasDark_ = ThemeNotifier::isDarkMode.value();
    AnimDriver::setAnimationsDisabled(true);
    AnimDriver::setAnimationsDisabled(false);
  }
  void TearDown() override {
    AnimDriver::setAnimationsDisabled(false);
    ThemeNotifier::isDarkMode.set(wasDark_);
  }
  testsupport::Isolation iso_;
  bool wasDark_ = false;
};

// The pointer leaves the chart's window before it closes, so no later window opens under it.
void parkPointer(QWidget* w) { QTest::mouseMove(w, QPoint(-400, -400)); }

QStringList dayKeys(int n) {
  QStringList out;
  for (int i = 0; i < n; ++i) out << QStringLiteral("2025-03-%1").arg(i + 1, 2, 10, QChar(u'0'));
  return out;
}

PuLineChart* makeChart(const QStringList& keys, const QList<QList<double>>& series,
                       const QList<QColor>& colors = {QColor(Qt::red), QColor(Qt::blue)}) {
  auto label = [keys](int i) { return puWhen(Json(keys.value(i).toStdString()), true); };
  return new PuLineChart(keys, series, {u8("অটোমেশন ও যাত্রা"), u8("ক্যাম্পেইন")}, colors, label, label, 190);
}

}  // namespace

TEST(PuChartGeometry, ScaleInFourEvenSteps) {
  struct Case {
    QList<QList<double>> series;
    double step, top;
  };
  const Case cases[] = {
      {{{0, 0, 0}}, 1, 4},           {{{1, 4}, {2}}, 1, 4}, {{{5}}, 2, 8},
      {{{3}, {1000}}, 250, 1000},    {{{1001}}, 251, 1004}, {{}, 1, 4},
      {{{-50, std::nan("")}}, 1, 4},
  };
  for (const Case& c : cases) {
    const PuChartScale s = puChartScale(c.series);
    EXPECT_EQ(s.step, c.step);
    EXPECT_EQ(s.top, c.top);
  }
  // The labels of the largest case, as the painter writes them.
  QStringList labels;
  for (int j = 0; j <= 4; ++j) labels << crm_lux::lxFmt(j * 250.0);
  EXPECT_EQ(labels, QStringList({u8("০"), u8("২৫০"), u8("৫০০"), u8("৭৫০"), u8("১,০০০")}));
}

TEST(PuChartGeometry, LabelStridesPositionsAndCard) {
  EXPECT_EQ(puChartStride(8), 1);
  EXPECT_EQ(puChartStride(9), 2);  // labels at 0, 2, 4, 6, 8
  EXPECT_EQ(puChartStride(30), 6);
  EXPECT_EQ(puChartStride(0), 1);

  EXPECT_EQ(puChartX(0, 1, 500), 34);  // one point stands at the left band
  EXPECT_EQ(puChartX(0, 5, 442), 34);
  EXPECT_EQ(puChartX(4, 5, 442), 434);  // W − 8
  EXPECT_EQ(puChartX(2, 5, 442), 234);
  EXPECT_EQ(puChartY(0, 4, 190), 190 - 22);
  EXPECT_EQ(puChartY(4, 4, 190), 6);

  // Index under the pointer: nearest, clamped; always 0 with one point.
  EXPECT_EQ(puChartIndexAt(-40, 5, 442), 0);
  EXPECT_EQ(puChartIndexAt(1000, 5, 442), 4);
  EXPECT_EQ(puChartIndexAt(83, 5, 442), 0);  // just under half a step
  EXPECT_EQ(puChartIndexAt(84, 5, 442), 1);  // half a step: away from zero
  EXPECT_EQ(puChartIndexAt(300, 1, 442), 0);
  EXPECT_EQ(puChartIndexAt(300, 0, 442), 0);
  EXPECT_EQ(puChartIndexAt(300, 3, 30), 0);  // no room to plot

  // The card stays inside: never past W − 170, never left of 0 on a chart 170 wide or more.
  for (double x : {-20.0, 0.0, 34.0, 200.0, 420.0, 600.0}) {
    const double left = puChartCardLeft(x, 442);
    EXPECT_GE(left, 0) << x;
    EXPECT_LE(left, 442 - 170) << x;
  }
  EXPECT_EQ(puChartCardLeft(100, 442), 110);
  EXPECT_EQ(puChartCardLeft(170, 170), 0);

  EXPECT_EQ(puChartVisible(10, 0), 1);
  EXPECT_EQ(puChartVisible(10, 0.19), 1);
  EXPECT_EQ(puChartVisible(10, 0.55), 5);
  EXPECT_EQ(puChartVisible(10, 1), 10);
  EXPECT_EQ(puChartVisible(0, 1), 0);
}

TEST_F(PuChart, PointerSelectsFollowsAndClears) {
  PuLineChart* chart = makeChart(dayKeys(5), {{1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}});
  chart->resize(442, chart->heightForWidth(442));
  chart->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(chart));
  const QRectF plot = chart->plotRect();
  EXPECT_GT(plot.top(), 0);  // under the legend
  const int y = int(plot.center().y());

  QTest::mousePress(chart, Qt::LeftButton, {}, QPoint(5, y));  // left of the plot
  EXPECT_EQ(chart->selected(), 0);
  QTest::mouseRelease(chart, Qt::LeftButton, {}, QPoint(5, y));
  EXPECT_EQ(chart->selected(), 0);                               // the end of a drag changes nothing
  QTest::mousePress(chart, Qt::LeftButton, {}, QPoint(440, y));  // right of the last point
  EXPECT_EQ(chart->selected(), 4);
  QTest::mouseMove(chart, QPoint(240, y));  // a drag
  EXPECT_EQ(chart->selected(), 2);
  QTest::mouseRelease(chart, Qt::LeftButton, {}, QPoint(240, y));
  QTest::mouseMove(chart, QPoint(140, y));  // hover
  EXPECT_EQ(chart->selected(), 1);

  // The card sits at the top of the plot, right of the point, and inside the widget.
  const QRectF card = chart->cardRect();
  EXPECT_EQ(card.top(), plot.top());
  EXPECT_EQ(card.left(), puChartX(1, 5, 442) + 10);
  QTest::mouseMove(chart, QPoint(438, y));
  EXPECT_EQ(chart->cardRect().left(), 442 - 170);

  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(chart, &leave);
  EXPECT_FALSE(chart->selected());
  EXPECT_TRUE(chart->cardRect().isEmpty());
  parkPointer(chart);
  delete chart;
}

TEST_F(PuChart, RevealRunsOnceAndNewDataDrawAtOnce) {
  ThemeNotifier::isDarkMode.set(true);
  const Pu pu(true);
  // One rising series, flat enough that its line crosses the middle of each segment.
  PuLineChart* chart = makeChart(dayKeys(10), {{10, 10, 10, 10, 10, 10, 10, 10, 10, 10}}, {QColor(Qt::red)});
  chart->resize(470, chart->heightForWidth(470));
  chart->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(chart));
  const QRectF plot = chart->plotRect();
  const double y = plot.top() + puChartY(10, puChartScale({{10}}).top, 190);
  auto redAt = [&](int i) {  // the middle of segment i .. i + 1
    const double x = (puChartX(i, 10, 470) + puChartX(i + 1, 10, 470)) / 2;
    return near(chart->grab().toImage().pixel(int(x), int(y)), QColor(Qt::red), 40);
  };

  // First frame: one point visible, no line at all.
  EXPECT_LT(chart->progress(), 0.1);
  EXPECT_FALSE(redAt(0));
  const QImage first = chart->grab().toImage();
  Clock::advance(150);
  const QImage second = chart->grab().toImage();
  EXPECT_GT(chart->progress(), 0.3);
  EXPECT_LT(chart->progress(), 1.0);
  EXPECT_GT(testsupport::pixelsApart(first, second, 30), 20);  // two frames at two virtual times
  EXPECT_TRUE(redAt(0));
  EXPECT_FALSE(redAt(8));  // the last points are not there yet

  Clock::advance(1000);
  EXPECT_EQ(chart->progress(), 1.0);
  EXPECT_TRUE(redAt(8));
  EXPECT_FALSE(AnimDriver::tickerArmed());  // nothing ticks after the reveal

  // New data: drawn at once, without a new reveal, while the pointer is away.
  chart->setData(dayKeys(10), {{40, 40, 40, 40, 40, 40, 40, 40, 40, 40}}, {u8("ক্যাম্পেইন")},
                 {QColor(Qt::blue)});
  EXPECT_EQ(chart->progress(), 1.0);
  const double y2 = plot.top() + puChartY(40, 40, 190);
  const double x8 = (puChartX(8, 10, 470) + puChartX(9, 10, 470)) / 2;
  EXPECT_TRUE(near(chart->grab().toImage().pixel(int(x8), int(y2)), QColor(Qt::blue), 40));
  parkPointer(chart);
  delete chart;
}

TEST_F(PuChart, EmptyAndRaggedDataAndMissingNames) {
  AnimDriver::setAnimationsDisabled(true);
  ThemeNotifier::isDarkMode.set(false);
  // No points: axes and legend only; a pointer selects nothing that shows.
  PuLineChart* empty = makeChart({}, {{}, {}});
  empty->resize(400, empty->heightForWidth(400));
  empty->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(empty));
  QTest::mouseMove(empty, QPoint(200, int(empty->plotRect().center().y())));
  EXPECT_TRUE(empty->cardRect().isEmpty());
  const QImage e = empty->grab().toImage();
  EXPECT_TRUE(
      near(e.pixel(200, int(empty->plotRect().top() + 6)), Pu(false).grid(), 8));  // the top grid line
  parkPointer(empty);
  delete empty;

  // A series shorter than the points draws what it has; a missing name and colour read as empty
  // and the accent.
  auto* ragged = new PuLineChart(dayKeys(6), {{4, 4, 4, 4, 4, 4}, {4, 4}, {1}}, {u8("এক")}, {QColor(Qt::red)},
                                 {}, {}, 190);
  ragged->resize(400, ragged->heightForWidth(400));
  ragged->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(ragged));
  EXPECT_EQ(ragged->nameOf(1), QString());
  EXPECT_EQ(ragged->colorOf(2), Pu(false).accent());
  QTest::mouseMove(ragged, QPoint(399, int(ragged->plotRect().center().y())));
  EXPECT_EQ(ragged->selected(), 5);
  EXPECT_FALSE(ragged->cardRect().isEmpty());  // rows of short series show a dash
  testsupport::renderToPng(ragged, QStringLiteral("pu_chart_ragged"));
  parkPointer(ragged);
  delete ragged;
}

// Hand-run measure of what a chart costs in real time (not run by default): the reveal and the
// seconds after it, as a share of one core. Run with --gtest_also_run_disabled_tests.
TEST(PuChartCost, DISABLED_RevealInRealTime) {
  ThemeNotifier::isDarkMode.set(true);
  QList<double> a, b;
  QStringList keys = dayKeys(30);
  for (int i = 0; i < 30; ++i) a << 100 + 60 * std::sin(i / 3.0), b << (i % 5) * 40;
  {
    // Fonts and the window system warmed up first: what is measured is the chart.
    std::unique_ptr<PuLineChart> warm(makeChart(keys, {a, b}));
    warm->resize(900, 260);
    warm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(warm.get()));
    QTest::qWait(1200);
  }
  {
    // What a plain window of the same size costs, for comparison.
    QWidget plain;
    plain.resize(900, 260);
    const std::clock_t p0 = std::clock();
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    QTest::qWait(3000);
    std::printf("plain window: %.0f ms of CPU in 3000 ms\n",
                double(std::clock() - p0) * 1000.0 / CLOCKS_PER_SEC);
  }
  PuLineChart* chart = makeChart(keys, {a, b});
  chart->resize(900, chart->heightForWidth(900));
  const std::clock_t c0 = std::clock();
  QElapsedTimer wall;
  wall.start();
  chart->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(chart));
  while (wall.elapsed() < 3000) QTest::qWait(20);
  const double cpuMs = double(std::clock() - c0) * 1000.0 / CLOCKS_PER_SEC;
  std::printf("chart: %.0f ms of CPU in %lld ms (%.1f %% of a core), progress %.2f\n", cpuMs,
              static_cast<long long>(wall.elapsed()), 100.0 * cpuMs / double(wall.elapsed()),
              chart->progress());
  parkPointer(chart);
  delete chart;
}
