/*
 * Paints one page of a paginated book: paper, then marks, then text, then the label, footer and
 * progress line. The body lines come ready from the paginator's text layouts and are only drawn
 * here. Marks are offsets into a part's text, and addLineBoxes() turns them into rectangles both
 * for painting and for bookMarkBoxes(), so the boxes callers get match those drawn. Title pages
 * take a separate path without marks or footer.
 */
#include "book_page_painter.h"

#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "core/bn_text.h"
#include "core/ui/paint.h"
#include "widgets/book/book_paginator.h"
#include "widgets/book/title_page.h"
#include "widgets/lux/lux_ui.h"

namespace {

constexpr double kChromeAlphaPct = 50;  // header and footer text: ink, muted
constexpr double kTrackAlphaPct = 12;   // the progress line's track

void drawGlyphs(QPainter& p, const QTextLine& line, QPointF at, int from, int length, const QColor& colour) {
  // Callers pass the gaps between coloured runs unchecked, and a gap may be empty.
  if (length <= 0) return;
  p.setPen(colour);
  for (const QGlyphRun& run : line.glyphRuns(from, length)) p.drawGlyphRun(at, run);
}

// A text line in ink with its coloured runs in their colours.
void drawTextLine(QPainter& p, const QTextLine& line, QPointF at, const std::vector<BookRun>& runs,
                  const BookPalette& pal) {
  const int start = line.textStart();
  const int end = start + line.textLength();
  const auto touches = [&](const BookRun& r) { return r.start < end && r.end > start; };
  if (std::none_of(runs.begin(), runs.end(), touches)) {
    p.setPen(pal.ink);
    line.draw(&p, at);
    return;
  }
  int cursor = start;
  for (const BookRun& r : runs) {
    if (!touches(r)) continue;
    const int a = std::max(r.start, start);
    const int b = std::min(r.end, end);
    drawGlyphs(p, line, at, cursor, a - cursor, pal.ink);
    drawGlyphs(p, line, at, a, b - a, pal.colour(r.colour));
    cursor = b;
  }
  drawGlyphs(p, line, at, cursor, end - cursor, pal.ink);
}

// The glyph boxes of one line over [start, end) of its part, added to `out`.
void addLineBoxes(const BookPaginator& book, const BookLine& l, int start, int end,
                  std::vector<QRectF>& out) {
  const QTextLayout* layout = book.layoutOf(l);
  const int paraStart = book.paragraphStart(l.part, l.para);
  if (!layout || paraStart < 0) return;
  const QTextLine line = layout->lineAt(l.line);
  // The range counts from the start of the part, the line from the start of its paragraph. With
  // the paragraph at 100 and the line at 20 to 60, a range of 150 to 200 is cut to 150 to 160,
  // then read as 50 to 60 in the layout.
  const int a = std::max(start, paraStart + line.textStart());
  const int b = std::min(end, paraStart + line.textStart() + line.textLength());
  if (a >= b) return;
  // The same box on every line of a paragraph, on the baseline the text is drawn on.
  const double natural = line.ascent() + line.descent();
  const double height = std::min(book.linePitch(), natural);
  // A box taller than the line pitch is trimmed equally at both ends. Ascent 20 and descent 8 with
  // pitch 24 and baseline 100 give a top of 100 - 20 + 2 = 82 and a height of 24.
  const double top = std::round(l.baseline) - line.ascent() + (natural - height) / 2;
  const double x1 = line.cursorToX(a - paraStart);
  const double x2 = line.cursorToX(b - paraStart);
  // The x of the end can lie left of the start in right-to-left text, hence the minimum and the
  // absolute width.
  out.emplace_back(book.column().left() + std::min(x1, x2), top, std::abs(x2 - x1), height);
}

void drawChrome(QPainter& p, const BookPaginator& book, int index, const BookPage& page,
                const BookPalette& pal) {
  const BookPageStyle& s = kBookPageStyle;
  const QSizeF size = book.pageSize();
  const QRectF col = book.column();
  const QFont font = luxTextFont(s.chromeSize, 500);
  const QFontMetricsF fm(font);
  p.setFont(font);
  p.setPen(withAlphaPct(pal.ink, kChromeAlphaPct));
  // The part's label over every page but its first, where the heading says it.
  const QString label = book.parts()[page.part].label.simplified();
  if (!page.opensPart && !label.isEmpty()) {
    const QRectF band(col.left(), 0, col.width(), s.marginY);
    p.drawText(band, Qt::AlignCenter, fm.elidedText(label, Qt::ElideRight, band.width()));
  }
  const QRectF foot(col.left(), size.height() - s.marginY, col.width(), s.marginY - s.progressHeight);
  // Until pagination is complete the footer counts within the part: page index 7 in a part whose
  // first page is 5 gives 2, shown as page 3.
  const QString footer = book.complete()
                             ? bookPageFooter(index, book.pageCount())
                             : bookPartPageFooter(page.part, index - book.firstPageOfPart(page.part));
  p.drawText(foot, Qt::AlignCenter, footer);

  const QRectF track(0, size.height() - s.progressHeight, size.width(), s.progressHeight);
  p.fillRect(track, withAlphaPct(pal.ink, kTrackAlphaPct));
  const double share = book.shareAt(index);
  p.fillRect(QRectF(track.topLeft(), QSizeF(track.width() * share, track.height())), pal.accent);
}

}  // namespace

