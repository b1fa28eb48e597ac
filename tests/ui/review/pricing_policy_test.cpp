// The quality score and the price policy: Q with its rounding, the display of scores, the policy
// parsed strictly (one table), the tier of a Q and its price text; then the ladder, the score input
// of one criterion and the live Q summary driven by taps.
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "screens/review/pricing_policy.h"
#include "screens/review/pricing_policy_widgets.h"
#include "support/test_support.h"

namespace {

using testsupport::u8;

Json pricingPolicyJson() {
  return Json{{"type_label", "উপন্যাস"},
              {"allowed", Json::array({25, 35, 45, 55, 75})},
              {"min", 5},
              {"max", 100},
              {"tiers", Json::array({Json{{"lo", 0}, {"hi", 5.5}, {"range", "Below 5.5"}},
                                     Json{{"lo", 6.5},
                                          {"hi", 7.5},
                                          {"range", "6.5 – 7.49"},
                                          {"price", 45},
                                          {"alt", 35},
                                          {"name", "ভালো"}},
                                     Json{{"lo", 7.5},
                                          {"hi", 8.5},
                                          {"range", "7.5 – 8.49"},
                                          {"price", 55},
                                          {"name", "খুব ভালো"},
                                          {"consider", true}}})}};
}

// Q is the weighted sum of the scores, rounded to two decimals. For the first line that is 1.75 +
// 2 + 0.975 + 1.5 + 1.35 = 7.575, which becomes 7.58.
TEST(PricingPolicy, TheScoreAndItsDisplay) {
  EXPECT_DOUBLE_EQ(computeQ({7, 8, 6.5, 7.5, 9}), 7.58);
  EXPECT_DOUBLE_EQ(computeQ({5.5, 5.5, 5.5, 5.5, 5.5}), 5.5);
  EXPECT_DOUBLE_EQ(computeQ({10, 10, 10, 10, 10}), 10);
  const struct {
    double x;
    // The largest number of decimals, not a fixed one: 8 with two decimals is shown as ৮, without
    // trailing zeros.
    int decimals;
    const char* want;
  } cases[] = {{7.5, 1, "৭.৫"},     {8, 2, "৮"},       {0.2, 2, "০.২"},
               {1.875, 3, "১.৮৭৫"}, {7.58, 2, "৭.৫৮"}, {10, 1, "১০"}};
  for (const auto& c : cases) EXPECT_EQ(fmtScore(c.x, c.decimals), u8(c.want)) << c.x;
  QStringList weights;
  for (const Criterion& c : qualityCriteria()) weights << c.weightText();
  EXPECT_EQ(weights.join(u' '), QStringLiteral("25% 25% 15% 20% 15%"));
  // A number in text is read, while null and a word give no value instead of 0.
  EXPECT_EQ(numOf(Json("7.25")), 7.25);
  EXPECT_FALSE(numOf(Json()).has_value());
  EXPECT_FALSE(numOf(Json("সাত")).has_value());
}

// The table changes one thing at a time in a policy that parses, so a refusal can be traced to
// that change.
TEST(PricingPolicy, ParsingAsOneTable) {
  // Sets one key of the sample, or removes it when given the discarded value.
  const auto with = [](const char* key, Json value) {
    Json p = pricingPolicyJson();
    if (value.is_discarded())
      p.erase(key);
    else
      p[key] = value;
    return p;
  };
  // Appends the tier to the three valid ones, which shows that a single bad tier makes the whole
  // policy fail to parse.
  const auto withTier = [](Json tier) {
    Json p = pricingPolicyJson();
    p["tiers"].push_back(tier);
    return p;
  };
  // Discarded is no JSON value a policy could hold, so it can mean "remove the key" while null
  // stays free as a real test value.
  const Json gone = Json(Json::value_t::discarded);
  const struct {
    const char* name;
    Json policy;
    bool parses;
  } cases[] = {
      {"the sample", pricingPolicyJson(), true},
      {"not an object", Json::array(), false},
      {"no tiers", with("tiers", gone), false},
      {"no allowed", with("allowed", gone), false},
      {"an allowed 35.5", with("allowed", Json::array({25, 35.5})), false},
      {"allowed as text digits", with("allowed", Json::array({"25", "35"})), true},
      {"a tier without lo", withTier(Json{{"hi", 9}}), false},
      {"a tier with text hi", withTier(Json{{"lo", 1}, {"hi", "নয়"}}), false},
      {"a price 45.5", withTier(Json{{"lo", 1}, {"hi", 2}, {"price", 45.5}}), false},
      {"an alt in words", withTier(Json{{"lo", 1}, {"hi", 2}, {"price", 45}, {"alt", "x"}}), false},
      {"a tier that is no object", withTier(Json(3)), false},
  };
  for (const auto& c : cases) EXPECT_EQ(PricePolicy::fromMap(c.policy).has_value(), c.parses) << c.name;

  // Unlike prices and tiers, the limits are lenient: a word for min gives 5 and a missing max
  // gives 100, whereas the text "12" is read as 12.
  const auto p = PricePolicy::fromMap(with("min", Json("পাঁচ")));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->min, 5);
  EXPECT_EQ(PricePolicy::fromMap(with("max", gone))->max, 100);
  EXPECT_EQ(PricePolicy::fromMap(with("min", Json("12")))->min, 12);
  EXPECT_EQ(p->allowed, (QList<qint64>{25, 35, 45, 55, 75}));
  EXPECT_EQ(p->typeLabel, u8("উপন্যাস"));
  // A numeric 1 does not switch the flag on, although the boolean true in the sample does. A tier
  // without a price is still valid.
  const auto one = PriceTier::fromMap(Json{{"lo", 1}, {"hi", 2}, {"consider", 1}});
  ASSERT_TRUE(one);
  EXPECT_FALSE(one->consider);
  EXPECT_FALSE(one->price.has_value());
}

