// Charts of the gold dashboard kit: their geometry, what they paint in both looks, and how they
// run in from nothing on virtual time.
#include <gtest/gtest.h>

#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <cmath>

#include "core/bn_text.h"
#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/paint.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "widgets/gold/gold_kit.h"
#include "widgets/gold/gold_paint.h"

namespace crm_lux {

namespace {

using testsupport::near;
using testsupport::over;

using testsupport::u8;

QPoint chartPixel(QPointF p) { return QPoint(int(std::floor(p.x())), int(std::floor(p.y()))); }

// A page-coloured stage that holds one chart at (kPad, kPad).
constexpr int kPad = 12;
struct Stage {
  explicit Stage(bool dark) : dark(dark) {
    ThemeNotifier::isDarkMode.set(dark);
    host.setAutoFillBackground(true);
    QPalette pal = host.palette();
    pal.setColor(QPalette::Window, Lux(dark).bg());
    host.setPalette(pal);
  }
  template <typename W>
  W* put(W* chart, QSize size) {
    chart->setParent(&host);
    chart->setGeometry(QRect(QPoint(kPad, kPad), size));
    host.resize(size + QSize(2 * kPad, 2 * kPad));
    host.show();
    chart->show();
    return chart;
  }
  QImage shot(const QString& name = {}) {
    if (!name.isEmpty()) testsupport::renderToPng(&host, name);
    return host.grab().toImage();
  }
  QRgb px(const QImage& img, QPointF chartPoint) const {
    return img.pixel(chartPixel(chartPoint) + QPoint(kPad, kPad));
  }
  QColor bg() const { return Lux(dark).bg(); }

  bool dark;
  QWidget host;
};

class CrmLuxCharts : public ::testing::Test {
 protected:
  void SetUp() override {
    wasDark_ = ThemeNotifier::isDarkMode.value();
    // Restarts the shared ticker, which a clock reset from an earlier test may have left waiting.
    AnimDriver::setAnimationsDisabled(true);
    AnimDriver::setAnimationsDisabled(false);
  }
  void TearDown() override {
    AnimDriver::setAnimationsDisabled(false);
    ThemeNotifier::isDarkMode.set(wasDark_);
  }
  // Final frames only: every tween sits at its end.
  static void atRest() { AnimDriver::setAnimationsDisabled(true); }

  testsupport::Isolation iso_;
  bool wasDark_ = false;
};

}  // namespace

// ---- geometry ----

TEST(CrmLuxGeometry, SparkPoints) {
  EXPECT_TRUE(sparkPoints({}, {100, 40}).isEmpty());
  EXPECT_TRUE(sparkPoints({5}, {100, 40}).isEmpty());
  // Equal values: a flat line one pixel above the lower edge, no division by nought.
  EXPECT_EQ(sparkPoints({3, 3, 3}, {100, 40}), QList<QPointF>({{0, 39}, {50, 39}, {100, 39}}));
  // Negative values and a missing (not finite) value counted as 0.
  EXPECT_EQ(sparkPoints({-10, 0, 10}, {100, 40}), QList<QPointF>({{0, 39}, {50, 20}, {100, 1}}));
  EXPECT_EQ(sparkPoints({-10, std::nan(""), 10}, {100, 40}), sparkPoints({-10, 0, 10}, {100, 40}));
  EXPECT_EQ(sparkPoints({0, 0}, {100, 40}), QList<QPointF>({{0, 39}, {100, 39}}));

  const QPainterPath c = sparkCurve({{0, 39}, {50, 20}, {100, 1}});
  ASSERT_EQ(c.elementCount(), 7);                       // move + two cubics of three elements
  EXPECT_EQ(QPointF(c.elementAt(1)), QPointF(25, 39));  // control points at the middle x,
  EXPECT_EQ(QPointF(c.elementAt(2)), QPointF(25, 20));  // at the heights of the two ends
  EXPECT_EQ(QPointF(c.elementAt(6)), QPointF(100, 1));
}

TEST(CrmLuxGeometry, RingAndGaugePoints) {
  auto close = [](QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()) < 1e-9; };
  EXPECT_TRUE(close(ringEndPoint(0, {96, 96}, 7), {48, 3.5}));      // 12 o'clock
  EXPECT_TRUE(close(ringEndPoint(0.25, {96, 96}, 7), {92.5, 48}));  // 3 o'clock: clockwise
  EXPECT_TRUE(close(ringEndPoint(1, {96, 96}, 7), {48, 3.5}));

