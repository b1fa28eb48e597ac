// The browse tab driven like a reader against the fake service: the start and the staff bar, sub-tab
// requests, the search with its pause and its order of replies, feeds kept with their scroll place,
// closing with requests in flight; then against the sample service, with renders.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/navigator.h"
#include "core/ui/paint.h"
#include "fake_service/fake_service.h"
#include "screens/catalogue/admin_categories_screen.h"
#include "screens/catalogue/browse_category_screen.h"
#include "screens/catalogue/browse_screen.h"
#include "services/nav_requests.h"
#include "services/net_client.h"
#include "services/session.h"
#include "services/taxonomy_api.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/press_feedback.h"
#include "support/app_page_test.h"

namespace {

// Builds the smallest story row the fake service hands out: an id, a title, a fixed author and the
// free pricing word. There is no cover, rating or date, so the cards made from it must cope with
// those keys being absent.
Json browseStory(int id, const QString& title) {
  return Json{
      {"id", id}, {"story_title", json::of(title)}, {"author_name", "তানিয়া সেন"}, {"pricing_type", "ফ্রি"}};
}

// Ids count up from first, so the page also tells which offset it answers: storiesPage(11, 10,
// true) holds ids 11 to 20. has_more is written in either case, as true or as false.
QByteArray storiesPage(int first, int count, bool more) {
  Json stories = Json::array();
  for (int i = 0; i < count; ++i)
    stories.push_back(browseStory(first + i, QStringLiteral("বই %1").arg(first + i)));
  return QByteArray::fromStdString(Json{{"success", true}, {"stories", stories}, {"has_more", more}}.dump());
}

// Base of the browse tests. Each request the app makes lands in answer(), which reads layout,
// feedDelay and searchDelays at that moment, so a test steers the service by changing these
// members, also between two requests of one page. Tests call signInAs() first when they need
// staff, then open(), and wait with pumpUntil() or settle() before they check.
class BrowseScreenTest : public testsupport::AppPageTest {
 protected:
  void SetUp() override {
    AppPageTest::SetUp();
    // The session, the API caches, the pending sub-tab and the list mode live outside the fixture.
    // They are put back before the app starts, so that no page begins with what an earlier test
    // left in them.
    sessionToken.reset();
    sessionUser.reset();
    BrowseApi::resetForTests();
    BrowseSaved::resetForTests();
    TaxonomyApi::resetForTests();
    NavRequests::browseSubTab.set(std::nullopt);
    browse::listMode.set(false);
    fake.fallback([this](const FakeRequest& r) { return answer(r); });
    // The app starts last, when the shared state is reset and the fallback is in place, so a
    // request made during the start already gets an answer from this fixture.
    startApp(520, 900);
  }
  // The caches are cleared after the base class has finished, so nothing written to them during
  // its teardown reaches the next test.
  void TearDown() override {
    AppPageTest::TearDown();
    BrowseApi::resetForTests();
    TaxonomyApi::resetForTests();
  }
  // Picks the reply by endpoint name. Whatever is not listed gets a bare success, so side requests
  // of the app do not turn into failures. The layout member is returned whole, with the status and
  // delay a test gave it.
  FakeResponse answer(const FakeRequest& r) {
    const Json b = r.jsonBody();
    if (r.endpoint == QLatin1String("get_browse_layout.php")) return layout;
    if (r.endpoint == QLatin1String("get_browse_books.php")) {
      // Forty stories in four pages. Offset 0 gives ids 1 to 10 with more to come; offset 20 gives
      // 21 to 30, still with more; offset 30 gives 31 to 40 and has_more false, which ends the
      // feed.
      FakeResponse f =
          FakeResponse::json(storiesPage(1 + int(asInt(b["offset"])), 10, asInt(b["offset"]) < 30));
      f.delayMs = feedDelay;
      return f;
    }
    // The body is not looked at, so the grid's plain request and the manager's request with "all"
    // get the same single category. Tests tell the two apart by the recorded request.
    if (r.endpoint == QLatin1String("get_categories.php"))
      return FakeResponse::json(R"({"success":true,"total_books":40,"categories":[
        {"id":1,"name":"রোমান্স","icon":"heart","colors":["#9B2358","#3A0C20"],"count":4,"auto":"","is_active":1}]})");
    if (r.endpoint == QLatin1String("search_stories.php")) {
      // Titles are the keyword plus an index, so a result shows which search it came from. One
      // keyword is reserved for the empty answer; it returns success with no stories rather than a
      // failure.
      const QString k = asText(b["keyword"]);
      Json stories = Json::array();
      if (k != QStringLiteral("নেই"))
        for (int i = 0; i < 3; ++i) stories.push_back(browseStory(100 + i, k + QString::number(i)));
      FakeResponse f =
          FakeResponse::json(QByteArray::fromStdString(Json{{"success", true}, {"stories", stories}}.dump()));
      // The delay is looked up by keyword, so two searches can be made to answer in a chosen
      // order. A keyword without an entry answers without delay.
      f.delayMs = searchDelays.value(k, 0);
      return f;
    }
    if (r.endpoint == QLatin1String("get_category_counts.php"))
      return FakeResponse::json(R"({"success":true,"rows":[{"genre":"","c":5}]})");
    return FakeResponse::json(R"({"success":true})");
  }
  // Puts a new page on the navigator without a transition and lets events settle. The page's first
  // requests may still be under way on return if a delay was set, so callers wait for the state
  // they need.
  BrowseScreen* open() {
    auto* p = new BrowseScreen;
    app->navigator()->replaceAll(p, Navigator::Transition::None);
    testsupport::settle();
    return p;
  }
  // Writes the session globals directly, without a sign-in request. The tests call it before
  // open(), so the page is built with the role already in place.
  void signInAs(const QString& role) {
    sessionToken = QStringLiteral("t-1");
    sessionUser = SessionUser(Json{{"id", 7}, {"name", "কর্মী"}, {"role", json::of(role)}});
  }
  // Sends the whole text in one key event with Key_unknown, because QTest derives key codes from
  // Latin characters and these words are Bengali. The field changes once per call, not once per
  // letter.
  void type(QLineEdit* e, const QString& text) {
    e->setFocus();
    QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, text, Qt::NoModifier);
  }
  int searches() const { return fake.count(QStringLiteral("search_stories.php")); }

  testsupport::Isolation iso;
  FakeResponse layout = FakeResponse::json(R"({"success":true,"exclusive_count":3,"can_manage":false})");
  int feedDelay = 0;
  // Milliseconds of real time by keyword. Clock::advance() does not shorten them.
  QHash<QString, int> searchDelays;
};

