// The staff audience pages driven like a staff member against the fake service: the verified-writer
// list (switches, confirmation, busy rows, the search pause, chips, refusals), the who-read-it
// search and report (labels, sections, flagged cards), the admin menu by role and width; closing
// mid-request; renders; then the blue tick end to end against the sample service.
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "core/ui/paint.h"
#include "fake_service/fake_service.h"
#include "screens/admin/admin_dashboard_screen.h"
#include "screens/review/revision_timer_screen.h"
#include "screens/sales/admin_sales_report_screen.h"
#include "screens/audience/audience_loaders.h"
#include "screens/audience/story_readers_screen.h"
#include "screens/audience/writer_verification_screen.h"
#include "widgets/plain/plain_page_parts.h"
#include "screens/audience/performance_widgets.h"
#include "screens/shell/placeholder_page.h"
#include "services/net_client.h"
#include "services/session.h"
#include "services/story_readers_api.h"
#include "services/verify_api.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/elided_line.h"
#include "support/app_page_test.h"

namespace {

QString su(const char* s) { return QString::fromUtf8(s); }
// A delay keeps the request in flight long enough for a test to look at the page, or close it,
// before the reply lands.
FakeResponse jsonReply(const Json& j, int delayMs = 0) {
  FakeResponse r = FakeResponse::json(QByteArray::fromStdString(j.dump()));
  r.delayMs = delayMs;
  return r;
}

// The two counts go out as text and not as numbers, so the tests using this reply also cover
// reading them from text.
Json writersReply(Json writers, int total = 3, int verified = 1) {
  return {{"success", true},
          {"total", std::to_string(total)},
          {"verified", std::to_string(verified)},
          {"writers", std::move(writers)}};
}

// Three shapes of entry: id and flag as numbers; id and flag as text, with no story count; and no
// id at all. The last one is found later through cardOf(0).
Json threeWriters() {
  return Json::array(
      {{{"id", 21},
        {"name", "অনন্যা দাস"},
        {"email", "ananya@x.test"},
        {"is_verified", 1},
        {"approved_stories", 4}},
       {{"id", "22"}, {"name", "রফিকুল ইসলাম"}, {"email", "rafiq@x.test"}, {"is_verified", "0"}},
       {{"name", "আইডি নেই"}, {"email", "none@x.test"}, {"is_verified", true}}});
}

// Each test gets a signed-in admin and scripted replies. The helpers open a page in a freshly
// started app, read the message bar and the top dialog, and collect label texts.
class StaffAudienceTest : public testsupport::AppPageTest {
 protected:
  // The admin is set after the base set-up, so it is the current user whatever the base leaves
  // there.
  void SetUp() override {
    AppPageTest::SetUp();
    sessionUser = SessionUser(Json{{"id", 1}, {"role", "admin"}});
  }
  // Starts the app anew and returns the page once it has settled, which may be while its first
  // request is still running. The page is not the caller's to delete: replacing the navigator's
  // stack destroys it, so a test that closes the page holds it in a QPointer.
  template <typename P, typename... A>
  P* open(int width, A... args) {
    startApp(width, 820);
    // A root page under it, so the page can go back.
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    auto* p = new P(args...);
    app->navigator()->push(p, Navigator::Transition::None);
    testsupport::settle();
    return p;
  }
  // An empty string means that no message is showing, which lets a test assert silence by
  // comparing with QString().
  QString snack() const {
    return app->messenger()->isShowing() ? app->messenger()->currentText() : QString();
  }
  QWidget* dialog() const { return app->overlays()->topContent(); }
  // A failed ASSERT in here leaves this helper and not the calling test, which runs on with the
  // dialog unanswered. The button is looked up by object name, so renaming it in the dialog breaks
  // the tests that answer one.
  void answerDialog(bool yes) {
    ASSERT_TRUE(testsupport::pumpUntil([this]() { return dialog() != nullptr; }));
    auto* b = dialog()->findChild<QPushButton*>(yes ? QStringLiteral("confirmButton")
                                                    : QStringLiteral("cancelButton"));
    ASSERT_TRUE(b);
    QTest::mouseClick(b, Qt::LeftButton);
  }
  // The search goes through all descendants and does not ask whether a label is visible, so hidden
  // labels are listed too. A null widget gives an empty list.
  static QStringList labelsIn(QWidget* w) {
    QStringList out;
    if (!w) return out;
    for (QLabel* l : w->findChildren<QLabel*>()) out << l->text();
    return out;
  }