  const QSizeF box(230, 0.62 * 230);
  EXPECT_TRUE(close(gaugeKnob(0, box), {14, box.height() - 8}));  // 9 o'clock
  EXPECT_TRUE(close(gaugeKnob(0.5, box), {115, box.height() - 8 - 101}));
  EXPECT_TRUE(close(gaugeKnob(1, box), {216, box.height() - 8}));
  EXPECT_TRUE(close(gaugeKnob(1.3, box), gaugeKnob(1, box)));
  EXPECT_TRUE(close(gaugeKnob(-1, box), gaugeKnob(0, box)));
}

TEST(CrmLuxGeometry, DonutSegments) {
  const double turn = 2 * kLuxPi;
  EXPECT_TRUE(donutSegments({}, 2, 1).isEmpty());
  EXPECT_TRUE(donutSegments({0, 0, 0}, 2, 1).isEmpty());  // nothing to share
  EXPECT_TRUE(donutSegments({1, 2}, 0, 1).isEmpty());     // no colour: nothing
  EXPECT_TRUE(donutSegments({-3, -1}, 2, 1).isEmpty());

  // Three values, two colours: the third takes the first colour again.
  const auto three = donutSegments({1, 1, 1}, 2, 1);
  ASSERT_EQ(three.size(), 3);
  EXPECT_EQ(three[2].colorIndex, 0);
  EXPECT_NEAR(three[0].start, -kLuxPi / 2 + 0.02, 1e-12);
  EXPECT_NEAR(three[0].sweep, turn / 3 - 0.04, 1e-12);
  EXPECT_NEAR(three[1].start, -kLuxPi / 2 + turn / 3 + 0.02, 1e-12);

  // A nought or negative value takes no room and leaves the start where it is; the positive
  // values still make exactly one turn.
  const auto mixed = donutSegments({1, 0, -5, 1}, 4, 1);
  ASSERT_EQ(mixed.size(), 2);
  EXPECT_EQ(mixed[1].colorIndex, 3);
  EXPECT_NEAR(mixed[1].start, kLuxPi / 2 + 0.02, 1e-12);
  double used = 0;
  for (const auto& s : mixed) used += s.sweep + 0.04;
  EXPECT_NEAR(used, turn, 1e-12);

  // Half-way through the draw-in, half of each sweep; slivers narrower than the gaps draw nothing.
  const auto half = donutSegments({1, 1}, 2, 0.5);
  EXPECT_NEAR(half[1].start, -kLuxPi / 2 + kLuxPi / 2 + 0.02, 1e-12);
  EXPECT_EQ(donutSegments({1000, 1}, 1, 1)[1].sweep, 0.0);
}

TEST(CrmLuxGeometry, FunnelSteps) {
  const Json steps = Json::parse(R"([
    {"label": "দেখেছেন", "value": 1000},
    {"label": "ক্লিক", "value": 400, "tracked": false},
    {"label": "কিনেছেন", "value": "250"},
    {"label": "ফিরেছেন", "value": 10, "tracked": "false"},
    "not a step"
  ])");
  const auto f = funnelSteps(steps);
  ASSERT_EQ(f.size(), 5);
  EXPECT_FALSE(f[0].dropPct);
  EXPECT_FALSE(f[1].dropPct);  // untracked: no line, and it is passed over
  ASSERT_TRUE(f[2].dropPct);
  EXPECT_EQ(*f[2].dropPct, 25);  // against the last tracked step, 1000
  EXPECT_EQ(LuxFunnel::dropText(*f[2].dropPct), u8("↓ ২৫% এগিয়েছেন"));
  EXPECT_EQ(*f[3].dropPct, 4);  // "tracked": only exactly false turns tracking off
  EXPECT_EQ(*f[4].dropPct, 0);  // a step that is not a map is an empty one: value 0
  const double shares[] = {1.0, 0.22, 0.25, 0.22, 0.22};
  for (int i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(f[i].share, shares[i]) << i;
    EXPECT_DOUBLE_EQ(f[i].tint, i / 7.0) << i;
  }
  EXPECT_FALSE(f[1].tracked);
  EXPECT_TRUE(f[3].tracked);
  EXPECT_EQ(f[4].label, "");
  EXPECT_EQ(f[4].value, 0);

  // No value above 1: bars scale against 1; shares round half away from zero.
  const auto small = funnelSteps(Json::parse(R"([{"value": 0}, {"value": 1}, {"value": -4}])"));
  EXPECT_DOUBLE_EQ(small[0].share, 0.22);
  EXPECT_DOUBLE_EQ(small[1].share, 1.0);
  EXPECT_DOUBLE_EQ(small[2].share, 0.22);
  EXPECT_FALSE(small[1].dropPct);  // the step before is 0
  ASSERT_TRUE(small[2].dropPct);
  EXPECT_EQ(*small[2].dropPct, -400);
  const auto half = funnelSteps(Json::parse(R"([{"value": 8}, {"value": 1}])"));
  EXPECT_EQ(*half[1].dropPct, 13);  // 12.5 → 13

  EXPECT_TRUE(funnelSteps(Json::object({{"value", 5}})).isEmpty());
  EXPECT_TRUE(funnelSteps(Json()).isEmpty());
}

