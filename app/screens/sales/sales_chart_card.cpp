/*
 * Shows sales over a period as animated bars, with a switch between money and copies and a line of
 * detail under them. The card turns the report into points once, when it is built, and afterwards
 * only re-reads those points in the measure the toggle has chosen. A tap on the toggle sends new
 * values to the bars, a tap on a bar changes the selection, and both paths end in refreshDetail,
 * which chooses the text and fades it in. The selection is held twice, in the bars for drawing and
 * in the card for the text, so the two must change together. Taps are also reported to the card's
 * owner through the callbacks.
 */
#include "sales_chart_card.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

#include "core/ui/bar_path.h"
#include "core/bn_text.h"
#include "core/ui/anim_driver.h"
#include "widgets/colour_label.h"
#include "widgets/gold/format.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_page_parts.h"
#include "core/ui/press_pick.h"
#include "core/json_fields.h"

namespace {

// Growth time of bar i in milliseconds. All bars start together, but bar 0 needs 500 and bar 11
// needs 500 + 132 = 632, so the chart settles from left to right.
qint64 chartGrowMs(int i) { return 500 + 12 * qint64(i); }

}  // namespace

// ---- bars -----------------------------------------------------------------------------------------

SalesChartBars::SalesChartBars(const LuxColors& colors, QList<QString> labels,
                               std::function<void(std::optional<int>)> onTap, QWidget* parent)
    : QWidget(parent), c_(colors), labels_(std::move(labels)), onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("chartBars"));
  setFixedHeight(kHeight);
  setCursor(Qt::PointingHandCursor);
  // The duration of 1 is only a start value: setValues sets the real one before each run.
  grow_ = new AnimDriver(this, 1, AnimDriver::Mode::Once);
}

// Scales a value against the largest one, in pixels. With a maximum of 200, a value of 50 gives
// 0.25 × 128 = 32. The floor is 3 for a value above zero and 2 otherwise, so 1 out of 1000 still
// stands taller than an empty bar. A maximum of 0 skips the division.
double SalesChartBars::targetHeight(qint64 value, qint64 max) {
  const double f = max == 0 ? 0.0 : double(value) / double(max);
  return std::clamp(f * kMaxBar, value > 0 ? 3.0 : 2.0, kMaxBar);
}

// Restarts the growth from the heights on screen. The heights must be read first, because
// shownHeight works from the old values_, from_ and to_; once these are overwritten the bars would
// jump instead of moving. Bars that did not exist before start from 0.
void SalesChartBars::setValues(const QList<qint64>& values) {
  QList<double> now;
  for (int i = 0; i < values.size(); ++i) now << (i < values_.size() ? shownHeight(i) : 0.0);
  values_ = values;
  const qint64 max = salesrep::best(values_).second;
  from_ = now;
  to_.clear();
  for (qint64 v : values_) to_ << targetHeight(v, max);
  // The one driver has to run as long as its slowest bar, which is the last: 12 bars need 632 ms.
  // The inner maximum turns the index -1 of an empty list into 0.
  grow_->setDuration(chartGrowMs(std::max(0, int(values_.size()) - 1)));
  grow_->start();
  update();
}

// Does not call onTap_, so the card can set or clear the selection from outside without hearing
// its own change back.
void SalesChartBars::setSelected(std::optional<int> sel) {
  sel_ = sel;
  update();
}

// One driver serves every bar. Its value times its duration gives the elapsed milliseconds, which
// are then measured against the bar's own time. With 12 bars and the driver at 0.5, 316 ms have
// passed: bar 0 is at 316 / 500 = 0.63 and bar 11 at 0.5, both before easing. A driver at rest
// means the bars are at their targets.
double SalesChartBars::progressOf(int i) const {
  if (!grow_->isRunning()) return 1.0;
  const double elapsed = grow_->value() * double(grow_->duration());
  const double t = std::clamp(elapsed / double(chartGrowMs(i)), 0.0, 1.0);
  return QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
}

// Mixes the start and target heights by the bar's progress: from 32 to 128 at progress 0.5 gives
// 80. The bounds check is against to_, while values_ is read by the same index, so the two lists
// must stay equal in length, as setValues leaves them. The clamp applies the same floors as
// targetHeight, so a new bar is 2 or 3 high from its first frame.
double SalesChartBars::shownHeight(int i) const {
  if (i < 0 || i >= to_.size()) return 0;
  const double h = from_.value(i) + (to_[i] - from_.value(i)) * progressOf(i);
  return std::clamp(h, values_[i] > 0 ? 3.0 : 2.0, kMaxBar);
}

