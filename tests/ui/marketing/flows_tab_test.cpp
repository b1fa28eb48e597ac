// The automation list driven like a staff member against the fake service: the chip counts and
// filters, the groups shown, the figures of a card, the switch at once and back on refusal, the
// detail page's return, a failed load and closing mid-load.
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/ui/scroll_list.h"
#include "mail_editor_fixture.h"
#include "screens/marketing/flow_chain.h"
#include "screens/marketing/flow_detail_screen.h"
#include "screens/marketing/flows_tab.h"
#include "support/pixels.h"
#include "support/render.h"

namespace {

using mailtest::tap;
using testsupport::u8;

// Builds one flow of the list, switched on and with three emails unless extra says otherwise. Its
// open rate is 40 with nothing sent, so a card that shows the rate regardless of the sent count
// would be noticed.
Json flowOf(const char* kind, const char* group, Json extra = Json::object()) {
  Json f = {{"kind", kind},
            {"group", group},
            {"label", std::string("ধারা ") + kind},
            {"emoji", "📖"},
            {"trigger", "নতুন অ্যাকাউন্ট খোলা"},
            {"enabled", true},
            {"emails", 3},
            {"from", "নতুন"},
            {"active", 0},
            {"sent", 0},
            {"open_rate", 40},
            {"customized", false}};
  for (auto it = extra.begin(); it != extra.end(); ++it) f[it.key()] = it.value();
  return f;
}

// The two groups the service names. A flow in any other group, such as "festival" below, has no
// section to stand in.
Json groupsOf() {
  return Json::array(
      {Json{{"key", "nurture"}, {"label", "নতুন পাঠক"}, {"en", "Nurture"}, {"desc", "শুরু"}, {"phase", "শুরু"}},
       Json{{"key", "winback"},
            {"label", "ফিরিয়ে আনা"},
            {"en", "Win-back"},
            {"desc", "ডাকা"},
            {"phase", "ফেরানো"}}});
}

// A page that holds the tab, as the console frame does.
class FlowsHost : public Page {
 public:
  // No margins, so the tab gets the full width of the page. The layout makes the tab a child of
  // the host, so both are destroyed together.
  FlowsHost() {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    tab = new FlowsTab;
    lay->addWidget(tab);
  }
  FlowsTab* tab;
};

class FlowsTabTest : public mailtest::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // Answers by the action found in the request body. The members are read when a request
    // arrives, so a test can change list or answer between two requests.
    fake.fallback([this](const FakeRequest& r) {
      // The closing quote belongs to the match: "flows" must not also catch flow_save or flow_get.
      if (r.body.contains("\"action\":\"flows\"")) return mailtest::json(list, listDelay);
      // The detail page is refused its data, as the tests here need just its opening and its
      // return.
      if (r.body.contains("\"flow_get\""))
        return mailtest::json(Json{{"success", false}, {"message", "নেই"}});
      // Whatever is neither a list load nor flow_get ends here, which for these tests means the
      // save of a switch.
      return mailtest::json(answer, saveDelay);
    });
  }
  // Opens the tab in a new host and returns once its first load has ended, so tests can look for
  // cards right away. A test that needs the loading state has to push the host itself.
  FlowsTab* open(int width = 900) {
    host = push(new FlowsHost, width);
    tab = host->tab;
    // The pointer is tested first because the tab could be destroyed while events are being
    // handled.
    testsupport::pumpUntil([&]() { return tab && !tab->isLoading(); }, 4000, 4000);
    EXPECT_TRUE(testsupport::waitForReplies());
    testsupport::settle();
    return tab;
  }
  template <typename T>
  T* find(const QString& name) const {
    return tab->findChild<T*>(name);
  }
  PuChip* chip(const char* key) const { return find<PuChip>(QStringLiteral("chip_") + QLatin1String(key)); }
  QWidget* card(const char* kind) const {
    return find<QWidget>(QStringLiteral("flow_") + QLatin1String(kind));
  }
  // Tells a missing card from a missing figure: the first gives a marker text, the second an empty
  // string. An expected "" therefore means a card without that figure, and cannot pass when the
  // card itself is absent.
  QString cardText(const char* kind, const char* label) const {
    QWidget* c = card(kind);
    if (!c) return QStringLiteral("<no card>");
    auto* l = c->findChild<PuLabel*>(QString::fromLatin1(label));
    return l ? l->text() : QString();
  }

  Json list = Json{{"success", true}, {"groups", groupsOf()}, {"flows", Json::array()}};
  Json answer = Json{{"success", true}, {"message", "অটোমেশন চালু হয়েছে।"}};
  // Separate delays, so that a test can hold back the save while the list still loads at once, or
  // the other way round.
  int listDelay = 0, saveDelay = 0;
  QPointer<FlowsHost> host;
  // Both pointers turn null when the page is destroyed, which the closing test checks through
  // host.
  QPointer<FlowsTab> tab;
};

