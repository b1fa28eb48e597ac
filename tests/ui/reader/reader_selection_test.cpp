// The reader's selection driven with the mouse and keys on the demo book: the exact text of the
// page by drag, double-click and Shift+click, whole conjuncts, clicks that still turn and drags
// that never do; its tools against the sample service and a scripted one (one save, the bodies of
// apply and clear, a proposal with the passage, offline without loss); highlights painted under
// their words in both looks and found again when the book is opened again.
#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QStyleHints>
#include <QTest>
#include <QTextEdit>
#include <QTextLayout>
#include <gtest/gtest.h>

#include "core/bn_text.h"
#include "core/read_progress.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "fake_service/fake_service.h"
#include "screens/reader/episode_reader_screen.h"
#include "screens/reader/reader_selection_bar.h"
#include "screens/reader/reader_widgets.h"
#include "services/method_channel.h"
#include "services/quote_api.h"
#include "services/reader_books.h"
#include "services/reader_memory.h"
#include "services/screen_security.h"
#include "services/session.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "widgets/story_list/story_price.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"
#include "widgets/add_quote_sheet.h"
#include "widgets/book/book_page_painter.h"
#include "widgets/book/book_palette.h"
#include "widgets/highlight_colours.h"
#include "widgets/story_list/story_price.h"

