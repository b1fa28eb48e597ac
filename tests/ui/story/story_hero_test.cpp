// The story page's hero driven like a reader: the chips of both cases and what they open, the
// writer row, the stars and their scroll to the reviews, the price card's table, the category
// list asked for once per load, closing mid-request, and renders of demo stories with their
// blurred, fading backdrop and the moving cover.
#include <QLabel>
#include <gtest/gtest.h>

#include "fake_service/fake_service.h"
#include "sample_loopback.h"
#include "screens/audience/writer_profile_screen.h"
#include "screens/catalogue/browse_category_screen.h"
#include "screens/story/floating_book.h"
#include "screens/story/story_detail_screen.h"
#include "screens/story/story_hero.h"
#include "services/book_api.h"
#include "services/cart_service.h"
#include "services/net_client.h"
#include "services/taxonomy_api.h"
#include "support/pixels.h"
#include "ui/purchase/purchase_test_support.h"
#include "widgets/lux/lux_loop.h"

using purchasetest::click;
using purchasetest::settle;

namespace {

// A paid story by user 2 with a type and a rating but no categories key. Keys in extra replace the
// defaults. Tests about chips add categories themselves, since the type, classic and tag chips
// depend on them.
Json heroStory(Json extra = Json::object()) {
  Json s{{"id", 7},
         {"story_title", "নদীর ওপারে আলো"},
         {"author_name", "মেঘলা রায়"},
         {"writer_user_id", 2},
         {"genre", "রহস্য"},
         {"sub_genre", ""},
         {"story_type", "কবিতা"},
         {"pricing_type", "পেইড"},
         {"book_price", 120},
         {"average_rating", 4.16},
         {"rating_count", 12},
         {"summary", "একটি গল্প।"}};
  for (auto it = extra.begin(); it != extra.end(); ++it) s[it.key()] = it.value();
  return s;
}

// The same shape serves both a story's own categories and the full list from the service. autoKind
// ties a category to a rule: "type:" followed by a story type, or "pd" for the public-domain one.
// An active value of 0 keeps it in the list but not to be opened.
Json category(qint64 id, const char* name, const char* autoKind = "", int active = 1) {
  return Json{
      {"id", id},   {"name", name},     {"icon", "🔍"},        {"colors", Json::array({"#3355AA", "#112244"})},
      {"count", 4}, {"auto", autoKind}, {"is_active", active}};
}

class HeroTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AnimDriver::setAnimationsDisabled(true);
    NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
    purchasetest::signInAs(1);
    StoryDetailScreen::_cache.clear();
    // The category list is kept for the whole process once it has come, so it is dropped here;
    // otherwise tests that count its requests would depend on which test ran before.
    TaxonomyApi::cache.reset();
    CartService::resetForTests();
    CartService::load();
    fake.fallback([this](const FakeRequest& r) { return answer(r); });
  }
  void TearDown() override {
    w.reset();
    // A category list still on its way would fill the cache during the next test.
    testsupport::waitForReplies();
    NetClient::resetTransportForTests();
    StoryDetailScreen::_cache.clear();
    TaxonomyApi::cache.reset();
    CartService::resetForTests();
    purchasetest::signOut();
    ThemeNotifier::isDarkMode.set(false);
  }
  FakeResponse answer(const FakeRequest& r) {
    auto reply = [](const Json& j, int delay = 0) {
      FakeResponse f = FakeResponse::json(QByteArray::fromStdString(j.dump()));
      f.delayMs = delay;
      return f;
    };
    // The record is read when the request comes, so a test sets story before open(). One that
    // opens a second story under the same id also clears the page cache, or the earlier record
    // would be shown first.
    if (r.endpoint == QLatin1String("get_story_details.php"))
      return reply(Json{{"success", true}, {"story", story}, {"episodes", Json::array()}});
    if (r.endpoint == QLatin1String("get_comments.php"))
      return FakeResponse::json(R"({"success":true,"comments":[]})");
    if (r.endpoint == QLatin1String("get_stories_by_genre.php"))
      return FakeResponse::json(R"({"success":true,"stories":[]})");
    if (r.endpoint == QLatin1String("get_categories.php")) {
      // A dropped connection and not an error reply, so the page gets no list and nothing is
      // cached.
      if (categoriesFail) {
        FakeResponse f;
        f.drop = true;
        return f;
      }
      return reply(Json{{"success", true}, {"categories", taxonomy}}, categoriesDelay);
    }
    if (r.endpoint == QLatin1String("toggle_follow.php")) {
      // The service remembers the follow, so details loaded afterwards agree with the pill and do
      // not turn it back.
      story["is_following"] = true;
      return reply(Json{{"success", true}, {"following", true}}, followDelay);
    }
    return FakeResponse::json(R"({"success":true})");
  }
  // Opens story 7 and waits until it is shown. An ASSERT in here leaves just this helper and not
  // the test that called it, so on a failed load the test goes on with a page that has no story.
  void open(int width = 600, int height = 1000) {
    w.reset();
    w = std::make_unique<purchasetest::AppWindow>(width, height);
    page = new StoryDetailScreen(7);
    result = purchasetest::pushPage(w->nav(), page);
    ASSERT_TRUE(
        testsupport::pumpUntil([&]() { return page && page->body() == StoryDetailScreen::Body::shown; }));
    settle();
  }
  int requests(const char* endpoint) const { return fake.count(QString::fromLatin1(endpoint)); }
  // Finds a part by its object name and returns null if it is not there, which several tests use
  // to check that a part is absent. The page itself has to be open.
  QWidget* heroPart(const char* name) const { return page->findChild<QWidget*>(QString::fromLatin1(name)); }
  QList<StoryHeroChip*> chips() const {
    QWidget* row = heroPart("tagRow");
    // Just the row's direct children count as chips. A missing row gives an empty list, so a story
    // without chips needs no special case.
    return row ? row->findChildren<StoryHeroChip*>(QString(), Qt::FindDirectChildrenOnly)
               : QList<StoryHeroChip*>();
  }
  QStringList chipTexts() const {
    QStringList out;
    for (StoryHeroChip* c : chips()) out << c->text();
    return out;
  }
  StoryHeroChip* chip(const QString& text) const {
    for (StoryHeroChip* c : chips())
      if (c->text() == text) return c;
    return nullptr;
  }
  // The marker for a missing label keeps it apart from a label that is there with an empty text.
  QString labelText(const char* name) const {
    auto* l = page->findChild<QLabel*>(QString::fromLatin1(name));
    return l ? l->text() : QStringLiteral("<none>");
  }
  // Pops only when something lies above the story page, so a call made when nothing was opened
  // does not close the story itself.
  void back() {
    if (w->nav()->top() != page.data()) w->nav()->maybePop();
    settle();
  }

  testsupport::Isolation iso;
  FakeService fake;
  Json story = heroStory();
  // Category 13 answers to the story type used by heroStory(); the public-domain category 8 is
  // inactive, so by default the classic chip has nowhere to go.
  Json taxonomy = Json::array({category(13, "কবিতা", "type:কবিতা"), category(8, "চিরায়ত সাহিত্য", "pd", 0)});
  bool categoriesFail = false;
  int categoriesDelay = 0;
  int followDelay = 0;
  std::unique_ptr<purchasetest::AppWindow> w;
  QPointer<StoryDetailScreen> page;
  std::shared_ptr<purchasetest::PushResult> result;
};

