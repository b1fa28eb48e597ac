// The authors block and the all-authors page driven like a reader against the fake service:
// the kept list, the row's columns, paging with the count pill, search, failures of the first
// and of a later page, opening a writer, portraits, closing mid-request, renders; then against
// the sample service.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "core/ui/navigator.h"
#include "core/ui/net_image.h"
#include "core/ui/paint.h"
#include "endpoints.h"
#include "fake_service/fake_service.h"
#include "sample_service.h"
#include "screens/audience/writer_profile_screen.h"
#include "screens/catalogue/all_authors_screen.h"
#include "widgets/people/authors_section.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/pixels.h"
#include "support/sample_loopback.h"
#include "support/render.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/lux/lux_kit.h"
#include "support/app_page_test.h"

namespace {

// Builds one author record. Keys in `extra` are written last, so they replace a default of the
// same name or add a new one: `{{"follower_count", 999}}` turns the default 10 into 999 and leaves
// the story count at 3.
Json author(int id, const QString& name, Json extra = Json::object()) {
  Json a = {{"id", id},
            {"name", name.toStdString()},
            {"profile_picture_url", ""},
            {"story_count", 3},
            {"follower_count", 10}};
  for (auto& [k, v] : extra.items()) a[k] = v;
  return a;
}

// Ids and names run on from `first`, so `authorsPage(25, 6, ...)` continues a first page of 1 to
// 24 without overlap. With `nullopt` the `has_more` key is left out altogether, which is a
// different reply from one that says false.
QByteArray authorsPage(int first, int count, std::optional<bool> hasMore) {
  Json list = Json::array();
  for (int i = 0; i < count; ++i) list.push_back(author(first + i, QStringLiteral("লেখক %1").arg(first + i)));
  Json r = {{"success", true}, {"authors", list}};
  if (hasMore) r["has_more"] = *hasMore;
  return QByteArray::fromStdString(r.dump());
}

// Every test here gets a signed-out session and no kept list. A test first sets up replies on
// `fake`, then opens a screen or widget, pumps the event loop until the replies have been handled,
// and only then checks what is shown and what was asked.
class AuthorsTest : public testsupport::AppPageTest {
 protected:
  void SetUp() override {
    AppPageTest::SetUp();
    sessionToken.reset();
    sessionUser.reset();
    // The kept list is static and outlives any single section, so without this a list stored by an
    // earlier test would make the next section skip its loading state.
    AuthorsSection::lastAuthors.reset();
  }
  void TearDown() override {
    AppPageTest::TearDown();
    AuthorsSection::lastAuthors.reset();
  }
  void showApp(int width, int height) { startApp(width, height); }
  // Replies must be registered on `fake` before this call, because showing the page starts the
  // first request. `page` is a QPointer, so it turns null when the page is destroyed instead of
  // dangling.
  AllAuthorsScreen* openPage(int width = 800, int height = 800) {
    showApp(width, height);
    page = new AllAuthorsScreen;
    app->navigator()->replaceAll(page, Navigator::Transition::None);
    testsupport::settle();
    return page;
  }
  // False means the wait ran out, or the page is gone: the null check comes first, so a destroyed
  // page is never dereferenced. Both the first load and a later page's load must have ended.
  bool idle() {
    return testsupport::pumpUntil(
        [this]() { return page && !page->isLoading() && !page->list()->isLoadingMore(); });
  }
  // One wait for idle is not enough after scrolling, since the page can be idle just before the
  // next request starts. Repeating settle and idle gives a follow-up request, wanted or not, time
  // to start and finish before requests are counted. The results are ignored; callers check the
  // state themselves.
  void drain() {
    for (int k = 0; k < 20; ++k) {
      testsupport::settle();
      idle();
    }
  }
  // The offsets in the order the service received them, so a test can check both how many pages
  // were asked for and where each one started.
  QList<int> offsets() const {
    QList<int> out;
    for (const FakeRequest& r : fake.requestsTo(QStringLiteral("get_authors.php")))
      out << int(asInt(r.jsonBody()["offset"]));
    return out;
  }