  testsupport::Isolation iso;
};

// ---- verified writers --------------------------------------------------------------------------------

TEST_F(StaffAudienceTest, VerificationListShowsCountsSwitchesAndOutlines) {
  fake.on(QStringLiteral("admin_verified_writers.php"), jsonReply(writersReply(threeWriters(), 3, 1)));
  auto* page = open<WriterVerificationScreen>(700);
  ASSERT_TRUE(testsupport::pumpUntil([page]() { return !page->state()->loading; }));
  testsupport::settle();
  // The body is compared as bytes, so the order of the keys counts as well as their values. A
  // fresh page asks for all writers with an empty search.
  EXPECT_EQ(fake.requestsTo(QStringLiteral("admin_verified_writers.php"))[0].body,
            R"({"token":"tok","q":"","filter":"all"})");
  // The unverified count is not part of the reply: the page works it out as 3 − 1 = 2.
  EXPECT_EQ(page->infoText(), su("মোট লেখক ৩ জন · ভেরিফায়েড ১ জন · আনভেরিফায়েড ২ জন\n"
                                 "সুইচ অন করলে লেখকের নামের পাশে নীল টিক বসবে।"));
  // These are the dark colours, so the outline checks rely on the app starting in the dark theme.
  const AppColors c(true);
  // 1 → on and blue outline; "0" → off; missing approved_stories → ০টি.
  ASSERT_TRUE(page->switchOf(21));
  EXPECT_TRUE(page->switchOf(21)->isOn());
  // The cast is unchecked and holds only while a writer's card is an OutlinedBox.
  EXPECT_EQ(static_cast<plain_page::OutlinedBox*>(page->cardOf(21))->outline(),
            withAlphaPct(argb(VerifySwitch::kBlue), 60));
  EXPECT_TRUE(labelsIn(page->cardOf(21)).contains(su("প্রকাশিত গল্প: ৪টি")));
  ASSERT_TRUE(page->switchOf(22));
  EXPECT_FALSE(page->switchOf(22)->isOn());
  EXPECT_EQ(static_cast<plain_page::OutlinedBox*>(page->cardOf(22))->outline(), c.border());
  EXPECT_TRUE(labelsIn(page->cardOf(22)).contains(su("প্রকাশিত গল্প: ০টি")));
  // The flag forms, as a table.
  const std::vector<std::pair<Json, bool>> flags = {{1, true},    {"1", true},    {true, true},
                                                    {"0", false}, {false, false}, {nullptr, false}};
  for (const auto& [v, on] : flags) {
    Json w = {{"id", 5}};
    // For the null row the key is left out, so that row tests an entry without the flag and not
    // one with a null flag.
    if (!v.is_null()) w["is_verified"] = v;
    // An outline that differs from the plain border is taken as the ticked state, which leaves the
    // exact blue to the check on the card above.
    EXPECT_EQ(WriterVerificationScreen::outlineOf(c, w) != c.border(), on) << v.dump();
  }
}

TEST_F(StaffAudienceTest, VerificationSwitchAsksSendsAndReloadsQuietly) {
  // The first reply serves the opening load. The second serves the reload after the toggle and is
  // held for 300 ms, so the list can be checked while that request is still open.
  fake.on(QStringLiteral("admin_verified_writers.php"),
          QList<FakeResponse>{jsonReply(writersReply(threeWriters())),
                              jsonReply(writersReply(threeWriters()), 300)});
  // The 200 ms delay is what makes the busy row observable; an immediate answer could clear it
  // before the checks run.
  fake.on(QStringLiteral("toggle_verified.php"),
          jsonReply({{"success", true}, {"message", "ভেরিফায়েড ব্যাজ দেওয়া হয়েছে।"}}, 200));
  auto* page = open<WriterVerificationScreen>(700);
  ASSERT_TRUE(testsupport::pumpUntil([page]() { return !page->state()->loading; }));
  testsupport::settle();
  // Declining sends nothing and leaves the switch.
  QTest::mouseClick(page->switchOf(22), Qt::LeftButton);
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return dialog() != nullptr; }));
  EXPECT_TRUE(labelsIn(dialog()).contains(su("ভেরিফায়েড করবেন?")));
  EXPECT_TRUE(labelsIn(dialog()).contains(
      su("\"রফিকুল ইসলাম\"-এর নামের পাশে নীল টিক বসবে — প্রোফাইলে এবং তাঁর সব গল্পে।")));
  answerDialog(false);
  testsupport::settle();
  // The question comes before the request, so declining leaves no trace at the service and no
  // state to roll back.
  EXPECT_EQ(fake.count(QStringLiteral("toggle_verified.php")), 0);
  EXPECT_FALSE(page->switchOf(22)->isOn());
  // Confirming: the row spins, the other stays switchable; a second tap on the busy one is ignored.
  QTest::mouseClick(page->switchOf(22), Qt::LeftButton);
  answerDialog(true);
  // The entry carries its id as the text "22", while busyIds holds the number 22: the id is
  // converted before it is marked busy.
  ASSERT_TRUE(testsupport::pumpUntil([page]() { return page->state()->busyIds.contains(22); }));
  // While the row is busy the spinner takes the place of the switch, so switchOf has nothing to
  // return for it.
  EXPECT_FALSE(page->switchOf(22));
  EXPECT_TRUE(page->cardOf(22)->findChild<QWidget*>(QStringLiteral("busy")));
  EXPECT_TRUE(page->switchOf(21));
  // With the switch gone there is nothing to click, so the method behind it is called directly. It
  // has to return without a dialog or a request; the count of 1 further down proves the latter.
  testsupport::run(page->_toggle(Json{{"id", 22}}, true));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return snack() == su("ভেরিফায়েড ব্যাজ দেওয়া হয়েছে।"); }));
  // The request names the wanted state instead of asking for a flip, so sending it twice would ask
  // for the same result. The id goes out as a number although the list gave it as text.
  EXPECT_EQ(fake.requestsTo(QStringLiteral("toggle_verified.php"))[0].body,
            R"({"token":"tok","user_id":22,"is_verified":true})");
  // The quiet reload keeps the list on screen, without the spinner.
  ASSERT_TRUE(testsupport::pumpUntil(
      [this]() { return fake.count(QStringLiteral("admin_verified_writers.php")) == 2; }));
  // The reload's reply is still being held back here, so a loud load would show loading as true
  // and the cards would be replaced by the spinner.
  EXPECT_FALSE(page->state()->loading);
  EXPECT_TRUE(page->cardOf(21));
  // The held reply has to land before the next part, otherwise the reload could rebuild the cards
  // under the click that follows.
  ASSERT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(fake.count(QStringLiteral("toggle_verified.php")), 1);
  // An entry without a usable id: nothing at all.
  QTest::mouseClick(page->cardOf(0)->findChild<VerifySwitch*>(), Qt::LeftButton);
  // The question is asked even for an entry without an id. The drop comes after the confirmation:
  // no request goes out and no id is left in busyIds.
  answerDialog(true);
  ASSERT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(fake.count(QStringLiteral("toggle_verified.php")), 1);
  EXPECT_TRUE(page->state()->busyIds.isEmpty());
}

TEST_F(StaffAudienceTest, VerificationRefusalsShowTheirMessage) {
  fake.on(QStringLiteral("admin_verified_writers.php"), jsonReply(writersReply(threeWriters())));
  auto* page = open<WriterVerificationScreen>(700);
  ASSERT_TRUE(testsupport::pumpUntil([page]() { return !page->state()->loading; }));
  struct Case {
    FakeResponse reply;
    QString shown;
  };
  // Three kinds of refusal: one with its own message, one without, which gets the page's own
  // wording, and valid JSON that is a list instead of an object, which gets the text for a
  // malformed answer.
  const std::vector<Case> cases = {
      {jsonReply({{"success", false}, {"message", "এই কাজের অনুমতি আপনার নেই।"}}),
       su("এই কাজের অনুমতি আপনার নেই।")},
      {jsonReply({{"success", false}}), su("করা যায়নি।")},
      {FakeResponse::json("[1,2]"), su("সার্ভার থেকে সঠিক উত্তর আসেনি।")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown.toStdString());
    fake.on(QStringLiteral("toggle_verified.php"), c.reply);
    // The message of the previous case is cleared first, so the one read below can come only from
    // this case.
    app->messenger()->hideCurrent();
    // Running the method directly skips the click but not the path behind it; it must reach its
    // end without a dialog to answer, since nothing here presses a button.
    ASSERT_TRUE(testsupport::run(page->_toggle(Json{{"id", 21}}, false)));
    EXPECT_EQ(snack(), c.shown);
    EXPECT_TRUE(page->switchOf(21)->isOn());  // unchanged, no reload
  }
  // The single request is the opening load, so none of the three refusals started a reload.
  EXPECT_EQ(fake.count(QStringLiteral("admin_verified_writers.php")), 1);
}

