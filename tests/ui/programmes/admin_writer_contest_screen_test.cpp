// The contest administration driven like a staff member against the fake service: the records'
// reading rules, the two loads one after the other and the error they show, the programme switch,
// the rules box, contest cards, deleting, the contest form (defaults, pickers, sending, refusals) and
// the reloads after the form and the standings; closing mid-load; renders.
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "core/ui/paint.h"
#include "fake_service/fake_service.h"
#include "screens/programmes/admin_contest_detail_screen.h"
#include "screens/programmes/admin_writer_contest_screen.h"
#include "screens/programmes/contest_form.h"
#include "screens/programmes/contest_records.h"
#include "screens/programmes/programme_parts.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/people/verified_badge.h"
#include "support/app_page_test.h"

namespace {

using testsupport::u8;

// Turns a Json value into a reply of the fake service; the optional delay keeps it under way long
// enough to close a page before it arrives.
FakeResponse adminJson(const Json& j, int delayMs = 0) {
  FakeResponse r = FakeResponse::json(QByteArray::fromStdString(j.dump()));
  r.delayMs = delayMs;
  return r;
}

// A body that does not parse is read as a null Json rather than throwing, so the fallbacks can ask
// for the action of whatever request comes in.
QString adminAction(const FakeRequest& r) {
  return asText(json::at(json::parse(r.body).value_or(Json()), "action"));
}

// The first contest has a text id, stories given both as plain strings and as an object with
// story_title, and a second entry whose stories are no list. The second contest has an unlisted
// state, an unreadable end and neither participants nor entries, so the page has to cope with
// both.
Json twoContests() {
  return Json::array(
      {{{"id", "12"},
        {"title", "শীতের প্রতিযোগিতা"},
        {"state", "running"},
        {"start_at", "2026-12-12 10:00"},
        {"end_at", "2027-01-11 23:59"},
        {"participants", 2},
        {"entries", Json::array({{{"name", "অনন্যা দাস"},
                                  {"is_verified", "1"},
                                  {"email", "ananya@x.test"},
                                  {"stories", Json::array({"এক", {{"story_title", "দুই"}}, "তিন"})}},
                                 {{"name", "রফিক"}, {"stories", "x"}}})}},
       {{"id", 3},
        {"title", "পুরনো"},
        {"state", "paused"},
        {"start_at", "2026-09-01 10:00"},
        {"end_at", "x"}}});
}

class AdminContestTest : public testsupport::AppPageTest {
 protected:
  void SetUp() override {
    AppPageTest::SetUp();
    sessionUser = SessionUser(Json{{"id", 9}, {"role", "admin"}});
  }
  // Overlays are closed and the page replaced first, then the remaining replies are awaited, and
  // only then does the base tear down. In this order no reply is still under way when the base
  // starts.
  void TearDown() override {
    if (app) {
      app->overlays()->closeAll();
      app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    }
    testsupport::settleAndReap();
    testsupport::waitForReplies();
    AppPageTest::TearDown();
  }
  // Serves settings and list (and answers writes with `write`).
  void serve(Json settings, Json list, Json write = {{"success", true}, {"message", "হয়েছে"}}) {
    // Captures the three values by copy, because the lambda answers requests long after serve()
    // has returned. Calling serve() again replaces the answers for later requests, which is how
    // tests change the service under an open page.
    fake.fallback([=](const FakeRequest& r) {
      const QString a = adminAction(r);
      if (a == QLatin1String("settings")) return adminJson(settings);
      if (a == QLatin1String("list")) return adminJson(list);
      // Whatever is neither settings nor list lands here: set_settings, save, delete, and also
      // detail when the standings are opened.
      return adminJson(write);
    });
  }
  // Starts an app of the given width, lays an empty page down and pushes the screen over it, so
  // the screen can be popped like one opened from elsewhere. It returns after the first load, with
  // one settings and one list request counted.
  AdminWriterContestScreen* open(int width = 800) {
    startApp(width, 900);
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    page = new AdminWriterContestScreen;
    app->navigator()->push(page, Navigator::Transition::None);
    settled();
    return page;
  }
  // The page anew over a fresh stack.
  void reopen() {
    // On the first call of a test there is no app yet and nothing to clear. Later the old screen
    // and its replies are finished off first, so nothing of theirs mixes with the new app.
    if (app) {
      app->overlays()->closeAll();
      app->navigator()->replaceAll(new Page, Navigator::Transition::None);
      testsupport::settleAndReap();
      testsupport::waitForReplies();
    }
    open();
  }
  // A page that is gone counts as settled. loading() is also false before a reload has begun, so a
  // test expecting one waits for its request first and calls this afterwards.
  void settled() {
    EXPECT_TRUE(testsupport::pumpUntil([this]() { return !page || !page->loading(); }));
    testsupport::waitForReplies();
    testsupport::settleAndReap();
  }
  // Counts the requests with one action since the fake's record began. The count runs across
  // reopen(), so tests with several rounds compare against a number taken beforehand.
  int sent(const char* action) const {
    int n = 0;
    for (const FakeRequest& r : fake.requestsTo(QStringLiteral("admin_writer_contest.php")))
      n += adminAction(r) == QLatin1String(action);
    return n;
  }
  // Empty when no message is showing, so comparing with an empty string asserts that nothing was
  // said.
  QString snack() const {
    return app->messenger()->isShowing() ? app->messenger()->currentText() : QString();
  }
  QWidget* overlay() const { return app->overlays()->topContent(); }
  template <typename T = QWidget>
  T* find(const QString& name) const {
    // Searches the page's current body. A load can replace that body, so widgets are fetched again
    // after one instead of being kept.
    return page->body() ? page->body()->findChild<T*>(name) : nullptr;
  }
  // Accepts null and then gives an empty list, so a missing widget shows up as a failed contains()
  // and not as a crash.
  static QStringList labelsIn(QWidget* w) {
    QStringList out;
    if (w)
      for (QLabel* l : w->findChildren<QLabel*>())
        if (!l->text().isEmpty()) out << l->text();
    return out;
  }
  void answerDialog(bool yes) {
    // Dialogs may open a little after the call that asks for them, hence the wait. A failed
    // assertion leaves this helper and not the test that called it.
    ASSERT_TRUE(testsupport::pumpUntil([this]() { return overlay() != nullptr; }));
    auto* b = overlay()->findChild<QPushButton*>(yes ? QStringLiteral("confirmButton")
                                                     : QStringLiteral("cancelButton"));
    ASSERT_TRUE(b);
    QTest::mouseClick(b, Qt::LeftButton);
  }

