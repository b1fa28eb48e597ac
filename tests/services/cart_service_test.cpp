// The cart store: its per-user key, what it makes of stored values, its rules for adding, and how
// a price refresh and a purchase sync meet the reader's own changes and a change of user.
#include <gtest/gtest.h>

#include "core/prefs.h"
#include "core/secret_store.h"
#include "services/api_service.h"
#include "services/audio_player_service.h"
#include "services/audiobook_records.h"
#include "net_test_support.h"
#include "services/cart_service.h"
#include "services/crm_tracker.h"

namespace {

using nettest::run;

// Writes the session globals directly, so no login request runs and the cart service is not told.
// Its next call has to notice the new user by itself. The id is Json because some tests pass 812
// and others "812".
void signInAs(const Json& id, const QString& token = QStringLiteral("tok")) {
  sessionToken = token;
  sessionUser = SessionUser(Json{{"id", id}, {"name", "পাঠক"}, {"role", "reader"}});
}

// Clears only the session. Carts already stored under a user's key stay where they are, which the
// sign-out checks rely on.
void signOut() {
  sessionToken.reset();
  sessionUser.reset();
}

// The price goes in as text: paid(12, 80) holds "80", not 80. Stories with a numeric price are
// written out by hand in the tests that need them.
Json paid(qint64 id, qint64 price, const char* title = "বই") {
  return Json{{"id", id},
              {"story_title", title},
              {"author_name", "লেখক"},
              {"cover_url", "https://x.test/c.png"},
              {"pricing_type", "পেইড"},
              {"book_price", std::to_string(price)}};
}

// Reads the list in memory, in cart order. Compare with storedIds, which shows what was saved; a
// test that checks both proves that a change reached the preferences too.
QList<qint64> itemIds() {
  QList<qint64> out;
  for (const Json& i : CartService::items.value()) out << asInt(json::at(i, "id"));
  return out;
}

// Goes round the service and reads the preferences under the key prefix plus the user's part. A
// missing key and unreadable text both give an empty list, so an empty result does not prove that
// the key exists.
QList<qint64> storedIds(const QString& user) {
  QList<qint64> out;
  const auto text = Prefs::main().getString(CartService::kKeyPrefix + user);
  if (!text) return out;
  const Json list = json::parse(text->toUtf8()).value_or(Json());
  for (const Json& i : asList(list)) out << asInt(json::at(i, "id"));
  return out;
}

// "cart_remove" events as (story id, value, meta).
QList<std::tuple<qint64, qint64, QString>> removals() {
  // Keeps the order of the queue, so an expected list also fixes the order of the removals. Other
  // kinds of event are skipped. Tests call settle() first to give the events time to arrive.
  QList<std::tuple<qint64, qint64, QString>> out;
  for (const auto& e : CrmTracker::_queue)
    if (asText(json::at(*e, "e")) == QLatin1String("cart_remove"))
      out << std::make_tuple(asInt(json::at(*e, "sid")), asInt(json::at(*e, "v")),
                             asText(json::at(*e, "meta")));
  return out;
}

// Gives a task without a result a value to return, because nettest::run hands back the task's
// value. The task is taken by value so that it lives in this coroutine's frame while it is
// awaited.
QCoro::Task<bool> finishedCartService(QCoro::Task<> t) {
  co_await std::move(t);
  co_return true;
}

// The cart and the tracker keep their state in static members, which outlive a single test. Both
// are therefore reset before and after each one, or a cart or a queued event would leak into the
// next test.
struct CartTest : ::testing::Test {
  nettest::Net net;
  void SetUp() override {
    CartService::resetForTests();
    CrmTracker::_resetForTests();
  }
  void TearDown() override {
    CartService::resetForTests();
    CrmTracker::_resetForTests();
  }
  // Saves the text exactly as given, without the service's own checks. This is how malformed carts
  // and carts of users who are not signed in get into the store.
  void storeRaw(const QString& user, const QString& text) {
    Prefs::main().setString(CartService::kKeyPrefix + user, text);
  }
  // The condition is never true, so the pump ends only at its limits. That gives queued work, such
  // as tracker events, time to finish when there is no single state to wait for.
  void settle() {
    testsupport::pumpUntil([] { return false; }, 50, 200);
  }
  // The argument is a whole JSON object with its braces, set as the value of "story": a text of
  // {"book_price":"50"} gives {"success":true,"story":{"book_price":"50"}}.
  FakeResponse story(const char* fields) {
    return FakeResponse::json(QByteArray(R"({"success":true,"story":)") + fields + "}");
  }
};

TEST_F(CartTest, TheUserKey) {
  // Positive whole ids are used as they are, whether number or text. Other ids become "x" and the
  // hex of their bytes: -3 is the bytes 2d 33, so "x2d33". The text "guest" is encoded as well, so
  // a member with that id cannot share the guests' cart, and the slashes of "8/../1" never reach
  // the key.
  const std::pair<std::optional<Json>, QString> cases[] = {
      {std::nullopt, "guest"}, {Json(nullptr), "guest"},       {Json(812), "812"},
      {Json("812"), "812"},    {Json("guest"), "x6775657374"}, {Json("8/../1"), "x382f2e2e2f31"},
      {Json(-3), "x2d33"},     {Json(12.5), "x31322e35"},
  };
  for (const auto& [id, key] : cases) {
    // Two different sessions must give "guest": one with no user at all, and one whose user has a
    // null id.
    if (id)
      sessionUser = SessionUser(id->is_null() ? Json{{"id", nullptr}} : Json{{"id", *id}});
    else
      sessionUser.reset();
    EXPECT_EQ(CartService::_userId(), key) << (id ? id->dump() : "none");
    EXPECT_EQ(CartService::_key(), "vellumo_cart_" + key);
  }
}

TEST_F(CartTest, MalformedStoredValuesGiveAnEmptyCartThatTheNextSaveReplaces) {
  const std::pair<const char*, QList<qint64>> cases[] = {
      {R"({"id":1})", {}},
      {"not json", {}},
      {"", {}},
      {R"([3,{"id":7,"book_price":"80"},"x",null])", {7}},
  };
  for (const auto& [text, ids] : cases) {
    // Without the reset the cart loaded for the previous row would still be in memory, and load()
    // would not have to read the new text.
    CartService::resetForTests();
    storeRaw(QStringLiteral("guest"), QString::fromUtf8(text));
    CartService::load();
    EXPECT_EQ(itemIds(), ids) << text;
  }
  // The last row leaves book 7 in memory and the junk around it in the store. Adding 9 saves the
  // whole list again, so the stored text then holds just 7 and 9.
  EXPECT_TRUE(CartService::add(paid(9, 40)));
  EXPECT_EQ(storedIds(QStringLiteral("guest")), (QList<qint64>{7, 9}));
}

TEST_F(CartTest, AddTakesOnlyPaidBooksWithWholePricesAndIds) {
  EXPECT_TRUE(CartService::add(paid(12, 80)));
  // Each refused story breaks one rule. As text, a price must be a plain whole number: "80" passes
  // but "80.0" does not. The first two rows also show that a refused repeat leaves the first price
  // alone, since the total below still counts 80 for book 12.
  const struct {
    Json story;
    const char* why;
  } refused[] = {
      {paid(12, 90), "already there"},
      {Json{{"id", "12"}, {"pricing_type", "পেইড"}, {"book_price", 90}}, "the same id as text"},
      {paid(0, 90), "id 0"},
      {Json{{"id", "abc"}, {"pricing_type", "পেইড"}, {"book_price", 90}}, "id of letters"},
      {Json{{"id", 13}, {"pricing_type", "পেইড"}, {"book_price", 80.5}}, "a price with a fraction"},
      {Json{{"id", 13}, {"pricing_type", "পেইড"}, {"book_price", "80.0"}}, "a decimal text"},
      {Json{{"id", 13}, {"pricing_type", "পেইড"}}, "no price"},
      {Json{{"id", 13}, {"pricing_type", "ফ্রি"}, {"book_price", 80}}, "free"},
      {Json{{"id", 13}, {"book_price", 80}}, "no pricing type"},
  };
  for (const auto& r : refused) EXPECT_FALSE(CartService::add(r.story)) << r.why;
  // A text id and a numeric price are both accepted. The id is then found as the number 14, and
  // the total is 80 + 20 = 100.
  EXPECT_TRUE(CartService::add(Json{{"id", "14"}, {"pricing_type", "পেইড"}, {"book_price", 20}}));
  EXPECT_TRUE(CartService::contains("12"));
  EXPECT_TRUE(CartService::contains(14));
  EXPECT_EQ(CartService::ids(), (QList<qint64>{12, 14}));
  EXPECT_EQ(CartService::total(), 100);
  const Json& first = CartService::items.value().first();
  // Collects the keys in the order the item holds them, so the check fixes the order as well as
  // the names. The story's own cover_thumb_url is missing; the item has one all the same, filled
  // from cover_url.
  QStringList keys;
  for (auto it = first.begin(); it != first.end(); ++it) keys << QString::fromStdString(it.key());
  EXPECT_EQ(keys.join(u','),
            QStringLiteral(
                "id,story_title,author_name,cover_url,cover_thumb_url,book_price,pricing_type,added_at"));
  EXPECT_EQ(asText(json::at(first, "cover_thumb_url")), QStringLiteral("https://x.test/c.png"));

  // Remove saves even when nothing matched, and tells once per removed item.
  CartService::remove(99);
  // The text "12" matches the item stored with the number 12. Its event carries the item's price,
  // 80, and the reason given here. Removing 99 matched nothing, so it leaves no event in the list
  // below.
  CartService::remove("12", QStringLiteral("purchased"));
  settle();
  EXPECT_EQ(storedIds(QStringLiteral("guest")), (QList<qint64>{14}));
  EXPECT_EQ(removals(), (QList<std::tuple<qint64, qint64, QString>>{{12, 80, "purchased"}}));
}

TEST_F(CartTest, AGuestsCartMovesIntoTheMembersOnSignIn) {
  // Member 812 has B stored; a guest puts A in the cart, signs in and buys A.
  storeRaw(QStringLiteral("812"), R"([{"id":2,"story_title":"B","book_price":60}])");
  CartService::add(paid(1, 80, "A"));
  EXPECT_EQ(storedIds(QStringLiteral("guest")), (QList<qint64>{1}));
  // No load() follows, on purpose: remove() must itself see that the user changed, join the
  // guest's book 1 to the member's stored book 2, and only then take out 1. Working on the guest's
  // list alone would save an empty cart over book 2.
  signInAs(812);
  CartService::remove(1, QStringLiteral("purchased"));
  EXPECT_EQ(storedIds(QStringLiteral("812")), (QList<qint64>{2}));
  EXPECT_TRUE(storedIds(QStringLiteral("guest")).isEmpty());
  EXPECT_EQ(itemIds(), (QList<qint64>{2}));

  // Union by id, the member's first; the checkout's list and total are the merged ones.
  CartService::resetForTests();
  // Book 2 is now both in the member's stored cart and in the guest's, with different titles. The
  // merge keeps the member's copy, so the title stays "B" and the total is 60 + 40 = 100, not 160.
  signOut();
  CartService::add(paid(2, 60, "B again"));
  CartService::add(paid(3, 40, "C"));
  // The id is text here and was a number above. Both lead to the same key, so the member finds the
  // cart saved earlier.
  signInAs("812");
  CartService::load();
  EXPECT_EQ(itemIds(), (QList<qint64>{2, 3}));
  EXPECT_EQ(asText(json::at(CartService::items.value().first(), "story_title")), QStringLiteral("B"));
  EXPECT_EQ(CartService::total(), 100);
  EXPECT_EQ(storedIds(QStringLiteral("812")), (QList<qint64>{2, 3}));

  // Signing out shows the (now empty) guests' cart; the member's stays stored.
  signOut();
  CartService::load();
  EXPECT_TRUE(itemIds().isEmpty());
  EXPECT_EQ(storedIds(QStringLiteral("812")), (QList<qint64>{2, 3}));
}

TEST_F(CartTest, ACartSurvivesAPreferencesReload) {
  signInAs(5);
  CartService::add(paid(31, 45));
  CartService::add(paid(32, 150));
  // The preferences are reloaded and the service is reset before load(), so the books and their
  // order have to come from what add() saved. The total is 45 + 150 = 195.
  Prefs::main().reload();
  CartService::resetForTests();
  CartService::load();
  EXPECT_EQ(itemIds(), (QList<qint64>{31, 32}));
  EXPECT_EQ(CartService::total(), 195);
}

TEST_F(CartTest, RefreshOfThreeBooks) {
  signInAs(1);
  CartService::add(paid(1, 50, "প্রথম"));
  CartService::add(paid(2, 80, "দ্বিতীয়"));
  CartService::add(paid(3, 70, "তৃতীয়"));
  CartService::add(paid(4, 30, "চতুর্থ"));
  CartService::add(paid(5, 30, "পঞ্চম"));
  // The replies are used in the order the requests arrive, so this script fits only if the books
  // are asked about one after another in cart order. Book 1 is owned, 2 has a new price and title,
  // 3 fails on all four tries, 4 has become free, and 5 has only a new title.
  QList<FakeResponse> replies = {
      story(R"({"has_purchased":"1","pricing_type":"পেইড","book_price":"50"})"),
      story(R"j({"pricing_type":"পেইড","book_price":"100","story_title":"দ্বিতীয় (নতুন)"})j"),
  };
  for (int i = 0; i < 4; ++i)
    replies << FakeResponse::text("<html></html>", 500);  // a read is tried four times
  replies << story(R"({"pricing_type":"ফ্রি","book_price":"0"})")
          << story(R"j({"pricing_type":"পেইড","book_price":30,"story_title":"পঞ্চম (নতুন নাম)"})j");
  net.fs.on(QStringLiteral("get_story_details.php"), replies);
  // Three changes count: the removals of 1 and 4 and the new price of 2. The new title of 5 is
  // saved but not counted, and the failed read of 3 changes nothing.
  EXPECT_EQ(run(CartService::refreshPrices()), 3);
  EXPECT_EQ(itemIds(), (QList<qint64>{2, 3, 5}));
  const QList<Json> items = CartService::items.value();
  // The reply had the price as the text "100", and the item now holds the number. The comparison
  // is with a Json number, so a price kept as text would fail here.
  EXPECT_EQ(json::at(items[0], "book_price"), Json(100));
  EXPECT_EQ(asText(json::at(items[0], "story_title")), QStringLiteral("দ্বিতীয় (নতুন)"));
  EXPECT_EQ(json::at(items[1], "book_price"), Json(70));  // unreadable: unchanged
  EXPECT_EQ(asText(json::at(items[2], "story_title")), QStringLiteral("পঞ্চম (নতুন নাম)"));  // not counted
  EXPECT_EQ(storedIds(QStringLiteral("1")), (QList<qint64>{2, 3, 5}));
  settle();
  EXPECT_EQ(removals(),
            (QList<std::tuple<qint64, qint64, QString>>{{1, 50, "owned"}, {4, 30, "owned_unavailable"}}));
  EXPECT_EQ(
      asText(json::at(*json::parse(net.fs.requestsTo(QStringLiteral("get_story_details.php")).first().body),
                      "public_view")),
      QStringLiteral("true"));
}

TEST_F(CartTest, ChangesMadeDuringARefreshSurviveIt) {
  signInAs(1);
  CartService::add(paid(1, 50));
  CartService::add(paid(2, 80));
  FakeResponse slow = story(R"({"pricing_type":"পেইড","book_price":"90"})");
  // The delay keeps the replies away while the test removes and adds books below; nothing pumps
  // the event loop in between.
  slow.delayMs = 80;
  net.fs.on(QStringLiteral("get_story_details.php"), slow);
  auto box = std::make_shared<testsupport::Box<int>>();
  testsupport::storeInto(CartService::refreshPrices(), box);
  // A second caller joins the same run.
  auto second = std::make_shared<testsupport::Box<int>>();
  testsupport::storeInto(CartService::refreshPrices(), second);
  CartService::remove(1);
  CartService::add(paid(3, 20));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return box->done && second->done; }));
  // Two requests, for books 1 and 2. The second caller starts none of its own, and book 3, added
  // after the run began, is not asked about.
  EXPECT_EQ(net.fs.count(QStringLiteral("get_story_details.php")), 2);
  EXPECT_EQ(itemIds(), (QList<qint64>{2, 3}));
  // Book 2 took the new price and book 3 kept its own: 90 + 20.
  EXPECT_EQ(CartService::total(), 110);
  EXPECT_EQ(*box->value, 1);  // only the item still there counts
  EXPECT_EQ(*second->value, 1);
}

