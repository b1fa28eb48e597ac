/*
 * Builds the widgets that report sheets are made of: titles, headings, notes, bars and tables. The
 * Rp functions return widgets without a parent; putting one into a column, box or row hands it to
 * that container, so the caller only has to place or delete the outermost one. Heights follow from
 * widths: RpText counts its wrapped lines, RpRow takes its tallest cell, and the layouts around
 * them add up the results. Text that names no size, weight or colour inherits it, so its final
 * look depends on where the widget is placed.
 */
#include "rp.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>
#include <cmath>

#include "core/bn_text.h"
#include "core/ui/fonts.h"

namespace {

const QString kNoData = QStringLiteral("এই সময়ে কোনো তথ্য নেই।");

// A box that paints a fill (rounded when asked) and, optionally, a frame line inside its edge.
class RpBox : public QWidget {
 public:
  RpBox(QColor fill, double radius, QColor frame = {}, double frameWidth = 0)
      : fill_(fill), frame_(frame), radius_(radius), frameWidth_(frameWidth) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double inset = frameWidth_ / 2;
    // A pen straddles its path, so the rectangle shrinks by half the line width; with a frame of 1
    // the line covers exactly the outermost pixel.
    const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    p.setPen(frameWidth_ > 0 ? QPen(frame_, frameWidth_) : Qt::NoPen);
    p.setBrush(fill_.isValid() ? QBrush(fill_) : Qt::NoBrush);
    if (radius_ > 0)
      p.drawRoundedRect(r, radius_, radius_);
    else
      p.drawRect(r);
  }

 private:
  QColor fill_, frame_;
  double radius_, frameWidth_;
};

// Text over a rule along the bottom edge.
class RpHeadingBlock : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(QRectF(0, height() - 1.4, width(), 1.4), RpStyle::gold);
  }
};

class RpBar : public QWidget {
 public:
  // percent must already lie between 0 and 100, as barPercent returns it; nothing is clamped here.
  // The extra 8 leaves 4 above and 4 below the bar, and at 35 percent a widget 200 wide shows 70
  // of colour.
  RpBar(int percent, QColor color) : percent_(percent), color_(color) {
    setFixedHeight(int(RpStyle::barHeight) + 8);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override { return QSize(100, int(RpStyle::barHeight) + 8); }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (percent_ <= 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color_);
    const double w = width() * percent_ / 100.0;
    p.drawRoundedRect(QRectF(0, 4, w, RpStyle::barHeight), RpStyle::barRadius, RpStyle::barRadius);
  }

 private:
  int percent_;
  QColor color_;
};

QVBoxLayout* rpColumnLayout(QWidget* w, QMargins margins = {}) {
  auto* lay = new QVBoxLayout(w);
  lay->setContentsMargins(margins);
  lay->setSpacing(0);
  return lay;
}

RpText* rpText(const QString& text, double px, int weight, std::optional<QColor> color, double lineHeight,
               Qt::Alignment align = Qt::AlignLeft) {
  return new RpText(text, RpText::Style{px, weight, color, lineHeight, align});
}

}  // namespace

QFont rpFont(double px, int weight) {
  QFont f(fonts::kText);
  // setPixelSize takes whole numbers only, so a fractional size goes in as points at 96 dots per
  // inch: 11.5 px becomes 8.625 pt.
  if (px == std::round(px))
    f.setPixelSize(int(px));
  else
    f.setPointSizeF(px * 72.0 / 96.0);
  f.setWeight(QFont::Weight(weight));
  return f;
}

// ---- RpText ----

