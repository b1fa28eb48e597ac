/*
 * Turns one loader reply into the analysis page of a single story. The constructor hands the story
 * id and the period to a loader, which calls back with the reply, and content() builds the list of
 * panels from it in reading order. The cart, parts and trend sections appear when the reply gives
 * them something to show; the other sections are built regardless. No figures are stored in the
 * page, so a new reply means new widgets. Callbacks that can run later hold a guarded pointer to
 * the page and copies of what they need.
 */
#include "crm_story_detail_screen.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>

#include "core/ui/flow_layout.h"
#include "core/bn_text.h"
#include "core/ui/holders.h"
#include "core/ui/layouts.h"
#include "core/ui/scroll_list.h"
#include "crm_parts.h"
#include "crm_v2_widgets.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/gold/backdrops.h"
#include "widgets/gold/charts.h"
#include "widgets/gold/columns.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/format.h"
#include "widgets/gold/funnel.h"
#include "widgets/gold/grid.h"
#include "widgets/gold/person.h"
#include "widgets/gold/gold_widgets.h"

namespace crm {

using crm_lux::Lux;
using crm_lux::lxD;
using crm_lux::lxFmt;
using crm_lux::lxN;

// The guard also keeps the division away from zero. From 200 readers to 150 gives 50 * 100 / 200 =
// 25; from 8 to 3 gives 62.5, rounded to 63; from 150 up to 180 gives -20.
qint64 crmPartDrop(qint64 previous, qint64 readers) {
  if (previous < 1) return 0;
  return std::llround(double(previous - readers) * 100.0 / double(previous));
}

// Rounds on whole tenths before formatting, so the half is settled by std::round and the formatter
// merely prints the result: 12.25 becomes 122.5 tenths, then 123, then 12.3.
QString crmOneDecimal(double value) {
  // NaN and the infinities would otherwise reach the page as words instead of digits.
  if (!std::isfinite(value)) value = 0;
  const double tenths = std::round(value * 10);
  return toBn(QString::number(tenths / 10, 'f', 1));
}

namespace {

// One line of the donut's key: a swatch in the slice's colour, the label with its head count, and
// an explanation below. The swatch is pinned to the top so it stays level with the label instead
// of centring on both texts.
QWidget* _legend(const QColor& color, const QString& label, const QString& desc, qint64 count) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("crmStoryLegend"));
  auto* rl = new QHBoxLayout(row);
  rl->setContentsMargins(0, 0, 0, 0);
  rl->setSpacing(8);
  rl->addWidget(new CrmSwatch(color, 11, 3), 0, Qt::AlignTop);
  auto* head = crmText(label + QStringLiteral(" · ") + crm_lux::lxCount(count) + QStringLiteral(" জন"),
                       crm_lux::luxFont(12.5, 800), [](const Lux& l) { return l.ink(); });
  head->setObjectName(QStringLiteral("crmStoryLegendText"));
  rl->addWidget(columnOf({head, crmSmall(desc, 2)}, 2), 1);
  return row;
}

// Wraps crmSection to give the panel its object name in the same call. The name is read as
// Latin-1, so it must be a plain ASCII literal.
crm_lux::LuxPanel* storySection(const QString& title, const QString& desc, const QList<QWidget*>& content,
                                const char* name, const QColor& color = QColor()) {
  auto* panel = crmSection(title, desc, content, color);
  panel->setObjectName(QLatin1String(name));
  return panel;
}

}  // namespace

}  // namespace crm

using crm::crmSmall;
using crm::crmText;
using crm_lux::Lux;
using crm_lux::lxD;
using crm_lux::lxFmt;
using crm_lux::lxN;

// The string parameters are moved into the members, so the body has to read from_ and to_, not the
// parameters. The page bar shows the fixed kTitle; the title passed in is kept for the story
// header.
CrmStoryDetailScreen::CrmStoryDetailScreen(qint64 storyId, QString from, QString to, QString title,
                                           QWidget* parent)
    : LuxPage(kTitle, nullptr, {}, parent),
      storyId_(storyId),
      from_(std::move(from)),
      to_(std::move(to)),
      title_(std::move(title)) {
  setObjectName(QStringLiteral("crmStoryDetail"));
  Json params = Json::object();
  params["story_id"] = storyId_;
  // The loader calls the builder after this constructor has returned, so the builder checks a
  // guarded pointer and yields no widget once the page is gone.
  QPointer<CrmStoryDetailScreen> self(this);
  loader_ = new crm::_V2Loader(
      QStringLiteral("story"), from_, to_, params,
      [self](const Lux& lux, const Json& reply, crm::_V2Loader::Reload reload) -> QWidget* {
        return self ? crm::_list(lux, std::move(reload), self->content(reply)) : nullptr;
      },
      false);
  setBody(loader_);
}

