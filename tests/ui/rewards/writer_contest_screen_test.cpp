// The writer contest page driven like a writer against the fake service: the three tabs without a
// contest, the contest and participation cards, picking stories within the limit, the leaderboard and
// the writer's place, joining, leaving and saving with their refusals and the busy flag, closing
// mid-request; renders in both modes; then the whole road against the sample service.
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <cstring>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "core/ui/paint.h"
#include "fake_service/fake_service.h"
#include "screens/rewards/writer_contest_screen.h"
#include "services/contest_api.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/sample_loopback.h"
#include "support/test_support.h"
#include "vellumo_app.h"
#include "widgets/people/verified_badge.h"
#include "support/app_page_test.h"

namespace {

using testsupport::u8;

// The optional delay holds the reply back for that many milliseconds. Tests that check the page
// between a click and its answer, for the spinner or the busy flag, pass 300 or 400 here; the
// others leave it at 0.
FakeResponse contestJson(const Json& j, int delayMs = 0) {
  FakeResponse r = FakeResponse::json(QByteArray::fromStdString(j.dump()));
  r.delayMs = delayMs;
  return r;
}

// The same fields come once as numbers and once as strings (rank 1 and "2", is_verified 0 and
// "1"), so the winners list is checked against both spellings. The second contest has an empty
// winners array to bring out the line for no winners.
Json pastContests() {
  return Json::array(
      {{{"title", "শরৎ উৎসব"},
        {"start_at", "2026-09-01 10:00"},
        {"end_at", "2026-09-30 23:59"},
        {"winners",
         Json::array({{{"rank", 1}, {"name", "রফিকুল ইসলাম"}, {"is_verified", 0}, {"sold", 31}},
                      {{"rank", "2"}, {"name", "অনন্যা দাস"}, {"is_verified", "1"}, {"sold", 27}}})}},
       {{"title", "বর্ষার গল্পমেলা"},
        {"start_at", "2026-06-15 09:00"},
        {"end_at", "2026-07-15 21:00"},
        {"winners", Json::array()}}});
}

// A running contest, open for joining; `extra` replaces or adds keys.
Json aContest(const Json& extra = Json::object()) {
  // The defaults mix types and shapes that the page has to even out. The id "4" must go back out
  // as the number 4, max_stories "3" must read as 3, prize_2 is empty and gets no line, prize_3
  // has spaces to be trimmed, and the two dates use a space and a "T" before the time.
  Json c = {{"id", "4"},
            {"title", "শীতের গল্প বিক্রি প্রতিযোগিতা"},
            {"state", "running"},
            {"start_at", "2026-12-12 10:00"},
            {"end_at", "2027-01-11T23:59"},
            {"prize_1", "৫,০০০ টাকা"},
            {"prize_2", ""},
            {"prize_3", " বইয়ের প্যাকেট "},
            {"max_stories", "3"},
            {"participants", 5},
            {"joined", false},
            {"can_select", true},
            {"leaderboard", Json::array()}};
  // Keys are replaced whole and never removed: passing {"participants", nullptr} leaves the key in
  // place with a null value. A test that needs a key to be absent has to rely on one that is not
  // in the defaults, such as my_rank or my_sold.
  for (auto it = extra.begin(); it != extra.end(); ++it) c[it.key()] = it.value();
  return c;
}

// A null contest leaves the "contest" key out altogether, which is how the tests say that nothing
// is announced. The rules text is padded with spaces on purpose, because the card is expected to
// show it trimmed.
Json overviewOf(const Json& contest, const Json& past = Json::array()) {
  Json o = {{"success", true}, {"rules_text", "  ১. শুধু প্রকাশিত গল্প।  "}};
  if (!contest.is_null()) o["contest"] = contest;
  o["past"] = past;
  return o;
}

// All four stories claim to be selected, but the last does it with the number 1 instead of true.
// The page takes just the first three, so the choice starts as 11, 12, 13, exactly at the default
// limit of 3. The id "12" and the price "90" are strings to check that they are read as numbers.
Json fourCandidates() {
  return {{"success", true},
          {"stories",
           Json::array({{{"id", 11}, {"story_title", "এক"}, {"book_price", 120}, {"selected", true}},
                        {{"id", "12"}, {"story_title", "দুই"}, {"book_price", "90"}, {"selected", true}},
                        {{"id", 13}, {"story_title", "তিন"}, {"book_price", 60}, {"selected", true}},
                        {{"id", 14}, {"story_title", "চার"}, {"book_price", 75}, {"selected", 1}}})}};
}

// Shared ground for the page tests. A test scripts the fake service, calls open(), finds widgets
// by object name inside a tab body, clicks them, and then compares label texts and the recorded
// requests. All page traffic goes to one address, so requests are told apart by the "action" in
// their body.
class WriterContestTest : public testsupport::AppPageTest {
 protected:
  // The page is created later, in open(), so it already finds this writer as the session user. The
  // leaderboard test uses the same name for the row marked is_me.
  void SetUp() override {
    AppPageTest::SetUp();
    sessionUser = SessionUser(Json{{"id", 2}, {"role", "writer"}, {"name", "সুমন চৌধুরী"}});
  }
  // Overlays are closed and the page replaced while the app still exists, then deferred work and
  // open replies are drained before the base class takes its turn. Done the other way round, a
  // late reply could arrive in the middle of the teardown. The check on app covers a test that
  // ended before startApp().
  void TearDown() override {
    if (app) {
      app->overlays()->closeAll();
      app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    }
    testsupport::settleAndReap();
    testsupport::waitForReplies();
    AppPageTest::TearDown();
  }
  // Opens the page on a root page and waits for its first load (and candidates) to land.
  WriterContestScreen* open(int width = 700, bool wait = true) {
    // Each call starts the app anew at the given width, so a test that loops over modes or widths
    // gets a fresh window. With wait set to false the first load is still running on return, which
    // the closing test needs.
    startApp(width, 860);
    // An empty root page goes underneath, so that a later pop() has something to return to.
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    page = new WriterContestScreen;
    app->navigator()->push(page, Navigator::Transition::None);
    if (wait) settled();
    return page;
  }
  // Waits for the overview and the candidates that may follow it. A page that is already gone
  // counts as settled, so the condition never touches a null pointer. busy() is not part of the
  // condition: the reply to a join, leave or save is left to waitForReplies() below.
  void settled() {
    EXPECT_TRUE(testsupport::pumpUntil(
        [this]() { return !page || (!page->loading() && !page->candidatesLoading()); }));
    testsupport::waitForReplies();
    testsupport::settleAndReap();
  }
  // Gives an empty string when no message is showing, so comparing with QString() checks that none
  // appeared.
  QString snack() const {
    return app->messenger()->isShowing() ? app->messenger()->currentText() : QString();
  }
  QWidget* dialog() const { return app->overlays()->topContent(); }
  // The dialog may open a little after the click, hence the wait. ASSERT here leaves just this
  // helper, not the calling test, so the test runs on after a failure and its later checks may
  // fail too.
  void answerDialog(bool yes) {
    ASSERT_TRUE(testsupport::pumpUntil([this]() { return dialog() != nullptr; }));
    auto* b = dialog()->findChild<QPushButton*>(yes ? QStringLiteral("confirmButton")
                                                    : QStringLiteral("cancelButton"));
    ASSERT_TRUE(b);
    QTest::mouseClick(b, Qt::LeftButton);
  }
  // Collects the non-empty label texts in the order of the widget tree. Tests that compare the
  // whole list therefore check the order as well, and that no other text is shown. A null widget
  // gives an empty list.
  static QStringList labelsIn(QWidget* w) {
    QStringList out;
    if (!w) return out;
    for (QLabel* l : w->findChildren<QLabel*>())
      if (!l->text().isEmpty()) out << l->text();
    return out;
  }
  // Returns null both when the tab has no body and when the body has no such child, so
  // EXPECT_FALSE(in(...)) accepts either. The search goes through nested children too.
  template <typename T = QWidget>
  T* in(int tab, const QString& name) const {
    return page->tabBody(tab) ? page->tabBody(tab)->findChild<T*>(name) : nullptr;
  }
  QString textOf(int tab, const QString& name) const {
    auto* l = in<QLabel>(tab, name);
    return l ? l->text() : QStringLiteral("<none>");
  }
  // A disabled widget would not react to the click, and the test would then fail somewhere further
  // on, so that case is stopped here. The click may rebuild the tab and delete w with it; look the
  // widget up again by name before using it afterwards.
  void click(QWidget* w) {
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->isEnabled());
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    testsupport::settle();
  }
  // Counts the recorded requests with this action. A body that cannot be parsed becomes a null
  // value, matches no action and adds 0. Most tests use the count to show whether a reload took
  // place: overview goes from 1 to 2 after an accepted action and stays at 1 after a refusal.
  int requests(const char* action) const {
    int n = 0;
    for (const FakeRequest& r : fake.requestsTo(QStringLiteral("writer_contest.php")))
      n += asText(json::at(json::parse(r.body).value_or(Json()), "action")) == QLatin1String(action);
    return n;
  }

