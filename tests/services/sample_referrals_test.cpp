// The sample referral programme: the demo writer's report per period adds up (entries, series and
// summary agree), and the staff actions add, skip, edit and delete what the writer then sees.
#include <gtest/gtest.h>

#include "sample_fixture.h"
#include "services/referral_api.h"

namespace {

// Moves the task in, since it has a single owner, and turns a run without an answer into a default
// ApiReply.
ApiReply referralCall(QCoro::Task<ApiReply> op) { return nettest::run(std::move(op)).value_or(ApiReply()); }

// Adds up people, not rows, because one entry can stand for several: an entry for two counts 2.
// Entries and series both carry a count, so the same sum serves for either.
qint64 referralPeople(const Json& list) {
  qint64 n = 0;
  for (const Json& e : asList(list)) n += asInt(json::at(e, "count"));
  return n;
}

}  // namespace

TEST(SampleReferralsTest, TheWritersReportAddsUpInEveryPeriod) {
  nettest::SampleFixture s;
  // With nobody signed in there is no writer to report on, so the call is refused.
  EXPECT_FALSE(referralCall(ReferralApi::myReferrals(QStringLiteral("month"), QString())).success());
  ASSERT_TRUE(s.login(QStringLiteral("writer@vellumo.test"), QStringLiteral("writer123")).success());
  // Virtual time starts on Thursday 1 January 2026 in Bangladesh.
  const ApiReply month = referralCall(ReferralApi::myReferrals(QStringLiteral("month"), QString()));
  ASSERT_TRUE(month.success());
  // No date was sent, so the report falls back to the virtual today. The range still runs to the
  // end of the month, past today.
  EXPECT_EQ(asText(month["date"]), QStringLiteral("2026-01-01"));
  EXPECT_EQ(asText(month["today"]), QStringLiteral("2026-01-01"));
  EXPECT_EQ(asText(json::at(month["range"], "to")), QStringLiteral("2026-01-31"));
  EXPECT_EQ(asInt(json::at(month["rate"], "amount")), 50);
  EXPECT_FALSE(asText(month["rules"]).isEmpty());
  // The all figure ignores the period asked for: this is a month report, yet it gives the 19
  // people and 890 of the whole time. The second test starts from the same two numbers.
  EXPECT_EQ(asInt(json::at(json::at(month["summary"], "all"), "count")), 19);
  EXPECT_EQ(asInt(json::at(json::at(month["summary"], "all"), "amount")), 890);

  const struct {
    const char* period;
    const char* date;
    const char* from;
    int buckets;  // -1: only the days with referrals
    const char* summaryKey;
  } cases[] = {
      {"week", "2026-01-01", "2025-12-27", 7, "week"},  // Saturday to Friday
      {"month", "2025-12-10", "2025-12-01", -1, "month"},
      {"year", "2025-06-01", "2025-01-01", 12, "year"},
      {"all", "", "2024-01-01", 3, "all"},
  };
  // Each date lies somewhere inside its period and the service has to find the start itself:
  // 2025-12-10 gives 2025-12-01, and 2025-06-01 in a year report gives 2025-01-01.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.period);
    const ApiReply r = referralCall(ReferralApi::myReferrals(QLatin1String(c.period), QLatin1String(c.date)));
    ASSERT_TRUE(r.success());
    EXPECT_EQ(asText(json::at(r["range"], "from")), QLatin1String(c.from));
    const Json& series = asList(r["series"]);
    if (c.buckets >= 0) {
      // These periods have a fixed number of buckets, empty ones included: 7 days for a week and
      // 12 months for a year. The 3 for all fits the years 2024 to 2026.
      EXPECT_EQ(qint64(series.size()), c.buckets);
    } else {
      // Days without referrals are left out of a month, so its length depends on the data and only
      // the counts can be checked.
      for (const Json& b : series) EXPECT_GT(asInt(json::at(b, "count")), 0);
    }
    const qint64 people = referralPeople(r["entries"]);
    // Without this, a period with no data would pass the two comparisons below as 0 equal to 0.
    EXPECT_GT(people, 0);
    EXPECT_EQ(referralPeople(series), people);
    // The summary has to follow the date that was sent: for 2025-12-10 its month figure is
    // compared with December's entries, not with those of the virtual today.
    EXPECT_EQ(asInt(json::at(json::at(r["summary"], c.summaryKey), "count")), people);
  }

  // The reader brought nobody.
  ASSERT_TRUE(s.login(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")).success());
  const ApiReply none = referralCall(ReferralApi::myReferrals(QStringLiteral("all"), QString()));
  // Having no referrals is not an error: the reader gets a successful reply with an empty list.
  ASSERT_TRUE(none.success());
  EXPECT_TRUE(asList(none["entries"]).empty());
}

TEST(SampleReferralsTest, StaffAddSkipEditAndDeleteWhatTheWriterSees) {
  nettest::SampleFixture s;
  ASSERT_TRUE(s.login(QStringLiteral("writer@vellumo.test"), QStringLiteral("writer123")).success());
  EXPECT_FALSE(referralCall(ReferralApi::getRules()).success());  // staff only

  ASSERT_TRUE(s.login(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")).success());
  const ApiReply list = referralCall(ReferralApi::referrers(QString()));
  ASSERT_TRUE(list.success());
  EXPECT_EQ(asList(list["referrers"]).size(), 3u);
  // One term for each of the three referrers. The 19 is the demo writer's own figure from the test
  // above, which still holds because the fixture resets the sample state.
  EXPECT_EQ(asInt(list["total_count"]), 19 + 3 + 1);
  EXPECT_EQ(asList(referralCall(ReferralApi::searchWriters(QStringLiteral("সুমন")))["writers"]).size(), 1u);

  // Two names are sent but one is already known, so it is skipped and only the other is stored.
  // The call still succeeds and reports the skipped name.
  const ApiReply added =
      referralCall(ReferralApi::add({.referrerId = 2,
                                     .names = {QStringLiteral("রাশেদ করিম"), QStringLiteral("নতুন পাঠক")},
                                     .peopleCount = 2,
                                     .amount = QStringLiteral("60"),
                                     .date = QStringLiteral("2026-01-01"),
                                     .note = QStringLiteral("পরীক্ষা")}));
  ASSERT_TRUE(added.success());
  EXPECT_EQ(added["skipped"], Json::array({"রাশেদ করিম"}));
  const ApiReply writer = referralCall(ReferralApi::getWriter(2));
  ASSERT_TRUE(writer.success());
  // Entries come newest first, so index 0 is the one just added. It is copied because its id is
  // needed for the edit and both deletions.
  const Json newest = json::at(writer["entries"], qsizetype(0));
  EXPECT_EQ(asText(json::at(newest, "name")), QStringLiteral("নতুন পাঠক"));
  EXPECT_EQ(asInt(json::at(newest, "amount")), 60);

  // Turns the single entry into one for two people, with one name per line, and replaces its
  // amount of 60 with 150. The id stays the same.
  ASSERT_TRUE(referralCall(ReferralApi::update({.id = asInt(json::at(newest, "id")),
                                                .referredName = QStringLiteral("নতুন পাঠক\nআরও একজন"),
                                                .peopleCount = 2,
                                                .amount = QStringLiteral("150"),
                                                .date = QStringLiteral("2026-01-01"),
                                                .note = QString()}))
                  .success());
  ASSERT_TRUE(s.login(QStringLiteral("writer@vellumo.test"), QStringLiteral("writer123")).success());
  const ApiReply month = referralCall(ReferralApi::myReferrals(QStringLiteral("month"), QString()));
  // 19 at the start, 1 from the add and 1 more from the edit make 21. The amount is 890 + 150
  // because the edit replaced the 60 and did not add to it.
  EXPECT_EQ(asInt(json::at(json::at(month["summary"], "all"), "count")), 21);
  EXPECT_EQ(asInt(json::at(json::at(month["summary"], "all"), "amount")), 890 + 150);
  // 150 shared by 2 people gives 75 each.
  EXPECT_EQ(json::at(json::at(month["entries"], qsizetype(0)), "per_person"), Json(75));

  ASSERT_TRUE(s.login(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")).success());
  // Removes the whole entry with both its people, so the total falls from 25 back to the 23 seen
  // before the add. A second deletion of the same id is refused.
  ASSERT_TRUE(referralCall(ReferralApi::deleteEntry(asInt(json::at(newest, "id")))).success());
  EXPECT_FALSE(referralCall(ReferralApi::deleteEntry(asInt(json::at(newest, "id")))).success());
  EXPECT_EQ(asInt(referralCall(ReferralApi::referrers(QString()))["total_count"]), 23);
}