TEST_F(StaffAudienceTest, VerificationSearchWaitsForThePauseAndChipsLoadAtOnce) {
  fake.on(QStringLiteral("admin_verified_writers.php"), jsonReply(writersReply(Json::array(), 0, 0)));
  auto* page = open<WriterVerificationScreen>(700);
  ASSERT_TRUE(testsupport::pumpUntil([page]() { return !page->state()->loading; }));
  testsupport::settle();
  EXPECT_TRUE(labelsIn(page).contains(su("কোনো লেখক পাওয়া যায়নি।")));
  // Counts are compared with this starting value, because the opening load has already used the
  // same endpoint.
  const int before = fake.count(QStringLiteral("admin_verified_writers.php"));
  // The pieces build up one word. Each arrives 150 ms after the one before, well inside the 400 ms
  // pause, so the pause starts again and no request goes out for a partial word.
  for (const char* letter : {"র", "ফি", "ক"}) {
    testsupport::typeText(page->searchEdit(), su(letter));
    Clock::advance(150);
    testsupport::settle();
  }
  EXPECT_EQ(fake.count(QStringLiteral("admin_verified_writers.php")), before);
  // 150 ms have already passed since the last piece, so 249 more make 399, one millisecond short
  // of the pause.
  Clock::advance(399 - 150);
  testsupport::settle();
  EXPECT_EQ(fake.count(QStringLiteral("admin_verified_writers.php")), before);
  // The 400th millisecond ends the pause, and the three pieces together cause one request.
  Clock::advance(1);
  ASSERT_TRUE(testsupport::pumpUntil(
      [&]() { return fake.count(QStringLiteral("admin_verified_writers.php")) == before + 1; }));
  ASSERT_TRUE(testsupport::waitForReplies());
  // A chip: at once, with the search text; refresh is disabled while the load runs.
  fake.on(QStringLiteral("admin_verified_writers.php"), jsonReply(writersReply(Json::array(), 0, 0), 300));
  QTest::mouseClick(page->chip(QStringLiteral("verified")), Qt::LeftButton);
  ASSERT_TRUE(testsupport::pumpUntil(
      [&]() { return fake.count(QStringLiteral("admin_verified_writers.php")) == before + 2; }));
  // The chip's request carries the typed text as well as the new filter, so changing the filter
  // does not lose the search.
  EXPECT_EQ(fake.requestsTo(QStringLiteral("admin_verified_writers.php")).last().body,
            QByteArray(R"({"token":"tok","q":"রফিক","filter":"verified"})"));
  // The 300 ms delay of the new reply keeps the load running here, otherwise the button would
  // already be enabled again.
  EXPECT_FALSE(page->refreshButton()->isEnabled());
  EXPECT_TRUE(page->chip(QStringLiteral("verified"))->isChecked());
  EXPECT_FALSE(page->chip(QStringLiteral("all"))->isChecked());
  ASSERT_TRUE(testsupport::waitForReplies());
  EXPECT_TRUE(page->refreshButton()->isEnabled());
}

TEST_F(StaffAudienceTest, VerificationLoadFailureOffersRetry) {
  // The first reply is a bare JSON string: it parses, but it is not an object, so it counts as a
  // malformed answer and not as an empty list.
  fake.on(QStringLiteral("admin_verified_writers.php"),
          QList<FakeResponse>{FakeResponse::json("\"x\""), jsonReply(writersReply(threeWriters()))});
  auto* page = open<WriterVerificationScreen>(700);
  ASSERT_TRUE(testsupport::pumpUntil([page]() { return !page->state()->loading; }));
  testsupport::settle();
  auto* retry = page->findChild<QPushButton*>(QStringLiteral("retryButton"));
  ASSERT_TRUE(retry);
  EXPECT_TRUE(labelsIn(page).contains(su("সার্ভার থেকে সঠিক উত্তর আসেনি।")));
  EXPECT_EQ(retry->text(), su("আবার চেষ্টা"));
  // The reload it starts redraws the body at once; the button goes only after its own click.
  QPointer<QPushButton> clicked(retry);
  QTest::mouseClick(retry, Qt::LeftButton);
  // A QPointer turns null when its object is deleted. The click handlers have run by the time
  // mouseClick returns, so a non-null pointer shows that the reload did not destroy the button
  // inside its own signal.
  EXPECT_TRUE(clicked);
  ASSERT_TRUE(testsupport::pumpUntil([page]() { return page->switchOf(21) != nullptr; }));
}

TEST_F(StaffAudienceTest, ClosingMidLoadAndMidToggleTouchesNothing) {
  // The first reply is late, so the page can be closed while waiting for it. The second is prompt
  // and serves the page opened again for the toggle part.
  fake.on(QStringLiteral("admin_verified_writers.php"),
          QList<FakeResponse>{jsonReply(writersReply(threeWriters()), 300),
                              jsonReply(writersReply(threeWriters()))});
  QPointer<WriterVerificationScreen> page = open<WriterVerificationScreen>(700);
  // Closing has to wait until the request has reached the service; closing earlier would not test
  // a load in flight.
  ASSERT_TRUE(testsupport::pumpUntil(
      [this]() { return fake.count(QStringLiteral("admin_verified_writers.php")) == 1; }));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  // Reaping carries out the pending deletions. After the replacement alone the page could still
  // exist, and the null check below would be testing too soon.
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  // The late reply arrives now, with its page gone. Code that still reached for the page after its
  // wait would touch a destroyed object at this point.
  ASSERT_TRUE(testsupport::waitForReplies());

  fake.on(QStringLiteral("toggle_verified.php"), jsonReply({{"success", true}, {"message", "ok"}}, 300));
  page = open<WriterVerificationScreen>(700);
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return page && !page->state()->loading; }));
  // The task is started and not run to its end, so the toggle stays in flight while the page is
  // closed.
  page->_toggle(Json{{"id", 21}}, false);
  ASSERT_TRUE(
      testsupport::pumpUntil([this]() { return fake.count(QStringLiteral("toggle_verified.php")) == 1; }));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  // The toggle succeeded with a message of its own, but its page is gone, so the message must not
  // appear over whatever page is now on top.
  EXPECT_EQ(snack(), QString());

  fake.on(QStringLiteral("get_story_readers.php"), jsonReply({{"success", true}}, 300));
  QPointer<StoryReadersScreen> search = open<StoryReadersScreen>(700);
  ASSERT_TRUE(
      testsupport::pumpUntil([this]() { return fake.count(QStringLiteral("get_story_readers.php")) == 1; }));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_FALSE(search);
  // The fake keeps its request log when another page opens in a restarted app, so the report's
  // request is number two. Search and report share one endpoint, and both late replies are awaited
  // at the end.
  QPointer<StoryReadersDetailScreen> report = open<StoryReadersDetailScreen>(700, 5, su("গল্প"));
  ASSERT_TRUE(
      testsupport::pumpUntil([this]() { return fake.count(QStringLiteral("get_story_readers.php")) == 2; }));
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  testsupport::settleAndReap();
  EXPECT_FALSE(report);
  ASSERT_TRUE(testsupport::waitForReplies());
}