  testsupport::Isolation iso;
  // QPointer turns null when the page is deleted. The closing test checks exactly that, and the
  // looping tests use a null page to tell the first round from the later ones.
  QPointer<WriterContestScreen> page;
};

// ---- without a contest ----------------------------------------------------------------------------------

TEST_F(WriterContestTest, WithoutAContestTheTabsSaySoAndPastWinnersStayListed) {
  fake.on(QStringLiteral("writer_contest.php"), contestJson(overviewOf(nullptr, pastContests())));
  open();
  // Bodies are compared as exact text, so the order of the keys counts too. The overview is asked
  // for without a contest id, since the page does not know one yet.
  EXPECT_EQ(fake.requestsTo(QStringLiteral("writer_contest.php"))[0].body,
            R"({"token":"tok","action":"overview"})");
  EXPECT_EQ(page->tabBar()->count(), 3);
  EXPECT_EQ(page->tabBar()->tabText(0), u8("অংশগ্রহণ"));
  EXPECT_EQ(page->tabBar()->tabText(2), u8("র্যাংক"));
  const QString none = u8("এখনো কোনো প্রতিযোগিতা ঘোষণা করা হয়নি।\nঘোষণা হলে এখানেই দেখতে পাবেন।");
  // The whole list is compared, so this line must be the one text on the tab. The same holds for
  // the second tab.
  EXPECT_EQ(labelsIn(page->tabBody(0)), QStringList{none});
  EXPECT_EQ(labelsIn(page->tabBody(1)), QStringList{none});
  EXPECT_EQ(textOf(2, QStringLiteral("emptyLine")), u8("এখনো কোনো প্রতিযোগিতা নেই।"));
  EXPECT_FALSE(in(2, QStringLiteral("myRankCard")));
  EXPECT_EQ(textOf(2, QStringLiteral("pastHeading")),
            u8("🏅 আগের প্রতিযোগিতার বিজয়ী"));
  const QList<QWidget*> cards = page->tabBody(2)->findChildren<QWidget*>(QStringLiteral("pastCard"));
  ASSERT_EQ(cards.size(), 2);
  const QStringList first = labelsIn(cards[0]);
  // Times are shown on a twelve-hour clock with a word for the part of the day: 10:00 becomes
  // morning 10:00, and 23:59 becomes night 11:59. Digits and month names are Bengali.
  EXPECT_TRUE(first.contains(u8("১ সেপ্টেম্বর ২০২৬, সকাল ১০:০০ — ৩০ সেপ্টেম্বর ২০২৬, রাত ১১:৫৯")))
      << first.join('|').toStdString();
  EXPECT_TRUE(first.contains(u8("🥇 ")));
  EXPECT_TRUE(first.contains(u8("🥈 ")));
  EXPECT_TRUE(first.contains(u8("৩১টি")));
  const QList<AuthorNameWithBadge*> names = cards[0]->findChildren<AuthorNameWithBadge*>();
  ASSERT_EQ(names.size(), 2);
  EXPECT_FALSE(names[0]->badge());
  EXPECT_TRUE(names[1]->badge());  // "1" counts as verified
  EXPECT_TRUE(labelsIn(cards[1]).contains(u8("কোনো বিজয়ী নেই")));
}

// ---- join tab
// ------------------------------------------------------------------------------------------------

