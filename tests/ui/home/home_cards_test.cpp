// The home's story cards and the section list page: the open action's id rule, grid columns and
// row heights, both rank colour schemes, unrated and price labels, the new tag, the explore card
// with and without categories, the list page in both forms, its taps, emptiness and mode switch,
// pixels; then every card kind and the list page from the sample service.
#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/navigator.h"
#include "core/ui/paint.h"
#include "core/ui/scroll_list.h"
#include "screens/home/home_cards.h"
#include "screens/home/home_screen.h"
#include "screens/home/story_list_screen.h"
#include "services/api_service.h"
#include "services/nav_requests.h"
#include "services/taxonomy_api.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/audio/audio_badge.h"
#include "widgets/icons/category_icons.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/press_feedback.h"

namespace {

// Builds a free, rated story and then lays extra over it key by key. A key in extra replaces the
// default or adds a new field, type included, so {"id", "12"} turns the number id into a string.
Json cardStory(int id, Json extra = Json::object()) {
  Json s = {{"id", id},
            {"story_title", QStringLiteral("নীল পাহাড়ের চিঠি %1").arg(id).toStdString()},
            {"author_name", "সুমনা রায়"},
            {"pricing_type", "ফ্রি"},
            {"cover_url", ""},
            {"avg_rating", 4.5},
            {"rating_count", 8}};
  for (auto& [k, v] : extra.items()) s[k] = v;
  return s;
}

// Name and icon are the same for each category made here, so tests can tell them apart only by id,
// count and active.
TaxCategory category(qint64 id, qint64 count, bool active = true) {
  TaxCategory c;
  c.id = id;
  c.name = QStringLiteral("রহস্য");
  c.icon = QStringLiteral("mystery");
  c.count = count;
  c.active = active;
  return c;
}

// Each test starts in dark mode with an empty category cache. The window is not made here: tests
// that need one call window(), and the others build their cards as bare widgets and leave app
// null.
class HomeCardsTest : public ::testing::Test {
 protected:
  // The theme, the animation switch and the category cache are static state shared by all tests in
  // the process, so they are put into a known state before any widget reads them.
  void SetUp() override {
    AnimDriver::setAnimationsDisabled(true);
    ThemeNotifier::isDarkMode.set(true);
    TaxonomyApi::resetForTests();
  }
  // The order matters. The pages under test are replaced by an empty one and events are settled
  // while the window still exists; only then is the window destroyed, and after it the shared
  // state is reset.
  void TearDown() override {
    if (app) app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settle();
    app.reset();
    TaxonomyApi::resetForTests();
    ThemeNotifier::isDarkMode.set(true);
  }
  // Shows a window of the given size and lets it settle, so that geometry can be read right away.
  // The new window is built before the old one is released, so a test that needs several in turn
  // resets app itself first.
  VellumoApp* window(int w = 480, int h = 800) {
    app = std::make_unique<VellumoApp>();
    app->resize(w, h);
    app->show();
    testsupport::settle();
    return app.get();
  }
  // Needs a window: app is null until window() has run.
  int depth() const { return app->navigator()->depth(); }

  // Declared before app, so it is destroyed after it: the isolation still holds while a window
  // goes away.
  testsupport::Isolation iso;
  std::unique_ptr<VellumoApp> app;
};

TEST_F(HomeCardsTest, OpenStoryTakesOnlyWholeNumbersAboveZero) {
  // In opens, 0 stands for an id that must open nothing.
  struct Case {
    Json id;
    qint64 opens;
  };
  // A string of digits counts as its number, but nothing is rounded or converted otherwise: 12.5
  // does not become 12 and true does not become 1.
  const std::vector<Case> cases = {{12, 12},  {"12", 12},  {nullptr, 0},       {Json(), 0},
                                   {0, 0},    {-3, 0},     {"-3", 0},          {"abc", 0},
                                   {12.5, 0}, {"12.5", 0}, {Json::array(), 0}, {true, 0}};
  window();
  auto* base = new Page;
  app->navigator()->replaceAll(base, Navigator::Transition::None);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id.dump());
    EXPECT_EQ(HomeScreen::_storyIdOf(c.id), c.opens);
    // Depth is taken anew for each case, so a refused id must leave the stack just as it was,
    // while an accepted one adds exactly one page.
    const int before = depth();
    HomeScreen::_openStory(base, c.id);
    testsupport::settle();
    EXPECT_EQ(depth(), before + (c.opens > 0 ? 1 : 0));
    if (c.opens > 0) {
      EXPECT_EQ(app->navigator()->top()->objectName(), QStringLiteral("StoryDetailScreen"));
      // Going back makes base the top page again, so the next case starts from the same stack.
      app->navigator()->pop();
      testsupport::settle();
    }
  }
}