// ---- who read it ------------------------------------------------------------------------------------

TEST(StoryReadersLabelsTest, TypeSourceAndTimeLabels) {
  using namespace story_readers;
  // The type is held as a QString and handed to the JSON as UTF-8 text, which is what the value
  // takes.
  const QString paid = su("পেইড");
  // The single-sale label needs three things at once: the paid type, the sale flag as 1 or "1",
  // and a whole price above 0. The text "5.5" is not a whole number and falls back to the
  // subscription label, as a missing price does. A free story stays free whatever its sale fields
  // say, and no type at all counts as free.
  const std::vector<std::pair<Json, QString>> types = {
      {{{"pricing_type", paid.toStdString()}, {"is_single_sale", 1}, {"book_price", 50}},
       su("একক বিক্রি ৳৫০")},
      {{{"pricing_type", paid.toStdString()}, {"is_single_sale", "1"}, {"book_price", "50"}},
       su("একক বিক্রি ৳৫০")},
      {{{"pricing_type", paid.toStdString()}, {"is_single_sale", 1}, {"book_price", 0}},
       su("পেইড (সাবস্ক্রিপশন)")},
      {{{"pricing_type", paid.toStdString()}, {"is_single_sale", 1}}, su("পেইড (সাবস্ক্রিপশন)")},
      {{{"pricing_type", paid.toStdString()}, {"is_single_sale", 1}, {"book_price", "5.5"}},
       su("পেইড (সাবস্ক্রিপশন)")},
      {{{"pricing_type", paid.toStdString()}, {"is_single_sale", 0}, {"book_price", 50}},
       su("পেইড (সাবস্ক্রিপশন)")},
      {{{"pricing_type", "ফ্রি"}, {"is_single_sale", 1}, {"book_price", 50}}, su("ফ্রি")},
      {Json::object(), su("ফ্রি")},
  };
  for (const auto& [story, want] : types) EXPECT_EQ(_typeLabel(story), want) << story.dump();

  // The list is split at commas, the parts are trimmed, and the two empty parts at the end vanish
  // instead of leaving stray plus signs.
  EXPECT_EQ(_sourcesLabel(Json("free, purchase,,")), su("ফ্রি গল্প + কেনা"));
  EXPECT_EQ(_sourcesLabel(Json("gift")), su("gift"));
  EXPECT_EQ(_sourcesLabel(Json(nullptr)), QString());
  // This one translates a single source. A combined text matches no known source and comes back
  // unchanged, so lists have to go through _sourcesLabel.
  EXPECT_EQ(_sourceLabel(QStringLiteral("free, purchase")), QStringLiteral("free, purchase"));
  EXPECT_EQ(_sourceLabel(QStringLiteral("grant")), su("অ্যাডমিনের ফ্রি"));

  EXPECT_EQ(_whenR(Json("2026-03-09 09:05:00")), su("৯ মার্চ ২০২৬, ০৯:০৫"));
  EXPECT_EQ(_whenR(Json("2026-12-31T23:59:59")), su("৩১ ডিসেম্বর ২০২৬, ২৩:৫৯"));
  // The last entry has the right form but names a day that does not exist; it has to give the dash
  // and not roll over into March.
  for (const Json& bad : {Json("kal"), Json(nullptr), Json(""), Json("2026-02-30 10:00:00")})
    EXPECT_EQ(_whenR(bad), su("—")) << bad.dump();
  // Written wall time, whatever the machine's zone: 02:30 falls in Berlin's spring-forward gap.
  testsupport::inZone("Europe/Berlin", [] {
    EXPECT_EQ(_whenR(Json("2026-03-29 02:30:00")), su("২৯ মার্চ ২০২৬, ০২:৩০"));
    // On this date the clocks go back in Berlin and 02:30 happens twice. The label prints the
    // written time without having to choose between the two.
    EXPECT_EQ(_whenR(Json("2026-10-25T02:30:00")), su("২৫ অক্টোবর ২০২৬, ০২:৩০"));
  });
}

TEST_F(StaffAudienceTest, ReadersSearchOnSubmitOnlyAndOpensTheReport) {
  const Json stories = Json::array({{{"id", 101},
                                     {"story_title", "নদীর ওপারে আলো"},
                                     {"author_name", "সুমন চৌধুরী"},
                                     {"pricing_type", "পেইড"},
                                     {"book_price", "60"},
                                     {"is_single_sale", 1},
                                     {"total_views", 2140}}});
  // Searches and reports reach the same handler and are told apart by their body: one with
  // story_id asks for a report. One particular search word is answered with an empty list.
  fake.fallback([stories](const FakeRequest& r) {
    const Json body = r.jsonBody();
    if (body.contains("story_id"))
      return jsonReply({{"success", true}, {"story", {{"title", "নদীর ওপারে আলো"}}}});
    return jsonReply(
        {{"success", true}, {"stories", asText(json::at(body, "q")) == su("নেই") ? Json::array() : stories}});
  });
  auto* page = open<StoryReadersScreen>(700);
  ASSERT_TRUE(testsupport::pumpUntil([page]() { return !page->state()->loading; }));
  testsupport::settle();
  EXPECT_EQ(fake.requests()[0].body, R"({"token":"tok","q":""})");
  auto* sub = page->body()->findChild<ElidedLine*>(QStringLiteral("subtitle"));
  ASSERT_TRUE(sub);
  // The line takes its price from the text "60" and shows the view count in Bengali digits without
  // a grouping comma.
  EXPECT_EQ(sub->text(), su("#১০১ · সুমন চৌধুরী · একক বিক্রি ৳৬০ · মোট ভিউ ২১৪০"));
  // Typing alone searches nothing; Return does, with the text trimmed.
  testsupport::typeText(page->searchEdit(), su(" নেই "));
  // Two seconds is five times the pause after which the verification page searches, so a search
  // started by typing would have shown up in the count.
  Clock::advance(2000);
  testsupport::settle();
  EXPECT_EQ(fake.requests().size(), 1);
  QTest::keyClick(page->searchEdit(), Qt::Key_Return);
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.requests().size() == 2; }));
  ASSERT_TRUE(testsupport::waitForReplies());
  EXPECT_EQ(fake.requests()[1].body, QByteArray(R"({"token":"tok","q":"নেই"})"));
  EXPECT_TRUE(labelsIn(page).contains(su("কোনো গল্প পাওয়া যায়নি")));
  // The arrow searches too; a tile opens the report of its story.
  page->searchEdit()->clear();
  // The field was emptied first, so this search asks for everything again and brings back the tile
  // that the empty result had removed.
  QTest::mouseClick(page->goButton(), Qt::LeftButton);
  ASSERT_TRUE(testsupport::pumpUntil(
      [page]() { return page->body()->findChild<QWidget*>(QStringLiteral("story_101")); }));
  // The tile is looked up after the search, because tiles shown before it belong to an earlier
  // result.
  QWidget* tile = page->body()->findChild<QWidget*>(QStringLiteral("story_101"));
  QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
  ASSERT_TRUE(testsupport::pumpUntil(
      [this]() { return qobject_cast<StoryReadersDetailScreen*>(app->navigator()->top()) != nullptr; }));
  auto* report = qobject_cast<StoryReadersDetailScreen*>(app->navigator()->top());
  EXPECT_EQ(report->title(), su("নদীর ওপারে আলো"));
  // The four requests are the opening load, the Return, the arrow and the report.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.requests().size() == 4; }));
  EXPECT_EQ(fake.requests()[3].body, R"({"token":"tok","story_id":101})");
}