  // Answers the open date picker with a day and then the time picker with a time (none: cancelled);
  // gives the time the time picker offered.
  QTime pickThrough(ContestForm* form, bool end, QDate day, std::optional<QTime> time) {
    // Drives the two pickers as a chain: the date picker opens over the form, its result brings up
    // the time picker, and that one's result leads back to the form. Each wait makes sure the next
    // close() hits the intended overlay.
    form->_pick(end);
    EXPECT_TRUE(testsupport::pumpUntil([this, form]() { return overlay() && overlay() != form; }));
    // Closing the overlay with a QDate as its result stands in for choosing a day by hand.
    EXPECT_TRUE(OverlayHost::close(overlay(), QVariant::fromValue(day)));
    QTimeEdit* offered = nullptr;
    EXPECT_TRUE(testsupport::pumpUntil([&]() {
      // Between the pickers the form itself, or nothing, can be on top, so the search goes on
      // until an overlay with the time field appears.
      offered = overlay() ? overlay()->findChild<QTimeEdit*>(QStringLiteral("timePicker")) : nullptr;
      return offered != nullptr;
    }));
    const QTime shown = offered ? offered->time() : QTime();
    // An invalid QVariant is the result of a cancelled picker; a QTime is the result of a chosen
    // one.
    EXPECT_TRUE(OverlayHost::close(overlay(), time ? QVariant::fromValue(*time) : QVariant()));
    EXPECT_TRUE(testsupport::pumpUntil([this, form]() { return overlay() == form; }));
    testsupport::settle();
    return shown;
  }
  // The new-contest form, filled and saved.
  void saveANewContest() {
    // Opens the form from the page's own button, so the page's handling after the save, including
    // the reload, is part of what is tested.
    QTest::mouseClick(page->newButton(), Qt::LeftButton);
    ASSERT_TRUE(
        testsupport::pumpUntil([this]() { return qobject_cast<ContestForm*>(overlay()) != nullptr; }));
    auto* form = qobject_cast<ContestForm*>(overlay());
    form->field(QStringLiteral("title"))->setText(u8("বসন্ত"));
    pickThrough(form, false, QDate(2027, 3, 1), QTime(0, 0));
    pickThrough(form, true, QDate(2027, 3, 31), QTime(23, 59));
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    // The sheet closes on a successful save. With a reply that refuses, the form stays open and
    // this wait fails.
    ASSERT_TRUE(testsupport::pumpUntil([this]() { return overlay() == nullptr; }));
  }

