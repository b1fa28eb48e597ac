// The paged list of a review tab driven against the fake service: paging near the end and its last
// page, replies of older loads dropped (a new search, a quiet reload), failures with and without
// rows, what a closed workspace hands back (same tab, another tab, a deleted story, nothing), whose
// lock shows, and the approved tab's published header with its filters.
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/scroll_list.h"
#include "fake_service/fake_service.h"
#include "screens/review/review_detail_screen.h"
#include "screens/review/review_list_parts.h"
#include "screens/review/review_tab_list.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"
#include "widgets/lux/lux_kit_fx.h"
#include "widgets/review/rv_widgets.h"
#include "support/app_page_test.h"

namespace {

using testsupport::u8;

// A complete list row as the service would send it: pending, at the reviewer stage, unlocked.
// Tests pass in extra just what matters to them, so reviewRow(21, 301, {{"workflow_stage", "cm"}})
// is the same story row, but one that belongs to the cm tab.
Json reviewRow(qint64 episode, qint64 story, Json extra = Json::object()) {
  Json r{{"episode_id", episode},
         {"story_id", story},
         {"story_title", "নদীর ওপারে"},
         {"author_name", "সুমন চৌধুরী"},
         {"genre", "জীবনভিত্তিক"},
         {"story_type", "উপন্যাস"},
         {"pricing_type", "ফ্রি"},
         {"book_price", 0},
         {"word_count", 420},
         {"episode_status", "pending"},
         {"workflow_stage", "reviewer"},
         {"submitted_at", "2026-12-10 09:00:00"},
         {"stage_since", "2026-12-12 10:00:00"},
         {"content_preview", "ভোরের কুয়াশা তখনো কাটেনি।"},
         {"review_locked_by", ""},
         {"review_locked_by_id", nullptr}};
  // Extra is merged last, so a key already in the row is overwritten and a new one, such as
  // is_single_sale, is added.
  for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
  return r;
}

// Consecutive episode ids of one story: rows(100, 10) gives 100 to 109. Different starting ids let
// a test tell from the ids which reply a row came from.
Json rows(qint64 first, int n, qint64 story = 101) {
  Json out = Json::array();
  for (int i = 0; i < n; ++i) out.push_back(reviewRow(first + i, story));
  return out;
}

// One page of the list service. The counts are fixed, and the paging test expects its reviewer
// figure of 14. Extra goes in at the top level, which is how the approved tab's "published" block
// gets there, and delayMs holds the answer back so that a test can act while the load is still
// running.
FakeResponse listReply(const Json& episodes, bool more, Json extra = Json::object(), int delayMs = 0) {
  Json r{{"success", true},
         {"episodes", episodes},
         {"has_more", more},
         {"counts", Json{{"reviewer", 14}, {"cm", 2}, {"approved", 30}}},
         {"now_bd", "2026-12-13 21:48:00"}};
  for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
  FakeResponse f = FakeResponse::json(json::dump(r));
  f.delayMs = delayMs;
  return f;
}

// The four request fields the tests steer by: handlers choose their reply from them, and the log
// in calls is checked against them afterwards.
struct ListCall {
  QString tab;
  qint64 page;
  QString search;
  QString filter;
};

// Runs a real app with one ReviewTabList on a page of its own. A test sets answer, opens the list,
// then compares what the list shows with the requests logged in calls and with what its actions
// reported in counts, moves and deletions.
class ReviewTabListTest : public testsupport::AppPageTest {
 protected:
  // The session is set before the app starts, so the list runs as user 4 from its first request.
  // The lock tests depend on that id, since it decides which locks count as the user's own.
  void SetUp() override {
    AppPageTest::SetUp();
    ThemeNotifier::isDarkMode.set(false);
    sessionToken = QStringLiteral("tok-r");
    sessionUser = SessionUser(Json{{"id", 4}, {"name", "আরিফ হোসেন"}, {"role", "reviewer"}});
    // Requests other than the list's get a bare success, so opening a workspace from a row needs
    // no setup in the test that does it.
    fake.fallback([this](const FakeRequest& r) {
      if (r.endpoint != QLatin1String("get_review_list.php"))
        return FakeResponse::json(R"({"success":true})");
      const Json b = r.jsonBody();
      const ListCall call{asText(json::at(b, "tab")), asInt(json::at(b, "page")),
                          asText(json::at(b, "search")), asText(json::at(b, "filter"))};
      // Logged before the reply is built, so a request with a delayed answer already counts in
      // calls.size() while its load is still running.
      calls << call;
      // A test that sets no answer gets an empty list that is also the last page.
      return answer ? answer(call) : listReply(Json::array(), false);
    });
    startApp(760, 900);
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  }
  void TearDown() override {
    // The list page goes first and outstanding replies are drained while the fixture is whole,
    // because the list's actions and the fake's handler both write into its members.
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::waitForReplies();
    AppPageTest::TearDown();
  }
  // Puts a fresh list on a page of its own and wires its actions to the fixture's records. The
  // answer handler has to be set before this call, because showing the list sends the first
  // request.
  ReviewTabList* open(const QString& tab, bool wait = true) {
    ReviewTabList::Actions a;
    a.counts = [this](const QMap<QString, qint64>& c) { counts = c; };
    // A move is kept as one text, so a row going from cm to approved is compared as "cm→approved".
    a.moved = [this](const QString& from, const QString& to) { moves << from + QStringLiteral("→") + to; };
    a.deleted = [this]() { ++deletions; };
    host = new Page;
    auto* lay = new QVBoxLayout(host);
    lay->setContentsMargins(0, 0, 0, 0);
    // The list starts with an empty search and the number 0; a test changes one of the two through
    // setInputs to start another load.
    list = new ReviewTabList(RvColors(false), tab, QString(), 0, a);
    lay->addWidget(list);
    app->navigator()->open(host, Navigator::Transition::None);
    if (wait) {
      // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and so cannot
      // stand in a function that returns the list. The null check covers a list deleted during the
      // wait.
      EXPECT_TRUE(until([this] { return list && !list->isLoading(); }));
    }
    testsupport::settle();
    return list;
  }
  bool until(const std::function<bool()>& done) { return testsupport::pumpUntil(done); }
  // The widget of that name in the list's present build (a retired build waits hidden for deletion).
  template <typename T = QWidget>
  T* shown(const char* name) const {
    // Visibility is judged up to the list and no further, so the result does not depend on whether
    // the page around it is showing.
    for (T* w : list->findChildren<T*>(QString::fromLatin1(name)))
      if (w->isVisibleTo(list)) return w;
    return nullptr;
  }
  void scrollTo(int offset) {
    list->list()->setOffset(offset);
    testsupport::settle();
  }
  // Read afresh on every call, because the range grows when a page of rows is added.
  int maxOffset() const { return list->list()->verticalScrollBar()->maximum(); }
  // Returns the episode ids as texts in row order, so one comparison checks which rows are there
  // and how they are sorted.
  QStringList titles() const {
    QStringList out;
    for (const Json& r : list->rows()) out << asText(json::at(r, "episode_id"));
    return out;
  }
  // Opens the row's workspace with a tap and closes it with a result (or none).
  void openAndClose(int index, const std::optional<Json>& result) {
    // An index past the end yields null, which the next line reports instead of crashing. A failed
    // ASSERT ends this helper alone; the calling test runs on.
    QWidget* card = list->cards().value(index);
    ASSERT_TRUE(card);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 20));
    ASSERT_TRUE(until([this] { return dynamic_cast<ReviewDetailScreen*>(app->navigator()->top()); }));
    // With no result the page closes with an invalid QVariant, as when a user simply goes back;
    // otherwise the row is wrapped the way the workspace hands it over.
    app->navigator()->pop(result ? reviewResult(*result) : QVariant());
    // The list is on top again before the events settle, so a caller can read the updated rows and
    // cards straight after this helper.
    ASSERT_TRUE(until([this] { return app->navigator()->top() == host.data(); }));
    testsupport::settle();
  }

  testsupport::Isolation iso;
  // Both are guarded pointers that turn null when their widget is deleted. The waits rely on it,
  // and the test that closes mid-load uses it to see that the list is gone.
  QPointer<Page> host;
  QPointer<ReviewTabList> list;
  // Left empty, it makes the fallback send an empty last page. Handlers may keep state by
  // capturing a local counter, which then has to outlive the requests.
  std::function<FakeResponse(const ListCall&)> answer;
  QList<ListCall> calls;
  // Stays empty until the list passes on the counts of a reply, so emptiness proves that no reply
  // was taken in.
  QMap<QString, qint64> counts;
  QStringList moves;
  int deletions = 0;
};

