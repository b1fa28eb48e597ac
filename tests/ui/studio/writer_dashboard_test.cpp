// The writer dashboard: statuses, filters and search as one table; the stored copy and the fallback
// to the two older endpoints; the page driven like a writer against the fake service (hero, spotlight,
// notice, pills, opening the wizard and a story); closing mid-request; renders.
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/prefs.h"
#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "core/ui/scroll_list.h"
#include "fake_service/fake_service.h"
#include "screens/studio/story_submission_screen.h"
#include "screens/studio/writer_dashboard_model.h"
#include "screens/studio/writer_dashboard_screen.h"
#include "screens/studio/writer_dashboard_widgets.h"
#include "screens/studio/writer_story_detail_screen.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/render.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/colour_label.h"
#include "widgets/lux/lux_motion.h"
#include "widgets/studio/studio_kit.h"
#include "support/app_page_test.h"

namespace {

using testsupport::u8;

// Builds one story row as the service would send it. Keys in `extra` replace the defaults or are
// added beside them, so a test names only the fields that matter to it; a row without extras has
// the status "pending" and no sub-genre.
Json dashStory(int id, const char* title, Json extra = Json::object()) {
  Json s = {{"id", id},        {"story_title", title}, {"status", "pending"}, {"story_type", "উপন্যাস"},
            {"genre", "রহস্য"}, {"sub_genre", ""}};
  for (auto it = extra.begin(); it != extra.end(); ++it) s[it.key()] = it.value();
  return s;
}

// Wraps both halves in the answer of the combined endpoint. `success` has to be the boolean true:
// the partial-answer test shows that the number 1 sends the page to the older endpoints instead.
QByteArray dashBody(Json stats, Json stories) {
  return QByteArray::fromStdString(Json{{"success", true}, {"stats", stats}, {"stories", stories}}.dump());
}

// The total agrees with the five rows of dashStories(), and 1234 readers is large enough to need a
// thousands comma in the hero line.
const Json kDashStats = {{"total", 5}, {"pending", 3}, {"approved", 2}, {"readers", 1234}};

// Each row covers a different mix, and later tests rely on both ids and order. Row 1 is approved
// but has revisions open, 2 is approved with a change pending (its count is a string), 3 is
// rejected with the exclusive choice still open, 4 is a paused revision without a day count, 5 is
// published and exclusive. With the filter on "all" and no search, `cards()[n]` is the story with
// id n + 1.
Json dashStories() {
  return Json::array({
      dashStory(1, "কাঁচের ঘর",
                {{"needs_revision_count", 2}, {"status", "approved"}, {"revision_days_left", 2}}),
      dashStory(2, "নদীর ওপারে", {{"status", "approved"}, {"pending_count", "1"}, {"readers", 40}}),
      dashStory(3, "হারানো সুর", {{"status", "rejected"}, {"exclusive_chosen", "0"}}),
      dashStory(4, "বৃষ্টি", {{"needs_revision_count", 1}, {"revision_paused", true}, {"genre", "প্রেম"}}),
      dashStory(5, "শেষ ট্রেন", {{"status", "approved"}, {"is_exclusive", true}, {"sub_genre", "থ্রিলার"}}),
  });
}

QList<Json> asStoryList(const Json& list) {
  QList<Json> out;
  for (const Json& s : list) out << s;
  return out;
}

// Keeps the order of the list, so comparing its result checks the order of the stories as well as
// which ones were chosen.
QList<qint64> idsOf(const QList<Json>& stories) {
  QList<qint64> out;
  for (const Json& s : stories) out << asInt(json::at(s, "id"));
  return out;
}

TEST(WriterDashboardModelTest, StatusFilterAndSearch) {
  WriterDashboardModel m;
  m.stories = asStoryList(dashStories());
  // Open revisions outrank the stored status: this row says "approved" and still counts as a
  // revision.
  EXPECT_EQ(WriterDashboardModel::statusOf(m.stories[0]), QStringLiteral("revision"));
  // The pending count arrives as the string "1" and must be read as a number, otherwise an
  // approved story would pass for plainly published.
  EXPECT_EQ(WriterDashboardModel::statusOf(m.stories[1]), QStringLiteral("published_pending"));
  EXPECT_EQ(WriterDashboardModel::statusOf(m.stories[2]), QStringLiteral("rejected"));
  EXPECT_EQ(WriterDashboardModel::statusOf(m.stories[4]), QStringLiteral("published"));
  // A null status, like a missing one in the next check, falls back to "review" and is no error.
  EXPECT_EQ(WriterDashboardModel::statusOf(dashStory(9, "x", {{"status", nullptr}})),
            QStringLiteral("review"));
  EXPECT_EQ(WriterDashboardModel::statusOf(Json::object()), QStringLiteral("review"));
  struct Case {
    const char* filter;
    const char* search;
    QList<qint64> ids;
  };
  // The filters overlap. Story 2 is live with a change pending, so it is in both "published" and
  // "review"; stories 1 and 4 need revision and show under "review" as well as "revision";
  // rejected story 3 shows only under "all". Search works inside the chosen filter, which is why
  // the title of story 5 finds nothing under "review".
  const Case cases[] = {
      {"all", "", {1, 2, 3, 4, 5}},
      {"published", "", {2, 5}},
      {"review", "", {1, 2, 4}},
      {"revision", "", {1, 4}},
      {"all", "  প্রেম  ", {4}},                  // genre, trimmed
      {"all", "থ্রিলার", {5}},                    // sub-genre
      {"all", "ঘর", {1}},                        // title
      {"review", "শেষ ট্রেন", {}},                // not in that filter
      {"all", "\xE0\xA6\x95\xE0\xA6\xBE", {1}},  // "কা" as typed, part of a title
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.filter) + " / " + c.search);
    m.filterKey = QString::fromLatin1(c.filter);
    m.search = u8(c.search);
    // The list is computed from filterKey and search at the time of the call, so setting the two
    // fields is enough and one model can serve every case.
    EXPECT_EQ(idsOf(m.visible()), c.ids);
  }
  // Exact case: Latin text must match as typed.
  m.stories = {dashStory(7, "Dhaka Nights")};
  m.filterKey = QStringLiteral("all");
  m.search = QStringLiteral("dhaka");
  EXPECT_TRUE(m.visible().isEmpty());
  m.search = QStringLiteral("Dhaka");
  EXPECT_EQ(m.visible().size(), 1);
}

