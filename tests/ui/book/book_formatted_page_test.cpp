// A formatted part laid out the way the reader does: paragraphs by the shared split, their runs and
// aligns through formatRanges, a page break; checked on the rendered pages.
#include <QPainter>
#include <QTextLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

#include "core/book_format.h"
#include "pixels.h"
#include "render.h"
#include "widgets/book/book_palette.h"
#include "widgets/lux/lux_ui.h"

using testsupport::near;

namespace {

// Renders a five-paragraph formatted part to pixels and compares them with boxes computed by the
// same layout code. paintPart serves both sides: it draws inside the widget's paintEvent, and with
// a null painter it just measures, so its boxes tell the pixel helpers where to look. The boxes
// fit the image as long as both calls get the same paragraphs, part and palette. The first test
// covers the page break, colours and alignment on day and night paper; the second compares the ink
// of a plain and a bold copy of one paragraph.
const QString kText = QStringLiteral(
    "প্রথম অধ্যায়\r\n"
    "\r\n"
    "সন্ধ্যার ম্লান আলো তখন পুরনো বারান্দায় এসে পড়েছে। হাতের চিঠিটার ভাঁজে লুকিয়ে আছে বহু বছরের না বলা "
    "গল্প, যে গল্প এতদিন কেউ শোনেনি।\r\n"
    "দিদিমা বললেন, ‘ঝড় আসছে, জানলাগুলো বন্ধ করে দে।’ আকাশে তখন নীল আর ধূসর মেঘের খেলা।\r\n"
    "\r\n"
    "দ্বিতীয় অধ্যায়\r\n"
    "পরদিন সকালে উঠোনে কৃষ্ণচূড়ার পাপড়ি ছড়িয়ে ছিল।\r\n");

constexpr QSize kPageBookFormattedPage(360, 540);
constexpr double kMargin = 28;

struct LaidPara {
  int page = 0;
  QRectF box;  // on its page, in sheet coordinates
};

// Lays out every paragraph of the part on pages side by side, a paragraph with a break starting a page.
std::vector<LaidPara> paintPart(QPainter* p, const QStringList& paras, const PartFormat& part,
                                const BookPalette& pal, int pages) {
  const QFont font = luxSerif(pal.ink, 17, {.weight = 400}).font();
  std::vector<LaidPara> out;
  // `pages` decides just how many backgrounds are filled. The layout neither stops at it nor moves
  // overflowing text to a new page, so it must cover every break that takes effect, or text lands
  // to the right of the sheet.
  if (p)
    for (int i = 0; i < pages; ++i)
      p->fillRect(QRectF(QPointF(i * (kPageBookFormattedPage.width() + 12), 0), kPageBookFormattedPage),
                  pal.paper);
  int page = 0;
  double y = kMargin;
  for (int i = 0; i < paras.size(); ++i) {
    // A break on a paragraph that is already at the top of a page is ignored, so it leaves no
    // blank page behind.
    if (part.style(i).pageBreak && y > kMargin) {
      ++page;
      y = kMargin;
    }
    const BookParaFormat fmt = formatRanges(part, i, paras[i], pal);
    QTextLayout layout(paras[i], font);
    // The formats go in before the lines are made, because bold text has other widths and so wraps
    // elsewhere.
    layout.setFormats(fmt.ranges);
    QTextOption option(fmt.alignment);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    const double width = kPageBookFormattedPage.width() - 2 * kMargin;
    layout.beginLayout();
    double h = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      line.setPosition(QPointF(0, h));
      h += line.height();
    }
    layout.endLayout();
    // Pages stand 372 apart (360 plus a gap of 12), so text on page 1 starts at x = 372 + 28 =
    // 400.
    const QPointF at(page * (kPageBookFormattedPage.width() + 12) + kMargin, y);
    if (p) {
      // Text whose run sets no colour is drawn with the painter's pen, so the pen has to be the
      // page's ink.
      p->setPen(pal.ink);
      layout.draw(p, at);
    }
    // The box spans the whole 304-wide column, not the ink, so tests can measure the room left
    // beside the text. The gap of 10 between paragraphs is outside it.
    out.push_back({page, QRectF(at, QSizeF(width, h))});
    y += h + 10;
  }
  return out;
}

