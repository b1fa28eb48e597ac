// The e-mail marketing service against the fake service: the body each operation sends (which
// keys, in which order, what is left out) and how unusable replies come back.
#include <gtest/gtest.h>

#include "net_test_support.h"
#include "services/mail_api.h"

namespace {

using MailApiTest = nettest::ApiTest;

// Each case pairs a call with the exact bytes it must send. Comparing text instead of parsed JSON
// makes key order, a left-out key and the difference between 1 and true all count, so a reordered
// field in the service fails here.
TEST_F(MailApiTest, EveryOperationSendsItsFieldsInOrder) {
  // A blanket success lets each call finish without a script of its own, since this test is about
  // what goes out, not what comes back.
  net.fs.fallback([](const FakeRequest&) { return FakeResponse::json(R"({"success":true})"); });
  sessionToken = QStringLiteral("tok");
  // The blanks around the subject are deliberate. The mail object must pass through untouched,
  // while plain string fields such as the campaign name are trimmed: " ঈদ " goes out as "ঈদ".
  const Json mail = {{"subject", " হ্যালো "}, {"heading", "শিরোনাম"}};
  const Json params = {{"wait", 3}, {"on", true}};
  const Json steps = {{"2", {{"days", 3}}}};
  // The calls are wrapped in functions because a QCoro task starts running as soon as it is made.
  // Built directly in this table, all the requests would start together and the last body could
  // not be matched to its case.
  const std::vector<std::pair<std::function<QCoro::Task<ApiReply>()>, const char*>> cases = {
      {[] { return MailApi::audience(QString()); }, R"({"token":"tok","action":"audience"})"},
      {[] { return MailApi::audience(QStringLiteral("user:42")); },
       R"({"token":"tok","action":"audience","audience":"user:42"})"},
      {[] { return MailApi::audienceOverview(); }, R"({"token":"tok","action":"audience_overview"})"},
      {[] { return MailApi::dashboard(30); }, R"({"token":"tok","action":"dashboard","days":30})"},
      {[] { return MailApi::flows(); }, R"({"token":"tok","action":"flows"})"},
      {[] { return MailApi::settings(); }, R"({"token":"tok","action":"settings"})"},
      {[] { return MailApi::campaigns(); }, R"({"token":"tok","action":"campaigns"})"},
      {[] { return MailApi::optouts(); }, R"({"token":"tok","action":"optouts"})"},
      {[] { return MailApi::flowGet(QStringLiteral("welcome")); },
       R"({"token":"tok","action":"flow_get","kind":"welcome"})"},
      {[] { return MailApi::flowPeople(QStringLiteral("cart")); },
       R"({"token":"tok","action":"flow_people","kind":"cart"})"},
      {[] { return MailApi::referral(7); }, R"({"token":"tok","action":"referral","days":7})"},
      {[] { return MailApi::log(); }, R"({"token":"tok","action":"log"})"},
      {[] { return MailApi::log({.campaignId = 0, .userId = 0, .opened = false}); },
       R"({"token":"tok","action":"log"})"},
      {[] {
         // A filter left at its default adds no key, and neither do 0 and false, as the case above
         // shows. When `opened` is set it goes out as the number 1, not as true.
         return MailApi::log({.flow = QStringLiteral("welcome"),
                              .kindGroup = QStringLiteral("flow"),
                              .campaignId = 5,
                              .userId = 9,
                              .status = QStringLiteral("sent"),
                              .opened = true});
       },
       R"({"token":"tok","action":"log","flow":"welcome","kind_group":"flow","campaign_id":5,"user_id":9,"status":"sent","opened":1})"},
      {[] { return MailApi::flowSave(QStringLiteral("welcome"), false); },
       R"({"token":"tok","action":"flow_save","kind":"welcome","enabled":false})"},
      {[params] { return MailApi::flowSave(QStringLiteral("welcome"), std::nullopt, params); },
       R"({"token":"tok","action":"flow_save","kind":"welcome","params":{"wait":3,"on":true}})"},
      {[steps] { return MailApi::flowSave(QStringLiteral("welcome"), std::nullopt, std::nullopt, steps); },
       R"({"token":"tok","action":"flow_save","kind":"welcome","steps":{"2":{"days":3}}})"},
      {[] { return MailApi::autoSave(QStringLiteral("j_welcome"), true); },
       R"({"token":"tok","action":"auto_save","kind":"j_welcome","enabled":true})"},
      {[params, mail] { return MailApi::autoSave(QStringLiteral("j_welcome"), false, params, mail); },
       R"({"token":"tok","action":"auto_save","kind":"j_welcome","enabled":false,"params":{"wait":3,"on":true},"email":{"subject":" হ্যালো ","heading":"শিরোনাম"}})"},
      {[] { return MailApi::autoSave(QStringLiteral("general"), std::nullopt, Json::object()); },
       R"({"token":"tok","action":"auto_save","kind":"general","params":{}})"},
      {[] { return MailApi::campaignCancel(4); }, R"({"token":"tok","action":"campaign_cancel","id":4})"},
      {[] { return MailApi::campaignDelete(4); }, R"({"token":"tok","action":"campaign_delete","id":4})"},
      {[mail] { return MailApi::campaignTest(mail, QStringLiteral(" me@x.test ")); },
       R"({"token":"tok","action":"campaign_test","email":{"subject":" হ্যালো ","heading":"শিরোনাম"},"to":"me@x.test"})"},
      {[mail] { return MailApi::campaignPreview(mail); },
       R"({"token":"tok","action":"campaign_preview","email":{"subject":" হ্যালো ","heading":"শিরোনাম"}})"},
      {[mail] {
         // `send` never appears as a key: it switches the action from campaign_save to
         // campaign_send. Fields that were not given still go out here, `id` as 0 and
         // `scheduled_at` as an empty string, unlike the log filters.
         return MailApi::campaignSave({.name = QStringLiteral(" ঈদ "),
                                       .audience = QStringLiteral("seg:new"),
                                       .email = mail,
                                       .subjectB = QStringLiteral(" খ "),
                                       .excludeDays = 3,
                                       .send = true});
       },
       R"({"token":"tok","action":"campaign_send","id":0,"name":"ঈদ","audience":"seg:new","email":{"subject":" হ্যালো ","heading":"শিরোনাম"},"subject_b":"খ","scheduled_at":"","exclude_days":3})"},
      {[] {
         // A mail that was never set must go out as an empty object, not as null. The schedule
         // text passes through as written.
         return MailApi::campaignSave({.id = 12,
                                       .audience = QStringLiteral("all"),
                                       .scheduledAt = QStringLiteral("2026-04-01 09:30")});
       },
       R"({"token":"tok","action":"campaign_save","id":12,"name":"","audience":"all","email":{},"subject_b":"","scheduled_at":"2026-04-01 09:30","exclude_days":0})"},
      {[] { return MailApi::flowReset(QStringLiteral("cart")); },
       R"({"token":"tok","action":"flow_reset","kind":"cart"})"},
      {[mail, params] {
         // The arguments come in another order than the keys: subject B is given before the
         // address and the variant but is sent last. Check the parameter order when changing this
         // signature, because swapped strings would still compile.
         return MailApi::flowTest(QStringLiteral("welcome"), "2", mail, params, QStringLiteral(" খ "),
                                  QStringLiteral(" a@b.test "), QStringLiteral("B"));
       },
       R"({"token":"tok","action":"flow_test","kind":"welcome","step":"2","email":{"subject":" হ্যালো ","heading":"শিরোনাম"},"params":{"wait":3,"on":true},"to":"a@b.test","variant":"B","subject_b":"খ"})"},
      {[mail] {
         // The preview has no `to` key. Empty params and an empty subject B are still sent, as {}
         // and "".
         return MailApi::flowPreview(QStringLiteral("welcome"), "1", mail, Json::object(), QString(),
                                     QStringLiteral("A"));
       },
       R"({"token":"tok","action":"flow_preview","kind":"welcome","step":"1","email":{"subject":" হ্যালো ","heading":"শিরোনাম"},"params":{},"variant":"A","subject_b":""})"},
      {[mail] { return MailApi::autoTest(QStringLiteral("j_welcome"), mail, QString()); },
       R"({"token":"tok","action":"auto_test","kind":"j_welcome","to":"","email":{"subject":" হ্যালো ","heading":"শিরোনাম"}})"},
      {[mail] { return MailApi::autoPreview(QStringLiteral("j_welcome"), mail); },
       R"({"token":"tok","action":"auto_preview","kind":"j_welcome","email":{"subject":" হ্যালো ","heading":"শিরোনাম"}})"},
      {[] {
         // The caller's keys follow token and action in the order they were inserted, b before a.
         // A JSON type that sorts its keys would put a first and break the bodies in this table.
         return MailApi::call(QStringLiteral("custom"), Json{{"b", 1}, {"a", "x"}});
       },
       R"({"token":"tok","action":"custom","b":1,"a":"x"})"},
  };
  for (const auto& [run, want] : cases) {
    SCOPED_TRACE(want);
    // The request is finished before the body is read, so the last body recorded for the endpoint
    // belongs to this case.
    EXPECT_TRUE(go(run()).success());
    EXPECT_EQ(lastBody(QStringLiteral("mail_admin.php")), QByteArray(want));
  }
  // Without a session the token key stays in the body with the value null; it is not dropped.
  sessionToken.reset();
  go(MailApi::log());
  EXPECT_EQ(lastBody(QStringLiteral("mail_admin.php")), R"({"token":null,"action":"log"})");
}

// Three outcomes are told apart: valid JSON that is not an object, text that is not JSON at all,
// and an object whose `success` decides. The first two carry different messages.
TEST_F(MailApiTest, RepliesCountOnlyAsObjectsAndSucceedOnlyOnTrue) {
  const QString offline = QStringLiteral("সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।");
  const QString notObject = QStringLiteral("সার্ভার থেকে সঠিক উত্তর আসেনি।");
  // All four are valid JSON, so the network client accepts them as answers. The mail service turns
  // them down itself, with its own message instead of the offline one.
  for (const char* body : {"[]", "42", "\"ok\"", "null"}) {
    net.fs.reset();
    net.fs.on(QStringLiteral("mail_admin.php"), FakeResponse::json(body));
    const ApiReply r = go(MailApi::log());
    EXPECT_FALSE(r.success()) << body;
    EXPECT_EQ(r.message(), notObject) << body;
  }
  net.fs.reset();
  // Status 200 does not help a body that is not JSON. The reply carries the offline sentence with
  // a hint behind it, hence the check on the start and then on the greater length.
  net.fs.on(QStringLiteral("mail_admin.php"), FakeResponse::text("Service Unavailable", 200));
  ApiReply r = go(MailApi::flows());
  EXPECT_FALSE(r.success());
  EXPECT_TRUE(r.message().startsWith(offline)) << r.message().toStdString();
  EXPECT_GT(r.message().size(), offline.size());
  // An object under an error status is the reply; its `success` decides.
  net.fs.reset();
  net.fs.on(QStringLiteral("mail_admin.php"),
            FakeResponse::json(R"({"success":false,"message":"অনুমতি নেই","code":7})", 500));
  r = go(MailApi::flows());
  EXPECT_FALSE(r.success());
  EXPECT_EQ(r.message(), QStringLiteral("অনুমতি নেই"));
  // The whole object is kept, so a caller can still read extra fields such as `code` from a
  // refused request.
  EXPECT_EQ(r.data, Json::parse(R"({"success":false,"message":"অনুমতি নেই","code":7})"));
  // The number 1, the string "true" and a missing key all count as failure: no conversion to a
  // boolean takes place.
  for (const char* body : {R"({"success":1})", R"({"success":"true"})", R"({"message":"x"})"}) {
    net.fs.reset();
    net.fs.on(QStringLiteral("mail_admin.php"), FakeResponse::json(body));
    EXPECT_FALSE(go(MailApi::flows()).success()) << body;
  }
}

}  // namespace
