/*
 * Turns one JSON reply into a column of cards, with its own painted widgets for the cohort table.
 * CrmOverviewPlus starts loading in its constructor; build() then makes a fresh column from the
 * reply and leaves out optional sections that have nothing to show. Small free functions decide
 * what is worth showing and which groups are counted, so a figure and its chart follow one rule.
 * Two things outlive a column: the returns card, which moves from one to the next, and the flag
 * for the open glossary. Tap handlers hold guarded pointers to the panel and read its period when
 * tapped, not when built.
 */
#include "crm_overview.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/bn_text.h"
#include "core/ui/layouts.h"
#include "core/ui/anim_driver.h"
#include "core/ui/flow_layout.h"
#include "core/ui/holders.h"
#include "core/ui/icon.h"
#include "screens/crm/crm_parts.h"
#include "screens/crm/crm_returns.h"
#include "screens/crm/crm_segment_list_screen.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/gold/backdrops.h"
#include "widgets/gold/charts.h"
#include "widgets/gold/funnel.h"
#include "widgets/gold/grid.h"
#include "widgets/gold/heatmap.h"
#include "widgets/gold/gold_tap.h"
#include "widgets/gold/person.h"
#include "widgets/gold/gold_widgets.h"

using crm_lux::Lux;
using crm_lux::luxFont;
using crm_lux::lxD;
using crm_lux::lxN;

namespace crm {

namespace {

// A section: the title above the content in a gold-edged (or coloured) panel.
crm_lux::LuxPanel* overviewSection(const QString& title, const QString& desc, QWidget* content,
                                   const QColor& color = QColor()) {
  // The one colour goes to both the title and the panel, so they match. The default QColor() is
  // invalid and stands for no colour chosen.
  return new crm_lux::LuxPanel(columnOf({new crm_lux::LuxTitle(title, desc, nullptr, color), content}, 10),
                               crm_lux::LuxPanel::usualPadding(), color);
}

// "১২ মার্চ" of a date: the first two words of its long form.
QString overviewDayMonth(const Json& date) {
  // Empty parts are skipped so that a doubled space does not count as a word. A date that gives
  // fewer than two words comes back with what there is, since mid() stops at the end of the list.
  const QStringList words = bnLongDate(date).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  return words.mid(0, 2).join(QLatin1Char(' '));
}

// The sideways scroller of the cohort table: as tall as the table, plus the bar when it shows.
class OverviewSideScroll : public QScrollArea {
 public:
  // The table must have its final size before it comes here: fitHeight() reads its height at once,
  // and the area does not resize it later. setWidget() also makes the area the table's owner.
  explicit OverviewSideScroll(QWidget* table) {
    setObjectName(QStringLiteral("crmCohortScroll"));
    setFrameShape(QFrame::NoFrame);
    setWidget(table);
    // The scroll area paints its widget's background by default: the panel shows through instead.
    table->setAutoFillBackground(false);
    // The table keeps its own width instead of being squeezed into the viewport; that is what
    // makes the sideways bar appear.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    fitHeight();
  }
  // Asks for the table's full width, so the bar is needed only where the layout cannot give that
  // much. The height is the one fitHeight() has already fixed.
  QSize sizeHint() const override { return {widget()->width(), height()}; }

 protected:
  // The width decides whether the bar shows, and the bar adds to the height, so a new width means
  // the height must be worked out again.
  void resizeEvent(QResizeEvent* e) override {
    QScrollArea::resizeEvent(e);
    fitHeight();
  }

