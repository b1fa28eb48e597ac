// The writer's public profile driven like a reader against the fake service: guests and the login
// gate, the derived values, follow and wishlist with their answers and failures, loads and
// refreshes, the tabs, the pinned header, the book sheet, relative times on a Bangladesh clock,
// closing the page mid-request and while its ring turns, and renders in both looks.
#include <QApplication>
#include <algorithm>
#include <cmath>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/overlay.h"
#include "core/ui/scroll_list.h"
#include "fake_service/fake_service.h"
#include "screens/audience/writer_profile_parts.h"
#include "screens/audience/writer_profile_screen.h"
#include "screens/story/story_detail_screen.h"
#include "services/api_reply.h"
#include "services/net_client.h"
#include "support/pixels.h"
#include "support/sample_loopback.h"
#include "ui/purchase/purchase_test_support.h"
#include "widgets/lux/lux_kit.h"

using purchasetest::click;
using purchasetest::settle;

namespace {

// Tests drive a WriterProfileScreen in an app window by clicking child widgets found by object
// name, then check the page's state, its texts, the snack bar and the requests the fake service
// recorded. The fixture scripts one default answer per endpoint. A test replaces an answer before
// the open or click that triggers the request, because a script only affects requests that come
// later. open() builds a fresh window and page and normally returns once the replies are in, while
// delayed answers let a test look at the state in between. Two tests call static helpers without a
// window, and the last one runs against the sample service instead of the fixture.
QString pu(const char* s) { return QString::fromUtf8(s); }

// Builds one story with workable defaults: free, rated, 86 pages. Keys in extra are written last,
// so they replace a default or add a field. The defaults carry no is_bestseller or popularity, so
// a story counts as a bestseller only when a test says so.
Json profileStory(qint64 id, Json extra = Json::object()) {
  Json s{{"id", id},
         {"story_title", "নদীর ওপারে আলো"},
         {"summary", "চরের এক মেয়ের স্কুলে যাওয়ার গল্প।"},
         {"genre", "সামাজিক"},
         {"sub_genre", "পারিবারিক"},
         {"story_type", "উপন্যাস"},
         {"avg_rating", 4.6},
         {"rating_count", 12},
         {"pricing_type", "ফ্রি"},
         {"book_price", "0"},
         {"total_pages", 86}};
  for (auto it = extra.begin(); it != extra.end(); ++it) s[it.key()] = it.value();
  return s;
}

// Standard reply that many expectations count on: 41 followers, three usable stories and two
// bestsellers. The stories mix types on purpose: popularity comes as the number 5 and as the text
// "12", story 13 has is_bestseller as the number 1, and the last entry is plain text. Changing a
// value here changes results in several tests.
Json profileReply(Json extra = Json::object()) {
  Json r{{"success", true},
         {"writer",
          {{"id", 7},
           {"name", "মেঘলা রায়"},
           {"bio", "খুলনার শিক্ষিকা; নদী আর মানুষের গল্প লেখেন।"},
           {"is_verified", 1},
           {"profile_picture_url", ""}}},
         {"follower_count", 41},
         {"is_following", false},
         {"stories", Json::array({profileStory(11, {{"is_bestseller", true}, {"popularity", 5}}),
                                  profileStory(12, {{"story_title", "শেষ ট্রেনের যাত্রী"},
                                                    {"is_bestseller", true},
                                                    {"popularity", "12"},
                                                    {"pricing_type", "পেইড"},
                                                    {"book_price", 120}}),
                                  profileStory(13, {{"story_title", "বৃষ্টিভেজা চিঠি"}, {"is_bestseller", 1}}),
                                  "not a story"})},
         {"reviews", Json::array({{{"reviewer_name", "তানজিলা"},
                                   {"created_at", "2026-01-01 01:00:00"},
                                   {"rating", 5},
                                   {"comment_text", "  দারুণ লাগল।  "},
                                   {"story_title", "নদীর ওপারে আলো"},
                                   {"story_id", 11},
                                   {"verified_reader", true}}})},
         {"top_review",
          {{"rating", 5},
           {"comment_text", "মন ভরে গেল।"},
           {"reviewer_name", "তানজিলা"},
           {"story_title", "নদীর ওপারে আলো"},
           {"story_id", 11}}},
         {"top_genres", Json::array({"সামাজিক", "রহস্য", "প্রেম"})},
         {"author_rating", 4.5},
         {"rating_count", 30},
         {"review_count", 1}};
  // The override is shallow. Passing stories replaces the whole array, and passing a partial
  // writer object would drop its id and name instead of merging them.
  for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
  return r;
}

// Wraps a JSON body as a service answer. A delay in milliseconds keeps the request in flight,
// which gives a test time to check the busy or half-done state after a click.
FakeResponse profileAnswer(const Json& j, int delayMs = 0) {
  FakeResponse f = FakeResponse::json(QByteArray::fromStdString(j.dump()));
  f.delayMs = delayMs;
  return f;
}

// Fixture that holds the fake service, the window and a guarded pointer to the page. A test signs
// in first if it needs a session, then calls open().
class ProfileTest : public ::testing::Test {
 protected:
  // Prepares the globals and the scripted answers before any page exists, since a page starts
  // loading as soon as it is opened. Endpoints without a script of their own get a bare success
  // from the fallback, so unrelated requests do not fail.
  void SetUp() override {
    AnimDriver::setAnimationsDisabled(true);
    NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
    ThemeNotifier::isDarkMode.set(true);
    fake.on(QStringLiteral("get_writer_profile.php"), profileAnswer(profileReply()));
    // The wishlist holds one proper entry, story 12, and one bare text that the page must skip.
    // Tests that toggle story 11 rely on its absence here.
    fake.on(QStringLiteral("get_my_lists.php"),
            profileAnswer(Json{{"success", true}, {"wishlist", Json::array({{{"id", 12}}, "x"})}}));
    fake.on(QStringLiteral("toggle_follow.php"), profileAnswer(Json{{"success", true}, {"following", true}}));
    fake.on(QStringLiteral("toggle_wishlist_story.php"),
            profileAnswer(Json{{"success", true}, {"wishlisted", true}, {"message", "ok"}}));
    fake.fallback([](const FakeRequest&) { return FakeResponse::json(R"({"success":true})"); });
  }
  // The window goes first, so the page is destroyed while the transport still points to the fake
  // service. The theme, the session and the animation switch are process-wide and some tests
  // change them, so they are put back for the next test.
  void TearDown() override {
    w.reset();
    NetClient::resetTransportForTests();
    purchasetest::signOut();
    ThemeNotifier::isDarkMode.set(true);
    AnimDriver::setAnimationsDisabled(true);
  }
  // Sets the session globals directly, with no login request. The id is a Json value so that a
  // test can pass it as a number or as text.
  static void signIn(Json id = 1) {
    sessionToken = QStringLiteral("tok-profile");
    sessionUser = SessionUser(Json{{"id", id}, {"name", "পাঠক"}, {"role", "reader"}});
  }
  // Drops any earlier window before building the new one, so a test can call it repeatedly and
  // start from an unloaded page each time. With wait set it pumps until the page has loaded, then
  // lets the remaining replies arrive. With wait false it returns while the load is still running.
  WriterProfileScreen* open(int writer = 7, int width = 600, int height = 1000, bool wait = true) {
    w.reset();
    w = std::make_unique<purchasetest::AppWindow>(width, height);
    page = new WriterProfileScreen(writer);
    purchasetest::pushPage(w->nav(), page);
    if (wait) {
      EXPECT_TRUE(testsupport::pumpUntil([&]() { return page && !page->isLoading(); }));
      EXPECT_TRUE(testsupport::waitForReplies());
      settle();
    }
    return page;
  }
  // Gives null when the page is gone or has no such child, so EXPECT_FALSE(find(...)) is how tests
  // prove a widget is absent. Where several children share a name, such as the hearts, it returns
  // just one of them.
  template <class T = QWidget>
  T* find(const char* name) const {
    return page ? page->findChild<T*>(QString::fromLatin1(name)) : nullptr;
  }
  // A missing label and an empty one both give an empty string. Comparing with non-empty text
  // therefore also proves that the label exists.
  QString labelText(const char* name) const {
    auto* l = find<QLabel>(name);
    return l ? l->text() : QString();
  }
  // Searches the widgets of the whole application, because the sheet is shown through the window's
  // overlays and not looked up under the page. The visibility test keeps a hidden sheet that still
  // exists from counting as shown.
  bool loginSheetShown() const {
    for (QWidget* x : QApplication::allWidgets())
      if (x->objectName() == QLatin1String("loginSheet") && x->isVisible()) return true;
    return false;
  }
  // Returns the visible sheet or null. Ask again after closing and reopening, since the earlier
  // pointer belongs to the old sheet.
  QWidget* bookSheet() const {
    for (QWidget* x : QApplication::allWidgets())
      if (x->objectName() == QLatin1String("bookSheet") && x->isVisible()) return x;
    return nullptr;
  }
  // The tabs header's rectangle in the list's viewport.
  QRect headerRect() const { return page->tabsHeader()->geometry(); }

