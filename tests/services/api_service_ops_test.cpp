// The endpoint operations of the general service: the exact request bodies, the reply handed back
// as sent or as the failure reply, the two operations that change the signed-in user, and the
// multipart profile picture upload; then the same operations against the sample service.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/prefs.h"
#include "endpoints.h"
#include "net_test_support.h"
#include "sample_fixture.h"
#include "sample_service.h"
#include "services/api_service.h"
#include "services/crm_tracker.h"
#include "services/device_id.h"

using nettest::Net;

namespace {

// The keys no operation here touches, such as badge, let the tests compare the whole dumped user
// and notice a lost, added or moved key.
const QByteArray kOpsUser =
    R"({"id":5,"name":"রহিমা খাতুন","role":"writer","profile_picture_url":"","badge":3})";
const QString kOfflineApiServiceOps = QStringLiteral("সংযোগ করা যাচ্ছে না। ইন্টারনেট চেক করুন।");

// Sets the two session globals directly, so no login request shows up among the recorded ones and
// nothing is stored in the preferences. A second call replaces both the token and the user.
void signInApiServiceOps(const QString& token = QStringLiteral("tok-9")) {
  sessionToken = token;
  sessionUser = SessionUser(*json::parse(kOpsUser));
}

// Takes a callable and not a task, because a QCoro task begins at creation: the request must not
// start before the test has set up its service. A task that does not finish gives an object with
// the single key "unfinished", which shows up when the dumped reply is compared.
ApiReply call(const std::function<QCoro::Task<ApiReply>()>& op) {
  return nettest::run(op()).value_or(ApiReply(Json{{"unfinished", true}}));
}

// Drives a task without moving virtual time, except while `advance` says so: the upload is not
// counted among the network client's sends, so the usual drivers would let its idle timer run.
template <typename T>
std::optional<T> drive(QCoro::Task<T> task, const std::function<bool()>& advance = {}) {
  auto box = std::make_shared<testsupport::Box<T>>();
  testsupport::storeInto<T>(std::move(task), box);
  QElapsedTimer t;
  t.start();
  // The limit is measured in real time. Virtual time stands still here, so a limit taken from
  // Clock would never be reached if the task hung.
  while (!box->done && t.elapsed() < testsupport::realBudget(10'000)) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Virtual time moves in steps of 100 ms, and not once the task is done, so a finished task
    // leaves the clock where it was. Without an `advance` callable it does not move at all.
    if (!box->done && advance && advance()) Clock::advance(100);
  }
  // Empty if the real time ran out first, so callers assert that there is a value before they use
  // it.
  return box->value;
}

// Processes events, without moving virtual time, until `done` holds (or a few real seconds pass).
bool waitForApiServiceOps(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < testsupport::realBudget(5'000))
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  // Asks once more after the loop, so a condition that came true in the last round of events still
  // counts as met.
  return done();
}

using nettest::multipartParts;
using nettest::Part;

// The file object closes when the function returns, which writes out its buffer; the bytes are on
// disk before the caller hands the path to an upload.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
  return path;
}

}  // namespace

// One row per operation: the endpoint it must call, the call itself and the exact body. An
// operation with optional arguments has a row for the absent value too, since null, empty text and
// a missing key are different things to send.
TEST(ApiServiceOps, RequestBodiesOfEveryOperation) {
  using SF = ApiService::StoryFields;
  // Sets each text field and the serial flag but leaves isSeries alone, so the body has to show
  // "is_series":false from the default.
  SF full;
  full.referral = QStringLiteral("বন্ধু");
  full.authorName = QStringLiteral("সুমন");
  full.authorBio = QStringLiteral("শিক্ষক");
  full.storyTitle = QStringLiteral("শেষ ট্রেন");
  full.summary = QStringLiteral("রাতের গল্প");
  full.genre = QStringLiteral("রহস্য");
  full.subGenre = QStringLiteral("থ্রিলার");
  full.storyType = QStringLiteral("উপন্যাস");
  full.isSerial = true;
  // Some texts are left unset on purpose. Writing an episode sends them as empty text, while
  // editSubmission with empty fields sends null; the rows below hold both forms.
  SF titleOnly;
  titleOnly.storyTitle = QStringLiteral("শেষ ট্রেন");
  titleOnly.genre = QStringLiteral("রহস্য");
  titleOnly.isSeries = true;
  SF noTitle;  // story texts without a title: the episode goes alone
  noTitle.genre = QStringLiteral("রহস্য");

  struct Case {
    QString endpoint;
    std::function<QCoro::Task<ApiReply>()> op;
    QByteArray body;
  };
  using A = ApiService;
  // Building this list sends nothing, since each operation waits inside its lambda. It can
  // therefore stand before the fake network and the session exist.
  const QList<Case> cases = {
      {"get_approved_stories.php", [] { return A::getApprovedStories(); }, R"({"token":"tok-9"})"},
      {"get_top_stories.php", [] { return A::getTopStories(); }, R"({"token":"tok-9"})"},
      {"get_new_stories_this_week.php", [] { return A::getNewStoriesThisWeek(); }, R"({"token":"tok-9"})"},
      {"get_continue_reading.php", [] { return A::getContinueReading(); }, R"({"token":"tok-9"})"},
      {"get_daily_quote.php", [] { return A::getDailyQuote(); }, R"({"token":"tok-9"})"},
      {"search_stories.php", [] { return A::searchStories(QStringLiteral("নদী")); },
       R"({"token":"tok-9","keyword":"নদী"})"},
      {"search_stories.php", [] { return A::searchStories(std::nullopt); },
       R"({"token":"tok-9","keyword":null})"},
      {"get_story_details.php", [] { return A::getStoryDetails(101); },
       R"({"token":"tok-9","story_id":101})"},
      {"get_comments.php", [] { return A::getComments(101); }, R"({"token":"tok-9","story_id":101})"},
      {"get_writer_profile.php", [] { return A::getWriterProfile(2); },
       R"({"token":"tok-9","writer_user_id":2})"},
      {"toggle_follow.php", [] { return A::toggleFollow(2); }, R"({"token":"tok-9","writer_user_id":2})"},
      {"toggle_save_story.php", [] { return A::toggleSaveStory(7); }, R"({"token":"tok-9","story_id":7})"},
      {"toggle_wishlist_story.php", [] { return A::toggleWishlistStory(7); },
       R"({"token":"tok-9","story_id":7})"},
      {"get_my_lists.php", [] { return A::getMyLists(); }, R"({"token":"tok-9"})"},
      {"get_my_purchased_books.php", [] { return A::getMyPurchasedBooks(); }, R"({"token":"tok-9"})"},
      {"submit_book_purchase.php",
       [] { return A::submitBookPurchase(102, QStringLiteral("bkash"), "9BK7TX"); },
       R"({"token":"tok-9","story_id":102,"payment_method":"bkash","txid":"9BK7TX"})"},
      {"register_episode_view.php",
       []() -> QCoro::Task<ApiReply> {
         // This operation hands back no reply, so the row returns an empty one to fit the common
         // type. The loop below skips the reply comparison for this endpoint.
         co_await A::registerEpisodeView(1001);
         co_return ApiReply();
       },
       R"({"token":"tok-9","episode_id":1001})"},
      {"get_reading_stats.php", [] { return A::getReadingStats(QDate(2025, 3, 17)); },
       R"({"token":"tok-9","month":"2025-03"})"},
      {"get_reading_stats.php", [] { return A::getReadingStats(QDate(987, 11, 1)); },
       R"({"token":"tok-9","month":"0987-11"})"},
      {"get_reading_stats.php", [] { return A::getReadingStats(std::nullopt); },
       R"({"token":"tok-9","month":null})"},
      {"get_my_quotes.php", [] { return A::getMyQuotes(); }, R"({"token":"tok-9"})"},
      {"submit_daily_quote.php",
       [] { return A::submitDailyQuote(101, QStringLiteral("সাহস লাগে"), QString()); },
       R"({"token":"tok-9","story_id":101,"quote_text":"সাহস লাগে","display_name":""})"},
      {"edit_daily_quote.php",
       [] { return A::editDailyQuote(302, QStringLiteral("সাহস লাগে"), QStringLiteral("তানজিলা")); },
       R"({"token":"tok-9","quote_id":302,"quote_text":"সাহস লাগে","display_name":"তানজিলা"})"},
      {"get_my_stories.php", [] { return A::getMyStories(); }, R"({"token":"tok-9"})"},
      {"get_writer_stats.php", [] { return A::getWriterStats(); }, R"({"token":"tok-9"})"},
      {"get_writer_sales.php", [] { return A::getWriterSales(); }, R"({"token":"tok-9"})"},
      {"edit_submission.php", [full] { return A::editSubmission(101, full, QStringLiteral("প্রথম পর্ব")); },
       R"({"token":"tok-9","story_id":101,"referral":"বন্ধু","author_name":"সুমন","author_bio":"শিক্ষক",)"
       R"("story_title":"শেষ ট্রেন","summary":"রাতের গল্প","genre":"রহস্য","sub_genre":"থ্রিলার",)"
       R"("story_type":"উপন্যাস","is_serial":true,"is_series":false,"first_episode_content":"প্রথম পর্ব"})"},
      {"edit_submission.php", [] { return A::editSubmission(101, SF{}, std::nullopt); },
       R"({"token":"tok-9","story_id":101,"referral":null,"author_name":null,"author_bio":null,)"
       R"("story_title":null,"summary":null,"genre":null,"sub_genre":null,"story_type":null,)"
       R"("is_serial":false,"is_series":false,"first_episode_content":null})"},
      {"writer_edit_episode.php",
       [] { return A::writerEditEpisode(1001, QStringLiteral("ভোর"), QStringLiteral("লেখা")); },
       R"({"token":"tok-9","episode_id":1001,"episode_subtitle":"ভোর","content":"লেখা"})"},
      {"writer_edit_episode.php",
       [noTitle] {
         // The fields carry a genre but no title, and the wanted body has no story keys at all:
         // the title decides whether the story texts go along, not whether some field is set.
         return A::writerEditEpisode(1001, QStringLiteral("ভোর"), QStringLiteral("লেখা"), noTitle);
       },
       R"({"token":"tok-9","episode_id":1001,"episode_subtitle":"ভোর","content":"লেখা"})"},
      {"writer_edit_episode.php",
       [titleOnly] { return A::writerEditEpisode(1001, std::nullopt, QStringLiteral("লেখা"), titleOnly); },
       R"({"token":"tok-9","episode_id":1001,"episode_subtitle":null,"content":"লেখা","referral":"",)"
       R"("author_name":"","author_bio":"","story_title":"শেষ ট্রেন","summary":"","genre":"রহস্য",)"
       R"("sub_genre":"","story_type":"","is_serial":false,"is_series":true})"},
      {"edit_episode_content.php",
       [] { return A::editEpisodeContent(1001, QStringLiteral("ভোর"), QStringLiteral("লেখা")); },
       R"({"token":"tok-9","episode_id":1001,"episode_subtitle":"ভোর","content":"লেখা"})"},
      {"review_action.php", [] { return A::reviewAction(QStringLiteral("delete"), std::nullopt, 101); },
       R"({"token":"tok-9","episode_id":null,"story_id":101,"action":"delete","comment":""})"},
      {"review_action.php",
       [] {
         // Episode and story ids exclude each other in these rows: the one not given is sent as
         // null, not dropped. The delete row does the reverse, naming a story, and sends an empty
         // comment.
         return A::reviewAction(QStringLiteral("request_revision"), 1001, std::nullopt,
                                QStringLiteral("ঠিক করুন"));
       },
       R"({"token":"tok-9","episode_id":1001,"story_id":null,"action":"request_revision","comment":"ঠিক করুন"})"},
      {"review_purchase.php", [] { return A::reviewPurchase(701, QStringLiteral("verify")); },
       R"({"token":"tok-9","purchase_id":701,"action":"verify"})"},
      {"get_all_purchases.php", [] { return A::getAllPurchases(QStringLiteral("pd")); },
       R"({"token":"tok-9","section":"pd"})"},
      {"get_users.php", [] { return A::getUsers(); }, R"({"token":"tok-9"})"},
      {"update_user_role.php", [] { return A::updateUserRole(2, QStringLiteral("editor")); },
       R"({"token":"tok-9","user_id":2,"new_role":"editor"})"},
      {"toggle_verified.php", [] { return A::toggleVerified(2, true); },
       R"({"token":"tok-9","user_id":2,"is_verified":true})"},
      {"toggle_verified.php", [] { return A::toggleVerified(2, false); },
       R"({"token":"tok-9","user_id":2,"is_verified":false})"},
      {"update_profile_name.php", [] { return A::updateProfileName(QStringLiteral("নতুন নাম")); },
       R"({"token":"tok-9","name":"নতুন নাম"})"},
  };
  Net net;
  signInApiServiceOps();
  // The nested "extra" object is known to no operation. Finding it in the dumped reply shows that
  // replies are passed on whole and not rebuilt from known keys.
  const QByteArray reply = R"({"success":true,"message":"ঠিক আছে","extra":{"n":[1,2]}})";
  net.fs.fallback([reply](const FakeRequest&) { return FakeResponse::json(reply); });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.endpoint.toStdString() + " " + c.body.toStdString());
    // Starts each row with no recorded requests, so the count of one below belongs to this row
    // alone. The fallback is then set again for the next call.
    net.fs.reset();
    net.fs.fallback([reply](const FakeRequest&) { return FakeResponse::json(reply); });
    const ApiReply r = call(c.op);
    // Fatal, because taking the first element of an empty list is undefined. It also catches an
    // operation that sends twice.
    ASSERT_EQ(net.fs.requests().size(), 1);
    const FakeRequest& req = net.fs.requests().first();
    EXPECT_EQ(req.endpoint, c.endpoint);
    EXPECT_EQ(req.path, QStringLiteral("/api/") + c.endpoint);
    EXPECT_EQ(req.body, c.body);  // byte for byte: key order, numbers, booleans and nulls
    EXPECT_EQ(req.header("content-type"), "application/json; charset=utf-8");
    if (c.endpoint != QLatin1String("register_episode_view.php")) {
      // Comparing dumped text checks the key order of the reply as well as its values.
      EXPECT_EQ(json::dump(r.data), reply);
    }
  }

  // A guest sends a null token, and the reply comes back as the service sent it.
  sessionToken.reset();
  // Both globals are cleared: a guest has neither token nor user.
  sessionUser.reset();
  net.fs.reset();
  net.fs.on("get_approved_stories.php", FakeResponse::json(R"({"success":true,"stories":[{"id":1}]})"));
  const ApiReply guest = call([] { return ApiService::getApprovedStories(); });
  EXPECT_EQ(net.fs.requests().first().body, R"({"token":null})");
  EXPECT_EQ(json::dump(guest.data), R"({"success":true,"stories":[{"id":1}]})");
}

