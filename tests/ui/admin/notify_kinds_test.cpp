// The automatic kinds tab and the kind editor driven like a staff member against the fake service:
// the ring and the groups, switches that go together and set back only their own change, the
// editor's result, and in the editor the general kind, the switch, the texts sent, the variant
// rules, the personal words, save, reset, the leave question and closing mid-save.
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "core/ui/scroll_list.h"
#include "fake_service/fake_service.h"
#include "screens/admin/notify_kind_editor_screen.h"
#include "screens/admin/notify_kinds_tab.h"
#include "screens/admin/notify_log_screen.h"
#include "screens/marketing/marketing_lead_screen.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/push_console/comm_chain.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/push_console/comm_params.h"
#include "widgets/push_console/comm_preview.h"
#include "widgets/console/console_tabs.h"
#include "widgets/gold/charts.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/palette.h"
#include "widgets/gold/gold_widgets.h"
#include "support/app_page_test.h"

namespace {

QString k8(const char* s) { return QString::fromUtf8(s); }

// A complete kind with ordinary values; extra is laid over it key by key, so a test names just
// what it cares about. A value given there replaces the whole old one, nested objects and lists
// included. enabled is a Json and not a bool so that a 1 or a text can be tried.
Json kindJson(const char* kind, const char* group, Json enabled = true, Json extra = Json::object()) {
  Json k = {{"kind", kind},           {"group", group},     {"label", std::string("নাম ") + kind},
            {"emoji", "🔔"},           {"enabled", enabled}, {"can_disable", true},
            {"who", "নতুন পাঠক"},      {"when", "সন্ধ্যায়"},   {"often", "একবার"},
            {"sent7", 1200},          {"opened7", 0},       {"slots", Json::array()},
            {"params", Json::array()}};
  for (auto it = extra.begin(); it != extra.end(); ++it) k[it.key()] = it.value();
  return k;
}

// The third group has no kinds in these tests. It is there to show that its heading appears all
// the same.
Json groupsJson() {
  return Json::array({{{"key", "journey"}, {"label", "যাত্রা"}, {"desc", "নতুন থেকে নিয়মিত"}},
                      {{"key", "habit"}, {"label", "অভ্যাস"}, {"desc", "ধারা"}},
                      {{"key", "empty"}, {"label", "ফাঁকা দল"}, {"desc", ""}}});
}

FakeResponse kindsReply(const Json& j, int delayMs = 0) {
  FakeResponse f = FakeResponse::json(QByteArray::fromStdString(j.dump()));
  f.delayMs = delayMs;
  return f;
}

// The navigator takes pages and the tab is a plain widget, so it needs a page around it. The
// layout has no margins, which gives the tab the full size of the window.
class KindsHost : public Page {
 public:
  KindsHost() {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    tab = new _NotifyKindsTab;
    lay->addWidget(tab);
  }
  _NotifyKindsTab* tab;
};

class NotifyKindsTest : public testsupport::AppPageTest {
 protected:
  // The app is sized and shown before the tests use it, as they click at positions and read
  // pixels.
  void SetUp() override {
    AppPageTest::SetUp();
    app = std::make_unique<VellumoApp>();
    app->resize(760, 1100);
    app->show();
  }
  void TearDown() override {
    // A test may end with a question still open; it is dismissed while the app is still there.
    app->overlays()->dismissTop();
    AppPageTest::TearDown();
  }
  // Answers each action with its own reply (an action not given: success without more).
  void serve(std::map<std::string, Json> replies, std::map<std::string, int> delays = {}) {
    // The maps are members that the handler reads when a request arrives. A second call replaces
    // both as a whole: an action not named again falls back to a bare success, and its delay to 0.
    replies_ = std::move(replies);
    delays_ = std::move(delays);
    fake.fallback([this](const FakeRequest& r) {
      const Json body = r.jsonBody();
      std::string action = body.value("action", std::string());
      // A switch of one kind may be told apart by its kind.
      const std::string keyed = action + ":" + body.value("kind", std::string());
      // Looks for the action with its kind first, so kind_save:cart wins over kind_save. The delay
      // is looked up under the same key as the reply, so a delay for one kind must be given under
      // its full key when that kind has a reply of its own.
      const std::string key = replies_.count(keyed) ? keyed : action;
      const Json reply = replies_.count(key) ? replies_[key] : Json{{"success", true}};
      return kindsReply(reply, delays_.count(key) ? delays_[key] : 0);
    });
  }
  // Gives the parsed bodies in the order they were sent, so tests can count the requests for an
  // action and compare one as JSON without minding its spelling.
  QList<Json> sentOf(const char* action) const {
    QList<Json> out;
    for (const FakeRequest& r : fake.requestsTo(QStringLiteral("notify_admin.php")))
      if (r.jsonBody().value("action", std::string()) == action) out << r.jsonBody();
    return out;
  }
  _NotifyKindsTab* openTab() {
    // Replaces whatever was open, so a test can call this again in a loop and start from a newly
    // loaded tab. The replies must be served first, as the load starts with the page.
    host = new KindsHost;
    app->navigator()->replaceAll(host, Navigator::Transition::None);
    testsupport::settle();
    tab = host->tab;
    EXPECT_TRUE(loaded());
    return tab;
  }
  bool loaded() {
    // The end of loading is not the end of the work: outstanding replies and the layout after them
    // are waited for too. The comma makes settle(), whose result is not used, count as true.
    return testsupport::pumpUntil([this]() { return tab && !tab->isLoading(); }) &&
           testsupport::waitForReplies() && (testsupport::settle(), true);
  }
  NotifyKindEditorScreen* openEditor(const Json& kind, const Json& vars = Json::array()) {
    // An empty page goes underneath first, so that the editor has something to close onto when it
    // is left.
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    editor = new NotifyKindEditorScreen(NotifyKind(kind), MailVar::listFrom(vars));
    app->navigator()->open(editor, Navigator::Transition::None);
    testsupport::settle();
    return editor;
  }
  // Gives an empty text when no message is showing, so a wait for a certain text cannot be
  // satisfied by one that has already gone.
  QString snack() const {
    return app->messenger()->isShowing() ? app->messenger()->currentText() : QString();
  }
  // Searches the topmost overlay alone, because the page below can have parts with the same name.
  // It gives null while no dialog is open, which lets it be used as the condition of a wait.
  QWidget* dialogPart(const char* name) {
    QWidget* dialog = app->overlays()->topContent();
    return dialog ? dialog->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
  }
  // Clicks the middle of the widget. A missing widget is a failure here, but the calling test goes
  // on, so what should have followed the click is checked there.
  static void click(QWidget* w) {
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
  }
  template <class T = QWidget>
  T* named(const char* name) const {
    // Gives null when the editor has been destroyed, so a test may still ask after closing it.
    return editor ? editor->findChild<T*>(QString::fromLatin1(name)) : nullptr;
  }
  template <class T = QWidget>
  QList<T*> allNamed(const char* name) const {
    // Children come in the order they were added, which need not be the order on screen once
    // variants have been added or removed. Sorting by height in the window makes the first entry
    // the topmost one.
    QList<T*> out = editor->findChildren<T*>(QString::fromLatin1(name));
    std::sort(out.begin(), out.end(), [](T* a, T* b) {
      return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
    });
    return out;
  }