  testsupport::Isolation iso;
  QPointer<AllAuthorsScreen> page;
};

// ---- section ------------------------------------------------------------------------------------

TEST_F(AuthorsTest, SectionShowsTheKeptListAtOnceAndReplacesItWithTheReply) {
  FakeResponse slow = FakeResponse::json(authorsPage(50, 4, false));
  // The delay keeps the reply away while the next checks run, so they see the kept list of one
  // author and not the four from the service.
  slow.delayMs = 150;
  fake.on(QStringLiteral("get_authors.php"), slow);
  AuthorsSection::lastAuthors = Json::array({author(1, QStringLiteral("পুরোনো"))});
  AuthorsSection section(true);
  section.resize(900, 300);
  section.show();
  // With a kept list the section does not count as loading, even though its request is still under
  // way; that is why no spinner appears over the old cards.
  EXPECT_FALSE(section.isLoading());
  EXPECT_EQ(section.spinner(), nullptr);
  ASSERT_TRUE(section.row());
  EXPECT_EQ(section.row()->cards().size(), 1);
  EXPECT_EQ(section.header()->title(), QStringLiteral("আমাদের লেখকেরা"));
  EXPECT_EQ(section.header()->actionText(), QStringLiteral("সব লেখক"));
  ASSERT_TRUE(testsupport::pumpUntil([&section]() { return section.authors().size() == 4u; }));
  // The reply replaces the static list as well as the shown one, so the next section starts with
  // these four authors.
  EXPECT_EQ(*AuthorsSection::lastAuthors, section.authors());
  // The block asks for five authors, the most its row has columns for, and sends no `pd_only` key
  // at all rather than a false one.
  const Json body = fake.requestsTo(QStringLiteral("get_authors.php")).value(0).jsonBody();
  EXPECT_EQ(body["limit"], 5);
  EXPECT_EQ(body["offset"], 0);
  EXPECT_FALSE(body.contains("pd_only"));

  // No kept list: a spinner while loading; a failure then leaves the block without any space.
  AuthorsSection::lastAuthors.reset();
  // The reply claims success but `authors` is a string. It has to be handled as a failure: the
  // block hides itself and nothing is stored in the kept list.
  fake.on(QStringLiteral("get_authors.php"), FakeResponse::json(R"({"success":true,"authors":"none"})"));
  AuthorsSection fresh(false);
  fresh.show();
  EXPECT_TRUE(fresh.isLoading());
  EXPECT_TRUE(fresh.spinner());
  ASSERT_TRUE(testsupport::pumpUntil([&fresh]() { return !fresh.isLoading(); }));
  EXPECT_FALSE(fresh.takesSpace());
  EXPECT_TRUE(fresh.isHidden());
  EXPECT_FALSE(AuthorsSection::lastAuthors);
}

TEST_F(AuthorsTest, SectionOpensTheFullListAndIsNoWindowOfItsOwn) {
  fake.on(QStringLiteral("get_authors.php"), FakeResponse::json(authorsPage(1, 3, false)));
  showApp(900, 700);
  auto* base = new Page;
  auto* lay = new QVBoxLayout(base);
  auto* section = new AuthorsSection(true);
  // A widget without a parent is a window, so if the constructor showed the section it would pop
  // up on its own for a moment. Only the layout below gives it a parent.
  EXPECT_FALSE(section->isWindow() && section->isVisible());  // not shown before it has a place
  lay->addWidget(section);
  lay->addStretch(1);
  app->navigator()->replaceAll(base, Navigator::Transition::None);
  ASSERT_TRUE(testsupport::pumpUntil([section]() { return !section->isLoading(); }));
  testsupport::settle();
  ASSERT_TRUE(section->row());
  EXPECT_TRUE(section->isVisible());
  {
    // Looked at: the block with three cards; the first portrait's tile inside its gap ring.
    testsupport::renderToPng(app.get(), QStringLiteral("authors_section_dark"));
    const QImage img = app->grab().toImage();
    auto* portrait = section->row()->cards()[0]->findChild<AuthorPortrait*>();
    ASSERT_TRUE(portrait);
    // The grab covers the whole app, so the portrait's corner is mapped to app coordinates before
    // the sample points are added to it.
    const QPoint at = portrait->mapTo(app.get(), QPoint(0, 0));
    // Eight pixels down is inside the tile and one pixel down is on the ring. The ring is a
    // gradient with smoothed edges, hence its much wider tolerance.
    EXPECT_TRUE(testsupport::near(img.pixel(at + QPoint(35, 8)), argb(0xFF1B1D2E), 6));
    EXPECT_TRUE(testsupport::near(img.pixel(at + QPoint(35, 1)), LuxColors(true).teal(), 40));
  }
  QWidget* action = section->header()->action();
  ASSERT_TRUE(action);
  QTest::mouseClick(action, Qt::LeftButton, {}, action->rect().center());
  testsupport::settle();
  EXPECT_TRUE(qobject_cast<AllAuthorsScreen*>(app->navigator()->top()));
}

TEST_F(AuthorsTest, SectionRowHasThreeOrFiveCardsOfAFullRowsWidth) {
  Json five = Json::array();
  for (int i = 1; i <= 5; ++i) five.push_back(author(i, QStringLiteral("লেখক")));
  struct Case {
    int width;
    int authors;
    int visible;
  };
  // The step from three to five columns lies between 699 and 700. The cases with two authors check
  // that a short list shows just its own cards.
  for (const Case& c : {Case{699, 5, 3}, Case{700, 5, 5}, Case{1000, 2, 2}, Case{500, 2, 2}}) {
    SCOPED_TRACE(c.width);
    Json list = Json::array();
    for (int i = 0; i < c.authors; ++i) list.push_back(five[size_t(i)]);
    AuthorsRow row(LuxColors(true), list);
    row.resize(c.width, 160);
    row.show();
    int shown = 0;
    // Counts visible cards instead of taking the size of `cards()`, so a card that exists but is
    // hidden is not counted.
    for (QWidget* card : row.cards()) shown += card->isVisible();
    EXPECT_EQ(shown, c.visible);
    const int n = AuthorsRow::columnsFor(c.width);
    // The width depends on the number of columns, not of authors. At 1000 with two authors there
    // are still five columns, so a card is (1000 - 40) / 5 = 192 wide and does not stretch to fill
    // the row. One pixel of tolerance covers widths that do not divide evenly, such as 679 / 3 at
    // 699.
    EXPECT_NEAR(row.cards()[0]->width(), (c.width - 10.0 * (n - 1)) / n, 1.0);
  }
}

TEST_F(AuthorsTest, StoryCountIsAWholeNumberInTheSectionAndLenientOnThePage) {
  struct Case {
    Json count;
    QString section;
  };
  // A number and a string of digits both count, while a missing value, a word and the string
  // "12.0" all show zero: the text must be a whole number as written, and is not rounded or cut at
  // the point.
  for (const Case& c : {Case{nullptr, QStringLiteral("০টি গল্প")}, Case{12, QStringLiteral("১২টি গল্প")},
                        Case{"7", QStringLiteral("৭টি গল্প")}, Case{"12.0", QStringLiteral("০টি গল্প")},
                        Case{"abc", QStringLiteral("০টি গল্প")}}) {
    SCOPED_TRACE(c.count.dump());
    Json a = author(1, QStringLiteral("ক"));
    // Null stands for a missing key here. It has to be erased because `author()` fills in a count
    // of 3.
    if (c.count.is_null())
      a.erase("story_count");
    else
      a["story_count"] = c.count;
    AuthorsRow row(LuxColors(false), Json::array({a}));
    auto* label = row.cards()[0]->findChild<QLabel*>(QStringLiteral("storyCount"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), c.section);
  }
}

// ---- opening a writer and portraits -------------------------------------------------------------

TEST_F(AuthorsTest, OpenAuthorOnlyForWholeIdsAboveZero) {
  showApp(600, 600);
  auto* base = new Page;
  app->navigator()->replaceAll(base, Navigator::Transition::None);
  testsupport::settle();
  struct Case {
    Json id;
    int opened;  // 0: nothing
  };
  // Strings are accepted when they hold a whole number, so "12" opens the same writer as 12, while
  // "12.5" is refused and not cut down to 12. Zero and negative ids open nothing.
  for (const Case& c : {Case{12, 12}, Case{"12", 12}, Case{0, 0}, Case{"abc", 0}, Case{-3, 0},
                        Case{"12.5", 0}, Case{nullptr, 0}}) {
    SCOPED_TRACE(c.id.dump());
    // Built by hand and not with `author()`, so that the null case really has no id.
    Json a = {{"name", "ক"}};
    if (!c.id.is_null()) a["id"] = c.id;
    // The return value must agree with what happened on the navigator; the checks below look at
    // the top page to confirm it.
    EXPECT_EQ(_openAuthor(base, a), c.opened > 0);
    testsupport::settle();
    auto* top = dynamic_cast<WriterProfileScreen*>(app->navigator()->top());
    if (c.opened) {
      ASSERT_TRUE(top);
      EXPECT_EQ(top->writerUserId(), c.opened);
      // Puts `base` back on top, so each case starts from the same stack and the cases that open
      // nothing can compare against it.
      app->navigator()->pop();
      testsupport::settle();
    } else {
      EXPECT_EQ(app->navigator()->top(), base);
    }
  }
}

TEST_F(AuthorsTest, PortraitInitialAndPicture) {
  EXPECT_EQ(AuthorPortrait::initialOf(QStringLiteral("   ")), QStringLiteral("✍"));
  EXPECT_EQ(AuthorPortrait::initialOf(QString()), QStringLiteral("✍"));
  // Leading spaces are skipped and the letter keeps its case: "a", not "A".
  EXPECT_EQ(AuthorPortrait::initialOf(QStringLiteral("  arif")), QStringLiteral("a"));
  // One user-perceived character: the consonant with its vowel sign.
  EXPECT_EQ(AuthorPortrait::initialOf(QStringLiteral("পাঠক")), QStringLiteral("পা"));
  const LuxColors c(true);
  AuthorPortrait blank(c, author(1, QStringLiteral("  ")), 78, 2.5, 300);
  EXPECT_EQ(blank.initial(), QStringLiteral("✍"));
  EXPECT_EQ(blank.image(), nullptr);
  // The picture address points at the fake service, but no picture is set up for it. The test only
  // waits for the request to arrive; `image()` exists as soon as the address is not empty.
  AuthorPortrait pictured(
      c, author(2, QStringLiteral("ক"), {{"profile_picture_url", fake.baseUrl().toStdString() + "/p.png"}}),
      78, 2.5, 300);
  ASSERT_TRUE(pictured.image());
  pictured.show();
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.requests().size() >= 1; }));
  // An empty address asks for nothing.
  const qsizetype before = fake.requests().size();
  AuthorPortrait none(c, author(3, QStringLiteral("ক"), {{"profile_picture_url", ""}}), 78, 2.5, 300);
  none.show();
  EXPECT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(fake.requests().size(), before);
}

