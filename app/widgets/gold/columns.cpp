/*
 * Draws grouped bars with axis labels, a legend, a note and a strip of figures for the pressed
 * column. Each series is scaled to its own highest value, so bar heights compare within a series
 * and not between series. setData() and select() change what is shown, and texts, rectangles and
 * heights are worked out from that state when asked for. Two animations run on top: progress_
 * raises the bars and strip_ eases the height of the strip. Height depends on width, so
 * heightFor() and paintEvent() have to stack the same parts with the same spacing.
 */
#include "columns.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "core/bn_text.h"
#include "core/ui/anim_driver.h"
#include "core/ui/curves.h"
#include "core/ui/paint.h"
#include "format.h"
#include "kit_metrics.h"
#include "gold_tween.h"
#include "palette.h"
#include "gold_widgets.h"

namespace crm_lux {

namespace {

QFont legendFont() { return luxFont(10); }
QFont stripFont() { return luxFont(11.5, 700); }
QFont noteFont() { return luxFont(9.5); }

// A bar with its top corners rounded and its foot square.
QPainterPath topRounded(const QRectF& r, double radius) {
  QPainterPath path;
  if (r.width() <= 0 || r.height() <= 0) return path;
  // The radius gives way on small bars so that the two corners never overlap: a bar 3 wide gets
  // 1.5, and one 1 high gets at most 1.
  const double rr = std::min({radius, r.width() / 2, r.height()});
  path.moveTo(r.left(), r.bottom());
  path.lineTo(r.left(), r.top() + rr);
  // Qt counts arc angles counter-clockwise from 3 o'clock, so 180 with a sweep of -90 goes from
  // the left side up to the top.
  path.arcTo(QRectF(r.left(), r.top(), 2 * rr, 2 * rr), 180, -90);
  path.lineTo(r.right() - rr, r.top());
  path.arcTo(QRectF(r.right() - 2 * rr, r.top(), 2 * rr, 2 * rr), 90, -90);
  path.lineTo(r.right(), r.bottom());
  path.closeSubpath();
  return path;
}

constexpr double kLegendSwatch = 10;
constexpr double kStripGap = 8;
constexpr double kStripPad = 9 + 1;  // inner space inside a 1-pixel rim

}  // namespace

LuxColumns::LuxColumns(const QStringList& labels, const QList<QList<double>>& series,
                       const QList<QColor>& colors, const QStringList& names, ValueFormatter formatter,
                       IndexLabel axisLabel, IndexLabel tipLabel, double height, QWidget* parent)
    : PaintedWidget(parent),
      formatter_(std::move(formatter)),
      axisLabel_(std::move(axisLabel)),
      tipLabel_(std::move(tipLabel)),
      height_(std::max(0.0, height)),
      progress_(new LuxTween(this, kDrawInMs, curves::easeOutCubic(), 1.0)),
      strip_(new AnimDriver(this, kStripMs, AnimDriver::Mode::Once)),
      empty_(new LuxEmpty(QStringLiteral("তথ্য নেই"), this)) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // The strip's height is part of heightFor(), so each tick has to make the layout ask for the
  // height again.
  strip_->onTick([this]() { updateGeometry(); });
  // Comes last because setData() uses empty_, and may use strip_ through select().
  setData(labels, series, colors, names);
}

void LuxColumns::setData(const QStringList& labels, const QList<QList<double>>& series,
                         const QList<QColor>& colors, const QStringList& names) {
  labels_ = labels;
  series_ = series;
  colors_ = colors;
  names_ = names;
  // A selection past the new columns would read values that are not there.
  if (selected_ && *selected_ >= labels_.size()) select(std::nullopt);
  empty_->setVisible(labels_.isEmpty());
  empty_->setGeometry(rect());
  updateGeometry();
  update();
}

// The length of the first label decides for all of them: seven characters, as in 2024-05, mean
// months.
bool LuxColumns::isMonths() const { return !labels_.isEmpty() && labels_.first().size() == 7; }

int LuxColumns::axisStepFor(int columns) {
  if (columns <= 14) return 1;
  if (columns <= 31) return 5;
  if (columns <= 62) return 10;
  return 15;
}

