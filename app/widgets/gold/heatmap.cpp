/*
 * Paints weekly counts as a grid of shaded squares and names the selected one in a note below.
 * setCounts turns counts into target shares of the largest count, and shownShare blends from the
 * previously shown share to the target as the shared fill_ driver runs, each cell at its own pace.
 * A click passes through cellAt into selected_, and syncNote then updates the note and the height.
 * Painting, hit testing and height all derive from cellSide, so a change of geometry has to reach
 * each of them.
 */
#include "heatmap.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "core/bn_text.h"
#include "core/ui/anim_driver.h"
#include "core/ui/paint.h"
#include "format.h"
#include "kit_metrics.h"
#include "gold_shadow.h"
#include "gold_widgets.h"

namespace crm_lux {

namespace {

// The time of the slowest cell, day 6 at hour 23: 500 + 576 + 92 = 1168 ms. It has to agree with
// fillMsFor, because shownShare uses it to turn the driver's progress back into milliseconds.
constexpr qint64 kLongestFillMs = 500 + 96 * 6 + 4 * 23;

QFont dayFont() { return luxFont(10, 700); }

// The heat map's rows run Sunday to Saturday.
QStringList heatmapWeek(DayForm form) {
  QStringList out;
  for (int i = 0; i < 7; ++i) out.append(bnWeekday(weekDay(i, Qt::Sunday), form));
  return out;
}
}  // namespace

const QStringList& LuxHeatmap::dayLabels() {
  static const QStringList labels = heatmapWeek(DayForm::clipped);
  return labels;
}

const QStringList& LuxHeatmap::dayNames() {
  static const QStringList names = heatmapWeek(DayForm::full);
  return names;
}

qint64 LuxHeatmap::cellOf(const Json& counts, int day, int hour) {
  const Json& row = json::at(asList(counts), qsizetype(day));
  if (!row.is_array()) return 0;
  return lxN(json::at(row, qsizetype(hour)));
}

QString LuxHeatmap::noteTextFor(int day, int hour, qint64 count) {
  const QString name = day >= 0 && day < kDays ? dayNames()[day] : QString();
  // Twelve-hour clock: hours 0 and 12 both read 12, and 15 reads 3.
  const int clock = hour % 12 == 0 ? 12 : hour % 12;
  return name + u' ' + lxHourName(hour) + u' ' + toBn(qint64(clock)) + QStringLiteral("টা — ") +
         lxCount(count) + QStringLiteral(" বার পড়া/গল্প খোলা");
}

QColor LuxHeatmap::cellColor(double share, const Lux& lux) {
  // Shares of 0.001 or less take the line colour instead of the faintest gold, which sets empty
  // cells apart from rarely used ones.
  if (share > 0.001) return lerpColor(withAlphaPct(lux.gold(), 18), lux.gold(), share);
  return withAlphaPct(lux.line(), 35);
}

LuxHeatmap::LuxHeatmap(const Json& counts, QWidget* parent)
    : PaintedWidget(parent),
      fill_(new AnimDriver(this, kLongestFillMs, AnimDriver::Mode::Once)),
      note_(new LuxNote(QString(), QStringLiteral("touch_app"), QColor(), this)) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  note_->setIconOutlined(true);
  note_->hide();
  setCounts(counts);
}

void LuxHeatmap::setCounts(const Json& counts) {
  // This has to run before counts_, top_ and to_ change, since shownShare still needs the old
  // targets to tell what is on screen. Before the first show each cell starts from 0.
  for (int d = 0; d < kDays; ++d)
    for (int h = 0; h < kHours; ++h) from_[d][h] = started_ ? shownShare(d, h) : 0.0;
  counts_ = counts;
  // Starting at 1 keeps the division below defined when the list is empty or holds only zeros.
  qint64 top = 1;
  for (const Json& row : asList(counts_)) {
    if (!row.is_array()) continue;
    for (const Json& v : row) top = std::max(top, lxN(v));
  }
  top_ = top;
  for (int d = 0; d < kDays; ++d)
    for (int h = 0; h < kHours; ++h) to_[d][h] = double(cell(d, h)) / double(top_);
  // Before the first show nothing runs yet; showEvent starts the fill then.
  if (started_) fill_->start();
  syncNote();
  update();
}

double LuxHeatmap::shownShare(int day, int hour) const {
  if (day < 0 || day >= kDays || hour < 0 || hour >= kHours) return 0;
  const double from = from_[day][hour];
  const double to = to_[day][hour];
  // With animations off the target shows at once, even before the first show.
  if (AnimDriver::animationsDisabled()) return to;
  if (!started_) return from;
  const double elapsed = fill_->value() * double(kLongestFillMs);
  // Cells finish at different times. At driver value 0.5, 584 ms have passed: day 0 at hour 0
  // needs 500 and is capped at its full share, while day 6 at hour 23 needs 1168 and is half way.
  return from + (to - from) * std::min(1.0, elapsed / double(fillMsFor(day, hour)));
}

void LuxHeatmap::showEvent(QShowEvent* e) {
  PaintedWidget::showEvent(e);
  // The wave plays on the first show only; hiding and showing again leaves the cells as they are.
  if (started_) return;
  started_ = true;
  fill_->start();
}

// The width left beside the day labels, split over 24 hours; 0 when the widget is no wider than
// the labels, which cellAt and paintEvent treat as no cells.
double LuxHeatmap::cellSide(double w) const { return std::max(0.0, (w - kLabelWidth) / kHours); }

double LuxHeatmap::gridHeight(double w) const { return kDays * (cellSide(w) + kRowGap); }