TEST_F(BrowseScreenTest, StartsOnCategoriesWithTheStaffBarOnlyForStaff) {
  struct Case {
    const char* role;
    Json canManage;
    bool bar;
  };
  // The bar needs either can_manage as a JSON true or the role admin or sub_admin. The number 1
  // and the text "1" are not accepted as true. Admin with can_manage false still gets the bar,
  // while content_manager with false does not.
  const std::vector<Case> cases = {{"", true, true},
                                   {"", 1, false},
                                   {"", "1", false},
                                   {"admin", false, true},
                                   {"sub_admin", nullptr, true},
                                   {"content_manager", false, false},
                                   {"reader", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.role) + " " + c.canManage.dump());
    sessionToken.reset();
    sessionUser.reset();
    if (*c.role) signInAs(QString::fromUtf8(c.role));
    // Without this the layout of the previous case would be kept as the last one and shown at
    // once, so a case could pass or fail on its predecessor's can_manage.
    BrowseApi::resetForTests();
    Json l = {{"success", true}, {"exclusive_count", 2}};
    // A null in the table means that the key is left out of the reply altogether, not that it is
    // sent as null.
    if (!c.canManage.is_null()) l["can_manage"] = c.canManage;
    layout = FakeResponse::json(QByteArray::fromStdString(l.dump()));
    BrowseScreen* p = open();
    EXPECT_EQ(p->subTab(), QStringLiteral("categories"));
    EXPECT_TRUE(p->tabButton("categories")->isSelected());
    // The reply has to be in before the bar is checked. Until then a missing bar proves nothing,
    // and the cases that expect none would pass too early.
    ASSERT_TRUE(testsupport::pumpUntil([p]() { return p->layoutReply().has_value(); }));
    testsupport::settle();
    EXPECT_EQ(p->staffBar() != nullptr, c.bar);
    EXPECT_TRUE(p->grid());
    EXPECT_TRUE(p->allKindsButton());
  }
}

