// The campaign list driven like a staff member against the fake service: chips and groups by
// status, the actions and figures of a card, stop and delete with their questions, the editor's
// result, the preset editor opened once (never after a failed load), closing mid-load and the
// looks in both modes.
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "mail_editor_fixture.h"
#include "screens/marketing/campaign_editor_screen.h"
#include "screens/marketing/campaigns_tab.h"
#include "screens/marketing/mail_log_screen.h"
#include "support/pixels.h"
#include "widgets/gold/format.h"
#include "support/render.h"

namespace {

using mailtest::tap;
using testsupport::u8;

// Builds one row of the fake service's campaign list. The defaults agree with each other (30
// opened of 80 sent is the 37.5 in open_rate), but an override changes just its own key, so a test
// that sets one figure leaves the others as they are here.
Json campaignOf(qint64 id, const char* status, Json extra = Json::object()) {
  Json c = {{"id", id},
            {"name", std::string("ক্যাম্পেইন ") + std::to_string(id)},
            {"subject", "নতুন গল্প এসেছে"},
            {"subject_b", ""},
            {"status", status},
            {"audience", "all"},
            {"audience_label", "সবাই"},
            {"scheduled_local", nullptr},
            {"exclude_days", 0},
            {"sent", 80},
            {"total", 100},
            {"opened", 30},
            {"open_rate", 37.5},
            {"clicked", 6},
            {"returned", 4},
            {"failed", 0},
            {"skipped", 0},
            {"created_by_name", "দিলরুবা ইসলাম"},
            {"created_at", "2026-01-01 10:15:00"}};
  // Keys in extra replace or add whole top-level values. A null or "" still leaves the key in the
  // row, so a test that needs a key to be absent has to erase it afterwards.
  for (auto it = extra.begin(); it != extra.end(); ++it) c[it.key()] = it.value();
  return c;
}

// A bare page that carries the tab, so that it can be pushed on the navigator. The layout makes
// the tab a child of the page, and the two die together.
class CampaignsHost : public Page {
 public:
  CampaignsHost(QString aud, QString label, std::function<void()> changed) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    tab = new CampaignsTab(std::move(aud), std::move(label), std::move(changed));
    lay->addWidget(tab);
  }
  CampaignsTab* tab;
};

// Fixture for the tab: the fake service answers from the members below, open() pushes a fresh host
// and waits for its load, and the helpers find widgets by object name.
class CampaignsTabTest : public mailtest::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // The handler reads list, listDelay and answer when a request arrives, not when it is
    // installed. A test can therefore change them halfway through, and the next request sees the
    // new value.
    fake.fallback([this](const FakeRequest& r) {
      // The needle includes the closing quote, so "campaign_cancel" and "campaign_delete" don't
      // match here and fall through to answer.
      if (r.body.contains("\"action\":\"campaigns\"")) return mailtest::json(list, listDelay);
      if (r.body.contains("\"action\":\"audience\""))
        return mailtest::json(Json{{"success", true}, {"count", 9}});
      return mailtest::json(answer);
    });
  }
  // Each call pushes another host and points host and tab at it; the helpers then search in that
  // tab alone. It returns after the first list reply has been handled, so a test that needs the
  // load still pending must push the host itself.
  CampaignsTab* open(QString aud = {}, QString label = {}, int width = 900) {
    host = push(new CampaignsHost(std::move(aud), std::move(label), [this]() { ++changed; }), width);
    tab = host->tab;
    idle();
    return tab;
  }
  // Waits for the sends first, then for the replies, then lets the widgets settle. A failed ASSERT
  // here leaves only idle(), so the calling test carries on with its next line.
  void idle() {
    testsupport::pumpUntil([&]() { return testsupport::sendsInFlight() == 0; }, 4000, 4000);
    ASSERT_TRUE(testsupport::waitForReplies());
    testsupport::settle();
  }
  // Null when the current filter leaves the campaign out, because a hidden row has no widget at
  // all. The chip test relies on this; callers that dereference the result need the card to be
  // shown.
  QWidget* card(qint64 id) const { return tab->findChild<QWidget*>(QStringLiteral("campaign_%1").arg(id)); }
  PuChip* chip(const char* key) const {
    return tab->findChild<PuChip*>(QStringLiteral("chip_") + QLatin1String(key));
  }
  // Lists the buttons found in the order of this array, not in their order on the card, so
  // expected lists must follow the same order. The card itself must exist.
  QStringList actions(qint64 id) const {
    QStringList out;
    for (const char* name : {"deleteButton", "openButton", "stopButton", "logButton"})
      if (card(id)->findChild<PuButton*>(QString::fromLatin1(name))) out << QString::fromLatin1(name);
    return out;
  }
  // The content of the topmost overlay, or null when none is open. With two overlays open it is
  // the upper one.
  QWidget* dialog() const { return app->overlays()->count() ? app->overlays()->topContent() : nullptr; }
  // Counts the requests sent so far whose body names exactly this action. The count runs over the
  // whole test, so after several loads compare it with an earlier count.
  int actionsSent(const char* action) const {
    int n = 0;
    for (const auto& r : fake.requestsTo(QStringLiteral("mail_admin.php")))
      n += r.body.contains(QByteArray("\"action\":\"") + action + "\"") ? 1 : 0;
    return n;
  }

  // One campaign for each status the tests use, with ids 1 to 7 in this order. The ids in the
  // tests below refer to these rows unless a test replaces the list.
  Json list = Json{
      {"success", true},
      {"campaigns", Json::array({campaignOf(1, "draft"), campaignOf(2, "scheduled"), campaignOf(3, "queued"),
                                 campaignOf(4, "sending"), campaignOf(5, "done"), campaignOf(6, "cancelled"),
                                 campaignOf(7, "paused")})},
      {"run_emails", 60}};
  // The reply to everything except the list and the audience count, which includes stopping and
  // deleting.
  Json answer = Json{{"success", true}, {"message", "বাকিটা থামানো হয়েছে।"}};
  // Handed to the fake reply of the list request alone; other replies are not held back.
  int listDelay = 0;
  int changed = 0;
  // Guarded pointers: they turn null when the page is destroyed, which is how the closing test
  // sees that the tab is really gone.
  QPointer<CampaignsHost> host;
  QPointer<CampaignsTab> tab;
};

