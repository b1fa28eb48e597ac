// The audience tab, the opt-out list and the reports tab driven against the fake service: the
// figures and their lines, the groups and tags that start a campaign, the opt-out rows, failed
// loads with and without rows, the log made anew after the automations, the spinner only before
// the first reply, and closing mid-load.
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "core/ui/scroll_list.h"
#include "mail_tab_host.h"
#include "screens/crm/crm_reader_profile_screen.h"
#include "screens/marketing/audience_tab.h"
#include "screens/marketing/campaign_editor_screen.h"
#include "screens/marketing/flow_chain.h"
#include "screens/marketing/flow_detail_screen.h"
#include "screens/marketing/flow_row.h"
#include "screens/marketing/mail_log_screen.h"
#include "screens/marketing/optout_screen.h"
#include "screens/marketing/reports_tab.h"
#include "support/render.h"
#include "widgets/mail_console/pu_field.h"

namespace {

using mailtest::tap;
using testsupport::u8;

// The count is a Json value, not a number, so a case can also send it as text: "12" still counts
// as twelve, while "x" counts as none.
Json group(const char* spec, const char* label, Json count) {
  return {{"spec", spec}, {"label", label}, {"count", count}};
}

// A full successful reply that the tests bend through `extra`. With no change, 300 of 400 accounts
// are reachable, and the largest "seg:" group is "seg:mystery" with 80.
Json overview(Json extra = Json::object()) {
  Json d = {
      {"success", true},
      {"segments",
       Json::array({group("readers", "সব পাঠক", 280), group("all", "সবাই", 300), group("writers", "লেখক", 20),
                    group("seg:new", "নতুন পাঠক", 40), group("seg:cart", "কার্টে", "12"),
                    group("seg:reactivated", "ফিরে আসা", 0), group("seg:mystery", "অজানা", 80)})},
      {"tags", Json::array({group("tag:vip", "ভিআইপি", 14), group("tag:fair", "বইমেলা", 0)})},
      {"users", 400},
      {"optouts", 12},
      {"optouts_new", 2},
      {"sunset", 18},
      {"sunset_days", 90}};
  // Keys in `extra` replace whole top-level values and nothing is merged deeper: passing
  // "segments" drops all seven groups above, and passing "users" leaves the groups alone.
  for (auto it = extra.begin(); it != extra.end(); ++it) d[it.key()] = it.value();
  return d;
}

// Reads the small line under a tile's figure, taken as the last of its labels. A tile with fewer
// than three labels has no such line and gives an empty string; a missing tile gives "?", so a
// test expecting no line cannot pass because the tile is gone.
QString kpiSmallOf(QWidget* root, const char* name) {
  auto* k = root->findChild<PuKpi*>(QString::fromLatin1(name));
  if (!k) return QStringLiteral("?");
  const QList<PuLabel*> labels = k->findChildren<PuLabel*>();
  return labels.size() < 3 ? QString() : labels.last()->text();
}

// Hosts the audience tab in the console. The tab asks for its data as soon as it is hosted, so a
// test sets the reply with serve() before it calls open().
class AudienceTabTest : public mailtest::TabHostTest {
 protected:
  // Returns once the first load has ended, so a test that needs the tab while it is still loading
  // calls host() itself.
  _AudienceTab* open(int width = 1000) {
    tab = host(new _AudienceTab, width);
    idle();
    return tab;
  }
  // Waits for the load to end, then for outstanding replies, then for the layout they cause. The
  // result of the first wait is dropped: a load that never ends shows up in the expectations that
  // follow, not here.
  void idle() {
    testsupport::pumpUntil([&]() { return tab && !tab->isLoading(); }, 3000, 3000);
    testsupport::waitForReplies();
    testsupport::settle();
  }
  QWidget* content() { return tab->list()->content(); }
  // Gives "?" for a tile that is not there, which no expected figure equals.
  QString kpi(const char* name) {
    auto* k = content()->findChild<PuKpi*>(QString::fromLatin1(name));
    return k ? k->valueLabel()->text() : QStringLiteral("?");
  }
  // Turns null when the tab is destroyed; idle() checks it before use, and the closing test reads
  // it to see that the tab is gone.
  QPointer<_AudienceTab> tab;
};

TEST(AudienceFigures, ReachAndSunsetLines) {
  struct Case {
    const char* name;
    Json data;
    qint64 reach;
    const char* line;  // "" for none
  };
  // The share is reach over users: 300 / 400 gives 75 %, 300 / "600" gives 50 %, and 7 / 400 =
  // 1.75 % is shown as 1.8 %. The spec must be exactly "all", so "All" and "all " do not count,
  // and of two matches the first wins. A reach of 0 still has a line; only zero users leaves it
  // out.
  const Case cases[] = {
      {"400 and 300", overview(), 300, "মোট অ্যাকাউন্টের ৭৫%"},
      {"no accounts", overview({{"users", 0}}), 300, ""},
      {"accounts as text", overview({{"users", "600"}}), 300, "মোট অ্যাকাউন্টের ৫০%"},
      {"no exact all",
       overview({{"segments", Json::array({group("All", "সবাই", 9), group("all ", "সবাই", 9),
                                           group("seg:new", "", 4)})}}),
       0, "মোট অ্যাকাউন্টের ০%"},
      {"the first all",
       overview({{"segments", Json::array({group("all", "সবাই", 7), group("all", "সবাই", 9)})}}), 7,
       "মোট অ্যাকাউন্টের ১.৮%"},
      {"segments not a list", overview({{"segments", "x"}}), 0, "মোট অ্যাকাউন্টের ০%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(_AudienceTab::reachable(c.data), c.reach);
    // No line comes back as an empty optional, which value_or turns into the "" of the table.
    EXPECT_EQ(_AudienceTab::reachLine(c.data).value_or(QString()), u8(c.line));
  }
  // Zero days and null days both mean that the sunset is off.
  EXPECT_EQ(_AudienceTab::sunsetLine(overview({{"sunset_days", 0}})), u8("সানসেট বন্ধ"));
  EXPECT_EQ(_AudienceTab::sunsetLine(overview({{"sunset_days", nullptr}})), u8("সানসেট বন্ধ"));
  EXPECT_EQ(_AudienceTab::sunsetLine(overview()), u8("৯০ দিনে একটাও খোলেননি"));
  EXPECT_EQ(_AudienceTab::servedBy(QStringLiteral("seg:at_risk")), u8("হারানোর ঝুঁকিতে"));
  // An unknown group has no line of its own; this is why the "seg:mystery" bar below has no second
  // line.
  EXPECT_EQ(_AudienceTab::servedBy(QStringLiteral("seg:mystery")), QString());
}

TEST_F(AudienceTabTest, TilesGroupsAndTags) {
  serve(overview());
  open();
  // Compared byte for byte, so the order of the keys matters as well as their values.
  EXPECT_EQ(lastBody(), QByteArray(R"({"token":"tok","action":"audience_overview"})"));
  EXPECT_EQ(kpi("kpiReach"), u8("৩০০"));
  EXPECT_EQ(kpiSmallOf(content(), "kpiReach"), u8("মোট অ্যাকাউন্টের ৭৫%"));
  EXPECT_EQ(kpi("kpiOptouts"), u8("১২"));
  EXPECT_EQ(kpiSmallOf(content(), "kpiOptouts"), u8("শেষ ৩০ দিনে নতুন ২"));
  EXPECT_EQ(kpiSmallOf(content(), "kpiSunset"), u8("৯০ দিনে একটাও খোলেননি"));
  // Only the "seg:" groups, in reply order, against the largest of them.
  const QList<PuHBar*> bars = tab->groupBars();
  QStringList specs;
  for (PuHBar* b : bars) specs << b->property("spec").toString();
  EXPECT_EQ(specs, (QStringList{"seg:new", "seg:cart", "seg:reactivated", "seg:mystery"}));
  // 40 of 80. The "readers" and "all" groups are larger but are not "seg:" groups, so they must
  // not set the scale: against 300 this bar would be 0.13.
  EXPECT_DOUBLE_EQ(bars[0]->fraction(), 0.5);
  EXPECT_DOUBLE_EQ(bars[1]->fraction(), 12.0 / 80);
  EXPECT_TRUE(bars[0]->hasSubLine());
  EXPECT_FALSE(bars[3]->hasSubLine());
  // The count "12" came as text and still makes the bar tappable; the next one has a count of 0
  // and takes no tap.
  EXPECT_TRUE(bars[1]->hasTap());
  EXPECT_FALSE(bars[2]->hasTap());
  // A group of none ignores the tap; a count given as text opens the editor.
  tap(bars[2]);
  testsupport::settle();
  EXPECT_EQ(app->navigator()->top(), console.data());
  tap(bars[1]);
  ASSERT_TRUE(
      testsupport::pumpUntil([&]() { return dynamic_cast<CampaignEditorScreen*>(app->navigator()->top()); }));
  auto* editor = dynamic_cast<CampaignEditorScreen*>(app->navigator()->top());
  EXPECT_EQ(editor->presetAudience(), QStringLiteral("seg:cart"));
  EXPECT_EQ(editor->presetLabel(), u8("কার্টে"));
  // The editor gets an empty record along with the preset, so the group only fills in the audience
  // of a new campaign.
  EXPECT_TRUE(editor->record().is_object() && editor->record().empty());
  // The first editor has to be gone before the chip is tapped, or the next wait could be met by
  // the old page.
  app->navigator()->pop();
  testsupport::settleAndReap();
  // Every tag opens the editor, one of none too.
  const QList<PuChip*> chips = tab->tagChips();
  ASSERT_EQ(chips.size(), 2);
  EXPECT_EQ(chips[1]->countText(), u8("০"));
  tap(chips[1]);
  ASSERT_TRUE(
      testsupport::pumpUntil([&]() { return dynamic_cast<CampaignEditorScreen*>(app->navigator()->top()); }));
  editor = dynamic_cast<CampaignEditorScreen*>(app->navigator()->top());
  EXPECT_EQ(editor->presetAudience(), QStringLiteral("tag:fair"));
  // The preset label of a tag carries a prefix before the tag's name, while a group passes its
  // label as it is.
  EXPECT_EQ(editor->presetLabel(), u8("ট্যাগ: বইমেলা"));
}

TEST_F(AudienceTabTest, NoTagsNoTagCardAndAllGroupsEmpty) {
  // Here the largest group is 0, since "x" counts as none, so a bar's share would be 0 / 0; it has
  // to come out as 0.0. With no "all" group the reach is 0, and with no users it has no percentage
  // line.
  serve(overview({{"tags", Json::array()},
                  {"users", 0},
                  {"segments", Json::array({group("seg:new", "নতুন", 0), group("seg:cart", "কার্ট", "x")})}}));
  open();
  EXPECT_FALSE(content()->findChild<QWidget*>(QStringLiteral("tagCard")));
  EXPECT_EQ(kpi("kpiReach"), u8("০"));
  EXPECT_EQ(kpiSmallOf(content(), "kpiReach"), QString());
  for (PuHBar* b : tab->groupBars()) {
    EXPECT_EQ(b->fraction(), 0.0);
    EXPECT_FALSE(b->hasTap());
  }
}

TEST_F(AudienceTabTest, TheOptoutCardOpensTheListAndFailuresKeepTheFigures) {
  // The very first load fails, so there are no figures to keep and the service's own message takes
  // their place.
  serve(Json{{"success", false}, {"message", "অনুমতি নেই"}});
  open();
  auto* error = content()->findChild<PuLabel*>(QStringLiteral("errorText"));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->text(), u8("অনুমতি নেই"));
  serve(overview());
  tap(content()->findChild<PuButton*>(QStringLiteral("retryButton")));
  idle();
  EXPECT_EQ(kpi("kpiReach"), u8("৩০০"));
  // A failure without a message, now that figures are shown: they stay, and error() holds the
  // general text.
  serve(Json{{"success", false}});
  ASSERT_TRUE(testsupport::run(tab->list()->refresh()));
  testsupport::settle();
  EXPECT_EQ(kpi("kpiReach"), u8("৩০০"));
  EXPECT_EQ(tab->error().value_or(QString()), u8("লোড হয়নি"));
  // Set before the tap, because the list screen sends its own request when it opens.
  serve(Json{{"success", true}, {"rows", Json::array()}});
  tap(content()->findChild<PuCard*>(QStringLiteral("optoutCard")));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return qobject_cast<OptoutScreen*>(app->navigator()->top()); }));
  testsupport::waitForReplies();
}

