// Hand-run timing of the book paginator and page painter (not a test): books of 300 000 and 30 000
// characters of Bengali prose opened at a place in their middle, the text size set to the largest
// step, the page widened and the line step changed; each time the first page painted, the longest
// slice of the layout after it and the time until the page count is known; then page turns.
//   bench_book_paginator [book.json|book.txt]
// A JSON file gives the "content" of its "episodes" (or of "parts"); a text file is taken whole.
// Without one, the sample service's episodes are used, with a few paragraphs of our own.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "core/json.h"
#include "core/ui/fonts.h"
#include "screens/reader/episode_reader_screen.h"
#include "widgets/book/book_page_painter.h"
#include "widgets/book/book_paginator.h"

namespace {

const char* const kOwnProse[] = {
    "সন্ধ্যার ম্লান আলো তখন পুরনো বারান্দায় এসে পড়েছে। হাতের চিঠিটার ভাঁজে লুকিয়ে আছে বহু বছরের না বলা "
    "গল্প, যে গল্প এতদিন কেউ শোনেনি। দিদিমা বললেন, ‘ঝড় আসছে, জানলাগুলো বন্ধ করে দে।’ আকাশে তখন নীল আর "
    "ধূসর মেঘের খেলা, দূরে কোথাও বাজ পড়ার শব্দ।",
    "পরদিন সকালে উঠোনে কৃষ্ণচূড়ার পাপড়ি ছড়িয়ে ছিল। স্কুলের পথে নদীর ঘাটে দাঁড়িয়ে রাবেয়া দেখল, মাঝি "
    "নৌকা ভাসাচ্ছে স্রোতের উল্টো দিকে। বুকের ভেতর একটা অদ্ভুত সাহস জেগে উঠল — আজ সে প্রধান শিক্ষকের "
    "সঙ্গে কথা বলবেই, যা হয় হোক।",
    "স্টেশনের প্ল্যাটফর্মে কুয়াশা জমে আছে। চায়ের দোকানি কেটলিতে ফুঁ দিতে দিতে বলল, শেষ ট্রেনটা আজ "
    "দেরিতে আসবে। লোকটা চামড়ার ব্যাগটা আরও শক্ত করে আঁকড়ে ধরল, যেন তার ভেতরেই লুকিয়ে আছে সব প্রশ্নের "
    "উত্তর, সব হারানো দিনের হিসাব।",
};

QStringList proseFrom(const QString& path) {
  QStringList paras;
  QFile f(path);
  if (!path.isEmpty() && f.open(QIODevice::ReadOnly)) {
    const QByteArray bytes = f.readAll();
    if (path.endsWith(QStringLiteral(".json"))) {
      if (const auto doc = json::parse(bytes)) {
        for (const char* key : {"episodes", "parts"})
          for (const Json& e : asList(json::at(*doc, key)))
            paras += bookParagraphs(asText(json::at(e, "content")));
      }
    } else {
      paras += bookParagraphs(QString::fromUtf8(bytes));
    }
  }
  return paras;
}

std::vector<BookPart> buildBook(const QStringList& prose, int total, int perPart) {
  std::vector<BookPart> parts;
  int used = 0;
  int next = 0;
  while (used < total) {
    BookPart part;
    part.id = QString::number(1000 + parts.size());
    part.label = QStringLiteral("পর্ব ") + QString::number(parts.size() + 1);
    while (part.content.size() < perPart && used + part.content.size() < total) {
      // Two paragraphs of the source make one of the book: books run to longer paragraphs.
      part.content += prose[next % prose.size()] + u' ' + prose[(next + 1) % prose.size()] + u'\n';
      next += 2;
    }
    used += int(part.content.size());
    parts.push_back(std::move(part));
  }
  return parts;
}

// Processor time of this thread, in ms: the machine may be shared, and waiting for a core is not
// the paginator's cost.
double cpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Timing {
  double wall = 1e9;
  double cpu = 1e9;
};

// The best of a few runs, by wall clock and by processor time.
template <typename F>
Timing bestOf(int runs, F&& f) {
  Timing best;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    const double c0 = cpuMs();
    f();
    best.cpu = std::min(best.cpu, cpuMs() - c0);
    best.wall = std::min(best.wall, t.nsecsElapsed() / 1e6);
  }
  return best;
}

