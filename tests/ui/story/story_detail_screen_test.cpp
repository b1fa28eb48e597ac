// The story page's frame driven like a reader: the per-run cache per user, the price and access
// rules, the related row, the top bar's flip at 300 pixels, sharing, the wishlist, the buy road and
// its silent reload, the preview sheet, a close while loads are in flight, and renders.
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QScrollArea>
#include <gtest/gtest.h>

#include "core/bn_text.h"
#include "core/clock.h"
#include "core/ui/scroll_list.h"
#include "fake_service/fake_service.h"
#include "sample_loopback.h"
#include "screens/purchase/buy_book_screen.h"
#include "screens/purchase/cart_checkout_screen.h"
#include "screens/purchase/cart_screen.h"
#include "screens/story/book_preview_sheet.h"
#include "screens/story/floating_book.h"
#include "widgets/lux/lux_loop.h"
#include "screens/story/story_detail_screen.h"
#include "services/app_links.h"
#include "services/book_api.h"
#include "services/book_format_api.h"
#include "services/net_client.h"
#include "support/pixels.h"
#include "support/test_support.h"
#include "ui/purchase/purchase_test_support.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/lux_pay/lux_pay.h"
#include "widgets/purchase/cart_button.h"

using purchasetest::click;
using purchasetest::settle;

namespace {

// Builds a story record as the service would send it: paid, 120 taka, written by user 2. Keys in
// extra overwrite the defaults or are added to them, so a test names just the fields it is about.
// A null in extra is stored as null and does not remove the key; a test that needs a key to be
// absent has to erase it.
Json storyRow(qint64 id, Json extra = Json::object()) {
  Json s{{"id", id},
         {"story_title", "নদীর ওপারে আলো"},
         {"author_name", "মেঘলা রায়"},
         {"writer_user_id", 2},
         {"genre", "রহস্য"},
         {"pricing_type", "পেইড"},
         {"book_price", 120},
         {"summary", "একটি গল্প।"}};
  for (auto it = extra.begin(); it != extra.end(); ++it) s[it.key()] = it.value();
  return s;
}

// ---- the rules, without a page -------------------------------------------------------------------

TEST(StoryDetailRules, PriceAndBuyingAlone) {
  // An empty alone leaves can_buy_alone out of the record, which is not the same as sending 0. The
  // rows show that a price may come as a number or as text, but text has to be a whole number:
  // "120" gives 120, while "120.5" gives 0 and is not cut down to 120. A price of 0 rules out
  // buying alone, and so does can_buy_alone of 0 or "0", although the price of 80 is still
  // reported.
  const struct {
    Json price;
    std::optional<Json> alone;
    qint64 want;
    bool buyable;
  } cases[] = {{Json(120), {}, 120, true},       {Json("120"), {}, 120, true},
               {Json("120.5"), {}, 0, false},    {Json("abc"), {}, 0, false},
               {Json(nullptr), {}, 0, false},    {Json(80), Json(0), 80, false},
               {Json(80), Json("0"), 80, false}, {Json(80), Json(1), 80, true}};
  for (const auto& c : cases) {
    // The state works without a page or a request: the record is put straight into _detail and the
    // rules read it from there.
    StoryDetailState st(5);
    Json s = storyRow(5);
    s["book_price"] = c.price;
    if (c.alone) s["can_buy_alone"] = *c.alone;
    st._detail = s;
    EXPECT_EQ(st._price(), c.want) << json::dump(c.price).toStdString();
    EXPECT_EQ(st._canBuyAlone(), c.buyable) << json::dump(c.price).toStdString();
  }
  // A missing key is a case of its own beside the null in the table; both have to end as price 0.
  StoryDetailState absent(5);
  Json s = storyRow(5);
  s.erase("book_price");
  absent._detail = s;
  EXPECT_EQ(absent._price(), 0);
}

TEST(StoryDetailRules, LockedAndOwnStory) {
  testsupport::Isolation iso;
  // Runs _locked() for one record and one reader, where an empty user stands for a guest. The
  // session is a global that the rule reads while it runs, so the result is taken before the
  // session is reset, and each call leaves nobody signed in for the next.
  auto locked = [](Json extra, std::optional<qint64> user) {
    if (user)
      sessionUser = SessionUser(Json{{"id", *user}, {"role", "reader"}});
    else
      sessionUser.reset();
    StoryDetailState st(9);
    st._detail = storyRow(9, std::move(extra));
    const bool out = st._locked();
    sessionUser.reset();
    return out;
  };
  // A has_access key that is present but null still decides the matter: it counts as no access,
  // and has_purchased is not consulted. The next line has no has_access at all, and there
  // has_purchased opens the book.
  EXPECT_TRUE(locked(Json{{"has_access", nullptr}, {"has_purchased", true}}, 1));
  EXPECT_FALSE(locked(Json{{"has_purchased", true}}, 1));
  EXPECT_TRUE(locked(Json::object(), 1));
  EXPECT_FALSE(locked(Json{{"has_access", true}}, 1));
  EXPECT_FALSE(locked(Json{{"has_access", false}}, 2));  // one's own
  // The writer id as text has to match the numeric session id, or writers would be locked out of
  // their own stories whenever the service sends ids as strings.
  EXPECT_FALSE(locked(Json{{"writer_user_id", "2"}}, 2));
  Json noWriter = storyRow(9);
  EXPECT_TRUE(locked(Json{{"writer_user_id", nullptr}}, std::nullopt));  // a guest owns nothing
  EXPECT_FALSE(locked(Json{{"pricing_type", "ফ্রি"}}, 1));
  // The initial skips leading blanks and is the bare consonant without its vowel sign. An empty
  // name gives a question mark, so an avatar has something to show.
  EXPECT_EQ(nameInitial(QStringLiteral("  কিরণ")), QStringLiteral("ক"));
  EXPECT_EQ(nameInitial(QStringLiteral("")), QStringLiteral("?"));
  // The second argument matters for an editor, who is refused when it is true and allowed when it
  // is false; a pd_curator is allowed with it true.
  EXPECT_TRUE(BookFormatApi::canFormat(QStringLiteral("pd_curator"), true));
  EXPECT_FALSE(BookFormatApi::canFormat(QStringLiteral("editor"), true));
  EXPECT_TRUE(BookFormatApi::canFormat(QStringLiteral("editor"), false));
}

// ---- the page against a scripted service ----------------------------------------------------------

class StoryPageTest : public ::testing::Test {
 protected:
  // The transport is pointed at the fake and the user signed in before a page exists, because a
  // page starts loading when it is opened. The caches and the cart are shared by the whole process
  // and would otherwise carry one test's stories into the next.
  void SetUp() override {
    AnimDriver::setAnimationsDisabled(true);
    NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
    purchasetest::signInAs(1);
    StoryDetailScreen::_cache.clear();
    BookApi::_previewCache.clear();
    CartService::resetForTests();
    CartService::load();
    // The fake calls answer() for each request as it comes, so a test can change the replies
    // between two openings by setting the fixture's fields, without registering anything again.
    fake.fallback([this](const FakeRequest& r) { return answer(r); });
  }
  void TearDown() override {
    // The window goes first and takes the page with it, so no widget is left to react while the
    // transport, the caches and the session are taken down below.
    w.reset();
    // A load still on its way (the last opening of a test) ends here while the fake answers: once the
    // fake is gone it would fail and retry on the next test's clock.
    testsupport::waitForReplies();
    NetClient::resetTransportForTests();
    StoryDetailScreen::_cache.clear();
    BookApi::_previewCache.clear();
    CartService::resetForTests();
    purchasetest::signOut();
    ThemeNotifier::isDarkMode.set(false);
  }
  // Chooses the reply by endpoint from the fixture's current fields. The body is written out when
  // the request is handled, so a delay holds back that body, and a later serve() affects the
  // requests that follow.
  FakeResponse answer(const FakeRequest& r) {
    const Json body = r.jsonBody();
    if (r.endpoint == QLatin1String("get_story_details.php")) {
      if (detailsDelay) {
        FakeResponse f = FakeResponse::json(QByteArray::fromStdString(details.dump()));
        f.delayMs = detailsDelay;
        return f;
      }
      return FakeResponse::json(QByteArray::fromStdString(details.dump()));
    }
    if (r.endpoint == QLatin1String("get_comments.php")) {
      FakeResponse f = FakeResponse::json(R"({"success":true,"comments":[]})");
      f.delayMs = commentsDelay;
      return f;
    }
    if (r.endpoint == QLatin1String("get_stories_by_genre.php"))
      return FakeResponse::json(QByteArray::fromStdString(related.dump()));
    if (r.endpoint == QLatin1String("get_book_preview.php"))
      return FakeResponse::json(QByteArray::fromStdString(preview.dump()));
    if (r.endpoint == QLatin1String("toggle_wishlist_story.php"))
      return FakeResponse::json(QByteArray::fromStdString(wishlistReply.dump()));
    // Other endpoints get a bare success. A request a test did not expect therefore passes
    // unnoticed unless its count is checked with requests().
    return FakeResponse::json(R"({"success":true})");
  }
  // Replaces the whole details reply, so nothing from an earlier serve() remains in it. Until it
  // is called, details holds a plain failure.
  void serve(Json story) {
    details = Json{{"success", true}};
    details["story"] = std::move(story);
    details["episodes"] = Json::array();
  }
  // Opens the story in a fresh window and returns at once, without waiting for the load, so a test
  // can look at the very first state. The old window is destroyed beforehand, but the story cache
  // is kept: opening the same id twice in one test is how the cached path is reached.
  StoryDetailScreen* open(qint64 id = 7, int width = 600, int height = 1000) {
    w.reset();
    w = std::make_unique<purchasetest::AppWindow>(width, height);
    page = new StoryDetailScreen(id);
    result = purchasetest::pushPage(w->nav(), page);
    return page;
  }
  // Waits for the end of loading, not for success: it also returns true when the page ended in
  // notFound. Tests that need the story itself have to check body() afterwards or wait for shown
  // directly.
  bool waitShown() {
    return testsupport::pumpUntil([&]() { return page && page->body() != StoryDetailScreen::Body::loading; });
  }
  int requests(const char* endpoint) const { return fake.count(QString::fromLatin1(endpoint)); }

