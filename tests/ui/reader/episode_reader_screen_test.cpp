// The episode reader driven like a reader against the sample service: opening a book from the
// story page, the offline copy and the lookup of a part's story, the purchase prompt, turning pages
// by keys, clicks and wheel, per-part percent, the place where one stopped, the screen-capture
// guard, closing mid-request, and the painted day and night pages.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStyleHints>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/prefs.h"
#include "core/read_progress.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "fake_service/fake_service.h"
#include "screens/purchase/buy_book_screen.h"
#include "screens/reader/episode_reader_screen.h"
#include "screens/reader/reader_widgets.h"
#include "services/book_format_api.h"
#include "services/crm_tracker.h"
#include "services/download_service.h"
#include "services/method_channel.h"
#include "services/reader_books.h"
#include "services/reader_memory.h"
#include "services/screen_security.h"
#include "services/session.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"
#include "widgets/book/book_palette.h"
#include "widgets/story_list/story_price.h"

namespace {

// The tests count on this story having five parts in the sample service.
constexpr qint64 kDemoStory = 151;
// In reading order, so the index here is the part index that firstPageOfPart() and pagesInPart()
// take: 1013 is part 3.
const QList<int> kDemoParts = {1010, 1011, 1012, 1013, 1014};

// Each test opens the reader through open(), waits with reading() and drives it by key() or by
// mouse events on its sheet. The window is made on the first open(), and closeReader() goes back
// to the blank page beneath, so one test can open several readers in turn.
class EpisodeReaderTest : public ::testing::Test {
 protected:
  // Progress, page counts, loaded books, downloads and tracked events are kept process-wide, so
  // they are emptied before each test. The guard handler is set before the sign-in, and the two
  // fatal checks come last: if either fails, the test body is not run.
  void SetUp() override {
    ThemeNotifier::isDarkMode.set(false);
    ReadProgress::parts.clear();
    PageCountMemory::resetForTests();
    ReaderBooks::resetForTests();
    // Downloads go to the test's own folder.
    DownloadService::_useBaseFolderForTests(sample.iso.folder());
    DownloadService::resetForTests();
    CrmTracker::_resetForTests();
    // Pages an earlier test left for deferred deletion go now, not into this test's guard calls.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Each method name sent on the screen guard's channel is noted in order, so a test can compare
    // the complete sequence of "enable" and "disable". The answer is always a JSON null.
    MethodChannel::setHandler(ScreenSecurity::kChannel,
                              [this](QString method) -> QCoro::Task<std::optional<Json>> {
                                guardCalls << method;
                                co_return Json(nullptr);
                              });
    ASSERT_TRUE(sample.listening);
    ASSERT_TRUE(sample.signIn(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")));
  }
  void TearDown() override {
    // The reader is taken off the navigator while the channel handler and the session are still
    // there, because closing it sends a guard call and saves the place under the user's key.
    // Clearing those first would change what closing does.
    if (app) app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settle();
    app.reset();
    MethodChannel::clearHandlers();
    DownloadService::resetForTests();
    DownloadService::_useBaseFolderForTests({});
    ReaderBooks::resetForTests();
    CrmTracker::_resetForTests();
    sessionToken.reset();
    sessionUser.reset();
    ThemeNotifier::isDarkMode.set(false);
  }
  void showApp(int w, int h) {
    // The window is built once, so the sizes given to later open() calls in the same test have no
    // effect unless app was reset in between.
    if (app) return;
    app = std::make_unique<VellumoApp>();
    app->resize(w, h);
    app->show();
    // The app's own start page is replaced by a blank one, which becomes the first page that
    // closeReader() pops back to.
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settle();
  }
  // Without a story id the reader has to find the story by the part. The returned screen may still
  // be loading, so callers go on with reading().
  EpisodeReaderScreen* open(int partId, std::optional<int> storyId, const QString& title = {}, int w = 700,
                            int h = 640) {
    showApp(w, h);
    reader = new EpisodeReaderScreen(partId, storyId, title);
    app->navigator()->push(reader, Navigator::Transition::None);
    testsupport::settle();
    return reader;
  }
  // Reading, with the whole book laid out.
  bool reading() {
    // The checks run in order: loading has ended, it ended in Reading, and only then the wait for
    // the layout. A failed load therefore gives false at once instead of waiting for a layout that
    // will not come.
    return testsupport::pumpUntil(
               [this]() { return reader && reader->state() != EpisodeReaderScreen::State::Loading; }) &&
           reader->state() == EpisodeReaderScreen::State::Reading && laidOut();
  }
  bool laidOut() {
    // Reading starts before the whole book is laid out, so page totals and page numbers are only
    // final after this wait.
    return testsupport::pumpUntil([this]() { return reader && reader->book().complete(); });
  }
  void key(int k) {
    QTest::keyClick(reader, Qt::Key(k));
    testsupport::settle();
  }
  QString partOfPage() const {
    const BookPage& p = reader->book().page(reader->currentPage());
    // A page outside the parts has a negative part index, which must not be used to look into
    // parts().
    return p.part < 0 ? QString() : reader->book().parts()[size_t(p.part)].id;
  }
  void closeReader() {
    app->navigator()->popUntil(app->navigator()->pages().first());
    testsupport::settle();
    // The popped screen is deleted by a deferred event. Sending it here makes the reader's
    // destructor run, with its last save and guard call, before the test continues.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    testsupport::settle();
  }

  // Declared first and so destroyed last: the service is still there when the window and its pages
  // go.
  testsupport::SampleOnLoopback sample;
  std::unique_ptr<VellumoApp> app;
  // The navigator holds the screen; this pointer turns null when the screen is destroyed, which
  // the waits check for.
  QPointer<EpisodeReaderScreen> reader;
  QStringList guardCalls;
};

TEST_F(EpisodeReaderTest, StoryPageOpeningReadsTheDemoBookToTheEndWithPercentsViewsAndPageCount) {
  open(1010, kDemoStory, QString());
  ASSERT_TRUE(reading());
  // No title given: the story's own; the guard is on while reading.
  EXPECT_EQ(reader->shownTitle(), QStringLiteral("তিনটে দশের ট্রেন"));
  // Comparing the whole list also shows that the guard was switched on just once and not yet off.
  EXPECT_EQ(guardCalls, QStringList{QStringLiteral("enable")});
  EXPECT_EQ(partOfPage(), QStringLiteral("1010"));
  // Compared with the first page of part 0 and not with page 0, because the book may have pages
  // before its first part.
  EXPECT_EQ(reader->currentPage(), reader->firstPageOfPart(0));
  const int total = reader->book().pageCount();
  EXPECT_GT(total, 10);
  EXPECT_EQ(PageCountMemory::get(kDemoStory), std::optional<qint64>(total));
  EXPECT_TRUE(CrmTracker::_recent.count(QStringLiteral("read_open:151")));

  // Right arrow, PgDn and Space each turn forward; Left and PgUp back.
  const int start = reader->currentPage();
  key(Qt::Key_Right);
  key(Qt::Key_PageDown);
  key(Qt::Key_Space);
  // Three turns forward, then two back, leave the reader one page past the start.
  EXPECT_EQ(reader->currentPage(), start + 3);
  key(Qt::Key_Left);
  key(Qt::Key_PageUp);
  EXPECT_EQ(reader->currentPage(), start + 1);

  // Page by page to the end: every part reaches 100 and is registered once.
  while (reader->currentPage() < total - 1) key(Qt::Key_Right);
  key(Qt::Key_Right);  // nothing past the last page
  EXPECT_EQ(reader->currentPage(), total - 1);
  for (int id : kDemoParts) EXPECT_EQ(ReadProgress::parts.value(id), 100) << id;
  // Views are registered by requests that end later than the key presses, so the last part's view
  // is waited for.
  ASSERT_TRUE(testsupport::pumpUntil([]() { return sample::episodeViewsOf(1014) == 1; }));
  key(Qt::Key_Home);
  EXPECT_EQ(reader->currentPage(), 0);
  key(Qt::Key_End);
  EXPECT_EQ(reader->currentPage(), total - 1);
  // Any further request is given time to arrive, so the exact count below would also catch a part
  // registered twice, for instance by the jumps with Home and End.
  EXPECT_TRUE(testsupport::waitForReplies());
  for (int id : kDemoParts) EXPECT_EQ(sample::episodeViewsOf(id), 1) << id;

  closeReader();
  EXPECT_EQ(guardCalls, (QStringList{QStringLiteral("enable"), QStringLiteral("disable")}));
}

TEST_F(EpisodeReaderTest, ALayoutSavedByTheStaffShapesTheReadersPages) {
  // The staff lay the demo book out: a theme, a break before the first part's second paragraph
  // and a red bold opening run.
  ASSERT_TRUE(sample.signIn(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")));
  // Paragraphs are counted from 0, so "i": 1 is the second one. The run covers the characters from
  // 0 up to 5 of the first paragraph.
  const Json format = Json::parse(R"({"v": 1, "theme": "rose", "parts": {"1010": {
      "paras": [{"i": 1, "break": true}],
      "runs": [{"i": 0, "s": 0, "e": 5, "b": true, "c": "red"}]}}})");
  // Saving happens in the admin's session; the reader account is signed in again afterwards, so
  // the layout has to come back through the service.
  const auto saved = testsupport::run(BookFormatApi::save(kDemoStory, format));
  ASSERT_TRUE(saved && saved->success());
  ASSERT_TRUE(sample.signIn(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")));

  open(1010, kDemoStory);
  ASSERT_TRUE(reading());
  // A reference into the open reader, valid only until that reader is closed.
  const BookPaginator& book = reader->book();
  EXPECT_EQ(book.format().theme, BookTheme::Rose);
  ASSERT_EQ(book.parts().front().id, QStringLiteral("1010"));
  const std::vector<BookRun>& runs = book.colourRuns(0, 0);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].colour, BookColour::Red);
  EXPECT_EQ(runs[0].end, 5);
  // The second paragraph opens its page.
  bool found = false;
  for (int p = 0; p < book.pageCount() && !found; ++p) {
    const std::span<const BookLine> lines = book.lines(p);
    for (size_t i = 0; i < lines.size(); ++i) {
      // Only the opening line of the first part's second paragraph is of interest; its index among
      // the page's lines must be 0, which means nothing stands above it.
      if (lines[i].part != 0 || lines[i].para != 1 || lines[i].line != 0) continue;
      found = true;
      EXPECT_EQ(i, 0u) << "page " << p;
    }
  }
  // Without this, a paragraph that was not found at all would let the loop pass with nothing
  // checked.
  EXPECT_TRUE(found);
}

TEST_F(EpisodeReaderTest, PercentOfAPartIsTheHighestPageReachedInIt) {
  // A small window, so that the part fills the four or more pages required below.
  open(1011, kDemoStory, QStringLiteral("তিনটে দশের ট্রেন"), 520, 560);
  ASSERT_TRUE(reading());
  ASSERT_EQ(partOfPage(), QStringLiteral("1011"));
  const int n = reader->pagesInPart(1);
  ASSERT_GE(n, 4);
  // The page shown on opening already counts. With n = 7 pages that is 100 / 7, rounded to 14, and
  // the third page gives 300 / 7, rounded to 43.
  EXPECT_EQ(ReadProgress::parts.value(1011), int(std::lround(100.0 / n)));
  key(Qt::Key_Right);
  key(Qt::Key_Right);
  const int third = int(std::lround(300.0 / n));
  EXPECT_EQ(ReadProgress::parts.value(1011), third);
  key(Qt::Key_Left);
  key(Qt::Key_Left);
  // Two pages back the value is still that of the third page: going back does not lower it.
  EXPECT_EQ(ReadProgress::parts.value(1011), third);
  // The previous page is the last of part 1: 100 there, and the part opened is the only other seen.
  key(Qt::Key_Left);
  EXPECT_EQ(partOfPage(), QStringLiteral("1010"));
  EXPECT_EQ(ReadProgress::parts.value(1010), 100);
  // A part that was not shown has no entry, which is different from an entry of 0.
  EXPECT_FALSE(ReadProgress::parts.contains(1012));

  // The run's memory keeps the higher value, clamped.
  ReadProgress::remember(7, 140);
  // 140 is stored as 100, and the later 20 is lower and changes nothing. Below, -5 is stored as 0.
  ReadProgress::remember(7, 20);
  EXPECT_EQ(ReadProgress::parts.value(7), 100);
  ReadProgress::remember(8, -5);
  EXPECT_EQ(ReadProgress::parts.value(8), 0);
}

TEST_F(EpisodeReaderTest, ClicksAndWheelBurstsTurnOnePageEach) {
  open(1010, kDemoStory);
  ASSERT_TRUE(reading());
  ReaderSheet* sheet = reader->sheet();
  const int start = reader->currentPage();
  // A click on the words turns once no second click (a double-click) can follow.
  auto click = [sheet](QPoint at) {
    QTest::mouseClick(sheet, Qt::LeftButton, Qt::NoModifier, at);
    // The turn waits for the double-click interval to run out, so the test clock is moved one
    // millisecond beyond it. Without that step the next click would fall within the interval.
    Clock::advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
  };
  // The right part and the middle of the sheet turn forward, the left quarter turns back: two
  // pages on, then one back.
  click(QPoint(sheet->width() * 3 / 4, sheet->height() / 2));
  click(QPoint(sheet->width() / 2, sheet->height() / 2));
  EXPECT_EQ(reader->currentPage(), start + 2);
  click(QPoint(sheet->width() / 4, sheet->height() / 2));
  EXPECT_EQ(reader->currentPage(), start + 1);

  auto wheel = [sheet](int dy) {
    const QPointF at(sheet->width() / 2.0, sheet->height() / 2.0);
    // The event carries the same step as pixel and angle delta and has no scroll phase, so the
    // sheet can tell where a burst ends only by the time between events.
    QWheelEvent e(at, sheet->mapToGlobal(at), QPoint(0, dy), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(sheet, &e);
  };
  // A touchpad burst of small steps turns once; after a pause the next burst turns again.
  for (int i = 0; i < 8; ++i) {
    // Eight steps of -30 add up to -240, twice the usual 120 of one wheel notch, and still turn a
    // single page because they come 16 ms apart.
    wheel(-30);
    Clock::advance(16);
  }
  EXPECT_EQ(reader->currentPage(), start + 2);
  // 400 ms without a wheel event is enough for the next one to count as a new burst.
  Clock::advance(400);
  wheel(-120);
  EXPECT_EQ(reader->currentPage(), start + 3);
  Clock::advance(400);
  wheel(120);
  EXPECT_EQ(reader->currentPage(), start + 2);
}

TEST_F(EpisodeReaderTest, PageTurnPaintsWithinAFrame) {
  open(1010, kDemoStory);
  ASSERT_TRUE(reading());
  // The turn and the repaint of the new page, without the rest of the event loop; the median
  // keeps a loaded machine's stray stall from deciding.
  std::vector<qint64> us;
  // An odd number of samples, so that after sorting the middle one, index 10, is the exact median.
  for (int i = 0; i < 21; ++i) {
    QElapsedTimer t;
    t.start();
    // turn() is called directly and repaint() paints before it returns, so the time covers both
    // and no waiting for queued events.
    reader->turn(1);
    reader->sheet()->repaint();
    us.push_back(t.nsecsElapsed() / 1000);
  }
  std::sort(us.begin(), us.end());
  // 16,000 microseconds is about one frame at 60 Hz.
  EXPECT_LT(us[us.size() / 2], 16'000) << "worst " << us.back() << " us";
  // Shows that all 21 turns moved a page, so the times are not those of calls that did nothing.
  EXPECT_EQ(reader->currentPage(), reader->firstPageOfPart(0) + 21);
}

TEST_F(EpisodeReaderTest, ThePlaceSurvivesARestartAndOtherPartsOpenAtTheirStart) {
  open(1011, kDemoStory);
  ASSERT_TRUE(reading());
  const int pagesAtOpen = reader->book().pageCount();
  key(Qt::Key_Right);
  key(Qt::Key_Right);
  // Both the position in the text and the page number are kept: the first is what gets saved, the
  // second is comparable later only because window and page count stay the same.
  const BookPosition held = reader->position();
  const int page = reader->currentPage();
  Clock::advance(1100);  // saved once the page settled
  EXPECT_EQ(reader->book().pageCount(), pagesAtOpen);
  // Places are kept per user and story, with the part's id and an offset into that part, not a
  // page number, which would change with the window's size.
  const auto spot = ReaderPositions::get(sessionUserKey(), kDemoStory);
  ASSERT_TRUE(spot);
  EXPECT_EQ(spot->eid, 1011);
  EXPECT_EQ(spot->off, held.offset);
  EXPECT_GT(spot->off, 0);
  closeReader();

  // Reading the stored preferences again takes the part of a restart.
  Prefs::main().reload();
  // Part 0 (the downloads tab, "continue"): the saved place.
  open(0, kDemoStory);
  ASSERT_TRUE(reading());
  EXPECT_EQ(reader->currentPage(), page)
      << reader->book().pageCount() << " " << pagesAtOpen << " " << reader->position().partId.toStdString()
      << ":" << reader->position().offset << " " << held.partId.toStdString() << ":" << held.offset;
  closeReader();
  // The saved part: its offset; another part: its first page; a part not in the book: the place.
  open(1011, kDemoStory);
  ASSERT_TRUE(reading());
  EXPECT_EQ(reader->currentPage(), page);
  closeReader();
  open(1013, kDemoStory);
  ASSERT_TRUE(reading());
  // The saved place lies in 1011, so a request for another part wins over it and opens at that
  // part's start.
  EXPECT_EQ(reader->currentPage(), reader->firstPageOfPart(3));
  key(Qt::Key_Right);
  closeReader();  // saved on close, without waiting
  EXPECT_EQ(ReaderPositions::get(sessionUserKey(), kDemoStory)->eid, 1013);
  open(99999, kDemoStory);
  ASSERT_TRUE(reading());
  // The part is unknown, so the last saved place is used: one page into 1013, where the key press
  // before closing had left it.
  EXPECT_EQ(reader->currentPage(), reader->firstPageOfPart(3) + 1);
}

TEST_F(EpisodeReaderTest, AtAPlaceInTheLastPartItsPageShowsFirstAndTheCountFollows) {
  // Read once, so the book comes from this run's memory and the page opens without waiting.
  open(1010, kDemoStory, {}, 640, 600);
  ASSERT_TRUE(reading());
  const int total = reader->book().pageCount();
  const int lastPart = int(reader->book().parts().size()) - 1;
  const BookPart last = reader->book().parts().back();
  // Two thirds into the last part, far enough for its page not to be the part's first.
  const int offset = int(last.content.size() * 2 / 3);
  closeReader();
  // This has to follow closeReader(), because closing saves the reader's own place and would
  // overwrite this one.
  ReaderPositions::save(sessionUserKey(), kDemoStory, {last.id.toLongLong(), offset});
  // Forgetting the total lets the test see below that it is not stored again before the whole book
  // is laid out.
  PageCountMemory::resetForTests();

  open(0, kDemoStory, {}, 640, 600);
  // Checked straight after open(), without reading(), because reading() would wait for the
  // complete layout and the early state would be gone.
  ASSERT_EQ(reader->state(), EpisodeReaderScreen::State::Reading);
  const BookPaginator& book = reader->book();
  // The saved place is on screen with only its own part laid out.
  EXPECT_FALSE(book.complete());
  // -1 is the answer for a part that has no pages yet.
  for (int p = 0; p < lastPart; ++p) EXPECT_EQ(reader->firstPageOfPart(p), -1) << p;
  const int held = reader->currentPage();
  EXPECT_EQ(book.page(held).first.partId, last.id);
  // The held page must enclose the offset: its first character is not after it and its last not
  // before it.
  EXPECT_LE(book.page(held).first.offset, offset);
  EXPECT_GE(book.page(held).last.offset, offset);
  const int inPart = held - reader->firstPageOfPart(lastPart);
  ASSERT_GT(inPart, 0);
  EXPECT_FALSE(PageCountMemory::get(kDemoStory));
  const QImage early = reader->sheet()->grab().toImage();
  testsupport::renderToPng(reader->sheet(), QStringLiteral("reader_opening_in_last_part"));

  // The book's last page (its part is laid out) and back to the part's first page at once; one more
  // turn waits for the part before it.
  key(Qt::Key_End);
  const int lastPages = reader->pagesInPart(lastPart);
  EXPECT_EQ(reader->currentPage(), reader->firstPageOfPart(lastPart) + lastPages - 1);
  // From the last page, lastPages - 1 turns back reach the part's first page: with 6 pages, five
  // presses.
  for (int i = 1; i < lastPages; ++i) key(Qt::Key_Left);
  EXPECT_EQ(reader->currentPage(), reader->firstPageOfPart(lastPart));
  key(Qt::Key_Left);
  // The part before has no pages yet, so the reader stays where it is. The turn is kept and
  // carried out once those pages exist, which is why the current page is one before the part's
  // first after laidOut().
  EXPECT_EQ(partOfPage(), last.id);
  ASSERT_TRUE(laidOut());
  EXPECT_EQ(book.pageCount(), total);
  EXPECT_EQ(reader->currentPage(), reader->firstPageOfPart(lastPart) - 1);
  EXPECT_EQ(partOfPage(), book.parts()[size_t(lastPart - 1)].id);
  EXPECT_EQ(PageCountMemory::get(kDemoStory), std::optional<qint64>(total));

  // The same page again: the same lines, and the footer now counts the whole book.
  for (int i = 0; i <= inPart; ++i) key(Qt::Key_Right);
  ASSERT_EQ(reader->currentPage(), reader->firstPageOfPart(lastPart) + inPart);
  const QImage late = reader->sheet()->grab().toImage();
  testsupport::renderToPng(reader->sheet(), QStringLiteral("reader_opening_counted"));
  ASSERT_EQ(early.size(), late.size());
  // The footer fills the bottom margin, so the page is cut there into the text above, which must
  // be identical, and the footer, which must differ.
  const int footTop = early.height() - int(kBookPageStyle.marginY);
  const QRect body(0, 0, early.width(), footTop);
  // The progress strip at the bottom edge is left out, so that a longer bar alone cannot make the
  // footers differ.
  const QRect foot(0, footTop, early.width(),
                   int(kBookPageStyle.marginY - kBookPageStyle.progressHeight) - 1);
  EXPECT_TRUE(early.copy(body) == late.copy(body));
  EXPECT_TRUE(early.copy(foot) != late.copy(foot));
  const BookPalette pal = bookPalette(BookTheme::Classic, reader->paper());
  // Both footers must hold something that stands out from the paper; otherwise an empty early
  // footer would also count as different.
  for (const QImage& img : {early, late}) {
    int inked = 0;
    for (int y = foot.top(); y <= foot.bottom(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (!testsupport::near(img.pixel(x, y), pal.paper, 60)) ++inked;
    EXPECT_GT(inked, 30);
  }
}

TEST_F(EpisodeReaderTest, ResizeRepaginatesAfterAPauseKeepingThePosition) {
  open(1012, kDemoStory, {}, 900, 800);
  ASSERT_TRUE(reading());
  for (int i = 0; i < 3; ++i) key(Qt::Key_Right);
  // The place in the text is held and not the page number, which loses its meaning once the pages
  // are cut anew.
  const BookPosition held = reader->position();
  const int before = reader->book().pageCount();
  EXPECT_LE(reader->sheet()->width(), EpisodeReaderScreen::kMaxSheetWidth);
  app->resize(480, 520);
  testsupport::settle();
  EXPECT_EQ(reader->book().pageCount(), before);  // not before the pause
  // The pause runs on the test clock, so it is stepped past by 20 ms; only then does the new
  // layout begin.
  Clock::advance(EpisodeReaderScreen::kResizePauseMs + 20);
  testsupport::settle();
  ASSERT_TRUE(laidOut());
  // A smaller window holds less text per page, so the count must rise.
  EXPECT_GT(reader->book().pageCount(), before);
  const BookPage& p = reader->book().page(reader->currentPage());
  EXPECT_EQ(p.first.partId, held.partId);
  // The place held before must lie within the page shown now, though it need not be that page's
  // first character.
  EXPECT_LE(p.first.offset, held.offset);
  EXPECT_GE(p.last.offset, held.offset);
  // The remembered total follows the new layout.
  EXPECT_EQ(PageCountMemory::get(kDemoStory), std::optional<qint64>(reader->book().pageCount()));
}

TEST_F(EpisodeReaderTest, ContentsListsPartsWithPercentAndOpensOne) {
  open(1010, kDemoStory);
  ASSERT_TRUE(reading());
  // One turn gives the first part progress above 0, which the list has to show beside its title.
  key(Qt::Key_Right);
  auto* contents = reader->contentsButton();
  QTest::mouseClick(contents, Qt::LeftButton);
  testsupport::settle();
  // The rows are searched under the whole window and not under the reader, so it does not matter
  // which of them holds the list.
  QList<ReaderContentsRow*> rows = app->findChildren<ReaderContentsRow*>();
  ASSERT_EQ(rows.size(), 5);
  EXPECT_TRUE(rows[0]->label().startsWith(QStringLiteral("কুসুমপুর স্টেশন - ")))
      << rows[0]->label().toStdString();
  EXPECT_EQ(rows[0]->percent(), ReadProgress::parts.value(1010));
  EXPECT_GT(rows[0]->percent(), 0);
  // A part not yet opened is listed with 0.
  EXPECT_EQ(rows[2]->percent(), 0);
  testsupport::renderToPng(app.get(), QStringLiteral("reader_contents"));
  QTest::mouseClick(rows[3], Qt::LeftButton);
  // The jump is waited for and not expected right after the click.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return partOfPage() == QStringLiteral("1013"); }));
  EXPECT_EQ(reader->currentPage(), reader->firstPageOfPart(3));
}

TEST_F(EpisodeReaderTest, OfflineCopyOpensWithoutTheNetworkAndAMissingPartIsFetched) {
  ASSERT_TRUE(testsupport::run(DownloadService::download(kDemoStory)).value_or(DownloadAnswer{}).success);
  // A copy without the last part, as an older download would be.
  Json copy = *DownloadService::readBook(kDemoStory);
  // Four parts stay in the copy: 1010 to 1013.
  copy["parts"].erase(copy["parts"].end() - 1);
  const QString user = sessionUserKey();
  QFile f(DownloadService::_filePath(user, kDemoStory));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The copy has to be written the way the download service reads it, bound to this installation,
  // user and story; plain JSON would not be accepted as a readable copy.
  f.write(DownloadService::_scramble(json::dump(copy), DownloadService::_installKey(), user, kDemoStory,
                                     QByteArray(16, 'n')));
  f.close();

  // Online: the missing part comes from the service.
  open(1014, kDemoStory);
  ASSERT_TRUE(reading());
  EXPECT_EQ(partOfPage(), QStringLiteral("1014"));
  // All five parts are there, so the fetched part was added to the four from the copy.
  EXPECT_EQ(reader->book().parts().size(), 5u);
  closeReader();

  // Network down, fresh run: the copy opens, also for the part it lacks.
  ReaderBooks::resetForTests();
  FakeService dead;
  // Each request is answered by a dropped connection, so whatever opens now comes from the file.
  dead.fallback([](const FakeRequest&) { return FakeResponse::dropped(); });
  NetClient::setTransportForTests(dead.baseUrl() + QStringLiteral("/api/"));
  open(1012, kDemoStory);
  ASSERT_TRUE(reading());
  EXPECT_EQ(partOfPage(), QStringLiteral("1012"));
  closeReader();
  open(1014, kDemoStory);
  ASSERT_TRUE(reading());
  // With no way to fetch 1014 the reader still opens, with the four parts it has, and does not
  // show an error.
  EXPECT_EQ(reader->book().parts().size(), 4u);
}

TEST_F(EpisodeReaderTest, ADamagedCopyOfflineSaysSoAndDownloadsAgain) {
  ASSERT_TRUE(testsupport::run(DownloadService::download(kDemoStory)).value_or(DownloadAnswer{}).success);
  const QString path = DownloadService::_filePath(sessionUserKey(), kDemoStory);
  struct Damage {
    const char* what;
    QByteArray bytes;
  } damages[] = {{"cut short", QByteArray("VLB")}, {"empty", QByteArray()}};
  // Each round damages the file that the round before had downloaded anew.
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(d.bytes);
    f.close();
    // The book must also leave this run's memory, or it would open from there and the damaged file
    // would not be read.
    ReaderBooks::resetForTests();
    // Declared inside the loop, so this service lasts for the round; the transport is pointed back
    // at the sample service before the button is pressed.
    FakeService dead;
    dead.fallback([](const FakeRequest&) { return FakeResponse::dropped(); });
    NetClient::setTransportForTests(dead.baseUrl() + QStringLiteral("/api/"));
    open(1012, kDemoStory);
    // The load ends in a failure here, so reading() returns without waiting for a layout and the
    // message is already set.
    ASSERT_FALSE(reading());
    auto* message = reader->findChild<QLabel*>(QStringLiteral("readerMessage"));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), ReaderBooks::kDamaged);
    auto* again = qobject_cast<QPushButton*>(reader->retryButton());
    ASSERT_TRUE(again && again->isVisible());
    EXPECT_EQ(again->text(), EpisodeReaderScreen::kDownloadAgainText);

    // Back online, the button fetches the book anew and it reads, from the new copy too.
    NetClient::setTransportForTests(QStringLiteral("http://127.0.0.1:%1/api/").arg(sample.service.port()));
    QTest::mouseClick(again, Qt::LeftButton);
    ASSERT_TRUE(reading());
    EXPECT_EQ(partOfPage(), QStringLiteral("1012"));
    // The file can be read again, so the button replaced the damaged copy and did not merely show
    // the book from the service.
    EXPECT_TRUE(DownloadService::readBook(kDemoStory).has_value());
    closeReader();
  }
}

TEST_F(EpisodeReaderTest, WithoutAStoryIdThePartIsFoundInTheIndexThenInContinueReading) {
  // Continue-reading of the sample reader: part 1011 is next in story 151.
  open(1011, std::nullopt, QStringLiteral("তিনটে দশের ট্রেন"));
  ASSERT_TRUE(reading());
  // The story id was not given, so the value here is the one the lookup found.
  EXPECT_EQ(reader->storyId(), std::optional<qint64>(kDemoStory));
  EXPECT_EQ(partOfPage(), QStringLiteral("1011"));
  EXPECT_TRUE(CrmTracker::_recent.count(QStringLiteral("read_open:151")));
  closeReader();

  // Part 1013 is in no continue entry; the downloaded book's part list finds it.
  EXPECT_FALSE(testsupport::run(ReaderBooks::findStory(1013)).value().ok);
  ASSERT_TRUE(testsupport::run(DownloadService::download(kDemoStory)).value_or(DownloadAnswer{}).success);
  open(1013, std::nullopt);
  ASSERT_TRUE(reading());
  EXPECT_EQ(reader->storyId(), std::optional<qint64>(kDemoStory));
  EXPECT_EQ(partOfPage(), QStringLiteral("1013"));
  closeReader();

  // Neither: the message and a retry.
  open(4242, std::nullopt);
  // False by way of the Failed state; there is no story to buy, so the retry button is the only
  // one offered.
  EXPECT_FALSE(reading());
  EXPECT_EQ(reader->state(), EpisodeReaderScreen::State::Failed);
  EXPECT_EQ(reader->message(), QStringLiteral("গল্প খুঁজে পাওয়া যায়নি"));
  EXPECT_TRUE(reader->retryButton()->isVisible());
  EXPECT_FALSE(reader->buyButton()->isVisible());
}

TEST_F(EpisodeReaderTest, LockedPaidBookOffersThePurchaseAndReadsAfterBuying) {
  open(0, 107, QStringLiteral("ফাল্গুনের শেষ বিকেল"));
  // The reader ends with a message instead of pages. Retry shows at once, while the buy button is
  // waited for separately because it may appear later than the message.
  EXPECT_FALSE(reading());
  EXPECT_EQ(reader->message(), QStringLiteral("বইটি কেনার পর ডাউনলোড করা যাবে।"));
  EXPECT_TRUE(reader->retryButton()->isVisible());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return reader->buyButton()->isVisible(); }));
  EXPECT_EQ(qobject_cast<QPushButton*>(reader->buyButton())->text(), QStringLiteral("এখনই কিনুন"));
  testsupport::renderToPng(app.get(), QStringLiteral("reader_locked"));

