// The push console's service and the e-mail audience count against the fake service: which keys
// each operation sends (and leaves out); answers that are no JSON object: hostile_replies_test.
#include <gtest/gtest.h>

#include "net_test_support.h"
#include "services/mail_api.h"
#include "services/notify_api.h"

namespace {

using NotifyApiTest = nettest::ApiTest;

// Each row pairs a call with the endpoint and the exact JSON text it must produce. The comparison
// is byte for byte, so it pins key order as well as which keys are present: token and action lead,
// then the call's own keys.
TEST_F(NotifyApiTest, BodiesCarryOnlyTheKeysTheirArgumentsCallFor) {
  // The fallback answers any endpoint with success, so a call sent to the wrong script would still
  // succeed here; the lookup by endpoint name in the loop is what checks the address.
  net.fs.fallback([](const FakeRequest&) { return FakeResponse::json(R"({"success":true})"); });
  sessionToken = QStringLiteral("tok");
  // The inner arrays are spelled out because a bare brace list of two strings can be read by the
  // JSON library as one key and its value instead of a title and text pair.
  const Json messages = {{"remind", Json::array({Json::array({"ধারা!", "আজ পড়ুন"})})}};
  // The calls are wrapped in functions so that no request starts while the table is built; each
  // starts when the loop invokes it, one after another.
  const std::vector<std::pair<std::function<QCoro::Task<ApiReply>()>, std::pair<const char*, const char*>>> cases = {
      {[] { return NotifyApi::audience(QString()); },
       {"notify_admin.php", R"({"token":"tok","action":"audience"})"}},
      {[] { return NotifyApi::audience(QStringLiteral("all")); },
       {"notify_admin.php", R"({"token":"tok","action":"audience","audience":"all"})"}},
      {[] { return NotifyApi::log(QString(), 0); },
       {"notify_admin.php", R"({"token":"tok","action":"log"})"}},
      {[] { return NotifyApi::log(QStringLiteral("streak"), 12); },
       {"notify_admin.php", R"({"token":"tok","action":"log","kind":"streak","user_id":12})"}},
      {[] { return NotifyApi::log(QString(), -4); },
       {"notify_admin.php", R"({"token":"tok","action":"log"})"}},
      {[] {
         // With no story argument the body has no story_id. The next two rows show that -2 is left
         // out in the same way, while 31 is sent.
         return NotifyApi::send(QStringLiteral("শিরোনাম"), QStringLiteral("লেখা"), QStringLiteral("seg:new"));
       },
       {"notify_admin.php",
        R"({"token":"tok","action":"send","title":"শিরোনাম","body":"লেখা","audience":"seg:new"})"}},
      {[] { return NotifyApi::send(QStringLiteral("t"), QStringLiteral("b"), QStringLiteral("all"), -2); },
       {"notify_admin.php", R"({"token":"tok","action":"send","title":"t","body":"b","audience":"all"})"}},
      {[] { return NotifyApi::send(QStringLiteral("t"), QStringLiteral("b"), QStringLiteral("user:7"), 31); },
       {"notify_admin.php",
        R"({"token":"tok","action":"send","title":"t","body":"b","audience":"user:7","story_id":31})"}},
      {[messages] { return NotifyApi::kindTest(QStringLiteral("streak"), messages); },
       {"notify_admin.php",
        R"({"token":"tok","action":"kind_test","kind":"streak","messages":{"remind":[["ধারা!","আজ পড়ুন"]]},"index":0})"}},
      {[messages] { return NotifyApi::kindPreview(QStringLiteral("streak"), messages); },
       {"notify_admin.php",
        R"({"token":"tok","action":"kind_preview","kind":"streak","messages":{"remind":[["ধারা!","আজ পড়ুন"]]}})"}},
      {[] { return NotifyApi::kindSave(QStringLiteral("welcome"), false); },
       {"notify_admin.php", R"({"token":"tok","action":"kind_save","kind":"welcome","enabled":false})"}},
      {[messages] {
         // Settings and messages are optional and are sent as params and messages only when given.
         // An empty object still counts as given: the welcome row has no params key, but the
         // general row below sends "params":{}.
         return NotifyApi::kindSave(QStringLiteral("streak"), true,
                                    Json{{"send_hour", 20}, {"skip_weekend", true}}, messages);
       },
       {"notify_admin.php",
        R"({"token":"tok","action":"kind_save","kind":"streak","enabled":true,"params":{"send_hour":20,"skip_weekend":true},"messages":{"remind":[["ধারা!","আজ পড়ুন"]]}})"}},
      {[] { return NotifyApi::kindSave(QStringLiteral("general"), true, Json::object()); },
       {"notify_admin.php",
        R"({"token":"tok","action":"kind_save","kind":"general","enabled":true,"params":{}})"}},
      {[] { return NotifyApi::kindReset(QStringLiteral("welcome")); },
       {"notify_admin.php", R"({"token":"tok","action":"kind_reset","kind":"welcome"})"}},
      {[] { return NotifyApi::dashboard(30); },
       {"notify_admin.php", R"({"token":"tok","action":"dashboard","days":30})"}},
      {[] { return NotifyApi::kinds(); }, {"notify_admin.php", R"({"token":"tok","action":"kinds"})"}},
      {[] { return NotifyApi::history(); }, {"notify_admin.php", R"({"token":"tok","action":"history"})"}},
      {[] {
         // The extra object's keys are merged into the top level after token and action, not
         // nested under a key of their own.
         return NotifyApi::call(QStringLiteral("custom"), Json{{"a", 1}, {"b", "x"}});
       },
       {"notify_admin.php", R"({"token":"tok","action":"custom","a":1,"b":"x"})"}},
      {[] { return MailApi::audience(QString()); },
       {"mail_admin.php", R"({"token":"tok","action":"audience"})"}},
      {[] { return MailApi::audience(QStringLiteral("tag:vip")); },
       {"mail_admin.php", R"({"token":"tok","action":"audience","audience":"tag:vip"})"}},
  };
  for (const auto& [call, want] : cases) {
    SCOPED_TRACE(want.second);
    EXPECT_TRUE(go(call()).success());
    EXPECT_EQ(lastBody(QString::fromLatin1(want.first)), QByteArray(want.second));
  }
  // Without a session the token key stays in the body as null; it is not dropped like an unused
  // argument.
  sessionToken.reset();
  go(NotifyApi::kinds());
  EXPECT_EQ(lastBody(QStringLiteral("notify_admin.php")), R"({"token":null,"action":"kinds"})");
}

TEST(NotifyKindTest, ReadsTheKindsReplyTolerantly) {
  // Fields of the wrong type are mixed in on purpose: a count as text, a number for params, 0 for
  // enabled, and two entries that are no objects.
  const Json kinds = Json::parse(R"([
    {"kind": "welcome", "enabled": true, "email": {"flow": "push_then_email"}, "crm": "", "sent7": "12",
     "slots": [{"slot": "first"}], "params": 5},
    {"kind": "general", "enabled": 0, "crm": "seg:new"},
    "junk", 7
  ])");
  const QList<NotifyKind> list = NotifyKind::listFrom(kinds);
  // The string and the number are skipped, and the two objects keep their order.
  ASSERT_EQ(list.size(), 2);
  EXPECT_TRUE(list[0].enabled());
  EXPECT_TRUE(list[0].hasEmail());
  // This kind's crm is an empty string, which gives no chain by itself, so the result must come
  // from its email block. The second kind is the reverse: no email, but a filled crm.
  EXPECT_TRUE(list[0].showsChain());
  EXPECT_EQ(list[0].sent7(), 12);
  EXPECT_EQ(list[0].messageSlots().size(), 1u);
  // A params value that is no object reads as empty, so callers can look up settings without
  // checking its type.
  EXPECT_TRUE(list[0].params().empty());
  EXPECT_FALSE(list[0].isGeneral());
  EXPECT_TRUE(list[1].isGeneral());
  EXPECT_FALSE(list[1].enabled());
  EXPECT_TRUE(list[1].showsChain());
  EXPECT_TRUE(NotifyKind::listFrom(Json("x")).isEmpty());
}