TEST_F(HomeCardsTest, BookGridColumnsAndRowHeights) {
  EXPECT_EQ(BookGrid::columnsFor(150, 180), 2);  // the formula gives 1
  // One gap of 12 is added to the width and to the largest card width, and the quotient is rounded
  // up: (400 + 12) / (180 + 12) = 2.15 gives 3. The results for 150 and 2000 show the limits of 2
  // and 8 columns.
  EXPECT_EQ(BookGrid::columnsFor(400, 180), 3);
  EXPECT_EQ(BookGrid::columnsFor(2000, 180), 8);  // the formula gives 11
  EXPECT_EQ(BookGrid::columnsFor(400, 150), 3);
  EXPECT_EQ(BookGrid::columnsFor(336, 150), 3);  // (336 + 12) / 162 = 2.15 → 3
  // Three columns have two gaps, hence 24: (400 - 24) / 3 = 125.33 wide, times 1.5 for the cover
  // is 188, plus 50 for the text is 238. Two columns at 150 have one gap and give 153.5.
  EXPECT_DOUBLE_EQ(BookGrid::rowHeightFor(400, 3), (400.0 - 24) / 3 * 1.5 + 50);
  EXPECT_DOUBLE_EQ(BookGrid::rowHeightFor(150, 2), (150.0 - 12) / 2 * 1.5 + 50);

  // The widget lays out four cards in rows of three at 400, and takes the whole height.
  Json four = Json::array();
  for (int i = 1; i <= 4; ++i) four.push_back(cardStory(i));
  BookGrid grid(LuxColors(true), four, {}, 180);
  grid.show();
  const int rowH = int(std::lround((400.0 - 24) / 3 * 1.5 + 50));
  // Four cards in three columns need two rows with one gap of 16 between them: 2 * 238 + 16 = 492.
  EXPECT_EQ(grid.heightForWidth(400), 2 * rowH + 16);
  grid.resize(400, grid.heightForWidth(400));
  ASSERT_EQ(grid.count(), 4);
  EXPECT_EQ(grid.card(3)->geometry().topLeft(), QPoint(0, rowH + 16));
  // The second column starts at 125.33 + 12 = 137.33, which is no whole pixel, so one pixel of
  // rounding is allowed.
  EXPECT_NEAR(grid.card(1)->geometry().left(), (400.0 - 24) / 3 + 12, 1);
  // A card's cover is 2 : 3 with 50 pixels of text under it.
  EXPECT_EQ(grid.card(0)->coverRect().height(), std::lround(grid.card(0)->width() * 1.5));
  // No stories means no row, no gap and no text height, so the grid takes up no space.
  EXPECT_EQ(BookGrid(LuxColors(true), Json::array(), {}, 180).heightForWidth(400), 0);
}

TEST_F(HomeCardsTest, RankColoursInBothSchemesAndNumerals) {
  // The two classes follow different rules. RankCard changes its colours with the scheme and gives
  // ranks 2 and 3 the same one. RankedStoryRow keeps three fixed colours in both schemes, and only
  // rank 4 depends on the scheme, with its alpha at 60 percent.
  for (bool dark : {true, false}) {
    SCOPED_TRACE(dark);
    const LuxColors c(dark);
    EXPECT_EQ(RankCard::rankColour(c, 1), argb(dark ? 0xFFFFC75F : 0xFFE59A0B));
    EXPECT_EQ(RankCard::rankColour(c, 2), argb(dark ? 0xFFB3A6FF : 0xFF4A3AE8));
    EXPECT_EQ(RankCard::rankColour(c, 3), argb(dark ? 0xFFB3A6FF : 0xFF4A3AE8));
    EXPECT_EQ(RankCard::rankColour(c, 4), argb(dark ? 0xFF9C9AB8 : 0xFF6E6B88));
    EXPECT_EQ(RankedStoryRow::_rankColor(c, 1), argb(0xFFFFC75F));
    EXPECT_EQ(RankedStoryRow::_rankColor(c, 2), argb(0xFFA8A9AD));
    EXPECT_EQ(RankedStoryRow::_rankColor(c, 3), argb(0xFFB0773A));
    EXPECT_EQ(RankedStoryRow::_rankColor(c, 4), withAlphaPct(argb(dark ? 0xFF9C9AB8 : 0xFF6E6B88), 60));
  }
  const LuxColors c(true);
  RankCard one(c, cardStory(1), 1, {});
  EXPECT_EQ(one.numeral()->text(), QStringLiteral("১"));
  EXPECT_EQ(one.numeral()->colour(), c.amber());
  RankCard ten(c, cardStory(1), 10, {});
  EXPECT_EQ(ten.numeral()->text(), QStringLiteral("১০"));
  // The outline has to grow with the second digit; a numeral cut to one digit would pass the text
  // check above but not this one.
  EXPECT_GT(ten.numeral()->outline().boundingRect().width(), one.numeral()->outline().boundingRect().width());
  RankedStoryRow row(c, true, cardStory(1), 10, {});
  EXPECT_EQ(row.numeralText(), QStringLiteral("১০"));
}