TEST_F(StaffAudienceTest, ADoubleClickOnAStoryTileOpensOneReport) {
  const Json stories = Json::array({{{"id", 101}, {"story_title", "নদীর ওপারে আলো"}, {"total_views", 2140}}});
  fake.fallback([stories](const FakeRequest& r) {
    if (r.jsonBody().contains("story_id")) return jsonReply({{"success", true}});
    return jsonReply({{"success", true}, {"stories", stories}});
  });
  auto* page = open<StoryReadersScreen>(700);
  ASSERT_TRUE(testsupport::pumpUntil(
      [page]() { return page->body()->findChild<QWidget*>(QStringLiteral("story_101")) != nullptr; }));
  testsupport::settle();
  const int depth = app->navigator()->depth();
  testsupport::doubleClick(page->body()->findChild<QWidget*>(QStringLiteral("story_101")));
  testsupport::settle();
  // The second press of a double click must not push another report: one page more than before,
  // with that page on top.
  EXPECT_EQ(app->navigator()->depth(), depth + 1);
  EXPECT_TRUE(qobject_cast<StoryReadersDetailScreen*>(app->navigator()->top()));
  // Pending replies are awaited before counting, so that a second report request still on its way
  // would not be missed.
  EXPECT_TRUE(testsupport::waitForReplies());
  int reports = 0;
  for (const FakeRequest& r : fake.requests()) reports += r.jsonBody().contains("story_id");
  EXPECT_EQ(reports, 1);
}

TEST_F(StaffAudienceTest, ReadersSearchFailureOffersRetry) {
  // The second reply succeeds but holds no list of stories. That counts as an empty result and
  // shows the "nothing found" text, not the failure.
  fake.on(
      QStringLiteral("get_story_readers.php"),
      QList<FakeResponse>{jsonReply({{"success", false}, {"message", "x"}}), jsonReply({{"success", true}})});
  auto* page = open<StoryReadersScreen>(700);
  ASSERT_TRUE(testsupport::pumpUntil([page]() { return !page->state()->loading; }));
  testsupport::settle();
  EXPECT_TRUE(labelsIn(page).contains(su("লোড করা যায়নি")));
  auto* retry = page->findChild<QPushButton*>(QStringLiteral("retryButton"));
  ASSERT_TRUE(retry);
  EXPECT_EQ(retry->text(), su("আবার চেষ্টা করুন"));
  QPointer<QPushButton> clicked(retry);
  QTest::mouseClick(retry, Qt::LeftButton);
  // As on the verification page, the retry button has to outlive its own click although the click
  // replaces the body it sits in.
  EXPECT_TRUE(clicked);
  ASSERT_TRUE(testsupport::pumpUntil([page]() { return !page->state()->loading && !page->state()->failed; }));
  testsupport::settle();
  EXPECT_TRUE(labelsIn(page).contains(su("কোনো গল্প পাওয়া যায়নি")));
}

// A reply that touches many branches at once: three engagers whose access is false, true and the
// number 1; buyers in three states, one of them without a name; a count given as text; and three
// empty lists, for openers, viewers and episodes.
Json fullReport() {
  return {{"success", true},
          {"story", {{"title", "বৃষ্টিভেজা চিঠি"}, {"author", "মেহেরুন নেসা"}, {"pricing_type", "ফ্রি"}}},
          {"summary", {{"total_views", 120}, {"logged_views", "40"}, {"unattributed_views", 80}}},
          {"engagers", Json::array({{{"name", "নুসরাত"},
                                     {"has_access", false},
                                     {"comments", 2},
                                     {"comment_at", "2026-03-09 09:05:00"}},
                                    {{"name", "আরিফ"},
                                     {"has_access", true},
                                     {"rating", 5},
                                     {"rated_at", "2026-03-10 10:00:00"},
                                     {"access_source", "free"},
                                     {"opened_episode", true},
                                     {"counted_read", true}},
                                    {{"name", "ভুল"}, {"has_access", 1}}})},
          {"openers", Json::array()},
          {"viewers", Json::array()},
          {"buyers", Json::array({{{"name", "ক"}, {"status", "revoked"}, {"price_paid", 60}},
                                  {{"name", "খ"}, {"status", "verified"}},
                                  {{"name", ""}, {"status", "pending"}}})},
          {"episodes", Json::array()}};
}