QString LuxColumns::axisText(int column) const {
  const int n = columnCount();
  if (column < 0 || column >= n) return {};
  // Labels every step-th column and also the last: with 30 columns the step is 5, which gives 0,
  // 5, 10, 15, 20, 25 and 29.
  if (column % axisStepFor(n) != 0 && column != n - 1) return {};
  if (axisLabel_) return axisLabel_(column);
  const QString& label = labels_[column];
  // Takes the month from a label like 2024-05 and the day from one like 2024-05-17. Shorter labels
  // fall back to the column's index, counted from 0.
  if (label.size() >= 7) {
    const QString part = isMonths() ? label.mid(5, 2) : label.mid(8, 2);
    return toBn(lxN(json::of(part)));
  }
  return toBn(qint64(column));
}

// Series may be shorter than the labels: a missing column reads as 0, as does a value that is not
// finite, so callers need no bounds check.
double LuxColumns::valueAt(int series, int column) const {
  if (series < 0 || series >= series_.size()) return 0;
  const QList<double>& s = series_[series];
  if (column < 0 || column >= s.size()) return 0;
  return std::isfinite(s[column]) ? s[column] : 0;
}

double LuxColumns::topOf(int series) const {
  if (series < 0 || series >= series_.size()) return 0;
  // Starting from 0 means a series without positive values has a top of 0, and barRect() then
  // gives its bars no height.
  double top = 0;
  for (double v : series_[series])
    if (std::isfinite(v)) top = std::max(top, v);
  return top;
}

QColor LuxColumns::colorOf(int series) const {
  if (series >= 0 && series < colors_.size() && colors_[series].isValid()) return colors_[series];
  return Lux::now().gold();
}

QString LuxColumns::nameOf(int series) const {
  return series >= 0 && series < names_.size() ? names_[series] : QString();
}

QString LuxColumns::format(int series, double value) const {
  return formatter_ ? formatter_(series, value) : lxFmt(value);
}

QStringList LuxColumns::legendTexts() const {
  QStringList out;
  for (int j = 0; j < seriesCount(); ++j)
    out << nameOf(j) + QStringLiteral(" · সর্বোচ্চ ") + format(j, topOf(j));
  return out;
}

QString LuxColumns::stripText() const {
  // An empty text is the sign for "no strip": stripFullHeight() turns it into height 0 and
  // paintEvent() skips the drawing.
  if (!selected_ || *selected_ < 0 || *selected_ >= columnCount()) return {};
  const int i = *selected_;
  QString title;
  if (tipLabel_)
    title = tipLabel_(i);
  else
    title = isMonths() ? labels_[i] : bnLongDate(labels_[i]);
  QStringList parts;
  for (int j = 0; j < seriesCount(); ++j) parts << nameOf(j) + u' ' + format(j, valueAt(j, i));
  return title + QStringLiteral(":  ") + parts.join(QStringLiteral("  ·  "));
}

QString LuxColumns::noteText() const {
  if (seriesCount() <= 1) return {};
  return QStringLiteral("প্রতিটা রঙ নিজের সর্বোচ্চের তুলনায় আঁকা — ওঠানামা মিলিয়ে দেখার জন্য। বারে চাপ দিন।");
}

double LuxColumns::progress() const { return std::clamp(progress_->value(), 0.0, 1.0); }

QRectF LuxColumns::columnRect(int column) const {
  const int n = columnCount();
  if (column < 0 || column >= n) return {};
  const double cw = width() / double(n);
  const double pad = n > 40 ? 0.4 : 1.4;
  // At width 360 with 12 columns each is 30 wide, so column 2 starts at 61.4 and is 27.2 wide.
  // Beyond 40 columns the smaller pad leaves more of each narrow column for its bars.
  return QRectF(column * cw + pad, 0, std::max(0.0, cw - 2 * pad), height_);
}

QRectF LuxColumns::barRect(int series, int column) const {
  const QRectF box = columnRect(column);
  const int m = seriesCount();
  if (box.isNull() || series < 0 || series >= m) return {};
  // The label box and 4 pixels of air come off the bottom, so the feet of the bars stand above the
  // axis text.
  const double barsH = std::max(0.0, height_ - kLabelBox - 4);
  const double slot = box.width() / m;
  const double top = topOf(series);
  // With a top of 50 and a value of 25 the finished bar fills half the height, and a quarter when
  // progress is 0.5. Negative values are held at 0.
  const double share = top > 0 ? std::clamp(valueAt(series, column) / top * progress(), 0.0, 1.0) : 0.0;
  const double h = barsH * share;
  return QRectF(box.left() + series * slot + 0.5, barsH - h, std::max(0.0, slot - 1), h);
}

