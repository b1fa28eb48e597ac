// The editor's task pages driven like an editor against the fake service: the list and its cards,
// failed and odd answers, the edit lock (refused, granted, released, lost, the list closed while
// it is asked for), both ways to edit, completing by text with its failures, leaving with edits,
// and closing pages mid-request.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/scroll_list.h"
#include "fake_service/fake_service.h"
#include "screens/formats/book_format_editor_screen.h"
#include "screens/review/editor_edit_screen.h"
#include "screens/review/editor_task_detail_screen.h"
#include "screens/review/editor_tasks_screen.h"
#include "screens/review/story_lock_helper.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"
#include "widgets/review/rv_widgets.h"
#include "support/app_page_test.h"

namespace {

using testsupport::u8;

// Drives the task list, the detail page and both editors with real clicks and keys, while a fake
// service answers from scripts. Tasks are built here as JSON, wrapped by tasksReply() and served
// to the list by openList(). Lock requests go to the fallback set in SetUp, which notes each
// action in lockActions and answers from lockScripts, so tests can check what was asked and in
// what order. EditorEditTest builds on the same fixture but opens the detail page directly,
// without a list. Most steps poll with until(), since replies arrive through the event loop.
Json editorTask(qint64 episodeId, qint64 storyId, Json extra = Json::object()) {
  Json t{{"episode_id", episodeId},
         {"story_id", storyId},
         {"story_title", "বৃষ্টিভেজা চিঠি"},
         {"episode_title", "পর্ব ২"},
         {"episode_subtitle", "ফেরত খাম"},
         {"genre", "প্রেম"},
         {"story_type", "ছোটগল্প"},
         {"word_count", 21},
         {"content", "ডাকপিয়ন খামটা ফেরত দিয়ে গেল।\nনীলা জানালার পাশে বসে রইল।"},
         {"editor_message", "সংলাপগুলো আলাদা লাইনে দিন।"},
         {"edit_locked_by", ""},
         {"edit_locked_by_id", nullptr}};
  // Values in extra replace the defaults or add to them. A null is stored as null and does not
  // remove the key, so a task can be given a null subtitle.
  for (auto it = extra.begin(); it != extra.end(); ++it) t[it.key()] = it.value();
  return t;
}

// Takes tasks as given, without checking that it is an array. An empty array makes the answer of
// an editor with no work.
QByteArray tasksReply(const Json& tasks) {
  return json::dump(Json{{"success", true}, {"tasks", tasks}, {"now_bd", "2026-12-13 21:48:00"}});
}

class EditorTasksTest : public testsupport::AppPageTest {
 protected:
  // The base SetUp runs first and the session is filled in after it. The user's id 3 matters: the
  // list compares it with a task's edit_locked_by_id to tell one's own lock from another's.
  void SetUp() override {
    AppPageTest::SetUp();
    ThemeNotifier::isDarkMode.set(false);
    sessionToken = QStringLiteral("tok-e");
    sessionUser = SessionUser(Json{{"id", 3}, {"name", "নাসরিন হক"}, {"role", "editor"}});
    // The lock answers by action; an action without a script is granted.
    fake.fallback([this](const FakeRequest& r) {
      // Other endpoints that reach the fallback get a plain success. Tests that depend on an
      // answer script the endpoint themselves with fake.on().
      if (r.endpoint != QLatin1String("story_lock.php")) return FakeResponse::json(R"({"success":true})");
      const QString action = asText(json::at(r.jsonBody(), "action"));
      // Noted when the request comes in, before a delayed answer goes out. Tests use this to act
      // while the lock is still being asked for.
      lockActions << action;
      if (!lockScripts.contains(action)) return FakeResponse::json(R"({"success":true,"locked":false})");
      QList<FakeResponse>& list = lockScripts[action];
      // Answers are used up in order and the last one stays for good: with A and B scripted, the
      // calls get A, B, B and so on. The list is taken by reference so that takeFirst() shortens
      // the script itself. A script needs at least one answer, as first() on an empty list is not
      // allowed.
      return list.size() > 1 ? list.takeFirst() : list.first();
    });
  }
  void TearDown() override {
    // The pages are closed while the fake service can still answer, and the replies are waited for
    // before the base class takes its part down.
    if (app) app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::waitForReplies();
    AppPageTest::TearDown();
    ThemeNotifier::isDarkMode.set(false);
  }
  void startApp(int width = 760, int height = 900) {
    app = std::make_unique<VellumoApp>();
    app->resize(width, height);
    app->show();
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  }
  // Scripts the answer before the page is made, because the list may ask for its tasks as soon as
  // it opens. An app that is already running is kept, so a test can open several lists in turn or
  // choose its own window size first.
  EditorTasksScreen* openList(const Json& tasks, bool wait = true) {
    fake.on(QStringLiteral("get_editor_tasks.php"), FakeResponse::json(tasksReply(tasks)));
    if (!app) startApp();
    list = new EditorTasksScreen;
    app->navigator()->open(list, Navigator::Transition::None);
    if (wait) {
      EXPECT_TRUE(testsupport::pumpUntil([this] { return list && !list->isLoading(); }));
    }
    testsupport::settle();
    return list;
  }
  static void tap(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, 12)); }
  // value() gives null for an index past the end, where operator[] would assert.
  QWidget* card(int i) { return list->cards().value(i); }
  QWidget* dialog() const { return app->overlays()->topContent(); }
  template <typename T>
  T* top() const {
    // The cast gives null for any other kind of page, so this also answers whether a given page is
    // on top.
    return qobject_cast<T*>(app->navigator()->top());
  }
  bool until(const std::function<bool()>& done) { return testsupport::pumpUntil(done); }
  int count(const char* endpoint) const { return fake.count(QString::fromLatin1(endpoint)); }

  testsupport::Isolation iso;
  // Becomes null when the page is deleted, which the tests that close the list early check
  // directly.
  QPointer<EditorTasksScreen> list;
  // Answers for story_lock.php by action name, such as acquire, heartbeat or release.
  QMap<QString, QList<FakeResponse>> lockScripts;
  QStringList lockActions;
};

