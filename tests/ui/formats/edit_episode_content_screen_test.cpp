// The episode text correction page driven like an editor: refusing an empty text, what the save
// sends, its answers, leaving with and without changes, double taps, closing mid-request, and the
// page against the sample service; the numbered original in both modes.
#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "endpoints.h"
#include "fake_service/fake_service.h"
#include "sample_service.h"
#include "screens/formats/edit_episode_content_screen.h"
#include "services/api_service.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/pixels.h"
#include "support/sample_loopback.h"
#include "support/render.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux/lux_ui.h"
#include "widgets/workflow/workflow_widgets.h"
#include "support/app_page_test.h"

namespace {

// Default episode for `open()`. The id sits under "episode_id", while other tests pass it as "id",
// so both spellings get exercised. The content has two non-blank lines, which is why the numbered
// original is expected to hold exactly 2.
Json record() {
  return Json{{"episode_id", 55},
              {"story_title", "নদীর ওপারে আলো"},
              {"episode_subtitle", "প্রথম পর্ব"},
              {"content", "ভোরের কুয়াশা তখনো কাটেনি।\nরাবেয়া নৌকার গলুইয়ে বসে।"}};
}

// Fixture that keeps the screen as the second entry on the navigator, above a bare page. A depth
// of 1 therefore means the screen has gone, and `result` tells how it went: true after a save, an
// invalid QVariant when it was left without one.
class EditEpisodeContentTest : public testsupport::AppPageTest {
 protected:
  void SetUp() override {
    AppPageTest::SetUp();
    ThemeNotifier::isDarkMode.set(false);
  }
  // The theme flag is global and the render test finishes in dark mode, so it is put back to light
  // here as well as in `SetUp`.
  void TearDown() override {
    AppPageTest::TearDown();
    ThemeNotifier::isDarkMode.set(false);
  }
  // May be called several times in one test. Each call makes a new box, so a page opened earlier
  // cannot mark the current `result` as done; lambdas that capture `this` read whichever box is
  // current.
  EditEpisodeContentScreen* open(Json episode = record()) {
    startApp(800, 860);
    // A bare page goes underneath first, so that leaving the screen has somewhere to land.
    // Transition None puts both pages in place without an animation to wait for.
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    page = new EditEpisodeContentScreen(std::move(episode));
    result = std::make_shared<testsupport::Box<QVariant>>();
    // The push finishes only when the page leaves the navigator, so `result->done` stays false for
    // as long as the screen is open.
    testsupport::storeInto<QVariant>(app->navigator()->push(page, Navigator::Transition::None), result);
    testsupport::settle();
    return page;
  }
  // Works through key events rather than `setText`, so the field reacts as it does to a user.
  // Ctrl+A and Delete act alike on QLineEdit and QPlainTextEdit, hence the plain QWidget
  // parameter. An empty text just leaves the field cleared.
  void replaceText(QWidget* field, const QString& text) {
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    testsupport::typeText(field, text);
  }
  // Goes through the button's own mouse handling instead of calling `save()`, so a busy button
  // gets its chance to swallow the tap.
  void tapSave() {
    QTest::mouseClick(page->saveButton(), Qt::LeftButton, {}, page->saveButton()->rect().center());
  }
  void tapBack() {
    QTest::mouseClick(page->backButton(), Qt::LeftButton, {}, page->backButton()->rect().center());
  }
  // Finds a button by object name in the topmost overlay. Gives null when no overlay is open or it
  // has no such child, so tests assert on it before the first use of each dialog.
  QPushButton* dialogButton(const char* name) {
    QWidget* top = app->overlays()->topContent();
    return top ? top->findChild<QPushButton*>(QString::fromLatin1(name)) : nullptr;
  }
  // A non-zero delay holds the answer back, leaving time for a test to tap again or leave while
  // the request is still running.
  static FakeResponse reply(const QByteArray& body, int delayMs = 0) {
    FakeResponse r = FakeResponse::json(body);
    r.delayMs = delayMs;
    return r;
  }

