// The workspace's rules as one table over role, status, stage and a lost lock, plus the evaluation,
// lock, first-episode and pricing-mode readings of a row.
#include <gtest/gtest.h>

#include "screens/review/review_detail_rules.h"
#include "services/session.h"

namespace {

// A null status or stage leaves its key out of the object instead of storing a JSON null, so the
// table can exercise a row where the field is truly absent. The two ids are the same for every row
// and no expectation here depends on them.
Json row(const char* status, const char* stage) {
  Json r{{"episode_id", 5}, {"story_id", 9}};
  if (status) r["episode_status"] = status;
  if (stage) r["workflow_stage"] = stage;
  return r;
}

// Each case builds one row and one ReviewRules, reads eight rules from it and compares them by
// position with the expected flags.
TEST(ReviewDetailRules, OneTableOverRoleStatusStageAndLock) {
  struct Case {
    const char* role;
    const char* status;  // nullptr: absent
    const char* stage;   // nullptr: absent
    bool lockLost;
    // reviewerSet, editorStageAdmin, selfEdit, final, approve, reject, needsLock, blocked
    bool want[8];
  };
  // Neighbouring cases usually differ in one input, so a changed flag points at its cause. The
  // reviewer with neither status nor stage expects the same flags as pending at reviewer. Losing
  // the lock there flips only the last flag, blocked, while the content_manager at cm stays
  // unblocked with a lost lock because needsLock is false. For admin, approved leaves only reject,
  // rejected leaves only approve, and needs_revision leaves both.
  const Case cases[] = {
      {"sub_admin", "pending", "editor", false, {false, true, true, false, false, true, false, false}},
      {"reviewer", "pending", "cm", false, {true, false, true, false, false, true, false, true}},
      {"reviewer", "pending", "reviewer", false, {true, false, true, true, false, true, true, false}},
      {"reviewer", nullptr, nullptr, false, {true, false, true, true, false, true, true, false}},
      {"reviewer", "pending", "reviewer", true, {true, false, true, true, false, true, true, true}},
      {"reviewer", "approved", "cm", false, {false, false, false, false, false, false, false, false}},
      {"reviewer", "pending", "editor", false, {false, false, false, false, false, false, false, true}},
      {"reviewer", "pending", "writer", false, {true, false, true, true, false, true, false, false}},
      {"content_manager", "pending", "cm", true, {true, false, true, false, true, true, false, false}},
      {"admin", "approved", "reviewer", false, {false, false, false, false, false, true, false, false}},
      {"admin", "rejected", "reviewer", false, {false, false, false, false, true, false, false, false}},
      {"admin", "needs_revision", "reviewer", false, {false, false, false, false, true, true, false, false}},
      {"", "pending", "editor", false, {false, false, false, false, false, false, false, true}},
      {"", "needs_revision", "reviewer", false, {false, false, false, false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    const Json ep = row(c.status, c.stage);
    const ReviewRules r{ep, c.lockLost, QString::fromLatin1(c.role)};
    // The order must match the columns of want, since the two arrays are paired by index alone. A
    // new rule has to be added at the same position in both, and the size 8 and the loop bound
    // raised with it.
    const bool got[8] = {r._reviewerSet(),   r._editorStageAdmin(), r._canSelfEditNow(), r._canFinalNow(),
                         r._canApproveNow(), r._canRejectNow(),     r._needsLock(),      r._actionsBlocked()};
    // EXPECT_EQ lets the remaining rules run after a mismatch. The printed index counts from 0, so
    // "rule 6" is _needsLock.
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(got[i], c.want[i]) << c.role << " " << (c.status ? c.status : "-") << "@"
                                   << (c.stage ? c.stage : "-") << (c.lockLost ? " lost" : "") << " rule "
                                   << i;
  }
}

TEST(ReviewDetailRules, SignedOutHasNoApproverRule) {
  // The session is shared state outside this test, so it is cleared before current() is called,
  // and it stays cleared afterwards.
  sessionUser.reset();
  const Json ep = row("approved", "cm");
  const ReviewRules r = ReviewRules::current(ep, false);
  EXPECT_EQ(r._role(), QString());
  EXPECT_FALSE(r._canApprove());
  EXPECT_FALSE(r._canApproveNow());
  EXPECT_FALSE(r._canRejectNow());
  EXPECT_FALSE(r._canEditInfoNow());
}

TEST(ReviewDetailRules, EvaluationFirstEpisodeAndPricingReadings) {
  // The row is taken by reference and each result is queried within the same statement, so a
  // temporary Json passed in is still alive when the rule reads it.
  const auto rules = [](const Json& ep) { return ReviewRules{ep, false, QStringLiteral("content_manager")}; };
  // An id of 0 still counts as an evaluation; only null or a missing key sends the answer to
  // eval_story_level.
  const Json zero{{"evaluation_id", 0}};
  const Json storyLevel{{"evaluation_id", nullptr}, {"eval_story_level", "1"}};
  // The string "1" marks a story-level evaluation, but the boolean true does not.
  const Json none{{"evaluation_id", nullptr}, {"eval_story_level", true}};
  EXPECT_TRUE(rules(zero)._hasEvaluation());
  EXPECT_TRUE(rules(storyLevel)._hasEvaluation());
  EXPECT_FALSE(rules(none)._hasEvaluation());
  EXPECT_FALSE(rules(Json::object())._hasEvaluation());
  // A missing eval_required means required; an explicit 0 turns it off.
  EXPECT_TRUE(rules(Json::object())._evalRequired());
  EXPECT_FALSE(rules(Json{{"eval_required", 0}})._evalRequired());
  EXPECT_TRUE(rules(Json{{"eval_required", "1"}})._evalRequired());
  EXPECT_TRUE(rules(Json{{"sort_order", 1}})._canEditInfoNow());
  EXPECT_TRUE(rules(Json{{"sort_order", "1"}})._canEditInfoNow());
  EXPECT_FALSE(rules(Json{{"sort_order", 2}})._canEditInfoNow());
  // The extra parentheses keep the macro from splitting its argument at the commas inside the
  // braces.
  EXPECT_FALSE((ReviewRules{Json{{"sort_order", 1}}, false, QStringLiteral("reviewer")}._canEditInfoNow()));
  // The free type wins even with is_single_sale set. For the paid type, 1 and "1" select the
  // single-sale mode, while true or a missing key leaves it as paid.
  const std::pair<Json, const char*> modes[] = {
      {Json{{"pricing_type", "ফ্রি"}, {"is_single_sale", 1}}, "ফ্রি"},
      {Json{{"pricing_type", "পেইড"}, {"is_single_sale", 1}}, "একক বিক্রি"},
      {Json{{"pricing_type", "পেইড"}, {"is_single_sale", "1"}}, "একক বিক্রি"},
      {Json{{"pricing_type", "পেইড"}, {"is_single_sale", true}}, "পেইড"},
      {Json{{"pricing_type", "পেইড"}}, "পেইড"},
  };
  for (const auto& [r, mode] : modes) EXPECT_EQ(ReviewRules::_modeOf(r), QString::fromUtf8(mode)) << mode;
  // Numeric and string prices give the same text; zero, a missing price and non-numeric text all
  // give an empty string.
  const std::pair<Json, const char*> prices[] = {{Json{{"book_price", "120"}}, "120"},
                                                 {Json{{"book_price", 120}}, "120"},
                                                 {Json{{"book_price", 0}}, ""},
                                                 {Json::object(), ""},
                                                 {Json{{"book_price", "দাম"}}, ""}};
  for (const auto& [r, text] : prices) EXPECT_EQ(ReviewRules::priceText(r), QString::fromUtf8(text));
}

}  // namespace