class SheetBookFormattedPage : public QWidget {
 public:
  SheetBookFormattedPage(const QStringList& paras, const PartFormat& part, const BookPalette& pal, int pages)
      : paras_(paras), part_(part), pal_(pal), pages_(pages) {
    setFixedSize(pages * (kPageBookFormattedPage.width() + 12), kPageBookFormattedPage.height());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::gray);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintPart(&p, paras_, part_, pal_, pages_);
  }

 private:
  QStringList paras_;
  // Held by reference: the part must outlive the sheet, since it is read again on each paint.
  const PartFormat& part_;
  BookPalette pal_;
  int pages_;
};

// Every channel within `tol`; a plain test for pixel loops (near() builds a message per miss).
bool closeBookFormattedPage(QRgb got, const QColor& want, int tol) {
  return std::abs(qRed(got) - want.red()) <= tol && std::abs(qGreen(got) - want.green()) <= tol &&
         std::abs(qBlue(got) - want.blue()) <= tol;
}

// toAlignedRect rounds the box outwards to whole pixels, and the cut to the image keeps pixel() in
// range. A box wholly outside the image counts 0.
int countNearBookFormattedPage(const QImage& img, const QRectF& box, const QColor& want, int tol) {
  int n = 0;
  const QRect r = box.toAlignedRect().intersected(img.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (closeBookFormattedPage(img.pixel(x, y), want, tol)) ++n;
  return n;
}

// The smallest rectangle around pixels more than 60 off the paper in some channel, which leaves
// out faint antialiased edges. It is empty when there is no ink, so callers check that before
// using its sides.
QRect inkBoundsBookFormattedPage(const QImage& img, const QRectF& box, const QColor& paper) {
  QRect out;
  const QRect r = box.toAlignedRect().intersected(img.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (!closeBookFormattedPage(img.pixel(x, y), paper, 60)) out |= QRect(x, y, 1, 1);
  return out;
}

int inkCount(const QImage& img, const QRectF& box, const QColor& paper) {
  int n = 0;
  const QRect r = box.toAlignedRect().intersected(img.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (!closeBookFormattedPage(img.pixel(x, y), paper, 60)) ++n;
  return n;
}

}  // namespace

TEST(BookFormattedPage, BoldColoursCentringAndABreakShowOnThePage) {
  const QStringList paras = bookParagraphs(kText);
  // Blank lines make no paragraph, so the indexes in the format below count just the five lines
  // with text.
  ASSERT_EQ(paras.size(), 5);
  // Paragraph 0 centred; 1 with a bold opening and a red clause; 2 with a blue word; 3 starts page two.
  const BookFormat format = BookFormat::fromText(R"({"v":1,"parts":{"12":{
      "paras":[{"i":0,"align":"center"},{"i":3,"align":"center","break":true}],
      "runs":[{"i":1,"s":0,"e":18,"b":true},{"i":1,"s":19,"e":51,"c":"red"},{"i":2,"s":59,"e":62,"c":"blue","b":true}]}}})");
  const PartFormat& part = format.part(12);
  // Guards the hand-counted offsets: the end is exclusive, so 59 to 62 is the three-unit word for
  // blue. If kText changes, this fails before the colour checks mislead.
  ASSERT_EQ(paras[2].mid(59, 3), QStringLiteral("নীল"));

  for (ReaderPaper paper : {ReaderPaper::Day, ReaderPaper::Night}) {
    const BookPalette pal = bookPalette(BookTheme::Classic, paper);
    SheetBookFormattedPage sheet(paras, part, pal, 2);
    const char* name = paper == ReaderPaper::Day ? "book_formatted_page_day" : "book_formatted_page_night";
    testsupport::renderToPng(&sheet, name);
    const QImage img = sheet.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const std::vector<LaidPara> laid = paintPart(nullptr, paras, part, pal, 2);

    // The break: paragraphs 0–2 on page one, 3 at the top of page two, 4 after it.
    EXPECT_EQ(laid[2].page, 0);
    EXPECT_EQ(laid[3].page, 1);
    EXPECT_DOUBLE_EQ(laid[3].box.top(), kMargin);
    EXPECT_EQ(laid[4].page, 1);
    EXPECT_GT(inkCount(img, laid[3].box, pal.paper), 100);

    // Colours only where their runs are.
    const QColor red = pal.colour(BookColour::Red);
    const QColor blue = pal.colour(BookColour::Blue);
    // The tolerance of 24 accepts slightly blended pixels; the count shows that real strokes are
    // coloured, not a stray pixel.
    EXPECT_GT(countNearBookFormattedPage(img, laid[1].box, red, 24), 80);
    EXPECT_EQ(countNearBookFormattedPage(img, laid[0].box, red, 24), 0);
    EXPECT_EQ(countNearBookFormattedPage(img, laid[2].box, red, 24), 0);
    EXPECT_GT(countNearBookFormattedPage(img, laid[2].box, blue, 24), 20);
    EXPECT_EQ(countNearBookFormattedPage(img, laid[1].box, blue, 24), 0);

    // Centred paragraphs have equal room on both sides.
    for (int i : {0, 3}) {
      const QRect ink = inkBoundsBookFormattedPage(img, laid[i].box, pal.paper);
      ASSERT_FALSE(ink.isEmpty());
      // QRect::right() is the last pixel inside, QRectF::right() the edge after it, hence the -1.
      // In a box from 28 to 332, ink from 100 to 259 leaves 72 on both sides.
      EXPECT_NEAR(ink.left() - laid[i].box.left(), laid[i].box.right() - ink.right() - 1, 3) << i;
    }
    // Justified text reaches both edges on its first line.
    const QRect first =
        inkBoundsBookFormattedPage(img, laid[1].box.adjusted(0, 0, 0, -laid[1].box.height() / 2), pal.paper);
    // Paragraph 1 has no align entry and so is justified by default. The bounds come from the
    // upper half of its box, which keeps out the closing line that justification leaves short.
    EXPECT_LE(first.left() - laid[1].box.left(), 3);
    // The limit is 4 rather than 3 because flush ink already gives 1 here: its last pixel is one
    // before the box's right edge.
    EXPECT_LE(laid[1].box.right() - first.right(), 4);
  }
}

TEST(BookFormattedPage, BoldRunsAreHeavier) {
  const QStringList paras{QStringLiteral("আমার সোনার বাংলা, আমি তোমায় ভালোবাসি।")};
  const BookPalette pal = bookPalette(BookTheme::Classic, ReaderPaper::Day);
  PartFormat plain;
  PartFormat bold;
  // Both parts get the same left alignment, so the run added below is the one difference between
  // them.
  bold.setStyle(0, {ParaAlign::Left, false});
  plain.setStyle(0, {ParaAlign::Left, false});
  bold.addRun(0, {0, int(paras[0].size()), true, BookColour::Ink});
  SheetBookFormattedPage a(paras, plain, pal, 1);
  SheetBookFormattedPage b(paras, bold, pal, 1);
  const QImage ia = a.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage ib = b.grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The plain layout's box is used for both images, so the two counts cover the same area.
  const QRectF box = paintPart(nullptr, paras, plain, pal, 1)[0].box;
  // Weight must add over 15 percent: 1000 ink pixels in plain text call for more than 1150 in
  // bold.
  EXPECT_GT(inkCount(ib, box, pal.paper), inkCount(ia, box, pal.paper) * 1.15);
}
