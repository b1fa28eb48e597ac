// The reading rhythm of the profile page: goal card, week chart, achievements and the goal sheet,
// driven with clicks and keys inside the application frame; rendered narrow and wide in both looks.
#include <QCoreApplication>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/prefs.h"
#include "core/ui/anim_driver.h"
#include "core/ui/messenger.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay.h"
#include "core/ui/page.h"
#include "screens/profile/profile_blocks.h"
#include "screens/profile/reading_goal.h"
#include "screens/rewards/reading_stats_screen.h"
#include "services/profile_api.h"
#include "support/pixels.h"
#include "support/render.h"
#include "support/test_support.h"
#include "theme/app_theme.h"
#include "vellumo_app.h"
#include "widgets/lux/lux_kit_fx.h"

namespace {

using testsupport::near;

// The weekday is taken as Json rather than int so that the tests can also pass strings, null,
// fractions and numbers outside 0 to 6.
Json day(Json weekday, int minutes, bool today = false, bool read = false) {
  Json d = Json::object();
  d["weekday"] = weekday;
  d["minutes"] = minutes;
  d["today"] = today;
  d["read"] = read;
  return d;
}

// A week ending today (Thursday) with a day at 0, and five achievements, two of them earned.
Json summary(int todayMinutes = 25) {
  Json s = Json::object();
  s["success"] = true;
  s["today_minutes"] = todayMinutes;
  s["books_read"] = 12;
  // The average is sent as a string while its neighbours are numbers, so a test that reads 34 from
  // it also covers conversion from text.
  s["avg_minutes"] = "34";
  s["total_minutes"] = 1460;
  Json week = Json::array();
  // With the default 25 the week adds up to 40 + 0 + 55 + 20 + 70 + 15 + 25 = 225 minutes, with
  // six days above 0 and 70 at index 4 as the longest. The chart tests rely on these figures, so
  // changing one value changes several expectations.
  const int mins[] = {40, 0, 55, 20, 70, 15, todayMinutes};
  // Weekday numbers count from Sunday as 0, so (5 + i) % 7 runs 5, 6, 0, 1, 2, 3, 4: Friday at
  // index 0 and Thursday, marked as today, at index 6. A day counts as read exactly when its
  // minutes are above 0.
  for (int i = 0; i < 7; ++i) week.push_back(day((5 + i) % 7, mins[i], i == 6, mins[i] > 0));
  s["week"] = week;
  Json ach = Json::array();
  auto a = [](const char* title, const char* emoji, bool unlocked, int have, int need, double progress,
              const char* unit) {
    Json o = Json::object();
    o["title"] = title;
    // A null emoji leaves the key out altogether, which is what makes the reader fall back to its
    // default medal.
    if (emoji) o["emoji"] = emoji;
    o["unlocked"] = unlocked;
    o["have"] = have;
    o["need"] = need;
    o["progress"] = progress;
    o["unit"] = unit;
    return o;
  };
  ach.push_back(a("প্রথম বই", "📘", true, 1, 1, 1.0, "বই"));
  ach.push_back(a("সাত দিনের ধারা", "🔥", true, 7, 7, 1.0, "দিন"));
  ach.push_back(a("দশ বইয়ের পাঠক", nullptr, false, 4, 10, 0.4, "বই"));
  // Still locked although 12 is more than the 10 needed, so the remaining count would be -2 unless
  // it is held at 0.
  ach.push_back(a("রাতজাগা পাঠক", "🌙", false, 12, 10, 0.9, "রাত"));
  ach.push_back(Json(5));  // not an object: skipped
  s["achievements"] = ach;
  return s;
}

// Fixture for the widget tests: each test gets its own application window, puts a page with the
// reading sections on its navigator through open(), and then drives it with real mouse and key
// events. Every helper ends by settling the event loop, so a test can check the result straight
// after the call.
class ReadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With animations off, bars and bubbles are at their final values once the page has settled,
    // which lets most tests compare exact numbers. The one test about motion turns them on again
    // for itself.
    AnimDriver::setAnimationsDisabled(true);
    // The look is set before any page is built, and the colour checks that use LuxColors(true)
    // depend on it.
    ThemeNotifier::isDarkMode.set(true);
    app.resize(440, 900);
    app.show();
  }
  void TearDown() override {
    // Both switches are static and outlive the fixture, so they are put back here to keep one
    // test's settings out of the next.
    ThemeNotifier::isDarkMode.set(false);
    AnimDriver::setAnimationsDisabled(false);
  }
  // The sections on a page of the application's navigator.
  ReadingSections* open(std::optional<Json> s, int goal) {
    auto* page = new Page;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(20, 20, 20, 20);
    sections = new ReadingSections(std::move(s), goal);
    v->addWidget(sections);
    v->addStretch(1);
    // Replacing the whole stack means that open() can be called repeatedly in one test, as the
    // render loops do, with the previous page gone from the navigator each time.
    app.navigator()->replaceAll(page, Navigator::Transition::None);
    testsupport::settle();
    return sections;
  }
  // Goes through changeGoal() on the current sections, so open() must have run first. The result
  // is null when the top overlay is not a goal sheet, and for that reason several tests assert on
  // it before use.
  GoalSheet* openSheet() {
    sections->changeGoal();
    testsupport::settle();
    return qobject_cast<GoalSheet*>(app.overlays()->topContent());
  }
  void click(QWidget* w) {
    // The click position is in the widget's own coordinates, hence a rectangle built from an empty
    // point and the size rather than the widget's geometry within its parent.
    QTest::mouseClick(w, Qt::LeftButton, {}, QRect(QPoint(), w->size()).center());
    testsupport::settle();
  }

  // Declared before the application, so it is constructed first and destroyed last, and covers the
  // application's whole lifetime.
  testsupport::Isolation iso;
  VellumoApp app;
  // A guarded pointer: it turns null when the page that owns the sections is deleted, and a test
  // checks exactly that after the page is replaced.
  QPointer<ReadingSections> sections;
};