TEST_F(AuthorsTest, PortraitRingGapAndTileColours) {
  for (bool dark : {true, false}) {
    SCOPED_TRACE(dark);
    const LuxColors c(dark);
    AuthorPortrait p(c, author(1, QStringLiteral("ক")), 86, 2.5, 300);
    // The samples go down the centre line, x = 43: y = 1 is on the ring, y = 3 in the gap and y =
    // 9 in the tile, still above the drawn initial.
    const QImage img = testsupport::rendered(&p);
    const double s = 86;
    // The ring: teal at the top (three quarters of the clockwise turn from three o'clock), the
    // third gradient colour at the left.
    EXPECT_TRUE(testsupport::near(img.pixel(int(s / 2), 1), c.teal(), 30));
    EXPECT_TRUE(testsupport::near(img.pixel(1, int(s / 2)), c.gradColors()[2], 30));
    // The gap ring in the page colour, then the tile.
    EXPECT_TRUE(testsupport::near(img.pixel(int(s / 2), 3), c.bg(), 12));
    EXPECT_TRUE(testsupport::near(img.pixel(int(s / 2), 9), argb(dark ? 0xFF1B1D2E : 0xFFEDEBFA), 4));
    testsupport::renderToPng(
        &p, dark ? QStringLiteral("author_portrait_dark") : QStringLiteral("author_portrait_light"));
  }
}

