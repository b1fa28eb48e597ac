// The review workspace driven like staff against the fake service: the review lock before the
// full load (granted, refused, lost, the page closed while it is asked for), the full load merging
// over the row and its failure, the layout by width and load, the tabs by role, the notes at the
// head, the evaluation card, the back gesture and the busy layer, and closing mid-request.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "fake_service/fake_service.h"
#include "screens/review/review_detail_pricing.h"
#include "screens/review/review_detail_screen.h"
#include "screens/review/story_lock_helper.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"
#include "widgets/community/social_summary_box.h"
#include "widgets/review/rv_widgets.h"
#include "widgets/studio/story_info_card.h"
#include "support/app_page_test.h"

namespace {

using testsupport::u8;

// Shallow merge: a key in `extra` replaces the whole value in `into`, nested objects included, and
// keys found only in `into` stay. An extra `price_policy` therefore replaces the entire policy
// rather than single tiers.
void merge(Json& into, const Json& extra) {
  for (auto it = extra.begin(); it != extra.end(); ++it) into[it.key()] = it.value();
}

// A row as the lists hand it over (no manuscript).
Json listRow(const Json& extra = Json::object()) {
  // The defaults describe a pending episode at the reviewer's stage, which is exactly what makes a
  // reviewer's page ask for the lock. Tests that want no lock change the stage or the role.
  // `sort_order` 2 also means it is not the first episode.
  Json r{{"episode_id", 2002},
         {"story_id", 110},
         {"story_title", "হারানো পাণ্ডুলিপি"},
         {"author_name", "সুমন চৌধুরী"},
         {"genre", "রহস্য"},
         {"sub_genre", "গোয়েন্দা"},
         {"story_type", "উপন্যাস"},
         {"workflow_stage", "reviewer"},
         {"episode_status", "pending"},
         {"pricing_type", "পেইড"},
         {"is_single_sale", 1},
         {"book_price", 0},
         {"sort_order", 2},
         {"submitted_at", "2026-12-11 09:15:00"},
         {"stage_since", "2026-12-11 09:15:00"}};
  merge(r, extra);
  return r;
}

// What get_review_episode.php adds to it.
Json fullRecord(const Json& extra = Json::object()) {
  // `extra` goes in last and so wins over the values set here: a test passing `book_price` 0 gets
  // 0, not 45. The stage and status come from `listRow`, so a test that needs others must pass
  // them here as well as in the row.
  Json r = listRow();
  r["content"] =
      "আলমারির তালাটা জং ধরে শক্ত হয়ে গিয়েছিল।\nঅনেক চেষ্টার পর দরজা খুলল।\nপ্রথম পাতায় লেখা ছিল একটা নাম।";
  r["word_count"] = 18;
  r["book_price"] = 45;
  r["price_note"] = "";
  merge(r, extra);
  return r;
}

// Passing nullptr for `now` leaves `now_bd` out of the reply, which is how a test checks that the
// page keeps the time it already has.
FakeResponse episodeReply(const Json& ep, const char* now = "2026-12-13 21:48:00") {
  Json body{{"success", true}, {"episode", ep}};
  if (now) body["now_bd"] = now;
  return FakeResponse::json(json::dump(body));
}

// The tiers leave a gap on purpose of the tables below: a Q of 6 lies between 5.5 and 6.5 and
// matches none. A Q of 7 gives 45 with 35 as the alternative, and 7.58 gives 55. The first tier
// carries no price.
Json policyJson() {
  return Json{
      {"type_label", "উপন্যাস"},
      {"allowed", Json::array({25, 35, 45, 55, 75})},
      {"min", 5},
      {"max", 100},
      {"tiers", Json::array({Json{{"lo", 0}, {"hi", 5.5}, {"range", "Below 5.5"}, {"name", "ফ্রি"}},
                             Json{{"lo", 6.5}, {"hi", 7.5}, {"price", 45}, {"alt", 35}, {"name", "ভালো"}},
                             Json{{"lo", 7.5}, {"hi", 8.5}, {"price", 55}, {"name", "খুব ভালো"}}})}};
}

// Runs the whole app against the fake service. The lock and episode endpoints answer from scripts
// that a test fills before `open`, and `lockActions` records what the page asked of the lock.
// `open` pushes the page above `host` and catches its result, so a test can check both what shows
// and what the page hands back.
class ReviewDetailTest : public testsupport::AppPageTest {
 protected:
  void SetUp() override {
    AppPageTest::SetUp();
    ThemeNotifier::isDarkMode.set(false);
    sessionToken = QStringLiteral("tok-r");
    as("reviewer");
    fake.fallback([this](const FakeRequest& r) {
      if (r.endpoint == QLatin1String("story_lock.php")) {
        const QString action = asText(json::at(r.jsonBody(), "action"));
        // Recorded before a reply is chosen, so the list holds each action in order of arrival,
        // whether or not it was scripted.
        lockActions << action;
        if (!lockScripts.contains(action)) return FakeResponse::json(R"({"success":true,"locked":false})");
        QList<FakeResponse>& list = lockScripts[action];
        // The last scripted reply is never removed, so it answers all further calls. With three
        // replies the first two are used once and the third repeats; a single reply is enough for
        // a page that reloads.
        return list.size() > 1 ? list.takeFirst() : list.first();
      }
      if (r.endpoint == QLatin1String("get_review_episode.php")) {
        // Without a script the default record is sent, and it merges over whatever row the test
        // opened with, including its stage and status.
        if (episodeScripts.isEmpty()) return episodeReply(fullRecord());
        return episodeScripts.size() > 1 ? episodeScripts.takeFirst() : episodeScripts.first();
      }
      // Any other endpoint succeeds with an empty answer, so requests a test does not care about
      // cannot fail it. A test that needs more registers its own reply with `fake.on`.
      return FakeResponse::json(R"({"success":true})");
    });
  }
  void TearDown() override {
    // Closing the page first lets its last requests go out and be answered while the app and the
    // fake service are still there; the base class tears down after that.
    if (app) app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::waitForReplies();
    AppPageTest::TearDown();
    ThemeNotifier::isDarkMode.set(false);
  }
  // Sets the session's user directly, without a sign-in request. It can be called while a page is
  // open, and the tab test relies on that to shorten the list of tabs.
  static void as(const char* role) {
    sessionUser = SessionUser(Json{{"id", 4}, {"name", "আরিফ হোসেন"}, {"role", role}});
  }
  void startApp(int width, int height) {
    // The new app is built before the assignment destroys an old one, so tests that start several
    // apps in a loop close the page and reset `app` first.
    app = std::make_unique<VellumoApp>();
    app->resize(width, height);
    app->show();
    host = new Page;
    app->navigator()->replaceAll(host, Navigator::Transition::None);
  }
  // Pushes the workspace for a row; the page's result lands in `result`.
  ReviewDetailScreen* open(const Json& row, bool waitLoaded = true, int width = 760, int height = 900) {
    // `width` and `height` count only when no app runs yet. A second `open` in the same test keeps
    // the current window size, so a test that wants another size must resize the app or start it
    // itself.
    if (!app) startApp(width, height);
    detail = new ReviewDetailScreen(row);
    // A new box for each page, so `result` speaks only of the page opened last.
    result = std::make_shared<testsupport::Box<QVariant>>();
    testsupport::storeInto<QVariant>(app->navigator()->push(detail, Navigator::Transition::None), result);
    if (waitLoaded) {
      // A failed load also ends the wait, so tests of failure can use the same path. `detail` is
      // tested first because the page may close and be deleted during the wait. Where the load
      // never starts, as with a refused lock, pass false for `waitLoaded`.
      EXPECT_TRUE(until([this] { return detail && (detail->isLoaded() || detail->loadFailed()); }));
    }
    testsupport::settle();
    return detail;
  }
  bool until(const std::function<bool()>& done) { return testsupport::pumpUntil(done); }
  int count(const char* endpoint) const { return fake.count(QString::fromLatin1(endpoint)); }
  QWidget* dialog() const { return app->overlays()->topContent(); }
  template <typename T = QWidget>
  T* find(const char* name) const {
    // Returns null both when no child has the name and when the page itself is gone.
    return detail ? detail->findChild<T*>(QString::fromLatin1(name)) : nullptr;
  }
  // Reads the labels from properties set on the rows, so the checks do not depend on how the rows
  // are drawn.
  QStringList evalLabels() const {
    QStringList out;
    for (QWidget* w : detail->findChildren<QWidget*>(QStringLiteral("evalRow")))
      out << w->property("label").toString();
    return out;
  }
  QString evalValue(const char* label) const {
    for (QWidget* w : detail->findChildren<QWidget*>(QStringLiteral("evalRow")))
      if (w->property("label").toString() == QLatin1String(label)) return w->property("value").toString();
    // A marker rather than an empty string, so a missing row can be told from a row whose value is
    // empty.
    return QStringLiteral("<none>");
  }

