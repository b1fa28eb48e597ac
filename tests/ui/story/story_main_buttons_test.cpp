// The story page's main pair driven like a reader: the access rule, reading progress and where to
// resume, the five cases of the buttons, reading and coming back, offline books and their sheet,
// adding to the cart, closing the page while a download runs, and a render of the row.
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "fake_service/fake_service.h"
#include "core/read_progress.h"
#include "services/audio_player_service.h"
#include "screens/audio/audiobook_player_screen.h"
#include "support/fake_audio_player.h"
#include "sample_loopback.h"
#include "screens/purchase/cart_screen.h"
#include "screens/reader/episode_reader_screen.h"
#include "screens/story/story_detail_screen.h"
#include "screens/story/story_download_cart.h"
#include "screens/story/story_main_buttons.h"
#include "services/audio_offline_service.h"
#include "services/audiobook_api.h"
#include "services/book_api.h"
#include "services/cart_service.h"
#include "services/crm_tracker.h"
#include "services/download_service.h"
#include "services/net_client.h"
#include "support/pixels.h"
#include "ui/purchase/purchase_test_support.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/story_list/story_price.h"

using purchasetest::click;
using purchasetest::settle;

namespace {

// Builds a paid story priced 150, written by user 2 and with no has_access key, so reader 1 finds
// it locked unless extra says otherwise.
Json mainStory(qint64 id, Json extra = Json::object()) {
  Json s{{"id", id},
         {"story_title", "নদীর ওপারে আলো"},
         {"author_name", "মেঘলা রায়"},
         {"writer_user_id", 2},
         {"genre", ""},
         {"pricing_type", "পেইড"},
         {"book_price", 150},
         {"cover_url", "/c.png"}};
  // Keys in extra replace the defaults one by one. A null in extra is stored as a null value and
  // does not remove the key, a difference the access rule depends on.
  for (auto it = extra.begin(); it != extra.end(); ++it) s[it.key()] = it.value();
  return s;
}

// Makes one episode per pair of id and percent, in the order given, which the resume tests rely
// on.
Json episodesOf(std::initializer_list<std::pair<qint64, Json>> rows) {
  Json list = Json::array();
  for (const auto& [id, pct] : rows) {
    Json e{{"id", id}, {"title", "পর্ব"}};
    // A null percent leaves my_percent out altogether, as for a part the service has no reading
    // record of. That is not the same input as a stored 0.
    if (!pct.is_null()) e["my_percent"] = pct;
    list.push_back(e);
  }
  return list;
}

// ---- the rules, without a page -------------------------------------------------------------------

TEST(StoryAccessRule, TableOfCases) {
  testsupport::Isolation iso;
  // When has_access is present it outranks has_purchased: a null there locks even a bought story.
  // Only without that key does has_purchased decide. Free stories, the writer's own, and prices
  // that are zero, missing or not a number come out open.
  const struct {
    const char* name;
    Json extra;
    std::optional<qint64> user;
    bool locked;
  } cases[] = {
      {"access true", Json{{"has_access", true}}, 1, false},
      {"access null though bought", Json{{"has_access", nullptr}, {"has_purchased", true}}, 1, true},
      {"access false", Json{{"has_access", false}}, 1, true},
      {"no access key", Json::object(), 1, true},
      {"no access key, bought", Json{{"has_purchased", true}}, 1, false},
      {"bought as text 1", Json{{"has_purchased", "1"}}, 1, false},
      {"price 0", Json{{"book_price", 0}}, 1, false},
      {"price missing", Json{{"book_price", nullptr}}, 1, false},
      {"price abc", Json{{"book_price", "abc"}}, 1, false},
      {"free", Json{{"pricing_type", "ফ্রি"}}, 1, false},
      {"writer's own", Json{{"has_access", false}}, 2, false},
      {"writer id as text", Json{{"writer_user_id", "2"}}, 2, false},
      {"guest", Json::object(), std::nullopt, true},
      {"no writer", Json{{"writer_user_id", nullptr}}, 2, true},
  };
  for (const auto& c : cases) {
    // The session is global and outlives a case, so each row either sets its user or clears the
    // one left by the row before.
    if (c.user)
      sessionUser = SessionUser(Json{{"id", *c.user}, {"role", "reader"}});
    else
      sessionUser.reset();
    // The state is used without a widget: filling _detail by hand is enough for _locked() to
    // answer.
    StoryDetailState st(9);
    Json s = mainStory(9, c.extra);
    // mainStory would only store the null, so the key is erased here to test a story with no
    // writer at all. contains() has to come first, because operator[] on a const Json may not be
    // used with a missing key.
    if (c.extra.contains("writer_user_id") && c.extra["writer_user_id"].is_null()) s.erase("writer_user_id");
    st._detail = s;
    EXPECT_EQ(st._locked(), c.locked) << c.name;
    // The page and the reader's prompt answer alike.
    EXPECT_EQ(storyLocked(s), c.locked) << c.name;
  }
  // Clears the last row's user from the global session. A state that has no detail yet must not
  // count as locked.
  sessionUser.reset();
  StoryDetailState none(9);
  EXPECT_FALSE(none._locked());
}

// Checks how a part's percent is worked out, then which part reading resumes at and whether
// anything counts as started.
TEST(StoryReadingProgress, PercentAndResume) {
  ReadProgress::parts.clear();
  StoryDetailState st(9);
  st._detail = mainStory(9);
  // Part 11 now has a local record of 55, and the higher of the local and the service's percent
  // wins: against 30 the answer is 55, against 70 it is 70. The second call also shows that an id
  // given as text finds the same part.
  ReadProgress::parts[11] = 55;
  EXPECT_EQ(st._percentFor(Json{{"id", 11}, {"my_percent", 30}}), 55);
  EXPECT_EQ(st._percentFor(Json{{"id", "11"}, {"my_percent", 70}}), 70);
  // Percents are held within 0 to 100, so 140 gives 100 and -5 gives 0.
  EXPECT_EQ(st._percentFor(Json{{"id", 12}, {"my_percent", 140}}), 100);
  EXPECT_EQ(st._percentFor(Json{{"id", 12}, {"my_percent", -5}}), 0);
  // Text counts only when it is a whole number: "40" gives 40, while "50.5" falls back to 0.
  EXPECT_EQ(st._percentFor(Json{{"id", 12}, {"my_percent", "50.5"}}), 0);
  EXPECT_EQ(st._percentFor(Json{{"id", 12}, {"my_percent", "40"}}), 40);
  EXPECT_EQ(st._percentFor(Json{{"id", "x"}}), 0);
  // Emptied so that the percents below come from my_percent alone.
  ReadProgress::parts.clear();

  // Fills the rows with ids counting up from 101, one per percent, and returns the id reading
  // would resume at, or 0 if there is none.
  auto resumeAt = [&](std::initializer_list<int> pcts) -> qint64 {
    st._episodeRows.clear();
    qint64 id = 100;
    for (int p : pcts) st._episodeRows << Json{{"id", ++id}, {"my_percent", p}};
    const auto e = st._resumeEpisode();
    return e ? asInt(json::at(*e, "id")) : 0;
  };
  // A part that is started but unfinished goes before an unread one, even when the unread one
  // comes earlier: 103 at 40 % beats 102 at 0 %.
  EXPECT_EQ(resumeAt({95, 0, 40}), 103);
  // With nothing half read, the first unread part is chosen, here 102.
  EXPECT_EQ(resumeAt({95, 0, 100}), 102);
  // With everything finished, reading goes back to the first part. The answer is 101 and not 102,
  // so 90 % already counts as finished.
  EXPECT_EQ(resumeAt({100, 90, 95}), 101);
  EXPECT_TRUE(st._hasAnyProgress());
  // Called only to fill the rows; its result is not needed. Rows that are all at 0 are no
  // progress, while a single part at 3 % below is enough.
  resumeAt({0, 0});
  EXPECT_FALSE(st._hasAnyProgress());
  resumeAt({0, 3});
  EXPECT_TRUE(st._hasAnyProgress());
  st._episodeRows.clear();
  EXPECT_FALSE(st._resumeEpisode());
}

// ---- the page against a scripted service ----------------------------------------------------------

class StoryMainPairTest : public ::testing::Test {
 protected:
  // The services and caches used here are static, so each test starts by pointing them at the fake
  // service and the temporary folder and emptying them. This has to happen before open(), since
  // the page begins to load as it is shown.
  void SetUp() override {
    AnimDriver::setAnimationsDisabled(true);
    NetClient::setTransportForTests(fake.baseUrl() + QStringLiteral("/api/"));
    purchasetest::signInAs(1);
    StoryDetailScreen::_cache.clear();
    BookApi::_previewCache.clear();
    CartService::resetForTests();
    CartService::load();
    DownloadService::_useBaseFolderForTests(dir.path());
    DownloadService::resetForTests();
    ReadProgress::parts.clear();
    // The handler looks at the fixture's members when a request arrives, so a test can change the
    // reply or its delay while a page is open.
    fake.fallback([this](const FakeRequest& r) { return answer(r); });
  }
  // The window goes first, so that no page is left listening while the static state under it is
  // reset. Published audio ids and the theme are put back as well, because tests here change them.
  void TearDown() override {
    w.reset();
    NetClient::resetTransportForTests();
    StoryDetailScreen::_cache.clear();
    CartService::resetForTests();
    DownloadService::resetForTests();
    DownloadService::_useBaseFolderForTests(QString());
    AudiobookApi::publishedIds.set({});
    ReadProgress::parts.clear();
    purchasetest::signOut();
    ThemeNotifier::isDarkMode.set(false);
  }
  // Scripts the service by endpoint. The details, the download and the audiobook can each be held
  // back by their own delay; an endpoint not named here gets a bare success.
  FakeResponse answer(const FakeRequest& r) {
    if (r.endpoint == QLatin1String("get_story_details.php")) {
      FakeResponse f = FakeResponse::json(QByteArray::fromStdString(details.dump()));
      f.delayMs = detailsDelay;
      return f;
    }
    if (r.endpoint == QLatin1String("get_comments.php"))
      return FakeResponse::json(R"({"success":true,"comments":[]})");
    if (r.endpoint == QLatin1String("get_book_download.php")) {
      // The reply reuses the story last given to serve(), so a test has to call serve() before it
      // downloads. It carries a single part, whatever episodes the details list.
      Json reply{{"success", true}, {"message", "বইটি ডাউনলোড হয়েছে"}, {"downloaded_at", "2026-12-17"}};
      reply["story"] = details["story"];
      reply["parts"] = Json::array({Json{{"id", 501}, {"content", "লেখা"}}});
      FakeResponse f = FakeResponse::json(QByteArray::fromStdString(reply.dump()));
      f.delayMs = downloadDelay;
      return f;
    }
    if (r.endpoint == QLatin1String("audiobook_public.php")) {
      // The audiobook request fails in every test of this fixture. The message is what the page is
      // expected to show, and the tests on listening count on it.
      FakeResponse f = FakeResponse::json(R"({"success":false,"message":"অডিও পাওয়া যায়নি"})");
      f.delayMs = audioDelay;
      return f;
    }
    return FakeResponse::json(R"({"success":true})");
  }
  // Replaces the whole details reply for later requests. A page that is already open keeps what it
  // loaded, so tests that serve the same id again clear StoryDetailScreen::_cache and call open()
  // once more.
  void serve(Json story, Json episodes = Json::array()) {
    details = Json{{"success", true}};
    details["story"] = std::move(story);
    details["episodes"] = std::move(episodes);
  }
  // Opens the story in a new window and waits for its body. Any earlier window is destroyed first,
  // which also turns the old page pointer null.
  StoryDetailScreen* open(qint64 id = 7, int width = 600, int height = 1000) {
    w.reset();
    w = std::make_unique<purchasetest::AppWindow>(width, height);
    page = new StoryDetailScreen(id);
    result = purchasetest::pushPage(w->nav(), page);
    // The result of the wait is not checked here: if the body never shows, the caller's own
    // expectations on the buttons fail.
    testsupport::pumpUntil([&]() { return page && page->body() == StoryDetailScreen::Body::shown; });
    settle();
    return page;
  }
  QWidget* primary() const {
    return page ? page->findChild<QWidget*>(QStringLiteral("primaryButton")) : nullptr;
  }
  // The page can hold more than one widget of this name, so the first visible one is taken. Null
  // means that the page is gone or that none is visible.
  QWidget* secondary() const {
    if (!page) return nullptr;
    for (auto* b : page->findChildren<QWidget*>(QStringLiteral("secondaryButton")))
      if (b->isVisible()) return b;
    return nullptr;
  }
  QString primaryLabel() const {
    auto* b = qobject_cast<LuxGradientButton*>(primary());
    return b ? b->label() : QString();
  }
  // Also false when there is no button, so a false answer proves a disabled button only together
  // with a check of the label.
  bool primaryActive() const {
    auto* b = qobject_cast<LuxGradientButton*>(primary());
    return b && b->isActive();
  }
  QString secondaryLabel() const {
    auto* b = qobject_cast<LuxGhostButton*>(secondary());
    return b ? b->label() : QString();
  }
  // The ghost button is judged by how it is drawn: anything below full opacity counts as inactive,
  // and so does a missing button.
  bool secondaryActive() const {
    auto* b = qobject_cast<LuxGhostButton*>(secondary());
    return b && b->drawnOpacity() == 1.0;
  }

