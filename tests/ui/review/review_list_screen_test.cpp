// The page of one review tab driven against the fake service: the loose integer reader, the search
// that settles after 450 ms (and clears at once), the stat strip per tab, the live count, the quiet
// reload after a deletion, the revision timer entry for desk bosses only, and closing mid-load.
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/navigator.h"
#include "fake_service/fake_service.h"
#include "screens/review/review_detail_screen.h"
#include "screens/review/review_list_screen.h"
#include "screens/review/review_tab_list.h"
#include "screens/review/revision_timer_screen.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/review/rv_widgets.h"
#include "support/app_page_test.h"

namespace {

using testsupport::u8;

// Some figures are numbers and some are texts ("3" for the editor count, "2" for editor_back), so
// strips built from this data also exercise the loose integer reading. The tests depend on the
// exact values: cm 2 is the starting count in the moved-row test, and editor_back 2 is the figure
// that later drops to 0.
Json deskData() {
  return Json{
      {"counts",
       Json{{"reviewer", 5}, {"editor", "3"}, {"cm", 2}, {"writer", 0}, {"approved", 40}, {"rejected", 4}}},
      {"tiles", Json{{"reviewer", Json{{"in_review", 1}, {"editor_back", "2"}}},
                     {"editor", Json{{"editing_now", 1}, {"done_today", 2}}},
                     {"cm", Json{{"single_sale", 1}, {"price_pending", 1}}},
                     {"writer", Json{{"urgent", 1}, {"paused", 0}}},
                     {"approved", Json{{"free", 30}, {"paid", 10}}},
                     {"rejected", Json{{"this_month", 3}}}}}};
}

// The fake service reads reply and delayMs when a request arrives, so a test changes them before
// calling open(). The searches list grows by one per list request and doubles as the request
// counter.
class ReviewListScreenTest : public testsupport::AppPageTest {
 protected:
  void SetUp() override {
    AppPageTest::SetUp();
    ThemeNotifier::isDarkMode.set(false);
    sessionToken = QStringLiteral("tok-a");
    signInAs("admin");
    // Requests to other endpoints get a bare success and are not recorded, which keeps
    // searches.size() a count of list loads alone. The strip test registers its own replies for
    // the desk figures.
    fake.fallback([this](const FakeRequest& r) {
      if (r.endpoint != QLatin1String("get_review_list.php"))
        return FakeResponse::json(R"({"success":true})");
      // Recorded when the request arrives, before the delayed reply is delivered. A test can
      // therefore see a load that has started but not finished.
      searches << asText(json::at(r.jsonBody(), "search"));
      FakeResponse f = FakeResponse::json(json::dump(reply));
      f.delayMs = delayMs;
      return f;
    });
    app = std::make_unique<VellumoApp>();
    app->resize(760, 900);
    app->show();
    // A blank page sits at the bottom of the stack, so the tested screen is opened on top of
    // something.
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  }
  // The order matters: the screens are replaced first, then outstanding replies are drained, and
  // only then does the base class tear down. The fallback handler captures this fixture and writes
  // to its members, so requests must not outlive it.
  void TearDown() override {
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::waitForReplies();
    AppPageTest::TearDown();
  }
  static void signInAs(const char* role) {
    sessionUser = SessionUser(Json{{"id", 9}, {"name", "দিলরুবা ইসলাম"}, {"role", role}});
  }
  // Opens a new screen on top of the stack and, unless wait is false, pumps until its first load
  // has ended. The searches list is not cleared between calls, so a test that opens several
  // screens compares against an earlier size instead of a fixed number.
  ReviewListScreen* open(const QString& tab, const QString& search = {}, bool wait = true) {
    screen = new ReviewListScreen(tab, search, deskData());
    app->navigator()->open(screen, Navigator::Transition::None);
    if (wait) {
      EXPECT_TRUE(
          until([this] { return screen && searches.size() >= 1 && !screen->tabList()->isLoading(); }));
    }
    testsupport::settle();
    return screen;
  }
  bool until(const std::function<bool()>& done) { return testsupport::pumpUntil(done); }
  // Types into whatever the field already holds, so successive calls build up one text: "রহ"
  // followed by "স্য" leaves "রহস্য".
  void type(const QString& text) {
    QLineEdit* f = screen->searchField()->field();
    f->setFocus();
    testsupport::typeText(f, text);
  }
  // findChildren also returns hidden labels, so each one is checked for visibility relative to the
  // screen. An empty list means no strip is showing, whether its labels are hidden or absent.
  QStringList stripLabels() const {
    QStringList out;
    for (QLabel* l : screen->findChildren<QLabel*>(QStringLiteral("statLabel")))
      if (l->isVisibleTo(screen)) out << l->text();
    return out;
  }

