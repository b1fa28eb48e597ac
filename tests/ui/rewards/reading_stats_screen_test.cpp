// The reading statistics page and its monthly challenge card: the month request and the month
// steps, the day grid, the counts, the streak card's texts and milestone, a failed load of another
// month, the certificates button, the challenge card's texts and segments, and both looks.
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/bn_text.h"
#include "core/clock.h"
#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/page.h"
#include "fake_service/fake_service.h"
#include "screens/rewards/monthly_challenge_card.h"
#include "screens/rewards/reading_stats_screen.h"
#include "services/nav_requests.h"
#include "services/net_client.h"
#include "services/session.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"
#include "support/app_page_test.h"

namespace {

using testsupport::u8;

FakeResponse statsAnswer(const Json& j, int delayMs = 0) {
  FakeResponse f = FakeResponse::json(json::dump(j));
  f.delayMs = delayMs;
  return f;
}

// Holds the three answers as replaceable functions, so a test can swap stats, streak or challenge
// while the app runs and the next request gets the new one.
class ReadingStatsTest : public testsupport::AppPageTest {
 protected:
  void SetUp() override {
    AppPageTest::SetUp();
    // The theme is a static that outlives one fixture, and a test below turns it dark, so each
    // test starts from light.
    ThemeNotifier::isDarkMode.set(false);
    sessionUser = SessionUser(Json{{"id", 1}, {"name", "তানজিলা"}});
    // There is no certificate_count here on purpose: the certificates figure then has to fall back
    // to completed_count.
    stats = [](const QString&) {
      return statsAnswer(Json{{"success", true},
                              {"completed_count", 4},
                              {"total_minutes", 310},
                              {"active_days", Json::array({1, 2, 15})}});
    };
    // current 12 lies past next_milestone 10, so the bar has to be held at full. The week has one
    // plain day and one marked is_today, and the badges one earned and one without the flag.
    streak = [] {
      return statsAnswer(
          Json{{"success", true},
               {"current", 12},
               {"longest", 19},
               {"total_days", 64},
               {"read_today", true},
               {"next_milestone", 10},
               {"week", Json::array({Json{{"date", "2025-12-29"}, {"read", true}},
                                     Json{{"date", "2025-12-31"}, {"read", false}, {"is_today", true}}})},
               {"badges", Json::array({Json{{"days", 7}, {"earned", true}}, Json{{"days", 30}}})}});
    };
    // The bare 5 among the stories is not an object and must give no chip, so this answer shows a
    // single story.
    challenge = [] {
      return statsAnswer(Json{{"success", true},
                              {"target", 3},
                              {"done", 1},
                              {"days_left", 12},
                              {"month_name", "জানুয়ারি"},
                              {"stories", Json::array({Json{{"title", "নিশিডাক"}}, 5})}});
    };
    // The lambda reads the members through this at the time of each request instead of copying
    // them, which is what makes swapping them mid-test work. An endpoint not named here gets a
    // plain success=false.
    fake.fallback([this](const FakeRequest& r) {
      if (r.endpoint == QLatin1String("get_reading_stats.php"))
        return stats(asText(json::at(r.jsonBody(), "month")));
      if (r.endpoint == QLatin1String("get_reading_streak.php")) return streak();
      if (r.endpoint == QLatin1String("get_monthly_challenge.php")) return challenge();
      return statsAnswer(Json{{"success", false}});
    });
    // Comes last, so that the theme, the user and the answers are in place before the app can ask
    // for anything.
    startApp(480, 1000);
  }
  bool waitFor(const std::function<bool()>& done) { return testsupport::pumpUntil(done, 60'000, 8'000, 0); }
  // Puts the screen in as the sole page and waits for its figures. isLoading covers just those:
  // the streak and the challenge card can still be waiting for their answers when this returns, so
  // tests that need them wait separately. The failed wait is an EXPECT because an ASSERT cannot be
  // used in a function that returns a value.
  ReadingStatsScreen* open() {
    page = new ReadingStatsScreen;
    app->navigator()->replaceAll(page, Navigator::Transition::None);
    EXPECT_TRUE(waitFor([this]() { return page && !page->isLoading(); }));
    testsupport::settle();
    return page;
  }
  // A rebuilt body takes its old widgets out of the page at once: what is found is what is shown.
  QString text(const char* name) const {
    // A missing label and an empty one both read as an empty string, so a test for absence has to
    // use shown() instead. The page must be alive.
    QLabel* l = page->findChild<QLabel*>(QString::fromLatin1(name));
    return l ? l->text() : QString();
  }
  template <typename T>
  T* shown(const char* name) const {
    return page->findChild<T*>(QString::fromLatin1(name));
  }
  // The month of each figures request so far, in the order asked; its size also tells how many
  // loads were started.
  QStringList months() const {
    QStringList out;
    for (const FakeRequest& r : fake.requestsTo(QStringLiteral("get_reading_stats.php")))
      out << asText(json::at(r.jsonBody(), "month"));
    return out;
  }