  // Members are destroyed in reverse order, so the isolation, declared first, outlives the folder,
  // the fake service and the window.
  testsupport::Isolation iso;
  QTemporaryDir dir;
  FakeService fake;
  Json details = Json{{"success", false}};
  // Delays in milliseconds, zero by default. Tests raise them after open(), so that the first load
  // stays quick and only the request under test is held back.
  int detailsDelay = 0;
  int downloadDelay = 0;
  int audioDelay = 0;
  std::unique_ptr<purchasetest::AppWindow> w;
  // A QPointer, because tests close the page through its back button and then check that this has
  // become null.
  QPointer<StoryDetailScreen> page;
  std::shared_ptr<purchasetest::PushResult> result;
};

// Runs each row on a page of its own and checks the label and the active state of both buttons. A
// story with no price of its own keeps a visible but inactive primary, and a free one without
// episodes has nothing to read or download, so both are inactive.
TEST_F(StoryMainPairTest, FiveCasesOfTheButtonTable) {
  const struct {
    const char* name;
    Json extra;
    Json episodes;
    QString primary;
    bool primaryActs;
    QString secondary;
    bool secondaryActs;
  } cases[] = {
      {"paid, locked", Json::object(), episodesOf({{1, nullptr}}), "এখনই কিনুন", true, "একটু পড়ুন", true},
      {"paid, not yet buyable alone", Json{{"can_buy_alone", 0}}, episodesOf({{1, nullptr}}),
       "দাম শীঘ্রই আসছে", false, "একটু পড়ুন", true},
      {"owned, unread", Json{{"has_access", true}}, episodesOf({{1, nullptr}, {2, nullptr}}), "এখনই পড়ুন",
       true, "ডাউনলোড করুন", true},
      {"owned, started", Json{{"has_access", true}}, episodesOf({{1, 100}, {2, 20}}), "পড়া চালিয়ে যান", true,
       "ডাউনলোড করুন", true},
      {"free, no episodes", Json{{"pricing_type", "ফ্রি"}}, Json::array(), "শীঘ্রই আসছে", false, "ডাউনলোড করুন",
       false},
      {"audio only, locked, no free minutes", Json{{"audio_kind", "standalone"}}, Json::array(), "এখনই কিনুন",
       true, "অডিওর বিস্তারিত", true},
      {"audio only, owned", Json{{"audio_kind", "standalone"}, {"has_access", true}}, Json::array(),
       "এখনই শুনুন", true, "অফলাইনে রাখুন", true},
  };
  for (const auto& c : cases) {
    serve(mainStory(7, c.extra), c.episodes);
    // Every row uses story 7, so without this a page could start from the row before.
    StoryDetailScreen::_cache.clear();
    open();
    ASSERT_TRUE(page) << c.name;
    EXPECT_EQ(primaryLabel(), c.primary) << c.name;
    EXPECT_EQ(primaryActive(), c.primaryActs) << c.name;
    EXPECT_EQ(secondaryLabel(), c.secondary) << c.name;
    EXPECT_EQ(secondaryActive(), c.secondaryActs) << c.name;
  }
}

// The secondary button has to follow the published audio and the offline progress while the page
// stays open, with no new load in between.
TEST_F(StoryMainPairTest, AudioOnlyButtonsFollowPublishedAudioAndOfflineProgress) {
  serve(mainStory(7, Json{{"audio_kind", "standalone"}}));
  open();
  EXPECT_EQ(secondaryLabel(), QStringLiteral("অডিওর বিস্তারিত"));
  AudioInfo info;
  // Publishing five free minutes for story 7 turns the link to the details into an offer to listen
  // for that long.
  info.free = 5;
  AudiobookApi::publishedIds.set({{7, info}});
  settle();
  EXPECT_EQ(secondaryLabel(), QStringLiteral("৫ মিনিট ফ্রি শুনুন"));
  EXPECT_TRUE(secondaryActive());

  serve(mainStory(7, Json{{"audio_kind", "standalone"}, {"has_access", true}}));
  StoryDetailScreen::_cache.clear();
  open();
  // A fraction is shown as a rounded percent: 0.426 is 42.6 % and reads 43, where cutting it off
  // would give 42. The button is inactive while the download runs.
  AudioOfflineService::progress.set({{7, 0.426}});
  settle();
  EXPECT_EQ(secondaryLabel(), QStringLiteral("নামছে ৪৩%"));
  EXPECT_FALSE(secondaryActive());
  // With no entry for the story the offer to keep it offline returns. TearDown does not reset this
  // map, so the test empties it itself.
  AudioOfflineService::progress.set({});
  settle();
  EXPECT_EQ(secondaryLabel(), QStringLiteral("অফলাইনে রাখুন"));
}

TEST_F(StoryMainPairTest, ReadingResumesAndTheLabelFollowsTheReaderBeforeTheReload) {
  // One finished part is enough for the label to say continue, though the other two are unread.
  serve(mainStory(7, Json{{"has_access", true}}), episodesOf({{31, 100}, {32, nullptr}, {33, nullptr}}));
  open();
  EXPECT_EQ(primaryLabel(), QStringLiteral("পড়া চালিয়ে যান"));
  // Now no part has a percent, so any progress seen later can only come from the local record.
  serve(mainStory(7, Json{{"has_access", true}}), episodesOf({{31, nullptr}, {32, nullptr}}));
  StoryDetailScreen::_cache.clear();
  open();
  EXPECT_EQ(primaryLabel(), QStringLiteral("এখনই পড়ুন"));
  click(primary());
  ASSERT_TRUE(
      testsupport::pumpUntil([&]() { return qobject_cast<EpisodeReaderScreen*>(w->nav()->pages().last()); }));
  auto* reader = qobject_cast<EpisodeReaderScreen*>(w->nav()->pages().last());
  // The reader remembers part 2 at 60 %; the service's record lags behind.
  ReadProgress::parts[32] = 60;
  // Holds the reload back for three seconds, so the new label has to come from ReadProgress and
  // not from the service's answer.
  detailsDelay = 3000;
  // Counted before the pop, so that the reload caused by coming back can be told from the loads
  // before it.
  const int asked = fake.count(QStringLiteral("get_story_details.php"));
  ASSERT_TRUE(reader);
  w->nav()->pop();
  settle();
  EXPECT_EQ(primaryLabel(), QStringLiteral("পড়া চালিয়ে যান"));
  // The reload's request may reach the fake a turn after the settle under load.
  EXPECT_TRUE(testsupport::pumpUntil(
      [&]() { return fake.count(QStringLiteral("get_story_details.php")) >= asked + 1; }));
  // The wait accepts one request or more; this pins it to exactly one reload per return.
  EXPECT_EQ(fake.count(QStringLiteral("get_story_details.php")), asked + 1);
}

// Follows one book through download, download again and delete, with the button's label showing
// each state.
TEST_F(StoryMainPairTest, DownloadButtonStatesAndTheSheet) {
  serve(mainStory(7, Json{{"has_access", true}}), episodesOf({{31, nullptr}}));
  open();
  EXPECT_EQ(secondaryLabel(), QStringLiteral("ডাউনলোড করুন"));
  // Long enough for the running state to be seen before the reply ends it.
  downloadDelay = 400;
  click(secondary());
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return secondaryLabel() == QStringLiteral("নামছে..."); }));
  EXPECT_FALSE(secondaryActive());
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return secondaryLabel() == QStringLiteral("ডাউনলোড হয়েছে"); }));
  EXPECT_TRUE(DownloadService::isDownloaded(Json(7)));
  auto* ghost = qobject_cast<LuxGhostButton*>(secondary());
  ASSERT_TRUE(ghost);
  EXPECT_EQ(ghost->contentColour(), LuxColors(false).green());
  EXPECT_TRUE(w->snack().startsWith(QStringLiteral("ডাউনলোড হয়েছে")));

  // Download again from the sheet: a second request, the same entry.
  click(secondary());
  ASSERT_TRUE(
      testsupport::pumpUntil([&]() { return w->app->findChild<QWidget*>(QStringLiteral("redownloadRow")); }));
  click(w->app->findChild<QWidget*>(QStringLiteral("redownloadRow")));
  // The label already read as downloaded before this click, so it is the count of requests that
  // proves the book was fetched a second time.
  ASSERT_TRUE(
      testsupport::pumpUntil([&]() { return fake.count(QStringLiteral("get_book_download.php")) == 2; }));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return secondaryLabel() == QStringLiteral("ডাউনলোড হয়েছে"); }));
  // Downloading again replaces the entry and does not add another.
  EXPECT_EQ(DownloadService::books.value().size(), 1);

  // Delete from the sheet.
  click(secondary());
  ASSERT_TRUE(testsupport::pumpUntil(
      [&]() { return w->app->findChild<QWidget*>(QStringLiteral("deleteDownloadRow")); }));
  click(w->app->findChild<QWidget*>(QStringLiteral("deleteDownloadRow")));
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return secondaryLabel() == QStringLiteral("ডাউনলোড করুন"); }));
  EXPECT_FALSE(DownloadService::isDownloaded(Json(7)));
  EXPECT_EQ(w->snack(), QStringLiteral("ডাউনলোড মুছে ফেলা হয়েছে"));
}

