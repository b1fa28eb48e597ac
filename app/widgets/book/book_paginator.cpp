#include "book_paginator.h"

#include <QTextLayout>
#include <algorithm>

#include "core/ui/fonts.h"
#include "widgets/book/book_palette.h"
#include "widgets/lux/lux_ui.h"

struct BookPaginator::Para {
  std::unique_ptr<QTextLayout> layout;
  int start = 0;  // in the part's content
  bool pageBreak = false;
  std::vector<BookRun> colours;  // runs with a colour; bold lives in the layout
};

struct BookPaginator::PartLayout {
  std::unique_ptr<QTextLayout> heading;  // null when the label is blank
  std::vector<Para> paras;
  int firstPage = 0;
  int endPage = 0;
};

namespace {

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

}  // namespace

ReaderSettings clampSettings(ReaderSettings s) {
  s.fontStep = std::clamp(s.fontStep, 0, int(std::size(BookPageStyle::kFontSizes)) - 1);
  s.lineStep = std::clamp(s.lineStep, 0, int(std::size(BookPageStyle::kLineHeights)) - 1);
  return s;
}

BookPaginator::BookPaginator() { relayout(true, true); }
BookPaginator::~BookPaginator() = default;

void BookPaginator::setBook(std::vector<BookPart> parts, QString title, QString author, BookFormat format) {
  parts_ = std::move(parts);
  title_ = std::move(title);
  author_ = std::move(author);
  format_ = std::move(format);
  relayout(true, true);
}

void BookPaginator::setSettings(ReaderSettings settings) {
  settings = clampSettings(settings);
  if (settings == settings_) return;
  const bool reshape = settings.fontStep != settings_.fontStep;
  settings_ = settings;
  relayout(reshape, reshape);
}

