#pragma once
// Colours of a formatted book page: the reader's paper and ink, the book theme's accent and heading
// colour, and the run colours; plus what one paragraph's format hands to QTextLayout.
#include <QColor>
#include <QList>
#include <QTextLayout>

#include "core/book_format.h"

// The reader's papers; a book theme never changes paper or ink.
enum class ReaderPaper { Day, Sepia, Night };

struct BookPalette {
  QColor paper;
  QColor ink;
  QColor accent;   // rules and frames
  QColor heading;  // titles
  bool night = false;

  // A run colour on this paper; Ink gives the ink.
  QColor colour(BookColour key) const;
};

// Sepia paper takes the day values of theme and run colours.
BookPalette bookPalette(BookTheme theme, ReaderPaper paper);

struct BookParaFormat {
  QList<QTextLayout::FormatRange> ranges;  // bold and colour, inside the paragraph
  Qt::Alignment alignment = Qt::AlignJustify;
};

// The format of paragraph `para` (an index into bookParagraphs) whose text is `text`.
BookParaFormat formatRanges(const PartFormat& part, int para, const QString& text,
                            const BookPalette& palette);
