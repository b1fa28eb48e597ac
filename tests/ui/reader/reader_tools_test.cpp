// The reader's tools driven like a reader: every setting lays the book out again at once and keeps
// the sentence being read on screen, is stored and survives a reload; bad stored values read as the
// defaults; night mode turns the whole program dark; the saved lines open from the sheet.
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include "core/prefs.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "screens/community/my_lines_screen.h"
#include "screens/reader/episode_reader_screen.h"
#include "screens/reader/reader_tools.h"
#include "screens/reader/reader_widgets.h"
#include "services/download_service.h"
#include "services/reader_books.h"
#include "services/reader_memory.h"
#include "services/session.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"
#include "widgets/book/book_palette.h"

namespace {

// Runs the whole program in a window against a sample service on loopback and works the reader's
// tools sheet with real clicks and slider values. A test opens a book, takes the reader's
// position, changes a setting, and then asks whether the page shown still covers that position,
// first while layout may be running and again once it is complete. The look lives in Prefs and
// night mode in ThemeNotifier, both outside the window, so they outlast it and a reader opened
// later picks them up. A test that opens a second reader first empties the navigator, settles and
// drops the old app.
class ReaderToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Objects an earlier test left to deleteLater are destroyed now, before the resets, so their
    // destructors cannot touch the fresh state.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ThemeNotifier::isDarkMode.set(false);
    ReaderBooks::resetForTests();
    DownloadService::_useBaseFolderForTests(sample.iso.folder());
    DownloadService::resetForTests();
    ASSERT_TRUE(sample.signIn(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")));
  }
  void TearDown() override {
    // The reader leaves the stack while the app and the services still exist; the resets below
    // come after everything that might use them is gone.
    if (app) app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settle();
    app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DownloadService::resetForTests();
    DownloadService::_useBaseFolderForTests({});
    ReaderBooks::resetForTests();
    sessionToken.reset();
    sessionUser.reset();
    ThemeNotifier::isDarkMode.set(false);
  }
  bool laidOut() {
    // The QPointer is tested first, so a reader that has been deleted makes this false instead of
    // being dereferenced.
    return testsupport::pumpUntil([this]() { return reader && reader->book().complete(); });
  }
  void openReader(int partId = 1012, bool wholeBook = true) {
    // The assignment builds the new app before it destroys an old one, which is why callers reset
    // app before opening again.
    app = std::make_unique<VellumoApp>();
    app->resize(700, 640);
    app->show();
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    reader = new EpisodeReaderScreen(partId, 151, QString());
    app->navigator()->push(reader, Navigator::Transition::None);
    ASSERT_TRUE(
        testsupport::pumpUntil([this]() { return reader->state() == EpisodeReaderScreen::State::Reading; }));
    // With wholeBook false the reader is handed over as soon as it shows a page, while the rest of
    // the book may still be in layout.
    if (wholeBook) {
      ASSERT_TRUE(laidOut());
    }
    // Three pages in, the position is away from the start of the book, where page 0 would hold it
    // after any layout.
    for (int i = 0; i < 3; ++i) QTest::keyClick(reader, Qt::Key_Right);
    testsupport::settle();
  }
  ReaderToolsSheet* openTools() {
    QTest::mouseClick(reader->toolsButton(), Qt::LeftButton);
    testsupport::settle();
    // Null when no sheet came up, so callers assert the result before they use it.
    return app->findChild<ReaderToolsSheet*>();
  }
  // The page shown holds the position the reader held.
  ::testing::AssertionResult holds(const BookPosition& held) {
    const BookPage& p = reader->book().page(reader->currentPage());
    // Both ends count: a page running 100..180 holds offsets 100 and 180 but not 181. Offsets are
    // compared only when the page starts in the held part.
    if (p.first.partId == held.partId && p.first.offset <= held.offset && p.last.offset >= held.offset)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "page " << reader->currentPage() << " runs " << p.first.offset
                                         << ".." << p.last.offset << ", held " << held.offset;
  }

  // Members are destroyed in reverse order, so the sample service declared first outlives the app
  // and the reader that talk to it.
  testsupport::SampleOnLoopback sample;
  std::unique_ptr<VellumoApp> app;
  QPointer<EpisodeReaderScreen> reader;
};

TEST_F(ReaderToolsTest, EachSettingRelaysAtOnceOnTheHeldSentenceAndIsStored) {
  openReader();
  ReaderToolsSheet* tools = openTools();
  ASSERT_TRUE(tools);
  // Taken once and compared after every change below, so small shifts that add up over several
  // layouts would show as well.
  const BookPosition held = reader->position();
  const int pages0 = reader->book().pageCount();

  // Largest text: the held sentence on screen at once (no pause), then more pages.
  tools->fontSlider()->setValue(6);
  testsupport::settle();
  EXPECT_DOUBLE_EQ(reader->book().fontSize(), 24);
  EXPECT_TRUE(holds(held));
  // Page counts are compared only after the layout is complete; a book laid out halfway has too
  // few pages to compare.
  ASSERT_TRUE(laidOut());
  EXPECT_GT(reader->book().pageCount(), pages0);
  EXPECT_TRUE(holds(held));
  // Widest line spacing: more pages again.
  const int pages1 = reader->book().pageCount();
  QTest::mouseClick(tools->lineChoice(2), Qt::LeftButton);
  testsupport::settle();
  EXPECT_TRUE(holds(held));
  ASSERT_TRUE(laidOut());
  EXPECT_GT(reader->book().pageCount(), pages1);
  EXPECT_TRUE(holds(held));
  // Sepia: a new paper, no new layout.
  const int pages2 = reader->book().pageCount();
  QTest::mouseClick(tools->sepiaChip(), Qt::LeftButton);
  testsupport::settle();
  EXPECT_EQ(reader->paper(), ReaderPaper::Sepia);
  EXPECT_EQ(reader->sheet()->paper(), ReaderPaper::Sepia);
  EXPECT_EQ(reader->book().pageCount(), pages2);
  EXPECT_TRUE(holds(held));
  // Smallest text.
  tools->fontSlider()->setValue(0);
  testsupport::settle();
  EXPECT_TRUE(holds(held));
  ASSERT_TRUE(laidOut());
  // The line spacing is still the widest here, so the small text has to save more pages than the
  // spacing adds.
  EXPECT_LT(reader->book().pageCount(), pages0);
  EXPECT_TRUE(holds(held));

  // After the reload the checks below see what was stored, not just what the running reader had
  // set.
  Prefs::main().reload();
  EXPECT_EQ(ReaderLook::load(), (ReaderLook{0, 2, true}));
  EXPECT_EQ(Prefs::main().get(ReaderLook::kKey),
            (Json{{"font_step", 0}, {"line_step", 2}, {"paper", "sepia"}}));

  // A new reader opens with the stored look.
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settle();
  app.reset();
  openReader();
  EXPECT_EQ(reader->look(), (ReaderLook{0, 2, true}));
  // The slider's steps map to pixel sizes: step 0 is 15, step 5 is 22 and step 6 is 24 in these
  // tests.
  EXPECT_DOUBLE_EQ(reader->book().fontSize(), 15);
  EXPECT_EQ(reader->paper(), ReaderPaper::Sepia);
}

TEST_F(ReaderToolsTest, ANewTextSizeWhileTheBookIsStillLaidOutStartsAgainAtTheHeldPlace) {
  openReader(1014);  // the book is kept for this run: the next opening shows its page at once
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settle();
  app.reset();
  openReader(1014, false);
  ASSERT_FALSE(reader->book().complete());
  const BookPosition held = reader->position();
  ReaderToolsSheet* tools = openTools();
  ASSERT_TRUE(tools);
  // Asked a second time because opening the sheet runs the event loop, which could have finished
  // the layout; the change of size must arrive in the middle of it.
  ASSERT_FALSE(reader->book().complete());
  tools->fontSlider()->setValue(5);
  testsupport::settle();
  EXPECT_DOUBLE_EQ(reader->book().fontSize(), 22);
  EXPECT_TRUE(holds(held));
  ASSERT_TRUE(laidOut());
  EXPECT_TRUE(holds(held));

  // Page for page what a whole layout at the new size gives.
  const BookPaginator& book = reader->book();
  // A second paginator with the same page size, settings and parts, laid out in one go. A page
  // kept from the old size, or a restart at the wrong place, would make the two differ.
  BookPaginator whole;
  whole.setPageSize(book.pageSize());
  whole.setSettings(book.settings());
  whole.setBook(book.parts(), book.title(), book.author(), book.format());
  whole.layOutAll();
  // Fatal on a mismatch, because the loop uses one index for both books.
  ASSERT_EQ(book.pageCount(), whole.pageCount());
  for (int i = 0; i < whole.pageCount(); ++i) {
    EXPECT_EQ(book.page(i).first, whole.page(i).first) << i;
    EXPECT_EQ(book.page(i).last, whole.page(i).last) << i;
    ASSERT_EQ(book.lines(i).size(), whole.lines(i).size()) << i;
    for (const BookLine& l : book.lines(i)) {
      // Lines with a negative para are skipped, as layoutOf is asked here only for lines that
      // belong to a paragraph.
      if (l.para >= 0) {
        EXPECT_EQ(book.layoutOf(l)->font().pixelSize(), 22);
      }
    }
  }
}

TEST_F(ReaderToolsTest, BadStoredValuesReadAsTheDefaults) {
  testsupport::Isolation iso;
  const ReaderLook defaults;
  EXPECT_EQ(ReaderLook::load(), defaults);
  // In turn: not an object, an empty list, values out of range, values of the wrong type, and a
  // null. Step 7 is one past the largest step, 6, which is accepted below.
  const Json cases[] = {
      Json("x"),
      Json::array(),
      Json{{"font_step", 7}, {"line_step", -1}, {"paper", "night"}},
      Json{{"font_step", "2"}, {"line_step", 1.5}, {"paper", 1}},
      Json{{"font_step", nullptr}},
  };
  for (const Json& c : cases) {
    Prefs::main().set(ReaderLook::kKey, c);
    EXPECT_EQ(ReaderLook::load(), defaults) << c.dump();
  }
  // Each field is judged alone: the good 6 and sepia are kept, and only the text in line_step
  // falls back to its default of 1.
  Prefs::main().set(ReaderLook::kKey, Json{{"font_step", 6}, {"line_step", "x"}, {"paper", "sepia"}});
  EXPECT_EQ(ReaderLook::load(), (ReaderLook{6, 1, true}));
}

TEST_F(ReaderToolsTest, NightSwitchTurnsTheProgramDarkAndTheRowOpensSavedLines) {
  openReader();
  ReaderToolsSheet* tools = openTools();
  ASSERT_TRUE(tools);
  EXPECT_FALSE(tools->nightSwitch()->isChecked());
  QTest::mouseClick(tools->nightSwitch(), Qt::LeftButton);
  testsupport::settle();
  EXPECT_TRUE(ThemeNotifier::isDarkMode.value());
  EXPECT_EQ(reader->paper(), ReaderPaper::Night);
  // Sepia chosen under night mode still paints the night paper; day comes back as sepia.
  QTest::mouseClick(tools->sepiaChip(), Qt::LeftButton);
  testsupport::settle();
  EXPECT_EQ(reader->paper(), ReaderPaper::Night);
  testsupport::renderToPng(app.get(), QStringLiteral("reader_tools_night"));
  QTest::mouseClick(tools->nightSwitch(), Qt::LeftButton);
  testsupport::settle();
  EXPECT_FALSE(ThemeNotifier::isDarkMode.value());
  EXPECT_EQ(reader->paper(), ReaderPaper::Sepia);
  testsupport::renderToPng(app.get(), QStringLiteral("reader_tools_day"));

  QTest::mouseClick(tools->myLinesRow(), Qt::LeftButton);
  ASSERT_TRUE(testsupport::pumpUntil(
      [this]() { return dynamic_cast<MyLinesScreen*>(app->navigator()->top()) != nullptr; }));
  // The tools sheet must have closed too; otherwise it would lie over the saved lines.
  EXPECT_EQ(OverlayHost::root()->count(), 0);
}

TEST_F(ReaderToolsTest, DaySepiaAndNightPagesPaintTheirPaperAndInk) {
  // The night entry also has sepia set, so it shows that night wins when both are chosen.
  const struct {
    const char* name;
    bool sepia;
    bool night;
    ReaderPaper paper;
  } looks[] = {{"reader_page_day", false, false, ReaderPaper::Day},
               {"reader_page_sepia", true, false, ReaderPaper::Sepia},
               {"reader_page_night", true, true, ReaderPaper::Night}};
  for (const auto& l : looks) {
    ReaderLook look;
    look.sepia = l.sepia;
    // Look and theme are set before the reader opens, so its first page is already painted with
    // them.
    look.save();
    ThemeNotifier::isDarkMode.set(l.night);
    openReader(1010);
    ASSERT_EQ(reader->paper(), l.paper);
    const BookPalette pal = bookPalette(BookTheme::Classic, l.paper);
    const QImage img = reader->sheet()->grab().toImage();
    img.save(testsupport::renderToPng(reader->sheet(), QString::fromLatin1(l.name)));
    // Eight pixels from the left edge at half height is margin, so the plain paper colour is
    // expected there within a small tolerance.
    EXPECT_TRUE(testsupport::near(img.pixel(8, img.height() / 2), pal.paper, 2)) << l.name;
    int inked = 0;
    // Every second pixel in both directions is sampled inside the margins. The wider tolerance of
    // 24 lets in the softened edges of the letters.
    for (int y = 60; y < img.height() - 60; y += 2)
      for (int x = 40; x < img.width() - 40; x += 2)
        if (testsupport::near(img.pixel(x, y), pal.ink, 24)) ++inked;
    EXPECT_GT(inked, 100) << l.name;
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settle();
    app.reset();
  }
}

}  // namespace
