// The studio's uploads against the sample service: a writer's story waits for review with its first
// episode, a public-domain story by a curator is published at once, and the exclusivity choice is
// taken once per story.
#include <gtest/gtest.h>

#include "net_test_support.h"
#include "sample_fixture.h"
#include "services/api_service.h"
#include "services/story_form_api.h"
#include "services/story_info_api.h"

namespace {

using SampleStudio = nettest::SampleFixture;

// Builds a complete, free submission with a cover, the form a writer's upload is accepted in. Each
// call returns a new value, so a test can drop the cover or turn it into a public-domain story
// without touching the next case.
StorySubmission sampleSubmission() {
  StorySubmission s;
  s.authorName = QStringLiteral("সুমন চৌধুরী");
  s.authorBio = QStringLiteral("চট্টগ্রামের স্কুলশিক্ষক");
  s.storyTitle = QStringLiteral("শালবনের চিঠি");
  s.summary = QStringLiteral("হারানো চিঠির খোঁজে এক পিয়নের গল্প");
  s.firstEpisodeContent = QStringLiteral("বৃষ্টি থামেনি। রফিক ডাকঘরের দরজায় দাঁড়িয়ে রইল।");
  s.storyType = QStringLiteral("ছোট গল্প");
  s.genre = QStringLiteral("রহস্য");
  s.pricingType = QStringLiteral("ফ্রি");
  // The length is given explicitly: one byte for the escape, three for PNG, one space and five for
  // the word make 10. The escape ends at 89 because P is not a hex digit.
  s.coverBytes = QByteArray("\x89PNG cover", 10);
  s.coverFileName = QStringLiteral("শালবন.png");
  return s;
}

// Asks the service again on each call, so the result shows what it holds now for the signed-in
// user. The first story with exactly this title is returned as a copy that outlives the reply, and
// nullopt means no title matched.
std::optional<Json> ownStoryTitled(const QString& title) {
  const ApiReply mine = nettest::run(ApiService::getMyStories()).value_or(ApiReply());
  for (const Json& s : asList(mine["stories"]))
    if (asText(json::at(s, "story_title")) == title) return s;
  return std::nullopt;
}

TEST(SampleStudio, WritersStoryWaitsForReviewAndTakesOneExclusivityChoice) {
  SampleStudio f;
  ASSERT_TRUE(f.login(QStringLiteral("writer@vellumo.test"), QStringLiteral("writer123")).success());
  const ApiReply sent = nettest::run(StoryFormApi::submitStory(sampleSubmission())).value_or(ApiReply());
  ASSERT_TRUE(sent.success()) << sent.message().toStdString();
  EXPECT_FALSE(isTruthy(sent["published"]));
  // The updates below address the story by this id, while the lookups go by title. That is why the
  // rename at the end needs a lookup under the new title.
  const qint64 id = asInt(sent["story_id"]);

  auto story = ownStoryTitled(QStringLiteral("শালবনের চিঠি"));
  // The lines below dereference the optional, so a missing story has to end the test here.
  ASSERT_TRUE(story);
  EXPECT_EQ(asText(json::at(*story, "status")), QStringLiteral("pending"));
  // The one pending item is the first episode, which was sent together with the story.
  EXPECT_EQ(asInt(json::at(*story, "pending_count")), 1);
  EXPECT_FALSE(truthy(json::at(*story, "exclusive_chosen")));

  const ApiReply chosen =
      nettest::run(StoryInfoApi::update({{QStringLiteral("exclusive"), QStringLiteral("1")}}, id))
          .value_or(ApiReply());
  EXPECT_TRUE(chosen.success()) << chosen.message().toStdString();
  // The copy fetched earlier would still show the state before the choice, so the story is read
  // again.
  story = ownStoryTitled(QStringLiteral("শালবনের চিঠি"));
  ASSERT_TRUE(story);
  EXPECT_TRUE(truthy(json::at(*story, "exclusive_chosen")));
  EXPECT_TRUE(truthy(json::at(*story, "is_exclusive")));
  // Choosing exclusivity must not move the story out of review.
  EXPECT_EQ(asText(json::at(*story, "status")), QStringLiteral("pending"));

  // A second choice is refused, and the first stands.
  const ApiReply again =
      nettest::run(StoryInfoApi::update({{QStringLiteral("exclusive"), QStringLiteral("0")}}, id))
          .value_or(ApiReply());
  EXPECT_FALSE(again.success());
  EXPECT_FALSE(again.message().isEmpty());
  // The refused call asked for "0", so a value that is still true shows that it changed nothing.
  EXPECT_TRUE(truthy(json::at(*ownStoryTitled(QStringLiteral("শালবনের চিঠি")), "is_exclusive")));

  // The other two shapes change the story's information.
  const ApiReply info =
      nettest::run(StoryInfoApi::update({{QStringLiteral("story_title"), QStringLiteral("শালবনের শেষ চিঠি")},
                                         {QStringLiteral("pricing_mode"), QStringLiteral("একক বিক্রি")},
                                         {QStringLiteral("core_idea"), QStringLiteral("অপেক্ষার দাম")}},
                                        id))
          .value_or(ApiReply());
  // Only the exclusivity choice is closed after its first use; title, price and core idea can
  // still be changed on the same story.
  EXPECT_TRUE(info.success()) << info.message().toStdString();
  const auto renamed = ownStoryTitled(QStringLiteral("শালবনের শেষ চিঠি"));
  ASSERT_TRUE(renamed);
  // The price is sent as a text label but comes back as a number flag.
  EXPECT_EQ(asInt(json::at(*renamed, "is_single_sale")), 1);
  EXPECT_EQ(asText(json::at(*renamed, "core_idea")), QStringLiteral("অপেক্ষার দাম"));
}

TEST(SampleStudio, SubmissionsRefusedOrPublishedByWhoSendsThem) {
  // One row describes who sends the story and in what form, then the outcome. A null email means
  // nobody signs in.
  struct Case {
    const char* email;
    const char* password;
    bool pd;
    bool cover;
    bool success;
    bool published;
  };
  // Rows two and three send the same public-domain story and differ only in the account, which
  // ties the refusal to the sender.
  const QList<Case> cases = {
      {"writer@vellumo.test", "writer123", false, false, false, false},   // no cover
      {"writer@vellumo.test", "writer123", true, true, false, false},     // not a curator
      {"pd_curator@vellumo.test", "curator123", true, true, true, true},  // published at once
      {"admin@vellumo.test", "admin123", true, true, true, true},
      {nullptr, nullptr, false, true, false, false},  // a guest
  };
  for (const Case& c : cases) {
    // Building a std::string from a null pointer is undefined, so the guest row gets a word of its
    // own.
    SCOPED_TRACE(std::string(c.email ? c.email : "guest") + (c.pd ? " pd" : "") +
                 (c.cover ? "" : " no cover"));
    // Each row has its own fixture, because the guest row needs a start without the sign-in of the
    // row before it.
    SampleStudio f;
    if (c.email) {
      ASSERT_TRUE(f.login(QString::fromLatin1(c.email), QString::fromLatin1(c.password)).success());
    }
    StorySubmission s = sampleSubmission();
    // Only the bytes go and the file name stays, so a name alone must not count as a cover.
    if (!c.cover) s.coverBytes.reset();
    if (c.pd) {
      s.referral = QStringLiteral("PUBLIC-DOMAIN");
      s.pdAuthorId = 7;
      s.exclusive = false;
    }
    const ApiReply r = nettest::run(StoryFormApi::submitStory(s)).value_or(ApiReply());
    EXPECT_EQ(r.success(), c.success) << r.message().toStdString();
    // The type is checked first because get<bool>() throws on a value that is not a boolean, and a
    // refusal need not carry this key.
    EXPECT_EQ(r["published"].is_boolean() && r["published"].get<bool>(), c.published);
    if (!c.success) {
      EXPECT_FALSE(r.message().isEmpty());
    }
    // The story is then read back by its id, to confirm that it is approved and holds exactly the
    // one episode that was sent.
    if (c.published) {
      const ApiReply details =
          nettest::run(ApiService::getStoryDetails(asInt(r["story_id"]))).value_or(ApiReply());
      EXPECT_EQ(asText(json::at(details["story"], "status")), QStringLiteral("approved"));
      EXPECT_EQ(asList(details["episodes"]).size(), 1u);
    }
  }
}

}  // namespace