// Resident memory of the process in MB.
double residentMb() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
  return 0;
}

void report(const char* what, Timing t, double per = 1) {
  std::printf("%-44s %8.2f ms cpu  %8.2f ms wall\n", what, t.cpu / per, t.wall / per);
}

// One change of the reader seen through the progressive layout: the first page painted, the
// longest slice after it and the time until the page count is known.
struct Progress {
  Timing firstPage;
  Timing longestSlice{0, 0};
  Timing toCount;
  int slices = 0;
};

void keepBest(Timing& best, Timing t) {
  best.wall = std::min(best.wall, t.wall);
  best.cpu = std::min(best.cpu, t.cpu);
}

void keepWorst(Timing& worst, Timing t) {
  worst.wall = std::max(worst.wall, t.wall);
  worst.cpu = std::max(worst.cpu, t.cpu);
}

// Runs `change` (which leaves the paginator with nothing laid out) `runs` times: the first page at
// the focus painted, then slices of the reader's size until the book is laid out. Best first page
// and count, worst slice.
template <typename F>
Progress progressive(int runs, BookPaginator& book, const BookPosition& focus, QImage& img, F&& change) {
  Progress out;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer all;
    all.start();
    const double c0 = cpuMs();
    change();
    book.setFocus(focus);
    book.layOutFirst();
    {
      QPainter p(&img);
      paintBookPage(p, book, book.pageFor(focus), ReaderPaper::Day);
    }
    keepBest(out.firstPage, {all.nsecsElapsed() / 1e6, cpuMs() - c0});
    int slices = 0;
    for (bool more = !book.complete(); more; ++slices) {
      QElapsedTimer t;
      t.start();
      const double s0 = cpuMs();
      more = book.layOutSome(EpisodeReaderScreen::kSliceUs);
      keepWorst(out.longestSlice, {t.nsecsElapsed() / 1e6, cpuMs() - s0});
    }
    out.slices = slices;
    keepBest(out.toCount, {all.nsecsElapsed() / 1e6, cpuMs() - c0});
  }
  return out;
}

void reportProgress(const char* what, const Progress& p) {
  char line[96];
  std::snprintf(line, sizeof line, "%s: first page", what);
  report(line, p.firstPage);
  std::snprintf(line, sizeof line, "%s: longest slice (of %d)", what, p.slices);
  report(line, p.longestSlice);
  std::snprintf(line, sizeof line, "%s: page count known", what);
  report(line, p.toCount);
}

