// The writer's analytics, the readers report and the verified-writer list against the fake service:
// body key order and types, a guest's null token, and the reply each class gives for an answer that
// is not a JSON object, a refusal and a dropped connection.
#include <gtest/gtest.h>

#include "net_test_support.h"
#include "sample_fixture.h"
#include "services/api_service.h"
#include "services/story_readers_api.h"
#include "services/verify_api.h"
#include "services/writer_analytics_api.h"

namespace {

using AudienceServicesTest = nettest::ApiTest;

TEST_F(AudienceServicesTest, BodiesKeepTheirKeysTypesAndOrder) {
  net.fs.fallback([](const FakeRequest&) { return FakeResponse::json(R"({"success":true})"); });
  sessionToken.reset();
  go(WriterAnalyticsApi::overview());
  // A guest's token still goes out first, as null.
  EXPECT_EQ(lastBody("writer_analytics.php"), R"({"token":null,"action":"overview"})");
  sessionToken = QStringLiteral("tok");
  const std::vector<std::pair<std::function<QCoro::Task<ApiReply>()>, std::pair<const char*, const char*>>>
      cases = {
          {[] { return WriterAnalyticsApi::insights(); },
           {"writer_analytics.php", R"({"token":"tok","action":"insights"})"}},
          {[] { return WriterAnalyticsApi::commentBooks(); },
           {"writer_analytics.php", R"({"token":"tok","action":"comment_books"})"}},
          // The flag is a JSON boolean, the offset last.
          {[] { return WriterAnalyticsApi::storyComments(0, false, 12); },
           {"writer_analytics.php",
            R"({"token":"tok","action":"story_comments","story_id":12,"only_unreplied":false,"offset":0})"}},
          {[] { return WriterAnalyticsApi::storyComments(20, true, 12); },
           {"writer_analytics.php",
            R"({"token":"tok","action":"story_comments","story_id":12,"only_unreplied":true,"offset":20})"}},
          {[] { return WriterAnalyticsApi::deleteComment(5); },
           {"delete_comment.php", R"({"token":"tok","comment_id":5,"reason":""})"}},
          {[] { return WriterAnalyticsApi::deleteComment(5, QStringLiteral("spam")); },
           {"delete_comment.php", R"({"token":"tok","comment_id":5,"reason":"spam"})"}},
          // The story, the comment answered, then the text.
          {[] { return WriterAnalyticsApi::reply(5, 12, QStringLiteral("thanks")); },
           {"add_comment.php",
            R"({"token":"tok","story_id":12,"parent_comment_id":5,"comment_text":"thanks"})"}},
          {[] { return StoryReadersApi::searchStories(QString()); },
           {"get_story_readers.php", R"({"token":"tok","q":""})"}},
          {[] { return StoryReadersApi::storyReport(12); },
           {"get_story_readers.php", R"({"token":"tok","story_id":12})"}},
          // The search text before the filter, even when empty.
          {[] { return VerifyApi::writers(QStringLiteral("verified"), QString()); },
           {"admin_verified_writers.php", R"({"token":"tok","q":"","filter":"verified"})"}},
          // The flag is a JSON boolean, never 1 or "1".
          {[] { return VerifyApi::setVerified(41, true); },
           {"toggle_verified.php", R"({"token":"tok","user_id":41,"is_verified":true})"}},
          {[] { return VerifyApi::setVerified(41, false); },
           {"toggle_verified.php", R"({"token":"tok","user_id":41,"is_verified":false})"}},
      };
  for (const auto& [call, want] : cases) {
    SCOPED_TRACE(want.second);
    EXPECT_TRUE(go(call()).success());
    EXPECT_EQ(lastBody(QString::fromLatin1(want.first)), QByteArray(want.second));
  }
}

TEST_F(AudienceServicesTest, EachClassAnswersUnusableRepliesInItsOwnWay) {
  const QString offline = QStringLiteral("সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।");
  const QString notObject = QStringLiteral("সার্ভার থেকে সঠিক উত্তর আসেনি।");
  struct Call {
    const char* endpoint;
    std::function<QCoro::Task<ApiReply>()> run;
    bool strict;  // a JSON value that is not an object has its own message
  };
  const std::vector<Call> calls = {
      {"writer_analytics.php", [] { return WriterAnalyticsApi::overview(); }, false},
      {"get_story_readers.php", [] { return StoryReadersApi::storyReport(3); }, false},
      {"admin_verified_writers.php", [] { return VerifyApi::writers(QStringLiteral("all"), QString()); },
       true},
      {"toggle_verified.php", [] { return VerifyApi::setVerified(41, true); }, true},
  };
  for (const Call& c : calls) {
    SCOPED_TRACE(c.endpoint);
    net.fs.reset();
    net.fs.on(QString::fromLatin1(c.endpoint), FakeResponse::json("[]"));
    ApiReply r = go(c.run());
    EXPECT_FALSE(r.success());
    // After a JSON answer the hint is empty: the message ends with the offline text itself.
    EXPECT_EQ(r.message(), c.strict ? notObject : offline);

    net.fs.on(QString::fromLatin1(c.endpoint), FakeResponse::text("<html>oops", 500));
    r = go(c.run());
    EXPECT_FALSE(r.success());
    // An error page is no JSON answer: the offline text, with whatever hint the failure left.
    EXPECT_TRUE(r.message().startsWith(offline)) << r.message().toStdString();

    // A refusal passes through unchanged, whatever the status.
    net.fs.on(QString::fromLatin1(c.endpoint),
              FakeResponse::json(R"({"success":false,"message":"অনুমতি নেই"})", 403));
    r = go(c.run());
    EXPECT_FALSE(r.success());
    EXPECT_EQ(r.message(), QStringLiteral("অনুমতি নেই"));
  }
  // A network failure ends with the bracketed reason.
  net.networkDown();
  for (const Call& c : calls) {
    const ApiReply r = go(c.run());
    EXPECT_FALSE(r.success());
    EXPECT_TRUE(r.message().startsWith(offline));
    EXPECT_GT(r.message().size(), offline.size()) << r.message().toStdString();
    EXPECT_TRUE(r.message().endsWith(u')') || r.message().endsWith(u']')) << r.message().toStdString();
  }
}

}  // namespace