// Builds the sections for one reply, in the order they are shown. The widgets are created without
// a parent and returned as a list, which the loader's builder passes to crm::_list. The palette is
// read once at the start, so colours taken from it directly belong to this build.
QList<QWidget*> CrmStoryDetailScreen::content(const Json& reply) {
  const Lux lux = Lux::now();
  const Json story = asMap(json::at(reply, "story"));
  const Json totals = asMap(json::at(reply, "totals"));
  const auto n = [&](const char* key) { return lxN(json::at(totals, key)); };
  // An exact match with the Bengali word decides this. Another value is labelled as free and also
  // hides the cart section further down.
  const bool paid = asText(json::at(story, "pricing_type")) == QStringLiteral("পেইড");
  QPointer<CrmStoryDetailScreen> self(this);
  const QString from = from_, to = to_;
  QList<QWidget*> items;

  // The header.
  {
    const Json& rate = json::at(totals, "completion_rate");
    // The whole part of the rate the ring fills to, whether it came as a number or as text.
    QWidget* centre =
        crm::crmRingFigure(toBn(qint64(std::trunc(std::clamp(lxD(rate), -1e15, 1e15)))) + QStringLiteral("%"),
                           QStringLiteral("crmStoryRingText"), QStringLiteral("শেষ করেন"));
    // The ring takes the rate with its fraction while the centre text is cut to whole percents:
    // 66.7 fills the ring to 66.7 but reads 66%. The clamp before the cast keeps a huge value
    // within qint64, since converting an out-of-range double is undefined.
    auto* ring = new crm_lux::LuxRing(lxD(rate), 96, lux.green(), centre, 7);
    ring->setObjectName(QStringLiteral("crmStoryRing"));
    const Json& shownTitle = json::at(story, "story_title");
    // The title given to the constructor stands in when the reply brings none.
    auto* title = new crm_lux::LuxGoldText(asText(shownTitle, title_), 18);
    title->setObjectName(QStringLiteral("crmStoryTitle"));
    auto* line = crmSmall(asText(json::at(story, "author_name")) + QStringLiteral(" · ") +
                          asText(json::at(story, "story_type")) + QStringLiteral(" · ") +
                          (paid ? QStringLiteral("পেইড") : QStringLiteral("ফ্রি")));
    line->setObjectName(QStringLiteral("crmStoryByline"));
    // The dates come from the reply rather than from from_ and to_, so the header states the
    // period that the reply itself reports.
    auto* dates = crmSmall(bnLongDate(json::at(reply, "from")) + QStringLiteral(" — ") +
                           bnLongDate(json::at(reply, "to")));
    dates->setObjectName(QStringLiteral("crmStoryDates"));
    auto* row = new QWidget;
    auto* rl = new QHBoxLayout(row);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(16);
    rl->addWidget(ring, 0, Qt::AlignVCenter);
    rl->addWidget(columnOf({title, line, dates}, 4), 1, Qt::AlignVCenter);
    auto* panel = new crm_lux::LuxPanel(row, {18, 18, 18, 18}, QColor(), {}, 26, true);
    auto* shimmer = new crm_lux::LuxShimmer(panel, 26);
    shimmer->setObjectName(QStringLiteral("crmStoryHeader"));
    items << shimmer;
  }

  // Four figures.
  {
    const auto fmt = crm_lux::LuxFormatter([](double v) { return lxFmt(v); });
    // The last tile's formatter receives just the completed count, so the started count is
    // formatted beforehand and captured by value. With 120 started and 45 completed the tile reads
    // 120 → 45.
    const QString started = crm_lux::lxCount(n("started"));
    QList<QWidget*> tiles{
        new crm_lux::LuxStat(QStringLiteral("ক্লিক (গল্পের পাতা)"), double(n("clicks")), fmt, lux.blue(),
                             QStringLiteral("touch_app"), std::nullopt,
                             crm_lux::lxCount(n("click_users")) + QStringLiteral(" জন আলাদা"), {}, false, 0),
        new crm_lux::LuxStat(QStringLiteral("পাঠক"), double(n("readers")), fmt, lux.gold(),
                             QStringLiteral("groups"), std::nullopt,
                             QStringLiteral("খোলা ") + crm_lux::lxCount(n("opens")) + QStringLiteral(" বার"),
                             {}, false, 1),
        new crm_lux::LuxStat(
            QStringLiteral("মোট পড়ার সময়"), double(n("secs")), [](double v) { return crm_lux::lxDur(v); },
            lux.green(), QStringLiteral("timer"), std::nullopt,
            QStringLiteral("গড় ") + crm_lux::lxDur(double(n("avg_secs"))), {}, false, 2),
        new crm_lux::LuxStat(
            QStringLiteral("শুরু → শেষ"), double(n("completed")),
            [started](double v) { return started + QStringLiteral(" → ") + lxFmt(v); }, lux.violet(),
            QStringLiteral("flag"), std::nullopt, QStringLiteral("প্রকৃত শুরু থেকে পুরো শেষ"), {}, false, 3),
    };
    items << crm::crmKpiGrid(tiles, QStringLiteral("crmStoryKpi"), 14);
  }

  // New against returning readers.
  {
    // The centre shows the sum of the two slices, not the separate readers figure, so the number
    // agrees with the ring around it: 30 new and 12 returning give 42.
    const qint64 fresh = n("new_readers"), back = n("returning_readers");
    auto* total = crmText(crm_lux::lxCount(fresh + back), crm_lux::luxFont(18, 900),
                          [](const Lux& l) { return l.ink(); });
    total->setAlignment(Qt::AlignHCenter);
    total->setObjectName(QStringLiteral("crmStoryDonutTotal"));
    auto* centre = new QWidget;
    auto* cl = new QVBoxLayout(centre);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->addStretch(1);
    cl->addWidget(total);
    cl->addStretch(1);
    auto* donut =
        new crm_lux::LuxDonut({double(fresh), double(back)}, {lux.amber(), lux.teal()}, 110, centre);
    auto* legends = columnOf(
        {crm::_legend(lux.amber(), QStringLiteral("নতুন"), QStringLiteral("এই সময়ে প্রথমবার এই গল্প"), fresh),
         crm::_legend(lux.teal(), QStringLiteral("ফিরে আসা"), QStringLiteral("আগেও পড়েছিলেন, আবার পড়েছেন"),
                      back)},
        10);
    auto* row = new QWidget;
    auto* rl = new QHBoxLayout(row);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(18);
    rl->addWidget(donut, 0, Qt::AlignVCenter);
    rl->addWidget(legends, 1, Qt::AlignVCenter);
    items << crm::storySection(QStringLiteral("নতুন বনাম ফিরে আসা পাঠক"), {}, {row}, "crmStoryReturning");
  }

  {
    auto* funnel = new crm_lux::LuxFunnel(json::at(reply, "funnel"), lux.gold());
    funnel->setObjectName(QStringLiteral("crmStoryFunnelChart"));
    items << crm::storySection(QStringLiteral("এই গল্পের ফানেল"), {}, {funnel}, "crmStoryFunnel");
  }

  // Sales figures are shown for paid stories alone; for a free story the cart part of the reply is
  // not even read.
  if (paid) {
    const Json cart = asMap(json::at(reply, "cart"));
    const auto c = [&](const char* key) { return crm_lux::lxCount(lxN(json::at(cart, key))); };
    QList<QWidget*> badges{
        new crm_lux::LuxBadge(QStringLiteral("কার্টে রাখা ") + c("adds") + QStringLiteral(" বার (") +
                                  c("add_users") + QStringLiteral(" জন)"),
                              lux.violet()),
        new crm_lux::LuxBadge(QStringLiteral("সরানো ") + c("removes") + QStringLiteral(" বার"), lux.red()),
        new crm_lux::LuxBadge(QStringLiteral("এখনো কার্টে ") + c("in_cart_now") + QStringLiteral(" জনের"),
                              QColor::fromRgba(crm::kCrmOrange)),
        new crm_lux::LuxBadge(QStringLiteral("বিক্রি ") + c("sold") + QStringLiteral("টি"), lux.green()),
    };
    // A null rate leaves the badge out, whereas a real zero still shows as 0.0%.
    const Json& v2b = json::at(cart, "view_to_buy");
    if (!v2b.is_null())
      badges << new crm_lux::LuxBadge(
          QStringLiteral("দেখা থেকে কেনা ") + crm::crmOneDecimal(lxD(v2b)) + QStringLiteral("%"), lux.gold());
    // Naming happens after the optional badge has been added, so that one is named too.
    for (QWidget* b : badges) b->setObjectName(QStringLiteral("crmStoryCartBadge"));
    items << crm::storySection(QStringLiteral("কার্ট ও বিক্রি"), {}, {flowRow(badges, 8, 8)}, "crmStoryCart",
                               lux.violet());
  }

  const Json& parts = asList(json::at(reply, "parts"));
  // A single part has no earlier part to lose readers from, so the section needs at least two.
  if (parts.size() > 1) {
    // Bars are scaled to the most-read part, which need not be the first. Starting at 1 keeps the
    // division below valid when no part has readers. Parts with 200, 150 and 90 readers fill 1.0,
    // 0.75 and 0.45 of the width.
    qint64 top = 1;
    for (const Json& p : parts) top = std::max(top, lxN(json::at(p, "readers")));
    QList<QWidget*> bars;
    qint64 previous = 0;
    for (qsizetype i = 0; i < qsizetype(parts.size()); ++i) {
      const Json& p = parts[size_t(i)];
      const qint64 readers = lxN(json::at(p, "readers"));
      // The drop is measured against the part directly before, so it must be computed before
      // previous is overwritten. Readers of 200, 150 and 90 give drops of 0, 25 and 40.
      const qint64 drop = i == 0 ? 0 : crm::crmPartDrop(previous, readers);
      previous = readers;
      QString sub = crm_lux::lxDur(double(lxN(json::at(p, "secs")))) + QStringLiteral(" · গড়ে ") +
                    toBn(lxN(json::at(p, "avg_pct"))) + QStringLiteral("% পড়া · শেষ ") +
                    toBn(lxN(json::at(p, "completion_rate"))) + QStringLiteral("%");
      // A drop that rounds to zero, or a negative one where readers grew, adds no text.
      if (drop >= 1) sub += QStringLiteral(" · আগের অংশ থেকে ") + toBn(drop) + QStringLiteral("% কম");
      // The colour follows the rounded drop: going from 200 to 141 readers is 29.5%, which rounds
      // to 30 and turns the bar red.
      auto* bar = new crm_lux::LuxBar(
          toBn(qint64(i + 1)) + QStringLiteral(". ") + asText(json::at(p, "episode_title")),
          double(readers) / double(top), crm_lux::lxCount(readers) + QStringLiteral(" জন"),
          drop >= 30 ? lux.red() : lux.blue(), sub, {}, nullptr, int(i));
      bar->setObjectName(QStringLiteral("crmStoryPart"));
      // The subtitle and the red state are repeated as dynamic properties, so they can be read
      // from the widget without looking at what it paints.
      bar->setProperty("crmSubtitle", sub);
      bar->setProperty("crmRed", drop >= 30);
      bars << bar;
    }
    items << crm::storySection(QStringLiteral("অংশ অনুযায়ী — কোথায় পাঠক ঝরে যাচ্ছেন"),
                               QStringLiteral("পুরনো ধারাবাহিক গল্পের জন্য · লাল = আগের অংশের চেয়ে ৩০%+ কম"),
                               bars, "crmStoryParts");
  }

  if (const crm::CrmTrend trend = crm::crmTrend(json::at(reply, "trend"), {"readers", "seconds"});
      !trend.labels.isEmpty()) {
    // Series order is fixed by the keys passed to crmTrend: readers first, seconds second. The
    // colours, the names and the formatter's test for index 1 all rely on that order, so change
    // them together.
    auto* chart = new crm_lux::LuxColumns(
        trend.labels, trend.series, {lux.gold(), lux.green()},
        {QStringLiteral("পাঠক"), QStringLiteral("সময়")},
        [](int i, double v) { return i == 1 ? crm_lux::lxDur(v) : lxFmt(v); }, {}, {}, 150);
    chart->setObjectName(QStringLiteral("crmStoryChart"));
    items << crm::storySection(QStringLiteral("দিনে দিনে"), {}, {chart}, "crmStoryDays");
  }

  {
    const Json& readers = asList(json::at(reply, "readers"));
    QList<QWidget*> rows;
    if (readers.empty()) rows << new crm_lux::LuxEmpty(QStringLiteral("এই সময়ে কেউ পড়েননি"));
    for (const Json& r : readers) {
      // The click handler outlives this loop and the reply, so it captures the id and the period
      // by value. The reader therefore opens on the same period as this story.
      const qint64 id = lxN(json::at(r, "id"));
      auto* row = new crm_lux::LuxPersonRow(
          json::at(r, "name"),
          asText(json::at(r, "email")) + QStringLiteral(" · ") + toBn(lxN(json::at(r, "progress"))) +
              QStringLiteral("% পড়েছেন"),
          crm_lux::lxDur(double(lxN(json::at(r, "secs")))),
          [self, id, from, to]() {
            if (self) crm::_openReader(self, id, from, to);
          },
          lux.gold());
      row->setObjectName(QStringLiteral("crmStoryReader"));
      rows << row;
    }
    items << crm::storySection(QStringLiteral("সবচেয়ে বেশি পড়েছেন"), {}, rows, "crmStoryReaders");
  }
  return items;
}
