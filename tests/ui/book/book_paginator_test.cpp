// The book paginator: nothing lost or doubled across pages, parts and breaks on new pages, lines
// inside the margins, positions that survive a new size or step; and the painted pages.
#include <QPainter>
#include <QTextLayout>
#include <QWidget>
#include <functional>
#include <tuple>
#include <gtest/gtest.h>

#include "core/book_format.h"
#include "core/ui/paint.h"
#include "pixels.h"
#include "render.h"
#include "widgets/book/book_page_painter.h"
#include "widgets/book/book_paginator.h"
#include "widgets/book/title_page.h"

using testsupport::near;

namespace {

const QString kPartA = QStringLiteral(
    "সন্ধ্যার ম্লান আলো তখন পুরনো বারান্দায় এসে পড়েছে। হাতের চিঠিটার ভাঁজে লুকিয়ে আছে বহু বছরের না বলা "
    "গল্প, যে গল্প এতদিন কেউ শোনেনি।\r\n"
    "\r\n"
    "দিদিমা বললেন, ‘ঝড় আসছে, জানলাগুলো বন্ধ করে দে।’ আকাশে তখন নীল আর ধূসর মেঘের খেলা, দূরে কোথাও বাজ "
    "পড়ার শব্দ। উঠোনের আমগাছটা দুলছে, পাতার ফাঁকে ফাঁকে ঝিলিক দিচ্ছে বিদ্যুৎ।\r\n"
    "দ্বিতীয় অধ্যায়\r\n"
    "পরদিন সকালে উঠোনে কৃষ্ণচূড়ার পাপড়ি ছড়িয়ে ছিল। স্কুলের পথে নদীর ঘাটে দাঁড়িয়ে রাবেয়া দেখল, মাঝি "
    "নৌকা ভাসাচ্ছে স্রোতের উল্টো দিকে।\n");

QString longParagraph() {
  QString out;
  for (int i = 0; i < 9; ++i)
    out += QStringLiteral(
        "স্টেশনের প্ল্যাটফর্মে কুয়াশা জমে আছে। চায়ের দোকানি কেটলিতে ফুঁ দিতে দিতে বলল, শেষ ট্রেনটা আজ "
        "দেরিতে আসবে। লোকটা চামড়ার ব্যাগটা আরও শক্ত করে আঁকড়ে ধরল, যেন তার ভেতরেই লুকিয়ে আছে সব প্রশ্নের "
        "উত্তর। ");
  return out.trimmed();
}

const QString kPartC = QStringLiteral(
    "\n\n   রাত এগারোটা পঞ্চাশ। কমলাপুরের তিন নম্বর প্ল্যাটফর্মে শেষ ট্রেনটা হুইসেল দিল।\n"
    "  \n"
    "জানালার পাশে বসা লোকটার হাতে একটা পুরোনো চামড়ার ব্যাগ।\r\n"
    "ভৈরব স্টেশনে পৌঁছে দেখা গেল আসনটা খালি।");

// Part 11: paragraph 0 opens bold, 1 has a red clause, 2 is a centred heading that starts a page.
const char* const kFormat = R"({"v":1,"theme":"rose","parts":{"11":{
    "paras":[{"i":2,"align":"center","break":true}],
    "runs":[{"i":0,"s":0,"e":8,"b":true},{"i":1,"s":0,"e":13,"c":"red"}]}}})";

std::vector<BookPart> fixtureParts() {
  return {{QStringLiteral("11"), QStringLiteral("পর্ব ১: সন্ধ্যার চিঠি"), kPartA},
          {QStringLiteral("12"), QStringLiteral("পর্ব ২"), longParagraph()},
          {QStringLiteral("13"), QStringLiteral("পর্ব ৩: শেষ ট্রেন"), kPartC}};
}

const QString kTitleBookPaginator = QStringLiteral("সন্ধ্যার চিঠি");
const QString kAuthorBookPaginator = QStringLiteral("অনন্যা রায়চৌধুরী");

void loadFixture(BookPaginator& book, ReaderSettings settings, QSizeF size) {
  book.setPageSize(size);
  book.setSettings(settings);
  book.setBook(fixtureParts(), kTitleBookPaginator, kAuthorBookPaginator, BookFormat::fromText(kFormat));
  book.layOutAll();
}

