// The login gate's sheet and the guest lock, driven by clicks.
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "screens/start/auth_screen.h"
#include "services/session.h"
#include "support/render.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"
#include "widgets/login_gate.h"
#include "widgets/story_list/vl_ui.h"

namespace {
// Each test starts as a guest with the whole app shown and one plain page on its navigator. ask()
// starts the gate and hands back a box that stays open until the gate answers; meanwhile a test
// finds the sheet on the overlay stack and clicks its parts by object name. Results are read from
// the box, the overlay count and the navigator depth. Session, theme mode and the animation switch
// are global state, so SetUp and TearDown put them back around every test.
class LoginGateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests read stack counts and answers right after a click or dismissTop(), with no wait
    // for a closing animation.
    AnimDriver::setAnimationsDisabled(true);
    sessionToken.reset();
    sessionUser.reset();
    app.resize(800, 900);
    app.show();
    page = new Page;
    // Leaves one page on the stack, so depth 1 means that nothing has been opened above it.
    app.navigator()->replaceAll(page, Navigator::Transition::None);
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    sessionToken.reset();
    sessionUser.reset();
    AnimDriver::setAnimationsDisabled(false);
    // The guest lock test leaves the mode flipped, so the next test would otherwise start dark.
    ThemeNotifier::isDarkMode.set(false);
  }
  // Starts require() and records, at the moment it answers, how deep the page stack was.
  std::shared_ptr<testsupport::Box<bool>> ask(LoginGateTexts texts = {}) {
    // Shared with the coroutine, which may still be waiting on the sheet when this function has
    // returned.
    auto box = std::make_shared<testsupport::Box<bool>>();
    auto depthAtAnswer = depthAtAnswer_;
    // The lambda captures nothing on purpose: the closure is a temporary that dies with this
    // statement, while parameters are kept in the coroutine's own frame. Captures would dangle
    // once the coroutine resumed from the sheet.
    [](QCoro::Task<bool> t, std::shared_ptr<testsupport::Box<bool>> b, std::shared_ptr<int> depth,
       QPointer<Navigator> nav) -> QCoro::Task<> {
      b->value = co_await std::move(t);
      *depth = nav ? nav->depth() : -1;
      // Set last, so a test that sees done can read both the value and the depth.
      b->done = true;
    }(LoginGate::require(page, std::move(texts)), box, depthAtAnswer, app.navigator());
    QCoreApplication::processEvents();
    return box;
  }
  QWidget* sheet() { return app.overlays()->topContent(); }
  template <typename T = QWidget>
  T* inSheet(const char* name) {
    // Null stands for no sheet on top as well as for no child of that name and type.
    return sheet() ? sheet()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
  }
  // The point is in the widget's own coordinates; w must not be null, as its rect is read first.
  static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

  // Declared before app, so it is built before the app and destroyed after it.
  testsupport::Isolation iso;
  VellumoApp app;
  Page* page = nullptr;
  // Shared by all the ask() calls of a test, so it holds the depth at the latest answer, or -1 if
  // the navigator was gone by then.
  std::shared_ptr<int> depthAtAnswer_ = std::make_shared<int>(0);
};
}  // namespace

TEST_F(LoginGateTest, MembersPassWithoutASheet) {
  sessionToken = QStringLiteral("tok");
  sessionUser = SessionUser(Json{{"id", 3}});
  auto box = ask();
  ASSERT_TRUE(box->done);  // at once
  EXPECT_TRUE(*box->value);
  EXPECT_EQ(app.overlays()->count(), 0);

  // A token without a user record is not a member.
  sessionUser.reset();
  auto guest = ask();
  EXPECT_FALSE(guest->done);
  EXPECT_EQ(app.overlays()->count(), 1);
  // No events are processed before the next check, so the waiting coroutine has to resume inside
  // this call.
  app.overlays()->dismissTop();
  ASSERT_TRUE(guest->done);
  EXPECT_FALSE(*guest->value);
}

TEST_F(LoginGateTest, GuestWhoDismissesGetsFalse) {
  // Tapping outside, "not now" and a downward drag all close the sheet with a no.
  auto a = ask();
  ASSERT_EQ(app.overlays()->count(), 1);
  // QTest delivers to the widget it is given without looking for what lies under the point, so the
  // sheet's parent is addressed directly.
  QTest::mouseClick(sheet()->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));  // the scrim
  QCoreApplication::processEvents();
  ASSERT_TRUE(a->done);
  EXPECT_FALSE(*a->value);

  auto b = ask();
  click(inSheet("gateLater"));
  ASSERT_TRUE(b->done);
  EXPECT_FALSE(*b->value);

  auto c = ask();
  QWidget* s = sheet();
  const QPoint top(s->width() / 2, 20);
  QTest::mousePress(s, Qt::LeftButton, {}, top);
  // A move changes no button, hence NoButton; the held left button goes in the next argument, and
  // without it this would be a plain move, not a drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(top + QPoint(0, 150)),
                   s->mapToGlobal(QPointF(top + QPoint(0, 150))), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(s, &move);
  QTest::mouseRelease(s, Qt::LeftButton, {}, top + QPoint(0, 150));
  ASSERT_TRUE(c->done);
  EXPECT_FALSE(*c->value);
  EXPECT_EQ(app.navigator()->depth(), 1);  // nothing opened
}