  // Declared first, so it is constructed before the service and the window and destroyed after
  // them.
  testsupport::Isolation iso;
  FakeService fake;
  std::unique_ptr<purchasetest::AppWindow> w;
  // The navigator decides how long the page lives. This pointer turns null when the page is
  // deleted, which the closing test uses as its proof.
  QPointer<WriterProfileScreen> page;
};

}  // namespace

// ---- derived values -------------------------------------------------------------------------------

TEST(ProfileDerived, RatingTagAndDecimalRules) {
  // A missing or zero rating_count gives the dash even when an average is present. Otherwise the
  // average is shown with one decimal in Bangla digits: the text "4.26" becomes 4.3, the number 4
  // becomes 4.0, and text that is no number becomes 0.0.
  const struct {
    Json story;
    const char* rating;
  } ratings[] = {{{{"rating_count", 0}, {"avg_rating", 4.5}}, "—"},
                 {{{"rating_count", 3}, {"avg_rating", "4.26"}}, "৪.৩"},
                 {{{"rating_count", "2"}, {"avg_rating", 4}}, "৪.০"},
                 {{{"rating_count", 5}, {"avg_rating", "abc"}}, "০.০"},
                 {Json::object(), "—"}};
  for (const auto& c : ratings)
    EXPECT_EQ(WriterProfileScreen::_ratingText(c.story), pu(c.rating)) << c.story.dump();

  // The genre stands in only when the sub-genre is blank after trimming. The parts are trimmed and
  // joined with a bullet, and an empty story type leaves no dangling bullet behind.
  const struct {
    Json story;
    const char* tag;
  } tags[] = {{{{"sub_genre", "   "}, {"genre", " রহস্য "}, {"story_type", "উপন্যাস"}}, "রহস্য • উপন্যাস"},
              {{{"sub_genre", "গ্রাম"}, {"genre", "সাহিত্য"}, {"story_type", ""}}, "গ্রাম"},
              {{{"sub_genre", " "}, {"genre", ""}, {"story_type", " "}}, ""},
              {Json::object(), ""}};
  for (const auto& c : tags) EXPECT_EQ(WriterProfileScreen::_tagOf(c.story), pu(c.tag)) << c.story.dump();

  // Numbers may arrive as text with spaces around them. Null and the text "inf" both have to
  // become 0, so no infinite value reaches a rating.
  EXPECT_DOUBLE_EQ(asDouble(Json(4.25)), 4.25);
  EXPECT_DOUBLE_EQ(asDouble(Json(" 3.5 ")), 3.5);
  EXPECT_DOUBLE_EQ(asDouble(Json("inf")), 0.0);
  EXPECT_DOUBLE_EQ(asDouble(Json(nullptr)), 0.0);
  // An empty name falls back to a question mark. The second name starts with a consonant that
  // carries a vowel sign, and only the bare consonant is expected.
  EXPECT_EQ(WriterProfileScreen::_initial(QString()), QStringLiteral("?"));
  EXPECT_EQ(WriterProfileScreen::_initial(pu("কিরণ")), pu("ক"));
}

