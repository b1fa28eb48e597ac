/*
 * Cuts a book into pages in stages whose results are kept, so a change repeats just what it
 * spoils: text is shaped, broken into lines, then placed on pages. Setters bump generation
 * counters and empty the laid-out run; the layout calls then ask nextPart for a part, bring it up
 * to date in layOutPart and add it to the run with join, which renumbers the pages through index.
 * A slice that runs out of time leaves its place in the part's cursor, and the next slice goes on
 * from there. Page queries read the run alone, so they answer from what has been joined so far.
 */
#include "book_paginator.h"

#include <QElapsedTimer>
#include <QTextLayout>
#include <algorithm>
#include <optional>

#include "core/ui/fonts.h"
#include "widgets/book/book_palette.h"
#include "widgets/lux/lux_ui.h"

// A paragraph's shaped text with the generations it was shaped and broken for. Where a number
// differs from the paginator's counter, that stage is redone; -1 matches no counter, since they
// count up from 0.
struct BookPaginator::Para {
  std::unique_ptr<QTextLayout> layout;
  int start = 0;  // in the part's content
  bool pageBreak = false;
  std::vector<BookRun> colours;  // runs with a colour; bold lives in the layout
  int shapeGen = -1;
  int breakGen = -1;
};

struct BookPaginator::PartLayout {
  bool prepared = false;
  std::unique_ptr<QTextLayout> heading;  // null when the label is blank
  int headingShape = -1;
  int headingBreak = -1;
  std::vector<Para> paras;
  // Paragraphs before the cursor (-1: the heading) are shaped and broken for cursorGen.
  int cursor = -1;
  int cursorGen = -1;
  int placedGen = -1;
  std::vector<BookLine> lines;
  std::vector<BookPage> pages;
};

namespace {

// Pixel sizes are whole numbers, so the size is rounded: a text size of 18 gives a heading of 18 *
// 1.35 = 24.3, set as 24. The floor of 1 is there because Qt refuses a pixel size of 0 or less.
QFont serifFont(double size, int weight) {
  registerLuxSerif();
  QFont f;
  f.setFamilies({kLuxSerifFamily, fonts::kText});
  f.setPixelSize(std::max(1, int(std::lround(size))));
  f.setWeight(QFont::Weight(weight));
  // Unhinted metrics keep line breaks the same at every size and on every screen.
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

void breakInto(QTextLayout& layout, double width) {
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    // Every line sits at the layout's origin; the page places it when it paints.
    line.setPosition(QPointF(0, 0));
  }
  layout.endLayout();
}

std::unique_ptr<QTextLayout> makeLayout(const QString& text, const QFont& font, Qt::Alignment align,
                                        const QList<QTextLayout::FormatRange>& formats = {}) {
  auto layout = std::make_unique<QTextLayout>(text, font);
  QTextOption option(align);
  // A word wider than the page breaks inside rather than running out of it.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout->setTextOption(option);
  if (!formats.isEmpty()) layout->setFormats(formats);
  // Keep the shaped glyphs after the layout, so painting never shapes again.
  layout->setCacheEnabled(true);
  return layout;
}

// The same text, alignment and bold in another font; breaking it again shapes it anew.
std::unique_ptr<QTextLayout> remade(const QTextLayout& old, const QFont& font) {
  return makeLayout(old.text(), font, old.textOption().alignment(), old.formats());
}

}  // namespace

// fontSize and linePitch index their tables without a further check, so settings must pass through
// here first; a lineStep of 9 becomes 2, the last of three.
ReaderSettings clampSettings(ReaderSettings s) {
  s.fontStep = std::clamp(s.fontStep, 0, int(std::size(BookPageStyle::kFontSizes)) - 1);
  s.lineStep = std::clamp(s.lineStep, 0, int(std::size(BookPageStyle::kLineHeights)) - 1);
  return s;
}

BookPaginator::BookPaginator() { invalidate(true, true); }
BookPaginator::~BookPaginator() = default;