// The live chip joins queued and sending, so it counts 2. The four status chips add up to 1 + 1 +
// 2 + 1 = 5 of 7 rows; the cancelled and the paused campaign appear under "all" alone.
TEST_F(CampaignsTabTest, ChipsCountTheGroupsAndCancelledOnlyUnderAll) {
  open();
  const struct {
    const char* key;
    const char* count;
    std::vector<qint64> shown;
  } cases[] = {
      {"all", "৭", {1, 2, 3, 4, 5, 6, 7}},
      {"draft", "১", {1}},
      {"scheduled", "১", {2}},
      {"live", "২", {3, 4}},
      {"done", "১", {5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(chip(c.key)->countText(), u8(c.count));
    tap(chip(c.key));
    testsupport::settle();
    EXPECT_TRUE(chip(c.key)->isSelected());
    // Checks all seven ids for each chip, so a card that should have gone fails the test just as a
    // missing one does.
    for (qint64 id = 1; id <= 7; ++id)
      EXPECT_EQ(card(id) != nullptr, std::find(c.shown.begin(), c.shown.end(), id) != c.shown.end()) << id;
  }
  EXPECT_FALSE(chip("cancelled"));
  // The 60 is the run_emails value of the list reply.
  EXPECT_EQ(tab->findChild<PuNote*>(QStringLiteral("runNote"))->text(), CampaignsTab::noteText(60));
  // The note writes 1200 without a thousands separator, unlike the figures on a card, where 1934
  // becomes ১,৯৩৪.
  EXPECT_TRUE(CampaignsTab::noteText(1200).contains(u8("প্রায় ১২০০টা করে")));
  EXPECT_EQ(posts(), 1);  // filtering asks nothing
}

// Queued and sending share a badge, but the log button comes only with sending. A status the tab
// doesn't know, here "paused", shows its raw text in the neutral tone with no buttons, yet keeps
// its figures.
TEST_F(CampaignsTabTest, EachStatusHasItsBadgeActionsAndFigures) {
  // A done campaign with nobody in it: a total of 0 hides the bar and the figures that row 5, with
  // the same status, shows.
  list["campaigns"].push_back(campaignOf(8, "done", {{"total", 0}}));
  open();
  const struct {
    qint64 id;
    const char* badge;
    PuTone tone;
    QStringList actions;
    bool figures;
  } cases[] = {
      {1, "খসড়া", PuTone::neutral, {"deleteButton", "openButton"}, false},
      {2, "সময়সূচিতে", PuTone::primary, {"stopButton"}, false},
      {3, "যাচ্ছে", PuTone::warn, {"stopButton"}, true},
      {4, "যাচ্ছে", PuTone::warn, {"stopButton", "logButton"}, true},
      {5, "শেষ", PuTone::good, {"logButton"}, true},
      {6, "থামানো", PuTone::crit, {"logButton"}, true},
      {7, "paused", PuTone::neutral, {}, true},
      {8, "শেষ", PuTone::good, {"logButton"}, false},  // total 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    auto* badge = card(c.id)->findChild<PuBadge*>(QStringLiteral("statusBadge"));
    EXPECT_EQ(badge->text(), u8(c.badge));
    EXPECT_EQ(badge->tone(), c.tone);
    EXPECT_EQ(actions(c.id), c.actions);
    // Drafts and scheduled campaigns have a total of 100 in this data and still show no figures,
    // so the status decides as well as the total.
    EXPECT_EQ(card(c.id)->findChild<QWidget*>(QStringLiteral("sentBar")) != nullptr, c.figures);
    EXPECT_EQ(card(c.id)->findChild<QWidget*>(QStringLiteral("campaignFigures")) != nullptr, c.figures);
  }
}

// The first row fills every optional text and the second leaves them at their defaults, so both
// the presence and the absence of a label are covered.
TEST_F(CampaignsTabTest, ACardTellsItsTextsAndFigures) {
  list["campaigns"] =
      Json::array({campaignOf(1, "done",
                              {{"name", ""},
                               {"subject_b", "খ বিষয়"},
                               {"failed", 12},
                               {"skipped", 3},
                               {"exclude_days", 7},
                               {"ab", {{"A", {{"open_rate", 37.9}}}, {"B", {{"open_rate", 42.6}}}}},
                               {"opened", 1934},
                               {"sent", 4795},
                               {"total", 4820}}),
                   campaignOf(2, "scheduled", {{"scheduled_local", "2026-01-03 19:30"}})});
  open();
  // Gives an empty string for a label that isn't there, so a missing label shows up as a failed
  // comparison instead of a crash.
  auto text = [&](qint64 id, const char* name) {
    auto* l = card(id)->findChild<PuLabel*>(QString::fromLatin1(name));
    return l ? l->text() : QString();
  };
  EXPECT_EQ(text(1, "campaignHeading"), u8("নতুন গল্প এসেছে"));  // no name: the subject
  EXPECT_EQ(text(1, "campaignSubject"), u8("বিষয়: নতুন গল্প এসেছে  ·  B: খ বিষয়"));
  // The percentage is the service's open_rate, rounded: 37.5 gives ৩৮. Worked out from the counts
  // it would be 1934 / 4795, about 40, so this line also tells the two sources apart.
  EXPECT_EQ(text(1, "figOpened"), u8("খোলা ১,৯৩৪ (৩৮%)"));
  EXPECT_EQ(text(1, "figFailed"), u8("যায়নি ১২"));
  EXPECT_EQ(text(1, "figSkipped"), u8("বাদ ৩"));
  // Both rates are above the half, so cutting them off would give 37 and 42 instead of the
  // expected 38 and 43.
  EXPECT_EQ(text(1, "abLine"), u8("A/B: A ৩৮% খোলা · B ৪৩% খোলা"));
  // The expected time goes through puWhen too, so this checks which value is shown and where, not
  // how a time is written.
  EXPECT_EQ(text(1, "campaignBy"), u8("দিলরুবা ইসলাম · ") + puWhen(Json("2026-01-01 10:15:00")));
  EXPECT_EQ(card(1)->findChild<PuBadge*>(QStringLiteral("excludeBadge"))->text(),
            u8("শেষ ৭ দিনে ইমেইল পাওয়ারা বাদ"));
  EXPECT_EQ(card(2)->findChild<PuBadge*>(QStringLiteral("whenBadge"))->text(),
            u8("যাবে: ") + puWhen(Json("2026-01-03 19:30")));
  EXPECT_EQ(card(2)->findChild<PuBadge*>(QStringLiteral("audienceBadge"))->text(), u8("কাকে: সবাই"));
  // A count of 0 failed or 0 excluded days adds no label at all, rather than one that says zero.
  EXPECT_FALSE(card(2)->findChild<PuLabel*>(QStringLiteral("figFailed")));
  EXPECT_FALSE(card(2)->findChild<PuBadge*>(QStringLiteral("excludeBadge")));
}

// Sets the mode before the tab is built and checks the colour twice: as the label reports it, and
// in the pixels it paints.
TEST_F(CampaignsTabTest, FailedCountsAreRedInBothModes) {
  list["campaigns"] = Json::array({campaignOf(1, "done", {{"failed", 12000}})});
  for (bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    open();
    auto* failed = card(1)->findChild<PuLabel*>(QStringLiteral("figFailed"));
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->colorNow(), CampaignsTab::failedColour(dark));
    // Pins the actual colours; the comparison above would still pass if the helper and the label
    // changed together.
    EXPECT_EQ(failed->colorNow(), QColor::fromRgba(dark ? 0xFFFCA5A5 : 0xFFB42318));
    testsupport::renderToPng(app.get(), QStringLiteral("campaigns_tab_%1").arg(dark ? "dark" : "light"));
    // Some pixel of the figure is the red (the digits, not their edges, are solid).
    const QImage img = testsupport::rendered(failed);
    // One pixel within the tolerance is enough, and both loops stop at the first hit.
    bool found = false;
    for (int x = 0; x < img.width() && !found; ++x)
      for (int y = 0; y < img.height() && !found; ++y)
        found = testsupport::near(img.pixel(x, y), CampaignsTab::failedColour(dark), 12);
    EXPECT_TRUE(found);
    // Destroys this round's tab before the next mode is set, so the second round starts from a
    // blank page.
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
  }
}

// Goes through the question three times: cancelled, confirmed with success, and confirmed with a
// refusal. Both confirmed runs must load the list again.
TEST_F(CampaignsTabTest, StopAsksThenCancelsToastsAndReloads) {
  open();
  tap(card(4)->findChild<PuButton*>(QStringLiteral("stopButton")));
  testsupport::settle();
  ASSERT_TRUE(dialog());
  EXPECT_EQ(dialog()->findChild<PuLabel*>(QStringLiteral("dialogTitle"))->text(), u8("বাকিটা থামাবেন?"));
  EXPECT_EQ(dialog()->findChild<PuLabel*>(QStringLiteral("dialogBody"))->text(),
            u8("যাঁদের কাছে এখনো যায়নি তাঁদের কাছে আর যাবে না। যা গেছে তা ফেরানো যায় না।"));
  auto* ok = dialog()->findChild<PuButton*>(QStringLiteral("confirmButton"));
  EXPECT_EQ(ok->label(), u8("থামান"));
  EXPECT_EQ(ok->variant(), PuButton::Variant::danger);
  // The whole question shows: the body holds every line it wraps to at the box's own width, and
  // the buttons lie inside the box.
  auto* body = dialog()->findChild<PuLabel*>(QStringLiteral("dialogBody"));
  EXPECT_GE(body->height(), body->heightForWidth(body->width()));
  // Makes sure the text really wraps here; with a body that fits its minimum height the check
  // above would prove little.
  EXPECT_GT(body->heightForWidth(body->width()), body->minimumSizeHint().height() * 3 / 2);
  EXPECT_TRUE(dialog()->rect().contains(QRect(ok->mapTo(dialog(), QPoint(0, 0)), ok->size())));
  tap(dialog()->findChild<PuButton*>(QStringLiteral("cancelButton")));
  testsupport::settle();
  // Still just the first load: the cancel button sends nothing.
  EXPECT_EQ(posts(), 1);
  tap(card(4)->findChild<PuButton*>(QStringLiteral("stopButton")));
  testsupport::settle();
  tap(dialog()->findChild<PuButton*>(QStringLiteral("confirmButton")));
  // Waits for the second list request, which shows that the reload was sent after the stop, before
  // idle() lets its reply arrive.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return actionsSent("campaigns") == 2; }));
  idle();
  // Index 1 lies between the two list loads. The bytes are compared as they are, so the order of
  // the keys counts as well.
  EXPECT_EQ(fake.requestsTo(QStringLiteral("mail_admin.php"))[1].body,
            QByteArray(R"({"token":"tok","action":"campaign_cancel","id":4})"));
  EXPECT_EQ(snack(), u8("বাকিটা থামানো হয়েছে।"));
  // A refusal also reloads, its message the only report.
  answer = Json{{"success", false}, {"message", "এই ক্যাম্পেইন আর থামানো যায় না।"}};
  // Takes the first message down, so that the snack() check below is about the refusal.
  app->messenger()->hideCurrent();
  tap(card(2)->findChild<PuButton*>(QStringLiteral("stopButton")));
  testsupport::settle();
  tap(dialog()->findChild<PuButton*>(QStringLiteral("confirmButton")));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return actionsSent("campaigns") == 3; }));
  idle();
  EXPECT_EQ(snack(), u8("এই ক্যাম্পেইন আর থামানো যায় না।"));
}