TEST_F(AudienceTabTest, ClosingMidLoadTouchesNothing) {
  // The reply is held back for 300 ms so that the page can be replaced between the request and its
  // answer.
  serve(overview(), 300);
  tab = host(new _AudienceTab);
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return posts() == 1; }));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_FALSE(tab);
  // The late reply arrives with the tab already destroyed; getting past this wait shows that its
  // handler does not reach into the dead widget.
  EXPECT_TRUE(testsupport::waitForReplies());
}

// ---- opt-outs ---------------------------------------------------------------------------------------

class OptoutTest : public mailtest::EditorTest {
 protected:
  // As with the audience tab, the reply must be set first and the page has finished loading on
  // return.
  OptoutScreen* open() {
    page = push(new OptoutScreen);
    idle();
    return page;
  }
  void idle() {
    testsupport::pumpUntil([&]() { return page && !page->isLoading(); }, 3000, 3000);
    testsupport::waitForReplies();
    testsupport::settle();
  }
  QPointer<OptoutScreen> page;
};

TEST_F(OptoutTest, RowsShowAddressTimeAndHow) {
  // One complete row, one with no name and a cut-off date, one guest without id or address, and
  // one entry that is not an object at all.
  serve(Json{{"success", true},
             {"rows",
              Json::array(
                  {Json{{"user_id", 7},
                        {"name", "রুমানা"},
                        {"email", "r@x.test"},
                        {"created_at", "2026-03-04 20:05"},
                        {"source", "one_click"}},
                   Json{{"user_id", 8}, {"email", "s@x.test"}, {"created_at", "2026-03"}, {"source", "link"}},
                   Json{{"user_id", 0}, {"name", "অতিথি"}, {"created_at", "2026-03-05"}}, "junk"})}});
  open();
  EXPECT_EQ(lastBody(), QByteArray(R"({"token":"tok","action":"optouts"})"));
  const QList<_PersonRow*> rows = page->personRows();
  ASSERT_EQ(rows.size(), 4);
  // 20:05 is written as 8:05 at night, and "one_click" adds how the reader left.
  EXPECT_EQ(rows[0]->subtitle(), u8("r@x.test · ৪ মার্চ, রাত ৮:০৫ · ইনবক্স থেকে এক চাপে"));
  // "2026-03" has no day and becomes a dash; the source "link" adds no third part.
  EXPECT_EQ(rows[1]->subtitle(), u8("s@x.test · —"));
  EXPECT_EQ(rows[1]->name(), u8("পাঠক #8"));
  // The address part stays even when it is empty, so the line starts with the separator. A date
  // without a time shows the day alone.
  EXPECT_EQ(rows[2]->subtitle(), u8(" · ৫ মার্চ"));
  // The text entry is kept as a row with id 0 instead of being dropped, so it is also the one
  // marked last.
  EXPECT_EQ(rows[3]->name(), u8("পাঠক #0"));
  EXPECT_TRUE(rows[3]->isLast());
  EXPECT_FALSE(rows[2]->isLast());
  ASSERT_TRUE(page->list()->content()->findChild<PuNote*>(QStringLiteral("optoutNote")));
  // Without an id, no profile.
  tap(rows[2]);
  testsupport::settle();
  EXPECT_EQ(app->navigator()->top(), page.data());
  tap(rows[0]);
  ASSERT_TRUE(testsupport::pumpUntil(
      [&]() { return dynamic_cast<CrmReaderProfileScreen*>(app->navigator()->top()); }));
  EXPECT_EQ(dynamic_cast<CrmReaderProfileScreen*>(app->navigator()->top())->userId(), 7);
  testsupport::waitForReplies();
}