 private:
  // With its seven columns the table is 92 + 40 + 5 × 52 wide plus six gaps of 4, which is 416. At
  // 416 or more the height is the table's alone; at 415 the bar's height is added, so that the bar
  // does not cover the last row.
  void fitHeight() {
    const bool bar = widget()->width() > width();
    const int h = widget()->height() + (bar ? horizontalScrollBar()->sizeHint().height() : 0);
    // setFixedHeight() causes another resizeEvent(), which comes back here. Setting the height
    // only when it differs ends that loop after one round.
    if (h != height()) setFixedHeight(h);
  }
};

}  // namespace

// ---- small readers ----

QColor crmPartColor(qint64 score, const Lux& lux) {
  if (score >= 70) return lux.green();
  if (score < 45) return lux.red();
  return lux.amber();
}

// Returns at the first cell above 0. build() leaves the whole section out on false, so its title
// does not stand above a blank grid.
bool crmHeatmapHasData(const Json& heatmap) {
  for (int d = 0; d < crm_lux::LuxHeatmap::kDays; ++d)
    for (int h = 0; h < crm_lux::LuxHeatmap::kHours; ++h)
      if (crm_lux::LuxHeatmap::cellOf(heatmap, d, h) > 0) return true;
  return false;
}

// One cohort with readers is enough to keep the table. Sizes 0, 3, 0 show three rows, the empty
// ones with dots; sizes 0, 0 leave the section out.
bool crmHasCohorts(const Json& cohorts) {
  return std::any_of(asList(cohorts).begin(), asList(cohorts).end(),
                     [](const Json& c) { return lxN(json::at(c, "size")) > 0; });
}

// The donut's slices and the total in its centre both use this test, so the total equals the sum
// of the slices. A key added here also joins both. The list is built once, on the first call.
bool crmExclusiveSegment(const QString& key) {
  static const QStringList six{QStringLiteral("new"),     QStringLiteral("active"),
                               QStringLiteral("regular"), QStringLiteral("reactivated"),
                               QStringLiteral("at_risk"), QStringLiteral("inactive")};
  return six.contains(key);
}

// Counts of other keys are passed over, as those groups may hold the same readers again: new 10,
// active 20 and a group outside the six with 5 give 30, not 35.
qint64 crmSegmentTotal(const Json& segments) {
  qint64 total = 0;
  for (const Json& s : asList(segments))
    if (crmExclusiveSegment(asText(json::at(s, "key")))) total += lxN(json::at(s, "count"));
  return total;
}

// ---- the cohort table ----

_CohortCell cell(const QString& text, bool head, const QColor& bg, int w) { return {text, head, bg, w}; }

// In the light theme 30% gives t = 0.5 and alpha 20 + 133 × 0.5 = 86.5, rounded to 87; in the dark
// theme it is 105.5, rounded to 106. From 60% up the shade stays at its strongest, and 0% still
// has a faint tint, which sets it apart from a week without data.
QColor crmCohortShade(qint64 pct, const Lux& lux) {
  const double t = std::clamp(double(pct) / 60.0, 0.0, 1.0);
  const double top = lux.isDark ? 191 : 153;
  QColor c = lux.gold();
  c.setAlpha(int(std::lround(20 + (top - 20) * t)));
  return c;
}

// Gives seven cells whatever the reply holds, because the columns line up only when a row has the
// same number and widths of cells as the header in _cohortTable(). The widths 92 and 40 are
// repeated there and must change together.
QList<_CohortCell> crmCohortCells(const Json& cohort, const Lux& lux) {
  QList<_CohortCell> out;
  out << cell(overviewDayMonth(json::at(cohort, "start")) + QStringLiteral("–") +
                  overviewDayMonth(json::at(cohort, "end")),
              true, QColor(), 92);
  const qint64 size = lxN(json::at(cohort, "size"));
  out << cell(crm_lux::lxCount(size), false, QColor(), 40);
  const Json& weeks = json::at(cohort, "weeks");
  for (int i = 0; i < 5; ++i) {
    // When weeks is not an array, the five weeks read as null and become dots. The conditional
    // yields a temporary, which the const reference keeps alive to the end of the loop body.
    const Json& week = weeks.is_array() ? json::at(weeks, qsizetype(i)) : Json();
    // A week of 0 is not null, so it is drawn as "0%" with a shade. A dot means there is no
    // figure, or no readers to take a percentage of.
    if (size > 0 && !week.is_null()) {
      const qint64 pct = lxN(week);
      out << cell(toBn(pct) + QStringLiteral("%"), false, crmCohortShade(pct, lux));
    } else {
      // Marked as a head cell to get the muted text; it has no background, so the week looks empty
      // beside the shaded ones.
      out << cell(QStringLiteral("·"), true);
    }
  }
  return out;
}

// The size is fixed once from the cells, which do not change afterwards. With fadeMs 0 no driver
// is made, and paintEvent() then draws the row at full opacity.
CrmCohortRow::CrmCohortRow(QList<_CohortCell> cells, qint64 fadeMs, QWidget* parent)
    : PaintedWidget(parent), cells_(std::move(cells)) {
  setObjectName(QStringLiteral("crmCohortRow"));
  const QSize s = sizeHint();
  setFixedSize(s);
  if (fadeMs > 0) driver(fadeMs, AnimDriver::Mode::Once)->start();
}

// Walks the cells from the left, adding each width and a gap. In a cohort row index 2, the first
// week, starts at 92 + 4 + 40 + 4 = 140. An index outside the list gives an empty rectangle.
QRect CrmCohortRow::cellRect(int index) const {
  int x = 0;
  for (int i = 0; i < cells_.size(); ++i) {
    if (i == index) return {x, 0, cells_[i].w, kHeight};
    x += cells_[i].w + kGap;
  }
  return {};
}

// The loop adds a gap after the last cell too, which is taken off again. For an empty list that
// would give -4, so the width is held at 0.
QSize CrmCohortRow::sizeHint() const {
  int w = 0;
  for (const _CohortCell& c : cells_) w += c.w + kGap;
  return {std::max(0, w - kGap), kHeight};
}

// The text colours are read from the theme at each paint, but the week shades were fixed when the
// cells were made. After a theme change the shades are right only once the table has been built
// again.
void CrmCohortRow::paintEvent(QPaintEvent*) {
  const Lux lux = Lux::now();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // Without a driver, as in the header row, the opacity is 1. Otherwise the driver's value fades
  // the backgrounds and the text together.
  p.setOpacity(driver() ? driver()->value() : 1.0);
  const QFont head = luxFont(9.8, 700);
  const QFont body = luxFont(12, 800);
  for (int i = 0; i < cells_.size(); ++i) {
    const _CohortCell& c = cells_[i];
    const QRectF r = cellRect(i);
    // A cell made without a colour carries an invalid QColor, which would paint as black, so the
    // check on validity has to stay.
    if (c.bg.isValid() && c.bg.alpha() > 0) {
      p.setPen(Qt::NoPen);
      p.setBrush(c.bg);
      p.drawRoundedRect(r, 6, 6);
    }
    p.setFont(c.head ? head : body);
    p.setPen(c.head ? lux.muted() : lux.ink());
    // A week range longer than its cell breaks onto a second line.
    p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, c.text);
  }
}

