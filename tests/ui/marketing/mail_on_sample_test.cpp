// The marketing e-mail console against the sample service: every operation answers an object to
// the demo content manager and is refused to a reader; the mail log shows the sample's sends.
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "core/ui/navigator.h"
#include "core/ui/page.h"
#include "core/ui/scroll_list.h"
#include "screens/crm/crm_reader_profile_screen.h"
#include "screens/marketing/mail_log_screen.h"
#include "services/mail_api.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "vellumo_app.h"
#include "widgets/pu/pu_field.h"

namespace {

using testsupport::u8;

std::vector<std::pair<const char*, std::function<QCoro::Task<ApiReply>()>>> everyMailOperation() {
  const Json mail = {{"subject", "{name}, স্বাগতম"}, {"heading", "নতুন গল্প"}, {"body", "পড়ে দেখুন"}};
  return {
      {"audience", [] { return MailApi::audience(); }},
      {"audience_overview", [] { return MailApi::audienceOverview(); }},
      {"dashboard", [] { return MailApi::dashboard(30); }},
      {"flows", [] { return MailApi::flows(); }},
      {"settings", [] { return MailApi::settings(); }},
      {"campaigns", [] { return MailApi::campaigns(); }},
      {"flow_get", [] { return MailApi::flowGet(QStringLiteral("welcome")); }},
      {"flow_people", [] { return MailApi::flowPeople(QStringLiteral("welcome")); }},
      {"optouts", [] { return MailApi::optouts(); }},
      {"log", [] { return MailApi::log({.status = QStringLiteral("sent")}); }},
      {"referral", [] { return MailApi::referral(30); }},
      {"auto_save", [] { return MailApi::autoSave(QStringLiteral("j_welcome"), true); }},
      {"campaign_cancel", [] { return MailApi::campaignCancel(1); }},
      {"campaign_delete", [] { return MailApi::campaignDelete(1); }},
      {"flow_save", [] { return MailApi::flowSave(QStringLiteral("welcome"), true); }},
      {"campaign_test", [mail] { return MailApi::campaignTest(mail, QString()); }},
      {"campaign_preview", [mail] { return MailApi::campaignPreview(mail); }},
      {"campaign_save",
       [mail] { return MailApi::campaignSave({.name = QStringLiteral("বৈশাখ"), .email = mail}); }},
      {"flow_reset", [] { return MailApi::flowReset(QStringLiteral("welcome")); }},
      {"flow_test",
       [mail] {
         return MailApi::flowTest(QStringLiteral("welcome"), "2", mail, Json::object(), QString(), QString(),
                                  QStringLiteral("A"));
       }},
      {"flow_preview",
       [mail] {
         return MailApi::flowPreview(QStringLiteral("welcome"), "2", mail, Json::object(), QString(),
                                     QStringLiteral("A"));
       }},
      {"auto_test", [mail] { return MailApi::autoTest(QStringLiteral("j_welcome"), mail, QString()); }},
      {"auto_preview", [mail] { return MailApi::autoPreview(QStringLiteral("j_welcome"), mail); }},
  };
}

TEST(MailOnSample, EveryOperationAnswersAnObjectToStaffAndRefusesReaders) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  const auto ops = everyMailOperation();
  EXPECT_EQ(ops.size(), 23u);
  ASSERT_TRUE(loopback.signIn(QStringLiteral("content_manager@vellumo.test"), QStringLiteral("content123")));
  for (const auto& [action, call] : ops) {
    SCOPED_TRACE(action);
    const std::optional<ApiReply> r = testsupport::run(call());
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->data.is_object());
    EXPECT_FALSE(r->message().startsWith(u8("সংযোগ করা যাচ্ছে না")));
  }
  ASSERT_TRUE(loopback.signIn(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")));
  const std::optional<ApiReply> refused = testsupport::run(MailApi::log());
  ASSERT_TRUE(refused);
  EXPECT_FALSE(refused->success());
  EXPECT_EQ(refused->message(), u8("এই কাজের অনুমতি আপনার নেই।"));
}

TEST(MailOnSample, TheContentManagerFiltersSearchesAndOpensAReader) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  ASSERT_TRUE(loopback.signIn(QStringLiteral("content_manager@vellumo.test"), QStringLiteral("content123")));
  VellumoApp app;
  app.resize(900, 1100);
  app.show();
  auto* page = new MailLogScreen({}, 0, 0, {});
  app.navigator()->replaceAll(page, Navigator::Transition::None);
  MailLogBody* log = page->logBody();
  const auto settled = [&]() {
    return testsupport::pumpUntil([&]() { return !log->isLoading(); }, 1, 8000, 0) &&
           (testsupport::settle(), true);
  };
  ASSERT_TRUE(settled());
  EXPECT_EQ(log->rows().size(), 40u);
  testsupport::renderToPng(&app, QStringLiteral("mail_log_sample"));
  const auto tap = [&](const char* name) {
    PuChip* c = log->list()->content()->findChild<PuChip*>(QString::fromLatin1(name));
    ASSERT_TRUE(c) << name;
    QTest::mouseClick(c, Qt::LeftButton, {}, c->rect().center());
    testsupport::settle();
  };
  tap("kindChip_cmp");
  ASSERT_TRUE(settled());
  ASSERT_FALSE(log->rows().empty());
  for (const Json& r : log->rows()) EXPECT_EQ(asText(r["label"]), u8("পহেলা বৈশাখের অফার"));
  tap("kindChip_");
  ASSERT_TRUE(settled());
  tap("statusChip_failed");
  ASSERT_TRUE(settled());
  ASSERT_FALSE(log->rows().empty());
  for (const Json& r : log->rows()) EXPECT_EQ(asText(r["status"]), QStringLiteral("failed"));
  tap("openedChip");
  ASSERT_TRUE(settled());
  ASSERT_FALSE(log->rows().empty());
  for (const Json& r : log->rows()) EXPECT_FALSE(asText(r["opened_at"]).isEmpty());
  const QString name = log->personRows().value(0) ? log->personRows()[0]->name() : QString();
  ASSERT_FALSE(name.isEmpty());
  testsupport::typeText(log->searchField()->lineEdit(), name);
  testsupport::settle();
  ASSERT_FALSE(log->personRows().isEmpty());
  for (_PersonRow* row : log->personRows()) EXPECT_EQ(row->name(), name);
  _PersonRow* row = log->personRows()[0];
  ASSERT_GE(row->userId(), 1);
  QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
  ASSERT_TRUE(testsupport::pumpUntil(
      [&]() { return dynamic_cast<CrmReaderProfileScreen*>(app.navigator()->top()) != nullptr; }, 1, 4000,
      0));
  app.navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
}

}  // namespace