TEST_F(StoryMainPairTest, ClosingThePageWhileADownloadRunsLetsTheServiceFinishSilently) {
  serve(mainStory(7, Json{{"has_access", true}}), episodesOf({{31, nullptr}}));
  open();
  downloadDelay = 600;
  click(secondary());
  // Waits until the service itself lists the story as running, so that the page is closed in the
  // middle of the download and not before it starts.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return DownloadService::inProgress.value().contains(7); }));
  // Comparing the count of messages also catches one that has already gone again, which reading
  // the current text would miss.
  const int shown = w->app->messenger()->shownCount();
  click(page->findChild<QWidget*>(QStringLiteral("backButton")));
  EXPECT_TRUE(page.isNull());
  // The page is gone by now, so the download must be finished by the service alone.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return DownloadService::isDownloaded(Json(7)); }));
  EXPECT_TRUE(testsupport::waitForReplies());
  settle();
  EXPECT_EQ(w->app->messenger()->shownCount(), shown);
  EXPECT_TRUE(DownloadService::inProgress.value().isEmpty());
  EXPECT_EQ(w->nav()->pages().size(), 1);
}

TEST_F(StoryMainPairTest, ClosingThePageWhileTheAudiobookOpensTouchesNothing) {
  serve(mainStory(7, Json{{"audio_kind", "standalone"}, {"has_access", true}}));
  open();
  audioDelay = 600;
  click(primary());
  // The request has to reach the fake before the page closes. Its delayed reply is a failure with
  // a message, and that must neither be shown nor push a player.
  ASSERT_TRUE(
      testsupport::pumpUntil([&]() { return fake.count(QStringLiteral("audiobook_public.php")) > 0; }));
  const int shown = w->app->messenger()->shownCount();
  click(page->findChild<QWidget*>(QStringLiteral("backButton")));
  EXPECT_TRUE(page.isNull());
  EXPECT_TRUE(testsupport::waitForReplies());
  settle();
  EXPECT_EQ(w->app->messenger()->shownCount(), shown);
  EXPECT_EQ(w->nav()->pages().size(), 1);
}