// Builds the rows, fixes the table's size and only then puts it in the scroller, which needs the
// finished height. A header with four cohorts is 5 × 34 + 4 × 4 = 186 high.
QWidget* _cohortTable(const Lux& lux, const Json& cohorts) {
  auto* table = new QWidget;
  table->setObjectName(QStringLiteral("crmCohortTable"));
  auto* col = new QVBoxLayout(table);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(CrmCohortRow::kGap);
  QList<_CohortCell> header{cell(QStringLiteral("সপ্তাহ"), true, QColor(), 92),
                            cell(QStringLiteral("জন"), true, QColor(), 40)};
  for (int week = 1; week <= 5; ++week)
    header << cell(QStringLiteral("+") + toBn(qint64(week)) + QStringLiteral(" সপ্তাহ"), true);
  col->addWidget(new CrmCohortRow(header, 0));
  int index = 0;
  for (const Json& c : asList(cohorts)) {
    if (!c.is_object()) continue;
    // The fade lasts 500 ms for the first cohort, 620 for the second and 740 for the third, so the
    // rows settle from top to bottom. The index moves on only for rows that are drawn; a skipped
    // entry leaves no jump.
    col->addWidget(new CrmCohortRow(crmCohortCells(c, lux), 500 + 120 * qint64(index++)));
  }
  table->adjustSize();
  table->setFixedSize(table->sizeHint());
  return new OverviewSideScroll(table);
}

// ---- health beside insights ----

CrmHealthRow::CrmHealthRow(QWidget* health, QWidget* insights, QWidget* parent)
    : QWidget(parent), health_(health), insights_(insights) {
  // The health card is added first and the insights card second; follow() sets their shares by
  // these positions, 0 and 1. The layout starts stacked, which agrees with wide_ being false.
  setObjectName(QStringLiteral("crmHealthRow"));
  auto* lay = new QBoxLayout(QBoxLayout::TopToBottom, this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(health_);
  lay->addWidget(insights_);
  follow();
}

// The row is built before it has its place in the console, so its window can change later.
// ParentChange reports only a new direct parent; Show catches the case where something further up
// was moved into another window.
bool CrmHealthRow::event(QEvent* e) {
  if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show) {
    // Watch the window this row lives in now.
    QWidget* w = window();
    if (w != window_) {
      // The old window must stop reporting here, or its resizes would go on reaching this row.
      // window_ is a QPointer and reads null once that window is gone.
      if (window_) window_->removeEventFilter(this);
      window_ = w;
      // A row without a parent is its own window; then no filter is installed on itself.
      if (window_ && window_ != this) window_->installEventFilter(this);
    }
    follow();
  }
  return QWidget::event(e);
}

// Only looks at the event and passes it on, so the window still handles its own resize. The window
// already has its new width when the event arrives.
bool CrmHealthRow::eventFilter(QObject* watched, QEvent* e) {
  if (watched == window_ && e->type() == QEvent::Resize) follow();
  return QWidget::eventFilter(watched, e);
}

// Goes by the width of the window, not of the row: a window of 760 puts the cards side by side and
// one of 759 stacks them, however much of it the row fills.
void CrmHealthRow::follow() {
  const bool wide = window()->width() >= kOverviewWideWindow;
  auto* lay = static_cast<QBoxLayout*>(layout());
  // Dragging a window sends many resizes, and most of them do not cross the limit; the layout is
  // left alone then. The direction is compared as well as the flag, so the two cannot drift apart.
  if (wide == wide_ && lay->direction() == (wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom)) return;
  wide_ = wide;
  lay->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  lay->setSpacing(wide ? 12 : 0);
  // Side by side, a row 1112 wide has 1100 left after the spacing and gives 500 to health and 600
  // to insights. Stacked, the shares go back to 0 so that neither card is stretched in height by
  // them.
  lay->setStretch(0, wide ? 5 : 0);
  lay->setStretch(1, wide ? 6 : 0);
  // Top alignment lets the shorter card keep its own height beside the taller one. The empty
  // alignment clears it again, so a stacked card fills its place.
  lay->setAlignment(health_, wide ? Qt::AlignTop : Qt::Alignment());
  lay->setAlignment(insights_, wide ? Qt::AlignTop : Qt::Alignment());
  // Equal shares of the width whatever the cards would like to be.
  for (QWidget* w : {health_, insights_}) {
    QSizePolicy sp = w->sizePolicy();
    sp.setHorizontalPolicy(QSizePolicy::Ignored);
    w->setSizePolicy(sp);
  }
}

// ---- the panel ----

CrmOverviewPlus::CrmOverviewPlus(QString from, QString to, QWidget* parent)
    : CrmPeriodPanel(QStringLiteral("overview"), std::move(from), std::move(to), parent) {
  // Loading starts here and not in the base constructor, because a virtual call made from there
  // would not reach this class's build().
  setObjectName(QStringLiteral("crmOverviewPlus"));
  startLoading();
}

// The base takes the new period first; the returns card is then given from_ and to_, since the two
// arguments have been moved from. Before the first reply there is no returns card, and build()
// later creates it with the period held at that time.
void CrmOverviewPlus::setPeriod(QString from, QString to) {
  CrmPeriodPanel::setPeriod(std::move(from), std::move(to));
  if (returns_) returns_->setPeriod(from_, to_);
}

