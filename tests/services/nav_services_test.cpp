// Navigation requests, and the browse and author reads the shell makes, against a fake service
// and against the sample service's rows.
#include <gtest/gtest.h>

#include "fake_service/fake_service.h"
#include "sample_service.h"
#include "services/browse_api.h"
#include "services/nav_requests.h"
#include "services/net_client.h"
#include "services/profile_api.h"
#include "services/session.h"
#include "services/story_extra_api.h"
#include "test_support.h"

namespace {

// The pending values are static and outlive a test, so they are cleared by hand. The signal
// counter is left as it is, which is why tests compare it with a starting value.
void resetRequests() {
  NavRequests::pendingMainTab.reset();
  NavRequests::pendingLibraryTab.reset();
  NavRequests::browseSubTab.set(std::nullopt);
}

// Clearing on both sides protects these tests from values left by earlier ones, and later tests
// from values left here.
class NavRequestsTest : public ::testing::Test {
 protected:
  void SetUp() override { resetRequests(); }
  void TearDown() override { resetRequests(); }
};

// The listener copies the three values at the moment the counter moves. A request that moved the
// counter first and filled in its value afterwards would leave a stale copy in `seen`, although
// the final state would look right.
TEST_F(NavRequestsTest, EachRequestSetsItsPendingValueBeforeTheCounterMoves) {
  struct Seen {
    std::optional<int> mainTab;
    std::optional<int> libraryTab;
    std::optional<QString> subTab;
  };
  QObject receiver;
  std::vector<Seen> seen;
  NavRequests::signal.listen(&receiver, [&](const int&) {
    seen.push_back(
        {NavRequests::pendingMainTab, NavRequests::pendingLibraryTab, NavRequests::browseSubTab.value()});
  });

  // The counter may already have moved in an earlier test of the same process, so only the
  // difference is checked at the end.
  const int start = NavRequests::signal.value();
  NavRequests::openBrowse();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].mainTab, 1);
  EXPECT_FALSE(seen[0].subTab);

  // Without this the main tab would still be 1 from the first request, and the next check could
  // pass without the second request setting it. Clearing does not move the counter, so `seen` does
  // not grow.
  resetRequests();
  NavRequests::openBrowseCategories();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].mainTab, 1);
  EXPECT_EQ(seen[1].subTab, QStringLiteral("categories"));  // already there when the counter moved

  // This also removes the main tab that the categories request set; a library request must leave
  // it empty.
  resetRequests();
  NavRequests::openLibrary(1);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_FALSE(seen[2].mainTab);
  EXPECT_EQ(seen[2].libraryTab, 1);

  // The same request twice is noticed twice.
  NavRequests::openLibraryCertificates();
  // The pending tab is already 4 here, so a listener on the value alone would see no change. The
  // counter moves regardless, which makes five requests and start + 5.
  NavRequests::openLibraryCertificates();
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[4].libraryTab, 4);
  EXPECT_EQ(NavRequests::signal.value(), start + 5);

  // Nothing here clears a pending value: that is the consumer's job.
  EXPECT_EQ(NavRequests::pendingLibraryTab, 4);
}

// Setting true over true is silent, while off and on again are two changes, hence 2. The last call
// also puts the shared switch back to its starting value for later tests.
TEST(ProfileApiTest, RankSwitchStartsOnAndTellsOnlyOnChange) {
  EXPECT_TRUE(ProfileApi::rankEnabled.value());
  QObject receiver;
  int told = 0;
  ProfileApi::rankEnabled.listen(&receiver, [&](const bool&) { ++told; });
  ProfileApi::rankEnabled.set(true);
  EXPECT_EQ(told, 0);
  ProfileApi::rankEnabled.set(false);
  ProfileApi::rankEnabled.set(true);
  EXPECT_EQ(told, 2);
}

// Sends the real client and API classes to a fake service over HTTP. Transport and session are
// global, so both are put back after each test.
class ShellReadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
    sessionToken.reset();
    sessionUser.reset();
  }
  void TearDown() override {
    NetClient::resetTransportForTests();
    sessionToken.reset();
    sessionUser.reset();
  }
  // Gives the newest body sent to the endpoint, or an empty array if nothing was sent, so a
  // missing request shows up as a failed comparison instead of a crash.
  QByteArray lastBody(const QString& endpoint) const {
    const auto list = fake.requestsTo(endpoint);
    return list.isEmpty() ? QByteArray() : list.last().body;
  }

  // Declared before the fake service, so it is set up first and torn down last.
  testsupport::Isolation iso;
  FakeService fake;
};

