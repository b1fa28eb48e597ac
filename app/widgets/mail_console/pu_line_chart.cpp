/*
 * Draws a line chart with a wrapping legend, a cached axes image and a card for the selected
 * point. Free functions turn indexes and values into pixels and back; painting and mouse handling
 * share them, so the point picked is the one drawn nearest the pointer. The mouse handlers set
 * only the selection, and the paint code reads it for the marker and the card. New data, a resize
 * or a change of theme marks the axes image stale, and the next paint rebuilds it. On the first
 * show a reveal animation lets the lines grow point by point.
 */
#include "pu_line_chart.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "core/ui/curves.h"
#include "core/ui/paint_fx.h"
#include "pu_look.h"
#include "widgets/gold/format.h"
#include "widgets/gold/kit_metrics.h"
#include "widgets/gold/gold_text.h"

using PuCm = PuChartMetrics;

// ---- geometry ----

PuChartScale puChartScale(const QList<QList<double>>& series) {
  // Starting at 1 gives empty or all-zero data a usable scale, with step 1 and top 4. Values that
  // are not finite are passed over.
  double most = 1;
  for (const QList<double>& s : series)
    for (double v : s)
      if (std::isfinite(v)) most = std::max(most, v);
  // The step is a whole number and the top is four steps: a maximum of 4 gives step 1 and top 4,
  // 4.5 gives 2 and 8, and 10 gives 3 and 12.
  const double step = most <= 4 ? 1 : std::ceil(most / 4);
  return {step, 4 * step};
}

// Up to 8 points each get a label; beyond that at most five do. For 9 points the stride is 2 (0,
// 2, 4, 6, 8), for 30 it is 6 (0, 6, 12, 18, 24).
int puChartStride(int n) { return n <= 8 ? 1 : int(std::ceil(n / 5.0)); }

// The first point lies on the left margin and the last on the right one. A single point stays at
// the left, as n - 1 would divide by zero.
double puChartX(int i, int n, double width) {
  if (n <= 1) return PuCm::kLeft;
  return PuCm::kLeft + i * (width - PuCm::kLeft - PuCm::kRight) / (n - 1);
}

// Pixels count downwards, hence 1 - v / top: with top 8, the value 2 lies three quarters of the
// way down the plot. A value that is not finite is drawn as 0, and a top of 0 or less is replaced
// by 1 to keep the division valid.
double puChartY(double value, double top, double height) {
  const double v = std::isfinite(value) ? value : 0;
  const double plot = height - PuCm::kTop - PuCm::kBottom;
  return PuCm::kTop + (1 - v / (top > 0 ? top : 1)) * plot;
}

// The inverse of puChartX, rounded to the nearest point: with points 50 pixels apart, 130 pixels
// right of the margin is 2.6 and gives index 3. With no points it still returns 0, so users of the
// index must check it against the count.
int puChartIndexAt(double x, int n, double width) {
  if (n < 2) return 0;
  const double step = (width - PuCm::kLeft - PuCm::kRight) / (n - 1);
  // Written as a negation so that NaN is caught as well as a plot without width.
  if (!(step > 0)) return 0;
  const double at = std::round((x - PuCm::kLeft) / step);  // halves away from zero
  // Clamped while still a double, so a position far outside the plot cannot overflow the int.
  return int(std::clamp(at, 0.0, double(n - 1)));
}

// The card stands to the right of its point until it would pass the right edge, then stays at that
// limit. The right limit is applied last and so wins over the left one.
double puChartCardLeft(double pointX, double width) {
  return std::min(width - PuCm::kCardReach, std::max(0.0, pointX + PuCm::kCardGap));
}

int puChartVisible(int n, double progress) {
  if (n <= 0) return 0;
  const double c = std::clamp(n * std::clamp(progress, 0.0, 1.0), 1.0, double(n));
  return int(c);
}

// ---- widget ----