// Stamps without a zone are read as Dhaka time, six hours ahead of UTC, so the frozen 06:00 UTC is
// noon. 11:01 is 59 minutes back and still "just now", while 11:00 is a full hour. A stamp in the
// future also gives "just now". 9 February is 29 days back, or 4 whole weeks; 8 February is 30
// days, or one month. 364 days make 12 months and 365 make a year. The stamp ending in Z is 11:30
// in Dhaka, and unreadable text gives an empty string.
TEST(ProfileDerived, AgoReadsBangladeshTimeWhateverTheDeviceZone) {
  testsupport::Isolation iso;
  // 10 March 2026, 12:00 in Dhaka.
  Clock::useVirtualTime(QDateTime(QDate(2026, 3, 10), QTime(6, 0), Qt::UTC).toMSecsSinceEpoch());
  const QByteArray oldTz = qgetenv("TZ");
  const struct {
    const char* stamp;
    const char* want;
  } cases[] = {{"2026-03-10 11:01:00", "এইমাত্র"},
               {"2026-03-10 11:00:00", "১ ঘণ্টা আগে"},
               {"2026-03-10 13:00:00", "এইমাত্র"},
               {"2026-03-09 12:00:00", "১ দিন আগে"},
               {"2026-02-09 12:00:00", "৪ সপ্তাহ আগে"},
               {"2026-02-08 12:00:00", "১ মাস আগে"},
               {"2025-03-11 12:00:00", "১২ মাস আগে"},
               {"2025-03-10 12:00:00", "১ বছর আগে"},
               {"2026-03-10T05:30:00Z", "এইমাত্র"},
               {"কাল", ""},
               {"", ""}};
  // The zones lie west of Dhaka, in Dhaka and east of it, so reading a stamp in device time would
  // shift the results in at least one of them.
  for (const char* zone : {"America/New_York", "Asia/Dhaka", "Pacific/Auckland"}) {
    SCOPED_TRACE(zone);
    qputenv("TZ", zone);
    // The C library keeps the zone it has already read. Without this call the new TZ value might
    // not take effect, and the passes could all test the same zone.
    tzset();
    for (const auto& c : cases) EXPECT_EQ(WriterProfileScreen::_ago(Json(c.stamp)), pu(c.want)) << c.stamp;
  }
  // The environment belongs to the whole process, so the earlier zone is put back for the tests
  // that follow.
  qputenv("TZ", oldTz);
  tzset();
}

// The page is the reader's own when the session id equals the opened writer id, 7. Own pages offer
// no follow button, and signing in as 8 brings it back.
TEST_F(ProfileTest, OwnPageBestsellersAndCountsFromTheReply) {
  // The session's id as a number and as text names the same writer.
  for (const Json& id : {Json(7), Json("7")}) {
    signIn(id);
    open();
    EXPECT_TRUE(page->_isOwn()) << id.dump();
    EXPECT_FALSE(find("followButton"));
    EXPECT_TRUE(find("bioButton"));
  }
  signIn(8);
  open();
  EXPECT_FALSE(page->_isOwn());
  EXPECT_TRUE(find("followButton"));
  // The entry that is not an object is dropped; 1 is no bestseller; "12" counts as 12.
  EXPECT_EQ(page->stories().size(), 3);
  QList<qint64> best;
  for (const Json& s : page->_bestsellers()) best << asInt(s["id"]);
  // Most popular first: 12 comes before 5. Compared as text, "5" would sort after "12" and the
  // order would flip.
  EXPECT_EQ(best, (QList<qint64>{12, 11}));
  EXPECT_EQ(page->followers(), 41);
  EXPECT_EQ(labelText("followersValue"), pu("৪১"));
  EXPECT_EQ(labelText("booksValue"), pu("৩ টি"));
  EXPECT_EQ(labelText("ratingValue"), pu("৪.৫"));
  EXPECT_TRUE(find("ratingStar"));
  // The signed-in reader's list was loaded, and its entry that is not an object was skipped.
  EXPECT_EQ(page->wishIds(), (QSet<qint64>{12}));
}

// ---- guests -------------------------------------------------------------------------------------

TEST_F(ProfileTest, GuestSendsNoTokenAndEveryToggleAsksToSignInFirst) {
  // No session is set, so the profile loads without the reader's lists being requested. Both
  // toggles then have to stop at the login sheet.
  open();
  const auto sent = fake.requestsTo(QStringLiteral("get_writer_profile.php"));
  ASSERT_EQ(sent.size(), 1);
  EXPECT_TRUE(sent[0].jsonBody()["token"].is_null());
  EXPECT_EQ(asInt(sent[0].jsonBody()["writer_user_id"]), 7);
  EXPECT_EQ(fake.count(QStringLiteral("get_my_lists.php")), 0);
  EXPECT_TRUE(page->wishIds().isEmpty());

  click(find("followButton"));
  EXPECT_TRUE(loginSheetShown());
  // Closing the sheet without signing in abandons the toggle. Waiting for replies afterwards gives
  // a wrongly sent request time to show up in the counts below.
  w->app->overlays()->closeAll();
  settle();
  testsupport::waitForReplies();
  EXPECT_FALSE(page->followBusy());
  EXPECT_FALSE(page->isFollowing());
  EXPECT_EQ(page->followers(), 41);

  QWidget* heart = find("heart");
  ASSERT_TRUE(heart);
  click(heart);
  EXPECT_TRUE(loginSheetShown());
  EXPECT_FALSE(bookSheet());  // the heart opens no sheet
  w->app->overlays()->closeAll();
  settle();
  testsupport::waitForReplies();
  // A guest's heart must not stay filled: nothing remains in the wishlist set once the login sheet
  // is dismissed.
  EXPECT_TRUE(page->wishIds().isEmpty());
  EXPECT_EQ(fake.count(QStringLiteral("toggle_follow.php")), 0);
  EXPECT_EQ(fake.count(QStringLiteral("toggle_wishlist_story.php")), 0);
  EXPECT_EQ(w->snack(), QString());
}

