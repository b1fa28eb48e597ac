// The review feed page driven as a reader does: page-0 loads and the load counter, paging near the
// end, tabs with the sign-in gate, the search pause and the clear button, the typing bar and its
// poll, likes with their rollback, closing mid-request, and the page rendered in both looks.
#include <QAction>
#include <QPair>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "core/ui/kept_column.h"
#include "core/ui/scroll_list.h"
#include "fake_service/fake_service.h"
#include "screens/community/feed_card.h"
#include "screens/community/feed_screen.h"
#include "services/feed_api.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"
#include "widgets/lux/lux_kit_fx.h"

namespace {

using testsupport::u8;

// Builds a complete, valid review. Keys in `extra` replace the defaults or are added, so a test
// names just what it cares about: {{"like_count", 0}} turns the 3 into 0 and leaves the rest. The
// default age of 600 seconds reads as ten minutes.
Json feedItem(qint64 id, Json extra = Json::object()) {
  Json it{{"id", id},
          {"story_id", 100 + id},
          {"story_title", "নদীর ওপারে আলো"},
          {"author_name", "সুমন চৌধুরী"},
          {"pricing_type", "পেইড"},
          {"book_price", "120"},
          {"commenter_name", "নুসরাত জাহান"},
          {"rating", 4},
          {"comment_text", "শেষ অধ্যায়টা পড়ে অনেকক্ষণ চুপ করে বসে ছিলাম।"},
          {"reply_count", 2},
          {"like_count", 3},
          {"liked_by_me", false},
          {"age_sec", 600},
          {"created_at", "2025-11-20 21:10:00"}};
  for (auto it2 = extra.begin(); it2 != extra.end(); ++it2) it[it2.key()] = it2.value();
  return it;
}

// Ids run on from `firstId`. Handlers that page pass 1 + offset, so offset 30 continues with ids
// 31 to 60 and no id comes twice.
Json feedPage(qint64 firstId, int count, bool more) {
  Json items = Json::array();
  for (int i = 0; i < count; ++i) items.push_back(feedItem(firstId + i));
  return Json{{"success", true}, {"items", items}, {"has_more", more}};
}

// The delay holds a request in flight, which lets a test look at the page between the asking and
// the reply.
FakeResponse answer(const Json& j, int delayMs = 0) {
  FakeResponse f = FakeResponse::json(json::dump(j));
  f.delayMs = delayMs;
  return f;
}

// Runs the whole app against a fake service on a controlled clock. A test sets the `feed`,
// `typing` or `like` handler, opens the page, acts through its widgets, then checks both the page
// and the requests the service received. Requests may arrive before their replies are handled, so
// tests wait for the page's own state or for waitForReplies() before they check what a reply did.
class FeedScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Most tests want end states without waiting for tweens; the one about repaints turns
    // animations on again for itself.
    AnimDriver::setAnimationsDisabled(true);
    // The transport points at the fake service before the app is made, so no request of the app
    // can go to another address.
    NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
    signIn();
    feed = [](const Json&) { return answer(feedPage(1, 3, false)); };
    typing = [] { return answer(Json{{"success", true}, {"typing", Json::array()}, {"count", 0}}); };
    like = [](const Json& b) {
      return answer(Json{{"success", true}, {"liked", json::at(b, "like")}, {"like_count", 4}});
    };
    // The handlers are looked up anew for each request because `this` is captured, not the
    // functions. A test can therefore replace `feed` halfway, and the next request gets the new
    // answer.
    fake.fallback([this](const FakeRequest& r) {
      if (r.endpoint == QLatin1String("get_feed.php")) return feed(r.jsonBody());
      if (r.endpoint == QLatin1String("review_typing.php")) return typing();
      if (r.endpoint == QLatin1String("feed_like.php")) return like(r.jsonBody());
      // Other endpoints get a plain failure, so a page opened from the feed still has an answer.
      return answer(Json{{"success", false}});
    });
    app = std::make_unique<VellumoApp>();
    app->resize(480, 860);
    app->show();
  }
  // The order matters: the feed page is replaced and reaped while the app and the fake transport
  // still exist, then the app goes, and the transport and session are reset last, when no page is
  // left to use them.
  void TearDown() override {
    if (app) {
      app->overlays()->closeAll();
      app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    }
    testsupport::settleAndReap();
    app.reset();
    NetClient::resetTransportForTests();
    sessionToken.reset();
    sessionUser.reset();
  }
  static void signIn() {
    sessionToken = QStringLiteral("tok");
    sessionUser = SessionUser(Json{{"id", 1}, {"name", "তানজিলা আহমেদ"}});
  }
  static void signOut() {
    sessionToken.reset();
    sessionUser.reset();
  }
  // Replaces whatever page is shown, so a test can call it again for a fresh feed. It waits for
  // page 0 alone, not for the typing poll; with `wait` false it returns while page 0 is still on
  // its way. `page` is tested first in the condition because it turns null if the screen is
  // deleted.
  FeedScreen* open(bool wait = true) {
    page = new FeedScreen;
    app->navigator()->replaceAll(page, Navigator::Transition::None);
    if (wait) {
      EXPECT_TRUE(waitFor([this]() { return page && !page->isLoading(); }));
    }
    return page;
  }
  bool waitFor(const std::function<bool()>& done) { return testsupport::pumpUntil(done, 60'000, 8'000, 0); }
  // Bodies of the feed requests in the order received: index 0 is the first load, and its size
  // tells how many loads were sent so far.
  QList<Json> feedBodies() const {
    QList<Json> out;
    for (const FakeRequest& r : fake.requestsTo(QStringLiteral("get_feed.php"))) out << r.jsonBody();
    return out;
  }
  int likes() const { return fake.count(QStringLiteral("feed_like.php")); }
  // Finds the card of row i by the identity of its item, not by its place in cards(), since a long
  // list has cards just for the rows near the view. Gives nullptr when that row has no card.
  FeedCard* card(int i) const {
    for (FeedCard* c : page->cards())
      if (c->item() == page->itemRef(i)) return c;
    return nullptr;
  }
  void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QRect(QPoint(), w->size()).center()); }
  // The tabs are parts of one widget, so the click goes to the part's own rectangle: 0 is "all", 1
  // "following" and 2 "top".
  void tapTab(int i) {
    FeedSegment* s = page->segment();
    QTest::mouseClick(s, Qt::LeftButton, {}, s->partRect(i).center());
  }
  // Empty when no message is showing or the app is already gone.
  QString snack() const {
    Messenger* m = app ? app->messenger() : nullptr;
    return m && m->isShowing() ? m->currentText() : QString();
  }

  // Members are destroyed from the last to the first, so the isolation and the service outlive the
  // app and the handlers.
  testsupport::Isolation iso;
  FakeService fake;
  std::function<FakeResponse(const Json&)> feed;
  std::function<FakeResponse()> typing;
  std::function<FakeResponse(const Json&)> like;
  std::unique_ptr<VellumoApp> app;
  // Turns null when the navigator's old page is deleted; the closing tests rely on that to see
  // that the screen is really gone.
  QPointer<FeedScreen> page;
};

}  // namespace