TEST(WriterDashboardModelTest, CountersAndExclusivity) {
  WriterDashboardModel m;
  m.stories = asStoryList(dashStories());
  EXPECT_EQ(m.revisionCount(), 2);
  EXPECT_EQ(idsOf(m.revisionStories()), (QList<qint64>{1, 4}));
  // Only story 3 counts, through its `exclusive_chosen` of "0". Stories 1, 2 and 4 carry no such
  // key and are not taken as an open choice. The status plays no part here, as story 3 is
  // rejected.
  EXPECT_EQ(m.exclusivePending(), 1);
  struct Case {
    Json value;
    bool chosen;
  };
  // True, 1, "1" and "true" mean chosen. Null and the word "yes" do not, so the reading is a short
  // list of accepted values and not a test for non-empty text.
  const Case cases[] = {{true, true}, {1, true},    {"1", true},      {"true", true}, {false, false},
                        {0, false},   {"0", false}, {nullptr, false}, {"yes", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.dump());
    // `is_exclusive` is true in each case, so a false result proves that `exclusive_chosen`
    // decides whenever its key is present, even when its value is null.
    const Json s = {{"exclusive_chosen", c.value}, {"is_exclusive", true}};
    EXPECT_EQ(WriterDashboardModel::exclusiveChosen(s), c.chosen);
    EXPECT_EQ(WriterDashboardModel::isExclusive(s), c.chosen);
  }
  // Without the `exclusive_chosen` key a set `is_exclusive` counts as a choice already made.
  EXPECT_TRUE(WriterDashboardModel::exclusiveChosen(Json{{"is_exclusive", "1"}}));
  EXPECT_TRUE(WriterDashboardModel::isExclusive(Json{{"is_exclusive", "1"}}));
  EXPECT_FALSE(WriterDashboardModel::isExclusive(Json{{"is_exclusive", "0"}}));
}

class WriterDashboardTest : public testsupport::AppPageTest {
 protected:
  // The id 57 ends up in the cache key, so tests that read or write the stored copy directly use
  // writer_dash_cache_v2_57. Tests that need another writer replace sessionUser before they call
  // open().
  void SetUp() override {
    AppPageTest::SetUp();
    sessionUser = SessionUser(Json{{"id", 57}, {"name", "সুমন চৌধুরী"}, {"role", "writer"}});
  }
  // Puts an empty page beneath the dashboard, so the dashboard can be popped and a result can come
  // back to it from pages opened above. It returns without waiting for the service: answers must
  // be set up on `fake` first, and loaded() called afterwards when the test needs the final state.
  WriterDashboardScreen* open(int width = 480, int height = 900) {
    startApp(width, height);
    auto* base = new Page;
    app->navigator()->replaceAll(base, Navigator::Transition::None);
    page = new WriterDashboardScreen;
    app->navigator()->open(page, Navigator::Transition::None);
    testsupport::settle();
    return page;
  }
  void serve(Json stats = kDashStats, Json stories = dashStories()) {
    fake.on(QStringLiteral("get_writer_dashboard.php"), FakeResponse::json(dashBody(stats, stories)));
  }
  // Waiting for `loading` alone is not enough, because a stored copy ends it before the service
  // has answered; the wait for replies covers the fresh answer. A page that has been destroyed
  // makes this fail instead of crash.
  bool loaded() {
    return testsupport::pumpUntil([this]() { return page && !page->model().loading; }) &&
           testsupport::waitForReplies();
  }
  // Searches only the list content of this page, from the last match backwards, and skips hidden
  // widgets. If several widgets share a name, the last visible one is returned. Null means that
  // none is shown, which tests use to check absence.
  QWidget* named(const char* name) const {
    const auto all = page->list()->content()->findChildren<QWidget*>(QString::fromLatin1(name));
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if ((*it)->isVisibleTo(page)) return *it;
    return nullptr;
  }
  // Prefers the `fullText` property when a label has one, so the expected string does not depend
  // on what the label itself holds. A missing label gives an empty string.
  QString text(const char* name) const {
    auto* l = qobject_cast<QLabel*>(named(name));
    if (!l) return {};
    const QVariant full = l->property("fullText");
    return full.isValid() ? full.toString() : l->text();
  }
  // Visible story cards in the order in which the widgets were added, which the tests match with
  // the order of the stories.
  QList<QWidget*> cards() const {
    QList<QWidget*> out;
    for (QWidget* w : page->list()->content()->findChildren<QWidget*>(QStringLiteral("storyCard")))
      if (w->isVisibleTo(page)) out << w;
    return out;
  }
  void tap(QWidget* w) {
    // In a helper this ends tap() only. The calling test is marked as failed but runs on.
    ASSERT_TRUE(w);
    // Clicks at half the width but at most 12 pixels down: a widget 20 high is hit at 10, a card
    // 200 high at 12. That keeps the click in the top strip of tall widgets.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, std::min(w->height() / 2, 12)));
    testsupport::settle();
  }
  // Looks for the colour rule in the style sheet, not at drawn pixels. A missing label counts as
  // not coloured.
  static bool colouredAs(QLabel* l, const QColor& c) { return l && l->styleSheet().contains(colourRule(c)); }

