// The gold kit's column chart and heat map: axis steps, selection by tap, bad and short data, the
// strip and note texts, and the cells' shares and colours.
#include <gtest/gtest.h>

#include <QDate>
#include <QImage>
#include <QTest>

#include "core/bn_text.h"
#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/paint.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "widgets/gold/gold_kit.h"

namespace crm_lux {

namespace {

using testsupport::near;
using testsupport::over;

using testsupport::u8;

// Gives n consecutive ISO dates. From the default 1 March 2024, index i is day i + 1 of March up
// to index 30; index 31 is 1 April, so index 45 is 15 April.
QStringList days(int n, QDate first = QDate(2024, 3, 1)) {
  QStringList out;
  for (int i = 0; i < n; ++i) out << first.addDays(i).toString("yyyy-MM-dd");
  return out;
}

// Drops the series index it is handed, so these tests print each series in the same number style.
QString fmt(int, double v) { return lxFmt(v); }

// Shown columns and the indices that carry an axis text.
QList<int> labelled(const LuxColumns& c) {
  QList<int> out;
  for (int i = 0; i < c.columnCount(); ++i)
    if (!c.axisText(i).isEmpty()) out << i;
  return out;
}

class CrmLuxColumns : public ::testing::Test {
 protected:
  // Going off and on again leaves animations enabled when a test body starts, whatever the test
  // before it left behind. A test that wants final frames has to turn them off itself, before the
  // chart is shown.
  void SetUp() override {
    AnimDriver::setAnimationsDisabled(true);
    AnimDriver::setAnimationsDisabled(false);
  }
  testsupport::Isolation iso_;
};

// A chart laid out at a width, shown, with every tween at rest.
LuxColumns* shown(LuxColumns* c, int width = 400) {
  // No layout manages the chart, so the height it wants for this width is applied by hand. The
  // tweens rest only if the caller has turned animations off; StripGrowsOver220Ms leaves them on
  // and moves the clock instead.
  c->resize(width, c->heightForWidth(width));
  c->show();
  return c;
}

// Takes the column's middle x at a fixed y of 40, which lies inside the 150 px column area. The
// rectangle is read at call time, so the chart must already have its width.
QPoint inColumn(const LuxColumns& c, int i) { return QPoint(int(c.columnRect(i).center().x()), 40); }

}  // namespace

// ---- columns ----

TEST_F(CrmLuxColumns, NoLabelsShowsTheEmptyState) {
  AnimDriver::setAnimationsDisabled(true);
  // The labels alone decide how many columns there are: with none, the chart counts as empty
  // although a series with two values is given.
  LuxColumns c({}, {{1, 2}}, {Qt::red}, {"a"}, fmt);
  shown(&c);
  EXPECT_TRUE(c.showsEmpty());
  auto* empty = c.findChild<LuxEmpty*>();
  // Stops the test here if the child is missing, since the next lines dereference it.
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->isVisible());
  EXPECT_EQ(empty->text(), u8("তথ্য নেই"));
  // A tap on nothing selects nothing.
  QTest::mouseClick(&c, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_FALSE(c.selected());

  LuxColumns one({"2024-03-15"}, {{5}}, {Qt::red}, {"a"}, fmt);
  shown(&one, 300);
  EXPECT_FALSE(one.showsEmpty());
  EXPECT_FALSE(one.findChild<LuxEmpty*>()->isVisible());
  // One column takes the whole width but for 1.4 px on either side: 1.4 + 297.2 + 1.4 = 300.
  EXPECT_EQ(one.columnRect(0), QRectF(1.4, 0, 297.2, 150));
  EXPECT_EQ(one.axisText(0), u8("১৫"));
}

TEST_F(CrmLuxColumns, AxisStepsBy14And15And63Columns) {
  // Each pair sits on either side of a limit: up to 14 columns every one has a text, up to 31
  // every fifth, up to 62 every tenth, and from 63 every fifteenth.
  EXPECT_EQ(LuxColumns::axisStepFor(14), 1);
  EXPECT_EQ(LuxColumns::axisStepFor(15), 5);
  EXPECT_EQ(LuxColumns::axisStepFor(31), 5);
  EXPECT_EQ(LuxColumns::axisStepFor(32), 10);
  EXPECT_EQ(LuxColumns::axisStepFor(62), 10);
  EXPECT_EQ(LuxColumns::axisStepFor(63), 15);

  // Labels without any series are enough for axis texts, and the texts can be read without showing
  // the chart.
  LuxColumns c14(days(14), {}, {}, {}, fmt);
  EXPECT_EQ(labelled(c14).size(), 14);
  LuxColumns c15(days(15), {}, {}, {}, fmt);
  // The last column gets a text even when it is off the step: 14 is no multiple of 5. In the same
  // way 62 follows 60 in the 63-column case below.
  EXPECT_EQ(labelled(c15), QList<int>({0, 5, 10, 14}));
  EXPECT_EQ(c15.axisText(14), u8("১৫"));  // the day of the month
  LuxColumns c63(days(63), {}, {}, {}, fmt);
  EXPECT_EQ(labelled(c63), QList<int>({0, 15, 30, 45, 60, 62}));
  EXPECT_EQ(c63.axisText(30), u8("৩১"));  // 31 March
  EXPECT_EQ(c63.axisText(45), u8("১৫"));  // 15 April

  // Months put the month number under the column; short labels their index; a given axis
  // label wins.
  LuxColumns months({"2023-11", "2023-12", "2024-01"}, {}, {}, {}, fmt);
  EXPECT_TRUE(months.isMonths());
  EXPECT_EQ(months.axisText(1), u8("১২"));
  EXPECT_EQ(months.axisText(2), u8("১"));
  LuxColumns shortLabels({"a", "b", "2024-13-xx"}, {}, {}, {}, fmt);
  EXPECT_FALSE(shortLabels.isMonths());
  EXPECT_EQ(shortLabels.axisText(1), u8("১"));
  EXPECT_EQ(shortLabels.axisText(2), u8("০"));  // "xx" is no number
  LuxColumns given(days(3), {}, {}, {}, fmt, [](int i) { return QString("d%1").arg(i); });
  EXPECT_EQ(given.axisText(2), "d2");
}

TEST_F(CrmLuxColumns, TapSelectsAndASecondTapClears) {
  AnimDriver::setAnimationsDisabled(true);
  LuxColumns c(days(10), {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {10, 0, 0, 0, 0, 0, 0, 0, 0, 20}},
               {Qt::red, Qt::blue}, {u8("পড়া"), u8("কেনা")}, fmt);
  shown(&c);
  // Kept to compare with heightForWidth later. The test never resizes the chart after a tap, so
  // height() would not show the room the strip asks for.
  const int bare = c.height();
  QTest::mouseClick(&c, Qt::LeftButton, {}, inColumn(c, 3));
  ASSERT_EQ(c.selected(), 3);
  // Index 3 is 4 March; the first series holds 4 there and the second 0. A value of 0 is still
  // listed.
  EXPECT_EQ(c.stripText(), u8("৪ মার্চ ২০২৪:  পড়া ৪  ·  কেনা ০"));
  EXPECT_GT(c.heightForWidth(400), bare);
  // Another column moves the strip; the same column again clears it.
  QTest::mouseClick(&c, Qt::LeftButton, {}, inColumn(c, 9));
  EXPECT_EQ(c.selected(), 9);
  EXPECT_EQ(c.stripText(), u8("১০ মার্চ ২০২৪:  পড়া ১০  ·  কেনা ২০"));
  QTest::mouseClick(&c, Qt::LeftButton, {}, inColumn(c, 9));
  EXPECT_FALSE(c.selected());
  EXPECT_EQ(c.stripText(), "");
  EXPECT_EQ(c.heightForWidth(400), bare);
  // Below the column area a tap does nothing.
  QTest::mouseClick(&c, Qt::LeftButton, {}, QPoint(100, int(c.areaHeight()) + 4));
  EXPECT_FALSE(c.selected());

  // Two series: each against its own largest value, and the note about it.
  EXPECT_DOUBLE_EQ(c.barRect(0, 9).height(), c.barRect(1, 9).height());
  // Index 9 holds the top of both series, 10 of 10 and 20 of 20, so those bars are equally tall.
  // The second series has 10 of 20 at index 0, hence half.
  EXPECT_DOUBLE_EQ(c.barRect(1, 0).height(), c.barRect(1, 9).height() / 2);
  EXPECT_FALSE(c.noteText().isEmpty());
  // Bars of equal height can stand for different values here, so each legend entry carries the top
  // its series is measured against.
  EXPECT_EQ(c.legendTexts(), QStringList({u8("পড়া · সর্বোচ্চ ১০"), u8("কেনা · সর্বোচ্চ ২০")}));
}

TEST_F(CrmLuxColumns, StripGrowsOver220Ms) {
  LuxColumns c(days(5), {{1, 2, 3, 4, 5}}, {Qt::red}, {"a"}, fmt);
  shown(&c);
  // Lets the draw-in finish first, so that the strip is the only thing still to move when the
  // heights are compared.
  Clock::advance(1200);  // drawn in
  const int bare = c.heightForWidth(400);
  QTest::mouseClick(&c, Qt::LeftButton, {}, inColumn(c, 1));
  // 100 ms falls inside the 220 ms run, so the height must lie between bare and full. The next 200
  // ms bring the total to 300 ms, past its end.
  Clock::advance(100);
  const int mid = c.heightForWidth(400);
  Clock::advance(200);
  const int full = c.heightForWidth(400);
  EXPECT_GT(mid, bare);
  EXPECT_LT(mid, full);
  QTest::mouseClick(&c, Qt::LeftButton, {}, inColumn(c, 1));
  // Closing is animated too, and has to end on exactly the height from before the tap.
  Clock::advance(300);
  EXPECT_EQ(c.heightForWidth(400), bare);
}

TEST_F(CrmLuxColumns, MonthsShowTheLabelInTheStripAndTipLabelWins) {
  AnimDriver::setAnimationsDisabled(true);
  LuxColumns months({"2024-01", "2024-02"}, {{3, 4}}, {Qt::red}, {u8("আয়")}, fmt);
  shown(&months);
  QTest::mouseClick(&months, Qt::LeftButton, {}, inColumn(months, 1));
  // A month label goes into the strip as it was given, Latin digits included, whereas a day label
  // is written out as a date. The value still passes through the formatter.
  EXPECT_EQ(months.stripText(), u8("2024-02:  আয় ৪"));
  EXPECT_TRUE(months.noteText().isEmpty());  // one series: no note

  LuxColumns tipped(days(2), {{3, 4}}, {Qt::red}, {u8("আয়")}, fmt, {},
                    [](int i) { return QString("T%1").arg(i); });
  shown(&tipped);
  QTest::mouseClick(&tipped, Qt::LeftButton, {}, inColumn(tipped, 0));
  // The tip function gets the column index and its text replaces the written date. The empty
  // argument before it is the axis function, which stays unset.
  EXPECT_EQ(tipped.stripText(), u8("T0:  আয় ৩"));
}

TEST_F(CrmLuxColumns, ShortAndBadSeriesAndStaleSelectionStayInRange) {
  AnimDriver::setAnimationsDisabled(true);
  // A series shorter than the labels, one of zeros and below, a value that is no number; fewer
  // colours and names than series.
  LuxColumns c(days(6), {{5, 6}, {0, -3, 0, 0, 0, 0}, {1, std::nan(""), 3, 4, 5, 6}}, {Qt::red}, {u8("ক")},
               fmt);
  shown(&c);
  // valueAt answers 0 for an index past the end of a series, for a value that is not a number and
  // for a series that does not exist, so callers need no range check of their own.
  EXPECT_EQ(c.valueAt(0, 5), 0);
  EXPECT_EQ(c.valueAt(2, 1), 0);
  EXPECT_EQ(c.valueAt(7, 0), 0);
  // The largest of 0 and -3 is 0. Dividing by that top would have no meaning, so the bars of such
  // a series must come out with no height.
  EXPECT_EQ(c.topOf(1), 0);
  EXPECT_EQ(c.barRect(0, 5).height(), 0);                                   // past its end: no bar
  for (int i = 0; i < 6; ++i) EXPECT_EQ(c.barRect(1, i).height(), 0) << i;  // top 0: no bars at all
  EXPECT_EQ(c.legendTexts()[1], u8(" · সর্বোচ্চ ০"));                         // no name; formatter of 0
  QTest::mouseClick(&c, Qt::LeftButton, {}, inColumn(c, 5));
  ASSERT_EQ(c.selected(), 5);
  // Column 5 is past the end of the first series, so it reads 0; the second holds 0 and the third
  // 6. The two series without a name keep their place with an empty name.
  EXPECT_EQ(c.stripText(), u8("৬ মার্চ ২০২৪:  ক ০  ·   ০  ·   ৬"));
  c.grab();  // paints every series without reading past an end

  // New data that still has the column keeps the selection; data without it drops it.
  c.setData(days(8), {{1, 2, 3, 4, 5, 6, 7, 8}}, {Qt::red}, {u8("ক")});
  EXPECT_EQ(c.selected(), 5);
  c.setData(days(3), {{1, 2, 3}}, {Qt::red}, {u8("ক")});
  EXPECT_FALSE(c.selected());
  EXPECT_EQ(c.stripText(), "");
  c.grab();
  c.setData({}, {}, {}, {});
  EXPECT_TRUE(c.showsEmpty());
  c.grab();
}

TEST_F(CrmLuxColumns, RendersInBothLooks) {
  AnimDriver::setAnimationsDisabled(true);
  for (bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    const Lux lux(dark);
    QWidget host;
    host.setAutoFillBackground(true);
    QPalette pal = host.palette();
    pal.setColor(QPalette::Window, lux.bg());
    host.setPalette(pal);
    // The values run from 2 to 20 twice, so columns 9 and 19 share the top of 20 and column 9 has
    // a full-height bar.
    auto* c =
        new LuxColumns(days(20), {{2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20}},
                       {lux.blue()}, {u8("পড়া")}, fmt, {}, {}, 150, &host);
    c->setGeometry(0, 0, 400, c->heightForWidth(400));
    host.resize(400, c->height());
    host.show();
    QTest::mouseClick(c, Qt::LeftButton, {}, inColumn(*c, 9));
    // The tap added the strip, so chart and host both take the new height before the frame is
    // grabbed; at the old height the strip would have no room.
    c->setGeometry(0, 0, 400, c->heightForWidth(400));
    host.resize(400, c->height());
    const QImage img = host.grab().toImage();
    testsupport::renderToPng(&host, dark ? "crm_lux_columns_dark" : "crm_lux_columns_light");
    // The tallest bar is the series colour at its top; the selected column is tinted with gold.
    const QRectF bar = c->barRect(0, 9);
    // The chart sits at (0, 0) in its host, so its rectangles can be used directly as pixel
    // positions in the image.
    EXPECT_DOUBLE_EQ(bar.top(), 0);
    EXPECT_TRUE(near(img.pixel(int(bar.center().x()), 2), lux.blue(), 24));
    QColor tint = lux.gold();
    tint.setAlpha(26);
    // In the 4 pixels between the bars and the axis text the tint shows alone.
    const int gapY = int(c->areaHeight() - LuxColumns::kLabelBox - 2);
    EXPECT_TRUE(near(img.pixel(int(c->columnRect(9).center().x()), gapY), over(tint, lux.bg()), 6));
    // The neighbouring column must match the page colour exactly, which shows that the tint ends
    // at the selected column.
    EXPECT_TRUE(near(img.pixel(int(c->columnRect(8).center().x()), gapY), lux.bg(), 0));
  }
}

// ---- heat map ----

namespace {

// Builds the full table of 7 days by 24 hours, with the day as the outer index. Day 0 is Sunday,
// as the note texts further down show.
Json grid(const std::function<int(int, int)>& f) {
  Json rows = Json::array();
  for (int d = 0; d < 7; ++d) {
    Json row = Json::array();
    for (int h = 0; h < 24; ++h) row.push_back(f(d, h));
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

TEST_F(CrmLuxColumns, HeatmapCellsReadLooseCounts) {
  const Json counts = Json::parse(R"([
    [1, "2", " 3 ", "4.5", null, true, [7], -2],
    "not a row",
    {"0": 9},
    [],
    [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 41]
  ])");
  // Whole numbers count, also as text with spaces around them. The fraction in text, null, true
  // and the list read as 0, while a negative number is passed on unchanged.
  const qint64 want[] = {1, 2, 3, 0, 0, 0, 0, -2};
  for (int h = 0; h < 8; ++h) EXPECT_EQ(LuxHeatmap::cellOf(counts, 0, h), want[h]) << h;
  EXPECT_EQ(LuxHeatmap::cellOf(counts, 0, 8), 0);  // past the row's end
  EXPECT_EQ(LuxHeatmap::cellOf(counts, 1, 0), 0);  // not a list
  EXPECT_EQ(LuxHeatmap::cellOf(counts, 2, 0), 0);  // a map
  EXPECT_EQ(LuxHeatmap::cellOf(counts, 6, 0), 0);  // a missing row
  EXPECT_EQ(LuxHeatmap::cellOf(counts, 4, 23), 41);
  EXPECT_EQ(LuxHeatmap::cellOf(Json("x"), 0, 0), 0);
  LuxHeatmap map(counts);
  EXPECT_EQ(map.top(), 41);
  LuxHeatmap none(Json::object());
  // Without any counts the top is 1 and not 0, so a cell's share can still be worked out by
  // division.
  EXPECT_EQ(none.top(), 1);
}

TEST_F(CrmLuxColumns, HeatmapAllZeroAndASingleMaximum) {
  AnimDriver::setAnimationsDisabled(true);
  for (bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    const Lux lux(dark);
    EXPECT_EQ(LuxHeatmap::cellColor(0, lux), withAlphaPct(lux.line(), 35));
    // The empty colour covers more than exactly 0: a share as small as 0.001 still gets it.
    EXPECT_EQ(LuxHeatmap::cellColor(0.001, lux), withAlphaPct(lux.line(), 35));
    EXPECT_EQ(LuxHeatmap::cellColor(1, lux), lux.gold());
    // Filled cells run from gold at 18 % to full gold, with the share itself as the mixing factor.
    EXPECT_EQ(LuxHeatmap::cellColor(0.5, lux), lerpColor(withAlphaPct(lux.gold(), 18), lux.gold(), 0.5));

    QWidget host;
    host.setAutoFillBackground(true);
    QPalette pal = host.palette();
    pal.setColor(QPalette::Window, lux.bg());
    host.setPalette(pal);
    auto* zeros = new LuxHeatmap(grid([](int, int) { return 0; }), &host);
    auto* single = new LuxHeatmap(grid([](int d, int h) { return d == 2 && h == 14 ? 5 : 0; }), &host);
    zeros->setGeometry(0, 0, 514, zeros->heightForWidth(514));
    single->setGeometry(0, zeros->height() + 10, 514, single->heightForWidth(514));
    // QRect::bottom() is the last row inside the rectangle, so the height needed is one more.
    host.resize(514, single->geometry().bottom() + 1);
    host.show();
    const QImage img = host.grab().toImage();
    testsupport::renderToPng(&host, dark ? "crm_lux_heatmap_dark" : "crm_lux_heatmap_light");
    const QColor empty = over(withAlphaPct(lux.line(), 35), lux.bg());
    for (int d = 0; d < 7; ++d)
      for (int h = 0; h < 24; h += 5) {
        EXPECT_EQ(zeros->shownShare(d, h), 0.0);
        EXPECT_TRUE(near(img.pixel(zeros->cellRect(d, h).center().toPoint()), empty, 2)) << d << "," << h;
      }
    EXPECT_EQ(single->shownShare(2, 14), 1.0);
    // cellRect is in the map's own coordinates. This map lies below the other one, so its position
    // is added to reach the host's pixels; the upper map at (0, 0) needs no shift.
    EXPECT_TRUE(near(img.pixel(single->cellRect(2, 14).center().toPoint() + single->pos()), lux.gold(), 2));
    EXPECT_TRUE(near(img.pixel(single->cellRect(2, 13).center().toPoint() + single->pos()), empty, 2));
  }
}

TEST_F(CrmLuxColumns, HeatmapFillsInAWave) {
  // With equal counts each cell heads for a share of 1, so the shown share is also that cell's
  // progress.
  LuxHeatmap map(grid([](int, int) { return 10; }));
  map.resize(514, map.heightForWidth(514));
  EXPECT_EQ(map.shownShare(0, 0), 0.0);  // nothing runs before it is shown
  map.show();
  Clock::advance(500);
  EXPECT_NEAR(map.shownShare(0, 0), 1.0, 0.04);
  // The last cell fills evenly over 1168 ms, so after 500 ms it stands near 0.43. The tolerance of
  // 0.04 is about 47 ms of its run.
  EXPECT_NEAR(map.shownShare(6, 23), 500.0 / LuxHeatmap::fillMsFor(6, 23), 0.04);
  EXPECT_EQ(LuxHeatmap::fillMsFor(6, 23), 1168);
  // Brings the total to 1200 ms, just past the 1168 ms of the slowest cell checked here.
  Clock::advance(700);
  EXPECT_EQ(map.shownShare(6, 23), 1.0);
}

TEST_F(CrmLuxColumns, HeatmapNotesTheTappedCell) {
  AnimDriver::setAnimationsDisabled(true);
  // Hours become a 12-hour figure with a word for the part of the day: 21 gives 9 at night, 0
  // gives 12 at night, 12 gives 12 at noon and 17 gives 5 in the afternoon.
  EXPECT_EQ(LuxHeatmap::noteTextFor(1, 21, 1234), u8("সোমবার রাত ৯টা — ১,২৩৪ বার পড়া/গল্প খোলা"));
  EXPECT_EQ(LuxHeatmap::noteTextFor(4, 0, 7), u8("বৃহস্পতিবার রাত ১২টা — ৭ বার পড়া/গল্প খোলা"));
  EXPECT_EQ(LuxHeatmap::noteTextFor(0, 12, 0), u8("রবিবার দুপুর ১২টা — ০ বার পড়া/গল্প খোলা"));
  EXPECT_EQ(LuxHeatmap::noteTextFor(6, 17, 2), u8("শনিবার বিকাল ৫টা — ২ বার পড়া/গল্প খোলা"));

  // Each cell holds its day number except Monday 21:00 with 1234, so the count in a note tells
  // which cell was hit.
  LuxHeatmap map(grid([](int d, int h) { return d == 1 && h == 21 ? 1234 : d; }));
  map.resize(514, map.heightForWidth(514));
  map.show();
  const int bare = map.heightForWidth(514);
  QTest::mouseClick(&map, Qt::LeftButton, {}, map.cellRect(4, 0).center().toPoint());
  ASSERT_EQ(map.selected(), LuxHeatmap::Cell(4, 0));
  EXPECT_EQ(map.noteText(), u8("বৃহস্পতিবার রাত ১২টা — ৪ বার পড়া/গল্প খোলা"));
  // isVisibleTo asks about the note relative to the map, so the answer does not depend on whether
  // the map's own window is on screen.
  EXPECT_TRUE(map.note()->isVisibleTo(&map));
  EXPECT_GT(map.heightForWidth(514), bare);
  QTest::mouseClick(&map, Qt::LeftButton, {}, map.cellRect(1, 21).center().toPoint());
  EXPECT_EQ(map.noteText(), u8("সোমবার রাত ৯টা — ১,২৩৪ বার পড়া/গল্প খোলা"));
  // New data keeps the selection and names its new count.
  map.setCounts(grid([](int, int) { return 3; }));
  EXPECT_EQ(map.noteText(), u8("সোমবার রাত ৯টা — ৩ বার পড়া/গল্প খোলা"));
  QTest::mouseClick(&map, Qt::LeftButton, {}, map.cellRect(1, 21).center().toPoint());
  EXPECT_FALSE(map.selected());
  EXPECT_FALSE(map.note()->isVisibleTo(&map));
  EXPECT_EQ(map.heightForWidth(514), bare);
  // The day labels and the gaps between rows select nothing.
  QTest::mouseClick(&map, Qt::LeftButton, {}, QPoint(10, 10));
  const QRectF r = map.cellRect(2, 3);
  // QRectF::bottom() is the true lower edge, so dropping the fraction and adding 2 lands more than
  // 1 px below the cell, in the gap before the next row.
  QTest::mouseClick(&map, Qt::LeftButton, {}, QPoint(int(r.center().x()), int(r.bottom()) + 2));
  EXPECT_FALSE(map.selected());
}

}  // namespace crm_lux