  testsupport::Isolation iso;
  // Turns null once the screen is destroyed; settled() and the mid-load test depend on that.
  QPointer<AdminWriterContestScreen> page;
};

// The blanks around the rules are deliberate: the load test checks that the box shows them
// untouched.
const Json kSettingsOn = {{"success", true}, {"enabled", true}, {"rules_text", "  ১. নিয়ম  "}};
Json listOf(Json contests) { return {{"success", true}, {"contests", std::move(contests)}}; }

// ---- records
// -------------------------------------------------------------------------------------------------

TEST(ContestRecords, ReadTheirKeysByTheSharedRules) {
  // Exercises the record classes on their own, without a page, feeding them text for numbers,
  // wrong types and missing keys.
  const ContestRecord c(twoContests()[0]);
  EXPECT_EQ(c.id(), 12);
  EXPECT_EQ(ContestRecord(twoContests()[1]).stateText(), u8("🏁 শেষ"));  // "paused" reads as ended
  const QList<ContestEntry> e = c.entries();
  ASSERT_EQ(e.size(), 2);
  EXPECT_TRUE(e[0].verified);
  // A story is either a plain string or an object whose story_title is taken; both end up in one
  // list in their original order.
  EXPECT_EQ(e[0].stories, (QStringList{u8("এক"), u8("দুই"), u8("তিন")}));
  EXPECT_TRUE(e[1].stories.isEmpty());  // "x" is no list
  EXPECT_EQ(e[1].email, QString());
  // Nothing but a JSON true allows late changes. The number 1, the text "true" and null all read
  // as off.
  for (const Json& late : {Json(1), Json("true"), Json(nullptr)})
    EXPECT_FALSE(ContestRecord(Json{{"allow_late", late}}).allowLate()) << late.dump();
  EXPECT_TRUE(ContestRecord(Json{{"allow_late", true}}).allowLate());
  // A record without the number falls back to 10, the same number a new form starts with.
  EXPECT_EQ(ContestRecord(Json::object()).maxStoriesText(), QStringLiteral("10"));
  EXPECT_EQ(ContestRecord(Json::object()).participants(), 0);
  EXPECT_TRUE(ContestRecord(Json{{"entries", "none"}}).entries().isEmpty());
  const ContestStanding s(Json{{"user_id", "12"}, {"rank", 4}, {"stories", 5}});
  EXPECT_EQ(s.userId(), 12);
  // Rank 4 is given but no prize_place, and the place reads as 0: it is not worked out from the
  // rank.
  EXPECT_EQ(s.prizePlace(), 0);
  EXPECT_EQ(s.pending(), 0);
  EXPECT_TRUE(s.stories().isEmpty());
  // Text that is no number also reads as no prize place.
  EXPECT_EQ(ContestStanding(Json{{"prize_place", "x"}}).prizePlace(), 0);
}

// ---- the page
// -------------------------------------------------------------------------------------------------

TEST_F(AdminContestTest, LoadsSettingsThenListAndShowsTheCards) {
  serve(kSettingsOn, listOf(twoContests()));
  open();
  const QList<FakeRequest> asked = fake.requestsTo(QStringLiteral("admin_writer_contest.php"));
  // Fatal because both entries are indexed next. Their order matters too: the settings are asked
  // before the list.
  ASSERT_EQ(asked.size(), 2);
  EXPECT_EQ(asked[0].body, R"({"token":"tok","action":"settings"})");
  EXPECT_EQ(asked[1].body, R"({"token":"tok","action":"list"})");
  EXPECT_TRUE(page->enabled());
  EXPECT_EQ(find<QLabel>(QStringLiteral("switchTitle"))->text(), u8("প্রতিযোগিতা: চালু"));
  EXPECT_TRUE(find<ProgrammeSwitch>(QStringLiteral("programmeSwitch"))->isChecked());
  // The box shows the stored rules with their leading and trailing blanks, so saving without an
  // edit would not alter them.
  EXPECT_EQ(page->rulesField()->toPlainText(), u8("  ১. নিয়ম  "));
  EXPECT_TRUE(page->newButton()->isVisible());
  QWidget* card = find(QStringLiteral("contest_12"));
  ASSERT_TRUE(card);
  const QStringList lines = labelsIn(card);
  EXPECT_TRUE(lines.contains(u8("🟢 চলছে")));
  // The stored "2026-12-12 10:00" becomes a Bengali date with the part of the day, on a
  // twelve-hour clock: 23:59 reads as ১১:৫৯ at night.
  EXPECT_TRUE(lines.contains(u8("১২ ডিসেম্বর ২০২৬, সকাল ১০:০০ → ১১ জানুয়ারি ২০২৭, রাত ১১:৫৯")));
  EXPECT_TRUE(lines.contains(u8("অংশগ্রহণকারী লেখক: ২ জন")));
  // Three stories were picked in the first entry; the second entry's "x" adds none.
  EXPECT_TRUE(lines.contains(u8("বাছা গল্প: ৩টি")));
  EXPECT_TRUE(lines.contains(u8("৩. তিন")));
  EXPECT_TRUE(lines.contains(u8("এখনো কোনো গল্প বাছেননি")));
  QWidget* old = find(QStringLiteral("contest_3"));
  ASSERT_TRUE(old);
  // The state "paused" is shown as ended, as the record test expects of it.
  EXPECT_TRUE(labelsIn(old).contains(u8("🏁 শেষ")));
  // This contest has no participants key, so the count shown is 0 and the card says that nobody
  // has joined.
  EXPECT_TRUE(labelsIn(old).contains(u8("অংশগ্রহণকারী লেখক: ০ জন")));
  EXPECT_TRUE(labelsIn(old).contains(u8("এখনো কেউ অংশগ্রহণ করেননি।")));

  // No contests: the hint; the switch given as 1 reads as off.
  serve({{"success", true}, {"enabled", 1}}, listOf(Json::array()));
  QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
  settled();
  // As with late joining, the number 1 is not taken for true.
  EXPECT_FALSE(page->enabled());
  EXPECT_EQ(find<QLabel>(QStringLiteral("switchTitle"))->text(), u8("প্রতিযোগিতা: বন্ধ"));
  EXPECT_EQ(find<QLabel>(QStringLiteral("noContests"))->text(),
            u8("এখনো কোনো প্রতিযোগিতা তৈরি করা হয়নি। নিচের \"নতুন প্রতিযোগিতা\" বোতামে চাপুন।"));
  // The reply had no rules_text, and since nothing was typed the reload empties the box.
  EXPECT_EQ(page->rulesField()->toPlainText(), QString());
}

// When both replies fail, the settings' message wins; when the list alone fails, its own is shown.
// The third case has success as the number 1, which is not accepted as success, and with no
// message the general text appears.
TEST_F(AdminContestTest, TheErrorIsTheFirstFailedReplysMessage) {
  const struct {
    Json settings, list;
    const char* want;
  } cases[] = {
      {{{"success", false}, {"message", "সেটিংস নেই"}},
       {{"success", false}, {"message", "তালিকা নেই"}},
       "সেটিংস নেই"},
      {kSettingsOn, {{"success", false}, {"message", "তালিকা নেই"}}, "তালিকা নেই"},
      {kSettingsOn, {{"success", 1}}, "লোড করা যায়নি।"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    serve(c.settings, c.list);
    // The first round opens the page and the later ones press refresh, so the error must also
    // replace an error already on show.
    if (!page)
      open();
    else {
      QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
      settled();
    }
    // On failure the whole body is the error box, without cards or switch, and the button for a
    // new contest is hidden.
    EXPECT_EQ(page->body()->objectName(), QStringLiteral("errorBox"));
    EXPECT_EQ(page->body()->findChild<QLabel*>(QStringLiteral("errorText"))->text(), u8(c.want));
    EXPECT_FALSE(page->newButton()->isVisible());
  }
  EXPECT_EQ(sent("list"), 3);  // the list is asked even after the settings failed
}

// The switch follows the reply and not the tap. Three taps cover a service that keeps its old
// value, one that refuses, and one that accepts.
TEST_F(AdminContestTest, TheSwitchShowsWhatTheServiceStored) {
  serve({{"success", true}, {"enabled", false}}, listOf(Json::array()),
        {{"success", true}, {"enabled", false}});
  open();
  QTest::mouseClick(find<ProgrammeSwitch>(QStringLiteral("programmeSwitch")), Qt::LeftButton);
  settled();
  // The switch's own request is still the last one after settling, so a tap does not start a
  // reload.
  EXPECT_EQ(fake.requestsTo(QStringLiteral("admin_writer_contest.php")).last().body,
            R"({"token":"tok","action":"set_settings","enabled":true})");
  // The tap asked for on, the service answered that it stored off, and both the page and the
  // switch go back to off.
  EXPECT_FALSE(page->enabled());
  EXPECT_FALSE(find<ProgrammeSwitch>(QStringLiteral("programmeSwitch"))->isChecked());
  // A successful reply without a message says nothing to the admin, even though the value did not
  // change.
  EXPECT_EQ(snack(), QString());

  serve({{"success", true}, {"enabled", false}}, listOf(Json::array()), {{"success", false}});
  QTest::mouseClick(find<ProgrammeSwitch>(QStringLiteral("programmeSwitch")), Qt::LeftButton);
  settled();
  // A refusal without a message gets a general text, and the value stays as it was.
  EXPECT_EQ(snack(), u8("করা যায়নি।"));
  EXPECT_FALSE(page->enabled());

  serve({{"success", true}, {"enabled", false}}, listOf(Json::array()),
        {{"success", true}, {"enabled", true}});
  QTest::mouseClick(find<ProgrammeSwitch>(QStringLiteral("programmeSwitch")), Qt::LeftButton);
  settled();
  EXPECT_TRUE(page->enabled());
  EXPECT_EQ(find<QLabel>(QStringLiteral("switchTitle"))->text(), u8("প্রতিযোগিতা: চালু"));
}

// The saving is refused on purpose, so the test can also check that the typed text survives and
// that the button becomes usable again.
TEST_F(AdminContestTest, RulesAreCappedAndSentAsTyped) {
  serve(kSettingsOn, listOf(Json::array()), {{"success", false}, {"message", "সংরক্ষণ হয়নি"}});
  open();
  page->rulesField()->setPlainText(QString(9000, u'ক'));
  // 9000 letters are cut to 8000 even when set by code and not typed.
  EXPECT_EQ(page->rulesField()->toPlainText().size(), 8000);
  EXPECT_EQ(find<QLabel>(QStringLiteral("rulesCounter"))->text(), u8("৮০০০/৮০০০"));
  page->rulesField()->setPlainText(u8("  নতুন নিয়ম \n"));
  // The counter takes a letter with its vowel sign as one. Here that is 2 blanks, 3 for the first
  // word, a blank, 3 for the second, a blank and the line break: 11. In UTF-16 units the text is
  // longer.
  EXPECT_EQ(find<QLabel>(QStringLiteral("rulesCounter"))->text(), u8("১১/৮০০০"));
  auto* save = find<QPushButton>(QStringLiteral("saveRulesButton"));
  EXPECT_EQ(save->text(), u8("নিয়ম সংরক্ষণ"));
  QTest::mouseClick(save, Qt::LeftButton);
  // Checked before the event loop runs again, so the click itself must change the wording and
  // disable the button; that is what stops a second save while the first is under way.
  EXPECT_EQ(save->text(), u8("সংরক্ষণ হচ্ছে..."));
  EXPECT_FALSE(save->isEnabled());
  settled();
  // Sent with its blanks and line break, in a request that leaves out "enabled", so saving rules
  // does not touch the switch.
  EXPECT_EQ(fake.requestsTo(QStringLiteral("admin_writer_contest.php")).last().body,
            R"({"token":"tok","action":"set_settings","rules_text":"  নতুন নিয়ম \n"})");
  EXPECT_EQ(snack(), u8("সংরক্ষণ হয়নি"));
  EXPECT_EQ(page->rulesField()->toPlainText(), u8("  নতুন নিয়ম \n"));
  // The same button pointer is used after the reply, which holds because a refused save leaves the
  // page's body standing.
  EXPECT_TRUE(save->isEnabled());
}

// Goes through the question twice, first answering no and then yes, and checks that just the
// second answer reaches the service.
TEST_F(AdminContestTest, DeleteAsksAndNoSendsNothing) {
  serve(kSettingsOn, listOf(twoContests()), {{"success", true}, {"message", "মুছে ফেলা হয়েছে"}});
  open();
  // Calls the card's action directly with a record, so the test does not depend on where the
  // card's button is.
  page->_delete(ContestRecord(twoContests()[0]));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return overlay() != nullptr; }));
  const QStringList asked = labelsIn(overlay());
  EXPECT_TRUE(asked.contains(u8("প্রতিযোগিতা মুছবেন?")));
  EXPECT_TRUE(asked.contains(
      u8("\"শীতের প্রতিযোগিতা\" এবং এর সব অংশগ্রহণ/গল্প-বাছাই মুছে যাবে। বিক্রির আসল তথ্য মুছবে না।")));
  answerDialog(false);
  settled();
  EXPECT_EQ(sent("delete"), 0);
  page->_delete(ContestRecord(twoContests()[0]));
  answerDialog(true);
  settled();
  // Index 2 because opening sent settings and list before it; the cancelled question added nothing
  // in between. The id goes out as the number 12, though the record held it as text.
  EXPECT_EQ(fake.requestsTo(QStringLiteral("admin_writer_contest.php"))[2].body,
            R"({"token":"tok","action":"delete","id":12})");
  EXPECT_EQ(snack(), u8("মুছে ফেলা হয়েছে"));
  // One settings request from opening and one from the reload after the deletion.
  EXPECT_EQ(sent("settings"), 2);
}