  testsupport::Isolation iso;
  std::map<std::string, Json> replies_;
  std::map<std::string, int> delays_;
  QPointer<KindsHost> host;
  QPointer<_NotifyKindsTab> tab;
  // Guarded like the two above: it becomes null when its page is destroyed, which the closing test
  // relies on.
  QPointer<NotifyKindEditorScreen> editor;
};

// ---- the tab ----------------------------------------------------------------------------------------

TEST_F(NotifyKindsTest, TheRingCountsKindsOutsideGeneral) {
  const struct {
    Json kinds;
    int on;
    int total;
    const char* centre;
  } cases[] = {
      {Json::array({kindJson("general", "general"), kindJson("a", "journey"), kindJson("b", "journey", 1),
                    kindJson("c", "habit"), kindJson("d", "mystery")}),
       3, 4, "৩/৪"},
      {Json::array({kindJson("general", "general")}), 0, 0, "০/০"},
      {Json::array(), 0, 0, "০/০"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.centre);
    // 1 is not true; the kind of an unlisted group still counts.
    serve({{"kinds", Json{{"success", true}, {"kinds", c.kinds}, {"groups", groupsJson()}}}});
    openTab();
    const auto [on, total] = tab->ringCounts();
    EXPECT_EQ(on, c.on);
    EXPECT_EQ(total, c.total);
    EXPECT_EQ(tab->ringText(), k8(c.centre));
    ASSERT_TRUE(tab->ring());
    // The ring shows a percentage, so 3 of 4 is 75. With a total of 0 the expected value is 0,
    // which also tells that the ring does not divide by it.
    EXPECT_EQ(tab->ring()->shownValue(), total ? on * 100.0 / total : 0);
  }
}

TEST_F(NotifyKindsTest, TheGeneralCardComesFirstAndUnknownGroupsStayHidden) {
  Json kinds =
      Json::array({kindJson("streak", "habit", true, {{"customized", true}, {"opened7", 40}}),
                   kindJson("welcome", "journey", false,
                            {{"broadcast", true}, {"email", {{"enabled", true}}}, {"can_disable", false}}),
                   kindJson("lost", "nowhere"), kindJson("cart", "journey", true, {{"email", {{"x", 1}}}}),
                   kindJson("general", "general", true, {{"when", "সবসময়"}})});
  serve({{"kinds", Json{{"success", true}, {"kinds", kinds}, {"groups", groupsJson()}}}});
  openTab();
  const QList<NotifyKindCard*> cards = tab->cards();
  QStringList order;
  for (NotifyKindCard* c : cards) order << c->kind().kind();
  // The kind of the unlisted group has no card, although the ring would count it. The empty group
  // has a heading and no cards.
  EXPECT_EQ(order, (QStringList{"general", "welcome", "cart", "streak"}));
  EXPECT_EQ(tab->sectionTitles(), (QStringList{k8("যাত্রা"), k8("অভ্যাস"), k8("ফাঁকা দল")}));
  EXPECT_EQ(tab->findChildren<QWidget*>(QStringLiteral("journeyNote")).size(), 1);
  // The general card tells when, the others who, with the week's chips.
  EXPECT_EQ(cards[0]->line(), k8("সবসময়"));
  EXPECT_TRUE(cards[0]->chips().isEmpty());
  // This kind may not be switched off, so its card has no switch, and being off it takes the grey
  // accent. Its opened7 is 0, and no chip is shown for that; the streak card with 40 has one.
  EXPECT_EQ(cards[1]->line(), k8("নতুন পাঠক"));
  EXPECT_EQ(cards[1]->badges(), QStringList{k8("সবাইকে")});
  EXPECT_TRUE(cards[1]->hasChevron());
  EXPECT_FALSE(cards[1]->toggle());
  EXPECT_EQ(
      cards[1]->chips(),
      (QStringList{k8("৭ দিনে ১,২০০"), k8("পরের ধাপ ✉️ ইমেইল চালু")}));
  // The e-mail step here is an object without an enabled flag, so the chip is there but says that
  // the step is off.
  EXPECT_EQ(
      cards[2]->chips(),
      (QStringList{k8("৭ দিনে ১,২০০"), k8("পরের ধাপ ✉️ ইমেইল বন্ধ")}));
  EXPECT_EQ(cards[3]->badges(), QStringList{k8("বদলানো")});
  EXPECT_EQ(cards[3]->chips(), (QStringList{k8("৭ দিনে ১,২০০"), k8("খুলেছেন ৪০")}));
  EXPECT_EQ(cards[3]->accent(), commColor(QStringLiteral("streak")));
  EXPECT_EQ(cards[1]->accent(), commOffGrey(true));
}

TEST_F(NotifyKindsTest, SwitchesGoTogetherAndARefusalSetsBackOnlyItsOwnChange) {
  // The same kind stands in two groups on purpose, so that one switch has two cards to move.
  Json kinds = Json::array({kindJson("streak", "habit", false), kindJson("cart", "journey", true),
                            kindJson("streak", "journey", false)});
  // The cart's refusal is held back 400 ms while the streak's success comes at once. The answers
  // therefore arrive in the opposite order to the clicks, which is the case where setting back a
  // whole saved list would undo the other switch.
  serve({{"kinds", Json{{"success", true}, {"kinds", kinds}, {"groups", groupsJson()}}},
         {"kind_save:cart", Json{{"success", false}, {"message", "অনুমতি নেই"}}},
         {"kind_save:streak", Json{{"success", true}}}},
        {{"kind_save:cart", 400}});
  openTab();
  QList<NotifyKindCard*> cards = tab->cards();
  ASSERT_EQ(cards.size(), 3);  // cart, streak (journey), streak (habit)
  NotifyKindCard* cart = cards[0];
  ASSERT_EQ(cart->kind().kind(), QStringLiteral("cart"));
  // The refused switch goes first and is answered last.
  click(cart->toggle());
  // The card turns at the click, before the service has answered. Clicking one streak card turns
  // its twin as well, and the ring follows: the cart off and two streaks on make 2 of 3.
  EXPECT_FALSE(cart->isOn());
  click(cards[1]->toggle());
  EXPECT_TRUE(cards[1]->isOn());
  EXPECT_TRUE(cards[2]->isOn());
  EXPECT_EQ(tab->ringCounts(), std::make_pair(2, 3));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return sentOf("kind_save").size() == 2; }));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return snack() == k8("নাম streak — চালু হলো"); }));
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  // The refusal arrives last and puts the cart back on. The streaks stay on, although they were
  // off when the cart was clicked; that is what setting back just its own change means. The ring
  // ends at 3 of 3.
  EXPECT_TRUE(cart->isOn());
  EXPECT_TRUE(cards[1]->isOn());
  EXPECT_TRUE(cards[2]->isOn());
  EXPECT_EQ(tab->ringCounts(), std::make_pair(3, 3));
  EXPECT_EQ(sentOf("kind_save")[0],
            (Json{{"token", "tok"}, {"action", "kind_save"}, {"kind", "cart"}, {"enabled", false}}));
  // The refusal waits behind the message already on show, so that one is hidden to let it through.
  app->messenger()->hideCurrent();
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return snack() == k8("অনুমতি নেই"); }));
  // Switching off is told as such.
  app->messenger()->hideCurrent();
  // The second streak card is clicked this time, and the first is looked at, so the pair is tried
  // in both directions.
  click(cards[2]->toggle());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return snack() == k8("নাম streak — বন্ধ হলো"); }));
  EXPECT_FALSE(cards[1]->isOn());
}

