// The audiobook service client: request bodies and failure replies, the published list's window
// and single flight, the chunked upload (chunking, retries and pauses on virtual time), the cover
// forms, and the Bengali number and time texts.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "net_test_support.h"
#include "core/bn_text.h"
#include "services/audiobook_api.h"

using nettest::Net;

namespace {

// The text the client puts first in the message of a reply it cannot use or a service it cannot
// reach. Tests compare against it directly, so it has to match the client's own wording character
// for character.
const QString kOfflineAudiobookApi = QStringLiteral("সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।");
// The size at which the upload tests expect a file to be cut into chunks; fileOf also uses it to
// make each chunk's bytes differ.
constexpr qint64 MiB = 1'048'576;

// AudiobookApi keeps its published list and refresh time in static state, so it is reset on both
// sides of a test. The base is built first and torn down last, so both resets run while the fake
// network still exists.
struct Fixture : Net {
  Fixture() { AudiobookApi::resetForTests(); }
  ~Fixture() { AudiobookApi::resetForTests(); }
};

// Runs a request to its end. A task that does not finish in time yields an object with
// "unfinished", which a test can tell apart from a real failure reply. `held` tells the runner
// when virtual time may move although a send is still on its way.
ApiReply call(QCoro::Task<ApiReply> task, const std::function<bool()>& held = {}) {
  return nettest::run(std::move(task), held).value_or(ApiReply(Json{{"unfinished", true}}));
}

// refreshIds returns nothing, so a small coroutine adds a true at its end. The result therefore
// means only that the call finished, not that the list was fetched: a failed refresh gives true as
// well. The flag is a parameter, not a capture, so that it is copied into the coroutine's own
// frame.
bool refresh(bool force = false) {
  return nettest::run([](bool f) -> QCoro::Task<bool> {
           co_await AudiobookApi::refreshIds(f);
           co_return true;
         }(force))
      .value_or(false);
}

// Writes a file of exactly `size` bytes and returns its path.
QString fileOf(const QTemporaryDir& dir, const QString& name, qint64 size) {
  const QString path = dir.filePath(name);
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  QByteArray bytes(size, Qt::Uninitialized);
  // k * 7 alone repeats at the same place in every MiB, because MiB is a multiple of 256. Adding k
  // / MiB shifts each chunk: byte 0 of the file is 0, byte 0 of the second MiB is 1. A chunk read
  // from the wrong offset therefore shows up in a comparison.
  for (qint64 k = 0; k < size; ++k) bytes[k] = char((k * 7 + k / MiB) & 0xFF);
  f.write(bytes);
  return path;
}

QByteArray fileBytes(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

// The names of a form's parts in order, "name" or "name/filename".
QStringList partNames(const FakeRequest& r) {
  QStringList out;
  // Group 1 is the name, group 2 the optional file name. The second group steps over backslash
  // escapes, so an escaped quote does not end the file name early, and the backslash stays in the
  // captured text.
  static const QRegularExpression re(
      QStringLiteral("name=\"([^\"]*)\"(?:; filename=\"((?:[^\"\\\\]|\\\\.)*)\")?"));
  for (const auto& p : nettest::multipartParts(r)) {
    const auto m = re.match(QString::fromUtf8(p.disposition));
    // A part without a file name, or with an empty one, is listed by its name alone.
    out << (m.captured(2).isEmpty() ? m.captured(1) : m.captured(1) + u'/' + m.captured(2));
  }
  return out;
}

// The closing quote belongs to the compared prefix, so asking for "id" cannot hit a longer name
// that begins the same way. The first match wins. A missing part gives the same empty bytes as an
// empty part, so only partNames proves that a part was there.
QByteArray partBody(const FakeRequest& r, const QString& name) {
  for (const auto& p : nettest::multipartParts(r))
    if (p.disposition.startsWith(("form-data; name=\"" + name + "\"").toUtf8())) return p.body;
  return {};
}

// `extra` is raw JSON members without braces: ok() is {"success":true}, and "id":91 makes it
// {"success":true,"id":91}.
FakeResponse ok(const QByteArray& extra = {}) {
  return FakeResponse::json("{\"success\":true" + (extra.isEmpty() ? QByteArray() : "," + extra) + "}");
}

// A reply that is not JSON at all, with an error status; the client has to treat it as no answer.
FakeResponse html() { return FakeResponse::text("<html>bad gateway</html>", 502); }

}  // namespace

// ---- JSON requests ----

TEST(AudiobookApi, RequestBodies) {
  Fixture net;
  net.fs.fallback([](const FakeRequest&) { return ok(); });
  struct Case {
    // A function rather than a ready task, so that the request is built only after the loop has
    // set or cleared the session token.
    std::function<QCoro::Task<ApiReply>()> op;
    // No session token: the body then carries "token":null instead of leaving the member out.
    bool guest;
    const char* endpoint;
    const char* body;
  };
  const QList<Case> cases = {
      {[] { return AudiobookApi::get(12); }, false, "audiobook_public.php",
       R"({"token":"tok-1","action":"get","story_id":12})"},
      {[] { return AudiobookApi::get(12); }, true, "audiobook_public.php",
       R"({"token":null,"action":"get","story_id":12})"},
      {[] { return AudiobookApi::buy(12, QStringLiteral("bkash"), QStringLiteral("TX9")); }, false,
       "audiobook_public.php",
       R"({"token":"tok-1","action":"buy","story_id":12,"payment_method":"bkash","txid":"TX9"})"},
      {[] { return AudiobookApi::admin(QStringLiteral("list")); }, false, "audiobook_admin.php",
       R"({"token":"tok-1","action":"list"})"},
      {[] {
         // The expected body lists these in the order they are set here, after token and action;
         // sorting the members by name would break the comparison.
         Json p = Json::object();
         p["id"] = 4;
         p["dir"] = -1;
         p["chapter_id"] = 9;
         return AudiobookApi::admin(QStringLiteral("chapter_move"), p);
       },
       false, "audiobook_admin.php",
       R"({"token":"tok-1","action":"chapter_move","id":4,"dir":-1,"chapter_id":9})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    // Drops the previous row's request, so that the count of one and first() below refer to this
    // row alone.
    net.fs.reset();
    net.fs.fallback([](const FakeRequest&) { return ok(); });
    sessionToken.reset();
    if (!c.guest) sessionToken = QStringLiteral("tok-1");
    EXPECT_TRUE(call(c.op()).success());
    ASSERT_EQ(net.fs.requests().size(), 1);
    const FakeRequest& r = net.fs.requests().first();
    EXPECT_EQ(r.endpoint, c.endpoint);
    // Compared as bytes, not as parsed JSON, so member order and spacing count too.
    EXPECT_EQ(r.body, QByteArray(c.body));
    EXPECT_TRUE(r.header("content-type").startsWith("application/json"));
  }
}

TEST(AudiobookApi, RepliesAndFailures) {
  Fixture net;
  // A JSON object is handed on as it came, with its own message and unknown members, even under
  // status 404.
  net.fs.on("audiobook_public.php", FakeResponse::json(R"({"success":false,"message":"নেই","x":1})", 404));
  EXPECT_EQ(json::dump(call(AudiobookApi::get(3)).data), R"({"success":false,"message":"নেই","x":1})");
  // Valid JSON that is not an object is no usable answer, so the client supplies its own message.
  for (const FakeResponse& r : {FakeResponse::json("[1,2]"), FakeResponse::json("\"text\"")}) {
    net.fs.on("audiobook_public.php", r);
    const ApiReply reply = call(AudiobookApi::buy(3, "nagad", "T1"));
    EXPECT_FALSE(reply.success());
    EXPECT_EQ(reply.message(), kOfflineAudiobookApi + netErrorHint);
  }
  net.networkDown();
  const ApiReply down = call(AudiobookApi::admin("list"));
  EXPECT_FALSE(down.success());
  EXPECT_TRUE(down.message().startsWith(kOfflineAudiobookApi + " ["));  // the hint says why
}

// ---- the published list ----

TEST(AudiobookApi, RefreshIdsReadsEntriesAndReplacesTheWholeMap) {
  Fixture net;
  int told = 0;
  // Counts the notifications, to show below that a refresh with several entries announces the list
  // once and not entry by entry.
  AudiobookApi::publishedIds.listen(&net.fs, [&](const auto&) { ++told; });
  net.fs.on(
      "audiobook_public.php",
      QList<FakeResponse>{
          FakeResponse::json(R"({"success":true,"books":{"12":{"seconds":3600,"chapters":3,"mode":"separate",
                   "price":60,"kind":"book","free":5},"0":{},"abc":{},"7":5,"13":{"seconds":"40"}}})"),
          FakeResponse::json(R"({"success":true,"books":{"13":{"seconds":41}}})")});
  ASSERT_TRUE(refresh());
  // A guest's refresh is sent with a null token.
  EXPECT_EQ(json::dump(Json::parse(net.fs.requests().first().body.toStdString())),
            QByteArray(R"({"token":null,"action":"ids"})"));
  const auto& ids = AudiobookApi::publishedIds.value();
  // Only 12 and 13 survive: the id 0 and the key "abc" are not valid ids, and the value under 7 is
  // not an object.
  ASSERT_EQ(ids.keys(), (QList<qint64>{12, 13}));
  EXPECT_EQ(ids[12].seconds, 3600);
  EXPECT_EQ(ids[12].mode, "separate");
  EXPECT_EQ(ids[12].free, 5);
  // The reply had this number as text, "40"; it is read as a number all the same.
  EXPECT_EQ(ids[13].seconds, 40);
  EXPECT_EQ(told, 1);
  // Forced, because the first success was only just now and an unforced call would send nothing.
  ASSERT_TRUE(refresh(true));
  EXPECT_EQ(AudiobookApi::publishedIds.value().keys(), QList<qint64>{13});  // 12 is gone
  EXPECT_EQ(AudiobookApi::publishedIds.value()[13].seconds, 41);
}