  testsupport::Isolation iso;
  std::function<FakeResponse(const QString&)> stats;
  std::function<FakeResponse()> streak;
  std::function<FakeResponse()> challenge;
  // Goes null when the page is deleted, which lets the waits test it before calling into it.
  QPointer<ReadingStatsScreen> page;
};

}  // namespace

TEST(ReadingStatsTexts, MonthsStreakMessagesAndWeekdays) {
  EXPECT_EQ(ReadingStatsScreen::monthText(QDate(2026, 3, 9)), QStringLiteral("2026-03"));
  // The month name is Bengali but the year keeps Latin digits, unlike the streak texts below.
  EXPECT_EQ(ReadingStatsScreen::monthLabel(QDate(2026, 12, 1)), u8("ডিসেম্বর 2026"));
  // The cases pin the order of the choices. A current of 0 gives the start text even with
  // read_today true. read_today counts only as a real true: with 14 days, true congratulates,
  // while the number 1 is taken as not read and promises day 15. A current sent as the string "7"
  // is still read, giving 7 + 1 = 8.
  const struct {
    Json streak;
    const char* message;
  } cases[] = {
      {Json{{"current", 14}, {"read_today", true}}, "🎉 অভিনন্দন! ১৪ দিনের ধারা পূর্ণ হয়েছে"},
      {Json{{"current", "7"}, {"read_today", false}}, "আজ পড়লে ধারা ৮ দিনে পৌঁছাবে — ধারা ভাঙতে দেবেন না!"},
      {Json{{"current", 0}, {"read_today", true}}, "আজ একটা পর্ব পড়ে ধারা শুরু করুন 📖"},
      {Json{{"current", 9}, {"read_today", true}}, "আজকের পড়া হয়ে গেছে ✅ কাল আবার ফিরে আসুন"},
      {Json{{"current", 14}, {"read_today", 1}}, "আজ পড়লে ধারা ১৫ দিনে পৌঁছাবে — ধারা ভাঙতে দেবেন না!"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadingStatsScreen::streakMessage(c.streak), u8(c.message));
  EXPECT_EQ(ReadingStatsScreen::weekdayShort(QStringLiteral("2025-12-29")), u8("সোম"));
  EXPECT_EQ(ReadingStatsScreen::weekdayShort(QStringLiteral("2026-01-04")), u8("রবি"));
  // Text that is no date gives an empty string rather than some default weekday.
  EXPECT_EQ(ReadingStatsScreen::weekdayShort(QStringLiteral("কাল")), QString());
  // A milestone of 0 or below, or one that does not read, is none.
  for (const Json& none : {Json(0), Json(-4), Json("x"), Json()})
    EXPECT_FALSE(ReadingStatsScreen::milestoneOf(Json{{"next_milestone", none}}))
        << json::dump(none).toStdString();
  EXPECT_EQ(ReadingStatsScreen::milestoneOf(Json{{"next_milestone", "10"}}), 10);
}

// Day 1 sits at the top left whatever weekday the month starts on, and day 8 opens a new row at
// the left edge. The months cover all four lengths, with 2028 as the leap year.
TEST(ReadingStatsGrid, OneCellPerDayFromTheFirst) {
  const AppColors c(false);
  const struct {
    QDate month;
    int days;
  } cases[] = {
      {QDate(2028, 2, 1), 29}, {QDate(2027, 2, 1), 28}, {QDate(2026, 4, 1), 30}, {QDate(2026, 7, 1), 31}};
  for (const auto& m : cases) {
    StatsDayGrid grid(c, m.month.daysInMonth(), {});
    EXPECT_EQ(grid.days(), m.days);
    EXPECT_EQ(grid.cellRect(1, 350).topLeft(), QPointF(0, 0));
    EXPECT_DOUBLE_EQ(grid.cellRect(8, 350).left(), 0);
    EXPECT_GT(grid.cellRect(8, 350).top(), 0);
  }
}

// Traces the rules of viewOf. A missing target is 3 and missing counts are 0. done is cut to the
// target, so 5 of 3 shows 3/3. completed wins even at 0/3. A target of -3 pulls done down to -3,
// which counts as won and draws no segments. A target of 1000000000 keeps its true count in the
// text but is drawn as one segment, so the painting does not grow with what the server sends.
TEST(ChallengeCardView, TextsCountsAndWonStates) {
  const struct {
    Json info;
    const char* count;
    const char* message;
    const char* sign;
    qint64 segments;
  } cases[] = {
      {Json::object(), "০/৩",
       "একটা গল্পের সব পর্ব পড়ে শেষ করলেই প্রথম ধাপ পূরণ, সাথে সার্টিফিকেট। মাস শেষ হতে আর ০ দিন।", "🎯", 3},
      {Json{{"target", 3}, {"done", 5}}, "৩/৩", "🎉 চ্যালেঞ্জ জয়! অভিনন্দন — এই মাসের লক্ষ্য পূরণ হয়েছে।", "🏆", 3},
      {Json{{"target", "3"}, {"done", 1}, {"days_left", 12}}, "১/৩", "আর ২টা গল্প বাকি · মাস শেষ হতে ১২ দিন",
       "🎯", 3},
      {Json{{"completed", true}, {"done", 0}}, "০/৩", "🎉 চ্যালেঞ্জ জয়! অভিনন্দন — এই মাসের লক্ষ্য পূরণ হয়েছে।", "🏆",
       3},
      {Json{{"target", -3}}, "-৩/-৩", "🎉 চ্যালেঞ্জ জয়! অভিনন্দন — এই মাসের লক্ষ্য পূরণ হয়েছে।", "🏆", 0},
      {Json{{"target", 1000000000}, {"done", 2}}, "২/১০০০০০০০০০",
       "আর ৯৯৯৯৯৯৯৯৮টা গল্প বাকি · মাস শেষ হতে ০ দিন", "🎯", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(json::dump(c.info).toStdString());
    const MonthlyChallengeCard::View v = MonthlyChallengeCard::viewOf(c.info);
    EXPECT_EQ(v.count, u8(c.count));
    EXPECT_EQ(v.message, u8(c.message));
    EXPECT_EQ(v.sign, u8(c.sign));
    EXPECT_EQ(ChallengeSegments(v.target, v.done, true).segmentCount(), c.segments);
  }
  // Entries that are not objects are dropped, here 7 and "x". An object without a title is kept
  // and leaves a tick with nothing after it, so four entries give two chips.
  const auto v = MonthlyChallengeCard::viewOf(
      Json{{"stories", Json::array({Json{{"title", "নিশিডাক"}}, 7, "x", Json::object()})}});
  EXPECT_EQ(v.stories, (QStringList{u8("✅ নিশিডাক"), u8("✅ ")}));
}

TEST_F(ReadingStatsTest, LoadsTheMonthAndWalksMonthsPastTheYear) {
  open();
  EXPECT_EQ(months(), QStringList{QStringLiteral("2026-01")});
  EXPECT_EQ(text("monthLabel"), u8("জানুয়ারি 2026"));
  EXPECT_EQ(text("booksCount"), QStringLiteral("4"));
  EXPECT_EQ(text("certificatesCount"), QStringLiteral("4"));  // no certificate_count: the books
  EXPECT_EQ(text("minutesCount"), QStringLiteral("310"));
  auto* grid = shown<StatsDayGrid>("dayGrid");
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->days(), 31);
  // Exactly days 1, 2 and 15 are green.
  const QImage shot = testsupport::rendered(grid);
  int green = 0;
  for (int day = 1; day <= 31; ++day) {
    // The cell is computed for the width the grid was rendered at, then sampled 5 px in from its
    // corner. Another width would put the samples in the wrong cells.
    const QPointF at = grid->cellRect(day, grid->width()).topLeft() + QPointF(5, 5);
    const bool on = testsupport::near(shot.pixel(at.toPoint()), QColor::fromRgba(StatsDayGrid::kGreen), 10);
    EXPECT_EQ(on, day == 1 || day == 2 || day == 15) << day;
    green += on;
  }
  EXPECT_EQ(green, 3);

  // Eleven months on from January 2026 is December 2026, so the next single step has to carry into
  // 2027.
  page->_changeMonth(11);
  ASSERT_TRUE(waitFor([this]() { return !page->isLoading(); }));
  EXPECT_EQ(text("monthLabel"), u8("ডিসেম্বর 2026"));
  // The card made for the new figures asks for the challenge once it shows.
  EXPECT_TRUE(waitFor([this]() { return fake.count(QStringLiteral("get_monthly_challenge.php")) == 2; }));
  QTest::mouseClick(shown<QPushButton>("nextMonth"), Qt::LeftButton);
  // Waiting for the third request as well proves that the click started a load; isLoading alone is
  // already false before it.
  ASSERT_TRUE(waitFor([this]() { return months().size() == 3 && !page->isLoading(); }));
  testsupport::settle();
  EXPECT_EQ(months().last(), QStringLiteral("2027-01"));
  EXPECT_EQ(text("monthLabel"), u8("জানুয়ারি 2027"));
  EXPECT_EQ(fake.count(QStringLiteral("get_reading_streak.php")), 1);  // the streak is not reloaded
  // A new challenge card per load, which asks again.
  EXPECT_TRUE(waitFor([this]() { return fake.count(QStringLiteral("get_monthly_challenge.php")) == 3; }));
}

// The streak answers after the figures (or fails after them): only its card changes; the challenge
// card is the same one, asked for once, and the page stays where the reader scrolled.
TEST_F(ReadingStatsTest, ALateStreakReplyChangesOnlyItsCard) {
  // Both rounds share one fake and its counters, so the challenge requests are compared with the
  // number taken at the start of the round.
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "a late failure" : "a late answer");
    // A copy is needed, since the new lambda is stored in streak itself: calling streak() from
    // inside it would recurse without end. The copy also restores the answer for the next round.
    const auto answered = streak;
    streak = [answered, fails] {
      FakeResponse f = fails ? statsAnswer(Json{{"success", false}}) : answered();
      // Long enough for the figures to be in and the page built while the streak is still on its
      // way; the check below that there is no streak card yet confirms it.
      f.delayMs = 600;
      return f;
    };
    const int asked = fake.count(QStringLiteral("get_monthly_challenge.php"));
    // A low window makes the content taller than the view, so there is a scroll position to lose.
    app->resize(480, 500);
    page = new ReadingStatsScreen;
    app->navigator()->replaceAll(page, Navigator::Transition::None);
    ASSERT_TRUE(waitFor([this]() { return page && !page->isLoading(); }));
    ASSERT_TRUE(waitFor(
        [this, asked]() { return fake.count(QStringLiteral("get_monthly_challenge.php")) == asked + 1; }));
    testsupport::settle();
    // Should the card be deleted, this goes null instead of dangling, and the comparison below is
    // not made with a dead pointer.
    QPointer<MonthlyChallengeCard> card = page->findChild<MonthlyChallengeCard*>();
    auto* scroll = page->findChild<QScrollArea*>(QStringLiteral("statsScroll"));
    ASSERT_TRUE(scroll);
    // Without more than 200 px of range the bar would clamp the value set next, and the final
    // check of the position would mean nothing.
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 200);
    scroll->verticalScrollBar()->setValue(200);
    EXPECT_FALSE(shown<QWidget>("streakCard"));
    ASSERT_TRUE(testsupport::waitForReplies());
    testsupport::settleAndReap();
    EXPECT_EQ(shown<QWidget>("streakCard") != nullptr, !fails);
    EXPECT_EQ(fake.count(QStringLiteral("get_monthly_challenge.php")), asked + 1);
    if (card) {
      EXPECT_EQ(page->findChild<MonthlyChallengeCard*>(), card.data());
    }
    // The same scroll area object shows that the body was not rebuilt around the new streak card;
    // a new one would start at the top.
    EXPECT_EQ(page->findChild<QScrollArea*>(QStringLiteral("statsScroll")), scroll);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 200);
    streak = answered;
    app->resize(480, 1000);
  }
}