// ---- readers and texts -------------------------------------------------------------------------------

TEST(ReadingTexts, HumanWeekTotalAndWeekdayNames) {
  EXPECT_EQ(reading::human(45), QStringLiteral("৪৫ মিনিট"));
  EXPECT_EQ(reading::human(60), QStringLiteral("১ ঘণ্টা"));
  EXPECT_EQ(reading::human(90), QStringLiteral("১ ঘণ্টা ৩০ মিনিট"));
  EXPECT_EQ(reading::human(720), QStringLiteral("১২ ঘণ্টা"));
  // Unlike human(), which drops an empty minutes part (60 gives only the hour), the week total
  // keeps it: 120 is written as 2 hours 0 minutes. Below an hour, the hours part is left out.
  EXPECT_EQ(reading::weekTotalText(120), QStringLiteral("২ ঘ. ০ মি."));
  EXPECT_EQ(reading::weekTotalText(59), QStringLiteral("৫৯ মি."));
  EXPECT_EQ(reading::weekTotalText(61), QStringLiteral("১ ঘ. ১ মি."));
  // Whole numbers wrap round the week in both directions: 7 becomes 0 (Sunday), while -1 and -8
  // both become 6 (Saturday), where a plain C++ remainder would stay negative. A numeric string
  // such as "3" is accepted; a fraction, null or other text falls back to 0.
  const struct {
    Json weekday;
    const char* name;
  } cases[] = {{Json(7), "রবি"},   {Json(-1), "শনি"},      {Json("x"), "রবি"}, {Json("3"), "বুধ"},
               {Json(4.5), "রবি"}, {Json(nullptr), "রবি"}, {Json(-8), "শনি"}};
  for (const auto& c : cases) {
    EXPECT_EQ(reading::weekdayName(c.weekday), QString::fromUtf8(c.name)) << c.weekday.dump();
  }
}

TEST(ReadingTexts, FiguresFollowTheReadingRules) {
  Json s = summary();
  s["books_read"] = "12.5";  // not a whole number
  // A week entry that is not an object is dropped, while the valid day added after it is kept, so
  // the count goes from 7 to 8 and not to 9.
  s["week"].push_back("day");
  s["week"].push_back(day(2, 10, /*today*/ false, false));
  s["week"][0]["today"] = 1;  // only exactly true counts
  s["week"][0]["read"] = "true";
  const auto f = reading::figuresOf(s);
  EXPECT_EQ(f.booksRead, 0);
  EXPECT_EQ(f.avgMinutes, 34);
  ASSERT_EQ(f.week.size(), 8);
  EXPECT_FALSE(f.week[0].today);
  EXPECT_FALSE(f.week[0].read);
  EXPECT_TRUE(f.week[6].today);
  // The summary lists five achievements, and the bare number among them is skipped.
  ASSERT_EQ(f.achievements.size(), 4);
  EXPECT_EQ(f.achievements[2].emoji, QStringLiteral("🏅"));
  EXPECT_DOUBLE_EQ(f.achievements[2].progress, 0.4);

  // No summary at all gives zeros and empty lists instead of an error, so the widgets need no
  // separate case for a missing answer.
  const auto none = reading::figuresOf(std::nullopt);
  EXPECT_EQ(none.todayMinutes, 0);
  EXPECT_TRUE(none.week.isEmpty());
  EXPECT_TRUE(none.achievements.isEmpty());
}