TEST(AudiobookApi, RefreshIdsWindowAndSingleFlight) {
  Fixture net;
  FakeResponse slow = FakeResponse::json(R"({"success":true,"books":{"5":{"seconds":10}}})");
  // Long enough for the first request to be still running when the second call is made.
  slow.delayMs = 150;
  net.fs.on("audiobook_public.php", slow);

  // Two callers (one of them forcing) while one request runs share it.
  auto a = std::make_shared<testsupport::Box<bool>>();
  auto b = std::make_shared<testsupport::Box<bool>>();
  testsupport::storeVoid(AudiobookApi::refreshIds(), a);
  // Forcing skips the time window but does not start a second request beside a running one.
  testsupport::storeVoid(AudiobookApi::refreshIds(true), b);
  ASSERT_TRUE(testsupport::pumpUntil([&] { return a->done && b->done; }));
  EXPECT_EQ(net.fs.count("audiobook_public.php"), 1);
  EXPECT_TRUE(AudiobookApi::publishedIds.value().contains(5));

  struct Step {
    qint64 afterMs;  // since the first success
    bool force;
    int requests;  // total so far
  };
  const qint64 start = Clock::nowMs();
  // The window is 180 s from the last success. At 100 s an unforced call sends nothing and a
  // forced one does, which starts the window anew: 279 s is 179 s after it and sends nothing, 281
  // s is 181 s after it and makes the third request.
  for (const Step& s :
       QList<Step>{{100'000, false, 1}, {100'000, true, 2}, {279'000, false, 2}, {281'000, false, 3}}) {
    SCOPED_TRACE(s.afterMs);
    // Clock::advance takes a step, not a moment, so the distance to the row's time is worked out
    // from the present; for the second row it is zero.
    Clock::advance(start + s.afterMs - Clock::nowMs());
    ASSERT_TRUE(refresh(s.force));
    EXPECT_EQ(net.fs.count("audiobook_public.php"), s.requests);
  }
}

