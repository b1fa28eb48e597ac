// The story page's middle band driven like a reader and like staff: the quick tiles for each kind
// of book, the staff tools per role, the statistics and published label, the folding summary, save
// and follow after the reply only, the exclusivity switch, the cover change, closing the page while
// a staff request runs, and a render of the band.
#include <QBuffer>
#include <QLabel>
#include <QPixmapCache>
#include <QScrollBar>
#include <QApplication>
#include <gtest/gtest.h>

#include "core/ui/image_cache.h"
#include "fake_service/fake_service.h"
#include "platform/platform.h"
#include "support/fake_platform.h"
#include "sample_loopback.h"
#include "screens/formats/book_format_editor_screen.h"
#include "screens/story/story_detail_screen.h"
#include "screens/story/story_middle_band.h"
#include "screens/story/story_reviews.h"
#include "services/book_api.h"
#include "services/cart_service.h"
#include "services/net_client.h"
#include "support/pixels.h"
#include "ui/purchase/purchase_test_support.h"

using purchasetest::click;
using purchasetest::settle;

namespace {

// Builds the story most tests start from: paid at 120, approved, written by user 2, so the usual
// signed-in user 1 is not its author. The entries of extra are laid over it key by key, replacing
// a field such as summary or adding one such as has_access, so a test names only what differs.
Json bandStory(qint64 id, Json extra = Json::object()) {
  Json s{{"id", id},
         {"story_title", "নদীর ওপারে আলো"},
         {"author_name", "মেঘলা রায়"},
         {"writer_user_id", 2},
         {"genre", "রহস্য"},
         {"story_type", "উপন্যাস"},
         {"pricing_type", "পেইড"},
         {"book_price", 120},
         {"approved_at", "2024-03-05 10:00:00"},
         {"summary", "একটি গল্প।"}};
  for (auto it = extra.begin(); it != extra.end(); ++it) s[it.key()] = it.value();
  return s;
}

using BandPicker = testsupport::FakeFileSelector;

// Paints one flat colour and encodes it as a PNG in memory. The buffer has to be open for writing
// before the save, and it writes straight into the byte array that is returned.
QByteArray coverPng(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(QColor::fromRgb(0x2E, 0x2A, 0x78));
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return bytes;
}

// Collects the accessible names in the fixed order of the name array, not in the order on screen.
// An absent tile is skipped, so one list comparison checks both which tiles exist and what they
// say. With no grid the list is empty.
QStringList tileLabels(QWidget* page) {
  QStringList out;
  QWidget* grid = page->findChild<QWidget*>(QStringLiteral("_quickGrid"));
  if (!grid) return out;
  for (const char* name : {"cartTile", "saveTile", "reviewTile", "shareTile"})
    if (auto* t = grid->findChild<QWidget*>(QString::fromLatin1(name))) out << t->accessibleName();
  return out;
}

// Fixture that holds a scripted service, one window and the page on it. The reply and delay
// members are read when a request is answered, so a test can change them between two taps and the
// next request gets the new value.
class StoryBandTest : public ::testing::Test {
 protected:
  // Points the transport at the fake service before the cart loads, and empties the static caches
  // first because they outlive a test. The session is also set before the load. Animations are
  // off, so heights and states can be read at their end value.
  void SetUp() override {
    AnimDriver::setAnimationsDisabled(true);
    NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
    signIn(1, "reader");
    StoryDetailScreen::_cache.clear();
    BookApi::_previewCache.clear();
    CartService::resetForTests();
    CartService::load();
    picker = std::make_shared<BandPicker>();
    Platform::setFileSelector(picker);
    // The handler keeps only the fixture pointer and looks at the members on each call; a reply
    // changed after SetUp therefore takes effect.
    fake.fallback([this](const FakeRequest& r) { return answer(r); });
  }
  // The window goes first, and the page with it, so no page is left to use the transport, the
  // platform or the session while these are put back.
  void TearDown() override {
    w.reset();
    NetClient::resetTransportForTests();
    Platform::reset();
    StoryDetailScreen::_cache.clear();
    CartService::resetForTests();
    purchasetest::signOut();
    ThemeNotifier::isDarkMode.set(false);
  }
  // Writes the session globals directly, with no sign-in request. Tests call it before opening a
  // page, so that the page is built for that user id and role.
  static void signIn(qint64 id, const char* role) {
    sessionToken = QStringLiteral("tok-band");
    sessionUser = SessionUser(Json{{"id", id}, {"name", "পাঠক"}, {"role", role}});
  }
  // Starts from a bare success and replaces it for the endpoints the page is tested on, so an
  // endpoint not named here still gets an answer. The delays are applied last, over whichever body
  // was chosen.
  FakeResponse answer(const FakeRequest& r) {
    FakeResponse f = FakeResponse::json("{\"success\":true}");
    if (r.endpoint == QLatin1String("get_story_details.php"))
      f = FakeResponse::json(QByteArray::fromStdString(details.dump()));
    else if (r.endpoint == QLatin1String("get_comments.php"))
      f = FakeResponse::json(R"({"success":true,"comments":[]})");
    else if (r.endpoint == QLatin1String("get_stories_by_genre.php"))
      f = FakeResponse::json(R"({"success":true,"stories":[]})");
    else if (r.endpoint == QLatin1String("toggle_save_story.php"))
      f = FakeResponse::json(QByteArray::fromStdString(saveReply.dump()));
    else if (r.endpoint == QLatin1String("toggle_follow.php"))
      f = FakeResponse::json(QByteArray::fromStdString(followReply.dump()));
    else if (r.endpoint == QLatin1String("set_story_exclusive.php"))
      f = FakeResponse::json(QByteArray::fromStdString(exclusiveReply.dump()));
    else if (r.endpoint == QLatin1String("admin_update_cover.php"))
      f = FakeResponse::json(R"({"success":true,"message":"কভার বদলানো হয়েছে"})");
    // Holds back only the two staff endpoints, so a test can look at the busy state while the
    // page's other loads answer at once. Zero leaves the reply's own delay.
    if (staffDelay && (r.endpoint == QLatin1String("set_story_exclusive.php") ||
                       r.endpoint == QLatin1String("admin_update_cover.php")))
      f.delayMs = staffDelay;
    if (r.endpoint == QLatin1String("toggle_save_story.php") ||
        r.endpoint == QLatin1String("toggle_follow.php"))
      f.delayMs = toggleDelay;
    return f;
  }
  // Stores the reply for the details endpoint. It is served whatever id is asked for, and stays in
  // force for later reloads until the next call.
  void serve(Json story) {
    details = Json{{"success", true}};
    details["story"] = std::move(story);
    details["episodes"] = Json::array();
  }
  // Opens a new window on the given story and returns once the page is final. The cache is emptied
  // each time because tests reopen id 7 with other fields, and a cached copy could stand in for
  // the new story. Any earlier window and page are destroyed here, so widget pointers taken before
  // the call must not be used after it.
  StoryDetailScreen* open(Json story, int width = 600, int height = 1400) {
    serve(std::move(story));
    StoryDetailScreen::_cache.clear();
    w.reset();
    w = std::make_unique<purchasetest::AppWindow>(width, height);
    // The id is read back from the stored reply because the story argument has already been moved
    // from.
    page = new StoryDetailScreen(wholeNumberOf(json::at(details["story"], "id")));
    result = purchasetest::pushPage(w->nav(), page);
    EXPECT_TRUE(
        testsupport::pumpUntil([&]() { return page && page->body() == StoryDetailScreen::Body::shown; }));
    // The comments' reply rebuilds the page: the sections are final after it.
    EXPECT_TRUE(testsupport::pumpUntil([&]() { return page && !page->state()->_commentsLoading; }));
    // Every load in (the hero's category list also rebuilds the page when it lands).
    // (Best effort: some tests hold a reply on purpose.)
    testsupport::pumpUntil([]() { return testsupport::sendsInFlight() == 0; }, 2'000, 3'000);
    EXPECT_TRUE(testsupport::waitForReplies());
    settle();
    return page;
  }
  // Looks the child up anew on each call, so it also finds a widget that a rebuild has replaced.
  // It gives null when the page is closed, or has no child of that name and type, which the tests
  // use to check that a control is absent.
  template <class T = QWidget>
  T* find(const char* name) const {
    return page ? page->findChild<T*>(QString::fromLatin1(name)) : nullptr;
  }
  // Counts since the start of the test, across every page opened in it. Tests that open or tap
  // more than once therefore take a count first and compare with that.
  int requests(const char* endpoint) const { return fake.count(QString::fromLatin1(endpoint)); }

