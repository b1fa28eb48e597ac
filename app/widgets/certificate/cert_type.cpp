#include "cert_type.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QTextBoundaryFinder>
#include <QTextCharFormat>
#include <QTextOption>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace cert {

namespace {

QTextOption certWrapOption() {
  QTextOption opt;
  opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  opt.setUseDesignMetrics(true);
  return opt;
}

// The baseline inside a line box of `box` for a font: the box shares out its room above and below
// in proportion to the font's ascent and descent.
double certBaseline(const QFontMetricsF& fm, double box) {
  const double natural = fm.ascent() + fm.descent();
  return natural > 0 ? fm.ascent() * box / natural : 0;
}

}  // namespace

// ---- one line ---------------------------------------------------------------------------------

CertLine certLine(const LuxTextStyle& style, const QString& text, bool italic) {
  CertLine l;
  l.text = text;
  l.font = style.font();
  // A font takes whole pixel sizes only: a size like 9.5 is set four times as large and drawn
  // through a painter scaled back, so it keeps its size instead of rounding to 10.
  if (style.size > 0 && style.size != std::round(style.size)) {
    l.scale = 4;
    l.font.setPixelSize(std::max(1, int(std::lround(style.size * l.scale))));
    if (style.letterSpacing != 0)
      l.font.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacing * l.scale);
  }
  l.font.setItalic(italic);
  l.colour = style.color;
  const QFontMetricsF fm(l.font);
  const double k = l.scale;
  l.width = fm.horizontalAdvance(text) / k;
  if (style.height > 0) {
    l.box = style.size * style.height;
    l.baseline = certBaseline(fm, l.box * k) / k;
  } else {
    l.box = (fm.ascent() + fm.descent()) / k;
    l.baseline = fm.ascent() / k;
  }
  return l;
}

void CertLine::paint(QPainter& p, QPointF at) const { paint(p, at, QBrush(colour)); }

void CertLine::paint(QPainter& p, QPointF at, const QBrush& brush) const {
  if (text.isEmpty()) return;
  p.save();
  p.setFont(font);
  const QPointF origin(at.x(), at.y() + baseline);
  if (scale == 1) {
    p.setPen(QPen(brush, 1));  // the raster engine fills glyphs with the pen's brush
    p.drawText(origin, text);
  } else {
    // The painter is moved and scaled: a gradient keeps its place on the card.
    QBrush b = brush;
    b.setTransform(b.transform() * QTransform::fromTranslate(-origin.x(), -origin.y()) *
                   QTransform::fromScale(scale, scale));
    p.translate(origin);
    p.scale(1 / scale, 1 / scale);
    p.setPen(QPen(b, 1));
    p.drawText(QPointF(0, 0), text);
  }
  p.restore();
}

// ---- wrapped plain text -------------------------------------------------------------------------

double CertBlock::height() const {
  double h = 0;
  for (const CertLine& l : lines) h += l.box;
  return h;
}

void CertBlock::paint(QPainter& p, QPointF at, Qt::Alignment align) const {
  double y = at.y();
  for (const CertLine& l : lines) {
    double x = at.x();
    if (align & Qt::AlignHCenter) x += (width - l.width) / 2;
    if (align & Qt::AlignRight) x += width - l.width;
    l.paint(p, QPointF(x, y));
    y += l.box;
  }
}

CertBlock certBlock(const LuxTextStyle& style, const QString& text, double width) {
  CertBlock b;
  b.width = width;
  const CertLine one = certLine(style, text);
  if (text.isEmpty() || one.width <= width) {
    b.lines.append(one);  // an empty text still takes one line, as the design's texts do
    return b;
  }
  QTextLayout layout(text, one.font);
  layout.setTextOption(certWrapOption());
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width * one.scale);
    QString chunk = text.mid(line.textStart(), line.textLength());
    while (chunk.endsWith(u' ')) chunk.chop(1);
    b.lines.append(certLine(style, chunk));
  }
  layout.endLayout();
  return b;
}

// ---- paragraph ----------------------------------------------------------------------------------

