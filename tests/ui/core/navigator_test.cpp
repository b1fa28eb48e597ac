// Page stack, snack bars and overlays, driven as the pages use them.
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QTest>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "core/ui/route_fade.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/plain/plain_page_parts.h"
#include "widgets/press_feedback.h"

using testsupport::Isolation;

namespace {
class GuardedPage : public Page {
 public:
  bool allow = false;
  int asked = 0;
  QCoro::Task<bool> confirmLeave() override {
    ++asked;
    co_return allow;
  }
};

class SlowGuardPage : public Page {
 public:
  QCoro::Task<bool> confirmLeave() override {
    co_await Clock::delay(50);
    co_return true;
  }
};

class CoverAware : public Page {
 public:
  QList<bool> told;
  void setCovered(bool c) override {
    Page::setCovered(c);
    told << c;
  }
};
}  // namespace

TEST(NavigatorTest, PushYieldsThePopResult) {
  Isolation iso;
  VellumoApp app;
  app.resize(800, 600);
  app.show();
  Navigator* nav = app.navigator();
  auto box = std::make_shared<testsupport::Box<QVariant>>();
  auto* page = new Page;
  testsupport::storeInto<QVariant>(nav->push(page), box);
  EXPECT_EQ(nav->depth(), 2);
  EXPECT_EQ(nav->top(), page);
  EXPECT_FALSE(box->done);
  EXPECT_TRUE(nav->pop(QStringLiteral("saved")));
  ASSERT_TRUE(box->done);
  EXPECT_EQ(box->value->toString(), "saved");
  EXPECT_FALSE(nav->pop());  // the last page stays
}

TEST(NavigatorTest, ReplaceAllEndsEveryWaitingPushWithNull) {
  Isolation iso;
  VellumoApp app;
  Navigator* nav = app.navigator();
  auto a = std::make_shared<testsupport::Box<QVariant>>();
  auto b = std::make_shared<testsupport::Box<QVariant>>();
  testsupport::storeInto<QVariant>(nav->push(new Page), a);
  testsupport::storeInto<QVariant>(nav->push(new Page), b);
  auto* home = new Page;
  nav->replaceAll(home);
  EXPECT_EQ(nav->depth(), 1);
  EXPECT_EQ(nav->top(), home);
  ASSERT_TRUE(a->done && b->done);
  EXPECT_FALSE(a->value->isValid());
}

TEST(NavigatorTest, LeaveGuardAndCoverNotices) {
  Isolation iso;
  VellumoApp app;
  app.show();
  Navigator* nav = app.navigator();
  auto* below = new CoverAware;
  nav->open(below);
  auto* guarded = new GuardedPage;
  nav->open(guarded);
  EXPECT_EQ(below->told, QList<bool>({true}));
  EXPECT_FALSE(below->isVisible());  // covered pages are hidden, so their animations pause
  EXPECT_EQ(testsupport::run(nav->maybePop()), false);
  EXPECT_EQ(nav->top(), guarded);
  guarded->allow = true;
  EXPECT_EQ(testsupport::run(nav->maybePop()), true);
  EXPECT_EQ(guarded->asked, 2);
  EXPECT_EQ(nav->top(), below);
  EXPECT_EQ(below->told, QList<bool>({true, false}));
}

// A page that asks (and so suspends) before agreeing: the result given to maybePop must survive
// the caller's temporaries until the pop.
TEST(NavigatorTest, ALeaveQuestionThatTakesTimeStillPopsWithTheGivenResult) {
  Isolation iso;
  VellumoApp app;
  app.show();
  Navigator* nav = app.navigator();
  nav->open(new Page);
  const int before = nav->depth();
  auto* slow = new SlowGuardPage;
  auto box = std::make_shared<testsupport::Box<QVariant>>();
  testsupport::storeInto<QVariant>(nav->push(slow), box);
  (void)nav->maybePop(QVariant(QStringLiteral("kept")));  // the argument dies here
  (void)nav->maybePop();  // a second ask while the first runs: the page is gone by then
  ASSERT_TRUE(testsupport::pumpUntil([box]() { return box->done; }));
  EXPECT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(box->value->toString(), QStringLiteral("kept"));
  EXPECT_EQ(nav->depth(), before);
}