namespace readerselectiontest {

constexpr qint64 kDemoStory = 151;
const QString kFirstPart = QStringLiteral("1010");

bool isVirama(QChar c) { return c.unicode() == 0x09CD; }

class ReaderSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ThemeNotifier::isDarkMode.set(false);
    ReadProgress::parts.clear();
    PageCountMemory::resetForTests();
    ReaderBooks::resetForTests();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    MethodChannel::setHandler(ScreenSecurity::kChannel,
                              [](QString) -> QCoro::Task<std::optional<Json>> { co_return Json(nullptr); });
    ASSERT_TRUE(sample.listening);
    ASSERT_TRUE(sample.signIn(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")));
  }
  void TearDown() override {
    if (app) app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settle();
    app.reset();
    MethodChannel::clearHandlers();
    ReaderBooks::resetForTests();
    sessionToken.reset();
    sessionUser.reset();
    ThemeNotifier::isDarkMode.set(false);
  }
  void open(int w = 720, int h = 660) {
    if (!app) {
      app = std::make_unique<VellumoApp>();
      app->resize(w, h);
      app->show();
      app->navigator()->replaceAll(new Page, Navigator::Transition::None);
      testsupport::settle();
    }
    reader = new EpisodeReaderScreen(1010, kDemoStory, QString());
    app->navigator()->push(reader, Navigator::Transition::None);
    testsupport::settle();
    ASSERT_TRUE(testsupport::pumpUntil([this]() {
      return reader && reader->state() == EpisodeReaderScreen::State::Reading && reader->book().complete();
    }));
    ASSERT_EQ(reader->state(), EpisodeReaderScreen::State::Reading);
    // The part's first page of text, past its heading.
    ASSERT_EQ(reader->currentPage(), reader->firstPageOfPart(0));
    ASSERT_TRUE(testsupport::waitForReplies());
  }
  void closeReader() {
    app->navigator()->popUntil(app->navigator()->pages().first());
    testsupport::settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    testsupport::settle();
  }
  ReaderSheet* sheet() const { return reader->sheet(); }
  const BookPaginator& book() const { return reader->book(); }
  const QString& content() const { return book().parts().front().content; }
  std::pair<int, int> span() const { return book().pageSpan(reader->currentPage()); }

  // The point on the sheet at the cursor before `offset` of the shown page, in its line's middle.
  QPoint pointOf(int offset, double dx = 0) const {
    for (const BookLine& l : book().lines(reader->currentPage())) {
      if (l.para < 0) continue;
      const QTextLine tl = book().layoutOf(l)->lineAt(l.line);
      const int start = book().paragraphStart(l.part, l.para);
      if (offset < start + tl.textStart() || offset >= start + tl.textStart() + tl.textLength()) continue;
      return QPointF(book().column().left() + tl.cursorToX(offset - start) + dx,
                     l.top + book().linePitch() / 2)
          .toPoint();
    }
    ADD_FAILURE() << "offset " << offset << " is not on the page";
    return {};
  }
  // The first place of `what` on the shown page, at or after `from`.
  int find(const QString& what, int from = 0) const {
    const int at = int(content().indexOf(what, std::max(from, span().first)));
    EXPECT_TRUE(at >= 0 && at + what.size() <= span().second) << what.toStdString();
    return at;
  }
  void drag(QPoint from, QPoint to) {
    QTest::mousePress(sheet(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(sheet(), (from + to) / 2);
    QTest::mouseMove(sheet(), to);
    QTest::mouseRelease(sheet(), Qt::LeftButton, Qt::NoModifier, to);
    testsupport::settle();
  }
  // What the window system sends for a double-click: press, release, double-click, release.
  void doubleClick(QPoint at) {
    QTest::mousePress(sheet(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(sheet(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(sheet(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(sheet(), Qt::LeftButton, Qt::NoModifier, at);
    testsupport::settle();
  }
  // Past any wait of a click for a second one.
  void pastDoubleClick() {
    Clock::advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    testsupport::settle();
  }
  void tap(QAbstractButton* b) {
    ASSERT_TRUE(b && b->isVisible());
    QTest::mouseClick(b, Qt::LeftButton);
    testsupport::settle();
  }
  QString snackText() const {
    Messenger* m = Messenger::root();
    return m && m->isShowing() ? m->currentText() : QString();
  }
  // Selects the word around `offset` by double-click; its text.
  QString selectWord(int offset) {
    doubleClick(pointOf(offset, 1));
    return sheet()->selectedText();
  }

  testsupport::SampleOnLoopback sample;
  std::unique_ptr<VellumoApp> app;
  QPointer<EpisodeReaderScreen> reader;
};

TEST_F(ReaderSelectionTest, ADragSelectsTheExactTextOfThePageAndNeverTurnsIt) {
  open();
  const int page = reader->currentPage();
  const auto [first, end] = span();
  const int p1 = find(QStringLiteral("অর্ক ভোর"));
  const int p2 = find(QStringLiteral("মা রান্নাঘরে"));
  const int p3 = find(QStringLiteral("\"তুমি যাবে না?\""));
  const struct {
    const char* what;
    QPoint from, to;
    int start, stop;
  } cases[] = {
      {"within a line", pointOf(p1), pointOf(p1 + 8), p1, p1 + 8},
      {"backwards", pointOf(p1 + 8), pointOf(p1), p1, p1 + 8},
      {"across lines", pointOf(p1), pointOf(p2 + 3), p1, p2 + 3},
      {"across paragraphs", pointOf(p2), pointOf(p3 + 6), p2, p3 + 6},
      // Out of the page at the foot: up to the page's last character, and the page stays.
      {"to the page's edge", pointOf(p3), QPoint(sheet()->width() / 2, sheet()->height() + 40), p3, end},
      {"from above the text", QPoint(sheet()->width() / 2, 2), pointOf(p1), first, p1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    drag(c.from, c.to);
    ASSERT_TRUE(sheet()->hasSelection());
    EXPECT_EQ(sheet()->selection().part, 0);
    EXPECT_EQ(sheet()->selection().start, c.start);
    EXPECT_EQ(sheet()->selection().end, c.stop);
    EXPECT_EQ(sheet()->selectedText(), content().mid(c.start, c.stop - c.start));
    // The tools stand by the passage, on the page, without covering it.
    ASSERT_TRUE(reader->selectionBar()->isVisible());
    const QRect bar = reader->selectionBar()->geometry();
    EXPECT_TRUE(sheet()->geometry().contains(bar));
    EXPECT_FALSE(bar.intersects(sheet()->selectionRect().translated(sheet()->pos())));
    pastDoubleClick();
    EXPECT_EQ(reader->currentPage(), page);
    // A click lets it go, and only that: the page stays.
    QTest::mouseClick(sheet(), Qt::LeftButton, Qt::NoModifier, pointOf(p1));
    pastDoubleClick();
    EXPECT_FALSE(sheet()->hasSelection());
    EXPECT_FALSE(reader->selectionBar()->isVisible());
    EXPECT_EQ(reader->currentPage(), page);
  }
}

TEST_F(ReaderSelectionTest, TheToolsWaitForTheButtonToBeLetGo) {
  open();
  const int w = find(QStringLiteral("অর্ক ভোর"));
  QTest::mousePress(sheet(), Qt::LeftButton, Qt::NoModifier, pointOf(w));
  QTest::mouseMove(sheet(), pointOf(w + 8));
  EXPECT_EQ(sheet()->selectedText(), content().mid(w, 8));
  EXPECT_FALSE(reader->selectionBar()->isVisible());
  QTest::mouseRelease(sheet(), Qt::LeftButton, Qt::NoModifier, pointOf(w + 8));
  EXPECT_TRUE(reader->selectionBar()->isVisible());
  // A Shift+click extending it hides them while the button is down, too.
  QTest::mousePress(sheet(), Qt::LeftButton, Qt::ShiftModifier, pointOf(w + 19));
  EXPECT_EQ(sheet()->selectedText(), content().mid(w, 19));
  EXPECT_FALSE(reader->selectionBar()->isVisible());
  QTest::mouseRelease(sheet(), Qt::LeftButton, Qt::ShiftModifier, pointOf(w + 19));
  EXPECT_TRUE(reader->selectionBar()->isVisible());
  // The selection touches no highlight: nothing to take away.
  EXPECT_FALSE(reader->selectionBar()->clearButton()->isVisible());
}

TEST_F(ReaderSelectionTest, AConjunctAtEitherEdgeOfASelectionStaysWhole) {
  open();
  // Conjuncts on the first page: প্ত, ক্র and the ya-phala of ব্য.
  for (const QString& word : {QStringLiteral("সপ্তাহ"), QStringLiteral("বিক্রির"), QStringLiteral("ব্যাগ")}) {
    SCOPED_TRACE(word.toStdString());
    const int w = find(word);
    int virama = w;
    while (!isVirama(content().at(virama))) ++virama;
    // The letter holding the conjunct runs from the consonant before the virama to the end of the
    // one after it with its signs.
    const int from = virama - 1;
    int to = virama + 2;
    while (to < content().size() && content().at(to).isMark()) ++to;
    // A passage asked for inside the letter widens to the whole of it.
    ASSERT_TRUE(sheet()->select(virama, virama + 1));
    EXPECT_EQ(sheet()->selection().start, from);
    EXPECT_EQ(sheet()->selection().end, to);
    const QPoint start = pointOf(w > span().first + 3 ? w - 3 : w);
    for (double dx : {0.0, 1.0, 3.0}) {
      for (int at : {virama, virama + 1}) {
        SCOPED_TRACE(testing::Message() << "at " << at - w << " dx " << dx);
        drag(start, pointOf(at, dx));
        ASSERT_TRUE(sheet()->hasSelection());
        const int e = sheet()->selection().end;
        EXPECT_TRUE(e <= from || e >= to) << "ends at " << e - w;
        EXPECT_TRUE(isLetterBoundary(content(), e));
        EXPECT_FALSE(isVirama(sheet()->selectedText().back()));
        // And from the other side: the start never falls inside it.
        drag(pointOf(w + int(word.size()) + 3), pointOf(at, dx));
        ASSERT_TRUE(sheet()->hasSelection());
        const int s = sheet()->selection().start;
        EXPECT_TRUE(s <= from || s >= to) << "starts at " << s - w;
        EXPECT_TRUE(isLetterBoundary(content(), s));
      }
    }
  }
}

TEST_F(ReaderSelectionTest, DoubleClickSelectsAWordShiftClickExtendsAndPlainClicksStillTurn) {
  open();
  const int page = reader->currentPage();
  const struct {
    QString word;
    int into;  // a character inside the word to double-click
  } words[] = {{QStringLiteral("সপ্তাহ"), 2}, {QStringLiteral("ল্যাপটপ"), 4}, {QStringLiteral("পরোটা"), 0}};
  for (const auto& c : words) {
    SCOPED_TRACE(c.word.toStdString());
    const int w = find(c.word);
    EXPECT_EQ(selectWord(w + c.into), c.word);
    EXPECT_TRUE(reader->selectionBar()->isVisible());
    pastDoubleClick();
    EXPECT_EQ(reader->currentPage(), page);
    // Shift+click carries the nearer end to the point, the word kept; the page stays.
    const int to = find(QStringLiteral("মুখে কোনো"));
    QTest::mouseClick(sheet(), Qt::LeftButton, Qt::ShiftModifier, pointOf(to));
    pastDoubleClick();
    const int from = std::min(w, to);
    const int end = std::max(w + int(c.word.size()), to);
    EXPECT_EQ(sheet()->selectedText(), content().mid(from, end - from));
    EXPECT_EQ(reader->currentPage(), page);
    QTest::keyClick(reader, Qt::Key_Escape);
    testsupport::settle();
    EXPECT_FALSE(sheet()->hasSelection());
  }
  // Without a selection a modified click does nothing at all.
  QTest::mouseClick(sheet(), Qt::LeftButton, Qt::ShiftModifier, pointOf(find(QStringLiteral("পরোটা"))));
  pastDoubleClick();
  EXPECT_FALSE(sheet()->hasSelection());
  EXPECT_EQ(reader->currentPage(), page);

  // A plain click on the words turns once no second click came; in the margin at once.
  const QPoint onWords = pointOf(find(QStringLiteral("রান্নাঘরে")));
  QTest::mouseClick(sheet(), Qt::LeftButton, Qt::NoModifier, onWords);
  EXPECT_TRUE(sheet()->turnPending());
  pastDoubleClick();
  EXPECT_EQ(reader->currentPage(), page + 1);
  QTest::mouseClick(sheet(), Qt::LeftButton, Qt::NoModifier, QPoint(8, sheet()->height() / 2));
  EXPECT_EQ(reader->currentPage(), page);
  // Two clicks far apart turn twice.
  QTest::mouseClick(sheet(), Qt::LeftButton, Qt::NoModifier, QPoint(sheet()->width() * 3 / 4, 120));
  QTest::mouseClick(sheet(), Qt::LeftButton, Qt::NoModifier, QPoint(sheet()->width() * 2 / 3, 320));
  pastDoubleClick();
  EXPECT_EQ(reader->currentPage(), page + 2);
}

TEST_F(ReaderSelectionTest, TurnsLookChangesEscAndCopyEndOrUseTheSelection) {
  open();
  const int w = find(QStringLiteral("উকিলের পাঠানো"));
  const struct {
    const char* what;
    std::function<void()> act;
    bool kept;
  } cases[] = {
      {"a key turn", [this]() { QTest::keyClick(reader, Qt::Key_Right); }, false},
      {"the wheel",
       [this]() {
         const QPointF at(sheet()->width() / 2.0, sheet()->height() / 2.0);
         QWheelEvent e(at, sheet()->mapToGlobal(at), QPoint(0, -120), QPoint(0, -120), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
         QCoreApplication::sendEvent(sheet(), &e);
       },
       false},
      {"a larger text",
       [this]() {
         ReaderLook look = reader->look();
         look.fontStep = (look.fontStep + 1) % ReaderLook::kFontSteps;
         reader->applyLook(look);
       },
       false},
      {"sepia paper",
       [this]() {
         ReaderLook look = reader->look();
         look.sepia = !look.sepia;
         reader->applyLook(look);
       },
       true},
      {"Esc", [this]() { QTest::keyClick(reader, Qt::Key_Escape); }, false},
      {"Ctrl+C", [this]() { QTest::keyClick(reader, Qt::Key_C, Qt::ControlModifier); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (reader->currentPage() != reader->firstPageOfPart(0)) reader->showPage(reader->firstPageOfPart(0));
    Clock::advance(1000);  // past the wheel's burst
    testsupport::settle();
    QGuiApplication::clipboard()->clear();
    drag(pointOf(w), pointOf(w + 14));
    ASSERT_TRUE(sheet()->hasSelection());
    c.act();
    testsupport::settle();
    ASSERT_TRUE(reader);
    EXPECT_EQ(sheet()->hasSelection(), c.kept);
    EXPECT_EQ(reader->selectionBar()->isVisible(), c.kept);
    if (c.kept) {
      EXPECT_EQ(sheet()->selectedText(), content().mid(w, 14));
    }
    EXPECT_EQ(app->navigator()->top(), reader.data());
  }
  EXPECT_EQ(QGuiApplication::clipboard()->text(), content().mid(w, 14));
  // Without a selection Esc closes the reader as before.
  sheet()->clearSelection();
  QTest::keyClick(reader, Qt::Key_Escape);
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return app->navigator()->top() != reader.data(); }));
}

TEST_F(ReaderSelectionTest, SaveSendsOneLineProposeOpensTheSheetAndOfflineLosesNothing) {
  open();
  closeReader();
  // The book stays in this run's memory; the tools now talk to a scripted service.
  FakeService fake;
  FakeResponse slowSave = FakeResponse::json(R"({"success":true,"message":"লাইনটি সেভ হয়েছে।"})");
  slowSave.delayMs = 200;
  fake.on(QStringLiteral("saved_lines.php"), QList<FakeResponse>{slowSave, slowSave});
  fake.on(QStringLiteral("reader_highlights.php"),
          QList<FakeResponse>{FakeResponse::json(R"({"success":true,"highlights":[]})"),
                              FakeResponse::json(R"({"success":true})"),
                              FakeResponse::json(R"({"success":true})")});
  fake.fallback([](const FakeRequest&) { return FakeResponse::json(R"({"success":true})"); });
  NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
  open();
  ASSERT_EQ(fake.count(QStringLiteral("reader_highlights.php")), 1);
  EXPECT_EQ(
      fake.requestsTo(QStringLiteral("reader_highlights.php")).first().jsonBody(),
      Json::parse(R"({"token":")" + sessionToken->toStdString() + R"(","action":"get","episode_id":1010})"));

  // Two taps while the save runs send one line: the exact selected text, with its episode.
  const int w = find(QStringLiteral("মা রান্নাঘরে"));
  drag(pointOf(w), pointOf(w + 22));
  const QString passage = sheet()->selectedText();
  tap(reader->selectionBar()->saveButton());
  tap(reader->selectionBar()->saveButton());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return !sheet()->hasSelection(); }));
  ASSERT_EQ(fake.count(QStringLiteral("saved_lines.php")), 1);
  const Json body = fake.requestsTo(QStringLiteral("saved_lines.php")).first().jsonBody();
  EXPECT_EQ(asText(json::at(body, "action")), QStringLiteral("save"));
  EXPECT_EQ(asInt(json::at(body, "episode_id")), 1010);
  EXPECT_EQ(asText(json::at(body, "text")), passage);
  EXPECT_EQ(snackText(), QStringLiteral("লাইনটি সেভ হয়েছে।"));

  // Apply and clear go out with the passage's text, and the colour for apply.
  const QString word = selectWord(find(QStringLiteral("পরোটা")) + 1);
  tap(reader->selectionBar()->colourDot(QStringLiteral("blue")));
  EXPECT_EQ(reader->highlights().of(kFirstPart).size(), 1);
  selectWord(find(QStringLiteral("পরোটা")) + 1);
  ASSERT_TRUE(reader->selectionBar()->clearButton()->isVisible());
  tap(reader->selectionBar()->clearButton());
  ASSERT_TRUE(testsupport::waitForReplies());
  const QList<FakeRequest> marks = fake.requestsTo(QStringLiteral("reader_highlights.php"));
  ASSERT_EQ(marks.size(), 3);
  const std::string token = sessionToken->toStdString();
  EXPECT_EQ(marks[1].body, QByteArray::fromStdString(R"({"token":")" + token +
                                                     R"(","action":"apply","episode_id":1010,"text":")") +
                               word.toUtf8() + R"(","color":"blue"})");
  EXPECT_EQ(marks[2].body, QByteArray::fromStdString(R"({"token":")" + token +
                                                     R"(","action":"clear","episode_id":1010,"text":")") +
                               word.toUtf8() + R"("})");
  EXPECT_TRUE(reader->highlights().of(kFirstPart).isEmpty());

  // "এক লাইনে যোগ": the add-line sheet with the passage, for this book.
  drag(pointOf(w), pointOf(w + 22));
  tap(reader->selectionBar()->proposeButton());
  QPointer<AddQuoteSheet> proposal = app->findChild<AddQuoteSheet*>();
  ASSERT_TRUE(proposal);
  EXPECT_EQ(proposal->lineField()->toPlainText(), passage.trimmed());
  EXPECT_TRUE(proposal->tileTitle(AddQuoteSheet::kAuthorMode).contains(QStringLiteral("লেখক")));
  tap(proposal->declineButton());
  ASSERT_TRUE(testsupport::pumpUntil([proposal]() { return !proposal || !proposal->isVisible(); }));
  EXPECT_TRUE(sheet()->hasSelection());  // declined: still there to use

  // Offline: the service's tools say so in Bengali, the selection and the page stay as they were.
  FakeService dead;
  dead.fallback([](const FakeRequest&) { return FakeResponse::dropped(); });
  NetClient::setTransportForTests(dead.baseUrl() + QStringLiteral("/api/"));
  tap(reader->selectionBar()->saveButton());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return snackText() == ApiReply::offlineMessage(); }));
  EXPECT_EQ(sheet()->selectedText(), passage);
  EXPECT_TRUE(reader->selectionBar()->isVisible());
  Messenger::root()->hideCurrent();
  QTest::mouseClick(reader->selectionBar()->colourDot(QStringLiteral("pink")), Qt::LeftButton);
  EXPECT_EQ(reader->highlights().of(kFirstPart).size(), 1);  // shown at once
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return snackText() == ApiReply::offlineMessage(); }));
  EXPECT_TRUE(reader->highlights().of(kFirstPart).isEmpty());
  EXPECT_EQ(sheet()->selectedText(), passage);
  EXPECT_TRUE(reader->selectionBar()->isVisible());

  // Closed while a save is on its way: the reply lands on nothing.
  NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
  Messenger::root()->hideCurrent();
  tap(reader->selectionBar()->saveButton());
  closeReader();
  ASSERT_TRUE(testsupport::waitForReplies());
  EXPECT_FALSE(reader);
  EXPECT_NE(snackText(), QStringLiteral("লাইনটি সেভ হয়েছে।"));
  NetClient::setTransportForTests(QStringLiteral("http://127.0.0.1:%1/api/").arg(sample.service.port()));
}