TEST_F(HomeCardsTest, UnratedStoriesPricesAndTheNewTag) {
  // Fixes the present at midnight UTC before any card is built, so the day counts in the dates
  // table below come out whole whenever the test runs.
  Clock::useVirtualTime(1'767'225'600'000);  // 2026-01-01T00:00:00Z
  const LuxColors c(true);
  // The average is set high on purpose: with a count of 0 it must be ignored, and the story is
  // treated as unrated.
  const Json unrated = cardStory(5, {{"rating_count", 0}, {"avg_rating", 4.9}});
  RankCard rank(c, unrated, 1, {});
  GridStoryCard grid(c, unrated, {});
  RankedStoryRow row(c, true, unrated, 1, {});
  ShelfCard shelf(c, unrated, {});
  for (VlRating* r : {rank.rating(), grid.rating(), row.rating()}) {
    EXPECT_FALSE(r->isRated());
    EXPECT_EQ(r->valueText(), QStringLiteral("নতুন"));
  }
  // Unlike the other three, ShelfCard has no pill at all for an unrated story, so callers must
  // expect null here.
  EXPECT_EQ(shelf.ratingPill(), nullptr);
  // Count and average may also arrive as strings. 4.25 is shown with one decimal and the half goes
  // up, to 4.3.
  ShelfCard rated(c, cardStory(5, {{"rating_count", "12"}, {"avg_rating", "4.25"}}), {});
  ASSERT_TRUE(rated.ratingPill());
  EXPECT_EQ(rated.ratingPill()->text(), QStringLiteral("৪.৩"));

  struct Price {
    Json extra;
    QString label;
    bool paid;
  };
  // A free story stays free whatever its price field says. A paid one shows the amount only if it
  // is a number above zero; with no price, 0 or "abc" it falls back to the plain word for paid.
  const std::vector<Price> prices = {
      {{{"pricing_type", "ফ্রি"}, {"book_price", 120}}, QStringLiteral("ফ্রি"), false},
      {{{"pricing_type", "পেইড"}}, QStringLiteral("পেইড"), true},
      {{{"pricing_type", "পেইড"}, {"book_price", 0}}, QStringLiteral("পেইড"), true},
      {{{"pricing_type", "পেইড"}, {"book_price", "abc"}}, QStringLiteral("পেইড"), true},
      {{{"pricing_type", "পেইড"}, {"book_price", 120}}, QStringLiteral("৳১২০"), true},
  };
  for (const Price& p : prices) {
    SCOPED_TRACE(p.extra.dump());
    const Json s = cardStory(6, p.extra);
    RankCard r(c, s, 2, {});
    EXPECT_EQ(r.price()->text(), p.label);
    GridStoryCard g(c, s, {});
    EXPECT_EQ(g.price()->text(), p.label);
    ShelfCard sh(c, s, {});
    EXPECT_EQ(sh.pricePill()->text(), p.label);
    // On the shelf pill the gradient marks a paid story; a free one has a solid fill, which is why
    // the fill is compared only in that case.
    EXPECT_EQ(sh.pricePill()->hasGradient(), p.paid);
    if (!p.paid) {
      EXPECT_EQ(sh.pricePill()->fill(), c.green());
    }
    RankedStoryRow rr(c, true, s, 1, {});
    EXPECT_EQ(rr.chip()->text(), p.label);
  }

  struct Fresh {
    Json approved;
    bool isNew;
  };
  // The limit of 15 days is inclusive. An empty, unreadable or null date simply gives no tag.
  const std::vector<Fresh> dates = {{"2025-12-17T00:00:00Z", true},   // 15 whole days
                                    {"2025-12-16T00:00:00Z", false},  // 16
                                    {"2026-01-05T00:00:00Z", true},   // the future counts
                                    {"", false},
                                    {"kal", false},
                                    {nullptr, false}};
  for (const Fresh& f : dates) {
    SCOPED_TRACE(f.approved.dump());
    GridStoryCard g(c, cardStory(7, {{"approved_at", f.approved}}), {});
    // Both sides are compared as presence or absence, and it must be an assertion, since the tag
    // is null for half of the dates and the text is read only when there is one.
    ASSERT_EQ(g.newTag() != nullptr, f.isNew);
    if (g.newTag()) {
      EXPECT_EQ(g.newTag()->text(), QStringLiteral("নতুন"));
    }
  }
  // Every card but the ranked row carries the format badge of its story.
  EXPECT_EQ(rank.badge()->storyId(), 5);
  EXPECT_EQ(grid.badge()->storyId(), 5);
  EXPECT_EQ(shelf.badge()->storyId(), 5);
  EXPECT_EQ(row.findChild<AudioBadge*>(), nullptr);
}