  // Declared first, so it is constructed before the fake service and the other members and
  // destroyed after them.
  testsupport::Isolation iso;
  FakeService fake;
  std::shared_ptr<BandPicker> picker;
  // A refusal until serve() replaces it, so a page opened without a story would not be shown.
  Json details = Json{{"success", false}};
  Json saveReply = Json{{"success", true}, {"saved", true}, {"message", "সেভ করা হয়েছে"}};
  Json followReply = Json{{"success", true}, {"following", true}};
  Json exclusiveReply = Json{{"success", true}, {"is_exclusive", true}, {"message", "এক্সক্লুসিভ করা হলো"}};
  // Milliseconds added to the exclusivity and cover replies; set it after open() and before the
  // tap under test.
  int staffDelay = 0;
  // The same for save and follow. It is assigned to those replies even when it is zero.
  int toggleDelay = 0;
  std::unique_ptr<purchasetest::AppWindow> w;
  // Becomes null by itself when the page is destroyed, which lets the waits and find() test it,
  // and lets a test prove that closing really deleted the page.
  QPointer<StoryDetailScreen> page;
  std::shared_ptr<purchasetest::PushResult> result;
};

namespace {
// Composer sheets on screen (the reviews section opens one per tap).
int composerSheetsShown() {
  // Goes through every widget of the application, since a sheet need not be a child of the page,
  // and skips hidden ones, so a sheet that is closed but not yet deleted does not count.
  int n = 0;
  for (QWidget* x : QApplication::allWidgets())
    if (dynamic_cast<StoryComposerSheet*>(x) && x->isVisible()) ++n;
  return n;
}
}  // namespace

// Opens one story per case and compares the whole tile list, so an extra tile fails as surely as a
// missing one. The review tile is then tapped in both of its forms: one opens the composer, the
// other only scrolls.
TEST_F(StoryBandTest, TilesFollowTheKindOfBook) {
  // Locked and buyable alone: the cart tile stands in the review tile's place.
  open(bandStory(7));
  EXPECT_EQ(tileLabels(page), (QStringList{"কার্টে যোগ করুন", "পরে পড়ব", "শেয়ার করুন"}));
  // Open to read: the composer.
  open(bandStory(8, Json{{"has_access", true}}));
  EXPECT_EQ(tileLabels(page), (QStringList{"পরে পড়ব", "রিভিউ লিখুন", "শেয়ার করুন"}));
  click(find("reviewTile"));
  settle();
  EXPECT_EQ(composerSheetsShown(), 1);
  // Locked but not sold alone.
  open(bandStory(9, Json{{"can_buy_alone", 0}}));
  EXPECT_EQ(tileLabels(page), (QStringList{"পরে পড়ব", "রিভিউ দেখুন", "শেয়ার করুন"}));
  // One's own book: the tile scrolls the reviews title to the top.
  signIn(2, "writer");
  // User 2 matches the writer id in bandStory, which makes this the reader's own book. The
  // 3000-letter summary and the low window make the content taller than the viewport, as without
  // that there would be nothing to scroll.
  open(bandStory(10, Json{{"summary", QString(3000, QChar(u'ক')).toStdString()}}), 600, 700);
  EXPECT_EQ(tileLabels(page), (QStringList{"পরে পড়ব", "রিভিউ দেখুন", "শেয়ার করুন"}));
  ASSERT_EQ(page->list()->offset(), 0);
  // The temporary byte array lives until the end of this statement, so the pointer is valid for
  // the lookup and must not be kept beyond it.
  QWidget* title = find(StoryDetailScreen::kReviewsKey.toLatin1().constData());
  ASSERT_TRUE(title);
  const int y = title->mapTo(page->list()->content(), QPoint(0, 0)).y();
  // The title should stop 2% of the viewport height below the top: a viewport of 600 leaves 12, so
  // a title at 900 gives an offset of 888. The scroll bar's maximum caps this when too little
  // content follows the title.
  const int want = std::min(y - int(std::lround(page->list()->viewport()->height() * 0.02)),
                            page->list()->verticalScrollBar()->maximum());
  click(find("reviewTile"));
  settle();
  EXPECT_EQ(composerSheetsShown(), 0);
  EXPECT_GT(page->list()->offset(), 0);
  EXPECT_EQ(page->list()->offset(), want);
}

// Drives the tile from both sides: a tap changes the cart, and a change made in the cart service
// alone changes the tile.
TEST_F(StoryBandTest, CartTileFollowsTheCartAndStillAdds) {
  open(bandStory(7));
  click(find("cartTile"));
  settle();
  ASSERT_TRUE(CartService::contains(Json(7)));
  settle();
  // Fetched again after the add, because the earlier widget may have been replaced when the page
  // followed the cart.
  QWidget* tile = find("cartTile");
  ASSERT_TRUE(tile);
  EXPECT_EQ(tile->accessibleName(), QStringLiteral("কার্টে আছে"));
  EXPECT_TRUE(tile->property("active").toBool());
  click(tile);
  settle();
  // Tapping the tile of a book already in the cart neither adds a duplicate nor takes the book
  // out.
  EXPECT_EQ(CartService::items.value().size(), 1);
  CartService::remove(Json(7));
  settle();
  EXPECT_EQ(find("cartTile")->accessibleName(), QStringLiteral("কার্টে যোগ করুন"));
}

// Each row is a role, whether the author is managed, and the three tools expected. The flag
// matters as much as the role: an editor gets the format button only on an unmanaged author's
// book, a curator only on a managed one, while an admin has all three on both.
TEST_F(StoryBandTest, StaffToolsFollowTheRoleTable) {
  const struct {
    const char* role;
    bool publicDomain;
    bool exclusiveSwitch, cover, format;
  } cases[] = {
      {"editor", true, false, false, false},    {"pd_curator", true, false, false, true},
      {"admin", true, true, true, true},        {"admin", false, true, true, true},
      {"sub_admin", false, true, false, false}, {"content_manager", false, true, false, false},
      {"editor", false, false, false, true},    {"pd_curator", false, false, false, false},
      {"reader", false, false, false, false},   {"", false, false, false, false},
  };
  for (const auto& c : cases) {
    // An empty role in the table stands for nobody signed in, not for a user with a blank role.
    if (*c.role)
      signIn(1, c.role);
    else
      purchasetest::signOut();
    open(bandStory(7, Json{{"is_managed_author", c.publicDomain ? 1 : 0}, {"has_access", true}}));
    const std::string what = std::string(c.role) + (c.publicDomain ? " pd" : "");
    EXPECT_EQ(bool(find("exclusiveSwitch")), c.exclusiveSwitch) << what;
    EXPECT_EQ(bool(find("coverButton")), c.cover) << what;
    EXPECT_EQ(bool(find("formatButton")), c.format) << what;
    // The section is listed only for the cover or format button. A sub_admin has the exclusivity
    // switch and still no such section, so the switch must not be counted here.
    EXPECT_EQ(page->sectionOrder().contains("_staffTools"), c.cover || c.format) << what;
  }
}

TEST_F(StoryBandTest, StatisticsAndThePublishedLabel) {
  EXPECT_EQ(story_band::publishedLabel(Json{{"approved_at", "2024-03-05 10:00:00"}}),
            QStringLiteral("মার্চ ২০২৪"));
  // Written with a zone: the month as written, not moved.
  EXPECT_EQ(story_band::publishedLabel(Json{{"approved_at", "2024-03-31T23:30:00-05:00"}}),
            QStringLiteral("মার্চ ২০২৪"));
  // An approval date that cannot be read falls through to the creation date, just as a null one
  // does in the next check. The dash is left for when neither gives a month.
  EXPECT_EQ(story_band::publishedLabel(Json{{"approved_at", "কাল"}, {"created_at", "2023-12-01"}}),
            QStringLiteral("ডিসেম্বর ২০২৩"));
  EXPECT_EQ(story_band::publishedLabel(Json{{"approved_at", nullptr}, {"created_at", "2021-01-09 08:00:00"}}),
            QStringLiteral("জানুয়ারি ২০২১"));
  EXPECT_EQ(story_band::publishedLabel(Json{{"approved_at", ""}}), QStringLiteral("—"));
  EXPECT_EQ(story_band::publishedLabel(Json::object()), QStringLiteral("—"));

  // Finds the card on each call, so after another open() it reads the new page. The values are
  // checked by position, so the order of the statistics is part of what is tested.
  auto values = [&]() {
    QStringList out;
    for (QLabel* l : find("_statsCard")->findChildren<QLabel*>(QStringLiteral("statValue"))) out << l->text();
    return out;
  };
  // Zero pages shows as a dash, not as a number.
  open(bandStory(7, Json{{"has_access", true}, {"total_pages", 0}}));
  QStringList v = values();
  ASSERT_EQ(v.size(), 5);
  EXPECT_EQ(v[0], QStringLiteral("মার্চ ২০২৪"));
  EXPECT_EQ(v[1], QStringLiteral("—"));
  EXPECT_EQ(v[2], QStringLiteral("ভেলুমান"));
  EXPECT_EQ(v[3], QStringLiteral("বাংলা"));
  EXPECT_EQ(v[4], QStringLiteral("উপন্যাস"));
  // A story type of blanks only counts as missing, so the genre takes its place; with both empty,
  // the next case ends at the dash.
  open(bandStory(7, Json{{"has_access", true}, {"story_type", "  "}}));
  EXPECT_EQ(values()[4], QStringLiteral("রহস্য"));
  open(bandStory(7, Json{{"has_access", true}, {"story_type", ""}, {"genre", ""}}));
  EXPECT_EQ(values()[4], QStringLiteral("—"));
}

// Checks both sides of the limit, 160 and 161. The letter used is a single UTF-16 unit, so the
// string length is exactly the number given.
TEST_F(StoryBandTest, SummaryFoldsOnlyPastOneHundredSixtyUnits) {
  // 160 units that wrap past four lines at this width: still no toggle.
  const std::string exact = QString(160, QChar(u'ক')).toStdString();
  // Free and open to read here, paid and locked in the second half, which is why the two halves
  // expect different card titles.
  open(bandStory(7, Json{{"summary", exact}, {"has_access", true}, {"pricing_type", "ফ্রি"}}), 300, 1400);
  ASSERT_TRUE(find("_summaryCard"));
  EXPECT_FALSE(find("summaryToggle"));
  EXPECT_FALSE(find("summaryText")->property("fades").toBool());
  EXPECT_EQ(find("_summaryCard")->findChild<QLabel*>(QStringLiteral("sectionTitle"))->text(),
            QStringLiteral("বইটি সম্পর্কে"));

  const std::string over = QString(161, QChar(u'ক')).toStdString();
  open(bandStory(7, Json{{"summary", "  " + over + "  "}}), 300, 1400);
  EXPECT_EQ(find("_summaryCard")->findChild<QLabel*>(QStringLiteral("sectionTitle"))->text(),
            QStringLiteral("বইয়ের সারসংক্ষেপ"));
  auto* toggle = find<LuxGhostButton>("summaryToggle");
  ASSERT_TRUE(toggle);
  EXPECT_EQ(toggle->label(), QStringLiteral("আরও পড়ুন"));
  // This pointer is used across both taps, so the test needs the page to resize the same text
  // widget rather than build a new one. The toggle is looked up again each time.
  QWidget* text = find("summaryText");
  EXPECT_TRUE(text->property("fades").toBool());
  const int folded = text->height();
  click(toggle);
  settle();
  EXPECT_EQ(find<LuxGhostButton>("summaryToggle")->label(), QStringLiteral("কম দেখান"));
  EXPECT_FALSE(text->property("fades").toBool());
  EXPECT_GT(text->height(), folded);
  EXPECT_TRUE(page->state()->_summaryOpen);
  click(find("summaryToggle"));
  settle();
  EXPECT_EQ(text->height(), folded);
}

// Reads the height at 60 ms and again 400 ms later. Folded, early and late must strictly rise,
// which a jump straight to the open height would fail.
TEST_F(StoryBandTest, SummaryHeightAnimatesBetweenTwoMoments) {
  // Undoes the setting from SetUp, and must come before open() so the page is built with
  // animations on.
  AnimDriver::setAnimationsDisabled(false);
  open(bandStory(7, Json{{"summary", QString(400, QChar(u'ক')).toStdString()}}), 300, 1400);
  page->_scrollToKey(QStringLiteral("_summaryCard"));
  settle();
  QWidget* text = find("summaryText");
  auto* anim = text->findChild<AnimDriver*>();
  ASSERT_TRUE(anim);
  const int folded = text->height();
  click(find("summaryToggle"));
  // From its start again, on virtual time only: no event loop runs between the two moments.
  anim->start();
  anim->advanceBy(60);
  const int early = text->height();
  anim->advanceBy(400);
  const int late = text->height();
  // Switched off before the checks, so what follows, including teardown, runs without animation.
  // If an assertion returns earlier, the next SetUp switches it off.
  AnimDriver::setAnimationsDisabled(true);
  EXPECT_GT(early, folded);
  EXPECT_GT(late, early);
}

// Works on one page from start to end, so each step begins from the state the last one left: the
// story is saved and one message has been shown when the refusals start.
TEST_F(StoryBandTest, SaveAndFollowMoveOnlyAfterASuccessfulReply) {
  open(bandStory(7, Json{{"has_access", true}, {"follower_count", 0}, {"is_following", false}}));
  click(find("saveTile"));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return page->state()->_saved; }));
  settle();
  EXPECT_EQ(w->snack(), QStringLiteral("সেভ করা হয়েছে"));
  EXPECT_EQ(find("saveTile")->accessibleName(), QStringLiteral("সেভ করা আছে"));
  // Refused, "success" not exactly true, or no connection: nothing moves, nothing is said.
  const int shown = w->app->messenger()->shownCount();
  // Both replies carry saved as false, so acting on that field without checking success would
  // clear the flag. The second has success as the text "true", which must not pass for the
  // boolean.
  for (const Json& reply : {Json{{"success", false}, {"saved", false}, {"message", "হয়নি"}},
                            Json{{"success", "true"}, {"saved", false}, {"message", "হয়নি"}}}) {
    saveReply = reply;
    const int before = requests("toggle_save_story.php");
    click(find("saveTile"));
    // Waits for the request and not for a state change, because the expected outcome is that the
    // state stays as it is.
    ASSERT_TRUE(testsupport::pumpUntil([&]() { return requests("toggle_save_story.php") == before + 1; }));
    EXPECT_TRUE(testsupport::waitForReplies());
    settle();
    EXPECT_TRUE(page->state()->_saved);
  }
  EXPECT_EQ(w->app->messenger()->shownCount(), shown);

  // Unfollow at 0 stays at 0; a reply that does not change the flag leaves the count.
  page->state()->_following = true;
  // The page is set to following while its count is 0, a mismatch that would take a plain
  // decrement to -1.
  followReply = Json{{"success", true}, {"following", false}};
  page->_handleFollowToggle();
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return !page->state()->_following; }));
  EXPECT_EQ(page->state()->_followerCount, 0);
  followReply = Json{{"success", true}, {"following", true}};
  page->_handleFollowToggle();
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return page->state()->_following; }));
  EXPECT_EQ(page->state()->_followerCount, 1);
  // The reply again says following while the page already follows. The count moves only when the
  // flag changes, so it stays at 1 and does not become 2.
  page->_handleFollowToggle();
  EXPECT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(page->state()->_followerCount, 1);
  followReply = Json{{"success", false}, {"following", false}};
  page->_handleFollowToggle();
  EXPECT_TRUE(testsupport::waitForReplies());
  EXPECT_TRUE(page->state()->_following);
  EXPECT_EQ(page->state()->_followerCount, 1);
  // The ceiling.
  page->state()->_following = false;
  // One more follower would pass the maximum, so the flag turns on and the count stays where it
  // is.
  page->state()->_followerCount = StoryDetailScreen::kFollowerMax;
  followReply = Json{{"success", true}, {"following", true}};
  page->_handleFollowToggle();
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return page->state()->_following; }));
  EXPECT_EQ(page->state()->_followerCount, StoryDetailScreen::kFollowerMax);
  // A writer id that is not a number: no request.
  const int follows = requests("toggle_follow.php");
  (*page->state()->_detail)["writer_user_id"] = "লেখক";
  page->_handleFollowToggle();
  EXPECT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(requests("toggle_follow.php"), follows);
  // Compared with the count taken after the first save: none of the follow replies, accepted or
  // refused, showed a message.
  EXPECT_EQ(w->app->messenger()->shownCount(), shown);
}