  testsupport::Isolation iso;
  // Becomes null by itself once the screen is deleted, which the closing test waits for.
  QPointer<EditEpisodeContentScreen> page;
  std::shared_ptr<testsupport::Box<QVariant>> result;
};

TEST_F(EditEpisodeContentTest, OpensWithTheRecordPrefilledAndTheOriginalFolded) {
  open();
  EXPECT_EQ(page->episodeId(), 55);
  EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("পর্বের লেখা ঠিক করুন"));
  EXPECT_EQ(page->storyTitleLabel()->text(), QStringLiteral("নদীর ওপারে আলো"));
  // `isVisible` is true only when all ancestors are shown too, so this also needs the app window
  // to be up.
  EXPECT_TRUE(page->storyTitleLabel()->isVisible());
  EXPECT_EQ(page->subtitleField()->text(), QStringLiteral("প্রথম পর্ব"));
  EXPECT_EQ(page->textField()->toPlainText(),
            QStringLiteral("ভোরের কুয়াশা তখনো কাটেনি।\nরাবেয়া নৌকার গলুইয়ে বসে।"));
  EXPECT_FALSE(page->hasChanges());
  EXPECT_FALSE(page->originalShown());
  QTest::mouseClick(page->originalToggle(), Qt::LeftButton);
  EXPECT_TRUE(page->originalBox()->isVisible());
  EXPECT_EQ(page->originalToggle()->text(), QStringLiteral("লাইন নম্বরসহ মূল লেখা লুকান ▲"));
  EXPECT_EQ(page->originalBox()->lines().size(), 2);
  QTest::mouseClick(page->originalToggle(), Qt::LeftButton);
  EXPECT_FALSE(page->originalBox()->isVisible());
  EXPECT_EQ(page->originalToggle()->text(), QStringLiteral("লাইন নম্বরসহ মূল লেখা দেখুন ▼"));
}

TEST_F(EditEpisodeContentTest, ARecordWithoutKeysOpensEmptyWithoutAStoryLine) {
  // No "episode_id" here, and the id is text: the screen has to fall back to "id" and turn "9"
  // into 9. With no story title the label is hidden, not just left empty.
  open(Json{{"id", "9"}});
  EXPECT_EQ(page->episodeId(), 9);
  EXPECT_TRUE(page->subtitleField()->text().isEmpty());
  EXPECT_TRUE(page->textField()->toPlainText().isEmpty());
  EXPECT_FALSE(page->storyTitleLabel()->isVisible());
  EXPECT_TRUE(page->originalBox()->isEmpty());
}

TEST_F(EditEpisodeContentTest, ABlankTextIsRefusedWithoutARequest) {
  // One case is truly empty, the other only spaces, tabs and newlines. Both must count as blank,
  // so the check has to look at the trimmed text.
  for (const QString& text : {QString(), QStringLiteral("   \n\t  \n ")}) {
    SCOPED_TRACE(text.toStdString());
    open();
    replaceText(page->textField(), text);
    tapSave();
    testsupport::settle();
    EXPECT_EQ(app->messenger()->currentText(), QStringLiteral("পর্বের লেখা দিন"));
    // A count of zero shows that the refusal comes before anything is sent, not from an answer of
    // the service.
    EXPECT_EQ(fake.count(QStringLiteral("edit_episode_content.php")), 0);
    EXPECT_EQ(app->navigator()->top(), page.data());
    EXPECT_FALSE(page->isSaving());
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settle();
  }
}

TEST_F(EditEpisodeContentTest, SavingSendsTheTrimmedFieldsAndClosesWithTrue) {
  fake.on(QStringLiteral("edit_episode_content.php"),
          reply(R"({"success":true,"message":"পর্বের লেখা সংরক্ষণ হয়েছে।"})"));
  // The record carries only "id", yet the request must send the same 77 under "episode_id".
  open(Json{{"id", 77}, {"episode_subtitle", "পুরোনো"}, {"content", "পুরোনো লেখা"}});
  replaceText(page->subtitleField(), QStringLiteral("  নতুন শিরোনাম  "));
  // Only the outer whitespace goes: the leading newline and spaces and the trailing spaces and
  // newline are dropped, while the newline between the two sentences stays.
  replaceText(page->textField(), QStringLiteral("\n  ঠিক করা লেখা।\nদ্বিতীয় লাইন।  \n"));
  EXPECT_TRUE(page->hasChanges());
  tapSave();
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return result->done; }));
  EXPECT_EQ(result->value->toBool(), true);
  // `toBool` would also be true for the number 1 or the text "true", so the type is checked
  // separately.
  EXPECT_EQ(result->value->typeId(), QMetaType::Bool);
  EXPECT_EQ(app->navigator()->depth(), 1);
  EXPECT_EQ(app->messenger()->currentText(), QStringLiteral("পর্বের লেখা সংরক্ষণ হয়েছে।"));
  const auto sent = fake.requestsTo(QStringLiteral("edit_episode_content.php"));
  ASSERT_EQ(sent.size(), 1);
  const Json body = Json::parse(sent[0].body.toStdString());
  EXPECT_EQ(asInt(json::at(body, "episode_id")), 77);
  EXPECT_EQ(asText(json::at(body, "episode_subtitle")), QStringLiteral("নতুন শিরোনাম"));
  EXPECT_EQ(asText(json::at(body, "content")), QStringLiteral("ঠিক করা লেখা।\nদ্বিতীয় লাইন।"));
  // The session token travels in the JSON body, next to the edited fields.
  EXPECT_EQ(asText(json::at(body, "token")), QStringLiteral("tok"));
}