TEST_F(HomeCardsTest, CardsHandTheirStoryIdUnchanged) {
  window();
  std::vector<Json> opened;
  // Holds opened by reference, so taps must happen while this test body runs; the cards themselves
  // stay in the window until TearDown replaces the page.
  const StoryOpen record = [&opened](const Json& id) { opened.push_back(id); };
  const LuxColors c(true);
  auto* host = new QWidget;
  // The ids differ in type on purpose: a string, a number and a fraction. A card passes on what it
  // was given, even 12.5, and leaves it to HomeScreen::_storyIdOf to refuse it.
  auto* rank = new RankCard(c, cardStory(1, {{"id", "12"}}), 1, record, host);
  auto* grid = new GridStoryCard(c, cardStory(2, {{"id", 13}}), record, host);
  // The host has no layout, so positions are set by hand. The height comes from heightForWidth so
  // that the click at y = 250 lands in the text under a cover 225 high.
  grid->setGeometry(200, 0, 150, grid->heightForWidth(150));
  int shelfTaps = 0;
  // This callback takes no id, so the shelf card's tap is counted apart from the recorded ids.
  auto* shelf = new ShelfCard(
      c, cardStory(3), [&shelfTaps]() { ++shelfTaps; }, host);
  shelf->move(380, 0);
  auto* row = new RankedStoryRow(c, true, cardStory(4, {{"id", 12.5}}), 1, record, host);
  row->setGeometry(0, 300, 400, RankedStoryRow::kHeight);
  host->resize(520, 420);
  app->navigator()->replaceAll(host, Navigator::Transition::None);
  testsupport::settle();
  QTest::mouseClick(rank->tapLayer(), Qt::LeftButton, {}, QPoint(100, 60));
  QTest::mouseClick(grid->tapLayer(), Qt::LeftButton, {}, QPoint(40, 250));  // on the text, not the cover
  QTest::mouseClick(shelf->tapLayer(), Qt::LeftButton, {}, QPoint(20, 20));  // on the price pill
  // The row takes the click itself, while the other three cards are tapped through their
  // tapLayer().
  QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(300, 40));
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0], Json("12"));
  EXPECT_EQ(opened[1], Json(13));
  EXPECT_EQ(opened[2], Json(12.5));
  EXPECT_EQ(shelfTaps, 1);
}

TEST_F(HomeCardsTest, ExploreCardWithoutCategoriesShowsItsGenericTexts) {
  // The generic texts appear only while the cache holds no categories, so this precondition is
  // checked before any card is built.
  ASSERT_FALSE(TaxonomyApi::cache);
  const LuxColors c(true);
  LuxExploreCard compact(c, true);
  EXPECT_EQ(compact.stack(), nullptr);
  EXPECT_EQ(compact.line()->text(), QStringLiteral("ব্রাউজে সব ক্যাটাগরি দেখুন"));
  LuxExploreCard full(c, false);
  EXPECT_EQ(full.stack(), nullptr);
  EXPECT_EQ(full.bookCount(), nullptr);
  EXPECT_EQ(full.line()->text(),
            QStringLiteral("রহস্য, গোয়েন্দা থেকে রূপকথা, চিরায়ত সাহিত্য পর্যন্ত — সব এক জায়গায়"));
  ASSERT_TRUE(full.button());
  EXPECT_EQ(full.button()->label(), QStringLiteral("সব ক্যাটাগরি ঘুরে দেখুন"));
}

