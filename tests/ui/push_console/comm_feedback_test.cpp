// How the push console asks, tells and waits, and the two role gates: the confirm dialog answered
// every way, toasts that wait their turn, the body switch of a loading tab and the list whose
// rows enter one after another.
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
#include "services/session.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/push_console/comm_feedback.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/console/console_feedback.h"
#include "widgets/gold/backdrops.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/palette.h"

namespace {

using crm_lux::Lux;
using testsupport::u8;

// Drives the push console's feedback helpers through a real app window and reads back what a user
// would see. The fixture opens one settled page, ask() raises a confirm dialog over it, and part()
// and click() find and press what the dialog shows. Answers land in a shared box, toasts are read
// from the app's messenger, and time moves by Clock::advance, so no test sleeps. The role gates
// need no window: they depend on the session globals alone, which their test sets and clears
// itself.
class CommFeedback : public ::testing::Test {
 protected:
  // Replacing the page with no transition and then settling puts the page in place before a test
  // opens a dialog or measures a toast.
  void SetUp() override {
    app.resize(800, 640);
    app.show();
    page = new Page;
    app.navigator()->replaceAll(page, Navigator::Transition::None);
    testsupport::settle();
  }
  void TearDown() override {
    sessionToken.reset();
    sessionUser.reset();
  }

  // The answer comes after this returns, so the box is shared between the caller and the pending
  // dialog. Callers check done before they read value.
  std::shared_ptr<testsupport::Box<bool>> ask(bool danger = false) {
    auto box = std::make_shared<testsupport::Box<bool>>();
    testsupport::storeInto<bool>(commConfirm(page, u8("নোটিফিকেশন পাঠাবেন?"), u8("৮৫০ জন পাঠকের ফোনে যাবে।"),
                                             u8("পাঠান"), danger, QStringLiteral("send")),
                                 box);
    return box;
  }
  // Looks in the topmost overlay alone, so an earlier dialog must be answered before the next one
  // is searched. Returns null when no overlay is open or the name is not found; callers that go on
  // to use the widget cast and assert it first.
  QWidget* part(const char* name) {
    QWidget* dialog = app.overlays()->topContent();
    return dialog ? dialog->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
  }
  static void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
  }

  // Declared before app: members are built in this order and destroyed in reverse, so the
  // isolation surrounds the app's whole life.
  testsupport::Isolation iso;
  VellumoApp app;
  Page* page = nullptr;
};

}  // namespace

TEST(CommGates, RolesAreComparedExactly) {
  testsupport::Isolation iso;
  // A null role is a signed-in user without a role and differs from nullopt, where no session is
  // set at all. "Admin" and " admin" must open neither gate, while content_manager opens mail but
  // not push.
  const struct {
    std::optional<Json> role;  // nullopt: signed out
    bool push;
    bool mail;
  } cases[] = {
      {std::nullopt, false, false},    {Json("Admin"), false, false}, {Json("content_manager"), false, true},
      {Json("sub_admin"), true, true}, {Json("admin"), true, true},   {Json("editor"), false, false},
      {Json(), false, false},          {Json(" admin"), false, false}};
  for (const auto& c : cases) {
    // Cleared on each round so that a signed-out row does not inherit the session of the row
    // before it.
    sessionToken.reset();
    sessionUser.reset();
    if (c.role) {
      sessionToken = QStringLiteral("tok");
      sessionUser = SessionUser(Json{{"id", 4}, {"role", *c.role}});
    }
    // dump() keeps the quotes, so " admin" and "admin" can be told apart in a failure message.
    const std::string what = c.role ? c.role->dump() : "signed out";
    EXPECT_EQ(commCanPush(), c.push) << what;
    EXPECT_EQ(commCanMail(), c.mail) << what;
  }
  // This test runs without the fixture, so it has to leave the globals signed out itself.
  sessionToken.reset();
  sessionUser.reset();
}

TEST_F(CommFeedback, ConfirmIsTrueOnlyForTheOkButton) {
  auto yes = ask();
  // The cast checks the kind of button as well as its presence: a plain question has a filled
  // LuxButton here, a danger one a red ConsoleTextButton under the same object name.
  auto* ok = qobject_cast<crm_lux::LuxButton*>(part("confirmButton"));
  ASSERT_TRUE(ok);
  EXPECT_TRUE(ok->isFilled());
  auto* no = qobject_cast<ConsoleTextButton*>(part("cancelButton"));
  ASSERT_TRUE(no);
  EXPECT_EQ(no->text(), u8("না"));
  EXPECT_EQ(no->colour(), Lux::now().muted());
  auto* title = qobject_cast<crm_lux::LuxGoldText*>(part("dialogTitle"));
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text(), u8("নোটিফিকেশন পাঠাবেন?"));
  click(ok);
  ASSERT_TRUE(yes->done);
  EXPECT_TRUE(*yes->value);

  auto refused = ask(true);
  auto* red = qobject_cast<ConsoleTextButton*>(part("confirmButton"));
  ASSERT_TRUE(red);
  EXPECT_EQ(red->colour(), Lux::now().red());
  click(part("cancelButton"));
  ASSERT_TRUE(refused->done);
  EXPECT_FALSE(*refused->value);

  auto dismissed = ask();
  // Closing the dialog without pressing a button counts as a refusal, not as a question left open.
  app.overlays()->dismissTop();
  ASSERT_TRUE(dismissed->done);
  EXPECT_FALSE(*dismissed->value);

  // The red "yes" of a danger dialog answers true.
  auto deleted = ask(true);
  click(part("confirmButton"));
  ASSERT_TRUE(deleted->done);
  EXPECT_TRUE(*deleted->value);
}