// The service flips the save and the follow itself: a second tap before the answer would flip it
// back. It sends nothing; once answered, a tap is a new toggle.
TEST_F(StoryBandTest, ATapWhileASaveOrFollowIsOutIsNoSecondToggle) {
  open(bandStory(7, Json{{"has_access", true}, {"follower_count", 0}, {"is_following", false}}));
  // Set after open(), and long enough that both taps fall before the first answer.
  toggleDelay = 200;
  const struct {
    const char* what;
    const char* endpoint;
    std::function<void()> twice;
  } cases[] = {
      {"a double click on the save tile", "toggle_save_story.php",
       [this]() { testsupport::doubleClick(find("saveTile")); }},
      {"two follow taps", "toggle_follow.php",
       [this]() {
         page->_handleFollowToggle();
         page->_handleFollowToggle();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = requests(c.endpoint);
    c.twice();
    // Accepts more than one request so that a wrong second one ends the wait at once; the exact
    // count is checked after the replies are in.
    ASSERT_TRUE(testsupport::pumpUntil([&]() { return requests(c.endpoint) >= before + 1; }));
    EXPECT_TRUE(testsupport::waitForReplies());
    settle();
    EXPECT_EQ(requests(c.endpoint), before + 1);
  }
  // One toggle each is visible in the end state too: a count of 1 fits a single follow.
  EXPECT_TRUE(page->state()->_saved);
  EXPECT_TRUE(page->state()->_following);
  EXPECT_EQ(page->state()->_followerCount, 1);
  // Answered, the next tap is a toggle of its own.
  const int saves = requests("toggle_save_story.php");
  click(find("saveTile"));
  // Only the request is checked. The scripted reply still says saved, so the flag would not show
  // that a new toggle took place.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return requests("toggle_save_story.php") == saves + 1; }));
}

// First a slow reply, to see the busy state, then a table of replies to see which flag and which
// message each one leaves.
TEST_F(StoryBandTest, ExclusivitySwitchMovesAfterTheReplyWithItsMessages) {
  signIn(1, "content_manager");
  open(bandStory(7, Json{{"has_access", true}, {"is_exclusive", 0}}));
  staffDelay = 150;
  click(find("exclusiveSwitch"));
  // Not before the reply; a spinner in its place, and a second change is ignored.
  EXPECT_TRUE(page->state()->_exclusiveBusy);
  EXPECT_FALSE(page->_isExclusive());
  EXPECT_TRUE(find("exclusiveSpinner"));
  // Called directly, because the spinner has taken the switch's place and there is nothing to tap.
  // The request count of 1 further down proves it was ignored.
  page->staffTools()->_toggleExclusive(false);
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return !page->state()->_exclusiveBusy; }));
  settle();
  EXPECT_EQ(requests("set_story_exclusive.php"), 1);
  EXPECT_TRUE(page->_isExclusive());
  EXPECT_TRUE(find("exclusiveSwitch")->property("on").toBool());
  EXPECT_EQ(w->snack(), QStringLiteral("এক্সক্লুসিভ করা হলো"));
  staffDelay = 0;
  const struct {
    Json reply;
    bool after;
    const char* snack;
  } cases[] = {
      // Success without the flag: off.
      {Json{{"success", true}}, false, "হয়েছে"},
      {Json{{"success", true}, {"is_exclusive", true}, {"message", ""}}, true, "হয়েছে"},
      {Json{{"success", false}, {"is_exclusive", false}}, true, "কাজটি হয়নি"},
      {Json{{"success", false}, {"message", "অনুমতি নেই"}}, true, "অনুমতি নেই"},
  };
  // The flag is put back to true before each reply, so false afterwards can only come from that
  // reply. The refusal that carries is_exclusive as false must leave it true. A missing or empty
  // message falls back to a set text, one for success and another for failure.
  for (const auto& c : cases) {
    (*page->state()->_detail)["is_exclusive"] = true;
    exclusiveReply = c.reply;
    page->staffTools()->_toggleExclusive(false);
    ASSERT_TRUE(testsupport::pumpUntil([&]() { return !page->state()->_exclusiveBusy; }));
    settle();
    EXPECT_EQ(page->_isExclusive(), c.after) << c.snack;
    EXPECT_EQ(w->snack(), QString::fromUtf8(c.snack));
  }
}