// A double click on a row opens one workspace and asks for one review lock; closing it hands the
// list one result.
TEST_F(ReviewTabListTest, ADoubleClickOnARowOpensOneWorkspace) {
  answer = [](const ListCall&) { return listReply(rows(1, 3), false); };
  open(QStringLiteral("reviewer"));
  QWidget* card = list->cards().value(0);
  ASSERT_TRUE(card);
  // The depth is compared rather than just the top page, since two stacked workspaces would also
  // show a workspace on top.
  const int depth = app->navigator()->depth();
  testsupport::doubleClick(card);
  testsupport::settle();
  EXPECT_EQ(app->navigator()->depth(), depth + 1);
  ASSERT_TRUE(dynamic_cast<ReviewDetailScreen*>(app->navigator()->top()));
  // First wait for one lock request, then let all replies finish, so that a second request sent a
  // little later would be in the log when the size is checked.
  ASSERT_TRUE(until([this] { return fake.count(QStringLiteral("story_lock.php")) >= 1; }));
  EXPECT_TRUE(testsupport::waitForReplies());
  const QList<FakeRequest> locks = fake.requestsTo(QStringLiteral("story_lock.php"));
  ASSERT_EQ(locks.size(), 1);
  EXPECT_EQ(json::at(locks[0].jsonBody(), "action"), Json("acquire"));
  app->navigator()->pop();
  ASSERT_TRUE(until([this] { return app->navigator()->top() == host.data(); }));
  EXPECT_EQ(app->navigator()->depth(), depth);
}