// ---- chips --------------------------------------------------------------------------------------

TEST_F(HeroTest, WithoutCategoriesTheGenreIsOneStrongChipWithoutActionAndTagsStayHidden) {
  // With an empty category list the genre stands in as the single chip, trimmed of its blanks. The
  // blank sub-genre adds none, and the two tags stay out although the record has them.
  story = heroStory(Json{{"categories", Json::array()},
                         {"genre", "  রহস্য "},
                         {"sub_genre", ""},
                         {"tags", Json::array({"শহর", "রাত"})}});
  open();
  ASSERT_EQ(chipTexts(), QStringList{QStringLiteral("রহস্য")});
  EXPECT_TRUE(chips()[0]->strong());
  EXPECT_FALSE(chips()[0]->hasTap());
  // The list of categories is asked for only by stories that have categories.
  EXPECT_EQ(requests("get_categories.php"), 0);
}

TEST_F(HeroTest, CategoriesTypeClassicAndTagChipsInOrderOpenTheirPages) {
  story = heroStory(Json{{"categories", Json::array({category(3, "থ্রিলার"), category(5, "ভৌতিক")})},
                         {"tags", Json::array({"শহর", ""})},
                         {"referral", "PUBLIC-DOMAIN"}});
  open();
  // The type chip comes from the category list, which arrives after the story. Waiting for this
  // chip is therefore waiting for the hero rebuilt with the list.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return chip(QStringLiteral("কবিতা")) != nullptr; }));
  settle();
  // The order is fixed: the story's categories, the type, the classic chip, then the tags. The
  // empty tag gives no chip, and only the first category is drawn strong.
  EXPECT_EQ(chipTexts(), (QStringList{QStringLiteral("থ্রিলার"), QStringLiteral("ভৌতিক"),
                                      QStringLiteral("কবিতা"), StoryHero::kClassic, QStringLiteral("#শহর")}));
  EXPECT_TRUE(chips()[0]->strong());
  EXPECT_FALSE(chips()[1]->strong());
  // The public-domain category is not active: the classic chip does nothing.
  EXPECT_FALSE(chip(StoryHero::kClassic)->hasTap());
  click(chip(QStringLiteral("ভৌতিক")));
  auto* catPage = qobject_cast<BrowseCategoryPage*>(w->nav()->top());
  ASSERT_TRUE(catPage);
  EXPECT_EQ(catPage->item().name, QStringLiteral("ভৌতিক"));
  // This id comes from the story's own record, while the 13 of the type chip below is found in the
  // category list.
  EXPECT_EQ(catPage->item().taxId, 5);
  back();
  click(chip(QStringLiteral("কবিতা")));
  catPage = qobject_cast<BrowseCategoryPage*>(w->nav()->top());
  ASSERT_TRUE(catPage);
  EXPECT_EQ(catPage->item().taxId, 13);
  back();
  click(chip(QStringLiteral("#শহর")));
  catPage = qobject_cast<BrowseCategoryPage*>(w->nav()->top());
  ASSERT_TRUE(catPage);
  EXPECT_EQ(catPage->item().name, QStringLiteral("#শহর"));
  // The page's name carries the hash sign for display, but the tag it searches by must not.
  EXPECT_EQ(catPage->item().tag, QStringLiteral("শহর"));
  // Three pages were opened and left again, and the list was still asked for just once.
  EXPECT_EQ(requests("get_categories.php"), 1);
}

