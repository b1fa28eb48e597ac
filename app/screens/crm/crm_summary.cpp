// The summary tab: the channel chain over the report's figures (key figures against the previous
// period, the trend chart with its measure, the weekday columns, the reader link, the stories left
// midway and the advice lines).
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

#include "core/bn_text.h"
#include "core/ui/holders.h"
#include "core/ui/layouts.h"
#include "core/ui/navigator.h"
#include "core/ui/page_routes.h"
#include "core/ui/paint.h"
#include "core/ui/paint_fx.h"
#include "crm_screen.h"
#include "crm_summary.h"
#include "screens/crm/crm_parts.h"
#include "crm_live.h"
#include "crm_overview.h"
#include "crm_v2_widgets.h"
#include "widgets/push_console/comm_chain.h"
#include "widgets/push_console/comm_feedback.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/push_console/comm_shell.h"
#include "widgets/gold/charts.h"
#include "widgets/gold/columns.h"
#include "widgets/gold/format.h"
#include "widgets/gold/grid.h"
#include "widgets/gold/kit_metrics.h"
#include "widgets/gold/gold_tween.h"
#include "widgets/gold/gold_widgets.h"

using crm_lux::Lux;
using crm_lux::luxFont;
using crm_lux::lxD;
using crm_lux::lxN;

