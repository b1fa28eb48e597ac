// The automation list and the campaigns against the sample service, as the demo content manager
// uses them: an automation switched in the list, a campaign for the readers at risk kept, then
// scheduled and stopped, another draft deleted, and a campaign sent at once finishing by the next
// look; the sample's campaigns follow every step.
#include <QCalendarWidget>
#include <QDateTime>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "screens/marketing/campaign_editor_screen.h"
#include "screens/marketing/campaigns_tab.h"
#include "screens/marketing/flows_tab.h"
#include "screens/marketing/mail_draft.h"
#include "services/mail_api.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "vellumo_app.h"
#include "widgets/mail_console/pu_field.h"
#include "widgets/mail_console/pu_widgets.h"

namespace {

using testsupport::u8;

// A bare page around one tab, because the navigator takes pages and the tabs are plain widgets.
// The layout makes the tab a child of the page, so it is destroyed with it.
class SampleTabHost : public Page {
 public:
  explicit SampleTabHost(QWidget* tab) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(tab);
  }
};

// Settles the interface but does not wait for the service; a tap that sends something needs
// sampleIdle() after it. A null widget fails the test, yet the ASSERT ends only this helper.
void sampleTap(QWidget* w) {
  ASSERT_TRUE(w);
  QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
  testsupport::settle();
}

// False when requests are still under way at the end of the waiting time, so callers assert on it
// before reading the page or the service.
bool sampleIdle() {
  const bool ok = testsupport::pumpUntil([]() { return testsupport::sendsInFlight() == 0; }, 1, 8000, 0);
  testsupport::settle();
  return ok;
}

// Asks the service anew on each call, so tests compare what is stored and not what a screen shows.
// The result is null both when the call fails and when no campaign has the id.
Json sampleCampaign(qint64 id) {
  const std::optional<ApiReply> r = testsupport::run(MailApi::campaigns());
  if (!r) return Json();
  for (const Json& c : asList((*r)["campaigns"]))
    if (asInt(c["id"]) == id) return c;
  return Json();
}

// Works on the topmost overlay, so the tap that raises the question must come directly before it.
void sampleConfirm(VellumoApp& app) {
  QWidget* d = app.overlays()->topContent();
  ASSERT_TRUE(d);
  sampleTap(d->findChild<PuButton*>(QStringLiteral("confirmButton")));
}

TEST(CampaignsOnSample, TheContentManagerSwitchesAnAutomation) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  // The loopback has to listen and the sign-in has to succeed before the app is built, since the
  // tabs load from the service as soon as they are shown.
  ASSERT_TRUE(loopback.signIn(QStringLiteral("content_manager@vellumo.test"), QStringLiteral("content123")));
  VellumoApp app;
  app.resize(1200, 1100);
  app.show();
  auto* tab = new FlowsTab;
  app.navigator()->replaceAll(new SampleTabHost(tab), Navigator::Transition::None);
  ASSERT_TRUE(sampleIdle());
  testsupport::renderToPng(&app, QStringLiteral("flows_tab_sample"));
  // Every sample flow sits in a group the list shows; one runs five e-mails, some are new.
  ASSERT_EQ(tab->flows().size(), 6u);
  for (const Json& f : tab->flows())
    EXPECT_TRUE(tab->findChild<QWidget*>(QStringLiteral("flow_") + asText(f["kind"]))) << f["kind"].dump();
  auto* winback = tab->findChild<QWidget*>(QStringLiteral("flow_winback"));
  EXPECT_EQ(winback->findChild<PuLabel*>(QStringLiteral("figEmails"))->text(), u8("৫ ইমেইলের ধারা"));
  EXPECT_EQ(tab->findChild<QWidget*>(QStringLiteral("flow_firststory"))
                ->findChild<PuBadge*>(QStringLiteral("originBadge"))
                ->text(),
            u8("✦ নতুন"));
  // Compared as a difference, so the test does not depend on how many flows the sample starts with
  // switched on; it only needs cart to be off.
  const int on = tab->onCount();
  sampleTap(tab->findChild<QWidget*>(QStringLiteral("flow_cart"))
                ->findChild<PuSwitch*>(QStringLiteral("flowSwitch")));
  ASSERT_TRUE(sampleIdle());
  EXPECT_EQ(tab->onCount(), on + 1);
  // The list could have changed its own count without storing anything, so the service is asked as
  // well.
  const std::optional<ApiReply> flows = testsupport::run(MailApi::flows());
  ASSERT_TRUE(flows);
  for (const Json& f : asList((*flows)["flows"]))
    if (f["kind"] == "cart") {
      // Compared with a JSON true: a 1 or a text would not be equal.
      EXPECT_EQ(f["enabled"], Json(true));
    }
  app.navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
}