  testsupport::Isolation iso;
  // Becomes null when the screen is destroyed, which is how the last test detects that the closed
  // page is really gone.
  QPointer<ReviewListScreen> screen;
  // The default count of 7 differs on purpose from the desk's 5 for the same tab, so a label
  // showing 7 can only have taken it from the list's reply.
  Json reply{
      {"success", true}, {"episodes", Json::array()}, {"has_more", false}, {"counts", Json{{"reviewer", 7}}}};
  int delayMs = 0;
  QStringList searches;
};

TEST(ReviewListNi, ReadsLooseValuesAsIntegers) {
  // A number is truncated; a text counts only when it is a whole number.
  const std::pair<Json, qint64> cases[] = {{7.9, 7},   {"12", 12},   {"12a", 0}, {Json(), 0}, {true, 0},
                                           {-3.7, -3}, {12, 12},     {"7.9", 0}, {"12.5", 0}, {"০৭", 0},
                                           {"", 0},    {" 12 ", 12}, {"-4", -4}};
  for (const auto& [v, n] : cases) EXPECT_EQ(asCount(v), n) << json::dump(v).toStdString();
  // A missing key reads as 0, just like a null value.
  EXPECT_EQ(asCount(json::at(Json::object(), "absent")), 0);
}

TEST(ReviewListStrip, ItemsPerTab) {
  const RvColors c(true);
  const Json desk = deskData();
  // Flattens each item to "label=value" so that one comparison covers order, wording and figure.
  // The count passed is 5 for each tab.
  const auto labels = [&](const char* tab, const QString& search, const Json& data) {
    QStringList out;
    for (const RvStatItem& i : ReviewListScreen::statItems(c, QString::fromLatin1(tab), search, data, 5))
      out << i.label + QStringLiteral("=") + i.value;
    return out;
  };
  // editor_back is the text "2" in the desk data and still comes out as 2.
  EXPECT_EQ(labels("reviewer", {}, desk),
            (QStringList{u8("মোট=5"), u8("রিভিউ চলছে=1"), u8("এডিট শেষে ফেরত=2")}));
  // The first figure is the count passed in, 5, and not the "3" that the desk data holds for the
  // editor.
  EXPECT_EQ(labels("editor", {}, desk),
            (QStringList{u8("এডিটের অপেক্ষায়=5"), u8("এখন এডিট চলছে=1"), u8("আজ শেষ=2")}));
  EXPECT_EQ(labels("cm", {}, desk), (QStringList{u8("মোট=5"), u8("একক বিক্রি=1"), u8("দাম বাকি=1")}));
  EXPECT_EQ(labels("writer", {}, desk),
            (QStringList{u8("লেখকের কাছে=5"), u8("মোছার ≤৩ দিন বাকি=1"), u8("সময় থামানো=0")}));
  EXPECT_EQ(labels("rejected", {}, desk), (QStringList{u8("মোট বাতিল=5"), u8("এই মাসে=3")}));
  // The approved tab gets no items even though the desk data has tiles for it.
  EXPECT_TRUE(labels("approved", {}, desk).isEmpty());
  EXPECT_TRUE(labels("reviewer", u8("নদী"), desk).isEmpty());
  // The next two cases cover unusable desk data: no tiles at all, then a tile entry that is a
  // number instead of an object. Both give an empty strip, not a row of zeros.
  EXPECT_TRUE(labels("reviewer", {}, Json{{"counts", desk["counts"]}}).isEmpty());
  EXPECT_TRUE(labels("reviewer", {}, Json{{"tiles", Json{{"reviewer", 3}}}}).isEmpty());
  // The colours: the writer tab's figures in their hues (dark look: the hue itself).
  const auto items = ReviewListScreen::statItems(c, QStringLiteral("writer"), {}, desk, 5);
  EXPECT_EQ(items[1].colour, rvTabInk(rvhue::rose));
  EXPECT_EQ(ReviewListScreen::statItems(c, QStringLiteral("rejected"), {}, desk, 5)[1].colour, c.text());
}

TEST_F(ReviewListScreenTest, TheHeaderCountsAndTheStripFollowsTheSearch) {
  open(QStringLiteral("reviewer"));
  EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("headerTitle"))->text(), u8("রিভিউয়ের অপেক্ষায়"));
  EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("headerSubtitle"))->text(), u8("গল্প পর্যালোচনা"));
  // The list reported 7: the live count replaces the desk's 5.
  EXPECT_EQ(screen->countLabel()->text(), u8("🔍  ৭টি"));
  EXPECT_EQ(stripLabels(), (QStringList{u8("মোট"), u8("রিভিউ চলছে"), u8("এডিট শেষে ফেরত")}));
  type(u8("নদী"));
  // Waits for the second request and for its load to end, because the strip is checked against the
  // settled search.
  ASSERT_TRUE(until([this] { return searches.size() == 2 && !screen->tabList()->isLoading(); }));
  testsupport::settle();
  EXPECT_TRUE(stripLabels().isEmpty());
  QTest::mouseClick(screen->searchField()->clearButton(), Qt::LeftButton);
  ASSERT_TRUE(until([this] { return searches.size() == 3 && !screen->tabList()->isLoading(); }));
  testsupport::settle();
  EXPECT_EQ(stripLabels().size(), 3);
}