namespace crm {

// ---- figures of the report ----

Json _sum(const Json& report) { return asMap(json::at(report, "summary")); }
Json _prev(const Json& report) { return asMap(json::at(report, "prev")); }

// Either figure is enough. Reading seconds and new registrations are not consulted, so a period
// with registrations but no opens and no readers counts as empty.
bool crmHasData(const Json& report) {
  const Json sum = _sum(report);
  return lxN(json::at(sum, "opens")) >= 1 || lxN(json::at(sum, "readers")) >= 1;
}

// Builds the advice lines from independent rules, so several can apply at once and they appear in
// the order tested here. The result has at least one line: an empty period gets its own message,
// and a period that triggers no rule gets the closing one.
QStringList _adviceTips(const Json& report) {
  QStringList out;
  if (crmHasData(report)) {
    const Json sum = _sum(report);
    const qint64 s = lxN(json::at(sum, "seconds"));
    // Both comparisons need a previous figure above zero. With p = 1000, s = 899 triggers the
    // first tip (8990 < 9000) and s = 1101 the second (11010 > 11000); 900 to 1100 inclusive gives
    // neither.
    const qint64 p = lxN(json::at(_prev(report), "seconds"));
    // In whole numbers: s < 0.9 p and s > 1.1 p without a rounding error at the edges.
    if (p > 0 && 10 * s < 9 * p)
      out << QStringLiteral("পড়ার সময় আগের চেয়ে কমেছে — নতুন গল্প নিয়মিত দিন এবং সেরা গল্প হোম পেজে সামনে আনুন।");
    if (p > 0 && 10 * s > 11 * p)
      out << QStringLiteral("পড়ার সময় বাড়ছে — যা করছেন চালিয়ে যান এবং সেরা লেখকদের আরও গল্প দিতে বলুন।");
    const qint64 lapsed = lxN(json::at(report, "lapsed_count"));
    if (lapsed > 0)
      out << toBn(lapsed) + QStringLiteral(" জন পাঠক পড়া ছেড়ে দিয়েছেন — তাঁদের নতুন গল্প বা অফারের খবর দিন।");
    // Just the first entry is named, in the order the report lists them; the full list has its own
    // panel in _basicNumbers.
    const Json& drop = asList(json::at(report, "drop_off"));
    if (!drop.empty())
      out << QStringLiteral("\"") + asText(json::at(asMap(drop.at(0)), "story_title")) +
                 QStringLiteral(
                     "\" গল্পে অনেকে ঢুকে মাঝপথে ছেড়ে দিচ্ছেন — প্রথম অংশ আরও আকর্ষণীয় করতে "
                     "লেখকের সাথে কথা বলুন।");
    const qint64 c = lxN(json::at(sum, "completions"));
    const qint64 o = lxN(json::at(sum, "opens"));
    // More than ten opens are required, so a handful of them does not trigger advice. With 20
    // opens, 5 completions qualify (500 < 600) and 6 do not (600 < 600 is false).
    if (o > 10 && c * 100 < 30 * o)
      out << QStringLiteral(
          "খোলা গল্পের ৩০%-এর কম শেষ হচ্ছে — শুরুটা জোরালো ও অধ্যায়ের শেষে আকর্ষণীয় মোড় "
          "রাখা কাজে আসতে পারে।");
  } else {
    out << QStringLiteral(
        "এই সময়ে কোনো পড়ার তথ্য নেই। নতুন অ্যাপ ভার্সন ব্যবহার শুরু হলে তথ্য জমতে থাকবে; "
        "আগে অন্য তারিখ বেছে দেখুন।");
  }
  // Reached empty only when there is data, since the branch for an empty period has already added
  // its line.
  if (out.isEmpty()) out << QStringLiteral("বিশেষ কোনো সমস্যা ধরা পড়েনি — নিয়মিত নতুন কনটেন্ট দিয়ে যান।");
  return out;
}

// The table behind the tiles; its order is the order on screen. A key names the same field in the
// summary and in the previous period, and, where the last flag is set, in the trend entries too.
// Set that flag only for a figure the trend carries. The list is built on the first call and lives
// on, so returning a reference is fine.
const QList<CrmKeyFigure>& crmKeyFigures() {
  static const QList<CrmKeyFigure> figures{
      {QStringLiteral("সক্রিয় পাঠক"), "readers", false, 0xFFD4AF37, 0xFFA3843F, QStringLiteral("people"),
       true},
      {QStringLiteral("মোট পড়ার সময়"), "seconds", true, 0xFF3CC79A, 0xFF2F7F5F, QStringLiteral("timer"),
       true},
      {QStringLiteral("পড়ার পাতা খোলা"), "opens", false, 0xFF5EA6F0, 0xFF2F6AA8,
       QStringLiteral("chrome_reader_mode"), true},
      {QStringLiteral("অংশ শেষ করা"), "completions", false, 0xFFB48CFF, 0xFF7550B0,
       QStringLiteral("task_alt"), false},
      {QStringLiteral("পাঠকপ্রতি গড় সময়"), "avg_seconds_per_reader", true, 0xFFF0B14A, 0xFFA66A12,
       QStringLiteral("hourglass_bottom"), false},
      {QStringLiteral("নতুন পাঠক (প্রথমবার পড়লেন)"), "new_readers", false, 0xFF3FD0C0, 0xFF2A7F77,
       QStringLiteral("eco"), false},
      {QStringLiteral("নতুন রেজিস্ট্রেশন"), "new_users", false, 0xFFF3D78A, 0xFF6E5214,
       QStringLiteral("how_to_reg"), false},
      {QStringLiteral("পুরো গল্প শেষ (সার্টিফিকেট)"), "stories_finished", false, 0xFFF06A6A, 0xFFA8423C,
       QStringLiteral("workspace_premium"), false},
  };
  return figures;
}

// The order is shared with the chips: setMetric() matches chip i to entry i of this list. A new
// entry also needs its key accepted in crmMetricKey(), or its chart would fall back to readers.
const QList<CrmMetric>& crmMetrics() {
  static const QList<CrmMetric> metrics{
      {QStringLiteral("seconds"), QStringLiteral("সময়"), QStringLiteral("পড়ার সময়")},
      {QStringLiteral("opens"), QStringLiteral("খোলা"), QStringLiteral("খোলা")},
      {QStringLiteral("readers"), QStringLiteral("পাঠক"), QStringLiteral("পাঠক")},
  };
  return metrics;
}

// Narrows a stored measure to a key the chart can draw; whatever is not seconds or opens becomes
// readers.
QString crmMetricKey(const QString& metric) {
  return metric == QLatin1String("seconds") || metric == QLatin1String("opens") ? metric
                                                                                : QStringLiteral("readers");
}

// Gold serves readers and also unknown keys, in line with the fallback in crmMetricKey().
QColor crmMetricColor(const QString& key, const Lux& lux) {
  if (key == QLatin1String("seconds")) return lux.green();
  if (key == QLatin1String("opens")) return lux.blue();
  return lux.gold();
}

// Gives exactly seven values whatever the report holds: missing days become 0, negative seconds
// become 0 and entries past the seventh are ignored. Index 0 is Sunday, as the day names are
// looked up from Sunday. Entries of 120, -5 and 60 yield 120, 0, 60, 0, 0, 0, 0.
QList<double> crmWeekdayValues(const Json& weekday) {
  const Json& list = asList(weekday);
  QList<double> out;
  for (size_t i = 0; i < 7; ++i)
    out << (i < list.size() ? std::max(0.0, lxD(json::at(asMap(list.at(i)), "seconds"))) : 0.0);
  return out;
}

// Returns -1 when no value is above zero, which callers use to mean that nothing was read. On a
// tie the earliest day wins: 0, 40, 90, 90 gives index 2.
int crmPeakDay(const QList<double>& values) {
  double m = 0;
  for (double v : values) m = std::max(m, v);
  if (m <= 0) return -1;
  // Comparing doubles for equality works here because m was copied from one of these values, not
  // calculated.
  for (int i = 0; i < values.size(); ++i)
    if (values[i] == m) return i;
  return -1;
}

// The result is on a scale of 0 to 100, not a fraction: 250 readers among 1000 users give 25. With
// no registered users it is 0, which avoids dividing by zero.
double crmReaderLinkPercent(const Json& report) {
  const qint64 total = lxN(json::at(report, "total_users"));
  if (total < 1) return 0;
  return double(lxN(json::at(report, "ever_read_users"))) * 100.0 / double(total);
}

// ---- the weekday chart ----

namespace {
// Heights in pixels that split a column from top to bottom into the duration label, the bar, a gap
// and the day name. barRect() and paintEvent() both use them, so the bars and the texts move
// together when one changes.
constexpr double kWeekLabelH = 14;
constexpr double kWeekNameH = 16;
constexpr double kWeekGap = 4;
// The widest a bar gets; barRect() makes it narrower when the columns are tight.
constexpr double kWeekBarW = 22;
constexpr double kWeekLine = 1.3;  // line height as a multiple of the font size
}  // namespace

// Works out the peak day and the largest value once, since the values do not change during the
// chart's life. The rise animation belongs to the chart and drives the bar heights through
// progress().
CrmWeekdayChart::CrmWeekdayChart(const QList<double>& values, QWidget* parent)
    : PaintedWidget(parent),
      values_(values),
      peak_(crmPeakDay(values)),
      top_(0),
      rise_(new crm_lux::LuxTween(this, kRiseMs, crm_lux::luxEaseOutBack(), 1, 0)) {
  setObjectName(QStringLiteral("crmWeekday"));
  // For a week of zeros this stays 0, which barRect() tests before dividing by it.
  for (double v : values_) top_ = std::max(top_, v);
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

double CrmWeekdayChart::progress() const { return rise_->value(); }

// The rectangle of a bar at the current moment of the animation, or an empty one for an index
// outside the values. At a width of 350 a column is 50 wide, so bar 2 starts at 100 + 14 = 114 and
// is 22 wide. At progress 1, half the top value gives a height of 0.5 * 80 + 8 = 48.
QRectF CrmWeekdayChart::barRect(int index) const {
  if (index < 0 || index >= values_.size()) return {};
  const double colW = width() / 7.0;
  const double share = top_ > 0 ? values_[index] / top_ * progress() : 0;
  // The easing can overshoot 1, and the limit of 1.2 lets the bars spring past their final height
  // up to 1.2 * 80 + 8 = 104 but no further. The extra 8 leaves a stub, so a day without reading
  // still has a visible bar.
  const double h = std::min(std::max(share, 0.0), 1.2) * 80 + 8;
  const double bottom = kHeight - kWeekNameH - kWeekGap;
  // Keeps 8 pixels free between neighbours: at a column width of 26 the bar shrinks to 18.
  const double w = std::min(kWeekBarW, colW - 8);
  return {index * colW + (colW - w) / 2, bottom - h, w, h};
}

// Reads the palette on each paint, so a repaint after a theme change picks up the new colours.
// Geometry comes from barRect(), which follows the animation.
void CrmWeekdayChart::paintEvent(QPaintEvent*) {
  const Lux lux = Lux::now();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const double colW = width() / 7.0;
  const QFont labelFont = luxFont(9.4, 700);
  // The second bound matches the layout, where a column is a seventh of the width; an eighth value
  // would land outside the widget.
  for (int i = 0; i < values_.size() && i < 7; ++i) {
    const bool isPeak = i == peak_;
    const QRectF bar = barRect(i);
    const QColor ink = isPeak ? lux.goldText() : lux.muted();
    // A day without reading gets no duration text. The label is placed relative to the bar's top,
    // so it travels with the bar while it rises.
    if (values_[i] > 0)
      crm_lux::luxDrawLine(p, crm_lux::lxDur(values_[i]), labelFont, ink,
                           {i * colW, bar.top() - kWeekLabelH - 2}, colW, kWeekLine, Qt::AlignHCenter);
    QPainterPath shape;
    shape.addRoundedRect(bar, 6, 6);
    // The gradient spans this bar rather than the whole chart, so short and tall bars both run
    // through the full range of colour.
    QLinearGradient g(bar.topLeft(), bar.bottomLeft());
    if (isPeak) {
      // The glow must be drawn before the fill below, otherwise it would lie over the bar.
      if (lux.isDark) paintBoxShadows(p, bar, 6, {{withAlphaPct(lux.gold(), 45), {0, 0}, 14, 0}});
      g.setColorAt(0, lux.goldText());
      g.setColorAt(1, lux.gold());
    } else {
      g.setColorAt(0, withAlphaPct(lux.gold(), 55));
      g.setColorAt(1, withAlphaPct(lux.gold(), 18));
    }
    p.fillPath(shape, g);
    crm_lux::luxDrawLine(p, bnShortWeekdayFromSunday(i), luxFont(10.5, isPeak ? 900 : 600), ink,
                         {i * colW, kHeight - kWeekNameH}, colW, kWeekLine, Qt::AlignHCenter);
  }
}

// Shows the chart with a caption naming the strongest day, or an empty notice when no day has
// reading time. The chart finds its own peak with the same function, so the caption and the
// highlighted bar name the same day, ties included.
QWidget* _weekday(const Lux& lux, const Json& weekday) {
  const QList<double> values = crmWeekdayValues(weekday);
  const int peak = crmPeakDay(values);
  if (peak < 0) return new crm_lux::LuxEmpty(QStringLiteral("এই সময়ে কোনো পড়া নেই"));
  auto* box = new QWidget;
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 4, 0, 0);
  col->setSpacing(8);
  col->addWidget(new CrmWeekdayChart(values));
  auto* caption =
      crmSmall(bnShortWeekdayFromSunday(peak) +
                   QStringLiteral("বার সবচেয়ে বেশি পড়া হয় — নতুন গল্প ওই দিনের আগে দিলে বেশি পাঠক পাবেন।"),
               lux);
  caption->setObjectName(QStringLiteral("crmWeekdayCaption"));
  col->addWidget(caption);
  return box;
}

}  // namespace crm