// Opens the form twice. The first is dismissed and must cause no reload; the second is filled up
// to the start time to check the pickers and the refusal of an incomplete form.
TEST_F(AdminContestTest, TheFormReloadsOnlyAfterASaveAndTheStandingsAlways) {
  serve(kSettingsOn, listOf(twoContests()), {{"success", true}, {"message", "তৈরি হয়েছে"}});
  open();
  QTest::mouseClick(page->newButton(), Qt::LeftButton);
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return qobject_cast<ContestForm*>(overlay()) != nullptr; }));
  // Dismissing closes the sheet without a result, unlike a save, so the page has no reason to load
  // again.
  app->overlays()->dismissTop();
  settled();
  EXPECT_EQ(sent("settings"), 1);

  QTest::mouseClick(page->newButton(), Qt::LeftButton);
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return qobject_cast<ContestForm*>(overlay()) != nullptr; }));
  auto* form = qobject_cast<ContestForm*>(overlay());
  form->field(QStringLiteral("title"))->setText(u8("নতুন"));
  // Times come from the pickers; set through them with the pickers answered below.
  form->setToday(QDate(2027, 2, 10));
  form->_pick(false);
  ASSERT_TRUE(testsupport::pumpUntil([this, form]() { return overlay() != form; }));
  auto* calendar = overlay()->findChild<QCalendarWidget*>(QStringLiteral("datePicker"));
  ASSERT_TRUE(calendar);
  // With today at 10 February 2027 the calendar runs from 1 January 2026 to 1 January 2032 and
  // opens at today.
  EXPECT_EQ(calendar->minimumDate(), QDate(2026, 1, 1));
  EXPECT_EQ(calendar->maximumDate(), QDate(2032, 1, 1));
  EXPECT_EQ(calendar->selectedDate(), QDate(2027, 2, 10));
  ASSERT_TRUE(OverlayHost::close(overlay(), QVariant::fromValue(QDate(2027, 3, 5))));
  // Also requires an overlay to be there, because between the two pickers there may be none on
  // top, and closing would then have nothing to act on.
  ASSERT_TRUE(testsupport::pumpUntil([this, form]() { return overlay() != form && overlay(); }));
  testsupport::settle();
  ASSERT_TRUE(OverlayHost::close(overlay(), QVariant::fromValue(QTime(9, 5))));
  ASSERT_TRUE(testsupport::pumpUntil([form]() { return form->start().has_value(); }));
  // The value is written with leading zeros for the service, while the row below shows it in words
  // and Bengali digits.
  EXPECT_EQ(ContestForm::_fmt(*form->start()), QStringLiteral("2027-03-05 09:05"));
  EXPECT_EQ(form->timeRowText(false)->text(), u8("শুরু: ৫ মার্চ ২০২৭, সকাল ৯:০৫"));
  EXPECT_EQ(form->timeRowText(true)->text(), u8("শেষ — বেছে নিন"));
  // Without an end nothing is sent.
  QTest::mouseClick(form->saveButton(), Qt::LeftButton);
  testsupport::settle();
  // The title and the start are set, yet the missing end alone is enough to refuse. The message is
  // shown by the form itself, with no request sent.
  EXPECT_EQ(snack(), u8("নাম, শুরু ও শেষের সময় দিন।"));
  EXPECT_EQ(sent("save"), 0);
}

TEST_F(AdminContestTest, ClosingMidLoadTouchesNothing) {
  // Each reply, the settings included, takes 400 ms, which leaves time to close the page while the
  // first is under way.
  fake.fallback([](const FakeRequest&) { return adminJson(kSettingsOn, 400); });
  startApp(800, 900);
  app->navigator()->replaceAll(new Page, Navigator::Transition::None);
  // Built by hand instead of through open(), which would wait until the load had ended.
  page = new AdminWriterContestScreen;
  app->navigator()->push(page, Navigator::Transition::None);
  // Waits until the settings request is really out; popping earlier would test a page that never
  // asked for anything.
  ASSERT_TRUE(testsupport::pumpUntil(
      [this]() { return fake.count(QStringLiteral("admin_writer_contest.php")) == 1; }));
  app->navigator()->pop();
  testsupport::settleAndReap();
  // Lets the late reply arrive after the page is destroyed, which is the moment a careless
  // callback would touch it.
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  EXPECT_EQ(fake.count(QStringLiteral("admin_writer_contest.php")), 1);  // no list once the page closed
}

// ---- the form
// -----------------------------------------------------------------------------------------------

TEST(ContestFormRules, FormatsParsesAndReadsTheStoriesNumber) {
  // Checks the form's static rules alone: single digits get a leading zero, and a moment read with
  // seconds is written back without them.
  EXPECT_EQ(ContestForm::_fmt({QDate(2027, 3, 5), QTime(9, 5)}), QStringLiteral("2027-03-05 09:05"));
  const auto m = ContestForm::parseMoment(QStringLiteral("2027-03-05 09:05:00"));
  ASSERT_TRUE(m);
  EXPECT_EQ(ContestForm::_fmt(*m), QStringLiteral("2027-03-05 09:05"));
  // A T between date and time is accepted like a blank, but a date without a time is not a moment
  // and gives nothing.
  EXPECT_TRUE(ContestForm::parseMoment(QStringLiteral("2027-03-05T23:59")));
  EXPECT_FALSE(ContestForm::parseMoment(QStringLiteral("2027-03-05")));
  EXPECT_FALSE(ContestForm::parseMoment(QStringLiteral("x")));
  // Blanks around the number and a sign are accepted, and 0 and -3 come through as typed, with no
  // lower limit applied here. Text that is no number, such as "5a", "x", a lone minus or nothing,
  // falls back to 10.
  const std::pair<const char*, qint64> stories[] = {{"5", 5}, {" 7 ", 7}, {"-3", -3}, {"0", 0},  {"+4", 4},
                                                    {"", 10}, {"১০", 10}, {"5a", 10}, {"x", 10}, {"-", 10}};
  for (const auto& [text, want] : stories) EXPECT_EQ(ContestForm::storiesOf(u8(text)), want) << text;
}

// Looks at the untouched defaults of a new form first, then edits an existing contest and compares
// the complete body of its save. The save is refused, so the sheet can be inspected afterwards.
TEST_F(AdminContestTest, FormDefaultsAndWhatASaveSends) {
  serve(kSettingsOn, listOf(twoContests()), {{"success", false}});
  open();
  // This form is never shown, so no overlay takes it over and the test deletes it itself.
  auto* created = new ContestForm(std::nullopt);
  EXPECT_EQ(created->field(QStringLiteral("title"))->text(), QString());
  EXPECT_EQ(created->field(QStringLiteral("maxStories"))->text(), QStringLiteral("10"));
  EXPECT_FALSE(created->lateSwitch()->isChecked());
  EXPECT_EQ(created->timeRowText(false)->text(), u8("শুরু — বেছে নিন"));
  delete created;

  Json rec = twoContests()[0];
  // Seconds are added here to show that the save sends the moment without them, as "2027-03-05
  // 09:05".
  rec["start_at"] = "2027-03-05 09:05:00";
  rec["allow_late"] = true;
  // The blanks around the prize are gone in the request, while its Bengali digits stay as they
  // are.
  rec["prize_1"] = " ৫০০০ ";
  auto* form = new ContestForm(ContestRecord(rec));
  showSheet(page, form);
  ASSERT_TRUE(testsupport::pumpUntil([this, form]() { return overlay() == form; }));
  EXPECT_TRUE(form->lateSwitch()->isChecked());
  // Not a number, so 10 is sent for it, yet the field must still hold "5a" after the refusal.
  form->field(QStringLiteral("maxStories"))->setText(QStringLiteral("5a"));
  QTest::mouseClick(form->saveButton(), Qt::LeftButton);
  // True straight after the click, before any reply could have been handled.
  EXPECT_TRUE(form->saving());
  settled();
  // Editing sends the id, and the prizes that were never given go out as empty strings instead of
  // being left out. The late switch is a JSON true, not a number.
  EXPECT_EQ(
      fake.requestsTo(QStringLiteral("admin_writer_contest.php")).last().body,
      R"({"token":"tok","action":"save","id":12,"title":"শীতের প্রতিযোগিতা","start_at":"2027-03-05 09:05","end_at":"2027-01-11 23:59","prize_1":"৫০০০","prize_2":"","prize_3":"","max_stories":10,"allow_late":true})");
  // A failure keeps the sheet as typed.
  EXPECT_EQ(snack(), u8("সংরক্ষণ করা যায়নি।"));
  // The same sheet is still on top, no longer saving, so the admin can correct it and try again.
  EXPECT_EQ(overlay(), form);
  EXPECT_EQ(form->field(QStringLiteral("maxStories"))->text(), QStringLiteral("5a"));
  EXPECT_FALSE(form->saving());
}