TEST_F(ReadingStatsTest, TheStreakCardAndItsMilestone) {
  open();
  ASSERT_TRUE(page->hasStreak());
  EXPECT_EQ(text("streakCurrent"), u8("১২"));
  EXPECT_EQ(text("streakMessage"), u8("আজকের পড়া হয়ে গেছে ✅ কাল আবার ফিরে আসুন"));
  // The text keeps the real count, 12 of 10; just the bar is held at full.
  EXPECT_EQ(text("milestoneCount"), u8("১২/১০"));
  auto* week = shown<QWidget>("streakWeek");
  ASSERT_TRUE(week);
  // The entry marked is_today is named "today" in place of its weekday, while 2025-12-29 is named
  // as a Monday.
  EXPECT_EQ(week->accessibleName(), u8("সোম আজ"));
  ASSERT_TRUE(shown<QWidget>("streakBar"));
  // Both badges are shown, the earned one and the one still to reach.
  EXPECT_EQ(shown<StatsChipFlow>("streakBadges")->chips().size(), 2);

  // The bar is orange up to current ÷ milestone, held at 1, the border colour after it.
  const QColor orange = QColor::fromRgba(0xFFFF8A1F);
  struct Fill {
    int current;
    double orangeAt, plainAt;  // fractions of the bar's width; plainAt < 0: none
  };
  // With the milestone at 10, a current of 12 gives 1.2, held at 1, so 0.97 of the width is orange
  // and there is no plain part to sample. 3 fills 0.3, so 0.2 is orange and 0.6 is not. 8 fills
  // 0.8, which lies between the samples at 0.75 and 0.9.
  for (const Fill& f : {Fill{12, 0.97, -1}, Fill{3, 0.2, 0.6}, Fill{8, 0.75, 0.9}}) {
    SCOPED_TRACE(f.current);
    const auto answered = streak;
    // Takes the usual answer and changes just current, so the milestone, week and badges stay the
    // same in each round.
    streak = [answered, f] {
      Json j = Json::parse(answered().body.toStdString());
      j["current"] = f.current;
      return statsAnswer(j);
    };
    page->_loadStreak();
    ASSERT_TRUE(testsupport::waitForReplies());  // this answer in, none still on its way
    testsupport::settle();
    // Checked before the pixels, so that the bar sampled below belongs to this answer and not to
    // the round before.
    ASSERT_EQ(text("milestoneCount"), toBn(f.current) + u8("/১০"));
    QWidget* bar = shown<QWidget>("streakBar");
    ASSERT_TRUE(bar);
    const QImage img = testsupport::rendered(bar);
    const int mid = img.height() / 2;
    EXPECT_TRUE(testsupport::near(img.pixel(int(f.orangeAt * img.width()), mid), orange, 8));
    if (f.plainAt >= 0) {
      // The tolerance is far wider than for the match above, because here a colour merely close to
      // orange has to fail too.
      EXPECT_FALSE(testsupport::near(img.pixel(int(f.plainAt * img.width()), mid), orange, 60));
    }
    streak = answered;
  }

  // A failed streak: no card, the rest still there.
  streak = [] { return statsAnswer(Json{{"success", false}}); };
  page->_loadStreak();
  // A failed streak load drops the streak already held, unlike the figures, which survive a failed
  // reload of their own month.
  ASSERT_TRUE(waitFor([this]() { return !page->hasStreak(); }));
  testsupport::settle();
  EXPECT_FALSE(shown<QWidget>("streakCard"));
  EXPECT_TRUE(shown<StatsDayGrid>("dayGrid"));
}