TEST_F(OptoutTest, NoRowsShowTheEmptyState) {
  // A successful reply with no "rows" key reads as an empty list, not as a failure.
  serve(Json{{"success", true}});
  open();
  auto* empty = page->list()->content()->findChild<PuEmpty*>(QStringLiteral("optoutEmpty"));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->text(), u8("কেউ ইমেইল বন্ধ করেননি"));
}

TEST_F(OptoutTest, AFailedLoadNeverReadsAsNobodyOptedOut) {
  // Nothing shown yet: the error and a retry, not the empty state.
  serve(Json{{"success", false}, {"message", "সার্ভার ব্যস্ত"}});
  open();
  EXPECT_FALSE(page->list()->content()->findChild<PuEmpty*>(QStringLiteral("optoutEmpty")));
  auto* error = page->list()->content()->findChild<PuLabel*>(QStringLiteral("errorText"));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->text(), u8("সার্ভার ব্যস্ত"));
  serve(Json{{"success", true}, {"rows", Json::array({Json{{"user_id", 3}, {"email", "a@x.test"}}})}});
  tap(page->list()->content()->findChild<PuButton*>(QStringLiteral("retryButton")));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return page->rows().size() == 1; }));
  testsupport::settle();
  // Rows shown: a failed pull keeps them and tells why.
  serve(Json{{"success", false}, {"message", "সংযোগ নেই"}});
  // The refresh finishes even when the service refuses; the failure shows only in the snack and in
  // the rows that stay.
  ASSERT_TRUE(testsupport::run(page->list()->refresh()));
  testsupport::settle();
  EXPECT_EQ(page->personRows().size(), 1);
  EXPECT_EQ(snack(), u8("সংযোগ নেই"));
  EXPECT_FALSE(page->list()->content()->findChild<PuEmpty*>(QStringLiteral("optoutEmpty")));
}