// A fading push lays a still of the old page over the new one instead of giving the new page an
// opacity effect, so effects inside the page (shadows) paint during the fade.
TEST(NavigatorTest, AFadingPushUsesAStillAndNoEffect) {
  Isolation iso;
  VellumoApp app;
  app.resize(800, 600);
  app.show();
  Navigator* nav = app.navigator();
  nav->open(new Page, Navigator::Transition::None);
  EXPECT_EQ(nav->findChild<RouteFade*>(), nullptr);

  auto* page = new Page;
  nav->open(page);
  QPointer<RouteFade> fade = nav->findChild<RouteFade*>();
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(page->graphicsEffect(), nullptr);
  EXPECT_TRUE(fade->isVisible());
  EXPECT_NEAR(fade->pageOpacity(), 0.0, 0.01);
  testsupport::pumpUntil([&]() { return fade.isNull() || fade->isHidden(); }, 1'000);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(fade.isNull());  // gone once the page shows fully

  // A replace fades too; switched-off animations do not.
  nav->replace(new Page);
  EXPECT_NE(nav->findChild<RouteFade*>(), nullptr);
  testsupport::pumpUntil([&]() { return nav->findChild<RouteFade*>()->isHidden(); }, 1'000);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  AnimDriver::setAnimationsDisabled(true);
  nav->open(new Page);
  EXPECT_EQ(nav->findChild<RouteFade*>(), nullptr);
}

// A back control that joins a page already shown (a header built again after a reply) is shown
// for real and laid out where the page can go back, and stays hidden where it cannot: whether it
// comes in a new row of the page's layout or straight into that layout.
TEST(NavigatorTest, ABackControlRebuiltIntoAShownPageFollowsTheStack) {
  Isolation iso;
  VellumoApp app;
  app.resize(800, 600);
  app.show();
  Navigator* nav = app.navigator();
  struct Case {
    const char* name;
    bool pushed;
    bool inRow;
  };
  for (const Case c : {Case{"pushed, in a row", true, true}, Case{"pushed, straight", true, false},
                       Case{"root, in a row", false, true}, Case{"root, straight", false, false}}) {
    SCOPED_TRACE(c.name);
    auto* page = new Page;
    auto* lay = new QVBoxLayout(page);
    if (c.pushed) {
      nav->replaceAll(new Page, Navigator::Transition::None);
      nav->open(page, Navigator::Transition::None);
    } else {
      nav->replaceAll(page, Navigator::Transition::None);
    }
    QCoreApplication::processEvents();
    ASSERT_TRUE(page->isVisible());
    auto* back = new QPushButton(QStringLiteral("ফিরে যান"));
    showBackOnlyWhenItCanPop(back, page);
    auto* title = new QLabel(QStringLiteral("শিরোনাম"));
    if (c.inRow) {
      auto* row = new QHBoxLayout;
      row->addWidget(back);
      row->addWidget(title, 1);
      lay->addLayout(row);
    } else {
      lay->addWidget(back);
      lay->addWidget(title);
    }
    testsupport::settle();
    EXPECT_EQ(back->isVisibleTo(page), c.pushed);
    EXPECT_EQ(back->isHidden(), !c.pushed);
    EXPECT_EQ(back->isVisible(), c.pushed);
    // A control shown for real takes its room: the title stands beside or below it.
    if (c.pushed) {
      EXPECT_TRUE(c.inRow ? title->x() >= back->geometry().right() : title->y() >= back->geometry().bottom());
    }
  }
}

// Only the top page takes presses and keys. The second press of a double click (or a second key)
// that still reaches the page the first one left opens nothing more, whatever control took it;
// uncovered again, the page takes taps as before.
TEST(NavigatorTest, APageCoveredByItsOwnTapTakesNoSecondTap) {
  Isolation iso;
  VellumoApp app;
  app.resize(800, 600);
  app.show();
  Navigator* nav = app.navigator();
  struct Case {
    const char* what;
    bool card;     // a press-feedback card instead of a push button
    bool replace;  // the tap replaces its own page instead of pushing one
    std::function<void(QWidget*)> twice;
  };
  const auto dclick = [](QWidget* w) { testsupport::doubleClick(w); };
  const auto clicks = [](QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton);
    QTest::mouseClick(w, Qt::LeftButton);
  };
  const auto spaces = [](QWidget* w) {
    QTest::keyClick(w, Qt::Key_Space);
    QTest::keyClick(w, Qt::Key_Space);
  };
  const Case cases[] = {
      {"double click on a button", false, false, dclick},
      {"two clicks on a button", false, false, clicks},
      {"Space twice on a button", false, false, spaces},
      {"double click on a card", true, false, dclick},
      {"two clicks on a card", true, false, clicks},
      {"double click on a button that replaces its page", false, true, dclick},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nav->replaceAll(new Page, Navigator::Transition::None);
    auto* from = new Page;
    auto* lay = new QVBoxLayout(from);
    int opened = 0;
    const auto tap = [nav, &opened, replace = c.replace]() {
      ++opened;
      if (replace)
        nav->replace(new Page, Navigator::Transition::None);
      else
        nav->open(new Page, Navigator::Transition::None);
    };
    QWidget* target = nullptr;
    if (c.card) {
      auto* card = new PressFeedback(new QLabel(QStringLiteral("কার্ড")), tap, Qt::white);
      lay->addWidget(card);
      target = card->layer();
    } else {
      auto* button = new QPushButton(QStringLiteral("খুলুন"));
      QObject::connect(button, &QPushButton::clicked, button, tap);
      lay->addWidget(button);
      target = button;
    }
    nav->open(from, Navigator::Transition::None);
    testsupport::settle();
    const int depth = nav->depth();
    c.twice(target);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(nav->depth(), c.replace ? depth : depth + 1);
    if (c.replace) continue;
    // Back on the page, a tap opens again.
    EXPECT_TRUE(nav->pop());
    testsupport::settle();
    QTest::mouseClick(target, Qt::LeftButton);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(nav->depth(), depth + 1);
  }
}

TEST(MessengerTest, ShowsForItsDurationAndANewMessageReplacesTheOld) {
  Isolation iso;
  VellumoApp app;
  app.resize(800, 600);
  app.show();
  Messenger* m = app.messenger();
  m->show(QStringLiteral("প্রথম"), 3000);
  EXPECT_TRUE(m->isShowing());
  Clock::advance(2000);
  m->show(QStringLiteral("দ্বিতীয়"), 1500);
  EXPECT_EQ(m->currentText(), QStringLiteral("দ্বিতীয়"));
  Clock::advance(1400);
  EXPECT_TRUE(m->isShowing());  // the first one's time does not cut the second short
  Clock::advance(200);
  EXPECT_FALSE(m->isShowing());
  EXPECT_EQ(m->geometry().bottom(), app.column()->height() - 1);
}

// The bar and its style sheets are made for the first message, not with the window.
TEST(MessengerTest, MakesItsBarForTheFirstMessage) {
  Isolation iso;
  VellumoApp app;
  app.resize(800, 600);
  app.show();
  Messenger* m = app.messenger();
  EXPECT_EQ(m->findChild<QLabel*>(), nullptr);
  EXPECT_EQ(m->currentText(), QString());
  m->show(QStringLiteral("প্রথম বার্তা"), 1500, {.waitTurn = true});
  auto* label = m->findChild<QLabel*>();
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->isVisible());
  EXPECT_EQ(label->text(), QStringLiteral("প্রথম বার্তা"));
  EXPECT_EQ(m->geometry().bottom(), app.column()->height() - 1);
}