// ---- all authors --------------------------------------------------------------------------------

TEST_F(AuthorsTest, PagesOf24WithTheCountPillAndTheEndLine) {
  // The replies are used in order. The second has no `has_more`, so the page must take the end
  // from the reply itself: 6 authors where 24 were asked for.
  fake.on(QStringLiteral("get_authors.php"),
          QList<FakeResponse>{FakeResponse::json(authorsPage(1, 24, true)),
                              FakeResponse::json(authorsPage(25, 6, std::nullopt))});
  openPage(800, 800);
  ASSERT_TRUE(idle());
  testsupport::settle();
  // The plus sign stands while more authors can follow; it goes once the last page is in and 30 is
  // the final number.
  EXPECT_EQ(page->pill()->text(), QStringLiteral("২৪+ জন লেখক"));
  // The first three loaded authors go to the spotlight and the rest to the grid: 24 - 3 = 21 here,
  // and 30 - 3 = 27 after the second page.
  EXPECT_EQ(page->spotlight().size(), 3u);
  EXPECT_EQ(page->gridList().size(), 21u);
  EXPECT_EQ(page->gridHeading()->text(), QStringLiteral("সব লেখক"));
  EXPECT_TRUE(page->spotlightRow());
  // Scrolling by the full content height brings the list to its end, which is what makes it ask
  // for the next page.
  page->list()->setOffset(page->list()->contentHeight());
  drain();
  const auto reqs = fake.requestsTo(QStringLiteral("get_authors.php"));
  ASSERT_EQ(reqs.size(), 2);
  EXPECT_EQ(reqs[0].jsonBody()["limit"], 24);
  EXPECT_EQ(offsets(), (QList<int>{0, 24}));
  EXPECT_EQ(page->pill()->text(), QStringLiteral("৩০ জন লেখক"));
  ASSERT_TRUE(page->footerText());
  EXPECT_EQ(page->footerText()->text(), QStringLiteral("সব লেখক দেখানো হয়েছে"));
  EXPECT_EQ(page->gridList().size(), 27u);
}

