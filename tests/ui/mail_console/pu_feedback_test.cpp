// How the e-mail console asks, tells and waits: the confirm dialog answered every way, toasts that
// wait their turn, the body switch of a loading tab and the refreshable list.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/console/console_feedback.h"
#include "widgets/mail_console/pu_feedback.h"
#include "widgets/mail_console/pu_widgets.h"

namespace {

using testsupport::u8;

// Gives each test a fresh VellumoApp with one plain Page as the navigator's content, so overlay
// and toast counts start from the same state. Tests pass `page` to the pu helpers and then read
// the outcome from the app's overlays or messenger.
class PuFeedback : public ::testing::Test {
 protected:
  void SetUp() override {
    // The switch is global to the process, not part of `app`, so TearDown has to turn animations
    // back on for the suites that run after this one.
    AnimDriver::setAnimationsDisabled(true);
    app.resize(800, 640);
    app.show();
    page = new Page;
    app.navigator()->replaceAll(page, Navigator::Transition::None);
    testsupport::settle();
  }
  void TearDown() override { AnimDriver::setAnimationsDisabled(false); }

  // Opens the dialog and returns at once; the answer lands in the box later. The box is shared
  // because both the pending task and the test hold it. Check `done` before dereferencing `value`.
  std::shared_ptr<testsupport::Box<bool>> ask(bool danger = false) {
    auto box = std::make_shared<testsupport::Box<bool>>();
    testsupport::storeInto<bool>(
        puConfirm(page, u8("ক্যাম্পেইন মুছবেন?"), u8("এটি আর ফেরানো যাবে না।"), u8("মুছুন"), danger), box);
    return box;
  }
  // Searches only the topmost overlay. Null when no dialog is open, or when no child has both that
  // object name and type W.
  template <typename W>
  W* button(const char* name) {
    QWidget* dialog = app.overlays()->topContent();
    return dialog ? dialog->findChild<W*>(QString::fromLatin1(name)) : nullptr;
  }

  // Declared before `app` so that it is constructed first and destroyed last: the app lives
  // entirely inside the isolation.
  testsupport::Isolation iso;
  VellumoApp app;
  Page* page = nullptr;
};

}  // namespace

TEST_F(PuFeedback, ConfirmIsTrueOnlyForTheOkButton) {
  auto yes = ask();
  ASSERT_EQ(app.overlays()->count(), 1);
  auto* ok = button<PuButton>("confirmButton");
  auto* no = button<PuButton>("cancelButton");
  ASSERT_TRUE(ok && no);
  EXPECT_EQ(no->label(), u8("না"));
  EXPECT_EQ(ok->label(), u8("মুছুন"));
  EXPECT_EQ(ok->variant(), PuButton::Variant::primary);
  EXPECT_EQ(no->variant(), PuButton::Variant::plain);
  // "না" stands left of the ok button.
  EXPECT_LT(no->mapTo(app.overlays()->topContent(), QPoint()).x(),
            ok->mapTo(app.overlays()->topContent(), QPoint()).x());
  QTest::mouseClick(ok, Qt::LeftButton, {}, QPoint(ok->width() / 2, ok->height() / 2));
  ASSERT_TRUE(yes->done);
  EXPECT_TRUE(*yes->value);

  auto refused = ask(true);
  EXPECT_EQ(button<PuButton>("confirmButton")->variant(), PuButton::Variant::danger);
  auto* cancel = button<PuButton>("cancelButton");
  QTest::mouseClick(cancel, Qt::LeftButton, {}, QPoint(cancel->width() / 2, cancel->height() / 2));
  ASSERT_TRUE(refused->done);
  EXPECT_FALSE(*refused->value);

  // Closing the dialog without pressing either button must still complete the task, with false, or
  // the caller would wait forever.
  auto dismissed = ask();
  app.overlays()->dismissTop();
  ASSERT_TRUE(dismissed->done);
  EXPECT_FALSE(*dismissed->value);
  EXPECT_EQ(app.overlays()->count(), 0);
}

TEST_F(PuFeedback, ToastShowsTextOfAnyValueAndNothingForNone) {
  Messenger* m = app.messenger();
  // Comparing the count as well as isShowing() also catches a toast that appeared and went away
  // again.
  const int before = m->shownCount();
  puToast(page, Json());
  puToast(page, Json(""));
  puToast(page, QString());
  EXPECT_EQ(m->shownCount(), before);
  EXPECT_FALSE(m->isShowing());
  // The last argument is in seconds, while currentDuration() reports milliseconds: 2 becomes 2000.
  puToast(page, Json(42), 2);
  EXPECT_EQ(m->currentText(), QStringLiteral("42"));
  EXPECT_EQ(m->currentDuration(), 2000);
  // Floating: off the edges of the column.
  EXPECT_TRUE(m->isFloating());
  EXPECT_GT(m->x(), 0);
  // QRect::bottom() is y + height - 1, so a toast flush with the column's lower edge would give
  // exactly height - 1; strictly less means a gap.
  EXPECT_LT(m->geometry().bottom(), app.column()->height() - 1);
}