TEST(MessengerTest, ABarShownAfterAResizeSitsAtTheNewBottom) {
  Isolation iso;
  VellumoApp app;
  app.resize(800, 600);
  app.show();
  Messenger* m = app.messenger();
  // Hidden, the bar is not laid out on each resize; it is placed when it shows.
  app.resize(640, 900);
  QCoreApplication::processEvents();
  m->show(QStringLiteral("নতুন মাপ"), 1500);
  EXPECT_EQ(m->geometry().bottom(), app.column()->height() - 1);
  EXPECT_EQ(m->width(), app.column()->width());
  // Shown, it follows the next resize at once.
  app.resize(700, 500);
  QCoreApplication::processEvents();
  EXPECT_EQ(m->geometry().bottom(), app.column()->height() - 1);
  EXPECT_EQ(m->width(), app.column()->width());
}

TEST(OverlayTest, ConfirmDialogAnswersByButtonOrDismissal) {
  Isolation iso;
  VellumoApp app;
  app.resize(800, 600);
  app.show();
  auto box = std::make_shared<testsupport::Box<bool>>();
  testsupport::storeInto<bool>(askConfirm(app.navigator(), "মুছবেন?", "এটি ফেরানো যাবে না।", "মুছুন", "বাতিল"),
                               box);
  ASSERT_EQ(app.overlays()->count(), 1);
  auto* ok = app.overlays()->topContent()->findChild<QPushButton*>("confirmButton");
  ASSERT_TRUE(ok);
  QTest::mouseClick(ok, Qt::LeftButton);
  ASSERT_TRUE(box->done);
  EXPECT_TRUE(*box->value);
  EXPECT_EQ(app.overlays()->count(), 0);

  auto box2 = std::make_shared<testsupport::Box<bool>>();
  testsupport::storeInto<bool>(askConfirm(app.navigator(), "t", "b", "হ্যাঁ", "না"), box2);
  app.overlays()->dismissTop();
  ASSERT_TRUE(box2->done);
  EXPECT_FALSE(*box2->value);
}