TEST_F(ReviewListScreenTest, TheSearchSettlesAfterAPause) {
  open(QStringLiteral("cm"));
  ASSERT_EQ(searches.size(), 1);
  type(u8("রহ"));
  Clock::advance(300);
  type(u8("স্য"));
  // By now 749 ms have passed since the first typing but only 449 ms since the last, so this fails
  // if later typing does not restart the pause. One more millisecond completes the 450.
  Clock::advance(449);
  testsupport::settle();
  EXPECT_EQ(screen->settledSearch(), QString());
  Clock::advance(1);
  testsupport::settle();
  EXPECT_EQ(screen->settledSearch(), u8("রহস্য"));
  ASSERT_TRUE(until([this] { return searches.size() == 2; }));
  EXPECT_EQ(searches.last(), u8("রহস্য"));
  // Blanks around the same text change nothing.
  type(QStringLiteral("  "));
  Clock::advance(500);
  // Pumps events for a while so that an unwanted extra request would have time to show up in the
  // count.
  testsupport::processFor(30);
  EXPECT_EQ(searches.size(), 2);
  // Typed and cleared within the pause: the clear applies at once, the typing never settles.
  type(u8("x"));
  QTest::mouseClick(screen->searchField()->clearButton(), Qt::LeftButton);
  EXPECT_EQ(screen->settledSearch(), QString());
  // Goes well past the 450 ms pause. If the clear had left the typed "x" pending, it would settle
  // here and add a fourth request.
  Clock::advance(1000);
  ASSERT_TRUE(until([this] { return searches.size() == 3; }));
  testsupport::processFor(30);
  EXPECT_EQ(searches.size(), 3);
  EXPECT_EQ(searches.last(), QString());
}