// A card's face is a kept picture: its switch and the theme still show on it at once.
TEST_F(NotifyKindsTest, ACardsFaceFollowsItsSwitchAndTheTheme) {
  ThemeNotifier::isDarkMode.set(false);
  serve({{"kinds", Json{{"success", true},
                        {"kinds", Json::array({kindJson("cart", "journey", true)})},
                        {"groups", groupsJson()}}}});
  openTab();
  NotifyKindCard* card = tab->cards().value(0);
  ASSERT_TRUE(card && card->toggle());
  // The accent strip at the left edge and the panel between it and the content.
  auto strip = [card]() { return card->grab().toImage().pixel(2, card->height() / 2); };
  auto panel = [card]() { return card->grab().toImage().pixel(9, card->height() / 2); };
  // Kept from before the first click, so the card can be compared with it after being switched off
  // and on again.
  const QColor on = card->accent();
  EXPECT_TRUE(testsupport::near(strip(), on, 6));
  EXPECT_TRUE(testsupport::near(panel(), crm_lux::Lux(false).panel(), 6));
  click(card->toggle());
  testsupport::settle();
  ASSERT_FALSE(card->isOn());
  EXPECT_NE(card->accent(), on);
  EXPECT_TRUE(testsupport::near(strip(), card->accent(), 6));
  click(card->toggle());
  testsupport::settle();
  EXPECT_TRUE(testsupport::near(strip(), on, 6));
  // The theme changes with the card left alone, so the kept picture has to be thrown away by the
  // theme itself and not by a change of the kind.
  ThemeNotifier::isDarkMode.set(true);
  testsupport::settle();
  EXPECT_TRUE(testsupport::near(panel(), crm_lux::Lux(true).panel(), 6));
}

TEST_F(NotifyKindsTest, OnlyAnEditorThatSavedReloadsTheList) {
  serve({{"kinds", Json{{"success", true},
                        {"kinds", Json::array({kindJson("streak", "habit")})},
                        {"groups", groupsJson()},
                        {"vars", Json::array({{{"key", "name"}, {"label", "নাম"}, {"example", "রুমা"}}})}}},
         {"kind_save", Json{{"success", true}, {"message", "সংরক্ষণ হয়েছে।"}}}});
  openTab();
  ASSERT_EQ(sentOf("kinds").size(), 1);
  click(tab->cards().value(0));
  ASSERT_TRUE(testsupport::pumpUntil(
      [this]() { return qobject_cast<NotifyKindEditorScreen*>(app->navigator()->top()) != nullptr; }));
  editor = qobject_cast<NotifyKindEditorScreen*>(app->navigator()->top());
  testsupport::settle();
  // Back without a change: nothing reloads.
  app->navigator()->maybePop();
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return app->navigator()->top() == host.data(); }));
  testsupport::settle();
  // Leaving by the back button gives the tab no result that asks for a reload, so the one request
  // from opening is still the only one.
  EXPECT_EQ(sentOf("kinds").size(), 1);
  click(tab->cards().value(0));
  ASSERT_TRUE(testsupport::pumpUntil(
      [this]() { return qobject_cast<NotifyKindEditorScreen*>(app->navigator()->top()) != nullptr; }));
  editor = qobject_cast<NotifyKindEditorScreen*>(app->navigator()->top());
  testsupport::settle();
  // Nothing was edited, yet this is a save, and a save that succeeds reloads the list. What counts
  // is the editor's result, not whether something was changed.
  click(named("saveButton"));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return sentOf("kinds").size() == 2; }));
  EXPECT_EQ(app->navigator()->top(), host.data());
}