// ---- follow -------------------------------------------------------------------------------------

TEST_F(ProfileTest, FollowWaitsWithASpinnerAndTheAnswerDecides) {
  // Unlike the heart, the follow button does not flip ahead of the reply. The 300 ms delay holds
  // the answer back so that the busy flag, the spinner and the unchanged state can be seen first.
  signIn();
  fake.on(QStringLiteral("toggle_follow.php"),
          profileAnswer(Json{{"success", true}, {"following", true}}, 300));
  open();
  click(find("followButton"));
  EXPECT_TRUE(page->followBusy());
  EXPECT_TRUE(find("followSpinner"));
  EXPECT_FALSE(page->isFollowing());
  // A second tap while busy sends nothing.
  click(find("followButton"));
  ASSERT_TRUE(testsupport::waitForReplies());
  settle();
  EXPECT_EQ(fake.count(QStringLiteral("toggle_follow.php")), 1);
  EXPECT_FALSE(page->followBusy());
  EXPECT_TRUE(page->isFollowing());
  // The reply carries no count, so the page works it out itself: 41 loaded plus this reader makes
  // 42.
  EXPECT_EQ(page->followers(), 42);
  EXPECT_EQ(w->snack(), pu("আপনি এখন মেঘলা রায়-কে অনুসরণ করছেন ✨"));
  auto* button = find<wprofile::FollowButton>("followButton");
  ASSERT_TRUE(button);
  EXPECT_EQ(button->label(), pu("অনুসরণ করছেন"));

  // The same state again: the count stays, the snack bar still tells it.
  fake.on(QStringLiteral("toggle_follow.php"), profileAnswer(Json{{"success", true}, {"following", true}}));
  // The expected text is the same as before, so the old snack bar has to go first. Otherwise the
  // check below could pass on the earlier message.
  w->app->messenger()->hideCurrent();
  click(find("followButton"));
  ASSERT_TRUE(testsupport::waitForReplies());
  settle();
  EXPECT_EQ(page->followers(), 42);
  EXPECT_EQ(w->snack(), pu("আপনি এখন মেঘলা রায়-কে অনুসরণ করছেন ✨"));

  // A refusal shows nothing and changes nothing.
  fake.on(QStringLiteral("toggle_follow.php"),
          profileAnswer(Json{{"success", false}, {"following", false}, {"message", "না"}}));
  w->app->messenger()->hideCurrent();
  // This refusal carries following false and a message. Neither may be used, because success is
  // false: the reader still follows, and the count stays at 42.
  click(find("followButton"));
  ASSERT_TRUE(testsupport::waitForReplies());
  settle();
  EXPECT_TRUE(page->isFollowing());
  EXPECT_EQ(page->followers(), 42);
  EXPECT_FALSE(page->followBusy());
  EXPECT_EQ(w->snack(), QString());
}

// The loaded data disagrees with itself, saying the reader follows while the count is 0. Plainly
// subtracting one would show -1, so the count has to stop at zero.
TEST_F(ProfileTest, UnfollowNeverTakesTheCountBelowZero) {
  signIn();
  fake.on(QStringLiteral("get_writer_profile.php"),
          profileAnswer(profileReply(Json{{"follower_count", 0}, {"is_following", true}})));
  fake.on(QStringLiteral("toggle_follow.php"), profileAnswer(Json{{"success", true}, {"following", false}}));
  open();
  EXPECT_TRUE(page->isFollowing());
  click(find("followButton"));
  ASSERT_TRUE(testsupport::waitForReplies());
  settle();
  EXPECT_FALSE(page->isFollowing());
  EXPECT_EQ(page->followers(), 0);
  EXPECT_EQ(w->snack(), pu("অনুসরণ বাতিল করা হয়েছে"));
}

// ---- wishlist -----------------------------------------------------------------------------------

TEST_F(ProfileTest, HeartFlipsAtOnceThenTheAnswerSetsItAndSnacks) {
  signIn();
  fake.on(QStringLiteral("toggle_wishlist_story.php"),
          profileAnswer(Json{{"success", true}, {"wishlisted", true}, {"message", "যোগ"}}, 300));
  open();
  // Story 11 must start outside the list, or the click would remove it instead of adding it.
  ASSERT_FALSE(page->wishIds().contains(11));
  QWidget* heart = find("heart");  // the first grid card: story 11
  ASSERT_TRUE(heart);
  click(heart);
  EXPECT_TRUE(page->wishIds().contains(11));
  // The heart is looked up again instead of reusing the earlier pointer, so the check does not
  // depend on the card surviving the flip.
  EXPECT_EQ(find("heart")->property("on").toBool(), true);
  ASSERT_TRUE(testsupport::waitForReplies());
  settle();
  EXPECT_TRUE(page->wishIds().contains(11));
  // The text comes from the page itself. The message in the scripted reply differs and is not what
  // the reader sees.
  EXPECT_EQ(w->snack(),
            pu("উইশলিস্টে যুক্ত করা হয়েছে ❤️"));
  EXPECT_EQ(asInt(fake.requestsTo(QStringLiteral("toggle_wishlist_story.php"))[0].jsonBody()["story_id"]),
            11);
}