TEST_F(CartTest, NothingAppliesWhenTheCartChangedHandsMeanwhile) {
  signInAs(1);
  CartService::add(paid(1, 50));
  FakeResponse slow = story(R"({"has_purchased":true,"pricing_type":"পেইড","book_price":"50"})");
  slow.delayMs = 80;
  net.fs.on(QStringLiteral("get_story_details.php"), slow);
  auto box = std::make_shared<testsupport::Box<int>>();
  testsupport::storeInto(CartService::refreshPrices(), box);
  // The second member gets a book with the same id as the one being checked. The late reply says
  // the first member owns book 1, so matching by id alone would take it out of the wrong cart.
  signInAs(2, QStringLiteral("tok2"));
  CartService::load();
  CartService::add(paid(1, 50));
  ASSERT_TRUE(testsupport::pumpUntil([&] { return box->done; }));
  EXPECT_EQ(*box->value, 0);
  EXPECT_EQ(itemIds(), (QList<qint64>{1}));
  // The first member's stored cart is left alone too. The late answer is dropped, not applied in
  // the background.
  EXPECT_EQ(storedIds(QStringLiteral("1")), (QList<qint64>{1}));
}

TEST_F(CartTest, SyncDropsOwnedBooksAndIgnoresFailures) {
  signInAs(1);
  CartService::add(paid(1, 50));
  CartService::add(paid(2, 80));
  CartService::add(paid(3, 30));
  // The first reply is a refusal and the second has an object where the list should be; neither
  // may change the cart. The third mixes a text id, a numeric id and a bare 7, which is not a book
  // and is skipped.
  net.fs.on(QStringLiteral("get_my_purchased_books.php"),
            QList<FakeResponse>{FakeResponse::json(R"({"success":false,"message":"লগইন করুন।"})"),
                                FakeResponse::json(R"({"success":true,"books":{"id":1}})"),
                                FakeResponse::json(R"({"success":true,"books":[{"id":"1"},{"id":3},7]})")});
  EXPECT_TRUE(run(finishedCartService(CartService::syncWithPurchases())));
  EXPECT_TRUE(run(finishedCartService(CartService::syncWithPurchases())));
  EXPECT_EQ(itemIds(), (QList<qint64>{1, 2, 3}));
  EXPECT_TRUE(run(finishedCartService(CartService::syncWithPurchases())));
  EXPECT_EQ(itemIds(), (QList<qint64>{2}));
  EXPECT_EQ(storedIds(QStringLiteral("1")), (QList<qint64>{2}));
  settle();
  EXPECT_EQ(removals(), (QList<std::tuple<qint64, qint64, QString>>{{1, 50, "owned"}, {3, 30, "owned"}}));
  // An empty cart asks nothing.
  CartService::remove(2);
  // The earlier calls already made requests, so the check compares with the count taken here. With
  // an empty cart neither the sync nor the price refresh sends anything.
  const int before = net.fs.count(QStringLiteral("get_my_purchased_books.php"));
  EXPECT_TRUE(run(finishedCartService(CartService::syncWithPurchases())));
  EXPECT_EQ(run(CartService::refreshPrices()), 0);
  EXPECT_EQ(net.fs.count(QStringLiteral("get_my_purchased_books.php")), before);
  EXPECT_EQ(net.fs.count(QStringLiteral("get_story_details.php")), 0);
}

}  // namespace