// Runs the button twice: first with a file selector that has nothing to give, then with a real
// picture and a slow upload.
TEST_F(StoryBandTest, CoverChangeClearsTheImageCachesAndReloads) {
  signIn(1, "admin");
  open(bandStory(7, Json{{"has_access", true}}));
  // Nothing picked: only the busy flag clears; no reload.
  const int loads = requests("get_story_details.php");
  click(find("coverButton"));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return !page->state()->_coverBusy; }));
  EXPECT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(requests("get_story_details.php"), loads);
  EXPECT_EQ(find<LuxGhostButton>("coverButton")->label(), QStringLiteral("কভার বদলান"));

  picker->alwaysChoose(picker->writeFile(QStringLiteral("c.png"), coverPng(1024, 1536)));
  // A pixmap planted in Qt's global cache under a key of the test's own. If it is gone at the end,
  // the whole cache was emptied and not just the entry of one cover.
  QPixmap marker(4, 4);
  marker.fill(Qt::red);
  QPixmapCache::insert(QStringLiteral("band-marker"), marker);
  // Keeps the upload out long enough to read the busy label and the dimmed button.
  staffDelay = 200;
  click(find("coverButton"));
  EXPECT_TRUE(page->state()->_coverBusy);
  auto* busy = find<LuxGhostButton>("coverButton");
  ASSERT_TRUE(busy);
  EXPECT_EQ(busy->label(), QStringLiteral("আপলোড হচ্ছে…"));
  EXPECT_LT(busy->drawnOpacity(), 1.0);
  // A non-silent load with the story held keeps the page shown (the spinner is for an empty page).
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return requests("get_story_details.php") == loads + 1; }));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return !page->state()->_coverBusy; }));
  settle();
  EXPECT_EQ(page->body(), StoryDetailScreen::Body::shown);
  EXPECT_FALSE(page->state()->_coverBusy);
  QPixmap found;
  EXPECT_FALSE(QPixmapCache::find(QStringLiteral("band-marker"), &found));
}