// Each part's paragraphs put together from the lines of every page, in page order.
std::vector<QStringList> collectParagraphs(const BookPaginator& book) {
  std::vector<QStringList> out(book.parts().size());
  for (int i = 0; i < book.pageCount(); ++i) {
    for (const BookLine& l : book.lines(i)) {
      if (l.para < 0) continue;
      QStringList& paras = out[l.part];
      while (paras.size() <= l.para) paras.append(QString());
      paras[l.para] += book.lineText(l);
    }
  }
  return out;
}

int firstTextLineOf(const BookPaginator& book, int page) {
  const auto lines = book.lines(page);
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].para >= 0) return int(i);
  return -1;
}

}  // namespace

TEST(BookPaginator, EveryStepAndSizeKeepsTheTextWholeAndInsideTheMargins) {
  const QSizeF sizes[] = {{360, 540}, {620, 820}};
  for (int font = 0; font < 7; ++font) {
    for (int lineStep = 0; lineStep < 3; ++lineStep) {
      for (const QSizeF size : sizes) {
        SCOPED_TRACE(testing::Message()
                     << "font " << font << " line " << lineStep << " page " << size.width());
        BookPaginator book;
        loadFixture(book, {font, lineStep}, size);
        ASSERT_GE(book.pageCount(), 4);
        EXPECT_EQ(book.page(0).part, -1);
        EXPECT_TRUE(book.lines(0).empty());

        // Nothing lost, nothing twice.
        const std::vector<QStringList> got = collectParagraphs(book);
        for (size_t p = 0; p < book.parts().size(); ++p)
          EXPECT_EQ(got[p], bookParagraphs(book.parts()[p].content)) << "part " << p;

        const double bottom = size.height() - kBookPageStyle.marginY;
        int seenPart = -1;
        int breakPage = -1;
        for (int i = 1; i < book.pageCount(); ++i) {
          const BookPage& page = book.page(i);
          const auto lines = book.lines(i);
          ASSERT_FALSE(lines.empty()) << "page " << i;
          // Parts in order, each from a new page that opens with its heading.
          EXPECT_EQ(page.opensPart, page.part != seenPart) << "page " << i;
          if (page.opensPart) {
            EXPECT_EQ(page.part, seenPart + 1);
            EXPECT_EQ(lines[0].para, -1);
            EXPECT_EQ(lines[0].line, 0);
          }
          seenPart = page.part;
          QString heading;
          for (const BookLine& l : lines) {
            EXPECT_EQ(l.part, page.part);
            EXPECT_GE(l.top, kBookPageStyle.marginY - 0.01);
            EXPECT_LE(l.top + l.height, bottom + 0.01) << "page " << i;
            if (l.para < 0) heading += book.lineText(l);
            if (l.part == 0 && l.para == 2 && l.line == 0) breakPage = i;
          }
          if (page.opensPart) {
            EXPECT_EQ(heading, book.parts()[page.part].label);
          }
          EXPECT_LE(page.first.offset, page.last.offset);
          EXPECT_EQ(page.first.partId, book.parts()[page.part].id);
        }
        EXPECT_EQ(seenPart, 2);
        // The break starts its page.
        ASSERT_GT(breakPage, 0);
        EXPECT_EQ(book.lines(breakPage)[0].para, 2);
        EXPECT_EQ(book.page(breakPage).first.offset, kPartA.indexOf(QStringLiteral("দ্বিতীয়")));
      }
    }
  }
}