// ---- goal card ---------------------------------------------------------------------------------------

TEST_F(ReadingTest, GoalCardHeadlineRingAndMetrics) {
  auto* s = open(summary(25), 30);
  GoalCard* card = s->goalCard();
  EXPECT_EQ(card->headline(), QStringLiteral("আর ৫ মিনিট বাকি!"));
  EXPECT_EQ(card->ringText(), QStringLiteral("২৫"));
  EXPECT_EQ(card->goalText(), QStringLiteral("/৩০ মিনিট"));
  // The ring holds the fraction of the goal reached, here 25 of 30 minutes, and the headline holds
  // the difference, 5.
  EXPECT_NEAR(card->ring()->value(), 25.0 / 30, 1e-9);
  EXPECT_EQ(card->metricValue(QStringLiteral("পঠিত বই")), QStringLiteral("১২"));
  EXPECT_EQ(card->metricValue(QStringLiteral("গড় / দিন")), QStringLiteral("৩৪ মিনিট"));
  EXPECT_EQ(card->metricValue(QStringLiteral("মোট সময়")), QStringLiteral("১৪৬০ মিনিট"));
  EXPECT_EQ(card->metricDot(QStringLiteral("পঠিত বই")), QColor::fromRgba(0xFF34D399));
  ASSERT_NE(card->cells(), nullptr);
  // Today's label replaces the weekday name; the other cells show theirs, so index 0 with weekday
  // 5 reads Friday.
  EXPECT_EQ(card->cells()->labelOf(6), QStringLiteral("আজ"));
  EXPECT_EQ(card->cells()->labelOf(0), QStringLiteral("শুক্র"));
  EXPECT_EQ(card->cells()->markOf(0), QStringLiteral("🔥"));
  EXPECT_EQ(card->cells()->markOf(1), QStringLiteral("•"));

  // From here on the card is fetched again through s, because setSummary() builds new cards and
  // the pointer taken above belongs to the old one. With 45 of 30 minutes the fraction would be
  // 1.5, and the ring stops at 1.0.
  s->setSummary(summary(45));
  EXPECT_EQ(s->goalCard()->headline(), QStringLiteral("আজকের লক্ষ্য পূরণ! 🎉"));
  EXPECT_DOUBLE_EQ(s->goalCard()->ring()->value(), 1.0);

  // Without a summary the goal is kept and only the figures fall to 0, so the full 30 minutes
  // remain. The cells and the achievements row are not built at all, and their accessors return
  // null.
  s->setSummary(std::nullopt);
  EXPECT_EQ(s->goalCard()->ringText(), QStringLiteral("০"));
  EXPECT_EQ(s->goalCard()->headline(), QStringLiteral("আর ৩০ মিনিট বাকি!"));
  EXPECT_EQ(s->goalCard()->cells(), nullptr);
  EXPECT_NE(s->weekChart()->emptyLine(), nullptr);
  EXPECT_EQ(s->achievementsRow(), nullptr);

  // The look is changed before the summary is set, so the new card is built with the light
  // colours.
  ThemeNotifier::isDarkMode.set(false);
  s->setSummary(summary());
  EXPECT_EQ(s->goalCard()->metricDot(QStringLiteral("গড় / দিন")), QColor::fromRgba(0xFF5B4BFF));
}

TEST_F(ReadingTest, TappingTheGoalCardOpensReadingStats) {
  auto* s = open(summary(), 30);
  // The depth is compared with its value before the click, so the test does not depend on how many
  // pages the navigator starts with.
  const int depth = app.navigator()->depth();
  click(s->goalCard());
  EXPECT_EQ(app.navigator()->depth(), depth + 1);
  EXPECT_NE(dynamic_cast<ReadingStatsScreen*>(app.navigator()->top()), nullptr);
}

// ---- week chart --------------------------------------------------------------------------------------