  // Members are destroyed in reverse order, so the window and its page, declared further down, go
  // before the fake service and the isolation they depend on.
  testsupport::Isolation iso;
  FakeService fake;
  Json details = Json{{"success", false}};
  Json related = Json{{"success", true}, {"stories", Json::array()}};
  Json preview = Json{{"success", true}, {"preview", "শুরু"}};
  Json wishlistReply = Json{{"success", true}, {"wishlisted", true}, {"message", "উইশলিস্টে যোগ হয়েছে।"}};
  // Both delays are in milliseconds and are read for each request, so a test can change them while
  // a page is open.
  int detailsDelay = 0;
  int commentsDelay = 0;
  std::unique_ptr<purchasetest::AppWindow> w;
  // A guarded pointer, since the window owns the page: it turns null when the page is destroyed,
  // which the closing test uses as its proof.
  QPointer<StoryDetailScreen> page;
  std::shared_ptr<purchasetest::PushResult> result;
};

TEST_F(StoryPageTest, SecondOpeningShowsTheCachedStoryAtOnceButNotToAnotherUser) {
  serve(storyRow(7));
  // A slow first answer, so the loading state is seen even on a loaded machine.
  detailsDelay = 200;
  open();
  // This holds because open() does not wait and the reply is held for 200 ms; with an empty cache
  // there is nothing to show yet.
  EXPECT_EQ(page->body(), StoryDetailScreen::Body::loading);
  ASSERT_TRUE(waitShown());
  EXPECT_EQ(page->body(), StoryDetailScreen::Body::shown);
  serve(storyRow(7, Json{{"story_title", "নতুন নাম"}}));
  // The fresh answer is held past the opening (which can take longer than 200 ms under the sanitizers),
  // within the time waits hold the virtual clock for a reply on its way.
  detailsDelay = testsupport::realBudget(1000);
  open();
  // The old title is what proves the cache was used: the service already has the new name, but its
  // reply is still held back.
  EXPECT_EQ(page->body(), StoryDetailScreen::Body::shown);
  EXPECT_EQ(page->state()->text("story_title"), QStringLiteral("নদীর ওপারে আলো"));
  ASSERT_TRUE(testsupport::pumpUntil(
      [&]() { return page->state()->text("story_title") == QStringLiteral("নতুন নাম"); }));
  // The fresh record replaces the cached one in place, without passing through the loading state
  // again.
  EXPECT_EQ(page->body(), StoryDetailScreen::Body::shown);
  // Another reader on this computer waits for its own record.
  purchasetest::signInAs(3);
  open();
  // The story is in the cache, but it was stored for user 1. Showing it to user 3 would also show
  // the first reader's access and purchases. The long delay is still in force, so loading is seen
  // for certain.
  EXPECT_EQ(page->body(), StoryDetailScreen::Body::loading);
}

TEST_F(StoryPageTest, FirstOpeningOfflineShowsNotFoundWithTheMessageAndARetry) {
  // Every request is dropped without an answer, as with no connection. The wait below gets a
  // longer limit than the other waits, since a dropped load is tried again before the page gives
  // up.
  fake.fallback([](const FakeRequest&) {
    FakeResponse f;
    f.drop = true;
    return f;
  });
  open();
  ASSERT_TRUE(testsupport::pumpUntil(
      [&]() { return page && page->body() == StoryDetailScreen::Body::notFound; }, 60'000));
  settle();
  auto* msg = page->findChild<QLabel*>(QStringLiteral("failMessage"));
  ASSERT_TRUE(msg);
  EXPECT_TRUE(msg->text().startsWith(QStringLiteral("সংযোগ করা যাচ্ছে না।")));
  // There is no list in this state, so code that reaches for list() has to expect null.
  EXPECT_FALSE(page->list());
  ASSERT_TRUE(page->retryButton());
  // The service is brought back before the click, so the retry meets a working one. The same page
  // then recovers without being opened again.
  fake.fallback([this](const FakeRequest& r) { return answer(r); });
  serve(storyRow(7));
  click(page->retryButton());
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return page->body() == StoryDetailScreen::Body::shown; }));
}