double LuxHeatmap::axisHeight() const { return lineOf(axisFont()); }

QRectF LuxHeatmap::cellRect(int day, int hour) const {
  if (day < 0 || day >= kDays || hour < 0 || hour >= kHours) return {};
  const double s = cellSide(width());
  // A square with 1 of margin on every side.
  return QRectF(kLabelWidth + hour * s + 1, day * (s + kRowGap) + 1, std::max(0.0, s - 2),
                std::max(0.0, s - 2));
}

int LuxHeatmap::heightForWidth(int w) const {
  double h = gridHeight(w) + axisHeight();
  // The same 8 of space above the note is used in syncNote; the two must stay equal or the note is
  // cut off or leaves a gap.
  if (selected_) h += 8 + note_->heightForWidth(w);
  return up(h);
}

QSize LuxHeatmap::sizeHint() const { return {420, heightForWidth(420)}; }

QSize LuxHeatmap::minimumSizeHint() const { return {120, heightForWidth(420)}; }

// The text is set before the note is measured, because its height depends on it. updateGeometry
// tells the layout that heightForWidth may now differ, as selecting or clearing a cell adds or
// removes the note.
void LuxHeatmap::syncNote() {
  const QString text = noteText();
  note_->setText(text);
  note_->setVisible(!text.isEmpty());
  const int y = up(gridHeight(width()) + axisHeight() + 8);
  note_->setGeometry(0, y, width(), note_->heightForWidth(width()));
  updateGeometry();
}

void LuxHeatmap::resizeEvent(QResizeEvent*) { syncNote(); }

QString LuxHeatmap::noteText() const {
  if (!selected_) return {};
  return noteTextFor(selected_->first, selected_->second, cell(selected_->first, selected_->second));
}

std::optional<LuxHeatmap::Cell> LuxHeatmap::cellAt(QPointF pos) const {
  const double s = cellSide(width());
  if (s <= 0 || pos.x() < kLabelWidth) return std::nullopt;
  // floor, not a plain cast, so that a position just above the grid gives day -1 and is refused
  // instead of being cut to 0.
  const int day = int(std::floor(pos.y() / (s + kRowGap)));
  const int hour = int(std::floor((pos.x() - kLabelWidth) / s));
  if (day < 0 || day >= kDays || hour < 0 || hour >= kHours) return std::nullopt;
  if (pos.y() - day * (s + kRowGap) >= s) return std::nullopt;  // the gap below a row
  return Cell{day, hour};
}

void LuxHeatmap::mousePressEvent(QMouseEvent* e) {
  pressed_ = e->button() == Qt::LeftButton ? cellAt(e->position()) : std::nullopt;
  if (pressed_)
    e->accept();
  else
    PaintedWidget::mousePressEvent(e);
}

void LuxHeatmap::mouseReleaseEvent(QMouseEvent* e) {
  // Taking the press out first clears it on every path, so a later release can't reuse it. A click
  // counts only if it ends in the cell where it began.
  const std::optional<Cell> pressed = std::exchange(pressed_, std::nullopt);
  if (!pressed || e->button() != Qt::LeftButton || cellAt(e->position()) != pressed) {
    PaintedWidget::mouseReleaseEvent(e);
    return;
  }
  e->accept();
  // Clicking the selected cell again clears the selection.
  selected_ = selected_ == pressed ? std::nullopt : pressed;
  syncNote();
  update();
}

void LuxHeatmap::paintEvent(QPaintEvent*) {
  const Lux lux = Lux::now();
  const double w = width();
  const double s = cellSide(w);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QFont df = dayFont();
  for (int d = 0; d < kDays; ++d) {
    const double y = d * (s + kRowGap);
    luxDrawLine(p, dayLabels()[d], df, lux.muted(), {0, y + (s - lineOf(df)) / 2}, kLabelWidth, 0);
    for (int h = 0; h < kHours; ++h) {
      const QRectF r = cellRect(d, h);
      if (r.width() <= 0) continue;
      const double share = shownShare(d, h);
      if (lux.isDark && share > 0.7)
        paintBoxShadows(p, r, 3, {BoxShadow{withAlphaPct(argb(0xFFD4AF37), 50), {0, 0}, 5, 0}});
      QPainterPath path;
      const double rr = std::min(3.0, r.width() / 2);
      path.addRoundedRect(r, rr, rr);
      p.fillPath(path, cellColor(share, lux));
      if (selected_ == Cell{d, h}) {
        QPainterPath rim;
        // The inset of 0.6 is half the pen's 1.2, which keeps the whole stroke inside the cell.
        rim.addRoundedRect(r.adjusted(0.6, 0.6, -0.6, -0.6), std::max(0.0, rr - 0.6),
                           std::max(0.0, rr - 0.6));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(lux.ink(), 1.2));
        p.drawPath(rim);
      }
    }
  }
  // The hour axis: each hour's figure centred under its column, kept inside the grid.
  const QFont af = axisFont();
  const QFontMetricsF afm(af);
  const double ay = gridHeight(w);
  for (int hour : {0, 6, 12, 18, 23}) {
    const QString text = toBn(qint64(hour));
    const double tw = afm.horizontalAdvance(text);
    const double cx = kLabelWidth + (hour + 0.5) * s;
    // The upper bound is raised to kLabelWidth because std::clamp is undefined when its bounds
    // cross, as they would in a very narrow widget.
    const double x = std::clamp(cx - tw / 2, kLabelWidth, std::max(kLabelWidth, w - tw));
    luxDrawLine(p, text, af, lux.muted(), {x, ay}, tw + 1, 0);
  }
}

}  // namespace crm_lux
