// The category page and the category grid, driven like a reader: counts, tag and all-kinds pages,
// pills, the grid's top row, search and groups, its failure and no-match blocks, closing with
// requests in flight; then the road from the grid through the sample service, with renders.
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QTest>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "core/ui/navigator.h"
#include "core/ui/paint.h"
#include "fake_service/fake_service.h"
#include "screens/catalogue/book_slivers.h"
#include "screens/catalogue/browse_cards.h"
#include "screens/catalogue/browse_category_screen.h"
#include "screens/catalogue/browse_links.h"
#include "screens/catalogue/categories_screen.h"
#include "services/browse_api.h"
#include "services/net_client.h"
#include "services/session.h"
#include "services/taxonomy_api.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/icons/category_icons.h"
#include "widgets/press_feedback.h"
#include "support/app_page_test.h"

namespace {

// Builds one reply page with ids first to first + count - 1, so first 11 and count 10 gives 11 to
// 20. The has_more flag is set apart from the count, so a test can send a short page that still
// promises more.
QByteArray rowsPage(int first, int count, bool more) {
  Json stories = Json::array();
  for (int i = 0; i < count; ++i)
    stories.push_back(Json{{"id", first + i},
                           {"story_title", QStringLiteral("ছায়াপথ %1").arg(first + i).toStdString()},
                           {"author_name", "রুমানা হক"},
                           {"pricing_type", "ফ্রি"}});
  return QByteArray::fromStdString(Json{{"success", true}, {"stories", stories}, {"has_more", more}}.dump());
}

// One category row as the service sends it. Every row is active unless the last argument is 0, and
// the two colours are the same for all, so tests tell categories apart by id, name, icon and
// count.
Json category(int id, const char* name, const char* icon, int count, int active = 1) {
  return Json{{"id", id},       {"name", name}, {"icon", icon},       {"colors", {"#0F5062", "#06222A"}},
              {"count", count}, {"auto", ""},   {"is_active", active}};
}

// The total is a plain argument and is not summed from the categories, so the default of 50 need
// not agree with their counts.
QByteArray categoriesReply(const Json& cats, int total = 50) {
  return QByteArray::fromStdString(
      Json{{"success", true}, {"total_books", total}, {"categories", cats}}.dump());
}

// Gives each test a running app with empty service caches and no signed-in user. The helpers put
// one page or one grid section on the navigator and let it settle, so a test starts from a
// laid-out screen.
class CategoryPageTest : public testsupport::AppPageTest {
 protected:
  void SetUp() override {
    AppPageTest::SetUp();
    // Session, stored rows and the list switch are static and outlive a test, so they are cleared
    // before startApp; a page built earlier could pick up what the last test left.
    sessionToken.reset();
    sessionUser.reset();
    BrowseApi::resetForTests();
    BrowseSaved::resetForTests();
    TaxonomyApi::resetForTests();
    browse::listMode.set(false);
    startApp(520, 900);
  }
  void TearDown() override {
    AppPageTest::TearDown();
    // Tests fill these static caches with their own rows, so they are emptied again for whatever
    // runs next in the same process.
    TaxonomyApi::resetForTests();
    BrowseApi::resetForTests();
  }
  // The new page replaces the whole stack without an animation. A page from an earlier call may be
  // gone afterwards, so a test that still looks at one holds it in a QPointer.
  BrowseCategoryPage* open(const BrowseItem& item) {
    auto* p = new BrowseCategoryPage(item);
    app->navigator()->replaceAll(p, Navigator::Transition::None);
    testsupport::settle();
    return p;
  }
  // Waits for the feed of the pill selected at that moment, reading the filter anew at each poll.
  // The feed may not exist yet, hence the null check, and a loaded feed can be loading a further
  // page, hence both conditions.
  bool feedRests(BrowseCategoryPage* p) {
    return testsupport::pumpUntil([p]() {
      Feed* f = p->feedIfMade(p->filter());
      return f && f->loaded() && !f->loading();
    });
  }
  // A grid section on a page of its own, inside a scroll list as the browse tab holds it.
  CategoryGridSection* grid() {
    auto* page = new Page;
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* list = new ScrollList;
    lay->addWidget(list);
    // The section is made without a parent and handed to the list, after which it lives and dies
    // with the page; the test that closes the page during a reload relies on this.
    auto* s = new CategoryGridSection(LuxColors::current());
    list->addWidget(s);
    app->navigator()->replaceAll(page, Navigator::Transition::None);
    testsupport::settle();
    return s;
  }
  void typeInto(QLineEdit* e, const QString& text) {
    e->setFocus();
    // Clearing first makes the new text replace the old query instead of being added to it.
    e->clear();
    // The whole string travels as the text of one key event. QTest's char-based key functions take
    // a single byte per key, which cannot carry Bengali letters.
    QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, text, Qt::NoModifier);
    testsupport::settle();
  }

