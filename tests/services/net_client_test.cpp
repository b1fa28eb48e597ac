// The network client: attempts, pauses and hosts, the decision on each response, redirects,
// headers and charsets, the offline copy and the detection of an expired session.
#include <gtest/gtest.h>

#include <QStringList>

#include "build_settings.h"
#include "core/json.h"
#include "core/prefs.h"
#include "net_test_support.h"
#include "services/api_reply.h"
#include "support/test_support.h"

using nettest::Net;

namespace {

// The two names of the service. Attempts alternate between them, starting with the www name.
const QString kWww = QStringLiteral("www.vellumo.test");
const QString kBare = QStringLiteral("vellumo.test");
// Hints begin with a blank because they are appended directly to the offline sentence shown to the
// user.
const QString kNotJson500 = QStringLiteral(" [কোড: 500, JSON নয় — ফায়ারওয়াল/ভুল পাতা]");
const QString kTimeoutHint = QStringLiteral(" [কারণ: সময় শেষ (timeout)]");

FakeResponse okJson(const QByteArray& body = R"({"success":true})") { return FakeResponse::json(body); }
// Gives either a JSON object that reports failure or an HTML page under the same status. The
// client treats the two differently, so tests choose the kind as well as the code.
FakeResponse status(int s, bool json = true) {
  return json ? FakeResponse::json(R"({"success":false,"message":"x"})", s)
              : FakeResponse::text("<html>blocked</html>", s);
}

}  // namespace

