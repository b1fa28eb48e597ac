// The marketing console's frame driven against the fake service: the tab it opens on, the automation
// it opens at once, the role gate (also when the role changes while it is open), the header's
// buttons, the order of the automation page and a preset campaign's editor, and its look.
#include <QTest>
#include <gtest/gtest.h>

#include "build_settings.h"
#include "mail_editor_fixture.h"
#include "screens/admin/admin_notifications_screen.h"
#include "screens/crm/crm_guide_screen.h"
#include "screens/crm/crm_screen.h"
#include "screens/marketing/campaign_editor_screen.h"
#include "screens/marketing/campaigns_tab.h"
#include "screens/marketing/dash_tab.h"
#include "screens/marketing/flow_chain.h"
#include "screens/marketing/flow_detail_screen.h"
#include "screens/marketing/marketing_lead_screen.h"
#include "screens/marketing/settings_tab.h"
#include "support/pixels.h"
#include "support/render.h"
#include "widgets/mail_console/pu_frame.h"

namespace {

using mailtest::tap;
using testsupport::u8;

class MarketingLeadTest : public mailtest::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    role("content_manager");
    fake.fallback([](const FakeRequest& r) {
      if (r.body.contains("\"campaigns\""))
        return mailtest::json({{"success", true}, {"campaigns", Json::array()}});
      return mailtest::json({{"success", true}, {"params", Json::array()}});
    });
  }
  void TearDown() override {
    EditorTest::TearDown();
    sessionUser.reset();
  }
  static void role(const char* r) {
    sessionUser = SessionUser(Json{{"id", 7}, {"name", "তানিয়া"}, {"role", r}});
  }
  MarketingLeadScreen* open(int tab, const char* kind = "", const char* audience = "", const char* label = "",
                            int width = 900) {
    page = push(new MarketingLeadScreen(tab, u8(kind), u8(audience), u8(label)), width);
    testsupport::settle();
    return page;
  }
  QList<QWidget*> pages() const { return app->navigator()->pages(); }
  template <class T>
  T* named(const char* name) const {
    return page ? page->findChild<T*>(QString::fromLatin1(name)) : nullptr;
  }
  bool shown(const char* name) const {
    QWidget* w = named<QWidget>(name);
    return w && w->isVisibleTo(page);
  }

  QPointer<MarketingLeadScreen> page;
};

TEST_F(MarketingLeadTest, OpensOnTheClampedTabOrOnCampaignsWithAPresetAudience) {
  struct Case {
    int tab;
    const char* audience;
    int shown;
  } cases[] = {{9, "", MarketingLeadScreen::kSettings},
               {-1, "", MarketingLeadScreen::kDashboard},
               {3, "", MarketingLeadScreen::kAudience},
               {4, "seg:at_risk", MarketingLeadScreen::kCampaigns},
               {0, "user:42", MarketingLeadScreen::kCampaigns}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tab << " " << c.audience);
    open(c.tab, "", c.audience, "ঝুঁকিতে থাকা পাঠক");
    ASSERT_TRUE(page->scaffold());
    EXPECT_EQ(page->tabIndex(), c.shown);
    EXPECT_EQ(page->scaffold()->tabs()->index(), c.shown);
    EXPECT_EQ(page->scaffold()->currentView()->objectName(), QStringLiteral("leadTab%1").arg(c.shown));
    // Only the tab on screen is built.
    EXPECT_EQ(page->settingsTab() != nullptr, c.shown == MarketingLeadScreen::kSettings);
    EXPECT_EQ(page->dashTab() != nullptr, c.shown == MarketingLeadScreen::kDashboard);
    EXPECT_EQ(page->campaignsTab() != nullptr, c.shown == MarketingLeadScreen::kCampaigns);
    EXPECT_EQ(page->initialTab(), c.tab);
    EXPECT_EQ(page->audience(), u8(c.audience));
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
  }
}