// Each line of chips is centred, and a chip longer than the line is held inside it (a tag of many
// words on a narrow window used to run past the hero's edge).
TEST_F(HeroTest, ChipLinesAreCentredAndALongTagStaysInsideTheRow) {
  const QString longTag = QStringLiteral("পুরনো দিনের এক অনেক লম্বা ট্যাগ যা লাইনে ধরে না কখনোই একদম");
  story = heroStory(Json{{"categories", Json::array({category(3, "থ্রিলার")})},
                         {"tags", Json::array({"শহর", longTag.toStdString()})}});
  // A narrow window, so that the long tag by itself is wider than the row has room for.
  open(360, 1000);
  QWidget* row = heroPart("tagRow");
  ASSERT_TRUE(row);
  ASSERT_TRUE(chip(QStringLiteral("#") + longTag));
  for (StoryHeroChip* c : chips()) {
    SCOPED_TRACE(c->text().toStdString());
    EXPECT_TRUE(row->rect().contains(c->geometry())) << "the chip runs out of its row";
  }
  // The first line stands in the middle of the row.
  QRect first;
  for (StoryHeroChip* c : chips())
    if (c->y() == chips()[0]->y()) first = first.united(c->geometry());
  // QRect::right() is the last pixel inside, so the free space on the right is width - 1 - right.
  // In a row 320 wide with chips from 60 to 259, both sides have 60. An odd remainder cannot be
  // halved evenly, hence the tolerance of 1.
  EXPECT_NEAR(first.left(), row->width() - 1 - first.right(), 1);
}