// The connection drops only after 300 ms, so the early flip can be seen before it is undone. The
// test then waits for the snack bar, which marks the moment the failure has been handled.
TEST_F(ProfileTest, HeartOfflineFlipsBackWithTheOfflineMessage) {
  signIn();
  FakeResponse down = FakeResponse::dropped();
  down.delayMs = 300;
  fake.on(QStringLiteral("toggle_wishlist_story.php"), down);
  open();
  click(find("heart"));
  EXPECT_TRUE(page->wishIds().contains(11));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return !w->snack().isEmpty(); }));
  settle();
  EXPECT_FALSE(page->wishIds().contains(11));
  // Only the beginning is compared, which leaves room for further text after the offline message.
  EXPECT_TRUE(w->snack().startsWith(ApiReply::offlineMessage())) << w->snack().toStdString();
}

// ---- loads --------------------------------------------------------------------------------------

TEST_F(ProfileTest, AReplyWithoutTheWriterIsNotFoundAndAFailedRefreshKeepsThePage) {
  // The reply still says success. The missing writer alone leads to the not-found view, which has
  // a back button but no list.
  Json noWriter = profileReply();
  noWriter.erase("writer");
  fake.on(QStringLiteral("get_writer_profile.php"), profileAnswer(noWriter));
  open();
  EXPECT_FALSE(page->writer());
  EXPECT_EQ(labelText("notFound"), pu("লেখক খুঁজে পাওয়া যায়নি"));
  EXPECT_TRUE(find("backButton"));
  EXPECT_FALSE(page->list());

  fake.on(QStringLiteral("get_writer_profile.php"), profileAnswer(profileReply()));
  open();
  ASSERT_TRUE(page->list());
  EXPECT_EQ(asText(page->writer()->at("name")), pu("মেঘলা রায়"));
  fake.on(QStringLiteral("get_writer_profile.php"),
          profileAnswer(Json{{"success", false}, {"message", "x"}}));
  // Refreshes through the list and waits for it to finish. The reply reports failure, so the page
  // keeps the writer, the stories and the spotlight it already had, and shows no message.
  ASSERT_TRUE(testsupport::run(page->list()->refresh()));
  settle();
  EXPECT_EQ(asText(page->writer()->at("name")), pu("মেঘলা রায়"));
  EXPECT_EQ(page->stories().size(), 3);
  EXPECT_TRUE(find("_spotlight"));
  EXPECT_EQ(w->snack(), QString());
}

// An array, a text and a null in top_review must each leave the spotlight out. With a proper
// object, clicking its book opens the story named by story_id.
TEST_F(ProfileTest, SpotlightOnlyForAnObjectTopReview) {
  for (const Json& top : {Json::array({1}), Json("ভালো"), Json(nullptr)}) {
    fake.on(QStringLiteral("get_writer_profile.php"), profileAnswer(profileReply(Json{{"top_review", top}})));
    open();
    EXPECT_FALSE(find("_spotlight")) << top.dump();
  }
  fake.on(QStringLiteral("get_writer_profile.php"), profileAnswer(profileReply()));
  open();
  ASSERT_TRUE(find("_spotlight"));
  click(find("spotlightBook"));
  // The cast gives null if any other kind of page is on top, so the assertion also proves which
  // screen was opened.
  auto* story = dynamic_cast<StoryDetailScreen*>(w->nav()->top());
  ASSERT_TRUE(story);
  EXPECT_EQ(story->storyId(), 11);
}

// First the page is replaced while both of its requests are held back for 300 ms, then again while
// its ring animation runs. In both cases the guarded pointer must turn null.
TEST_F(ProfileTest, ClosingMidLoadAndWhileTheRingTurnsTouchesNothing) {
  signIn();
  fake.on(QStringLiteral("get_writer_profile.php"), profileAnswer(profileReply(), 300));
  fake.on(QStringLiteral("get_my_lists.php"),
          profileAnswer(Json{{"success", true}, {"wishlist", Json::array()}}, 300));
  open(7, 600, 1000, false);
  EXPECT_TRUE(page->isLoading());
  EXPECT_TRUE(find("loadingSpinner"));
  w->nav()->replaceAll(new Page, Navigator::Transition::None);
  settle();
  EXPECT_FALSE(page);
  // The delayed replies arrive only now, after the page has been deleted. A callback that still
  // used the page would run at this point.
  EXPECT_TRUE(testsupport::waitForReplies());
  settle();

  // Loaded, with motion on: the ring turns until the page goes.
  AnimDriver::setAnimationsDisabled(false);
  fake.on(QStringLiteral("get_writer_profile.php"), profileAnswer(profileReply()));
  open();
  ASSERT_TRUE(page->ring());
  EXPECT_TRUE(page->ring()->isRunning());
  EXPECT_EQ(page->ring()->duration(), WriterProfileScreen::kRingMs);
  auto* avatar = find<wprofile::RingAvatar>("portrait");
  ASSERT_TRUE(avatar);
  const double a0 = avatar->angle();
  // 2250 ms must turn the ring by a quarter of 6.2832 radians, about 1.57, so a full turn takes
  // 9000 ms. The tolerance of 0.05 radians equals roughly 72 ms at that speed.
  page->ring()->advanceBy(2250);
  EXPECT_NEAR(avatar->angle() - a0, 6.2832 / 4, 0.05);
  const int before = AnimDriver::activeCount();
  w->nav()->replaceAll(new Page, Navigator::Transition::None);
  settle();
  EXPECT_FALSE(page);
  // Compared with the count before closing and not with zero, so an animation that does not belong
  // to the page cannot fail the test.
  EXPECT_LT(AnimDriver::activeCount(), before);
}

// ---- tabs, header and sheet ---------------------------------------------------------------------