// The parts go in first because the layouts, the character sums and index take their size from
// them. Parts of 100 and 250 characters give sums of 0, 100 and 350.
void BookPaginator::setBook(std::vector<BookPart> parts, QString title, QString author, BookFormat format) {
  parts_ = std::move(parts);
  title_ = std::move(title);
  author_ = std::move(author);
  format_ = std::move(format);
  // Clearing before the resize throws out the old layouts; a resize alone would keep them, marked
  // as prepared, for parts with other text.
  layouts_.clear();
  layouts_.resize(parts_.size());
  charsBefore_.assign(1, 0);
  for (const BookPart& p : parts_) charsBefore_.push_back(charsBefore_.back() + p.content.size());
  focus_ = 0;
  invalidate(true, true);
}

void BookPaginator::setSettings(ReaderSettings settings) {
  settings = clampSettings(settings);
  if (settings == settings_) return;
  const bool reshape = settings.fontStep != settings_.fontStep;
  settings_ = settings;
  invalidate(reshape, reshape);
}

void BookPaginator::setPageSize(QSizeF size) {
  size = QSizeF(std::max(0.0, size.width()), std::max(0.0, size.height()));
  if (size == pageSize_) return;
  // A new width breaks the text into lines anew; a new height only places them.
  const bool rewrap = size.width() != pageSize_.width();
  pageSize_ = size;
  invalidate(false, rewrap);
}

// Takes effect when the run is next empty; a run already under way keeps growing around its old
// start.
void BookPaginator::setFocus(const BookPosition& position) { focus_ = partIndex(position.partId); }

// An empty book gives 0 too, which is no valid index then, so pageFor checks for parts first.
int BookPaginator::partIndex(const QString& id) const {
  for (size_t i = 0; i < parts_.size(); ++i)
    if (parts_[i].id == id) return int(i);
  return 0;
}

double BookPaginator::fontSize() const { return BookPageStyle::kFontSizes[settings_.fontStep]; }
double BookPaginator::linePitch() const {
  return fontSize() * BookPageStyle::kLineHeights[settings_.lineStep];
}
QFont BookPaginator::textFont() const { return serifFont(fontSize(), 400); }
QFont BookPaginator::headingFont() const { return serifFont(fontSize() * kBookPageStyle.headingScale, 700); }

QRectF BookPaginator::column() const {
  const BookPageStyle& s = kBookPageStyle;
  // A page narrower or lower than its margins still gets a sliver, so layout always ends.
  return QRectF(s.marginX, s.marginY, std::max(1.0, pageSize_.width() - 2 * s.marginX),
                std::max(0.0, pageSize_.height() - 2 * s.marginY));
}

// New shapes force new line breaks, and either forces new places, so a change at one stage also
// bumps the stages after it.
void BookPaginator::invalidate(bool reshape, bool rebreak) {
  if (reshape) ++shapeGen_;
  if (reshape || rebreak) ++breakGen_;
  ++placeGen_;
  // The laid-out run starts again from the focus; what each part kept is reused where it holds.
  lo_ = hi_ = 0;
  growForward_ = true;
  index();
}

bool BookPaginator::complete() const { return parts_.empty() || (lo_ == 0 && hi_ == int(parts_.size())); }

// Needs at least one part. With five parts and the focus on part 2 the order is 2, 1, 3, 0, 4;
// once one side is used up, the other takes the remaining turns.
int BookPaginator::nextPart() const {
  if (lo_ == hi_) return std::clamp(focus_, 0, int(parts_.size()) - 1);
  const bool ahead = hi_ < int(parts_.size());
  const bool behind = lo_ > 0;
  if (ahead && (growForward_ || !behind)) return hi_;
  return behind ? lo_ - 1 : -1;
}

// The part must be placed already, as index reads its page count straight away, and must touch the
// run, which nextPart sees to.
void BookPaginator::join(int pi) {
  if (lo_ == hi_) {
    lo_ = pi;
    hi_ = pi + 1;
  } else if (pi == hi_) {
    ++hi_;
  } else {
    --lo_;
  }
  // Turns both ways stay ready: the run grows on alternate sides.
  growForward_ = !growForward_;
  index();
}

// If parts 2 and 3 have 4 and 5 pages, they start at 0 and 4; when part 1 joins with 3 pages they
// move to 3 and 7. An empty book counts one page, its title page.
void BookPaginator::index() {
  firstPage_.assign(parts_.size(), -1);
  int at = lo_ == 0 && hi_ > lo_ ? 1 : 0;  // the title page opens the run that starts the book
  for (int p = lo_; p < hi_; ++p) {
    firstPage_[size_t(p)] = at;
    at += int(layouts_[size_t(p)].pages.size());
  }
  pageCount_ = parts_.empty() ? 1 : at;
}

