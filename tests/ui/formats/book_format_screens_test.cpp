// The book-format list and editor driven like staff against the fake service: the list's requests,
// search pause, paging, back button and closing mid-request; the editor's tools into the layout and
// back, its save order and completion; renders; then the sample service end to end.
#include <QLabel>
#include <QMimeData>
#include <QLineEdit>
#include <QTest>
#include <QTextBlock>
#include <QToolTip>
#include <QHelpEvent>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "core/ui/paint.h"
#include "core/ui/scroll_list.h"
#include "fake_service/fake_service.h"
#include "screens/formats/book_format_editor_screen.h"
#include "screens/formats/book_format_list_screen.h"
#include "services/api_service.h"
#include "services/book_format_api.h"
#include "widgets/book/book_palette.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/studio/studio_ui.h"
#include "support/app_page_test.h"

namespace {

// Gives books with the ids first to first + count - 1. The 1st, 3rd, 5th and so on are marked as
// formatted, so a page from 1 has the mark on id 1 and not on id 2. The total is a fixed 99,
// whatever the count.
FakeResponse booksPage(int first, int count, bool more) {
  Json books = Json::array();
  for (int i = 0; i < count; ++i)
    books.push_back({{"id", first + i},
                     {"story_title", QStringLiteral("বই %1").arg(first + i).toStdString()},
                     {"author_name", "রবি দাস"},
                     {"cover_thumb_url", ""},
                     {"is_managed_author", false},
                     {"formatted", i % 2 == 0}});
  return FakeResponse::json(QByteArray::fromStdString(
      Json({{"success", true}, {"books", books}, {"has_more", more}, {"total", 99}}).dump()));
}

// One story with two parts, by default with an empty layout. The first part has four lines, the
// second of them empty. The editor's document then has four blocks, but the layout counts three
// paragraphs, as empty lines are skipped: block 2 is paragraph 1. The tests below lean on this
// difference. The second part has a null subtitle.
FakeResponse storyWithParts(Json format = Json{{"v", 1}}) {
  Json parts = Json::array();
  parts.push_back({{"id", 11},
                   {"episode_title", "পর্ব ১"},
                   {"episode_subtitle", "শুরু"},
                   {"content", "প্রথম অনুচ্ছেদ এখানে।\n\nদ্বিতীয় অনুচ্ছেদ।\nতৃতীয়।"}});
  parts.push_back(
      {{"id", 12}, {"episode_title", "পর্ব ২"}, {"episode_subtitle", nullptr}, {"content", "আরও লেখা।"}});
  Json story = {{"id", 5}, {"story_title", "নদীর গল্প"}, {"author_name", "রবি দাস"}, {"book_format", format}};
  return FakeResponse::json(
      QByteArray::fromStdString(Json({{"success", true}, {"story", story}, {"parts", parts}}).dump()));
}

// Fixture for both screens. It keeps the open editor and the value its page was closed with, so a
// test can follow a save from the click to the result the caller gets.
class BookFormatScreensTest : public testsupport::AppPageTest {
 protected:
  void SetUp() override {
    AppPageTest::SetUp();
    sessionUser = SessionUser(Json{{"id", 3}, {"role", "editor"}});
  }
  void start(int width = 900, int height = 760) { startApp(width, height); }
  // Opens the editor on story 5 and returns once the story has loaded. An episode number brings
  // the button to complete the work, and a message brings the message box.
  BookFormatEditorScreen* openEditor(std::optional<int> episode = {}, QString message = {}) {
    start(1000, 760);
    // A bare page below the editor gives it something to return to when it closes itself.
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    editor = new BookFormatEditorScreen(5, episode, message);
    // A fresh box per editor, so a result from an earlier round cannot be taken for this one's.
    result = std::make_shared<QVariant>();
    pushed(app->navigator(), editor, result);
    testsupport::settle();
    // The pointer is tested first because the editor may be gone by the time the condition runs.
    EXPECT_TRUE(testsupport::pumpUntil([this]() { return editor && !editor->isLoading(); }));
    testsupport::settle();
    return editor;
  }
  // Waits for the page to close and stores its result. The box has three states: invalid while the
  // page is open, "none" when it closed without a value, otherwise the value. The arguments are
  // taken by value because the coroutine goes on after the call has returned.
  static QCoro::Task<> pushed(Navigator* nav, QWidget* page, std::shared_ptr<QVariant> out) {
    *out = co_await nav->push(page);
    if (!out->isValid()) *out = QStringLiteral("none");
  }
  // An empty string stands for no snack bar, which the tables use as an expected value.
  QString snack() const {
    return app->messenger()->isShowing() ? app->messenger()->currentText() : QString();
  }
  // Answers the open yes/no question by the button with that text.
  void answer(const QString& text) {
    // The question may open some event rounds after the click that asks for it. A fatal assertion
    // ends just this helper, not the calling test.
    ASSERT_TRUE(testsupport::pumpUntil([this]() { return app->overlays()->topContent() != nullptr; }));
    for (QAbstractButton* b : app->overlays()->topContent()->findChildren<QAbstractButton*>())
      if (b->text() == text) {
        QTest::mouseClick(b, Qt::LeftButton);
        testsupport::settle();
        return;
      }
    // Reached when no button has the text, so a changed label fails here by name and not later by
    // a wrong count.
    FAIL() << "no button " << text.toStdString();
  }

