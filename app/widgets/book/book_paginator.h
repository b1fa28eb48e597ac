#pragma once
// The reader's pagination: a book (title page, then every part from a new page under its heading)
// laid out in the serif face for the reader's font settings and cut into pages of a given size.
// Everything runs on the UI thread, so the laid-out lines are kept: painting a page never lays out.
// A new font step or page width lays the text out again; a new line step or page height only places
// the kept lines anew.
//
// Layout runs part by part, so a long book opens at once: the part holding the focus first, then its
// neighbours outwards in short slices (layOutSome), one paragraph at a time. The laid-out parts are
// always a run of whole parts, and page indexes count from the first page of that run (the title
// page when the run starts at the first part); a part laid out before the run moves the later
// indexes on. Every part starts a new page, so the whole layout gives the same pages.
#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "core/book_format.h"

class QElapsedTimer;
class QTextLayout;

// One part of the book: an episode's id, its label (the caller names it) and its text.
struct BookPart {
  QString id;
  QString label;
  QString content;
};

// A reading position: a UTF-16 offset into a part's content.
struct BookPosition {
  QString partId;
  int offset = 0;

  bool operator==(const BookPosition&) const = default;
};

// The reader's font settings, as steps into the size and line-height tables below.
struct ReaderSettings {
  int fontStep = 3;
  int lineStep = 1;

  bool operator==(const ReaderSettings&) const = default;
};

struct BookPageStyle {
  static constexpr double kFontSizes[] = {15, 16, 17, 18, 20, 22, 24};
  static constexpr double kLineHeights[] = {1.5, 1.75, 2.0};
  static constexpr int kDefaultFontStep = 3;
  static constexpr int kDefaultLineStep = 1;

  double marginX = 36;
  double marginY = 28;
  double paraGap = 0.6;        // lines between paragraphs
  double headingScale = 1.35;  // of the text size
  double headingLine = 1.3;    // line height of the heading, as a factor of its size
  double ruleGap = 0.6;        // heading to rule, as a factor of the text size
  double ruleWidth = 36;
  double ruleHeight = 2;
  double afterRule = 1.2;  // rule to the first paragraph, in lines
  double chromeSize = 12;  // header and footer text
  double progressHeight = 2;
};
inline constexpr BookPageStyle kBookPageStyle;

// A line of a page: the part, the paragraph (-1 for the part's heading) and the line of its layout,
// and where it sits on the page: its top, how far down it reaches (its pitch, or its glyphs where
// they are taller, or its rule) and its baseline.
struct BookLine {
  int part = 0;
  int para = 0;
  int line = 0;
  double top = 0;
  double height = 0;
  double baseline = 0;
  bool ruleBelow = false;  // the heading's last line carries the rule
};

// What lies under a point of a page: the paragraph line nearest to it and the position in the
// part's content there (between characters, or the character under the point). `onText` when the
// point is on the line's own text, not in a margin, a gap or the empty end of a line.
struct BookHit {
  int part = -1;
  int para = -1;
  int offset = -1;
  bool onText = false;
};

struct BookPage {
  int part = -1;  // -1: the title page
  bool opensPart = false;
  BookPosition first;  // the first and last character on the page
  BookPosition last;
  int lineBegin = 0;  // into the part's own lines
  int lineEnd = 0;
};

class BookPaginator {
 public:
  BookPaginator();
  ~BookPaginator();
  BookPaginator(const BookPaginator&) = delete;
  BookPaginator& operator=(const BookPaginator&) = delete;

  // A new book drops every laid-out line. The setters only mark what no longer holds: nothing is
  // laid out until layOutFirst, layOutSome or layOutAll, and each of them starts from the focus.
  void setBook(std::vector<BookPart> parts, QString title, QString author, BookFormat format);
  void setSettings(ReaderSettings settings);
  void setPageSize(QSizeF size);
  // The part laid out first after a change (an unknown part counts as the first part).
  void setFocus(const BookPosition& position);

  // Lays out the focus part whole when nothing is laid out yet.
  void layOutFirst();
  // Lays out for about budgetUs microseconds (at least one paragraph, starting with the focus part);
  // false once the whole book is laid out.
  bool layOutSome(qint64 budgetUs);
  void layOutAll();
  // The whole book is laid out: the page count is final.
  bool complete() const;

  const std::vector<BookPart>& parts() const { return parts_; }
  const QString& title() const { return title_; }
  const QString& author() const { return author_; }
  const BookFormat& format() const { return format_; }
  ReaderSettings settings() const { return settings_; }
  QSizeF pageSize() const { return pageSize_; }

  // The pages laid out so far (all of them once complete).
  int pageCount() const { return pageCount_; }
  // Clamped into the pages.
  const BookPage& page(int index) const;
  std::span<const BookLine> lines(int pageIndex) const;
  // The page holding the position; inside its part when the offset runs past either end; an unknown
  // part counts as the first part. The title page when the book has no parts; -1 while the part is
  // not laid out.
  int pageFor(const BookPosition& position) const;
  // A part's first page and its number of pages: -1 and 0 while it is not laid out.
  int firstPageOfPart(int part) const;
  int pagesInPart(int part) const;
  // How far into the book a page ends, 0..1: by pages once complete, by characters before.
  double shareAt(int index) const;

  // What the painter and the tests read of a kept line.
  const QTextLayout* layoutOf(const BookLine& line) const;
  QString lineText(const BookLine& line) const;
  // Where a paragraph starts in its part's content, and its text (-1 and empty for none).
  int paragraphStart(int part, int para) const;
  QString paragraphText(int part, int para) const;
  // The part's content a page's text runs through, [first, end); empty for the title page.
  std::pair<int, int> pageSpan(int pageIndex) const;
  // The point in page coordinates; nothing (part -1) on a page without text lines.
  BookHit hitTest(int pageIndex, QPointF at, bool onCharacter = false) const;
  // Coloured runs of a paragraph, in its own offsets.
  const std::vector<BookRun>& colourRuns(int part, int para) const;
  // The text column on a page, and the size of the body text.
  QRectF column() const;
  double fontSize() const;
  double linePitch() const;
  QFont textFont() const;
  QFont headingFont() const;

 private:
  struct Para;
  struct PartLayout;

  void invalidate(bool reshape, bool rebreak);
  int partIndex(const QString& id) const;
  int nextPart() const;
  void prepare(int pi);
  // Brings part pi up to date; false when the deadline came first.
  bool layOutPart(int pi, const QElapsedTimer* clock, qint64 budgetNs);
  void place(int pi);
  void join(int pi);
  void index();
  // The part of a page of the run; -1 for the title page.
  int partAt(int index) const;

  std::vector<BookPart> parts_;
  QString title_;
  QString author_;
  BookFormat format_;
  ReaderSettings settings_;
  QSizeF pageSize_{360, 540};

  std::vector<PartLayout> layouts_;
  std::vector<qint64> charsBefore_{0};  // of each part, and the whole book at the end
  // What the kept layouts must match: bumped by a new font (shape), width (break) or any change
  // (place).
  int shapeGen_ = 0;
  int breakGen_ = 0;
  int placeGen_ = 0;
  int focus_ = 0;
  // The laid-out run of parts [lo_, hi_), and the side it grows on next.
  int lo_ = 0;
  int hi_ = 0;
  bool growForward_ = true;
  std::vector<int> firstPage_;  // of each part in the run, else -1
  int pageCount_ = 0;
};

// The font step and line step clamped into their tables.
ReaderSettings clampSettings(ReaderSettings s);
