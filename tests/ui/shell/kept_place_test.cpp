// The list pages driven like a person: scrolled down, then whatever reloads the page (a reload when a
// page in front closes, "আরও দেখুন", a refresh, a theme change) keeps the list where it was and plays
// no entrance again, except for items new to the page; count-ups go on from the figure shown.
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include "core/ui/scroll_list.h"
#include "screens/audience/audience_loaders.h"
#include "screens/audience/writer_sales_screen.h"
#include "screens/audience/writer_story_comments_screen.h"
#include "screens/audio_studio/audiobook_studio_screen.h"
#include "screens/studio/writer_dashboard_screen.h"
#include "screens/studio/writer_story_detail_screen.h"
#include "support/app_page_test.h"
#include "widgets/lux/lux_kit_fx.h"

namespace {

using testsupport::u8;

// Ids divisible by three are approved and the rest pending, so a dashboard of 14 mixes both: 3, 6,
// 9 and 12 are approved. The id is also written into the title, which keeps the rows apart.
Json keptDashStory(int id) {
  return Json{{"id", id},
              {"story_title", "গল্প " + std::to_string(id)},
              {"status", id % 3 == 0 ? "approved" : "pending"},
              {"story_type", "উপন্যাস"},
              {"genre", "রহস্য"},
              {"sub_genre", ""}};
}

// The stats are literals, not counted from the rows. The total of 14 is also the figure the
// count-up test expects to read as "১৪", so change the two together.
Json keptDashboard() {
  Json stories = Json::array();
  for (int i = 1; i <= 14; ++i) stories.push_back(keptDashStory(i));
  return Json{{"success", true},
              {"stats", {{"total", 14}, {"pending", 9}, {"approved", 5}, {"readers", 320}}},
              {"stories", stories}};
}

// Nine episodes with ids 301 to 309 give the story page its length; the place test needs more than
// 300 pixels to scroll. The id 31 and the title match what that test passes to the screen's
// constructor.
Json keptStoryDetails() {
  Json episodes = Json::array();
  for (int i = 1; i <= 9; ++i)
    episodes.push_back(Json{
        {"id", 300 + i}, {"sort_order", i}, {"status", "pending"}, {"edit_count", 0}, {"view_count", 0}});
  return Json{{"success", true},
              {"story",
               {{"id", 31},
                {"story_title", "কাঁচের ঘর"},
                {"story_type", "উপন্যাস"},
                {"genre", "রহস্য"},
                {"sub_genre", " "},
                {"pricing_type", "ফ্রি"},
                {"book_price", "0"}}},
              {"episodes", episodes}};
}

// Ids run from first to first + count - 1. The fixture asks for (101, 20) and then (121, 5),
// giving 101 to 120 and 121 to 125, so the second page repeats no comment of the first. The more
// flag goes out as has_more.
Json keptComments(int first, int count, bool more) {
  Json list = Json::array();
  for (int i = 0; i < count; ++i)
    list.push_back(Json{{"id", first + i},
                        {"name", "পাঠক"},
                        {"avatar", ""},
                        {"verified", false},
                        {"rating", 4},
                        {"text", "সুন্দর লেখা, পরের পর্বের অপেক্ষায় আছি।"},
                        {"created_at", "2026-12-18 09:00:00"},
                        {"replies", Json::array()}});
  return Json{{"success", true}, {"comments", list}, {"has_more", more}};
}

// The months run from February 2025 (i = 0) to January 2026 (i = 11), the month of now_bd. The
// last two rows agree with the summaries: i = 11 gives 400 + 440 = 840 with 21 copies, as in
// this_month, and i = 10 gives 800 with 20, as in last_month. The grand total of 9000 is what the
// count-up test expects as "৳৯,০০০".
Json keptSales() {
  Json months = Json::array();
  for (int i = 0; i < 12; ++i)
    months.push_back(Json{{"year", i < 11 ? 2025 : 2026},
                          {"month", i < 11 ? i + 2 : 1},
                          {"royalty", 400 + 40 * i},
                          {"copies", 10 + i}});
  Json books = Json::array();
  for (int i = 0; i < 12; ++i)
    books.push_back(Json{{"story_title", "বই " + std::to_string(i)},
                         {"book_price", 120},
                         {"copies_sold", 38},
                         {"month_copies", 4},
                         {"royalty_amount", 1824},
                         {"last_sale_bd", "2026-01-10 10:00:00"}});
  return Json{{"success", true},
              {"royalty_percent", 40},
              {"grand_total_royalty", 9000},
              {"total_copies", 213},
              {"this_month", {{"royalty", 840}, {"copies", 21}}},
              {"last_month", {{"royalty", 800}, {"copies", 20}}},
              {"paid_total", 6000},
              {"unpaid_total", 1680},
              {"months", months},
              {"stories", books},
              {"now_bd", "2026-01-10 12:00:00"}};
}

// Sixteen rows, all drafts, so the summary's draft count has to follow the loop bound.
Json keptAudiobooks() {
  Json rows = Json::array();
  for (int i = 1; i <= 16; ++i)
    rows.push_back(Json{{"id", i},
                        {"story_title", "অডিও " + std::to_string(i)},
                        {"author_name", "অনন্যা দাস"},
                        {"cover_url", ""},
                        {"kind", "book"},
                        {"chapters", 3},
                        {"seconds", 620},
                        {"sale_mode", "bundle"},
                        {"status", "draft"}});
  return Json{{"success", true}, {"audiobooks", rows}, {"summary", {{"draft", 16}}}, {"can_upload", false}};
}

// Answers the pages' requests from fixed data, so a reload brings back the same content and a
// moved list or a replayed entrance comes from the page, not from changed replies.
class KeptPlaceTest : public testsupport::AppPageTest {
 protected:
  void SetUp() override {
    AppPageTest::SetUp();
    sessionUser = SessionUser(Json{{"id", 57}, {"name", "সুমন চৌধুরী"}, {"role", "admin"}});
    // The replies are built afresh for each request but depend on the endpoint alone, except for
    // the comments, which also look at the offset in the body. An endpoint not named here gets a
    // bare success.
    fake.fallback([](const FakeRequest& r) {
      const Json body = r.jsonBody();
      if (r.endpoint == QLatin1String("get_writer_dashboard.php"))
        return testsupport::jsonReply(keptDashboard());
      if (r.endpoint == QLatin1String("get_story_details.php"))
        return testsupport::jsonReply(keptStoryDetails());
      // An offset above zero means the page is asking for more: it gets the last five comments
      // with has_more false. Otherwise the first twenty go out with has_more true.
      if (r.endpoint == QLatin1String("writer_analytics.php"))
        return asInt(json::at(body, "offset")) > 0 ? testsupport::jsonReply(keptComments(121, 5, false))
                                                   : testsupport::jsonReply(keptComments(101, 20, true));
      if (r.endpoint == QLatin1String("get_writer_sales.php")) return testsupport::jsonReply(keptSales());
      if (r.endpoint == QLatin1String("audiobook_admin.php")) return testsupport::jsonReply(keptAudiobooks());
      return FakeResponse::json(R"({"success":true})");
    });
  }
  // The session user is shared state set in SetUp, so it is cleared here to keep it from leaking
  // into later tests.
  void TearDown() override {
    AppPageTest::TearDown();
    sessionUser.reset();
  }
  // isVisibleTo asks whether the card would show if the page did, so cards hidden themselves or
  // inside a hidden parent are left out, whatever the state of the window.
  static QList<LuxRise*> rises(QWidget* page) {
    QList<LuxRise*> out;
    for (LuxRise* r : page->findChildren<LuxRise*>())
      if (r->isVisibleTo(page)) out << r;
    return out;
  }
  // Counts the visible cards that report an entrance. It also returns 0 when the page has no cards
  // at all, so a caller expecting 0 has to check separately that there are some.
  static int entered(QWidget* page) {
    int n = 0;
    for (LuxRise* r : rises(page)) n += r->entered() ? 1 : 0;
    return n;
  }
};

// Each case loads a page, scrolls it down, triggers one kind of reload and then compares the list,
// its offset and the number of entrances with what they should be.
TEST_F(KeptPlaceTest, AReloadKeepsTheListsPlaceAndPlaysNoEntranceAgain) {
  struct Case {
    const char* name;
    std::function<Page*()> make;
    std::function<ScrollList*(Page*)> list;
    std::function<bool(Page*)> ready;
    std::function<void(Page*)> reload;
    int newItems;  // items the reload brings that the page has not shown (they enter)
  };
  // These casts are unchecked: a case must use the one for the class its make function builds.
  const auto dash = [](Page* p) { return static_cast<WriterDashboardScreen*>(p); };
  const auto story = [](Page* p) { return static_cast<WriterStoryDetailScreen*>(p); };
  const auto comments = [](Page* p) { return static_cast<WriterStoryCommentsScreen*>(p); };
  const auto sales = [](Page* p) { return static_cast<WriterSalesScreen*>(p); };
  const auto studio = [](Page* p) { return static_cast<AudiobookStudioScreen*>(p); };
  // The theme cases switch to light, which is a change because the loop sets dark before building
  // each page. Their ready test holds throughout if the switch sends no request.
  const std::vector<Case> cases = {
      {"dashboard: back from a story", [] { return new WriterDashboardScreen; },
       [dash](Page* p) { return dash(p)->list(); }, [dash](Page* p) { return !dash(p)->model().loading; },
       [dash](Page* p) { dash(p)->_loadData(); }, 0},
      {"dashboard: a theme change", [] { return new WriterDashboardScreen; },
       [dash](Page* p) { return dash(p)->list(); }, [dash](Page* p) { return !dash(p)->model().loading; },
       [](Page*) { ThemeNotifier::isDarkMode.set(false); }, 0},
      {"story page: a save reloads it", [] { return new WriterStoryDetailScreen(31, u8("কাঁচের ঘর")); },
       [](Page* p) { return p->findChild<ScrollList*>(); },
       [story](Page* p) { return !story(p)->isLoading(); }, [story](Page* p) { story(p)->_loadEpisodes(); },
       0},
      {"comments: আরও দেখুন",
       [] { return new WriterStoryCommentsScreen(12, u8("নদীর ওপারে আলো"), false, QString()); },
       [comments](Page* p) { return comments(p)->list(); },
       // Ready once the next page is in too: the tap asks for it on the next turn of the loop.
       [comments](Page* p) { return !comments(p)->state()->loading && !comments(p)->state()->loadingMore; },
       [](Page* p) {
         // ASSERT_TRUE returns from this lambda alone, not from the test, so on a missing button
         // the click is skipped and the loop's own checks still run.
         QWidget* more = p->findChild<QWidget*>(QStringLiteral("moreButton"));
         ASSERT_TRUE(more);
         QTest::mouseClick(more, Qt::LeftButton, {}, more->rect().center());
       },
       5},
      {"comments: a theme change",
       [] { return new WriterStoryCommentsScreen(12, u8("নদীর ওপারে আলো"), false, QString()); },
       [comments](Page* p) { return comments(p)->list(); },
       [comments](Page* p) { return !comments(p)->state()->loading; },
       [](Page*) { ThemeNotifier::isDarkMode.set(false); }, 0},
      {"sales: a refresh", [] { return new WriterSalesScreen; },
       [sales](Page* p) { return sales(p)->list(); }, [sales](Page* p) { return !sales(p)->isLoading(); },
       [sales](Page* p) { sales(p)->list()->refresh(); }, 0},
      {"sales: a theme change", [] { return new WriterSalesScreen; },
       [sales](Page* p) { return sales(p)->list(); }, [sales](Page* p) { return !sales(p)->isLoading(); },
       [](Page*) { ThemeNotifier::isDarkMode.set(false); }, 0},
      {"audiobook studio: back from an edit page", [] { return new AudiobookStudioScreen; },
       [studio](Page* p) { return studio(p)->list(); }, [studio](Page* p) { return !studio(p)->isLoading(); },
       [studio](Page* p) { studio(p)->_load(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ThemeNotifier::isDarkMode.set(true);
    Page* page = showInApp(c.make(), 760, 700);
    // Events run while waiting could delete the page; the guard makes the condition false then,
    // instead of calling ready on a dangling pointer.
    QPointer<Page> alive(page);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return alive && c.ready(page); }));
    ASSERT_TRUE(testsupport::waitForReplies());
    testsupport::settleAndReap();
    ScrollList* list = c.list(page);
    ASSERT_TRUE(list);
    // Content height less viewport height is the furthest the list can scroll, capped at 900.
    // Content of 1500 in a viewport of 700 gives 800; content of 2400 gives 900. Requiring more
    // than 300 makes a jump back to the top plain to see.
    const int at = std::min(list->contentHeight() - list->viewport()->height(), 900);
    ASSERT_GT(at, 300);
    list->setOffset(at);
    testsupport::settle();

    c.reload(page);
    // Replies are awaited before ready is polled, because ready may still be true from before the
    // reload.
    ASSERT_TRUE(testsupport::waitForReplies());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return alive && c.ready(page); }));
    testsupport::settleAndReap();

    ASSERT_EQ(c.list(page), list);  // the same list, refilled
    EXPECT_EQ(list->offset(), at);
    EXPECT_EQ(entered(page), c.newItems);
    // Cards that rise are there to be checked (the studio's cards have no entrance).
    if (!std::string(c.name).starts_with("audiobook")) {
      // Without this, a page that lost its cards would pass the check for zero entrances.
      EXPECT_GT(rises(page).size(), 3);
    }
    // The page is replaced and reaped before the next case, so its cards and pending work do not
    // carry over.
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
  }
}