TEST(BookPaginator, DegenerateBooksStillLayOut) {
  // A page smaller than its margins at the largest step: one line a page, and it ends.
  {
    BookPaginator book;
    loadFixture(book, {6, 2}, {60, 40});
    ASSERT_GT(book.pageCount(), 20);
    for (int i = 1; i < book.pageCount(); ++i) EXPECT_EQ(book.lines(i).size(), 1u) << "page " << i;
    const std::vector<QStringList> got = collectParagraphs(book);
    for (size_t p = 0; p < book.parts().size(); ++p)
      EXPECT_EQ(got[p], bookParagraphs(book.parts()[p].content));
    // Its pages paint inside their own rectangle, even with the text column outside it.
    QImage img(200, 40, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    for (int i : {0, 1, 2, book.pageCount() - 1, book.pageCount()})
      paintBookPage(p, book, i, ReaderPaper::Day);
    p.end();
    EXPECT_TRUE(near(img.pixel(100, 20), Qt::black, 0));
    EXPECT_TRUE(near(img.pixel(30, 20), Qt::white, 0));
  }
  // No parts: the title page alone, which every position finds.
  {
    BookPaginator book;
    book.setBook({}, kTitleBookPaginator, kAuthorBookPaginator, {});
    EXPECT_EQ(book.pageCount(), 1);
    EXPECT_EQ(book.page(0).part, -1);
    EXPECT_EQ(book.pageFor({QStringLiteral("11"), 3}), 0);
  }
  // Parts without text get their heading page; a blank label gives an empty page.
  {
    BookPaginator book;
    book.setBook({{QStringLiteral("7"), QStringLiteral("পর্ব ১"), QString()},
                  {QStringLiteral("8"), QStringLiteral("পর্ব ২"), QStringLiteral("\n  \r\n")},
                  {QStringLiteral("9"), QStringLiteral(" "), QString()}},
                 kTitleBookPaginator, kAuthorBookPaginator, {});
    book.layOutAll();
    ASSERT_EQ(book.pageCount(), 4);
    for (int i = 1; i <= 2; ++i) {
      EXPECT_TRUE(book.page(i).opensPart);
      ASSERT_FALSE(book.lines(i).empty());
      for (const BookLine& l : book.lines(i)) EXPECT_EQ(l.para, -1);
    }
    EXPECT_TRUE(book.lines(3).empty());
    EXPECT_EQ(book.pageFor({QStringLiteral("8"), 40}), 2);
    EXPECT_EQ(book.pageFor({QStringLiteral("9"), 0}), 3);
  }
  // A format gone stale (indexes and runs past the text) lays the text out unchanged.
  {
    BookPaginator book;
    book.setBook({{QStringLiteral("5"), QStringLiteral("পর্ব ১"), QStringLiteral("ছোট লেখা।\nআরেকটি।")}},
                 kTitleBookPaginator, kAuthorBookPaginator, BookFormat::fromText(R"({"parts":{"5":{
                     "paras":[{"i":1,"break":true,"align":"right"},{"i":9,"break":true}],
                     "runs":[{"i":0,"s":2,"e":400,"c":"blue","b":true},{"i":1,"s":50,"e":90,"c":"red"},
                             {"i":7,"s":0,"e":3,"b":true}]}}})"));
    book.layOutAll();
    EXPECT_EQ(collectParagraphs(book)[0], bookParagraphs(book.parts()[0].content));
    ASSERT_EQ(book.pageCount(), 3);  // title, heading with the first paragraph, the break
    ASSERT_EQ(book.colourRuns(0, 0).size(), 1u);
    EXPECT_EQ(book.colourRuns(0, 0)[0].end, 9);  // the paragraph's length
    EXPECT_TRUE(book.colourRuns(0, 1).empty());
  }
}

TEST(BookPaginator, PositionsFindTheirPageAfterANewSizeOrStep) {
  BookPaginator book;
  loadFixture(book, {}, {400, 600});
  // Every text page is found by its own first and last character.
  for (int i = 1; i < book.pageCount(); ++i) {
    if (firstTextLineOf(book, i) < 0) continue;
    EXPECT_EQ(book.pageFor(book.page(i).first), i);
    EXPECT_EQ(book.pageFor(book.page(i).last), i);
  }
  // Clamped inside the part; an unknown part is the first part.
  const int partB = book.pageFor({QStringLiteral("12"), 0});
  EXPECT_TRUE(book.page(partB).opensPart);
  EXPECT_EQ(book.pageFor({QStringLiteral("12"), -40}), partB);
  EXPECT_EQ(book.page(book.pageFor({QStringLiteral("12"), 1 << 30})).part, 1);
  EXPECT_EQ(book.page(book.pageFor({QStringLiteral("12"), 1 << 30}) + 1).part, 2);
  EXPECT_EQ(book.pageFor({QStringLiteral("99"), 5}), 1);
  // A position between paragraphs belongs to the page of the text before it.
  const int gap = kPartC.indexOf(QStringLiteral("  \n"));
  EXPECT_EQ(book.pageFor({QStringLiteral("13"), gap}), book.pageFor({QStringLiteral("13"), gap - 2}));

  const auto holds = [&](int page, const BookPosition& pos) {
    const BookPage& p = book.page(page);
    return p.first.partId == pos.partId && p.first.offset <= pos.offset && pos.offset <= p.last.offset;
  };
  for (int old : {book.pageFor({QStringLiteral("12"), 1500}), book.pageFor({QStringLiteral("13"), 120})}) {
    const BookPosition pos = book.page(old).first;
    SCOPED_TRACE(pos.offset);
    // The part holding the position alone is laid out at once, and holds it.
    const auto relaid = [&] {
      book.setFocus(pos);
      book.layOutFirst();
      EXPECT_FALSE(book.complete());
      return book.pageFor(pos);
    };
    book.setPageSize({520, 700});
    EXPECT_TRUE(holds(relaid(), pos));
    book.setSettings({6, 2});
    EXPECT_TRUE(holds(relaid(), pos));
    book.setSettings({0, 0});
    EXPECT_TRUE(holds(relaid(), pos));
    book.setPageSize({400, 600});
    book.setSettings({});
    book.layOutAll();
    EXPECT_EQ(book.page(old).first, pos);  // back where it was
  }
}