void BookPaginator::layOutFirst() {
  if (lo_ != hi_ || parts_.empty()) return;
  const int pi = nextPart();
  layOutPart(pi, nullptr, 0);
  join(pi);
}

// A part is joined when it is whole, so the page count may stand still after a slice that did
// work; the return value tells whether to call again.
bool BookPaginator::layOutSome(qint64 budgetUs) {
  QElapsedTimer clock;
  clock.start();
  const qint64 budgetNs = budgetUs * 1000;
  while (!complete()) {
    const int pi = nextPart();
    if (!layOutPart(pi, &clock, budgetNs)) return true;
    join(pi);
    if (clock.nsecsElapsed() >= budgetNs) break;
  }
  return !complete();
}

void BookPaginator::layOutAll() {
  layOutFirst();
  while (!complete()) {
    const int pi = nextPart();
    layOutPart(pi, nullptr, 0);
    join(pi);
  }
}

// Builds the part's layouts once per book, in the current fonts but without line breaks; later
// font changes go through remade in layOutPart.
void BookPaginator::prepare(int pi) {
  PartLayout& out = layouts_[size_t(pi)];
  if (out.prepared) return;
  out.prepared = true;
  const BookPart& part = parts_[size_t(pi)];
  const QFont body = textFont();
  // Colours are the paper's business: formats carry only what changes the shapes.
  const BookPalette anyPaper = bookPalette(format_.theme, ReaderPaper::Day);
  if (!part.label.trimmed().isEmpty()) {
    out.heading = makeLayout(part.label, headingFont(), Qt::AlignHCenter);
    out.headingShape = shapeGen_;
  }
  const PartFormat& pf = format_.part(part.id);
  const std::vector<BookParagraphSpan> spans = bookParagraphSpans(part.content);
  out.paras.resize(spans.size());
  for (size_t i = 0; i < spans.size(); ++i) {
    const QString text = part.content.mid(spans[i].start, spans[i].length);
    BookParaFormat f = formatRanges(pf, int(i), text, anyPaper);
    QList<QTextLayout::FormatRange> bold;
    for (QTextLayout::FormatRange r : f.ranges) {
      // Ranges with colour alone are dropped and bold ones lose their colour. The paragraph keeps
      // its colours as runs instead, so a change of paper needs no new layout.
      if (!r.format.hasProperty(QTextFormat::FontWeight)) continue;
      r.format.clearForeground();
      bold.append(r);
    }
    Para& para = out.paras[i];
    para.layout = makeLayout(text, body, f.alignment, bold);
    para.shapeGen = shapeGen_;
    para.start = spans[i].start;
    para.pageBreak = pf.style(int(i)).pageBreak;
    for (const BookRun& r : pf.runs(int(i), int(text.size())))
      if (r.colour != BookColour::Ink) para.colours.push_back(r);
  }
}

bool BookPaginator::layOutPart(int pi, const QElapsedTimer* clock, qint64 budgetNs) {
  prepare(pi);
  PartLayout& part = layouts_[size_t(pi)];
  if (part.placedGen == placeGen_) return true;
  // After a change of height or line step this still matches, so for a finished part the loop
  // below has nothing to do and place follows at once.
  if (part.cursorGen != breakGen_) {
    part.cursor = -1;
    part.cursorGen = breakGen_;
  }
  const double width = column().width();
  std::optional<QFont> body;
  const int n = int(part.paras.size());
  // One paragraph (or the heading) at a time, so a slice ends soon after its deadline.
  while (part.cursor < n) {
    const int i = part.cursor++;
    if (i < 0) {
      if (!part.heading) continue;
      if (part.headingShape != shapeGen_) {
        part.heading = remade(*part.heading, headingFont());
        part.headingShape = shapeGen_;
        part.headingBreak = -1;
      }
      if (part.headingBreak != breakGen_) breakInto(*part.heading, width);
      part.headingBreak = breakGen_;
      continue;
    }
    Para& para = part.paras[size_t(i)];
    if (para.shapeGen != shapeGen_) {
      if (!body) body = textFont();
      para.layout = remade(*para.layout, *body);
      para.shapeGen = shapeGen_;
      para.breakGen = -1;
    }
    if (para.breakGen != breakGen_) breakInto(*para.layout, width);
    para.breakGen = breakGen_;
    // The clock is read after a paragraph is done, so even a budget of 0 moves the part on by one.
    // After the last paragraph it is not read, and the part is placed in the same slice.
    if (clock && part.cursor < n && clock->nsecsElapsed() >= budgetNs) return false;
  }
  place(pi);
  part.placedGen = placeGen_;
  return true;
}