// A tier covers lo up to but not including hi, so 7.49 belongs to the 45 band and 7.5 to the 55
// band. 6.0 falls in the gap and 9.0 lies beyond the last band, so neither has a tier.
TEST(PricingPolicy, TiersAndTheirPriceText) {
  const auto p = PricePolicy::fromMap(pricingPolicyJson());
  ASSERT_TRUE(p);
  EXPECT_EQ(p->tierFor(7.5)->price, 55);  // a band's hi belongs to the next band
  EXPECT_EQ(p->tierFor(7.49)->price, 45);
  EXPECT_FALSE(p->tierFor(6.0).has_value());
  EXPECT_FALSE(p->tierFor(9.0).has_value());
  // The alternative price comes first, so price 45 with alt 35 reads 35 / 45.
  EXPECT_EQ(p->tierFor(7.0)->priceText(), u8("৳৩৫ / ৳৪৫"));
  EXPECT_EQ(p->tierFor(8.0)->priceText(), u8("৳৫৫ · বিবেচনা"));
  // With no price the name is shown, as for the tier built below, and with no name either a dash.
  EXPECT_EQ(p->tierFor(1.0)->priceText(), u8("—"));
  PriceTier named;
  named.name = u8("ফ্রি");
  EXPECT_EQ(named.priceText(), u8("ফ্রি"));
}

TEST(PricingPolicy, TheLadderMarksTheTierOfQ) {
  testsupport::Isolation iso;
  const auto p = PricePolicy::fromMap(pricingPolicyJson());
  ASSERT_TRUE(p);
  PriceLadder ladder(RvColors(true), *p, 7.0);
  EXPECT_EQ(ladder.currentRow(), 1);
  EXPECT_EQ(ladder.findChild<QLabel*>(QStringLiteral("ladderTitle"))->text(), u8("উপন্যাস Price Structure"));
  const auto rows = ladder.findChildren<QWidget*>(QStringLiteral("ladderRow"));
  ASSERT_EQ(rows.size(), 3);
  EXPECT_TRUE(rows[1]->property("current").toBool());
  // The first tier's range gains a second decimal, 5.5 becoming ৫.৫০, while the second keeps the
  // decimals it was written with.
  EXPECT_EQ(PriceLadder::rangeText(p->tiers[0]), u8("Below ৫.৫০"));
  EXPECT_EQ(PriceLadder::rangeText(p->tiers[1]), u8("৬.৫ – ৭.৪৯"));
  // The row is -1 both for a Q that no tier covers and for no Q yet.
  EXPECT_EQ(PriceLadder(RvColors(false), *p, 9.5).currentRow(), -1);
  EXPECT_EQ(PriceLadder(RvColors(false), *p, std::nullopt).currentRow(), -1);
}