  testsupport::Isolation iso;
  // A QPointer, as the editor is deleted when it closes after a completed save.
  QPointer<BookFormatEditorScreen> editor;
  std::shared_ptr<QVariant> result;
};

TEST_F(BookFormatScreensTest, ListSendsPdOnlySearchesAfterThePausePagesAndShowsTheChip) {
  // Answers by the offset asked for: 0 and 20 give full pages of 20 with more to come, and 40
  // gives the last four, ids 41 to 44.
  fake.fallback([](const FakeRequest& r) {
    const int offset = int(asInt(json::at(r.jsonBody(), "offset")));
    return offset < 40 ? booksPage(offset + 1, 20, true) : booksPage(offset + 1, 4, false);
  });
  start();
  auto* list = new BookFormatListScreen(true);
  app->navigator()->replaceAll(list, Navigator::Transition::None);
  ASSERT_TRUE(testsupport::pumpUntil([list]() { return !list->isLoading(); }));
  testsupport::settle();
  const auto reqs = fake.requestsTo(QStringLiteral("book_format.php"));
  ASSERT_GE(reqs.size(), 1);
  // The whole body is compared, so the first request must carry the empty search and offset 0 as
  // well as the flag given to the constructor.
  EXPECT_EQ(reqs[0].body, R"({"token":"tok","action":"list","q":"","pd_only":true,"offset":0})");
  EXPECT_EQ(list->titleLabel()->text(), QStringLiteral("চিরায়ত গল্পের সাজসজ্জা"));
  // Embedded as the only page: no back button.
  EXPECT_FALSE(list->backButton()->isVisible());
  // Rows are looked up by book id; id 1 is marked as formatted and id 2 is not.
  ASSERT_TRUE(list->row(1));
  EXPECT_TRUE(list->row(1)->findChild<QLabel*>(QStringLiteral("formattedChip")));
  EXPECT_EQ(list->row(1)->findChild<QLabel*>(QStringLiteral("formattedChip"))->text(),
            QStringLiteral("সাজানো হয়েছে"));
  EXPECT_FALSE(list->row(2)->findChild<QLabel*>(QStringLiteral("formattedChip")));
  // Near the end: the next page at offset 20.
  list->list()->setOffset(list->list()->contentHeight());
  // Two pages of 20 are held once the second has arrived.
  ASSERT_TRUE(testsupport::pumpUntil([list]() { return list->books().size() >= 40u; }));
  EXPECT_EQ(asInt(json::at(fake.requestsTo(QStringLiteral("book_format.php"))[1].jsonBody(), "offset")), 20);
  // Search: one request, 400 ms after the last key.
  const int before = fake.count(QStringLiteral("book_format.php"));
  testsupport::typeText(list->searchEdit(), QStringLiteral("নদী"));
  // One millisecond short of the pause: nothing may go out yet. The single millisecond after it
  // completes the 400.
  Clock::advance(399);
  testsupport::settle();
  EXPECT_EQ(fake.count(QStringLiteral("book_format.php")), before);
  Clock::advance(1);
  ASSERT_TRUE(
      testsupport::pumpUntil([this, before]() { return fake.count("book_format.php") == before + 1; }));
  // The word was typed key by key, yet the one request carries it whole.
  EXPECT_EQ(asText(json::at(fake.requestsTo(QStringLiteral("book_format.php")).last().jsonBody(), "q")),
            QStringLiteral("নদী"));
  // Pushed on its own: a back button.
  auto* pushedList = new BookFormatListScreen(false);
  auto out = std::make_shared<QVariant>();
  pushed(app->navigator(), pushedList, out);
  testsupport::settle();
  EXPECT_TRUE(pushedList->backButton()->isVisible());
  // The constructor's flag is false this time, which also changes the title.
  EXPECT_EQ(pushedList->titleLabel()->text(), QStringLiteral("বইয়ের সাজসজ্জা"));
}

TEST_F(BookFormatScreensTest, ListEmptyFailureAndClosingMidRequest) {
  // Answers in order: the first load fails, the retry finds an empty list.
  fake.on(QStringLiteral("book_format.php"),
          QList<FakeResponse>{FakeResponse::json(R"({"success":false,"message":"অনুমতি নেই"})"),
                              FakeResponse::json(R"({"success":true,"books":[],"has_more":false})")});
  start();
  auto* list = new BookFormatListScreen(false);
  app->navigator()->replaceAll(list, Navigator::Transition::None);
  ASSERT_TRUE(testsupport::pumpUntil([list]() { return !list->isLoading(); }));
  testsupport::settle();
  // The message is the service's own, not a stock text.
  EXPECT_EQ(list->error().value_or(QString()), QStringLiteral("অনুমতি নেই"));
  auto* retry =
      list->list()->content()->findChildren<StudioGlassButton*>(QStringLiteral("retryButton")).last();
  EXPECT_EQ(retry->text(), QStringLiteral("আবার চেষ্টা করুন"));
  QTest::mouseClick(retry, Qt::LeftButton);
  // Both conditions are needed: before the click takes effect the list is not loading either, but
  // it still has its error.
  ASSERT_TRUE(testsupport::pumpUntil([list]() { return !list->isLoading() && !list->error(); }));
  testsupport::settle();
  EXPECT_EQ(list->list()->content()->findChildren<QLabel*>(QStringLiteral("emptyText")).last()->text(),
            QStringLiteral("কোনো বই খুঁজে পাওয়া যায়নি"));
  // Closed while the first page is on its way.
  FakeResponse slow = booksPage(1, 3, false);
  // The 300 ms keep the request out while the page is taken away.
  slow.delayMs = 300;
  fake.on(QStringLiteral("book_format.php"), slow);
  QPointer<BookFormatListScreen> gone = new BookFormatListScreen(false);
  app->navigator()->replaceAll(gone, Navigator::Transition::None);
  // Two requests came from the list above, so the third is this one's.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.count("book_format.php") == 3; }));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settle();
  // Does nothing if the navigator has already deleted the page, since the pointer is then null.
  delete gone.data();
  EXPECT_TRUE(testsupport::waitForReplies());
  // The late reply must not set off another request, such as one for a next page.
  EXPECT_EQ(fake.count(QStringLiteral("book_format.php")), 3);
}

TEST_F(BookFormatScreensTest, ToolsGiveExactRunsAndAReloadShowsThemAgain) {
  fake.on(QStringLiteral("book_format.php"), storyWithParts());
  openEditor();
  ASSERT_EQ(editor->partCount(), 2);
  QTextEdit* f = editor->field();
  ASSERT_TRUE(f);
  // Bold on "প্রথম" (5 units) of the first paragraph; red on "দ্বিতীয়" (the third line's paragraph 1).
  QTextCursor cur(f->document());
  cur.setPosition(0);
  // Positions count UTF-16 units, not visible letters: the word is প, the joining sign, র, থ and
  // ম, which makes five.
  cur.setPosition(5, QTextCursor::KeepAnchor);
  // cur is a copy of its own. The tools work on the field's cursor, so the selection has to be
  // handed over before a click.
  f->setTextCursor(cur);
  QTest::mouseClick(static_cast<QAbstractButton*>(editor->tool(QStringLiteral("toolBold"))), Qt::LeftButton);
  // Block 2 is the second paragraph with text; block 1 is the empty line between the two.
  const QTextBlock second = f->document()->findBlockByNumber(2);
  cur.setPosition(second.position());
  cur.setPosition(second.position() + 7, QTextCursor::KeepAnchor);
  f->setTextCursor(cur);
  QTest::mouseClick(static_cast<QAbstractButton*>(editor->tool(QStringLiteral("toolColour_red"))),
                    Qt::LeftButton);
  // Centre and a page break on that paragraph.
  QTest::mouseClick(static_cast<QAbstractButton*>(editor->tool(QStringLiteral("toolAlign_center"))),
                    Qt::LeftButton);
  QTest::mouseClick(static_cast<QAbstractButton*>(editor->tool(QStringLiteral("toolBreak"))), Qt::LeftButton);
  QTest::mouseClick(static_cast<QAbstractButton*>(editor->tool(QStringLiteral("theme_rose"))),
                    Qt::LeftButton);
  QTest::mouseClick(static_cast<QAbstractButton*>(editor->tool(QStringLiteral("design_frame"))),
                    Qt::LeftButton);
  // Taken straight from the open editor, before any save, so this shows how the document is turned
  // into a layout.
  const BookFormat fmt = editor->currentFormat();
  EXPECT_EQ(fmt.theme, BookTheme::Rose);
  EXPECT_EQ(fmt.titleDesign, TitleDesign::Frame);
  const PartFormat& p = fmt.part(11);
  // A run is start, end (not included), bold and colour. Bold alone keeps the ink colour, and
  // colour alone leaves bold off.
  EXPECT_EQ(p.runs(0, 100), (std::vector<BookRun>{BookRun{0, 5, true, BookColour::Ink}}));
  EXPECT_EQ(p.runs(1, 100), (std::vector<BookRun>{BookRun{0, 7, false, BookColour::Red}}));
  // Alignment and page break are kept per paragraph, so a cursor anywhere in it is enough. The
  // first paragraph keeps the default style.
  EXPECT_EQ(p.style(1), (BookParaStyle{ParaAlign::Center, true}));
  EXPECT_EQ(p.style(0), BookParaStyle{});
  // A part nobody touched must stay empty in the layout.
  EXPECT_TRUE(fmt.part(12).isEmpty());
  EXPECT_TRUE(editor->hasChanges());
  // The same layout read back into a new editor shows the same runs and styles.
  const Json saved = fmt.toJson();
  editor->deleteLater();
  testsupport::settle();
  // The service now returns the layout just made, as it would after a save.
  fake.on(QStringLiteral("book_format.php"), storyWithParts(saved));
  openEditor();
  // Reading the layout in and writing it out again must give the same JSON, and loading it must
  // not count as a change.
  EXPECT_EQ(editor->currentFormat().toJson(), saved);
  EXPECT_FALSE(editor->hasChanges());
  const QTextBlock again = editor->field()->document()->findBlockByNumber(2);
  // Masked because the alignment value can also hold vertical flags.
  EXPECT_EQ(again.blockFormat().alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
  // Formatting leaves the text alone, the empty line included.
  EXPECT_EQ(editor->partText(0), QStringLiteral("প্রথম অনুচ্ছেদ এখানে।\n\nদ্বিতীয় অনুচ্ছেদ।\nতৃতীয়।"));
}

// The tools are pictures only: each says what it does when the pointer rests on it, and no two say
// the same.
TEST_F(BookFormatScreensTest, EveryToolNamesItsActionWhenHovered) {
  fake.on(QStringLiteral("book_format.php"), storyWithParts());
  openEditor();
  ASSERT_EQ(editor->partCount(), 2);
  // Ink is listed by hand and the other colours come from the loop below. A name must appear once,
  // because the last check compares the number of names with the number of different tips.
  QStringList names{QStringLiteral("toolBold"), QStringLiteral("toolColour_ink"),
                    QStringLiteral("toolBreak")};
  for (BookColour c : kBookColours) names << QStringLiteral("toolColour_") + bookKey(c);
  for (ParaAlign a : {ParaAlign::Left, ParaAlign::Center, ParaAlign::Right, ParaAlign::Justify})
    names << QStringLiteral("toolAlign_") + bookKey(a);
  for (BookTheme t : kBookThemes) names << QStringLiteral("theme_") + bookKey(t);
  for (TitleDesign d : kTitleDesigns) names << QStringLiteral("design_") + bookKey(d);
  QSet<QString> tips;
  for (const QString& name : names) {
    QWidget* tool = editor->tool(name);
    ASSERT_TRUE(tool) << name.toStdString();
    const QString tip = tool->toolTip();
    EXPECT_FALSE(tip.trimmed().isEmpty()) << name.toStdString();
    tips << tip;
  }
  // A set drops repeats, so two tools with the same tip would make it smaller than the list.
  EXPECT_EQ(tips.size(), names.size());
  // Resting on the bold tool shows its tip.
  QWidget* bold = editor->tool(QStringLiteral("toolBold"));
  // Sends the tip event directly, so the test does not depend on a real pointer or on the delay
  // before a tip shows.
  QHelpEvent help(QEvent::ToolTip, bold->rect().center(), bold->mapToGlobal(bold->rect().center()));
  QCoreApplication::sendEvent(bold, &help);
  EXPECT_TRUE(testsupport::pumpUntil([]() { return QToolTip::isVisible(); }));
  EXPECT_EQ(QToolTip::text(), QStringLiteral("মোটা অক্ষর"));
  // The tip belongs to the whole application and would otherwise stay up into later tests.
  QToolTip::hideText();
}

TEST_F(BookFormatScreensTest, SaveAndCompletionTable) {
  // One row is one way through completing the work: the question, the text of changed parts, the
  // layout, then the message that the editor is done. The three counts tell how far the chain got.
  struct Case {
    const char* name;
    std::optional<int> episode;
    bool editText;
    // Replies for saving a part's text, the first step of the chain that can fail.
    QList<FakeResponse> textReplies;
    FakeResponse doneReply;
    // The text of the button pressed in the question.
    const char* answer;
    int textRequests, saves, dones;
    // Whether the page closed and handed true to its caller.
    bool closedTrue;
    QString snack;
  };
  const FakeResponse ok = FakeResponse::json(R"({"success":true,"message":"সংরক্ষণ হয়েছে।"})");
  // Saying no sends nothing (0, 0, 0). A failed text save stops the chain before the layout (1, 0,
  // 0). A full success goes through all three (1, 1, 1) and closes the page. The last row changes
  // no text (0, 1, 1), and its "success" is the string "1", not the boolean true, so the page
  // stays open and shows the message.
  const std::vector<Case> cases = {
      {"not now",
       77,
       true,
       {ok},
       FakeResponse::json(R"({"success":true,"message":"ফেরত গেছে"})"),
       "না, আবার দেখি",
       0,
       0,
       0,
       false,
       QString()},
      {"failed text save",
       77,
       true,
       {FakeResponse::json(R"({"success":false,"message":"লেখা রাখা গেল না"})")},
       FakeResponse::json(R"({"success":true})"),
       "হ্যাঁ, কমপ্লিট",
       1,
       0,
       0,
       false,
       QStringLiteral("লেখা রাখা গেল না")},
      {"done",
       77,
       true,
       {ok},
       FakeResponse::json(R"({"success":true,"message":"ফেরত গেছে"})"),
       "হ্যাঁ, কমপ্লিট",
       1,
       1,
       1,
       true,
       QStringLiteral("ফেরত গেছে")},
      {"done says 1",
       77,
       false,
       {ok},
       FakeResponse::json(R"({"success":"1","message":"আধা"})"),
       "হ্যাঁ, কমপ্লিট",
       0,
       1,
       1,
       false,
       QStringLiteral("আধা")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.reset();
    // The same address serves both loading and saving, so the action in the body decides the
    // answer.
    fake.fallback([](const FakeRequest& r) {
      const QString action = asText(json::at(r.jsonBody(), "action"));
      if (action == QLatin1String("save"))
        return FakeResponse::json(R"({"success":true,"message":"সাজসজ্জা সংরক্ষণ হয়েছে।"})");
      return storyWithParts();
    });
    fake.on(QStringLiteral("edit_episode_content.php"), c.textReplies);
    fake.on(QStringLiteral("workflow_action.php"), c.doneReply);
    openEditor(c.episode, QStringLiteral("শেষটা আরেকবার দেখুন"));
    ASSERT_TRUE(editor->messageBox());
    if (c.editText) {
      // Typing at the very end changes part 11 alone and leaves the letters before it in their
      // places.
      QTextCursor cur(editor->field()->document());
      cur.movePosition(QTextCursor::End);
      editor->field()->setTextCursor(cur);
      testsupport::typeText(editor->field(), QStringLiteral(" শেষ"));
    }
    ASSERT_TRUE(editor->completeButton());
    QTest::mouseClick(editor->completeButton(), Qt::LeftButton);
    answer(QString::fromUtf8(c.answer));
    // Small virtual steps: on a loaded machine many rounds pass, and the snack bar must not time out.
    testsupport::pumpUntil(
        [this]() { return !editor || (!editor->isSaving() && testsupport::sendsInFlight() == 0); }, 1'500,
        10'000, 1);
    // For a row that expects no completion request this holds at once; for the others it waits for
    // the request itself.
    testsupport::pumpUntil([this, &c]() { return fake.count("workflow_action.php") >= c.dones; }, 1'500,
                           10'000, 1);
    testsupport::settle();
    EXPECT_EQ(fake.count(QStringLiteral("edit_episode_content.php")), c.textRequests);
    int saves = 0;
    // The load of the story went to the same address, so a plain count would be one too high.
    for (const FakeRequest& r : fake.requestsTo(QStringLiteral("book_format.php")))
      saves += asText(json::at(r.jsonBody(), "action")) == QLatin1String("save");
    EXPECT_EQ(saves, c.saves);
    EXPECT_EQ(fake.count(QStringLiteral("workflow_action.php")), c.dones);
    if (c.dones) {
      // The number here is the episode the editor was opened with, 77. The text save below names
      // the part, 11; the two must not be mixed up.
      EXPECT_EQ(fake.requestsTo(QStringLiteral("workflow_action.php"))[0].body,
                R"({"token":"tok","action":"editor_done","episode_id":77})");
    }
    if (c.textRequests) {
      // Only the changed part, with its subtitle as it was and its text as it stands.
      const Json body = fake.requestsTo(QStringLiteral("edit_episode_content.php"))[0].jsonBody();
      EXPECT_EQ(asInt(json::at(body, "episode_id")), 11);
      EXPECT_EQ(asText(json::at(body, "episode_subtitle")), QStringLiteral("শুরু"));
      EXPECT_TRUE(asText(json::at(body, "content")).endsWith(QStringLiteral("তৃতীয়। শেষ")));
    }
    EXPECT_EQ(snack(), c.snack);
    // The "none" test matters: QVariant turns a non-empty string such as "none" into true, so a
    // page closed without a value would otherwise pass for a success.
    EXPECT_EQ(result->isValid() && result->toString() != QStringLiteral("none") && result->toBool(),
              c.closedTrue);
    // Leaves no open question behind for the next row.
    app->overlays()->closeAll();
  }
}

TEST_F(BookFormatScreensTest, NoEpisodeNoCompletionAndAnUnchangedPartSendsNoText) {
  fake.fallback([](const FakeRequest& r) {
    if (asText(json::at(r.jsonBody(), "action")) == QLatin1String("save"))
      return FakeResponse::json(R"({"success":true})");
    return storyWithParts();
  });
  openEditor();
  // Neither an episode nor a message was given, so the editor has neither the button nor the box.
  EXPECT_FALSE(editor->completeButton());
  EXPECT_FALSE(editor->messageBox());
  EXPECT_FALSE(editor->hasChanges());
  QTest::mouseClick(static_cast<QAbstractButton*>(editor->tool(QStringLiteral("theme_forest"))),
                    Qt::LeftButton);
  EXPECT_TRUE(editor->hasChanges());
  QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
  // The reply has no message, so this is the screen's stock text.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return snack() == QStringLiteral("সংরক্ষণ হয়েছে"); }));
  // The layout changed but the text did not, so no part's text is sent.
  EXPECT_EQ(fake.count(QStringLiteral("edit_episode_content.php")), 0);
  const Json saved = fake.requestsTo(QStringLiteral("book_format.php")).last().jsonBody();
  // The saved layout stays minimal: the version and the chosen theme, with nothing for parts that
  // have no formatting.
  EXPECT_EQ(json::at(saved, "format"), (Json{{"v", 1}, {"theme", "forest"}}));
  // A save makes the saved state the new starting point for telling changes.
  EXPECT_FALSE(editor->hasChanges());
  // A part emptied is refused before anything is sent.
  editor->field()->selectAll();
  QTest::keyClick(editor->field(), Qt::Key_Delete);
  // Counts requests to all addresses, so the refusal has to come before both the text and the
  // layout are sent.
  const int sends = int(fake.requests().size());
  QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
  testsupport::settle();
  EXPECT_EQ(snack(), QStringLiteral("পর্বের লেখা দিন"));
  EXPECT_EQ(int(fake.requests().size()), sends);
  // Leaving with changes asks; "না" stays.
  app->navigator()->maybePop();
  answer(QStringLiteral("না"));
  // The editor is still the top page, with its unsaved changes.
  EXPECT_EQ(app->navigator()->top(), editor.data());
  // Pasted text arrives plain.
  QMimeData rich;
  rich.setHtml(QStringLiteral("<b style='font-family:Courier'>মোটা</b>"));
  rich.setText(QStringLiteral("মোটা"));
  auto* pe = static_cast<PlainPasteTextEdit*>(editor->field());
  QTextCursor c(pe->document());
  pe->setTextCursor(c);
  // The data offers both bold HTML and plain text. The field was emptied above, so any formatting
  // in part 11 afterwards could only have come from the paste.
  QMetaObject::invokeMethod(pe, [pe, &rich]() { pe->insertFromMimeData(&rich); });
  testsupport::settle();
  EXPECT_TRUE(editor->currentFormat().part(11).isEmpty());
}

// Text nobody edited goes nowhere, and an edited part is sent exactly as it stands: no-break
// spaces, a line separator inside a paragraph and leading blanks kept, so the layout's offsets
// still fall on the same letters.
TEST_F(BookFormatScreensTest, TheTextRoundTripsExactlyWithNoBreakSpacesLineSeparatorsAndLeadingBlanks) {
  // Five blocks but three paragraphs in the layout's count: the empty line is skipped, and so is
  // the line that holds just a no-break space. The last line is therefore paragraph 2.
  const QString original = QStringLiteral(
      "\u00a0\u00a0 ভোরের\u00a0আলো নামল।\n\n   দ্বিতীয় লাইন\u2028একই অনুচ্ছেদে "
      "লাল।\n\u00a0\nশেষ।");
  BookFormat layout;
  PartFormat& part = layout.editPart(QStringLiteral("11"));
  // Two no-break spaces and a blank come first, so the word starts at 3, and its five units end at
  // 8.
  part.addRun(0, BookRun{3, 8, true, BookColour::Ink});       // "ভোরের"
  // Three blanks, eight units of the first word, a blank, four units of the second and the
  // separator make 17. The separator takes one place and does not start a new paragraph.
  part.addRun(1, BookRun{17, 20, false, BookColour::Red});    // "একই" after the separator
  part.setStyle(2, BookParaStyle{ParaAlign::Center, false});  // "শেষ।"
  const Json stored = layout.toJson();
  // Refers to the text and the layout by reference; both outlive the loop that serves it.
  const auto story = [&original, &stored]() {
    Json parts = Json::array({{{"id", 11}, {"episode_title", "পর্ব ১"}, {"content", original.toStdString()}}});
    Json st = {{"id", 5}, {"story_title", "ভোর"}, {"author_name", "রবি দাস"}, {"book_format", stored}};
    return FakeResponse::json(
        QByteArray::fromStdString(Json({{"success", true}, {"story", st}, {"parts", parts}}).dump()));
  };
  struct Case {
    const char* name;
    QString typed;  // at the end of the text; empty: only the theme changes
  };
  for (const Case& c :
       {Case{"layout only", QString()}, Case{"a word added at the end", QStringLiteral("!")}}) {
    SCOPED_TRACE(c.name);
    fake.reset();
    fake.fallback([&story](const FakeRequest& r) {
      if (asText(json::at(r.jsonBody(), "action")) == QLatin1String("save"))
        return FakeResponse::json(R"({"success":true})");
      return story();
    });
    fake.on(QStringLiteral("edit_episode_content.php"), FakeResponse::json(R"({"success":true})"));
    openEditor();
    // Qt's plain text of a document turns no-break spaces into blanks and line separators into
    // newlines, so comparing with the original catches an editor that takes its text from there.
    EXPECT_EQ(editor->partText(0), original);
    EXPECT_FALSE(editor->hasChanges());
    // What the editor shows under the runs is what they named.
    const QTextBlock second = editor->field()->document()->findBlockByNumber(2);
    // Shows that the offsets hold inside the editor's own document and not just in the stored
    // layout.
    EXPECT_EQ(second.text().mid(17, 3), QStringLiteral("একই"));
    QTest::mouseClick(static_cast<QAbstractButton*>(editor->tool(QStringLiteral("theme_forest"))),
                      Qt::LeftButton);
    if (!c.typed.isEmpty()) {
      QTextCursor cur(editor->field()->document());
      cur.movePosition(QTextCursor::End);
      editor->field()->setTextCursor(cur);
      testsupport::typeText(editor->field(), c.typed);
    }
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([this]() { return snack() == QStringLiteral("সংরক্ষণ হয়েছে"); }));
    const QList<FakeRequest> texts = fake.requestsTo(QStringLiteral("edit_episode_content.php"));
    if (c.typed.isEmpty()) {
      // Changing the theme must not send the text, even though it holds characters that are easily
      // altered on the way.
      EXPECT_TRUE(texts.isEmpty());
    } else {
      ASSERT_EQ(texts.size(), 1);
      // The original with the one typed character, and no other difference.
      EXPECT_EQ(asText(json::at(texts[0].jsonBody(), "content")), original + c.typed);
    }
    // The save is the last request to this address; the earlier one loaded the story.
    const Json saved =
        json::at(fake.requestsTo(QStringLiteral("book_format.php")).last().jsonBody(), "format");
    const BookFormat back = BookFormat::fromJson(saved);
    // The character was added after all the runs, so their offsets must come back unchanged in
    // both rounds.
    EXPECT_EQ(back.part(11), layout.part(11));
    EXPECT_EQ(back.theme, BookTheme::Forest);
    EXPECT_FALSE(editor->hasChanges());
    editor->deleteLater();
    testsupport::settle();
  }
}

TEST_F(BookFormatScreensTest, EditorClosedMidRequestTouchesNothing) {
  // Keeps the story's reply back until the editor is gone.
  FakeResponse slow = storyWithParts();
  slow.delayMs = 300;
  fake.on(QStringLiteral("book_format.php"), slow);
  start(1000, 760);
  QPointer<BookFormatEditorScreen> gone = new BookFormatEditorScreen(5, 77, QStringLiteral("বার্তা"));
  app->navigator()->replaceAll(gone, Navigator::Transition::None);
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.count("book_format.php") == 1; }));
  // Makes sure the page is really closed in the middle of the load; otherwise the test would prove
  // nothing.
  ASSERT_TRUE(gone->isLoading());
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settle();
  delete gone.data();
  EXPECT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(fake.count(QStringLiteral("book_format.php")), 1);
  // A reply for a closed editor must not raise a message over the page that took its place.
  EXPECT_FALSE(app->messenger()->isShowing());
}

TEST_F(BookFormatScreensTest, RendersListAndEditorDarkAndLight) {
  for (bool dark : {true, false}) {
    SCOPED_TRACE(dark);
    // Set before the app starts, so the first drawing is already in the right look.
    ThemeNotifier::isDarkMode.set(dark);
    fake.reset();
    fake.on(QStringLiteral("book_format.php"), booksPage(1, 6, false));
    start(900, 700);
    auto* list = new BookFormatListScreen(false);
    app->navigator()->replaceAll(list, Navigator::Transition::None);
    ASSERT_TRUE(testsupport::pumpUntil([list]() { return !list->isLoading(); }));
    testsupport::settle();
    testsupport::renderToPng(
        app.get(), dark ? QStringLiteral("book_format_list_dark") : QStringLiteral("book_format_list_light"));
    QImage img = app->grab().toImage();
    // Samples a point four pixels in from the list's bottom right corner. The image is of the
    // whole app, so the point is mapped to the app's coordinates first.
    EXPECT_TRUE(
        testsupport::near(img.pixel(list->mapTo(app.get(), QPoint(list->width() - 4, list->height() - 4))),
                          LuxColors(dark).bg(), 3));
    // Clears the list's reply, as the editor asks the same address for its story.
    fake.reset();
    fake.on(QStringLiteral("book_format.php"), storyWithParts(Json{{"v", 1}, {"theme", "indigo"}}));
    openEditor(77, QStringLiteral("শেষ অনুচ্ছেদটা আরেকবার পড়ুন।"));
    testsupport::renderToPng(app.get(), dark ? QStringLiteral("book_format_editor_dark")
                                             : QStringLiteral("book_format_editor_light"));
    img = app->grab().toImage();
    // The save button's gradient and the chosen theme swatch's indigo.
    QWidget* save = editor->saveButton();
    // The button is a gradient, so one sampled point is tested for strong blue and not for an
    // exact colour.
    const QColor s = QColor::fromRgb(img.pixel(save->mapTo(app.get(), QPoint(12, save->height() / 2))));
    EXPECT_GT(s.blue(), 200) << s.name().toStdString();
    QWidget* swatch = editor->tool(QStringLiteral("theme_indigo"));
    // The swatch shows the accent of the day paper in both looks, so the expected colour does not
    // depend on the round. The tolerance is wide enough for blended edges.
    EXPECT_TRUE(testsupport::near(img.pixel(swatch->mapTo(app.get(), QPoint(9, swatch->height() / 2))),
                                  bookPalette(BookTheme::Indigo, ReaderPaper::Day).accent, 30));
  }
}

TEST(BookFormatSampleTest, RolesListSaveAndTheDownloadCarriesTheLayout) {
  // Declared first so that it outlives the app further down: locals are destroyed in reverse
  // order, and the app's requests go to this service.
  testsupport::SampleOnLoopback sample;
  ASSERT_TRUE(sample.listening);
  // A call that gives no result becomes an empty reply, so the checks after it fail in the normal
  // way instead of reading nothing.
  auto listed = [](bool pdOnly) {
    return testsupport::run(BookFormatApi::list(QString(), pdOnly, 0)).value_or(ApiReply());
  };
  ASSERT_TRUE(sample.signIn(QStringLiteral("pd_curator@vellumo.test"), QStringLiteral("curator123")));
  const ApiReply pd = listed(true);
  ASSERT_TRUE(pd.success());
  // This loop would also pass on an empty list; the total of 4 after it shows there were books to
  // list.
  for (const Json& b : pd["books"]) EXPECT_TRUE(b["is_managed_author"].get<bool>());
  EXPECT_EQ(asInt(pd["total"]), 4);
  // The curator may not save an ordinary story's layout.
  EXPECT_FALSE(testsupport::run(BookFormatApi::save(101, Json{{"v", 1}})).value_or(ApiReply()).success());
  ASSERT_TRUE(sample.signIn(QStringLiteral("editor@vellumo.test"), QStringLiteral("editor123")));
  const ApiReply all = listed(false);
  // More than two pages in all, of which one request brings 20 and says that more follow.
  EXPECT_GT(asInt(all["total"]), 40);
  EXPECT_EQ(all["books"].size(), 20u);
  EXPECT_TRUE(all["has_more"].get<bool>());
  // The editor lays out story 151 through the page; the download then carries the layout.
  VellumoApp app;
  app.resize(1000, 760);
  app.show();
  app.navigator()->replaceAll(new Page, Navigator::Transition::None);
  // Opened without an episode, so this is a plain save and not the completion of a task.
  QPointer<BookFormatEditorScreen> ed = new BookFormatEditorScreen(151);
  app.navigator()->open(ed, Navigator::Transition::None);
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return ed && !ed->isLoading(); }));
  ASSERT_GE(ed->partCount(), 1);
  QTest::mouseClick(static_cast<QAbstractButton*>(ed->tool(QStringLiteral("theme_forest"))), Qt::LeftButton);
  QTest::mouseClick(ed->saveButton(), Qt::LeftButton);
  // Waits for the snack bar and for the end of the save, so the layout is stored before the
  // download is asked for.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return app.messenger()->isShowing() && !ed->isSaving(); }));
  EXPECT_EQ(app.messenger()->currentText(), QStringLiteral("বইয়ের সাজসজ্জা সংরক্ষণ হয়েছে।"));
  testsupport::renderToPng(&app, QStringLiteral("book_format_sample_editor"));
  // The download is asked for by another account, which shows that the layout is kept with the
  // story and not with the editor who made it.
  ASSERT_TRUE(sample.signIn(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")));
  Json body = Json::object();
  body["story_id"] = 151;
  const ApiReply dl = testsupport::run(apiPost(QStringLiteral("get_book_download.php"), tokenBody(body)))
                          .value_or(ApiReply());
  ASSERT_TRUE(dl.success()) << dl.message().toStdString();
  // The theme chosen by a click has gone through the editor, the save and the service's storage,
  // and comes back by its key.
  EXPECT_EQ(asText(json::at(json::at(dl["story"], "book_format"), "theme")), QStringLiteral("forest"));
  // Takes the editor off the screen while the app and the service are both still there.
  app.navigator()->replaceAll(new Page, Navigator::Transition::None);
}

}  // namespace
