// The push console driven like a staff member against the fake service: the role gate and the
// starting tab, tabs that keep their state, the dashboard's figures and its failed reload, the
// compose tab from the audience count to the send, the history cards, closing mid-request, and
// the four tabs against the sample service in both looks.
#include <QLineEdit>
#include <QTest>
#include <QStackedWidget>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "core/ui/scroll_list.h"
#include "fake_service/fake_service.h"
#include "screens/admin/admin_notifications_screen.h"
#include "screens/admin/notify_log_screen.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/push_console/comm_kit.h"
#include "widgets/push_console/comm_params.h"
#include "widgets/push_console/comm_preview.h"
#include "widgets/push_console/comm_shell.h"
#include "widgets/console/console_tabs.h"
#include "widgets/gold/columns.h"
#include "widgets/gold/controls.h"
#include "widgets/gold/palette.h"
#include "widgets/gold/gold_widgets.h"
#include "support/app_page_test.h"

namespace {

// The sources hold Bengali literals as UTF-8 bytes; decoding them here lets expected texts be
// compared directly with the QStrings the widgets return.
QString n8(const char* s) { return QString::fromUtf8(s); }

// Wraps the dumped JSON in a fake response. A non-zero delayMs keeps the request on its way for a
// while, which is how tests get to look at a loading or sending state before the answer lands.
FakeResponse consoleReply(const Json& j, int delayMs = 0) {
  FakeResponse f = FakeResponse::json(QByteArray::fromStdString(j.dump()));
  f.delayMs = delayMs;
  return f;
}

// The baseline dashboard reply. One trend entry carries its count as the string "1480" beside the
// numeric 1210, so both forms pass through the tab whenever the default trend is used.
Json dashJson(Json extra = Json::object()) {
  Json d = {
      {"success", true},
      {"devices", 12840},
      {"users", 14210},
      {"totals", {{"sent", 9420}, {"broadcasts", 3}, {"opened", 3310}, {"open_rate", 35.1}}},
      {"trend", Json::array({{{"key", "2026-03-01"}, {"sent", 1210}, {"opened", 402}},
                             {{"key", "2026-03-02"}, {"sent", "1480"}, {"opened", 530}}})},
      {"by_kind", Json::array({{{"kind", "streak"}, {"label", "ধারা"}, {"emoji", "🔥"}, {"sent", 1380}}})},
      {"journeys", Json::array()},
      {"cron", {{"minutes_ago", 4}, {"log", Json::array({"এক", 2, "তিন"})}}},
      {"recent_campaigns", Json::array()}};
  // Keys are replaced whole at the top level, not merged. Passing {"cron", {{"minutes_ago", 4}}}
  // would drop the baseline's log as well, so an override has to spell out the complete value of
  // its key.
  for (auto it = extra.begin(); it != extra.end(); ++it) d[it.key()] = it.value();
  return d;
}

// Fixture for a signed-in admin in front of a service whose answers are chosen by the "action" in
// the request body. A test usually calls serve(), then open(), then idle(), and after that looks
// at widgets by object name or at the recorded requests.
class AdminNotificationsTest : public testsupport::AppPageTest {
 protected:
  // The window is shown because isVisible() checks and mouse clicks on child widgets need a
  // visible top level. The default answers are installed last but before a page exists, so the
  // first request of open() already finds them.
  void SetUp() override {
    AppPageTest::SetUp();
    sessionToken.reset();
    signInAs("admin");
    app = std::make_unique<VellumoApp>();
    app->resize(760, 1100);
    app->show();
    serve({});
  }
  // A test may end with a dialog still open; it is dismissed while the app and its overlays still
  // exist, before the base class tears down.
  void TearDown() override {
    app->overlays()->dismissTop();
    AppPageTest::TearDown();
  }
  // Puts the session in place directly, without a login request. The token "tok" comes back in the
  // request bodies, and the send test compares it there; the role is what the page's gate reads.
  static void signInAs(const char* role) {
    sessionToken = QStringLiteral("tok");
    sessionUser = SessionUser(Json{{"id", 4}, {"name", "দিলরুবা"}, {"role", role}});
  }
  // Each action answers its own reply (by default: success and nothing more).
  void serve(std::map<std::string, Json> replies, std::map<std::string, int> delays = {}) {
    // Both maps are replaced, not merged: an action left out of the new call falls back to a bare
    // success without delay. The arguments are taken by value, so serve(replies_) works although
    // replies_ is being overwritten.
    replies_ = std::move(replies);
    delays_ = std::move(delays);
    fake.fallback([this](const FakeRequest& r) {
      // The lookup happens when a request arrives, so a later serve() changes the answers for an
      // already open page. A body without an action gives the empty string and gets the default
      // success.
      const std::string action = r.jsonBody().value("action", std::string());
      const Json reply = replies_.count(action) ? replies_[action] : Json{{"success", true}};
      return consoleReply(reply, delays_.count(action) ? delays_[action] : 0);
    });
  }
  // The action names in the order the requests were recorded. Tests compare the complete list, so
  // an extra request fails them just as a missing one does.
  QStringList actions() const {
    QStringList out;
    for (const FakeRequest& r : fake.requestsTo(QStringLiteral("notify_admin.php")))
      out << QString::fromStdString(r.jsonBody().value("action", std::string()));
    return out;
  }
  // The full bodies sent for one action, oldest first: index 0 is the first request since the
  // record was last reset, last() the newest.
  QList<Json> sentOf(const char* action) const {
    QList<Json> out;
    for (const FakeRequest& r : fake.requestsTo(QStringLiteral("notify_admin.php")))
      if (r.jsonBody().value("action", std::string()) == action) out << r.jsonBody();
    return out;
  }
  // Replaces whatever the navigator holds with a new page. settle() runs queued events but does
  // not wait for replies, so a test that needs loaded data calls idle() next, while one that wants
  // the loading state looks straight away.
  AdminNotificationsScreen* open(QString preset = {}, QString label = {}, int tab = 0) {
    page = new AdminNotificationsScreen(preset, label, tab);
    app->navigator()->replaceAll(page, Navigator::Transition::None);
    testsupport::settle();
    return page;
  }
  // Waits for outstanding replies, then settles once more. The comma expression makes the settled
  // branch yield true; if a reply is still missing after the budget, && skips it and the result is
  // false.
  bool idle() { return testsupport::waitForReplies() && (testsupport::settle(), true); }
  // Returns an empty string when no message is showing, so polling lambdas can compare texts
  // without first asking whether there is one.
  QString snack() const {
    return app->messenger()->isShowing() ? app->messenger()->currentText() : QString();
  }
  // Looks inside the topmost overlay and gives null when no dialog is open. Tests therefore use it
  // both to poll for a dialog's arrival and to prove that none appeared.
  QWidget* dialogPart(const char* name) {
    QWidget* dialog = app->overlays()->topContent();
    return dialog ? dialog->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
  }
  // ASSERT_TRUE leaves just this helper, not the calling test: a null widget is recorded as a
  // failure and the test runs on to its next check.
  static void click(QWidget* w) {
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
  }
  // Opens a new page on the given dashboard reply and waits for it. Other actions fall back to the
  // default success, and tabs obtained from an earlier page must not be used afterwards. It
  // returns a value, so it uses EXPECT, as gtest's ASSERT macros need a void function.
  _NotifyDashTab* dashLoaded(Json reply) {
    serve({{"dashboard", reply}});
    open();
    EXPECT_TRUE(idle());
    return page->dashTab();
  }
  // Finds a descendant by object name at any depth. A null root gives null, so a lookup inside a
  // part that was not built reads as "not there" instead of crashing.
  template <class T = QWidget>
  static T* in(QWidget* root, const char* name) {
    return root ? root->findChild<T*>(QString::fromLatin1(name)) : nullptr;
  }