// ---- the tab ----

using namespace crm;

// Puts together the live strip, the channel chain, the overview and a report column. The report
// column is added empty and remembered in summaryReport_, so its content can be put in later
// without rebuilding the other three.
QWidget* CrmScreen::_overviewTab(const Lux& lux) {
  QPointer<CrmScreen> self(this);
  // Makes a click handler for a route. The screen is checked at the moment of the click, because
  // the handler may outlive it.
  const auto open = [self](PageRoute route) {
    return [self, route]() {
      if (self) PageRoutes::open(self, route);
    };
  };
  // Stays an empty function when pushing is not allowed, so the chain receives no action for it.
  std::function<void()> onPush;
  if (commCanPush()) onPush = open(PageRoute::pushConsole);
  auto* chain = new CommChain(
      0, {}, onPush, open(PageRoute::mailConsole),
      QStringLiteral("এখানকার দলগুলো (নতুন, ঝুঁকিতে, ছেড়ে দেওয়া, কার্ট…) ধরেই স্বয়ংক্রিয় নোটিফিকেশন ও ইমেইল "
                     "যায়। যেকোনো দলের তালিকা থেকে সরাসরি নোটিফিকেশন বা ইমেইল পাঠানো যায়।"));
  chain->setObjectName(QStringLiteral("crmChain"));
  auto* report = new QWidget;
  report->setObjectName(QStringLiteral("crmSummaryReport"));
  auto* lay = new QVBoxLayout(report);
  lay->setContentsMargins(0, 0, 0, 0);
  summaryReport_ = report;
  auto* strip = new CrmLiveStrip([self]() {
    if (self) self->tabs()->setIndex(kLive);
  });
  auto* overview = new CrmOverviewPlus(fromText(), toText());
  QWidget* list = _list(lux, reloader(), {strip, chain, overview, report});
  list->setObjectName(QStringLiteral("crmSummaryList"));
  return list;
}