TEST_F(LoginGateTest, SignInClosesTheSheetAnswersFalseThenOpensTheSignInPage) {
  for (const bool signUp : {false, true}) {
    // The second round starts with the first round's sign-in page still open; left there, the
    // recorded depth would be 2 and the final one 3.
    app.navigator()->popUntil(page);
    auto box = ask();
    click(inSheet(signUp ? "gateSignUp" : "gateLogin"));
    ASSERT_TRUE(box->done) << signUp;
    EXPECT_FALSE(*box->value);
    EXPECT_EQ(*depthAtAnswer_, 1);  // answered before the page opened: the feature does not run
    EXPECT_EQ(app.overlays()->count(), 0);
    ASSERT_EQ(app.navigator()->depth(), 2);
    auto* auth = qobject_cast<AuthScreen*>(app.navigator()->top());
    ASSERT_NE(auth, nullptr);
    EXPECT_EQ(auth->isSignUp, signUp);
  }
}

TEST_F(LoginGateTest, BookPillAndReasonTexts) {
  // No title: no pill, even with an author; no reason: the default invitation.
  auto a = ask({.author = QStringLiteral("লেখক")});
  EXPECT_EQ(inSheet("gatePill"), nullptr);
  EXPECT_TRUE(inSheet<QLabel>("gateReason")->text().startsWith(QStringLiteral("আপনার পছন্দের বই")));
  // Closed before the next ask(), so that inSheet() searches the new sheet.
  app.overlays()->dismissTop();

  // A given but empty reason stays empty.
  auto b = ask({.bookTitle = QStringLiteral("নদী"), .reason = QString()});
  ASSERT_NE(inSheet("gatePill"), nullptr);
  // QString() is a null string, yet it counts as given: only a reason left out, as in the first
  // sheet, brings the default text.
  EXPECT_TRUE(inSheet<QLabel>("gateReason")->text().isEmpty());
  app.overlays()->dismissTop();

  // A very long title stays on one line, cut with an ellipsis.
  const QString longTitle = QString(QStringLiteral("অনেক লম্বা নামের একটি বই ")).repeated(12);
  auto c = ask({.bookTitle = longTitle, .author = QStringLiteral("রবি")});
  QWidget* pill = inSheet("gatePill");
  ASSERT_NE(pill, nullptr);
  EXPECT_LE(pill->width(), sheet()->width());
  EXPECT_LT(pill->height(), 40);
  const QString shot = testsupport::renderToPng(sheet(), "gate_sheet_long_light");
  // QImage is null when a file cannot be opened or decoded, so loading the path back checks that
  // the picture was written.
  EXPECT_FALSE(QImage(shot).isNull());
  app.overlays()->dismissTop();
}

TEST_F(LoginGateTest, GuestLockOpensTheSignInPageAbove) {
  auto* lock = new GuestLockPage;
  app.navigator()->open(lock, Navigator::Transition::None);
  QCoreApplication::processEvents();
  EXPECT_EQ(lock->findChild<QLabel*>(QStringLiteral("lockTitle"))->text(), QStringLiteral("আপনার লাইব্রেরি"));
  click(lock->findChild<QWidget*>(QStringLiteral("lockSignUp")));
  // The plain page, the lock and the sign-in page make 3; the pop below returns to the lock at 2
  // before the other button is tried.
  ASSERT_EQ(app.navigator()->depth(), 3);
  EXPECT_TRUE(qobject_cast<AuthScreen*>(app.navigator()->top())->isSignUp);
  app.navigator()->pop();
  click(lock->findChild<QWidget*>(QStringLiteral("lockLogin")));
  ASSERT_EQ(app.navigator()->depth(), 3);
  EXPECT_FALSE(qobject_cast<AuthScreen*>(app.navigator()->top())->isSignUp);
  app.navigator()->pop();

  // A change of mode builds the panel afresh.
  GuestLockView* before = lock->view();
  // The panel has to be replaced within this call, as no events run before the check. The old
  // pointer is only compared, not followed, since its view may be gone.
  ThemeNotifier::isDarkMode.set(!ThemeNotifier::isDarkMode.value());
  EXPECT_NE(lock->view(), before);
}

TEST_F(LoginGateTest, RendersInBothModes) {
  for (bool dark : {true, false}) {
    // Set before ask() and before the lock is made, so both are built in the mode they are
    // pictured in.
    ThemeNotifier::isDarkMode.set(dark);
    auto box = ask({.bookTitle = QStringLiteral("পদ্মা নদীর মাঝি"), .author = QStringLiteral("মানিক")});
    testsupport::processFor(30);
    EXPECT_FALSE(
        QImage(testsupport::renderToPng(&app, dark ? "gate_sheet_dark" : "gate_sheet_light")).isNull());
    app.overlays()->dismissTop();
    testsupport::processFor(30);
    auto* lock = new GuestLockPage;
    app.navigator()->open(lock, Navigator::Transition::None);
    testsupport::processFor(30);
    EXPECT_EQ(lock->size(), app.navigator()->size());
    // Painted from the page down: nothing of the closed sheet is left.
    EXPECT_EQ(QColor(app.grab().toImage().pixel(5, 5)), AppColors(dark).bg());
    EXPECT_FALSE(
        QImage(testsupport::renderToPng(&app, dark ? "guest_lock_dark" : "guest_lock_light")).isNull());
    // Takes the lock off again, so the light round also starts from the single page.
    app.navigator()->pop();
  }
}