TEST_F(StoryPageTest, SuccessWithoutStoryOrEpisodesCountsAsFailed) {
  // The reply claims success, but its story is a string where an object is needed. It must be
  // treated as a failure and must not enter the cache, or each later opening would start from a
  // broken record.
  details = Json{{"success", true}, {"story", "x"}, {"episodes", Json::array()}};
  open();
  ASSERT_TRUE(waitShown());
  EXPECT_EQ(page->body(), StoryDetailScreen::Body::notFound);
  EXPECT_TRUE(StoryDetailScreen::_cache.empty());
}

// Of the rows sent, 7 is the open story and the next one has its id overwritten with the text "7",
// so both are left out, as is the plain string at the end. Ids 20 to 31 remain, twelve in all, and
// the first ten, 20 to 29, are kept in the order they came.
TEST_F(StoryPageTest, RelatedRowLeavesItselfOutKeepsTenAndAsksOncePerOpening) {
  Json rows = Json::array();
  rows.push_back(storyRow(7));
  rows.push_back(storyRow(8, Json{{"id", "7"}}));
  for (int i = 20; i < 32; ++i) rows.push_back(storyRow(i));
  rows.push_back("not a story");
  related["stories"] = rows;
  serve(storyRow(7));
  open();
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return page && page->relatedRow(); }));
  EXPECT_EQ(page->relatedIds(), (QList<qint64>{20, 21, 22, 23, 24, 25, 26, 27, 28, 29}));
  EXPECT_EQ(requests("get_stories_by_genre.php"), 1);
  // From the cache: asked once again, at once.
  open();
  // The row can already be there from the cached story, so the wait also asks for the second
  // details request. Only then could a repeated request for related stories show up.
  ASSERT_TRUE(
      testsupport::pumpUntil([&]() { return requests("get_story_details.php") == 2 && page->relatedRow(); }));
  // Letting the replies finish gives a surplus request time to be sent before the count is taken.
  // One for the first opening and one for the second makes 2, although the second shows the story
  // twice, cached and then fresh.
  EXPECT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(requests("get_stories_by_genre.php"), 2);
  // A blank genre asks nothing.
  serve(storyRow(9, Json{{"genre", "  "}}));
  // A new id is needed here, because story 7 would come from the cache with its old genre.
  open(9);
  ASSERT_TRUE(waitShown());
  EXPECT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(requests("get_stories_by_genre.php"), 2);
  EXPECT_FALSE(page->relatedRow());
}

TEST_F(StoryPageTest, ThePinnedBarsHairlineStaysFaintInBothLooks) {
  Json rows = Json::array();
  for (int i = 20; i < 24; ++i) rows.push_back(storyRow(i));
  related["stories"] = rows;
  serve(storyRow(7, Json{{"summary", ""}}));
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    ThemeNotifier::isDarkMode.set(dark);
    // The window is just 420 pixels high so that the content is taller than the view and can be
    // scrolled past the point where the bar turns solid.
    open(7, 600, 420);
    ASSERT_TRUE(testsupport::pumpUntil([&]() { return page && page->relatedRow(); }));
    settle();
    page->list()->setOffset(400);
    settle();
    ASSERT_TRUE(page->topBarSolid());
    QWidget* bar = page->topBar();
    const QImage img = w->app->grab().toImage();
    // The hairline is the bar's last pixel row, hence height minus 1. The grab is of the whole
    // app, so the point is mapped into its coordinates. The comparison point lies 3 pixels higher,
    // on the bar's own fill.
    const QPoint line = bar->mapTo(w->app.get(), QPoint(bar->width() / 2, bar->height() - 1));
    const QPoint above = line - QPoint(0, 3);
    // The 1-pixel line differs from the bar above it by a shade, never by a hard stroke.
    const QColor a = QColor::fromRgb(img.pixel(line)), b = QColor::fromRgb(img.pixel(above));
    // Lightness runs from 0 to 255, so the line may differ from the bar by less than a tenth of
    // the range. The same limit serves both looks, because it compares the two pixels and not a
    // fixed colour.
    EXPECT_LT(std::abs(a.lightness() - b.lightness()), 24)
        << a.name().toStdString() << " " << b.name().toStdString();
  }
}

