#pragma once
// Paints one page of a paginated book on the reader's paper: the title page in the format's
// design, or the page's kept lines under the part's label and above the page number and a thin
// progress line. Until the whole book is laid out the footer counts the page within its part. It only draws
// what the paginator laid out; a page turn never lays out.
#include "widgets/book/book_palette.h"

class QPainter;
class BookPaginator;

// The page at the painter's origin, in the paginator's page size.
void paintBookPage(QPainter& p, const BookPaginator& book, int index, ReaderPaper paper);

// "পৃষ্ঠা ৩ / ১২": the footer of a page, counted from 1.
QString bookPageFooter(int index, int count);
// "পর্ব ২ · পৃষ্ঠা ৩": the footer while the page count is not known yet, counted from 1.
QString bookPartPageFooter(int part, int inPart);