// The shape of the body decides, not the status: an object is handed back even with 403, while a
// list, a text, a page or no answer becomes the failure reply.
TEST(ApiServiceOps, RepliesAsSentOrTheFailureReply) {
  const QString down = kOfflineApiServiceOps + QStringLiteral(" [কারণ: ");
  struct Case {
    const char* name;
    std::optional<FakeResponse> response;  // none: the network is down
    QByteArray answer;                     // the reply as sent, or empty for the failure reply
  };
  const QList<Case> cases = {
      {"object, 200", FakeResponse::json(R"({"success":true,"following":true})"),
       R"({"success":true,"following":true})"},
      {"object with an error status", FakeResponse::json(R"({"success":false,"message":"লগইন করুন।"})", 403),
       R"({"success":false,"message":"লগইন করুন।"})"},
      {"a JSON list", FakeResponse::json("[1,2]"), ""},
      {"a JSON text", FakeResponse::json(R"("ok")"), ""},
      {"an HTML page", FakeResponse::text("<html>blocked</html>", 200), ""},
      {"network down", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new network for each row, so the row that takes the network down cannot affect another
    // one.
    Net net;
    signInApiServiceOps();
    if (c.response)
      net.fs.on("toggle_follow.php", *c.response);
    else
      net.networkDown();
    const ApiReply r = call([] { return ApiService::toggleFollow(2); });
    if (!c.answer.isEmpty()) {
      EXPECT_EQ(json::dump(r.data), c.answer);
      continue;
    }
    EXPECT_FALSE(r.success());
    // Counting the keys makes sure the failure reply carries nothing of the rejected body.
    EXPECT_EQ(r.data.size(), 2u);  // {"success": false, "message": ...}
    EXPECT_EQ(r.message(), kOfflineApiServiceOps + netErrorHint);
    if (!c.response) {
      // The comparison above would also hold with an empty hint. This one demands that a lost
      // connection names a reason.
      EXPECT_TRUE(r.message().startsWith(down)) << r.message().toStdString();
    }
  }
}

// The operation returns no value, so a failure can only be seen from outside in the number of
// requests. The caller must get control back in both cases, a refusing service and a dead network.
TEST(ApiServiceOps, EpisodeViewWaitsForThePostAndReportsNothing) {
  Net net;
  signInApiServiceOps();
  net.fs.on("register_episode_view.php", FakeResponse::json(R"({"success":false})", 503));
  // The wrapper returns a value because the operation has none. What the expectation tests is that
  // the coroutine got past the await and finished.
  EXPECT_TRUE(nettest::run([]() -> QCoro::Task<bool> {
    co_await ApiService::registerEpisodeView(1001);
    co_return true;
  }()));
  EXPECT_EQ(net.fs.count("register_episode_view.php"), 3);  // a write: three attempts

  net.networkDown();
  EXPECT_TRUE(nettest::run([]() -> QCoro::Task<bool> {
    co_await ApiService::registerEpisodeView(1001);
    co_return true;
  }()));
}

// The stored name comes from the reply, not from the argument: a success without a name leaves
// null there, although a name was passed in. Only a boolean true counts as success; the text
// "true" changes nothing.
TEST(ApiServiceOps, ProfileNameChangesOnlyTheNameAndOnlyOnSuccess) {
  struct Case {
    const char* name;
    QByteArray reply;
    // Held as JSON and not as a string, so that a row can expect null.
    Json expectedName;
  };
  const QList<Case> cases = {
      {"success", R"({"success":true,"message":"নাম বদলানো হয়েছে।","name":"নতুন নাম"})", "নতুন নাম"},
      {"success without a name", R"({"success":true})", nullptr},
      {"refused", R"({"success":false,"message":"নাম লিখুন।","name":"x"})", "রহিমা খাতুন"},
      {"success as text", R"({"success":"true","name":"x"})", "রহিমা খাতুন"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Net net;
    signInApiServiceOps();
    net.fs.on("update_profile_name.php", FakeResponse::json(c.reply));
    const ApiReply r = call([] { return ApiService::updateProfileName(QStringLiteral("নতুন নাম")); });
    EXPECT_EQ(json::dump(r.data), c.reply);
    Json expected = *json::parse(kOpsUser);
    // Assigning to a key that exists keeps its place, so the dump below can also demand an
    // unchanged key order.
    expected["name"] = c.expectedName;
    // Fatal, since the next line reads through the optional user.
    ASSERT_TRUE(sessionUser);
    EXPECT_EQ(json::dump(sessionUser->data), json::dump(expected));  // same keys, same order
    EXPECT_FALSE(Prefs::main().contains(kAuthUserKey));              // memory only
  }
  {
    // Another user signed in while the request was out: the reply is not theirs to change.
    Net net;
    signInApiServiceOps(QStringLiteral("tok-old"));
    net.fs.on("update_profile_name.php", FakeResponse::json(R"({"success":true,"name":"পুরোনো"})"));
    auto box = std::make_shared<testsupport::Box<ApiReply>>();
    // The task starts here and runs up to its first wait, with the old token in the session. It is
    // kept in a box and not run to the end, so that the session can change in between.
    testsupport::storeInto<ApiReply>(ApiService::updateProfileName(QStringLiteral("পুরোনো")), box);
    // Both sign-ins use the same user record and differ in the token, so comparing user ids could
    // not tell the two sessions apart.
    signInApiServiceOps(QStringLiteral("tok-new"));
    // Waits in virtual time by polling the box every 10 ms, which keeps the driver running while
    // the first task completes. The box is a parameter because a coroutine copies its parameters
    // into its own frame, while captures stay in the lambda object.
    nettest::run([](std::shared_ptr<testsupport::Box<ApiReply>> b) -> QCoro::Task<bool> {
      while (!b->done) co_await Clock::delay(10);
      co_return true;
    }(box));
    ASSERT_TRUE(box->done);
    // The caller still gets the successful reply; what is held back is the change to the user now
    // signed in.
    EXPECT_TRUE(box->value->success());
    EXPECT_EQ(sessionUser->name(), QStringLiteral("রহিমা খাতুন"));
  }
}

TEST(ApiServiceOps, ProfilePictureGoesAsAMultipartForm) {
  QTemporaryDir dir;
  // The lengths are given explicitly, 8 and 7 bytes around 3000 of filler. The tail is a line
  // break and two dashes, which is how a boundary line begins, so a part cut at the wrong place
  // would lose it.
  const QByteArray png =
      QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(3000, 'x') + QByteArray("\r\n--end", 7);
  // The name has Bengali letters and double quotes, both of which need care inside a quoted header
  // value.
  const QString path = writeFile(dir, QStringLiteral("আমার \"ছবি\".png"), png);

  Net net;
  signInApiServiceOps();
  net.fs.on("upload_profile_picture.php",
            FakeResponse::json(
                R"({"success":true,"message":"ছবি বদলানো হয়েছে।","profile_picture_url":"https://x/p.jpg"})"));
  // No `advance` is passed, so the virtual clock stands still and the idle limit of the upload
  // cannot strike while real bytes travel.
  const auto r = drive(ApiService::uploadProfilePicture(path));
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->success());
  ASSERT_EQ(net.fs.requests().size(), 1);
  const FakeRequest& req = net.fs.requests().first();
  EXPECT_EQ(req.method, "POST");
  EXPECT_EQ(req.path, QStringLiteral("/api/upload_profile_picture.php"));
  // Checked by its beginning, as the boundary that follows is chosen by the upload.
  EXPECT_TRUE(req.header("content-type").startsWith("multipart/form-data; boundary="));
  EXPECT_TRUE(req.header("x-requested-with").isEmpty());  // none of the network client's headers
  const QList<Part> parts = multipartParts(req);
  // Fatal, because the parts are read by index below. The token comes first and the picture
  // second.
  ASSERT_EQ(parts.size(), 2);
  EXPECT_EQ(parts[0].disposition, "form-data; name=\"token\"");
  EXPECT_EQ(parts[0].body, "tok-9");
  // The quotes in the name arrive with a backslash before each, and the Bengali letters as plain
  // UTF-8 bytes, not percent-encoded.
  EXPECT_EQ(parts[1].disposition, QByteArray("form-data; name=\"profile_picture\"; filename=\"") +
                                      QStringLiteral("আমার \\\"ছবি\\\".png").toUtf8() + '"');
  // The type is the general one although the file ends in .png: it is not derived from the name.
  EXPECT_EQ(parts[1].contentType, "application/octet-stream");
  EXPECT_EQ(parts[1].body, png);
  // The rest of the user must stay as it was; the picture address is taken from the reply.
  Json expected = *json::parse(kOpsUser);
  expected["profile_picture_url"] = "https://x/p.jpg";
  EXPECT_EQ(json::dump(sessionUser->data), json::dump(expected));
}

// A large picture (and one whose bytes hold text like a boundary) arrives whole and in order; the body
// is read from the file as it goes out.
TEST(ApiServiceOps, ProfilePictureStreamsALargeFile) {
  QTemporaryDir dir;
  QByteArray big;
  big.reserve(6 * 1024 * 1024);
  // Each row starts with its own number, the first being "0--vellumo-" and a line break, 13 bytes.
  // A block that is lost, repeated or swapped therefore changes the content. The last row may
  // carry the size slightly past 6 MiB.
  for (int i = 0; big.size() < 6 * 1024 * 1024; ++i) big += QByteArray::number(i) + "--vellumo-\r\n";
  const QString path = writeFile(dir, QStringLiteral("big.jpg"), big);
  Net net;
  signInApiServiceOps();
  net.fs.on("upload_profile_picture.php",
            FakeResponse::json(R"({"success":true,"profile_picture_url":"u"})"));
  const auto r = drive(ApiService::uploadProfilePicture(path));
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->success());
  ASSERT_EQ(net.fs.requests().size(), 1);
  const FakeRequest& req = net.fs.requests().first();
  const QList<Part> parts = multipartParts(req);
  ASSERT_EQ(parts.size(), 2);
  EXPECT_EQ(parts[1].body.size(), big.size());
  // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of content; the size
  // check above already tells a short body from a damaged one.
  EXPECT_TRUE(parts[1].body == big);
  // The announced length has to cover the token, the part headers and the boundaries besides the
  // file, and it must be known before the file is read through.
  EXPECT_EQ(req.body.size(), req.header("content-length").toLongLong());
}

// Each row starts with a leftover hint from an earlier request. A row shows whether the upload
// replaces that hint, clears it or, when nothing was sent, leaves it alone.
TEST(ApiServiceOps, ProfilePictureFailures) {
  QTemporaryDir dir;
  const QString path = writeFile(dir, QStringLiteral("p.jpg"), QByteArray(500, 'j'));
  // The user as dumped before the upload; the rows with a signed-in user must end with the same
  // bytes.
  const QByteArray before = json::dump(*json::parse(kOpsUser));
  struct Case {
    const char* name;
    std::optional<FakeResponse> response;  // none: the network is down
    bool guest;
    QString file;
    QByteArray answer;  // the reply as sent, or empty for the failure reply
    QString hint;       // of the failure reply: this upload's own reason ("*": a connection reason)
  };
  const QString earlier = QStringLiteral(" [কারণ: আগের]");
  const QList<Case> cases = {
      {"refused with an error status",
       FakeResponse::json(R"({"success":false,"message":"বড় ছবি"})", 413),
       false,
       path,
       R"({"success":false,"message":"বড় ছবি"})",
       {}},
      {"a JSON list", FakeResponse::json("[]"), false, path, "", QString()},
      {"an HTML page", FakeResponse::text("<html/>", 500), false, path, "",
       QStringLiteral(" [কোড: 500, JSON নয় — ফায়ারওয়াল/ভুল পাতা]")},
      {"network down", std::nullopt, false, path, "", QStringLiteral("*")},
      // Nothing was sent: the hint is not this upload's to set.
      {"no such file", FakeResponse::json(R"({"success":true})"), false, dir.filePath("missing.jpg"), "",
       earlier},
      {"guest",
       FakeResponse::json(R"({"success":true,"profile_picture_url":"u"})"),
       true,
       path,
       R"({"success":true,"profile_picture_url":"u"})",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Net net;
    // The guest row counts on a new network fixture starting without a user, as the rows before it
    // signed one in.
    if (!c.guest) signInApiServiceOps();
    if (c.response)
      net.fs.on("upload_profile_picture.php", *c.response);
    else
      net.networkDown();
    // Planted after the setup and right before the upload. The JSON list row then expects no hint
    // at all, and the missing file expects this very text.
    netErrorHint = earlier;  // whatever earlier requests left
    const auto r = drive(ApiService::uploadProfilePicture(c.file));
    ASSERT_TRUE(r);
    // The reason's wording is not fixed here, so the check asks for the opening of a reason and
    // that it is not the planted one.
    if (c.hint == QLatin1String("*")) {
      EXPECT_FALSE(r->success());
      EXPECT_TRUE(r->message().startsWith(kOfflineApiServiceOps + QStringLiteral(" [কারণ: ")));
      EXPECT_FALSE(r->message().endsWith(earlier));
    } else if (c.answer.isEmpty()) {
      // Compares the full failure object and not just its message, so a stray key fails as well.
      EXPECT_EQ(json::dump(r->data), json::dump(ApiReply::failure(kOfflineApiServiceOps + c.hint).data));
    } else {
      EXPECT_EQ(json::dump(r->data), c.answer);
    }
    if (c.guest) {
      ASSERT_EQ(net.fs.requests().size(), 1);
      EXPECT_EQ(multipartParts(net.fs.requests().first()).value(0).body, "");  // empty token field
      // A successful guest upload changes no user and must not create one from the reply.
      EXPECT_FALSE(sessionUser);
    } else {
      EXPECT_EQ(json::dump(sessionUser->data), before);
    }
    // True for the missing file alone: the operation has to fail before it opens a connection.
    if (c.file != path) {
      EXPECT_EQ(net.fs.requests().size(), 0);
    }
  }
}

// The clock is moved by hand to either side of the limit: still open at 29.5 s, ended at 30.1 s.
TEST(ApiServiceOps, AStalledUploadEndsAfterThirtySecondsWithoutProgress) {
  QTemporaryDir dir;
  const QString path = writeFile(dir, QStringLiteral("p.jpg"), QByteArray(500, 'j'));
  Net net;
  signInApiServiceOps();
  net.fs.on("upload_profile_picture.php", nettest::stall());
  // Taken before the upload starts, in virtual time, so the elapsed time below is the sum of the
  // two steps made by this test.
  const qint64 start = Clock::nowMs();
  auto box = std::make_shared<testsupport::Box<ApiReply>>();
  testsupport::storeInto<ApiReply>(ApiService::uploadProfilePicture(path), box);
  // Until the service holds the whole request, time stands still.
  ASSERT_TRUE(waitForApiServiceOps([&] { return net.fs.count("upload_profile_picture.php") == 1; }));
  testsupport::processFor(20);
  Clock::advance(29'500);
  // Lets timers that became due run. Without it the expectation that the upload is still open
  // would hold even if it had ended too early.
  testsupport::processFor(20);
  EXPECT_FALSE(box->done);
  Clock::advance(600);
  ASSERT_TRUE(waitForApiServiceOps([&] { return box->done; }));
  EXPECT_FALSE(box->value->success());
  EXPECT_EQ(box->value->message(), kOfflineApiServiceOps + netErrorHint);
  // The steps add up to 30,100 ms, which leaves 100 ms to spare: waiting for the end must not have
  // moved the clock much further.
  EXPECT_LE(Clock::nowMs() - start, 30'200);
  EXPECT_EQ(sessionUser->profilePictureUrl(), QString());
}

// ---- against the sample service ----

namespace {
struct OpsSample : nettest::SampleFixture {
  // Signs in through the real login operation, replacing whoever was signed in. It returns void
  // because ASSERT macros need that; a failed login leaves this helper but not the calling test.
  void as(const char* email, const char* password) {
    ASSERT_TRUE(call([=] { return ApiService::login(email, password); }).success());
  }
};

// Keeps the order of the list, so the comparisons below check sorting as well as membership.
QList<qint64> ids(const Json& list) {
  QList<qint64> out;
  for (const Json& s : asList(list)) out << asInt(json::at(s, "id"));
  return out;
}
}  // namespace

// One long session in which the steps build on each other: the toggles, the purchase and the new
// name change the sample's state, so moving a step can change what later ones expect.
TEST(ApiServiceSample, AReaderBrowsesSavesAndBuysAndStaffVerify) {
  OpsSample s;
  // A guest sees the shelves and a story, but not the reader's lists.
  const ApiReply shelf = call([] { return ApiService::getApprovedStories(); });
  ASSERT_TRUE(shelf.success());
  EXPECT_FALSE(ids(shelf["stories"]).contains(106));  // not approved yet
  EXPECT_FALSE(asText(json::at(json::at(shelf["stories"], qsizetype(0)), "story_title")).isEmpty());
  const ApiReply top = call([] { return ApiService::getTopStories(); });
  EXPECT_EQ(ids(top["stories"]).value(0), 102);
  const ApiReply found = call([] { return ApiService::searchStories(QStringLiteral("সুন্দরবন")); });
  EXPECT_EQ(ids(found["stories"]), QList<qint64>{104});
  const ApiReply details = call([] { return ApiService::getStoryDetails(101); });
  EXPECT_EQ(asList(details["episodes"]).size(), 2u);
  // A story not yet approved is answered as not found, the same as one that does not exist. Its
  // own writer can open it, as the next test shows.
  EXPECT_EQ(call([] { return ApiService::getStoryDetails(106); }).message(),
            QStringLiteral("গল্পটি পাওয়া যায়নি।"));
  EXPECT_FALSE(call([] { return ApiService::getMyLists(); }).success());

  s.as("reader@vellumo.test", "reader123");
  EXPECT_TRUE(call([] { return ApiService::getDailyQuote(); })["quote"].is_object());
  EXPECT_EQ(asList(call([] { return ApiService::getContinueReading(); })["items"]).size(), 3u);
  // December's minutes from the reader's records.
  EXPECT_EQ(asInt(call([] { return ApiService::getReadingStats(QDate(2025, 12, 1)); })["total_minutes"]),
            620);
  // Neither 103 nor 104 is on its list at the start, so a single tap adds them. A second tap would
  // take them off again.
  EXPECT_TRUE(isTruthy(call([] { return ApiService::toggleSaveStory(103); })["saved"]));
  EXPECT_TRUE(isTruthy(call([] { return ApiService::toggleWishlistStory(104); })["wishlisted"]));
  // She follows the writer since she read his first book: the first tap unfollows, the second follows.
  EXPECT_FALSE(isTruthy(call([] { return ApiService::toggleFollow(2); })["following"]));
  // Reads the state back through another operation, so the toggle's own answer is not the only
  // evidence.
  EXPECT_FALSE(isTruthy(call([] { return ApiService::getWriterProfile(2); })["is_following"]));
  EXPECT_TRUE(isTruthy(call([] { return ApiService::toggleFollow(2); })["following"]));
  const ApiReply lists = call([] { return ApiService::getMyLists(); });
  // The reader starts with 101 and 107 to read later and 118 on the wishlist.
  EXPECT_EQ(ids(lists["saved"]), (QList<qint64>{101, 103, 107}));
  EXPECT_EQ(ids(lists["wishlist"]), (QList<qint64>{104, 118}));
  EXPECT_TRUE(isTruthy(call([] { return ApiService::getWriterProfile(2); })["is_following"]));
  EXPECT_TRUE(call([] {
                return ApiService::submitDailyQuote(101, QStringLiteral("আলো আসবেই"), QString());
              }).success());
  EXPECT_EQ(asList(call([] { return ApiService::getMyQuotes(); })["quotes"]).size(), 5u);
  const ApiReply bought = call([] {
    return ApiService::submitBookPurchase(102, QStringLiteral("nagad"), QStringLiteral("NG11AA22BB"));
  });
  EXPECT_FALSE(bought.success());  // already bought
  EXPECT_TRUE(call([] {
                return ApiService::submitBookPurchase(104, QStringLiteral("bkash"),
                                                      QStringLiteral("9BK5ZZ90QQ"));
              }).success() == false);  // one request per book is pending already
  // Still signed in as the reader, so the service refuses with its own text and not with the
  // offline one.
  const ApiReply users = call([] { return ApiService::getUsers(); });
  EXPECT_FALSE(users.success());
  EXPECT_EQ(users.message(), QStringLiteral("এই কাজের অনুমতি আপনার নেই।"));
  EXPECT_TRUE(
      call([] { return ApiService::updateProfileName(QStringLiteral("  তানজিলা   আহমেদ ")); }).success());
  // The extra spaces sent are gone, because the session takes over the name from the reply and not
  // the one typed.
  EXPECT_EQ(sessionUser->name(), QStringLiteral("তানজিলা আহমেদ"));
  QTemporaryDir dir;
  const QString pic = writeFile(dir, QStringLiteral("me.jpg"), QByteArray(2048, 'j'));
  // Uses drive and not call, since the upload runs outside the network client and the usual driver
  // would let its idle timer run.
  const auto uploaded = drive(ApiService::uploadProfilePicture(pic));
  ASSERT_TRUE(uploaded && uploaded->success()) << uploaded->message().toStdString();
  EXPECT_EQ(sessionUser->profilePictureUrl(), QStringLiteral("uploads/profile_1_1.jpg"));

  // The admin verifies the pending purchase; the reader's library shows it.
  s.as("admin@vellumo.test", "admin123");
  const ApiReply purchases = call([] { return ApiService::getAllPurchases(QStringLiteral("books")); });
  ASSERT_TRUE(purchases.success());
  // Waiting: the data's own ten requests and the crowd's of the last day and a half, each a row.
  qint64 pendingRows = 0;
  for (const Json& p : asList(purchases["purchases"]))
    pendingRows += asText(json::at(p, "status")) == QLatin1String("pending_review");
  // The crowd's share varies with the day, so there is a lower limit here and no fixed number. The
  // exact check is the next one: the counter in the statistics must equal the rows counted by
  // hand.
  EXPECT_GE(pendingRows, 10);
  EXPECT_EQ(asInt(json::at(purchases["stats"], "pending")), pendingRows);
  // Changes what the reader sees after signing in again below: book 104, pending until now, joins
  // her library.
  EXPECT_TRUE(call([] { return ApiService::reviewPurchase(702, QStringLiteral("verify")); }).success());
  EXPECT_TRUE(call([] { return ApiService::toggleVerified(1, true); }).success());
  s.as("reader@vellumo.test", "reader123");
  const ApiReply books = call([] { return ApiService::getMyPurchasedBooks(); });
  // The books she bought before, then 104, verified now.
  EXPECT_EQ(ids(books["books"]), (QList<qint64>{132, 130, 126, 119, 116, 113, 110, 102, 104}));
  // Index 8 is the ninth and last book, the one just verified.
  EXPECT_EQ(asText(json::at(json::at(books["books"], qsizetype(8)), "status")), QStringLiteral("verified"));
}

// The writer's edits come before the editor's decisions, because both work on episode 1009 and the
// later refusals depend on what happened earlier.
TEST(ApiServiceSample, WriterAndEditorialWork) {
  OpsSample s;
  s.as("writer@vellumo.test", "writer123");
  const ApiReply mine = call([] { return ApiService::getMyStories(); });
  // The writer's own list includes 106, which the public shelf leaves out while it is not
  // approved.
  EXPECT_EQ(ids(mine["stories"]), (QList<qint64>{101, 102, 106, 152, 153, 154}));
  EXPECT_EQ(asInt(json::at(call([] { return ApiService::getWriterStats(); })["stats"], "pending")), 4);
  const ApiReply sales = call([] { return ApiService::getWriterSales(); });
  EXPECT_EQ(asList(sales["months"]).size(), 12u);  // a year of months, the running one last
  EXPECT_TRUE(call([] { return ApiService::getStoryDetails(106); }).success());  // own pending story
  EXPECT_TRUE(call([] {
                return ApiService::writerEditEpisode(1009, QStringLiteral("ঘাটে"),
                                                     QStringLiteral("নতুন লেখা"));
              }).success());
  // The same writer and the same operation, but another episode: the refusal depends on the
  // episode, not on the role.
  EXPECT_FALSE(
      call([] { return ApiService::writerEditEpisode(1005, QString(), QStringLiteral("x")); }).success());

  s.as("editor@vellumo.test", "editor123");
  EXPECT_TRUE(call([] {
                return ApiService::editEpisodeContent(1001, QString(), QStringLiteral("ঠিক করা লেখা"));
              }).success());
  EXPECT_TRUE(call([] {
                return ApiService::reviewAction(QStringLiteral("request_revision"), 1009, std::nullopt,
                                                QStringLiteral("শেষটা আরেকটু গুছিয়ে লিখুন।"));
              }).success());
  // Tried right after a revision was requested for the same episode; the service refuses the
  // approval.
  EXPECT_FALSE(
      call([] { return ApiService::reviewAction(QStringLiteral("approve"), 1009, std::nullopt); }).success());
  // Reads the episode back through the story details, which shows that the editor's text was
  // stored and not merely accepted.
  const ApiReply detail = call([] { return ApiService::getStoryDetails(101); });
  EXPECT_EQ(asText(json::at(json::at(detail["episodes"], qsizetype(0)), "content")),
            QStringLiteral("ঠিক করা লেখা"));
  // With no episode id and a story id the action applies to the whole story, so 105 has to be gone
  // from the shelf afterwards.
  EXPECT_TRUE(
      call([] { return ApiService::reviewAction(QStringLiteral("delete"), std::nullopt, 105); }).success());
  EXPECT_FALSE(ids(call([] { return ApiService::getApprovedStories(); })["stories"]).contains(105));
  EXPECT_FALSE(
      call([] { return ApiService::updateUserRole(2, QStringLiteral("editor")); }).success());  // admin only
}

// Follows two events from the tracker's queue to the sample service. An emptied queue after the
// flush is the sign that they were taken.
TEST(ApiServiceSample, UsageEventsReachTheSampleService) {
  OpsSample s;
  // The tracker and the device identity keep static state across tests, so both are reset before
  // the sign-in. Events left by another test would break the count of two.
  CrmTracker::_resetForTests();
  DeviceIdentity::_resetForTests();
  s.as("reader@vellumo.test", "reader123");
  CrmTracker::storyView(101);
  CrmTracker::cartAdd(102, 120);
  // The events may reach the queue a little after the calls return, so the test waits for at least
  // two. The next line then demands exactly two, which catches an event recorded twice.
  ASSERT_TRUE(waitForApiServiceOps([] { return CrmTracker::_queue.size() >= 2; }));
  ASSERT_EQ(CrmTracker::_queue.size(), 2);
  // Flushes explicitly, so the test does not depend on when the tracker would send by itself.
  nettest::run([]() -> QCoro::Task<bool> {
    co_await CrmTracker::flush();
    co_return true;
  }());
  EXPECT_TRUE(CrmTracker::_queue.isEmpty());
  // Leaves no tracker state behind for the tests that run later in the same process.
  CrmTracker::_resetForTests();
}