TEST_F(StoryPageTest, TopBarTurnsSolidJustPastThreeHundredAndRebuildsOnlyOnTheFlip) {
  Json rows = Json::array();
  for (int i = 20; i < 24; ++i) rows.push_back(storyRow(i));
  related["stories"] = rows;
  serve(storyRow(7, Json{{"summary", ""}}));
  open(7, 600, 420);
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return page && page->relatedRow(); }));
  settle();
  ASSERT_TRUE(page->list());
  EXPECT_EQ(page->bottomPadding(), 28);
  // Leaves more than 360 pixels to scroll, so the offsets 300, 301 and 340 used below all lie
  // inside the range.
  ASSERT_GT(page->list()->contentHeight(), page->list()->viewport()->height() + 360);
  EXPECT_FALSE(page->topBarSolid());
  // The count is compared with this starting value because the loads have already built the bar
  // some number of times.
  const int builds = page->topBarBuilds();
  // 300 itself still belongs to the clear bar; 301 is the first offset that flips it. Scrolling
  // that does not cross this border must not rebuild anything, since it happens at each scroll
  // step.
  page->list()->setOffset(300);
  settle();
  EXPECT_FALSE(page->topBarSolid());
  EXPECT_EQ(page->topBarBuilds(), builds);
  // Animations are switched on just before the flip, so the fade is the thing the clock steps
  // below move.
  AnimDriver::setAnimationsDisabled(false);
  page->list()->setOffset(301);
  settle();
  EXPECT_TRUE(page->topBarSolid());
  EXPECT_EQ(page->topBarBuilds(), builds + 1);
  // The title fades in over 200 ms; the fade's effect goes once it has run.
  auto* title = page->topBar()->findChild<QWidget*>(QStringLiteral("topTitle"));
  ASSERT_TRUE(title);
  // Halfway through the 200 ms fade the opacity has to lie between the ends. The limits of 0.1 and
  // 0.95 are wide, so the test does not depend on the exact curve. The further 150 ms bring the
  // total to 250, past the end.
  Clock::advance(100);
  settle();
  auto* fade = qobject_cast<QGraphicsOpacityEffect*>(title->graphicsEffect());
  ASSERT_TRUE(fade);
  EXPECT_GT(fade->opacity(), 0.1);
  EXPECT_LT(fade->opacity(), 0.95);
  Clock::advance(150);
  settle();
  EXPECT_FALSE(title->graphicsEffect());
  EXPECT_TRUE(title->findChild<QLabel*>()->isVisible());
  // Shown means readable: the title has the width of its text.
  EXPECT_GE(title->findChild<QLabel*>()->width(), title->findChild<QLabel*>()->sizeHint().width());
  // Already solid, so moving from 301 to 340 crosses nothing and the build count stays.
  page->list()->setOffset(340);
  settle();
  EXPECT_EQ(page->topBarBuilds(), builds + 1);
  EXPECT_TRUE(
      page->topBar()->findChild<QWidget*>(QStringLiteral("topTitle"))->property("titleShown").toBool());
  page->list()->setOffset(300);
  settle();
  EXPECT_FALSE(page->topBarSolid());
  EXPECT_EQ(page->topBarBuilds(), builds + 2);
  // Fading out, the title stays until its fade has run.
  title = page->topBar()->findChild<QWidget*>(QStringLiteral("topTitle"));
  // The flip back has rebuilt the bar, so the title is looked up again; the pointer from before
  // may refer to a widget that is gone.
  ASSERT_TRUE(title);
  EXPECT_TRUE(title->findChild<QLabel*>()->isVisible());
  Clock::advance(250);
  settle();
  EXPECT_FALSE(title->graphicsEffect());
  EXPECT_FALSE(title->findChild<QLabel*>()->isVisible());
  // The switch is global. If an ASSERT leaves the test before this line, SetUp still turns
  // animations off for the next test of this fixture.
  AnimDriver::setAnimationsDisabled(true);
}

TEST_F(StoryPageTest, LayoutPlacesTheFrameSectionsAndTheStickyBarForALockedBook) {
  // The price stays 120, but the book cannot be bought alone, so the bar must say that the price
  // is coming and must not show an amount the reader cannot pay.
  serve(storyRow(7, Json{{"can_buy_alone", 0}}));
  open();
  ASSERT_TRUE(waitShown());
  EXPECT_EQ(page->sectionOrder(),
            (QStringList{"_hero", "_mainButtons", "_quickGrid", "_statsCard", "_sampleBanner", "_summaryCard",
                         "_reviewsSection", "_authorCard"}));
  EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("_reviewsKey")));
  ASSERT_TRUE(page->stickyBar());
  EXPECT_EQ(page->stickyBar()->findChild<QLabel*>(QStringLiteral("stickyCaption"))->text(),
            QStringLiteral("পেইড বই"));
  EXPECT_EQ(page->stickyBar()->findChild<QLabel*>(QStringLiteral("stickyValue"))->text(),
            QStringLiteral("দাম শীঘ্রই"));
  EXPECT_FALSE(page->stickyBuyButton()->isActive());
  // Called directly because the button is inactive and would not get there. The method guards
  // itself too and answers with a message in place of opening the buy page.
  page->_buyOrSubscribe();
  settle();
  EXPECT_EQ(w->snack(), StoryDetailScreen::kNoPriceYet);
  // Open to read: no bar.
  serve(storyRow(8, Json{{"has_access", true}}));
  open(8);
  ASSERT_TRUE(waitShown());
  EXPECT_FALSE(page->stickyBar());
}