TEST_F(ReviewTabListTest, PagesNearTheEndUntilTheLastPage) {
  // Page 0 brings episodes 100 to 109 and promises more; page 1 brings 110 to 119 and ends the
  // list.
  answer = [](const ListCall& c) { return listReply(rows(100 + c.page * 10, 10), c.page == 0); };
  open(QStringLiteral("reviewer"));
  ASSERT_EQ(list->rows().size(), 10);
  EXPECT_EQ(list->cards().size(), 10);
  EXPECT_EQ(counts.value(QStringLiteral("reviewer")), 14);
  // With less than 300 pixels to scroll, the opening position would already lie in the zone that
  // asks for the next page, and the call counts below would prove nothing.
  ASSERT_GT(maxOffset(), 600);
  // 300 pixels from the end asks nothing; a pixel nearer asks for page 1.
  scrollTo(maxOffset() - 300);
  EXPECT_EQ(calls.size(), 1);
  scrollTo(maxOffset() - 299);
  ASSERT_TRUE(until([this] { return list->rows().size() == 20 && !list->isLoadingMore(); }));
  EXPECT_EQ(calls.size(), 2);
  EXPECT_EQ(calls[1].page, 1);
  EXPECT_FALSE(list->hasMore());
  // The last page said there is no more: the end asks for nothing.
  scrollTo(maxOffset());
  // Nothing signals that a request was not sent, so the test gives one time to appear before
  // checking that the count is still 2.
  testsupport::processFor(50);
  EXPECT_EQ(calls.size(), 2);
  EXPECT_EQ(list->cards().size(), 20);
}

TEST_F(ReviewTabListTest, APageOfAnOlderSearchIsDropped) {
  // The second page of the unfiltered list takes 400 ms while a search is answered at once, so the
  // old page arrives after the new rows are already in place.
  answer = [](const ListCall& c) {
    if (!c.search.isEmpty()) return listReply(rows(500, 2), false);
    return listReply(rows(100 + c.page * 10, 10), true, {}, c.page == 1 ? 400 : 0);
  };
  open(QStringLiteral("reviewer"));
  scrollTo(maxOffset());
  ASSERT_TRUE(list->isLoadingMore());
  // The number stays 0, so the new search text alone sets off this load. It is a full load:
  // isLoading turns true, unlike in the quiet reload of the next test.
  list->setInputs(u8("রহস্য"), 0);
  EXPECT_TRUE(list->isLoading());
  ASSERT_TRUE(until([this] { return !list->isLoading(); }));
  // The late page has to have arrived before the rows are checked. Had it been appended, there
  // would be 12 rows instead of 500 and 501.
  ASSERT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(titles(), (QStringList{QStringLiteral("500"), QStringLiteral("501")}));
  EXPECT_EQ(list->cards().size(), 2);
  EXPECT_FALSE(list->isLoadingMore());
}