// Called for a reply to make a complete new column; nothing from the old one is reused except the
// returns card. Parts that must keep their state across redraws therefore belong in members, as
// glossaryOpen_ does.
QWidget* CrmOverviewPlus::build(const Lux& lux, const Json& reply) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("crmOverviewColumn"));
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  // Each item enters at its own index; a section left out keeps the others' indexes.
  const auto add = [col](QWidget* w, int index) { col->addWidget(new crm_lux::LuxReveal(w, index)); };

  add(new CrmHealthRow(healthCard(lux, asMap(json::at(reply, "health"))),
                       insightsCard(lux, json::at(reply, "insights"))),
      0);
  add(keyFigures(lux, reply), 1);

  const Json activation = asMap(json::at(reply, "activation"));
  // The note splits the new readers who did start reading into same day, first week and later.
  // With none of them it would be a row of zeros, so it is left out.
  if (lxN(json::at(activation, "activated")) > 0) {
    const auto n = [&](const char* key) { return crm_lux::lxCount(lxN(json::at(activation, key))); };
    auto* note =
        new crm_lux::LuxNote(QStringLiteral("নতুনদের মধ্যে প্রথম দিনেই পড়েছেন ") + n("same_day") +
                                 QStringLiteral(" জন, প্রথম সপ্তাহে ") + n("within_week") +
                                 QStringLiteral(" জন, আরও পরে ") + n("later") + QStringLiteral(" জন।"),
                             QStringLiteral("bolt"), lux.gold());
    note->setObjectName(QStringLiteral("crmActivationNote"));
    add(note, 2);
  }

  {
    auto* funnel = new crm_lux::LuxFunnel(json::at(reply, "funnel"), lux.gold());
    auto* panel =
        overviewSection(QStringLiteral("পড়ার ফানেল — কোথায় থেমে যাচ্ছেন"),
                        QStringLiteral("প্রতিটা সংখ্যা = পাঠক × গল্প জোড়া; অগ্রগতি সব অংশ মিলিয়ে"), funnel);
    panel->setObjectName(QStringLiteral("crmFunnelPanel"));
    add(panel, 3);
  }

  // Added whatever the reply holds: without segments the panel shows a total of 0 and no tiles.
  add(lifecycle(lux, json::at(reply, "segments")), 4);

  const Json& heatmap = json::at(reply, "heatmap");
  if (crmHeatmapHasData(heatmap)) {
    auto* panel = overviewSection(
        QStringLiteral("কখন পড়েন — সপ্তাহের দিন × ঘণ্টা"),
        QStringLiteral("যত উজ্জ্বল, তত বেশি পড়া। নোটিফিকেশন/পোস্টের সেরা সময় বেছে নিন। ঘরে চাপ দিন।"),
        new crm_lux::LuxHeatmap(heatmap));
    panel->setObjectName(QStringLiteral("crmHeatmapPanel"));
    add(panel, 5);
  }

  const Json& cohorts = json::at(reply, "cohorts");
  if (crmHasCohorts(cohorts)) {
    auto* panel = overviewSection(QStringLiteral("কোহর্ট — নতুনেরা কতদিন টিকে থাকেন"),
                                  QStringLiteral("যে সপ্তাহে প্রথম পড়েছেন, পরের ১–৫ সপ্তাহে কত % আবার পড়েছেন"),
                                  _cohortTable(lux, cohorts));
    panel->setObjectName(QStringLiteral("crmCohortPanel"));
    add(panel, 6);
  }

  if (!asList(json::at(reply, "at_risk")).empty()) add(atRisk(lux, json::at(reply, "at_risk")), 7);
  if (!asList(json::at(reply, "reactivated")).empty()) add(cameBack(lux, json::at(reply, "reactivated")), 8);

  // The returns card loads on its own; it moves into each new column rather than loading again.
  if (!returns_) returns_ = new CrmReturnsPanel(from_, to_, this);
  // Placing the card in the new column takes it out of the old one, which would otherwise delete
  // it as its child. Should the card be deleted all the same, returns_ reads null and the next
  // build makes a new one.
  add(returns_, 9);
  add(glossary(lux, reply), 10);
  return box;
}