  testsupport::Isolation iso;
};

TEST_F(CategoryPageTest, ACategoryShowsItsCountAtOnceWithoutAskingForCounts) {
  fake.on(QStringLiteral("get_browse_books.php"), FakeResponse::json(rowsPage(1, 4, false)));
  // The count of 12 travels inside the item, so the page knows it before any reply arrives.
  TaxCategory cat = TaxCategory::fromJson(category(2, "রহস্য", "magnifier", 12));
  BrowseCategoryPage* p = open(taxCategoryItem(cat));
  ASSERT_EQ(p->count(), 12);
  ASSERT_TRUE(p->countChip());
  ASSERT_TRUE(p->countLine());
  // The cast is not checked at run time, so the count line has to stay a QLabel. The number is
  // written in Bengali digits.
  EXPECT_EQ(static_cast<QLabel*>(p->countLine())->text(), QStringLiteral("১২টি বই"));
  ASSERT_TRUE(feedRests(p));
  // Checked after the feed has come to rest, so a counts request sent while the page was opening
  // would be in the tally by now.
  EXPECT_EQ(fake.count(QStringLiteral("get_category_counts.php")), 0);
  const auto reqs = fake.requestsTo(QStringLiteral("get_browse_books.php"));
  ASSERT_EQ(reqs.size(), 1);
  // The pill named "all" goes out as mode "new"; the service is not sent the pill's own name here.
  EXPECT_EQ(reqs[0].jsonBody()["mode"], "new");
  EXPECT_EQ(reqs[0].jsonBody()["tax_category_id"], 2);
  // The icon key's entry gives the chip and the blurb.
  EXPECT_EQ(p->iconKey(), QStringLiteral("magnifier"));
  // Compared with the icon table's entry and not with fixed words, so rewording the entry does not
  // break the test. The key must stay in the table, since its entry is dereferenced.
  EXPECT_EQ(p->chipText(), vlIconInfo(QStringLiteral("magnifier"))->subtitle);
  EXPECT_EQ(p->description(), vlIconInfo(QStringLiteral("magnifier"))->blurb);
  // A count of 0: neither the header chip nor the count line.
  cat.count = 0;
  BrowseCategoryPage* zero = open(taxCategoryItem(cat));
  EXPECT_EQ(zero->countChip(), nullptr);
  EXPECT_EQ(zero->countLine(), nullptr);
}