TEST_F(HeroTest, ClassicChipForEachPublicDomainMarkOpensTheActivePdCategory) {
  taxonomy = Json::array({category(8, "চিরায়ত সাহিত্য", "pd", 1)});
  // Either mark is enough: the referral in capitals, or is_managed_author as true or "1". The
  // referral is compared letter for letter, so the same word in small letters does not count, and
  // "0" and false do not either.
  const struct {
    Json extra;
    bool classic;
  } cases[] = {{Json{{"referral", "PUBLIC-DOMAIN"}}, true},
               {Json{{"is_managed_author", "1"}}, true},
               {Json{{"is_managed_author", true}}, true},
               {Json{{"is_managed_author", "0"}, {"referral", "public-domain"}}, false},
               {Json{{"is_managed_author", false}}, false}};
  for (const auto& c : cases) {
    Json extra = c.extra;
    extra["categories"] = Json::array({category(3, "থ্রিলার")});
    story = heroStory(extra);
    StoryDetailScreen::_cache.clear();
    open();
    // The list arriving rebuilds the hero a turn later: wait for the rebuilt chip, not the list.
    ASSERT_TRUE(testsupport::pumpUntil([&]() {
      StoryHeroChip* shown = chip(StoryHero::kClassic);
      // For a story without the mark there is no chip to wait for, so the arrival of the list has
      // to do.
      return TaxonomyApi::cache.has_value() && (!c.classic || (shown && shown->hasTap()));
    }));
    settle();
    const std::string what = json::dump(c.extra).toStdString();
    // Looked up again after settling, because a rebuild replaces the chips and the one seen in the
    // wait may be gone.
    StoryHeroChip* classic = chip(StoryHero::kClassic);
    ASSERT_EQ(classic != nullptr, c.classic) << what;
    if (!classic) continue;
    ASSERT_TRUE(classic->hasTap()) << what;
    click(classic);
    auto* catPage = qobject_cast<BrowseCategoryPage*>(w->nav()->top());
    ASSERT_TRUE(catPage) << what;
    EXPECT_EQ(catPage->item().taxId, 8) << what;
  }
}

// ---- the writer row -----------------------------------------------------------------------------

TEST_F(HeroTest, WriterRowInitialsPillAndOpeningTheWriter) {
  // Leading blanks do not count for the initial, and an empty name shows a question mark. In the
  // last case the reader is the writer, and nobody can follow themselves, so there is no pill.
  const struct {
    const char* name;
    qint64 writer;
    bool following;
    QString initial;
    QString pill;  // empty: no pill
  } cases[] = {{"  নাম", 2, false, QStringLiteral("ন"), QStringLiteral("+ অনুসরণ")},
               {"", 2, true, QStringLiteral("?"), QStringLiteral("✓ অনুসরণ করছেন")},
               {"মেঘলা", 1, false, QStringLiteral("ম"), QString()}};  // signed in as writer 1
  for (const auto& c : cases) {
    story = heroStory(Json{{"author_name", c.name},
                           {"writer_picture_url", ""},
                           {"writer_user_id", c.writer},
                           {"is_following", c.following}});
    StoryDetailScreen::_cache.clear();
    open();
    QWidget* avatar = heroPart("writerAvatar");
    ASSERT_TRUE(avatar) << c.name;
    EXPECT_EQ(avatar->property("initial").toString(), c.initial) << c.name;
    auto* pill = page->findChild<StoryHeroFollowPill*>(QStringLiteral("followPill"));
    if (c.pill.isEmpty()) {
      EXPECT_FALSE(pill) << c.name;
      continue;
    }
    ASSERT_TRUE(pill) << c.name;
    EXPECT_EQ(pill->label(), c.pill) << c.name;
  }
  // The page still shows the last case, the reader's own story: even without a pill the row opens
  // the writer's profile.
  click(heroPart("writerGroup"));
  EXPECT_TRUE(dynamic_cast<WriterProfileScreen*>(w->nav()->top()));
}