TEST_F(StoryMainPairTest, ListenNowWithAFailureShowsItsMessageAndNoPlayer) {
  serve(mainStory(7, Json{{"audio_kind", "standalone"}, {"has_access", true}}));
  open();
  click(primary());
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return !w->snack().isEmpty(); }));
  EXPECT_EQ(w->snack(), QStringLiteral("অডিও পাওয়া যায়নি"));
  // The story page is still on top, so no player was pushed over it.
  EXPECT_EQ(w->nav()->pages().last(), page.data());
}

TEST_F(StoryMainPairTest, AddToCart) {
  // Opens a fresh page for the story and returns the message its add leaves. The new window means
  // that no message from an earlier call can be mistaken for this one.
  auto addOn = [&](Json extra) {
    serve(mainStory(7, std::move(extra)));
    StoryDetailScreen::_cache.clear();
    open();
    // The lambda captures nothing and takes the page as a parameter: parameters are copied into
    // the coroutine's frame, while captures would die with the temporary lambda at the first
    // suspension.
    [](StoryDetailScreen* p) -> QCoro::Task<> { co_await p->downloadCart()->_addToCart(); }(page);
    settle();
    return w->snack();
  };
  const QString refused = QStringLiteral("এই বইটি কার্টে রাখা যাচ্ছে না");
  EXPECT_EQ(addOn(Json{{"pricing_type", "ফ্রি"}}), refused);
  EXPECT_EQ(addOn(Json{{"book_price", 0}}), refused);
  // The price must be a whole number in the JSON as well: 150.0 is refused although 150 is
  // accepted below.
  EXPECT_EQ(addOn(Json{{"book_price", 150.0}}), refused);
  EXPECT_TRUE(CartService::items.value().isEmpty());

  // An unrelated book is already in the cart, to show that an add keeps it and puts the new one at
  // the end.
  CartService::items.set({Json{{"id", 3}, {"book_price", 50}, {"pricing_type", "পেইড"}}});
  EXPECT_EQ(addOn(Json{{"id", "7"}}),
            QStringLiteral("কার্টে রাখা হয়েছে 🛒"));
  ASSERT_EQ(CartService::items.value().size(), 2);
  const Json& entry = CartService::items.value().last();
  EXPECT_EQ(asInt(entry["id"]), 7);
  // The story has no thumbnail of its own, so the entry takes the cover's address instead.
  EXPECT_EQ(asText(entry["cover_thumb_url"]), QStringLiteral("/c.png"));
  EXPECT_EQ(asText(entry["pricing_type"]), QStringLiteral("পেইড"));
  EXPECT_EQ(asInt(entry["book_price"]), 150);
  const auto events = purchasetest::trackerEvents(QStringLiteral("cart_add"));
  ASSERT_FALSE(events.isEmpty());
  EXPECT_EQ(events.last().story, 7);
  // The lookup finds the story whether its id comes as text or as a number.
  EXPECT_TRUE(CartService::contains(Json("7")));
  EXPECT_TRUE(CartService::contains(Json(7)));

  // In the cart already: the cart page opens and nothing changes.
  [](StoryDetailScreen* p) -> QCoro::Task<> { co_await p->downloadCart()->_addToCart(); }(page);
  settle();
  EXPECT_TRUE(qobject_cast<CartScreen*>(w->nav()->pages().last()));
  EXPECT_EQ(CartService::items.value().size(), 2);

  // Two adds overlapping: one entry.
  CartService::items.set({});
  // Calls the service directly, with no page: the first add is accepted, and the second returns
  // false and leaves the single entry alone.
  Json s = mainStory(8);
  EXPECT_TRUE(CartService::add(s));
  EXPECT_FALSE(CartService::add(s));
  EXPECT_EQ(CartService::items.value().size(), 1);
}