  testsupport::Isolation iso;
  // Becomes null by itself when the screen is destroyed, which the test that closes the page
  // during a request checks.
  QPointer<WriterDashboardScreen> page;
};

TEST_F(WriterDashboardTest, StoredCopyShowsFirstThenTheAnswerReplacesItAndIsStored) {
  EXPECT_EQ(WriterDashboardModel::cacheKey(), QStringLiteral("writer_dash_cache_v2_57"));
  const Json stored = {{"stats", {{"total", 1}, {"pending", 1}, {"approved", 0}}},
                       {"stories", Json::array({dashStory(77, "পুরোনো কপি")})}};
  // Has to be written before open(), since the page looks for the stored copy when it starts.
  // Story 77 is not in the service's answer, so seeing it proves where the card came from.
  Prefs::main().setString(QStringLiteral("writer_dash_cache_v2_57"), QString::fromUtf8(json::dump(stored)));
  FakeResponse slow = FakeResponse::json(dashBody(kDashStats, dashStories()));
  // Leaves a window of 400 ms in which only the stored copy can be on the page.
  slow.delayMs = 400;
  fake.on(QStringLiteral("get_writer_dashboard.php"), slow);
  open();
  // Before any answer: the stored copy, no skeleton.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return !page->model().loading; }));
  EXPECT_TRUE(page->model().cacheShown);
  EXPECT_FALSE(named("dashSkeleton"));
  ASSERT_EQ(cards().size(), 1);
  EXPECT_EQ(cards()[0]->property("storyId").toLongLong(), 77);
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return page->model().stories.size() == 5; }));
  testsupport::settle();
  EXPECT_EQ(cards().size(), 5);
  const auto copy = json::parse(
      Prefs::main().getString(QStringLiteral("writer_dash_cache_v2_57")).value_or(QString()).toUtf8());
  // What was stored is the service's answer and no longer the old copy: the figures match whole,
  // the reader count included, and all five stories are there.
  ASSERT_TRUE(copy);
  EXPECT_EQ(json::at(*copy, "stats"), kDashStats);
  EXPECT_EQ(json::at(*copy, "stories").size(), 5u);
}

TEST_F(WriterDashboardTest, SignedOutKeyAndSkeletonWhileNothingIsShown) {
  // Without a user, or with a user who has no id, the key ends in 0. With an id each writer has a
  // separate copy.
  sessionUser.reset();
  EXPECT_EQ(WriterDashboardModel::cacheKey(), QStringLiteral("writer_dash_cache_v2_0"));
  sessionUser = SessionUser(Json{{"name", "x"}});
  EXPECT_EQ(WriterDashboardModel::cacheKey(), QStringLiteral("writer_dash_cache_v2_0"));
  sessionUser = SessionUser(Json{{"id", 57}});
  FakeResponse slow = FakeResponse::json(dashBody(kDashStats, dashStories()));
  slow.delayMs = 300;
  fake.on(QStringLiteral("get_writer_dashboard.php"), slow);
  open();
  // Nothing is stored for this test, so the page has to stay in its loading state with the
  // skeleton until the delayed answer arrives.
  EXPECT_TRUE(page->model().loading);
  EXPECT_TRUE(named("dashSkeleton"));
  ASSERT_TRUE(loaded());
  EXPECT_FALSE(named("dashSkeleton"));
  EXPECT_EQ(cards().size(), 5);
}