// Enabled counts as on just when it is the JSON value true; the number 1 and the text "1" are both
// off. Of five flows a and d are on, and b, c and e are off.
TEST_F(FlowsTabTest, ChipsCountOnlyExactlyTrueAsOnAndHideUnknownGroups) {
  list["flows"] = Json::array({flowOf("a", "nurture"), flowOf("b", "nurture", {{"enabled", 1}}),
                               flowOf("c", "winback", {{"enabled", "1"}}), flowOf("d", "festival"),
                               flowOf("e", "winback", {{"enabled", false}})});
  open();
  // The chips count the flows of the whole list, so d is included although its unknown group gives
  // it no card.
  EXPECT_EQ(chip("all")->countText(), u8("৫"));
  EXPECT_EQ(chip("on")->countText(), u8("২"));  // a, d
  EXPECT_EQ(chip("off")->countText(), u8("৩"));
  EXPECT_TRUE(chip("all")->isSelected());
  EXPECT_TRUE(card("a") && card("b") && card("c") && card("e"));
  EXPECT_FALSE(card("d"));  // its group is unknown
  // The head joins the group's label with its English name in brackets.
  EXPECT_EQ(find<PuLabel>(QStringLiteral("groupTitle"))->text(), u8("নতুন পাঠক (Nurture)"));
  // "চালু": only a is left of the known groups; winback has no flow left and no head.
  tap(chip("on"));
  testsupport::settle();
  EXPECT_EQ(tab->filter(), QStringLiteral("on"));
  EXPECT_TRUE(card("a"));
  EXPECT_FALSE(card("b") || card("c") || card("e"));
  EXPECT_TRUE(find<QWidget>(QStringLiteral("group_nurture")));
  // A group whose flows are all filtered out is left out whole, head included.
  EXPECT_FALSE(find<QWidget>(QStringLiteral("group_winback")));
  // Choosing another chip replaces the filter: the off flows come back, and the on flow goes.
  tap(chip("off"));
  testsupport::settle();
  EXPECT_FALSE(card("a"));
  EXPECT_TRUE(card("b") && card("c") && card("e"));
}

// The default list has two groups but no flows, so the note and the chips are shown and no empty
// group appears.
TEST_F(FlowsTabTest, NothingLoadedShowsTheNoteAndZeroChips) {
  open();
  EXPECT_EQ(find<PuNote>(QStringLiteral("flowsNote"))->text(), FlowsTab::kNote);
  for (const char* k : {"all", "on", "off"}) EXPECT_EQ(chip(k)->countText(), u8("০")) << k;
  EXPECT_FALSE(find<QWidget>(QStringLiteral("group_nurture")));
}