  // Retry asks again and lands on the same prompt.
  QTest::mouseClick(reader->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return reader->buyButton()->isVisible(); }));

  QTest::mouseClick(reader->buyButton(), Qt::LeftButton);
  // The purchase page opens some time after the click, so the test waits until the reader is no
  // longer on top.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return app->navigator()->top() != reader; }));
  auto* buy = dynamic_cast<BuyBookScreen*>(app->navigator()->top());
  ASSERT_TRUE(buy);
  // Story, title and price must reach the purchase page from the reader.
  EXPECT_EQ(buy->storyId(), 107);
  EXPECT_EQ(buy->title(), QStringLiteral("ফাল্গুনের শেষ বিকেল"));
  EXPECT_EQ(buy->price(), 60);
  EXPECT_FALSE(buy->isAudiobook());
  // The purchase goes through; the page closes with true and the reader loads again.
  ASSERT_TRUE(testsupport::run(
                  ApiService::submitBookPurchase(107, QStringLiteral("bkash"), QStringLiteral("TX99887766")))
                  .value_or(ApiReply())
                  .success());
  // The purchase was made through the service call above, not through the form, so the page is
  // closed by hand with the result it would give. That true makes the reader load again, and this
  // time the book opens.
  app->navigator()->pop(true);
  EXPECT_TRUE(reading());
}