TEST_F(WriterDashboardTest, FailedDashboardAsksBothOlderEndpointsTogether) {
  fake.on(QStringLiteral("get_writer_dashboard.php"),
          FakeResponse::json(R"({"success":false,"message":"x"})"));
  FakeResponse stats =
      FakeResponse::json(QByteArray::fromStdString(Json{{"success", true}, {"stats", kDashStats}}.dump()));
  // Holds back the figures, so the page has to wait for both answers: when the stories request is
  // counted, `loading` must still be true.
  stats.delayMs = 300;
  fake.on(QStringLiteral("get_writer_stats.php"), stats);
  fake.on(QStringLiteral("get_my_stories.php"),
          FakeResponse::json(
              QByteArray::fromStdString(Json{{"success", true}, {"stories", dashStories()}}.dump())));
  open();
  // The list is asked while the figures are still on their way.
  ASSERT_TRUE(
      testsupport::pumpUntil([this]() { return fake.count(QStringLiteral("get_my_stories.php")) == 1; }));
  EXPECT_TRUE(page->model().loading);
  ASSERT_TRUE(loaded());
  EXPECT_EQ(page->model().stat("total"), 5);
  EXPECT_EQ(cards().size(), 5);
  // Two good answers from the older endpoints are joined and stored under the same key as an
  // answer of the combined one.
  EXPECT_TRUE(Prefs::main().contains(QStringLiteral("writer_dash_cache_v2_57")));
}

// In each case the combined answer is unusable and the older endpoints deliver good figures but no
// usable list. The new figures are shown, the stories of the stored copy stay, and the stored text
// must not change, as it would otherwise pair new figures with old stories.
TEST_F(WriterDashboardTest, PartialAnswersKeepWhatWasShownAndStoreNothing) {
  struct Case {
    const char* name;
    QByteArray dashboard;
    QByteArray stats;
    QByteArray stories;
  };
  const QByteArray statsOk = QByteArray::fromStdString(
      Json{{"success", true}, {"stats", {{"total", 9}, {"pending", 4}, {"approved", 5}}}}.dump());
  // The dashboard fails in three ways: a plain failure, an object where the list belongs, and
  // `success` as 1. The list then fails as a refusal, as a string and as text that is no JSON.
  const Case cases[] = {
      {"stats only", R"({"success":false})", statsOk, R"({"success":false,"message":"না"})"},
      {"stories not a list", R"({"success":true,"stats":{"total":1},"stories":{"a":1}})", statsOk,
       R"({"success":true,"stories":"none"})"},
      {"dashboard not exactly true", R"({"success":1,"stats":{},"stories":[]})", statsOk, "<html>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Json stored = {{"stats", {{"total", 1}, {"pending", 1}, {"approved", 0}}},
                         {"stories", Json::array({dashStory(77, "পুরোনো কপি")})}};
    const QString storedText = QString::fromUtf8(json::dump(stored));
    Prefs::main().setString(QStringLiteral("writer_dash_cache_v2_57"), storedText);
    // Each round needs fresh request counts, because the wait below looks for exactly one stories
    // request.
    fake.reset();
    fake.on(QStringLiteral("get_writer_dashboard.php"), FakeResponse::json(c.dashboard));
    fake.on(QStringLiteral("get_writer_stats.php"), FakeResponse::json(c.stats));
    fake.on(QStringLiteral("get_my_stories.php"), FakeResponse::json(c.stories));
    open();
    ASSERT_TRUE(
        testsupport::pumpUntil([this]() { return fake.count(QStringLiteral("get_my_stories.php")) == 1; }));
    // A total of 9 can only come from get_writer_stats.php; the stored copy and the dashboard
    // answer of the second case both say 1.
    ASSERT_TRUE(testsupport::pumpUntil([this]() { return page->model().stat("total") == 9; }));
    ASSERT_TRUE(testsupport::waitForReplies());
    EXPECT_EQ(idsOf(page->model().stories), (QList<qint64>{77}));
    EXPECT_EQ(Prefs::main().getString(QStringLiteral("writer_dash_cache_v2_57")), storedText);
    // The page has to be gone before the next round stores its copy and opens a new one, or two
    // dashboards would share the preferences and the fake service.
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
  }
}

TEST(WriterDashboardModelTest, StatsAndStoriesOfOddShapes) {
  EXPECT_FALSE(WriterDashboardModel::statsOf(Json::array()));
  EXPECT_FALSE(WriterDashboardModel::statsOf("x"));
  // An empty object is still valid figures; only another JSON type is refused.
  EXPECT_TRUE(WriterDashboardModel::statsOf(Json::object()));
  EXPECT_FALSE(WriterDashboardModel::storiesOf(Json::object()));
  // Entries that are not objects are dropped one by one and do not spoil the list, so only the row
  // with id 3 remains of the four.
  const auto list = WriterDashboardModel::storiesOf(Json::array({1, "x", Json{{"id", 3}}, nullptr}));
  ASSERT_TRUE(list);
  EXPECT_EQ(idsOf(*list), (QList<qint64>{3}));
}