// The server reports 0 while still listing two rows, so taking one row away would give -1 without
// a lower limit.
TEST_F(ReviewListScreenTest, TheLiveCountNeverGoesBelowZeroAndADeletionReloads) {
  reply["counts"] = Json{{"writer", 0}};
  reply["episodes"] =
      Json::array({Json{{"episode_id", 5}, {"story_id", 9}, {"episode_status", "needs_revision"}},
                   Json{{"episode_id", 6}, {"story_id", 8}, {"episode_status", "needs_revision"}}});
  open(QStringLiteral("writer"));
  EXPECT_EQ(screen->liveCount(), 0);
  ReviewTabList* list = screen->tabList();
  list->_applyReturn(list->rows()[0], Json{{"episode_id", 5}, {"episode_status", "pending"}});
  EXPECT_EQ(screen->liveCount(), 0);
  EXPECT_EQ(screen->countLabel()->text(), u8("✍️  ০টি"));
  // A row that merely moves on is handled without reloading the list; the deletion below raises
  // this number and sends a second request.
  EXPECT_EQ(screen->refreshNumber(), 0);
  // Episode 5 has left the list, so the first row is now episode 6 of story 8, the story reported
  // as deleted.
  list->_applyReturn(list->rows()[0], Json{{"deleted_story_id", 8}});
  EXPECT_EQ(screen->refreshNumber(), 1);
  ASSERT_TRUE(until([this] { return searches.size() == 2; }));
}

TEST_F(ReviewListScreenTest, TheMovedRowLowersTheDesksCountBeforeAnyReport) {
  reply = Json{{"success", false}};
  open(QStringLiteral("cm"));
  // The failed reply carries no count, so the live count stays unset and the label falls back to
  // the desk's 2. The move below then starts from that figure: 2 - 1 = 1.
  EXPECT_FALSE(screen->liveCount());
  EXPECT_EQ(screen->countLabel()->text(), u8("★  ২টি"));
  screen->tabList()->_applyReturn(Json{{"story_id", 1}},
                                  Json{{"episode_id", 77}, {"episode_status", "approved"}});
  EXPECT_EQ(screen->liveCount(), 1);
  EXPECT_EQ(screen->countLabel()->text(), u8("★  ১টি"));
}

// The strip's figures beside the count are the desk's: a row that leaves the list, or a deleted
// story, asks the desk again, so "এডিট শেষে ফেরত" no longer counts the row that went on.
TEST_F(ReviewListScreenTest, TheStripFollowsTheDeskWhenARowLeaves) {
  reply["counts"] = Json{{"reviewer", 2}};
  reply["episodes"] = Json::array({Json{{"episode_id", 5}, {"story_id", 9}, {"editor_done", 1}},
                                   Json{{"episode_id", 6}, {"story_id", 8}}});
  // The replies are used in order: the first request gets fresh tiles with editor_back at 0, the
  // second gets a failure.
  fake.on(
      QStringLiteral("review_desk_stats.php"),
      QList<FakeResponse>{
          FakeResponse::json(json::dump(Json{
              {"success", true}, {"tiles", Json{{"reviewer", Json{{"in_review", 1}, {"editor_back", 0}}}}}})),
          FakeResponse::json(R"({"success":false,"message":"সংযোগ নেই"})")});
  open(QStringLiteral("reviewer"));
  const auto values = [this] {
    QStringList out;
    for (QLabel* l : screen->findChildren<QLabel*>(QStringLiteral("statValue")))
      if (l->isVisibleTo(screen)) out << l->text();
    return out;
  };
  // The first figure is the list's live count; the other two come from the desk data the screen
  // was opened with.
  EXPECT_EQ(values(), (QStringList{u8("২"), u8("১"), u8("২")}));
  ReviewTabList* list = screen->tabList();
  list->_applyReturn(list->rows()[0], Json{{"episode_id", 5}, {"workflow_stage", "cm"}});
  // The total falls from 2 to 1 through the moved row, while editor_back goes from 2 to 0 only
  // once the desk's answer arrives, hence the wait.
  ASSERT_TRUE(until([&] { return values() == QStringList{u8("১"), u8("১"), u8("০")}; }));
  EXPECT_EQ(fake.count(QStringLiteral("review_desk_stats.php")), 1);
  // A failed ask keeps the figures shown.
  list->_applyReturn(list->rows()[0], Json{{"episode_id", 6}, {"workflow_stage", "cm"}});
  ASSERT_TRUE(until([&] { return fake.count(QStringLiteral("review_desk_stats.php")) == 2; }));
  // The count above only proves that the request was made. The failed reply must be delivered
  // before the figures are compared, or the check would pass too early.
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_EQ(values(), (QStringList{u8("০"), u8("১"), u8("০")}));
}