  testsupport::Isolation iso;
  // Both pages belong to the navigator, and a QPointer turns null when its page is deleted. Tests
  // use this to prove that a closed page is really gone.
  QPointer<Page> host;
  QPointer<ReviewDetailScreen> detail;
  std::shared_ptr<testsupport::Box<QVariant>> result;
  // Keyed by the request's `action`, such as `acquire`. An action without an entry is granted.
  QMap<QString, QList<FakeResponse>> lockScripts;
  QList<FakeResponse> episodeScripts;
  QStringList lockActions;
};

// ---- start -------------------------------------------------------------------------------------

TEST_F(ReviewDetailTest, AReviewerTakesTheLockBeforeTheFullLoad) {
  FakeResponse slow = FakeResponse::json(R"({"success":true,"locked":false})");
  // The delay leaves a window in which the lock has been asked for but not granted. Without it the
  // check that no load has started yet could pass or fail by chance.
  slow.delayMs = 300;
  lockScripts["acquire"] = {slow};
  open(listRow(), false);
  ASSERT_TRUE(until([this] { return count("story_lock.php") == 1; }));
  EXPECT_EQ(count("get_review_episode.php"), 0);
  ASSERT_TRUE(until([this] { return detail->isLoaded(); }));
  const QList<FakeRequest> reqs = fake.requests();
  ASSERT_GE(reqs.size(), 2);
  EXPECT_EQ(reqs[0].endpoint, QStringLiteral("story_lock.php"));
  // The exact body is compared: the token comes from SetUp and the id from the row.
  EXPECT_EQ(reqs[1].body, R"({"token":"tok-r","episode_id":2002})");
  ASSERT_TRUE(detail->lock());
  EXPECT_TRUE(detail->lock()->held());
  // The lock is on the story, 110, not on the episode, 2002.
  EXPECT_EQ(detail->lock()->storyId(), 110);
  // Leaving hands the lock back.
  app->navigator()->pop();
  testsupport::settleAndReap();
  ASSERT_TRUE(until([this] { return lockActions.contains(QStringLiteral("release")); }));
}

TEST_F(ReviewDetailTest, OnlyAReviewerAtTheReviewersStageTakesTheLock) {
  // Each case breaks one of the three conditions for taking a lock: the reviewer role, a pending
  // status and the reviewer's stage. The other two hold, so a lock request here would show which
  // condition is not looked at.
  const struct {
    const char* role;
    const char* status;
    const char* stage;
  } cases[] = {{"content_manager", "pending", "reviewer"},
               {"reviewer", "approved", "reviewer"},
               {"reviewer", "pending", "editor"},
               {"reviewer", "pending", "cm"},
               {"editor", "pending", "reviewer"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.role) + " " + c.status + "@" + c.stage);
    as(c.role);
    // The default full record says pending at the reviewer's stage and merges over these rows.
    // Still no lock is asked for, because the choice is made from the row before the load.
    open(listRow({{"episode_status", c.status}, {"workflow_stage", c.stage}}));
    EXPECT_TRUE(detail->isLoaded());
    EXPECT_FALSE(detail->lock());
    app->navigator()->pop();
    testsupport::settleAndReap();
  }
  EXPECT_EQ(count("story_lock.php"), 0);
}

TEST_F(ReviewDetailTest, ClosedWhileTheLockIsAskedForReleasesItAtOnce) {
  FakeResponse slow = FakeResponse::json(R"({"success":true,"locked":false})");
  // Long enough for the page to be popped and deleted before the grant arrives.
  slow.delayMs = 400;
  lockScripts["acquire"] = {slow};
  open(listRow(), false);
  ASSERT_TRUE(until([this] { return count("story_lock.php") == 1; }));
  app->navigator()->pop();
  testsupport::settleAndReap();
  EXPECT_FALSE(detail);
  // The grant reaches a page that no longer exists, yet the lock must still be given back, or the
  // story would stay locked for everyone else.
  ASSERT_TRUE(until([this] { return lockActions.contains(QStringLiteral("release")); }));
  testsupport::waitForReplies();
  EXPECT_EQ(count("get_review_episode.php"), 0);
  EXPECT_TRUE(result->done);
  // An invalid QVariant is how the page says that nothing changed.
  EXPECT_FALSE(result->value->isValid());
}

TEST_F(ReviewDetailTest, ARefusedLockShowsTheDialogThenClosesWithNothing) {
  lockScripts["acquire"] = {
      FakeResponse::json(R"({"success":false,"locked":true,"locked_by":"শাহানা পারভীন"})")};
  // No waiting for the load: a refused lock means it never starts, so neither `isLoaded` nor
  // `loadFailed` would turn true.
  open(listRow(), false);
  ASSERT_TRUE(
      until([&] { return dialog() && dialog()->objectName() == QLatin1String("storyLockedDialog"); }));
  QStringList texts;
  for (QLabel* l : dialog()->findChildren<QLabel*>()) texts << l->text();
  EXPECT_TRUE(texts.join('\n').contains(u8("শাহানা পারভীন")));
  // The page stays on top of the navigator under the dialog; only the button closes it.
  EXPECT_EQ(app->navigator()->top(), detail.data());
  QTest::mouseClick(dialog()->findChild<QPushButton*>(QStringLiteral("lockOkButton")), Qt::LeftButton);
  ASSERT_TRUE(until([this] { return result->done; }));
  EXPECT_FALSE(result->value->isValid());
  EXPECT_EQ(app->navigator()->top(), host.data());
  EXPECT_EQ(count("get_review_episode.php"), 0);
  // The full list is compared, so a release would fail the test: a lock that was never granted
  // must not be handed back.
  EXPECT_EQ(lockActions, QStringList{QStringLiteral("acquire")});
}

TEST_F(ReviewDetailTest, ALostLockShowsTheDialogOnceAndThePageStays) {
  open(listRow());
  ASSERT_TRUE(detail->isLoaded());
  EXPECT_FALSE(find("lockLostTag"));
  // Called directly to stand for the lock passing to someone else. The second call, with another
  // name, must change nothing: there is still one dialog and it names the first holder.
  detail->_onLockLost(u8("শাহানা পারভীন"));
  detail->_onLockLost(u8("অন্য কেউ"));
  testsupport::settle();
  EXPECT_TRUE(detail->lockLost());
  EXPECT_EQ(app->overlays()->count(), 1);
  ASSERT_TRUE(dialog());
  QStringList texts;
  for (QLabel* l : dialog()->findChildren<QLabel*>()) texts << l->text();
  EXPECT_TRUE(texts.join('\n').contains(u8("শাহানা পারভীন")));
  EXPECT_EQ(app->navigator()->top(), detail.data());
  EXPECT_TRUE(find("lockLostTag"));
  // The page remains readable after the loss, but its actions are blocked, since another reviewer
  // may now be working on the story.
  EXPECT_TRUE(detail->rules()._actionsBlocked());
  EXPECT_FALSE(find("selfEditButton"));
}

// ---- full load ---------------------------------------------------------------------------------

TEST_F(ReviewDetailTest, TheFullLoadMergesOverTheRow) {
  // A content manager takes no lock, so the full load is the first request.
  as("content_manager");
  // The first reply waits, so the row's own price is seen before the full record replaces it.
  FakeResponse first = episodeReply(fullRecord({{"story_title", "নতুন শিরোনাম"}, {"book_price", "120"}}));
  first.delayMs = 400;
  // The first reply carries the price as the string "120", the second as the number 0 and without
  // a time. Together they cover both forms and the reload.
  episodeScripts = {first,
                    episodeReply(fullRecord({{"book_price", 0}, {"price_note", "বাজার ছোট"}}), nullptr)};
  // `row_only` is a key the service never sends, so finding it after the load proves the record
  // was merged over the row and did not replace it.
  open(listRow({{"row_only", "থাকবে"}, {"book_price", 60}}), false);
  EXPECT_EQ(detail->pricing()->priceField()->text(), QStringLiteral("60"));
  ASSERT_TRUE(until([this] { return detail->isLoaded(); }));
  EXPECT_EQ(asText(json::at(detail->ep(), "story_title")), u8("নতুন শিরোনাম"));
  EXPECT_EQ(asText(json::at(detail->ep(), "row_only")), u8("থাকবে"));
  // `episode` keeps the row as it was handed in, while `ep` is the merged record the page works
  // on.
  EXPECT_EQ(asText(json::at(detail->episode(), "story_title")), u8("হারানো পাণ্ডুলিপি"));
  EXPECT_EQ(detail->nowBd(), QStringLiteral("2026-12-13 21:48:00"));
  EXPECT_EQ(detail->pricing()->priceField()->text(), QStringLiteral("120"));
  // The row stores a single sale as the paid type plus `is_single_sale` 1, and the card shows the
  // two as one mode of its own.
  EXPECT_EQ(detail->pricing()->pricingType(), u8("একক বিক্রি"));
  // A reload without `now_bd` keeps the earlier time; the inputs follow the merged row.
  testsupport::run(detail->_loadFull());
  EXPECT_EQ(detail->nowBd(), QStringLiteral("2026-12-13 21:48:00"));
  // A price of 0 means none is set, so the field is emptied rather than showing a zero.
  EXPECT_EQ(detail->pricing()->priceField()->text(), QString());
  EXPECT_EQ(detail->pricing()->reasonField()->toPlainText(), u8("বাজার ছোট"));
}