// Runs four triggers, each with typed and with untouched rules, so eight rounds. In each the
// service's text changes after the first load, which makes the kept text and the reloaded text
// tell apart.
TEST_F(AdminContestTest, RulesTypedButNotSavedOutliveTheReloadsOtherActionsStart) {
  // The service's rules change under the page; a reload shows them unless the admin typed over them.
  const struct {
    const char* trigger;
    bool keepsTyped;  // a reload that follows another action; the refresh button takes the service's
  } cases[] = {{"delete", true}, {"form", true}, {"standings", true}, {"refresh", false}};
  for (const auto& c : cases) {
    for (const bool typed : {true, false}) {
      SCOPED_TRACE(std::string(c.trigger) + (typed ? " typed" : " untouched"));
      // The text the page starts with; the one served after the typing differs from it.
      serve({{"success", true}, {"enabled", true}, {"rules_text", "আগের নিয়ম"}}, listOf(twoContests()),
            {{"success", true}, {"message", "হয়েছে"}});
      reopen();
      ASSERT_EQ(page->rulesField()->toPlainText(), u8("আগের নিয়ম"));
      if (typed) {
        // The typed text is added at the end with real key events, so the box holds the old rules
        // followed by the new words.
        page->rulesField()->setFocus();
        page->rulesField()->moveCursor(QTextCursor::End);
        testsupport::typeText(page->rulesField(), u8(" আর নতুন"));
      }
      serve({{"success", true}, {"enabled", true}, {"rules_text", "সেবার নিয়ম"}}, listOf(twoContests()),
            {{"success", true}, {"message", "হয়েছে"}});
      // Earlier rounds have left requests in the record, so the one reload is measured as a
      // difference and not as a total.
      const int settingsBefore = sent("settings"), listBefore = sent("list");
      // Made a std::string so that == compares the text; on the plain pointers it would compare
      // addresses.
      const std::string trigger = c.trigger;
      if (trigger == "delete") {
        page->_delete(ContestRecord(twoContests()[0]));
        answerDialog(true);
      } else if (trigger == "form") {
        saveANewContest();
      } else if (trigger == "standings") {
        // Opening the standings does not reload this page; the reload is expected once they are
        // closed again.
        page->_openStandings(12);
        ASSERT_TRUE(testsupport::pumpUntil([this]() {
          return qobject_cast<AdminContestDetailScreen*>(app->navigator()->top()) != nullptr;
        }));
        // The standings' own request must be out and answered before the pop, so that closing is
        // not mixed up with closing during a load.
        ASSERT_TRUE(testsupport::pumpUntil([this]() { return sent("detail") >= 1; }));
        testsupport::waitForReplies();
        app->navigator()->pop();
      } else {
        QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
      }
      // Wait for the new list request first: until the reload starts, loading() is false and
      // settled() could return too early.
      ASSERT_TRUE(testsupport::pumpUntil([&]() { return sent("list") == listBefore + 1; }));
      settled();
      // One reload: settings, then the list.
      EXPECT_EQ(sent("settings"), settingsBefore + 1);
      EXPECT_EQ(sent("list"), listBefore + 1);
      // The typed text survives in the three typed rounds that follow another action. In the other
      // five the service's text replaces what the box held.
      EXPECT_EQ(page->rulesField()->toPlainText(),
                typed && c.keepsTyped ? u8("আগের নিয়ম আর নতুন") : u8("সেবার নিয়ম"));
    }
  }
  // Rules saved are no longer unsaved: the next reload shows the service's text again.
  serve({{"success", true}, {"enabled", true}, {"rules_text", "আগের নিয়ম"}}, listOf(twoContests()),
        {{"success", true}, {"message", "সংরক্ষিত"}});
  reopen();
  // This edit is then saved, so when a deletion starts the next reload there is nothing unsaved
  // left to protect.
  page->rulesField()->setPlainText(u8("সংরক্ষণের নিয়ম"));
  QTest::mouseClick(find<QPushButton>(QStringLiteral("saveRulesButton")), Qt::LeftButton);
  settled();
  // A third text, different from both the first and the saved one, so the final check shows that
  // the box was filled by the reload.
  serve({{"success", true}, {"enabled", true}, {"rules_text", "পরে বদলানো"}}, listOf(twoContests()),
        {{"success", true}, {"message", "মুছে ফেলা হয়েছে"}});
  const int before = sent("list");
  page->_delete(ContestRecord(twoContests()[0]));
  answerDialog(true);
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return sent("list") == before + 1; }));
  settled();
  EXPECT_EQ(page->rulesField()->toPlainText(), u8("পরে বদলানো"));
}

TEST_F(AdminContestTest, ANewContestGoesOutWithoutAnIdAndItsSaveReloadsOnce) {
  serve(kSettingsOn, listOf(twoContests()), {{"success", true}, {"message", "তৈরি হয়েছে"}});
  open();
  // Fills in a title and both times and leaves the rest at its defaults, which the body below then
  // shows.
  saveANewContest();
  // The first list request came from opening the page, so the second one marks the reload after
  // the save.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return sent("list") == 2; }));
  settled();
  // Picked out by its action, because the reload's requests come after it and last() would give
  // one of those.
  QByteArray save;
  for (const FakeRequest& r : fake.requestsTo(QStringLiteral("admin_writer_contest.php")))
    if (adminAction(r) == QLatin1String("save")) save = r.body;
  // No id key at all marks a new contest. The untouched fields go out as empty prizes, 10 stories
  // and late changes off.
  EXPECT_EQ(
      save,
      R"({"token":"tok","action":"save","title":"বসন্ত","start_at":"2027-03-01 00:00","end_at":"2027-03-31 23:59","prize_1":"","prize_2":"","prize_3":"","max_stories":10,"allow_late":false})");
  // Settings and list were each asked twice in total: once on opening and once after the save.
  EXPECT_EQ(sent("settings"), 2);
  EXPECT_EQ(sent("list"), 2);
  EXPECT_EQ(app->overlays()->count(), 0);
}