TEST_F(StoryPageTest, ShareTextHasFiveLinesAndTheAuthorLinkOnlyForAWholeWriterId) {
  serve(storyRow(7));
  open();
  ASSERT_TRUE(waitShown());
  const QStringList lines = page->shareText().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[0], QStringLiteral("📖 \"নদীর ওপারে আলো\" — মেঘলা রায়"));
  EXPECT_EQ(lines[1], QStringLiteral("Vellumo-এ পড়ুন:"));
  EXPECT_EQ(lines[2], AppLinks::author(Json(2)));
  EXPECT_TRUE(lines[3].isEmpty());
  EXPECT_EQ(lines[4], QStringLiteral("📲 অ্যাপ: ") + AppLinks::storePage());
  // None of these is a whole positive id: zero, a negative text, digits followed by letters, null
  // and a fraction. Each falls back to the store page, so a shared link does not lead to a writer
  // who does not exist.
  for (const Json& bad : {Json(0), Json("-3"), Json("12abc"), Json(nullptr), Json(4.5)}) {
    // shareLink() reads the record when it is called, so changing the field in place is enough and
    // no reload is needed.
    page->state()->_detail->operator[]("writer_user_id") = bad;
    EXPECT_EQ(page->shareLink(), AppLinks::storePage()) << json::dump(bad).toStdString();
  }
}

TEST_F(StoryPageTest, WishlistFollowsTheReplyAndAGuestWhoDeclinesChangesNothing) {
  serve(storyRow(7));
  open();
  ASSERT_TRUE(waitShown());
  click(page->wishlistButton());
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return page->state()->_wishlisted; }));
  settle();
  EXPECT_EQ(w->snack(), QStringLiteral("উইশলিস্টে যোগ হয়েছে।"));
  // This reply takes the story off the wishlist with a message of blanks. The page has to follow
  // the wishlisted value in the reply and show no empty message bar.
  wishlistReply = Json{{"success", true}, {"wishlisted", false}, {"message", "   "}};
  const int shown = w->app->messenger()->shownCount();
  click(page->wishlistButton());
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return !page->state()->_wishlisted; }));
  settle();
  EXPECT_EQ(w->app->messenger()->shownCount(), shown);
  purchasetest::signOut();
  click(page->wishlistButton());
  // For a guest the click opens a dialog and sends nothing. Dismissing it has to leave the request
  // count at the 2 made while signed in.
  ASSERT_EQ(w->app->overlays()->count(), 1);
  w->app->overlays()->dismissTop();
  settle();
  EXPECT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(requests("toggle_wishlist_story.php"), 2);
}

TEST_F(StoryPageTest, BuyingTakesTheBookOutOfTheCartAndLeavingReloadsSilently) {
  serve(storyRow(7, Json{{"cover_url", "https://example.test/c.jpg"}}));
  ASSERT_TRUE(CartService::add(storyRow(7)));
  open();
  ASSERT_TRUE(waitShown());
  click(page->stickyBuyButton());
  auto* buy = qobject_cast<BuyBookScreen*>(w->nav()->top());
  ASSERT_TRUE(buy);
  EXPECT_EQ(buy->hero()->title(), QStringLiteral("নদীর ওপারে আলো"));
  // Leaving without buying: the cart stays, the page reloads without a spinner.
  const int before = requests("get_story_details.php");
  w->nav()->pop();
  settle();
  EXPECT_EQ(page->body(), StoryDetailScreen::Body::shown);
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return requests("get_story_details.php") == before + 1; }));
  EXPECT_TRUE(CartService::contains(Json(7)));
  // Bought: out of the cart as purchased, reloaded, unlocked.
  click(page->stickyBuyButton());
  // The unlocked record is served before the page is popped, because the pop itself starts the
  // reload that has to pick it up. Popping with true is what reports a purchase; the plain pop
  // above left the cart alone.
  serve(storyRow(7, Json{{"has_access", true}}));
  w->nav()->pop(true);
  settle();
  EXPECT_FALSE(CartService::contains(Json(7)));
  EXPECT_EQ(page->body(), StoryDetailScreen::Body::shown);
  // The cart is updated by the pop, but the sticky bar goes only when the reloaded record says the
  // reader has access, so this one has to be waited for.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return !page->stickyBar(); }));
}

