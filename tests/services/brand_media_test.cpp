// Brand media: the stored copies, the refresh through the service, its bounds and its one flight.
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <gtest/gtest.h>

#include "core/prefs.h"
#include "net_test_support.h"
#include "sample_service.h"
#include "services/brand_media.h"
#include "services/browse_api.h"
#include "static_files.h"

namespace {

// All stories share id 1, so a test that expects several covers also shows that they are told
// apart by address and not by story.
QByteArray storiesReply(const QStringList& urls) {
  Json stories = Json::array();
  for (const QString& u : urls) stories.push_back(Json{{"story_id", 1}, {"cover_thumb_url", json::str(u)}});
  return json::dump(Json{{"success", true}, {"stories", stories}});
}

// Lists with one prefix overlap from the start: urls("a", 2) is the first two entries of urls("a",
// 3). The tests use this to produce duplicates.
QStringList urls(const QString& prefix, int n) {
  QStringList out;
  for (int i = 0; i < n; ++i) out << QStringLiteral("https://img.test/%1/%2.jpg").arg(prefix).arg(i);
  return out;
}

// Gives each test a fake network whose three answers are plain members. The fallback reads them
// when a request arrives, so a test can change an answer between two refreshes. BrandMedia keeps
// its state in statics, hence the reset before and after each test.
class BrandMediaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BrandMedia::_resetForTests();
    net.fs.fallback([this](const FakeRequest& r) {
      if (r.endpoint == QStringLiteral("get_authors.php")) return authors;
      // Both cover lists come from one endpoint and differ only in the mode of the request body; a
      // mode other than "new" gets the top rated answer.
      const QString mode = asText(json::at(r.jsonBody(), "mode"));
      return mode == QStringLiteral("new") ? fresh : topRated;
    });
  }
  void TearDown() override { BrandMedia::_resetForTests(); }

  // Virtual time moves only while every send still on its way is one the fake service holds:
  // an answer that is merely slow to come back (a loaded machine) never meets the time limit.
  bool refresh(int stalled = 0) {
    const auto held = [this, stalled]() { return NetClient::_sendsInFlight() <= stalled && net.allHeld()(); };
    // False means that the run ended before the refresh did. It says nothing about whether new
    // media were taken over: a refresh that fails or gives up still returns true.
    return nettest::run(wrap(BrandMedia::refresh()), held).has_value();
  }
  // The refresh yields no value, so this adds one; has_value() can then tell a finished task from
  // one that did not end.
  static QCoro::Task<bool> wrap(QCoro::Task<> t) {
    co_await std::move(t);
    co_return true;
  }
  void serve(const QStringList& top, const QStringList& newer) {
    topRated = FakeResponse::json(storiesReply(top));
    fresh = FakeResponse::json(storiesReply(newer));
  }

  nettest::Net net;
  // Empty but successful lists are the default, so a test sets only the answers it is about.
  FakeResponse topRated = FakeResponse::json(R"({"success":true,"stories":[]})");
  FakeResponse fresh = FakeResponse::json(R"({"success":true,"stories":[]})");
  FakeResponse authors = FakeResponse::json(R"({"success":true,"authors":[]})");
};

// The first round serves seven addresses, of which a/0 and a/1 come twice; five distinct ones are
// too few and the old cover stays. The second round serves exactly six. The old cover appears in
// the value although the test never calls loadCached(), so the refresh also brings in the stored
// copy.
TEST_F(BrandMediaTest, SixDistinctCoversReplaceTheStoredOnesFiveKeepThem) {
  Prefs::main().setStringList(BrandMedia::kCoversKey, {QStringLiteral("https://img.test/old.jpg")});
  serve(urls(QStringLiteral("a"), 3), urls(QStringLiteral("a"), 2) + urls(QStringLiteral("b"), 2));
  ASSERT_TRUE(refresh());
  EXPECT_EQ(BrandMedia::covers.value(), QStringList{QStringLiteral("https://img.test/old.jpg")});
  EXPECT_EQ(Prefs::main().getStringList(BrandMedia::kCoversKey)->size(), 1);

  serve(urls(QStringLiteral("a"), 3), urls(QStringLiteral("b"), 3));
  ASSERT_TRUE(refresh());
  const QStringList six = urls(QStringLiteral("a"), 3) + urls(QStringLiteral("b"), 3);
  EXPECT_EQ(BrandMedia::covers.value(), six);
  EXPECT_EQ(Prefs::main().getStringList(BrandMedia::kCoversKey), six);

  // The requests the catalogue and the writers' directory expect, as a guest: the shared
  // operations' own bodies, so the two cannot drift apart.
  const auto browse = net.fs.requestsTo(QStringLiteral("get_browse_books.php"));
  ASSERT_GE(browse.size(), 2);
  QStringList bodies;
  // The two cover requests may arrive in either order. Sorting puts "new" before "top_rated", so
  // the bodies can be compared as a list and index 0 is known below.
  for (const auto& r : browse.mid(0, 2)) bodies << QString::fromUtf8(r.body);
  bodies.sort();
  EXPECT_EQ(bodies,
            (QStringList{
                QString::fromUtf8(json::dump(BrowseApi::browseBooksBody(QStringLiteral("new"), {}))),
                QString::fromUtf8(json::dump(BrowseApi::browseBooksBody(QStringLiteral("top_rated"), {}))),
            }));
  // The comparison above uses the same builder as the code under test; this literal pins the token
  // and mode fields themselves.
  EXPECT_TRUE(bodies.value(0).startsWith(QStringLiteral(R"({"token":null,"mode":"new",)")));
  EXPECT_EQ(net.fs.requestsTo(QStringLiteral("get_authors.php")).value(0).body,
            QByteArray(R"({"token":null,"limit":8,"offset":0,"pd_only":true})"));
}