// An editor on an unmanaged author's book has this button. Coming back from the editor must show
// the same page object and leave the number of detail requests unchanged.
TEST_F(StoryBandTest, FormatButtonPushesTheEditorAndReloadsNothing) {
  signIn(1, "editor");
  open(bandStory(7, Json{{"has_access", true}}));
  const int loads = requests("get_story_details.php");
  click(find("formatButton"));
  auto* editor = qobject_cast<BookFormatEditorScreen*>(w->nav()->top());
  ASSERT_TRUE(editor);
  w->nav()->pop();
  settle();
  EXPECT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(w->nav()->top(), page.data());
  EXPECT_EQ(requests("get_story_details.php"), loads);
}

// Runs once for the exclusivity switch and once for the cover, closing the page each time with the
// request still out. The late reply then arrives with no page to apply it to, and must cause
// neither a reload nor a message.
TEST_F(StoryBandTest, ClosedWhileStaffRequestsRunAppliesNothing) {
  signIn(1, "admin");
  for (bool cover : {false, true}) {
    open(bandStory(7, Json{{"has_access", true}, {"is_exclusive", false}}));
    picker->alwaysChoose(picker->writeFile(QStringLiteral("c.png"), coverPng(1024, 1536)));
    staffDelay = 300;
    const int loads = requests("get_story_details.php");
    click(find(cover ? "coverButton" : "exclusiveSwitch"));
    // A raw pointer into the page, valid only until the back button is tapped; nothing may read it
    // after that.
    StoryDetailState* st = page->state();
    ASSERT_TRUE(cover ? st->_coverBusy : st->_exclusiveBusy);
    // Taken after the tap and before closing, so anything shown from here on would come from the
    // late reply.
    const int shown = w->app->messenger()->shownCount();
    click(page->findChild<QWidget*>(QStringLiteral("backButton")));
    EXPECT_TRUE(result->done);
    EXPECT_TRUE(page.isNull());
    EXPECT_TRUE(testsupport::waitForReplies());
    settle();
    EXPECT_EQ(requests("get_story_details.php"), loads) << cover;
    // The cover change's own snack belongs to the closed page, so it says nothing either.
    EXPECT_EQ(w->app->messenger()->shownCount(), shown) << cover;
    staffDelay = 0;
  }
}