TEST(BookPaginator, ANewSizeOrStepLaysOutLikeAFreshBook) {
  // One paginator moved through sizes and steps ends where a fresh one starts.
  const auto pagesOf = [](const BookPaginator& book) {
    std::vector<std::vector<std::pair<QString, double>>> out;
    for (int i = 0; i < book.pageCount(); ++i) {
      out.emplace_back();
      for (const BookLine& l : book.lines(i)) out.back().emplace_back(book.lineText(l), l.top);
    }
    return out;
  };
  BookPaginator moved;
  loadFixture(moved, {}, {400, 600});
  const QTextLayout* kept = moved.layoutOf(moved.lines(2)[0]);
  const size_t linesBefore = moved.lines(4).size();
  moved.setSettings({BookPageStyle::kDefaultFontStep, 2});
  moved.layOutAll();
  EXPECT_EQ(moved.layoutOf(moved.lines(2)[0]), kept);  // the same lines, placed anew
  EXPECT_LT(moved.lines(4).size(), linesBefore);
  moved.setPageSize({400, 900});
  moved.setPageSize({520, 900});
  moved.setSettings({6, 0});
  for (const auto& [settings, size] :
       {std::pair{ReaderSettings{6, 0}, QSizeF(520, 900)}, std::pair{ReaderSettings{1, 2}, QSizeF(520, 900)},
        std::pair{ReaderSettings{1, 2}, QSizeF(330, 480)}}) {
    moved.setSettings(settings);
    moved.setPageSize(size);
    moved.layOutAll();
    BookPaginator fresh;
    loadFixture(fresh, settings, size);
    EXPECT_EQ(pagesOf(moved), pagesOf(fresh));
  }
}

namespace {

// What a page shows: its part, where it starts and ends, and every line's text and place.
struct ShownPage {
  int part;
  bool opensPart;
  BookPosition first;
  BookPosition last;
  std::vector<std::tuple<int, QString, double, double>> lines;
  bool operator==(const ShownPage&) const = default;
};

ShownPage shownPage(const BookPaginator& book, int index) {
  const BookPage& p = book.page(index);
  ShownPage out{p.part, p.opensPart, p.first, p.last, {}};
  for (const BookLine& l : book.lines(index))
    out.lines.emplace_back(l.para, book.lineText(l), l.top, l.baseline);
  return out;
}

// Slices of one paragraph each until the book is laid out; at every moment each laid-out page is
// the whole layout's page, every part is laid out whole or not at all, and positions find their
// page on what is laid out.
void expectSlicesMatch(BookPaginator& book, const BookPaginator& whole) {
  const int parts = int(whole.parts().size());
  int moments = 0;
  for (bool more = true; more; ++moments) {
    ASSERT_LT(moments, 400) << "the layout never ends";
    SCOPED_TRACE(testing::Message() << "moment " << moments);
    int lo = 0;
    while (lo < parts && book.firstPageOfPart(lo) < 0) ++lo;
    ASSERT_LT(lo, parts) << "nothing shown";
    const int shift = whole.firstPageOfPart(lo) - book.firstPageOfPart(lo);
    EXPECT_EQ(shift == 0, lo == 0);
    for (int i = 0; i < book.pageCount(); ++i) {
      EXPECT_EQ(shownPage(book, i), shownPage(whole, i + shift)) << "page " << i;
      for (const BookLine& l : book.lines(i)) {
        const QFont want = l.para < 0 ? whole.headingFont() : whole.textFont();
        EXPECT_EQ(book.layoutOf(l)->font().pixelSize(), want.pixelSize());
      }
      if (firstTextLineOf(book, i) >= 0) {
        EXPECT_EQ(book.pageFor(book.page(i).first), i);
      }
    }
    for (int p = 0; p < parts; ++p) {
      const BookPosition start{whole.parts()[size_t(p)].id, 0};
      if (book.firstPageOfPart(p) < 0) {
        EXPECT_EQ(book.pageFor(start), -1) << "part " << p;
        EXPECT_EQ(book.pagesInPart(p), 0);
      } else {
        EXPECT_EQ(book.pagesInPart(p), whole.pagesInPart(p)) << "part " << p;
      }
    }
    EXPECT_EQ(book.complete(), book.pageCount() == whole.pageCount());
    more = book.layOutSome(0);
  }
  EXPECT_TRUE(book.complete());
  EXPECT_GT(moments, parts);  // parts were laid out over several slices
  ASSERT_EQ(book.pageCount(), whole.pageCount());
  for (int i = 0; i < book.pageCount(); ++i) EXPECT_EQ(shownPage(book, i), shownPage(whole, i)) << i;
}

}  // namespace