void benchBook(const std::vector<BookPart>& parts, QSizeF page, int runs) {
  qint64 chars = 0;
  for (const BookPart& p : parts) chars += p.content.size();
  std::printf("\n== book of %lld UTF-16 units in %zu parts, page %gx%g\n", chars, parts.size(), page.width(),
              page.height());
  const ReaderSettings def{BookPageStyle::kDefaultFontStep, BookPageStyle::kDefaultLineStep};
  const ReaderSettings big{int(std::size(BookPageStyle::kFontSizes)) - 1, BookPageStyle::kDefaultLineStep};
  // The reader's place: the middle of the part after the middle one.
  const BookPart& held = parts[parts.size() / 2];
  const BookPosition focus{held.id, int(held.content.size() / 2)};
  QImage img(QSizeF(page.width() + 40, page.height()).toSize(), QImage::Format_ARGB32_Premultiplied);

  BookPaginator book;
  book.setPageSize(page);
  book.setSettings(def);
  const double before = residentMb();
  const Progress open = progressive(runs, book, focus, img, [&] {
    book.setBook(parts, QStringLiteral("সন্ধ্যার চিঠি"), QStringLiteral("অনন্যা রায়চৌধুরী"), {});
  });
  const int pagesDefault = book.pageCount();
  std::printf("%-44s %8.1f MB\n", "memory of the kept lines (resident)", residentMb() - before);
  int pagesBig = 0;
  bool toBig = true;
  const Progress font = progressive(runs, book, focus, img, [&] {
    // Back and forth, so that every run is a change to the largest step.
    if (!toBig) book.setSettings(def);
    book.setSettings(big);
    toBig = false;
  });
  pagesBig = book.pageCount();
  book.setSettings(def);
  book.layOutAll();
  double width = page.width();
  const Progress resize = progressive(runs, book, focus, img, [&] {
    width = width == page.width() ? page.width() + 40 : page.width();
    book.setPageSize(QSizeF(width, page.height()));
  });
  int line = BookPageStyle::kDefaultLineStep;
  const Progress lineStep = progressive(runs, book, focus, img, [&] {
    line = line == 2 ? BookPageStyle::kDefaultLineStep : 2;
    book.setSettings({def.fontStep, line});
  });
  std::printf("%d pages at the default step (size %g), %d at the largest (size %g)\n", pagesDefault,
              BookPageStyle::kFontSizes[def.fontStep], pagesBig, BookPageStyle::kFontSizes[big.fontStep]);
  reportProgress("opening", open);
  reportProgress("font to the largest step", font);
  reportProgress("resize (new width)", resize);
  reportProgress("line step", lineStep);

  // The whole book at once, as before the layout ran in slices.
  report("whole layout at once (opening)", bestOf(runs, [&] {
           book.setBook(parts, QStringLiteral("সন্ধ্যার চিঠি"), QString(), {});
           book.layOutAll();
         }));

  // Page turns on the laid-out book: the next pages, one each, on every paper.
  book.setSettings(def);
  book.setPageSize(page);
  book.layOutAll();
  QImage pageImg(page.toSize(), QImage::Format_ARGB32_Premultiplied);
  const int mid = book.pageCount() / 2;
  // The first page painted after a layout pays once for what the painter sets up.
  report("first page painted after the layout", bestOf(1, [&] {
           QPainter p(&pageImg);
           paintBookPage(p, book, mid, ReaderPaper::Day);
         }));
  std::vector<Timing> turns;
  const ReaderPaper papers[] = {ReaderPaper::Day, ReaderPaper::Sepia, ReaderPaper::Night};
  for (int i = 1; i <= 60; ++i) {
    turns.push_back(bestOf(1, [&] {
      QPainter p(&pageImg);
      paintBookPage(p, book, std::min(mid + i, book.pageCount() - 1), papers[i % 3]);
    }));
  }
  std::sort(turns.begin(), turns.end(), [](const Timing& a, const Timing& b) { return a.wall < b.wall; });
  report("page turn painted, median", turns[turns.size() / 2]);
  report("page turn painted, worst", turns.back());
  // The same turns with two highlights and a selection of several lines on every page.
  std::vector<Timing> marked;
  for (int i = 1; i <= 60; ++i) {
    const int index = std::min(mid + i, book.pageCount() - 1);
    const auto [first, end] = book.pageSpan(index);
    const int third = (end - first) / 3;
    const BookMark marks[] = {{first + 10, first + 40, QColor::fromRgba(0x73FFD84D)},
                              {first + third, first + 2 * third, QColor::fromRgba(0x736FD66F)},
                              {first + third / 2, end - third / 2, QColor::fromRgba(0x4D3B78E7)}};
    marked.push_back(bestOf(1, [&] {
      QPainter p(&pageImg);
      paintBookPage(p, book, index, papers[i % 3], marks);
    }));
  }
  std::sort(marked.begin(), marked.end(), [](const Timing& a, const Timing& b) { return a.wall < b.wall; });
  report("page turn with marks painted, median", marked[marked.size() / 2]);
  report("page turn with marks painted, worst", marked.back());
  pageImg.save(QStringLiteral("bench_book_page.png"));
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  fonts::registerAll(QStringLiteral(VELLUMO_DATA_DIR_PATH));

  const QString source = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(VELLUMO_SAMPLE_BOOK);
  QStringList prose = proseFrom(source);
  for (const char* p : kOwnProse) prose += QString::fromUtf8(p);
  std::printf("%lld source paragraphs (%s)\n", qint64(prose.size()), qPrintable(source));
  {
    BookPaginator probe;
    std::printf("text face: %s; slices of %lld us\n", qPrintable(QFontInfo(probe.textFont()).family()),
                EpisodeReaderScreen::kSliceUs);
  }
  const QSizeF page(520, 680);
  const int runs = 5;
  benchBook(buildBook(prose, 300'000, 10'000), page, runs);
  benchBook(buildBook(prose, 30'000, 10'000), page, runs);
  return 0;
}