TEST_F(MarketingLeadTest, TabsAreBuiltOnceAndKeepTheirStateWhileSwitching) {
  open(MarketingLeadScreen::kSettings);
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  QPointer<_SettingsTab> settings = page->settingsTab();
  ASSERT_TRUE(settings);
  // Only the settings tab's own loads count: the dashboard loads when it is first shown.
  const auto settingsLoads = [this]() {
    int n = 0;
    for (const FakeRequest& r : fake.requestsTo(QStringLiteral("mail_admin.php")))
      n += r.body.contains("\"action\":\"settings\"") ? 1 : 0;
    return n;
  };
  EXPECT_EQ(settingsLoads(), 1);
  // Through the tab bar, as a person does.
  PuTabBar* bar = page->scaffold()->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {},
                    bar->tabRect(MarketingLeadScreen::kDashboard).center().toPoint());
  testsupport::settle();
  EXPECT_EQ(page->tabIndex(), MarketingLeadScreen::kDashboard);
  ASSERT_TRUE(page->dashTab());
  EXPECT_TRUE(page->dashTab()->isVisible());
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(MarketingLeadScreen::kSettings).center().toPoint());
  testsupport::settle();
  ASSERT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(page->settingsTab(), settings.data());
  EXPECT_TRUE(settings->isVisible());
  EXPECT_EQ(settingsLoads(), 1);  // shown again, not loaded again
  // A campaign stored: the dashboard, which exists now, loads again.
  const auto dashboardLoads = [this]() {
    int n = 0;
    for (const FakeRequest& r : fake.requestsTo(QStringLiteral("mail_admin.php")))
      n += r.body.contains("\"action\":\"dashboard\"") ? 1 : 0;
    return n;
  };
  const int before = dashboardLoads();
  ASSERT_GE(before, 1);
  page->campaignsChanged();
  EXPECT_TRUE(testsupport::pumpUntil([&]() { return dashboardLoads() == before + 1; }));
  ASSERT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(dashboardLoads(), before + 1);
}

// A tool that drives the program finds the painted tabs by meta-call alone: their count, texts and
// boxes, and a click in a box selects that tab.
TEST_F(MarketingLeadTest, ItsPaintedTabsAnswerAToolByName) {
  open(MarketingLeadScreen::kDashboard);
  PuTabBar* bar = page->scaffold()->tabBar();
  int count = 0;
  ASSERT_TRUE(QMetaObject::invokeMethod(bar, "count", Qt::DirectConnection, Q_RETURN_ARG(int, count)));
  ASSERT_EQ(count, MarketingLeadScreen::kTabCount);
  const char* const texts[] = {"ড্যাশবোর্ড", "অটোমেশন", "ক্যাম্পেইন", "দর্শক", "রিপোর্ট ও লগ", "সেটিংস"};
  for (int i = count - 1; i >= 0; --i) {
    SCOPED_TRACE(i);
    QString text;
    QRectF box;
    ASSERT_TRUE(QMetaObject::invokeMethod(bar, "tabText", Qt::DirectConnection, Q_RETURN_ARG(QString, text),
                                          Q_ARG(int, i)));
    ASSERT_TRUE(QMetaObject::invokeMethod(bar, "tabRect", Qt::DirectConnection, Q_RETURN_ARG(QRectF, box),
                                          Q_ARG(int, i)));
    EXPECT_EQ(text, u8(texts[i]));
    ASSERT_TRUE(bar->rect().contains(box.center().toPoint()));
    QTest::mouseClick(bar, Qt::LeftButton, {}, box.center().toPoint());
    testsupport::settle();
    EXPECT_EQ(page->tabIndex(), i);
  }
}