TEST_F(HomeCardsTest, ExploreCardCountsOnlyActiveCategoriesAndStacksTheLargest) {
  QList<TaxCategory> cats;
  for (int i = 1; i <= 9; ++i) cats.push_back(category(i, i * 10));
  // The inactive categories have more books than any active one, so they would come first if they
  // were not filtered out.
  cats.push_back(category(20, 1000, false));
  cats.push_back(category(21, 2000, false));
  TaxonomyApi::cache = cats;
  // The total is a value of its own and not the sum of the counts, which is 450 for the active
  // ones; the book count label must show 120.
  TaxonomyApi::totalBooks = 120;
  const QList<TaxCategory> active = LuxExploreCard::activeByCount();
  ASSERT_EQ(active.size(), 9);
  EXPECT_EQ(active.first().id, 9);  // most books first; the inactive ones never
  EXPECT_EQ(active.last().id, 1);

  const LuxColors c(false);
  LuxExploreCard full(c, false);
  ASSERT_TRUE(full.stack());
  // The full card shows at most six badges and puts the rest in one extra tile: 9 - 6 = 3.
  EXPECT_EQ(full.stack()->badgeCount(), 6);
  EXPECT_EQ(full.stack()->more(), 3);
  EXPECT_EQ(full.stack()->moreText(), QStringLiteral("+৩"));
  EXPECT_TRUE(full.line()->text().startsWith(QStringLiteral("৯টি ক্যাটাগরি — ")));
  ASSERT_TRUE(full.bookCount());
  EXPECT_EQ(full.bookCount()->text(), QStringLiteral("১২০+ বই"));
  // Badges overlap, each one starting 0.72 of its size after the last. Five steps of 33.12, one
  // whole badge of 46 and one more step for the extra tile make 244.72, rounded up to 245.
  EXPECT_EQ(full.stack()->width(), int(std::ceil(5 * 0.72 * 46 + 46 + 0.72 * 46)));

  LuxExploreCard compact(c, true);
  ASSERT_TRUE(compact.stack());
  // The compact card stops at three badges and reports nothing left over, although six more
  // categories are active; its line of text gives the full number instead.
  EXPECT_EQ(compact.stack()->badgeCount(), 3);
  EXPECT_EQ(compact.stack()->more(), 0);
  EXPECT_EQ(compact.stack()->findChild<QWidget*>(QStringLiteral("moreTile")), nullptr);
  EXPECT_EQ(compact.line()->text(), QStringLiteral("ব্রাউজে ৯টি ক্যাটাগরি অপেক্ষা করছে"));
  // Two steps of 25.92 and one whole badge of 36 make 87.84, rounded up to 88.
  EXPECT_EQ(compact.stack()->width(), int(std::ceil(2 * 0.72 * 36 + 36)));

  // Without badges the width is 0 even when a remainder is given, so the extra tile never stands
  // alone.
  EXPECT_DOUBLE_EQ(ExploreBadgeStack::widthFor(0, 46, 3), 0);
  EXPECT_DOUBLE_EQ(ExploreBadgeStack::widthFor(1, 46, 0), 46);
  EXPECT_DOUBLE_EQ(ExploreBadgeStack::widthFor(2, 50, 1), 0.72 * 50 + 50 + 0.72 * 50);
}

TEST_F(HomeCardsTest, ExploreCardAndItsButtonAskForTheCategoriesTab) {
  window();
  auto* host = new QWidget;
  auto* lay = new QVBoxLayout(host);
  auto* full = new LuxExploreCard(LuxColors(true), false);
  auto* compact = new LuxExploreCard(LuxColors(true), true);
  lay->addWidget(full);
  lay->addWidget(compact);
  lay->addStretch(1);
  app->navigator()->replaceAll(host, Navigator::Transition::None);
  testsupport::settle();
  // The signal is a counter shared by the whole process, so only its growth from here is compared.
  const int before = NavRequests::signal.value();
  // Cleared first, so that the value found after the click must have been set by that click.
  NavRequests::browseSubTab.set(std::nullopt);
  QTest::mouseClick(full->line(), Qt::LeftButton);  // on the card's text
  EXPECT_EQ(NavRequests::signal.value(), before + 1);
  EXPECT_EQ(NavRequests::browseSubTab.value(), std::optional<QString>(QStringLiteral("categories")));
  // The button sits inside a card that is itself clickable. The count must rise by one and not
  // two, so a click must not be handled by both.
  QTest::mouseClick(full->button(), Qt::LeftButton);
  EXPECT_EQ(NavRequests::signal.value(), before + 2);
  const QPoint arrow(compact->glass()->width() - 30, compact->glass()->height() / 2);
  QTest::mouseClick(compact->glass(), Qt::LeftButton, {}, arrow);  // the arrow
  EXPECT_EQ(NavRequests::signal.value(), before + 3);
  EXPECT_EQ(NavRequests::pendingMainTab, std::optional<int>(NavRequests::kBrowseTab));
}

TEST_F(HomeCardsTest, TheExploreCardsBadgesPaintTheirTilesOnScreen) {
  QList<TaxCategory> cats;
  // Eight categories are more than the six badges of the full card, so the stack is full and each
  // visible badge gets checked.
  for (int i = 1; i <= 8; ++i) cats.push_back(category(i, 100 * i, true));
  TaxonomyApi::cache = cats;
  window();
  auto* host = new QWidget;
  auto* lay = new QVBoxLayout(host);
  auto* full = new LuxExploreCard(LuxColors(false), false);
  lay->addWidget(full);
  lay->addStretch(1);
  app->navigator()->replaceAll(host, Navigator::Transition::None);
  testsupport::settle();
  // Forces a fresh paint of the whole window before the grab, so the image shows the badges as
  // they are after layout.
  app->repaint();
  testsupport::settle();
  const QImage shot = app->grab().toImage();
  testsupport::renderToPng(app.get(), QStringLiteral("home_explore_badges"));
  const auto badges = full->stack()->findChildren<CategoryIconBadge*>();
  ASSERT_EQ(badges.size(), 6);
  for (CategoryIconBadge* b : badges) {
    // Low in the tile's dark corner, clear of the drawing: the tile, not the glass behind it.
    const QPoint at = b->mapTo(app.get(), QPoint(int(0.14 * b->width()), int(0.86 * b->height())));
    // Widget coordinates are used directly as image coordinates, which holds at a device pixel
    // ratio of 1.
    const QColor got = QColor::fromRgb(shot.pixel(at));
    EXPECT_LT(got.lightness(), 150) << got.name().toStdString();
  }
  TaxonomyApi::cache.reset();
}

