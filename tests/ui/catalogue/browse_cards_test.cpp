// The browse cards, the list views of a feed and the list/grid switch, driven against the fake
// service: the states of the book list as one table, footers, the retry, the switch reaching every
// open list, the cards' lines, badges and taps, and renders of both forms.
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/paint.h"
#include "fake_service/fake_service.h"
#include "screens/catalogue/book_slivers.h"
#include "screens/catalogue/browse_cards.h"
#include "screens/catalogue/browse_category_screen.h"
#include "screens/catalogue/browse_links.h"
#include "screens/story/story_detail_screen.h"
#include "services/browse_api.h"
#include "services/net_client.h"
#include "services/taxonomy_api.h"
#include "services/session.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/lux/lux_kit.h"
#include "widgets/press_feedback.h"
#include "widgets/story_list/story_price.h"
#include "support/app_page_test.h"

namespace {

Json browseRow(int id, Json extra = Json::object()) {
  Json s = {{"id", id},
            {"story_title", QStringLiteral("নীল খামের চিঠি %1").arg(id).toStdString()},
            {"author_name", "সুমনা রায়"},
            {"summary", "পুরনো শহরের এক চিঠি আর তার রহস্য।"},
            {"pricing_type", "ফ্রি"},
            {"total_pages", 120},
            {"cover_url", ""}};
  for (auto& [k, v] : extra.items()) s[k] = v;
  return s;
}

QByteArray feedPage(int first, int count, bool hasMore) {
  Json stories = Json::array();
  for (int i = 0; i < count; ++i) stories.push_back(browseRow(first + i));
  return QByteArray::fromStdString(
      Json{{"success", true}, {"stories", stories}, {"has_more", hasMore}}.dump());
}

// A page that holds a scroll list with the slivers of one feed, on the navigator.
class SliversHost : public Page {
 public:
  SliversHost(Feed* feed) : list(new ScrollList(this)) {
    slivers = new browse::BookSlivers(list, 0, LuxColors::current(), browse::BookSlivers::kEmptyText, this);
    slivers->setFeed(feed);
  }
  void resizeEvent(QResizeEvent*) override { list->setGeometry(rect()); }
  ScrollList* list;
  browse::BookSlivers* slivers;
};

class BrowseCardsTest : public testsupport::AppPageTest {
 protected:
  void SetUp() override {
    AppPageTest::SetUp();
    sessionToken.reset();
    sessionUser.reset();
    BrowseApi::resetForTests();
    BrowseSaved::resetForTests();
    browse::listMode.set(false);
    startApp(520, 900);
  }
  void TearDown() override {
    AppPageTest::TearDown();
    browse::listMode.set(false);
  }
  SliversHost* host(Feed* feed) {
    auto* h = new SliversHost(feed);
    feed->setParent(h);
    app->navigator()->replaceAll(h, Navigator::Transition::None);
    testsupport::settle();
    return h;
  }
  bool rests(Feed* f) {
    return testsupport::pumpUntil([f]() { return f->loaded() && !f->loading(); });
  }