TEST_F(ReviewListScreenTest, OnlyDeskBossesSeeTheRevisionTimerOnTheWriterTab) {
  const struct {
    const char* role;
    const char* tab;
    bool card;
  } cases[] = {{"admin", "writer", true},
               {"sub_admin", "writer", true},
               {"reviewer", "writer", false},
               {"content_manager", "writer", false},
               {"admin", "reviewer", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.role) + " " + c.tab);
    // The role is set before the screen is built, since the card's presence is checked on a
    // freshly opened page for each case.
    signInAs(c.role);
    open(QString::fromLatin1(c.tab));
    EXPECT_EQ(screen->timerCard() != nullptr, c.card);
  }
  signInAs("admin");
  open(QStringLiteral("writer"));
  EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("headerSubtitle"))->text(),
            u8("সংশোধনের জন্য ১৪ দিন সময় পান"));
  // Earlier opens in this test have already added requests, so the reload is measured from here.
  const int before = int(searches.size());
  QTest::mouseClick(screen->timerCard(), Qt::LeftButton, {}, QPoint(20, 20));
  ASSERT_TRUE(until([this] { return dynamic_cast<RevisionTimerScreen*>(app->navigator()->top()); }));
  app->navigator()->pop();
  // Coming back from the timer page reloads the list once, even though nothing was changed there.
  ASSERT_TRUE(until([&] { return int(searches.size()) == before + 1; }));
  EXPECT_EQ(screen->refreshNumber(), 1);
}

TEST_F(ReviewListScreenTest, ADoubleClickOnTheTimerCardOpensOneConsole) {
  signInAs("admin");
  open(QStringLiteral("writer"));
  ASSERT_TRUE(screen->timerCard());
  const int depth = app->navigator()->depth();
  // The second press must not push another page: the depth may grow by one only.
  testsupport::doubleClick(screen->timerCard());
  testsupport::settle();
  EXPECT_EQ(app->navigator()->depth(), depth + 1);
  EXPECT_TRUE(dynamic_cast<RevisionTimerScreen*>(app->navigator()->top()));
}

TEST_F(ReviewListScreenTest, TheApprovedTabShowsTheLiveTagAndNoStrip) {
  open(QStringLiteral("approved"));
  EXPECT_TRUE(screen->findChild<RvTagPill*>(QStringLiteral("liveTag")));
  // The desk data does hold a count of 40 for this tab, but the live tag is shown and no count
  // label exists.
  EXPECT_FALSE(screen->countLabel());
  EXPECT_TRUE(stripLabels().isEmpty());
}

TEST_F(ReviewListScreenTest, AnInitialSearchIsInTheFieldAndTheFirstLoad) {
  open(QStringLiteral("approved"), u8("চিঠি"));
  EXPECT_EQ(screen->searchField()->field()->text(), u8("চিঠি"));
  // The very first request already carries the text, so no unfiltered load goes out before it.
  EXPECT_EQ(searches.first(), u8("চিঠি"));
}

TEST_F(ReviewListScreenTest, ClosingMidLoadTouchesNothing) {
  delayMs = 200;
  open(QStringLiteral("reviewer"), {}, false);
  // The request has arrived but its reply is held back for 200 ms, so the page is replaced while
  // the load is still running.
  ASSERT_TRUE(until([this] { return searches.size() == 1; }));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  // Lets the late reply arrive after the page has been closed, which is the moment this test is
  // about.
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settleAndReap();
  EXPECT_FALSE(screen);
}

}  // namespace