TEST_F(WriterContestTest, ContestCardShowsTimesParticipantsAndPrizes) {
  // A null participant count must show as 0 people and not leave the line out.
  fake.on(QStringLiteral("writer_contest.php"),
          contestJson(overviewOf(aContest({{"participants", nullptr}}))));
  open();
  QWidget* card = in(0, QStringLiteral("contestCard"));
  ASSERT_TRUE(card);
  const QStringList lines = labelsIn(card);
  EXPECT_EQ(textOf(0, QStringLiteral("contestState")), u8("🟢 চলছে"));
  EXPECT_TRUE(lines.contains(u8("শুরু: ১২ ডিসেম্বর ২০২৬, সকাল ১০:০০")));
  EXPECT_TRUE(lines.contains(u8("শেষ: ১১ জানুয়ারি ২০২৭, রাত ১১:৫৯")));
  EXPECT_TRUE(lines.contains(u8("অংশগ্রহণকারী লেখক: ০ জন")));
  EXPECT_EQ(textOf(0, QStringLiteral("prize1")),
            u8("🥇 প্রথম স্থান: ৫,০০০ টাকা"));
  // The empty second prize gets no line, while the other two keep their own medals: the third
  // prize does not move up to second. One filled prize is enough to keep the "soon" line away.
  EXPECT_FALSE(in(0, QStringLiteral("prize2")));
  EXPECT_EQ(textOf(0, QStringLiteral("prize3")),
            u8("🥉 তৃতীয় স্থান: বইয়ের প্যাকেট"));
  EXPECT_FALSE(in(0, QStringLiteral("prizesSoon")));
  EXPECT_EQ(textOf(0, QStringLiteral("rulesText")), u8("১. শুধু প্রকাশিত গল্প।"));

  // Blank prizes: "soon" under the heading; no rules: the fixed line.
  Json o = overviewOf(aContest({{"prize_1", "  "}, {"prize_3", nullptr}}));
  o["rules_text"] = " ";
  fake.on(QStringLiteral("writer_contest.php"), contestJson(o));
  QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
  settled();
  // The three prizes are blank in three ways: spaces, an empty string from the defaults, and null.
  // Just when none is left does the "soon" line take their place.
  EXPECT_EQ(textOf(0, QStringLiteral("prizesSoon")), u8("শীঘ্রই জানানো হবে"));
  EXPECT_FALSE(in(0, QStringLiteral("prize1")));
  EXPECT_EQ(textOf(0, QStringLiteral("rulesText")), u8("নিয়ম শীঘ্রই জানানো হবে।"));
}