TEST(ReviewDetailPrice, ThePriceFieldReadsTheRowsPrice) {
  // Only a positive whole number fills the field, given as an integer or as a string of digits.
  // 146.0 gives nothing although it is whole, because it is stored as a floating value, and "12.5"
  // is not cut down to 12.
  const struct {
    Json price;
    const char* want;
  } cases[] = {{Json("120"), "120"}, {Json(120), "120"}, {Json(0), ""},     {Json(), ""},
               {Json("abc"), ""},    {Json("12.5"), ""}, {Json(146.0), ""}, {Json(-5), ""}};
  for (const auto& c : cases) {
    Json row = Json::object();
    // A null price stands for a row without the key at all.
    if (!c.price.is_null()) row["book_price"] = c.price;
    EXPECT_EQ(ReviewRules::priceText(row), QString::fromLatin1(c.want)) << json::dump(c.price).toStdString();
  }
}

TEST_F(ReviewDetailTest, AFailedLoadSaysSoAndOffersARetry) {
  as("content_manager");
  // The first failure has no message, so the page must use its own text; the second brings one,
  // which must be shown instead; the third reply succeeds and has to clear the failed state.
  episodeScripts = {FakeResponse::json(R"({"success":false})"),
                    FakeResponse::json(R"({"success":false,"message":"পর্বটি পাওয়া যায়নি।"})"),
                    episodeReply(fullRecord())};
  open(listRow());
  EXPECT_TRUE(detail->loadFailed());
  EXPECT_FALSE(detail->isLoaded());
  EXPECT_EQ(app->messenger()->currentText(), u8("গল্প আনা যায়নি।"));
  EXPECT_EQ(app->messenger()->currentDuration(), 4000);
  ASSERT_TRUE(find("retryButton"));
  EXPECT_EQ(find<QLabel>("loadFailedText")->text(), u8("গল্প আনা যায়নি"));
  EXPECT_FALSE(find("dock"));
  EXPECT_FALSE(find("tabBar"));
  QTest::mouseClick(find("retryButton"), Qt::LeftButton);
  // The request count is part of the condition because `loadFailed` is already true from the first
  // attempt, and the wait could otherwise end before the retry was sent.
  ASSERT_TRUE(until([this] { return count("get_review_episode.php") == 2 && detail->loadFailed(); }));
  testsupport::settle();
  EXPECT_EQ(app->messenger()->currentText(), u8("পর্বটি পাওয়া যায়নি।"));
  QTest::mouseClick(find("retryButton"), Qt::LeftButton);
  ASSERT_TRUE(until([this] { return detail->isLoaded(); }));
  EXPECT_FALSE(detail->loadFailed());
  EXPECT_TRUE(find("dock"));
}

TEST_F(ReviewDetailTest, ClosedDuringTheFullLoadTouchesNothing) {
  as("content_manager");
  FakeResponse slow = episodeReply(fullRecord());
  slow.delayMs = 300;
  episodeScripts = {slow};
  open(listRow(), false);
  ASSERT_TRUE(until([this] { return count("get_review_episode.php") == 1; }));
  app->navigator()->pop();
  testsupport::settleAndReap();
  EXPECT_FALSE(detail);
  // The late reply must really arrive before the checks, otherwise they would only show that
  // nothing had happened yet.
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settleAndReap();
  EXPECT_FALSE(app->messenger()->isShowing());
  EXPECT_EQ(app->navigator()->top(), host.data());
}

// ---- closing -------------------------------------------------------------------------------------

TEST_F(ReviewDetailTest, BackClosesWithNothingAndTheBusyLayerTakesEveryTap) {
  as("content_manager");
  open(listRow());
  detail->setBusy(true);
  testsupport::settle();
  ASSERT_TRUE(detail->busyLayer()->isVisible());
  // The layer has to cover the whole page, or a control outside it could still be tapped during a
  // request.
  EXPECT_EQ(detail->busyLayer()->geometry(), detail->rect());
  // A tap on the dock's button lands on the layer.
  QWidget* back = find("approveButton");
  ASSERT_TRUE(back);
  const QPoint at = back->mapTo(detail, back->rect().center());
  QWidget* hit = detail->childAt(at);
  // `childAt` returns the deepest child at the point, which may be something inside the layer, so
  // either answer proves the button is covered.
  EXPECT_TRUE(hit == detail->busyLayer() || detail->busyLayer()->isAncestorOf(hit));
  QTest::mouseClick(detail->busyLayer(), Qt::LeftButton, {}, detail->busyLayer()->mapFrom(detail, at));
  testsupport::settle();
  EXPECT_EQ(app->navigator()->top(), detail.data());
  // The back gesture closes, the page declining to be popped by it.
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // Sent to the navigator, so the busy layer does not stop it: the user can leave even while a
  // request is out.
  QCoreApplication::sendEvent(app->navigator(), &esc);
  ASSERT_TRUE(until([this] { return result->done; }));
  EXPECT_FALSE(result->value->isValid());
  EXPECT_EQ(app->navigator()->top(), host.data());
}

TEST_F(ReviewDetailTest, TheTopBarsBackClosesWithNothingWhenNothingChanged) {
  as("reviewer");
  // A row at the `cm` stage keeps the lock out of this test.
  open(listRow({{"workflow_stage", "cm"}}));
  auto* bar = find<RvHeaderRow>("topBar");
  ASSERT_TRUE(bar);
  QTest::mouseClick(bar->backButton(), Qt::LeftButton);
  ASSERT_TRUE(until([this] { return result->done; }));
  EXPECT_FALSE(result->value->isValid());
}

// ---- layout --------------------------------------------------------------------------------------

TEST_F(ReviewDetailTest, TwoPanesFromAThousandOnlyOnceLoaded) {
  as("content_manager");
  FakeResponse slow = episodeReply(fullRecord());
  slow.delayMs = 250;
  episodeScripts = {slow};
  open(listRow(), false, 1000, 900);
  // 1000 is the exact limit: this width gives two panes once loaded, while 999 below gives one.
  ASSERT_EQ(detail->width(), 1000);
  // Before the load the narrow column with its spinner shows, whatever the width.
  EXPECT_FALSE(detail->isWide());
  EXPECT_TRUE(find("detailScroll"));
  EXPECT_TRUE(find("loadRing"));
  EXPECT_FALSE(find("leftPane"));
  ASSERT_TRUE(until([this] { return detail->isLoaded(); }));
  testsupport::settle();
  EXPECT_TRUE(detail->isWide());
  ASSERT_TRUE(find("leftPane"));
  ASSERT_TRUE(find("rightPane"));
  EXPECT_EQ(find("rightPane")->width(), ReviewDetailScreen::kRightPaneWidth);
  EXPECT_FALSE(find("tabBar"));
  // The right pane holds the information card and, for an approver, the pricing card.
  EXPECT_TRUE(find("rightPane")->findChild<StoryInfoCard*>());
  EXPECT_TRUE(find("rightPane")->findChild<QWidget*>(QStringLiteral("pricingCard")));
  // The same price input moves between the layouts.
  QLineEdit* field = detail->pricing()->priceField();
  field->setText(QStringLiteral("55"));
  app->resize(999, 900);
  testsupport::settle();
  EXPECT_EQ(detail->width(), 999);
  EXPECT_FALSE(detail->isWide());
  ASSERT_TRUE(find("tabBar"));
  EXPECT_FALSE(find("leftPane"));
  // Comparing the pointer shows that the field itself was moved into the other layout. A new field
  // holding a copy of the text would lose the cursor and the focus.
  EXPECT_EQ(detail->pricing()->priceField(), field);
  EXPECT_EQ(field->text(), QStringLiteral("55"));
  // The height depends on the layout as well as the window: 520 here in one column, but 480 in two
  // panes at the same window height of 900, as the next test shows.
  EXPECT_EQ(detail->manuscriptHeight(), 520);
}

