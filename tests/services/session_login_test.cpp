// Sign-in, the stored session and its restore and clearing.
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QSslSocket>
#include <gtest/gtest.h>

#include "core/prefs.h"
#include "core/secret_store.h"
#include "net_test_support.h"
#include "services/api_service.h"
#include "services/google_auth_service.h"

using nettest::Net;

namespace {

// The id is text here, yet the session has to give it back as the number 5. The nested badge shows
// that values with a structure of their own survive storing too.
const QByteArray kUser =
    R"({"id":"5","name":"রহিমা খাতুন","email":"r@x.test","role":"writer","profile_picture_url":"",)"
    R"("saved_author_name":"রহিমা","badge":{"level":3}})";

// Both arguments are pasted in as raw JSON, so a text token must bring its own quotes. Passing 42
// makes the token a number and passing two quotes makes it an empty text, which is how the failure
// cases below are built.
QByteArray okReply(const QByteArray& token = R"("tok-1")", const QByteArray& user = kUser) {
  return R"({"success":true,"message":"লগইন সফল","token":)" + token + R"(,"user":)" + user + "}";
}

// Two kinds of nothing become one: the outer optional is empty when the run gave no result, the
// inner one when no token is stored. Both come out as nullopt.
std::optional<QString> storedToken() {
  return nettest::run(SecretStore::read(kAuthTokenKey)).value_or(std::nullopt);
}

ApiReply loginSessionLogin(const std::function<bool()>& held = {}) {
  return nettest::run(ApiService::login(QStringLiteral("r@x.test"), QStringLiteral("পাসওয়ার্ড-১")), held)
      .value_or(ApiReply());
}

// Whether any file under the folder holds the text.
bool anyFileHolds(const QString& folder, const QByteArray& text) {
  // Compares raw bytes whatever the file's format, so it finds a verbatim copy of the text but not
  // an encoded one. Files that cannot be opened are passed over.
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile f(it.next());
    if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text)) return true;
  }
  return false;
}

}  // namespace

TEST(SessionLogin, CorrectCredentialsStoreTheWholeSession) {
  Net net;
  net.fs.on("login.php", FakeResponse::json(okReply()));
  const ApiReply r = loginSessionLogin();
  EXPECT_TRUE(r.success());
  EXPECT_EQ(r.data, *json::parse(okReply()));  // the service's reply itself

  ASSERT_EQ(net.fs.count("login.php"), 1);
  const auto body = json::parse(net.fs.requests().first().body);
  ASSERT_TRUE(body && body->is_object());
  // Parsed values are compared, so the order of the keys does not matter, while an additional or
  // missing key fails.
  EXPECT_EQ(*body, *json::parse(R"({"email":"r@x.test","password":"পাসওয়ার্ড-১"})"));  // exactly these keys

  ASSERT_TRUE(isSignedIn());
  EXPECT_EQ(*sessionToken, QStringLiteral("tok-1"));
  EXPECT_EQ(sessionUser->data, *json::parse(kUser));  // every key, also those nobody reads
  EXPECT_EQ(sessionUser->id(), 5);
  EXPECT_EQ(sessionUser->role(), QStringLiteral("writer"));
  // The session is split between two stores: the token goes to the secret store and the user
  // record to the prefs.
  EXPECT_EQ(storedToken(), QStringLiteral("tok-1"));
  // Both sides are parsed, so spacing and key order in the stored text may differ from the reply.
  EXPECT_EQ(json::parse(Prefs::main().getString(kAuthUserKey).value_or("").toUtf8()), json::parse(kUser));
  EXPECT_FALSE(Prefs::main().contains(kAuthTokenKey));
  // The prefs check above covers one key only; this one catches a token written to another key or
  // file in the test's folder.
  EXPECT_FALSE(anyFileHolds(net.iso.folder(), "tok-1"));
}