TEST_F(WriterDashboardTest, HeroNamesTheWriterAndItsReaderLine) {
  serve();
  open();
  ASSERT_TRUE(loaded());
  EXPECT_EQ(text("heroName"), u8("সুমন চৌধুরী"));
  EXPECT_EQ(text("heroLine"), u8("১,২৩৪ জন পাঠক আপনার গল্প পড়েছেন"));
  auto* figure =
      qobject_cast<LuxCountUp*>(named("figure_total")->findChild<QLabel*>(QStringLiteral("figureNumber")));
  // Animations are off in this fixture, so the counter already shows its final value and 5 can be
  // compared at once.
  ASSERT_TRUE(figure);
  EXPECT_EQ(figure->text(), u8("৫"));
  EXPECT_EQ(named("storyCountBadge")->findChild<QLabel*>(QStringLiteral("chipLabel"))->text(), u8("৫টি"));

  // Without readers, with blank names: the question, "লেখক" and the pen.
  fake.reset();
  // The first half stored its five stories under the same key, since the id stays 57. That copy
  // may show first; loaded() also waits for the new answer, so the checks below see the empty
  // list.
  serve(Json{{"total", 0}, {"pending", 0}, {"approved", 0}}, Json::array());
  sessionUser = SessionUser(Json{{"id", 57}, {"saved_author_name", "   "}, {"name", ""}});
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  open();
  ASSERT_TRUE(loaded());
  EXPECT_EQ(text("heroLine"), u8("আজ নতুন কী লিখছেন?"));
  EXPECT_EQ(text("heroName"), u8("লেখক"));
  auto* initial = qobject_cast<StudioInitialAvatar*>(named("initialAvatar"));
  ASSERT_TRUE(initial);
  EXPECT_EQ(initial->initial(), u8("✎"));
  EXPECT_EQ(text("emptyTitle"), u8("প্রথম গল্পের অপেক্ষায়"));
  EXPECT_FALSE(testsupport::renderToPng(app.get(), QStringLiteral("writer_dashboard_empty")).isEmpty());
  // The revision pill, the spotlight and the notice are left out altogether when there is nothing
  // to count, instead of showing a zero.
  EXPECT_FALSE(named("pill_revision"));
  EXPECT_FALSE(named("revisionSpotlight"));
  EXPECT_FALSE(named("exclusiveNotice"));
}

TEST_F(WriterDashboardTest, SavedAuthorNameWinsOverTheName) {
  sessionUser = SessionUser(Json{{"id", 57}, {"saved_author_name", "কলমের নাম"}, {"name", "আসল নাম"}});
  EXPECT_EQ(WriterDashboardScreen::_name(), u8("কলমের নাম"));
  // A pen name made only of spaces counts as missing, so the account name is used.
  sessionUser = SessionUser(Json{{"id", 57}, {"saved_author_name", " "}, {"name", "আসল নাম"}});
  EXPECT_EQ(WriterDashboardScreen::_name(), u8("আসল নাম"));
}

TEST_F(WriterDashboardTest, SpotlightCardsAndRevisionLines) {
  serve();
  open();
  ASSERT_TRUE(loaded());
  const LuxColors c(true);
  ASSERT_TRUE(named("revisionSpotlight"));
  // This search does not filter by visibility, so the count of two also fails if tiles of an
  // earlier build were still attached.
  const auto tiles = page->list()->content()->findChildren<QWidget*>(QStringLiteral("spotlightStory"));
  ASSERT_EQ(tiles.size(), 2);
  // Two days left: pink; paused without days: the pause line.
  auto* first = tiles[0]->findChild<QLabel*>(QStringLiteral("spotlightDays"));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->text(), u8("⏳ আর ২ দিন বাকি"));
  EXPECT_TRUE(colouredAs(first, c.pink()));
  auto* second = tiles[1]->findChild<QLabel*>(QStringLiteral("spotlightDays"));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->text(), u8("⏸ সময় থামানো আছে"));
  // The cards: the long line in pink for two days; nothing of the pause without days.
  const auto all = cards();
  ASSERT_EQ(all.size(), 5);
  auto* days = all[0]->findChild<QLabel*>(QStringLiteral("revisionDays"));
  ASSERT_TRUE(days);
  EXPECT_EQ(days->text(), u8("⏳ আর ২ দিনের মধ্যে সংশোধন না করলে গল্পটি নিজে মুছে যাবে"));
  EXPECT_TRUE(colouredAs(days, c.pink()));
  // Story 4 needs a revision but has no `revision_days_left`: the hint appears, the line with the
  // days does not. Story 2 needs none and has no hint at all.
  EXPECT_TRUE(all[3]->findChild<QLabel*>(QStringLiteral("revisionHint")));
  EXPECT_FALSE(all[3]->findChild<QLabel*>(QStringLiteral("revisionDays")));
  EXPECT_FALSE(all[1]->findChild<QLabel*>(QStringLiteral("revisionHint")));
  // Status pills and tags.
  auto chipText = [](QWidget* card, const char* name) {
    auto* chip = card->findChild<QWidget*>(QString::fromLatin1(name));
    return chip ? chip->findChild<QLabel*>(QStringLiteral("chipLabel"))->text() : QString();
  };
  EXPECT_EQ(chipText(all[1], "statusChip"), u8("পরিবর্তন পর্যালোচনায়"));
  EXPECT_TRUE(all[1]->findChild<QWidget*>(QStringLiteral("liveDot")));
  EXPECT_EQ(chipText(all[2], "statusChip"), u8("বাতিল"));
  EXPECT_EQ(chipText(all[2], "storyTag"), u8("বাছাই বাকি"));
  EXPECT_EQ(chipText(all[4], "storyTag"), u8("এক্সক্লুসিভ"));
  EXPECT_TRUE(all[4]->findChild<QWidget*>(QStringLiteral("plainDot")));
  // Info line and readers.
  EXPECT_EQ(all[4]->findChild<QLabel*>(QStringLiteral("cardInfo"))->property("fullText").toString(),
            u8("উপন্যাস · থ্রিলার"));
  EXPECT_EQ(all[1]->findChild<QLabel*>(QStringLiteral("cardReaders"))->text(), u8("৪০"));
  // Story 1 has no `readers` field, so the card leaves the label out.
  EXPECT_FALSE(all[0]->findChild<QLabel*>(QStringLiteral("cardReaders")));
}

