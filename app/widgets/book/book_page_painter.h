#pragma once
// Paints one page of a paginated book on the reader's paper: the title page in the format's
// design, or the page's kept lines under the part's label and above the page number and a thin
// progress line. Until the whole book is laid out the footer counts the page within its part. It only draws
// what the paginator laid out; a page turn never lays out. Marks (highlights, the selection) lie
// under the text, each over the glyph box of the lines it runs through.
#include "widgets/book/book_palette.h"

#include <QRectF>
#include <span>
#include <vector>

class QPainter;
class BookPaginator;

// A passage painted under the text (a highlight, the selection), in the page's part's content
// offsets [start, end); later marks lie over earlier ones.
struct BookMark {
  int start = 0;
  int end = 0;
  QColor colour;
};

// The boxes a passage [start, end) of the page's part covers, one per line it touches: the line's
// glyph box from its first to its last character there, in page coordinates.
std::vector<QRectF> bookMarkBoxes(const BookPaginator& book, int index, int start, int end);

// The page at the painter's origin, in the paginator's page size, with its marks under the text.
void paintBookPage(QPainter& p, const BookPaginator& book, int index, ReaderPaper paper,
                   std::span<const BookMark> marks = {});

// "পৃষ্ঠা ৩ / ১২": the footer of a page, counted from 1.
QString bookPageFooter(int index, int count);
// "পর্ব ২ · পৃষ্ঠা ৩": the footer while the page count is not known yet, counted from 1.
QString bookPartPageFooter(int part, int inPart);