QList<LuxColumns::LegendItem> LuxColumns::legendFor(double w, double* height) const {
  QList<LegendItem> out;
  const QFontMetricsF fm(legendFont());
  const double rowH = std::max(kLegendSwatch, lineOf(legendFont()));
  double x = 0;
  double y = 0;
  const QStringList texts = legendTexts();
  for (int j = 0; j < texts.size(); ++j) {
    const double entryW = kLegendSwatch + 5 + fm.horizontalAdvance(texts[j]);
    // Wraps only when something already stands in the row, so an entry wider than w stays there
    // and leaves no empty row above it. With w = 200, entries of 90 and 100 need 90 + 14 + 100 =
    // 204 and take two rows.
    if (x > 0 && x + entryW > w) {
      x = 0;
      y += rowH + 4;
    }
    out << LegendItem{QRectF(x, y, std::min(entryW, w), rowH), texts[j], j};
    x += entryW + 14;
  }
  if (height) *height = texts.isEmpty() ? 0 : y + rowH;
  return out;
}

double LuxColumns::stripFullHeight(double w) const {
  const QString text = stripText();
  if (text.isEmpty()) return 0;
  return kStripGap + 2 * kStripPad +
         luxTextFor(text, stripFont())->sizeFor(std::max(0.0, w - 2 * kStripPad)).height();
}

// Eases from the height shown when the selection changed to the height of the current text: from
// 60 to 80, halfway is 70. At rest, or with animations off, it is simply the full height.
double LuxColumns::stripShownHeight(double w) const {
  const double to = stripFullHeight(w);
  if (!strip_->isRunning() || AnimDriver::animationsDisabled()) return to;
  return stripFrom_ + (to - stripFrom_) * strip_->value();
}

double LuxColumns::heightFor(double w) const {
  if (labels_.isEmpty()) return empty_->heightForWidth(int(w));
  double legendH = 0;
  legendFor(w, &legendH);
  // These terms mirror the vertical offsets in paintEvent(): bars, 8, legend, strip, then 6 and
  // the note. A change to one place needs the same change in the other, or the note is cut off or
  // leaves a blank.
  double h = height_ + 8 + legendH + stripShownHeight(w);
  if (seriesCount() > 1) h += 6 + luxTextFor(noteText(), noteFont())->sizeFor(w).height();
  return h;
}

QSize LuxColumns::sizeHint() const { return {360, heightForWidth(360)}; }

QSize LuxColumns::minimumSizeHint() const { return {120, heightForWidth(360)}; }

int LuxColumns::heightForWidth(int w) const { return up(heightFor(w)); }

void LuxColumns::resizeEvent(QResizeEvent*) { empty_->setGeometry(rect()); }

void LuxColumns::select(std::optional<int> column) {
  if (column == selected_) return;
  // Has to be measured before selected_ changes and strip_ restarts, since stripShownHeight()
  // reads both. This lets a change in mid-animation go on from the height on screen without a
  // jump.
  stripFrom_ = stripShownHeight(width());
  selected_ = column;
  strip_->start();
  updateGeometry();
  update();
}

void LuxColumns::mousePressEvent(QMouseEvent* e) {
  const int n = columnCount();
  const QPointF pos = e->position();
  // Only the bars and their axis labels react; presses on the legend, strip or note go to the base
  // class.
  if (e->button() != Qt::LeftButton || n == 0 || pos.y() < 0 || pos.y() >= height_ || width() <= 0) {
    PaintedWidget::mousePressEvent(e);
    return;
  }
  e->accept();
  // The whole column is the target, including its padding and the space above short bars: at width
  // 360 with 12 columns, x = 95 gives column 3.
  const int i = int(std::floor(pos.x() / (width() / double(n))));
  // Pressing the selected column again clears the selection.
  if (i < 0 || i >= n || selected_ == i)
    select(std::nullopt);
  else
    select(i);
}