TEST_F(OptoutTest, ClosingMidLoadTouchesNothing) {
  // The same late reply as in the audience tab, here with a pushed page in place of a hosted tab.
  serve(Json{{"success", true}, {"rows", Json::array()}}, 300);
  page = push(new OptoutScreen);
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return posts() == 1; }));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  EXPECT_TRUE(testsupport::waitForReplies());
}

// ---- reports ----------------------------------------------------------------------------------------

Json flowSummary(const char* kind, qint64 sent) {
  // The kind doubles as the label. The click rate is null beside two real rates, as for an
  // automation with no figure to show.
  return {{"kind", kind},      {"label", kind},         {"emoji", "📬"},    {"group", "after"},
          {"goal", "পর্ব পড়া"}, {"sent", sent},          {"entered", 3},    {"active", 0},
          {"open_rate", 40.0}, {"click_rate", nullptr}, {"goal_rate", 9.5}};
}

// The reports tab makes two kinds of request, one for the log and one for the automations, so its
// tests answer by action and count the two apart.
class ReportsTabTest : public mailtest::TabHostTest {
 protected:
  // Flows answered with `flows` (after `flowsDelay`), the log with no rows.
  void serveReports(std::function<Json()> flows, int flowsDelay = 0) {
    // `flows` is called anew for each request. Calling serveReports() again in the middle of a
    // test changes what later requests get.
    fake.fallback([flows, flowsDelay](const FakeRequest& r) {
      const QString action = asText(json::at(r.jsonBody(), "action"));
      if (action == u"flows") return mailtest::json(flows(), flowsDelay);
      return mailtest::json(Json{{"success", true}, {"rows", Json::array()}});
    });
  }
  // Counts from the start of the test, so it is compared with a running total: 1 after creation, 2
  // after one pull.
  int flowPosts() {
    int n = 0;
    for (const FakeRequest& r : fake.requestsTo(QStringLiteral("mail_admin.php")))
      n += asText(json::at(r.jsonBody(), "action")) == u"flows";
    return n;
  }
  // Taps the middle of a segment as a person would: 0 is the log, 1 the automations.
  void choose(int segment) {
    PuSeg* seg = tab->modeSeg();
    QTest::mouseClick(seg, Qt::LeftButton, {}, seg->segmentRect(segment).center().toPoint());
    testsupport::settle();
  }
  QPointer<_ReportsTab> tab;
};