TEST_F(EpisodeReaderTest, ClosedMidRequestTouchesNothingAndTheGuardIsPaired) {
  // Local to the test and alive until its end, so the late reply still has a sender after the
  // reader is gone.
  FakeService slow;
  slow.fallback([](const FakeRequest&) {
    FakeResponse r = FakeResponse::json(R"({"success":true,"items":[]})");
    // The delay leaves time to close the reader between the request and its answer.
    r.delayMs = 300;
    return r;
  });
  NetClient::setTransportForTests(slow.baseUrl() + QStringLiteral("/api/"));
  // The service's delay passes in real time, while the test clock moves only when it is advanced,
  // so this test runs on the real one.
  Clock::useRealTime();
  open(1011, kDemoStory);
  // Closing before a request has arrived would not test anything, so this waits for the first one,
  // for at most 3 seconds.
  const bool asked = testsupport::pumpUntil([&slow]() { return slow.requests().size() > 0; }, 0, 3000);
  ASSERT_TRUE(asked) << int(reader->state()) << reader->message().toStdString();
  EXPECT_EQ(reader->state(), EpisodeReaderScreen::State::Loading);
  closeReader();
  // The pointer turns null only when the screen is really destroyed, so nothing keeps it alive
  // until the reply comes.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return !reader; }, 0, 3000));
  EXPECT_TRUE(testsupport::waitForReplies());  // the reply lands on nothing
  EXPECT_EQ(guardCalls, (QStringList{QStringLiteral("enable"), QStringLiteral("disable")}));
  // No page was shown, so closing must not store a place; a place saved here would send the next
  // opening to a spot nobody had read.
  EXPECT_FALSE(ReaderPositions::get(sessionUserKey(), kDemoStory));
}