TEST_F(NotifyKindsTest, AFailedFirstLoadShowsTheRetryAndAFailedReloadKeepsTheCards) {
  // No message comes with the failure, so the tab has to show its own text. The second failure,
  // further down, brings a message and finds cards already there.
  serve({{"kinds", Json{{"success", false}}}});
  host = new KindsHost;
  app->navigator()->replaceAll(host, Navigator::Transition::None);
  tab = host->tab;
  ASSERT_TRUE(loaded());
  ASSERT_TRUE(tab->error());
  EXPECT_EQ(*tab->error(), k8("লোড হয়নি"));
  auto* retry = tab->findChild<QWidget*>(QStringLiteral("retryButton"));
  ASSERT_TRUE(retry);
  // The new reply has to be in place before the button is clicked, as the click sends the request.
  serve({{"kinds", Json{{"success", true},
                        {"kinds", Json::array({kindJson("streak", "habit")})},
                        {"groups", groupsJson()}}}});
  click(retry);
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return tab->cards().size() == 1; }));
  serve({{"kinds", Json{{"success", false}, {"message", "ব্যস্ত"}}}});
  tab->_load();
  ASSERT_TRUE(loaded());
  // A failed reload leaves the earlier cards standing. The full-page error with its retry button
  // is for the case where there is nothing to show.
  EXPECT_EQ(tab->cards().size(), 1);
  EXPECT_FALSE(tab->findChild<QWidget*>(QStringLiteral("retryButton")));
}

// ---- the editor -------------------------------------------------------------------------------------

Json editorKind(Json extra = Json::object()) {
  // One slot with two variants, the second without a title, and one proper parameter beside a
  // stray text. Like kindJson, extra replaces whole top-level values, so giving slots or params
  // there drops the ones made here.
  Json k = kindJson(
      "streak", "habit", true,
      {{"slots", Json::array({{{"slot", "remind"},
                               {"label", "মনে করানো"},
                               {"variants", Json::array({Json::array({"ধারা!", "আজ পড়ুন"}),
                                                         Json::array({"", "{name}"})})}}})},
       {"params",
        Json::array({{{"name", "send_hour"}, {"type", "hour"}, {"label", "সময়"}, {"value", 20}}, "junk"})}});
  for (auto it = extra.begin(); it != extra.end(); ++it) k[it.key()] = it.value();
  return k;
}

