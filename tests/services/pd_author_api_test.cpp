// The public-domain author service on the wire: the JSON bodies of get and delete, replies that are
// no object, the one multipart save with its field order, its safe file name and its two limits,
// and how a record's id and tick are read.
#include <gtest/gtest.h>

#include "net_test_support.h"
#include "sample_fixture.h"
#include "services/pd_author_api.h"

namespace {

using testsupport::u8;

const QString kPdOffline = QStringLiteral("সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।");
const QString kPdEndpoint = QStringLiteral("admin_pd_authors.php");

ApiReply pdRun(QCoro::Task<ApiReply> task, const std::function<bool()>& held = {}) {
  return nettest::run(std::move(task), held).value_or(ApiReply());
}

TEST(PdAuthorApi, GetAndDeleteSendTheirBodiesAndPassObjectsOn) {
  nettest::Net net;
  net.fs.on(kPdEndpoint, FakeResponse::json(R"({"success":true,"author":{"id":5}})"));
  EXPECT_TRUE(pdRun(PdAuthorApi::get(5)).success());
  EXPECT_EQ(json::dump(net.fs.requests().last().jsonBody()),
            QByteArray(R"({"token":null,"action":"get","id":5})"));
  sessionToken = QStringLiteral("tok");
  // A refusal under an error status is the service's own answer, handed over whole.
  const QByteArray refusal = u8(R"({"success":false,"message":"এই লেখকের গল্প আছে"})").toUtf8();
  net.fs.on(kPdEndpoint, FakeResponse::json(refusal, 500));
  const ApiReply refused = pdRun(PdAuthorApi::remove(12));
  EXPECT_EQ(json::dump(refused.data), refusal);
  EXPECT_EQ(json::dump(net.fs.requests().last().jsonBody()),
            QByteArray(R"({"token":"tok","action":"delete","id":12})"));
  // JSON that is no object: the offline text with the hint, not the server-fault text.
  net.fs.on(kPdEndpoint, FakeResponse::json("[]"));
  for (ApiReply r : {pdRun(PdAuthorApi::get(1)), pdRun(PdAuthorApi::remove(1))}) {
    EXPECT_FALSE(r.success());
    EXPECT_EQ(r.message(), kPdOffline);
  }
  for (const QByteArray& body : {QByteArray("\"ok\""), QByteArray("7")}) {
    net.fs.on(kPdEndpoint, FakeResponse::json(body));
    const ApiReply r = pdRun(PdAuthorApi::get(1));
    EXPECT_FALSE(r.success()) << body.constData();
    EXPECT_TRUE(r.message().startsWith(kPdOffline)) << body.constData();
  }
  net.networkDown();
  const ApiReply down = pdRun(PdAuthorApi::get(1));
  EXPECT_FALSE(down.success());
  EXPECT_TRUE(down.message().startsWith(kPdOffline + QStringLiteral(" ["))) << down.message().toStdString();
}

TEST(PdAuthorApi, SaveIsOneFormInItsOrderWithASafeFileName) {
  nettest::Net net;
  net.fs.on(kPdEndpoint, FakeResponse::json(R"({"success":true,"author":{"id":"31"}})"));
  // A guest, a new author, no photo: "" token, "0" id, "0" tick, and no file part at all.
  ApiReply r = pdRun(PdAuthorApi::save(0, u8("লালন"), u8("বাউল"), u8("১৭৭৪–১৮৯০"), false, std::nullopt,
                                       QStringLiteral("author.jpg")));
  EXPECT_TRUE(r.success());
  ASSERT_EQ(net.fs.count(kPdEndpoint), 1);
  FakeRequest sent = net.fs.requests().last();
  EXPECT_TRUE(sent.header("content-type").startsWith("multipart/form-data"));
  QList<nettest::Part> parts = nettest::multipartParts(sent);
  QStringList got;
  for (const nettest::Part& p : parts) got << QString::fromUtf8(p.disposition + " = " + p.body);
  EXPECT_EQ(got, (QStringList{
                     QStringLiteral("form-data; name=\"token\" = "),
                     QStringLiteral("form-data; name=\"action\" = save"),
                     QStringLiteral("form-data; name=\"id\" = 0"),
                     u8("form-data; name=\"name\" = লালন"),
                     u8("form-data; name=\"bio\" = বাউল"),
                     u8("form-data; name=\"lifespan\" = ১৭৭৪–১৮৯০"),
                     QStringLiteral("form-data; name=\"is_verified\" = 0"),
                 }));
  // Signed in, an existing author with a photo whose name carries a path, a quote and a line break.
  sessionToken = QStringLiteral("tok");
  r = pdRun(PdAuthorApi::save(17, u8("নাম"), QString(), QString(), true, QByteArray("JPEGDATA"),
                              QStringLiteral("C:\\pics\\my \"best\"\r\nphoto.jpg")));
  sent = net.fs.requests().last();
  parts = nettest::multipartParts(sent);
  ASSERT_EQ(parts.size(), 8);
  EXPECT_EQ(parts[0].body, "tok");
  EXPECT_EQ(parts[2].body, "17");
  EXPECT_EQ(parts[6].body, "1");
  EXPECT_EQ(parts[7].disposition, "form-data; name=\"profile_picture\"; filename=\"my bestphoto.jpg\"");
  EXPECT_TRUE(parts[7].contentType.isEmpty()) << "the photo part carries no type of its own";
  EXPECT_EQ(parts[7].body, "JPEGDATA");
  // The error status does not hide the service's object.
  const QByteArray refusal = u8(R"({"success":false,"message":"নাম দিন"})").toUtf8();
  net.fs.on(kPdEndpoint, FakeResponse::json(refusal, 500));
  r = pdRun(PdAuthorApi::save(0, u8("ক"), {}, {}, false, std::nullopt, {}));
  EXPECT_EQ(json::dump(r.data), refusal);
  net.fs.on(kPdEndpoint, FakeResponse::json("[1]"));
  r = pdRun(PdAuthorApi::save(0, u8("ক"), {}, {}, false, std::nullopt, {}));
  EXPECT_FALSE(r.success());
  EXPECT_EQ(r.message(), kPdOffline);
}

TEST(PdAuthorApi, ASaveThatStallsEndsInTheFailureReply) {
  FakeResponse hanging = FakeResponse::json(R"({"success":true,"author":{"id":3}})");
  hanging.stallAfter = 5;  // the head and a few bytes, then silence with the connection open
  const QList<QPair<const char*, FakeResponse>> answers = {{"no head", nettest::stall()},
                                                           {"body stalls after the head", hanging}};
  for (const auto& [what, answer] : answers) {
    SCOPED_TRACE(what);
    nettest::Net net;
    net.fs.on(kPdEndpoint, answer);
    const qint64 t0 = Clock::nowMs();
    const ApiReply r =
        pdRun(PdAuthorApi::save(0, u8("ক"), {}, {}, false, QByteArray("x"), QStringLiteral("a.jpg")),
              [&] { return net.fs.count(kPdEndpoint) == 1; });
    EXPECT_FALSE(r.success());
    EXPECT_TRUE(r.message().startsWith(kPdOffline));
    // The head's limit runs from the send; the body's silence from its last bytes, which come in
    // real time while the virtual clock moves on.
    if (answer.stall) {
      EXPECT_NEAR(Clock::nowMs() - t0, 60'000, 50);
    } else {
      EXPECT_GE(Clock::nowMs() - t0, 60'000);
    }
    EXPECT_EQ(net.fs.count(kPdEndpoint), 1) << "a form is never sent twice";
  }
}

TEST(PdAuthorApi, RecordReadingsAndPhotoNames) {
  struct Tick {
    Json value;
    bool verified;
  };
  for (const Tick& c : {Tick{true, true}, Tick{1, false}, Tick{"1", false}, Tick{"true", false},
                        Tick{false, false}, Tick{nullptr, false}})
    EXPECT_EQ(PdAuthorApi::isVerified(Json{{"is_verified", c.value}}), c.verified) << c.value.dump();
  EXPECT_FALSE(PdAuthorApi::isVerified(Json::object()));
  EXPECT_EQ(PdAuthorApi::idOf(Json{{"id", "17"}}), 17);
  EXPECT_EQ(PdAuthorApi::idOf(Json{{"id", "x"}}), 0);
  struct Name {
    QString picked;
    QString sent;
  };
  for (const Name& c : {Name{QStringLiteral("ছবি.jpg"), QStringLiteral("ছবি.jpg")},
                        Name{QStringLiteral("/home/a/b.png"), QStringLiteral("b.png")},
                        Name{QStringLiteral("a\\b\\c.png"), QStringLiteral("c.png")},
                        Name{QStringLiteral("x\"y'z\t.jpg"), QStringLiteral("xyz.jpg")},
                        Name{QStringLiteral("\r\n"), QStringLiteral("author.jpg")},
                        Name{QString(), QStringLiteral("author.jpg")},
                        Name{QStringLiteral("dir/"), QStringLiteral("author.jpg")}})
    EXPECT_EQ(PdAuthorApi::safePhotoName(c.picked), c.sent) << c.picked.toStdString();
}

// The sample service keeps the run's authors: a new one with a photo, found by its name, served back,
// and deleted only while it has no stories.
TEST(PdAuthorSample, TheCuratorAddsFindsAndDeletesAnAuthor) {
  nettest::SampleFixture sample;
  ASSERT_TRUE(
      sample.login(QStringLiteral("pd_curator@vellumo.test"), QStringLiteral("curator123")).success());
  ApiReply r = pdRun(PdAuthorApi::list(QString()));
  ASSERT_TRUE(r.success());
  EXPECT_EQ(r["authors"].size(), 20u);
  EXPECT_EQ(r["has_more"], Json(true));
  const qint64 total = asInt(r["total"]);
  r = pdRun(PdAuthorApi::get(901));
  ASSERT_TRUE(r.success());
  QStringList statuses;
  for (const Json& s : asList(r["stories"])) statuses << asText(json::at(s, "status"));
  for (const char* st : {"approved", "pending", "needs_revision", "rejected"})
    EXPECT_TRUE(statuses.contains(QString::fromLatin1(st))) << st;
  EXPECT_FALSE(pdRun(PdAuthorApi::remove(901)).success()) << "an author with stories stays";
  r = pdRun(PdAuthorApi::save(0, u8("লালন ফকির"), u8("বাউল সাধক"), u8("১৭৭৪–১৮৯০"), true,
                              QByteArray("PNGDATA"), QStringLiteral("lalon.png")));
  ASSERT_TRUE(r.success()) << r.message().toStdString();
  const qint64 id = PdAuthorApi::idOf(r["author"]);
  EXPECT_GT(id, 0);
  EXPECT_TRUE(PdAuthorApi::isVerified(r["author"]));
  EXPECT_TRUE(asText(json::at(r["author"], "profile_picture_url")).startsWith(QStringLiteral("http")));
  r = pdRun(PdAuthorApi::list(u8("লালন")));
  ASSERT_EQ(r["authors"].size(), 1u);
  EXPECT_EQ(PdAuthorApi::idOf(r["authors"][0]), id);
  EXPECT_EQ(asInt(pdRun(PdAuthorApi::list(QString()))["total"]), total + 1);
  EXPECT_TRUE(pdRun(PdAuthorApi::remove(id)).success());
  EXPECT_EQ(pdRun(PdAuthorApi::list(u8("লালন")))["authors"].size(), 0u);
}

}  // namespace