TEST_F(ReadingStatsTest, AFailedLoadOfAnotherMonthShowsZerosAndOfTheSameMonthKeepsTheFigures) {
  open();
  stats = [](const QString&) { return statsAnswer(Json{{"success", false}}); };
  // Reloads the month on display. Its figures are still right for the label, so the failure keeps
  // them and says nothing.
  page->_loadStats();
  ASSERT_TRUE(waitFor([this]() { return !page->isLoading(); }));
  testsupport::settle();
  EXPECT_EQ(text("booksCount"), QStringLiteral("4"));
  EXPECT_EQ(page->activeDays().size(), 3);
  EXPECT_FALSE(app->messenger()->isShowing());

  // Now the label moves to December 2025. January's figures must not stand under it, so they turn
  // to zero and the reader is told.
  page->_changeMonth(-1);
  ASSERT_TRUE(waitFor([this]() { return !page->isLoading(); }));
  testsupport::settle();
  EXPECT_EQ(text("monthLabel"), u8("ডিসেম্বর 2025"));
  EXPECT_EQ(text("booksCount"), QStringLiteral("0"));
  EXPECT_EQ(text("minutesCount"), QStringLiteral("0"));
  EXPECT_TRUE(page->activeDays().isEmpty());
  EXPECT_EQ(app->messenger()->currentText(), ReadingStatsScreen::kLoadFailed);
}