// The start offers 00:00 and the end 23:59 while unset, so picking a day and accepting the time
// covers whole days.
TEST_F(AdminContestTest, TheTimePickersStartAtTheDayEdgesAndACancelKeepsTheValue) {
  serve(kSettingsOn, listOf(twoContests()));
  open();
  auto* form = new ContestForm(std::nullopt);
  form->setToday(QDate(2027, 2, 10));
  showSheet(page, form);
  ASSERT_TRUE(testsupport::pumpUntil([this, form]() { return overlay() == form; }));
  // The same steps are run for both rows; they differ in the time offered first and in the row's
  // wording.
  const struct {
    bool end;
    QTime first;  // offered while unset
    const char* label;
  } cases[] = {{false, QTime(0, 0), "শুরু — বেছে নিন"}, {true, QTime(23, 59), "শেষ — বেছে নিন"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.end);
    // A cancelled time leaves the value unset, whatever day was chosen.
    EXPECT_EQ(pickThrough(form, c.end, QDate(2027, 3, 5), std::nullopt), c.first);
    // A day alone is not kept: the value is set when both pickers have been answered.
    EXPECT_FALSE((c.end ? form->end() : form->start()).has_value());
    EXPECT_EQ(form->timeRowText(c.end)->text(), u8(c.label));
    // A chosen time sets it; the next pick offers it; a cancel then keeps it.
    EXPECT_EQ(pickThrough(form, c.end, QDate(2027, 3, 5), QTime(9, 5)), c.first);
    // Now the stored 09:05 is offered. The new day, 1 April, is chosen before the time is
    // cancelled, and the moment must still be 5 March at 09:05 afterwards, day included.
    EXPECT_EQ(pickThrough(form, c.end, QDate(2027, 4, 1), std::nullopt), QTime(9, 5));
    ASSERT_TRUE((c.end ? form->end() : form->start()).has_value());
    EXPECT_EQ(ContestForm::_fmt(*(c.end ? form->end() : form->start())), QStringLiteral("2027-03-05 09:05"));
  }
}

TEST_F(AdminContestTest, EveryFormFieldShowsItsLabelWhetherEmptyOrFilled) {
  serve(kSettingsOn, listOf(twoContests()));
  open();
  const std::pair<const char*, const char*> labels[] = {
      {"title", "প্রতিযোগিতার নাম (যেমন: জানুয়ারি ২০২৭ লেখক প্রতিযোগিতা)"},
      {"prize1", "🥇 প্রথম স্থানের পুরস্কার"},
      {"prize2", "🥈 দ্বিতীয় স্থানের পুরস্কার"},
      {"prize3", "🥉 তৃতীয় স্থানের পুরস্কার"},
      {"maxStories", "একজন লেখক সর্বোচ্চ কয়টি গল্প দিতে পারবেন"}};
  // All prizes and the number of stories are filled, so when editing there is no empty field among
  // the five.
  Json rec = twoContests()[0];
  rec["prize_1"] = "৫০০০ টাকা";
  rec["prize_2"] = "৩০০০ টাকা";
  rec["prize_3"] = "বই";
  rec["max_stories"] = 5;
  // The new form shows the labels in empty fields, the edited one above filled fields.
  for (const bool editing : {false, true}) {
    SCOPED_TRACE(editing);
    auto* form = editing ? new ContestForm(ContestRecord(rec)) : new ContestForm(std::nullopt);
    showSheet(page, form);
    ASSERT_TRUE(testsupport::pumpUntil([this, form]() { return overlay() == form; }));
    testsupport::settle();
    for (const auto& [name, label] : labels) {
      SCOPED_TRACE(name);
      // The box carries the field's name with "Box" added; the label belongs to the box and not to
      // the line edit inside it.
      auto* box = form->findChild<ProgrammeField*>(QString::fromLatin1(name) + QStringLiteral("Box"));
      ASSERT_TRUE(box);
      EXPECT_EQ(box->label(), u8(label));
      EXPECT_TRUE(box->isVisible());
      // A field that holds text (every one when editing; the stories number always) shows its label
      // above the text; an empty one shows it in the text's place.
      EXPECT_EQ(box->labelFloats(), !box->text().isEmpty());
      // Makes sure the check before it met both situations: in a new form the number of stories is
      // filled with its default and the other four are empty.
      EXPECT_EQ(!box->text().isEmpty(), editing || QLatin1String(name) == QLatin1String("maxStories"));
    }
    // The late-joining row: its title, its subtitle and the switch at the end; a tap on the row turns it.
    QWidget* row = form->findChild<QWidget*>(QStringLiteral("lateRow"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("lateTitle"))->text(),
              u8("শুরু হওয়ার পরেও অংশগ্রহণ/গল্প বদল চলবে"));
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("lateSubtitle"))->text(),
              u8("বন্ধ থাকলে শুরুর মুহূর্তে সবকিছু লক হয়ে যায় (সবচেয়ে নিরপেক্ষ)।"));
    const bool was = form->lateSwitch()->isChecked();
    // Twenty pixels from the left edge, over the texts and away from the switch at the far end.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, row->height() / 2));
    EXPECT_NE(form->lateSwitch()->isChecked(), was);
    // A tap on the switch itself must turn it once. If the row reacted to the same tap as well,
    // the two turns would cancel out and the state would not return to what it was.
    QTest::mouseClick(form->lateSwitch(), Qt::LeftButton);
    EXPECT_EQ(form->lateSwitch()->isChecked(), was);
    // Closes the sheet so that the next round's form is the one on top.
    app->overlays()->closeAll();
    testsupport::settleAndReap();
  }
}

// Covers the dark look on a wide window and the light one on a narrow window, then samples pixels
// of the switch card and of the sheet lying over the page.
TEST_F(AdminContestTest, RendersInBothModes) {
  serve(kSettingsOn, listOf(twoContests()));
  for (const bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    open(dark ? 800 : 420);
    const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
    testsupport::renderToPng(page, QStringLiteral("admin_contest_%1").arg(mode));
    QWidget* sw = find(QStringLiteral("switchCard"));
    ASSERT_TRUE(sw);
    const QImage img = sw->grab().toImage();
    // Enabled: the card's top edge is gold, its inside the card colour.
    EXPECT_TRUE(testsupport::near(img.pixel(img.width() / 2, 0), argb(AdminWriterContestScreen::kGold), 40));
    // Four pixels above the bottom edge at half the width, where the card shows its own colour;
    // the tolerance is much tighter than for the gold edge.
    EXPECT_TRUE(testsupport::near(img.pixel(img.width() / 2, img.height() - 4), AppColors(dark).card(), 8));
    QTest::mouseClick(page->newButton(), Qt::LeftButton);
    ASSERT_TRUE(
        testsupport::pumpUntil([this]() { return qobject_cast<ContestForm*>(overlay()) != nullptr; }));
    // The sheet has to be fully in place first, since a pixel taken during its entrance would
    // still mix with the page behind.
    testsupport::settleAndReap();
    testsupport::renderToPng(overlay(), QStringLiteral("admin_contest_form_%1").arg(mode));
    // Over the page, the sheet hides what lies behind it: its margin is the card colour all the way
    // down, wherever the page's cards and texts stand under it.
    const QImage whole = app->grab().toImage();
    const qreal dpr = whole.devicePixelRatio();
    const QRect sheet(overlay()->mapTo(app.get(), QPoint()), overlay()->size());
    int behind = 0;
    // Takes a pixel every 6 rows in a column 8 pixels inside the left edge, leaving out 30 rows at
    // the top and bottom. Each one that differs from the card colour is counted, and the count
    // must be 0.
    for (int y = sheet.top() + 30; y < sheet.bottom() - 30; y += 6)
      behind += !testsupport::near(whole.pixel(QPoint(sheet.left() + 8, y) * dpr), AppColors(dark).card(), 8);
    EXPECT_EQ(behind, 0) << mode.toStdString();
    app->overlays()->closeAll();
    // The old screen is dropped before the next round calls open(), which starts the app again
    // with the other width.
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
  }
}

}  // namespace

