// The home tab driven like a reader against the fake service: the eight loaders at start, the
// retry rule on virtual time, genre matching, pills, section thresholds, the live bar, greetings,
// search with its pause and its newest-reply rule, continue-reading cards, closing mid-request;
// then the whole page from the sample service for a guest and a reader, rendered and looked at.
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QApplication>
#include <QBuffer>
#include <QTest>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/busy_arc.h"
#include "core/ui/messenger.h"
#include "core/ui/motion.h"
#include "core/ui/navigator.h"
#include "core/ui/net_image.h"
#include "core/ui/overlay.h"
#include "platform/platform.h"
#include "platform/url_launcher.h"
#include "core/ui/paint.h"
#include "core/ui/scroll_list.h"
#include "fake_service/fake_service.h"
#include "widgets/people/authors_section.h"
#include "screens/home/hero_carousel.h"
#include "screens/home/home_cards.h"
#include "screens/home/home_lux_header.h"
#include "screens/home/home_screen.h"
#include "screens/reader/episode_reader_screen.h"
#include "screens/shell/main_navigation_screen.h"
#include "services/net_client.h"
#include "services/session.h"
#include "services/taxonomy_api.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/lux/lux_kit_fx.h"
#include "support/app_page_test.h"

namespace {

// Builds the smallest story record the page accepts in these tests, with a title numbered by its
// id. Keys in extra replace the defaults or add to them, so homeStory(2, {{"genre", "ছড়া"}})
// changes the genre and keeps the author and the price.
Json homeStory(int id, Json extra = Json::object()) {
  Json s = {{"id", id},
            {"story_title", QStringLiteral("সোনালি দিনের গল্প %1").arg(id).toStdString()},
            {"author_name", "রাফিয়া খান"},
            {"pricing_type", "ফ্রি"},
            {"genre", "রহস্য"}};
  for (auto& [k, v] : extra.items()) s[k] = v;
  return s;
}

// Answers a successful story feed whose ids run from first upward: storiesBody(3, 50) holds 50, 51
// and 52. With n at 0 the reply is still a success with an empty list, which the page must tell
// apart from kFail.
QByteArray storiesBody(int n, int first = 1) {
  Json list = Json::array();
  for (int i = 0; i < n; ++i) list.push_back(homeStory(first + i));
  return QByteArray::fromStdString(Json({{"success", true}, {"stories", list}}).dump());
}

// A well-formed reply that reports a failure. It doubles as the answer for endpoints that a test
// has not set up.
const QByteArray kFail = R"({"success":false,"message":"x"})";

// Fixture for a home page on the fake service. Tests steer the service through answers and delays,
// both keyed by endpoint name, and may change them between requests; open() then builds an app
// with home as its page.
class HomeScreenTest : public testsupport::AppPageTest {
 protected:
  // Leaves a guest session, an unset category cache and a default answer per loader. A member test
  // sets the token and the user itself before it calls open().
  void SetUp() override {
    AppPageTest::SetUp();
    sessionToken.reset();
    sessionUser.reset();
    TaxonomyApi::resetForTests();
    // The three feeds get separate id ranges, 1 to 4, 50 to 52 and 80 to 81, and different
    // lengths, so a size check also shows which feed filled which list.
    answers[QStringLiteral("get_approved_stories.php")] = storiesBody(4);
    answers[QStringLiteral("get_top_stories.php")] = storiesBody(3, 50);
    answers[QStringLiteral("get_new_stories_this_week.php")] = storiesBody(2, 80);
    // Two zero figures keep the live bar hidden, so tests that are not about it get a page without
    // one.
    answers[QStringLiteral("live_readers.php")] = R"({"success":true,"now":0,"today":0,"faces":[]})";
    answers[QStringLiteral("get_daily_quote.php")] = R"({"success":true,"paused":false,"quote":null})";
    answers[QStringLiteral("get_categories.php")] = kFail;
    // The maps are read when a request is handled, not when this is installed. A change therefore
    // reaches the next request, while a reply already being held back keeps the body it was given.
    fake.fallback([this](const FakeRequest& r) {
      FakeResponse resp = FakeResponse::json(answers.value(r.endpoint, kFail));
      resp.delayMs = delays.value(r.endpoint, 0);
      return resp;
    });
  }
  // The category cache is static and outlives the fixture, so it is cleared here as well; a list
  // planted by one test must not choose the pills of the next.
  void TearDown() override {
    AppPageTest::TearDown();
    TaxonomyApi::resetForTests();
  }
  // Shows home as the navigator's page without a transition and lets pending events run, without
  // waiting for replies. make_unique builds the new app before the assignment destroys the old
  // one, so a test that opens twice resets app first to avoid having two at once.
  HomeScreen* open(int width = 520, int height = 900) {
    app = std::make_unique<VellumoApp>();
    app->resize(width, height);
    app->show();
    page = new HomeScreen;
    app->navigator()->replaceAll(page, Navigator::Transition::None);
    testsupport::settle();
    return page;
  }
  // Waits (real time, virtual time still) for the loaders to settle.
  bool loaded() {
    // Covers the three story feeds. The quote, the live figures and the continue-reading list have
    // their own state, and tests that depend on them wait for those separately. A page that has
    // gone counts as not loaded and ends in a timeout.
    return testsupport::waitRealTime(
        [this]() { return page && !page->isLoading() && !page->topLoading() && !page->newLoading(); }, 5'000);
  }
  QString sectionAction(const char* name) const {
    auto* h = page->findChild<LuxSectionHeader*>(QString::fromLatin1(name));
    return h ? h->actionText() : QStringLiteral("<none>");
  }

  testsupport::Isolation iso;
  // Reply body by endpoint; an endpoint without an entry answers kFail.
  QHash<QString, QByteArray> answers;
  // Real milliseconds a reply is held back, by endpoint; no entry means at once. Moving the
  // virtual clock does not shorten them.
  QHash<QString, int> delays;
  // Becomes null when the page is destroyed, which lets waiting conditions and the closing test
  // ask whether it still exists.
  QPointer<HomeScreen> page;
};

// The 250 ms delays hold the answers back long enough to read the loading flags while the requests
// are still out.
TEST_F(HomeScreenTest, StartSendsTheLoadersTogetherAndAGuestNoMemberRequests) {
  for (const char* e : {"get_approved_stories.php", "get_top_stories.php", "get_new_stories_this_week.php",
                        "get_daily_quote.php", "live_readers.php"})
    delays[QString::fromLatin1(e)] = 250;
  open();
  // Every flag up at once; a guest's continue-reading section is gone at once.
  EXPECT_TRUE(page->isLoading());
  EXPECT_TRUE(page->topLoading());
  EXPECT_TRUE(page->newLoading());
  EXPECT_TRUE(page->quoteLoading());
  EXPECT_FALSE(page->continueLoading());
  EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("continueSection")), nullptr);
  EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("heroSkeleton")));
  // All of them arrive at the service before the first (slow) answer.
  ASSERT_TRUE(testsupport::waitRealTime(
      [this]() {
        // The count must be exactly one per endpoint, so a loader that sends its request twice
        // fails here just as one that sends none.
        for (const char* e :
             {"get_approved_stories.php", "get_top_stories.php", "get_new_stories_this_week.php",
              "get_daily_quote.php", "live_readers.php", "get_categories.php"})
          if (fake.count(QString::fromLatin1(e)) != 1) return false;
        return true;
      },
      3'000));
  EXPECT_TRUE(page->isLoading());
  // Checked after the guest loaders have reached the service, so a member request sent along with
  // them would have had its chance to show up.
  EXPECT_EQ(fake.count(QStringLiteral("get_continue_reading.php")), 0);
  EXPECT_EQ(fake.count(QStringLiteral("get_profile_summary.php")), 0);
  ASSERT_TRUE(loaded());
  EXPECT_EQ(page->stories().size(), 4u);
  EXPECT_EQ(page->topStories().size(), 3u);
  EXPECT_TRUE(page->hero());
  // Three is the size of the top list; the approved list answered four.
  EXPECT_EQ(page->hero()->count(), 3);
  EXPECT_EQ(page->appVersion(), QStringLiteral("2.0.0 (build 17)"));
  EXPECT_TRUE(page->liveTimer()->isActive());
  // The live poll test below moves the clock by this same interval.
  EXPECT_EQ(page->liveTimer()->interval(), 20'000);
  // A guest: logo, "ভেলুমান", the login button and the bag; no bell.
  EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("guestLogo")));
  EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("loginButton")));
  EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("bagButton")));
  EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("bellButton")), nullptr);
}