// Takes eight pictures, two roles by two themes by two widths, and samples single pixels for the
// accent colour instead of comparing whole images.
TEST_F(StoryBandTest, RendersTheBandForAReaderAndAnAdmin) {
  const std::string longSummary =
      "এক নদীর ধারে ছোট্ট গ্রামে বাস করত মেঘলা। প্রতিদিন সন্ধ্যায় সে ঘাটে বসে ওপারের আলো দেখত আর ভাবত, "
      "ওই আলোর নিচে কারা থাকে, কী তাদের গল্প। একদিন এক মাঝি এসে বলল, ওপারে যেতে হলে আগে নিজের ভয়টা পার হতে "
      "হয়। "
      "সেই রাত থেকেই শুরু হলো তার যাত্রা।";
  for (const char* role : {"reader", "admin"}) {
    for (bool dark : {false, true}) {
      for (int width : {420, 1100}) {
        signIn(1, role);
        ThemeNotifier::isDarkMode.set(dark);
        open(bandStory(7, Json{{"summary", longSummary}, {"is_exclusive", true}}), width, 1500);
        const QString name =
            QStringLiteral("story_band_%1_%2_%3").arg(role).arg(dark ? "dark" : "light").arg(width);
        // Scrolls so the quick tiles sit 20 pixels below the top, which brings the band into the
        // picture.
        page->list()->setOffset(find("_quickGrid")->mapTo(page->list()->content(), QPoint(0, 0)).y() - 20);
        settle();
        const QImage img = w->shot(name);
        // The active-free save tile: its glass is not the accent; the sample pill is the accent.
        QWidget* pill = find("samplePill");
        ASSERT_TRUE(pill) << name.toStdString();
        // Samples 6 pixels in from the left edge at half height, mapped to the app widget that the
        // picture shows. The comparison allows a tolerance of 40, so the colour need not match
        // exactly.
        const QColor pc =
            QColor::fromRgb(img.pixel(pill->mapTo(w->app.get(), QPoint(6, pill->height() / 2))));
        EXPECT_TRUE(testsupport::near(pc.rgba(), LuxColors(dark).accent(), 40)) << name.toStdString();
        if (QLatin1String(role) == QLatin1String("admin")) {
          // The switch's track is the accent when the story is exclusive.
          QWidget* sw = find("exclusiveSwitch");
          ASSERT_TRUE(sw);
          const QColor sc = QColor::fromRgb(img.pixel(sw->mapTo(w->app.get(), QPoint(8, sw->height() / 2))));
          EXPECT_TRUE(testsupport::near(sc.rgba(), LuxColors(dark).accent(), 40)) << name.toStdString();
        }
      }
    }
  }
}