TEST_F(ReviewTabListTest, NoPagingWhileAQuietReloadRuns) {
  // Counts the requests for page 0, so the handler can tell the opening load from the reload.
  int reloads = 0;
  answer = [&reloads](const ListCall& c) {
    // Pages after the first start at 900, so they cannot be mistaken for rows of the first load
    // (100 on) or of the reload (300 on).
    if (c.page > 0) return listReply(rows(900, 10), false);
    // The first load is quick; the reload takes its time and brings other rows.
    return reloads++ == 0 ? listReply(rows(100, 10), true) : listReply(rows(300, 10), true, {}, 300);
  };
  open(QStringLiteral("reviewer"));
  // Same search, changed number: this asks for the same list again and sets off the quiet reload.
  list->setInputs(QString(), 1);
  EXPECT_TRUE(list->isReloading());
  EXPECT_FALSE(list->isLoading());  // the rows stay on screen
  EXPECT_EQ(list->cards().size(), 10);
  scrollTo(maxOffset());
  // The reload's own request first (a loaded machine sends it late), then no page beside it.
  ASSERT_TRUE(until([&] { return calls.size() >= 2; }));
  testsupport::processFor(30);
  EXPECT_EQ(calls.size(), 2);
  // The log is copied in the very poll that first sees the reload finished. The list stands near
  // its end, so it may ask for page 1 right afterwards, and that request must not count against
  // the reload.
  QList<ListCall> atReload;
  ASSERT_TRUE(until([&] {
    if (list->isReloading()) return false;
    atReload = calls;
    return true;
  }));
  ASSERT_EQ(atReload.size(), 2);
  for (const ListCall& c : atReload) EXPECT_EQ(c.page, 0);
  ASSERT_TRUE(testsupport::waitForReplies());
  // The reload's rows come first; a page asked for after it follows them.
  ASSERT_GE(list->rows().size(), 10);
  EXPECT_EQ(titles().first(), QStringLiteral("300"));
  EXPECT_EQ(titles()[9], QStringLiteral("309"));
}

TEST_F(ReviewTabListTest, FailuresShowTheErrorOnlyWithoutRows) {
  // Numbers the requests: the first fails with a message, the retry brings ten rows, and the
  // following page fails without a message.
  int n = 0;
  answer = [&n](const ListCall& c) {
    ++n;
    if (n == 1) return FakeResponse::json(R"({"success":false,"message":"সার্ভার ব্যস্ত।"})");
    if (c.page == 1) return FakeResponse::json(R"({"success":false})");
    return listReply(rows(100, 10), true);
  };
  open(QStringLiteral("reviewer"));
  EXPECT_TRUE(list->hasError());
  EXPECT_TRUE(shown("errorView"));
  // When the service gives a message, the snack bar shows that text; the failed page further down
  // has none and gets the list's own wording.
  EXPECT_EQ(app->messenger()->currentText(), u8("সার্ভার ব্যস্ত।"));
  auto* retry = shown<LuxGradientButton>("retryButton");
  ASSERT_TRUE(retry);
  QTest::mouseClick(retry, Qt::LeftButton, {}, retry->rect().center());
  ASSERT_TRUE(until([this] { return list->rows().size() == 10; }));
  EXPECT_FALSE(list->hasError());
  // A failed next page keeps the rows and says so in a snack bar.
  app->messenger()->hideCurrent();
  testsupport::settle();
  scrollTo(maxOffset());
  // Three requests: the failed first load, the retry and the next page.
  ASSERT_TRUE(until([this] { return calls.size() == 3 && !list->isLoadingMore(); }));
  testsupport::settle();
  EXPECT_FALSE(list->hasError());
  EXPECT_EQ(list->cards().size(), 10);
  EXPECT_EQ(app->messenger()->currentText(), u8("তালিকা আনা যায়নি।"));
}

// The header (the screen's stat strip) is the first item of the loaded list only: not above the
// placeholders, not above the error, and back once rows (or the empty panel) are shown.
TEST_F(ReviewTabListTest, TheHeaderStandsOnlyAboveTheLoadedList) {
  // The first request fails at once, the second brings two rows and later ones none. The 200 ms
  // delay on the successful replies keeps the placeholders up long enough to be seen.
  int n = 0;
  answer = [&n](const ListCall&) {
    ++n;
    if (n == 1) return FakeResponse::json(R"({"success":false})");
    return listReply(n == 2 ? rows(100, 2) : Json::array(), false, Json::object(), 200);
  };
  host = new Page;
  auto* lay = new QVBoxLayout(host);
  lay->setContentsMargins(0, 0, 0, 0);
  // Built here because open() passes no header builder. The builder makes a new label on every
  // call, and the empty actions leave the fixture's records untouched.
  list = new ReviewTabList(RvColors(false), QStringLiteral("reviewer"), QString(), 0, {}, [] {
    auto* h = new QLabel(QStringLiteral("strip"));
    h->setObjectName(QStringLiteral("testHeader"));
    return h;
  });
  lay->addWidget(list);
  app->navigator()->open(host, Navigator::Transition::None);
  ASSERT_TRUE(until([this] { return shown("errorView"); }));
  EXPECT_FALSE(shown("testHeader"));
  auto* retry = shown<LuxGradientButton>("retryButton");
  ASSERT_TRUE(retry);
  QTest::mouseClick(retry, Qt::LeftButton, {}, retry->rect().center());
  ASSERT_TRUE(until([this] { return list->isLoading() && shown("skeleton"); }));
  EXPECT_FALSE(shown("testHeader"));
  ASSERT_TRUE(until([this] { return list->cards().size() == 2; }));
  QWidget* header = shown("testHeader");
  ASSERT_TRUE(header);
  // Both positions are mapped to the list, since header and card need not share a parent and their
  // own y values could not be compared.
  EXPECT_LT(header->mapTo(list, QPoint()).y(), list->cards().first()->mapTo(list, QPoint()).y());
  list->setInputs(QStringLiteral("খোঁজ"), 0);
  ASSERT_TRUE(until([this] { return !list->isLoading() && shown("emptyPanel"); }));
  EXPECT_TRUE(shown("testHeader"));
}

