// The editor's task pages against the sample service: the demo editor's three tasks, a story held
// by another editor, completing one task by text so it leaves the list; and the three pages
// rendered narrow and wide in both looks.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "screens/review/editor_edit_screen.h"
#include "screens/review/editor_task_detail_screen.h"
#include "screens/review/editor_tasks_screen.h"
#include "screens/review/story_lock_helper.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"
#include "widgets/review/rv_widgets.h"

namespace {

using testsupport::u8;

// Drives the editor's pages against the sample service over loopback, signed in as the demo
// editor. SetUp resets the sample's review state and signs in, then a test calls openList(), which
// builds the app, puts a blank page at the bottom and opens the task list on it. From there tests
// reach the detail and edit pages by clicking, and read the page on top through top(). The
// sample's state and the dark look outlive a fixture, so TearDown puts both back after the pages
// have closed and their replies have come in.
class EditorTasksSample : public ::testing::Test {
 protected:
  void SetUp() override {
    sample::resetReviewState();
    // A fatal failure here skips the test body but TearDown still runs, which is why TearDown
    // checks app before using it.
    ASSERT_TRUE(loop.listening);
    ASSERT_TRUE(loop.signIn(QStringLiteral("editor@vellumo.test"), QStringLiteral("editor123")));
  }
  void TearDown() override {
    // Pages close while the app and the service still live, so that whatever they send on closing
    // can be answered before app.reset().
    if (app) app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::waitForReplies();
    testsupport::settleAndReap();
    app.reset();
    sample::resetReviewState();
    ThemeNotifier::isDarkMode.set(false);
  }
  EditorTasksScreen* openList(int width = 760, int height = 900) {
    app = std::make_unique<VellumoApp>();
    app->resize(width, height);
    app->show();
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    list = new EditorTasksScreen;
    app->navigator()->open(list, Navigator::Transition::None);
    // The QPointer is tested first because the page could be gone while events are pumped. EXPECT
    // is used since ASSERT needs a function that returns void.
    EXPECT_TRUE(testsupport::pumpUntil([this] { return list && !list->isLoading(); }));
    testsupport::settle();
    return list;
  }
  // Relies on cards() and tasks() having the same order and length. Null means no task has that
  // episode id, which the completion test uses as proof that 2007 has left the list.
  QWidget* cardOf(qint64 episodeId) {
    const auto cards = list->cards();
    for (int i = 0; i < cards.size(); ++i)
      if (asInt(json::at(list->tasks()[size_t(i)], "episode_id")) == episodeId) return cards[i];
    return nullptr;
  }
  static void tap(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, 12)); }
  template <typename T>
  T* top() const {
    // Null when the top page is of another type, so the same call both waits for a page and hands
    // it over.
    return qobject_cast<T*>(app->navigator()->top());
  }

  testsupport::SampleOnLoopback loop;
  std::unique_ptr<VellumoApp> app;
  QPointer<EditorTasksScreen> list;
};

// Walks list, detail, editor and confirmation in one go. The lock is checked once the detail is
// open, and the end is reached only when the same list page is on top again, reloaded, with two of
// its three tasks left.
TEST_F(EditorTasksSample, TheDemoEditorCompletesATaskByTextAndItLeavesTheList) {
  openList();
  ASSERT_EQ(list->tasks().size(), 3u);
  ASSERT_TRUE(cardOf(2008));
  EXPECT_TRUE(cardOf(2008)->findChild<RvLockBadge*>());  // held by another editor
  EXPECT_FALSE(cardOf(2003)->findChild<RvLockBadge*>());

  tap(cardOf(2007));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return top<EditorTaskDetailScreen>() != nullptr; }));
  ASSERT_TRUE(list->openLock() && list->openLock()->held());
  tap(top<EditorTaskDetailScreen>()->textEditButton());
  ASSERT_TRUE(testsupport::pumpUntil([&] { return top<EditorEditScreen>() != nullptr; }));
  auto* editor = top<EditorEditScreen>();
  // The cursor goes to the end so that the typed line is added to the story instead of landing in
  // front of it.
  editor->editorField()->moveCursor(QTextCursor::End);
  editor->editorField()->setFocus();
  testsupport::typeText(editor->editorField(), u8("\n“সবাই চুপ!”"));
  tap(editor->completeButton());
  ASSERT_TRUE(testsupport::pumpUntil([&] { return app->overlays()->topContent() != nullptr; }));
  QTest::mouseClick(app->overlays()->topContent()->findChild<QPushButton*>(QStringLiteral("confirmButton")),
                    Qt::LeftButton);
  // The message is taken when it shows: on a slow run the reload that follows may outlast it.
  QString told;
  ASSERT_TRUE(testsupport::pumpUntil([&] {
    if (app->messenger()->isShowing()) told = app->messenger()->currentText();
    return top<EditorTasksScreen>() == list.data() && !list->isLoading() && list->tasks().size() == 2u;
  })) << app->navigator()->top()->objectName().toStdString()
      << " " << app->messenger()->currentText().toStdString() << " " << list->tasks().size();
  EXPECT_FALSE(cardOf(2007));
  EXPECT_EQ(told, u8("এডিট কমপ্লিট — গল্পটি Reviewer-এর কাছে ফিরে গেছে।"));
}