TEST_F(AuthorsTest, SearchFiltersTheLoadedAuthorsWithoutAsking) {
  // Two names contain "arif" in different cases. The last is written in Greek capitals that look
  // much like ARIF but are other characters, so it must not be found.
  Json list = Json::array({author(1, QStringLiteral("মেহেরুন নেসা")),
                           author(2, QStringLiteral("Arif Hossain")), author(3, QStringLiteral("রাশেদ করিম")),
                           author(4, QStringLiteral("NABILA ARIFA")), author(5, QStringLiteral("ΑΡΙΦ"))});
  fake.on(QStringLiteral("get_authors.php"),
          FakeResponse::json(QByteArray::fromStdString(Json({{"success", true}, {"authors", list}}).dump())));
  openPage();
  ASSERT_TRUE(idle());
  testsupport::settle();
  QTest::keyClicks(page->searchField(), QStringLiteral("  ARIF "));
  testsupport::settle();
  EXPECT_EQ(page->searchText(), QStringLiteral("ARIF"));
  // While searching, all matches go to the grid and the spotlight is dropped, so a match is never
  // split between the two.
  EXPECT_EQ(page->gridList().size(), 2u);
  EXPECT_TRUE(page->spotlight().empty());
  EXPECT_FALSE(page->spotlightRow());
  EXPECT_EQ(page->gridHeading()->text(), QStringLiteral("খোঁজার ফল (২)"));
  EXPECT_EQ(page->pill()->text(), QStringLiteral("৫ জন লেখক"));  // all loaded, not the matches
  EXPECT_EQ(fake.count(QStringLiteral("get_authors.php")), 1);
  // Bengali text matches as it is; no match shows its line.
  page->searchField()->setText(QStringLiteral("করিম"));
  testsupport::settle();
  EXPECT_EQ(page->gridList().size(), 1u);
  page->searchField()->setText(QStringLiteral("zz"));
  testsupport::settle();
  EXPECT_EQ(page->gridHeading()->text(), QStringLiteral("খোঁজার ফল (০)"));
  ASSERT_TRUE(page->stateText());
  EXPECT_EQ(page->stateText()->text(), QStringLiteral("এই নামে কোনো লেখক পাওয়া যায়নি"));
  page->searchField()->clear();
  testsupport::settle();
  EXPECT_EQ(page->spotlight().size(), 3u);
  EXPECT_EQ(page->gridHeading()->text(), QStringLiteral("সব লেখক"));
  EXPECT_TRUE(AllAuthorsScreen::matches(QStringLiteral("Arif"), QStringLiteral("ARI")));
  // Case is ignored for Latin letters only: Greek capitals do not match their own small letters.
  EXPECT_FALSE(AllAuthorsScreen::matches(QStringLiteral("ΑΡΙΦ"), QStringLiteral("αρι")));
}