// Stacks the title, the gauge, the rings of the parts and the note on the weakest part. The object
// name goes on the shimmer and not on the panel inside it, since the shimmer is what the caller
// gets.
QWidget* CrmOverviewPlus::healthCard(const Lux& lux, const Json& health) {
  QList<QWidget*> items;
  items << new crm_lux::LuxTitle(
      QStringLiteral("প্ল্যাটফর্মের স্বাস্থ্য"),
      QStringLiteral("সক্রিয়তা, ধরে রাখা, শেষ করা, বারবার ফেরা ও বৃদ্ধি মিলিয়ে ০–১০০"));
  const Json& score = json::at(health, "score");
  std::optional<int> value;
  // A missing score stays unset, so the gauge can tell it from a real 0. The value is clamped
  // before it is narrowed to int: 130 becomes 100, and a huge number cannot wrap round.
  if (!score.is_null()) value = int(std::clamp<qint64>(lxN(score), 0, 100));
  auto* gauge = new crm_lux::LuxGauge(value, asText(json::at(health, "label")), 230);
  gauge->setObjectName(QStringLiteral("crmHealthGauge"));
  // The gauge sits in a row of its own so that it is centred at its own width instead of being
  // stretched across the column.
  auto* gaugeRow = new QWidget;
  auto* gl = new QHBoxLayout(gaugeRow);
  gl->setContentsMargins(0, 0, 0, 0);
  gl->addWidget(gauge, 0, Qt::AlignHCenter);
  items << gaugeRow;

  auto* parts = new QWidget;
  parts->setObjectName(QStringLiteral("crmHealthParts"));
  auto* wrap = new FlowLayout(parts, 10, 10, Qt::AlignHCenter | Qt::AlignVCenter);
  for (const Json& part : asList(json::at(health, "parts"))) {
    const qint64 s = lxN(json::at(part, "score"));
    // The text inside the ring is the part's raw figure as the service words it; the score itself
    // shows only as the ring's fill and colour.
    auto* raw = new CommText(
        asText(json::at(part, "raw")), luxFont(11.5, 800), [](const Lux& l) { return l.ink(); }, 0, 1);
    raw->setAlignment(Qt::AlignHCenter);
    auto* ring = new crm_lux::LuxRing(double(s), 60, crmPartColor(s, lux), raw, 5);
    ring->setObjectName(QStringLiteral("crmPartRing"));
    auto* label = crmSmall(asText(json::at(part, "label")), lux, 2);
    label->setAlignment(Qt::AlignHCenter);
    auto* one = new QWidget;
    // One width for the parts keeps the rings in line when the flow wraps. A card with 300 to
    // spare takes three in a row: 3 × 86 + 2 × 10 = 278.
    one->setFixedWidth(86);
    auto* oc = new QVBoxLayout(one);
    oc->setContentsMargins(0, 0, 0, 0);
    oc->setSpacing(4);
    oc->addWidget(ring, 0, Qt::AlignHCenter);
    oc->addWidget(label);
    wrap->addWidget(one);
  }
  items << parts;

  const Json& weakest = json::at(health, "weakest");
  if (!weakest.is_null()) {
    auto* note = new crm_lux::LuxNote(QStringLiteral("সবচেয়ে দুর্বল জায়গা: ") + asText(weakest) +
                                          QStringLiteral(" — নিচের পরামর্শগুলো আগে এটা নিয়ে।"),
                                      QStringLiteral("track_changes"), lux.amber());
    note->setObjectName(QStringLiteral("crmWeakestNote"));
    items << note;
  }
  auto* panel =
      new crm_lux::LuxPanel(columnOf(items, 10), crm_lux::LuxPanel::usualPadding(), QColor(), {}, 20, true);
  auto* shimmer = new crm_lux::LuxShimmer(panel, 20);
  shimmer->setObjectName(QStringLiteral("crmHealthCard"));
  return shimmer;
}