TEST_F(EpisodeReaderTest, DayAndNightPagesPaintPaperAndInk) {
  for (bool night : {false, true}) {
    // The look is set before the reader opens, and the paper follows it from the start.
    ThemeNotifier::isDarkMode.set(night);
    open(1010, kDemoStory, {}, 720, 660);
    ASSERT_TRUE(reading());
    key(Qt::Key_Right);
    EXPECT_EQ(reader->paper(), night ? ReaderPaper::Night : ReaderPaper::Day);
    const QImage shot = app->grab().toImage();
    shot.save(testsupport::renderToPng(
        app.get(), night ? QStringLiteral("reader_night") : QStringLiteral("reader_day")));
    const BookPalette pal = bookPalette(BookTheme::Classic, reader->paper());
    // The sheet's place in window coordinates, so the grab below holds just the sheet and the
    // pixel positions count from its corner.
    const QRect sheet(reader->sheet()->mapTo(app.get(), QPoint(0, 0)), reader->sheet()->size());
    const QImage img = app->grab(sheet).toImage();
    // Paper inside the margin; ink somewhere in the text column.
    EXPECT_TRUE(testsupport::near(img.pixel(10, img.height() / 2), pal.paper, 2));
    // Every second pixel in both directions is looked at, 40 from the sides and 60 from top and
    // bottom, to stay within the text. Edges of letters blend with the paper, so only pixels close
    // to the full ink colour count.
    int inked = 0;
    for (int y = 60; y < img.height() - 60; y += 2)
      for (int x = 40; x < img.width() - 40; x += 2)
        if (testsupport::near(img.pixel(x, y), pal.ink, 24)) ++inked;
    EXPECT_GT(inked, 100) << night;
    closeReader();
    // The window is dropped as well, so the next round builds it under the other look; showApp()
    // would otherwise keep the old one.
    app.reset();
  }
}