TEST_F(StoryPageTest, PreviewSheetShowsTheSampleAndOpensAgainWithoutARequest) {
  preview = Json{{"success", true}, {"preview", "কিরণ এল।"}, {"is_cut", true}};
  serve(storyRow(7));
  open();
  ASSERT_TRUE(waitShown());
  click(page->stickyBar()->findChild<QWidget*>(QStringLiteral("previewButton")));
  auto* sheet = qobject_cast<BookPreviewSheet*>(w->app->overlays()->topContent());
  ASSERT_TRUE(sheet);
  EXPECT_DOUBLE_EQ(sheet->fraction(), 0.88);
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return !sheet->isWaiting(); }));
  // A sample marked as cut gets a blank and three dots. The drop cap takes the first letter
  // together with its vowel sign, two code points here, since a consonant torn from its sign would
  // read wrongly. Without an episode title in the reply, the heading uses the general word for an
  // episode.
  EXPECT_EQ(sheet->sampleText(), QStringLiteral("কিরণ এল। ..."));
  EXPECT_EQ(BookPreviewSheet::dropCap(sheet->sampleText()), QStringLiteral("কি"));
  EXPECT_EQ(sheet->heading(), QStringLiteral("নদীর ওপারে আলো — পর্ব"));
  EXPECT_EQ(sheet->buyLabel(), QStringLiteral("৳১২০ টাকায় সম্পূর্ণ বই কিনুন"));
  // The height is held between 0.5 and 0.95 of the screen: 0.2 becomes 0.5 and 1.0 becomes 0.95.
  sheet->setFraction(0.2);
  EXPECT_DOUBLE_EQ(sheet->fraction(), 0.5);
  sheet->setFraction(1.0);
  EXPECT_DOUBLE_EQ(sheet->fraction(), 0.95);
  EXPECT_TRUE(sheet->findChild<QWidget*>(QStringLiteral("previewText"))->isVisible());
  w->shot(QStringLiteral("story_preview_sheet"));
  click(sheet->findChild<QWidget*>(QStringLiteral("closeButton")));
  EXPECT_EQ(w->app->overlays()->count(), 0);
  click(page->stickyBar()->findChild<QWidget*>(QStringLiteral("previewButton")));
  sheet = qobject_cast<BookPreviewSheet*>(w->app->overlays()->topContent());
  ASSERT_TRUE(sheet);
  // Not waiting straight after opening means the sample came from the cache. The request count of
  // 1 below covers both openings.
  EXPECT_FALSE(sheet->isWaiting());
  EXPECT_EQ(requests("get_book_preview.php"), 1);
}

// Each reply is handed to a sheet directly, without a request. An empty sample shows the service's
// message, or a general one if there is none. Only a JSON true marks a sample as cut: 1 and the
// text "true" add no dots.
TEST_F(StoryPageTest, PreviewWithoutSampleShowsItsMessageAndCutFlagsOnlyCountWhenTrue) {
  const struct {
    Json reply;
    const char* sample;
    const char* failure;
  } cases[] = {
      {Json{{"success", true}, {"preview", ""}, {"message", "নমুনা নেই"}}, "", "নমুনা নেই"},
      {Json{{"success", true}, {"preview", ""}}, "", "নমুনা আনা যায়নি"},
      {Json{{"success", true}, {"preview", "গল্প"}, {"is_cut", 1}}, "গল্প", ""},
      {Json{{"success", true}, {"preview", "গল্প"}, {"is_cut", "true"}, {"episode_title", " প্রথম "}}, "গল্প",
       ""},
  };
  serve(storyRow(7, Json{{"can_buy_alone", 0}}));
  open();
  ASSERT_TRUE(waitShown());
  for (const auto& c : cases) {
    BookPreviewSheet sheet(page, LuxColors(false));
    sheet.setReply(ApiReply(c.reply));
    EXPECT_EQ(sheet.sampleText(), QString::fromUtf8(c.sample));
    EXPECT_EQ(sheet.failText(), QString::fromUtf8(c.failure));
    EXPECT_EQ(sheet.buyLabel(), QStringLiteral("দাম শীঘ্রই আসছে"));
  }
  BookPreviewSheet titled(page, LuxColors(false));
  // The last reply carries an episode title with blanks around it, which have to be trimmed before
  // it joins the story's title.
  titled.setReply(ApiReply(cases[3].reply));
  EXPECT_EQ(titled.heading(), QStringLiteral("নদীর ওপারে আলো — প্রথম"));
}

TEST_F(StoryPageTest, PullToRefreshKeepsTheStoryAndKeepsThePlace) {
  Json rows = Json::array();
  for (int i = 20; i < 24; ++i) rows.push_back(storyRow(i));
  related["stories"] = rows;
  serve(storyRow(7));
  open(7, 600, 420);
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return page && page->relatedRow(); }));
  settle();
  page->list()->setOffset(120);
  settle();
  serve(storyRow(7, Json{{"story_title", "আবার আনা"}}));
  detailsDelay = 200;
  auto done = std::make_shared<bool>(false);
  // The lambda captures nothing and takes what it needs as parameters. Parameters are copied into
  // the coroutine's frame, while captures would live in the temporary lambda, which is gone by the
  // time the coroutine resumes.
  [](QPointer<StoryDetailScreen> p, std::shared_ptr<bool> flag) -> QCoro::Task<> {
    co_await p->list()->refresh();
    *flag = true;
  }(page, done);
  settle();
  // The answer is held for 200 ms, so this looks at the page during the refresh: the old story
  // must stay, with no loading state in its place.
  EXPECT_EQ(page->body(), StoryDetailScreen::Body::shown);
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return *done; }));
  settle();
  EXPECT_EQ(page->state()->text("story_title"), QStringLiteral("আবার আনা"));
  // The fresh story builds its content anew, and the reader must still be at offset 120 and not
  // thrown back to the top.
  EXPECT_EQ(page->list()->offset(), 120);
}