RpText::RpText(QString text, Style style, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), style_(style) {
  // Only what the style names is set: the rest comes from the parent.
  if (style_.px || style_.weight) {
    QFont f;
    if (style_.px) {
      if (*style_.px == std::round(*style_.px))
        f.setPixelSize(int(*style_.px));
      else
        f.setPointSizeF(*style_.px * 72.0 / 96.0);
    }
    if (style_.weight) f.setWeight(QFont::Weight(*style_.weight));
    setFont(f);
  }
  if (style_.color) {
    QPalette pal;
    pal.setColor(QPalette::WindowText, *style_.color);
    setPalette(pal);
  }
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

double RpText::lineBox() const {
  const QFont f = font();
  // pixelSize() is -1 for a font set in points, so the size is converted back: 8.625 pt at 96 dots
  // per inch is 11.5 px, and with a lineHeight of 1.5 the line box is 17.25.
  const double px = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * logicalDpiY() / 72.0;
  return px * style_.lineHeight;
}

// Counts lines by a trial layout. Its wrap mode, alignment and font must match those in
// paintEvent, or the reserved height would not fit the lines drawn. Empty text counts as one line
// and so keeps its height.
int RpText::lineCount(double width) const {
  if (text_.isEmpty()) return 1;
  QTextLayout layout(text_, font());
  QTextOption opt(style_.align);
  opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(opt);
  layout.beginLayout();
  int n = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(std::max(1.0, width));
    ++n;
  }
  layout.endLayout();
  return std::max(1, n);
}

int RpText::heightForWidth(int width) const { return int(std::ceil(lineCount(width) * lineBox())); }

QSize RpText::sizeHint() const {
  const QFontMetricsF fm(font());
  const int w = int(std::ceil(fm.horizontalAdvance(text_))) + 1;
  return QSize(w, heightForWidth(w));
}

QSize RpText::minimumSizeHint() const { return QSize(0, int(std::ceil(lineBox()))); }

void RpText::changeEvent(QEvent* e) {
  // Also reached when a parent's font changes and this text inherits it; the layout must then ask
  // for its size again.
  if (e->type() == QEvent::FontChange) updateGeometry();
  QWidget::changeEvent(e);
}

void RpText::paintEvent(QPaintEvent*) {
  if (text_.isEmpty()) return;
  QPainter p(this);
  p.setPen(palette().color(QPalette::WindowText));
  QTextLayout layout(text_, font());
  QTextOption opt(style_.align);
  opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(opt);
  const QFontMetricsF fm(font());
  const double box = lineBox();
  // The line's extra height (or its lack) shared above and below in the font's own proportions.
  const double baseline = fm.ascent() * box / std::max(1.0, fm.ascent() + fm.descent());
  layout.beginLayout();
  int i = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine(), ++i) {
    line.setLineWidth(width());
    // setPosition takes the top of the line, so the line's own ascent is subtracted to keep
    // baselines evenly spaced even where a fallback font makes one line taller. With a box of 18,
    // ascent 12 and descent 4, the baselines lie at 13.5 and 31.5.
    line.setPosition(QPointF(0, i * box + baseline - line.ascent()));
  }
  layout.endLayout();
  layout.draw(&p, QPointF(0, 0));
}

// ---- RpRow ----