TEST(NotifyKindTest, CountsAreWholeAndAnyCrmValueButNullCounts) {
  // A number loses its fraction, so 12.5 gives 12, but the text "12.5" is no whole number and
  // gives 0. Spaces around the text are accepted, Bengali digits are not.
  const struct {
    Json value;
    qint64 count;
  } counts[] = {{"12.5", 0}, {12.5, 12}, {"০৭", 0}, {"", 0}, {nullptr, 0}, {" 7 ", 7}, {40, 40}};
  for (const auto& c : counts) {
    // The same value goes into both fields to show that they share one reading rule.
    const NotifyKind k(Json{{"sent7", c.value}, {"opened7", c.value}});
    EXPECT_EQ(k.sent7(), c.count) << c.value.dump();
    EXPECT_EQ(k.opened7(), c.count) << c.value.dump();
  }
  // Null and the empty string are the two values that give no chain; even 0 does, so this is not a
  // truthiness test.
  const struct {
    Json crm;
    bool chain;
  } crms[] = {{nullptr, false},
              {"", false},
              {"seg:new", true},
              {Json::object({{"seg", "new"}}), true},
              {Json::array({"seg:new"}), true},
              {0, true}};
  for (const auto& c : crms)
    EXPECT_EQ(NotifyKind(Json{{"crm", c.crm}}).showsChain(), c.chain) << c.crm.dump();
  // A missing crm key counts like null.
  EXPECT_FALSE(NotifyKind(Json::object()).showsChain());
}

}  // namespace