TEST_F(FeedScreenTest, FirstLoadShowsPlaceholdersThenCardsAndTheFooter) {
  feed = [](const Json&) { return answer(feedPage(1, 3, false), 150); };
  open(false);
  EXPECT_TRUE(page->isLoading());
  auto skeletons = [this]() {
    int n = 0;
    // isVisibleTo(page) asks whether the widget would show if the page did, so hidden placeholders
    // count 0 even while they still exist.
    for (QWidget* w : page->findChildren<QWidget*>(QStringLiteral("feedSkeleton"))) n += w->isVisibleTo(page);
    return n;
  };
  EXPECT_EQ(skeletons(), 3);
  ASSERT_TRUE(waitFor([this]() { return !page->isLoading(); }));
  EXPECT_EQ(skeletons(), 0);
  EXPECT_EQ(page->cards().size(), 3);
  EXPECT_EQ(page->footerText(), FeedScreen::kAllShown);
  const Json body = feedBodies().first();
  // The body is compared byte for byte, so a renamed key, a changed order or a number sent as text
  // fails here.
  EXPECT_EQ(json::dump(body),
            QByteArray(R"({"token":"tok","keyword":"","offset":0,"limit":30,"tab":"all"})"));
  // The first typing poll goes out as the page opens, without waiting for kTypingPollMs.
  EXPECT_EQ(fake.count(QStringLiteral("review_typing.php")), 1);
}

TEST_F(FeedScreenTest, OnlyTheNewestPageZeroIsAppliedAndAFailedOneKeepsTheList) {
  open();
  // The earlier search is answered after 400 ms with five reviews and the later one at once with
  // two, so the replies come back in the reverse order of the requests.
  feed = [](const Json& b) {
    const bool first = asText(json::at(b, "keyword")) == QLatin1String("আগে");
    return answer(feedPage(first ? 50 : 80, first ? 5 : 2, false), first ? 400 : 0);
  };
  page->_loadFeed(QStringLiteral("আগে"));
  page->_loadFeed(QStringLiteral("পরে"));
  ASSERT_TRUE(waitFor([this]() { return !page->isLoading() && page->itemCount() == 2; }));
  // Lets the slow reply arrive before the count is read again. Without this wait the test could
  // end before the old reply had a chance to overwrite the list.
  ASSERT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(page->itemCount(), 2);
  EXPECT_EQ(asInt(json::at(page->item(0), "id")), 80);
  EXPECT_EQ(page->keyword(), QStringLiteral("পরে"));

  // A failed page 0 (no success, then an array) leaves the list and says nothing.
  for (const char* reply : {R"({"message":"x"})", "[1]"}) {
    feed = [reply](const Json&) { return FakeResponse::json(reply); };
    page->_loadFeed(QStringLiteral("পরে"));
    ASSERT_TRUE(waitFor([this]() { return !page->isLoading(); }));
    EXPECT_EQ(page->itemCount(), 2);
    EXPECT_EQ(page->cards().size(), 2);
    EXPECT_TRUE(snack().isEmpty());
  }
}

TEST_F(FeedScreenTest, PagingAsksOnceWithinFourHundredPixelsAndATabSwitchDropsIt) {
  feed = [](const Json& b) {
    const qint64 offset = asInt(json::at(b, "offset"));
    return answer(feedPage(1 + offset, 30, true), offset > 0 ? 300 : 0);
  };
  open();
  ScrollList* list = page->list();
  ASSERT_TRUE(waitFor([list]() { return list->contentHeight() > 3000; }));
  // The largest offset is the content height less the window's height; the distance to the end is
  // measured from it.
  const int max = list->contentHeight() - list->viewport()->height();
  // One pixel farther from the end than kNearEnd must ask for nothing; the next step, at exactly
  // kNearEnd, must ask.
  list->setOffset(max - FeedScreen::kNearEnd - 1);
  testsupport::settle();
  EXPECT_EQ(feedBodies().size(), 1);
  list->setOffset(max - FeedScreen::kNearEnd);
  ASSERT_TRUE(waitFor([this]() { return feedBodies().size() == 2; }));
  EXPECT_TRUE(page->isLoadingMore());
  EXPECT_EQ(asInt(json::at(feedBodies()[1], "offset")), 30);
  // Scrolling nearer while the next page is in flight must not ask for it a second time.
  list->setOffset(list->offset() + 5);
  testsupport::settle();
  EXPECT_EQ(feedBodies().size(), 2);

  // The tab changes while the next page is on its way: its reply is dropped.
  tapTab(2);
  ASSERT_TRUE(testsupport::waitForReplies());
  ASSERT_TRUE(waitFor([this]() { return !page->isLoading() && !page->isLoadingMore(); }));
  EXPECT_EQ(page->tab(), QStringLiteral("top"));
  // Had the old tab's reply been added, there would be 60 rows. The later offset of 30, not 60,
  // shows that the count began again with the new tab.
  EXPECT_EQ(page->itemCount(), 30);
  EXPECT_EQ(asText(json::at(feedBodies()[2], "tab")), QStringLiteral("top"));
  // Paging works again on the new tab.
  ASSERT_TRUE(waitFor([list]() { return list->contentHeight() > 3000; }));
  list->setOffset(list->contentHeight() - list->viewport()->height());
  ASSERT_TRUE(waitFor([this]() { return page->itemCount() == 60; }));
  EXPECT_EQ(asText(json::at(feedBodies()[3], "tab")), QStringLiteral("top"));
  EXPECT_EQ(asInt(json::at(feedBodies()[3], "offset")), 30);
}

TEST_F(FeedScreenTest, NothingIsAskedUntilTheFeedIsFirstShown) {
  QPointer<FeedScreen> hidden = new FeedScreen;
  testsupport::settle();
  EXPECT_TRUE(feedBodies().isEmpty());
  EXPECT_EQ(fake.count(QStringLiteral("review_typing.php")), 0);
  EXPECT_FALSE(hidden->typingTimer()->isActive());
  // This screen was given to no navigator, so the test owns it and deletes it.
  delete hidden.data();
  open();
  EXPECT_EQ(feedBodies().size(), 1);
  EXPECT_TRUE(page->typingTimer()->isActive());
}