TEST_F(BrowseScreenTest, TheRunsLastLayoutShowsAtOnceAndAFailedOneAsksForCounts) {
  // lastLayout outlives the pages of a run. It is set before open(), and since the service answers
  // 500 here, it is the only source the page can have for its layout.
  BrowseApi::lastLayout = Json{{"success", true}, {"can_manage", true}, {"exclusive_count", 9}};
  layout = FakeResponse::json(R"({"success":false})", 500);
  BrowseScreen* p = open();
  ASSERT_TRUE(p->layoutReply());
  EXPECT_TRUE(p->staffBar());
  // The request for the counts is the sign that the page has handled the failed layout, so the
  // checks after it look at the state after the failure and not before it.
  ASSERT_TRUE(testsupport::pumpUntil(
      [this]() { return fake.count(QStringLiteral("get_category_counts.php")) == 1; }));
  testsupport::settle();
  // The layout in use stays.
  EXPECT_TRUE(p->staffBar());
  QTest::mouseClick(p->tabButton("exclusive"), Qt::LeftButton);
  testsupport::settle();
  ASSERT_TRUE(p->exclusiveHero());
  // Nine in Bengali digits is the exclusive_count of the kept layout. The failed reply carries no
  // count that could have replaced it.
  EXPECT_EQ(p->exclusiveHero()->countText(), QStringLiteral("৯"));
}

TEST_F(BrowseScreenTest, SubTabRequestsAreConsumedOnceAndClearTheSearch) {
  BrowseScreen* p = open();
  type(p->searchField(), QStringLiteral("রাত"));
  QTest::keyClick(p->searchField(), Qt::Key_Return);
  // Both conditions are needed: isSearching() is also false before a search has begun, and only
  // the results show that this one has been answered.
  ASSERT_TRUE(testsupport::pumpUntil([p]() { return !p->isSearching() && !p->results().isEmpty(); }));
  // A value outside the eight keys: consumed and ignored.
  NavRequests::browseSubTab.set(QStringLiteral("nothing"));
  // Checked before events run: the page empties the request inside set() itself. Were it left
  // there, a page built later would find it and act on it.
  EXPECT_FALSE(NavRequests::browseSubTab.value());
  testsupport::settle();
  EXPECT_EQ(p->query(), QStringLiteral("রাত"));
  // A valid one: after the frame, the search ends and the sub-tab shows from its top.
  NavRequests::browseSubTab.set(QStringLiteral("free"));
  EXPECT_FALSE(NavRequests::browseSubTab.value());
  EXPECT_EQ(p->subTab(), QStringLiteral("categories"));
  testsupport::settle();
  EXPECT_EQ(p->subTab(), QStringLiteral("free"));
  EXPECT_EQ(p->query(), QString());
  EXPECT_EQ(p->searchField()->text(), QString());
  EXPECT_TRUE(p->tabButton("free")->isSelected());
  EXPECT_EQ(p->list()->offset(), 0);
  // Scrolled down on "free", a request for "categories" takes the list back to its top first.
  ASSERT_TRUE(
      testsupport::pumpUntil([p]() { return p->feedIfMade("free") && p->feedIfMade("free")->loaded(); }));
  // The loaded rows must be laid out first, so that the content is tall enough to hold an offset
  // of 300.
  testsupport::settle();
  p->list()->setOffset(300);
  NavRequests::openBrowseCategories();
  testsupport::settle();
  EXPECT_EQ(p->subTab(), QStringLiteral("categories"));
  // Offsets are kept per sub-tab under a key such as browse_free. A request clears the one being
  // left, whereas changing sub-tabs by tapping a pill keeps it.
  EXPECT_EQ(p->offsets()->offset(QStringLiteral("browse_free")), 0);
  // A request made before the page existed is honoured.
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settle();
  // The old page must be gone before the next request is set, since a living page would consume it
  // at once and leave nothing for the fresh one.
  delete p;
  NavRequests::browseSubTab.set(QStringLiteral("weekly"));
  BrowseScreen* fresh = open();
  testsupport::settle();
  EXPECT_EQ(fresh->subTab(), QStringLiteral("weekly"));
}