TEST(OverlayTest, DatePickerStaysInItsBounds) {
  Isolation iso;
  VellumoApp app;
  app.resize(800, 600);
  app.show();
  auto box = std::make_shared<testsupport::Box<std::optional<QDate>>>();
  testsupport::storeInto<std::optional<QDate>>(
      pickDate(app.navigator(), QDate(2030, 1, 1), QDate(2026, 1, 1), QDate(2026, 12, 31)), box);
  auto buttons = app.overlays()->topContent()->findChildren<QPushButton*>();
  ASSERT_EQ(buttons.size(), 2);
  QTest::mouseClick(buttons[1], Qt::LeftButton);  // OK on the clamped initial date
  ASSERT_TRUE(box->done);
  EXPECT_EQ(**box->value, QDate(2026, 12, 31));
}

// A plain title bar offers the way back only on a page that has one: the page under a pushed one
// keeps its arrow hidden while the stack grows (it shows through the push and after the pop).
TEST(NavigatorTest, APlainTitleBarShowsItsBackArrowOnlyOnAPageThatCanGoBack) {
  Isolation iso;
  VellumoApp app;
  app.resize(800, 600);
  app.show();
  Navigator* nav = app.navigator();
  const auto pageWithBar = [](plain_page::TitleBar*& bar) {
    auto* page = new Page;
    auto* lay = new QVBoxLayout(page);
    bar = new plain_page::TitleBar(AppColors::current(), new QLabel(QStringLiteral("শিরোনাম")));
    lay->addWidget(bar);
    lay->addStretch(1);
    return page;
  };
  plain_page::TitleBar* rootBar = nullptr;
  plain_page::TitleBar* topBar = nullptr;
  nav->replaceAll(pageWithBar(rootBar), Navigator::Transition::None);
  testsupport::settle();
  ASSERT_TRUE(rootBar->isVisible());
  EXPECT_TRUE(rootBar->backButton()->isHidden());

  Page* top = pageWithBar(topBar);
  nav->open(top, Navigator::Transition::None);
  testsupport::settle();
  ASSERT_TRUE(topBar->isVisible());
  EXPECT_TRUE(rootBar->backButton()->isHidden());
  EXPECT_FALSE(topBar->backButton()->isHidden());

  nav->pop();
  testsupport::pumpUntil([&] { return nav->top() != top; });
  testsupport::settle();
  EXPECT_TRUE(rootBar->backButton()->isHidden());
}