TEST(PricingPolicy, TheScoreInputOfOneCriterion) {
  testsupport::Isolation iso;
  const Criterion& c = qualityCriteria()[0];
  // The inputs below share this list through onChange, so the last entry is the value reported by
  // the latest tap.
  QList<double> got;
  const auto onChange = [&got](double v) { got << v; };
  {
    CriterionScoreInput at10(LuxColors(false), c, 10.0, onChange);
    // At 10 there is no room for another half, so the button is off.
    EXPECT_FALSE(at10.halfButton()->isEnabled());
    EXPECT_EQ(at10.scoreLabel()->text(), u8("১০/১০"));
    EXPECT_TRUE(at10.scoreButton(10)->property("selected").toBool());
  }
  {
    CriterionScoreInput at95(LuxColors(false), c, 9.5, onChange);
    // A half score marks the button of its whole part, here 9 for 9.5.
    EXPECT_TRUE(at95.scoreButton(9)->property("selected").toBool());
    QTest::mouseClick(at95.scoreButton(10), Qt::LeftButton);
    EXPECT_EQ(got.last(), 10.0);
    // Tapping 10 reported 10.0, yet the text still speaks of the added half: the input reports a
    // tap but keeps showing the score it was given until its owner updates it.
    EXPECT_EQ(at95.halfButton()->text(), u8("✓ আধা (০.৫) যোগ আছে — বাদ দিতে ট্যাপ করুন"));
  }
  {
    // The half button goes both ways: from 7.5 it reports 7.0 and from 7.0 it reports 7.5.
    CriterionScoreInput at75(LuxColors(false), c, 7.5, onChange);
    QTest::mouseClick(at75.halfButton(), Qt::LeftButton);
    EXPECT_EQ(got.last(), 7.0);
    CriterionScoreInput at7(LuxColors(false), c, 7.0, onChange);
    EXPECT_EQ(at7.halfButton()->text(), u8("+ আধা (০.৫) নম্বর যোগ করুন"));
    QTest::mouseClick(at7.halfButton(), Qt::LeftButton);
    EXPECT_EQ(got.last(), 7.5);
  }
  CriterionScoreInput none(LuxColors(true), c, std::nullopt, onChange);
  // Without a score there is nothing to add a half to.
  EXPECT_FALSE(none.halfButton()->isEnabled());
  EXPECT_EQ(none.scoreLabel()->text(), u8("—"));
}

// The hint and the Q label exclude each other: with one score missing the card shows the hint, and
// with five it shows Q and the name of its tier.
TEST(PricingPolicy, TheSummaryShowsQOnceAllFiveAreIn) {
  testsupport::Isolation iso;
  const auto p = PricePolicy::fromMap(pricingPolicyJson());
  ScoreList four{7, 8, 6.5, 7.5, std::nullopt};
  QSummaryCard partial(LuxColors(false), four, p);
  ASSERT_TRUE(partial.hintLabel());
  EXPECT_FALSE(partial.qLabel());
  const auto values = partial.findChildren<QLabel*>(QStringLiteral("summaryValue"));
  // A line exists for each criterion even when its score is missing; that one shows a dash in
  // place of the product.
  ASSERT_EQ(values.size(), 5);
  EXPECT_EQ(values[0]->text(), u8("৭ × ০.২৫ = ১.৭৫"));
  EXPECT_EQ(values[4]->text(), u8("—"));
  ScoreList five = four;
  // The added 9 completes the list from the score test, so Q is 7.58 and falls in the tier from
  // 7.5 to 8.5.
  five[4] = 9;
  QSummaryCard full(LuxColors(false), five, p);
  EXPECT_FALSE(full.hintLabel());
  ASSERT_TRUE(full.qLabel());
  EXPECT_EQ(full.qLabel()->text(), u8("৭.৫৮ /১০"));
  ASSERT_TRUE(full.tierLabel());
  EXPECT_EQ(full.tierLabel()->text(), u8("খুব ভালো"));
}

}  // namespace