namespace {
QFont puAxisFont() { return PuTextStyle{{}, 10.5, 400}.font(); }
QFont puLegendFont() { return PuTextStyle{{}, 12.3, 400}.font(); }
QFont puCardNameFont() { return PuTextStyle{{}, 11.8, 400}.font(); }
QFont puCardValueFont() { return PuTextStyle{{}, 12, 700}.font(); }
}  // namespace

// The plot height is raised to at least one pixel more than its two margins, so puChartY has a
// positive height to spread values over.
PuLineChart::PuLineChart(const QStringList& points, const QList<QList<double>>& series,
                         const QStringList& names, const QList<QColor>& colors, IndexText xLabel,
                         IndexText tipTitle, double height, QWidget* parent)
    : PaintedWidget(parent),
      points_(points),
      series_(series),
      names_(names),
      colors_(colors),
      xLabel_(std::move(xLabel)),
      tipTitle_(std::move(tipTitle)),
      plotHeight_(std::max(PuCm::kTop + PuCm::kBottom + 1, height)),
      reveal_(driver(PuCm::kRevealMs, AnimDriver::Mode::Once)) {
  // The animation ticks more often than the picture changes. Its own repaint is off, and the tick
  // handler asks for one only when the number of visible points differs from what paintPlot last
  // drew.
  reveal_->setRepaintOnTick(false);
  reveal_->onTick([this]() {
    const int shown = puChartVisible(count(), progress());
    if (shown != shownPoints_) update();
  });
  // Hovering selects points too, so moves must arrive without a pressed button.
  setMouseTracking(true);
  QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // The legend takes more rows on a narrow chart, so the height depends on the width.
  sp.setHeightForWidth(true);
  setSizePolicy(sp);
}

// The selection is kept; should its index lie beyond the new points, cardRect and paintPlot ignore
// it. The geometry is updated because other names may wrap the legend into a different number of
// rows.
void PuLineChart::setData(const QStringList& points, const QList<QList<double>>& series,
                          const QStringList& names, const QList<QColor>& colors) {
  points_ = points;
  series_ = series;
  names_ = names;
  colors_ = colors;
  axesStale_ = true;
  updateGeometry();
  update();
}

// With animations disabled the chart is complete at once. Before its first show the progress is 0.
double PuLineChart::progress() const {
  if (AnimDriver::animationsDisabled()) return 1.0;
  return revealStarted_ ? curves::apply(curves::easeOutCubic(), reveal_->peek()) : 0.0;
}

void PuLineChart::showEvent(QShowEvent* e) {
  PaintedWidget::showEvent(e);
  if (revealStarted_) return;
  revealStarted_ = true;  // once per chart: new data later are drawn at once
  reveal_->start();
}

QString PuLineChart::nameOf(int i) const { return names_.value(i); }

// There may be fewer colours than series: a missing one comes back invalid and becomes the accent
// colour.
QColor PuLineChart::colorOf(int i) const {
  const QColor c = colors_.value(i);
  return c.isValid() ? c : Pu::now().accent();
}

// Sets the items left to right and wraps one that would pass the width. With width 200 and items
// 120 wide, the second starts a new row.
QList<PuLineChart::LegendItem> PuLineChart::legendFor(double width) const {
  QList<LegendItem> out;
  const QFont f = puLegendFont();
  const double rowH = std::max(PuCm::kLegendDot, crm_lux::lineOf(f));
  double x = 0, y = 0;
  for (int i = 0; i < series_.size(); ++i) {
    const double w = PuCm::kLegendDot + 6 + QFontMetricsF(f).horizontalAdvance(nameOf(i));
    // The first item of a row never wraps, so a name wider than the chart keeps its row instead of
    // leaving an empty one above it.
    if (x > 0 && x + w > width) {
      x = 0;
      y += rowH + PuCm::kLegendRowGap;
    }
    out << LegendItem{QRectF(x, y, w, rowH), i};
    x += w + PuCm::kLegendGap;
  }
  return out;
}