TEST(CrmLuxGeometry, RepaintRules) {
  const QList<double> v{1, 2};
  SparkPainter a{v, Qt::red, 0.5};
  EXPECT_FALSE((SparkPainter{v, Qt::blue, 0.5}).shouldRepaint(a));     // same list object
  EXPECT_TRUE((SparkPainter{{1, 2}, Qt::red, 0.5}).shouldRepaint(a));  // an equal but other list
  EXPECT_TRUE((SparkPainter{v, Qt::red, 0.6}).shouldRepaint(a));
  RingPainter r{0.5, Qt::red, Qt::gray, 7};
  EXPECT_TRUE((RingPainter{0.5, Qt::blue, Qt::gray, 7}).shouldRepaint(r));
  EXPECT_FALSE((RingPainter{0.5, Qt::red, Qt::black, 5}).shouldRepaint(r));
  EXPECT_FALSE((GaugePainter{0.5, Lux(false)}).shouldRepaint(GaugePainter{0.5, Lux(true)}));
  EXPECT_FALSE(
      (DonutPainter{{1}, {Qt::red}, 1, Qt::gray}).shouldRepaint(DonutPainter{{2}, {Qt::blue}, 1, Qt::gray}));
}

// ---- painted frames ----

TEST_F(CrmLuxCharts, RingFullEmptyAndWithChild) {
  atRest();
  for (bool dark : {true, false}) {
    const Lux lux(dark);
    Stage full(dark);
    auto* ring = full.put(new LuxRing(130, 96, QColor(), nullptr, 7), {96, 96});
    EXPECT_EQ(ring->centreText(), u8("১০০%"));
    QImage img = full.shot(dark ? "crm_lux_ring_full_dark" : "crm_lux_ring_full_light");
    const QColor track = over(lux.line(), full.bg());
    // The value arc covers the whole circle, starting pale at 9 o'clock and full at 3 o'clock.
    EXPECT_FALSE(near(full.px(img, {92.5, 48}), track, 8));
    EXPECT_TRUE(near(full.px(img, {92.5, 48}), over(withAlphaPct(lux.gold(), 72), full.bg()), 30));
    EXPECT_TRUE(near(full.px(img, {48, 3.5}), QColor(Qt::white), 40));  // the end dot at 12 o'clock
    // The 9-to-12 o'clock quarter is the ramp's end: full gold all through, no seam at 9 o'clock.
    const QPointF mid(48, 48);
    const double r = (96 - 7) / 2.0;
    for (double a : {-kLuxPi * 0.6, -kLuxPi * 0.75, -kLuxPi * 0.9, kLuxPi * 0.97})
      EXPECT_TRUE(near(full.px(img, luxPolar(mid, r, a)), lux.gold(), 10)) << a;
    // Just clockwise of 12 o'clock the arc is still paler than at 3 o'clock.
    const QColor early = QColor::fromRgb(full.px(img, luxPolar(mid, r, -kLuxPi * 0.3)));
    EXPECT_TRUE(near(early.rgb(), over(withAlphaPct(lux.gold(), 64), full.bg()), 20))
        << early.name().toStdString();

    Stage empty(dark);
    auto* zero = empty.put(new LuxRing(0, 96), {96, 96});
    EXPECT_EQ(zero->centreText(), u8("০%"));
    img = empty.shot();
    for (QPointF p : {QPointF(92.5, 48), QPointF(48, 92.5), QPointF(3.5, 48), QPointF(48, 3.5)})
      EXPECT_TRUE(near(empty.px(img, p), track, 6)) << p.x() << "," << p.y();
  }
  // A child takes the place of the figure, centred.
  Stage s(true);
  auto* label = new QLabel(QStringLiteral("x"));
  label->setFixedSize(20, 10);
  auto* ring = s.put(new LuxRing(40, 92, Qt::green, label), {92, 92});
  EXPECT_EQ(label->parentWidget(), ring);
  EXPECT_EQ(label->geometry(), QRect(36, 41, 20, 10));
}