// What the run starts with and every change of user bring their own stores along: the cart (the
// home bag's count) and the recently heard list, a guest's apart from every member's.
TEST_F(CartTest, TheStoredCartAndRecentListFollowTheUserFromStartToSignOutAndIn) {
  // The test keeps its own pointer to the backend so that it can plant a token there. The token is
  // in the secret store and the user in the preferences, which is what the automatic sign-in
  // starts from.
  auto backend = std::make_shared<MemorySecretBackend>();
  SecretStore::setBackend(backend);
  storeRaw(QStringLiteral("812"), R"([{"id":2,"story_title":"B","book_price":60}])");
  storeRaw(QStringLiteral("99"), R"([{"id":5,"story_title":"E","book_price":30}])");
  Prefs::main().setString(QStringLiteral("ab_recent_812"), QStringLiteral(R"([{"s":4,"t":"বই"}])"));
  Prefs::main().setString(QStringLiteral("ab_recent_99"), QStringLiteral(R"([{"s":9,"t":"গান"}])"));
  backend->values[kAuthTokenKey] = QStringLiteral("tok");
  Prefs::main().setString(kAuthUserKey, QStringLiteral(R"({"id":812,"name":"পাঠক"})"));
  const auto recentIds = []() {
    QList<qint64> out;
    for (const AbRecent& r : AudioPlayerService::I().recents.value()) out << r.s;
    return out;
  };
  // The player service is a single shared object and may hold a list from an earlier test. Once
  // emptied, the expected 4 can come only from the stored list of member 812.
  AudioPlayerService::I().recents.set({});
  ASSERT_TRUE(recentIds().isEmpty());

  // The steps share one state and must run in this order: signing in as 99 starts from the
  // sign-out before it. Each row gives the book ids and recent ids expected once act() has run.
  struct Step {
    const char* what;
    std::function<void()> act;
    QList<qint64> cart, recent;
  } steps[] = {
      {"start with a stored member",
       [] { ASSERT_TRUE(run(ApiService::tryAutoLogin()).value_or(false)); },
       {2},
       {4}},
      {"sign out", [] { run(ApiService::clearSession()); }, {}, {}},
      {"sign in as another member",
       [this] {
         net.fs.on("login.php",
                   FakeResponse::json(R"({"success":true,"token":"t2","user":{"id":99,"name":"ক"}})"));
         ASSERT_TRUE(run(ApiService::login(QStringLiteral("a@b.test"), QStringLiteral("pw")))
                         .value_or(ApiReply())
                         .success());
       },
       {5},
       {9}},
      {"a restart as a guest",
       [] {
         // A restart is imitated by ending the session and emptying what is in memory, then
         // running the automatic sign-in with no session to restore. Both lists must then be the
         // guest's, which are empty.
         run(ApiService::clearSession());
         CartService::resetForTests();
         AudioPlayerService::I().recents.set({});
         run(ApiService::tryAutoLogin());
       },
       {},
       {}},
  };
  // An ASSERT inside act() leaves only that function, so the checks below run even if a sign-in
  // failed. The trace shows which step a failure belongs to.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    EXPECT_EQ(itemIds(), s.cart);
    EXPECT_EQ(CartService::count(), s.cart.size());
    EXPECT_EQ(recentIds(), s.recent);
  }
}