TEST_F(HeroTest, FollowPillTogglesAndBlendsBetweenItsLooks) {
  open();
  auto* pill = page->findChild<StoryHeroFollowPill*>(QStringLiteral("followPill"));
  ASSERT_TRUE(pill);
  EXPECT_EQ(pill->label(), QStringLiteral("+ অনুসরণ"));
  // Switched on after the page has settled, so the click is what starts the blend.
  AnimDriver::setAnimationsDisabled(false);
  click(pill);
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return page->state()->_following; }));
  // Read the new pill in the turn it is made: a settle first can outlast its 200 ms blend on a
  // loaded machine.
  pill = page->findChild<StoryHeroFollowPill*>(QStringLiteral("followPill"));
  ASSERT_TRUE(pill);
  EXPECT_EQ(pill->label(), QStringLiteral("✓ অনুসরণ করছেন"));
  // The new pill starts from the old look and blends into the new one.
  const double first = pill->look();
  const QImage early = testsupport::rendered(pill);
  EXPECT_LT(first, 1.0);
  // Guarded, because a further rebuild during the wait would delete this pill; the test then fails
  // on a null pointer and does not read freed memory.
  QPointer<StoryHeroFollowPill> shown = pill;
  EXPECT_TRUE(testsupport::pumpUntil([&]() { return shown && shown->look() >= 1.0; }, 5000));
  ASSERT_TRUE(shown);
  EXPECT_NE(testsupport::rendered(pill), early);
  AnimDriver::setAnimationsDisabled(true);
}

// ---- stars ---------------------------------------------------------------------------------------

TEST_F(HeroTest, StarRowTextAndStarsAndTapScrollsToTheReviews) {
  // Without ratings the average is ignored, so 4.2 from nobody does not show. With ratings it is
  // rounded to one decimal, 4.16 to 4.2, and written in Bengali digits.
  EXPECT_EQ(StoryHero::ratingText(4.2, 0), QStringLiteral("এখনো রেটিং নেই"));
  EXPECT_EQ(StoryHero::ratingText(4.16, 12), QStringLiteral("৪.২ · ১২টি রেটিং"));
  story = heroStory(Json{{"average_rating", 4.2}, {"rating_count", 0}});
  open();
  EXPECT_EQ(labelText("ratingText"), QStringLiteral("এখনো রেটিং নেই"));
  // The stars follow the same rule as the text: no ratings means no stars, whatever the average
  // says.
  EXPECT_DOUBLE_EQ(page->findChild<LuxStars*>(QStringLiteral("heroStars"))->rating(), 0.0);
  // The average comes as text this time and still has to be read as a number. The stars keep the
  // exact 4.16, while the text beside them shows the rounded value.
  story = heroStory(Json{{"average_rating", "4.16"}, {"rating_count", 12}});
  StoryDetailScreen::_cache.clear();
  // A lower window, so the section the tap leads to starts further down and the list has to
  // scroll.
  open(600, 700);
  EXPECT_EQ(labelText("ratingText"), QStringLiteral("৪.২ · ১২টি রেটিং"));
  EXPECT_DOUBLE_EQ(page->findChild<LuxStars*>(QStringLiteral("heroStars"))->rating(), 4.16);
  ASSERT_EQ(page->list()->offset(), 0);
  click(heroPart("starRow"));
  settle();
  // The reviews title moved up into the top of the view.
  QWidget* reviews = heroPart("_reviewsKey");
  ASSERT_TRUE(reviews);
  EXPECT_GT(page->list()->offset(), 0);
  // The position is taken relative to the list, so it says where the title stands in the view and
  // not in the whole content.
  EXPECT_LT(reviews->mapTo(page->list(), QPoint(0, 0)).y(), 500);
}

// ---- price card -----------------------------------------------------------------------------------