TEST_F(WriterDashboardTest, PillsNoticeAndSearchChooseTheCards) {
  serve();
  open();
  ASSERT_TRUE(loaded());
  auto* revisionPill = qobject_cast<DashPill*>(named("pill_revision"));
  ASSERT_TRUE(revisionPill);
  EXPECT_EQ(revisionPill->text(), u8("⚠️ সংশোধন  ২"));
  EXPECT_EQ(qobject_cast<DashPill*>(named("pill_all"))->text(), u8("সব  ৫"));
  // Stories 1, 2 and 4 make the three, the same set the model gives for this filter.
  EXPECT_EQ(qobject_cast<DashPill*>(named("pill_review"))->text(), u8("পর্যালোচনায়  ৩"));
  tap(named("pill_published"));
  EXPECT_EQ(page->model().filterKey, QStringLiteral("published"));
  EXPECT_TRUE(qobject_cast<DashPill*>(named("pill_published"))->isSelected());
  EXPECT_EQ(cards().size(), 2);
  // The notice counts the open choice and brings back every story.
  EXPECT_EQ(text("noticeTitle"), u8("১টি গল্পে এক্সক্লুসিভ বাছাই বাকি"));
  // The story with the open choice is rejected, so the "published" filter hides it. Going back to
  // "all" is what makes it reachable from the notice.
  tap(named("exclusiveNotice"));
  EXPECT_EQ(page->model().filterKey, QStringLiteral("all"));
  EXPECT_EQ(cards().size(), 5);
  // A figure of the hero picks its filter.
  tap(named("figure_pending"));
  EXPECT_EQ(page->model().filterKey, QStringLiteral("review"));
  // Typing searches at once; the field keeps its focus and text.
  QLineEdit* edit = page->searchEdit();
  ASSERT_TRUE(edit);
  edit->setFocus();
  testsupport::typeText(edit, u8("শেষ"));
  testsupport::settle();
  // It must be the same widget as before: if typing rebuilt the field, the focus and the cursor
  // would be lost after the first letter.
  EXPECT_EQ(page->searchEdit(), edit);
  // Only story 5 has "শেষ" in its title, and it is published, so the "review" filter leaves
  // nothing. Switching to "all" below keeps the search and brings up this one card.
  EXPECT_EQ(text("emptyTitle"), u8("কিছু পাওয়া যায়নি"));
  tap(named("pill_all"));
  EXPECT_EQ(page->model().filterKey, QStringLiteral("all"));
  EXPECT_EQ(page->model().search, u8("শেষ"));
  EXPECT_EQ(page->model().visible().size(), 1);
  ASSERT_EQ(cards().size(), 1);
  EXPECT_EQ(cards()[0]->property("storyId").toLongLong(), 5);
  // Filter and search survive a reload.
  ASSERT_TRUE(testsupport::run(page->_loadData()));
  testsupport::settle();
  EXPECT_EQ(page->model().search, u8("শেষ"));
  EXPECT_EQ(page->searchEdit()->text(), u8("শেষ"));
  EXPECT_EQ(cards().size(), 1);
}