TEST_F(EditorTasksSample, AStoryHeldByAnotherEditorShowsTheLockDialog) {
  openList();
  tap(cardOf(2008));
  ASSERT_TRUE(testsupport::pumpUntil([&] {
    QWidget* d = app->overlays()->topContent();
    return d && d->objectName() == QLatin1String("storyLockedDialog");
  }));
  QStringList texts;
  // The labels are joined because the holder's name may be only a part of one label's text.
  for (QLabel* l : app->overlays()->topContent()->findChildren<QLabel*>()) texts << l->text();
  EXPECT_TRUE(texts.join('\n').contains(u8("মাহিয়া চৌধুরী")));
  testsupport::renderToPng(app.get(), "editor_tasks_locked_dialog");
  EXPECT_EQ(top<EditorTasksScreen>(), list.data());
}

// Two looks by two widths give four passes, each with an app of its own. The look is set before
// the app is built, so the pages are drawn in it from the start.
TEST_F(EditorTasksSample, ThePagesNarrowAndWideInBothLooks) {
  for (const bool dark : {false, true}) {
    ThemeNotifier::isDarkMode.set(dark);
    for (const int width : {560, 1240}) {
      SCOPED_TRACE(QStringLiteral("%1 %2").arg(dark ? "dark" : "light").arg(width).toStdString());
      const QString tag = QStringLiteral("%1_%2").arg(dark ? "dark" : "light").arg(width);
      openList(width, 900);
      testsupport::renderToPng(app.get(), QStringLiteral("editor_tasks_") + tag);
      // The hero's teal gradient, inside the card, clear of its text.
      QWidget* hero = list->findChild<QWidget*>(QStringLiteral("heroCard"));
      ASSERT_TRUE(hero);
      const QImage img = app->grab().toImage();
      // The point lies 30 px from the card's right edge and 12 px from its bottom, mapped to the
      // app's coordinates because the image is of the whole window.
      const QColor heroPx =
          img.pixelColor(hero->mapTo(app.get(), QPoint(hero->width() - 30, hero->height() - 12)));
      // Teal has far more green than red: red 20 with green 130 passes, as 130 is over 80, while a
      // grey or white pixel has equal parts and fails.
      EXPECT_GT(heroPx.green(), heroPx.red() + 60);
      tap(cardOf(2003));
      ASSERT_TRUE(testsupport::pumpUntil([&] { return top<EditorTaskDetailScreen>() != nullptr; }));
      testsupport::settle();
      testsupport::renderToPng(app.get(), QStringLiteral("editor_task_detail_") + tag);
      tap(top<EditorTaskDetailScreen>()->textEditButton());
      ASSERT_TRUE(testsupport::pumpUntil([&] { return top<EditorEditScreen>() != nullptr; }));
      testsupport::settle();
      testsupport::renderToPng(app.get(), QStringLiteral("editor_edit_") + tag);
      // Closes the pages in the same order as TearDown, so the next pass starts with no old page
      // or reply about.
      app->navigator()->replaceAll(new Page, Navigator::Transition::None);
      testsupport::waitForReplies();
      testsupport::settleAndReap();
      app.reset();
    }
  }
}

}  // namespace