// Walks the heading and the paragraphs down the page with y; their layouts must be broken into
// lines already. Both vectors are rebuilt from empty, so spans and references taken from lines()
// or page() for this part do not outlast the call.
void BookPaginator::place(int pi) {
  const BookPageStyle& s = kBookPageStyle;
  const QRectF col = column();
  const double pitch = linePitch();
  const double headingPitch = fontSize() * s.headingScale * s.headingLine;
  PartLayout& part = layouts_[size_t(pi)];
  std::vector<BookLine>& lines = part.lines;
  std::vector<BookPage>& pages = part.pages;
  lines.clear();
  pages.clear();

  double y = col.top();
  auto newPage = [&](bool opens) {
    BookPage page;
    page.part = pi;
    page.opensPart = opens;
    page.lineBegin = page.lineEnd = int(lines.size());
    pages.push_back(page);
    y = col.top();
  };
  auto pageEmpty = [&] { return pages.back().lineEnd == pages.back().lineBegin; };
  // A line goes on the page when it fits; alone on a page it goes there anyway, so every page
  // takes a line and a page lower than one line still ends.
  auto put = [&](BookLine line, double advance, double extent) {
    // With a text size of 18, a pitch of 31.5 and a page 540 high, the column runs from 28 to 512:
    // 15 plain lines end at 500.5, and a sixteenth would reach 532, so it opens a page. newPage
    // moves y back to the top, so it must run before the line takes its top.
    if (y + extent > col.bottom() && !pageEmpty()) newPage(false);
    line.top = y;
    line.height = extent;
    line.baseline += y;
    lines.push_back(line);
    pages.back().lineEnd = int(lines.size());
    y += advance;
  };
  // The glyph box of a line is centred on its pitch; where it is taller, it reaches past it.
  auto extentOf = [](const QTextLine& l, double advance) {
    // With an advance of 31.5, an ascent of 20 and a descent of 6 the line reaches 31.5 down with
    // its baseline at 22.75; an ascent of 30 and a descent of 10 give 35.75 and 25.75.
    const double natural = l.ascent() + l.descent();
    return std::pair{std::max(advance, (advance + natural) / 2), (advance - natural) / 2 + l.ascent()};
  };

  // Opened before any line, so a part with neither heading nor text still has one page; the search
  // in partAt relies on each part of the run taking up an index.
  newPage(true);
  double gap = 0;
  if (part.heading) {
    const int n = part.heading->lineCount();
    for (int li = 0; li < n; ++li) {
      const QTextLine l = part.heading->lineAt(li);
      auto [extent, baseline] = extentOf(l, headingPitch);
      BookLine line{pi, -1, li, 0, 0, baseline, li == n - 1};
      double advance = headingPitch;
      if (line.ruleBelow) {
        // At a text size of 18 the heading pitch is 18 * 1.35 * 1.3 = 31.59, and the rule brings
        // the last line to 31.59 + 10.8 + 2 = 44.39. Being part of the line's extent, the rule
        // cannot be cut off from it by a page end.
        extent = std::max(extent, headingPitch + s.ruleGap * fontSize() + s.ruleHeight);
        advance = extent;
      }
      put(line, advance, extent);
    }
    gap = s.afterRule * pitch;
  }
  for (size_t i = 0; i < part.paras.size(); ++i) {
    const Para& para = part.paras[i];
    // A page that holds just heading lines does not count, so a page break on the first paragraph
    // leaves it under its heading.
    const bool hasText = std::any_of(lines.begin() + pages.back().lineBegin, lines.end(),
                                     [](const BookLine& l) { return l.para >= 0; });
    if (para.pageBreak && hasText)
      newPage(false);
    else if (!pageEmpty())
      y += gap;
    gap = s.paraGap * pitch;
    const int n = para.layout->lineCount();
    for (int li = 0; li < n; ++li) {
      const auto [extent, baseline] = extentOf(para.layout->lineAt(li), pitch);
      put(BookLine{pi, int(i), li, 0, 0, baseline, false}, pitch, extent);
    }
  }

  // What each page holds, for positions.
  const QString& id = parts_[size_t(pi)].id;
  for (BookPage& page : pages) {
    // Offset 0 stays on a page with heading lines alone, which keeps the first offsets in rising
    // order for the search in pageFor.
    page.first = page.last = BookPosition{id, 0};
    bool any = false;
    for (int i = page.lineBegin; i < page.lineEnd; ++i) {
      const BookLine& l = lines[size_t(i)];
      if (l.para < 0) continue;
      const Para& para = part.paras[size_t(l.para)];
      const QTextLine tl = para.layout->lineAt(l.line);
      const int start = para.start + tl.textStart();
      if (!any) page.first.offset = start;
      page.last.offset = start + std::max(0, tl.textLength() - 1);
      any = true;
    }
  }
}