  // As a fixture member it is constructed before SetUp() runs, so the preferences, secret store
  // and virtual time are in place before the session and the app are touched.
  testsupport::Isolation iso;
  std::map<std::string, Json> replies_;
  std::map<std::string, int> delays_;
  // A guarded pointer: it turns null once the page is deleted, which the closing test uses to
  // prove that the page is really gone before the late answer comes.
  QPointer<AdminNotificationsScreen> page;
};

// ---- frame ------------------------------------------------------------------------------------------

TEST_F(AdminNotificationsTest, OtherRolesSeeTheRefusalAndNothingIsAsked) {
  // Each refused role gets its own page. The shell must be missing altogether, not merely hidden,
  // and the refusal text must stand in its place.
  for (const char* role : {"editor", "content_manager", "reader"}) {
    SCOPED_TRACE(role);
    signInAs(role);
    open();
    ASSERT_TRUE(idle());
    EXPECT_FALSE(page->shell());
    auto* locked = in<crm_lux::LuxEmpty>(page, "notifyLocked");
    ASSERT_TRUE(locked);
    EXPECT_EQ(locked->text(), n8("এই পাতা শুধু Admin ও Sub-admin দেখতে পারেন।"));
  }
  // Checked after the three refused roles but before the sub_admin page opens, so that requests of
  // the permitted page cannot be mixed in.
  EXPECT_TRUE(actions().isEmpty());
  signInAs("sub_admin");
  open();
  EXPECT_TRUE(page->shell());
}

TEST_F(AdminNotificationsTest, APresetOpensComposeElseTheTabIsClamped) {
  // A non-empty preset leads to compose (2) whatever tab was asked for, as with "seg:at_risk" and
  // 3. Without one the index is clamped to 0..3: -1 gives 0, 7 gives 3, and 1 stays 1.
  const struct {
    const char* preset;
    int tab;
    int shown;
  } cases[] = {{"seg:at_risk", 3, 2}, {"user:7", 0, 2}, {"", -1, 0}, {"", 7, 3}, {"", 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.preset) + " " + std::to_string(c.tab));
    // The rule is checked on its own and then on an opened page, where the tab strip and the stack
    // of views must both agree with it.
    EXPECT_EQ(AdminNotificationsScreen::startTab(n8(c.preset), c.tab), c.shown);
    open(n8(c.preset), {}, c.tab);
    EXPECT_EQ(page->tabs()->index(), c.shown);
    EXPECT_EQ(page->shell()->views()->currentIndex(), c.shown);
  }
}

TEST_F(AdminNotificationsTest, TabsKeepTheirStateAndASendReloadsHistoryThenTheDashboard) {
  serve({{"dashboard", dashJson()},
         {"audience", Json{{"success", true}, {"count", 1720}, {"label", "ঝুঁকিতে"}}},
         {"send", Json{{"success", true}, {"message", "সারিতে রাখা হয়েছে"}}},
         {"history", Json{{"success", true}, {"campaigns", Json::array()}, {"old", Json::array()}}}});
  open();
  ASSERT_TRUE(idle());
  page->tabs()->setIndex(2);
  ASSERT_TRUE(idle());
  _NotifyComposeTab* compose = page->composeTab();
  compose->titleField()->setText(n8("নতুন পর্ব"));
  compose->bodyField()->setText(n8("আজ এসেছে"));
  // A round trip through the dashboard: the compose tab must come back with its typed text and
  // without asking for the audience a second time.
  page->tabs()->setIndex(0);
  ASSERT_TRUE(idle());
  page->tabs()->setIndex(2);
  ASSERT_TRUE(idle());
  EXPECT_EQ(compose->titleField()->text(), n8("নতুন পর্ব"));
  // Each tab asked once; the kinds and history tabs were never shown, so never asked.
  EXPECT_EQ(actions(), (QStringList{"dashboard", "audience"}));
  // The history is visited once before the send, so that it has been shown and has something to
  // reload. Its own first request is then dropped from the record by the reset below.
  page->tabs()->setIndex(3);
  ASSERT_TRUE(idle());
  page->tabs()->setIndex(2);
  ASSERT_TRUE(idle());
  // Starts the record afresh so that actions() holds just what the send causes, then installs the
  // same replies again, as is done after the other resets here.
  fake.reset();
  serve(replies_);
  click(compose->sendButton());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return dialogPart("confirmButton") != nullptr; }));
  click(dialogPart("confirmButton"));
  // Waits for the third request and then for quiet. The exact comparison after idle() also catches
  // a fourth request that arrives late.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return actions().size() == 3; }));
  ASSERT_TRUE(idle());
  EXPECT_EQ(actions(), (QStringList{"send", "history", "dashboard"}));
}

// ---- dashboard --------------------------------------------------------------------------------------

