// Replies and stored texts an attacker or a broken network could hand over: nesting deep enough to
// exhaust the stack at every place outside JSON comes in, bodies cut short before their announced
// end, the picture upload on a connection that closes without an answer, and what the strict
// services answer for replies they cannot use.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/prefs.h"
#include "core/secret_store.h"
#include "net_test_support.h"
#include "services/api_service.h"
#include "services/brand_media.h"
#include "services/contest_api.h"
#include "services/crm_tracker.h"
#include "services/mail_api.h"
#include "services/notification_service.h"
#include "services/notify_api.h"
#include "services/referral_api.h"

using nettest::Net;

namespace {

const QByteArray kUser = R"({"id":5,"name":"রহিমা খাতুন","role":"writer","profile_picture_url":"","badge":3})";

// `depth` nested lists around one number, as text.
QByteArray nestedText(int depth) { return QByteArray(depth, '[') + "1" + QByteArray(depth, ']'); }

// The same, built in memory without recursion.
Json nestedValue(int depth) {
  Json v = 1;
  for (int i = 0; i < depth; ++i) {
    Json outer = Json::array();
    outer.push_back(std::move(v));
    v = std::move(outer);
  }
  return v;
}

void signInHostileReplies() {
  sessionToken = QStringLiteral("tok-9");
  sessionUser = SessionUser(*json::parse(kUser));
}

template <typename T>
T runOr(QCoro::Task<T> task, T fallback, Net&) {
  // Every answer here comes at once: virtual time moves only between sends, so no time limit can run
  // out while a busy machine is still reading an answer.
  return nettest::run(std::move(task)).value_or(std::move(fallback));
}

QCoro::Task<bool> done(QCoro::Task<> t) {
  co_await std::move(t);
  co_return true;
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
  return path;
}

QByteArray storiesWithCover(const QByteArray& oddCover) {
  QByteArray stories = R"({"cover_thumb_url":)" + oddCover + "}";
  for (int i = 0; i < 6; ++i)
    stories += R"(,{"cover_thumb_url":"https://img.test/)" + QByteArray::number(i) + R"(.jpg"})";
  return R"({"success":true,"stories":[)" + stories + "]}";
}

}  // namespace

