// The growth tab's content: the eight key figures against the previous period, the reader types,
// the sources of new accounts, the trend chart by series and the period's readers by type.
#include <QHBoxLayout>
#include <QHash>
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
#include "crm_thin_panels.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/gold/charts.h"
#include "widgets/gold/columns.h"
#include "widgets/gold/format.h"
#include "widgets/gold/grid.h"
#include "widgets/gold/person.h"
#include "widgets/gold/gold_widgets.h"

namespace crm {

using crm_lux::Lux;
using crm_lux::lxD;
using crm_lux::lxFmt;
using crm_lux::lxN;

// Turns one JSON reply into the widgets of the growth tab. content() first unpacks the trend rows
// into parallel lists, which both the key figures and the trend chart draw on, then collects the
// panels in order and hands them to _list(). The chosen series, the reader filter and the number
// of readers shown live in state_; content() reads them while building, and the chips and the
// "more" button change them only through update(). The order of the reader type list sets the
// order of donut slices, legend rows and filter chips alike.
const QList<CrmReaderType>& crmReaderTypes() {
  static const QList<CrmReaderType> types{
      {QStringLiteral("new"), QStringLiteral("নতুন"), QStringLiteral("এই সময়েই প্রথমবার প্রকৃত পড়া শুরু")},
      {QStringLiteral("regular"), QStringLiteral("নিয়মিত"),
       QStringLiteral("আগেও পড়তেন, এবার অন্তত ২ আলাদা দিনে")},
      {QStringLiteral("returning"), QStringLiteral("ফিরে আসা"),
       QStringLiteral("১৪+ দিন বিরতির পর আবার পড়েছেন")},
      {QStringLiteral("irregular"), QStringLiteral("অনিয়মিত"), QStringLiteral("আগেও পড়তেন, এবার মাত্র একদিন")},
  };
  return types;
}

// Grey covers "irregular" as well as a key that matches nothing, so a reader row with an unknown
// type still gets a colour.
QColor _tc(const Lux& lux, const QString& key) {
  if (key == QLatin1String("new")) return lux.amber();
  if (key == QLatin1String("regular")) return lux.green();
  if (key == QLatin1String("returning")) return lux.blue();
  return crmGrey(lux.isDark);
}

// Adds up the values under whatever keys the object holds, without checking them against
// crmReaderTypes(). {"new": 3, "regular": 5} gives 8; a null or other non-object gives 0.
qint64 crmActiveReaders(const Json& readerTypes) {
  qint64 total = 0;
  if (readerTypes.is_object())
    for (const auto& [key, value] : readerTypes.items()) total += lxN(value);
  return total;
}

// Whole percent, or nullopt when there is nothing to divide by, so callers can leave the
// percentage out. 3 of 8 is 37.5 and rounds to 38. Each share is rounded on its own, so a set need
// not add up to 100: three shares of 1 in 3 give 33 each, 99 together.
std::optional<qint64> crmShare(qint64 count, qint64 total) {
  if (total < 1) return std::nullopt;
  return std::llround(double(count) * 100.0 / double(total));
}

// The same five strings appear in the chip table and the branches of content(), so a new series
// has to be added in all three. "sales" stands for two lists at once, new accounts and purchases.
// The list is a function-local static, so the returned reference stays valid after the call.
const QStringList& crmGrowthSeriesKeys() {
  static const QStringList keys{QStringLiteral("all"), QStringLiteral("views"), QStringLiteral("readers"),
                                QStringLiteral("seconds"), QStringLiteral("sales")};
  return keys;
}

namespace {

// Gives an empty string for a key that is not among the reader types.
QString growthTypeName(const QString& key) {
  for (const CrmReaderType& t : crmReaderTypes())
    if (t.key == key) return t.name;
  return {};
}

// Parallel lists: index i in each of them belongs to the same trend row, with labels[i] as its
// key.
struct GrowthSeries {
  QStringList labels;
  QList<double> views, readers, seconds, newUsers, purchases;
};

// Each row appends one entry to all six lists, whatever fields it carries, which keeps them
// equally long and their indexes aligned. An empty trend leaves them all empty.
GrowthSeries growthSeriesOf(const Json& trend) {
  GrowthSeries s;
  for (const Json& row : asList(trend)) {
    s.labels << asText(json::at(row, "key"));
    s.views << lxD(json::at(row, "views"));
    s.readers << lxD(json::at(row, "readers"));
    s.seconds << lxD(json::at(row, "seconds"));
    s.newUsers << lxD(json::at(row, "new_users"));
    s.purchases << lxD(json::at(row, "purchases"));
  }
  return s;
}

// Current and previous figures are read under the same key names from "sales" and "sales_prev".
// Active readers are the exception: now is summed from "reader_types", before comes from
// "prev_active". The pending and total views tiles pass nullopt instead of a previous value.
QWidget* growthKpis(const Lux& lux, const Json& reply, const GrowthSeries& series) {
  const Json sales = asMap(json::at(reply, "sales"));
  const Json prev = asMap(json::at(reply, "sales_prev"));
  const auto fmt = crm_lux::LuxFormatter([](double v) { return lxFmt(v); });
  const auto n = [](const Json& m, const char* key) { return lxN(json::at(m, key)); };
  // Total views are not read from the reply as one number but added up from the trend rows: 10, 0
  // and 5 give 15, and no rows give 0.
  double views = 0;
  for (double v : series.views) views += v;
  const qint64 active = crmActiveReaders(json::at(reply, "reader_types"));
  // Key 6 is the position of the pending tile in the list below. The note is handed both to that
  // tile and to the grid, so if the tile moves, this key, notes.value(6) and the tile's own last
  // argument have to move with it.
  const QHash<int, QString> notes{
      {6, QStringLiteral("যাচাই হয়েছে ") + crm_lux::lxCount(n(sales, "verified")) + QStringLiteral("টি")}};
  QList<QWidget*> tiles{
      new crm_lux::LuxStat(QStringLiteral("বিক্রি হওয়া বই"), double(n(sales, "books")), fmt, lux.violet(),
                           QStringLiteral("menu_book"), n(prev, "books"), std::nullopt, series.purchases,
                           false, 0),
      new crm_lux::LuxStat(QStringLiteral("ক্রেতা (আলাদা মানুষ)"), double(n(sales, "buyers")), fmt, lux.gold(),
                           QStringLiteral("diamond"), n(prev, "buyers"), std::nullopt, {}, false, 1),
      new crm_lux::LuxStat(QStringLiteral("নতুন ক্রেতা (প্রথমবার)"), double(n(sales, "new_buyers")), fmt,
                           lux.teal(), QStringLiteral("stars"), n(prev, "new_buyers"), std::nullopt, {},
                           false, 2),
      new crm_lux::LuxStat(QStringLiteral("অর্ডার"), double(n(sales, "orders")), fmt, lux.blue(),
                           QStringLiteral("receipt_long"), n(prev, "orders"), std::nullopt, {}, false, 3),
      new crm_lux::LuxStat(QStringLiteral("নতুন অ্যাকাউন্ট"), double(n(sales, "new_users")), fmt, lux.amber(),
                           QStringLiteral("person_add"), n(prev, "new_users"), std::nullopt, series.newUsers,
                           false, 4),
      new crm_lux::LuxStat(QStringLiteral("সক্রিয় পাঠক"), double(active), fmt, lux.green(),
                           QStringLiteral("groups"), lxN(json::at(reply, "prev_active")), std::nullopt,
                           series.readers, false, 5),
      new crm_lux::LuxStat(QStringLiteral("যাচাইয়ের অপেক্ষায়"), double(n(sales, "pending")), fmt, lux.red(),
                           QStringLiteral("hourglass_top"), std::nullopt, notes.value(6), {}, false, 6),
      new crm_lux::LuxStat(QStringLiteral("মোট ভিউ"), views, fmt, lux.blue(), QStringLiteral("visibility"),
                           std::nullopt, std::nullopt, series.views, false, 7),
  };
  return crmKpiGrid(tiles, QStringLiteral("crmGrowthKpi"), 6, notes);
}

// The total in the middle of the donut, the shares in the legend and the count in the heading all
// come from the same sum, so they agree with each other.
QWidget* growthTypes(const Lux& lux, const Json& reply) {
  const Json& types = json::at(reply, "reader_types");
  const qint64 total = crmActiveReaders(types);
  QList<double> values;
  QList<QColor> colors;
  // Values and colours are filled in one loop so that slice i and colour i belong to the same
  // type; a type missing from the reply still takes its place.
  for (const CrmReaderType& t : crmReaderTypes()) {
    values << lxD(json::at(types, t.key));
    colors << _tc(lux, t.key);
  }
  auto* figure =
      new crm_lux::LuxCount(double(total), [](double v) { return lxFmt(v); }, {22, 900, 1.15, QColor()});
  figure->setObjectName(QStringLiteral("crmGrowthTypesTotal"));
  auto* unit =
      crmText(QStringLiteral("জন"), crm_lux::luxFont(11, 600), [](const Lux& l) { return l.muted(); });
  unit->setAlignment(Qt::AlignHCenter);
  // Adding the figure and the unit to the layout makes this widget their parent. The equal
  // stretches above and below keep the pair in the vertical middle.
  auto* centre = new QWidget;
  auto* cl = new QVBoxLayout(centre);
  cl->setContentsMargins(0, 0, 0, 0);
  cl->setSpacing(0);
  cl->addStretch(1);
  cl->addWidget(figure, 0, Qt::AlignHCenter);
  cl->addWidget(unit);
  cl->addStretch(1);
  auto* donut = new crm_lux::LuxDonut(values, colors, 140, centre);
  donut->setObjectName(QStringLiteral("crmGrowthDonut"));

  QList<QWidget*> rows;
  for (const CrmReaderType& t : crmReaderTypes()) {
    const QColor c = _tc(lux, t.key);
    const qint64 count = lxN(json::at(types, t.key));
    QString text = crm_lux::lxCount(count);
    // With 3 of 8 readers the text reads as the count 3, a dot and 38%. When the total is 0 there
    // is no share and the count stands alone.
    if (const auto share = crmShare(count, total))
      text += QStringLiteral(" · ") + toBn(*share) + QStringLiteral("%");
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("crmGrowthLegendRow"));
    // The legend rows all have the same object name; this property tells them apart.
    row->setProperty("crmKey", t.key);
    auto* rl = new QHBoxLayout(row);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(10);
    rl->addWidget(new CrmSwatch(c, 12, 3.5), 0, Qt::AlignVCenter);
    rl->addWidget(
        columnOf({crmText(t.name, crm_lux::luxFont(12.5, 800), [](const Lux& l) { return l.ink(); }),
                  crmSmall(t.desc, 2)},
                 1),
        1);
    // The colour is captured by value because c ends with this turn of the loop. Unlike the other
    // text here, this one ignores the theme it is passed and keeps the colour of its type.
    auto* countText = crmText(text, crm_lux::luxFont(13, 800), [c](const Lux&) { return c; });
    countText->setObjectName(QStringLiteral("crmGrowthLegendCount"));
    countText->setAlignment(Qt::AlignRight);
    // Reserves the measured width of the text so the stretching name column cannot squeeze the
    // count. The width is cut to a whole number, then 4 is added: 61.7 becomes 65. The font must
    // be the one the label itself uses, or the measure is wrong.
    countText->setMinimumWidth(int(QFontMetricsF(crm_lux::luxFont(13, 800)).horizontalAdvance(text)) + 4);
    rl->addWidget(countText, 0, Qt::AlignVCenter);
    rows << row;
  }
  auto* legend = columnOf(rows, 10);
  // The legend may grow between 240 and 420 wide; the Expanding policy lets it take spare room up
  // to that limit.
  legend->setMaximumWidth(420);
  legend->setMinimumWidth(240);
  legend->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* body = flowRow({donut, legend}, 24, 14);
  auto* panel = crmSection(QStringLiteral("এই সময়ের পাঠক — চার ধরনে"),
                           crm_lux::lxCount(total) + QStringLiteral(" জন · একজন একটাই ধরনে"), {body});
  panel->setObjectName(QStringLiteral("crmGrowthTypes"));
  return panel;
}

// One bar per row of "acquisition", in the order of the reply, or an empty notice if there are
// none. The read and buy rates are shown as the reply gives them, not worked out here.
QWidget* growthSources(const Lux& lux, const Json& reply) {
  QString desc = QStringLiteral("এই সময়ের নতুন অ্যাকাউন্ট · রেজিস্ট্রেশনে পাঠক নিজে বেছে নেন (ঐচ্ছিক)");
  // The start date of the tracking is added only when the reply has one.
  if (!json::at(reply, "acq_tracking_since").is_null())
    desc += QStringLiteral(" · তথ্য ") + bnLongDate(json::at(reply, "acq_tracking_since")) +
            QStringLiteral(" থেকে");
  const Json& rows = asList(json::at(reply, "acquisition"));
  QList<QWidget*> items;
  if (rows.empty()) {
    items << new crm_lux::LuxEmpty(QStringLiteral("এই সময়ে নতুন অ্যাকাউন্ট নেই"));
  } else {
    // Bars are scaled to the largest source: 8, 4 and 2 accounts give 1.0, 0.5 and 0.25. Starting
    // at 1 rather than 0 keeps the division valid when all sources have 0 accounts.
    qint64 top = 1;
    for (const Json& r : rows) top = std::max(top, lxN(json::at(r, "accounts")));
    int i = 0;
    for (const Json& r : rows) {
      const qint64 accounts = lxN(json::at(r, "accounts"));
      const QString sub = QStringLiteral("পড়া শুরু ") + crm_lux::lxCount(lxN(json::at(r, "readers"))) +
                          QStringLiteral(" জন (") + toBn(lxN(json::at(r, "read_rate"))) +
                          QStringLiteral("%) · কিনেছেন ") + crm_lux::lxCount(lxN(json::at(r, "buyers"))) +
                          QStringLiteral(" জন (") + toBn(lxN(json::at(r, "buy_rate"))) + QStringLiteral("%)");
      auto* bar = new crm_lux::LuxBar(asText(json::at(r, "label")), double(accounts) / double(top),
                                      crm_lux::lxCount(accounts) + QStringLiteral(" অ্যাকাউন্ট"), lux.blue(),
                                      sub, {}, nullptr, i++);
      bar->setObjectName(QStringLiteral("crmGrowthSource"));
      items << bar;
    }
  }
  auto* panel = crmSection(QStringLiteral("পাঠক কোথা থেকে আসছেন"), desc, items);
  panel->setObjectName(QStringLiteral("crmGrowthSources"));
  return panel;
}

}  // namespace