TEST_F(AdminNotificationsTest, TheTilesReadTheOpenRateAndTheTrend) {
  EXPECT_EQ(_NotifyDashTab::dayLabel(1), n8("আজ"));
  EXPECT_EQ(_NotifyDashTab::dayLabel(30), n8("শেষ ৩০ দিন"));
  // A single day is not enough for a chart: the "one day" case expects neither a spark nor
  // columns.
  const Json oneDay = Json::array({{{"key", "2026-03-01"}, {"sent", 1}, {"opened", 1}}});
  const struct {
    const char* what;
    Json totals;
    Json trend;
    std::optional<const char*> note;
    bool spark;
    bool columns;
  } cases[] = {
      {"rate", {{"opened", 5}, {"open_rate", 35.1}}, dashJson()["trend"], "খোলার হার ৩৫%", false, true},
      {"no rate", {{"opened", 5}}, dashJson()["trend"], std::nullopt, true, true},
      {"null rate", {{"opened", 5}, {"open_rate", nullptr}}, dashJson()["trend"], std::nullopt, true, true},
      {"zero rate", {{"opened", 5}, {"open_rate", 0}}, dashJson()["trend"], "খোলার হার ০%", false, true},
      {"one day", {{"opened", 5}}, oneDay, std::nullopt, false, false},
  };
  // The third tile shows either a note or a spark. A rate of 35.1 gives the note with 35%, and a
  // rate of 0 is still a rate and gives 0%, while a missing or null rate leaves room for the
  // spark.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake.reset();
    _NotifyDashTab* dash = dashLoaded(dashJson({{"totals", c.totals}, {"trend", c.trend}}));
    auto* opened = in<crm_lux::LuxStat>(dash, "dashTile3");
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->note() != nullptr, c.note.has_value());
    // The note is also computed straight from the totals. "-" stands in for "no note" on both
    // sides, so a mismatch prints readable texts.
    const std::optional<QString> note = _NotifyDashTab::openNote(c.totals);
    EXPECT_EQ(note.value_or(QStringLiteral("-")), c.note ? n8(*c.note) : QStringLiteral("-"));
    EXPECT_EQ(opened->spark() != nullptr, c.spark);
    // The first tile has no such note to make way for; its spark depends on the trend alone, like
    // the columns below.
    EXPECT_EQ(in<crm_lux::LuxStat>(dash, "dashTile1")->spark() != nullptr, c.columns);
    EXPECT_EQ(in<QWidget>(dash, "dashColumns") != nullptr, c.columns);
  }
  // The axis takes the day from the end of the date and writes it in Bengali digits, keeping the
  // leading zero. A key too short to be a date gives an empty label.
  EXPECT_EQ(_NotifyDashTab::axisLabel(QStringLiteral("2026-03-09")), n8("০৯"));
  EXPECT_EQ(_NotifyDashTab::axisLabel(QStringLiteral("abc")), QString());
  // A short key draws its chart without failing.
  _NotifyDashTab* dash =
      dashLoaded(dashJson({{"trend", Json::array({{{"key", "abc"}, {"sent", 3}}, {{"key", 7}}})}}));
  EXPECT_TRUE(in<QWidget>(dash, "dashColumns"));
}

TEST_F(AdminNotificationsTest, JourneysKindsAndTheServerClock) {
  // The percentage is responded over push, rounded: 1 of 3 gives 33%, and 1 of 8 is 12.5 and gives
  // 13%. With push at 0 there is nothing to divide by, so the count stands alone; a push sent as
  // the string "2" still counts.
  const struct {
    Json journey;
    const char* text;
  } responses[] = {
      {{{"push", 3}, {"responded", 1}}, "১ (৩৩%)"},
      {{{"push", 0}, {"responded", 4}}, "৪"},
      {{{"push", 8}, {"responded", 1}}, "১ (১৩%)"},
      {{{"push", "2"}, {"responded", 1}}, "১ (৫০%)"},
  };
  for (const auto& r : responses)
    EXPECT_EQ(_NotifyDashTab::responseText(r.journey), n8(r.text)) << r.journey.dump();
  // The limit is inclusive: 25 minutes is healthy, 26 is not. A missing and a null minutes_ago
  // both read as a clock that never ran, not as zero minutes ago.
  const struct {
    Json cron;
    bool healthy;
    const char* line;
  } clocks[] = {
      {{{"minutes_ago", 25}}, true, "সার্ভারের ঘড়ি ঠিকমতো চলছে · ২৫ মিনিট আগে"},
      {{{"minutes_ago", 26}}, false, "সার্ভারের ঘড়ি ২৬ মিনিট ধরে চলেনি!"},
      {Json::object(), false, "সার্ভারের স্বয়ংক্রিয় ঘড়ি (Cron) এখনো একবারও চলেনি"},
      {{{"minutes_ago", nullptr}}, false, "সার্ভারের স্বয়ংক্রিয় ঘড়ি (Cron) এখনো একবারও চলেনি"},
  };
  for (const auto& c : clocks) {
    EXPECT_EQ(_NotifyDashTab::cronHealthy(c.cron), c.healthy) << c.cron.dump();
    EXPECT_EQ(_NotifyDashTab::cronLine(c.cron), n8(c.line));
  }
  // Parts are joined in a fixed order. The sent figure is grouped (1,200) while the broadcast
  // count is not (1500).
  EXPECT_EQ(
      _NotifyDashTab::kindSubtitle({{"sent", 1200}, {"broadcasts", 1500}, {"opened", 7}, {"open_rate", 12}}),
      n8("১,২০০ জনকে · সবাইকে ১৫০০ বার · খুলেছেন ৭ · হার ১২%"));
  // Missing figures drop out of the line, and a null rate counts as missing, so nothing is left
  // here, not even a separator.
  EXPECT_EQ(_NotifyDashTab::kindSubtitle({{"open_rate", nullptr}}), QString());
  // A reply without a clock shows the never-ran line in red; all-zero kinds draw empty bars.
  _NotifyDashTab* dash = dashLoaded(dashJson(
      {{"cron", nullptr},
       {"by_kind", Json::array({{{"kind", "a"}, {"sent", 0}}, {{"kind", "b"}, {"broadcasts", "0"}}})},
       {"journeys",
        Json::array(
            {{{"kind", "welcome"}, {"push", 3}, {"responded", 1}, {"push_on", 1}, {"email_on", true}}})},
       {"recent_campaigns", Json::array({{{"title", "ঈদ"}, {"status", "done"}, {"sent", 5}, {"total", 9}},
                                         {{"title", "x"}, {"status", "odd"}}})}}));
  auto* line = in<CommText>(dash, "cronLine");
  ASSERT_TRUE(line);
  EXPECT_EQ(line->text(), n8("সার্ভারের স্বয়ংক্রিয় ঘড়ি (Cron) এখনো একবারও চলেনি"));
  EXPECT_EQ(line->color(), crm_lux::Lux::now().red());
  // One kind has a sent count of 0, the other only a broadcast count given as "0". Both still get
  // a bar, and a NaN fraction would fail the comparison with 0 as well.
  const QList<crm_lux::LuxBar*> bars = dash->findChildren<crm_lux::LuxBar*>(QStringLiteral("kindBar"));
  ASSERT_EQ(bars.size(), 2);
  for (auto* b : bars) EXPECT_EQ(b->fraction(), 0);
  // The switches are strict about type: push_on given as the number 1 reads as off, while email_on
  // given as true reads as on. The journey has no email count, so that chip shows 0.
  QStringList chips;
  for (QWidget* w : in<QWidget>(dash, "journeyChips")->findChildren<QWidget*>(QStringLiteral("commMini")))
    chips << w->property("miniText").toString();
  EXPECT_EQ(chips, (QStringList{n8("🔔 বন্ধ"), n8("সাড়া ১ (৩৩%)"), n8("✉️ ০")}));
  // The row with the unknown status "odd" is drawn too, not skipped.
  EXPECT_EQ(dash->findChildren<QWidget*>(QStringLiteral("campRow")).size(), 2);

  // Log entries that are not text show as their text form, never as an empty line.
  dash = dashLoaded(dashJson(
      {{"cron", {{"minutes_ago", 4}, {"log", Json::array({"এক", 2.5, Json{{"job", "push"}}, nullptr})}}}}));
  QStringList lines;
  for (CommText* t : dash->findChildren<CommText*>(QStringLiteral("cronLogLine"))) lines << t->text();
  EXPECT_EQ(lines, (QStringList{n8("এক"), QStringLiteral("2.5"), QStringLiteral("{job: push}"),
                                QStringLiteral("null")}));
}