// The colour under a highlighted word: inside the word's box the paper shows through as the blend,
// beside the word (the line's next word) it does not.
int blendInside(const QImage& img, const QRect& box, const QColor& blend) {
  int n = 0;
  const QRect in = box.adjusted(2, 2, -2, -2);
  for (int y = in.top(); y <= in.bottom(); ++y)
    for (int x = in.left(); x <= in.right(); ++x)
      if (testsupport::near(img.pixel(x, y), blend, 6)) ++n;
  return n;
}

TEST_F(ReaderSelectionTest, AHighlightPaintsUnderItsWordInBothLooksAndIsThereAgainOnReopening) {
  open();
  const QString word = QStringLiteral("ল্যাপটপ");
  const int at = find(word);
  EXPECT_EQ(selectWord(at + 2), word);
  tap(reader->selectionBar()->colourDot(QStringLiteral("green")));
  ASSERT_TRUE(testsupport::waitForReplies());
  // The lines page sees it too, with its book.
  const ApiReply listed = testsupport::run(QuoteApi::listHighlights(0, QString())).value_or(ApiReply());
  const Json& newest = json::at(asList(listed["items"]), qsizetype(0));
  EXPECT_EQ(asText(json::at(newest, "text")), word);
  EXPECT_EQ(asText(json::at(newest, "color")), QStringLiteral("green"));
  EXPECT_EQ(asText(json::at(newest, "story_title")), QStringLiteral("তিনটে দশের ট্রেন"));

  for (bool night : {false, true}) {
    SCOPED_TRACE(night ? "night" : "day");
    closeReader();
    ThemeNotifier::isDarkMode.set(night);
    open();
    ASSERT_EQ(reader->highlights().of(kFirstPart).size(), 1);
    EXPECT_EQ(reader->highlights().of(kFirstPart).first(),
              (ReaderHighlight{word, QStringLiteral("green"), at, at + int(word.size())}));
    const QImage img = sheet()->grab().toImage();
    testsupport::renderToPng(
        sheet(), night ? QStringLiteral("reader_highlight_night") : QStringLiteral("reader_highlight_day"));
    const std::vector<QRectF> boxes = bookMarkBoxes(book(), reader->currentPage(), at, at + int(word.size()));
    ASSERT_EQ(boxes.size(), 1u);
    const QColor paper = bookPalette(BookTheme::Classic, reader->paper()).paper;
    const QColor blend = testsupport::over(
        ReaderMarkStyle::highlight(HighlightColours::colourOf(QStringLiteral("green")), reader->paper()),
        paper);
    const QRect box = boxes.front().toRect();
    EXPECT_GT(blendInside(img, box, blend), box.width() * box.height() / 4);
    const int next = at + int(word.size()) + 2;
    const QRect beside = bookMarkBoxes(book(), reader->currentPage(), next, next + 3).front().toRect();
    EXPECT_EQ(blendInside(img, beside, blend), 0);
    EXPECT_GT(blendInside(img, beside, paper), 0);
  }

  // Cleared: gone from the page, from the service and on the next opening.
  EXPECT_EQ(selectWord(at + 2), word);
  tap(reader->selectionBar()->clearButton());
  ASSERT_TRUE(testsupport::waitForReplies());
  EXPECT_TRUE(reader->highlights().of(kFirstPart).isEmpty());
  closeReader();
  open();
  EXPECT_TRUE(reader->highlights().of(kFirstPart).isEmpty());
}

}  // namespace readerselectiontest
