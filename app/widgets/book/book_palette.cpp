/*
 * Turns a theme and a paper into the colours of a page, and a paragraph's stored style and runs
 * into the alignment and format ranges QTextLayout takes. The colours come from fixed tables
 * indexed by the enum values, so rows and enumerators must keep the same order. formatRanges looks
 * up run colours through the palette it is given and so follows that palette's paper.
 */
#include "book_palette.h"

#include <QTextCharFormat>

#include "core/ui/paint.h"

namespace {

struct DayNight {
  quint32 day;
  quint32 night;
};

// Paper and ink of day, sepia and night.
struct PaperStyle {
  quint32 paper;
  quint32 ink;
};
constexpr PaperStyle kPapers[] = {
    {0xFFFFFFFF, 0xFF2A2430}, {0xFFF6ECD9, 0xFF4A3A28}, {0xFF16141C, 0xFFE6E0EA}};

// Accent and heading of classic, rose, indigo and forest. Headings keep 4.5 : 1 on their papers.
struct ThemeStyle {
  DayNight accent;
  DayNight heading;
};
constexpr ThemeStyle kThemes[] = {
    {{0xFFB08D57, 0xFFC9A56E}, {0xFF2B2418, 0xFFEBDDC3}},
    {{0xFFC2577A, 0xFFE48AA6}, {0xFF7A2343, 0xFFF2B8CB}},
    {{0xFF5B4BC4, 0xFF9C90F0}, {0xFF2E2A78, 0xFFC8C2FA}},
    {{0xFF4F7F52, 0xFF8DBB8F}, {0xFF1F4A2C, 0xFFBFDCC0}},
};

// Red, blue, green, purple, orange, brown, in BookColour order after Ink; 4.5 : 1 on their papers.
constexpr DayNight kRunColours[] = {{0xFFB3261E, 0xFFFF8A80}, {0xFF1F5FAD, 0xFF8AB4F8},
                                    {0xFF2A6E2E, 0xFF81C995}, {0xFF7B3FA0, 0xFFD0A8F0},
                                    {0xFFA14F00, 0xFFFFB870}, {0xFF7A4E1C, 0xFFD7B48A}};

// Sepia comes here with night false and so shares the day value.
QColor pick(const DayNight& c, bool night) { return argb(night ? c.night : c.day); }

}  // namespace

QColor BookPalette::colour(BookColour key) const {
  // Ink has no row in the table, so it must return before the index below, which counts from the
  // colour after it.
  if (key == BookColour::Ink) return ink;
  return pick(kRunColours[int(key) - 1], night);
}

BookPalette bookPalette(BookTheme theme, ReaderPaper paper) {
  const PaperStyle& p = kPapers[int(paper)];
  const ThemeStyle& t = kThemes[int(theme)];
  BookPalette out;
  out.night = paper == ReaderPaper::Night;
  out.paper = argb(p.paper);
  out.ink = argb(p.ink);
  out.accent = pick(t.accent, out.night);
  out.heading = pick(t.heading, out.night);
  return out;
}

BookParaFormat formatRanges(const PartFormat& part, int para, const QString& text,
                            const BookPalette& palette) {
  BookParaFormat out;
  switch (part.style(para).align) {
    case ParaAlign::Left:
      out.alignment = Qt::AlignLeft;
      break;
    case ParaAlign::Center:
      out.alignment = Qt::AlignHCenter;
      break;
    case ParaAlign::Right:
      out.alignment = Qt::AlignRight;
      break;
    case ParaAlign::Justify:
      out.alignment = Qt::AlignJustify;
      break;
  }
  for (const BookRun& r : part.runs(para, int(text.size()))) {
    QTextLayout::FormatRange range;
    range.start = r.start;
    // The run's end is exclusive: a run from 4 to 10 gives a length of 6.
    range.length = r.end - r.start;
    if (r.bold) range.format.setFontWeight(QFont::Bold);
    // Ink runs get no foreground, so their text takes the pen of the painter that draws the
    // layout.
    if (r.colour != BookColour::Ink) range.format.setForeground(palette.colour(r.colour));
    out.ranges.append(range);
  }
  return out;
}