TEST_F(NotifyKindsTest, TheGeneralKindIsKnownByItsKindAlone) {
  serve({{"kind_save", Json{{"success", false}, {"message", "না"}}}});
  // Each row mixes the two: the general kind in another group, and another kind in the general
  // group. The editor must go by the kind in both.
  const struct {
    const char* kind;
    const char* group;
    bool general;
  } cases[] = {{"general", "journey", true}, {"streak", "general", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // Clears the requests recorded in the round before, so the wait below counts one save of this
    // round. It clears the replies as well, hence the serve() after it.
    fake.reset();
    serve({{"kind_save", Json{{"success", false}, {"message", "না"}}}});
    openEditor(editorKind({{"kind", c.kind}, {"group", c.group}}));
    EXPECT_EQ(editor->isGeneral(), c.general);
    for (const char* part : {"slotPanel", "varsPanel", "previewPanel", "logButton"})
      EXPECT_EQ(named(part) != nullptr, !c.general) << part;
    EXPECT_EQ(named<CommText>("ruleLine")->text(),
              c.general ? k8("সব স্বয়ংক্রিয় নোটিফিকেশনের নিয়ম") : k8("শর্ত মিললে একজন একজন করে যায়"));
    // The save is refused, so the editor stays open and the test can look at what was sent without
    // the page closing.
    click(named("saveButton"));
    ASSERT_TRUE(testsupport::pumpUntil([this]() { return sentOf("kind_save").size() == 1; }));
    // The general kind has no texts, and the key is left out of its request altogether. The
    // parameters are sent for both, without the stray entry in the list.
    EXPECT_EQ(sentOf("kind_save")[0].contains("messages"), !c.general);
    EXPECT_EQ(sentOf("kind_save")[0]["params"], (Json{{"send_hour", 20}}));
  }
}

TEST_F(NotifyKindsTest, WithoutTheSwitchTheRecordsOwnFlagIsSent) {
  serve({{"kind_save", Json{{"success", false}, {"message", "না"}}}});
  const struct {
    // The rows hold JSON values because the type decides. False takes the switch away and the
    // record's own flag is sent; a null here stands for a missing key, and 0 is not false, so both
    // keep the switch. The text "true" is not on and is sent as false.
    Json canDisable;
    Json enabled;
    bool hasSwitch;
    bool sent;
  } cases[] = {{false, false, false, false},
               {false, true, false, true},
               {Json(), "true", true, false},
               {0, true, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.canDisable.dump() + " " + c.enabled.dump());
    fake.reset();
    serve({{"kind_save", Json{{"success", false}, {"message", "না"}}}});
    Json k = editorKind({{"enabled", c.enabled}});
    if (c.canDisable.is_null())
      k.erase("can_disable");
    else
      k["can_disable"] = c.canDisable;
    openEditor(k);
    EXPECT_EQ(editor->toggle() != nullptr, c.hasSwitch);
    click(named("saveButton"));
    ASSERT_TRUE(testsupport::pumpUntil([this]() { return sentOf("kind_save").size() == 1; }));
    EXPECT_EQ(sentOf("kind_save")[0]["enabled"], Json(c.sent));
  }
  // The switch changes what goes, and its word.
  openEditor(editorKind());
  // From the record's true, one click turns the switch off, changes its word and marks the editor
  // as changed.
  EXPECT_EQ(named<CommText>("switchText")->text(), k8("চালু"));
  click(editor->toggle());
  EXPECT_FALSE(editor->enabled());
  EXPECT_EQ(named<CommText>("switchText")->text(), k8("বন্ধ"));
  EXPECT_TRUE(editor->changed());
}

TEST_F(NotifyKindsTest, TheTextsGoAsTypedInSlotOrder) {
  serve({{"kind_preview",
          Json{{"success", true},
               {"items", Json::array({{{"title", "ধারা!"}, {"body", "আজ পড়ুন"}, {"slot", "remind"}},
                                      {{"title", "নতুন"}, {"body", "রুমা"}, {"slot", "zzz"}}})}}},
         {"kind_test", Json{{"success", false}, {"message", "ফোন পাওয়া যায়নি"}}}});
  // Adds an empty slot and then a second one with the key of the first. Its two variants are a
  // text, which becomes a pair of empty texts, and a list with one entry, which is filled up with
  // an empty body.
  Json k = editorKind();
  k["slots"].push_back({{"slot", "empty"}, {"label", "ফাঁকা"}, {"variants", Json::array()}});
  k["slots"].push_back(
      {{"slot", "remind"}, {"label", "পরে"}, {"variants", Json::array({"no list", Json::array({"এক"})})}});
  openEditor(k);
  // The repeated key keeps the later slot in the first one's place; the label is the first one's.
  EXPECT_EQ(editor->_messages().dump(), Json::parse(R"({"remind":[["",""],["এক",""]],"empty":[]})").dump());
  QList<QWidget*> titles = allNamed("slotTitle");
  ASSERT_EQ(titles.size(), 2);
  EXPECT_EQ(static_cast<crm_lux::LuxTitle*>(titles[0])->label(), k8("লেখা — মনে করানো"));
  EXPECT_EQ(static_cast<crm_lux::LuxTitle*>(titles[1])->label(), k8("লেখা — ফাঁকা"));
  // The empty slot has only its add button.
  EXPECT_EQ(allNamed("addVariant").size(), 2);
  // Both titles belong to the repeated slot, in its later version. The two variants made by
  // editorKind are gone.
  EXPECT_EQ(allNamed<CommField>("variantTitle").size(), 2);
  // The test sends the unsaved texts and shows the answer for six seconds.
  click(named("testButton"));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return snack() == k8("ফোন পাওয়া যায়নি"); }));
  // Compared with what the fields hold now, since the test message has to show the texts before
  // they are saved.
  EXPECT_EQ(sentOf("kind_test")[0]["messages"], editor->_messages());
  EXPECT_EQ(sentOf("kind_test")[0]["index"], Json(0));
  EXPECT_EQ(app->messenger()->currentDuration(), 6000);
  // Two slots: every phone carries its slot's name (an unknown slot its key).
  click(named("previewButton"));
  ASSERT_TRUE(
      testsupport::pumpUntil([this]() { return editor->findChildren<CommPhonePush*>().size() == 2; }));
  const QList<CommPhonePush*> phones = editor->findChildren<CommPhonePush*>();
  QStringList tags;
  // The parts of each phone's top line are joined so that the test does not depend on where in the
  // line the slot's name stands.
  for (CommPhonePush* p : phones) tags << p->appLine().join(u'|');
  EXPECT_TRUE(tags.join(u'#').contains(k8("মনে করানো")));
  EXPECT_TRUE(tags.join(u'#').contains(QStringLiteral("zzz")));
}

TEST_F(NotifyKindsTest, OneSlotTitlesItsPanelPlainlyAndShowsUntaggedPhones) {
  serve({{"kind_preview",
          Json{{"success", true},
               {"items", Json::array({{{"title", "ধারা!"}, {"body", "পড়ুন"}, {"slot", "remind"}}})}}}});
  openEditor(editorKind());
  QList<QWidget*> titles = allNamed("slotTitle");
  ASSERT_EQ(titles.size(), 1);
  // With one slot there is nothing to tell apart, so the title leaves out the slot's label and the
  // phone carries no tag.
  EXPECT_EQ(static_cast<crm_lux::LuxTitle*>(titles[0])->label(), k8("নোটিফিকেশনের লেখা"));
  click(named("previewButton"));
  ASSERT_TRUE(
      testsupport::pumpUntil([this]() { return editor->findChildren<CommPhonePush*>().size() == 1; }));
  CommPhonePush* phone = editor->findChildren<CommPhonePush*>().value(0);
  EXPECT_EQ(phone->titleText()->text(), k8("ধারা!"));
  EXPECT_EQ(phone->appLine().size(), 2);  // the product's name and "এখন", no tag
  // A failed preview keeps the phones and tells why.
  serve({{"kind_preview", Json{{"success", false}, {"message", "ভুল লেখা"}}}});
  click(named("previewButton"));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return snack() == k8("ভুল লেখা"); }));
  testsupport::settle();
  // The phone of the earlier preview is still there after the failure, so a mistake in the text
  // does not empty the panel.
  EXPECT_EQ(editor->findChildren<CommPhonePush*>().size(), 1);
}