TEST_F(AuthorsTest, FailedFirstPageSaysSo) {
  fake.on(QStringLiteral("get_authors.php"), FakeResponse::json(R"({"success":false})"));
  openPage();
  ASSERT_TRUE(idle());
  testsupport::settle();
  // A first page that fails leaves paging off, so scrolling the empty list cannot start another
  // request.
  EXPECT_TRUE(page->hasError());
  ASSERT_TRUE(page->stateText());
  EXPECT_EQ(page->stateText()->text(), QStringLiteral("লেখকদের তালিকা আনা যায়নি"));
  EXPECT_FALSE(page->hasMore());
}

TEST_F(AuthorsTest, FailedLaterPageOffersARetryAtTheSameOffset) {
  // The second reply says success and more to come, but its `authors` is null. That counts as a
  // failed page, and its `has_more` is not believed. The third reply is kept for the retry.
  fake.on(QStringLiteral("get_authors.php"),
          QList<FakeResponse>{FakeResponse::json(authorsPage(1, 24, true)),
                              FakeResponse::json(R"({"success":true,"authors":null,"has_more":true})"),
                              FakeResponse::json(authorsPage(25, 6, false))});
  openPage(800, 700);
  ASSERT_TRUE(idle());
  page->list()->setOffset(page->list()->contentHeight());
  drain();
  // Still two requests after all of `drain()`, so the page did not retry by itself. The 24 authors
  // already loaded stay in place.
  EXPECT_EQ(offsets(), (QList<int>{0, 24}));
  EXPECT_EQ(page->authors().size(), 24u);
  EXPECT_TRUE(page->laterFailed());
  EXPECT_FALSE(page->hasMore());
  ASSERT_TRUE(page->footerText());
  EXPECT_EQ(page->footerText()->text(), QStringLiteral("সংযোগ করা যাচ্ছে না"));
  auto* retry = qobject_cast<QPushButton*>(page->footerRetry());
  ASSERT_TRUE(retry);
  EXPECT_EQ(retry->text(), QStringLiteral("আবার চেষ্টা"));
  // Paging stays off: scrolling asks nothing.
  page->list()->setOffset(0);
  page->list()->setOffset(page->list()->contentHeight());
  drain();
  EXPECT_EQ(offsets().size(), 2);
  QTest::mouseClick(retry, Qt::LeftButton);
  drain();
  // The failed page added nothing, so the retry asks from 24 again; no author is skipped or loaded
  // twice, and 24 + 6 gives the 30 below.
  EXPECT_EQ(offsets(), (QList<int>{0, 24, 24}));
  EXPECT_EQ(page->authors().size(), 30u);
  EXPECT_EQ(page->footerText()->text(), QStringLiteral("সব লেখক দেখানো হয়েছে"));
}