TEST_F(WriterContestTest, ParticipationCardExplainsEachCase) {
  // The joined and canSelect columns are Json so that wrong types can be tried. joined "true" as a
  // string counts as not joined. Joining depends on can_select more than on the state: a running
  // contest with can_select true still offers the join button, while can_select false closes it. A
  // null button means that neither button may be there.
  const struct {
    Json joined, canSelect;
    const char* state;
    Json max;
    const char* heading;
    const char* text;
    const char* button;
  } cases[] = {
      {true, true, "upcoming", "3", "✅ আপনি অংশগ্রহণ করছেন",
       "এবার \"আমার গল্প\" ট্যাব থেকে সর্বোচ্চ ৩টি গল্প বেছে নিন। প্রতিযোগিতা শুরুর আগ পর্যন্ত বদলানো যাবে।",
       "leaveButton"},
      // A missing or unreadable limit reads as 10, as in the picker.
      {true, true, "upcoming", nullptr, "✅ আপনি অংশগ্রহণ করছেন",
       "এবার \"আমার গল্প\" ট্যাব থেকে সর্বোচ্চ ১০টি গল্প বেছে নিন। প্রতিযোগিতা শুরুর আগ পর্যন্ত বদলানো যাবে।",
       "leaveButton"},
      {true, true, "upcoming", "x", "✅ আপনি অংশগ্রহণ করছেন",
       "এবার \"আমার গল্প\" ট্যাব থেকে সর্বোচ্চ ১০টি গল্প বেছে নিন। প্রতিযোগিতা শুরুর আগ পর্যন্ত বদলানো যাবে।",
       "leaveButton"},
      {true, false, "running", 3, "✅ আপনি অংশগ্রহণ করছেন",
       "গল্প বাছাইয়ের সময় শেষ। \"র্যাংক\" ট্যাবে আপনার অবস্থান দেখুন।", nullptr},
      {false, true, "running", 3, "অংশগ্রহণ করতে চান?",
       "নিচের বোতামে চাপলেই অ্যাডমিন আপনার নাম অংশগ্রহণকারী হিসেবে দেখতে পাবেন।", "joinButton"},
      {false, 1, "ended", 3, "অংশগ্রহণ করতে চান?", "এই প্রতিযোগিতা শেষ হয়ে গেছে।", nullptr},
      {"true", false, "running", 3, "অংশগ্রহণ করতে চান?", "অংশগ্রহণের সময় শেষ — প্রতিযোগিতা শুরু হয়ে গেছে।",
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    fake.on(QStringLiteral("writer_contest.php"),
            contestJson(overviewOf(aContest({{"joined", c.joined},
                                             {"can_select", c.canSelect},
                                             {"state", c.state},
                                             {"max_stories", c.max}}))));
    // The first round opens the page; later rounds give the service a new answer and press
    // refresh, so the same page has to replace the old card with the next one.
    if (!page)
      open();
    else {
      QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
      settled();
    }
    QWidget* card = in(0, QStringLiteral("participationCard"));
    ASSERT_TRUE(card);
    EXPECT_TRUE(labelsIn(card).contains(u8(c.heading)));
    EXPECT_EQ(textOf(0, QStringLiteral("participationText")), u8(c.text));
    // Both buttons are checked in every round, for presence as well as absence. The null test on
    // c.button must come first, because strcmp may not be given a null pointer.
    for (const char* b : {"joinButton", "leaveButton"})
      EXPECT_EQ(bool(card->findChild<QPushButton*>(QString::fromLatin1(b))), c.button && !strcmp(b, c.button))
          << b;
  }
}

// ---- my-stories tab
// -----------------------------------------------------------------------------------------

TEST_F(WriterContestTest, PickingStaysWithinTheLimitAndSavesTheChoiceInOrder) {
  // The answer depends on the action because overview, candidates and set_stories share one
  // address. The candidates stay the same throughout, whatever is saved, and the end of the test
  // uses that to show where the choice comes from after a reload.
  fake.fallback([](const FakeRequest& r) {
    const QString action = asText(json::at(json::parse(r.body).value_or(Json()), "action"));
    if (action == QLatin1String("candidates")) return contestJson(fourCandidates());
    if (action == QLatin1String("set_stories"))
      return contestJson({{"success", true}, {"message", "সংরক্ষণ হয়েছে"}});
    return contestJson(overviewOf(aContest({{"joined", true}})));
  });
  open();
  EXPECT_EQ(requests("candidates"), 1);
  // Request 0 was the overview and this one follows it because the writer has joined. The contest
  // id came as the string "4" and goes out as a number.
  EXPECT_EQ(fake.requestsTo(QStringLiteral("writer_contest.php"))[1].body,
            R"({"token":"tok","action":"candidates","contest_id":4})");
  page->selectTab(1);
  // Three came ticked ("selected": 1 does not count).
  EXPECT_EQ(page->chosen(), (QList<qint64>{11, 12, 13}));
  EXPECT_EQ(textOf(1, QStringLiteral("pickHeader")),
            u8("গল্প বেছে নিন (৩/৩) — শুধু প্রকাশিত ও দাম-নির্ধারিত গল্প দেখানো হচ্ছে।"));
  auto* fourth = in<ContestPickRow>(1, QStringLiteral("cand_14"));
  ASSERT_TRUE(fourth);
  EXPECT_FALSE(fourth->isTicked());
  EXPECT_TRUE(labelsIn(fourth).contains(u8("দাম: ৳ ৭৫")));
  // With 3 of 3 chosen, a fourth tick is refused with a message, and neither the tick nor the
  // counter changes.
  click(fourth);
  EXPECT_EQ(snack(), u8("সর্বোচ্চ ৩টি গল্প বাছা যাবে।"));
  // The row is looked up again instead of using the pointer from above, which may be gone after a
  // click.
  EXPECT_FALSE(in<ContestPickRow>(1, QStringLiteral("cand_14"))->isTicked());
  EXPECT_TRUE(textOf(1, QStringLiteral("pickHeader")).startsWith(u8("গল্প বেছে নিন (৩/৩)")));
  // Untick one, tick the fourth: the choice keeps the order of ticking.
  click(in(1, QStringLiteral("cand_11")));
  EXPECT_TRUE(textOf(1, QStringLiteral("pickHeader")).startsWith(u8("গল্প বেছে নিন (২/৩)")));
  click(in(1, QStringLiteral("cand_14")));
  EXPECT_TRUE(in<ContestPickRow>(1, QStringLiteral("cand_14"))->isTicked());
  // Step by step: 11, 12, 13 loses 11 and becomes 12, 13; then 14 is added at the end, giving 12,
  // 13, 14. The save below must send the ids in this order.
  EXPECT_EQ(page->chosen(), (QList<qint64>{12, 13, 14}));
  auto* save = in<QPushButton>(1, QStringLiteral("saveButton"));
  ASSERT_TRUE(save);
  EXPECT_EQ(save->text(), u8("সংরক্ষণ করুন (৩টি গল্প)"));
  click(save);
  settled();
  // Third request, after the overview and the candidates. The ids go out as numbers, including 12,
  // which the service had sent as a string.
  EXPECT_EQ(fake.requestsTo(QStringLiteral("writer_contest.php"))[2].body,
            R"({"token":"tok","action":"set_stories","contest_id":4,"story_ids":[12,13,14]})");
  EXPECT_EQ(snack(), u8("সংরক্ষণ হয়েছে"));
  // The reload takes the service's choice again.
  EXPECT_EQ(requests("overview"), 2);
  EXPECT_EQ(requests("candidates"), 2);
  // The local choice was 12, 13, 14. The reloaded candidates still mark 11, 12 and 13, and that
  // wins, so nothing of the old ticks survives a successful save.
  EXPECT_EQ(page->chosen(), (QList<qint64>{11, 12, 13}));
}

TEST_F(WriterContestTest, WithoutALimitTenMayBeChosenAndNoCandidatesSaySo) {
  fake.fallback([](const FakeRequest& r) {
    const QString action = asText(json::at(json::parse(r.body).value_or(Json()), "action"));
    if (action == QLatin1String("candidates"))
      return contestJson({{"success", true}, {"stories", Json::array()}});
    return contestJson(overviewOf(aContest({{"joined", true}, {"max_stories", nullptr}})));
  });
  open();
  // A null max_stories is read as 10, so the counter starts at 0 of 10.
  EXPECT_TRUE(textOf(1, QStringLiteral("pickHeader")).startsWith(u8("গল্প বেছে নিন (০/১০)")));
  EXPECT_EQ(textOf(1, QStringLiteral("emptyLine")), u8("আপনার কোনো প্রকাশিত পেইড গল্প নেই।"));
  EXPECT_EQ(in<QPushButton>(1, QStringLiteral("saveButton"))->text(), u8("সংরক্ষণ করুন (০টি গল্প)"));
  EXPECT_EQ(WriterContestScreen::storyLimit(Json{{"max_stories", 4}}), 4);
  // A limit that is not a whole number is not rounded: "2.5" falls back to 10, the same as a
  // missing one.
  EXPECT_EQ(WriterContestScreen::storyLimit(Json{{"max_stories", "2.5"}}), 10);
}

TEST_F(WriterContestTest, ClosedChoiceShowsSalesAndNotJoinedAsksToJoinFirst) {
  // With can_select false the tab shows sales from the contest data in place of the picker. The
  // numbers come partly as strings ("26" and "2") and partly as numbers.
  fake.on(
      QStringLiteral("writer_contest.php"),
      contestJson(overviewOf(aContest(
          {{"joined", true},
           {"can_select", false},
           {"my_sold", "26"},
           {"my_pending", 3},
           {"my_stories", Json::array({{{"story_title", "শেষ ট্রেনের যাত্রী"}, {"sold", 17}, {"pending", "2"}},
                                       {{"story_title", "কাঁচের ঘর"}, {"pending", 0}}})}}))));
  open();
  EXPECT_EQ(requests("candidates"), 1);  // joined: candidates load after every load
  EXPECT_EQ(textOf(1, QStringLiteral("salesTotal")), u8("আমার মোট বিক্রি: ২৬টি   (যাচাইয়ের অপেক্ষায়: ৩টি)"));
  const QList<QWidget*> rows = page->tabBody(1)->findChildren<QWidget*>(QStringLiteral("storySalesRow"));
  ASSERT_EQ(rows.size(), 2);
  // The pending label appears for the first story, which has 2 waiting. The second has 0 waiting
  // and no "sold" key, so it shows two labels, with its sales as 0.
  EXPECT_EQ(labelsIn(rows[0]),
            (QStringList{u8("শেষ ট্রেনের যাত্রী"), u8("যাচাইয়ের অপেক্ষায়: ২টি"), u8("১৭টি বিক্রি")}));
  EXPECT_EQ(labelsIn(rows[1]), (QStringList{u8("কাঁচের ঘর"), u8("০টি বিক্রি")}));

  fake.on(QStringLiteral("writer_contest.php"),
          contestJson(overviewOf(
              aContest({{"joined", true}, {"can_select", false}, {"my_stories", Json::array()}}))));
  QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
  settled();
  // Without my_sold the total is 0, and without my_pending the part in brackets is left out.
  EXPECT_EQ(textOf(1, QStringLiteral("salesTotal")), u8("আমার মোট বিক্রি: ০টি"));
  EXPECT_TRUE(labelsIn(page->tabBody(1)).contains(u8("আপনি কোনো গল্প বাছেননি।")));

  // The default contest has joined false and can_select true. Not having joined comes first: the
  // tab shows the hint and no picker, although choosing would still be open.
  fake.on(QStringLiteral("writer_contest.php"), contestJson(overviewOf(aContest())));
  QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
  settled();
  EXPECT_EQ(labelsIn(page->tabBody(1)), QStringList{u8("আগে \"অংশগ্রহণ\" ট্যাব থেকে অংশগ্রহণ নিশ্চিত করুন।")});
}

// ---- rank tab
// -------------------------------------------------------------------------------------------------

TEST_F(WriterContestTest, LeaderboardPlacesAndTheWritersOwnRank) {
  // The rows cover the ways a place can be drawn: a prize place with a medal, a rank without a
  // prize, a prize place whose rank 5 has no medal, and a rank that cannot be read. The sold value
  // is left out of the third row.
  const Json board =
      Json::array({{{"rank", 1}, {"prize_place", 1}, {"name", "অনন্যা দাস"}, {"is_verified", 1}, {"sold", 24}},
                   {{"rank", 2}, {"name", "রফিকুল ইসলাম"}, {"sold", "21"}},
                   {{"rank", 5}, {"prize_place", "1"}, {"name", "সুমন চৌধুরী"}, {"is_me", true}},
                   {{"rank", "x"}, {"prize_place", 0}, {"name", "তৌহিদ"}, {"sold", 2}}});
  // Ranks 1 and 3 get a medal, the latter although it comes as a string. Rank 12 has none, and its
  // text begins with the space that would follow the medal. No rank at all gives a dash.
  const struct {
    Json rank;
    const char* big;
  } ranks[] = {{1, "🥇 ১ তম স্থান"},
               {12, " ১২ তম স্থান"},
               {"3", "🥉 ৩ তম স্থান"},
               {nullptr, "—"}};
  for (const auto& c : ranks) {
    SCOPED_TRACE(c.big);
    Json contest = aContest({{"joined", true},
                             {"can_select", false},
                             {"leaderboard", board},
                             {"my_sold", 9},
                             {"my_pending", "2"}});
    // For the null case the key is left out of the contest, so the dash is checked for a missing
    // rank and not for one sent as null.
    if (!c.rank.is_null()) contest["my_rank"] = c.rank;
    fake.on(QStringLiteral("writer_contest.php"), contestJson(overviewOf(contest)));
    if (!page)
      open();
    else {
      QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
      settled();
    }
    EXPECT_EQ(textOf(2, QStringLiteral("myRank")), u8(c.big));
  }
  // These checks run on the page as the last round left it. The 5 is the participant count from
  // the defaults, not the number of rows on the board, which is 4.
  EXPECT_EQ(textOf(2, QStringLiteral("mySold")), u8("মোট বিক্রি: ৯টি · ৫ জনের মধ্যে"));
  EXPECT_EQ(textOf(2, QStringLiteral("myPending")), u8("যাচাইয়ের অপেক্ষায় ২টি — নিশ্চিত হলে যোগ হবে"));
  EXPECT_EQ(textOf(2, QStringLiteral("boardHeading")), u8("শীতের গল্প বিক্রি প্রতিযোগিতা — র্যাংক তালিকা "
                                                          "(🟢 "
                                                          "চলছে)"));
  // The writer's own row has a different object name, so one search by name would miss it. Going
  // through all the children keeps both kinds in the order of the board.
  QList<QWidget*> rows;
  for (QWidget* w : page->tabBody(2)->findChildren<QWidget*>())
    if (w->objectName() == QLatin1String("standing") || w->objectName() == QLatin1String("myStanding"))
      rows << w;
  ASSERT_EQ(rows.size(), 4);
  auto place = [](QWidget* row) { return row->findChild<QLabel*>(QStringLiteral("place"))->text(); };
  auto sold = [](QWidget* row) { return row->findChild<QLabel*>(QStringLiteral("sold"))->text(); };
  auto name = [](QWidget* row) { return row->findChild<AuthorNameWithBadge*>(); };
  EXPECT_EQ(place(rows[0]), u8("🥇"));
  EXPECT_TRUE(name(rows[0])->badge());
  // This row has rank 2 but no prize_place, so it shows the plain number and no silver medal.
  EXPECT_EQ(place(rows[1]), u8("২"));
  EXPECT_EQ(sold(rows[1]), u8("২১টি"));
  EXPECT_FALSE(name(rows[1])->badge());
  // A prize row whose rank has no medal shows an empty place; the writer's own row stands out.
  EXPECT_EQ(place(rows[2]), QString());
  EXPECT_EQ(rows[2]->objectName(), QStringLiteral("myStanding"));
  EXPECT_EQ(name(rows[2])->name(), u8("সুমন চৌধুরী (আপনি)"));
  EXPECT_EQ(sold(rows[2]), u8("০টি"));
  // The rank "x" cannot be read and shows as 0. Its prize_place of 0 does not count as a prize.
  EXPECT_EQ(place(rows[3]), u8("০"));

  // Not joined: a hint instead of the place; an empty board says so.
  fake.on(QStringLiteral("writer_contest.php"), contestJson(overviewOf(aContest({{"leaderboard", "none"}}))));
  // The leaderboard is now a string instead of an array and is treated like an empty one.
  QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
  settled();
  EXPECT_FALSE(in(2, QStringLiteral("myRank")));
  EXPECT_TRUE(
      labelsIn(in(2, QStringLiteral("myRankCard"))).contains(u8("র্যাংকে নিজের স্থান দেখতে আগে অংশগ্রহণ করুন।")));
  EXPECT_EQ(textOf(2, QStringLiteral("boardEmpty")), u8("এখনো কেউ অংশগ্রহণ করেননি।"));
}

// ---- actions
// ----------------------------------------------------------------------------------------------------

TEST_F(WriterContestTest, JoiningReloadsAndOpensMyStoriesARefusalStays) {
  // Both variables are captured by reference, so changing joinReply in the middle of the test
  // changes the next answer, and joined decides what the following overview says.
  bool joined = false;
  QByteArray joinReply = R"({"success":false,"message":"অংশগ্রহণের সময় শেষ।"})";
  fake.fallback([&](const FakeRequest& r) {
    const QString action = asText(json::at(json::parse(r.body).value_or(Json()), "action"));
    if (action == QLatin1String("join")) {
      const auto reply = json::parse(joinReply).value_or(Json());
      // The reply is const, and reading a key that is not there from a const object is not allowed
      // in this JSON library. Each joinReply must therefore be valid JSON with a "success" key.
      joined = reply["success"] == Json(true);
      return FakeResponse::json(joinReply);
    }
    if (action == QLatin1String("candidates")) return contestJson(fourCandidates());
    return contestJson(overviewOf(aContest({{"joined", joined}})));
  });
  open();
  click(in(0, QStringLiteral("joinButton")));
  settled();
  EXPECT_EQ(snack(), u8("অংশগ্রহণের সময় শেষ।"));
  // After the refusal the page stays on the first tab, does not load again and still offers the
  // button, so the writer can try once more.
  EXPECT_EQ(page->tabIndex(), 0);
  EXPECT_EQ(requests("overview"), 1);
  EXPECT_TRUE(in(0, QStringLiteral("joinButton")));

  joinReply = R"({"success":true,"message":"অংশগ্রহণ নিশ্চিত হয়েছে!"})";
  click(in(0, QStringLiteral("joinButton")));
  settled();
  // The order after the second click is join, overview, candidates. The candidates come last
  // because they are asked for once the new overview says that the writer has joined.
  EXPECT_EQ(fake.requestsTo(QStringLiteral("writer_contest.php")).last().body,
            R"({"token":"tok","action":"candidates","contest_id":4})");
  EXPECT_EQ(requests("join"), 2);
  EXPECT_EQ(requests("overview"), 2);
  EXPECT_EQ(page->tabIndex(), 1);
  EXPECT_EQ(page->tabBar()->currentIndex(), 1);
  EXPECT_TRUE(in(1, QStringLiteral("pickHeader")));
  EXPECT_TRUE(in(0, QStringLiteral("leaveButton")));
}

TEST_F(WriterContestTest, LeavingAsksFirstAndNoChangesNothing) {
  bool joined = true;
  // The leave answer switches joined off, so the reload that follows already describes a writer
  // who is not taking part.
  fake.fallback([&](const FakeRequest& r) {
    const QString action = asText(json::at(json::parse(r.body).value_or(Json()), "action"));
    if (action == QLatin1String("leave")) {
      joined = false;
      return contestJson({{"success", true}, {"message", "অংশগ্রহণ বাতিল হয়েছে।"}});
    }
    if (action == QLatin1String("candidates")) return contestJson(fourCandidates());
    return contestJson(overviewOf(aContest({{"joined", joined}})));
  });
  open();
  click(in(0, QStringLiteral("leaveButton")));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return dialog() != nullptr; }));
  const QStringList asked = labelsIn(dialog());
  EXPECT_TRUE(asked.contains(u8("অংশগ্রহণ বাতিল করবেন?")));
  EXPECT_TRUE(asked.contains(u8("আপনার বাছাই করা গল্পের তালিকাও মুছে যাবে।")));
  EXPECT_EQ(dialog()->findChild<QPushButton*>(QStringLiteral("cancelButton"))->text(), u8("না"));
  EXPECT_EQ(dialog()->findChild<QPushButton*>(QStringLiteral("confirmButton"))->text(), u8("হ্যাঁ, বাতিল"));
  answerDialog(false);
  settled();
  // Answering no must send nothing, and it must also release the page: if busy() stayed on, the
  // second attempt below would be dropped.
  EXPECT_EQ(requests("leave"), 0);
  EXPECT_EQ(requests("overview"), 1);
  EXPECT_EQ(page->chosen().size(), 3);
  EXPECT_FALSE(page->busy());

  click(in(0, QStringLiteral("leaveButton")));
  answerDialog(true);
  settled();
  EXPECT_EQ(requests("leave"), 1);
  // Index 2 comes right after the overview and the candidates of the first load, which also shows
  // that the refused dialog sent nothing in between.
  EXPECT_EQ(fake.requestsTo(QStringLiteral("writer_contest.php"))[2].body,
            R"({"token":"tok","action":"leave","contest_id":4})");
  EXPECT_EQ(snack(), u8("অংশগ্রহণ বাতিল হয়েছে।"));
  EXPECT_EQ(requests("overview"), 2);
  // The lists held by the page are emptied too, not just hidden, although the service would still
  // hand out four candidates.
  EXPECT_TRUE(page->chosen().isEmpty());
  EXPECT_TRUE(page->candidates().isEmpty());
  EXPECT_TRUE(in(0, QStringLiteral("joinButton")));
}

