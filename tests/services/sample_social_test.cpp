// The sample service's social-media summaries: the writing list paged by 20 with its filters,
// search and counts; the social team's list and its posted mark; who may do what.
#include <gtest/gtest.h>

#include "sample_fixture.h"
#include "services/workflow_api.h"

namespace {

using nettest::run;

// Gathers the story ids of one page in the order the service sent them. They are turned into text
// so that the tests can look them up in a QStringList, for example as "103".
QStringList socialIds(const ApiReply& r) {
  QStringList out;
  for (const Json& e : asList(r["items"])) out << textForm(json::at(e, "story_id"));
  return out;
}

TEST(SampleSocial, TheWritingListPagesByTwentyWithItsFiltersAndCounts) {
  nettest::SampleFixture f;
  ASSERT_TRUE(f.login(QStringLiteral("reviewer@vellumo.test"), QStringLiteral("reviewer123")).success());
  const ApiReply all = *run(WorkflowApi::listSocialWrite(QStringLiteral("all"), 0, QString()));
  ASSERT_TRUE(all.success());
  const Json& counts = all["counts"];
  // The counts describe the whole list and not the page: the page below holds 20 rows, while total
  // must match the rows gathered from all the pages further down.
  const qint64 total = asInt(json::at(counts, "total")), done = asInt(json::at(counts, "done"));
  EXPECT_EQ(total, done + asInt(json::at(counts, "todo")));
  // Both numbers are made double first, since an integer division would give 0 whenever done is
  // below total. With 50 stories, 23 to 27 done would pass.
  EXPECT_NEAR(double(done) / double(total), 0.5, 0.05);  // half the stories come with a summary
  EXPECT_EQ(asList(all["items"]).size(), 20u);
  EXPECT_TRUE(all["has_more"].get<bool>());
  // The last page ends the list; pages do not overlap.
  QStringList seen;
  // Pages count from 0 and the loop has no end of its own. It stops when has_more turns false; if
  // page 10 still promises more, the assertion below ends the test instead of asking forever.
  for (qint64 page = 0;; ++page) {
    const ApiReply r = *run(WorkflowApi::listSocialWrite(QStringLiteral("all"), page, QString()));
    // The ids are compared before they are added to the list, so a row is checked against earlier
    // pages and cannot match itself.
    for (const QString& id : socialIds(r)) EXPECT_FALSE(seen.contains(id)) << id.toStdString();
    seen << socialIds(r);
    if (!r["has_more"].get<bool>()) break;
    ASSERT_LT(page, 10);
  }
  // Rows skipped between two pages would show here, as fewer ids than the service counted.
  EXPECT_EQ(seen.size(), total);
  // Filters: each row's writer says which side it is on; the first episode is a review record.
  for (const char* filter : {"todo", "done"}) {
    const ApiReply r = *run(WorkflowApi::listSocialWrite(QString::fromLatin1(filter), 0, QString()));
    for (const Json& e : asList(r["items"])) {
      EXPECT_EQ(asText(json::at(e, "writer_name")).isEmpty(), QLatin1String(filter) == QLatin1String("todo"));
      EXPECT_GT(asInt(json::at(e, "first_episode_id")), 0);
    }
  }
  const Json row = asList(all["items"])[0];
  const ApiReply ep = *run(WorkflowApi::getReviewEpisode(asInt(json::at(row, "first_episode_id"))));
  ASSERT_TRUE(ep.success());
  EXPECT_FALSE(asText(json::at(ep["episode"], "content")).isEmpty());
  // A search narrows the rows and the counts.
  const ApiReply found = *run(WorkflowApi::listSocialWrite(QStringLiteral("all"), 0, QStringLiteral("ট্রেন")));
  // At least one hit is required, because the count check and the title loop below would also pass
  // on an empty result.
  EXPECT_GE(asList(found["items"]).size(), 1u);
  // This equality needs all the matches to fit on one page: 25 matches would give a total of 25
  // but only 20 items.
  EXPECT_EQ(asInt(json::at(found["counts"], "total")), qint64(asList(found["items"]).size()));
  for (const Json& e : asList(found["items"]))
    EXPECT_TRUE(asText(json::at(e, "story_title")).contains(QStringLiteral("ট্রেন")));
}

TEST(SampleSocial, TheSocialTeamMarksPostedAndEachSideKeepsToItsWork) {
  nettest::SampleFixture f;
  ASSERT_TRUE(f.login(QStringLiteral("reviewer@vellumo.test"), QStringLiteral("reviewer123")).success());
  EXPECT_FALSE(run(WorkflowApi::listSocialSummaries(QStringLiteral("all"), 0, QString()))->success());
  // The refused mark must also leave the story alone, since the pending list further down still
  // has to contain 103.
  EXPECT_FALSE(run(WorkflowApi::markSocialPosted(true, 103))->success());
  ASSERT_TRUE(f.login(QStringLiteral("social_media@vellumo.test"), QStringLiteral("social123")).success());
  EXPECT_FALSE(run(WorkflowApi::listSocialWrite(QStringLiteral("all"), 0, QString()))->success());
  EXPECT_FALSE(run(WorkflowApi::saveSocialSummary(103, QString(40, QLatin1Char('x'))))->success());
  const ApiReply pending = *run(WorkflowApi::listSocialSummaries(QStringLiteral("pending"), 0, QString()));
  ASSERT_TRUE(pending.success());
  // Everything after this moves story 103 from pending to posted and back, so the test stops here
  // if it does not start as pending.
  ASSERT_TRUE(socialIds(pending).contains(QStringLiteral("103")));
  // Taken before the mark, for the comparison afterwards: 12 pending stories must become 11.
  const qint64 before = asInt(json::at(pending["counts"], "pending"));
  for (const Json& e : asList(pending["items"]))
    EXPECT_EQ(asText(json::at(e, "posted")), QStringLiteral("0"));
  ASSERT_TRUE(run(WorkflowApi::markSocialPosted(true, 103))->success());
  const ApiReply after = *run(WorkflowApi::listSocialSummaries(QStringLiteral("pending"), 0, QString()));
  EXPECT_FALSE(socialIds(after).contains(QStringLiteral("103")));
  EXPECT_EQ(asInt(json::at(after["counts"], "pending")), before - 1);
  const ApiReply posted = *run(WorkflowApi::listSocialSummaries(QStringLiteral("posted"), 0, QString()));
  // The checks inside the loop run only for story 103. Without this flag a posted list that lacks
  // it would pass unnoticed.
  bool seen = false;
  for (const Json& e : asList(posted["items"]))
    if (asInt(json::at(e, "story_id")) == 103) {
      seen = true;
      EXPECT_EQ(asText(json::at(e, "posted")), QStringLiteral("1"));
      // The call passes only the flag and the story id, so the name has to come from the signed-in
      // account.
      EXPECT_EQ(asText(json::at(e, "posted_by_name")), QStringLiteral("ফারহান কবির"));
    }
  EXPECT_TRUE(seen);
  // Taken back; a story without a summary cannot be marked.
  ASSERT_TRUE(run(WorkflowApi::markSocialPosted(false, 103))->success());
  EXPECT_TRUE(socialIds(*run(WorkflowApi::listSocialSummaries(QStringLiteral("pending"), 0, QString())))
                  .contains(QStringLiteral("103")));
  EXPECT_FALSE(run(WorkflowApi::markSocialPosted(true, 102))->success());
  // A reader may do none of it.
  ASSERT_TRUE(f.login(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")).success());
  EXPECT_FALSE(run(WorkflowApi::listSocialSummaries(QStringLiteral("all"), 0, QString()))->success());
  // Story 103 does have a summary, so a missing one cannot be the reason for this refusal.
  EXPECT_FALSE(run(WorkflowApi::getSocialSummary(103))->success());
}

}  // namespace