TEST(CampaignsOnSample, ACampaignForReadersAtRiskIsKeptScheduledAndStoppedAndADraftDeleted) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  ASSERT_TRUE(loopback.signIn(QStringLiteral("content_manager@vellumo.test"), QStringLiteral("content123")));
  VellumoApp app;
  app.resize(1000, 1100);
  app.show();
  int changed = 0;
  // The preset audience makes the tab open the editor by itself once shown; the empty label leaves
  // it to the service to name the group. The callback counts how often the tab reports a change.
  auto* tab = new CampaignsTab(QStringLiteral("seg:at_risk"), QString(), [&changed]() { ++changed; });
  auto* host = new SampleTabHost(tab);
  app.navigator()->replaceAll(host, Navigator::Transition::None);
  // The editor is recognised by the host no longer being on top, as no tap opened it.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return app.navigator()->top() != host; }, 1, 8000, 0));
  ASSERT_TRUE(sampleIdle());
  testsupport::renderToPng(host, QStringLiteral("campaigns_tab_sample"));
  EXPECT_EQ(tab->campaigns().size(), 5u);
  auto* editor = qobject_cast<CampaignEditorScreen*>(app.navigator()->top());
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->audienceLabel(), u8("ঝুঁকিতে থাকা পাঠক"));  // the service's label
  // Those of the group an e-mail reaches, as the audience picker counts them.
  const auto atRisk = testsupport::run(MailApi::audience(QStringLiteral("seg:at_risk")));
  ASSERT_TRUE(atRisk && atRisk->success());
  // The expected number is asked from the service and not written down, so it follows the sample's
  // readers.
  EXPECT_EQ(editor->count(), std::optional<qint64>(asInt((*atRisk)["count"])));
  EXPECT_EQ(editor->testAddress()->text(), QStringLiteral("content_manager@vellumo.test"));
  editor->nameField()->setText(u8("ফিরে আসুন"));
  editor->draft()->controller(QStringLiteral("subject"))->setText(u8("{name}, আপনার গল্পটা অপেক্ষায়"));
  editor->draft()->controller(QStringLiteral("heading"))->setText(u8("ফিরে আসুন"));
  editor->draft()->controller(QStringLiteral("body"))->setText(u8("যেখানে থেমেছিলেন, সেখান থেকেই শুরু করুন।"));
  sampleTap(editor->findChild<PuButton*>(QStringLiteral("barKeep")));
  ASSERT_TRUE(sampleIdle());
  // The sample holds five campaigns, so the first one kept becomes number 6; the card and the
  // lookups below rely on that.
  ASSERT_EQ(editor->id(), 6);
  Json stored = sampleCampaign(6);
  EXPECT_EQ(stored["status"], "draft");
  EXPECT_EQ(stored["audience"], "seg:at_risk");
  EXPECT_EQ(stored["name"], "ফিরে আসুন");
  // Scheduled for tomorrow at ten.
  const QDate tomorrow = QDateTime::fromMSecsSinceEpoch(Clock::nowMs()).date().addDays(1);
  auto* seg = editor->whenChoice();
  QTest::mouseClick(seg, Qt::LeftButton, {}, seg->segmentRect(1).center().toPoint());
  testsupport::settle();
  sampleTap(editor->findChild<PuButton*>(QStringLiteral("atButton")));
  app.overlays()
      ->topContent()
      ->findChild<QCalendarWidget*>(QStringLiteral("datePicker"))
      ->setSelectedDate(tomorrow);
  // The first confirmation closes the calendar and brings up the time picker, so the overlay is
  // asked for again before the time is set and confirmed.
  for (auto* b : app.overlays()->topContent()->findChildren<QPushButton*>())
    if (b->text() == u8("ঠিক আছে")) QTest::mouseClick(b, Qt::LeftButton);
  testsupport::settle();
  app.overlays()->topContent()->findChild<QTimeEdit*>(QStringLiteral("timePicker"))->setTime(QTime(10, 0));
  for (auto* b : app.overlays()->topContent()->findChildren<QPushButton*>())
    if (b->text() == u8("ঠিক আছে")) QTest::mouseClick(b, Qt::LeftButton);
  testsupport::settle();
  testsupport::renderToPng(&app, QStringLiteral("campaign_editor_sample"));
  sampleTap(editor->findChild<PuButton*>(QStringLiteral("barSend")));
  sampleConfirm(app);
  // A successful send closes the editor, which leaves the host on top again.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return app.navigator()->top() == host; }, 1, 8000, 0));
  ASSERT_TRUE(sampleIdle());
  // One visit to the editor is reported once, although it both kept and scheduled the campaign.
  EXPECT_EQ(changed, 1);
  stored = sampleCampaign(6);
  EXPECT_EQ(stored["status"], "scheduled");
  // The stamp has minutes but no seconds, in the same form that the editor reads back as a start.
  EXPECT_EQ(stored["scheduled_local"],
            (tomorrow.toString(QStringLiteral("yyyy-MM-dd")) + u8(" 10:00")).toStdString());
  // Stopped from its card.
  auto* card = tab->findChild<QWidget*>(QStringLiteral("campaign_6"));
  ASSERT_TRUE(card);
  sampleTap(card->findChild<PuButton*>(QStringLiteral("stopButton")));
  sampleConfirm(app);
  ASSERT_TRUE(sampleIdle());
  // Stopping changes the status and keeps the record, unlike the deletion below, after which the
  // lookup gives null.
  EXPECT_EQ(sampleCampaign(6)["status"], "cancelled");
  // The seeded draft deleted.
  sampleTap(tab->findChild<QWidget*>(QStringLiteral("campaign_5"))
                ->findChild<PuButton*>(QStringLiteral("deleteButton")));
  sampleConfirm(app);
  ASSERT_TRUE(sampleIdle());
  EXPECT_TRUE(sampleCampaign(5).is_null());
  EXPECT_FALSE(tab->findChild<QWidget*>(QStringLiteral("campaign_5")));
  app.navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
}