TEST_F(NotifyKindsTest, SixVariantsAtMostAndNeverLessThanOne) {
  openEditor(editorKind());
  ASSERT_EQ(editor->messageSlots()[0].variants.size(), 2);
  EXPECT_EQ(allNamed("variantDelete").size(), 2);
  // Starts with two variants, so four clicks make six. The layout settles after each, and the
  // button is looked up again for the next click.
  for (int n = 3; n <= 6; ++n) {
    click(named("addVariant"));
    testsupport::settle();
    ASSERT_EQ(editor->messageSlots()[0].variants.size(), n);
  }
  // At six the button is gone, not merely disabled. Removing one variant brings it back, as
  // checked below.
  EXPECT_FALSE(named("addVariant"));
  EXPECT_TRUE(editor->changed());
  // Deleting the first keeps the others in order.
  editor->messageSlots()[0].variants[1].title->setText(QStringLiteral("second"));
  // The text put into the second variant tells whether the right one was removed: after the
  // topmost is deleted it must stand first, with five left.
  click(allNamed("variantDelete").value(0));
  testsupport::settle();
  ASSERT_EQ(editor->messageSlots()[0].variants.size(), 5);
  EXPECT_EQ(editor->messageSlots()[0].variants[0].title->text(), QStringLiteral("second"));
  EXPECT_TRUE(named("addVariant"));
  // The topmost is deleted until one is left. A click on a missing button would fail in click(),
  // and the last variant has no delete button, so the loop has to end at one.
  while (editor->messageSlots()[0].variants.size() > 1) {
    click(allNamed("variantDelete").value(0));
    testsupport::settle();
  }
  EXPECT_TRUE(allNamed("variantDelete").isEmpty());
  EXPECT_EQ(allNamed<CommField>("variantTitle").size(), 1);
}

TEST_F(NotifyKindsTest, PersonalWordsGoIntoTheLastFocusedField) {
  openEditor(editorKind(), Json::array({{{"key", "name"}, {"label", "নাম"}, {"example", "রুমা"}}}));
  auto* chips = editor->findChild<ConsoleVarChips*>();
  ASSERT_TRUE(chips);
  ASSERT_EQ(chips->chips().size(), 1);
  // No field has had the focus yet, so there is no place for the word. The editor gives a hint,
  // and neither the texts nor the changed mark may move.
  click(chips->chips()[0]);
  ASSERT_TRUE(testsupport::pumpUntil(
      [this]() { return snack() == k8("আগে যে ঘরে বসাতে চান সেখানে চাপুন, তারপর শব্দে চাপুন"); }));
  EXPECT_FALSE(editor->changed());
  const Json before = editor->_messages();
  EXPECT_EQ(before["remind"][0], Json::array({"ধারা!", "আজ পড়ুন"}));
  // Select "আজ" in the first body and put the word in its place.
  CommField* body = allNamed<CommField>("variantBody").value(0);
  ASSERT_TRUE(body && body->textEdit());
  // A text edit receives its mouse events in the viewport, so the click goes there and not to the
  // edit itself.
  QTest::mouseClick(body->textEdit()->viewport(), Qt::LeftButton);
  testsupport::settle();
  QTextCursor cursor = body->textEdit()->textCursor();
  // The selected word is two characters long, from position 0 to 2. It is replaced by {name},
  // which has six, so the caret must end at 6 with nothing selected.
  cursor.setPosition(0);
  cursor.setPosition(2, QTextCursor::KeepAnchor);
  body->textEdit()->setTextCursor(cursor);
  testsupport::settle();
  click(chips->chips()[0]);
  testsupport::settle();
  CommTextController* c = editor->messageSlots()[0].variants[0].body;
  EXPECT_EQ(c->text(), k8("{name} পড়ুন"));
  EXPECT_EQ(c->selectionStart(), 6);
  EXPECT_EQ(c->selectionEnd(), 6);
  // The field is remembered past the click on the word, which lies outside it. Without that the
  // second click would end in the same hint as the first.
  EXPECT_EQ(editor->lastFocused(), c);
  EXPECT_TRUE(editor->changed());
}

TEST_F(NotifyKindsTest, ASuccessfulSaveClosesWithTrueAndARefusalStays) {
  // The delay leaves time to see the button in its saving state, which is checked right after the
  // click.
  serve({{"kind_save", Json{{"success", false}, {"message", "শিরোনাম দিন"}}}}, {{"kind_save", 200}});
  auto box = std::make_shared<testsupport::Box<QVariant>>();
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  editor = new NotifyKindEditorScreen(NotifyKind(editorKind()), {});
  // Pushed instead of opened, because the test needs the result the editor closes with. The box is
  // shared with the waiting coroutine and is filled when that result arrives.
  testsupport::storeInto<QVariant>(app->navigator()->push(editor, Navigator::Transition::None), box);
  testsupport::settle();
  editor->messageSlots()[0].variants[0].title->setText(QStringLiteral("x"));
  click(named("saveButton"));
  auto* save = named<crm_lux::LuxButton>("saveButton");
  EXPECT_EQ(save->label(), k8("সংরক্ষণ হচ্ছে…"));
  // The button cannot be pressed while the save runs, so a second click sends no second request.
  // After the refusal its first label is back and the typed text still counts as a change.
  EXPECT_FALSE(save->hasTap());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return snack() == k8("শিরোনাম দিন"); }));
  EXPECT_EQ(save->label(), k8("সংরক্ষণ করুন"));
  EXPECT_TRUE(editor->changed());
  EXPECT_EQ(app->navigator()->top(), editor.data());
  EXPECT_EQ(sentOf("kind_save")[0]["messages"], Json::parse(R"({"remind":[["x","আজ পড়ুন"],["","{name}"]]})"));
  serve({{"kind_save", Json{{"success", true}, {"message", "সংরক্ষণ হয়েছে।"}}}});
  click(named("saveButton"));
  ASSERT_TRUE(testsupport::pumpUntil([&box]() { return box->done; }));
  // The type is checked too, since other values would also turn into true.
  EXPECT_EQ(box->value->typeId(), QMetaType::Bool);
  EXPECT_TRUE(box->value->toBool());
  // The editor still had a change when it was saved. Closing after success must go past the
  // question that protects changes.
  EXPECT_FALSE(app->overlays()->topContent());  // no leave question after a save
}