// Renders the row in both themes at a narrow and a wide size, then samples one pixel inside each
// button to tell the filled one from the plain one.
TEST_F(StoryMainPairTest, RowRendersBothHalvesInTheirColours) {
  for (const bool dark : {false, true}) {
    ThemeNotifier::isDarkMode.set(dark);
    for (const int width : {420, 1100}) {
      serve(mainStory(7, Json{{"has_access", true}}), episodesOf({{31, 40}}));
      StoryDetailScreen::_cache.clear();
      open(7, width, 900);
      QWidget* p = primary();
      QWidget* s = secondary();
      ASSERT_TRUE(p && s);
      const QImage shot =
          w->shot(QStringLiteral("story_main_pair_%1_%2").arg(dark ? "dark" : "light").arg(width));
      // Two equal halves, 12 apart.
      EXPECT_NEAR(p->width(), s->width(), 1);
      // Positions are taken relative to the app widget, because they are used as pixel coordinates
      // in its picture.
      const QPoint pTop = p->mapTo(w->app.get(), QPoint(0, 0));
      const QPoint sTop = s->mapTo(w->app.get(), QPoint(0, 0));
      EXPECT_EQ(pTop.y(), sTop.y());
      // The samples below rely on this height: 27 down is the vertical middle of the button.
      EXPECT_EQ(p->height(), 54);
      // The primary's fill is the accent gradient (saturated, not the page), a little in from its left.
      const QColor fill = QColor(shot.pixel(pTop + QPoint(14, 27)));
      // QColor gives saturation from 0 to 255. The same limit of 90 separates the two buttons, the
      // primary above it and the ghost below.
      EXPECT_GT(fill.saturation(), 90) << dark << width;
      // The ghost's inside is its surface, not saturated.
      const QColor ghost = QColor(shot.pixel(sTop + QPoint(8, 27)));
      EXPECT_LT(ghost.saturation(), 90) << dark << width;
    }
  }
}