TEST_F(PuFeedback, ASecondToastWaitsForTheFirst) {
  Messenger* m = app.messenger();
  puToast(page, u8("সেভ হয়েছে"), 3);
  Clock::advance(1000);
  puToast(page, Json(7.5));
  EXPECT_EQ(m->currentText(), u8("সেভ হয়েছে"));
  EXPECT_EQ(m->waitingCount(), 1);
  // 1000 + 1900 = 2900 ms, still inside the first toast's 3 s; the next 200 ms pass that limit and
  // bring up the waiting one.
  Clock::advance(1900);
  EXPECT_EQ(m->currentText(), u8("সেভ হয়েছে"));
  Clock::advance(200);
  EXPECT_EQ(m->currentText(), QStringLiteral("7.5"));
  EXPECT_EQ(m->waitingCount(), 0);
  Clock::advance(4100);
  EXPECT_FALSE(m->isShowing());
}

TEST_F(PuFeedback, RepeatedToastsDoNotPileUp) {
  Messenger* m = app.messenger();
  // Five presses of one hint: the one showing, nothing waiting behind it.
  for (int i = 0; i < 5; ++i) puToast(page, u8("আইডি দিন"));
  EXPECT_EQ(m->currentText(), u8("আইডি দিন"));
  EXPECT_EQ(m->waitingCount(), 0);
  // Different texts wait, a repeat of the last waiting one is dropped, and the queue is bounded.
  for (const char* t : {"এক", "এক", "দুই", "তিন", "চার", "পাঁচ"}) puToast(page, u8(t));
  EXPECT_EQ(m->waitingCount(), Messenger::kMaxWaiting);
  QStringList seen;
  // Time moves before the text is read, so the hint already showing is not collected. The limit of
  // 6 ends the loop even if toasts kept coming.
  for (int i = 0; i < 6 && m->isShowing(); ++i) {
    Clock::advance(4100);
    if (m->isShowing()) seen << m->currentText();
  }
  EXPECT_EQ(seen, (QStringList{u8("এক"), u8("দুই"), u8("তিন")}));
}

// Loaded content wins over everything. With nothing loaded, loading comes before an error, so a
// retry shows the spinner even while the old error is still set; with neither, the content builder
// runs.
TEST_F(PuFeedback, StateShowsSpinnerAndErrorOnlyBeforeAnythingLoaded) {
  enum Shown { spinner, error, content };
  const struct {
    bool empty;
    // Presence counts, not text: an empty QString is still an error, as the last row checks, while
    // nullopt means none.
    std::optional<QString> error;
    bool loading;
    Shown shown;
  } cases[] = {{true, std::nullopt, true, spinner},     {false, std::nullopt, true, content},
               {false, u8("লোড হয়নি"), false, content}, {true, u8("লোড হয়নি"), false, error},
               {true, u8("লোড হয়নি"), true, spinner},   {true, std::nullopt, false, content},
               {true, QString(), false, error}};
  for (const auto& c : cases) {
    int retries = 0;
    std::unique_ptr<QWidget> body(puState(
        c.empty, c.error, c.loading,
        []() {
          auto* w = new QWidget;
          w->setObjectName(QStringLiteral("content"));
          return w;
        },
        [&retries]() { ++retries; }));
    const bool hasSpinner = body->findChild<QWidget*>(QStringLiteral("puSpinner"));
    auto* retry = body->findChild<PuButton*>(QStringLiteral("retryButton"));
    EXPECT_EQ(hasSpinner, c.shown == spinner);
    EXPECT_EQ(retry != nullptr, c.shown == error);
    // findChild looks only at descendants, so this checks the body itself: the built widget is
    // returned as it is, without a wrapper.
    EXPECT_EQ(body->objectName() == u"content", c.shown == content);
    if (retry) {
      EXPECT_EQ(retry->label(), u8("আবার চেষ্টা"));
      EXPECT_EQ(body->findChild<PuLabel*>(QStringLiteral("errorText"))->text(), c.error.value_or(QString()));
      // The click point comes from the button's size, so the body needs a size and must be shown
      // first for its layout to place the button.
      body->resize(400, 300);
      body->show();
      QTest::mouseClick(retry, Qt::LeftButton, {}, QPoint(retry->width() / 2, retry->height() / 2));
      EXPECT_EQ(retries, 1);
    }
  }
}

TEST_F(PuFeedback, ListScrollsAlwaysAndRefreshesUntilTheActionIsDone) {
  int runs = 0;
  bool finished = false;
  auto* first = new QLabel(u8("প্রথম"));
  auto* second = new QLabel(u8("দ্বিতীয়"));
  // After the delay the coroutine still reaches `finished` through the lambda's captures, so the
  // lambda object and both locals must outlive the wait.
  ScrollList* list = puList({first, second}, [&runs, &finished]() -> QCoro::Task<> {
    ++runs;
    co_await Clock::delay(500);
    finished = true;
  });
  auto* lay = new QVBoxLayout(page);
  lay->addWidget(list);
  testsupport::settle();
  EXPECT_LT(first->mapTo(list, QPoint()).y(), second->mapTo(list, QPoint()).y());
  EXPECT_EQ(list->spinner()->colour(), Pu::now().accent());
  auto done = std::make_shared<testsupport::Box<bool>>();
  testsupport::storeVoid(list->refresh(), done);
  EXPECT_TRUE(list->isRefreshing());
  // The action takes 500 ms: at 300 it is still running, at 600 it is over and the refreshing
  // state must have ended with it.
  Clock::advance(300);
  EXPECT_TRUE(list->isRefreshing());
  Clock::advance(300);
  EXPECT_TRUE(finished);
  EXPECT_FALSE(list->isRefreshing());
  EXPECT_EQ(runs, 1);
  // Room below the last child.
  EXPECT_GE(list->contentHeight() - (second->mapTo(list->content(), QPoint()).y() + second->height()), 40);
}