// ---- standings
// --------------------------------------------------------------------------------------------------

namespace {

// The three writers differ where it matters: 41 has rank and prize place 2 with pending sales, 42
// has prize place 1 at rank 4, with revenue as text and no stories or pending key, and 43 has rank
// 12 without a prize. The contest itself carries no participant count.
Json detailReply() {
  return {
      {"success", true},
      {"contest",
       {{"id", 12}, {"title", "শীতের প্রতিযোগিতা"}, {"state", "running"}, {"start_at", "2026-12-12 10:00"}}},
      {"leaderboard", Json::array({{{"user_id", "41"},
                                    {"rank", 2},
                                    {"prize_place", 2},
                                    {"name", "অনন্যা"},
                                    {"sold", 21},
                                    {"revenue", 3150},
                                    {"pending", 3},
                                    {"story_count", 1},
                                    {"stories", Json::array({{{"story_title", "মেঘ"}, {"sold", 21}}})}},
                                   {{"user_id", 42},
                                    {"rank", 4},
                                    {"prize_place", 1},
                                    {"name", "রফিক"},
                                    {"sold", 5},
                                    {"revenue", "450"},
                                    {"story_count", 0}},
                                   {{"user_id", 43},
                                    {"rank", 12},
                                    {"prize_place", 0},
                                    {"name", "তৌহিদ"},
                                    {"sold", 0},
                                    {"revenue", 0},
                                    {"pending", 0},
                                    {"story_count", 0}}})},
      {"note", "শুধু নিশ্চিত বিক্রি।"}};
}

}  // namespace

// Two cases refuse the deletion of a contest on the page and two the removal of a writer in the
// standings, each with and without a message.
TEST_F(AdminContestTest, ARefusalWithoutAMessageSaysWhyTheCardStayed) {
  // A refused delete of a contest or removal of a writer that comes without a message names what
  // failed; one with a message shows that; the card stays and nothing is reloaded.
  const struct {
    bool removal;
    Json reply;
    const char* shown;
  } cases[] = {
      {false, {{"success", false}}, "মোছা যায়নি।"},
      {false, {{"success", false}, {"message", "চলমান প্রতিযোগিতা"}}, "চলমান প্রতিযোগিতা"},
      {true, {{"success", false}}, "বাদ দেওয়া যায়নি।"},
      {true, {{"success", false}, {"message", "নেই"}}, "নেই"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    // Clears the record of the previous case, which lets the counts below be exact numbers instead
    // of differences.
    fake.reset();
    const Json reply = c.reply;
    fake.fallback([reply](const FakeRequest& r) {
      const QString a = adminAction(r);
      if (a == QLatin1String("detail")) return adminJson(detailReply());
      if (a == QLatin1String("settings")) return adminJson(kSettingsOn);
      if (a == QLatin1String("list")) return adminJson(listOf(twoContests()));
      return adminJson(reply);
    });
    reopen();
    if (!c.removal) {
      page->_delete(ContestRecord(twoContests()[0]));
      answerDialog(true);
      // Waits for the message as well as the request, since the request is recorded before its
      // reply has been handled.
      ASSERT_TRUE(testsupport::pumpUntil([&]() { return sent("delete") == 1 && !snack().isEmpty(); }));
      EXPECT_EQ(snack(), u8(c.shown));
      settled();
      // Still the single request from opening, so the refusal did not reload, and the card is on
      // the page unchanged.
      EXPECT_EQ(sent("list"), 1);
      EXPECT_TRUE(find(QStringLiteral("contest_12")));
      continue;
    }
    page->_openStandings(12);
    QPointer<AdminContestDetailScreen> detail;
    // The screen is looked up inside the wait, because it may not be on top yet when the wait
    // begins.
    ASSERT_TRUE(testsupport::pumpUntil([&]() {
      detail = qobject_cast<AdminContestDetailScreen*>(app->navigator()->top());
      return detail && !detail->loading();
    }));
    testsupport::settleAndReap();
    QWidget* tile = detail->body()->findChild<QWidget*>(QStringLiteral("standing_42"));
    ASSERT_TRUE(tile);
    // The button is searched inside the writer's tile, since the other tiles have one of the same
    // name.
    QTest::mouseClick(tile->findChild<QPushButton*>(QStringLiteral("removeButton")), Qt::LeftButton);
    answerDialog(true);
    ASSERT_TRUE(testsupport::pumpUntil([&]() { return sent("remove_entry") == 1 && !snack().isEmpty(); }));
    EXPECT_EQ(snack(), u8(c.shown));
    testsupport::settleAndReap();
    // One detail request in total: a refused removal does not load the standings again, and the
    // tile remains.
    EXPECT_EQ(sent("detail"), 1);
    EXPECT_TRUE(detail->body()->findChild<QWidget*>(QStringLiteral("standing_42")));
  }
}

// Walks through the standings in one go: the first load, a removal refused and then confirmed at
// the question, a failed reload, closing, and finally the look in both modes.
TEST_F(AdminContestTest, StandingsShowMarksPendingAndRemoveAfterAsking) {
  // Captured by reference in the fallback, so setting it later changes how the next detail request
  // is answered.
  bool failNext = false;
  fake.fallback([&](const FakeRequest& r) {
    const QString a = adminAction(r);
    if (a == QLatin1String("detail"))
      return failNext ? adminJson({{"success", false}}) : adminJson(detailReply());
    if (a == QLatin1String("remove_entry"))
      return adminJson({{"success", true}, {"message", "বাদ দেওয়া হয়েছে"}});
    if (a == QLatin1String("settings")) return adminJson(kSettingsOn);
    return adminJson(listOf(twoContests()));
  });
  open();
  page->_openStandings(12);
  ASSERT_TRUE(testsupport::pumpUntil(
      [this]() { return qobject_cast<AdminContestDetailScreen*>(app->navigator()->top()); }));
  QPointer<AdminContestDetailScreen> detail =
      qobject_cast<AdminContestDetailScreen*>(app->navigator()->top());
  // Until the reply arrives the title is a general word; afterwards it is the contest's own name.
  EXPECT_EQ(detail->titleText(), u8("প্রতিযোগিতা"));
  ASSERT_TRUE(testsupport::pumpUntil([detail]() { return !detail->loading(); }));
  testsupport::settleAndReap();
  EXPECT_EQ(fake.requestsTo(QStringLiteral("admin_writer_contest.php")).last().body,
            R"({"token":"tok","action":"detail","contest_id":12})");
  EXPECT_EQ(detail->titleText(), u8("শীতের প্রতিযোগিতা"));
  // The reply has no participant count, so the 3 comes from the rows of the leaderboard.
  EXPECT_EQ(detail->body()->findChild<QLabel*>(QStringLiteral("participants"))->text(),
            u8("অংশগ্রহণকারী: ৩ জন"));
  // These helpers look the tile up on each call, because a reload builds the tiles anew and a kept
  // pointer would go stale.
  auto tile = [&](int id) {
    return detail->body()->findChild<QWidget*>(QStringLiteral("standing_%1").arg(id));
  };
  auto mark = [&](int id) { return tile(id)->findChild<QLabel*>(QStringLiteral("mark"))->text(); };
  auto sub = [&](int id) { return tile(id)->findChild<QLabel*>(QStringLiteral("subtitle"))->text(); };
  EXPECT_EQ(mark(41), u8("🥈"));
  // Prize place 1 does not bring a medal by itself: this writer stands at rank 4 and the mark is
  // empty. Without a prize place, as for 43, the rank is shown in Bengali digits.
  EXPECT_EQ(mark(42), QString());
  EXPECT_EQ(mark(43), u8("১২"));
  EXPECT_EQ(sub(41), u8("বিক্রি ২১টি · আয় ৳ ৩১৫০ · অপেক্ষমাণ ৩ · গল্প ১টি"));
  // The part about pending sales is left out when there are none, as the line for 41 with its 3
  // shows by contrast.
  EXPECT_EQ(sub(43), u8("বিক্রি ০টি · আয় ৳ ০ · গল্প ০টি"));
  EXPECT_TRUE(labelsIn(tile(42)).contains(u8("কোনো গল্প বাছেননি।")));

  QTest::mouseClick(tile(42)->findChild<QPushButton*>(QStringLiteral("removeButton")), Qt::LeftButton);
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return overlay() != nullptr; }));
  EXPECT_TRUE(labelsIn(overlay()).contains(u8("\"রফিক\"-কে এই প্রতিযোগিতা থেকে বাদ দেওয়া হবে।")));
  answerDialog(false);
  testsupport::settleAndReap();
  EXPECT_EQ(sent("remove_entry"), 0);
  QTest::mouseClick(tile(42)->findChild<QPushButton*>(QStringLiteral("removeButton")), Qt::LeftButton);
  answerDialog(true);
  // The confirmed removal starts one more detail request, so the tiles come from the service again
  // and are not just edited in place.
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return sent("detail") == 2 && !detail->loading(); }));
  EXPECT_EQ(snack(), u8("বাদ দেওয়া হয়েছে"));
  // A failed reload keeps the title and shows only the error.
  failNext = true;
  QTest::mouseClick(detail->refreshButton(), Qt::LeftButton);
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return sent("detail") == 3 && !detail->loading(); }));
  testsupport::settleAndReap();
  // The failed reply has no contest in it, so the name from the last good load has to be kept.
  EXPECT_EQ(detail->titleText(), u8("শীতের প্রতিযোগিতা"));
  EXPECT_EQ(detail->body()->objectName(), QStringLiteral("errorText"));
  // Closing the standings reloads the list.
  const int before = sent("settings");
  app->navigator()->pop();
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return sent("settings") == before + 1; }));
  settled();
  // The standings screen is destroyed after the pop and not merely hidden.
  EXPECT_FALSE(detail);
  // The look of the page, both modes.
  for (const bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    failNext = false;
    // Pushed directly rather than through the list page, with failNext off again so that the load
    // succeeds.
    auto* look = new AdminContestDetailScreen(12);
    app->navigator()->push(look, Navigator::Transition::None);
    ASSERT_TRUE(testsupport::pumpUntil([look]() { return !look->loading(); }));
    testsupport::settleAndReap();
    testsupport::renderToPng(look, QStringLiteral("admin_contest_standings_%1").arg(dark ? "dark" : "light"));
    const QImage img = look->body()->findChild<QWidget*>(QStringLiteral("standing_41"))->grab().toImage();
    // Writer 41 holds a prize place, and the top edge of the tile is painted gold.
    EXPECT_TRUE(testsupport::near(img.pixel(img.width() / 2, 0), argb(AdminContestDetailScreen::kGold), 40));
    app->navigator()->pop();
    testsupport::settleAndReap();
  }
}