// Ids start at 101, and free and paid stories alternate. Each has a price of 40 times its
// position, but only the even ones show it: the second story costs 80, while the first is free
// despite its 40.
Json manyStories(int n) {
  Json list = Json::array();
  for (int i = 1; i <= n; ++i)
    list.push_back(cardStory(100 + i, {{"pricing_type", i % 2 ? "ফ্রি" : "পেইড"}, {"book_price", 40 * i}}));
  return list;
}

TEST_F(HomeCardsTest, ListPageRankedRowsOrTheGridAndOpensStories) {
  window(480, 800);
  auto* ranked = new StoryListScreen(QStringLiteral("ট্রেন্ডিং বইগুলো"), manyStories(8), true);
  app->navigator()->replaceAll(ranked, Navigator::Transition::None);
  testsupport::settle();
  EXPECT_EQ(ranked->titleLabel()->text(), QStringLiteral("ট্রেন্ডিং বইগুলো"));
  ASSERT_EQ(ranked->list()->sectionCount(), 1);
  EXPECT_EQ(ranked->list()->count(0), 8);
  // row() and card() tell the two forms apart: the ranked page has rows and returns null for a
  // card, and the grid page does the reverse.
  ASSERT_TRUE(ranked->row(0));
  EXPECT_EQ(ranked->row(0)->numeralText(), QStringLiteral("১"));
  EXPECT_EQ(ranked->row(2)->numeralColour(), argb(0xFFB0773A));
  // The distance between the tops of two rows is the fixed row height plus a gap of 10.
  EXPECT_EQ(ranked->list()->itemRect(0, 1).top() - ranked->list()->itemRect(0, 0).top(),
            RankedStoryRow::kHeight + 10);
  EXPECT_EQ(ranked->card(0), nullptr);
  // A row opens its story; back returns to the list, which loads nothing.
  QTest::mouseClick(ranked->row(1), Qt::LeftButton, {}, QPoint(200, 40));
  testsupport::settle();
  EXPECT_EQ(app->navigator()->top()->objectName(), QStringLiteral("StoryDetailScreen"));
  app->navigator()->pop();
  testsupport::settle();

  auto* grid = new StoryListScreen(QStringLiteral("এই সপ্তাহে নতুন এসেছে"), manyStories(8), false);
  app->navigator()->replaceAll(grid, Navigator::Transition::None);
  testsupport::settle();
  ASSERT_TRUE(grid->card(0));
  EXPECT_EQ(grid->row(0), nullptr);
  // 480 less 2 × 16: columns of at most 180.
  const int inner = grid->list()->viewport()->width() - 32;
  const int cols = BookGrid::columnsFor(inner, 180);
  EXPECT_EQ(cols, 3);
  // Item number cols is the first card of the second row. Its offset is the row height of 262 plus
  // a gap of 16, so 278.
  EXPECT_EQ(grid->list()->itemRect(0, cols).top() - grid->list()->itemRect(0, 0).top(),
            int(std::lround(BookGrid::rowHeightFor(inner, cols) + 16)));
  QTest::mouseClick(grid->card(0)->tapLayer(), Qt::LeftButton, {}, QPoint(30, 30));
  testsupport::settle();
  EXPECT_EQ(app->navigator()->top()->objectName(), QStringLiteral("StoryDetailScreen"));
}