TEST_F(CrmLuxCharts, GaugeColoursRunRedToGreen) {
  atRest();
  for (bool dark : {true, false}) {
    const Lux lux(dark);
    Stage none(dark);
    auto* g = none.put(new LuxGauge(std::nullopt, QStringLiteral("স্কোর")), {230, 143});
    EXPECT_EQ(g->figureText(), u8("—"));
    QImage img = none.shot(dark ? "crm_lux_gauge_none_dark" : "crm_lux_gauge_none_light");
    const QSizeF box(230, 0.62 * 230);
    EXPECT_TRUE(near(none.px(img, gaugeKnob(0, box)), QColor(Qt::white), 30));  // knob at 9 o'clock
    EXPECT_TRUE(near(none.px(img, gaugeKnob(0.5, box)), over(lux.line(), none.bg()), 8));  // track only

    Stage full(dark);
    g = full.put(new LuxGauge(100, QStringLiteral("স্কোর")), {230, 143});
    EXPECT_EQ(g->figureText(), u8("১০০"));
    img = full.shot(dark ? "crm_lux_gauge_full_dark" : "crm_lux_gauge_full_light");
    EXPECT_TRUE(near(full.px(img, gaugeKnob(1, box)), QColor(Qt::white), 30));
    // Near 9 o'clock the arc is red, near 3 o'clock green: the sweep runs clockwise over the top.
    const QColor left = QColor::fromRgb(full.px(img, gaugeKnob(0.02, box)));
    const QColor right = QColor::fromRgb(full.px(img, gaugeKnob(0.9, box)));
    EXPECT_TRUE(near(left.rgb(), lux.red(), 40)) << left.name().toStdString();
    EXPECT_TRUE(near(right.rgb(), lux.green(), 50)) << right.name().toStdString();
  }
}

TEST_F(CrmLuxCharts, DonutTrackSegmentsAndNoColours) {
  atRest();
  const QPointF c(70, 70);
  auto onRing = [c](double angle) { return luxPolar(c, 62, angle); };
  for (bool dark : {true, false}) {
    const Lux lux(dark);
    Stage zeros(dark);
    zeros.put(new LuxDonut({0, 0, 0}, {lux.blue(), lux.violet()}, 140), {140, 140});
    QImage img = zeros.shot();
    for (double a : {-kLuxPi / 2, 0.0, 2.0, 4.0})
      EXPECT_TRUE(near(zeros.px(img, onRing(a)), over(lux.line(), zeros.bg()), 6)) << a;

    Stage three(dark);
    three.put(new LuxDonut({1, 1, 1}, {lux.blue(), lux.violet()}, 140), {140, 140});
    img = three.shot(dark ? "crm_lux_donut_dark" : "crm_lux_donut_light");
    EXPECT_TRUE(near(three.px(img, onRing(-kLuxPi / 6)), lux.blue(), 6));
    EXPECT_TRUE(near(three.px(img, onRing(kLuxPi / 2)), lux.violet(), 6));
    EXPECT_TRUE(near(three.px(img, onRing(7 * kLuxPi / 6)), lux.blue(), 6));  // third: first colour
    // The 0.04 gap at 12 o'clock shows the track.
    EXPECT_TRUE(near(three.px(img, onRing(-kLuxPi / 2)), over(lux.line(), three.bg()), 12));

    // No colour: nothing is painted at all.
    Stage bare(dark);
    bare.put(new LuxDonut({1, 2}, {}, 140), {140, 140});
    img = bare.shot();
    for (double a : {-kLuxPi / 6, kLuxPi / 2, 3.0})
      EXPECT_TRUE(near(bare.px(img, onRing(a)), bare.bg(), 0)) << a;
  }
}