// The seven keys from token to offset go out even when empty. The taxonomy id, tag and audio keys
// follow them, and only when they hold something.
TEST_F(ShellReadsTest, BrowseBooksBodyKeepsItsKeyOrderAndAddsOptionalKeysOnlyWhenSet) {
  fake.on(QStringLiteral("get_browse_books.php"),
          FakeResponse::json(R"({"success":true,"stories":[{"id":7,"cover_url":"x"}],"has_more":false})"));
  struct Case {
    const char* mode;
    BrowseBooksQuery query;
    bool signedIn;
    QByteArray body;
  };
  const Case cases[] = {
      {"top_rated",
       {},
       false,
       R"({"token":null,"mode":"top_rated","genre":"","sub_genres":[],"category_id":0,"exclusive_only":false,"offset":0})"},
      {"new",
       {.audioOnly = true,
        .exclusiveOnly = true,
        .offset = 20,
        .tag = QStringLiteral("ভূত"),
        .taxCategoryId = 7},
       true,
       R"({"token":"tok","mode":"new","genre":"","sub_genres":[],"category_id":0,"exclusive_only":true,"offset":20,"tax_category_id":7,"tag":"ভূত","audio_only":true})"},
      // Zero and empty values leave their keys out.
      {"free",
       {.tag = QString(), .taxCategoryId = 0},
       false,
       R"({"token":null,"mode":"free","genre":"","sub_genres":[],"category_id":0,"exclusive_only":false,"offset":0})"},
  };
  // Token and user are set or cleared together, so a case never runs with half a session left by
  // the one before.
  for (const Case& c : cases) {
    if (c.signedIn) {
      sessionToken = QStringLiteral("tok");
      sessionUser = SessionUser(Json{{"id", 1}});
    } else {
      sessionToken.reset();
      sessionUser.reset();
    }
    const auto reply = testsupport::run(BrowseApi::getBrowseBooks(QString::fromUtf8(c.mode), c.query));
    ASSERT_TRUE(reply) << c.mode;
    EXPECT_TRUE(reply->success());
    // The indexed lookup also shows that the row came through the reply unchanged, with its id
    // still readable as 7.
    EXPECT_EQ(asInt(json::at(json::at((*reply)["stories"], qsizetype(0)), "id")), 7);
    EXPECT_EQ(lastBody(QStringLiteral("get_browse_books.php")), c.body) << c.mode;
  }
}

TEST_F(ShellReadsTest, AuthorsBodyAndFailureReplies) {
  // The answers are used up in order: the first call gets the author list, the second the empty
  // array, the third the error page.
  fake.on(
      QStringLiteral("get_authors.php"),
      QList<FakeResponse>{FakeResponse::json(R"({"success":true,"authors":[{"name":"ক"}],"has_more":true})"),
                          FakeResponse::json("[]"), FakeResponse::text("<html>oops</html>", 500)});
  sessionToken = QStringLiteral("tok");
  sessionUser = SessionUser(Json{{"id", 1}});
  // The offset is sent although it is 0, while pd_only appears because it was asked for; the calls
  // below leave it out.
  const auto first = testsupport::run(StoryExtraApi::getAuthors(8, {.pdOnly = true}));
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->success());
  EXPECT_EQ(lastBody(QStringLiteral("get_authors.php")),
            QByteArray(R"({"token":"tok","limit":8,"offset":0,"pd_only":true})"));

  sessionToken.reset();
  sessionUser.reset();
  // A list and an HTML page are both the failure reply with the offline message.
  for (int i = 0; i < 2; ++i) {
    // The token, limit and offset differ from those of the first call. That matters because this
    // endpoint keeps an offline copy per body: the same body again could be answered from the copy
    // of the first success.
    const auto bad = testsupport::run(StoryExtraApi::getAuthors(24, {.offset = 24}));
    ASSERT_TRUE(bad);
    EXPECT_FALSE(bad->success());
    EXPECT_TRUE(bad->message().startsWith(QStringLiteral("সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।"))) << i;
    EXPECT_EQ(lastBody(QStringLiteral("get_authors.php")),
              QByteArray(R"({"token":null,"limit":24,"offset":24})"));
  }
}

// The sample service answers the shell's reads from its rows.
TEST(SampleNavEndpointsTest, NamesAuthorsAndBrowsePages) {
  // The handler is called directly, without HTTP or the client, so these checks concern the sample
  // rows and nothing else.
  SampleService service;
  const Json names = service.handle(QStringLiteral("pd_author_names.php"), "{}").body;
  EXPECT_EQ(names["success"], true);
  ASSERT_TRUE(names["names"].is_array());
  EXPECT_GE(names["names"].size(), 1u);
  // Names and ids are parallel lists, so a difference in length would pair a name with the wrong
  // author.
  EXPECT_EQ(names["names"].size(), names["ids"].size());

  // The limit of 100 is meant to exceed the number of such authors. If the sample rows ever grew
  // past it, the comparison of counts below would fail.
  const Json pd =
      service.handle(QStringLiteral("get_authors.php"), R"({"token":null,"limit":100,"pd_only":true})").body;
  ASSERT_TRUE(pd["authors"].is_array());
  ASSERT_EQ(pd["authors"].size(), names["names"].size());
  for (const Json& a : pd["authors"]) EXPECT_TRUE(isTruthy(a["is_pd"]));
  // A page of two with more to come needs at least three authors among the rows.
  const Json firstTwo =
      service.handle(QStringLiteral("get_authors.php"), R"({"token":null,"limit":2,"offset":0})").body;
  EXPECT_EQ(firstTwo["authors"].size(), 2u);
  EXPECT_EQ(firstTwo["has_more"], true);

  const Json top =
      service
          .handle(QStringLiteral("get_browse_books.php"), R"({"token":null,"mode":"top_rated","offset":0})")
          .body;
  ASSERT_TRUE(top["stories"].is_array());
  ASSERT_GE(top["stories"].size(), 2u);
  // Compares neighbours, so equal ratings pass; the check above guarantees at least one pair to
  // compare.
  for (size_t i = 1; i < top["stories"].size(); ++i)
    EXPECT_GE(asDouble(top["stories"][i - 1]["avg_rating"]), asDouble(top["stories"][i]["avg_rating"]));
  const Json free =
      service.handle(QStringLiteral("get_browse_books.php"), R"({"token":null,"mode":"free","offset":0})")
          .body;
  for (const Json& s : free["stories"]) EXPECT_LE(asDouble(s["book_price"]), 0.0);
  // An offset beyond the last row must give an empty list with has_more false, which is how a
  // scrolling list learns to stop.
  const Json past =
      service.handle(QStringLiteral("get_browse_books.php"), R"({"token":null,"mode":"new","offset":500})")
          .body;
  EXPECT_TRUE(past["stories"].empty());
  EXPECT_EQ(past["has_more"], false);
}

}  // namespace