  testsupport::Isolation iso;
};

using State = browse::BookSlivers::State;
using Footer = browse::BookSlivers::Footer;

TEST_F(BrowseCardsTest, ListStatesAsOneTable) {
  struct Case {
    const char* name;
    QList<FakeResponse> replies;
    State state;
    QString message;
  };
  FakeResponse failed = FakeResponse::json(R"({"success":false,"message":"x"})", 500);
  const std::vector<Case> cases = {
      {"rows", {FakeResponse::json(feedPage(1, 4, false))}, State::Rows, {}},
      {"empty", {FakeResponse::json(feedPage(1, 0, false))}, State::Message, browse::BookSlivers::kEmptyText},
      {"failed", {failed}, State::Message, browse::BookSlivers::kFailedText},
      {"not a list",
       {FakeResponse::json(R"({"success":true,"stories":{}})")},
       State::Message,
       browse::BookSlivers::kFailedText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.reset();
    QList<FakeResponse> slow = c.replies;
    slow[0].delayMs = 150;
    fake.on(QStringLiteral("get_browse_books.php"), slow);
    auto* feed = new Feed(QStringLiteral("new"));
    SliversHost* h = host(feed);
    feed->ensureStarted();
    testsupport::settle();
    // While the first page is on its way: four 300-high skeletons in two columns.
    EXPECT_EQ(h->slivers->state(), State::Skeletons);
    ASSERT_EQ(h->list->count(0), 4);
    const QRect a = h->list->itemRect(0, 0), b = h->list->itemRect(0, 1), d = h->list->itemRect(0, 2);
    EXPECT_EQ(a.height(), 300);
    EXPECT_EQ(a.top(), b.top());
    EXPECT_EQ(b.left() - a.right() - 1, 16);
    EXPECT_EQ(d.top() - a.bottom() - 1, 20);
    ASSERT_TRUE(rests(feed));
    testsupport::settle();
    EXPECT_EQ(h->slivers->state(), c.state);
    if (c.state == State::Message) {
      auto* text = h->slivers->message()->findChild<browse::ClampedText*>(QStringLiteral("messageText"));
      ASSERT_TRUE(text);
      EXPECT_EQ(text->text(), c.message);
      auto* retry = h->slivers->message()->findChild<QPushButton*>(QStringLiteral("retryButton"));
      EXPECT_EQ(retry != nullptr, c.message == browse::BookSlivers::kFailedText);
    }
  }
}

TEST_F(BrowseCardsTest, RetryOfAFailedFeedTurnsIntoSkeletonsUntilTheReply) {
  FakeResponse failed = FakeResponse::json(R"({"success":false})", 500);
  fake.on(QStringLiteral("get_browse_books.php"), failed);
  auto* feed = new Feed(QStringLiteral("new"));
  SliversHost* h = host(feed);
  feed->ensureStarted();
  ASSERT_TRUE(rests(feed));
  testsupport::settle();
  ASSERT_EQ(h->slivers->state(), State::Message);
  FakeResponse later = FakeResponse::json(feedPage(1, 3, false));
  later.delayMs = 200;
  fake.on(QStringLiteral("get_browse_books.php"), later);
  auto* retry = h->slivers->message()->findChild<QPushButton*>(QStringLiteral("retryButton"));
  ASSERT_TRUE(retry);
  QTest::mouseClick(retry, Qt::LeftButton);
  testsupport::settle();
  EXPECT_EQ(h->slivers->state(), State::Skeletons);
  EXPECT_EQ(h->list->count(0), 4);
  ASSERT_TRUE(rests(feed));
  testsupport::settle();
  EXPECT_EQ(h->slivers->state(), State::Rows);
  EXPECT_EQ(h->list->count(0), 3);
}

TEST_F(BrowseCardsTest, FootersFollowTheFeed) {
  // A page of 10 with more, then a slow last page of 2.
  FakeResponse last = FakeResponse::json(feedPage(11, 2, false));
  last.delayMs = 300;
  fake.on(QStringLiteral("get_browse_books.php"), {FakeResponse::json(feedPage(1, 10, true)), last});
  auto* feed = new Feed(QStringLiteral("new"));
  SliversHost* h = host(feed);
  feed->ensureStarted();
  // The first page alone: more exist and nothing is asked yet while the list is not near its end.
  ASSERT_TRUE(testsupport::pumpUntil([feed]() { return feed->items().size() == 10; }));
  testsupport::settle();
  if (feed->loading()) {
    EXPECT_EQ(h->slivers->footer(), Footer::Spinner);
    EXPECT_TRUE(h->slivers->footerWidget()->findChild<QWidget*>(QStringLiteral("footerSpinner")));
  }
  // Scrolled to the end: the next page comes, and with no more pages the end line shows.
  h->list->setOffset(100000);
  ASSERT_TRUE(testsupport::pumpUntil([feed]() { return feed->items().size() == 12 && !feed->loading(); }));
  testsupport::settle();
  EXPECT_EQ(h->slivers->footer(), Footer::AllShown);
  auto* end = h->slivers->footerWidget()->findChild<browse::ClampedText*>(QStringLiteral("allShown"));
  ASSERT_TRUE(end);
  EXPECT_EQ(end->text(), QStringLiteral("— সব বই দেখানো হয়েছে —"));
  EXPECT_EQ(h->list->itemRect(1, 0).height(), 64);
  const auto offsets = fake.requestsTo(QStringLiteral("get_browse_books.php"));
  ASSERT_EQ(offsets.size(), 2);
  EXPECT_EQ(json::parse(offsets[1].body).value_or(Json())["offset"], 10);

  // Rows with more pages and nothing loading: no footer content.
  auto* more = new Feed(QStringLiteral("free"));
  fake.on(QStringLiteral("get_browse_books.php"), FakeResponse::json(feedPage(1, 2, true)));
  SliversHost* h2 = host(more);
  h2->list->setPaging(0, {});  // the list does not ask by itself here
  more->ensureStarted();
  ASSERT_TRUE(rests(more));
  testsupport::settle();
  EXPECT_EQ(h2->slivers->footer(), Footer::Nothing);
  EXPECT_TRUE(h2->slivers->footerWidget()->findChildren<QWidget*>().isEmpty());
}

TEST_F(BrowseCardsTest, OneFlipSwitchesEveryOpenListAndSaysSoFor1200Ms) {
  fake.fallback([](const FakeRequest& r) {
    if (r.path.endsWith(QStringLiteral("get_browse_books.php")))
      return FakeResponse::json(feedPage(1, 4, false));
    return FakeResponse::json(R"({"success":true,"rows":[]})");
  });
  // A category page below, a feed list on top.
  TaxCategory cat;
  cat.id = 3;
  cat.name = QStringLiteral("রহস্য");
  cat.count = 4;
  auto* below = new BrowseCategoryPage(taxCategoryItem(cat));
  app->navigator()->replaceAll(below, Navigator::Transition::None);
  auto* feed = new Feed(QStringLiteral("new"));
  auto* top = new SliversHost(feed);
  feed->setParent(top);
  app->navigator()->push(top, Navigator::Transition::None);
  testsupport::settle();
  feed->ensureStarted();
  ASSERT_TRUE(rests(feed));
  ASSERT_TRUE(testsupport::pumpUntil([below]() { return below->slivers()->state() == State::Rows; }));
  testsupport::settle();
  ASSERT_FALSE(below->slivers()->listForm());

  auto* toggle = new browse::ViewToggleButton(LuxColors::current(), false, top);
  toggle->move(10, 10);
  toggle->show();
  EXPECT_EQ(toggle->iconName(), QStringLiteral("view_agenda"));
  QTest::mouseClick(toggle, Qt::LeftButton);
  testsupport::settle();
  EXPECT_TRUE(browse::listMode.value());
  EXPECT_TRUE(top->slivers->listForm());
  EXPECT_TRUE(below->slivers()->listForm());
  EXPECT_EQ(toggle->iconName(), QStringLiteral("grid_view"));
  ASSERT_TRUE(top->slivers->card(0));
  EXPECT_TRUE(top->slivers->card(0)->listStyle());
  EXPECT_EQ(top->list->itemRect(0, 0).height(), browse::BookSlivers::kListCardHeight);
  Messenger* m = app->messenger();
  EXPECT_EQ(m->currentText(), browse::ViewToggleButton::kListOn);
  EXPECT_EQ(m->currentDuration(), 1200);
  // A page opened later in the run starts as a list too.
  auto* later = new BrowseCategoryPage(taxCategoryItem(cat));
  app->navigator()->push(later, Navigator::Transition::None);
  testsupport::settle();
  EXPECT_TRUE(later->slivers()->listForm() || later->slivers()->state() != State::Rows);
  // Back on the page with the toggle (a covered page takes no taps), the flip goes back.
  app->navigator()->pop();
  testsupport::settle();
  QTest::mouseClick(toggle, Qt::LeftButton);
  EXPECT_EQ(m->currentText(), browse::ViewToggleButton::kGridOn);
  EXPECT_FALSE(below->slivers()->listForm());
}

TEST_F(BrowseCardsTest, CardLinesBadgesAndExclusiveFlag) {
  const LuxColors c(true);
  // A blank summary hides its line; no page count hides the "•" and the pages text.
  {
    browse::BrowseBookCard card(browseRow(1, {{"summary", "   "}, {"total_pages", 0}}), c, true);
    EXPECT_EQ(card.summary(), nullptr);
    EXPECT_EQ(card.pages(), nullptr);
    EXPECT_EQ(browse::pagesText(browseRow(1, {{"total_pages", 0}})), QString());
    browse::BrowseBookCard full(browseRow(2), c, true);
    ASSERT_TRUE(full.summary());
    ASSERT_TRUE(full.pages());
    EXPECT_EQ(browse::pagesText(browseRow(2)), QStringLiteral("১২০ পৃষ্ঠা"));
    browse::BrowseBookCard grid(browseRow(3, {{"total_pages", "x"}}), c, false);
    EXPECT_EQ(grid.pages(), nullptr);
  }
  // The list card shows the price twice: the cover badge and the chip of its last row.
  {
    browse::BrowseBookCard card(browseRow(4, {{"pricing_type", "পেইড"}, {"book_price", 80}}), c, true);
    EXPECT_EQ(card.cover()->priceBadge()->text(), QStringLiteral("৳৮০"));
    ASSERT_TRUE(card.priceChip());
    EXPECT_EQ(card.priceChip()->accessibleName(), QStringLiteral("৳৮০"));
    browse::BrowseBookCard grid(browseRow(4, {{"pricing_type", "পেইড"}}), c, false);
    EXPECT_EQ(grid.cover()->priceBadge()->text(), QStringLiteral("পেইড"));
    EXPECT_TRUE(grid.cover()->priceBadge()->paid());
    EXPECT_EQ(grid.priceChip(), nullptr);
  }
  struct Ex {
    Json v;
    bool yes;
  };
  for (const Ex& e : std::vector<Ex>{{true, true},
                                     {1, true},
                                     {"1", true},
                                     {"true", false},
                                     {false, false},
                                     {0, false},
                                     {nullptr, false}}) {
    SCOPED_TRACE(e.v.dump());
    const Json row = browseRow(5, {{"is_exclusive", e.v}});
    EXPECT_EQ(browse::isExclusive(row), e.yes);
    browse::BrowseCover cover(row, false);
    EXPECT_EQ(cover.exclusiveBadge() != nullptr, e.yes);
  }
}

TEST_F(BrowseCardsTest, AnIdOfZeroOpensNothingAndItsBookmarkDoesNothing) {
  auto* holder = new Page;
  app->navigator()->replaceAll(holder, Navigator::Transition::None);
  testsupport::settle();
  for (const Json& id : {Json(0), Json("abc"), Json(nullptr)}) {
    SCOPED_TRACE(id.dump());
    Json row = browseRow(1);
    row["id"] = id;
    auto* card = new browse::BrowseBookCard(row, LuxColors::current(), false, holder);
    card->setGeometry(0, 0, 200, 300);
    card->show();
    testsupport::settle();
    QTest::mouseClick(card->press()->layer(), Qt::LeftButton, {}, QPoint(100, 150));
    QTest::mouseClick(card->saveButton(), Qt::LeftButton);
    testsupport::settle();
    EXPECT_EQ(app->navigator()->depth(), 1);
    EXPECT_EQ(fake.requests().size(), 0);
    EXPECT_FALSE(app->messenger()->isShowing());
    delete card;
  }
  // A real id opens its story; the bookmark above the tap layer takes its own tap.
  auto* card = new browse::BrowseBookCard(browseRow(7), LuxColors::current(), false, holder);
  card->setGeometry(0, 0, 200, 300);
  card->show();
  testsupport::settle();
  QTest::mouseClick(card->saveButton(), Qt::LeftButton);
  testsupport::settle();
  EXPECT_EQ(app->navigator()->depth(), 1);
  QTest::mouseClick(card->press()->layer(), Qt::LeftButton, {}, QPoint(100, 100));
  testsupport::settle();
  EXPECT_EQ(app->navigator()->depth(), 2);
  EXPECT_TRUE(dynamic_cast<StoryDetailScreen*>(app->navigator()->top()));
}

// A grid tile as wide as a wide window's half shows the whole cover at a book's proportions, not a
// band across it; a tile near a cover's proportions (a phone's) is filled as before. The badges and the
// bookmark keep to the picture's edges.
TEST_F(BrowseCardsTest, AWideGridTileShowsTheWholeCover) {
  auto* holder = new Page;
  app->navigator()->replaceAll(holder, Navigator::Transition::None);
  testsupport::settle();
  struct Case {
    int width;
    bool fills;
  };
  for (const Case& k : std::vector<Case>{{156, true}, {130, true}, {612, false}, {466, false}}) {
    SCOPED_TRACE(k.width);
    auto* card = new browse::BrowseBookCard(browseRow(11, {{"pricing_type", "পেইড"}, {"is_exclusive", 1}}),
                                            LuxColors::current(), false, holder);
    card->setGeometry(0, 0, k.width, browse::BookSlivers::kTileHeight);
    card->show();
    testsupport::settle();
    browse::BrowseCover* block = card->cover();
    auto* picture = block->findChild<LuxCover*>();
    ASSERT_TRUE(picture);
    const QRect pic(picture->mapTo(block, QPoint(0, 0)), picture->size());
    EXPECT_EQ(pic.height(), block->height());
    if (k.fills) {
      EXPECT_EQ(pic.width(), block->width());
    } else {
      EXPECT_LT(pic.width(), block->width());
      EXPECT_NEAR(double(pic.width()) / pic.height(), browse::BrowseCover::kCoverAspect, 0.01);
      EXPECT_EQ(pic.left(), 0);  // under it, the title and author lines start at its edge
    }
    const auto inside = [&](QWidget* w) {
      return pic.contains(QRect(w->mapTo(block, QPoint(0, 0)), w->size()));
    };
    EXPECT_TRUE(inside(block->priceBadge()));
    ASSERT_TRUE(block->exclusiveBadge());
    EXPECT_TRUE(inside(block->exclusiveBadge()));
    // The bookmark is the card's own child, laid at the picture's place.
    const QRect picOnCard(picture->mapTo(card, QPoint(0, 0)), picture->size());
    const QRect save(card->saveButton()->mapTo(card, QPoint(0, 0)), card->saveButton()->size());
    EXPECT_EQ(save.right(), picOnCard.right() - 8);
    delete card;
  }
}

TEST_F(BrowseCardsTest, RendersBothFormsWithTheirColours) {
  for (bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    const LuxColors c(dark);
    auto* holder = new Page;
    app->navigator()->replaceAll(holder, Navigator::Transition::None);
    testsupport::fillBackground(holder, c.bg());
    Json row = browseRow(9, {{"pricing_type", "পেইড"},
                             {"book_price", 120},
                             {"is_exclusive", 1},
                             {"avg_rating", 4.5},
                             {"rating_count", 12}});
    auto* grid = new browse::BrowseBookCard(row, c, false, holder);
    grid->setGeometry(16, 16, 200, 300);
    auto* list = new browse::BrowseBookCard(row, c, true, holder);
    list->setGeometry(232, 16, 272, 156);
    grid->show();
    list->show();
    testsupport::settle();
    const QImage img = holder->grab().toImage();
    testsupport::renderToPng(
        holder, dark ? QStringLiteral("browse_cards_dark") : QStringLiteral("browse_cards_light"));
    // The free/paid badge: inside the gold badge at the top right of the grid cover.
    const QRect pb =
        grid->cover()->priceBadge()->geometry().translated(grid->cover()->mapTo(holder, QPoint()));
    EXPECT_TRUE(testsupport::near(img.pixel(pb.left() + 3, pb.center().y()), argb(0xFFF3D78A), 40));
    // The exclusive plate at the top left: dark gold.
    QWidget* ex = grid->cover()->exclusiveBadge();
    const QPoint ep = ex->mapTo(holder, QPoint(2, ex->height() / 2));
    EXPECT_TRUE(testsupport::near(img.pixel(ep), argb(0xFF1A1508), 30));
    // The overlay bookmark: a dark round plate.
    const QPoint sp = grid->saveButton()->mapTo(holder, QPoint(6, grid->saveButton()->height() / 2));
    EXPECT_LT(QColor(img.pixel(sp)).lightness(), 80);
    // The list card's glass: its fill over the page background, just inside its left edge.
    const QPoint gp = list->mapTo(holder, QPoint(5, 78));
    EXPECT_TRUE(testsupport::near(img.pixel(gp), testsupport::over(c.glass(), c.bg()), 12));
  }
}

}  // namespace