void BookPaginator::setPageSize(QSizeF size) {
  size = QSizeF(std::max(0.0, size.width()), std::max(0.0, size.height()));
  if (size == pageSize_) return;
  // A new width breaks the text into lines anew; a new height only places them.
  const bool rewrap = size.width() != pageSize_.width();
  pageSize_ = size;
  relayout(false, rewrap);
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

void BookPaginator::relayout(bool reshape, bool rebreak) {
  if (reshape) shape();
  if (rebreak) breakLines();
  place();
}

void BookPaginator::shape() {
  layouts_.clear();
  layouts_.resize(parts_.size());
  const QFont body = textFont();
  const QFont heading = headingFont();
  // Colours are the paper's business: formats carry only what changes the shapes.
  const BookPalette anyPaper = bookPalette(format_.theme, ReaderPaper::Day);
  for (size_t pi = 0; pi < parts_.size(); ++pi) {
    const BookPart& part = parts_[pi];
    PartLayout& out = layouts_[pi];
    if (!part.label.trimmed().isEmpty()) out.heading = makeLayout(part.label, heading, Qt::AlignHCenter);
    const PartFormat& pf = format_.part(part.id);
    const std::vector<BookParagraphSpan> spans = bookParagraphSpans(part.content);
    out.paras.resize(spans.size());
    for (size_t i = 0; i < spans.size(); ++i) {
      const QString text = part.content.mid(spans[i].start, spans[i].length);
      BookParaFormat f = formatRanges(pf, int(i), text, anyPaper);
      QList<QTextLayout::FormatRange> bold;
      for (QTextLayout::FormatRange r : f.ranges) {
        if (!r.format.hasProperty(QTextFormat::FontWeight)) continue;
        r.format.clearForeground();
        bold.append(r);
      }
      Para& para = out.paras[i];
      para.layout = makeLayout(text, body, f.alignment, bold);
      para.start = spans[i].start;
      para.pageBreak = pf.style(int(i)).pageBreak;
      for (const BookRun& r : pf.runs(int(i), int(text.size())))
        if (r.colour != BookColour::Ink) para.colours.push_back(r);
    }
  }
}

void BookPaginator::breakLines() {
  const double width = column().width();
  for (PartLayout& part : layouts_) {
    if (part.heading) breakInto(*part.heading, width);
    for (Para& para : part.paras) breakInto(*para.layout, width);
  }
}

void BookPaginator::place() {
  const BookPageStyle& s = kBookPageStyle;
  const QRectF col = column();
  const double pitch = linePitch();
  const double headingPitch = fontSize() * s.headingScale * s.headingLine;
  lines_.clear();
  pages_.clear();
  pages_.push_back(BookPage{});  // the title page

  double y = col.top();
  auto newPage = [&](int part, bool opens) {
    BookPage page;
    page.part = part;
    page.opensPart = opens;
    page.lineBegin = page.lineEnd = int(lines_.size());
    pages_.push_back(page);
    y = col.top();
  };
  auto pageEmpty = [&] { return pages_.back().lineEnd == pages_.back().lineBegin; };
  // A line goes on the page when it fits; alone on a page it goes there anyway, so every page
  // takes a line and a page lower than one line still ends.
  auto put = [&](BookLine line, double advance, double extent, int pi) {
    if (y + extent > col.bottom() && !pageEmpty()) newPage(pi, false);
    line.top = y;
    line.height = extent;
    line.baseline += y;
    lines_.push_back(line);
    pages_.back().lineEnd = int(lines_.size());
    y += advance;
  };
  // The glyph box of a line is centred on its pitch; where it is taller, it reaches past it.
  auto extentOf = [](const QTextLine& l, double advance) {
    const double natural = l.ascent() + l.descent();
    return std::pair{std::max(advance, (advance + natural) / 2), (advance - natural) / 2 + l.ascent()};
  };

  for (size_t pi = 0; pi < layouts_.size(); ++pi) {
    PartLayout& part = layouts_[pi];
    newPage(int(pi), true);
    part.firstPage = int(pages_.size()) - 1;
    double gap = 0;
    if (part.heading) {
      const int n = part.heading->lineCount();
      for (int li = 0; li < n; ++li) {
        const QTextLine l = part.heading->lineAt(li);
        auto [extent, baseline] = extentOf(l, headingPitch);
        BookLine line{int(pi), -1, li, 0, 0, baseline, li == n - 1};
        double advance = headingPitch;
        if (line.ruleBelow) {
          extent = std::max(extent, headingPitch + s.ruleGap * fontSize() + s.ruleHeight);
          advance = extent;
        }
        put(line, advance, extent, int(pi));
      }
      gap = s.afterRule * pitch;
    }
    for (size_t i = 0; i < part.paras.size(); ++i) {
      const Para& para = part.paras[i];
      const bool hasText = std::any_of(lines_.begin() + pages_.back().lineBegin, lines_.end(),
                                       [](const BookLine& l) { return l.para >= 0; });
      if (para.pageBreak && hasText)
        newPage(int(pi), false);
      else if (!pageEmpty())
        y += gap;
      gap = s.paraGap * pitch;
      const int n = para.layout->lineCount();
      for (int li = 0; li < n; ++li) {
        const auto [extent, baseline] = extentOf(para.layout->lineAt(li), pitch);
        put(BookLine{int(pi), int(i), li, 0, 0, baseline, false}, pitch, extent, int(pi));
      }
    }
    part.endPage = int(pages_.size());
  }

  // What each page holds, for positions.
  for (BookPage& page : pages_) {
    if (page.part < 0) continue;
    const BookPart& part = parts_[page.part];
    const PartLayout& pl = layouts_[page.part];
    page.first = page.last = BookPosition{part.id, 0};
    bool any = false;
    for (int i = page.lineBegin; i < page.lineEnd; ++i) {
      const BookLine& l = lines_[i];
      if (l.para < 0) continue;
      const QTextLine tl = pl.paras[l.para].layout->lineAt(l.line);
      const int start = pl.paras[l.para].start + tl.textStart();
      if (!any) page.first.offset = start;
      page.last.offset = start + std::max(0, tl.textLength() - 1);
      any = true;
    }
  }
}

const BookPage& BookPaginator::page(int index) const {
  return pages_[std::clamp(index, 0, int(pages_.size()) - 1)];
}

std::span<const BookLine> BookPaginator::lines(int pageIndex) const {
  const BookPage& p = page(pageIndex);
  return std::span<const BookLine>(lines_.data() + p.lineBegin, size_t(p.lineEnd - p.lineBegin));
}

int BookPaginator::pageFor(const BookPosition& position) const {
  if (parts_.empty()) return 0;
  int pi = 0;
  for (size_t i = 0; i < parts_.size(); ++i) {
    if (parts_[i].id == position.partId) {
      pi = int(i);
      break;
    }
  }
  const PartLayout& part = layouts_[pi];
  const int offset = std::clamp(position.offset, 0, int(parts_[pi].content.size()));
  // The last page of the part that starts at or before the offset.
  const auto begin = pages_.begin() + part.firstPage;
  const auto end = pages_.begin() + part.endPage;
  auto it = std::upper_bound(begin, end, offset,
                             [](int off, const BookPage& page) { return off < page.first.offset; });
  return it == begin ? part.firstPage : int(it - pages_.begin()) - 1;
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