// The question quotes the name as it stands: "" and null both give empty quotes. Only a missing
// key falls back to the subject, unlike the card's heading, which also uses the subject for an
// empty name.
TEST_F(CampaignsTabTest, DeleteNamesTheDraftOrItsSubject) {
  const struct {
    Json extra;
    const char* text;
  } cases[] = {
      {{{"name", "শীতের রহস্য"}}, "\"শীতের রহস্য\" মুছে যাবে।"},
      {{{"name", ""}}, "\"\" মুছে যাবে।"},
      {{{"name", nullptr}}, "\"\" মুছে যাবে।"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extra.dump());
    list["campaigns"] = Json::array({campaignOf(1, "draft", c.extra)});
    open();
    tap(card(1)->findChild<PuButton*>(QStringLiteral("deleteButton")));
    testsupport::settle();
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialog()->findChild<PuLabel*>(QStringLiteral("dialogTitle"))->text(), u8("খসড়া মুছবেন?"));
    EXPECT_EQ(dialog()->findChild<PuLabel*>(QStringLiteral("dialogBody"))->text(), u8(c.text));
    EXPECT_EQ(dialog()->findChild<PuButton*>(QStringLiteral("confirmButton"))->label(), u8("মুছুন"));
    app->overlays()->closeAll();
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
  }
  // Without a name key at all, the subject.
  Json noName = campaignOf(1, "draft");
  // campaignOf can only overwrite a key, so the name has to be taken out by hand.
  noName.erase("name");
  list["campaigns"] = Json::array({noName});
  open();
  tap(card(1)->findChild<PuButton*>(QStringLiteral("deleteButton")));
  testsupport::settle();
  EXPECT_EQ(dialog()->findChild<PuLabel*>(QStringLiteral("dialogBody"))->text(),
            u8("\"নতুন গল্প এসেছে\" মুছে যাবে।"));
  answer = Json{{"success", true}, {"message", "খসড়া মুছে ফেলা হয়েছে।"}};
  // The three rounds above and this open() have each loaded the list, so the reload is measured
  // from here and not from zero.
  const int loads = actionsSent("campaigns");
  tap(dialog()->findChild<PuButton*>(QStringLiteral("confirmButton")));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return actionsSent("campaigns") == loads + 1; }));
  idle();
  // Exactly one also shows that closing the three earlier questions deleted nothing.
  EXPECT_EQ(actionsSent("campaign_delete"), 1);
  EXPECT_EQ(snack(), u8("খসড়া মুছে ফেলা হয়েছে।"));
}