// Forty distinct addresses are served: all 20 top rated ones are kept and the first 8 new ones
// fill the list up to 28.
TEST_F(BrandMediaTest, AtMostTwentyEightTopRatedFirst) {
  serve(urls(QStringLiteral("top"), 20), urls(QStringLiteral("new"), 20));
  ASSERT_TRUE(refresh());
  const QStringList expected = urls(QStringLiteral("top"), 20) + urls(QStringLiteral("new"), 8);
  EXPECT_EQ(BrandMedia::covers.value(), expected);
  EXPECT_EQ(Prefs::main().getStringList(BrandMedia::kCoversKey), expected);
}

// A null or missing thumbnail falls back to cover_url, but an empty one drops the story. A number
// is read as text. The repeated 1.jpg and 3.jpg count once, so four covers from the first list and
// two from the second just reach the six needed.
TEST_F(BrandMediaTest, CoverAndAuthorFieldsAreReadTolerantly) {
  topRated = FakeResponse::json(R"({"success":true,"stories":[
      {"cover_thumb_url":null,"cover_url":"https://i.test/1.jpg"},
      {"cover_thumb_url":"","cover_url":"https://i.test/skipped.jpg"},
      {"cover_url":"https://i.test/2.jpg"},
      {"cover_thumb_url":"https://i.test/3.jpg","cover_url":"https://i.test/ignored.jpg"},
      "not an object", {"nothing":1},
      {"cover_thumb_url":12345},
      {"cover_thumb_url":"https://i.test/1.jpg"}]})");
  fresh = FakeResponse::json(R"({"success":true,"stories":[
      {"cover_thumb_url":"https://i.test/3.jpg"},{"cover_url":"https://i.test/4.jpg"},
      {"cover_thumb_url":"https://i.test/5.jpg"}]})");
  authors = FakeResponse::json(R"({"success":true,"authors":[
      {"name":"লেখক এক","profile_picture_url":"https://i.test/p1.jpg"},
      {"name":"ছবি নেই"},
      {"profile_picture_url":"https://i.test/p2.jpg"},
      {"name":"খালি","profile_picture_url":""}, 7]})");
  ASSERT_TRUE(refresh());
  EXPECT_EQ(BrandMedia::covers.value(),
            (QStringList{"https://i.test/1.jpg", "https://i.test/2.jpg", "https://i.test/3.jpg", "12345",
                         "https://i.test/4.jpg", "https://i.test/5.jpg"}));
  // An author needs a picture but not a name: the entry without a name stays with an empty one,
  // while a missing or empty picture drops the entry.
  const QList<BrandAuthor> expected = {{QStringLiteral("লেখক এক"), QStringLiteral("https://i.test/p1.jpg")},
                                       {QString(), QStringLiteral("https://i.test/p2.jpg")}};
  EXPECT_EQ(BrandMedia::pdAuthors.value(), expected);
  // The stored form uses the short keys n and p, which loadCached() reads back.
  EXPECT_EQ(Prefs::main().getString(BrandMedia::kAuthorsKey),
            QStringLiteral(
                R"([{"n":"লেখক এক","p":"https://i.test/p1.jpg"},{"n":"","p":"https://i.test/p2.jpg"}])"));

  // A later run without authors keeps the list.
  authors = FakeResponse::json(R"({"success":true,"authors":[]})");
  ASSERT_TRUE(refresh());
  EXPECT_EQ(BrandMedia::pdAuthors.value(), expected);
}

// Twelve good covers are served, yet none is taken over, because the authors come as an object
// instead of an array: one bad answer discards the whole refresh. The authors shown are the stored
// ones.
TEST_F(BrandMediaTest, AListThatIsNotAnArrayOrNoNetworkChangesNothing) {
  const QList<BrandAuthor> before = {{QStringLiteral("আগের"), QStringLiteral("https://i.test/a.jpg")}};
  Prefs::main().setString(BrandMedia::kAuthorsKey,
                          QStringLiteral(R"([{"n":"আগের","p":"https://i.test/a.jpg"}])"));
  serve(urls(QStringLiteral("a"), 6), urls(QStringLiteral("b"), 6));
  authors = FakeResponse::json(R"({"success":true,"authors":{"0":{"name":"x","profile_picture_url":"y"}}})");
  ASSERT_TRUE(refresh());
  EXPECT_TRUE(BrandMedia::covers.value().isEmpty());
  EXPECT_EQ(BrandMedia::pdAuthors.value(), before);

  net.networkDown();
  ASSERT_TRUE(refresh());
  EXPECT_TRUE(BrandMedia::covers.value().isEmpty());
  EXPECT_EQ(BrandMedia::pdAuthors.value(), before);
}

// The second call joins the refresh under way, so there are two cover requests and one for the
// authors, and listeners hear of the new covers once.
TEST_F(BrandMediaTest, TwoRefreshesAtOnceMakeOneSetOfRequests) {
  serve(urls(QStringLiteral("a"), 6), {});
  int notified = 0;
  QObject listener;
  BrandMedia::covers.listen(&listener, [&notified](const QStringList&) { ++notified; });
  auto first = BrandMedia::refresh();
  // The flag is already set when the first call returns, before the event loop has run; the second
  // call depends on this.
  EXPECT_TRUE(BrandMedia::refreshing());
  auto second = BrandMedia::refresh();
  // As in refresh(): virtual time moves only between sends, never while an answer is on its way.
  const auto between = []() { return NetClient::_sendsInFlight() == 0; };
  ASSERT_TRUE(nettest::run(wrap(std::move(first)), between));
  ASSERT_TRUE(nettest::run(wrap(std::move(second)), between));
  EXPECT_EQ(net.fs.count(QStringLiteral("get_browse_books.php")), 2);
  EXPECT_EQ(net.fs.count(QStringLiteral("get_authors.php")), 1);
  EXPECT_EQ(notified, 1);
  EXPECT_FALSE(BrandMedia::refreshing());

  // Once it ended, the next call starts a new one.
  ASSERT_TRUE(refresh());
  EXPECT_EQ(net.fs.count(QStringLiteral("get_authors.php")), 2);
}

// Both cover lists arrive in time and only the authors stall, but nothing is shown or stored: a
// refresh takes over all its answers or none.
TEST_F(BrandMediaTest, TheRefreshGivesUpAfterTwelveSeconds) {
  serve(urls(QStringLiteral("a"), 6), urls(QStringLiteral("b"), 6));
  authors = nettest::stall();
  const qint64 t0 = Clock::nowMs();
  // One send is allowed to stay open. With the default of 0 the virtual clock would not move while
  // the authors' request hangs, and the limit would not be reached.
  ASSERT_TRUE(refresh(1));
  EXPECT_GE(Clock::nowMs() - t0, BrandMedia::kRefreshLimitMs);
  // The margin of 200 ms shows that the limit itself ended the wait, not some longer timeout.
  EXPECT_LT(Clock::nowMs() - t0, BrandMedia::kRefreshLimitMs + 200);
  EXPECT_TRUE(BrandMedia::covers.value().isEmpty());
  EXPECT_FALSE(Prefs::main().contains(BrandMedia::kCoversKey));
  EXPECT_FALSE(BrandMedia::refreshing());
}

// Stored authors are read as tolerantly as fetched ones: an empty picture or a bare number drops
// the entry, a missing name becomes empty and numeric fields become text.
TEST_F(BrandMediaTest, TheStoredCopiesAreReadOncePerRun) {
  Prefs::main().setStringList(BrandMedia::kCoversKey, {QStringLiteral("c1"), QStringLiteral("c2")});
  Prefs::main().setString(
      BrandMedia::kAuthorsKey,
      QStringLiteral(R"([{"n":"এক","p":"p1"},{"n":"ছবি নেই","p":""},{"p":"p3"},5,{"n":2,"p":4}])"));
  ASSERT_TRUE(testsupport::run(BrandMedia::loadCached()));
  EXPECT_EQ(BrandMedia::covers.value(), (QStringList{QStringLiteral("c1"), QStringLiteral("c2")}));
  EXPECT_EQ(BrandMedia::pdAuthors.value(), (QList<BrandAuthor>{{QStringLiteral("এক"), QStringLiteral("p1")},
                                                               {QString(), QStringLiteral("p3")},
                                                               {QStringLiteral("2"), QStringLiteral("4")}}));

  // The stored list has one entry now, but the value keeps its two: a second load in the same run
  // does not read the preferences again.
  Prefs::main().setStringList(BrandMedia::kCoversKey, {QStringLiteral("changed")});
  ASSERT_TRUE(testsupport::run(BrandMedia::loadCached()));
  EXPECT_EQ(BrandMedia::covers.value().size(), 2);

  // Authors that do not decode as a list leave the list as it was.
  BrandMedia::_resetForTests();
  BrandMedia::pdAuthors.set({{QStringLiteral("x"), QStringLiteral("y")}});
  Prefs::main().setString(BrandMedia::kAuthorsKey, QStringLiteral(R"({"n":"a","p":"b"})"));
  ASSERT_TRUE(testsupport::run(BrandMedia::loadCached()));
  EXPECT_EQ(BrandMedia::pdAuthors.value().size(), 1);
  EXPECT_EQ(BrandMedia::covers.value(), QStringList{QStringLiteral("changed")});
}

// Runs the refresh against a real sample service on the loopback interface. The picture addresses
// must carry that service's own origin, with the port chosen at run time, or the downloads below
// could not reach it.
TEST(BrandMediaSample, PortraitsComeFromTheSampleServiceWhichServesThem) {
  testsupport::Isolation iso;
  BrandMedia::_resetForTests();
  SampleService service;
  // Port 0 lets the system pick a free port, so the address is put together only after listening
  // has begun.
  ASSERT_TRUE(service.listen(0));
  const QString origin = QStringLiteral("http://127.0.0.1:%1").arg(service.port());
  NetClient::setTransportForTests(origin + QStringLiteral("/api/"));
  ASSERT_TRUE(testsupport::run(BrandMedia::refresh()));
  const QList<BrandAuthor> authors = BrandMedia::pdAuthors.value();
  ASSERT_FALSE(authors.isEmpty());
  for (const BrandAuthor& a : authors) {
    EXPECT_FALSE(a.name.isEmpty());
    EXPECT_TRUE(a.photoUrl.startsWith(origin + QStringLiteral("/static/portraits/")))
        << a.photoUrl.toStdString();
  }

  QNetworkAccessManager nam;
  auto get = [&nam](const QString& url) {
    QNetworkReply* r = nam.get(QNetworkRequest(QUrl(url)));
    // Plain loopback traffic: wait in real time, the virtual clock has no part in it.
    QElapsedTimer t;
    t.start();
    // If the time runs out, the status attribute is still unset and reads as 0, so the check fails
    // and the test does not hang.
    while (!r->isFinished() && t.elapsed() < testsupport::realBudget(10'000))
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray bytes = r->readAll();
    r->deleteLater();
    return std::make_pair(status, bytes);
  };
  const auto picture = get(authors.first().photoUrl);
  EXPECT_EQ(picture.first, 200);
  // Decoding the bytes shows that a real image came back, which status 200 alone would not.
  EXPECT_FALSE(QImage::fromData(picture.second).isNull());
  EXPECT_EQ(get(origin + QStringLiteral("/static/portraits/a1.png")).first, 404);
  // The transport is global; left in place, it would send later tests to a service that has ended.
  NetClient::resetTransportForTests();
  BrandMedia::_resetForTests();
}

// The refused paths climb out of a folder, have another extension, lack the subfolder or leave it
// empty, use a capital letter, or go one level too deep.
TEST(BrandMediaSample, StaticPathsStayInsideTheirFolder) {
  const QString dir = SampleService::defaultDataDir();
  EXPECT_TRUE(sample::staticFile(dir, QStringLiteral("/static/covers/s101.png")).has_value());
  for (const char* bad :
       {"/static/../accounts.json", "/static/covers/../../stories.json", "/static/covers/s101.jpg",
        "/static/s101.png", "/static/covers/S101.png", "/static//s101.png", "/static/a/b/c.png"})
    EXPECT_FALSE(sample::staticFile(dir, QString::fromLatin1(bad)).has_value()) << bad;
  // Spaces around the host are trimmed. A host with a path in it, or an empty one, gives an empty
  // origin.
  EXPECT_EQ(sample::originFromHost(" 127.0.0.1:8787 "), QStringLiteral("http://127.0.0.1:8787"));
  EXPECT_EQ(sample::originFromHost("evil.test/x"), QString());
  EXPECT_EQ(sample::originFromHost(""), QString());
  Json reply =
      Json{{"a", "/static/x.png"}, {"b", Json::array({"/static/y.png", "/other", 3})}, {"c", "x/static/"}};
  // The reply is changed in place, inside arrays too. Only strings that begin with /static/ get
  // the origin; "/other", the number and "x/static/" stay as they are.
  sample::absolutiseStatic(reply, QStringLiteral("http://h:1"));
  EXPECT_EQ(
      json::dump(reply),
      QByteArray(
          R"({"a":"http://h:1/static/x.png","b":["http://h:1/static/y.png","/other",3],"c":"x/static/"})"));
}

}  // namespace