TEST(AudiobookApi, AFailedRefreshKeepsTheMapAndItsTime) {
  Fixture net;
  net.fs.on("audiobook_public.php", FakeResponse::json(R"({"success":true,"books":{"5":{"seconds":10}}})"));
  ASSERT_TRUE(refresh());
  const qint64 start = Clock::nowMs();
  // In turn: a refusal, a list where an object belongs, a success flag that is the text "true" and
  // not a boolean, and a reply that is not JSON. Each one must leave entry 5 in place.
  const QList<FakeResponse> failures = {FakeResponse::json(R"({"success":false,"books":{}})"),
                                        FakeResponse::json(R"({"success":true,"books":[]})"),
                                        FakeResponse::json(R"({"success":"true","books":{"6":{}}})"), html()};
  for (const FakeResponse& f : failures) {
    net.fs.on("audiobook_public.php", f);
    // Forced, or the window would keep the request from going out and the case would prove
    // nothing.
    ASSERT_TRUE(refresh(true));
    EXPECT_EQ(AudiobookApi::publishedIds.value().keys(), QList<qint64>{5});
  }
  net.networkDown();
  ASSERT_TRUE(refresh(true));
  EXPECT_EQ(AudiobookApi::publishedIds.value().keys(), QList<qint64>{5});
  // The time of the last success still holds: unforced calls wait out its window.
  NetClient::setTransportForTests(nettest::kBase, QStringLiteral("127.0.0.1:%1").arg(net.fs.port()));
  // Counted after the failures, so that only the two unforced calls below can change it.
  const int before = net.fs.count("audiobook_public.php");
  Clock::advance(start + 170'000 - Clock::nowMs());
  ASSERT_TRUE(refresh());
  EXPECT_EQ(net.fs.count("audiobook_public.php"), before);
  // Exactly 180 s after the success the window is over. Had a failed attempt moved the time, this
  // call would still be held back.
  Clock::advance(start + 180'000 - Clock::nowMs());
  ASSERT_TRUE(refresh());
  EXPECT_EQ(net.fs.count("audiobook_public.php"), before + 1);
}

// ---- upload ----

TEST(AudiobookApi, UploadChunksAtTheirOffsets) {
  QTemporaryDir dir;
  struct Case {
    qint64 size;
    QList<qint64> chunkSizes;
    // The share of chunks done after each one, not of bytes: with MiB + 1 bytes the first report
    // is 0.5, although nearly the whole file has gone.
    QList<double> progress;
  };
  for (const Case& c :
       QList<Case>{{MiB, {MiB}, {1.0}}, {MiB + 1, {MiB, 1}, {0.5, 1.0}}, {100, {100}, {1.0}}}) {
    SCOPED_TRACE(c.size);
    Fixture net;
    sessionToken = QStringLiteral("tok-7");
    // The two replies differ so that the returned one can be told: a file of one chunk gets only
    // the first, which has no chapter_id and so reads as 0.
    net.fs.on("audiobook_admin.php", QList<FakeResponse>{ok(R"("received":1)"), ok(R"("chapter_id":88)")});
    const QString path = fileOf(dir, QStringLiteral("ch-%1.mp3").arg(c.size), c.size);
    QList<double> seen;
    const ApiReply r = call(AudiobookApi::upload(44, path, QStringLiteral("অধ্যায় \"১\".mp3"),
                                                 QStringLiteral("শুরু"), [&](double f) { seen << f; }));
    EXPECT_TRUE(r.success());
    // The last chunk's reply is the answer.
    EXPECT_EQ(asInt(r["chapter_id"]), c.chunkSizes.size() == 2 ? 88 : 0);
    EXPECT_EQ(seen, c.progress);
    const auto reqs = net.fs.requestsTo("audiobook_admin.php");
    ASSERT_EQ(reqs.size(), c.chunkSizes.size());
    const QByteArray whole = fileBytes(path);
    QString uploadId;
    for (qsizetype j = 0; j < reqs.size(); ++j) {
      const FakeRequest& q = reqs[j];
      // The file part always goes by the plain name part0, part1 and so on; the listener's file
      // name, with its quotes and Bengali letters, travels in the "name" part.
      EXPECT_EQ(partNames(q), (QStringList{"token", "action", "id", "upload_id", "index", "total", "title",
                                           "name", QStringLiteral("chunk/part%1").arg(j)}));
      EXPECT_EQ(partBody(q, "token"), "tok-7");
      EXPECT_EQ(partBody(q, "action"), "upload_chunk");
      EXPECT_EQ(partBody(q, "id"), "44");
      EXPECT_EQ(partBody(q, "index"), QByteArray::number(j));
      EXPECT_EQ(partBody(q, "total"), QByteArray::number(c.chunkSizes.size()));
      EXPECT_EQ(partBody(q, "title"), QStringLiteral("শুরু").toUtf8());
      EXPECT_EQ(partBody(q, "name"), QStringLiteral("অধ্যায় \"১\".mp3").toUtf8());
      // For MiB + 1 bytes, the request with index 1 must hold just the last byte.
      EXPECT_EQ(partBody(q, "chunk"), whole.mid(j * MiB, c.chunkSizes[j]));
      const QString id = QString::fromLatin1(partBody(q, "upload_id"));
      EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{24}$")).match(id).hasMatch())
          << id.toStdString();
      if (j == 0) uploadId = id;
      EXPECT_EQ(id, uploadId);  // one id for every chunk of a call
    }
  }
  // Two uploads must not share an id, or their chunks could not be told apart.
  EXPECT_NE(AudiobookApi::_uploadId(), AudiobookApi::_uploadId());
}

TEST(AudiobookApi, UploadRetriesWithPausesAndStops) {
  QTemporaryDir dir;
  // Ten bytes past a full chunk make a second, short one.
  const QString two = fileOf(dir, QStringLiteral("two.mp3"), MiB + 10);
  // Nine full chunks and a short tenth, so that three finished chunks come to 30% in the message.
  const QString ten = fileOf(dir, QStringLiteral("ten.mp3"), 9 * MiB + 10);
  const QString msgRefused = QStringLiteral(R"({"success":false,"message":"অনুমতি নেই","code":7})");
  struct Case {
    const char* name;
    QString path;
    QList<FakeResponse> script;
    int requests;
    QList<qint64> gaps;      // between consecutive chunk requests
    qint64 answerAfterLast;  // from the last request to the answer
    QString answer;          // the whole reply, or the message of a failure
  };
  // A refusal with a server error status: being a JSON object, it still counts as an answer and is
  // not retried.
  FakeResponse refusedWithStatus = FakeResponse::json(msgRefused.toUtf8(), 500);
  // The pauses after failed attempts are 2, 4 and 6 s; a successful chunk is followed by the next
  // at once. In the second case, chunks 0 to 2 pass and chunk 3 goes out three times: 3 + 3 = 6
  // requests. The third failure still waits its 6 s before the upload gives up, hence
  // answerAfterLast.
  const QList<Case> cases = {
      {"fail, fail, succeed",
       two,
       {html(), FakeResponse::json("[]"), ok(), ok(R"("done":1)")},
       4,
       {2'000, 4'000, 0},
       0,
       R"({"success":true,"done":1})"},
      {"chunk 3 of 10 fails three times",
       ten,
       {ok(), ok(), ok(), html()},
       6,
       {0, 0, 0, 2'000, 4'000},
       6'000,
       QStringLiteral("আপলোড থেমে গেছে (30%) — ইন্টারনেট দেখে আবার দিন।")},
      {"an answer broken off is none: the chunk goes again",
       two,
       {FakeResponse::brokenChunked(R"({"success":true})"),
        FakeResponse::shortBody(R"({"success":true})", 900), ok(), ok(R"("done":1)")},
       4,
       {2'000, 4'000, 0},
       0,
       R"({"success":true,"done":1})"},
      {"a refusal is answered at once",
       two,
       {ok(), FakeResponse::json(msgRefused.toUtf8())},
       2,
       {0},
       0,
       msgRefused},
      {"an object ends the attempts whatever the status", two, {refusedWithStatus}, 1, {}, 0, msgRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture net;
    net.fs.on("audiobook_admin.php", c.script);
    const qint64 t0 = Clock::nowMs();
    auto box = std::make_shared<testsupport::Box<ApiReply>>();
    // Started without waiting for it, because the loop below moves the clock itself.
    testsupport::storeInto<ApiReply>(AudiobookApi::upload(1, c.path, "a.mp3", "", {}), box);
    QElapsedTimer t;
    t.start();
    qint64 doneAt = -1;
    // Bounded by real time, so that an upload that never ends fails the test instead of hanging
    // it.
    while (!box->done && t.elapsed() < testsupport::realBudget(20'000)) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      if (box->done) break;
      // Virtual time moves only while no send is under way, so the time that real sockets take
      // does not enter the gaps. Leaving the loop before this step keeps the finishing time from
      // being pushed on by 10 ms.
      if (NetClient::_sendsInFlight() == 0) Clock::advance(10);
    }
    ASSERT_TRUE(box->done);
    doneAt = Clock::nowMs();
    EXPECT_EQ(net.fs.count("audiobook_admin.php"), c.requests);
    EXPECT_EQ(net.gaps(), c.gaps);
    ASSERT_FALSE(net.arrivals.isEmpty());
    // The first chunk goes out without any pause.
    EXPECT_EQ(net.arrivals.first().first, t0);
    // The clock moves in steps of 10 ms, which is all the tolerance needed.
    EXPECT_NEAR(doneAt - net.arrivals.last().first, c.answerAfterLast, 10);
    // An expected text that begins with a brace is a whole reply; any other is only the message of
    // a failure.
    if (c.answer.startsWith(u'{'))
      EXPECT_EQ(QString::fromUtf8(json::dump(box->value->data)), c.answer);
    else
      EXPECT_EQ(box->value->message(), c.answer);
  }
}

TEST(AudiobookApi, AStalledChunkIsGivenUpAfter120Seconds) {
  QTemporaryDir dir;
  const QString path = fileOf(dir, QStringLiteral("a.mp3"), 300);
  Fixture net;
  // The first attempt is never answered; the second succeeds.
  net.fs.on("audiobook_admin.php", QList<FakeResponse>{nettest::stall(), ok()});
  // With the request held open, the clock has to be allowed to run, or the limit would never be
  // reached.
  const ApiReply r = call(AudiobookApi::upload(1, path, "a.mp3", "", {}), net.allHeld());
  EXPECT_TRUE(r.success());
  EXPECT_EQ(net.gaps(), QList<qint64>{122'000});  // 120 s limit, then the 2 s pause
}

TEST(AudiobookApi, UploadOfAnEmptyOrUnreadableFile) {
  QTemporaryDir dir;
  Fixture net;
  net.fs.on("audiobook_admin.php", ok());
  // An empty file has its own message, while a missing file and a directory in place of a file
  // share the one for unreadable files.
  const struct {
    QString path;
    QString message;
  } cases[] = {{fileOf(dir, "empty.mp3", 0), QStringLiteral("ফাইলটা খালি।")},
               {dir.filePath("missing.mp3"), QStringLiteral("ফাইল পড়া যায়নি।")},
               {dir.path(), QStringLiteral("ফাইল পড়া যায়নি।")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    const ApiReply r = call(AudiobookApi::upload(1, c.path, "a.mp3", "", {}));
    EXPECT_EQ(json::dump(r.data), json::dump(ApiReply::failure(c.message).data));
  }
  // All three are refused before anything is sent.
  EXPECT_EQ(net.fs.requests().size(), 0);
}

// ---- cover forms ----

TEST(AudiobookApi, CoverForms) {
  Fixture net;
  net.fs.on("audiobook_admin.php", ok(R"("id":91)"));
  // The length is given explicitly: one byte 0x89 and the nine characters after it.
  const QByteArray png("\x89PNG-bytes", 10);
  Json fields = Json::object();
  fields["story_title"] = "মেঘ";
  fields["owner_id"] = 21;
  fields["narrator"] = "অনন্যা";
  const ApiReply made = call(AudiobookApi::createStandalone(png, QStringLiteral("c\"over.png"), fields));
  EXPECT_EQ(asInt(made["id"]), 91);
  // Set only after the first form, so that one goes out as a guest's and the next with a token.
  sessionToken = QStringLiteral("tok-2");
  EXPECT_TRUE(call(AudiobookApi::updateCover(91, png, QStringLiteral("n.jpg"))).success());
  const auto reqs = net.fs.requestsTo("audiobook_admin.php");
  ASSERT_EQ(reqs.size(), 2);
  // The given fields follow token and action in the order they were set, and the image comes last.
  // The quote in the file name arrives escaped, so the backslash is part of the expected name.
  EXPECT_EQ(partNames(reqs[0]), (QStringList{"token", "action", "story_title", "owner_id", "narrator",
                                             "cover_image/c\\\"over.png"}));
  EXPECT_EQ(partBody(reqs[0], "token"), "");  // a guest sends the empty text
  EXPECT_EQ(partBody(reqs[0], "action"), "create_standalone");
  EXPECT_EQ(partBody(reqs[0], "owner_id"), "21");
  EXPECT_EQ(partBody(reqs[0], "cover_image"), png);
  EXPECT_EQ(partNames(reqs[1]), (QStringList{"token", "action", "id", "cover_image/n.jpg"}));
  EXPECT_EQ(partBody(reqs[1], "token"), "tok-2");
  EXPECT_EQ(partBody(reqs[1], "action"), "cover");
  EXPECT_EQ(partBody(reqs[1], "id"), "91");
  EXPECT_TRUE(reqs[1].header("x-requested-with").isEmpty());  // straight through, not the shared client

  // Neither reply is a JSON object, so the caller gets the client's own message with the hint.
  for (const FakeResponse& bad : {html(), FakeResponse::json("[]")}) {
    net.fs.on("audiobook_admin.php", bad);
    const ApiReply r = call(AudiobookApi::updateCover(91, png, "n.jpg"));
    EXPECT_EQ(r.message(), kOfflineAudiobookApi + netErrorHint);
  }
  // A connection closed once the form went out, or an answer that is not HTTP: a failure, and the
  // form is not sent again (it may have made the audiobook already).
  for (const FakeResponse& lost : {nettest::drop(), FakeResponse::rawBytes("HTXP/1.1 200 OK\r\n\r\n{}")}) {
    // Clears the earlier requests, so that the count of one covers this form alone.
    net.fs.reset();
    net.fs.on("audiobook_admin.php", lost);
    EXPECT_FALSE(call(AudiobookApi::createStandalone(png, QStringLiteral("c.png"), fields)).success());
    EXPECT_EQ(net.fs.count("audiobook_admin.php"), 1);
  }
  // The send and the reply head get 90 s.
  net.fs.reset();
  net.fs.on("audiobook_admin.php", nettest::stall());
  const qint64 t0 = Clock::nowMs();
  // The clock may run only once the form has arrived, so that the measured time is the wait for
  // the reply.
  const ApiReply stalled = call(AudiobookApi::updateCover(91, png, "n.jpg"),
                                [&] { return net.fs.count("audiobook_admin.php") == 1; });
  EXPECT_FALSE(stalled.success());
  EXPECT_NEAR(Clock::nowMs() - t0, 90'000, 20);
}

// Both cover forms go out once whatever comes back: a reset, an answer that is not HTTP, a body cut
// short of its length or left hanging after its head. A resend could make a second audio-only book.
TEST(AudiobookApi, CoverFormsAreSentOnceAndACutOrHangingAnswerFails) {
  // Read in full, this would be a success; a failure below therefore shows that the cut was
  // noticed.
  const QByteArray whole = R"({"success":true,"id":91})";
  FakeResponse hanging = FakeResponse::json(whole);
  hanging.stallAfter = 6;  // head and a few bytes, then silence with the connection open
  const QList<QPair<const char*, FakeResponse>> answers = {
      {"reset before any answer", nettest::drop()},
      {"a status line that is not HTTP", FakeResponse::rawBytes("HTXP/1.1 200 OK\r\n\r\n" + whole)},
      {"short of its length", FakeResponse::shortBody(whole, 400)},
      {"chunked, cut inside a chunk", FakeResponse::brokenChunked(whole, "cut")},
      {"body stalls after the head", hanging},
  };
  const QByteArray png("\x89PNG-bytes", 10);
  // Functions again, since a fresh form has to be built for each answer.
  const QList<QPair<const char*, std::function<QCoro::Task<ApiReply>()>>> forms = {
      {"createStandalone",
       [png] {
         return AudiobookApi::createStandalone(png, QStringLiteral("c.png"), Json{{"story_title", "মেঘ"}});
       }},
      {"updateCover", [png] { return AudiobookApi::updateCover(91, png, QStringLiteral("n.jpg")); }},
  };
  for (const auto& [formName, form] : forms) {
    for (const auto& [answerName, answer] : answers) {
      SCOPED_TRACE(std::string(formName) + ", " + answerName);
      Fixture net;
      net.fs.on("audiobook_admin.php", answer);
      const qint64 t0 = Clock::nowMs();
      const ApiReply r = call(form(), net.allHeld());
      EXPECT_FALSE(r.success());
      EXPECT_FALSE(r["unfinished"].is_boolean());  // ended, not left waiting
      // The hanging body must end within the cover limit as well; the 20 ms allow for the steps of
      // the clock.
      EXPECT_LE(Clock::nowMs() - t0, AudiobookApi::kCoverTimeoutMs + 20);
      testsupport::processFor(50);  // a re-send by the HTTP client would arrive meanwhile
      EXPECT_EQ(net.fs.count("audiobook_admin.php"), 1);
    }
  }
}

// A chunk keeps its own three attempts and nothing more: each attempt is one send, a reset or a
// cut answer counts as a failed attempt, and a body left hanging ends at 120 s.
TEST(AudiobookApi, AChunkIsSentAtMostThreeTimes) {
  QTemporaryDir dir;
  const QString path = fileOf(dir, QStringLiteral("a.mp3"), 300);
  // Says success, but is cut off after a few bytes, so it must not count as one.
  FakeResponse hanging = ok(R"("chapter_id":5)");
  hanging.stallAfter = 4;
  // Virtual time moves while a send is on its way only for the answer held without an end.
  const struct {
    const char* name;
    FakeResponse answer;
    // Between the three sends. An attempt that fails at once leaves only the pauses, 2 s and 4 s;
    // one that hangs adds its 120 s limit to each, giving 122 s and 124 s.
    QList<qint64> gaps;
    bool held = false;
  } cases[] = {
      {"reset before any answer", nettest::drop(), {2'000, 4'000}},
      {"a status line that is not HTTP",
       FakeResponse::rawBytes("HTXP/1.1 200 OK\r\n\r\n{\"success\":true}"),
       {2'000, 4'000}},
      {"short of its length", FakeResponse::shortBody(R"({"success":true})", 300), {2'000, 4'000}},
      {"body stalls after the head", hanging, {122'000, 124'000}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture net;
    net.fs.on("audiobook_admin.php", c.answer);
    const ApiReply r = call(AudiobookApi::upload(1, path, "a.mp3", "", {}),
                            c.held ? net.allHeld() : std::function<bool()>());
    // 0%, because the file's only chunk never got through.
    EXPECT_EQ(r.message(), QStringLiteral("আপলোড থেমে গেছে (0%) — ইন্টারনেট দেখে আবার দিন।"));
    testsupport::processFor(50);
    EXPECT_EQ(net.fs.count("audiobook_admin.php"), 3);
    EXPECT_EQ(net.gaps(), c.gaps);
  }
}

// ---- Bengali numbers and times ----

TEST(AudiobookApi, BengaliNumbersAndTimes) {
  using std::chrono::milliseconds;
  using std::chrono::seconds;
  // Only the digits are exchanged; the currency sign and the decimal point stay as they are.
  // Numbers, texts and JSON values are all accepted.
  EXPECT_EQ(luxBn(2024), "২০২৪");
  EXPECT_EQ(luxBn("৳50"), "৳৫০");
  EXPECT_EQ(luxBn(Json(12.5)), "১২.৫");
  struct Clk {
    milliseconds d;
    const char* text;
  };
  // 3725 s is 1 h 2 min 5 s; minutes get two digits only when hours stand before them, as 65 s
  // shows. Part seconds are cut, not rounded, so 59,999 ms stays at 59, and a negative time shows
  // as zero.
  for (const Clk& c : QList<Clk>{{seconds(65), "১:০৫"},
                                 {seconds(3725), "১:০২:০৫"},
                                 {seconds(59), "০:৫৯"},
                                 {milliseconds(59'999), "০:৫৯"},
                                 {seconds(-5), "০:০০"},
                                 {seconds(36'000), "১০:০০:০০"}}) {
    EXPECT_EQ(bnClock(c.d), QString::fromUtf8(c.text)) << c.d.count();
  }
  struct Dur {
    qint64 s;
    bool shortForm;
    const char* text;
  };
  // 30 and 45 s show as one minute, not zero, while zero and negative times give 0 minutes. Past
  // that, spare seconds are dropped: 7259 s is 2 h and 59 s and shows as 2 hours. Whole hours are
  // written without a minutes part.
  for (const Dur& d : QList<Dur>{{0, false, "০ মিনিট"},
                                 {0, true, "০ মি"},
                                 {-3, false, "০ মিনিট"},
                                 {30, false, "১ মিনিট"},
                                 {45, false, "১ মিনিট"},
                                 {600, true, "১০ মি"},
                                 {3600, false, "১ ঘণ্টা"},
                                 {3660, true, "১ ঘ ১ মি"},
                                 {5400, true, "১ ঘ ৩০ মি"},
                                 {7200, false, "২ ঘণ্টা"},
                                 {7259, false, "২ ঘণ্টা"}}) {
    EXPECT_EQ(bnDuration(d.s, d.shortForm), QString::fromUtf8(d.text)) << d.s;
  }
}