TEST_F(ReviewDetailTest, TheManuscriptFollowsTheWindowHeight) {
  as("content_manager");
  // The height is not a fixed share of the window: 900 gives 480, and 1600 gives 1100.
  const struct {
    int height;
    int want;
  } cases[] = {{900, 480}, {700, 360}, {1600, 1100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    // The first case starts the app and the later ones resize it, always before the page opens, so
    // each page is laid out at its own height from the start.
    if (!app) startApp(1240, c.height);
    app->resize(1240, c.height);
    open(listRow());
    testsupport::settle();
    ASSERT_TRUE(detail->isWide());
    EXPECT_EQ(detail->manuscriptHeight(), c.want);
    ASSERT_TRUE(detail->storyBox());
    EXPECT_EQ(detail->storyBox()->height(), c.want);
    app->navigator()->pop();
    testsupport::settleAndReap();
  }
}

TEST_F(ReviewDetailTest, TabsByRoleAndTheTabKeptInRange) {
  as("reviewer");
  open(listRow({{"workflow_stage", "cm"}}));
  EXPECT_EQ(detail->_tabLabels(), (QStringList{u8("পাণ্ডুলিপি ও সামারি"), u8("গল্পের তথ্য")}));
  app->navigator()->pop();
  testsupport::settleAndReap();

  as("content_manager");
  open(listRow({{"workflow_stage", "cm"}}));
  EXPECT_EQ(detail->_tabLabels().size(), 3);
  EXPECT_EQ(detail->_tabLabels().last(), u8("মূল্যায়ন ও মূল্য"));
  // The third tab: no evaluation yet, so the banner, then the pricing card.
  QTest::mouseClick(detail->tabBar(), Qt::LeftButton, {},
                    detail->tabBar()->segmentRect(2).center().toPoint());
  testsupport::settle();
  EXPECT_EQ(detail->tab(), 2);
  EXPECT_TRUE(find("noEvaluationBanner"));
  EXPECT_TRUE(find("pricingCard"));
  // The manuscript waits off screen for the first tab (it is kept, not made anew).
  EXPECT_FALSE(find("storyBox") && find("storyBox")->isVisibleTo(detail));
  // A role whose list is shorter shows its last tab.
  as("reviewer");
  detail->_setTab(2);
  EXPECT_EQ(detail->shownTab(), 1);
  EXPECT_EQ(detail->tabBar()->selected(), 1);
  EXPECT_TRUE(find<StoryInfoCard>("storyInfoCard"));
  EXPECT_FALSE(find("pricingCard"));
}

TEST(ReviewDetailSocial, WhoWritesTheSocialSummary) {
  // An admin or sub-admin may write the summary whatever the status, a reviewer only while the
  // episode is pending, and the other roles listed here, an empty one included, not at all.
  const struct {
    const char* role;
    const char* status;
    bool want;
  } cases[] = {{"sub_admin", "approved", true},    {"admin", "rejected", true},
               {"reviewer", "pending", true},      {"reviewer", "approved", false},
               {"editor", "pending", false},       {"content_manager", "pending", false},
               {"social_media", "pending", false}, {"", "pending", false}};
  testsupport::Isolation iso;
  AnimDriver::setAnimationsDisabled(true);
  // Nothing listens on this port, so requests from the page fail instead of reaching a service.
  // The page is built alone here, with no app and no fake service around it.
  NetClient::setTransportForTests(QStringLiteral("http://127.0.0.1:%1/api/").arg(testsupport::closedPort()));
  for (const auto& c : cases) {
    sessionUser = SessionUser(Json{{"id", 1}, {"role", c.role}});
    ReviewDetailScreen page(listRow({{"episode_status", c.status}, {"workflow_stage", "cm"}}));
    EXPECT_EQ(page._canWriteSocial(), c.want) << c.role << " " << c.status;
    testsupport::waitForReplies();
  }
  sessionUser.reset();
  // The transport is shared by the whole process, so leaving it set would send the requests of
  // later tests to the closed port.
  NetClient::resetTransportForTests();
}

TEST_F(ReviewDetailTest, TheSocialBoxSitsUnderTheManuscriptForAPendingReviewer) {
  // The default row is pending at the reviewer's stage, so this page also takes the lock on its
  // way to loading.
  open(listRow());
  auto* box = detail->findChild<SocialSummaryBox*>();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->storyId(), 110);
  EXPECT_TRUE(box->reviewLook());
}

// ---- notes ---------------------------------------------------------------------------------------

TEST_F(ReviewDetailTest, LockBannersByRoleStatusAndStage) {
  // Both lock names are in every record, so only role, status and stage decide. A content manager
  // sees the review lock at the reviewer's stage and the edit lock at the editor's, and neither at
  // `cm`. A reviewer sees neither, and an approved episode shows none.
  const struct {
    const char* role;
    const char* status;
    const char* stage;
    bool review;
    bool edit;
  } cases[] = {
      {"content_manager", "pending", "editor", false, true},
      {"reviewer", "pending", "editor", false, false},
      {"content_manager", "pending", "reviewer", true, false},
      {"content_manager", "pending", "cm", false, false},
      {"admin", "approved", "reviewer", false, false},
      {"reviewer", "pending", "reviewer", false, false},
  };
  lockScripts["acquire"] = {FakeResponse::json(R"({"success":true,"locked":false})")};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.role) + " " + c.status + "@" + c.stage);
    as(c.role);
    const Json extra{{"episode_status", c.status},
                     {"workflow_stage", c.stage},
                     {"review_locked_by", "শাহানা পারভীন"},
                     {"edit_locked_by", "রুবিনা সুলতানা"}};
    // The same values go into the reply as into the row: the default record would otherwise merge
    // the stage back to the reviewer's and hide the difference between the cases.
    episodeScripts = {episodeReply(fullRecord(extra))};
    open(listRow(extra));
    EXPECT_EQ(find("reviewLockBanner") != nullptr, c.review);
    EXPECT_EQ(find("editLockBanner") != nullptr, c.edit);
    if (c.edit) {
      EXPECT_EQ(find<RvBanner>("editLockBanner")
                    ->textLabel()
                    ->text()
                    .contains(u8("রুবিনা সুলতানা এই গল্পটি এডিট করছেন।")),
                true);
    }
    app->navigator()->pop();
    testsupport::settleAndReap();
  }
}