TEST(BookPaginator, SlicedLayoutFromAnyPartGivesTheWholeLayoutsPages) {
  const QSizeF size(400, 600);
  for (int font : {0, 3, 6}) {
    for (int lineStep = 0; lineStep < 3; ++lineStep) {
      BookPaginator whole;
      loadFixture(whole, {font, lineStep}, size);
      for (int focus = 0; focus < 3; ++focus) {
        SCOPED_TRACE(testing::Message() << "font " << font << " line " << lineStep << " focus " << focus);
        BookPaginator book;
        book.setPageSize(size);
        book.setSettings({font, lineStep});
        book.setBook(fixtureParts(), kTitleBookPaginator, kAuthorBookPaginator,
                     BookFormat::fromText(kFormat));
        EXPECT_EQ(book.pageCount(), 0);  // nothing before the first layout
        const BookPosition held{book.parts()[size_t(focus)].id,
                                int(book.parts()[size_t(focus)].content.size()) - 5};
        book.setFocus(held);
        book.layOutFirst();
        // The held part alone, with the page holding the place.
        EXPECT_FALSE(book.complete());
        EXPECT_EQ(book.pageCount(), whole.pagesInPart(focus) + (focus == 0 ? 1 : 0));
        EXPECT_EQ(shownPage(book, book.pageFor(held)), shownPage(whole, whole.pageFor(held)));
        expectSlicesMatch(book, whole);
      }
    }
  }
}

TEST(BookPaginator, AChangeDuringTheSlicesStartsAgainFromTheHeldPart) {
  const QSizeF size(400, 600);
  const struct {
    const char* what;
    ReaderSettings settings;
    QSizeF size;
  } changes[] = {
      {"font step", {6, 1}, size},
      {"line step", {3, 2}, size},
      {"width", {3, 1}, {330, 600}},
      {"height", {3, 1}, {400, 480}},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    BookPosition held;
    {
      BookPaginator whole;
      loadFixture(whole, {3, 1}, size);
      held = whole.page(whole.pageFor({QStringLiteral("13"), 60})).first;
    }
    // Opened at the last part, stopped with the part before it done and the first one begun.
    BookPaginator book;
    book.setPageSize(size);
    book.setSettings({3, 1});
    book.setBook(fixtureParts(), kTitleBookPaginator, kAuthorBookPaginator, BookFormat::fromText(kFormat));
    book.setFocus(held);
    book.layOutFirst();
    const QTextLayout* keptLine = book.layoutOf(book.lines(book.pageFor(held))[0]);
    ASSERT_TRUE(book.layOutSome(0));
    ASSERT_TRUE(book.layOutSome(0));
    ASSERT_GE(book.firstPageOfPart(1), 0);
    ASSERT_EQ(book.firstPageOfPart(0), -1);

    book.setSettings(c.settings);
    book.setPageSize(c.size);
    // Nothing of the old layout is shown; the held part comes first and holds the place.
    EXPECT_EQ(book.pageCount(), 0);
    book.setFocus(held);
    book.layOutFirst();
    const BookPage& shown = book.page(book.pageFor(held));
    EXPECT_EQ(shown.first.partId, held.partId);
    EXPECT_LE(shown.first.offset, held.offset);
    EXPECT_GE(shown.last.offset, held.offset);
    // Only a new font makes the layouts anew; the rest keep them (a new width breaks them again).
    const bool kept = book.layoutOf(book.lines(book.pageFor(held))[0]) == keptLine;
    EXPECT_EQ(kept, c.settings.fontStep == 3);
    BookPaginator whole;
    loadFixture(whole, c.settings, c.size);
    expectSlicesMatch(book, whole);
  }
}