double SalesChartBars::barWidthNow() const { return salesrep::barWidth(width(), count()); }

// Spreads the bars so that the first touches the left edge and the last the right one. At width
// 600 with 12 bars of 20, each starts 580 / 11 = 52.7 after the one before. A single bar is
// centred, which also avoids dividing by n - 1 = 0. The foot stays at kBottom, and only the top
// moves as the bar grows.
QRectF SalesChartBars::barRect(int i) const {
  const double bw = barWidthNow();
  const int n = count();
  const double x = n <= 1 ? (width() - bw) / 2 : i * (width() - bw) / (n - 1);
  const double h = shownHeight(i);
  return {x, kBottom - h, bw, h};
}

// An equal share of the whole width at full height, so even a 2-pixel bar has a large column. With
// no bars the width is 0 rather than a division by zero.
QRectF SalesChartBars::columnRect(int i) const {
  const double w = count() == 0 ? 0 : double(width()) / count();
  return {i * w, 0, w, double(height())};
}

int SalesChartBars::bestIndex() const { return salesrep::best(values_).first; }

// Narrower bars get no star, since its text box is 20 wide and would spread over the neighbours.
bool SalesChartBars::showsStar() const { return barWidthNow() >= 12; }

void SalesChartBars::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QList<QColor> grad = c_.gradColors();
  const int n = count();
  const int top = bestIndex();
  const double bw = barWidthNow();
  for (int i = 0; i < n; ++i) {
    const QRectF bar = barRect(i);
    // The corner radius is held to half the bar's height and width: a bar 2 high gets a radius of
    // 1, not 4.
    const QPainterPath path = topRoundedBar(bar, std::min({4.0, bar.height() / 2, bar.width() / 2}));
    p.setPen(Qt::NoPen);
    if (values_[i] != 0) {
      // Only a bar other than the selected one is dimmed; with no selection all keep their full
      // colour.
      const bool dim = sel_ && *sel_ != i;
      QLinearGradient g(bar.bottomLeft(), bar.topLeft());
      // Falls back to the accent colour when the theme's gradient has fewer than two colours.
      const QColor a = c_.accent(), b = grad.value(1, c_.accent());
      g.setColorAt(0, dim ? withAlphaPct(a, 32) : a);
      g.setColorAt(1, dim ? withAlphaPct(b, 32) : b);
      p.setBrush(g);
    } else {
      p.setBrush(c_.surface2());
    }
    p.drawPath(path);
    // The star's box starts 16 above the bar. The tallest bar has its top at 150 - 128 = 22, so
    // the star begins at 6 and still fits inside the widget.
    if (i == top && showsStar()) {
      p.setPen(c_.amber());
      p.setFont(luxTextFont(11, 700));
      p.drawText(QRectF(bar.center().x() - 10, bar.top() - 16, 20, 14), Qt::AlignCenter, QStringLiteral("★"));
    }
    // This must come after the bar and the star are drawn, as it skips only the label.
    if (!salesrep::labelled(i, n)) continue;
    const QString label = labels_.value(i);
    const bool sel = sel_ && *sel_ == i;
    QFont f = luxTextFont(10, sel ? 700 : 500);
    const double tw = QFontMetricsF(f).horizontalAdvance(label);
    // From 18 pixels on, a label has to fit its bar and its font shrinks in proportion, though not
    // below 6: text 25 wide over a bar of 20 gets size 10 × 20 / 25 = 8. Narrower bars give the
    // label a fixed 30 pixels and leave the font alone.
    const double room = bw >= 18 ? bw : 30;
    if (bw >= 18 && tw > room && tw > 0) f.setPixelSize(std::max(6, int(10 * room / tw)));
    p.setFont(f);
    p.setPen(sel ? c_.accentText() : c_.textMuted());
    p.drawText(QRectF(bar.center().x() - room / 2 - (bw >= 18 ? 0 : 0), kBottom + 2, room, 14),
               Qt::AlignHCenter | Qt::AlignTop, label);
  }
}

void SalesChartBars::mousePressEvent(QMouseEvent* e) {
  pick_.press(e, evenColumnAt(rect(), count(), e->position()));
  QWidget::mousePressEvent(e);
}