TEST_F(FeedScreenTest, AFirstPageTooShortToScrollAsksForTheNextByItselfOnce) {
  // No scroll can come from a list that does not fill its window: its other pages would be out of reach.
  feed = [](const Json& b) {
    const qint64 offset = asInt(json::at(b, "offset"));
    return answer(feedPage(1 + offset, 2, offset == 0));
  };
  open();
  ASSERT_TRUE(waitFor([this]() { return page->itemCount() == 4 && !page->isLoadingMore(); }));
  testsupport::settle();
  ASSERT_EQ(feedBodies().size(), 2);
  EXPECT_EQ(asInt(json::at(feedBodies()[1], "offset")), 2);
  EXPECT_EQ(page->footerText(), FeedScreen::kAllShown);
}

TEST_F(FeedScreenTest, AFailedNextPageEndsPaging) {
  feed = [](const Json& b) {
    if (asInt(json::at(b, "offset")) > 0) return FakeResponse::json(R"({"success":false})");
    return answer(feedPage(1, 30, true));
  };
  open();
  EXPECT_EQ(page->footerText(), FeedScreen::kMoreComing);
  ScrollList* list = page->list();
  ASSERT_TRUE(waitFor([list]() { return list->contentHeight() > 3000; }));
  // The content height lies past the largest offset, so this stands for the very end of the list.
  list->setOffset(list->contentHeight());
  ASSERT_TRUE(waitFor([this]() { return feedBodies().size() == 2 && !page->isLoadingMore(); }));
  // A failure is treated as the end of the list. Otherwise each further scroll near the end would
  // send the same failing request again.
  EXPECT_FALSE(page->hasMore());
  EXPECT_EQ(page->itemCount(), 30);
  EXPECT_EQ(page->footerText(), FeedScreen::kAllShown);
  list->setOffset(list->contentHeight());
  testsupport::settle();
  EXPECT_EQ(feedBodies().size(), 2);
}

TEST_F(FeedScreenTest, TabsSendNothingForTheSameTabAndAskGuestsToSignIn) {
  open();
  tapTab(0);
  testsupport::settle();
  EXPECT_EQ(feedBodies().size(), 1);

  // The session ends while the feed is open. The tap must then open the sign-in overlay and, once
  // that is dismissed, leave both the page's tab and the marked segment as they were; a mark moved
  // too early would disagree with the rows shown.
  signOut();
  tapTab(1);
  ASSERT_TRUE(waitFor([this]() { return app->overlays()->count() == 1; }));
  app->overlays()->dismissTop();
  testsupport::settle();
  EXPECT_EQ(page->tab(), QStringLiteral("all"));
  EXPECT_EQ(page->segment()->selected(), 0);
  EXPECT_EQ(feedBodies().size(), 1);

  signIn();
  feed = [](const Json&) {
    return answer(Json{{"success", true}, {"items", Json::array()}, {"has_more", false}});
  };
  tapTab(1);
  ASSERT_TRUE(waitFor([this]() { return feedBodies().size() == 2 && !page->isLoading(); }));
  EXPECT_EQ(asText(json::at(feedBodies()[1], "tab")), QStringLiteral("following"));
  EXPECT_EQ(page->segment()->selected(), 1);
  auto* empty = page->findChild<QLabel*>(QStringLiteral("emptyText"));
  ASSERT_TRUE(empty);
  // An empty "following" tab without a keyword has a text of its own, unlike the kNoMatch text an
  // empty search shows.
  EXPECT_EQ(empty->text(), FeedScreen::kNoFollowed);
}

TEST_F(FeedScreenTest, SearchWaitsForAPauseAndTheClearButtonReloadsWithNothing) {
  open();
  QLineEdit* field = page->searchField();
  field->setFocus();
  testsupport::typeText(field, u8("নদী"));
  // Typing on starts the pause anew. Were it counted from the first letters, the request would go
  // out 300 ms sooner, and the check one millisecond before the end would find it.
  Clock::advance(300);
  testsupport::typeText(field, u8("র "));
  Clock::advance(FeedScreen::kSearchPauseMs - 1);
  testsupport::settle();
  EXPECT_EQ(feedBodies().size(), 1);
  Clock::advance(1);
  ASSERT_TRUE(waitFor([this]() { return feedBodies().size() == 2; }));
  // The space typed last is trimmed from the keyword that is sent.
  EXPECT_EQ(asText(json::at(feedBodies()[1], "keyword")), u8("নদীর"));
  ASSERT_TRUE(waitFor([this]() { return !page->isLoading(); }));

  // No reviews for the keyword: the search's empty text.
  feed = [](const Json&) { return answer(Json{{"success", true}, {"items", Json::array()}}); };
  // Loads directly, without the field, and is the third request; the one after the clear button is
  // therefore the fourth.
  page->_loadFeed(u8("নদীর"));
  ASSERT_TRUE(waitFor([this]() { return !page->isLoading(); }));
  auto* empty = page->findChild<QLabel*>(QStringLiteral("emptyText"));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->text(), FeedScreen::kNoMatch);

  QAction* clear = page->searchField()->findChild<QAction*>(QStringLiteral("clearSearch"));
  ASSERT_TRUE(clear);
  ASSERT_TRUE(clear->isVisible());
  clear->trigger();
  EXPECT_TRUE(page->searchField()->text().isEmpty());
  EXPECT_FALSE(clear->isVisible());
  Clock::advance(FeedScreen::kSearchPauseMs);
  ASSERT_TRUE(waitFor([this]() { return feedBodies().size() == 4; }));
  EXPECT_EQ(asText(json::at(feedBodies()[3], "keyword")), QString());
}