TEST_F(AdminNotificationsTest, AFailedReloadPutsTheChipBackAndSaysWhy) {
  _NotifyDashTab* dash = dashLoaded(dashJson());
  // The first load asks for 7 days. The four chips start with 1, 7 and 30 days, so index 1 is the
  // one selected here.
  ASSERT_EQ(sentOf("dashboard")[0]["days"], Json(7));
  QList<crm_lux::LuxChip*> chips = dash->dayChips();
  ASSERT_EQ(chips.size(), 4);
  EXPECT_TRUE(chips[1]->isSelected());
  // The delay leaves time between the click and the refusal, in which the new chip and the old
  // figures can be seen together.
  serve({{"dashboard", Json{{"success", false}, {"message", "সার্ভার ব্যস্ত"}}}}, {{"dashboard", 200}});
  click(chips[2]);
  // The 7-day figures stay on screen under the new chip until the reply.
  EXPECT_TRUE(chips[2]->isSelected());
  EXPECT_EQ(dash->figures()["totals"]["sent"], Json(9420));
  // Polling for the message, not just for the reply, makes sure the tab has handled the refusal
  // before the chips are read again.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return snack() == n8("সার্ভার ব্যস্ত"); }));
  EXPECT_EQ(sentOf("dashboard").last()["days"], Json(30));
  // days() still names the range of the figures on screen. The request went out for 30, but as the
  // reply failed the chip returns to 7 to match them.
  EXPECT_EQ(dash->days(), 7);
  EXPECT_TRUE(chips[1]->isSelected());
  EXPECT_FALSE(chips[2]->isSelected());
  EXPECT_TRUE(in<QWidget>(dash, "dashList"));
  // A good reply of other days moves the figures and the chip.
  serve({{"dashboard", dashJson({{"devices", 5}})}});
  click(dash->dayChips()[0]);
  ASSERT_TRUE(idle());
  EXPECT_EQ(dash->days(), 1);
  EXPECT_EQ(dash->figures()["devices"], Json(5));
  EXPECT_TRUE(dash->dayChips()[0]->isSelected());
  // A failed first load shows the error view.
  fake.reset();
  serve({{"dashboard", Json{{"success", false}}}});
  // A new page is needed here: the one above already has figures, and a failure there keeps them
  // instead of showing the error view.
  open();
  ASSERT_TRUE(idle());
  EXPECT_TRUE(in<QWidget>(page->dashTab(), "retryButton"));
  // The refusal carried no message, so the tab's own default text is expected.
  EXPECT_EQ(*page->dashTab()->error(), n8("লোড হয়নি"));
}

// A retry from the error view of a failed first load shows the loading look at once, not the error
// view until the reply: on the dashboard and on the history.
TEST_F(AdminNotificationsTest, ARetryFromAFailedFirstLoadShowsTheLoadingLookAtOnce) {
  // Tab 0 is the dashboard and 3 the history; both are given failing first loads, and the same
  // steps run on each.
  for (const int tabIndex : {0, 3}) {
    SCOPED_TRACE(tabIndex);
    fake.reset();
    serve({{"dashboard", Json{{"success", false}}}, {"history", Json{{"success", false}}}});
    open({}, {}, tabIndex);
    ASSERT_TRUE(idle());
    // The two arms have different pointer types, so one is cast to QWidget* to give the
    // conditional a common type.
    QWidget* tab = tabIndex == 0 ? static_cast<QWidget*>(page->dashTab()) : page->historyTab();
    QWidget* retry = in<QWidget>(tab, "retryButton");
    ASSERT_TRUE(retry);
    // The good answers are held back by 300 ms, so that what is seen right after the click is the
    // waiting state and not the result.
    serve({{"dashboard", dashJson()},
           {"history", Json{{"success", true}, {"campaigns", Json::array({{{"title", "এক"}}})}}}},
          {{"dashboard", 300}, {"history", 300}});
    click(retry);
    // Runs the queued events without moving the virtual clock, so the view can be rebuilt while
    // the answer is still on its way. The retry button is expected to be gone by then, so its
    // pointer is not used again.
    testsupport::settle();
    EXPECT_FALSE(in<QWidget>(tab, "retryButton"));
    EXPECT_FALSE(in<QWidget>(tab, "errorText"));
    EXPECT_TRUE(in<QWidget>(tab, "commPulse"));
    ASSERT_TRUE(idle());
    EXPECT_FALSE(in<QWidget>(tab, "commPulse"));
    EXPECT_FALSE(in<QWidget>(tab, "retryButton"));
  }
}

// ---- compose ----------------------------------------------------------------------------------------