TEST_F(CrmLuxCharts, SparkSingleValueAndFlatLine) {
  atRest();
  for (bool dark : {true, false}) {
    const Lux lux(dark);
    Stage one(dark);
    one.put(new LuxSpark({7}, lux.teal()), {200, 40});
    QImage img = one.shot();
    for (int y = 0; y < 40; y += 3)
      for (int x = 0; x < 200; x += 7) ASSERT_TRUE(near(one.px(img, {double(x), double(y)}), one.bg(), 0));

    Stage flat(dark);
    flat.put(new LuxSpark({3, 3, 3}, lux.teal()), {200, 40});
    img = flat.shot(dark ? "crm_lux_spark_flat_dark" : "crm_lux_spark_flat_light");
    EXPECT_TRUE(near(flat.px(img, {100, 39}), lux.teal(), 40));  // the line, 1 px above the edge
    EXPECT_TRUE(near(flat.px(img, {100, 20}), flat.bg(), 0));    // nothing above it
  }
}

TEST_F(CrmLuxCharts, FunnelBarsAndDropLine) {
  atRest();
  const Json steps = Json::parse(R"([
    {"label": "দেখেছেন", "value": 1000},
    {"label": "ক্লিক", "value": 400, "tracked": false},
    {"label": "কিনেছেন", "value": 250},
    {"label": "খুব কম", "value": 10}
  ])");
  for (bool dark : {true, false}) {
    const Lux lux(dark);
    Stage s(dark);
    auto* f = s.put(new LuxFunnel(steps), {400, 220});
    f->resize(400, f->sizeHint().height());
    s.host.resize(f->size() + QSize(2 * kPad, 2 * kPad));
    EXPECT_EQ(f->dropTexts(), QStringList({u8("↓ ২৫% এগিয়েছেন"), u8("↓ ৪% এগিয়েছেন")}));
    const QImage img = s.shot(dark ? "crm_lux_funnel_dark" : "crm_lux_funnel_light");
    // The untracked bar is 22 % of the row (88 of 400), centred, in the line colour.
    const QRect row1 = f->rowGeometry(1);
    const double mid = row1.center().y() + 0.5;
    const QColor line = over(lux.line(), s.bg());
    EXPECT_TRUE(near(s.px(img, {158, mid}), line, 10));
    EXPECT_TRUE(near(s.px(img, {241, mid}), line, 10));
    EXPECT_TRUE(near(s.px(img, {150, mid}), s.bg(), 4));
    EXPECT_TRUE(near(s.px(img, {250, mid}), s.bg(), 4));
    // A step of 10 beside a top of 1000 still gets 22 %.
    const QRect row3 = f->rowGeometry(3);
    EXPECT_TRUE(near(s.px(img, {150, row3.center().y() + 0.5}), s.bg(), dark ? 30 : 4));  // at most a glow
    EXPECT_FALSE(near(s.px(img, {158, row3.center().y() + 0.5}), s.bg(), 10));
  }
}

// ---- motion ----

TEST_F(CrmLuxCharts, GaugeOvershootsThenSettles) {
  Stage s(true);
  auto* g = s.put(new LuxGauge(100, QStringLiteral("স্কোর")), {230, 143});
  double peak = 0;
  QString peakText;
  for (int t = 0; t < 2000; t += 16) {
    Clock::advance(16);
    if (g->shownValue() > peak) {
      peak = g->shownValue();
      peakText = g->figureText();
    }
  }
  EXPECT_GT(peak, 101);  // passes the target for a moment
  EXPECT_NE(peakText, u8("১০০"));
  EXPECT_EQ(g->figureText(), u8("১০০"));  // and settles on it
  EXPECT_DOUBLE_EQ(g->shownValue(), 100);
}

TEST_F(CrmLuxCharts, TweensStartWhenShownAndRunOnFromWhatTheyShow) {
  Stage s(true);
  auto* ring = new LuxRing(50, 96);
  Clock::advance(2000);
  EXPECT_EQ(ring->shownValue(), 0);  // never shown: no time passes for it
  s.put(ring, {96, 96});
  Clock::advance(750);
  EXPECT_GT(ring->shownValue(), 25);
  EXPECT_LT(ring->shownValue(), 50);
  Clock::advance(800);
  EXPECT_DOUBLE_EQ(ring->shownValue(), 50);

  ring->setPercent(80);
  Clock::advance(32);
  EXPECT_GT(ring->shownValue(), 50);  // from the value shown, not from nought
  EXPECT_LT(ring->shownValue(), 80);
  ring->setPercent(-20);  // clamped: runs down to 0
  Clock::advance(1600);
  EXPECT_DOUBLE_EQ(ring->shownValue(), 0);
  EXPECT_EQ(ring->centreText(), u8("০%"));

  auto* spark = s.put(new LuxSpark({1, 3, 2}, Qt::yellow), {120, 36});
  Clock::advance(704);
  EXPECT_GT(spark->progress(), 0.2);
  EXPECT_LT(spark->progress(), 0.8);
  Clock::advance(800);
  EXPECT_DOUBLE_EQ(spark->progress(), 1.0);
}