TEST_F(CommFeedback, ToastsWaitTheirTurnAndSkipNothingToSay) {
  Messenger* m = app.messenger();
  // Kept as a baseline, so the check holds whatever the messenger has shown earlier.
  const int before = m->shownCount();
  commToast(page, Json());
  commToast(page, "");
  EXPECT_EQ(m->shownCount(), before);
  commToast(page, u8("পাঠানো হয়েছে"));
  // A number is accepted and shown as its plain digits. It is queued while the first toast is
  // still up, so currentText() stays with the first until 4000 ms have passed.
  commToast(page, Json(1250));
  EXPECT_EQ(m->currentText(), u8("পাঠানো হয়েছে"));
  EXPECT_FALSE(m->isFloating());
  // QRect::bottom() is top + height - 1, so a bar flush with the end of a 600 px column reports
  // 599.
  EXPECT_EQ(m->geometry().bottom(), app.column()->height() - 1);
  Clock::advance(4000);
  EXPECT_EQ(m->currentText(), QStringLiteral("1250"));
  // A page's own snack bar still replaces at once.
  m->show(u8("অন্য খবর"), 1000);
  EXPECT_EQ(m->currentText(), u8("অন্য খবর"));
}

TEST_F(CommFeedback, StatePulsesWhileTheFirstLoadRunsAndOffersRetryAfterItFailed) {
  int retries = 0;
  auto content = []() {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("content"));
    return w;
  };
  // The widgets come back without a parent, so the test owns them.
  std::unique_ptr<QWidget> loading(commState(true, std::nullopt, true, content, [] {}));
  EXPECT_TRUE(loading->findChild<crm_lux::LuxPulse*>());
  // With the first flag false the content wins over both the error and the running load, and it is
  // returned itself, not inside a wrapper: the root carries its name.
  std::unique_ptr<QWidget> reloading(commState(false, u8("সংযোগ নেই"), true, content, [] {}));
  EXPECT_EQ(reloading->objectName(), QStringLiteral("content"));
  std::unique_ptr<QWidget> failed(
      commState(true, u8("সংযোগ নেই"), false, content, [&retries] { ++retries; }));
  EXPECT_FALSE(failed->findChild<crm_lux::LuxPulse*>());
  EXPECT_EQ(failed->findChild<CommText*>(QStringLiteral("errorText"))->text(), u8("সংযোগ নেই"));
  auto* retry = failed->findChild<crm_lux::LuxButton*>(QStringLiteral("retryButton"));
  ASSERT_TRUE(retry);
  // click() aims at the middle of the button, which is known after the parent has a size and its
  // layout has run.
  failed->resize(400, 300);
  failed->show();
  testsupport::settle();
  click(retry);
  EXPECT_EQ(retries, 1);
}

TEST_F(CommFeedback, ListRevealsTheFirstTenInTurnAndTheRestTogether) {
  // Twelve rows are two more than the staggered ten, enough to see that the rest share one start.
  QList<QWidget*> rows;
  for (int i = 0; i < 12; ++i) {
    auto* l = new QLabel(QStringLiteral("row %1").arg(i));
    l->setFixedHeight(24);
    rows << l;
  }
  ScrollList* list = commList(rows);
  auto* lay = new QVBoxLayout(page);
  lay->addWidget(list);
  testsupport::settle();
  QList<crm_lux::LuxReveal*> reveals;
  // Each row's direct parent should be its reveal wrapper. Another parent gives null here, which
  // the loop below reports with the row's number.
  for (QWidget* r : rows) reveals << qobject_cast<crm_lux::LuxReveal*>(r->parentWidget());
  ASSERT_EQ(reveals.size(), 12);
  for (int i = 0; i < 12; ++i) {
    ASSERT_TRUE(reveals[i]) << i;
    EXPECT_EQ(reveals[i]->index(), i);
  }
  EXPECT_EQ(list->spinner()->colour(), Lux::now().gold());
  // 30 ms in: the first has started, the second waits.
  Clock::advance(30);
  EXPECT_TRUE(reveals[0]->hasStarted());
  EXPECT_FALSE(reveals[1]->hasStarted());
  const double early = reveals[0]->value();
  // 640 ms in: the first ten have started one after another, the 11th and 12th not yet.
  Clock::advance(610);
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(reveals[i]->hasStarted()) << i;
  EXPECT_FALSE(reveals[10]->hasStarted());
  EXPECT_FALSE(reveals[11]->hasStarted());
  EXPECT_GT(reveals[0]->value(), early);
  // Row 5 started earlier and is further on. The strict comparison also needs row 9 to be still
  // moving, as two finished rows would be equal.
  EXPECT_GT(reveals[5]->value(), reveals[9]->value());
  // 700 ms in: those two start together.
  Clock::advance(60);
  EXPECT_TRUE(reveals[10]->hasStarted());
  EXPECT_TRUE(reveals[11]->hasStarted());
  // A shared start gives both the same progress, although their indexes, 10 and 11, differ.
  EXPECT_DOUBLE_EQ(reveals[10]->value(), reveals[11]->value());
}
