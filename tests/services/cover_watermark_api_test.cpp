// The cover mark service on the wire: each operation's body in its key order, the optional size of
// a preview, the empty choice of a book that follows the default design, replies that are no
// object, and the label lookups over a settings reply.
#include <gtest/gtest.h>

#include "net_test_support.h"
#include "services/cover_watermark_api.h"

namespace {

using testsupport::u8;

// The fixed part of the message. The service adds netErrorHint behind it, so the tests below
// compare with the sum of the two.
const QString kWmOffline = QStringLiteral("সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।");
const QString kWmEndpoint = QStringLiteral("cover_watermark.php");

// The task is moved on into run, because a QCoro task cannot be copied. If run yields no value, a
// default reply takes its place.
ApiReply wmRun(QCoro::Task<ApiReply> task) { return nettest::run(std::move(task)).value_or(ApiReply()); }

// The call is kept as a function so that the table can be built without sending anything. The name
// marks the row in a failure message.
struct WmBodyCase {
  const char* name;
  std::function<QCoro::Task<ApiReply>()> call;
  const char* body;
};

// The arguments do not come in the order of the keys, so a mix-up would show here. list takes
// filter, offset and search text but sends q, filter, offset; saveSettings takes position, size
// and style but sends style, pos, size.
TEST(CoverWatermarkApi, EachOperationSendsItsFieldsInOrder) {
  nettest::Net net;
  net.fs.on(kWmEndpoint, FakeResponse::json(R"({"success":true})"));
  const std::vector<WmBodyCase> cases = {
      {"list", [] { return CoverWatermarkApi::list(QStringLiteral("pd"), 20, QStringLiteral("nodi")); },
       R"({"token":null,"action":"list","q":"nodi","filter":"pd","offset":20})"},
      {"settings", [] { return CoverWatermarkApi::settings(); }, R"({"token":null,"action":"settings"})"},
      {"preview without size",
       [] {
         // With no size the key is left out altogether, not sent as null. The next row gives 55
         // and finds it as the last key, and there story_id 0 is still sent.
         return CoverWatermarkApi::preview(QStringLiteral("top_left"), std::nullopt, 9,
                                           QStringLiteral("wm2"));
       },
       R"({"token":null,"action":"preview","story_id":9,"style":"wm2","pos":"top_left"})"},
      {"preview with size",
       [] {
         return CoverWatermarkApi::preview(QStringLiteral("bottom_right"), 55, 0, QStringLiteral("wm1"));
       },
       R"({"token":null,"action":"preview","story_id":0,"style":"wm1","pos":"bottom_right","size":55})"},
      {"set following the default", [] { return CoverWatermarkApi::set(12, QStringLiteral("auto"), {}, {}); },
       R"({"token":null,"action":"set","story_id":12,"mode":"auto","pos":"","style":""})"},
      {"set own choice",
       [] {
         // A book with its own choice fills both pos and style. In the row above, mode "auto" gets
         // empty arguments, and both keys stay in the body as empty texts.
         return CoverWatermarkApi::set(12, QStringLiteral("on"), QStringLiteral("top_center"),
                                       QStringLiteral("wm3"));
       },
       R"({"token":null,"action":"set","story_id":12,"mode":"on","pos":"top_center","style":"wm3"})"},
      {"save_settings",
       [] {
         return CoverWatermarkApi::saveSettings(QStringLiteral("bottom_left"), 42, QStringLiteral("wm1"));
       },
       R"({"token":null,"action":"save_settings","style":"wm1","pos":"bottom_left","size":42})"},
      {"sync_all", [] { return CoverWatermarkApi::syncAll(); }, R"({"token":null,"action":"sync_all"})"},
  };
  for (const WmBodyCase& c : cases) {
    EXPECT_TRUE(wmRun(c.call()).success()) << c.name;
    // The body is parsed and dumped again, so spacing is not compared but key order is: Json keeps
    // the order of insertion, as token standing before action shows.
    EXPECT_EQ(json::dump(net.fs.requests().last().jsonBody()), QByteArray(c.body)) << c.name;
  }
  // The token is read anew for each call. The rows above expect null, so they need a session
  // without one, and the same operation must now carry the new value.
  sessionToken = QStringLiteral("tok");
  wmRun(CoverWatermarkApi::syncAll());
  EXPECT_EQ(json::dump(net.fs.requests().last().jsonBody()),
            QByteArray(R"({"token":"tok","action":"sync_all"})"));
}

TEST(CoverWatermarkApi, RefusalsPassOnAndNonObjectsGiveTheOfflineText) {
  nettest::Net net;
  const QByteArray refusal = u8(R"({"success":false,"message":"অনুমতি নেই"})").toUtf8();
  net.fs.on(kWmEndpoint, FakeResponse::json(refusal, 403));
  // The 403 status does not replace the server's answer: a JSON object is handed on unchanged,
  // with its own message.
  EXPECT_EQ(json::dump(wmRun(CoverWatermarkApi::settings()).data), refusal);
  // All three are valid JSON but no object. The second wraps a successful object in a list, which
  // must still not count as success.
  for (const QByteArray& body :
       {QByteArray("[]"), QByteArray("[{\"success\":true}]"), QByteArray("\"ok\"")}) {
    net.fs.on(kWmEndpoint, FakeResponse::json(body));
    const ApiReply r = wmRun(CoverWatermarkApi::list(QStringLiteral("all"), 0, {}));
    EXPECT_FALSE(r.success()) << body.constData();
    // netErrorHint is read after the call, since it has to be the hint belonging to this attempt.
    EXPECT_EQ(r.message(), kWmOffline + netErrorHint) << body.constData();
    EXPECT_TRUE(r.message().startsWith(kWmOffline)) << body.constData();
  }
  net.networkDown();
  const ApiReply down = wmRun(CoverWatermarkApi::settings());
  EXPECT_FALSE(down.success());
  // The reason of the failed attempt follows the fixed text after one blank.
  EXPECT_TRUE(down.message().startsWith(kWmOffline + QStringLiteral(" ["))) << down.message().toStdString();
  EXPECT_EQ(down.message(), kWmOffline + netErrorHint);
}

TEST(CoverWatermarkApi, LabelLookups) {
  // The number 7 and the text "bad" are entries of the wrong kind, which the lookups must step
  // over. The key wm1 appears twice, and the first label has to win.
  const Json reply =
      Json::parse(u8(R"({"styles":[7,{"key":"wm1","label":"সোনালি","image_url":"http://x/1.png"},
      {"key":"wm1","label":"দ্বিতীয়"}],"positions":["bad",{"key":"top_left","label":"উপরে বামে"}]})")
                      .toStdString());
  const Json bare = Json::object();
  // The reply is held as a pointer because null is one of the cases. The others point at the two
  // locals above, which outlive the rows.
  struct Row {
    const Json* reply;
    QString key, pos, style, url;
  };
  // A label that is not found falls back to the key itself, and a missing image address to an
  // empty text. Each lookup searches its own list: wm1 is a style, so asked for as a position it
  // returns "wm1". A reply without lists and a null reply behave like an unknown key.
  const std::vector<Row> rows = {
      {&reply, QStringLiteral("top_left"), u8("উপরে বামে"), QStringLiteral("top_left"), QString()},
      {&reply, QStringLiteral("wm1"), QStringLiteral("wm1"), u8("সোনালি"), QStringLiteral("http://x/1.png")},
      {&reply, QStringLiteral("wm9"), QStringLiteral("wm9"), QStringLiteral("wm9"), QString()},
      {&bare, QStringLiteral("top_left"), QStringLiteral("top_left"), QStringLiteral("top_left"), QString()},
      {nullptr, QStringLiteral("wm1"), QStringLiteral("wm1"), QStringLiteral("wm1"), QString()},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(_posLabel(r.reply, r.key), r.pos) << r.key.toStdString();
    EXPECT_EQ(_styleLabel(r.reply, r.key), r.style) << r.key.toStdString();
    EXPECT_EQ(_styleUrl(r.reply, r.key), r.url) << r.key.toStdString();
  }
  // The lists are compared in order, so the top row must come before the bottom one, each from
  // left to right.
  EXPECT_EQ(CoverWatermarkApi::positionKeys(), (QStringList{"top_left", "top_center", "top_right",
                                                            "bottom_left", "bottom_center", "bottom_right"}));
}

}  // namespace