RpRow::RpRow(QList<QWidget*> cells, QList<double> weights, QMargins padding, int cellGap, QWidget* parent)
    : QWidget(parent),
      cells_(std::move(cells)),
      weights_(std::move(weights)),
      padding_(padding),
      gap_(cellGap) {
  // The row becomes the owner of its cells and places them itself in resizeEvent, with no layout
  // involved.
  for (QWidget* c : cells_) c->setParent(this);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

// Splits the width inside the padding by weight. A missing weight counts as 1, a negative one as
// 0, and if all are 0 the cells share equally. At width 760 with side padding 5, gap 2 and weights
// 2 and 1, the shares are 500 and 250, giving spans of 496 from x 7 and 246 from x 507.
QList<QPair<double, double>> RpRow::cellSpans(int width) const {
  QList<double> w;
  double sum = 0;
  for (qsizetype i = 0; i < cells_.size(); ++i) {
    const double wt = i < weights_.size() ? std::max(0.0, weights_[i]) : 1.0;
    w << wt;
    sum += wt;
  }
  const double inner = std::max(0, width - padding_.left() - padding_.right());
  QList<QPair<double, double>> out;
  double x = padding_.left();
  for (qsizetype i = 0; i < cells_.size(); ++i) {
    const double share = sum > 0 ? inner * w[i] / sum : inner / double(cells_.size());
    out.append({x + gap_, std::max(0.0, share - 2 * gap_)});
    x += share;
  }
  return out;
}

int RpRow::cellHeight(QWidget* cell, int width) const {
  return cell->hasHeightForWidth() ? cell->heightForWidth(width) : cell->sizeHint().height();
}

int RpRow::heightForWidth(int width) const {
  const auto spans = cellSpans(width);
  int h = 0;
  for (qsizetype i = 0; i < cells_.size(); ++i) h = std::max(h, cellHeight(cells_[i], int(spans[i].second)));
  return h + padding_.top() + padding_.bottom();
}

QSize RpRow::sizeHint() const {
  // Before the first resize there is no width to measure with, so 760, the sheet width of the PDF
  // export, is assumed.
  const int w = width() > 0 ? width() : 760;
  return QSize(w, heightForWidth(w));
}

void RpRow::resizeEvent(QResizeEvent* e) {
  const auto spans = cellSpans(width());
  const int inner = height() - padding_.top() - padding_.bottom();
  for (qsizetype i = 0; i < cells_.size(); ++i) {
    const int x = int(std::round(spans[i].first));
    const int right = int(std::round(spans[i].first + spans[i].second));
    const int h = std::min(inner, cellHeight(cells_[i], right - x));
    cells_[i]->setGeometry(x, padding_.top() + (inner - h) / 2, right - x, h);
  }
  QWidget::resizeEvent(e);
}

void RpRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (fill_.isValid()) p.fillRect(rect(), fill_);
  if (lineWidth_ > 0) p.fillRect(QRectF(0, height() - lineWidth_, width(), lineWidth_), lineColor_);
}

// ---- Rp ----

QWidget* Rp::column(const QList<QWidget*>& children) {
  auto* w = new QWidget;
  auto* lay = rpColumnLayout(w);
  // addWidget makes each child a child of the column, so deleting the column deletes them all.
  for (QWidget* c : children) lay->addWidget(c);
  return w;
}

QWidget* Rp::space(int height) {
  auto* w = new QWidget;
  w->setFixedHeight(std::max(0, height));
  return w;
}

QWidget* Rp::title(const QString& title, const QStringList& lines) {
  auto* box = new RpBox(RpStyle::cream, 8);
  auto* lay = rpColumnLayout(box, QMargins(12, 12, 12, 10));
  lay->addWidget(rpText(title, 19, 800, std::nullopt, 1.35));
  lay->addSpacing(4);
  for (const QString& line : lines) lay->addWidget(rpText(line, 11.5, 400, std::nullopt, 1.5));
  return box;
}

QWidget* Rp::heading(const QString& text) {
  auto* outer = new QWidget;
  auto* lay = rpColumnLayout(outer, QMargins(0, 6, 0, 0));
  auto* block = new RpHeadingBlock;
  // 4 under the text, then the rule of 1.4.
  auto* inner = rpColumnLayout(block, QMargins(0, 0, 0, 5));
  inner->addWidget(rpText(text, 15, 800, RpStyle::gold, 1.35));
  lay->addWidget(block);
  return outer;
}

QWidget* Rp::note(const QString& text) { return rpText(text, 10.5, 400, RpStyle::muted, 1.5); }

QWidget* Rp::empty(const QString& text) {
  auto* w = new QWidget;
  rpColumnLayout(w, QMargins(0, 4, 0, 4))->addWidget(rpText(text, 12, 400, RpStyle::muted, 1.35));
  return w;
}

QWidget* Rp::para(const QString& text, bool bold) {
  return rpText(text, 12, bold ? 700 : 400, std::nullopt, 1.35);
}