// Builds the whole report column from the data held in s_, from the key figures down to the
// advice. Besides returning the box it refreshes metricChips_ and chartHolder_, the two members
// setMetric() works on, so that method acts on the box built last.
QWidget* CrmScreen::_basicNumbers(const Lux& lux) {
  // This and trend below are references used while building; the click handlers further down copy
  // what they need instead of holding on to them.
  const Json& report = s_._data;
  const Json sum = _sum(report);
  const Json prev = _prev(report);
  const Json& trend = asList(json::at(report, "trend"));

  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("crmBasicNumbers"));
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  col->addWidget(
      new crm_lux::LuxTitle(QStringLiteral("পড়ার মূল সংখ্যা"), QStringLiteral("আগের সমান সময়ের সাথে তুলনা")));
  col->addSpacing(8);

  QList<QWidget*> tiles;
  const QList<CrmKeyFigure>& figures = crmKeyFigures();
  for (int i = 0; i < figures.size(); ++i) {
    const CrmKeyFigure& f = figures[i];
    QList<double> series;
    // Takes one point from each trend entry under the figure's own key; without the flag the tile
    // receives an empty series.
    if (f.spark)
      for (const Json& e : trend) series << lxD(json::at(asMap(e), f.key));
    const crm_lux::LuxFormatter format =
        f.duration ? crm_lux::LuxFormatter([](double v) { return crm_lux::lxDur(v); })
                   : crm_lux::LuxFormatter([](double v) { return crm_lux::lxFmt(v); });
    // The current and the previous value are read under the same key, which is what makes the
    // tile's comparison valid.
    auto* tile = new crm_lux::LuxStat(f.label, double(lxN(json::at(sum, f.key))), format,
                                      QColor::fromRgba(lux.isDark ? f.dark : f.light), f.icon,
                                      lxN(json::at(prev, f.key)), std::nullopt, series, false, i);
    tile->setObjectName(QStringLiteral("crmTile_") + QLatin1String(f.key));
    tiles << tile;
  }
  col->addWidget(crm_lux::luxGrid(box, tiles));
  col->addSpacing(14);

  // The trend chart with its measure chips.
  metricChips_.clear();
  // The chip list was emptied just above because setMetric() pairs chips with measures by
  // position; chips left from an earlier build would shift that pairing.
  auto* chips = new QWidget;
  auto* chipRow = new QHBoxLayout(chips);
  chipRow->setContentsMargins(0, 0, 0, 0);
  chipRow->setSpacing(0);
  QPointer<CrmScreen> self(this);
  for (const CrmMetric& m : crmMetrics()) {
    const QString key = m.key;
    auto* chip = new crm_lux::LuxChip(
        m.chip, s_._metric == key,
        [self, key]() {
          if (self) self->setMetric(key);
        },
        crmMetricColor(key, lux));
    metricChips_ << chip;
    chipRow->addWidget(chip);
  }
  chipRow->addStretch(1);
  // The chart sits alone in its own holder, so setMetric() can empty the holder and put in a new
  // chart without touching the title or the chips.
  auto* chartHolder = new QWidget;
  auto* holderLay = new QVBoxLayout(chartHolder);
  holderLay->setContentsMargins(0, 0, 0, 0);
  holderLay->addWidget(trendChart(lux));
  chartHolder_ = chartHolder;
  // Only the heading depends on this; the chart draws the trend entries as they come, whether they
  // stand for days or months.
  const bool monthly = asText(json::at(report, "granularity")) == QLatin1String("month");
  auto* trendPanel = new crm_lux::LuxPanel(
      columnOf({new crm_lux::LuxTitle(monthly ? QStringLiteral("মাসে মাসে") : QStringLiteral("দিনে দিনে")),
                chips, chartHolder},
               6));
  trendPanel->setObjectName(QStringLiteral("crmTrendPanel"));
  col->addWidget(trendPanel);

  // Reading by weekday.
  col->addWidget(
      new crm_lux::LuxPanel(columnOf({new crm_lux::LuxTitle(QStringLiteral("সপ্তাহের কোন বারে বেশি পড়া হয়")),
                                      _weekday(lux, json::at(report, "weekday"))},
                                     4)));

  // The share of registered users who ever read.
  {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(16);
    auto* ring = new crm_lux::LuxRing(crmReaderLinkPercent(report), 86, lux.gold(), nullptr, 7);
    ring->setObjectName(QStringLiteral("crmLinkRing"));
    h->addWidget(ring, 0, Qt::AlignVCenter);
    const auto title = lux.title();
    auto* heading = new CommText(
        QStringLiteral("পাঠক-সংযুক্তি"), title.font(), [](const Lux& l) { return l.title().color; },
        title.height);
    auto* text =
        crmSmall(QStringLiteral("মোট রেজিস্টার্ড ") + crm_lux::lxCount(lxN(json::at(report, "total_users"))) +
                     QStringLiteral(" জনের মধ্যে কখনো অন্তত একবার পড়েছেন ") +
                     crm_lux::lxCount(lxN(json::at(report, "ever_read_users"))) +
                     QStringLiteral(" জন। বাকিরা শুধু অ্যাকাউন্ট খুলেছেন — \"এখনো পড়েননি\" ভাগ থেকে "
                                    "তাঁদের প্রথম গল্পে নিয়ে আসুন।"),
                 lux);
    text->setObjectName(QStringLiteral("crmLinkText"));
    h->addWidget(columnOf({heading, text}, 4), 1, Qt::AlignVCenter);
    col->addWidget(new crm_lux::LuxPanel(row));
  }

  // Stories that readers leave midway.
  const Json& drop = asList(json::at(report, "drop_off"));
  // The panel is left out entirely when the report lists no such stories.
  if (!drop.empty()) {
    QList<QWidget*> items{new crm_lux::LuxTitle(QStringLiteral("মাঝপথে ছেড়ে দেওয়া গল্প"),
                                                QStringLiteral("খুলেছেন কিন্তু শেষ করছেন না"), nullptr,
                                                lux.red())};
    int index = 0;
    for (const Json& raw : drop) {
      const Json e = asMap(raw);
      // A percentage that the bar needs as a share: 45 becomes 0.45, while the subtitle prints 45.
      const qint64 avg = lxN(json::at(e, "avg_pct"));
      // The id and the title are copied out of the entry because the click handler runs long after
      // this loop has ended.
      const qint64 id = lxN(json::at(e, "id"));
      const QString title = asText(json::at(e, "story_title"));
      auto* bar = new crm_lux::LuxBar(
          title, double(avg) / 100.0,
          QStringLiteral("শেষ ") + toBn(lxN(json::at(e, "completion_rate"))) + QStringLiteral("%"), lux.red(),
          asText(json::at(e, "author_name")) + QStringLiteral(" · গড়ে ") + toBn(avg) +
              QStringLiteral("% পড়া হয়"),
          [self, id, title]() {
            if (self) self->_openStory(id, title);
          },
          nullptr, index++);
      bar->setObjectName(QStringLiteral("crmDropOff"));
      items << bar;
    }
    auto* panel = new crm_lux::LuxPanel(columnOf(items, 8), crm_lux::LuxPanel::usualPadding(), lux.red());
    panel->setObjectName(QStringLiteral("crmDropOffPanel"));
    col->addWidget(panel);
  }

  // Advice.
  {
    QList<QWidget*> items{new crm_lux::LuxTitle(QStringLiteral("দ্রুত পরামর্শ"), {}, nullptr, lux.green())};
    // _adviceTips() returns at least one line, so this panel does not end up with a bare title.
    for (const QString& tip : _adviceTips(report)) {
      auto* row = new QWidget;
      auto* h = new QHBoxLayout(row);
      h->setContentsMargins(0, 0, 0, 0);
      h->setSpacing(8);
      // Aligned to the top so the tick stays beside the first line of a tip that wraps.
      h->addWidget(new CommIcon(QStringLiteral("check_circle"), 15, [](const Lux& l) { return l.green(); }),
                   0, Qt::AlignTop);
      const auto body = lux.body();
      auto* text = new CommText(
          tip, body.font(), [](const Lux& l) { return l.ink(); }, body.height);
      text->setObjectName(QStringLiteral("crmAdvice"));
      h->addWidget(text, 1);
      items << row;
    }
    auto* panel = new crm_lux::LuxPanel(columnOf(items, 8), crm_lux::LuxPanel::usualPadding(), lux.green());
    panel->setObjectName(QStringLiteral("crmAdvicePanel"));
    col->addWidget(panel);
  }
  return box;
}