TEST_F(StoryPageTest, APullKeepsItsListSpinningUntilTheDetailsAndTheCommentsAreBothIn) {
  serve(storyRow(7));
  open(7, 600, 600);
  ASSERT_TRUE(waitShown());
  ASSERT_TRUE(
      testsupport::pumpUntil([&]() { return page && page->list() && !page->state()->_commentsLoading; }));
  settle();
  for (const bool detailsFirst : {true, false}) {
    SCOPED_TRACE(detailsFirst ? "details first" : "comments first");
    // The two rounds swap which answer is late, 20 against 400 ms, so neither load can end the
    // pull by itself. Each round has its own title, which tells this round's details from those
    // already shown.
    detailsDelay = detailsFirst ? 20 : 400;
    commentsDelay = detailsFirst ? 400 : 20;
    const QString title = detailsFirst ? QStringLiteral("নতুন নাম এক") : QStringLiteral("নতুন নাম দুই");
    serve(storyRow(7, Json{{"story_title", title.toStdString()}}));
    QPointer<ScrollList> pulled = page->list();
    ASSERT_TRUE(pulled);
    // The pulled list goes only once both answers are in.
    auto done = std::make_shared<bool>(false);
    bool goneEarly = false;
    QPointer<StoryDetailScreen> at = page;
    // Runs at the moment the pulled list is destroyed. If the comments are still loading or the
    // new title is not in yet, the list was replaced too soon and its spinner vanished during the
    // pull.
    QObject::connect(pulled, &QObject::destroyed, [&goneEarly, at, title]() {
      goneEarly = !at || at->state()->_commentsLoading || at->state()->text("story_title") != title;
    });
    bool spunThroughFirstAnswer = false;
    // Each state change is a chance to look at the list. At least one has to find the same list
    // still in place and spinning, which shows that the first answer did not end the pull.
    const auto listener = QObject::connect(page->state(), &StoryDetailState::changed, [&]() {
      if (pulled && pulled->spinner()->isSpinning() && page->list() == pulled.data())
        spunThroughFirstAnswer = true;
    });
    [](QPointer<StoryDetailScreen> p, std::shared_ptr<bool> flag) -> QCoro::Task<> {
      co_await p->list()->refresh();
      *flag = true;
    }(page, done);
    ASSERT_TRUE(testsupport::pumpUntil([&]() { return *done; }));
    settle();
    // The listener refers to locals of this round, so it must be cut off before they go out of
    // scope.
    QObject::disconnect(listener);
    EXPECT_FALSE(goneEarly);
    EXPECT_TRUE(spunThroughFirstAnswer);
    EXPECT_EQ(page->state()->text("story_title"), title);
    // This is the list that stands there after the refresh; it must not have taken over a running
    // spinner.
    EXPECT_FALSE(page->list()->spinner()->isSpinning());
    EXPECT_EQ(page->body(), StoryDetailScreen::Body::shown);
  }
  detailsDelay = commentsDelay = 0;
}

TEST(FloatingBookTest, TwoMomentsOfTheLoopDrawTwoPoses) {
  testsupport::Isolation iso;
  AnimDriver::setAnimationsDisabled(false);
  QWidget host;
  auto* book = new FloatingBook(LuxColors(true), Json{{"story_title", "বই"}}, nullptr, nullptr, &host);
  host.resize(book->sizeHint());
  host.show();
  settle();
  EXPECT_EQ(book->loop()->driver()->duration(), FloatingBook::kPeriodMs);
  // The loop is set by hand to two positions, so the poses do not depend on timing. A quarter of
  // the way round the book is lifted by 6 pixels and its turn is 0.12 - 0.22 = -0.10.
  book->loop()->setValue(0.0);
  const QImage a = testsupport::rendered(book);
  book->loop()->setValue(0.25);
  const QImage b = testsupport::rendered(book);
  EXPECT_NE(a, b);
  EXPECT_DOUBLE_EQ(FloatingBook::lift(0.25), -6.0);
  EXPECT_NEAR(FloatingBook::yTurn(0.25), 0.12 - 0.22, 1e-9);
  AnimDriver::setAnimationsDisabled(true);
}

TEST_F(StoryPageTest, ClosedWhileItsLoadsAreInFlightTouchesNothing) {
  related["stories"] = Json::array({storyRow(20)});
  serve(storyRow(7));
  // Details, comments and (from the cache) the related row all wait for the service.
  open();
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return page && page->relatedRow(); }));
  // The first opening has filled the cache. From here each reply is held for 300 ms, so the three
  // loads of the second opening are still under way when the page is closed.
  fake.fallback([this](const FakeRequest& r) {
    FakeResponse f = answer(r);
    f.delayMs = 300;
    return f;
  });
  const int before =
      requests("get_story_details.php") + requests("get_comments.php") + requests("get_stories_by_genre.php");
  open();
  ASSERT_EQ(page->body(), StoryDetailScreen::Body::shown);
  click(page->findChild<QWidget*>(QStringLiteral("backButton")));
  EXPECT_TRUE(result->done);
  // The page is really destroyed here, not just hidden, so the replies that follow arrive with no
  // page to receive them.
  EXPECT_TRUE(page.isNull());
  const int shown = w->app->messenger()->shownCount();
  EXPECT_TRUE(testsupport::waitForReplies());
  settle();
  // The three further requests did reach the service, which shows that the page was closed in the
  // middle of its loads and not before they began. None of their replies may show a message.
  EXPECT_EQ(
      requests("get_story_details.php") + requests("get_comments.php") + requests("get_stories_by_genre.php"),
      before + 3);
  EXPECT_EQ(w->app->messenger()->shownCount(), shown);
}

TEST_F(StoryPageTest, PreviewSheetKeepsItsColoursWhenTheModeChanges) {
  serve(storyRow(7));
  open();
  ASSERT_TRUE(waitShown());
  click(page->stickyBar()->findChild<QWidget*>(QStringLiteral("previewButton")));
  auto* sheet = qobject_cast<BookPreviewSheet*>(w->app->overlays()->topContent());
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return !sheet->isWaiting(); }));
  // The sheet was opened in the light look. Switching the mode rebuilds the page beneath, but the
  // open sheet keeps the colours it was given.
  ThemeNotifier::isDarkMode.set(true);
  settle();
  const QImage img = w->shot(QStringLiteral("story_preview_after_switch"));
  // A point 8 pixels from the right edge at half height, where the sheet shows its plain surface
  // and no text.
  const QPoint inSheet = sheet->mapTo(w->app.get(), QPoint(sheet->width() - 8, sheet->height() / 2));
  EXPECT_TRUE(testsupport::near(img.pixel(inSheet), LuxColors(false).surface(), 8));
}