// A tab tapped while the typed text still waits for its pause loads that tab with that text, once:
// the pause that ends later loads nothing more, so the new cards are built once and the field keeps
// its text.
TEST_F(FeedScreenTest, ATabTappedWhileATypedSearchWaitsLoadsOnceWithTheTypedText) {
  // The two tabs have ids far apart, so the first card's id (500 or 1) tells which tab's reply
  // built the list.
  feed = [](const Json& b) {
    const bool top = asText(json::at(b, "tab")) == QLatin1String("top");
    return answer(feedPage(top ? 500 : 1, 30, false));
  };
  open();
  QLineEdit* field = page->searchField();
  field->setFocus();
  testsupport::typeText(field, u8("নদী"));
  // Half the pause leaves the typed text unsent when the tab is tapped.
  Clock::advance(FeedScreen::kSearchPauseMs / 2);
  tapTab(2);
  ASSERT_TRUE(waitFor([this]() { return feedBodies().size() == 2 && !page->isLoading(); }));
  // Guarded pointers to the cards this load built: after the pause has run out they must still
  // exist and be shown, which a second load that rebuilds the list would break.
  const QList<QPointer<FeedCard>> built = [this]() {
    QList<QPointer<FeedCard>> out;
    for (FeedCard* c : page->cards()) out << c;
    return out;
  }();
  ASSERT_FALSE(built.isEmpty());
  Clock::advance(FeedScreen::kSearchPauseMs);
  testsupport::settle();
  EXPECT_EQ(feedBodies().size(), 2);
  EXPECT_EQ(asText(json::at(feedBodies()[1], "tab")), QStringLiteral("top"));
  EXPECT_EQ(asText(json::at(feedBodies()[1], "keyword")), u8("নদী"));
  EXPECT_FALSE(page->isLoading());
  for (const QPointer<FeedCard>& c : built) EXPECT_TRUE(c && c->isVisibleTo(page));
  EXPECT_EQ(asInt(json::at(*page->cards().first()->item(), "id")), 500);
  EXPECT_EQ(field->text(), u8("নদী"));
  // Typing on after the tap waits for its own pause again.
  field->setFocus();
  testsupport::typeText(field, u8("র"));
  Clock::advance(FeedScreen::kSearchPauseMs);
  ASSERT_TRUE(waitFor([this]() { return feedBodies().size() == 3 && !page->isLoading(); }));
  EXPECT_EQ(asText(json::at(feedBodies()[2], "keyword")), u8("নদীর"));
  EXPECT_EQ(asText(json::at(feedBodies()[2], "tab")), QStringLiteral("top"));
}

// Two hundred reviews: only the cards near the view are made, and the next page keeps every card
// made so far (in the same column) while a typed search keeps the field's text and focus.
TEST_F(FeedScreenTest, CardsAreMadeNearTheViewAndTheNextPageKeepsThem) {
  feed = [](const Json& b) {
    const qint64 offset = asInt(json::at(b, "offset"));
    return answer(offset == 0 ? feedPage(1, 200, true) : feedPage(1 + offset, 30, false));
  };
  open();
  auto* column = page->findChild<KeptColumn*>(QStringLiteral("feedCards"));
  ASSERT_TRUE(column);
  EXPECT_EQ(column->count(), 200);
  // The bound is loose on purpose of the view's height: far fewer cards than the 200 rows may
  // exist after the first load.
  EXPECT_LT(column->madeCount(), 40);
  ScrollList* list = page->list();
  list->setOffset(list->contentHeight() / 2);
  testsupport::settle();
  QList<QPointer<FeedCard>> made;
  // Searches the whole page for cards made so far, those scrolled out of view included, since the
  // next page must delete none of them.
  for (FeedCard* c : page->findChildren<FeedCard*>(QStringLiteral("feedCard"))) made << c;
  ASSERT_FALSE(page->cards().isEmpty());
  // Reaching the end asks with offset 200 and gets ids 201 to 230, so the last row is index 229.
  list->setOffset(list->contentHeight());
  ASSERT_TRUE(waitFor([this]() { return page->itemCount() == 230 && !page->isLoadingMore(); }));
  testsupport::settle();
  EXPECT_EQ(page->findChild<KeptColumn*>(QStringLiteral("feedCards")), column);
  EXPECT_EQ(column->count(), 230);
  for (const QPointer<FeedCard>& c : made) EXPECT_TRUE(c);
  // The last page's cards are the ones shown at the end, in order.
  list->setOffset(list->contentHeight());
  testsupport::settle();
  ASSERT_FALSE(page->cards().isEmpty());
  EXPECT_EQ(page->cards().last()->item(), page->itemRef(229));
  EXPECT_EQ(page->footerText(), FeedScreen::kAllShown);

  // A typed search loads page 0 again: the field keeps its text and focus.
  QLineEdit* field = page->searchField();
  field->setFocus();
  testsupport::typeText(field, u8("নদী"));
  Clock::advance(FeedScreen::kSearchPauseMs);
  ASSERT_TRUE(waitFor([this]() { return feedBodies().size() == 3 && !page->isLoading(); }));
  testsupport::settle();
  EXPECT_EQ(field->text(), u8("নদী"));
  EXPECT_TRUE(field->hasFocus());
  // Page 0 replaces the list rather than adding to it: 230 rows become 200 again.
  EXPECT_EQ(page->itemCount(), 200);
}