TEST_F(ReadingTest, WeekChartHeaderBarsAndBubbles) {
  auto* s = open(summary(25), 30);
  WeekChart* chart = s->weekChart();
  // 225 minutes are 3 hours and 45 minutes.
  EXPECT_EQ(chart->totalText(), QStringLiteral("৩ ঘ. ৪৫ মি."));
  EXPECT_EQ(chart->daysText(), QStringLiteral("৬ দিন পড়েছেন"));
  EXPECT_EQ(chart->daysColour(), LuxColors(true).green());
  WeekBars* bars = chart->bars();
  ASSERT_NE(bars, nullptr);
  EXPECT_EQ(bars->labelOf(6), QStringLiteral("আজ"));
  // The 0-minute day: a 4 % bar and never a bubble.
  EXPECT_DOUBLE_EQ(bars->barFraction(1), 0.04);
  // Bars are scaled to the longest day, so the 70 minutes at index 4 fill the full height.
  EXPECT_DOUBLE_EQ(bars->barFraction(4), 1.0);
  // With no day selected, the bubble belongs to today.
  for (int i = 0; i < 7; ++i) EXPECT_DOUBLE_EQ(bars->bubbleOpacity(i), i == 6 ? 1.0 : 0.0) << i;

  // Columns are areas inside one widget, not child widgets, so the tap has to be aimed at the
  // column's box. Settling afterwards lets the bubbles take their new state.
  auto tapColumn = [&](int i) {
    QTest::mouseClick(bars, Qt::LeftButton, {}, bars->columnBox(i).center().toPoint());
    testsupport::settle();
  };
  tapColumn(2);
  EXPECT_EQ(s->selectedDay(), 2);
  EXPECT_DOUBLE_EQ(bars->bubbleOpacity(2), 1.0);
  EXPECT_DOUBLE_EQ(bars->bubbleOpacity(6), 0.0);
  tapColumn(1);  // a day at 0: selected, yet no bubble anywhere
  EXPECT_EQ(s->selectedDay(), 1);
  for (int i = 0; i < 7; ++i) EXPECT_DOUBLE_EQ(bars->bubbleOpacity(i), 0.0) << i;
  // Tapping the selected day again clears the selection, shown as -1, and today's bubble comes
  // back.
  tapColumn(1);
  EXPECT_EQ(s->selectedDay(), -1);
  EXPECT_DOUBLE_EQ(bars->bubbleOpacity(6), 1.0);
}

TEST_F(ReadingTest, WeekChartEdgeWeeks) {
  Json s = summary();
  // With each day at 0 there is no longest day to scale by; the bars must still come out at the 4
  // % minimum instead of the result of a division by zero.
  for (auto& d : s["week"]) d["minutes"] = 0;
  auto* sec = open(s, 30);
  EXPECT_EQ(sec->weekChart()->totalText(), QStringLiteral("০ মি."));
  EXPECT_EQ(sec->weekChart()->daysColour(), LuxColors(true).textMuted());
  for (int i = 0; i < 7; ++i) {
    EXPECT_DOUBLE_EQ(sec->weekChart()->bars()->barFraction(i), 0.04);
    EXPECT_DOUBLE_EQ(sec->weekChart()->bars()->bubbleOpacity(i), 0.0);
  }
  Json t = summary();
  // The first entry has weekday 3 but is today, so the today label wins. The others exercise
  // wrapping and the fallback, and the minutes add up to 10 + 60 + 20 + 5 = 95, or 1 hour 35
  // minutes.
  t["week"] = Json::array({day(3, 10, true, true), day(7, 60), day(-1, 20), day("x", 5)});
  sec->setSummary(t);
  auto* bars = sec->weekChart()->bars();
  EXPECT_EQ(bars->labelOf(0), QStringLiteral("আজ"));
  EXPECT_EQ(bars->labelOf(1), QStringLiteral("রবি"));
  EXPECT_EQ(bars->labelOf(2), QStringLiteral("শনি"));
  EXPECT_EQ(bars->labelOf(3), QStringLiteral("রবি"));
  EXPECT_EQ(sec->weekChart()->totalText(), QStringLiteral("১ ঘ. ৩৫ মি."));
}

TEST_F(ReadingTest, BarsGrowAndBubblesFade) {
  // Switched on before the page is opened, since the bars start to grow when they are shown.
  // TearDown leaves animations enabled anyway, so nothing has to be restored here.
  AnimDriver::setAnimationsDisabled(false);
  auto* s = open(summary(), 30);
  auto* bars = s->weekChart()->bars();
  testsupport::processFor(0);
  const double early = bars->barFraction(4);
  // Time is moved by the test clock and not by waiting, so the sampled values do not depend on the
  // speed of the machine. After 300 ms the bar has grown but may not be finished; after 1800 ms in
  // total it must be full.
  Clock::advance(300);
  testsupport::settle();
  const double later = bars->barFraction(4);
  EXPECT_LT(early, later);
  Clock::advance(1500);
  testsupport::settle();
  EXPECT_DOUBLE_EQ(bars->barFraction(4), 1.0);
  QTest::mouseClick(bars, Qt::LeftButton, {}, bars->columnBox(0).center().toPoint());
  // 100 ms into the fade the opacity must lie strictly between 0 and 1; at 300 ms in total the
  // tapped day's bubble is fully shown and today's is gone.
  Clock::advance(100);
  testsupport::settle();
  const double mid = bars->bubbleOpacity(0);
  EXPECT_GT(mid, 0.0);
  EXPECT_LT(mid, 1.0);
  Clock::advance(200);
  testsupport::settle();
  EXPECT_DOUBLE_EQ(bars->bubbleOpacity(0), 1.0);
  EXPECT_DOUBLE_EQ(bars->bubbleOpacity(6), 0.0);
}