TEST_F(AuthorsTest, TapOnCardsOpensTheWriter) {
  // Ids start at 40 so that they differ from list positions: opening by position instead of by id
  // would give another number.
  fake.on(QStringLiteral("get_authors.php"), FakeResponse::json(authorsPage(40, 5, false)));
  openPage();
  ASSERT_TRUE(idle());
  testsupport::settle();
  QWidget* card = page->gridCard(0);
  ASSERT_TRUE(card);
  QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 20));
  testsupport::settle();
  auto* top = dynamic_cast<WriterProfileScreen*>(app->navigator()->top());
  ASSERT_TRUE(top);
  EXPECT_EQ(top->writerUserId(), 43);  // the fourth loaded author: the first of the grid
}

TEST_F(AuthorsTest, ClosingMidRequestTouchesNothing) {
  FakeResponse slow = FakeResponse::json(authorsPage(1, 5, true));
  slow.delayMs = 300;
  fake.on(QStringLiteral("get_authors.php"), slow);
  openPage();
  // Waits until the service has the request; closing earlier would not test a reply that arrives
  // after its page is gone.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.count("get_authors.php") == 1; }));
  ASSERT_TRUE(page->isLoading());
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settle();
  // The navigator may already have destroyed the page, in which case the QPointer is null and the
  // delete does nothing. Either way the page is gone before the delayed reply arrives.
  delete page.data();
  EXPECT_FALSE(page);
  {
    auto* section = new AuthorsSection(true);
    section->show();
    ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.count("get_authors.php") == 2; }));
    delete section;
  }
  EXPECT_TRUE(testsupport::waitForReplies());
  // The condition is never true, so this just runs the event loop until its limits are reached. A
  // handler still tied to the deleted page or section would run in that time.
  testsupport::pumpUntil([]() { return false; }, 2'000, 300);
  EXPECT_EQ(fake.count(QStringLiteral("get_authors.php")), 2);
  // The reply held five valid authors, but with its section deleted they must not end up in the
  // kept list.
  EXPECT_FALSE(AuthorsSection::lastAuthors);
}