TEST_F(NotifyKindsTest, ResetAsksFirstAndClosesWithTrue) {
  serve({{"kind_reset", Json{{"success", true}, {"message", "ফেরানো হয়েছে"}}}});
  auto box = std::make_shared<testsupport::Box<QVariant>>();
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  editor = new NotifyKindEditorScreen(NotifyKind(editorKind()), {});
  testsupport::storeInto<QVariant>(app->navigator()->push(editor, Navigator::Transition::None), box);
  testsupport::settle();
  click(named("kindReset"));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return dialogPart("confirmButton") != nullptr; }));
  EXPECT_EQ(static_cast<crm_lux::LuxGoldText*>(dialogPart("dialogTitle"))->text(), k8("শুরুর অবস্থায় ফেরাবেন?"));
  EXPECT_EQ(static_cast<crm_lux::LuxButton*>(dialogPart("confirmButton"))->label(), k8("হ্যাঁ, ফেরান"));
  click(dialogPart("cancelButton"));
  testsupport::settle();
  // Saying no sends nothing at all. The second round says yes, and its request is then the first
  // one recorded.
  EXPECT_TRUE(sentOf("kind_reset").isEmpty());
  click(named("kindReset"));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return dialogPart("confirmButton") != nullptr; }));
  click(dialogPart("confirmButton"));
  ASSERT_TRUE(testsupport::pumpUntil([&box]() { return box->done; }));
  EXPECT_TRUE(box->value->toBool());
  EXPECT_EQ(sentOf("kind_reset")[0], (Json{{"token", "tok"}, {"action", "kind_reset"}, {"kind", "streak"}}));
}

TEST_F(NotifyKindsTest, ACaretMoveAloneAsksBeforeLeaving) {
  openEditor(editorKind());
  EXPECT_FALSE(editor->changed());
  CommField* title = allNamed<CommField>("variantTitle").value(0);
  ASSERT_TRUE(title && title->lineEdit());
  // Clicks near the left edge so that the caret starts towards the beginning of the title and the
  // End key has somewhere to go.
  QTest::mouseClick(title->lineEdit(), Qt::LeftButton, {}, QPoint(4, title->lineEdit()->height() / 2));
  testsupport::settle();
  QTest::keyClick(title->lineEdit(), Qt::Key_End);
  testsupport::settle();
  // No letter was typed: moving the caret alone marks the editor as changed, so it asks before
  // leaving. A maintainer who compares texts instead would change this behaviour.
  EXPECT_TRUE(editor->changed());
  app->navigator()->maybePop();
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return dialogPart("confirmButton") != nullptr; }));
  EXPECT_EQ(static_cast<crm_lux::LuxGoldText*>(dialogPart("dialogTitle"))->text(),
            k8("সংরক্ষণ না করে বের হবেন?"));
  // Cancelling keeps the editor on top, and asking to leave again brings the question up anew;
  // confirming that one closes it without a save.
  click(dialogPart("cancelButton"));
  testsupport::settle();
  EXPECT_EQ(app->navigator()->top(), editor.data());
  app->navigator()->maybePop();
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return dialogPart("confirmButton") != nullptr; }));
  click(dialogPart("confirmButton"));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return app->navigator()->top() != editor.data(); }));
}

TEST_F(NotifyKindsTest, TheMailStepAndTheLogOpenTheirPages) {
  Json k = editorKind({{"email",
                        {{"enabled", true},
                         {"flow", "push_then_email"},
                         {"wait_hours", 24},
                         {"wait_max_hours", 72},
                         {"label", "স্বাগত ইমেইল"},
                         {"subject", "স্বাগতম"}}},
                       {"updated_by", "দিলরুবা"},
                       {"updated_at", "2026-03-02 18:40:00"}});
  openEditor(k);
  auto* chain = named<CommChain>("kindChain");
  ASSERT_TRUE(chain && chain->caption());
  // The two waiting times of the record, 24 and 72 hours, are put into the sentence in Bengali
  // digits as a range.
  EXPECT_EQ(chain->caption()->text(),
            k8("নোটিফিকেশন → সাড়া না পেলে ইমেইল। নোটিফিকেশনের ২৪–৭২ ঘণ্টার মধ্যে সাড়া না পেলে ইমেইল যায়।"));
  EXPECT_TRUE(named<CommText>("updatedLine")->text().startsWith(k8("শেষ বদলেছেন দিলরুবা · ")));
  // The click goes to the panel inside the link card. Leaving the opened page afterwards returns
  // to the same editor, from which the log is opened next.
  click(named<CommLinkCard>("mailStep")->panel());
  ASSERT_TRUE(testsupport::pumpUntil(
      [this]() { return dynamic_cast<MarketingLeadScreen*>(app->navigator()->top()) != nullptr; }));
  app->navigator()->pop();
  testsupport::settle();
  click(named("logButton"));
  ASSERT_TRUE(testsupport::pumpUntil(
      [this]() { return dynamic_cast<NotifyLogScreen*>(app->navigator()->top()) != nullptr; }));
  EXPECT_EQ(static_cast<NotifyLogScreen*>(app->navigator()->top())->titleText()->text(),
            k8("লগ — নাম streak"));
  // A step that is off says so; no step, no chain.
  openEditor(editorKind({{"email", {{"flow", "push_then_email"}}}}));
  EXPECT_EQ(named<CommChain>("kindChain")->caption()->text(),
            k8("এই যাত্রার ইমেইল এখন বন্ধ — শুধু নোটিফিকেশন যায়।"));
  openEditor(editorKind({{"email", nullptr}}));
  EXPECT_FALSE(named("kindChain"));
  EXPECT_FALSE(named("mailStep"));
}

TEST_F(NotifyKindsTest, ClosingMidSaveTouchesNothing) {
  // The reply is a success with a message, held for 300 ms, so an editor that did not notice its
  // own end would have something to show.
  serve({{"kind_save", Json{{"success", true}, {"message", "দেরিতে"}}}}, {{"kind_save", 300}});
  openEditor(editorKind());
  click(named("saveButton"));
  // The request must have gone out before the page is replaced; otherwise the test would close an
  // editor that had not begun to save.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return sentOf("kind_save").size() == 1; }));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_FALSE(editor);
  // The late reply is waited for before the last check, or an empty screen would prove nothing.
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_FALSE(app->messenger()->isShowing());
}