// ---- achievements ------------------------------------------------------------------------------------

TEST_F(ReadingTest, AchievementCards) {
  auto* s = open(summary(), 30);
  AchievementsRow* row = s->achievementsRow();
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->cards().size(), 4);
  EXPECT_EQ(row->cards()[0]->width(), AchievementsRow::kCardWidth);
  EXPECT_EQ(row->height(), AchievementsRow::kHeight);
  EXPECT_EQ(row->statusOf(0), QStringLiteral("অর্জিত ✓"));
  // An earned achievement shows its status only, so there is no progress bar and the accessor
  // returns null.
  EXPECT_EQ(row->barOf(0), nullptr);
  // Four books of ten leave six to go.
  EXPECT_EQ(row->statusOf(2), QStringLiteral("আর ৬ বই"));
  ASSERT_NE(row->barOf(2), nullptr);
  EXPECT_DOUBLE_EQ(row->barOf(2)->value(), 0.4);
  // 10 needed minus 12 done would be -2; the text shows 0.
  EXPECT_EQ(row->statusOf(3), QStringLiteral("আর ০ রাত"));
  EXPECT_EQ(row->cards()[1]->findChildren<FloatBadge*>().size(), 1);
  EXPECT_EQ(row->cards()[2]->findChildren<FloatBadge*>().size(), 0);

  // An empty list, a value that is not a list, and a list without a single object all end the same
  // way: no row is built.
  for (Json bad : {Json::array(), Json("x"), Json::array({1, "a"})}) {
    Json t = summary();
    t["achievements"] = bad;
    s->setSummary(t);
    EXPECT_EQ(s->achievementsRow(), nullptr) << bad.dump();
  }
}

// ---- goal sheet --------------------------------------------------------------------------------------

TEST_F(ReadingTest, SheetStartsFromTheGoal) {
  open(summary(), 30);
  GoalSheet* sheet = openSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_FALSE(sheet->custom());
  // When the goal is one of the presets, the custom field stays empty and hidden, so the old value
  // does not look like a custom entry.
  EXPECT_TRUE(sheet->field()->text().isEmpty());
  EXPECT_FALSE(sheet->field()->isVisible());
  for (auto* o : sheet->options()) EXPECT_EQ(o->isSelected(), o->minutes() == 30);
  EXPECT_EQ(sheet->options()[1]->caption(), QStringLiteral("মিনিট · ডিফল্ট"));
  EXPECT_EQ(sheet->options()[0]->caption(), QStringLiteral("মিনিট"));
  // The first sheet is closed before the goal changes, so that the next one starts afresh from 90.
  app.overlays()->dismissTop();
  testsupport::settle();

  // 90 is not a preset, so the sheet opens in custom mode with the value filled in, in Latin
  // digits, no option selected and only the matching chip lit.
  sections->setGoal(90);
  sheet = openSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->custom());
  EXPECT_EQ(sheet->field()->text(), QStringLiteral("90"));
  for (auto* o : sheet->options()) EXPECT_FALSE(o->isSelected());
  for (auto* c : sheet->chips()) EXPECT_EQ(c->isSelected(), c->label() == QStringLiteral("১ ঘণ্টা ৩০ মিনিট"));
}

TEST(GoalSheetParse, DigitsOfBothScripts) {
  // Surrounding spaces are ignored and the two scripts may be mixed within one number. Parsing
  // does not check the range: -5 comes back as -5, and the limits of 5 and 720 are applied on
  // saving.
  const struct {
    const char* text;
    std::optional<int> want;
  } cases[] = {{"৯০", 90},         {" 90 ", 90}, {"৯0", 90}, {"4.5", std::nullopt}, {"abc", std::nullopt},
               {"", std::nullopt}, {"৭২০", 720}, {"-5", -5}};
  for (const auto& c : cases) EXPECT_EQ(GoalSheet::parse(QString::fromUtf8(c.text)), c.want) << c.text;
}