TEST_F(AdminNotificationsTest, TheAudienceAndItsCount) {
  // A label handed over by the opener wins over the service's: "seg:at_risk" keeps its own name.
  // Without one, the raw "tag:vip" shows until the reply names it, and everyone goes from one
  // wording to the other. The count may come as a number or as the string "1720".
  const struct {
    const char* preset;
    const char* label;
    Json reply;
    const char* before;
    const char* after;
    const char* line;
  } cases[] = {
      {"", "", Json{{"success", true}, {"count", 12840}, {"label", "সব পাঠক"}}, "সবাই", "সব পাঠক",
       "১২,৮৪০ জনের ফোনে যাবে"},
      {"seg:at_risk", "ঝুঁকিতে", Json{{"success", true}, {"count", "1720"}, {"label", "অন্য নাম"}}, "ঝুঁকিতে",
       "ঝুঁকিতে", "১,৭২০ জনের ফোনে যাবে"},
      {"tag:vip", "", Json{{"success", true}, {"count", 52}, {"label", "ট্যাগ: vip"}}, "tag:vip", "ট্যাগ: vip",
       "৫২ জনের ফোনে যাবে"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.preset);
    fake.reset();
    serve({{"audience", c.reply}}, {{"audience", 150}});
    open(n8(c.preset), n8(c.label), 0);
    // The tab object exists before it is first shown: in the case without a preset the page still
    // stands on the dashboard here, and the next line switches to compose.
    _NotifyComposeTab* compose = page->composeTab();
    page->tabs()->setIndex(2);
    testsupport::settle();
    EXPECT_EQ(compose->audience(), *c.preset ? n8(c.preset) : QStringLiteral("all"));
    EXPECT_EQ(compose->audienceLabel(), n8(c.before));
    EXPECT_EQ(in<CommText>(compose, "countLine")->text(), n8("গোনা হচ্ছে…"));
    // While the count is unknown the button cannot be pressed, and its label ends after the dash
    // without a number.
    EXPECT_FALSE(compose->sendButton()->hasTap());
    EXPECT_EQ(compose->sendButton()->label(), n8("পাঠান — "));
    ASSERT_TRUE(idle());
    EXPECT_EQ(compose->audienceLabel(), n8(c.after));
    EXPECT_EQ(in<CommText>(compose, "countLine")->text(), n8(c.line));
    EXPECT_TRUE(compose->sendButton()->hasTap());
    // An empty preset is sent as "all"; the other two go out unchanged.
    EXPECT_EQ(sentOf("audience")[0].value("audience", std::string()), *c.preset ? c.preset : "all");
    // rfind with position 0 tests for a prefix. The note is looked up as an existing widget that
    // is hidden or shown, whereas the two parts checked next are either built or absent.
    EXPECT_EQ(in<QWidget>(compose, "segNote")->isVisible(), std::string(c.preset).rfind("seg:", 0) == 0);
    // Everyone has the hint; others the name chip.
    EXPECT_EQ(in<QWidget>(compose, "allHint") != nullptr, !*c.preset);
    EXPECT_EQ(in<QWidget>(compose, "composeVars") != nullptr, *c.preset != 0);
  }
  // A failed count keeps the button off and says why; a pick of 0 readers too.
  serve({{"audience", Json{{"success", false}, {"message", "গোনা যায়নি"}}}});
  open();
  page->tabs()->setIndex(2);
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return snack() == n8("গোনা যায়নি"); }));
  _NotifyComposeTab* compose = page->composeTab();
  // After a failed count the value is 0, not an empty optional, so a failure disables sending in
  // the same way as an audience without readers.
  EXPECT_EQ(compose->count(), std::optional<qint64>(0));
  EXPECT_FALSE(compose->sendButton()->hasTap());
  // A pick brings its label and count along, so the button is ready at once without waiting for
  // another audience request.
  compose->applyPick(QStringLiteral("seg:new"), n8("নতুন পাঠক"), 1240);
  EXPECT_TRUE(compose->sendButton()->hasTap());
  EXPECT_EQ(compose->sendButton()->label(), n8("পাঠান — ১,২৪০ জন"));
  compose->applyPick(QStringLiteral("seg:cart"), n8("কার্ট"), 0);
  EXPECT_FALSE(compose->sendButton()->hasTap());
}

TEST_F(AdminNotificationsTest, TheTextTheEmojiAndThePreview) {
  // The expected texts spell out the invisible variation selector U+FE0F, because an emoji without
  // it is a different string and would not compare equal.
  QStringList chipTexts;
  for (const NotifyEmojiChoice& c : _NotifyComposeTab::emojiChoices()) chipTexts << c.chipText();
  EXPECT_EQ(chipTexts, (QStringList{n8("চিহ্ন ছাড়া"), n8("📢 ঘোষণা"), n8("⚠\uFE0F জরুরি"),
                                    n8("🛠\uFE0F সমস্যা ও সমাধান"),
                                    n8("✍\uFE0F লেখা জমা"), n8("🎁 অফার / ইভেন্ট"), n8("📚 নতুন গল্প")}));
  serve({{"audience", Json{{"success", true}, {"count", 10}}}});
  open();
  page->tabs()->setIndex(2);
  ASSERT_TRUE(idle());
  _NotifyComposeTab* compose = page->composeTab();
  auto* title = in<CommField>(compose, "composeTitle");
  auto* body = in<CommField>(compose, "composeBody");
  EXPECT_EQ(title->maxLength(), std::optional<int>(110));
  EXPECT_EQ(body->maxLength(), std::optional<int>(400));
  // Fills the title exactly to its limit, the highest the counter can show: 110 of 110, in Bengali
  // digits.
  compose->titleField()->setText(QString(110, u'ক'));
  EXPECT_EQ(title->counterText(), n8("১১০/১১০"));
  // The emoji goes ahead of a trimmed title, never alone.
  const struct {
    const char* emoji;
    const char* title;
    const char* final;
  } titles[] = {
      {"", "  খবর  ", "খবর"}, {"📢", "  খবর ", "📢 খবর"}, {"📢", "   ", ""}, {"⚠\uFE0F", "x", "⚠\uFE0F x"}};
  // The emoji is chosen before the title is set, and the result must follow both. A title of
  // blanks gives an empty result even with an emoji, which is what lets the send refuse it as
  // missing.
  for (const auto& t : titles) {
    compose->chooseEmoji(n8(t.emoji));
    compose->titleField()->setText(n8(t.title));
    EXPECT_EQ(compose->_finalTitle(), n8(t.final)) << t.title;
  }
  // The phone shows {name} as a reader's name would stand; everyone reads "প্রিয় পাঠক".
  compose->chooseEmoji({});
  // The audience is still everyone at this point, so {name} becomes the general form of address in
  // the title and the body; the body is also trimmed.
  compose->titleField()->setText(n8("{name}, নতুন পর্ব"));
  compose->bodyField()->setText(n8(" পড়ুন {name} "));
  auto* phone = in<CommPhonePush>(compose, "composePhone");
  ASSERT_TRUE(phone);
  EXPECT_EQ(phone->titleText()->text(), n8("প্রিয় পাঠক, নতুন পর্ব"));
  EXPECT_EQ(phone->bodyText()->text(), n8("পড়ুন প্রিয় পাঠক"));
  compose->applyPick(QStringLiteral("seg:new"), n8("নতুন"), 5);
  // Looked up again after the audience changed, so the check does not rest on the widget found
  // before the pick.
  phone = in<CommPhonePush>(compose, "composePhone");
  EXPECT_EQ(phone->titleText()->text(), n8("সুমি, নতুন পর্ব"));
  // The confirmation quotes the title with {name} unfilled, since it stands for a different name
  // for each reader; the sample name belongs to the phone preview.
  EXPECT_EQ(compose->confirmText(),
            n8("“{name}, নতুন পর্ব”\n\nযাবে: নতুন — প্রায় ৫ জনের ফোনে।\nএকবার পাঠালে আর ফেরানো যায় না।"));
  // The name chip before any focus asks for a field.
  auto* chips = in<ConsoleVarChips>(compose, "composeVars");
  ASSERT_TRUE(chips);
  // value(0) gives null for an empty list, so missing chips are reported by click() instead of
  // reading out of range.
  click(chips->chips().value(0));
  ASSERT_TRUE(testsupport::pumpUntil(
      [this]() { return snack() == n8("আগে যে ঘরে বসাতে চান সেখানে চাপুন, তারপর শব্দে চাপুন"); }));
  // 0 means no story. Outer blanks are dropped and Bengali digits are read, so "১২" gives 12, but
  // the whole text must be a positive integer: "১x", "12.5" and "-4" give 0.
  const struct {
    const char* typed;
    qint64 id;
  } ids[] = {{" 12 ", 12}, {"0", 0}, {"x", 0}, {"", 0}, {"-4", 0}, {"১২", 12}, {"১x", 0}, {"12.5", 0}};
  for (const auto& i : ids) EXPECT_EQ(_NotifyComposeTab::storyIdOf(n8(i.typed)), i.id) << i.typed;
}