TEST_F(WriterContestTest, AFailedSaveKeepsTheTicksAndOneActionRunsAtATime) {
  // The 400 ms delay on set_stories keeps the save under way while the checks in the middle run.
  // click() settles the page but does not wait for that reply.
  fake.fallback([](const FakeRequest& r) {
    const QString action = asText(json::at(json::parse(r.body).value_or(Json()), "action"));
    if (action == QLatin1String("candidates")) return contestJson(fourCandidates());
    if (action == QLatin1String("set_stories"))
      return contestJson({{"success", false}, {"message", "গল্প বাছাইয়ের সময় শেষ।"}}, 400);
    return contestJson(overviewOf(aContest({{"joined", true}})));
  });
  open();
  page->selectTab(1);
  // One story is unticked so that the choice, 11 and 12, differs from the 11, 12, 13 the service
  // offers. Otherwise the check at the end could not tell kept ticks from reloaded ones.
  click(in(1, QStringLiteral("cand_13")));
  EXPECT_EQ(page->chosen(), (QList<qint64>{11, 12}));
  auto* save = in<QPushButton>(1, QStringLiteral("saveButton"));
  click(save);
  // While the save runs: the buttons are off and a second action is dropped.
  EXPECT_TRUE(page->busy());
  EXPECT_FALSE(in<QPushButton>(1, QStringLiteral("saveButton"))->isEnabled());
  EXPECT_FALSE(in<QPushButton>(0, QStringLiteral("leaveButton"))->isEnabled());
  // The methods are called directly because a disabled button cannot be clicked. This checks the
  // guard inside the page itself: one save is recorded, no leave is sent, and _leave() does not
  // even open its dialog.
  page->_saveStories();
  page->_join();
  page->_leave();
  settled();
  EXPECT_FALSE(dialog());
  EXPECT_EQ(requests("set_stories"), 1);
  EXPECT_EQ(requests("leave"), 0);
  EXPECT_EQ(requests("overview"), 1);  // no reload after a refusal
  EXPECT_EQ(snack(), u8("গল্প বাছাইয়ের সময় শেষ।"));
  EXPECT_FALSE(page->busy());
  EXPECT_EQ(page->chosen(), (QList<qint64>{11, 12}));
  EXPECT_TRUE(in<QPushButton>(1, QStringLiteral("saveButton"))->isEnabled());
  EXPECT_TRUE(textOf(1, QStringLiteral("pickHeader")).startsWith(u8("গল্প বেছে নিন (২/৩)")));
}