QWidget* CrmGrowthPlus::content(const Lux& lux, const Json& reply, _V2Loader::Reload reload) {
  const GrowthSeries series = growthSeriesOf(json::at(reply, "trend"));
  // The click handlers below capture this pointer instead of the bare this. It turns null once the
  // panel is deleted, so a handler that runs later does nothing.
  QPointer<CrmGrowthPlus> self(this);
  QList<QWidget*> items;
  items << growthKpis(lux, reply, series);

  auto* note = crmSmall(QStringLiteral("▲▼ = আগের সমান দিনের (") + bnLongDate(json::at(reply, "prev_from")) +
                        QStringLiteral(" — ") + bnLongDate(json::at(reply, "prev_to")) +
                        QStringLiteral(") তুলনায়। বাতিল কেনা বাদ। পাঠক CRM-এ টাকার অঙ্ক দেখানো হয় না।"));
  note->setObjectName(QStringLiteral("crmGrowthNote"));
  auto* noteBox = columnOf({note}, 0);
  // Replaces the margins on the layout columnOf() made, leaving a gap of 14 between the note and
  // the panel after it.
  noteBox->layout()->setContentsMargins(2, 0, 2, 14);
  items << noteBox;
  items << growthTypes(lux, reply);
  items << growthSources(lux, reply);

  // The trend: chips choose the series; the chart is built anew for each.
  {
    // The label is kept as raw UTF-8 bytes and decoded with fromUtf8 when the chip is made. "all"
    // and "readers" carry an invalid QColor, so those two chips get no series colour.
    struct Chip {
      const char* label;
      QString key;
      QColor color;
    };
    const Chip chips[] = {{"তিনটা একসাথে", QStringLiteral("all"), QColor()},
                          {"ভিউ", QStringLiteral("views"), lux.blue()},
                          {"আলাদা পাঠক", QStringLiteral("readers"), QColor()},
                          {"পড়ার সময়", QStringLiteral("seconds"), lux.green()},
                          {"অ্যাকাউন্ট ও বিক্রি", QStringLiteral("sales"), lux.violet()}};
    QList<QWidget*> row;
    for (const Chip& c : chips) {
      // Copied so the handler owns its key; the chip table is gone once content() returns.
      const QString key = c.key;
      auto* chip = new crm_lux::LuxChip(
          QString::fromUtf8(c.label), state_._series == key,
          [self, key]() {
            // The inner lambda captures by reference, so it depends on update() calling it before
            // returning.
            if (self) self->update([&](_CrmGrowthPlusState& s) { s._series = key; });
          },
          c.color);
      chip->setObjectName(QStringLiteral("crmGrowthSeriesChip"));
      row << chip;
    }
    // Each branch sets data, colours and names together. They are matched by position, so a branch
    // must give all three the same number of entries in the same order.
    const QString& k = state_._series;
    QList<QList<double>> data;
    QList<QColor> colors;
    QStringList names;
    crm_lux::LuxColumns::ValueFormatter format;
    if (k == QLatin1String("views")) {
      data = {series.views};
      colors = {lux.blue()};
      names = {QStringLiteral("ভিউ")};
      format = [](int, double v) { return lxFmt(v); };
    } else if (k == QLatin1String("readers")) {
      data = {series.readers};
      colors = {lux.gold()};
      names = {QStringLiteral("আলাদা পাঠক")};
      format = [](int, double v) { return lxFmt(v) + QStringLiteral(" জন"); };
    } else if (k == QLatin1String("seconds")) {
      data = {series.seconds};
      colors = {lux.green()};
      names = {QStringLiteral("পড়ার সময়")};
      format = [](int, double v) { return crm_lux::lxDur(v); };
    } else if (k == QLatin1String("sales")) {
      // The only choice with exactly two lists: new accounts and books bought, drawn together.
      data = {series.newUsers, series.purchases};
      colors = {lux.amber(), lux.violet()};
      names = {QStringLiteral("নতুন অ্যাকাউন্ট"), QStringLiteral("কেনা বই")};
      format = [](int, double v) { return lxFmt(v); };
    } else {
      // Reached for "all" and also for a key no branch above knows, so an unexpected state still
      // shows a chart.
      data = {series.views, series.readers, series.seconds};
      colors = {lux.blue(), lux.gold(), lux.green()};
      names = {QStringLiteral("ভিউ"), QStringLiteral("পাঠক"), QStringLiteral("সময়")};
      // The first argument is the position of the series in data. Position 2 is reading time and
      // is written as a duration, the others as plain numbers: (2, 90) goes to lxDur, (0, 90) to
      // lxFmt. Reordering data means changing this 2.
      format = [](int i, double v) { return i == 2 ? crm_lux::lxDur(v) : lxFmt(v); };
    }
    auto* chart = new crm_lux::LuxColumns(series.labels, data, colors, names, format, {}, {}, 170);
    chart->setObjectName(QStringLiteral("crmGrowthChart"));
    chart->setProperty("crmSeries", k);
    // Only "month" selects the monthly heading; another or missing value gives the daily one.
    const bool monthly = asText(json::at(reply, "granularity")) == QLatin1String("month");
    auto* panel = crmSection(monthly ? QStringLiteral("মাসে মাসে ধারা") : QStringLiteral("দিনে দিনে ধারা"),
                             {}, {flowRow(row, 0, 0), chart});
    panel->setObjectName(QStringLiteral("crmGrowthTrend"));
    items << panel;
  }

  // The period's readers, by type.
  {
    QList<QWidget*> chips;
    // "all" is not a reader type but a filter value of its own, so its chip is made outside the
    // loop. Changing the filter leaves _shown as it is, so a list already lengthened stays that
    // long under the next filter.
    auto* all =
        new crm_lux::LuxChip(QStringLiteral("সবাই"), state_._typeFilter == QLatin1String("all"), [self]() {
          if (self) self->update([](_CrmGrowthPlusState& s) { s._typeFilter = QStringLiteral("all"); });
        });
    all->setObjectName(QStringLiteral("crmGrowthTypeChip"));
    chips << all;
    for (const CrmReaderType& t : crmReaderTypes()) {
      const QString key = t.key;
      auto* chip = new crm_lux::LuxChip(
          t.name, state_._typeFilter == key,
          [self, key]() {
            if (self) self->update([&](_CrmGrowthPlusState& s) { s._typeFilter = key; });
          },
          _tc(lux, key));
      chip->setObjectName(QStringLiteral("crmGrowthTypeChip"));
      chips << chip;
    }
    // Filtering comes before the cut to _shown, so the limit and the remaining count refer to
    // matching readers only. The rows are copies and keep the order of the reply.
    QList<Json> rows;
    for (const Json& r : asList(json::at(reply, "readers_list")))
      if (state_._typeFilter == QLatin1String("all") || asText(json::at(r, "type")) == state_._typeFilter)
        rows << r;
    QList<QWidget*> items2{flowRow(chips, 0, 0)};
    if (rows.isEmpty()) items2 << new crm_lux::LuxEmpty(QStringLiteral("কেউ নেই"));
    // With 45 matches and _shown at 30, 30 rows are built and 15 remain; with 12 matches, all 12
    // are built. The max() turns a negative _shown into 0.
    const int shown = std::min<int>(int(rows.size()), std::max(0, state_._shown));
    // Copied into the row handlers, so a click opens the reader for the period this list was built
    // with, even if from_ and to_ have changed since.
    const QString from = from_, to = to_;
    for (int i = 0; i < shown; ++i) {
      const Json& r = rows[i];
      const QString type = asText(json::at(r, "type"));
      const qint64 id = lxN(json::at(r, "id"));
      const QString sub = growthTypeName(type) + QStringLiteral(" · ") + toBn(lxN(json::at(r, "days"))) +
                          QStringLiteral(" দিন পড়েছেন");
      auto* person = new crm_lux::LuxPersonRow(
          json::at(r, "name"), sub, crm_lux::lxDur(double(lxN(json::at(r, "secs")))),
          [self, id, from, to]() {
            if (self) _openReader(self, id, from, to);
          },
          _tc(lux, type));
      person->setObjectName(QStringLiteral("crmGrowthReader"));
      // Keeps the subtitle readable from outside the row, as the rows share one object name.
      person->setProperty("crmSubtitle", sub);
      items2 << person;
    }
    // The button exists only while matching readers are left over, and shows how many. Each press
    // raises _shown by kMoreStep; overshooting is harmless because shown is capped at the number
    // of rows.
    if (rows.size() > shown) {
      auto* more = new CrmMoreButton(crmMoreText(rows.size() - shown, QStringLiteral(" জন")), [self]() {
        if (self) self->update([](_CrmGrowthPlusState& s) { s._shown += _CrmGrowthPlusState::kMoreStep; });
      });
      items2 << centredBox(more, {0, 4, 0, 0});
    }
    auto* panel = crmSection(QStringLiteral("এই সময়ে যাঁরা পড়েছেন"), {}, items2);
    panel->setObjectName(QStringLiteral("crmGrowthReaders"));
    items << panel;
  }

  // reload is moved here, so it must not be used after this point. The order in which items was
  // filled is the order passed on.
  return _list(lux, std::move(reload), items, offsets_, QStringLiteral("growth"));
}

}  // namespace crm