TEST_F(AdminNotificationsTest, ASendIsConfirmedAndClearsOnlyTheThreeFields) {
  serve({{"audience", Json{{"success", true}, {"count", 1720}, {"label", "ঝুঁকিতে"}}},
         {"send", Json{{"success", false}, {"message", "পাঠানো যায়নি"}}}});
  open(QStringLiteral("seg:at_risk"), n8("ঝুঁকিতে থাকা পাঠক"), 0);
  ASSERT_TRUE(idle());
  _NotifyComposeTab* compose = page->composeTab();
  // Empty texts are refused before asking.
  compose->chooseEmoji(QStringLiteral("📢"));
  // Only the emoji is chosen here. It does not count as a title, so the send stops with a message
  // and no dialog opens.
  click(compose->sendButton());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return snack() == n8("শিরোনাম ও লেখা দুটোই দিন"); }));
  EXPECT_FALSE(dialogPart("confirmButton"));
  // Clears the message, so that a later match on snack() comes from a new one.
  app->messenger()->hideCurrent();
  compose->titleField()->setText(n8(" ফিরে আসুন "));
  compose->bodyField()->setText(n8(" নতুন পর্ব এসেছে "));
  compose->storyField()->setText(QStringLiteral(" 12 "));
  click(compose->sendButton());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return dialogPart("confirmButton") != nullptr; }));
  // The cast relies on the part named "dialogBody" being a CommText. The text shows the title as
  // it will be sent, trimmed and with its emoji, and the audience under the opener's label.
  EXPECT_EQ(
      static_cast<CommText*>(dialogPart("dialogBody"))->text(),
      n8("“📢 ফিরে আসুন”\n\nযাবে: ঝুঁকিতে থাকা পাঠক — প্রায় ১,৭২০ জনের ফোনে।\nএকবার পাঠালে আর ফেরানো যায় না।"));
  click(dialogPart("cancelButton"));
  testsupport::settle();
  EXPECT_TRUE(sentOf("send").isEmpty());
  // A refused send keeps every field and shows the message for six seconds.
  click(compose->sendButton());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return dialogPart("confirmButton") != nullptr; }));
  click(dialogPart("confirmButton"));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return snack() == n8("পাঠানো যায়নি"); }));
  EXPECT_EQ(app->messenger()->currentDuration(), 6000);
  // The whole body is compared, so a stray or missing key fails too. Title and body are trimmed,
  // and the story typed as " 12 " goes out as the number 12.
  EXPECT_EQ(sentOf("send")[0], (Json{{"token", "tok"},
                                     {"action", "send"},
                                     {"title", "📢 ফিরে আসুন"},
                                     {"body", "নতুন পর্ব এসেছে"},
                                     {"audience", "seg:at_risk"},
                                     {"story_id", 12}}));
  // Trimming applies to what is sent; the field itself keeps the typed blanks, so a refused send
  // can be corrected and repeated.
  EXPECT_EQ(compose->titleField()->text(), n8(" ফিরে আসুন "));
  app->messenger()->hideCurrent();
  // The delay holds the send open long enough for isSending() and the disabled button to be
  // observed.
  serve({{"send", Json{{"success", true}, {"message", "সারিতে রাখা হয়েছে"}}}}, {{"send", 150}});
  click(compose->sendButton());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return dialogPart("confirmButton") != nullptr; }));
  click(dialogPart("confirmButton"));
  ASSERT_TRUE(testsupport::pumpUntil([&compose]() { return compose->isSending(); }));
  EXPECT_EQ(compose->sendButton()->label(), n8("পাঠানো হচ্ছে…"));
  EXPECT_FALSE(compose->sendButton()->hasTap());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return snack() == n8("সারিতে রাখা হয়েছে"); }));
  EXPECT_TRUE(compose->titleField()->text().isEmpty());
  EXPECT_TRUE(compose->bodyField()->text().isEmpty());
  EXPECT_TRUE(compose->storyField()->text().isEmpty());
  // The emoji, audience, label and count outlive the send, so the next one below needs just new
  // texts and no new pick.
  EXPECT_EQ(compose->emoji(), QStringLiteral("📢"));
  EXPECT_EQ(compose->audience(), QStringLiteral("seg:at_risk"));
  EXPECT_EQ(compose->audienceLabel(), n8("ঝুঁকিতে থাকা পাঠক"));
  EXPECT_EQ(compose->count(), std::optional<qint64>(1720));
  // No story id, no key.
  compose->titleField()->setText(QStringLiteral("t"));
  compose->bodyField()->setText(QStringLiteral("b"));
  // "x" is read as story 0, and then the key must be left out of the body rather than sent as 0.
  compose->storyField()->setText(QStringLiteral("x"));
  click(compose->sendButton());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return dialogPart("confirmButton") != nullptr; }));
  click(dialogPart("confirmButton"));
  // The third send counts the refused one, the accepted one and this one; the cancelled dialog
  // added nothing.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return sentOf("send").size() == 3; }));
  EXPECT_FALSE(sentOf("send")[2].contains("story_id"));
}