TEST_F(StaffAudienceTest, ReportShowsItsSectionsFlagsAndEmptyLines) {
  fake.on(QStringLiteral("get_story_readers.php"), jsonReply(fullReport()));
  auto* page = open<StoryReadersDetailScreen>(700, 7, su("বৃষ্টিভেজা চিঠি"));
  ASSERT_TRUE(testsupport::pumpUntil([page]() { return !page->state()->loading; }));
  testsupport::settle();
  const QStringList labels = labelsIn(page->body());
  // "has_access" 1 is not exactly true: two without access, one with.
  EXPECT_TRUE(labels.contains(su("🚩 অ্যাক্সেস ছাড়া মন্তব্য/রেটিং (২ জন)")));
  EXPECT_TRUE(labels.contains(su("মন্তব্য/রেটিং দিয়েছেন — অ্যাক্সেস আছে (১ জন)")));
  EXPECT_TRUE(labels.contains(su("পর্ব খুলেছেন (০ জন)")));
  EXPECT_TRUE(labels.contains(su("কেউ পর্ব খোলেননি")));
  EXPECT_TRUE(labels.contains(su("কারও পড়া গোনা হয়নি")));
  EXPECT_TRUE(labels.contains(su("ক্রেতা (৩ জন)")));
  EXPECT_TRUE(labels.contains(su("পর্ব-ভিত্তিক ভিউ")));
  EXPECT_TRUE(labels.contains(su("মন্তব্য ২টি (৯ মার্চ ২০২৬, ০৯:০৫)")));
  EXPECT_TRUE(labels.contains(su("রেটিং ৫★ (১০ মার্চ ২০২৬, ১০:০০)")));
  EXPECT_TRUE(labels.contains(su("(নাম নেই)")));
  // The revoked buyer has a price of 60 but no date, so the dash stands where the time would be.
  EXPECT_TRUE(labels.contains(su("৳৬০ · —")));
  for (const char* chip : {"বাতিল", "যাচাই হয়েছে", "যাচাই বাকি", "এখন অ্যাক্সেস নেই", "ফ্রি গল্প", "পর্ব খুলেছেন",
                           "৫০%+ পড়া গোনা হয়েছে", "কোনো পর্ব খোলেননি", "পড়া গোনা হয়নি"})
    EXPECT_TRUE(labels.contains(su(chip))) << chip;
  // The two cards are the engager with false and the one with 1, since access has to be exactly
  // true to escape the flag.
  EXPECT_EQ(page->body()->findChildren<QWidget*>(QStringLiteral("flaggedCard")).size(), 2);
  EXPECT_EQ(page->body()->findChildren<QWidget*>(QStringLiteral("episodeRow")).size(), 0);
  // Unattributed views: orange with the note.
  auto* third = page->body()->findChild<QLabel*>(QStringLiteral("unattributed"));
  ASSERT_TRUE(third);
  EXPECT_EQ(third->text(), su("  • নাম ধরা যায়নি: ৮০"));
  EXPECT_TRUE(page->body()->findChild<QLabel*>(QStringLiteral("unattributedNote")));

  // No engagers, no unattributed views: neither section, a muted line, no note; episodes listed.
  Json quiet = fullReport();
  // The changed reply is a copy of the full one, so a difference on the page comes from these
  // three fields alone.
  quiet["engagers"] = Json::array();
  quiet["summary"]["unattributed_views"] = 0;
  quiet["episodes"] = Json::array({{{"view_count", 12}, {"logged_views", 5}}});
  fake.on(QStringLiteral("get_story_readers.php"), jsonReply(quiet));
  // The same open page is loaded again through its state, which shows that sections from the first
  // reply disappear instead of lingering.
  ASSERT_TRUE(testsupport::run(page->state()->_load()));
  testsupport::settle();
  const QStringList after = labelsIn(page->body());
  for (const QString& l : after) EXPECT_FALSE(l.contains(su("মন্তব্য/রেটিং"))) << l.toStdString();
  EXPECT_FALSE(page->body()->findChild<QLabel*>(QStringLiteral("unattributedNote")));
  EXPECT_TRUE(after.contains(su("ভিউ ১২ · নাম-ধরা ৫")));
  const auto rows = page->body()->findChildren<QWidget*>(QStringLiteral("episodeRow"));
  ASSERT_EQ(rows.size(), 1);
  // The episode has neither a title nor a number, so the plain word for an episode stands alone.
  EXPECT_EQ(rows[0]->findChild<ElidedLine*>()->text(), su("পর্ব"));
}

TEST_F(StaffAudienceTest, ReportFailureShowsTheMessageWithRetry) {
  // Two failures in a row: the first brings its own message, which is shown as it is; the second
  // has none and gets the page's own wording.
  fake.on(QStringLiteral("get_story_readers.php"),
          QList<FakeResponse>{jsonReply({{"success", false}, {"message", "গল্পটি পাওয়া যায়নি।"}}),
                              jsonReply({{"success", false}})});
  auto* page = open<StoryReadersDetailScreen>(700, 7, su("গল্প"));
  ASSERT_TRUE(testsupport::pumpUntil([page]() { return !page->state()->loading; }));
  testsupport::settle();
  EXPECT_TRUE(labelsIn(page).contains(su("গল্পটি পাওয়া যায়নি।")));
  QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("retryButton")), Qt::LeftButton);
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return fake.requests().size() == 2; }));
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_TRUE(labelsIn(page).contains(su("লোড করা যায়নি")));
}

// ---- admin menu -------------------------------------------------------------------------------------

TEST_F(StaffAudienceTest, AdminMenuEntriesByRole) {
  // The list is built from the current session user at each call, so changing sessionUser between
  // calls is enough to see another role's menu.
  const auto titles = []() {
    QStringList t;
    for (const auto& e : AdminDashboardScreen::entries()) t << e.title;
    return t;
  };
  sessionUser = SessionUser(Json{{"role", "admin"}});
  const QStringList all = titles();
  ASSERT_EQ(all.size(), 14);
  EXPECT_EQ(all[8], su("কে পড়েছে? (গল্পভিত্তিক)"));
  EXPECT_EQ(all[10], su("লেখক ভেরিফিকেশন (নীল টিক)"));
  QStringList others = all;
  // Removal runs from the highest index down, so the remaining indices still point at the intended
  // entries. Taking out 12, 10 and 0 leaves 11 of the 14.
  others.removeAt(12);
  others.removeAt(10);
  others.removeAt(0);
  // The role is compared exactly: "Admin" with a capital is not the admin. A user without a role
  // and no user at all get the same shortened menu as a sub-admin.
  for (const std::optional<Json>& user :
       {std::optional<Json>(Json{{"role", "sub_admin"}}), std::optional<Json>(Json{{"role", "Admin"}}),
        std::optional<Json>(Json{{"id", 3}}), std::optional<Json>()}) {
    if (user)
      sessionUser = SessionUser(*user);
    else
      sessionUser.reset();
    EXPECT_EQ(titles(), others);
  }
}

TEST_F(StaffAudienceTest, AdminMenuLaysOutAListOrTwoTilesARow) {
  // The numbers fit half the width after 48 for insets and gap, up to 520: (760 − 48) / 2 = 356
  // and (800 − 48) / 2 = 376, while 1200 would give 576 and is held at 520.
  EXPECT_EQ(AdminDashboardScreen::tileWidth(760), 356);
  EXPECT_EQ(AdminDashboardScreen::tileWidth(1200), 520);
  EXPECT_EQ(AdminDashboardScreen::tileWidth(800), 376);
  auto* page = open<AdminDashboardScreen>(700);
  auto tiles = page->tiles();
  ASSERT_EQ(tiles.size(), 14);
  for (int i = 1; i < tiles.size(); ++i) {
    EXPECT_EQ(tiles[i]->x(), tiles[0]->x());
    // QRect::bottom() is the last row inside the rectangle, so one is added to reach the edge from
    // which the gap is measured.
    EXPECT_EQ(tiles[i]->y(), tiles[i - 1]->geometry().bottom() + 1 + AdminDashboardScreen::kGap);
  }
  EXPECT_EQ(tiles.last()->parentWidget()->height(),
            tiles.last()->geometry().bottom() + 1 + AdminDashboardScreen::kInset);
  app->resize(1300, 820);
  testsupport::settle();
  tiles = page->tiles();
  ASSERT_EQ(tiles.size(), 14);
  EXPECT_EQ(tiles[0]->width(), 520);
  // At this width the tiles sit at their maximum of 520, so the second starts one tile and one gap
  // to the right of the first, and the third opens a new row.
  EXPECT_EQ(tiles[1]->x(), tiles[0]->x() + 520 + AdminDashboardScreen::kGap);
  EXPECT_EQ(tiles[0]->y(), tiles[1]->y());
  EXPECT_GT(tiles[2]->y(), tiles[0]->y());
  // A tile opens its page; coming back shows the same menu.
  QTest::mouseClick(tiles[8], Qt::LeftButton, {}, QPoint(20, 20));
  ASSERT_TRUE(testsupport::pumpUntil(
      [this]() { return qobject_cast<StoryReadersScreen*>(app->navigator()->top()) != nullptr; }));
  app->navigator()->pop();
  testsupport::settle();
  EXPECT_EQ(app->navigator()->top(), page);
  EXPECT_EQ(page->tiles().size(), 14);
}