TEST_F(AuthorsTest, RendersNarrowAndWideDarkAndLight) {
  // Twelve authors fill the spotlight and leave nine for the grid. The second has a blank name,
  // which puts the ✍ portrait among the three in the spotlight, and the odd ids are marked as
  // verified.
  Json list = Json::array();
  for (int i = 1; i <= 12; ++i)
    list.push_back(author(i, i == 2 ? QStringLiteral(" ") : QStringLiteral("লেখক নং %1").arg(i),
                          {{"is_verified", i % 2}, {"follower_count", 1000 - i}}));
  const QByteArray body =
      QByteArray::fromStdString(Json({{"success", true}, {"authors", list}, {"has_more", false}}).dump());
  struct Case {
    bool dark;
    int width;
    const char* name;
  };
  for (const Case& c : {Case{true, 420, "authors_dark_narrow"}, Case{false, 420, "authors_light_narrow"},
                        Case{true, 1280, "authors_dark_wide"}, Case{false, 1280, "authors_light_wide"}}) {
    SCOPED_TRACE(c.name);
    // Set before the page is opened, so its widgets are built in the look under test.
    ThemeNotifier::isDarkMode.set(c.dark);
    fake.on(QStringLiteral("get_authors.php"), FakeResponse::json(body));
    openPage(c.width, 900);
    ASSERT_TRUE(idle());
    testsupport::settle();
    testsupport::renderToPng(app.get(), QString::fromLatin1(c.name));
    const QImage img = app->grab().toImage();
    const LuxColors colors(c.dark);
    // The second spotlight portrait has a blank name: its tile, inside the gap ring.
    const auto portraits = page->spotlightRow()->findChildren<AuthorPortrait*>();
    ASSERT_EQ(portraits.size(), 3);
    AuthorPortrait* blank = nullptr;
    for (AuthorPortrait* p : portraits)
      if (p->initial() == QStringLiteral("✍")) blank = p;
    ASSERT_TRUE(blank);
    // The grid heading is drawn in the text colour of the look (not the platform's).
    QLabel* heading = page->gridHeading();
    const QPoint hAt = heading->mapTo(app.get(), QPoint(0, 0));
    // The exact place of the letters depends on the font, so the first 90 columns of the heading
    // are searched for one pixel close to the text colour. If the heading were drawn in a colour
    // far from it, none would be found.
    bool inkFound = false;
    for (int x = 0; x < std::min(heading->width(), 90) && !inkFound; ++x)
      for (int y = 0; y < heading->height() && !inkFound; ++y)
        inkFound = testsupport::near(img.pixel(hAt + QPoint(x, y)), colors.text(), 24);
    EXPECT_TRUE(inkFound);
    if (blank->visibleRegion().isEmpty()) continue;  // scrolled out of a narrow row
    const QPoint at = blank->mapTo(app.get(), QPoint(0, 0));
    const QRectF inner = blank->innerRect();
    // Four pixels below the top of the inner area, on its centre line, is inside the tile and
    // clear of the initial.
    EXPECT_TRUE(testsupport::near(img.pixel(at + QPoint(int(inner.center().x()), int(inner.top()) + 4)),
                                  argb(c.dark ? 0xFF1B1D2E : 0xFFEDEBFA), 6));
    EXPECT_TRUE(testsupport::near(img.pixel(at + QPoint(int(blank->width() / 2), 1)), colors.teal(), 40));
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settle();
    app.reset();
  }
}

// The sample service's authors page in full, as ./run.sh shows it.
TEST(AllAuthorsWithTheSampleService, ThirtyAuthorsInTwoPages) {
  // This test does not use the fixture, so it clears the shared state itself at the end. The
  // service is declared outside the inner block and therefore outlives the app that talks to it.
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  {
    VellumoApp app;
    app.resize(1000, 900);
    app.show();
    QPointer<AllAuthorsScreen> page = new AllAuthorsScreen;
    app.navigator()->replaceAll(page, Navigator::Transition::None);
    auto idle = [page]() { return page && !page->isLoading() && !page->list()->isLoadingMore(); };
    // Idle alone could be true before the first load has begun, so the wait also requires authors
    // to have arrived.
    ASSERT_TRUE(testsupport::pumpUntil([page, idle]() { return idle() && !page->authors().empty(); }));
    EXPECT_EQ(page->authors().size(), 24u);
    EXPECT_EQ(page->pill()->text(), QStringLiteral("২৪+ জন লেখক"));
    // The limit of ten rounds keeps the test from hanging if paging never ends; the count of 30
    // below would then show the problem.
    for (int round = 0; round < 10 && page->hasMore(); ++round) {
      page->list()->setOffset(page->list()->contentHeight());
      testsupport::settle();
      testsupport::pumpUntil(idle);
    }
    EXPECT_EQ(page->authors().size(), 30u);
    EXPECT_EQ(page->pill()->text(), QStringLiteral("৩০ জন লেখক"));
    // Back to the top, and then a wait for outstanding replies such as portraits, so the picture
    // shows the page as first seen and with its images in.
    page->list()->setOffset(0);
    EXPECT_TRUE(testsupport::waitForReplies());
    testsupport::settle();
    testsupport::renderToPng(&app, QStringLiteral("authors_sample"));
    app.navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settle();
  }
  // Runs after the inner block has destroyed the app, so nothing is still using the shared
  // transport when it is reset, and later tests start without this service's state.
  NetClient::resetTransportForTests();
  sample::resetGeneralState();
}

}  // namespace