// ---- the sample service's figures ----

namespace {

TEST(SampleAnalytics, DemoWriterHasFiguresAndTheAdminEmptyOnes) {
  nettest::SampleFixture f;
  // A guest is asked to sign in.
  EXPECT_FALSE(nettest::run(WriterAnalyticsApi::overview())->success());
  ASSERT_TRUE(f.login(QStringLiteral("writer@vellumo.test"), QStringLiteral("writer123")).success());
  const ApiReply overview = *nettest::run(WriterAnalyticsApi::overview());
  const ApiReply insights = *nettest::run(WriterAnalyticsApi::insights());
  ASSERT_TRUE(overview.success());
  ASSERT_TRUE(insights.success());
  // All views: the openings of the writer's published books' parts, as their story pages count them.
  qint64 pageViews = 0;
  for (const qint64 story : {101, 102}) {
    const ApiReply d = *nettest::run(ApiService::getStoryDetails(story));
    for (const Json& e : asList(d["episodes"])) pageViews += asInt(json::at(e, "view_count"));
  }
  EXPECT_GT(pageViews, 0);
  EXPECT_EQ(asInt(json::at(overview["totals"], "views")), pageViews);
  EXPECT_EQ(asList(overview["monthly"]).size(), 10u);
  EXPECT_EQ(asList(insights["hours"]).size(), 24u);
  EXPECT_EQ(asList(json::at(insights["completion"], "buckets")).size(), 5u);
  EXPECT_TRUE(insights["rank"].is_object());
  // One entry per published book of the writer, each with its cover.
  const Json& books = asList(insights["books"]);
  ASSERT_FALSE(books.empty());
  for (const Json& b : books) EXPECT_FALSE(asText(json::at(b, "cover_url")).isEmpty());

  ASSERT_TRUE(f.login(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")).success());
  const ApiReply empty = *nettest::run(WriterAnalyticsApi::overview());
  ASSERT_TRUE(empty.success());
  EXPECT_EQ(asInt(json::at(empty["totals"], "views")), 0);
  EXPECT_TRUE(asList((*nettest::run(WriterAnalyticsApi::insights()))["books"]).empty());
}

}  // namespace
