// The catalogue's services against the fake service: request bodies, failure replies, the
// counts' freshness, the browse feed, the read-later memory, the taxonomy and the book preview.
#include <gtest/gtest.h>

#include "core/prefs.h"
#include "net_test_support.h"
#include "services/book_api.h"
#include "services/browse_api.h"
#include "services/taxonomy_api.h"
#include "services/workflow_api.h"

namespace {

using nettest::run;

// Turns a task without a result into one that returns true, so that nettest::run has a value to
// hand back. The task is a by-value parameter and so stays alive in the coroutine's frame until it
// ends.
QCoro::Task<bool> finishedCatalogueServices(QCoro::Task<> t) {
  co_await std::move(t);
  co_return true;
}
// Drives a task without a result the way nettest::run drives the others.
void runv(QCoro::Task<> t) { EXPECT_TRUE(run(finishedCatalogueServices(std::move(t)))); }

// The start of the message that most failure replies carry. Depending on the service, netErrorHint
// is appended to it or left out.
const QString kOfflineCatalogueServices = QStringLiteral("সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।");

// The default token is the "tok" that the expected request bodies contain. Tests that need a
// different user pass another id and token.
void signInCatalogueServices(qint64 id = 812, const QString& token = QStringLiteral("tok")) {
  sessionToken = token;
  sessionUser = SessionUser(Json{{"id", id}, {"name", "পাঠক"}});
}

// These services keep their caches and the saved ids in static members. Each test starts and ends
// with them empty; a preview or category list left from another test would otherwise answer
// without a request and upset the counts.
struct CatalogueTest : nettest::ApiTest {
  void SetUp() override {
    BrowseApi::resetForTests();
    BrowseSaved::resetForTests();
    TaxonomyApi::resetForTests();
    BookApi::_previewCache.clear();
  }
  void TearDown() override { SetUp(); }
  int count(const char* endpoint) const { return net.fs.count(QString::fromLatin1(endpoint)); }
};

TEST_F(CatalogueTest, RequestBodiesKeepTheirKeyOrder) {
  // Every endpoint answers a refusal. Refused previews, layouts and category lists are not kept,
  // so no case can be answered from the memory of an earlier one.
  net.fs.fallback([](const FakeRequest&) { return FakeResponse::json(R"({"success":false})"); });
  // signedIn decides whether the body has "tok" or null as its token. The body is the exact bytes
  // expected, not a parsed value.
  struct Case {
    bool signedIn;
    const char* endpoint;
    std::function<void()> call;
    QByteArray body;
  };
  // Drives the task and drops its reply; these cases are about what was sent, not what came back.
  auto reply = [](QCoro::Task<ApiReply> t) { run(std::move(t)); };
  // The order of arguments often differs from the order in the body: cartCheckout takes the total
  // first, and the body has it last. Lists keep the caller's order, so [3,1] is not sorted. Some
  // switches are sent as 1 or 0 ("all", "force") and others as true or false ("exclusive",
  // "whole_order"), and a comparison of bytes tells them apart.
  const Case cases[] = {
      {false, "get_browse_layout.php", [&] { reply(BrowseApi::getLayout()); }, R"({"token":null})"},
      {true, "get_category_counts.php", [] { run(BrowseApi::getCounts()); }, R"({"token":"tok"})"},
      {false, "get_stories_by_genre.php", [&] { reply(BrowseApi::getStories(QStringLiteral("ভৌতিক"), 20)); },
       R"({"token":null,"genre":"ভৌতিক","sub_genres":[],"offset":20})"},
      {true, "set_story_exclusive.php", [&] { reply(BrowseApi::setExclusive(7, false)); },
       R"({"token":"tok","story_id":7,"exclusive":false})"},
      {false, "get_categories.php", [] { run(TaxonomyApi::categories({.all = true})); },
       R"({"token":null,"all":1})"},
      {false, "get_categories.php", [] { run(TaxonomyApi::categories({.refresh = true})); },
       R"({"token":null,"all":0})"},
      {true, "story_taxonomy.php", [&] { reply(TaxonomyApi::storyGet(5)); },
       R"({"token":"tok","action":"get","story_id":5})"},
      {true, "story_taxonomy.php",
       [&] {
         reply(TaxonomyApi::storySave(5, {3, 1}, {QStringLiteral("নদী"), QStringLiteral("রাত")}));
       },
       R"({"token":"tok","action":"save","story_id":5,"category_ids":[3,1],"tags":["নদী","রাত"]})"},
      {false, "story_taxonomy.php", [] { run(TaxonomyApi::suggestTags(QStringLiteral(" ভূ"))); },
       R"({"token":null,"action":"suggest","q":" ভূ"})"},
      {true, "admin_categories.php",
       [&] {
         // The fields follow the token and the action in the order given here, so the caller
         // decides this part of the body.
         reply(TaxonomyApi::adminSave(Json{{"id", 4},
                                           {"name", "রহস্য"},
                                           {"icon", "magnifier"},
                                           {"color1", "#0F5062"},
                                           {"color2", "#06222A"},
                                           {"is_active", 0},
                                           {"auto", ""}}));
       },
       R"({"token":"tok","action":"save","id":4,"name":"রহস্য","icon":"magnifier","color1":"#0F5062","color2":"#06222A","is_active":0,"auto":""})"},
      {true, "admin_categories.php", [&] { reply(TaxonomyApi::adminDelete(4, true)); },
       R"({"token":"tok","action":"delete","id":4,"force":1})"},
      {true, "admin_categories.php", [&] { reply(TaxonomyApi::adminDelete(4)); },
       R"({"token":"tok","action":"delete","id":4,"force":0})"},
      {true, "admin_categories.php",
       [&] {
         reply(TaxonomyApi::adminOrder({2, 9, 1}));
       },
       R"({"token":"tok","action":"order","ids":[2,9,1]})"},
      {false, "get_book_preview.php", [&] { reply(BookApi::preview(31)); },
       R"({"token":null,"story_id":31})"},
      {true, "submit_cart_purchase.php",
       [&] {
         reply(BookApi::cartCheckout(250, QStringLiteral("nagad"), {3, 4, 5}, QStringLiteral("TX99ABC")));
       },
       R"({"token":"tok","story_ids":[3,4,5],"payment_method":"nagad","txid":"TX99ABC","expected_total":250})"},
      {true, "review_purchase.php", [&] { reply(BookApi::reviewOrder(QStringLiteral("verify"), 801)); },
       R"({"token":"tok","purchase_id":801,"action":"verify","whole_order":true})"},
      {true, "get_book_download.php", [&] { reply(BookApi::download(31)); },
       R"({"token":"tok","story_id":31})"},
      {false, "get_story_details.php", [&] { reply(WorkflowApi::getStoryCardDetails(31)); },
       R"({"token":null,"story_id":31,"public_view":true})"},
      {true, "set_story_pricing.php",
       [&] { reply(WorkflowApi::setStoryPricing(60, QStringLiteral("একক বিক্রি"), 31)); },
       R"({"token":"tok","story_id":31,"pricing_type":"একক বিক্রি","price":60,"price_reason":""})"},
      {true, "set_story_pricing.php",
       [&] { reply(WorkflowApi::setStoryPricing(0, QStringLiteral("ফ্রি"), 31, QStringLiteral("পাঠক কম"))); },
       R"({"token":"tok","story_id":31,"pricing_type":"ফ্রি","price":0,"price_reason":"পাঠক কম"})"},
  };
  for (const Case& c : cases) {
    // The session is set again for each case, in both directions. A token left from a signed-in
    // case would otherwise show up in the body of a guest's.
    if (c.signedIn)
      signInCatalogueServices();
    else {
      sessionToken.reset();
      sessionUser.reset();
    }
    // Several cases use the same endpoint, so the count is compared with its value just before the
    // call. One more means exactly one request: a refusal in proper JSON is not tried again.
    const int before = count(c.endpoint);
    c.call();
    EXPECT_EQ(count(c.endpoint), before + 1) << c.endpoint;
    EXPECT_EQ(lastBody(QString::fromLatin1(c.endpoint)), c.body) << c.endpoint;
  }
}

// Non-object JSON, an HTML error page and no connection, per family of services.
TEST_F(CatalogueTest, FailureRepliesDifferByService) {
  // The hint is copied together with the reply because netErrorHint is a global, and a later call
  // may change it before the test compares.
  struct Outcome {
    Json data;
    QString hint;
  };
  enum class Trouble { List, Html, Offline };
  // Runs one call under one kind of trouble. List is valid JSON that is not an object, Html is an
  // error page with status 500, and Offline has no working connection at all.
  auto provoke = [&](Trouble t, const std::function<ApiReply()>& call) {
    // Clears what the last round scripted, so that the fallback below answers every request of
    // this one.
    net.fs.reset();
    net.fs.fallback([t](const FakeRequest&) {
      return t == Trouble::List ? FakeResponse::json("[]") : FakeResponse::text("<html>oops</html>", 500);
    });
    if (t == Trouble::Offline) net.networkDown();
    const ApiReply r = call();
    Outcome o{r.data, netErrorHint};
    // Points the client at the fake service again. After networkDown() later rounds would
    // otherwise stay offline and test the wrong failure.
    NetClient::setTransportForTests(nettest::kBase, QStringLiteral("127.0.0.1:%1").arg(net.fs.port()));
    return o;
  };
  const std::function<ApiReply()> taxonomy = [] { return *run(TaxonomyApi::storyGet(1)); };
  const std::function<ApiReply()> book = [] { return *run(BookApi::preview(1)); };
  const std::function<ApiReply()> others[] = {
      [] { return *run(BrowseApi::getStories(QStringLiteral("রহস্য"), 0)); },
      [] { return *run(BrowseApi::setExclusive(1, true)); },
      [] { return *run(BrowseApi::getLayout()); },
      [] { return *run(WorkflowApi::setStoryPricing(10, QStringLiteral("পেইড"), 1)); },
  };

  // Taxonomy: {success:false} alone for other JSON; the offline text without any hint otherwise.
  EXPECT_EQ(provoke(Trouble::List, taxonomy).data, Json({{"success", false}}));
  // The expected object has the offline text and nothing after it, so the taxonomy service must
  // leave the hint out even when there is one.
  for (Trouble t : {Trouble::Html, Trouble::Offline}) {
    const Outcome o = provoke(t, taxonomy);
    EXPECT_EQ(o.data, Json({{"success", false}, {"message", json::str(kOfflineCatalogueServices)}}));
  }
  // BookApi: its own text for other JSON; the offline text with the hint otherwise.
  EXPECT_EQ(provoke(Trouble::List, book).data,
            Json({{"success", false}, {"message", "সার্ভারের উত্তর বোঝা যায়নি।"}}));
  // The expected message uses the hint recorded with the reply. Offline it must not be empty,
  // otherwise the comparison would pass even if the service never appended it.
  for (Trouble t : {Trouble::Html, Trouble::Offline}) {
    const Outcome o = provoke(t, book);
    EXPECT_EQ(asText(json::at(o.data, "message")), kOfflineCatalogueServices + o.hint);
    if (t == Trouble::Offline) {
      EXPECT_FALSE(o.hint.isEmpty());
    }
  }
  // None of the failures above may be kept. A cached one would answer the next preview of book 1
  // without asking the service.
  EXPECT_TRUE(BookApi::_previewCache.empty());
  // The others: the offline text with the hint in all three cases.
  for (const auto& call : others)
    for (Trouble t : {Trouble::List, Trouble::Html, Trouble::Offline}) {
      // Unlike the two services above, these do not tell a JSON list from a lost connection: all
      // three troubles end in the same text.
      const Outcome o = provoke(t, call);
      EXPECT_FALSE(isTruthy(json::at(o.data, "success")));
      EXPECT_EQ(asText(json::at(o.data, "message")), kOfflineCatalogueServices + o.hint) << int(t);
    }
  EXPECT_FALSE(BrowseApi::lastLayout.has_value());
}

TEST_F(CatalogueTest, CountsComeFromMemoryFor120SecondsAndFailuresKeepTheOldRows) {
  // The four 502 replies belong to one call, since a read is tried four times before it fails. The
  // seven replies therefore serve four calls that reach the service: a success, a failure, a
  // success without a list, and a success.
  net.fs.on(
      QStringLiteral("get_category_counts.php"),
      QList<FakeResponse>{FakeResponse::json(R"({"success":true,"rows":[{"genre":"রহস্য","c":4}]})"),
                          FakeResponse::text("<html></html>", 502), FakeResponse::text("<html></html>", 502),
                          FakeResponse::text("<html></html>", 502), FakeResponse::text("<html></html>", 502),
                          FakeResponse::json(R"({"success":true,"rows":"none"})"),
                          FakeResponse::json(R"({"success":true,"rows":[{"genre":"ভৌতিক","c":2}]})")});
  const Json first = go(BrowseApi::getCounts());
  EXPECT_EQ(first, Json::parse(R"([{"genre":"রহস্য","c":4}])"));
  Prefs::netCache().clear();  // no offline copy: the failures below reach this service
  const qint64 stamp = *BrowseApi::countsAt;

  // Real time passes too, so the advance is whatever is missing to make the rows 119 seconds old.
  // If 40 ms have gone by since the stamp, the clock moves 118,960 ms.
  Clock::advance(119'000 - (Clock::steadyMs() - stamp));
  EXPECT_EQ(go(BrowseApi::getCounts()), first);
  EXPECT_EQ(count("get_category_counts.php"), 1);

  // The rows are now 120 seconds old, and that is already too old: the limit itself no longer
  // counts as fresh.
  Clock::advance(120'000 - (Clock::steadyMs() - stamp));
  EXPECT_EQ(go(BrowseApi::getCounts()), first);  // the failure answers the old rows
  // One request from the start plus four tries of the failed read.
  EXPECT_EQ(count("get_category_counts.php"), 5);
  // A failure does not renew the stamp. The rows stay too old, so the next call asks again at once
  // and does not wait another 120 seconds.
  EXPECT_EQ(*BrowseApi::countsAt, stamp);
  EXPECT_EQ(go(BrowseApi::getCounts()), first);  // so does a success without a list
  EXPECT_EQ(count("get_category_counts.php"), 6);
  // The first usable answer replaces both the rows and the stamp.
  EXPECT_EQ(go(BrowseApi::getCounts()), Json::parse(R"([{"genre":"ভৌতিক","c":2}])"));
  EXPECT_EQ(count("get_category_counts.php"), 7);
  EXPECT_GT(*BrowseApi::countsAt, stamp);
}

TEST_F(CatalogueTest, CountsStartEmptyAndLayoutIsKeptOnlyOnSuccess) {
  net.fs.on(QStringLiteral("get_category_counts.php"), FakeResponse::json(R"({"success":false})"));
  // With no older rows to fall back on, a refusal gives an empty list, not null, so callers can
  // always loop over the result.
  EXPECT_EQ(go(BrowseApi::getCounts()), Json::array());
  net.fs.on(
      QStringLiteral("get_browse_layout.php"),
      QList<FakeResponse>{FakeResponse::json(R"({"success":true,"exclusive_count":3,"can_manage":true})"),
                          FakeResponse::json(R"({"success":false,"message":"না"})")});
  go(BrowseApi::getLayout());
  // The caller gets the refusal with its message, while lastLayout keeps the earlier success with
  // its count of 3.
  const ApiReply refused = go(BrowseApi::getLayout());
  EXPECT_EQ(refused.message(), QStringLiteral("না"));
  ASSERT_TRUE(BrowseApi::lastLayout);
  EXPECT_EQ(asInt(json::at(*BrowseApi::lastLayout, "exclusive_count")), 3);
}

// ---- the feed ----

FakeResponse page(const char* stories, const char* more = "true") {
  // Both arguments are raw JSON put straight into the text. That lets a case send 1 or the quoted
  // "true" as has_more, not just a real boolean.
  return FakeResponse::json(QByteArray(R"({"success":true,"stories":)") + stories + R"(,"has_more":)" + more +
                            "}");
}

// Lists one offset for each request that arrived, repeated tries included. A failed load therefore
// shows the same offset four times.
QList<qint64> offsetsSent(const FakeService& fs) {
  QList<qint64> out;
  for (const FakeRequest& r : fs.requestsTo(QStringLiteral("get_browse_books.php")))
    out << asInt(json::at(r.jsonBody(), "offset"));
  return out;
}

// Shows the ids as the rows hold them, before any reading as numbers: "x" stays "x", and a row
// without an id gives "null".
QStringList idTexts(const Feed& f) {
  QStringList out;
  for (const Json& r : f.items()) out << textForm(json::at(r, "id"));
  return out;
}

TEST_F(CatalogueTest, FeedPagingTable) {
  // A read is tried four times before it fails.
  const QList<FakeResponse> html(4, FakeResponse::text("<html>502</html>", 502));
  struct Case {
    // Printed when a check fails, to tell which row of the table it was.
    const char* name;
    QList<FakeResponse> replies;
    // True asks load() to start again from offset 0; false asks for the next page.
    QList<bool> resets;  // one load per entry
    QStringList ids;
    // Shorter than the list of loads when a load sends nothing, as after the last page, and longer
    // when tries are repeated.
    QList<qint64> offsets;
    bool hasMore;
    // True only if the last load failed with no rows to show. When older rows are still there, a
    // failed page or reset leaves it false.
    bool failed;
  };
  // The next offset counts the rows appended, not the different ids: 1, 2 and "2" make three rows,
  // so the second page is asked for at 3. A row is dropped only if an earlier page had its id.
  // When a whole page is dropped, the offset stays and the same page is asked for again. Only a
  // real true in has_more allows another page; 1 and "true" end the feed.
  const Case cases[] = {
      {"duplicates within a page stay, across pages go",
       {page(R"([{"id":1},{"id":2},{"id":"2"}])"), page(R"([{"id":2},{"id":3}])", "false")},
       {false, false},
       {"1", "2", "2", "3"},
       {0, 3},
       false,
       false},
      {"a page of known rows appends nothing and keeps the offset",
       {page(R"([{"id":1},{"id":2}])"), page(R"([{"id":2},{"id":1}])")},
       {false, false, false},
       {"1", "2"},
       {0, 2, 2},
       true,
       false},
      {"rows without a readable id share id 0",
       {page(R"([{"id":"x"},{"name":"n"}])"), page(R"([{"id":0},{"id":"abc"},{"id":5},{"id":12.5}])")},
       {false, false},
       {"x", "null", "5"},
       {0, 2},
       true,
       false},
      {"has_more 1 means no more pages",
       {page(R"([{"id":1}])", "1")},
       {false, false},
       {"1"},
       {0},
       false,
       false},
      {"has_more \"true\" means no more pages",
       {page(R"([{"id":1}])", R"("true")")},
       {false, false},
       {"1"},
       {0},
       false,
       false},
      {"a failed first page", html, {false}, {}, {0, 0, 0, 0}, true, true},
      {"a retry after a failed first page",
       html + QList<FakeResponse>{page(R"([{"id":4}])")},
       {false, true},
       {"4"},
       {0, 0, 0, 0, 0},
       true,
       false},
      {"a failed later page keeps rows and asks for the same offset again",
       QList<FakeResponse>{page(R"([{"id":1}])")} + html +
           QList<FakeResponse>{page(R"([{"id":2}])", "false")},
       {false, false, false},
       {"1", "2"},
       {0, 1, 1, 1, 1, 1},
       false,
       false},
      {"a failed reset keeps the rows",
       QList<FakeResponse>{page(R"([{"id":1}])")} + html,
       {false, true},
       {"1"},
       {0, 0, 0, 0, 0},
       true,
       false},
      {"a reset replaces the rows",
       {page(R"([{"id":1}])"), page(R"([{"id":9}])")},
       {false, true},
       {"9"},
       {0, 0},
       true,
       false},
      {"a success whose stories are not a list failed",
       {FakeResponse::json(R"({"success":true,"stories":{"id":1}})")},
       {false},
       {},
       {0},
       true,
       true},
      {"a JSON list failed", {FakeResponse::json("[]")}, {false}, {}, {0}, true, true},
  };
  // The fake service is reset and a new Feed made for each case, so offsets, known ids and replies
  // never carry over.
  for (const Case& c : cases) {
    net.fs.reset();
    net.fs.on(QStringLiteral("get_browse_books.php"), c.replies);
    Feed feed(QStringLiteral("new"), {.taxId = 3});
    // Each load ends before the next begins. Loads that overlap are ignored by the feed and have
    // their own test below.
    for (bool reset : c.resets) runv(feed.load(reset));
    EXPECT_EQ(idTexts(feed), c.ids) << c.name;
    EXPECT_EQ(offsetsSent(net.fs), c.offsets) << c.name;
    // Stays true after a failed first page, so that the reader can try again. Only an answered
    // page can end the feed.
    EXPECT_EQ(feed.hasMore(), c.hasMore) << c.name;
    EXPECT_EQ(feed.failed(), c.failed) << c.name;
    // Holds for failed cases as well: it tells that a load has ended, not that it brought rows.
    // The page can then show an error in place of the waiting state.
    EXPECT_TRUE(feed.loaded()) << c.name;
    EXPECT_FALSE(feed.loading()) << c.name;
  }
}

TEST_F(CatalogueTest, FeedStartsAfterTheCallerAndIgnoresLoadsWhileInFlight) {
  FakeResponse slow = page(R"([{"id":1}])");
  // Long enough for the checks made while the first page is on its way. With an instant reply,
  // loading() could be over before the test looks.
  slow.delayMs = 300;
  net.fs.on(QStringLiteral("get_browse_books.php"), slow);
  Feed feed(QStringLiteral("free"), {.tag = QStringLiteral("ভূত"), .audioOnly = true});
  // The second call must not schedule another start; the request count further down stays at 1.
  feed.ensureStarted();
  feed.ensureStarted();
  EXPECT_TRUE(feed.started());
  EXPECT_FALSE(feed.loading());  // scheduled, not run inside the call
  ASSERT_TRUE(testsupport::pumpUntil([&] { return feed.loading(); }));
  // A reset while the first page is on its way does nothing and ends at once.
  auto box = std::make_shared<testsupport::Box<bool>>();
  testsupport::storeVoid(feed.load(true), box);
  // Nothing has pumped the event loop since the call, so the ignored load must have returned
  // without waiting for the network.
  EXPECT_TRUE(box->done);
  // Being near the end does not start a second request either while one is running.
  EXPECT_FALSE(feed.nearEnd(10));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !feed.loading(); }));
  EXPECT_EQ(net.fs.count(QStringLiteral("get_browse_books.php")), 1);
  // Compares the raw bytes, which fixes the key order and the defaults of a feed made without a
  // genre or category: an empty genre, an empty list and category 0.
  EXPECT_EQ(
      lastBody(QStringLiteral("get_browse_books.php")),
      QByteArray(
          R"({"token":null,"mode":"free","genre":"","sub_genres":[],"category_id":0,"exclusive_only":false,"offset":0,"tag":"ভূত","audio_only":true})"));
  // Near the end loads the next page; far from it nothing.
  EXPECT_FALSE(feed.nearEnd(Feed::kNearEndPx));
  // A distance of exactly kNearEndPx is still far; one pixel less starts the load. The return
  // value is false both times, so only loading() shows that a page was asked for.
  EXPECT_FALSE(feed.loading());
  EXPECT_FALSE(feed.nearEnd(Feed::kNearEndPx - 1));
  EXPECT_TRUE(feed.loading());
  ASSERT_TRUE(testsupport::pumpUntil([&] { return !feed.loading(); }));
  // The first page brought one row, so the second request asks for offset 1.
  EXPECT_EQ(offsetsSent(net.fs), (QList<qint64>{0, 1}));
}

TEST_F(CatalogueTest, AReplyAfterDisposalChangesNothing) {
  // The row is marked as saved so that the test can also see whether a late page still feeds
  // BrowseSaved.
  FakeResponse slow = page(R"([{"id":1,"is_saved":true}])");
  slow.delayMs = 200;
  net.fs.on(QStringLiteral("get_browse_books.php"), slow);
  // Created on the heap because dispose() does not delete it. The test still reads it afterwards
  // and deletes it at the end.
  auto* feed = new Feed(QStringLiteral("new"));
  int told = 0;
  QObject::connect(feed, &Feed::changed, [&] { ++told; });
  auto box = std::make_shared<testsupport::Box<bool>>();
  testsupport::storeVoid(feed->load(), box);
  // The one notification comes from the start of the load. The count must still be 1 after the
  // reply has arrived.
  EXPECT_EQ(told, 1);
  feed->dispose();
  // The task still ends after dispose(), so a caller waiting for it does not hang. It just leaves
  // the rows, the loaded state and the saved ids as they were.
  ASSERT_TRUE(testsupport::pumpUntil([&] { return box->done; }));
  EXPECT_TRUE(feed->items().isEmpty());
  EXPECT_FALSE(feed->loaded());
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(BrowseSaved::ids.empty());
  // Also when the owner deletes it outright while the page is on its way.
  box = std::make_shared<testsupport::Box<bool>>();
  // Here the object is gone before its reply arrives. The load that is still running must not
  // touch the feed's members when it resumes, and must still end.
  auto* other = new Feed(QStringLiteral("new"));
  testsupport::storeVoid(other->load(), box);
  other->dispose();
  delete other;
  ASSERT_TRUE(testsupport::pumpUntil([&] { return box->done; }));
  delete feed;
}

// ---- read-later memory ----

TEST_F(CatalogueTest, BrowseSavedSeedsOncePerUser) {
  net.fs.on(QStringLiteral("get_my_lists.php"),
            QList<FakeResponse>{
                FakeResponse::json(R"({"success":true,"saved":[{"id":3},{"id":"4"},5,{"id":"x"}]})"),
                FakeResponse::json(R"({"success":true,"saved":[]})")});
  runv(BrowseSaved::seed());  // a guest never seeds
  EXPECT_EQ(count("get_my_lists.php"), 0);
  signInCatalogueServices(1);
  // The second call for the same user sends nothing, so the count stays at 1.
  runv(BrowseSaved::seed());
  runv(BrowseSaved::seed());
  EXPECT_EQ(count("get_my_lists.php"), 1);
  // The text "4" is read as a number, the bare 5 is not an object and is skipped, and the
  // unreadable "x" ends up as id 0.
  EXPECT_EQ(BrowseSaved::ids, (std::set<qint64>{0, 3, 4}));
  EXPECT_EQ(BrowseSaved::version.value(), 1);

  // A change of user must not show the last reader's saved books. The old ids are cleared even
  // though the new list is empty.
  signInCatalogueServices(2, QStringLiteral("tok2"));
  runv(BrowseSaved::seed());
  EXPECT_EQ(count("get_my_lists.php"), 2);
  EXPECT_TRUE(BrowseSaved::ids.empty());
  EXPECT_EQ(BrowseSaved::version.value(), 3);  // cleared, then seeded with an empty list

  // A failed seed is not repeated for the same user.
  net.fs.on(QStringLiteral("get_my_lists.php"), FakeResponse::json(R"({"success":true,"saved":{}})"));
  // The third user's reply has an object where the list should be. The version stays at 3: the set
  // was already empty, so there was nothing to clear, and nothing was seeded.
  signInCatalogueServices(3, QStringLiteral("tok3"));
  runv(BrowseSaved::seed());
  runv(BrowseSaved::seed());
  EXPECT_EQ(count("get_my_lists.php"), 3);
  EXPECT_EQ(BrowseSaved::version.value(), 3);
}

TEST_F(CatalogueTest, AbsorbReadsEveryFlagSpelling) {
  // Ids 1 to 6 start as saved, so a flag read as false shows up as a missing id. Ids 7 to 11 do
  // not, so a flag read as true shows up as a new one.
  BrowseSaved::ids = {1, 2, 3, 4, 5, 6};
  const QList<Json> rows = {
      Json{{"id", 1}, {"is_saved", 0}},
      Json{{"id", 2}, {"is_saved", false}},
      Json{{"id", "3"}, {"is_saved", "0"}},
      Json{{"id", 4}, {"is_saved", nullptr}},
      Json{{"id", 5}},
      Json{{"id", 6}, {"is_saved", "false"}},
      Json{{"id", 7}, {"is_saved", true}},
      Json{{"id", 8}, {"is_saved", 1}},
      Json{{"id", "9"}, {"is_saved", "1"}},
      Json{{"id", 10}, {"is_saved", "true"}},
      Json{{"id", 11}, {"is_saved", "yes"}},
  };
  // Zero, false, null and the texts "0" and "false" take an id out; true, 1, "1" and "true" put it
  // in. Row 5 has no flag and stays as it was, and "yes" does not count as true. Nine ids change,
  // but the version goes up only once for the whole batch.
  BrowseSaved::absorb(rows);
  EXPECT_EQ(BrowseSaved::ids, (std::set<qint64>{5, 7, 8, 9, 10}));
  EXPECT_EQ(BrowseSaved::version.value(), 1);
  BrowseSaved::absorb(rows);  // nothing changes: no notification
  EXPECT_EQ(BrowseSaved::version.value(), 1);
}

TEST_F(CatalogueTest, ToggleFlipsAtOnceAndTheServiceWins) {
  signInCatalogueServices();
  // The answer goes against the toggle: book 7 is being saved, but the service reports it as not
  // saved. The delay leaves time to see the button's own state first.
  FakeResponse said = FakeResponse::json(R"({"success":true,"saved":false,"message":"সরানো"})");
  said.delayMs = 150;
  net.fs.on(QStringLiteral("toggle_save_story.php"),
            QList<FakeResponse>{said, FakeResponse::json(R"({"success":false,"message":"না"})"),
                                FakeResponse::text("<html></html>", 500)});
  auto box = std::make_shared<testsupport::Box<ApiReply>>();
  testsupport::storeInto(BrowseSaved::_toggle(7), box);
  EXPECT_TRUE(BrowseSaved::ids.count(7));  // the button turns on before the answer
  ASSERT_TRUE(testsupport::pumpUntil([&] { return box->done; }));
  EXPECT_FALSE(BrowseSaved::ids.count(7));  // the service said not saved
  EXPECT_EQ(lastBody(QStringLiteral("toggle_save_story.php")), QByteArray(R"({"token":"tok","story_id":7})"));

  // Book 8 starts as saved, so the toggle takes it out and the refusal has to put it back. Book 9
  // goes the other way: it is added at once and taken out again after the error page.
  BrowseSaved::ids.insert(8);
  const ApiReply refused = go(BrowseSaved::_toggle(8));
  EXPECT_EQ(refused.message(), QStringLiteral("না"));
  EXPECT_TRUE(BrowseSaved::ids.count(8));  // back as it was
  go(BrowseSaved::_toggle(9));
  EXPECT_FALSE(BrowseSaved::ids.count(9));

  // Id 0 stands for an unreadable id elsewhere in these services, so toggling it sends nothing and
  // saves nothing.
  const int before = count("toggle_save_story.php");
  go(BrowseSaved::_toggle(0));
  EXPECT_EQ(count("toggle_save_story.php"), before);
  EXPECT_FALSE(BrowseSaved::ids.count(0));
}

// ---- taxonomy ----

const QByteArray kCats =
    R"({"success":true,"total_books":"1520","categories":[{"id":1,"name":"রহস্য","icon":"magnifier","colors":["#0F5062","#06222A"],"count":"12","auto":"","is_active":1},"junk",{"id":"2","name":"ভৌতিক"}]})";

TEST_F(CatalogueTest, CategoriesAreCachedExceptAllAndRefreshedOnRequest) {
  net.fs.on(
      QStringLiteral("get_categories.php"),
      QList<FakeResponse>{FakeResponse::json(kCats),
                          FakeResponse::json(R"({"success":true,"total_books":"","categories":[{"id":7}]})"),
                          FakeResponse::json(R"({"success":true,"categories":[{"id":8},{"id":9}]})"),
                          FakeResponse::json(R"({"success":false})"),
                          FakeResponse::json(R"({"success":true,"total_books":5,"categories":"x"})")});
  // The list has three entries, but the text "junk" is not an object and is left out. The total
  // comes as the text "1520" and is read as a number.
  const QList<TaxCategory> first = go(TaxonomyApi::categories());
  ASSERT_EQ(first.size(), 2);
  EXPECT_EQ(TaxonomyApi::totalBooks, 1520);
  ASSERT_TRUE(TaxonomyApi::cache);
  // Served from the cache, so the request count stays at 1.
  EXPECT_EQ(go(TaxonomyApi::categories()).size(), 2);
  EXPECT_EQ(count("get_categories.php"), 1);

  // `all` posts, answers its own list and leaves the cache alone.
  const QList<TaxCategory> all = go(TaxonomyApi::categories({.all = true}));
  ASSERT_EQ(all.size(), 1);
  EXPECT_EQ(all[0].id, 7);
  EXPECT_EQ(TaxonomyApi::cache->size(), 2);
  EXPECT_EQ(TaxonomyApi::totalBooks, 1520);  // an empty total keeps the old one

  // A refresh goes past the cache and replaces it. This reply has no total at all, and like the
  // empty one before, it leaves 1520 in place.
  EXPECT_EQ(go(TaxonomyApi::categories({.refresh = true})).size(), 2);
  EXPECT_EQ(TaxonomyApi::cache->at(0).id, 8);
  // A failed `all` answers the plain cached list; so does a success without a list.
  EXPECT_EQ(go(TaxonomyApi::categories({.all = true})).at(1).id, 9);
  // The reply says success and has a total of 5, but its categories are not a list. The whole
  // reply is passed over: the cached list is answered and the total stays 1520.
  EXPECT_EQ(go(TaxonomyApi::categories({.refresh = true})).at(1).id, 9);
  EXPECT_EQ(TaxonomyApi::totalBooks, 1520);
  EXPECT_EQ(count("get_categories.php"), 5);

  // A staff change that succeeds makes the next plain list go to the service; a refusal not.
  net.fs.on(
      QStringLiteral("admin_categories.php"),
      QList<FakeResponse>{FakeResponse::json(R"({"success":false,"message":"এই ক্যাটাগরিতে ৩টি গল্প আছে"})"),
                          FakeResponse::json(R"({"success":true})")});
  // The refusal changed nothing at the service, so the cached list is still right and is kept.
  EXPECT_EQ(go(TaxonomyApi::adminDelete(8)).message(), QStringLiteral("এই ক্যাটাগরিতে ৩টি গল্প আছে"));
  EXPECT_TRUE(TaxonomyApi::cache);
  // A successful change may have altered the order or content of the list. The cache is dropped,
  // not edited, and the next plain call makes the sixth request.
  go(TaxonomyApi::adminOrder({9, 8}));
  EXPECT_FALSE(TaxonomyApi::cache);
  go(TaxonomyApi::categories());
  EXPECT_EQ(count("get_categories.php"), 6);
}

TEST(TaxCategoryTest, FromJsonTable) {
  // One row holds a category as the service sends it and what each field must become. Fields
  // missing from the JSON must get their defaults.
  struct Case {
    const char* json;
    qint64 id;
    const char* name;
    const char* icon;
    // The expected colours with a full alpha byte. Each position has its own default, so a list
    // with one colour still gives two.
    quint32 c1, c2;
    qint64 count;
    const char* autoKind;
    // Off only for 0, false, "0" and "false". A missing or null value, or other text such as "no",
    // leaves the category on.
    bool active;
  };
  // The # is optional, and a given alpha is replaced by FF: "#80FFFFFF" becomes 0xFFFFFFFF. Short
  // hex is taken as a small number, so "##12" gives 0xFF000012. Signs, nine digits or other
  // letters bring the default for that position. Ids and counts that are not whole numbers, such
  // as 12.5 or "x", become 0.
  const Case cases[] = {
      {R"({"id":12,"name":"রহস্য","icon":"magnifier","colors":["#123456"],"count":"40","auto":"pd","is_active":true})",
       12, "রহস্য", "magnifier", 0xFF123456, 0xFF1A140C, 40, "pd", true},
      {R"({"id":"12","colors":["#80FFFFFF","0A0B0C"]})", 12, "", "📚", 0xFFFFFFFF, 0xFF0A0B0C, 0, "", true},
      {R"({"id":"abc","count":"x","colors":"#FFFFFF"})", 0, "", "📚", 0xFF6B5638, 0xFF1A140C, 0, "", true},
      {R"({"id":12.5,"count":3.5,"colors":[]})", 0, "", "📚", 0xFF6B5638, 0xFF1A140C, 0, "", true},
      {R"({"colors":["-123456","+123456"]})", 0, "", "📚", 0xFF6B5638, 0xFF1A140C, 0, "", true},
      {R"({"colors":["#123456789","##12"]})", 0, "", "📚", 0xFF6B5638, 0xFF000012, 0, "", true},
      {R"({"colors":["xyz",null]})", 0, "", "📚", 0xFF6B5638, 0xFF1A140C, 0, "", true},
      {R"({"auto":"type:কবিতা","is_active":0})", 0, "", "📚", 0xFF6B5638, 0xFF1A140C, 0, "type:কবিতা", false},
      {R"({"is_active":"0"})", 0, "", "📚", 0xFF6B5638, 0xFF1A140C, 0, "", false},
      {R"({"is_active":"false"})", 0, "", "📚", 0xFF6B5638, 0xFF1A140C, 0, "", false},
      {R"({"is_active":false})", 0, "", "📚", 0xFF6B5638, 0xFF1A140C, 0, "", false},
      {R"({"is_active":"no","icon":"🌙"})", 0, "", "🌙", 0xFF6B5638, 0xFF1A140C, 0, "", true},
      {R"({"is_active":null})", 0, "", "📚", 0xFF6B5638, 0xFF1A140C, 0, "", true},
  };
  for (const Case& c : cases) {
    // The parse result is used without a check, so every row of the table has to be valid JSON.
    const TaxCategory t = TaxCategory::fromJson(*json::parse(c.json));
    EXPECT_EQ(t.id, c.id) << c.json;
    EXPECT_EQ(t.name, QString::fromUtf8(c.name)) << c.json;
    EXPECT_EQ(t.icon, QString::fromUtf8(c.icon)) << c.json;
    EXPECT_EQ(t.colors[0], c.c1) << c.json;
    EXPECT_EQ(t.colors[1], c.c2) << c.json;
    EXPECT_EQ(t.count, c.count) << c.json;
    EXPECT_EQ(t.autoKind, QString::fromUtf8(c.autoKind)) << c.json;
    EXPECT_EQ(t.active, c.active) << c.json;
  }
}

TEST_F(CatalogueTest, SuggestedTagsKeepOnlyNamedObjects) {
  net.fs.on(
      QStringLiteral("story_taxonomy.php"),
      QList<FakeResponse>{FakeResponse::json(R"({"success":true,"tags":[{"name":"ভূত"},"রাত",{"name":5}]})"),
                          FakeResponse::json(R"({"success":true,"tags":{"name":"x"}})")});
  // The bare text in the middle is dropped because it is not an object. The name 5 is a number in
  // the reply and comes out as the text "5".
  EXPECT_EQ(go(TaxonomyApi::suggestTags(QStringLiteral("ভ"))), (QStringList{QStringLiteral("ভূত"), "5"}));
  // A single object in place of the list gives no tags, even though it has a name of its own.
  EXPECT_TRUE(go(TaxonomyApi::suggestTags(QStringLiteral("ভ"))).isEmpty());
}

// ---- preview ----

TEST_F(CatalogueTest, APreviewIsKeptOnlyAfterASuccess) {
  net.fs.on(QStringLiteral("get_book_preview.php"),
            QList<FakeResponse>{FakeResponse::json(R"({"success":false,"message":"পরে চেষ্টা করুন"})"),
                                FakeResponse::json(R"({"success":true,"preview":"প্রথম পাতা","is_cut":true})"),
                                FakeResponse::json(R"({"success":true,"preview":"অন্য"})")});
  // The refusal reaches the caller but is not remembered, so the next call for the same book asks
  // again.
  EXPECT_EQ(go(BookApi::preview(5)).message(), QStringLiteral("পরে চেষ্টা করুন"));
  EXPECT_EQ(asText(go(BookApi::preview(5))["preview"]), QStringLiteral("প্রথম পাতা"));
  // Answered from memory. The third scripted reply is not used up here, which the count of 2
  // confirms.
  EXPECT_EQ(asText(go(BookApi::preview(5))["preview"]), QStringLiteral("প্রথম পাতা"));
  EXPECT_EQ(count("get_book_preview.php"), 2);
  // Each book has its own entry: 6 is not answered with the kept preview of 5, and it takes the
  // reply still waiting.
  EXPECT_EQ(asText(go(BookApi::preview(6))["preview"]), QStringLiteral("অন্য"));
}

}  // namespace
