/*
 * Measures a book's title page and then paints it. titlePageLayout picks a scale from the page
 * size, has layoutAt stack title, rule and author into one block, and repeats this at smaller
 * scales while the text runs too low. paintTitlePage draws into the rectangles it gets back,
 * building its fonts from the returned scale. Measuring and drawing share layOut, so the lines
 * break at the same places in both.
 */
#include "title_page.h"

#include <QPainter>
#include <QTextLayout>
#include <algorithm>

#include "widgets/lux/lux_ui.h"

namespace {

// Sizes on a page 360 wide; the page's own size scales them.
struct TitlePageStyle {
  double refWidth = 360;
  double refHeight = 540;
  double margin = 28;
  double titleSize = 28;
  double authorSize = 16;
  double ruleGap = 16;  // title to rule and rule to author
  double ruleWidth = 36;
  double ruleHeight = 2;
  double authorGap = 14;  // title to author without a rule
  double outerLine = 2;
  double lineGap = 3;
  double innerLine = 1;
  double framePad = 22;
  double centreAt = 0.42;  // the block's middle, as a share of the page height
};
constexpr TitlePageStyle kStyle;

// Only the font of the style is taken, so the black passed here never shows; drawText sets the
// real colour.
QFont titleFont(double s) { return luxSerif(Qt::black, kStyle.titleSize * s, {.weight = 700}).font(); }
QFont authorFont(double s) { return luxSerif(Qt::black, kStyle.authorSize * s, {.weight = 400}).font(); }

// Centred lines of a width; long words break anywhere rather than run out of the page.
double layOut(QTextLayout& layout, double width) {
  QTextOption option(Qt::AlignHCenter);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  double y = 0;
  // The width must be set before the height is read, because it decides how much text the line
  // takes. createLine gives an invalid line once the text is used up, which ends the loop.
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    line.setPosition(QPointF(0, y));
    y += line.height();
  }
  layout.endLayout();
  return y;
}

double textHeight(const QString& text, const QFont& font, double width) {
  QTextLayout layout(text, font);
  return layOut(layout, width);
}

void drawText(QPainter& p, const QRectF& box, const QString& text, const QFont& font, const QColor& colour) {
  QTextLayout layout(text, font);
  layOut(layout, box.width());
  p.setPen(colour);
  layout.draw(&p, box.topLeft());
}

double frameInset(double s) {
  return (kStyle.outerLine + kStyle.lineGap + kStyle.innerLine + kStyle.framePad) * s;
}

TitlePageLayout layoutAt(const QRectF& page, TitleDesign design, const QString& title, const QString& author,
                         double s) {
  TitlePageLayout out;
  out.scale = s;
  const QRectF col =
      page.adjusted(kStyle.margin * s, kStyle.margin * s, -kStyle.margin * s, -kStyle.margin * s);
  // At scale 1 the frame takes 2 + 3 + 1 + 22 = 28 on a side, so on a page 360 wide the column of
  // 304 leaves 248 for the text.
  const double inset = design == TitleDesign::Frame ? frameInset(s) : 0;
  const double width = std::max(1.0, col.width() - 2 * inset);
  const double titleH = textHeight(title, titleFont(s), width);
  const double authorH = author.isEmpty() ? 0 : textHeight(author, authorFont(s), width);
  double blockH = titleH;
  if (design == TitleDesign::Rule) blockH += kStyle.ruleGap * s + std::max(kStyle.ruleHeight * s, 1.0);
  if (!author.isEmpty())
    blockH += (design == TitleDesign::Rule ? kStyle.ruleGap : kStyle.authorGap) * s + authorH;
  const double total = blockH + 2 * inset;
  // The block's middle is put at 0.42 of the page height: a block 100 high on a page of 540 starts
  // at 226.8 - 50 = 176.8. The inner max keeps the upper bound from falling below the lower one,
  // which std::clamp requires, when the block is taller than the column.
  const double top = std::clamp(page.top() + page.height() * kStyle.centreAt - total / 2, col.top(),
                                std::max(col.top(), col.bottom() - total));

  double y = top + inset;
  out.title = QRectF(col.left() + inset, y, width, titleH);
  y += titleH;
  if (design == TitleDesign::Rule) {
    y += kStyle.ruleGap * s;
    const double w = kStyle.ruleWidth * s;
    // Lines stay a pixel thick in the small previews.
    const double h = std::max(kStyle.ruleHeight * s, 1.0);
    out.rule = QRectF(col.center().x() - w / 2, y, w, h);
    y += h + kStyle.ruleGap * s;
  } else {
    y += kStyle.authorGap * s;
  }
  if (!author.isEmpty()) out.author = QRectF(col.left() + inset, y, width, authorH);
  if (design == TitleDesign::Frame) {
    const QRectF box(col.left(), top, col.width(), total);
    const double o = kStyle.outerLine * s / 2;
    // The pen straddles its path, so the rectangles run through the middle of the lines. At scale
    // 1 the outer path lies 1 inside the box and the inner one 2 + 3 + 0.5 = 5.5.
    const double i = (kStyle.outerLine + kStyle.lineGap + kStyle.innerLine / 2) * s;
    out.frameOuter = box.adjusted(o, o, -o, -o);
    out.frameInner = box.adjusted(i, i, -i, -i);
  }
  return out;
}

}  // namespace

TitlePageLayout titlePageLayout(const QRectF& page, TitleDesign design, const QString& title,
                                const QString& author) {
  double s = std::min(page.width() / kStyle.refWidth, page.height() / kStyle.refHeight);
  // Written as a negation so that a NaN scale is turned away along with zero and negative ones.
  if (!(s > 0)) return {};
  TitlePageLayout out = layoutAt(page, design, title, author, s);
  // A title too long for the page is set smaller until it fits.
  for (int i = 0; i < 8; ++i) {
    const QRectF used = out.title | out.author | out.frameOuter;
    if (used.bottom() <= page.bottom() - kStyle.margin * s * 0.5) break;
    // The margins shrink with the text, so the column widens as well: on a page 360 wide one step
    // takes the title from 28 to 23.8 and the column from 304 to 312.4. Eight steps stop at about
    // 0.27 of the first scale, and that last layout is returned untested.
    s *= 0.85;
    out = layoutAt(page, design, title, author, s);
  }
  return out;
}

void paintTitlePage(QPainter& p, const QRectF& page, TitleDesign design, const BookPalette& palette,
                    const QString& title, const QString& author) {
  const TitlePageLayout g = titlePageLayout(page, design, title, author);
  const double s = g.scale;
  if (!(s > 0)) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  if (design == TitleDesign::Frame) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(palette.accent, std::max(kStyle.outerLine * s, 1.0)));
    p.drawRect(g.frameOuter);
    p.setPen(QPen(palette.accent, std::max(kStyle.innerLine * s, 0.75)));
    p.drawRect(g.frameInner);
  }
  if (!g.rule.isEmpty()) p.fillRect(g.rule, palette.accent);
  drawText(p, g.title, title, titleFont(s), palette.heading);
  if (!g.author.isEmpty()) drawText(p, g.author, author, authorFont(s), palette.ink);
  p.restore();
}
