// Book page colours, paragraph formats and the painted title pages, checked on rendered pixels.
#include <QPainter>
#include <QTextLayout>
#include <QWidget>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

#include "core/book_format.h"
#include "core/ui/paint.h"
#include "pixels.h"
#include "render.h"
#include "widgets/book/book_palette.h"
#include "widgets/book/title_page.h"
#include "widgets/lux/lux_ui.h"

using testsupport::near;

namespace {

// Checks the book's colours by calculation and its painted title pages by reading pixels. The
// palette tests compare bookPalette across themes and papers, and the paragraph test checks how
// formatRanges clips runs and picks an alignment. The title tests hand SheetBookPage a function
// that paints a grid of pages, take the image through shot, then ask titlePageLayout for the boxes
// of the same page rectangles and look for the expected colours there. The grid positions are
// worked out once while painting and once while checking, and the two must agree.
constexpr ReaderPaper kPapers[] = {ReaderPaper::Day, ReaderPaper::Sepia, ReaderPaper::Night};
// Indexed together with kPapers, so both lists must keep the same order.
const char* const kPaperNames[] = {"day", "sepia", "night"};

// Relative luminance as WCAG defines it: each sRGB channel is made linear first, then weighted,
// with green counting most. Black gives 0 and white 1.
double luminance(const QColor& c) {
  auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

// The WCAG contrast ratio. The lighter colour goes on top, so the order of arguments does not
// matter; black and white give 1.05 / 0.05 = 21, equal colours give 1.
double contrast(const QColor& a, const QColor& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A widget that paints with a function, so a painter can be grabbed and saved like any page.
class SheetBookPage : public QWidget {
 public:
  // The function is kept and run at each paint, not here, so whatever it captures by reference
  // must live as long as the sheet is painted.
  SheetBookPage(QSize size, std::function<void(QPainter&)> paint) : paint_(std::move(paint)) {
    setFixedSize(size);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    paint_(p);
  }

 private:
  std::function<void(QPainter&)> paint_;
};

QImage shot(SheetBookPage& sheet, const QString& name) {
  testsupport::renderToPng(&sheet, name);
  // RGB32 gives the pixel loops plain opaque channels whatever format the grab came in.
  return sheet.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Every channel within `tol`; a plain test for pixel loops (near() builds a message per miss).
bool closeBookPage(QRgb got, const QColor& want, int tol) {
  return std::abs(qRed(got) - want.red()) <= tol && std::abs(qGreen(got) - want.green()) <= tol &&
         std::abs(qBlue(got) - want.blue()) <= tol;
}

int countNearBookPage(const QImage& img, const QRectF& box, const QColor& want, int tol) {
  int n = 0;
  // The box is widened to whole pixels, then cut to the image so that pixel() stays in range.
  const QRect r = box.toAlignedRect().intersected(img.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (closeBookPage(img.pixel(x, y), want, tol)) ++n;
  return n;
}

// Pixels clearly off the paper: the ink of text.
QRect inkBoundsBookPage(const QImage& img, const QRect& box, const QColor& paper) {
  QRect out;
  const QRect r = box.intersected(img.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (!closeBookPage(img.pixel(x, y), paper, 60)) out |= QRect(x, y, 1, 1);
  return out;
}

const QString kTitleBookPage = QStringLiteral("সন্ধ্যার চিঠি");
const QString kAuthorBookPage = QStringLiteral("অনন্যা রায়চৌধুরী");
// The size at which titlePageLayout reports a scale of 1; the 90 by 135 previews below are a
// quarter of it.
const QSize kPageBookPage(360, 540);

}  // namespace

TEST(BookPalette, EveryRunColourAndHeadingIsLegibleOnItsPaper) {
  for (int pi = 0; pi < 3; ++pi) {
    for (BookTheme theme : kBookThemes) {
      const BookPalette pal = bookPalette(theme, kPapers[pi]);
      // 4.5 is the WCAG AA minimum for text of normal size. Headings are held to it too, although
      // large text could pass with less.
      EXPECT_GE(contrast(pal.heading, pal.paper), 4.5)
          << kPaperNames[pi] << " " << bookKey(theme).toStdString();
      EXPECT_GE(contrast(pal.ink, pal.paper), 4.5) << kPaperNames[pi];
      for (BookColour c : kBookColours)
        EXPECT_GE(contrast(pal.colour(c), pal.paper), 4.5)
            << kPaperNames[pi] << " " << bookKey(c).toStdString();
    }
  }
}

TEST(BookPalette, ThemesKeepPaperAndInkAndSepiaTakesTheDayValues) {
  // A few fixed values anchor the palette; the loops below compare palettes with each other and
  // would not notice all of them shifting together.
  EXPECT_EQ(bookPalette(BookTheme::Classic, ReaderPaper::Day).accent, argb(0xFFB08D57));
  EXPECT_EQ(bookPalette(BookTheme::Classic, ReaderPaper::Sepia).paper, argb(0xFFF6ECD9));
  EXPECT_EQ(bookPalette(BookTheme::Classic, ReaderPaper::Night).ink, argb(0xFFE6E0EA));
  for (ReaderPaper paper : kPapers) {
    const BookPalette classic = bookPalette(BookTheme::Classic, paper);
    for (BookTheme theme : kBookThemes) {
      const BookPalette pal = bookPalette(theme, paper);
      EXPECT_EQ(pal.paper, classic.paper);
      EXPECT_EQ(pal.ink, classic.ink);
      // The Ink run colour is the page's own ink, so a run with that colour looks like unmarked
      // text.
      EXPECT_EQ(pal.colour(BookColour::Ink), pal.ink);
    }
  }
  for (BookTheme theme : kBookThemes) {
    const BookPalette day = bookPalette(theme, ReaderPaper::Day);
    const BookPalette sepia = bookPalette(theme, ReaderPaper::Sepia);
    const BookPalette night = bookPalette(theme, ReaderPaper::Night);
    // Sepia differs from day in its paper but shares these colours, so the legibility test has to
    // hold them against both papers.
    EXPECT_EQ(sepia.accent, day.accent);
    EXPECT_EQ(sepia.heading, day.heading);
    EXPECT_NE(night.heading, day.heading);
    for (BookColour c : kBookColours) {
      EXPECT_EQ(sepia.colour(c), day.colour(c));
      EXPECT_NE(night.colour(c), day.colour(c));
    }
  }
}

TEST(BookParaFormats, RangesStayInsideTheParagraph) {
  const BookFormat f = BookFormat::fromText(
      R"({"parts":{"5":{"paras":[{"i":1,"align":"center"},{"i":2,"align":"right","break":true},{"i":3,"align":"left"}],
          "runs":[{"i":1,"s":0,"e":4,"b":true},{"i":1,"s":4,"e":50,"c":"red"},{"i":9,"s":0,"e":3,"b":true}]}}})");
  const PartFormat& part = f.part(5);
  // Run offsets count UTF-16 units, in which vowel signs are units of their own: four, a space and
  // five.
  const QString text = QStringLiteral("আমার সোনার");  // 10 units
  const BookPalette day = bookPalette(BookTheme::Classic, ReaderPaper::Day);

  const BookParaFormat one = formatRanges(part, 1, text, day);
  EXPECT_EQ(one.alignment, Qt::AlignHCenter);
  // Two ranges, not three: the run for paragraph 9 must not leak into paragraph 1.
  ASSERT_EQ(one.ranges.size(), 2);
  EXPECT_EQ(one.ranges[0].start, 0);
  EXPECT_EQ(one.ranges[0].length, 4);
  EXPECT_EQ(one.ranges[0].format.fontWeight(), QFont::Bold);
  // A run without a colour leaves the brush unset, so the text takes the painter's pen and follows
  // the paper's ink.
  EXPECT_FALSE(one.ranges[0].format.hasProperty(QTextFormat::ForegroundBrush));
  EXPECT_EQ(one.ranges[1].start, 4);
  // The run claims 4 to 50, but the text ends at 10, so 10 - 4 = 6 units remain.
  EXPECT_EQ(one.ranges[1].length, 6);
  EXPECT_EQ(one.ranges[1].format.foreground().color(), day.colour(BookColour::Red));
  EXPECT_FALSE(one.ranges[1].format.hasProperty(QTextFormat::FontWeight));

  const BookPalette night = bookPalette(BookTheme::Classic, ReaderPaper::Night);
  EXPECT_EQ(formatRanges(part, 1, text, night).ranges[1].format.foreground().color(),
            night.colour(BookColour::Red));
  // A text corrected to something shorter leaves the runs clipped, never outside.
  const BookParaFormat shorter = formatRanges(part, 1, QStringLiteral("আম"), day);
  // With two units of text the bold run 0 to 4 shrinks to 0 to 2, and the red one, starting at 4,
  // is dropped altogether.
  ASSERT_EQ(shorter.ranges.size(), 1);
  EXPECT_EQ(shorter.ranges[0].length, 2);

  EXPECT_EQ(formatRanges(part, 2, text, day).alignment, Qt::AlignRight);
  EXPECT_TRUE(part.style(2).pageBreak);
  EXPECT_EQ(formatRanges(part, 3, text, day).alignment, Qt::AlignLeft);
  // Paragraph 0 has no entry, which means justified; left has to be asked for, as paragraph 3
  // does.
  EXPECT_EQ(formatRanges(part, 0, text, day).alignment, Qt::AlignJustify);
  // Here a run does exist, 0 to 3, but an empty text leaves nothing of it.
  EXPECT_TRUE(formatRanges(part, 9, QString(), day).ranges.isEmpty());
  EXPECT_TRUE(formatRanges(BookFormat{}.part(5), 0, text, day).ranges.isEmpty());
}

// Three designs × four themes, day above night; each page is checked where its design draws.
TEST(BookTitlePage, DesignsPaintTheirPartsInEveryThemeAndPaper) {
  const int gap = 12;
  for (TitleDesign design : kTitleDesigns) {
    SheetBookPage sheet(
        QSize(4 * (kPageBookPage.width() + gap), 2 * (kPageBookPage.height() + gap)), [&](QPainter& p) {
          p.fillRect(p.window(), Qt::gray);
          // One column for each of the first four entries of kBookThemes, in steps of 372 across
          // and 552 down.
          for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 2; ++row) {
              const BookPalette pal =
                  bookPalette(kBookThemes[col], row ? ReaderPaper::Night : ReaderPaper::Day);
              const QRectF page(
                  QPointF(col * (kPageBookPage.width() + gap), row * (kPageBookPage.height() + gap)),
                  kPageBookPage);
              p.fillRect(page, pal.paper);
              paintTitlePage(p, page, design, pal, kTitleBookPage, kAuthorBookPage);
            }
        });
    const QImage img = shot(sheet, "book_title_" + bookKey(design));
    for (int col = 0; col < 4; ++col)
      for (int row = 0; row < 2; ++row) {
        const std::string where = bookKey(design).toStdString() + " " +
                                  bookKey(kBookThemes[col]).toStdString() + (row ? " night" : " day");
        const BookPalette pal = bookPalette(kBookThemes[col], row ? ReaderPaper::Night : ReaderPaper::Day);
        // The same arithmetic as in the paint function above; a change to one without the other
        // would read the wrong cell.
        const QPointF o(col * (kPageBookPage.width() + gap), row * (kPageBookPage.height() + gap));
        const QRectF page(o, kPageBookPage);
        const TitlePageLayout g = titlePageLayout(page, design, kTitleBookPage, kAuthorBookPage);
        EXPECT_DOUBLE_EQ(g.scale, 1.0);
        EXPECT_TRUE(near(img.pixel(o.toPoint() + QPoint(3, 3)), pal.paper, 2)) << where;
        EXPECT_GT(countNearBookPage(img, g.title, pal.heading, 24), 40) << where;
        EXPECT_GT(countNearBookPage(img, g.author, pal.ink, 24), 20) << where;
        // The text is inside its boxes, the boxes inside the page.
        const QRect ink = inkBoundsBookPage(img, page.toRect().adjusted(1, 1, -1, -1), pal.paper);
        // Without a frame the text boxes must hold all the ink; with one, the outer frame does,
        // widened by 2 for the thickness of its line. The rule design needs no term of its own,
        // since its rule is checked to lie between title and author.
        const QRectF used =
            g.frameOuter.isEmpty() ? (g.title | g.author) : g.frameOuter.adjusted(-2, -2, 2, 2);
        EXPECT_TRUE(used.adjusted(-1, -1, 1, 1).contains(QRectF(ink))) << where;
        EXPECT_TRUE(page.contains(used)) << where;
        EXPECT_LT(g.title.bottom(), g.author.top()) << where;
        const int cx = int(page.center().x());
        switch (design) {
          case TitleDesign::Plain:
            EXPECT_TRUE(g.rule.isEmpty() && g.frameOuter.isEmpty());
            // The plain design has no ornament, so the accent colour must not appear anywhere on
            // the page.
            EXPECT_EQ(countNearBookPage(img, page, pal.accent, 10), 0) << where;
            break;
          case TitleDesign::Rule: {
            EXPECT_EQ(g.rule.size(), QSizeF(36, 2));
            EXPECT_NEAR(g.rule.center().x(), page.center().x(), 0.01);
            EXPECT_TRUE(g.title.bottom() < g.rule.top() && g.rule.bottom() < g.author.top()) << where;
            // Rounding up finds a row the rule covers fully: from 300.5 to 302.5 that is row 301,
            // while row 300 would be half paper.
            EXPECT_TRUE(near(img.pixel(cx, int(std::ceil(g.rule.top()))), pal.accent, 6)) << where;
            // Three pixels left of the rule is paper again, so it is a short bar and not a line
            // across the page.
            EXPECT_TRUE(near(img.pixel(int(g.rule.left()) - 3, int(std::ceil(g.rule.top()))), pal.paper, 6))
                << where;
            break;
          }
          case TitleDesign::Frame: {
            const QRectF outer = g.frameOuter;
            EXPECT_TRUE(outer.contains(g.title) && outer.contains(g.author)) << where;
            EXPECT_TRUE(g.frameInner.contains(g.title | g.author)) << where;
            const int top = int(std::floor(outer.top()));
            EXPECT_TRUE(near(img.pixel(cx, top), pal.accent, 6)) << where;
            EXPECT_TRUE(
                near(img.pixel(int(std::floor(outer.left())), int(outer.center().y())), pal.accent, 6))
                << where;
            // Two lines with paper between them.
            EXPECT_TRUE(near(img.pixel(cx, int(std::ceil(outer.top() + 1)) + 1), pal.paper, 6)) << where;
            // A thin line at a fractional position can spread over two pixel rows and look paler
            // than the accent. So either row may show it, and being clearly off the paper is
            // enough.
            const int inner = int(std::floor(g.frameInner.top()));
            const bool innerSeen =
                !near(img.pixel(cx, inner), pal.paper, 30) || !near(img.pixel(cx, inner + 1), pal.paper, 30);
            EXPECT_TRUE(innerSeen) << where;
            break;
          }
        }
      }
  }
}

TEST(BookTitlePage, LongTitlesWrapAndSmallPreviewsUseTheSamePainter) {
  const QString longTitle = QStringLiteral(
      "নদীর ওপারে যে গ্রাম, সেখানে এক দীর্ঘ বর্ষার বিকেলে শুরু হওয়া স্মৃতি আর স্বপ্নের গল্পগুচ্ছ, "
      "যা কেউ কোনোদিন শেষ করতে পারেনি");
  const QSize small(90, 135);
  SheetBookPage sheet(
      QSize(3 * (kPageBookPage.width() + 12), kPageBookPage.height() + 24 + 2 * small.height()),
      [&](QPainter& p) {
        p.fillRect(p.window(), Qt::gray);
        // Columns follow the order of kTitleDesigns; the checking loop below has its own counter
        // and walks the same list.
        int i = 0;
        for (TitleDesign design : kTitleDesigns) {
          const BookPalette day = bookPalette(BookTheme::Rose, ReaderPaper::Sepia);
          const QRectF page(QPointF(i * (kPageBookPage.width() + 12), 0), kPageBookPage);
          p.fillRect(page, day.paper);
          paintTitlePage(p, page, design, day, longTitle, kAuthorBookPage);
          for (int row = 0; row < 2; ++row) {
            const BookPalette pal =
                bookPalette(BookTheme::Indigo, row ? ReaderPaper::Night : ReaderPaper::Day);
            const QRectF box(QPointF(i * (kPageBookPage.width() + 12),
                                     kPageBookPage.height() + 12 + row * (small.height() + 6)),
                             small);
            // The previews start at y = 552 and 693, so the second ends at 828, inside the sheet's
            // height of 834.
            p.fillRect(box, pal.paper);
            paintTitlePage(p, box, design, pal, kTitleBookPage, kAuthorBookPage);
          }
          ++i;
        }
      });
  const QImage img = shot(sheet, "book_title_long_and_previews");
  int i = 0;
  for (TitleDesign design : kTitleDesigns) {
    const QRectF page(QPointF(i * (kPageBookPage.width() + 12), 0), kPageBookPage);
    const TitlePageLayout g = titlePageLayout(page, design, longTitle, kAuthorBookPage);
    EXPECT_GT(g.title.height(), 100) << "wraps to several lines";
    // frameOuter is empty for designs without a frame, and uniting with an empty default rectangle
    // changes nothing.
    EXPECT_TRUE(page.contains(g.title | g.author | g.frameOuter));
    const BookPalette sepia = bookPalette(BookTheme::Rose, ReaderPaper::Sepia);
    // Looks at the lowest 40 percent of the title box, so the later lines must really be painted
    // and not just counted in its height.
    EXPECT_GT(countNearBookPage(img, g.title.adjusted(0, g.title.height() * 0.6, 0, 0), sepia.heading, 24),
              40);
    const QRectF box(QPointF(i * (kPageBookPage.width() + 12), kPageBookPage.height() + 12), small);
    const TitlePageLayout mini = titlePageLayout(box, design, kTitleBookPage, kAuthorBookPage);
    // 90 / 360 = 135 / 540 = 0.25: the preview keeps the page's proportions, so width and height
    // agree on the scale.
    EXPECT_DOUBLE_EQ(mini.scale, 0.25);
    EXPECT_TRUE(box.contains(mini.title | mini.author | mini.frameOuter));
    const BookPalette indigo = bookPalette(BookTheme::Indigo, ReaderPaper::Day);
    // At a quarter of the size the strokes are mostly blended edge pixels, hence the wide
    // tolerance of 60 and the low count.
    EXPECT_GT(countNearBookPage(img, mini.title, indigo.heading, 60), 3);
    ++i;
  }
  // A page with no room paints nothing and does not fail.
  QImage none(10, 10, QImage::Format_RGB32);
  none.fill(Qt::white);
  QPainter p(&none);
  paintTitlePage(p, QRectF(0, 0, 0, 0), TitleDesign::Frame, bookPalette(BookTheme::Classic, ReaderPaper::Day),
                 kTitleBookPage, kAuthorBookPage);
}