// Every entry point of JSON from outside reads a value 50 levels deep as before, and takes its
// failure path for one 100,000 levels deep instead of overflowing the stack.
TEST(HostileReplies, DeepNestingAtEveryEntryPoint) {
  QTemporaryDir files;
  const QString picture = writeFile(files, QStringLiteral("p.jpg"), QByteArray(200, 'j'));
  struct Row {
    const char* name;
    // Whether the entry point read the nested value as it reads any other.
    std::function<bool(Net&, int depth)> reads;
  };
  const QList<Row> rows = {
      {"reply to a JSON post",
       [](Net& net, int d) {
         net.fs.on("get_top_stories.php",
                   FakeResponse::json(R"({"message":)" + nestedText(d) + R"(,"success":true})"));
         return runOr(ApiService::getTopStories(), ApiReply(), net).success();
       }},
      {"user at sign-in",
       [](Net& net, int d) {
         net.fs.on("login.php", FakeResponse::json(R"({"success":true,"token":"t","user":{"id":1,"name":)" +
                                                   nestedText(d) + "}}"));
         const ApiReply r = runOr(ApiService::login("a@b.c", "pw"), ApiReply(), net);
         return r.success() && sessionUser && json::at(sessionUser->data, "name").is_array();
       }},
      {"name change",
       [](Net& net, int d) {
         signInHostileReplies();
         net.fs.on("update_profile_name.php",
                   FakeResponse::json(R"({"success":true,"name":)" + nestedText(d) + "}"));
         runOr(ApiService::updateProfileName(QStringLiteral("x")), ApiReply(), net);
         return json::at(sessionUser->data, "name").is_array();
       }},
      {"picture upload",
       [&picture](Net& net, int d) {
         signInHostileReplies();
         net.fs.on("upload_profile_picture.php",
                   FakeResponse::json(R"({"success":true,"profile_picture_url":)" + nestedText(d) + "}"));
         runOr(ApiService::uploadProfilePicture(picture), ApiReply(), net);
         return json::at(sessionUser->data, "profile_picture_url").is_array();
       }},
      {"cover of brand media",
       [](Net& net, int d) {
         BrandMedia::_resetForTests();
         net.fs.on("get_browse_books.php", FakeResponse::json(storiesWithCover(nestedText(d))));
         net.fs.on("get_authors.php", FakeResponse::json(R"({"success":true,"authors":[]})"));
         // Nothing here is held: virtual time moves only between sends, so the refresh's own time
         // limit cannot run out while a slow machine is still writing the answers.
         nettest::run(done(BrandMedia::refresh()));
         const bool read = BrandMedia::covers.value().size() == 7;
         BrandMedia::_resetForTests();
         return read;
       }},
      {"stored preferences file",
       [](Net&, int d) {
         QFile f(Prefs::main().path());
         f.open(QIODevice::WriteOnly | QIODevice::Truncate);
         f.write(R"({"k":)" + nestedText(d) + "}");
         f.close();
         Prefs::main().reload();
         return Prefs::main().loadedCleanly() && Prefs::main().contains("k");
       }},
      {"stored notification list",
       [](Net&, int d) {
         Prefs::main().setString(
             NotificationService::kListKey,
             R"([{"id":"1","title":"t","body":"b","time":1,"data":{"x":)" + nestedText(d) + "}}]");
         return NotificationService::getAll().size() == 1;
       }},
      {"stored author portraits",
       [](Net&, int d) {
         BrandMedia::_resetForTests();
         Prefs::main().setString(BrandMedia::kAuthorsKey,
                                 R"([{"n":)" + nestedText(d) + R"(,"p":"https://p"}])");
         testsupport::run(BrandMedia::loadCached());
         const bool read = BrandMedia::pdAuthors.value().size() == 1;
         BrandMedia::_resetForTests();
         return read;
       }},
      {"stored usage events",
       [](Net&, int d) {
         CrmTracker::_resetForTests();
         testsupport::run(SecretStore::write(
             CrmTracker::kQueueKey, R"([{"e":"x","meta":)" + nestedText(d) + R"(,"ts":1,"tk":""}])"));
         testsupport::run(CrmTracker::_load());
         const bool read = CrmTracker::_queue.size() == 1;
         CrmTracker::_resetForTests();
         return read;
       }},
      {"notification data handed over",
       [](Net&, int d) {
         NotificationService::_resetForTests();
         PushMessage m;
         m.messageId = QStringLiteral("m1");
         m.data["type"] = "stats";
         m.data["title"] = "শিরোনাম";
         m.data["x"] = nestedValue(d);  // last: growing the map later would copy it
         vellumoBackgroundHandler(m);
         NotificationService::openFromData(m.data);  // not ready yet: kept for later
         const bool read = NotificationService::getAll().size() == 1 && NotificationService::_pendingData &&
                           NotificationService::canOpen(m.data);
         NotificationService::_resetForTests();
         return read;
       }},
  };
  for (const Row& row : rows) {
    for (const int depth : {50, 100'000}) {
      SCOPED_TRACE(std::string(row.name) + ", depth " + std::to_string(depth));
      Net net;
      EXPECT_EQ(row.reads(net, depth), depth == 50);
    }
  }
}

// A body that ends before its Content-Length, or a chunked body that breaks off, is a failure for
// the JSON road and for the upload alike, even when what arrived looks like a whole JSON object.
TEST(HostileReplies, ABodyCutShortIsAFailure) {
  QTemporaryDir files;
  const QString picture = writeFile(files, QStringLiteral("p.jpg"), QByteArray(200, 'j'));
  const QByteArray whole = R"({"success":true,"message":"ঠিক আছে","profile_picture_url":"https://x/p.jpg"})";
  const QList<QPair<const char*, FakeResponse>> bodies = {
      {"short of its length", FakeResponse::shortBody(whole, 1000)},
      {"chunked without its last chunk", FakeResponse::brokenChunked(whole)},
      {"chunked, cut inside a chunk", FakeResponse::brokenChunked(whole, "cut")},
  };
  for (const auto& [name, response] : bodies) {
    SCOPED_TRACE(name);
    {
      Net net;
      signInHostileReplies();
      net.fs.on("toggle_follow.php", response);
      const ApiReply r = runOr(ApiService::toggleFollow(3), ApiReply(), net);
      EXPECT_FALSE(r.success());
      EXPECT_EQ(r.message(), ApiReply::offlineMessage());
      EXPECT_EQ(net.fs.count("toggle_follow.php"), 1);  // a write that reached the service is not re-sent
    }
    {
      Net net;
      signInHostileReplies();
      net.fs.on("upload_profile_picture.php", response);
      const ApiReply r = runOr(ApiService::uploadProfilePicture(picture), ApiReply(), net);
      EXPECT_FALSE(r.success());
      EXPECT_EQ(sessionUser->profilePictureUrl(), QString());
      EXPECT_EQ(net.fs.count("upload_profile_picture.php"), 1);
    }
  }
}

// A picture that may have reached the service is never sent again: not after a reset before any
// answer, not after an answer that is not HTTP.
TEST(HostileReplies, ThePictureUploadIsSentOnce) {
  QTemporaryDir files;
  const QString picture = writeFile(files, QStringLiteral("p.jpg"), QByteArray(5000, 'j'));
  const QList<QPair<const char*, FakeResponse>> answers = {
      {"reset before any answer", nettest::drop()},
      {"a status line that is not HTTP",
       FakeResponse::rawBytes("HTXP/1.1 200 OK\r\n\r\n{\"success\":true,\"profile_picture_url\":\"u\"}")},
  };
  for (const auto& [name, response] : answers) {
    SCOPED_TRACE(name);
    Net net;
    signInHostileReplies();
    net.fs.on("upload_profile_picture.php", response);
    const ApiReply r = runOr(ApiService::uploadProfilePicture(picture), ApiReply(), net);
    EXPECT_FALSE(r.success());
    testsupport::processFor(50);  // a re-send by the HTTP client would arrive meanwhile
    EXPECT_EQ(net.fs.count("upload_profile_picture.php"), 1);
    EXPECT_EQ(sessionUser->profilePictureUrl(), QString());
  }
}

using HostileServiceReplies = nettest::ApiTest;

// The admin and contest services read replies strictly: JSON that is not an object is told apart
// from an error page, which answers the offline text with the client's hint; an object is the
// reply under any status, with its own message or without `success` at all.
TEST_F(HostileServiceReplies, UnusableRepliesBecomeTheirFailureTexts) {
  const QString offline = QStringLiteral("সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।");
  const QString notObject = QStringLiteral("সার্ভার থেকে সঠিক উত্তর আসেনি।");
  const std::vector<std::pair<const char*, std::function<QCoro::Task<ApiReply>()>>> calls = {
      {"writer_contest.php", [] { return ContestApi::overview(); }},
      {"admin_writer_contest.php", [] { return ContestApi::detail(3); }},
      {"get_my_referrals.php", [] { return ReferralApi::myReferrals(QStringLiteral("all"), QString()); }},
      {"referral_admin.php", [] { return ReferralApi::deleteEntry(4); }},
      {"notify_admin.php", [] { return NotifyApi::history(); }},
      {"mail_admin.php", [] { return MailApi::audience(QString()); }},
  };
  for (const auto& [endpoint, run] : calls) {
    SCOPED_TRACE(endpoint);
    const QString at = QString::fromLatin1(endpoint);
    for (const char* body : {"[]", "[1,2]", "42", "\"text\"", "null"}) {
      net.fs.reset();
      net.fs.on(at, FakeResponse::json(body));
      const ApiReply r = go(run());
      EXPECT_FALSE(r.success()) << body;
      EXPECT_EQ(r.message(), notObject) << body;
    }
    for (const auto& [page, status] :
         {std::pair{"<html><body>502</body></html>", 502}, {"<html>oops", 500}}) {
      net.fs.reset();
      net.fs.on(at, FakeResponse::text(page, status));
      const ApiReply r = go(run());
      EXPECT_FALSE(r.success()) << status;
      EXPECT_TRUE(r.message().startsWith(offline)) << r.message().toStdString();
      EXPECT_GT(r.message().size(), offline.size());  // the client's hint follows
    }
    net.fs.reset();
    net.fs.on(at, FakeResponse::json(R"({"success":false,"message":"অনুমতি নেই"})", 403));
    ApiReply r = go(run());
    EXPECT_FALSE(r.success());
    EXPECT_EQ(r.message(), QStringLiteral("অনুমতি নেই"));
    // An object without `success` comes back as it is; callers treat it as a failure.
    net.fs.reset();
    net.fs.on(at, FakeResponse::json(R"({"count":3,"label":"x"})"));
    r = go(run());
    EXPECT_FALSE(r.success());
    EXPECT_EQ(r.data, Json::parse(R"({"count":3,"label":"x"})"));
  }
}