// Two kinds of time are at work. The pause after typing follows Clock and passes only with
// Clock::advance(); the delays of the fake service pass in real time, through pumpUntil() and
// processFor(). Mixing them up would let a reply arrive in a step that should not see it.
TEST_F(BrowseScreenTest, SearchPauseOrderAndTexts) {
  BrowseScreen* p = open();
  QLineEdit* field = p->searchField();
  // Typed and deleted within the pause: nothing is sent.
  type(field, QStringLiteral("নদী"));
  Clock::advance(200);
  // Clearing has to cancel the pending search, not only empty the query, so the clock moves on
  // before the requests are counted.
  field->clear();
  Clock::advance(600);
  testsupport::settle();
  EXPECT_EQ(searches(), 0);
  EXPECT_EQ(p->query(), QString());

  // After the pause the search runs; no pill is selected meanwhile.
  searchDelays[QStringLiteral("পুরনো")] = 150;
  // The delays put the replies around the later wait of 400 ms: the older answer needs 150 and is
  // in by then, the newer needs 900 and is still out.
  searchDelays[QStringLiteral("নতুন")] = 900;
  type(field, QStringLiteral("পুরনো"));
  Clock::advance(BrowseScreen::kSearchPauseMs + 10);
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return searches() == 1; }));
  EXPECT_TRUE(p->isSearching());
  // The results stand in place of the sub-tabs while a search is on, so even the pill of the
  // current sub-tab must be unselected.
  for (const QString& k : BrowseScreen::subTabKeys()) EXPECT_FALSE(p->tabButton(k)->isSelected());
  // A newer search is sent before the older answers; the older answer is dropped and the line
  // waits for the newest.
  field->clear();
  type(field, QStringLiteral("নতুন"));
  // Return sends the search without waiting for the pause. It must also end the pause, or the same
  // text would be sent a second time.
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return searches() == 2; }));
  EXPECT_EQ(p->resultLine()->text(), QStringLiteral("\"নতুন\" খোঁজা হচ্ছে…"));
  // Real time only: the older answer arrives, the newer one not yet.
  testsupport::processFor(400);
  EXPECT_TRUE(p->isSearching());
  EXPECT_TRUE(p->results().isEmpty());
  EXPECT_EQ(p->resultLine()->text(), QStringLiteral("\"নতুন\" খোঁজা হচ্ছে…"));
  // Waits in steps of 100 ms and leaves as soon as the search is over. The limit of 100 rounds,
  // about ten seconds, keeps a lost reply from hanging the test.
  for (int i = 0; i < 100 && p->isSearching(); ++i) testsupport::processFor(100);
  ASSERT_FALSE(p->isSearching());
  testsupport::settle();
  EXPECT_EQ(p->resultLine()->text(), QStringLiteral("\"নতুন\" এর জন্য ফলাফল (৩টি)"));
  ASSERT_EQ(p->results().size(), 3);
  // The fake builds titles from the keyword, so this one can only come from the newer search.
  EXPECT_EQ(asText(p->results()[0]["story_title"]), QStringLiteral("নতুন0"));
  ASSERT_TRUE(p->resultCard(0));
  EXPECT_EQ(searches(), 2);  // the pause of the typed text ended in the submit

  // No results.
  field->clear();
  type(field, QStringLiteral("নেই"));
  QTest::keyClick(field, Qt::Key_Return);
  // isSearching() alone could still describe the search before; the query tells that the finished
  // one is this one.
  ASSERT_TRUE(
      testsupport::pumpUntil([p]() { return !p->isSearching() && p->query() == QStringLiteral("নেই"); }));
  testsupport::settle();
  ASSERT_TRUE(p->noResults()) << p->resultLine()->text().toStdString() << " " << p->results().size() << " "
                              << searches();
  EXPECT_EQ(p->resultLine()->text(), QStringLiteral("\"নেই\" এর জন্য ফলাফল (০টি)"));

  // Emptying the field brings the sub-tab back at once, without a request.
  const int before = searches();
  field->clear();
  testsupport::settle();
  EXPECT_EQ(p->query(), QString());
  EXPECT_TRUE(p->grid());
  // Moving the clock on again catches a search that was only postponed by emptying the field.
  Clock::advance(600);
  testsupport::settle();
  EXPECT_EQ(searches(), before);

  // Tapping the current pill ends a search.
  type(field, QStringLiteral("রাত"));
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_TRUE(testsupport::pumpUntil([p]() { return !p->isSearching() && !p->query().isEmpty(); }));
  QTest::mouseClick(p->tabButton("categories"), Qt::LeftButton);
  testsupport::settle();
  EXPECT_EQ(p->query(), QString());
  EXPECT_EQ(field->text(), QString());
  EXPECT_TRUE(p->tabButton("categories")->isSelected());
  EXPECT_TRUE(p->grid());
}