TEST_F(FeedScreenTest, APullKeepsTheCardsShownAndThePlaceWhileItLoadsAndAfter) {
  // Cards of unlike heights: a card the reload has not made yet must not move the ones in view.
  const auto served = [](int delayMs) {
    const Json longer{{"comment_text",
                       "শেষ অধ্যায়টা পড়ে অনেকক্ষণ চুপ করে বসে ছিলাম। আবার পড়ব, বারবার পড়ব, সবাইকে পড়তে "
                       "বলব। এমন গল্প অনেক দিন পড়িনি।"}};
    Json items = Json::array();
    // Each third review (3, 6, up to 39) has the longer text. With equal heights a wrong guess for
    // a card not yet made could go unseen.
    for (int i = 1; i <= 40; ++i) items.push_back(feedItem(i, i % 3 ? Json::object() : longer));
    return answer(Json{{"success", true}, {"items", items}, {"has_more", false}}, delayMs);
  };
  feed = [served](const Json&) { return served(0); };
  open();
  ScrollList* list = page->list();
  // Pairs each review at least partly in the window with its top in window coordinates. Sorting by
  // the top makes two readings comparable, and equal lists mean the same reviews stand at the same
  // pixels.
  const auto inView = [list, this]() {
    QList<QPair<qint64, int>> out;
    for (FeedCard* c : page->cards()) {
      const int top = c->mapTo(list->viewport(), QPoint()).y();
      if (top + c->height() > 0 && top < list->viewport()->height())
        out << qMakePair(asInt(json::at(*c->item(), "id")), top);
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return out;
  };
  const auto skeletons = [this]() {
    int n = 0;
    for (QWidget* w : page->findChildren<QWidget*>(QStringLiteral("feedSkeleton"))) n += w->isVisibleTo(page);
    return n;
  };
  list->setOffset(list->contentHeight() / 2);
  testsupport::settle();
  const int place = list->offset();
  ASSERT_GT(place, 0);
  const QList<QPair<qint64, int>> before = inView();
  ASSERT_GE(before.size(), 2);
  QList<QPointer<FeedCard>> shown;
  for (FeedCard* c : page->cards()) shown << c;

  feed = [served](const Json&) { return served(300); };
  // The refresh is started and held, not awaited, so the page can be examined during its 300 ms.
  // Running `pull` to its end further down completes it.
  auto pull = list->refresh();
  ASSERT_TRUE(waitFor([this]() { return page->isLoading(); }));
  // While it loads: the same cards where they were, no placeholders.
  EXPECT_EQ(skeletons(), 0);
  EXPECT_EQ(list->offset(), place);
  EXPECT_EQ(inView(), before);
  for (const QPointer<FeedCard>& c : shown) EXPECT_TRUE(c && c->isVisibleTo(page));
  ASSERT_TRUE(page->isLoading());

  ASSERT_TRUE(testsupport::run(std::move(pull)));
  testsupport::settle();
  EXPECT_FALSE(page->isLoading());
  EXPECT_EQ(feedBodies().size(), 2);
  EXPECT_EQ(skeletons(), 0);
  EXPECT_EQ(list->offset(), place);
  EXPECT_EQ(inView(), before);
  EXPECT_EQ(page->itemCount(), 40);

  // Another tab is other rows: it shows the placeholders until they come.
  feed = [served](const Json&) { return served(300); };
  // Asks for the tab directly; the placeholders have to be there at once, before any reply.
  page->_switchTab(QStringLiteral("top"));
  EXPECT_EQ(skeletons(), 3);
  ASSERT_TRUE(waitFor([this]() { return !page->isLoading(); }));
  EXPECT_EQ(skeletons(), 0);
}

// A reload that brings the reviews shown back keeps their cards (their age aside, whose text is set
// anew), makes only the changed one again, and repaints the page under that card alone.
TEST_F(FeedScreenTest, AReloadKeepsTheCardsOfReviewsThatCameBackAndRepaintsOnlyTheChangedOne) {
  // `changedId` picks the review that gets 9 likes; 0 picks none, since ids begin at 1.
  const auto served = [](qint64 age, qint64 changedId) {
    Json items = Json::array();
    for (int i = 1; i <= 40; ++i) {
      Json extra{{"age_sec", age}};
      if (i == changedId) extra["like_count"] = 9;
      items.push_back(feedItem(i, extra));
    }
    return answer(Json{{"success", true}, {"items", items}, {"has_more", false}});
  };
  feed = [served](const Json&) { return served(600, 0); };
  open();
  ScrollList* list = page->list();
  list->setOffset(list->contentHeight() / 2);
  testsupport::settle();
  const int place = list->offset();
  // A map keyed by the card's top is sorted, so first() is the highest card in view and comparing
  // keys() compares the places of the cards.
  const auto inView = [list, this]() {
    QMap<int, QPointer<FeedCard>> out;  // by the card's top in the viewport
    for (FeedCard* c : page->cards()) {
      const int top = c->mapTo(list->viewport(), QPoint()).y();
      if (top + c->height() > 0 && top < list->viewport()->height()) out.insert(top, c);
    }
    return out;
  };
  const QMap<int, QPointer<FeedCard>> before = inView();
  ASSERT_GE(before.size(), 2);
  FeedCard* changed = before.first();
  const qint64 changedId = asInt(json::at(*changed->item(), "id"));
  // The box is taken now, in the page's coordinates, because the reload may delete this card.
  const QRect changedBox(changed->mapTo(page, QPoint()), changed->size());
  QLineEdit* field = page->searchField();
  field->setFocus();

  testsupport::PaintCounter painted;
  auto* ambient = page->findChild<LuxAmbient*>();
  ASSERT_TRUE(ambient && ambient->glowLayer());
  // The glow layer lies behind the cards, so the area it paints tells which part of the page was
  // drawn again.
  QWidget* backdrop = ambient->glowLayer();
  // Paints still waiting from the scroll and the focus must be over before the counters are
  // attached, or they would be counted as the reload's.
  testsupport::settle();
  backdrop->installEventFilter(&painted);
  testsupport::PaintCounter keptPainted;  // the cards that stay, and everything in them
  for (const QPointer<FeedCard>& c : before)
    if (c != changed) {
      // A widget's paint events go to that widget alone, so a filter on the card would miss its
      // labels and buttons; each child is watched too.
      c->installEventFilter(&keptPainted);
      for (QWidget* w : c->findChildren<QWidget*>()) w->installEventFilter(&keptPainted);
    }
  // Half a minute later (the same age text), with one more heart on the first card in view.
  feed = [served, changedId](const Json&) { return served(630, changedId); };
  ASSERT_TRUE(testsupport::run(page->_loadFeed(page->keyword())));
  testsupport::settle();
  backdrop->removeEventFilter(&painted);
  // The replaced card may be deleted by now, which makes its guarded pointer null; hence the check
  // before use. The filters come off here because the later reload changes the age texts and does
  // have to paint the kept cards.
  for (const QPointer<FeedCard>& c : before)
    if (c && c != changed) {
      c->removeEventFilter(&keptPainted);
      for (QWidget* w : c->findChildren<QWidget*>()) w->removeEventFilter(&keptPainted);
    }

  EXPECT_EQ(list->offset(), place);
  EXPECT_TRUE(field->hasFocus());
  // Checks the cards in view against those from before the reload. An ASSERT inside leaves just
  // this lambda, not the whole test.
  const auto sameCards = [&](const char* age) {
    const QMap<int, QPointer<FeedCard>> after = inView();
    ASSERT_EQ(after.keys(), before.keys()) << "every card where it was";
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
      ASSERT_TRUE(it.value());
      const qint64 id = asInt(json::at(*it.value()->item(), "id"));
      if (id == changedId) {
        EXPECT_NE(it.value(), before.value(it.key())) << "the changed review gets a card of its own";
        EXPECT_EQ(it.value()->likeButton()->count(), 9);
      } else {
        EXPECT_EQ(it.value(), before.value(it.key())) << id;
      }
      EXPECT_TRUE(it.value()->timeLabel()->text().startsWith(u8(age))) << id;
      // Ids run from 1 in row order, so id 7 is row 6. A kept card must point into the newly
      // loaded list; one still tied to the old item would miss later changes such as likes.
      EXPECT_EQ(it.value()->item(), page->itemRef(int(id) - 1)) << "the card reads the page's own item";
    }
  };
  sameCards("১০ মিনিট আগে");
  // The cards that stay are not painted again, and the page behind them only under the changed card.
  EXPECT_EQ(keptPainted.paints, 0);
  // The painted area is in the glow layer's coordinates and is moved into the page's before it is
  // compared with the card's box, which gets 2 pixels of room on each side.
  const QRegion underPage = painted.seen.translated(backdrop->mapTo(page, QPoint()));
  EXPECT_TRUE(QRegion(changedBox.adjusted(-2, -2, 2, 2)).contains(underPage.boundingRect()))
      << "painted " << underPage.boundingRect().x() << "," << underPage.boundingRect().y() << " "
      << underPage.boundingRect().width() << "x" << underPage.boundingRect().height() << ", card at "
      << changedBox.y() << " height " << changedBox.height();

  // An hour on, the kept cards tell the new age.
  feed = [served, changedId](const Json&) { return served(3600, changedId); };
  ASSERT_TRUE(testsupport::run(page->_loadFeed(page->keyword())));
  testsupport::settle();
  sameCards("১ ঘণ্টা আগে");
}