TEST_F(ProfileTest, BioScrollsTheHeaderToTheTopAndTheChipDoesNot) {
  // The window is low, so the tabs header starts further down and there is enough content to
  // scroll it to the top.
  open(7, 600, 520);
  ScrollList* list = page->list();
  ASSERT_TRUE(list);
  EXPECT_EQ(page->tab(), QStringLiteral("books"));
  // The slot marks the header's natural place in the content, while the header itself is a
  // separate widget. Its top is the slot's position minus the offset, but never less than 0: equal
  // to slotTop at the start and 0 once the offset reaches slotTop.
  const int slotTop = page->findChild<QWidget*>(QStringLiteral("tabsSlot"))->y();
  ASSERT_GT(slotTop, 0);
  EXPECT_EQ(headerRect().top(), slotTop);
  click(find("bioButton"));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return list->offset() == slotTop; }));
  EXPECT_EQ(page->tab(), QStringLiteral("about"));
  EXPECT_EQ(headerRect().top(), 0);
  EXPECT_EQ(headerRect().height(), WriterProfileScreen::kTabsHeaderHeight);
  EXPECT_TRUE(find("aboutBio"));

  // Scrolling further keeps the header pinned; the chip switches without scrolling.
  list->setOffset(list->offset() + 40);
  settle();
  // The offset is now 40 past the slot. A header that simply moved with the content would be at
  // -40.
  EXPECT_EQ(headerRect().top(), 0);
  const int at = list->offset();
  click(find("tab_books"));
  EXPECT_EQ(page->tab(), QStringLiteral("books"));
  EXPECT_EQ(list->offset(), at);
  click(find("tab_reviews"));
  EXPECT_EQ(page->tab(), QStringLiteral("reviews"));
  EXPECT_TRUE(find("_reviewsTab"));
  EXPECT_EQ(labelText("reviewAgo").isEmpty(), false);
  // The rating is painted with the kit gradient: its left glyphs and its right ones differ in hue.
  auto* rating = qobject_cast<LuxGradientText*>(find("summaryRating"));
  ASSERT_TRUE(rating);
  settle();
  // The label is rendered alone into an image, so no other widget adds colour to the samples.
  const QImage img = rating->grab().toImage();
  // The mean hue of the glyphs' solid pixels between two columns.
  auto meanHue = [&img](int from, int to) {
    double sum = 0;
    int n = 0;
    for (int x = from; x < to; ++x)
      for (int y = 0; y < img.height(); ++y) {
        const QColor px = img.pixelColor(x, y);
        // Skips faint edge pixels and greyish ones, whose hue says little about the gradient.
        if (px.alpha() < 230 || px.hsvSaturation() < 80) continue;
        sum += px.hsvHue();
        ++n;
      }
    // Hues are never negative here, so -1 marks a strip without a usable pixel. The assertions
    // below catch it before the hues are compared.
    return n ? sum / n : -1.0;
  };
  // The widget may be wider than its text. Limiting the width to the size hint makes the last
  // quarter fall on glyphs and not on empty space, and more than 12 columns gives each quarter at
  // least 3.
  const int used = std::min(img.width(), rating->sizeHint().width());
  ASSERT_GT(used, 12);
  const double left = meanHue(0, used / 4), right = meanHue(used * 3 / 4, used);
  ASSERT_GE(left, 0);
  ASSERT_GE(right, 0);
  EXPECT_GT(std::abs(right - left), 20) << left << " " << right;

  // The write-review pill snacks and goes back to the books.
  click(find("writeReview"));
  EXPECT_EQ(page->tab(), QStringLiteral("books"));
  EXPECT_EQ(w->snack(), pu("রিভিউ লিখতে যেকোনো একটি বই নির্বাচন করুন"));
  EXPECT_TRUE(find("_booksTab"));
}

// The two bestsellers appear twice, so the strip is counted apart from the three grid cards.
// Switching to the list replaces the cards with rows and keeps the number of books.
TEST_F(ProfileTest, BooksTabGridListAndBestsellers) {
  open();
  EXPECT_TRUE(find("_booksGrid"));
  EXPECT_EQ(page->findChildren<QWidget*>(QStringLiteral("gridCard")).size(), 3);
  // Bestsellers show in the strip and in the grid.
  EXPECT_EQ(page->findChildren<QWidget*>(QStringLiteral("stripCard")).size(), 2);
  EXPECT_EQ(labelText("bookCount"), pu("(৩টি বই)"));
  click(find("listButton"));
  EXPECT_FALSE(page->grid());
  EXPECT_TRUE(find("_booksList"));
  EXPECT_EQ(page->findChildren<QWidget*>(QStringLiteral("listRow")).size(), 3);
  click(find("gridButton"));
  EXPECT_TRUE(page->grid());
  // This link changes the tab, where only the two bestsellers are listed.
  click(find("seeAllBestsellers"));
  EXPECT_EQ(page->tab(), QStringLiteral("bestsellers"));
  auto* count = find<LuxTag>("bestsellerCount");
  ASSERT_TRUE(count);
  EXPECT_EQ(count->text(), pu("২টি বই"));
  EXPECT_EQ(page->findChildren<QWidget*>(QStringLiteral("listRow")).size(), 2);
  // The view mode lives on across tabs.
  click(find("tab_books"));
  EXPECT_TRUE(find("_booksGrid"));
}