// The choice is made on release, not on press; a negative index from pick_ means there was no
// valid tap. The bars update their own selection first and then pass it on, so the listener
// receives the state already shown.
void SalesChartBars::mouseReleaseEvent(QMouseEvent* e) {
  const int i = pick_.release(e, evenColumnAt(rect(), count(), e->position()));
  if (i < 0) return;
  // An empty selection never equals an index, so a first tap selects. With bar 3 selected, a tap
  // on 3 clears it and a tap on 5 moves to 5.
  sel_ = sel_ == i ? std::nullopt : std::optional<int>(i);
  update();
  if (onTap_) onTap_(sel_);
}

// ---- toggle ---------------------------------------------------------------------------------------

SalesToggle::SalesToggle(const LuxColors& colors, QStringList labels, int selected,
                         std::function<void(int)> onTap, QWidget* parent)
    : QWidget(parent), c_(colors), labels_(std::move(labels)), selected_(selected), onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("chartToggle"));
  setCursor(Qt::PointingHandCursor);
  setFixedSize(sizeHint());
  from_ = selected_;
  slide_ = new AnimDriver(this, 180, AnimDriver::Mode::Once);
}

// 58 for each label plus 4 at either end, so two labels give 124. An empty list is counted as one
// label and keeps a usable size.
QSize SalesToggle::sizeHint() const { return {int(58 * std::max<qsizetype>(1, labels_.size())) + 8, 34}; }

QRectF SalesToggle::segmentRect(int i) const { return {4 + 58.0 * i, 4, 58, 26}; }

void SalesToggle::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(c_.surface2());
  p.drawRoundedRect(QRectF(rect()), 17, 17);
  const double t =
      slide_->isRunning() ? QEasingCurve(QEasingCurve::OutCubic).valueForProgress(slide_->value()) : 1;
  // The knob's place counted in segments, with fractions while it slides: halfway from 0 to 1 it
  // is 0.5, which puts the left edge at 4 + 29 = 33. At rest t is 1 and the knob sits on
  // selected_.
  const double at = from_ + (selected_ - from_) * t;
  const QRectF knob(4 + 58.0 * at, 4, 58, 26);
  p.setBrush(QColor::fromRgba(0x22000000));
  p.drawRoundedRect(knob.translated(0, 1), 13, 13);
  p.setBrush(c_.surface());
  p.drawRoundedRect(knob, 13, 13);
  for (int i = 0; i < labels_.size(); ++i) {
    p.setFont(luxTextFont(12, i == selected_ ? 700 : 500));
    p.setPen(i == selected_ ? c_.accentText() : c_.textMuted());
    p.drawText(segmentRect(i), Qt::AlignCenter, labels_[i]);
  }
}

void SalesToggle::mousePressEvent(QMouseEvent* e) {
  // Each segment is widened by 4 on all sides so that the track's margin can be tapped too. The
  // release must use the same widened areas, or a tap near the edge would start on a segment and
  // end on none.
  pick_.press(e, indexUnder(int(labels_.size()), e->position(),
                            [this](int i) { return segmentRect(i).adjusted(-4, -4, 4, 4); }));
  QWidget::mousePressEvent(e);
}

void SalesToggle::mouseReleaseEvent(QMouseEvent* e) {
  const int i = pick_.release(e, indexUnder(int(labels_.size()), e->position(),
                                            [this](int i) { return segmentRect(i).adjusted(-4, -4, 4, 4); }));
  if (i < 0) return;
  if (i != selected_) {
    // The old index must be saved before selected_ changes, because the slide runs from from_ to
    // selected_.
    from_ = selected_;
    selected_ = i;
    slide_->start();
    update();
  }
  // Called for a tap on the label already chosen as well, so the listener must cope with an
  // unchanged index.
  if (onTap_) onTap_(i);
}

// ---- card -----------------------------------------------------------------------------------------

