// The channel chain and the console shell: stages, links and their loop, the crest, the tabs and
// the back button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/motion.h"
#include "core/ui/navigator.h"
#include "core/ui/page.h"
#include "support/pixels.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "widgets/push_console/comm_chain.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/push_console/comm_shell.h"
#include "widgets/console/console_tabs.h"
#include "widgets/gold/backdrops.h"
#include "widgets/gold/palette.h"
#include "widgets/gold/gold_widgets.h"

namespace {

using crm_lux::Lux;
using testsupport::near;
using testsupport::u8;

// Virtual time with motion on.
class CommMotion : public ::testing::Test {
 protected:
  void SetUp() override {
    // Restarts the shared ticker, which a clock reset from an earlier test may have left waiting.
    AnimDriver::setAnimationsDisabled(true);
    AnimDriver::setAnimationsDisabled(false);
  }
  testsupport::Isolation iso_;
};

// ---- chain ----

TEST_F(CommMotion, ChainCurrentStageIsInertAndOthersOpenOnlyWithAnAction) {
  int crm = 0, push = 0, mail = 0;
  CommChain chain(
      0, [&crm]() { ++crm; }, [&push]() { ++push; }, {}, {});
  chain.resize(520, chain.sizeHint().height());
  chain.show();
  EXPECT_TRUE(chain.node(0)->isCurrent());
  EXPECT_FALSE(chain.node(0)->isActive());
  EXPECT_EQ(chain.node(0)->secondLine(), u8("আপনি এখানে"));
  EXPECT_EQ(chain.node(1)->secondLine(), u8("প্রথম ধাপ · খুলুন ›"));
  EXPECT_EQ(chain.node(2)->secondLine(), u8("সাড়া না পেলে"));
  EXPECT_EQ(chain.node(0)->name(), u8("পাঠক CRM"));
  EXPECT_EQ(chain.node(1)->name(), u8("নোটিফিকেশন"));
  EXPECT_EQ(chain.node(2)->name(), u8("ইমেইল"));
  for (int i = 0; i < 3; ++i) {
    CommChainNode* n = chain.node(i);
    QTest::mouseClick(n, Qt::LeftButton, {}, n->circleRect().center().toPoint());
  }
  EXPECT_EQ(crm, 0);
  EXPECT_EQ(push, 1);
  EXPECT_EQ(mail, 0);
  EXPECT_DOUBLE_EQ(chain.node(0)->diameter(), 50);
  EXPECT_DOUBLE_EQ(chain.node(1)->diameter(), 42);

  // Another stage current: the mark moves at once, the sizes run over 300 ms.
  chain.setCurrent(1);
  EXPECT_EQ(chain.node(1)->secondLine(), u8("আপনি এখানে"));
  EXPECT_EQ(chain.node(0)->secondLine(), u8("কে কোন অবস্থায় · খুলুন ›"));
  Clock::advance(150);
  EXPECT_GT(chain.node(1)->diameter(), 42);
  EXPECT_LT(chain.node(1)->diameter(), 50);
  Clock::advance(300);
  EXPECT_DOUBLE_EQ(chain.node(1)->diameter(), 50);
  EXPECT_DOUBLE_EQ(chain.node(0)->diameter(), 42);
  QTest::mouseClick(chain.node(1), Qt::LeftButton, {}, chain.node(1)->circleRect().center().toPoint());
  QTest::mouseClick(chain.node(0), Qt::LeftButton, {}, chain.node(0)->circleRect().center().toPoint());
  EXPECT_EQ(push, 1);
  EXPECT_EQ(crm, 1);
}

TEST_F(CommMotion, ChainCaptionOnlyWhenGiven) {
  CommChain bare(1);
  CommChain captioned(1, {}, {}, {}, u8("পাঠক সাড়া না দিলে নোটিফিকেশনের পরে ইমেইল যায়"));
  EXPECT_EQ(bare.caption(), nullptr);
  ASSERT_NE(captioned.caption(), nullptr);
  bare.resize(520, bare.sizeHint().height());
  captioned.resize(520, captioned.sizeHint().height());
  bare.show();
  captioned.show();
  testsupport::settle();
  // The bare diagram ends under the row of stages: its panel holds the row and the padding only.
  const int rowBottom = bare.node(0)->mapTo(&bare, QPoint(0, bare.node(0)->height())).y();
  EXPECT_LE(bare.panel()->boxRect().bottom() - rowBottom, 16 + 2);
  EXPECT_GT(captioned.sizeHint().height(), bare.sizeHint().height() + 10);
}

TEST(CommFlow, DotsAtProgressZero) {
  const CommFlowPainter f{0, Qt::blue, Qt::red, Qt::gray};
  const auto dots = f.dots(90);
  ASSERT_EQ(dots.size(), 3);
  EXPECT_DOUBLE_EQ(dots[0].centre.x(), 0);
  EXPECT_NEAR(dots[1].centre.x(), 30, 1e-9);
  EXPECT_NEAR(dots[2].centre.x(), 60, 1e-9);
  for (const auto& d : dots) EXPECT_DOUBLE_EQ(d.centre.y(), 22);
  EXPECT_EQ(dots[0].color.alpha(), 38);  // 0.15 × 255, the faintest
  EXPECT_EQ(dots[1].color.alpha(), int(std::lround(std::sin(M_PI / 3) * 255)));
  EXPECT_EQ(dots[0].color.blue(), 255);  // the left colour at the start
  // Half a loop on: the first dot is in the middle at full strength, between the colours.
  const auto half = CommFlowPainter{0.5, Qt::blue, Qt::red, Qt::gray}.dots(90);
  EXPECT_DOUBLE_EQ(half[0].centre.x(), 45);
  EXPECT_EQ(half[0].color.alpha(), 255);
  const CommFlowPainter at4{0.4, Qt::blue, Qt::red, Qt::gray}, at5{0.5, Qt::blue, Qt::red, Qt::gray};
  EXPECT_TRUE(at5.shouldRepaint(at4));
  EXPECT_FALSE(at5.shouldRepaint(at5));
}

TEST_F(CommMotion, ChainLinksMoveWhileShownAndRestWhenHidden) {
  ThemeNotifier::isDarkMode.set(true);
  CommChain chain(1, {}, {}, {}, {});
  chain.resize(520, chain.sizeHint().height());
  chain.show();
  testsupport::settle();
  Clock::advance(600);
  const double p1 = chain.progress();
  EXPECT_NEAR(p1, 0.25, 0.03);
  const QImage a = chain.link(0)->grab().toImage();
  Clock::advance(600);
  const QImage b = chain.link(0)->grab().toImage();
  EXPECT_GT(testsupport::pixelsApart(a, b, 10), 4);
  Clock::advance(1200 + 66);  // a whole loop since the start, and its next step (every 66 ms)
  EXPECT_LT(chain.progress(), 0.05);

  chain.hide();
  const double p2 = chain.progress();
  const int paints = chain.link(0)->paints();
  Clock::advance(2000);
  EXPECT_EQ(chain.progress(), p2);
  EXPECT_EQ(chain.link(0)->paints(), paints);
  EXPECT_FALSE(AnimDriver::tickerArmed());
}

TEST_F(CommMotion, ChainLinksSitBetweenTheirStages) {
  ThemeNotifier::isDarkMode.set(true);
  CommChain chain(
      0, {}, [] {}, [] {}, u8("ক্যাপশন"));
  chain.resize(600, chain.sizeHint().height());
  chain.show();
  testsupport::settle();
  for (int i = 0; i < 2; ++i) {
    const QRect link = chain.link(i)->geometry();
    const QRect left(chain.node(i)->mapTo(&chain, QPoint(0, 0)), chain.node(i)->size());
    const QRect right(chain.node(i + 1)->mapTo(&chain, QPoint(0, 0)), chain.node(i + 1)->size());
    EXPECT_EQ(link.left(), left.right() + 1) << i;
    EXPECT_EQ(link.right() + 1, right.left()) << i;
    EXPECT_EQ(link.top(), left.top()) << i;
    EXPECT_EQ(link.width(), 34);
  }
  // The track runs level with the stages' circles: a pixel of it in the middle of the first link.
  const QImage img = chain.grab().toImage();
  const QPoint mid = chain.link(0)->geometry().topLeft() + QPoint(17, 8 + 22);
  const QColor track = img.pixel(mid.x(), mid.y());
  const QColor above = img.pixel(mid.x(), mid.y() - 8);
  EXPECT_NE(track.rgb(), above.rgb());
  // A resize moves the links with their places.
  chain.resize(800, chain.height());
  testsupport::settle();
  EXPECT_EQ(chain.link(0)->geometry().left(),
            chain.node(0)->mapTo(&chain, QPoint(chain.node(0)->width(), 0)).x());
}

TEST_F(CommMotion, ChainCurrentStageGlowsInTheDarkOnly) {
  for (bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    AnimDriver::setAnimationsDisabled(true);
    CommChain chain(0);
    chain.resize(520, chain.sizeHint().height());
    chain.show();
    testsupport::settle();
    CommChainNode* n = chain.node(0);
    const QImage img = testsupport::rendered(n);
    const QRectF c = n->circleRect();
    // Inside the circle the fill leans to the stage's blue; just outside it, the glow in the dark.
    const QColor inside = img.pixel(int(c.center().x()), int(c.top() + 8));
    EXPECT_GT(inside.blue(), inside.red() + 10) << dark;
    const QColor outside = img.pixel(int(c.center().x()), int(c.top()) - 4);
    if (dark)
      EXPECT_FALSE(near(outside.rgb(), Qt::white, 12));
    else
      EXPECT_TRUE(near(outside.rgb(), Qt::white, 3));
  }
}

// ---- crest and shell ----

QList<CommTab> consoleTabs() {
  return {{u8("ড্যাশবোর্ড"), "dashboard"},
          {u8("স্বয়ংক্রিয়"), "auto_mode"},
          {u8("নতুন পাঠান"), "send"},
          {u8("ইতিহাস ও লগ"), "history"}};
}

CommShell* consoleShell(ConsoleTabController* tabs) {
  QList<QWidget*> views;
  for (int i = 0; i < 4; ++i) views << testsupport::swatch(Qt::transparent, 10, 10);
  return new CommShell(u8("নোটিফিকেশন"), u8("পাঠকের ফোনে সঠিক সময়ে সঠিক কথা"), "notifications_active", tabs,
                       consoleTabs(), views, {new CommIconBtn("refresh", u8("নতুন করে আনুন"), [] {})},
                       Lux::now().amber());
}

TEST_F(CommMotion, CrestTurnsWhileShown) {
  ThemeNotifier::isDarkMode.set(true);
  CommCrest crest("notifications_active");
  crest.show();
  Clock::advance(100);
  const QImage a = crest.grab().toImage();
  Clock::advance(2250);
  EXPECT_NEAR(crest.progress(), 0.26, 0.02);
  const QImage b = crest.grab().toImage();
  EXPECT_GT(testsupport::pixelsApart(a, b, 12), 20);
  // The icon in the middle does not turn.
  EXPECT_EQ(a.pixel(22, 22), b.pixel(22, 22));
  Clock::advance(9000);
  EXPECT_NEAR(crest.progress(), 0.26, 0.02);
}

TEST_F(CommMotion, WithReduceMotionOnTheChainAndTheCrestHoldTheirFirstPose) {
  ThemeNotifier::isDarkMode.set(true);
  // Made, shown and stepped with motion on; then the setting turns on mid-loop.
  auto shown = [](QWidget& page, CommCrest*& crest, CommChain*& chain) {
    auto* lay = new QVBoxLayout(&page);
    crest = new CommCrest("notifications_active");
    chain = new CommChain(1, {}, {}, {}, {});
    lay->addWidget(crest);
    lay->addWidget(chain);
    page.resize(560, 300);
    page.show();
    testsupport::settle();
  };
  QWidget page;
  CommCrest* crest = nullptr;
  CommChain* chain = nullptr;
  shown(page, crest, chain);
  Clock::advance(1000);
  ASSERT_GT(chain->progress(), 0.3);
  ASSERT_GT(crest->progress(), 0.05);
  MotionSettings::disableAnimations.set(true);
  testsupport::settle();
  EXPECT_EQ(chain->progress(), 0.0);
  EXPECT_EQ(crest->progress(), 0.0);
  const QImage link = chain->link(0)->grab().toImage();
  const QImage ring = crest->grab().toImage();
  const int linkPaints = chain->link(0)->paints(), crestPaints = crest->paints();
  for (int i = 0; i < 60; ++i) {  // two seconds
    Clock::advance(33);
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(chain->link(0)->paints(), linkPaints);
  EXPECT_EQ(crest->paints(), crestPaints);
  EXPECT_FALSE(AnimDriver::tickerArmed());
  // The pose they hold is the one a page opened with the setting on shows.
  {
    QWidget still;
    CommCrest* stillCrest = nullptr;
    CommChain* stillChain = nullptr;
    shown(still, stillCrest, stillChain);
    Clock::advance(1000);
    EXPECT_EQ(testsupport::pixelsApart(stillChain->link(0)->grab().toImage(), link, 0), 0);
    EXPECT_EQ(testsupport::pixelsApart(stillCrest->grab().toImage(), ring, 0), 0);
  }
  // Off again: both move on.
  MotionSettings::disableAnimations.set(false);
  Clock::advance(1200);
  EXPECT_GT(chain->progress(), 0.3);
  EXPECT_GT(crest->progress(), 0.05);
  EXPECT_GT(testsupport::pixelsApart(chain->link(0)->grab().toImage(), link, 10), 4);
  EXPECT_GT(testsupport::pixelsApart(crest->grab().toImage(), ring, 12), 20);
}

TEST_F(CommMotion, TheConsolesSlowLoopsStepFifteenTimesASecond) {
  // The crest's rim and the chain's dots move about a pixel in 66 ms: they step that often, not
  // at the 30 a second of ambient loops, and a pulse beside them does not hurry them on.
  ThemeNotifier::isDarkMode.set(true);
  QWidget page;
  auto* lay = new QVBoxLayout(&page);
  auto* crest = new CommCrest("notifications_active");
  auto* chain = new CommChain(1, {}, {}, {}, {});
  lay->addWidget(crest);
  lay->addWidget(chain);
  lay->addWidget(new crm_lux::LuxPulse(Qt::green, 10));
  page.resize(560, 400);
  page.show();
  testsupport::settle();
  const int crestPaints = crest->paints();
  const int linkPaints = chain->link(0)->paints();
  for (int i = 0; i < 125; ++i) {  // two seconds
    Clock::advance(16);
    QCoreApplication::processEvents();
  }
  for (const int n : {crest->paints() - crestPaints, chain->link(0)->paints() - linkPaints}) {
    EXPECT_GE(n, 26);
    EXPECT_LE(n, 34);
  }
}

class ShellPage : public Page {
 public:
  explicit ShellPage(CommShell* shell) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(shell);
  }
};

TEST_F(CommMotion, ShellBackButtonOnlyAboveAnotherPageAndNoRepaintWhenCovered) {
  ThemeNotifier::isDarkMode.set(true);
  Navigator nav;
  nav.resize(900, 600);
  nav.show();
  ConsoleTabController tabs1(4), tabs2(4);
  CommShell* first = consoleShell(&tabs1);
  nav.open(new ShellPage(first), Navigator::Transition::None);
  testsupport::settle();
  EXPECT_FALSE(first->showsBack());
  CommShell* second = consoleShell(&tabs2);
  nav.open(new ShellPage(second), Navigator::Transition::None);
  testsupport::settle();
  EXPECT_TRUE(second->showsBack());

  // The covered shell's crest stands still and is not painted.
  const int paints = first->crest()->paints();
  const double at = first->crest()->progress();
  Clock::advance(3000);
  testsupport::settle();
  EXPECT_EQ(first->crest()->paints(), paints);
  EXPECT_EQ(first->crest()->progress(), at);
  EXPECT_GT(second->crest()->progress(), 0.2);

  // Back pops the page.
  QTest::mouseClick(second->backButton(), Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_TRUE(testsupport::pumpUntil([&nav]() { return nav.depth() == 1; }));
}

TEST_F(CommMotion, ShellTabsSwitchViewsAndTheLookRecoloursAtOnce) {
  AnimDriver::setAnimationsDisabled(true);
  ThemeNotifier::isDarkMode.set(true);
  ConsoleTabController tabs(4, 0);
  std::unique_ptr<CommShell> shell(consoleShell(&tabs));
  shell->resize(1200, 600);
  shell->show();
  testsupport::settle();
  // The content is at most 1040 wide and centred.
  const QRect content = shell->column()->findChild<QWidget*>()->geometry();
  EXPECT_EQ(content.width(), CommShell::kMaxWidth);
  EXPECT_EQ(content.left(), (1200 - 1040) / 2);

  CommTabBar* bar = shell->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center().toPoint());
  EXPECT_EQ(tabs.index(), 2);
  EXPECT_EQ(shell->views()->currentIndex(), 2);

  auto tabPixel = [&]() {
    const QImage img = bar->grab().toImage();
    const QRectF r = bar->tabRect(2);
    return QColor(img.pixel(int(r.left() + 6), int(r.center().y())));
  };
  auto bgPixel = [&]() { return QColor(shell->grab().toImage().pixel(3, shell->height() - 3)); };
  // Selected tab on the gold gradient; the page on the dark ground.
  EXPECT_TRUE(near(tabPixel().rgb(), argb(0xFFF6DE9A), 60));
  EXPECT_LT(bgPixel().lightness(), 40);
  ThemeNotifier::isDarkMode.set(false);
  EXPECT_TRUE(near(tabPixel().rgb(), argb(0xFFB8975A), 40));
  EXPECT_GT(bgPixel().lightness(), 180);
}

// A tab opens only when the press and the release both fall on it: a pointer dragged to another tab,
// or a strip scrolled under a still pointer between them, opens nothing.
TEST_F(CommMotion, ATabOpensOnlyWhenThePressAndTheReleaseFallOnIt) {
  AnimDriver::setAnimationsDisabled(true);
  ConsoleTabController tabs(4, 0);
  std::unique_ptr<CommShell> shell(consoleShell(&tabs));
  shell->resize(340, 600);
  shell->show();
  testsupport::settle();
  CommTabBar* bar = shell->tabBar();
  ASSERT_GT(bar->tabRect(3).right(), bar->width());  // the row is wider than the strip
  const auto tabUnder = [bar](QPoint at) {
    for (int i = 0; i < bar->count(); ++i)
      if (bar->tabRect(i).contains(at)) return i;
    return -1;
  };

  QTest::mousePress(bar, Qt::LeftButton, {}, bar->tabRect(1).center().toPoint());
  QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->tabRect(2).center().toPoint());
  EXPECT_EQ(tabs.index(), 0);

  const QPoint at = bar->tabRect(1).center().toPoint();
  QTest::mousePress(bar, Qt::LeftButton, {}, at);
  for (int turn = 0; turn < 20 && tabUnder(at) == 1; ++turn) {
    QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::LeftButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &wheel);
  }
  ASSERT_EQ(tabUnder(at), 2);
  QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
  EXPECT_EQ(tabs.index(), 0);

  // Both on the tab now under the pointer: it opens.
  QTest::mouseClick(bar, Qt::LeftButton, {}, at);
  EXPECT_EQ(tabs.index(), 2);
  EXPECT_EQ(shell->views()->currentIndex(), 2);
}

}  // namespace