// Draws the stored measure over the trend entries already in s_, without a new request. Labels and
// values are added in pairs, so the two lists have equal length and column i matches label i.
QWidget* CrmScreen::trendChart(const Lux& lux) {
  const QString m = crmMetricKey(s_._metric);
  QStringList labels;
  QList<double> values;
  for (const Json& raw : asList(json::at(s_._data, "trend"))) {
    const Json e = asMap(raw);
    labels << asText(json::at(e, "key"));
    values << lxD(json::at(e, m));
  }
  // A name is found in this search because crmMetricKey() returns one of the three keys listed in
  // crmMetrics().
  QString series;
  for (const CrmMetric& metric : crmMetrics())
    if (metric.key == m) series = metric.series;
  // Of the three measures only seconds is a length of time; the other two are plain counts.
  const bool duration = m == QLatin1String("seconds");
  auto* chart = new crm_lux::LuxColumns(
      labels, {values}, {crmMetricColor(m, lux)}, {series},
      [duration](int, double v) { return duration ? crm_lux::lxDur(v) : crm_lux::lxFmt(v); }, {}, {}, 170);
  // Keyed by the measure: a new measure makes a new chart, which forgets a selected column.
  chart->setObjectName(QStringLiteral("m") + m);
  return chart;
}

// Switches the measure in place: the chips are updated and the chart alone is replaced, while the
// rest of the report stays. The new measure has to be stored first, since trendChart() reads it
// from s_.
void CrmScreen::setMetric(const QString& metric) {
  s_._metric = metric;
  const QList<CrmMetric>& metrics = crmMetrics();
  // Both bounds are checked because the chip list is empty until the report has been built, and a
  // chip in it may be null.
  for (int i = 0; i < metricChips_.size() && i < metrics.size(); ++i)
    if (metricChips_[i]) metricChips_[i]->setSelected(metrics[i].key == metric);
  // Without a chart on screen the choice is simply remembered; _basicNumbers() uses it for the
  // chips and the chart when it next builds them.
  if (!chartHolder_) return;
  // The old chart has to leave the layout first, or the new one would be stacked below it.
  clearLayout(chartHolder_->layout());
  chartHolder_->layout()->addWidget(trendChart(Lux::now()));
}