TEST_F(WriterDashboardTest, WizardReloadsOnlyWhenAStoryWasSentTheStoryPageAlways) {
  serve();
  open();
  ASSERT_TRUE(loaded());
  const int before = fake.count(QStringLiteral("get_writer_dashboard.php"));
  // The file tile opens the wizard in document mode; a plain back changes nothing.
  tap(named("fileAction"));
  ASSERT_TRUE(testsupport::pumpUntil(
      [this]() { return dynamic_cast<StorySubmissionScreen*>(app->navigator()->top()); }));
  // Pops without a result, as the back button would.
  app->navigator()->pop();
  testsupport::settle();
  // Lets a request sent by mistake reach the fake service before the count is compared; otherwise
  // the check could pass too early.
  ASSERT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(fake.count(QStringLiteral("get_writer_dashboard.php")), before);
  tap(named("newStoryAction"));
  ASSERT_TRUE(testsupport::pumpUntil(
      [this]() { return dynamic_cast<StorySubmissionScreen*>(app->navigator()->top()); }));
  // The number 1 would convert to true, so this pins down that only a real boolean true triggers
  // the reload.
  app->navigator()->pop(QVariant(1));
  testsupport::settle();
  ASSERT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(fake.count(QStringLiteral("get_writer_dashboard.php")), before);
  tap(named("newStoryAction"));
  ASSERT_TRUE(testsupport::pumpUntil(
      [this]() { return dynamic_cast<StorySubmissionScreen*>(app->navigator()->top()); }));
  app->navigator()->pop(QVariant(true));
  ASSERT_TRUE(testsupport::pumpUntil(
      [this, before]() { return fake.count(QStringLiteral("get_writer_dashboard.php")) == before + 1; }));
  ASSERT_TRUE(testsupport::waitForReplies());
  // The story page: whatever it returns.
  fake.on(QStringLiteral("get_story_details.php"), FakeResponse::json(R"({"success":false})"));
  // The third card is story 3. Its details request fails on purpose, so the id and title checked
  // below come from the card and not from an answer.
  tap(cards()[2]);
  WriterStoryDetailScreen* story = nullptr;
  ASSERT_TRUE(testsupport::pumpUntil([this, &story]() {
    story = qobject_cast<WriterStoryDetailScreen*>(app->navigator()->top());
    return story != nullptr;
  }));
  EXPECT_EQ(story->storyId, 3);
  EXPECT_EQ(story->title, u8("হারানো সুর"));
  ASSERT_TRUE(testsupport::waitForReplies());
  app->navigator()->pop();
  // The wizard's true made one extra request and this plain pop makes the second, hence before +
  // 2.
  ASSERT_TRUE(testsupport::pumpUntil(
      [this, before]() { return fake.count(QStringLiteral("get_writer_dashboard.php")) == before + 2; }));
  ASSERT_TRUE(testsupport::waitForReplies());
}

TEST_F(WriterDashboardTest, PullToRefreshKeepsTheListAndSpinsUntilTheLoadEnds) {
  serve();
  open();
  ASSERT_TRUE(loaded());
  const int before = fake.count(QStringLiteral("get_writer_dashboard.php"));
  FakeResponse slow = FakeResponse::json(dashBody(kDashStats, Json::array({dashStory(9, "নতুন গল্প")})));
  slow.delayMs = 300;
  // Replaces the answer of serve() for later requests, so the refresh brings one new story, 300 ms
  // late.
  fake.on(QStringLiteral("get_writer_dashboard.php"), slow);
  page->list()->refresh();
  testsupport::settle();
  EXPECT_TRUE(page->list()->isRefreshing());
  EXPECT_FALSE(named("dashSkeleton"));
  // The old cards stay while the refresh runs; they give way to the single new one only when the
  // load ends.
  EXPECT_EQ(cards().size(), 5);
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return !page->list()->isRefreshing(); }));
  testsupport::settle();
  EXPECT_EQ(fake.count(QStringLiteral("get_writer_dashboard.php")), before + 1);
  ASSERT_EQ(cards().size(), 1);
  EXPECT_EQ(cards()[0]->property("storyId").toLongLong(), 9);
}

TEST_F(WriterDashboardTest, ClosedWhileLoadingTouchesNothing) {
  FakeResponse slow = FakeResponse::json(dashBody(kDashStats, dashStories()));
  slow.delayMs = 300;
  fake.on(QStringLiteral("get_writer_dashboard.php"), slow);
  open();
  // Makes sure the request is really under way before the page is closed.
  ASSERT_TRUE(testsupport::pumpUntil(
      [this]() { return fake.count(QStringLiteral("get_writer_dashboard.php")) == 1; }));
  app->navigator()->pop();
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  // The answer now arrives for a page that no longer exists. It must neither crash nor write the
  // stored copy.
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settleAndReap();
  EXPECT_FALSE(Prefs::main().contains(QStringLiteral("writer_dash_cache_v2_57")));
}