TEST_F(StaffAudienceTest, AdminMenuTurnsFromAListToTwoCentredTilesAt760) {
  // The width is the page body's; a short window shows the scroll bar, which only narrows the room.
  const struct {
    // The tile width follows the body's width and not the room left beside the scroll bar: at 767
    // it is (767 − 48) / 2 = 359.5, cut to 359, even in the short window.
    int width;  // of the menu's body
    int height;
    bool pairs;
    int tile;
  } cases[] = {{759, 820, false, 0}, {760, 820, true, 356}, {1200, 820, true, 520},
               {759, 420, false, 0}, {760, 420, true, 356}, {767, 420, true, 359}};
  auto* page = open<AdminDashboardScreen>(800);
  auto* scroll = page->findChild<QScrollArea*>();
  ASSERT_TRUE(scroll);
  // Weak pointers serve two checks: that resizing keeps the very same tiles, and at the end that a
  // change of role has destroyed them.
  QList<QPointer<QWidget>> first;
  for (QWidget* t : page->tiles()) first << t;
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.width).arg(c.height).toStdString());
    // The body is narrower than the window, so the window is corrected by the difference still
    // missing. A resize can itself change how much the surroundings take, hence up to four tries
    // before the assertion.
    for (int i = 0; i < 4 && (scroll->width() != c.width || app->height() != c.height); ++i) {
      app->resize(app->width() + c.width - scroll->width(), c.height);
      testsupport::settle();
    }
    ASSERT_EQ(scroll->width(), c.width);
    // This is the width actually left for tiles; with the scroll bar showing it is smaller than
    // the body's width.
    const int room = scroll->viewport()->width();
    if (c.height < 820) {
      EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
    }
    const QList<QWidget*> tiles = page->tiles();
    ASSERT_EQ(tiles.size(), 14);
    // Resizing re-places the same tiles.
    for (int i = 0; i < tiles.size(); ++i) EXPECT_EQ(tiles[i], first[i].data()) << i;
    // In the list a tile fills the room between the insets, so the scroll bar narrows it. In pairs
    // the width is fixed by the table, and the scroll bar shifts only the centring.
    const int tile = c.pairs ? c.tile : room - 2 * AdminDashboardScreen::kInset;
    for (QWidget* t : tiles) EXPECT_EQ(t->width(), tile);
    if (!c.pairs) {
      for (int i = 1; i < tiles.size(); ++i) {
        EXPECT_EQ(tiles[i]->x(), AdminDashboardScreen::kInset);
        EXPECT_EQ(tiles[i]->y(), tiles[i - 1]->geometry().bottom() + 1 + AdminDashboardScreen::kGap);
      }
    } else {
      // Two a row, the pair's block centred in the room, inside it.
      const int block = 2 * c.tile + AdminDashboardScreen::kGap;
      // Steps through the tiles by rows. Reading i + 1 is in range because the count was asserted
      // to be 14, which is even.
      for (int i = 0; i < tiles.size(); i += 2) {
        EXPECT_EQ(tiles[i]->x(), (room - block) / 2) << i;
        EXPECT_EQ(tiles[i + 1]->x(), tiles[i]->x() + c.tile + AdminDashboardScreen::kGap) << i;
        EXPECT_LE(tiles[i + 1]->geometry().right(), room - 1) << i;
        EXPECT_EQ(tiles[i + 1]->y(), tiles[i]->y()) << i;
        if (i > 0) {
          EXPECT_EQ(tiles[i]->y(), tiles[i - 2]->geometry().bottom() + 1 + AdminDashboardScreen::kGap);
        }
      }
    }
    // No gap after the last entry: the inset alone below it.
    EXPECT_EQ(tiles.last()->parentWidget()->height(),
              tiles.last()->geometry().bottom() + 1 + AdminDashboardScreen::kInset);
  }
  // A change of role is seen at the next layout: the entries are built anew.
  sessionUser = SessionUser(Json{{"role", "sub_admin"}});
  // Setting the role does not touch the page by itself; the small resize triggers the layout that
  // notices it. Reaping then deletes the old tiles, so that the null checks below hold.
  app->resize(app->width() + 10, 820);
  testsupport::settleAndReap();
  EXPECT_EQ(page->tiles().size(), 11);
  for (const QPointer<QWidget>& t : first) EXPECT_FALSE(t);
}

TEST_F(StaffAudienceTest, EachAdminMenuEntryPushesItsPage) {
  // The names stand in the order of the menu entries, because tile i is matched with name i.
  // Adding or moving an entry means changing this table too.
  const char* pages[] = {"UserManagementScreen",     "StoryReviewScreen",
                         "RevisionTimerScreen",      "MarketingImagesScreen",
                         "EditorTasksScreen",        "PricingScreen",
                         "AdminPurchasesScreen",     "AdminSalesReportScreen",
                         "StoryReadersScreen",       "AdminWriterContestScreen",
                         "WriterVerificationScreen", "AdminReferralScreen",
                         "EmailExportScreen",        "CrmScreen"};
  auto* page = open<AdminDashboardScreen>(1000);
  ASSERT_EQ(page->tiles().size(), 14);
  for (int i = 0; i < 14; ++i) {
    SCOPED_TRACE(pages[i]);
    // The tile is fetched again on each round, so the click does not depend on pointers taken
    // before another page was opened.
    QWidget* tile = page->tiles()[i];
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_TRUE(testsupport::pumpUntil([&]() { return app->navigator()->top() != page; }));
    QWidget* top = app->navigator()->top();
    // The class name comes from the meta object, so a page that lacks its own Q_OBJECT would
    // report the name of its base class and fail here.
    EXPECT_STREQ(top->metaObject()->className(), pages[i]);
    // The timer opens on its first segment, the sales report on its first section.
    if (auto* timer = qobject_cast<RevisionTimerScreen*>(top)) {
      EXPECT_EQ(timer->segment(), 0);
    }
    if (auto* sales = qobject_cast<AdminSalesReportScreen*>(top)) {
      EXPECT_EQ(sales->section(), 0);
    }
    app->navigator()->pop();
    ASSERT_TRUE(testsupport::pumpUntil([&]() { return app->navigator()->top() == page; }));
    // The popped page is destroyed before the next round, so pages do not pile up behind the menu.
    testsupport::settleAndReap();
  }
}