// Follows the editor's result both ways: true reloads the list and calls the changed callback
// once, while closing a new campaign that was not stored does neither.
TEST_F(CampaignsTabTest, TheEditorOpensWithTheRightInputsAndItsResultReloads) {
  open(QString(), QString());
  // A draft's card opens it with no presets.
  tap(card(1));
  testsupport::settle();
  auto* editor = qobject_cast<CampaignEditorScreen*>(app->navigator()->top());
  ASSERT_TRUE(editor);
  EXPECT_EQ(crm_lux::lxN(editor->record()["id"]), 1);
  EXPECT_EQ(editor->presetAudience(), QString());
  // Lets the editor finish its own requests first, so that the counts taken next are not disturbed
  // by them.
  idle();
  const int before = actionsSent("campaigns");
  (void)app->navigator()->maybePop();  // a stored draft closes with true
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return actionsSent("campaigns") == before + 1; }));
  idle();
  EXPECT_EQ(changed, 1);
  // A new campaign closed without storing: nothing.
  tap(tab->findChild<PuButton*>(QStringLiteral("newCampaign")));
  testsupport::settle();
  editor = qobject_cast<CampaignEditorScreen*>(app->navigator()->top());
  ASSERT_TRUE(editor);
  EXPECT_TRUE(editor->record().empty());
  idle();
  const int after = posts();
  (void)app->navigator()->maybePop();
  idle();
  // Compares all posts, not just list loads, so closing the unsaved editor may send nothing
  // whatever.
  EXPECT_EQ(posts(), after);
  EXPECT_EQ(changed, 1);
  // The log of a done campaign.
  tap(card(5)->findChild<PuButton*>(QStringLiteral("logButton")));
  testsupport::settle();
  EXPECT_TRUE(qobject_cast<MailLogScreen*>(app->navigator()->top()));
}

