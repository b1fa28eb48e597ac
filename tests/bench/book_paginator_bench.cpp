// Hand-run timing of the book paginator and page painter (not a test): a book of 300 000 characters
// of Bengali prose, paginated at the default and at the largest font step, and pages painted.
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
  std::printf("%-40s %8.2f ms cpu  %8.2f ms wall\n", what, t.cpu / per, t.wall / per);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  fonts::registerAll(QStringLiteral(VELLUMO_DATA_DIR_PATH));

  const QString source = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(VELLUMO_SAMPLE_BOOK);
  QStringList prose = proseFrom(source);
  for (const char* p : kOwnProse) prose += QString::fromUtf8(p);
  const std::vector<BookPart> parts = buildBook(prose, 300'000, 10'000);
  qint64 chars = 0;
  for (const BookPart& p : parts) chars += p.content.size();
  std::printf("book: %lld UTF-16 units in %zu parts, %lld source paragraphs (%s)\n", chars, parts.size(),
              qint64(prose.size()), qPrintable(source));

  const QSizeF page(520, 680);
  const int runs = 5;
  BookPaginator book;
  book.setPageSize(page);
  const ReaderSettings def{BookPageStyle::kDefaultFontStep, BookPageStyle::kDefaultLineStep};
  const ReaderSettings big{int(std::size(BookPageStyle::kFontSizes)) - 1, BookPageStyle::kDefaultLineStep};

  const double before = residentMb();
  const Timing open = bestOf(runs, [&] {
    book.setSettings(def);
    book.setBook(parts, QStringLiteral("সন্ধ্যার চিঠি"), QStringLiteral("অনন্যা রায়চৌধুরী"), {});
  });
  const int pagesDefault = book.pageCount();
  int pagesBig = 0;
  Timing toBig;
  for (int i = 0; i < runs; ++i) {
    const Timing t = bestOf(1, [&] { book.setSettings(big); });
    toBig = {std::min(toBig.wall, t.wall), std::min(toBig.cpu, t.cpu)};
    pagesBig = book.pageCount();
    book.setSettings(def);
  }
  const Timing lineStep = bestOf(runs, [&] {
    book.setSettings({def.fontStep, 2});
    book.setSettings(def);
  });
  const Timing resize = bestOf(runs, [&] {
    book.setPageSize(QSizeF(page.width() + 40, page.height()));
    book.setPageSize(page);
  });

  std::printf("text face: %s\n", qPrintable(QFontInfo(book.textFont()).family()));
  std::printf("page %gx%g: %d pages at the default step (size %g), %d at the largest (size %g)\n",
              page.width(), page.height(), pagesDefault, BookPageStyle::kFontSizes[def.fontStep], pagesBig,
              BookPageStyle::kFontSizes[big.fontStep]);
  report("pagination on opening (default step)", open);
  std::printf("%-40s %8.1f MB\n", "memory of the kept lines (resident)", residentMb() - before);
  report("font change to the largest step", toBig);
  report("resize (new width)", resize, 2);
  report("line step change", lineStep, 2);

  // A single episode, the reader's usual opening.
  BookPaginator one;
  one.setPageSize(page);
  report("one part of 10 000 units, opening",
         bestOf(runs, [&] { one.setBook({parts.front()}, QStringLiteral("সন্ধ্যার চিঠি"), QString(), {}); }));

  QImage img(page.toSize(), QImage::Format_ARGB32_Premultiplied);
  const int mid = book.pageCount() / 2;
  report("first page painted", bestOf(1, [&] {
           QPainter p(&img);
           paintBookPage(p, book, mid, ReaderPaper::Day);
         }));
  // Page turns: the next pages, one each, on every paper.
  std::vector<Timing> turns;
  const ReaderPaper papers[] = {ReaderPaper::Day, ReaderPaper::Sepia, ReaderPaper::Night};
  for (int i = 1; i <= 60; ++i) {
    turns.push_back(bestOf(1, [&] {
      QPainter p(&img);
      paintBookPage(p, book, mid + i, papers[i % 3]);
    }));
  }
  std::sort(turns.begin(), turns.end(), [](const Timing& a, const Timing& b) { return a.wall < b.wall; });
  report("page turn painted, median", turns[turns.size() / 2]);
  report("page turn painted, worst", turns.back());
  img.save(QStringLiteral("bench_book_page.png"));
  return 0;
}