TEST(CampaignsOnSample, ACampaignSentAtOnceIsDoneByTheNextLook) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  ASSERT_TRUE(loopback.signIn(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")));
  const Json mail = {{"subject", "নতুন বছর"}, {"heading", "শুভ নববর্ষ"}, {"body", "নতুন গল্প পড়ুন।"}};
  const std::optional<ApiReply> sent =
      testsupport::run(MailApi::campaignSave({.audience = u8("tag:ভিআইপি"), .email = mail, .send = true}));
  ASSERT_TRUE(sent && sent->success());
  const qint64 id = asInt((*sent)["id"]);
  const Json first = sampleCampaign(id);
  EXPECT_EQ(first["status"], "done");
  // The readers with the CRM's tag whom an e-mail reaches.
  const auto vip = testsupport::run(MailApi::audience(u8("tag:ভিআইপি")));
  ASSERT_TRUE(vip && vip->success());
  // Without this, a group with no readers would make the comparison of the totals hold as 0 equals
  // 0.
  EXPECT_GT(asInt((*vip)["count"]), 0);
  EXPECT_EQ(first["total"], asInt((*vip)["count"]));
  EXPECT_EQ(first["audience_label"], "ভিআইপি");
  // Only drafts are deleted; an empty draft may be kept, but never sent.
  const std::optional<ApiReply> del = testsupport::run(MailApi::campaignDelete(id));
  ASSERT_TRUE(del);
  EXPECT_FALSE(del->success());
  // Counts at the service; a failed call gives 0, which would show up as a difference from the
  // earlier count.
  const auto listed = [] {
    const std::optional<ApiReply> r = testsupport::run(MailApi::campaigns());
    return r ? asList((*r)["campaigns"]).size() : size_t(0);
  };
  const size_t before = listed();
  const std::optional<ApiReply> empty = testsupport::run(MailApi::campaignSave({.send = true}));
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->success());
  EXPECT_EQ(listed(), before);  // a refused send stores nothing
  // The same empty campaign without send is accepted, and its audience falls back to "all".
  const std::optional<ApiReply> kept = testsupport::run(MailApi::campaignSave({}));
  ASSERT_TRUE(kept && kept->success());
  EXPECT_EQ(sampleCampaign(asInt((*kept)["id"]))["audience"], "all");
}

}  // namespace