TEST_F(HeroTest, PriceCardAndCoverBadgeFollowPriceAccessAndOwnership) {
  // A paid story priced 0 shows the word for paid where the amount would be and tells the reader
  // it is open. An own story gets no access pill until it is also bought, and a purchase is named
  // before mere access. A free story has no card at all.
  const struct {
    const char* what;
    Json extra;
    QString price;   // empty: no card
    QString access;  // empty: no pill
  } cases[] = {
      {"paid, price 0", Json{{"book_price", 0}}, QStringLiteral("পেইড"), QStringLiteral("✓ পড়ার সুযোগ আছে")},
      {"paid, locked", Json{{"has_access", false}}, QStringLiteral("৳১২০"), QString()},
      {"paid, bought", Json{{"has_purchased", true}, {"has_access", true}}, QStringLiteral("৳১২০"),
       QStringLiteral("✓ কেনা হয়েছে")},
      {"own, not bought", Json{{"writer_user_id", 1}}, QStringLiteral("৳১২০"), QString()},
      {"own, bought", Json{{"writer_user_id", 1}, {"has_purchased", true}}, QStringLiteral("৳১২০"),
       QStringLiteral("✓ কেনা হয়েছে")},
      {"free", Json{{"pricing_type", "ফ্রি"}, {"book_price", 0}}, QString(), QString()},
  };
  for (const auto& c : cases) {
    story = heroStory(c.extra);
    StoryDetailScreen::_cache.clear();
    open();
    QWidget* card = heroPart("priceCard");
    ASSERT_EQ(card != nullptr, !c.price.isEmpty()) << c.what;
    if (card) {
      EXPECT_EQ(heroPart("priceLine")->property("text").toString(), c.price) << c.what;
      auto* pill = card->findChild<LuxTag*>(QStringLiteral("accessPill"));
      // A missing pill is read as an empty text, so one comparison covers both its absence and its
      // wording.
      EXPECT_EQ(pill ? pill->text() : QString(), c.access) << c.what;
    }
    QWidget* badge = heroPart("priceBadge");
    ASSERT_TRUE(badge) << c.what;
    // The badge on the cover is there in each case, even for the free story that has no card.
    EXPECT_EQ(badge->property("text").toString(),
              c.price.isEmpty() ? QStringLiteral("ফ্রি") : QStringLiteral("প্রিমিয়াম"))
        << c.what;
  }
}

// ---- the category list, asked for once per load --------------------------------------------------

TEST_F(HeroTest, FailingCategoryListIsAskedOncePerLoadAndASuccessRebuildsOnce) {
  story = heroStory(Json{{"categories", Json::array({category(3, "থ্রিলার")})}});
  categoriesFail = true;
  open();
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return requests("get_categories.php") == 1; }));
  // The failure has to reach the page first; until then a rebuild might hold back its request
  // merely because one is already under way.
  EXPECT_TRUE(testsupport::waitForReplies());
  // Rebuilds (here, switching the look) do not ask again.
  for (int i = 0; i < 6; ++i) {
    // Starts with dark, so each of the six turns really changes the look and rebuilds the page. A
    // failed list must not be asked for again by a rebuild, or an offline page would send a
    // request at each one.
    ThemeNotifier::isDarkMode.set(i % 2 == 0);
    settle();
  }
  EXPECT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(requests("get_categories.php"), 1);
  EXPECT_EQ(page->hero()->categoryRequests(), 1);
  EXPECT_FALSE(chip(QStringLiteral("কবিতা")));
  // A pull asks once more; this time the list comes and the page is rebuilt once.
  categoriesFail = false;
  // The number of top bar builds serves as the number of page builds, because the bar is made anew
  // with the page.
  const int builds = page->topBarBuilds();
  bool pulled = false;
  [](QPointer<StoryDetailScreen> p, bool* done) -> QCoro::Task<> {
    co_await p->_refresh();
    *done = true;
  }(page, &pulled);
  // The refresh can end before the list arrives, so both are waited for before anything is
  // counted.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return pulled && chip(QStringLiteral("কবিতা")) != nullptr; }));
  EXPECT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(requests("get_categories.php"), 2);
  // One build for the fresh details, one for the list.
  EXPECT_EQ(page->topBarBuilds(), builds + 2);
  // The list is cached now, so a rebuild finds it there and sends nothing.
  ThemeNotifier::isDarkMode.set(true);
  settle();
  EXPECT_EQ(requests("get_categories.php"), 2);
}

TEST_F(HeroTest, ClosedWhileTheCategoryListOrAFollowIsInFlight) {
  story = heroStory(Json{{"categories", Json::array({category(3, "থ্রিলার")})}});
  // Holds the category list long enough for the page to be closed while it is on its way.
  categoriesDelay = 400;
  open();
  // The list is asked for after the details came; on a busy machine it may not have arrived yet.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return requests("get_categories.php") == 1; }));
  click(page->findChild<QWidget*>(QStringLiteral("backButton")));
  EXPECT_TRUE(page.isNull());
  EXPECT_TRUE(testsupport::waitForReplies());
  settle();
  // The reply outlives the page that asked for it: it still fills the shared cache, and the next
  // story can use it.
  EXPECT_TRUE(TaxonomyApi::cache.has_value());
  EXPECT_EQ(w->nav()->top(), w->root.data());

  // The same close again, now with a follow under way. The category list is cached by this time,
  // so its request is not repeated.
  followDelay = 400;
  StoryDetailScreen::_cache.clear();
  open();
  click(page->findChild<QWidget*>(QStringLiteral("followPill")));
  // The back button is pressed only once the service has the request; closing sooner might test a
  // follow that was never sent.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return requests("toggle_follow.php") == 1; }));
  click(page->findChild<QWidget*>(QStringLiteral("backButton")));
  EXPECT_TRUE(page.isNull());
  EXPECT_TRUE(testsupport::waitForReplies());
  settle();
  EXPECT_EQ(w->nav()->top(), w->root.data());
}