TEST_F(MarketingLeadTest, AKindOpensItsAutomationOnceAfterTheFirstFrame) {
  struct Case {
    const char* given;
    const char* opened;  // "" for none
  } cases[] = {{"purchase", "onboard"},
               {"activate", "firststory"},
               {"at_risk", "atrisk"},
               {"lapsed", "winback"},
               {"welcome", "welcome"},
               {"streak", "streak"},
               {"", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    EXPECT_EQ(MarketingLeadScreen::flowFor(u8(c.given)), u8(c.opened));
    role("admin");
    open(1, c.given);
    ASSERT_TRUE(testsupport::waitForReplies());
    testsupport::settle();
    auto* detail = dynamic_cast<FlowDetailScreen*>(app->navigator()->top());
    if (*c.opened) {
      ASSERT_TRUE(detail);
      EXPECT_EQ(detail->kind(), u8(c.opened));
      EXPECT_EQ(pages().indexOf(detail), pages().indexOf(page) + 1);
      // Coming back shows the console; the automation is not opened again.
      app->navigator()->pop();
      testsupport::settleAndReap();
      page->hide();
      page->show();
      testsupport::settle();
      EXPECT_EQ(app->navigator()->top(), page.data());
    } else {
      EXPECT_FALSE(detail);
      EXPECT_EQ(app->navigator()->top(), page.data());
    }
    EXPECT_EQ(page->tabIndex(), MarketingLeadScreen::kFlows);
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
  }
}

TEST_F(MarketingLeadTest, TheRoleDecidesBetweenTheLockNoticeAndTheConsoleWithItsButtons) {
  struct Case {
    const char* role;
    bool console;
    bool push;
  } cases[] = {{"social_media", false, false},   {"editor", false, false},  {"reader", false, false},
               {"content_manager", true, false}, {"sub_admin", true, true}, {"admin", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.role);
    role(c.role);
    open(0, "lapsed");
    ASSERT_TRUE(testsupport::waitForReplies());
    testsupport::settle();
    EXPECT_EQ(page->scaffold() != nullptr, c.console);
    EXPECT_EQ(page->lockPage() != nullptr, !c.console);
    if (!c.console) {
      auto* notice = named<PuEmpty>("leadLocked");
      ASSERT_TRUE(notice);
      EXPECT_EQ(notice->text(), MarketingLeadScreen::kLocked);
      EXPECT_EQ(page->lockPage()->findChild<PuLabel*>(QStringLiteral("puTitle"))->text(), u8("মার্কেটিং লিড"));
      EXPECT_FALSE(named<QWidget>("openCrm"));
      EXPECT_FALSE(named<PuTabBar>(""));
      // A locked console opens no automation either.
      EXPECT_EQ(app->navigator()->top(), page.data());
    } else {
      EXPECT_TRUE(shown("openCrm"));
      EXPECT_TRUE(shown("openGuide"));
      EXPECT_EQ(shown("openPush"), c.push);
      EXPECT_EQ(page->scaffold()->findChild<PuLabel*>(QStringLiteral("puSubtitle"))->text(),
                QString::fromUtf8(BuildSettings::supportEmail) + u8(" · স্বয়ংক্রিয় লিড-নার্সারিং"));
    }
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
  }
}

TEST_F(MarketingLeadTest, ARoleChangeWhileOpenSwitchesToTheLockNoticeAndBack) {
  role("admin");
  open(MarketingLeadScreen::kAudience);
  ASSERT_TRUE(page->scaffold());
  EXPECT_TRUE(shown("openPush"));
  role("social_media");
  noteSessionChanged();
  testsupport::settleAndReap();
  EXPECT_FALSE(page->scaffold());
  EXPECT_FALSE(page->audienceTab());
  ASSERT_TRUE(named<PuEmpty>("leadLocked"));
  role("content_manager");
  noteSessionChanged();
  testsupport::settleAndReap();
  ASSERT_TRUE(page->scaffold());
  EXPECT_FALSE(page->lockPage());
  EXPECT_EQ(page->tabIndex(), MarketingLeadScreen::kAudience);
  EXPECT_TRUE(page->audienceTab());
  EXPECT_FALSE(shown("openPush"));
  // Back to an admin: the push console's button comes back without a new console.
  QPointer<PuScaffold> scaffold = page->scaffold();
  role("admin");
  noteSessionChanged();
  testsupport::settle();
  EXPECT_EQ(page->scaffold(), scaffold.data());
  EXPECT_TRUE(shown("openPush"));
}

TEST_F(MarketingLeadTest, TheHeaderButtonsOpenTheCrmThePushConsoleAndTheGuide) {
  role("admin");
  open(0);
  EXPECT_TRUE(page->scaffold()->showsBack());
  tap(named<QWidget>("openCrm"));
  testsupport::settle();
  EXPECT_TRUE(dynamic_cast<CrmScreen*>(app->navigator()->top()));
  app->navigator()->pop();
  testsupport::settleAndReap();
  tap(named<QWidget>("openPush"));
  testsupport::settle();
  auto* push = dynamic_cast<AdminNotificationsScreen*>(app->navigator()->top());
  ASSERT_TRUE(push);
  EXPECT_TRUE(push->audience().isEmpty());
  EXPECT_TRUE(push->audienceLabel().isEmpty());
  EXPECT_EQ(push->initialTab(), 0);
  app->navigator()->pop();
  testsupport::settleAndReap();
  tap(named<QWidget>("openGuide"));
  testsupport::settle();
  auto* guide = dynamic_cast<CrmGuideScreen*>(app->navigator()->top());
  ASSERT_TRUE(guide);
  EXPECT_EQ(guide->topic(), u8("মার্কেটিং"));
  EXPECT_EQ(named<QWidget>("openCrm")->toolTip(), u8("পাঠক CRM"));
  EXPECT_EQ(named<QWidget>("openPush")->toolTip(), u8("নোটিফিকেশন সেকশন"));
  EXPECT_EQ(named<QWidget>("openGuide")->toolTip(), u8("পুরো গাইড"));
}

// The automation lies right above the console and any campaign editor for the preset above it; a
// console opened again with the same audience gets a campaigns tab of its own, with its own editor.
TEST_F(MarketingLeadTest, TheAutomationPageComesBeforeThePresetCampaignEditorEveryOpening) {
  role("admin");
  int editors[2] = {0, 0};
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    open(0, "lapsed", "seg:at_risk", "ঝুঁকিতে থাকা পাঠক");
    // Both pages come (the editor may follow the automation page within one turn of the loop).
    ASSERT_TRUE(testsupport::pumpUntil([&]() {
      bool detail = false, editor = false;
      for (QWidget* w : pages()) {
        detail = detail || dynamic_cast<FlowDetailScreen*>(w) != nullptr;
        editor = editor || dynamic_cast<CampaignEditorScreen*>(w) != nullptr;
      }
      return detail && editor;
    }));
    ASSERT_TRUE(testsupport::waitForReplies());
    testsupport::settle();
    ASSERT_TRUE(testsupport::waitForReplies());
    testsupport::settle();
    const QList<QWidget*> stack = pages();
    const qsizetype lead = stack.indexOf(page);
    ASSERT_GE(lead, 0);
    ASSERT_GT(stack.size(), lead + 1);
    auto* detail = dynamic_cast<FlowDetailScreen*>(stack[lead + 1]);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->kind(), u8("winback"));
    for (qsizetype i = lead + 2; i < stack.size(); ++i)
      editors[round] += dynamic_cast<CampaignEditorScreen*>(stack[i]) != nullptr;
    EXPECT_TRUE(page->campaignsTab());
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
  }
  // One editor for the preset, above the automation, each time.
  EXPECT_EQ(editors[0], 1);
  EXPECT_EQ(editors[1], 1);
}