// A first load that fails has no figures of another month to take away: zeros, and no message.
TEST_F(ReadingStatsTest, AFailedFirstLoadShowsNoMessage) {
  stats = [](const QString&) { return statsAnswer(Json{{"success", false}}); };
  open();
  // The streak and challenge answers may come after the figures; with all of them in, a late one
  // cannot raise a message after the check.
  ASSERT_TRUE(testsupport::waitForReplies());
  testsupport::settle();
  EXPECT_EQ(text("booksCount"), QStringLiteral("0"));
  EXPECT_TRUE(page->activeDays().isEmpty());
  EXPECT_FALSE(app->messenger()->isShowing());
  // No month has loaded yet, so a failure in another month still takes nothing away and stays
  // silent.
  page->_changeMonth(-1);
  ASSERT_TRUE(waitFor([this]() { return !page->isLoading(); }));
  testsupport::settle();
  EXPECT_FALSE(app->messenger()->isShowing());
}

TEST_F(ReadingStatsTest, TheChallengeCardShowsItsStepsAndStaysAwayWithoutAnAnswer) {
  open();
  // The card sends its request once it is shown, after the page has stopped loading, so it needs
  // its own wait. It is looked up on each try because a rebuilt body holds a new card.
  ASSERT_TRUE(waitFor([this]() {
    auto* c = shown<MonthlyChallengeCard>("challengeCard");
    return c && c->hasInfo();
  }));
  testsupport::settle();
  EXPECT_EQ(text("challengeCount"), u8("১/৩"));
  EXPECT_EQ(text("challengeMessage"), u8("আর ২টা গল্প বাকি · মাস শেষ হতে ১২ দিন"));
  EXPECT_EQ(text("challengeTitle"), u8("জানুয়ারি মাসের পড়ার চ্যালেঞ্জ"));
  EXPECT_EQ(shown<StatsChipFlow>("challengeStories")->chips().size(), 1);
  auto* segments = shown<ChallengeSegments>("challengeSegments");
  ASSERT_TRUE(segments);
  EXPECT_EQ(segments->segmentCount(), 3);
  testsupport::renderToPng(page, QStringLiteral("reading_stats_light"));
  ThemeNotifier::isDarkMode.set(true);
  testsupport::settle();
  // The theme change can put a new card in place, which has to get its answer before the dark
  // picture is taken.
  ASSERT_TRUE(waitFor([this]() {
    auto* c = shown<MonthlyChallengeCard>("challengeCard");
    return c && c->hasInfo();
  }));
  testsupport::settle();
  const QImage dark = testsupport::rendered(page);
  testsupport::renderToPng(page, QStringLiteral("reading_stats_dark"));
  // Three pixels in from the bottom right corner lies outside the cards, so the page's own
  // background shows there. The colour is read after the switch and is therefore the dark one.
  EXPECT_TRUE(
      testsupport::near(dark.pixel(page->width() - 3, page->height() - 3), AppColors::current().bg(), 3));

  // No answer within 20 seconds: no card.
  challenge = [] {
    FakeResponse f;
    f.stall = true;
    return f;
  };
  // Changing the month makes a new card, and that card's request meets the stalled answer; the old
  // card already had its info.
  page->_changeMonth(1);
  ASSERT_TRUE(waitFor([this]() { return !page->isLoading(); }));
  testsupport::settle();
  auto* card = shown<MonthlyChallengeCard>("challengeCard");
  ASSERT_TRUE(card);
  // Uses larger limits than waitFor, since the card gives up only after its 20 seconds. isLoaded
  // then means that the wait is over, not that there is something to show.
  ASSERT_TRUE(testsupport::pumpUntil([card]() { return card->isLoaded(); }, 300'000, 10'000, 1000));
  EXPECT_FALSE(card->hasInfo());
  // A card without info takes no room in the page, so no gap is left where it would be.
  EXPECT_EQ(card->height(), 0);
}