// The fold state has to live outside the tiles, since both a reload and a change of look replace
// them and the fold must survive.
TEST_F(AdminContestTest, StandingTilesOpenAtFirstFoldAtATapAndStayFoldedOverAReload) {
  fake.fallback([](const FakeRequest& r) {
    const QString a = adminAction(r);
    if (a == QLatin1String("detail")) return adminJson(detailReply());
    if (a == QLatin1String("settings")) return adminJson(kSettingsOn);
    return adminJson(listOf(Json::array()));
  });
  open();
  // The standings are pushed by the test itself; the contest list is served empty because it plays
  // no part here.
  QPointer<AdminContestDetailScreen> detail = new AdminContestDetailScreen(12);
  app->navigator()->push(detail, Navigator::Transition::None);
  ASSERT_TRUE(testsupport::pumpUntil([detail]() { return !detail->loading(); }));
  testsupport::settleAndReap();
  // Finds a part through its tile's id each time it is asked, which stays valid after the tiles
  // are rebuilt. A missing tile gives null.
  const auto part = [&](int id, const char* name) {
    QWidget* tile = detail->body()->findChild<QWidget*>(QStringLiteral("standing_%1").arg(id));
    return tile ? tile->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
  };
  // Taps the middle of the fold button. The assertion leaves the lambda alone, so a missing button
  // is reported and the test carries on.
  const auto tap = [&](int id) {
    QWidget* fold = part(id, "foldButton");
    ASSERT_TRUE(fold);
    QTest::mouseClick(fold, Qt::LeftButton, {}, QPoint(fold->width() / 2, fold->height() / 2));
    testsupport::settle();
  };
  for (const int id : {41, 42, 43}) {
    ASSERT_TRUE(part(id, "standingDetails")) << id;
    EXPECT_TRUE(part(id, "standingDetails")->isVisible()) << id;
  }
  // A tap folds that tile alone: its e-mail, stories and remove button go.
  tap(41);
  EXPECT_FALSE(part(41, "standingDetails")->isVisible());
  // The button still exists inside the folded tile; it is hidden along with the details that hold
  // it.
  EXPECT_FALSE(part(41, "removeButton")->isVisible());
  EXPECT_TRUE(part(42, "standingDetails")->isVisible());
  // A reload rebuilds the tiles and keeps the fold; so does a change of look.
  QTest::mouseClick(detail->refreshButton(), Qt::LeftButton);
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return sent("detail") == 2 && !detail->loading(); }));
  testsupport::settleAndReap();
  // The part is fetched from the rebuilt tile, and 43, which was never tapped, is still open.
  EXPECT_FALSE(part(41, "standingDetails")->isVisible());
  EXPECT_TRUE(part(43, "standingDetails")->isVisible());
  ThemeNotifier::isDarkMode.set(!ThemeNotifier::isDarkMode.value());
  testsupport::settleAndReap();
  EXPECT_FALSE(part(41, "standingDetails")->isVisible());
  // A second tap opens the tile again, and its remove button is back too.
  tap(41);
  EXPECT_TRUE(part(41, "standingDetails")->isVisible());
  EXPECT_TRUE(part(41, "removeButton")->isVisible());
}

TEST_F(AdminContestTest, ClosingTheStandingsMidLoadTouchesNothing) {
  fake.fallback([](const FakeRequest& r) {
    const QString a = adminAction(r);
    // Just the standings' reply is held back for 400 ms; the page beneath loads normally, so
    // open() can finish.
    if (a == QLatin1String("detail")) return adminJson(detailReply(), 400);
    if (a == QLatin1String("settings")) return adminJson(kSettingsOn);
    return adminJson(listOf(Json::array()));
  });
  open();
  QPointer<AdminContestDetailScreen> detail = new AdminContestDetailScreen(12);
  app->navigator()->push(detail, Navigator::Transition::None);
  // The request has to be out before the pop, otherwise there would be no late reply to test with.
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return sent("detail") == 1; }));
  app->navigator()->pop();
  testsupport::settleAndReap();
  // The reply arrives after the screen is gone. The test expects the wait to succeed and the
  // guarded pointer to be null, with no crash in between.
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settleAndReap();
  EXPECT_FALSE(detail);
}