TEST_F(EditEpisodeContentTest, AnAnswerThatIsNotExactlyTrueKeepsThePageAndTheText) {
  // Only a JSON `true` counts as success: the text "1" and the number 1 are both failures. The
  // last case has no message, so the screen must show its own fallback text.
  const std::vector<std::pair<QByteArray, QString>> cases = {
      {R"({"success":false,"message":"পর্বটি পাওয়া যায়নি।"})", QStringLiteral("পর্বটি পাওয়া যায়নি।")},
      {R"({"success":"1","message":"অনুমতি নেই।"})", QStringLiteral("অনুমতি নেই।")},
      {R"({"success":1})", QStringLiteral("সংরক্ষণ করা যায়নি।")},
  };
  for (const auto& [body, shown] : cases) {
    SCOPED_TRACE(body.toStdString());
    // Each round waits for a request count of exactly 1, so the requests of the previous case have
    // to be cleared first.
    fake.reset();
    fake.on(QStringLiteral("edit_episode_content.php"), reply(body));
    open();
    replaceText(page->textField(), QStringLiteral("নতুন লেখা"));
    tapSave();
    // Both conditions are needed. `isSaving()` is also false before the save begins, and the count
    // reaches 1 while the answer is still on its way.
    ASSERT_TRUE(testsupport::pumpUntil(
        [this]() { return fake.count("edit_episode_content.php") == 1 && !page->isSaving(); }));
    testsupport::settle();
    EXPECT_EQ(app->messenger()->currentText(), shown);
    EXPECT_EQ(app->navigator()->top(), page.data());
    EXPECT_FALSE(result->done);
    EXPECT_FALSE(page->saveButton()->isBusy());
    EXPECT_EQ(page->textField()->toPlainText(), QStringLiteral("নতুন লেখা"));
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settle();
  }
}

TEST_F(EditEpisodeContentTest, LeavingWithChangesAsksAndLeavingWithoutDoesNot) {
  open();
  // Typed without clearing the field, so this adds to the prefilled subtitle. A change in the
  // subtitle alone is enough to bring up the question.
  testsupport::typeText(page->subtitleField(), QStringLiteral(" - সংশোধিত"));
  tapBack();
  testsupport::settle();
  ASSERT_EQ(app->overlays()->count(), 1);
  QWidget* dialog = app->overlays()->topContent();
  QStringList texts;
  for (auto* l : dialog->findChildren<QLabel*>()) texts << l->text();
  EXPECT_TRUE(texts.contains(QStringLiteral("সংরক্ষণ না করে বের হবেন?")));
  EXPECT_TRUE(texts.contains(QStringLiteral("বদলানো লেখা হারিয়ে যাবে।")));
  ASSERT_TRUE(dialogButton("confirmButton"));
  EXPECT_EQ(dialogButton("confirmButton")->text(), QStringLiteral("বের হই"));
  EXPECT_TRUE(
      dialogButton("confirmButton")->styleSheet().contains(QStringLiteral("#ffd32f2f")));  // danger red
  EXPECT_EQ(dialogButton("cancelButton")->text(), QStringLiteral("না"));
  QTest::mouseClick(dialogButton("cancelButton"), Qt::LeftButton);
  testsupport::settle();
  EXPECT_EQ(app->overlays()->count(), 0);
  EXPECT_EQ(app->navigator()->top(), page.data());
  EXPECT_FALSE(result->done);

  // Cancelling the dialog kept the edit, so a second tap on back has to ask again.
  tapBack();
  testsupport::settle();
  ASSERT_TRUE(dialogButton("confirmButton"));
  QTest::mouseClick(dialogButton("confirmButton"), Qt::LeftButton);
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return result->done; }));
  // Leaving without a save hands back an invalid QVariant, which the opener can tell apart from
  // the `true` of a save.
  EXPECT_FALSE(result->value->isValid());
  EXPECT_EQ(fake.count(QStringLiteral("edit_episode_content.php")), 0);

  // Unchanged (typing and undoing counts as unchanged): out at once, no result.
  open();
  testsupport::typeText(page->textField(), QStringLiteral("ক"));
  // The text now equals the record again, so the check must compare contents; a flag raised at the
  // first keystroke would still be set after Backspace.
  QTest::keyClick(page->textField(), Qt::Key_Backspace);
  tapBack();
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return result->done; }));
  EXPECT_EQ(app->overlays()->count(), 0);
  EXPECT_FALSE(result->value->isValid());
}