TEST_F(BrowseScreenTest, FeedsAreMadeOnFirstShowAndKeepTheirPlace) {
  BrowseScreen* p = open();
  // Feeds are built when their sub-tab is first shown, so opening on the categories costs no
  // request for books.
  EXPECT_EQ(p->feedIfMade("new"), nullptr);
  EXPECT_EQ(fake.count(QStringLiteral("get_browse_books.php")), 0);
  QTest::mouseClick(p->tabButton("new"), Qt::LeftButton);
  testsupport::settle();
  ASSERT_TRUE(p->feedIfMade("new"));
  // A short first page can make the list fetch the next one by itself. Both flags are awaited, or
  // such a page would be counted later as a request caused by coming back.
  ASSERT_TRUE(testsupport::pumpUntil(
      [p]() { return p->feedIfMade("new")->loaded() && !p->list()->isLoadingMore(); }));
  testsupport::settle();
  p->list()->setOffset(250);
  testsupport::settle();
  // Counted after the scroll has settled, because scrolling may ask for a further page as well.
  const int requests = fake.count(QStringLiteral("get_browse_books.php"));
  QTest::mouseClick(p->tabButton("top_rated"), Qt::LeftButton);
  testsupport::settle();
  EXPECT_EQ(p->list()->offset(), 0);
  ASSERT_TRUE(testsupport::pumpUntil([p]() { return p->feedIfMade("top_rated")->loaded(); }));
  QTest::mouseClick(p->tabButton("new"), Qt::LeftButton);
  testsupport::settle();
  EXPECT_EQ(p->list()->offset(), 250);
  // Coming back asks for nothing: the one request since is the top-rated one.
  EXPECT_EQ(fake.count(QStringLiteral("get_browse_books.php")), requests + 1);
  EXPECT_EQ(asText(fake.requestsTo(QStringLiteral("get_browse_books.php")).last().jsonBody()["mode"]),
            QStringLiteral("top_rated"));
  // Exclusive and audio feeds ask with their flags.
  QTest::mouseClick(p->tabButton("exclusive"), Qt::LeftButton);
  testsupport::settle();
  ASSERT_TRUE(testsupport::pumpUntil([p]() { return p->feedIfMade("exclusive")->loaded(); }));
  const Json ex = fake.requestsTo(QStringLiteral("get_browse_books.php")).last().jsonBody();
  // The exclusive feed shares the mode of the new feed and differs by its flag, so both have to be
  // checked to tell the two requests apart.
  EXPECT_EQ(ex["mode"], "new");
  EXPECT_TRUE(isTruthy(ex["exclusive_only"]));

  // A refresh while the next page is in flight ends at once without a request.
  QTest::mouseClick(p->tabButton("new"), Qt::LeftButton);
  testsupport::settle();
  // The delay is set only now, so the earlier pages came at once and just the next one stays in
  // flight during the refresh.
  feedDelay = 400;
  Feed* f = p->feedIfMade("new");
  f->load(false);
  ASSERT_TRUE(f->loading());
  const int inFlight = fake.count(QStringLiteral("get_browse_books.php"));
  EXPECT_TRUE(testsupport::run(p->_refresh(), 50, 100));
  // The unchanged count shows that the refresh neither repeats the page in flight nor starts the
  // feed over beside it.
  EXPECT_EQ(fake.count(QStringLiteral("get_browse_books.php")), inFlight);
}