// ---- demo stories on the sample service ----------------------------------------------------------

class HeroOnSampleTest : public ::testing::Test {
 protected:
  // A failed ASSERT in SetUp makes the framework skip the test body, so no test runs without the
  // service or a signed-in reader.
  void SetUp() override {
    ASSERT_TRUE(loopback.listening);
    ASSERT_TRUE(loopback.signIn(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")));
    StoryDetailScreen::_cache.clear();
    TaxonomyApi::cache.reset();
    CartService::resetForTests();
    CartService::load();
  }
  void TearDown() override {
    w.reset();
    StoryDetailScreen::_cache.clear();
    TaxonomyApi::cache.reset();
    CartService::resetForTests();
    sessionToken.reset();
    sessionUser.reset();
    ThemeNotifier::isDarkMode.set(false);
  }
  void open(qint64 id, int width = 600, int height = 1100) {
    w.reset();
    w = std::make_unique<purchasetest::AppWindow>(width, height);
    page = new StoryDetailScreen(id);
    purchasetest::pushPage(w->nav(), page);
    ASSERT_TRUE(
        testsupport::pumpUntil([&]() { return page && page->body() == StoryDetailScreen::Body::shown; }));
    auto* backdrop = page->findChild<StoryHeroBackdrop*>(QStringLiteral("heroBackdrop"));
    ASSERT_TRUE(backdrop);
    // Shown is not enough for the renders: the cover and the category list come later, and either
    // can still change the hero. The backdrop is looked up in each turn, because a rebuild
    // replaces it.
    ASSERT_TRUE(testsupport::pumpUntil([&]() {
      auto* b = page->findChild<StoryHeroBackdrop*>(QStringLiteral("heroBackdrop"));
      return b && b->hasCover() && TaxonomyApi::cache.has_value();
    }));
    settle();
  }
  // Looked up at each call and not kept, since the widget lives only until the next rebuild.
  StoryHeroBackdrop* backdrop() const {
    return page->findChild<StoryHeroBackdrop*>(QStringLiteral("heroBackdrop"));
  }

  // Declared before the window, so the service is destroyed after it and outlasts the page.
  testsupport::SampleOnLoopback loopback;
  std::unique_ptr<purchasetest::AppWindow> w;
  QPointer<StoryDetailScreen> page;
};

TEST_F(HeroOnSampleTest, DemoStoriesShowTheirChipsWriterAndBanner) {
  // A paid exclusive with an empty tag among its tags.
  open(102);
  // Reads the chips of whichever page is open when it is called, so it serves each of the stories
  // opened below.
  auto texts = [this]() {
    QStringList out;
    for (auto* c : page->findChild<QWidget*>(QStringLiteral("tagRow"))
                       ->findChildren<StoryHeroChip*>(QString(), Qt::FindDirectChildrenOnly))
      out << c->text();
    return out;
  };
  // Two categories and then three tags; the empty tag leaves no gap and no bare hash sign.
  EXPECT_EQ(texts(), (QStringList{QStringLiteral("রহস্য"), QStringLiteral("থ্রিলার"), QStringLiteral("#ট্রেন"),
                                  QStringLiteral("#রাত"), QStringLiteral("#সাংবাদিক")}));
  EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("exclusiveBanner")));
  EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("priceCard")));
  // A public-domain classic: its chip opens the classics.
  open(122);
  EXPECT_TRUE(texts().contains(StoryHero::kClassic));
  auto* classic =
      page->findChild<QWidget*>(QStringLiteral("tagRow"))->findChildren<StoryHeroChip*>().value(1);
  // value(1) gives null when there are fewer than two chips, so the pointer is checked before its
  // text is read. The classic chip has to come right after the single category.
  ASSERT_TRUE(classic && classic->text() == StoryHero::kClassic);
  EXPECT_TRUE(classic->hasTap());
  EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("exclusiveBanner")));
  // A rhyme book: the type chip from the taxonomy after its category.
  open(149);
  EXPECT_TRUE(texts().contains(QStringLiteral("কবিতা")));
  // A writer without a picture shows the initial.
  open(104);
  // One character is enough: the letter itself is not fixed here, just that the avatar has one to
  // show.
  EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("writerAvatar"))->property("initial").toString().size(),
            1);
}