TEST_F(WriterContestTest, AFailedLoadShowsItsMessageWithRetry) {
  // The refusal carries no message, so the page falls back to its fixed text. The next answer has
  // one, and that is shown as it is.
  fake.on(QStringLiteral("writer_contest.php"), contestJson({{"success", false}}));
  open();
  ASSERT_EQ(page->currentBody()->objectName(), QStringLiteral("errorBox"));
  EXPECT_EQ(page->currentBody()->findChild<QLabel*>(QStringLiteral("errorText"))->text(),
            u8("লোড করা যায়নি।"));
  fake.on(QStringLiteral("writer_contest.php"),
          contestJson({{"success", false}, {"message", "শুধু লেখকদের জন্য।"}}));
  click(page->currentBody()->findChild<QPushButton*>(QStringLiteral("retryButton")));
  settled();
  EXPECT_EQ(page->currentBody()->findChild<QLabel*>(QStringLiteral("errorText"))->text(),
            u8("শুধু লেখকদের জন্য।"));
  // The 300 ms delay leaves time to see the spinner before the answer arrives.
  fake.on(QStringLiteral("writer_contest.php"), contestJson(overviewOf(aContest()), 300));
  click(page->currentBody()->findChild<QPushButton*>(QStringLiteral("retryButton")));
  // A reload passes through the spinner with the refresh button off.
  EXPECT_TRUE(page->loading());
  EXPECT_EQ(page->currentBody()->objectName(), QStringLiteral("spinner"));
  EXPECT_FALSE(page->refreshButton()->isEnabled());
  settled();
  EXPECT_TRUE(page->refreshButton()->isEnabled());
  EXPECT_TRUE(in(0, QStringLiteral("contestCard")));
}