SalesChartCard::SalesChartCard(const LuxColors& colors, const Json& report, const salesrep::Period& period,
                               bool copies, std::optional<int> sel, Callbacks cb, QWidget* parent)
    : QWidget(parent),
      c_(colors),
      report_(report),
      period_(period),
      copies_(copies),
      sel_(sel),
      cb_(std::move(cb)),
      points_(salesrep::chartPoints(report, period.mode)),
      years_(salesrep::yearPoints(report, period.mode)) {
  setObjectName(QStringLiteral("chartCard"));
  auto* inner = new QWidget;
  auto* l = new QVBoxLayout(inner);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(10);
  auto* head = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(colourLabel(QStringLiteral("বিক্রির ধারা"), luxSerif(c_.text(), 16).font(), c_.text()));
  const QString words = period.mode == QLatin1String("month") ? QStringLiteral("দিন অনুযায়ী")
                        : period.mode == QLatin1String("year") ? QStringLiteral("মাস অনুযায়ী")
                                                               : QStringLiteral("গত ১২ মাস");
  titles->addWidget(luxLabel(words, 11.5, 500, c_.textMuted(), {.name = "chartPeriodWords"}));
  head->addLayout(titles, 1);
  // The callback uses bars_ and detail_, which are created further down. That works because it
  // runs only on a tap, when the constructor has finished.
  toggle_ =
      new SalesToggle(c_, {QStringLiteral("টাকা"), QStringLiteral("কপি")}, copies_ ? 1 : 0, [this](int i) {
        copies_ = i == 1;
        if (cb_.onCopies) cb_.onCopies(copies_);
        const QList<qint64> v = valuesNow();
        bars_->setValues(v);
        const bool any = salesrep::best(v).second != 0;
        bars_->setVisible(any);
        // The empty note is a local of the constructor, so it is looked up by its object name;
        // renaming it there would leave it out of step with the bars.
        if (QWidget* e = findChild<QWidget*>(QStringLiteral("chartEmpty"))) e->setVisible(!any);
        refreshDetail();
      });
  head->addWidget(toggle_, 0, Qt::AlignTop);
  l->addLayout(head);

  QList<QString> labels;
  // Labels are made once, because the points do not change with the toggle; only the values do.
  for (const Json& pt : points_) labels << salesrep::pointLabel(pt, period_, years_);
  bars_ = new SalesChartBars(c_, labels, [this](std::optional<int> s) {
    sel_ = s;
    if (cb_.onSelect) cb_.onSelect(s);
    refreshDetail();
  });
  const QList<qint64> values = valuesNow();
  bars_->setValues(values);
  bars_->setSelected(sel_);
  // Decides between the bars and the empty note, so that one of them is visible and never both.
  // The toggle repeats this test, since the answer may differ between money and copies.
  const bool any = salesrep::best(values).second != 0;
  l->addWidget(bars_);
  bars_->setVisible(any);
  auto* empty = new LuxTintBox(Qt::transparent, QColor(), 16);
  empty->setObjectName(QStringLiteral("chartEmpty"));
  empty->setFixedHeight(150);
  auto* el = new QVBoxLayout(empty);
  QLabel* et =
      luxLabel(QStringLiteral("এই সময়ে কোনো বিক্রি নেই"), 13, 500, c_.textMuted(), {.name = "chartEmptyText"});
  et->setAlignment(Qt::AlignCenter);
  el->addWidget(et);
  l->addWidget(empty);
  empty->setVisible(!any);

  auto* box = new LuxTintBox(c_.surface2(), QColor(), 14);
  box->setObjectName(QStringLiteral("chartDetailBox"));
  auto* bl = new QVBoxLayout(box);
  bl->setContentsMargins(12, 10, 12, 10);
  detail_ = luxLabel(QString(), 12.5, 600, c_.text(), {.wrap = true, .name = "chartDetail"});
  bl->addWidget(detail_);
  fadeFx_ = new QGraphicsOpacityEffect(detail_);
  // The effect is on only while a fade runs. detailOpacity relies on this and counts a disabled
  // effect as fully opaque.
  fadeFx_->setEnabled(false);
  detail_->setGraphicsEffect(fadeFx_);
  fade_ = new AnimDriver(detail_, 200, AnimDriver::Mode::Once);
  fade_->onTick([this]() { fadeFx_->setOpacity(fade_->value()); });
  fade_->onFinished([this]() {
    fadeFx_->setOpacity(1);
    fadeFx_->setEnabled(false);
  });
  l->addWidget(box);
  // The detail is still empty here, so this first text appears without a fade.
  refreshDetail();

  const qint64 active = crm_lux::lxN(report_, "active_units");
  // For a month the number of points is the number of days named, so 30 points with 12 active
  // reads as 12 days out of 30. Every other mode that gets here is worded as 12 months.
  if (period.mode != QLatin1String("all") && active > 0) {
    const QString line =
        period.mode == QLatin1String("month")
            ? luxBn(qint64(points_.size())) + QStringLiteral(" দিনের মধ্যে ") + luxBn(active) +
                  QStringLiteral(" দিন বিক্রি হয়েছে")
            : QStringLiteral("১২ মাসের মধ্যে ") + luxBn(active) + QStringLiteral(" মাসে বিক্রি হয়েছে");
    l->addWidget(luxLabel(line, 11.5, 500, c_.textMuted(), {.name = "activeUnits"}));
  }

  const QList<Json> series = mapsOf(json::at(report_, "series"));
  if (period.mode == QLatin1String("all") && series.size() >= 2) {
    auto* years = new QWidget;
    years->setObjectName(QStringLiteral("yearRows"));
    auto* yl = new QVBoxLayout(years);
    yl->setContentsMargins(0, 6, 0, 0);
    yl->setSpacing(8);
    yl->addWidget(colourLabel(QStringLiteral("বছর অনুযায়ী"), luxSerif(c_.text(), 14).font(), c_.text()));
    // The best year sets the scale: against a best of 200000, a year with 50000 fills 0.25 of its
    // bar. If no year earned anything, top stays 0 and the fraction is set to 0 without dividing.
    qint64 top = 0;
    for (const Json& pt : series) top = std::max(top, crm_lux::lxN(pt, "revenue"));
    // Runs backwards, so the last entry of the series is the top row. The index must be a signed
    // type, or i >= 0 would never become false.
    for (qsizetype i = series.size() - 1; i >= 0; --i) {
      const Json& pt = series[i];
      auto* row = new QWidget;
      row->setObjectName(QStringLiteral("yearRow"));
      auto* rl = new QHBoxLayout(row);
      rl->setContentsMargins(0, 0, 0, 0);
      rl->setSpacing(10);
      QLabel* y = luxLabel(luxBn(crm_lux::lxN(pt, "n")), 12.5, 700, c_.text(), {.name = "yearName"});
      y->setFixedWidth(44);
      rl->addWidget(y);
      const qint64 rev = crm_lux::lxN(pt, "revenue");
      auto* bar = new LuxProgressBar(c_, top == 0 ? 0.0 : double(rev) / double(top), 8);
      rl->addWidget(bar, 1);
      QLabel* v = luxLabel(QStringLiteral("৳") + luxBnComma(rev) + QStringLiteral(" · ") +
                               luxBnComma(crm_lux::lxN(pt, "copies")) + QStringLiteral(" কপি"),
                           11.5, 600, c_.textSoft(), {.name = "yearValue"});
      v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      rl->addWidget(v);
      yl->addWidget(row);
    }
    l->addWidget(years);
  }

  LuxGlassOptions o;
  o.padding = QMargins(16, 16, 16, 14);
  o.radius = 22;
  o.shadow = true;
  auto* glass = new LuxGlass(c_, inner, o);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(glass);
}