TEST_F(ReviewDetailTest, TheRevisionTrailNamesWhoAskedAndWhen) {
  as("content_manager");
  // The first case has everything: the date is cut to its day and written in Bengali digits. In
  // the second a blank name falls back to the general word for a reviewer, and "2026-12" is no
  // full date, so none is shown. In the third a note of spaces counts as none, and the reply has a
  // label without a date.
  const struct {
    Json extra;
    const char* noteLabel;   // nullptr: no note box
    const char* replyLabel;  // nullptr: no reply box
  } cases[] = {
      {Json{{"last_revision_note", " শেষটা বদলান "},
            {"last_revision_by", "আরিফ হোসেন"},
            {"last_revision_at", "2026-12-10 10:00:00"},
            {"writer_reply", "বদলেছি"},
            {"writer_reply_at", "2026-12-11"}},
       "📝 আরিফ হোসেন ঠিক করতে বলেছিলেন (২০২৬-১২-১০):",
       "✍️ লেখকের উত্তর (২০২৬-১২-১১):"},
      {Json{{"last_revision_note", "শেষটা বদলান"},
            {"last_revision_by", "  "},
            {"last_revision_at", "2026-12"}},
       "📝 রিভিউয়ার ঠিক করতে বলেছিলেন:", nullptr},
      {Json{{"last_revision_note", "  "}, {"writer_reply", "বদলেছি"}}, nullptr,
       "✍️ লেখকের উত্তর:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(json::dump(c.extra).toStdString());
    episodeScripts = {episodeReply(fullRecord(c.extra))};
    open(listRow());
    ASSERT_TRUE(find("revisionTrail"));
    QWidget* note = find("trailNote");
    QWidget* reply = find("trailReply");
    EXPECT_EQ(note != nullptr, c.noteLabel != nullptr);
    EXPECT_EQ(reply != nullptr, c.replyLabel != nullptr);
    if (note && c.noteLabel) {
      EXPECT_EQ(note->findChild<QLabel*>(QStringLiteral("trailLabel"))->text(), u8(c.noteLabel));
    }
    if (reply && c.replyLabel) {
      EXPECT_EQ(reply->findChild<QLabel*>(QStringLiteral("trailLabel"))->text(), u8(c.replyLabel));
    }
    const QString hint = find<QLabel>("trailHint")->text();
    // The hint opens with the sentence that the writer left no message exactly when there is no
    // reply box.
    EXPECT_EQ(hint.startsWith(u8("লেখক কোনো বার্তা রাখেননি।")), reply == nullptr);
    app->navigator()->pop();
    testsupport::settleAndReap();
  }
  // Nothing to trail: no box.
  episodeScripts = {episodeReply(fullRecord({{"last_revision_note", " "}, {"writer_reply", ""}}))};
  open(listRow());
  EXPECT_FALSE(find("revisionTrail"));
}

TEST_F(ReviewDetailTest, EditorNotesAndTheTopBarsTrailingByState) {
  as("sub_admin");
  // One reply for each state, used up by the opening load and the two reloads in turn, so a single
  // page is seen passing from the editor to done to live.
  episodeScripts = {
      episodeReply(fullRecord({{"workflow_stage", "editor"}, {"editor_message", "সংলাপ আলাদা করুন"}})),
      episodeReply(fullRecord({{"editor_done", "1"}, {"editor_message", "বানান দেখুন"}, {"sort_order", "1"}})),
      episodeReply(fullRecord({{"episode_status", "approved"}, {"sort_order", 1}}))};
  open(listRow());
  ASSERT_TRUE(find("atEditorBanner"));
  // The person and the laptop as two characters, as the send sheet offers them: no joiner between.
  EXPECT_EQ(static_cast<RvBanner*>(find("atEditorBanner"))->titleLabel()->text(),
            QString::fromUtf8("\U0001F9D1\U0001F4BB এখন Editor-এর কাছে আছে — এডিট শেষ হলে এখানে জানা যাবে"));
  EXPECT_TRUE(find("editorWorkBanner"));
  EXPECT_FALSE(find("editorDoneBanner"));
  EXPECT_FALSE(find("editInfoButton"));  // not the first episode
  testsupport::run(detail->_loadFull());
  // The second record names no stage of its own, so it brings the default reviewer's stage, and
  // the banner for the editor's stage has to go.
  EXPECT_FALSE(find("atEditorBanner"));
  ASSERT_TRUE(find("editorDoneBanner"));
  EXPECT_TRUE(find<RvBanner>("editorDoneBanner")->textLabel()->text().contains(u8("আপনার বার্তা ছিল:")));
  EXPECT_TRUE(find("editInfoButton"));  // "1" counts as the first episode here
  EXPECT_EQ(find<RvHeaderRow>("topBar")->subtitleLabel()->text(), u8("রিভিউ ওয়ার্কস্পেস"));
  testsupport::run(detail->_loadFull());
  EXPECT_TRUE(find("liveTag"));
  // The episode is still the first one; being approved is what removes the button.
  EXPECT_FALSE(find("editInfoButton"));
  EXPECT_EQ(find<RvHeaderRow>("topBar")->subtitleLabel()->text(), u8("প্রকাশিত কন্টেন্ট ইন্সপেক্টর"));
}

TEST_F(ReviewDetailTest, TheEvaluationCardOlderAndWeighted) {
  as("content_manager");
  // Numbers and numeric strings are mixed, as in "8" and "1", and both must be read. An
  // `evaluation_id` of 0 does not hide the card, since the scores are there.
  const Json scores{{"evaluation_id", 0},           {"overall_quality", 7},
                    {"written_quality", 7},         {"story_plot", "8"},
                    {"originality", 6.5},           {"reader_engagement", 7.5},
                    {"reading_experience", 9},      {"eval_length_words", 2400},
                    {"eval_paid_content", "1"},     {"eval_reviewer_note", "ভাষা সাবলীল।"},
                    {"price_policy", policyJson()}, {"workflow_stage", "cm"}};
  Json older = scores;
  // A weighted score of 0 marks an evaluation made without weights: the card then shows the
  // overall quality and plain scores, and no Q row.
  older["weighted_q"] = 0;
  Json weighted = scores;
  weighted["weighted_q"] = 7.58;
  episodeScripts = {episodeReply(fullRecord(older)), episodeReply(fullRecord(weighted))};
  open(listRow({{"workflow_stage", "cm"}}), true, 1240, 900);
  ASSERT_TRUE(detail->isWide());
  ASSERT_TRUE(find("evaluationCard"));
  EXPECT_TRUE(evalLabels().contains(QStringLiteral("Overall Quality")));
  EXPECT_FALSE(evalLabels().contains(QStringLiteral("Weighted Quality Score (Q)")));
  EXPECT_EQ(evalValue("Story / Plot"), u8("৮/১০"));
  EXPECT_EQ(evalValue("Length"), u8("২৪০০ শব্দ"));
  EXPECT_EQ(evalValue("Paid Content"), u8("হ্যাঁ"));
  EXPECT_EQ(find("evaluationHead")->property("title").toString(), u8("মূল্যায়ন সারাংশ (Reviewer-এর পক্ষ থেকে)"));

  testsupport::run(detail->_loadFull());
  EXPECT_FALSE(evalLabels().contains(QStringLiteral("Overall Quality")));
  // With a weighted score each part shows its share beside it: 7 out of 10 counting 25%, and below
  // it 6.5 counting 15%.
  EXPECT_EQ(evalValue("Writing Quality"), u8("৭/১০  ×  ২৫%"));
  EXPECT_EQ(evalValue("Originality"), u8("৬.৫/১০  ×  ১৫%"));
  EXPECT_EQ(evalValue("Weighted Quality Score (Q)"), u8("৭.৫৮/১০"));
  // 7.58 falls in the tier from 7.5 to 8.5, which gives both this level and the price of 55 in the
  // next check.
  EXPECT_EQ(evalValue("Level"), u8("খুব ভালো"));
  EXPECT_EQ(evalValue("Preliminary Price"), u8("৳৫৫"));
  EXPECT_EQ(evalValue("Genre"), u8("রহস্য › গোয়েন্দা"));
}

// ---- looks ---------------------------------------------------------------------------------------

TEST_F(ReviewDetailTest, TheWorkspaceNarrowAndWideInBothLooks) {
  as("content_manager");
  const Json extra{{"workflow_stage", "cm"},
                   {"evaluation_id", 9},
                   {"weighted_q", 7.2},
                   {"written_quality", 7},
                   {"story_plot", 7.5},
                   {"originality", 7},
                   {"reader_engagement", 7},
                   {"reading_experience", 7.5},
                   {"price_policy", policyJson()},
                   {"writer_change_note", "সারসংক্ষেপ বদলেছি।"},
                   {"writer_changed_at", "2026-12-12 08:00:00"},
                   {"episode_review_comment", "শেষ অনুচ্ছেদটা আরেকবার দেখুন।"},
                   {"edit_count", 2}};
  // Four passes, each with a new app, so every picture is drawn from the start in its own theme
  // and width and nothing carries over from a theme switch.
  for (const bool dark : {false, true}) {
    ThemeNotifier::isDarkMode.set(dark);
    for (const int width : {620, 1280}) {
      SCOPED_TRACE(QStringLiteral("%1 %2").arg(dark ? "dark" : "light").arg(width).toStdString());
      episodeScripts = {episodeReply(fullRecord(extra))};
      // Started here so that `open`, whose own size is 760 by default, finds an app already
      // running and keeps this width.
      startApp(width, 900);
      open(listRow(extra));
      testsupport::settle();
      testsupport::renderToPng(app.get(),
                               QStringLiteral("review_detail_%1_%2").arg(dark ? "dark" : "light").arg(width));
      // The manuscript on its paper look in both modes, clear of its text at the right edge.
      RvNumberedStoryBox* box = detail->storyBox();
      ASSERT_TRUE(box);
      const QImage img = testsupport::rendered(box);
      // A point 24 pixels in from the bottom right corner, where no text is expected, compared
      // with the paper colour for this mode with a tolerance of 12.
      EXPECT_TRUE(testsupport::near(img.pixel(box->width() - 24, box->height() - 24),
                                    RvNumberedStoryBox::paper(dark), 12));
      // The busy layer dims what is under it.
      const QImage before = app->grab().toImage();
      detail->setBusy(true);
      const QImage after = app->grab().toImage();
      // A point near the page's bottom left corner, mapped into the app because the pictures are
      // of the whole window. The same pixel must be darker once the layer is up.
      const QPoint p = app->mapFromGlobal(detail->mapToGlobal(QPoint(8, detail->height() - 4)));
      const QColor a = before.pixelColor(p), b = after.pixelColor(p);
      EXPECT_LT(b.lightness(), a.lightness());
      detail->setBusy(false);
      app->navigator()->replaceAll(new Page, Navigator::Transition::None);
      testsupport::waitForReplies();
      testsupport::settleAndReap();
      app.reset();
    }
  }
}

// ---- pricing ---------------------------------------------------------------------------------------

// A policy of allowed 25/35/45/55/75, 5…100, the band [6.5, 7.5) at 45 or 35.
Json pricingRecord(const Json& extra = Json::object()) {
  // A Q of 7.0 falls in the tier that gives 45 or 35. Since `extra` is merged last, a test can
  // move Q, replace the policy or set another price, and the callers erase a key where they need
  // it missing.
  Json r = fullRecord(
      {{"workflow_stage", "cm"}, {"weighted_q", 7.0}, {"evaluation_id", 3}, {"price_policy", policyJson()}});
  merge(r, extra);
  return r;
}

// Adds the steps the pricing tests share. The role is a content manager, who has the pricing card
// and takes no lock, so each page goes straight to its load.
class ReviewPricingTest : public ReviewDetailTest {
 protected:
  void SetUp() override {
    ReviewDetailTest::SetUp();
    as("content_manager");
  }
  // Opens the workspace on a record, on its evaluation-and-price tab.
  void openPriced(const Json& record) {
    episodeScripts = {episodeReply(record)};
    open(listRow({{"workflow_stage", "cm"}}));
    // At the default width the pricing card sits on the third tab and must be chosen before its
    // widgets can be found or clicked.
    detail->_setTab(2);
  }
  // Sets both fields at once without key events. Leaving out the reason clears one written
  // earlier.
  void price(const char* text, const char* reason = "") {
    detail->pricing()->priceField()->setText(QString::fromUtf8(text));
    detail->pricing()->reasonField()->setPlainText(QString::fromUtf8(reason));
  }
  QStringList noteTitles() const {
    QStringList out;
    for (QWidget* w : detail->findChildren<QWidget*>(QStringLiteral("statusNote")))
      out << w->property("title").toString();
    return out;
  }
};

TEST_F(ReviewPricingTest, TheRulesAsOneTable) {
  const char* differ = "প্রাথমিক মূল্যের চেয়ে আলাদা দাম — কারণ লিখুন।";
  const char* range = "দাম ৳৫ থেকে ৳১০০ এর মধ্যে হতে হবে।";
  const char* lowQ =
      "Q ৫.৫০-এর নিচে — একক বিক্রি হিসেবে অনুমোদন করা যাবে না। ফ্রি করুন বা সংশোধনের জন্য ফেরত পাঠান।";
  Json covering = policyJson();
  // This tier overlaps the free one, so a Q of 5.45 finds a price of 25. It shows that the limit
  // of 5.5 holds even when the policy offers a price below it.
  covering["tiers"].push_back(Json{{"lo", 5}, {"hi", 5.5}, {"price", 25}});
  Json withoutQ = pricingRecord();
  withoutQ.erase("weighted_q");
  Json noPolicy = pricingRecord();
  noPolicy.erase("price_policy");
  const struct {
    const char* name;
    Json record;
    const char* mode;
    const char* price;
    const char* reason;
    const char* error;  // nullptr: acceptable
    const char* sent;   // the reason sent
  } cases[] = {
      {"the tier's price", pricingRecord(), "একক বিক্রি", "45", "", nullptr, ""},
      {"the tier's alternative", pricingRecord(), "একক বিক্রি", "35", "কারণ থাকলেও", nullptr, ""},
      {"above without a reason", pricingRecord(), "একক বিক্রি", "55", " ক ", differ, "ক"},
      {"above with a reason", pricingRecord(), "একক বিক্রি", "55", " জনপ্রিয় লেখক ", nullptr, "জনপ্রিয় লেখক"},
      {"one step down", pricingRecord(), "একক বিক্রি", "40", "অসম্পূর্ণ", nullptr, "অসম্পূর্ণ"},
      {"two steps down", pricingRecord(), "একক বিক্রি", "30", "অসম্পূর্ণ",
       "প্রাথমিক মূল্য থেকে সর্বোচ্চ এক ধাপ (৳৩৫ পর্যন্ত) কমানো যাবে।", "অসম্পূর্ণ"},
      {"below the minimum", pricingRecord(), "একক বিক্রি", "4", "কারণ আছে", range, "কারণ আছে"},
      {"above the maximum", pricingRecord(), "একক বিক্রি", "101", "কারণ আছে", range, "কারণ আছে"},
      {"empty", pricingRecord(), "একক বিক্রি", "", "", "একক বিক্রয়ের মূল্য আগে বেছে নিন।", ""},
      {"low Q under a covering tier", pricingRecord({{"weighted_q", 5.45}, {"price_policy", covering}}),
       "একক বিক্রি", "25", "", lowQ, ""},
      {"low Q under no tier", pricingRecord({{"weighted_q", 5.45}}), "একক বিক্রি", "45", "কারণ আছে", lowQ,
       "কারণ আছে"},
      {"low Q, free", pricingRecord({{"weighted_q", 5.45}}), "ফ্রি", "45", "", nullptr, ""},
      {"no Q", withoutQ, "একক বিক্রি", "99", "", nullptr, ""},
      {"inherited paid", pricingRecord(), "পেইড", "", "", nullptr, ""},
      {"no policy", noPolicy, "একক বিক্রি", "3", "", nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    openPriced(c.record);
    detail->pricing()->_selectMode(u8(c.mode));
    price(c.price, c.reason);
    const auto error = detail->pricing()->_pricingError();
    EXPECT_EQ(error.has_value(), c.error != nullptr) << error.value_or(QString()).toStdString();
    if (error && c.error) {
      EXPECT_EQ(*error, u8(c.error));
    }
    // The reason is checked for refused prices too: it is the trimmed text whenever the price
    // differs from the tier's, and empty when no reason applies.
    EXPECT_EQ(detail->pricing()->_reasonToSend(), u8(c.sent));
    app->navigator()->pop();
    testsupport::settleAndReap();
  }
}

TEST_F(ReviewPricingTest, TheAssistantFollowsQAndTheTyping) {
  Json noQ = pricingRecord();
  noQ.erase("weighted_q");
  Json noPolicy = pricingRecord();
  noPolicy.erase("price_policy");
  Json unpriced = policyJson();
  // A tier from 8.5 to 9.5 with a name but no price. A Q of 9 lands in it, and the note must give
  // the name where the price line would be.
  unpriced["tiers"].push_back(Json{{"lo", 8.5}, {"hi", 9.5}, {"name", "সংকলন"}});
  const struct {
    const char* name;
    Json record;
    const char* note;  // the status note's title, nullptr: none
    bool line;
  } cases[] = {
      {"a tier with a price", pricingRecord(), nullptr, true},
      {"no Q", noQ, "মূল্যায়ন সারাংশ আসেনি", false},
      {"Q below 5.5", pricingRecord({{"weighted_q", 5.2}}), "Q ৫.৫০-এর নিচে (৫.২)", false},
      {"a tier without a price", pricingRecord({{"weighted_q", 9}, {"price_policy", unpriced}}),
       "Q ৯ — সংকলন", false},
      {"no tier", pricingRecord({{"weighted_q", 6}}), nullptr, false},
      {"no policy", noPolicy, "দামের কাঠামো আনা যায়নি", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    openPriced(c.record);
    EXPECT_EQ(detail->pricing()->pricingType(), u8("একক বিক্রি"));
    EXPECT_EQ(noteTitles(), c.note ? QStringList{u8(c.note)} : QStringList());
    EXPECT_EQ(find("statusLine") != nullptr, c.line);
    // The row of price chips needs only the policy, so it stays even when Q is missing or matches
    // no tier. At a Q of 6 it stands alone, with neither note nor line.
    EXPECT_EQ(find("priceLadder") != nullptr, std::string(c.name) != "no policy");
    app->navigator()->pop();
    testsupport::settleAndReap();
  }

  openPriced(pricingRecord({{"book_price", 0}}));
  // The alternative comes first here because the lower of the two prices is written first.
  EXPECT_EQ(find<QLabel>("statusLine")->text(), u8("Q ৭  →  Preliminary Price ৳৩৫ / ৳৪৫"));
  QStringList chips;
  QPushButton* star = nullptr;
  for (QPushButton* b : detail->findChildren<QPushButton*>(QStringLiteral("priceChip"))) {
    chips << b->text();
    // The star marks the tier's own price, 45, and not its alternative. The button is kept and
    // clicked after the typing below, so the chips must live through the changes that typing
    // causes.
    if (b->text().endsWith(u8(" ★"))) star = b;
  }
  EXPECT_EQ(chips, (QStringList{u8("৳২৫"), u8("৳৩৫"), u8("৳৪৫ ★"), u8("৳৫৫"), u8("৳৭৫")}));
  // Typing Bengali digits leaves ASCII ones; the reason area follows the price.
  QApplication::setActiveWindow(app.get());
  detail->pricing()->priceField()->setFocus();
  testsupport::typeText(detail->pricing()->priceField(), u8("৫৫"));
  testsupport::settle();
  EXPECT_EQ(detail->pricing()->priceField()->text(), QStringLiteral("55"));
  EXPECT_EQ(app->focusWidget(), detail->pricing()->priceField());
  // 55 is neither 45 nor 35, so the warning and the reason field appear, while the focus stays in
  // the price field as the card grows around it.
  EXPECT_TRUE(find("reasonWarning"));
  EXPECT_TRUE(detail->pricing()->reasonField()->isVisible());
  ASSERT_TRUE(star);
  QTest::mouseClick(star, Qt::LeftButton);
  testsupport::settle();
  EXPECT_EQ(detail->pricing()->priceField()->text(), QStringLiteral("45"));
  EXPECT_FALSE(find("reasonWarning"));
  EXPECT_FALSE(detail->pricing()->reasonField()->isVisible());
  for (QPushButton* b : detail->findChildren<QPushButton*>(QStringLiteral("priceChip")))
    EXPECT_EQ(b->property("selected").toBool(), b->property("price").toLongLong() == 45);
  // Choosing free hides the assistant; the price stays.
  QTest::mouseClick(find("modeFree"), Qt::LeftButton);
  testsupport::settle();
  EXPECT_EQ(detail->pricing()->pricingType(), u8("ফ্রি"));
  EXPECT_FALSE(find("priceLadder"));
  EXPECT_EQ(detail->pricing()->priceField()->text(), QStringLiteral("45"));
  EXPECT_EQ(find<QLabel>("pricingExplain")->text(), u8("সবাই পড়তে পারবে।"));
}

TEST_F(ReviewPricingTest, ASavedSingleSaleLandsOnTheRowAndGoesBackOnClose) {
  FakeResponse ok = FakeResponse::json(R"({"success":true,"message":"দাম সংরক্ষণ হয়েছে।"})");
  // The delay keeps the save open long enough for the busy state to be seen right after the click.
  ok.delayMs = 150;
  fake.on(QStringLiteral("set_story_pricing.php"), ok);
  openPriced(pricingRecord({{"pricing_type", "ফ্রি"}, {"is_single_sale", 0}, {"book_price", 0}}));
  EXPECT_EQ(detail->pricing()->pricingType(), u8("ফ্রি"));
  QTest::mouseClick(find("modeSingle"), Qt::LeftButton);
  testsupport::settle();
  price("45");
  QTest::mouseClick(find("savePricingButton"), Qt::LeftButton);
  EXPECT_TRUE(detail->isBusy());
  EXPECT_TRUE(detail->busyLayer()->isVisible());
  ASSERT_TRUE(until([this] { return !detail->isBusy(); }));
  const Json body = fake.requestsTo(QStringLiteral("set_story_pricing.php")).first().jsonBody();
  EXPECT_EQ(asInt(body["story_id"]), 110);
  EXPECT_EQ(asText(body["pricing_type"]), u8("একক বিক্রি"));
  EXPECT_EQ(asInt(body["price"]), 45);
  // 45 is the tier's own price, so the reason goes out empty.
  EXPECT_EQ(asText(body["price_reason"]), QString());
  EXPECT_EQ(app->messenger()->currentText(), u8("দাম সংরক্ষণ হয়েছে।"));
  EXPECT_TRUE(detail->isChanged());
  // The single sale mode is sent under its own name but written to the row as the paid type with
  // `is_single_sale` 1, the same form the lists use.
  EXPECT_EQ(asText(json::at(detail->ep(), "pricing_type")), u8("পেইড"));
  EXPECT_EQ(json::at(detail->ep(), "is_single_sale"), Json(1));
  EXPECT_EQ(json::at(detail->ep(), "book_price"), Json(45));
  QTest::mouseClick(find<RvHeaderRow>("topBar")->backButton(), Qt::LeftButton);
  ASSERT_TRUE(until([this] { return result->done; }));
  const auto back = reviewResultOf(*result->value);
  ASSERT_TRUE(back);
  // Once something was saved, leaving by the top bar returns the changed row, so the page below
  // can update its list without loading it again.
  EXPECT_EQ(json::at(*back, "book_price"), Json(45));
}

TEST_F(ReviewPricingTest, ARefusedOrForbiddenSaveKeepsEverything) {
  // The first refusal has no message and must show the general text, the second must show the
  // service's own words.
  fake.on(QStringLiteral("set_story_pricing.php"),
          {FakeResponse::json(R"({"success":false})"),
           FakeResponse::json(R"({"success":false,"message":"অনুমতি নেই।"})")});
  openPriced(pricingRecord({{"book_price", 45}}));
  const Json before = detail->ep();
  price("55");
  QTest::mouseClick(find("savePricingButton"), Qt::LeftButton);
  testsupport::settle();
  EXPECT_EQ(app->messenger()->currentText(), u8("প্রাথমিক মূল্যের চেয়ে আলাদা দাম — কারণ লিখুন।"));
  // The price rules are checked before sending, so a price without its reason never reaches the
  // service.
  EXPECT_EQ(count("set_story_pricing.php"), 0);
  price("55", "জনপ্রিয় লেখক");
  for (const char* want : {"সমস্যা হয়েছে", "অনুমতি নেই।"}) {
    // Counted before each click: the wait then needs one request more and the page no longer busy,
    // so it cannot end on the previous round's state.
    const int sent = count("set_story_pricing.php");
    QTest::mouseClick(find("savePricingButton"), Qt::LeftButton);
    ASSERT_TRUE(until([&] { return count("set_story_pricing.php") == sent + 1 && !detail->isBusy(); }));
    testsupport::settle();
    EXPECT_EQ(app->messenger()->currentText(), u8(want));
    EXPECT_FALSE(detail->busyLayer()->isVisible());
  }
  // The whole record is compared, so a refused save may not leave a single field changed, while
  // what was typed stays in the inputs for another try.
  EXPECT_EQ(detail->ep(), before);
  EXPECT_FALSE(detail->isChanged());
  EXPECT_EQ(detail->pricing()->priceField()->text(), QStringLiteral("55"));
  EXPECT_EQ(detail->pricing()->reasonField()->toPlainText(), u8("জনপ্রিয় লেখক"));
  EXPECT_EQ(detail->pricing()->pricingType(), u8("একক বিক্রি"));
}

TEST_F(ReviewPricingTest, ClosedWhileASaveIsOut) {
  FakeResponse slow = FakeResponse::json(R"({"success":true,"message":"দাম সংরক্ষণ হয়েছে।"})");
  slow.delayMs = 300;
  fake.on(QStringLiteral("set_story_pricing.php"), slow);
  openPriced(pricingRecord());
  price("45");
  QTest::mouseClick(find("savePricingButton"), Qt::LeftButton);
  ASSERT_TRUE(until([this] { return count("set_story_pricing.php") == 1; }));
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(app->navigator(), &esc);
  ASSERT_TRUE(until([this] { return result->done; }));
  // The page closes before the save is answered, so it reports nothing even though the service
  // goes on to accept the price.
  EXPECT_FALSE(result->value->isValid());
  testsupport::settleAndReap();
  // The success reply now arrives with its page deleted and must neither crash nor disturb the
  // page below.
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settleAndReap();
  EXPECT_EQ(app->navigator()->top(), host.data());
}

// An approver writing a summary and a price in the workspace: whatever rebuilds the page (a digit
// typed in the price, a price chip, a mode tap, a theme change, a switch to one pane and back, a tab
// switch) keeps the summary box with its unsaved text, the manuscript with its scroll, the panes'
// places, and asks for the summary only once.
TEST_F(ReviewPricingTest, WhatIsTypedAndScrolledSurvivesEveryRebuild) {
  QStringList long_;
  // 400 lines make the manuscript far taller than its box, so there is a scroll position to lose.
  for (int i = 0; i < 400; ++i)
    long_ << QStringLiteral("লাইন ") + QString::number(i) + QStringLiteral(" — মাঝি নদীতে।");
  const Json record = pricingRecord({{"content", long_.join(u'\n').toStdString()}, {"book_price", 45}});
  const QString typed = u8("সুন্দরবনের এক মাঝি — প্রথম রাতেই সে নদীতে একটা আলো দেখে।");
  const struct {
    const char* name;
    int width;  // 1300: two panes; 760: one pane with tabs
    std::function<void()> act;
    bool rightKept;  // the right pane exists throughout
  } cases[] = {
      {"a digit typed in the price", 1300,
       [this] {
         detail->pricing()->priceField()->setFocus();
         // The cursor is set behind "45", so typing 5 gives "455" and moves the cursor to 3. A
         // field that was rebuilt or filled again would show another cursor place.
         detail->pricing()->priceField()->setCursorPosition(2);
         testsupport::typeText(detail->pricing()->priceField(), QStringLiteral("5"));
       },
       true},
      {"a price chip", 1300,
       [this] {
         for (QPushButton* b : detail->findChildren<QPushButton*>(QStringLiteral("priceChip")))
           if (b->property("price").toLongLong() == 55) QTest::mouseClick(b, Qt::LeftButton);
       },
       true},
      {"a mode tap there and back", 1300,
       [this] {
         QTest::mouseClick(find("modeFree"), Qt::LeftButton);
         testsupport::settle();
         QTest::mouseClick(find("modeSingle"), Qt::LeftButton);
       },
       true},
      {"a theme change", 1300, [] { ThemeNotifier::isDarkMode.set(true); }, true},
      {"one pane and back", 1300,
       [this] {
         // 760 is below the two-pane limit, so the right pane disappears and is made again. This
         // is why the case does not ask for its scroll position to be kept.
         app->resize(760, 900);
         testsupport::settle();
         app->resize(1300, 900);
       },
       false},
      {"a tab switch there and back", 760,
       [this] {
         detail->_setTab(1);
         testsupport::settle();
         detail->_setTab(0);
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The theme case leaves the dark mode on, and the next case must start light again.
    ThemeNotifier::isDarkMode.set(false);
    // An admin may both write the social summary and set the price, so one page has all the
    // widgets whose state could be lost.
    as("admin");
    startApp(c.width, 900);
    QApplication::setActiveWindow(app.get());
    episodeScripts = {episodeReply(record)};
    // The fake service counts over the whole test, so each case works with the difference from its
    // own start.
    const int before = count("social_summary.php");
    open(listRow({{"workflow_stage", "cm"}}), true, c.width, 900);
    ASSERT_EQ(detail->isWide(), c.width >= ReviewDetailScreen::kWideFrom);
    QPointer<SocialSummaryBox> box = detail->socialBox();
    ASSERT_TRUE(box);
    // The summary's own load has to end before typing starts, so that the loaded text cannot
    // replace what is typed.
    ASSERT_TRUE(until([&] { return box && !box->isLoading(); }));
    EXPECT_EQ(count("social_summary.php") - before, 1);
    box->toggle();
    testsupport::settle();
    box->field()->setFocus();
    testsupport::typeText(box->field(), typed);
    QPointer<RvNumberedStoryBox> story = detail->storyBox();
    ASSERT_TRUE(story && story->view());
    QScrollBar* lines = story->view()->verticalScrollBar();
    lines->setValue(lines->maximum() / 2);
    const int storyAt = lines->value();
    // Far enough from the top that a rebuilt view, which would start at 0, cannot pass for the old
    // one.
    ASSERT_GT(storyAt, 100);
    auto* right = find<QScrollArea>("rightPane");
    if (c.rightKept) {
      ASSERT_TRUE(right);
      right->verticalScrollBar()->setValue(right->verticalScrollBar()->maximum() / 2);
    }
    const int rightAt = right ? right->verticalScrollBar()->value() : 0;
    // With a right pane the position must be above 0, or its later check would prove nothing.
    // Without one `rightAt` is 0 and the limit of -1 lets it pass.
    EXPECT_GT(rightAt, c.rightKept ? 0 : -1);
    if (!c.rightKept) {
      // One pane: on the manuscript's tab.
      EXPECT_EQ(detail->shownTab(), 0);
    }
    c.act();
    // Deletes whatever the rebuild dropped, so the QPointers below turn null if the box or the
    // manuscript was replaced.
    testsupport::settleAndReap();

    EXPECT_EQ(detail->socialBox(), box.data());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->field()->toPlainText(), typed);
    EXPECT_TRUE(box->changed());
    // A summary box that was made again would ask for its text again, so the count of one confirms
    // that the box was kept.
    EXPECT_EQ(count("social_summary.php") - before, 1);
    EXPECT_EQ(detail->storyBox(), story.data());
    ASSERT_TRUE(story);
    EXPECT_EQ(story->view()->verticalScrollBar()->value(), storyAt);
    if (c.rightKept) {
      auto* after = find<QScrollArea>("rightPane");
      ASSERT_TRUE(after);
      EXPECT_EQ(after->verticalScrollBar()->value(), rightAt);
    }
    if (std::string(c.name) == "a digit typed in the price") {
      EXPECT_EQ(detail->pricing()->priceField()->text(), QStringLiteral("455"));
      EXPECT_EQ(app->focusWidget(), detail->pricing()->priceField());
      EXPECT_EQ(detail->pricing()->priceField()->cursorPosition(), 3);
      EXPECT_TRUE(find("reasonWarning"));  // the card followed the price
    }
    if (std::string(c.name) == "a price chip") {
      EXPECT_EQ(detail->pricing()->priceField()->text(), QStringLiteral("55"));
    }
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::waitForReplies();
    testsupport::settleAndReap();
    // The next case may need another width, and `open` keeps a running app's size, so the app goes
    // as well as the page.
    app.reset();
  }
}

TEST_F(ReviewPricingTest, TheCardNarrowAndWideInBothLooks) {
  for (const bool dark : {false, true}) {
    ThemeNotifier::isDarkMode.set(dark);
    for (const int width : {620, 1280}) {
      SCOPED_TRACE(QStringLiteral("%1 %2").arg(dark ? "dark" : "light").arg(width).toStdString());
      startApp(width, 1000);
      // 55 with no reason is outside the tier's 45 and 35, so the card is drawn in its fullest
      // form, with the warning and the reason field.
      openPriced(pricingRecord({{"book_price", 55}, {"core_idea", "সুন্দরবনের এক মাঝির সাহসের গল্প।"}}));
      testsupport::settle();
      QWidget* card = find("pricingCard");
      ASSERT_TRUE(card);
      testsupport::renderToPng(
          card, QStringLiteral("review_pricing_card_%1_%2").arg(dark ? "dark" : "light").arg(width));
      testsupport::renderToPng(
          app.get(), QStringLiteral("review_pricing_page_%1_%2").arg(dark ? "dark" : "light").arg(width));
      // The selected mode card is tinted with the accent; the other is not.
      const QImage img = card->grab().toImage();
      QWidget* single = find("modeSingle");
      QWidget* free = find("modeFree");
      // The same place on both cards, 8 pixels in from the bottom right corner, so the two pixels
      // differ by the tint alone.
      const QPoint a = single->mapTo(card, QPoint(single->width() - 8, single->height() - 8));
      const QPoint b = free->mapTo(card, QPoint(free->width() - 8, free->height() - 8));
      EXPECT_NE(img.pixel(a), img.pixel(b));
      // The selected card's mark is a round disc in the kit's gold with a white tick: clear outside
      // the circle, the gold inside it, white on the tick's long stroke.
      QWidget* mark = single->findChild<QWidget*>(QStringLiteral("modeCheck"));
      ASSERT_TRUE(mark);
      EXPECT_FALSE(free->findChild<QWidget*>(QStringLiteral("modeCheck")));
      QImage m(mark->size(), QImage::Format_ARGB32_Premultiplied);
      m.fill(Qt::transparent);
      // Drawn without the window background flag, so pixels the mark itself does not paint stay
      // transparent and the round shape can be checked at the corner.
      mark->render(&m, QPoint(), QRegion(), QWidget::DrawChildren);
      EXPECT_EQ(qAlpha(m.pixel(0, 0)), 0);
      const QColor disc = m.pixelColor(9, 3);
      EXPECT_EQ(disc.alpha(), 255);
      EXPECT_GT(disc.blue(), disc.green() + 60) << disc.name().toStdString();  // violet to pink
      const QColor tick = m.pixelColor(10, 9);
      // The darkest of the three channels must be above 215, which only a nearly white pixel
      // meets.
      EXPECT_GT(std::min({tick.red(), tick.green(), tick.blue()}), 215) << tick.name().toStdString();
      EXPECT_TRUE(find("coreIdeaBox"));
      EXPECT_TRUE(find("reasonWarning"));
      app->navigator()->replaceAll(new Page, Navigator::Transition::None);
      testsupport::waitForReplies();
      testsupport::settleAndReap();
      app.reset();
    }
  }
}

}  // namespace