TEST_F(ReviewTabListTest, ARowBackInItsTabIsRefreshed) {
  // Two stories with one row apiece, so closing one workspace with a result leaves the other row
  // as a control.
  answer = [](const ListCall&) {
    return listReply(Json::array({reviewRow(11, 101), reviewRow(12, 102)}), false);
  };
  open(QStringLiteral("reviewer"));
  // 200 letters, more than the 160 the preview keeps, so the cut can be seen.
  const QString longText = QString(200, QChar(0x0995));
  Json back = reviewRow(11, 101);
  // The keys a returned row may refresh, with values that differ from reviewRow's defaults, so a
  // key that was not copied shows up. Status and stage are the exception: they keep their old
  // values, because others could send the row to another tab.
  const std::pair<const char*, Json> changed[] = {{"pricing_type", "পেইড"},
                                                  {"book_price", 150},
                                                  {"is_single_sale", 1},
                                                  {"genre", "রহস্য"},
                                                  {"sub_genre", "গোয়েন্দা"},
                                                  {"story_type", "ছোটগল্প"},
                                                  {"story_title", "নতুন নাম"},
                                                  {"writer_change_note", "নাম বদলেছি"},
                                                  {"episode_status", "pending"},
                                                  {"workflow_stage", "reviewer"},
                                                  {"editor_done", 1},
                                                  {"episode_review_comment", "ভালো"},
                                                  {"word_count", 999},
                                                  {"writer_edited_at", "2026-12-13 10:00:00"},
                                                  {"last_review_at", "2026-12-13 11:00:00"},
                                                  {"last_review_by", "আরিফ হোসেন"},
                                                  {"last_review_action", "sent_editor"},
                                                  {"stage_since", "2026-12-13 12:00:00"},
                                                  {"back_to_review_at", "2026-12-13 12:00:00"},
                                                  {"writer_days_left", 9},
                                                  {"writer_deadline_at", "2026-12-22 12:00:00"},
                                                  {"revision_paused", 1},
                                                  {"revision_pause_note", "অসুস্থ"}};
  // Pins the size of the table, so a key dropped from it by mistake fails here instead of quietly
  // going untested.
  ASSERT_EQ(std::size(changed), 23u);
  for (const auto& [k, v] : changed) back[k] = v;
  back["author_name"] = "অন্য কেউ";  // not among the refreshed keys
  // Two leading spaces show that the text is trimmed before it is cut. Cutting first would leave
  // 158 letters, not the 160 expected below.
  back["content"] = json::of(QStringLiteral("  ") + longText);
  openAndClose(0, back);
  const Json& row = list->rows()[0];
  for (const auto& [k, v] : changed) EXPECT_EQ(json::at(row, k), v) << k;
  EXPECT_EQ(asText(json::at(row, "author_name")), u8("সুমন চৌধুরী"));
  EXPECT_EQ(asText(json::at(row, "content_preview")), longText.left(160));
  EXPECT_TRUE(moves.isEmpty());
  // Without content the old preview stays.
  Json again = reviewRow(12, 102, {{"word_count", 7}});
  // The returned row now has neither content nor a preview, so the list has nothing to build a new
  // preview from, while word_count still changes from 420 to 7.
  again.erase("content_preview");
  openAndClose(1, again);
  EXPECT_EQ(asInt(json::at(list->rows()[1], "word_count")), 7);
  EXPECT_EQ(asText(json::at(list->rows()[1], "content_preview")), u8("ভোরের কুয়াশা তখনো কাটেনি।"));
  EXPECT_EQ(list->cards().size(), 2);
}