TEST_F(StoryPageTest, RendersNarrowAndWideInBothModes) {
  Json rows = Json::array();
  for (int i = 20; i < 26; ++i) rows.push_back(storyRow(i));
  related["stories"] = rows;
  serve(storyRow(7, Json{{"is_verified", true}, {"follower_count", 12}}));
  for (bool dark : {false, true}) {
    for (int width : {420, 1100}) {
      ThemeNotifier::isDarkMode.set(dark);
      open(7, width, 1000);
      ASSERT_TRUE(testsupport::pumpUntil([&]() { return page && page->relatedRow(); }));
      settle();
      const QString name = QStringLiteral("story_%1_%2").arg(dark ? "dark" : "light").arg(width);
      const QImage img = w->shot(name);
      // The sticky bar's buy button carries the accent gradient.
      QWidget* b = page->stickyBuyButton();
      const QColor c = QColor::fromRgb(img.pixel(b->mapTo(w->app.get(), QPoint(10, b->height() / 2))));
      EXPECT_GT(c.blue(), 150) << name.toStdString();
      // One comparison covers both looks: a point at the left edge of the page has to be light
      // exactly when dark is false.
      EXPECT_EQ(QColor::fromRgb(img.pixel(page->mapTo(w->app.get(), QPoint(2, 500)))).lightness() > 128,
                !dark)
          << name.toStdString();
    }
  }
}

// The demo reader on the sample service: a locked paid book she has not bought, bought through the page.
TEST(StoryPageWithTheSampleService, TheDemoReaderBuysALockedBookAndItUnlocks) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  ASSERT_TRUE(loopback.signIn(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")));
  StoryDetailScreen::_cache.clear();
  CartService::resetForTests();
  CartService::load();
  {
    // The block ends the window and its page before the caches and the session they use are
    // cleared below.
    purchasetest::AppWindow w;
    QPointer<StoryDetailScreen> page = new StoryDetailScreen(114);
    purchasetest::pushPage(w.nav(), page);
    ASSERT_TRUE(
        testsupport::pumpUntil([&]() { return page && page->body() == StoryDetailScreen::Body::shown; }));
    ASSERT_TRUE(page->state()->_locked());
    ASSERT_TRUE(page->stickyBar());
    click(page->stickyBuyButton());
    auto* buy = qobject_cast<BuyBookScreen*>(w.nav()->top());
    ASSERT_TRUE(buy);
    purchasetest::typeInto(buy->txidEdit(), QStringLiteral("STORY114X"));
    click(buy->payBar()->button());
    // The record is reloaded after the order, so the unlocking has to be waited for. Afterwards
    // the buy page must have closed by itself and left the story on top.
    ASSERT_TRUE(testsupport::pumpUntil([&]() { return page && !page->state()->_locked(); }));
    settle();
    EXPECT_FALSE(page->stickyBar());
    EXPECT_EQ(w.nav()->top(), page.data());
  }
  StoryDetailScreen::_cache.clear();
  CartService::resetForTests();
  // Signing in left a token and a user in globals; without this the next test would start with the
  // demo reader signed in.
  sessionToken.reset();
  sessionUser.reset();
}

// The demo reader puts a locked book in the cart from its page and pays for the cart, once through
// the bag of the top bar and once through the tile that says the book is in the cart: back on the
// page the book is the reader's, with nothing left to buy.
TEST(StoryPageWithTheSampleService, AnOrderSentFromTheCartUnlocksThePageBeneath) {
  for (const bool throughBag : {true, false}) {
    SCOPED_TRACE(throughBag ? "bag" : "cart tile");
    // A new service for each round, because the first round buys book 109 and the second needs it
    // locked again.
    testsupport::SampleOnLoopback loopback;
    ASSERT_TRUE(loopback.listening);
    ASSERT_TRUE(loopback.signIn(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")));
    StoryDetailScreen::_cache.clear();
    CartService::resetForTests();
    CartService::load();
    {
      purchasetest::AppWindow w;
      QPointer<StoryDetailScreen> page = new StoryDetailScreen(109);
      purchasetest::pushPage(w.nav(), page);
      ASSERT_TRUE(
          testsupport::pumpUntil([&]() { return page && page->body() == StoryDetailScreen::Body::shown; }));
      ASSERT_TRUE(page->state()->_locked());
      // The tile has two jobs: the first click puts the book in the cart, and once it is there a
      // click opens the cart. The second round relies on this below.
      click(page->findChild<QWidget*>(QStringLiteral("cartTile")));
      ASSERT_TRUE(CartService::contains(Json(109)));
      if (throughBag) {
        ASSERT_TRUE(page->topBar());
        auto* bag = page->topBar()->findChild<LuxCartButton*>();
        ASSERT_TRUE(bag);
        click(bag->button());
      } else {
        click(page->findChild<QWidget*>(QStringLiteral("cartTile")));
      }
      QPointer<CartScreen> cart = qobject_cast<CartScreen*>(w.nav()->top());
      ASSERT_TRUE(cart);
      ASSERT_TRUE(testsupport::pumpUntil([&]() { return cart && !cart->isLoading(); }));
      settle();
      click(cart->checkoutBar()->button());
      auto* checkout = qobject_cast<CartCheckoutScreen*>(w.nav()->top());
      ASSERT_TRUE(checkout);
      purchasetest::typeInto(checkout->txidEdit(), QStringLiteral("CARTPAGE109"));
      click(checkout->payBar()->button());
      // The single overlay is the success dialog. Its OK button closes the checkout as well, so
      // the cart is on top next and one pop leads back to the story.
      ASSERT_TRUE(testsupport::pumpUntil([&]() { return w.app->overlays()->count() == 1; }));
      settle();
      click(w.app->overlays()->topContent()->findChild<QWidget*>(QStringLiteral("successOk")));
      ASSERT_EQ(w.nav()->top(), cart.data());
      w.nav()->pop();
      settle();
      // The page lay under the cart and the checkout while the order was sent, so it has to learn
      // of the purchase on its own and load the story again.
      ASSERT_TRUE(testsupport::pumpUntil([&]() { return page && !page->state()->_locked(); }));
      settle();
      EXPECT_FALSE(page->stickyBar());
      EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("cartTile")));
      EXPECT_EQ(w.nav()->top(), page.data());
    }
    StoryDetailScreen::_cache.clear();
    CartService::resetForTests();
    sessionToken.reset();
    sessionUser.reset();
  }
}

}  // namespace