// The rating count is 0 while author_rating is 4, which shows that the count decides: the page
// gives a dash and no star. The books tab and the bestsellers tab each have their own empty text.
TEST_F(ProfileTest, AWriterWithoutStories) {
  fake.on(
      QStringLiteral("get_writer_profile.php"),
      profileAnswer(profileReply(Json{
          {"stories", Json::array()}, {"rating_count", 0}, {"author_rating", 4}, {"follower_count", 0}})));
  open();
  EXPECT_EQ(labelText("emptyText"), pu("এখনো কোনো বই প্রকাশিত হয়নি"));
  EXPECT_EQ(labelText("booksValue"), pu("০ টি"));
  EXPECT_EQ(labelText("ratingValue"), pu("—"));
  EXPECT_FALSE(find("ratingStar"));
  page->_switchTab(QStringLiteral("bestsellers"));
  settle();
  EXPECT_EQ(find<LuxTag>("bestsellerCount")->text(), pu("০টি বই"));
  EXPECT_EQ(labelText("emptyText"), pu("এখনো কোনো বেস্টসেলার নেই"));
  page->_switchTab(QStringLiteral("about"));
  settle();
  QStringList titles;
  for (QLabel* l : page->findChildren<QLabel*>(QStringLiteral("achievementTitle"))) titles << l->text();
  // With no books, ratings or followers, exactly two achievements remain: the verified badge and
  // the book count at zero. Comparing whole lists also fixes their order.
  EXPECT_EQ(titles, (QStringList{pu("ভেলুমান ভেরিফায়েড লেখক"), pu("০টি বই প্রকাশিত")}));
}

// Covers both forms of the sheet. The free book has 0 pages, so its tag leaves the page part out;
// the paid one shows 86 pages, and its button goes on with an opening bracket after the text.
TEST_F(ProfileTest, BookSheetOfAFreeBookAndOfAPaidOneOpensTheStory) {
  signIn();
  fake.on(
      QStringLiteral("get_writer_profile.php"),
      profileAnswer(profileReply(Json{
          {"stories", Json::array({profileStory(11, {{"total_pages", 0}}),
                                   profileStory(12, {{"pricing_type", "পেইড"}, {"book_price", 120}})})}})));
  open();
  // The list view is chosen because the test opens the sheets by clicking rows.
  page->setGrid(false);
  settle();
  auto rows = page->findChildren<QWidget*>(QStringLiteral("listRow"));
  ASSERT_EQ(rows.size(), 2);
  click(rows[0]);
  QWidget* sheet = bookSheet();
  ASSERT_TRUE(sheet);
  // Captures the sheet variable by reference, so it reads from whichever sheet that variable
  // points to when called. A missing label gives an empty string.
  auto sheetText = [&](const char* name) {
    auto* l = sheet->findChild<QLabel*>(QString::fromLatin1(name));
    return l ? l->text() : QString();
  };
  EXPECT_EQ(sheet->findChild<LuxGradientButton*>(QStringLiteral("openBook"))->label(),
            pu("📖 বইটি দেখুন ও পড়ুন"));
  EXPECT_EQ(sheet->findChild<LuxTag*>(QStringLiteral("sheetTag"))->text(), pu("পারিবারিক • উপন্যাস"));
  EXPECT_EQ(sheetText("sheetWriter"), pu("লেখক: মেঘলা রায় ✓"));
  EXPECT_EQ(sheetText("wishLabel"), pu("🤍 উইশলিস্ট"));
  // The wishlist button keeps its label until the answer, then shows it.
  fake.on(QStringLiteral("toggle_wishlist_story.php"),
          profileAnswer(Json{{"success", true}, {"wishlisted", true}}, 300));
  click(sheet->findChild<QWidget*>(QStringLiteral("wishButton")));
  // The page's wishlist set changes at once while the label on the sheet waits for the reply, so
  // the two differ for a moment.
  EXPECT_TRUE(page->wishIds().contains(11));
  EXPECT_EQ(sheetText("wishLabel"), pu("🤍 উইশলিস্ট"));
  ASSERT_TRUE(testsupport::waitForReplies());
  settle();
  EXPECT_EQ(sheetText("wishLabel"), pu("❤️ সেভড"));
  w->app->overlays()->closeAll();
  settle();

  // The rows are fetched again instead of reusing the earlier list, whose pointers would be stale
  // if the page had rebuilt them after the wishlist change.
  click(page->findChildren<QWidget*>(QStringLiteral("listRow"))[1]);
  sheet = bookSheet();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->findChild<LuxTag*>(QStringLiteral("sheetTag"))->text(),
            pu("পারিবারিক • উপন্যাস • ৮৬ পৃষ্ঠা"));
  auto* openBook = sheet->findChild<LuxGradientButton*>(QStringLiteral("openBook"));
  EXPECT_TRUE(openBook->label().startsWith(pu("📖 বইটি দেখুন (")));
  click(openBook);
  EXPECT_FALSE(bookSheet());
  auto* story = dynamic_cast<StoryDetailScreen*>(w->nav()->top());
  ASSERT_TRUE(story);
  EXPECT_EQ(story->storyId(), 12);
}

TEST_F(ProfileTest, BookSheetClosesWhenDraggedDown) {
  open();
  click(page->findChildren<QWidget*>(QStringLiteral("gridCard"))[0]);
  QWidget* sheet = bookSheet();
  ASSERT_TRUE(sheet);
  QWidget* handle = sheet->findChild<QWidget*>(QStringLiteral("dragHandle"));
  ASSERT_TRUE(handle);
  QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, QPoint(20, 2));
  // Built by hand so that the move reports the left button as held, as in a real drag. From y 2 to
  // y 300 the handle is pulled 298 pixels down, and the release happens at the same spot.
  QMouseEvent move(QEvent::MouseMove, QPointF(20, 300), handle->mapToGlobal(QPointF(20, 300)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(handle, &move);
  QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, QPoint(20, 300));
  settle();
  EXPECT_FALSE(bookSheet());
}

// ---- renders ------------------------------------------------------------------------------------