// ---- history ----------------------------------------------------------------------------------------

TEST_F(AdminNotificationsTest, HistoryCardsReadStatusProgressAndOpens) {
  // Queued and sending differ in text but share amber. An unknown status such as "paused" is shown
  // by its raw name, also in amber.
  const struct {
    const char* status;
    const char* text;
    QColor colour;
  } looks[] = {{"done", "পাঠানো শেষ", crm_lux::Lux::now().green()},
               {"failed", "যায়নি", crm_lux::Lux::now().red()},
               {"queued", "অপেক্ষায়", crm_lux::Lux::now().amber()},
               {"sending", "যাচ্ছে…", crm_lux::Lux::now().amber()},
               {"paused", "paused", crm_lux::Lux::now().amber()}};
  for (const auto& l : looks) {
    const auto look = _NotifyHistoryTab::statusLook(QString::fromLatin1(l.status));
    EXPECT_EQ(look.text, n8(l.text));
    EXPECT_EQ(look.color, l.colour);
  }
  // The share is opened over sent: 1 of 8 is 12.5 and shows as 13%. It is left out when nothing
  // was sent or nobody opened, and a negative count shows as 0.
  const struct {
    Json c;
    const char* text;
  } opens[] = {{{{"opened", 7}, {"sent", 0}}, "৭"},
               {{{"opened", 1}, {"sent", 8}}, "১ (১৩%)"},
               {{{"opened", 0}, {"sent", 8}}, "০"},
               {{{"opened", -2}}, "০"}};
  for (const auto& o : opens) EXPECT_EQ(_NotifyHistoryTab::opensText(o.c), n8(o.text)) << o.c.dump();
  // The bar needs a narrower audience than "all" and a total above 0. The failure line needs the
  // bar and a failed count above 0: with a total of 0, three failures show neither. A value that
  // is not an object still gives a card with zero opens.
  const struct {
    Json c;
    bool bar;
    bool failedLine;
    QStringList chips;
  } cards[] = {
      {{{"audience", "all"}, {"total", 500}, {"sent", 200}, {"opened", 20}},
       false,
       false,
       {n8("যাবে সবার ফোনে (৫০০)"), n8("খুলেছেন ২০ (১০%)")}},
      {{{"audience", "seg:new"}, {"total", 0}, {"sent", 0}, {"failed", 3}}, false, false, {n8("খুলেছেন ০")}},
      {{{"audience", "seg:new"}, {"total", 10}, {"sent", 4}, {"failed", 0}}, true, false, {n8("খুলেছেন ০")}},
      {{{"audience", "seg:new"}, {"total", 10}, {"sent", 4}, {"failed", 3}, {"story_id", 12}},
       true,
       true,
       {n8("খুলেছেন ০"), n8("গল্প #১২")}},
      {"not an object", false, false, {n8("খুলেছেন ০")}},
  };
  open();
  for (const auto& c : cards) {
    SCOPED_TRACE(c.c.dump());
    // The card is built directly from the JSON and never placed in the list; the unique_ptr owns
    // it and deletes it at the end of each round.
    std::unique_ptr<QWidget> card(page->historyTab()->_camp(c.c));
    EXPECT_EQ(in<QWidget>(card.get(), "campBar") != nullptr, c.bar);
    EXPECT_EQ(in<QWidget>(card.get(), "campFailed") != nullptr, c.failedLine);
    QStringList chips;
    for (QWidget* w :
         in<QWidget>(card.get(), "campChips")->findChildren<QWidget*>(QStringLiteral("commMini")))
      chips << w->property("miniText").toString();
    EXPECT_EQ(chips, c.chips);
  }
}

TEST_F(AdminNotificationsTest, TheOldSectionFoldsAndEmptyListsAreNoError) {
  const Json old =
      Json::array({{{"title", "পুরনো"}, {"body", "লেখা"}, {"sent", "3"}, {"total", 4}}, {{"title", "আরও"}}});
  // "campaigns" is a string here instead of a list. It must be read as an empty list, leaving the
  // old section usable below the empty panel.
  serve({{"history", Json{{"success", true}, {"campaigns", "none"}, {"old", old}}}});
  open({}, {}, 3);
  ASSERT_TRUE(idle());
  _NotifyHistoryTab* history = page->historyTab();
  EXPECT_TRUE(in<QWidget>(history, "historyEmpty"));
  auto* header = in<QWidget>(history, "oldHeader");
  ASSERT_TRUE(header);
  // The header gives the number of old sends although the section starts folded and none of them
  // is built yet.
  EXPECT_EQ(in<CommText>(header, "oldHeaderText")->text(), n8("পুরনো ব্যবস্থায় পাঠানো (২)"));
  EXPECT_TRUE(history->findChildren<QWidget*>(QStringLiteral("oldSend")).isEmpty());
  click(header);
  ASSERT_TRUE(testsupport::pumpUntil(
      [history]() { return history->findChildren<QWidget*>(QStringLiteral("oldSend")).size() == 2; }));
  // The header is looked up again instead of reusing the earlier pointer, because unfolding may
  // have rebuilt it.
  click(in<QWidget>(history, "oldHeader"));
  ASSERT_TRUE(testsupport::pumpUntil(
      [history]() { return history->findChildren<QWidget*>(QStringLiteral("oldSend")).isEmpty(); }));
  // Both empty: the empty panel, not the error view; a failed reload keeps what is shown.
  serve({{"history", Json{{"success", true}, {"campaigns", Json::array()}, {"old", Json::array()}}}});
  // reload() returns a QCoro task, which starts running when called; the result is dropped and
  // idle() waits for the reply instead.
  history->reload();
  ASSERT_TRUE(idle());
  EXPECT_TRUE(in<QWidget>(history, "historyEmpty"));
  EXPECT_FALSE(in<QWidget>(history, "retryButton"));
  // Puts one campaign on screen first, so that the refused reload after it has something to keep.
  serve({{"history", Json{{"success", true}, {"campaigns", Json::array({{{"title", "এক"}}})}}}});
  history->reload();
  ASSERT_TRUE(idle());
  serve({{"history", Json{{"success", false}, {"message", "না"}}}});
  history->reload();
  ASSERT_TRUE(idle());
  EXPECT_EQ(history->findChildren<QWidget*>(QStringLiteral("campCard")).size(), 1);
  // A refused history reload is silent even though the reply carried a message, unlike on the
  // dashboard, where the message is shown.
  EXPECT_FALSE(app->messenger()->isShowing());
  // The log link opens the log of everything.
  click(in<CommLinkCard>(history, "logLink")->panel());
  ASSERT_TRUE(testsupport::pumpUntil(
      [this]() { return dynamic_cast<NotifyLogScreen*>(app->navigator()->top()) != nullptr; }));
  EXPECT_EQ(static_cast<NotifyLogScreen*>(app->navigator()->top())->titleText()->text(),
            n8("নোটিফিকেশনের লগ"));
}