TEST_F(ReadingTest, CustomEntryValidatesOnSaveOnly) {
  open(summary(), 30);
  GoalSheet* sheet = openSheet();
  click(sheet->customBox());
  EXPECT_TRUE(sheet->custom());
  EXPECT_TRUE(sheet->field()->hasFocus());
  EXPECT_EQ(sheet->helpText(), QStringLiteral("৫ মিনিট থেকে ১২ ঘণ্টা (৭২০ মিনিট) পর্যন্ত দিতে পারেন"));
  const QString error = QStringLiteral("৫ থেকে ৭২০ মিনিটের মধ্যে একটা সংখ্যা দিন");
  // The first three cannot be read as whole numbers; 4 and 721 can, but lie one step outside each
  // end of the range. All five give the same message and leave the sheet open.
  for (const char* bad : {"4.5", "abc", "", "4", "721"}) {
    sheet->field()->clear();
    testsupport::typeText(sheet->field(), QString::fromUtf8(bad));
    QTest::keyClick(sheet->field(), Qt::Key_Return);
    testsupport::settle();
    EXPECT_EQ(app.overlays()->topContent(), sheet) << bad;
    EXPECT_EQ(sheet->error(), error) << bad;
    EXPECT_EQ(sheet->helpText(), error) << bad;
  }
  sheet->field()->clear();
  // 800 is above the limit, yet typing it removes the earlier error and shows the value in words,
  // 13 hours 20 minutes. The range is not judged again until the next save.
  testsupport::typeText(sheet->field(), QStringLiteral("800"));
  EXPECT_FALSE(sheet->error());
  EXPECT_EQ(sheet->helpText(), QStringLiteral("প্রতিদিন ") + reading::human(800));
  // A chip fills the field with its own minutes and lights up, so the field remains the single
  // source of the custom value.
  click(sheet->chips()[1]);
  EXPECT_EQ(sheet->field()->text(), QStringLiteral("120"));
  EXPECT_TRUE(sheet->chips()[1]->isSelected());
}

TEST_F(ReadingTest, SavingAppliesTheGoalEverywhere) {
  auto* s = open(summary(25), 30);
  int reported = 0;
  s->onGoal([&](int g) { reported = g; });
  // The two entries are both ends of the allowed range, one in Bangla digits and one in Latin. The
  // second pass opens the sheet in custom mode with 720 already in the field, so the old text has
  // to be selected before typing.
  for (const auto& [typed, want] :
       std::vector<std::pair<QString, int>>{{QStringLiteral("৭২০"), 720}, {QStringLiteral("5"), 5}}) {
    GoalSheet* sheet = openSheet();
    click(sheet->customBox());
    QTest::keyClick(sheet->field(), Qt::Key_A, Qt::ControlModifier);  // typing replaces the old goal
    testsupport::typeText(sheet->field(), typed);
    QTest::keyClick(sheet->field(), Qt::Key_Enter);
    // The goal is not relied on to change within the key press, so the loop is pumped until it
    // does; the checks on storage, callback and message come after that.
    ASSERT_TRUE(testsupport::pumpUntil([&]() { return s->goal() == want; }));
    testsupport::settle();
    EXPECT_EQ(app.overlays()->count(), 0);
    EXPECT_EQ(reported, want);
    EXPECT_EQ(testsupport::run(ProfileApi::dailyGoal()), want);
    EXPECT_EQ(app.messenger()->currentText(),
              QStringLiteral("নতুন লক্ষ্য: প্রতিদিন ") + reading::human(want) + QStringLiteral(" ✓"));
  }
  // The last pass left the goal at 5, which the 25 minutes read today already exceed.
  EXPECT_EQ(s->goalCard()->goalText(), QStringLiteral("/৫ মিনিট"));
  EXPECT_EQ(s->goalCard()->headline(), QStringLiteral("আজকের লক্ষ্য পূরণ! 🎉"));

  // A preset through the button.
  GoalSheet* sheet = openSheet();
  EXPECT_TRUE(sheet->custom());  // 5 is not a preset
  // The fourth option is 60 minutes. Choosing it leaves custom mode, so saving takes the preset
  // and not the 5 in the field.
  click(sheet->options()[3]);
  EXPECT_FALSE(sheet->custom());
  EXPECT_TRUE(sheet->options()[3]->isSelected());
  click(sheet->saveButton());
  ASSERT_TRUE(testsupport::pumpUntil([&]() { return s->goal() == 60; }));
  EXPECT_EQ(s->goalCard()->headline(), QStringLiteral("আর ৩৫ মিনিট বাকি!"));
  EXPECT_NEAR(s->goalCard()->ring()->value(), 25.0 / 60, 1e-9);
}