// The sample service on loopback: each demo role sees its staff tools on a public-domain story and
// on another; the admin flips exclusivity and saves, each moving after the service's reply.
TEST(StoryBandWithTheSampleService, RolesSeeTheirToolsAndTheAdminFlipsExclusivity) {
  // This test has no fixture, so it empties the page cache and the session itself at the end. The
  // service object must outlive every page opened below.
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  const struct {
    const char* email;
    const char* password;
    // Only the format button is expected to differ between the two stories, so the switch and the
    // cover need one column each for both ids.
    bool switchOn101, coverOn101, formatOn101, formatOn122;
  } cases[] = {
      {"reader@vellumo.test", "reader123", false, false, false, false},
      {"editor@vellumo.test", "editor123", false, false, true, false},
      {"pd_curator@vellumo.test", "curator123", false, false, false, true},
      {"content_manager@vellumo.test", "content123", true, false, false, false},
      {"admin@vellumo.test", "admin123", true, true, true, true},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(loopback.signIn(QString::fromLatin1(c.email), QString::fromLatin1(c.password)));
    for (qint64 id : {101, 122}) {
      StoryDetailScreen::_cache.clear();
      // Made anew on each pass and destroyed at its end together with its page, before the next
      // role signs in.
      purchasetest::AppWindow w(600, 1400);
      QPointer<StoryDetailScreen> page = new StoryDetailScreen(id);
      purchasetest::pushPage(w.nav(), page);
      ASSERT_TRUE(
          testsupport::pumpUntil([&]() { return page && page->body() == StoryDetailScreen::Body::shown; }));
      ASSERT_TRUE(testsupport::pumpUntil([&]() { return page && !page->state()->_commentsLoading; }));
      testsupport::pumpUntil([]() { return testsupport::sendsInFlight() == 0; }, 2'000, 3'000);
      EXPECT_TRUE(testsupport::waitForReplies());
      settle();
      const std::string what = std::string(c.email) + " " + std::to_string(id);
      EXPECT_EQ(bool(page->findChild<QWidget*>(QStringLiteral("exclusiveSwitch"))), c.switchOn101) << what;
      EXPECT_EQ(bool(page->findChild<QWidget*>(QStringLiteral("coverButton"))), c.coverOn101) << what;
      EXPECT_EQ(bool(page->findChild<QWidget*>(QStringLiteral("formatButton"))),
                id == 101 ? c.formatOn101 : c.formatOn122)
          << what;
      if (id == 101) {
        // The demo summary runs past the fold.
        EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("summaryToggle"))) << what;
      }
      if (id == 101 && QLatin1String(c.email) == QLatin1String("admin@vellumo.test")) {
        // The starting value is read and not assumed, so the check holds whichever way the service
        // has the story set.
        const bool was = page->_isExclusive();
        // (The loopback reply may already be in by the time the click returns.)
        click(page->findChild<QWidget*>(QStringLiteral("exclusiveSwitch")));
        ASSERT_TRUE(testsupport::pumpUntil([&]() { return page->_isExclusive() != was; }));
        settle();
        EXPECT_FALSE(w.snack().isEmpty());
        // Back as it was, for the other tests.
        click(page->findChild<QWidget*>(QStringLiteral("exclusiveSwitch")));
        ASSERT_TRUE(testsupport::pumpUntil([&]() { return page->_isExclusive() == was; }));
        const bool saved = page->state()->_saved;
        click(page->findChild<QWidget*>(QStringLiteral("saveTile")));
        // The flag has to move before the next tap: a tap made while a save is still out sends
        // nothing, and the save would then not be undone.
        ASSERT_TRUE(testsupport::pumpUntil([&]() { return page->state()->_saved != saved; }));
        click(page->findChild<QWidget*>(QStringLiteral("saveTile")));
        ASSERT_TRUE(testsupport::pumpUntil([&]() { return page->state()->_saved == saved; }));
      }
    }
  }
  // The cache and the session are global, so they are cleared here for whichever test runs next.
  StoryDetailScreen::_cache.clear();
  sessionToken.reset();
  sessionUser.reset();
}

}  // namespace