TEST_F(BrowseScreenTest, ClosingTheManagerReloadsTheGridEvenWithoutChanges) {
  signInAs(QStringLiteral("admin"));
  BrowseScreen* p = open();
  ASSERT_TRUE(
      testsupport::pumpUntil([p]() { return p->grid() && !p->grid()->isLoading() && p->staffBar(); }));
  testsupport::settle();
  const int before = fake.count(QStringLiteral("get_categories.php"));
  auto* bar = qobject_cast<PressFeedback*>(p->staffBar());
  ASSERT_TRUE(bar);
  // PressFeedback takes its clicks on an inner layer, so the event goes there and not to the outer
  // widget.
  QTest::mouseClick(bar->layer(), Qt::LeftButton, {}, bar->layer()->rect().center());
  testsupport::settle();
  auto* m = dynamic_cast<AdminCategoriesScreen*>(app->navigator()->top());
  ASSERT_TRUE(m);
  ASSERT_TRUE(testsupport::pumpUntil([m]() { return !m->isLoading(); }));
  EXPECT_TRUE(isTruthy(fake.requestsTo(QStringLiteral("get_categories.php")).last().jsonBody()["all"]));
  app->navigator()->maybePop();
  // Two requests are expected after the first load: one by the manager when it opens and one by
  // the grid when the manager closes. If the reload depended on a change, the count would stop at
  // before + 1.
  ASSERT_TRUE(testsupport::pumpUntil(
      [this, before]() { return fake.count(QStringLiteral("get_categories.php")) == before + 2; }));
  // The reload after closing is a plain list request.
  EXPECT_FALSE(isTruthy(fake.requestsTo(QStringLiteral("get_categories.php")).last().jsonBody()["all"]));
}

