// The reader's road through the sample catalogue: categories, a two-page feed, counts, a story's
// details, a preview and a cart checkout; and the catalogue endpoints' own answers.
#include <QDateTime>
#include <gtest/gtest.h>

#include <QSet>

#include "core/clock.h"
#include "sample_fixture.h"
#include "services/book_api.h"
#include "services/book_format_api.h"
#include "services/browse_api.h"
#include "services/cart_service.h"
#include "services/profile_api.h"
#include "services/taxonomy_api.h"
#include "services/workflow_api.h"

namespace {

using nettest::run;

// Gives a task without a result a bool, so run() has a value to hand back. The checkout test reads
// it with value_or(false), which turns a sync that brought no result into a failed check instead
// of a silent pass.
QCoro::Task<bool> finishedSampleCatalogue(QCoro::Task<> t) {
  // The task is a by-value parameter, so this coroutine owns it and moves it into the await;
  // callers pass a temporary and keep nothing alive themselves.
  co_await std::move(t);
  co_return true;
}

// These services keep static state that outlives a single test, so it is reset on the way in and
// again on the way out: a test neither starts from another's leftovers nor passes on its own. The
// base fixture is built before the first resets and torn down after the last ones. A further
// service with static state used here belongs in both lists.
struct SampleCatalogue : nettest::SampleFixture {
  SampleCatalogue() {
    BrowseApi::resetForTests();
    BrowseSaved::resetForTests();
    TaxonomyApi::resetForTests();
    BookApi::_previewCache.clear();
    CartService::resetForTests();
  }
  ~SampleCatalogue() {
    BrowseApi::resetForTests();
    BrowseSaved::resetForTests();
    TaxonomyApi::resetForTests();
    BookApi::_previewCache.clear();
    CartService::resetForTests();
  }
  // Goes straight to the service's handler, past the client classes. Only the body comes back, so
  // a refusal has to be read from its "success" field, and the caller puts the account's token
  // into the body by hand.
  Json call(const char* endpoint, const Json& body) {
    return service.handle(QString::fromLatin1(endpoint), json::dump(body)).body;
  }
  // The token is returned instead of kept, so one test can act as reader, admin and writer side by
  // side by choosing which token goes into each body.
  QString tokenOf(const char* email, const char* password) {
    const Json r = call("login.php", Json{{"email", email}, {"password", password}});
    return asText(json::at(r, "token"));
  }
};

TEST(SampleCatalogueTest, AReaderWalksFromCategoriesToACheckout) {
  SampleCatalogue s;
  // An absent result becomes an empty list, so a failed fetch stops at the size check below.
  const QList<TaxCategory> cats = run(TaxonomyApi::categories()).value_or(QList<TaxCategory>{});
  ASSERT_GE(cats.size(), 14);
  EXPECT_GE(TaxonomyApi::totalBooks, 45);
  // The category is looked up by its kind instead of a fixed id. The iterator points into cats, so
  // the list must stay unchanged for as long as pd is used, which is down to the category feed.
  const auto pd =
      std::find_if(cats.begin(), cats.end(), [](const TaxCategory& c) { return c.autoKind == "pd"; });
  ASSERT_NE(pd, cats.end());
  EXPECT_GE(pd->count, 3);
  for (const TaxCategory& c : cats) {
    EXPECT_TRUE(c.active) << c.name.toStdString();  // readers see no switched-off category
    EXPECT_NE(c.colors[0], TaxCategory::kColor1) << c.name.toStdString();
  }

  Feed feed(QStringLiteral("new"));
  // Each load appends one page. Two loads must give 20 rows, ten a page, and with at least 45
  // books in the catalogue there is still more to fetch afterwards.
  run(finishedSampleCatalogue(feed.load()));
  run(finishedSampleCatalogue(feed.load()));
  EXPECT_EQ(feed.items().size(), 20);
  EXPECT_TRUE(feed.hasMore());
  Feed ofCategory(QStringLiteral("new"), {.taxId = pd->id});
  // One load is compared with the category's whole count. That holds only while the category fits
  // on one page of ten; a larger one in the sample would need further loads here.
  run(finishedSampleCatalogue(ofCategory.load()));
  EXPECT_EQ(ofCategory.items().size(), pd->count);

  const Json counts = run(BrowseApi::getCounts()).value_or(Json());
  ASSERT_TRUE(counts.is_array());
  EXPECT_GE(counts.size(), 15u);

  ASSERT_TRUE(s.login(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")).success());
  // Two paid books the reader does not own yet: one under ৳50, one above.
  QSet<qint64> owned;
  const ApiReply library = run(ApiService::getMyPurchasedBooks()).value_or(ApiReply());
  // Books already owned are left out of the picks, because the steps below expect no access before
  // the checkout and a purchase after it.
  for (const Json& b : asList(library["books"])) owned.insert(asInt(json::at(b, "id")));
  QList<Json> picks;
  for (const Json& row : feed.items()) {
    const qint64 price = wholeNumberOf(json::at(row, "book_price"));
    if (!CartService::canAdd(row) || !isTruthy(json::at(row, "can_buy_alone"))) continue;
    if (owned.contains(browseIdOf(row))) continue;
    // The first place takes only a price under 50, and the second, open once the first is filled,
    // only a price over 50. Rows priced 80, 40, 50, 75 give 40 and 75: 80 comes while the list is
    // empty, and exactly 50 fits neither side. Rows are not revisited, so the feed needs a cheap
    // book ahead of a dearer one within its 20 loaded rows.
    if ((price < 50 && picks.size() == 0) || (price > 50 && picks.size() == 1)) picks << row;
  }
  ASSERT_EQ(picks.size(), 2);
  // The cheaper book is followed through the rest of the test: no access and a cut preview now,
  // then purchased and downloadable after the checkout.
  const qint64 id = browseIdOf(picks[0]);
  const ApiReply details = run(WorkflowApi::getStoryCardDetails(id)).value_or(ApiReply());
  ASSERT_TRUE(details.success());
  EXPECT_FALSE(isTruthy(json::at(details["story"], "has_access")));
  EXPECT_TRUE(details["story"]["categories"].is_array());
  const ApiReply preview = run(BookApi::preview(id)).value_or(ApiReply());
  ASSERT_TRUE(preview.success());
  EXPECT_FALSE(asText(preview["preview"]).isEmpty());
  EXPECT_TRUE(isTruthy(preview["is_cut"]));

  for (const Json& row : picks) EXPECT_TRUE(CartService::add(row));
  // The rows were read from this same service moments ago, so refreshing the prices is expected to
  // report 0.
  EXPECT_EQ(run(CartService::refreshPrices()), 0);
  // Total and ids are both taken from the cart after the refresh, so the amount sent belongs to
  // the books sent.
  const ApiReply bought = run(BookApi::cartCheckout(CartService::total(), QStringLiteral("bkash"),
                                                    CartService::ids(), QStringLiteral("TXCART01")))
                              .value_or(ApiReply());
  ASSERT_TRUE(bought.success()) << bought.message().toStdString();
  EXPECT_EQ(bought["bought"].size(), 2u);
  // The cart is expected to be empty only after this sync with the purchases, so the count is read
  // after it.
  EXPECT_TRUE(run(finishedSampleCatalogue(CartService::syncWithPurchases())).value_or(false));
  EXPECT_EQ(CartService::count(), 0);
  // The details are fetched again, since the reply held above dates from before the purchase.
  EXPECT_TRUE(isTruthy(
      json::at(run(WorkflowApi::getStoryCardDetails(id)).value_or(ApiReply())["story"], "has_purchased")));
  // Bought books download; a genre's list pages like the feeds.
  const ApiReply book = run(BookApi::download(id)).value_or(ApiReply());
  EXPECT_TRUE(book.success()) << book.message().toStdString();
  EXPECT_TRUE(book["parts"].is_array());
  EXPECT_TRUE(book["story"].is_object());
  const ApiReply genre = run(BrowseApi::getStories(QStringLiteral("ভৌতিক"), 0)).value_or(ApiReply());
  EXPECT_GE(genre["stories"].size(), 3u);
}

TEST(SampleCatalogueTest, FeedsFilterByModeCategoryTagAndFlags) {
  SampleCatalogue s;
  // Collects every page of one filter. The body is taken by value, so writing the offset leaves
  // the caller's copy alone. The step of ten has to match the service's page size, or rows would
  // be repeated or skipped.
  auto all = [&](Json body) {
    QList<Json> rows;
    // The bound stops the walk after 20 requests (offsets 0 to 190), even if has_more stayed true.
    // A sample of more than 200 books would need a higher bound.
    for (int offset = 0; offset < 200; offset += 10) {
      body["offset"] = offset;
      const Json page = s.call("get_browse_books.php", body);
      for (const Json& r : asList(json::at(page, "stories"))) rows << r;
      if (!isTruthy(json::at(page, "has_more"))) break;
    }
    return rows;
  };
  const QList<Json> everything = all(Json{{"mode", "new"}});
  EXPECT_GE(everything.size(), 45);
  // A request together with the condition that each row it returns must meet.
  struct Case {
    Json body;
    std::function<bool(const Json&)> holds;
  };
  // Each condition reads a field of the returned row, so a filter is judged by the rows themselves
  // and not by repeating the request.
  const Case cases[] = {
      {Json{{"mode", "free"}}, [](const Json& r) { return !CartService::canAdd(r); }},
      {Json{{"mode", "budget"}},
       [](const Json& r) {
         // The budget mode includes a price of exactly 50, unlike the strict comparisons on both
         // sides of 50 further down.
         return CartService::canAdd(r) && wholeNumberOf(json::at(r, "book_price")) <= 50;
       }},
      {Json{{"mode", "new"}, {"exclusive_only", true}},
       [](const Json& r) { return isTruthy(json::at(r, "is_exclusive")); }},
      {Json{{"mode", "new"}, {"audio_only", true}},
       [](const Json& r) { return isTruthy(json::at(r, "has_audio")); }},
      {Json{{"mode", "new"}, {"tag", "ভূত"}},
       [](const Json& r) { return json::at(r, "tags").dump().find("ভূত") != std::string::npos; }},
      {Json{{"mode", "new"}, {"tax_category_id", 13}},
       [](const Json& r) { return asText(json::at(r, "story_type")) == QStringLiteral("কবিতা"); }},
  };
  for (const Case& c : cases) {
    const QList<Json> rows = all(c.body);
    // With no rows the loop below would check nothing and pass, hence at least two. Fewer rows
    // than the full list shows that the filter left something out.
    EXPECT_GE(rows.size(), 2) << c.body.dump();
    EXPECT_LT(rows.size(), everything.size()) << c.body.dump();
    for (const Json& r : rows) EXPECT_TRUE(c.holds(r)) << c.body.dump() << json::at(r, "id");
  }
  // Prices on both sides of ৳50, a paid book without a price, one that cannot be bought alone.
  bool below = false, above = false, noPrice = false, notAlone = false;
  for (const Json& r : everything) {
    const qint64 p = wholeNumberOf(json::at(r, "book_price"));
    // Both comparisons are strict: 49 sets below, 51 sets above, and 50 sets neither.
    below = below || (CartService::canAdd(r) && p < 50);
    above = above || (CartService::canAdd(r) && p > 50);
    // A book counts as lacking a price when its type is paid but the number read from book_price
    // is zero or less.
    noPrice = noPrice || (asText(json::at(r, "pricing_type")) == QStringLiteral("পেইড") && p <= 0);
    notAlone = notAlone || asInt(json::at(r, "can_buy_alone")) == 0;
  }
  EXPECT_TRUE(below && above && noPrice && notAlone);
}

TEST(SampleCatalogueTest, StaffManageCategoriesExclusivesAndPrices) {
  SampleCatalogue s;
  const QString reader = s.tokenOf("reader@vellumo.test", "reader123");
  const QString admin = s.tokenOf("admin@vellumo.test", "admin123");
  EXPECT_EQ(s.call("get_browse_layout.php", Json{{"token", json::str(reader)}})["can_manage"], false);
  const Json layout = s.call("get_browse_layout.php", Json{{"token", json::str(admin)}});
  EXPECT_EQ(layout["can_manage"], true);
  EXPECT_GE(asInt(layout["exclusive_count"]), 3);

  // Counts the categories one account gets. With all set to 1 the two accounts differ by the
  // switched-off category, so the flag alone does not show it to a reader.
  const auto catCount = [&](const QString& token, int all) {
    return s.call("get_categories.php", Json{{"token", json::str(token)}, {"all", all}})["categories"].size();
  };
  EXPECT_EQ(catCount(admin, 1), catCount(reader, 1) + 1);  // the switched-off one, for staff only

  // A category with stories refuses a plain delete; `force` goes through.
  const Json refused =
      s.call("admin_categories.php", Json{{"token", json::str(admin)}, {"action", "delete"}, {"id", 2}});
  EXPECT_EQ(refused["success"], false);
  EXPECT_TRUE(asText(refused["message"]).contains(QStringLiteral("গল্প আছে")));
  // Both refusals are tried before the forced delete, while category 2 still exists. The reader's
  // attempt must fail too.
  EXPECT_EQ(s.call("admin_categories.php",
                   Json{{"token", json::str(reader)}, {"action", "delete"}, {"id", 2}})["success"],
            false);
  EXPECT_EQ(
      s.call("admin_categories.php",
             Json{{"token", json::str(admin)}, {"action", "delete"}, {"id", 2}, {"force", 1}})["success"],
      true);
  const Json created = s.call("admin_categories.php", Json{{"token", json::str(admin)},
                                                           {"action", "save"},
                                                           {"name", "নতুন"},
                                                           {"icon", "books"},
                                                           {"color1", "#112233"},
                                                           {"color2", "#010203"},
                                                           {"is_active", 1},
                                                           {"auto", ""}});
  EXPECT_EQ(created["success"], true);
  // The new category is active, so it adds one to both sides and the difference stays at the one
  // switched-off category. Had it been stored inactive, the difference would be two.
  EXPECT_EQ(catCount(reader, 0), catCount(admin, 1) - 1);

  const Json ex = s.call("set_story_exclusive.php",
                         Json{{"token", json::str(admin)}, {"story_id", 101}, {"exclusive", true}});
  EXPECT_EQ(ex["success"], true);
  // The type is sent under one name and read back below under another: the story's details show it
  // as paid, with the price of 75.
  const Json priced = s.call("set_story_pricing.php", Json{{"token", json::str(admin)},
                                                           {"story_id", 101},
                                                           {"pricing_type", "একক বিক্রি"},
                                                           {"price", 75},
                                                           {"price_reason", ""}});
  EXPECT_EQ(priced["success"], true);
  // Read without a token, so the exclusive mark and the price are checked as a visitor who is not
  // logged in gets them.
  const Json story = s.call("get_story_details.php", Json{{"token", nullptr}, {"story_id", 101}})["story"];
  EXPECT_EQ(story["is_exclusive"], true);
  EXPECT_EQ(asText(story["pricing_type"]), QStringLiteral("পেইড"));
  EXPECT_EQ(wholeNumberOf(story["book_price"]), 75);

  // The writer's taxonomy: get, save, and suggestions.
  const QString writer = s.tokenOf("writer@vellumo.test", "writer123");
  const Json saved = s.call("story_taxonomy.php", Json{{"token", json::str(writer)},
                                                       {"action", "save"},
                                                       {"story_id", 102},
                                                       {"category_ids", {4, 3}},
                                                       {"tags", {"ট্রেন", "রাত"}}});
  // The request names category ids only; the genre in the reply is derived from them by the
  // service.
  EXPECT_EQ(asText(saved["genre"]), QStringLiteral("গোয়েন্দা"));
  const Json got =
      s.call("story_taxonomy.php", Json{{"token", json::str(writer)}, {"action", "get"}, {"story_id", 102}});
  EXPECT_EQ(got["categories"].size(), 2u);
  // Arrays compare element by element, so the tags must come back in the order they were saved.
  EXPECT_EQ(got["tags"], Json({"ট্রেন", "রাত"}));
  // The query is the beginning of a tag saved on story 102 just above, so there is at least one
  // tag to suggest. No login is needed for it.
  const Json tags =
      s.call("story_taxonomy.php", Json{{"token", nullptr}, {"action", "suggest"}, {"q", "রা"}});
  EXPECT_GE(tags["tags"].size(), 1u);
}

}  // namespace

// The sample tells one story: every published story has something to read, every book (the
// audio-only ones too) its own cover, the week ends today, and part names read in Bengali.
TEST(SampleCatalogueTest, EveryStoryHasEpisodesItsOwnCoverAndTheWeekEndsToday) {
  SampleCatalogue s;
  ASSERT_TRUE(s.login(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")).success());
  const ApiReply approved = run(ApiService::getApprovedStories()).value_or(ApiReply());
  QList<qint64> ids;
  for (const Json& st : asList(approved["stories"])) ids << asInt(json::at(st, "id"));
  ASSERT_GE(ids.size(), 40);
  // Maps a cover to the book last seen with it, so that a repeated cover can name both books in
  // the failure.
  QMap<QString, qint64> coverOwner;
  // The audio-only books too, whether or not the approved list carries them.
  for (const qint64 audioOnly : {190, 191, 192})
    if (!ids.contains(audioOnly)) ids << audioOnly;
  for (const qint64 id : ids) {
    // Adds the story's id to each failure in this round, since the checks below do not all print
    // it.
    SCOPED_TRACE(id);
    const ApiReply d = run(ApiService::getStoryDetails(id)).value_or(ApiReply());
    ASSERT_TRUE(d.success());
    // Ids from 190 up are excused from having episodes, because the audio-only books sit there. A
    // text book added in that range would skip this check.
    if (id < 190) {
      EXPECT_FALSE(asList(d["episodes"]).empty());
    }
    const QString cover = asText(json::at(d["story"], "cover_url"));
    EXPECT_FALSE(cover.isEmpty());
    // Looked up before the insert, or each book would collide with itself. If 101 was seen first
    // and 190 carries the same cover, the failure at 190 names 101.
    EXPECT_FALSE(coverOwner.contains(cover)) << cover.toStdString() << " also " << coverOwner.value(cover);
    coverOwner.insert(cover, id);
  }

  const ApiReply summary = run(ProfileApi::summary()).value_or(ApiReply());
  const auto week = asList(summary["week"]);
  ASSERT_EQ(week.size(), 7u);
  // The service's today: the app clock in Bangladesh time.
  const int today = Clock::nowUtc().addSecs(6 * 3600).date().dayOfWeek() % 7;
  // The week runs from oldest to newest, so today is its last entry.
  EXPECT_EQ(json::at(week.back(), "today"), Json(true));
  // Qt counts Monday as 1 and Sunday as 7, and the remainder by 7 turns Sunday into 0. Saturday
  // 20:00 UTC is Sunday 02:00 after the six hours, giving 7 % 7 = 0.
  EXPECT_EQ(asInt(json::at(week.back(), "weekday")), today);
  // Six days back is the same weekday as one day ahead. With today at 6, the first entry is (6 +
  // 1) % 7 = 0.
  EXPECT_EQ(asInt(json::at(week.front(), "weekday")), (today + 1) % 7);

  // The summary above is the reader's, so the change of account comes only after it.
  ASSERT_TRUE(s.login(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")).success());
  const ApiReply parts = run(BookFormatApi::get(101)).value_or(ApiReply());
  ASSERT_TRUE(parts.success());
  QStringList names;
  for (const Json& p : asList(parts["parts"])) names << asText(json::at(p, "episode_title"));
  // Comparing whole lists fixes the number of parts and their order as well as the names.
  EXPECT_EQ(names, (QStringList{QStringLiteral("পর্ব ১"), QStringLiteral("পর্ব ২")}));
}