int Rp::barPercent(double fraction) {
  if (!(fraction > 0)) return 0;  // NaN and below zero
  // Rounds half up after capping at 1: 0.126 gives 13, 1.7 gives 100, and 0.004 gives 0, for which
  // RpBar paints nothing.
  return int(std::floor(std::min(fraction, 1.0) * 100 + 0.5));
}

QWidget* Rp::bar(double fraction, const QColor& color) { return new RpBar(barPercent(fraction), color); }

// Takes over the widgets of cells that carry one; neither the alignment nor the head style is
// applied to these. rightAligned holds column positions counted from 0, widget cells included.
RpRow* Rp::_row(const RpRowCells& cells, const QList<double>& weights, const QSet<int>& rightAligned,
                bool head, bool shade) {
  QList<QWidget*> widgets;
  for (qsizetype i = 0; i < cells.size(); ++i) {
    const RpCell& c = cells[i];
    if (c.widget) {
      widgets << c.widget;
      continue;
    }
    const QString text = c.text.isEmpty() ? QStringLiteral("—") : c.text;
    const Qt::Alignment align = rightAligned.contains(int(i)) ? Qt::AlignRight : Qt::AlignLeft;
    widgets << rpText(text, head ? 12 : 11.5, head ? 700 : 400, RpStyle::ink, 1.35, align);
  }
  auto* row = new RpRow(widgets, weights, QMargins(5, 4, 5, 4), 2);
  row->setFill(head ? RpStyle::cream : shade ? RpStyle::zebra : QColor(Qt::white));
  row->setBottomLine(RpStyle::rule, RpStyle::rowLine);
  return row;
}

QList<QWidget*> Rp::table(const QString& title, const QStringList& heads, const QList<RpRowCells>& rows,
                          const QList<double>& weights, const QSet<int>& rightAligned, const QString& note,
                          int perChunk) {
  // A step of 0 would keep the loop below from ever ending.
  perChunk = std::max(1, perChunk);
  if (rows.isEmpty()) {
    QList<QWidget*> parts{heading(title)};
    if (!note.isEmpty()) parts << space(4) << Rp::note(note);
    parts << space(4) << empty(kNoData);
    return {column(parts)};
  }
  RpRowCells headCells;
  for (const QString& h : heads) headCells << RpCell(h);
  QList<QWidget*> sheets;
  const qsizetype total = rows.size();
  // Each chunk becomes a sheet of its own, and since the PDF export keeps a sheet whole, perChunk
  // limits how many rows one picture holds. With 45 rows and perChunk 20 the chunks start at 0, 20
  // and 40; the later headings name rows 21 and 41, and the last sheet holds 5 rows and the total.
  for (qsizetype start = 0; start < total; start += perChunk) {
    const qsizetype end = std::min<qsizetype>(total, start + perChunk);
    QList<QWidget*> parts;
    parts << heading(start == 0 ? title
                                : title + QStringLiteral(" (চলছে — ") + toBn(qint64(start + 1)) +
                                      QStringLiteral(" থেকে)"));
    if (start == 0 && !note.isEmpty()) parts << space(4) << Rp::note(note);
    parts << space(6);
    // The invalid fill leaves only the frame line to be painted; the margin of 1 set next keeps
    // the rows off it.
    auto* frame = new RpBox(QColor(), 0, RpStyle::rule, RpStyle::frameWidth);
    auto* lay = rpColumnLayout(frame, QMargins(1, 1, 1, 1));
    lay->addWidget(_row(headCells, weights, rightAligned, true));
    for (qsizetype i = start; i < end; ++i)
      lay->addWidget(_row(rows[i], weights, rightAligned, false, (i - start) % 2 == 1));
    parts << frame;
    if (end == total)
      parts << space(3) << Rp::note(QStringLiteral("মোট ") + toBn(qint64(total)) + QStringLiteral("টি সারি"));
    sheets << column(parts);
  }
  return sheets;
}
