// The step chain of an automation: waits, numbering, badges, figures, dimmed nodes, and which
// nodes open what.
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "mail_editor_fixture.h"
#include "screens/admin/admin_notifications_screen.h"
#include "screens/marketing/flow_chain.h"
#include "widgets/push_console/comm_shell.h"
#include "services/session.h"
#include "support/test_support.h"

namespace {

using testsupport::u8;

// Extra keys are laid over the defaults one by one at the top level, replacing whole values and
// never merging into them. So an extra "stats" holding just open_rate drops the default sent of
// 1200 as well, which the figures test below relies on.
Json chainStep(Json days, Json extra = Json::object()) {
  Json s = {{"label", "ধাপ"},
            {"days", days},
            {"on", true},
            {"email", {{"subject", "বিষয়"}}},
            {"stats", {{"sent", 1200}, {"open_rate", 12.6}}}};
  for (auto it = extra.begin(); it != extra.end(); ++it) s[it.key()] = it.value();
  return s;
}

// The days are kept in the order given, unsorted, and count from the start of the automation, not
// from the step before. That lets a case such as {2, 1} put an earlier day after a later one.
Json chainSteps(std::initializer_list<int> days) {
  Json out = Json::array();
  for (int d : days) out.push_back(chainStep(d));
  return out;
}

// GoogleTest builds a new fixture object for each test, so the isolation object is in place before
// the body runs and goes away after it.
class FlowChainTest : public ::testing::Test {
 protected:
  testsupport::Isolation iso;
};

TEST_F(FlowChainTest, WaitsFollowTheDaysAndTheType) {
  const Json journey = {
      {"flow", "push_then_email"}, {"push_on", true}, {"email_on", true}, {"label", "স্বাগত"}};
  // One row gives the automation's type, its steps, its journey and the waits expected from top to
  // bottom. A nullptr journey becomes JSON null, a chain without a journey. In the first row day
  // 10 follows day 3, so the wait reads 7 days while the bracket still says 10 from the start. In
  // {2, 1} the difference is negative and reads as the same day. A journey adds a wait of its own
  // before the steps, except with both_now, where its e-mail goes out together with the
  // notification.
  const struct {
    const char* type;
    Json steps;
    Json journey;
    QStringList waits;
  } cases[] = {
      {"event",
       chainSteps({0, 3, 3, 10}),
       nullptr,
       {u8("সাথে সাথে"), u8("৩ দিন অপেক্ষা (শুরুর ৩ দিন পর)"), u8("একই দিনে"),
        u8("৭ দিন অপেক্ষা (শুরুর ১০ দিন পর)")}},
      {"event", chainSteps({2, 1}), nullptr, {u8("২ দিন অপেক্ষা (শুরুর ২ দিন পর)"), u8("একই দিনে")}},
      {"schedule",
       Json::array({chainStep(0, {{"smart", true}}), chainStep(5)}),
       nullptr,
       {u8("নির্দিষ্ট দিনে"), u8("নির্দিষ্ট দিন ও সময়ে")}},
      {"journey", chainSteps({1}), journey, {u8("সাড়া না পেলে ইমেইল"), u8("১ দিন অপেক্ষা (শুরুর ১ দিন পর)")}},
      {"journey", chainSteps({0}), Json{{"push_on", false}}, {u8("সাথে সাথে"), u8("সাথে সাথে")}},
      {"journey", chainSteps({0}), Json{{"flow", "both_now"}, {"push_on", true}}, {u8("সাথে সাথে")}},
  };
  for (const auto& c : cases) {
    // The rows share one expectation, so the trace prints the steps and the journey to tell which
    // row failed.
    SCOPED_TRACE(c.steps.dump() + c.journey.dump());
    FlowChain chain(Json{{"type", c.type}, {"trigger", "কার্ট"}, {"goal", "কেনা"}}, c.steps, c.journey, {},
                    {});
    EXPECT_EQ(chain.waitTexts(), c.waits);
  }
}

TEST_F(FlowChainTest, NodesNumberTheirStepsAndCarryTheirBadgesAndFigures) {
  // The first step has "on" as the number 1, not true. The second has "waiting" as text. The third
  // has a winner but no second subject, and a null rate without any sent count.
  const Json steps = Json::array({
      chainStep(0, {{"on", 1}, {"subject_b", "খ"}, {"smart", true}}),
      chainStep(3, {{"subject_b", "খ"},
                    {"ab_winner", {{"winner", "B"}}},
                    {"waiting", "12"},
                    {"customized", true},
                    {"stats", {{"sent", 5}, {"open_rate", 7.5}}}}),
      chainStep(3, {{"ab_winner", {{"winner", "A"}}},
                    {"cond_label", "এখনো কেনেননি"},
                    {"stats", {{"open_rate", nullptr}}}}),
  });
  FlowChain plain(Json{{"type", "event"}, {"trigger", "কার্ট"}, {"goal", "কেনা"}}, steps, nullptr, {}, {});
  const QList<FlowChainNode*> s = plain.stepNodes();
  ASSERT_EQ(s.size(), 3);
  // Without a journey the numbering starts at 1, and the digits are Bengali.
  EXPECT_EQ(s[0]->title(), u8("ধাপ ১ · ধাপ"));
  EXPECT_EQ(s[0]->second(), u8("\"বিষয়\""));
  // Only a real JSON true counts as on: the number 1 gives the off badge and dims the node. The
  // second subject without a winner reads as a running A/B test.
  EXPECT_EQ(s[0]->badgeTexts(), (QStringList{u8("বন্ধ"), u8("A/B চলছে"), u8("স্মার্ট সময়")}));
  EXPECT_TRUE(s[0]->isDimmed());
  // 12.6 is rounded to a whole 13, while 7.5 in the next step keeps its decimal, so small rates
  // are not rounded away.
  EXPECT_EQ(s[0]->figures(), u8("১,২০০ পাঠানো\n১৩% খোলা"));
  EXPECT_EQ(s[1]->badgeTexts(), (QStringList{u8("A/B — জয়ী B"), u8("অপেক্ষায় ১২ জন"), u8("বদলানো")}));
  EXPECT_EQ(s[1]->figures(), u8("৫ পাঠানো\n৭.৫% খোলা"));
  EXPECT_TRUE(s[2]->badgeTexts().isEmpty());  // a winner without a second subject shows nothing
  // A missing sent count reads as 0, but a null rate reads as a dash, so "no rate yet" is not
  // mistaken for zero percent.
  EXPECT_EQ(s[2]->figures(), u8("০ পাঠানো\n— খোলা"));
  // The condition stands before its e-mail; start and exit close the column.
  const QList<FlowChainNode*> all = plain.nodes();
  EXPECT_EQ(all.first()->title(), u8("শুরু: কার্ট"));
  EXPECT_EQ(all.first()->second(), u8("কিছু ঘটলে শুরু"));
  // Counted from the end: the exit is at size - 1, the third step at size - 2, and the condition
  // belonging to that step at size - 3.
  EXPECT_EQ(all[all.size() - 3]->title(), u8("শর্ত"));
  EXPECT_EQ(all[all.size() - 3]->second(), u8("এখনো কেনেননি — না হলে এই ধাপটা বাদ"));
  EXPECT_EQ(all.last()->second(), u8("কেনা · ইমেইল বন্ধ করেন · \"যোগাযোগ করবেন না\" · সানসেট · ধারা শেষ"));
  // With a journey the steps start at ধাপ ২.
  FlowChain withJourney(Json{{"type", "journey"}}, steps,
                        Json{{"label", "স্বাগত"}, {"email_on", true}, {"flow", "both_now"}}, {}, {});
  // The journey's own e-mail takes number 1, so the same first step moves on to 2.
  EXPECT_EQ(withJourney.stepNodes()[0]->title(), u8("ধাপ ২ · ধাপ"));
  EXPECT_EQ(withJourney.journeyNode()->title(), u8("ধাপ ১ · স্বাগত"));
  // This journey has no subject, so the quotation marks stand around nothing.
  EXPECT_EQ(withJourney.journeyNode()->second(), u8("\"\""));
  EXPECT_EQ(withJourney.journeyNode()->badgeTexts(), QStringList{u8("নোটিফিকেশনের সাথে একসাথে")});
  // push_on is absent here and counts as off. The badge above still speaks of the notification
  // because it follows "flow" alone.
  EXPECT_TRUE(withJourney.pushNode()->isDimmed());
  EXPECT_EQ(withJourney.pushNode()->second(), u8("নোটিফিকেশন বন্ধ — সরাসরি ইমেইল"));
}

TEST_F(FlowChainTest, StepNodesOpenTheirEditorAndThePushNodeOnlyForPushStaff) {
  const Json journey = {
      {"push_on", true}, {"who", "নতুন পাঠক"}, {"push_label", "স্বাগতম"}, {"email_on", false}};
  for (const char* role : {"content_manager", "admin"}) {
    SCOPED_TRACE(role);
    // The user is set before the chain is built, so the role is there whenever the chain reads it.
    sessionUser = SessionUser(Json{{"id", 9}, {"role", role}});
    // Starting at -1 keeps a click that never arrives from passing as step 0.
    int step = -1, journeyTaps = 0;
    FlowChain chain(
        Json{{"type", "journey"}}, chainSteps({0, 2}), journey, [&](int i) { step = i; },
        [&]() { ++journeyTaps; });
    // The chain stands in no layout here, so it needs a size by hand for its nodes to have room
    // for the clicks.
    chain.resize(500, chain.sizeHint().height());
    EXPECT_EQ(chain.pushNode()->isTappable(), QLatin1String(role) == QLatin1String("admin"));
    EXPECT_EQ(chain.pushNode()->second(), u8("নোটিফিকেশন সেকশন থেকে যায় · নতুন পাঠক"));
    EXPECT_TRUE(chain.journeyNode()->isDimmed());
    // The callback gets the zero-based index within the steps. The journey is not counted, so the
    // second step node reports 1 although its title carries a higher number.
    QTest::mouseClick(chain.stepNodes()[1], Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(step, 1);
    // The journey's e-mail is off and its node dimmed, yet it still opens: dimming does not block
    // taps.
    QTest::mouseClick(chain.journeyNode(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(journeyTaps, 1);
    // Neither the start, a condition nor the exit reacts.
    EXPECT_FALSE(chain.nodes().first()->isTappable());
    EXPECT_FALSE(chain.nodes().last()->isTappable());
  }
  // The session user is a global that outlives the chain, so it is cleared once the roles are
  // done.
  sessionUser.reset();
}

// An empty class of its own gives these tests their own suite, while the app, the navigator and
// push() come from the editor fixture.
class FlowChainOnPageTest : public mailtest::EditorTest {};

TEST_F(FlowChainOnPageTest, ThePushStaffsNotificationNodeOpensThePushConsoleOnItsAutomaticTab) {
  const Json journey = {{"push_on", true}, {"who", "নতুন পাঠক"}, {"push_label", "স্বাগতম"}};
  const struct {
    const char* role;
    bool opens;
  } cases[] = {{"admin", true}, {"sub_admin", true}, {"content_manager", false}, {"marketing", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.role);
    sessionUser = SessionUser(Json{{"id", 9}, {"role", c.role}});
    auto* page = new Page;
    auto* lay = new QVBoxLayout(page);
    auto* chain = new FlowChain(Json{{"type", "journey"}}, chainSteps({0}), journey, {}, {});
    // Adding the chain to the layout makes the page its parent, so it is deleted together with the
    // page.
    lay->addWidget(chain);
    lay->addStretch(1);
    push(page);
    QTest::mouseClick(chain->pushNode(), Qt::LeftButton, {}, QPoint(10, 10));
    testsupport::settle();
    // The cast gives null for a top page of another type, which is what the roles without access
    // are checked by.
    auto* console = dynamic_cast<AdminNotificationsScreen*>(app->navigator()->top());
    if (!c.opens) {
      EXPECT_FALSE(console);
      EXPECT_EQ(app->navigator()->top(), page);
      continue;
    }
    ASSERT_TRUE(console);
    EXPECT_EQ(console->initialTab(), AdminNotificationsScreen::kKinds);
    ASSERT_TRUE(console->tabs());
    EXPECT_EQ(console->tabs()->index(), AdminNotificationsScreen::kKinds);
    // The journey names an audience in "who", but the console must open without one filled in.
    EXPECT_TRUE(console->audience().isEmpty());
    EXPECT_TRUE(console->audienceLabel().isEmpty());
    // The console's requests are answered before it is replaced, and it is reaped before the next
    // role's page is pushed.
    testsupport::waitForReplies();
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
  }
  sessionUser.reset();
}

}  // namespace