TEST_F(ReviewTabListTest, ARowThatMovedLeavesAndADeletedStoryTakesAllItsRows) {
  // Four rows of three stories; episodes 21 and 23 share story 301, so deleting that story has to
  // remove two rows that are not neighbours.
  answer = [](const ListCall&) {
    Json r = Json::array(
        {reviewRow(21, 301, {{"workflow_stage", "cm"}}), reviewRow(22, 302, {{"workflow_stage", "cm"}}),
         reviewRow(23, 301, {{"workflow_stage", "cm"}}), reviewRow(24, 303, {{"workflow_stage", "cm"}})});
    return listReply(r, false);
  };
  open(QStringLiteral("cm"));
  // The stage still says cm, but the approved status decides the tab, so the row leaves and the
  // move is reported.
  openAndClose(1, reviewRow(22, 302, {{"episode_status", "approved"}, {"workflow_stage", "cm"}}));
  EXPECT_EQ(moves, QStringList{QStringLiteral("cm→approved")});
  EXPECT_EQ(titles(), (QStringList{QStringLiteral("21"), QStringLiteral("23"), QStringLiteral("24")}));
  // The id comes back as text while the rows hold the number 301, and the two still have to match.
  // Two rows go, yet the deletion is reported once.
  openAndClose(0, Json{{"deleted_story_id", "301"}});
  EXPECT_EQ(deletions, 1);
  EXPECT_EQ(titles(), QStringList{QStringLiteral("24")});
  EXPECT_EQ(list->cards().size(), 1);
}

TEST_F(ReviewTabListTest, EveryCloseClearsTheUsersOwnReviewLockOnThatStory) {
  // Rows 31 and 32 are the user's own locks on story 401, with the id as a number and as text. Row
  // 33 is the same user's lock on another story, and row 34 is someone else's on story 401; both
  // must stay.
  answer = [](const ListCall&) {
    return listReply(
        Json::array(
            {reviewRow(31, 401, {{"review_locked_by", "আরিফ হোসেন"}, {"review_locked_by_id", 4}}),
             reviewRow(32, 401, {{"review_locked_by", "আরিফ হোসেন"}, {"review_locked_by_id", "4"}}),
             reviewRow(33, 402, {{"review_locked_by", "আরিফ হোসেন"}, {"review_locked_by_id", 4}}),
             reviewRow(34, 401, {{"review_locked_by", "রুবিনা সুলতানা"}, {"review_locked_by_id", 31}})}),
        false);
  };
  open(QStringLiteral("reviewer"));
  // Closed with no result, so the clearing cannot depend on a row being handed back.
  openAndClose(0, std::nullopt);
  const auto lockOf = [this](int i) { return asText(json::at(list->rows()[i], "review_locked_by")); };
  EXPECT_EQ(lockOf(0), QString());
  EXPECT_EQ(asInt(json::at(list->rows()[0], "review_locked_by_id")), 0);
  EXPECT_EQ(lockOf(1), QString());
  EXPECT_EQ(lockOf(2), u8("আরিফ হোসেন"));  // another story
  EXPECT_EQ(lockOf(3), u8("রুবিনা সুলতানা"));
  // Only someone else's lock shows a badge.
  EXPECT_FALSE(list->cards()[0]->findChild<RvLockBadge*>());
  // Asserted first, because the next line reads the text through this same pointer.
  ASSERT_TRUE(list->cards()[3]->findChild<RvLockBadge*>());
  EXPECT_EQ(list->cards()[3]->findChild<RvLockBadge*>()->text(), u8("🔒 রুবিনা সুলতানা রিভিউ করছেন"));
}