TEST_F(HomeCardsTest, EmptyListShowsOnlyTheBarAndTheModeSwitchRecolours) {
  window(480, 600);
  auto* page = new StoryListScreen(QStringLiteral("ট্রেন্ডিং বইগুলো"), Json::array(), true);
  app->navigator()->replaceAll(page, Navigator::Transition::None);
  testsupport::settle();
  // An empty list adds no section at all, not a section with zero items.
  EXPECT_EQ(page->list()->sectionCount(), 0);
  const QPoint origin = page->mapTo(app.get(), QPoint(0, 0));
  // A point in the middle of the page, well below the bar, where only the background can show.
  const QPoint below = origin + QPoint(page->width() / 2, 300);
  QImage img = app->grab().toImage();
  EXPECT_TRUE(testsupport::near(img.pixel(below), LuxColors(true).bg(), 2));
  // A back arrow in the text colour sits in the bar.
  ASSERT_TRUE(page->backButton());
  testsupport::renderToPng(app.get(), QStringLiteral("story_list_empty_dark"));

  // The mode changes while the page is open, so the page has to recolour itself; it is not built
  // again.
  ThemeNotifier::isDarkMode.set(false);
  testsupport::settle();
  EXPECT_FALSE(page->colors().isDark);
  img = app->grab().toImage();
  EXPECT_TRUE(testsupport::near(img.pixel(below), LuxColors(false).bg(), 2));
  EXPECT_EQ(page->titleLabel()->palette().color(QPalette::WindowText), LuxColors(false).text());
  // The back arrow leaves the page.
  app->navigator()->open(new StoryListScreen(QStringLiteral("x"), Json::array(), false),
                         Navigator::Transition::None);
  testsupport::settle();
  auto* top = qobject_cast<StoryListScreen*>(app->navigator()->top());
  ASSERT_TRUE(top);
  QTest::mouseClick(top->backButton(), Qt::LeftButton);
  testsupport::settle();
  // Compares the pointer: going back must return to the same page object.
  EXPECT_EQ(app->navigator()->top(), page);
}

TEST_F(HomeCardsTest, RendersRowsAndGridInBothModes) {
  struct Case {
    bool dark;
    bool ranked;
    int width;
    const char* name;
  };
  for (const Case& k : {Case{true, true, 420, "story_list_ranked_dark_narrow"},
                        Case{false, true, 1100, "story_list_ranked_light_wide"},
                        Case{true, false, 1100, "story_list_grid_dark_wide"},
                        Case{false, false, 420, "story_list_grid_light_narrow"}}) {
    SCOPED_TRACE(k.name);
    // Set before the window and page exist, so both are built in this mode; the switch on an open
    // page has its own test.
    ThemeNotifier::isDarkMode.set(k.dark);
    window(k.width, 820);
    auto* page = new StoryListScreen(QStringLiteral("ট্রেন্ডিং বইগুলো"), manyStories(9), k.ranked);
    app->navigator()->replaceAll(page, Navigator::Transition::None);
    testsupport::settle();
    const LuxColors c(k.dark);
    const QImage img = app->grab().toImage();
    testsupport::renderToPng(app.get(), QString::fromLatin1(k.name));
    if (k.ranked) {
      // Row 0 carries rank 1, whose colour is the same in both modes, so one gold value serves for
      // the dark and the light case.
      RankedStoryRow* row = page->row(0);
      ASSERT_TRUE(row);
      // Inside the card's left padding: the surface colour.
      const QPoint at = row->mapTo(app.get(), QPoint(5, row->height() / 2));
      EXPECT_TRUE(testsupport::near(img.pixel(at), c.surface(), 3));
      // The gold numeral 1: some pixel of its column is gold.
      bool gold = false;
      // Scans the area of the numeral and stops at the first match. The wide tolerance of 24
      // allows for smoothed glyph edges, and no exact glyph position is assumed.
      for (int x = 12; x < 42 && !gold; ++x)
        for (int y = 20; y < 70 && !gold; ++y)
          gold = testsupport::near(img.pixel(row->mapTo(app.get(), QPoint(x, y))), argb(0xFFFFC75F), 24);
      EXPECT_TRUE(gold);
    } else {
      GridStoryCard* card = page->card(0);
      ASSERT_TRUE(card);
      // No cover address: the kit's fallback face (deep indigo at its top-left corner region).
      const QPoint at = card->mapTo(app.get(), QPoint(14, 14));
      const QColor face = QColor::fromRgb(img.pixel(at));
      EXPECT_GT(face.blue(), face.green());
      // Between two cards: the page background.
      const QPoint gap = card->mapTo(app.get(), QPoint(card->width() + 6, card->height() / 2));
      EXPECT_TRUE(testsupport::near(img.pixel(gap), c.bg(), 3));
    }
    // The same steps as in TearDown, needed here because each pass opens a window of its own.
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settle();
    app.reset();
  }
}