TEST_F(FeedScreenTest, AReloadOfAShortListKeepsItsFooterLineAndPaintsNothingUnderIt) {
  open();
  auto* footer = page->findChild<QLabel*>(QStringLiteral("footerText"));
  ASSERT_TRUE(footer && footer->isVisible());
  ASSERT_EQ(page->footerText(), FeedScreen::kAllShown);
  const QPointer<QLabel> shown(footer);
  auto* ambient = page->findChild<LuxAmbient*>();
  ASSERT_TRUE(ambient && ambient->glowLayer());
  QWidget* backdrop = ambient->glowLayer();
  testsupport::settle();
  testsupport::PaintCounter painted, footerPainted;
  backdrop->installEventFilter(&painted);
  footer->installEventFilter(&footerPainted);
  // The same three reviews, then one with a new heart: the line under them stays as it was.
  for (const int likes : {3, 7}) {
    feed = [likes](const Json&) {
      Json items = Json::array();
      for (int i = 1; i <= 3; ++i) items.push_back(feedItem(i, Json{{"like_count", i == 2 ? likes : 3}}));
      return answer(Json{{"success", true}, {"items", items}, {"has_more", false}});
    };
    ASSERT_TRUE(testsupport::run(page->_loadFeed(page->keyword())));
    testsupport::settle();
    ASSERT_TRUE(shown) << likes;
    // The very same label has to remain: a new one with equal text would also read right but would
    // have to be painted.
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("footerText")), shown.data()) << likes;
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(page->footerText(), FeedScreen::kAllShown);
  }
  backdrop->removeEventFilter(&painted);
  shown->removeEventFilter(&footerPainted);
  EXPECT_EQ(footerPainted.paints, 0);
  const QRect footerBox(shown->mapTo(page, QPoint()), shown->size());
  const QRegion underPage = painted.seen.translated(backdrop->mapTo(page, QPoint()));
  // Cards above may be repainted, but not the page within 4 pixels of the footer line.
  EXPECT_FALSE(underPage.intersects(footerBox.adjusted(-4, -4, 4, 4)));
  EXPECT_EQ(page->cards().size(), 3);
}

TEST(FeedTypingText, NamesTheFirstWriterAndCountsTheRest) {
  const Json ana{{"name", "রিনা"}, {"story_title", "  নিশিডাক "}};
  const Json noTitle{{"name", "রিনা"}, {"story_title", ""}};
  const Json noName{{"story_title", "নিশিডাক"}};
  const struct {
    QList<Json> list;
    qint64 count;
    const char* text;
  } cases[] = {
      {{ana}, 1, "রিনা \"নিশিডাক\" নিয়ে রিভিউ লিখছেন…"},
      {{noTitle}, 1, "রিনা একটি রিভিউ লিখছেন…"},
      {{noName}, 1, "একজন পাঠক \"নিশিডাক\" নিয়ে রিভিউ লিখছেন…"},
      {{ana}, 0, "রিনা \"নিশিডাক\" নিয়ে রিভিউ লিখছেন…"},
      {{ana, noTitle}, 5, "রিনা ও আরও ৪ জন রিভিউ লিখছেন…"},
      {{}, 3, ""},
  };
  // With two or more writers the rest is the count less one: 5 gives the first name and 4 others.
  // A count of 0 with one entry still reads as a single writer, titles are trimmed, a missing name
  // becomes "a reader", and an empty list gives no text even when the count says 3.
  for (const auto& c : cases) EXPECT_EQ(FeedScreen::typingText(c.list, c.count), u8(c.text));
}

TEST_F(FeedScreenTest, TypingBarFollowsThePollAndThePollEndsWithThePage) {
  int round = 0;
  const Json replies[] = {
      Json{{"success", true}, {"typing", Json::array({Json{{"name", "রিনা"}, {"story_title", "নিশিডাক"}}})}},
      Json{{"success", true}, {"typing", Json::array({Json{{"name", "রিনা"}, {"story_title", "অন্য"}}})}},
      Json{{"success", true}, {"typing", Json::array({Json{{"name", "রবি"}}, Json{{"name", "রিনা"}}, 7})}},
      Json{{"success", false}},
      Json{{"success", true}, {"typing", "none"}, {"count", 2}},
  };
  // The reply is picked when a poll arrives, so raising `round` before moving the clock sets what
  // the next poll gets. The cap at 4 keeps the index within the five replies.
  typing = [&]() { return answer(replies[std::min(round, 4)]); };
  open();
  auto typingShown = [this]() {
    auto* t = page->findChild<QWidget*>(QStringLiteral("typingText"));
    return t ? t->accessibleName() : QString();
  };
  ASSERT_TRUE(waitFor([&]() { return page->typingCount() == 1; }));
  EXPECT_EQ(typingShown(), u8("রিনা \"নিশিডাক\" নিয়ে রিভিউ লিখছেন…"));
  EXPECT_GT(page->typingBar()->height(), 0);
  const int builds = page->typingBuilds();

  // The same count, length and first name: nothing is rebuilt (the title is not compared).
  round = 1;
  Clock::advance(FeedScreen::kTypingPollMs);
  ASSERT_TRUE(waitFor([this]() { return fake.count(QStringLiteral("review_typing.php")) == 2; }));
  // The request is counted when it arrives, before the page has handled the reply. Without this
  // wait the build count could be read too early and prove nothing.
  ASSERT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(page->typingBuilds(), builds);
  // Count missing: the objects of the list count.
  round = 2;
  Clock::advance(FeedScreen::kTypingPollMs);
  // The bare 7 in the list is not an object and is left out, so two writers remain: the first by
  // name and one more.
  ASSERT_TRUE(waitFor([this]() { return page->typingCount() == 2; }));
  EXPECT_EQ(typingShown(), u8("রবি ও আরও ১ জন রিভিউ লিখছেন…"));
  // A failed poll keeps what is shown.
  round = 3;
  Clock::advance(FeedScreen::kTypingPollMs);
  ASSERT_TRUE(waitFor([this]() { return fake.count(QStringLiteral("review_typing.php")) == 4; }));
  ASSERT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(page->typingCount(), 2);
  // Not a list: nobody types and the bar takes no room.
  round = 4;
  Clock::advance(FeedScreen::kTypingPollMs);
  // The unusable list outweighs the count of 2 sent beside it.
  ASSERT_TRUE(waitFor([this]() { return page->typingList().isEmpty(); }));
  EXPECT_EQ(page->typingBar()->height(), 0);
  EXPECT_TRUE(page->findChildren<TypingDots*>().isEmpty());

  const int polls = fake.count(QStringLiteral("review_typing.php"));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  ASSERT_FALSE(page);
  // Three whole periods without a request show that the poll's timer went with the page.
  Clock::advance(3 * FeedScreen::kTypingPollMs);
  testsupport::settle();
  EXPECT_EQ(fake.count(QStringLiteral("review_typing.php")), polls);
}

