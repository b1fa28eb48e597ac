// The rank and prize services: exact bodies in their key order, replies passed on whole, the server
// text for JSON that is not an object, the failure reply with its hint for anything else, and the
// prize picture's multipart form with its limits on virtual time.
#include <gtest/gtest.h>

#include "net_test_support.h"
#include "services/reader_prize_api.h"
#include "services/reader_rank_api.h"

namespace {

using nettest::Net;

const QString kOffline = QStringLiteral("সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।");
const QString kNotObject = QStringLiteral("সার্ভার থেকে সঠিক উত্তর আসেনি।");

ApiReply rankCall(const std::function<QCoro::Task<ApiReply>()>& op, const std::function<bool()>& held = {}) {
  return nettest::run(op(), held).value_or(ApiReply());
}

TEST(ReaderRankServices, EveryOperationSendsTokenThenItsKeysInOrder) {
  Net net;
  sessionToken = QStringLiteral("tok-3");
  const Json prizes = Json::array({Json{{"rank_no", 1}, {"title", "বইয়ের সেট"}, {"details", ""}, {"image_url", ""}},
                                   Json{{"title", "কলম"}, {"rank_no", "2"}}});
  const struct {
    const char* name;
    std::function<QCoro::Task<ApiReply>()> op;
    QString endpoint;
    QByteArray body;
  } cases[] = {
      {"week without an offset", [] { return ReaderRankApi::getRank(QStringLiteral("week")); },
       QStringLiteral("get_reader_rank.php"), R"({"token":"tok-3","period":"week","offset":0})"},
      {"two days back", [] { return ReaderRankApi::getRank(QStringLiteral("day"), -2); },
       QStringLiteral("get_reader_rank.php"), R"({"token":"tok-3","period":"day","offset":-2})"},
      {"prize settings", [] { return ReaderPrizeApi::get(); }, QStringLiteral("reader_prizes.php"),
       R"({"token":"tok-3","action":"get"})"},
      {"save",
       [prizes] {
         return ReaderPrizeApi::save(true, QStringLiteral("বৈশাখের পুরস্কার"), QStringLiteral("নিয়ম \"এক\""),
                                     prizes, 4);
       },
       QStringLiteral("reader_prizes.php"),
       R"({"token":"tok-3","action":"save","enabled":true,"winners_count":4,"heading":"বৈশাখের পুরস্কার",)"
       R"("note":"নিয়ম \"এক\"","prizes":[{"rank_no":1,"title":"বইয়ের সেট","details":"","image_url":""},)"
       R"({"title":"কলম","rank_no":"2"}]})"},
      {"rank off", [] { return ReaderPrizeApi::setRank(false); }, QStringLiteral("reader_prizes.php"),
       R"({"token":"tok-3","action":"set_rank","rank_enabled":false})"},
      {"own fields", [] { return ReaderPrizeApi::_post(Json{{"action", "get"}, {"month", "2026-04"}}); },
       QStringLiteral("reader_prizes.php"), R"({"token":"tok-3","action":"get","month":"2026-04"})"},
  };
  const QByteArray reply = R"({"success":true,"top":[{"rank":"1","name":"x"}],"extra":[1,2.5],"message":"ঠিক"})";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    net.fs.reset();
    net.fs.fallback([reply](const FakeRequest&) { return FakeResponse::json(reply); });
    const ApiReply r = rankCall(c.op);
    ASSERT_EQ(net.fs.requests().size(), 1);
    const FakeRequest& req = net.fs.requests().first();
    EXPECT_EQ(req.path, QStringLiteral("/api/") + c.endpoint);
    EXPECT_EQ(req.body, c.body);
    EXPECT_TRUE(req.header("content-type").startsWith("application/json"));
    EXPECT_EQ(json::dump(r.data), reply);
  }
  // A guest's request goes out with a null token.
  sessionToken.reset();
  net.fs.reset();
  net.fs.fallback([reply](const FakeRequest&) { return FakeResponse::json(reply); });
  rankCall([] { return ReaderRankApi::getRank(QStringLiteral("month")); });
  ASSERT_EQ(net.fs.requests().size(), 1);
  EXPECT_EQ(net.fs.requests().first().body, R"({"token":null,"period":"month","offset":0})");
}

TEST(ReaderRankServices, RepliesThatAreNotObjects) {
  const struct {
    const char* name;
    std::optional<FakeResponse> response;  // none: the network is down
    QByteArray answer;                     // as passed on; "server": the server text; "": the failure reply
  } cases[] = {
      {"a 403 with an object", FakeResponse::json(R"({"success":false,"message":"অনুমতি নেই"})", 403),
       R"({"success":false,"message":"অনুমতি নেই"})"},
      {"a list", FakeResponse::json("[]"), "server"},
      {"a number", FakeResponse::json("42"), "server"},
      {"an HTML page", FakeResponse::text("<html>বন্ধ</html>", 200), ""},
      {"an empty body", FakeResponse::text("", 200), ""},
      {"network down", std::nullopt, ""},
  };
  const std::function<QCoro::Task<ApiReply>()> ops[] = {
      [] { return ReaderRankApi::getRank(QStringLiteral("day")); },
      [] { return ReaderPrizeApi::get(); },
      [] { return ReaderPrizeApi::setRank(true); },
  };
  for (const auto& c : cases) {
    for (const auto& op : ops) {
      SCOPED_TRACE(c.name);
      Net net;
      sessionToken = QStringLiteral("tok-3");
      if (c.response)
        net.fs.fallback([r = *c.response](const FakeRequest&) { return r; });
      else
        net.networkDown();
      const ApiReply r = rankCall(op);
      if (c.answer == "server") {
        EXPECT_EQ(json::dump(r.data), json::dump(Json{{"success", false}, {"message", kNotObject.toStdString()}}));
      } else if (!c.answer.isEmpty()) {
        EXPECT_EQ(json::dump(r.data), c.answer);
      } else {
        EXPECT_FALSE(r.success());
        EXPECT_EQ(r.message(), kOffline + netErrorHint);
        EXPECT_FALSE(netErrorHint.isEmpty());
      }
    }
  }
}