CertParagraph::CertParagraph(const QList<CertSpan>& spans, double width, double lineBox, int maxLines,
                             const QColor& underlineColour, double underlineWidth)
    : width_(width),
      lineBox_(lineBox),
      maxLines_(maxLines),
      underlineColour_(underlineColour),
      underlineWidth_(underlineWidth) {
  for (const CertSpan& s : spans) {
    QTextLayout::FormatRange r;
    r.start = int(text_.size());
    r.length = int(s.text.size());
    r.format.setFont(s.font);
    r.format.setForeground(s.colour);
    if (r.length > 0) formats_.append(r);
    if (s.underline && r.length > 0) underlined_.append({r.start, r.start + r.length});
    text_ += s.text;
  }
  if (!spans.isEmpty()) baseFont_ = spans.first().font;
  layout_ = layOut(-1);
  if (maxLines_ <= 0 || layout_->lineCount() <= maxLines_) return;

  // Text is left over: keep the longest start whose cut, with "…", still fits the lines. Cuts fall
  // on letter boundaries, so a conjunct is never split.
  cut_ = true;
  const QTextLine last = layout_->lineAt(maxLines_ - 1);
  const int from = last.textStart(), to = last.textStart() + last.textLength();
  QList<int> cuts;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text_);
  finder.setPosition(from);
  for (qsizetype at = from; at >= 0 && at <= to; at = finder.toNextBoundary()) cuts.append(int(at));
  int lo = 0, hi = int(cuts.size()) - 1;  // cuts[lo] fits (a bare "…" on the last line)
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    if (layOut(cuts[mid])->lineCount() <= maxLines_)
      lo = mid;
    else
      hi = mid - 1;
  }
  layout_ = layOut(cuts.isEmpty() ? from : cuts[lo]);
}

std::unique_ptr<QTextLayout> CertParagraph::layOut(int keep) const {
  QString text = text_;
  QList<QTextLayout::FormatRange> formats = formats_;
  if (keep >= 0) {
    text = text_.left(keep);
    while (text.endsWith(u' ')) text.chop(1);
    const int kept = int(text.size());
    text += QChar(0x2026);
    QList<QTextLayout::FormatRange> clipped;
    for (QTextLayout::FormatRange r : formats) {
      if (r.start >= kept) continue;
      r.length = std::min(r.length, kept - r.start);
      clipped.append(r);
    }
    // The ellipsis takes the look of the letter before it.
    if (!clipped.isEmpty()) clipped.last().length += 1;
    formats = clipped;
  }
  auto layout = std::make_unique<QTextLayout>(text, baseFont_);
  layout->setTextOption(certWrapOption());
  layout->setFormats(formats);
  const double baseline = certBaseline(QFontMetricsF(baseFont_), lineBox_);
  layout->beginLayout();
  int i = 0;
  for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine(), ++i) {
    line.setLineWidth(width_);
    line.setPosition(QPointF(0, i * lineBox_ + baseline - line.ascent()));
  }
  layout->endLayout();
  return layout;
}

int CertParagraph::lineCount() const {
  const int n = layout_->lineCount();
  return maxLines_ > 0 ? std::min(n, maxLines_) : n;
}

QStringList CertParagraph::lineTexts() const {
  QStringList out;
  const QString text = layout_->text();
  for (int i = 0; i < lineCount(); ++i) {
    const QTextLine l = layout_->lineAt(i);
    out.append(text.mid(l.textStart(), l.textLength()));
  }
  return out;
}

void CertParagraph::paint(QPainter& p, QPointF at) const {
  p.save();
  layout_->draw(&p, at);
  const QString text = layout_->text();
  p.setPen(QPen(underlineColour_, underlineWidth_, Qt::SolidLine, Qt::FlatCap));
  for (int i = 0; i < lineCount(); ++i) {
    const QTextLine l = layout_->lineAt(i);
    const int ls = l.textStart(), le = l.textStart() + l.textLength();
    for (const auto& [us, ue] : underlined_) {
      const int a = std::max(ls, us), b = std::min({le, ue, int(text.size())});
      if (a >= b) continue;
      QFont uf = baseFont_;
      for (const QTextLayout::FormatRange& r : layout_->formats())
        if (a >= r.start && a < r.start + r.length) uf = r.format.font();
      const double y = at.y() + l.y() + l.ascent() + QFontMetricsF(uf).underlinePos();
      const double x1 = at.x() + l.cursorToX(a), x2 = at.x() + l.cursorToX(b);
      p.drawLine(QPointF(std::min(x1, x2), y), QPointF(std::max(x1, x2), y));
    }
  }
  p.restore();
}

}  // namespace cert