TEST_F(StaffAudienceTest, RendersLookRight) {
  fake.on(QStringLiteral("admin_verified_writers.php"), jsonReply(writersReply(threeWriters())));
  fake.on(QStringLiteral("get_story_readers.php"), jsonReply(fullReport()));
  for (const bool dark : {true, false}) {
    // The theme is set before the page is opened, so the page is built in it instead of being
    // switched while on screen.
    ThemeNotifier::isDarkMode.set(dark);
    for (const int width : {420, 1000}) {
      SCOPED_TRACE(QStringLiteral("%1 %2").arg(dark).arg(width).toStdString());
      auto* page = open<WriterVerificationScreen>(width);
      ASSERT_TRUE(testsupport::pumpUntil([page]() { return !page->state()->loading; }));
      testsupport::settle();
      // The "on" switch is blue inside its track.
      VerifySwitch* sw = page->switchOf(21);
      const QImage img = testsupport::rendered(sw);
      // The tolerance of 12 allows for small differences in how the colour is drawn; the point has
      // to lie on the track and not on the knob.
      EXPECT_TRUE(testsupport::near(img.pixel(10, 13), argb(VerifySwitch::kBlue), 12));
      // The page is no wider than its column.
      EXPECT_LE(page->findChild<QLineEdit*>()->window()->width(), width);
      testsupport::renderToPng(
          app.get(), QStringLiteral("writer_verification_%1_%2").arg(dark ? "dark" : "light").arg(width));
      auto* report = open<StoryReadersDetailScreen>(width, 7, su("বৃষ্টিভেজা চিঠি"));
      ASSERT_TRUE(testsupport::pumpUntil([report]() { return !report->state()->loading; }));
      testsupport::settle();
      auto* flagged = report->body()->findChild<plain_page::OutlinedBox*>(QStringLiteral("flaggedCard"));
      ASSERT_TRUE(flagged);
      // The same colour is expected in both themes: the flag's red does not come from the palette.
      EXPECT_EQ(flagged->outline(), withAlphaPct(QColor::fromRgba(0xFFE53935), 70));
      testsupport::renderToPng(app.get(),
                               QStringLiteral("story_readers_%1_%2").arg(dark ? "dark" : "light").arg(width));
    }
  }
  // The loop ends in the light theme, and the pixel colours checked next are the dark ones.
  ThemeNotifier::isDarkMode.set(true);
  sessionUser = SessionUser(Json{{"role", "admin"}});
  for (const int width : {700, 1200}) {
    auto* menu = open<AdminDashboardScreen>(width);
    const QImage img = menu->grab().toImage();
    // The page's own near-black and a tile's fill.
    EXPECT_TRUE(testsupport::near(img.pixel(5, img.height() - 5), argb(0xFF0A0A0D), 6));
    const QRect t = menu->tiles()[0]->geometry();
    // A tile's geometry is relative to its parent, so the point is mapped into the menu before the
    // picture is read there. Four pixels below the top edge, in the middle, the fill is not
    // covered by the tile's content.
    const QPoint inTile = menu->tiles()[0]->mapTo(menu, QPoint(t.width() / 2, 4));
    EXPECT_TRUE(testsupport::near(img.pixel(inTile), argb(0xFF16161C), 6));
    testsupport::renderToPng(app.get(), QStringLiteral("admin_menu_%1").arg(width));
  }
}

// ---- against the sample service ---------------------------------------------------------------------

TEST(StaffAudienceSampleTest, AdminGivesTheTickAndItShowsOnTheWritersStories) {
  // From here the real request code talks to the sample service over loopback, so the steps share
  // its data and their order matters: the tick given below is what the later searches find.
  testsupport::SampleOnLoopback sample;
  ASSERT_TRUE(sample.listening);
  ASSERT_TRUE(sample.signIn(QStringLiteral("sub_admin@vellumo.test"), QStringLiteral("subadmin123")));
  // A sub-admin sees the list but may not change a tick.
  const auto list = testsupport::run(VerifyApi::writers(QStringLiteral("unverified"), QString()));
  ASSERT_TRUE(list && list->success());
  ASSERT_FALSE(asList((*list)["writers"]).empty());
  const Json first = asList((*list)["writers"])[0];
  const qint64 id = asInt(json::at(first, "id"));
  const auto refused = testsupport::run(VerifyApi::setVerified(id, true));
  // A refusal is still an answer: the reply must be present and only its success flag is false. An
  // absent reply would mean that the call itself had failed.
  ASSERT_TRUE(refused);
  EXPECT_FALSE(refused->success());

  // Signing in again replaces the sub-admin's session, so the same call with the same id now goes
  // through as the admin.
  ASSERT_TRUE(sample.signIn(QStringLiteral("admin@vellumo.test"), QStringLiteral("admin123")));
  const auto done = testsupport::run(VerifyApi::setVerified(id, true));
  ASSERT_TRUE(done && done->success());
  const auto verified =
      testsupport::run(VerifyApi::writers(QStringLiteral("verified"), asText(json::at(first, "name"))));
  ASSERT_TRUE(verified && verified->success());
  // Filter and name together must leave exactly one writer: the one just ticked, who was picked
  // from the unverified list.
  ASSERT_EQ(asList((*verified)["writers"]).size(), 1u);
  // Every story of the writer now carries the tick; the report finds one of them.
  const auto search = testsupport::run(StoryReadersApi::searchStories(asText(json::at(first, "name"))));
  ASSERT_TRUE(search && search->success());
  ASSERT_FALSE(asList((*search)["stories"]).empty());
  const qint64 storyId = asInt(json::at(asList((*search)["stories"])[0], "id"));
  const auto report = testsupport::run(StoryReadersApi::storyReport(storyId));
  ASSERT_TRUE(report && report->success());
  EXPECT_FALSE(asList((*report)["openers"]).empty());
  // This asks the service directly instead of through the client, so it shows what the service
  // itself now says about the story.
  const Json story = sample.service
                         .handle(QStringLiteral("get_story_details.php"),
                                 QByteArray::fromStdString(Json{{"story_id", storyId}}.dump()))
                         .body;
  // The flag is tested for being truthy because services may send it as a number, text or a
  // boolean; the form does not matter here.
  EXPECT_TRUE(isTruthy(json::at(json::at(story, "story"), "is_verified"))) << story.dump();
}

}  // namespace
