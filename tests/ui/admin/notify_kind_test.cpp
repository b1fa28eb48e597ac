// Reading the kinds reply: the record's flags, the e-mail step, parameter rows, slots and groups.
#include <gtest/gtest.h>

#include "screens/admin/notify_kind.h"

namespace {

// Three of the flags are on for JSON true alone; 1 and the text "true" leave them off. can_disable
// works the other way round: it is off for JSON false alone, so 0, the text "false" and a missing
// key still allow the switch.
TEST(NotifyKindRecord, FlagsCountOnlyAsJsonTrue) {
  const struct {
    const char* json;
    bool enabled, customized, broadcast, canDisable;
  } cases[] = {
      {R"({"enabled": true, "customized": true, "broadcast": true, "can_disable": true})", true, true, true,
       true},
      {R"({"enabled": 1, "customized": "true", "broadcast": "1", "can_disable": 0})", false, false, false,
       true},
      {R"({"enabled": "true", "can_disable": "false"})", false, false, false, true},
      {R"({"can_disable": false})", false, false, false, false},
      {R"({})", false, false, false, true},
  };
  for (const auto& c : cases) {
    const NotifyKind k(Json::parse(c.json));
    EXPECT_EQ(k.enabled(), c.enabled) << c.json;
    EXPECT_EQ(k.customized(), c.customized) << c.json;
    EXPECT_EQ(k.broadcast(), c.broadcast) << c.json;
    EXPECT_EQ(k.canDisable(), c.canDisable) << c.json;
  }
}

// An e-mail step exists as soon as the value is an object, even an empty one, and counts as
// enabled only with JSON true inside. Null, a missing key or a text mean no step.
TEST(NotifyKindRecord, EmailStepParamsSlotsAndGroups) {
  const struct {
    const char* json;
    bool step, on;
  } emails[] = {
      {R"({"email": null})", false, false},
      {R"({})", false, false},
      {R"({"email": {}})", true, false},
      {R"({"email": {"enabled": 1}})", true, false},
      {R"({"email": {"enabled": true, "flow": "push_then_email"}})", true, true},
      {R"({"email": "yes"})", false, false},
  };
  for (const auto& e : emails) {
    const NotifyKind k(Json::parse(e.json));
    EXPECT_EQ(k.hasEmail(), e.step) << e.json;
    EXPECT_EQ(k.emailEnabled(), e.on) << e.json;
  }

  const NotifyKind k(Json::parse(R"({
    "params": [{"name": "days", "value": 3, "label": "দিন"}, "junk", 7],
    "slots": [{"slot": "a", "label": "প্রথম", "variants": [["শিরোনাম", "লেখা"], ["শুধু শিরোনাম"]]},
              {"slot": "b", "variants": "x"},
              {"slot": "a", "label": "পরে", "variants": [["নতুন", "লেখা ২"]]}]
  })"));
  const QList<ParamSpec> params = notifyKindParams(k);
  // Entries that are not objects stay in the list as rows with empty fields, so all three are
  // counted. The groups further down are treated differently: there the stray 5 is skipped.
  ASSERT_EQ(params.size(), 3);
  EXPECT_EQ(params[0].name(), QStringLiteral("days"));
  EXPECT_EQ(params[1].name(), QString());
  EXPECT_EQ(params[2].label(), QString());
  const QList<NotifyKindSlot> kindSlots = notifyKindSlots(k);
  ASSERT_EQ(kindSlots.size(), 2);
  // A repeated slot keeps the place of its first appearance but takes the label and variants of
  // the last, so "a" still stands before "b" and has one variant, not two. Variants that are not a
  // list become an empty one.
  EXPECT_EQ(kindSlots[0].slot, QStringLiteral("a"));
  EXPECT_EQ(kindSlots[0].label, QString::fromUtf8("পরে"));  // the later slot of a repeated key
  ASSERT_EQ(kindSlots[0].variants.size(), 1);
  EXPECT_EQ(kindSlots[0].variants[0].first, QString::fromUtf8("নতুন"));
  EXPECT_TRUE(kindSlots[1].variants.isEmpty());
  EXPECT_TRUE(notifyKindSlots(NotifyKind(Json::parse(R"({"slots": {"slot": "a"}})"))).isEmpty());
  EXPECT_TRUE(notifyKindParams(NotifyKind(Json::parse(R"({"params": "x"})"))).isEmpty());

  const QList<NotifyKindGroup> groups = notifyKindGroups(
      Json::parse(R"([{"key": "journey", "label": "যাত্রা", "desc": "ধাপে ধাপে"}, 5, {"key": "habit"}])"));
  ASSERT_EQ(groups.size(), 2);
  EXPECT_EQ(groups[0].desc, QString::fromUtf8("ধাপে ধাপে"));
  EXPECT_EQ(groups[1].key, QStringLiteral("habit"));
  EXPECT_TRUE(notifyKindGroups(Json("x")).isEmpty());
}

}  // namespace