TEST(ReaderPrizeUpload, SendsTheTokenAndTheImagePartUnderACleanName) {
  const struct {
    const char* name;
    std::optional<QString> token;
    QString fileName;
    QByteArray tokenField;
    QByteArray disposition;
  } cases[] = {
      {"member", QStringLiteral("tok-7"), QStringLiteral("/home/a/পুরস্কার.jpg"), "tok-7",
       R"(form-data; name="image"; filename="পুরস্কার.jpg")"},
      {"guest", std::nullopt, QStringLiteral("ছবি.png"), "", R"(form-data; name="image"; filename="ছবি.png")"},
      {"quotes and a line break", QStringLiteral("t"), QStringLiteral("dir/a\"b\r\nc.jpg"), "t",
       R"(form-data; name="image"; filename="a\"bc.jpg")"},
  };
  const QByteArray bytes = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(200, 'p');
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Net net;
    sessionToken = c.token;
    net.fs.on(QStringLiteral("upload_prize_image.php"),
              FakeResponse::json(R"({"success":true,"url":"http://x.test/p/1.jpg","message":"আপলোড হয়েছে"})"));
    const QString fileName = c.fileName;
    const ApiReply r = rankCall([bytes, fileName] { return ReaderPrizeApi::uploadImage(bytes, fileName); });
    EXPECT_TRUE(r.success());
    EXPECT_EQ(asText(r["url"]), QStringLiteral("http://x.test/p/1.jpg"));
    ASSERT_EQ(net.fs.count(QStringLiteral("upload_prize_image.php")), 1);
    const FakeRequest req = net.fs.requestsTo(QStringLiteral("upload_prize_image.php")).first();
    EXPECT_TRUE(req.header("content-type").startsWith("multipart/form-data"));
    const QList<nettest::Part> parts = nettest::multipartParts(req);
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0].disposition, R"(form-data; name="token")");
    EXPECT_EQ(parts[0].body, c.tokenField);
    EXPECT_EQ(parts[1].disposition, c.disposition);
    EXPECT_TRUE(parts[1].contentType.isEmpty());
    EXPECT_EQ(parts[1].body, bytes);
  }
}

TEST(ReaderPrizeUpload, FailuresCarryThisUploadsOwnHint) {
  FakeResponse noHead = nettest::stall();
  FakeResponse stalledBody = FakeResponse::json(R"({"success":true,"url":"http://x.test/p.jpg"})");
  stalledBody.stallAfter = 5;  // the head and a few bytes, then silence with the connection open
  const struct {
    const char* name;
    FakeResponse response;
    QString message;  // "" : the server text
    qint64 afterMs;   // virtual time from the send to the answer; -1: not checked
  } cases[] = {
      {"no head", noHead, kOffline + QStringLiteral(" [কারণ: সময় শেষ (timeout)]"), 90'000},
      {"a body that stops", stalledBody, kOffline + QStringLiteral(" [কারণ: সময় শেষ (timeout)]"), 90'000},
      {"an HTML error page", FakeResponse::text("<html>502</html>", 502),
       kOffline + QStringLiteral(" [কোড: 502, JSON নয় — ফায়ারওয়াল/ভুল পাতা]"), -1},
      {"a list", FakeResponse::json("[1]"), kNotObject, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Net net;
    sessionToken = QStringLiteral("tok-7");
    netErrorHint = QStringLiteral(" [কারণ: অন্য অনুরোধের]");  // left by an earlier request
    net.fs.on(QStringLiteral("upload_prize_image.php"), c.response);
    const qint64 start = Clock::nowMs();
    const ApiReply r = rankCall([] { return ReaderPrizeApi::uploadImage(QByteArray(64, 'q'), QStringLiteral("p.jpg")); },
                                net.allHeld());
    EXPECT_FALSE(r.success());
    EXPECT_EQ(r.message(), c.message);
    EXPECT_EQ(net.fs.count(QStringLiteral("upload_prize_image.php")), 1);
    if (c.afterMs >= 0) {
      // The virtual clock moves in steps while the service holds the request.
      EXPECT_GE(Clock::nowMs() - start, c.afterMs);
      EXPECT_LE(Clock::nowMs() - start, c.afterMs + 200);
    }
  }
}

}  // namespace