// A failed load must not use up the single automatic opening: the preset stays pending until the
// retry succeeds, and is spent after that.
TEST_F(CampaignsTabTest, APresetOpensTheEditorOnceAndNotAfterAFailedLoad) {
  // Keeps a copy of the default rows, since list is about to be replaced by the failure.
  const Json good = list;
  list = Json{{"success", false}, {"message", "লোড হয়নি"}};
  open(QStringLiteral("seg:at_risk"), u8("ঝুঁকিতে থাকা পাঠক"));
  EXPECT_EQ(app->navigator()->top(), host.data());
  EXPECT_FALSE(tab->presetOpened());
  list = good;
  tap(tab->findChild<PuButton*>(QStringLiteral("retryButton")));
  // Waits for the page on top to change, because the editor opens only after the retry's reply has
  // come in.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return app->navigator()->top() != host.data(); }));
  auto* editor = qobject_cast<CampaignEditorScreen*>(app->navigator()->top());
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->presetAudience(), QStringLiteral("seg:at_risk"));
  EXPECT_EQ(editor->presetLabel(), u8("ঝুঁকিতে থাকা পাঠক"));
  // The preset is not just handed over: the editor has already taken it as its chosen audience.
  EXPECT_EQ(editor->audience(), QStringLiteral("seg:at_risk"));
  idle();
  (void)app->navigator()->maybePop();
  idle();
  EXPECT_EQ(app->navigator()->top(), host.data());
  // Later loads never open it again; "নতুন ক্যাম্পেইন" keeps the preset.
  tab->_load();
  idle();
  EXPECT_EQ(app->navigator()->top(), host.data());
  tap(tab->findChild<PuButton*>(QStringLiteral("newCampaign")));
  testsupport::settle();
  editor = qobject_cast<CampaignEditorScreen*>(app->navigator()->top());
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->presetAudience(), QStringLiteral("seg:at_risk"));
}