TEST(StoryLocked, AccessRuleInOrder) {
  // User 7 matches the writer id in the cases below, whether that is stored as a number or as
  // text.
  sessionUser = SessionUser(Json{{"id", 7}});
  // A has_access key decides before price and purchase: null or false locks even a free story or
  // one marked as purchased, and only being its writer still opens it. Without the key, a story
  // locks when it is paid, has a price like "90" and is neither purchased nor the user's own; "0"
  // and "50.5" do not lock. A null story is not locked.
  const struct {
    Json story;
    bool locked;
  } cases[] = {
      {Json(nullptr), false},
      {Json{{"pricing_type", "পেইড"}, {"book_price", "90"}}, true},
      {Json{{"pricing_type", "পেইড"}, {"book_price", "0"}}, false},
      {Json{{"pricing_type", "পেইড"}, {"book_price", "50.5"}}, false},
      {Json{{"pricing_type", "ফ্রি"}, {"book_price", "90"}}, false},
      {Json{{"pricing_type", "পেইড"}, {"book_price", "90"}, {"has_purchased", 1}}, false},
      {Json{{"pricing_type", "পেইড"}, {"book_price", "90"}, {"writer_user_id", "7"}}, false},
      {Json{{"pricing_type", "ফ্রি"}, {"has_access", nullptr}}, true},
      {Json{{"pricing_type", "পেইড"}, {"book_price", "90"}, {"has_access", true}}, false},
      {Json{{"has_access", false}, {"has_purchased", true}}, true},
      {Json{{"has_access", false}, {"writer_user_id", 7}}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(storyLocked(c.story), c.locked) << c.story.dump();
  sessionUser.reset();
  // The same story was open to user 7 above; with nobody signed in there is no writer to match,
  // and it locks.
  EXPECT_TRUE(storyLocked(Json{{"has_access", false}, {"writer_user_id", 7}}));
}

}  // namespace