void LuxColumns::paintEvent(QPaintEvent*) {
  // With no columns the empty_ child covers the widget and shows the message in its place.
  if (labels_.isEmpty()) return;
  const Lux lux = Lux::now();
  const double w = width();
  const int n = columnCount();
  const int m = seriesCount();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);

  // Columns: the selection tint, the bars and the axis text.
  const QFont af = axisFont();
  const QFontMetricsF afm(af);
  const double axisLine = lineOf(af);
  for (int i = 0; i < n; ++i) {
    const QRectF box = columnRect(i);
    if (selected_ == i) {
      QColor tint = lux.gold();
      tint.setAlpha(26);
      QPainterPath path;
      const double r = std::min({6.0, box.width() / 2, box.height() / 2});
      path.addRoundedRect(box, r, r);
      p.fillPath(path, tint);
    }
    for (int j = 0; j < m; ++j) {
      const QRectF bar = barRect(j, i);
      if (bar.height() <= 0 || bar.width() <= 0) continue;
      const QColor c = colorOf(j);
      // The gradient spans the single bar, so a short bar fades just as fully as a tall one.
      QLinearGradient g(bar.topLeft(), bar.bottomLeft());
      g.setColorAt(0, c);
      g.setColorAt(1, withAlphaPct(c, 35));
      p.fillPath(topRounded(bar, 4), g);
    }
    const QString axis = axisText(i);
    if (axis.isEmpty() || box.width() <= 0) continue;
    // Scaled down (never up) to fit the label box.
    const double tw = afm.horizontalAdvance(axis);
    // Text 40 wide in a column 30 wide is drawn at 0.75. Both axes share the factor, so the
    // letters keep their shape.
    const double s = std::min({1.0, tw > 0 ? box.width() / tw : 1.0, kLabelBox / axisLine});
    p.save();
    // The origin moves to the middle of the label box first, so the scaling shrinks the text
    // towards its own centre.
    p.translate(box.center().x(), height_ - kLabelBox / 2);
    p.scale(s, s);
    p.setFont(af);
    p.setPen(lux.muted());
    p.drawText(QPointF(-tw / 2, -axisLine / 2 + afm.ascent()), axis);
    p.restore();
  }

  // Legend.
  double legendH = 0;
  const QList<LegendItem> legend = legendFor(w, &legendH);
  const double ly = height_ + 8;
  const QFont lf = legendFont();
  for (const LegendItem& item : legend) {
    const QRectF box = item.box.translated(0, ly);
    const QRectF sw(box.left(), box.center().y() - kLegendSwatch / 2, kLegendSwatch, kLegendSwatch);
    const QColor c = colorOf(item.series);
    QLinearGradient g(sw.topLeft(), sw.topRight());
    g.setColorAt(0, c);
    g.setColorAt(1, withAlphaPct(c, 40));
    QPainterPath path;
    path.addRoundedRect(sw, 3, 3);
    p.fillPath(path, g);
    luxDrawLine(p, item.text, lf, lux.muted(), {sw.right() + 5, box.center().y() - lineOf(lf) / 2},
                std::max(0.0, box.right() - sw.right() - 5 + 1), 0);
  }

  // The selection strip, clipped to the height it has grown to.
  double y = ly + legendH;
  const double stripH = stripShownHeight(w);
  // After deselecting, this is empty at once while stripH still shrinks, so the space closes with
  // nothing drawn in it.
  const QString strip = stripText();
  if (stripH > 0 && !strip.isEmpty()) {
    p.save();
    p.setClipRect(QRectF(0, y, w, stripH));
    // Laid out at full height and revealed by the clip, so the text does not move or wrap anew
    // while the strip grows.
    const QRectF box(0, y + kStripGap, w, stripFullHeight(w) - kStripGap);
    QLinearGradient g(box.topLeft(), box.topRight());
    g.setColorAt(0, withAlphaPct(lux.gold(), 16));
    g.setColorAt(1, withAlphaPct(lux.gold(), 4));
    QPainterPath path;
    path.addRoundedRect(box, 10, 10);
    p.fillPath(path, g);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlphaPct(lux.gold(), 30), 1));
    QPainterPath rim;
    // Half a pixel inward keeps the 1-pixel rim inside the box, and the radius drops from 10 to
    // 9.5 to stay parallel to its edge.
    rim.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 9.5, 9.5);
    p.drawPath(rim);
    luxTextFor(strip, stripFont())
        ->paint(p, box.topLeft() + QPointF(kStripPad, kStripPad), std::max(0.0, w - 2 * kStripPad),
                lux.ink());
    p.restore();
  }
  // Advances by the height shown and not the full one, so the note slides along with the strip.
  y += stripH;

  if (m > 1) {
    luxTextFor(noteText(), noteFont())->paint(p, {0, y + 6}, w, lux.muted());
  }
}

}  // namespace crm_lux