// Gives one value per point in the same order, so an index tapped in the bars is also the index
// into points_.
QList<qint64> SalesChartCard::valuesNow() const {
  QList<qint64> v;
  for (const Json& pt : points_) v << crm_lux::lxN(pt, copies_ ? "copies" : "revenue");
  return v;
}

QString SalesChartCard::detailText() const { return detail_ ? detail_->text() : QString(); }

// The picked bar comes first, then the best one if it reached at least 1, then the hint to tap. An
// index outside the points, such as one kept from a longer period, falls through to the best bar
// instead of reading past the list.
void SalesChartCard::refreshDetail() {
  const auto [top, max] = salesrep::best(valuesNow());
  QString t;
  if (sel_ && *sel_ >= 0 && *sel_ < points_.size())
    t = salesrep::pointDetail(points_[*sel_], period_, years_);
  else if (max >= 1)
    t = QStringLiteral("★ সেরা: ") + salesrep::pointDetail(points_[top], period_, years_);
  else
    t = QStringLiteral("বারে ট্যাপ করে বিস্তারিত দেখুন");
  // Fades only when a different text replaces an existing one and animations are allowed. Opacity
  // drops to 0 before the text is set, so the new words are not seen at full strength for a
  // moment.
  if (fade_ && !detail_->text().isEmpty() && t != detail_->text() && !AnimDriver::animationsDisabled()) {
    fadeFx_->setEnabled(true);
    fadeFx_->setOpacity(0);
    fade_->start();
  }
  detail_->setText(t);
}

// Clears both copies of the selection and rewrites the detail. onSelect is not called, so an owner
// that keeps the selection has to clear its own.
void SalesChartCard::clearSelection() {
  sel_.reset();
  bars_->setSelected(std::nullopt);
  refreshDetail();
}

double SalesChartCard::detailOpacity() const {
  return fadeFx_ && fadeFx_->isEnabled() ? fadeFx_->opacity() : 1.0;
}