TEST_F(ReportsTabTest, TheLogComesBackAnewWithEmptyFilters) {
  serveReports([] { return Json{{"success", true}, {"flows", Json::array({flowSummary("welcome", 12)})}}; });
  tab = host(new _ReportsTab);
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_EQ(tab->mode(), _ReportsTab::kLog);
  QPointer<MailLogBody> log = tab->logBody();
  ASSERT_TRUE(log);
  EXPECT_FALSE(log->scoped());
  // Both a status and a search text are set, so that a log body kept or copied across the switch
  // would show in the checks below.
  log->setStatus(QStringLiteral("failed"));
  testsupport::typeText(log->searchField()->lineEdit(), u8("রুমানা"));
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  // All requests less those for the automations leaves the log's own. It is taken after the filter
  // requests have been answered, so they are not mistaken for the reload.
  const int logsBefore = posts() - flowPosts();
  choose(1);
  EXPECT_EQ(tab->mode(), _ReportsTab::kFlows);
  // The tab lets go of the log body at once, but the widget itself is destroyed only when deferred
  // deletions run, hence the second check after settleAndReap().
  EXPECT_FALSE(tab->logBody());
  testsupport::settleAndReap();
  EXPECT_FALSE(log);
  choose(0);
  ASSERT_TRUE(tab->logBody());
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  // Exactly one new log request, and its body below names no status or search.
  EXPECT_EQ(posts() - flowPosts(), logsBefore + 1);
  EXPECT_EQ(lastBody(), QByteArray(R"({"token":"tok","action":"log"})"));
  EXPECT_TRUE(tab->logBody()->statusFilter().isEmpty());
  EXPECT_TRUE(tab->logBody()->searchField()->lineEdit()->text().isEmpty());
  EXPECT_EQ(flowPosts(), 1);  // the automations were loaded once, at creation
}