// QPlainTextEdit does not round-trip such text: `toPlainText()` gives a no-break space back as a
// plain space, and a line separator and Windows line ends as "\n". Sending or comparing that
// output directly would alter characters the editor never touched.
TEST_F(EditEpisodeContentTest, TextNobodyTypedInStaysAsItCame) {
  // A no-break space, a line separator inside a line and Windows line ends, as writers send them.
  const QString odd = testsupport::u8("প্রথম\u00A0লাইন\u2028একই অনুচ্ছেদ\r\nদ্বিতীয় লাইন\r\n");
  // In both cases the final "\r\n" is trimmed away while the inner one survives. In the second,
  // the typed "১. " comes first and the rest must follow character for character.
  const struct {
    const char* name;
    QString typedAtStart;
    QString sent;
  } cases[] = {
      {"untouched", QString(), odd.trimmed()},
      {"edited before it", testsupport::u8("১. "),
       testsupport::u8("১. প্রথম\u00A0লাইন\u2028একই অনুচ্ছেদ\r\nদ্বিতীয় লাইন")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake.reset();
    fake.on(QStringLiteral("edit_episode_content.php"), reply(R"({"success":true})"));
    open(Json{{"id", 77}, {"episode_subtitle", "শিরোনাম"}, {"content", odd.toStdString()}});
    // The editor's plain text already differs from the record at this point, and still this must
    // not count as a change.
    EXPECT_FALSE(page->hasChanges());
    if (!c.typedAtStart.isEmpty()) {
      page->textField()->setFocus();
      // Moves the cursor before the first character, so the typed text goes in front of the odd
      // characters and leaves them alone.
      page->textField()->moveCursor(QTextCursor::Start);
      testsupport::typeText(page->textField(), c.typedAtStart);
      EXPECT_TRUE(page->hasChanges());
    } else {
      // Nothing to ask about: back goes out at once.
      tapBack();
      ASSERT_TRUE(testsupport::pumpUntil([this]() { return result->done; }));
      EXPECT_EQ(app->overlays()->count(), 0);
      // Going back closed the first page, so a new one is opened for the save. Saving an unchanged
      // text still sends a request.
      open(Json{{"id", 77}, {"episode_subtitle", "শিরোনাম"}, {"content", odd.toStdString()}});
    }
    tapSave();
    ASSERT_TRUE(testsupport::pumpUntil([this]() { return result->done; }));
    const auto sent = fake.requestsTo(QStringLiteral("edit_episode_content.php"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(asText(json::at(Json::parse(sent[0].body.toStdString()), "content")), c.sent);
  }
}

TEST_F(EditEpisodeContentTest, TwoQuickTapsSendOneRequestWhileTheButtonIsBusy) {
  fake.on(QStringLiteral("edit_episode_content.php"),
          reply(R"({"success":false,"message":"পরে চেষ্টা করুন"})", 300));
  open();
  replaceText(page->textField(), QStringLiteral("নতুন লেখা"));
  // The answer is held for 300 ms, so the checks after `settle()` see the save still in progress.
  tapSave();
  testsupport::settle();
  EXPECT_TRUE(page->isSaving());
  EXPECT_TRUE(page->saveButton()->isBusy());
  // The tap tests the busy button, and the direct `save()` call after it goes past the button, so
  // the screen itself must also refuse a second save while one is running.
  tapSave();
  (void)page->save();
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return !page->isSaving(); }));
  // Waits out outstanding replies before counting, so that a stray second request would show up in
  // the count.
  EXPECT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(fake.count(QStringLiteral("edit_episode_content.php")), 1);
  EXPECT_EQ(app->messenger()->currentText(), QStringLiteral("পরে চেষ্টা করুন"));
}