TEST_F(CategoryPageTest, AllKindsSumsEveryRowAndShowsNoCountWhenNothingIsKnown) {
  BrowseItem all{QStringLiteral("সব ধরন"), QStringLiteral("🌈"), {argb(0xFFC9A227), argb(0xFF3A2A00)}, true};
  // Rows stored from earlier: shown at once, then replaced by the answer.
  BrowseApi::countRows = Json::array({Json{{"genre", "রহস্য"}, {"c", 3}}, Json{{"genre", " "}, {"c", "4"}}});
  // Uneven rows on purpose: a number, a number in quotes with an empty genre, a value that is no
  // number, and a plain one. They add up as 5 + 7 + 0 + 2 = 14.
  FakeResponse counts = FakeResponse::json(
      R"({"success":true,"rows":[{"genre":"রহস্য","c":5},{"genre":"","c":"7"},{"c":"x"},{"genre":"ভৌতিক","c":2}]})");
  // The delay has to outlast open(), or the stored sum would already be replaced when it is
  // checked.
  counts.delayMs = 200;
  fake.on(QStringLiteral("get_category_counts.php"), counts);
  fake.on(QStringLiteral("get_browse_books.php"), FakeResponse::json(rowsPage(1, 2, false)));
  BrowseCategoryPage* p = open(all);
  // The stored rows give 3 + 4 = 7: the quoted "4" counts as a number and the row with a blank
  // genre is not skipped.
  EXPECT_EQ(p->count(), 7);
  // Once the sum has changed, the page still gets a settle before its label is read.
  ASSERT_TRUE(testsupport::pumpUntil([p]() { return p->count() == 14; }));
  testsupport::settle();
  EXPECT_EQ(static_cast<QLabel*>(p->countLine())->text(), QStringLiteral("১৪টি বই"));
  EXPECT_EQ(p->description(),
            QStringLiteral("সব ধরনের সেরা সৃজনশীল গল্পগুলো — অ্যাপে পড়ুন, ডাউনলোড করে অফলাইনেও।"));
  EXPECT_TRUE(p->feedIfMade(QStringLiteral("all")));
  // Holds in two cases: the field is absent, where both sides are false because a JSON null does
  // not equal 0, or it is present with the value 0. Any other category id makes the sides differ.
  EXPECT_EQ(fake.requestsTo(QStringLiteral("get_browse_books.php"))[0].jsonBody().contains("tax_category_id"),
            fake.requestsTo(QStringLiteral("get_browse_books.php"))[0].jsonBody()["tax_category_id"] == 0);

  // No stored rows and a failed request: no count, no chip.
  BrowseApi::resetForTests();
  fake.on(QStringLiteral("get_category_counts.php"), FakeResponse::json(R"({"success":false})", 500));
  BrowseCategoryPage* none = open(all);
  // The first page's counts request is still in the tally, so the second one shows that this page
  // has asked too.
  ASSERT_TRUE(testsupport::pumpUntil(
      [this]() { return fake.count(QStringLiteral("get_category_counts.php")) >= 2; }));
  EXPECT_TRUE(testsupport::waitForReplies());
  ASSERT_TRUE(testsupport::pumpUntil([]() { return true; }, 20'000));
  // An unknown count is an empty optional and not a 0, which would claim that there are no books.
  EXPECT_FALSE(none->count().has_value());
  EXPECT_EQ(none->countChip(), nullptr);
}

TEST_F(CategoryPageTest, TagAndUnknownIconPages) {
  fake.on(QStringLiteral("get_browse_books.php"), FakeResponse::json(rowsPage(1, 3, false)));
  BrowseCategoryPage* tag = open(tagItem(QStringLiteral("ভূত")));
  // The "#" belongs to the shown name alone; the description and the request below carry the bare
  // tag.
  EXPECT_EQ(tag->item().name, QStringLiteral("#ভূত"));
  EXPECT_EQ(tag->chipText(), QStringLiteral("ট্যাগ"));
  EXPECT_EQ(tag->description(), QStringLiteral("\"ভূত\" ট্যাগ দেওয়া সব গল্প ও বই এক জায়গায়।"));
  auto* badge = qobject_cast<CategoryIconBadge*>(tag->spotlightBadge());
  ASSERT_TRUE(badge);
  // A tag page has no icon of its own to draw, so the badge falls back to this sign.
  EXPECT_EQ(badge->fallbackText(), QStringLiteral("🏷️"));
  EXPECT_FALSE(tag->count().has_value());
  EXPECT_EQ(tag->countChip(), nullptr);
  ASSERT_TRUE(feedRests(tag));
  EXPECT_EQ(fake.requestsTo(QStringLiteral("get_browse_books.php"))[0].jsonBody()["tag"], "ভূত");
  EXPECT_EQ(fake.count(QStringLiteral("get_category_counts.php")), 0);

  // The key "zzz" has no entry in the icon table. The page then drops the key, shows the general
  // chip text and builds its description from the category's name.
  TaxCategory odd = TaxCategory::fromJson(category(40, "অজানা ঘর", "zzz", 5));
  BrowseCategoryPage* unknown = open(taxCategoryItem(odd));
  EXPECT_EQ(unknown->iconKey(), QString());
  EXPECT_EQ(unknown->chipText(), QStringLiteral("সম্পাদকীয় পছন্দ"));
  EXPECT_EQ(unknown->description(), QStringLiteral("অজানা ঘর-এর সেরা সৃজনশীল গল্পগুলো — অ্যাপে পড়ুন, অফলাইনেও।"));
}

TEST_F(CategoryPageTest, PillsKeepTheirPagesAndStartAtTheTop) {
  fake.fallback([](const FakeRequest& r) {
    const Json b = r.jsonBody();
    // Each mode has three pages of ten: offsets 0 and 10 say there is more, offset 20 does not.
    // Mode "new" gives ids 1 to 30 and the others start at 500, so rows of two pills cannot be
    // mixed up.
    const int offset = int(asInt(b["offset"]));
    const int base = asText(b["mode"]) == QLatin1String("new") ? 1 : 500;
    return FakeResponse::json(rowsPage(base + offset, 10, offset < 20));
  });
  TaxCategory cat = TaxCategory::fromJson(category(2, "রহস্য", "magnifier", 30));
  BrowseCategoryPage* p = open(taxCategoryItem(cat));
  ASSERT_TRUE(feedRests(p));
  testsupport::settle();
  // Scrolled down far enough to ask for more.
  p->list()->setOffset(100000);
  ASSERT_TRUE(testsupport::pumpUntil([p]() { return p->feedIfMade("all")->items().size() >= 20; }));
  // The list may ask for pages by itself while it is near its end, so the feed has to rest before
  // the request and row numbers are taken as a baseline.
  ASSERT_TRUE(feedRests(p));
  testsupport::settle();
  const int allRequests = fake.count(QStringLiteral("get_browse_books.php"));
  const auto allRows = p->feedIfMade("all")->items().size();
  // At offset 0 the checks below, that a second tap keeps the place and that another pill goes to
  // the top, would pass without proving anything.
  EXPECT_GT(p->list()->offset(), 0);

  // The selected pill again: nothing moves, nothing is asked.
  const int before = p->list()->offset();
  QTest::mouseClick(p->pill("all"), Qt::LeftButton);
  testsupport::settle();
  EXPECT_EQ(p->list()->offset(), before);
  EXPECT_EQ(fake.count(QStringLiteral("get_browse_books.php")), allRequests);

  QTest::mouseClick(p->pill("free"), Qt::LeftButton);
  testsupport::settle();
  EXPECT_EQ(p->filter(), QStringLiteral("free"));
  EXPECT_TRUE(p->pill("free")->isSelected());
  EXPECT_FALSE(p->pill("all")->isSelected());
  EXPECT_EQ(p->list()->offset(), 0);
  ASSERT_TRUE(feedRests(p));
  // This reads the last request to any address, so nothing but the free feed may ask after the
  // tap.
  EXPECT_EQ(fake.requests().last().jsonBody()["mode"], "free");
  const int afterFree = fake.count(QStringLiteral("get_browse_books.php"));

  // Going back shows the rows the first feed still holds: the same number as before and no new
  // request, but from the top and not from the old place.
  QTest::mouseClick(p->pill("all"), Qt::LeftButton);
  testsupport::settle();
  EXPECT_EQ(p->list()->offset(), 0);
  EXPECT_EQ(p->feedIfMade("all")->items().size(), allRows);
  EXPECT_EQ(p->slivers()->state(), browse::BookSlivers::State::Rows);
  EXPECT_EQ(fake.count(QStringLiteral("get_browse_books.php")), afterFree);
  // One feed for each of the two pills used, kept side by side; feeds are made on first use and
  // not for every pill in advance.
  EXPECT_EQ(p->feedCount(), 2);
}

TEST_F(CategoryPageTest, ClosingWithTheFeedAndCountsInFlightTouchesNothing) {
  FakeResponse slow = FakeResponse::json(rowsPage(1, 4, false));
  slow.delayMs = 300;
  fake.on(QStringLiteral("get_browse_books.php"), slow);
  FakeResponse slowCounts = FakeResponse::json(R"({"success":true,"rows":[{"genre":"","c":3}]})");
  slowCounts.delayMs = 300;
  fake.on(QStringLiteral("get_category_counts.php"), slowCounts);
  BrowseItem all{QStringLiteral("সব ধরন"), QStringLiteral("🌈"), {argb(0xFFC9A227), argb(0xFF3A2A00)}, true};
  // A QPointer turns null if the navigator deletes the page itself, and deleting null below does
  // nothing, so the test works whether or not the page is already gone.
  QPointer<BrowseCategoryPage> p = open(all);
  ASSERT_TRUE(
      testsupport::pumpUntil([this]() { return fake.count(QStringLiteral("get_browse_books.php")) == 1; }));
  QPointer<Feed> feed = p->feedIfMade("all");
  // Without this the page could close after its reply had arrived, and the test would no longer
  // cover a request in flight.
  ASSERT_TRUE(feed->loading());
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settle();
  delete p.data();
  EXPECT_FALSE(feed);
  // Both replies arrive after the page has gone; nothing else is asked.
  EXPECT_TRUE(testsupport::waitForReplies());
  // The condition is never met, so this keeps the event loop turning until the wait gives up,
  // which leaves time for a late callback or a stray request to show itself.
  testsupport::pumpUntil([]() { return false; }, 2'000, 300);
  EXPECT_EQ(fake.count(QStringLiteral("get_browse_books.php")), 1);
  EXPECT_EQ(fake.count(QStringLiteral("get_category_counts.php")), 1);
}

// ---- grid ----

TEST_F(CategoryPageTest, GridTopRowTable) {
  struct Case {
    const char* name;
    Json cats;
    // The expected ids in the order shown, biggest count first; empty means the row is absent.
    QList<qint64> top;
  };
  // Three active categories are too few even if all have books, and an inactive one does not help,
  // whatever its count of 20. With four active, two must have books: counts 3, 1, 12 and 0 give
  // ids 3 and 1.
  const std::vector<Case> cases = {
      {"three active",
       Json::array({category(1, "রোমান্স", "heart", 12), category(2, "রহস্য", "magnifier", 3),
                    category(3, "ভৌতিক", "ghost", 2), category(4, "থ্রিলার", "bolt", 20, 0)}),
       {}},
      {"12 and 0",
       Json::array({category(1, "রোমান্স", "heart", 0), category(2, "রহস্য", "magnifier", 12),
                    category(3, "ভৌতিক", "ghost", 0), category(4, "থ্রিলার", "bolt", 0)}),
       {}},
      {"12 and 3",
       Json::array({category(1, "রোমান্স", "heart", 3), category(2, "রহস্য", "magnifier", 1),
                    category(3, "ভৌতিক", "ghost", 12), category(4, "থ্রিলার", "bolt", 0)}),
       {3, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The categories are cached for the run, so without this a later case could be served the rows
    // of the one before.
    TaxonomyApi::resetForTests();
    FakeResponse reply = FakeResponse::json(categoriesReply(c.cats));
    // Keeps the section loading long enough for the spinner checks right after grid().
    reply.delayMs = 100;
    fake.on(QStringLiteral("get_categories.php"), reply);
    CategoryGridSection* s = grid();
    EXPECT_TRUE(s->isLoading());
    EXPECT_TRUE(s->spinner());
    ASSERT_TRUE(testsupport::pumpUntil([s]() { return !s->isLoading(); }));
    EXPECT_EQ(s->spotIds(), c.top);
    if (!c.top.isEmpty()) {
      // Any query or group hides it.
      typeInto(s->searchField(), QStringLiteral("র"));
      EXPECT_TRUE(s->spotIds().isEmpty());
      // Emptying the query brings the row back, so the group tap that follows is tested by itself.
      s->_clear();
      EXPECT_EQ(s->spotIds(), c.top);
      QTest::mouseClick(s->groupPill("nonfiction"), Qt::LeftButton);
      EXPECT_TRUE(s->spotIds().isEmpty());
    }
  }
}

// The two biggest categories show their whole cards, 124 high, down to the rounded bottom: the
// dark card fills the spot just above its bottom edge, at a narrow and at a wide window.
TEST_F(CategoryPageTest, TheTwoBiggestCategoriesShowTheirWholeCards) {
  // In the light theme a card cut short would leave light page where the dark card should be, so
  // the pixel check can tell them apart.
  ThemeNotifier::isDarkMode.set(false);
  fake.on(QStringLiteral("get_categories.php"),
          FakeResponse::json(categoriesReply(
              Json::array({category(1, "রোমান্স", "heart", 12), category(2, "রহস্য", "magnifier", 35),
                           category(3, "ভৌতিক", "ghost", 2), category(4, "থ্রিলার", "bolt", 5)}))));
  for (int width : {520, 1100}) {
    SCOPED_TRACE(width);
    // Resized before the section is built, so its first layout already has the width under test.
    app->resize(width, 900);
    CategoryGridSection* s = grid();
    ASSERT_TRUE(testsupport::pumpUntil([s]() { return !s->isLoading(); }));
    testsupport::settle();
    const QList<PressFeedback*> cards = s->findChildren<PressFeedback*>(QStringLiteral("spotCard"));
    ASSERT_EQ(cards.size(), 2);
    const QImage img = app->grab().toImage();
    for (PressFeedback* card : cards) {
      EXPECT_EQ(card->height(), 124);
      // A point 116 down in the 124-high card, a third of the way across. It is mapped to the app
      // because the image is of the whole window, and it fits the image's pixels at a device pixel
      // ratio of 1.
      const QPoint low = card->mapTo(app.get(), QPoint(card->width() / 3, 124 - 8));
      const QColor c = img.pixelColor(low);
      EXPECT_LT(c.lightness(), 90) << c.name().toStdString();
    }
  }
}

TEST_F(CategoryPageTest, GridSearchGroupsAndEmptyBlocks) {
  // Category 4 is inactive, so four of the five count: ids 1, 2, 3 and 5, in the order of the
  // reply.
  const Json cats = Json::array({category(1, "রোমান্স", "heart", 12), category(2, "রহস্য", "", 3),
                                 category(3, "Science Lab", "", 2), category(4, "থ্রিলার", "bolt", 5, 0),
                                 category(5, "অচেনা", "", 1)});
  fake.on(QStringLiteral("get_categories.php"), FakeResponse::json(categoriesReply(cats)));
  CategoryGridSection* s = grid();
  ASSERT_TRUE(testsupport::pumpUntil([s]() { return !s->isLoading(); }));
  // The "all" pill counts active categories only, whatever the query.
  EXPECT_EQ(s->groupPill("all")->label(), QStringLiteral("সব ক্যাটাগরি (৪)"));
  EXPECT_EQ(s->tileIds(), (QList<qint64>{1, 2, 3, 5}));
  // "চমক" finds "রহস্য" by its icon's subtitle.
  typeInto(s->searchField(), QStringLiteral("  চমক "));
  // Spaces around the typed text are dropped before the search.
  EXPECT_EQ(s->query(), QStringLiteral("চমক"));
  EXPECT_EQ(s->tileIds(), (QList<qint64>{2}));
  EXPECT_EQ(s->groupPill("all")->label(), QStringLiteral("সব ক্যাটাগরি (৪)"));
  // Latin names lower-cased.
  typeInto(s->searchField(), QStringLiteral("science"));
  EXPECT_EQ(s->tileIds(), (QList<qint64>{3}));
  // A name with no icon key is fiction and found only by its name.
  EXPECT_EQ(s->_groupOf(TaxCategory::fromJson(cats[4])), QStringLiteral("fiction"));
  // No match: the block whose action resets query and group.
  QTest::mouseClick(s->groupPill("classic"), Qt::LeftButton);
  // The group is set as well as the query, so the reset has two things to undo and cannot pass by
  // clearing just the field.
  typeInto(s->searchField(), QStringLiteral("কিছুই না"));
  EXPECT_TRUE(s->tileIds().isEmpty());
  EXPECT_EQ(s->emptyTitle(), CategoryGridSection::kNoMatchTitle);
  auto* action = qobject_cast<PressFeedback*>(s->emptyAction());
  ASSERT_TRUE(action);
  testsupport::settle();
  // The tap goes to the press layer, the widget that receives it, and the settle before gives that
  // layer its final size for the centre point.
  QTest::mouseClick(action->layer(), Qt::LeftButton, {}, action->layer()->rect().center());
  testsupport::settle();
  EXPECT_EQ(s->query(), QString());
  EXPECT_EQ(s->searchField()->text(), QString());
  EXPECT_EQ(s->group(), QStringLiteral("all"));
  EXPECT_EQ(s->tileIds().size(), 4);

  // A successful reply without categories: the failed block, not the no-match one.
  TaxonomyApi::resetForTests();
  // The reply itself succeeds, but an empty list counts as a failure, so the reader is offered a
  // retry.
  fake.on(QStringLiteral("get_categories.php"), FakeResponse::json(categoriesReply(Json::array())));
  CategoryGridSection* empty = grid();
  ASSERT_TRUE(testsupport::pumpUntil([empty]() { return !empty->isLoading(); }));
  EXPECT_TRUE(empty->failed());
  EXPECT_EQ(empty->emptyTitle(), QStringLiteral("ক্যাটাগরি আনা যায়নি"));
  // Its retry asks again and shows what comes.
  fake.on(QStringLiteral("get_categories.php"), FakeResponse::json(categoriesReply(cats)));
  testsupport::settle();
  QWidget* retry = qobject_cast<PressFeedback*>(empty->emptyAction())->layer();
  QTest::mouseClick(retry, Qt::LeftButton, {}, retry->rect().center());
  ASSERT_TRUE(testsupport::pumpUntil([empty]() { return !empty->failed(); }));
  EXPECT_EQ(empty->tileIds().size(), 4);
}

TEST_F(CategoryPageTest, GridReloadAnsweredAfterTheSectionClosedIsDropped) {
  FakeResponse slow = FakeResponse::json(categoriesReply(Json::array({category(1, "রোমান্স", "heart", 2)})));
  slow.delayMs = 300;
  fake.on(QStringLiteral("get_categories.php"), slow);
  // grid() returns while the reply is still held back, so the section is closed in the middle of
  // its load.
  QPointer<CategoryGridSection> s = grid();
  ASSERT_TRUE(
      testsupport::pumpUntil([this]() { return fake.count(QStringLiteral("get_categories.php")) == 1; }));
  // Taken before the stack is replaced, since top() gives another page afterwards. Deleting this
  // page takes the section with it.
  QPointer<QWidget> page = app->navigator()->top();
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settle();
  delete page.data();
  EXPECT_FALSE(s);
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::pumpUntil([]() { return false; }, 2'000, 300);
  // The answer still fills the run's cache; nothing of the closed section is touched.
  EXPECT_EQ(fake.count(QStringLiteral("get_categories.php")), 1);
}

TEST_F(CategoryPageTest, ExclusiveHeroCountsAndShines) {
  // With a count of 0 the hero shows a sign in place of a number.
  ExclusiveHero none(0);
  EXPECT_EQ(none.countText(), QStringLiteral("✦"));
  ExclusiveHero some(12);
  EXPECT_EQ(some.countText(), QStringLiteral("১২"));
  auto* page = new Page;
  testsupport::fillBackground(page, LuxColors(true).bg());
  auto* hero = new ExclusiveHero(7, page);
  app->navigator()->replaceAll(page, Navigator::Transition::None);
  // The height depends on the width, so it is asked for at the same 520 the hero is given.
  hero->setGeometry(0, 0, 520, hero->heightForWidth(520));
  hero->show();
  testsupport::settle();
  const QImage img = page->grab().toImage();
  testsupport::renderToPng(page, QStringLiteral("exclusive_hero"));
  // Dark gold body near the left edge, below the chip row.
  EXPECT_LT(QColor(img.pixel(24, hero->height() / 2)).lightness(), 60);
  // The gold chip at the top left.
  EXPECT_TRUE(testsupport::near(img.pixel(40, 30), argb(0xFFD4AF37), 50));
}

// ---- against the sample service ----

TEST(CategoryPageWithTheSampleService, TheGridOpensACategoryThatPagesInBothLayouts) {
  // Declared first, so it outlives every app made in the loops below and can answer them to the
  // end.
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  // This test does not use the fixture, so it clears the shared state itself.
  TaxonomyApi::resetForTests();
  BrowseApi::resetForTests();
  browse::listMode.set(false);
  for (bool dark : {true, false}) {
    // Set before the app and the section are built, because the section takes LuxColors::current()
    // when it is made.
    ThemeNotifier::isDarkMode.set(dark);
    for (int width : {420, 900}) {
      SCOPED_TRACE(width);
      // Each of the four rounds, two themes by two widths, starts with an empty cache and loads
      // the categories again.
      TaxonomyApi::resetForTests();
      VellumoApp app;
      app.resize(width, 900);
      app.show();
      auto* page = new Page;
      auto* lay = new QVBoxLayout(page);
      lay->setContentsMargins(0, 0, 0, 0);
      auto* list = new ScrollList;
      lay->addWidget(list);
      auto* s = new CategoryGridSection(LuxColors::current());
      list->addWidget(s);
      app.navigator()->replaceAll(page, Navigator::Transition::None);
      // Loading also ends when it fails, so tiles are waited for as well.
      ASSERT_TRUE(testsupport::pumpUntil([s]() { return !s->isLoading() && !s->tileIds().isEmpty(); }));
      testsupport::settle();
      EXPECT_EQ(s->spotIds().size(), 2);
      // Gives names such as dark_420 and light_900, so the rounds do not overwrite each other's
      // renders.
      const QString suffix = QStringLiteral("%1_%2").arg(dark ? "dark" : "light").arg(width);
      testsupport::renderToPng(&app, QStringLiteral("category_grid_") + suffix);
      {
        // A tile: the category's tinted card, not the page background, near its left edge.
        QWidget* t = s->tile(0);
        ASSERT_TRUE(t);
        const QImage img = app.grab().toImage();
        const QPoint at = t->mapTo(&app, QPoint(6, t->height() / 2));
        EXPECT_NE(QColor(img.pixel(at)), LuxColors(dark).bg());
      }
      // The mystery category (with the long shelf) opens from its tile.
      const int idx = int(s->tileIds().indexOf(2));
      ASSERT_GE(idx, 0);
      // Scrolling and settling may rebuild the tiles, so the pointer is guarded here and checked
      // again before the tap.
      QPointer<PressFeedback> press = qobject_cast<PressFeedback*>(s->tile(idx));
      ASSERT_TRUE(press);
      // Puts the tile about 100 below the top of the view, since a tap needs it on screen.
      list->setOffset(press->mapTo(list->content(), QPoint()).y() - 100);
      testsupport::settle();
      ASSERT_TRUE(press && press->isVisible());
      QTest::mouseClick(press->layer(), Qt::LeftButton, {}, press->layer()->rect().center());
      testsupport::settle();
      auto* cp = dynamic_cast<BrowseCategoryPage*>(app.navigator()->top());
      ASSERT_TRUE(cp);
      // The paging step below waits for more than ten rows, so the category must hold more than
      // ten books. A missing count reads as 0 and fails here.
      EXPECT_GT(cp->count().value_or(0), 10);
      ASSERT_TRUE(testsupport::pumpUntil([cp]() {
        Feed* f = cp->feedIfMade("all");
        return f && f->loaded() && !f->loading();
      }));
      testsupport::settle();
      testsupport::renderToPng(&app, QStringLiteral("category_page_grid_") + suffix);
      // Far past the end on purpose: reaching the end is what makes the list ask for the next
      // page.
      cp->list()->setOffset(100000);
      ASSERT_TRUE(testsupport::pumpUntil([cp]() { return cp->feedIfMade("all")->items().size() > 10; }));
      // The switch is shared, so setting it changes the open page at once, with no tap on a
      // button.
      browse::listMode.set(true);
      testsupport::settle();
      // Back to the top, so that the spotlight card is in view for the render and the pixel check.
      cp->list()->setOffset(0);
      testsupport::settle();
      testsupport::renderToPng(&app, QStringLiteral("category_page_list_") + suffix);
      {
        // The spotlight card's dark body, right of its badge.
        const QImage img = app.grab().toImage();
        QWidget* spot = cp->spotlight();
        const QPoint at = spot->mapTo(&app, QPoint(spot->width() - 30, spot->height() - 22));
        EXPECT_LT(QColor(img.pixel(at)).lightness(), 70);
      }
      // Put back so the next round's first category render is a grid again.
      browse::listMode.set(false);
      app.navigator()->replaceAll(new Page, Navigator::Transition::None);
      testsupport::settle();
    }
  }
  // Theme and caches are static, so they are left as later tests in this process expect: dark, and
  // with nothing stored.
  ThemeNotifier::isDarkMode.set(true);
  TaxonomyApi::resetForTests();
  BrowseApi::resetForTests();
}

}  // namespace