TEST_F(ReportsTabTest, TheSpinnerShowsOnlyBeforeTheFirstFlowsReply) {
  serveReports(
      [] {
        return Json{{"success", true}, {"flows", Json::array({flowSummary("welcome", 12), "junk"})}};
      },
      400);
  tab = host(new _ReportsTab);
  // Chosen without waiting for replies: the 400 ms delay keeps the first answer outstanding while
  // the spinner is looked for.
  choose(1);
  ASSERT_TRUE(tab->flowsList());
  EXPECT_TRUE(tab->flowsList()->content()->findChild<QWidget*>(QStringLiteral("puSpinner")));
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  QList<FlowRow*> rows = tab->flowRows();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0]->kind(), QStringLiteral("welcome"));
  EXPECT_TRUE(rows[0]->statsLabel()->text().startsWith(u8("পাঠানো ১২ · খোলা ৪০%")));
  // An entry that is not an object still takes a row, with an empty kind.
  EXPECT_EQ(rows[1]->kind(), QString());
  EXPECT_TRUE(rows[1]->isLast());
  testsupport::renderToPng(app.get(), QStringLiteral("mail_reports_flows_fake"));
  // A pull keeps the rows on screen until its reply.
  serveReports([] { return Json{{"success", true}, {"flows", Json::array({flowSummary("cart", 3)})}}; }, 400);
  auto refresh = std::make_shared<testsupport::Box<bool>>();
  // Started without being waited for, unlike testsupport::run elsewhere, so that the rows can be
  // checked while the pull is under way.
  testsupport::storeVoid(tab->flowsList()->refresh(), refresh);
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return flowPosts() == 2; }));
  testsupport::settle();
  EXPECT_FALSE(tab->flowsList()->content()->findChild<QWidget*>(QStringLiteral("puSpinner")));
  EXPECT_EQ(tab->flowRows().size(), 2);
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return refresh->done; }));
  testsupport::settle();
  // The new reply replaces the list and is not added to it: two rows become one.
  ASSERT_EQ(tab->flowRows().size(), 1);
  EXPECT_EQ(tab->flowRows()[0]->kind(), QStringLiteral("cart"));
  EXPECT_TRUE(tab->flowsList()->content()->findChild<PuCardHead*>());
}

TEST_F(ReportsTabTest, AFailedFlowsCallKeepsTheRowsOrOffersARetry) {
  serveReports([] { return Json{{"success", false}, {"message", "সার্ভার ব্যস্ত"}}; });
  tab = host(new _ReportsTab);
  ASSERT_TRUE(testsupport::waitForReplies());
  choose(1);
  auto* error = tab->flowsList()->content()->findChild<PuLabel*>(QStringLiteral("errorText"));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->text(), u8("সার্ভার ব্যস্ত"));
  // Without rows there is only the error and its retry, not an empty card.
  EXPECT_FALSE(tab->flowsList()->content()->findChild<PuCard*>(QStringLiteral("reportsFlowsCard")));
  serveReports([] { return Json{{"success", true}, {"flows", Json::array({flowSummary("welcome", 12)})}}; });
  tap(tab->flowsList()->content()->findChild<PuButton*>(QStringLiteral("retryButton")));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return tab->flowsLoaded(); }));
  testsupport::settle();
  ASSERT_EQ(tab->flowRows().size(), 1);
  // With a row on screen the same kind of failure goes to the snack instead, in the general text
  // since the reply has no message.
  serveReports([] { return Json{{"success", false}}; });
  ASSERT_TRUE(testsupport::run(tab->flowsList()->refresh()));
  testsupport::settle();
  EXPECT_EQ(tab->flowRows().size(), 1);
  EXPECT_EQ(snack(), u8("লোড হয়নি"));
  // A row opens its automation.
  serve(Json{{"success", false}});
  tap(tab->flowRows()[0]);
  ASSERT_TRUE(
      testsupport::pumpUntil([&]() { return qobject_cast<FlowDetailScreen*>(app->navigator()->top()); }));
  testsupport::waitForReplies();
}

TEST_F(ReportsTabTest, ClosingMidLoadTouchesNothing) {
  serveReports([] { return Json{{"success", true}, {"flows", Json::array()}}; }, 300);
  tab = host(new _ReportsTab);
  // Waits for the automations request in particular, since the log sends one of its own when the
  // tab is made.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return flowPosts() == 1; }));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_FALSE(tab);
  EXPECT_TRUE(testsupport::waitForReplies());
}

}  // namespace