// The last item is in the lowest row, so its bottom edge is the height of the whole legend.
double PuLineChart::legendHeight(double width) const {
  const QList<LegendItem> items = legendFor(width);
  return items.isEmpty() ? 0 : items.last().box.bottom();
}

// Must add up the same parts as plotRect, or the plot would not fit the height the layout grants.
int PuLineChart::heightForWidth(int w) const {
  const double legend = legendHeight(w);
  return crm_lux::up((legend > 0 ? legend + PuCm::kLegendBelow : 0) + plotHeight_);
}

QSize PuLineChart::sizeHint() const { return {480, heightForWidth(480)}; }

QSize PuLineChart::minimumSizeHint() const { return {200, heightForWidth(200)}; }

QRectF PuLineChart::plotRect() const {
  const double legend = legendHeight(width());
  const double top = legend > 0 ? legend + PuCm::kLegendBelow : 0;
  return QRectF(0, top, width(), plotHeight_);
}

// Empty without a selection or when the index is past the points; paintCard relies on this before
// it reads the selection.
QRectF PuLineChart::cardRect() const {
  if (!selected_ || *selected_ >= count()) return {};
  const QRectF area = plotRect();
  const double x = puChartX(*selected_, count(), area.width());
  const double rows = series_.size();
  const double h = PuCm::kCardPad * 2 + crm_lux::lineOf(Pu::now().h(12.5).font()) +
                   rows * (PuCm::kCardRow + PuCm::kCardRowGap);
  return QRectF(area.left() + puChartCardLeft(x, area.width()), area.top(), PuCm::kCardW, h);
}

void PuLineChart::select(std::optional<int> index) {
  // Moves around the same point end here and cost no repaint.
  if (index == selected_) return;
  selected_ = index;
  update();
}

void PuLineChart::mousePressEvent(QMouseEvent* e) {
  const QRectF area = plotRect();
  if (e->button() != Qt::LeftButton || !area.contains(e->position())) {
    PaintedWidget::mousePressEvent(e);
    return;
  }
  // From now until the release the selection follows the pointer even outside the plot, where
  // puChartIndexAt clamps to the first or last point.
  dragging_ = true;
  select(puChartIndexAt(e->position().x() - area.left(), count(), area.width()));
}

void PuLineChart::mouseMoveEvent(QMouseEvent* e) {
  const QRectF area = plotRect();
  if (dragging_ || area.contains(e->position())) {
    select(puChartIndexAt(e->position().x() - area.left(), count(), area.width()));
  } else {
    select(std::nullopt);  // the pointer went over the legend
  }
}

void PuLineChart::mouseReleaseEvent(QMouseEvent* e) {
  dragging_ = false;  // the end of a drag changes nothing
  PaintedWidget::mouseReleaseEvent(e);
}

void PuLineChart::leaveEvent(QEvent* e) {
  // A drag that leaves the chart keeps its point.
  if (!dragging_) select(std::nullopt);
  PaintedWidget::leaveEvent(e);
}

void PuLineChart::paintEvent(QPaintEvent*) {
  const Pu pu = Pu::now();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QFont lf = puLegendFont();
  for (const LegendItem& item : legendFor(width())) {
    const QRectF& b = item.box;
    p.setPen(Qt::NoPen);
    p.setBrush(colorOf(item.series));
    p.drawEllipse(
        QRectF(b.left(), b.center().y() - PuCm::kLegendDot / 2, PuCm::kLegendDot, PuCm::kLegendDot));
    puDrawLine(p, nameOf(item.series), lf, pu.softText(), {b.left() + PuCm::kLegendDot + 6, b.top()},
               b.width() - PuCm::kLegendDot - 6, b.height());
  }
  const QRectF area = plotRect();
  paintPlot(p, area);
  // Comes last so that the card covers the lines and the legend.
  paintCard(p);
}

