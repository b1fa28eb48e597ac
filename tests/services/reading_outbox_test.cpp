// Reading time and the outbox: seconds count only while active, on the top page and not idle, and
// are handed over at 30 s, on a part's last page and on a change of part; entries merge, survive a
// reload, wait for their own user, stay on a failure, go on a refusal, and a resend keeps its id.
#include <gtest/gtest.h>

#include "core/prefs.h"
#include "fake_service/fake_service.h"
#include "net_test_support.h"
#include "sample_fixture.h"
#include "services/api_service.h"
#include "services/reading_api.h"
#include "services/reading_outbox.h"
#include "services/reading_time_tracker.h"
#include "services/session.h"

namespace {

using nettest::Net;

void signInAs(qint64 id) {
  sessionToken = QStringLiteral("tok%1").arg(id);
  sessionUser = SessionUser(Json{{"id", id}, {"name", "পাঠক"}});
}

QList<qint64> outboxSeconds() {
  QList<qint64> out;
  for (const Json& e : ReadingOutbox::entries()) out << asInt(json::at(e, "seconds"));
  return out;
}

TEST(ReadingTimeTracker, CountsOnlyActiveSecondsAndHandsOverAtThirtyLastPageAndPartChange) {
  Net net;
  ReadingOutbox::resetForTests();
  signInAs(1);
  bool onScreen = true;
  ReadingTimeTracker t(151, [&onScreen]() { return onScreen; });
  int handed = 0;
  QObject::connect(&t, &ReadingTimeTracker::handedOver, [&handed]() { ++handed; });
  Clock::advance(5000);
  EXPECT_EQ(t.countedSeconds(), 0);  // no part on screen yet
  t.setPart(1010, 10);
  Clock::advance(10'000);
  EXPECT_EQ(t.countedSeconds(), 10);
  onScreen = false;  // covered, or the window inactive
  Clock::advance(10'000);
  EXPECT_EQ(t.countedSeconds(), 10);
  onScreen = true;
  // Idle: the last input long ago stops the count until the next input.
  Clock::advance(ReadingTimeTracker::kIdleMs);
  const qint64 beforeIdle = t.countedSeconds();
  EXPECT_LT(beforeIdle, 10 + ReadingTimeTracker::kIdleMs / 1000);
  Clock::advance(30'000);
  EXPECT_EQ(t.countedSeconds(), beforeIdle);
  t.noteInput();
  Clock::advance(3000);
  EXPECT_EQ(t.countedSeconds(), beforeIdle + 3);
  // Every 30 counted seconds one hand-over.
  const qint64 counted = t.countedSeconds();
  EXPECT_EQ(handed, int(counted / 30));
  const qint64 sum = [] {
    qint64 s = 0;
    for (qint64 v : outboxSeconds()) s += v;
    return s;
  }();
  EXPECT_EQ(sum, counted - t.pendingSeconds());
  EXPECT_EQ(ReadingOutbox::entries().size(), 1);  // merged into one waiting entry

  // The last page: at once, with the percent; a new part hands the old one over first.
  const int before = handed;
  t.setPart(1010, 100);
  t.lastPageShown();
  EXPECT_EQ(handed, before + 1);
  EXPECT_EQ(asInt(json::at(ReadingOutbox::entries().last(), "percent")), 100);
  EXPECT_FALSE(t.handOver());  // nothing new
  Clock::advance(2000);
  t.setPart(1011, 5);
  EXPECT_EQ(handed, before + 2);
  EXPECT_EQ(t.pendingSeconds(), 0);
  t.handOver();
  ASSERT_EQ(ReadingOutbox::entries().size(), 2);
  EXPECT_EQ(asInt(json::at(ReadingOutbox::entries().last(), "episode_id")), 1011);
  EXPECT_EQ(asInt(json::at(ReadingOutbox::entries().last(), "percent")), 5);

  // Another user signed in meanwhile: the first reader's time is not handed to them.
  t.setPart(1012, 30);
  Clock::advance(4000);
  signInAs(9);
  EXPECT_TRUE(t.handOver());
  EXPECT_EQ(ReadingOutbox::entries().size(), 2);
}

TEST(ReadingOutbox, MergesKeepsPerUserAndDrainsByTheServiceAnswer) {
  Net net;
  ReadingOutbox::resetForTests();
  signInAs(2);
  ReadingOutbox::add(151, 1010, 40, 30);
  signInAs(1);
  ReadingOutbox::add(151, 1010, 40, 30);
  ReadingOutbox::add(151, 1010, 20, 15);  // merged: seconds added, the higher percent
  ReadingOutbox::add(151, 1011, 10, 5);
  ReadingOutbox::add(101, 1001, 100, 12);
  ASSERT_EQ(ReadingOutbox::entries().size(), 4);
  const Json first = ReadingOutbox::entries()[1];
  EXPECT_EQ(asInt(json::at(first, "seconds")), 45);
  EXPECT_EQ(asInt(json::at(first, "percent")), 40);
  EXPECT_EQ(asText(json::at(first, "uk")), QStringLiteral("1"));
  EXPECT_EQ(asText(json::at(first, "at")), QStringLiteral("2026-01-01 06:00:00"));
  EXPECT_EQ(asText(json::at(first, "rid")).size(), 32);

  // Kept across a reload.
  Prefs::main().reload();
  EXPECT_EQ(outboxSeconds(), (QList<qint64>{30, 45, 5, 12}));

  // A failure keeps the entry and stops the drain; the resend carries the same report id.
  net.fs.on(QStringLiteral("reading_progress.php"),
            {FakeResponse::text("<html>busy</html>", 503), FakeResponse::text("<html>busy</html>", 503),
             FakeResponse::text("<html>busy</html>", 503)});
  ASSERT_TRUE(testsupport::run(ReadingOutbox::drain()));
  EXPECT_EQ(outboxSeconds(), (QList<qint64>{30, 45, 5, 12}));
  const QList<FakeRequest> failed = net.fs.requestsTo(QStringLiteral("reading_progress.php"));
  ASSERT_FALSE(failed.isEmpty());
  const Json sent = failed.first().jsonBody();
  EXPECT_EQ(sent, (Json{{"token", "tok1"},
                        {"report_id", json::at(first, "rid")},
                        {"story_id", 151},
                        {"episode_id", 1010},
                        {"percent", 40},
                        {"seconds", 45}}));
  for (const FakeRequest& r : failed) EXPECT_EQ(json::at(r.jsonBody(), "report_id"), json::at(first, "rid"));

  // Success removes; a refusal removes; user 2's entry waits untouched; a second drain while one
  // runs returns at once.
  net.fs.reset();
  FakeResponse ok = FakeResponse::json(R"({"success":true,"message":"ok"})");
  ok.delayMs = 50;
  net.fs.on(QStringLiteral("reading_progress.php"),
            {ok, FakeResponse::json(R"({"success":false,"message":"পর্বটি পাওয়া যায়নি।"})", 400), ok});
  auto outer = std::make_shared<testsupport::Box<bool>>();
  testsupport::storeVoid(ReadingOutbox::drain(), outer);
  EXPECT_TRUE(ReadingOutbox::draining.value());
  EXPECT_TRUE(testsupport::run(ReadingOutbox::drain(), 0));  // done at once, without sending
  ASSERT_TRUE(testsupport::pumpUntil([outer]() { return outer->done; }));
  EXPECT_EQ(net.fs.count(QStringLiteral("reading_progress.php")), 3);
  ASSERT_EQ(ReadingOutbox::entries().size(), 1);
  EXPECT_EQ(asText(json::at(ReadingOutbox::entries()[0], "uk")), QStringLiteral("2"));
  EXPECT_FALSE(ReadingOutbox::draining.value());
}

TEST(ReadingOutbox, ASignOutWhileSendingKeepsTheEntryAndCertificatesAreTold) {
  Net net;
  ReadingOutbox::resetForTests();
  signInAs(1);
  ReadingOutbox::add(151, 1014, 100, 20);
  FakeResponse slow = FakeResponse::json(R"({"success":true})");
  slow.delayMs = 100;
  net.fs.on(QStringLiteral("reading_progress.php"), slow);
  auto box = std::make_shared<testsupport::Box<bool>>();
  testsupport::storeVoid(ReadingOutbox::drain(), box);
  ASSERT_TRUE(testsupport::pumpUntil([&net]() { return net.fs.requests().size() == 1; }));
  sessionToken.reset();
  sessionUser.reset();
  ASSERT_TRUE(testsupport::pumpUntil([box]() { return box->done; }));
  EXPECT_EQ(ReadingOutbox::entries().size(), 1);

  // A guest adds nothing and sends nothing.
  ReadingOutbox::add(151, 1013, 50, 9);
  EXPECT_EQ(ReadingOutbox::entries().size(), 1);

  signInAs(1);
  Json told;
  ReadingOutbox::onCertificate = [&told](const Json& c) { told = c; };
  const QByteArray cert =
      R"({"cert_code":"VL-151-1","story_title":"তিনটে দশের ট্রেন","reading_seconds":"95","x":[1,2]})";
  net.fs.on(QStringLiteral("reading_progress.php"),
            FakeResponse::json(R"({"success":true,"certificate":)" + cert + "}"));
  ASSERT_TRUE(testsupport::run(ReadingOutbox::drain()));
  EXPECT_TRUE(ReadingOutbox::entries().isEmpty());
  EXPECT_EQ(told, *json::parse(cert));
  ReadingOutbox::onCertificate = nullptr;
}

TEST(ReadingOutbox, AReportWhoseAnswerWasLostIsResentAsItWasAndLaterReadingGoesInANewReport) {
  // Each form of a lost answer: the report may have been recorded, so later reading of the same
  // part must not ride on its report id (the service would drop it as a repeat).
  const QList<std::pair<const char*, FakeResponse>> lost{
      {"closed without answer", FakeResponse::dropped()},
      {"answer cut short", FakeResponse::shortBody(R"({"success":true})", 400)},
      {"gateway page", FakeResponse::text("<html>bad gateway</html>", 502)},
  };
  for (const auto& [name, answer] : lost) {
    SCOPED_TRACE(name);
    Net net;
    ReadingOutbox::resetForTests();
    signInAs(1);
    ReadingOutbox::add(151, 1010, 70, 55);
    net.fs.on(QStringLiteral("reading_progress.php"), answer);
    ASSERT_TRUE(testsupport::run(ReadingOutbox::drain()));
    ASSERT_GE(net.fs.count(QStringLiteral("reading_progress.php")), 1);
    ASSERT_EQ(ReadingOutbox::entries().size(), 1);
    const QString firstRid = asText(json::at(ReadingOutbox::entries()[0], "rid"));

    ReadingOutbox::add(151, 1010, 40, 30);
    Prefs::main().reload();  // the closed entry stays closed across a restart
    ReadingOutbox::add(151, 1010, 45, 10);
    EXPECT_EQ(outboxSeconds(), (QList<qint64>{55, 40}));

    net.fs.reset();
    net.fs.on(QStringLiteral("reading_progress.php"), FakeResponse::json(R"({"success":true})"));
    ASSERT_TRUE(testsupport::run(ReadingOutbox::drain()));
    EXPECT_TRUE(ReadingOutbox::entries().isEmpty());
    const QList<FakeRequest> sent = net.fs.requestsTo(QStringLiteral("reading_progress.php"));
    ASSERT_EQ(sent.size(), 2);
    const Json resend = sent[0].jsonBody();
    const Json fresh = sent[1].jsonBody();
    EXPECT_EQ(asText(json::at(resend, "report_id")), firstRid);
    EXPECT_EQ(asInt(json::at(resend, "seconds")), 55);
    EXPECT_EQ(asInt(json::at(resend, "percent")), 70);
    EXPECT_NE(asText(json::at(fresh, "report_id")), firstRid);
    EXPECT_EQ(asInt(json::at(fresh, "seconds")), 40);
    EXPECT_EQ(asInt(json::at(fresh, "percent")), 45);
  }
}

TEST(SampleReadingProgress, CountsARepeatOnceKeepsTheHighestPercentAndFollowsInContinueReading) {
  nettest::SampleFixture s;
  // The editor has not opened the long book yet (the records' own reading of it is the reader's).
  ASSERT_TRUE(s.login(QStringLiteral("editor@vellumo.test"), QStringLiteral("editor123")).success());
  auto report = [](const char* rid, qint64 part, int percent, qint64 seconds) {
    return testsupport::run(ReadingApi::reportProgress(QString::fromLatin1(rid), 151, part, percent, seconds))
        .value_or(ReadingApi::ProgressAnswer{});
  };
  EXPECT_TRUE(report("a1", 1010, 60, 40).reply.success());
  EXPECT_TRUE(report("a1", 1010, 60, 40).settled);  // a resend of the same report
  EXPECT_TRUE(report("a2", 1010, 30, 20).reply.success());
  EXPECT_EQ(sample::acceptedReports(), 2);
  // A part of another story is refused, and settled.
  const auto refused = report("a3", 1003, 10, 1);
  EXPECT_FALSE(refused.reply.success());
  EXPECT_TRUE(refused.settled);

  const ApiReply d = testsupport::run(ApiService::getStoryDetails(151)).value_or(ApiReply());
  EXPECT_EQ(asInt(json::at(asList(d["episodes"])[0], "my_percent")), 60);
  EXPECT_TRUE(json::at(asList(d["episodes"])[1], "my_percent").is_null());
  auto item = []() {
    const ApiReply r = testsupport::run(ApiService::getContinueReading()).value_or(ApiReply());
    return asList(r["items"])[0];
  };
  EXPECT_EQ(asInt(json::at(item(), "story_id")), 151);
  EXPECT_EQ(asInt(json::at(item(), "next_episode_id")), 1010);
  EXPECT_EQ(asInt(json::at(item(), "last_read_percent")), 12);

  // Every part at 90 or more: finished, one certificate with the summed seconds.
  for (qint64 part : {1010, 1011, 1012, 1013}) report(QByteArray::number(part).constData(), part, 95, 10);
  EXPECT_TRUE(sample::earnedCertificates(3).isEmpty());
  const auto last = report("last", 1014, 90, 10);
  ASSERT_TRUE(last.reply["certificate"].is_object());
  EXPECT_EQ(asInt(json::at(last.reply["certificate"], "reading_seconds")), 40 + 20 + 50);
  EXPECT_EQ(json::at(item(), "is_finished"), Json(true));
  EXPECT_FALSE(report("again", 1014, 100, 5).reply["certificate"].is_object());
  EXPECT_EQ(sample::earnedCertificates(3).size(), 1);
}

// The reader is in the middle of the long book: part 1 read, part 2 begun. A report of part 2 keeps
// part 1 read, and home's shelf still opens part 2 with the book's share at least what it was.
TEST(SampleReadingProgress, AReportOfALaterPartKeepsTheEarlierPartsRead) {
  nettest::SampleFixture s;
  ASSERT_TRUE(s.login(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")).success());
  const auto item = [](qint64 story) {
    const ApiReply r = testsupport::run(ApiService::getContinueReading()).value_or(ApiReply());
    for (const Json& it : asList(r["items"]))
      if (asInt(json::at(it, "story_id")) == story) return it;
    return Json();
  };
  const Json before = item(151);
  ASSERT_TRUE(before.is_object());
  EXPECT_EQ(asInt(json::at(before, "next_episode_id")), 1011);
  EXPECT_EQ(asInt(json::at(before, "last_read_percent")), 20);
  ASSERT_TRUE(testsupport::run(ReadingApi::reportProgress(QStringLiteral("p2"), 151, 1011, 30, 300))
                  .value_or(ReadingApi::ProgressAnswer{})
                  .reply.success());
  const Json after = item(151);
  EXPECT_EQ(asInt(json::at(after, "next_episode_id")), 1011);
  EXPECT_EQ(asInt(json::at(after, "last_read_percent")), 26);  // (100 + 30) / 5
  const ApiReply d = testsupport::run(ApiService::getStoryDetails(151)).value_or(ApiReply());
  EXPECT_EQ(asInt(json::at(asList(d["episodes"])[0], "my_percent")), 100);
  EXPECT_EQ(asInt(json::at(asList(d["episodes"])[1], "my_percent")), 30);
}

}  // namespace
