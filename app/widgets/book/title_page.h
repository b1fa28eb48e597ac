#pragma once
// The book's title page in its three designs, painted in the serif face on the paper the caller
// has laid. Everything scales with the page, so the editor's small previews of the designs are the
// same painter in a small rectangle.
#include <QRectF>
#include <QString>

#include "core/book_format.h"
#include "widgets/book/book_palette.h"

class QPainter;

// Where a design puts its parts; a rectangle a design does not use is empty.
struct TitlePageLayout {
  QRectF title;
  QRectF rule;        // the 36 × 2 accent rule of the rule design
  QRectF author;      // empty when there is no author
  QRectF frameOuter;  // the double border of the frame design, at the middle of each line
  QRectF frameInner;
  double scale = 1;  // of the text and lines, against a page 360 wide
};

TitlePageLayout titlePageLayout(const QRectF& page, TitleDesign design, const QString& title,
                                const QString& author);
void paintTitlePage(QPainter& p, const QRectF& page, TitleDesign design, const BookPalette& palette,
                    const QString& title, const QString& author);