// With rows on screen a failed reload is kept in error() but puts up no error text. The draft
// filter then matches none of the rows, which shows the empty message and not the failure.
TEST_F(CampaignsTabTest, AFailedReloadKeepsTheRowsAndAnEmptyFilterSaysSo) {
  list["campaigns"] = Json::array({campaignOf(5, "done")});
  open();
  list = Json{{"success", false}, {"message", "সার্ভারে সমস্যা"}};
  tab->_load();
  idle();
  EXPECT_TRUE(card(5));
  EXPECT_EQ(tab->error(), u8("সার্ভারে সমস্যা"));
  EXPECT_FALSE(tab->findChild<PuLabel*>(QStringLiteral("errorText")));
  tap(chip("draft"));
  testsupport::settle();
  EXPECT_EQ(tab->findChild<PuEmpty*>(QStringLiteral("campaignsEmpty"))->text(),
            u8("এখানে কোনো ক্যাম্পেইন নেই"));
}

// Pushes the host directly, because open() would wait for the very reply that must still be
// pending. The preset makes a late reply noticeable: if it were handled, the editor would open.
TEST_F(CampaignsTabTest, ClosingMidLoadTouchesNothing) {
  listDelay = 300;
  host = push(new CampaignsHost(QStringLiteral("seg:at_risk"), QString(), [this]() { ++changed; }));
  // The request is out and its reply is held back, so the page is closed between the two.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return posts() == 1; }));
  EXPECT_TRUE(host->tab->findChild<QWidget*>(QStringLiteral("puSpinner")));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_FALSE(host);
  // Now the delayed reply arrives with its tab already destroyed; the checks below look for
  // anything it might still have caused.
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_EQ(app->navigator()->depth(), 1);  // the preset editor did not open
  EXPECT_FALSE(app->messenger()->isShowing());
}

}  // namespace