TEST_F(NotifyKindsTest, RendersDarkAndLight) {
  Json kinds = Json::array(
      {kindJson("general", "general", true, {{"label", "সব নোটিফিকেশনের নিয়ম"}, {"emoji", "⚙️"}}),
       kindJson("welcome", "journey", true,
                {{"label", "স্বাগতম"}, {"emoji", "👋"}, {"email", {{"enabled", true}}}, {"opened7", 96}}),
       kindJson("cart", "journey", false,
                {{"label", "কার্টে রাখা বই"}, {"emoji", "🛒"}, {"customized", true}}),
       kindJson("streak", "habit", true, {{"label", "পড়ার ধারা"}, {"emoji", "🔥"}, {"broadcast", true}})});
  serve({{"kinds", Json{{"success", true}, {"kinds", kinds}, {"groups", groupsJson()}}}});
  for (bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    openTab();
    testsupport::renderToPng(app.get(), QStringLiteral("notify_kinds_%1").arg(dark ? "dark" : "light"));
    // The on switch of the welcome card in the kind's amber, the off one without it.
    NotifyKindCard* welcome = tab->cards().value(1);
    ASSERT_TRUE(welcome && welcome->toggle());
    const QImage img = welcome->toggle()->grab().toImage();
    // In the on position the knob stands at the right end, so the pixel 12 from that edge is read.
    // The tolerance of 40 leaves room for shading while still showing that the kind's own colour
    // is used.
    const QColor knob = img.pixelColor(img.width() - 12, img.height() / 2);
    const QColor want = commColor(QStringLiteral("welcome"));
    EXPECT_NEAR(knob.red(), want.red(), 40);
    EXPECT_NEAR(knob.green(), want.green(), 40);
    Json k = editorKind({{"email",
                          {{"enabled", true},
                           {"flow", "push_then_email"},
                           {"wait_hours", 24},
                           {"wait_max_hours", 72},
                           {"label", "স্বাগত ইমেইল"},
                           {"subject", "{name}, স্বাগতম"}}},
                         {"label", "পড়ার ধারা"},
                         {"emoji", "🔥"},
                         {"who", "যাঁদের ধারা চলছে"}});
    openEditor(k, Json::array({{{"key", "name"}, {"label", "পাঠকের নাম"}, {"example", "রুমা"}}}));
    testsupport::renderToPng(app.get(), QStringLiteral("notify_kind_editor_%1").arg(dark ? "dark" : "light"));
  }
}

// The demo admin switches a kind off, adds a variant with {name}, previews and saves it; the list
// then reads what the sample service kept.
TEST(NotifyKindsOnSample, AKindIsSwitchedEditedPreviewedAndSaved) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  ASSERT_TRUE(loopback.signIn(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")));
  VellumoApp app;
  app.resize(760, 1100);
  app.show();
  auto* host = new KindsHost;
  app.navigator()->replaceAll(host, Navigator::Transition::None);
  QPointer<_NotifyKindsTab> tab = host->tab;
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return tab->hasLoaded() && !tab->isLoading(); }, 1, 8000, 0));
  testsupport::settle();
  ASSERT_FALSE(tab->error());
  // Finds the card anew at each call, since a reload of the list may have replaced the cards.
  const auto streakCard = [&tab]() -> NotifyKindCard* {
    for (NotifyKindCard* c : tab->cards())
      if (c->kind().kind() == QStringLiteral("streak")) return c;
    return nullptr;
  };
  ASSERT_TRUE(streakCard());
  EXPECT_EQ(tab->cards().value(0)->kind().kind(), QStringLiteral("general"));
  EXPECT_GE(tab->ringCounts().second, 5);
  QTest::mouseClick(streakCard()->toggle(), Qt::LeftButton);
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return app.messenger()->isShowing(); }, 1, 8000, 0));
  EXPECT_EQ(app.messenger()->currentText(), k8("পড়ার ধারা — বন্ধ হলো"));
  // Clicks near the top of the card and well to the left, so that the card itself is hit and opens
  // the editor.
  QTest::mouseClick(streakCard(), Qt::LeftButton, {}, QPoint(120, 20));
  ASSERT_TRUE(testsupport::pumpUntil(
      [&]() { return qobject_cast<NotifyKindEditorScreen*>(app.navigator()->top()) != nullptr; }, 1, 8000,
      0));
  QPointer<NotifyKindEditorScreen> editor = qobject_cast<NotifyKindEditorScreen*>(app.navigator()->top());
  testsupport::settle();
  // The editor must start from the switch just turned off and not from the record as first loaded.
  EXPECT_FALSE(editor->enabled());
  editor->addVariant(0);
  // The new variant is added at the end of the slot, so last() is the one to fill in. Its {name}
  // should come back from the preview replaced by the sample reader's name.
  editor->messageSlots()[0].variants.last().title->setText(k8("{name}, আজ পড়েছেন?"));
  editor->messageSlots()[0].variants.last().body->setText(k8("একটা পর্বেই ধারা টিকে থাকে।"));
  testsupport::run(editor->_doPreview());
  testsupport::settle();
  const QList<CommPhonePush*> phones = editor->findChildren<CommPhonePush*>();
  // The slot had two variants and now has three, and the preview gives one phone for each. The
  // order is left open: the loop below looks for the filled title among them.
  ASSERT_EQ(phones.size(), 3);
  bool filled = false;
  for (CommPhonePush* p : phones) filled = filled || p->titleText()->text() == k8("রুমানা, আজ পড়েছেন?");
  EXPECT_TRUE(filled);
  // A successful save closes the editor, and the tab then loads its list again. The checks after
  // it look at that new list, so they see what the service stored and not what the editor held.
  testsupport::run(editor->_save());
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return app.navigator()->top() == host; }, 1, 8000, 0));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return !tab->isLoading(); }, 1, 8000, 0));
  testsupport::settle();
  ASSERT_TRUE(streakCard());
  EXPECT_FALSE(streakCard()->isOn());
  EXPECT_EQ(notifyKindSlots(streakCard()->kind()).value(0).variants.size(), 3);
  EXPECT_TRUE(streakCard()->kind().customized());
}

}  // namespace