TEST_F(ReadingTest, DismissedSheetChangesNothing) {
  auto* s = open(summary(), 45);
  const int shown = app.messenger()->shownCount();
  GoalSheet* sheet = openSheet();
  click(sheet->options()[0]);
  click(sheet->cancelButton());
  EXPECT_EQ(app.overlays()->count(), 0);
  sheet = openSheet();
  click(sheet->options()[0]);
  app.overlays()->dismissTop();
  // Gives a save that might wrongly have been started time to finish before the checks; without
  // the wait the test could pass too early.
  testsupport::processFor(20);
  EXPECT_EQ(s->goal(), 45);
  // 30 is what the API returns when nothing was stored. The 45 passed to open() is held by the
  // widgets alone, so a stored 45 or 15 would show up here.
  EXPECT_EQ(testsupport::run(ProfileApi::dailyGoal()), 30);  // nothing stored
  EXPECT_EQ(app.messenger()->shownCount(), shown);
}

TEST_F(ReadingTest, LeavingWhileTheSheetIsOpenAppliesNothing) {
  open(summary(), 30);
  GoalSheet* sheet = openSheet();
  ASSERT_NE(sheet, nullptr);
  click(sheet->options()[2]);
  // Another tab replaces the page: its sheet goes with it, as dismissed.
  app.navigator()->replaceAll(new Page, Navigator::Transition::None);
  // Widgets released with deleteLater() go when their deferred delete event is handled. Sending
  // those events now makes sure that the old page is really gone before the guarded pointer is
  // checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  testsupport::settle();
  EXPECT_TRUE(sections.isNull());
  EXPECT_EQ(app.overlays()->count(), 0);
  testsupport::processFor(20);
  EXPECT_EQ(testsupport::run(ProfileApi::dailyGoal()), 30);
  EXPECT_EQ(app.messenger()->shownCount(), 0);
}

// The sheet answered after its page was closed stores nothing; answered while the page stands under
// something else (not shown, still on its navigator) it stores the goal, and the page shows it.
TEST_F(ReadingTest, ASheetAnsweredAfterThePageWentStoresNothing) {
  // The order matters: the closed case must still find 30 in storage, while the covered case
  // stores 15. Run the other way round, the first check would meet the value left by the second.
  for (const bool deleted : {true, false}) {
    SCOPED_TRACE(deleted ? "closed" : "covered");
    open(summary(), 30);
    QWidget* page = app.navigator()->top();
    GoalSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    click(sheet->options()[0]);
    // Counted after the sheet is open but before it is answered, so only a message caused by the
    // answer makes a difference.
    const int said = app.messenger()->shownCount();
    if (deleted) {
      // The sheet lives among the overlays and not inside the page, so it is still there to be
      // clicked after the page is deleted.
      delete page;
    } else {
      page->hide();
    }
    click(sheet->saveButton());
    testsupport::processFor(20);
    EXPECT_EQ(app.overlays()->count(), 0);
    if (deleted) {
      EXPECT_EQ(testsupport::run(ProfileApi::dailyGoal()), 30);
      EXPECT_EQ(app.messenger()->shownCount(), said);
    } else {
      // The page is hidden but alive, so the answer must reach it: storage, goal card and one new
      // message are all checked.
      ASSERT_TRUE(testsupport::pumpUntil([&] { return sections->goal() == 15; }));
      EXPECT_EQ(testsupport::run(ProfileApi::dailyGoal()), 15);
      EXPECT_EQ(sections->goalCard()->goalText(), QStringLiteral("/১৫ মিনিট"));
      EXPECT_EQ(app.messenger()->shownCount(), said + 1);
    }
  }
}

// ---- renders -----------------------------------------------------------------------------------------