// ---- the demo stories of the sample service -------------------------------------------------------

TEST(StoryMainPairWithTheSampleService, ListenNowOpensThePlayerOnTheStorysAudiobook) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  testsupport::FakeAudio audio;
  StoryDetailScreen::_cache.clear();
  ASSERT_TRUE(loopback.signIn(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")));
  // The published ids are loaded before the page opens, so its buttons can take the audio into
  // account from the start.
  testsupport::run(AudiobookApi::refreshIds(true));
  purchasetest::AppWindow w(600, 1000);
  QPointer<StoryDetailScreen> page = new StoryDetailScreen(190);  // audio only, free
  purchasetest::pushPage(w.nav(), page);
  ASSERT_TRUE(testsupport::pumpUntil(
      [&]() { return page && page->body() == StoryDetailScreen::Body::shown && !page->state()->_loading; }));
  testsupport::pumpUntil([]() { return testsupport::sendsInFlight() == 0; }, 2'000, 3'000);
  settle();
  // Looked up only after the loads have settled, because a rebuild of the page could leave an
  // earlier pointer stale.
  auto* p = page->findChild<LuxGradientButton*>(QStringLiteral("primaryButton"));
  ASSERT_TRUE(p);
  ASSERT_EQ(p->label(), QStringLiteral("এখনই শুনুন"));
  purchasetest::click(p);
  ASSERT_TRUE(testsupport::pumpUntil(
      [&]() { return qobject_cast<AudiobookPlayerScreen*>(w.nav()->pages().last()) != nullptr; }));
  // The player page alone would not show which book is open, so the audio service is asked for its
  // story id.
  const auto open = AudioPlayerService::I().book.value();
  ASSERT_TRUE(open);
  EXPECT_EQ(open->storyId, 190);
  EXPECT_TRUE(w.snack().isEmpty());
  AudiobookApi::publishedIds.set({});
}

// Checks the labels of five demo stories, each in a window of its own, and then a book the reader
// already owns.
TEST(StoryMainPairWithTheSampleService, EveryDemoStoryShowsItsPair) {
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.listening);
  StoryDetailScreen::_cache.clear();
  DownloadService::resetForTests();
  ASSERT_TRUE(loopback.signIn(QStringLiteral("reader@vellumo.test"), QStringLiteral("reader123")));
  testsupport::run(AudiobookApi::refreshIds(true));
  const struct {
    qint64 id;
    QString primary;
    QString secondary;
  } cases[] = {
      {114, "এখনই কিনুন", "একটু পড়ুন"},          // a locked paid book
      {108, "এখনই পড়ুন", "ডাউনলোড করুন"},       // a free book
      {190, "এখনই শুনুন", "অফলাইনে রাখুন"},      // audio only, free
      {191, "এখনই কিনুন", "৩ মিনিট ফ্রি শুনুন"},  // audio only, locked, free minutes
      {192, "এখনই কিনুন", "অডিওর বিস্তারিত"},   // audio only, locked, no free minutes
  };
  for (const auto& c : cases) {
    purchasetest::AppWindow w(600, 1000);
    QPointer<StoryDetailScreen> page = new StoryDetailScreen(c.id);
    purchasetest::pushPage(w.nav(), page);
    ASSERT_TRUE(testsupport::pumpUntil([&]() {
      return page && page->body() == StoryDetailScreen::Body::shown && !page->state()->_loading;
    }));
    // Every load in: the hero's category list rebuilds the page when it lands.
    testsupport::pumpUntil([]() { return testsupport::sendsInFlight() == 0; }, 2'000, 3'000);
    EXPECT_TRUE(testsupport::waitForReplies());
    settle();
    auto* p = page->findChild<LuxGradientButton*>(QStringLiteral("primaryButton"));
    LuxGhostButton* s = nullptr;
    // Hidden widgets of the same name are skipped. If none is visible s stays null and the
    // assertion below names the story.
    for (auto* b : page->findChildren<LuxGhostButton*>(QStringLiteral("secondaryButton")))
      if (b->isVisible()) s = b;
    ASSERT_TRUE(p && s) << c.id;
    EXPECT_EQ(p->label(), c.primary) << c.id;
    EXPECT_EQ(s->label(), c.secondary) << c.id;
  }
  // The demo reader owns a paid book with episodes: reading, and its download.
  purchasetest::AppWindow w(600, 1000);
  QPointer<StoryDetailScreen> page = new StoryDetailScreen(102);
  purchasetest::pushPage(w.nav(), page);
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return page && !page->state()->_loading; }));
  settle();
  auto* p = page->findChild<LuxGradientButton*>(QStringLiteral("primaryButton"));
  ASSERT_TRUE(p);
  // Either label is right for an owned book: which one shows depends on the reading progress the
  // demo reader has.
  EXPECT_TRUE(p->label() == QStringLiteral("এখনই পড়ুন") || p->label() == QStringLiteral("পড়া চালিয়ে যান"));
  EXPECT_TRUE(p->isActive());
  // Static state outlives the test, so the published ids and the downloads are cleared for
  // whatever runs next.
  AudiobookApi::publishedIds.set({});
  DownloadService::resetForTests();
}

}  // namespace