TEST_F(EditEpisodeContentTest, ClosedMidRequestTouchesNothing) {
  fake.on(QStringLiteral("edit_episode_content.php"),
          reply(R"({"success":true,"message":"পর্বের লেখা সংরক্ষণ হয়েছে।"})", 200));
  open();
  replaceText(page->textField(), QStringLiteral("নতুন লেখা"));
  tapSave();
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.count("edit_episode_content.php") == 1; }));
  // The number of messages shown is compared rather than the text, so any new message from the
  // late answer is noticed.
  const int shownBefore = app->messenger()->shownCount();
  auto* other = new Page;
  // Takes the screen away with its request still running; the pending push then completes with an
  // invalid value.
  app->navigator()->replaceAll(other, Navigator::Transition::None);
  ASSERT_TRUE(testsupport::pumpUntil([this]() {
    // Qt holds back `deleteLater` deletions while events are only pumped from a test body, so they
    // are delivered by hand until the screen is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return page.isNull();
  }));
  // The delayed success arrives only now, after the screen was deleted. It must not show a message
  // or disturb the page that took its place.
  EXPECT_TRUE(testsupport::waitForReplies());
  EXPECT_TRUE(result->done);
  EXPECT_FALSE(result->value->isValid());
  EXPECT_EQ(app->messenger()->shownCount(), shownBefore);
  EXPECT_EQ(app->navigator()->top(), other);
  EXPECT_EQ(app->navigator()->depth(), 1);
}

TEST_F(EditEpisodeContentTest, LeavingWhileSavingYieldsNoResultAndTheLateAnswerIsDropped) {
  fake.on(QStringLiteral("edit_episode_content.php"),
          reply(R"({"success":true,"message":"পর্বের লেখা সংরক্ষণ হয়েছে।"})", 300));
  open();
  replaceText(page->textField(), QStringLiteral("নতুন লেখা"));
  tapSave();
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.count("edit_episode_content.php") == 1; }));
  const int shownBefore = app->messenger()->shownCount();
  // The edit still counts as a change while the save is running, so back asks here too.
  tapBack();
  testsupport::settle();
  ASSERT_TRUE(dialogButton("confirmButton"));
  QTest::mouseClick(dialogButton("confirmButton"), Qt::LeftButton);
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return result->done; }));
  // The editor's choice to leave wins: the success that comes later must not turn the result into
  // `true`, show its message or pop another page.
  EXPECT_FALSE(result->value->isValid());
  EXPECT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(app->messenger()->shownCount(), shownBefore);
  EXPECT_EQ(app->navigator()->depth(), 1);
}

// ---- the numbered original ----------------------------------------------------------------------

TEST(StoryLinesTest, TrimsLinesAndDropsBlankOnes) {
  // Split at the newlines there are three pieces: one ending in a carriage return, one empty and
  // one padded with spaces. Two clean lines come out.
  EXPECT_EQ(storyLines(QStringLiteral("প্রথম\r\n\n   দ্বিতীয়   ")),
            (QStringList{QStringLiteral("প্রথম"), QStringLiteral("দ্বিতীয়")}));
  EXPECT_TRUE(storyLines(QString()).isEmpty());
  EXPECT_TRUE(storyLines(QStringLiteral("  \r\n \t ")).isEmpty());
}