TEST_F(ReadingTest, RendersInBothLooksNarrowAndWide) {
  for (bool dark : {true, false}) {
    for (int width : {380, 760}) {
      // Set before open(), so that the sections are built in the look under test.
      ThemeNotifier::isDarkMode.set(dark);
      testsupport::fillBackground(app.column(), LuxColors(dark).bg());
      app.resize(width, 1300);
      auto* s = open(summary(25), 30);
      testsupport::settle();
      const LuxColors c(dark);
      const QString tag = QStringLiteral("%1_%2").arg(dark ? "dark" : "light").arg(width);
      testsupport::renderToPng(s, QStringLiteral("reading_sections_") + tag);
      // Widget positions are used directly as pixel positions in the grabbed image, here and
      // below, which holds at a device pixel ratio of 1.
      const QImage img = s->grab().toImage();
      // Today's bar is filled with the kit gradient: its middle is neither background nor glass.
      auto* bars = s->weekChart()->bars();
      const QRectF bar = bars->barBox(6);
      const QPoint inBar = bars->mapTo(s, bar.center().toPoint());
      const QColor barPx = img.pixelColor(inBar);
      EXPECT_FALSE(near(barPx.rgb(), c.bg(), 30)) << tag.toStdString();
      // A bar of a read day is the accent at 45 % over the card.
      const QPoint inOther = bars->mapTo(s, bars->barBox(4).center().toPoint());
      const QColor other = img.pixelColor(inOther);
      // The accent has more blue than green, so this comparison tells a tinted bar from a neutral
      // one without fixing the exact blend.
      EXPECT_GT(other.blue(), other.green()) << tag.toStdString();
      // Today's bubble is drawn in the text colour above today's column.
      const QPoint inBubble = bars->mapTo(s, QPoint(int(bars->columnBox(6).center().x()) - 12, 4));
      EXPECT_TRUE(near(img.pixel(inBubble), c.text(), 40)) << tag.toStdString();
      // The first earned medallion: the first palette's gradient in its middle.
      auto* medal = s->achievementsRow()->cards()[0]->findChild<AchievementMedal*>();
      ASSERT_NE(medal, nullptr);
      auto* badge = s->achievementsRow()->cards()[0]->findChild<FloatBadge*>();
      // Its left edge, beside the emoji, is near the first palette's start, #FFC75F.
      const QPoint inMedal = badge->mapTo(s, QPoint(FloatBadge::kRoom + 6, FloatBadge::kRoom + 28));
      EXPECT_TRUE(near(img.pixel(inMedal), QColor::fromRgba(0xFFFFC75F), 45)) << tag.toStdString();

      // A member without figures: the empty chart line and no achievements.
      Json empty = summary(0);
      empty["week"] = Json::array();
      empty["achievements"] = Json::array();
      s->setSummary(empty);
      testsupport::settle();
      testsupport::renderToPng(s, QStringLiteral("reading_sections_empty_") + tag);
      ASSERT_NE(s->weekChart()->emptyLine(), nullptr);
      // Only the new cards are shown.
      int shownCards = 0;
      // Cards replaced by setSummary() may still be children until their deletion is handled, so
      // the visible ones are counted instead of the list's size.
      for (auto* card : s->findChildren<GoalCard*>()) shownCards += card->isVisible();
      EXPECT_EQ(shownCards, 1);
      EXPECT_TRUE(s->weekChart()->emptyLine()->isVisible());
      // The ring's arc is empty at 0: its top is the track, not the gradient.
      const QImage ei0 = s->grab().toImage();
      LuxRing* ring = s->goalCard()->ring();
      const QPoint top = ring->mapTo(s, QPoint(ring->width() / 2 + 2, 5));
      EXPECT_FALSE(near(ei0.pixel(top), c.gradColors().first(), 40)) << tag.toStdString();
      // Puts the normal figures back before the sheet is rendered over the page.
      s->setSummary(summary(25));
      testsupport::settle();

      GoalSheet* sheet = openSheet();
      ASSERT_NE(sheet, nullptr);
      testsupport::settle();
      testsupport::renderToPng(app.column(), QStringLiteral("goal_sheet_preset_") + tag);
      const QImage si = testsupport::rendered(sheet);
      auto* sel = sheet->options()[1];
      // Sampled 8 pixels in from the lower left corner of the option for 30 minutes, the selected
      // one, where the fill must differ from the plain surface.
      const QColor selPx = si.pixelColor(sel->mapTo(sheet, QPoint(8, sel->height() - 8)));
      EXPECT_FALSE(near(selPx.rgb(), c.surface(), 30)) << tag.toStdString();
      click(sheet->customBox());
      testsupport::typeText(sheet->field(), QStringLiteral("৮০০"));
      // Called directly instead of through the button; 800 is out of range, so the sheet stays
      // open and shows its error.
      sheet->save();
      testsupport::settle();
      EXPECT_EQ(app.overlays()->topContent(), sheet);
      const QImage ei = sheet->grab().toImage();
      // The error line is drawn in red.
      auto* help = sheet->findChild<QLabel*>(QStringLiteral("goalHelp"));
      const QColor red = dark ? QColor::fromRgba(0xFFFF6B7A) : QColor::fromRgba(0xFFD93045);
      bool redSeen = false;
      const QRect hr(help->mapTo(sheet, QPoint()), help->size());
      // Antialiased text has many blended edge pixels, so the whole label is searched and a single
      // pixel close to the red is enough; the scan stops at the first one.
      for (int y = hr.top(); y <= hr.bottom() && !redSeen; ++y)
        for (int x = hr.left(); x <= hr.right() && !redSeen; ++x) redSeen = near(ei.pixel(x, y), red, 12);
      EXPECT_TRUE(redSeen) << tag.toStdString();
      testsupport::renderToPng(app.column(), QStringLiteral("goal_sheet_error_") + tag);
      // The error keeps this sheet open, so it is dismissed here before the next combination opens
      // its own page and sheet.
      app.overlays()->dismissTop();
      testsupport::settle();
    }
  }
}

}  // namespace