// Each row fixes three things about a failed sign-in: the message shown, the number of requests
// that reached the fake server and the time spent on pauses and waiting. No row may leave any part
// of a session behind.
TEST(SessionLogin, MessageForEachWayOfFailing) {
  // This text breaks off where the reason begins, because the network case is compared by its
  // start only.
  const QString conn = QStringLiteral(
      "ইন্টারনেট সংযোগ নেই বা খুব দুর্বল। ওয়াই-ফাই/মোবাইল ডেটা ঠিক আছে কিনা দেখে আবার চেষ্টা করুন। [কারণ: ");
  const QString other = QStringLiteral("লগইন করা যাচ্ছে না। কিছুক্ষণ পর আবার চেষ্টা করুন। [কারণ: ");
  const QString tokenBad = other + QStringLiteral("InvalidReply: token is not a non-empty text]");
  struct Case {
    const char* name;
    QList<FakeResponse> script;
    bool down;
    bool held;
    QString message;  // exact, or the start when `prefix`
    bool prefix;
    // Requests the fake server counted, not tries made: with the network down the tries still cost
    // their pauses, but the count stays 0.
    int sends;
    // Milliseconds on Clock, compared exactly, unlike the real-time test further down, which
    // allows a second of slack.
    qint64 elapsed;
  };
  // Four sends have three pauses between them, growing by 700 ms each: 4200 ms in all.
  const qint64 fourSends = 700 + 1400 + 2100;
  // Two sign-in attempts of four sends make 8 requests and 2 * 4200 + 2000 = 10400 ms. A time-out
  // adds 30 s for each send, so 2 * (120000 + 4200) + 2000 = 250400 ms. A redirect loop costs four
  // requests per send, hence 32. A reply that parses but lacks a usable token or user is not sent
  // again within an attempt, which leaves 2 requests and the 2000 ms between the attempts; JSON
  // that is not an object is asked for again without any pause.
  const QList<Case> cases = {
      {"firewall page",
       {FakeResponse::text("<html>Access denied</html>", 403)},
       false,
       false,
       QStringLiteral("সার্ভারের ফায়ারওয়াল অ্যাপের অনুরোধ আটকে দিচ্ছে বা সার্ভার ব্যস্ত। কিছুক্ষণ পর আবার চেষ্টা করুন। "
                      "[কোড: 403]"),
       false,
       8,
       2 * fourSends + 2000},
      {"JSON that is not an object",
       {FakeResponse::json("[1,2]")},
       false,
       false,
       QStringLiteral("সার্ভার থেকে অপ্রত্যাশিত উত্তর এসেছে। [কোড: 200]"),
       false,
       2,
       0},
      {"success without token",
       {FakeResponse::json(R"({"success":true,"user":{}})")},
       false,
       false,
       tokenBad,
       false,
       2,
       2000},
      {"empty token", {FakeResponse::json(okReply(R"("")"))}, false, false, tokenBad, false, 2, 2000},
      {"token not text", {FakeResponse::json(okReply("42"))}, false, false, tokenBad, false, 2, 2000},
      {"user not an object",
       {FakeResponse::json(okReply(R"("t")", "[]"))},
       false,
       false,
       other + QStringLiteral("InvalidReply: user is not an object]"),
       false,
       2,
       2000},
      {"network down", {}, true, false, conn, true, 0, 2 * fourSends + 2000},
      {"time-out",
       {nettest::stall()},
       false,
       true,
       QStringLiteral(
           "সার্ভার সাড়া দিতে দেরি করছে। নেট দুর্বল হতে পারে — কিছুক্ষণ পর আবার চেষ্টা করুন। [কারণ: timeout]"),
       false,
       8,
       2 * (4 * 30'000 + fourSends) + 2000},
      {"body not valid in its charset",
       {FakeResponse::json("{\"m\":\"\xff\"}")},
       false,
       false,
       QStringLiteral("সার্ভার এখন ব্যস্ত। কিছুক্ষণ পর আবার চেষ্টা করুন। [কারণ: FormatError]"),
       false,
       8,
       2 * fourSends + 2000},
      {"redirect loop",
       {nettest::redirect("/api/login.php")},
       false,
       false,
       QStringLiteral("সার্ভার সংযোগ মাঝপথে কেটে দিচ্ছে (সম্ভবত হোস্টিং ফায়ারওয়াল)। আবার চেষ্টা করুন। "
                      "[কারণ: অনেকবার redirect হচ্ছে]"),
       false,
       32,
       2 * fourSends + 2000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new Net for each row lets the request count start at 0 and keeps one row's session out of
    // the next.
    Net net;
    if (c.down) net.networkDown();
    // The network-down row has no script, so nothing is registered for it.
    if (!c.script.isEmpty()) net.fs.on("login.php", c.script);
    const qint64 start = Clock::nowMs();
    const ApiReply r = loginSessionLogin(c.held ? net.allHeld() : std::function<bool()>{});
    EXPECT_FALSE(r.success());
    if (c.prefix) {
      EXPECT_TRUE(r.message().startsWith(c.message)) << r.message().toStdString();
      EXPECT_TRUE(r.message().endsWith(u']'));
      // The message must also end in a bracket, so 71 leaves at most 70 characters for the reason
      // itself.
      EXPECT_LE(r.message().size(), c.message.size() + 71);
    } else {
      EXPECT_EQ(r.message(), c.message);
    }
    EXPECT_EQ(net.fs.count("login.php"), c.sends);
    EXPECT_EQ(Clock::nowMs() - start, c.elapsed);
    // Memory, the secret store and the prefs are checked separately, because a session half stored
    // would come up again at the next start.
    EXPECT_FALSE(sessionToken || sessionUser);
    EXPECT_FALSE(storedToken());
    EXPECT_FALSE(Prefs::main().contains(kAuthUserKey));
  }
}

TEST(SessionLogin, RefusalComesBackAsTheServiceSentIt) {
  Net net;
  const QByteArray refusal = QStringLiteral(R"({"success":false,"message":"পাসওয়ার্ড ভুল","code":7})").toUtf8();
  net.fs.on("login.php", FakeResponse::json(refusal, 401));
  const ApiReply r = loginSessionLogin();
  // The whole object is compared, so the service's own message and its extra code field must both
  // get through unchanged.
  EXPECT_EQ(r.data, *json::parse(refusal));
  // A readable refusal is a final answer. It is not repeated, unlike the unusable replies in the
  // table above.
  EXPECT_EQ(net.fs.count("login.php"), 1);
  EXPECT_FALSE(sessionToken || sessionUser);
  EXPECT_FALSE(storedToken());
}

TEST(SessionLogin, TlsHandshakeFailureIsRetriedAndNamed) {
  // Without TLS support the client could not begin a handshake, and the connection counts below
  // would mean nothing.
  if (!QSslSocket::supportsSsl()) GTEST_SKIP() << "no TLS backend";
  Net net;
  // Speaks plain text where TLS is expected.
  QTcpServer garbage;
  // Port 0 lets the system pick a free port, which serverPort() then reports for the address
  // below.
  ASSERT_TRUE(garbage.listen(QHostAddress::LocalHost, 0));
  int connections = 0;
  QObject::connect(&garbage, &QTcpServer::newConnection, &garbage, [&]() {
    // One signal can stand for several waiting connections, so the loop takes them until none is
    // left; counting signals instead could come out too low.
    while (QTcpSocket* s = garbage.nextPendingConnection()) {
      ++connections;
      s->write("HTTP/1.1 400 Not TLS\r\n\r\n");
      // Qt closes the socket only after the pending bytes are written, so the client does receive
      // the plain text.
      s->disconnectFromHost();
    }
  });
  NetClient::setTransportForTests(QStringLiteral("https://127.0.0.1:%1/api/").arg(garbage.serverPort()));
  const ApiReply r = loginSessionLogin();
  EXPECT_TRUE(r.message().startsWith(
      QStringLiteral("নিরাপদ (https) সংযোগ তৈরি হচ্ছে না। ফোনের তারিখ-সময় \"অটোমেটিক\" আছে")))
      << r.message().toStdString();
  // The shared hint holds the reason of the latest failure and brings its own leading space and
  // bracket, so it can be appended to the message as it is.
  EXPECT_TRUE(r.message().endsWith(netErrorHint));
  EXPECT_TRUE(netErrorHint.startsWith(QStringLiteral(" [SSL/HTTPS: ")));
  // Two sign-in attempts of four sends each.
  EXPECT_EQ(connections, 8);

  // A write is tried again too: the request never reached the service.
  connections = 0;
  const NetResult w =
      *nettest::run(NetClient::post(NetClient::apiUrl("buy.php"), "{}", NetClient::jsonHeaders()));
  // This call goes to NetClient directly, without the sign-in's own repeat around it, and stops
  // after three sends.
  EXPECT_EQ(w.error.kind, NetError::Kind::TlsHandshake);
  EXPECT_EQ(connections, 3);
}

TEST(SessionLogin, FailingSaveRollsBackToTheEarlierSession) {
  for (bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "with an earlier session" : "as a guest");
    Net net;
    if (earlier) {
      // This fills only the stores. The two lines after it set the session in memory by hand, so
      // that both places hold the earlier session before the failing sign-in.
      ASSERT_TRUE(nettest::run(ApiService::_saveSession("old", *json::parse(R"({"id":1})"))).value_or(false));
      sessionToken = QStringLiteral("old");
      sessionUser = SessionUser(*json::parse(R"({"id":1})"));
    }
    // Only the prefs refuse to write; the secret store goes on working. The token can therefore be
    // saved while the user record is not, and that half has to be undone.
    Prefs::main().setFailWrites(true);
    net.fs.on("login.php", FakeResponse::json(okReply()));
    const ApiReply r = loginSessionLogin();
    Prefs::main().setFailWrites(false);
    EXPECT_FALSE(r.success());
    EXPECT_EQ(r.message(),
              QStringLiteral("লগইন করা যাচ্ছে না। কিছুক্ষণ পর আবার চেষ্টা করুন। [কারণ: StorageError: the "
                             "session could not be stored]"));
    EXPECT_EQ(net.fs.count("login.php"), 2);  // the attempt is repeated once
    if (earlier) {
      EXPECT_EQ(sessionToken, QStringLiteral("old"));
      EXPECT_EQ(sessionUser->id(), 1);
      // The secret store was able to take "tok-1" during the failed sign-in, so reading "old"
      // shows that the earlier token is in place again.
      EXPECT_EQ(storedToken(), QStringLiteral("old"));
      EXPECT_EQ(Prefs::main().getString(kAuthUserKey), QStringLiteral(R"({"id":1})"));
    } else {
      // With no earlier session, rolling back means ending with nothing at all, in memory as well
      // as in both stores.
      EXPECT_FALSE(sessionToken || sessionUser);
      EXPECT_FALSE(storedToken());
      EXPECT_FALSE(Prefs::main().contains(kAuthUserKey));
    }
  }
}

TEST(SessionLogin, WithoutAProtectedStoreTheTokenLivesForTheRunOnly) {
  Net net;
  auto backend = std::make_shared<MemorySecretBackend>();
  // Set before the sign-in, so the token's write is what meets the failing store.
  backend->failing = true;
  SecretStore::setBackend(backend);
  net.fs.on("login.php", FakeResponse::json(okReply()));
  EXPECT_TRUE(loginSessionLogin().success());
  EXPECT_TRUE(isSignedIn());
  EXPECT_EQ(storedToken(), QStringLiteral("tok-1"));  // from memory
  EXPECT_FALSE(anyFileHolds(net.iso.folder(), "tok-1"));
  EXPECT_TRUE(sessionForThisRunOnly);  // the sign-in page tells the user so
  // Clearing has to reset the flag too, or the next sign-in would start with a notice that no
  // longer applies.
  nettest::run(ApiService::clearSession());
  EXPECT_FALSE(sessionForThisRunOnly);

  // With a working store the session outlives the run, and nobody is told otherwise.
  SecretStore::setBackend(std::make_shared<MemorySecretBackend>());
  EXPECT_TRUE(loginSessionLogin().success());
  EXPECT_FALSE(sessionForThisRunOnly);
}

// In real time: a refused connection fails at once, so the answer comes after the pauses alone,
// two sign-in attempts of four sends each (4.2 s of pauses apiece) and 2 s between them.
TEST(SessionLogin, ARefusedConnectionAnswersAfterThePausesAlone) {
  // No fake server here: the request goes to a closed port on this machine, and real time passes.
  testsupport::Isolation iso(false);
  NetClient::setTransportForTests(QStringLiteral("http://127.0.0.1:%1/api/").arg(nettest::closedPort()));
  QElapsedTimer clock;
  clock.start();
  const auto reply =
      testsupport::run(ApiService::login(QStringLiteral("r@x.test"), QStringLiteral("x")), 60'000, 30'000);
  const qint64 elapsed = clock.elapsed();
  // Done before the assertion, because a failing ASSERT leaves the test at once and would hand
  // this address on to later tests.
  NetClient::resetTransportForTests();
  ASSERT_TRUE(reply);
  EXPECT_TRUE(reply->message().endsWith(QStringLiteral("[কারণ: Connection refused]")))
      << reply->message().toStdString();
  // That is 10400 ms at least and less than 11400 ms; a wait for a time-out on even one send would
  // go over it.
  EXPECT_GE(elapsed, 2 * 4200 + 2000);
  EXPECT_LT(elapsed, 2 * 4200 + 2000 + 1000);
}

TEST(SessionRestore, TryAutoLoginByWhatIsStored) {
  struct Case {
    const char* name;
    std::optional<QString> secret;
    std::optional<Json> plainPref;  // an "auth_token" left in the prefs by an earlier version
    // Kept as Json and not as text, so that a row can store a bare number where a text record is
    // expected.
    std::optional<Json> user;
    bool restored;
  };
  const QString userText = QStringLiteral(R"({"id":3,"role":"admin","extra":[1]})");
  // A start restores the session only when there is a token and the user record is text that
  // parses to an object. The other rows break one of these conditions each.
  const QList<Case> cases = {
      {"both stored", "tok", std::nullopt, json::of(userText), true},
      {"token without user", "tok", std::nullopt, std::nullopt, false},
      {"user without token", std::nullopt, std::nullopt, json::of(userText), false},
      {"plain token moves into the protected store", std::nullopt, json::of("plain"), json::of(userText),
       true},
      {"user record not JSON", "tok", std::nullopt, json::of("{broken"), false},
      {"user record a list", "tok", std::nullopt, json::of("[1]"), false},
      {"user record not text", "tok", std::nullopt, Json(5), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Net net;
    auto backend = std::make_shared<MemorySecretBackend>();
    // The value is put straight into the backend's map, so the test does not depend on
    // SecretStore's own writing.
    if (c.secret) backend->values[kAuthTokenKey] = *c.secret;
    SecretStore::setBackend(backend);
    if (c.plainPref) Prefs::main().set(kAuthTokenKey, *c.plainPref);
    if (c.user) Prefs::main().set(kAuthUserKey, *c.user);

    // The run yields an optional, so one without a result equals neither true nor false and fails
    // in every row.
    EXPECT_EQ(nettest::run(ApiService::tryAutoLogin()), c.restored);
    EXPECT_EQ(isSignedIn(), c.restored);
    EXPECT_EQ(sessionToken.has_value(), c.restored);  // nothing half set
    // Restoring works from the stores alone, so it has to succeed without any network.
    EXPECT_EQ(net.sends(), 0);
    if (c.restored) {
      EXPECT_EQ(sessionUser->data, *json::parse(userText.toUtf8()));
      EXPECT_EQ(*sessionToken, c.secret.value_or("plain"));
    }
    if (c.plainPref) {
      // The move has two halves: the token must arrive in the secret store and leave the prefs,
      // since otherwise a plain copy would stay behind.
      EXPECT_EQ(backend->values[kAuthTokenKey], QStringLiteral("plain"));
      EXPECT_FALSE(Prefs::main().contains(kAuthTokenKey));
      // After a reload the key must still be gone, which shows that the removal reached the stored
      // prefs and not just the loaded copy.
      Prefs::main().reload();
      EXPECT_FALSE(Prefs::main().contains(kAuthTokenKey));
    }
  }
}

TEST(SessionClear, RemovesBothKeysKeepsTheCacheAndClearsMemoryEvenWhenStoresFail) {
  for (bool failing : {false, true}) {
    SCOPED_TRACE(failing ? "failing stores" : "working stores");
    Net net;
    auto backend = std::make_shared<MemorySecretBackend>();
    SecretStore::setBackend(backend);
    ASSERT_TRUE(nettest::run(ApiService::_saveSession("tok", *json::parse(kUser))).value_or(false));
    // Leaves a plain token in the prefs beside the protected one, so clearing has a second place
    // where a token may lie.
    Prefs::main().setString(kAuthTokenKey, "plain");
    ASSERT_TRUE(nettest::run(ApiService::tryAutoLogin()).value_or(false));
    Prefs::netCache().setString("netcache_get_feed.php_1", "{}");
    // Failures are switched on only after the session and the cache entry are in place, or there
    // would be nothing to clear.
    backend->failing = failing;
    Prefs::main().setFailWrites(failing);

    // The result reports whether the stores could be cleared. The session in memory must be gone
    // either way, as the next check demands.
    EXPECT_EQ(nettest::run(ApiService::clearSession()), !failing);
    EXPECT_FALSE(sessionToken || sessionUser);
    Prefs::main().setFailWrites(false);
    if (!failing) {
      EXPECT_TRUE(backend->values.empty());
      Prefs::main().reload();
      EXPECT_FALSE(Prefs::main().contains(kAuthUserKey));
      EXPECT_FALSE(Prefs::main().contains(kAuthTokenKey));
    }
    EXPECT_FALSE(storedToken());  // a failing store never hands the old token back this run
    // The response cache is kept apart from the session, and signing out must not empty it.
    EXPECT_TRUE(Prefs::netCache().contains("netcache_get_feed.php_1"));
  }
}

TEST(SessionGoogle, AnswersAtOnceWithoutARequest) {
  Net net;
  // The result goes into a box instead of through run, so the test can look directly after the
  // call has started whether the answer is already there.
  auto box = std::make_shared<testsupport::Box<ApiReply>>();
  testsupport::storeInto<ApiReply>(GoogleAuthService::signIn(), box);
  ASSERT_TRUE(box->done);
  EXPECT_FALSE(box->value->success());
  EXPECT_EQ(box->value->message(),
            QStringLiteral("কম্পিউটারে Google লগইন এখনো চালু নেই। ইমেইল ও পাসওয়ার্ড দিয়ে লগইন করুন।"));
  EXPECT_EQ(net.sends(), 0);
}

// A platform store that never answers (its service unreachable, the call left hanging): the start,
// which waits for the stored session, goes on as a guest after the limit, and what is stored later
// is kept in memory for the run.
TEST(SessionRestore, AStoreThatNeverAnswersCountsAsNoneAfterItsLimit) {
  // Its read hangs for a year of Clock time, while write and remove would answer Ok at once. A
  // write refused below is therefore SecretStore's own decision and not the backend's.
  struct SilentBackend : SecretBackend {
    QCoro::Task<ReadResult> read(QString) override {
      // The LL suffix is needed because a year is 31536000000 ms, which does not fit a 32-bit int.
      co_await Clock::delay(365LL * 24 * 3600 * 1000);
      co_return ReadResult{Status::Ok, QStringLiteral("late")};
    }
    QCoro::Task<Status> write(QString, QString) override { co_return Status::Ok; }
    QCoro::Task<Status> remove(QString) override { co_return Status::Ok; }
  };
  Net net;
  SecretStore::setBackend(std::make_shared<SilentBackend>());
  // A valid user record is in place, so the missing token is the only reason left for not
  // restoring the session.
  Prefs::main().setString(kAuthUserKey, QString::fromUtf8(kUser));
  const qint64 start = Clock::nowMs();
  EXPECT_EQ(nettest::run(ApiService::tryAutoLogin()), false);
  EXPECT_GE(Clock::nowMs() - start, SecretStore::kReadLimitMs);
  EXPECT_LT(Clock::nowMs() - start, SecretStore::kReadLimitMs + 1000);
  EXPECT_FALSE(sessionToken);
  // False says that the token did not reach the platform's store. The read after it still finds
  // "tok-9", which can only come from memory, since this backend would answer "late".
  EXPECT_EQ(nettest::run(SecretStore::write(kAuthTokenKey, QStringLiteral("tok-9"))), false);
  EXPECT_EQ(storedToken(), QStringLiteral("tok-9"));
  // Puts an answering backend back, so that the silent one does not stay set after this test.
  SecretStore::setBackend(std::make_shared<MemorySecretBackend>());
}