TEST(NumberedStoryBoxTest, ManyLinesScrollInsideAFixedBoxAndNoLinesSayLekhaNei) {
  testsupport::Isolation iso;
  QStringList many;
  for (int i = 0; i < 60; ++i)
    many << QStringLiteral(
                "লাইন %1: নদীর ধারে বসে রাবেয়া ওপারের স্কুলঘরের দিকে তাকিয়ে থাকে, আর ভাবে কবে সে-ও ওখানে পড়তে "
                "যাবে।")
                .arg(i + 1);
  // Holds 60 lines, each too long for the 420 px width, in a box whose height is given as 170. The
  // height must stay 170 and the rest be reached by scrolling.
  NumberedStoryBox box(AppColors(false), many.join(QLatin1Char('\n')), 170);
  box.resize(420, 170);
  box.show();
  testsupport::settle();
  EXPECT_EQ(box.height(), 170);
  EXPECT_EQ(box.lines().size(), 60);
  ASSERT_TRUE(box.scrollArea());
  // The bound leaves room for font differences: 60 rows of more than 30 px make over 1800 px of
  // content, and the visible 170 px take only a little off the scroll range.
  EXPECT_GT(box.scrollArea()->verticalScrollBar()->maximum(), 1000);
  // A long line wraps: its row is taller than one line.
  EXPECT_GT(box.view()->rowTop(1) - box.view()->rowTop(0), 30);

  // Nothing but whitespace, so no lines remain and the box builds no scroll area; code that uses
  // `scrollArea()` must be ready for null.
  NumberedStoryBox empty(AppColors(true), QStringLiteral(" \n \r\n"), 120);
  empty.resize(300, 120);
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_FALSE(empty.scrollArea());
  const QImage img = testsupport::rendered(&empty);
  // The card colour fills the box, with the muted note drawn in its middle.
  EXPECT_TRUE(testsupport::near(img.pixel(20, 60), AppColors(true).card(), 4));
  // Searches a 100 by 20 px patch around the centre of the 300 by 120 box. One matching pixel is
  // enough, and the wide tolerance allows for smoothed glyph edges.
  bool muted = false;
  for (int x = 100; x < 200 && !muted; ++x)
    for (int y = 50; y < 70 && !muted; ++y)
      muted = testsupport::near(img.pixel(x, y), AppColors(true).textMuted(), 40);
  EXPECT_TRUE(muted);

  // The lines' view goes with its box, with and without lines.
  for (const QString& text : {QStringLiteral(" \n "), QStringLiteral("এক লাইন")}) {
    SCOPED_TRACE(text.toStdString());
    // The blank text matters because that box has no scroll area to hold the view, yet the view
    // exists and must still be deleted with its box.
    auto* owner = new NumberedStoryBox(AppColors(false), text, 100);
    QPointer<NumberedLinesView> view = owner->view();
    ASSERT_TRUE(view);
    delete owner;
    EXPECT_TRUE(view.isNull());
  }
}

// ---- render in both modes -----------------------------------------------------------------------

TEST_F(EditEpisodeContentTest, RendersInBothModesWithWrappingLinesAndTheNumberedBox) {
  QStringList lines;
  for (int i = 0; i < 20; ++i)
    lines << QStringLiteral(
        "ভোরের কুয়াশা তখনো কাটেনি। রাবেয়া নৌকার গলুইয়ে বসে বইয়ের ব্যাগটা বুকে চেপে ধরল, "
        "ওপারের স্কুলঘরের টিনের চাল রোদে ঝিকমিক করছে।");
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark);
    // Set before `open()`, so the page is built in the mode being checked.
    ThemeNotifier::isDarkMode.set(dark);
    Json ep = record();
    ep["content"] = json::of(lines.join(QLatin1Char('\n')));
    open(ep);
    // The original starts folded, so it has to be opened before its height, scroll range and
    // pixels can be checked.
    QTest::mouseClick(page->originalToggle(), Qt::LeftButton);
    testsupport::settle();
    const LuxColors c(dark);
    NumberedStoryBox* box = page->originalBox();
    EXPECT_EQ(box->height(), 170);
    EXPECT_GT(box->scrollArea()->verticalScrollBar()->maximum(), 0);
    // The plain editor's layout counts lines: more lines than paragraphs means long lines wrap.
    EXPECT_GT(page->textField()->document()->documentLayout()->documentSize().height(), 20 * 1.5);
    testsupport::renderToPng(app.get(), dark ? QStringLiteral("edit_episode_content_dark")
                                             : QStringLiteral("edit_episode_content_light"));
    const QImage img = page->grab().toImage();
    // Page background beside the header, the box's card fill at its foot, the field's surface.
    EXPECT_TRUE(testsupport::near(img.pixel(page->width() - 6, 6), c.bg(), 4));
    // Box coordinates are mapped to the page because the pixels are read from a grab of the whole
    // page. The sample is taken 4 px above the bottom edge.
    const QPoint boxFoot = box->mapTo(page, QPoint(box->width() / 2, box->height() - 4));
    EXPECT_TRUE(testsupport::near(img.pixel(boxFoot), c.card(), 6));
    QPlainTextEdit* field = page->textField();
    const QPoint fieldFoot = field->mapTo(page, QPoint(field->width() / 2, field->height() - 5));
    EXPECT_TRUE(testsupport::near(img.pixel(fieldFoot), c.surface(), 6));
    // The first line's number in gold in its column.
    bool gold = false;
    const QPoint num = box->mapTo(page, QPoint(12, 10));
    // Stops at the first gold pixel in a 20 by 24 px patch at the top left of the box; the exact
    // glyph shape depends on the font, so no single pixel is tested.
    for (int x = num.x(); x < num.x() + 20 && !gold; ++x)
      for (int y = num.y(); y < num.y() + 24 && !gold; ++y)
        gold = testsupport::near(img.pixel(x, y), c.gold(), 30);
    EXPECT_TRUE(gold);
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settle();
  }
}