TEST_F(HeroOnSampleTest, BackdropIsBlurredOnceAndFadesOutAndTheCoverMoves) {
  AnimDriver::setAnimationsDisabled(false);
  for (bool dark : {false, true}) {
    for (int width : {420, 1100}) {
      for (qint64 id : {102, 101, 122}) {
        ThemeNotifier::isDarkMode.set(dark);
        open(id, width, 1100);
        const QString name =
            QStringLiteral("story_hero_%1_%2_%3").arg(id).arg(dark ? "dark" : "light").arg(width);
        w->shot(name);
        // The backdrop holds colour at the top and is clear below 78 % of the hero.
        StoryHeroBackdrop* b = backdrop();
        // Clear parts of the backdrop come out white in this rendering, in both looks, so white
        // stands for nothing drawn.
        const QImage img = testsupport::rendered(b);
        const QColor top = QColor::fromRgb(img.pixel(b->width() / 2, 12));
        EXPECT_FALSE(testsupport::near(img.pixel(b->width() / 2, 12), Qt::white, 6)) << name.toStdString();
        // 85 % lies well below the end of the fade. In a hero 800 pixels high the fade ends at row
        // 624 and the sample is taken at row 680.
        EXPECT_TRUE(testsupport::near(img.pixel(b->width() / 2, int(b->height() * 0.85)), Qt::white, 1))
            << name.toStdString();
        Q_UNUSED(top);
      }
    }
  }
  // Rebuilding the page in looks it had before reuses the blurred covers: after a first round of
  // rebuilds (which may meet a size met only while the page settles), more rebuilds blur nothing.
  for (bool dark : {false, true, false, true}) {
    ThemeNotifier::isDarkMode.set(dark);
    settle();
  }
  // The counter is shared by all backdrops, so it is read after the warm-up and compared with
  // itself. Blurring is costly work, and without the reuse each change of look would repeat it.
  const int blurs = StoryHeroBackdrop::blursDone();
  for (bool dark : {false, true, false, true, false, true}) {
    ThemeNotifier::isDarkMode.set(dark);
    settle();
  }
  EXPECT_EQ(StoryHeroBackdrop::blursDone(), blurs);
  // Two moments of the cover's loop draw two poses; the face with its badges is painted once.
  auto* book = page->findChild<FloatingBook*>(QStringLiteral("floatingBook"));
  ASSERT_TRUE(book);
  book->loop()->setValue(0.0);
  const QImage a = testsupport::rendered(book);
  // Read after the first rendering, so the one painting of the face is already counted. The second
  // pose must move that finished face and not paint it again.
  const int faces = book->facesPainted();
  book->loop()->setValue(0.3);
  const QImage b = testsupport::rendered(book);
  EXPECT_NE(a, b);
  EXPECT_EQ(book->facesPainted(), faces);
  // The premium badge on the cover carries the accent gradient (read off the badge itself).
  QWidget* badge = page->findChild<QWidget*>(QStringLiteral("priceBadge"));
  ASSERT_TRUE(badge);
  const QImage bi = testsupport::rendered(badge);
  // Taken 4 pixels from the right edge at half height, beside the text. The saturation limit of 80
  // out of 255 tells a coloured fill from a grey one without fixing the exact colour.
  const QColor mid = QColor::fromRgb(bi.pixel(bi.width() - 4, bi.height() / 2));
  EXPECT_GT(mid.hslSaturation(), 80);
  AnimDriver::setAnimationsDisabled(true);
}

}  // namespace