TEST_F(ReadingStatsTest, AGuestGetsNoChallengeRequest) {
  // SetUp has put a user in the session, so both the token and the user are cleared before the
  // page is made.
  sessionToken.reset();
  sessionUser.reset();
  open();
  testsupport::settle();
  auto* card = shown<MonthlyChallengeCard>("challengeCard");
  ASSERT_TRUE(card);
  // The card counts as loaded without having asked, so code waiting on isLoaded does not hang for
  // a guest.
  ASSERT_TRUE(waitFor([card]() { return card->isLoaded(); }));
  EXPECT_FALSE(card->hasInfo());
  EXPECT_EQ(fake.count(QStringLiteral("get_monthly_challenge.php")), 0);
}

TEST_F(ReadingStatsTest, TheCertificatesButtonGoesBackToTheFirstPageAndAsksForTheLibrary) {
  auto* root = new Page;
  app->navigator()->replaceAll(root, Navigator::Transition::None);
  // A page in between tells a return to the first page apart from a single step back. The screen
  // is opened on top by hand because open() would replace the whole stack.
  app->navigator()->open(new Page, Navigator::Transition::None);
  page = new ReadingStatsScreen;
  app->navigator()->open(page, Navigator::Transition::None);
  ASSERT_TRUE(waitFor([this]() { return page && !page->isLoading(); }));
  testsupport::settle();
  ASSERT_EQ(app->navigator()->depth(), 3);
  // The signal is static and may already have been raised, so the test looks for a rise of one and
  // not for a fixed value.
  const int before = NavRequests::signal.value();
  QTest::mouseClick(shown<QPushButton>("allCertificates"), Qt::LeftButton);
  ASSERT_TRUE(waitFor([this]() { return app->navigator()->depth() == 1; }));
  // The very same first page must be on top, not a new one made in its place.
  EXPECT_EQ(app->navigator()->top(), root);
  EXPECT_EQ(NavRequests::signal.value(), before + 1);
  EXPECT_EQ(NavRequests::pendingLibraryTab, NavRequests::kCertificatesSubTab);
}