// A gap is the time from one send to the next on the test's clock. It holds the pause and, for a
// send that timed out, the whole wait before it.
TEST(NetAttempts, CountsPausesAndHostsByEndpointKind) {
  struct Case {
    const char* name;
    QString endpoint;
    bool offlineCopy;
    // The last answer of a script repeats, so a single 503 stands for a service that stays down
    // through all attempts.
    QList<FakeResponse> script;
    bool held;  // the script only holds requests
    int sends;
    QList<qint64> gaps;
    int status;  // of the answer; 0: no answer
  };
  // The pause grows by 700 ms with each attempt. A read is sent four times (700, 1400, 2100), a
  // write three times, and a read with an offline copy twice, because the copy can answer sooner.
  // A held send adds its time limit: 12,000 + 700 with a copy, 30,000 + 700 without.
  const QList<Case> cases = {
      {"read: 503 thrice, then 200",
       "get_profile_summary.php",
       false,
       {status(503), status(503), status(503), okJson()},
       false,
       4,
       {700, 1400, 2100},
       200},
      {"read without offline copy: always 503",
       "get_profile_summary.php",
       false,
       {status(503)},
       false,
       4,
       {700, 1400, 2100},
       503},
      {"login.php is a read", "login.php", false, {status(503)}, false, 4, {700, 1400, 2100}, 503},
      {"write: always 503", "toggle_follow.php", false, {status(503)}, false, 3, {700, 1400}, 503},
      {"read with offline copy: always 503",
       "get_story_details.php",
       true,
       {status(503)},
       false,
       2,
       {700},
       200},
      {"read with offline copy: sends of 12 s",
       "get_story_details.php",
       true,
       {nettest::stall()},
       true,
       2,
       {12'000 + 700},
       200},
      {"read without offline copy: sends of 30 s",
       "get_profile_summary.php",
       false,
       {nettest::stall()},
       true,
       4,
       {30'000 + 700, 30'000 + 1400, 30'000 + 2100},
       0},
      {"write: a time-out ends it", "toggle_follow.php", false, {nettest::stall()}, true, 1, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Net net;
    // The same string serves for the stored copy and for the request. The cache key is made from
    // the body, so any difference in it would hide the copy.
    const QString body = QStringLiteral(R"({"token":"t","story_id":7})");
    if (c.offlineCopy)
      Prefs::netCache().setString(NetClient::_cacheKey(c.endpoint, body),
                                  QStringLiteral(R"({"success":true})"));
    net.fs.on(c.endpoint, c.script);
    const NetResult r = net.post(c.endpoint, body, c.held ? net.allHeld() : std::function<bool()>{});
    EXPECT_EQ(net.fs.count(c.endpoint), c.sends);
    EXPECT_EQ(net.gaps(), c.gaps);
    // Cuts the alternating list to the number of sends: two sends give www and then bare.
    const QStringList hosts = QStringList{kWww, kBare, kWww, kBare}.mid(0, c.sends);
    EXPECT_EQ(net.hosts(), hosts);
    // A read with an offline copy ends as 200 although the service answered 503 or nothing at all,
    // because the copy takes the place of the failure.
    EXPECT_EQ(r.ok() ? r.response->status : 0, c.status);
    if (!r.ok()) {
      // Of the cases here, those without an answer are held sends, so the kind must be a timeout
      // and the hint must say so.
      EXPECT_EQ(r.error.kind, NetError::Kind::Timeout);
      EXPECT_EQ(netErrorHint, kTimeoutHint);
    }
  }
}

// Three separate questions decide how a request is handled: whether it may be repeated like a
// read, whether a good answer is kept offline, and whether a 401 may end the session. The table
// guards the lists behind them.
TEST(NetAttempts, EndpointClasses) {
  struct Case {
    QString endpoint;
    bool read;
    bool cacheable;
    bool exempt;
  };
  // The name alone can mislead: login.php counts as a read but google_login.php does not, and
  // get_profile_summary.php is a read that is not kept offline. An unknown or empty endpoint falls
  // to the cautious side, a write without a copy.
  const QList<Case> cases = {
      {"get_approved_stories.php", true, true, false},
      {"get_authors.php", true, true, false},
      {"get_category_counts.php", true, true, false},
      {"get_daily_quote.php", true, true, false},
      {"get_new_episodes_this_week.php", true, true, false},
      {"get_new_stories_this_week.php", true, true, false},
      {"get_stories_by_genre.php", true, true, false},
      {"get_story_details.php", true, true, false},
      {"get_top_stories.php", true, true, false},
      {"get_feed.php", true, true, false},
      {"get_comments.php", true, true, false},
      {"get_writer_profile.php", true, true, false},
      {"get_continue_reading.php", true, true, false},
      {"get_profile_summary.php", true, false, false},
      {"search_stories.php", true, false, false},
      {"login.php", true, false, true},
      {"register.php", true, false, true},
      {"ping.php", true, false, false},
      {"google_login.php", false, false, true},
      {"forgot_password.php", false, false, true},
      {"reset_password.php", false, false, true},
      {"toggle_follow.php", false, false, false},
      {"submit_book_purchase.php", false, false, false},
      {"", false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NetClient::_isRead(c.endpoint), c.read) << c.endpoint.toStdString();
    EXPECT_EQ(NetClient::_isCacheable(c.endpoint), c.cacheable) << c.endpoint.toStdString();
    EXPECT_EQ(NetClient::_isExpiryExempt(c.endpoint), c.exempt) << c.endpoint.toStdString();
  }
  // The endpoint is the last part of the path, and an address without a path gives an empty name.
  EXPECT_EQ(NetClient::_endpointOf(QUrl("https://www.x.test/api/get_feed.php")), "get_feed.php");
  EXPECT_EQ(NetClient::_endpointOf(QUrl("https://www.x.test")), "");
}

// The result is ok throughout, even for a 500 or an HTML page: a response that arrived is handed
// back after the last attempt, and status and hint tell what it was. Only the number of sends
// depends on the decision.
TEST(NetAttempts, DecisionOnEachResponse) {
  struct Case {
    const char* name;
    QString endpoint;
    FakeResponse response;
    int sends;
    int status;
    QString hint;
  };
  const QString notJson200 = QStringLiteral(" [কোড: 200, JSON নয় — ফায়ারওয়াল/ভুল পাতা]");
  // A read is repeated on 429, 500, 508 and on text that is not JSON, while a JSON 403 or 404 is
  // final at once. A write is repeated on 429 but not on 500, since it may already have taken
  // effect. Valid JSON of any shape passes here; whether it is an object is judged later.
  const QList<Case> cases = {
      {"read 200 JSON", "get_x.php", okJson(), 1, 200, ""},
      {"read 404 JSON", "get_x.php", status(404), 1, 404, ""},
      {"read 403 JSON", "get_x.php", status(403), 1, 403, ""},
      {"read 429", "get_x.php", status(429), 4, 429, ""},
      {"read 508", "get_x.php", status(508), 4, 508, ""},
      {"read 500 JSON", "get_x.php", status(500), 4, 500, ""},
      {"read 200 HTML", "get_x.php", FakeResponse::text("<html>firewall</html>", 200), 4, 200, notJson200},
      {"read JSON after blank lines", "get_x.php", FakeResponse::json("\r\n\n  {\"success\":true}"), 1, 200,
       ""},
      {"write 200 JSON list", "toggle_x.php", FakeResponse::json("[1]"), 1, 200, ""},
      {"write 404 JSON", "toggle_x.php", status(404), 1, 404, ""},
      {"write 429", "toggle_x.php", status(429), 3, 429, ""},
      {"write 500 JSON", "toggle_x.php", status(500), 1, 500, ""},
      {"write 500 HTML", "toggle_x.php", status(500, false), 1, 500, kNotJson500},
      {"write 200 HTML", "toggle_x.php", FakeResponse::text("<html/>", 200), 1, 200, notJson200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Net net;
    // Planted so that an empty hint in the table proves that a JSON answer clears the old one,
    // instead of there having been none.
    netErrorHint = QStringLiteral(" [old]");
    net.fs.on(c.endpoint, c.response);
    const NetResult r = net.post(c.endpoint);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(net.fs.count(c.endpoint), c.sends);
    EXPECT_EQ(r.response->status, c.status);
    EXPECT_EQ(netErrorHint, c.hint);
  }
}

TEST(NetAttempts, FailuresWithoutAnyResponse) {
  struct Case {
    const char* name;
    QString endpoint;
    // Drop lets the request arrive and then cuts the connection, Down refuses it beforehand, and
    // BadUtf8 delivers a response that cannot be decoded.
    enum { Drop, Down, BadUtf8 } how;
    int sends;  // at the fake service (-1: nothing reaches it)
    // The sum of the pauses: 700 + 1400 + 2100 = 4200 for a read, 700 + 1400 = 2100 for a write
    // that may be repeated, and 0 for a write that is sent once.
    qint64 elapsed;
    NetError::Kind kind;
    QString hintStart;
  };
  const QList<Case> cases = {
      {"read, reset after sending", "get_x.php", Case::Drop, 4, 4200, NetError::Kind::Connection, " [কারণ: "},
      // A reset after the request went out may have reached the service: never sent twice.
      {"write, reset after sending", "buy_x.php", Case::Drop, 1, 0, NetError::Kind::Connection, " [কারণ: "},
      {"read, network down", "get_x.php", Case::Down, -1, 4200, NetError::Kind::Connection, " [কারণ: "},
      // Refused before anything was sent: safe to try again.
      {"write, network down", "buy_x.php", Case::Down, -1, 2100, NetError::Kind::Connection, " [কারণ: "},
      {"read, body not valid UTF-8", "get_x.php", Case::BadUtf8, 4, 4200, NetError::Kind::Format,
       " [কারণ: FormatError]"},
      {"write, body not valid UTF-8", "buy_x.php", Case::BadUtf8, 1, 0, NetError::Kind::Format,
       " [কারণ: FormatError]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Net net;
    if (c.how == Case::Drop) net.fs.on(c.endpoint, nettest::drop());
    // The bytes ff and fe never occur in UTF-8, so decoding fails although the status is fine. It
    // counts as a format failure without a response.
    if (c.how == Case::BadUtf8) net.fs.on(c.endpoint, FakeResponse::json("{\"m\":\"\xff\xfe\"}"));
    if (c.how == Case::Down) net.networkDown();
    const qint64 start = Clock::nowMs();
    const NetResult r = net.post(c.endpoint);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error.kind, c.kind);
    // Exact equality is possible because the pauses run on the test's clock and a failure itself
    // takes no time on it.
    EXPECT_EQ(Clock::nowMs() - start, c.elapsed);
    if (c.sends >= 0) {
      EXPECT_EQ(net.fs.count(c.endpoint), c.sends);
    }
    EXPECT_TRUE(netErrorHint.startsWith(c.hintStart)) << netErrorHint.toStdString();
    EXPECT_TRUE(netErrorHint.endsWith(u']'));
    // This flag is what separates the two kinds of broken write: one that never reached the
    // service may be repeated, one that may have reached it must not be, or a purchase could be
    // made twice.
    if (c.how == Case::Down) {
      EXPECT_FALSE(r.error.reachedService);
    } else if (c.how == Case::Drop) {
      EXPECT_TRUE(r.error.reachedService);
    }
  }
}

TEST(NetAttempts, HintIsCutTo90AndTheFailureReplyCarriesIt) {
  // The limit applies to the reason alone: 100 letters become 90, and the blank and brackets come
  // on top. An empty reason gives no hint at all, not a pair of empty brackets.
  NetClient::_setHint(QString(100, u'ক'));
  EXPECT_EQ(netErrorHint, QStringLiteral(" [") + QString(90, u'ক') + u']');
  NetClient::_setHint(QString());
  EXPECT_EQ(netErrorHint, QString());

  Net net;
  net.fs.on("toggle_x.php", nettest::stall());
  const NetResult r = net.post("toggle_x.php", "{}", net.allHeld());
  // The reply takes its hint from the global that the request has just set, so it has to be built
  // before another request changes that value.
  const ApiReply failed = ApiReply::fromResult(r);
  EXPECT_FALSE(failed.success());
  EXPECT_EQ(failed.message(),
            QStringLiteral("সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন। [কারণ: সময় শেষ (timeout)]"));
}

// Many HTTP clients turn a POST into a GET without a body on 301, 302 or 303. The service needs
// the JSON body, so all five codes must repeat the method, body and content type.
TEST(NetRedirects, FollowedAsPostWithTheBody) {
  for (int code : {301, 302, 303, 307, 308}) {
    SCOPED_TRACE(code);
    Net net;
    net.fs.on("old.php", nettest::redirect("/api/new.php", code));
    net.fs.on("new.php", okJson(R"({"success":true,"moved":1})"));
    // The Bengali name makes the byte comparison below show that the second send is encoded as
    // UTF-8 too.
    const QString body = QStringLiteral(R"({"token":"t","name":"বাংলা"})");
    const NetResult r = net.post("old.php", body);
    ASSERT_TRUE(r.ok()) << r.error.message.toStdString();
    EXPECT_EQ(r.response->status, 200);
    // Checked as a precondition, because taking the first entry of an empty list is not allowed.
    ASSERT_EQ(net.fs.count("new.php"), 1);
    const FakeRequest again = net.fs.requestsTo("new.php").first();
    EXPECT_EQ(again.method, "POST");
    // The target is a path without a host, so it is resolved against the host that sent the
    // redirect.
    EXPECT_EQ(again.host, kWww);
    EXPECT_EQ(again.body, body.toUtf8());
    EXPECT_EQ(again.header("content-type"), "application/json; charset=utf-8");
  }
}

TEST(NetRedirects, FourInARowFailAndForeignTargetsAreRefused) {
  {
    Net net;  // a write: the client failure ends the attempts
    net.fs.on("loop.php", nettest::redirect("/api/loop.php"));
    const NetResult r = net.post("loop.php");
    ASSERT_FALSE(r.ok());
    // One attempt is the first send plus three followed redirects. The fourth redirect answer ends
    // it, so a loop cannot run on.
    EXPECT_EQ(net.fs.count("loop.php"), 4);
    EXPECT_EQ(r.error.kind, NetError::Kind::Client);
    EXPECT_EQ(r.error.message, QStringLiteral("অনেকবার redirect হচ্ছে"));
    EXPECT_EQ(netErrorHint, QStringLiteral(" [কারণ: অনেকবার redirect হচ্ছে]"));
  }
  {
    Net net;  // a read tries again: four attempts of four sends
    net.fs.on("get_loop.php", nettest::redirect("/api/get_loop.php"));
    EXPECT_FALSE(net.post("get_loop.php").ok());
    // Redirects are counted anew within each attempt, so a read reaches 4 × 4 = 16 sends before it
    // gives up.
    EXPECT_EQ(net.fs.count("get_loop.php"), 16);
  }
  {
    Net net;  // the other host name of the service is followed
    net.fs.on("old.php", nettest::redirect("http://vellumo.test/api/new.php"));
    net.fs.on("new.php", okJson());
    EXPECT_TRUE(net.post("old.php").ok());
    // A write that succeeds has one attempt, so the change of host comes from the redirect and not
    // from the alternation between attempts.
    EXPECT_EQ(net.hosts(), (QStringList{kWww, kBare}));
  }
  // The body carries the token (and at sign-in the password): it goes nowhere else.
  for (const QString& to : {QStringLiteral("http://evil.test/api/steal.php"),
                            QStringLiteral("http://www.vellumo.test:8080/api/steal.php"),
                            QStringLiteral("ftp://www.vellumo.test/api/steal.php")}) {
    SCOPED_TRACE(to.toStdString());
    Net net;
    // Any endpoint would answer with success, so a redirect that was followed would turn the
    // result ok and be noticed.
    net.fs.fallback([](const FakeRequest&) { return FakeResponse::json(R"({"success":true})"); });
    // The targets differ from the service in host, in port and in scheme. One difference is enough
    // to refuse, even when the host name matches.
    net.fs.on("toggle_old.php", nettest::redirect(to));
    const NetResult w = net.post("toggle_old.php", QStringLiteral(R"({"token":"secret"})"));
    ASSERT_FALSE(w.ok());
    EXPECT_EQ(w.error.kind, NetError::Kind::Client);
    EXPECT_EQ(net.fs.count("steal.php"), 0);
  }
}

// The other redirect tests run against the test transport over plain HTTP. This one restores the
// built-in addresses and asks the rule directly, so no request is sent.
TEST(NetRedirects, OnlyHttpsToTheServiceHostsInTheBuild) {
  NetClient::resetTransportForTests();
  const QUrl base(NetClient::apiBase());
  // With a base that is not https the expected values below would not apply, so the test is
  // skipped, not failed.
  if (base.scheme() != QLatin1String("https")) GTEST_SKIP() << "loopback build";
  const QString p = NetClient::primaryHost();
  const QString b = NetClient::bareHost();
  struct Case {
    QString url;
    bool allowed;
  };
  // Port 443 written out is the default of https and therefore the same place. The host must match
  // as a whole: the primary name followed by .evil.test merely starts like it. An address with no
  // host is refused as well.
  const QList<Case> cases = {
      {"https://" + p + "/api/x.php", true},
      {"https://" + b + "/api/x.php", true},
      {"https://" + p + ":443/api/x.php", true},
      {"http://" + p + "/api/x.php", false},
      {"https://" + p + ":8443/api/x.php", false},
      {"https://" + p + ".evil.test/api/x.php", false},
      {"https://evil.test/api/x.php", false},
      {"ftp://" + p + "/x", false},
      {"https:///x", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NetClient::_redirectAllowed(QUrl(c.url)), c.allowed) << c.url.toStdString();
}

TEST(NetHeaders, FixedHeadersUnderTheCallersAndUtf8Body) {
  Net net;
  net.fs.on("get_x.php", okJson());
  const QString body = QStringLiteral(R"({"token":null,"keyword":"হুমায়ূন"})");
  // The caller's names are written with different capitals on purpose, since header names ignore
  // case. The caller's `accept` replaces the fixed one, while the content type gains the charset
  // that it lacks here.
  const auto r =
      nettest::run(NetClient::post(NetClient::apiUrl("get_x.php"), body,
                                   {{"Content-Type", "application/json"}, {"accept", "text/plain"}}));
  ASSERT_TRUE(r && r->ok());
  const FakeRequest q = net.fs.requests().first();
  EXPECT_EQ(
      q.header("user-agent"),
      "Mozilla/5.0 (Linux; Android 13; Mobile) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0 Mobile "
      "Safari/537.36 VellumoApp/1.0");
  EXPECT_EQ(q.header("accept"), "text/plain");  // the caller's wins
  EXPECT_EQ(q.header("accept-language"), "bn-BD,bn;q=0.9,en;q=0.8");
  EXPECT_EQ(q.header("x-requested-with"), QByteArray(BuildSettings::storeId));
  EXPECT_EQ(q.header("content-type"), "application/json; charset=utf-8");
  // Compared as bytes: the Bengali keyword must go out as UTF-8, in agreement with the charset
  // announced in the header.
  EXPECT_EQ(q.body, body.toUtf8());
  EXPECT_EQ(q.path, QStringLiteral("/api/get_x.php"));
}

TEST(NetCharset, BodiesDecodedByTheirDeclaredCharset) {
  const QByteArray bengali = QStringLiteral(R"({"m":"বাংলা"})").toUtf8();
  const QString bengaliText = QStringLiteral(R"({"m":"বাংলা"})");
  struct Case {
    QByteArray contentType;
    QByteArray bytes;
    // Empty means that the bytes are not valid in the charset, which a whole request reports as a
    // format failure.
    std::optional<QString> text;
  };
  // A declared charset is followed. Without one, text that looks like JSON is read as UTF-8
  // whatever its content type, and other text as Latin-1, where the byte e9 is é. An unknown
  // charset also falls back to Latin-1. Broken UTF-8 is refused instead of being patched with
  // replacement characters.
  const QList<Case> cases = {
      {"application/json", bengali, bengaliText},
      {"application/json; charset=utf-8", bengali, bengaliText},
      {"application/json; charset=\"UTF-8\"", bengali, bengaliText},
      {"text/html", bengali, bengaliText},  // JSON without a charset is UTF-8
      {"", "\n" + bengali, "\n" + bengaliText},
      {"text/plain; charset=ISO-8859-1", "caf\xe9", QStringLiteral("café")},
      {"text/html", "<p>caf\xe9</p>", QStringLiteral("<p>café</p>")},
      {"text/html; charset=x-unknown", "\xe9", QStringLiteral("é")},
      {"application/json; charset=utf-8", "{\"m\":\"\xff\"}", std::nullopt},
      {"application/json", "{\"m\":\"\xe0\xa6\"}", std::nullopt},  // cut in the middle of a letter
  };
  for (const auto& c : cases)
    EXPECT_EQ(NetClient::_decode(c.bytes, c.contentType), c.text) << c.contentType.data();

  Net net;  // and through a whole post
  FakeResponse r = FakeResponse::text(bengali, 200, "text/html");
  net.fs.on("get_x.php", r);
  const NetResult got = net.post("get_x.php");
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got.response->text, bengaliText);
}

TEST(NetCache, StoredOnlyWhenSuccessIsExactlyTrue) {
  const QString body = QStringLiteral(R"({"token":"abc","story_id":7})");
  // The key is the prefix, the endpoint and the hash of the body. It is written out here because a
  // change in how it is built would leave copies already on a device unfound.
  const QString key = QStringLiteral("netcache_get_story_details.php_902b159a");
  EXPECT_EQ(NetClient::_cacheKey("get_story_details.php", body), key);
  struct Case {
    QByteArray success;
    bool stored;
  };
  // A large answer is parsed on the worker: the same rule holds for it.
  const QByteArray pad = QByteArray(30'000, 'x') + QString(10'000, u'ক').toUtf8();
  for (const auto& c : QList<Case>{{"true", true},
                                   {"false", false},
                                   {"1", false},
                                   {"\"1\"", false},
                                   {"\"true\"", false},
                                   {"null", false}})
    for (const bool large : {false, true}) {
      SCOPED_TRACE((c.success + (large ? " large" : "")).toStdString());
      Net net;
      // The reply is put together as bytes so that the value of `success` appears exactly as in
      // the table; a JSON library might write it differently.
      const QByteArray reply = R"({"success":)" + c.success + R"(,"story":{"title":"দেবদাস"})" +
                               (large ? R"(,"pad":")" + pad + '"' : QByteArray()) + "}";
      net.fs.on("get_story_details.php", FakeResponse::json(reply));
      const NetResult got = net.post("get_story_details.php", body);
      ASSERT_TRUE(got.ok());
      // The worker's copy of the text is let go once the offline copy is written.
      EXPECT_FALSE(got.response->utf8);
      EXPECT_EQ(Prefs::netCache().getString(key).has_value(), c.stored);
      if (c.stored) {
        // What is kept is the text as received, not a rewritten form of the parsed value.
        EXPECT_EQ(*Prefs::netCache().getString(key), QString::fromUtf8(reply));
      }
      EXPECT_FALSE(Prefs::main().contains(key));  // never in the main prefs
    }
  {
    Net net;  // not one of the thirteen
    net.fs.on("get_profile_summary.php", okJson());
    net.post("get_profile_summary.php", body);
    EXPECT_TRUE(Prefs::netCache().keys().isEmpty());
  }
}

TEST(NetCache, OlderCopySurvivesAFailureAndServesWhenTheNetworkIsDown) {
  Net net;
  const QString body = QStringLiteral(R"({"token":"abc","story_id":7})");
  const QString key = NetClient::_cacheKey("get_story_details.php", body);
  // The first request gets the good answer and the second the refusal. The refusal must reach its
  // caller without replacing the copy that the first one stored.
  net.fs.on("get_story_details.php", {okJson(R"({"success":true,"v":1})"), okJson(R"({"success":false})")});
  net.post("get_story_details.php", body);
  const NetResult refused = net.post("get_story_details.php", body);
  ASSERT_TRUE(refused.ok());
  EXPECT_EQ(refused.response->text, QStringLiteral(R"({"success":false})"));  // the live answer
  EXPECT_EQ(Prefs::netCache().getString(key), QStringLiteral(R"({"success":true,"v":1})"));

  // Across a restart the copy is still there; with the network down it answers as a 200.
  Prefs::useFolder(net.iso.folder());
  net.networkDown();
  // Emptied so that the hint checked below must come from the failed attempts of this request.
  netErrorHint.clear();
  const qint64 start = Clock::nowMs();
  const NetResult offline = net.post("get_story_details.php", body);
  ASSERT_TRUE(offline.ok());
  EXPECT_EQ(Clock::nowMs() - start, 700);  // two attempts, one pause
  EXPECT_EQ(offline.response->status, 200);
  EXPECT_EQ(offline.response->text, QStringLiteral(R"({"success":true,"v":1})"));
  // No response exists to take headers from, so the client supplies a content type for the copy;
  // callers can treat it like a live answer.
  EXPECT_EQ(offline.response->header("Content-Type"), "application/json; charset=utf-8");
  EXPECT_TRUE(netErrorHint.startsWith(QStringLiteral(" [কারণ: ")));  // the real reason is kept

  // Another token is another entry: nothing to serve.
  EXPECT_FALSE(net.post("get_story_details.php", QStringLiteral(R"({"token":"abd","story_id":7})")).ok());

  // A cache that cannot be written does not disturb the request.
  Net again;
  Prefs::netCache().setFailWrites(true);
  again.fs.on("get_top_stories.php", okJson());
  EXPECT_TRUE(again.post("get_top_stories.php").ok());
  // The store is shared by the whole process, so writing has to work again for the tests that
  // follow.
  Prefs::netCache().setFailWrites(false);
}

// A large body is parsed on the worker while the event loop goes on, and counts as on its way
// meanwhile; a small one that comes while it is out queues behind it, so that the two reach their
// callers in the order they came. Not JSON parses to nothing either way.
TEST(NetParse, ALargeBodyIsParsedAwayFromTheEventLoopAndAnswersKeepTheirOrder) {
  const QString big =
      QStringLiteral(R"({"success":true,"pad":")") + QString(60'000, u'ক') + QStringLiteral("\"}");
  NetResponse small;
  small.text = QStringLiteral(R"({"success":false})");
  // Copied before any parsing, so the two small bodies start equal and differ only in whether
  // something is already queued.
  NetResponse inlineFirst = small;
  {
    // Alone, a small body is parsed at once.
    auto done = NetClient::_parse(inlineFirst);
    // The task is not awaited, so the value can be there only if parsing ended before the first
    // suspension. `parsed` has two levels: the outer one says that parsing took place, the inner
    // one holds the value or is empty for text that is not JSON.
    ASSERT_TRUE(inlineFirst.parsed);
    EXPECT_EQ(**inlineFirst.parsed, Json({{"success", false}}));
  }
  NetResponse large;
  large.text = big;
  NetResponse broken;
  // Forty thousand open brackets are long enough for the worker and never closed, so they test the
  // failure path there.
  broken.text = QString(40'000, u'[');
  QStringList order;
  // Taken as a baseline, because the check concerns the three bodies added below and not what was
  // running before.
  const int before = NetClient::_sendsInFlight();
  // The coroutine uses the response and the lambda's captures by reference, so both must live
  // until it has finished. The name is taken by value and therefore kept in the coroutine itself.
  auto note = [&order](NetResponse& r, QString name) -> QCoro::Task<> {
    co_await NetClient::_parse(r);
    order << name;
  };
  auto a = note(large, QStringLiteral("large"));
  auto b = note(small, QStringLiteral("small"));
  auto c = note(broken, QStringLiteral("broken"));
  EXPECT_TRUE(order.isEmpty());  // none finished within the turn that started them
  // The small body counts too: it waits behind the large one instead of being parsed at once, as
  // it was when alone.
  EXPECT_EQ(NetClient::_sendsInFlight(), before + 3);
  // The worker runs in real time, which the test's virtual clock does not move, so the wait has to
  // be a real one.
  ASSERT_TRUE(testsupport::waitRealTime([&]() { return order.size() == 3; }));
  EXPECT_EQ(order, QStringList({"large", "small", "broken"}));
  EXPECT_EQ(NetClient::_sendsInFlight(), before);
  EXPECT_EQ(asText(json::at(**large.parsed, "pad")).size(), 60'000);
  // The worker's UTF-8 of a body is what the offline copy stores; one parsed at once has none.
  ASSERT_TRUE(large.utf8);
  EXPECT_EQ(*large.utf8, big.toStdString());
  EXPECT_FALSE(inlineFirst.utf8);
  EXPECT_EQ(**small.parsed, Json({{"success", false}}));
  // Parsing did take place, so the outer level is set; the inner one is empty because the text is
  // not JSON.
  ASSERT_TRUE(broken.parsed);
  EXPECT_FALSE(*broken.parsed);
}

// Starts from 811c9dc5 and, per UTF-16 unit, applies xor and then multiplies by 01000193, keeping
// 32 bits. For ক, unit 0995: 811c9dc5 xor 0995 is 811c9450, and the product ends in 8ffd79f0.
TEST(NetCache, HashIsFnv1aOverUtf16Units) {
  EXPECT_EQ(NetClient::_hash(""), "811c9dc5");
  EXPECT_EQ(NetClient::_hash(QStringLiteral("ক")), "8ffd79f0");  // one unit, not three bytes
  EXPECT_EQ(NetClient::_hash(QStringLiteral("কখ")), "11f7f092");
  // Fixed values: the key is the same on every run; no leading zeros.
  EXPECT_EQ(NetClient::_hash(QStringLiteral(R"({"token":"abc","story_id":7})")), "902b159a");
  // Seven digits, since the leading zero is not written. Padding it to eight would change the key
  // and lose the stored copy.
  EXPECT_EQ(NetClient::_hash(QStringLiteral(R"({"token":"abd","story_id":7})")), "b666871");
}

namespace {
// Installs itself as the global expiry handler and counts the starts. The handler points back to
// this object, so it must stay in place while requests run. It does not clear the running flag,
// which lets tests look at the flag afterwards.
struct ExpiryCounter {
  int calls = 0;
  ExpiryCounter() {
    onSessionExpired = [this]() -> QCoro::Task<> {
      ++calls;
      co_return;
    };
  }
};
}  // namespace

TEST(NetExpiry, HandlerStartsOnlyForATokenRequestThatShowsAnExpiry) {
  // Some endpoints report an expired session under status 200, so the message has to be recognised
  // as well. The large case below cuts off the closing brace with chopped(1), adds a pad and
  // closes the object again, which sends the same message through the worker.
  const QByteArray expiredMsg =
      QStringLiteral(R"({"success":false,"message":"আপনার সেশনের মেয়াদ শেষ"})").toUtf8();
  struct Case {
    const char* name;
    QString endpoint;
    QString body;
    FakeResponse response;
    int calls;
  };
  // An expiry needs a token that is a non-empty string, an endpoint that is not exempt, and either
  // a 401 with JSON or the expiry message. A 403 is a refusal and not an expiry, and a 401 with
  // HTML may come from a page in between, so neither signs the user out.
  const QList<Case> cases = {
      {"401 with a token", "get_my_lists.php", R"({"token":"t"})", status(401), 1},
      {"403 with a token", "get_my_lists.php", R"({"token":"t"})", status(403), 0},
      {"login.php is exempt", "login.php", R"({"token":"t"})", status(401), 0},
      {"register.php is exempt", "register.php", R"({"token":"t"})", status(401), 0},
      {"google_login.php is exempt", "google_login.php", R"({"token":"t"})", status(401), 0},
      {"forgot_password.php is exempt", "forgot_password.php", R"({"token":"t"})", status(401), 0},
      {"reset_password.php is exempt", "reset_password.php", R"({"token":"t"})", status(401), 0},
      {"no token", "get_my_lists.php", R"({"story_id":1})", status(401), 0},
      {"empty token", "get_my_lists.php", R"({"token":""})", status(401), 0},
      {"null token", "get_my_lists.php", R"({"token":null})", status(401), 0},
      {"200 with the expiry message", "toggle_follow.php", R"({"token":"t"})", FakeResponse::json(expiredMsg),
       1},
      {"a large 200 with the expiry message", "toggle_follow.php", R"({"token":"t"})",
       FakeResponse::json(expiredMsg.chopped(1) + R"(,"pad":")" + QByteArray(40'000, 'x') + "\"}"), 1},
      {"401 HTML on a read", "get_my_lists.php", R"({"token":"t"})", status(401, false), 0},
      {"401 HTML on a write", "toggle_follow.php", R"({"token":"t"})", status(401, false), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Net net;
    ExpiryCounter counter;
    net.fs.on(c.endpoint, c.response);
    const NetResult r = net.post(c.endpoint, c.body);
    ASSERT_TRUE(r.ok());  // the response still goes back
    EXPECT_EQ(counter.calls, c.calls);
    // The client raises the flag when it starts the handler, and this handler leaves it up, so it
    // must be true exactly in the cases that counted a call.
    EXPECT_EQ(sessionExpiryRunning, c.calls > 0);
  }
  {
    Net net;  // the guard keeps a running handler from starting again
    ExpiryCounter counter;
    // Raised by hand to stand for a handler that is still at work; the 401 below must then pass
    // without a second start.
    sessionExpiryRunning = true;
    net.fs.on("get_my_lists.php", status(401));
    net.post("get_my_lists.php", R"({"token":"t"})");
    EXPECT_EQ(counter.calls, 0);
  }
}

// Two requests are on their way together and both get a 401. The first to arrive raises the flag
// and the second finds it up. What the handler throws must not reach either caller.
TEST(NetExpiry, ConcurrentExpiriesStartTheHandlerOnceAndAThrowingHandlerIsHarmless) {
  Net net;
  int calls = 0;
  onSessionExpired = [&calls]() -> QCoro::Task<> {
    ++calls;
    // The pause puts the exception after a suspension, when the code that started the handler has
    // already gone on.
    co_await Clock::delay(10);
    throw std::runtime_error("handler failed");
  };
  net.fs.on("get_my_lists.php", status(401));
  auto a = std::make_shared<testsupport::Box<NetResult>>();
  // Started without waiting, so that it overlaps with the request below.
  testsupport::storeInto<NetResult>(
      NetClient::post(NetClient::apiUrl("get_my_lists.php"), R"({"token":"t"})", NetClient::jsonHeaders()),
      a);
  const auto b = nettest::run(
      NetClient::post(NetClient::apiUrl("get_my_lists.php"), R"({"token":"t"})", NetClient::jsonHeaders()));
  // Polls on the test's clock until the first request is done. The box comes in as a parameter
  // because a coroutine keeps its parameters, whereas captures would live in the lambda object.
  nettest::run([](std::shared_ptr<testsupport::Box<NetResult>> box) -> QCoro::Task<bool> {
    while (!box->done) co_await Clock::delay(10);
    co_return true;
  }(a));
  ASSERT_TRUE(a->done && b);
  EXPECT_EQ(a->value->response->status, 401);
  EXPECT_EQ(b->response->status, 401);
  EXPECT_EQ(calls, 1);
  // Moves past the handler's pause of 10 ms, so the exception is thrown while the test is still
  // there to notice its effect.
  Clock::advance(50);
  EXPECT_TRUE(sessionExpiryRunning);  // only the handler clears it
}

// The replies are built straight from responses, without a request, so the global hint has to be
// set by hand and is cleared again at the end.
TEST(NetReply, EnvelopeReadsSuccessExactlyAndFailsOnNonObjects) {
  struct Case {
    QByteArray body;
    bool success;
    QString message;
  };
  netErrorHint = QStringLiteral(" [কারণ: x]");
  const QString offline = QStringLiteral("সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন। [কারণ: x]");
  const QList<Case> cases = {
      {R"({"success":true,"message":"ঠিক আছে"})", true, QStringLiteral("ঠিক আছে")},
      {R"({"success":1,"message":"m"})", false, "m"},
      {R"({"success":"true"})", false, ""},
      {R"([{"success":true}])", false, offline},
      {R"("text")", false, offline},
      {"<html>", false, offline},
  };
  for (const auto& c : cases) {
    NetResponse resp;
    // An error status on all cases shows that it does not decide: an object with success true
    // still succeeds under a 500.
    resp.status = 500;
    resp.text = QString::fromUtf8(c.body);
    const ApiReply r = ApiReply::fromResult(NetResult{resp, {}});
    EXPECT_EQ(r.success(), c.success) << c.body.data();
    EXPECT_EQ(r.message(), c.message) << c.body.data();
  }
  // A result without a response gives the same offline message as an unusable body. The reply for
  // a non-object made on purpose has a message of its own and no hint.
  EXPECT_EQ(ApiReply::fromResult(NetResult{}).message(), offline);
  EXPECT_EQ(ApiReply::notAnObject().message(), QStringLiteral("সার্ভার থেকে সঠিক উত্তর আসেনি।"));

  // The fields are read with different strictness: has_more must be exactly true, so 1 is not
  // enough, while total accepts the string "12" as a number. A missing list reads as empty, so
  // callers can loop over it without a check.
  const PagedReply page(
      ApiReply(*json::parse(R"({"success":true,"stories":[1,2],"has_more":1,"total":"12"})")));
  EXPECT_FALSE(page.hasMore());  // only exactly true
  EXPECT_EQ(page.total(), 12);
  EXPECT_EQ(page.items("stories").size(), 2u);
  EXPECT_TRUE(page.items("authors").empty());
  netErrorHint.clear();
}

// A test (or a tool) that points the client elsewhere while a send is on its way: the send still
// gets its answer from where it went, and the next one goes to the new place.
TEST(NetTransport, ASendOnItsWayWhenTheTransportChangesStillGetsItsAnswer) {
  Net net;
  FakeResponse slow = okJson(R"({"success":true,"where":"first"})");
  // The delay keeps the answer open long enough for the transport to be changed while the request
  // is waiting.
  slow.delayMs = 150;
  net.fs.on(QStringLiteral("save_line.php"), slow);
  auto box = std::make_shared<testsupport::Box<NetResult>>();
  testsupport::storeInto<NetResult>(NetClient::post(NetClient::apiUrl(QStringLiteral("save_line.php")),
                                                    QStringLiteral("{}"), NetClient::jsonHeaders()),
                                    box);
  // The request must have arrived at the first service before the change; otherwise it might be
  // sent to the second one and the test would prove nothing.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return net.fs.count(QStringLiteral("save_line.php")) == 1; }, 1,
                                     5'000, 0));
  FakeService other;
  other.on(QStringLiteral("save_line.php"), okJson(R"({"success":true,"where":"second"})"));
  // The base address stays the same and only the place that connections go to changes, so the two
  // services can be told apart by their answers alone.
  NetClient::setTransportForTests(nettest::kBase, QStringLiteral("127.0.0.1:%1").arg(other.port()));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return box->done; }, 1, 5'000, 0));
  ASSERT_TRUE(box->value && box->value->ok());
  EXPECT_TRUE(box->value->response->text.contains(QStringLiteral("first")));
  EXPECT_EQ(NetClient::_sendsInFlight(), 0);
  const NetResult next = net.post(QStringLiteral("save_line.php"));
  ASSERT_TRUE(next.ok());
  EXPECT_TRUE(next.response->text.contains(QStringLiteral("second")));
  // Still one: the second request did not reach the old service, and the first was not sent again
  // after the change.
  EXPECT_EQ(net.fs.count(QStringLiteral("save_line.php")), 1);
}

// A test that waits for its sends while virtual time stands still: a send the service never
// answers ends at its deadline on the test's clock instead of holding the wait to its ceiling.
TEST(NetTestWaits, WaitingForRepliesLetsAnUnansweredSendReachItsDeadline) {
  Net net;
  // On a real clock the wait below would last for the whole time limit, so a virtual one is
  // required.
  ASSERT_TRUE(Clock::isVirtual());
  FakeResponse never = okJson(R"({"success":true})");
  // Ten minutes lie far beyond the client's time limit, so the deadline must come first.
  never.delayMs = 600'000;
  net.fs.on(QStringLiteral("buy_x.php"), never);
  auto box = std::make_shared<testsupport::Box<NetResult>>();
  testsupport::storeInto<NetResult>(NetClient::post(NetClient::apiUrl(QStringLiteral("buy_x.php")),
                                                    QStringLiteral("{}"), NetClient::jsonHeaders()),
                                    box);
  ASSERT_TRUE(
      testsupport::pumpUntil([&]() { return net.fs.count(QStringLiteral("buy_x.php")) == 1; }, 1, 5'000, 0));
  // Read after the request has arrived, when part of its time limit may already be used up. The
  // last check therefore allows 1,000 ms less than the full limit.
  const qint64 start = Clock::nowMs();
  EXPECT_TRUE(testsupport::waitForReplies());
  EXPECT_TRUE(box->done);
  ASSERT_TRUE(box->value);
  // The endpoint is a write, so one timeout ends it; a read would go on with pauses and further
  // sends.
  EXPECT_EQ(box->value->error.kind, NetError::Kind::Timeout);
  EXPECT_GE(Clock::nowMs() - start, NetClient::kDefaultTimeoutMs - 1'000);
}
