// The review desk driven against the fake service: what the role decides (own tiles, hero, tag,
// team), the tile figures, the fallback to the list endpoint and the silence when both fail, the
// search's tab order, single flight and not-found message, the team's members, the unfinished
// review reopened, and closing mid-load.
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "fake_service/fake_service.h"
#include "screens/review/editor_task_parts.h"
#include "screens/review/review_detail_screen.h"
#include "screens/review/review_list_screen.h"
#include "screens/review/story_review_screen.h"
#include "services/net_client.h"
#include "services/review_episode.h"
#include "services/session.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"
#include "widgets/elided_line.h"
#include "widgets/lux/lux_motion.h"
#include "widgets/review/rv_widgets.h"
#include "support/app_page_test.h"

namespace {

using testsupport::u8;

// Builds the successful reply for review_desk_stats.php. The fixture copies it into statsReply,
// tests change that copy, and the fake serialises it when a request arrives, so an edit shows at
// the next open() or _load(). "counts" feeds the hero and the tile figures, "tiles" the sub-lines
// and bars, "today" the flow view's row. "mine" and "team" are left out, so a test that needs the
// unfinished review or the team must add them.
Json stats() {
  return Json{
      {"success", true},
      {"counts",
       Json{{"reviewer", 5}, {"editor", 3}, {"cm", 2}, {"writer", 4}, {"approved", 40}, {"rejected", 1}}},
      {"tiles", Json{{"reviewer", Json{{"in_review", 1}, {"editor_back", 2}}},
                     {"editor", Json{{"editing_now", 1}, {"done_today", 2}}},
                     {"cm", Json{{"single_sale", 1}, {"price_pending", 1}}},
                     {"writer", Json{{"urgent", 1}, {"paused", 2}}},
                     {"approved", Json{{"free", 30}, {"paid", 10}}},
                     {"rejected", Json{{"this_month", 1}}}}},
      {"today", Json{{"published", 2}, {"edit_done", 1}, {"to_writer", 0}, {"rejected", 1}}}};
}

// Drives a real desk inside a VellumoApp. The replies, the delay and the call log are plain
// members that the fake's handler reads or writes at request time, so a test can change the
// service between two loads without installing another handler.
class StoryReviewScreenTest : public testsupport::AppPageTest {
 protected:
  // The order matters: the session and the fake's handler are in place before the app is built, so
  // nothing it requests meets an unprepared service. A blank page then becomes the bottom of the
  // stack, which gives open() something to push onto and pop() something to return to.
  void SetUp() override {
    AppPageTest::SetUp();
    ThemeNotifier::isDarkMode.set(false);
    sessionToken = QStringLiteral("tok-d");
    signInAs("reviewer");
    // Any endpoint without a branch of its own gets a bare success, so pages opened from the desk
    // can send their requests without a test preparing them. The lambda reads the fixture's
    // members through this, which is why replies must be drained before the fixture goes.
    fake.fallback([this](const FakeRequest& r) {
      FakeResponse f = FakeResponse::json(R"({"success":true})");
      if (r.endpoint == QLatin1String("review_desk_stats.php"))
        f = FakeResponse::json(json::dump(statsReply));
      if (r.endpoint == QLatin1String("get_review_list.php")) {
        const Json b = r.jsonBody();
        // Logs each list request as "tab|search". The desk's own fallback load has no search text
        // and appears as "reviewer|", while a search for চিঠি by an admin starts with "cm|চিঠি".
        listCalls << asText(json::at(b, "tab")) + QStringLiteral("|") + asText(json::at(b, "search"));
        f = FakeResponse::json(json::dump(listReply));
        // The delay applies to the list endpoint alone, so a test can hold a search or the
        // fallback load in flight while the stats still answer at once.
        f.delayMs = listDelayMs;
      }
      return f;
    });
    app = std::make_unique<VellumoApp>();
    app->resize(760, 900);
    app->show();
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  }
  // Closes the pages first and then waits for replies still under way, since the handler uses this
  // fixture's members; only after that is the base fixture taken down.
  void TearDown() override {
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::waitForReplies();
    AppPageTest::TearDown();
  }
  // Replaces the global session user. Called before open() it decides what the new desk shows; a
  // desk already on screen follows at its next _load(), as the role change test relies on.
  static void signInAs(const char* role) {
    sessionUser = SessionUser(Json{{"id", 4}, {"name", "আরিফ হোসেন"}, {"role", role}});
  }
  // Pushes a new desk on top of whatever is open, so calling it twice leaves the earlier desk
  // below and moves the pointer to the newer one. With wait false it returns without requiring the
  // load to be finished, for tests that act during the load.
  StoryReviewScreen* open(bool wait = true) {
    desk = new StoryReviewScreen;
    app->navigator()->open(desk, Navigator::Transition::None);
    if (wait) {
      EXPECT_TRUE(until([this] { return desk && !desk->isLoading(); }));
    }
    // Lets pending layout and events run, because the helpers below read positions and widths that
    // mean nothing before the tiles are laid out.
    testsupport::settle();
    return desk;
  }
  bool until(const std::function<bool()>& done) { return testsupport::pumpUntil(done); }
  QWidget* tile(const char* tab) const {
    return desk->findChild<QWidget*>(QStringLiteral("tile_") + QString::fromLatin1(tab));
  }
  // The tile must exist, as there is no null check; waits that may run during a rebuild therefore
  // test tile() first. The text is read as a property, so the helper does not depend on the
  // label's class.
  QString tileSub(const char* tab) const {
    return tile(tab)->findChild<QWidget*>(QStringLiteral("tileSub"))->property("text").toString();
  }
  // Gives the tab names of a grid in the order the eye reads them, which may differ from the order
  // the tiles were created in. A missing grid gives an empty list, so the comparison in the test
  // fails instead of crashing.
  QStringList gridTabs(const char* grid) const {
    QStringList out;
    auto* g = desk->findChild<QWidget*>(QString::fromLatin1(grid));
    if (!g) return out;
    QList<QWidget*> tiles;
    for (QWidget* w : g->findChildren<QWidget*>())
      if (w->objectName().startsWith(QLatin1String("tile_"))) tiles << w;
    // Sorts by row and then by column in window coordinates. Two tiles count as one row only when
    // their top edges are exactly equal: tiles at (200, 0), (0, 100) and (0, 0) come out as (0,
    // 0), (200, 0), (0, 100).
    std::sort(tiles.begin(), tiles.end(), [](QWidget* a, QWidget* b) {
      const QPoint pa = a->mapTo(a->window(), QPoint()), pb = b->mapTo(b->window(), QPoint());
      return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    // Drops the five characters of the prefix, so "tile_writer" becomes "writer".
    for (QWidget* w : tiles) out << w->objectName().mid(5);
    return out;
  }
  // Enters the text and presses Return as a reader would, so trimming and the guard against a
  // second search are exercised too. The text is passed on untrimmed on purpose.
  void search(const QString& text) {
    QLineEdit* f = desk->searchField()->field();
    f->setText(text);
    QTest::keyClick(f, Qt::Key_Return);
  }

  testsupport::Isolation iso;
  // The navigator takes the page, so this is a guarded pointer: it turns null when the desk is
  // deleted, which the waits check and the mid-load test asserts.
  QPointer<StoryReviewScreen> desk;
  Json statsReply = stats();
  Json listReply{{"success", true}, {"episodes", Json::array()}, {"counts", Json::object()}};
  int listDelayMs = 0;
  QStringList listCalls;
};

// The first four roles have their own tag; "editor" and the empty role share the general one along
// with the cm hero and its tabs. Only admin and sub_admin are bosses, so sharing an admin's tabs
// does not make a role a boss.
TEST(StoryReviewRoles, WhatTheRoleDecides) {
  const struct {
    const char* role;
    const char* hero;
    QStringList mine;
    bool boss;
    const char* tag;
  } cases[] = {
      {"reviewer", "reviewer", {"reviewer", "writer"}, false, "REVIEWER"},
      {"content_manager", "cm", {"cm"}, false, "CONTENT MANAGER"},
      {"admin", "cm", {"cm", "reviewer"}, true, "EDITORIAL ADMIN"},
      {"sub_admin", "cm", {"cm", "reviewer"}, true, "SUB ADMIN"},
      {"editor", "cm", {"cm", "reviewer"}, false, "EDITORIAL"},
      {"", "cm", {"cm", "reviewer"}, false, "EDITORIAL"},
  };
  for (const auto& c : cases) {
    const QString role = QString::fromLatin1(c.role);
    EXPECT_EQ(StoryReviewScreen::_heroKey(role), QString::fromLatin1(c.hero)) << c.role;
    // The order of this list counts, because the search tries the tabs in it. For an admin it is
    // cm before reviewer, whereas the own grid shows reviewer before cm.
    EXPECT_EQ(StoryReviewScreen::_mine(role), c.mine) << c.role;
    EXPECT_EQ(isDeskBossRole(role), c.boss) << c.role;
    EXPECT_EQ(StoryReviewScreen::_roleTag(role), QString::fromLatin1(c.tag)) << c.role;
  }
}

// The fills follow from the figures: reviewer (1 + 2) of 6 is 0.5, editor 1 done against 3 still
// waiting is 1 of 4 or 0.25, and 5 urgent of 4 is capped at 1.0. A count of zero gives 0.0 for
// rejected rather than a division by zero. Numbers sent as text are read as numbers, 7.9 is cut to
// 7, a zero "paused" drops its half of the line, and an empty tile gives the general hint.
TEST(StoryReviewTiles, SubLinesAndBars) {
  const struct {
    const char* tab;
    Json tile;
    qint64 count;
    const char* sub;
    double fill;
  } cases[] = {
      {"reviewer", Json{{"in_review", 1}, {"editor_back", "2"}}, 6, "১টি রিভিউ চলছে · ২টি এডিট শেষে ফেরত",
       0.5},
      {"editor", Json{{"editing_now", 1}, {"done_today", 3}}, 0, "১টি এডিট চলছে · আজ ৩টি শেষ", 1.0},
      {"editor", Json{{"editing_now", 0}, {"done_today", 1}}, 3, "০টি এডিট চলছে · আজ ১টি শেষ", 0.25},
      {"cm", Json{{"single_sale", 2}, {"price_pending", 1}}, 4, "২টি একক বিক্রি · ১টির দাম বাকি", 0.5},
      {"writer", Json{{"urgent", 1}, {"paused", 0}}, 4, "১টির মোছার ৩ দিন বা কম বাকি", 0.25},
      {"writer", Json{{"urgent", 5}, {"paused", "2"}}, 4, "৫টির মোছার ৩ দিন বা কম বাকি · ২টি থামানো", 1.0},
      {"approved", Json{{"free", 30}, {"paid", 10}}, 40, "৩০ ফ্রি · ১০ পেইড", 0.25},
      {"rejected", Json{{"this_month", 7.9}}, 0, "এই মাসে ৭টি", 0.0},
      {"reviewer", Json::object(), 5, "চাপলে তালিকা খুলবে", 0.0},
  };
  for (const auto& c : cases) {
    const QString tab = QString::fromLatin1(c.tab);
    EXPECT_EQ(StoryReviewScreen::_tileSub(tab, c.tile), u8(c.sub)) << c.tab;
    EXPECT_DOUBLE_EQ(StoryReviewScreen::_tileFill(tab, c.count, c.tile), c.fill) << c.tab << " " << c.sub;
  }
}

// Checks the split into two grids as well as the layout. Tiles stand in pairs, so an odd last one
// takes the whole row: index 0 when cm is alone, index 4 among the five others of a content
// manager.
TEST_F(StoryReviewScreenTest, EachRoleSeesItsOwnTilesFirst) {
  const struct {
    const char* role;
    QStringList own;
    QStringList other;
    int fullWidthOwn;  // index of a tile that takes the whole width, -1: none
    int fullWidthOther;
  } cases[] = {
      {"reviewer", {"reviewer", "writer"}, {"editor", "cm", "approved", "rejected"}, -1, -1},
      {"content_manager", {"cm"}, {"reviewer", "editor", "writer", "approved", "rejected"}, 0, 4},
      {"admin", {"reviewer", "cm"}, {"editor", "writer", "approved", "rejected"}, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.role);
    signInAs(c.role);
    open();
    EXPECT_EQ(gridTabs("ownGrid"), c.own);
    EXPECT_EQ(gridTabs("otherGrid"), c.other);
    const auto widths = [this](const char* grid) {
      QList<int> out;
      for (const QString& t : gridTabs(grid)) out << tile(t.toLatin1().constData())->width();
      return out;
    };
    const QList<int> own = widths("ownGrid"), other = widths("otherGrid");
    // The window is 760 wide, so two tiles side by side stay below 400 each and a tile wider than
    // that must have the row to itself.
    for (int i = 0; i < own.size(); ++i) EXPECT_EQ(own[i] > 400, i == c.fullWidthOwn) << i;
    for (int i = 0; i < other.size(); ++i) EXPECT_EQ(other[i] > 400, i == c.fullWidthOther) << i;
    EXPECT_EQ(tile("cm")->property("own").toBool(), c.own.contains(QStringLiteral("cm")));
  }
}

// Follows one desk through its first load, a reload with changed figures, opening the unfinished
// review and coming back. The row under "mine" has no status or stage, which is what makes the
// defaults visible later on.
TEST_F(StoryReviewScreenTest, TheDeskShowsTheHeroTilesAndTheUnfinishedReview) {
  statsReply["mine"] = Json{{"episode_id", 2002}, {"story_id", 110}, {"story_title", "পুরোনো আলমারি"}};
  open();
  EXPECT_EQ(desk->heroCount()->text(), u8("৫"));
  EXPECT_EQ(desk->findChild<QLabel*>(QStringLiteral("heroPhrase"))->text(), u8("টি গল্প রিভিউয়ের অপেক্ষায়"));
  EXPECT_EQ(desk->findChild<QWidget*>(QStringLiteral("roleTag"))->property("text").toString(),
            u8("REVIEWER"));
  EXPECT_EQ(tileSub("writer"), u8("১টির মোছার ৩ দিন বা কম বাকি · ২টি থামানো"));
  EXPECT_EQ(tile("rejected")->findChild<QLabel*>(QStringLiteral("tileCount"))->text(), u8("১"));
  // An empty share still shows its sliver.
  statsReply["tiles"]["rejected"]["this_month"] = 0;
  // Reloads in place. The wait looks for the new sub-line and checks the tile for null first,
  // since the tiles may be replaced while the new figures are built.
  desk->_load();
  ASSERT_TRUE(until([this] { return tile("rejected") && tileSub("rejected") == u8("এই মাসে ০টি"); }));
  // _tileFill gives 0.0 for an empty share, but the bar's own share property has a floor of 0.04.
  EXPECT_DOUBLE_EQ(
      tile("rejected")->findChild<QWidget*>(QStringLiteral("tileBar"))->property("share").toDouble(), 0.04);
  // The unfinished review reopens with the defaults the row lacks.
  auto* mine = desk->findChild<QWidget*>(QStringLiteral("mineCard"));
  ASSERT_TRUE(mine);
  EXPECT_EQ(mine->findChild<QLabel*>(QStringLiteral("mineTitle"))->text(), u8("পুরোনো আলমারি"));
  QTest::mouseClick(mine, Qt::LeftButton, {}, QPoint(20, 20));
  ReviewDetailScreen* detail = nullptr;
  ASSERT_TRUE(until([&] { return (detail = dynamic_cast<ReviewDetailScreen*>(app->navigator()->top())); }));
  EXPECT_EQ(asText(json::at(detail->episode(), "episode_status")), QStringLiteral("pending"));
  EXPECT_EQ(asText(json::at(detail->episode(), "workflow_stage")), QStringLiteral("reviewer"));
  EXPECT_EQ(asInt(json::at(detail->episode(), "episode_id")), 2002);
  // Counted just before leaving the detail page, so the wait after pop() proves that the return
  // itself makes the desk load its figures again.
  const int loads = fake.count(QStringLiteral("review_desk_stats.php"));
  app->navigator()->pop();
  ASSERT_TRUE(until([&] { return fake.count(QStringLiteral("review_desk_stats.php")) == loads + 1; }));
}

// The counterpart of the defaults above: values present in the row must win over "pending" and
// "reviewer", or a review sent back to the editor would reopen in the wrong stage.
TEST_F(StoryReviewScreenTest, AnUnfinishedRowKeepsItsOwnStageAndStatus) {
  statsReply["mine"] =
      Json{{"episode_id", 7}, {"episode_status", "needs_revision"}, {"workflow_stage", "editor"}};
  open();
  QTest::mouseClick(desk->findChild<QWidget*>(QStringLiteral("mineCard")), Qt::LeftButton, {},
                    QPoint(20, 20));
  ReviewDetailScreen* detail = nullptr;
  ASSERT_TRUE(until([&] { return (detail = dynamic_cast<ReviewDetailScreen*>(app->navigator()->top())); }));
  EXPECT_EQ(asText(json::at(detail->episode(), "episode_status")), QStringLiteral("needs_revision"));
  EXPECT_EQ(asText(json::at(detail->episode(), "workflow_stage")), QStringLiteral("editor"));
}

// A refused stats reply sends the desk to the list endpoint, whose counts replace the figures;
// "12" as text still counts as 12. There are no tile details on that path, so all six tiles show
// the general hint.
TEST_F(StoryReviewScreenTest, FailedStatsFallBackToTheListCounts) {
  statsReply = Json{{"success", false}, {"message", "ভুল"}};
  listReply = Json{
      {"success", true}, {"episodes", Json::array()}, {"counts", Json{{"reviewer", 6}, {"approved", "12"}}}};
  open();
  EXPECT_EQ(listCalls, QStringList{QStringLiteral("reviewer|")});
  EXPECT_EQ(desk->_count(QStringLiteral("approved")), 12);
  EXPECT_EQ(desk->heroCount()->text(), u8("৬"));
  for (const char* tab : {"reviewer", "editor", "cm", "writer", "approved", "rejected"})
    EXPECT_EQ(tileSub(tab), u8("চাপলে তালিকা খুলবে")) << tab;
  EXPECT_FALSE(app->messenger()->isShowing());
  // Both fail: the earlier figures stay, and nothing is said.
  listReply = Json{{"success", false}, {"message", "সার্ভার ব্যস্ত।"}};
  desk->_load();
  // The call is logged when the request reaches the fake, before the desk has handled the answer.
  // The wait for replies that follows is needed, or the unchanged count would be checked too
  // early.
  ASSERT_TRUE(until([this] { return listCalls.size() == 2; }));
  ASSERT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(desk->_count(QStringLiteral("reviewer")), 6);
  EXPECT_FALSE(app->messenger()->isShowing());
}

// The list reply says success, but its counts are text instead of a map and so are of no use. With
// no earlier figures to keep, the desk shows zero rather than staying empty.
TEST_F(StoryReviewScreenTest, BothFailingAtFirstLeavesEveryCountAtZero) {
  statsReply = Json{{"success", false}};
  listReply = Json{{"success", true}, {"counts", "none"}};
  open();
  EXPECT_EQ(desk->heroCount()->text(), u8("০"));
  EXPECT_EQ(tileSub("cm"), u8("চাপলে তালিকা খুলবে"));
}

// For an admin the order starts with cm and reviewer. Both are zero, one of them as text, and
// editor and writer are missing from the counts, so approved with 3 is taken before rejected with
// 1.
TEST_F(StoryReviewScreenTest, TheSearchOpensTheFirstTabWithAMatch) {
  signInAs("admin");
  open();
  listCalls.clear();
  // Everything but approved is empty: the approved list opens with the text in its field.
  listReply = Json{{"success", true},
                   {"counts", Json{{"reviewer", 0}, {"cm", "0"}, {"approved", 3}, {"rejected", 1}}}};
  search(u8("  চিঠি "));
  ReviewListScreen* page = nullptr;
  ASSERT_TRUE(until([&] { return (page = qobject_cast<ReviewListScreen*>(app->navigator()->top())); }));
  // Only the first call is compared, so requests made by the list page that opens do not matter.
  // It also shows that the spaces around the text were removed before sending.
  EXPECT_EQ(listCalls.first(), u8("cm|চিঠি"));
  EXPECT_EQ(page->tab(), QStringLiteral("approved"));
  EXPECT_EQ(page->searchField()->field()->text(), u8("চিঠি"));
  app->navigator()->pop();
  ASSERT_TRUE(until([&] { return app->navigator()->top() == desk.data(); }));
  // Own tabs first, in their own order: cm before reviewer for an admin.
  listReply["counts"] = Json{{"reviewer", 2}, {"cm", 1}};
  search(u8("নদী"));
  ASSERT_TRUE(until([&] { return (page = qobject_cast<ReviewListScreen*>(app->navigator()->top())); }));
  // The order decides, not the size: cm with 1 match wins over reviewer with 2.
  EXPECT_EQ(page->tab(), QStringLiteral("cm"));
}

// Covers three ways a search ends without a page: blank text sends nothing, a second Return during
// a search is dropped, and no match or a failed reply gives the message with the trimmed text in
// quotes.
TEST_F(StoryReviewScreenTest, TheSearchRunsOnceAtATimeAndSaysWhenNothingMatches) {
  open();
  listCalls.clear();
  search(QStringLiteral("   "));
  // Runs the event loop for a moment, since an unwanted request could be sent a turn later than
  // the key press.
  testsupport::processFor(30);
  EXPECT_TRUE(listCalls.isEmpty());
  // Keeps the first search in flight long enough for the second Return to arrive while
  // isSearching() is still true; one logged call then proves the single flight.
  listDelayMs = 200;
  listReply = Json{{"success", true}, {"counts", Json{{"reviewer", 0}}}};
  search(u8("নেই"));
  EXPECT_TRUE(desk->isSearching());
  EXPECT_TRUE(desk->findChild<QWidget*>(QStringLiteral("searchSpinner")));
  search(u8("নেই"));
  ASSERT_TRUE(until([this] { return !desk->isSearching(); }));
  EXPECT_EQ(listCalls.size(), 1);
  EXPECT_EQ(app->messenger()->currentText(), u8("\"নেই\" কোনো ট্যাবেই পাওয়া যায়নি"));
  EXPECT_TRUE(desk->findChild<QWidget*>(QStringLiteral("searchGo")));
  // A failed reply has no counts: the same message.
  listDelayMs = 0;
  listReply = Json{{"success", false}};
  app->messenger()->hideCurrent();
  search(u8("ক"));
  ASSERT_TRUE(until([this] { return listCalls.size() == 2 && !desk->isSearching(); }));
  EXPECT_EQ(app->messenger()->currentText(), u8("\"ক\" কোনো ট্যাবেই পাওয়া যায়নি"));
}

// Only a true boolean makes a member live: 1 and "1" do not. Being live is separate from the line,
// so a live member with an empty title shows the last work instead. The time is cut to minutes,
// and "2026-12-13 21:4", one character short of a full minute, counts as no record.
TEST(StoryReviewTeam, MemberLines) {
  const struct {
    Json member;
    bool live;
    const char* line;
  } cases[] = {
      {Json{{"active", true}, {"story_title", "নদীর ওপারে"}}, true, "নদীর ওপারে রিভিউ করছেন"},
      {Json{{"active", 1}, {"story_title", "নদীর ওপারে"}, {"last_work_at", "2026-12-13 21:48:00"}}, false,
       "শেষ কাজ: ২০২৬-১২-১৩ ২১:৪৮"},
      {Json{{"active", "1"}, {"last_work_at", "2026-12-13 21:4"}}, false, "এখনো কোনো কাজের হিসাব নেই"},
      {Json{{"active", true}, {"story_title", ""}, {"last_work_at", "2026-12-13 09:05"}}, true,
       "শেষ কাজ: ২০২৬-১২-১৩ ০৯:০৫"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StoryReviewScreen::isLive(c.member), c.live);
    EXPECT_EQ(StoryReviewScreen::memberLine(c.member, u8("রিভিউ করছেন")), u8(c.line));
  }
}

// Reaches the team view as an admin and then takes away first the data and then the right to see
// it, with the view left on the team throughout. The second member has an empty name and "1" as
// active, which must give the initial "?" and no live mark.
TEST_F(StoryReviewScreenTest, TheTeamIsForDeskBossesAndARoleChangeBringsTheDeskBack) {
  signInAs("admin");
  statsReply["team"] =
      Json{{"reviewer",
            Json{{"active", 1},
                 {"total_staff", 3},
                 {"members",
                  Json::array({Json{{"name", "আরিফ হোসেন"}, {"active", true}, {"story_title", "নদীর ওপারে"}},
                               Json{{"name", ""}, {"active", "1"}, {"last_work_at", "2026-12-13 21:4"}}})}}},
           {"editor", "none"}};
  open();
  // The third segment is the team's; a valid rectangle means the switch offers it to this role.
  ASSERT_EQ(desk->switcher()->segmentRect(2).isValid(), true);
  desk->setView(StoryReviewScreen::kViewTeam);
  testsupport::settle();
  const auto rows = desk->findChildren<QWidget*>(QStringLiteral("memberRow"));
  ASSERT_EQ(rows.size(), 2);
  EXPECT_TRUE(rows[0]->property("live").toBool());
  EXPECT_FALSE(rows[1]->property("live").toBool());
  EXPECT_EQ(rows[1]->findChild<QWidget*>(QStringLiteral("avatar"))->property("initial").toString(),
            QStringLiteral("?"));
  EXPECT_EQ(rows[0]->findChild<QWidget*>(QStringLiteral("avatar"))->property("initial").toString(), u8("আ"));
  // The editor entry is text where a map is expected, and it is shown as a group without members.
  EXPECT_EQ(desk->findChild<QLabel*>(QStringLiteral("noMembers"))->text(), u8("কেউ নেই"));
  // Without a team map: the retry text only.
  statsReply.erase("team");
  desk->_load();
  ASSERT_TRUE(until([this] { return desk->findChild<QLabel*>(QStringLiteral("teamMissing")); }));
  // The role changes to reviewer while the team shows: the next build shows the desk.
  signInAs("reviewer");
  desk->_load();
  ASSERT_TRUE(until([this] { return desk->view() == StoryReviewScreen::kViewDesk; }));
  EXPECT_TRUE(desk->findChild<QWidget*>(QStringLiteral("deskView")));
}

// A tap on a segment keeps the switch and slides its fill over 240 ms to the new view (a switch
// made anew would show the fill at its end at once); a theme change keeps the view.
TEST_F(StoryReviewScreenTest, TheViewSwitchSlidesToTheTappedView) {
  signInAs("admin");
  open();
  // Guarded, so a switch deleted and rebuilt by the tap would show up as null or as another
  // address in the comparison below.
  QPointer<RvSegmented> sw = desk->switcher();
  ASSERT_TRUE(sw);
  EXPECT_EQ(sw->moveMs(), 240);
  const bool dark = ThemeNotifier::isDarkMode.value();
  // Runs on every way out, including a failed ASSERT that returns early, so the tests after this
  // one do not inherit running animations or the other theme.
  const auto restore = qScopeGuard([dark] {
    AnimDriver::setAnimationsDisabled(true);
    ThemeNotifier::isDarkMode.set(dark);
  });
  AnimDriver::setAnimationsDisabled(false);
  QTest::mouseClick(sw, Qt::LeftButton, {}, sw->segmentRect(1).center().toPoint());
  EXPECT_EQ(desk->view(), StoryReviewScreen::kViewFlow);
  ASSERT_EQ(desk->switcher(), sw.data());
  EXPECT_EQ(sw->selected(), 1);
  // Read straight after the tap: the view has already changed while the fill has not yet arrived.
  // The wait below accepts it within half a pixel of its segment.
  EXPECT_LT(sw->fillRect().left(), sw->segmentRect(1).left() - 1);
  EXPECT_TRUE(until([&] { return sw && qAbs(sw->fillRect().left() - sw->segmentRect(1).left()) < 0.5; }));
  AnimDriver::setAnimationsDisabled(true);
  ThemeNotifier::isDarkMode.set(!dark);
  testsupport::settle();
  EXPECT_EQ(desk->view(), StoryReviewScreen::kViewFlow);
  // The switch is fetched again instead of using sw, because a theme change is allowed to build a
  // new one; what must survive is the view and the selected segment.
  ASSERT_TRUE(desk->switcher());
  EXPECT_EQ(desk->switcher()->selected(), 1);
  EXPECT_EQ(desk->switcher()->moveMs(), 240);
}

// On a narrow window the desk's one-line texts end in an ellipsis within their box: the unfinished
// story's title, a member's name beside its presence pill, an end card's sub-line.
TEST_F(StoryReviewScreenTest, OneLineTextsAreCutWithAnEllipsis) {
  signInAs("admin");
  const QString longTitle = u8("নদীর ওপারে একটি পুরোনো স্কুলঘর আর রাবেয়ার না-বলা স্বপ্নের দীর্ঘ উপাখ্যান");
  statsReply["mine"] = Json{{"episode_id", 2002}, {"story_id", 110}, {"story_title", json::of(longTitle)}};
  statsReply["tiles"]["approved"] = Json{{"free", 123456789}, {"paid", 987654321}};
  statsReply["team"] = Json{
      {"reviewer",
       Json{{"members",
             Json::array({Json{{"name", json::of(longTitle)}, {"active", true}, {"story_title", "নদী"}}})}}},
      {"editor", Json::object()}};
  app->resize(420, 900);
  open();
  // An ASSERT inside this lambda leaves only the lambda, so one missing line does not stop the
  // checks of the others. The right edge is compared in the desk's coordinates, which catches a
  // line that is elided but still runs out of the window.
  const auto cut = [this](const char* name, QWidget* within) {
    SCOPED_TRACE(name);
    auto* line = within ? within->findChild<ElidedLine*>(QString::fromLatin1(name)) : nullptr;
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->isElided());
    EXPECT_TRUE(line->shownText().endsWith(QChar(0x2026)));
    EXPECT_LT(line->height(), 2 * QFontMetrics(line->font()).lineSpacing());  // one line
    const QRect box(line->mapTo(desk, QPoint()), line->size());
    EXPECT_LE(box.right(), desk->width());
  };
  cut("mineTitle", desk->findChild<QWidget*>(QStringLiteral("mineCard")));
  desk->setView(StoryReviewScreen::kViewFlow);
  testsupport::settle();
  cut("endSub", desk->findChild<QWidget*>(QStringLiteral("end_approved")));
  desk->setView(StoryReviewScreen::kViewTeam);
  testsupport::settle();
  auto* row = desk->findChild<QWidget*>(QStringLiteral("memberRow"));
  cut("memberName", row);
  QWidget* pill = row ? row->findChild<QWidget*>(QStringLiteral("presencePill")) : nullptr;
  ASSERT_TRUE(pill);
  // The name has to give way, not the pill: the pill keeps at least its preferred width beside a
  // name that is cut.
  EXPECT_GE(pill->width(), pill->sizeHint().width());
}

// Shows the flow with full figures, then without "today" and "tiles". The row for today disappears
// and the stage description falls back to its fixed words, with the running count left off.
TEST_F(StoryReviewScreenTest, TheFlowShowsTodayAndTheStages) {
  open();
  desk->setView(StoryReviewScreen::kViewFlow);
  testsupport::settle();
  EXPECT_TRUE(desk->findChild<QWidget*>(QStringLiteral("todayRow")));
  EXPECT_EQ(desk->findChild<QWidget*>(QStringLiteral("stage_editor"))
                ->findChild<QLabel*>(QStringLiteral("stageDescription"))
                ->text(),
            u8("বানান-ভাষা ঠিক করতে পাঠানো · ১টি এডিট চলছে"));
  EXPECT_EQ(desk->findChild<QWidget*>(QStringLiteral("end_approved"))
                ->findChild<QLabel*>(QStringLiteral("endSub"))
                ->text(),
            u8("৩০ ফ্রি · ১০ পেইড"));
  statsReply.erase("today");
  statsReply.erase("tiles");
  desk->_load();
  // The vanished row marks the point where the reload has been built, so the description read next
  // belongs to the new figures.
  ASSERT_TRUE(until([this] { return !desk->findChild<QWidget*>(QStringLiteral("todayRow")); }));
  EXPECT_EQ(desk->findChild<QWidget*>(QStringLiteral("stage_editor"))
                ->findChild<QLabel*>(QStringLiteral("stageDescription"))
                ->text(),
            u8("বানান-ভাষা ঠিক করতে পাঠানো"));
  // A stage card opens its list with the desk's figures.
  QTest::mouseClick(desk->findChild<QWidget*>(QStringLiteral("stage_writer"))
                        ->findChild<QWidget*>(QStringLiteral("stageCard")),
                    Qt::LeftButton, {}, QPoint(20, 20));
  ReviewListScreen* page = nullptr;
  ASSERT_TRUE(until([&] { return (page = qobject_cast<ReviewListScreen*>(app->navigator()->top())); }));
  EXPECT_EQ(page->tab(), QStringLiteral("writer"));
  // The 4 comes from the desk's writer count. The list reply carries empty counts, so the page
  // must have been given the figure when it was opened.
  EXPECT_EQ(page->shownCount(), 4);
}

// A double click on any of the desk's cards opens one page (one workspace, one review lock): the
// second press lands on the desk the first one covered.
TEST_F(StoryReviewScreenTest, ADoubleClickOnACardOpensOnePage) {
  statsReply["mine"] = Json{{"episode_id", 2002}, {"story_id", 110}, {"story_title", "পুরোনো আলমারি"}};
  const struct {
    const char* what;
    QString view;
    // A function instead of a widget, because the card exists only after the desk for that case is
    // open and its view is set.
    std::function<QWidget*(QWidget*)> find;
    bool workspace;  // a review workspace, else a review list
  } cases[] = {
      {"a tile", StoryReviewScreen::kViewDesk,
       [](QWidget* d) { return d->findChild<QWidget*>(QStringLiteral("tile_writer")); }, false},
      {"the unfinished review", StoryReviewScreen::kViewDesk,
       [](QWidget* d) { return d->findChild<QWidget*>(QStringLiteral("mineCard")); }, true},
      {"a stage card", StoryReviewScreen::kViewFlow,
       [](QWidget* d) {
         QWidget* stage = d->findChild<QWidget*>(QStringLiteral("stage_writer"));
         return stage ? stage->findChild<QWidget*>(QStringLiteral("stageCard")) : nullptr;
       },
       false},
      {"an end card", StoryReviewScreen::kViewFlow,
       [](QWidget* d) { return d->findChild<QWidget*>(QStringLiteral("end_approved")); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a bare stack with the earlier pages deleted and their replies handled,
    // so the depth and the lock count are not moved by what the last case left behind.
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::waitForReplies();
    testsupport::settleAndReap();
    open();
    desk->setView(c.view);
    testsupport::settle();
    QWidget* card = c.find(desk);
    ASSERT_TRUE(card);
    const int depth = app->navigator()->depth();
    // Counts the requests that take the lock and skips other actions sent to the same endpoint, so
    // giving a lock back cannot be mistaken for a second workspace.
    const auto acquires = [this] {
      int n = 0;
      for (const FakeRequest& r : fake.requestsTo(QStringLiteral("story_lock.php")))
        n += asText(json::at(r.jsonBody(), "action")) == QLatin1String("acquire");
      return n;
    };
    const int locks = acquires();
    testsupport::doubleClick(card);
    testsupport::settle();
    EXPECT_EQ(app->navigator()->depth(), depth + 1);
    QWidget* top = app->navigator()->top();
    if (c.workspace) {
      EXPECT_TRUE(qobject_cast<ReviewDetailScreen*>(top));
      // Waits for the first lock request and then for all replies, which gives a second workspace
      // time to ask as well; only then does the exact count mean anything.
      EXPECT_TRUE(until([&] { return acquires() > locks; }));
      EXPECT_TRUE(testsupport::waitForReplies());
      EXPECT_EQ(acquires(), locks + 1);
    } else {
      EXPECT_TRUE(qobject_cast<ReviewListScreen*>(top));
    }
  }
}

// The stats fail at once, so the load goes on to the list request, which is held for 200 ms. The
// page is closed in that gap, and the late answer must neither touch it nor keep it alive.
TEST_F(StoryReviewScreenTest, ClosingMidLoadTouchesNothing) {
  statsReply = Json{{"success", false}};
  listDelayMs = 200;
  open(false);
  ASSERT_TRUE(until([this] { return listCalls.size() == 1; }));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settleAndReap();
  // The guarded pointer is null, so the page was really deleted and not merely taken off the
  // stack.
  EXPECT_FALSE(desk);
}

}  // namespace