void PuLineChart::paintPlot(QPainter& p, const QRectF& area) const {
  const Pu pu = Pu::now();
  const double W = area.width(), Ht = area.height();
  const int n = count();
  p.save();
  // Inside the plot all coordinates count from its own corner, as the puChart functions expect.
  // The card works in widget coordinates, so the painter is restored at the end.
  p.translate(area.topLeft());
  const PuChartScale scale = puChartScale(series_);
  const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  p.drawImage(QPointF(0, 0), axesImage(area.size(), dpr));
  const bool marked = selected_ && *selected_ < n;
  if (marked) {
    const double x = puChartX(*selected_, n, W);
    p.fillRect(QRectF(x - 0.5, PuCm::kTop, 1, Ht - PuCm::kBottom - PuCm::kTop), pu.strongLine());
  }
  const int visible = puChartVisible(n, progress());
  // Remembered for the tick handler, which compares the next count with it.
  shownPoints_ = visible;
  // Drawn from last to first, so the first series lies on top where lines cross.
  for (int s = int(series_.size()) - 1; s >= 0; --s) {
    const QList<double>& vals = series_[s];
    const QColor c = colorOf(s);
    // A series may hold fewer values than there are points; its line then ends early.
    const int drawn = std::min<int>(visible, int(vals.size()));
    if (drawn >= 2) {
      QPainterPath path;
      for (int i = 0; i < drawn; ++i) {
        // The spacing uses the full count n and not the drawn one, so points keep their place
        // while the reveal runs.
        const QPointF pt(puChartX(i, n, W), puChartY(vals[i], scale.top, Ht));
        if (i == 0)
          path.moveTo(pt);
        else
          path.lineTo(pt);
      }
      QPen pen(c, PuCm::kLineWidth);
      pen.setJoinStyle(Qt::RoundJoin);
      pen.setCapStyle(Qt::RoundCap);
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      p.drawPath(path);
    }
    // The marker does not wait for the reveal, and it also shows a series with one value, which
    // has no line. The larger disc in the surface colour sets it off from the lines.
    if (marked && *selected_ < vals.size()) {
      const QPointF pt(puChartX(*selected_, n, W), puChartY(vals[*selected_], scale.top, Ht));
      p.setPen(Qt::NoPen);
      p.setBrush(pu.surface());
      p.drawEllipse(pt, PuCm::kMarkerOuter, PuCm::kMarkerOuter);
      p.setBrush(c);
      p.drawEllipse(pt, PuCm::kMarkerInner, PuCm::kMarkerInner);
    }
  }
  p.restore();
}

// Redraws the grid and labels only when the pixel size, the device ratio, the mode or the data
// changed; hovering and the reveal reuse the image. At ratio 1.5 a plot 480 wide needs 720 pixels.
const QImage& PuLineChart::axesImage(QSizeF size, qreal dpr) const {
  const QSize px(crm_lux::up(size.width() * dpr), crm_lux::up(size.height() * dpr));
  const bool dark = Pu::now().isDark;
  if (!axesStale_ && axes_.size() == px && axes_.devicePixelRatio() == dpr && axesDark_ == dark) return axes_;
  axes_ = QImage(px, QImage::Format_ARGB32_Premultiplied);
  // Set before painting, so the code below can work in logical units, as on the widget.
  axes_.setDevicePixelRatio(dpr);
  axes_.fill(Qt::transparent);
  axesDark_ = dark;
  axesStale_ = false;
  const Pu pu(dark);
  const double W = size.width(), Ht = size.height();
  const int n = count();
  QPainter p(&axes_);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const PuChartScale scale = puChartScale(series_);
  const QFont af = puAxisFont();
  const double axisLine = crm_lux::lineOf(af);
  // Five lines from 0 to the top: with step 3 they stand at 0, 3, 6, 9 and 12. Each number is
  // centred on its line and ends 6 pixels before the plot.
  for (int j = 0; j <= 4; ++j) {
    const double y = puChartY(j * scale.step, scale.top, Ht);
    p.fillRect(QRectF(PuCm::kLeft, y - 0.5, W - PuCm::kLeft - PuCm::kRight, 1), pu.grid());
    puDrawLine(p, crm_lux::lxFmt(j * scale.step), af, pu.mutedText(), {0, y - axisLine / 2}, PuCm::kLeft - 6,
               axisLine, Qt::AlignRight);
  }
  if (xLabel_) {
    const int k = puChartStride(n);
    const QFontMetricsF fm(af);
    for (int i = 0; i < n; i += k) {
      const QString t = xLabel_(i);
      const double tw = fm.horizontalAdvance(t);
      const double x = puChartX(i, n, W);
      // Centred under its point, with one pixel of width to spare.
      puDrawLine(p, t, af, pu.mutedText(), {x - tw / 2, Ht - PuCm::kBottom + 6}, tw + 1, axisLine);
    }
  }
  return axes_;
}