TEST_F(CrmLuxCharts, FunnelBarsGrowInTurnAndRunOnWithNewData) {
  Stage s(false);
  auto* f =
      s.put(new LuxFunnel(Json::parse(R"([{"value": 100}, {"value": 50}, {"value": 40}])")), {300, 160});
  Clock::advance(16);
  EXPECT_LT(f->shownShare(0), 0.2);
  Clock::advance(960);  // past the first bar's 900 ms, short of the third's 1140 ms
  EXPECT_DOUBLE_EQ(f->shownShare(0), 1.0);
  EXPECT_LT(f->shownShare(2), 0.4);
  Clock::advance(300);
  EXPECT_DOUBLE_EQ(f->shownShare(1), 0.5);
  EXPECT_DOUBLE_EQ(f->shownShare(2), 0.4);

  f->setSteps(Json::parse(R"([{"value": 50}, {"value": 100}])"));
  Clock::advance(48);
  EXPECT_LT(f->shownShare(0), 1.0);  // shrinking from the full bar it showed
  EXPECT_GT(f->shownShare(0), 0.5);
  EXPECT_GT(f->shownShare(1), 0.5);
  Clock::advance(1200);
  EXPECT_DOUBLE_EQ(f->shownShare(0), 0.5);
  EXPECT_DOUBLE_EQ(f->shownShare(1), 1.0);
  EXPECT_EQ(f->shownShare(2), 0);  // gone
}

// ---- a look at the whole set, in both looks ----

TEST_F(CrmLuxCharts, GalleryRendersInBothLooks) {
  atRest();
  for (bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    const Lux lux(dark);
    QWidget page;
    page.setAutoFillBackground(true);
    QPalette pal = page.palette();
    pal.setColor(QPalette::Window, lux.bg());
    page.setPalette(pal);
    auto* grid = new QGridLayout(&page);
    grid->setSpacing(18);
    auto* spark = new LuxSpark({3, 5, 4, 8, 6, 9, 7, 12}, lux.gold());
    spark->setMinimumSize(220, 60);
    grid->addWidget(spark, 0, 0);
    auto* neg = new LuxSpark({-4, 2, -1, 5, 0, -3}, lux.blue());
    neg->setMinimumSize(220, 60);
    grid->addWidget(neg, 0, 1);
    grid->addWidget(new LuxRing(72, 96, lux.green(), nullptr, 7), 1, 0, Qt::AlignCenter);
    grid->addWidget(new LuxRing(38, 56, lux.violet(), nullptr, 5), 1, 1, Qt::AlignCenter);
    grid->addWidget(new LuxGauge(64, QStringLiteral("পাঠক স্কোর")), 2, 0, Qt::AlignCenter);
    auto* centre = new QLabel(u8("৩ ধরন"));
    centre->setTextFormat(Qt::PlainText);
    QPalette cp = centre->palette();
    cp.setColor(QPalette::WindowText, lux.ink());
    centre->setPalette(cp);
    grid->addWidget(new LuxDonut({5, 3, 2}, {lux.gold(), lux.blue(), lux.teal()}, 140, centre), 2, 1,
                    Qt::AlignCenter);
    auto* funnel = new LuxFunnel(Json::parse(R"([
      {"label": "বিজ্ঞপ্তি দেখেছেন", "value": 12840},
      {"label": "অ্যাপ খুলেছেন", "value": 5230},
      {"label": "অধ্যায় পড়েছেন", "value": 1870, "tracked": false},
      {"label": "কিনেছেন — খুব দীর্ঘ একটি লেবেল যা এক লাইনে আঁটে না", "value": 412}
    ])"));
    funnel->setMinimumWidth(460);
    grid->addWidget(funnel, 3, 0, 1, 2);
    page.show();
    page.adjustSize();
    const QString path =
        testsupport::renderToPng(&page, dark ? "crm_lux_gallery_dark" : "crm_lux_gallery_light");
    EXPECT_FALSE(QImage(path).isNull());
  }
}

}  // namespace crm_lux