TEST_F(WriterDashboardTest, RendersDarkAndLightNarrowAndWide) {
  serve();
  for (const bool dark : {true, false}) {
    for (const int width : {420, 1000}) {
      // Set before open(), so the page is built in this theme from the start.
      ThemeNotifier::isDarkMode.set(dark);
      open(width, 1400);
      ASSERT_TRUE(loaded());
      testsupport::settle();
      const QString name = QStringLiteral("writer_dashboard_%1_%2").arg(dark ? "dark" : "light").arg(width);
      EXPECT_FALSE(testsupport::renderToPng(app.get(), name).isEmpty());
      // The primary tile is drawn in the accent gradient, its middle far from the page colour.
      QWidget* tile = named("newStoryAction");
      ASSERT_TRUE(tile);
      const QImage img = tile->grab().toImage();
      // Sampled at half the width, 4 pixels below the top edge.
      const QColor mid = img.pixelColor(img.width() / 2, 4);
      const QColor bg = LuxColors(dark).bg();
      // Adds the distances in red and blue and leaves green out. Distances of 40 and 30 give 70
      // and pass; 30 and 30 give exactly 60 and fail.
      EXPECT_GT(std::abs(mid.red() - bg.red()) + std::abs(mid.blue() - bg.blue()), 60) << name.toStdString();
      app->navigator()->replaceAll(new Page, Navigator::Transition::None);
      testsupport::settleAndReap();
      // The app is built at a fixed size by open(), so each width needs a new one. The page is
      // closed and reaped first, while its app still exists.
      app.reset();
    }
  }
}

}  // namespace

namespace {

// Motion on, on virtual time.
class WriterDashboardMotionTest : public ::testing::Test {
 protected:
  void SetUp() override { AnimDriver::setAnimationsDisabled(false); }
  // The switch is shared by the whole process. Leaving motion on would break later tests that read
  // final values right after a change.
  void TearDown() override { AnimDriver::setAnimationsDisabled(true); }
  testsupport::Isolation iso;
};

TEST_F(WriterDashboardMotionTest, FiguresCountUpOverElevenHundredMilliseconds) {
  QWidget host;
  auto* figure = dashFigure(1000, luxTextFont(20), Qt::white, &host);
  host.show();
  EXPECT_EQ(figure->text(), testsupport::u8("০"));
  // Half of the 1100 ms. The clock moves only through these calls, so the result does not depend
  // on the speed of the machine.
  Clock::advance(550);
  const qint64 mid = figure->shown();
  EXPECT_GT(mid, 500);  // ease-out: well past half at half time
  EXPECT_LT(mid, 1000);
  EXPECT_EQ(figure->text(), luxBnComma(mid));
  // Brings the total to 1150 ms, just past the end, where the counter must stand exactly on its
  // target.
  Clock::advance(600);
  EXPECT_EQ(figure->text(), testsupport::u8("১,০০০"));
}

// A change of filter blends both pills over 200 ms: the newly chosen one in, the one that lost the
// choice out; a pill built again with its old choice (a reload) stands still.
TEST_F(WriterDashboardMotionTest, PillsBlendBothWaysAndStandStillWhenNothingChanged) {
  const LuxColors colors(true);
  struct Case {
    const char* name;
    bool selected;
    std::optional<bool> was;
    double start, end;
  };
  // `was` is the choice the pill had before it was rebuilt. The blend runs only if it differs from
  // `selected`; with no earlier pill a chosen one starts from 0 and blends in.
  const Case cases[] = {
      {"newly chosen", true, false, 0, 1},
      {"lost the choice", false, true, 1, 0},
      {"still chosen", true, true, 1, 1},
      {"still not chosen", false, false, 0, 0},
      {"first build, chosen", true, std::nullopt, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget host;
    auto* pill = new DashPill(colors, testsupport::u8("সব"), 5, c.selected, std::nullopt, {}, &host, c.was);
    host.show();
    EXPECT_DOUBLE_EQ(pill->chosenAmount(), c.start);
    Clock::advance(100);
    const double mid = pill->chosenAmount();
    if (c.start != c.end) {
      // At 100 of 200 ms the amount must lie clearly between both ends, here 0.05 to 0.95, so a
      // jump to either end fails.
      EXPECT_GT(mid, std::min(c.start, c.end) + 0.05);
      EXPECT_LT(mid, std::max(c.start, c.end) - 0.05);
    } else {
      EXPECT_DOUBLE_EQ(mid, c.start);
    }
    Clock::advance(150);
    EXPECT_DOUBLE_EQ(pill->chosenAmount(), c.end);
  }
}

TEST_F(WriterDashboardMotionTest, TheFloatRisesAndSinksInsideItsRoom) {
  QWidget host;
  auto* child = new QWidget;
  child->setFixedSize(40, 60);
  auto* f = new DashFloat(child, 5, &host);
  // No layout manages the host, so the float has to be given its size by hand.
  f->resize(f->sizeHint());
  host.show();
  // The child's 60 pixels plus 5 for the rise. The height is reserved from the start, so the
  // movement does not push anything around it.
  EXPECT_EQ(f->sizeHint(), QSize(40, 65));
  const int rest = child->y();
  // A full cycle takes 8 seconds, 4 up and 4 down. This is halfway up: the child has left its rest
  // position but may not go above the top of its room.
  Clock::advance(2000);
  EXPECT_GT(f->rise(), 2.0);
  EXPECT_LT(child->y(), rest);
  EXPECT_GE(child->y(), 0);
  Clock::advance(2000);
  EXPECT_EQ(child->y(), 0);  // the top of the rise
  Clock::advance(4000);
  EXPECT_EQ(child->y(), rest);  // back at rest
}

}  // namespace