// The dashboard's figures and the sales page's total, reloaded with the same data, change nothing on
// screen: no count from ০ again.
TEST_F(KeptPlaceTest, AReloadWithTheSameFiguresDoesNotCountUpAgain) {
  struct Case {
    const char* name;
    std::function<Page*()> make;
    std::function<bool(Page*)> ready;
    std::function<void(Page*)> reload;
    const char* figure;  // object name of the count-up
    const char* shown;
  };
  // The shown texts come from the fixed replies: 14 is the dashboard's total and 9000 the sales
  // page's grand total, in Bengali digits.
  const std::vector<Case> cases = {
      {"dashboard figures", [] { return new WriterDashboardScreen; },
       [](Page* p) { return !static_cast<WriterDashboardScreen*>(p)->model().loading; },
       [](Page* p) { static_cast<WriterDashboardScreen*>(p)->_loadData(); }, "figureNumber", "১৪"},
      {"sales total", [] { return new WriterSalesScreen; },
       [](Page* p) { return !static_cast<WriterSalesScreen*>(p)->isLoading(); },
       [](Page* p) { static_cast<WriterSalesScreen*>(p)->list()->refresh(); }, "heroTotal", "৳৯,০০০"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Page* page = showInApp(c.make(), 760, 900);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return c.ready(page); }));
    ASSERT_TRUE(testsupport::waitForReplies());
    // The first count has to be finished before motion is turned on, or the reload would find it
    // still running.
    testsupport::settleAndReap();
    // Motion on from here: a count-up made anew would start at ০ and stay there on virtual time.
    AnimDriver::setAnimationsDisabled(false);
    c.reload(page);
    ASSERT_TRUE(testsupport::waitForReplies());
    testsupport::settleAndReap();
    // Looked up after the reload, so if the page built a new count-up in place of the old one, the
    // new one is checked.
    auto* count = page->findChild<LuxCountUp*>(QString::fromLatin1(c.figure));
    ASSERT_TRUE(count);
    EXPECT_FALSE(count->isCounting());
    EXPECT_EQ(count->text(), u8(c.shown));
    // Motion goes off again before the page is replaced, so the next case's first load settles at
    // once.
    AnimDriver::setAnimationsDisabled(true);
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
  }
}

}  // namespace