// Each of the four tasks bends one rule. The first has a null subtitle, so its heading stops at
// the episode title; the second has blanks for title and message, so it shows the story title
// alone and no message box. The third is locked by user 31 and gets a badge. The fourth is locked
// by "3", which as text must still match the signed-in user 3, so it gets none.
TEST_F(EditorTasksTest, TheListShowsHeadingsMessagesAndOnlyOthersLocks) {
  const Json tasks = Json::array({
      editorTask(11, 103, {{"episode_subtitle", nullptr}}),
      editorTask(12, 105, {{"episode_title", "  "}, {"episode_subtitle", ""}, {"editor_message", "   "}}),
      editorTask(13, 109, {{"edit_locked_by", "রুবিনা সুলতানা"}, {"edit_locked_by_id", 31}}),
      editorTask(14, 110, {{"edit_locked_by", "নাসরিন হক"}, {"edit_locked_by_id", "3"}}),
  });
  openList(tasks);
  ASSERT_EQ(list->cards().size(), 4);
  const auto headingOf = [this](int i) {
    // The heading is read through its text property, so the test does not depend on the widget's
    // class.
    return card(i)->findChild<QWidget*>(QStringLiteral("taskHeading"))->property("text").toString();
  };
  EXPECT_EQ(headingOf(0), u8("বৃষ্টিভেজা চিঠি — পর্ব ২"));
  EXPECT_EQ(headingOf(1), u8("বৃষ্টিভেজা চিঠি"));
  EXPECT_EQ(headingOf(2), u8("বৃষ্টিভেজা চিঠি — পর্ব ২ - ফেরত খাম"));
  EXPECT_FALSE(card(0)->findChild<RvLockBadge*>());
  ASSERT_TRUE(card(2)->findChild<RvLockBadge*>());
  EXPECT_EQ(card(2)->findChild<RvLockBadge*>()->text(),
            u8("✏️ রুবিনা সুলতানা এডিট করছেন"));
  EXPECT_FALSE(card(3)->findChild<RvLockBadge*>());  // one's own lock
  EXPECT_TRUE(card(0)->findChild<QWidget*>(QStringLiteral("messageBox")));
  EXPECT_FALSE(card(1)->findChild<QWidget*>(QStringLiteral("messageBox")));
  EXPECT_EQ(card(0)->findChild<QLabel*>(QStringLiteral("taskFrom"))->text(),
            u8("Reviewer থেকে পাঠানো হয়েছে · ২১ শব্দ"));
  EXPECT_EQ(card(0)->findChild<QLabel*>(QStringLiteral("taskGenre"))->text(), u8("ছোটগল্প › প্রেম"));
  EXPECT_EQ(list->findChild<QLabel*>(QStringLiteral("heroCount"))->text(), u8("৪"));
  EXPECT_EQ(list->findChild<QLabel*>(QStringLiteral("taskCount"))->text(), u8("৪টি"));
  EXPECT_EQ(list->findChild<QLabel*>(QStringLiteral("headerTitle"))->text(), u8("আমার এডিটের কাজ"));
  EXPECT_FALSE(list->findChild<QWidget*>(QStringLiteral("emptyCard")));
}

// An empty array is a good answer, not a failure: the empty card appears and the count in the hero
// is a Bengali zero.
TEST_F(EditorTasksTest, AnEmptyListSaysSo) {
  openList(Json::array());
  EXPECT_TRUE(list->findChild<QWidget*>(QStringLiteral("emptyCard")));
  EXPECT_EQ(list->findChild<QLabel*>(QStringLiteral("emptyTitle"))->text(), u8("এখন কোনো কাজ নেই"));
  EXPECT_EQ(list->findChild<QLabel*>(QStringLiteral("heroCount"))->text(), u8("০"));
}