// The campaign list may answer before the console's first frame (its request goes out as the console
// is made): the preset editor then waits for the automation page and still comes on top of it.
TEST_F(MarketingLeadTest, APresetEditorAnsweredBeforeTheFirstFrameStillComesAboveTheAutomation) {
  role("admin");
  app = std::make_unique<VellumoApp>();
  app->resize(900, 1100);
  app->show();
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settle();
  // Pushed into a hidden window, the console is not shown until the window is.
  app->hide();
  page = new MarketingLeadScreen(0, u8("lapsed"), u8("seg:at_risk"), u8("ঝুঁকিতে থাকা পাঠক"));
  app->navigator()->open(page, Navigator::Transition::None);
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  ASSERT_TRUE(page->campaignsTab());
  ASSERT_TRUE(page->campaignsTab()->presetOpened());
  EXPECT_EQ(pages().last(), page.data());  // nothing opened yet
  app->show();
  ASSERT_TRUE(testsupport::pumpUntil(
      [&]() { return dynamic_cast<CampaignEditorScreen*>(app->navigator()->top()) != nullptr; }));
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  const QList<QWidget*> stack = pages();
  const qsizetype lead = stack.indexOf(page);
  ASSERT_GE(lead, 0);
  ASSERT_EQ(stack.size(), lead + 3);
  auto* detail = dynamic_cast<FlowDetailScreen*>(stack[lead + 1]);
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->kind(), u8("winback"));
  auto* editor = dynamic_cast<CampaignEditorScreen*>(stack[lead + 2]);
  ASSERT_TRUE(editor);
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
}

TEST_F(MarketingLeadTest, TheConsoleLooksRightDarkAndLight) {
  role("admin");
  for (const bool dark : {true, false}) {
    SCOPED_TRACE(dark);
    ThemeNotifier::isDarkMode.set(dark);
    open(MarketingLeadScreen::kSettings, "", "", "", 1400);
    ASSERT_TRUE(testsupport::waitForReplies());
    testsupport::settle();
    testsupport::renderToPng(
        page, dark ? QStringLiteral("marketing_lead_dark") : QStringLiteral("marketing_lead_light"));
    const QImage img = testsupport::rendered(page);
    const Pu pu(dark);
    // The header band in the surface colour across the width, the page beside the 1180 column in the
    // background colour, the selected tab's underline in the accent.
    EXPECT_TRUE(testsupport::near(img.pixel(img.width() - 30, 30), pu.surface(), 6));
    EXPECT_TRUE(testsupport::near(img.pixel(20, img.height() - 40), pu.bg(), 6));
    PuTabBar* bar = page->scaffold()->tabBar();
    const QRectF tab = bar->tabRect(MarketingLeadScreen::kSettings);
    const QPoint under = bar->mapTo(page, QPoint(int(tab.center().x()), PuTabBar::kHeight - 1));
    EXPECT_TRUE(testsupport::near(img.pixel(under), pu.accent(), 10));
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
  }
}

}  // namespace