namespace {

// Three pages of a book side by side, each painted by the page painter.
class PagesSheet : public QWidget {
 public:
  PagesSheet(const BookPaginator& book, std::vector<int> pages, ReaderPaper paper)
      : book_(book), pages_(std::move(pages)), paper_(paper) {
    const QSize page = book.pageSize().toSize();
    setFixedSize(int(pages_.size()) * (page.width() + kGap), page.height());
  }
  static constexpr int kGap = 12;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::gray);
    for (size_t i = 0; i < pages_.size(); ++i) {
      p.save();
      p.translate(int(i) * (book_.pageSize().width() + kGap), 0);
      paintBookPage(p, book_, pages_[i], paper_);
      p.restore();
    }
  }

 private:
  const BookPaginator& book_;
  std::vector<int> pages_;
  ReaderPaper paper_;
};

bool closeBookPaginator(QRgb got, const QColor& want, int tol) {
  return std::abs(qRed(got) - want.red()) <= tol && std::abs(qGreen(got) - want.green()) <= tol &&
         std::abs(qBlue(got) - want.blue()) <= tol;
}

int countNearBookPaginator(const QImage& img, const QRectF& box, const QColor& want, int tol) {
  int n = 0;
  const QRect r = box.toAlignedRect().intersected(img.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (closeBookPaginator(img.pixel(x, y), want, tol)) ++n;
  return n;
}

QRect inkBoundsBookPaginator(const QImage& img, const QRectF& box, const QColor& paper) {
  QRect out;
  const QRect r = box.toAlignedRect().intersected(img.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (!closeBookPaginator(img.pixel(x, y), paper, 60)) out |= QRect(x, y, 1, 1);
  return out;
}

}  // namespace

TEST(BookPagePainter, TitleOpeningAndMiddlePagesOnEveryPaper) {
  BookPaginator book;
  const QSizeF size(400, 600);
  loadFixture(book, {}, size);
  const int opening = 1;
  // A page inside the long paragraph of part two, neither its first nor its last.
  const int middle = book.pageFor({QStringLiteral("12"), 0}) + 1;
  ASSERT_EQ(book.page(middle).part, 1);
  ASSERT_EQ(book.page(middle + 1).part, 1);
  const QRectF col = book.column();
  const double pageStep = size.width() + PagesSheet::kGap;
  const char* const names[] = {"day", "sepia", "night"};

  for (ReaderPaper paper : {ReaderPaper::Day, ReaderPaper::Sepia, ReaderPaper::Night}) {
    const char* name = names[int(paper)];
    SCOPED_TRACE(name);
    const BookPalette pal = bookPalette(BookTheme::Rose, paper);
    PagesSheet sheet(book, {0, opening, middle}, paper);
    testsupport::renderToPng(&sheet, QStringLiteral("book_pages_%1").arg(QLatin1String(name)));
    const QImage img = sheet.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto at = [&](int page, QPointF p) { return img.pixel(int(page * pageStep + p.x()), int(p.y())); };
    const auto box = [&](int page, QRectF r) { return r.translated(page * pageStep, 0); };

    // Title page: the format's design on the paper.
    EXPECT_TRUE(near(at(0, {4, 4}), pal.paper, 2));
    const TitlePageLayout title = titlePageLayout(QRectF(QPointF(), size), TitleDesign::Rule,
                                                  kTitleBookPaginator, kAuthorBookPaginator);
    EXPECT_GT(countNearBookPaginator(img, box(0, title.title), pal.heading, 40), 60);

    // Opening page: the heading in the theme's colour, its rule in the accent, no header above.
    const auto open = book.lines(opening);
    ASSERT_EQ(open[0].para, -1);
    EXPECT_GT(countNearBookPaginator(
                  img, box(1, QRectF(col.left(), open[0].top, col.width(), open[0].height)), pal.heading, 40),
              60);
    const BookLine& ruled =
        *std::find_if(open.begin(), open.end(), [](const BookLine& l) { return l.ruleBelow; });
    EXPECT_TRUE(near(at(1, {col.center().x(), std::round(ruled.top + ruled.height) - 1}), pal.accent, 4));
    EXPECT_TRUE(
        inkBoundsBookPaginator(img, box(1, QRectF(0, 0, size.width(), kBookPageStyle.marginY)), pal.paper)
            .isEmpty());
    // The red clause stays inside the line that holds it; the rest of the page has no red.
    const QColor red = pal.colour(BookColour::Red);
    const BookLine& redLine =
        *std::find_if(open.begin(), open.end(), [](const BookLine& l) { return l.para == 1 && l.line == 0; });
    const QRectF redBox(col.left(), redLine.top, col.width(), redLine.height);
    const int redIn = countNearBookPaginator(img, box(1, redBox), red, 30);
    EXPECT_GT(redIn, 40);
    EXPECT_EQ(countNearBookPaginator(img, box(1, QRectF(QPointF(), size)), red, 30), redIn);

    // Middle page: muted header and footer, progress line, justified lines flush on both sides.
    const QRect header =
        inkBoundsBookPaginator(img, box(2, QRectF(0, 0, size.width(), kBookPageStyle.marginY)), pal.paper);
    EXPECT_FALSE(header.isEmpty());
    const QRectF footBand(0, size.height() - kBookPageStyle.marginY, size.width(),
                          kBookPageStyle.marginY - 3);
    EXPECT_FALSE(inkBoundsBookPaginator(img, box(2, footBand), pal.paper).isEmpty());
    const double share = double(middle + 1) / book.pageCount();
    EXPECT_TRUE(near(at(2, {size.width() * share - 3, size.height() - 1}), pal.accent, 4));
    EXPECT_TRUE(near(at(2, {size.width() * share + 3, size.height() - 1}),
                     testsupport::over(withAlphaPct(pal.ink, 12), pal.paper), 4));
    const auto lines = book.lines(middle);
    for (const BookLine& l : lines) {
      const QRect ink = inkBoundsBookPaginator(
          img, box(2, QRectF(col.left() - 4, l.top, col.width() + 8, l.height)), pal.paper);
      ASSERT_FALSE(ink.isEmpty());
      EXPECT_LE(std::abs(ink.left() - box(2, col).left()), 3) << l.line;
      EXPECT_LE(std::abs(box(2, col).right() - ink.right() - 1), 4) << l.line;
    }
    // Nothing of the text reaches the bottom margin; the footer stands clear below it.
    const double lastBottom = lines.back().top + lines.back().height;
    EXPECT_TRUE(
        inkBoundsBookPaginator(img,
                               box(2, QRectF(0, lastBottom, size.width(),
                                             size.height() - kBookPageStyle.marginY - lastBottom + 4)),
                               pal.paper)
            .isEmpty());
  }
}

TEST(BookPagePainter, FooterCountsInBengaliDigits) {
  EXPECT_EQ(bookPageFooter(0, 1), QStringLiteral("পৃষ্ঠা ১ / ১"));
  EXPECT_EQ(bookPageFooter(11, 240), QStringLiteral("পৃষ্ঠা ১২ / ২৪০"));
  EXPECT_EQ(bookPartPageFooter(1, 12), QStringLiteral("পর্ব ২ · পৃষ্ঠা ১৩"));
}

TEST(BookPaginator, APointOnAPageFindsItsPlaceInThePartsText) {
  BookPaginator book;
  const QSizeF size(400, 600);
  loadFixture(book, {}, size);
  const QRectF col = book.column();
  EXPECT_EQ(book.hitTest(0, QPointF(200, 300)).part, -1);  // the title page has no text
  EXPECT_EQ(book.pageSpan(0), (std::pair<int, int>{0, 0}));
  const int middle = book.pageFor({QStringLiteral("12"), 0}) + 1;
  for (int page : {1, middle}) {
    SCOPED_TRACE(page);
    const auto [first, end] = book.pageSpan(page);
    EXPECT_EQ(first, book.page(page).first.offset);
    EXPECT_EQ(end, book.page(page).last.offset + 1);
    for (const BookLine& l : book.lines(page)) {
      if (l.para < 0) continue;
      const QTextLine tl = book.layoutOf(l)->lineAt(l.line);
      const int paraStart = book.paragraphStart(l.part, l.para);
      EXPECT_EQ(book.paragraphText(l.part, l.para).mid(tl.textStart(), tl.textLength()), book.lineText(l));
      const double y = l.top + book.linePitch() / 2;
      // Every few characters, short of the line's last one (a justified line's closing blank
      // stands on the column's edge).
      for (int pos = tl.textStart(); pos < tl.textStart() + tl.textLength() - 1; pos += 5) {
        if (!book.layoutOf(l)->isValidCursorPosition(pos)) continue;
        const double x = col.left() + tl.cursorToX(pos);
        const BookHit between = book.hitTest(page, QPointF(x + 0.4, y));
        EXPECT_EQ(between.part, l.part);
        EXPECT_EQ(between.para, l.para);
        EXPECT_EQ(between.offset, paraStart + pos);
        EXPECT_TRUE(between.onText);
      }
      // Beside the line in the margin: its first character, not on the text.
      const BookHit margin = book.hitTest(page, QPointF(4, y));
      EXPECT_EQ(margin.offset, paraStart + tl.textStart());
      EXPECT_FALSE(margin.onText);
    }
    // Above the text the page's first character, below it the page's end.
    EXPECT_EQ(book.hitTest(page, QPointF(size.width() / 2, 2)).offset, first);
    EXPECT_EQ(book.hitTest(page, QPointF(size.width() / 2, size.height() - 3)).offset, end);
    EXPECT_FALSE(book.hitTest(page, QPointF(size.width() / 2, size.height() - 3)).onText);
  }
}

TEST(BookPagePainter, MarksLieUnderTheTextOnEveryLineTheyTouch) {
  BookPaginator book;
  const QSizeF size(400, 600);
  loadFixture(book, {}, size);
  const int middle = book.pageFor({QStringLiteral("12"), 0}) + 1;
  const auto lines = book.lines(middle);
  ASSERT_GE(lines.size(), 5u);
  const auto offsetIn = [&](const BookLine& l, double share) {
    const QTextLine tl = book.layoutOf(l)->lineAt(l.line);
    return book.paragraphStart(l.part, l.para) + tl.textStart() + int(tl.textLength() * share);
  };
  // From the middle of the second line to the middle of the fourth.
  const int a = offsetIn(lines[1], 0.5);
  const int b = offsetIn(lines[3], 0.5);
  const std::vector<QRectF> boxes = bookMarkBoxes(book, middle, a, b);
  ASSERT_EQ(boxes.size(), 3u);
  const QRectF col = book.column();
  EXPECT_GT(boxes[0].left(), col.left() + col.width() / 4);
  EXPECT_NEAR(boxes[1].left(), col.left(), 1);
  EXPECT_NEAR(boxes[1].right(), col.right(), 2);
  EXPECT_LT(boxes[2].right(), col.right() - col.width() / 4);
  for (const QRectF& r : boxes) EXPECT_LE(r.height(), book.linePitch());
  EXPECT_TRUE(bookMarkBoxes(book, middle, b, a).empty());

  for (ReaderPaper paper : {ReaderPaper::Day, ReaderPaper::Night}) {
    SCOPED_TRACE(int(paper));
    const BookPalette pal = bookPalette(BookTheme::Rose, paper);
    const QColor wash = withAlphaPct(QColor::fromRgba(0xFF6BB8FF), 45);
    const QColor top = QColor::fromRgba(0xFFFF8FB8);
    // A later mark lies over an earlier one: its last word in the second colour, opaque.
    const int lastWord = offsetIn(lines[3], 0.35);
    const BookMark marks[] = {{a, b, wash}, {lastWord, b, top}};
    QImage img(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    {
      QPainter p(&img);
      paintBookPage(p, book, middle, paper, marks);
    }
    img = img.convertToFormat(QImage::Format_RGB32);
    const QColor blend = testsupport::over(wash, pal.paper);
    const auto inside = [](const QRectF& r) { return r.adjusted(2, 2, -2, -2); };
    const QRectF washed(boxes[1].left(), boxes[1].top(), boxes[1].width() / 2, boxes[1].height());
    EXPECT_GT(countNearBookPaginator(img, inside(washed), blend, 6),
              int(washed.width() * washed.height() / 4));
    const QRectF covered = bookMarkBoxes(book, middle, lastWord, b).front();
    EXPECT_GT(countNearBookPaginator(img, inside(covered), top, 6),
              int(covered.width() * covered.height() / 4));
    EXPECT_EQ(countNearBookPaginator(img, inside(covered), blend, 6), 0);
    // Before the mark on its first line, and the line after it: paper, no colour.
    const QRectF before(col.left(), boxes[0].top(), boxes[0].left() - col.left() - 2, boxes[0].height());
    const QRectF after = bookMarkBoxes(book, middle, offsetIn(lines[4], 0), offsetIn(lines[4], 0.9)).front();
    for (const QRectF& r : {before, after}) {
      EXPECT_EQ(countNearBookPaginator(img, inside(r), blend, 6), 0);
      EXPECT_GT(countNearBookPaginator(img, inside(r), pal.paper, 2), 0);
    }
  }
}