TEST_F(FlowsTabTest, CardFiguresFollowTheirValues) {
  // Rows in pairs of input and figures. Emails may come as the text "2"; 0, 1 and the unreadable
  // "x" all read as one email, but draw 0, 1 and 0 bars. The active count is hidden at 0, and the
  // open rate is hidden while nothing is sent. A goal rate of 0 is shown, while null or a missing
  // one is not.
  const struct {
    Json extra;
    const char* emails;
    int bars;
    const char* active;  // "" when hidden
    const char* open;
    const char* goal;
  } cases[] = {
      {{{"emails", 0}}, "একটা ইমেইল", 0, "", "", ""},
      {{{"emails", 1}, {"active", 1234}}, "একটা ইমেইল", 1, "এখন ভেতরে ১,২৩৪", "", ""},
      {{{"emails", "2"}, {"sent", 10}, {"open_rate", 41.6}}, "২ ইমেইলের ধারা", 2, "", "খোলা ৪২%", ""},
      {{{"emails", 500}, {"sent", 0}, {"goal_rate", 0}}, "৫০০ ইমেইলের ধারা", 500, "", "", "লক্ষ্য ০%"},
      {{{"emails", "x"}, {"goal_rate", nullptr}}, "একটা ইমেইল", 0, "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extra.dump());
    // Must be set before open, because the tab asks for its list as it opens.
    list["flows"] = Json::array({flowOf("a", "nurture", c.extra)});
    open();
    EXPECT_EQ(cardText("a", "figEmails"), u8(c.emails));
    EXPECT_EQ(cardText("a", "figActive"), u8(c.active));
    EXPECT_EQ(cardText("a", "figOpen"), u8(c.open));
    EXPECT_EQ(cardText("a", "figGoal"), u8(c.goal));
    auto* bars = card("a")->findChild<QWidget*>(QStringLiteral("emailBars"));
    ASSERT_TRUE(bars);
    // The number of bars is read from a property of the widget. It follows the email count with no
    // upper cut even at 500.
    EXPECT_EQ(bars->property("bars").toLongLong(), c.bars);
    // Removes this round's page, so the next row starts with a fresh tab.
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
  }
}

// The origin "নতুন" gets a star and the primary tone, any other text stands as it is in the
// neutral tone, and an empty one gives no badge. As with enabled, a customized value of 1 is not
// true and shows nothing.
TEST_F(FlowsTabTest, BadgesTellTheOriginAndAChange) {
  list["flows"] =
      Json::array({flowOf("a", "nurture", {{"customized", true}, {"journey", {{"push_on", true}}}}),
                   flowOf("b", "nurture", {{"from", "পুরনো স্বাগত ইমেইল"}, {"customized", 1}}),
                   flowOf("c", "nurture", {{"from", ""}})});
  open();
  // Gives an empty string for a badge that is not there, so its absence can be compared like a
  // text.
  auto badge = [&](const char* kind, const char* name) -> QString {
    auto* b = card(kind)->findChild<PuBadge*>(QString::fromLatin1(name));
    return b ? b->text() : QString();
  };
  EXPECT_EQ(badge("a", "originBadge"), u8("✦ নতুন"));
  EXPECT_EQ(card("a")->findChild<PuBadge*>(QStringLiteral("originBadge"))->tone(), PuTone::primary);
  EXPECT_EQ(badge("a", "customizedBadge"), u8("বদলানো"));
  EXPECT_EQ(badge("a", "pushBadge"), u8("🔔 আগে নোটিফিকেশন"));
  EXPECT_EQ(badge("b", "originBadge"), u8("পুরনো স্বাগত ইমেইল"));
  EXPECT_EQ(card("b")->findChild<PuBadge*>(QStringLiteral("originBadge"))->tone(), PuTone::neutral);
  EXPECT_EQ(badge("b", "customizedBadge"), QString());
  EXPECT_EQ(badge("b", "pushBadge"), QString());
  EXPECT_FALSE(card("c")->findChild<PuBadge*>(QStringLiteral("originBadge")));  // no empty pill
}

// The switch changes the list before the service has answered and takes the change back if the
// service refuses. The state belongs to the kind, so both welcome flows move together while cart
// stays as it was.
TEST_F(FlowsTabTest, TheSwitchMovesEveryFlowOfItsKindAtOnceAndBackOnRefusal) {
  // Two cards of one kind (the service lists a flow in two groups).
  list["flows"] = Json::array({flowOf("welcome", "nurture"), flowOf("welcome", "winback"),
                               flowOf("cart", "nurture", {{"enabled", false}})});
  open();
  // The "on" filter is chosen first, so that switching off also has to take the cards out of view.
  tap(chip("on"));
  testsupport::settle();
  EXPECT_EQ(chip("on")->countText(), u8("২"));
  answer = Json{{"success", false}, {"message", "এখন বদলানো যাচ্ছে না।"}};
  // The delay leaves time to look at the changed list before the refusal arrives.
  saveDelay = 300;
  // Two cards carry the same name; either will do, since its switch stands for the whole kind.
  auto* sw = card("welcome")->findChild<PuSwitch*>(QStringLiteral("flowSwitch"));
  ASSERT_TRUE(sw);
  tap(sw);
  testsupport::settle();
  // At once: both off, the cards gone from "চালু", the counts moved.
  EXPECT_EQ(chip("on")->countText(), u8("০"));
  // The one flow that was off plus the two just switched off make 3.
  EXPECT_EQ(chip("off")->countText(), u8("৩"));
  EXPECT_FALSE(card("welcome"));
  for (const Json& f : tab->flows())
    if (f["kind"] == "welcome") {
      EXPECT_EQ(f["enabled"], Json(false));
    }
  // The first post was the list load, the second is the save. Two cards of one kind need a single
  // save, keyed by that kind.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return posts() == 2; }));
  EXPECT_EQ(lastBody(),
            QByteArray(R"({"token":"tok","action":"flow_save","kind":"welcome","enabled":false})"));
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  // Refused: back on, the message shown.
  EXPECT_EQ(chip("on")->countText(), u8("২"));
  EXPECT_TRUE(card("welcome"));
  EXPECT_EQ(snack(), u8("এখন বদলানো যাচ্ছে না।"));
  // The old state is put back from what the tab holds, without asking for the list again.
  EXPECT_EQ(posts(), 2);  // no reload
}

// After a success the tab shows its own text, made of the flow's label and its new state, and not
// the message in the service's answer.
TEST_F(FlowsTabTest, ASwitchThatSucceedsToastsTheLabelAndItsState) {
  list["flows"] = Json::array({flowOf("cart", "nurture", {{"enabled", false}, {"label", "কার্টে রাখা বই"}})});
  open();
  tap(card("cart")->findChild<PuSwitch*>(QStringLiteral("flowSwitch")));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return posts() == 2; }));
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_EQ(snack(), u8("কার্টে রাখা বই — চালু"));
  EXPECT_EQ(snackMs(), 4000);
  EXPECT_EQ(tab->onCount(), 1);
  // A refusal without a message shows nothing.
  app->messenger()->hideCurrent();
  // This tap asks for off. The refusal turns the flow on again, so the count is still 1, and
  // without a message there is nothing to show.
  answer = Json{{"success", false}};
  tap(card("cart")->findChild<PuSwitch*>(QStringLiteral("flowSwitch")));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return posts() == 3; }));
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_EQ(tab->onCount(), 1);
  EXPECT_EQ(snack(), QString());
}