// With parts starting at 1, 5 and 9, index 6 finds 9 as the first start beyond it and steps back
// to the part at 5. The search covers the run alone, as the -1 of other parts would break the
// order.
int BookPaginator::partAt(int index) const {
  if (lo_ == hi_ || index < firstPage_[size_t(lo_)]) return -1;
  const auto begin = firstPage_.begin() + lo_;
  return int(std::upper_bound(begin, firstPage_.begin() + hi_, index) - firstPage_.begin()) - 1;
}

const BookPage& BookPaginator::page(int index) const {
  static const BookPage titlePage;
  const int pi = partAt(std::clamp(index, 0, std::max(0, pageCount_ - 1)));
  if (pi < 0) return titlePage;
  const PartLayout& part = layouts_[size_t(pi)];
  // The raw index is clamped again here, so one past the end gives the last page of the last part
  // in the run.
  return part.pages[size_t(std::clamp(index - firstPage_[size_t(pi)], 0, int(part.pages.size()) - 1))];
}

std::span<const BookLine> BookPaginator::lines(int pageIndex) const {
  const BookPage& p = page(pageIndex);
  if (p.part < 0) return {};
  const std::vector<BookLine>& lines = layouts_[size_t(p.part)].lines;
  return std::span<const BookLine>(lines.data() + p.lineBegin, size_t(p.lineEnd - p.lineBegin));
}

int BookPaginator::pageFor(const BookPosition& position) const {
  if (parts_.empty()) return 0;
  const int pi = partIndex(position.partId);
  if (firstPage_[size_t(pi)] < 0) return -1;
  const std::vector<BookPage>& pages = layouts_[size_t(pi)].pages;
  const int offset = std::clamp(position.offset, 0, int(parts_[size_t(pi)].content.size()));
  // The last page of the part that starts at or before the offset.
  const auto it = std::upper_bound(pages.begin(), pages.end(), offset,
                                   [](int off, const BookPage& page) { return off < page.first.offset; });
  // For pages starting at 0, 400 and 810, offset 500 makes the search stop at the third, and one
  // back is the second. The max covers an offset before the part's first text.
  return firstPage_[size_t(pi)] + std::max(0, int(it - pages.begin()) - 1);
}

int BookPaginator::firstPageOfPart(int part) const {
  return part >= 0 && part < int(firstPage_.size()) ? firstPage_[size_t(part)] : -1;
}

int BookPaginator::pagesInPart(int part) const {
  return firstPageOfPart(part) >= 0 ? int(layouts_[size_t(part)].pages.size()) : 0;
}

// Once complete, index 2 of 12 pages gives 3 / 12 = 0.25. Before that, with parts of 1000 and 3000
// characters, a page of the second part ending at offset 499 gives 1500 / 4000 = 0.375.
double BookPaginator::shareAt(int index) const {
  if (complete()) return double(std::clamp(index, 0, pageCount_ - 1) + 1) / std::max(1, pageCount_);
  const BookPage& p = page(index);
  if (p.part < 0 || charsBefore_.back() <= 0) return 0;
  const qint64 through = charsBefore_[size_t(p.part)] + p.last.offset + 1;
  return std::min(1.0, double(through) / double(charsBefore_.back()));
}