TEST_F(FeedScreenTest, ALikeShowsAtOnceAndTheServiceSettlesIt) {
  // The four rows are a count given as text, a count of 0, a review whose id is 0, and one already
  // at the highest count.
  feed = [](const Json&) {
    return answer(
        Json{{"success", true},
             {"items", Json::array({feedItem(1, {{"like_count", "0"}}), feedItem(2, {{"like_count", 0}}),
                                    feedItem(0), feedItem(4, {{"like_count", FeedScreen::kMaxLikes}})})}});
  };
  // The 250 ms leave time for the second click. The service's 7 differs from the 1 shown at once,
  // so the label tells which of the two is on the button.
  like = [](const Json&) { return answer(Json{{"success", true}, {"liked", true}, {"like_count", 7}}, 250); };
  open();
  LikeButton* heart = card(0)->likeButton();
  EXPECT_EQ(heart->label(), LikeButton::kLabel);
  click(heart);
  click(heart);  // during the flight: nothing
  EXPECT_TRUE(heart->isLiked());
  EXPECT_EQ(heart->label(), u8("১"));
  // Likes in flight are known by the review's id, not by its row.
  EXPECT_TRUE(page->isLiking(1));
  ASSERT_TRUE(waitFor([this]() { return !page->isLiking(1); }));
  EXPECT_EQ(likes(), 1);
  EXPECT_EQ(heart->label(), u8("৭"));
  EXPECT_EQ(json::dump(fake.requestsTo(QStringLiteral("feed_like.php"))[0].jsonBody()),
            QByteArray(R"({"token":"tok","comment_id":1,"like":true})"));

  // Refused: the old state and the service's message, or the fallback text.
  const struct {
    const char* reply;
    QString snack;
  } refusals[] = {{R"({"success":false,"message":"আজ আর নয়"})", u8("আজ আর নয়")},
                  {R"({"success":"true"})", FeedScreen::kLikeFailed}};
  // In the second refusal success is the text "true", not the boolean, and so counts as a failure;
  // it brings no message, hence the fallback text. Both rounds start from an unliked heart at 0,
  // which the rollback of the first must restore for the second.
  for (const auto& r : refusals) {
    like = [&r](const Json&) { return FakeResponse::json(r.reply); };
    LikeButton* second = card(1)->likeButton();
    click(second);
    EXPECT_TRUE(second->isLiked());
    ASSERT_TRUE(waitFor([this]() { return !page->isLiking(2); }));
    EXPECT_FALSE(second->isLiked());
    EXPECT_EQ(second->count(), 0);
    EXPECT_EQ(second->label(), LikeButton::kLabel);
    EXPECT_TRUE(waitFor([&]() { return snack() == r.snack; }));
  }
  // An id that is not above 0 sends nothing; the count stays under 2^30.
  const int before = likes();
  click(card(2)->likeButton());
  testsupport::settle();
  EXPECT_EQ(likes(), before);
  like = [](const Json&) { return FakeResponse::json(R"({"success":false})"); };
  // One more like on a full count shows the limit itself, not the limit plus one.
  click(card(3)->likeButton());
  EXPECT_EQ(card(3)->likeButton()->count(), FeedScreen::kMaxLikes);
  ASSERT_TRUE(waitFor([this]() { return !page->isLiking(4); }));
}

TEST_F(FeedScreenTest, UnlikingAtZeroStaysAtZeroAndOddCountsFollowTheRules) {
  feed = [](const Json&) {
    return answer(Json{{"success", true},
                       {"items", Json::array({feedItem(1, {{"liked_by_me", true}, {"like_count", 0}})})}});
  };
  const struct {
    const char* reply;
    bool liked;
    qint64 count;
  } cases[] = {
      {R"({"success":true,"liked":false})", false, 0},                  // no count: 0
      {R"({"success":true,"liked":1,"like_count":"অনেক"})", false, 1},  // not numeric: the shown 1 kept
      {R"({"success":true,"liked":true,"like_count":"12"})", true, 12},
      // Not a whole number: the optimistic 11 of the unlike stays rather than a truncated 12.
      {R"({"success":true,"liked":true,"like_count":"12.5"})", true, 11},
  };
  open();
  LikeButton* heart = card(0)->likeButton();
  // The cases build on one another, so their order matters. The heart starts liked at 0: unliking
  // stays at 0; liking shows 1, and the number 1 for `liked` is not true, so it ends unliked at 1;
  // liking shows 2 and the service makes it 12; unliking shows 11, then the reply turns the heart
  // on again but leaves 11.
  for (const auto& c : cases) {
    like = [&c](const Json&) { return FakeResponse::json(c.reply); };
    const bool was = heart->isLiked();
    click(heart);
    // The heart turns over at the click, before the service has answered.
    EXPECT_NE(heart->isLiked(), was);
    EXPECT_GE(heart->count(), 0);
    ASSERT_TRUE(waitFor([this]() { return !page->isLiking(1); }));
    EXPECT_EQ(heart->isLiked(), c.liked) << c.reply;
    EXPECT_EQ(heart->count(), c.count) << c.reply;
  }
}

