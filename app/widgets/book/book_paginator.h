#pragma once
// The reader's pagination: a book (title page, then every part from a new page under its heading)
// laid out in the serif face for the reader's font settings and cut into pages of a given size.
// Everything runs on the UI thread, so the laid-out lines are kept: a new size or a new step lays
// out again, painting a page never does. A new font step or page width lays the text out again; a
// new line step or page height only places the kept lines anew.
#include <QFont>
#include <QSizeF>
#include <QString>
#include <memory>
#include <span>
#include <vector>

#include "core/book_format.h"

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

struct BookPage {
  int part = -1;  // -1: the title page
  bool opensPart = false;
  BookPosition first;  // the first and last character on the page
  BookPosition last;
  int lineBegin = 0;  // into BookPaginator::lines()
  int lineEnd = 0;
};

class BookPaginator {
 public:
  BookPaginator();
  ~BookPaginator();
  BookPaginator(const BookPaginator&) = delete;
  BookPaginator& operator=(const BookPaginator&) = delete;

  // A new book drops every laid-out line; each setter lays out again at once, so a caller sets the
  // page size and settings before the book.
  void setBook(std::vector<BookPart> parts, QString title, QString author, BookFormat format);
  void setSettings(ReaderSettings settings);
  void setPageSize(QSizeF size);

  const std::vector<BookPart>& parts() const { return parts_; }
  const QString& title() const { return title_; }
  const QString& author() const { return author_; }
  const BookFormat& format() const { return format_; }
  ReaderSettings settings() const { return settings_; }
  QSizeF pageSize() const { return pageSize_; }

  int pageCount() const { return int(pages_.size()); }
  // Clamped into the pages.
  const BookPage& page(int index) const;
  std::span<const BookLine> lines(int pageIndex) const;
  // The page holding the position; inside its part when the offset runs past either end; an unknown
  // part counts as the first part. The title page when the book has no parts.
  int pageFor(const BookPosition& position) const;

  // What the painter and the tests read of a kept line.
  const QTextLayout* layoutOf(const BookLine& line) const;
  QString lineText(const BookLine& line) const;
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

  void shape();
  void breakLines();
  void place();
  void relayout(bool reshape, bool rebreak);

  std::vector<BookPart> parts_;
  QString title_;
  QString author_;
  BookFormat format_;
  ReaderSettings settings_;
  QSizeF pageSize_{360, 540};

  std::vector<PartLayout> layouts_;
  std::vector<BookLine> lines_;
  std::vector<BookPage> pages_;
};

// The font step and line step clamped into their tables.
ReaderSettings clampSettings(ReaderSettings s);