const QTextLayout* BookPaginator::layoutOf(const BookLine& line) const {
  if (line.part < 0 || line.part >= int(layouts_.size())) return nullptr;
  const PartLayout& part = layouts_[line.part];
  if (line.para < 0) return part.heading.get();
  if (line.para >= int(part.paras.size())) return nullptr;
  return part.paras[line.para].layout.get();
}

QString BookPaginator::lineText(const BookLine& line) const {
  const QTextLayout* layout = layoutOf(line);
  if (!layout || line.line < 0 || line.line >= layout->lineCount()) return {};
  const QTextLine l = layout->lineAt(line.line);
  return layout->text().mid(l.textStart(), l.textLength());
}

const std::vector<BookRun>& BookPaginator::colourRuns(int part, int para) const {
  static const std::vector<BookRun> none;
  if (part < 0 || part >= int(layouts_.size())) return none;
  const PartLayout& pl = layouts_[part];
  if (para < 0 || para >= int(pl.paras.size())) return none;
  return pl.paras[para].colours;
}

// A part that prepare has not reached has no paragraphs yet and gives -1 as well; paragraphText
// uses that as its check.
int BookPaginator::paragraphStart(int part, int para) const {
  if (part < 0 || part >= int(layouts_.size())) return -1;
  const PartLayout& pl = layouts_[size_t(part)];
  if (para < 0 || para >= int(pl.paras.size())) return -1;
  return pl.paras[size_t(para)].start;
}

QString BookPaginator::paragraphText(int part, int para) const {
  if (paragraphStart(part, para) < 0) return {};
  return layouts_[size_t(part)].paras[size_t(para)].layout->text();
}

std::pair<int, int> BookPaginator::pageSpan(int pageIndex) const {
  int first = -1;
  int end = -1;
  for (const BookLine& l : lines(pageIndex)) {
    if (l.para < 0) continue;
    const QTextLine tl = layoutOf(l)->lineAt(l.line);
    const int start = paragraphStart(l.part, l.para) + tl.textStart();
    if (first < 0) first = start;
    end = start + tl.textLength();
  }
  return first < 0 ? std::pair{0, 0} : std::pair{first, end};
}

BookHit BookPaginator::hitTest(int pageIndex, QPointF at, bool onCharacter) const {
  const double pitch = linePitch();
  const BookLine* best = nullptr;
  const BookLine* firstLine = nullptr;
  const BookLine* lastLine = nullptr;
  double bestGap = 0;
  for (const BookLine& l : lines(pageIndex)) {
    if (l.para < 0) continue;
    if (!firstLine) firstLine = &l;
    lastLine = &l;
    // A line owns its pitch: lines of a paragraph touch, and a gap goes to the nearer line.
    const double gap = at.y() < l.top ? l.top - at.y() : std::max(0.0, at.y() - (l.top + pitch));
    // With a pitch of 31.5, a line at 100 and the next at 150.4, a point at 140 is 8.5 below the
    // one and 10.4 above the other, so the first wins. On a tie the upper line stays.
    if (!best || gap < bestGap) {
      best = &l;
      bestGap = gap;
    }
  }
  BookHit hit;
  if (!best) return hit;
  const QTextLine tl = layoutOf(*best)->lineAt(best->line);
  const double x = at.x() - column().left();
  const int start = tl.textStart();
  const int end = start + tl.textLength();
  int pos = std::clamp(
      tl.xToCursor(x, onCharacter ? QTextLine::CursorOnCharacter : QTextLine::CursorBetweenCharacters), start,
      end);
  // Above the text the page starts, below it the page ends, as in any text.
  if (best == firstLine && at.y() < best->top) pos = start;
  if (best == lastLine && at.y() > best->top + pitch) pos = end;
  // Right-to-left text starts at the right, so the two ends are put in order before x is compared
  // with them.
  const double left = std::min(tl.cursorToX(start), tl.cursorToX(end));
  const double right = std::max(tl.cursorToX(start), tl.cursorToX(end));
  hit.part = best->part;
  hit.para = best->para;
  hit.offset = paragraphStart(best->part, best->para) + pos;
  hit.onText = bestGap == 0 && x >= left && x <= right;
  return hit;
}