// Loads two tasks, then reloads with six bad answers in turn. Only a JSON true counts as success,
// so the number 1 with an empty list is a refusal and must not clear the cards. A refusal shows
// the service's message, or a fixed text when it has none.
TEST_F(EditorTasksTest, AFailedOrOddAnswerKeepsTheOldList) {
  openList(Json::array({editorTask(11, 103), editorTask(12, 105)}));
  const struct {
    const char* name;
    FakeResponse reply;
    const char* snack;  // nullptr: none
  } cases[] = {
      {"refused without message", FakeResponse::json(R"({"success":false})"), "তালিকা আনা যায়নি।"},
      {"refused with message", FakeResponse::json(R"({"success":false,"message":"অনুমতি নেই।"})"),
       "অনুমতি নেই।"},
      {"success 1 is not success", FakeResponse::json(R"({"success":1,"tasks":[]})"), "তালিকা আনা যায়নি।"},
      {"tasks not a list", FakeResponse::json(R"({"success":true,"tasks":"none"})"), nullptr},
      {"tasks absent", FakeResponse::json(R"({"success":true})"), nullptr},
      {"broken body", FakeResponse::text("<html>", 500), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Hides the message of the case before, which could otherwise be taken for this one's.
    app->messenger()->hideCurrent();
    fake.on(QStringLiteral("get_editor_tasks.php"), c.reply);
    const int before = count("get_editor_tasks.php");
    list->_load();
    // Both parts are needed: the count shows that the new request was sent, and isLoading() that
    // its answer has been dealt with. The old list would pass the size checks before either had
    // happened.
    ASSERT_TRUE(until([&] { return count("get_editor_tasks.php") > before && !list->isLoading(); }));
    testsupport::settle();
    EXPECT_EQ(list->tasks().size(), 2u);
    EXPECT_EQ(list->cards().size(), 2);
    if (c.snack) {
      EXPECT_EQ(app->messenger()->currentText(), u8(c.snack));
    }
  }
}

// A refusal names the holder in a dialog, and the list is loaded again only after the dialog is
// closed, so the count of list requests is 1 while it is open and 2 afterwards. A lock that was
// not granted is not released either: acquire stays the only action.
TEST_F(EditorTasksTest, ARefusedLockShowsTheDialogThenReloads) {
  lockScripts["acquire"] = {
      FakeResponse::json(R"({"success":false,"locked":true,"locked_by":"রুবিনা সুলতানা"})")};
  openList(Json::array({editorTask(13, 109)}));
  tap(card(0));
  ASSERT_TRUE(
      until([&] { return dialog() && dialog()->objectName() == QLatin1String("storyLockedDialog"); }));
  QStringList texts;
  for (QLabel* l : dialog()->findChildren<QLabel*>()) texts << l->text();
  EXPECT_TRUE(texts.join('\n').contains(u8("রুবিনা সুলতানা"))) << texts.join('|').toStdString();
  EXPECT_EQ(top<EditorTasksScreen>(), list.data());
  EXPECT_EQ(count("get_editor_tasks.php"), 1);
  QTest::mouseClick(dialog()->findChild<QPushButton*>(QStringLiteral("lockOkButton")), Qt::LeftButton);
  ASSERT_TRUE(until([&] { return count("get_editor_tasks.php") == 2 && !list->isLoading(); }));
  EXPECT_EQ(lockActions, QStringList{QStringLiteral("acquire")});
  EXPECT_FALSE(list->openLock());
}

TEST_F(EditorTasksTest, AGrantedLockCoversTheTaskAndIsReleasedOnReturn) {
  openList(Json::array({editorTask(11, 103)}));
  tap(card(0));
  ASSERT_TRUE(until([&] { return top<EditorTaskDetailScreen>() != nullptr; }));
  const Json body = fake.requestsTo(QStringLiteral("story_lock.php")).first().jsonBody();
  // Compared as text, so the order of the keys and the absence of further ones are checked along
  // with the values.
  EXPECT_EQ(json::dump(body), R"({"token":"tok-e","action":"acquire","story_id":103,"kind":"edit"})");
  ASSERT_TRUE(list->openLock());
  EXPECT_TRUE(list->openLock()->held());
  // Back without completing: released, no reload.
  tap(top<EditorTaskDetailScreen>()->findChild<QWidget*>(QStringLiteral("backButton")));
  ASSERT_TRUE(until([&] { return lockActions.contains(QStringLiteral("release")); }));
  EXPECT_EQ(top<EditorTasksScreen>(), list.data());
  EXPECT_FALSE(list->openLock());
  testsupport::settle();
  // The first load is still the only one. Coming back without a result means nothing was changed,
  // so the list has no reason to ask again.
  EXPECT_EQ(count("get_editor_tasks.php"), 1);

  // Again, and the detail closes with true: released and reloaded.
  tap(card(0));
  ASSERT_TRUE(until([&] { return top<EditorTaskDetailScreen>() != nullptr; }));
  // The true given to pop() is the result the list receives from the detail page, and it makes the
  // list reload.
  app->navigator()->pop(true);
  ASSERT_TRUE(until([&] { return count("get_editor_tasks.php") == 2 && !list->isLoading(); }));
  // Two in all, one for each visit.
  EXPECT_EQ(lockActions.count(QStringLiteral("release")), 2);
}

// A second tap while the lock is asked for, or a double click, asks once and opens one task.
TEST_F(EditorTasksTest, ASecondTapWhileTheLockIsAskedForOpensNothingMore) {
  FakeResponse slow = FakeResponse::json(R"({"success":true,"locked":false})");
  // The answer is held back for 200 ms, so the further taps fall while the first request is still
  // open.
  slow.delayMs = 200;
  lockScripts["acquire"] = {slow};
  const struct {
    const char* what;
    std::function<void(QWidget*)> taps;
  } cases[] = {
      {"a double click", [](QWidget* w) { testsupport::doubleClick(w); }},
      {"two taps",
       [](QWidget* w) {
         tap(w);
         tap(w);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    openList(Json::array({editorTask(11, 103), editorTask(12, 104)}));
    // Taken with the list already open, so exactly one more page is expected after the taps.
    const int depth = app->navigator()->depth();
    c.taps(card(0));
    tap(card(1));  // another task while the first is on its way
    ASSERT_TRUE(until([&] { return top<EditorTaskDetailScreen>() != nullptr; }));
    // Any second acquire that the taps had set off would have been answered and noted by now.
    // Counting earlier could miss it.
    EXPECT_TRUE(testsupport::waitForReplies());
    testsupport::settle();
    EXPECT_EQ(lockActions.count(QStringLiteral("acquire")), 1);
    EXPECT_EQ(app->navigator()->depth(), depth + 1);
    // Closes the detail so that its lock is released, and the release is waited for before the
    // pages go.
    app->navigator()->pop();
    ASSERT_TRUE(until([&] { return lockActions.contains(QStringLiteral("release")); }));
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::waitForReplies();
    testsupport::settleAndReap();
    // Cleared last, after the replies are in, so that a late release is not counted in the next
    // case.
    lockActions.clear();
  }
}

// Closes the list between the request for the lock and its answer. The service grants the lock to
// a page that no longer exists, so it has to be given back without the list, or the story would
// stay locked with nobody editing it.
TEST_F(EditorTasksTest, TheListClosedWhileTheLockIsAskedForReleasesIt) {
  FakeResponse slow = FakeResponse::json(R"({"success":true,"locked":false})");
  slow.delayMs = 400;
  lockScripts["acquire"] = {slow};
  openList(Json::array({editorTask(11, 103)}));
  tap(card(0));
  // The action is noted on arrival and the answer follows 400 ms later, so at this point the lock
  // is asked for but not yet granted.
  ASSERT_TRUE(until([&] { return lockActions.contains(QStringLiteral("acquire")); }));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  // The release awaited below therefore cannot come from the list itself.
  EXPECT_TRUE(list.isNull());
  ASSERT_TRUE(until([&] { return lockActions.contains(QStringLiteral("release")); }));
  EXPECT_FALSE(top<EditorTaskDetailScreen>());
}

// Scripts a slow answer and opens the list by hand, because openList() would set an instant answer
// and wait for it.
TEST_F(EditorTasksTest, ClosingTheListMidLoadTouchesNothing) {
  FakeResponse slow = FakeResponse::json(tasksReply(Json::array({editorTask(11, 103)})));
  slow.delayMs = 300;
  startApp();
  fake.on(QStringLiteral("get_editor_tasks.php"), slow);
  list = new EditorTasksScreen;
  app->navigator()->open(list, Navigator::Transition::None);
  // The request has reached the service but its answer is still 300 ms away when the list is
  // closed.
  ASSERT_TRUE(until([&] { return count("get_editor_tasks.php") == 1; }));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_TRUE(list.isNull());
  // Lets the late answer arrive with no page to take it. Nothing may be shown for it, not even a
  // message.
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_FALSE(app->messenger()->isShowing());
}

// Acquire has no script here and is granted, while the first heartbeat is refused because another
// editor holds the story.
TEST_F(EditorTasksTest, ALostLockIsToldOverTheOpenPage) {
  lockScripts["heartbeat"] = {
      FakeResponse::json(R"({"success":false,"locked":true,"locked_by":"রুবিনা সুলতানা"})")};
  openList(Json::array({editorTask(11, 103)}));
  tap(card(0));
  ASSERT_TRUE(until([&] { return top<EditorTaskDetailScreen>() != nullptr; }));
  // Moves the app's clock on by one heartbeat period, so the test does not have to wait it out.
  Clock::advance(StoryLockSession::kHeartbeatMs);
  ASSERT_TRUE(
      until([&] { return dialog() && dialog()->objectName() == QLatin1String("storyLockedDialog"); }));
  EXPECT_TRUE(lockActions.contains(QStringLiteral("heartbeat")));
  // The dialog lies over the detail page and does not close it, so the editor can still see the
  // text.
  EXPECT_TRUE(top<EditorTaskDetailScreen>());
}

// Ids may come as numbers or as text: "12" and "105" are read as 12 and 105. Text that is no
// number gives story 0 and no episode at all, which is why the expected episode is an optional and
// not a 0.
TEST_F(EditorTasksTest, TheFormatEditorGetsTheTaskAndCompletesOnlyWithAnEpisode) {
  const struct {
    const char* name;
    Json task;
    int storyId;
    std::optional<int> episodeId;
  } cases[] = {
      {"numbers", editorTask(11, 103), 103, 11},
      {"texts", editorTask(0, 0, {{"episode_id", "12"}, {"story_id", "105"}}), 105, 12},
      {"not numbers", editorTask(0, 0, {{"episode_id", "বারো"}, {"story_id", "x"}}), 0, std::nullopt},
  };
  startApp();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* detail = new EditorTaskDetailScreen(c.task);
    app->navigator()->open(detail, Navigator::Transition::None);
    testsupport::settle();
    tap(detail->formatEditButton());
    ASSERT_TRUE(until([&] { return top<BookFormatEditorScreen>() != nullptr; }));
    auto* editor = top<BookFormatEditorScreen>();
    EXPECT_EQ(editor->storyId, c.storyId);
    EXPECT_EQ(editor->episodeId, c.episodeId);
    EXPECT_EQ(editor->editorMessage, u8("সংলাপগুলো আলাদা লাইনে দিন।"));
    // The format editor's completion closes it with true: the task closes with true too.
    app->navigator()->pop(true);
    // The test popped only the format editor. The detail has to close itself on getting true, and
    // its pointer is used here just to compare addresses.
    ASSERT_TRUE(until([&] { return app->navigator()->top() != detail; }));
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::waitForReplies();
    testsupport::settleAndReap();
  }
}

// The word count is text that is no number, so the page counts the content: two lines of five
// words make 10, not the 21 that editorTask() gives by default. The same page is then narrowed
// from 1100 to 700 px, which takes it out of the wide layout and gives the story box a height of
// 480.
TEST_F(EditorTasksTest, TheDetailCountsWordsItselfWhenTheTaskHasNone) {
  startApp(1100, 860);
  auto* detail = new EditorTaskDetailScreen(editorTask(11, 103, {{"word_count", "অনেক"}}));
  app->navigator()->open(detail, Navigator::Transition::None);
  testsupport::settle();
  EXPECT_EQ(detail->wordCount(), 10);
  EXPECT_EQ(detail->lineCount(), 2);
  EXPECT_TRUE(detail->isWide());
  EXPECT_EQ(detail->findChild<RvMetric*>(QStringLiteral("wordMetric"))->text(), u8("১০ শব্দ"));
  EXPECT_EQ(detail->findChild<RvMetric*>(QStringLiteral("lineMetric"))->text(), u8("২ লাইন"));
  EXPECT_EQ(detail->storyBox()->lines().size(), 2);
  app->resize(700, 860);
  testsupport::settle();
  EXPECT_FALSE(detail->isWide());
  EXPECT_EQ(detail->storyBox()->height(), 480);
}

// ---- the text editor ---------------------------------------------------------------------------------

class EditorEditTest : public EditorTasksTest {
 protected:
  // Starts a new app and opens the detail page without a list under it. The list is what asks for
  // the lock, so tests that begin here do not go through it, and completing leaves only the blank
  // page.
  EditorEditScreen* openEditor(Json task = editorTask(11, 103)) {
    startApp(760, 900);
    detail = new EditorTaskDetailScreen(task);
    app->navigator()->open(detail, Navigator::Transition::None);
    testsupport::settle();
    tap(detail->textEditButton());
    EXPECT_TRUE(until([&] { return top<EditorEditScreen>() != nullptr; }));
    editor = top<EditorEditScreen>();
    testsupport::settle();
    return editor;
  }
  // Clears and types with keys, as an editor would, so the field's own change handling runs.
  // Setting the text from code would pass that by.
  void setText(const QString& text) {
    QPlainTextEdit* f = editor->editorField();
    f->setFocus();
    QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(f, Qt::Key_Delete);
    testsupport::typeText(f, text);
  }
  void tapComplete() { tap(editor->completeButton()); }
  QPushButton* dialogButton(const char* name) {
    QWidget* d = dialog();
    // Null while no dialog is open, so callers can poll for the button.
    return d ? d->findChild<QPushButton*>(QString::fromLatin1(name)) : nullptr;
  }
  void confirm() {
    // The button is waited for, as the dialog opens after the tap. A failure here leaves only this
    // helper and the test goes on, but it is still marked as failed.
    ASSERT_TRUE(until([&] { return dialogButton("confirmButton") != nullptr; }));
    QTest::mouseClick(dialogButton("confirmButton"), Qt::LeftButton);
  }
  QPointer<EditorTaskDetailScreen> detail;
  QPointer<EditorEditScreen> editor;
};

// Text of nothing but spaces, tabs and line breaks is stopped before the question is asked, so no
// overlay opens. With real text the question is asked, and both ways of declining it, the cancel
// button and a dismissal, must send neither the save nor the report.
TEST_F(EditorEditTest, ABlankTextIsRefusedAndADismissedQuestionSendsNothing) {
  openEditor();
  setText(QStringLiteral("  \n \t "));
  tapComplete();
  testsupport::settle();
  EXPECT_EQ(app->messenger()->currentText(), u8("লেখা ফাঁকা রাখা যাবে না"));
  EXPECT_EQ(app->messenger()->currentDuration(), 4000);
  EXPECT_EQ(app->overlays()->count(), 0);

  setText(u8("নতুন লেখা"));
  tapComplete();
  ASSERT_TRUE(until([&] { return dialogButton("cancelButton") != nullptr; }));
  QStringList texts;
  for (QLabel* l : dialog()->findChildren<QLabel*>()) texts << l->text();
  EXPECT_TRUE(texts.contains(u8("এডিট কমপ্লিট করবেন?")));
  EXPECT_EQ(dialogButton("confirmButton")->text(), u8("হ্যাঁ, কমপ্লিট করুন"));
  EXPECT_EQ(dialogButton("cancelButton")->text(), u8("না, আবার দেখি"));
  QTest::mouseClick(dialogButton("cancelButton"), Qt::LeftButton);
  // Lets the first dialog go before the next tap. Otherwise it could be the one counted below.
  testsupport::settle();
  // Outside the dialog counts as no as well.
  tapComplete();
  ASSERT_TRUE(until([&] { return app->overlays()->count() == 1; }));
  app->overlays()->dismissTop();
  testsupport::settle();
  EXPECT_EQ(count("edit_episode_content.php"), 0);
  EXPECT_EQ(count("workflow_action.php"), 0);
  EXPECT_EQ(top<EditorEditScreen>(), editor.data());
  EXPECT_FALSE(editor->isSaving());
}

// The editor stays open through both cases, so the second also shows that a failed save can be
// tried again. The report to the workflow must not go out after a save that failed.
TEST_F(EditorEditTest, ASaveFailureKeepsTheTextAndTheEditor) {
  const struct {
    const char* name;
    FakeResponse reply;
    const char* shown;
  } cases[] = {
      {"refused", FakeResponse::json(R"({"success":false,"message":"পর্বটি লক করা।"})"), "পর্বটি লক করা।"},
      {"no message", FakeResponse::json(R"({"success":1})"), "সংরক্ষণ করা যায়নি।"}};
  openEditor();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake.on(QStringLiteral("edit_episode_content.php"), c.reply);
    // The counter runs on between the cases: 0 to 1 in the first, 1 to 2 in the second.
    const int before = count("edit_episode_content.php");
    setText(u8("ঠিক করা লেখা"));
    tapComplete();
    confirm();
    ASSERT_TRUE(
        until([&] { return count("edit_episode_content.php") == before + 1 && !editor->isSaving(); }));
    testsupport::settle();
    EXPECT_EQ(app->messenger()->currentText(), u8(c.shown));
    EXPECT_EQ(editor->editorField()->toPlainText(), u8("ঠিক করা লেখা"));
    // The button is absent while a save runs, so having it back means the editor can try again.
    EXPECT_TRUE(editor->completeButton());
    EXPECT_EQ(count("workflow_action.php"), 0);
    EXPECT_EQ(top<EditorEditScreen>(), editor.data());
  }
}

// Completing takes two requests, first the save and then the report. Here the save succeeds and
// the report is refused once, so the editor stays open. The retry starts again from the save,
// giving two saves, and the message left at the end is the one from the report.
TEST_F(EditorEditTest, AFailedReportKeepsTheEditorOpenAndARetrySavesAgain) {
  fake.on(QStringLiteral("edit_episode_content.php"),
          FakeResponse::json(R"({"success":true,"message":"সংরক্ষণ হয়েছে।"})"));
  fake.on(
      QStringLiteral("workflow_action.php"),
      QList<FakeResponse>{FakeResponse::json(R"({"success":false,"message":"পর্বটি এখন এডিটের ধাপে নেই।"})"),
                          FakeResponse::json(R"({"success":true,"message":"এডিট কমপ্লিট হয়েছে।"})")});
  openEditor();
  setText(u8("ঠিক করা লেখা"));
  tapComplete();
  confirm();
  ASSERT_TRUE(until([&] { return count("workflow_action.php") == 1 && !editor->isSaving(); }));
  testsupport::settle();
  EXPECT_EQ(app->messenger()->currentText(), u8("পর্বটি এখন এডিটের ধাপে নেই।"));
  EXPECT_EQ(top<EditorEditScreen>(), editor.data());
  tapComplete();
  confirm();
  ASSERT_TRUE(
      until([&] { return top<EditorTaskDetailScreen>() == nullptr && top<EditorEditScreen>() == nullptr; }));
  EXPECT_EQ(count("edit_episode_content.php"), 2);
  EXPECT_EQ(app->messenger()->currentText(), u8("এডিট কমপ্লিট হয়েছে।"));
}

// The whole way from the list and back. Blank lines and spaces around the text are cut off while
// the line break inside stays, and one completion closes both the editor and the detail. The list
// is loaded a second time because the detail closed with true.
TEST_F(EditorEditTest, CompletingSendsTheTrimmedTextAndClosesUpToTheList) {
  fake.on(QStringLiteral("edit_episode_content.php"), FakeResponse::json(R"({"success":true})"));
  fake.on(QStringLiteral("workflow_action.php"),
          FakeResponse::json(R"({"success":true,"message":"ফিরে গেছে।"})"));
  openList(Json::array({editorTask(11, 103)}));
  tap(card(0));
  ASSERT_TRUE(until([&] { return top<EditorTaskDetailScreen>() != nullptr; }));
  tap(top<EditorTaskDetailScreen>()->textEditButton());
  ASSERT_TRUE(until([&] { return top<EditorEditScreen>() != nullptr; }));
  editor = top<EditorEditScreen>();
  setText(u8("\n\n  প্রথম লাইন।\nদ্বিতীয় লাইন।  \n\n"));
  tapComplete();
  confirm();
  ASSERT_TRUE(
      until([&] { return top<EditorTasksScreen>() == list.data() && count("get_editor_tasks.php") == 2; }));
  const Json saved = fake.requestsTo(QStringLiteral("edit_episode_content.php")).first().jsonBody();
  EXPECT_EQ(asInt(json::at(saved, "episode_id")), 11);
  EXPECT_EQ(asText(json::at(saved, "episode_subtitle")), u8("ফেরত খাম"));
  EXPECT_EQ(asText(json::at(saved, "content")), u8("প্রথম লাইন।\nদ্বিতীয় লাইন।"));
  // The exact text also shows that the report carries only the episode id and not the story's
  // content.
  EXPECT_EQ(json::dump(fake.requestsTo(QStringLiteral("workflow_action.php")).first().jsonBody()),
            R"({"token":"tok-e","action":"editor_done","episode_id":11})");
  // Polled on its own, since the release may arrive after the list's second request.
  ASSERT_TRUE(until([&] { return lockActions.contains(QStringLiteral("release")); }));
}

// The save is refused on purpose: only the request's body matters, and the editor stays open so
// that isSaving() can be read.
TEST_F(EditorEditTest, AnAbsentSubtitleIsSentAsEmptyText) {
  fake.on(QStringLiteral("edit_episode_content.php"), FakeResponse::json(R"({"success":false})"));
  openEditor(editorTask(11, 103, {{"episode_subtitle", nullptr}}));
  tapComplete();
  confirm();
  ASSERT_TRUE(until([&] { return count("edit_episode_content.php") == 1 && !editor->isSaving(); }));
  const Json saved = fake.requestsTo(QStringLiteral("edit_episode_content.php")).first().jsonBody();
  // Compared as Json, because a null must not pass for the empty text.
  EXPECT_EQ(json::at(saved, "episode_subtitle"), Json(""));
  EXPECT_EQ(asText(json::at(saved, "content")),
            u8("ডাকপিয়ন খামটা ফেরত দিয়ে গেল।\nনীলা জানালার পাশে বসে রইল।"));
}

// Leaving an untouched editor closes it at once. After typing, the back button asks first:
// declining keeps the editor open, and confirming returns to the detail page.
TEST_F(EditorEditTest, LeavingWithEditsAsksAndWithoutDoesNot) {
  openEditor();
  tap(editor->findChild<QWidget*>(QStringLiteral("backButton")));
  ASSERT_TRUE(until([&] { return top<EditorTaskDetailScreen>() == detail.data(); }));
  EXPECT_EQ(app->overlays()->count(), 0);

  tap(detail->textEditButton());
  ASSERT_TRUE(until([&] { return top<EditorEditScreen>() != nullptr; }));
  editor = top<EditorEditScreen>();
  testsupport::typeText(editor->editorField(), u8(" নতুন"));
  EXPECT_TRUE(editor->hasChanges());
  tap(editor->findChild<QWidget*>(QStringLiteral("backButton")));
  ASSERT_TRUE(until([&] { return app->overlays()->count() == 1; }));
  QStringList texts;
  for (QLabel* l : dialog()->findChildren<QLabel*>()) texts << l->text();
  EXPECT_TRUE(texts.contains(u8("সংরক্ষণ না করে বের হবেন?")));
  QTest::mouseClick(dialog()->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
  // The declined dialog has to be gone before the back button is tried again, or it would be taken
  // for the new one.
  testsupport::settle();
  EXPECT_EQ(top<EditorEditScreen>(), editor.data());
  tap(editor->findChild<QWidget*>(QStringLiteral("backButton")));
  ASSERT_TRUE(until([&] { return app->overlays()->count() == 1; }));
  QTest::mouseClick(dialog()->findChild<QPushButton*>(QStringLiteral("confirmButton")), Qt::LeftButton);
  ASSERT_TRUE(until([&] { return top<EditorTaskDetailScreen>() == detail.data(); }));
}

// A manuscript as writers send it: a no-break space, a line separator inside a line, Windows line ends.
const char* const kOddSpacing = "প্রথম\u00A0লাইন\u2028একই অনুচ্ছেদ\r\nদ্বিতীয় লাইন\r\n";

// QPlainTextEdit gives its text back with plain spaces for no-break spaces and with simple line
// breaks for the other line ends. Comparing that with the original would report changes nobody
// made, and saving it would alter the manuscript. So an unedited text must count as unchanged and
// be sent as it came, apart from the trimming at its ends.
TEST_F(EditorEditTest, UntouchedTextAsksNothingAndGoesBackAsItCame) {
  fake.on(QStringLiteral("edit_episode_content.php"), FakeResponse::json(R"({"success":false})"));
  openEditor(editorTask(11, 103, {{"content", kOddSpacing}}));
  EXPECT_FALSE(editor->hasChanges());
  tap(editor->findChild<QWidget*>(QStringLiteral("backButton")));
  ASSERT_TRUE(until([&] { return top<EditorTaskDetailScreen>() == detail.data(); }));
  EXPECT_EQ(app->overlays()->count(), 0);

  tap(detail->textEditButton());
  ASSERT_TRUE(until([&] { return top<EditorEditScreen>() != nullptr; }));
  editor = top<EditorEditScreen>();
  tapComplete();
  confirm();
  ASSERT_TRUE(until([&] { return count("edit_episode_content.php") == 1 && !editor->isSaving(); }));
  const Json saved = fake.requestsTo(QStringLiteral("edit_episode_content.php")).first().jsonBody();
  EXPECT_EQ(asText(json::at(saved, "content")), u8(kOddSpacing).trimmed());
}

// Typing at the start must change only what was typed. The no-break space, the line separator and
// the Windows line end inside the text stay, and only the last line end is trimmed off.
TEST_F(EditorEditTest, AnEditKeepsTheSpacesAndLineEndsAroundIt) {
  fake.on(QStringLiteral("edit_episode_content.php"), FakeResponse::json(R"({"success":false})"));
  openEditor(editorTask(11, 103, {{"content", kOddSpacing}}));
  QPlainTextEdit* f = editor->editorField();
  f->setFocus();
  f->moveCursor(QTextCursor::Start);
  testsupport::typeText(f, u8("১. "));
  EXPECT_TRUE(editor->hasChanges());
  tapComplete();
  confirm();
  ASSERT_TRUE(until([&] { return count("edit_episode_content.php") == 1 && !editor->isSaving(); }));
  const Json saved = fake.requestsTo(QStringLiteral("edit_episode_content.php")).first().jsonBody();
  EXPECT_EQ(asText(json::at(saved, "content")), u8("১. প্রথম\u00A0লাইন\u2028একই অনুচ্ছেদ\r\nদ্বিতীয় লাইন"));
}

// At 760 px the original text is folded away until its toggle is clicked, and at 1200 px the wide
// layout shows it. Typed text has to survive both the change of layout and the rebuilding of the
// page.
TEST_F(EditorEditTest, TheOriginalFoldsOpenAndTheTextSurvivesAWiderWindow) {
  openEditor();
  EXPECT_FALSE(editor->_wideEditor());
  EXPECT_FALSE(editor->originalBox());
  QTest::mouseClick(editor->originalToggle(), Qt::LeftButton);
  testsupport::settle();
  ASSERT_TRUE(editor->originalBox());
  EXPECT_EQ(editor->originalToggle()->text(), u8("লাইন নম্বরসহ মূল লেখা লুকান ▲"));
  EXPECT_EQ(editor->originalBox()->height(), 170);
  testsupport::typeText(editor->editorField(), u8("যোগ"));
  app->resize(1200, 900);
  testsupport::settle();
  EXPECT_TRUE(editor->_wideEditor());
  EXPECT_TRUE(editor->originalBox());
  EXPECT_TRUE(editor->editorField()->toPlainText().contains(u8("যোগ")));
  // Another look rebuilds the page around the same text.
  QPlainTextEdit* before = editor->editorField();
  ThemeNotifier::isDarkMode.set(true);
  testsupport::settleAndReap();
  // A different address shows that the field really was rebuilt, so finding the typed text below
  // means it was carried over to the new one.
  EXPECT_NE(editor->editorField(), before);
  EXPECT_TRUE(editor->editorField()->toPlainText().contains(u8("যোগ")));
  // The new field starts out holding the edited text, which must still count as changed against
  // the original. Otherwise leaving now would drop the edits without asking.
  EXPECT_TRUE(editor->hasChanges());
}

// Closes the editor after the save was sent and before its answer, which takes 300 ms. The save
// itself succeeds, but the report that would follow it is not sent once the editor is gone.
TEST_F(EditorEditTest, ClosingTheEditorMidSaveTouchesNothing) {
  FakeResponse slow = FakeResponse::json(R"({"success":true})");
  slow.delayMs = 300;
  fake.on(QStringLiteral("edit_episode_content.php"), slow);
  openEditor();
  setText(u8("ঠিক করা লেখা"));
  tapComplete();
  confirm();
  ASSERT_TRUE(until([&] { return editor->isSaving() && count("edit_episode_content.php") == 1; }));
  EXPECT_TRUE(editor->savingBar());
  // While saving, the bar stands in for the button, so a second completion cannot be started.
  EXPECT_FALSE(editor->completeButton());
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_TRUE(editor.isNull());
  // Waits until the save has been answered. Checking the report's count before that would prove
  // nothing.
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_EQ(count("workflow_action.php"), 0);
}

}  // namespace