// ---- against the sample service -----------------------------------------------------------------

TEST(EditEpisodeContentWithTheSampleService, ACorrectionShowsInTheStoryDetails) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  ASSERT_TRUE(loopback.signIn(QStringLiteral("editor@vellumo.test"), QStringLiteral("editor123")));
  // Read before the edit, to supply the episode to open and the text that the stored result is
  // compared with.
  const ApiReply before = testsupport::run(ApiService::getStoryDetails(101)).value_or(ApiReply());
  ASSERT_TRUE(before.success());
  Json episode = asList(before["episodes"]).at(0);
  // The service keeps the title on the story, not on its episodes, whereas the screen reads it
  // from the episode record, so it is copied over.
  episode["story_title"] = json::of(asText(json::at(before["story"], "story_title")));
  const qint64 id = asInt(json::at(episode, "id"));
  {
    // Lives in its own scope, so the app and its pages are destroyed before the details are
    // fetched again and the shared state is reset.
    VellumoApp app;
    app.resize(800, 860);
    app.show();
    QPointer<EditEpisodeContentScreen> page = new EditEpisodeContentScreen(episode);
    auto result = std::make_shared<testsupport::Box<QVariant>>();
    testsupport::storeInto<QVariant>(app.navigator()->push(page, Navigator::Transition::None), result);
    testsupport::settle();
    EXPECT_EQ(page->episodeId(), id);
    page->textField()->setFocus();
    // Ctrl+End puts the cursor after the last character, so the new sentence is appended rather
    // than typed in front of the old text.
    QTest::keyClick(page->textField(), Qt::Key_End, Qt::ControlModifier);
    testsupport::typeText(page->textField(), QStringLiteral(" নতুন বাক্য।"));
    QTest::mouseClick(page->saveButton(), Qt::LeftButton, {}, page->saveButton()->rect().center());
    ASSERT_TRUE(testsupport::pumpUntil([result]() { return result->done; }));
    EXPECT_TRUE(result->value->toBool());
    EXPECT_EQ(app.messenger()->currentText(), QStringLiteral("পর্বের লেখা সংরক্ষণ হয়েছে।"));
    app.navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settle();
  }
  // A second fetch shows that the service stored the correction, which the success message alone
  // would not prove.
  const ApiReply after = testsupport::run(ApiService::getStoryDetails(101)).value_or(ApiReply());
  QString content;
  // Matches by id instead of position. If the episode is not found, `content` stays empty and the
  // check below fails.
  for (const Json& e : asList(after["episodes"]))
    if (asInt(json::at(e, "id")) == id) content = asText(json::at(e, "content"));
  EXPECT_TRUE(content.endsWith(QStringLiteral(" নতুন বাক্য।")));
  // Compared with the trimmed text because the screen trims before it sends.
  EXPECT_EQ(content, (asText(json::at(episode, "content")) + QStringLiteral(" নতুন বাক্য।")).trimmed());
  // The transport, the session and the sample data are shared by the whole process. Left as they
  // are, later tests would start signed in as this editor and find the altered episode.
  NetClient::resetTransportForTests();
  sessionToken.reset();
  sessionUser.reset();
  sample::resetGeneralState();
}

}  // namespace