void PuLineChart::resizeEvent(QResizeEvent* e) {
  axesStale_ = true;
  PaintedWidget::resizeEvent(e);
}

void PuLineChart::themeChanged() {
  axesStale_ = true;
  update();
}

void PuLineChart::paintCard(QPainter& p) const {
  const QRectF box = cardRect();
  if (box.isEmpty()) return;
  const Pu pu = Pu::now();
  const int i = *selected_;
  paintBoxShadows(p, box, 10, pu.shadowLg());
  QPainterPath shape;
  shape.addRoundedRect(box, 10, 10);
  p.fillPath(shape, pu.surface());
  QPainterPath rim;
  // Half a pixel inwards, with the radius reduced to match, so the 1-pixel pen stays within the
  // card's edge.
  rim.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 9.5, 9.5);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(pu.line(), 1));
  p.drawPath(rim);
  const PuTextStyle head = pu.h(12.5);
  const double inner = box.width() - 2 * PuCm::kCardPad;
  const double headH = crm_lux::lineOf(head.font());
  const QString title = tipTitle_ ? tipTitle_(i) : QString();
  puDrawLine(p, title, head.font(), head.color, {box.left() + PuCm::kCardPad, box.top() + PuCm::kCardPad},
             inner, headH);
  // The gap before the first row makes up for the one cardRect counts after the last, so the
  // padding at the foot comes out the same as at the top.
  double y = box.top() + PuCm::kCardPad + headH + PuCm::kCardRowGap;
  const QFont nf = puCardNameFont(), vf = puCardValueFont();
  for (int s = 0; s < series_.size(); ++s) {
    const QList<double>& vals = series_[s];
    // A series too short for this point still gets its row, with a dash for the value.
    const QString value = i < vals.size() ? crm_lux::lxFmt(vals[i]) : QStringLiteral("—");
    const double vw = QFontMetricsF(vf).horizontalAdvance(value);
    p.setPen(Qt::NoPen);
    p.setBrush(colorOf(s));
    p.drawEllipse(QRectF(box.left() + PuCm::kCardPad, y + (PuCm::kCardRow - 7) / 2, 7, 7));
    const double nx = box.left() + PuCm::kCardPad + 7 + 6;
    // The value keeps its full width and the name gets what is left, down to 0 when the value
    // takes it all.
    const double nameW = std::max(0.0, box.right() - PuCm::kCardPad - vw - 6 - nx);
    puDrawLine(p, nameOf(s), nf, pu.softText(), {nx, y}, nameW, PuCm::kCardRow);
    puDrawLine(p, value, vf, pu.text(), {box.right() - PuCm::kCardPad - vw - 1, y}, vw + 1, PuCm::kCardRow,
               Qt::AlignRight);
    y += PuCm::kCardRow + PuCm::kCardRowGap;
  }
}