TEST_F(WriterContestTest, ClosingMidLoadOrMidSaveTouchesNothing) {
  fake.on(QStringLiteral("writer_contest.php"), contestJson(overviewOf(aContest()), 400));
  open(700, false);
  // Waits until the service has the request, so that the page is closed with a reply really on its
  // way and not before anything was sent.
  ASSERT_TRUE(testsupport::pumpUntil(
      [this]() { return fake.requestsTo(QStringLiteral("writer_contest.php")).size() == 1; }));
  app->navigator()->pop();
  testsupport::settleAndReap();
  // The reply arrives after the page has been deleted. Getting through this wait without a crash
  // is the main point; the null page below confirms that it was gone.
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settleAndReap();
  EXPECT_FALSE(page);

  // Clears the recorded requests as well, so the counts further down cover just the second half of
  // the test.
  fake.reset();
  fake.fallback([](const FakeRequest& r) {
    const QString action = asText(json::at(json::parse(r.body).value_or(Json()), "action"));
    if (action == QLatin1String("candidates")) return contestJson(fourCandidates());
    if (action == QLatin1String("set_stories"))
      return contestJson({{"success", true}, {"message", "ঠিক আছে"}}, 400);
    return contestJson(overviewOf(aContest({{"joined", true}})));
  });
  // The page is pushed by hand instead of through open(), because the app with its root page is
  // still running from the first half.
  page = new WriterContestScreen;
  app->navigator()->push(page, Navigator::Transition::None);
  settled();
  page->selectTab(1);
  click(in(1, QStringLiteral("saveButton")));
  ASSERT_TRUE(testsupport::pumpUntil([this]() { return requests("set_stories") == 1; }));
  app->navigator()->pop();
  testsupport::settleAndReap();
  EXPECT_TRUE(testsupport::waitForReplies());
  testsupport::settleAndReap();
  EXPECT_FALSE(page);
  EXPECT_EQ(requests("overview"), 1);  // no reload after the page closed
  // The service answered the save with a message, but a closed page must not show it.
  EXPECT_EQ(snack(), QString());
}

// ---- look
// ---------------------------------------------------------------------------------------------------------

TEST_F(WriterContestTest, RendersInBothModesNarrowAndWide) {
  const Json board =
      Json::array({{{"rank", 1}, {"prize_place", 1}, {"name", "অনন্যা দাস"}, {"is_verified", 1}, {"sold", 24}},
                   {{"rank", 2}, {"prize_place", 2}, {"name", "সুমন চৌধুরী"}, {"is_me", true}, {"sold", 17}}});
  // The board is captured by value, so the handler owns its copy. Its own row has rank 2, in line
  // with my_rank, so the card and the list agree in the pictures.
  fake.fallback([board](const FakeRequest& r) {
    const QString action = asText(json::at(json::parse(r.body).value_or(Json()), "action"));
    if (action == QLatin1String("candidates")) return contestJson(fourCandidates());
    return contestJson(
        overviewOf(aContest({{"joined", true}, {"leaderboard", board}, {"my_rank", 2}}), pastContests()));
  });
  for (const bool dark : {true, false}) {
    for (const int width : {420, 1000}) {
      SCOPED_TRACE(QStringLiteral("%1 %2").arg(dark).arg(width).toStdString());
      // The mode is set before the page is built, so these pictures show a first build. Switching
      // while the page is open is tested separately.
      ThemeNotifier::isDarkMode.set(dark);
      open(width);
      const AppColors c(dark);
      for (int tab = 0; tab < 3; ++tab) {
        page->selectTab(tab);
        testsupport::settleAndReap();
        const QString name =
            QStringLiteral("writer_contest_%1_%2_%3").arg(dark ? "dark" : "light").arg(width).arg(tab);
        testsupport::renderToPng(page, name);
      }
      // The grab is taken with the last tab of the loop, the rank tab, still selected. The sample
      // lies three pixels in from the bottom right corner.
      const QImage img = page->grab().toImage();
      // The page background beside the column (or below the last card) and the gold join-tab border.
      EXPECT_TRUE(testsupport::near(img.pixel(img.width() - 3, img.height() - 3), c.bg(), 6));
      page->selectTab(1);
      testsupport::settleAndReap();
      // A ticked row's inside is the card colour; the save button's middle is gold.
      auto* row = in<ContestPickRow>(1, QStringLiteral("cand_11"));
      ASSERT_TRUE(row);
      const QImage rowImg = row->grab().toImage();
      EXPECT_TRUE(testsupport::near(rowImg.pixel(rowImg.width() - 6, rowImg.height() / 2), c.card(), 8));
      // The middle of the top edge is the row's border, which is gold for a ticked story. The
      // tolerance of 40 is much wider than the 8 used for the inside.
      EXPECT_TRUE(
          testsupport::near(rowImg.pixel(rowImg.width() / 2, 0), argb(WriterContestScreen::kGold), 40));
      auto* save = in<QPushButton>(1, QStringLiteral("saveButton"));
      const QImage saveImg = save->grab().toImage();
      EXPECT_TRUE(
          testsupport::near(saveImg.pixel(6, saveImg.height() / 2), argb(WriterContestScreen::kGold), 12));
      // The old page is taken down before the next open(), so two rounds never have a page alive
      // together.
      app->navigator()->replaceAll(new Page, Navigator::Transition::None);
      testsupport::settleAndReap();
    }
  }
}