TEST(ReviewTabListLocks, LockedByAnotherComparesIdTexts) {
  // There is no fixture here, so the test sets the global session itself. The id is text this
  // time, while the rows below carry it both as a number and as text.
  sessionUser = SessionUser(Json{{"id", "4"}, {"role", "reviewer"}});
  // The kind picks which pair of keys is read, so an edit lock does not count as a review lock. An
  // empty holder name means no lock, even with id 31 beside it.
  const struct {
    Json row;
    const char* kind;
    bool other;
  } cases[] = {
      {Json{{"review_locked_by", "আরিফ"}, {"review_locked_by_id", 4}}, "review", false},
      {Json{{"review_locked_by", "আরিফ"}, {"review_locked_by_id", "4"}}, "review", false},
      {Json{{"review_locked_by", "রুবিনা"}, {"review_locked_by_id", 31}}, "review", true},
      {Json{{"review_locked_by", ""}, {"review_locked_by_id", 31}}, "review", false},
      {Json{{"edit_locked_by", "রুবিনা"}, {"edit_locked_by_id", 31}}, "review", false},
      {Json{{"edit_locked_by", "রুবিনা"}, {"edit_locked_by_id", 31}}, "edit", true},
      {Json{{"edit_locked_by", "নাসরিন"}, {"edit_locked_by_id", "4"}}, "edit", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReviewTabList::lockedByOther(c.row, QString::fromLatin1(c.kind)), c.other)
        << json::dump(c.row).toStdString();
  // Signs out for the last check and also leaves no user behind for the tests that follow.
  sessionUser.reset();
  // Signed out, any holder is someone else.
  EXPECT_TRUE(ReviewTabList::lockedByOther(Json{{"review_locked_by", "আরিফ"}, {"review_locked_by_id", 4}},
                                           QStringLiteral("review")));
}

// ---- the approved tab's header ------------------------------------------------------------------------

Json published(int categories, Json extra = Json::object()) {
  // Ids run from 1 and the counts follow (i * 7) % 5, giving 0, 2, 4, 1, 3 and then again from 0.
  // Category 10 (i = 9) thus has 63 % 5 = 3, and the order by count differs from the order by id.
  Json cats = Json::array();
  for (int i = 0; i < categories; ++i)
    cats.push_back(Json{{"id", i + 1},
                        {"name", json::of(QStringLiteral("বিভাগ %1").arg(i + 1))},
                        {"count", (i * 7) % 5},
                        {"icon", "heart"}});
  // The figures are deliberately uneven: a number as text, a text that is no number, and a type
  // entry that is no object. The header has to read them all without failing.
  Json p{{"total", 30},
         {"free", 18},
         {"paid", "12"},
         {"pd", "x"},
         {"types", Json::array({Json{{"key", "novel"}, {"name", "উপন্যাস"}, {"count", 20}}, "not an object"})},
         {"cats", cats}};
  for (auto it = extra.begin(); it != extra.end(); ++it) p[it.key()] = it.value();
  return p;
}

TEST_F(ReviewTabListTest, ThePublishedHeaderFiltersTheCatalogue) {
  // Choosing category 10 brings figures with nine categories, so the chosen one disappears from
  // the header while it is still the active filter.
  answer = [](const ListCall& c) {
    if (c.filter == QLatin1String("cat:10"))
      return listReply(Json::array(), false, {{"published", published(9)}});
    return listReply(rows(700, 3, 501), false, {{"published", published(10)}});
  };
  open(QStringLiteral("approved"));
  // Ten categories: nine chips and the toggle with one more.
  auto* toggle = shown("categoryToggle");
  ASSERT_TRUE(toggle);
  EXPECT_EQ(toggle->property("text").toString(), u8("▼ সব ক্যাটাগরি দেখুন (আরও ১টি)"));
  // The box is looked up again on every call, because a rebuilt header has new chips and the old
  // ones may still be waiting for deletion.
  const auto chips = [this](const char* box) { return shown(box)->findChildren<ReviewFilterChip*>(); };
  EXPECT_EQ(chips("categoryChips").size(), 9);
  // Type chips: all, the one type, free, paid, classic; "x" reads as 0 and is dimmed yet choosable.
  const auto types = chips("typeChips");
  // The type entry that is not an object makes no chip, which leaves five.
  ASSERT_EQ(types.size(), 5);
  EXPECT_EQ(types[0]->shownLabel(), u8("📚 সব কন্টেন্ট"));
  EXPECT_TRUE(types[0]->isSelected());
  EXPECT_EQ(types[1]->shownLabel(), u8("উপন্যাস"));
  EXPECT_EQ(types[3]->spec().count, 12);
  EXPECT_EQ(types[4]->spec().key, QStringLiteral("pd"));
  EXPECT_DOUBLE_EQ(types[4]->drawnOpacity(), ReviewFilterChip::kEmptyOpacity);
  EXPECT_DOUBLE_EQ(types[0]->drawnOpacity(), 1.0);
  QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(10, 10));
  testsupport::settle();
  EXPECT_EQ(chips("categoryChips").size(), 10);
  EXPECT_EQ(shown("categoryToggle")->property("text").toString(), u8("▲ কম দেখান"));
  // The category of ten (count 3 after sorting... any) chosen: the list reloads quietly with it.
  ReviewFilterChip* tenth = nullptr;
  // Found by its key, since the chips are ordered by count and the position says nothing about the
  // id.
  for (auto* c : chips("categoryChips"))
    if (c->spec().key == QLatin1String("cat:10")) tenth = c;
  ASSERT_TRUE(tenth);
  QTest::mouseClick(tenth, Qt::LeftButton, {}, QPoint(10, 10));
  // The second request alone is not enough: the old rows stay on screen during a quiet reload, so
  // the wait also asks for the empty result.
  ASSERT_TRUE(until([this] { return calls.size() == 2 && list->rows().isEmpty(); }));
  testsupport::settle();
  EXPECT_EQ(calls[1].filter, QStringLiteral("cat:10"));
  EXPECT_EQ(list->filter(), QStringLiteral("cat:10"));
  // The category is gone from the new figures: the footer falls back, the filter stays.
  EXPECT_EQ(shown<QLabel>("filterLabel")->text(), u8("সকল প্রকাশিত কন্টেন্ট"));
  EXPECT_EQ(shown<QLabel>("emptyTitle")->text(), u8("এই বিভাগে কোনো প্রকাশিত গল্প নেই"));
  // The nine categories left all fit, so there is nothing to unfold.
  EXPECT_FALSE(shown("categoryToggle"));
  EXPECT_TRUE(shown("clearFilter"));
}