TEST_F(BrowseScreenTest, ClosingWithLayoutSearchAndFeedInFlightTouchesNothing) {
  layout.delayMs = 300;
  feedDelay = 300;
  searchDelays[QStringLiteral("রাত")] = 300;
  // Set before the page is made, so it starts on the new feed and that feed's request is under way
  // when the search is typed.
  NavRequests::browseSubTab.set(QStringLiteral("new"));
  QPointer<BrowseScreen> p = open();
  testsupport::settle();
  type(p->searchField(), QStringLiteral("রাত"));
  QTest::keyClick(p->searchField(), Qt::Key_Return);
  // Both requests must have been sent before the page goes. Closing earlier would leave nothing in
  // flight to test.
  ASSERT_TRUE(testsupport::pumpUntil([this]() {
    return fake.count(QStringLiteral("search_stories.php")) == 1 &&
           fake.count(QStringLiteral("get_browse_books.php")) == 1;
  }));
  QPointer<Feed> feed = p->feedIfMade("new");
  ASSERT_TRUE(feed && feed->loading());
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settle();
  delete p.data();
  // The QPointer turns null when its object is destroyed, so this shows that the feed goes
  // together with its page.
  EXPECT_FALSE(feed);
  // The delayed replies arrive here, after the page is deleted. A handler still holding the page
  // or the feed would now work on freed memory.
  EXPECT_TRUE(testsupport::waitForReplies());
  // The condition is never true, so this only keeps events running for handlers that come late.
  // Its false result is expected and not checked.
  testsupport::pumpUntil([]() { return false; }, 2'000, 300);
  EXPECT_EQ(fake.count(QStringLiteral("get_browse_books.php")), 1);
}

// ---- against the sample service ----

TEST(BrowseScreenWithTheSampleService, AnAdminArrangesCategoriesAndTheGridFollows) {
  // One service serves all four rounds of theme and width, so what the first round changes in the
  // categories is still there in the later ones.
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  TaxonomyApi::resetForTests();
  BrowseApi::resetForTests();
  NavRequests::browseSubTab.set(std::nullopt);
  ASSERT_TRUE(loopback.signIn(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")));
  for (bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    for (int width : {420, 900}) {
      SCOPED_TRACE(width);
      VellumoApp app;
      app.resize(width, 900);
      app.show();
      auto* p = new BrowseScreen;
      app.navigator()->replaceAll(p, Navigator::Transition::None);
      ASSERT_TRUE(
          testsupport::pumpUntil([p]() { return p->grid() && !p->grid()->isLoading() && p->staffBar(); }));
      testsupport::settle();
      const QString suffix = QStringLiteral("%1_%2").arg(dark ? "dark" : "light").arg(width);
      testsupport::renderToPng(&app, QStringLiteral("browse_categories_") + suffix);
      {
        // The selected pill: the indigo gradient around its middle, right of the glyph circle.
        const QImage img = app.grab().toImage();
        SubTabPill* pill = p->tabButton("categories");
        const QPoint at = pill->mapTo(&app, QPoint(pill->width() - 8, pill->height() / 2));
        const QColor got(img.pixel(at));
        // On a neutral grey, blue and green are about equal. A lead of more than 40 for blue
        // therefore tells the gradient from an unselected pill, without fixing an exact colour.
        EXPECT_GT(got.blue(), got.green() + 40) << got.name().toStdString();
      }
      // The manager opens from the staff bar.
      auto* bar = qobject_cast<PressFeedback*>(p->staffBar());
      ASSERT_TRUE(bar);
      QTest::mouseClick(bar->layer(), Qt::LeftButton, {}, bar->layer()->rect().center());
      testsupport::settle();
      auto* m = dynamic_cast<AdminCategoriesScreen*>(app.navigator()->top());
      ASSERT_TRUE(m);
      ASSERT_TRUE(testsupport::pumpUntil([m]() { return !m->isLoading(); }));
      testsupport::settle();
      EXPECT_GE(m->categories().size(), 16);
      testsupport::renderToPng(&app, QStringLiteral("category_manager_") + suffix);
      if (dark && width == 420) {
        // Switch off the first category, move the last to the top and save the order.
        TaxCategory first = m->categories()[0];
        // The id and the copy of the first category are taken before the reorder, as the positions
        // in m->categories() shift with it.
        const qint64 lastId = m->categories().last().id;
        // Takes the old index, then the new one: with 16 categories this is a move from 15 to 0.
        // The new order is only local until the order action is pressed.
        m->_onReorder(int(m->categories().size()) - 1, 0);
        ASSERT_TRUE(m->orderChanged());
        QTest::mouseClick(m->orderAction(), Qt::LeftButton);
        ASSERT_TRUE(testsupport::pumpUntil([m]() { return !m->orderChanged() && !m->isSavingOrder(); }));
        EXPECT_EQ(m->categories()[0].id, lastId);
        // The form is used on its own, without being shown, and has no parent, so the test deletes
        // it itself once save() has finished.
        auto* form = new CategoryForm(AppColors(true), first);
        form->setActive(false);
        ASSERT_TRUE(testsupport::run(form->save()));
        delete form;
        app.navigator()->maybePop();
        testsupport::settle();
        // The list must be non-empty as well: while the grid has no tiles, it contains no id at
        // all and the check would pass too early.
        ASSERT_TRUE(testsupport::pumpUntil([p, first]() {
          return p->grid() && !p->grid()->tileIds().isEmpty() && !p->grid()->tileIds().contains(first.id);
        }));
      } else {
        app.navigator()->maybePop();
        testsupport::settle();
      }
      // A feed sub-tab with its hero, in the grid layout.
      QTest::mouseClick(p->tabButton("weekly"), Qt::LeftButton);
      // feedIfMade() is null until the sub-tab has been shown, so it is tested before loaded() is
      // called on it.
      ASSERT_TRUE(testsupport::pumpUntil(
          [p]() { return p->feedIfMade("weekly") && p->feedIfMade("weekly")->loaded(); }));
      testsupport::settle();
      testsupport::renderToPng(&app, QStringLiteral("browse_weekly_") + suffix);
      QTest::mouseClick(p->tabButton("exclusive"), Qt::LeftButton);
      ASSERT_TRUE(testsupport::pumpUntil(
          [p]() { return p->feedIfMade("exclusive") && p->feedIfMade("exclusive")->loaded(); }));
      testsupport::settle();
      testsupport::renderToPng(&app, QStringLiteral("browse_exclusive_") + suffix);
      app.navigator()->replaceAll(new Page, Navigator::Transition::None);
      testsupport::settle();
    }
  }
  // The theme is global and the loop ends on light, so dark is set again for whatever runs next.
  ThemeNotifier::isDarkMode.set(true);
  TaxonomyApi::resetForTests();
  BrowseApi::resetForTests();
}

}  // namespace