// Flow data may have changed on the detail page, so coming back from it has to fetch the list
// again.
TEST_F(FlowsTabTest, TappingACardOpensItsFlowAndTheListLoadsAgainOnReturn) {
  list["flows"] = Json::array({flowOf("welcome", "nurture")});
  open();
  tap(card("welcome"));
  testsupport::settle();
  auto* detail = qobject_cast<FlowDetailScreen*>(app->navigator()->top());
  ASSERT_TRUE(detail);
  ASSERT_TRUE(testsupport::waitForReplies());
  // Counted after the detail page's own requests are done, so that the one further post can only
  // come from the return.
  const int before = posts();
  app->navigator()->pop();
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return posts() == before + 1; }));
  EXPECT_TRUE(fake.requestsTo(QStringLiteral("mail_admin.php")).last().body.contains("\"action\":\"flows\""));
}

TEST_F(FlowsTabTest, AFailedLoadShowsItsMessageAndRetries) {
  list = Json{{"success", false}, {"message", "সার্ভারে সমস্যা"}};
  open();
  EXPECT_EQ(find<PuLabel>(QStringLiteral("errorText"))->text(), u8("সার্ভারে সমস্যা"));
  // The good answer must be in place before the retry is tapped, since the tap sends a new
  // request.
  list = Json{{"success", true}, {"groups", groupsOf()}, {"flows", Json::array({flowOf("a", "nurture")})}};
  tap(find<PuButton>(QStringLiteral("retryButton")));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return card("a") != nullptr; }));
  // A later failure keeps the cards.
  list = Json{{"success", false}};
  // Loads again with cards already on the screen. The answer has no message, so the tab falls back
  // to its own text.
  tab->_load();
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return !tab->isLoading(); }));
  testsupport::settle();
  EXPECT_TRUE(card("a"));
  EXPECT_EQ(tab->error(), u8("লোড হয়নি"));
  // The error is kept in the tab, but it does not take the place of cards that are already shown.
  EXPECT_FALSE(find<PuLabel>(QStringLiteral("errorText")));
}