TEST_F(AdminNotificationsTest, ClosingMidLoadAndMidSendTouchesNothing) {
  serve({{"dashboard", dashJson()},
         {"audience", Json{{"success", true}, {"count", 3}}},
         {"send", Json{{"success", true}, {"message", "দেরিতে"}}}},
        {{"dashboard", 300}, {"send", 300}});
  open();
  // Waits until the request has gone out, so the page is closed while its answer is still
  // outstanding.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return sentOf("dashboard").size() == 1; }));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  // Replaced pages may be deleted through deleteLater(), so plain settling could leave this one
  // alive. Reaping makes sure the late answer finds no page.
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  // Lets the delayed dashboard answer arrive with its page gone; a coroutine still touching the
  // deleted tab would show up here.
  ASSERT_TRUE(idle());
  open({}, {}, 2);
  ASSERT_TRUE(idle());
  _NotifyComposeTab* compose = page->composeTab();
  compose->titleField()->setText(QStringLiteral("t"));
  compose->bodyField()->setText(QStringLiteral("b"));
  click(compose->sendButton());
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return dialogPart("confirmButton") != nullptr; }));
  click(dialogPart("confirmButton"));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return sentOf("send").size() == 1; }));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  ASSERT_TRUE(idle());
  // The send was accepted after the page had closed: its message must not appear over the next
  // page, and no history reload may follow it.
  EXPECT_FALSE(app->messenger()->isShowing());
  EXPECT_TRUE(sentOf("history").isEmpty());
}

// The demo admin reads the figures for 7 and 30 days, sends to the readers at risk and follows the
// send in the history; the four tabs are drawn in both looks.
TEST(AdminNotificationsOnSample, TheFourTabsAndASendFollowedInTheHistory) {
  // This test has no fixture: it signs in to the sample service over loopback and builds its own
  // app in each pass. One service serves both passes, so the light one runs after the dark one's
  // send.
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  ASSERT_TRUE(loopback.signIn(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")));
  for (const bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    VellumoApp app;
    app.resize(1000, 1100);
    app.show();
    // The dark pass starts on the dashboard; the light pass carries a preset and so opens on
    // compose, before the loop visits the four tabs in turn.
    auto* page = new AdminNotificationsScreen(dark ? QString() : QStringLiteral("seg:at_risk"), {}, 0);
    app.navigator()->replaceAll(page, Navigator::Transition::None);
    const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
    for (int tab : {0, 1, 2, 3}) {
      page->tabs()->setIndex(tab);
      // A clock step of 0 leaves virtual time where it is, so the wait is bounded by the 8000 ms
      // of real time. The service answers over a socket, and moving the virtual clock would not
      // bring its replies sooner.
      ASSERT_TRUE(testsupport::pumpUntil([&]() { return testsupport::sendsInFlight() == 0; }, 1, 8000, 0));
      testsupport::settle();
      testsupport::renderToPng(&app, QStringLiteral("notify_console_%1_%2").arg(tab).arg(look));
    }
    // The send is made in the dark pass alone; the light pass ends with its pictures.
    if (!dark) continue;
    _NotifyDashTab* dash = page->dashTab();
    ASSERT_FALSE(dash->error());
    EXPECT_EQ(asList(dash->figures()["trend"]).size(), 7u);
    // The trend has one entry for each day, so its length going from 7 to 30 shows that the new
    // range has arrived.
    dash->chooseDays(30);
    ASSERT_TRUE(
        testsupport::pumpUntil([&]() { return asList(dash->figures()["trend"]).size() == 30; }, 1, 8000, 0));
    _NotifyComposeTab* compose = page->composeTab();
    // The history tab is the one on screen after the loop, so compose is driven through its
    // methods instead of clicks.
    compose->applyPick(QStringLiteral("seg:at_risk"), n8("ঝুঁকিতে থাকা পাঠক"), 1720);
    compose->titleField()->setText(n8("{name}, আপনার গল্প অপেক্ষা করছে"));
    compose->bodyField()->setText(n8("নতুন পর্ব এসেছে — আজই পড়ুন।"));
    compose->_send();
    ASSERT_TRUE(
        testsupport::pumpUntil([&]() { return app.overlays()->topContent() != nullptr; }, 1, 8000, 0));
    auto* ok = app.overlays()->topContent()->findChild<QWidget*>(QStringLiteral("confirmButton"));
    ASSERT_TRUE(ok);
    QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
    ASSERT_TRUE(testsupport::pumpUntil(
        [&]() {
          // The loading check comes first because the list from the earlier visit may still be
          // there during the reload, and the empty check guards first(). The title is compared
          // with {name} unfilled, as the service stores it.
          return !page->historyTab()->isLoading() && !page->historyTab()->campaigns().isEmpty() &&
                 page->historyTab()->campaigns().first()["title"] == Json("{name}, আপনার গল্প অপেক্ষা করছে");
        },
        1, 8000, 0));
    // A copy, so the values checked next do not depend on the list, which the reload below
    // replaces.
    const Json first = page->historyTab()->campaigns().first();
    EXPECT_EQ(first["title"], Json("{name}, আপনার গল্প অপেক্ষা করছে"));
    EXPECT_EQ(first["status"], Json("sending"));  // the reload after the send moved it on
    // run() pumps until the reload's task is finished. Each reload moves the sample campaign a
    // step further, so this one takes it from "sending" to "done".
    testsupport::run(page->historyTab()->reload());
    EXPECT_EQ(page->historyTab()->campaigns().first()["status"], Json("done"));
  }
  // The look is a static value that outlives this test, and the last pass left it light; it is set
  // back to dark for whatever runs next in the process.
  ThemeNotifier::isDarkMode.set(true);
}

}  // namespace