// Draws a block for each insight in the order of the reply, with its title, evidence and action.
QWidget* CrmOverviewPlus::insightsCard(const Lux& lux, const Json& insights) {
  QList<QWidget*> items;
  items << new crm_lux::LuxTitle(QStringLiteral("কী বদলেছে · কেন · কী করবেন"),
                                 QStringLiteral("সংখ্যা থেকে নিজে তৈরি — আগের সমান সময়ের সাথে তুলনা"));
  for (const Json& insight : asList(insights)) {
    const QString level = asText(json::at(insight, "level"));
    // Blue with a light bulb is the fallback, so a level that is neither "good" nor "warn", or is
    // missing, still gets a complete block.
    QColor color = lux.blue();
    QString icon = QStringLiteral("lightbulb");
    if (level == QLatin1String("good")) {
      color = lux.green();
      icon = QStringLiteral("trending_up");
    } else if (level == QLatin1String("warn")) {
      color = lux.amber();
      icon = QStringLiteral("priority_high");
    }
    auto* block = new CrmTint(color, 14);
    block->setObjectName(QStringLiteral("crmInsight"));
    auto* row = new QHBoxLayout(block);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    auto* disc = new CrmTint(color, 17);
    disc->setFixedSize(34, 34);
    auto* dl = new QVBoxLayout(disc);
    dl->setContentsMargins(0, 0, 0, 0);
    // The colour is captured by value because the icon asks for it long after this turn of the
    // loop. It ignores the theme passed in and keeps the colour chosen at build time.
    dl->addWidget(new CommIcon(icon, 18, [color](const Lux&) { return color; }), 0, Qt::AlignCenter);
    row->addWidget(disc, 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    text->setSpacing(4);
    text->addWidget(new CommText(asText(json::at(insight, "title")), luxFont(13.5, 800),
                                 [](const Lux& l) { return l.ink(); }));
    text->addWidget(crmSmall(QStringLiteral("প্রমাণ: ") + asText(json::at(insight, "evidence")), lux));
    auto* action = new CommText(QStringLiteral("করণীয়: ") + asText(json::at(insight, "action")),
                                luxFont(12, 700), color, 0);
    action->setObjectName(QStringLiteral("crmInsightAction"));
    text->addWidget(action);
    row->addLayout(text, 1);
    items << block;
  }
  auto* panel = new crm_lux::LuxPanel(columnOf(items, 10));
  panel->setObjectName(QStringLiteral("crmInsightsCard"));
  return panel;
}

// Makes four tiles from the current figures and, where there is one, the figure of the period
// before. The retention tile has a note in place of a comparison.
QWidget* CrmOverviewPlus::keyFigures(const Lux& lux, const Json& reply) {
  const Json activation = asMap(json::at(reply, "activation"));
  const Json activationPrev = asMap(json::at(reply, "activation_prev"));
  const auto fmt = crm_lux::LuxFormatter([](double v) { return crm_lux::lxFmt(v); });
  // A rate counts up as a whole percent; "—" when the service sends none.
  const auto rate = [](const Json& v) {
    // Gives the number to count up to and the text for it: 42.6 ends as "43%". The flag is
    // captured by value, as the formatter runs after this lambda has returned. Without it a
    // missing rate would count as a real 0%.
    const bool has = !v.is_null();
    return std::make_pair(has ? lxD(v) : 0.0, crm_lux::LuxFormatter([has](double x) {
                            return has ? toBn(qint64(std::llround(x))) + QStringLiteral("%")
                                       : QStringLiteral("—");
                          }));
  };
  const auto retention = rate(json::at(reply, "retention"));
  const auto activated = rate(json::at(activation, "rate"));
  // Used twice: as the earlier figure of the active readers tile and as the base of the retention
  // note, which reads "120 / 200" when 120 of 200 earlier readers came back.
  const qint64 activePrev = lxN(json::at(reply, "active_prev"));
  const QString retainedNote = crm_lux::lxCount(lxN(json::at(reply, "retained"))) + QStringLiteral(" / ") +
                               crm_lux::lxCount(activePrev) + QStringLiteral(" জন ফিরেছেন");
  // The previous rate is compared as the service sent it: 42.6 against 42.4 is the same.
  std::optional<double> ratePrev;
  // Stays unset when the service sends null, so the tile is not compared with a 0% that was never
  // measured.
  if (!json::at(activationPrev, "rate").is_null()) ratePrev = lxD(json::at(activationPrev, "rate"));
  QList<QWidget*> tiles{
      new crm_lux::LuxStat(QStringLiteral("সক্রিয় পাঠক (৬০ সে+ পড়েছেন)"),
                           double(lxN(json::at(reply, "active_now"))), fmt, lux.gold(),
                           QStringLiteral("groups"), activePrev, std::nullopt, {}, false, 0),
      new crm_lux::LuxStat(QStringLiteral("ধরে রাখার হার"), retention.first, retention.second, lux.teal(),
                           QStringLiteral("all_inclusive"), std::nullopt, retainedNote, {}, false, 1),
      new crm_lux::LuxStat(QStringLiteral("নতুনদের পড়া শুরুর হার"), activated.first, activated.second,
                           lux.green(), QStringLiteral("rocket_launch"), ratePrev, std::nullopt, {}, false,
                           2),
      new crm_lux::LuxStat(QStringLiteral("নতুন অ্যাকাউন্ট"), double(lxN(json::at(activation, "new_accounts"))),
                           fmt, lux.amber(), QStringLiteral("person_add"),
                           lxN(json::at(activationPrev, "new_accounts")), std::nullopt, {}, false, 3),
  };
  // The names go to the tiles by position, so their order and number must match the list above. A
  // fifth tile without a name here would read past the end of the array.
  const char* const names[] = {"crmKpiActive", "crmKpiRetention", "crmKpiActivation", "crmKpiNew"};
  for (int i = 0; i < tiles.size(); ++i) tiles[i]->setObjectName(QLatin1String(names[i]));
  // Position 1 is the retention tile. The property holds the same note as plain text, so it can be
  // read from the tile without looking into its children.
  tiles[1]->setProperty("crmNote", retainedNote);
  auto* holder = new QWidget;
  auto* hl = new QVBoxLayout(holder);
  // The column in build() has no spacing of its own, so the gap below the tiles comes from this
  // margin.
  hl->setContentsMargins(0, 0, 0, 14);
  hl->addWidget(crm_lux::luxGrid(holder, tiles));
  return holder;
}

// Draws the same list in two ways: a donut of the exclusive groups, and a tile for each group that
// opens its list of readers.
QWidget* CrmOverviewPlus::lifecycle(const Lux& lux, const Json& segments) {
  QList<double> values;
  QList<QColor> colors;
  for (const Json& s : asList(segments)) {
    const QString key = asText(json::at(s, "key"));
    if (!crmExclusiveSegment(key)) continue;
    // The value and the colour are added together, after the filter, so that position i means the
    // same group in both lists.
    values << double(lxN(json::at(s, "count")));
    colors << segColor(key, lux.isDark);
  }
  auto* centre = new QWidget;
  auto* cc = new QVBoxLayout(centre);
  cc->setContentsMargins(0, 0, 0, 0);
  cc->setSpacing(0);
  auto* total = new crm_lux::LuxCount(
      double(crmSegmentTotal(segments)), [](double v) { return crm_lux::lxFmt(v); },
      crm_lux::LuxTextStyle{22, 900, 1.1, QColor()}, 1300);
  total->setObjectName(QStringLiteral("crmSegmentTotal"));
  cc->addWidget(total, 0, Qt::AlignHCenter);
  cc->addWidget(crmSmall(QStringLiteral("পাঠক"), lux), 0, Qt::AlignHCenter);
  auto* donut = new crm_lux::LuxDonut(values, colors, 150, centre);
  donut->setObjectName(QStringLiteral("crmSegmentDonut"));

  auto* tiles = new QWidget;
  tiles->setObjectName(QStringLiteral("crmSegmentTiles"));
  // At 420 three tiles fit in a row, 3 × 128 + 2 × 8 = 400, while a fourth would need 536.
  tiles->setMaximumWidth(420);
  auto* tileWrap = new FlowLayout(tiles, 8, 8, Qt::AlignLeft | Qt::AlignVCenter);
  QPointer<CrmOverviewPlus> self(this);
  // Groups outside the six get a tile as well, so the tiles can add up to more than the total in
  // the donut.
  for (const Json& s : asList(segments)) {
    if (!s.is_object()) continue;
    const QString key = asText(json::at(s, "key"));
    const QColor c = segColor(key, lux.isDark);
    auto* tile = new CrmTint(c, 14);
    tile->setObjectName(QStringLiteral("crmSegmentTile_") + key);
    tile->setFixedWidth(128);
    auto* tl = new QVBoxLayout(tile);
    tl->setContentsMargins(10, 8, 10, 8);
    tl->setSpacing(4);
    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    auto* icon = new Icon(segIcon(key).name, 16, c);
    icon->setOutlined(segIcon(key).outlined);
    head->addWidget(icon, 0, Qt::AlignVCenter);
    head->addWidget(
        new CommText(
            asText(json::at(s, "name")), luxFont(11.5, 700), [](const Lux& l) { return l.ink(); }, 0, 1),
        1);
    tl->addLayout(head);
    tl->addWidget(new crm_lux::LuxCount(
        double(lxN(json::at(s, "count"))), [](double v) { return crm_lux::lxFmt(v) + QStringLiteral(" জন"); },
        crm_lux::LuxTextStyle{15, 900, 1.2, c}, 1300));
    // The key is copied into the handler, but the period is read at the tap. If the period has
    // changed while an older column is still on screen, the list opens for the new one.
    tile->setOnTap([self, key]() {
      if (self) _luxRoute(self, new CrmSegmentListScreen(key, self->from_, self->to_, QString()));
    });
    tile->setCursor(Qt::PointingHandCursor);
    tileWrap->addWidget(tile);
  }

  auto* body = new QWidget;
  auto* wrap = new FlowLayout(body, 18, 14, Qt::AlignLeft | Qt::AlignVCenter);
  wrap->addWidget(donut);
  wrap->addWidget(tiles);
  auto* panel = overviewSection(QStringLiteral("পাঠকের জীবনচক্র"),
                                QStringLiteral("একজন একটাই ভাগে · চাপ দিলে তালিকা, প্রোফাইল ও করণীয়"), body);
  panel->setObjectName(QStringLiteral("crmLifecyclePanel"));
  return panel;
}

// The rows keep the order in which the service sent them; nothing is sorted here, so the promise
// in the title rests on the reply.
QWidget* CrmOverviewPlus::atRisk(const Lux& lux, const Json& list) {
  const QColor orange = QColor::fromRgba(kCrmOrange);
  QList<QWidget*> items{
      new crm_lux::LuxTitle(QStringLiteral("হারিয়ে যাওয়ার ঝুঁকিতে — সবচেয়ে মূল্যবান আগে"), {}, nullptr, orange)};
  QPointer<CrmOverviewPlus> self(this);
  for (const Json& r : asList(list)) {
    if (!r.is_object()) continue;
    const qint64 id = lxN(json::at(r, "id"));
    auto* row = new crm_lux::LuxPersonRow(
        json::at(r, "name"),
        QStringLiteral("শেষ পড়া ") + bnLongDate(json::at(r, "last_read")) +
            QStringLiteral(" · আগের ৪ সপ্তাহে ") + toBn(lxN(json::at(r, "base_days"))) +
            QStringLiteral(" দিন পড়তেন"),
        crm_lux::lxDur(double(lxN(json::at(r, "base_secs")))),
        [self, id]() {
          // The panel may be gone by the time of a tap, which the guarded pointer shows. The id is
          // a copy, because the entry belongs to a reply that need not live as long as the row.
          if (self) _openReader(self, id, self->from_, self->to_);
        },
        orange, lux.goldText());
    row->setObjectName(QStringLiteral("crmAtRiskRow"));
    items << row;
  }
  auto* panel = new crm_lux::LuxPanel(columnOf(items, 6), crm_lux::LuxPanel::usualPadding(), orange);
  panel->setObjectName(QStringLiteral("crmAtRiskPanel"));
  return panel;
}

// Works like atRisk(), but the text of a row depends on how much the service knows about the
// break.
QWidget* CrmOverviewPlus::cameBack(const Lux& lux, const Json& list) {
  QList<QWidget*> items{new crm_lux::LuxTitle(
      QStringLiteral("ফিরে এসেছেন (১৪+ দিন বিরতির পর)"),
      QStringLiteral(
          "কবে গিয়েছিলেন → কবে ফিরলেন · ছোট বিরতি (২–১৩ দিন) সহ সব দেখতে নিচের \"ফিরে আসার বিশ্লেষণ\""),
      nullptr, lux.teal())};
  QPointer<CrmOverviewPlus> self(this);
  for (const Json& r : asList(list)) {
    if (!r.is_object()) continue;
    const qint64 id = lxN(json::at(r, "id"));
    const Json& left = json::at(r, "left_date");
    // With a leaving date the line tells the whole story: left, came back, last read. Without one
    // it gives only the last reading day, rather than a sentence with a hole in it.
    const QString subtitle = !left.is_null()
                                 ? QStringLiteral("গিয়েছিলেন ") + bnLongDate(left) +
                                       QStringLiteral(" → ফিরলেন ") + bnLongDate(json::at(r, "back_date")) +
                                       QStringLiteral(" · শেষ পড়া ") + bnLongDate(json::at(r, "last_read"))
                                 : QStringLiteral("আবার পড়েছেন ") + bnLongDate(json::at(r, "last_read"));
    const Json& gap = json::at(r, "gap");
    // Only a null gap leaves the trailing text empty; a gap of 12 reads as twelve days, in Bengali
    // digits.
    const QString trailing = !gap.is_null() ? toBn(lxN(gap)) + QStringLiteral(" দিন পর") : QString();
    auto* row = new crm_lux::LuxPersonRow(
        json::at(r, "name"), subtitle, trailing,
        [self, id]() {
          if (self) _openReader(self, id, self->from_, self->to_);
        },
        lux.teal(), lux.teal());
    row->setObjectName(QStringLiteral("crmCameBackRow"));
    // The finished texts are kept as properties too, so they can be read from the row without
    // looking into its children.
    row->setProperty("crmSubtitle", subtitle);
    row->setProperty("crmTrailing", trailing);
    items << row;
  }
  auto* panel = new crm_lux::LuxPanel(columnOf(items, 6), crm_lux::LuxPanel::usualPadding(), lux.teal());
  panel->setObjectName(QStringLiteral("crmCameBackPanel"));
  return panel;
}

// A heading that opens and closes the definitions below it. Whether it is open is kept in the
// panel, so a new reply does not fold it up while someone is reading.
QWidget* CrmOverviewPlus::glossary(const Lux& lux, const Json& reply) {
  auto* box = new QWidget;
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);

  auto* head = new crm_lux::LuxTapWidget;
  head->setObjectName(QStringLiteral("crmGlossaryHead"));
  head->setCursor(Qt::PointingHandCursor);
  auto* hl = new QHBoxLayout(head);
  hl->setContentsMargins(0, 2, 0, 2);
  hl->setSpacing(10);
  hl->addWidget(new Icon(QStringLiteral("menu_book"), 20, lux.gold()), 0, Qt::AlignVCenter);
  const auto title = lux.title();
  hl->addWidget(new CommText(QStringLiteral("সংখ্যাগুলো কীভাবে গোনা হয়"), title.font(),
                             [](const Lux& l) { return l.title().color; }),
                1, Qt::AlignVCenter);
  // The arrow starts from the stored state, as a redraw may build this card already open. The tap
  // handler below sets the same icon and colour pairs and must agree with this line.
  auto* arrow = new Icon(glossaryOpen_ ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), 22,
                         glossaryOpen_ ? lux.gold() : lux.muted());
  arrow->setObjectName(QStringLiteral("crmGlossaryArrow"));
  hl->addWidget(arrow, 0, Qt::AlignVCenter);
  col->addWidget(head);

  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("crmGlossaryBody"));
  auto* bl = new QVBoxLayout(body);
  bl->setContentsMargins(0, 0, 0, 0);
  bl->setSpacing(8);
  // The entries are made even while the glossary is closed, so that a tap only has to show them.
  // Anything but an object gives no entries.
  const Json& definitions = json::at(reply, "definitions");
  if (definitions.is_object())
    for (auto it = definitions.begin(); it != definitions.end(); ++it) {
      auto* para = new CommRichText(
          {CommRun{QString::fromStdString(it.key()) + QStringLiteral(": "), luxFont(12.5, 800),
                   [](const Lux& l) { return l.goldText(); }},
           CommRun{asText(it.value()), luxFont(12.5, 400), [](const Lux& l) { return l.ink(); }}},
          12.5, 1.45);
      para->setObjectName(QStringLiteral("crmGlossaryEntry"));
      bl->addWidget(para);
    }
  const Json& since = json::at(reply, "tracking_since");
  if (!since.is_null()) {
    auto* line = crmSmall(
        QStringLiteral("ক্লিক/কার্টের মতো নতুন ঘটনা জমা হচ্ছে ") + bnLongDate(since) + QStringLiteral(" থেকে।"),
        lux);
    line->setObjectName(QStringLiteral("crmTrackingSince"));
    bl->addWidget(line);
  }
  body->setVisible(glossaryOpen_);
  col->addWidget(body);

  QPointer<CrmOverviewPlus> self(this);
  QPointer<QWidget> bodyPtr(body);
  QPointer<Icon> arrowPtr(arrow);
  // Changes the widgets already on screen instead of building the column again. The heading, the
  // body and the arrow go with their column, hence the checks before anything is touched.
  head->setOnTap([self, bodyPtr, arrowPtr]() {
    if (!self || !bodyPtr || !arrowPtr) return;
    self->glossaryOpen_ = !self->glossaryOpen_;
    // The theme is read afresh because it may have changed since the build, and the lux reference
    // passed to glossary() must not be kept beyond that call.
    const Lux now = Lux::now();
    bodyPtr->setVisible(self->glossaryOpen_);
    arrowPtr->setName(self->glossaryOpen_ ? QStringLiteral("expand_less") : QStringLiteral("expand_more"));
    arrowPtr->setColor(self->glossaryOpen_ ? now.gold() : now.muted());
  });
  auto* panel = new crm_lux::LuxPanel(box);
  panel->setObjectName(QStringLiteral("crmGlossary"));
  return panel;
}

}  // namespace crm