// A click on a tab does not take the keyboard focus, and a tab bar reached by the keyboard draws no
// frame of the style's highlight colour over the selected tab: the gold underline marks it.
TEST_F(WriterContestTest, TheSelectedTabCarriesNoFocusFrame) {
  fake.on(QStringLiteral("writer_contest.php"), contestJson(overviewOf(aContest(), pastContests())));
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark);
    ThemeNotifier::isDarkMode.set(dark);
    open();
    QTabBar* bar = page->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    testsupport::settle();
    EXPECT_EQ(bar->currentIndex(), 1);
    EXPECT_FALSE(bar->hasFocus());
    // Qt styles may draw the focus mark just when the window's last focus change came from the
    // keyboard. Setting this attribute and using the Tab reason creates that state; without it the
    // count below could be 0 merely because no style would draw a frame.
    bar->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    bar->setFocus(Qt::TabFocusReason);
    testsupport::settle();
    const QColor highlight = bar->palette().color(QPalette::Highlight);
    const QImage img = bar->grab().toImage();
    const QRect tab = bar->tabRect(1);
    // Counts the pixels of the selected tab that come close to the highlight colour; not one is
    // allowed. The rectangle is in widget coordinates and is used directly for image pixels, which
    // fits as long as the grab has a device pixel ratio of 1. QRect's bottom() and right() still
    // belong to the rectangle, hence <= in the loops.
    int framed = 0;
    for (int y = tab.top(); y <= tab.bottom(); ++y)
      for (int x = tab.left(); x <= tab.right(); ++x)
        if (testsupport::near(img.pixel(x, y), highlight, 24)) ++framed;
    EXPECT_EQ(framed, 0);
    app->navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
  }
}

TEST_F(WriterContestTest, ThemeChangeRebuildsKeepingTheTab) {
  fake.on(QStringLiteral("writer_contest.php"), contestJson(overviewOf(aContest(), pastContests())));
  open();
  page->selectTab(2);
  ThemeNotifier::isDarkMode.set(false);
  testsupport::settleAndReap();
  EXPECT_EQ(page->tabIndex(), 2);
  EXPECT_EQ(page->tabBar()->currentIndex(), 2);
  EXPECT_EQ(page->palette().color(QPalette::Window), AppColors(false).bg());
  EXPECT_TRUE(in(2, QStringLiteral("myRankCard")));
  // The rebuild uses the data the page already holds: there is still one overview request.
  EXPECT_EQ(requests("overview"), 1);
}

// ---- against the sample service
// ----------------------------------------------------------------------------------

TEST(WriterContestSample, TheDemoWriterJoinsPicksHisBookAndSeesTheRank) {
  // The service lives outside the loop and keeps its state over both rounds. The dark round joins
  // and saves, and the light round starts from that result, so the order of the modes matters.
  testsupport::SampleOnLoopback loopback;
  ASSERT_TRUE(loopback.signIn(QStringLiteral("writer@vellumo.test"), QStringLiteral("writer123")));
  for (const bool dark : {true, false}) {
    ThemeNotifier::isDarkMode.set(dark);
    VellumoApp app;
    app.resize(900, 900);
    app.show();
    app.navigator()->replaceAll(new Page, Navigator::Transition::None);
    QPointer<WriterContestScreen> page = new WriterContestScreen;
    app.navigator()->push(page, Navigator::Transition::None);
    // Unlike settled() in the fixture, this also waits for busy() to end. It uses page without a
    // null check, so it may be called just while the page is open.
    auto idle = [&]() { return !page->loading() && !page->candidatesLoading() && !page->busy(); };
    ASSERT_TRUE(testsupport::pumpUntil(idle));
    testsupport::settleAndReap();
    if (!dark) {
      // Joined in the first round: the choice is there already.
      EXPECT_EQ(page->chosen().size(), 1);
    } else {
      auto* join = page->tabBody(0)->findChild<QPushButton*>(QStringLiteral("joinButton"));
      ASSERT_TRUE(join);
      testsupport::renderToPng(page, QStringLiteral("writer_contest_sample_join"));
      QTest::mouseClick(join, Qt::LeftButton);
      // idle() says that nothing is running, not that the join worked. The second tab and the
      // loaded candidates show that the reload after it has finished as well.
      ASSERT_TRUE(testsupport::pumpUntil(
          [&]() { return idle() && page->tabIndex() == 1 && page->candidatesLoaded(); }));
      testsupport::settleAndReap();
      // The writer's one published, priced book (the one in review is not offered).
      const QList<ContestPickRow*> rows = page->tabBody(1)->findChildren<ContestPickRow*>();
      ASSERT_EQ(rows.size(), 1);
      // The names are copied first because the row pointers do not outlive a tick, while the names
      // stay valid.
      QStringList names;
      for (ContestPickRow* r : rows) names << r->objectName();
      // Each tick rebuilds the tab: find the row anew every time.
      for (const QString& name : names) {
        QTest::mouseClick(page->tabBody(1)->findChild<ContestPickRow*>(name), Qt::LeftButton);
        testsupport::settleAndReap();
      }
      QTest::mouseClick(page->tabBody(1)->findChild<QPushButton*>(QStringLiteral("saveButton")),
                        Qt::LeftButton);
      ASSERT_TRUE(testsupport::pumpUntil([&]() { return idle() && page->candidatesLoaded(); }));
      testsupport::settleAndReap();
      EXPECT_EQ(page->chosen().size(), 1);
    }
    const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
    for (int tab = 0; tab < 3; ++tab) {
      page->selectTab(tab);
      testsupport::settleAndReap();
      testsupport::renderToPng(page, QStringLiteral("writer_contest_sample_%1_%2").arg(mode).arg(tab));
    }
    QWidget* mine = page->tabBody(2)->findChild<QWidget*>(QStringLiteral("myStanding"));
    ASSERT_TRUE(mine);
    EXPECT_TRUE(mine->findChild<AuthorNameWithBadge*>()->name().endsWith(u8(" (আপনি)")));
    // The rank card must contain the word for a place. A writer without a rank would get the dash,
    // so this shows that the sample service has really ranked him.
    EXPECT_TRUE(
        page->tabBody(2)->findChild<QLabel*>(QStringLiteral("myRank"))->text().contains(u8("তম স্থান")));
    // The page is replaced while this round's app is still alive, since the app goes out of scope
    // at the end of the loop body.
    app.navigator()->replaceAll(new Page, Navigator::Transition::None);
    testsupport::settleAndReap();
  }
  // The mode is shared by the whole program and the last round left it on light. This test does
  // not use the fixture, so it sets dark again itself for the tests that follow.
  ThemeNotifier::isDarkMode.set(true);
}

}  // namespace