TEST(ReviewPublished, CategoriesByCountAndTheFilterLabel) {
  // The bare 5 is no object and is skipped. The count "9" is text but sorts as a number, which
  // puts the order at 9, 4, 2.
  const Json p = published(0, {{"cats", Json::array({Json{{"id", 1}, {"name", "রোমান্স"}, {"count", 2}},
                                                     Json{{"id", 2}, {"name", "রহস্য"}, {"count", "9"}}, 5,
                                                     Json{{"id", 3}, {"name", "ভৌতিক"}, {"count", 4}}})}});
  const QList<Json> cats = reviewpub::categories(p);
  ASSERT_EQ(cats.size(), 3);
  EXPECT_EQ(asText(json::at(cats[0], "name")), u8("রহস্য"));
  EXPECT_EQ(asText(json::at(cats[2], "name")), u8("রোমান্স"));
  // A plain key names a fixed group or a type, and "cat:" is followed by a category id. Category
  // 99 does not exist, so it falls back to the label of the unfiltered list.
  const struct {
    const char* filter;
    const char* label;
  } cases[] = {
      {"", "সকল প্রকাশিত কন্টেন্ট"}, {"free", "ফ্রি"},    {"paid", "পেইড / একক বিক্রি"},    {"pd", "চিরায়ত"},
      {"novel", "উপন্যাস"},        {"cat:3", "ভৌতিক"}, {"cat:99", "সকল প্রকাশিত কন্টেন্ট"}};
  for (const auto& c : cases)
    EXPECT_EQ(reviewpub::filterLabel(p, QString::fromLatin1(c.filter)), u8(c.label)) << c.filter;
}

TEST_F(ReviewTabListTest, TheEmptyTitleSaysWhatWasLookedFor) {
  answer = [](const ListCall&) { return listReply(Json::array(), false); };
  open(QStringLiteral("rejected"));
  EXPECT_EQ(shown<QLabel>("emptyTitle")->text(), u8("এই বিভাগে কোনো গল্প নেই"));
  // With a search set, the title quotes the searched text instead of speaking of an empty section.
  list->setInputs(u8("নদী"), 0);
  ASSERT_TRUE(until([this] { return calls.size() == 2 && !list->isLoading(); }));
  testsupport::settle();
  EXPECT_EQ(shown<QLabel>("emptyTitle")->text(), u8("এই তালিকায় \"নদী\" পাওয়া যায়নি"));
}

TEST_F(ReviewTabListTest, ClosingMidLoadTouchesNothing) {
  // Three seconds keep the first load running well past the moment the page is closed.
  answer = [](const ListCall&) { return listReply(rows(100, 10), true, {}, 3000); };
  // Built by hand because open() lets events settle before it returns, and here the state is
  // checked right after the page is shown.
  ReviewTabList::Actions a;
  a.counts = [this](const QMap<QString, qint64>& c) { counts = c; };
  host = new Page;
  auto* lay = new QVBoxLayout(host);
  list = new ReviewTabList(RvColors(false), QStringLiteral("reviewer"), QString(), 0, a);
  lay->addWidget(list);
  app->navigator()->open(host, Navigator::Transition::None);
  // Shown: the first page is asked for at once; the page closes before the answer.
  EXPECT_TRUE(list->isLoading());
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  // The answer has to arrive after the page has closed; without this wait the checks below would
  // pass before anything could go wrong.
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settleAndReap();
  EXPECT_FALSE(list);
  // The reply carried counts, so an empty map shows that the closed list did not pass them on. The
  // text after it lists what was received if the check fails.
  EXPECT_TRUE(counts.isEmpty()) << calls.size() << " " << counts.keys().join(',').toStdString() << " "
                                << counts.value(QStringLiteral("reviewer"));
}

}  // namespace