TEST_F(ProfileTest, RendersNarrowAndWideInBothLooks) {
  signIn();
  for (const bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    for (const int width : {380, 900}) {
      SCOPED_TRACE(QStringLiteral("%1 %2").arg(dark).arg(width).toStdString());
      open(7, width, 760);
      const QImage shot =
          w->shot(QStringLiteral("writer_profile_%1_%2").arg(dark ? "dark" : "light").arg(width));
      const LuxColors c(dark);
      // The chosen chip is filled with the accent gradient: its middle is neither page nor glass.
      QWidget* chip = find("tab_books");
      ASSERT_TRUE(chip);
      // Sampled 6 pixels in from the left edge at half height, to read the chip's fill and not its
      // text. Greys and white have almost no saturation, so a value above 80 means the accent
      // colour is there.
      const QPoint mid = chip->mapTo(w->app.get(), QPoint(6, chip->height() / 2));
      const QColor got = shot.pixelColor(mid);
      EXPECT_GT(got.saturation(), 80) << got.name().toStdString();
      // The follow button shows the accent gradient with white text.
      QWidget* follow = find("followButton");
      ASSERT_TRUE(follow);
      const QColor fill = shot.pixelColor(follow->mapTo(w->app.get(), QPoint(4, follow->height() / 2)));
      EXPECT_GT(fill.saturation(), 80) << fill.name().toStdString();
      // Scrolled under the pinned header: its fill is the page colour at 97 %.
      page->list()->setOffset(page->list()->verticalScrollBar()->maximum());
      settle();
      const QImage scrolled =
          w->shot(QStringLiteral("writer_profile_%1_%2_scrolled").arg(dark ? "dark" : "light").arg(width));
      QWidget* header = page->tabsHeader();
      EXPECT_EQ(headerRect().top(), 0);
      // A point close to the corner, clear of the chips. At 97 % cover, content behind can shift a
      // channel by at most about 8 of 255, which fits within the tolerance of 12.
      const QPoint corner = header->mapTo(w->app.get(), QPoint(2, 3));
      EXPECT_TRUE(testsupport::near(scrolled.pixel(corner), c.bg(), 12))
          << scrolled.pixelColor(corner).name().toStdString();
    }
  }
}

// The tabs and the list view are only rendered, with no colour check. The sheet's fill is the one
// colour compared here.
TEST_F(ProfileTest, RendersTheOtherTabsAndTheSheetInBothLooks) {
  signIn();
  for (const bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    SCOPED_TRACE(dark);
    const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
    open(7, 420, 900);
    for (const char* tab : {"bestsellers", "reviews", "about"}) {
      page->_switchTab(QString::fromLatin1(tab), true);
      settle();
      w->shot(QStringLiteral("writer_profile_%1_%2").arg(look, QString::fromLatin1(tab)));
    }
    page->_switchTab(QStringLiteral("books"));
    page->setGrid(false);
    settle();
    w->shot(QStringLiteral("writer_profile_%1_list").arg(look));
    click(page->findChildren<QWidget*>(QStringLiteral("listRow"))[0]);
    QWidget* sheet = bookSheet();
    ASSERT_TRUE(sheet);
    const QImage shot = w->shot(QStringLiteral("writer_profile_%1_sheet").arg(look));
    // The sheet's card is the surface colour just under its accent line.
    const QPoint inside = sheet->mapTo(w->app.get(), QPoint(8, sheet->height() - 8));
    const QColor card = dark ? LuxColors(true).surface() : QColor(Qt::white);
    EXPECT_TRUE(testsupport::near(shot.pixel(inside), card, 10))
        << shot.pixelColor(inside).name().toStdString();
    // Closes the sheet before the next look is opened in a new window.
    w->app->overlays()->closeAll();
    settle();
  }
}

// ---- against the sample service ------------------------------------------------------------------

TEST(ProfileSample, AClassicAuthorAndTheDemoWritersOwnPage) {
  // Runs without the fixture, so it brings its own window and service. The service is declared
  // before the window and therefore outlives it.
  testsupport::SampleOnLoopback sample;
  ASSERT_TRUE(sample.listening);
  ThemeNotifier::isDarkMode.set(false);
  purchasetest::AppWindow w(420, 1000);
  QPointer<WriterProfileScreen> page = new WriterProfileScreen(901);
  purchasetest::pushPage(w.nav(), page);
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return page && !page->isLoading(); }));
  ASSERT_TRUE(testsupport::waitForReplies());
  settle();
  ASSERT_TRUE(page->writer());
  // Writer 901 is a managed profile: it has a lifespan and a pill naming its kind. The other
  // checks ask only that lists are filled, so they do not depend on exact sample numbers.
  EXPECT_TRUE(page->_managed());
  EXPECT_FALSE(page->_lifespan().isEmpty());
  EXPECT_EQ(page->findChild<LuxTag*>(QStringLiteral("kindPill"))->text(), pu("চিরায়ত সাহিত্য"));
  EXPECT_FALSE(page->stories().isEmpty());
  EXPECT_FALSE(page->_bestsellers().isEmpty());
  EXPECT_FALSE(asList(page->data()["top_genres"]).empty());
  w.shot(QStringLiteral("writer_profile_sample_classic"));

  // The demo writer on their own page: no follow button, and the books count both kinds of
  // popularity.
  ASSERT_TRUE(sample.signIn(QStringLiteral("writer@vellumo.test"), QStringLiteral("writer123")));
  // The reader is signed in before this page is created, so it loads with a session. The guarded
  // pointer now follows the new page, which is pushed on top of the first one.
  page = new WriterProfileScreen(2);
  purchasetest::pushPage(w.nav(), page);
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return page && !page->isLoading(); }));
  ASSERT_TRUE(testsupport::waitForReplies());
  settle();
  EXPECT_TRUE(page->_isOwn());
  EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("followButton")));
  EXPECT_FALSE(page->reviews().isEmpty());
  // Unlike the checks on the first writer, this one needs an exact number, so changing this
  // writer's bestsellers in the sample data will break it.
  EXPECT_EQ(page->_bestsellers().size(), 2);
  w.shot(QStringLiteral("writer_profile_sample_own"));
  // No fixture clears the session here, so the test signs out itself and the next test starts as a
  // guest.
  purchasetest::signOut();
}