// Retry k waits k times 4 seconds, so the steps are 4, 8, 12, 16 and 20 seconds. With the opening
// request that makes six requests before the page gives up.
TEST_F(HomeScreenTest, FailedApprovedStoriesRetryAtGrowingStepsWithFullRefreshesThenStop) {
  answers[QStringLiteral("get_approved_stories.php")] = kFail;
  open();
  ASSERT_TRUE(loaded());
  // Waits for an exact number of requests and for the reply to be applied. The loading flag
  // matters: the next retry is set up by the failed reply, not by the request reaching the
  // service.
  const auto waitFor = [this](int approved) {
    return testsupport::waitRealTime(
        [this, approved]() {
          return fake.count(QStringLiteral("get_approved_stories.php")) == approved && !page->isLoading();
        },
        5'000);
  };
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    // The first failure has already raised the count to 1 before any retry has run; in round k the
    // count names the retry that is now pending.
    EXPECT_EQ(page->retryCount(), k);
    ASSERT_TRUE(page->retryPending());
    // The total so far, so the check at the end of the round sees exactly one more top request for
    // this retry.
    const int tops = fake.count(QStringLiteral("get_top_stories.php"));
    // Stops 10 ms short of the step: for k = 3 that is 11,990 of 12,000 ms. The count is then
    // still 3, the opening request and two retries, and the last 10 ms bring the fourth.
    Clock::advance(k * 4'000 - 10);
    testsupport::settle();
    EXPECT_EQ(fake.count(QStringLiteral("get_approved_stories.php")), k);  // not yet
    Clock::advance(10);
    ASSERT_TRUE(waitFor(k + 1));
    // Each retry reloads every feed.
    ASSERT_TRUE(testsupport::waitRealTime(
        [this, tops]() { return fake.count(QStringLiteral("get_top_stories.php")) == tops + 1; }, 3'000));
  }
  // The fifth retry has failed too. The count stays at its limit and nothing is scheduled any
  // more.
  EXPECT_EQ(page->retryCount(), 5);
  EXPECT_FALSE(page->retryPending());
  // Longer than the last step of 20 seconds and than the 24 seconds a sixth step would take by the
  // same rule, so a further retry would show in the count.
  Clock::advance(60'000);
  testsupport::settle();
  EXPECT_EQ(fake.count(QStringLiteral("get_approved_stories.php")), 6);
  // The genre sections show the error row; "আবার চেষ্টা" resets the count and refreshes.
  auto* retry = page->findChild<QPushButton*>(QStringLiteral("retryButton"));
  ASSERT_TRUE(retry);
  // Set before the click, because the refresh asks the service at once.
  answers[QStringLiteral("get_approved_stories.php")] = storiesBody(0);
  QTest::mouseClick(retry, Qt::LeftButton);
  ASSERT_TRUE(waitFor(7));
  testsupport::settle();
  // A successful empty list is no failure: no retry, no error row, no genre section.
  EXPECT_EQ(page->retryCount(), 0);
  EXPECT_FALSE(page->retryPending());
  EXPECT_FALSE(page->loadError());
  EXPECT_EQ(page->findChild<QPushButton*>(QStringLiteral("retryButton")), nullptr);
  // Entries 8 to 27 hold the genre sections; a null entry means the section takes no place on the
  // page.
  for (int i = 8; i < 28; ++i) EXPECT_EQ(page->entry(i), nullptr);
}

TEST_F(HomeScreenTest, AFailureWhileStoriesShowStartsNoRetry) {
  open();
  ASSERT_TRUE(loaded());
  ASSERT_EQ(page->stories().size(), 4u);
  answers[QStringLiteral("get_approved_stories.php")] = kFail;
  // Reloads this one feed directly, with no retry and no button involved, so the reply is a plain
  // failure on a page that already has stories.
  page->_loadStories();
  ASSERT_TRUE(testsupport::waitRealTime(
      [this]() { return fake.count(QStringLiteral("get_approved_stories.php")) == 2 && !page->isLoading(); },
      3'000));
  EXPECT_TRUE(page->loadError());
  // Automatic retries are for a page with nothing to show. Here the error is recorded but the
  // count stays at 0.
  EXPECT_EQ(page->retryCount(), 0);
  EXPECT_FALSE(page->retryPending());
  EXPECT_EQ(page->stories().size(), 4u);  // the shelves keep the old stories
  EXPECT_TRUE(page->entry(9));            // "রহস্য"
}

// Each row of the pool tests one way into a section: the genre field, the cats field, the story
// type, or the is_pd mark. The genre "x" keeps the other fields from being helped by the default
// "রহস্য" of homeStory.
TEST_F(HomeScreenTest, StoriesForGenreTable) {
  Json pool = Json::array();
  pool.push_back(homeStory(1, {{"genre", "x"}, {"cats", {"কবিতা"}}}));
  // A story of this genre belongs to the "কবিতা" section although the two names differ, which is
  // why id 2 is in the first expected list.
  pool.push_back(homeStory(2, {{"genre", "ছড়া"}}));
  pool.push_back(homeStory(3, {{"genre", "x"}, {"story_type", "কবিতা"}}));
  pool.push_back(homeStory(4, {{"genre", "কবিতা"}}));
  pool.push_back(homeStory(5, {{"genre", "চিরায়ত সাহিত্য"}}));  // its own genre does not count
  // The mark counts as the text "1" and as true, while the 0 of id 9 does not. Together with the
  // cats match of id 8 this gives 6, 7 and 8.
  pool.push_back(homeStory(6, {{"genre", "x"}, {"is_pd", "1"}}));
  pool.push_back(homeStory(7, {{"genre", "x"}, {"is_pd", true}}));
  pool.push_back(homeStory(8, {{"genre", "x"}, {"cats", {"চিরায়ত সাহিত্য"}}}));
  pool.push_back(homeStory(9, {{"genre", "x"}, {"is_pd", 0}}));
  // Matches by genre and by cats at once, with cats given as plain text; the expected list holds
  // the story a single time.
  pool.push_back(homeStory(10, {{"genre", "রহস্য"}, {"cats", "রহস্য"}}));
  // Returns the ids in the order the page would show them, so the comparisons check the order as
  // well as the choice.
  const auto ids = [&pool](const char* genre) {
    std::vector<int> out;
    for (const Json& s : HomeScreen::storiesForGenre(pool, QString::fromUtf8(genre)))
      out.push_back(int(asInt(s["id"])));
    return out;
  };
  EXPECT_EQ(ids("কবিতা"), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(ids("চিরায়ত সাহিত্য"), (std::vector<int>{6, 7, 8}));
  EXPECT_EQ(ids("রহস্য"), (std::vector<int>{10}));
  Json many = Json::array();
  for (int i = 0; i < 25; ++i) many.push_back(homeStory(i));
  // A section is cut at ten stories, though 25 match.
  EXPECT_EQ(HomeScreen::storiesForGenre(many, QStringLiteral("রহস্য")).size(), 10u);
}

TEST_F(HomeScreenTest, PillsFollowTheCategoryListAndTheGreetingTheHour) {
  // SetUp left the cache unset, which means the categories are not known yet; the first ten
  // built-in genres then stand in.
  EXPECT_EQ(HomeScreen::pillGenres(), HomeScreen::kHomeGenres.mid(0, 10));
  TaxCategory a, b;
  a.name = QStringLiteral("কবিতা");
  b.name = QStringLiteral("রহস্য");
  TaxonomyApi::cache = QList<TaxCategory>{a, b};
  // The cache holds the two names in the opposite order, so the pills do not simply copy the
  // service's list.
  EXPECT_EQ(HomeScreen::pillGenres(), (QStringList{QStringLiteral("রহস্য"), QStringLiteral("কবিতা")}));
  // An empty list is a known answer and differs from the unset cache above: it gives no pills, not
  // the built-in ten.
  TaxonomyApi::cache = QList<TaxCategory>{};
  EXPECT_TRUE(HomeScreen::pillGenres().isEmpty());
  struct Hour {
    int hour;
    const char* text;
  };
  // The hours sit on the edges: 4 and 5 split night from morning, 11 and 12 morning from noon.
  // Hours 16 and 19 fall in the evening and the night, and 0 shows that the night runs on past
  // midnight.
  for (const Hour& h : {Hour{4, "শুভ রাত্রি"}, Hour{5, "শুভ সকাল"}, Hour{11, "শুভ সকাল"}, Hour{12, "শুভ দুপুর"},
                        Hour{16, "শুভ সন্ধ্যা"}, Hour{19, "শুভ রাত্রি"}, Hour{0, "শুভ রাত্রি"}})
    EXPECT_EQ(HomeScreen::greetingAt(h.hour), QString::fromUtf8(h.text)) << h.hour;
}

// The two rounds stand on either side of both limits: 5 top and 6 new stories offer no full list,
// 6 and 7 offer both.
TEST_F(HomeScreenTest, FullListActionsOnlyPastFiveTopAndSixNewStories) {
  struct Case {
    int top, fresh;
    bool topAction, newAction;
  };
  for (const Case& c : {Case{5, 6, false, false}, Case{6, 7, true, true}}) {
    SCOPED_TRACE(c.top);
    answers[QStringLiteral("get_top_stories.php")] = storiesBody(c.top, 50);
    answers[QStringLiteral("get_new_stories_this_week.php")] = storiesBody(c.fresh, 80);
    open();
    ASSERT_TRUE(loaded());
    testsupport::settle();
    EXPECT_EQ(sectionAction("trendingHeader"), c.topAction ? QStringLiteral("সব দেখুন") : QString());
    EXPECT_EQ(sectionAction("newHeader"), c.newAction ? QStringLiteral("সব দেখুন") : QString());
    // Holds in both rounds: a sixth top story adds the action to the header but no sixth card.
    EXPECT_EQ(page->findChildren<RankCard*>().size(), 5);
    if (c.topAction) {
      auto* h = page->findChild<LuxSectionHeader*>(QStringLiteral("trendingHeader"));
      QTest::mouseClick(h->action(), Qt::LeftButton);
      testsupport::settle();
      EXPECT_EQ(app->navigator()->top()->objectName(), QStringLiteral("StoryListScreen"));
    }
    // Home leaves the navigator and its events run out before the app is destroyed; the reset then
    // lets the next round build its app with no other one standing.
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settle();
    app.reset();
  }
}

// The figures arrive as numbers or as text and are shown in Bengali digits. The cases cover a
// hidden bar, a bar without faces, three faces, and three faces followed by a plus tile.
TEST_F(HomeScreenTest, LiveBarLinesAndFaces) {
  struct Case {
    const char* reply;
    bool shown;
    QString first, second;
    int faces;
    bool plus;
  };
  // Two zeros hide the bar, but a zero beside a 7 does not. 1234 is written with a grouping comma.
  // With 3 readers today the row ends after three names although four were sent; with 4 the blank
  // name is passed over and a plus tile follows the other three, making four face labels.
  const std::vector<Case> cases = {
      {R"({"success":true,"now":0,"today":0})", false, {}, {}, 0, false},
      {R"({"success":true,"now":"0","today":7})", true, QStringLiteral("০"), QStringLiteral("৭"), 0, false},
      {R"({"success":true,"now":1234,"today":"3","faces":["ক","খ","গ","ঘ"]})", true, QStringLiteral("১,২৩৪"),
       QStringLiteral("৩"), 3, false},
      {R"({"success":true,"now":2,"today":4,"faces":["ক","","খ","গ"]})", true, QStringLiteral("২"),
       QStringLiteral("৪"), 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    answers[QStringLiteral("live_readers.php")] = c.reply;
    // The fake service keeps counting across the rounds, so each round compares with its own
    // starting point.
    const int before = fake.count(QStringLiteral("live_readers.php"));
    open();
    ASSERT_TRUE(testsupport::waitRealTime(
        [&]() { return fake.count(QStringLiteral("live_readers.php")) == before + 1; }, 10'000));
    // A counted request has only reached the service. The bar may be looked at once its reply has
    // come back too.
    ASSERT_TRUE(testsupport::waitForReplies());
    auto* bar = page->findChild<QWidget*>(QStringLiteral("liveBar"));
    // Asserted, not just expected: a shown bar is examined below, and a hidden one must end the
    // round's checks.
    ASSERT_EQ(bar != nullptr, c.shown);
    if (bar) {
      const auto numbers = bar->findChildren<QLabel*>(QStringLiteral("liveNumber"));
      ASSERT_EQ(numbers.size(), 2);
      EXPECT_EQ(numbers[0]->text(), c.first);
      EXPECT_EQ(numbers[1]->text(), c.second);
      QStringList words;
      // The sentence is laid out as several labels around the two numbers, so its fixed parts are
      // looked for in the texts of all labels, with their spaces.
      for (QLabel* l : bar->findChildren<QLabel*>()) words << l->text();
      EXPECT_TRUE(words.contains(QStringLiteral("এই মুহূর্তে ")));
      EXPECT_TRUE(words.contains(QStringLiteral(" জন পাঠক পড়েছেন")));
      const auto faces = bar->findChildren<QLabel*>(QStringLiteral("face"));
      EXPECT_EQ(int(faces.size()), c.faces);
      // The empty test comes first because last() may not be called on an empty list; such a row
      // counts as having no plus tile.
      EXPECT_EQ(!faces.isEmpty() && faces.last()->text() == QStringLiteral("+"), c.plus);
    }
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settle();
    app.reset();
  }
}

TEST_F(HomeScreenTest, SearchWaitsForAPauseAndAppliesOnlyTheNewestReply) {
  open();
  ASSERT_TRUE(loaded());
  QLineEdit* field = page->searchField();
  QTest::keyClicks(field, QStringLiteral("ab"));
  // The pause is 450 ms after the last key. At 440 ms nothing has been sent and the page has not
  // even switched to its search view; the next 10 ms complete the pause.
  Clock::advance(440);
  testsupport::settle();
  EXPECT_EQ(fake.count(QStringLiteral("search_stories.php")), 0);
  EXPECT_FALSE(page->searchActive());
  // Set before the pause ends, since the request goes out as soon as it does.
  answers[QStringLiteral("search_stories.php")] = storiesBody(2, 300);
  Clock::advance(10);
  ASSERT_TRUE(testsupport::waitRealTime(
      [this]() { return !page->searching() && page->searchResults().size() == 2u; }, 3'000));
  ASSERT_EQ(fake.count(QStringLiteral("search_stories.php")), 1);
  // A body that does not parse becomes a null value and fails the comparison, so a malformed
  // request shows as a test failure.
  EXPECT_EQ(
      json::parse(fake.requestsTo(QStringLiteral("search_stories.php"))[0].body).value_or(Json())["keyword"],
      "ab");
  EXPECT_TRUE(page->searchActive());
  EXPECT_EQ(page->searchTitle()->text(), QStringLiteral("সার্চ ফলাফল (২)"));

  // An older query answered after a newer one is dropped.
  delays[QStringLiteral("search_stories.php")] = 400;
  // The reply for "abc" would bring five stories, 400 to 404. It is told apart from the later one
  // by its size and by its ids.
  answers[QStringLiteral("search_stories.php")] = storiesBody(5, 400);
  field->setText(QStringLiteral("abc"));
  Clock::advance(450);
  // The slow request must have reached the service before the delay and the body are changed
  // below, or it would be answered quickly with the reply meant for "abcd".
  ASSERT_TRUE(testsupport::waitRealTime(
      [this]() { return fake.count(QStringLiteral("search_stories.php")) == 2; }, 3'000));
  delays[QStringLiteral("search_stories.php")] = 0;
  answers[QStringLiteral("search_stories.php")] = storiesBody(1, 500);
  field->setText(QStringLiteral("abcd"));
  Clock::advance(450);
  // The newer query overtakes the older one: its single story is shown while the slow answer is
  // still held back.
  ASSERT_TRUE(testsupport::waitRealTime([this]() { return page->searchResults().size() == 1u; }, 3'000));
  EXPECT_TRUE(testsupport::waitForReplies());  // the slow "abc" answer arrives now
  // Still one story, not five, after the late reply has arrived; the next check makes sure it is
  // the one from "abcd".
  EXPECT_EQ(page->searchResults().size(), 1u);
  EXPECT_EQ(page->searchResults()[0]["id"], 500);

  // Spaces only leave search; the clear button brings the sections back.
  field->setText(QStringLiteral("   "));
  Clock::advance(450);
  testsupport::settle();
  EXPECT_FALSE(page->searchActive());
  // The three requests are "ab", "abc" and "abcd". A query of spaces sends none.
  EXPECT_EQ(fake.count(QStringLiteral("search_stories.php")), 3);
  // A single letter is enough for a search. It gets the same one-story reply as before, now
  // without a delay.
  field->setText(QStringLiteral("x"));
  Clock::advance(450);
  ASSERT_TRUE(
      testsupport::waitRealTime([this]() { return page->searchActive() && !page->searching(); }, 3'000));
  auto* clear = page->findChild<QPushButton*>(QStringLiteral("clearSearch"));
  ASSERT_TRUE(clear && clear->isVisible());
  QTest::mouseClick(clear, Qt::LeftButton);
  // Checked without moving the clock: the button ends the search at once and does not wait for the
  // 450 ms pause that typing has.
  EXPECT_FALSE(page->searchActive());
  EXPECT_TRUE(field->text().isEmpty());
  EXPECT_TRUE(page->list()->isVisible());
}

TEST_F(HomeScreenTest, ASearchInFlightShowsASpinningAccentRing) {
  // The ring turns with the virtual clock, which needs motion switched on. This is done before
  // open() so the page is built with it.
  AnimDriver::setAnimationsDisabled(false);
  MotionSettings::disableAnimations.set(false);
  answers[QStringLiteral("search_stories.php")] = storiesBody(1, 500);
  // A real delay long enough to find the ring, compare its turn and grab the window before the
  // reply takes it away.
  delays[QStringLiteral("search_stories.php")] = 1'500;
  open();
  ASSERT_TRUE(loaded());
  auto* field = page->findChild<QLineEdit*>(QStringLiteral("searchField"));
  ASSERT_TRUE(field);
  field->setText(QStringLiteral("নদী"));
  Clock::advance(450);
  ASSERT_TRUE(testsupport::waitRealTime([this]() { return page->searching(); }, 2'000));
  testsupport::settle();
  auto* ring = page->findChild<BusyArc*>(QStringLiteral("searchRing"));
  ASSERT_TRUE(ring);
  ASSERT_TRUE(ring->isVisible());
  EXPECT_EQ(ring->colour(), LuxColors(true).accent());
  // Only a difference is required, not a direction or a speed, so the ring's timing can be changed
  // without touching this test.
  const double t0 = ring->turn();
  Clock::advance(300);
  EXPECT_NE(ring->turn(), t0);
  // The arc is painted in the accent: some pixel of the ring's box carries it.
  const QImage img = app->grab().toImage();
  // The grab covers the app window, so the ring's box is mapped to the window first. Reading
  // pixels by widget coordinates relies on one image pixel per logical pixel.
  const QRect box(ring->mapTo(app.get(), QPoint(0, 0)), ring->size());
  int accentPixels = 0;
  // QRect::bottom() and right() are the last row and column inside the box, hence the inclusive
  // comparison.
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x)
      accentPixels += testsupport::near(img.pixel(x, y), LuxColors(true).accent(), 8) ? 1 : 0;
  // A thin arc fills little of its box, so a small count is enough; it still asks for more than a
  // few stray pixels of a similar colour.
  EXPECT_GT(accentPixels, 20);
  testsupport::renderToPng(app.get(), QStringLiteral("home_search_ring"));
  ASSERT_TRUE(testsupport::waitRealTime([this]() { return !page->searching(); }, 4'000));
  testsupport::settle();
  // The ring is taken out of the page when the search ends, not just hidden: no object of that
  // name may remain.
  EXPECT_FALSE(page->findChild<BusyArc*>(QStringLiteral("searchRing")));
  AnimDriver::setAnimationsDisabled(true);
}

TEST_F(HomeScreenTest, TheMemberAvatarShowsTheProfilePictureOverTheInitialTile) {
  QImage green(64, 64, QImage::Format_RGB32);
  // A flat green far from the violet of the initial tile makes one pixel enough to tell them
  // apart, and PNG keeps the colour exact.
  green.fill(QColor(0, 200, 0));
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  green.save(&buf, "PNG");
  FakeResponse pic;
  pic.body = png;
  pic.headers = {{"Content-Type", "image/png"}};
  // Registered by the file name alone, while the address used below has a folder in front of it.
  fake.on(QStringLiteral("me.png"), pic);
  sessionToken = QStringLiteral("tok");
  struct Case {
    QString url;
    bool photo;
  } cases[] = {{fake.baseUrl() + QStringLiteral("/static/me.png"), true}, {QString(), false}};
  // The first round gives the member a picture address and the second an empty one, so the same
  // avatar is seen with a photo and with its letter tile.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url.toStdString());
    sessionUser =
        SessionUser(Json{{"id", 7}, {"name", "তানিয়া"}, {"profile_picture_url", c.url.toStdString()}});
    open();
    auto* avatar = page->findChild<QWidget*>(QStringLiteral("headerAvatar"));
    auto* picture = page->findChild<NetImage*>(QStringLiteral("memberPicture"));
    ASSERT_TRUE(avatar && picture);
    EXPECT_EQ(picture->url(), c.url);
    if (c.photo) {
      // The picture comes over a real connection, so this wait runs in real time; moving the
      // virtual clock would not bring it.
      ASSERT_TRUE(testsupport::waitRealTime([picture]() { return picture->hasImage(); }, 3'000));
    }
    // The avatar takes an arrived picture on its first frame half a second after the last one.
    // (With motion off in tests its loop does not tick: ask for that frame.)
    Clock::advance(600);
    avatar->update();
    testsupport::settle();
    const QImage img = app->grab().toImage();
    // The sample lies 8 pixels below the avatar's centre, mapped to window coordinates because the
    // image shows the window.
    const QRgb centre = img.pixel(avatar->mapTo(app.get(), avatar->rect().center() + QPoint(0, 8)));
    if (c.photo)
      EXPECT_TRUE(testsupport::near(centre, QColor(0, 200, 0), 12));
    else  // the initial tile's dark violet, below the letter
      EXPECT_TRUE(testsupport::near(centre, QColor::fromRgba(0xFF3A2563), 30));
    testsupport::renderToPng(
        app.get(), c.photo ? QStringLiteral("home_avatar_photo") : QStringLiteral("home_avatar_initial"));
    app.reset();
  }
}

// The streak arrives while the reader is typing and adds a chip to the header. The field must come
// through that as the same object, with its focus and its text.
TEST_F(HomeScreenTest, AStreakReplyLeavesTheSearchFieldTheReaderIsTypingIn) {
  sessionToken = QStringLiteral("tok");
  sessionUser = SessionUser(Json{{"id", 7}, {"name", "তানিয়া"}});
  answers[QStringLiteral("get_profile_summary.php")] = R"({"success":true,"streak":{"current":4}})";
  // Leaves time to click the field and type "path" before the header changes.
  delays[QStringLiteral("get_profile_summary.php")] = 300;
  answers[QStringLiteral("search_stories.php")] = storiesBody(1);
  open();
  auto* field = page->findChild<QLineEdit*>(QStringLiteral("searchField"));
  ASSERT_TRUE(field);
  QTest::mouseClick(field, Qt::LeftButton);
  QTest::keyClicks(field, QStringLiteral("path"));
  // Confirms that the reply has not landed yet; otherwise the typing would not have been
  // interrupted and the test would show nothing.
  ASSERT_EQ(page->streakDays(), 0);
  ASSERT_TRUE(testsupport::waitRealTime([this]() { return page->streakDays() == 4; }, 3'000));
  testsupport::settle();
  // keyClicks delivers to the widget it is given. Sending the last letters to whichever widget has
  // the focus makes them miss the field if the header change moved it, and "pather" would not
  // appear.
  QWidget* focused = QApplication::focusWidget();
  ASSERT_TRUE(focused);
  QTest::keyClicks(focused, QStringLiteral("er"));
  // Compares the object itself: a new field filled with the old text would not do.
  EXPECT_EQ(page->findChild<QLineEdit*>(QStringLiteral("searchField")), field);
  EXPECT_TRUE(field->hasFocus());
  EXPECT_EQ(field->text(), QStringLiteral("pather"));
  EXPECT_TRUE(page->findChild<LuxStreakChip*>());
}

TEST_F(HomeScreenTest, ALivePollWithTheSameFiguresLeavesTheBarAndThePillsWhereTheyWere) {
  answers[QStringLiteral("live_readers.php")] = R"({"success":true,"now":2,"today":5,"faces":["ক","খ","গ"]})";
  // A narrow window, so the pills do not fit and their row can scroll.
  open(420, 900);
  ASSERT_TRUE(testsupport::waitRealTime(
      [this]() { return page->findChild<QWidget*>(QStringLiteral("liveBar")); }, 3'000));
  // The opening loads (the categories among them) rebuild the top when they land: wait them out.
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  // The faces overlap by six pixels, each over the one before.
  const auto faces =
      page->findChild<QWidget*>(QStringLiteral("liveFaces"))->findChildren<QLabel*>(QStringLiteral("face"));
  // Three names and the plus tile, as five readers today are more than the three shown.
  ASSERT_EQ(faces.size(), 4);
  // A step of 16 with an overlap of 6 means each face is 22 pixels wide.
  for (int i = 1; i < faces.size(); ++i) EXPECT_EQ(faces[i]->x() - faces[i - 1]->x(), 16);
  // These guarded pointers turn null when their widgets are deleted, which is how the test notices
  // a rebuild.
  QPointer<QWidget> bar = page->findChild<QWidget*>(QStringLiteral("liveBar"));
  QPointer<QScrollArea> pills =
      qobject_cast<QScrollArea*>(page->findChild<QWidget*>(QStringLiteral("genrePills")));
  ASSERT_TRUE(pills);
  // setValue limits its argument to the range, so without this room the row would not stand at 60
  // and a lost position could go unnoticed.
  ASSERT_GT(pills->horizontalScrollBar()->maximum(), 60);
  pills->horizontalScrollBar()->setValue(60);
  // The second reply differs only in form: figures as text and a blank name at the end. It must
  // count as the same figures. In the third, now goes from 2 to 3 and the bar is built again.
  struct Poll {
    const char* reply;
    bool rebuilt;
  } polls[] = {{R"({"success":true,"now":2,"today":5,"faces":["ক","খ","গ"]})", false},
               {R"({"success":true,"now":"2","today":"5","faces":["ক","খ","গ",""]})", false},
               {R"({"success":true,"now":3,"today":5,"faces":["ক","খ","গ"]})", true}};
  for (const Poll& poll : polls) {
    SCOPED_TRACE(poll.reply);
    answers[QStringLiteral("live_readers.php")] = poll.reply;
    const int before = fake.count(QStringLiteral("live_readers.php"));
    // One full poll interval on the virtual clock, so exactly one more request is expected.
    Clock::advance(20'000);
    ASSERT_TRUE(testsupport::waitRealTime(
        [&]() { return fake.count(QStringLiteral("live_readers.php")) == before + 1; }, 3'000));
    // The condition is never met, so this simply lets 100 ms pass. An unchanged poll leaves no
    // visible sign to wait for, and the reply needs time to be applied.
    testsupport::waitRealTime([]() { return false; }, 100);
    testsupport::settle();
    if (poll.rebuilt) {
      EXPECT_TRUE(bar.isNull());
      const auto numbers = page->findChildren<QLabel*>(QStringLiteral("liveNumber"));
      ASSERT_EQ(numbers.size(), 2);
      EXPECT_EQ(numbers[0]->text(), QStringLiteral("৩"));
    } else {
      EXPECT_FALSE(bar.isNull());
      ASSERT_TRUE(pills);
      // A rebuilt row would start again from the left; 60 shows that the reader's place in the
      // pills was kept.
      EXPECT_EQ(pills->horizontalScrollBar()->value(), 60);
    }
  }
}

TEST_F(HomeScreenTest, ContinueCardsForAMember) {
  sessionToken = QStringLiteral("tok");
  sessionUser = SessionUser(Json{{"id", 7}, {"name", " তানিয়া "}});
  // The streak count arrives as text and must still be read as the number 5.
  answers[QStringLiteral("get_profile_summary.php")] = R"({"success":true,"streak":{"current":"5"}})";
  answers[QStringLiteral("get_continue_reading.php")] =
      R"({"success":true,"items":[{"story_id":12,"next_episode_id":90,"story_title":"পথের শেষ","last_read_percent":0}]})";
  open(600, 900);
  // Both replies are awaited, the list and the profile summary, since the two requests are
  // answered independently.
  ASSERT_TRUE(testsupport::waitRealTime(
      [this]() { return !page->continueLoading() && page->streakDays() == 5; }, 3'000));
  testsupport::settle();
  EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("bellButton")));
  EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("loginButton")), nullptr);
  EXPECT_TRUE(page->findChild<LuxPremiumName*>());
  auto* card = page->findChild<LuxGlass*>(QStringLiteral("continueCard"));
  ASSERT_TRUE(card);
  EXPECT_EQ(card->width(), page->width() - 40);  // the only item spans the window less 40
  // At 0 percent the bar still shows a small part of itself, 0.04, not an empty track.
  EXPECT_DOUBLE_EQ(card->findChild<LuxProgressBar*>()->value(), 0.04);
  QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(30, 20));
  testsupport::settle();
  // An unfinished item with a numeric part id leads straight into the reader.
  EXPECT_TRUE(dynamic_cast<EpisodeReaderScreen*>(app->navigator()->top()));
  // Closing the reader loads the list again: now finished, at 150.
  answers[QStringLiteral("get_continue_reading.php")] =
      R"({"success":true,"items":[{"story_id":12,"next_episode_id":90,"story_title":"পথের শেষ","last_read_percent":150,"is_finished":true},{"story_id":13,"next_episode_id":"x","last_read_percent":150}]})";
  app->navigator()->pop();
  // The size is part of the condition because the loading flag alone could still be down from the
  // first load when the wait begins.
  ASSERT_TRUE(testsupport::waitRealTime(
      [this]() { return page->continueItems().size() == 2u && !page->continueLoading(); }, 3'000));
  EXPECT_EQ(fake.count(QStringLiteral("get_continue_reading.php")), 2);
  testsupport::settle();
  const auto cards = page->findChildren<LuxGlass*>(QStringLiteral("continueCard"));
  ASSERT_EQ(cards.size(), 2);
  // With more than one item the cards have a fixed width of 300 and no longer span the window.
  EXPECT_EQ(cards[0]->width(), 300);
  // 150 percent is held to a full bar. The second card shows that this comes from the percentage,
  // since it carries no finished mark.
  EXPECT_DOUBLE_EQ(cards[0]->findChild<LuxProgressBar*>()->value(), 1.0);
  EXPECT_DOUBLE_EQ(cards[1]->findChild<LuxProgressBar*>()->value(), 1.0);
  EXPECT_EQ(cards[0]->findChild<QLabel*>(QStringLiteral("continueStatus"))->text(),
            QStringLiteral("পড়া শেষ ✓"));
  // The finished card's info button in the dark look: a dim disc with a light icon on it.
  QLabel* info = nullptr;
  // The icon is a label whose text is the icon's name, so it is found by that text.
  for (QLabel* l : cards[0]->findChildren<QLabel*>())
    if (l->text() == QStringLiteral("info_outline")) info = l;
  ASSERT_TRUE(info);
  // Grabbed through the window and not from the label itself, so what lies beneath the disc is in
  // the image as it is on screen.
  const QImage disc = app->grab(QRect(info->mapTo(app.get(), QPoint()), info->size())).toImage();
  // Five pixels in from the left edge at half height: on the disc, beside the icon.
  EXPECT_LT(QColor::fromRgb(disc.pixel(5, disc.height() / 2)).lightness(), 90);
  int light = 0;
  // The icon's strokes are counted as bright pixels, so the check does not depend on where exactly
  // they fall.
  for (int y = 0; y < disc.height(); ++y)
    for (int x = 0; x < disc.width(); ++x)
      light += QColor::fromRgb(disc.pixel(x, y)).lightness() > 200 ? 1 : 0;
  EXPECT_GT(light, 15);
  QTest::mouseClick(cards[1], Qt::LeftButton, {}, QPoint(30, 20));  // its part id is not a number
  testsupport::settle();
  // Without a usable part id a tap on the unfinished card opens nothing and home stays on top.
  EXPECT_EQ(app->navigator()->top(), page.data());
  QTest::mouseClick(cards[0], Qt::LeftButton, {}, QPoint(30, 20));
  testsupport::settle();
  // A finished story opens its detail page, although its part id 90 is a valid number.
  EXPECT_EQ(app->navigator()->top()->objectName(), QStringLiteral("StoryDetailScreen"));
}

// Night mode switched while the reader covers home (the home tab inside the shell): back on home,
// the continue-reading row shows every item the service answered, in the new look.
TEST_F(HomeScreenTest, ANightModeSwitchUnderTheReaderKeepsTheContinueRow) {
  sessionToken = QStringLiteral("tok");
  sessionUser = SessionUser(Json{{"id", 7}, {"name", "তানিয়া"}});
  answers[QStringLiteral("get_continue_reading.php")] =
      R"({"success":true,"items":[{"story_id":12,"next_episode_id":90,"story_title":"পথের শেষ","last_read_percent":20},{"story_id":13,"next_episode_id":91,"story_title":"নদীর ধারে","last_read_percent":40},{"story_id":14,"next_episode_id":92,"story_title":"শেষ চিঠি","last_read_percent":60}]})";
  AnimDriver::setAnimationsDisabled(false);
  MotionSettings::disableAnimations.set(false);
  // The first round goes from dark to light and the second from light to dark; the starting look
  // is set before the app is built.
  for (bool toDark : {false, true}) {
    SCOPED_TRACE(toDark);
    ThemeNotifier::isDarkMode.set(!toDark);
    // Built by hand, not with open(), because home has to be the tab that the shell creates.
    app = std::make_unique<VellumoApp>();
    app->resize(1280, 720);
    app->show();
    auto* shell = new MainNavigationScreen;
    app->navigator()->replaceAll(shell, Navigator::Transition::None);
    testsupport::settle();
    // The assignment inside the condition is intended: page is filled as soon as the shell has
    // made its home tab.
    ASSERT_TRUE(testsupport::waitRealTime(
        [&]() { return (page = shell->findChild<HomeScreen*>()) != nullptr; }, 3'000));
    // Counts cards that would be visible once the page is and that have a real size, so hidden or
    // collapsed cards do not count as shown.
    const auto cardsShown = [this]() {
      int n = 0;
      for (LuxGlass* c : page->findChildren<LuxGlass*>(QStringLiteral("continueCard")))
        n += c->isVisibleTo(page) && c->width() > 0 && c->height() > 0;
      return n;
    };
    ASSERT_TRUE(
        testsupport::waitRealTime([&]() { return !page->continueLoading() && cardsShown() == 3; }, 3'000));
    auto* card = page->findChild<LuxGlass*>(QStringLiteral("continueCard"));
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(30, 20));
    testsupport::settle();
    ASSERT_TRUE(dynamic_cast<EpisodeReaderScreen*>(app->navigator()->top()));
    ThemeNotifier::isDarkMode.set(toDark);
    testsupport::settle();
    // Read after the switch of look and before the reader closes, so a request caused by the
    // switch cannot be taken for the reload on return.
    const int asked = fake.count(QStringLiteral("get_continue_reading.php"));
    app->navigator()->pop();
    ASSERT_TRUE(testsupport::waitRealTime(
        [&]() {
          return fake.count(QStringLiteral("get_continue_reading.php")) > asked && !page->continueLoading();
        },
        3'000));
    testsupport::settle();
    // Home must have survived the switch; the checks below read its members.
    ASSERT_TRUE(page);
    EXPECT_EQ(page->continueItems().size(), 3u);
    EXPECT_EQ(cardsShown(), 3);
    auto* section = page->findChild<QWidget*>(QStringLiteral("continueSection"));
    ASSERT_TRUE(section);
    EXPECT_TRUE(section->isVisibleTo(page));
    EXPECT_GT(section->height(), 98);
    // The row is drawn: a card's face in the new look lies where the first card stands.
    card = page->findChild<LuxGlass*>(QStringLiteral("continueCard"));
    auto* list = page->findChild<ScrollList*>(QStringLiteral("homeList"));
    // Scrolls until the card stands 40 pixels below the top of the list. With an offset of 0 and
    // the card at 700, the new offset is 660.
    list->setOffset(list->offset() + card->mapTo(list->viewport(), QPoint(0, 0)).y() - 40);
    testsupport::settle();
    const QImage img = app->grab().toImage();
    const QPoint at = card->mapTo(app.get(), QPoint(card->width() / 2, card->height() / 2));
    // The point has to lie inside the window, or there would be no pixel of the image to read
    // there.
    EXPECT_TRUE(app->rect().contains(at));
    EXPECT_FALSE(testsupport::near(img.pixel(at), LuxColors(!toDark).bg(), 4));
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settle();
    app.reset();
  }
  // Puts the dark look back, which other tests here take for granted.
  ThemeNotifier::isDarkMode.set(true);
  AnimDriver::setAnimationsDisabled(true);
}

// Home is destroyed with its loads in flight and a search pause running. Late replies must find
// nothing to update, and the virtual clock must end with as many waiting timers as before.
TEST_F(HomeScreenTest, ClosingMidRequestTouchesNothingAndLeavesNoTimer) {
  for (const char* e : {"get_approved_stories.php", "get_top_stories.php", "get_new_stories_this_week.php",
                        "get_daily_quote.php", "live_readers.php", "get_categories.php"})
    delays[QString::fromLatin1(e)] = 300;
  // Taken before the page exists, so timers that belong to the fixture are not blamed on home.
  const int pendingBefore = Clock::pendingCount();
  open();
  ASSERT_TRUE(testsupport::waitRealTime(
      [this]() { return fake.count(QStringLiteral("live_readers.php")) == 1; }, 3'000));
  // Starts the 450 ms search pause, so one more timer is running when the page goes.
  page->searchField()->setText(QStringLiteral("ক"));
  ASSERT_TRUE(page->isLoading());
  // Another tab takes its place while every load is in flight.
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settle();
  // The navigator may have deleted the page already. The guarded pointer is null in that case, and
  // deleting null does nothing.
  delete page.data();
  EXPECT_FALSE(page);
  // Lets the delayed replies come in while there is no page to receive them.
  EXPECT_TRUE(testsupport::waitForReplies());
  Clock::advance(25'000);  // past the live poll, the search pause and any retry
  testsupport::settle();
  Clock::advance(300'000);  // and past every deadline of the requests that were in flight
  testsupport::settle();
  // Back at the starting number: neither the poll, the search pause, a retry nor a request
  // deadline is left waiting.
  EXPECT_EQ(Clock::pendingCount(), pendingBefore);
  // The one request from the opening. A poll that outlived the page would have sent a second after
  // 20 seconds.
  EXPECT_EQ(fake.count(QStringLiteral("live_readers.php")), 1);
  EXPECT_EQ(fake.count(QStringLiteral("search_stories.php")), 0);
}

// Stands in for the system's launcher and records addresses instead of opening them. The can flag
// sets what canLaunch() answers, so a test can switch between a refused and an opened link;
// launch() itself reports success whatever the flag says.
class HomeLauncher : public UrlLauncher {
 public:
  bool can = false;
  QList<QUrl> launched;
  bool canLaunch(const QUrl&) override { return can; }
  bool launch(const QUrl& url) override {
    launched << url;
    return true;
  }
};

TEST_F(HomeScreenTest, TheFirstFourEntriesRiseInOneAfterAnother) {
  AnimDriver::setAnimationsDisabled(false);
  MotionSettings::disableAnimations.set(false);
  open();
  QList<LuxRise*> rises;
  // Goes through all entry slots by name. The first four must be the child of a LuxRise, the
  // others must not, and the slot must exist even when it has no rise.
  for (int i = 0; i < HomeScreen::kEntries; ++i) {
    auto* slot = page->findChild<QWidget*>(QStringLiteral("homeEntry%1").arg(i));
    ASSERT_TRUE(slot) << i;
    LuxRise* rise = nullptr;
    for (LuxRise* r : page->findChildren<LuxRise*>())
      if (r->child() == slot) rise = r;
    if (i >= 4) {
      EXPECT_FALSE(rise) << i;
      continue;
    }
    ASSERT_TRUE(rise) << i;
    EXPECT_EQ(rise->motion()->duration(), LuxRise::durationFor(i));
    rises << rise;
  }
  // Early enough that even the quickest of the four has not finished and late enough that the
  // slowest has begun.
  Clock::advance(260);
  for (int i = 0; i < 4; ++i) {
    EXPECT_GT(rises[i]->progress(), 0.0) << i;
    EXPECT_LT(rises[i]->progress(), 1.0) << i;
  }
  // The later the index, the slower the rise.
  EXPECT_GT(rises[0]->progress(), rises[3]->progress());
  // The drop is how far the entry still is from its resting place, so it has to shrink as the rise
  // goes on.
  const double drop0 = rises[0]->drop();
  Clock::advance(100);
  EXPECT_LT(rises[0]->drop(), drop0);
  // Brings the total to 1,060 ms, by which time all four rises are over.
  Clock::advance(700);
  for (LuxRise* r : rises) EXPECT_FALSE(r->isRising());
  // Content swapped in later (the line of the day arriving) does not replay the entrance.
  ASSERT_TRUE(testsupport::waitRealTime([this]() { return !page->quoteLoading(); }, 3'000));
  testsupport::settle();
  EXPECT_FALSE(rises[2]->isRising());
  EXPECT_TRUE(page->entry(2));
  AnimDriver::setAnimationsDisabled(true);
}

TEST_F(HomeScreenTest, LineOfTheDayCardPausedEmptyAndShown) {
  answers[QStringLiteral("get_daily_quote.php")] =
      R"({"success":true,"paused":true,"quote":{"quote_text":"x"}})";
  open();
  ASSERT_TRUE(testsupport::waitRealTime([this]() { return !page->quoteLoading(); }, 3'000));
  // The paused flag wins over the quote sent with it: the text "x" is not shown anywhere.
  EXPECT_TRUE(page->quotePaused());
  EXPECT_EQ(page->entry(2), nullptr);  // no header, no space
  app.reset();

  answers[QStringLiteral("get_daily_quote.php")] = R"({"success":true,"paused":false,"quote":null})";
  open();
  EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("quoteHeader")));  // the skeleton meanwhile
  ASSERT_TRUE(testsupport::waitRealTime([this]() { return !page->quoteLoading(); }, 3'000));
  testsupport::settle();
  // No quote, but not paused either: the section stays and says that there is none.
  ASSERT_TRUE(page->findChild<QLabel*>(QStringLiteral("noQuote")));
  app.reset();

  // This reply leaves out the paused flag, which must not hide the section. Its id is not a
  // number, its name is only spaces and its title is empty, so the card has to manage with the
  // text and the story id.
  answers[QStringLiteral("get_daily_quote.php")] =
      R"({"success":true,"quote":{"quote_id":"x1","quote_text":"আলো আসবেই","display_name":"   ","story_title":"","story_id":12}})";
  open();
  ASSERT_TRUE(testsupport::waitRealTime([this]() { return page->quote().has_value(); }, 3'000));
  testsupport::settle();
  EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("quoteText"))->text(), QStringLiteral("আলো আসবেই"));
  // A name of spaces gives no letter for the badge, so the pen sign takes its place.
  EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("quoteBadge"))->text(), QStringLiteral("✍"));
  // With an empty title the byline must not contain the separator that would stand before it.
  EXPECT_FALSE(
      page->findChild<QLabel*>(QStringLiteral("quoteWho"))->text().contains(QStringLiteral("  ·  ")));
  auto* byline = page->findChild<QWidget*>(QStringLiteral("quoteByline"));
  ASSERT_TRUE(byline);
  QTest::mouseClick(byline, Qt::LeftButton, {}, QPoint(10, 10));
  testsupport::settle();
  EXPECT_EQ(app->navigator()->top()->objectName(), QStringLiteral("StoryDetailScreen"));
  // The spaces are trimmed first. The badge then takes the whole conjunct, which is three code
  // points, and not just the first of them.
  EXPECT_EQ(HomeScreen::badgeLetter(QStringLiteral(" ক্ষমা ")), QStringLiteral("ক্ষ"));  // one letter cluster
}

TEST_F(HomeScreenTest, SubmittingALineGatesGuestsAndReloadsForMembers) {
  open();
  ASSERT_TRUE(loaded());
  auto* header = page->findChild<LuxSectionHeader*>(QStringLiteral("quoteHeader"));
  ASSERT_TRUE(header && header->action());
  EXPECT_EQ(header->actionText(), QStringLiteral("+ জমা দিন"));
  QTest::mouseClick(header->action(), Qt::LeftButton);
  testsupport::settle();
  OverlayHost* host = OverlayHost::of(page);
  ASSERT_TRUE(host);
  // A guest stays on home and gets one overlay; the submit page is not opened.
  EXPECT_EQ(host->count(), 1);  // the sign-in sheet with its reason
  host->dismissTop();
  testsupport::settle();
  EXPECT_EQ(app->navigator()->top(), page.data());
  app.reset();

  sessionToken = QStringLiteral("tok");
  sessionUser = SessionUser(Json{{"id", 7}, {"name", "তানিয়া"}});
  open();
  ASSERT_TRUE(testsupport::waitRealTime([this]() { return !page->quoteLoading(); }, 3'000));
  // The opening has asked for the quote already, so the reload after the submit page is measured
  // from here.
  const int quotes = fake.count(QStringLiteral("get_daily_quote.php"));
  // The header found earlier went away with the first app and has to be looked up in the new page.
  header = page->findChild<LuxSectionHeader*>(QStringLiteral("quoteHeader"));
  QTest::mouseClick(header->action(), Qt::LeftButton);
  testsupport::settle();
  EXPECT_EQ(app->navigator()->top()->objectName(), QStringLiteral("SubmitQuoteScreen"));
  app->navigator()->pop();
  // Coming back from the submit page loads the quote once more, even though nothing was submitted
  // in this test.
  ASSERT_TRUE(testsupport::waitRealTime(
      [&]() { return fake.count(QStringLiteral("get_daily_quote.php")) == quotes + 1; }, 3'000));
}

TEST_F(HomeScreenTest, DrawerShowsTheVersionAndOpensLinksOrSaysItCannot) {
  // The test keeps its own share of the launcher, so it can flip the flag and read the recorded
  // addresses after handing it over.
  auto launcher = std::make_shared<HomeLauncher>();
  Platform::setUrlLauncher(launcher);
  open();
  ASSERT_TRUE(loaded());
  auto* avatar = page->findChild<QWidget*>(QStringLiteral("headerAvatar"));
  ASSERT_TRUE(avatar);
  QTest::mouseClick(avatar, Qt::LeftButton, {}, avatar->rect().center());
  testsupport::settle();
  ASSERT_TRUE(page->drawer());
  QStringList titles, subtitles;
  for (QLabel* l : page->drawer()->findChildren<QLabel*>(QStringLiteral("entryTitle"))) titles << l->text();
  for (QLabel* l : page->drawer()->findChildren<QLabel*>(QStringLiteral("entrySubtitle")))
    subtitles << l->text();
  // The order matters beyond the looks: the clicks below pick entries by position, 6 for the
  // terms, 4 for the writers' guide and 1 for the privacy note.
  EXPECT_EQ(titles, (QStringList{QStringLiteral("অ্যাপ ভার্সন"), QStringLiteral("গোপনীয়তা নীতি"),
                                 QStringLiteral("আমাদের সম্পর্কে"), QStringLiteral("অ্যাপ রেটিং দিন"),
                                 QStringLiteral("লেখক নির্দেশিকা"), QStringLiteral("প্রাইভেসি পলিসি"),
                                 QStringLiteral("শর্তাবলী")}));
  EXPECT_EQ(subtitles.value(0), QStringLiteral("2.0.0 (build 17)"));
  testsupport::renderToPng(app.get(), QStringLiteral("home_drawer_dark"));
  const auto entries = page->drawer()->findChildren<QWidget*>(QStringLiteral("drawerEntry"));
  ASSERT_EQ(entries.size(), 7);
  // A link the launcher cannot open: the drawer closes and a snack bar says so.
  Messenger* m = Messenger::of(page);
  const int snacks = m->shownCount();
  QTest::mouseClick(entries[6], Qt::LeftButton, {}, QPoint(30, 10));
  testsupport::settle();
  EXPECT_FALSE(page->drawer());
  EXPECT_EQ(OverlayHost::of(page)->count(), 0);
  EXPECT_EQ(m->shownCount(), snacks + 1);
  // canLaunch() said no, so launch() must not have been tried.
  EXPECT_TRUE(launcher->launched.isEmpty());
  // One it can: opened outside, no snack bar.
  launcher->can = true;
  QTest::mouseClick(avatar, Qt::LeftButton, {}, avatar->rect().center());
  testsupport::settle();
  // The entries are fetched from the drawer now open; those in the list above belonged to the one
  // that has closed.
  QTest::mouseClick(page->drawer()->findChildren<QWidget*>(QStringLiteral("drawerEntry"))[4], Qt::LeftButton,
                    {}, QPoint(30, 10));
  testsupport::settle();
  ASSERT_EQ(launcher->launched.size(), 1);
  // Compares the end of the address only, so the test does not depend on the host.
  EXPECT_TRUE(launcher->launched[0].toString().endsWith(
      QStringLiteral("/vellumo_author_guidelines_and_information/")));
  // Still the one snack bar from the refused link.
  EXPECT_EQ(m->shownCount(), snacks + 1);
  // The privacy note: the drawer closes first, the dialog closes with its button.
  QTest::mouseClick(avatar, Qt::LeftButton, {}, avatar->rect().center());
  testsupport::settle();
  QTest::mouseClick(page->drawer()->findChildren<QWidget*>(QStringLiteral("drawerEntry"))[1], Qt::LeftButton,
                    {}, QPoint(30, 10));
  testsupport::settle();
  EXPECT_FALSE(page->drawer());
  // One overlay, which is the note: the drawer is no longer among them.
  ASSERT_EQ(OverlayHost::of(page)->count(), 1);
  auto* close = OverlayHost::of(page)->topContent()->findChild<QPushButton*>(QStringLiteral("closeNote"));
  ASSERT_TRUE(close);
  EXPECT_EQ(close->text(), QStringLiteral("বন্ধ করুন"));
  QTest::mouseClick(close, Qt::LeftButton);
  testsupport::settle();
  EXPECT_EQ(OverlayHost::of(page)->count(), 0);
  // Takes the test's launcher out again so that later tests do not record into it.
  Platform::setUrlLauncher(nullptr);
}

// The whole tab from the sample service, for a guest and then for the demo reader.
TEST(HomeWithTheSampleService, GuestAndReaderSeeEverySection) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  TaxonomyApi::resetForTests();
  // The guest round comes first because the sign-in of the second round stays in force for both of
  // its looks.
  for (bool member : {false, true}) {
    SCOPED_TRACE(member);
    if (member) {
      ASSERT_TRUE(loopback.signIn(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")));
    }
    for (bool dark : {true, false}) {
      ThemeNotifier::isDarkMode.set(dark);
      VellumoApp app;
      // The dark look is laid out at phone width and the light one at 1,100 pixels, so the two
      // rounds also cover a narrow and a wide page.
      app.resize(dark ? 480 : 1100, 1400);
      app.show();
      QPointer<HomeScreen> page = new HomeScreen;
      app.navigator()->replaceAll(page, Navigator::Transition::None);
      ASSERT_TRUE(testsupport::waitRealTime(
          [page]() {
            return page && !page->isLoading() && !page->topLoading() && !page->newLoading() &&
                   !page->continueLoading();
          },
          8'000));
      // Lets 400 ms pass for whatever the condition above does not cover before the page is
      // examined and drawn.
      testsupport::waitRealTime([]() { return false; }, 400);
      // The top and new lists must be longer than 5 and 6, the limits past which their headers
      // offer the full list.
      EXPECT_GT(page->stories().size(), 5u);
      EXPECT_GT(page->topStories().size(), 5u);
      EXPECT_GT(page->newStories().size(), 6u);
      int genres = 0;
      // Adds one for each genre slot that has content; at least ten of the twenty must be filled.
      for (int i = 8; i < 28; ++i) genres += page->entry(i) != nullptr;
      EXPECT_GE(genres, 10);
      if (member) {
        EXPECT_FALSE(page->continueItems().empty());
        EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("bellButton")));
      }
      // The trending, new and authors titles start at one left edge, and so do their rows.
      const auto titleLeft = [&page](QWidget* header) {
        // The title begins after the header's own left margin, so that margin is added before
        // mapping to the page. A missing header gives -1, and the check that left is above 0 keeps
        // two missing headers from passing as aligned.
        return header ? header->mapTo(page, QPoint(header->layout()->contentsMargins().left(), 0)).x() : -1;
      };
      auto* authors = page->findChild<AuthorsSection*>();
      ASSERT_TRUE(authors);
      QWidget* trending = page->findChild<QWidget*>(QStringLiteral("trendingHeader"));
      const int left = titleLeft(trending);
      EXPECT_GT(left, 0);
      EXPECT_EQ(titleLeft(page->findChild<QWidget*>(QStringLiteral("newHeader"))), left);
      EXPECT_EQ(titleLeft(authors->findChild<LuxSectionHeader*>()), left);
      QWidget* row = authors->findChild<QWidget*>(QStringLiteral("authorsRow"));
      auto* grid = page->findChild<BookGrid*>();
      ASSERT_TRUE(row && grid);
      // Compares the outer left edges of the authors row and the book grid, both in page
      // coordinates.
      EXPECT_EQ(row->mapTo(page, QPoint(0, 0)).x(), grid->mapTo(page, QPoint(0, 0)).x());
      const QString name =
          QStringLiteral("home_%1_%2").arg(member ? "reader" : "guest", dark ? "dark" : "light");
      testsupport::renderToPng(&app, name);
      const QImage img = app.grab().toImage();
      // The page colour at the far right of the header row.
      const QPoint at = page->mapTo(&app, QPoint(page->width() - 3, 4));
      EXPECT_TRUE(testsupport::near(img.pixel(at), LuxColors(dark).bg(), 4));
      // The app is a local here and is destroyed at the end of the round, so home is taken out and
      // its events run before that.
      app.navigator()->replaceAll(new Page, Navigator::Transition::None);
      testsupport::settle();
    }
  }
  // The look and the category cache are shared by the whole process; both go back to what the
  // other tests start from.
  ThemeNotifier::isDarkMode.set(true);
  TaxonomyApi::resetForTests();
}

}  // namespace