TEST_F(HomeCardsTest, RendersEveryCardKind) {
  QList<TaxCategory> cats;
  const char* names[] = {"রহস্য", "গোয়েন্দা", "রূপকথা", "কবিতা", "ভৌতিক", "প্রেম", "ইতিহাস", "বিজ্ঞান"};
  for (int i = 0; i < 8; ++i) {
    // Counts fall from 50 to 43, so sorting by most books keeps the categories in the order of
    // names.
    TaxCategory t = category(i + 1, 50 - i);
    t.name = QString::fromUtf8(names[i]);
    t.icon = QString();
    cats.push_back(t);
  }
  TaxonomyApi::cache = cats;
  TaxonomyApi::totalBooks = 54;
  for (bool dark : {true, false}) {
    SCOPED_TRACE(dark);
    ThemeNotifier::isDarkMode.set(dark);
    const LuxColors c(dark);
    window(760, 1150);
    auto* host = new QWidget;
    host->setAutoFillBackground(true);
    testsupport::fillBackground(host, c.bg());
    auto* col = new QVBoxLayout(host);
    auto* shelfRow = new QHBoxLayout;
    Json stories = manyStories(4);
    // Only the first story gets an approval date, the current time, so it is sure to have the new
    // tag checked below. It has to be set before the cards are built from stories.
    stories[0]["approved_at"] = Clock::nowUtc().toString(Qt::ISODate).toStdString();
    for (int i = 0; i < 3; ++i) shelfRow->addWidget(new RankCard(c, stories[size_t(i)], i + 1, {}));
    shelfRow->addWidget(new ShelfCard(c, stories[3], {}));
    shelfRow->addStretch(1);
    col->addLayout(shelfRow);
    auto* grid = new BookGrid(c, stories, {}, 150);
    col->addWidget(grid);
    col->addWidget(new LuxExploreCard(c, false));
    col->addWidget(new LuxExploreCard(c, true));
    col->addStretch(1);
    app->navigator()->replaceAll(host, Navigator::Transition::None);
    testsupport::settle();
    testsupport::renderToPng(app.get(), QString::fromLatin1(dark ? "home_cards_dark" : "home_cards_light"));
    const QImage img = app->grab().toImage();
    // The new tag on the first grid card is pink.
    GridStoryCard* first = grid->card(0);
    ASSERT_TRUE(first->newTag());
    // The sample point is 3 pixels in from the tag's left edge at half height, to hit its fill and
    // not its text.
    const QRect tag = first->newTag()->geometry();
    EXPECT_TRUE(testsupport::near(
        img.pixel(first->mapTo(app.get(), QPoint(tag.left() + 3, tag.center().y()))), c.pink(), 24));
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settle();
    app.reset();
  }
}

// Every card kind and the list page fed by the sample service's own feeds.
TEST(HomeCardsWithTheSampleService, TopAndNewStoriesFillTheCardsAndTheListPage) {
  // Lives to the end of the test, since the API calls and the later cover requests are answered by
  // it.
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  // This test does not use the fixture, so it clears the shared category cache itself, here and at
  // the end.
  TaxonomyApi::resetForTests();
  const auto top = testsupport::run(ApiService::getTopStories());
  const auto fresh = testsupport::run(ApiService::getNewStoriesThisWeek());
  ASSERT_TRUE(top && top->success());
  ASSERT_TRUE(fresh && fresh->success());
  const Json topStories = (*top)["stories"];
  // The cards below read indexes 0 to 3 without a check, so the number of stories is asserted
  // first.
  ASSERT_GE(topStories.size(), 6u);
  // Run for its side effect: it fills TaxonomyApi::cache, which the explore card reads when it is
  // built.
  testsupport::run(TaxonomyApi::categories());
  ASSERT_TRUE(TaxonomyApi::cache);
  {
    ThemeNotifier::isDarkMode.set(true);
    const LuxColors c(true);
    // A local in its own block, so the window is gone before the category cache is reset at the
    // end.
    VellumoApp app;
    app.resize(900, 1000);
    app.show();
    auto* host = new QWidget;
    testsupport::fillBackground(host, c.bg());
    auto* col = new QVBoxLayout(host);
    auto* row = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) row->addWidget(new RankCard(c, topStories[size_t(i)], i + 1, {}));
    row->addWidget(new ShelfCard(c, topStories[3], {}));
    row->addStretch(1);
    col->addLayout(row);
    col->addWidget(new BookGrid(c, (*fresh)["stories"], {}, 150));
    col->addWidget(new LuxExploreCard(c, false));
    col->addStretch(1);
    app.navigator()->replaceAll(host, Navigator::Transition::None);
    testsupport::settle();
    // The condition is never true, so this keeps handling events until the helper's own limit is
    // reached.
    testsupport::pumpUntil([]() { return false; }, 200, 300);  // covers from the sample service
    testsupport::renderToPng(&app, QStringLiteral("home_cards_sample"));
    auto* list = new StoryListScreen(QStringLiteral("ট্রেন্ডিং বইগুলো"), topStories, true);
    app.navigator()->open(list, Navigator::Transition::None);
    testsupport::settle();
    ASSERT_TRUE(list->row(0));
    EXPECT_EQ(list->row(0)->title(), asText(topStories[0]["story_title"]));
    testsupport::renderToPng(&app, QStringLiteral("story_list_sample_ranked"));
    app.navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settle();
  }
  TaxonomyApi::resetForTests();
}

}  // namespace