TEST_F(FeedScreenTest, AGuestWhoCancelsSendsNoLikeAndALateReplyFindsNothing) {
  signOut();
  open();
  // A guest can read the feed, but a like opens the sign-in overlay first; dismissing it must
  // leave the heart as it was and send nothing.
  click(card(0)->likeButton());
  ASSERT_TRUE(waitFor([this]() { return app->overlays()->count() == 1; }));
  app->overlays()->dismissTop();
  testsupport::settle();
  EXPECT_EQ(likes(), 0);
  EXPECT_FALSE(card(0)->likeButton()->isLiked());

  signIn();
  // The late refusal carries a message that an open page would show. The request is known to have
  // arrived before the page is replaced, so the empty message line at the end means the reply was
  // dropped with its page.
  like = [](const Json&) { return answer(Json{{"success", false}, {"message", "দেরি"}}, 300); };
  click(card(0)->likeButton());
  ASSERT_TRUE(waitFor([this]() { return likes() == 1; }));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  ASSERT_TRUE(testsupport::waitForReplies());
  EXPECT_FALSE(page);
  EXPECT_TRUE(snack().isEmpty());
}

TEST_F(FeedScreenTest, ClosingMidLoadTouchesNothing) {
  feed = [](const Json&) { return answer(feedPage(1, 3, true), 300); };
  typing = [] {
    return answer(Json{{"success", true}, {"typing", Json::array({Json{{"name", "রিনা"}}})}}, 300);
  };
  open(false);
  ASSERT_TRUE(waitFor([this]() { return feedBodies().size() == 1; }));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  // Both replies, the feed's and the typing poll's, come back after the screen is deleted.
  // Reaching the end of the test without touching it is what is being checked, so the replies must
  // be waited for here.
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settleAndReap();
}

TEST_F(FeedScreenTest, CardsOpenTheirBookAndAnItemWithoutOneOpensNothing) {
  feed = [](const Json&) {
    return answer(Json{
        {"success", true},
        {"items", Json::array({feedItem(1), feedItem(2, {{"story_id", "x"}}),
                               feedItem(3, {{"story_id", "12.5"}}), feedItem(4, {{"story_id", "০৭"}})})}});
  };
  open();
  Navigator* nav = app->navigator();
  // An id that is not a whole number opens no story, not even the one it starts with.
  for (int i : {1, 2, 3}) {
    click(card(i)->openButton());
    testsupport::settle();
    EXPECT_EQ(nav->depth(), 1) << i;
  }
  click(card(0)->openButton());
  ASSERT_TRUE(waitFor([nav]() { return nav->depth() == 2; }));
  EXPECT_EQ(nav->top()->objectName(), QStringLiteral("StoryDetailScreen"));
  nav->pop();
  ASSERT_TRUE(waitFor([nav]() { return nav->depth() == 1; }));
  EXPECT_EQ(feedBodies().size(), 1);  // nothing reloads after
}

TEST_F(FeedScreenTest, RendersInBothLooksAtTwoWidths) {
  typing = [] {
    return answer(Json{{"success", true},
                       {"typing", Json::array({Json{{"name", "রিনা"}, {"story_title", "নিশিডাক"}}})}});
  };
  feed = [](const Json&) {
    return answer(
        Json{{"success", true},
             {"items", Json::array({feedItem(1, {{"liked_by_me", true}}),
                                    feedItem(2, {{"pricing_type", "ফ্রি"}, {"commenter_verified", 1}})})},
             {"has_more", false}});
  };
  for (const bool dark : {false, true}) {
    for (const int width : {420, 1200}) {
      // The look and the width are set before open(), so each round builds its page anew in them.
      ThemeNotifier::isDarkMode.set(dark);
      app->resize(width, 900);
      open();
      // open() waits for the reviews alone. The typing bar takes room above or among them once its
      // poll is answered, so the picture waits for it too.
      ASSERT_TRUE(waitFor([this]() { return page->typingCount() == 1; }));
      testsupport::settle();
      const QImage shot = testsupport::rendered(page);
      testsupport::renderToPng(page, QStringLiteral("feed_%1_%2").arg(dark ? "dark" : "light").arg(width));
      // The column is 820 at most: at 1200 the first card starts 190 in.
      FeedCard* c = card(0);
      ASSERT_TRUE(c);
      const int left = c->mapTo(page, QPoint()).x();
      // At 1200 the column is centred: (1200 - 820) / 2 is 190. At 420 it fills the width less a
      // margin of 20; the column with both margins is 860, the limit used here.
      EXPECT_EQ(left, width > 860 ? (width - 820) / 2 : 20);
      // The liked heart is pink inside its pill.
      LikeButton* heart = c->likeButton();
      // A point 21 pixels into the button at half its height falls on the heart. The colour may
      // differ by up to 40, which leaves room for smoothing and blending.
      const QPoint inHeart = heart->mapTo(page, QPoint(21, heart->height() / 2));
      EXPECT_TRUE(testsupport::near(shot.pixel(inHeart), heart->pinkColour(), 40));
    }
  }
}

TEST_F(FeedScreenTest, AStillFeedRepaintsNoCardAndHiddenTypingDotsTickNot) {
  // The fixture turns animations off; here they must run, or a still page would prove nothing
  // about repaints.
  AnimDriver::setAnimationsDisabled(false);
  open();
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return !page->cards().isEmpty(); }));
  testsupport::settle(60, 50);  // the cards' rise, the skeletons and the tweens are over
  EXPECT_TRUE(page->findChildren<TypingDots*>().isEmpty());
  // The backdrop's glows drift under the cards; what the cards hold is kept as a picture and is not
  // painted again.
  testsupport::PaintCounter counter;
  // The filters are attached after the long settle, so the paints of the first appearance are not
  // counted. Like buttons, review texts and avatars stand for the contents of the cards.
  for (LikeButton* b : page->findChildren<LikeButton*>()) b->installEventFilter(&counter);
  for (QWidget* t : page->findChildren<QWidget*>(QStringLiteral("reviewText")))
    t->installEventFilter(&counter);
  for (QWidget* t : page->findChildren<QWidget*>(QStringLiteral("feedAvatar")))
    t->installEventFilter(&counter);
  testsupport::settle(40, 50);
  EXPECT_EQ(counter.paints, 0);
  // Covered by another page, the feed lets the shared ticker sleep.
  app->navigator()->open(new Page, Navigator::Transition::None);
  testsupport::settle(10, 50);
  EXPECT_FALSE(AnimDriver::tickerArmed());
}