std::vector<QRectF> bookMarkBoxes(const BookPaginator& book, int index, int start, int end) {
  std::vector<QRectF> out;
  if (start >= end || index < 0 || index >= book.pageCount()) return out;
  for (const BookLine& l : book.lines(index))
    if (l.para >= 0) addLineBoxes(book, l, start, end, out);
  return out;
}

QString bookPageFooter(int index, int count) {
  return QStringLiteral("পৃষ্ঠা ") + luxBn(index + 1) + QStringLiteral(" / ") + luxBn(count);
}

QString bookPartPageFooter(int part, int inPart) {
  return QStringLiteral("পর্ব ") + luxBn(part + 1) + QStringLiteral(" · পৃষ্ঠা ") + luxBn(inPart + 1);
}

void paintBookPage(QPainter& p, const BookPaginator& book, int index, ReaderPaper paper,
                   std::span<const BookMark> marks) {
  if (index < 0 || index >= book.pageCount()) return;
  const BookPalette pal = bookPalette(book.format().theme, paper);
  const QRectF pageRect(QPointF(0, 0), book.pageSize());
  const BookPage& page = book.page(index);
  p.save();
  // A page smaller than its margins must not paint over what lies beside it.
  p.setClipRect(pageRect, Qt::IntersectClip);
  p.fillRect(pageRect, pal.paper);
  // A negative part marks the title page. It must return before drawChrome(), which uses the part
  // as an index.
  if (page.part < 0) {
    paintTitlePage(p, pageRect, book.format().titleDesign, pal, book.title(), book.author());
    p.restore();
    return;
  }
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const BookPageStyle& s = kBookPageStyle;
  const QRectF col = book.column();
  // Marks go down before the text so that the glyphs stay on top of them.
  if (!marks.empty()) {
    std::vector<QRectF> boxes;
    for (const BookLine& l : book.lines(index)) {
      if (l.para < 0) continue;
      for (const BookMark& m : marks) {
        boxes.clear();
        addLineBoxes(book, l, m.start, m.end, boxes);
        for (const QRectF& r : boxes) p.fillRect(r, m.colour);
      }
    }
  }
  for (const BookLine& l : book.lines(index)) {
    const QTextLayout* layout = book.layoutOf(l);
    if (!layout) continue;
    const QTextLine line = layout->lineAt(l.line);
    // Baselines on whole pixels keep the strokes of every line equally sharp.
    const QPointF at(col.left(), std::round(l.baseline) - line.ascent());
    if (l.para >= 0) {
      drawTextLine(p, line, at, book.colourRuns(l.part, l.para), pal);
      continue;
    }
    p.setPen(pal.heading);
    line.draw(&p, at);
    if (l.ruleBelow) {
      const QRectF rule(col.center().x() - s.ruleWidth / 2, std::round(l.top + l.height - s.ruleHeight),
                        s.ruleWidth, s.ruleHeight);
      p.fillRect(rule, pal.accent);
    }
  }
  drawChrome(p, book, index, page, pal);
  p.restore();
}