// The page is pushed directly, since open would wait for the very load that has to be interrupted
// here.
TEST_F(FlowsTabTest, ClosingMidLoadTouchesNothing) {
  listDelay = 300;
  host = push(new FlowsHost);
  // Closing starts once the list request is out, so that its answer is still on the way when the
  // page goes.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return posts() == 1; }));
  EXPECT_TRUE(host->tab->findChild<QWidget*>(QStringLiteral("puSpinner")));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_FALSE(host);
  // The late answer must have arrived before the last check, which expects that no message was
  // shown by a tab that no longer exists.
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_FALSE(app->messenger()->isShowing());
}

TEST_F(FlowsTabTest, RendersItsGroupsDarkAndLight) {
  // Three different cards: one that is on with each figure and badge, one that is off with a
  // single email, and one in the second group with an older origin and a goal rate of 0.
  list["flows"] = Json::array(
      {flowOf("welcome", "nurture",
              {{"active", 412},
               {"sent", 2860},
               {"open_rate", 41.6},
               {"goal_rate", 23.2},
               {"journey", {{"push_on", true}}},
               {"customized", true}}),
       flowOf("firststory", "nurture", {{"enabled", false}, {"emails", 1}}),
       flowOf("winback", "winback", {{"emails", 5}, {"from", "পুরনো ফেরানোর ইমেইল"}, {"goal_rate", 0}})});
  for (int width : {700, 1200})
    for (bool dark : {true, false}) {
      // Set before open, so that the tab is built in the theme its colours are compared with.
      ThemeNotifier::isDarkMode.set(dark);
      open(width);
      testsupport::renderToPng(app.get(),
                               QStringLiteral("flows_tab_%1_%2").arg(width).arg(dark ? "dark" : "light"));
      // The on flow's bars are in its group's colour, the off flow's grey.
      auto* on = card("welcome")->findChild<QWidget*>(QStringLiteral("emailBars"));
      auto* off = card("firststory")->findChild<QWidget*>(QStringLiteral("emailBars"));
      // The widgets are drawn on their own, so the points below count from the corner of the bars
      // and not of the page.
      const QImage a = testsupport::rendered(on), b = testsupport::rendered(off);
      // Welcome has three emails, so a sixth of the width falls in the middle of the first third
      // and thus on its first bar. Firststory has one email, so half the width is used for it.
      EXPECT_TRUE(testsupport::near(a.pixel(a.width() / 6, 3), Pu(dark).group(QStringLiteral("nurture"))));
      EXPECT_FALSE(testsupport::near(b.pixel(b.width() / 2, 3), Pu(dark).group(QStringLiteral("nurture"))));
      // Clears the page before the next width or theme, so that no cards of this round are left to
      // be found.
      app->navigator()->replaceAll(new Page, Navigator::Transition::None);
      testsupport::settleAndReap();
    }
}

}  // namespace
